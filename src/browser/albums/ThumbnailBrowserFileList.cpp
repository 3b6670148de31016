/*
 * Shows the albums of the track manager as a grid of picture cells, with a header that sorts and
 * groups them, hover buttons and a context menu. PopulateAlbumView refreshes the list and the
 * cached album facts, if need be on a worker, and ShowAlbums then sorts, groups and hands the rows
 * to the model. The rows are plain pointers into the manager's list, so they have to be dropped
 * before that list is sorted or rebuilt. Grouping and picture size live in the session and the
 * registry, and selection changes go out through the session and the browser's event manager.
 */
#include "browser/albums/ThumbnailBrowserFileList.h"

#include "browser/albums/AlbumBrowserViewFrame.h"
#include "browser/albums/AlbumViewDataModule.h"
#include "shell/views/BrowserSubViewFactory.h"
#include "viewkit/menus/MenuItems.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/pictures/AlbumPictureCacheManager.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseCommandHelper.h"
#include "database/VTManager.h"
#include "database/cache/AlbumInformationCache.h"
#include "database/cache/TrackDataCache.h"
#include "shell/commands/AlbumNavigationOwner.h"
#include "foundation/Journal.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/CrossNavigationMenus.h"
#include "browser/albums/AlbumHoverCommands.h"
#include "viewkit/selection/SelectionManager.h"
#include "ui/look/QWJGraphicHelper.h"
#include "ui/look/ResourceDataModule.h"
#include "ui/pictures/TavrinImageCacheController.h"

#include <QPointer>
#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QCursor>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>

#include <set>
#include <unordered_set>

namespace tavrin {

namespace {

TTavrinSession &ThumbSession() { return *TTavrinSession::GetInstance(); }

// The header column of each grouping field, and the field of each column.
constexpr TThumbnailGroupingField kThumbnailColumnFields[] = {tgfArtist, tgfAlbum,      tgfPublisher,  tgfCDs,
                                                              tgfRating, tgfReleaseType, tgfReleaseYear};
// Gives -1 for a field without a column, such as tgfUngrouped. The table's order must match the
// captions and widths set in CreateAndRegister, because a clicked section number is used as an
// index into it.
int ThumbnailColumnOf(TThumbnailGroupingField AField)
{
  for (int i = 0; i < 7; ++i)
    if (kThumbnailColumnFields[i] == AField)
      return i;
  return -1;
}

// One command of the context menu. Name becomes the action's object name, which Action, the hover
// buttons and the trigger handler compare by text, so renaming one means changing it in all these
// places.
struct TThumbnailActionRow
{
  const char *Name;
  const char *Caption;
};
// The view's own commands; the grouping actions follow the fields' order of the menu.
constexpr TThumbnailActionRow kThumbnailActions[] = {
    {"PlayAlbumAction", "Enqueue and Play"},  {"EnqueueNextAction", "Enqueue Next"},
    {"EnqueueAlbumAction", "Enqueue Last"},   {"AddPictureAction", "Add/Update..."},
    {"ViewOrgPictureAction", "View original"}, {"DownloadAlbumPictureAction", "Album picture..."},
    {"LoadPicturesFromTagsAction", "Load from tags"}, {"SaveAlbumPictureToTagsAction", "Save to tags..."},
};
// One grouping choice: the action's object name, its caption, and the field passed to SetGrouping
// when it is chosen.
struct TThumbnailGroupingRow
{
  const char *Name;
  const char *Caption;
  TThumbnailGroupingField Field;
};
constexpr TThumbnailGroupingRow kThumbnailGroupings[] = {
    {"UngroupedAction", "No Grouping", tgfUngrouped},       {"GroupByArtistAction", "Artist", tgfArtist},
    {"GroupByAlbumAction", "Album", tgfAlbum},              {"GroupByYearAction", "Release Year", tgfReleaseYear},
    {"GroupByRatingAction", "Rating", tgfRating},           {"GroupByReleaseTypeAction", "Release Type", tgfReleaseType},
    {"GroupByCDsAction", "Total CDs", tgfCDs},              {"GroupByPublisherAction", "Publisher", tgfPublisher},
};

// The hover buttons' actions by command number: the view's own first, then the action module's.
const char *ThumbnailHoverActionName(int ACommand)
{
  // Indexed directly by command number, so the order of the names must follow the numbering of the
  // hover commands. Entry 0 is null because 0 means no command.
  static const char *const names[] = {nullptr,          "PlayAlbumAction",      "EnqueueNextAction",
                                      "EnqueueAlbumAction", "AddPictureAction",  "ViewOrgPictureAction",
                                      "DownloadAlbumPictureAction", "FileListTaggerAction", "TagEditorAction",
                                      "actFRWizard",    "FN2TAction",           "actMPEGAnalyzer"};
  // Null for 0, negative numbers and numbers past the last command; PaintCell and RunHoverCommand
  // both skip a null name.
  return ACommand > 0 && ACommand <= ahcMPEGAnalyzer ? names[ACommand] : nullptr;
}

// The character is taken as it stands, without changing its case, so "a" and "A" are different
// keys.
QString FirstCharacterKey(const QString &AText)
{
  return AText.isEmpty() ? QString() : QString(AText.at(0));
}

} // namespace

// Walks the albums once and merges neighbours with equal keys into a run. The list must already be
// sorted by the same field, or a key would show up in several groups. Artists Abba, Air and Beck
// give "A" with First 0 and Count 2, then "B" with First 2 and Count 1. The pointers are
// dereferenced without a check, so none may be null.
std::vector<TThumbnailGroup> BuildThumbnailGroups(const std::vector<const TKVXAlbumInformationItem *> &AAlbums,
                                                  TThumbnailGroupingField AField,
                                                  const TTavrinTranslationEngine &ATranslation)
{
  std::vector<TThumbnailGroup> groups;
  // No groups at all, rather than one group holding everything, is how the ungrouped view is
  // expressed.
  if (AField == tgfUngrouped || AField == tgfAlbumID)
    return groups;
  const auto keyOf = [AField](const TKVXAlbumInformationItem &a) -> QString {
    switch (AField) {
    case tgfArtist: {
      const QString key = FirstCharacterKey(a.AlbumArtist);
      return key.isEmpty() ? QStringLiteral("Undefined Artist") : key;
    }
    case tgfAlbum: {
      const QString key = FirstCharacterKey(a.Album);
      return key.isEmpty() ? QStringLiteral("Undefined Album") : key;
    }
    case tgfPublisher: return a.Publisher.isEmpty() ? QStringLiteral("Undefined Publisher") : a.Publisher;
    case tgfReleaseYear: return QString::number(a.ReleaseYear);
    case tgfRating: return QString::number(a.Rating);
    case tgfReleaseType: return QString::number(a.ReleaseType);
    case tgfCDs: return QString::number(a.CDs);
    // A field without a case of its own gives every album the same empty key, and so a single
    // group.
    default: return QString();
    }
  };
  for (int row = 0; row < int(AAlbums.size()); ++row) {
    const QString key = keyOf(*AAlbums[size_t(row)]);
    if (!groups.empty() && groups.back().Key == key) {
      ++groups.back().Count;
      continue;
    }
    TThumbnailGroup group;
    group.First = row;
    group.Count = 1;
    group.Key = key;
    // The key holds the number as text, so it is turned back into a number here. A rating band
    // gets just an image, a release type gets an image and a caption, and the other fields get
    // their key as caption.
    switch (AField) {
    case tgfRating:
      group.Image = TQWJClassHelper::DownsizeRating(uint8_t(key.toInt()));
      break;
    case tgfReleaseType:
      group.Image = key.toInt();
      // The strings are offset by one from the release types: type 0 reads string 1, type 3 reads
      // string 4.
      group.Caption = ATranslation.ReleaseTypeString(key.toInt() + 1);
      break;
    default:
      group.Caption = key;
    }
    groups.push_back(std::move(group));
  }
  return groups;
}

// ---------------------------------------------------------------------------------------------------------------

TThumbnailBrowserFileList::TThumbnailBrowserFileList(TThumbnailLoader *ALoader, TAlbumViewDataModule *ADataModule)
    : FLoader(ALoader ? *ALoader : TThumbnailLoader::Albums()),
      FDataModule(ADataModule ? ADataModule : &ProgramAlbumViewDataModule())
{
}

namespace {
// The view that was created last. It is not an owner, and it is null before the first
// CreateAndRegister.
TThumbnailBrowserFileList *GThumbnailLive = nullptr;
} // namespace

TThumbnailBrowserFileList *TThumbnailBrowserFileList::LiveInstance() { return GThumbnailLive; }

// Holds a list in any case; with nothing selected the list is empty and not nullopt.
std::optional<QList<int>> TThumbnailBrowserFileList::SelectedTrackIDs() const
{
  const std::vector<int32_t> ids = GetSelectedIDList();
  return QList<int>(ids.begin(), ids.end());
}

// Builds a stand-alone track from the first selected album, so commands that expect a track can
// read the album's values. Fields not set here keep their defaults.
std::optional<TKVXTrack> TThumbnailBrowserFileList::CurrentTrack() const
{
  const std::vector<const TKVXAlbumInformationItem *> albums = SelectedAlbums();
  if (albums.empty())
    return std::nullopt;
  const TKVXAlbumInformationItem &a = *albums.front();
  TKVXTrack track;
  // There is no real track behind these values, and -1 marks that.
  track.ID = -1;
  track.Album_ID = a.AlbumID;
  track.SetAlbum(a.Album);
  track.SetText(TKVXTrackText::AlbumArtist, a.AlbumArtist);
  track.SetText(TKVXTrackText::Genre, a.Genre);
  track.SetText(TKVXTrackText::Publisher, a.Publisher);
  track.RelYear = a.ReleaseYear;
  track.Rating = a.Rating;
  return track;
}

QList<int> TThumbnailBrowserFileList::CommandAlbumIDs() const
{
  QList<int> ids;
  for (const TKVXAlbumInformationItem *album : SelectedAlbums())
    ids << album->AlbumID;
  return ids;
}

TThumbnailBrowserFileList::~TThumbnailBrowserFileList()
{
  // A newer view may have taken the pointer over since; only the view still registered may clear
  // it.
  if (GThumbnailLive == this)
    GThumbnailLive = nullptr;
}

// Sizes other than 64 and 96 count as 128, as in SetPictureSize. 128 gives a cell of 160 x 186 and
// 64 gives 96 x 122.
QSize TThumbnailBrowserFileList::CellSizeFor(int APictureSize)
{
  const int size = APictureSize == 64 || APictureSize == 96 ? APictureSize : 128;
  // The picture's cell with its caption, 16 pixels wider and higher for the gaps.
  return QSize(size + 16 + 16, size + 42 + 16);
}

// Builds the widgets, then the actions, then restores the stored settings. The order matters:
// SetPictureSize needs the grid and both it and CheckGroupingAction look actions up by name, so
// they come after BuildActions.
void TThumbnailBrowserFileList::CreateAndRegister(bool ARegister)
{
  TTavrinAbstractBrowserSubViewFrame::CreateAndRegister(ARegister);
  GThumbnailLive = this;
  FBrowseAndSearch = std::make_unique<TAlbumNavigationOwner>([this] { return SelectedAlbumID(); });
  FViewContext.emplace(QLatin1String(BrowserViewNames::ThumbnailsFileList), *this);
  setObjectName(QStringLiteral("ThumbnailBrowserFileList"));
  const TTavrinTranslationEngine &tr = TTavrinTranslationEngine::GetInstance();
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto *title = new QFrame(this);
  title->setObjectName(QStringLiteral("TrackListQWJGradientPanel"));
  title->setStyleSheet(QStringLiteral("#TrackListQWJGradientPanel { background: qlineargradient(x1:0, y1:0, x2:0, "
                                      "y2:1, stop:0 #387087, stop:1 #1F586C); } QLabel { color: white; }"));
  auto *titleLayout = new QHBoxLayout(title);
  titleLayout->setContentsMargins(4, 2, 4, 2);
  FTitleCaption = new QLabel(title);
  FTitleCaption->setObjectName(QStringLiteral("TitleCaptionLabel"));
  // Plain text keeps the label from reading angle brackets in the status text as markup.
  FTitleCaption->setTextFormat(Qt::PlainText);
  FTitleCaption->setText(tr.MiscString(466));
  titleLayout->addWidget(FTitleCaption, 1);
  layout->addWidget(title);

  // A model without rows that merely carries the seven captions, because the header stands alone
  // above the grid and has no table below it.
  FHeaderModel = new QStandardItemModel(0, 7, this);
  // In the column order of kThumbnailColumnFields.
  const int captions[] = {3, 4, 38, 77, 39, 55, 40};
  const int widths[] = {80, 80, 80, 80, 80, 90, 80};
  FHeader = new QHeaderView(Qt::Horizontal, this);
  FHeader->setObjectName(QStringLiteral("ELVHeader"));
  FHeader->setModel(FHeaderModel);
  for (int i = 0; i < 7; ++i) {
    FHeaderModel->setHeaderData(i, Qt::Horizontal, tr.AFEDBEString(captions[i]));
    FHeader->resizeSection(i, widths[i]);
  }
  FHeader->setSectionsClickable(true);
  FHeader->setSectionsMovable(false);
  FHeader->setFixedHeight(20);
  FHeader->setStretchLastSection(false);
  connect(FHeader, &QHeaderView::sectionClicked, this, &TThumbnailBrowserFileList::HeaderClicked);
  layout->addWidget(FHeader);

  FModel = new TThumbnailAlbumModel(this);
  FGrid = new TThumbnailGrid(this);
  FGrid->setObjectName(QStringLiteral("ELV"));
  FGrid->setAccessibleName(tr.MiscString(466));
  FGrid->setModel(FModel);
  // The grid handles layout and the mouse and calls back here for the drawing, since the album
  // data, pictures and icons are known to this view.
  FGrid->PaintCell = [this](QPainter &p, const QRect &r, int row, bool selected, bool hot) {
    PaintCell(p, r, row, selected, hot);
  };
  FGrid->PaintBand = [this](QPainter &p, const QRect &r, const TThumbnailGroup &g) { PaintBand(p, r, g); };
  FGrid->AcceptsDrop = [](const QMimeData &AData) { return AcceptsAlbumPictureDrop(AData); };
  FGrid->Drop = [this](int ARow, const QMimeData &AData) { return DropOnAlbum(ARow, AData); };
  FGrid->setAcceptDrops(true);
  FGrid->viewport()->setAcceptDrops(true);
  FGrid->setDragDropMode(QAbstractItemView::DropOnly);
  // Two filters with different jobs: the viewport receives the mouse and context menu events, the
  // grid itself the focus.
  FGrid->viewport()->installEventFilter(this);
  FGrid->installEventFilter(this);
  // Connected after setModel, which gives the grid a new selection model; a connection made
  // earlier would hang on the old one.
  connect(FGrid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TThumbnailBrowserFileList::SelectionChanged);
  connect(FGrid, &TThumbnailGrid::MouseMovedOver, this, [this](int ARow, const QPoint &APoint) {
    // Cleared on each move, so a command stays set only while the pointer is on its button. The
    // event filter takes 0 as no button.
    FHooverCommandTS = 0;
    bool overButton = false;
    if (ARow >= 0) {
      const QRect cell = FGrid->visualRect(FModel->index(ARow, 0));
      // The same squares PaintCell draws, so what is hit is what is seen.
      const QList<QRect> squares = HoverSquares(cell);
      FHooverCommandTS = HoverCommandAt(FDefinedHoverCommands, squares, APoint);
      for (const QRect &s : squares)
        overButton = overButton || s.contains(APoint);
    }
    FGrid->viewport()->setCursor(overButton ? Qt::PointingHandCursor : Qt::ArrowCursor);
  });
  connect(FGrid, &QAbstractItemView::doubleClicked, this, [this] { RunNamedAction(QStringLiteral("PlayAlbumAction")); });
  // A repaint is enough, as PaintCell asks the loader for the picture again. qOverload selects the
  // update slot that takes no arguments.
  connect(&FLoader, &TThumbnailLoader::Arrived, FGrid->viewport(), qOverload<>(&QWidget::update));
  layout->addWidget(FGrid, 1);

  // The hot album and its buttons go when the pointer has left the list.
  FMouseTimer = new QTimer(this);
  FMouseTimer->setInterval(250);
  connect(FMouseTimer, &QTimer::timeout, this, [this] {
    const bool over = FGrid->viewport()->underMouse();
    // Acts once, on the change from inside to outside, and not on each tick while the pointer is
    // elsewhere.
    if (!over && FWasActive)
      FGrid->ClearHot();
    FWasActive = over;
  });

  BuildActions();
  TRegTavrin &reg = *Glo()->Reg();
  SetPictureSize(ThumbSession().ThumbnailModeSize());
  ThumbSession().SetThumbnailGrouping(TThumbnailGroupingField(reg.PREFS_ThumbnailGrouping()));
  CheckGroupingAction(ThumbSession().ThumbnailGrouping());
  // Places the indicator without turning the order round. With no grouping there is no column, and
  // the header is left as it is.
  ShowSortIndicator(ThumbSession().ThumbnailGrouping(), false);
  FDefinedHoverCommands = ParseHoverCommands(reg.AlbumThumbnailsHoverCommands());
  UpdateTitle();
}

// Creates the actions and the context menu that shows them. Each action is also kept in FActions,
// where Action finds it by object name.
void TThumbnailBrowserFileList::BuildActions()
{
  FAlbumMenu = new QMenu(this);
  FAlbumMenu->setObjectName(QStringLiteral("AlbumTBXPopupMenu"));
  // The one place that names an action and adds it to FActions; an action made another way could
  // not be found by name.
  const auto make = [this](const char *AName, const QString &ACaption) {
    auto *action = new QAction(ACaption, this);
    action->setObjectName(QLatin1String(AName));
    FActions << action;
    return action;
  };
  for (const TThumbnailActionRow &row : kThumbnailActions) {
    QAction *action = make(row.Name, QString::fromLatin1(row.Caption));
    const QString name = QLatin1String(row.Name);
    connect(action, &QAction::triggered, this, [this, name, action] {
      // The play-queue commands go through the action list, which asks this view for its albums' tracks.
      TActionDataModule *actions = TActionDataModule::Instance();
      // The album pictures and the files' tags: the selected albums' pictures taken from them, the one selected
      // album's picture written into them.
      if (actions && name == QLatin1String("LoadPicturesFromTagsAction")) {
        QList<int> albums;
        for (const TKVXAlbumInformationItem *album : SelectedAlbums())
          albums << album->AlbumID;
        // With no album selected the action module is not called at all.
        if (!albums.isEmpty())
          actions->LoadAlbumPicturesFromTags(albums);
        return;
      }
      if (actions && name == QLatin1String("SaveAlbumPictureToTagsAction")) {
        // SelectedAlbumID answers -1 when nothing is selected.
        if (const int album = SelectedAlbumID(); album != -1)
          actions->SaveAlbumPictureToTags(album);
        return;
      }
      QAction *target = nullptr;
      if (actions) {
        // These three commands hand over to the action module's own actions, which work on the
        // tracks of the selection. Without an action module nothing happens.
        if (name == QLatin1String("PlayAlbumAction"))
          target = actions->EnqueueAndPlayAction;
        else if (name == QLatin1String("EnqueueNextAction"))
          target = actions->PlayNextAction;
        else if (name == QLatin1String("EnqueueAlbumAction"))
          target = actions->EnqueueAction;
      }
      if (target)
        target->trigger();
      else if (actions)
        actions->ShowNotAvailable(action);
    });
    FAlbumMenu->addAction(action);
  }
  // "Playlists": the selected albums' tracks added to a playlist, filled by the playlists as it opens.
  AddAlbumPlaylistsMenu(*FAlbumMenu, QStringLiteral("Add To Playlist"), QStringLiteral("AddToNewPlaylistATAction"), [this] {
    // Read when the menu asks for it, so the tracks belong to the selection of that moment.
    const std::vector<int32_t> ids = GetSelectedIDList();
    return QList<int>(ids.begin(), ids.end());
  });
  AddBrowseSearchMenu(*FAlbumMenu, QStringLiteral("BrowseSearchTBXSubmenuItem"), cnmAlbumContext);
  FAlbumMenu->addSeparator();
  QMenu *grouping = FAlbumMenu->addMenu(QStringLiteral("Grouping"));
  grouping->setObjectName(QStringLiteral("GroupingTBXSubmenuItem"));
  // An action group is exclusive by default, so checking one grouping unchecks the previous one.
  auto *groupingGroup = new QActionGroup(this);
  for (const TThumbnailGroupingRow &row : kThumbnailGroupings) {
    QAction *action = make(row.Name, QString::fromLatin1(row.Caption));
    action->setCheckable(true);
    groupingGroup->addAction(action);
    const TThumbnailGroupingField field = row.Field;
    // Listens to triggered, which setChecked does not emit. CheckGroupingAction can therefore tick
    // an action without starting SetGrouping again.
    connect(action, &QAction::triggered, this, [this, field] { SetGrouping(field); });
    grouping->addAction(action);
  }
  QAction *expand = make("ExpandCollapseAction", QStringLiteral("Expand/Collapse"));
  connect(expand, &QAction::triggered, this, &TThumbnailBrowserFileList::ExpandCollapse);
  grouping->addSeparator();
  grouping->addAction(expand);
  QMenu *size = FAlbumMenu->addMenu(QStringLiteral("Thumbnail Size"));
  size->setObjectName(QStringLiteral("SizeTBXSubmenuItem"));
  auto *sizeGroup = new QActionGroup(this);
  for (const int s : {128, 96, 64}) {
    // Both markers are filled by the one arg: 96 gives "Size96x96Action". SetPictureSize builds
    // the same name to tick the entry.
    const QByteArray name = QStringLiteral("Size%1x%1Action").arg(s).toLatin1();
    QAction *action = make(name.constData(), QStringLiteral("%1 x %1").arg(s));
    action->setCheckable(true);
    sizeGroup->addAction(action);
    connect(action, &QAction::triggered, this, [this, s] { SetPictureSize(s); });
    size->addAction(action);
  }
  addActions(FActions);
}

// An exact, case-sensitive match on the object name. Null when the view has no such action, which
// callers have to check.
QAction *TThumbnailBrowserFileList::Action(const QString &AName) const
{
  for (QAction *a : FActions)
    if (a->objectName() == AName)
      return a;
  return nullptr;
}

// Applies a size everywhere at once: session, registry, menu tick, the picture for albums without
// one, and the grid's cells. An unsupported size is stored as 128, not as given.
void TThumbnailBrowserFileList::SetPictureSize(int ASize)
{
  FPicSize = ASize == 64 || ASize == 96 ? ASize : 128;
  ThumbSession().SetThumbnailModeSize(uint8_t(FPicSize));
  Glo()->Reg()->SetPREFS_ThumbnailModeSize(FPicSize);
  if (QAction *a = Action(QStringLiteral("Size%1x%1Action").arg(FPicSize)))
    a->setChecked(true);
  // Drawn per size and in the window colour, so it has to be made again when the size changes.
  FEmptyAlbum = EmptyAlbumPicture(FPicSize, palette().color(QPalette::Window));
  FGrid->SetCellSize(CellSizeFor(FPicSize));
}

// Moves the header's indicator to the column of a field. With AFlip, choosing the column that
// already carries it turns the order round.
void TThumbnailBrowserFileList::ShowSortIndicator(TThumbnailGroupingField AField, bool AFlip)
{
  const int column = ThumbnailColumnOf(AField);
  if (column < 0)
    return;
  if (AFlip && FHeader->isSortIndicatorShown() && FHeader->sortIndicatorSection() == column) {
    const bool wasAscending = FHeader->sortIndicatorOrder() == Qt::AscendingOrder;
    FHeader->setSortIndicator(column, wasAscending ? Qt::DescendingOrder : Qt::AscendingOrder);
    // The old order was ascending exactly when the new one is descending, so the flag for the next
    // sort takes that value.
    FSortDescending = wasAscending;
  } else {
    FHeader->setSortIndicatorShown(true);
    FHeader->setSortIndicator(column, Qt::AscendingOrder);
  }
}

// Brings the menu in line with a grouping that is already in force. Expand/Collapse is disabled
// without groups, as there is nothing to fold.
void TThumbnailBrowserFileList::CheckGroupingAction(TThumbnailGroupingField AField)
{
  for (const TThumbnailGroupingRow &row : kThumbnailGroupings)
    if (row.Field == AField)
      if (QAction *a = Action(QLatin1String(row.Name)))
        a->setChecked(true);
  if (QAction *expand = Action(QStringLiteral("ExpandCollapseAction")))
    expand->setEnabled(AField != tgfUngrouped);
}

// Stores the grouping before the view is filled, because ShowAlbums reads it from the session. The
// manager's list is reused, so no album data is read again.
void TThumbnailBrowserFileList::SetGrouping(TThumbnailGroupingField AField)
{
  // Skipped during a header click: the header has already moved its indicator, and a second flip
  // would undo it.
  if (AField != tgfUngrouped && !FDoNotSetColumn)
    ShowSortIndicator(AField, true);
  ThumbSession().SetThumbnailGrouping(AField);
  Glo()->Reg()->SetPREFS_ThumbnailGrouping(uint8_t(AField));
  CheckGroupingAction(AField);
  PopulateAlbumView(false);
}

void TThumbnailBrowserFileList::HeaderClicked(int ASection)
{
  // The section is used as an index into kThumbnailColumnFields, which has seven entries.
  if (ASection < 0 || ASection >= 7)
    return;
  // The header flipped the clicked column's indicator already (a new column starts ascending).
  FDoNotSetColumn = true;
  FHeader->setSortIndicatorShown(true);
  // The order is read back from the header and must be known before SetGrouping, which sorts the
  // albums.
  FSortDescending = FHeader->sortIndicatorSection() == ASection && FHeader->sortIndicatorOrder() == Qt::DescendingOrder;
  SetGrouping(kThumbnailColumnFields[ASection]);
  FSortDescending = false;
  FDoNotSetColumn = false;
}

// Folds or unfolds all groups together. PopulateAlbumView sets the flag back to expanded, so the
// first use after a refill collapses.
void TThumbnailBrowserFileList::ExpandCollapse()
{
  if (ThumbSession().ThumbnailGrouping() == tgfUngrouped)
    return;
  FExpanded = !FExpanded;
  FGrid->SetAllGroupsExpanded(FExpanded);
}

// With AUpdateAlbumList the manager's list is read anew and missing facts are loaded; without it
// the present list is merely sorted and grouped again. While either of the two conditions below
// holds, the call does nothing and leaves the shown rows alone.
void TThumbnailBrowserFileList::PopulateAlbumView(bool AUpdateAlbumList)
{
  if (Glo()->IsInMIB() || FPendingOperationRunning)
    return;
  // Stopped while the rows change; ShowAlbums starts it again when there is something to show.
  FMouseTimer->stop();
  FExpanded = true;
  // Forgets the announced album, so that selecting the same one after the refill is announced
  // again.
  FFocusedID = -1;
  TVTManager &manager = TVTManager::GetInstance();
  if (AUpdateAlbumList) {
    manager.GetDistinctAlbumList();
    // The albums' facts (artist, year, rating, ...) from the album rows, in one pass for all.
    TIntegerList ids, missing;
    TAlbumInformationCache &cache = TAlbumInformationCache::GetInstance();
    for (const auto &album : manager.AlbumList()) {
      ids.Add(album->AlbumID);
      // Albums already in the cache are not read a second time.
      if (!cache.Contains(album->AlbumID))
        missing.Add(album->AlbumID);
    }
    const std::function<TConnectionLease()> &workerConnection = FDataModule->WorkerConnection();
    // Without a worker connection the facts are read below on the calling thread, before the
    // albums are shown.
    if (missing.Count() > 0 && workerConnection) {
      // Read on a worker through its own connection; the albums show when their facts are in (the rows let go of
      // the old list's albums meanwhile).
      ClearItems();
      // Marks this request. If a refresh raises the counter from 4 to 5 while request 4 is still
      // running, the callback of 4 finds a different number and shows nothing.
      const int generation = ++FFactsGeneration;
      CacheAlbumFactsOnWorker(missing, workerConnection, this, QStringLiteral("Album thumbnails"),
                              [this, generation] {
                                if (generation == FFactsGeneration)
                                  ShowAlbums(true);
                              });
      return;
    }
    // Raised on this path too, so a worker still running for an older list cannot show its result
    // over this one.
    ++FFactsGeneration;
    if (missing.Count() > 0) {
      // A failed read is logged and the albums are still shown, with whatever the cache and the
      // manager's list hold.
      try {
        cache.CacheItems(missing);
      } catch (const std::exception &e) {
        AddToLog(QStringLiteral("Album thumbnails: %1").arg(QString::fromUtf8(e.what())), elError);
      }
    }
  }
  ShowAlbums(AUpdateAlbumList);
}

// Merges the cached facts into the manager's albums if asked, then sorts, groups and shows them.
// It needs the facts in the cache already; an album without any keeps the values from the list.
void TThumbnailBrowserFileList::ShowAlbums(bool AWithFacts)
{
  TVTManager &manager = TVTManager::GetInstance();
  QElapsedTimer timer;
  timer.start();
  if (AWithFacts) {
    const TAlbumInformationCache &cache = TAlbumInformationCache::GetInstance();
    for (const auto &album : manager.AlbumList()) {
      const std::unique_ptr<TKVXAlbumInformationItem> facts = cache.CloneItem(album->AlbumID);
      if (!facts)
        continue;
      // The title from the list is remembered, because the facts can bring an empty one that would
      // leave the cell without a caption.
      const QString shown = album->Album;
      album->Clone(*facts);
      if (album->Album.isEmpty())
        album->Album = shown;
      // The cells draw their pictures from the loader, so these bytes are not kept in the list.
      album->PicStream = QByteArray();
    }
  }
  // Sorting the manager's list reorders the objects the rows point to: the view lets go of them first.
  FModel->SetAlbums({});
  // Has to come before the grouping, which joins neighbouring albums only.
  manager.SortAlbumList(FSortDescending);
  std::vector<const TKVXAlbumInformationItem *> albums;
  albums.reserve(manager.AlbumList().size());
  for (const auto &album : manager.AlbumList())
    albums.push_back(album.get());
  FModel->SetShowSortOrder(ThumbSession().UseSortOrder() && ThumbSession().SortOrderDisplaySortValue());
  std::vector<TThumbnailGroup> groups =
      BuildThumbnailGroups(albums, ThumbSession().ThumbnailGrouping(), TTavrinTranslationEngine::GetInstance());
  // Rows first, then groups: a group refers to its albums by row number. The vector is moved from
  // here, so the groups had to be built before.
  FModel->SetAlbums(std::move(albums));
  FGrid->SetGroups(std::move(groups));
  AddToLog(QStringLiteral("TThumbnailBrowserFileList.PopulateAlbumView: %1 albums in %2 ms")
               .arg(FModel->rowCount())
               .arg(timer.elapsed()),
           elInfo);
  // An empty grid has no hot album to watch.
  if (FModel->rowCount() > 0)
    FMouseTimer->start();
  UpdateTitle();
  // Sent last, so a receiver finds rows, groups and title already in place.
  Q_EMIT AlbumsShown();
}

// Drops the view's pointers without touching the manager's albums. Callers use it before those
// objects go away or while new facts are being read.
void TThumbnailBrowserFileList::ClearItems()
{
  FModel->SetAlbums({});
  FGrid->SetGroups({});
  UpdateTitle();
}

// The frame around the picture, centred across the cell and 8 pixels below its top. For 128 the
// inset is 8, so the frame is 144 wide and sits 8 pixels into the 160-pixel cell; for 64 it is 72
// wide, 12 pixels into 96.
QRect TThumbnailBrowserFileList::PictureRect(const QRect &ACell) const
{
  const int inset = FPicSize == 64 ? 4 : FPicSize == 96 ? 6 : 8;
  const int frame = FPicSize + 2 * inset;
  return QRect(ACell.x() + (ACell.width() - frame) / 2, ACell.y() + 8, frame, frame);
}

QList<QRect> TThumbnailBrowserFileList::HoverSquares(const QRect &ACell) const
{
  // The same steps as in PictureRect and PaintCell; the three must change together, or the buttons
  // drift away from the picture.
  const int inset = FPicSize == 64 ? 4 : FPicSize == 96 ? 6 : 8;
  const QRect picture = PictureRect(ACell).adjusted(inset, inset, -inset, -inset);
  const int left = FPicSize == 64 ? 0 : FPicSize == 96 ? 14 : 30;
  int shown = 0;
  // At most four buttons are shown, however many commands are defined.
  for (int i = 0; i < qMin(4, FDefinedHoverCommands.size()); ++i)
    shown = i + 1;
  // QRect::bottom is the last row inside the rectangle, so 1 is added to reach the edge. For a 128
  // cell at the origin the picture spans rows 16 to 143, and the first square starts at 46, 126.
  return HoverCommandSquares(QPoint(picture.left() + left, picture.bottom() + 1 - 18), 17, shown);
}

void TThumbnailBrowserFileList::PaintBand(QPainter &APainter, const QRect &ABand, const TThumbnailGroup &AGroup)
{
  QFont bold = font();
  bold.setBold(true);
  APainter.setFont(bold);
  APainter.setPen(palette().color(QPalette::Text));
  int left = ABand.left() + 6;
  TResourceDataModule *images = TResourceDataModule::Instance();
  const TThumbnailGroupingField field = ThumbSession().ThumbnailGrouping();
  // Group images exist for ratings and release types; a negative number means the band has text
  // alone.
  if (images && AGroup.Image >= 0) {
    const TPngImageList &list = field == tgfRating ? images->RatingPngImageList : images->ReleaseTypePngImageList;
    // An image number past the end of the list leaves the icon out, and the caption then starts at
    // the left.
    if (AGroup.Image < list.Count()) {
      const QImage &image = list.At(AGroup.Image);
      APainter.drawImage(left, ABand.top() + (ABand.height() - image.height()) / 2, image);
      left += image.width() + 6;
    }
  }
  APainter.drawText(QRect(left, ABand.top(), ABand.width() - left, ABand.height() - 2),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, AGroup.Caption);
  APainter.setPen(palette().color(QPalette::Mid));
  APainter.drawLine(ABand.left() + 4, ABand.bottom() - 1, ABand.right() - 4, ABand.bottom() - 1);
}

void TThumbnailBrowserFileList::PaintCell(QPainter &APainter, const QRect &ACell, int ARow, bool ASelected, bool AHot)
{
  const TKVXAlbumInformationItem *album = FModel->Album(ARow);
  const TTavrinSession &session = ThumbSession();
  // Nothing is drawn for a row without an album, or while the session is busy or closing.
  if (!album || session.Busy() || session.Closing())
    return;
  const QRect frame = PictureRect(ACell);
  // The frame behind the picture, its selected look in the highlight colour.
  APainter.setRenderHint(QPainter::Antialiasing, true);
  APainter.setPen(ASelected ? palette().color(QPalette::Highlight) : palette().color(QPalette::Mid));
  APainter.setBrush(ASelected ? palette().color(QPalette::Highlight).lighter(160) : palette().color(QPalette::Button));
  // Moved in by half a pixel, so the antialiased one-pixel line falls on whole pixels and is not
  // smeared over two.
  APainter.drawRoundedRect(QRectF(frame).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
  APainter.setRenderHint(QPainter::Antialiasing, false);
  const int inset = FPicSize == 64 ? 4 : FPicSize == 96 ? 6 : 8;
  QRect picture = frame.adjusted(inset, inset, -inset, -inset);
  // Ready, known to have none (the empty album), or on its way (the frame alone until it arrives).
  const QImage *thumb = FLoader.Thumbnail(album->AlbumID, FPicSize);
  const QImage *shown = thumb ? thumb : FLoader.KnownEmpty(album->AlbumID, FPicSize) ? &FEmptyAlbum : nullptr;
  if (shown) {
    // HoverAlpha runs on a scale of 255: 204 gives an opacity of 0.8.
    if (AHot)
      APainter.setOpacity(session.HoverAlpha() / 255.0);
    // Centred and not scaled, so a thumbnail narrower or lower than the square keeps its shape.
    APainter.drawImage(picture.x() + (picture.width() - shown->width()) / 2,
                       picture.y() + (picture.height() - shown->height()) / 2, *shown);
    // Set back at once, or the icons and the caption would be drawn translucent as well.
    APainter.setOpacity(1.0);
  }
  // Rating, release type and favourite over the picture's lower edge.
  if (TResourceDataModule *images = TResourceDataModule::Instance()) {
    const int rating = TQWJClassHelper::DownsizeRating(album->Rating);
    // Left out at size 64, and for an unrated album at the other sizes.
    if (FPicSize != 64 && album->Rating > 0 && rating < images->RatingBorderPngImageList.Count())
      APainter.drawImage(picture.left(), picture.bottom() + 1 - 16, images->RatingBorderPngImageList.At(rating));
    const bool hasType = album->ReleaseType != 0 && album->ReleaseType < images->ReleaseTypePngImageList.Count();
    if (hasType)
      APainter.drawImage(picture.right() + 1 - 16, picture.bottom() + 1 - 16,
                         images->ReleaseTypePngImageList.At(album->ReleaseType));
    // The release type owns the right corner; when it is drawn, the favourite mark moves one
    // 16-pixel icon to the left.
    if (album->IsFavourite && images->SmallPngImageList.Count() > 408)
      APainter.drawImage(picture.right() + 1 - (hasType ? 32 : 16), picture.bottom() + 1 - 16,
                         images->SmallPngImageList.At(408));
    if (AHot) {
      const QList<QRect> squares = HoverSquares(ACell);
      TActionDataModule *actions = TActionDataModule::Instance();
      for (int i = 0; i < squares.size(); ++i) {
        // QList::value gives 0 past the end, which has no name, so such a square is skipped.
        const char *name = ThumbnailHoverActionName(FDefinedHoverCommands.value(i));
        if (!name)
          continue;
        // The view's own action is preferred to one of the same name in the action module, the
        // same order as in RunNamedAction.
        QAction *action = Action(QLatin1String(name));
        if (!action && actions)
          action = actions->FindAction(QLatin1String(name));
        const QIcon icon = action ? action->icon() : QIcon();
        int index = -1;
        if (actions && action)
          index = actions->CorrectActionImageIndex(action, Action(QStringLiteral("AddPictureAction")),
                                                   Action(QStringLiteral("DownloadAlbumPictureAction")));
        // Three steps down: the image from the list, then the action's own icon, then an empty
        // box, so a button stays visible even without a picture.
        if (index >= 0 && index < images->SmallPngImageList.Count())
          APainter.drawImage(squares[i].topLeft(), images->SmallPngImageList.At(index));
        else if (!icon.isNull())
          icon.paint(&APainter, squares[i]);
        else {
          APainter.setPen(palette().color(QPalette::Text));
          APainter.setBrush(palette().color(QPalette::Base));
          APainter.drawRect(squares[i].adjusted(0, 0, -1, -1));
        }
      }
    }
  }
  // The caption, two lines at most, under the frame.
  APainter.setPen(palette().color(ASelected ? QPalette::Highlight : QPalette::Text));
  // What remains of the cell under the frame. For a 128 cell of 160 x 186 at the origin the frame
  // ends at row 151, which leaves 152 x 30 pixels from row 154.
  const QRect text(ACell.x() + 4, frame.bottom() + 3, ACell.width() - 8, ACell.bottom() - frame.bottom() - 4);
  const QFontMetrics metrics(font());
  const QString caption = FModel->Caption(*album);
  QString shownText = caption;
  if (metrics.horizontalAdvance(caption) > text.width()) {
    // Wrapped onto two lines, the second cut with an ellipsis.
    int cut = caption.size();
    // Shortened one character at a time until the first line fits, but never below one character,
    // so a very narrow cell still ends the loop.
    while (cut > 1 && metrics.horizontalAdvance(caption.left(cut)) > text.width())
      --cut;
    // The search includes the character at the cut itself. With "Kind of Blue" cut at 7, the space
    // found is at 7 and "Kind of" stays whole. Without a space the word is broken at the cut.
    const int space = caption.lastIndexOf(QLatin1Char(' '), cut);
    if (space > 0)
      cut = space;
    shownText = caption.left(cut).trimmed() + QLatin1Char('\n') +
                metrics.elidedText(caption.mid(cut).trimmed(), Qt::ElideRight, text.width());
  }
  APainter.drawText(text, Qt::AlignHCenter | Qt::AlignTop, shownText);
}

// The selected albums from top to bottom. The pointers belong to the manager's list and should not
// be kept past the next refill.
std::vector<const TKVXAlbumInformationItem *> TThumbnailBrowserFileList::SelectedAlbums() const
{
  std::vector<const TKVXAlbumInformationItem *> albums;
  QModelIndexList rows = FGrid->selectionModel()->selectedIndexes();
  // The selection model promises no order, so the rows are sorted; the first album is then the
  // topmost selected one, which the callers rely on.
  std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
  for (const QModelIndex &index : rows)
    if (const TKVXAlbumInformationItem *album = FModel->Album(index.row()))
      albums.push_back(album);
  return albums;
}

int TThumbnailBrowserFileList::SelectedAlbumID() const
{
  const auto albums = SelectedAlbums();
  return albums.empty() ? -1 : albums.front()->AlbumID;
}

// Finds the tracks of the selected albums by going through the active tree. The result follows the
// order of the tree's nodes, not that of the selected albums.
std::vector<int32_t> TThumbnailBrowserFileList::GetSelectedIDList() const
{
  std::vector<int32_t> ids;
  std::unordered_set<int> wanted;
  for (const TKVXAlbumInformationItem *album : SelectedAlbums())
    wanted.insert(album->AlbumID);
  TVTTree *tree = TVTManager::GetInstance().ActiveTree();
  // Without a selection or an active tree there are no tracks to offer, and the list is empty.
  if (wanted.empty() || !tree)
    return ids;
  const TTrackNodeModel &model = tree->NodeModel();
  const TDataCacheManager &cache = TDataCacheManager::GetInstance();
  for (const TTrackNodeModel::TNode node : model.NodesOfKind(tnkTrack)) {
    const int32_t id = model.IDOf(node);
    const TTrackPtr track = cache.GetItemByKey(id);
    // A track missing from the cache is skipped, since its album cannot be told.
    if (track && wanted.count(track->Album_ID))
      ids.push_back(id);
  }
  return ids;
}

QString TThumbnailBrowserFileList::SelectedFilename() const
{
  const std::vector<int32_t> ids = GetSelectedIDList();
  if (ids.empty())
    return QString();
  const TTrackPtr track = TDataCacheManager::GetInstance().GetItemByKey(ids.front());
  // The first track speaks for the whole selection; the name is empty if it is no longer cached.
  return track ? TSelectionManager::FullPath(*track) : QString();
}

QList<int> TThumbnailBrowserFileList::GetDistinctAlbumIDs() const
{
  QList<int> ids;
  for (const TKVXAlbumInformationItem *album : FModel->Albums())
    ids << album->AlbumID;
  return ids;
}

// Enables the commands that fit the number of selected albums, then records and announces the
// first one. The announcement is tied to a change of that first album, so adding albums below it
// sends nothing.
void TThumbnailBrowserFileList::SelectionChanged()
{
  if (ThumbSession().Closing())
    return;
  const auto albums = SelectedAlbums();
  // These work on one album and are off for none or several.
  for (const char *name : {"AddPictureAction", "ViewOrgPictureAction", "SaveAlbumPictureToTagsAction"})
    if (QAction *a = Action(QLatin1String(name)))
      a->setEnabled(albums.size() == 1);
  if (QAction *a = Action(QStringLiteral("LoadPicturesFromTagsAction")))
    a->setEnabled(!albums.empty());
  TTavrinSession &session = ThumbSession();
  if (albums.empty()) {
    FFocusedID = -1;
    session.SetThumbnailSelectedAlbumID(-1);
    session.SetThumbnailSelectedArtist(QString());
    // Sent without the check made below for a selected album, so a receiver also learns that
    // nothing is selected any more.
    BrowserEventManager().CastNotification(qeAlbumSelected, -1);
  } else if (albums.front()->AlbumID != FFocusedID) {
    FFocusedID = albums.front()->AlbumID;
    session.SetThumbnailSelectedAlbumID(FFocusedID);
    session.SetThumbnailSelectedArtist(albums.front()->AlbumArtist);
    // The session is updated in any case; the event goes out only while the summary or the
    // pictures pane is there to show the album.
    if (Glo()->IsSummaryActive() || session.PicturesPaneVisible())
      BrowserEventManager().CastNotification(qeAlbumSelected, FFocusedID);
  }
  UpdateTitle();
}

void TThumbnailBrowserFileList::ShowView()
{
  TTavrinAbstractBrowserSubViewFrame::ShowView();
  const auto albums = SelectedAlbums();
  if (albums.empty())
    return;
  ThumbSession().SetThumbnailSelectedAlbumID(-1);
  ThumbSession().SetThumbnailSelectedArtist(QString());
  // Showing the view changes no selection and so gives no signal. If the first selected album is
  // not the one last announced, the handler is run by hand.
  if (albums.front()->AlbumID != FFocusedID) {
    FFocusedID = -1;
    SelectionChanged();
  }
}

void TThumbnailBrowserFileList::UpdateSettings()
{
  TTavrinAbstractBrowserSubViewFrame::UpdateSettings();
  // Only the hover commands are read again here; size and grouping are stored by their own setters
  // when they change.
  FDefinedHoverCommands = ParseHoverCommands(Glo()->Reg()->AlbumThumbnailsHoverCommands());
}

// Writes the caption line from the selection: totals of all shown albums when none is selected,
// the values of the one album, or totals of the selected ones. The order of the values has to
// match the placeholders of the translated templates.
void TThumbnailBrowserFileList::UpdateTitle()
{
  const TTavrinTranslationEngine &tr = TTavrinTranslationEngine::GetInstance();
  // Sums in 64 bits, as many album sizes together can pass the range of an int.
  const auto sums = [](const std::vector<const TKVXAlbumInformationItem *> &AAlbums, qint64 &ALength, qint64 &ASize) {
    ALength = 0;
    ASize = 0;
    for (const TKVXAlbumInformationItem *a : AAlbums) {
      ALength += a->AlbumLength;
      ASize += a->Size;
    }
  };
  const auto albums = SelectedAlbums();
  const QString count = QString::number(FModel->rowCount());
  qint64 length = 0, size = 0;
  QString status;
  if (albums.empty()) {
    sums(FModel->Albums(), length, size);
    status = FillTemplate(tr.ViewString(16), {count, TQWJClassHelper::FormatTime(length, true),
                                              TQWJClassHelper::FixSizeEx(size)});
  } else if (albums.size() == 1) {
    const TKVXAlbumInformationItem &a = *albums.front();
    status = FillTemplate(tr.ViewString(23), {count, QString::number(a.TotalItems),
                                              TQWJClassHelper::FormatTime(a.AlbumLength, true),
                                              TQWJClassHelper::FixSizeEx(a.Size)});
  } else {
    sums(albums, length, size);
    status = FillTemplate(tr.ViewString(24), {QString::number(albums.size()), count,
                                              TQWJClassHelper::FormatTime(length, true),
                                              TQWJClassHelper::FixSizeEx(size)});
  }
  FTitleCaption->setText(QStringLiteral("%1 - %2").arg(tr.MiscString(466), status));
  if (TActionDataModule *actions = TActionDataModule::Instance())
    if (actions->RecycleBinListviewAction)
      actions->RecycleBinListviewAction->setEnabled(true);
}

// Starts storing a dropped picture for the album under the pointer. A drop between the cells has
// no album and is refused.
bool TThumbnailBrowserFileList::DropOnAlbum(int ARow, const QMimeData &AData)
{
  const TKVXAlbumInformationItem *album = FModel->Album(ARow);
  if (!album)
    return false;
  // The values are copied into the request, so it does not depend on the row staying in the list.
  TActionDataModule::TAlbumPictureRequest request;
  request.AlbumID = album->AlbumID;
  request.AlbumName = album->Album;
  request.AlbumArtist = album->AlbumArtist;
  request.OriginalPicture = album->OriginalPicturePath;
  // The picture may be stored later, when the view is gone or the list rebuilt. The QPointer turns
  // null with the view, and the id is captured in place of the album pointer.
  return DropAlbumPicture(request, AData, [self = QPointer<TThumbnailBrowserFileList>(this), id = album->AlbumID](bool AStored, const QString &) {
    if (!self || !AStored)
      return;
    // The new picture is decoded anew by the loader.
    TAlbumPictureCacheManager::GetInstance().RemovePicture(id);
    self->FLoader.Forget(id);
    // The repaint makes PaintCell ask the loader for the album again, now that the old picture is
    // forgotten.
    self->FGrid->viewport()->update();
    Q_EMIT self->PictureDropped(id);
  });
}

void TThumbnailBrowserFileList::RunHoverCommand(int ACommand)
{
  if (const char *name = ThumbnailHoverActionName(ACommand))
    RunNamedAction(QLatin1String(name));
}

// Looks in this view first and then in the action module; a name known to neither does nothing.
void TThumbnailBrowserFileList::RunNamedAction(const QString &AName)
{
  if (QAction *own = Action(AName)) {
    own->trigger();
    return;
  }
  if (TActionDataModule *actions = TActionDataModule::Instance())
    if (QAction *action = actions->FindAction(AName))
      action->trigger();
}

bool TThumbnailBrowserFileList::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (AWatched == FGrid->viewport()) {
    // Needs both a hot row and a command noted by the last mouse move; a press elsewhere in the
    // cell goes on to the grid as a normal selection click.
    if (AEvent->type() == QEvent::MouseButtonPress && FGrid->HotRow() >= 0 && FHooverCommandTS != 0) {
      // A hover button: the hot album alone is selected and the button's command runs.
      const QModelIndex hot = FModel->index(FGrid->HotRow(), 0);
      FGrid->selectionModel()->select(hot, QItemSelectionModel::ClearAndSelect);
      FGrid->setCurrentIndex(hot);
      RunHoverCommand(FHooverCommandTS);
      // The press is used up, so the grid does not start its own selection handling on it.
      return true;
    }
    if (AEvent->type() == QEvent::ContextMenu) {
      const auto *menu = static_cast<QContextMenuEvent *>(AEvent);
      const QModelIndex at = FGrid->indexAt(menu->pos());
      // A click on an unselected album selects it alone, while one inside the selection keeps it,
      // so the menu can act on several albums.
      if (at.isValid() && !FGrid->selectionModel()->isSelected(at))
        FGrid->selectionModel()->select(at, QItemSelectionModel::ClearAndSelect);
      FAlbumMenu->popup(menu->globalPos());
      return true;
    }
  } else if (AWatched == FGrid && AEvent->type() == QEvent::FocusIn) {
    ThumbSession().SetActiveControlName(QStringLiteral("ThumbnailsFileList"));
  }
  // The focus event is noted and still passed on; just the presses and menus handled above stop
  // here.
  return TTavrinAbstractBrowserSubViewFrame::eventFilter(AWatched, AEvent);
}

// Reacts to events sent by the rest of the program: a newly cached album needs a repaint, a
// refresh request needs the whole list again.
void TThumbnailBrowserFileList::OnTavrinEvent(TTavrinEvent AEventType, const QVariant &, QObject *)
{
  switch (AEventType) {
  case albAlbumCached:
    FGrid->viewport()->update();
    break;
  case dvgRefreshThumbnails:
    // The loader is reset before the refill, so the new cells do not draw pictures from before the
    // refresh.
    FLoader.Reset();
    PopulateAlbumView(true);
    break;
  case dvgBeforeTracklistContentChange:
    // The manager's album list is about to be rebuilt: let go of its objects.
    ClearItems();
    break;
  default:
    break;
  }
}

// Registers the factory under the same view name that CreateAndRegister uses for its context; the
// two have to stay equal.
void RegisterThumbnailBrowserFileList()
{
  SetBrowserSubViewFactory(QLatin1String(BrowserViewNames::ThumbnailsFileList),
                           std::make_unique<TBrowserSubViewFactoryOf<TThumbnailBrowserFileList>>());
}

} // namespace tavrin
