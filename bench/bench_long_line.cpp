// A message body of one very long line, restored (setPlainText, as a start
// that brings a draft back) and pasted (Ctrl+V into the body), each in a
// fresh composer: the time until the window takes keys again (the change
// done, a frame painted, a key handled), beside the same amount of text with
// a line break every ~70 characters, measured in the same run.
//
// Usage: bench_long_line [megabytes...]   (1 and 10 by default)
#include "BenchEnvironment.h"
#include "composer/frmMain.h"
#include "platform/process/LastResort.h"

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTest>
#include <cstdio>
#include <functional>

namespace
{

enum class Shape { NoBlanks, BlanksNoBreaks, LineBreaks };

const char* nameOf(Shape shape)
{
    switch (shape) {
    case Shape::NoBlanks:
        return "one line, no blanks";
    case Shape::BlanksNoBreaks:
        return "one line with blanks";
    case Shape::LineBreaks:
        return "a line break every ~70";
    }
    return "";
}

QString bodyOf(qsizetype size, Shape shape)
{
    const QString word = QStringLiteral("Quarterly");
    QString body;
    body.reserve(size + 16);
    for (int i = 0; body.size() < size; ++i) {
        body += word;
        if (shape == Shape::LineBreaks && i % 7 == 6)
            body += QLatin1Char('\n');
        else if (shape != Shape::NoBlanks)
            body += QLatin1Char(' ');
    }
    body.truncate(size);
    return body;
}

// Milliseconds from the change until the window has painted and handled a key.
qint64 measure(const std::function<void(frmMain*, QPlainTextEdit*)>& change)
{
    auto* window = new frmMain;
    window->show();
    auto* body = window->findChild<QPlainTextEdit*>(QStringLiteral("txtMessage"));
    body->setFocus();
    QCoreApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    change(window, body);
    QCoreApplication::processEvents();
    body->viewport()->repaint();
    QTest::keyClick(body, Qt::Key_Home, Qt::ControlModifier);
    QCoreApplication::processEvents();
    const qint64 elapsed = clock.elapsed();
    window->close();
    delete window;
    return elapsed;
}

} // namespace

int main(int argc, char* argv[])
{
    drawOffScreen();
    const BenchHome home;
    Application application(argc, argv);
    BenchHome::openDataFolder();
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.append(std::max(1, QByteArray(argv[i]).toInt()));
    if (sizes.isEmpty())
        sizes = {1, 10};

    std::printf("a body of one long line, until the window takes keys again (ms)\n");
    for (const int megabytes : sizes) {
        const qsizetype size = qsizetype(megabytes) * 1024 * 1024;
        const QString reference = bodyOf(size, Shape::LineBreaks);
        for (const Shape shape : {Shape::NoBlanks, Shape::BlanksNoBreaks}) {
            const QString text = bodyOf(size, shape);
            const qint64 restore = measure(
                [&](frmMain* window, QPlainTextEdit*) { window->StartMessage(QString(), QString(), text); });
            const qint64 restoreReference = measure([&](frmMain* window, QPlainTextEdit*) {
                window->StartMessage(QString(), QString(), reference);
            });
            QGuiApplication::clipboard()->setText(text);
            const qint64 paste = measure([](frmMain*, QPlainTextEdit* body) {
                QTest::keyClick(body, Qt::Key_V, Qt::ControlModifier);
            });
            QGuiApplication::clipboard()->setText(reference);
            const qint64 pasteReference = measure([](frmMain*, QPlainTextEdit* body) {
                QTest::keyClick(body, Qt::Key_V, Qt::ControlModifier);
            });
            std::printf("  %2d MB, %-22s restore %6lld (with line breaks %6lld)   paste %6lld (with line "
                        "breaks %6lld)\n",
                        megabytes, nameOf(shape), restore, restoreReference, paste, pasteReference);
            std::fflush(stdout);
        }
    }
    return 0;
}
