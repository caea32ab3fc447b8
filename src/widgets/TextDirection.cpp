#include "TextDirection.h"

#include <QLineEdit>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace
{

// Qt's wrap "at a word boundary, or anywhere" looks for a word boundary to
// the end of a run without one, again for every line it makes of the run:
// a paragraph of a million characters without a blank takes minutes, and the
// window waits. While the body holds such a run, it wraps anywhere, which
// costs one pass; ordinary text wraps at word boundaries. The text itself
// never changes.
constexpr int LongestWrappedRun = 5000;
constexpr int LongestUncachedParagraph = 100000;

bool hasLongRun(const QString& text)
{
    if (text.size() <= LongestWrappedRun)
        return false;
    int run = 0;
    for (const QChar character : text) {
        run = character.isSpace() ? 0 : run + 1;
        if (run > LongestWrappedRun)
            return true;
    }
    return false;
}

// The plain text layout aligns every paragraph alike. Alignment only counts
// when a line is drawn or a cursor placed, both of which ask for the block's
// rectangle first, so that is where each block gets its own.
class ParagraphDirectionLayout : public QPlainTextDocumentLayout
{
public:
    using QPlainTextDocumentLayout::QPlainTextDocumentLayout;

    QRectF blockBoundingRect(const QTextBlock& block) const override
    {
        const QRectF rect = QPlainTextDocumentLayout::blockBoundingRect(block);
        if (QTextLayout* layout = block.layout()) {
            QTextOption option = layout->textOption();
            const Qt::Alignment alignment =
                block.textDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
            if (option.alignment() != alignment) {
                option.setAlignment(alignment);
                layout->setTextOption(option);
            }
        }
        return rect;
    }

protected:
    // Runs before any block of the change is laid out.
    void documentChanged(int from, int charsRemoved, int charsAdded) override
    {
        if (m_choosingLayout)
            return; // laid out below, once
        keepLayoutOfLongParagraphs(from, charsAdded);
        const bool wrapAnywhere =
            anyChangedBlock(from, charsAdded, m_wrapAnywhere, LongestWrappedRun,
                            [](const QTextBlock& block) { return hasLongRun(block.text()); });
        const bool plainShaping = anyChangedBlock(from, charsAdded, m_plainShaping, LongestUncachedParagraph,
                                                  [](const QTextBlock&) { return true; });
        if (wrapAnywhere == m_wrapAnywhere && plainShaping == m_plainShaping) {
            QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
            return;
        }
        chooseLayout(wrapAnywhere, plainShaping);
        // Every block is laid out anew: the changed one now, the others when shown.
        QPlainTextDocumentLayout::documentChanged(0, charsRemoved, document()->characterCount());
    }

private:
    // Qt lays a paragraph out, then throws its shaped text away; every cursor
    // move, paint or key asks for it again. For a paragraph of millions of
    // characters each of those is a second, so such a paragraph keeps its
    // layout: the memory is taken by the layout anyway, only held longer.
    void keepLayoutOfLongParagraphs(int from, int charsAdded) const
    {
        const QTextDocument* document = this->document();
        const QTextBlock last = document->findBlock(from + charsAdded);
        for (QTextBlock block = document->findBlock(from); block.isValid(); block = block.next()) {
            block.layout()->setCacheEnabled(block.length() > LongestUncachedParagraph);
            if (block == last)
                break;
        }
    }

    // Whether a block longer than length, and of the kind asked, is in the
    // change; or, while one was found before, anywhere (it may be left
    // elsewhere, or gone with what was taken away).
    template <typename Predicate>
    bool anyChangedBlock(int from, int charsAdded, bool foundBefore, int length, Predicate isOfKind) const
    {
        const QTextDocument* document = this->document();
        const QTextBlock last = document->findBlock(from + charsAdded);
        for (QTextBlock block = document->findBlock(from); block.isValid(); block = block.next()) {
            if (block.length() > length && isOfKind(block))
                return true;
            if (block == last)
                break;
        }
        if (!foundBefore)
            return false;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            if (block.length() > length && isOfKind(block))
                return true;
        }
        return false;
    }

    // A paragraph of millions of characters takes seconds to lay out, most
    // of them in shaping; text in scripts that need shaping is still shaped,
    // Latin loses only its kerning and ligatures, while such a paragraph is
    // there.
    void chooseLayout(bool wrapAnywhere, bool plainShaping)
    {
        QTextDocument* document = this->document();
        const QScopedValueRollback choosing(m_choosingLayout, true);
        if (wrapAnywhere != m_wrapAnywhere) {
            QTextOption option = document->defaultTextOption();
            if (wrapAnywhere)
                m_ordinaryWrap = option.wrapMode();
            option.setWrapMode(wrapAnywhere ? QTextOption::WrapAnywhere : m_ordinaryWrap);
            document->setDefaultTextOption(option);
            m_wrapAnywhere = wrapAnywhere;
        }
        if (plainShaping != m_plainShaping) {
            QFont font = document->defaultFont();
            font.setStyleStrategy(plainShaping
                                      ? QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping)
                                      : QFont::StyleStrategy(font.styleStrategy() & ~QFont::PreferNoShaping));
            document->setDefaultFont(font);
            m_plainShaping = plainShaping;
        }
    }

    bool m_choosingLayout = false;
    bool m_wrapAnywhere = false;
    bool m_plainShaping = false;
    QTextOption::WrapMode m_ordinaryWrap = QTextOption::WrapAtWordBoundaryOrAnywhere;
};

void followTextOf(QLineEdit* box, const QString& text)
{
    // An empty box follows the window, so the cursor waits where the user expects.
    if (text.isEmpty())
        box->unsetLayoutDirection();
    else
        box->setLayoutDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
}

} // namespace

namespace TextDirection
{

void followText(QLineEdit* box)
{
    QObject::connect(box, &QLineEdit::textChanged, box,
                     [box](const QString& text) { followTextOf(box, text); });
    followTextOf(box, box->text());
}

void followText(QPlainTextEdit* body)
{
    // The box keeps to the layout of the document it is given, so the layout
    // comes with a document of its own.
    auto* document = new QTextDocument(body);
    document->setDocumentLayout(new ParagraphDirectionLayout(document));
    document->setDefaultFont(body->font());
    document->setPlainText(body->toPlainText());
    body->setDocument(document);
}

void followText(QWidget* window)
{
    for (QLineEdit* box : window->findChildren<QLineEdit*>())
        followText(box);
    for (QPlainTextEdit* body : window->findChildren<QPlainTextEdit*>())
        followText(body);
}

} // namespace TextDirection
