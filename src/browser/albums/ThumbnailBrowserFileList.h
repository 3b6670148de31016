#pragma once

// The album thumbnail list ("ThumbnailsFileList"): the albums of the loaded library track list as a grid of
// pictures, grouped and sorted by one album field chosen from the header or the "Grouping" menu. It holds no
// tracks of its own: its commands act on every loaded track of the selected albums. The pictures are thumbnails
// the loader's worker decodes; an album not decoded yet shows its frame only until the picture arrives.

#include "shell/views/BrowserSubViewCalls.h"
#include "shell/views/TavrinAbstractBrowserSubViewFrame.h"
#include "shell/views/ViewContext.h"
#include "core/global/Z9DataTypes.h"
#include "browser/albums/ThumbnailGrid.h"

#include <QImage>
#include <QList>

#include <memory>
#include <optional>
#include <vector>

class QAction;
class QHeaderView;
class QLabel;
class QMenu;
class QMimeData;
class QStandardItemModel;
class QTimer;

namespace tavrin {

class TAlbumViewDataModule;
class TTavrinTranslationEngine;
class TThumbnailLoader;

// The groups of an album list in its sorted order: a new group wherever the key changes, so equal keys apart
// make groups of their own. Empty for tgfUngrouped.
std::vector<TThumbnailGroup> BuildThumbnailGroups(const std::vector<const TKVXAlbumInformationItem *> &AAlbums,
                                                  TThumbnailGroupingField AField,
                                                  const TTavrinTranslationEngine &ATranslation);

class TThumbnailBrowserFileList : public TTavrinAbstractBrowserSubViewFrame, public ITrackListView, public IViewContext
{
  Q_OBJECT
public:
  // ALoader: where the thumbnails come from (default: the album views' loader).
  // ADataModule: where dropped pictures are stored (default: the program's).
  explicit TThumbnailBrowserFileList(TThumbnailLoader *ALoader = nullptr, TAlbumViewDataModule *ADataModule = nullptr);
  ~TThumbnailBrowserFileList() override;

  // The list the browser frame made last (the play-queue commands take its selection); nullptr when none lives.
  static TThumbnailBrowserFileList *LiveInstance();
  // What the commands ask of the list (its context): the selected albums' loaded tracks, the first selected
  // album as a track of that album, the focused album, the selected albums and the "Browse && Search" items on
  // the focused album.
  std::optional<QList<int>> SelectedTrackIDs() const override;
  std::optional<TKVXTrack> CurrentTrack() const override;
  int FocusedAlbumID() const override { return SelectedAlbumID(); }
  QList<int> CommandAlbumIDs() const override;
  INavigationActionOwner *BrowseAndSearchOwner() override { return FBrowseAndSearch.get(); }

  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject) override;
  void ShowView() override;
  void UpdateSettings() override;

  // ITrackListView
  // Albums whose facts are not cached yet are read on the data module's worker connection when it has one (the
  // grid shows them when they are in, AlbumsShown then), else at once.
  void PopulateAlbumView(bool AUpdateAlbumList) override;
  int SelectedAlbumID() const override;
  QString SelectedFilename() const override;
  void ClearItems() override;

  // The cell of a picture size (64, 96, 128; others read 128).
  static QSize CellSizeFor(int APictureSize);
  void SetPictureSize(int ASize);
  int PictureSize() const { return FPicSize; }
  void SetGrouping(TThumbnailGroupingField AField);
  // A header click: regroups by the column's field in the direction its indicator now shows.
  void HeaderClicked(int ASection);
  void ExpandCollapse();

  // The albums selected, in list order.
  std::vector<const TKVXAlbumInformationItem *> SelectedAlbums() const;
  // The loaded tracks of the selected albums (detail ids in list order).
  std::vector<int32_t> GetSelectedIDList() const;
  QList<int> GetDistinctAlbumIDs() const;
  // The hover command under the mouse, 0 for none.
  int HoverCommand() const { return FHooverCommandTS; }
  // The squares of the hover buttons of a cell (viewport coordinates).
  QList<QRect> HoverSquares(const QRect &ACell) const;
  // A drop on an album's cell goes to the command module's album picture command (DropAlbumPicture); answers
  // whether it was taken (PictureDropped once the picture is stored).
  bool DropOnAlbum(int ARow, const QMimeData &AData);
  // Runs what a hover command does.
  void RunHoverCommand(int ACommand);

  TThumbnailGrid *Grid() const { return FGrid; }
  TThumbnailAlbumModel *AlbumModel() const { return FModel; }
  QHeaderView *Header() const { return FHeader; }
  QLabel *TitleCaptionLabel() const { return FTitleCaption; }
  QMenu *AlbumMenu() const { return FAlbumMenu; }
  QAction *Action(const QString &AName) const;
  void UpdateTitle();

protected:
  void CreateAndRegister(bool ARegister) override;
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

Q_SIGNALS:
  // The grid holds the albums PopulateAlbumView asked for.
  void AlbumsShown();
  // A picture dropped on an album is its picture now.
  void PictureDropped(int AAlbumID);

private:
  void ShowAlbums(bool AWithFacts);
  void BuildActions();
  void PaintCell(QPainter &APainter, const QRect &ACell, int ARow, bool ASelected, bool AHot);
  void PaintBand(QPainter &APainter, const QRect &ABand, const TThumbnailGroup &AGroup);
  QRect PictureRect(const QRect &ACell) const;
  void SelectionChanged();
  void ShowSortIndicator(TThumbnailGroupingField AField, bool AFlip);
  void CheckGroupingAction(TThumbnailGroupingField AField);
  void RunNamedAction(const QString &AName);

  TThumbnailLoader &FLoader;
  TAlbumViewDataModule *FDataModule;
  TThumbnailGrid *FGrid = nullptr;
  TThumbnailAlbumModel *FModel = nullptr;
  QHeaderView *FHeader = nullptr;
  QStandardItemModel *FHeaderModel = nullptr;
  QLabel *FTitleCaption = nullptr;
  QMenu *FAlbumMenu = nullptr;
  QTimer *FMouseTimer = nullptr;
  QList<QAction *> FActions;
  QList<int> FDefinedHoverCommands;
  QImage FEmptyAlbum;
  int FPicSize = 128;
  int FHooverCommandTS = 0;
  int FFocusedID = -1;
  bool FExpanded = true;
  bool FDoNotSetColumn = false;
  bool FSortDescending = false;
  bool FPendingOperationRunning = false;
  int FFactsGeneration = 0;
  std::unique_ptr<INavigationActionOwner> FBrowseAndSearch;
  std::optional<TViewContextRegistration> FViewContext;
  bool FWasActive = false;
};

void RegisterThumbnailBrowserFileList();

} // namespace tavrin
