/*
 * Moves stored track and picture paths from one folder to another after the files themselves have
 * moved. Remap settles the volume first, through TargetVolume unless the caller names one, then
 * registers the destination root and rewrites tblDetail and tblAlbums inside a single transaction.
 */
#include "services/dbadmin/maintenance/PathRemap.h"

#include "core/files/FileVolumeList.h"
#include "database/DatabaseSchema.h"
#include "database/SQLPaths.h"
#include "database/TavrinDataModule.h"
#include "foundation/Paths.h"
#include "platform/ado/AdoConnection.h"

#include <QList>
#include <QPair>

namespace tavrin {

int TPathRemapper::TargetVolume(const QString &ASource, const QString &ADestination)
{
  TFileVolumeList roots;
  TTavrinDataModule::GetVolumePaths(FConnection, roots);
  bool isNew = false;
  const int target =
      TTavrinDataModule::CalculateVolumeIDForPath(roots, paths::WithTrailingSlash(ADestination), -1, isNew);
  // A destination that is not new lies under a registered root, whose volume wins over the
  // source's.
  if (!isNew)
    return target;
  return TTavrinDataModule::CalculateVolumeIDForPath(roots, paths::WithTrailingSlash(ASource), -1, isNew);
}

QString TPathRemapper::VolumeName(int AVolume) { return TTavrinDataModule::GetVolumeName(FConnection, AVolume); }

TPathRemapCounts TPathRemapper::Remap(const QString &ASource, const QString &ADestination, std::optional<int> AVolume)
{
  const QString source = paths::WithoutTrailingSlash(ASource);
  const QString destination = paths::WithoutTrailingSlash(ADestination);
  const int volume = AVolume ? *AVolume : TargetVolume(source, destination);
  TPathRemapCounts counts;
  // The new values are worked out from the rows read first, then written: no read stays open during the writes.
  const auto moved = [&](const QString &ATable, const QString &AKey, const QString &AColumn, bool AFolderColumn) {
    const TSQLCondition below = sqlpaths::FolderAndBelow(FEngine, AColumn, source);
    QList<QPair<QVariant, QString>> changes;
    for (auto rs = FConnection.Query(QStringLiteral("SELECT %1, %2 FROM %3 WHERE ").arg(AKey, AColumn, ATable) + below.SQL,
                                     below.Values);
         !rs->Eof(); rs->MoveNext()) {
      // With source "/old/music" and destination "/mnt/music", "/old/music/a" becomes
      // "/mnt/music/a". A row the condition let through but Rebase does not place in the source
      // gives no value and stays as it is.
      const std::optional<QString> rebased = paths::Rebase(rs->Field(1).toString(), source, destination);
      if (!rebased)
        continue;
      // Track rows hold a folder, kept without a trailing slash; picture rows hold a path that is
      // taken over as rebased.
      const QString value = AFolderColumn ? paths::WithoutTrailingSlash(*rebased) : *rebased;
      // Checked while collecting, so a path is tested before the first update of its table.
      schema::CheckPathFits(value);
      changes.append({rs->Field(0), value});
    }
    return changes;
  };
  // The root, the tracks and the pictures belong together: an exception before Commit must leave
  // none of them changed.
  TAdoTransaction transaction(FConnection);
  // -1, whether worked out or passed in, means no volume: no root is registered and the updates
  // leave volume_id alone.
  if (volume != -1)
    TTavrinDataModule::MergeVolumePaths(FConnection, paths::WithTrailingSlash(destination), volume);
  for (const auto &[id, path] : moved(QStringLiteral("tblDetail"), QStringLiteral("detail_id"), QStringLiteral("path"), true)) {
    if (volume == -1)
      FConnection.Execute(QStringLiteral("UPDATE tblDetail SET path=? WHERE detail_id=?"), {path, id});
    else
      FConnection.Execute(QStringLiteral("UPDATE tblDetail SET path=?, volume_id=? WHERE detail_id=?"),
                          {path, volume, id});
    ++counts.Tracks;
  }
  for (const auto &[id, path] :
       moved(QStringLiteral("tblAlbums"), QStringLiteral("Album_ID"), QStringLiteral("AlbumPicturePath"), false)) {
    FConnection.Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPicturePath=? WHERE Album_ID=?"), {path, id});
    ++counts.Pictures;
  }
  transaction.Commit();
  return counts;
}

} // namespace tavrin
