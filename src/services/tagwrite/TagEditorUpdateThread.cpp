#include "services/tagwrite/TagEditorUpdateThread.h"

#include "services/tagwrite/ChangedByTagging.h"
#include "services/tagwrite/TagWriterQueue.h"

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
#include "tags/TagCacheWriters.h"
#include "tags/TagSettings.h"
#include "tags/id3v2/ID3v2TagIterator.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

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

TTagEditorUpdateThread *TTagEditorUpdateThread::Start(const TToolFileList &AFileList, TTagEditorUpdateServices AServices,
                                                      std::map<int, TTagWriteItem> AEdits, QObject *AContext,
                                                      TProgressHandler AProgress, std::function<void()> AEnd)
{
  auto *run = new TTagEditorUpdateThread(AFileList, false, std::move(AServices));
  run->FEdits = std::move(AEdits);
  if (AProgress)
    connect(run, &TTagEditorUpdateThread::Progress, AContext, std::move(AProgress), Qt::QueuedConnection);
  TTagWriterQueue::Instance().RunHeld(run, AContext, std::move(AEnd));
  return run;
}


bool TTagEditorUpdateThread::OnDisc(const TFileListItemEx &AItem) const
{
  return AItem.Exists && !TQWJClassHelperBase::IsCDAFile(AItem.Filename) && !FServices.OfflineMode;
}

void TTagEditorUpdateThread::GatherEdits()
{
  for (int i = 0; i < FFileList.Count(); ++i) {
    const TFileListItemEx &item = FFileList.GetItem(i);
    if (!item.Modified) {
      FEdits.erase(i);
      continue;
    }
    TTagWriteItem &edit = FEdits[i];
    edit.Filename = item.Filename;
    edit.DatabaseID = item.DatabaseID;
    edit.ForceClearWAVIntergerTags = item.ForceClearWAVIntergerTags;
    // The shown file's edit, held in memory: rendered once here, and not read from a cache.
    if (!edit.Master && edit.Edited)
      edit.Master = TTagWriteService::MasterOf(*edit.Edited);
    edit.Edited.reset();
    if (edit.Master)
      continue;
    // A file the user stepped away from: its edit is the cache the editor kept of it, read here once. A cache
    // that is not one whole tag is no edit: taken for one, it would empty the file's tags and its rows.
    const QString cache = FFileList.GetID3v2CacheFilename(i);
    std::optional<QByteArray> tag;
    try {
      tag = TCacheWriteJob::OfCaches(item.Filename, cache, false).ID3v2();
    } catch (const std::exception &e) {
      AddToLog(QStringLiteral("Tag editor: the edit of %1 is unreadable: %2").arg(item.Filename, QString::fromUtf8(e.what())),
               elWarning);
      FUnwritable.push_back({i, QString::fromUtf8(e.what())});
      FFileList.SetModified(i, false);
      FEdits.erase(i);
      continue;
    }
    if (!tag) {
      FEdits.erase(i);
      continue;
    }
    edit.Master = std::make_shared<TQWJAudioFile>();
    edit.Master->LoadID3v2Cache(*tag, QString());
    if (QFileInfo::exists(FFileList.GetID3v1CacheFilename(i)))
      edit.ID3v1CacheFile = FFileList.GetID3v1CacheFilename(i);
    if (QFileInfo::exists(FFileList.GetLyrics3CacheFilename(i)))
      edit.Lyrics3CacheFile = FFileList.GetLyrics3CacheFilename(i);
  }
}

void TTagEditorUpdateThread::StoreAlbumPictureFromFile(TAdoConnection &ACon, const QString &AFilename, int ADetailID,
                                                       const TQWJAudioFile &AEdit)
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
  const TID3v2TagIterator *pictures = AEdit.ID3v2Iterator();
  if (albumID <= 0 || !pictures || pictures->APICCount() == 0)
    return;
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

void TTagEditorUpdateThread::UpdateRows(TAdoConnection *ACon)
{
  const int count = FFileList.Count();
  for (int i = 0; i < count; ++i) {
    AddToLog(QStringLiteral("Process file: %1").arg(i), elInfo, true);
    const TFileListItemEx &item = FFileList.GetItem(i);
    if (!item.Modified)
      continue;
    Q_EMIT Progress(i + 1, count, item.Filename, QString());
    const bool onDisc = OnDisc(item);
    if (onDisc) {
      // A file that cannot be written keeps its row: the row would otherwise show tags the file never gets.
      const QString refusal = TagEditorWriteRefusal(item.Filename, FServices.WriteSettings.IgnoreReadOnly);
      if (!refusal.isEmpty()) {
        AddToLog(QStringLiteral("Tag editor: %1 cannot be written: %2").arg(item.Filename, refusal), elWarning);
        FUnwritable.push_back({i, refusal});
        FFileList.SetModified(i, false);
        FEdits.erase(i);
        continue;
      }
      FFileList.SetCopyOriginalContents(i, false);
    }
    const auto edit = FEdits.find(i);
    if (edit == FEdits.end() || !ACon)
      continue;
    FWriter->WriteRows(edit->second, onDisc, *ACon);
    StoreAlbumPictureFromFile(*ACon, item.Filename, item.DatabaseID, *edit->second.Master);
  }
}

void TTagEditorUpdateThread::WriteFiles(TAdoConnection *ACon)
{
  for (auto &[index, edit] : FEdits) {
    const TFileListItemEx &item = FFileList.GetItem(index);
    if (!item.Modified || !OnDisc(item))
      continue;
    edit.CopyOriginalTags = item.CopyOriginalContents;
    const TTagWriteResult result = FWriter->WriteFile(edit);
    if (result.Outcome == TTagWriteOutcome::Deferred) {
      FDeferred << item.Filename;
      continue;
    }
    if (result.Outcome == TTagWriteOutcome::Written)
      continue;
    // The file keeps its tags; its rows, which took the edit already, follow the file again.
    AddToLog(QStringLiteral("Tag editor: %1 not written: %2").arg(item.Filename, result.Error.ExceptionMessage),
             elWarning);
    FWriteFailures << result.Error;
    FFileList.SetModified(index, false);
    if (ACon)
      if (const QString error = FWriter->RestoreRows(item.Filename, *ACon); !error.isEmpty())
        AddToLog(QStringLiteral("Rows of %1 not read again: %2").arg(item.Filename, error), elError);
  }
}

void TTagEditorUpdateThread::run()
{
  AddToLog(QStringLiteral("TTagEditorUpdateThread.Execute"), elInfo, true);
  QStringList files;
  for (int i = 0; i < FFileList.Count(); ++i)
    files << FFileList.GetFilename(i);
  FWriter = std::make_unique<TTagWriteService>(FServices.WriteSettings, FServices.Module);
  try {
    GatherEdits();
    std::optional<TAdoConnection> con;
    if (FServices.Module) {
      con.emplace(FServices.ConnectionParams);
      con->Open();
    }
    bool began = false;
    try {
      if (con && !con->InTransaction()) {
        con->BeginTrans();
        began = true;
      }
      UpdateRows(con ? &*con : nullptr);
      for (const auto &[index, edit] : FEdits)
        TChangedByTagging::GetInstance().CompareEdit(edit.Filename, *edit.Master);
      if (began)
        con->CommitTrans();
      FCommitted = true;
    } catch (...) {
      if (began && con->InTransaction())
        con->RollbackTrans();
      throw;
    }
    // Only once every row is in: a run whose rows were rolled back writes no file.
    WriteFiles(con ? &*con : nullptr);
    if (con) {
      FServices.Module->UpdateCache(&*con);
      FServices.Module->UpdateArtistAndGenreTable(&*con, &*con, false);
    }
    TTavrinSession::GetInstance()->SetUpdatingDatabase(false);
    Q_EMIT Progress(0, FFileList.Count(), QString(), TTavrinTranslationEngine::GetInstance().MiscString(573));
    if (con) {
      FixMySQLNULLBugs(*con);
      if (FServices.AlbumModule)
        FRefreshedByAlbumUpdate = FServices.AlbumModule->PerformAlbumUpgrade(files, false, &*con);
      FServices.Module->UpdateAffectedAlbumCache(&*con);
    }
  } catch (const std::exception &e) {
    FError = QString::fromUtf8(e.what());
    AddToLog(QStringLiteral("The tag editor's rows were not updated: ") + FError, elError);
  }
  TTavrinSession::GetInstance()->SetUpdatingDatabase(false);
}

} // namespace tavrin
