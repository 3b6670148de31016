/*
 * Shows a folder's files in a tree and runs the commands on them. A folder arrives as an event,
 * LoadFolder gives its path and library query to the container, and the container's
 * ReadingFinished signal leads to ReadFinished, which filters the rows and renews the title.
 * Selection changes are broadcast to the other views from here. The constructor builds nothing, so
 * CreateAndRegister must run before a method that uses the tree or the container. The row IDs set
 * by the reader drive the filter, the notifications and the deletion.
 */
#include "tracklists/filebrowser/FBFileList.h"

#include "shell/views/BrowserSubViewFactory.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseSchema.h"
#include "foundation/Paths.h"
#include "foundation/QWJClassHelperBase.h"
#include "platform/ado/AdoConnection.h"
#include "platform/shell/Shell.h"
#include "viewkit/columns/ColumnChooserForm.h"
#include "tracklists/filebrowser/FileBrowserRemoval.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/look/QWJGraphicHelper.h"

#include <QAction>
#include <QActionGroup>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTreeView>
#include <QVBoxLayout>

namespace tavrin {

namespace {

TTavrinSession &FBSession()
{
  return *TTavrinSession::GetInstance();
}

} // namespace

TFBFileList::TFBFileList() = default;

TFBFileList::~TFBFileList()
{
  // Cleared only when it still points here, so another view that has taken the slot keeps it.
  if (LiveSlot() == this)
    LiveSlot() = nullptr;
  // The container works on FTree, so it goes first; the tree is a child widget and is deleted
  // later by the base class.
  FAFEContainer.reset();
}

void TFBFileList::CreateAndRegister(bool ARegister)
{
  TTavrinAbstractBrowserSubViewFrame::CreateAndRegister(ARegister);
  setObjectName(QStringLiteral("FBFileList"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FTitleCaption = new QLabel(this);
  FTitleCaption->setObjectName(QStringLiteral("TitleCaptionLabel"));
  FTitleCaption->setContentsMargins(4, 3, 4, 3);
  layout->addWidget(FTitleCaption);
  FTree = new QTreeView(this);
  FTree->setObjectName(QStringLiteral("VSTAFE"));
  FTree->setAccessibleName(QStringLiteral("File Browser"));
  FTree->setAllColumnsShowFocus(true);
  FTree->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(FTree, 1);
  // Must come before the connections below, which need the container and the tree's selection
  // model.
  FAFEContainer = std::make_unique<TQWJAFEContainer>(FTree, Glo()->Reg()->FileBrowserColumnTemplate());
  FTree->setRootIsDecorated(true);
  FTree->setIndentation(18);
  connect(FAFEContainer.get(), &TQWJAFEContainer::ReadingFinished, this, &TFBFileList::ReadFinished);
  connect(FTree->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TFBFileList::SelectionChanged);
  connect(&FAFEContainer->Model(), &QAbstractItemModel::modelReset, this, [this] {
    // A model reset may come with another selection model, so the signal is connected again;
    // UniqueConnection prevents a second connection when the model is the same.
    connect(FTree->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TFBFileList::SelectionChanged,
            Qt::UniqueConnection);
  });
  BuildActions();
  BuildMenus();
  FTree->installEventFilter(this);
  connect(FTree, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &APoint) { FPopup->popup(FTree->viewport()->mapToGlobal(APoint)); });
  connect(FTree, &QTreeView::doubleClicked, this, [this] { DoubleClickActionExecute(); });
  // Set only now that tree, container and menus exist; UpdateSettings returns at once without it.
  FInitiated = true;
  UpdateSettings();
  UpdateTitleCaption();
}

bool TFBFileList::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  // Ctrl+A selects the audio files only, as "Select All" does; Enter runs the double-click command.
  // The command module's commands come to this list while it has the focus.
  if (AWatched == FTree && AEvent->type() == QEvent::FocusIn)
    FBSession().SetActiveControlName(QStringLiteral("FBFileList"));
  if (AWatched == FTree && AEvent->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(AEvent);
    // Returning true keeps the key from the tree, whose own select-all would take the data files
    // too. The focus event above is passed on.
    if (key->matches(QKeySequence::SelectAll)) {
      SelectAll();
      return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      DoubleClickActionExecute();
      return true;
    }
  }
  return TTavrinAbstractBrowserSubViewFrame::eventFilter(AWatched, AEvent);
}

// Looks the action up by object name among the children; null when there is none, so callers test
// the result.
QAction *TFBFileList::Action(const QString &AName) const
{
  return findChild<QAction *>(AName);
}

// --- Folders.

void TFBFileList::RecurseScanFolder(const QString &AFolder)
{
  FBrowsingPath = AFolder.isEmpty() ? QString() : paths::WithTrailingSlash(AFolder);
  LoadFolder(true);
}

void TFBFileList::LoadFolder(bool ARecurse)
{
  // Nothing is read before the application has loaded or while a read is running. FBrowsingPath
  // keeps the new folder for the next load.
  if (!FBSession().AppLoaded() || FAFEContainer->ReadRunning())
    return;
  FAFEContainer->SetIsUpdating(true);
  FAFEContainer->SetRecurseFolders(ARecurse);
  if (FBSession().FBPerformDBCheck()) {
    // Parameters and folder are copied because the query runs on the wait thread, where it opens a
    // connection of its own instead of using the window's data.
    const TAdoConnectParams params = FBSession().ConnectionParams();
    const QString folder = FBrowsingPath;
    FAFEContainer->SetLibraryQuery([params, folder, ARecurse] {
      TAdoConnection connection(params);
      connection.Open();
      return AFELibraryFiles(connection, folder, ARecurse);
    });
  } else {
    // Clears the query and the list of the previous folder, so no old library IDs are matched.
    FAFEContainer->SetLibraryQuery({});
    FAFEContainer->SetExistingList({});
  }
  if (FBrowsingPath.isEmpty()) {
    FAFEContainer->ClearItemList();
    // No read starts for an empty path, so no signal would come; the direct call ends the updating
    // state set above.
    ReadFinished();
    return;
  }
  FBSession().SetFBModeCaching(true);
  FOldBrowsingPath = FBrowsingPath;
  setCursor(Qt::BusyCursor);
  if (FAFEContainer->UpdateContents(FBrowsingPath, FExtensionList))
    FAFEContainer->ClearItemList();
  else
    FAFEContainer->AdjustNodeCount();
  unsetCursor();
  FBSession().SetFBModeCaching(false);
  // Filters the rows as listed so far; ReadFinished filters again when their library IDs are
  // known.
  ApplyFilter();
}

void TFBFileList::ReadFinished()
{
  // The filter comes before the title, because the title counts visible rows only.
  ApplyFilter();
  FAFEContainer->SetRecurseFolders(false);
  FAFEContainer->SetIsUpdating(false);
  UpdateTitleCaption();
}

void TFBFileList::OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *)
{
  switch (AEventType) {
  case plInternalPlayerRatingUpdated:
    FAFEContainer->UpdateRatingForActiveFile(Glo()->ActiveFile(), AValue.toInt());
    break;
  case dvgClearFileList:
    FAFEContainer->ClearItemList();
    BrowserEventManager().CastNotification(dvgTracklistUpdated, -1);
    BrowserEventManager().CastNotification(dvgClearTrackFilter, -1);
    UpdateTitleCaption();
    break;
  case cbfRefreshFBView:
    LoadFolder(false);
    break;
  case cbfFBFolderSelected: {
    // The folder, or [folder, true] for the folder with all its sub-folders.
    const bool request = AValue.typeId() == QMetaType::QVariantList;
    // An empty list gives an empty folder name, which LoadFolder answers by clearing the view.
    const QString folder = request ? AValue.toList().value(0).toString() : AValue.toString();
    FBrowsingPath = folder.isEmpty() ? QString() : paths::WithTrailingSlash(folder);
    // A plain string never recurses: "/music" becomes "/music/" and is read alone, while a list
    // with true as its second value includes the sub-folders.
    LoadFolder(request && AValue.toList().value(1).toBool());
    break;
  }
  default:
    break;
  }
}

void TFBFileList::UpdateSettings()
{
  // The container does not exist until CreateAndRegister has got that far.
  if (!FInitiated)
    return;
  TRegTavrin &reg = *Glo()->Reg();
  FExtensionList.clear();
  // Turns "mp3, flac,,ogg" into *.mp3, *.flac and *.ogg: empty parts are skipped and spaces
  // trimmed.
  for (const QString &extension : reg.DBE_FBExtensions().split(QLatin1Char(','), Qt::SkipEmptyParts))
    FExtensionList << QStringLiteral("*.") + extension.trimmed();
  FAFEContainer->ForgetExtensionIcons();
  FAFEContainer->SetNotInDBColor(ToQColor(TColor(reg.DBE_FBNotInDBColor())));
  // The masks decide which files are listed, so an open folder is read again.
  if (!FBrowsingPath.isEmpty())
    LoadFolder(false);
}

// --- Filter, selection, title.

void TFBFileList::SetFilterMode(TAFEFilterMode AMode)
{
  FAFEFilterMode = AMode;
  // Indexed by the filter mode, so the order of the names must follow the values of
  // TAFEFilterMode.
  const char *names[] = {"FilterNoneAction", "FilterInDBAction", "FilterNotInDBAction"};
  if (QAction *action = Action(QLatin1String(names[AMode])))
    action->setChecked(true);
  ApplyFilter();
}

void TFBFileList::ApplyFilter()
{
  TQWJContainerModel &model = FAFEContainer->Model();
  for (int row = 0; row < model.Count(); ++row) {
    const int id = model.Row(row).ID;
    // Of three rows with the IDs 12, -1 and -2, the library filter shows the first and the
    // opposite filter the second. The data file with -2 appears only without a filter.
    const bool shown = FAFEFilterMode == fmNone || (FAFEFilterMode == fmInDB ? id >= 0 : id == -1);
    FTree->setRowHidden(row, QModelIndex(), !shown);
  }
  // Drops the old selection, so a row that has just been hidden does not stay selected.
  FAFEContainer->SelectNone();
  FTree->viewport()->update();
}

int TFBFileList::SelectedCount() const
{
  return int(FTree->selectionModel()->selectedRows().size());
}

QString TFBFileList::SelectedFilename() const
{
  const std::vector<int> rows = FAFEContainer->SelectedRows();
  // With several rows selected, the first one the container gives stands for all; without a
  // selection the name is empty.
  return rows.empty() ? QString() : TQWJAFEContainer::FullNameOf(FAFEContainer->Model().Row(rows.front()));
}

QString TFBFileList::SelectedFiles() const
{
  QStringList files;
  for (const int row : FAFEContainer->SelectedRows()) {
    const QString file = TQWJAFEContainer::FullNameOf(FAFEContainer->Model().Row(row));
    // Data files are left out, so the text can be empty although rows are selected.
    if (TQWJClassHelperBase::ValidAudioFile(file))
      files << file;
  }
  return files.join(QStringLiteral("\r\n")).trimmed();
}

int TFBFileList::SelectedID() const
{
  const std::vector<int> rows = FAFEContainer->SelectedRows();
  if (rows.empty())
    return -1;
  // The row knows its library id from the folder's look-up: no query here.
  return std::max(-1, FAFEContainer->Model().Row(rows.front()).ID);
}

bool TFBFileList::HasFocusedRow() const
{
  return FTree->currentIndex().isValid();
}

bool TFBFileList::HasItems() const
{
  return FAFEContainer->Model().Count() > 0;
}

bool TFBFileList::SelectAll()
{
  FAFEContainer->SelectAll();
  return true;
}

bool TFBFileList::SelectNone()
{
  FAFEContainer->SelectNone();
  return true;
}

bool TFBFileList::SelectInvert()
{
  FAFEContainer->SelectInvert();
  return true;
}

void TFBFileList::SelectionChanged()
{
  const QString file = SelectedFilename();
  if (file.isEmpty()) {
    // An empty name tells the listeners that no file is selected any more.
    BrowserEventManager().CastNotification(qeChangeFile, QString());
  } else {
    const std::vector<int> rows = FAFEContainer->SelectedRows();
    // The first selected row decides which event is sent, also when several are selected.
    const bool inLibrary = FAFEContainer->Model().Row(rows.front()).ID >= 0;
    BrowserEventManager().CastNotification(inLibrary ? qeChangeFile : qeChangeFileNotInDB, file);
  }
  UpdateTitleCaption();
}

void TFBFileList::RefreshSummary()
{
  // Sends the notification and renews the title although the selection has not changed.
  SelectionChanged();
}

void TFBFileList::UpdateTitleCaption()
{
  const TTavrinTranslationEngine &tr = TTavrinTranslationEngine::GetInstance();
  const TQWJContainerModel &model = FAFEContainer->Model();
  int visible = 0;
  // Kept in 64 bits, since the sizes of a folder easily add up to more than an int holds.
  int64_t length = 0, size = 0;
  for (int row = 0; row < model.Count(); ++row) {
    // Rows hidden by the filter count neither in the number nor in the totals.
    if (FTree->isRowHidden(row, QModelIndex()))
      continue;
    ++visible;
    length += model.Row(row).iLength;
    size += model.Row(row).Size;
  }
  const std::vector<int> selected = FAFEContainer->SelectedRows();
  QString summary;
  // Without a selection the totals of the visible rows are shown, with one row its name and
  // values, with more the totals of the selection.
  if (selected.empty()) {
    summary = FillTemplate(tr.MiscString(515), {QString::number(visible), TQWJClassHelper::FormatTime(length, true),
                                                TQWJClassHelper::FixSize(size, 2)});
  } else if (selected.size() == 1) {
    const TInfoStruct &r = model.Row(selected.front());
    summary = FillTemplate(tr.MiscString(516), {QStringLiteral("1"), QString::number(visible), r.FileName(),
                                                TQWJClassHelper::FormatTime(r.iLength, true),
                                                TQWJClassHelper::FixSize(r.Size, 2)});
  } else {
    const TSelectionStruct info = FAFEContainer->GetSelectionInfo();
    summary = FillTemplate(tr.MiscString(517), {QString::number(selected.size()), QString::number(visible),
                                                info.TotalLength, TQWJClassHelper::FixSize(info.TotalSize, 2)});
  }
  // Both values go into one arg call, so a percent sign in the computer or file name is not taken
  // for a placeholder.
  FTitleCaption->setText(QStringLiteral("%1 - %2").arg(QStringLiteral("  ") + FBSession().MyComputerName(), summary));
}

// --- Commands.

bool TFBFileList::Ask(const QString &AQuestion)
{
  // A hook, when set, answers in place of the message box.
  if (FQuestionHook)
    return FQuestionHook(AQuestion);
  return MessageDlg(AQuestion, mtConfirmation, QMessageBox::Yes | QMessageBox::No) == mrYes;
}

// Commands call this first and stop on false. An existing selection is used as it is; without one,
// the audio files are selected, after a question unless the session's setting makes it needless.
bool TFBFileList::EnsureSelection()
{
  TQWJContainerModel &model = FAFEContainer->Model();
  if (model.Count() == 0) {
    MessageDlg(TTavrinTranslationEngine::GetInstance().MiscString(63), mtInformation, QMessageBox::Ok);
    return false;
  }
  if (!FAFEContainer->SelectedRows().empty())
    return true;
  if (!FBSession().SelectAllTracks() &&
      !Ask(FillTemplate(TTavrinTranslationEngine::GetInstance().MiscString(64), {QString::number(model.Count())})))
    return false;
  // Every row of an audio file.
  QItemSelection selection;
  for (int row = 0; row < model.Count(); ++row) {
    const TInfoStruct &r = model.Row(row);
    // The column bound stays at 0 or above even when the model has no columns.
    if (!r.DataFile && r.FileFormat != aftUnknown)
      selection.select(model.index(row, 0), model.index(row, std::max(0, model.columnCount() - 1)));
  }
  // One call for the whole range changes the selection once, not row by row.
  FTree->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // Still false when the list holds nothing but data files.
  return !FAFEContainer->SelectedRows().empty();
}

void TFBFileList::DeleteActionExecute()
{
  if (!EnsureSelection())
    return;
  FLastKept.clear();
  TQWJContainerModel &model = FAFEContainer->Model();
  std::vector<TFileBrowserRemoveItem> items;
  std::vector<int> rows;
  for (const int row : FAFEContainer->SelectedRows()) {
    const TInfoStruct &r = model.Row(row);
    // The remover gets the library ID or -1; the -2 of a data file is folded into -1. The vectors
    // items and rows grow together, so one index serves both.
    items.push_back({TQWJAFEContainer::FullNameOf(r), r.ID >= 0 ? r.ID : -1});
    rows.push_back(row);
  }
  FAFEContainer->SetIsUpdating(true);
  setCursor(Qt::WaitCursor);
  // Stays empty if the connection cannot be opened, so that no row is taken from the list below.
  TFileBrowserRemoveResult result;
  try {
    TAdoConnection connection(FBSession().ConnectionParams());
    connection.Open();
    result = RemoveFilesToTrash(items, connection, FTrashHook ? FTrashHook : [](const QString &AFile) {
      return TShell::MoveToTrash(AFile);
    });
  } catch (const Exception &e) {
    MessageDlg(e.Message(), mtError, QMessageBox::Ok);
  }
  // Only the rows of files that went leave the list.
  std::vector<int> gone;
  for (size_t i = 0; i < items.size(); ++i)
    if (result.Removed.contains(items[i].FullName))
      gone.push_back(rows[i]);
  // The numbers are positions from before the removal and go in one call, as separate removals
  // would shift the rows after each one.
  model.RemoveRows(gone);
  unsetCursor();
  FAFEContainer->SetIsUpdating(false);
  FLastKept = result.Kept;
  // With a trash hook no box appears; FLastKept holds the names in either case.
  if (!result.Kept.isEmpty() && !FTrashHook)
    MessageDlg(QStringLiteral("These files could not be moved to the trash:\n") + result.Kept.join(QLatin1Char('\n')),
               mtWarning, QMessageBox::Ok);
  // Other views hear of it only when library records were deleted, not for files that were merely
  // on disk.
  if (!result.DeletedIDs.empty())
    BrowserEventManager().CastNotification(dvgTracklistUpdated, -1);
  UpdateTitleCaption();
}

void TFBFileList::OpenActionExecute()
{
  // Only the first selected file is opened, however many are selected.
  const QString file = SelectedFilename();
  if (!file.isEmpty())
    TShell::OpenDocument(file);
}

void TFBFileList::ConfigureColumns(std::function<void(const QString &)> AStoreTemplate)
{
  const QPointer<TFBFileList> self(this);
  ChangeContainerColumns(window(), *FAFEContainer, [self, AStoreTemplate](const QString &AChosen) {
    // The view may be closed before the choice arrives; the guarded pointer is then null and
    // nothing is stored.
    if (!self)
      return;
    // The choice is stored first and the columns are rebuilt last, after the caller's own storing.
    Glo()->Reg()->SetFileBrowserColumnTemplate(AChosen);
    if (AStoreTemplate)
      AStoreTemplate(AChosen);
    self->FAFEContainer->CreateColumnsFromFile(AChosen);
  });
}

// --- Registration.

void RegisterFBFileListView()
{
  // Registers only a factory under the view's name; no view is created here.
  SetBrowserSubViewFactory(QLatin1String(BrowserViewNames::FBFileList), std::make_unique<TBrowserSubViewFactoryOf<TFBFileList>>());
}

} // namespace tavrin
