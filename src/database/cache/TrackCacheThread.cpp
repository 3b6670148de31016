#include "database/cache/TrackCacheThread.h"
#include "database/cache/TrackRowColumns.h"

#include "foundation/Paths.h"
#include "core/helpers/LargeBlocks.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseEnvironment.h"
#include "database/DatabaseFromHelper.h"
#include "database/SQLIdLists.h"
#include "database/VTManager.h"
#include "database/cache/FolderListings.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRow.h"

#include <QFileInfo>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <iterator>

namespace tavrin {

namespace {

// The row order a limiter asks for, by its select-by value.
const char *const kLimiterSort[] = {nullptr,         "rating DESC", "rating",     "artist",
                                    "album",         "title",       "genre",      "LastPlayed DESC",
                                    "LastPlayed",    "AddedDate DESC", "AddedDate", "PlayCounter DESC",
                                    "PlayCounter"};

} // namespace

QString TrackSelectList(bool ASubtrackMode)
{
  QStringList columns;
  for (int i = 0; i < 80; ++i)
    columns << (ASubtrackMode && i < 2 ? QStringLiteral("0") : QLatin1String(TrackRowColumns[i]));
  return columns.join(QStringLiteral(", "));
}

TKVXTrack &TDataCacheThread::TTrackMaker::Next(size_t AExpected)
{
  if (FUsed < FCapacity)
    return FChunk[FUsed];
  // An array holds what is left to read, up to a huge page's worth: the page faults of 100,000 new tracks in small
  // pages cost more than filling them.
  constexpr size_t kPerHuge = kLargeBlockHuge / sizeof(TKVXTrack);
  const size_t count = std::clamp<size_t>(AExpected, 1, kPerHuge);
  const size_t bytes = count * sizeof(TKVXTrack);
  FChunk.reset();
  FUsed = 0;
  FCapacity = 0;
  auto *tracks = static_cast<TKVXTrack *>(AllocateLargeBlock(bytes));
  try {
    std::uninitialized_value_construct_n(tracks, count);
  } catch (...) {
    FreeLargeBlock(tracks, bytes);
    throw;
  }
  // Should the count's block fail to come, the deleter runs at once.
  FChunk = std::shared_ptr<TKVXTrack[]>(tracks, [count, bytes](TKVXTrack *ATracks) {
    std::destroy_n(ATracks, count);
    FreeLargeBlock(ATracks, bytes);
  });
  FCapacity = count;
  return FChunk[0];
}

TTrackPtr TDataCacheThread::TTrackMaker::Keep()
{
  return TTrackPtr(FChunk, &FChunk[FUsed++]);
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

namespace {

// The file-exists rule on the stored values: kinds of item without a file of their own count as there; the others
// are looked for by AExists (folder, name).
template <class TExists>
bool ItemFileExists(TDatabaseItemTypes AItemType, QByteArrayView APath, QByteArrayView AFileName, TExists AExists)
{
  if (AItemType == ditReserved_1 || AItemType == ditPlaylist || AItemType == ditCustomMedia || AItemType > ditWAVEPack)
    return true;
  if (APath.isEmpty())
    return false;
  return AExists(APath, AFileName);
}

// "yyyy-MM-dd HH:mm:ss" (what every engine hands over), read digit by digit; anything else as the row converts it.
TKVXDateTime RowDate(const TAdoRow &ARow, int AIndex, const TAdoCell &ACell)
{
  if (ACell.Kind == TAdoValueKind::Null)
    return {};
  const QByteArrayView t = ACell.Bytes;
  if ((ACell.Kind == TAdoValueKind::DateTime || ACell.Kind == TAdoValueKind::Text) && t.size() >= 19 &&
      t[4] == '-' && t[7] == '-' && t[10] == ' ' && t[13] == ':' && t[16] == ':') {
    const auto digits = [&](qsizetype AFrom, qsizetype ACount) {
      int value = 0;
      for (qsizetype i = AFrom; i < AFrom + ACount; ++i) {
        if (t[i] < '0' || t[i] > '9')
          return -1;
        value = value * 10 + (t[i] - '0');
      }
      return value;
    };
    const TKVXDateTime date =
        TKVXDateTime::FromParts(digits(0, 4), digits(5, 2), digits(8, 2), digits(11, 2), digits(14, 2), digits(17, 2));
    if (date.isValid())
      return date;
  }
  return ARow.DateTime(AIndex);
}

// Looks for the files of the tracks handed to it, a statement's tracks at a time, on a thread of its own, and hands
// them back in the order they came when done. The tracks are the load's own until handed back: nobody else sees them
// meanwhile. The files of one folder are asked about together, so that a folder of several is read at its first
// question; the folders' texts are the pool's, each distinct one kept once, so a folder is known by where its
// text lies. The folders' lists serve the whole load: a folder's tracks come in any statement.
class TFileLookQueue
{
public:
  TFileLookQueue() : FThread([this] { Run(); }) { FThread.start(); }
  ~TFileLookQueue()
  {
    {
      std::lock_guard lock(FMutex);
      FClosed = true;
    }
    FWake.notify_all();
    FThread.wait();
  }

  // Waits while kMaxWaiting statements' tracks wait already: a stop then waits for a few statements' looks at
  // most, however slow the disk.
  void Add(std::vector<TTrackPtr> &&ATracks)
  {
    if (ATracks.empty())
      return;
    {
      std::unique_lock lock(FMutex);
      FIdle.wait(lock, [this] { return FWaiting.size() < kMaxWaiting; });
      FWaiting.push_back(std::move(ATracks));
    }
    FWake.notify_all();
  }
  // Appends the tracks looked for so far, in the order they were added.
  void TakeDone(std::vector<TTrackPtr> &AOut)
  {
    std::lock_guard lock(FMutex);
    for (std::vector<TTrackPtr> &tracks : FDone)
      AOut.insert(AOut.end(), std::make_move_iterator(tracks.begin()), std::make_move_iterator(tracks.end()));
    FDone.clear();
  }
  // Waits until every track added is looked for.
  void Finish()
  {
    std::unique_lock lock(FMutex);
    FIdle.wait(lock, [this] { return FWaiting.empty() && !FBusy; });
  }

private:
  void Run()
  {
    std::unique_lock lock(FMutex);
    for (;;) {
      FWake.wait(lock, [this] { return FClosed || !FWaiting.empty(); });
      if (FClosed)
        return;
      std::vector<TTrackPtr> tracks = std::move(FWaiting.front());
      FWaiting.pop_front();
      FBusy = true;
      lock.unlock();
      LookFor(tracks);
      lock.lock();
      FDone.push_back(std::move(tracks));
      FBusy = false;
      FIdle.notify_all();
    }
  }
  void LookFor(const std::vector<TTrackPtr> &ATracks)
  {
    FByFolder.clear();
    for (const TTrackPtr &track : ATracks) {
      auto &t = const_cast<TKVXTrack &>(*track);
      t.FileExists = ItemFileExists(t.ItemType, t.Utf8(TKVXTrackText::Path), t.Utf8(TKVXTrackText::FileName),
                                    [&](QByteArrayView APath, QByteArrayView) {
                                      FByFolder.emplace_back(APath.data(), &t);
                                      return false;
                                    });
    }
    std::sort(FByFolder.begin(), FByFolder.end(), [](const auto &A, const auto &B) { return A.first < B.first; });
    for (size_t i = 0; i < FByFolder.size();) {
      size_t end = i + 1;
      while (end < FByFolder.size() && FByFolder[end].first == FByFolder[i].first)
        ++end;
      for (size_t k = i; k < end; ++k) {
        TKVXTrack &t = *FByFolder[k].second;
        t.FileExists = FListings.ExistsInKept(t.Utf8(TKVXTrackText::Path), t.Utf8(TKVXTrackText::FileName),
                                              int(end - k - 1));
      }
      i = end;
    }
  }

  static constexpr size_t kMaxWaiting = 6;
  std::mutex FMutex;
  std::condition_variable FWake, FIdle;
  std::deque<std::vector<TTrackPtr>> FWaiting, FDone;
  bool FBusy = false, FClosed = false;
  // The thread's own.
  TFolderListings FListings;
  std::vector<std::pair<const char *, TKVXTrack *>> FByFolder;
  TFunctionThread FThread;  // last: started when the rest is made, ended before it goes
};

} // namespace

bool TDataCacheThread::CheckFileExists(const TKVXTrack &AData)
{
  return ItemFileExists(AData.ItemType, AData.Utf8(TKVXTrackText::Path), AData.Utf8(TKVXTrackText::FileName),
                        &TDataCacheThread::FileExists);
}

QString TDataCacheThread::FormatTime(int64_t i, bool IncludeHour)
{
  return TQWJClassHelper::FormatTime(i, IncludeHour);
}

TDataCacheThread::TRowContext::TRowContext(TKVXTrackTextsRef ATexts)
    : Texts(std::move(ATexts)), BrowseMode(DbSession().DBBrowseMode()), UpdatedRating(DbSession().UpdatedRating())
{
}

const TDataCacheThread::TRowContext::TFormat &TDataCacheThread::TRowContext::FormatOf(QByteArrayView AFileName,
                                                                                       TKVXTrackTexts::TWriter &AWriter)
{
  // The extension as FileKindExtension takes it: from the last dot, unless a slash follows. A library has few
  // kinds of file, and the last one found is tried first.
  const qsizetype dot = AFileName.lastIndexOf('.');
  const QByteArrayView extension =
      dot < 0 || AFileName.indexOf('/', dot) >= 0 ? QByteArrayView() : AFileName.sliced(dot);
  if (LastFormat < Formats.size() && Formats[LastFormat].Extension == extension)
    return Formats[LastFormat];
  for (size_t i = 0; i < Formats.size(); ++i)
    if (Formats[i].Extension == extension)
      return Formats[LastFormat = i];
  const QString name = QString::fromUtf8(extension);
  Formats.push_back({extension.toByteArray(), TQWJClassHelper::GetFileFormatByExtension(name),
                     AWriter.Shared(TQWJClassHelper::GetFileFormatStringByExtension(name).toUtf8())});
  return Formats[LastFormat = Formats.size() - 1];
}

uint32_t TDataCacheThread::TRowContext::LengthOf(int32_t ASeconds, TKVXTrackTexts::TWriter &AWriter)
{
  // Up to a day by a table; the pool finds the rest.
  if (ASeconds < 0 || ASeconds >= 86400)
    return AWriter.Shared(FormatTime(ASeconds, false).toUtf8());
  if (size_t(ASeconds) >= Lengths.size())
    Lengths.resize(size_t(ASeconds) + 1);
  uint32_t &id = Lengths[size_t(ASeconds)];
  if (!id)
    id = AWriter.Shared(FormatTime(ASeconds, false).toUtf8());
  return id;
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
  TRowContext context(ATrack.Texts() ? ATrack.Texts() : TKVXTrackTextsRef::Create());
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
  // Every value of the row is asked for in one call, and the texts go from the engine's bytes into the pool.
  std::vector<TAdoCell> &cells = AContext.Cells;
  cells.resize(size_t(std::min(ARow.ColumnCount(), 81)));
  ARow.Cells(cells.data(), int(cells.size()));
  std::vector<QByteArray> converted;  // a QByteArray's bytes stay where they are when the vector grows
  const auto bytes = [&](int i) -> QByteArrayView {
    const TAdoCell &cell = cells[size_t(i)];
    switch (cell.Kind) {
    case TAdoValueKind::Null:
      return {};
    case TAdoValueKind::Text:
    case TAdoValueKind::Bytes:
      return cell.Bytes;
    default:
      converted.push_back(ARow.Text(i).toUtf8());  // a number or a date where a text was expected
      return converted.back();
    }
  };
  const auto n64 = [&](int i) {
    const TAdoCell &cell = cells[size_t(i)];
    return cell.Kind == TAdoValueKind::Integer ? cell.Int : cell.Kind == TAdoValueKind::Null ? 0 : ARow.Int64(i);
  };
  const auto n = [&](int i) { return int(n64(i)); };
  const auto real = [&](int i) {
    const TAdoCell &cell = cells[size_t(i)];
    return cell.Kind == TAdoValueKind::Real ? cell.Real : cell.Kind == TAdoValueKind::Null ? 0 : ARow.Real(i);
  };
  const auto date = [&](int i) { return RowDate(ARow, i, cells[size_t(i)]); };

  TKVXTrack &t = ATrack;
  // The texts no column gives stay as they were (a new track has none).
  const TKVXTrack before = t.Texts() ? t : TKVXTrack();
  TKVXTrack::TFiller texts(t, AContext.Texts);
  using F = TKVXTrackText;
  if (before.Texts()) {
    for (const F field : {F::ProfileName, F::Playlist, F::TagTime, F::Studio, F::OrgDate})
      texts.Copy(field, before);
    texts.SetDate(TKVXTrackDate::Played, before.Played());
  }
  TKVXTrackTexts &pool = texts.Writer().Texts();
  // A text that repeats: the id of the row before when the text is the same, else the pool's.
  const auto s = [&](F AField, int i) {
    const QByteArrayView value = bytes(i);
    uint32_t &last = AContext.Last[int(AField)];
    // Most of a row's texts are empty: the empty text is the id 0, which needs no look-up in the pool.
    if (value.isEmpty()) {
      last = 0;
      texts.SetId(AField, 0);
    } else if (last && pool.Utf8(last) == value) {
      texts.SetId(AField, last);
    } else {
      last = texts.Shared(AField, value);
    }
    return last;
  };
  const auto u = [&](F AField, int i) {
    const QByteArrayView value = bytes(i);
    if (value.isEmpty())
      texts.SetId(AField, 0);
    else
      texts.Unique(AField, value);
  };
  const QByteArrayView path = bytes(3), fileName = bytes(4);
  if (!ASubtrackMode) {
    s(F::LibraryName, 0);
    s(F::VolumeName, 1);
    s(F::Path, 3);
    texts.Unique(F::FileName, fileName);
  }
  s(F::Artist, 5);
  u(F::Title, 6);
  s(F::Subtitle, 7);
  s(F::Album, 8);
  s(F::Remix, 9);
  t.RecYear = n(10);
  t.iLength = n(11);
  t.Size = n64(12);
  s(F::BPM, 13);
  s(F::Genre, 14);
  t.Tags = uint8_t(n(15));
  t.CurrentTrack = n(16);
  t.TotalTracks = n(17);
  t.CurrentCD = n(18);
  t.TotalCDs = n(19);
  t.EncodingType = uint8_t(n(20));
  t.Bitrate = n(21);
  t.Frequency = n(22);
  s(F::Tempo, 23);
  s(F::Mood, 24);
  s(F::Preference, 25);
  s(F::Situation, 26);
  s(F::ArtistSortOrder, 27);
  u(F::TitleSortOrder, 28);
  s(F::AlbumSortOrder, 29);
  t.ItemType = TDatabaseItemTypes(n(30));
  u(F::Comment, 31);
  s(F::Composer, 32);
  s(F::Copyright, 33);
  s(F::EncodedBy, 34);
  s(F::Media, 35);
  s(F::Produced, 36);
  s(F::Publisher, 37);
  t.RelYear = n(38);
  s(F::SoftwareSettings, 39);
  s(F::Lyricist, 40);
  s(F::SetSubtitle, 41);
  s(F::Language, 42);
  s(F::OrgArtist, 43);
  u(F::OrgTitle, 44);
  s(F::OrgLyricist, 45);
  t.OrgYear = n(46);
  t.Pics = n(47);
  s(F::Band, 48);
  s(F::Conductor, 49);
  t.iFileAge = int32_t(n64(50));
  t.MixMasterID = n(51);
  t.ReleaseType = TReleaseType(n(52));
  t.Quality = TTrackQuality(n(53));
  s(F::PartOfSeries, 54);
  const uint32_t albumArtist = s(F::AlbumArtist, 55);
  t.VolumeID = n(57);
  t.Album_ID = n(58);
  t.HasMultipleComments = n(59) != 0;
  s(F::ContentGroupDescription, 60);
  s(F::CatalogNumber, 61);
  texts.SetDate(TKVXTrackDate::iAddedDate, date(62));
  u(F::ISRC, 63);
  texts.SetDate(TKVXTrackDate::LastPlayed, date(64));
  t.Playcounter = uint32_t(n64(65));
  s(F::FileOwner, 67);
  t.Obscure = n(68);
  if (bytes(69).isEmpty())
    texts.SetId(F::AlbumArtistSortOrder, albumArtist);
  else
    s(F::AlbumArtistSortOrder, 69);
  t.TrackGain = real(70);
  t.AlbumGain = real(71);
  s(F::Custom1, 72);
  s(F::Custom2, 73);
  s(F::Custom3, 74);
  s(F::Custom4, 75);
  s(F::Custom5, 76);
  t.HasLyrics = n(77) == 1;
  u(F::puid, 78);
  t.EntryID = ARow.ColumnCount() > 80 ? n(80) : -1;

  TKVXTrackTexts::TWriter &writer = texts.Writer();
  const TRowContext::TFormat &format = AContext.FormatOf(fileName, writer);
  t.FileFormat = format.Type;
  texts.SetId(F::AudioFormat, format.Name);
  texts.SetId(F::Length, AContext.LengthOf(t.iLength, writer));
  const uint8_t browseMode = AContext.BrowseMode;
  t.FileExists = browseMode == 1                                             ? true
                 : browseMode == 2 || AContext.FilesLookedForLater ? false
                                                                   : ItemFileExists(t.ItemType, path, fileName,
                                                                                    &TDataCacheThread::FileExists);
  const int32_t updated = AContext.UpdatedRating;
  const int rating = updated != -1 ? updated : n(2);
  t.Rating = TQWJClassHelper::CheckRatingBounds(uint8_t(std::clamp(rating, 0, 255)));
  t.ID = ACurrentID;
  t.IsMix = false;
  t.IsCover = !bytes(43).isEmpty() || !bytes(44).isEmpty() || !bytes(45).isEmpty() || t.OrgYear > 0;
  if (ASubtrackMode && AParent) {
    t.FileFormat = AParent->FileFormat;
    t.ItemType = AParent->ItemType;
    t.Bitrate = AParent->Bitrate;
    texts.Copy(F::ProfileName, *AParent);
    texts.Copy(F::AudioFormat, *AParent);
    t.Size = AParent->Size;
    t.Frequency = AParent->Frequency;
    t.EncodingType = AParent->EncodingType;
  }
  texts.Finish();
}

void TDataCacheThread::run() { Load(); }

void TDataCacheThread::Load()
{
  try {
    const TTrackPtr parent = FSubtrackMode ? FCache.Find(FParentKey) : nullptr;
    const QString selectList = TrackSelectList(FSubtrackMode);
    // The statement up to the condition on the id, and what follows it.
    const QString head =
        FSubtrackMode
            ? QStringLiteral("SELECT %1 FROM tblDetail  WHERE tblDetail.detail_id ").arg(selectList)
            : QStringLiteral("SELECT %1 %2 WHERE tblDetail.detail_id ")
                  .arg(selectList,
                       TDatabaseFromHelper::GetFromArgument(selectList, true, false,
                                                            TDatabaseType(DbSession().DatabaseType())));
    const QString tail =
        FSubtrackMode ? QStringLiteral(" ORDER BY tblDetail.current_cd, tblDetail.current_track ") : QString();
    const TQueryContentLimiter limiter = TVTManager::GetInstance().Limiter();
    int64_t rows = 1;
    // The cache is asked once for the whole list, not once per row: a load reads only ids it lacks, an update only
    // ids it holds. Each statement's tracks are added under one lock when the next statement opens and at the
    // end; what another thread adds meanwhile is not replaced (InsertMissing). Also after a stop what was read
    // stays.
    std::vector<int32_t> lacking = FCache.Missing(FIDList);
    std::sort(lacking.begin(), lacking.end());
    lacking.erase(std::unique(lacking.begin(), lacking.end()), lacking.end());
    // The rows are asked for in the order of their ids: each statement then reads one stretch of the table, where
    // ids in the list's order (by artist, say) made every statement read nearly every page of it again.
    std::vector<int32_t> ids;
    if (FUpdateMode) {
      std::vector<int32_t> all = FIDList;
      std::sort(all.begin(), all.end());
      all.erase(std::unique(all.begin(), all.end()), all.end());
      std::set_difference(all.begin(), all.end(), lacking.begin(), lacking.end(), std::back_inserter(ids));
    } else {
      ids = std::move(lacking);
    }
    TRowContext context(FCache.Texts());
    std::vector<TTrackPtr> read;
    int64_t added = 0;
    const auto publish = [&](std::vector<TTrackPtr> &ATracks) {
      added += int64_t(ATracks.size());
      if (FUpdateMode)
        FUpdated.insert(FUpdated.end(), std::make_move_iterator(ATracks.begin()),
                        std::make_move_iterator(ATracks.end()));
      else
        FCache.InsertMissing(ATracks, std::max<int64_t>(0, int64_t(ids.size()) - added));
      ATracks.clear();
    };
    // Where the files are looked for (browse mode 0), each statement's tracks are looked for on a thread of their
    // own while the next statements are read, and kept when that is done: the calls to stat cost as much as the
    // rows. Subtracks are looked for as they are read (their file names are not kept).
    context.FilesLookedForLater = context.BrowseMode == 0 && !FSubtrackMode;
    std::optional<TFileLookQueue> looking;
    if (context.FilesLookedForLater)
      looking.emplace();
    std::vector<TTrackPtr> looked;
    const auto keep = [&] {
      if (looking) {
        looking->Add(std::move(read));
        looking->TakeDone(looked);
        publish(looked);
      } else {
        publish(read);
      }
      read.clear();
    };
    TTrackMaker maker;
    size_t made = 0;
    // Where the id after the last row's lies in ids: rows mostly come in id order, and then need no search.
    size_t next = 0;
    const auto readRow = [&](const TAdoRow &ARow) {
      try {
        const int32_t id = ARow.Int(kTrackRowDetailIdColumn);
        if (next >= ids.size() || ids[next] != id) {
          const auto at = std::lower_bound(ids.begin(), ids.end(), id);
          // A row of a stretch of ids read as a range that was not asked for.
          if (at == ids.end() || *at != id)
            return;
          next = size_t(at - ids.begin());
        }
        ++next;
        if ((rows == 1 || rows % 128 == 127) && OnProcessItem)
          OnProcessItem(rows);
        ++rows;
        TKVXTrack &track = maker.Next(ids.size() - std::min(made, ids.size()));
        try {
          PopulateTrackFromRow(ARow, track, parent.get(), id, FSubtrackMode, context);
        } catch (...) {
          track = TKVXTrack();  // made again by the next row
          throw;
        }
        read.push_back(maker.Keep());
        ++made;
      } catch (const std::exception &) {
        // One row that cannot be read drops that row only.
      }
    };
    // The rows are only kept: nothing runs on the connection while they come.
    struct TRowsRead final : TAdoRowSink
    {
      std::function<bool(const TAdoRow &)> Each;
      bool Row(const TAdoRow &ARow) override { return Each(ARow); }
      bool OnlyKeepsRows() const override { return true; }
    } rowsRead;
    const bool sorted = limiter.UseLimiter && limiter.SelectBy > 0 && limiter.SelectBy < int(std::size(kLimiterSort));
    if (sorted) {
      // The limiter's order is the record set's sort of each statement's rows.
      QStringList names;
      FQueryCount = sqlids::ReadRows(
          FCon, head + QStringLiteral("IN (%1)") + tail, ids, kBatchSize, [this] { return FStop.load(); },
          [&](TAdoRecordset &rs) { readRow(TAdoVariantRow(names, rs.Row())); },
          [&](TAdoRecordset &rs) {
            keep();
            names.clear();
            for (int i = 0; i < rs.FieldCount(); ++i)
              names << rs.FieldName(i);
            rs.SetSort(QLatin1String(kLimiterSort[limiter.SelectBy]));
          });
    } else {
      for (size_t first = 0; first < ids.size() && !FStop.load(); first += size_t(kBatchSize)) {
        const size_t last = std::min(ids.size(), first + size_t(kBatchSize));
        keep();
        ++FQueryCount;
        // A stretch of ids of which at least half are wanted is read as a range: one pass over the table in the
        // order it is kept, where a list of ids costs a look-up for each (and its text to parse). The rows of the
        // range that are not wanted are passed over.
        const bool range = int64_t(ids[last - 1]) - ids[first] + 1 <= 2 * int64_t(last - first);
        // A server's rows come as they are read when the statement has no values (its text protocol; the ids are
        // numbers of our own), where bound values would have every number sent as a text to be parsed again.
        const bool server = FCon.Engine() != TAdoEngine::Sqlite;
        const QString condition =
            !range   ? QStringLiteral("IN (%1)").arg(GetIDListAsString(ids, int64_t(first), int64_t(last)))
            : server ? QStringLiteral("BETWEEN %1 AND %2").arg(ids[first]).arg(ids[last - 1])
                     : QStringLiteral("BETWEEN ? AND ?");
        rowsRead.Each = [&](const TAdoRow &ARow) {
          if (FStop.load())
            return false;
          readRow(ARow);
          return true;
        };
        FCon.ReadRows(head + condition + tail,
                      range && !server ? QVariantList{ids[first], ids[last - 1]} : QVariantList(), rowsRead);
      }
    }
    keep();
    if (looking) {
      looking->Finish();
      looking->TakeDone(looked);
      publish(looked);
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
