/*
 * A modal dialog that lists the files a mail link names, one row each, and lets the user tick
 * those to attach. Each name is turned into a local path and judged by OfferedFiles. Refused rows
 * are greyed and have no tick box; the others show their size and start ticked or unticked. Once
 * the dialog has closed, ChosenFiles gives the ticked paths, or nothing unless it was accepted.
 */
#include "frmConfirmFiles.h"

#include "OfferedFiles.h"
#include "platform/core/Support.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Layout.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace
{

// Column indexes of the tree: the path with its tick box, then the size.
enum Column { PathColumn, SizeColumn };

} // namespace

frmConfirmFiles::frmConfirmFiles(const QStringList& named, const QString& home, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmConfirmFiles"));
    setModal(true);
    setFont(Layout::windowFont());
    setWindowTitle(tr("Files from a link"));
    Layout::fixClientSize(this, 6015, 4155);

    lblPrompt = new QLabel(
        tr("A mail link asks to attach these files. Only the ticked ones will be attached."), this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt->setWordWrap(true);
    Layout::place(lblPrompt, 180, 120, 5715, 480);

    lstOffered = new QTreeWidget(this);
    lstOffered->setObjectName(QStringLiteral("lstOffered"));
    lstOffered->setRootIsDecorated(false);
    lstOffered->setUniformRowHeights(true);
    // The file's name at the end matters as much as the folders at the start.
    lstOffered->setTextElideMode(Qt::ElideMiddle);
    lstOffered->setHeaderLabels({tr("File"), tr("Size")});
    // The path column takes the spare width, while the size column keeps only what its text needs.
    lstOffered->header()->setStretchLastSection(false);
    lstOffered->header()->setSectionResizeMode(PathColumn, QHeaderView::Stretch);
    lstOffered->header()->setSectionResizeMode(SizeColumn, QHeaderView::ResizeToContents);
    Layout::place(lstOffered, 120, 720, 5775, 2760);

    cmdOk = Layout::button(this, "cmdOk", tr("Ok"), tr(" Attach the ticked files "));
    cmdOk->setDefault(true);
    Layout::place(cmdOk, 3000, 3600, 1395, 435);
    cmdCancel = Layout::button(this, "cmdCancel", tr("Отмена"), tr(" Attach none of these files "));
    Layout::place(cmdCancel, 4500, 3600, 1395, 435);
    for (QWidget* control : {static_cast<QWidget*>(lblPrompt), static_cast<QWidget*>(lstOffered),
                             static_cast<QWidget*>(cmdOk), static_cast<QWidget*>(cmdCancel)})
        control->setFont(Layout::windowFont());

    Accessibility::describe(lstOffered, tr("Files the link names"),
                            tr("Space ticks or unticks the current file; Enter attaches the ticked ones"));
    Accessibility::describe(cmdOk, cmdOk->text(), tr("Attaches the ticked files"));
    Accessibility::describe(cmdCancel, cmdCancel->text(), tr("Attaches none of these files"));
    setTabOrder(lstOffered, cmdOk);
    setTabOrder(cmdOk, cmdCancel);

    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    ksCenterFormEx(this);
    Layout::removeWindowIcon(this);
    // Rows are filled once, here, in the link's order; a name repeated in the link gives two rows.
    LoadOfferedFiles(named, home);
    lstOffered->setFocus();
}

void frmConfirmFiles::LoadOfferedFiles(const QStringList& named, const QString& home)
{
    for (const QString& name : named) {
        // A file: URI for another machine gives an empty path, which offerFor refuses. A plain
        // path passes through unchanged.
        const QString path = OfferedFiles::localPath(name);
        const OfferedFiles::Offer offer = OfferedFiles::offerFor(path, home);
        auto* row = new QTreeWidgetItem(lstOffered);
        // The path as the file system sees it, or the link's own words when it names none.
        row->setText(PathColumn, path.isEmpty() ? name : path);
        row->setToolTip(PathColumn, row->text(PathColumn));
        // A refused row stays visible so the user sees what the link asked for, but it lacks the
        // checkable flag, so ChosenFiles never returns it.
        if (offer == OfferedFiles::Offer::Refused) {
            row->setText(SizeColumn, tr("can't be sent"));
            row->setFlags(Qt::ItemIsEnabled);
            row->setDisabled(true);
            continue;
        }
        row->setText(SizeColumn, ksFormatByteSizeEx(double(QFileInfo(path).size())));
        row->setTextAlignment(SizeColumn, Qt::AlignRight | Qt::AlignVCenter);
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Starts ticked only for a plain home file outside hidden folders; anything else needs the
        // user's own tick.
        row->setCheckState(PathColumn, offer == OfferedFiles::Offer::Ticked ? Qt::Checked : Qt::Unchecked);
    }
    // The first row is made current so Space acts on it as soon as the dialog opens.
    if (lstOffered->topLevelItemCount() > 0)
        lstOffered->setCurrentItem(lstOffered->topLevelItem(0));
}

QStringList frmConfirmFiles::ChosenFiles() const
{
    QStringList chosen;
    // A cancel or close counts as no choice, whatever is ticked.
    if (result() != QDialog::Accepted)
        return chosen;
    for (int i = 0; i < lstOffered->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = lstOffered->topLevelItem(i);
        // Refused rows fail the flag test, so only rows offered with a tick box can be attached,
        // each by the path shown in its first column.
        if ((row->flags() & Qt::ItemIsUserCheckable) && row->checkState(PathColumn) == Qt::Checked)
            chosen.append(row->text(PathColumn));
    }
    return chosen;
}

void frmConfirmFiles::paintEvent(QPaintEvent* event)
{
    ksPaintDesktop(this);
    QDialog::paintEvent(event);
}
