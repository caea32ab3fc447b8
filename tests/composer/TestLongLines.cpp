#include "ComposerFixture.h"

#include <QClipboard>
#include <QTextBlock>
#include <QTextLayout>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace
{

// A hang can't be caught on the thread that hangs: past its time the whole
// test program ends with a failure.
class Watchdog
{
public:
    Watchdog(const char* what, std::chrono::seconds limit)
        : m_thread([this, what, limit] {
              std::unique_lock lock(m_mutex);
              if (!m_done.wait_for(lock, limit, [this] { return m_finished; })) {
                  std::fprintf(stderr, "FAIL! the window hung for more than %lld s: %s\n",
                               static_cast<long long>(limit.count()), what);
                  std::fflush(stderr);
                  std::_Exit(1);
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

// A hang, not a slow machine: a megabyte took minutes before; how fast it is belongs to the benchmark.
constexpr std::chrono::seconds HangLimit{20};

QString oneLine(qsizetype size, bool blanks)
{
    QString text;
    text.reserve(size + 16);
    while (text.size() < size)
        text += blanks ? QStringLiteral("Quarterly ") : QStringLiteral("Quarterly");
    text.truncate(size);
    return text;
}

// The window has laid the body out, painted it and handled a key.
void settle(ComposerFixture& composer)
{
    QCoreApplication::processEvents();
    composer.txtMessage()->viewport()->grab();
    QTest::keyClick(composer.txtMessage(), Qt::Key_Home, Qt::ControlModifier);
    QCoreApplication::processEvents();
}

// Where each line of the paragraph ends: after a blank, when it wraps at words.
bool wrapsAtBlanks(const QTextBlock& block)
{
    const QTextLayout* layout = block.layout();
    const QString text = block.text();
    if (!layout || layout->lineCount() < 2)
        return false;
    for (int i = 0; i + 1 < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const int end = line.textStart() + line.textLength();
        if (end <= 0 || !text.at(end - 1).isSpace())
            return false;
    }
    return true;
}

bool isShapedPlainly(const QPlainTextEdit* body)
{
    return body->document()->defaultFont().styleStrategy() & QFont::PreferNoShaping;
}

} // namespace

class TestLongLines : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnvironment> environment;

private slots:
    void init() { environment = std::make_unique<TestEnvironment>(); }
    void cleanup() { environment.reset(); }

    void aLongLineIsRestoredWithoutAHang_data()
    {
        QTest::addColumn<bool>("blanks");
        QTest::newRow("1 MB without blanks") << false;
        QTest::newRow("1 MB with blanks, no line breaks") << true;
    }
    void aLongLineIsRestoredWithoutAHang()
    {
        QFETCH(bool, blanks);
        const QString body = oneLine(1024 * 1024, blanks);
        ComposerFixture composer;
        {
            Watchdog watchdog("restoring a body of one long line", HangLimit);
            composer.window->StartMessage(QStringLiteral("marta@example.org"), QStringLiteral("Log"), body);
            settle(composer);
        }
        QCOMPARE(composer.txtMessage()->toPlainText(), body);
    }

    void aLongLineIsPastedWithoutAHang_data() { aLongLineIsRestoredWithoutAHang_data(); }
    void aLongLineIsPastedWithoutAHang()
    {
        QFETCH(bool, blanks);
        const QString body = oneLine(1024 * 1024, blanks);
        ComposerFixture composer;
        composer.txtMessage()->setPlainText(QStringLiteral("Dear Marta,\n"));
        composer.txtMessage()->moveCursor(QTextCursor::End);
        composer.txtMessage()->setFocus();
        QGuiApplication::clipboard()->setText(body);
        {
            Watchdog watchdog("pasting a body of one long line", HangLimit);
            QTest::keyClick(composer.txtMessage(), Qt::Key_V, Qt::ControlModifier);
            settle(composer);
        }
        QCOMPARE(composer.txtMessage()->toPlainText(), QStringLiteral("Dear Marta,\n") + body);
    }

    // Ordinary text wraps at blanks, and is shaped (kerning, ligatures),
    // before, beside and after a long line.
    void ordinaryTextStillWrapsAtWords()
    {
        QString paragraph;
        for (int i = 0; i < 40; ++i)
            paragraph += QStringLiteral("The quarterly figures are attached. ");
        ComposerFixture composer;
        QPlainTextEdit* body = composer.txtMessage();
        body->setPlainText(paragraph);
        settle(composer);
        QVERIFY(wrapsAtBlanks(body->document()->firstBlock()));
        QVERIFY(!isShapedPlainly(body));

        body->setPlainText(paragraph + QLatin1Char('\n') + oneLine(200'000, false));
        settle(composer);
        // The long run wraps, so it can be read without scrolling sideways.
        QVERIFY(body->document()->lastBlock().layout()->lineCount() > 100);
        QVERIFY(isShapedPlainly(body));

        // The long line gone, words wrap as before.
        QTextCursor cursor(body->document()->lastBlock());
        cursor.select(QTextCursor::BlockUnderCursor);
        cursor.removeSelectedText();
        settle(composer);
        QCOMPARE(body->toPlainText(), paragraph);
        QVERIFY(wrapsAtBlanks(body->document()->firstBlock()));
        QVERIFY(!isShapedPlainly(body));
    }
};

VELLUM_TEST_MAIN(TestLongLines)
#include "TestLongLines.moc"
