/*
 * Drives one rip from the encode thread to the final report. The constructor fixes the encode
 * parameters, Start runs the thread, and its end leads to Finished, which settles the result and
 * does the follow-up work. FFiles is shared by all steps: the parameters point to it, the tag hook
 * receives it and the renamer updates it. FCancelled decides whether an ended run counts as
 * cancelled.
 */
#include "services/discs/rip/CDRipJob.h"

#include "services/discs/rip/RipRenamer.h"
#include "services/rename/ParseObject.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "platform/fileio/SafeFileMove.h"

#include <QFileInfo>

namespace tavrin {

QString CDRipReport(const TCDRipOutcome &AOutcome)
{
  const TTavrinTranslationEngine &tr = TTavrinTranslationEngine::GetInstance();
  switch (AOutcome.Result) {
  case TCDRipResult::Cancelled:
    return tr.MiscString(450);
  case TCDRipResult::Failed:
    return FillTemplate(tr.MiscString(449), {QString::number(AOutcome.Items), AOutcome.ErrorText});
  case TCDRipResult::Done:
    break;
  }
  return FillTemplate(tr.MiscString(448), {QString::number(AOutcome.Items)});
}

void TCDRipJob::AddTickedRows(TToolFileList &AList, const QString &ADevice, const QList<bool> &ATicked)
{
  // Ticks of {true, false, true} on /dev/sr0 give "/dev/sr0/Track01.cda" with id 0 and
  // "/dev/sr0/Track03.cda" with id 2; unticked rows still count.
  for (qsizetype n = 1; n <= ATicked.size(); ++n)
    if (ATicked[n - 1])
      AList.AddFile(QStringLiteral("%1/Track%2.cda").arg(ADevice).arg(n, 2, 10, QLatin1Char('0')), int(n - 1), false);
}

TCDRipJob::TCDRipJob(const TEncodeParams &AParams, const TToolFileList &AItems, const TFRW_Template &AFolders,
                     const QString &AOutputFolder, const QString &APicture, TCDRipHooks AHooks, QObject *AParent)
    : QObject(AParent), FParams(AParams), FFolders(std::make_unique<TFRW_Template>(AFolders)),
      FOutputFolder(AOutputFolder), FPicture(APicture), FHooks(std::move(AHooks))
{
  FFiles.CopyFrom(AItems, false);
  FParams.CDRipMode = true;
  FParams.CustomFolder = paths::WithTrailingSlash(AOutputFolder);
  FParams.EncodeToTempFolder = false;
  FParams.UseGUIDNames = false;
  FParams.DeleteSourceFile = false;
  // This is a raw pointer to the job's own member, so FFiles must outlive the encode thread.
  // FEncode is declared after it and is therefore destroyed first.
  FParams.FileList = &FFiles;
}

TCDRipJob::~TCDRipJob() = default;

void TCDRipJob::Start()
{
  FCancelled = false;
  FEncode = std::make_unique<TEncodeWaitThread>(FParams, nullptr);
  FEncode->SetThreadMethod([this] {
    if (FHooks.Progress && !FCancelled)
      FHooks.Progress(FEncode->Progress());
  });
  FEncode->SetOnDone([this] { Finished(); });
  FEncode->Start();
}

void TCDRipJob::Pause()
{
  if (FEncode)
    FEncode->PauseThread();
}

void TCDRipJob::Unpause()
{
  if (FEncode)
    FEncode->UnpauseThread();
}

void TCDRipJob::Cancel()
{
  if (!FEncode || !FEncode->IsRunning())
    return;
  // The flag is set before the thread is told to stop, so that Finished sees it and reports
  // Cancelled even if error lines were collected. A paused thread is resumed first.
  FCancelled = true;
  FEncode->UnpauseThread();
  FEncode->TerminateThread();
}

bool TCDRipJob::IsRunning() const
{
  return FEncode && FEncode->IsRunning();
}

void TCDRipJob::Finished()
{
  TCDRipOutcome outcome;
  outcome.Items = FFiles.Count();
  outcome.ErrorText = FEncode->ErrorList().join(QLatin1Char('\n'));
  // The encode job names each item by its output and keeps the track as the item's file name; turned round
  // here, so that each item names its file.
  const TToolFileList &result = FEncode->ResultList();
  // This runs before the result is decided, so Files() names the output after a cancelled or
  // failed run too. Items beyond the end of the result list keep their names.
  for (int i = 0; i < FFiles.Count() && i < result.Count(); ++i)
    FFiles.UpdateFilenames(i, result.GetFilename(i), result.GetOldFilename(i));
  if (FCancelled) {
    outcome.Result = TCDRipResult::Cancelled;
  } else if (!outcome.ErrorText.isEmpty()) {
    outcome.Result = TCDRipResult::Failed;
  } else {
    // Tags must be on the files before RenameRippedFiles, which reads them back from there to
    // build the names.
    if (FHooks.ApplyTags)
      FHooks.ApplyTags(FFiles);
    TParseObject parser;
    parser.LoadCharacterReplacements();
    // Files that could not be moved are only counted; the result stays Done.
    outcome.Unmoved = RenameRippedFiles(FFiles, *FFolders, FOutputFolder, parser);
    if (!FPicture.isEmpty() && QFileInfo(FPicture).isFile() && FFiles.Count() > 0) {
      // Item 0 already carries its path after renaming, so the picture follows it into its final
      // folder. A picture that is there already is left alone, and a failed move is only logged.
      const QString target = paths::WithTrailingSlash(paths::FolderOf(FFiles.GetFilename(0))) + paths::NameOf(FPicture);
      if (target != FPicture) {
        const TFileMoveOutcome moved = MoveFileNoReplace(FPicture, target);
        if (!moved.Ok())
          AddToLog(QStringLiteral("CDRip - the album picture stays in %1: %2").arg(FPicture, moved.Error), elWarning);
      }
    }
  }
  if (FHooks.Eject)
    FHooks.Eject();
  if (FHooks.Done)
    FHooks.Done(outcome);
}

} // namespace tavrin
