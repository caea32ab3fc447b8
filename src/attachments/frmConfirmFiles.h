#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;
class QTreeWidget;

// Asks which of the files a mail link names may be attached: one row per
// file with its full path, size and a tick box, ticked as OfferedFiles
// advises. Nothing is attached unless the user confirms.
class frmConfirmFiles : public QDialog
{
    Q_OBJECT
public:
    frmConfirmFiles(const QStringList& named, const QString& home, QWidget* owner);

    // The ticked files, in the link's order; empty unless the user confirmed.
    QStringList ChosenFiles() const;

    QLabel* lblPrompt;
    QTreeWidget* lstOffered;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void LoadOfferedFiles(const QStringList& named, const QString& home);
};
