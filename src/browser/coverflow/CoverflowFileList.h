#pragma once

// The cover-flow track list ("CoverflowFileList"): the albums of the library track list as a strip of covers in
// the order of the active cover-flow template, and beneath it the tracks of the album in front, taken from the
// rows the library list has loaded (no query). The strip is a TGUIMotions; the track list is a tree of its own
// with its own selection manager, so that the commands act on its rows while this mode is shown.
//
// The albums are read in one query on a connection of the view's own, the album ids bound (through a temporary id
// table when they are more than a statement may bind). Albums without a picture file have their stored picture
// written into a private temporary folder for the strip's loader when the session says so. The track list follows
// the front cover 750 ms after the strip stops changing; a held arrow key reports only the cover it stops on.

#include "browser/coverflow/CoverflowTemplate.h"
#include "shell/views/BrowserSubViewCalls.h"
#include "shell/views/TavrinAbstractBrowserSubViewFrame.h"
#include "shell/views/ViewContext.h"
#include "database/VTManager.h"

#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QFrame;

namespace tavrin {

class TGUIMotions;
class TSelectionManager;
class TTrackListDelegate;
class TTrackNodePaintSource;
class TVSTTrackTree;
class TDatabaseListMenus;
class TDBLCatalogueCells;
struct TSelectedItems;

// One row of the album query.
struct TCoverflowItem
{
  quint32 AlbumID = 0;
  QString AlbumName;
  QString AlbumPicture;
  QString AlbumArtist;
  QString AlbumSubtitle;
  quint32 AlbumRating = 0;
};

// The covers of one fill, as the album reader hands them over.
struct TCoverflowFill
{
  std::vector<TCoverflowItem> Items;
  QString Statement;
  QString Error;
};

class TCoverflowReader;

class TCoverflowFileList : public TTavrinAbstractBrowserSubViewFrame,
                           public ITrackListView,
                           public ITrackListCommands,
                           public TVTTree,
                           public IViewContext
{
  Q_OBJECT
public:
  TCoverflowFileList();
  ~TCoverflowFileList() override;

  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject) override;
  void UpdateSettings() override;

  // The view while the cover flow is the track list shown; nullptr otherwise.
  static TCoverflowFileList *Shown();
  // The caption of a cover: album (with its subtitle in brackets) and album artist in the template's order.
  static QString CoverCaption(const TCoverflowItem &AItem, int ADisplayMode);
  // How far a drag of one pixel moves the strip, by the number of covers.
  static double DragFactor(int ACoverCount);
  // The most album ids bound in one statement; above it they go through a temporary table (tests lower it).
  static void SetMaxBoundIDs(int AValue);

  // ITrackListView.
  void PopulateView() override;
  void RefreshSummary() override { UpdateSelectionSummary(); }
  void ClearItems() override { DisableRenderingAndClear(); }
  int SelectedAlbumID() const override;
  // What the commands ask of the cover flow (its context): the album in front and the "Browse && Search" items
  // on it.
  int FocusedAlbumID() const override { return SelectedAlbumID(); }
  INavigationActionOwner *BrowseAndSearchOwner() override;
  // While it is shown, the main list's selection commands take the tracks of its list.
  QAbstractItemView *CommandTrackTree() override;
  std::optional<QList<QPair<QString, int>>> CommandFiles(bool AFailOnNoItems) override;
  QString SelectedFilename() const override;
  bool HasFocusedRow() const override;
  void RateFiles(int AValue) override;

  // ITrackListCommands.
  bool HasItems() const override;
  bool SelectAll() override;
  bool SelectNone() override;
  bool SelectInvert() override;
  bool SelectUnavailable() override;
  void AutoFitColumns() override;
  void ChangeSorting(std::function<void(bool)> ADone) override;
  void ResortView() override;

  // TVTTree.
  TTrackNodeModel &NodeModel() override { return *FModel; }
  QItemSelectionModel *SelectionModel() const override;
  int SortColumn() const override { return FSortColumn; }
  bool SortAscending() const override { return FSortAscending; }
  void SetSortColumn(int AColumn, bool AAscending) override;
  void SetChangeEventsEnabled(bool AEnabled) override { FChangeEventsEnabled = AEnabled; }
  void ScrollToNode(TTrackNodeModel::TNode ANode, bool ASelect) override;
  void SetNodeExpanded(TTrackNodeModel::TNode ANode, bool AExpanded) override;
  void Repaint() override;

  void StoreSelection();
  void DisableRenderingAndClear();
  QString SelectedArtist() const;
  void ForceInit();
  // The timer's handler: the front cover's tracks into the track list.
  void SelectedTimerTimer();
  // A picture file was obtained for the album in front (the command layer calls it).
  void UpdatePicture(const QString &AFilename);

  // The album commands: every row of the front album selected, then the command module's command.
  void RunAlbumCommand(const QString &AModuleAction);
  void SetRatingAlbum(int ATag);
  void SetReleaseTypeAlbum(int AImageIndex);
  void SetQualityAlbum(int ATag);
  void SetObscureAlbum(int ATag);
  // The album's picture removed; the cover shows the default picture and stays in front.
  void RemovePictureActionExecute();
  void AddUpdatePictureActionExecute(const QString &AExistingFilename = QString(), bool AVerbose = true);
  void DownloadAlbumPictureActionExecute();
  // "Reload": the album's original picture file stored again; "Load from tags": the picture of the first of the
  // album's files whose tags hold one.
  void ReloadPictureActionExecute();
  void LoadPictureFromTagsActionExecute();
  // "Change Sorting...": the sort dialog, then the strip in the new order when it answered OK.
  void CFSortingActionExecute();
  // The column template chosen in the header menu: stored and loaded.
  void LoadColumnTemplate(const QString &AFile);
  QString ColumnFilename() const { return FColumnFile; }
  // What a double click on a cover does (the album form).
  void AlbumDoubleclickActionExecute();

  TGUIMotions *Strip() const { return FStrip; }
  TVSTTrackTree *Tree() const { return FTree; }
  QTimer &SelectedTimer() { return FSelectedTimer; }
  QLabel *CaptionLabel() const { return FCaptionLabel; }
  QLabel *TitleCaptionLabel() const { return FTitleCaption; }
  QLabel *GroupLabel() const { return FGroupLabel; }
  QMenu *AlbumMenu() const { return FAlbumMenu; }
  TDatabaseListMenus *TrackMenus() const { return FMenus; }
  QAction *Action(const QString &AName) const;
  TSelectionManager &SelectionManager() const { return *FSelM; }
  const TCoverflowTemplateRecord &ActiveTemplate() const { return FActiveTemplate; }
  const std::vector<TCoverflowItem> &Items() const { return FItems; }
  // How often the strip was filled and the track list loaded, and the last album statement (tests).
  int FillsRun() const { return FFillsRun; }
  int TrackListLoads() const { return FTrackListLoads; }
  QString LastAlbumStatement() const { return FLastStatement; }
  QString TemporaryFolder() const { return FTempDir.path(); }
  // Where a dialog is answered without showing it (tests): the sort dialog's answer.
  void SetSortDialogHook(std::function<bool()> AHook) { FSortDialogHook = std::move(AHook); }

protected:
  void CreateAndRegister(bool ARegister) override;
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
  void resizeEvent(QResizeEvent *AEvent) override;

private:
  void LoadActiveTemplate();
  void FillDone(int AGeneration, TCoverflowFill AFill);
  void ImageChanged(int ACurrent);
  void ImageLoaded(int AIndex);
  void SelectionChanged();
  void UpdateSelectionSummary();
  void UpdateTitleCaption();
  void UpdateActionStates();
  void SetCoverSize();
  void BuildAlbumMenu();
  void SelectAllRows();
  void GiveCurrentCoverPicture(const QString &AFilename);
  // The manager's sorting and grouping applied to this view's tree, the library list active again afterwards.
  void WithOwnTree(const std::function<void(TVTManager &)> &AStep);
  void TrackDoubleClick();

  TGUIMotions *FStrip = nullptr;
  QFrame *FTitlePanel = nullptr;
  QLabel *FTitleCaption = nullptr;
  QLabel *FGroupLabel = nullptr;
  QLabel *FCaptionLabel = nullptr;
  QSplitter *FSplitter = nullptr;
  TVSTTrackTree *FTree = nullptr;
  QMenu *FAlbumMenu = nullptr;
  TDatabaseListMenus *FMenus = nullptr;
  std::unique_ptr<TTrackNodeModel> FModel;
  std::shared_ptr<TDBLCatalogueCells> FCells;
  std::unique_ptr<TTrackNodePaintSource> FPaintSource;
  TTrackListDelegate *FDelegate = nullptr;
  std::unique_ptr<TSelectionManager> FSelM;
  std::unique_ptr<TSelectedItems> FSelectedItems;
  QTimer FSelectedTimer;
  std::unique_ptr<TCoverflowReader> FReader;
  QTemporaryDir FTempDir;
  std::vector<TCoverflowItem> FItems;

  bool FPopupVisible = false;
  bool FNoScroll = false;
  int FStartX = 0;
  int FCurX = 0;
  double FSBP = 0;
  int FSelectedAlbum = -1;
  bool FMouseDown = false;
  bool FKeyDown = false;
  bool FZoomSelectedImage = false;
  bool FWorking = false;
  bool FChangeEventsEnabled = true;
  bool FImageLoadedAttached = true;
  int FSortColumn = -1;
  bool FSortAscending = true;
  TCoverflowTemplateRecord FActiveTemplate = TCoverflowTemplateRecord::Defaults();
  QString FColumnFile;
  int FFillsRun = 0;
  int FTrackListLoads = 0;
  QString FLastStatement;
  std::function<bool()> FSortDialogHook;
  std::unique_ptr<INavigationActionOwner> FBrowseAndSearch;
};

void RegisterCoverflowFileListView();

} // namespace tavrin
