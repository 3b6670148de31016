/*
 * Applies a field change to a list of files and brings the database rows in line, in two ways.
 * TTagUpdateManager writes the tag into each file first and then updates the row by file name; its
 * plain changes, qualities and numbering share one loop, RunList. TTagUpdateManagerEx works on a
 * tool file list in the opposite order: it renders an edit in memory, updates the row from that
 * master and collects the edits, which WriteFiles writes later. Both record a file's failure in
 * its result and go on with the next one. Both refresh the shared tables once after the loop, and
 * only when at least one file counts as written.
 */
#include "services/tagwrite/TagUpdateManager.h"

#include "services/tagwrite/PendingJobList.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/JobList.h"
#include "foundation/Paths.h"
#include "foundation/Journal.h"
#include "foundation/QWJClassHelperBase.h"
#include "foundation/UserFolders.h"
#include "libraryupdate/ManagementDataModule.h"
#include "tags/QWJAbstractFile.h"
#include "tags/QWJAudioFile.h"
#include "tags/QWJAudioFileHelper.h"
#include "tags/ThrededTagUpdateManager.h"
#include "tags/ToolFileList.h"

#include <QFile>
#include <QFileInfo>

namespace tavrin {

namespace {

TTagFileResult FileResult(const QString &AFile, TTagFileOutcome AOutcome, const QString &AReason = QString())
{
  return TTagFileResult{AFile, AOutcome, AReason};
}

QString WhatOf(const std::exception &e) { return QString::fromUtf8(e.what()); }

} // namespace

// --- TTagUpdateManager ---------------------------------------------------------------------------------------

TTagUpdateManager::TTagUpdateManager(TTagUpdateContext AContext) : FContext(std::move(AContext)) {}

// Each call builds a manager of its own, so no state is carried from one list to the next.
// AForceUpdate skips the check for running and pending jobs that would otherwise refuse the whole
// list.
TTagUpdateResult TTagUpdateManager::UpdateFiles(const QStringList &AFileList, const QVariant &AValue,
                                                TTagChangeType AType, bool AUpdateDatabase, bool AProgress,
                                                bool AForceUpdate, const TTagUpdateContext &AContext)
{
  TTagUpdateManager manager(AContext);
  manager.FFileList = AFileList;
  manager.FValue = AValue;
  manager.FType = AType;
  manager.FUpdateDatabase = AUpdateDatabase;
  manager.FNoProgress = !AProgress;
  manager.FForceUpdate = AForceUpdate;
  return manager.ProcessFileList();
}

// False covers more than a failed write: the file may have been passed over, the change may have
// been refused, or the tag may be in the file while its row could not follow.
bool TTagUpdateManager::UpdateSingleFile(const QString &AFile, const QVariant &AValue, TTagChangeType AType,
                                         bool AUpdateDatabase, bool ANoProgress, const TTagUpdateContext &AContext)
{
  return UpdateFiles({AFile}, AValue, AType, AUpdateDatabase, !ANoProgress, false, AContext).AnyWritten();
}

TTagUpdateResult TTagUpdateManager::DeleteTagInFiles(const QStringList &AFileList, TTagChangeType AType,
                                                     const TTagUpdateContext &AContext)
{
  // Release and recording years get the number 0. The other types get an empty text, which is the
  // only value SetFieldInTag accepts for a comment, a track or a CD number; tctYear gets it too
  // and ends up as 0 through toInt.
  const QVariant value = AType == tctRelYear || AType == tctRecYear ? QVariant(0) : QVariant(QString());
  return UpdateFiles(AFileList, value, AType, true, true, false, AContext);
}

// One file held by a job refuses the whole list before anything is written. Running jobs are asked
// first, so a file found in both lists gives the message for the running job. The message is shown
// here and also kept in the result.
bool TTagUpdateManager::Refuse(TTagUpdateResult &AResult) const
{
  // The number of the message text; 0 means that no job holds a file of the list.
  int text = 0;
  if (TJobList::GetInstance().IsFilesInList(FFileList))
    text = 238;
  else if (TPendingJobList::GetInstance().IsFilesInList(FFileList))
    text = 239;
  if (text == 0)
    return false;
  AResult.WasRefused = true;
  AResult.Refusal = TTavrinTranslationEngine::GetInstance().MiscString(text);
  TQWJAudioFileHelper::AskUser(AResult.Refusal, TQWJAudioFileHelper::TQuestionButtons::Ok);
  return true;
}

void TTagUpdateManager::Step(int APosition, const QString &AFile)
{
  if (!FNoProgress && FContext.Progress)
    FContext.Progress(APosition, int(FFileList.size()), AFile);
}

// Returns an empty string when the file was written, otherwise the reason, so callers test for
// emptiness. The file name comes from the audio object, which must therefore have been loaded from
// the file that is to be written.
QString TTagUpdateManager::WriteEditToFile(TQWJAudioFile &AAF, const TTagFieldChange &AChange)
{
  const QString file = AAF.ActiveFilename();
  // The edit rendered once in memory and written from there: no cache file stands between it and the save.
  const TTagWriteItem edit = TagFieldChange::EditOf(AAF, AChange, file, -1);
  TCacheWriteJob job = TCacheWriteJob::OfMaster(file, *edit.Master, false, edit.CopyOriginalTags);
  job.MasterID3v1 = edit.MasterID3v1;
  job.MasterLyrics3 = edit.MasterLyrics3;
  job.MasterID3v1EmptyYear = edit.MasterID3v1EmptyYear;
  job.IgnoreReadOnly = FContext.Options.IgnoreReadOnly;
  job.ForceClearWAVIntergerTags = edit.ForceClearWAVIntergerTags;
  QList<TTagSaveError> errors;
  const bool written =
      TThrededTagUpdateManager::ApplyTags(job, -1, FContext.Options.UseAPE2AndID3v1, nullptr, true, &errors);
  if (written)
    return QString();
  // The last collected error is reported. When there is none, one of the two fixed texts is used,
  // because an empty reason would read as success to the callers.
  if (!errors.isEmpty())
    return errors.constLast().ExceptionMessage;
  return TThrededTagUpdateManager::LastSaveOpenFailed() ? QStringLiteral("The file cannot be opened for writing")
                                                        : QStringLiteral("The file was not written");
}

// The steps run from cheap to costly: the kind of file and its existence, then loading, the
// change, the write and finally the row. The row comes last because it is updated by file name,
// after the tag has reached the file.
TTagFileResult TTagUpdateManager::ProcessFile(const QString &AFile, const TTagFieldChange &AChange, bool AAccepted)
{
  if (!AAccepted || !QFileInfo::exists(AFile))
    return FileResult(AFile, TTagFileOutcome::PassedOver);
  try {
    TQWJAudioFile audio;
    if (!audio.LoadFromFile(AFile))
      return FileResult(AFile, TTagFileOutcome::Failed, QStringLiteral("The file cannot be read"));
    // Nothing to change means no write and no row update, and the file counts as passed over, not
    // as failed.
    if (!TagFieldChange::SetFieldInTag(audio, AChange, FContext.Options))
      return FileResult(AFile, TTagFileOutcome::PassedOver);
    if (const QString failure = WriteEditToFile(audio, AChange); !failure.isEmpty())
      return FileResult(AFile, TTagFileOutcome::Failed, failure);
  } catch (const std::exception &e) {
    return FileResult(AFile, TTagFileOutcome::Failed, WhatOf(e));
  }
  // Stands outside the try block because UpdateRow catches its own exceptions and gives them a
  // text saying that the tag itself was written.
  return UpdateRow(AFile);
}

// When no database update was asked for, or the context has no module, the file counts as written
// at once.
TTagFileResult TTagUpdateManager::UpdateRow(const QString &AFile)
{
  if (FUpdateDatabase && FContext.Module) {
    // The tag is in the file; a row that could not follow is this file's failure all the same.
    QString error;
    try {
      // A failure can arrive as a returned text or as an exception; both end up in error and are
      // handled together below.
      error = FContext.Module->DBUpdateMP3DetailByFilename(AFile, FContext.Connection, FContext.Connection);
    } catch (const std::exception &e) {
      error = WhatOf(e);
    }
    if (!error.isEmpty())
      return FileResult(AFile, TTagFileOutcome::Failed, QStringLiteral("The tag was written, the row not: ") + error);
  }
  return FileResult(AFile, TTagFileOutcome::Written);
}

// Runs after the loop and does nothing when no file was written.
void TTagUpdateManager::RefreshTables(TTagUpdateResult &AResult)
{
  if (!FUpdateDatabase || !FContext.Module || !AResult.AnyWritten())
    return;
  // Once per list: the end state is the same as after every file.
  try {
    FContext.Module->UpdateArtistAndGenreTable(FContext.Connection, FContext.Connection, false);
    FContext.Module->UpdateCache(FContext.Connection);
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("Artist and genre tables not refreshed: ") + WhatOf(e), elError);
    // The failure gets an entry of its own with an empty file name, and the written files keep
    // their outcome. Files can therefore hold one entry more than the list has files.
    AResult.Files << FileResult(QString(), TTagFileOutcome::Failed,
                                QStringLiteral("The artist and genre tables were not refreshed: ") + WhatOf(e));
  }
}

// The loop behind the list operations of TTagUpdateManager. AOne gets the index from 0, while
// progress counts from 1. It has to turn its own errors into a result: an exception that left it
// would end the loop, and the results gathered so far would be lost with it.
TTagUpdateResult TTagUpdateManager::RunList(bool ARefuse, const std::function<TTagFileResult(int, const QString &)> &AOne)
{
  TTagUpdateResult result;
  if (FFileList.isEmpty())
    return result;
  if (ARefuse && Refuse(result))
    return result;
  for (int i = 0; i < FFileList.size(); ++i) {
    Step(i + 1, FFileList[i]);
    result.Files << AOne(i, FFileList[i]);
  }
  RefreshTables(result);
  return result;
}

TTagUpdateResult TTagUpdateManager::ProcessFileList()
{
  // A single file is handled without progress calls.
  if (FFileList.size() == 1)
    FNoProgress = true;
  TTagFieldChange change;
  change.Type = FType;
  change.Value = FValue;
  // A forced update goes ahead without asking the job lists. Accepts is called with AEx false, so
  // artist pictures, play counters and audio-CD tracks are passed over on this path.
  return RunList(!FForceUpdate, [&](int, const QString &AFile) {
    return ProcessFile(AFile, change, TagFieldChange::Accepts(FType, AFile, false));
  });
}

// Files and values are paired by their position in the two lists. SetFieldInTag is not used here,
// which is why the tagging time is set by hand before the write.
TTagUpdateResult TTagUpdateManager::UpdateQualityOnServeralFiles(const QStringList &AFileList,
                                                                 const QList<int> &AValues,
                                                                 const TTagUpdateContext &AContext)
{
  TTagUpdateManager manager(AContext);
  manager.FFileList = AFileList;
  manager.FType = tctQuality;
  manager.FUpdateDatabase = true;
  return manager.RunList(true, [&](int AIndex, const QString &AFile) {
    TTagFieldChange change;
    change.Type = tctQuality;
    // A file without a matching value gets 0: with three files and the values 2 and 1, the third
    // file is set to 0.
    change.Value = AIndex < AValues.size() ? AValues[AIndex] : 0;
    if (!QFileInfo::exists(AFile))
      return FileResult(AFile, TTagFileOutcome::PassedOver);
    // The quality only: no copy of the other tags into the model, no other save options.
    try {
      TQWJAudioFile audio;
      audio.LoadFromFile(AFile);
      audio.SetQuality(TTrackQuality(change.Value.toInt()));
      if (manager.FContext.Options.SaveTDTG)
        audio.SetTaggingTime(TagFieldChange::TaggingTimeNow());
      if (const QString failure = manager.WriteEditToFile(audio, change); !failure.isEmpty())
        return FileResult(AFile, TTagFileOutcome::Failed, failure);
    } catch (const std::exception &e) {
      return FileResult(AFile, TTagFileOutcome::Failed, WhatOf(e));
    }
    return manager.UpdateRow(AFile);
  });
}

// Numbers follow the position in the list: starting at 5, three files become 5, 6 and 7. A file
// that is passed over or fails still uses up its number, so the files after it keep theirs.
TTagUpdateResult TTagUpdateManager::ApplyAutoTrackNumber(const QStringList &AFileList, int AInitialTrack,
                                                         bool AUseMinMax, const TTagUpdateContext &AContext)
{
  TTagUpdateManager manager(AContext);
  manager.FFileList = AFileList;
  manager.FType = tctChangeTrack;
  manager.FUpdateDatabase = true;
  manager.FInitialTrack = AInitialTrack;
  manager.FUseMinMax = AUseMinMax;
  return manager.RunList(true, [&](int AIndex, const QString &AFile) {
    // Tested before the file is touched; the warning comes up for each WMA file of the list.
    if (TQWJClassHelperBase::IsWMAFile(AFile) && !manager.FContext.Options.WMAAvailable) {
      ToolFileListUI().ShowWMAWarning();
      return FileResult(AFile, TTagFileOutcome::PassedOver);
    }
    TTagFieldChange change;
    change.Type = tctChangeTrack;
    change.CurrentTrack = manager.FCurrentTrack = AInitialTrack + AIndex;
    // The total is the number of files in the list, 3 in the example above, and -1 leaves it
    // absent.
    change.TotalTrack = manager.FTotalTrack = AUseMinMax ? qint32(AFileList.size()) : -1;
    return manager.ProcessFile(AFile, change, TagFieldChange::AcceptsNumbering(AFile));
  });
}

// --- TTagUpdateManagerEx -------------------------------------------------------------------------------------

TTagUpdateManagerEx::TTagUpdateManagerEx(TToolFileList &AFileList, TTagUpdateContext AContext,
                                         std::vector<TTagWriteItem> &AEdits)
  : FContext(std::move(AContext)), FFileList(AFileList), FEdits(AEdits)
{
}

// Only failures are returned, so a file that had to wait as a pending job leaves no entry here. A
// failed file does not keep the remaining edits from being written.
QList<TTagSaveError> TTagUpdateManagerEx::WriteFiles(const std::vector<TTagWriteItem> &AEdits,
                                                     TTagWriteService &AService)
{
  QList<TTagSaveError> errors;
  for (const TTagWriteItem &edit : AEdits) {
    const TTagWriteResult written = AService.WriteFile(edit);
    if (written.Outcome == TTagWriteOutcome::Failed)
      errors << written.Error;
  }
  return errors;
}

// Changes its arguments as well as returning a result: the items of AFileList are marked modified,
// and new edits are appended to AEdits without clearing it first. The caller passes the same
// vector on to WriteFiles, since no file has been written when this returns.
TTagUpdateResult TTagUpdateManagerEx::UpdateFiles(TToolFileList &AFileList, const QVariant &AValue,
                                                  TTagChangeType AType, bool AProgress, bool AUpdateAritstAndGenre,
                                                  const TTagUpdateContext &AContext,
                                                  std::vector<TTagWriteItem> &AEdits)
{
  TTagUpdateManagerEx manager(AFileList, AContext, AEdits);
  manager.FValue = AValue;
  manager.FType = AType;
  manager.FNoProgress = !AProgress;
  manager.FDoNotUpdateArtistAndGenre = !AUpdateAritstAndGenre;
  return manager.ProcessFileList();
}

TTagFileResult TTagUpdateManagerEx::ProcessItem(int AIndex)
{
  const TFileListItemEx &item = FFileList.GetItem(AIndex);
  const QString file = item.Filename;
  const bool cda = TQWJClassHelperBase::IsCDAFile(file);
  // An audio-CD track passes without the Exists mark, because it has no file that could be there.
  if (!TagFieldChange::Accepts(FType, file, true) || !(item.Exists || cda))
    return FileResult(file, TTagFileOutcome::PassedOver);
  TTagFieldChange change;
  change.Type = FType;
  change.Value = FValue;
  change.CurrentTrack = FCurrentTrack;
  change.TotalTrack = FTotalTrack;
  change.Ex = true;
  // Declared outside the try block because the list marks, the row and the queue of edits below
  // still need it.
  TTagWriteItem edit;
  try {
    TQWJAudioFile audio;
    if (cda) {
      if (!FContext.Module)
        return FileResult(file, TTagFileOutcome::Failed, QStringLiteral("No database for an audio-CD track"));
      // The tags of an audio-CD track come from its database row instead of a file, so without a
      // module there is nothing to build the model from.
      FContext.Module->CreateID3v2CacheFromDatabaseAsAudioFileObject(audio, item.DatabaseID, QString(), false,
                                                                     FContext.Connection);
    } else if (!audio.LoadFromFile(file)) {
      return FileResult(file, TTagFileOutcome::Failed, QStringLiteral("The file cannot be read"));
    }
    if (!TagFieldChange::SetFieldInTag(audio, change, FContext.Options))
      return FileResult(file, TTagFileOutcome::PassedOver);
    edit = TagFieldChange::EditOf(audio, change, file, item.DatabaseID);
  } catch (const std::exception &e) {
    return FileResult(file, TTagFileOutcome::Failed, WhatOf(e));
  }
  // The list is marked only once the edit exists, so items that were passed over or could not be
  // read keep their marks as they were.
  FFileList.SetModified(AIndex, true);
  FFileList.SetCopyOriginalContents(AIndex, edit.CopyOriginalTags);
  FFileList.SetForceClearWAVIntergerTags(AIndex, edit.ForceClearWAVIntergerTags);
  if (FContext.Module) {
    try {
      // An age of -1 stands for a track without a file on disc.
      const qint64 age = QFileInfo::exists(file) ? qint64(TQWJAbstractFile::FileAge(file)) : -1;
      FContext.Module->DBUpdateMP3DetailFromMaster(item.DatabaseID, *edit.Master, age, FContext.Connection);
    } catch (const std::exception &e) {
      // Returning here skips the queue below, so WriteFiles does not write a file whose row could
      // not be updated.
      return FileResult(file, TTagFileOutcome::Failed, QStringLiteral("The edit was made, the row not: ") + WhatOf(e));
    }
  }
  // An audio-CD track has no file to write: its row is all there is.
  if (item.Exists && !cda)
    FEdits.push_back(std::move(edit));
  // Written means here that the edit was made and, when there is a module, that the row was
  // updated; whether the file itself could be written shows only in the errors of WriteFiles.
  return FileResult(file, TTagFileOutcome::Written);
}

TTagUpdateResult TTagUpdateManagerEx::ProcessFileList()
{
  TTagUpdateResult result;
  const int count = FFileList.Count();
  if (count == 0)
    return result;
  if (count == 1)
    FNoProgress = true;
  // Items are handled one by one and each gets exactly one result, in the order of the list.
  for (FIterator = 0; FIterator < FFileList.Count(); ++FIterator) {
    if (!FNoProgress && FContext.Progress)
      FContext.Progress(FIterator + 1, count, FFileList.GetFilename(FIterator));
    result.Files << ProcessItem(FIterator);
  }
  // Skipped when no item counts as written, since the rows then gave no cause for a refresh.
  if (FContext.Module && result.AnyWritten()) {
    try {
      if (!FDoNotUpdateArtistAndGenre)
        FContext.Module->UpdateArtistAndGenreTable(FContext.Connection, FContext.Connection, false);
      // An artist picture leaves both caches as they are; other types refresh them after the
      // artist and genre tables.
      if (FType != tctArtistPicture) {
        FContext.Module->UpdateCache(FContext.Connection);
        FContext.Module->UpdateAffectedAlbumCache(FContext.Connection);
      }
    } catch (const std::exception &e) {
      // Added as an extra entry without a file name, so the outcomes of the items stay untouched
      // and the edits already collected can still be written.
      result.Files << FileResult(QString(), TTagFileOutcome::Failed,
                                 QStringLiteral("The artist, genre and album data were not refreshed: ") + WhatOf(e));
    }
  }
  return result;
}

} // namespace tavrin
