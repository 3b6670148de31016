/*
 * Turns a folder into rows and has background threads fill them with tag data. UpdateContents
 * collects the paths in FRecursiveScan; AdjustNodeCount makes a bare row from each path and calls
 * StartReading, whose thread delivers batches to ApplyRows and its end to ReadingDone. Reloads of
 * rows already shown use a second thread type but share ApplyRows and ReadingDone. FThreadRunning
 * admits one read or reload at a time, and ReadingDone is what clears it, so a run that was
 * started has to end there.
 */
#include "tracklists/filebrowser/QWJAFEContainer.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseEnvironment.h"
#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "foundation/QWJClassHelperBase.h"
#include "tags/QWJAbstractFile.h"
#include "ui/forms/ProgressForms.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTreeView>

namespace tavrin {

TQWJAFEContainer::TQWJAFEContainer(QTreeView *ATree, const QString &AColumnFile, QObject *AParent)
    : TQWJContainer(ATree, cttAFE, AParent)
{
  FModel->SetRoleData([this](const TInfoStruct &ARow, int AColumn, int ARole) { return RoleData(ARow, AColumn, ARole); });
  CreateColumnsFromFile(AColumnFile);
}

TQWJAFEContainer::~TQWJAFEContainer()
{
  // Threads end before the rows they write to go.
  FAFEWaitThread.reset();
  FWorkerThread.reset();
  if (FColumnsModified)
    SaveColumns(QString(), QString());
}

// --- Icons and colours.

void TQWJAFEContainer::ForgetExtensionIcons()
{
  // FIconExtension stores positions in FIcons, so the two are emptied together; clearing only one
  // would leave extensions pointing at wrong or absent icons.
  FIconExtension.Clear();
  FIcons.clear();
}

QVariant TQWJAFEContainer::RoleData(const TInfoStruct &ARow, int AColumn, int ARole)
{
  // An ID of -1 marks a file without a library row. The empty QVariant leaves the colour to the
  // view.
  if (ARole == Qt::ForegroundRole)
    return ARow.ID == -1 && FNotInDBColor.isValid() ? QVariant(FNotInDBColor) : QVariant();
  // Rows flagged IsMix get no icon. For the others the suffix leads to an index, which is checked
  // against FIcons before use, so an unknown extension simply shows none.
  if (ARole == Qt::DecorationRole && AColumn == 0 && !ARow.IsMix) {
    const int index = FIconExtension.GetImageIndexByExtension(QFileInfo(ARow.FileName()).suffix());
    return index >= 0 && index < FIcons.size() ? QVariant(FIcons[index]) : QVariant();
  }
  return QVariant();
}

// --- The folder read.

void TQWJAFEContainer::ClearItemList()
{
  FRecursiveScan.FileList().clear();
  FModel->Clear();
}

bool TQWJAFEContainer::UpdateContents(const QString &AFolder, const QStringList &AExtensionList)
{
  // Only the model is emptied here; ClearItemList is the method that also empties the scan's path
  // list.
  FReadAborted = false;
  FModel->Clear();
  QString masks = TTavrinSession::GetInstance()->AllAudioFilesFilter();
  if (!masks.endsWith(QLatin1Char(';')))
    masks += QLatin1Char(';');
  // The masks form one list with a semicolon after each entry: session masks "*.mp3;*.flac" plus
  // the extension "*.cue" give "*.mp3;*.flac;*.cue;". The check above keeps the first added entry
  // from running into the last session mask.
  for (const QString &extension : AExtensionList)
    masks += extension + QLatin1Char(';');
  if (FRecurseFolders)
    FRecursiveScan.AddDirectories(AFolder, masks);
  else
    FRecursiveScan.AddSingleDirectory(AFolder, masks);
  return FReadAborted;
}

void TQWJAFEContainer::AdjustNodeCount()
{
  std::vector<TInfoStruct> rows;
  rows.reserve(size_t(FRecursiveScan.FileList().size()));
  QFileIconProvider icons;
  for (const QString &file : FRecursiveScan.FileList()) {
    TInfoStruct row;
    row.SetFileName(paths::NameOf(file));
    row.SetPath(paths::FolderOf(file));
    // The row starts with what the path and the file date tell, and with ID -1, so it shows as not
    // in the library until a read result replaces it.
    row.iFileAge = int32_t(TQWJAbstractFile::FileAge(file));
    row.FileExists = true;
    row.ID = -1;
    rows.push_back(std::move(row));
    const QString extension = QFileInfo(file).suffix();
    // The icon is fetched once per extension, from the first file that has it. It is appended
    // first, so its index is the new size minus one: the first icon gets 0, the second 1.
    if (FIconExtension.GetImageIndexByExtension(extension) < 0) {
      FIcons.push_back(icons.icon(QFileInfo(file)));
      FIconExtension.Add(extension, int(FIcons.size()) - 1);
    }
  }
  FModel->SetRows(std::move(rows));
  FReadAborted = false;
  StartReading();
}

std::vector<TAFEWorkItem> TQWJAFEContainer::WorkItems() const
{
  std::vector<TAFEWorkItem> items;
  items.reserve(size_t(FModel->Count()));
  // The selected rows are turned into one flag per row, so the loop below needs no search. Each
  // item carries a copy of its row, which spares the threads from reading the model.
  std::vector<char> selected(size_t(FModel->Count()), 0);
  for (const int row : SelectedRows())
    selected[size_t(row)] = 1;
  for (int row = 0; row < FModel->Count(); ++row) {
    const TInfoStruct &r = FModel->Row(row);
    items.push_back(TAFEWorkItem{row, FullName(r), selected[size_t(row)] != 0, r});
  }
  return items;
}

void TQWJAFEContainer::StartReading()
{
  if (FThreadRunning)
    return;
  QWidget *owner = FTree ? FTree->window() : nullptr;
  FSmallProgress = new TSmallProgressForm(owner);
  FSmallProgress->setAttribute(Qt::WA_DeleteOnClose);
  FSmallProgress->setWindowModality(Qt::WindowModal);
  // The maximum is at least 1, so an empty folder gives the range 0 to 1 instead of an empty one.
  FSmallProgress->SetParams(0, std::max<qsizetype>(1, FRecursiveScan.FileList().size()), QString(),
                            QStringLiteral("Working..."));
  FSmallProgress->CancelButton()->setText(QStringLiteral("Cancel"));
  connect(FSmallProgress->CancelButton(), &QPushButton::clicked, this, &TQWJAFEContainer::AbortReading);
  if (FTree) {
    // The context menu and the header clicks are switched off while the rows are being filled;
    // ReadingDone switches both on again.
    FTree->setContextMenuPolicy(Qt::NoContextMenu);
    FTree->header()->setSectionsClickable(false);
  }
  ClearSortColumn();
  // The request for a temporary sorting is moved into a flag of this read, and the request itself
  // is cleared at the end of this method. It therefore holds for one read only.
  FUseTemporarySorting = FForceTemporarySorting;
  FReadAborted = false;
  FUpdateDone = false;
  TTavrinSession::GetInstance()->SetBusy(true);
  FAFEWaitThread = TAFEWaitThread::CreateWithParams(WorkItems(), FExistingList, FLibraryQuery);
  // The receivers are set before start(), so the first batch already has somewhere to go.
  FAFEWaitThread->SetReceiver(
      this, [this](std::vector<TAFERowResult> ARows) { ApplyRows(std::move(ARows)); },
      [this] { ShowReadProgress(); }, [this] { ReadingDone(); });
  FThreadRunning = true;
  FAFEWaitThread->start();
  FSmallProgress->open();
  FForceTemporarySorting = false;
}

void TQWJAFEContainer::ApplyRows(std::vector<TAFERowResult> ARows)
{
  // A batch is mostly a run of neighbouring rows: the views hear of the changed run in one signal.
  int first = -1, last = -1;
  const auto flush = [&] {
    if (first >= 0)
      FModel->RowsChanged(first, last);
    first = last = -1;
  };
  for (TAFERowResult &result : ARows) {
    int row = result.Row;
    // The row number dates from when the work items were made. If rows have moved or gone since,
    // the name at that position differs and the row is looked up by its path; a file no longer
    // listed is skipped.
    if (row < 0 || row >= FModel->Count() || FullName(FModel->Row(row)) != result.FullName)
      row = RowOfFile(result.FullName);
    if (row < 0)
      continue;
    if (result.Loaded) {
      FModel->Row(row) = std::move(result.Info);
      // A gap ends the current run: results for rows 4, 5, 6 and 9 send the signals 4 to 6 and 9
      // to 9.
      if (first >= 0 && row != last + 1)
        flush();
      if (first < 0)
        first = row;
      last = row;
    }
    // Called with an empty list as well when the row still has children, so that old ones
    // disappear.
    if (!result.Children.empty() || !FModel->Children(row).empty())
      FModel->SetChildren(row, std::move(result.Children));
  }
  flush();
}

void TQWJAFEContainer::ShowReadProgress()
{
  if (!FSmallProgress || !FAFEWaitThread)
    return;
  const int current = FAFEWaitThread->Iterator();
  const int max = FAFEWaitThread->IteratorMax();
  FSmallProgress->SetParams(current, max,
                            FillTemplate(TTavrinTranslationEngine::GetInstance().MiscString(343),
                                         {QString::number(current), QString::number(max)}),
                            QStringLiteral("Working..."));
}

void TQWJAFEContainer::AbortReading()
{
  if (FAFEWaitThread) {
    // This only asks the thread to stop. The window, the header and the busy state are put right
    // by ReadingDone when the thread's end arrives, and FReadAborted makes it leave out the
    // sorting.
    FAFEWaitThread->TerminateThread();
    FReadAborted = true;
  }
}

void TQWJAFEContainer::ReadingDone()
{
  if (FSmallProgress)
    FSmallProgress->close();
  if (FTree) {
    FTree->setContextMenuPolicy(Qt::CustomContextMenu);
    FTree->header()->setSectionsClickable(true);
  }
  if (FAFEWaitThread) {
    // The thread has to be over before its library list is taken and the object destroyed. The
    // busy state is released only in this branch because only StartReading sets it; a reload does
    // not.
    FAFEWaitThread->wait();
    FExistingList = FAFEWaitThread->ExistingList();
    FAFEWaitThread.reset();
    TTavrinSession::GetInstance()->SetBusy(false);
  }
  if (FWorkerThread) {
    FWorkerThread->wait();
    FWorkerThread.reset();
  }
  FThreadRunning = false;
  // Held over the sorting and the column fitting, then released, so that re-applying the stored
  // levels is not taken for a user's change of direction.
  FNoSortToggle = true;
  if (!InPlaylistMode() && !FForceIgnoreSorting && !FReadAborted) {
    if (FUseTemporarySorting) {
      FSortLevels = FTemporarySortLevels;
    } else {
      TRegTavrin &reg = *Glo()->Reg();
      FSortLevels = {TInternalSortItem{reg.SortAFEField1(), reg.AscendingSortAFE1()},
                     TInternalSortItem{reg.SortAFEField2(), reg.AscendingSortAFE2()},
                     TInternalSortItem{reg.SortAFEField3(), reg.AscendingSortAFE3()}};
    }
    ApplySorting(true);
  }
  FUseTemporarySorting = false;
  if (Glo()->Reg()->PREFS_AutofitColumns())
    AutoFitColumns();
  FNoSortToggle = false;
  FUpdateDone = true;
  Q_EMIT ReadingFinished();
}

// --- Reloads.

void TQWJAFEContainer::StartReload(std::unique_ptr<TAFEWorkerThread> AWorker)
{
  // A reload asked for during another run is dropped, not queued, and its worker is destroyed
  // unstarted with the parameter.
  if (FThreadRunning)
    return;
  FUpdateDone = false;
  FWorkerThread = std::move(AWorker);
  FWorkerThread->SetExistingList(FExistingList);
  FWorkerThread->SetRowsReceiver(this, [this](std::vector<TAFERowResult> ARows) { ApplyRows(std::move(ARows)); });
  // QThread::finished comes from the worker's thread after its last rows were queued: queued here, it arrives
  // after them.
  connect(FWorkerThread.get(), &QThread::finished, this, &TQWJAFEContainer::ReadingDone, Qt::QueuedConnection);
  FThreadRunning = true;
  FWorkerThread->start();
}

void TQWJAFEContainer::RefreshSelection()
{
  StartReload(TAFEWorkerThread::CreateForRefresh(WorkItems()));
}

void TQWJAFEContainer::ReloadNodesByFileName(const QString &AFileName)
{
  StartReload(TAFEWorkerThread::CreateWithReloadByFilename(WorkItems(), AFileName));
}

// --- Rows.

int TQWJAFEContainer::RowOfFile(const QString &AFullName) const
{
  for (int row = 0; row < FModel->Count(); ++row)
    if (FullName(FModel->Row(row)) == AFullName)
      return row;
  return -1;
}

void TQWJAFEContainer::SelectAll()
{
  if (!FTree || !FTree->selectionModel())
    return;
  QItemSelection selection;
  // Hidden rows and files that are not valid audio files are left out. The whole selection is
  // built first and set once, so the view gets one change instead of one per row.
  for (int row = 0; row < FModel->Count(); ++row)
    if (!FTree->isRowHidden(row, QModelIndex()) && TQWJClassHelperBase::ValidAudioFile(FullName(FModel->Row(row))))
      selection.select(FModel->index(row, 0), FModel->index(row, std::max(0, FModel->columnCount() - 1)));
  FTree->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TQWJAFEContainer::SelectInvert()
{
  if (!FTree || !FTree->selectionModel())
    return;
  QItemSelection selection;
  for (int row = 0; row < FModel->Count(); ++row)
    if (!FTree->isRowHidden(row, QModelIndex()))
      selection.select(FModel->index(row, 0), FModel->index(row, std::max(0, FModel->columnCount() - 1)));
  // Toggle flips the collected rows and leaves hidden ones as they are. Unlike SelectAll, this
  // does not test for valid audio files.
  FTree->selectionModel()->select(selection, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
}

void TQWJAFEContainer::ChangeSelectedFileName(const QString &ANewName)
{
  const std::vector<int> selected = SelectedRows();
  if (selected.empty())
    return;
  // Changes the name shown in the first selected row only; the row's folder stays, and nothing is
  // renamed on disk here.
  FModel->Row(selected.front()).SetFileName(ANewName);
  FModel->RowChanged(selected.front());
}

void TQWJAFEContainer::DeleteItem(const QString &AFileName)
{
  // Compares the bare file name without the folder and stops at the first match, because removing
  // a row shifts the numbers of those after it.
  for (int row = 0; row < FModel->Count(); ++row)
    if (FModel->Row(row).FileName() == AFileName) {
      FModel->RemoveRows({row});
      return;
    }
}

void TQWJAFEContainer::StartDrag()
{
  TQWJContainer::StartDrag();
  // The session flag is raised here and lowered in EndDrag, so every drag that starts must also
  // reach EndDrag.
  TTavrinSession::GetInstance()->SetFBModeDragging(true);
}

void TQWJAFEContainer::EndDrag()
{
  TQWJContainer::EndDrag();
  TTavrinSession::GetInstance()->SetFBModeDragging(false);
}

void TQWJAFEContainer::HeaderClick(int AColumn)
{
  // The rows are written by the reader while it runs; they are sorted when it ends.
  if (FThreadRunning)
    return;
  TQWJContainer::HeaderClick(AColumn);
}

} // namespace tavrin
