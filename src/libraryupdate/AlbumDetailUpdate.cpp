/*
 * Moves track rows between albums in three passes, under one lock and on one connection. The
 * albums of the given files are collected first; each is then regrouped by album text, split where
 * its tracks lie in unrelated folders, and finally joined with albums of the same name in
 * neighbouring folders. The passes share nothing but the database: each gets the same list of
 * album ids and reads names and folders afresh, so it sees what the pass before it changed. Tracks
 * change album through two move helpers, which also refresh the receiving album's summary.
 */
#include "libraryupdate/AlbumDetailUpdate.h"

#include "foundation/Paths.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/settings/TavrinSession.h"
#include "core/global/Z9Global.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseSchema.h"
#include "database/SQLIdLists.h"
#include "database/SQLLike.h"
#include "libraryupdate/ManagementDataModule.h"
#include "platform/ado/AdoConnection.h"

#include <QFileInfo>
#include <QMutexLocker>

#include <vector>

namespace tavrin {

namespace {

QString EmptyAlbumName() { return Glo()->EmptyAlbum(); }
// Turns the placeholder stored for a nameless album into the empty text. The move by name needs
// that form, because it looks for NULL or '' in the track rows and not for the placeholder.
QString DBToAlbum(const QString &AName) { return AName == EmptyAlbumName() ? QString() : AName; }

// Album texts compare ignoring case, and an album stored as NULL is the empty text.
bool SameAlbumText(const QString &A, const QString &B) { return A.compare(B, Qt::CaseInsensitive) == 0; }

// One album text of an album's tracks with the greatest folder of the tracks that carry it.
struct TNameGroup
{
  QString Name;
  QString MaxPath;
};

// The album texts of the album's tracks (NULL and "" as one, case ignored), each with its greatest folder.
QList<TNameGroup> NameGroups(TAdoConnection &ACon, int AAlbumID)
{
  QList<TNameGroup> groups;
  for (auto rs = ACon.Query(QStringLiteral("SELECT album, Max(path) FROM tblDetail WHERE album_id = ? GROUP BY album "
                                           "ORDER BY album"),
                            {AAlbumID});
       !rs->Eof(); rs->MoveNext()) {
    const QString name = rs->Field(0).toString();
    const QString path = rs->Field(1).toString();
    // The database may return separate rows for what counts as one text here, such as NULL beside
    // "" or "LIVE" beside "Live", so they are folded again. "LIVE" up to /m/a and then "Live" up
    // to /m/b give one group with the first spelling, "LIVE", and the folder /m/b.
    auto same = std::find_if(groups.begin(), groups.end(), [&](const TNameGroup &g) { return SameAlbumText(g.Name, name); });
    if (same == groups.end())
      groups.append({name, path});
    else if (path > same->MaxPath)
      same->MaxPath = path;
  }
  return groups;
}

} // namespace

QList<int> TAlbumDetailUpdateDataModule::AffectedAlbumIDList() const
{
  // Waits until a running upgrade has finished, so a half-collected list is not seen.
  QMutexLocker lock(&FLock);
  return FPictureIDList;
}

void TAlbumDetailUpdateDataModule::MoveTracksByAlbumName(TAdoConnection &ACon, const QString &AName, int ANewID,
                                                         int AOldID)
{
  if (ANewID == AOldID)
    return;
  // Empty albums are stored as NULL; an empty text stands for both.
  if (AName.isEmpty())
    ACon.Execute(QStringLiteral("UPDATE tblDetail SET album_id = ? WHERE (album IS NULL OR album = '') AND album_id = ?"),
                 {ANewID, AOldID});
  else
    ACon.Execute(QStringLiteral("UPDATE tblDetail SET album_id = ? WHERE %1 = ? AND album_id = ?")
                     .arg(sqllike::CaseInsensitiveOperand(schema::EngineOf(ACon), QStringLiteral("album"))),
                 {ANewID, AName, AOldID});
  // Only the receiving album is refreshed here. The passes by name and by folder refresh the album
  // that lost tracks once, after all its moves.
  FManagement.UpdateAlbumSummaryByAlbumID(ANewID, &ACon);
}

void TAlbumDetailUpdateDataModule::MoveTracksByPath(TAdoConnection &ACon, const QString &APath, int ANewID, int AOldID)
{
  if (ANewID == AOldID)
    return;
  ACon.Execute(QStringLiteral("UPDATE tblDetail SET album_id = ? WHERE path = ? AND album_id = ?"),
               {ANewID, APath, AOldID});
  FManagement.UpdateAlbumSummaryByAlbumID(ANewID, &ACon);
}

void TAlbumDetailUpdateDataModule::CollectAffectedIDs(TAdoConnection &ACon, const QStringList &AFiles)
{
  // Cleared before anything is read, so a call whose files match no album leaves an empty list and
  // not the one of the call before.
  FPictureIDList.clear();
  for (const QString &file : AFiles) {
    // Folder and name may match several rows, so all of them are read. Rows without an album are
    // passed over.
    for (auto rs = ACon.Query(QStringLiteral("SELECT album_id FROM tblDetail WHERE path = ? AND filename = ?"),
                              {paths::FolderOf(file), paths::NameOf(file)});
         !rs->Eof(); rs->MoveNext())
      if (!rs->Field(0).isNull() && !FPictureIDList.contains(rs->Field(0).toInt()))
        FPictureIDList.append(rs->Field(0).toInt());
  }
}

void TAlbumDetailUpdateDataModule::RegroupByName(TAdoConnection &ACon, const QList<int> &AAlbums)
{
  for (const int album : AAlbums) {
    const QList<TNameGroup> groups = NameGroups(ACon, album);
    if (groups.isEmpty())
      continue;
    const QString albumName = FManagement.GetAlbumNameByAlbumID(album, &ACon);
    // All tracks agree on one text. If album 7 is "Old" and its tracks say "New", they move to
    // album 9 when the lookup finds 9; when it finds nothing or 7 itself, album 7 is renamed.
    if (groups.size() < 2) {
      const TNameGroup &tracks = groups.first();
      QString name = tracks.Name;
      if (name.isEmpty()) {
        if (SameAlbumText(albumName, EmptyAlbumName()))
          name = EmptyAlbumName();
        else if (TTavrinSession::GetInstance()->FillupEmptyAlbumsWithPath())
          name = TQWJClassHelper::GetLastPath(FManagement.GetPathForAlbum(album, &ACon));
        else
          name = EmptyAlbumName();
      }
      // A name that differs at most in letter case needs no lookup: -1 leads to the rename below,
      // which receives the tracks' spelling. The lookup gets the tracks' own text, which may be
      // empty, and not the name filled in above.
      const int existing = SameAlbumText(name, albumName)
                               ? -1
                               : FManagement.GetAlbumIDWithNamePath(tracks.Name, tracks.MaxPath, false, &ACon);
      if (existing != -1 && existing != album)
        MoveTracksByAlbumName(ACon, tracks.Name, existing, album);
      else
        FManagement.ChangeAlbumNameByID(name, album, &ACon);
    } else {
      // Tracks that carry the album's own name stay and every other group is moved out. If no
      // group carries it, as with album "A" holding only "B" and "C" tracks, both groups leave,
      // unless the lookup answers with this same album, where the move does nothing.
      const QString own = DBToAlbum(albumName);
      for (const TNameGroup &other : groups) {
        if (SameAlbumText(other.Name, own))
          continue;
        const int target = FManagement.GetAlbumIDWithNamePath(other.Name, other.MaxPath, true, &ACon);
        MoveTracksByAlbumName(ACon, other.Name, target, album);
      }
    }
    FManagement.UpdateAlbumSummaryByAlbumID(album, &ACon);
  }
}

int TAlbumDetailUpdateDataModule::OtherAlbumInFolder(TAdoConnection &ACon, const QString &AName, const QString &AFolder,
                                                     int AExcept)
{
  const QString album = AName.isEmpty() ? EmptyAlbumName() : AName;
  int result = -1;
  // The inner join finds only albums that still have tracks. A near match is remembered while the
  // search goes on, and an exact folder ends it: for /m/X/CD2, album 4 in /m/X/CD1 is taken first
  // and then replaced by album 9 in /m/X/CD2. Without an exact match the last near one wins.
  for (auto rs = ACon.Query(QStringLiteral("SELECT tblAlbums.Album_ID, tblDetail.path FROM tblAlbums INNER JOIN tblDetail "
                                           "ON tblAlbums.Album_ID = tblDetail.Album_ID WHERE %1 = ? AND "
                                           "tblAlbums.Album_ID <> ? GROUP BY tblAlbums.Album_ID, tblDetail.path "
                                           "ORDER BY tblAlbums.Album_ID, tblDetail.path")
                                .arg(sqllike::CaseInsensitiveOperand(schema::EngineOf(ACon),
                                                                     QStringLiteral("tblAlbums.AlbumName"))),
                            {album, AExcept});
       !rs->Eof(); rs->MoveNext()) {
    const QString path = rs->Field(1).toString();
    if (!TManagementDataModule::AlmostSameFolder(path, AFolder))
      continue;
    result = rs->Field(0).toInt();
    if (path == AFolder)
      break;
  }
  if (result == -1) {
    ACon.Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName, AlbumPath) VALUES (?, ?)"), {album, AFolder});
    // The new id is asked for on the connection that made the insert, directly after it.
    result = TManagementDataModule::GetNewAlbumID(ACon);
  }
  return result;
}

void TAlbumDetailUpdateDataModule::SplitByFolder(TAdoConnection &ACon, const QList<int> &AAlbums)
{
  for (const int album : AAlbums) {
    QStringList folders;
    // The order by path matters: the loop below compares each folder with the one before it, so
    // related folders have to come one after another.
    for (auto rs = ACon.Query(QStringLiteral("SELECT DISTINCT path FROM tblDetail WHERE album_id = ? ORDER BY path"),
                              {album});
         !rs->Eof(); rs->MoveNext())
      folders.append(rs->Field(0).toString());
    if (folders.size() < 2)
      continue;
    const QString name = DBToAlbum(FManagement.GetAlbumNameByAlbumID(album, &ACon));
    const QString ownFolder = paths::WithoutTrailingSlash(FManagement.GetAlbumPathByAlbumID(album, &ACon));
    QString previous, base;
    int current = album;
    // Trace for album 5 with own folder /m/A and tracks in /m/A, /m/B/CD1 and /m/B/CD2: the first
    // folder keeps album 5, the second is unrelated and goes to another album, say 8, and the
    // third resembles the second and follows it to 8.
    bool first = true;
    for (const QString &folder : std::as_const(folders)) {
      // Disc folders of one album (CD1, CD2) stay with the album the first of them went to; the album keeps the
      // tracks of its own folder, the others go to an album of the same name in theirs. A folder inside the
      // album's own folder, or inside the folder of the group before it, is no other place (a rename that moves
      // some tracks into Artist/Album below their folder leaves them in their album).
      if (paths::IsSameOrInside(folder, ownFolder)) {
        current = album;
        base = ownFolder;
      } else if (first || !(TManagementDataModule::AlmostSameFolder(folder, previous) ||
                            paths::IsSameOrInside(folder, base))) {
        current = TManagementDataModule::AlmostSameFolder(folder, ownFolder)
                      ? album
                      : OtherAlbumInFolder(ACon, name, folder, album);
        base = folder;
      }
      // Does nothing when the folder stays with its album, because both ids are then equal.
      MoveTracksByPath(ACon, folder, current, album);
      previous = folder;
      first = false;
    }
    FManagement.UpdateAlbumSummaryByAlbumID(album, &ACon);
  }
}

void TAlbumDetailUpdateDataModule::JoinNeighbours(TAdoConnection &ACon, const QList<int> &AAlbums)
{
  std::vector<int32_t> ids(AAlbums.begin(), AAlbums.end());
  QStringList names;
  for (const QString &batch : sqlids::Batches(ids))
    for (auto rs = ACon.Query(QStringLiteral("SELECT DISTINCT AlbumName FROM tblAlbums WHERE Album_ID IN (%1)").arg(batch));
         !rs->Eof(); rs->MoveNext()) {
      const QString name = rs->Field(0).toString();
      // The album query below ignores case, so "Live" and "LIVE" must count as one name or the
      // same albums would be gone through twice.
      if (std::none_of(names.begin(), names.end(), [&](const QString &n) { return SameAlbumText(n, name); }))
        names.append(name);
    }
  const QString nameIs =
      sqllike::CaseInsensitiveOperand(schema::EngineOf(ACon), QStringLiteral("tblAlbums.AlbumName")) +
      QStringLiteral(" = ?");
  for (const QString &name : std::as_const(names)) {
    QList<QPair<int, QString>> albums;
    // Covers every album of that name that has tracks, not just the affected ones. Sorting by
    // album path brings disc folders together, since only successive albums are compared.
    for (auto rs = ACon.Query(QStringLiteral("SELECT tblAlbums.Album_ID, Max(tblDetail.path), tblAlbums.AlbumPath "
                                             "FROM tblAlbums INNER JOIN tblDetail ON tblAlbums.Album_ID = "
                                             "tblDetail.Album_ID WHERE %1 GROUP BY tblAlbums.Album_ID, "
                                             "tblAlbums.AlbumPath ORDER BY tblAlbums.AlbumPath, tblAlbums.Album_ID")
                                  .arg(nameIs),
                              {name});
         !rs->Eof(); rs->MoveNext())
      albums.append({rs->Field(0).toInt(), rs->Field(1).toString()});
    if (albums.size() < 2)
      continue;
    int previousID = -1;
    QString previousFolder;
    for (const auto &[id, folder] : std::as_const(albums)) {
      // The earlier album is emptied into the later one, which lets a chain work: with albums 3, 4
      // and 5 in CD1, CD2 and CD3, 3 goes into 4, and then 4, with the tracks it received, into 5.
      if (previousID != -1 && TManagementDataModule::AlmostSameFolder(folder, previousFolder))
        MoveTracksByAlbumName(ACon, DBToAlbum(name), id, previousID);
      previousID = id;
      previousFolder = folder;
    }
  }
}

bool TAlbumDetailUpdateDataModule::PerformAlbumUpgrade(const QStringList &AFilelist, bool ARefreshAfterwards,
                                                       TAdoConnection *ACon)
{
  // This mutex is not recursive, so nothing called below may ask for AffectedAlbumIDList on this
  // thread.
  QMutexLocker lock(&FLock);
  TConnectionLease lease = TDatabaseCommandHelper::UseConnection(ACon);
  TAdoConnection &con = *lease;
  FManagement.DeleteUnmatchedRecords(false, &con);
  CollectAffectedIDs(con, AFilelist);
  if (FPictureIDList.isEmpty())
    return false;
  const QList<int> albums = FPictureIDList;
  // The order counts. The split creates or finds albums under the album's name, so names must be
  // settled first, and the join compares the folders that the split leaves behind.
  RegroupByName(con, albums);
  SplitByFolder(con, albums);
  JoinNeighbours(con, albums);
  FManagement.UpdateArtistAndGenreTable(&con, nullptr, false);
  if (!ARefreshAfterwards)
    return false;
  BrowserEventManager().CastNotification(dvgRefreshViews, -1);
  return true;
}

} // namespace tavrin
