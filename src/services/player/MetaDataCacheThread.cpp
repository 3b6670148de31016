/*
 * Gathers on a worker thread what is shown of one file: its tags, its database id, and through
 * that id the album id and picture. A stream stops at once, and a file without a detail id ends
 * with its tags only. The results are members written without a lock, so they may be read only
 * after the thread has ended.
 */
#include "services/player/MetaDataCacheThread.h"

#include "database/DatabaseCommandHelper.h"
#include "database/TavrinDataModule.h"
#include "foundation/Journal.h"
#include "foundation/QWJClassHelperBase.h"
#include "libraryupdate/ManagementDataModule.h"
#include "tags/QWJAudioFile.h"

#include <QFileInfo>

namespace tavrin {

TMetaDataCacheThread::TMetaDataCacheThread(const QString &AFilename, QObject *AParent)
  : TWorkerThread(AParent), FFilename(AFilename)
{
  // Set here because run() returns early for a stream, whose snapshot would otherwise name no
  // file.
  FMetaData.ActiveFile = AFilename;
}

int TMetaDataCacheThread::DetailIDForFile(const QString &AFilename)
{
  try {
    QString path, name;
    TTavrinDataModule::SplitFilename(AFilename, path, name);
    TConnectionLease con = TDatabaseCommandHelper::CreateConnection();
    if (!con.Get())
      return -1;
    const QVariant id = con->Scalar(QStringLiteral("SELECT detail_id FROM tblDetail WHERE path = ? AND filename = ?"),
                                    {path, name});
    return id.isValid() && !id.isNull() ? id.toInt() : -1;
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("Now playing: no detail id for ") + AFilename + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    return -1;
  }
}

void TMetaDataCacheThread::run()
{
  // A stream has no tags to read and no album.
  if (TQWJClassHelperBase::IsStream(FFilename)) {
    FAlbumID = -1;
    return;
  }
  try {
    TQWJAudioFile af;
    const bool loaded = QFileInfo(FFilename).isFile() && af.LoadFromFile(FFilename);
    FMetaData = TNowPlayingMetaData::FromFile(FFilename, loaded ? &af : nullptr);
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("Now playing: tags of ") + FFilename + QStringLiteral(" unreadable: ") + QString::fromUtf8(e.what()));
    FMetaData = TNowPlayingMetaData::FromFile(FFilename, nullptr);
  }
  // Must follow both branches above, since FromFile replaces the whole snapshot, this id included.
  FMetaData.DatabaseID = DetailIDForFile(FFilename);
  if (FMetaData.DatabaseID < 0)
    return;
  if (TManagementDataModule *module = MMDM())
    FAlbumID = module->GetAlbumIDAndOriginalPicFromDetailID(FMetaData.DatabaseID, FStoredOrgPicture);
  if (!FStoredOrgPicture.isEmpty() && QFileInfo(FStoredOrgPicture).isFile()) {
    const QImage picture(FStoredOrgPicture);
    if (!picture.isNull()) {
      // Scaling keeps the proportions: a 600 x 300 picture gives a 48 x 24 thumbnail and a 130 x
      // 65 picture. One of 100 x 80 stays as it is for the larger use, as only pictures above 130
      // on a side are reduced.
      FThumbnail = picture.scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation);
      FPicture = picture.width() > 130 || picture.height() > 130
                   ? picture.scaled(130, 130, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                   : picture;
    }
  }
}

} // namespace tavrin
