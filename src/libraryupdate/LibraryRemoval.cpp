#include "libraryupdate/LibraryRemoval.h"

#include "database/DatabaseConnection.h"
#include "database/SQLIdLists.h"
#include "database/TavrinDataModule.h"
#include "foundation/IntegerList.h"
#include "libraryupdate/ManagementDataModule.h"
#include "platform/ado/AdoConnection.h"
#include "platform/shell/Shell.h"

#include <QFileInfo>

namespace tavrin {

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
  TTavrinDataModule::FixMySQLNULLBugs(AConnection);
  for (int i = 0; i < albums.Count(); ++i)
    AModule.UpdateAlbumSummaryByAlbumID(albums.Items(i), &AConnection, &AConnection, &AConnection);
  AModule.DeleteUnmatchedSubtrackRecords(&AConnection);
  AModule.DeleteUnmatchedRecords(false, &AConnection);
  AModule.UpdateArtistAndGenreTable(&AConnection, &AConnection, false);
  return result;
}

} // namespace tavrin
