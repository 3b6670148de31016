// Cache bookkeeping, volume-path checks and the one-query lists of the management data module.
#include "libraryupdate/ManagementDataModule.h"

#include "core/files/FolderAvailability.h"
#include "foundation/IntegerList.h"
#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "foundation/WorkerThread.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "tags/ToolFileList.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseEnvironment.h"
#include "database/DatabaseSchema.h"
#include "database/SQLIdLists.h"
#include "database/SQLLike.h"
#include "database/SQLPaths.h"
#include "database/cache/AlbumInformationCache.h"
#include "database/cache/TrackDataCache.h"

#include <QFileInfo>

namespace tavrin {

namespace {

// A volume path as stored (with its trailing "/"), compared byte for byte.
TSQLCondition VolumePathIs(TAdoConnection &ACon, const QString &AStoredPath)
{
  // Engines for which BinaryCollation returns nothing get plain "(path = ?)"; the others get
  // "(path COLLATE name = ?)". The path itself is a bound value, so quotes or wildcards in a
  // folder name need no escaping. The caller must pass the trailing "/", since "D:/Music" would
  // not match a stored "D:/Music/".
  const QString collation = sqlpaths::BinaryCollation(schema::EngineOf(ACon));
  return TSQLCondition(
      QStringLiteral("(path%1 = ?)").arg(collation.isEmpty() ? QString() : QStringLiteral(" COLLATE ") + collation),
      {AStoredPath});
}

// Rows of (id, path, file name): the full names and ids, the names only of files on disk when AExistCheck.
void CollectFiles(TAdoConnection &ACon, const QString &ASQL, const QVariantList &AValues, QStringList *AFiles,
                  TIntegerList *AIDs, bool AExistCheck = false)
{
  // Columns are read by name, so the queries may select them in different orders. A query without
  // detail_id is fine as long as AIDs is null. Neither list is cleared here, so rows are appended
  // to whatever the caller left in them.
  for (auto rs = ACon.Query(ASQL, AValues); !rs->Eof(); rs->MoveNext()) {
    const QString file = paths::Join(rs->FieldByName(QStringLiteral("path")).toString(),
                                     rs->FieldByName(QStringLiteral("filename")).toString());
    // This check comes before both appends, so a missing file drops its name and its id together
    // and the two lists stay parallel by index.
    if (AExistCheck && !QFileInfo::exists(file))
      continue;
    if (AFiles)
      AFiles->append(file);
    if (AIDs)
      AIDs->Add(rs->FieldByName(QStringLiteral("detail_id")).toInt());
  }
}

} // namespace

// ---- Cache bookkeeping ----

void TManagementDataModule::UpdateCache(TAdoConnection *ACon)
{
  // The whole round works on this snapshot. Its length is used again at the end to decide how many
  // entries to take off FAffectedIDs.
  const QList<int> ids = AffectedIDs();
  TDataCacheManager &cache = TDataCacheManager::GetInstance();
  // The track cache reloads the tracks it holds; its load runs on a worker and is started from the cache's own
  // thread.
  if (!ids.isEmpty()) {
    TIntegerList reload;
    for (int id : ids)
      reload.Add(id);
    // The id list is captured by value because the queued call may run after this method has
    // returned and its locals are gone.
    const auto update = [reload] { TDataCacheManager::GetInstance().UpdateAffectedIDs(reload); };
    if (QThread::currentThread() == cache.thread())
      update();
    else
      InvokeQueued(&cache, update);
  }
  // A cached track gives the album of its row as it stands now, which is what the reload puts in the cache (the
  // cache still holds the old record until then); a track the cache does not hold gives none.
  std::vector<int32_t> cached;
  // Only ids the cache holds go into the query. If there are none, no connection is taken and the
  // album list simply ends up empty.
  for (int id : ids)
    if (cache.Cache().Contains(id))
      cached.push_back(id);
  QMap<int, int> albumOf;
  if (!cached.empty()) {
    TConnectionLease con = TDatabaseCommandHelper::UseConnection(ACon);
    for (const QString &inList : sqlids::Batches(cached))
      for (auto rs = con->Query(QStringLiteral("SELECT detail_id, album_id FROM tblDetail WHERE detail_id IN (%1)")
                                    .arg(inList));
           !rs->Eof(); rs->MoveNext())
        albumOf.insert(rs->Field(0).toInt(), rs->Field(1).toInt());
  }
  // The lock is taken only after the query, so FLock is not held during database work. The album
  // list is rebuilt from scratch on each call, even when no ids were pending, so albums of an
  // earlier round do not linger.
  QMutexLocker lock(&FLock);
  FAffectedAlbumIDs->Clear();
  for (int id : ids) {
    // Walking ids rather than the map keeps the order in which the tracks were reported, and
    // IndexOf drops repeats. With ids 7, 8, 9, where 7 and 8 lie in album 3 and 9 is not cached,
    // the list becomes just 3.
    const auto album = albumOf.constFind(id);
    if (album != albumOf.cend() && FAffectedAlbumIDs->IndexOf(*album) < 0)
      FAffectedAlbumIDs->Add(*album);
  }
  // Ids added meanwhile by a worker wait for the next round.
  FAffectedIDs.remove(0, std::min(FAffectedIDs.size(), ids.size()));
}

// Returns a copy made under the lock, so the caller can iterate it while another thread rebuilds
// the list.
QList<int> TManagementDataModule::AffectedAlbumIDs() const
{
  QMutexLocker lock(&FLock);
  return QList<int>(FAffectedAlbumIDs->Values().cbegin(), FAffectedAlbumIDs->Values().cend());
}

// Works on the albums left by the last UpdateCache, so that has to run first; without it the
// albums of an earlier round are recached.
void TManagementDataModule::UpdateAffectedAlbumCache(TAdoConnection *ACon)
{
  TIntegerList albums;
  {
    // The inner block releases FLock before Recache, which then works on the local copy and cannot
    // hold up threads that want the lock.
    QMutexLocker lock(&FLock);
    albums.Assign(*FAffectedAlbumIDs);
  }
  TAlbumInformationCache::GetInstance().Recache(albums, ACon);
}

// ---- Volumes and paths ----

QString TManagementDataModule::GetLibVolString(int AVolID, TAdoConnection *ACon)
{
  TConnectionLease con = TDatabaseCommandHelper::UseConnection(ACon);
  // The inner join gives no row for an unknown volume, nor for one whose library row is absent. In
  // both cases both names fall back to the translated texts below.
  auto rs = con->Query(QStringLiteral("SELECT tblLibraries.LibraryName, tblVolumes.VolumeName FROM tblLibraries INNER "
                                      "JOIN tblVolumes ON tblLibraries.Library_ID = tblVolumes.Library_ID WHERE "
                                      "(tblVolumes.Volume_ID=?)"),
                       {AVolID});
  QString library = rs->Eof() ? QString() : rs->Field(0).toString();
  QString volume = rs->Eof() ? QString() : rs->Field(1).toString();
  const TTavrinTranslationEngine &texts = TTavrinTranslationEngine::GetInstance();
  // Tested on the text rather than on Eof, so a stored but empty name is replaced too. Each half
  // falls back on its own: a volume "Disk 1" in an unnamed library keeps its name after the
  // substitute text.
  if (library.isEmpty())
    library = texts.AddToDBWizardString(15);
  if (volume.isEmpty())
    volume = texts.AddToDBWizardString(16);
  return library + QStringLiteral(", ") + volume;
}

// Returns true when no track is registered in ARootPath or below it, and false as soon as one is.
// The move to ANewVolumeID happens only in the true case, so a false result means nothing was
// changed.
bool TManagementDataModule::CheckIfAnyFilesFromRootPathExistInDetail(const QString &ARootPath, bool AMoveRootPath,
                                                                     int ANewVolumeID, TAdoConnection *ACon)
{
  TConnectionLease con = TDatabaseCommandHelper::UseConnection(ACon);
  const TSQLCondition below = sqlpaths::FolderAndBelow(schema::EngineOf(*con), QStringLiteral("path"), ARootPath);
  if (!con->Query(QStringLiteral("SELECT DISTINCT path FROM tblDetail WHERE ") + below.SQL, below.Values)->Eof())
    return false;
  if (AMoveRootPath) {
    // Matches the one stored path exactly, unlike the check above: rows for subfolders of
    // ARootPath keep their volume. The slash is added because stored paths carry it.
    const TSQLCondition registered = VolumePathIs(*con, paths::WithTrailingSlash(ARootPath));
    // Values are bound by position, so the new volume id must come before the path of the WHERE
    // part.
    con->Execute(QStringLiteral("UPDATE tblVolumePaths SET volume_id = ? WHERE ") + registered.SQL,
                 QVariantList{ANewVolumeID} + registered.Values);
  }
  return true;
}

// A row is deleted only if its folder is neither present nor offline and no track lies in or below
// it. While files are being added nothing is touched.
void TManagementDataModule::DeleteNonExistingDirectoriesInVolumePaths(TAdoConnection *ACon)
{
  if (DbSession().AddingFiles())
    return;
  TConnectionLease con = TDatabaseCommandHelper::UseConnection(ACon);
  const TDatabaseType engine = schema::EngineOf(*con);
  // All paths are read into memory first, so the deletes below do not change the table while a
  // result set is still walking it.
  QStringList stored;
  for (auto rs = con->Query(QStringLiteral("SELECT path FROM tblVolumePaths")); !rs->Eof(); rs->MoveNext())
    stored.append(rs->Field(0).toString());
  for (const QString &path : std::as_const(stored)) {
    const paths::TFolderState state = paths::FolderState(path);
    if (state == paths::TFolderState::fsPresent)
      continue;
    // An unreachable folder may come back, so its row stays; deleting it would lose the path's
    // link to its volume.
    if (state == paths::TFolderState::fsOffline) {
      AddToLog(QStringLiteral("Volume path kept, its folder is offline: ") + path);
      continue;
    }
    // Tracks still registered below a folder that has gone: a sync decides about them, not this clean-up.
    const TSQLCondition below = sqlpaths::FolderAndBelow(engine, QStringLiteral("path"), path);
    // One row is enough to settle the question, hence LIMIT 1.
    if (!con->Query(QStringLiteral("SELECT detail_id FROM tblDetail WHERE ") + below.SQL + QStringLiteral(" LIMIT 1"),
                    below.Values)
             ->Eof()) {
      AddToLog(QStringLiteral("Volume path kept, tracks lie below it: ") + path);
      continue;
    }
    const TSQLCondition registered = VolumePathIs(*con, path);
    con->Execute(QStringLiteral("DELETE FROM tblVolumePaths WHERE ") + registered.SQL, registered.Values);
  }
}

// ---- Lists and single values ----

void TManagementDataModule::GetDetailIDListByAlbumID(int AAlbumID, TIntegerList &AList, TAdoConnection *ACon)
{
  // Cleared before the query, so an album without tracks yields an empty list. The order is disc,
  // track, file name, with detail_id last to make ties come out the same every time.
  AList.Clear();
  TConnectionLease con = TDatabaseCommandHelper::UseConnection(ACon);
  for (auto rs = con->Query(QStringLiteral("SELECT detail_id FROM tblDetail WHERE album_id = ? ORDER BY current_cd, "
                                           "current_track, filename, detail_id"),
                            {AAlbumID});
       !rs->Eof(); rs->MoveNext())
    AList.Add(rs->Field(0).toInt());
}

void TManagementDataModule::GetFileListForAlbum(int AAlbumID, TToolFileList &AFileList, TAdoConnection *ACon)
{
  AFileList.ClearList();
  QStringList files;
  TIntegerList ids;
  // The string list overload appends, so it gets fresh local lists. That keeps files and ids the
  // same length, which the index loop below relies on.
  GetFileListForAlbum(AAlbumID, files, ids, ACon);
  for (int i = 0; i < files.size(); ++i)
    AFileList.AddFile(files.at(i), ids[i], true);
}

// Appends without clearing, so a caller that reuses its lists must empty them first. Rows come in
// detail_id order, not in disc and track order.
void TManagementDataModule::GetFileListForAlbum(int AAlbumID, QStringList &AFileList, TIntegerList &AIDList,
                                                TAdoConnection *ACon)
{
  TConnectionLease con = TDatabaseCommandHelper::UseConnection(ACon);
  CollectFiles(*con, QStringLiteral("SELECT detail_id, path, filename FROM tblDetail WHERE album_id=? ORDER BY detail_id"),
               {AAlbumID}, &AFileList, &AIDList);
}

// Unlike GetFileListForAlbum this clears the lists it is given, sorts by disc and track, and can
// leave out files missing on disk. Either list may be null if the caller does not want it.
void TManagementDataModule::GetFileListForAlbumID(int AID, QStringList *AFileList, bool ADoExistCheck,
                                                  TIntegerList *AIDList, TAdoConnection *ACon)
{
  if (AIDList)
    AIDList->Clear();
  if (AFileList)
    AFileList->clear();
  TConnectionLease con = TDatabaseCommandHelper::UseConnection(ACon);
  CollectFiles(*con,
               QStringLiteral("SELECT path, filename, detail_id FROM tblDetail WHERE album_id=? ORDER BY current_cd, "
                              "current_track, detail_id"),
               {AID}, AFileList, AIDList, ADoExistCheck);
}

void TManagementDataModule::GetFileListForArtist(int AArtistID, QStringList &AFileList, TIntegerList &AIDList,
                                                 TAdoConnection *ACon)
{
  GetFileListForArtistAndAlbum(AArtistID, -1, AFileList, AIDList, ACon);
}

// Leaves out tracks that have a Parent_Detail_ID, which the album lists above do include.
void TManagementDataModule::GetFileListForArtistAndAlbum(int AArtistID, int AAlbumID, QStringList &AFileList,
                                                         TIntegerList &AIDList, TAdoConnection *ACon)
{
  AFileList.clear();
  AIDList.Clear();
  // Album -1: all of the artist's albums.
  QVariantList values{AArtistID};
  QString albumCondition;
  if (AAlbumID != -1) {
    // The trailing space matters: the text is put directly before the next "AND" in the query. Its
    // value is appended second, matching the placeholder's position after the artist id.
    albumCondition = QStringLiteral("AND (tblDetail.Album_ID=?) ");
    values.append(AAlbumID);
  }
  TConnectionLease con = TDatabaseCommandHelper::UseConnection(ACon);
  CollectFiles(*con,
               QStringLiteral("SELECT tblDetail.Detail_ID AS detail_id, tblDetail.path AS path, tblDetail.filename AS "
                              "filename FROM tblArtist_x_Detail INNER JOIN tblDetail ON tblArtist_x_Detail.Detail_ID = "
                              "tblDetail.Detail_ID WHERE (tblArtist_x_Detail.Artist_ID = ?) %1AND "
                              "(tblDetail.Parent_Detail_ID IS NULL) ORDER BY tblDetail.Detail_ID")
                   .arg(albumCondition),
               values, &AFileList, &AIDList);
}

void TManagementDataModule::GetAllFilesInDatabase(QStringList &AResultList, TAdoConnection *ACon)
{
  AResultList.clear();
  TConnectionLease con = TDatabaseCommandHelper::UseConnection(ACon);
  // The query selects no detail_id, so the id list has to stay null here. Files are listed as
  // registered, whether or not they exist on disk.
  CollectFiles(*con, QStringLiteral("SELECT path, filename FROM tblDetail ORDER BY detail_id"), {}, &AResultList,
               nullptr);
}

QString TManagementDataModule::GetTitleBySortorder(const QString &ATitleSortorder, TAdoConnection *ACon)
{
  TConnectionLease con = TDatabaseCommandHelper::UseConnection(ACon);
  // The operand around the column depends on the engine, so it is built into the SQL text while
  // the searched value stays bound. If several tracks match, the one with the lowest detail_id
  // supplies the title; no match gives a null string, which isEmpty cannot tell from an empty
  // title.
  auto rs = con->Query(QStringLiteral("SELECT Title FROM tblDetail WHERE %1 = ? ORDER BY detail_id")
                           .arg(sqllike::CaseInsensitiveOperand(schema::EngineOf(*con),
                                                                QStringLiteral("TitleSortorder"))),
                       {ATitleSortorder});
  return rs->Eof() ? QString() : rs->Field(0).toString();
}

// Entry and playlist must both match; an entry of another playlist is left alone and no error is
// raised. Other entries are not renumbered, so keeping the order ids distinct is up to the caller.
void TManagementDataModule::UpdateOrderIDForEntry(int AEntryID, int AOrderID, int APlaylistID, TAdoConnection *ACon)
{
  TConnectionLease con = TDatabaseCommandHelper::UseConnection(ACon);
  con->Execute(QStringLiteral("UPDATE tblEntries SET order_id=? WHERE Entry_ID=? AND playlist_id=?"),
               {AOrderID, AEntryID, APlaylistID});
}

} // namespace tavrin
