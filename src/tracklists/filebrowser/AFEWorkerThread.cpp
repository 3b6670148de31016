/*
 * Fills the rows of a folder listing with tag data on background threads. TAFEWaitThread splits
 * the items between its workers when it is built; its run makes the library look-up, hands the
 * resulting map to the workers, starts them and joins them. Each worker passes an item through
 * ReadAFEFileInfo, adds child rows from BuildAFESubtrackRows and queues the results in batches to
 * the receiver's thread. Receivers, callbacks and the map are plain members read without a lock,
 * so they must be set before the threads start; the counters and stop flags that cross threads are
 * atomic.
 */
#include "tracklists/filebrowser/AFEWorkerThread.h"

#include "core/helpers/SubtrackManager.h"
#include "database/DatabaseSchema.h"
#include "database/SQLPaths.h"
#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "foundation/QWJClassHelperBase.h"
#include "libraryupdate/DetailColumns.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRecordset.h"
#include "tags/QWJAudioFile.h"

#include <QFile>
#include <QMimeDatabase>

#include <chrono>
#include <exception>

#include <sys/stat.h>

namespace tavrin {

QString AFELengthText(int ASeconds)
{
  // Negative lengths count as zero. The width of 2 pads but never cuts: 5 gives "00:05" and 4000
  // gives "66:40".
  const int seconds = std::max(0, ASeconds);
  return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString AFEShellTypeName(const QString &AFilename)
{
  // Built once, on the first call, even when two workers arrive here together.
  static const QMimeDatabase database;
  return database.mimeTypeForFile(AFilename).comment().left(80);
}

TDatabaseItemTypes AFEItemTypeOf(TQWJAudioFileFileTypes AType, TDatabaseItemTypes ACurrent)
{
  static const struct
  {
    TQWJAudioFileFileTypes File;
    TDatabaseItemTypes Item;
  } kTypes[] = {
      {aftMPEG, ditMPEG},           {aftOGG, ditOggVorbis},      {aftFLAC, ditFLAC},
      {aftMPEGPlus, ditMPEGPlus},   {aftWMA, ditWMAASF},         {aftMonkey, ditMonkeyAudio},
      {aftM4A, ditM4A},             {aftWAVE, ditWAVE},          {aftWavePack, ditWAVEPack},
  };
  for (const auto &t : kTypes)
    if (t.File == AType)
      return t.Item;
  return ACurrent;
}

namespace {

// Keeps negative track and disc numbers out of the row: -1 becomes 0, 7 stays 7.
int32_t NumberOrZero(qint32 AValue)
{
  return AValue < 0 ? 0 : AValue;
}

// Gives the sort-order fields a value when the tag has none, so such a row sorts by the name it
// shows.
QString OrElse(const QString &AValue, const QString &AFallback)
{
  return AValue.isEmpty() ? AFallback : AValue;
}

void SetFileIdentity(TInfoStruct &ARow, const QString &AFullName, qint64 ASize, quint32 ADosTime)
{
  // The cast keeps all 32 bits, so a time from 0x80000000 up is stored as a negative number.
  ARow.iFileAge = int32_t(ADosTime);
  ARow.FileExists = true;
  ARow.SetFileName(paths::NameOf(AFullName));
  ARow.SetPath(paths::FolderOf(AFullName));
  ARow.Size = ASize;
}

// A data file's size and date: one stat, without the local QDateTime that QFileInfo would make.
void SetDataFileIdentity(TInfoStruct &ARow, const QString &AFullName)
{
  struct stat st;
  const bool known = ::stat(QFile::encodeName(AFullName).constData(), &st) == 0;
  // When stat fails, size and date both become 0 instead of uninitialised values from st.
  SetFileIdentity(ARow, AFullName, known ? qint64(st.st_size) : 0,
                  known ? TQWJAbstractFile::DosTime(st.st_mtime) : 0);
}

// Copies the loaded file's properties and tags into a row. The order matters in places: the sort
// names fall back to the names already set in ARow, and the comment depends on
// HasMultipleComments.
void FillFromTags(const TQWJAudioFile &AFile, TInfoStruct &ARow)
{
  ARow.SetTagTime(TQWJAudioFileHelper::GetDateTimeString(AFile.TaggingTime(), true));
  ARow.Quality = AFile.Quality();
  // Without an active format class the technical fields keep the defaults of a new row.
  if (const TQWJAbstractFile *format = AFile.ActiveFileClass()) {
    ARow.Channels = format->Channels();
    ARow.SetProfileName(format->ProfileName());
    ARow.SetAudioFormat(format->Version());
    ARow.iLength = int32_t(format->Duration());
    // The text is made from iLength, so number and text agree: 125 seconds show as "02:05".
    ARow.SetLength(AFELengthText(ARow.iLength));
    ARow.EncodingType = format->IsVBR() ? 1 : 0;
    ARow.Bitrate = format->Bitrate();
    ARow.Frequency = int32_t(format->SampleRate());
  }
  ARow.Tags = AFile.PresentTags();
  ARow.IsCover = AFile.IsCover();
  ARow.SetBand(AFile.BandOrchestra());
  ARow.SetConductor(AFile.Conductor());
  ARow.Setpuid(AFile.PUID());
  ARow.SetArtist(AFile.Artist());
  ARow.SetAlbum(AFile.Album());
  ARow.SetTitle(AFile.Title());
  ARow.SetAlbumArtist(AFile.AlbumArtist());
  // The fallbacks read ARow, not the file, so artist, album, title and album artist must be set
  // above.
  ARow.SetAlbumSortOrder(OrElse(AFile.AlbumSortOrder(), ARow.Album()));
  ARow.SetArtistSortOrder(OrElse(AFile.ArtistSortOrder(), ARow.Artist()));
  ARow.SetTitleSortOrder(OrElse(AFile.TitleSortOrder(), ARow.Title()));
  ARow.SetAlbumArtistSortOrder(OrElse(AFile.AlbumArtistSortOrder(), ARow.AlbumArtist()));
  ARow.HasMultipleComments = AFile.HasMultipleComments();
  const QString comment = AFile.Comment();
  // The first native comment is fetched only when the ordinary one is empty although the file
  // reports several.
  ARow.SetComment(comment.isEmpty() && ARow.HasMultipleComments ? AFile.GetFirstNativeComment() : comment);
  ARow.SetGenre(AFile.Genre());
  ARow.RecYear = AFile.OptimalRecordingDate().Year;
  ARow.RelYear = AFile.OptimalReleaseDate().Year;
  ARow.OrgYear = AFile.OriginalRecordingDate().Year;
  ARow.CurrentTrack = NumberOrZero(AFile.CurrentTrack());
  ARow.TotalTracks = NumberOrZero(AFile.TotalTrack());
  ARow.CurrentCD = NumberOrZero(AFile.CurrentCD());
  ARow.TotalCDs = NumberOrZero(AFile.TotalCD());
  // Texts the row takes as the tags give them.
  const struct
  {
    TKVXTrackText Field;
    QString (TQWJAudioFile::*Getter)() const;
  } kTexts[] = {
      {TKVXTrackText::Subtitle, &TQWJAudioFile::SubTitle},
      {TKVXTrackText::Remix, &TQWJAudioFile::Remix},
      {TKVXTrackText::BPM, &TQWJAudioFile::BPM},
      {TKVXTrackText::Tempo, &TQWJAudioFile::Tempo},
      {TKVXTrackText::Mood, &TQWJAudioFile::Mood},
      {TKVXTrackText::Preference, &TQWJAudioFile::Preference},
      {TKVXTrackText::Situation, &TQWJAudioFile::Situation},
      {TKVXTrackText::Composer, &TQWJAudioFile::Composer},
      {TKVXTrackText::Copyright, &TQWJAudioFile::Copyright},
      {TKVXTrackText::EncodedBy, &TQWJAudioFile::EncodedBy},
      {TKVXTrackText::Media, &TQWJAudioFile::Media},
      {TKVXTrackText::Produced, &TQWJAudioFile::ProducedNotice},
      {TKVXTrackText::Publisher, &TQWJAudioFile::Publisher},
      {TKVXTrackText::SoftwareSettings, &TQWJAudioFile::SoftwareSettings},
      {TKVXTrackText::Lyricist, &TQWJAudioFile::Lyricist},
      {TKVXTrackText::SetSubtitle, &TQWJAudioFile::AlbumSubtitle},
      {TKVXTrackText::Language, &TQWJAudioFile::Language},
      {TKVXTrackText::OrgArtist, &TQWJAudioFile::OriginalArtist},
      {TKVXTrackText::OrgTitle, &TQWJAudioFile::OriginalTitle},
      {TKVXTrackText::OrgLyricist, &TQWJAudioFile::OriginalLyricist},
      {TKVXTrackText::ContentGroupDescription, &TQWJAudioFile::ContentGroupDescription},
      {TKVXTrackText::CatalogNumber, &TQWJAudioFile::CatalogNumber},
      {TKVXTrackText::FileOwner, &TQWJAudioFile::Owner},
      {TKVXTrackText::Studio, &TQWJAudioFile::Studio},
      {TKVXTrackText::Custom1, &TQWJAudioFile::CustomTagField1},
      {TKVXTrackText::Custom2, &TQWJAudioFile::CustomTagField2},
      {TKVXTrackText::Custom3, &TQWJAudioFile::CustomTagField3},
      {TKVXTrackText::Custom4, &TQWJAudioFile::CustomTagField4},
      {TKVXTrackText::Custom5, &TQWJAudioFile::CustomTagField5},
      {TKVXTrackText::PartOfSeries, &TQWJAudioFile::PartOfSeries},
      {TKVXTrackText::ISRC, &TQWJAudioFile::ISRC},
  };
  // Each table entry pairs a row field with a pointer to a getter, called here on AFile. A further
  // text needs one more entry, provided its getter is const and returns a QString.
  for (const auto &t : kTexts)
    ARow.SetText(t.Field, (AFile.*t.Getter)());
  ARow.TrackGain = AFile.ReplayTrackGain();
  ARow.AlbumGain = AFile.ReplayAlbumGain();
  // Clamped before it is narrowed to a byte: 300 becomes 255, where the bare cast would give 44,
  // and -1 becomes 0 instead of 255.
  ARow.Rating = uint8_t(std::clamp(AFile.Rating(), 0, 255));
  ARow.ReleaseType = AFile.ReleaseType();
  ARow.HasLyrics = !AFile.Lyrics().isEmpty();
  // The native tag's pictures; kinds without one (Ogg Vorbis among them) count none.
  ARow.Pics = PictureCount(AFile);
}

} // namespace

// There are three outcomes: a data file answers true with ALoaded false, a loaded audio file
// answers false with ALoaded true, and a failed load answers false with ALoaded false. Callers
// need both values to tell them apart.
bool ReadAFEFileInfo(TQWJAudioFile &AReader, const QString &AFullName, TInfoStruct &ARow,
                     const TAFEExistingList *AExisting, bool &ALoaded)
{
  ALoaded = false;
  if (!TQWJClassHelperBase::ValidAudioFile(AFullName)) {
    SetDataFileIdentity(ARow, AFullName);
    ARow.DataFile = true;
    // -2 differs from the -1 of an audio file outside the library, so a filter on either kind
    // leaves data files out.
    ARow.ID = -2;
    ARow.SetAudioFormat(AFEShellTypeName(AFullName));
    return true;
  }
  try {
    if (!AReader.LoadFromFile(AFullName))
      return false;
  } catch (const std::exception &) {
    // An exception from a parser counts as a failed load, and the walk goes on with the next file.
    return false;
  }
  // Filled apart from ARow, so a failed load leaves the caller's row alone and a good one carries
  // over no old tag values.
  TInfoStruct row;
  // The reader's open has the size and the date already.
  SetFileIdentity(row, AFullName, AReader.ActiveFileSize(), AReader.ActiveFileTime());
  // A missing list and a file not found in it both give -1. The match is exact, so AFullName must
  // be spelled as AFELibraryFiles joins folder and name.
  row.ID = AExisting ? AExisting->value(AFullName, -1) : -1;
  row.FileFormat = AReader.ActiveFileType();
  // ARow still holds the old record here; its item type stays when the file type has no entry in
  // the table.
  row.ItemType = AFEItemTypeOf(row.FileFormat, ARow.ItemType);
  row.Album_ID = -1;
  row.MixMasterID = 0;
  row.IsMix = false;
  FillFromTags(AReader, row);
  ARow = std::move(row);
  ALoaded = true;
  return false;
}

// Technical data, album, path and library ID come from the parent row, while titles, people, genre
// and length come from the subtrack. A child therefore has the same ID as its file, and only the
// mix fields tell the two apart.
std::vector<TInfoStruct> BuildAFESubtrackRows(const TInfoStruct &AParent, TSubtrackManager &AManager,
                                              const QString &ASubtrackXML)
{
  std::vector<TInfoStruct> rows;
  AManager.ParseXML(ASubtrackXML);
  const int count = AManager.SubtrackCount();
  for (int i = 0; i < count; ++i) {
    const TSubtrack &s = AManager.GetSubtrack(i);
    TInfoStruct r;
    r.iFileAge = AParent.iFileAge;
    r.FileExists = true;
    r.ID = AParent.ID;
    r.FileFormat = AParent.FileFormat;
    r.ItemType = AParent.ItemType;
    r.Bitrate = AParent.Bitrate;
    r.Channels = AParent.Channels;
    r.SetProfileName(AParent.ProfileName());
    r.SetAudioFormat(AParent.AudioFormat());
    r.Size = AParent.Size;
    r.Frequency = AParent.Frequency;
    r.EncodingType = AParent.EncodingType;
    r.SetAlbum(AParent.Album());
    r.SetAlbumSortOrder(AParent.AlbumSortOrder());
    // Children show the file they belong to.
    r.SetPath(AParent.Path());
    r.SetFileName(AParent.FileName());
    // These two mark a child row; ReadAFEFileInfo gives the file's own row 0 and false.
    r.MixMasterID = 1;
    r.IsMix = true;
    // Numbered by position from 1: the third of five subtracks gets 3 of 5.
    r.CurrentTrack = i + 1;
    r.TotalTracks = count;
    r.SetArtist(s.Artist);
    // The displayed artist and title serve as sort names for a subtrack too.
    r.SetArtistSortOrder(s.Artist);
    r.SetTitle(s.Title);
    r.SetTitleSortOrder(s.Title);
    r.SetRemix(s.Remix);
    r.SetSubtitle(s.Subtitle);
    const bool hasCD = s.CurrentCD != 0 || s.TotalCDS != 0;
    r.CurrentCD = hasCD ? s.CurrentCD : 0;
    r.TotalCDs = hasCD ? s.TotalCDS : 0;
    r.RelYear = std::max(0, s.ReleaseYear);
    r.SetBPM(s.BPM);
    r.SetGenre(s.Genre);
    r.SetMood(s.Mood);
    r.SetPreference(s.Preference);
    r.SetSituation(s.Situation);
    r.SetTempo(s.Tempo);
    r.SetLyricist(s.Lyricist);
    r.SetComposer(s.Composer);
    r.SetStudio(s.Studio);
    r.SetBand(s.BandOrchestra);
    r.SetConductor(s.Conductor);
    r.iLength = s.SongLength;
    r.SetLength(AFELengthText(s.SongLength));
    r.Rating = s.Rating;
    rows.push_back(std::move(r));
  }
  return rows;
}

// Exceptions from the query pass to the caller; TAFEWaitThread::run catches and logs them.
TAFEExistingList AFELibraryFiles(TAdoConnection &AConnection, const QString &AFolder, bool ARecursive)
{
  const TDatabaseType engine = schema::EngineOf(AConnection);
  const TSQLCondition where = ARecursive ? sqlpaths::FolderAndBelow(engine, QStringLiteral("path"), AFolder)
                                         : sqlpaths::FolderIs(engine, QStringLiteral("path"), AFolder);
  TAFEExistingList result;
  // The folder values are passed apart from the SQL text. If two records have the same folder and
  // name, the later one replaces the earlier in the map.
  for (auto rs = AConnection.Query(QStringLiteral("SELECT detail_id, path, filename FROM tblDetail WHERE ") + where.SQL,
                                   where.Values);
       !rs->Eof(); rs->MoveNext())
    result.insert(paths::Join(rs->Field(1).toString(), rs->Field(2).toString()), rs->Field(0).toInt());
  return result;
}

// --- The worker.

TAFEWorkerThread::TAFEWorkerThread(std::vector<TAFEWorkItem> AItems, TAFEWorkMode AMode)
    : FItems(std::move(AItems)), FWorkMode(AMode), FReader(std::make_unique<TQWJAudioFile>()),
      FSubtrackManager(std::make_unique<TSubtrackManager>())
{
}

std::unique_ptr<TAFEWorkerThread> TAFEWorkerThread::CreateWithParams(std::vector<TAFEWorkItem> AItems)
{
  // The constructor is private, so make_unique cannot reach it.
  return std::unique_ptr<TAFEWorkerThread>(new TAFEWorkerThread(std::move(AItems), awmReadDirectory));
}

std::unique_ptr<TAFEWorkerThread> TAFEWorkerThread::CreateWithReloadByFilename(std::vector<TAFEWorkItem> AItems,
                                                                               const QString &AFileName)
{
  std::unique_ptr<TAFEWorkerThread> worker(new TAFEWorkerThread(std::move(AItems), awmReloadByFilename));
  // Set before the thread starts; ShouldRead compares it exactly with each item's full name.
  worker->FUpdateFileName = AFileName;
  return worker;
}

std::unique_ptr<TAFEWorkerThread> TAFEWorkerThread::CreateForRefresh(std::vector<TAFEWorkItem> AItems)
{
  // Goes by the Selected flags stored in the items, so later changes of the selection have no
  // effect on the walk.
  return std::unique_ptr<TAFEWorkerThread>(new TAFEWorkerThread(std::move(AItems), awmReloadSelectedNodes));
}

// Waits for run to end, because run uses the members. This can take as long as the file being
// read; a thread that was never started returns at once.
TAFEWorkerThread::~TAFEWorkerThread()
{
  requestInterruption();
  wait();
}

void TAFEWorkerThread::SetRowsReceiver(QObject *AReceiver, TRowsReceived AReceived, int ABatch)
{
  FReceiver = AReceiver;
  FReceived = std::move(AReceived);
  // A batch size below 1 becomes 1, which hands over each row by itself.
  FBatch = std::max(1, ABatch);
}

QString TAFEWorkerThread::CurrentFilename() const
{
  // The worker replaces this string while other threads may ask for it, so both sides take the
  // lock.
  const QMutexLocker lock(&FLock);
  return FCurrentFilename;
}

// Rows refused here are not read but still count as progress. An undefined mode reads nothing.
bool TAFEWorkerThread::ShouldRead(const TAFEWorkItem &AItem) const
{
  switch (FWorkMode) {
  case awmReadDirectory:
    return true;
  case awmReloadByFilename:
    return AItem.FullName == FUpdateFileName;
  case awmReloadSelectedNodes:
    return AItem.Selected;
  default:
    return false;
  }
}

void TAFEWorkerThread::Flush(std::vector<TAFERowResult> &ABatch)
{
  if (ABatch.empty())
    return;
  // The queued call owns copies of the callback and the rows, so it does not depend on this worker
  // still existing. It is mutable so that the batch can be moved on to the receiver.
  if (FReceiver && FReceived)
    InvokeQueued(FReceiver.data(), [received = FReceived, batch = std::move(ABatch)]() mutable {
      received(std::move(batch));
    });
  // A moved-from vector has no guaranteed content, so a fresh one is assigned. Without a receiver
  // this drops the rows.
  ABatch = {};
}

void TAFEWorkerThread::run()
{
  std::vector<TAFERowResult> batch;
  FItemIndex = 0;
  for (const TAFEWorkItem &item : FItems) {
    // QThread ignores an interruption request made before the thread runs, so FTerminated is what
    // keeps an early TerminateThread in force.
    if (isInterruptionRequested() || FTerminated.load())
      break;
    if (ShouldRead(item)) {
      // A file that throws loses only its own result; the log names it and the count still
      // advances.
      try {
        TAFERowResult result;
        result.Row = item.Row;
        result.FullName = item.FullName;
        // Starts from what the row held, so a failed load returns that record unchanged.
        result.Info = item.Base;
        const bool dataFile = ReadAFEFileInfo(*FReader, item.FullName, result.Info,
                                              FExistingList.isEmpty() ? nullptr : &FExistingList, result.Loaded);
        // A data file counts as loaded too, since its record was filled without the reader.
        result.Loaded = result.Loaded || dataFile;
        if (!dataFile) {
          // The reader holds the current file only until the next load, so the subtracks are taken
          // now.
          const QString subtracks = result.Loaded ? FReader->Subtracks() : QString();
          if (!subtracks.isEmpty())
            result.Children = BuildAFESubtrackRows(result.Info, *FSubtrackManager, subtracks);
        }
        batch.push_back(std::move(result));
      } catch (const std::exception &e) {
        AddToLog(QStringLiteral("File browser: %1: %2").arg(item.FullName, QString::fromUtf8(e.what())), elWarning);
      }
    }
    {
      // The braces end the lock right after the assignment, before callbacks run.
      const QMutexLocker lock(&FLock);
      FCurrentFilename = item.Base.FileName();
    }
    // Skipped and failed rows count too, so an undisturbed walk ends at ItemCount.
    ++FItemIndex;
    // With a batch size of 64, 150 results go out as 64, 64 and, after the loop, 22.
    if (int(batch.size()) >= FBatch)
      Flush(batch);
    // Called after the increment, so the callback sees this row counted.
    if (FOnProcessItem)
      FOnProcessItem();
  }
  // Also reached after an interruption: rows already read are still delivered.
  Flush(batch);
}

// --- The wait thread.

TAFEWaitThread::TAFEWaitThread(std::vector<TAFEWorkItem> AItems, TAFEExistingList AExistingList,
                               TLibraryQuery AQuery)
    : FExistingList(std::move(AExistingList)), FLibraryQuery(std::move(AQuery))
{
  FIteratorMax = int(AItems.size());
  // The rows are shared out in contiguous parts, one worker (with its own reader) a core, at most two: reading
  // tags is mostly waiting for the disk and parsing, which two readers do side by side.
  const int workers = AItems.size() < 64 ? 1 : std::clamp(QThread::idealThreadCount(), 1, 2);
  // Rounded up so that no row is left over: 101 rows for two workers give parts of 51 and 50. An
  // empty list still gets one worker with nothing to do, so the end is reported as usual.
  const size_t part = (AItems.size() + size_t(workers) - 1) / size_t(workers);
  for (int w = 0; w < workers; ++w) {
    const size_t from = std::min(AItems.size(), size_t(w) * part);
    const size_t to = std::min(AItems.size(), from + part);
    // Moves the items out but leaves AItems its length, so size() stays right for the next part.
    std::vector<TAFEWorkItem> items(std::make_move_iterator(AItems.begin() + qsizetype(from)),
                                    std::make_move_iterator(AItems.begin() + qsizetype(to)));
    FWorkers.push_back(TAFEWorkerThread::CreateWithParams(std::move(items)));
    // Runs on the worker threads, possibly two at a time. Capturing this works because the
    // destructor waits until run has joined the workers.
    FWorkers.back()->SetOnProcessItem([this] { ReportProgress(); });
  }
}

std::unique_ptr<TAFEWaitThread> TAFEWaitThread::CreateWithParams(std::vector<TAFEWorkItem> AItems,
                                                                 TAFEExistingList AExistingList,
                                                                 TLibraryQuery ALibraryQuery)
{
  return std::unique_ptr<TAFEWaitThread>(
      new TAFEWaitThread(std::move(AItems), std::move(AExistingList), std::move(ALibraryQuery)));
}

TAFEWaitThread::~TAFEWaitThread()
{
  // The stop must come before the wait; otherwise closing would last until the whole folder is
  // read.
  TerminateThread();
  wait();
}

// Call before start. Two workers deliver independently, so batches from different parts of the
// list can alternate; the Row in each result tells where it belongs.
void TAFEWaitThread::SetReceiver(QObject *AReceiver, TAFEWorkerThread::TRowsReceived ARows,
                                 std::function<void()> AThreadMethod, std::function<void()> AOnThreadDoneMethod)
{
  FReceiver = AReceiver;
  for (const auto &worker : FWorkers)
    worker->SetRowsReceiver(AReceiver, ARows);
  FThreadMethod = std::move(AThreadMethod);
  FOnThreadDoneMethod = std::move(AOnThreadDoneMethod);
}

void TAFEWaitThread::TerminateThread()
{
  // Stops this thread before it starts the workers, and the loop stops workers already walking. It
  // does not wait for them.
  requestInterruption();
  for (const auto &worker : FWorkers)
    worker->TerminateThread();
}

void TAFEWaitThread::ReportProgress()
{
  // The sum over all workers: 30 rows done by one and 25 by the other report 55.
  int done = 0;
  for (const auto &worker : FWorkers)
    done += worker->ItemIndex();
  FIterator = done;
  // One report waits at a time, and at most twenty go a second: the window shows the latest count when it gets to
  // it, and a fast read does not spend the window thread's time (which the readers share) on the progress window.
  if (!FReceiver || !FThreadMethod)
    return;
  // One is added so that a real time is never 0, which stands for no report yet.
  const qint64 now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now().time_since_epoch()).count() + 1;
  qint64 last = FLastReport.load();
  // After a report at 1000, one at 1049 is dropped and one at 1050 passes. If two workers pass the
  // time test together, the exchange lets one through. The last count may go unreported; the end
  // has its own callback.
  if ((last != 0 && now - last < 50) || !FLastReport.compare_exchange_strong(last, now))
    return;
  if (!FProgressPending->exchange(true))
    InvokeQueued(FReceiver.data(), [pending = FProgressPending, method = FThreadMethod] {
      // Cleared before the method runs, so progress made meanwhile can queue the next report. The
      // flag is shared and outlives this thread if the call comes late.
      pending->store(false);
      method();
    });
}

void TAFEWaitThread::run()
{
  if (FLibraryQuery && !isInterruptionRequested()) {
    try {
      // If the query throws, the list given at construction stays and the files are read all the
      // same.
      FExistingList = FLibraryQuery();
    } catch (const std::exception &e) {
      AddToLog(QStringLiteral("File browser: the library's files could not be read: %1").arg(QString::fromUtf8(e.what())),
               elError);
    }
  }
  // Must precede start, as the workers read their list without a lock.
  for (const auto &worker : FWorkers)
    worker->SetExistingList(FExistingList);
  if (!isInterruptionRequested()) {
    for (const auto &worker : FWorkers)
      worker->start();
    for (const auto &worker : FWorkers)
      worker->wait();
  }
  // Queued after the workers have ended and so after their last batches. It is also sent when the
  // read was stopped or the look-up failed.
  if (FReceiver && FOnThreadDoneMethod)
    InvokeQueued(FReceiver.data(), FOnThreadDoneMethod);
}

} // namespace tavrin
