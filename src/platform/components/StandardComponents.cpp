/*
 * Qt implementations of the about box, button press, error report, atomic text writing and
 * open-file dialog behind the platform interfaces. The file dialog turns a
 * "name|patterns|name|patterns" filter string into Qt name filters and keeps the chosen paths for
 * fileNames() to return.
 */
#include "StandardComponents.h"

#include "platform/core/ApplicationIdentity.h"
#include "platform/core/RuntimeError.h"
#include "platform/core/Support.h"
#include "platform/storage/AtomicFile.h"
#include "platform/ui/MessageBox.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFileDialog>

void StandardUiServices::showAboutBox(QWidget* owner, const ApplicationIdentity& identity,
                                      const QString& text, const QIcon&, const QString& fixedText)
{
    // The version goes through ksFormatVersion, so 1, 2, 18 reads "1.02.0018"; each empty section
    // is left out along with its blank-line separator.
    QString about = QStringLiteral("%1 %2").arg(
        identity.title, ksFormatVersion(identity.major, identity.minor, identity.revision));
    if (!text.isEmpty())
        about += QStringLiteral("\n\n") + text;
    if (!fixedText.isEmpty())
        about += QStringLiteral("\n\n") + fixedText;
    MessageBox::about(owner, QCoreApplication::translate("AboutBox", "About %1").arg(identity.title), about);
}

void StandardUiServices::pressButton(QAbstractButton* button)
{
    // A null button is an error the caller sees, not a silent no-op.
    if (!button)
        throw RuntimeError(RuntimeError::InvalidArgument, QStringLiteral("No button to press"));
    // A disabled button ignores a press, as it ignores the mouse.
    button->click();
}

int MessageBoxErrorReporter::reportError(const RuntimeError& error, int style, const QString& text)
{
    QString message = text;
    // The CRLF pair separates caller text from the error's own description only when both are
    // present.
    if (!error.description().isEmpty())
        message += (message.isEmpty() ? QString() : QStringLiteral("\r\n\r\n")) + error.description();
    return MessageBox::show(nullptr, message, style);
}

void AtomicTextFileWriter::writeTextFile(QString& path, const MessageSource& content)
{
    writeNewFileAtomically(path, content);
}

QStringList QtFileDialog::nameFilters(const QString& filter)
{
    QStringList filters;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Pairs are read two at a time, so a trailing name with no patterns is dropped and an empty
    // string gives no filters; e.g. "Text|*.txt;*.log|All files|*.*" gives "Text (*.txt *.log)"
    // and "All files (*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1String("*.*"), QLatin1String("*"))
            .replace(QLatin1Char(';'), QLatin1Char(' '));
        filters.append(QStringLiteral("%1 (%2)").arg(parts.at(i), patterns));
    }
    return filters;
}

void QtFileDialog::setFilter(const QString& filter)
{
    m_nameFilters = nameFilters(filter);
}

bool QtFileDialog::showOpen()
{
    QFileDialog dialog(m_owner, QString(), m_initialDirectory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(m_multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    // With no filters set, Qt's default of showing every file applies.
    if (!m_nameFilters.isEmpty())
        dialog.setNameFilters(m_nameFilters);
    // A cancelled dialog leaves m_fileNames as the last successful call left it.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    m_fileNames = dialog.selectedFiles();
    return !m_fileNames.isEmpty();
}
