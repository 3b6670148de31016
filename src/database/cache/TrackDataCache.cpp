/*
 * Keeps the ids of the tracks on view in FVisIDList, has a worker thread read the tracks the cache
 * lacks, and renders the ids into a tree as plain rows, limited rows or groups. A load goes
 * through Request, which runs it or queues it, then StartLoad, the wait thread, LoadDone and
 * Finish; Finish calls the caller's callback and starts the next waiting request. FIsCaching, a
 * set FDone or a non-empty FPending mean that new requests must wait. The tree methods read
 * FVisIDList and the cache as they stand, so they belong in or after the callback of the load that
 * fills them.
 */
#include "database/cache/TrackDataCache.h"

#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "core/settings/TavrinSession.h"
#include "core/global/Z9Global.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseEnvironment.h"
#include "database/VTManager.h"
#include "platform/ado/AdoRow.h"
#include "database/cache/DetailIdSet.h"
#include "database/cache/SQLDetailIDCache.h"
#include "database/cache/TrackCacheThread.h"

#include <QCoreApplication>
#include <QPointer>
#include <QDebug>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <random>
#include <unordered_map>

namespace tavrin {

namespace {

// The id cache knows a query by its text; the bound values are part of what makes it the same query.
QString QueryKey(const TSQLCondition &ASQL)
{
  QString key = ASQL.SQL;
  // The separator and the type name keep different bindings apart: an int 5 adds "int:5" and a
  // text 5 adds "QString:5", so the two never share a cached list.
  for (const QVariant &v : ASQL.Values)
    key += QChar(0x1F) + QString::fromLatin1(v.typeName()) + QLatin1Char(':') + v.toString();
  return key;
}

QString Num(int64_t AValue) { return QString::number(AValue); }

// Counts whole days from 30 December 1899, so 1 January 1900 gives 2. The time of day is dropped,
// which puts tracks of the same day in one group; an invalid date gives 0.
int64_t DayNumber(const TKVXDateTime &ADate)
{
  return ADate.isValid() ? QDate(1899, 12, 30).daysTo(ADate.date()) : 0;
}

// Ties a field name to the function that makes a track's group key. Of is a plain function
// pointer, so the lambdas in the table must not capture anything.
struct TGroupColumn
{
  const char *Key;
  QString (*Of)(const TKVXTrack &);
};

#define TEXT_COLUMN(key, field) {key, [](const TKVXTrack &t) { return t.field(); }}
// The expression is written in terms of t, the lambda's parameter, and is cut to a whole number:
// 5000000 bytes divided by 1048576 become the key "4".
#define NUMBER_COLUMN(key, expr) {key, [](const TKVXTrack &t) { return Num(int64_t(expr)); }}

const TGroupColumn kGroupColumns[] = {
    TEXT_COLUMN("cn_path", Path),
    TEXT_COLUMN("cn_filename", FileName),
    TEXT_COLUMN("cn_artist", Artist),
    TEXT_COLUMN("cn_album", Album),
    TEXT_COLUMN("cn_title", Title),
    TEXT_COLUMN("cn_genre", Genre),
    NUMBER_COLUMN("cn_recyear", t.RecYear),
    NUMBER_COLUMN("cn_track", t.CurrentTrack),
    TEXT_COLUMN("cn_comment", Comment),
    TEXT_COLUMN("cn_bandorch", Band),
    NUMBER_COLUMN("cn_bitrate", t.Bitrate),
    TEXT_COLUMN("cn_bpm", BPM),
    NUMBER_COLUMN("cn_cd", t.CurrentCD),
    TEXT_COLUMN("cn_composer", Composer),
    TEXT_COLUMN("cn_conductor", Conductor),
    TEXT_COLUMN("cn_copyright", Copyright),
    NUMBER_COLUMN("cn_enctype", t.EncodingType),
    TEXT_COLUMN("cn_encodedby", EncodedBy),
    {"cn_filedate", [](const TKVXTrack &t) { return TVTManager::GetFileAgeString(t.iFileAge); }},
    TEXT_COLUMN("cn_format", AudioFormat),
    NUMBER_COLUMN("cn_frequency", t.Frequency),
    TEXT_COLUMN("cn_language", Language),
    TEXT_COLUMN("cn_length", Length),
    TEXT_COLUMN("cn_lyricist", Lyricist),
    TEXT_COLUMN("cn_media", Media),
    TEXT_COLUMN("cn_mood", Mood),
    TEXT_COLUMN("cn_orgartist", OrgArtist),
    TEXT_COLUMN("cn_orglyricist", OrgLyricist),
    TEXT_COLUMN("cn_orgtitle", OrgTitle),
    NUMBER_COLUMN("cn_orgyear", t.OrgYear),
    TEXT_COLUMN("cn_preference", Preference),
    TEXT_COLUMN("cn_produced", Produced),
    TEXT_COLUMN("cn_publisher", Publisher),
    NUMBER_COLUMN("cn_rating", t.Rating),
    NUMBER_COLUMN("cn_relyear", t.RelYear),
    TEXT_COLUMN("cn_remix", Remix),
    TEXT_COLUMN("cn_albumsubtitle", SetSubtitle),
    TEXT_COLUMN("cn_situation", Situation),
    NUMBER_COLUMN("cn_size", t.Size / 1048576),
    TEXT_COLUMN("cn_softwaresettings", SoftwareSettings),
    TEXT_COLUMN("cn_subtitle", Subtitle),
    NUMBER_COLUMN("cn_tags", t.Tags),
    TEXT_COLUMN("cn_tempo", Tempo),
    TEXT_COLUMN("cn_studio", Studio),
    TEXT_COLUMN("cn_volume", VolumeName),
    TEXT_COLUMN("cn_library", LibraryName),
    TEXT_COLUMN("cn_file_owner", FileOwner),
    NUMBER_COLUMN("cn_releasetype", t.ReleaseType),
    NUMBER_COLUMN("cn_quality", t.Quality),
    TEXT_COLUMN("cn_partofseries", PartOfSeries),
    NUMBER_COLUMN("cn_playcounter", t.Playcounter),
    NUMBER_COLUMN("cn_LastPlayed", DayNumber(t.LastPlayed())),
    TEXT_COLUMN("cn_albumartist", AlbumArtist),
    TEXT_COLUMN("cn_albumsortorder", AlbumSortOrder),
    TEXT_COLUMN("cn_artistsortorder", ArtistSortOrder),
    TEXT_COLUMN("cn_titlesortorder", TitleSortOrder),
    TEXT_COLUMN("cn_Grouping", ContentGroupDescription),
    TEXT_COLUMN("cn_CatalogID", CatalogNumber),
    TEXT_COLUMN("cn_ISRC", ISRC),
    NUMBER_COLUMN("cn_obscure", t.Obscure),
    NUMBER_COLUMN("cn_addeddate", DayNumber(t.iAddedDate())),
    TEXT_COLUMN("cn_custom1", Custom1),
    TEXT_COLUMN("cn_custom2", Custom2),
    TEXT_COLUMN("cn_custom3", Custom3),
    TEXT_COLUMN("cn_custom4", Custom4),
    TEXT_COLUMN("cn_custom5", Custom5),
};

#undef TEXT_COLUMN
#undef NUMBER_COLUMN

// Group keys of these fields are sorted by their numeric value instead of by name comparison.
const char *const kIntegerFields[] = {"cn_recyear", "cn_track",     "cn_bitrate",  "cn_cd",          "cn_enctype",
                                      "cn_format",  "cn_frequency", "cn_orgyear",  "cn_rating",      "cn_relyear",
                                      "cn_size",    "cn_releasetype", "cn_quality", "cn_playcounter", "cn_obscure",
                                      "cn_addeddate", "cn_LastPlayed"};

int CompareNames(const QString &a, const QString &b)
{
  return Glo()->CompStr(a, b);
}

} // namespace

TDataCacheManager &TDataCacheManager::GetInstance()
{
  static TDataCacheManager instance;
  return instance;
}

TDataCacheManager::TDataCacheManager()
{
  // Its loads start and end by queued calls to it: it lives on the main thread whichever thread asks for it first
  // (a worker of the tag editor may), not on a worker that ends before the calls arrive.
  if (QCoreApplication *app = QCoreApplication::instance())
    moveToThread(app->thread());
  // A blank track under the key 0, as the lists expect until the first clear.
  FCache.InsertIfMissing(std::make_shared<TKVXTrack>());
}

TDataCacheManager::~TDataCacheManager() = default;

// Requests run in the order they came, hence the test of FPending as well as of the running load.
// FDone is tested too because an empty load never sets FIsCaching, yet its end is still waiting in
// the event queue. A request has to end in StartLoad: only Finish starts the next one, so a
// request that returned without it would hold up the queue.
void TDataCacheManager::Request(std::function<void()> ARequest)
{
  if (FIsCaching || FDone || !FPending.empty()) {
    FPending.push_back(std::move(ARequest));
    return;
  }
  ARequest();
}

// Column 0 of the query must be the detail id; in playlist mode a second column, if there is one,
// is taken as the entry id. An AParentKey of -1 means an ordinary list, any other value the
// subtracks of that track.
void TDataCacheManager::CacheEntries(const TSQLCondition &ASQL, int AParentKey, TDoneCall ADone)
{
  Request([this, ASQL, AParentKey, ADone = std::move(ADone)]() mutable {
    // Done inside the request, not at the call, so that it waits its turn behind a load already
    // under way.
    if (!DbSession().UseCache())
      ClearCache();
    FVisIDList.clear();
    TLoad load;
    load.ParentKey = AParentKey;
    load.SubtrackMode = AParentKey != -1;
    const QString key = QueryKey(ASQL);
    TSQLDetailIDCacheClass &idCache = TSQLDetailIDCacheClass::GetInstance();
    // A known query is not run again: its ids come from the id cache, and only tracks no longer in
    // the track cache are loaded.
    if (const TSQLCacheIDItem *known = idCache.GetFromCache(key)) {
      FVisIDList = known->IDList.Values();
      load.IDs = FCache.Missing(FVisIDList);
    } else {
      QElapsedTimer timer;
      timer.start();
      const bool playlist = DbSession().InPlaylistMode();
      // The ids read forward only, then looked up in the cache all at once.
      std::vector<int32_t> entries;
      std::optional<TLibraryStamp> stamp;
      {
        // The block ends the lease before the load starts, as the worker reads through a
        // connection of its own.
        TConnectionLease con = TDatabaseCommandHelper::CreateConnection();
        // Read before the ids: a row added in between makes the next refresh drop the lists, never keep them.
        if (idCache.Count() == 0)
          stamp = ReadLibraryStamp(*con);
        con->ReadRows(ASQL.SQL, ASQL.Values, [&](const TAdoRow &ARow) {
          FVisIDList.push_back(ARow.Int(0));
          if (playlist && ARow.ColumnCount() > 1)
            entries.push_back(ARow.Int(1));
          return true;
        });
      }
      // Holds the missing ids already noted, so an id that a playlist repeats is loaded once.
      TDetailIdSet wanted(FVisIDList.size());
      std::vector<TTrackPtr> withEntries;
      size_t row = 0;
      // The walk follows the rows of the query. With ids 7, 9, 7 and 9 not cached, load.IDs
      // becomes {9}, while row counts 0, 1, 2 for found and missing ids alike; that keeps
      // entries[row] beside its own id. Outside playlist mode entries is empty and no copy is
      // made.
      FCache.ForEachOf(FVisIDList, [&](int32_t AID, const TKVXTrack *ATrack) {
        if (ATrack) {
          if (row < entries.size()) {
            // A cached track is not changed in place: a copy gets the entry id. The copies go into
            // the cache only after the walk, which would otherwise be altering what it is reading.
            auto copy = std::make_shared<TKVXTrack>(*ATrack);
            copy->EntryID = entries[row];
            withEntries.push_back(std::move(copy));
          }
        } else if (wanted.Insert(AID)) {
          load.IDs.push_back(AID);
        }
        ++row;
      });
      for (TTrackPtr &track : withEntries)
        FCache.ReplaceExisting(std::move(track));
      TIntegerList ids;
      // Set before the first Add, so that a track held twice by a playlist is also stored twice
      // and a later hit gives back the same rows.
      ids.SetDuplicates(dupAccept);
      for (const int32_t id : FVisIDList)
        ids.Add(id);
      idCache.AddToCache(key, ids, stamp);
      AddToLog(QStringLiteral("--->Fetching of IDs: %1").arg(timer.elapsed()), elInfo);
    }
    StartLoad(std::move(load), std::move(ADone));
  });
}

// Fills the cache only: FVisIDList is left empty, so a tree populated afterwards gets no rows from
// this list. The ids are taken at the call, because the request may run after AList has changed or
// gone.
void TDataCacheManager::CacheEntriesFromList(const TIntegerList &AList, TDoneCall ADone)
{
  Request([this, ids = AList.Values(), ADone = std::move(ADone)]() mutable {
    FVisIDList.clear();
    TLoad load;
    load.IDs = FCache.Missing(ids);
    StartLoad(std::move(load), std::move(ADone));
  });
}

void TDataCacheManager::CacheSubtrackEntries(TTrackNodeModel &ATree, TTrackNodeModel::TNode ANode, int32_t AKey,
                                             TDoneCall ADone)
{
  const TSQLCondition sql(QStringLiteral("SELECT tblDetail.detail_id, tblDetail.current_cd, tblDetail.current_track "
                                         "FROM tblDetail WHERE (tblDetail.Parent_Detail_ID=?) ORDER BY "
                                         "tblDetail.current_cd, tblDetail.current_track;"),
                          {AKey});
  // The load ends in a later event, by which time the tree may have been destroyed; the QPointer
  // is null then and only ADone runs.
  QPointer<TTrackNodeModel> tree(&ATree);
  CacheEntries(sql, AKey, [this, tree, ANode, ADone = std::move(ADone)] {
    if (tree)
      PopulateTreeWithSubtrackInfo(*tree, ANode);
    if (ADone)
      ADone();
  });
}

void TDataCacheManager::ClearCache()
{
  FCache.Clear();
  TSQLDetailIDCacheClass::GetInstance().ClearCache();
}

// The stamp is the row count with the highest id. Adding or deleting a row changes the count, and
// a deletion followed by an addition normally raises the highest id; editing a row in place
// changes neither and goes unnoticed. On failure the error is logged and nothing is returned.
std::optional<TLibraryStamp> TDataCacheManager::ReadLibraryStamp(TAdoConnection &ACon)
{
  try {
    std::optional<TLibraryStamp> stamp;
    ACon.ReadRows(QStringLiteral("SELECT COUNT(*), MAX(Detail_ID) FROM tblDetail"), {}, [&](const TAdoRow &ARow) {
      // MAX over an empty table is NULL, which is stored as 0. Returning false stops the reading
      // after this single row.
      stamp = TLibraryStamp{ARow.Int64(0), ARow.IsNull(1) ? 0 : ARow.Int64(1)};
      return false;
    });
    return stamp;
  } catch (const Exception &e) {
    AddToLog(QStringLiteral("ReadLibraryStamp: %1").arg(e.Message()), elError);
    return std::nullopt;
  }
}

// Returns true only if the caches were dropped, which tells the caller to read its lists again.
// For example, a cached stamp of 100 rows and highest id 250 against 101 and 251 now drops them.
bool TDataCacheManager::DropIfLibraryChanged()
{
  TSQLDetailIDCacheClass &idCache = TSQLDetailIDCacheClass::GetInstance();
  // No list cached: the views read theirs anyway, and the tracks cached since are this process's own reads.
  if (idCache.Count() == 0)
    return false;
  const std::optional<TLibraryStamp> cached = idCache.Stamp();
  std::optional<TLibraryStamp> now;
  // ReadLibraryStamp deals with its own errors; this catches a failure to get the connection.
  // Either way now stays empty and the caches are kept.
  try {
    TConnectionLease con = TDatabaseCommandHelper::CreateConnection();
    now = ReadLibraryStamp(*con);
  } catch (const Exception &e) {
    AddToLog(QStringLiteral("DropIfLibraryChanged: %1").arg(e.Message()), elError);
  }
  // Without the library's state now there is nothing to compare (and nothing the views could read instead); a
  // list cached without a stamp counts as stale.
  if (!now || (cached && *cached == *now))
    return false;
  FCache.Clear();
  idCache.RemoveItemsByType({});
  return true;
}

// Reads the given tracks again in update mode and leaves FVisIDList alone. The id lists are
// cleared because new values can change which tracks a query finds and in what order; this happens
// before ADone, so a query made there reads the database.
void TDataCacheManager::UpdateAffectedIDs(const TIntegerList &AList, TDoneCall ADone)
{
  Request([this, ids = AList.Values(), ADone = std::move(ADone)]() mutable {
    TLoad load;
    load.IDs = std::move(ids);
    load.UpdateMode = true;
    StartLoad(std::move(load), [ADone = std::move(ADone)] {
      TSQLDetailIDCacheClass::GetInstance().ClearCache();
      if (ADone)
        ADone();
    });
  });
}

// The id is looked up at once, in the calling thread; only the reload is queued. The folder and
// name must match the stored columns as FolderOf and NameOf split them. No row, a null id and a
// failed query all leave -1.
void TDataCacheManager::UpdateItemByFilename(const QString &AFilename, TDoneCall ADone)
{
  int32_t id = -1;
  try {
    TConnectionLease con = TDatabaseCommandHelper::CreateConnection();
    const QVariant v = con->Scalar(QStringLiteral("SELECT detail_id FROM tblDetail WHERE path=? AND filename=?"),
                                   {paths::FolderOf(AFilename), paths::NameOf(AFilename)});
    id = v.isValid() && !v.isNull() ? v.toInt() : -1;
  } catch (const Exception &e) {
    AddToLog(QStringLiteral("UpdateItemByFilename: %1").arg(e.Message()), elError);
  }
  if (id == -1) {
    // Nothing to reload; the caller still learns of the end the same way.
    Request([this, ADone = std::move(ADone)]() mutable { StartLoad(TLoad(), std::move(ADone)); });
    return;
  }
  UpdateItemByID(id, std::move(ADone));
}

// Unlike UpdateAffectedIDs, this keeps the cached id lists.
void TDataCacheManager::UpdateItemByID(int32_t AID, TDoneCall ADone)
{
  Request([this, AID, ADone = std::move(ADone)]() mutable {
    TLoad load;
    load.IDs = {AID};
    load.UpdateMode = true;
    StartLoad(std::move(load), std::move(ADone));
  });
}

void TDataCacheManager::UpdateFilename(const QString &AOldFilename, const QString &ANewFilname)
{
  // Converted to UTF-8 once, so that the search compares stored bytes without making a QString for
  // each track it looks at. The comparison is exact, including case; the test for ID 0 passes over
  // the blank track put in by the constructor.
  const QByteArray oldPath = paths::FolderOf(AOldFilename).toUtf8(), oldName = paths::NameOf(AOldFilename).toUtf8();
  const TTrackPtr track = FCache.FindIf([&](const TKVXTrack &t) {
    return t.ID != 0 && t.Utf8(TKVXTrackText::Path) == oldPath && t.Utf8(TKVXTrackText::FileName) == oldName;
  });
  if (track)
    UpdateFilenameByID(track->ID, ANewFilname);
}

void TDataCacheManager::UpdateFilenameByID(int32_t AID, const QString &ANewFilename)
{
  const TTrackPtr track = FCache.Find(AID);
  if (!track)
    return;
  // Whoever still holds the old track pointer keeps an unchanged track; the cache gets the copy.
  auto copy = std::make_shared<TKVXTrack>(*track);
  copy->SetPath(paths::FolderOf(ANewFilename));
  // The name changes with the folder: a renamed file keeping its old name would count as missing.
  copy->SetFileName(paths::NameOf(ANewFilename));
  FCache.ReplaceExisting(std::move(copy));
  // A reload under way read its rows before the move: it keeps this name when it ends.
  if (FIsCaching && FUpdateMode)
    FMovedDuringReload.insert(AID);
}

void TDataCacheManager::UpdatePath(int32_t AID, const QString &ANewPath)
{
  const TTrackPtr track = FCache.Find(AID);
  if (!track)
    return;
  auto copy = std::make_shared<TKVXTrack>(*track);
  copy->SetPath(ANewPath);
  FCache.ReplaceExisting(std::move(copy));
}

void TDataCacheManager::RemoveItemByID(int32_t AID)
{
  FCache.Remove(AID);
}

// Starts the worker, or just queues the end when there is nothing to read. In both cases ADone
// runs from a later event, never inside the caller's own call.
void TDataCacheManager::StartLoad(TLoad ALoad, TDoneCall ADone)
{
  // A set FDone marks the manager as busy, so a missing callback is replaced by one that does
  // nothing.
  FDone = ADone ? std::move(ADone) : TDoneCall([] {});
  if (ALoad.IDs.empty()) {
    // Nothing to read: the caller still learns of the end the same way.
    QMetaObject::invokeMethod(this, [this] { Finish(std::exchange(FDone, TDoneCall())); }, Qt::QueuedConnection);
    return;
  }
  FIsCaching = true;
  FUpdateMode = ALoad.UpdateMode;
  if (FBackgroundControl)
    FBackgroundControl->PauseBackgroundCacheThread();
  DbSession().SetDatabaseActivity(true);
  // Made here, opened and used by the worker only.
  FCon = std::make_unique<TAdoConnection>(DbSession().ConnectionParams());
  // Updates and subtrack loads run without a progress window.
  const bool showWindow = !ALoad.UpdateMode && ALoad.ParentKey == -1;
  // The worker keeps references to the connection and the cache, not copies. FCon must therefore
  // outlive this thread, which is why LoadDone and Shutdown reset the thread first.
  FCacheWaitThread = std::make_unique<TDataCacheWaitThread>(*FCon, std::move(ALoad.IDs), FCache, ALoad.SubtrackMode,
                                                            ALoad.ParentKey, ALoad.UpdateMode);
  if (showWindow && FWindowFactory) {
    // A window that cannot be created does not stop the load; it goes on without progress reports.
    try {
      FCacheForm = FWindowFactory();
    } catch (const std::exception &e) {
      qDebug() << "Exception creating progress: " << e.what();
      FCacheForm.reset();
    }
    if (FCacheForm) {
      FCacheForm->SetCancelHandler([this] { AbortLoad(); });
      if (FForceNoCancelButton)
        FCacheForm->HideCancelButton();
      FCacheWaitThread->SetThreadMethod(this, [this](int APercent) { Progress(APercent); });
    }
  }
  // Connected before the start, so that even a very short load cannot end unnoticed. The queued
  // connection brings LoadDone to this object's thread.
  connect(FCacheWaitThread.get(), &QThread::finished, this, &TDataCacheManager::LoadDone, Qt::QueuedConnection);
  FCacheWaitThread->start();
  if (FCacheForm)
    FCacheForm->Open();
}

// Percentages arrive as queued calls, so one can still come after the load has ended and is then
// ignored. The display stops at 99, since the load is over only when LoadDone closes the window.
void TDataCacheManager::Progress(int APercent)
{
  if (!FIsCaching || !FCacheForm)
    return;
  const int shown = std::min(APercent, 99);
  FCacheForm->SetProgress(shown, QStringLiteral("%1% cached so far").arg(shown));
}

// Only asks the worker to stop. The load still ends through LoadDone, so the caller's callback
// runs after an abort too.
void TDataCacheManager::AbortLoad()
{
  if (FCacheWaitThread)
    FCacheWaitThread->TerminateThread();
  TVTManager::GetInstance().SetReadAborted(true);
}

// Stops the load and blocks until its thread has ended; only then are the thread and its
// connection destroyed. The running load's callback and the waiting requests are dropped without
// being called.
void TDataCacheManager::Shutdown()
{
  if (FCacheWaitThread) {
    FCacheWaitThread->TerminateThread();
    FCacheWaitThread->wait();
    FCacheWaitThread.reset();
    DbSession().SetDatabaseActivity(false);
  }
  FCon.reset();
  FCacheForm.reset();
  FWindowFactory = {};
  FBackgroundControl = nullptr;
  FDone = {};
  FPending.clear();
  FMovedDuringReload.clear();
  FIsCaching = false;
}

void TDataCacheManager::LoadDone()
{
  // The queued call may arrive after Shutdown has already removed the thread.
  if (!FCacheWaitThread)
    return;
  FCacheWaitThread->wait();  // ended already; this only makes the end certain
  const TDataCacheThread &worker = FCacheWaitThread->Worker();
  if (!worker.Failure().isEmpty())
    AddToLog(QStringLiteral("TDataCacheThread: %1").arg(worker.Failure()), elError);
  // In update mode the worker gathers its tracks apart from the cache, and they are swapped in
  // here, in this object's thread.
  if (FUpdateMode)
    for (const TTrackPtr &track : worker.Updated()) {
      // If track 12 was renamed during the reload, its new row still has the old path and name.
      // The other fields are then taken from the row, and the path and name from the cached track.
      const TTrackPtr now = FMovedDuringReload.contains(track->ID) ? FCache.Find(track->ID) : nullptr;
      if (!now) {
        FCache.ReplaceExisting(track);
        continue;
      }
      auto kept = std::make_shared<TKVXTrack>(*track);
      kept->SetPath(now->Path());
      kept->SetFileName(now->FileName());
      FCache.ReplaceExisting(std::move(kept));
    }
  FMovedDuringReload.clear();
  // The thread goes before the connection it refers to. The worker's results belong to it as well,
  // so they must have been used by now.
  FCacheWaitThread.reset();
  FCon.reset();
  if (FCacheForm) {
    FCacheForm->Close();
    FCacheForm.reset();
  }
  DbSession().SetDatabaseActivity(false);
  qDebug().noquote() << QStringLiteral("Items in cache: %1").arg(FCache.Count());
  if (FBackgroundControl)
    FBackgroundControl->ResumeBackgroundCacheThread();
  // Must be false before Finish, which otherwise would not start the next waiting request.
  FIsCaching = false;
  Finish(std::exchange(FDone, TDoneCall()));
}

// An exception from the callback is logged here, so that LoadFinished is still emitted and the
// queue moves on.
void TDataCacheManager::Finish(TDoneCall ADone)
{
  try {
    if (ADone)
      ADone();
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("TDataCacheManager: %1").arg(QString::fromUtf8(e.what())), elError);
  }
  Q_EMIT LoadFinished();
  // Tested again because the callback or a slot of LoadFinished may have started a load of its
  // own; that load's end then takes the next request. Only one request is started here.
  if (!FPending.empty() && !FIsCaching && !FDone) {
    auto next = std::move(FPending.front());
    FPending.pop_front();
    next();
  }
}

// A mix master gets a placeholder child with the id 0, so it has something to expand before its
// subtracks are read. PopulateTreeWithSubtrackInfo later replaces it with the real ones.
void TDataCacheManager::AddTrackNode(TTrackNodeModel &ATree, TTrackNodeModel::TNode AParent, int32_t AID,
                                     bool AMixMaster)
{
  const TTrackNodeModel::TNode node = ATree.AddNode(AParent, tnkTrack, AID);
  if (AMixMaster)
    ATree.AddNode(node, tnkSubtrack, 0);
}

// Without AClearTree the rows are added to those already there. Ids that are not in the cache get
// no row.
void TDataCacheManager::PopulateTree(TTrackNodeModel &ATree, bool AClearTree, bool AResetNeedToRefresh)
{
  ATree.BeginUpdate();
  if (AClearTree)
    ATree.Clear();
  if (DbSession().HardUseLimiter() && TVTManager::GetInstance().Limiter().UseLimiter) {
    RenderWithLimiter(ATree);
  } else {
    // A playlist may hold a track twice; other lists show it once. The rows are placed from the cache's keys:
    // no track is read for a row until it is painted.
    ATree.ReserveRoots(FVisIDList.size());
    FCache.ForEachRowOf(FVisIDList, !DbSession().InPlaylistMode(), [&](int32_t AID, TTrackRowFacts AFacts) {
      if (AFacts.Cached)
        AddTrackNode(ATree, TTrackNodeModel::kNoNode, AID, AFacts.MixMaster);
    });
  }
  ATree.EndUpdate();
  if (AResetNeedToRefresh)
    TVTManager::GetInstance().SetNeedToRefreshAlbumList(true);
}

// Goes through the visible ids, in random order if asked, and adds tracks until the limit is met.
// It may return from within the loop, so BeginUpdate and EndUpdate are left to the caller.
void TDataCacheManager::RenderWithLimiter(TTrackNodeModel &ATree)
{
  const TQueryContentLimiter limiter = TVTManager::GetInstance().Limiter();
  // Totals are 64-bit: gigabytes in bytes pass 2^31 at the second one.
  const int64_t value = limiter.Value;
  int64_t bound = 0;
  // The bound is put in the unit of the amounts added up below: 2 hours become 7200 seconds, 3
  // gigabytes become 3221225472 bytes. Songs and megabytes are counted as they are.
  switch (limiter.Limiter) {
  case ltSongs:
  case ltMegabytes:
    bound = value;
    break;
  case ltMinutes:
    bound = value * 60;
    break;
  case ltHours:
    bound = value * 3600;
    break;
  case ltGigabytes:
    bound = value * 1073741824LL;
    break;
  default:
    break;
  }
  // A copy is shuffled, so FVisIDList keeps the order of the query.
  std::vector<int32_t> order = FVisIDList;
  if (limiter.SelectBy == ltsbRandom) {
    std::mt19937_64 generator(QRandomGenerator::global()->generate64());
    std::shuffle(order.begin(), order.end(), generator);
  }
  TDetailIdSet placed(order.size());
  int64_t total = 0;
  int64_t taken = 0;
  for (const int32_t id : order) {
    if (placed.Contains(id))
      continue;
    const TTrackPtr track = FCache.Find(id);
    if (!track)
      continue;
    bool take = true;
    // Stays -1 for the limits that add up no length or size, which skips the test of the total.
    int64_t amount = -1;
    switch (limiter.Limiter) {
    case ltSongs:
      // A song limit of 0 means no limit.
      if (bound != 0 && taken >= bound)
        return;
      break;
    case ltAvailable:
    case ltUnavailable: {
      // Looks at the disk for each track that gets this far, so the time taken grows with the
      // list.
      const bool exists = QFileInfo::exists(paths::Join(track->Path(), track->FileName()));
      take = exists == (limiter.Limiter == ltAvailable);
      break;
    }
    case ltMinutes:
    case ltHours:
      amount = track->iLength;
      break;
    case ltMegabytes:
      // Rounded down for each track before adding: three tracks of 1.9 MB count as 3.
      amount = track->Size / 1048576;
      break;
    case ltGigabytes:
      amount = track->Size;
      break;
    default:
      break;
    }
    if (amount >= 0) {
      // Reaching the bound already stops: with a bound of 3600 and a total of 3400, a track of 200
      // is left out. The first track that does not fit ends the list, even if a shorter one
      // follows.
      if (total + amount >= bound)
        return;
      total += amount;
    }
    if (!take)
      continue;
    placed.Insert(id);
    ++taken;
    AddTrackNode(ATree, TTrackNodeModel::kNoNode, id, IsMixMaster(*track));
  }
}

// Expects FVisIDList to hold the ids of the subtrack query, so it must run in that load's
// callback, before another request refills the list.
void TDataCacheManager::PopulateTreeWithSubtrackInfo(TTrackNodeModel &ATree, TTrackNodeModel::TNode ANode)
{
  ATree.BeginUpdate();
  ATree.DeleteChildren(ANode);
  for (const int32_t id : FVisIDList)
    ATree.AddNode(ANode, tnkSubtrack, id);
  ATree.EndUpdate();
}

bool TDataCacheManager::IsIntegerField(const QString &AFieldName)
{
  return std::any_of(std::begin(kIntegerFields), std::end(kIntegerFields), [&](const char *name) {
    return AFieldName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
  });
}

// An unknown field name gives an empty key for every track, which puts them all in one group.
QString TDataCacheManager::GroupKey(const TKVXTrack &ATrack, const QString &AFieldName)
{
  for (const TGroupColumn &column : kGroupColumns)
    if (AFieldName.compare(QLatin1String(column.Key), Qt::CaseInsensitive) == 0)
      return column.Of(ATrack);
  return QString();
}

void TDataCacheManager::ApplyGrouping(TTrackNodeModel &ATree, const QString &AFieldName, bool AAsc)
{
  FAscendingGrouping = AAsc;
  ATree.BeginUpdate();
  // The ids are taken from the track nodes of the tree, so a tree that is already grouped can be
  // grouped by another field. This has to come before Clear, which removes the nodes.
  FVisIDList.clear();
  for (const TTrackNodeModel::TNode node : ATree.NodesOfKind(tnkTrack))
    FVisIDList.push_back(ATree.Record(node).ID);
  ATree.Clear();

  std::vector<QString> keys;  // first-seen order
  std::unordered_map<QString, std::vector<int32_t>> groups;
  for (const int32_t id : FVisIDList) {
    const TTrackPtr track = FCache.Find(id);
    // Tracks that are no longer cached or have no file name get no row in the grouped tree, though
    // their ids stay in FVisIDList.
    if (!track || !track->HasText(TKVXTrackText::FileName))
      continue;
    const QString key = GroupKey(*track, AFieldName);
    auto [it, added] = groups.try_emplace(key);
    if (added)
      keys.push_back(key);
    it->second.push_back(id);
  }
  if (IsIntegerField(AFieldName)) {
    // Compared as numbers, "64" comes before "128", which a text comparison would reverse. A key
    // that is not a number counts as -1 and so sorts before 0.
    const auto number = [](const QString &k) {
      bool ok = false;
      const qint64 v = k.toLongLong(&ok);
      return ok ? v : -1;
    };
    // Descending order swaps the operands instead of reversing the result, so keys that compare
    // equal stay in first-seen order both ways.
    std::stable_sort(keys.begin(), keys.end(), [&](const QString &a, const QString &b) {
      return AAsc ? number(a) < number(b) : number(b) < number(a);
    });
  } else {
    std::stable_sort(keys.begin(), keys.end(), [&](const QString &a, const QString &b) {
      return AAsc ? CompareNames(a, b) < 0 : CompareNames(b, a) < 0;
    });
  }
  for (const QString &key : keys) {
    const TTrackNodeModel::TNode group = ATree.AddNode(TTrackNodeModel::kNoNode, tnkGroup, 0, key);
    for (const int32_t id : groups[key])
      if (const TTrackPtr track = FCache.Find(id))
        AddTrackNode(ATree, group, id, IsMixMaster(*track));
    ATree.SetExpanded(group, true);
  }
  ATree.EndUpdate();
}

// Makes one flat list of the tracks in the tree, in the order NodesOfKind gives them. The ids are
// saved first because Clear removes the nodes that hold them; group nodes are not carried over.
void TDataCacheManager::RerenderTreeWithoutGrouping(TTrackNodeModel &ATree)
{
  ATree.BeginUpdate();
  FVisIDList.clear();
  for (const TTrackNodeModel::TNode node : ATree.NodesOfKind(tnkTrack))
    FVisIDList.push_back(ATree.Record(node).ID);
  ATree.Clear();
  for (const int32_t id : FVisIDList)
    ATree.AddNode(TTrackNodeModel::kNoNode, tnkTrack, id);
  ATree.EndUpdate();
}

} // namespace tavrin
