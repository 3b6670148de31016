/*
 * Runs three field commands from start to end on the context passed in. Setting a field over a
 * list makes the edits and rows first and writes the files from those edits afterwards. Removing a
 * field writes each file first and then brings the database in line with the files. Resetting play
 * counters handles the history and the file of one track after the other, without a manager in
 * between.
 */
#include "services/tagwrite/TagFieldCommand.h"

#include "database/PlayHistory.h"
#include "database/TavrinDataModule.h"
#include "libraryupdate/AlbumDetailUpdate.h"
#include "libraryupdate/ManagementDataModule.h"
#include "platform/ado/AdoConnection.h"
#include "tags/QWJAudioFile.h"
#include "tags/TagCacheWriters.h"
#include "tags/ThrededTagUpdateManager.h"
#include "tags/ToolFileList.h"

#include <QFileInfo>

namespace tavrin {

// The follow-up runs between the rows and the files, also when no edit was made, so it sees the
// new rows but must not expect the new tags in the files. When every item was passed over or
// failed, edits is empty and no writing service is built.
TFieldListRun ChangeFieldOfList(TToolFileList &AList, const QVariant &AValue, TTagChangeType AType,
                                const TTagUpdateContext &AContext, TTagWriteService::TSettings ASettings,
                                const std::function<void(const TTagUpdateContext &)> &AFollowUp)
{
  TFieldListRun run;
  std::vector<TTagWriteItem> edits;
  run.Result = TTagUpdateManagerEx::UpdateFiles(AList, AValue, AType, true, true, AContext, edits);
  if (AFollowUp)
    AFollowUp(AContext);
  if (!edits.empty()) {
    // The rows are written already (on the context's connection); the service writes the files only.
    TTagWriteService service(std::move(ASettings), nullptr);
    run.WriteErrors = TTagUpdateManagerEx::WriteFiles(edits, service);
  }
  return run;
}

TTagUpdateResult RemoveFieldFromFiles(const QStringList &AFiles, TTagChangeType AType,
                                      TAlbumDetailUpdateDataModule *AAlbums, const TTagUpdateContext &AContext)
{
  TTagUpdateResult result = TTagUpdateManager::DeleteTagInFiles(AFiles, AType, AContext);
  if (AContext.Module && AContext.Connection) {
    if (AType == tctAlbum) {
      // The rows read again from their tags, the artist and genre tables, and the albums derived anew.
      TTavrinDataModule::FixMySQLNULLBugs(*AContext.Connection);
      for (const QString &f : AFiles)
        AContext.Module->DBUpdateMP3DetailByFilename(f, AContext.Connection, AContext.Connection);
      AContext.Module->UpdateArtistAndGenreTable(AContext.Connection, AContext.Connection, false);
      if (AAlbums)
        AAlbums->PerformAlbumUpgrade(AFiles, true, AContext.Connection);
    }
    // Runs last, because old album rows can only lose their tracks once the albums above have been
    // derived anew.
    AContext.Module->DeleteUnmatchedRecords(false, AContext.Connection);
  }
  return result;
}

// A track counts as passed over when its file is missing or its format has no ID3v2 support, even
// if its history was cleared. An exception becomes the reason of that one track and the loop goes
// on.
TTagUpdateResult ResetPlayCounters(const QList<QPair<QString, int>> &ATracks, const TTagUpdateContext &AContext)
{
  TTagUpdateResult result;
  const TTagUpdateOptions &options = AContext.Options;
  for (int i = 0; i < ATracks.size(); ++i) {
    const auto &[file, id] = ATracks[i];
    if (AContext.Progress)
      AContext.Progress(i + 1, int(ATracks.size()), file);
    TTagFileResult one{file, TTagFileOutcome::PassedOver, QString()};
    try {
      // An id of -1 means the track has no row: there is no history to clear, but the counter in
      // its file is still reset.
      if (id != -1 && AContext.Connection)
        playhistory::Clear(*AContext.Connection, id);
      if (QFileInfo::exists(file)) {
        TQWJAudioFile af;
        af.LoadFromFile(file);
        if (af.SupportsID3v2()) {
          TContainedTags tags;
          af.GetTags(tags);
          af.RemapTagContentsToID3v2();
          af.ClearPCNT();
          // Written from memory, with the file's own ID3v1 and Lyrics3 tags filled from the same master.
          const std::shared_ptr<TQWJAudioFile> master = TTagWriteService::MasterOf(af);
          TCacheWriteJob job = TCacheWriteJob::OfMaster(file, *master, false, false);
          job.MasterID3v1 = tags.ID3v1;
          job.MasterLyrics3 = tags.Lyrics3v2;
          job.IgnoreReadOnly = options.IgnoreReadOnly;
          QList<TTagSaveError> errors;
          const bool written = TThrededTagUpdateManager::ApplyTags(job, id, options.UseAPE2AndID3v1, nullptr, false, &errors);
          one.Outcome = written ? TTagFileOutcome::Written : TTagFileOutcome::Failed;
          // Takes the first collected error; the fixed text makes sure that a failed file never
          // comes back without a reason.
          if (!written)
            one.Reason = errors.isEmpty() ? QStringLiteral("the tags were not written") : errors.front().ExceptionMessage;
        }
      }
    } catch (const std::exception &e) {
      one.Outcome = TTagFileOutcome::Failed;
      one.Reason = QString::fromUtf8(e.what());
    }
    result.Files.append(one);
  }
  return result;
}

} // namespace tavrin
