#pragma once

#include "app/modMain.h"
#include "platform/core/ApplicationIdentity.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Windows are drawn off screen unless the caller chose a platform.
inline void drawOffScreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Settings and data folders of their own for the benchmark and the programs it starts,
// so that no user's files are read or changed; gone at the end.
class BenchHome
{
public:
    BenchHome()
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(filePath(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(filePath(QStringLiteral("data"))));
    }

    QString filePath(const QString& name) const { return m_root.filePath(name); }

    // The data folder made and handed to the window, as start-up does.
    static void openDataFolder()
    {
        modMain::DataFolder = dataFolderLocation();
        QDir().mkpath(modMain::DataFolder);
    }

private:
    QTemporaryDir m_root;
};
