// The add-files worker: chunks, track rows, albums and pictures.
//
// A chunk is written as one transaction: its rows and album links in a first savepoint, the album summaries,
// then its pictures and the artist and genre tables in a second savepoint, committed together at the chunk's
// end. A kill therefore leaves whole chunks or nothing of a chunk, and the caches hear of a chunk only after
// its commit.
#include "libraryupdate/AddFilesWorker.h"

#include "core/pictures/AlbumPictureCacheManager.h"
#include "foundation/IntegerList.h"
#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "core/pictures/PictureManager.h"
#include "core/pictures/PictureScaler.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/helpers/SubtrackManager.h"
#include "core/settings/TavrinSession.h"
#include "core/global/Z9Global.h"
#include "database/DatabaseSchema.h"
#include "database/SQLHelperManager.h"
#include "database/SearchIndex.h"
#include "database/TavrinDataModule.h"
#include "database/cache/AlbumInformationCache.h"
#include "libraryupdate/AddFilesManager.h"
#include "libraryupdate/DetailColumns.h"
#include "libraryupdate/ManagementDataModule.h"
#include "libraryupdate/RecursiveScan.h"
#include "platform/ado/AdoConnection.h"
#include "platform/fileio/FileReplacer.h"
#include "tags/QWJAudioFile.h"
#include "tags/QWJAbstractFile.h"
#include "tags/id3v2/QWJAudioFileID3v2TagClass.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace tavrin {

namespace {

constexpr int kChunkSize = 300;

// The writer's connection: on SQLite its log's frames go to the file in runs (each chunk writes some thousand
// pages there, two writes a page otherwise).
TAdoConnectParams WriterParams(TAdoConnectParams AParams)
{
  AParams.LogWritesInRuns = true;
  return AParams;
}

// How far the readers may run ahead of the file being written: past the end of the chunk being written, so that
// they read the next one's files while the worker handles the chunk's albums and pictures (with 256 the worker
// waited on them at the start of every chunk). Where pictures are looked up in tags, each record ahead may hold
// an extracted picture in a temporary file: there the window stays short.
constexpr int kReadAhead = 1024;
constexpr int kReadAheadWithTagPictures = 256;

using paths::FolderOf;

bool NameContainsHint(const QString &ALowerName, const QString &AArtistAlbum)
{
  for (const QString &hint : {AArtistAlbum, QStringLiteral("front"), QStringLiteral("f-"), QStringLiteral("cover"),
                              QStringLiteral("_a")})
    if (!hint.isEmpty() && ALowerName.contains(hint))
      return true;
  return false;
}

QString ArtistAlbumHint(const TAddedAlbum &AAlbum)
{
  return QStringLiteral("%1 - %2").arg(AAlbum.AlbumArtist, AAlbum.AlbumName).toLower();
}

int ItemTypeOf(TQWJAudioFileFileTypes AType)
{
  switch (AType) {
  case aftMPEG: return ditMPEG;
  case aftFLAC: return ditFLAC;
  case aftM4A: return ditM4A;
  case aftMPEGPlus: return ditMPEGPlus;
  case aftOGG: return ditOggVorbis;
  case aftWMA: return ditWMAASF;
  case aftMonkey: return ditMonkeyAudio;
  case aftWAVE: return ditWAVE;
  case aftWavePack: return ditWAVEPack;
  default: return -1;
  }
}

bool HasHelperData(TAddToDBMode AMode)
{
  return AMode == damCustomCDA || AMode == damCustomItems || AMode == damItunesImport || AMode == damWMPImport ||
         AMode == damKVXImport;
}

bool IsImport(TAddToDBMode AMode)
{
  return AMode == damItunesImport || AMode == damWMPImport || AMode == damKVXImport;
}

// The time a row is added, to the second as every engine stores it: the local time is worked out once a second
// on each reader thread rather than once a file (its time-zone look-up was some 6 % of reading a file).
QDateTime AddedNow()
{
  thread_local qint64 second = -1;
  thread_local QDateTime local;
  if (const qint64 now = QDateTime::currentSecsSinceEpoch(); now != second) {
    local = QDateTime::fromSecsSinceEpoch(now);
    second = now;
  }
  return local;
}

QString Stamp()
{
  const QString text = QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
  return TQWJClassHelper::ReplaceIllegalChars(text, QStringLiteral("_"));
}

// A failure line's description of an exception: its message in double quotes, " - " and its class.
QString Described(const Exception &AError)
{
  return QStringLiteral("\"%1\" - %2").arg(AError.Message(), AError.ClassName());
}

// Everything a reader needs, copied once so that the readers never touch the job's settings.
struct TReadContext
{
  TAddToDBMode Mode = damFiles;
  bool MySql = false;
  bool SaveITunesTags = false;
  bool LookupPicturesInTags = false;
  int PathWidth = 255;
  int FilenameWidth = 255;
  // Where the album pictures of the files read are scaled ahead; none when the job stores no pictures.
  TAlbumPicturesAhead *Pictures = nullptr;
};

using TRowValues = QList<QPair<const char *, QVariant>>;

// The track row's insert statement: the volume first, then the values in the order they were set. Files of one
// kind set the same columns, so each reader thread makes the text once per sequence of columns and the rows share
// it (the names are static texts: the same pointers stand for the same columns).
void MakeRowStatement(TAddFileRecord &ARecord, int AVolumeID, const TRowValues &AValues)
{
  thread_local std::map<std::vector<const char *>, QString> texts;
  std::vector<const char *> key;
  key.reserve(size_t(AValues.size()));
  ARecord.RowValues.reserve(AValues.size() + 1);
  ARecord.RowValues.append(AVolumeID);
  for (const auto &[column, value] : AValues) {
    key.push_back(column);
    ARecord.RowValues.append(value);
  }
  auto text = texts.find(key);
  if (text == texts.end()) {
    QString columns = QStringLiteral("volume_id");
    QString marks = QStringLiteral("?");
    for (const char *column : key) {
      columns += QStringLiteral(", ") + QLatin1String(column);
      marks += QStringLiteral(", ?");
    }
    text = texts.emplace(std::move(key), QStringLiteral("INSERT INTO tblDetail (%1) VALUES (%2)").arg(columns, marks))
               .first;
  }
  ARecord.RowSql = text->second;
}

// The columns of the table with rules of the add job's own, found once by name (each row compared every column's
// name with each of them).
struct TRuledColumns
{
  const TDetailTagColumn *AlbumArtist = nullptr, *BandOrchestra = nullptr, *AlbumArtistSortOrder = nullptr,
                         *Rating = nullptr, *Bpm = nullptr, *Album = nullptr;
};

const TRuledColumns &RuledColumns()
{
  static const TRuledColumns ruled = [] {
    TRuledColumns r;
    for (const TDetailTagColumn &c : DetailTagColumns()) {
      const auto is = [&c](const char *AName) { return std::strcmp(c.Column, AName) == 0; };
      if (is("AlbumArtist"))
        r.AlbumArtist = &c;
      else if (is("band_orch"))
        r.BandOrchestra = &c;
      else if (is("AlbumArtistSortOrder"))
        r.AlbumArtistSortOrder = &c;
      else if (is("rating"))
        r.Rating = &c;
      else if (is("bpm"))
        r.Bpm = &c;
      else if (is("album"))
        r.Album = &c;
    }
    return r;
  }();
  return ruled;
}

TAddFileRecord ReadRecord(const TReadContext &AContext, int AIndex, const QString &AFilename, int AVolumeID,
                          const TAddCustomHelperItemClass *AHelper, TQWJAudioFile &AFile)
{
  TAddFileRecord r;
  TRowValues values;
  values.reserve(80);
  // Each value is decided once, here: an added row keeps no empty texts, a missing tag value is NULL.
  const auto set = [&values](const char *AColumn, const QVariant &AValue) {
    if (AValue.typeId() == QMetaType::QString && AValue.toString().isEmpty())
      values.append({AColumn, QVariant()});
    else
      values.append({AColumn, AValue});
  };

  const auto unreadable = [&](const QString &AReason) {
    r.LogLine = QStringLiteral("AddFileErr: Gen: (%1): %2").arg(AFilename, AReason);
    r.Failure = AFilename + QStringLiteral(": (Load: \"%1\" - EQWJAudioFile)").arg(AReason);
  };
  // The name must stand for the bytes on disk, or the file opened would be none or another one.
  if (!IsFaithfulFileName(AFilename)) {
    unreadable(UnreadableReason(AFilename));
    return r;
  }
  const TQWJAudioFileFileTypes kind = TQWJAudioFile::FileTypeOf(AFilename);
  if (kind == aftUnknown) {
    // The scan hands over folders and entries it could not read, to be listed with their reason.
    if (const QString why = UnreadableReason(AFilename); !why.isEmpty()) {
      unreadable(why);
      return r;
    }
    r.LogLine = QStringLiteral("AddFileErr: Unknown file: (%1) ").arg(AFilename);
    r.Failure = AFilename + QStringLiteral(": (Unknown file)");
    return r;
  }
  try {
    const bool loaded = AFile.LoadFromFile(AFilename);
    // A file that gave nothing says why when the reason lies outside its content (a folder, no rights, empty).
    if (!loaded || !AFile.ActiveFileClass() || AFile.ActiveFileClass()->SampleRate() == 0)
      if (const QString why = UnreadableReason(AFilename); !why.isEmpty())
        throw EQWJAudioFile(QStringLiteral("%1 (%2)").arg(why, AFilename));
    if (!loaded)
      throw EQWJAudioFile(QStringLiteral("The file cannot be opened or read (%1)").arg(AFilename));
    if (AFile.ActiveFileType() == aftUnknown || !AFile.ActiveFileClass())
      throw EQWJAudioFile(QStringLiteral("The file holds no audio of its kind (%1)").arg(AFilename));
    // A file cut short before its stream header, or bytes of another kind under an audio name, loads with no
    // audio at all: it is no track.
    if (AContext.Mode == damFiles && AFile.ActiveFileClass()->SampleRate() == 0)
      throw EQWJAudioFile(QStringLiteral("No audio stream was found (%1)").arg(AFilename));
  } catch (const Exception &e) {
    r.LogLine = QStringLiteral("AddFileErr: Gen: (%1): %2 %3").arg(AFilename, e.Message(), e.ClassName());
    r.Failure = AFilename + QStringLiteral(": (Load: ") + Described(e) + QLatin1Char(')');
    return r;
  }

  // File data.
  const TAddToDBMode mode = AContext.Mode;
  const TQWJAbstractFile *format = AFile.ActiveFileClass();
  // The path, album and artist of the row, as stored: the album picture scaled ahead is looked up by them.
  QVariant rowPath, rowAlbum, rowArtist;
  if (mode == damFiles) {
    // The stored form, whatever way the list named the file ("..", "./", "//").
    const QString canonical = paths::Canonical(AFilename);
    const QString path = FolderOf(canonical), name = paths::NameOf(canonical);
    if (path.size() > AContext.PathWidth || name.size() > AContext.FilenameWidth) {
      r.Failure = AFilename + QStringLiteral(": (Add: \"The folder or name is longer than its column\" - EAdoError)");
      return r;
    }
    set("path", path);
    rowPath = values.constLast().second;
    set("filename", name);
    r.RowPath = path;
    r.RowName = name;
    set("songlength", qint64(format->Duration()));
    // The size the reader's one fstat found; a stat of its own only where the load gave none.
    const qint64 size = AFile.ActiveFileSize();
    set("filesize", size > 0 ? size : QFileInfo(AFilename).size());
    set("file_timestamp", qint64(format->FileTime()));
    set("vbr_cbr", format->IsVBR() ? 1 : 0);
    set("bitrate", format->Bitrate());
    set("frequency", qint64(format->SampleRate()));
  } else if (HasHelperData(mode) && AHelper) {
    const TAddCustomDBItemHelper &h = AHelper->Item;
    if (h.Filename.isEmpty()) {
      set("path", QVariant());
      set("filename", QVariant());
    } else {
      set("path", FolderOf(h.Filename));
      rowPath = values.constLast().second;
      set("filename", paths::NameOf(h.Filename));
      r.RowPath = FolderOf(h.Filename);
      r.RowName = paths::NameOf(h.Filename);
    }
    set("songlength", h.Length);
    set("file_timestamp", qint64(TQWJAbstractFile::FileAge(h.Filename)));
    set("bitrate", h.Bitrate);
    set("frequency", h.Frequency);
    if (IsImport(mode))
      set("filesize", qint64(h.FileSize));
    set("vbr_cbr", h.IsVBR ? 1 : 0);
  }

  r.Artists.PopulateFromTagData(AFile.Artist(), AFile.ArtistSortOrder(), AFile.MultipleArtists());
  const QString artistText = r.Artists.ContentString();
  set("artist", CutToCharacters(artistText, 255));
  rowArtist = values.constLast().second;

  // The add job's own rules over the column table: iTunes keeps the album artist of MP3 files in the band frame;
  // a row's rating falls back to its subtracks' average; the server's clean-up after each add turns ratings
  // below 25 and a BPM of 0 into NULL.
  const bool iTunes = AContext.SaveITunesTags && (AFilename.endsWith(QLatin1String(".MP3"), Qt::CaseInsensitive) ||
                                                   AFilename.endsWith(QLatin1String(".MP2"), Qt::CaseInsensitive));
  QString band, bandSort;
  if (iTunes) {
    band = AFile.BandOrchestra().isEmpty() ? AFile.AlbumArtist() : AFile.BandOrchestra();
    bandSort = AFile.AlbumArtistSortOrder().isEmpty() ? AFile.iTunesTSO2() : AFile.AlbumArtistSortOrder();
  }
  const auto bandText = [](const QString &AText, int ACut) {
    const QString cut = CutToCharacters(AText.section(QChar(0), 0, 0), ACut);
    return cut.isEmpty() ? QVariant() : QVariant(cut);
  };
  const QString subtracks = AFile.Subtracks();
  QVariant rating = AFile.Rating() >= 1 && AFile.Rating() <= 255 ? QVariant(AFile.Rating()) : QVariant();
  if (!rating.isValid() && !subtracks.isEmpty()) {
    const int average = TSubtrackManager::CreateWithXML(subtracks).GetAverageRating();
    if (average >= 1)
      rating = average;
  }
  if (AContext.MySql && rating.isValid() && rating.toInt() < 25)
    rating = QVariant();

  const TDetailTagSource source{AFile, artistText};
  const TRuledColumns &ruled = RuledColumns();
  for (const TDetailTagColumn &column : DetailTagColumns()) {
    QVariant value;
    if (iTunes && &column == ruled.AlbumArtist)
      value = bandText(band, 128);
    else if (iTunes && &column == ruled.BandOrchestra)
      value = bandText(band, 64);
    else if (iTunes && &column == ruled.AlbumArtistSortOrder)
      value = bandText(bandSort, 128);
    else if (&column == ruled.Rating)
      value = rating;
    else
      value = DetailTagValue(column, source);
    if (AContext.MySql && &column == ruled.Bpm && value.isValid() && value.toInt() == 0)
      value = QVariant();
    set(column.Column, value);
    if (&column == ruled.Album)
      rowAlbum = values.constLast().second;
  }

  set("tags", int(AFile.PresentTags()));
  set("HasMultipleComments", AFile.HasMultipleComments() ? 1 : 0);
  set("AddedDate", AddedNow());
  set("PlayCounter", AFile.ActiveFileType() == aftMPEG ? qint64(AFile.ID3v2Tag().PCNTValue()) : qint64(0));
  if (const double gain = AFile.ReplayTrackGain(); gain != 0)
    set("track_gain", gain);
  if (const double gain = AFile.ReplayAlbumGain(); gain != 0)
    set("album_gain", gain);
  set("pics", PictureCount(AFile));
  set("mixmaster", subtracks.isEmpty() ? 0 : 1);
  set("TotalArtists", r.Artists.Count());
  int itemType = -1;
  if (mode == damFiles)
    itemType = ItemTypeOf(AFile.ActiveFileType());
  else if (mode == damCustomCDA)
    itemType = ditCDAudio;
  else if (mode == damCustomItems)
    itemType = ditCustomMedia;
  else if (IsImport(mode) && AHelper)
    itemType = AHelper->Item.ItemType;
  if (itemType >= 0)
    set("itemtype", itemType);

  if (AFile.HasMultipleComments())
    r.Comments = NativeComments(AFile);
  r.Lyrics = AFile.Lyrics().trimmed();
  r.Subtracks = subtracks;

  // A tag picture: of the helper's own file in an import, else of the file itself when asked for.
  r.AlbumTag = AFile.Album();
  if (IsImport(mode) && AHelper) {
    r.Folder = paths::WithTrailingSlash(FolderOf(AHelper->Item.Filename));
    if (QFileInfo::exists(AHelper->Item.Filename)) {
      try {
        TQWJAudioFile own;
        if (own.LoadFromFile(AHelper->Item.Filename))
          r.TagPicture = own.ExtractOptimalFrontPicture();
      } catch (const Exception &) {
        // a file whose tags cannot be read is added without a tag picture
      }
    }
  } else if (AContext.LookupPicturesInTags) {
    r.Folder = paths::WithTrailingSlash(FolderOf(AFilename));
    r.TagPicture = AFile.ExtractOptimalFrontPicture();
  }
  // The album this row will join most likely takes the picture of its folder: scaled here, while the worker
  // writes. An album with a tag picture takes that one.
  if (AContext.Pictures && r.TagPicture.isEmpty() && !rowAlbum.isNull() && !rowPath.isNull())
    AContext.Pictures->Anticipate(AIndex, rowPath.toString(), rowArtist.toString(), rowAlbum.toString());
  MakeRowStatement(r, AVolumeID, values);
  return r;
}

} // namespace

// ---- Chunks and picture choice -------------------------------------------------------------------------------

namespace addfiles {

int GetChunkEnd(const QStringList &AFolders, int AEnd)
{
  const int n = int(AFolders.size());
  if (AEnd >= n)
    return n;
  const QString &folder = AFolders.at(AEnd);
  if (AEnd + 1 == n)
    return AEnd;
  int k = AEnd + 1;
  while (TManagementDataModule::AlmostSameFolder(AFolders.at(k), folder)) {
    ++k;
    if (k == n)
      return n;
  }
  return k;
}

std::vector<std::pair<int, int>> Chunks(const QStringList &AFolders, bool AChunkMode)
{
  const int n = int(AFolders.size());
  std::vector<std::pair<int, int>> chunks;
  if (n == 0)
    return chunks;
  if (!AChunkMode)
    return {{0, n}};
  int start = 0;
  int end = n <= kChunkSize ? n : GetChunkEnd(AFolders, kChunkSize);
  while (start < n) {
    chunks.emplace_back(start, end);
    start = end;
    end = end + kChunkSize > n ? n : std::min(n, GetChunkEnd(AFolders, end + kChunkSize));
  }
  return chunks;
}

bool SameOrInside(const QString &AFolder, const QString &AOuter)
{
  return paths::IsSameOrInside(AFolder, AOuter);
}

QString FindPictureInAlbumFolder(const QStringList &APictures, const TAddedAlbum &AAlbum)
{
  const QString hint = ArtistAlbumHint(AAlbum);
  QString first;
  for (const QString &picture : APictures) {
    if (FolderOf(picture) != AAlbum.AlbumPath)
      continue;
    if (NameContainsHint(paths::NameOf(picture).toLower(), hint))
      return picture;
    if (first.isEmpty())
      first = picture;
  }
  return first;
}

QString FindPictureInRelatedFolders(const QStringList &APictures, const TAddedAlbum &AAlbum)
{
  const QString hint = ArtistAlbumHint(AAlbum);
  QString bestFolder, best;
  for (const QString &picture : APictures) {
    const QString folder = FolderOf(picture);
    if (!SameOrInside(folder, AAlbum.AlbumPath) && !SameOrInside(AAlbum.AlbumPath, folder))
      continue;
    if (best.isEmpty() || folder.size() > bestFolder.size()) {
      best = picture;
      bestFolder = folder;
    } else if (folder.size() == bestFolder.size() && NameContainsHint(picture.toLower(), hint)) {
      best = picture;
    }
  }
  return best;
}

} // namespace addfiles

// ---- Read-ahead ----------------------------------------------------------------------------------------------

TAddFilesReadAhead::TAddFilesReadAhead(int ACount, int AThreads, int AWindow, TReadFunction ARead,
                                       std::function<bool()> AGate, std::function<void()> ABetween)
  : TTagReadAhead<TAddFileRecord>(
        ACount, AThreads, AWindow,
        [read = std::move(ARead)](int AIndex, TQWJAudioFile &AFile) {
          try {
            return read(AIndex, AFile);
          } catch (const std::exception &e) {
            TAddFileRecord record;
            record.Failure = QStringLiteral(": (Load: \"%1\" - std::exception)").arg(QString::fromLocal8Bit(e.what()));
            return record;
          }
        },
        std::move(AGate), std::move(ABetween),
        [](TAddFileRecord &ARecord) {
          if (!ARecord.TagPicture.isEmpty())
            QFile::remove(ARecord.TagPicture);
        })
{
}

TAlbumPicturesAhead::TAlbumPicturesAhead(const QStringList &APictures, TScaleFunction AScale)
  : FScale(std::move(AScale))
{
  for (const QString &picture : APictures)
    FByFolder[FolderOf(picture)].append(picture);
}

QStringList TAlbumPicturesAhead::InFolder(const QString &AFolder) const
{
  const auto it = FByFolder.find(AFolder);
  return it == FByFolder.end() ? QStringList() : it->second;
}

void TAlbumPicturesAhead::Anticipate(int AIndex, const QString &AFolder, const QString &AAlbumArtist,
                                     const QString &AAlbumName)
{
  const auto folder = FByFolder.find(AFolder);
  if (folder == FByFolder.end())
    return;
  TAddedAlbum album;
  album.AlbumPath = AFolder;
  album.AlbumArtist = AAlbumArtist;
  album.AlbumName = AAlbumName;
  const QString picture = addfiles::FindPictureInAlbumFolder(folder->second, album);
  if (picture.isEmpty())
    return;
  std::lock_guard lock(FLock);
  const auto [entry, added] = FEntries.try_emplace(picture);
  entry->second.LastIndex = std::max(entry->second.LastIndex, AIndex);
  if (added)
    FInLine.push_back(picture);
}

void TAlbumPicturesAhead::ScaleNext()
{
  QString picture;
  {
    std::lock_guard lock(FLock);
    while (!FInLine.empty() && picture.isEmpty()) {
      const auto it = FEntries.find(FInLine.front());
      if (it != FEntries.end() && it->second.State == TState::InLine) {
        it->second.State = TState::Scaling;
        picture = it->first;
      }
      FInLine.pop_front();
    }
  }
  if (!picture.isEmpty())
    Scale(picture);
}

QByteArray TAlbumPicturesAhead::Scale(const QString &APicture)
{
  QByteArray jpeg = FScale(APicture);
  {
    std::lock_guard lock(FLock);
    TEntry &entry = FEntries[APicture];
    entry.Jpeg = jpeg;
    entry.State = TState::Done;
  }
  FScaled.notify_all();
  return jpeg;
}

std::optional<QByteArray> TAlbumPicturesAhead::Take(const QString &APicture)
{
  std::unique_lock lock(FLock);
  const auto it = FEntries.find(APicture);
  if (it == FEntries.end())
    return std::nullopt;
  if (it->second.State == TState::InLine) {
    // Not reached by the readers yet: scaled here rather than waited for.
    it->second.State = TState::Scaling;
    lock.unlock();
    return Scale(APicture);
  }
  FScaled.wait(lock, [&] { return it->second.State == TState::Done; });
  return it->second.Jpeg;
}

void TAlbumPicturesAhead::Forget(int AIndex)
{
  std::lock_guard lock(FLock);
  std::erase_if(FEntries, [&](const auto &AEntry) {
    return AEntry.second.State != TState::Scaling && AEntry.second.LastIndex < AIndex;
  });
}

// ---- Checkpoints beside the writer -----------------------------------------------------------------------------

// Copies the log's committed pages into an SQLite database on a thread and connection of its own while the job
// writes on, each time it is told a chunk is committed. The connection that closes last copies what is left and
// syncs the file: without this that was the whole log at the job's end (a tenth of a 5,000-file add, most of it
// waiting on the disc), and with the program's own connection open it fell to the next change a user made. A
// passive checkpoint takes no lock the writer needs; the writer's own checkpoint meanwhile is skipped, not
// waited for.
class TCheckpointsAside
{
public:
  explicit TCheckpointsAside(const TAdoConnectParams &AParams)
      : FThread([this, AParams] { Run(AParams); })
  {
    FThread.start();
  }

  ~TCheckpointsAside()
  {
    {
      std::lock_guard lock(FLock);
      FStop = true;
    }
    FWake.notify_one();
    FThread.wait();
  }

  TCheckpointsAside(const TCheckpointsAside &) = delete;
  TCheckpointsAside &operator=(const TCheckpointsAside &) = delete;

  void Committed()
  {
    {
      std::lock_guard lock(FLock);
      FPending = true;
    }
    FWake.notify_one();
  }

private:
  void Run(const TAdoConnectParams &AParams)
  {
    // Like the readers, it gives way to the writer.
    GiveWayOnSharedCores();
    try {
      TAdoConnection con(AParams);
      con.Open();
      for (;;) {
        {
          std::unique_lock lock(FLock);
          FWake.wait(lock, [this] { return FPending || FStop; });
          if (FStop)
            return;
          FPending = false;
        }
        con.Scalar(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
      }
    } catch (const Exception &e) {
      // The log is copied at the close instead.
      AddToLog(QStringLiteral("AddFiles: checkpoint: %1").arg(e.Message()), elWarning);
    }
  }

  std::mutex FLock;
  std::condition_variable FWake;
  bool FPending = false;
  bool FStop = false;
  TFunctionThread FThread;
};

// ---- The worker ------------------------------------------------------------------------------------------------

class TAddFilesWorker
{
public:
  explicit TAddFilesWorker(TAddFilesManager &AJob) : FJob(AJob), FCon(WriterParams(AJob.FConnectionParams)) {}
  void Execute();

private:
  bool Terminated() const { return FJob.FTerminated.load(); }
  void Log(const QString &AText);
  void Report(TAddFilesStatus AStatus);
  void Fail(const QString &AFilename, const QString &ALine);
  QString ChunkFolder(int AIndex) const;

  void ProcessChunk(int AStart, int AEnd, TAddFilesReadAhead &AReader);
  void AddFileRows(int AStart, int AEnd, TAddFilesReadAhead &AReader);
  // Writes the rows of a group of files (list index and record) and their failure lines, in list order.
  void WriteRows(std::vector<std::pair<int, TAddFileRecord>> &ARows);
  // WriteRows, then the records handed back to the readers to be freed.
  void WriteGroup(std::vector<std::pair<int, TAddFileRecord>> &AGroup, TAddFilesReadAhead &AReader);
  // Whether the library holds the record's file already: another job (another program on the same database)
  // may have written it since the scan that chose it. Asked inside the chunk's write transaction, which no
  // other add job shares, so that both cannot write it.
  bool AlreadyStored(const TAddFileRecord &ARecord);
  // The same for a whole group in one query: the folders and names of its records that the library holds.
  using TStoredFiles = QSet<QPair<QString, QString>>;
  TStoredFiles StoredOf(const std::vector<std::pair<int, TAddFileRecord>> &ARows);
  // The track's rows; its artist links onto AArtistLinks when given (the caller writes them), else at once.
  void AppendTrackRow(const TAddFileRecord &ARecord, QVariantList *AArtistLinks = nullptr);
  // The job cannot go on (a full disc, a server gone): the cause is the job's error, and every file from
  // AFrom on that has no failure line yet gets one.
  void EndWithError(const QString &ACause, int AFrom);
  void CollectTagPicture(TAddFileRecord &ARecord);
  void HandleAlbums();
  void LocatePictures();
  void AddPictures();
  // The album pictures of these files scaled to the database's JPEG; a file that gives none is left out.
  std::map<QString, QByteArray> ScalePictures(const QStringList &AFiles);
  QByteArray ScalePicture(const QString &AFile) const;
  void StoreAlbumPicture(const TAddedAlbum &AAlbum, bool AKeepPath, const QByteArray &AJpeg);
  int FindAlbumTagPicture(const TAddedAlbum &AAlbum) const;
  void AddAlbumsFrom(const QString &ASQL, const QVariantList &AValues = {});
  // The pictures extracted from tags are temporary files: gone once their chunk is done.
  void DropTagPictures();

  TAddFilesManager &FJob;
  TAdoConnection FCon;
  TManagementDataModule *FModule = nullptr;
  TDatabaseType FEngine = dtAccess;
  TAddFilesProgress FProgress;
  QString FLogFilename;
  std::vector<TAddedAlbum> FAddedAlbumsList;
  std::vector<TAddedAlbum> FAddedAlbumsListTags;
  QStringList FFoundPictures;
  // What the caches are told once the chunk is committed.
  std::vector<std::pair<int, QByteArray>> FStoredPictures;
  TIntegerList FPictureAlbumIDs;
  int FChunkFilesAdded = 0;
  // The greatest album id before the chunk: the chunk's new albums are those after it.
  qint64 FLastAlbumID = 0;
  bool FFirstChunk = true;
  // Threads that read files ahead, and that scale the pictures.
  int FThreads = 1;
  // The found pictures by folder, and those scaled ahead by the readers.
  std::unique_ptr<TAlbumPicturesAhead> FPicturesAhead;
  QString FCurrentFile;
  // Files found already stored by another job: neither added nor failed.
  QSet<int> FKnown;
};

void TAddFilesWorker::Log(const QString &AText)
{
  if (!TTavrinSession::GetInstance()->DetailedLogging() || FLogFilename.isEmpty())
    return;
  // Appended line by line: a long job never rewrites what it has logged.
  QFile file(FLogFilename);
  if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
    file.write(QStringLiteral("[%1]%2\n")
                   .arg(QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat), AText)
                   .toUtf8());
    std::lock_guard lock(FJob.FStateLock);
    FJob.FLogFilename = FLogFilename;
  }
}

void TAddFilesWorker::Report(TAddFilesStatus AStatus)
{
  FProgress.Status = AStatus;
  FJob.Report(FProgress);
}

void TAddFilesWorker::Fail(const QString &AFilename, const QString &ALine)
{
  std::lock_guard lock(FJob.FStateLock);
  FJob.FFailures.append({AFilename, ALine});
}

QString TAddFilesWorker::ChunkFolder(int AIndex) const
{
  if (FJob.FAddMode == damKVXImport && AIndex < int(FJob.FHelperList.size()))
    return FolderOf(FJob.FHelperList.at(size_t(AIndex)).Item.Filename);
  return FolderOf(FJob.FFileList.GetItem(AIndex).Filename());
}

void TAddFilesWorker::Execute()
{
  FModule = FJob.FManagement ? FJob.FManagement : MMDM();
  if (!FModule)
    throw Exception(QStringLiteral("The add-files job has no management data module"));
  FCon.Open();
  FEngine = schema::EngineOf(FCon);
  if (FEngine == dtAccess) {
    // Rows are written under savepoints inside the chunk's transaction; SQLite journals the pages a savepoint
    // changes in a temporary file once they pass 64 KiB, which wrote each page again. The chunk's journal stays
    // in memory instead (a few MiB).
    FCon.Execute(QStringLiteral("PRAGMA temp_store = MEMORY"));
    // Each chunk changes pages of every index of the track table: a page cache that holds them all (64 MiB
    // at most) reads none twice.
    FCon.Execute(QStringLiteral("PRAGMA cache_size = -65536"));
    // In WAL mode a commit that is not synced may be lost to a power cut, never half written: the chunk is
    // added again by the next add. The writer's own checkpoints come every 40 MiB of log rather than 4, so
    // that it stops to copy pages seldom; the copying is done beside it (TCheckpointsAside).
    FCon.Execute(QStringLiteral("PRAGMA synchronous = NORMAL"));
    FCon.Execute(QStringLiteral("PRAGMA wal_autocheckpoint = 10000"));
  }
  const QString logs = !FJob.FLogsFolder.isEmpty() ? FJob.FLogsFolder : GetLogFolder();
  if (!logs.isEmpty() && TTavrinSession::GetInstance()->DetailedLogging())
    FLogFilename = paths::WithTrailingSlash(logs) + QStringLiteral("add-log-") + Stamp() +
                   QStringLiteral(".txt");
  FFoundPictures = FJob.FFoundPictures;
  std::sort(FFoundPictures.begin(), FFoundPictures.end());
  FPicturesAhead = std::make_unique<TAlbumPicturesAhead>(
      FFoundPictures, [this](const QString &APicture) { return ScalePicture(APicture); });

  const int n = FJob.FFileList.Count();
  Log(QStringLiteral("---Adding Started---"));
  Log(QStringLiteral("Total Files: %1").arg(n));
  TTavrinSession::GetInstance()->SetFilesAdded(0);
  FProgress.TotalFiles = n;

  QStringList folders;
  for (int i = 0; i < n; ++i)
    folders.append(ChunkFolder(i));
  const std::vector<std::pair<int, int>> chunks = addfiles::Chunks(folders, FJob.FChunkMode);

  TReadContext context;
  context.Mode = FJob.FAddMode;
  context.MySql = FEngine == dtMySQL;
  context.SaveITunesTags = TTavrinSession::GetInstance()->SaveITunestags();
  context.LookupPicturesInTags = FJob.FLookupPicturesInTags;
  context.PathWidth = DetailColumnWidth("path");
  context.FilenameWidth = DetailColumnWidth("filename");
  if (!FFoundPictures.isEmpty() && FJob.FAddMode != damCustomCDA && FJob.FAddMode != damCustomItems)
    context.Pictures = FPicturesAhead.get();
  const int threads = FJob.FReaderThreads > 0 ? FJob.FReaderThreads : DefaultTagReaderThreads();
  FThreads = threads;
  TAddFilesReadAhead reader(
      n, threads, context.LookupPicturesInTags || IsImport(FJob.FAddMode) ? kReadAheadWithTagPictures : kReadAhead,
      [this, context](int AIndex, TQWJAudioFile &AFile) {
        const TAddCustomHelperItemClass *helper =
            AIndex < int(FJob.FHelperList.size()) ? &FJob.FHelperList.at(size_t(AIndex)) : nullptr;
        const auto &item = FJob.FFileList.GetItem(AIndex);
        return ReadRecord(context, AIndex, item.Filename(), item.VolumeID(), helper, AFile);
      },
      [this] { return FJob.WaitWhilePaused(); }, [this] { FPicturesAhead->ScaleNext(); });

  // Ended before the worker's connection closes, which then copies only what is left.
  std::unique_ptr<TCheckpointsAside> checkpoints;
  if (FEngine == dtAccess && FJob.FChunkMode && chunks.size() > 1)
    checkpoints = std::make_unique<TCheckpointsAside>(FJob.FConnectionParams);
  int lastEnd = 0;
  try {
    for (const auto &[start, end] : chunks) {
      if (Terminated() || !FJob.WaitWhilePaused())
        break;
      ProcessChunk(start, end, reader);
      FPicturesAhead->Forget(end);
      lastEnd = end;
      // The last chunk's pages are copied at the close with the rest.
      if (checkpoints && end < n)
        checkpoints->Committed();
    }
  } catch (const Exception &e) {
    // The chunk under way is undone; what the chunks before it wrote stays.
    Log(QStringLiteral("Err: %1 %2").arg(e.Message(), e.ClassName()));
    EndWithError(e.Message(), lastEnd);
  }
  if (FJob.FChunkMode)
    Log(QStringLiteral("j: %1 - EndIndex. %2").arg(lastEnd).arg(n));
  // Albums that other writers left without tracks while the job ran (they leave them to the job): once per job.
  if (!Terminated() && FJob.JobError().isEmpty() && lastEnd > 0) {
    try {
      FCon.Execute(TSQLHelperManager::GetDBQDeleteUnmatchedAlbumRecords(FEngine));
    } catch (const Exception &e) {
      Log(QStringLiteral("Err: %1 %2").arg(e.Message(), e.ClassName()));
    }
  }
  // Other writers leave MySQL ratings and BPMs that the views read as missing: cleaned once per job.
  if (FEngine == dtMySQL && !Terminated() && FJob.JobError().isEmpty()) {
    try {
      FCon.Execute(QStringLiteral("UPDATE tblDetail SET rating = NULL WHERE rating < 25"));
      FCon.Execute(QStringLiteral("UPDATE tblDetail SET bpm = NULL WHERE bpm = 0"));
    } catch (const Exception &e) {
      Log(QStringLiteral("Err: %1 %2").arg(e.Message(), e.ClassName()));
    }
  }

  QList<TAddFilesFailure> failures;
  {
    std::lock_guard lock(FJob.FStateLock);
    failures = FJob.FFailures;
  }
  if (!failures.isEmpty() && !logs.isEmpty()) {
    const QString name =
        paths::WithTrailingSlash(logs) + QStringLiteral("add-fail-") + Stamp() + QStringLiteral(".txt");
    QByteArray text;
    for (const TAddFilesFailure &f : failures)
      text += f.Line.toUtf8() + '\n';
    try {
      ReplaceFileContent(name, text);
      std::lock_guard lock(FJob.FStateLock);
      FJob.FFailingFilename = name;
    } catch (const Exception &e) {
      AddToLog(QStringLiteral("AddFiles: the failure list cannot be saved: %1").arg(e.Message()), elError);
    }
  }
  DropTagPictures();
  Log(QStringLiteral("---Adding finished---"));
}

void TAddFilesWorker::ProcessChunk(int AStart, int AEnd, TAddFilesReadAhead &AReader)
{
  Log(QStringLiteral("---ProcessChunk: %1 to %2---").arg(AStart).arg(AEnd));
  FAddedAlbumsList.clear();
  DropTagPictures();
  FStoredPictures.clear();
  FPictureAlbumIDs.Clear();
  FChunkFilesAdded = 0;

  // Two add jobs on one server database take turns by chunk, so that the test for files already stored sees
  // what the other wrote; SQLite's write transaction (BEGIN IMMEDIATE) excludes other writers by itself.
  const QString lockName = QStringLiteral("LEFT(CONCAT('tavrin-add-files:', DATABASE()), 64)");
  bool locked = false;
  const auto unlock = qScopeGuard([&] {
    if (locked) {
      try {
        FCon.Scalar(QStringLiteral("SELECT RELEASE_LOCK(%1)").arg(lockName));
      } catch (const Exception &) {
        // a connection that failed holds no lock any more
      }
    }
  });
  if (FEngine == dtMySQL) {
    while (!Terminated() && !locked)
      locked = FCon.Scalar(QStringLiteral("SELECT GET_LOCK(%1, 1)").arg(lockName)).toInt() == 1;
    if (!locked)
      return;
  }

  TAdoTransaction chunk(FCon);
  // The chunk's tracks are those after the greatest id before it: the genre table looks at them alone.
  const qint64 lastDetailID = FCon.Scalar(QStringLiteral("SELECT MAX(Detail_ID) FROM tblDetail")).toLongLong();
  FLastAlbumID = FCon.Scalar(QStringLiteral("SELECT MAX(Album_ID) FROM tblAlbums")).toLongLong();
  {
    TAdoWriteScope rows(FCon);
    bool rowsWritten = false;
    try {
      Log(QStringLiteral("Add Files Start (tblDetail)"));
      // The search index's rows of the chunk are written at once after its track rows, before the album
      // handling updates any of them.
      searchindex::TInsertBatch index(FCon);
      AddFileRows(AStart, AEnd, AReader);
      index.Finish();
      rowsWritten = true;
      Log(QStringLiteral("Add Files End (tblDetail)"));
      if (!Terminated())
        HandleAlbums();
      rows.Commit();
    } catch (const Exception &e) {
      Log(rowsWritten ? QStringLiteral("perform album handling error")
                      : QStringLiteral("active file: %1 index: %2").arg(FCurrentFile).arg(FProgress.Iterator));
      throw;
    }
  }

  // Album summaries.
  {
    QList<int> albums;
    albums.reserve(qsizetype(FAddedAlbumsList.size()));
    for (const TAddedAlbum &a : FAddedAlbumsList)
      albums << a.AlbumID;
    FProgress.Iterator = 0;
    FProgress.IteratorMax = int(albums.size());
    Report(afsUpdateAlbums);
    FModule->UpdateAlbumSummaries(albums, FCon);
  }
  Log(QStringLiteral("After album summaries"));

  TTavrinSession *session = TTavrinSession::GetInstance();
  if (!session->StoredAlbumReview().isEmpty() && !FAddedAlbumsList.empty()) {
    try {
      TTavrinDataModule::UpdateAlbumReview(FCon, FAddedAlbumsList.front().AlbumID, session->StoredAlbumReview(), true);
    } catch (const Exception &e) {
      Log(QStringLiteral("Err: %1 %2").arg(e.Message(), e.ClassName()));
    }
  }
  session->SetStoredAlbumReview(QString());
  Log(QStringLiteral("After album review"));

  {
    // Pictures and the artist and genre tables: undone alone on an error, and when the job is cancelled
    // before they are complete.
    TAdoWriteScope structure(FCon);
    try {
      if (!Terminated())
        LocatePictures();
      if (!Terminated())
        AddPictures();
      if (!Terminated()) {
        Report(afsUpdateStructure);
        try {
          TAdoWriteScope tables(FCon);
          FModule->UpdateArtistAndGenreTable(&FCon, &FCon, true, lastDetailID);
          tables.Commit();
        } catch (const Exception &e) {
          Log(QStringLiteral("Err: UpdateArtistGenre: %1 %2").arg(e.Message(), e.ClassName()));
        }
        Report(afsCommiting);
        structure.Commit();
      } else {
        FStoredPictures.clear();
        FPictureAlbumIDs.Clear();
      }
    } catch (const Exception &e) {
      Log(QStringLiteral("Err: Gen: %1 %2").arg(e.Message(), e.ClassName()));
      FStoredPictures.clear();
      FPictureAlbumIDs.Clear();
    }
  }

  // One album in the chunk: an audio CD's id goes with it.
  int cdAlbum = -1;
  if (!FJob.FCDID.isEmpty()) {
    QList<int> ids;
    for (const TAddedAlbum &a : FAddedAlbumsList)
      if (!ids.contains(a.AlbumID))
        ids.append(a.AlbumID);
    if (ids.size() == 1) {
      cdAlbum = ids.first();
      TTavrinDataModule::UpdateCDID(FCon, cdAlbum, FJob.FCDID);
    }
  }

  chunk.Commit();
  FFirstChunk = false;

  // Only now that the chunk is in the database may the caches and the session hear of it.
  FJob.FFilesAdded += FChunkFilesAdded;
  session->SetFilesAdded(session->FilesAdded() + FChunkFilesAdded);
  if (cdAlbum >= 0)
    FModule->SetLastAddedAlbumID(cdAlbum);
  for (const auto &[album, jpeg] : FStoredPictures)
    TAlbumPictureCacheManager::GetInstance().AddItemFromStream(jpeg, album);
  if (FPictureAlbumIDs.Count() > 0) {
    try {
      TAlbumInformationCache::GetInstance().Recache(FPictureAlbumIDs, &FCon);
    } catch (const Exception &e) {
      Log(QStringLiteral("Err: Recache: %1 %2").arg(e.Message(), e.ClassName()));
    }
  }
}

void TAddFilesWorker::AddFileRows(int AStart, int AEnd, TAddFilesReadAhead &AReader)
{
  // The rows are written in groups under one savepoint each, which costs far less than one a row; a group in
  // which a row fails is undone and written again row by row, so that only that row is left out. SQLite copies
  // each page a savepoint changes once for that savepoint, and every group changes a page of each of the track
  // table's indexes: a group takes a whole chunk of the usual size (groups of 32 copied the indexes' pages ten
  // times a chunk, a tenth of the writer's time), unless the readers are behind.
  constexpr size_t kGroup = 512, kEarlyGroup = 64;
  std::vector<std::pair<int, TAddFileRecord>> group;
  FProgress.IteratorMax = AEnd;
  FProgress.Status = afsAddingFiles;
  for (int i = AStart; i < AEnd && !Terminated(); ++i) {
    if (!FJob.WaitWhilePaused())
      break;
    const QString filename = FJob.FFileList.GetItem(i).Filename();
    FProgress.TotalIterator = i;
    FProgress.Iterator = i;
    FCurrentFile = filename;
    Log(QStringLiteral("Adding: Index: %1, File: %2").arg(i).arg(filename));
    // Rows that are read go in while the readers are still behind (the job's first chunk), rather than the
    // writer waiting for the whole group.
    if (group.size() >= kEarlyGroup && !AReader.Ready(i))
      WriteGroup(group, AReader);
    std::optional<TAddFileRecord> record = AReader.Take(i);
    if (!record)
      break;
    Log(QStringLiteral("Loading file"));
    group.emplace_back(i, std::move(*record));
    if (group.size() == kGroup || i + 1 == AEnd)
      WriteGroup(group, AReader);
    if ((i & 3) == 3 || i + 1 == AEnd)
      Report(afsAddingFiles);
  }
  WriteGroup(group, AReader);
}

void TAddFilesWorker::WriteGroup(std::vector<std::pair<int, TAddFileRecord>> &AGroup, TAddFilesReadAhead &AReader)
{
  WriteRows(AGroup);
  std::vector<TAddFileRecord> written;
  written.reserve(AGroup.size());
  for (auto &[index, row] : AGroup)
    written.push_back(std::move(row));
  AGroup.clear();
  AReader.Release(std::move(written));
}

void TAddFilesWorker::WriteRows(std::vector<std::pair<int, TAddFileRecord>> &ARows)
{
  if (ARows.empty())
    return;
  bool together = true;
  std::vector<bool> known(ARows.size(), false);
  try {
    TAdoWriteScope rows(FCon);
    TStoredFiles stored = StoredOf(ARows);
    // The group's artist links go in a few statements after its tracks; should they fail, the group is written
    // again file by file.
    QVariantList links;
    for (size_t k = 0; k < ARows.size(); ++k)
      if (const TAddFileRecord &record = ARows[k].second; record.Failure.isEmpty()) {
        // A file the list names twice (in other spellings) is stored by the first of them.
        const QPair<QString, QString> file{record.RowPath, record.RowName};
        known[k] = !record.RowName.isEmpty() && stored.contains(file);
        if (!known[k]) {
          AppendTrackRow(record, &links);
          stored.insert(file);
        }
      }
    FModule->WriteArtistLinks(links, FCon);
    rows.Commit();
  } catch (const Exception &) {
    together = false;
  }
  for (size_t k = 0; k < ARows.size(); ++k) {
    auto &[index, record] = ARows[k];
    const QString filename = FJob.FFileList.GetItem(index).Filename();
    if (!record.Failure.isEmpty()) {
      if (!record.LogLine.isEmpty())
        Log(record.LogLine);
      Fail(filename, record.Failure.startsWith(QLatin1Char(':')) ? filename + record.Failure : record.Failure);
    } else {
      bool added = false, failed = false;
      if (together) {
        added = !known[k];
      } else {
        try {
          TAdoWriteScope row(FCon);
          if (!AlreadyStored(record)) {
            AppendTrackRow(record);
            added = true;
          }
          row.Commit();
        } catch (const Exception &e) {
          Log(QStringLiteral("AddToDBErr (%1): %2 %3").arg(filename, e.Message(), e.ClassName()));
          Fail(filename, filename + QStringLiteral(": (Add: ") + Described(e) + QLatin1Char(')'));
          added = false;
          failed = true;
        }
      }
      if (added) {
        ++FChunkFilesAdded;
        CollectTagPicture(record);
      } else if (!failed) {
        Log(QStringLiteral("Already in the library: %1").arg(filename));
        FKnown.insert(index);
      }
    }
    if (!record.TagPicture.isEmpty())
      QFile::remove(record.TagPicture);
    Log(QStringLiteral("File added to DB"));
  }
}

bool TAddFilesWorker::AlreadyStored(const TAddFileRecord &ARecord)
{
  return !ARecord.RowName.isEmpty() &&
         FCon.Scalar(QStringLiteral("SELECT detail_id FROM tblDetail WHERE path = ? AND filename = ?"),
                     {ARecord.RowPath, ARecord.RowName}).isValid();
}

TAddFilesWorker::TStoredFiles TAddFilesWorker::StoredOf(const std::vector<std::pair<int, TAddFileRecord>> &ARows)
{
  // Each folder and name once, in the order first met (a list searched for each row cost the writer more than
  // the query).
  QStringList folders, names;
  QSet<QString> seenFolders, seenNames;
  const auto once = [](QSet<QString> &ASeen, QStringList &AList, const QString &AText) {
    if (!ASeen.contains(AText)) {
      ASeen.insert(AText);
      AList.append(AText);
    }
  };
  for (const auto &[index, record] : ARows)
    if (record.Failure.isEmpty() && !record.RowName.isEmpty()) {
      once(seenFolders, folders, record.RowPath);
      once(seenNames, names, record.RowName);
    }
  TStoredFiles stored;
  if (names.isEmpty())
    return stored;
  // Both columns are compared byte for byte on both engines, so the rows answer the question exactly. SQLite,
  // without statistics, searches the name index for "path = ? AND filename = ?" and so visits every row of
  // that name ("01.mp3" in every album); the few folders of a group go through the path index.
  QVariantList values;
  for (const QString &folder : folders)
    values.append(folder);
  for (const QString &name : names)
    values.append(name);
  const auto marks = [](qsizetype ACount) {
    QStringList m;
    m.fill(QStringLiteral("?"), ACount);
    return m.join(QLatin1Char(','));
  };
  for (auto rs = FCon.Query(QStringLiteral("SELECT path, filename FROM tblDetail WHERE path IN (%1) AND filename IN (%2)")
                                .arg(marks(folders.size()), marks(names.size())),
                            values);
       !rs->Eof(); rs->MoveNext())
    stored.insert({rs->Field(0).toString(), rs->Field(1).toString()});
  return stored;
}

void TAddFilesWorker::EndWithError(const QString &ACause, int AFrom)
{
  std::lock_guard lock(FJob.FStateLock);
  if (FJob.FJobError.isEmpty())
    FJob.FJobError = ACause;
  QSet<QString> failed;
  for (const TAddFilesFailure &f : FJob.FFailures)
    failed.insert(f.Filename);
  // Files of the chunk under way that had a line of their own keep it; the chunk's other files and all
  // after it were not written.
  for (int i = AFrom; i < FJob.FFileList.Count(); ++i) {
    const QString filename = FJob.FFileList.GetItem(i).Filename();
    if (!failed.contains(filename) && !FKnown.contains(i))
      FJob.FFailures.append({filename, filename + QStringLiteral(": (Not added: %1)").arg(ACause)});
  }
}

void TAddFilesWorker::AppendTrackRow(const TAddFileRecord &ARecord, QVariantList *AArtistLinks)
{
  FCon.Execute(ARecord.RowSql, ARecord.RowValues);
  const int id = int(FCon.LastInsertId());
  QVariantList own;
  QVariantList &links = AArtistLinks ? *AArtistLinks : own;
  FModule->QueueArtistLinks(id, ARecord.Artists, links);
  // The links are written in track order: a track's subtracks bring their own.
  if (!AArtistLinks || !ARecord.Subtracks.isEmpty())
    FModule->WriteArtistLinks(links, FCon);
  if (!ARecord.Comments.isEmpty())
    FModule->HandleMultipleComments(ARecord.Comments, id, &FCon);
  if (!ARecord.Lyrics.isEmpty())
    FCon.Execute(QStringLiteral("INSERT INTO tblLyrics (detail_id, lyrics) VALUES (?, ?)"), {id, ARecord.Lyrics});
  if (!ARecord.Subtracks.isEmpty())
    FModule->AddSubtracksFromXML(id, ARecord.Subtracks, &FCon);
}

void TAddFilesWorker::CollectTagPicture(TAddFileRecord &ARecord)
{
  if (ARecord.TagPicture.isEmpty())
    return;
  for (const TAddedAlbum &a : FAddedAlbumsListTags)
    if (a.LocatedPictureAlbum == ARecord.AlbumTag && a.AlbumPath == ARecord.Folder)
      return;
  TAddedAlbum entry;
  entry.AlbumPath = ARecord.Folder;
  entry.LocatedPicture = ARecord.TagPicture;
  entry.LocatedPictureAlbum = ARecord.AlbumTag;
  entry.FromTags = true;
  FAddedAlbumsListTags.push_back(entry);
  // The entry owns the file now.
  ARecord.TagPicture.clear();
}

int TAddFilesWorker::FindAlbumTagPicture(const TAddedAlbum &AAlbum) const
{
  for (size_t i = 0; i < FAddedAlbumsListTags.size(); ++i) {
    const TAddedAlbum &entry = FAddedAlbumsListTags[i];
    QString folder = entry.AlbumPath;
    if (folder.endsWith(QLatin1Char('/')) && folder.size() > 1)
      folder.chop(1);
    if (entry.LocatedPictureAlbum.compare(AAlbum.AlbumName, Qt::CaseInsensitive) == 0 &&
        addfiles::SameOrInside(folder, AAlbum.AlbumPath))
      return int(i);
  }
  return -1;
}

void TAddFilesWorker::DropTagPictures()
{
  for (const TAddedAlbum &a : FAddedAlbumsListTags)
    QFile::remove(a.LocatedPicture);
  FAddedAlbumsListTags.clear();
}

void TAddFilesWorker::AddAlbumsFrom(const QString &ASQL, const QVariantList &AValues)
{
  for (auto rs = FCon.Query(ASQL, AValues); !rs->Eof(); rs->MoveNext()) {
    TAddedAlbum a;
    a.AlbumID = rs->Field(0).toInt();
    a.AlbumName = rs->Field(1).toString();
    a.AlbumPath = rs->Field(2).toString();
    a.AlbumArtist = rs->Field(3).toString();
    FAddedAlbumsList.push_back(a);
  }
}

void TAddFilesWorker::HandleAlbums()
{
  FProgress.Iterator = 0;
  FProgress.IteratorMax = 0;
  Report(afsAlbumHandling);
  // A new track is one without an album. Every track without a parent has a NULL there too, so the unary "+"
  // keeps the parent column's index out of these statements: through it, each chunk read every track of the
  // library, not just its own new ones.
  const QString newTrack =
      QStringLiteral("(((+tblDetail.Parent_Detail_ID) Is Null)) AND (((tblDetail.Album_ID) Is Null))");
  const QString join = QStringLiteral(
      "tblDetail INNER JOIN tblAlbums ON (tblAlbums.AlbumPath = tblDetail.path) AND (tblDetail.album = tblAlbums.AlbumName)");
  // SQLite's own form of the join update reads the join once; the generic one (a subquery a row) read it again
  // for each of the chunk's tracks.
  const QString linkByNameAndFolder =
      FEngine == dtAccess
          ? QStringLiteral("UPDATE tblDetail SET Album_ID = tblAlbums.Album_id FROM tblAlbums WHERE "
                           "(tblAlbums.AlbumPath = tblDetail.path) AND (tblDetail.album = tblAlbums.AlbumName) AND ") +
                newTrack
          : TSQLHelperManager::GetDBQGenericJoinUpdateQuery(FEngine, QStringLiteral("tblDetail"), join,
                                                            QStringLiteral("SET tblDetail.Album_ID = tblAlbums.Album_id"),
                                                            QStringLiteral("WHERE ") + newTrack);

  // 1. Existing albums of the same name and folder.
  const size_t before = FAddedAlbumsList.size();
  AddAlbumsFrom(QStringLiteral("SELECT tblAlbums.album_id, tblAlbums.albumname, tblAlbums.albumpath, tblAlbums.albumartist "
                               "FROM %1 WHERE %2;")
                    .arg(join, newTrack));
  if (FAddedAlbumsList.size() > before)
    FCon.Execute(linkByNameAndFolder);

  // 2. Existing albums of the same name in an almost same folder.
  {
    // MySQL's statistics count every track without an album as one value and start the join from the whole
    // library; the join order as written starts from the chunk's new tracks.
    auto rs = FCon.Query(QStringLiteral(
        "SELECT DISTINCT %1tblDetail.Detail_ID, tblDetail.path, tblDetail.Album_ID, tblAlbums.Album_ID, "
        "tblAlbums.AlbumName, tblDetail_1.path, tblAlbums.AlbumArtist, tblAlbums.albumpath FROM (tblDetail INNER JOIN "
        "tblAlbums ON tblDetail.album = tblAlbums.AlbumName) INNER JOIN tblDetail AS tblDetail_1 ON "
        "tblAlbums.Album_ID = tblDetail_1.Album_ID WHERE (((tblDetail.Album_ID) Is Null) AND "
        "((+tblDetail.Parent_Detail_ID) Is Null)) ORDER BY tblDetail.Detail_ID, tblAlbums.Album_ID, tblDetail_1.path;")
                             .arg(FEngine == dtMySQL ? QStringLiteral("STRAIGHT_JOIN ") : QString()));
    QList<int> linked;
    for (; !rs->Eof(); rs->MoveNext()) {
      const int detail = rs->Field(0).toInt();
      if (linked.contains(detail))
        continue;
      // A track without a file joins no album by folder (below, 5a).
      const QString path = rs->Field(1).toString(), otherPath = rs->Field(5).toString();
      if (path.isEmpty() || otherPath.isEmpty() || !TManagementDataModule::AlmostSameFolder(path, otherPath))
        continue;
      const int album = rs->Field(3).toInt();
      FCon.Execute(QStringLiteral("UPDATE tblDetail set Album_ID = ? WHERE Detail_ID = ?;"), {album, detail});
      linked.append(detail);
      TAddedAlbum a;
      a.AlbumID = album;
      a.AlbumName = rs->Field(4).toString();
      a.AlbumPath = rs->Field(5).toString();
      a.AlbumArtist = rs->Field(6).toString();
      FAddedAlbumsList.push_back(a);
    }
  }

  // 3, 4. New albums of one artist and of several, a track without an artist not counted as one; an album none of
  // whose tracks has an artist (a ripped CD whose artists were never typed) is made too. The album summary names
  // the album's artist afterwards.
  const QString insert = QStringLiteral(
      "INSERT INTO tblAlbums ( AlbumName, AlbumPath, TotalItems, AlbumArtist ) SELECT tbl1.album, tbl1.path, -1 AS "
      "Expr1, %1 FROM ( SELECT tblDetail.album, tblDetail.path, tblDetail.artist FROM tblDetail WHERE "
      "(((tblDetail.album) Is Not Null) AND ((tblDetail.path) Is Not Null) AND ((+tblDetail.Parent_Detail_ID) Is Null) "
      "AND ((tblDetail.Album_ID) Is Null)) GROUP BY tblDetail.album, tblDetail.path, tblDetail.artist ) AS tbl1 GROUP "
      "BY tbl1.album, tbl1.path HAVING (((Count(tbl1.artist))%2));");
  FCon.Execute(insert.arg(QStringLiteral("Max(tbl1.artist)"), QStringLiteral("<2")));
  const QString various = Glo()->VariousArtists();
  FCon.Execute(insert.arg(QStringLiteral("?"), QStringLiteral(">1")), {various});

  // 5. The remaining new tracks join the albums just made.
  FCon.Execute(linkByNameAndFolder);

  // 5a. Tracks without a file (an audio CD, a record) have no folder to go by: the chunk's new ones of one album
  // name become one new album, which the CD id and the album picture then belong to (one without a name is named
  // below), tracks without an artist too. An album already in the library is never joined: another disc of the
  // same name is another album.
  if (FJob.FAddMode == damCustomCDA || FJob.FAddMode == damCustomItems) {
    const QString fileless = QStringLiteral("((tblDetail.path) Is Null) AND ") + newTrack;
    const QString insertFileless = QStringLiteral(
        "INSERT INTO tblAlbums ( AlbumName, AlbumPath, TotalItems, AlbumArtist ) SELECT tbl1.album, NULL, -1 AS Expr1, %1 "
        "FROM ( SELECT Coalesce(tblDetail.album, '') AS album, tblDetail.artist FROM tblDetail WHERE %3 GROUP BY "
        "Coalesce(tblDetail.album, ''), tblDetail.artist ) AS tbl1 GROUP BY tbl1.album HAVING (((Count(*))%2));");
    FCon.Execute(insertFileless.arg(QStringLiteral("Max(tbl1.artist)"), QStringLiteral("=1"), fileless));
    FCon.Execute(insertFileless.arg(QStringLiteral("?"), QStringLiteral(">1"), fileless), {various});
    FCon.Execute(QStringLiteral("UPDATE tblDetail SET Album_ID = (SELECT Min(tblAlbums.Album_ID) FROM tblAlbums WHERE "
                                "tblAlbums.AlbumName = Coalesce(tblDetail.album, '') AND (tblAlbums.AlbumPath) Is Null "
                                "AND tblAlbums.TotalItems = -1) WHERE %1;")
                     .arg(fileless));
  }

  // 6. Albums without a name.
  if (!Terminated()) {
    const bool fromPath = TTavrinSession::GetInstance()->FillupEmptyAlbumsWithPath();
    const QString empty = Glo()->EmptyAlbum();
    for (auto rs = FCon.Query(QStringLiteral(
             "SELECT Album_ID, AlbumPath FROM tblAlbums WHERE AlbumName = '' AND tblAlbums.TotalItems = -1;"));
         !rs->Eof(); rs->MoveNext())
      FCon.Execute(QStringLiteral("UPDATE tblAlbums Set AlbumName = ? WHERE tblAlbums.Album_ID = ?;"),
                   {fromPath && !rs->Field(1).toString().isEmpty() ? TQWJClassHelper::GetLastPath(rs->Field(1).toString()) : empty,
                    rs->Field(0)});
  }

  // 7. New albums of one name in neighbouring folders (CD1, CD2) become one. The list also holds the library's
  // albums of those names; such an album is never folded into another (it would be deleted below with its
  // review and picture): a new album next to it is folded into it instead, and two of them stay apart.
  // New albums are those not summed up yet. The first chunk looks for them in the whole table (a job cut short
  // may have left some); every chunk after it sums up all it makes, so that its successors look only at the ids
  // after it (the whole table, read in every chunk, cost as much as the library is large). The unary "+" keeps
  // SQLite from grouping along the whole name index rather than sort the few new names.
  const QString newAlbums =
      FFirstChunk ? QString() : QStringLiteral(" AND tblAlbums.Album_ID > %1").arg(FLastAlbumID);
  QList<int> emptied;
  if (!Terminated()) {
    auto rs = FCon.Query(
        QStringLiteral(
            "SELECT tblAlbums.Album_ID, tblAlbums.AlbumName, tblAlbums.AlbumPath, tblAlbums.TotalItems, "
            "tblAlbums.AlbumArtist FROM ( SELECT tblAlbums.AlbumName, Count(tblAlbums.Album_ID) AS CountOfAlbum_ID FROM "
            "tblAlbums WHERE tblAlbums.AlbumName <> '' AND tblAlbums.TotalItems = -1%1 GROUP BY %2tblAlbums.AlbumName "
            "HAVING (((Count(tblAlbums.Album_ID))>1)) ) AS tbl1 INNER JOIN tblAlbums ON tbl1.AlbumName = "
            "tblAlbums.AlbumName ORDER BY tblAlbums.AlbumName, tblAlbums.AlbumPath, tblAlbums.Album_ID;")
            .arg(newAlbums, !FFirstChunk && FEngine == dtAccess ? QStringLiteral("+") : QString()));
    int previousID = -1;
    bool previousExisting = false;
    QString previousName, previousPath, previousArtist;
    for (; !rs->Eof(); rs->MoveNext()) {
      const int id = rs->Field(0).toInt();
      const QString name = rs->Field(1).toString();
      const QString path = rs->Field(2).toString();
      const bool existing = rs->Field(3).isNull() || rs->Field(3).toInt() != -1;
      const QString artist = rs->Field(4).toString();
      // Albums without a folder (audio CDs, records) have no neighbours: each disc stays an album of its own.
      if (previousID != -1 && name == previousName && !(existing && previousExisting) && !path.isEmpty() &&
          !previousPath.isEmpty() && TManagementDataModule::AlmostSameFolder(path, previousPath)) {
        const QString common = TManagementDataModule::GetCommonAlbumPath(previousPath, path);
        const int into = existing ? id : previousID;
        FCon.Execute(QStringLiteral("UPDATE tblDetail set Album_ID = ? WHERE Album_ID = ?;"),
                     {into, existing ? previousID : id});
        emptied.append(existing ? previousID : id);
        FCon.Execute(QStringLiteral("UPDATE tblAlbums set AlbumPath = ? WHERE Album_ID = ?;"), {common, into});
        if (existing || previousExisting) {
          // A library album took new tracks: its summary and picture are seen to with this chunk's albums.
          TAddedAlbum a;
          a.AlbumID = into;
          a.AlbumName = name;
          a.AlbumPath = common;
          a.AlbumArtist = existing ? artist : previousArtist;
          FAddedAlbumsList.push_back(a);
        }
        if (existing) {
          previousID = id;
          previousExisting = true;
          previousArtist = artist;
        }
      } else {
        previousID = id;
        previousExisting = existing;
        previousArtist = artist;
      }
      previousName = name;
      previousPath = path;
    }
  }

  // 8. Albums left without tracks: of those only the chunk's new ones and those folded away above can be, and
  // they alone are looked at (the whole table, looked at in every chunk, cost as much as the library is large).
  // Albums others left empty while the job ran go after its last chunk.
  if (!Terminated()) {
    QString folded;
    for (const int id : emptied)
      folded += (folded.isEmpty() ? QString() : QStringLiteral(",")) + QString::number(id);
    FCon.Execute(QStringLiteral("DELETE FROM tblAlbums WHERE (Album_ID > ?%1) AND Downloaded = 0 AND NOT EXISTS "
                                "(SELECT * FROM tblDetail WHERE tblDetail.Album_ID = tblAlbums.Album_ID)")
                     .arg(folded.isEmpty() ? QString() : QStringLiteral(" OR Album_ID IN (%1)").arg(folded)),
                 {FLastAlbumID});
  }
  // 9. The albums this chunk made.
  if (!Terminated())
    AddAlbumsFrom(QStringLiteral("SELECT Album_ID, AlbumName, AlbumPath, AlbumArtist FROM tblAlbums WHERE "
                                 "TotalItems = -1%1 ORDER BY Album_ID")
                      .arg(newAlbums));
  // 10. Pictures found in the tags.
  if (!FAddedAlbumsListTags.empty())
    for (TAddedAlbum &a : FAddedAlbumsList) {
      if (Terminated())
        break;
      if (const int i = FindAlbumTagPicture(a); i >= 0) {
        a.LocatedPicture = FAddedAlbumsListTags[size_t(i)].LocatedPicture;
        a.FromTags = true;
      }
    }
}

void TAddFilesWorker::LocatePictures()
{
  if (FJob.FAddMode == damCustomCDA || FJob.FAddMode == damCustomItems)
    return;
  FProgress.Iterator = 0;
  FProgress.IteratorMax = 0;
  Report(afsLocatingPictures);
  const int count = int(FAddedAlbumsList.size());
  FProgress.IteratorMax = 2 * count;
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < count; ++i) {
      if (Terminated() || !FJob.WaitWhilePaused())
        return;
      TAddedAlbum &album = FAddedAlbumsList[size_t(i)];
      if (album.LocatedPicture.isEmpty()) {
        if (pass == 0) {
          album.LocatedPicture = addfiles::FindPictureInAlbumFolder(FPicturesAhead->InFolder(album.AlbumPath), album);
        } else {
          const QString picture = addfiles::FindPictureInRelatedFolders(FFoundPictures, album);
          const bool taken = std::any_of(FAddedAlbumsList.begin(), FAddedAlbumsList.end(),
                                         [&](const TAddedAlbum &a) { return a.LocatedPicture == picture; });
          if (!picture.isEmpty() && !taken)
            album.LocatedPicture = picture;
        }
      }
      FProgress.Iterator = i + pass * count;
      Report(afsLocatingPictures);
    }
  }
}

void TAddFilesWorker::AddPictures()
{
  if (FJob.FAddMode == damCustomCDA || FJob.FAddMode == damCustomItems)
    return;
  const int withPicture = int(std::count_if(FAddedAlbumsList.begin(), FAddedAlbumsList.end(),
                                            [](const TAddedAlbum &a) { return !a.LocatedPicture.isEmpty(); }));
  if (withPicture == 0)
    return;
  FProgress.IteratorMax = withPicture + 1;
  FProgress.Iterator = 0;
  Report(afsAddingPictures);
  // A picture from the tags is a temporary file: its path is kept only where the settings placed a copy.
  std::vector<bool> keepPath(FAddedAlbumsList.size(), true);
  QStringList files;
  for (size_t i = 0; i < FAddedAlbumsList.size(); ++i) {
    TAddedAlbum &album = FAddedAlbumsList[i];
    if (album.LocatedPicture.isEmpty())
      continue;
    if (album.FromTags) {
      if (Terminated() || !FJob.WaitWhilePaused())
        return;
      bool error = false;
      const QString placed = TPictureManager::CopyPictureFromAdd(album.LocatedPicture, album.AlbumArtist,
                                                                 album.AlbumName, album.AlbumPath, error);
      keepPath[i] = !error && placed != album.LocatedPicture;
      album.LocatedPicture = placed;
    }
    if (!files.contains(album.LocatedPicture))
      files.append(album.LocatedPicture);
  }
  const std::map<QString, QByteArray> scaled = ScalePictures(files);
  TIntegerList ids;
  for (size_t i = 0; i < FAddedAlbumsList.size(); ++i) {
    if (Terminated() || !FJob.WaitWhilePaused())
      return;
    TAddedAlbum &album = FAddedAlbumsList[i];
    ids.Add(album.AlbumID);
    if (album.LocatedPicture.isEmpty())
      continue;
    const auto jpeg = scaled.find(album.LocatedPicture);
    if (jpeg != scaled.end())
      StoreAlbumPicture(album, keepPath[i], jpeg->second);
    ++FProgress.Iterator;
    Report(afsAddingPictures);
  }
  FPictureAlbumIDs = ids;
}

std::map<QString, QByteArray> TAddFilesWorker::ScalePictures(const QStringList &AFiles)
{
  // Decoding and scaling is most of a picture's cost and needs no database: the files are shared out among
  // as many threads as read the tracks; a pause holds them and a cancel ends them.
  // Most were scaled ahead by the readers.
  std::map<QString, QByteArray> result;
  QStringList left;
  for (const QString &file : AFiles) {
    if (std::optional<QByteArray> jpeg = FPicturesAhead->Take(file)) {
      if (!jpeg->isEmpty())
        result.emplace(file, std::move(*jpeg));
    } else {
      left.append(file);
    }
  }
  std::vector<QByteArray> jpegs(size_t(left.size()));
  std::atomic<qsizetype> next{0};
  const auto work = [&] {
    for (qsizetype i = next++; i < left.size(); i = next++) {
      if (Terminated() || !FJob.WaitWhilePaused())
        return;
      jpegs[size_t(i)] = ScalePicture(left[i]);
    }
  };
  std::vector<std::unique_ptr<TFunctionThread>> helpers;
  for (qsizetype t = 1; t < std::min<qsizetype>(FThreads, left.size()); ++t) {
    helpers.push_back(std::make_unique<TFunctionThread>(work));
    helpers.back()->start();
  }
  work();
  for (const std::unique_ptr<TFunctionThread> &t : helpers)
    t->wait();
  for (qsizetype i = 0; i < left.size(); ++i)
    if (!jpegs[size_t(i)].isEmpty())
      result.emplace(left[i], std::move(jpegs[size_t(i)]));
  return result;
}

QByteArray TAddFilesWorker::ScalePicture(const QString &AFile) const
{
  if (Terminated() || !QFileInfo::exists(AFile))
    return QByteArray();
  return NormalisePictureToJpeg(AFile, 128, FJob.FBackground, false, FJob.FThumbnailQuality);
}

void TAddFilesWorker::StoreAlbumPicture(const TAddedAlbum &AAlbum, bool AKeepPath, const QByteArray &AJpeg)
{
  try {
    // One statement, which fails as a whole: it needs no savepoint of its own.
    FCon.Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPicturePath = ?, AlbumPicture = ? WHERE album_id = ?"),
                 {AKeepPath ? QVariant(AAlbum.LocatedPicture) : QVariant(), AJpeg, AAlbum.AlbumID});
    FStoredPictures.emplace_back(AAlbum.AlbumID, AJpeg);
  } catch (const Exception &e) {
    Log(QStringLiteral("Err: StoreAlbumPicture: %1 %2").arg(e.Message(), e.ClassName()));
  }
}

void RunAddFilesJob(TAddFilesManager &AJob)
{
  TAddFilesWorker worker(AJob);
  worker.Execute();
}

} // namespace tavrin
