// Favourite flags, the web service's suggestion documents, the link between library tracks and an iPod's
// track ids, and acoustic fingerprints.
#include "database/TavrinDataModule.h"

#include "foundation/IntegerList.h"
#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "core/settings/TavrinSession.h"
#include "core/global/Z9Global.h"
#include "database/DatabaseEnvironment.h"
#include "database/ExternalDataExtractor.h"
#include "database/Favourites.h"
#include "database/NowPlayingRecord.h"
#include "database/PlayHistory.h"
#include "database/PUIDCalculation.h"
#include "database/RegTavrinDatabaseSettings.h"

#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <optional>

namespace tavrin {

namespace {

using favourites::TKind;

// A document of the web service around the lines one extractor appends; the connection is the caller's own.
QString KvxDocument(const std::function<void(TAdoConnection &, QStringList &)> &AFill)
{
  // The lease lives until the function returns, so the connection stays available for as long as
  // AFill runs. AFill is called before the return, which is why callers may capture their locals
  // by reference.
  TConnectionLease con = TDatabaseCommandHelper::CreateConnection(true);
  QStringList doc = {QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), QStringLiteral("<kvx status=\"ok\">")};
  // AFill may only append: the declaration and the opening root element are already in the list.
  // An exception from it passes through, so no caller gets a document without its end.
  AFill(*con, doc);
  doc << QStringLiteral("</kvx>");
  return doc.join(QStringLiteral("\r\n"));
}

// How many tracks a suggestion list of the web service holds.
constexpr int kWebListCount = 20;

} // namespace

// The favourite flags: database/Favourites.h on the main connection.
void TTavrinDataModule::InsertIntoTrackFavourites(int ADetailID)
{
  // Works on FConnection directly and not through a lease. CallerConnection lends that connection
  // to the main thread only, so the setters here belong on that thread too.
  favourites::Set(FConnection, TKind::Track, ADetailID, true);
}
void TTavrinDataModule::RemoveTrackFromFavourites(int ADetailID)
{
  favourites::Set(FConnection, TKind::Track, ADetailID, false);
}
void TTavrinDataModule::AddAlbumToFavourites(int AAlbumID)
{
  favourites::Set(FConnection, TKind::Album, AAlbumID, true);
}
void TTavrinDataModule::RemoveAlbumFromFavourites(int AAlbumID)
{
  favourites::Set(FConnection, TKind::Album, AAlbumID, false);
}
void TTavrinDataModule::AddArtistToFavourites(int AArtistID)
{
  favourites::Set(FConnection, TKind::Artist, AArtistID, true);
}
void TTavrinDataModule::RemoveArtistFromFavourites(int AArtistID)
{
  favourites::Set(FConnection, TKind::Artist, AArtistID, false);
}

void TTavrinDataModule::GetFavouriteTrackIDs(TIntegerList &AList)
{
  TConnectionLease con = TDatabaseCommandHelper::UseConnection(nullptr);
  favourites::TrackIDs(*con, AList);
}

// Three kinds of AID are told apart: -2 gives no document, other negative values mean the track
// now playing, and the rest are library ids. With -1 while track 57 plays, id becomes 57 and the
// genre comes from the playing record; with 57 given directly, the genre is read from the
// database.
QString TTavrinDataModule::GetSuggestedTracks(int AID)
{
  // Has to come before the test for negative values, which would otherwise treat -2 as the track
  // now playing.
  if (AID == -2)
    return QString();
  int id = AID;
  QString genre;
  if (AID < 0) {
    // The shared pointer is held in a local, so the id and the genre come from the same record
    // even if another track starts in between.
    const std::shared_ptr<INowPlayingRecord> playing = NowPlayingRecord();
    id = playing ? playing->DatabaseID() : -1;
    genre = playing ? playing->Genre() : QString();
  } else {
    genre = GetGenreForDetailItem(AID);
  }
  // Reached with a negative id when nothing plays or the playing track has no library id. The
  // answer is then an empty string, not a document without entries.
  if (id < 0)
    return QString();
  return KvxDocument([&](TAdoConnection &ACon, QStringList &ADoc) {
    TExternalDataExtractor::GetSuggestedTracks(ACon, ADoc, id, genre, kWebListCount);
  });
}

QString TTavrinDataModule::GetFavouriteTracksFromArtist()
{
  const std::shared_ptr<INowPlayingRecord> playing = NowPlayingRecord();
  // With nothing playing the id is -1, which ends the method before a connection is leased.
  const int id = playing ? playing->DatabaseID() : -1;
  if (id == -1)
    return QString();
  return KvxDocument([&](TAdoConnection &ACon, QStringList &ADoc) {
    // The length of this list comes from the session's settings, not from kWebListCount.
    TExternalDataExtractor::GetFavouriteTracks(ACon, ADoc, id, DbSession().NumberOfFavouritesInNowPlaying());
  });
}

QString TTavrinDataModule::GetFavouriteUserTracks()
{
  return KvxDocument(
      [](TAdoConnection &ACon, QStringList &ADoc) { TExternalDataExtractor::GetFavouriteUserTracks(ACon, ADoc); });
}

// Adds a row without looking for one that already links this device and track. The new row is
// filled with the ids only; UpdateIPodFields later writes the play count and date into it.
void TTavrinDataModule::UpdateIPodID(const QString &ADeviceSerial, const QString &AFilename, int ANewID)
{
  try {
    const int id = GetDetailIDForFile(AFilename);
    // A file the library does not hold has no row to link.
    if (id < 0)
      return;
    TConnectionLease con = TDatabaseCommandHelper::UseConnection(nullptr);
    con->Execute(QStringLiteral("INSERT INTO tblIpod (detail_id, ipod_serial, ipod_dbid) VALUES (?, ?, ?)"),
                 {id, ADeviceSerial, ANewID});
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("The iPod id of %1 could not be stored: %2").arg(AFilename, QString::fromUtf8(e.what())),
             elError);
  }
}

// The rows also hold the last seen play count and play date, so clearing them forgets these too.
// Until new rows exist, UpdateIPodFields finds no device row and adds no plays from that device.
void TTavrinDataModule::ClearIpodSyncIDS(const QString &ADeviceSerial)
{
  try {
    TConnectionLease con = TDatabaseCommandHelper::UseConnection(nullptr);
    con->Execute(QStringLiteral("DELETE FROM tblIpod WHERE ipod_serial = ?"), {ADeviceSerial});
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("The iPod ids of a device could not be cleared: %1").arg(QString::fromUtf8(e.what())),
             elError);
  }
}

// Moves a device's links to new track ids. With 10 to 20 and 20 to 30 in AOldToNew and rows
// holding 10, 20 and 40, the first becomes 20, the second 30, and the third is deleted. Updating
// by the old id instead of the row key could carry the first row on to 30.
void TTavrinDataModule::FollowIPodIDs(const QString &ADeviceSerial, const QHash<int, int> &AOldToNew)
{
  try {
    TConnectionLease con = TDatabaseCommandHelper::UseConnection(nullptr);
    // Row by row on the key: an id that moves onto another row's old id never meets it.
    QList<QPair<int, int>> rows;
    for (auto rs = con->Query(QStringLiteral("SELECT ipod_id, ipod_dbid FROM tblIpod WHERE ipod_serial = ?"),
                              {ADeviceSerial});
         !rs->Eof(); rs->MoveNext())
      rows.append({rs->Field(0).toInt(), rs->Field(1).toInt()});
    // All or nothing, inside a transaction the caller holds or one of its own.
    std::optional<TAdoTransaction> transaction;
    // Inside a caller's transaction the optional stays empty, and committing is left to the
    // caller.
    if (!con->InTransaction())
      transaction.emplace(*con);
    for (const auto &[key, id] : rows) {
      const auto found = AOldToNew.constFind(id);
      // An id that is missing from the map loses its link, so an empty map removes all rows of the
      // device.
      if (found == AOldToNew.cend())
        con->Execute(QStringLiteral("DELETE FROM tblIpod WHERE ipod_id = ?"), {key});
      else if (found.value() != id)
        con->Execute(QStringLiteral("UPDATE tblIpod SET ipod_dbid = ? WHERE ipod_id = ?"), {found.value(), key});
    }
    if (transaction)
      transaction->Commit();
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("The iPod ids of a device could not be followed: %1").arg(QString::fromUtf8(e.what())),
             elError);
  }
}

void TTavrinDataModule::GetIPodSyncIDList(const QString &ADeviceSerial, TIntegerList &AList)
{
  // Emptied before the query, so the list holds no ids of another device if reading fails.
  AList.Clear();
  TConnectionLease con = TDatabaseCommandHelper::UseConnection(nullptr);
  for (auto rs = con->Query(QStringLiteral("SELECT ipod_dbid FROM tblIpod WHERE ipod_serial = ?"), {ADeviceSerial});
       !rs->Eof(); rs->MoveNext())
    AList.Add(rs->Field(0).toInt());
}

// The serial is part of the search because an iPod's track id has a meaning only on its own
// device. Without a match the result is empty and ADatabaseID is -1.
QString TTavrinDataModule::GetFilenameByIPodID(const QString &ADeviceSerial, int AIPodID, int &ADatabaseID)
{
  ADatabaseID = -1;
  TConnectionLease con = TDatabaseCommandHelper::UseConnection(nullptr);
  auto rs = con->Query(QStringLiteral("SELECT tblDetail.Detail_ID, tblDetail.path, tblDetail.filename FROM tblDetail "
                                      "INNER JOIN tblIpod ON tblDetail.Detail_ID = tblIpod.detail_id WHERE "
                                      "tblIpod.ipod_serial = ? AND tblIpod.ipod_dbid = ?"),
                       {ADeviceSerial, AIPodID});
  if (rs->Eof())
    return QString();
  ADatabaseID = rs->Field(0).toInt();
  return paths::Join(rs->Field(1).toString(), rs->Field(2).toString());
}

// An unknown id gives an empty string, so the caller can tell it from a real file name.
QString TTavrinDataModule::GetFilenameByDetailID(int ADetailID)
{
  TConnectionLease con = TDatabaseCommandHelper::UseConnection(nullptr);
  auto rs = con->Query(QStringLiteral("SELECT tblDetail.Detail_ID, tblDetail.path, tblDetail.filename FROM tblDetail "
                                      "WHERE tblDetail.Detail_ID = ?"),
                       {ADetailID});
  return rs->Eof() ? QString() : paths::Join(rs->Field(1).toString(), rs->Field(2).toString());
}

// Merges what a device counted into the library by adding only the plays since the last read-back.
// If the device reports 12, the row remembers 9 and the library has 40, the library gets 43 and
// the row 12. False means an error and nothing to sync; true is also returned when neither a
// device row nor a track row exists.
bool TTavrinDataModule::UpdateIPodFields(const QString &ADeviceSerial, int AID, int /*ARating*/, int APlayCounter,
                                         const QDateTime &ALastPlayed, int &ANewPlayCounter, bool &AShouldSyncToLastFm,
                                         TAdoConnection *ACon)
{
  // The results start neutral and are filled only after the commit, so a failed merge reports no
  // new count and asks for no sync.
  ANewPlayCounter = 0;
  AShouldSyncToLastFm = false;
  // Up to day 2000 (22 June 1905) the device has no date for the last play.
  const QDateTime dayZero(QDate(1899, 12, 30), QTime(0, 0));
  const bool validDate = ALastPlayed.isValid() && ALastPlayed > dayZero.addDays(2000);
  // Whole seconds, as the history keeps plays, so that the next comparison sees the value stored.
  const QVariant deviceDate =
      ALastPlayed.isValid() ? QVariant(HistoryDateTime(DayNumber(ALastPlayed), 0)) : QVariant(QMetaType(QMetaType::QDateTime));
  qint64 newCounter = 0;
  bool lastFm = false, deviceRow = false;
  try {
    TConnectionLease con = CallerConnection(ACon);
    // The device row, the counter and the play stand or fall together: a half-merged track would count its
    // plays again at the next read-back.
    TAdoWriteScope scope(*con);
    qint64 increase = 0;
    const auto device =
        con->Query(QStringLiteral("SELECT ipod_id, ipod_pcnt, ipod_lastplayed FROM tblIpod WHERE ipod_serial = ? AND "
                                  "detail_id = ?"),
                   {ADeviceSerial, AID});
    if (!device->Eof()) {
      const QVariant rowId = device->Field(0);
      // A device that counts fewer plays than last seen was reset: it brings no plays, and counts on from here.
      increase = std::max<qint64>(0, qint64(APlayCounter) - device->Field(1).toLongLong());
      const QVariant seen = device->Field(2);
      // Needs a usable date that is later than the one remembered, or the first date seen for this
      // row. It has to be worked out before the UPDATE below replaces the remembered date.
      lastFm = validDate && (seen.isNull() || deviceDate.toDateTime() > seen.toDateTime());
      // Stores the device's own count, not the increase, because the next difference is measured
      // from it.
      con->Execute(QStringLiteral("UPDATE tblIpod SET ipod_pcnt = ?, ipod_lastplayed = ? WHERE ipod_id = ?"),
                   {APlayCounter, deviceDate, rowId});
      deviceRow = true;
    }
    // Runs without a device row as well. The increase is then 0, so the count keeps its value and
    // only the date and the history can change.
    const auto track = con->Query(QStringLiteral("SELECT PlayCounter FROM tblDetail WHERE Detail_ID = ?"), {AID});
    if (!track->Eof()) {
      // Capped at the largest int, because the count is stored and handed back as an int. A count
      // of 2147483600 with 100 new plays ends at 2147483647.
      newCounter = std::min<qint64>(track->Field(0).toLongLong() + increase, std::numeric_limits<int>::max());
      if (validDate) {
        con->Execute(QStringLiteral("UPDATE tblDetail SET PlayCounter = ?, LastPlayed = ? WHERE Detail_ID = ?"),
                     {int(newCounter), deviceDate, AID});
        // The history adds the session's day offset back to what it is given. A device not played since the
        // last read-back reports the same last play again: it is one play, not another.
        const double day = DayNumber(ALastPlayed) - DbSession().DateDiff();
        if (!playhistory::Exists(*con, AID, day))
          playhistory::Add(*con, AID, day);
      } else {
        con->Execute(QStringLiteral("UPDATE tblDetail SET PlayCounter = ? WHERE Detail_ID = ?"), {int(newCounter), AID});
      }
    }
    // The out parameters, the notification and the result all follow this commit, so none of them
    // reports a change that was not stored.
    scope.Commit();
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("The iPod play data of track %1 could not be merged: %2")
                 .arg(AID)
                 .arg(QString::fromUtf8(e.what())),
             elError);
    return false;
  }
  ANewPlayCounter = int(newCounter);
  AShouldSyncToLastFm = lastFm;
  // Only a track linked to this device is reported as affected; an update of the library row alone
  // is not.
  if (deviceRow && Glo()->MMDM())
    Glo()->MMDM()->AddAffectedDetailID(AID);
  return true;
}

// The list is not made distinct: a fingerprint shared by two tracks of the artist appears twice.
void TTavrinDataModule::GetPUIDsByArtistID(int AArtistID, QStringList &AResult)
{
  AResult.clear();
  TConnectionLease con = TDatabaseCommandHelper::UseConnection(nullptr);
  for (auto rs = con->Query(QStringLiteral("SELECT tblDetail.PUID FROM tblDetail INNER JOIN tblArtist_x_Detail ad ON "
                                          "ad.Detail_ID = tblDetail.Detail_ID WHERE (ad.Artist_ID = ?) AND "
                                          "((tblDetail.PUID IS NOT NULL) AND (tblDetail.PUID <> ''))"),
                            {AArtistID});
       !rs->Eof(); rs->MoveNext())
    AResult << rs->Field(0).toString();
}

void TTavrinDataModule::GetFilelistForPUIDCalculating(int AArtistID, QStringList &AList)
{
  AList.clear();
  TConnectionLease con = TDatabaseCommandHelper::UseConnection(nullptr);
  for (auto rs = con->Query(QStringLiteral("SELECT tblDetail.path, tblDetail.filename, tblDetail.PUID FROM "
                                          "tblArtist_x_Detail INNER JOIN tblDetail ON tblArtist_x_Detail.Detail_ID = "
                                          "tblDetail.Detail_ID WHERE tblArtist_x_Detail.Artist_ID = ?"),
                            {AArtistID});
       !rs->Eof(); rs->MoveNext()) {
    const QString file = paths::Join(rs->Field(0).toString(), rs->Field(1).toString());
    // The stored fingerprint is checked first, so the disk is asked only about tracks that still
    // lack one. Files that are gone or not reachable are left out.
    if (rs->Field(2).toString().isEmpty() && QFileInfo(file).isFile())
      AList << file;
  }
}

// Blocks the caller for the whole calculation, although the work runs on a thread of its own.
QString TTavrinDataModule::GetPUIDForFile(const QString &AFilename)
{
  TGetPUIDWaitThread calculation({AFilename}, TRegTavrinDatabaseSettings().AcoustIDKey());
  calculation.start();
  // The wait must come before the result is read and before the thread object goes out of scope,
  // since a running thread may not be destroyed.
  calculation.wait();
  return calculation.PUID();
}

void TTavrinDataModule::UpdatePUIDForFile(int ADBID, const QString &APUID)
{
  TConnectionLease con = TDatabaseCommandHelper::UseConnection(nullptr);
  // The track is marked as checked even if APUID is empty, so a file for which nothing was found
  // still counts as looked at.
  con->Execute(QStringLiteral("UPDATE tblDetail SET PUID = ?, PUIDChecked = 1 WHERE Detail_ID = ?"), {APUID, ADBID});
}

} // namespace tavrin
