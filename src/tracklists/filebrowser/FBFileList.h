#pragma once

// The file browser's track list ("FBFileList"): the files of one folder of the computer (or of a folder and its
// subfolders) with their tags, read from disk by the container's reader threads, and which of them are in the
// library (by full path, byte for byte, looked up in one query on the read's own thread). Rows of files not in
// the library take the "not in library" colour; a filter shows all, only those in the library or only the
// others, and stays in force for later folders.
//
// The list's commands work on its own files, which need not be in the library: the tools get the selected audio
// files with their library ids (-1 for the others) through the tool windows the other subsystems register, a
// tool that has none says it is not available yet; the play-queue commands hand the files to the enqueue
// command the program plugs in.

#include "shell/views/BrowserSubViewCalls.h"
#include "shell/views/TavrinAbstractBrowserSubViewFrame.h"
#include "shell/commands/ToolWindows.h"
#include "shell/views/ViewContext.h"
#include "tracklists/filebrowser/QWJAFEContainer.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QTreeView;

namespace tavrin {

class TToolFileList;

enum TAFEFilterMode { fmNone, fmInDB, fmNotInDB };
// Where the play-queue commands put the files: played at once (after the active entry), at the end, or next.
enum TFBEnqueueMode { fbePlay, fbeLast, fbeNext };

class TFBFileList : public TTavrinAbstractBrowserSubViewFrame,
                    public ITrackListView,
                    public ITrackListCommands,
                    public IViewContext
{
  Q_OBJECT
public:
  TFBFileList();
  ~TFBFileList() override;

  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject) override;
  void UpdateSettings() override;

  // Shows a folder with all its subfolders.
  void RecurseScanFolder(const QString &AFolder);
  // Shows a folder (AFolder empty: the current one again).
  void LoadFolder(bool ARecurse);
  const QString &BrowsingPath() const { return FBrowsingPath; }
  TQWJAFEContainer &ListView() { return *FAFEContainer; }
  QTreeView *Tree() const { return FTree; }
  QLabel *TitleCaptionLabel() const { return FTitleCaption; }
  bool IsUpdating() const { return FAFEContainer->IsUpdating(); }
  int SelectedCount() const;
  // Full names of the selected audio files of supported kinds, one a line (CR LF).
  QString SelectedFiles() const;
  int SelectedID() const;
  TAFEFilterMode FilterMode() const { return FAFEFilterMode; }
  void SetFilterMode(TAFEFilterMode AMode);
  const QStringList &ExtensionList() const { return FExtensionList; }
  QAction *Action(const QString &AName) const;
  QMenu *PopupMenu() const { return FPopup; }
  void UpdateTitleCaption();
  // "Remove": the selected files to the trash, then their library rows. AConfirm answers the question asked
  // when nothing is selected (tests answer it).
  void DeleteActionExecute();
  void SetQuestionHook(std::function<bool(const QString &)> AHook) { FQuestionHook = std::move(AHook); }
  void SetTrashHook(std::function<bool(const QString &)> AHook) { FTrashHook = std::move(AHook); }
  const QStringList &LastKeptFiles() const { return FLastKept; }

  // The view the browser frame made, while it lives (the enqueue commands of the menus and keys reach it so).
  static TFBFileList *LiveInstance();
  // What the commands ask of the list (its context): the play-queue commands put its selection in as files
  // (Enqueue); the selected file, the folder shown, and its own action of a routed tool command.
  bool EnqueueSelection(TEnqueuePlace APlace) override;
  QString CurrentFilename() const override { return SelectedFilename(); }
  QStringList SelectedFilenames() const override;
  QString ShownFolder() const override { return BrowsingPath(); }
  bool RunViewAction(const QString &AActionName) override;
  // The tool's input: the selected rows (all, when none is selected and the session says so) whose files exist
  // and are audio files, each with its library id. With AJobCheck a file a running job holds empties the list,
  // one with pending tag jobs is asked about (Yes writes them all first, No empties the list); BusyJobs() then
  // tells why it is empty.
  void PrepareToolFileList(bool AJobCheck, TToolFileList &AList);
  bool BusyJobs() const { return FBusyJobs; }
  // The tool window of that name (a tool of the other subsystems) on the prepared files; ACaption names the
  // command when no subsystem has registered the window.
  // AFinished hears when the window closed.
  bool RunTool(const QString &AToolWindow, const QString &ACaption, const QString &AMode = QString(),
               TToolWindowFinished AFinished = {});
  // After a tool renamed or moved files (each item's old and new name, whether it got there): the rows of the
  // files that went show their new names, and the library's tracks of them in the track cache take the new
  // place.
  void UpdateSelectedItems(const TToolFileList &AFileList);
  // "Enqueue and Play", "Enqueue Next", "Enqueue Last".
  void Enqueue(TFBEnqueueMode AMode);
  // A double click or Enter: the session's double-click command on the row (with every row when the settings
  // hand the whole list over, the focused one first).
  void DoubleClickActionExecute();
  // "Add to Library": the folder shown, through the add-files window.
  void AddToDatabaseActionExecute();
  // "Move to Folder...": refused while files are added to the library.
  void MoveSelectedFiles();
  QMenu *HeaderMenu() const { return FHeaderMenu; }
  QMenu *ColumnsMenu() const { return FColumnsMenu; }
  // The template items of "Columns", made again from the templates found (its opening does this).
  void RebuildColumnsMenu();
  void LoadColumnTemplate(const QString &AFile);

  // ITrackListView.
  void RefreshSummary() override;
  void ClearItems() override { FAFEContainer->ClearItemList(); }
  void ExecuteRefreshAction() override { LoadFolder(false); }
  QString SelectedFilename() const override;
  QString SelectedFolder() const override { return FBrowsingPath; }
  bool HasFocusedRow() const override;
  void RateFiles(int) override {}

  // ITrackListCommands.
  bool HasItems() const override;
  bool SelectAll() override;
  bool SelectNone() override;
  bool SelectInvert() override;
  void AutoFitColumns() override { FAFEContainer->AutoFitColumns(); }
  void ConfigureColumns(std::function<void(const QString &)> AStoreTemplate) override;
  void ResortView() override { FAFEContainer->ResortTree(); }

protected:
  void CreateAndRegister(bool ARegister) override;
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  void BuildActions();
  void BuildMenus();
  static TFBFileList *&LiveSlot();
  void ApplyFilter();
  void SelectionChanged();
  void ReadFinished();
  bool EnsureSelection();
  void OpenActionExecute();
  bool Ask(const QString &AQuestion);

  QTreeView *FTree = nullptr;
  QLabel *FTitleCaption = nullptr;
  QMenu *FPopup = nullptr;
  QMenu *FHeaderMenu = nullptr;
  QMenu *FColumnsMenu = nullptr;
  std::unique_ptr<TQWJAFEContainer> FAFEContainer;
  QString FBrowsingPath, FOldBrowsingPath;
  QStringList FExtensionList;
  TAFEFilterMode FAFEFilterMode = fmNone;
  bool FInitiated = false;
  bool FRecurseRequested = false;
  bool FBusyJobs = false;
  QString FActiveFilename;
  std::function<bool(const QString &)> FQuestionHook;
  std::function<bool(const QString &)> FTrashHook;
  QStringList FLastKept;
  std::optional<TViewContextRegistration> FViewContext;
};

void RegisterFBFileListView();

} // namespace tavrin
