#pragma once

#include "platform/interfaces/HistoryList.h"
#include "platform/storage/HistoryEntries.h"

#include <QStringList>

// Keeps the entries in a history file of the data folder and offers them in
// a popup list under the text box.
class FileHistoryList : public HistoryList
{
public:
    static constexpr int MaximumEntries = HistoryEntries::MaximumEntries;

    // An empty folder means the program's data folder.
    explicit FileHistoryList(QString folder = QString());

    void open(const QString& fileName, const ApplicationIdentity& identity) override;
    void load() override;
    void save() override;
    void add(const QString& entry) override;
    void pick(QLineEdit* textBox) override;

    // As they are offered, newest first.
    QStringList entries() const override { return m_entries.shown(); }
    QString filePath() const { return m_filePath; }

private:
    void requireOpen() const;
    HistoryEntries readFile() const;

    QString m_folder;
    QString m_filePath;
    HistoryEntries m_entries;
    // Added in this run, oldest first.
    QStringList m_added;
    // A file that can't be used is loaded as empty and never saved.
    bool m_unusable = false;
};
