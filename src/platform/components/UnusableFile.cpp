/*
 * Shows each unusable path in a warning box at most once per run; paths are compared as exact
 * strings, so two spellings of one file are reported twice.
 */
#include "UnusableFile.h"

#include "platform/ui/MessageBox.h"

#include <QCoreApplication>
#include <QSet>

void reportUnusableFile(const QString& path, const QString& problem)
{
    static QSet<QString> reported;
    if (reported.contains(path))
        return;
    reported.insert(path);
    MessageBox::show(nullptr,
                     path + QStringLiteral("\r\n\r\n") + problem +
                         QCoreApplication::translate(
                             "UnusableFile", " Vellum goes on without this file and saves nothing in it."),
                     MessageBox::Exclamation);
}
