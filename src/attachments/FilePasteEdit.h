#pragma once

#include <QPlainTextEdit>
#include <QStringList>

// A text box in which pasting copied files hands them over to be attached,
// as dropping them does, instead of pasting their addresses as text.
class FilePasteEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;

signals:
    void filesPasted(const QStringList& files);

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};
