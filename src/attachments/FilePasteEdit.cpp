#include "FilePasteEdit.h"

#include "AttachmentFiles.h"

bool FilePasteEdit::canInsertFromMimeData(const QMimeData* source) const
{
    return AttachmentFiles::offersLocalFiles(source) || QPlainTextEdit::canInsertFromMimeData(source);
}

void FilePasteEdit::insertFromMimeData(const QMimeData* source)
{
    if (!AttachmentFiles::offersLocalFiles(source)) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // A folder alone is not pasted as its address either, as a drop of it is refused.
    const QStringList files = AttachmentFiles::droppedFiles(source);
    if (!files.isEmpty())
        emit filesPasted(files);
}
