/*
 * Shows three lists side by side, one chosen field each, where an entry picked in one list narrows
 * the lists to its right and decides which tracks the browser shows. A choice empties the lists
 * after it, posts a query for the next one to a worker thread and casts a notification with the
 * track condition; the entries come back later through a queued call. A generation number per list
 * discards fills that were overtaken. Flags tell the user's choices from selections the code makes
 * while it fills lists, restores choices or waits for typing to end. CreateAndRegister() must run
 * before lists, menus, worker or field data are used, since it creates them.
 */
#include "browser/filters/ITunesFilterFrame.h"

#include "browser/explorer/CustomBrowserViewFrame.h"
#include "browser/explorer/ExplorerNodeCommands.h"
#include "browser/explorer/ExplorerWorker.h"
#include "browser/explorer/MusicLibraryItem.h"
#include "shell/views/BrowserSubViewFactory.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/events/TrackListRequest.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/QueryFieldDataController.h"
#include "foundation/Journal.h"
#include "foundation/WorkerThread.h"
#include "ui/look/ResourceDataModule.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QUrl>
#include <QPainter>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>

namespace tavrin {

namespace {

using FilterSQL = TThreeColumnFilterSQL;

const TTavrinTranslationEngine &ThreeColumnTr() { return TTavrinTranslationEngine::GetInstance(); }

// Falls back to the English text when the translation has no such string. The "%d" stays in the
// result, because FilterSQL::AllEntry gets the template and the count separately.
QString AllTemplate()
{
  const QString text = ThreeColumnTr().GetStringByControlname(QStringLiteral("ITunesFilterFrame"),
                                                              QStringLiteral("AllEntry"), QStringLiteral("Caption"));
  return text.isEmpty() ? QStringLiteral("All (%d items)") : text;
}

// The "All" test is needed because the second and third lists give their "All" entry the field's
// own type. Without it, "All" in a rating list would be drawn with stars and lose its readable
// text.
bool IsRatingEntry(const TITunesNode &AEntry)
{
  return !AEntry.IsAll && (AEntry.NodeType == mltRating || AEntry.NodeType == mltAlbumRating);
}

// Gives a null icon when there is no picture to show: no resource module, a negative index or an
// index past the end of the list. Rating entries get none either, since the delegate paints their
// stars.
QIcon EntryIcon(const TITunesNode &AEntry)
{
  const TResourceDataModule *r = TResourceDataModule::Instance();
  if (!r || AEntry.ImageIndex < 0 || IsRatingEntry(AEntry))
    return QIcon();
  const TMusicLibraryType t = AEntry.NodeType;
  const TPngImageList &list = t == mltLibrary || t == mltVolume || t == mltCategory ? r->VolumeCategoryPngImageList
                              : t == mltObscure                                     ? r->PopularityPngImageList
                                                                                    : r->SmallPngImageList;
  // Checked only after the list is chosen: the same index may exist in one picture list and not in
  // another.
  if (AEntry.ImageIndex >= list.Count())
    return QIcon();
  return QIcon(QPixmap::fromImage(list.At(AEntry.ImageIndex)));
}

// Rating entries show their stars (the rating list's picture of the step; none drawn for the unrated 0 entry
// beyond the empty picture) over the blanks of their text.
class TITunesRatingDelegate : public QStyledItemDelegate
{
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter *APainter, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override
  {
    // The base class goes first, so that background and selection lie under the stars and do not
    // cover them.
    QStyledItemDelegate::paint(APainter, AOption, AIndex);
    const QVariant step = AIndex.data(TITunesListModel::RatingRole);
    if (!step.isValid())
      return;
    // Steps outside 0 to 10 are drawn as the nearest end: 12 gives the picture of 10, -1 that of
    // 0.
    const int n = qBound(0, step.toInt(), 10);
    const TResourceDataModule *r = TResourceDataModule::Instance();
    const QImage image = r && n < r->RatingPngImageList.Count() ? r->RatingPngImageList.At(n)
                                                                 : TResourceDataModule::DrawRating(n, false);
    APainter->drawImage(AOption.rect.left() + 6, AOption.rect.top() + 1, image);
  }
};

} // namespace

// --- The entries of one list.

int TITunesListModel::rowCount(const QModelIndex &AParent) const { return AParent.isValid() ? 0 : int(FEntries.size()); }

// The pointer leads into FEntries and is valid only until the next SetEntries(). Keep a copy, as
// SelectedEntry() does, when the entry must outlast a refill.
const TITunesNode *TITunesListModel::Entry(int ARow) const
{
  return ARow >= 0 && ARow < FEntries.size() ? &FEntries.at(ARow) : nullptr;
}

QVariant TITunesListModel::data(const QModelIndex &AIndex, int ARole) const
{
  const TITunesNode *entry = AIndex.isValid() ? Entry(AIndex.row()) : nullptr;
  if (!entry)
    return {};
  switch (ARole) {
  case Qt::DisplayRole:
    return entry->Name;
  case Qt::AccessibleTextRole:
    // The visible text of a rating entry is only blanks, so assistive tools get its number
    // instead: an entry with ID 8 reads "8".
    return IsRatingEntry(*entry) ? QVariant(QString::number(entry->ID)) : QVariant(entry->Name);
  case Qt::DecorationRole: {
    const QIcon icon = EntryIcon(*entry);
    return icon.isNull() ? QVariant() : QVariant(icon);
  }
  // Invalid for everything but rating entries; the delegate relies on this to leave the other rows
  // as the base class drew them.
  case RatingRole:
    return IsRatingEntry(*entry) ? QVariant(entry->ID) : QVariant();
  default:
    return {};
  }
}

QVariant TITunesListModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
  if (ASection == 0 && AOrientation == Qt::Horizontal && ARole == Qt::DisplayRole)
    return FCaption;
  return {};
}

// Only entries that stand for tracks can be dragged. "All" and the types without a track query
// stay selectable but start no drag.
Qt::ItemFlags TITunesListModel::flags(const QModelIndex &AIndex) const
{
  const TITunesNode *entry = AIndex.isValid() ? Entry(AIndex.row()) : nullptr;
  Qt::ItemFlags flags = QAbstractListModel::flags(AIndex);
  if (entry && !entry->IsAll && FilterSQL::SendsTrackQuery(entry->NodeType))
    flags |= Qt::ItemIsDragEnabled;
  return flags;
}

QStringList TITunesListModel::mimeTypes() const { return {QStringLiteral("text/uri-list")}; }

// Called when a drag starts, so the file query runs then and not while the list is filled. One
// index is enough because the lists allow a single selection. An empty index list gives an invalid
// index, which carries no drag flag. With nullptr the view starts no drag; otherwise the caller
// owns the returned object.
QMimeData *TITunesListModel::mimeData(const QModelIndexList &AIndexes) const
{
  const QModelIndex index = AIndexes.value(0);
  if (!(flags(index) & Qt::ItemIsDragEnabled) || !FFileSource)
    return nullptr;
  QList<QUrl> urls;
  for (const QString &file : FFileSource(index.row()))
    urls << QUrl::fromLocalFile(file);
  if (urls.isEmpty())
    return nullptr;
  auto *mime = new QMimeData;
  mime->setUrls(urls);
  return mime;
}

void TITunesListModel::SetEntries(QList<TITunesNode> AEntries)
{
  beginResetModel();
  FEntries = std::move(AEntries);
  endResetModel();
}

// Finds an entry by equality and not by row, so a remembered choice is found again after a refill
// that moved it. Returns -1 when it is gone.
int TITunesListModel::IndexOf(const TITunesNode &AEntry) const
{
  for (int i = 0; i < FEntries.size(); ++i)
    if (FEntries.at(i) == AEntry)
      return i;
  return -1;
}

void TITunesListModel::SetCaption(const QString &ACaption)
{
  FCaption = ACaption;
  Q_EMIT headerDataChanged(Qt::Horizontal, 0, 0);
}

// --- The frame.

TITunesFilterFrame::TITunesFilterFrame(TCustomBrowserEnvironment AEnvironment) : FEnv(std::move(AEnvironment)) {}

TITunesFilterFrame::~TITunesFilterFrame()
{
  // The worker ends before the lists its fills go to.
  FWorker.reset();
  if (FEmbedControl && parentWidget() == FEmbedControl)
    setParent(nullptr);
}

QString TITunesFilterFrame::GetViewName() const { return QStringLiteral("Content Filter"); }

// Built anew on each call, so changes in the host's context are picked up. Fields points at this
// frame's own FDBFields, which therefore has to outlive every user of the context, the worker
// included.
TExplorerContext TITunesFilterFrame::Context() const
{
  TExplorerContext context = FEnv.Context ? FEnv.Context() : TExplorerContext();
  context.Fields = FDBFields.get();
  if (!context.Translation)
    context.Translation = &ThreeColumnTr();
  return context;
}

void TITunesFilterFrame::CreateAndRegister(bool ARegister)
{
  TTavrinAbstractBrowserSubViewFrame::CreateAndRegister(ARegister);
  setObjectName(QStringLiteral("ITunesFilterFrame"));
  // Taken before FDBFields exists, so its Fields is null; only the custom field names are read
  // from it here.
  const TExplorerContext context = Context();
  FDBFields = std::make_unique<TQueryFieldDataController>(qltCustomBrowser, ThreeColumnTr(), context.CustomFieldNames);
  FMusicLibraryItem = std::make_unique<TMusicLibraryItem>();
  FWorker = std::make_unique<TExplorerWorker>(FEnv.OpenWorkerConnection);
  TRegTavrin &reg = *Glo()->Reg();
  // A stored number that is mltNone or lies outside the known types is ignored, and that list
  // keeps the type it already had.
  const int stored[] = {reg.DBE_TrackFilter1(), reg.DBE_TrackFilter2(), reg.DBE_TrackFilter3()};
  for (size_t i = 0; i < 3; ++i)
    if (stored[i] > int(mltNone) && stored[i] <= int(mltFavouriteArtistsRoot))
      FTypes[i] = TMusicLibraryType(stored[i]);

  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FSplitter = new QSplitter(Qt::Horizontal, this);
  FSplitter->setObjectName(QStringLiteral("Splitter1"));
  FSplitter->setChildrenCollapsible(false);
  layout->addWidget(FSplitter);
  auto *delegate = new TITunesRatingDelegate(this);
  for (int k = 0; k < 3; ++k) {
    auto *model = new TITunesListModel(this);
    auto *list = new QTreeView(FSplitter);
    list->setObjectName(QStringLiteral("VST%1").arg(k + 1));
    list->setModel(model);
    list->setItemDelegate(delegate);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setItemsExpandable(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setDragEnabled(true);
    list->setDragDropMode(QAbstractItemView::DragOnly);
    model->SetFileSource([this, k](int ARow) { return EntryFiles(k, ARow); });
    list->header()->setStretchLastSection(true);
    list->header()->setSectionsClickable(false);
    list->header()->setContextMenuPolicy(Qt::CustomContextMenu);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter sees a key before the list does, so FKeyDown is already set when the list's own
    // search changes the selection.
    list->installEventFilter(this);
    FSplitter->addWidget(list);
    FLists[size_t(k)] = list;
    FModels[size_t(k)] = model;
    FMenus[size_t(k)] = new QMenu(this);
    FMenus[size_t(k)]->setObjectName(QStringLiteral("TBXPopupMenu%1").arg(k + 1));
    // Connected after setModel(), which gives the view a new selection model; an earlier
    // connection would hang on the old one.
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this, k] { SelectionChanged(k); });
    // The field menu opens from the header and, for the keyboard, from the list (menu key, Shift+F10).
    connect(list->header(), &QWidget::customContextMenuRequested, this,
            [this, k, list](const QPoint &APos) { ShowFieldMenu(k, list->header()->mapToGlobal(APos)); });
    connect(list, &QWidget::customContextMenuRequested, this,
            [this, k, list](const QPoint &APos) { ShowFieldMenu(k, list->viewport()->mapToGlobal(APos)); });
  }
  setTabOrder(FLists[0], FLists[1]);
  setTabOrder(FLists[1], FLists[2]);
  setFocusProxy(FLists[0]);
  FSearchTimer = new QTimer(this);
  FSearchTimer->setSingleShot(true);
  connect(FSearchTimer, &QTimer::timeout, this, &TITunesFilterFrame::SearchEnded);
  RebuildFieldMenus();
  // Does nothing while the application is still loading or the filter is hidden. The lists then
  // stay empty until a later DefaultAction() or SetCustomArg() fills them.
  DefaultAction();
}

void TITunesFilterFrame::EmbedInto(QWidget *AControl)
{
  FEmbedControl = AControl;
  setParent(AControl);
  if (AControl) {
    if (!AControl->layout()) {
      auto *layout = new QVBoxLayout(AControl);
      layout->setContentsMargins(0, 0, 0, 0);
    }
    AControl->layout()->addWidget(this);
  }
  // setParent() leaves a widget hidden, so it has to be shown again.
  show();
}

// Can be called repeatedly: clear() deletes the menu's own actions together with their
// connections. The captions are renewed too, as they depend on the same context.
void TITunesFilterFrame::RebuildFieldMenus()
{
  const QList<std::pair<QString, TMusicLibraryType>> entries = FilterSQL::FieldMenuEntries(Context());
  for (int k = 0; k < 3; ++k) {
    QMenu *menu = FMenus[size_t(k)];
    menu->clear();
    for (const auto &[caption, type] : entries) {
      QAction *a = menu->addAction(caption);
      a->setCheckable(true);
      a->setData(int(type));
      const TMusicLibraryType chosen = type;
      connect(a, &QAction::triggered, this, [this, k, chosen] { ChangeField(k, chosen); });
    }
  }
  UpdateCaptions();
}

void TITunesFilterFrame::UpdateCaptions()
{
  const TExplorerContext context = Context();
  for (int k = 0; k < 3; ++k)
    FModels[size_t(k)]->SetCaption(TCustomBrowserViewHelper::GetFieldNameByNodeType(context, FTypes[size_t(k)]));
}

// The check marks are set from FTypes at each opening, so ChangeField() need not touch the menus.
void TITunesFilterFrame::ShowFieldMenu(int AList, const QPoint &AGlobalPos)
{
  QMenu *menu = FMenus[size_t(AList)];
  for (QAction *a : menu->actions())
    a->setChecked(a->data().toInt() == int(FTypes[size_t(AList)]));
  menu->popup(AGlobalPos);
}

// Stores the new type at once and refills from that list on. A change in the first list starts
// everything over; one in the second or third keeps the lists to its left with their choices.
void TITunesFilterFrame::ChangeField(int AList, TMusicLibraryType AType)
{
  FTypes[size_t(AList)] = AType;
  TRegTavrin &reg = *Glo()->Reg();
  if (AList == 0)
    reg.SetDBE_TrackFilter1(int(AType));
  else if (AList == 1)
    reg.SetDBE_TrackFilter2(int(AType));
  else
    reg.SetDBE_TrackFilter3(int(AType));
  UpdateCaptions();
  // A restore still under way looks for entries of the old field, so it is given up.
  FRestoring = false;
  if (AList == 0) {
    DefaultAction();
    return;
  }
  // As if the entry to the left had just been chosen.
  for (int k = AList; k < 3; ++k)
    EmptyList(k);
  // For the second list (AList 1), the entry chosen in the first list fills it again and its
  // tracks are sent, replacing those of a deeper choice. With nothing chosen to the left, the list
  // stays empty.
  if (SelectedEntry(AList - 1)) {
    RequestFill(AList);
    ApplySelection(AList - 1);
  }
}

std::optional<TITunesNode> TITunesFilterFrame::SelectedEntry(int AList) const
{
  const QModelIndexList rows = FLists[size_t(AList)]->selectionModel()->selectedRows();
  if (rows.isEmpty())
    return std::nullopt;
  const TITunesNode *entry = FModels[size_t(AList)]->Entry(rows.first().row());
  return entry ? std::optional<TITunesNode>(*entry) : std::nullopt;
}

TThreeColumnSelection TITunesFilterFrame::Selection() const
{
  return {SelectedEntry(0), SelectedEntry(1), SelectedEntry(2)};
}

void TITunesFilterFrame::EmptyList(int AList)
{
  // Makes any fill still on its way outdated, so FillArrived() drops it and does not put old
  // entries into the emptied list.
  ++FGeneration[size_t(AList)];
  // Keeps a selection change caused by the model reset from counting as a choice of the user.
  FSettingEntries = true;
  FModels[size_t(AList)]->SetEntries({});
  FSettingEntries = false;
}

// Only empties: it requests no fill and notifies nobody. The condition from outside is forgotten
// as well, so the next SetCustomArg() with a non-empty condition starts afresh.
void TITunesFilterFrame::ClearFilter()
{
  FRestoring = false;
  for (int k = 0; k < 3; ++k)
    EmptyList(k);
  FCustArg.Clear();
}

void TITunesFilterFrame::SetCustomArg(const QVariant &AValue)
{
  // Set while this frame sends its own choice. A condition that comes back during that call must
  // not replace the outer one, or the lists would be narrowed by their own result.
  if (FDoNotChangeArg)
    return;
  if (AValue.typeId() == QMetaType::QString && AValue.toString() == QLatin1String("CLEAR")) {
    ClearFilter();
    return;
  }
  const TSQLCondition value = TTrackListRequest::ConditionOf(AValue);
  const TTavrinSession *session = TTavrinSession::GetInstance();
  const bool entire = session && session->EntireLibrarySelected();
  // The same condition again means a refresh, so the choices are kept. With the entire library
  // selected, the lists start over even when the condition is equal.
  if (value == FCustArg && !entire) {
    RefreshKeepingSelection();
    return;
  }
  FCustArg = value;
  DefaultAction();
}

// Returns false, with the lists untouched, when the filter cannot be shown yet or is hidden. True
// means only that the first list's fill was requested; its entries arrive later.
bool TITunesFilterFrame::DefaultAction()
{
  const TTavrinSession *session = TTavrinSession::GetInstance();
  if (!session || !session->AppLoaded() || !session->TrackFilterShown())
    return false;
  for (int k = 0; k < 3; ++k)
    EmptyList(k);
  RequestFill(0);
  return true;
}

void TITunesFilterFrame::RefreshKeepingSelection()
{
  // Copied before DefaultAction() empties the lists, which would lose the selection.
  const TThreeColumnSelection before = Selection();
  FRestoring = false;
  // Nothing comes back while the filter is hidden: nothing to choose again.
  if (!DefaultAction())
    return;
  // Setting this after the request is early enough: the fill arrives through a queued call and
  // cannot run before this method returns.
  FRestore = before;
  FRestoring = true;
}

// The statement is built here because Selection() reads the widgets, which the worker must not
// touch. The worker gets copies and the generation number: if the list stood at 5, this request is
// number 6, and its result counts only while the list still stands at 6.
void TITunesFilterFrame::RequestFill(int AList)
{
  const int generation = ++FGeneration[size_t(AList)];
  TExplorerContext context = Context();
  const TSQLCondition statement = FilterSQL::ColumnSQL(context, FTypes, Selection(), AList, FCustArg);
  const TMusicLibraryType type = FTypes[size_t(AList)];
  ++FPendingFills;
  // The frame ends the worker before it goes: a fill never outlives it.
  FWorker->Post([receiver = this, context = std::move(context), statement, type, AList,
                 generation](TAdoConnection &AConnection) mutable {
    // The query must use the worker's connection, not the one the host's context may carry.
    context.Connection = &AConnection;
    QList<TITunesNode> entries;
    try {
      entries = FilterSQL::ColumnEntries(context, AConnection, type, AList, statement);
    } catch (const std::exception &e) {
      // A failed query is logged and still reports back with no entries, so the count of pending
      // fills goes down and a restore waiting for this list can end.
      AddToLog(QStringLiteral("TITunesFilterFrame: list %1 not filled: %2").arg(AList + 1).arg(QString::fromUtf8(e.what())),
               elError);
    }
    InvokeQueued(receiver, [receiver, AList, generation, entries] { receiver->FillArrived(AList, generation, entries); });
  });
}

void TITunesFilterFrame::FillArrived(int AList, int AGeneration, const QList<TITunesNode> &AEntries)
{
  // Counted down before the generation test, since overtaken fills were counted too.
  --FPendingFills;
  if (AGeneration != FGeneration[size_t(AList)])
    return;
  QList<TITunesNode> entries = AEntries;
  // An empty list gets no "All" entry. Otherwise the count passed leaves "All" itself out: 12
  // values are announced as 12 but fill 13 rows. In the first list "All" has no type; in the
  // others it has the field's type.
  if (!entries.isEmpty())
    entries.prepend(FilterSQL::AllEntry(AllTemplate(), int(AEntries.size()), AList == 0 ? mltNone : FTypes[size_t(AList)]));
  FSettingEntries = true;
  FModels[size_t(AList)]->SetEntries(std::move(entries));
  FSettingEntries = false;
  if (FRestoring)
    ContinueRestore(AList);
}

bool TITunesFilterFrame::SelectEntry(int AList, const TITunesNode &AEntry)
{
  const int row = FModels[size_t(AList)]->IndexOf(AEntry);
  if (row < 0)
    return false;
  QTreeView *list = FLists[size_t(AList)];
  const QModelIndex index = FModels[size_t(AList)]->index(row, 0);
  // The selection signal is handled inside setCurrentIndex(). The flag tells SelectionChanged()
  // that the code made this choice, so the restore goes on.
  FSelectingEntry = true;
  list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  FSelectingEntry = false;
  list->scrollTo(index);
  return true;
}

// Chooses one remembered entry per arriving fill. With entries remembered for the first two lists,
// the first fill selects the first entry, which requests the second list and sends no tracks; the
// second fill selects the other entry, ends the restore and sends its tracks. If that second entry
// is gone, the tracks of the first are sent; if the first is gone, nothing is sent.
void TITunesFilterFrame::ContinueRestore(int AList)
{
  const std::optional<TITunesNode> wanted = FRestore[size_t(AList)];
  FRestore[size_t(AList)].reset();
  const bool found = wanted && SelectEntry(AList, *wanted);
  if (found && AList < 2 && FRestore[size_t(AList + 1)])
    return;  // on with the next list when its fill comes back
  // The next list may still be loading at this point; with the flag off, its fill just shows the
  // entries.
  FRestoring = false;
  FRestore = {};
  // The tracks of the deepest entry chosen again; an "All" entry of the first two lists sends none of its own
  // (the host shows those tracks already).
  for (int k = found ? AList : AList - 1; k >= 0; --k) {
    const std::optional<TITunesNode> entry = SelectedEntry(k);
    if (entry && (!entry->IsAll || k == 2)) {
      ApplySelection(k);
      return;
    }
  }
}

// Handles a choice by the user, by a restore or by the end of typing. The lists to the right are
// emptied first, since they belong to the previous choice; they stay empty when nothing is
// selected now.
void TITunesFilterFrame::SelectionChanged(int AList)
{
  if (FSettingEntries)
    return;
  // A choice of the user during a restore wins, and the remaining remembered entries are not
  // selected.
  if (!FSelectingEntry)
    FRestoring = false;
  if (FKeyDown && AList == FSearchList)
    return;  // once, when the typing ends
  if (AList < 2) {
    for (int k = AList + 1; k < 3; ++k)
      EmptyList(k);
    if (SelectedEntry(AList))
      RequestFill(AList + 1);
  }
  // During a restore the tracks are sent once, by ContinueRestore(), and not for each list on the
  // way.
  if (!FRestoring)
    ApplySelection(AList);
}

QStringList TITunesFilterFrame::EntryFiles(int AList, int ARow) const
{
  const TITunesNode *entry = FModels[size_t(AList)]->Entry(ARow);
  TAdoConnection *connection = FEnv.MainConnection ? FEnv.MainConnection() : nullptr;
  if (!entry || !connection)
    return {};
  TThreeColumnSelection selection = Selection();
  // The dragged entry takes the place of its list's selection, so the files are those of that
  // entry within the choices to its left, even if another row is selected.
  selection[size_t(AList)] = *entry;
  const TSQLCondition where = FilterSQL::SelectionSQL(Context(), FTypes, selection, AList, FCustArg);
  if (where.IsEmpty())
    return {};
  try {
    return TExplorerNodeCommands::NodeFiles(
        *connection, TCustomBrowserViewFrame::BuildTrackListSQL(where, false, Context().Engine));
  } catch (const std::exception &e) {
    // The error goes to the log and the result is empty, so mimeData() returns nullptr and no drag
    // starts.
    AddToLog(QStringLiteral("Content filter: the files of a dragged entry could not be read: %1")
                 .arg(QString::fromUtf8(e.what())),
             elError);
  }
  return {};
}

// Sends the tracks of the chosen entry, combined with the other choices and the outer condition.
// Does nothing when that list has no selection.
void TITunesFilterFrame::ApplySelection(int AList)
{
  if (FNoRefreshes)
    return;
  const TThreeColumnSelection selection = Selection();
  const std::optional<TITunesNode> &entry = selection[size_t(AList)];
  if (!entry)
    return;
  FDoNotChangeArg = true;
  const TSQLCondition sql = FilterSQL::SelectionSQL(Context(), FTypes, selection, AList, FCustArg);
  // One item is reused for all notifications and passed by pointer; a receiver that keeps the
  // pointer sees it change with the next choice.
  FMusicLibraryItem->SQL = sql;
  FMusicLibraryItem->SubSQL.Clear();
  FMusicLibraryItem->NodeType = entry->NodeType;
  FMusicLibraryItem->ID = entry->ID;
  FMusicLibraryItem->Limiter = TQueryContentLimiter();
  FMusicLibraryItem->ForceCustomSQL = false;
  const TTavrinSession *session = TTavrinSession::GetInstance();
  // An empty condition is sent on as a change only when the entire library is selected. Otherwise
  // the track list is cleared.
  if (!sql.IsEmpty() || (session && session->EntireLibrarySelected()))
    BrowserEventManager().CastNotification(cbfMusicLibraryChange, -1, FMusicLibraryItem.get());
  else
    BrowserEventManager().CastNotification(dvgClearFileList, -1);
  FDoNotChangeArg = false;
}

// Only takes note of typing and passes the event on, so the list still does its own search. A
// watched object that is not one of the lists gives index 3 and is ignored. Arrow keys and
// shortcuts with Ctrl, Alt or Meta do not count as typing, so the choices they make apply at once.
bool TITunesFilterFrame::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (AEvent->type() == QEvent::KeyPress) {
    const int list = int(std::find(FLists.begin(), FLists.end(), AWatched) - FLists.begin());
    auto *key = static_cast<QKeyEvent *>(AEvent);
    const bool typed = !key->text().isEmpty() && key->text().at(0).isPrint() &&
                       !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (list < 3 && typed) {
      // The typed text finds an entry (the list's own search); the entry found is taken once the typing ends.
      FKeyDown = true;
      FSearchList = list;
      // Each key starts the time anew, so a word typed without long pauses leads to one query and
      // not to one per letter.
      FSearchTimer->start(QApplication::keyboardInputInterval());
    }
  }
  return TTavrinAbstractBrowserSubViewFrame::eventFilter(AWatched, AEvent);
}

void TITunesFilterFrame::SearchEnded()
{
  // Has to be off before SelectionChanged() is called, which would otherwise return at its typing
  // test. The call is made even if the typed text changed no selection, so the current entry is
  // then applied again.
  FKeyDown = false;
  const int list = FSearchList;
  FSearchList = -1;
  if (list >= 0) {
    FDoNotChangeArg = true;
    SelectionChanged(list);
    FDoNotChangeArg = false;
  }
}

// Stores a factory under the view's name; no frame is created here.
void RegisterITunesFilterView()
{
  SetBrowserSubViewFactory(QLatin1String(BrowserViewNames::ITunesFilter),
                           std::make_unique<TBrowserSubViewFactoryOf<TITunesFilterFrame>>());
}

} // namespace tavrin
