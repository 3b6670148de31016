#include "tageditor/TagEditorDatabaseThread.h"

#include "tageditor/ChangedByTagging.h"

#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/MySQLNullValues.h"
#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "foundation/QWJClassHelperBase.h"
#include "libraryupdate/AlbumDetailUpdate.h"
#include "libraryupdate/ManagementDataModule.h"
#include "tags/QWJAbstractFile.h"
#include "tags/QWJAudioFile.h"
#include "tags/TagSettings.h"
#include "tags/id3v2/ID3v2TagIterator.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {

namespace {

// Why the tag writer could not write AFilename now, or empty when it can: the file must still be there and
// readable (its tag is read again to be written), writable unless write-protected files are to be written anyway
// (the writer lifts the protection itself then), and in a folder that takes new files (a tag that grows is
// written into a new file that replaces the old one).
QString TagEditorWriteRefusal(const QString &AFilename, bool AIgnoreReadOnly)
{
  const QByteArray path = QFile::encodeName(AFilename);
  struct stat st {};
  if (::stat(path.constData(), &st) != 0)
    return QString::fromLocal8Bit(std::strerror(errno));
  if (::access(path.constData(), R_OK) != 0)
    return QString::fromLocal8Bit(std::strerror(errno));
  if (!AIgnoreReadOnly && ::access(path.constData(), W_OK) != 0)
    return QString::fromLocal8Bit(std::strerror(errno));
  if (::access(QFile::encodeName(paths::FolderOf(AFilename)).constData(), W_OK | X_OK) != 0)
    return QStringLiteral("%1 (%2)").arg(QString::fromLocal8Bit(std::strerror(errno)), paths::FolderOf(AFilename));
  return QString();
}

} // namespace

TTagEditorUpdateThread::TTagEditorUpdateThread(const TToolFileList &AFileList, bool AExternalMode,
                                               TTagEditorUpdateServices AServices, QObject *AParent)
  : TWorkerThread(AParent), FFileList(AFileList.CacheFolder()), FExternalMode(AExternalMode),
    FServices(std::move(AServices))
{
  FFileList.CopyFrom(AFileList, false);
  AddToLog(QStringLiteral("TTagEditorUpdateThread.CreateThread"), elInfo, true);
}

TTagEditorUpdateThread::~TTagEditorUpdateThread() = default;

void TTagEditorUpdateThread::StoreAlbumPictureFromFile(TAdoConnection &ACon, const QString &AFilename, int ADetailID,
                                                       const QString &AID3v2Cache)
{
  if (FServices.OfflineMode || ADetailID == -1 || !QFileInfo::exists(AFilename) || !FServices.Pictures)
    return;
  int albumID = -1;
  try {
    int withPicture = -1;
    if (FServices.Module->HasAlbumPictureByDetailID(ADetailID, withPicture, &ACon))
      return;
    albumID = FServices.Module->GetAlbumIDFromDetailID(ADetailID, &ACon);
  } catch (const std::exception &e) {
    // Not knowing whether the album has a picture, its picture is left alone.
    AddToLog(QStringLiteral("Album picture state of track %1 not read: %2").arg(ADetailID).arg(QString::fromUtf8(e.what())),
             elError);
    FSkippedPictureAlbums << ADetailID;
    return;
  }
  if (albumID <= 0 || !QFileInfo::exists(AID3v2Cache))
    return;
  {
    TQWJAudioFile cache;
    cache.LoadFromFile(AID3v2Cache);
    if (cache.ID3v2Iterator()->APICCount() == 0)
      return;
  }
  TQWJAudioFile audio;
  audio.LoadFromFile(AFilename);
  // A file of its own in the private temporary folder, gone afterwards.
  const QString picture = audio.ExtractOptimalFrontPicture();
  if (picture.isEmpty() || !QFileInfo::exists(picture))
    return;
  try {
    FServices.Pictures->StoreAlbumPicture(albumID, picture);
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("Album picture of album %1 not stored: %2").arg(albumID).arg(QString::fromUtf8(e.what())),
             elError);
  }
  QFile::remove(picture);
}

void TTagEditorUpdateThread::UpdateRows(TAdoConnection &ACon)
{
  const int count = FFileList.Count();
  for (int i = 0; i < count; ++i) {
    AddToLog(QStringLiteral("Process file: %1").arg(i), elInfo, true);
    const TFileListItemEx &item = FFileList.GetItem(i);
    if (!item.Modified)
      continue;
    Q_EMIT Progress(i + 1, count, item.Filename, QString());
    const QString cache = FFileList.GetID3v2CacheFilename(i);
    if (item.Exists && !TQWJClassHelperBase::IsCDAFile(item.Filename) && !FServices.OfflineMode) {
      // A file that cannot be written keeps its row: the row would otherwise show tags the file never gets.
      const QString refusal = TagEditorWriteRefusal(item.Filename, TagSettings::IgnoreReadOnly());
      if (!refusal.isEmpty()) {
        AddToLog(QStringLiteral("Tag editor: %1 cannot be written: %2").arg(item.Filename, refusal), elWarning);
        FUnwritable.push_back({i, refusal});
        FFileList.SetModified(i, false);
        continue;
      }
      FFileList.SetCopyOriginalContents(i, false);
      // Every row of the file's folder and name (compared byte for byte).
      const auto rows = ACon.Query(QStringLiteral("SELECT detail_id FROM tblDetail WHERE path = ? AND filename = ?"),
                                   {paths::FolderOf(item.Filename), paths::NameOf(item.Filename)});
      QList<int> ids;
      for (; !rows->Eof(); rows->MoveNext())
        ids << rows->Field(0).toInt();
      for (int id : ids)
        FServices.Module->DBUpdateMP3DetailFromCache(id, cache, qint64(TQWJAbstractFile::FileAge(item.Filename)), &ACon);
    } else {
      FServices.Module->DBUpdateMP3DetailFromCache(item.DatabaseID, cache, 0, &ACon);
    }
    StoreAlbumPictureFromFile(ACon, item.Filename, item.DatabaseID, cache);
  }
}

void TTagEditorUpdateThread::run()
{
  AddToLog(QStringLiteral("TTagEditorUpdateThread.Execute"), elInfo, true);
  QStringList files;
  for (int i = 0; i < FFileList.Count(); ++i)
    files << FFileList.GetFilename(i);
  try {
    TAdoConnection con(FServices.ConnectionParams);
    con.Open();
    bool began = false;
    try {
      if (!con.InTransaction()) {
        con.BeginTrans();
        began = true;
      }
      UpdateRows(con);
      TChangedByTagging::GetInstance().CompareDataFromFileList(FFileList);
      if (began)
        con.CommitTrans();
      FCommitted = true;
    } catch (...) {
      if (began && con.InTransaction())
        con.RollbackTrans();
      throw;
    }
    FServices.Module->UpdateCache(&con);
    FServices.Module->UpdateArtistAndGenreTable(&con, &con, false);
    TTavrinSession::GetInstance()->SetUpdatingDatabase(false);
    Q_EMIT Progress(0, FFileList.Count(), QString(), TTavrinTranslationEngine::GetInstance().MiscString(573));
    FixMySQLNULLBugs(con);
    if (FServices.AlbumModule)
      FRefreshedByAlbumUpdate = FServices.AlbumModule->PerformAlbumUpgrade(files, false, &con);
    FServices.Module->UpdateAffectedAlbumCache(&con);
  } catch (const std::exception &e) {
    FError = QString::fromUtf8(e.what());
    AddToLog(QStringLiteral("The tag editor's rows were not updated: ") + FError, elError);
  }
  TTavrinSession::GetInstance()->SetUpdatingDatabase(false);
  if (FServices.ResumeWriter)
    FServices.ResumeWriter();
}

} // namespace tavrin
