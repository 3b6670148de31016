/*
 * Changes one value of many tracks in their files and also in the rows of tracks whose files
 * cannot be reached. The Change...OfTracks functions each build a follow-up for the worker and
 * hand it to StartTrackValueCommand, which starts a TTagFieldCommand with it. The follow-up sets
 * the rows the file run passed over and then brings the dependent album or artist data up to date.
 * ChangeFieldOfTracks is the general entrance: it checks for a hook and for queued jobs, then
 * picks the fitting function or a plain field run.
 */
#include "viewkit/tagging/TrackValueCommands.h"
#include "viewkit/tagging/TrackValueCommandsTesting.h"

#include "core/events/TavrinBaseEventManager.h"
#include "database/TavrinDataModule.h"
#include "database/cache/AlbumInformationCache.h"
#include "foundation/IntegerList.h"
#include "foundation/QWJClassHelperBase.h"
#include "libraryupdate/AlbumDetailUpdate.h"
#include "libraryupdate/ManagementDataModule.h"
#include "viewkit/tagging/TagFieldCommand.h"
#include "tags/ToolFileList.h"

#include "core/settings/TavrinSession.h"
#include "database/DatabaseConnection.h"
#include "shell/commands/ToolJobChecks.h"

#include <QApplication>
#include <QFileInfo>

#include <memory>

namespace tavrin {

namespace {

// The tracks as the managers take them: a file counts as there only when it is on disc and the library is online.
std::unique_ptr<TToolFileList> TrackValueList(const QList<QPair<QString, int>> &ATracks, bool AOffline)
{
  // Missing files stay in the list, marked as not there. While offline every file gets that mark
  // without the disc being asked.
  auto list = std::make_unique<TToolFileList>();
  for (const auto &[file, id] : ATracks)
    list->AddFileEx(QString(), file, TQWJClassHelperBase::GetNewGUID(), id, false, !AOffline && QFileInfo(file).isFile(),
                    false);
  return list;
}

// The tracks the managers passed over: missing on disc, or all of them offline.
QList<int> RowsOnlyIDs(const QList<QPair<QString, int>> &ATracks, bool AOffline)
{
  // The mirror of the mark set in TrackValueList, so both conditions have to change together. A
  // track with ID -1 has no row to update and is left out.
  QList<int> ids;
  for (const auto &[file, id] : ATracks)
    if (id != -1 && (AOffline || !QFileInfo(file).isFile()))
      ids << id;
  return ids;
}

// The rows of the tracks the managers passed over (missing on disc or offline) take the value directly.
void SetValueOfRowsOnly(TAdoConnection &AConnection, const QList<QPair<QString, int>> &ATracks, bool AOffline,
                        const QString &AColumn, const QVariant &AValue)
{
  // An empty text is stored as NULL, not as an empty string; a number such as 0 goes in unchanged.
  const QVariant value = AValue.typeId() == QMetaType::QString && AValue.toString().isEmpty() ? QVariant() : AValue;
  // A column name cannot be a bound parameter and is put into the text itself, so AColumn must
  // stay one of the fixed names given in this code. The value and the ID are bound.
  for (const int id : RowsOnlyIDs(ATracks, AOffline))
    AConnection.Execute(QStringLiteral("UPDATE tblDetail SET %1 = ? WHERE detail_id = ?").arg(AColumn), {value, id});
}

TTagFieldCommand *StartTrackValueCommand(const QList<QPair<QString, int>> &ATracks, const QVariant &AValue,
                                         TTagChangeType AType, const TTrackValueServices &AServices,
                                         TTagFieldCommand::TFollowUp AFollowUp)
{
  // Null tells the caller that no command exists and no Finished will come.
  if (ATracks.isEmpty())
    return nullptr;
  auto *command = new TTagFieldCommand(TrackValueList(ATracks, AServices.Offline), AValue, AType, AServices.Params,
                                       AServices.Module, AServices.Owner);
  // Start copies the follow-up into its job, so setting it later would have no effect.
  command->SetFollowUp(std::move(AFollowUp));
  QObject::connect(command, &TTagFieldCommand::Finished, command,
                   [] { BrowserEventManager().CastNotification(dvgRefreshViews, QVariant(-1)); });
  command->Start();
  return command;
}

// The albums of the tracks, each summed up again, and their cached information read anew.
void SumUpAlbumsOfTracks(const TTagUpdateContext &AContext, const QList<QPair<QString, int>> &ATracks)
{
  // A run without a module has no connection either, and then there are no summaries to refresh.
  if (!AContext.Module || !AContext.Connection)
    return;
  // The album IDs are read after the rows were written, so a track that changed its album counts
  // for the new one.
  const TIntegerList albums = UniqueAlbumIDsOfTracks(*AContext.Connection, ATracks);
  for (const int32_t album : albums.Values())
    AContext.Module->UpdateAlbumSummaryByAlbumID(album, AContext.Connection, AContext.Connection, AContext.Connection);
  // The cache is read anew only after every album has been summed up; earlier it would pick up the
  // old totals.
  TAlbumInformationCache::GetInstance().Recache(albums, AContext.Connection);
}

// An empty name means that the value has no column of its own handled here. ChangeValueOfTracks
// takes that as its sign to start nothing.
QString RowColumnOf(TTagChangeType AType)
{
  switch (AType) {
  case tctRating: return QStringLiteral("rating");
  case tctObscure: return QStringLiteral("obscure");
  case tctQuality: return QStringLiteral("quality");
  case tctReleaseType: return QStringLiteral("releasetype");
  default: return QString();
  }
}

} // namespace

// Keeps the order of first appearance and drops duplicates: tracks in albums 5, 5, 0 and 8 give 5
// and 8. A missing row or a NULL album is skipped just as 0 is.
TIntegerList UniqueAlbumIDsOfTracks(TAdoConnection &AConnection, const QList<QPair<QString, int>> &ATracks)
{
  TIntegerList albums;
  for (const auto &track : ATracks)
    if (track.second != -1) {
      const QVariant album =
          AConnection.Scalar(QStringLiteral("SELECT album_id FROM tblDetail WHERE detail_id = ?"), {track.second});
      if (!album.isNull() && album.toInt() > 0 && albums.IndexOf(album.toInt()) < 0)
        albums.Add(album.toInt());
    }
  return albums;
}

TTagFieldCommand *ChangeAlbumNameOfTracks(const QList<QPair<QString, int>> &ATracks, const QString &AAlbum,
                                          const TTrackValueServices &AServices)
{
  const bool offline = AServices.Offline;
  TAlbumDetailUpdateDataModule *albums = AServices.Albums;
  // The lambda holds its own copies, since it runs on the worker after this function has returned.
  // The albums module is held as a plain pointer and has to outlive the run.
  return StartTrackValueCommand(
      ATracks, AAlbum, tctAlbum, AServices, [ATracks, AAlbum, offline, albums](const TTagUpdateContext &AContext) {
        if (!AContext.Connection)
          return;
        // The passed-over rows get the new name first, because the album step below covers the
        // files of all tracks, not just those that were reachable.
        SetValueOfRowsOnly(*AContext.Connection, ATracks, offline, QStringLiteral("album"), AAlbum);
        // The tracks move to the album of the new name.
        if (albums) {
          QStringList files;
          for (const auto &track : ATracks)
            files << track.first;
          albums->PerformAlbumUpgrade(files, false, AContext.Connection);
        }
      });
}

TTagFieldCommand *ChangePublisherOfTracks(const QList<QPair<QString, int>> &ATracks, const QString &APublisher,
                                          const TTrackValueServices &AServices)
{
  const bool offline = AServices.Offline;
  return StartTrackValueCommand(
      ATracks, APublisher, tctPublisher, AServices, [ATracks, APublisher, offline](const TTagUpdateContext &AContext) {
        if (!AContext.Connection)
          return;
        // Rows first, then the album summaries that are computed from them.
        SetValueOfRowsOnly(*AContext.Connection, ATracks, offline, QStringLiteral("publisher"), APublisher);
        SumUpAlbumsOfTracks(AContext, ATracks);
      });
}

TTagFieldCommand *ChangeValueOfTracks(const QList<QPair<QString, int>> &ATracks, TTagChangeType AType, int AValue,
                                      const TTrackValueServices &AServices)
{
  // Types without a column are turned away before anything starts, and ChangeFieldOfTracks uses
  // that null to choose the plain run.
  const QString column = RowColumnOf(AType);
  if (column.isEmpty())
    return nullptr;
  const bool offline = AServices.Offline;
  return StartTrackValueCommand(
      ATracks, AValue, AType, AServices, [ATracks, AValue, offline, column](const TTagUpdateContext &AContext) {
        if (!AContext.Connection)
          return;
        // The direct row update, the NULL handling and the summaries run in this order on the
        // worker's one connection, so the sums see the final values.
        SetValueOfRowsOnly(*AContext.Connection, ATracks, offline, column, AValue);
        TTavrinDataModule::FixMySQLNULLBugs(*AContext.Connection);
        SumUpAlbumsOfTracks(AContext, ATracks);
      });
}

TTagFieldCommand *ChangeArtistOfTracks(const QList<QPair<QString, int>> &ATracks, const QString &AArtist,
                                       const TTrackValueServices &AServices)
{
  const bool offline = AServices.Offline;
  return StartTrackValueCommand(ATracks, AArtist, tctArtist, AServices,
                                [ATracks, AArtist, offline](const TTagUpdateContext &AContext) {
                                  if (!AContext.Connection)
                                    return;
                                  // The artist does not go through SetValueOfRowsOnly:
                                  // SetArtistOfRows is given the IDs of the passed-over rows and
                                  // the name instead of a column.
                                  TTavrinDataModule::SetArtistOfRows(*AContext.Connection, RowsOnlyIDs(ATracks, offline),
                                                                     AArtist);
                                  // The artist and genre tables follow the changed rows and
                                  // precede the album summaries.
                                  if (AContext.Module)
                                    AContext.Module->UpdateArtistAndGenreTable(AContext.Connection, AContext.Connection,
                                                                               false);
                                  SumUpAlbumsOfTracks(AContext, ATracks);
                                });
}

namespace {

// The static is created at the first call, which avoids any dependence on the start-up order of
// other globals. An empty function means that no hook is set.
std::function<bool(TTagChangeType, const QVariant &, const TToolFileList &)> &FieldOfTracksHook()
{
  static std::function<bool(TTagChangeType, const QVariant &, const TToolFileList &)> hook;
  return hook;
}

} // namespace

// Passing an empty function removes the hook again.
void SetFieldOfTracksHook(std::function<bool(TTagChangeType AType, const QVariant &AValue, const TToolFileList &AFiles)> AHook)
{
  FieldOfTracksHook() = std::move(AHook);
}

// Takes the services from the running program: active connection, shared module, active window.
// Without a session the library counts as online.
bool ChangeFieldOfTracks(TTagChangeType AType, const QVariant &AValue, const TToolFileList &AFiles,
                         std::function<void()> ADone)
{
  TTrackValueServices services;
  services.Params = TDatabaseConnection::ActiveConnectionParams();
  services.Module = MMDM();
  services.Owner = QApplication::activeWindow();
  services.Offline = TTavrinSession::GetInstance() && TTavrinSession::GetInstance()->OfflineMode();
  return ChangeFieldOfTracks(AType, AValue, AFiles, std::move(ADone), services);
}

// True means that the change was started, not that it has succeeded; ADone comes later, once the
// run has finished. On false ADone is not called.
bool ChangeFieldOfTracks(TTagChangeType AType, const QVariant &AValue, const TToolFileList &AFiles,
                         std::function<void()> ADone, const TTrackValueServices &AServices)
{
  if (AFiles.Count() == 0)
    return false;
  // A hook replaces the whole run, including the job check below. ADone is then called before this
  // function returns.
  if (FieldOfTracksHook()) {
    const bool started = FieldOfTracksHook()(AType, AValue, AFiles);
    if (started && ADone)
      ADone();
    return started;
  }
  TSelectionJobChecks &jobs = SelectionJobChecks();
  // One file waiting in a job holds back the entire change: if 1 of 20 is listed, none of the 20
  // is touched.
  for (int i = 0; i < AFiles.Count(); ++i)
    if (jobs.FileIsInJobList(AFiles.GetFilename(i)))
      return false;
  // The rating, popularity, quality, release type and artist of the views' tracks, their rows taking the value
  // also for missing files and offline, their albums summed up again.
  QList<QPair<QString, int>> tracks;
  for (int i = 0; i < AFiles.Count(); ++i)
    tracks.append({AFiles.GetFilename(i), AFiles.GetDatabaseID(i)});
  TTagFieldCommand *run = AType == tctArtist ? ChangeArtistOfTracks(tracks, AValue.toString(), AServices)
                                             : ChangeValueOfTracks(tracks, AType, AValue.toInt(), AServices);
  // A type without a row column ends up here, for example tctPublisher. It runs as a plain field
  // change without a follow-up.
  if (!run) {
    if (AType == tctArtist)
      return false;
    // AFiles belongs to the caller, while the command outlives this call and owns its list, so the
    // entries are copied.
    auto list = std::make_unique<TToolFileList>();
    list->AddFrom(AFiles);
    run = new TTagFieldCommand(std::move(list), AValue, AType, AServices.Params, AServices.Module, AServices.Owner);
    run->Start();
  }
  // Connecting after Start is early enough: Finished is emitted from a handler queued to this
  // thread, which cannot run before control returns to the event loop.
  if (ADone)
    QObject::connect(run, &TTagFieldCommand::Finished, run, [ADone] { ADone(); });
  return true;
}

} // namespace tavrin
