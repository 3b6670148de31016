#pragma once

// The device track list ("IPodList"): the tracks of an attached iPod, or of one of its playlists or on-the-go
// playlists, as the music explorer's device nodes choose them. The whole device is listed in album, CD and track
// order; a playlist in its own order, which the user changes by dragging rows or with Move Up and Move Down and
// writes with Apply (Reset reads the playlist again). Delete removes the selected tracks from the device or from
// the playlist shown, after asking; Eject Device ejects the device shown. A row's "Synchronized" column says
// whether the library holds the track's id for this device. Add to Playlist puts the selected tracks of the whole
// device into a playlist the user picks. Showing a playlist makes its device the one the commands act on. The
// play-queue commands and a double click put the selected tracks' files on the device into the play queue; Copy
// Tracks to Device sends what the library track picker gives (into the playlist shown), Copy Tracks from Device
// copies the selected tracks into a folder the user picks. The header's menu chooses the column template.

#include "core/global/Z9DataTypes.h"
#include "shell/views/BrowserSubViewCalls.h"
#include "shell/views/TavrinAbstractBrowserSubViewFrame.h"
#include "shell/views/ViewContext.h"
#include "tracklists/container/QWJContainer.h"
#include "tracklists/ipod/IPodViewServices.h"

#include <QList>
#include <QPoint>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTreeView;
class QWidget;

namespace tavrin {

class TIPodDeviceManager;
class TSmallProgressForm;
class TSyncIpodWithLastFMThread;

// The list's own key below the product key: the column file it shows is kept there as "Column File".
inline constexpr const char *kIPodListKey = "WQNE";

// The playlist number of the first on-the-go playlist (9999 + n for on-the-go playlist n).
inline constexpr int kFirstOTGPlaylist = 9999;

// The iPod form of the track-list container: its columns from an iPod column template, and a flag set by every
// move of rows.
class TIPodContainer : public TQWJContainer
{
public:
  TIPodContainer(QTreeView *ATree, const QString &AColumnFile, QObject *AParent = nullptr);
  // Columns the user resized are kept in their template.
  ~TIPodContainer() override;
  // The columns of AFilename, which is kept as the list's column file.
  void CreateColumnsFromFile(const QString &AFilename);
  // A drag of rows marks the session's track-list dragging flag while it lasts.
  void StartDrag() override;
  void EndDrag() override;
  bool OrderChanged() const { return FOrderChanged; }
  // Setting it tells OnDirtyChanged.
  void SetOrderChanged(bool AValue);
  void SetOnDirtyChanged(std::function<void()> AHandler) { FOnDirtyChanged = std::move(AHandler); }
  void ClearItemList() { FModel->Clear(); }
  // A row's file on the device's file system.
  static QString FullNameOf(const TInfoStruct &ARow) { return FullName(ARow); }

private:
  bool FOrderChanged = false;
  std::function<void()> FOnDirtyChanged;
};

class TIPodFrame : public TTavrinAbstractBrowserSubViewFrame, public ITrackListCommands
{
public:
  explicit TIPodFrame(TIPodViewServices AServices = {});
  ~TIPodFrame() override;

  // The list the browser frame made, while it lives (the music explorer's device commands reach it so).
  static TIPodFrame *LiveInstance();

  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject) override;
  void RefreshView() override;
  void Delete() override { DeleteTracksActionExecute(); }

  void PopulateByDevice(int ADevice);
  void PopulatePlaylist(int ADevice, int APlaylist);
  void DeleteTracksActionExecute();
  void ApplyOrderActionExecute();
  void ResetOrderActionExecute() { PopulatePlaylist(FActiveDevice, FActivePlaylist); }
  void EjectActionExecute();
  // "Add to Playlist": the selected tracks of the whole device into the playlist the user picks.
  void AddToPlaylistActionExecute();
  // "Enqueue and Play", "Enqueue Next", "Enqueue Last": the selected rows' files that are there and audio files,
  // the first selected one playing with AndPlay.
  void Enqueue(TEnqueuePlace APlace);
  // A double click: the session's enqueue mode (its playing one while the player plays).
  void DoubleClickActionExecute();
  // "Copy Tracks to Device": what the library track picker gives (a folder: the files below it the device plays)
  // sent to the device shown, into the playlist shown; the list read again.
  void CopyToDeviceActionExecute();
  // "Copy Tracks from Device": the selected tracks copied into the folder the user picks.
  void CopyFromDeviceActionExecute();
  // "Synchronize iPod Playdata to Library": the selected tracks' play counts, ratings and last plays taken into
  // the library tracks the device's ids name, on a worker behind a small progress window; the plays newer than
  // the library knew queued for Last.fm when the setting says so. The music explorer's command selects every row
  // first.
  void SyncBackActionExecute();
  // Its Cancel: the worker held while the user is asked; Yes ends it after the item in work.
  void CancelPlayDataSync();
  bool PlayDataSyncRunning() const { return FSyncThread != nullptr; }
  TSmallProgressForm *PlayDataProgress() const { return FProgress; }
  QMenu *HeaderMenu() const { return FHeaderMenu; }
  QMenu *ColumnsMenu() const { return FColumnsMenu; }
  // "Change Columns...", then one item per iPod column template, the one shown in bold (its opening does this).
  void RebuildColumnsMenu();
  void LoadColumnTemplate(const QString &AFile);

  int ActiveDevice() const { return FActiveDevice; }
  int ActivePlaylist() const { return FActivePlaylist; }
  // The shown device's serial, empty when none is shown.
  QString DevSerial() const;
  TIPodContainer &Container() { return *FContainer; }
  QTreeView *Tree() const { return FTree; }
  QLabel *TitleLabel() const { return FTitle; }
  QWidget *PlaylistDirtyPanel() const { return FDirtyPanel; }
  QAction *Action(const QString &AName) const;
  QMenu *PopupMenu() const { return FPopup; }

  // ITrackListCommands: the browser frame's selection and order commands on the list shown.
  bool HasItems() const override { return FContainer->Model().Count() > 0; }
  bool SelectAll() override;
  bool SelectNone() override;
  bool SelectInvert() override;
  void MoveUp() override;
  void MoveDown() override;
  bool InPlaylistMode() const override { return FActivePlaylist >= 0; }
  void AutoFitColumns() override;
  void ConfigureColumns(std::function<void(const QString &)> AStoreTemplate) override;

protected:
  void CreateAndRegister(bool ARegister) override;
  // A playlist's rows dragged with the mouse to another place in it (the whole device keeps its order).
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  TIPodDeviceManager *Manager() const;
  QList<int> SyncIDs() const;
  void UpdateActionStates();
  void OrderDirtyChanged();
  // The title per the selection: the device's totals, the one selected track, or the selection's totals.
  void UpdateTitle();
  void SelectionChanged();
  QList<int> SelectedIDs() const;
  bool SelectionOrInformation();
  void BuildMenus();
  void PlayDataSyncDone(const QList<TLastFMIPodItem> &APlays);

  TIPodViewServices FServices;
  QTreeView *FTree = nullptr;
  QLabel *FTitle = nullptr;
  QWidget *FDirtyPanel = nullptr;
  QMenu *FPopup = nullptr;
  QMenu *FHeaderMenu = nullptr;
  QMenu *FColumnsMenu = nullptr;
  std::unique_ptr<TIPodContainer> FContainer;
  QList<QAction *> FActions;
  QList<int> FSyncIDList;
  int FActiveDevice = -1;
  int FActivePlaylist = -1;
  // The press that may start a drag of the selected rows, and whether the drag is on.
  QPoint FPressAt;
  int FPressRow = -1;
  bool FRowDrag = false;
  std::unique_ptr<TSyncIpodWithLastFMThread> FSyncThread;
  QPointer<TSmallProgressForm> FProgress;
  bool FPlayDataUpdateLastFM = false;
};

// The view's factory with the browser frame, every view it makes on AServices.
void RegisterIPodView(TIPodViewServices AServices);

} // namespace tavrin
