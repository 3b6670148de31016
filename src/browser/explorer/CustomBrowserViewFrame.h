#pragma once

// The music explorer ("CustomBrowser"): the collection as one tree of many roots, built lazily. A node's
// children are built in the explorer's worker when it is first expanded (a "loading" row meanwhile); selecting
// a node sends its tracks' condition to the track lists with cbfMusicLibraryChange, or clears them with
// dvgClearFileList when it stands for no tracks. A refresh rebuilds the roots and opens the same branches again,
// selecting the same node, or the next one when that one is gone.
//
// Holding an arrow key moves the selection without loading tracks: the node under the focus is applied when the
// key is released. A right click leaves the shown tracks alone.

#include "browser/explorer/ExplorerFolderCommands.h"
#include "browser/explorer/ExplorerNodeBuilders.h"
#include "browser/explorer/ExplorerNodeCommands.h"
#include "shell/views/BrowserSubViewCalls.h"
#include "shell/views/TavrinAbstractBrowserSubViewFrame.h"
#include "shell/views/ViewContext.h"
#include "core/helpers/SQLCondition.h"
#include "database/explorer/CustomBrowserViewHelper.h"

#include <QMap>
#include <QPersistentModelIndex>
#include <QTreeView>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QMenu;

namespace tavrin {

class TAdoConnection;
class TConnectionLease;
class TExplorerWorker;
class TFilterFrame;
class TMusicLibraryItem;
class TMusicLibraryModel;
class TQueryFieldDataController;
class TTavrinDataModule;

// What the explorer needs of the program; the defaults are the program's, tests give their own.
struct TCustomBrowserEnvironment
{
  // The worker's own connection (opened in the worker).
  std::function<TConnectionLease()> OpenWorkerConnection;
  // The connection of the main thread's small reads (a category's sub-categories for its tracks).
  std::function<TAdoConnection *()> MainConnection;
  // The settings and session values of the node SQL, without connection and fields.
  std::function<TExplorerContext()> Context;
  // The mount points of the drive nodes.
  std::function<QStringList()> MountPoints;
  // The drives of the file-browser branch; unset: all of MountPoints.
  std::function<QStringList()> DriveMountPoints;
  // The main window's data module, which removes libraries and volumes (null: there is none).
  std::function<TTavrinDataModule *()> DataModule;
  // The file the player plays (unset: none), so that its device is not ejected.
  std::function<QString()> PlayingFile;
  // The removal of tracks from the library and the tag changes of drops (null: the commands are not available).
  std::shared_ptr<IExplorerWrites> Writes;

  static TCustomBrowserEnvironment Program();
};

// The stored place of one node before a rebuild.
struct TStoredNode
{
  QString Caption;
  TMusicLibraryType NodeType = mltNone;
  int ID = -1;
  bool WasExpanded = false;
};

class TCustomBrowserViewFrame : public TTavrinAbstractBrowserSubViewFrame, public ILeftBrowserView, public IViewContext
{
  Q_OBJECT

public:
  explicit TCustomBrowserViewFrame(TCustomBrowserEnvironment AEnvironment = TCustomBrowserEnvironment::Program());
  ~TCustomBrowserViewFrame() override;

  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject) override;
  QString GetViewName() const override;
  void ShowView() override;
  void RefreshView() override;
  void UpdateSettings() override;
  // The Delete key: the plays of a play-history node, after asking.
  void Delete() override;

  // ILeftBrowserView
  void ExecuteRefreshAction() override { RefreshActionExecute(); }
  void ResetPosition() override { PopulateWithDefaultNodes(); }
  int SelectedAlbumID() const override;
  // The focused album, as the commands ask the explorer in view (its context).
  int FocusedAlbumID() const override { return SelectedAlbumID(); }
  int SelectedLibraryID() const override;
  int SelectedVolumeID() const override;
  int SelectedCategoryID() const override;
  QString SelectedArtist() const override;
  QString SelectedFolder() const override;
  // The folder of the node whose pop-up menu is open, else of the selected node; empty when it is no folder.
  QString ShownFolder() const override;
  QString FilterSQL() const override { return Filter().SQL; }
  void SetFilterPanelVisible(bool AVisible) override;
  void FocusMainControl() override;
  // The node dragged out of the tree: a root (or no node) is not taken by the play queue; the queue's drop has
  // its tracks appended through the explorer's own enqueue.
  bool MusicLibraryDragNodeIsRoot() const override;
  void EnqueueAndPlayDragNode() override;
  // Told when a drag of the tree's nodes starts (the selected node is the dragged one, the session says a node
  // is dragged) and when it ended, dropped or not.
  void NodeDragging(bool AOn);

  QTreeView *Tree() const { return FTree; }
  TMusicLibraryModel *Model() const { return FModel; }
  const TMusicLibraryItem &MusicLibraryItem() const { return *FMusicLibraryItem; }

  // The explorer's filter (the library filter's condition); the tree is built under it.
  TSQLCondition Filter() const;
  TFilterFrame *FilterFrame() const { return FFilterFrame; }
  // Apply and Reset of the filter frame: the cache and the tree follow the filter, which is saved.
  void ApplyFilterActionExecute();
  void ResetFilterActionExecute();

  // The roots by the stored order and visibility lists.
  void PopulateWithDefaultNodes();
  // Rebuilds the tree keeping the user's place (refresh).
  void RefreshActionExecute();
  // Another view's request to show a place: the filter is reset (the tree rebuilt without the old place) and the
  // node is looked for below its root: a folder below the computer root, a caption below the artist, album,
  // title, publisher and album artist roots; other roots: nothing.
  void BrowseInMusicLibrary(TMusicLibraryType ARoot, const QString &AArgument);
  // Opens the computer branch down to the folder (byte for byte) and selects it, or the deepest folder of its
  // path that is there; false without the root.
  bool BrowseToMyComputerFolder(const QString &APath);
  // Selects the node of that caption (case ignored) below the root, through its letter when the root's first
  // level is the letters; false when the root is not there or its first level is neither.
  bool BrowseToNode(TMusicLibraryType ARoot, const QString &AText);
  // The year below the recording- or release-year root, through its decade when the root's first level is the
  // decades; the genre below the genre root, through its category and style where those are the levels. A root
  // whose first level is none of these says so (a message the user may turn off); false then.
  bool BrowseToYear(TMusicLibraryType ARoot, const QString &AYear);
  bool BrowseToGenre(const QString &AGenre);
  // Applies a node: the track lists show its tracks (or are cleared). AForce applies the node shown already.
  void ApplyNode(const QModelIndex &AIndex, bool AForce = false);
  // The complete statement of a node query (with AForceCustomSQL, the node SQL unchanged).
  static TSQLCondition BuildTrackListSQL(const TSQLCondition &ANodeSQL, bool AForceCustomSQL,
                                         TDatabaseType AEngine);
  // "Enqueue and Play", "Enqueue Next", "Enqueue Last" on a node: all its tracks, below it too, into the play
  // queue. The index of the first added entry, -1 when none.
  int EnqueueNode(const QModelIndex &AIndex, TExplorerNodeCommands::TEnqueueKind AKind);
  // "Add Files to Library..." on a library or volume node: the add wizard adds to the node's one volume, or asks
  // for one when the node stands for several or none. The volume chosen, -1 for none.
  int AddFilesToNode(const QModelIndex &AIndex);
  // "Update" on a library or volume node: the files of the node's volumes are read again from the disk (the
  // program's update commands run it). The volumes asked for, none when the node stands for none.
  QList<int> UpdateNode(const QModelIndex &AIndex);
  // "Update Folder..." on a folder of the computer branch: the update dialog confirms the folder, then it is read
  // again from the disk. The folder, empty for other nodes.
  QString UpdateFolder(const QModelIndex &AIndex);
  // The "Tools" of a node: its tracks, below it too, handed to the tool (renaming and analysing take only the
  // files that exist). False when the tool did not open (none there, no files, a file a job holds).
  bool InvokeToolForNode(const QModelIndex &AIndex, TExplorerTool ATool);
  // "Export Playlist...": the node's tracks written to a playlist file the user chooses. False when the node has
  // none or the program cannot export.
  bool ExportNodePlaylist(const QModelIndex &AIndex);
  // "Move Folder..." of a library folder: the user chooses where; the folder, its tracks (on the volume of the
  // new place), volume folders, album pictures and play-queue entries go there together. The dialog is open
  // when this returns.
  void MoveFolderActionExecute();
  // "Remove..." of a library folder: after the user chose how (the tracks from the library only, with their files,
  // or with the whole folder, to the trash), the tracks below the folder leave the library. A file that cannot
  // go to the trash keeps its track and is named. Nothing is asked while the library is being updated or added
  // to, or when no track lies there. The question is open when this returns.
  void RemoveFolderActionExecute();
  // How a folder is removed, the question's answers.
  enum class TFolderRemoval { LibraryOnly, WithFiles, WholeFolder };
  // The removal itself; the files and folder that stayed (their tracks too).
  QStringList RemoveFolder(const QModelIndex &AIndex, TFolderRemoval AHow);
  // "Copy Folder...": a copy of the folder where the user chooses (a taken name gets " (2)"); the library does not
  // change.
  void CopyFolderActionExecute();
  // "New Collection...": the new collection dialog; the tree shows the collection when it is made.
  void NewLibrary();
  // "New Volume...": the new volume dialog for the selected collection.
  void NewVolume();
  // "Properties..." of a collection: its name and picture (a volume's are not available yet).
  void ShowLibraryProperties(const QModelIndex &AIndex);
  // "New Folder" in a file-browser folder: the name asked for ("/", NUL, "." and ".." refused), then the tree
  // shows it.
  void NewFileBrowserFolder(const QModelIndex &AIndex);
  // "Remove Folder": a file-browser folder below the top nodes to the trash after asking, its tracks out of the
  // collection.
  void RemoveFileBrowserFolder(const QModelIndex &AIndex);
  // "Add to Library...": the add wizard on the file-browser folder.
  void AddFileBrowserFolderToLibrary(const QModelIndex &AIndex);
  // The move itself, once the target is known; false with the user told when it did not happen.
  bool MoveFolderTo(const QString &AFolder, const QString &ATargetParent);
  // "Remove..." of a library or volume: after the user agrees, the library or volume and its tracks leave the
  // collection (the files stay) and the views are told. The question is open when this returns.
  void RemoveLibraryOrVolume(const QModelIndex &AIndex);
  // "New Category...", "Edit Category..." and "Remove Category...": a category below the node (top-level under
  // the categories root), the node's name, or the node after the user agrees; the tree is rebuilt. The dialog
  // is open when these return. An empty name changes nothing.
  void NewCategory(const QModelIndex &AIndex);
  void EditCategory(const QModelIndex &AIndex);
  void RemoveCategory(const QModelIndex &AIndex);
  // "Recurse sub-contents": the track lists show all the node's tracks, below it too (a computer folder under
  // the filter always, a library's or volume's as stored there).
  void RecurseNode(const QModelIndex &AIndex);
  // Tracks (their files) dropped from a track list on a node: a rating or release type is given to the list's
  // selection, a category takes them (with AMove out of every other category first), an artist, title, genre,
  // publisher or year node writes its value into their tags, another folder of the computer branch takes the
  // files (moved in the worker: the frame is busy until they are there). False when the node takes no tracks or
  // its drop is not available yet.
  bool DropTracksOnNode(const QModelIndex &AIndex, const QStringList &AFiles, bool AMove);
  // A node of this tree dragged onto another: a genre (with or without style) onto a genre style takes that
  // style, a style onto a genre category that category, a file-browser folder below the top nodes goes into
  // another folder (moved on the same drive with its tracks' rows, copied with Ctrl or onto another drive; never
  // into itself). False, changing nothing, for other drops or a genre or style the library does not know.
  bool AcceptsNodeDrop(const QModelIndex &ADragged, const QModelIndex &ATarget) const;
  bool DropNodeOnNode(const QModelIndex &ADragged, const QModelIndex &ATarget, Qt::KeyboardModifiers AModifiers = {});
  // "Customize..." of a root: the dialog of its levels; the tree is rebuilt after OK.
  void CustomizeNode(const QModelIndex &AIndex);
  // "Music Explorer Options...": the settings on the explorer's page; the tree is rebuilt after OK.
  void ShowExplorerOptions();
  // "Explore Source Folder": the file manager opens the folder of a computer-branch node. The folder, empty for
  // other nodes.
  QString ExploreFolder(const QModelIndex &AIndex);
  // "Properties" of such a folder: the file manager's properties window (a message when there is none).
  QString ShowFolderProperties(const QModelIndex &AIndex);
  // "Browse Artist in Artist Browser" and "Browse Album in Album Browser": that view, showing the node's artist or
  // album.
  void BrowseNodeInItsBrowser(const QModelIndex &AIndex);
  // "Search for Similar Artists": the search view with the artists related to the node's artist.
  void SearchForSimilarArtists(const QModelIndex &AIndex);
  // The files of all the node's tracks, below it too, in the order they go into the queue (what a drag carries).
  QStringList NodeFiles(const QModelIndex &AIndex) const;
  // "Rename" of a library folder (F2): the new name is asked for; the folder and the library change together.
  void RenameFolderActionExecute();
  // The pop-up menu of a node (its kind's menu, items enabled for it); the caller shows it. Its items run on that
  // node.
  QMenu *BuildPopupMenu(const QModelIndex &ANode);
  // The first top-level node of the type.
  QModelIndex FindRootNode(TMusicLibraryType AType) const;
  // The devices root built again from the device manager (which first reads the devices again with AReRead).
  void RebuildDevicesRoot(const QModelIndex &ANode, bool AReRead);
  // The devices changed: the drives and the devices root are read again.
  void RefreshDevices();
  // Device commands on the active node.
  void EjectDevice(const QModelIndex &AIndex);
  void RefreshDevicesOfNode(const QModelIndex &AIndex);
  void NewDevicePlaylist(const QModelIndex &AIndex);
  void EditDevicePlaylist(const QModelIndex &AIndex);
  void DeleteDevicePlaylist(const QModelIndex &AIndex);
  void CreatePlaylistFromOTG(const QModelIndex &AIndex);
  // Whether a refresh, an expansion or a restore is still waiting for its children.
  bool Busy() const;

Q_SIGNALS:
  // Every expansion and restore has its children (tests and benchmarks wait for it).
  void Settled();

protected:
  void CreateAndRegister(bool ARegister) override;
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  void SelectDevice(const QModelIndex &AIndex);
  void SelectDevicePlaylist(const QModelIndex &AIndex);
  // The device of a device node or of a device playlist's parent; -1 for other nodes.
  int DeviceOfNode(const QModelIndex &AIndex) const;
  // A file-browser drop from AFrom copies (Ctrl held, or another drive) rather than moves.
  bool FileBrowserDropCopies(const QString &AFrom, const QModelIndex &ATarget, Qt::KeyboardModifiers AModifiers) const;
  // Copies the folder into ATarget off the main thread (a taken name gets " (2)"), then the tree follows.
  void CopyFolderInto(const QString &AFolder, const QString &ATarget, const QString &ACaption);
  // Files dragged from the file-browser list onto a file-browser folder: copied (never over a file) or moved
  // there with their tracks' rows, in the worker.
  void DropFilesOnFileBrowserFolder(const QModelIndex &AIndex, const QStringList &AFiles, bool ACopy);
  // The files of a drop on a computer folder are there: the play queue, the caches, the list and the tree follow.
  void FilesMovedToFolder(const TExplorerFolderCommands::TFileMoves &AMoves, const QString &ACaption);
  // A node's track condition (empty when it stands for none), as the track lists get it.
  TSQLCondition NodeSQL(const QModelIndex &AIndex, const TSQLCondition &AFilter, bool ARecurse, bool &AForceCustom,
                        TSQLCondition &ASub, TQueryContentLimiter &ALimiter) const;
  // The statement of a node's tracks with all below it, unfiltered (the queue commands and drags); empty for none.
  TSQLCondition WholeNodeStatement(const QModelIndex &AIndex, TQueryContentLimiter &ALimiter) const;
  // The volumes a library or volume node stands for (none for other nodes); nullopt without node or connection.
  std::optional<QList<int>> VolumesOfNode(const QModelIndex &AIndex) const;
  // Asks for a category name (AInitial first); AName runs with it after OK.
  void AskCategoryName(const QString &ATitle, const QString &AInitial, std::function<void(const QString &)> AName);
  // After a category changed: the id lists of the category nodes go and the tree is rebuilt.
  void CategoriesChanged();
  // The item the track lists get for a node.
  void FillMusicLibraryItem(const QModelIndex &AIndex, const TSQLCondition &AFilter, bool ARecurse);
  // Sends the item, or clears the lists when its statement is empty.
  void CastMusicLibraryItem(bool AForceCast);
  // The folder of a computer-branch node, empty for other nodes.
  QString FolderOfNode(const QModelIndex &AIndex, bool ARemoveTrailingSlash) const;
  void RequestChildren(const QModelIndex &AIndex);
  void ChildrenBuilt(quint64 ASerial, const TExplorerBuild &ABuild, const QString &AError);
  void CacheItemArrived(int AType);
  void CacheThreadEnded();
  TExplorerContext MainContext() const;
  TExplorerBuildOptions BuildOptions() const;
  void StoreCurrentNode();
  void ContinueRestore();
  // A walk down the tree: from the node of serial Under each step finds one of its children (and may add steps);
  // the deepest node found is selected at the end. A step waits for children still being read.
  struct TBrowseWalk
  {
    quint64 Under = 0;
    std::deque<std::function<QModelIndex(const QModelIndex &)>> Steps;
    QPersistentModelIndex Deepest;
  };
  // With ASelectStartFirst the starting node is selected when its first step finds nothing.
  void StartWalk(const QModelIndex &AFrom, std::deque<std::function<QModelIndex(const QModelIndex &)>> ASteps,
                 bool ASelectStartFirst = false);
  void ContinueWalk();
  QModelIndex ChildWithCaption(const QModelIndex &AParent, const QString &ACaption, Qt::CaseSensitivity ACase) const;
  QModelIndex ChildWithID(const QModelIndex &AParent, int AID) const;
  QModelIndex FindStoredNode(const TStoredNode &AData, const QString &AParentCaption) const;
  QModelIndex ActiveNode() const;
  const TMusicLibraryNode *ActiveData() const;
  void CheckSettled();
  void ExecuteMenuItem(const QString &AName);

  TCustomBrowserEnvironment FEnv;
  std::unique_ptr<TQueryFieldDataController> FDBFields;
  std::unique_ptr<TMusicLibraryItem> FMusicLibraryItem;
  std::unique_ptr<TExplorerWorker> FWorker;
  TMusicLibraryModel *FModel = nullptr;
  QTreeView *FTree = nullptr;
  TFilterFrame *FFilterFrame = nullptr;
  QStringList FMountPoints, FDriveMountPoints;
  // Nodes whose children wait for a cached type, by type.
  QMap<int, QList<quint64>> FWaitingForCache;
  int FPending = 0;

  QPersistentModelIndex FLastBrowsingNode;
  QPersistentModelIndex FPreviousFocusedNode;
  // The right-clicked node while its menu is open: the node the menu's commands run on.
  QPersistentModelIndex FPopupNode;
  // The node being dragged out of the tree, from the drag's start to its end.
  QPersistentModelIndex FDragNode;
  // The mount point of a device this frame ejects, until the device layer reports it.
  QString FIpodRemoveDriveLetter;
  bool FUseRecursion = true;
  bool FKeyDown = false;
  bool FShowPopUp = false;
  bool FForceRefresh = false;
  bool FRefreshing = false;
  bool FRestoringSelection = false;

  std::optional<TBrowseWalk> FWalk;
  // The stored place: every node in tree order, then the focused one with its parent and fall-back.
  std::deque<TStoredNode> FRestoreQueue;
  quint64 FRestoreWaitSerial = 0;
  bool FRestoreFocus = false;
  bool FFocusWasNull = true;
  TStoredNode FFocused, FFallBack;
  QString FFocusedParent, FFallBackParent;
};

// Registers the explorer's view factory under "CustomBrowser".
void RegisterMusicExplorer();

} // namespace tavrin
