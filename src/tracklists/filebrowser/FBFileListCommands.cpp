// The file browser's commands and menus: the tools on the list's own files, the play queue, the double click,
// "Add to Library", and the list's and the header's pop-up menus.

#include "tracklists/filebrowser/FBFileList.h"

#include "viewkit/menus/MenuItems.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/QWJClassHelperBase.h"
#include "platform/shell/Shell.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/AddFilesCommands.h"
#include "shell/commands/ExternalApplicationCommands.h"
#include "shell/commands/ToolWindows.h"
#include "tags/ToolFileList.h"
#include "tracklists/database/DatabaseBrowserFileListView.h"
#include "viewkit/menus/DatabaseListMenus.h"
#include "viewkit/selection/SelectionManager.h"
#include "ui/forms/MessageBoxes.h"
#include "foundation/Paths.h"

#include <QAction>
#include <QActionGroup>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QTreeView>

namespace tavrin {

namespace {

// Hands out a reference on each call instead of keeping one, so settings are read as they stand
// when a command runs. The pointer is dereferenced unchecked: the session must exist before any
// command of the list does.
TTavrinSession &FBCommandSession()
{
  return *TTavrinSession::GetInstance();
}

// The list's commands that hand its files to a tool window of another subsystem: action name, caption, window and
// the window's mode.
// What follows once the window closed (besides the rows of the files it renamed or moved): nothing, the summary
// of the focused row, or a refresh of the views (unless a read runs).
enum TFBAfterTool { fatNone, fatSummary, fatRefreshViews };

// One row gives both the action BuildActions makes and the arguments its handler passes to
// RunTool. The rows are constant string literals, so the handlers can outlive the loop that reads
// them.
struct TFBToolRow
{
  const char *Name;
  const char *Caption;
  const char *Window;
  const char *Mode;
  // 0 means no translated caption. With 511 the menu shows Misc string 511, while RunTool still
  // gets the plain Caption.
  int Misc; // a translated caption ("Misc Strings") in place of Caption
  // Rows that stop after the Misc number take this default, so only tools whose result shows
  // elsewhere need to name a follow-up.
  TFBAfterTool After = fatNone;
};

// Name is the key that kFBMenu, RunViewAction and the double click look actions up by, so renaming
// one here means renaming it there too. A row need not be in the menu: FN2TAction is not, and is
// still made. The RemoveTags rows share one window and differ only in Mode.
const TFBToolRow kFBTools[] = {
    {"TagEditorSmAction", "Tags...", "SpreadsheetTagger", "", 511, fatSummary},
    {"TagEditorAction", "Tags (Advanced)...", "TagEditor", "", 512, fatSummary},
    {"FN2TAction", "Filename to Tag...", "FileNameToTag", "", 0, fatSummary},
    {"FileRenameWizardAction", "Rename Files...", "FileRenameWizard", "", 0, fatRefreshViews},
    {"TranscoderAction", "Convert To...", "Converter", "", 0},
    {"MP3AnalyzerAction", "Analyze audio files...", "MPEGAnalyzer", "", 0},
    {"TagExaminerAction", "Examine Tags...", "TagExaminer", "", 0},
    {"ExecActionScriptAction", "Run Action Script...", "ActionScript", "", 0},
    {"AutoTrackAction", "Auto Track Numbering...", "AutoTrackNumbering", "", 0},
    {"ViewPicturesAction", "View/Manage Attached Pictures...", "AttachedPictures", "", 0},
    {"TagExporterAction", "Export/Import Tags...", "TagExporter", "", 0},
    {"DeleteAllTagsAction", "All Tags", "RemoveTags", "All", 0},
    {"DeleteID31Action", "ID3v1", "RemoveTags", "ID3v1", 0},
    {"DeleteID32Action", "ID3v2", "RemoveTags", "ID3v2", 0},
    {"DeleteL3Action", "Lyrics3v2", "RemoveTags", "Lyrics3v2", 0},
    {"DeleteOggAction", "Vorbis Comments", "RemoveTags", "Vorbis", 0},
    {"DeleteWMAAction", "WMA/ASF", "RemoveTags", "WMA", 0},
    {"DeleteAPE2Action", "APEv2", "RemoveTags", "APEv2", 0},
    {"ExportPlaylistAction", "Export to Playlist...", "PlaylistExport", "", 0},
    {"CopyFilesAction", "Folder (Copy)...", "CopyFiles", "", 270},
    {"PropertiesAction", "Properties...", "FileProperties", "", 0},
};

// The pop-up menu, one row per item in order: a submenu (its items one level deeper), a separator, one of the
// list's actions by name, or the external applications.
enum TFBMenuKind { fmkSubmenu, fmkSeparator, fmkAction, fmkApps };

// Level counts submenu depth from 0, the pop-up itself. Caption is read for submenus and the
// applications item only; an action shows its own text.
struct TFBMenuRow
{
  int Level;
  TFBMenuKind Kind;
  const char *Name;    // the action, or the submenu's object name
  const char *Caption; // submenus
};

// Order matters: a row goes into the latest submenu opened one level above it, so a submenu's row
// must come before its items. "Remove Tags" at level 1 takes the level 2 rows after it, and the
// next level 0 row is back in the pop-up itself.
const TFBMenuRow kFBMenu[] = {
    {0, fmkSubmenu, "EditTBXSubmenuItem", "Edit"},
    {1, fmkAction, "TagEditorSmAction", ""},
    {1, fmkAction, "TagEditorAction", ""},
    {0, fmkSubmenu, "ToolsTBXSubmenuItem", "Tools"},
    {1, fmkAction, "FileRenameWizardAction", ""},
    {1, fmkSeparator, "", ""},
    {1, fmkAction, "TranscoderAction", ""},
    {1, fmkSeparator, "", ""},
    {1, fmkAction, "MP3AnalyzerAction", ""},
    {1, fmkSeparator, "", ""},
    {1, fmkAction, "TagExaminerAction", ""},
    {0, fmkSubmenu, "PlayQueueTBXSubmenuItem", "Play Queue"},
    {1, fmkAction, "EnqueueAction", ""},
    {1, fmkAction, "EnqueueNextAction", ""},
    {1, fmkAction, "EnqueueLastAction", ""},
    {0, fmkSubmenu, "PlaylistsTBXSubmenuItem", "Playlists"},
    {1, fmkAction, "ExportPlaylistAction", ""},
    {0, fmkSubmenu, "SelectTBXSubmenuItem", "Select"},
    {1, fmkAction, "SelectAllAction", ""},
    {1, fmkAction, "ClearSelectionAction", ""},
    {1, fmkAction, "InvertSelectionAction", ""},
    {0, fmkSeparator, "", ""},
    {0, fmkApps, "ExternalAppsTBXSubmenuItem", "External Applications"},
    {0, fmkSubmenu, "FilterTBXSubmenuItem", "Filter"},
    {1, fmkAction, "FilterNoneAction", ""},
    {1, fmkSeparator, "", ""},
    {1, fmkAction, "FilterInDBAction", ""},
    {1, fmkAction, "FilterNotInDBAction", ""},
    {0, fmkSubmenu, "TagsTBXSubmenuItem", "Tags"},
    {1, fmkAction, "AutoTrackAction", ""},
    {1, fmkSeparator, "", ""},
    {1, fmkAction, "ViewPicturesAction", ""},
    {1, fmkSeparator, "", ""},
    {1, fmkAction, "TagExporterAction", ""},
    {1, fmkAction, "TagExaminerAction", ""},
    {1, fmkSeparator, "", ""},
    {1, fmkSubmenu, "RemoveTagsTBXSubmenuItem", "Remove Tags"},
    {2, fmkAction, "DeleteAllTagsAction", ""},
    {2, fmkSeparator, "", ""},
    {2, fmkAction, "DeleteID31Action", ""},
    {2, fmkAction, "DeleteID32Action", ""},
    {2, fmkAction, "DeleteL3Action", ""},
    {2, fmkAction, "DeleteOggAction", ""},
    {2, fmkAction, "DeleteWMAAction", ""},
    {2, fmkAction, "DeleteAPE2Action", ""},
    {0, fmkSeparator, "", ""},
    {0, fmkAction, "CopyFilesAction", ""},
    {0, fmkAction, "MoveFilesAction", ""},
    {0, fmkAction, "DeleteAction", ""},
    {0, fmkSeparator, "", ""},
    {0, fmkAction, "BrowsePathInMLAction", ""},
    {0, fmkSeparator, "", ""},
    {0, fmkAction, "OpenAction", ""},
    {0, fmkAction, "PropertiesAction", ""},
};

} // namespace

// Returns a reference to the pointer, so one function serves for both reading and setting it. The
// slot is null until a list runs BuildActions, and a list built later replaces an earlier one.
TFBFileList *&TFBFileList::LiveSlot()
{
  static TFBFileList *live = nullptr;
  return live;
}

TFBFileList *TFBFileList::LiveInstance() { return LiveSlot(); }

// Takes apart the text SelectedFiles builds, so both follow the same rules on which files count.
// Skipping empty parts makes no selection give an empty list, not a list with one empty name.
QStringList TFBFileList::SelectedFilenames() const
{
  return SelectedFiles().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// True means that an action of that name was found and triggered, not that its tool opened:
// RunTool's own result is lost on this way.
bool TFBFileList::RunViewAction(const QString &AActionName)
{
  QAction *action = Action(AActionName);
  if (!action)
    return false;
  action->trigger();
  return true;
}

// Any place other than AndPlay and Next goes to the end of the queue. The result is true even when
// the selection held no usable file.
bool TFBFileList::EnqueueSelection(TEnqueuePlace APlace)
{
  Enqueue(APlace == TEnqueuePlace::AndPlay ? fbePlay : APlace == TEnqueuePlace::Next ? fbeNext : fbeLast);
  return true;
}

// Must run before BuildMenus, which finds these actions by their object names.
void TFBFileList::BuildActions()
{
  LiveSlot() = this;
  // The registration is held in a member, and emplace drops an earlier one before it makes the new
  // one.
  FViewContext.emplace(QLatin1String(BrowserViewNames::FBFileList), *this);
  const TTavrinTranslationEngine &tr = TTavrinTranslationEngine::GetInstance();
  // The list is the action's parent and also the context of the connection, so the action goes
  // with the list and no handler runs on a destroyed one. Adding the action to the widget is what
  // lets its shortcut work without a menu being open.
  const auto make = [this](const QString &AName, const QString &ACaption, auto AHandler) {
    auto *action = new QAction(ACaption, this);
    action->setObjectName(AName);
    connect(action, &QAction::triggered, this, AHandler);
    addAction(action);
    return action;
  };
  make(QStringLiteral("SelectAllAction"), QStringLiteral("Select All"), [this] { SelectAll(); });
  make(QStringLiteral("ClearSelectionAction"), QStringLiteral("Clear Selection"), [this] { SelectNone(); });
  make(QStringLiteral("InvertSelectionAction"), QStringLiteral("Invert Selection"), [this] { SelectInvert(); });
  // An action group is exclusive by default: checking one filter unchecks the other two.
  auto *group = new QActionGroup(this);
  const struct
  {
    const char *Name;
    const char *Caption;
    TAFEFilterMode Mode;
  } kFilters[] = {{"FilterNoneAction", "Show All", fmNone},
                  {"FilterInDBAction", "Show only files in Library", fmInDB},
                  {"FilterNotInDBAction", "Show only files not in Library", fmNotInDB}};
  for (const auto &f : kFilters) {
    // The mode is copied into the handler because f refers to an element of a local array that is
    // gone when the action is triggered.
    QAction *action = make(QLatin1String(f.Name), QString::fromUtf8(f.Caption), [this, mode = f.Mode] { SetFilterMode(mode); });
    action->setCheckable(true);
    // "Show All" starts checked to match the initial value of FAFEFilterMode.
    action->setChecked(f.Mode == fmNone);
    group->addAction(action);
  }
  for (const TFBToolRow &row : kFBTools)
    make(QLatin1String(row.Name), row.Misc ? tr.MiscString(row.Misc) : QString::fromUtf8(row.Caption),
         [this, window = QString::fromLatin1(row.Window), mode = QString::fromLatin1(row.Mode),
          caption = QString::fromUtf8(row.Caption), after = row.After] {
           // The tool window may close after the list is gone. The guarded pointer turns null
           // then, and the callback returns before it touches anything.
           const QPointer<TFBFileList> self(this);
           RunTool(window, caption, mode, [self, after](bool, const TToolFileList &AFiles) {
             if (!self)
               return;
             // The rows take their new names first, so the summary or refresh that follows does
             // not work from old ones.
             self->UpdateSelectedItems(AFiles);
             if (after == fatSummary)
               self->RefreshSummary();
             else if (after == fatRefreshViews && !self->IsUpdating())
               BrowserEventManager().CastNotification(dvgRefreshViews, -1);
           });
         });
  // Not a row of kFBTools because moving has a check of its own before the tool starts.
  make(QStringLiteral("MoveFilesAction"), tr.MiscString(271), [this] { MoveSelectedFiles(); });
  make(QStringLiteral("EnqueueAction"), QStringLiteral("Enqueue and Play"), [this] { Enqueue(fbePlay); });
  make(QStringLiteral("EnqueueNextAction"), QStringLiteral("Enqueue Next"), [this] { Enqueue(fbeNext); });
  make(QStringLiteral("EnqueueLastAction"), QStringLiteral("Enqueue Last"), [this] { Enqueue(fbeLast); });
  make(QStringLiteral("AddToDatabaseAction"), QStringLiteral("Add to Library"), [this] { AddToDatabaseActionExecute(); });
  make(QStringLiteral("DoubleClickAction"), QString(), [this] { DoubleClickActionExecute(); });
  QAction *remove = make(QStringLiteral("DeleteAction"), QStringLiteral("Remove"), [this] { DeleteActionExecute(); });
  remove->setShortcut(QKeySequence::Delete);
  // Limits the Delete key to times when the focus is in this list or a child of it. With a wider
  // context, pressing Delete elsewhere in the window could send the selected files to the trash.
  remove->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  // Takes only the rows out of the list and leaves the files on disk, unlike DeleteAction. The
  // caption is renewed since the rows have changed.
  make(QStringLiteral("RemoveAction"), QStringLiteral("Remove from List"), [this] {
    FAFEContainer->Model().RemoveRows(FAFEContainer->SelectedRows());
    UpdateTitleCaption();
  });
  make(QStringLiteral("MoveUpAction"), QStringLiteral("Move Up"), [this] { FAFEContainer->MoveSelectionUp(); });
  make(QStringLiteral("MoveDownAction"), QStringLiteral("Move Down"), [this] { FAFEContainer->MoveSelectionDown(); });
  // Does nothing while a folder is being read. Otherwise it asks for the refresh through the event
  // manager instead of calling LoadFolder itself.
  QAction *refresh = make(QStringLiteral("RefreshAction"), QStringLiteral("Refresh"), [this] {
    if (!FAFEContainer->IsUpdating())
      BrowserEventManager().CastNotification(dvgRefreshViews, -1);
  });
  refresh->setShortcut(Qt::Key_F5);
  refresh->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  // The path is read when the action is triggered, so it is the folder shown at that moment, not
  // the one at building time.
  make(QStringLiteral("BrowsePathInMLAction"), QStringLiteral("Browse Folder In Music Explorer"),
       [this] { BrowserEventManager().CastNotification(dvgBrowseInMusicLibrary, FBrowsingPath); });
  make(QStringLiteral("OpenAction"), QStringLiteral("Open with associated application"), [this] { OpenActionExecute(); });
  make(QStringLiteral("AutoFitColumnsAction"), QStringLiteral("Auto-fit Columns"), [this] {
    setCursor(Qt::WaitCursor);
    AutoFitColumns();
    unsetCursor();
  });
  // Passes an empty function, so this way in has no callback to receive a template name.
  make(QStringLiteral("ConfigureColumnsAction"), QStringLiteral("Change Columns..."), [this] { ConfigureColumns({}); });
}

// Needs the actions from BuildActions, and also the tree and the container, which the header and
// column menus use.
void TFBFileList::BuildMenus()
{
  FPopup = new QMenu(this);
  FPopup->setObjectName(QStringLiteral("SpTBXPopupMenu"));
  FPopup->setAccessibleName(QStringLiteral("File browser menu"));
  // Holds the latest menu opened at each level. A submenu at level n is stored at n + 1, so with
  // four places submenus may stand at levels 0 to 2; a deeper one needs a larger array.
  QMenu *parents[4] = {FPopup, nullptr, nullptr, nullptr};
  for (const TFBMenuRow &row : kFBMenu) {
    QMenu *parent = parents[row.Level];
    switch (row.Kind) {
    case fmkSeparator:
      parent->addSeparator();
      break;
    case fmkSubmenu: {
      QMenu *menu = parent->addMenu(QString::fromUtf8(row.Caption));
      menu->setObjectName(QLatin1String(row.Name));
      parents[row.Level + 1] = menu;
      break;
    }
    case fmkAction:
      // A name without an action is passed over silently, so a misspelt row in kFBMenu shows up
      // only as a missing item.
      if (QAction *action = Action(QLatin1String(row.Name)))
        parent->addAction(action);
      break;
    case fmkApps: {
      // The user's programs, on the list's selected files (the program registers what a launch takes).
      QMenu *menu = parent->addMenu(QString::fromUtf8(row.Caption));
      menu->setObjectName(QLatin1String(row.Name));
      // Filled on opening rather than here, so the action module is looked up at that time;
      // without one the menu is built with no settings action.
      connect(menu, &QMenu::aboutToShow, this, [menu] {
        TActionDataModule *actions = TActionDataModule::Instance();
        BuildAppsMenu(menu, actions ? actions->FindAction(QStringLiteral("ExtAppsSettingsAction")) : nullptr);
      });
      break;
    }
    }
  }

  FHeaderMenu = new QMenu(this);
  FHeaderMenu->setObjectName(QStringLiteral("HeaderTBXPopupMenu"));
  FHeaderMenu->setAccessibleName(QStringLiteral("Column header menu"));
  FColumnsMenu = FHeaderMenu->addMenu(QStringLiteral("Columns"));
  FColumnsMenu->setObjectName(QStringLiteral("ColsTBXSubmenuItem"));
  connect(FColumnsMenu, &QMenu::aboutToShow, this, [this] { RebuildColumnsMenu(); });
  FHeaderMenu->addSeparator();
  FHeaderMenu->addAction(Action(QStringLiteral("AutoFitColumnsAction")));
  // Looked up once, here: if the module or its sorting action does not exist yet, the header menu
  // stays without the item.
  if (TActionDataModule *actions = TActionDataModule::Instance())
    if (QAction *sorting = actions->FindAction(QStringLiteral("SortingActionAFEAction")))
      FHeaderMenu->addAction(sorting);
  // Fills the submenu now as well, so that ColumnsMenu() has its items before the first opening.
  RebuildColumnsMenu();
  // Qt emits customContextMenuRequested only under this policy. The position arrives in the
  // header's coordinates and has to be mapped to the screen for the pop-up.
  FTree->header()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FTree->header(), &QHeaderView::customContextMenuRequested, this,
          [this](const QPoint &APos) { FHeaderMenu->popup(FTree->header()->mapToGlobal(APos)); });
}

void TFBFileList::RebuildColumnsMenu()
{
  // Clearing deletes only actions the menu itself owns. "Change Columns..." belongs to the list,
  // so it survives and can be added again.
  FColumnsMenu->clear();
  FColumnsMenu->addAction(Action(QStringLiteral("ConfigureColumnsAction")));
  FColumnsMenu->addSeparator();
  AddColumnTemplateItems(*FColumnsMenu, ttAFEColumns, FAFEContainer->ColumnFile(),
                         [this](const QString &AFile) { LoadColumnTemplate(AFile); });
}

void TFBFileList::LoadColumnTemplate(const QString &AFile)
{
  // The choice is stored in the settings as well as applied, so it is not limited to the columns
  // now on screen.
  Glo()->Reg()->SetFileBrowserColumnTemplate(AFile);
  FAFEContainer->CreateColumnsFromFile(AFile);
}

// --- Tools.

void TFBFileList::PrepareToolFileList(bool AJobCheck, TToolFileList &AList)
{
  // Reset on every call, so BusyJobs() speaks of the latest preparation only and stays false when
  // the job check is off.
  FBusyJobs = false;
  // This changes the selection the user sees, not just the tool's input. The rows are therefore
  // asked for again below.
  if (FAFEContainer->SelectedRows().empty() && FBCommandSession().SelectAllTracks())
    SelectAll();
  AList.ClearList();
  const TQWJContainerModel &model = FAFEContainer->Model();
  for (const int row : FAFEContainer->SelectedRows()) {
    const TInfoStruct &r = model.Row(row);
    const QString file = TQWJAFEContainer::FullNameOf(r);
    // The disk is asked again here, so a file deleted since the folder was read is left out. If
    // every row drops out, the list is empty while BusyJobs() stays false.
    if (r.DataFile || !TQWJClassHelperBase::ValidAudioFile(file) || !QFileInfo(file).isFile())
      continue;
    // The row knows its library id from the folder's look-up by full path.
    AList.AddFile(file, r.ID >= 0 ? r.ID : -1, true);
  }
  if (!AJobCheck)
    return;
  TSelectionJobChecks &jobs = SelectionJobChecks();
  // One held file stops the whole command: with ten files and the third in a running job, the tool
  // gets none, not nine.
  for (int i = 0; i < AList.Count(); ++i) {
    const QString file = AList.GetFilename(i);
    if (jobs.FileIsInJobList(file)) {
      AList.ClearList();
      FBusyJobs = true;
      return;
    }
    if (jobs.FileIsInPendingJobList(file)) {
      if (!Ask(FillTemplate(TTavrinTranslationEngine::GetInstance().MiscString(236), {file}))) {
        AList.ClearList();
        FBusyJobs = true;
        return;
      }
      // The loop goes on after the pending jobs are written, because a later file may still be
      // held by a running job.
      jobs.ApplyAllPendingJobs();
    }
  }
}

// False when the command is not allowed or no file is left after preparation; AFinished is then
// never called. Otherwise the result is that of OpenToolWindow.
bool TFBFileList::RunTool(const QString &AToolWindow, const QString &ACaption, const QString &AMode,
                          TToolWindowFinished AFinished)
{
  TActionDataModule *actions = TActionDataModule::Instance();
  // Without an action module this check is skipped and the tool may still open.
  if (actions && !actions->CommandAllowed(false))
    return false;
  TToolFileList files;
  PrepareToolFileList(true, files);
  if (files.Count() == 0)
    return false;
  TToolWindowRequest request;
  request.Mode = AMode;
  request.Owner = this;
  // Runs parallel to request.Files: entry i is the library id of file i. Two files, of which only
  // the first is in the library with id 12, give 12 and -1. Anything that filters one must filter
  // the other.
  QVariantList ids;
  for (int i = 0; i < files.Count(); ++i) {
    request.Files << files.GetFilename(i);
    ids << files.GetDatabaseID(i);
  }
  request.Argument = ids;
  request.Finished = std::move(AFinished);
  return OpenToolWindow(AToolWindow, request, ACaption);
}

void TFBFileList::UpdateSelectedItems(const TToolFileList &AFileList)
{
  // The files that left their names, by their old full name (byte for byte).
  QHash<QString, int> moved;
  // Items that were not modified, have no old name or kept the same name are skipped. If an old
  // name occurs twice, the later item wins.
  for (int i = 0; i < AFileList.Count(); ++i)
    if (const TFileListItemEx &item = AFileList.GetItem(i);
        item.Modified && !item.OldFilename.isEmpty() && item.OldFilename != item.Filename)
      moved.insert(item.OldFilename, i);
  if (moved.isEmpty())
    return;
  // Every row of such a file, selected or not (the window stayed open meanwhile): a file that went shows under
  // its new name, a copy leaves its row as it was. The library's row moved with the file, so its cached track
  // takes the new place too.
  TToolFileList cached;
  TQWJContainerModel &model = FAFEContainer->Model();
  for (int row = 0; row < model.Count(); ++row) {
    TInfoStruct &r = model.Row(row);
    const auto found = moved.constFind(TQWJAFEContainer::FullNameOf(r));
    // An old name that still exists on disk marks a copy, so that row keeps its name.
    if (found == moved.constEnd() || QFileInfo::exists(found.key()))
      continue;
    const TFileListItemEx &item = AFileList.GetItem(*found);
    // The tool's id comes first and the row's own is the fallback. If both are negative the file
    // is not in the library: the row is renamed, but no cached track is touched.
    const int id = item.DatabaseID >= 0 ? item.DatabaseID : r.ID;
    if (id >= 0) {
      cached.AddFileEx(item.OldFilename, item.Filename, QString(), id, true, true, false);
      // The volume calls go by index, and Count() - 1 is the entry added just above.
      cached.SetNewVolumeID(cached.Count() - 1, item.NewVolumeID);
      cached.SetNewVolumeName(cached.Count() - 1, item.NewVolumeName);
    }
    r.SetPath(paths::FolderOf(item.Filename));
    r.SetFileName(paths::NameOf(item.Filename));
    // Told only after both folder and name are set, so the view never draws a half-changed path.
    model.RowChanged(row);
  }
  // All cached tracks are updated in one call after the loop, and not at all when no moved file
  // has a library id.
  if (cached.Count() > 0)
    TSelectionManager::GetInstance().UpdateSelectedItems(cached, true);
  UpdateTitleCaption();
}

void TFBFileList::MoveSelectedFiles()
{
  // Checked before RunTool, so nothing is selected and no question about pending jobs is asked
  // when the move is refused.
  if (FBCommandSession().AddingFiles()) {
    MessageDlg(TTavrinTranslationEngine::GetInstance().ActionDMString(4), mtInformation, QMessageBox::Ok);
    return;
  }
  RunTool(QStringLiteral("MoveFiles"), QStringLiteral("Folder (Move)..."));
}

void TFBFileList::AddToDatabaseActionExecute()
{
  TActionDataModule *actions = TActionDataModule::Instance();
  // Unlike RunTool, this needs the action module, since the add-files window is reached through
  // it.
  if (!actions || FBrowsingPath.isEmpty() || !actions->CommandAllowed(false))
    return;
  // Hands over the folder itself, whatever rows are selected or filtered out.
  actions->AddFiles().InvokeAddToDatabase({FBrowsingPath}, false, -1);
}

// --- The play queue and the double click.

void TFBFileList::Enqueue(TFBEnqueueMode AMode)
{
  // The job check is off, so files held by a job are enqueued too and no question is asked.
  TToolFileList files;
  PrepareToolFileList(false, files);
  QStringList names;
  for (int i = 0; i < files.Count(); ++i)
    names << files.GetFilename(i);
  // Taken and cleared before the queue is called, so the name serves one enqueue only, even when
  // there is no queue or no file.
  const QString active = FActiveFilename;
  FActiveFilename.clear();
  if (IPlayQueueContext *queue = PlayQueueContext(); queue && !names.isEmpty())
    queue->EnqueueFiles(names, active,
                        AMode == fbePlay ? TEnqueuePlace::AndPlay
                        : AMode == fbeNext ? TEnqueuePlace::Next
                                           : TEnqueuePlace::Last);
}

void TFBFileList::DoubleClickActionExecute()
{
  FActiveFilename.clear();
  bool playing = false;
  // Without a player the list counts as not playing, and the settings for that state apply.
  if (QObject *player = Glo()->Player())
    playing = player->property("IsPlaying").toBool();
  TTavrinSession &session = FBCommandSession();
  const int action = playing ? session.DoubleClickActionPlaying() : session.DoubleClickAction();
  const int mode = playing ? session.NowPlayingEnqueueModePlaying() : session.NowPlayingEnqueueMode();
  // The focused row and its file name are fetched before SelectAll, which may move the focus.
  const QModelIndex focused = FTree->currentIndex();
  const TInfoStruct *row = focused.isValid() ? FAFEContainer->Model().RecordOf(focused) : nullptr;
  const QString focusedFile = row ? TQWJAFEContainer::FullNameOf(*row) : QString();
  const TDoubleClickChoice choice =
      ChooseDoubleClick(tnkTrack, playing, action, mode, Glo()->Reg()->PREFS_TransferAllItems());
  if (choice.SelectAll && !focusedFile.isEmpty()) {
    // The whole list goes, and the focused file plays first.
    FActiveFilename = focusedFile;
    SelectAll();
    // NoUpdate puts the focus back on the double-clicked row without touching the selection just
    // made; a selecting flag could reduce it to that row.
    FTree->selectionModel()->setCurrentIndex(focused, QItemSelectionModel::NoUpdate);
  }
  if (choice.LaunchExternal) {
    // With no focused row, the file falls back to what SelectedFilename gives.
    LaunchDefaultExternalApplication(focusedFile.isEmpty() ? SelectedFilename() : focusedFile);
  } else if (choice.ActionName == QLatin1String("actMPEGAnalyzer")) {
    Action(QStringLiteral("MP3AnalyzerAction"))->trigger();
  } else if (choice.ActionName == QLatin1String("TagEditorAction")) {
    // Goes through the action, so the tool gets the usual preparation and its summary follow-up
    // when the window closes.
    Action(QStringLiteral("TagEditorAction"))->trigger();
  } else if (choice.ActionName == QLatin1String("EnqueueAndPlayAction")) {
    Enqueue(fbePlay);
  } else if (choice.ActionName == QLatin1String("PlayNextAction")) {
    Enqueue(fbeNext);
  } else if (choice.ActionName == QLatin1String("EnqueueAction")) {
    // "EnqueueAction" as a choice means the end of the queue, while this list's own action of that
    // name is "Enqueue and Play". Triggering by name, as for the tools above, would play the files
    // at once.
    Enqueue(fbeLast);
  }
  // Enqueue clears the name itself, but the other branches do not. Left set, it would be passed
  // along with the next, unrelated enqueue.
  FActiveFilename.clear();
}

} // namespace tavrin
