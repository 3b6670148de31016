/*
 * Looks up albums and their pictures in the library database for a synchronisation. AlbumIDOf()
 * keeps the rows of one folder at a time, so files that come grouped by folder cost one query a
 * folder. Both lookups share FBroken: after a database error they log once and then answer "none"
 * without asking again.
 */
#include "services/devices/sync/SyncLibraryLookups.h"

#include "database/DatabaseSchema.h"
#include "database/SQLPaths.h"
#include "foundation/Journal.h"
#include "foundation/UserFolders.h"
#include "platform/ado/AdoRow.h"
#include "platform/fileio/FileReplacer.h"

namespace tavrin {

TSyncLibraryLookup::TSyncLibraryLookup(TAdoConnectParams AParams) : FConnection(std::move(AParams)) {}

TSyncLibraryLookup::~TSyncLibraryLookup() = default;

int TSyncLibraryLookup::AlbumIDOf(const QString &AFile)
{
  const qsizetype slash = AFile.lastIndexOf(QLatin1Char('/'));
  if (slash < 0 || FBroken)
    return -1;
  // For "/a.mp3" the slash is at 0 and left(0) would be empty, so the root is named outright.
  const QString folder = slash == 0 ? QStringLiteral("/") : AFile.left(slash);
  if (folder != FFolder || FFolder.isEmpty()) {
    FFolder = folder;
    FAlbums.clear();
    try {
      const TSQLCondition in = sqlpaths::FolderIs(schema::EngineOf(FConnection), QStringLiteral("path"), folder);
      FConnection.ReadRows(QStringLiteral("SELECT filename, album_id FROM tblDetail WHERE ") + in.SQL, in.Values,
                           [this](const TAdoRow &ARow) {
                             // A row without an album is stored as -1, the same answer as for a
                             // file the library does not know.
                             FAlbums.insert(ARow.Text(0), ARow.IsNull(1) ? -1 : ARow.Int(1));
                             return true;
                           });
    } catch (const std::exception &AError) {
      FBroken = true;
      AddToLog(
          QStringLiteral("DevSync: the albums of %1 cannot be read: %2").arg(folder, QString::fromUtf8(AError.what())),
          elWarning);
    }
  }
  return FAlbums.value(AFile.mid(slash + 1), -1);
}

QString TSyncLibraryLookup::PictureOf(int AAlbumID, bool AThumbnail)
{
  if (AAlbumID < 0 || FBroken)
    return QString();
  try {
    if (!AThumbnail)
      return FConnection.Scalar(QStringLiteral("SELECT AlbumPicturePath FROM tblAlbums WHERE album_id = ?"), {AAlbumID})
          .toString();
    const QByteArray picture =
        FConnection.Scalar(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE album_id = ?"), {AAlbumID})
            .toByteArray();
    if (picture.isEmpty())
      return QString();
    // Made at the first thumbnail and owned by this object. QTemporaryDir deletes its folder when
    // destroyed, so the paths returned below are valid only as long as the lookup lives.
    if (!FThumbnails) {
      FThumbnails = std::make_unique<QTemporaryDir>(TempFolder() + QStringLiteral("sync-pictures-XXXXXX"));
      if (!FThumbnails->isValid())
        return QString();
    }
    const QString file = FThumbnails->filePath(QStringLiteral("album-%1.jpg").arg(AAlbumID));
    ReplaceFileContent(file, picture);
    return file;
  } catch (const EFileReplaceError &AError) {
    // FBroken stays unset here: the database did answer, so later albums are still tried.
    AddToLog(QStringLiteral("DevSync: the thumbnail of album %1 cannot be written: %2")
                 .arg(AAlbumID)
                 .arg(QString::fromUtf8(AError.what())),
             elWarning);
    return QString();
  } catch (const std::exception &AError) {
    FBroken = true;
    AddToLog(QStringLiteral("DevSync: the picture of album %1 cannot be read: %2")
                 .arg(AAlbumID)
                 .arg(QString::fromUtf8(AError.what())),
             elWarning);
  }
  return QString();
}

} // namespace tavrin
