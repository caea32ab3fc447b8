/*
 * A modal dialog that edits a caller's list of attachment paths. The list is copied into a list
 * box on load and changed by Add or Insert, by Remove or Delete, and by dropping files. It is
 * written back to the caller's list only on Ok. Each change refreshes the count in the title and
 * the total size label. The dialog filters its controls' keys itself, so its shortcuts work
 * whichever control has focus.
 */
#include "frmAttachments.h"

#include "AttachmentFiles.h"
#include "modListBoxSupport.h"
#include "platform/components/ComponentFactory.h"
#include "platform/core/ApplicationIdentity.h"
#include "platform/core/RuntimeError.h"
#include "platform/core/Support.h"
#include "platform/interfaces/FileDialog.h"
#include "platform/interfaces/SettingsStore.h"
#include "platform/interfaces/UiServices.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Layout.h"
#include "platform/ui/MessageBox.h"

#include <QDropEvent>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <vector>

using namespace modListBoxSupport;

namespace
{

// Settings section and key that keep the folder of the last file added through the file dialog,
// which opens there the next time.
const QString OfnSection = QStringLiteral("OFN Paths");
const QString LastFolderKey = QStringLiteral("Last add attachment directory");

} // namespace

// attachments is held by reference, so it must outlive the dialog; only StoreAttachments writes to
// it.
frmAttachments::frmAttachments(QStringList& attachments, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_attachments(attachments)
{
    setObjectName(QStringLiteral("frmAttachments"));
    setModal(true);
    setFont(Layout::windowFont());
    setWindowTitle(tr("Attachments"));
    Layout::fixClientSize(this, 6015, 4155);

    lblSize = new QLabel(tr("Total size: 0 bytes"), this);
    lblSize->setObjectName(QStringLiteral("lblSize"));
    Layout::place(lblSize, 180, 120, 1500, 210);

    lstFileNames = new QListWidget(this);
    lstFileNames->setObjectName(QStringLiteral("lstFileNames"));
    lstFileNames->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstFileNames->setSortingEnabled(false);
    lstFileNames->setUniformItemSizes(true);
    // Drag events reach the list's viewport, not the list widget itself, so drops are enabled and
    // filtered there.
    lstFileNames->viewport()->setAcceptDrops(true);
    Layout::place(lstFileNames, 120, 480, 5775, 3000);

    cmdAdd = Layout::button(this, "cmdAdd", QStringLiteral("+"), tr(" Add attachments (Ins) "));
    Layout::place(cmdAdd, 120, 3600, 435, 435);

    cmdRemove =
        Layout::button(this, "cmdRemove", QStringLiteral("X"), tr(" Remove selected attachments (Del) "));
    Layout::place(cmdRemove, 660, 3600, 435, 435);

    cmdOk = Layout::button(this, "cmdOk", tr("Ok"), tr(" Keep these attachments "));
    cmdOk->setDefault(true);
    Layout::place(cmdOk, 3000, 3600, 1395, 435);

    cmdCancel = Layout::button(this, "cmdCancel", tr("Отмена"), tr(" Leave the attachments as they were "));
    Layout::place(cmdCancel, 4500, 3600, 1395, 435);

    for (QWidget* control :
         {static_cast<QWidget*>(lblSize), static_cast<QWidget*>(lstFileNames), static_cast<QWidget*>(cmdAdd),
          static_cast<QWidget*>(cmdRemove), static_cast<QWidget*>(cmdOk), static_cast<QWidget*>(cmdCancel)}) {
        control->setFont(Layout::windowFont());
        // The form sees every key before the focused control.
        control->installEventFilter(this);
    }
    // Watched for drops as well, which eventFilter handles only when they come from this viewport.
    lstFileNames->viewport()->installEventFilter(this);

    DescribeControls();

    setTabOrder(lstFileNames, cmdAdd);
    setTabOrder(cmdAdd, cmdRemove);
    setTabOrder(cmdRemove, cmdOk);
    setTabOrder(cmdOk, cmdCancel);

    connect(cmdAdd, &QPushButton::clicked, this, &frmAttachments::cmdAdd_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &frmAttachments::cmdRemove_Click);
    connect(cmdOk, &QPushButton::clicked, this, &frmAttachments::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmAttachments::cmdCancel_Click);

    // Runs after every control exists, because it fills the list and the size label.
    Form_Load();
    lstFileNames->setFocus();
}

void frmAttachments::DescribeControls()
{
    Accessibility::describe(lstFileNames, tr("Attached files"),
                            tr("Ins adds files, Del removes the selected ones, Ctrl+A selects all"));
    Accessibility::describe(cmdAdd, tr("Add attachments"), tr("Adds files (Ins)"));
    Accessibility::describe(cmdRemove, tr("Remove selected attachments"),
                            tr("Removes the selected files from the list (Del)"));
    Accessibility::describe(cmdOk, cmdOk->text(), tr("Attaches the listed files and closes"));
    Accessibility::describe(cmdCancel, cmdCancel->text(),
                            tr("Cancel: closes without changing the attachments"));
}

void frmAttachments::Form_Load()
{
    ksCenterFormEx(this);
    Layout::removeWindowIcon(this);
    LoadAttachments();
    UpdateInfo();
}

void frmAttachments::paintEvent(QPaintEvent* event)
{
    ksPaintDesktop(this);
    QDialog::paintEvent(event);
}

bool frmAttachments::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        // Every key of every watched control passes through Form_KeyDown. A key it handles is
        // consumed; any other key goes on to the control.
        return Form_KeyDown(static_cast<QKeyEvent*>(event));
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        // Drops on the dialog's other controls get Qt's usual handling.
        if (watched == lstFileNames->viewport())
            return HandleDrop(event);
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void frmAttachments::keyPressEvent(QKeyEvent* event)
{
    // Keys that reach the dialog itself, rather than through a filtered control, get the same
    // shortcuts.
    if (!Form_KeyDown(event))
        QDialog::keyPressEvent(event);
}

bool frmAttachments::Form_KeyDown(QKeyEvent* event)
{
    const int key = Keys::virtualKeyCode(event);
    const int shift = Keys::shiftState(event);

    // A shortcut fires only when shiftState equals exactly the listed value.
    if (key == Keys::F1 && shift == Keys::ShiftKey) {
        components().uiServices().showAboutBox(this, ApplicationIdentity::current(), QString(), QIcon(),
                                               QStringLiteral("Велара"));
        return true;
    }
    if (key == Keys::A && shift == Keys::CtrlKey) {
        ListBoxSelectAll(lstFileNames);
        return true;
    }
    // Escape cancels like the Cancel button, leaving the caller's list as it was.
    if (key == Keys::Escape && shift == Keys::NoModifier) {
        reject();
        return true;
    }
    if (key == Keys::Delete && shift == Keys::NoModifier) {
        RemoveSelectedFiles();
        return true;
    }
    if (key == Keys::Insert && shift == Keys::NoModifier) {
        AddFiles();
        return true;
    }
    return false;
}

void frmAttachments::cmdAdd_Click()
{
    AddFiles();
}

void frmAttachments::cmdRemove_Click()
{
    RemoveSelectedFiles();
}

void frmAttachments::cmdOk_Click()
{
    // The list box is written back before the dialog closes as accepted.
    StoreAttachments();
    accept();
}

void frmAttachments::cmdCancel_Click()
{
    reject();
}

void frmAttachments::UpdateInfo()
{
    // For example, three files give "Attachments :: 3".
    setWindowTitle(tr("Attachments :: %1").arg(lstFileNames->count()));
    lblSize->setText(tr("Total size: %1").arg(ksFormatByteSizeEx(GetTotalSize())));
    Layout::fitCaption(lblSize);
}

double frmAttachments::GetTotalSize() const
{
    double total = 0;
    const int count = lstFileNames->count();
    for (int i = 0; i < count; ++i) {
        // A file that cannot be measured (gone, unreadable) adds nothing; the others still count.
        try {
            total += ksGetFileSizeEx(lstFileNames->item(i)->text());
        } catch (const RuntimeError&) {
        }
    }
    return total;
}

void frmAttachments::RemoveSelectedFiles()
{
    const int count = lstFileNames->count();
    if (count == 0)
        return;
    // With nothing selected, no question is asked.
    if (ListBoxGetSelCount(lstFileNames) <= 0)
        return;
    // Any answer but Ok leaves the list untouched.
    if (MessageBox::show(this, tr("Remove selected files?"), MessageBox::OkCancel | MessageBox::Question) !=
        MessageBox::AnswerOk)
        return;

    // One flag per row, taken from the selection model, so the loop below reads each row once.
    std::vector<bool> selected(static_cast<size_t>(count), false);
    for (const QModelIndex& index : lstFileNames->selectionModel()->selectedRows())
        selected[static_cast<size_t>(index.row())] = true;

    // Rebuilding the list keeps removal linear however many entries are selected.
    // The entry after the last removed one moves up to where that one stood.
    QStringList remaining;
    remaining.reserve(count);
    int removed = 0;
    int lastRemovedAt = 0;
    for (int i = 0; i < count; ++i) {
        if (selected[static_cast<size_t>(i)]) {
            // Records the row that this entry's successor takes once the earlier removed entries
            // are gone. For example, with 5 entries and rows 1 and 3 selected, row 1 gives 1 and
            // row 3 gives 2, which is where former row 4 now stands.
            lastRemovedAt = i - removed;
            ++removed;
        } else {
            remaining.append(lstFileNames->item(i)->text());
        }
    }
    lstFileNames->clear();
    lstFileNames->addItems(remaining);
    UpdateInfo();

    const int left = lstFileNames->count();
    if (left == 0)
        return;
    // If the last entry was removed, lastRemovedAt equals the new count, so the new last row is
    // chosen instead. For example, removing row 4 of 5 leaves 4 rows and selects row 3.
    const int k = lastRemovedAt == left ? left - 1 : lastRemovedAt;
    lstFileNames->setCurrentRow(k, QItemSelectionModel::ClearAndSelect);
}

void frmAttachments::AddFiles()
{
    const ApplicationIdentity& identity = ApplicationIdentity::current();
    const std::unique_ptr<SettingsStore> store = components().createSettingsStore();
    const std::unique_ptr<FileDialog> dialog = components().createFileDialog();

    dialog->setFilter(tr("All files|*.*"));
    dialog->setFlags(0);
    dialog->setOwner(this);
    // Uses the stored folder, or the empty default when none is kept.
    dialog->setInitialDirectory(
        store->read(OfnSection, LastFolderKey, SettingsStore::Text, identity, QString()).toString());
    dialog->setMultiSelect(true);
    if (!dialog->showOpen())
        return;

    const QStringList chosen = dialog->fileNames();
    // A confirmation without a file is no choice: nothing to remember or add.
    if (chosen.isEmpty())
        return;
    store->write(OfnSection, LastFolderKey, SettingsStore::Text, ksGetFilePath(chosen.first()), identity);
    store->commit();

    AppendNewFiles(chosen);
    UpdateInfo();
}

void frmAttachments::AppendNewFiles(const QStringList& paths)
{
    const int count = lstFileNames->count();
    QStringList listed;
    listed.reserve(count);
    for (int i = 0; i < count; ++i)
        listed.append(lstFileNames->item(i)->text());
    // Entries already listed are matched as whole texts in any letter case. A path that is already
    // listed, or repeated in paths, ends up in the list once.
    const QStringList added = AttachmentFiles::newFiles(listed, paths);
    if (!added.isEmpty())
        lstFileNames->addItems(added);
}

bool frmAttachments::HandleDrop(QEvent* event)
{
    auto* drop = static_cast<QDropEvent*>(event);
    const QStringList files = AttachmentFiles::droppedFiles(drop->mimeData());
    // Data with no regular local file, such as a folder alone, is refused and consumed.
    if (files.isEmpty()) {
        drop->ignore();
        return true;
    }
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (event->type() == QEvent::Drop) {
        // A drop is no choice in the file dialog: the folder it opens in stays as it was.
        AppendNewFiles(files);
        UpdateInfo();
    }
    return true;
}

void frmAttachments::LoadAttachments()
{
    // The first entry starts out current and selected, so Delete works at once.
    lstFileNames->addItems(m_attachments);
    if (lstFileNames->count() > 0)
        lstFileNames->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
}

void frmAttachments::StoreAttachments()
{
    QStringList stored;
    const int count = lstFileNames->count();
    stored.reserve(count);
    for (int i = 0; i < count; ++i)
        stored.append(lstFileNames->item(i)->text());
    // Replaces the caller's list in the list box's order, including entries whose files have since
    // gone.
    m_attachments = stored;
}
