/*
 * Reads the library's folders and tracks from the database and prepares tag cache files from the
 * rows. RootFolders gives the top of the folder tree and SubFolders one level below a given
 * folder. CollectTracks turns chosen folders into a TToolFileList, which PrepareCaches must be
 * given afterwards. That list carries the state between the two: file name, row id and a modified
 * flag that ends up set only where the caches were made.
 */
#include "services/dbadmin/maintenance/LibraryToTags.h"

#include "core/helpers/QWJClassHelper.h"
#include "database/SQLPaths.h"
#include "foundation/Paths.h"
#include "libraryupdate/ManagementDataModule.h"
#include "platform/ado/AdoConnection.h"
#include "tags/QWJAbstractFile.h"
#include "tags/QWJAudioFile.h"
#include "tags/ToolFileList.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace tavrin {

QList<TLibraryTagFolder> TLibraryToTags::RootFolders()
{
  QList<TLibraryTagFolder> roots;
  QSet<QString> seen;
  // DISTINCT works on the pair of path and volume, so a root stored under two volumes arrives
  // twice, and the set drops the second.
  FConnection.ReadRows(QStringLiteral("SELECT DISTINCT path, volume_id FROM tblVolumePaths ORDER BY path"), {},
                       [&](const TAdoRow &ARow) {
                         const QString root = ARow.Value(0).toString();
                         // "/music" and "/music/" both become "/music" and count as one folder,
                         // while the entry's name keeps the spelling read first. "/" goes round
                         // the slash removal because the slash is its whole path.
                         const QString folder = root == QLatin1String("/") ? root : paths::WithoutTrailingSlash(root);
                         if (!folder.isEmpty() && !seen.contains(folder)) {
                           seen.insert(folder);
                           // -1 stands for a row without a volume.
                           roots.append({root, folder, ARow.IsNull(1) ? -1 : ARow.Value(1).toInt()});
                         }
                         return true;
                       });
  return roots;
}

QList<TLibraryTagFolder> TLibraryToTags::SubFolders(const QString &AFolder)
{
  // The trailing slash makes the prefix test below stop at a folder boundary: "/music/" does not
  // match "/music2/a".
  const QString folder = paths::WithTrailingSlash(AFolder);
  const TSQLCondition below = sqlpaths::FolderAndBelow(FEngine, QStringLiteral("path"), folder);
  QList<TLibraryTagFolder> children;
  QSet<QString> seen;
  FConnection.ReadRows(QStringLiteral("SELECT path, MIN(volume_id) FROM tblDetail WHERE ") + below.SQL +
                           QStringLiteral(" GROUP BY path"),
                       below.Values, [&](const TAdoRow &ARow) {
                         const QString path = ARow.Value(0).toString();
                         // The folder's own tracks and a stored path that only starts the same are not children.
                         if (!path.startsWith(folder) || path.size() == folder.size())
                           return true;
                         // Only the first part below the folder counts: for "/music/", the path
                         // "/music/rock/live" gives "rock" and the child "/music/rock". A later
                         // "/music/rock/studio" gives the same name and is skipped, so the child
                         // keeps the volume of the row met first.
                         const QString name = path.mid(folder.size()).section(QLatin1Char('/'), 0, 0);
                         if (!name.isEmpty() && !seen.contains(name)) {
                           seen.insert(name);
                           children.append({name, folder + name, ARow.IsNull(1) ? -1 : ARow.Value(1).toInt()});
                         }
                         return true;
                       });
  std::sort(children.begin(), children.end(), [](const TLibraryTagFolder &A, const TLibraryTagFolder &B) {
    const int c = A.Name.compare(B.Name, Qt::CaseInsensitive);
    // Names that differ only in case are separate folders, so the exact comparison breaks the tie
    // and keeps their order fixed.
    return c != 0 ? c < 0 : A.Name < B.Name;
  });
  return children;
}

int TLibraryToTags::CollectTracks(const QStringList &AFolders, bool AOnlyNewer, TToolFileList &AResult)
{
  AResult.ClearList();
  QStringList folders;
  for (const QString &folder : AFolders)
    folders.append(folder == QLatin1String("/") ? folder : paths::WithoutTrailingSlash(folder));
  QStringList kept;
  // Nested choices are reduced to their outermost folders: with "/music" and "/music/rock" only
  // "/music" is queried. Without this, tracks in "rock" would be added twice.
  TQWJClassHelper::FindAllRootPaths(folders, kept);
  for (const QString &folder : std::as_const(kept)) {
    const TSQLCondition below = sqlpaths::FolderAndBelow(FEngine, QStringLiteral("path"), folder);
    FConnection.ReadRows(QStringLiteral("SELECT filename, file_timestamp, path, detail_id FROM tblDetail WHERE ") +
                             below.SQL,
                         below.Values, [&](const TAdoRow &ARow) {
                           const QString path = ARow.Value(2).toString();
                           // The path is tested again here, so the result doesn't depend on how
                           // exactly the engine's condition compares text.
                           if (!paths::IsSameOrInside(path, folder))
                             return true;
                           const QString file = paths::Join(path, ARow.Value(0).toString());
                           const qint64 stamp = ARow.IsNull(1) ? 0 : ARow.Value(1).toLongLong();
                           // An equal age counts as not newer: with a stored stamp of 1000, a file
                           // of age 1000 is passed over and one of age 999 is taken. A null stamp
                           // was read as 0 and is therefore taken.
                           if (AOnlyNewer && stamp != 0 && qint64(TQWJAbstractFile::FileAge(file)) >= stamp)
                             return true;
                           AResult.AddFile(file, ARow.Value(3).toInt(), false);
                           return true;
                         });
  }
  return AResult.Count();
}

void TLibraryToTags::PrepareCaches(TToolFileList &AList, const TLibraryTagOptions &AOptions,
                                   TManagementDataModule &AModule, TAdoConnection *AConnection,
                                   const std::function<void(const QString &)> &AProgress)
{
  // One tag object for the whole list, its tags dropped before each file.
  TQWJAudioFile tags;
  for (int i = 0; i < AList.Count(); ++i) {
    const QString file = AList.GetFilename(i);
    if (AProgress)
      AProgress(file);
    // Without this, tags of the previous file could end up in this one's cache, since the object
    // is shared.
    tags.InvalidateTags(true, true, true, true, true);
    // Cleared before the first check, so that each early continue leaves the entry unmarked.
    AList.SetModified(i, false);
    if (!QFileInfo(file).isFile() || !tags.LoadFromFile(file))
      continue;
    const QString cache = AList.GetID3v2CacheFilename(i);
    try {
      if (AOptions.Merge) {
        // The file's own values must be in the ID3v2 tag before the merge, which fills just the
        // fields still empty there.
        tags.RemapTagContentsToID3v2();
        AModule.CreateID3v2CacheFromDatabaseMergeFields(tags, AList.GetDatabaseID(i), true, AConnection);
        tags.SaveID3v2CacheAsFile(cache);
      } else {
        // This call is given the cache's name and needs no separate save, unlike the merge branch.
        AModule.CreateID3v2CacheFromDatabaseAsAudioFileObject(tags, AList.GetDatabaseID(i), cache, true, AConnection);
      }
      if (AOptions.ID3v1)
        tags.SaveID3v1CacheAsFile(AList.GetID3v1CacheFilename(i));
    } catch (const ETrackNotFound &) {
      // The row went while the list was prepared: nothing to write from.
      QFile::remove(cache);
      continue;
    }
    // Reached only after the caches were written. An exception other than ETrackNotFound leaves
    // the loop, with this entry unmarked and the later ones untouched.
    AList.SetModified(i, true);
  }
}

} // namespace tavrin
