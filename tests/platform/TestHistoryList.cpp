/*
 * Tests FileHistoryList, a list of entries with the newest first, kept one per line in a file in
 * the data folder. HistoryEntries reads that file, and HistoryPopup offers the entries to pick
 * into a line edit. The tests cover the MaximumEntries cap and the moving of a repeated entry to
 * the front, damaged file contents and failed reads. They also check that lines the list did not
 * write keep their bytes, that a save from another window is merged in and that a save under a
 * size limit is atomic. Picking is driven once through a scripted popup and once through the real
 * popup, read the way a screen reader reads it.
 */
#include "TestEnvironment.h"
#include "platform/components/FileHistoryList.h"
#include "platform/core/ApplicationIdentity.h"
#include "platform/core/RuntimeError.h"
#include "platform/storage/HistoryEntries.h"
#include "platform/ui/HistoryPopup.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTimer>
#include <functional>

namespace
{

// Gives the start of a file, then fails as a disk does.
class FailingDevice : public QIODevice
{
public:
    // Opened read-only at construction, so readData can be reached without an open call.
    FailingDevice() { open(QIODevice::ReadOnly); }

protected:
    // The first call hands over up to the 13 bytes of "first\nsecond\n" and sets the error string;
    // every later call returns -1. A reader must take that -1 as an error, not as the end of the
    // file.
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (m_failed)
            return -1;
        m_failed = true;
        const QByteArray start("first\nsecond\n");
        // Clamped to maxSize, so a small buffer is never overrun.
        const qint64 size = qMin(maxSize, qint64(start.size()));
        memcpy(data, start.constData(), size_t(size));
        setErrorString(QStringLiteral("Input/output error"));
        return size;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    bool m_failed = false;
};

// Runs the action on the popup once it is open, inside its own event loop.
void whenPopupShown(std::function<void(QWidget*)> action)
{
    // pick blocks in the popup's own event loop, so the check has to come from a timer, parented
    // to the application so that it outlives the caller.
    auto* poll = new QTimer(QCoreApplication::instance());
    // 500 tries at 10 ms give the popup about five seconds to open. After that the action is
    // dropped, and the test's own comparisons fail.
    QObject::connect(poll, &QTimer::timeout, [poll, action = std::move(action), tries = 500]() mutable {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup && --tries > 0)
            return;
        // Stopped on the first tick that decides, so the action runs at most once.
        poll->deleteLater();
        poll->stop();
        if (popup)
            action(popup);
    });
    poll->start(10);
}

// The texts of the popup's entries as a screen reader gets them.
QStringList entryTexts(QWidget* popup)
{
    QStringList texts;
    // list can be null; the loop's condition covers that.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(popup);
    for (int i = 0; list && i < list->childCount(); ++i) {
        QAccessibleInterface* entry = list->child(i);
        // Only list or menu items count, so other children, such as scroll bars, are left out.
        if (entry->role() == QAccessible::ListItem || entry->role() == QAccessible::MenuItem)
            texts.append(entry->text(QAccessible::Name));
    }
    return texts;
}

} // namespace

class TestHistoryList : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnvironment> environment;

    std::unique_ptr<FileHistoryList> openList(const QString& name = QStringLiteral("To History.DAT"))
    {
        auto list = std::make_unique<FileHistoryList>();
        // open must come before load; before it, load throws.
        list->open(name, ApplicationIdentity::current());
        list->load();
        return list;
    }

    void writeFile(const QByteArray& content)
    {
        QFile file(environment->dataFolder() + QStringLiteral("/To History.DAT"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

private slots:
    void init() { environment = std::make_unique<TestEnvironment>(); }
    void cleanup() { environment.reset(); }

    void absentFileGivesAnEmptyList()
    {
        auto list = openList();
        QVERIFY(list->entries().isEmpty());
        QCOMPARE(list->filePath(), environment->dataFolder() + QStringLiteral("/To History.DAT"));
        QVERIFY(!QFile::exists(list->filePath()));
    }

    void addSaveAndLoadKeepNewestFirstWithoutDuplicates()
    {
        auto list = openList();
        // Entries 0 to 59, then "entry 55" again, which moves to the front rather than appearing
        // twice.
        for (int i = 0; i < 60; ++i)
            list->add(QStringLiteral("entry %1").arg(i));
        list->add(QStringLiteral("entry 55"));
        list->add(QStringLiteral("Иван <ivan@пример.рф>"));
        list->add(QStringLiteral("line\nbreak \\ kept"));
        // An empty string is not added: it is missing from the front afterwards.
        list->add(QString());
        list->save();

        auto fresh = openList();
        // The list keeps line, Иван, entry 55, entries 59 to 56 and entries 54 to 12: 3 + 4 + 43 =
        // 50 entries, with "entry 12" last.
        QCOMPARE(fresh->entries().size(), FileHistoryList::MaximumEntries);
        QCOMPARE(fresh->entries().mid(0, 4),
                 QStringList({QStringLiteral("line\nbreak \\ kept"), QStringLiteral("Иван <ivan@пример.рф>"),
                              QStringLiteral("entry 55"), QStringLiteral("entry 59")}));
        QCOMPARE(fresh->entries().count(QStringLiteral("entry 55")), 1);
        QCOMPARE(fresh->entries().last(), QStringLiteral("entry 12"));
    }

    void damagedFileLoadsWithoutACrash_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("expectedStart");
        // Unseeded random bytes, so only the limit can be asserted for this row, with no expected
        // entries.
        QByteArray garbage(64 * 1024, '\0');
        for (char& byte : garbage)
            byte = char(QRandomGenerator::global()->bounded(256));
        QTest::newRow("binary garbage") << garbage << QStringList();
        QTest::newRow("invalid UTF-8")
            << QByteArray("ok\n\xff\xfe\xc3\n") << QStringList{QStringLiteral("ok")};
        QTest::newRow("10 MB single line then an entry")
            << (QByteArray(10 * 1024 * 1024, 'x') + "\nafter\n") << QStringList{QStringLiteral("after")};
        QTest::newRow("CRLF and duplicates")
            << QByteArray("a\r\nb\r\na\r\n\r\n") << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    }
    void damagedFileLoadsWithoutACrash()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, expectedStart);
        writeFile(content);
        auto list = openList();
        // Whatever the file holds, loading never yields more than the cap.
        QVERIFY(list->entries().size() <= FileHistoryList::MaximumEntries);
        QCOMPARE(list->entries().mid(0, expectedStart.size()), expectedStart);
    }

    // Lines the list did not write itself go back with the bytes they came in.
    void entriesKeepTheirBytesThroughASave()
    {
        // These bytes are not UTF-8; the list shows them decoded but must write back the very same
        // bytes.
        const QByteArray cp1251 = "\xC8\xE2\xE0\xED \xCF\xE5\xF2\xF0\xEE\xE2 <ivan@example.org>";
        writeFile(cp1251 + "\nanna@example.org\n");
        auto list = openList();
        QCOMPARE(list->entries(), QStringList({QStringLiteral("Иван Петров <ivan@example.org>"),
                                               QStringLiteral("anna@example.org")}));
        // Another window saves in between: both windows' entries are kept.
        auto other = openList();
        other->add(QStringLiteral("other@example.org"));
        other->save();
        list->add(QStringLiteral("new@example.org"));
        list->save();
        QFile file(list->filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The save merged with the file on disk: list's new entry comes first, then other's, then
        // the two original lines, byte for byte.
        QCOMPARE(file.readAll(), "new@example.org\nother@example.org\n" + cp1251 + "\nanna@example.org\n");
    }

    void saveIsAtomic()
    {
        auto list = openList();
        list->add(QStringLiteral("kept"));
        list->save();
        // A write that fails half way (a full disk) must leave the old file whole.
        for (int i = 0; i < 40; ++i)
            list->add(QStringLiteral("a long entry that will not fit %1").arg(i));
        {
            const FileSizeLimit limit(64);
            // While limit is in scope the save fails part way and throws RuntimeError.
            QVERIFY_THROWS_EXCEPTION(RuntimeError, list->save());
        }
        QCOMPARE(openList()->entries(), QStringList{QStringLiteral("kept")});
        // The old file still loads whole, and no temporary file is left in the folder.
        QCOMPARE(QDir(environment->dataFolder()).entryList(QDir::Files),
                 QStringList{QStringLiteral("To History.DAT")});
    }

    void pickReplacesTheBoxText()
    {
        auto list = openList();
        list->add(QStringLiteral("older"));
        list->add(QStringLiteral("newer"));
        QLineEdit box(QStringLiteral("typed"));
        // The scripted popup picks offered index 1, which, with the newest first, is "older".
        HistoryPopup::setNextChoice(1);
        list->pick(&box);
        QCOMPARE(HistoryPopup::lastOffered(),
                 QStringList({QStringLiteral("newer"), QStringLiteral("older")}));
        QCOMPARE(box.text(), QStringLiteral("older"));
        list->pick(&box); // dismissed popup
        QCOMPARE(box.text(), QStringLiteral("older"));
    }

    // The real popup: texts with mnemonic marks and tabs are shown as typed.
    void pickListShowsTheEntriesExactly()
    {
        const QStringList entries{"Q&A session", "Tom && Jerry", "Budget\t2027", "plain"};
        auto list = openList();
        // Added in reverse, so the newest-first list matches entries in its given order.
        for (qsizetype i = entries.size() - 1; i >= 0; --i)
            list->add(entries.at(i));
        QLineEdit box(QStringLiteral("typed"));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // The real popup from here on, not the scripted one.
        HistoryPopup::setScripted(false);

        QStringList shown;
        // Set up before pick, since pick blocks until the popup closes.
        whenPopupShown([&](QWidget* popup) {
            shown = entryTexts(popup);
            // Down from the first entry, then Return, picks entries.at(1).
            QTest::keyClick(popup, Qt::Key_Down);
            QTest::keyClick(popup, Qt::Key_Return);
        });
        list->pick(&box);
        // "&" and the tab come through as typed: nothing is taken as a mnemonic mark or expanded.
        QCOMPARE(shown, entries);
        QCOMPARE(box.text(), entries.at(1));

        // Escape closes the popup without a pick, so the text stays as it was.
        whenPopupShown([](QWidget* popup) { QTest::keyClick(popup, Qt::Key_Escape); });
        list->pick(&box);
        QCOMPARE(box.text(), entries.at(1));
        QVERIFY(!QApplication::activePopupWidget());
    }

    void aFailedReadIsNoEndOfFile()
    {
        // Taken for the end, it would load the start of the file, and the
        // next save would write that over the rest.
        FailingDevice device;
        try {
            // The read must throw, naming the file with the device's error string, instead of
            // returning the start it got.
            HistoryEntries::read(device, QStringLiteral("To History.DAT"));
            QFAIL("a failed read loaded entries");
        } catch (const RuntimeError& error) {
            QCOMPARE(error.description(), QStringLiteral("To History.DAT: Input/output error"));
        }
    }

    void operationsBeforeOpenFail()
    {
        FileHistoryList list;
        QVERIFY_THROWS_EXCEPTION(RuntimeError, list.load());
        // A name that leads out of the data folder is refused when the list is opened.
        QVERIFY_THROWS_EXCEPTION(RuntimeError,
                                 list.open(QStringLiteral("../escape.DAT"), ApplicationIdentity::current()));
    }
};

VELLUM_TEST_MAIN(TestHistoryList)
#include "TestHistoryList.moc"
