// Path and volume-path maintenance of the main data module. Folders are compared byte for byte and only a
// leading folder is ever replaced (foundation/Paths.h); each change of several rows is one transaction.

#include "database/TavrinDataModule.h"

#include "core/files/FileVolumeList.h"
#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "core/helpers/QWJClassHelper.h"
#include "database/DatabaseSchema.h"
#include "database/LibraryServices.h"
#include "database/RegTavrinDatabaseSettings.h"
#include "database/DatabaseEnvironment.h"
#include "database/SQLIdLists.h"
#include "database/SQLPaths.h"

#include <QSet>

namespace tavrin {

namespace {

// The activity window for the length of a change.
class TActivity
{
public:
  explicit TActivity(const QString &AText)
  {
    if (LibraryServices())
      LibraryServices()->ShowActivity(AText);
  }
  ~TActivity()
  {
    if (LibraryServices())
      LibraryServices()->HideActivity();
  }
  TActivity(const TActivity &) = delete;
  TActivity &operator=(const TActivity &) = delete;
};

// Moves every row of a query (key, path) whose path lies in AOldFolder to the same place under ANewFolder.
// AFolderColumn: the rows hold folders (no trailing "/" kept); otherwise file names.
void RebaseRows(TAdoConnection &ACon, const QString &ASelect, const QVariantList &AValues, const QString &AUpdate,
                const QString &AOldFolder, const QString &ANewFolder, bool AFolderColumn)
{
  QList<QPair<QVariant, QString>> changes;
  for (auto rs = ACon.Query(ASelect, AValues); !rs->Eof(); rs->MoveNext()) {
    const std::optional<QString> moved = paths::Rebase(rs->Field(1).toString(), AOldFolder, ANewFolder);
    if (!moved)
      continue;
    const QString value = AFolderColumn ? paths::WithoutTrailingSlash(*moved) : *moved;
    schema::CheckPathFits(value);
    changes.append({rs->Field(0), value});
  }
  for (const auto &change : std::as_const(changes))
    ACon.Execute(AUpdate, {change.second, change.first});
}

} // namespace

void TTavrinDataModule::ChangeDriveLetterForItems(const QString &AOldRoot, const QString &ANewRoot, const QString &AInSQL)
{
  const TActivity activity(QStringLiteral("Processing... "));
  ChangeDriveLetterForItems(FConnection, AOldRoot, ANewRoot, AInSQL);
}

void TTavrinDataModule::ChangeDriveLetterForItems(TAdoConnection &AConnection, const QString &AOldRoot,
                                                  const QString &ANewRoot, const QString &AInSQL)
{
  const QStringList pieces = sqlids::Pieces(AInSQL, 100);
  if (pieces.isEmpty())
    return;
  TAdoTransaction transaction(AConnection);
  for (const QString &piece : pieces)
    RebaseRows(AConnection, QStringLiteral("SELECT detail_id, path FROM tblDetail WHERE detail_id IN (%1)").arg(piece), {},
               QStringLiteral("UPDATE tblDetail SET path=? WHERE detail_id=?"), AOldRoot, ANewRoot, true);
  transaction.Commit();
}

void TTavrinDataModule::ChangePathForItem(int ADetailID, const QString &ANewPath, int ANewVolumeID)
{
  ChangePathForItem(FConnection, ADetailID, ANewPath, ANewVolumeID);
}

void TTavrinDataModule::ChangePathForItem(TAdoConnection &AConnection, int ADetailID, const QString &ANewPath,
                                          int ANewVolumeID)
{
  const QString folder = paths::WithoutTrailingSlash(ANewPath);
  schema::CheckPathFits(folder);
  AConnection.Execute(QStringLiteral("UPDATE tblDetail SET path=?, volume_id=? WHERE detail_id = ?"),
                      {folder, ANewVolumeID, ADetailID});
}

void TTavrinDataModule::ChangePathForItemsInPath(const QString &AOldPath, const QString &ANewPath)
{
  const TSQLCondition below = sqlpaths::FolderAndBelow(Engine(), QStringLiteral("path"), AOldPath);
  TAdoTransaction transaction(FConnection);
  RebaseRows(FConnection, QStringLiteral("SELECT detail_id, path FROM tblDetail WHERE ") + below.SQL, below.Values,
             QStringLiteral("UPDATE tblDetail SET path=? WHERE detail_id=?"), AOldPath, ANewPath, true);
  transaction.Commit();
}

void TTavrinDataModule::UpdatePathForAlbumItems(int AAlbumID, const QString &ANewPath)
{
  const QString folder = paths::WithoutTrailingSlash(ANewPath);
  schema::CheckPathFits(folder);
  FConnection.Execute(QStringLiteral("UPDATE tblDetail SET path=? WHERE album_id=?"), {folder, AAlbumID});
}

void TTavrinDataModule::UpdateAlbumPicturePaths(const QString &AOldPath, const QString &ANewPath)
{
  const TSQLCondition below = sqlpaths::FolderAndBelow(Engine(), QStringLiteral("AlbumPicturePath"), AOldPath);
  TAdoTransaction transaction(FConnection);
  RebaseRows(FConnection, QStringLiteral("SELECT Album_ID, AlbumPicturePath FROM tblAlbums WHERE ") + below.SQL,
             below.Values, QStringLiteral("UPDATE tblAlbums SET AlbumPicturePath=? WHERE Album_ID=?"), AOldPath,
             ANewPath, false);
  transaction.Commit();
}

void TTavrinDataModule::UpdateVolumePaths(const QString &APathList, int AVolID)
{
  TAdoTransaction transaction(FConnection);
  MergeVolumePaths(FConnection, APathList, AVolID);
  transaction.Commit();
}

void TTavrinDataModule::MergeVolumePaths(TAdoConnection &AConnection, const QString &APathList, int AVolID)
{
  QStringList merged;
  QSet<QString> old, autoSync;
  for (auto rs = AConnection.Query(QStringLiteral("SELECT path, AutoSync FROM tblVolumePaths WHERE volume_id = ?"), {AVolID});
       !rs->Eof(); rs->MoveNext()) {
    const QString folder = paths::WithTrailingSlash(rs->Field(0).toString());
    if (folder.isEmpty())
      continue;
    old.insert(folder);
    if (rs->Field(1).toInt() == 1)
      autoSync.insert(folder);
    if (!merged.contains(folder))
      merged.append(folder);
  }
  for (QString line : APathList.split(QLatin1Char('\n'))) {
    if (line.endsWith(QLatin1Char('\r')))
      line.chop(1);
    const QString folder = paths::WithTrailingSlash(line);
    if (!folder.isEmpty() && !merged.contains(folder))
      merged.append(folder);
  }
  QStringList roots;
  TQWJClassHelper::FindAllRootPaths(merged, roots);
  for (const QString &root : std::as_const(roots))
    schema::CheckPathFits(root);

  AConnection.Execute(QStringLiteral("DELETE FROM tblVolumePaths WHERE volume_id = ?"), {AVolID});
  for (const QString &root : std::as_const(roots)) {
    const bool sync = !old.contains(root) || autoSync.contains(root);
    AConnection.Execute(QStringLiteral("INSERT INTO tblVolumePaths (volume_id, path, AutoSync) VALUES (?, ?, ?)"),
                        {AVolID, root, sync ? QVariant(1) : QVariant()});
  }
}

int TTavrinDataModule::CalculateVolumeIDForPath(const QString &APath, bool &AIsNewPath)
{
  TFileVolumeList list;
  GetVolumePaths(list);
  const int volume = CalculateVolumeIDForPath(list, APath, -1, AIsNewPath);
  return AIsNewPath ? GetDefaultVolume() : volume;
}

int TTavrinDataModule::CalculateVolumeIDForPath(const TFileVolumeList &AVolumePaths, const QString &APath,
                                                int ADefaultVolume, bool &AIsNewPath)
{
  const QString folder = APath.endsWith(QLatin1Char('/')) ? APath : paths::FolderOf(APath);
  AIsNewPath = false;
  // Any default but -1 keeps the list from asking the main window for its default (this runs on workers);
  // for a new path the answer is ours.
  const int volume = AVolumePaths.GetVolumeIDForPath(folder, 0, AIsNewPath);
  return AIsNewPath ? ADefaultVolume : volume;
}

int TTavrinDataModule::GetDefaultVolume()
{
  const int configured = DatabaseSettings().ActiveAddVolumeID();
  if (configured != -1 && GetLibraryIDByVolumeID(configured) != -1)
    return configured;
  return GetFirstVolumeID();
}

int TTavrinDataModule::GetDefaultVolume(TAdoConnection &AConnection, int AConfigured)
{
  if (AConfigured != -1 &&
      AConnection
          .Scalar(QStringLiteral("SELECT Count(*) FROM tblVolumes INNER JOIN tblLibraries ON "
                                 "tblLibraries.Library_ID = tblVolumes.Library_ID WHERE tblVolumes.Volume_ID=?"),
                  {AConfigured})
              .toInt() > 0)
    return AConfigured;
  const QVariant first = AConnection.Scalar(QStringLiteral("SELECT Min(Volume_ID) FROM tblVolumes"));
  return first.isNull() ? -1 : first.toInt();
}

void TTavrinDataModule::GetAutoSyncPaths(TFileVolumeList &AList)
{
  AList.Clear();
  std::unique_ptr<TAdoRecordset> rs;
  for (int attempt = 0; attempt < 2 && !rs; ++attempt) {
    try {
      rs = FConnection.Query(QStringLiteral("SELECT path, volume_id FROM tblVolumePaths WHERE AutoSync = 1"));
    } catch (const Exception &e) {
      AddToLog(QStringLiteral("GetAutoSyncPaths: ") + e.Message(), elError);
    }
  }
  for (; rs && !rs->Eof(); rs->MoveNext())
    AList.AddItem(paths::WithTrailingSlash(rs->Field(0).toString()), rs->Field(1).toInt(), true);
}

void TTavrinDataModule::AddDetailIDsFromPath(const QString &APath, QList<int> &AList)
{
  const TSQLCondition below = sqlpaths::FolderAndBelow(Engine(), QStringLiteral("path"), APath);
  for (auto rs = FConnection.Query(QStringLiteral("SELECT detail_id FROM tblDetail WHERE ") + below.SQL, below.Values);
       !rs->Eof(); rs->MoveNext())
    AList.append(rs->Field(0).toInt());
}

} // namespace tavrin
