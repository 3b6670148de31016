/*
 * Answers questions about the selected or listed rows of the active track view and changes its
 * selection. VirtualStringTree picks the view, RowOf turns an index into a row's ID and kind, and
 * Track looks the ID up in the cache; a failed lookup is skipped. The walks hand over rows of all
 * kinds, so each callback decides whether group rows and subtracks count. Commands usually make
 * sure of a selection first, then collect its files, and UpdateSelectedItems later writes changed
 * names back to the cache.
 */
#include "viewkit/selection/SelectionManager.h"

#include "core/global/ActiveViewQueries.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseCommandHelper.h"
#include "database/PlaylistExportTarget.h"
#include "database/TavrinDataModule.h"
#include "database/VTManager.h"
#include "database/cache/TrackCacheThread.h"
#include "database/cache/TrackDataCache.h"
#include "foundation/IntegerList.h"
#include "foundation/JobList.h"
#include "foundation/Paths.h"
#include "shell/views/ViewContext.h"
#include "tags/ToolFileList.h"
#include "ui/forms/MessageBoxes.h"

#include <QAbstractItemView>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <map>

namespace tavrin {

namespace {

QString SelectionMiscText(int AIndex) { return TTavrinTranslationEngine::GetInstance().MiscString(AIndex); }

// A name that stands for no file: empty, or the bare folder delimiter of a row without folder and name.
bool SelectionNoFileName(const QString &AName)
{
  return AName.isEmpty() || AName == QLatin1String("/") || AName == QLatin1String("\\");
}

bool SelectionIsMusepack(const QString &AFilename)
{
  return AFilename.endsWith(QLatin1String(".mpc"), Qt::CaseInsensitive) ||
         AFilename.endsWith(QLatin1String(".mp+"), Qt::CaseInsensitive);
}

// The file of a cached track on disk, by the cache's rule (items without a file of their own count as there).
bool SelectionTrackExists(const TKVXTrack &ATrack) { return TDataCacheThread::CheckFileExists(ATrack); }

// The rows of one parent as one selection range over all columns.
QItemSelectionRange SelectionRowRange(const QAbstractItemModel &AModel, const QModelIndex &AParent, int ATop,
                                      int ABottom)
{
  // A model without columns would give -1 here; 0 is used instead.
  const int last = std::max(0, AModel.columnCount(AParent) - 1);
  return QItemSelectionRange(AModel.index(ATop, 0, AParent), AModel.index(ABottom, last, AParent));
}

// Every parent whose rows are shown, the invisible root first, in tree order.
void SelectionParents(const QAbstractItemModel &AModel, const QModelIndex &AParent, std::vector<QModelIndex> &AOut)
{
  // Whether a row is expanded plays no part, so rows under collapsed parents are reached too. Rows
  // without children are not listed as parents; the root always is.
  AOut.push_back(AParent);
  const int rows = AModel.rowCount(AParent);
  for (int r = 0; r < rows; ++r) {
    const QModelIndex child = AModel.index(r, 0, AParent);
    if (AModel.rowCount(child) > 0)
      SelectionParents(AModel, child, AOut);
  }
}

// Every row of the model, one range per parent.
QItemSelection SelectionEverything(const QAbstractItemModel &AModel)
{
  QItemSelection all;
  std::vector<QModelIndex> parents;
  SelectionParents(AModel, QModelIndex(), parents);
  // A selection range can only span rows of a single parent, so each parent needs its own.
  for (const QModelIndex &parent : parents)
    if (const int rows = AModel.rowCount(parent); rows > 0)
      all.append(SelectionRowRange(AModel, parent, 0, rows - 1));
  return all;
}

// The row numbers from the top level down to the index: the third child of the second top row
// gives {1, 2}. Compared as vectors, {1} comes before {1, 2} and that before {2}, which is tree
// order.
std::vector<int> SelectionPath(QModelIndex AIndex)
{
  std::vector<int> path;
  for (; AIndex.isValid(); AIndex = AIndex.parent())
    path.push_back(AIndex.row());
  std::reverse(path.begin(), path.end());
  return path;
}

} // namespace

TSelectionManager &TSelectionManager::GetInstance()
{
  static TSelectionManager instance;
  return instance;
}

// A null ACache takes the shared cache; passing another lets the manager work on that one instead.
TSelectionManager::TSelectionManager(TTrackDictionary *ACache)
    : FCache(ACache ? *ACache : TDataCacheManager::GetInstance().Cache())
{
}

void TSelectionManager::SetActiveTree(QAbstractItemView *ATree)
{
  FOldTree = FActiveTree;
  FActiveTree = ATree;
}

// A tree set through SetActiveTree wins over the browser's lists. The result can be null, when no
// tree is set and the browser is not active, so callers must test it.
QAbstractItemView *TSelectionManager::VirtualStringTree() const
{
  if (FActiveTree)
    return FActiveTree;
  if (!ActiveViewQueries().BrowserFrameActive())
    return nullptr;
  // While the cover flow is shown, the commands take the tracks of its list; else the library list's.
  if (QAbstractItemView *shown = ViewContext(QLatin1String(BrowserViewNames::CoverflowFileList)).CommandTrackTree())
    return shown;
  return ViewContext(QLatin1String(BrowserViewNames::DatabaseBrowserFileList)).CommandTrackTree();
}

// ---------------------------------------------------------------------------------------------------------------
// Walks

TSelectionManager::TRow TSelectionManager::RowOf(const QModelIndex &AIndex) const
{
  TRow row;
  // Any column of a row may be passed in; ID and kind are read from column 0.
  row.Index = AIndex.siblingAtColumn(0);
  // The track list's own model is read directly from its record. Another model has to answer
  // through the two roles, and a role it does not supply reads as 0.
  if (const auto *nodes = qobject_cast<const TTrackNodeModel *>(row.Index.model())) {
    const TTrackNodeRecord &record = nodes->Record(nodes->NodeOf(row.Index));
    row.ID = record.ID;
    row.Kind = record.Kind;
  } else {
    row.ID = row.Index.data(TTrackNodeModel::IdRole).toInt();
    row.Kind = TTrackNodeKind(row.Index.data(TTrackNodeModel::KindRole).toInt());
  }
  return row;
}

// Returns the selected rows of all kinds, once each and in tree order. The result is a copy, so a
// caller may change the selection while going through it.
std::vector<TSelectionManager::TRow> TSelectionManager::SelectedRows() const
{
  std::vector<TRow> rows;
  QAbstractItemView *tree = VirtualStringTree();
  if (!tree || !tree->selectionModel() || !tree->model())
    return rows;
  const QAbstractItemModel &model = *tree->model();
  // The ranges' rows, merged per parent: a row selected in several columns or ranges counts once.
  std::map<QModelIndex, std::vector<std::pair<int, int>>> spans;
  for (const QItemSelectionRange &range : tree->selectionModel()->selection())
    if (range.isValid())
      spans[range.parent()].emplace_back(range.top(), range.bottom());
  for (auto &[parent, list] : spans) {
    // Sorted by their top row, overlapping ranges can be merged in one pass. Ranges 2 to 5 and 4
    // to 7 give 2, 3, 4, 5 from the first and, with next at 6, only 6 and 7 from the second.
    std::sort(list.begin(), list.end());
    int next = 0;  // the first row not yet taken under this parent
    for (const auto &[top, bottom] : list) {
      for (int r = std::max(top, next); r <= bottom; ++r)
        rows.push_back(RowOf(model.index(r, 0, parent)));
      // The maximum matters for a range inside an earlier one: after 2 to 9, a range 3 to 4 must
      // not pull next back to 5.
      next = std::max(next, bottom + 1);
    }
  }
  // The map orders parents by their index, which is not their place in the tree. Under a single
  // parent the rows are already ascending and the sort is saved.
  if (spans.size() > 1) {  // rows of several parents: into tree order
    std::vector<std::pair<std::vector<int>, size_t>> keys;
    keys.reserve(rows.size());
    // Each path is paired with the row's position in the vector, so the sorted keys lead back to
    // their rows.
    for (size_t i = 0; i < rows.size(); ++i)
      keys.emplace_back(SelectionPath(rows[i].Index), i);
    std::sort(keys.begin(), keys.end());
    std::vector<TRow> ordered;
    ordered.reserve(rows.size());
    for (const auto &key : keys)
      ordered.push_back(rows[key.second]);
    rows = std::move(ordered);
  }
  return rows;
}

template <class Each> void TSelectionManager::ForEachSelected(Each AEach) const
{
  for (const TRow &row : SelectedRows())
    AEach(row);
}

// Visits every row of the model, collapsed branches included, one parent after the other: first
// all top-level rows, then the children of each parent. This is not tree order, unlike
// ForEachSelected.
template <class Each> void TSelectionManager::ForEachRow(Each AEach) const
{
  QAbstractItemView *tree = VirtualStringTree();
  if (!tree || !tree->model())
    return;
  const QAbstractItemModel &model = *tree->model();
  std::vector<QModelIndex> parents;
  SelectionParents(model, QModelIndex(), parents);
  for (const QModelIndex &parent : parents) {
    const int count = model.rowCount(parent);
    for (int r = 0; r < count; ++r)
      AEach(RowOf(model.index(r, 0, parent)));
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Queries

QString TSelectionManager::FullPath(const TKVXTrack &ATrack)
{
  return paths::WithTrailingSlash(ATrack.Path()) + ATrack.FileName();
}

int TSelectionManager::SelectedCount() const
{
  int count = 0;
  // Adds 1 for a track row and 0 for any other, so a selection made of group rows or subtracks
  // alone counts as 0.
  ForEachSelected([&](const TRow &r) { count += r.Kind == tnkTrack; });
  return count;
}

// Counts the track rows of the whole list, also those under collapsed groups, not just the ones on
// screen.
int TSelectionManager::VisibleCount() const
{
  int count = 0;
  ForEachRow([&](const TRow &r) { count += r.Kind == tnkTrack; });
  return count;
}

// The first selected row in tree order stands for the selection; the view's current row is not
// asked. Null when nothing is selected or the cache lacks the track, and the single-item queries
// below turn that into -1, an empty string or false.
TTrackPtr TSelectionManager::SelectedData() const
{
  const std::vector<TRow> rows = SelectedRows();
  return rows.empty() ? nullptr : Track(rows.front().ID);
}

int32_t TSelectionManager::SelectedID() const
{
  const TTrackPtr t = SelectedData();
  return t ? t->ID : -1;
}

int32_t TSelectionManager::SelectedAlbumID() const
{
  const TTrackPtr t = SelectedData();
  return t ? t->Album_ID : -1;
}

QString TSelectionManager::SelectedFilename() const
{
  const TTrackPtr t = SelectedData();
  return t ? FullPath(*t) : QString();
}

bool TSelectionManager::SelectedItemExists() const
{
  const TTrackPtr t = SelectedData();
  // Reads the flag kept in the cached track, so its answer is as old as that track.
  return t && t->FileExists;
}

// For a subtrack the ID of the row above it is used, because the parent stands for the file. Rows
// of other kinds give their own ID, and -1 means there is no track.
int32_t TSelectionManager::SelectedIDParentIfSubtrack() const
{
  const std::vector<TRow> rows = SelectedRows();
  if (rows.empty())
    return -1;
  int32_t id = rows.front().ID;
  if (rows.front().Kind == tnkSubtrack && rows.front().Index.parent().isValid())
    id = RowOf(rows.front().Index.parent()).ID;
  const TTrackPtr t = Track(id);
  return t ? t->ID : -1;
}

TTrackPtr TSelectionManager::GetNodeInfo(const QModelIndex &ANode) const
{
  return ANode.isValid() ? Track(RowOf(ANode).ID) : nullptr;
}

int64_t TSelectionManager::GetTotalLengthAsInt() const
{
  // Summed in 64 bits, so that a long list cannot overflow the total.
  int64_t total = 0;
  ForEachRow([&](const TRow &r) {
    if (const TTrackPtr t = Track(r.ID))
      total += t->iLength;
  });
  return total;
}

QString TSelectionManager::GetTotalLength() const { return TQWJClassHelper::FormatTime(GetTotalLengthAsInt(), true); }

int64_t TSelectionManager::TotalSize() const
{
  // The track rows at any level: in a grouped list they are the group rows' children.
  int64_t total = 0;
  ForEachRow([&](const TRow &r) {
    if (r.Kind == tnkTrack)
      if (const TTrackPtr t = Track(r.ID))
        total += t->Size;
  });
  return total;
}

// Without a selected track the result is an empty string, which is no valid IN list, so a caller
// has to test for it before building a statement.
QString TSelectionManager::GetInSQLListForSelectedFiles() const
{
  TIntegerList ids;
  ForEachSelected([&](const TRow &r) {
    if (const TTrackPtr t = Track(r.ID))
      ids.Add(t->ID);
  });
  return ids.CommaString();
}

QString TSelectionManager::GetInSQLListForSelectedFilesByEntryID() const
{
  QStringList ids;
  ForEachSelected([&](const TRow &r) {
    if (const TTrackPtr t = Track(r.ID))
      ids << QString::number(t->EntryID);
  });
  return ids.join(QStringLiteral(", "));
}

// Only track rows give an ID; selected groups and subtracks add nothing. The list is emptied
// first, so it never mixes with earlier content.
void TSelectionManager::GetSelectedIDList(TIntegerList &AList, bool AExistCheck) const
{
  AList.Clear();
  ForEachSelected([&](const TRow &r) {
    if (r.Kind != tnkTrack)
      return;
    const TTrackPtr t = Track(r.ID);
    if (t && (!AExistCheck || SelectionTrackExists(*t)))
      AList.Add(t->ID);
  });
}

// Unlike the ID list this takes rows of every kind that have a track in the cache, subtracks
// included.
void TSelectionManager::GetSelectedFileList(QStringList &AList, bool AExistCheck) const
{
  AList.clear();
  ForEachSelected([&](const TRow &r) {
    const TTrackPtr t = Track(r.ID);
    if (t && (!AExistCheck || SelectionTrackExists(*t)))
      AList << FullPath(*t);
  });
}

// Returns whether a file was missing, which can only be true with AExistCheck. The files found are
// in AList either way.
bool TSelectionManager::GetSelectedList(QStringList &AList, bool AExistCheck, bool ANoMPCFiles) const
{
  AList.clear();
  bool missing = false;
  ForEachSelected([&](const TRow &r) {
    const TTrackPtr t = Track(r.ID);
    if (!t)
      return;
    const QString name = FullPath(*t);
    // Existence is tested before the format, so a missing Musepack file is reported as missing,
    // while one that exists is left out silently.
    if (AExistCheck && !SelectionTrackExists(*t)) {
      missing = true;
      return;
    }
    if (ANoMPCFiles && SelectionIsMusepack(name))
      return;
    AList << name;
  });
  return missing;
}

void TSelectionManager::GetSelectedFiles(TToolFileList &AFileList, bool AExistCheck)
{
  // May change the selection: with no track row selected, the whole list is selected and used.
  if (SelectedCount() == 0)
    SelectAll();
  AFileList.ClearList();
  ForEachSelected([&](const TRow &r) {
    const TTrackPtr t = Track(r.ID);
    // The row's ID goes along with the file name, so a tool's result can be matched to its track
    // later.
    if (t && (!AExistCheck || SelectionTrackExists(*t)))
      AFileList.AddFile(FullPath(*t), r.ID, false);
  });
}

// Lists missing files as well and marks them through Exists, which is looked up on disk here
// rather than taken from the cached flag.
bool TSelectionManager::GetSelectedFileItemList(std::vector<std::unique_ptr<TFileListItemEx>> &AList) const
{
  AList.clear();
  ForEachSelected([&](const TRow &r) {
    const TTrackPtr t = Track(r.ID);
    if (!t)
      return;
    auto item = std::make_unique<TFileListItemEx>();
    item->Filename = FullPath(*t);
    item->Exists = QFileInfo::exists(item->Filename);
    item->DatabaseID = t->ID;
    AList.push_back(std::move(item));
  });
  // Our own ASF code reads every WMA file, so none is ever left out.
  return false;
}

// Fills the target in tree order after emptying it. The length goes over twice: as part of the
// formatted text and as a number of its own.
void TSelectionManager::GetSelectedListForExport(IPlaylistExportTarget &ATarget, const QString &AExportFormat) const
{
  ATarget.ClearInternalList();
  ForEachSelected([&](const TRow &r) {
    const TTrackPtr t = Track(r.ID);
    if (!t)
      return;
    TPlaylistExportData data;
    data.Path = t->Path();
    data.Filename = t->FileName();
    data.Artist = t->Artist();
    data.Title = t->Title();
    data.Subtitle = t->Subtitle();
    data.Album = t->Album();
    data.Remix = t->Remix();
    data.CurrentTrack = QString::number(t->CurrentTrack);
    data.TotalTracks = QString::number(t->TotalTracks);
    data.Bitrate = QString::number(t->Bitrate);
    data.Songlength = t->iLength;
    ATarget.AddListItem(FullPath(*t), TQWJClassHelper::GetPlaylistExportString(data, AExportFormat), t->iLength);
  });
}

// Keeps the order in which the albums first appear: rows with albums 7, 3, 7 give 7, 3. The set
// only answers quickly whether an ID was taken.
void TSelectionManager::GetDistinctAlbumIDs(TIntegerList &AList, bool ASelected) const
{
  AList.Clear();
  QSet<int32_t> seen;
  auto take = [&](const TRow &r) {
    if (const TTrackPtr t = Track(r.ID))
      if (!seen.contains(t->Album_ID)) {
        seen.insert(t->Album_ID);
        AList.Add(t->Album_ID);
      }
  };
  if (ASelected)
    ForEachSelected(take);
  else
    ForEachRow(take);
}

void TSelectionManager::GetDistinctArtistIDs(TIntegerList &AList, bool ASelected, TAdoConnection *AConnection) const
{
  AList.Clear();
  // Artist texts compare ignoring case; each distinct one is looked up once.
  QSet<QString> seen;
  QStringList artists;
  auto take = [&](const TRow &r) {
    if (const TTrackPtr t = Track(r.ID)) {
      const QString artist = t->Artist();
      // The first spelling met is kept: of "ABBA" and "Abba" only the former is looked up. Rows
      // without an artist are passed over.
      if (!artist.isEmpty() && !seen.contains(artist.toCaseFolded())) {
        seen.insert(artist.toCaseFolded());
        artists << artist;
      }
    }
  };
  if (ASelected)
    ForEachSelected(take);
  else
    ForEachRow(take);
  // Leaves before a database connection is taken when there is nothing to look up.
  if (artists.isEmpty())
    return;
  // Reading a selection adds no artist: a text without a row of its own (several artists in one text, a name
  // the artist table has not taken yet) gives no id.
  TConnectionLease lease = TDatabaseCommandHelper::UseConnection(AConnection);
  // Different texts may lead to the same artist, so the IDs need a duplicate test of their own.
  QSet<int> ids;
  for (const QString &artist : artists) {
    const int id = TTavrinDataModule::GetArtistIDByArtist(*lease, artist);
    if (id >= 0 && !ids.contains(id)) {
      ids.insert(id);
      AList.Add(id);
    }
  }
}

void TSelectionManager::GetMultipleSelectionInfo(TSelectionStruct &AInfo) const
{
  TSelectedItems items;
  PopulateMultipleSelection(items);
  AInfo = items.MultipleInformation;
}

// Describes the first selected row whose track is in the cache. If there is none, ASelectedItems
// stays as it was passed in, so the caller has to supply a fresh one.
void TSelectionManager::PopulateSelectedItem(TSelectedItems &ASelectedItems) const
{
  for (const TRow &r : SelectedRows())
    if (const TTrackPtr t = Track(r.ID)) {
      ASelectedItems.NumberOfItems = 1;
      ASelectedItems.ItemExist = t->FileExists;
      ASelectedItems.ItemHasPictures = t->Pics > 0;
      ASelectedItems.ItemInformation = t;
      return;
    }
}

void TSelectionManager::PopulateMultipleSelection(TSelectedItems &ASelectedItems) const
{
  int64_t size = 0, length = 0, bitrate = 0, rating = 0;
  int files = 0;
  ForEachSelected([&](const TRow &r) {
    if (r.Kind != tnkTrack)
      return;
    // Counted before the lookup: a track row the cache does not hold adds nothing to the sums but
    // still counts in NumFiles and in the averages.
    ++files;
    if (const TTrackPtr t = Track(r.ID)) {
      size += t->Size;
      length += t->iLength;
      bitrate += t->Bitrate;
      rating += t->Rating;
    }
  });
  TSelectionStruct &info = ASelectedItems.MultipleInformation;
  info.NumFiles = files;
  info.TotalSize = size;
  // Guards the divisions below. Bit rate and size are cut to whole numbers: 320, 192 and 128 give
  // 640 / 3 = 213. The rating keeps its fraction, so 4 and 5 give 4.5. The length is rounded, ties
  // to the even second: 5 seconds over two files become 2, 7 seconds become 4.
  if (files > 0) {
    info.AvgBitrate = int32_t(bitrate / files);
    info.AvgSize = size / files;
    info.AvgRating = double(rating) / files;
    // The default rounding mode: to the nearest second, ties to even.
    info.AvgLength = TQWJClassHelper::FormatTime(int64_t(std::nearbyint(double(length) / files)), true);
  } else {
    info.AvgBitrate = 0;
    info.AvgSize = 0;
    info.AvgRating = 0;
    info.AvgLength = QStringLiteral("N/A");
  }
  info.TotalLength = TQWJClassHelper::FormatTime(length, true);
}

bool TSelectionManager::SelectionContainsNonMP3ItemsEx() const
{
  // One track of another format is enough. The walk has no early stop, so the result is carried
  // through the remaining rows.
  bool found = false;
  ForEachSelected([&](const TRow &r) {
    if (const TTrackPtr t = Track(r.ID))
      found = found || t->FileFormat != aftMPEG;
  });
  return found;
}

bool TSelectionManager::SelectionContainsPictures() const
{
  bool found = false;
  ForEachSelected([&](const TRow &r) {
    if (const TTrackPtr t = Track(r.ID))
      found = found || t->Pics > 0;
  });
  return found;
}

// ---------------------------------------------------------------------------------------------------------------
// Gathering a tool's input

QString TSelectionManager::FilenameForRow(const TRow &ARow, TDatabaseItemTypes &AItemType) const
{
  // Without a cached track the name is empty and AItemType is not written, so the caller's
  // starting value remains in force.
  const TTrackPtr t = Track(ARow.ID);
  if (!t)
    return QString();
  AItemType = t->ItemType;
  // A custom media item without a folder has no file; an empty name lets the caller see that.
  if (t->ItemType == ditCustomMedia && t->Path().isEmpty())
    return QString();
  return FullPath(*t);
}

// Each selected row in tree order: group rows give nothing; a subtrack gives its parent's file (once however
// many of its subtracks or the parent itself are selected); a track row gives its file when it exists, or with
// AAddUnavailable whenever it names one (CD audio and custom media rows also without a name). A file a running
// job holds stops the walk (false); one with pending tag jobs asks whether to write them first (No stops it).
// At the end the user learns of missing files (65), or that nothing could be taken (66, 237) unless
// AAcceptNoFiles allows that.
bool TSelectionManager::CheckMissingFiles(bool AAddUnavailable, bool AAcceptNoFiles, const TFileCallback &ACallback)
{
  int taken = 0;
  bool missing = false;
  // The files already dealt with. Parents come before their subtracks in tree order, so a selected
  // parent has its file recorded before the subtracks are reached.
  QSet<QString> handledParents;
  TSelectionJobChecks &jobs = SelectionJobChecks();
  for (const TRow &row : SelectedRows()) {
    bool take = false;
    QString file;
    int32_t id = -1;
    TDatabaseItemTypes itemType = ditMPEG;
    if (row.Kind == tnkGroup)
      continue;
    if (row.Kind == tnkSubtrack) {
      // Subtracks stand for their parent's file, taken once however many of its subtracks are selected.
      if (!row.Index.parent().isValid())
        continue;
      const TRow parent = RowOf(row.Index.parent());
      const QString parentFile = FilenameForRow(parent, itemType);
      // With subtracks 1 and 3 of one file selected, the first hands the file over and the second
      // finds it here. A missing parent file is recorded as well, so it is looked up once.
      if (!handledParents.contains(parentFile)) {
        if (AAddUnavailable || QFileInfo::exists(parentFile)) {
          take = true;
          file = parentFile;
          id = parent.ID;
        } else {
          missing = true;
        }
        handledParents.insert(parentFile);
      }
    } else {
      const QString name = FilenameForRow(row, itemType);
      if (AAddUnavailable) {
        file = name;
        id = row.ID;
        // Such an item need not have a file of its own, so it is taken by its ID even though the
        // name is empty or a bare delimiter.
        if ((itemType == ditCDAudio || itemType == ditCustomMedia) && (name.isEmpty() || name == QLatin1String("\\")))
          take = true;
        else
          take = !SelectionNoFileName(name);
      } else if (!name.isEmpty() && QFileInfo::exists(name)) {
        take = true;
        file = name;
        id = row.ID;
      } else if (!SelectionNoFileName(name)) {
        // Only a row that names a file can miss it. A row without a name leaves the flag alone,
        // which decides between the two messages at the end.
        missing = true;
      }
    }
    // Rows that gave no file name skip the job checks. Stopping here does not take back the files
    // already handed to the callback.
    if (!file.isEmpty() && jobs.FileIsInJobList(file))
      return false;
    if (!file.isEmpty() && jobs.FileIsInPendingJobList(file)) {
      const int answer = MessageDlg(FillTemplate(SelectionMiscText(236), {file}), mtConfirmation,
                                    QMessageBox::Yes | QMessageBox::No);
      // No ends the walk, Yes writes all pending jobs, not just this file's, and any other answer
      // goes on without writing.
      if (answer == mrNo)
        return false;
      if (answer == mrYes)
        jobs.ApplyAllPendingJobs();
    }
    // A track row selected beside its own subtracks gives its file once.
    if (row.Kind == tnkTrack && take)
      handledParents.insert(file);
    // The callback has the last word: a file it refuses does not count as taken, and without a
    // callback nothing does.
    if (take && ACallback && ACallback(file, id))
      ++taken;
  }
  // Missing files among others are only reported; the command goes on with those that were taken.
  if (missing && taken > 0) {
    MessageDlg(SelectionMiscText(65), mtInformation, QMessageBox::Ok);
    return true;
  }
  if (taken > 0)
    return true;
  if (AAcceptNoFiles)
    return true;
  // Text 66 is for files that were named but not found, 237 for a selection that named none.
  MessageDlg(SelectionMiscText(missing ? 66 : 237), mtInformation, QMessageBox::Ok);
  return false;
}

void TSelectionManager::UpdateSelectedItems(const TToolFileList &AFileList, bool AFRWMode)
{
  auto takeOver = [this](const TKVXTrack &ATrack, const TFileListItemEx &AItem) {
    // Cached tracks are shared, so the track is not altered in place: a changed copy replaces it,
    // and whoever still holds the old pointer keeps consistent values.
    auto copy = std::make_shared<TKVXTrack>(ATrack);
    copy->SetPath(paths::FolderOf(AItem.Filename));
    copy->SetFileName(paths::NameOf(AItem.Filename));
    // A negative volume: the file stayed on its volume.
    if (AItem.NewVolumeID >= 0) {
      copy->VolumeID = AItem.NewVolumeID;
      copy->SetVolumeName(AItem.NewVolumeName);
    }
    FCache.ReplaceExisting(std::move(copy));
  };
  // In this mode the items are matched by database ID and the selection plays no part. It returns
  // without repainting the view.
  if (AFRWMode) {
    for (int i = 0; i < AFileList.Count(); ++i) {
      const TFileListItemEx &item = AFileList.GetItem(i);
      if (const TTrackPtr t = Track(item.DatabaseID); t && item.Modified)
        takeOver(*t, item);
    }
    return;
  }
  ForEachSelected([&](const TRow &r) {
    const TTrackPtr t = Track(r.ID);
    if (!t)
      return;
    // The item is looked up by the path the cache still holds, which stays the old one until
    // takeOver replaces the track. Tracks not in the list, or not modified, are left alone.
    const int index = AFileList.FindIndexByFileName(FullPath(*t));
    if (index >= 0 && AFileList.GetItem(index).Modified)
      takeOver(*t, AFileList.GetItem(index));
  });
  if (QAbstractItemView *tree = VirtualStringTree())
    tree->viewport()->update();
}

// ---------------------------------------------------------------------------------------------------------------
// Selection operations

void TSelectionManager::SelectAll()
{
  QAbstractItemView *tree = VirtualStringTree();
  if (!tree || !tree->model() || !tree->selectionModel())
    return;
  // One call with the complete selection lets the view's listeners hear one change rather than one
  // per row. Collapsed rows are included.
  tree->selectionModel()->select(SelectionEverything(*tree->model()), QItemSelectionModel::ClearAndSelect);
}

void TSelectionManager::SelectNone()
{
  if (QAbstractItemView *tree = VirtualStringTree(); tree && tree->selectionModel())
    tree->selectionModel()->clearSelection();
}

void TSelectionManager::SelectInvert()
{
  QAbstractItemView *tree = VirtualStringTree();
  if (!tree || !tree->model() || !tree->selectionModel())
    return;
  // Toggling every row in one call turns selected rows off and the others on.
  tree->selectionModel()->select(SelectionEverything(*tree->model()), QItemSelectionModel::Toggle);
}

void TSelectionManager::SelectFirst()
{
  QAbstractItemView *tree = VirtualStringTree();
  if (!tree || !tree->model() || !tree->selectionModel() || tree->model()->rowCount() == 0)
    return;
  const QModelIndex first = tree->model()->index(0, 0);
  // Moves the current row without touching the selection; the row is then added to whatever was
  // selected before.
  tree->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
  tree->selectionModel()->select(QItemSelection(first, tree->model()->index(0, std::max(0, tree->model()->columnCount() - 1))),
                                 QItemSelectionModel::Select);
}

template <class Accept>
void TSelectionManager::SelectTopLevel(Accept AAccept, QItemSelectionModel::SelectionFlags AFlags)
{
  // Asks AAccept about top-level rows only. Rows below them are never selected here, and with
  // ClearAndSelect they lose their selection.
  QAbstractItemView *tree = VirtualStringTree();
  if (!tree || !tree->model() || !tree->selectionModel())
    return;
  const QAbstractItemModel &model = *tree->model();
  // Runs of accepted rows become one range each.
  QItemSelection selection;
  const int rows = model.rowCount();
  int start = -1;
  // Runs one step past the last row, where nothing is accepted, to close a run that reaches the
  // end. With rows 1, 2 and 4 of five accepted, r = 3 closes the range 1 to 2 and r = 5 closes 4
  // to 4.
  for (int r = 0; r <= rows; ++r) {
    bool accepted = false;
    if (r < rows)
      accepted = AAccept(RowOf(model.index(r, 0)));
    if (accepted && start < 0)
      start = r;
    if (!accepted && start >= 0) {
      selection.append(SelectionRowRange(model, QModelIndex(), start, r - 1));
      start = -1;
    }
  }
  tree->selectionModel()->select(selection, AFlags);
}

void TSelectionManager::SelectAllEx(bool AAcceptOgg, bool AAcceptMPC, bool AAcceptWMA, bool AAcceptFLAC,
                                    bool AAcceptAPE, bool AAcceptMPEG4, bool AAcceptWAVE)
{
  // With these three formats accepted everything is selected, at all levels and whatever the
  // format; the other four flags matter only on the way below.
  if (AAcceptOgg && AAcceptMPC && AAcceptWMA) {
    SelectAll();
    return;
  }
  SelectTopLevel([&](const TRow &ARow) {
    const TTrackPtr t = Track(ARow.ID);
    // A row without a cached track counts as an unknown format and is refused. MPEG files have no
    // flag and are always accepted.
    switch (t ? t->FileFormat : aftUnknown) {
    case aftMPEG:
      return true;
    case aftOGG:
      return AAcceptOgg;
    case aftFLAC:
      return AAcceptFLAC;
    case aftMPEGPlus:
      return AAcceptMPC;
    case aftWMA:
      return AAcceptWMA;
    case aftMonkey:
    case aftWavePack:
      return AAcceptAPE;
    case aftM4A:
      return AAcceptMPEG4;
    case aftWAVE:
      return AAcceptWAVE;
    default:
      return false;
    }
  }, QItemSelectionModel::ClearAndSelect);
}

void TSelectionManager::SelectAllUnavailable()
{
  SelectTopLevel(
      [this](const TRow &ARow) {
        const TTrackPtr t = Track(ARow.ID);
        // A row without a track in the cache is not taken for unavailable.
        return t && !SelectionTrackExists(*t);
      },
      QItemSelectionModel::ClearAndSelect);
}

// The count is taken again after selecting, so a list without track rows still answers false.
bool TSelectionManager::SelectAllWhenNothingIsSelected()
{
  if (SelectedCount() == 0)
    SelectAll();
  return SelectedCount() > 0;
}

QList<QPair<QString, int>> TSelectionManager::SelectedCommandFiles(bool AFailOnNoItems)
{
  TToolFileList list;
  // If the selection is refused, the file list stays empty and so does the result. Files that do
  // not exist are left out.
  if (SelectListViewItemsEx(AFailOnNoItems, true, true, true, true))
    GetSelectedFiles(list, true);
  QList<QPair<QString, int>> files;
  for (int i = 0; i < list.Count(); ++i)
    files.append({list.GetFilename(i), list.GetDatabaseID(i)});
  return files;
}

bool TSelectionManager::SelectListViewItemsEx(bool AFailOnNoItems, bool AAcceptOgg, bool AAcceptMPC,
                                              bool AAcceptWMA, bool AAcceptFLAC)
{
  // The list manager hears none of the selection changes made here, on every way out.
  struct TEventsOff
  {
    TEventsOff() { TVTManager::GetInstance().DisableEvents(); }
    ~TEventsOff() { TVTManager::GetInstance().EnableEvents(); }
  } eventsOff;
  QAbstractItemView *tree = VirtualStringTree();
  const int rows = tree && tree->model() ? tree->model()->rowCount() : 0;
  // An empty list is reported only when the caller cannot work without items; otherwise the steps
  // below still run.
  if (rows == 0 && AFailOnNoItems) {
    MessageDlg(SelectionMiscText(63), mtInformation, QMessageBox::Ok);
    return false;
  }
  // An existing selection is used as it stands; the format flags apply only when rows are selected
  // here.
  if (SelectedCount() > 0)
    return true;
  const auto selectAccepted = [&] { SelectAllEx(AAcceptOgg, AAcceptMPC, AAcceptWMA, AAcceptFLAC, true, true, true); };
  // The user's setting replaces the question. A caller that does not insist on items gets true
  // even when no row was accepted.
  if (TTavrinSession::GetInstance()->SelectAllTracks()) {
    selectAccepted();
    return !AFailOnNoItems || SelectedCount() > 0;
  }
  // The question names the number of track rows in the whole list, regardless of the formats
  // accepted.
  switch (MessageDlg(FillTemplate(SelectionMiscText(64), {QString::number(VisibleCount())}), mtConfirmation,
                     QMessageBox::Yes | QMessageBox::No)) {
  case mrYes:
    selectAccepted();
    return SelectedCount() > 0;
  case mrNo:
    return false;
  // An answer that is neither Yes nor No lets the caller go on with the selection unchanged.
  default:
    return true;
  }
}

// Remembers row IDs rather than indexes, so the selection can be found again after the rows were
// rebuilt or sorted. Each call replaces what was stored before.
void TSelectionManager::StoreSelection()
{
  std::vector<int32_t> ids;
  ForEachSelected([&](const TRow &r) { ids.push_back(r.ID); });
  FStoredSelectionID = std::move(ids);
}

void TSelectionManager::RestoreSelection()
{
  // Rows already selected stay selected.
  const QSet<int32_t> stored(FStoredSelectionID.begin(), FStoredSelectionID.end());
  // Only top-level rows are compared, so a stored subtrack or a track inside a group is not
  // selected again. If an ID stands in several rows, each of them is selected.
  SelectTopLevel([&](const TRow &ARow) { return stored.contains(ARow.ID); }, QItemSelectionModel::Select);
}

} // namespace tavrin
