/*
 * Takes one edit, rendered by MasterOf into a master, to the database rows and to the file.
 * WriteRows and WriteFile are separate calls, so when a file fails after its rows were written,
 * the caller has RestoreRows bring the rows back in line with the file. WriteFile ends in one of
 * three outcomes, and Defer is its way out for a held file.
 */
#include "services/tagwrite/TagWriteService.h"

#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "foundation/QWJClassHelperBase.h"
#include "foundation/TagSessionValues.h"
#include "foundation/UserFolders.h"
#include "libraryupdate/ManagementDataModule.h"
#include "platform/ado/AdoConnection.h"
#include "tags/QWJAbstractFile.h"
#include "tags/QWJAudioFile.h"
#include "tags/TagCacheWriters.h"
#include "tags/TagSettings.h"
#include "tags/ThrededTagUpdateManager.h"

#include <QFile>

#include <optional>
#include <utility>

namespace tavrin {

TTagWriteService::TSettings TTagWriteService::TSettings::FromSession()
{
  TSettings settings;
  settings.UseAPE2AndID3v1 = TagSessionValues().UseAPE2AndID3v1();
  settings.IgnoreReadOnly = TagSettings::IgnoreReadOnly();
  // A copy of the set as it is now: jobs queued later, those from Defer in the same run included,
  // are not in it.
  settings.HeldByJobs = TThrededTagUpdateManager::FilesHeldByJobs();
  settings.SaveCheck = TagUpdateServices::SaveCheck();
  return settings;
}

// Renders the tag to bytes and parses them into a new facade, so later changes to AEdited do not
// reach the master. With no bytes the master is empty but not null; WriteRows and WriteFile take a
// null Master to mean that there is no edit.
std::shared_ptr<TQWJAudioFile> TTagWriteService::MasterOf(TQWJAudioFile &AEdited)
{
  auto master = std::make_shared<TQWJAudioFile>();
  // No name: the master stands for no file on disc, as a cache does not.
  if (const std::optional<QByteArray> tag = AEdited.ID3v2CacheBytes())
    master->LoadID3v2Cache(*tag, QString());
  return master;
}

TTagWriteService::TTagWriteService(TSettings ASettings, TManagementDataModule *AModule)
  : FSettings(std::move(ASettings)), FModule(AModule)
{
}

TTagWriteService::~TTagWriteService() = default;

// Off disc only the row of DatabaseID is written, with 0 as its time stamp. On disc DatabaseID is
// not used: a file listed twice gets both rows updated, and one without a row gets none, with no
// error.
void TTagWriteService::WriteRows(const TTagWriteItem &AItem, bool AOnDisc, TAdoConnection &AConnection)
{
  if (!FModule || !AItem.Master)
    return;
  if (!AOnDisc) {
    FModule->DBUpdateMP3DetailFromMaster(AItem.DatabaseID, *AItem.Master, 0, &AConnection);
    return;
  }
  const auto rows = AConnection.Query(QStringLiteral("SELECT detail_id FROM tblDetail WHERE path = ? AND filename = ?"),
                                      {paths::FolderOf(AItem.Filename), paths::NameOf(AItem.Filename)});
  // The ids are gathered first, so no update runs on the connection while the loop still steps
  // through the result.
  QList<int> ids;
  for (; !rows->Eof(); rows->MoveNext())
    ids << rows->Field(0).toInt();
  const qint64 age = qint64(TQWJAbstractFile::FileAge(AItem.Filename));
  for (int id : std::as_const(ids))
    FModule->DBUpdateMP3DetailFromMaster(id, *AItem.Master, age, &AConnection);
}

TTagWriteResult TTagWriteService::WriteFile(const TTagWriteItem &AItem)
{
  TTagWriteResult result;
  if (!AItem.Master) {
    result.Error.ExceptionFile = AItem.Filename;
    result.Error.ExceptionMessage = QStringLiteral("No edit was handed over");
    return result;
  }
  // The flag, not the pointer, tells that the updater was asked for: a null answer is kept and not
  // asked for again with every file.
  if (!FDetailsMade) {
    FDetailsMade = true;
    FDetails = TagUpdateServices::CreateDetailUpdater();
  }
  TCacheWriteJob job = TCacheWriteJob::OfMaster(AItem.Filename, *AItem.Master, false, AItem.CopyOriginalTags);
  job.MasterID3v1 = AItem.MasterID3v1;
  job.MasterLyrics3 = AItem.MasterLyrics3;
  job.MasterID3v1EmptyYear = AItem.MasterID3v1EmptyYear;
  job.ID3v1CacheFile = AItem.MasterID3v1 ? QString() : AItem.ID3v1CacheFile;
  job.Lyrics3CacheFile = AItem.MasterLyrics3 ? QString() : AItem.Lyrics3CacheFile;
  job.IgnoreReadOnly = FSettings.IgnoreReadOnly;
  job.ForceClearWAVIntergerTags = AItem.ForceClearWAVIntergerTags;
  // In this order: the save check (except on a file the player has open, held unchecked, or a CD track, with
  // nothing to write), the format's writer, the check's release (the file's mode back, the player going on), and
  // only then the decision whether a file that was not written is held for a later turn.
  using TOutcome = TThrededTagUpdateManager::TApplyOutcome;
  QList<TTagSaveError> errors;
  // Stays Held for the file the player has open: the block below is skipped and the file goes
  // straight to Defer, with no attempt to write it.
  TOutcome outcome = TOutcome::Held;
  if (TagUpdateServices::PlayerActiveFile() != AItem.Filename) {
    std::optional<TSavePossible> checked;
    if (FSettings.SaveCheck && !TQWJClassHelperBase::IsCDAFile(AItem.Filename))
      checked = FSettings.SaveCheck->CheckSavePossible(AItem.Filename, false, FSettings.IgnoreReadOnly);
    bool written = false, escaped = false;
    try {
      written = TThrededTagUpdateManager::ApplyTags(job, AItem.DatabaseID, FSettings.UseAPE2AndID3v1, FDetails.get(),
                                                    false, &errors, checked ? &*checked : nullptr);
    } catch (const std::exception &e) {
      // Whatever escapes the writer stops neither the run nor its other files.
      TTagSaveError error;
      error.ExceptionMessage = QString::fromUtf8(e.what());
      errors << error;
      // An exception counts as a failure even when a job holds the file; HeldOrFailed decides only
      // when the writer returned false.
      escaped = true;
    }
    if (checked && checked->Release)
      checked->Release();
    if (written)
      outcome = TOutcome::Written;
    else if (escaped)
      outcome = TOutcome::Failed;
    else
      outcome = TThrededTagUpdateManager::HeldOrFailed(AItem.Filename, FSettings.HeldByJobs, errors, 0);
  }
  switch (outcome) {
  case TOutcome::Written:
    result.Outcome = TTagWriteOutcome::Written;
    break;
  case TOutcome::Held:
    result.Outcome = Defer(AItem, result.Error) ? TTagWriteOutcome::Deferred : TTagWriteOutcome::Failed;
    break;
  case TOutcome::Failed:
    // The last error is the one reported. An exception caught above carries no file name, so the
    // name is set here in any case.
    result.Error = errors.isEmpty() ? TTagSaveError{} : errors.constLast();
    result.Error.ExceptionFile = AItem.Filename;
    if (result.Error.ExceptionMessage.isEmpty())
      result.Error.ExceptionMessage = QStringLiteral("The file was not written");
    break;
  }
  return result;
}

// Needs a Master that is not null, which WriteFile has checked. The caches of a job share one new
// base name and differ in the ending: base.ID32, base.ID31, base.L32. A trailing tag that neither
// the master nor a given cache supplies gets no cache name and no file.
bool TTagWriteService::Defer(const TTagWriteItem &AItem, TTagSaveError &AError)
{
  const QString base = paths::WithTrailingSlash(TempFolder()) + TQWJClassHelperBase::GetNewGUID();
  TPendingTagJob waiting;
  waiting.Filename = AItem.Filename;
  waiting.DatabaseID = AItem.DatabaseID;
  waiting.CopyOriginalContents = AItem.CopyOriginalTags;
  waiting.CacheName = paths::NameOf(base);
  waiting.ID3v2CacheFile = base + QStringLiteral(".ID32");
  const bool id3v1 = AItem.MasterID3v1 || !AItem.ID3v1CacheFile.isEmpty();
  const bool lyrics3 = AItem.MasterLyrics3 || !AItem.Lyrics3CacheFile.isEmpty();
  if (id3v1)
    waiting.ID3v1CacheFile = base + QStringLiteral(".ID31");
  if (lyrics3)
    waiting.Lyrics3CacheFile = base + QStringLiteral(".L32");
  // The editor's own caches belong to its list, which goes with the editor: the job gets copies.
  const auto trailing = [](bool AFromMaster, const QString &AGiven, const QString &ATarget,
                           const std::function<void()> &AFromMasterSave) {
    // QFile::copy only answers false on failure; the throw leads to the catch below, which removes
    // the caches already made.
    if (AFromMaster)
      AFromMasterSave();
    else if (!AGiven.isEmpty() && !QFile::copy(AGiven, ATarget))
      throw Exception(QStringLiteral("The cache %1 cannot be copied to %2").arg(AGiven, ATarget));
  };
  try {
    AItem.Master->SaveID3v2CacheAsFile(waiting.ID3v2CacheFile);
    if (id3v1)
      trailing(AItem.MasterID3v1, AItem.ID3v1CacheFile, waiting.ID3v1CacheFile,
               [&] { AItem.Master->SaveID3v1CacheAsFile(waiting.ID3v1CacheFile, false, AItem.MasterID3v1EmptyYear); });
    if (lyrics3)
      trailing(AItem.MasterLyrics3, AItem.Lyrics3CacheFile, waiting.Lyrics3CacheFile,
               [&] { AItem.Master->SaveLyrics3v2CacheAsFile(waiting.Lyrics3CacheFile); });
  } catch (const std::exception &e) {
    // Half a set of caches would be taken for the edit: none stays, and the file is named as not written.
    for (const QString &f : {waiting.ID3v2CacheFile, waiting.ID3v1CacheFile, waiting.Lyrics3CacheFile})
      if (!f.isEmpty())
        QFile::remove(f);
    AError.ExceptionFile = AItem.Filename;
    AError.ExceptionMessage = QString::fromUtf8(e.what());
    AddToLog(QStringLiteral("Tag write of %1 not deferred: %2").arg(AItem.Filename, AError.ExceptionMessage), elError);
    return false;
  }
  // Queued last, when the whole set is on disc, so the job never names a cache that is still being
  // written.
  TagUpdateServices::PendingJobs()->AddApplyTagJob(waiting);
  return true;
}

// Unlike WriteRows this lets no std::exception out: its text is the answer. Without a module there
// are no rows to restore, which counts as success.
QString TTagWriteService::RestoreRows(const QString &AFilename, TAdoConnection &AConnection)
{
  if (!FModule)
    return QString();
  try {
    return FModule->DBUpdateMP3DetailByFilename(AFilename, &AConnection, &AConnection);
  } catch (const std::exception &e) {
    return QString::fromUtf8(e.what());
  }
}

} // namespace tavrin
