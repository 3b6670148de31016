/*
 * Moves the files of tracks to the trash, deletes their tblDetail rows and then brings albums,
 * artists and genres in line with what is left. The album ids are read while the rows still exist,
 * because tblDetail is what links a track to its album. The removed ids go to a single listener,
 * held in a function-local static and called through the application's event loop.
 */
#include "libraryupdate/LibraryRemoval.h"

#include "database/DatabaseConnection.h"
#include "database/SQLIdLists.h"
#include "database/TavrinDataModule.h"
#include "foundation/IntegerList.h"
#include "libraryupdate/ManagementDataModule.h"
#include "platform/ado/AdoConnection.h"
#include "platform/shell/Shell.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace tavrin {

namespace {

std::function<void(const QList<int> &)> &RemovedTracksListener()
{
  static std::function<void(const QList<int> &)> listener;
  return listener;
}

// The listener hears of the tracks that left the library, in the main thread.
void TellRemovedTracks(const QList<int> &AIDs)
{
  QCoreApplication *app = QCoreApplication::instance();
  if (!app)
    return;
  // Queued even when the caller is in the main thread, so the listener runs only once control is
  // back in the event loop. It is looked up at that moment, so the one registered at delivery is
  // called.
  QMetaObject::invokeMethod(
      app,
      [AIDs] {
        if (const std::function<void(const QList<int> &)> &listener = RemovedTracksListener())
          listener(AIDs);
      },
      Qt::QueuedConnection);
}

} // namespace

void SetRemovedTracksListener(std::function<void(const QList<int> &ADetailIDs)> AListener)
{
  RemovedTracksListener() = std::move(AListener);
}

TRemoveTracksResult RemoveTracksFromLibrary(const QList<QPair<QString, int>> &ATracks, bool AKeepFiles,
                                            TManagementDataModule &AModule, TAdoConnection &AConnection,
                                            const std::function<bool(const QString &)> &ATrash)
{
  TRemoveTracksResult result;
  QList<int> ids;
  for (const auto &[file, id] : ATracks) {
    // A file that is not there has nothing to move: its row goes.
    if (!AKeepFiles && QFileInfo::exists(file) && !(ATrash ? ATrash(file) : TShell::MoveToTrash(file))) {
      result.NotTrashed << file;
      continue;
    }
    // A track with a negative id has no row to delete, though its file may already have gone to
    // the trash above.
    if (id >= 0)
      ids << id;
  }
  if (ids.isEmpty())
    return result;
  QStringList idTexts;
  for (int id : std::as_const(ids))
    idTexts << QString::number(id);
  TIntegerList albums;
  AModule.GetAlbumIDsFromDetailIDs(idTexts.join(QLatin1Char(',')), albums, &AConnection);
  AModule.FillupAffectedArtistsByDetailIDs(ids, &AConnection);
  for (const QString &piece : sqlids::Pieces(ids, 15000))
    AConnection.Execute(QStringLiteral("DELETE FROM tblDetail WHERE detail_id IN (%1)").arg(piece));
  result.Removed = ids;
  TellRemovedTracks(ids);
  TTavrinDataModule::FixMySQLNULLBugs(AConnection);
  // An album that has just lost its last track is left as it was by this loop, since the summary
  // query joins tblDetail and finds no row for it.
  for (int i = 0; i < albums.Count(); ++i)
    AModule.UpdateAlbumSummaryByAlbumID(albums.Items(i), &AConnection, &AConnection, &AConnection);
  AModule.DeleteUnmatchedSubtrackRecords(&AConnection);
  AModule.DeleteUnmatchedRecords(false, &AConnection);
  AModule.UpdateArtistAndGenreTable(&AConnection, &AConnection, false);
  return result;
}

} // namespace tavrin
