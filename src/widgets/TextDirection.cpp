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
        if (m_choosingWrap)
            return; // laid out below, once
        QTextDocument* document = this->document();
        keepLayoutOfLongParagraphs(from, charsAdded);
        const bool anywhere = needsWrapAnywhere(from, charsAdded);
        if (anywhere == m_wrapAnywhere) {
            QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
            return;
        }
        QTextOption option = document->defaultTextOption();
        if (anywhere)
            m_ordinaryWrap = option.wrapMode();
        option.setWrapMode(anywhere ? QTextOption::WrapAnywhere : m_ordinaryWrap);
        m_wrapAnywhere = anywhere;
        {
            const QScopedValueRollback choosing(m_choosingWrap, true);
            document->setDefaultTextOption(option);
        }
        // Every block wraps anew: the changed one now, the others when shown.
        QPlainTextDocumentLayout::documentChanged(0, charsRemoved, document->characterCount());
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

    bool needsWrapAnywhere(int from, int charsAdded) const
    {
        const QTextDocument* document = this->document();
        const QTextBlock last = document->findBlock(from + charsAdded);
        for (QTextBlock block = document->findBlock(from); block.isValid(); block = block.next()) {
            if (hasLongRun(block.text()))
                return true;
            if (block == last)
                break;
        }
        if (!m_wrapAnywhere)
            return false;
        // A run may be left elsewhere, or gone with what was taken away.
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            if (block.length() > LongestWrappedRun && hasLongRun(block.text()))
                return true;
        }
        return false;
    }

    bool m_choosingWrap = false;
    bool m_wrapAnywhere = false;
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
