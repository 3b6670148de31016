/*
 * Changes the album or publisher of a list of tracks in their files and then brings the library
 * into line. Both public functions start a field command for the files and attach a follow-up that
 * receives the run's connection. The follow-up first writes the value into the rows of tracks
 * without a reachable file, then updates the albums concerned. That order matters, because the
 * album work relies on the rows already holding the new value.
 */
#include "tageditor/TrackValueCommands.h"

#include "core/events/TavrinBaseEventManager.h"
#include "database/cache/AlbumInformationCache.h"
#include "foundation/IntegerList.h"
#include "foundation/QWJClassHelperBase.h"
#include "libraryupdate/AlbumDetailUpdate.h"
#include "libraryupdate/ManagementDataModule.h"
#include "tageditor/TagFieldCommand.h"
#include "tags/ToolFileList.h"

#include <QFileInfo>

#include <memory>

namespace tavrin {

namespace {

// The tracks as the managers take them: a file counts as there only when it is on disc and the library is online.
std::unique_ptr<TToolFileList> TrackValueList(const QList<QPair<QString, int>> &ATracks, bool AOffline)
{
  // Offline, the && stops before isFile, so the disc is not touched and each file is entered as
  // absent. A path that leads to a folder also counts as absent.
  auto list = std::make_unique<TToolFileList>();
  for (const auto &[file, id] : ATracks)
    list->AddFileEx(QString(), file, TQWJClassHelperBase::GetNewGUID(), id, false, !AOffline && QFileInfo(file).isFile(),
                    false);
  return list;
}

// The rows of the tracks the managers passed over (missing on disc or offline) take the value directly.
void SetValueOfRowsOnly(TAdoConnection &AConnection, const QList<QPair<QString, int>> &ATracks, bool AOffline,
                        const QString &AColumn, const QString &AValue)
{
  // Clearing a field stores NULL and not an empty string: "" is bound as a null value, "Live" as
  // the text itself.
  const QVariant value = AValue.isEmpty() ? QVariant() : QVariant(AValue);
  // This is the counterpart of the existence test in TrackValueList, made again at this later
  // moment. An id of -1 means there is no row to update. The column name is put into the statement
  // because a placeholder cannot stand for a name, so callers must pass a fixed column name; the
  // value itself is bound.
  for (const auto &[file, id] : ATracks)
    if (id != -1 && (AOffline || !QFileInfo(file).isFile()))
      AConnection.Execute(QStringLiteral("UPDATE tblDetail SET %1 = ? WHERE detail_id = ?").arg(AColumn), {value, id});
}

// Returns null for an empty list, so callers must check the result before using the command.
TTagFieldCommand *StartTrackValueCommand(const QList<QPair<QString, int>> &ATracks, const QString &AValue,
                                         TTagChangeType AType, const TTrackValueServices &AServices,
                                         TTagFieldCommand::TFollowUp AFollowUp)
{
  if (ATracks.isEmpty())
    return nullptr;
  auto *command = new TTagFieldCommand(TrackValueList(ATracks, AServices.Offline), AValue, AType, AServices.Params,
                                       AServices.Module, AServices.Owner);
  // The follow-up and the Finished connection are set before Start, so they are in place however
  // soon the command ends.
  command->SetFollowUp(std::move(AFollowUp));
  QObject::connect(command, &TTagFieldCommand::Finished, command,
                   [] { BrowserEventManager().CastNotification(dvgRefreshViews, QVariant(-1)); });
  command->Start();
  return command;
}

} // namespace

TTagFieldCommand *ChangeAlbumNameOfTracks(const QList<QPair<QString, int>> &ATracks, const QString &AAlbum,
                                          const TTrackValueServices &AServices)
{
  // AServices is only a reference and may be gone when the follow-up runs, so the members it needs
  // are copied out first.
  const bool offline = AServices.Offline;
  TAlbumDetailUpdateDataModule *albums = AServices.Albums;
  return StartTrackValueCommand(
      ATracks, AAlbum, tctAlbum, AServices, [ATracks, AAlbum, offline, albums](const TTagUpdateContext &AContext) {
        if (!AContext.Connection)
          return;
        SetValueOfRowsOnly(*AContext.Connection, ATracks, offline, QStringLiteral("album"), AAlbum);
        // The tracks move to the album of the new name.
        if (albums) {
          QStringList files;
          for (const auto &track : ATracks)
            files << track.first;
          // All paths are passed, not just those whose rows were set above, since the tracks
          // handled through their files change album too.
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
        SetValueOfRowsOnly(*AContext.Connection, ATracks, offline, QStringLiteral("publisher"), APublisher);
        if (!AContext.Module)
          return;
        // The albums of the tracks, each summed up again.
        TIntegerList albums;
        // Collects each album once, leaving out tracks without a row and rows without a positive
        // album id. Album ids 7, 7, NULL and 9 give the list 7, 9, so two albums are summed up and
        // not four.
        for (const auto &track : ATracks)
          if (track.second != -1) {
            const QVariant album = AContext.Connection->Scalar(
                QStringLiteral("SELECT album_id FROM tblDetail WHERE detail_id = ?"), {track.second});
            if (!album.isNull() && album.toInt() > 0 && albums.IndexOf(album.toInt()) < 0)
              albums.Add(album.toInt());
          }
        for (const int32_t album : albums.Values())
          AContext.Module->UpdateAlbumSummaryByAlbumID(album, AContext.Connection, AContext.Connection,
                                                       AContext.Connection);
        // The cache is renewed after the loop, when the summaries have been updated.
        TAlbumInformationCache::GetInstance().Recache(albums, AContext.Connection);
      });
}

} // namespace tavrin
