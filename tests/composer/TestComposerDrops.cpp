/*
 * Checks that local files dragged onto any part of the composer window, or pasted into its body,
 * are added to the attachment list and never inserted as text, while dropped or pasted text still
 * goes into the body. Every test gets a fresh TestEnvironment and ComposerFixture from init, and
 * cleanup destroys them. dropOn sends drag enter, move and drop events to the window handle, so
 * the widget under the point decides whether to accept. Results are read back from the window's
 * Attachments list and the caption of the cmdAttachments button, which shows the count, for
 * example "A! [2]".
 */
#include "ComposerFixture.h"
#include "TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QUrl>
#include <QWindow>

// Drags from the file manager or another program, delivered through the
// window as the desktop delivers them: the widget under the pointer decides.
class TestComposerDrops : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnvironment> environment;
    // cleanup destroys the fixture before the environment, the reverse of the order init creates
    // them in.
    std::unique_ptr<ComposerFixture> composer;

    // Writes the seven bytes "content" under the environment root and returns the full path; a
    // failed open or short write stops the whole run through qFatal rather than failing one test.
    QString makeFile(const QString& name)
    {
        const QString path = environment->root() + QLatin1Char('/') + name;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("content") != 7)
            qFatal("can't write %s", qPrintable(path));
        return path;
    }
    // Each path becomes a file URL in the given order, with duplicates kept; the caller owns the
    // returned object, normally by handing it to dropOn.
    static QMimeData* filesData(const QStringList& paths)
    {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls.append(QUrl::fromLocalFile(path));
        data->setUrls(urls);
        return data;
    }
    // Enters, moves and drops at the centre of the control (no control: the
    // window's empty bottom right corner); true when the window accepted the drop.
    bool dropOn(QWidget* control, QMimeData* data)
    {
        // Deleted on every return path, so each call needs a freshly allocated QMimeData; the
        // events below only hold a pointer to it.
        std::unique_ptr<QMimeData> owned(data);
        QWidget* form = composer->window;
        QWindow* window = form->windowHandle();
        // The point is mapped into window coordinates because the events go to the QWindow, which
        // routes them to whatever widget lies there; an 800x600 window would give the corner (798,
        // 598).
        const QPoint point = control ? control->mapTo(form, control->rect().center())
                                     : QPoint(form->width() - 2, form->height() - 2);
        QDragEnterEvent enter(point, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &enter);
        QDragMoveEvent move(point, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &move);
        // A refused move means no drop would follow, so a leave event ends the drag as the desktop
        // would, and false is returned without dropping.
        if (!move.isAccepted()) {
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(window, &leave);
            return false;
        }
        QDropEvent drop(point, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &drop);
        return drop.isAccepted();
    }
    QStringList attachments() const { return composer->window->Attachments; }
    QString caption() const { return composer->button("cmdAttachments")->text(); }

private slots:
    void init()
    {
        environment = std::make_unique<TestEnvironment>();
        composer = std::make_unique<ComposerFixture>();
    }
    void cleanup()
    {
        composer.reset();
        environment.reset();
    }

    // Each row names a control by object name; "frmMain" stands for the window itself and is
    // dropped on its empty corner.
    void filesDroppedAnywhereAreAttached_data()
    {
        QTest::addColumn<QString>("target");
        for (const char* target : {"txtMessage", "txtTo", "txtSubject", "cmdSend", "cmdAttachments",
                                   "cmdToHistory", "lblTag1", "frmMain"})
            QTest::newRow(target) << QString::fromLatin1(target);
    }
    void filesDroppedAnywhereAreAttached()
    {
        QFETCH(QString, target);
        QWidget* control =
            target == QLatin1String("frmMain") ? nullptr : composer->control(qPrintable(target));
        // The fields are filled first so that any text pasted by the drop would show up as a
        // change in the comparisons below.
        composer->txtTo()->setText(QStringLiteral("a@x.org"));
        composer->txtSubject()->setText(QStringLiteral("Subject"));
        composer->txtMessage()->setPlainText(QStringLiteral("Body"));
        const QString one = makeFile(QStringLiteral("one.txt"));
        // The space in the name checks that the percent-encoding added by QUrl::fromLocalFile is
        // undone, so the stored path matches exactly.
        const QString two = makeFile(QStringLiteral("two words.pdf"));

        QVERIFY(dropOn(control, filesData({one, two})));
        QCOMPARE(attachments(), QStringList({one, two}));
        QCOMPARE(caption(), QStringLiteral("A! [2]"));
        // Nothing of the drop is pasted as text.
        QCOMPARE(composer->txtTo()->text(), QStringLiteral("a@x.org"));
        QCOMPARE(composer->txtSubject()->text(), QStringLiteral("Subject"));
        QCOMPARE(composer->txtMessage()->toPlainText(), QStringLiteral("Body"));
    }

    void droppedFilesFollowTheAttachmentListsRules()
    {
        const QString one = makeFile(QStringLiteral("one.txt"));
        const QString two = makeFile(QStringLiteral("two.txt"));
        const QString three = makeFile(QStringLiteral("three.txt"));
        QDir().mkpath(environment->root() + QStringLiteral("/folder"));
        composer->window->Attachments = {one};

        // Already listed (in another letter case too), twice in one drop, a
        // folder and a remote place: only the new files, once, in order.
        QVERIFY(dropOn(composer->txtMessage(), [&] {
            // Traced against the preset list {one}: two is added, one.toUpper() matches one apart
            // from letter case and is skipped, the second two is skipped, the folder and the https
            // URL are ignored, and three is added, giving {one, two, three}.
            auto* data = filesData({two, one.toUpper(), two, environment->root() + "/folder", three});
            QList<QUrl> urls = data->urls();
            urls.append(QUrl(QStringLiteral("https://example.org/file.txt")));
            data->setUrls(urls);
            return data;
        }()));
        QCOMPARE(attachments(), QStringList({one, two, three}));
        QCOMPARE(caption(), QStringLiteral("A! [3]"));
        QVERIFY(composer->txtMessage()->toPlainText().isEmpty());
    }

    void aFolderAloneIsRefusedNotPasted()
    {
        QDir().mkpath(environment->root() + QStringLiteral("/folder"));
        // A drop holding only a folder must be refused both on a text field and on a button,
        // leaving the list, caption and body untouched.
        QVERIFY(!dropOn(composer->txtMessage(), filesData({environment->root() + "/folder"})));
        QVERIFY(!dropOn(composer->button("cmdSend"), filesData({environment->root() + "/folder"})));
        QVERIFY(attachments().isEmpty());
        QCOMPARE(caption(), QStringLiteral("A! [0]"));
        QVERIFY(composer->txtMessage()->toPlainText().isEmpty());
    }

    void droppedTextGoesIntoTheBody()
    {
        auto* data = new QMimeData;
        data->setText(QStringLiteral("dropped words"));
        QVERIFY(dropOn(composer->txtMessage(), data));
        QCOMPARE(composer->txtMessage()->toPlainText(), QStringLiteral("dropped words"));

        // A web link is text too: it is pasted, never fetched or attached.
        auto* link = new QMimeData;
        link->setUrls({QUrl(QStringLiteral("https://example.org/page"))});
        // The link carries both a URL and text with a leading space, so only containment is
        // checked, not an exact body.
        link->setText(QStringLiteral(" https://example.org/page"));
        QVERIFY(dropOn(composer->txtMessage(), link));
        QVERIFY(composer->txtMessage()->toPlainText().contains(QLatin1String("https://example.org/page")));
        QVERIFY(attachments().isEmpty());
        QCOMPARE(caption(), QStringLiteral("A! [0]"));

        // Text on a button has nowhere to go.
        auto* onButton = new QMimeData;
        onButton->setText(QStringLiteral("text"));
        // The same text accepted by the body must make dropOn return false on a button.
        QVERIFY(!dropOn(composer->button("cmdSend"), onButton));
    }

    // Files copied in a file manager and pasted into the body: the same
    // files a drop would attach, by the key and by the context menu.
    void copiedFilesArePastedAsAttachments_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("URI list, Ctrl+V") << "text/uri-list" << false;
        QTest::newRow("URI list, menu") << "text/uri-list" << true;
        QTest::newRow("GNOME's list, Ctrl+V") << "x-special/gnome-copied-files" << false;
        QTest::newRow("GNOME's list, menu") << "x-special/gnome-copied-files" << true;
    }
    void copiedFilesArePastedAsAttachments()
    {
        QFETCH(QString, format);
        QFETCH(bool, byMenu);
        const QString one = makeFile(QStringLiteral("one.txt"));
        const QString two = makeFile(QStringLiteral("zwei Äpfel.txt"));
        QDir().mkdir(environment->root() + QStringLiteral("/folder"));
        // A text/uri-list starts empty and separates entries with CRLF; GNOME's format starts with
        // the "copy\n" line and separates with "\n", and startsWith("copy") chooses the separator.
        // The list one, folder, two, one must yield {one, two}: the folder is dropped and the
        // repeated one is skipped.
        QByteArray list = format == QLatin1String("text/uri-list") ? QByteArray() : QByteArray("copy\n");
        for (const QString& path : {one, environment->root() + QStringLiteral("/folder"), two, one})
            list += QUrl::fromLocalFile(path).toEncoded() + (list.startsWith("copy") ? "\n" : "\r\n");
        auto* data = new QMimeData;
        data->setData(format, list);
        // Plain text naming both files is offered as well, so the empty body at the end shows the
        // file list took priority over the text.
        data->setText(one + QLatin1Char('\n') + two);
        QApplication::clipboard()->setMimeData(data);

        QPlainTextEdit* body = composer->txtMessage();
        body->setFocus();
        if (byMenu) {
            std::unique_ptr<QMenu> menu(body->createStandardContextMenu());
            // The standard context menu names its paste action "edit-paste"; being enabled shows
            // the editor treats this clipboard content as pasteable.
            QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
            QVERIFY(paste && paste->isEnabled());
            paste->trigger();
        } else {
            QTest::keyClick(body, Qt::Key_V, Qt::ControlModifier);
        }
        QCOMPARE(attachments(), QStringList({one, two}));
        QCOMPARE(caption(), QStringLiteral("A! [2]"));
        QCOMPARE(body->toPlainText(), QString());
    }

    void copiedTextIsPastedAsText()
    {
        auto* data = new QMimeData;
        // Text that looks like a path carries no URLs, so it is pasted verbatim and nothing is
        // attached.
        data->setText(QStringLiteral("/etc/passwd"));
        QApplication::clipboard()->setMimeData(data);
        QTest::keyClick(composer->txtMessage(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(composer->txtMessage()->toPlainText(), QStringLiteral("/etc/passwd"));
        QVERIFY(attachments().isEmpty());

        // A folder alone is neither attached nor pasted as its address.
        QDir().mkdir(environment->root() + QStringLiteral("/folder"));
        auto* folder = new QMimeData;
        folder->setUrls({QUrl::fromLocalFile(environment->root() + QStringLiteral("/folder"))});
        QApplication::clipboard()->setMimeData(folder);
        // paste() is called directly, bypassing the key binding, to test the editor's own paste
        // path.
        composer->txtMessage()->paste();
        QCOMPARE(composer->txtMessage()->toPlainText(), QStringLiteral("/etc/passwd"));
        QVERIFY(attachments().isEmpty());
    }
};

VELLUM_TEST_MAIN(TestComposerDrops)
#include "TestComposerDrops.moc"
