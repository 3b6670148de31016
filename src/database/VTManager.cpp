/*
 * Runs the track list that is shown: its columns, colours, sorting, grouping, the moving of rows
 * and the album list drawn from it. The manager works on one active tree, whose model nodes hold
 * track ids; the track data behind an id comes from the data cache. One table of column ids
 * supplies the values for sorting and for the incremental search. Header clicks and stored sort
 * levels both end in SortRows, drags and move commands in MoveRows, and both results go back to
 * the model as a new order of its top-level nodes. Methods that work on the list return early
 * while no tree is active.
 */
#include "database/VTManager.h"

#include "core/global/Z9Global.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseEnvironment.h"
#include "database/browse/ColumnTranslator.h"
#include "database/cache/AlbumInformationCache.h"
#include "database/cache/TrackDataCache.h"
#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "platform/registry/Registry.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QDebug>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QItemSelectionModel>

#include <algorithm>
#include <numeric>
#include <optional>
#include <set>

namespace tavrin {

namespace {

// --- The compared value of a track under each column id: texts by the track-list comparison, numbers and
// dates three-way.

using TTextOf = QString (*)(const TKVXTrack &);
using TNumberOf = double (*)(const TKVXTrack &);

// One column id with the function that yields its value. Exactly one of Text and Number is set in
// each row of the table; SortRows tests Text and calls Number without a check when Text is null,
// so a row with neither would crash there.
struct TSortColumnRow
{
  const char *ID;
  TTextOf Text;
  TNumberOf Number;
};

double VTDateKey(const TKVXDateTime &ADate)
{
  // None sorts first.
  return ADate.isValid() ? double(ADate.toDateTime().toMSecsSinceEpoch()) : -1e300;
}

// Artist, title, album and album artist sort by their sort-order fields when the session says so.
QString VTArtist(const TKVXTrack &t) { return DbSession().UseSortOrder() ? t.ArtistSortOrder() : t.Artist(); }
QString VTTitle(const TKVXTrack &t) { return DbSession().UseSortOrder() ? t.TitleSortOrder() : t.Title(); }
QString VTAlbum(const TKVXTrack &t) { return DbSession().UseSortOrder() ? t.AlbumSortOrder() : t.Album(); }
QString VTAlbumArtist(const TKVXTrack &t)
{
  return DbSession().UseSortOrder() ? t.AlbumArtistSortOrder() : t.AlbumArtist();
}

// The tag flags plus a number by item type; the item types without tags of their own sort as 0.
double VTTagsKey(const TKVXTrack &t)
{
  // The bases lie 100 apart, so the types stay in separate bands as long as Tags is below 100: a
  // FLAC track with Tags 3 gets 403, a WAVE track with Tags 3 gets 703. The -1 marks a type
  // without a base, for which Tags is ignored.
  int base = -1;
  switch (t.ItemType) {
  case ditMPEG: base = 0; break;
  case ditMPEGPlus: base = 100; break;
  case ditOggVorbis: base = 200; break;
  case ditWMAASF: base = 300; break;
  case ditFLAC: base = 400; break;
  case ditM4A: base = 500; break;
  case ditMonkeyAudio: base = 600; break;
  case ditWAVE: base = 700; break;
  case ditWAVEPack: base = 800; break;
  default: break;
  }
  return base < 0 ? 0.0 : double(t.Tags + base);
}

// The lambdas capture nothing, which lets them convert to the plain function pointers of the row;
// expr sees the track only under the name t.
#define VT_TEXT(id, expr) {id, [](const TKVXTrack &t) -> QString { return expr; }, nullptr}
#define VT_NUMBER(id, expr) {id, nullptr, [](const TKVXTrack &t) -> double { return double(expr); }}

// A column that is missing here cannot be sorted by and gives an empty search text. Numbers belong
// in VT_NUMBER: as text and without numeric collation, 10 would come before 9.
const TSortColumnRow kVTSortColumns[] = {
    VT_TEXT("cn_encoder", t.ProfileName()),
    VT_TEXT("cn_format", t.AudioFormat()),
    VT_TEXT("cn_volume", t.VolumeName()),
    VT_TEXT("cn_library", t.LibraryName()),
    VT_TEXT("cn_filename", t.FileName()),
    VT_TEXT("cn_path", t.Path()),
    VT_TEXT("cn_artist", VTArtist(t)),
    VT_TEXT("cn_title", VTTitle(t)),
    VT_TEXT("cn_album", VTAlbum(t)),
    VT_TEXT("cn_albumartist", VTAlbumArtist(t)),
    VT_TEXT("puid", t.puid()),
    VT_TEXT("cn_custom1", t.Custom1()),
    VT_TEXT("cn_custom2", t.Custom2()),
    VT_TEXT("cn_custom3", t.Custom3()),
    VT_TEXT("cn_custom4", t.Custom4()),
    VT_TEXT("cn_custom5", t.Custom5()),
    VT_TEXT("cn_playlist_id", t.Playlist()),
    VT_TEXT("cn_partofseries", t.PartOfSeries()),
    VT_TEXT("cn_studio", t.Studio()),
    VT_TEXT("cn_tagtime", t.TagTime()),
    VT_TEXT("cn_ISRC", t.ISRC()),
    VT_TEXT("cn_file_owner", t.FileOwner()),
    VT_TEXT("cn_subtitle", t.Subtitle()),
    VT_TEXT("cn_remix", t.Remix()),
    VT_TEXT("cn_bandorch", t.Band()),
    VT_TEXT("cn_conductor", t.Conductor()),
    VT_TEXT("cn_bpm", t.BPM()),
    VT_TEXT("cn_genre", t.Genre()),
    VT_TEXT("cn_albumsortorder", t.AlbumSortOrder()),
    VT_TEXT("cn_artistsortorder", t.ArtistSortOrder()),
    VT_TEXT("cn_titlesortorder", t.TitleSortOrder()),
    VT_TEXT("cn_tempo", t.Tempo()),
    VT_TEXT("cn_mood", t.Mood()),
    VT_TEXT("cn_preference", t.Preference()),
    VT_TEXT("cn_situation", t.Situation()),
    VT_TEXT("cn_comment", t.Comment()),
    VT_TEXT("cn_composer", t.Composer()),
    VT_TEXT("cn_copyright", t.Copyright()),
    VT_TEXT("cn_encodedby", t.EncodedBy()),
    VT_TEXT("cn_media", t.Media()),
    VT_TEXT("cn_produced", t.Produced()),
    VT_TEXT("cn_publisher", t.Publisher()),
    VT_TEXT("cn_softwaresettings", t.SoftwareSettings()),
    VT_TEXT("cn_lyricist", t.Lyricist()),
    VT_TEXT("cn_albumsubtitle", t.SetSubtitle()),
    VT_TEXT("cn_language", t.Language()),
    VT_TEXT("cn_orgartist", t.OrgArtist()),
    VT_TEXT("cn_orgtitle", t.OrgTitle()),
    VT_TEXT("cn_orglyricist", t.OrgLyricist()),
    VT_TEXT("cn_Grouping", t.ContentGroupDescription()),
    VT_TEXT("cn_CatalogID", t.CatalogNumber()),
    VT_NUMBER("cn_synchronized", t.IsMix),
    VT_NUMBER("cn_mixedcd", t.IsMix),
    VT_NUMBER("cn_isCover", t.IsCover),
    VT_NUMBER("cn_haslyrics", t.HasLyrics),
    VT_NUMBER("cn_albumid", t.Album_ID),
    VT_NUMBER("cn_filedate", t.iFileAge),
    VT_NUMBER("cn_order_id", t.OrderID),
    VT_NUMBER("cn_playcounter", t.Playcounter),
    VT_NUMBER("cn_releasetype", t.ReleaseType),
    VT_NUMBER("cn_quality", t.Quality),
    VT_NUMBER("cn_recyear", t.RecYear),
    VT_NUMBER("cn_length", t.iLength),
    VT_NUMBER("cn_size", t.Size),
    VT_NUMBER("cn_track", t.CurrentTrack),
    VT_NUMBER("cn_cd", t.CurrentCD),
    VT_NUMBER("cn_enctype", t.EncodingType),
    VT_NUMBER("cn_bitrate", t.Bitrate),
    VT_NUMBER("cn_frequency", t.Frequency),
    VT_NUMBER("cn_orgyear", t.OrgYear),
    VT_NUMBER("cn_relyear", t.RelYear),
    VT_NUMBER("cn_numpics", t.Pics),
    VT_NUMBER("cn_obscure", t.Obscure),
    VT_NUMBER("cn_rating", t.Rating),
    VT_NUMBER("cn_Played", VTDateKey(t.Played())),
    VT_NUMBER("cn_LastPlayed", VTDateKey(t.LastPlayed())),
    VT_NUMBER("cn_addeddate", VTDateKey(t.iAddedDate())),
    VT_NUMBER("cn_trackgain", t.TrackGain),
    VT_NUMBER("cn_albumgain", t.AlbumGain),
    VT_NUMBER("cn_tags", VTTagsKey(t)),
};

#undef VT_TEXT
#undef VT_NUMBER

// Ids match without regard to case, so "cn_lastplayed" finds the row "cn_LastPlayed". An unknown
// id gives nullptr, which each caller has to handle; the rows are static, so the pointer stays
// valid for the whole run.
const TSortColumnRow *VTSortColumn(const QString &AColumnId)
{
  for (const TSortColumnRow &row : kVTSortColumns)
    if (AColumnId.compare(QLatin1String(row.ID), Qt::CaseInsensitive) == 0)
      return &row;
  return nullptr;
}

// The value texts the incremental search compares (numbers as numbers; no sort-order field in place of the
// names, unlike the cells).
QString VTSearchText(const TKVXTrack &t, const QString &AId)
{
  // The four name columns are answered before the table is asked, because their table rows may
  // return the sort-order field instead of the name.
  static const char *const kNameFields[] = {"cn_artist", "cn_title", "cn_album", "cn_albumartist"};
  for (const char *name : kNameFields)
    if (AId.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
      if (AId.compare(QLatin1String("cn_artist"), Qt::CaseInsensitive) == 0)
        return t.Artist();
      if (AId.compare(QLatin1String("cn_title"), Qt::CaseInsensitive) == 0)
        return t.Title();
      if (AId.compare(QLatin1String("cn_album"), Qt::CaseInsensitive) == 0)
        return t.Album();
      return t.AlbumArtist();
    }
  // Track 3 of 12 gives "3/12"; with a total of 0 it is just "3". Sorting by the same columns uses
  // the number alone.
  const auto numberAndTotal = [](int ANumber, int ATotal) {
    return ATotal > 0 ? QStringLiteral("%1/%2").arg(ANumber).arg(ATotal) : QString::number(ANumber);
  };
  if (AId.compare(QLatin1String("cn_track"), Qt::CaseInsensitive) == 0)
    return numberAndTotal(t.CurrentTrack, t.TotalTracks);
  if (AId.compare(QLatin1String("cn_cd"), Qt::CaseInsensitive) == 0)
    return numberAndTotal(t.CurrentCD, t.TotalCDs);
  const TSortColumnRow *row = VTSortColumn(AId);
  if (!row)
    return QString();
  if (row->Text)
    return row->Text(t);
  // The fraction is cut off, not rounded: 7.9 gives "7".
  return QString::number(qint64(row->Number(t)));
}

// Holds the installed template reader. Being a local static it is built on first use, so it can be
// set before or after other globals are initialised. It returns a reference because SetColumnStore
// assigns through it; an empty slot means default columns and no saving.
std::unique_ptr<TVTColumnStore> &VTColumnStoreSlot()
{
  static std::unique_ptr<TVTColumnStore> slot;
  return slot;
}

// The columns a new database list starts with when no template reader is installed.
std::vector<TTrackColumn> VTDefaultColumns()
{
  return {{QStringLiteral("cn_artist"), QStringLiteral("Artist"), 150, true},
          {QStringLiteral("cn_title"), QStringLiteral("Title"), 200, true},
          {QStringLiteral("cn_album"), QStringLiteral("Album"), 150, true},
          {QStringLiteral("cn_track"), QStringLiteral("Track"), 50, true},
          {QStringLiteral("cn_length"), QStringLiteral("Length"), 60, true},
          {QStringLiteral("cn_path"), QStringLiteral("Path"), 200, true},
          {QStringLiteral("cn_filename"), QStringLiteral("Filename"), 150, true}};
}

} // namespace

// --- Shared rules of the track lists.

TSortLevels RotateSortLevels(const TSortLevels &ALevels, const QString &AColumnId)
{
  // Empty levels are dropped first, so when the column is already a level the remaining ones close
  // up behind it without gaps.
  std::vector<TInternalSortItem> items;
  for (const TInternalSortItem &item : ALevels)
    if (!item.ColumnName.isEmpty())
      items.push_back(item);
  const auto found = std::find_if(items.begin(), items.end(), [&](const TInternalSortItem &item) {
    return item.ColumnName.compare(AColumnId, Qt::CaseInsensitive) == 0;
  });
  TSortLevels result;
  // A new column goes in front, ascending, and the third level falls out: artist, album, track
  // with a click on title becomes title, artist, album.
  if (found == items.end()) {
    result[0] = TInternalSortItem{AColumnId, true};
    result[1] = ALevels[0];
    result[2] = ALevels[1];
    return result;
  }
  // The item is copied before the erase, which invalidates the iterator. It keeps its own
  // direction: artist, album, track with track chosen becomes track, artist, album, each still
  // ascending or descending as before.
  const TInternalSortItem front = *found;
  items.erase(found);
  items.insert(items.begin(), front);
  for (size_t i = 0; i < items.size() && i < result.size(); ++i)
    result[i] = items[i];
  return result;
}

// Needs StartIndex, the row under the mouse at the press, to be set already. DYT is how far that
// row lies below the first selected row, and DYB, zero or negative, how far it lies above the
// last: rows 2 to 4 grabbed at row 3 give DYT 1 and DYB -1.
void TDragReorder::Start(int AFirstSelected, int ALastSelected)
{
  TopIndex = AFirstSelected;
  BottomIndex = ALastSelected;
  DYT = StartIndex - TopIndex;
  DYB = StartIndex - BottomIndex;
}

// True when the whole selection still fits in the list after the move. With rows 2 to 4 grabbed at
// row 3 in a list of 10, hovering over row 1 is allowed (1 - 1 = 0) but row 0 is not; row 8 is
// allowed (8 + 1 = 9) but row 9 is not. Over the grabbed row itself nothing would move.
bool TDragReorder::CanMoveTo(int AOver, int ARowCount) const
{
  if (AOver < StartIndex)
    return AOver - DYT >= 0;
  if (AOver > StartIndex)
    return ARowCount - 1 >= AOver - DYB;
  return false;
}

// Turns the row under the mouse into the row the first selected one should land on. Rows 2 to 4
// grabbed at row 3 and dropped on row 8 give 2 + (8 - 3) = 7, so the selection ends up in rows 7
// to 9. A result of -1 means no move.
int TDragReorder::TargetOf(int AOver) const
{
  if (AOver < 0 || AOver == StartIndex)
    return -1;
  return TopIndex + (AOver - StartIndex);
}

// AToIndex is the new place of the first selected row; the other selected rows move by the same
// distance, so gaps in the selection remain. Rows are found again by value while the order
// changes, so the values in AOrder must be distinct. An empty or out-of-range selection returns
// the order unchanged.
std::vector<int32_t> MoveRows(const std::vector<int32_t> &AOrder, std::vector<int> ASelected, int AToIndex)
{
  std::vector<int32_t> order = AOrder;
  // Sorting makes front and back the outermost rows, which the range check and the distance rely
  // on; a row listed twice would otherwise be moved twice.
  std::sort(ASelected.begin(), ASelected.end());
  ASelected.erase(std::unique(ASelected.begin(), ASelected.end()), ASelected.end());
  if (ASelected.empty() || ASelected.front() < 0 || size_t(ASelected.back()) >= order.size())
    return order;
  const int delta = AToIndex - ASelected.front();
  if (delta == 0)
    return order;
  std::vector<int32_t> moving;
  for (const int row : ASelected)
    moving.push_back(AOrder[size_t(row)]);
  const auto positionOf = [&](int32_t AItem) {
    return int(std::find(order.begin(), order.end(), AItem) - order.begin());
  };
  const int count = int(order.size());
  // Upwards the selection stops at the top: when its first row cannot go, none goes.
  if (delta < 0 && ASelected.front() + delta < 0)
    return order;
  if (delta < 0) {
    // Going up, the topmost row moves first, so the rows still waiting keep their positions. Rows
    // 2 and 3 of A B C D E moved to 1: C goes before B, giving A C B D E, then D goes before B,
    // giving A C D B E.
    for (const int32_t item : moving) {
      const int p = positionOf(item);
      if (p + delta < 0)
        continue;
      const int32_t sibling = order[size_t(p + delta)];
      order.erase(order.begin() + p);
      order.insert(order.begin() + positionOf(sibling), item);
    }
  } else {
    // Going down, the lowest row moves first for the same reason. A row that would pass the end
    // stays where it is while the others still move: rows 1 and 4 of A B C D E moved to 2 give A C
    // B D E.
    for (auto it = moving.rbegin(); it != moving.rend(); ++it) {
      const int p = positionOf(*it);
      if (p == count - 1 || p + delta > count - 1)
        continue;
      const int32_t sibling = order[size_t(p + delta)];
      order.erase(order.begin() + p);
      // The erase has shifted the sibling up by one, so its position is looked up again and the
      // item goes in just after it, which is exactly p + delta.
      order.insert(order.begin() + positionOf(sibling) + 1, *it);
    }
  }
  return order;
}

// Starts from the defaults of TVTColors and overwrites those found in the registry. If the key
// cannot be opened the defaults are returned without a log entry; single missing values are
// gathered into one warning. The mask keeps the low 24 bits of each stored number.
TVTColors ReadListColors()
{
  TVTColors colors;
  TRegistry reg(HKEY_CURRENT_USER);
  if (!reg.OpenKey(QStringLiteral("\\Software\\Corvalenti Software\\Tavrin 7\\Preferences\\Colors"), true))
    return colors;
  struct TNamed
  {
    const char *Name;
    quint32 *Into;
  };
  const TNamed values[] = {{"cTagsMP3", &colors.Rows[0]},  {"cNoTagsMP3", &colors.Rows[1]},
                           {"cEvenRows", &colors.Rows[2]}, {"cOddRows", &colors.Rows[3]},
                           {"cTextColor", &colors.Text},   {"cOfflineTextColor", &colors.OfflineText}};
  QStringList missing;
  for (const TNamed &value : values) {
    const QString name = QLatin1String(value.Name);
    try {
      if (reg.ValueExists(name)) {
        *value.Into = quint32(reg.ReadInteger(name)) & 0xFFFFFFu;
        continue;
      }
    } catch (const std::exception &) {
      // A value of another type counts as missing.
    }
    missing << name;
  }
  if (!missing.isEmpty())
    AddToLog(QStringLiteral("List colours missing, defaults used: ") + missing.join(QStringLiteral(", ")), elWarning);
  return colors;
}

// --- The manager.

TVTManager &TVTManager::GetInstance()
{
  static TVTManager instance;
  return instance;
}

TVTManager::TVTManager() = default;
TVTManager::~TVTManager() = default;

// The limiter is returned by value and copied while the lock is still held, so the caller's copy
// cannot change under it. Changing a setting by Limiter followed by SetLimiter takes the lock
// twice, and another thread may write in between.
TQueryContentLimiter TVTManager::Limiter() const
{
  QMutexLocker lock(&FLock);
  return FLimiter;
}

void TVTManager::SetLimiter(const TQueryContentLimiter &ALimiter)
{
  QMutexLocker lock(&FLock);
  FLimiter = ALimiter;
}

// Switches the limiter off in place, under one lock, and leaves its other settings as they were.
void TVTManager::ClearUseLimiter()
{
  QMutexLocker lock(&FLock);
  FLimiter.UseLimiter = false;
}

QString TVTManager::GetFileAgeString(int32_t AFileAge)
{
  return TQWJClassHelper::GetFileAgeString(AFileAge);
}

// Takes ownership and destroys the reader installed before; nullptr goes back to the default
// columns. The slot is shared by the whole program and not guarded by a lock.
void TVTManager::SetColumnStore(std::unique_ptr<TVTColumnStore> AStore)
{
  VTColumnStoreSlot() = std::move(AStore);
}

void TVTManager::SetActiveTree(TVTTree *ATree)
{
  // Setting the active tree again must change nothing: FOldTree would otherwise become the same
  // tree, and RestoreTree could no longer get back to the previous one.
  if (ATree == FActiveTree)
    return;
  FOldTree = FActiveTree;
  FActiveTree = ATree;
}

// Only one earlier tree is remembered, so a second call in a row leaves no active tree.
void TVTManager::RestoreTree()
{
  FActiveTree = FOldTree;
  FOldTree = nullptr;
}

// Drops a tree from both places, so no later call of the manager reaches it. When the active tree
// goes, the previous one takes over, if there is one.
void TVTManager::ForgetTree(TVTTree *ATree)
{
  if (FActiveTree == ATree) {
    FActiveTree = FOldTree == ATree ? nullptr : FOldTree;
    FOldTree = nullptr;
  }
  if (FOldTree == ATree)
    FOldTree = nullptr;
}

// Calls nest: only the outermost pair reaches the tree, so an inner EnableEvents does not switch
// the events on too early. The call goes to the tree active at that moment, so the same tree
// should stay active between the pair.
void TVTManager::DisableEvents()
{
  if (FEventsDisabled++ == 0 && FActiveTree)
    FActiveTree->SetChangeEventsEnabled(false);
}

void TVTManager::EnableEvents()
{
  // A surplus call is ignored; counting below zero would upset the pairs that follow.
  if (FEventsDisabled == 0)
    return;
  if (--FEventsDisabled == 0 && FActiveTree)
    FActiveTree->SetChangeEventsEnabled(true);
}

void TVTManager::ReadColors()
{
  FPaintItalic = Glo()->Reg()->PREFS_Italicize();
  FShowLeadingZeros = Glo()->Reg()->PREFS_ShowLeadingZeros();
  FColors = ReadListColors();
}

// Works without an active tree and changes no state of the manager. The Played column is taken out
// before the test for an empty list, so a template that names nothing else also ends up with the
// default columns.
std::vector<TTrackColumn> TVTManager::TemplateColumns(const QString &AFilename, QString *ADescription)
{
  std::vector<TTrackColumn> columns;
  QString description;
  if (TVTColumnStore *store = VTColumnStoreSlot().get())
    columns = store->Load(AFilename, description);
  // The "Played" column is the list's own, always the last: one a template names itself is not taken, so the
  // list never shows two and the one shown follows PlayedColumnVisible.
  std::erase_if(columns, [](const TTrackColumn &AColumn) {
    return AColumn.ID.compare(QLatin1String("cn_Played"), Qt::CaseInsensitive) == 0;
  });
  // No template, or one that gave nothing: the list still shows its tracks.
  if (columns.empty())
    columns = VTDefaultColumns();
  if (ADescription)
    *ADescription = description;
  return columns;
}

// An empty file name reloads the file used last. The Played column is appended here with its
// remembered visibility, since TemplateColumns removes it. Without an active tree the colours, the
// file name and the description are still taken over for later.
void TVTManager::CreateColumnsFromFile(const QString &AFilename)
{
  ReadColors();
  if (!AFilename.isEmpty())
    FColumnsFile = AFilename;
  QString description;
  std::vector<TTrackColumn> columns = TemplateColumns(FColumnsFile, &description);
  FColumnsDescription = description;
  columns.push_back(TTrackColumn{QStringLiteral("cn_Played"), QStringLiteral("Played"), 120, FLastPlayedVisibleState});
  FColumnsModified = false;
  if (!FActiveTree)
    return;
  FActiveTree->NodeModel().SetColumns(std::move(columns));
  FActiveTree->SetSortColumn(FOldSortColumn, FActiveTree->SortAscending());
}

// An empty file name or description stands for the one remembered from CreateColumnsFromFile. The
// columns are taken from the active tree as shown.
void TVTManager::SaveColumns(const QString &AFilename, const QString &ADescription)
{
  TVTColumnStore *store = VTColumnStoreSlot().get();
  if (store && FActiveTree)
    store->Save(FActiveTree->ShownColumns(), AFilename.isEmpty() ? FColumnsFile : AFilename,
                ADescription.isEmpty() ? FColumnsDescription : ADescription);
  FColumnsModified = false;
}

void TVTManager::HeaderDragged()
{
  FColumnsModified = true;
  SaveColumns();
}

// The state is kept even without a tree, because CreateColumnsFromFile applies it to the next set
// of columns. The model gets new columns only when the visibility really differs.
void TVTManager::PlayedColumnVisible(bool AState)
{
  FLastPlayedVisibleState = AState;
  if (!FActiveTree)
    return;
  std::vector<TTrackColumn> columns = FActiveTree->NodeModel().Columns();
  bool changed = false;
  for (TTrackColumn &column : columns)
    if (column.ID.compare(QLatin1String("cn_Played"), Qt::CaseInsensitive) == 0 && column.Visible != AState) {
      column.Visible = AState;
      changed = true;
    }
  if (changed)
    FActiveTree->NodeModel().SetColumns(std::move(columns));
}

// ACustomNames[0] is the caption of cn_custom1 and so on up to cn_custom5. With fewer than five
// names the remaining captions stay; further names are ignored.
void TVTManager::UpdateColumnNames(const QStringList &ACustomNames)
{
  if (!FActiveTree)
    return;
  std::vector<TTrackColumn> columns = FActiveTree->NodeModel().Columns();
  for (TTrackColumn &column : columns)
    for (int i = 0; i < 5 && i < ACustomNames.size(); ++i)
      if (column.ID.compare(QStringLiteral("cn_custom%1").arg(i + 1), Qt::CaseInsensitive) == 0)
        column.Caption = ACustomNames[i];
  FActiveTree->NodeModel().SetColumns(std::move(columns));
}

// --- Sorting.

void TVTManager::ReadSortColumns()
{
  TRegTavrin &reg = *Glo()->Reg();
  FSortLevels[0] = {reg.SortField1(), reg.AscendingSort1()};
  FSortLevels[1] = {reg.SortField2(), reg.AscendingSort2()};
  FSortLevels[2] = {reg.SortField3(), reg.AscendingSort3()};
  FGroupColumn1 = {reg.GroupField1(), reg.AscendingGroup1()};
  FGroupDisplayName = FGroupColumn1.ColumnName.isEmpty()
                          ? QString()
                          : TColumnTranslator(ttctTrackDetailsGrouping).GetTranslated(FGroupColumn1.ColumnName);
}

// Sets the sort mark in the header from the first level that names a column and ignores the levels
// after it. FNoSortToggle is on meanwhile, so a HeaderClick on the sorted column keeps its
// direction instead of reversing it.
void TVTManager::ApplySorting(bool AApplyGrouping)
{
  QElapsedTimer timer;
  timer.start();
  FNoSortToggle = true;
  ReadSortColumns();
  for (const TInternalSortItem &level : FSortLevels) {
    if (level.ColumnName.isEmpty())
      continue;
    if (FActiveTree) {
      const int column = FActiveTree->NodeModel().IndexOfColumnId(level.ColumnName);
      if (column >= 0)
        FActiveTree->SetSortColumn(column, level.Ascending);
    }
    break;
  }
  if (AApplyGrouping)
    ApplyGrouping();
  FNoSortToggle = false;
  qDebug().noquote() << QStringLiteral("Sort(2): %1").arg(timer.elapsed());
}

// Sorts the top-level rows by several keys at once, the first being the most significant; rows
// below a group or a track move along with their parent. Keys with an unknown id are skipped, and
// if none is left the order stays as it is.
void TVTManager::SortRows(TTrackNodeModel &AModel, const std::vector<TInternalSortItem> &AKeys)
{
  struct TKeyColumn
  {
    const TSortColumnRow *Row;
    bool Ascending;
  };
  std::vector<TKeyColumn> keys;
  for (const TInternalSortItem &item : AKeys)
    if (const TSortColumnRow *row = VTSortColumn(item.ColumnName))
      keys.push_back({row, item.Ascending});
  const int count = AModel.ChildCount(TTrackNodeModel::kNoNode);
  if (keys.empty() || count < 2)
    return;

  // With numeric mode "Track 2" comes before "Track 10" and case is ignored; without it digits
  // compare as characters and case counts.
  QCollator collator;
  const bool logical = DbSession().UseXPSorting();
  collator.setNumericMode(logical);
  collator.setCaseSensitivity(logical ? Qt::CaseInsensitive : Qt::CaseSensitive);

  // The keys of every row, taken once; a row without a cached track has the empty value.
  std::vector<TTrackNodeModel::TNode> nodes(static_cast<size_t>(count));
  std::vector<int32_t> ids(static_cast<size_t>(count));
  for (int row = 0; row < count; ++row) {
    nodes[size_t(row)] = AModel.Child(TTrackNodeModel::kNoNode, row);
    ids[size_t(row)] = AModel.Record(nodes[size_t(row)]).ID;
  }
  const size_t width = keys.size();
  // Both arrays are flat with one slot per row and key: with two keys, key 1 of row 3 is at 3 * 2
  // + 1 = 7. The sort keys sit in optionals because QCollatorSortKey has no default constructor.
  std::vector<std::optional<QCollatorSortKey>> texts;
  std::vector<double> numbers(size_t(count) * width, 0.0);
  bool anyText = false;
  for (const TKeyColumn &key : keys)
    anyText = anyText || key.Row->Text;
  if (anyText)
    texts.resize(size_t(count) * width);
  const QCollatorSortKey emptyKey = collator.sortKey(QString());
  TTrackDictionary &cache = TDataCacheManager::GetInstance().Cache();
  size_t row = 0;
  // The row counter advances with each callback and the id is ignored, so this depends on
  // ForEachOf calling back once per id, in the order of ids, with nullptr for a track that is not
  // cached. Every text slot must be filled, as the comparison reads it without a check.
  cache.ForEachOf(ids, [&](int32_t, const TKVXTrack *ATrack) {
    for (size_t k = 0; k < width; ++k) {
      const TSortColumnRow *column = keys[k].Row;
      if (column->Text)
        texts[row * width + k].emplace(ATrack ? collator.sortKey(column->Text(*ATrack)) : emptyKey);
      else if (ATrack)
        numbers[row * width + k] = column->Number(*ATrack);
    }
    ++row;
  });

  std::vector<int> order(static_cast<size_t>(count));
  std::iota(order.begin(), order.end(), 0);
  // The sort works on row numbers and keeps equal rows in their earlier order. Descending tests c
  // > 0 instead of reversing the result, so ties keep that order in both directions.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    for (size_t k = 0; k < width; ++k) {
      int c;
      if (keys[k].Row->Text) {
        c = texts[size_t(a) * width + k]->compare(*texts[size_t(b) * width + k]);
      } else {
        const double x = numbers[size_t(a) * width + k], y = numbers[size_t(b) * width + k];
        c = x < y ? -1 : (y < x ? 1 : 0);
      }
      if (c != 0)
        return keys[k].Ascending ? c < 0 : c > 0;
    }
    return false;
  });
  std::vector<TTrackNodeModel::TNode> sorted(static_cast<size_t>(count));
  for (size_t i = 0; i < order.size(); ++i)
    sorted[i] = nodes[size_t(order[i])];
  AModel.ReorderChildren(TTrackNodeModel::kNoNode, sorted);
}

void TVTManager::SortByColumn(int AColumn, bool AAscending)
{
  if (!FActiveTree)
    return;
  TTrackNodeModel &model = FActiveTree->NodeModel();
  SortRows(model, {TInternalSortItem{model.ColumnId(AColumn), AAscending}});
}

// In internal mode the column is sorted in the direction set by SortByColumnEx and the sort levels
// stay untouched. Otherwise the levels are updated as well: a click on the sorted column reverses
// it, a click on another one sorts that ascending.
void TVTManager::HeaderClick(int AColumn)
{
  if (AColumn < 0 || !FActiveTree)
    return;
  TVTTree &tree = *FActiveTree;
  // Read before SetSortColumn changes it; the choice between reversing and sorting afresh depends
  // on the column that was sorted before the click.
  const int current = tree.SortColumn();
  if (FInternalSort) {
    FOldSortColumn = current;
    tree.SetSortColumn(AColumn, FInternalSortAscending);
    SortByColumn(AColumn, FInternalSortAscending);
  } else {
    const QString id = tree.NodeModel().ColumnId(AColumn);
    if (AColumn == current)
      FSortLevels[0].Ascending = !tree.SortAscending();
    else
      FSortLevels = RotateSortLevels(FSortLevels, id);
    FOldSortColumn = current;
    bool ascending = true;
    if (AColumn == current)
      ascending = FNoSortToggle ? tree.SortAscending() : !tree.SortAscending();
    tree.SetSortColumn(AColumn, ascending);
    if (FIsGrouped) {
      // SortRows orders top-level nodes only, and in a grouped list those are the groups. The
      // groups are therefore taken down, the tracks sorted, and the groups built again.
      TDataCacheManager::GetInstance().RerenderTreeWithoutGrouping(tree.NodeModel());
      SortByColumn(AColumn, ascending);
      ApplyGrouping();
    } else {
      SortByColumn(AColumn, ascending);
    }
  }
  MovedItems();
}

// Sorts by a column id from code and does nothing if the list lacks that column. The direction
// reaches HeaderClick through FInternalSortAscending, which is used there in internal mode.
// Reversing refers to AAscending, not to the direction shown: a request for ascending on the
// column already sorted gives descending.
void TVTManager::SortByColumnEx(const QString &AColumn, bool AAscending, bool AReverseSortOrder)
{
  if (!FActiveTree)
    return;
  const int column = FActiveTree->NodeModel().IndexOfColumnId(AColumn);
  if (column < 0)
    return;
  if (column == FActiveTree->SortColumn() && AReverseSortOrder) {
    FInternalSortAscending = !AAscending;
  } else {
    FInternalSortAscending = AAscending;
    FActiveTree->SetSortColumn(column, AAscending);
  }
  try {
    HeaderClick(column);
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("SortByColumnEx: ") + QString::fromUtf8(e.what()), elError);
  }
}

// With ASkipRead the levels in memory are used, otherwise they are read from the settings first.
// The header can mark one column only, so it shows the first level that has one.
void TVTManager::ApplyStoredSorting(bool ASkipRead)
{
  if (!ASkipRead)
    ReadSortColumns();
  if (!FActiveTree)
    return;
  // The levels sorted least significant first by a stable sort give the order of one pass by all of them, which
  // takes each row's keys once: levels whose id has no column are left out.
  TTrackNodeModel &model = FActiveTree->NodeModel();
  std::vector<TInternalSortItem> keys;
  for (const TInternalSortItem &item : FSortLevels)
    if (!item.ColumnName.isEmpty() && model.IndexOfColumnId(item.ColumnName) >= 0)
      keys.push_back(item);
  if (keys.empty())
    return;
  FOldSortColumn = FActiveTree->SortColumn();
  FActiveTree->SetSortColumn(model.IndexOfColumnId(keys.front().ColumnName), keys.front().Ascending);
  try {
    SortRows(model, keys);
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("ApplyStoredSorting: ") + QString::fromUtf8(e.what()), elError);
  }
  MovedItems();
}

void TVTManager::ResortTree()
{
  ResortTreeTest();
  ApplyGrouping();
}

void TVTManager::ResortTreeTest()
{
  ReadSortColumns();
  FNoSortToggle = true;
  ApplyStoredSorting(false);
  FNoSortToggle = false;
}

// Remembers the column and its direction, then sets -1, which stands for no sorted column;
// GetSortedNodeData returns an empty text in that state.
void TVTManager::ClearSortColumn()
{
  if (!FActiveTree)
    return;
  FStoredSortingColumn = FActiveTree->SortColumn();
  FStoredSortAscending = FActiveTree->SortAscending();
  FActiveTree->SetSortColumn(-1, true);
}

void TVTManager::ApplyDefaultSorting()
{
  ClearSortColumn();
  ApplyStoredSorting(false);
}

// Puts the tracks of each album together in playing order, so CD 1 track 9 comes before CD 2 track
// 1, provided the list has those columns. The sort mark stays as it is and MovedItems is not
// called, so a playlist does not count as changed.
void TVTManager::ApplyAlbumDetailsSorting()
{
  if (!FActiveTree)
    return;
  QElapsedTimer timer;
  timer.start();
  TTrackNodeModel &model = FActiveTree->NodeModel();
  // The album id needs no column of its own: the rows are sorted by their keys.
  std::vector<TInternalSortItem> keys{{QStringLiteral("cn_albumid"), true}};
  for (const char *id : {"cn_album", "cn_cd", "cn_track"})
    if (model.IndexOfColumnId(QLatin1String(id)) >= 0)
      keys.push_back({QLatin1String(id), true});
  SortRows(model, keys);
  qDebug().noquote() << QStringLiteral("--->ApplyAlbumDetailsSortingEx: %1").arg(timer.elapsed());
}

// Gives the text of a row in the sorted column for the incremental search. It is empty without a
// sorted column or when the track is not in the cache.
QString TVTManager::GetSortedNodeData(TTrackNodeModel::TNode ANode) const
{
  if (ANode == TTrackNodeModel::kNoNode || !FActiveTree || FActiveTree->SortColumn() < 0)
    return QString();
  const TTrackNodeModel &model = FActiveTree->NodeModel();
  const TTrackPtr track = TDataCacheManager::GetInstance().GetItemByKey(model.Record(ANode).ID);
  if (!track)
    return QString();
  return VTSearchText(*track, model.ColumnId(FActiveTree->SortColumn()));
}

TVTManager::TSortKind TVTManager::SortKindOf(const QString &AColumnId)
{
  const TSortColumnRow *row = VTSortColumn(AColumnId);
  if (!row)
    return TSortKind::None;
  return row->Text ? TSortKind::Text : TSortKind::Number;
}

// Gives an empty text for an unknown id and also for a number column; SortKindOf tells these cases
// apart. SortNumber does the same with 0.0.
QString TVTManager::SortText(const TKVXTrack &ATrack, const QString &AColumnId)
{
  const TSortColumnRow *row = VTSortColumn(AColumnId);
  return row && row->Text ? row->Text(ATrack) : QString();
}

double TVTManager::SortNumber(const TKVXTrack &ATrack, const QString &AColumnId)
{
  const TSortColumnRow *row = VTSortColumn(AColumnId);
  return row && row->Number ? row->Number(ATrack) : 0.0;
}

// --- Grouping.

TVTGroupingType TVTManager::GroupingTypeOf(const QString &AColumnId)
{
  static const struct
  {
    const char *ID;
    TVTGroupingType Type;
  } kKinds[] = {{"cn_rating", gtRating},       {"cn_releasetype", gtReleaseType}, {"cn_quality", gtQuality},
                {"cn_obscure", gtPopularity},  {"cn_addeddate", gtAddedDate},     {"cn_bitrate", gtBitrate},
                {"cn_enctype", gtEncodingType}, {"cn_lastplayed", gtLastPlayed},  {"cn_size", gtSize}};
  for (const auto &kind : kKinds)
    if (AColumnId.compare(QLatin1String(kind.ID), Qt::CaseInsensitive) == 0)
      return kind.Type;
  return gtText;
}

// Keeps the flag and the look of the tree in step, so the flag should be changed through here.
void TVTManager::SetIsGrouped(bool AValue)
{
  FIsGrouped = AValue;
  if (FActiveTree)
    FActiveTree->SetGroupedLook(AValue);
}

// Groups the active list by FGroupColumn1, or takes the groups down when no group column is set.
// It does not read the settings itself; ReadSortColumns has to run first for a changed group
// column to count.
void TVTManager::ApplyGrouping()
{
  if (FDoNotApplyGrouping || !FActiveTree)
    return;
  TDataCacheManager &cache = TDataCacheManager::GetInstance();
  TTrackNodeModel &model = FActiveTree->NodeModel();
  if (FGroupColumn1.ColumnName.isEmpty()) {
    // FIsGrouped still tells here whether there are groups to remove, so SetIsGrouped(false) has
    // to come afterwards.
    if (FIsGrouped)
      cache.RerenderTreeWithoutGrouping(model);
    SetIsGrouped(false);
    return;
  }
  cache.ApplyGrouping(model, FGroupColumn1.ColumnName, FGroupColumn1.Ascending);
  SetIsGrouped(true);
  FIsGroupedIntegerField = TDataCacheManager::IsIntegerField(FGroupColumn1.ColumnName);
  FVTGroupingType = GroupingTypeOf(FGroupColumn1.ColumnName);
  // The groups have just been built anew, so each is opened explicitly, whatever was collapsed
  // before.
  for (int row = 0; row < model.ChildCount(TTrackNodeModel::kNoNode); ++row)
    FActiveTree->SetNodeExpanded(model.Child(TTrackNodeModel::kNoNode, row), true);
}

void TVTManager::ExpandAllGroups()
{
  if (!FIsGrouped || !FActiveTree)
    return;
  TTrackNodeModel &model = FActiveTree->NodeModel();
  for (int row = 0; row < model.ChildCount(TTrackNodeModel::kNoNode); ++row)
    FActiveTree->SetNodeExpanded(model.Child(TTrackNodeModel::kNoNode, row), true);
}

void TVTManager::CollapseAllGroups()
{
  if (!FIsGrouped || !FActiveTree)
    return;
  TTrackNodeModel &model = FActiveTree->NodeModel();
  for (int row = 0; row < model.ChildCount(TTrackNodeModel::kNoNode); ++row)
    FActiveTree->SetNodeExpanded(model.Child(TTrackNodeModel::kNoNode, row), false);
}

// --- Playlist order and moving rows.

void TVTManager::SetInPlaylistMode(bool AValue)
{
  FInPlaylistMode = AValue;
  DbSession().SetInPlaylistMode(AValue);
}

// The handler is called on every call, even when the value stays the same.
void TVTManager::SetOrderChanged(bool AValue)
{
  FOrderChanged = AValue;
  if (FOnDirtyChanged)
    FOnDirtyChanged();
}

// Called after the order of the rows has changed. An installed handler replaces the default
// reaction entirely: the order is then not marked as changed here, even in playlist mode.
void TVTManager::MovedItems()
{
  if (FOnMovedItems) {
    FOnMovedItems();
    return;
  }
  if (FInPlaylistMode)
    SetOrderChanged(true);
}

// Returns the entry ids of the top-level rows from top to bottom. Rows whose track is not cached
// are left out, so the result can be shorter than the list and its positions need not match row
// numbers.
std::vector<int32_t> TVTManager::PlaylistEntryOrder() const
{
  std::vector<int32_t> entries;
  if (!FActiveTree)
    return entries;
  const TTrackNodeModel &model = FActiveTree->NodeModel();
  TDataCacheManager &cache = TDataCacheManager::GetInstance();
  for (int row = 0; row < model.ChildCount(TTrackNodeModel::kNoNode); ++row)
    if (const TTrackPtr track = cache.GetItemByKey(model.Record(model.Child(TTrackNodeModel::kNoNode, row)).ID))
      entries.push_back(track->EntryID);
  return entries;
}

// Only top-level rows count, since a row number below a parent would be mistaken for a place in
// the list. The result is sorted because the selection model promises no order, while callers take
// front and back as the first and last selected row.
std::vector<int> TVTManager::SelectedRows() const
{
  std::vector<int> rows;
  if (!FActiveTree || !FActiveTree->SelectionModel())
    return rows;
  for (const QModelIndex &index : FActiveTree->SelectionModel()->selectedRows())
    if (!index.parent().isValid())
      rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Despite the name AToIndex is a row, not a distance: it is where the first selected row should
// land. When MoveRows returns the same order, neither the model nor the changed mark is touched.
void TVTManager::MoveSelectionBy(int AToIndex)
{
  const std::vector<int> selected = SelectedRows();
  if (selected.empty() || !FActiveTree)
    return;
  TTrackNodeModel &model = FActiveTree->NodeModel();
  std::vector<int32_t> order(size_t(model.ChildCount(TTrackNodeModel::kNoNode)));
  for (size_t row = 0; row < order.size(); ++row)
    order[row] = model.Child(TTrackNodeModel::kNoNode, int(row));
  const std::vector<int32_t> moved = MoveRows(order, selected, AToIndex);
  if (moved == order)
    return;
  model.ReorderChildren(TTrackNodeModel::kNoNode, moved);
  MovedItems();
}

// Acts only between StartDrag and EndDrag, so the drop has to be handled before EndDrag is called.
void TVTManager::MoveSelectionTo(int AToIndex)
{
  if (!FDragging)
    return;
  MoveSelectionBy(AToIndex);
}

void TVTManager::MoveSelectionUp()
{
  // The commands move the selection by one row whether or not a drag runs.
  const std::vector<int> selected = SelectedRows();
  // With row 0 selected the target is -1, which MoveRows refuses, so nothing moves.
  if (!selected.empty())
    MoveSelectionBy(selected.front() - 1);
}

void TVTManager::MoveSelectionDown()
{
  // At the bottom of the list the selection stays as it is.
  const std::vector<int> selected = SelectedRows();
  // Without this test the last row would stay while the rest of the selection moved down, closing
  // the gap between them. The target is counted from the first selected row: rows 2 and 4 move
  // with target 3 and land on 3 and 5.
  if (!selected.empty() && FActiveTree &&
      selected.back() + 1 < FActiveTree->NodeModel().ChildCount(TTrackNodeModel::kNoNode))
    MoveSelectionBy(selected.front() + 1);
}

// Notes the grabbed row, from which StartDrag works out the offsets. A press below the rows, with
// a negative row, keeps the earlier value.
void TVTManager::MouseDown(int ARowUnderMouse)
{
  if (ARowUnderMouse >= 0)
    FDrag.StartIndex = ARowUnderMouse;
}

void TVTManager::StartDrag()
{
  FDragging = true;
  DbSession().SetLastDropTarget(QStringLiteral("VSTDBE"));
  const std::vector<int> selected = SelectedRows();
  if (!selected.empty())
    FDrag.Start(selected.front(), selected.back());
}

void TVTManager::EndDrag()
{
  FDragging = false;
}

// Gives two separate answers: the result says whether the row under the mouse is a track, and
// AMove whether the selection would fit at that place. Over a group row AMove can be true while
// the result is false.
bool TVTManager::DragOver(int ARowUnder, bool ANowhereMode, bool &AMove) const
{
  AMove = false;
  if (DbSession().ActivePlaylistDragging() || ANowhereMode || ARowUnder < 0 || !FActiveTree)
    return false;
  const TTrackNodeModel &model = FActiveTree->NodeModel();
  const int count = model.ChildCount(TTrackNodeModel::kNoNode);
  if (ARowUnder >= count)
    return false;
  AMove = FDrag.CanMoveTo(ARowUnder, count);
  return model.Record(model.Child(TTrackNodeModel::kNoNode, ARowUnder)).Kind == tnkTrack;
}

// Accepts only a drop from the active tree onto itself. A negative target, be it the -1 of
// TargetOf or a place above the first row, moves nothing.
void TVTManager::DragDrop(TVTTree *ATree, int ARowUnder)
{
  if (ATree != FActiveTree || !ATree)
    return;
  const int target = FDrag.TargetOf(ARowUnder);
  if (target >= 0)
    MoveSelectionTo(target);
}

// Collects the files of the selected rows for dragging them out of the list. Groups, custom media
// and files that do not exist on disk at this moment are left out, and the list is built anew on
// each call.
QStringList TVTManager::BuildDragList()
{
  FDragList.clear();
  if (!FActiveTree || !FActiveTree->SelectionModel())
    return FDragList;
  const TTrackNodeModel &model = FActiveTree->NodeModel();
  TDataCacheManager &cache = TDataCacheManager::GetInstance();
  for (const QModelIndex &index : FActiveTree->SelectionModel()->selectedRows()) {
    TTrackNodeModel::TNode node = model.NodeOf(index);
    if (model.Record(node).Kind == tnkGroup)
      continue;
    // A subtrack stands for the file of its parent row, so several selected subtracks of one
    // parent yield a single entry.
    if (model.Record(node).Kind == tnkSubtrack && model.ParentOf(node) != TTrackNodeModel::kNoNode)
      node = model.ParentOf(node);
    const TTrackPtr track = cache.GetItemByKey(model.Record(node).ID);
    if (!track || track->ItemType == ditCustomMedia)
      continue;
    const QString file = paths::Join(track->Path(), track->FileName());
    if (QFileInfo::exists(file) && !FDragList.contains(file))
      FDragList << file;
  }
  return FDragList;
}

// --- Rows by file. Paths compare byte for byte.

void TVTManager::ScrollToFile(const QString &AFilename, const QString &APreviousFile, bool ASelectItem)
{
  if (!FActiveTree)
    return;
  const TTrackNodeModel &model = FActiveTree->NodeModel();
  TDataCacheManager &cache = TDataCacheManager::GetInstance();
  // The whole list is searched for the first name before the second is tried, so APreviousFile
  // counts only when AFilename is empty or not in the list. Only the first matching row is
  // scrolled to.
  for (const QString &wanted : {AFilename, APreviousFile}) {
    if (wanted.isEmpty())
      continue;
    for (int row = 0; row < model.ChildCount(TTrackNodeModel::kNoNode); ++row) {
      const TTrackNodeModel::TNode node = model.Child(TTrackNodeModel::kNoNode, row);
      const TTrackPtr track = cache.GetItemByKey(model.Record(node).ID);
      if (track && paths::Join(track->Path(), track->FileName()) == wanted) {
        FActiveTree->ScrollToNode(node, ASelectItem);
        return;
      }
    }
  }
}

void TVTManager::ChangeFilename(const QString &AOldName, const QString &ANewName)
{
  TDataCacheManager &cache = TDataCacheManager::GetInstance();
  if (FActiveTree && FActiveTree->SelectionModel()) {
    const TTrackNodeModel &model = FActiveTree->NodeModel();
    // The first selected row with a cached track decides which file gets ANewName; AOldName is
    // used only when there is no such row.
    for (const QModelIndex &index : FActiveTree->SelectionModel()->selectedRows()) {
      const TTrackPtr track = cache.GetItemByKey(model.Record(model.NodeOf(index)).ID);
      if (!track)
        continue;
      cache.UpdateFilename(paths::Join(track->Path(), track->FileName()), ANewName);
      return;
    }
  }
  cache.UpdateFilename(AOldName, ANewName);
}

void TVTManager::UpdateRatingForActiveFile(const QString &AActiveFile, int ARating)
{
  if (!FActiveTree || AActiveFile.isEmpty())
    return;
  TTrackNodeModel &model = FActiveTree->NodeModel();
  TDataCacheManager &cache = TDataCacheManager::GetInstance();
  for (int row = 0; row < model.ChildCount(TTrackNodeModel::kNoNode); ++row) {
    const TTrackPtr track = cache.GetItemByKey(model.Record(model.Child(TTrackNodeModel::kNoNode, row)).ID);
    if (!track || paths::Join(track->Path(), track->FileName()) != AActiveFile)
      continue;
    // The change is made on a copy that then replaces the cached track, so code still holding the
    // old pointer keeps an unchanged track. The clamp matters because of the narrowing: 300
    // becomes 255, whereas the bare cast would give 44.
    auto copy = std::make_shared<TKVXTrack>(*track);
    copy->Rating = uint8_t(std::clamp(ARating, 0, 255));
    cache.Cache().ReplaceExisting(std::move(copy));
    FActiveTree->Repaint();
    return;
  }
}

void TVTManager::ChangePlayCounter()
{
  if (FActiveTree)
    FActiveTree->Repaint();
  qDebug() << "ChangePlayCounter";
}

// --- The album list.

void TVTManager::GetDistinctAlbumList()
{
  if (!NeedToRefreshAlbumList())
    return;
  FAlbumList.clear();
  if (FActiveTree) {
    const TTrackNodeModel &model = FActiveTree->NodeModel();
    TDataCacheManager &cache = TDataCacheManager::GetInstance();
    std::set<int> seen;
    const bool sortOrder = DbSession().UseSortOrder();
    for (const TTrackNodeModel::TNode node : model.AllNodes()) {
      const TTrackPtr track = cache.GetItemByKey(model.Record(node).ID);
      // The insert fails for an id already seen, so each album is taken from its first track in
      // the model; tracks with an album id of 0 or less belong to no entry.
      if (!track || track->Album_ID <= 0 || !seen.insert(track->Album_ID).second)
        continue;
      auto item = std::make_unique<TKVXAlbumInformationItem>();
      item->AlbumID = track->Album_ID;
      item->Album = sortOrder ? track->AlbumSortOrder() : track->Album();
      // The substitute name is filled in before the sort, so albums without a name are sorted
      // under that text.
      if (item->Album.isEmpty())
        item->Album = Glo()->EmptyAlbum();
      FAlbumList.push_back(std::move(item));
    }
    std::stable_sort(FAlbumList.begin(), FAlbumList.end(), [](const auto &a, const auto &b) {
      return Glo()->CompStrTrackList(a->Album, b->Album) < 0;
    });
  }
  SetNeedToRefreshAlbumList(false);
}

// Sorts the list in place by the field the thumbnails are grouped by; without grouping it goes by
// album name and always ascending, whatever ADescending says. Albums with equal values keep their
// earlier order in either direction.
void TVTManager::SortAlbumList(bool ADescending)
{
  const TThumbnailGroupingField field = DbSession().ThumbnailGrouping();
  const auto compare = [field](const TKVXAlbumInformationItem &a, const TKVXAlbumInformationItem &b) -> int {
    const auto three = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (field) {
    case tgfUngrouped:
    case tgfAlbum: return Glo()->CompStrTrackList(a.Album, b.Album);
    case tgfArtist: return Glo()->CompStrTrackList(a.AlbumArtist, b.AlbumArtist);
    case tgfReleaseYear: return three(a.ReleaseYear, b.ReleaseYear);
    case tgfRating: return three(a.Rating, b.Rating);
    case tgfReleaseType: return three(a.ReleaseType, b.ReleaseType);
    case tgfCDs: return three(a.CDs, b.CDs);
    case tgfPublisher: return Glo()->CompStrTrackList(a.Publisher, b.Publisher);
    case tgfAlbumID: return three(a.AlbumID, b.AlbumID);
    }
    return 0;
  };
  const bool descending = ADescending && field != tgfUngrouped;
  std::stable_sort(FAlbumList.begin(), FAlbumList.end(), [&](const auto &a, const auto &b) {
    const int c = compare(*a, *b);
    return descending ? c > 0 : c < 0;
  });
}

} // namespace tavrin
