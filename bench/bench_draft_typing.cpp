// Types into a 1 MB message body for a few seconds, a key every 20 ms, and
// reports the longest gap between two frames of the body: in the composer,
// which keeps the draft on disk meanwhile, beside a bare text box holding
// the same text and typed the same way.
//
// Usage: bench_draft_typing [seconds]   (6 by default)
#include "BenchEnvironment.h"
#include "app/modMain.h"
#include "composer/frmMain.h"
#include "platform/process/LastResort.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <set>

namespace
{

// Repeats one fixed line until the text has at least 1024*1024 characters. The body therefore ends
// on a whole line and may run a little past that count.
QString megabyteBody()
{
    const QString line =
        QStringLiteral("The quarterly figures are attached; the totals are on the last page.\n");
    QString body;
    while (body.size() < 1024 * 1024)
        body += line;
    return body;
}

// Result of one typing run: the longest gap in microseconds between two painted frames, the number
// of frames painted and the number of keys sent.
struct Typing {
    qint64 longestGapMicroseconds = 0;
    int frames = 0;
    int keys = 0;
};

// Counts the frames the box paints and the gaps between them.
class FrameClock : public QObject
{
public:
    // The filter sits on the viewport, where the box's text is painted, not on the box itself.
    explicit FrameClock(QWidget* viewport) { viewport->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            const qint64 now = clock.nsecsElapsed() / 1000;
            // The first frame only sets the starting point. Gaps are measured from the second
            // frame on.
            if (frames++ > 0)
                longestGap = std::max(longestGap, now - last);
            last = now;
        }
        // Returning false lets the paint go on to the box, so watching changes nothing that is
        // drawn.
        return false;
    }
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longestGap = 0;
    int frames = 0;
};

// Types into the box for the given time; each tick is a key press and release.
Typing type(QPlainTextEdit* box, int seconds, const std::function<void()>& afterKey = {})
{
    box->moveCursor(QTextCursor::End);
    FrameClock frames(box->viewport());
    frames.clock.start();
    Typing result;
    QEventLoop loop;
    QTimer keys;
    keys.setTimerType(Qt::PreciseTimer);
    // Each tick posts a press and a release instead of sending them at once. The event loop then
    // handles them in turn with the paints. The run ends on the first tick after the given number
    // of seconds.
    QObject::connect(&keys, &QTimer::timeout, [&] {
        QCoreApplication::postEvent(
            box, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
        QCoreApplication::postEvent(
            box, new QKeyEvent(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
        ++result.keys;
        if (afterKey)
            afterKey();
        if (frames.clock.elapsed() > seconds * 1000)
            loop.quit();
    });
    // A tick every 20 ms with a precise timer, so a 6-second run sends about 300 keys.
    keys.start(20);
    loop.exec();
    result.longestGapMicroseconds = frames.longestGap;
    result.frames = frames.frames;
    return result;
}

} // namespace

int main(int argc, char* argv[])
{
    drawOffScreen();
    const BenchHome home;
    Application application(argc, argv);
    const int seconds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 6;
    BenchHome::openDataFolder();
    const QString body = megabyteBody();

    auto* window = new frmMain;
    window->show();
    auto* txtMessage = window->findChild<QPlainTextEdit*>(QStringLiteral("txtMessage"));
    txtMessage->setFocus();

    // The bare box gets the body's font and size and a scroll bar, so both lay out the same text
    // the same way.
    QPlainTextEdit bare;
    bare.setFont(txtMessage->font());
    bare.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    bare.resize(txtMessage->size());
    bare.setPlainText(body);
    bare.show();
    // The reference is timed first, before the composer's body is filled.
    const Typing reference = type(&bare, seconds);
    bare.hide();

    txtMessage->setPlainText(body);
    std::set<qint64> draftVersions;
    // After each key, reads the modification time of the first draft file in the data folder. The
    // set keeps each distinct time once, so its size counts the draft writes seen, not the keys.
    const auto noteDraft = [&draftVersions] {
        const QStringList drafts =
            QDir(modMain::DataFolder).entryList({QStringLiteral("Draft *.json")}, QDir::Files);
        if (!drafts.isEmpty())
            draftVersions.insert(QFileInfo(modMain::DataFolder + QLatin1Char('/') + drafts.first())
                                     .lastModified()
                                     .toMSecsSinceEpoch());
    };
    const Typing composer = type(txtMessage, seconds, noteDraft);

    QElapsedTimer snapshot;
    snapshot.start();
    // Times one full copy of the body out of the box, on this thread.
    const qsizetype length = txtMessage->toPlainText().size();
    const qint64 snapshotMicroseconds = snapshot.nsecsElapsed() / 1000;

    std::printf("typing into a %.1f MB body for %d s, a key every 20 ms\n", length / 1e6, seconds);
    std::printf(
        "  longest gap between two frames: composer keeping drafts %.1f ms (%d keys, %d frames, "
        "%zu draft writes); bare text box %.1f ms (%d keys, %d frames) (x%.2f)\n",
        composer.longestGapMicroseconds / 1000.0, composer.keys, composer.frames, draftVersions.size(),
        reference.longestGapMicroseconds / 1000.0, reference.keys, reference.frames,
        double(composer.longestGapMicroseconds) / std::max<qint64>(reference.longestGapMicroseconds, 1));
    std::printf("  the draft's copy of the body on the window's thread: %.1f ms\n",
                snapshotMicroseconds / 1000.0);
    window->close();
    delete window;
    return 0;
}
