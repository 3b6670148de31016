// Track rows from tags: the values of one tblDetail row gathered from a loaded file, then written with the rows
// that hang off the track (artist links, comments, lyrics, subtracks) as one unit.
#include "libraryupdate/ManagementDataModule.h"

#include "foundation/Journal.h"
#include "core/helpers/MultipleArtists.h"
#include "foundation/Paths.h"
#include "core/settings/TavrinSession.h"
#include "database/TavrinDataModule.h"
#include "database/DatabaseCommandHelper.h"
#include "libraryupdate/DetailColumns.h"
#include "libraryupdate/RecursiveScan.h"
#include "platform/ado/AdoConnection.h"
#include "tags/QWJAudioFile.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <chrono>
#include <thread>

namespace tavrin {

namespace {

// The server rolled the whole transaction back (a deadlock): MariaDB says to restart it.
bool TransactionLost(const Exception &AError)
{
  return AError.Message().contains(QLatin1String("try restarting transaction"), Qt::CaseInsensitive);
}

// Everything one track row is written with, gathered before any statement runs.
struct TDetailRowWrite
{
  int DetailID = -1;
  QList<QPair<QString, QVariant>> Values;
  TMultipleArtists Artists;
  QString ArtistText;
  bool WriteComments = false;
  QString Lyrics;
  bool DeleteSubtracks = false;
  QString AddSubtracks;

  void Set(const QString &AColumn, const QVariant &AValue) { Values.append({AColumn, AValue}); }
};

TDetailRowWrite GatherDetailRow(const TAdoRecordset &ARow, const TQWJAudioFile &AFile, qint64 AFileTimeStamp,
                                bool AWriteTags, const QString &AFilename, int ADetailID)
{
  TDetailRowWrite w;
  w.DetailID = ADetailID;
  const TQWJAbstractFile *format = AFile.ActiveFileClass();
  const bool formatHasName = format && !format->Filename().isEmpty();
  const bool exists = !AFilename.isEmpty() && QFileInfo::exists(AFilename);

  if (AWriteTags)
    w.Set(QStringLiteral("tags"), int(AFile.PresentTags()));
  // The size on disc: some format readers count only the part they parse.
  if (exists)
    w.Set(QStringLiteral("filesize"), QFileInfo(AFilename).size());
  const TQWJAudioFileFileTypes type = AFile.ActiveFileType();
  if (format && type != aftUnknown && type != aftID3v2Cache && type != aftLyrics3Cache) {
    w.Set(QStringLiteral("songlength"), qint64(format->Duration()));
    w.Set(QStringLiteral("vbr_cbr"), format->IsVBR() ? 1 : 0);
    w.Set(QStringLiteral("bitrate"), format->Bitrate());
    w.Set(QStringLiteral("frequency"), qint64(format->SampleRate()));
    w.Set(QStringLiteral("track_gain"), AFile.ReplayTrackGain());
    w.Set(QStringLiteral("album_gain"), AFile.ReplayAlbumGain());
  }
  if (!TTavrinSession::GetInstance()->OfflineMode())
    w.Set(QStringLiteral("pics"), PictureCount(AFile));

  w.Artists.PopulateFromTagData(AFile.Artist(), AFile.ArtistSortOrder(), AFile.MultipleArtists());
  w.ArtistText = w.Artists.ContentString();
  w.Set(QStringLiteral("artist"), CutToCharacters(w.ArtistText, 255));

  const TDetailTagSource source{AFile, w.ArtistText};
  for (const TDetailTagColumn &column : DetailTagColumns()) {
    w.Set(QString::fromLatin1(column.Column), DetailTagValue(column, source));
    if (qstrcmp(column.Column, "situation") == 0) {
      qint64 stamp = AFileTimeStamp;
      if (stamp == 0)
        stamp = formatHasName ? format->FileTime()
                : !exists     ? TQWJAbstractFile::DosTime(QDateTime::currentSecsSinceEpoch())
                              : TQWJAbstractFile::FileAge(AFilename);
      w.Set(QStringLiteral("file_timestamp"), stamp);
    }
  }

  w.WriteComments = AFile.HasMultipleComments();
  w.Set(QStringLiteral("HasMultipleComments"), w.WriteComments ? 1 : 0);
  w.Lyrics = AFile.Lyrics();

  // A track keeps the subtrack rows it has while its tag still holds subtracks.
  const QString subtracks = AFile.Subtracks();
  int mixmaster = ARow.FieldByName(QStringLiteral("mixmaster")).toInt();
  if (mixmaster == 1 && subtracks.isEmpty()) {
    mixmaster = 0;
    w.DeleteSubtracks = true;
  }
  if (!AFilename.isEmpty() && !subtracks.isEmpty() && mixmaster == 0) {
    mixmaster = 1;
    w.AddSubtracks = subtracks;
  }
  w.Set(QStringLiteral("mixmaster"), mixmaster);
  w.Set(QStringLiteral("TotalArtists"), w.Artists.Count());
  return w;
}

} // namespace

void TManagementDataModule::SetDatabaseData(TAdoConnection &AConnection, const TAdoRecordset &ARow,
                                            const TQWJAudioFile &AFile, qint64 AFileTimeStamp, bool AWriteTags,
                                            const QString &AFilename, int ADetailID)
{
  if (ADetailID == -1)
    return;
  // Nothing is written until every value is known: a failure here leaves the row as it was.
  const TDetailRowWrite w = GatherDetailRow(ARow, AFile, AFileTimeStamp, AWriteTags, AFilename, ADetailID);

  QStringList assignments;
  QVariantList values;
  for (const auto &[column, value] : w.Values) {
    assignments.append(column + QStringLiteral(" = ?"));
    values.append(value);
  }
  values.append(ADetailID);

  const auto write = [&] {
    TAdoWriteScope scope(AConnection);
    AConnection.Execute(
        QStringLiteral("UPDATE tblDetail SET %1 WHERE detail_id = ?").arg(assignments.join(QStringLiteral(", "))),
        values);
    DeleteCommentsForDetailID(ADetailID, &AConnection);
    // The lyrics are not worth the row: their failure is logged and undone alone.
    try {
      TAdoWriteScope lyricsScope(AConnection);
      TTavrinDataModule::ReplaceLyrics(AConnection, ADetailID, w.Lyrics);
      lyricsScope.Commit();
    } catch (const Exception &e) {
      if (TransactionLost(e))
        throw;
      AddToLog(QStringLiteral("UpdateLyrics: %1").arg(e.Message()), elError);
    }
    if (w.DeleteSubtracks)
      DeleteSubtrackRows(ADetailID, &AConnection);
    if (!w.AddSubtracks.isEmpty())
      AddSubtracksFromXML(ADetailID, w.AddSubtracks, &AConnection);
    HandleMultipleArtists(ADetailID, w.Artists, true, &AConnection);
    if (w.WriteComments)
      HandleMultipleComments(AFile, ADetailID, &AConnection);
    scope.Commit();
  };
  // A server that ends a transaction to break a deadlock asks for it to be run again; that is only ours to do
  // when the transaction is ours (a caller's chunk was lost whole and the caller must hear of it).
  // Run again at once, the writers that met in the deadlock are likely to meet again: each waits a little longer,
  // by a random amount, before its next attempt.
  const bool ownTransaction = !AConnection.InTransaction();
  for (int attempt = 1;; ++attempt) {
    try {
      write();
      break;
    } catch (const Exception &e) {
      if (!ownTransaction || !TransactionLost(e) || attempt == 8)
        throw;
      std::this_thread::sleep_for(
          std::chrono::milliseconds(5 * attempt + QRandomGenerator::global()->bounded(5 * attempt)));
    }
  }

  AddAffectedArtist(w.ArtistText);
}

QString TManagementDataModule::DBUpdateMP3DetailByFilename(const QString &AFilename, TAdoConnection *ADataSet,
                                                           TAdoConnection *ACommand, TDetailUpdateOutcome *AOutcome)
{
  TDetailUpdateOutcome outcome;
  const auto report = qScopeGuard([&] {
    FLastUpdateFileHasPictures = outcome.HasPictures;
    FLastUpdateAlbumID = outcome.AlbumID;
    if (AOutcome)
      *AOutcome = outcome;
  });
  QString result;
  TConnectionLease lease = TDatabaseCommandHelper::UseConnection(ADataSet ? ADataSet : ACommand);
  TAdoConnection &con = *lease;
  const QString path = paths::FolderOf(AFilename), name = paths::NameOf(AFilename);
  const std::unique_ptr<TAdoRecordset> rows =
      con.Query(QStringLiteral("SELECT * FROM tblDetail WHERE path = ? AND filename = ?"), {path, name});
  if (rows->Eof())
    return result;

  // One tag object serves every row of the file. A file that cannot be read (no rights, a folder or pipe in
  // its place, cut to nothing) leaves its rows as they are: empty tags would wipe what they hold.
  TQWJAudioFile file;
  QString loadError;
  try {
    const bool loaded = file.LoadFromFile(AFilename);
    const QString why = UnreadableReason(AFilename);
    if (!why.isEmpty() || !loaded)
      loadError = QStringLiteral("The file cannot be read, its row is kept: %1 (%2)")
                      .arg(why.isEmpty() ? QStringLiteral("it cannot be opened or read") : why, AFilename);
  } catch (const Exception &e) {
    loadError = QStringLiteral("SetDatabaseDataError: %1 %2").arg(e.ClassName(), e.Message());
  }
  for (; !rows->Eof(); rows->MoveNext()) {
    const int id = rows->FieldByName(QStringLiteral("detail_id")).toInt();
    QString error = loadError;
    if (error.isEmpty()) {
      try {
        outcome.HasPictures = file.HasPictures();
        SetDatabaseData(con, *rows, file, 0, true, AFilename, id);
      } catch (const Exception &e) {
        error = QStringLiteral("SetDatabaseDataError: %1 %2").arg(e.ClassName(), e.Message());
      }
    }
    outcome.AlbumID = rows->FieldByName(QStringLiteral("album_id")).toInt();
    AddAffectedID(id);
    if (!error.isEmpty()) {
      AddToLog(error, elError);
      result = error;
    }
  }
  return result;
}

void TManagementDataModule::DBUpdateMP3DetailFromCacheByFilename(const QString &AFilename,
                                                                 const QString &ACacheFilename, bool AUpdateTags,
                                                                 bool ASkipNonexisting)
{
  if (ASkipNonexisting && !QFileInfo::exists(ACacheFilename))
    return;
  try {
    TConnectionLease lease = TDatabaseCommandHelper::CreateConnection();
    const QString path = paths::FolderOf(AFilename), name = paths::NameOf(AFilename);
    const std::unique_ptr<TAdoRecordset> rows =
        lease->Query(QStringLiteral("SELECT * FROM tblDetail WHERE path = ? AND filename = ?"), {path, name});
    TQWJAudioFile file;
    if (!rows->Eof() && QFileInfo::exists(ACacheFilename))
      file.LoadFromFile(ACacheFilename);
    for (; !rows->Eof(); rows->MoveNext()) {
      const int id = rows->FieldByName(QStringLiteral("detail_id")).toInt();
      AddAffectedID(id);
      try {
        SetDatabaseData(*lease, *rows, file, TQWJAbstractFile::FileAge(AFilename), AUpdateTags, AFilename, id);
      } catch (const Exception &e) {
        AddToLog(QStringLiteral("SetDatabaseDataError: %1 %2").arg(e.ClassName(), e.Message()), elError);
      }
    }
  } catch (const Exception &e) {
    // The caller goes on with its other files; what was dropped is in the journal.
    AddToLog(QStringLiteral("DBUpdateMP3DetailFromCacheByFilename: %1 %2").arg(e.ClassName(), e.Message()),
             elError);
  }
}

void TManagementDataModule::DBUpdateMP3DetailFromCache(int AID, const QString &ACacheFilename, qint64 ACustomFileAge,
                                                       TAdoConnection *AConnection)
{
  if (!QFileInfo::exists(ACacheFilename))
    return;
  TQWJAudioFile file;
  file.LoadFromFile(ACacheFilename);
  DBUpdateMP3DetailFromMaster(AID, file, ACustomFileAge, AConnection);
}

void TManagementDataModule::DBUpdateMP3DetailFromMaster(int AID, const TQWJAudioFile &AMaster, qint64 ACustomFileAge,
                                                        TAdoConnection *AConnection)
{
  TConnectionLease lease = TDatabaseCommandHelper::UseConnection(AConnection);
  const std::unique_ptr<TAdoRecordset> row =
      lease->Query(QStringLiteral("SELECT * FROM tblDetail WHERE detail_id = ?"), {AID});
  AddAffectedID(AID);
  if (row->Eof())
    return;
  SetDatabaseData(*lease, *row, AMaster, ACustomFileAge, false, QString(), AID);
}

void TManagementDataModule::UpdateDatabaseDataForFiles(const QStringList &AFileList)
{
  for (const QString &file : AFileList)
    DBUpdateMP3DetailByFilename(file);
  UpdateArtistAndGenreTable(nullptr, nullptr, false);
}

void TManagementDataModule::HandleMultipleComments(const TQWJAudioFile &AFile, int ADetailID,
                                                   TAdoConnection *AConnection)
{
  HandleMultipleComments(NativeComments(AFile), ADetailID, AConnection);
}

void TManagementDataModule::HandleMultipleComments(const QList<QPair<QString, QString>> &AComments, int ADetailID,
                                                   TAdoConnection *AConnection)
{
  TConnectionLease lease = TDatabaseCommandHelper::UseConnection(AConnection);
  const QList<QPair<QString, QString>> &comments = AComments;
  for (const auto &[description, content] : comments) {
    try {
      lease->Execute(
          QStringLiteral("INSERT INTO tblComments (CommentName, CommentContent, detail_id) VALUES (?, ?, ?)"),
          {CutToCharacters(description, 128), content, ADetailID});
    } catch (const EAdoError &) {
      AddToLog(QStringLiteral("HandleMultipleComments: cnt: %1. desc: %2, cont: %3")
                   .arg(comments.size())
                   .arg(description, content),
               elInfo, true);
    }
  }
}

void TManagementDataModule::DeleteCommentsForDetailID(int ADetailID, TAdoConnection *ACommand)
{
  if (ACommand)
    ACommand->Execute(QStringLiteral("DELETE FROM tblComments WHERE detail_id = ?"), {ADetailID});
  else
    TDatabaseCommandHelper::ExecSQL(QStringLiteral("DELETE FROM tblComments WHERE detail_id = ?"), {ADetailID});
}

} // namespace tavrin
