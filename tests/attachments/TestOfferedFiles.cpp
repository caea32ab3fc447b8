/*
 * Checks how files named by a mail link are classed for attaching. OfferedFiles::offerFor marks
 * each path Ticked, Unticked or Refused by where it really lies relative to a home folder.
 * OfferedFiles::localPath turns a plain path or a file URI into a local path, and frmConfirmFiles
 * shows the classed rows for the user to confirm. Before each test, init builds a fresh
 * environment with a home folder and a sibling folder holding ordinary and hidden files, symbolic
 * links, a FIFO and a directory; cleanup drops it afterwards. The dialog tests drive it only by
 * keyboard and by its Cancel button.
 */
#include "TestEnvironment.h"
#include "attachments/OfferedFiles.h"
#include "attachments/frmConfirmFiles.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTreeWidget>

#include <sys/stat.h>

using OfferedFiles::Offer;

// Lets Offer values travel through the Qt Test data columns and QFETCH.
Q_DECLARE_METATYPE(OfferedFiles::Offer)

// Files a mail link names: what is proposed for attaching, what needs the
// user's own tick, and what is never offered at all.
class TestOfferedFiles : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnvironment> environment;

    // home and outside are siblings under the environment's root, so nothing in outside lies
    // inside home.
    QString home() const { return environment->root() + QStringLiteral("/home"); }
    QString outside() const { return environment->root() + QStringLiteral("/elsewhere"); }
    // Replaces the fixture's folder names in a row's path.
    QString expand(QString path) const
    {
        // Turns the placeholders in a row into real paths under the root; replace edits the
        // by-value copy, so the caller's string is left as it was.
        return path.replace(QLatin1String("<home>"), home()).replace(QLatin1String("<outside>"), outside());
    }
    static void write(const QString& path)
    {
        // Creates the parent folders first: section(0, -2) drops the last component, so for
        // a/b/c.pdf it makes a/b.
        QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
        QFile file(path);
        // Each file holds exactly 8 bytes; the dialog test later expects an 8 in the first row's
        // second column.
        if (!file.open(QIODevice::WriteOnly) || file.write("content\n") != 8)
            qFatal("can't write %s", qPrintable(path));
    }

private slots:
    void init()
    {
        environment = std::make_unique<TestEnvironment>();
        for (const char* name : {"<home>/report.pdf", "<home>/Scans/Übersicht 2026.pdf", "<home>/.ssh/id_rsa",
                                 "<home>/.netrc", "<home>/Documents/.git/config", "<outside>/passwd"})
            write(expand(QString::fromUtf8(name)));
        QDir().mkpath(expand(QStringLiteral("<home>/folder")));
        // Links with plain names point at a key in a hidden folder and at a file outside home, so
        // classing has to follow the target, not the name.
        QFile::link(expand(QStringLiteral("<home>/.ssh/id_rsa")), expand(QStringLiteral("<home>/key.txt")));
        QFile::link(expand(QStringLiteral("<outside>/passwd")), expand(QStringLiteral("<home>/notes.txt")));
        // The reverse case: a hidden link name that leads to a plain document at home.
        QFile::link(expand(QStringLiteral("<home>/report.pdf")),
                    expand(QStringLiteral("<home>/.cache-link")));
        // A plain-looking name at home that leads into the process file system; it must be refused
        // like its target.
        QFile::link(QStringLiteral("/proc/self/environ"), expand(QStringLiteral("<home>/environment.txt")));
        ::mkfifo(expand(QStringLiteral("<home>/pipe")).toLocal8Bit().constData(), 0600);
    }
    void cleanup() { environment.reset(); }

    void eachFileIsOfferedByWhereItLies_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<Offer>("offer");

        // Ticked is kept for a regular file inside home whose path and link name have no hidden
        // component.
        QTest::newRow("a document at home") << "<home>/report.pdf" << Offer::Ticked;
        QTest::newRow("blank and non-ASCII letters") << "<home>/Scans/Übersicht 2026.pdf" << Offer::Ticked;
        // The ".." is resolved before judging, so this lands on report.pdf at home and is ticked.
        QTest::newRow("written the long way") << "<home>/Scans/../report.pdf" << Offer::Ticked;
        QTest::newRow("a key in a hidden folder") << "<home>/.ssh/id_rsa" << Offer::Unticked;
        QTest::newRow("a hidden file") << "<home>/.netrc" << Offer::Unticked;
        QTest::newRow("a hidden folder deeper down") << "<home>/Documents/.git/config" << Offer::Unticked;
        // Resolving ".." here lands in .ssh, so the file is unticked even though Scans is not
        // hidden.
        QTest::newRow("climbing into a hidden folder") << "<home>/Scans/../.ssh/id_rsa" << Offer::Unticked;
        QTest::newRow("outside home") << "<outside>/passwd" << Offer::Unticked;
        QTest::newRow("a system file") << "/etc/passwd" << Offer::Unticked;
        QTest::newRow("a plain name leading to a key") << "<home>/key.txt" << Offer::Unticked;
        QTest::newRow("a plain name leading outside") << "<home>/notes.txt" << Offer::Unticked;
        // The link's own hidden name is enough to untick, although its target would be ticked.
        QTest::newRow("a hidden name leading to a document") << "<home>/.cache-link" << Offer::Unticked;
        QTest::newRow("a device") << "/dev/zero" << Offer::Refused;
        QTest::newRow("the running system") << "/proc/self/environ" << Offer::Refused;
        QTest::newRow("a name leading into the running system") << "<home>/environment.txt" << Offer::Refused;
        QTest::newRow("a pipe") << "<home>/pipe" << Offer::Refused;
        QTest::newRow("a folder") << "<home>/folder" << Offer::Refused;
        // Missing, relative and empty paths name no file that can be attached, so they are
        // refused.
        QTest::newRow("missing") << "<home>/gone.pdf" << Offer::Refused;
        QTest::newRow("relative") << "report.pdf" << Offer::Refused;
        QTest::newRow("empty") << "" << Offer::Refused;
    }
    void eachFileIsOfferedByWhereItLies()
    {
        QFETCH(QString, path);
        QFETCH(Offer, offer);
        QCOMPARE(OfferedFiles::offerFor(expand(path), home()), offer);
    }

    void aLinkNamesFilesAsPathsOrUris_data()
    {
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("path");

        // Each row gives the text a link names and the local path expected from it; a plain path
        // passes through as it is.
        QTest::newRow("a path") << "/home/u/a b.pdf"
                                << "/home/u/a b.pdf";
        QTest::newRow("an escaped URI")
            << "file:///home/u/a%20b%C3%BC.pdf" << QStringLiteral("/home/u/a bü.pdf");
        // A "%" not followed by two hex digits, and blanks left unescaped, are kept literally
        // instead of being decoded.
        QTest::newRow("an unescaped URI") << "file:///home/u/a b 100%.pdf"
                                          << "/home/u/a b 100%.pdf";
        QTest::newRow("the local host") << "file://localhost/home/u/a.pdf"
                                        << "/home/u/a.pdf";
        // Any host other than localhost names a file on another machine, so there is no local path
        // and the result is empty.
        QTest::newRow("another machine") << "file://server/share/a.pdf"
                                         << "";
    }
    void aLinkNamesFilesAsPathsOrUris()
    {
        QFETCH(QString, named);
        QFETCH(QString, path);
        QCOMPARE(OfferedFiles::localPath(named), path);
    }

    void theDialogAttachesOnlyWhatStaysTicked()
    {
        // Four rows in order: a ticked document, the key given as a file URI and unticked, a
        // refused device, and a ticked document with non-ASCII letters.
        const QStringList named = {expand(QStringLiteral("<home>/report.pdf")),
                                   QStringLiteral("file://") + expand(QStringLiteral("<home>/.ssh/id_rsa")),
                                   QStringLiteral("/dev/zero"),
                                   expand(QStringLiteral("<home>/Scans/Übersicht 2026.pdf"))};
        frmConfirmFiles dialog(named, home(), nullptr);
        QTreeWidget* rows = dialog.lstOffered;
        QCOMPARE(rows->topLevelItemCount(), 4);
        // The URI row is shown as its local path, not as the URI it was given as.
        QCOMPARE(rows->topLevelItem(1)->text(0), expand(QStringLiteral("<home>/.ssh/id_rsa")));
        QCOMPARE(rows->topLevelItem(0)->checkState(0), Qt::Checked);
        QCOMPARE(rows->topLevelItem(1)->checkState(0), Qt::Unchecked);
        QCOMPARE(rows->topLevelItem(3)->checkState(0), Qt::Checked);
        // The refused row has no tick box to tick.
        QVERIFY(!(rows->topLevelItem(2)->flags() & Qt::ItemIsUserCheckable));
        // The refused row still shows text in its second column even though it has no tick box.
        QVERIFY(!rows->topLevelItem(2)->text(1).isEmpty());
        QVERIFY(rows->topLevelItem(0)->text(1).contains(QLatin1Char('8')));
        // Before the dialog is accepted, no files are chosen, whatever the ticks say.
        QCOMPARE(dialog.ChosenFiles(), QStringList());

        // Keys only: Space unticks the first row, Down and Space tick the key; Enter confirms.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The list holds focus when the dialog opens, so the keys below reach the rows directly.
        QCOMPARE(QApplication::focusWidget(), rows);
        // Space unticks row 0, Down moves to row 1, the key, Space ticks it, and row 3 keeps its
        // tick; Return then accepts.
        QTest::keyClick(rows, Qt::Key_Space);
        QTest::keyClick(rows, Qt::Key_Down);
        QTest::keyClick(rows, Qt::Key_Space);
        QTest::keyClick(rows, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Only rows ticked when the dialog is accepted come back, in row order: the key, then the
        // scanned document.
        QCOMPARE(dialog.ChosenFiles(),
                 QStringList({expand(QStringLiteral("<home>/.ssh/id_rsa")),
                              expand(QStringLiteral("<home>/Scans/Übersicht 2026.pdf"))}));
    }

    void cancelAttachesNothing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Esc") << true;
        QTest::newRow("Cancel") << false;
    }
    void cancelAttachesNothing()
    {
        QFETCH(bool, escape);
        frmConfirmFiles dialog({expand(QStringLiteral("<home>/report.pdf"))}, home(), nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Esc is sent to the list, so the dialog has to reject when the key comes from its child.
        if (escape)
            QTest::keyClick(dialog.lstOffered, Qt::Key_Escape);
        else
            dialog.cmdCancel->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(dialog.ChosenFiles(), QStringList());
    }
};

VELLUM_TEST_MAIN(TestOfferedFiles)
#include "TestOfferedFiles.moc"
