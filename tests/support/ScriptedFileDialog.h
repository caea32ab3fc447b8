/*
 * Stands in for the platform file dialog in tests. The factory hands every dialog it creates the
 * same shared script. Each dialog that the tested code opens records its settings in that one
 * script and takes its answers from it in order. Each showOpen call consumes the next queued
 * answer; a nullopt answer or an empty queue counts as a cancel.
 */
#pragma once

#include "platform/components/ComponentFactory.h"
#include "platform/interfaces/ErrorReporter.h"
#include "platform/interfaces/FileDialog.h"
#include "platform/interfaces/TextFileWriter.h"
#include "platform/interfaces/UiServices.h"

#include <QList>
#include <QStringList>
#include <memory>
#include <optional>

// What the scripted file dialogs answer and what they were told.
struct FileDialogScript {
    // One answer per run: the chosen paths, or nothing for a cancel.
    QList<std::optional<QStringList>> answers;
    QStringList initialFolders;
    QString filter;
    int flags = -1;
    QWidget* owner = nullptr;
    bool multiSelect = false;
    int runs = 0;
};

class ScriptedFileDialog : public FileDialog
{
public:
    explicit ScriptedFileDialog(std::shared_ptr<FileDialogScript> script) : m_script(std::move(script)) {}

    void setFilter(const QString& filter) override { m_script->filter = filter; }
    void setFlags(int flags) override { m_script->flags = flags; }
    void setOwner(QWidget* owner) override { m_script->owner = owner; }
    void setInitialDirectory(const QString& folder) override { m_script->initialFolders.append(folder); }
    void setMultiSelect(bool multiSelect) override { m_script->multiSelect = multiSelect; }
    bool showOpen() override
    {
        ++m_script->runs;
        // An exhausted queue answers like a cancel, so a test that scripts too few answers sees
        // false rather than a crash. For example, answers {paths, nullopt} give true, then false,
        // then false.
        const std::optional<QStringList> answer =
            m_script->answers.isEmpty() ? std::nullopt : m_script->answers.takeFirst();
        m_chosen = answer.value_or(QStringList());
        return answer.has_value();
    }
    QStringList fileNames() const override { return m_chosen; }

private:
    std::shared_ptr<FileDialogScript> m_script;
    QStringList m_chosen;
};

class ScriptedFileDialogFactory : public ComponentFactory
{
public:
    explicit ScriptedFileDialogFactory(std::shared_ptr<FileDialogScript> script) : m_script(std::move(script))
    {
    }
    std::unique_ptr<FileDialog> createFileDialog() override
    {
        // All dialogs share m_script, so runs and initialFolders keep growing across every dialog
        // one test opens.
        return std::make_unique<ScriptedFileDialog>(m_script);
    }

private:
    std::shared_ptr<FileDialogScript> m_script;
};
