#pragma once

// "Album Picture Manager": the albums of a selection, one cell each with its picture (or "No Picture"), a status
// line and its names. "Download pictures" asks every selected album-picture plug-in for the unlocked albums, one
// album after the other, and shows each album's first downloaded picture; the arrows beside a cell's picture step
// through its candidates (the placeholder first: no picture), the lock at its top left keeps it out of downloads.
// "Search for pictures from disc" proposes for each album a picture of a folder tree the user picks (the album's
// own folder first, then the folders around it), walked and decoded in a worker. "Save changes" stores what
// changed: a downloaded candidate fetched by its plug-in and placed as the settings say, a local one placed, the
// placeholder removing the album's picture. Nothing is written before.
//
// The tool windows "PictureManager" (mode "Albums": album ids; mode "Artists": artist ids) and
// "AlbumPictureDownload" (the same, the download started at once). The download's thumbnails are decoded by its
// plug-in threads. Given the artist data of the program (its store of artist pictures) the window works on
// artists: their pictures, the artist-picture plug-ins, no album information.
//
//   TCMForm::TSDownload(owner, controller, {12, 13}, true);
//   TCMForm::TSDownload(owner, controller, {4}, false, std::move(artistData));

#include "core/helpers/SQLCondition.h"
#include "services/online/plugins/PluginDownloadThreads.h"
#include "ui/forms/UIBaseForm.h"
#include "viewkit/artists/ArtistInfoEditor.h"

#include <QList>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QAbstractListModel;
class QAction;
class QLabel;
class QListView;
class QMimeData;
class QProgressBar;
class QSplitter;
class QPushButton;
class QTimer;
class QTreeWidget;
class QThread;

namespace tavrin {

class TActionDataModule;
class TCoverManagerDataModule;
class ITrackPickerTree;
class TPluginController;
struct TCMPictures;
struct TCMRows;

class TCMForm : public TUIBaseForm
{
public:
  TCMForm(QWidget *AOwner, TPluginController &AController, const QList<int> &AAlbumIDs,
          std::unique_ptr<IArtistInfoData> AArtists = {});
  ~TCMForm() override;

  // Shows the window modally; true when something was saved.
  static bool TSDownload(QWidget *AOwner, TPluginController &AController, const QList<int> &AAlbumIDs, bool AAutoStart,
                         std::unique_ptr<IArtistInfoData> AArtists = {});
  bool ArtistMode() const { return FArtists != nullptr; }

  void Download();
  void CancelDownload();
  bool Downloading() const { return FThread != nullptr; }
  // The album the download asks for now (-1: none).
  int DownloadingIndex() const;
  // Stores every changed item, then reads the list again; ADone(saved count) when all are done.
  void SaveChanges(std::function<void(int)> ADone = {});
  bool HasUnsavedChanges() const;
  // "Search for pictures from disc": asks, lets the user pick the folder, then matches from it.
  void MatchFromFilesAction();
  // Proposes the pictures of AFolder's tree (minus the exclude list) for the unlocked albums; ADone(albums given
  // a picture) once they are shown; the pictures follow as the worker decodes them, those of the visible cells
  // first. A cancelled run shows what it proposed so far.
  void MatchFromFolder(const QString &AFolder, std::function<void(int)> ADone = {});
  void CancelMatching();
  bool Matching() const { return FMatchThread != nullptr; }

  int Count() const { return int(FItems.size()); }
  // Reads the item's stored picture, once (drawing its cell does, and a background timer for the others).
  void EnsureRead(int AIndex);
  TTSAlbumItem *Item(int AIndex) const;
  // Whether a cell in view still waits for its stored picture from the reader.
  bool VisiblePicturesPending() const;
  // The album's stored thumbnail for a cell whose stored picture file is gone; nothing while it is on its way.
  const QImage *StoredThumbnail(int AIndex);
  // The cell's status line ("No Picture", "Picture: 2/3, Size: 600x600 (Front)", ...).
  QString StatusText(int AIndex) const;
  void PrevCover(int AIndex);
  void NextCover(int AIndex);
  void ToggleLock(int AIndex);
  void RemovePicture(int AIndex);
  void Revert(int AIndex);
  // The information panel: the album's facts and its files; -1: none selected.
  void ShowInformation(int AIndex);
  QWidget *InformationPanel() const { return FInfo; }
  QTreeWidget *InformationFiles() const { return FInfoFiles; }
  ITrackPickerTree *LibraryTree() const { return FTree.get(); }
  TCoverManagerDataModule &Thumbnails() const { return *FThumbnails; }
  QString InformationValue(int AField) const;
  // "Lock all with pictures": every item read, exactly those that had a picture locked.
  void LockAllWithPictures();
  // "Load picture from file": the dialog starts in the folder of the album's stored picture.
  void LoadPictureAction(int AIndex);
  // The file as the item's new picture, decoded in the background.
  void LoadPictureFromFile(int AIndex, const QString &AFile);
  // Something dropped on a cell: one picture file (a bitmap file as a JPEG copy) or a picture (saved as a JPEG),
  // loaded as the item's picture; false when it is neither.
  bool DropOnCell(int AIndex, const QMimeData &AData);
  // "View fullsize picture": the active candidate in a picture window of ours.
  bool ViewFullSize(int AIndex);
  // The "Filter" menu's "Show items with pictures" and "Show items without pictures" (both or neither: all).
  QAction *WithPicturesFilter() const { return FWithPictures; }
  QAction *WithoutPicturesFilter() const { return FWithoutPictures; }
  // "Hide/show Left Sidebar" (the tree) and "Hide/show Right Sidebar" (the information panel), checked while
  // their panel shows; the splitter between them and the list.
  QAction *LeftSidebarAction() const { return FLeftSidebar; }
  QAction *RightSidebarAction() const { return FRightSidebar; }
  QSplitter *Sidebars() const { return FSplitter; }

  QListView *List() const { return FList; }
  QPushButton *DownloadButton() const { return FDownload; }
  QPushButton *SaveButton() const { return FSave; }
  QPushButton *MatchButton() const { return FMatch; }
  QPushButton *OptionsButton() const { return FOptions; }
  // Where a cell's commands are (in the list's viewport).
  static QRect PrevArea(const QRect &ACell);
  static QRect NextArea(const QRect &ACell);
  static QRect LockArea(const QRect &ACell);
  static QRect ViewArea(const QRect &ACell);
  static QRect LoadArea(const QRect &ACell);
  static bool CanViewFullSize(const TTSAlbumItem &AItem);
  // The commands of a cell under the mouse: the one whose area holds the point, when it can act there.
  enum THoverCommand { hcUndefined, hcViewOrgPicture, hcPrevCover, hcNextCover, hcLoadPicture, hcToggleLock };
  THoverCommand CommandAt(int ARow, const QPoint &AAt) const;
  static QString HintText(THoverCommand ACommand);
  // The cell under the mouse (-1: none) and its command there.
  int HoveredRow() const { return FHoverRow; }
  THoverCommand HoveredCommand() const { return FHoverCommand; }

protected:
  void done(int AResult) override;
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  void Fill();
  void ReadLocalPicture(TTSAlbumItem &AItem);
  // A stored picture the reader decoded, for the item that asked for it if it still waits for it.
  void StoredPictureRead(quint64 ARequest, const QString &AFile, QSize AFull, const QImage &APicture);
  void ReadAll();
  void DownloadEnded();
  void Repaint();
  void StopMatching();
  // True when nothing is unsaved or the user lets the changes go ("...will be lost if <AIf>...").
  bool MayLoseChanges(const QString &AIf);
  void FilterChanged();
  void HoverAt(const QPoint &AAt);
  void EnableWhileDownloading(bool AEnabled);
  void RunCommand(THoverCommand ACommand, int ARow);
  void ApplyMatches(const std::vector<QString> &AMatches, const std::function<void(int)> &ADone);
  void ApplyNext(std::shared_ptr<std::vector<int>> APending, int ASaved, std::function<void(int)> ADone);

  TPluginController &FController;
  QList<int> FAlbumIDs;
  // The tracks' condition of the tree's node of the albums (artists) given.
  TSQLCondition FGivenCondition;
  std::unique_ptr<IArtistInfoData> FArtists;
  // The music explorer's tree on the left, which chooses the albums listed (none when no explorer is there).
  std::unique_ptr<ITrackPickerTree> FTree;
  // One item per cell, made from the rows read when it is first needed: a long list shows before most of its
  // items are made.
  mutable std::vector<std::unique_ptr<TTSAlbumItem>> FItems;
  std::unique_ptr<TCMRows> FRows;
  std::unique_ptr<TTSDownloadThead> FThread;
  std::unique_ptr<TCMPictures> FPictures;
  std::unique_ptr<TCoverManagerDataModule> FThumbnails;
  std::unique_ptr<QThread> FMatchThread;
  std::unique_ptr<QThread> FLoadThread;
  std::unique_ptr<QThread> FConvertThread;
  int FFillCount = 0;
  uint8_t FThumbnailModeSize = 128;
  std::shared_ptr<std::atomic<bool>> FMatchCancelled;
  QTimer *FBackground = nullptr;
  QTimer *FHoverTimer = nullptr;
  int FHoverRow = -1;
  THoverCommand FHoverCommand = hcUndefined;
  bool FMouseOverList = false;
  int FBackgroundIndex = 0;
  bool FSaving = false;
  int FSavedCount = 0;
  int FSaveIndex = 0;

  QListView *FList = nullptr;
  QAbstractListModel *FModel = nullptr;
  QLabel *FHeader = nullptr;
  QWidget *FDownloadBar = nullptr;
  QPushButton *FDownload = nullptr;
  QPushButton *FSave = nullptr;
  QPushButton *FCancelDownload = nullptr;
  QPushButton *FMatch = nullptr;
  QPushButton *FOptions = nullptr;
  QAction *FWithPictures = nullptr;
  QWidget *FInfo = nullptr;
  QLabel *FInfoCaptions[9] = {};
  QLabel *FInfoValues[9] = {};
  QTreeWidget *FInfoFiles = nullptr;
  const TTSAlbumItem *FShownItem = nullptr;
  QAction *FWithoutPictures = nullptr;
  QAction *FLeftSidebar = nullptr;
  QAction *FRightSidebar = nullptr;
  QSplitter *FSplitter = nullptr;
  QWidget *FMatchBar = nullptr;
  QLabel *FMatchStatus = nullptr;
  QProgressBar *FMatchProgress = nullptr;
};

// Registers "PictureManager" and "AlbumPictureDownload" over the program's plug-in controller; AArtists makes the
// artist data the artist mode works on (without it that mode is not available).
void RegisterAlbumPictureManager(std::function<TPluginController *()> AController,
                                 std::function<std::unique_ptr<IArtistInfoData>()> AArtists = {});

} // namespace tavrin
