#include "database/cache/TrackCacheThread.h"

#include "foundation/Paths.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseEnvironment.h"
#include "database/DatabaseFromHelper.h"
#include "database/SQLIdLists.h"
#include "database/VTManager.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRow.h"

#include <QFileInfo>

#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_set>

namespace tavrin {

namespace {

// Column i of the select list; the track fields are read by these positions.
const char *const kTrackColumns[80] = {
    "tblLibraries.LibraryName", "tblVolumes.VolumeName", "tblDetail.rating", "tblDetail.path",
    "tblDetail.filename", "tblDetail.artist", "tblDetail.title", "tblDetail.subtitle", "tblDetail.album",
    "tblDetail.remix", "tblDetail.recyear", "tblDetail.songlength", "tblDetail.filesize", "tblDetail.bpm",
    "tblDetail.genre", "tblDetail.tags", "tblDetail.current_track", "tblDetail.total_tracks", "tblDetail.current_cd",
    "tblDetail.total_cds", "tblDetail.vbr_cbr", "tblDetail.bitrate", "tblDetail.frequency", "tblDetail.tempo",
    "tblDetail.mood", "tblDetail.preference", "tblDetail.situation", "tblDetail.artistsortorder",
    "tblDetail.titlesortorder", "tblDetail.albumsortorder", "tblDetail.ItemType", "tblDetail.comment",
    "tblDetail.composer", "tblDetail.copyright", "tblDetail.encoded_by", "tblDetail.media", "tblDetail.produced",
    "tblDetail.publisher", "tblDetail.relyear", "tblDetail.software_settings", "tblDetail.lyricist",
    "tblDetail.AlbumSubtitle", "tblDetail.lang", "tblDetail.org_artist", "tblDetail.org_title",
    "tblDetail.org_lyricist", "tblDetail.orgyear", "tblDetail.pics", "tblDetail.band_orch", "tblDetail.conductor",
    "tblDetail.file_timestamp", "tblDetail.mixmaster", "tblDetail.releasetype", "tblDetail.Quality",
    "tblDetail.PartOfSeries", "tblDetail.AlbumArtist", "tblDetail.detail_id", "tblDetail.volume_id",
    "tblDetail.album_id", "tblDetail.HasMultipleComments", "tblDetail.grouping", "tblDetail.catalog_id",
    "tblDetail.AddedDate", "tblDetail.isrc", "tblDetail.LastPlayed", "tblDetail.PlayCounter",
    "tblDetail.TotalArtists", "tblDetail.FileOwner", "tblDetail.Obscure", "tblDetail.AlbumArtistSortOrder",
    "tblDetail.track_gain", "tblDetail.album_gain", "tblDetail.Custom1", "tblDetail.Custom2", "tblDetail.Custom3",
    "tblDetail.Custom4", "tblDetail.Custom5", "tblDetail.haslyrics", "tblDetail.puid", "tblDetail.PUIDChecked",
};
constexpr int kDetailIdColumn = 56;

// The row order a limiter asks for, by its select-by value.
const char *const kLimiterSort[] = {nullptr,         "rating DESC", "rating",     "artist",
                                    "album",         "title",       "genre",      "LastPlayed DESC",
                                    "LastPlayed",    "AddedDate DESC", "AddedDate", "PlayCounter DESC",
                                    "PlayCounter"};

// An array of empty tracks for up to AWanted rows; ACount is how many it holds. An array of a huge page's worth sits
// on its own 2 MB page, offered to the kernel as a huge page: the page faults of 100,000 new tracks in small pages
// cost more than filling them.
std::shared_ptr<TKVXTrack[]> NewTrackArray(size_t AWanted, size_t &ACount)
{
  constexpr size_t kHuge = size_t(2) << 20, kPerHuge = kHuge / sizeof(TKVXTrack);
  if (AWanted < kPerHuge) {
    ACount = AWanted;
    return std::make_shared<TKVXTrack[]>(AWanted);
  }
  void *memory = std::aligned_alloc(kHuge, kHuge);
  if (!memory)
    throw std::bad_alloc();
  madvise(memory, kHuge, MADV_HUGEPAGE);
  auto *tracks = static_cast<TKVXTrack *>(memory);
  std::uninitialized_value_construct_n(tracks, kPerHuge);
  ACount = kPerHuge;
  // Should the count's block fail to come, the deleter runs at once.
  return std::shared_ptr<TKVXTrack[]>(tracks, [](TKVXTrack *ATracks) {
    std::destroy_n(ATracks, kPerHuge);
    std::free(ATracks);
  });
}

} // namespace

QString TrackSelectList(bool ASubtrackMode)
{
  QStringList columns;
  for (int i = 0; i < 80; ++i)
    columns << (ASubtrackMode && i < 2 ? QStringLiteral("0") : QLatin1String(kTrackColumns[i]));
  return columns.join(QStringLiteral(", "));
}

TDataCacheThread::TDataCacheThread(TAdoConnection &ACon, std::vector<int32_t> AIDList, TTrackDictionary &ACache,
                                   bool ASubtrackMode, int AParentKey, bool AUpdateMode, const std::atomic<bool> &AStop)
    : FCon(ACon), FIDList(std::move(AIDList)), FCache(ACache), FSubtrackMode(ASubtrackMode), FParentKey(AParentKey),
      FUpdateMode(AUpdateMode), FStop(AStop)
{
}

QString TDataCacheThread::GetIDListAsString(const std::vector<int32_t> &AList, int64_t AStart, int64_t AEnd)
{
  AStart = std::max<int64_t>(AStart, 0);
  AEnd = std::min<int64_t>(AEnd, int64_t(AList.size()));
  QString result;
  for (int64_t i = AStart; i < AEnd; ++i) {
    if (i > AStart)
      result += QLatin1Char(',');
    result += QString::number(AList[size_t(i)]);
  }
  return result;
}

bool TDataCacheThread::CheckFileExists(const TKVXTrack &AData)
{
  if (AData.ItemType == ditReserved_1 || AData.ItemType == ditPlaylist || AData.ItemType == ditCustomMedia ||
      AData.ItemType > ditWAVEPack)
    return true;
  if (AData.Path.isEmpty())
    return false;
  return FileExists(AData.Path.Utf8(), AData.FileName.Utf8());
}

QString TDataCacheThread::FormatTime(int64_t i, bool IncludeHour)
{
  return TQWJClassHelper::FormatTime(i, IncludeHour);
}

TDataCacheThread::TRowContext::TRowContext()
    : BrowseMode(DbSession().DBBrowseMode()), UpdatedRating(DbSession().UpdatedRating())
{
}

const TDataCacheThread::TRowContext::TFormat &TDataCacheThread::TRowContext::FormatOf(QByteArrayView AFileName)
{
  // The extension as FileKindExtension takes it: from the last dot, unless a slash follows.
  const qsizetype dot = AFileName.lastIndexOf('.');
  const QByteArray key =
      dot < 0 || AFileName.indexOf('/', dot) >= 0 ? QByteArray() : AFileName.sliced(dot).toByteArray();
  auto it = Formats.find(key);
  if (it == Formats.end()) {
    const QString name = QString::fromUtf8(key);
    it = Formats.insert(key, {TQWJClassHelper::GetFileFormatByExtension(name),
                              Texts.Get(TQWJClassHelper::GetFileFormatStringByExtension(name).toUtf8())});
  }
  return it.value();
}

const TSharedText &TDataCacheThread::TRowContext::LengthOf(int32_t ASeconds)
{
  auto it = Lengths.find(ASeconds);
  if (it == Lengths.end())
    it = Lengths.insert(ASeconds, TSharedText(FormatTime(ASeconds, false)));
  return it.value();
}

void TDataCacheThread::PopulateTrackFromDataset(const TAdoRecordset &ADataSet, TKVXTrack &ATrack,
                                                const TKVXTrack *AParent, int32_t ACurrentID, bool ASubtrackMode)
{
  const QStringList names = [&] {
    QStringList list;
    for (int i = 0; i < ADataSet.FieldCount(); ++i)
      list << ADataSet.FieldName(i);
    return list;
  }();
  TRowContext context;
  PopulateTrackFromRow(TAdoVariantRow(names, ADataSet.Row()), ATrack, AParent, ACurrentID, ASubtrackMode, context);
}

bool TDataCacheThread::FileExists(QByteArrayView APath, QByteArrayView AFileName)
{
  // The stored texts are the names' own bytes (UTF-8): joined as paths::Join does, without a QString on the way,
  // and on the stack when the name fits.
  QByteArrayView folder = APath;
  while (folder.size() > 1 && folder.endsWith('/'))
    folder.chop(1);
  const bool root = folder == "/";
  const size_t size = size_t(folder.size()) + (root ? 0 : 1) + size_t(AFileName.size());
  char local[1024];
  QByteArray heap;
  char *full = local;
  if (size >= sizeof local) {
    heap.resize(qsizetype(size));
    full = heap.data();
  }
  char *p = std::copy(folder.begin(), folder.end(), full);
  if (!root)
    *p++ = '/';
  p = std::copy(AFileName.begin(), AFileName.end(), p);
  *p = '\0';
  // A name with a NUL in it names no file.
  if (std::strlen(full) != size)
    return false;
  struct stat info;
  return ::stat(full, &info) == 0;
}

void TDataCacheThread::PopulateTrackFromRow(const TAdoRow &ARow, TKVXTrack &ATrack, const TKVXTrack *AParent,
                                            int32_t ACurrentID, bool ASubtrackMode, TRowContext &AContext)
{
  if (ARow.ColumnCount() < 80)
    throw EAdoError(QStringLiteral("A track row has %1 fields, not 80").arg(ARow.ColumnCount()));
  // Every value of the row is asked for in one call. Texts that repeat from row to row share one block; the others
  // (names of files, titles, comments) get their own.
  std::vector<TAdoCell> &cells = AContext.Cells;
  cells.resize(size_t(std::min(ARow.ColumnCount(), 81)));
  ARow.Cells(cells.data(), int(cells.size()));
  QByteArray converted;
  const auto bytes = [&](int i) -> QByteArrayView {
    const TAdoCell &cell = cells[size_t(i)];
    switch (cell.Kind) {
    case TAdoValueKind::Null:
      return {};
    case TAdoValueKind::Text:
    case TAdoValueKind::Bytes:
      return cell.Bytes;
    default:
      converted = ARow.Text(i).toUtf8();  // a number or a date where a text was expected
      return converted;
    }
  };
  const auto s = [&](int i) { return AContext.Texts.Get(bytes(i)); };
  const auto u = [&](int i) { return TSharedText::FromUtf8(bytes(i)); };
  const auto n64 = [&](int i) {
    const TAdoCell &cell = cells[size_t(i)];
    return cell.Kind == TAdoValueKind::Integer ? cell.Int : cell.Kind == TAdoValueKind::Null ? 0 : ARow.Int64(i);
  };
  const auto n = [&](int i) { return int(n64(i)); };
  const auto real = [&](int i) {
    const TAdoCell &cell = cells[size_t(i)];
    return cell.Kind == TAdoValueKind::Real ? cell.Real : cell.Kind == TAdoValueKind::Null ? 0 : ARow.Real(i);
  };
  const auto date = [&](int i) {
    return cells[size_t(i)].Kind == TAdoValueKind::Null ? QDateTime() : ARow.DateTime(i);
  };
  TKVXTrack &t = ATrack;
  t.LibraryName = s(0);
  t.VolumeName = s(1);
  t.Path = s(3);
  t.FileName = u(4);
  t.Artist = s(5);
  t.Title = u(6);
  t.Subtitle = s(7);
  t.Album = s(8);
  t.Remix = s(9);
  t.RecYear = n(10);
  t.iLength = n(11);
  t.Size = n64(12);
  t.BPM = s(13);
  t.Genre = s(14);
  t.Tags = uint8_t(n(15));
  t.CurrentTrack = n(16);
  t.TotalTracks = n(17);
  t.CurrentCD = n(18);
  t.TotalCDs = n(19);
  t.EncodingType = uint8_t(n(20));
  t.Bitrate = n(21);
  t.Frequency = n(22);
  t.Tempo = s(23);
  t.Mood = s(24);
  t.Preference = s(25);
  t.Situation = s(26);
  t.ArtistSortOrder = s(27);
  t.TitleSortOrder = u(28);
  t.AlbumSortOrder = s(29);
  t.ItemType = TDatabaseItemTypes(n(30));
  t.Comment = u(31);
  t.Composer = s(32);
  t.Copyright = s(33);
  t.EncodedBy = s(34);
  t.Media = s(35);
  t.Produced = s(36);
  t.Publisher = s(37);
  t.RelYear = n(38);
  t.SoftwareSettings = s(39);
  t.Lyricist = s(40);
  t.SetSubtitle = s(41);
  t.Language = s(42);
  t.OrgArtist = s(43);
  t.OrgTitle = u(44);
  t.OrgLyricist = s(45);
  t.OrgYear = n(46);
  t.Pics = n(47);
  t.Band = s(48);
  t.Conductor = s(49);
  t.iFileAge = int32_t(n64(50));
  t.MixMasterID = n(51);
  t.ReleaseType = TReleaseType(n(52));
  t.Quality = TTrackQuality(n(53));
  t.PartOfSeries = s(54);
  t.AlbumArtist = s(55);
  t.VolumeID = n(57);
  t.Album_ID = n(58);
  t.HasMultipleComments = n(59) != 0;
  t.ContentGroupDescription = s(60);
  t.CatalogNumber = s(61);
  t.iAddedDate = date(62);
  t.ISRC = u(63);
  t.LastPlayed = date(64);
  t.Playcounter = uint32_t(n64(65));
  t.FileOwner = s(67);
  t.Obscure = n(68);
  t.AlbumArtistSortOrder = bytes(69).isEmpty() ? t.AlbumArtist : s(69);
  t.TrackGain = real(70);
  t.AlbumGain = real(71);
  t.Custom1 = s(72);
  t.Custom2 = s(73);
  t.Custom3 = s(74);
  t.Custom4 = s(75);
  t.Custom5 = s(76);
  t.HasLyrics = n(77) == 1;
  t.puid = u(78);
  t.EntryID = ARow.ColumnCount() > 80 ? n(80) : -1;

  const TRowContext::TFormat &format = AContext.FormatOf(t.FileName.Utf8());
  t.FileFormat = format.Type;
  t.AudioFormat = format.Name;
  t.Length = AContext.LengthOf(t.iLength);
  const uint8_t browseMode = AContext.BrowseMode;
  t.FileExists = browseMode == 1 ? true : browseMode == 2 || AContext.FilesLookedForLater ? false : CheckFileExists(t);
  const int32_t updated = AContext.UpdatedRating;
  const int rating = updated != -1 ? updated : n(2);
  t.Rating = TQWJClassHelper::CheckRatingBounds(uint8_t(std::clamp(rating, 0, 255)));
  t.ID = ACurrentID;
  t.IsMix = false;
  t.IsCover = !t.OrgArtist.isEmpty() || !t.OrgTitle.isEmpty() || !t.OrgLyricist.isEmpty() || t.OrgYear > 0;
  if (ASubtrackMode) {
    if (AParent) {
      t.FileFormat = AParent->FileFormat;
      t.ItemType = AParent->ItemType;
      t.Bitrate = AParent->Bitrate;
      t.ProfileName = AParent->ProfileName;
      t.AudioFormat = AParent->AudioFormat;
      t.Size = AParent->Size;
      t.Frequency = AParent->Frequency;
      t.EncodingType = AParent->EncodingType;
    }
    t.LibraryName = {};
    t.VolumeName = {};
    t.Path = {};
    t.FileName = {};
  }
}

void TDataCacheThread::run() { Load(); }

void TDataCacheThread::Load()
{
  try {
    const TTrackPtr parent = FSubtrackMode ? FCache.Find(FParentKey) : nullptr;
    const QString selectList = TrackSelectList(FSubtrackMode);
    const QString statement =
        FSubtrackMode
            ? QStringLiteral("SELECT %1 FROM tblDetail  WHERE tblDetail.detail_id IN (%2) ORDER BY "
                             "tblDetail.current_cd, tblDetail.current_track ")
                  .arg(selectList)
            : QStringLiteral("SELECT %1 %2 WHERE tblDetail.detail_id IN (%3)")
                  .arg(selectList,
                       TDatabaseFromHelper::GetFromArgument(selectList, true, false,
                                                            TDatabaseType(DbSession().DatabaseType())));
    const TQueryContentLimiter limiter = TVTManager::GetInstance().Limiter();
    int64_t rows = 1;
    // The cache is asked once for the whole list, not once per row: a load reads only ids it lacks, an update only
    // ids it holds. Each statement's tracks are added under one lock when the next statement opens and at the
    // end; what another thread adds meanwhile is not replaced (InsertMissing). Also after a stop what was read
    // stays.
    const std::vector<int32_t> lacking = FCache.Missing(FIDList);
    std::unordered_set<int32_t> toRead;
    if (FUpdateMode) {
      toRead.insert(FIDList.begin(), FIDList.end());
      for (const int32_t id : lacking)
        toRead.erase(id);
    } else {
      toRead.insert(lacking.begin(), lacking.end());
    }
    // The rows are asked for in the order of their ids: each statement then reads one stretch of the table, where
    // ids in the list's order (by artist, say) made every statement read nearly every page of it again.
    std::vector<int32_t> ids(toRead.begin(), toRead.end());
    std::sort(ids.begin(), ids.end());
    TRowContext context;
    std::vector<TTrackPtr> read;
    int64_t added = 0;
    const auto publish = [&](std::vector<TTrackPtr> ATracks) {
      added += int64_t(ATracks.size());
      if (FUpdateMode)
        FUpdated.insert(FUpdated.end(), std::make_move_iterator(ATracks.begin()),
                        std::make_move_iterator(ATracks.end()));
      else
        FCache.InsertMissing(ATracks, std::max<int64_t>(0, int64_t(toRead.size()) - added));
    };
    // Where the files are looked for (browse mode 0), a statement's tracks are looked for on a thread of their own
    // while the next statement is read, and kept when that is done: the calls to stat cost as much as the rows.
    // Subtracks are looked for as they are read (their file names are not kept).
    context.FilesLookedForLater = context.BrowseMode == 0 && !FSubtrackMode;
    // Declared before its thread, so that the thread (waited for when it goes) ends before the list it looks at.
    std::vector<TTrackPtr> lookedAt;
    std::unique_ptr<TFunctionThread> looking;
    const auto keep = [&] {
      if (looking) {
        looking->wait();
        looking.reset();
        publish(std::move(lookedAt));
        lookedAt.clear();
      }
      if (!context.FilesLookedForLater) {
        publish(std::move(read));
      } else if (!read.empty()) {
        lookedAt = std::move(read);
        looking = std::make_unique<TFunctionThread>([&lookedAt] {
          // The tracks were made here, not as constants, and nobody else sees them until the thread has ended.
          for (const TTrackPtr &track : lookedAt)
            const_cast<TKVXTrack &>(*track).FileExists = CheckFileExists(*track);
        });
        looking->start();
      }
      read.clear();
    };
    // Tracks are made in arrays: one heap block for many rows, each track's pointer sharing its array's count. An
    // array holds what is left to read, up to one huge page of tracks.
    std::shared_ptr<TKVXTrack[]> chunk;
    size_t used = 0, capacity = 0, made = 0;
    const auto readRow = [&](const TAdoRow &ARow) {
      if ((rows == 1 || rows % 128 == 127) && OnProcessItem)
        OnProcessItem(rows);
      ++rows;
      try {
        const int32_t id = ARow.Int(kDetailIdColumn);
        if (!toRead.count(id))
          return;
        if (used == capacity) {
          chunk = NewTrackArray(std::max<size_t>(1, ids.size() - std::min(made, ids.size())), capacity);
          used = 0;
        }
        // A chunk's tracks are made empty; one is filled once, or emptied again when its row cannot be read.
        TKVXTrack &track = chunk[used];
        try {
          PopulateTrackFromRow(ARow, track, parent.get(), id, FSubtrackMode, context);
        } catch (...) {
          track = TKVXTrack();
          throw;
        }
        read.push_back(TTrackPtr(chunk, &chunk[used++]));
        ++made;
      } catch (const std::exception &) {
        // One row that cannot be read drops that row only.
      }
    };
    const bool sorted = limiter.UseLimiter && limiter.SelectBy > 0 && limiter.SelectBy < int(std::size(kLimiterSort));
    if (sorted) {
      // The limiter's order is the record set's sort of each statement's rows.
      QStringList names;
      FQueryCount = sqlids::ReadRows(
          FCon, statement, ids, kBatchSize, [this] { return FStop.load(); },
          [&](TAdoRecordset &rs) { readRow(TAdoVariantRow(names, rs.Row())); },
          [&](TAdoRecordset &rs) {
            keep();
            names.clear();
            for (int i = 0; i < rs.FieldCount(); ++i)
              names << rs.FieldName(i);
            rs.SetSort(QLatin1String(kLimiterSort[limiter.SelectBy]));
          });
    } else {
      FQueryCount = sqlids::StreamRows(FCon, statement, ids, kBatchSize, [this] { return FStop.load(); }, readRow,
                                       keep);
    }
    keep();
    if (looking) {
      looking->wait();
      looking.reset();
      publish(std::move(lookedAt));
    }
  } catch (const std::exception &e) {
    FFailure = QString::fromUtf8(e.what());
  }
  FCon.Close();  // opened in this thread, so closed here too
}

TDataCacheWaitThread::TDataCacheWaitThread(TAdoConnection &ACon, std::vector<int32_t> AIDList,
                                           TTrackDictionary &ACache, bool ASubtrackMode, int AParentKey,
                                           bool AUpdateMode)
    : FIteratorMax(int64_t(AIDList.size()))
{
  FWorker = std::make_unique<TDataCacheThread>(ACon, std::move(AIDList), ACache, ASubtrackMode, AParentKey,
                                               AUpdateMode, FStop);
  FWorker->OnProcessItem = [this](int64_t ARows) { OnInternalThreadUpdate(ARows); };
}

TDataCacheWaitThread::~TDataCacheWaitThread()
{
  FStop.store(true);
  wait();
}

void TDataCacheWaitThread::SetThreadMethod(QObject *AReceiver, std::function<void(int)> AMethod)
{
  FReceiver = AReceiver;
  FThreadMethod = std::move(AMethod);
}

void TDataCacheWaitThread::TerminateThread()
{
  bool expected = false;
  if (FForceTerminated.compare_exchange_strong(expected, true))
    FStop.store(true);
}

void TDataCacheWaitThread::OnInternalThreadUpdate(int64_t ARows)
{
  if (FIteratorMax <= 0)
    return;
  const double percent = double(ARows) / double(FIteratorMax) * 100.0;
  FPercentComplete.store(percent);
  const int whole = int(std::trunc(percent));
  if (whole == FOldPercent)
    return;
  FOldPercent = whole;
  if (FReceiver && FThreadMethod)
    InvokeQueued(FReceiver, [method = FThreadMethod, whole] { method(whole); });
}

void TDataCacheWaitThread::run() { FWorker->Load(); }

} // namespace tavrin
