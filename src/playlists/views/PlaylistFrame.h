#pragma once

// The playlists view: one tree of three sections (smart playlists on disk, playlists and web-radio channels in the
// collection database), each grouped in folders. Selecting a smart playlist or a playlist makes the track lists
// show its tracks (cbfPlaylistBrowserChange); the commands create, edit, move, remove, shuffle and enqueue what
// the context node stands for: the node last right-clicked while its menu is open, else the focused node. A
// right click never moves the selection.

#include "shell/views/TavrinAbstractBrowserSubViewFrame.h"
#include "core/helpers/SQLCondition.h"
#include "services/playlists/NowPlayingList.h"
#include "playlists/views/TrackPicker.h"

#include <QHash>
#include <QPersistentModelIndex>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenu;
class QMimeData;
class QToolBar;
class QTreeView;

namespace tavrin {

class TPLSDataModule;
class TPlaylistTreeModel;
class TPlaylistTreeStore;
class TTavrinSession;
struct TTrackDrag;

// What the view asks of the user. The program's answers open the dialogs; tests answer in their place.
class IPlaylistFrameDialogs
{
public:
  virtual ~IPlaylistFrameDialogs() = default;
  // A Yes/No question; true for Yes.
  virtual bool Confirm(const QString &AText);
  virtual void Error(const QString &AText);
  // The folder-name prompt (OK only for a name not among AExisting); true on OK with the name typed.
  virtual bool AskName(const QString &ACaption, const QString &ALabel, QString &AValue, const QString &AWarning,
                       const QStringList &AExisting);
  // The new-playlist dialog (AEditMode: editing the playlist of that name); true on OK.
  virtual bool PlaylistDetails(TPLSDataModule &AModule, QString &AName, QString &AComment, bool AEditMode);
  // The stream address dialog, adding or editing; true on OK.
  virtual bool StreamAddress(QString &AAddress, QString &ATitle, bool AEdit);
  // The library track picker, opened over AParent's window: ADone gets its answer when the user closes it.
  virtual void PickTracks(QWidget *AParent, TSelectDBTrackForm::TPickedHandler ADone);
  // The query builder for a new smart playlist in the folder, or for the file, opened without waiting for it;
  // ADone(true) when it saved.
  virtual void NewSmartPlaylist(const QString &AFolder, std::function<void(bool ASaved)> ADone);
  virtual void EditSmartPlaylist(const QString &AFilename, std::function<void(bool ASaved)> ADone);
};

class TPlaylistFrame : public TTavrinAbstractBrowserSubViewFrame
{
public:
  using TCommandGuard = std::function<bool(bool AAllowOnNormalRestriction)>;
  enum TEnqueueMode { emPlay, emNext, emLast };

  ~TPlaylistFrame() override;

  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject) override;
  QString GetViewName() const override;
  void ShowView() override;
  void RefreshView() override { RefreshActionExecute(); }
  void UpdateSettings() override;
  void Delete() override { GenRemove(); }

  void SetDialogs(std::unique_ptr<IPlaylistFrameDialogs> ADialogs);
  void SetCommandGuard(TCommandGuard AGuard) { FGuard = std::move(AGuard); }
  // Tests: whether the browser frame shows this view (the program asks the frame).
  void SetActiveCheck(std::function<bool()> ACheck) { FIsActive = std::move(ACheck); }

  QTreeView *Tree() const { return FTree; }
  TPlaylistTreeModel *Model() const { return FModel.get(); }
  TPlaylistTreeStore &Store() const { return *FStore; }
  QAction *Action(const QString &AName) const { return FActions.value(AName); }
  QToolBar *Toolbar() const { return FToolbar; }
  // The pop-up menu of a node's section and kind (built anew; the caller owns it).
  QMenu *BuildPopupMenu(const QModelIndex &ANode);
  // The node the commands act on.
  QModelIndex ContextNode() const;
  // A right-button press on the node: it becomes the context node until the next press.
  void SetContextNode(const QModelIndex &ANode) { FContextNode = ANode; }
  int SelectedPlaylistID() const;
  // The node the track lists show.
  QModelIndex ShownNode() const { return FLastBrowsingNode; }

  // Rebuilds the tree, keeping the open branches and the selected node.
  void RebuildTree();
  void RefreshActionExecute();
  // Hands the node to the track lists (ignored for the node shown already unless forced).
  void ApplyNode(const QModelIndex &ANode, bool AForce = false);
  // The ids of the expanded playlist folders, and opening them again.
  void SaveExpandedFolders();
  void RestoreExpandedFolders();

  // ---- Commands on the context node --------------------------------------------------------------------------
  void NewPlaylist();
  void EditPlaylist();
  void RemovePlaylist();
  void EnqueuePlaylist(TEnqueueMode AMode);
  void AddFilesToPlaylist();
  void RandomizePlaylist();
  void NewFolder();
  void RenameFolder();
  void DeleteFolder();
  void NewSmartPlaylist();
  void EditSmartPlaylist();
  void RenameSmartPlaylist();
  void RemoveSmartPlaylist();
  void EnqueueSmartPlaylist(TEnqueueMode AMode);
  void AddChannel();
  void EditChannel();
  void RemoveChannel();
  void EnqueueChannel(TEnqueueMode AMode);
  // The section-independent commands of the toolbar.
  void GenEdit();
  void GenRemove();
  void GenEnqueue(TEnqueueMode AMode);
  void ExpandCollapse();
  // Enables the commands for the focused node.
  void UpdateCommandStates();

  // ---- Drag and drop -----------------------------------------------------------------------------------------
  // Whether the node ADragged of this view may be dropped on ATarget.
  bool CanDropNode(const QModelIndex &ADragged, const QModelIndex &ATarget) const;
  // Drops the node ADragged on ATarget; false when refused (a box says why).
  bool DropNode(const QModelIndex &ADragged, const QModelIndex &ATarget);
  // The tracks a drag of a track list carried, dropped on a playlist; with AMove (Shift) they also leave the
  // playlist shown when the list shows one.
  void DropTracks(const QModelIndex &ATarget, const TTrackDrag &ADrag, bool AMove);
  // Entries dragged from the play queue, dropped on a playlist: their files are added to it.
  void DropQueueEntries(const QModelIndex &ATarget, const TTrackDrag &ADrag);
  // Files from a file manager dropped on a playlist.
  void DropFiles(const QModelIndex &ATarget, const QStringList &AFiles);
  // The drag of a node starts or ends: the session's flags other views read.
  void StartNodeDrag(const QModelIndex &ANode);
  void EndNodeDrag();

protected:
  TPlaylistFrame(TPLSDataModule *APLSDM, TTavrinSession *ASession, std::unique_ptr<TPlaylistTreeStore> AStore);
  void CreateAndRegister(bool ARegister) override;
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  // Adds what the picker answered to the playlist AID, then shows ANode again.
  void AddPickedToPlaylist(int AID, const QPersistentModelIndex &ANode, const TSelectDBTrackForm::TPicked &APicked);
  friend class TTavrinAbstractBrowserSubViewFrame;

  TTavrinSession &Session() const;
  bool Allowed(bool AAllowOnNormalRestriction = false) const;
  void CreateActions();
  QAction *AddAction(const QString &AName, const QString &ACaption, std::function<void()> ARun);
  const TPlaylistNode *ContextData() const;
  // The folder a new playlist or channel goes into (-1: none), remembering its node for the reload.
  int TargetFolder(const QModelIndex &ANode);
  void ReloadNode(const QModelIndex &ANode, TPlaylistNodeType ASection);
  void RebuildSectionRoot(TPlaylistNodeType ASection);
  void ReloadPlaylistItem(int AID, bool ASort);
  void ReloadStatistics(const QModelIndex &ANode);
  bool DropMime(const QMimeData *AData, const QModelIndex &ATarget, bool ADrop);
  QModelIndex Branch(const QModelIndex &ANode) const;
  QStringList SmartPlaylistNames(const QString &AFolder) const;
  void ExpandInOrder(const QSet<QString> &APaths);
  void WalkExpanding(const std::function<bool(const QModelIndex &)> &AOpen);
  void ExpandNode(const QModelIndex &ANode);

  TPLSDataModule *FPLSDM;
  TTavrinSession *FSession;
  std::unique_ptr<TPlaylistTreeStore> FStore;
  std::unique_ptr<TPlaylistTreeModel> FModel;
  std::unique_ptr<IPlaylistFrameDialogs> FDialogs;
  std::unique_ptr<QObject> FRequest;
  TCommandGuard FGuard;
  std::function<bool()> FIsActive;
  QTreeView *FTree = nullptr;
  QToolBar *FToolbar = nullptr;
  QHash<QString, QAction *> FActions;
  QPersistentModelIndex FLastBrowsingNode;
  QPersistentModelIndex FContextNode;
  QPersistentModelIndex FStoredPlaylistRoot;
  QPersistentModelIndex FDraggedNode;
  bool FForceRefresh = false;
  bool FExpanded = false;
  bool FDoNotStoreExpanded = true;
  bool FShowPopup = false;
};

// Registers the view's factory under the playlists' view name; AQueue answers the program's playlist data module
// (null until the database is open: no view then).
void RegisterPlaylistsView(std::function<TPLSDataModule *()> AQueue);

} // namespace tavrin
