/*
 * Runs an action script over a list of files and brings the library database in line with the
 * result. RunActionScript loads the script, lets the action manager work on the files' tag caches
 * and applies those caches to the files. It then calls UpdateRowsFromFiles and builds one outcome
 * per file from the collected errors.
 */
#include "tagtools/actions/ActionScriptRun.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "database/TavrinDataModule.h"
#include "libraryupdate/AlbumDetailUpdate.h"
#include "libraryupdate/ManagementDataModule.h"
#include "services/tagwrite/TagUpdateManager.h"
#include "tagtools/actions/ZQActionManager.h"
#include "tags/ThrededTagUpdateManager.h"
#include "tags/ToolFileList.h"

#include <QHash>

namespace tavrin {

void UpdateRowsFromFiles(const QStringList &AFiles, const TTagUpdateContext &AContext, TAlbumDetailUpdateDataModule *AAlbums)
{
  if (!AContext.Module || !AContext.Connection)
    return;
  TTavrinDataModule::FixMySQLNULLBugs(*AContext.Connection);
  for (int i = 0; i < AFiles.size(); ++i) {
    if (AContext.Progress)
      AContext.Progress(i + 1, int(AFiles.size()), AFiles[i]);
    AContext.Module->DBUpdateMP3DetailByFilename(AFiles[i], AContext.Connection, AContext.Connection);
  }
  // The track cache reloads the changed tracks, whose albums then follow; an album no track is left on goes.
  AContext.Module->UpdateCache(AContext.Connection);
  // From here on the steps run once for the whole list, after each file's row has been refreshed.
  AContext.Module->UpdateArtistAndGenreTable(AContext.Connection, AContext.Connection, false);
  if (AAlbums)
    AAlbums->PerformAlbumUpgrade(AFiles, false, AContext.Connection);
  AContext.Module->DeleteUnmatchedRecords(false, AContext.Connection);
  AContext.Module->UpdateAffectedAlbumCache(AContext.Connection);
}

TTagUpdateResult RunActionScript(const QByteArray &AScript, const QStringList &AFiles, const TTagAdjustOptions &AOptions,
                                 const TTagUpdateContext &AContext, TAlbumDetailUpdateDataModule *AAlbums)
{
  TTagUpdateResult result;
  TZ9ActionManager manager;
  if (!manager.LoadActionTemplateText(AScript)) {
    // The only entry of the result then has an empty file name, because the failure belongs to the
    // script and not to one file.
    result.Files.append({QString(), TTagFileOutcome::Failed, QStringLiteral("The action script could not be read.")});
    return result;
  }
  TToolFileList list;
  for (const QString &file : AFiles)
    list.AddFile(file, -1, false);
  // The window counts the actions while they run, with the line "Executing action n/m" under the bar.
  const auto onAction = [&AContext](int AAction, int ACount) {
    if (AContext.Progress)
      AContext.Progress(AAction, ACount, QString());
    if (AContext.StepText)
      AContext.StepText(FillTemplate(TTavrinTranslationEngine::GetInstance().ActionManagerStrings(31),
                                     {QString::number(AAction), QString::number(ACount)}));
  };
  QList<TTagSaveError> errors = manager.RunActions(list, AOptions, onAction);
  if (AContext.StepText)
    AContext.StepText(QString());
  // A lone removal has written the files already; anything else leaves its edits in the caches.
  const uint8_t first = manager.ActionCount() > 0 ? manager.GetAction(0).ActionObject.Action : uint8_t(taaUndefined);
  // The count matters as well as the kind: a removal followed by another action still has cached
  // edits to apply.
  const bool loneRemoval = manager.ActionCount() == 1 && (first == taaDeleteTag || first == taaDeleteAllTags);
  if (!loneRemoval)
    errors += TNonThreadedTagManager::ApplyTagsFromFilelist(list, false);

  QHash<QString, QString> failed;
  // A file with several errors keeps the last message, since insert replaces an earlier one.
  for (const TTagSaveError &e : errors)
    failed.insert(e.ExceptionFile, e.ExceptionMessage);
  // Failed files are refreshed too, so their rows follow what is really on disk.
  UpdateRowsFromFiles(AFiles, AContext, AAlbums);
  for (const QString &file : AFiles) {
    // The lookup needs the error's file name to be spelled exactly as in AFiles.
    const auto it = failed.constFind(file);
    result.Files.append({file, it == failed.constEnd() ? TTagFileOutcome::Written : TTagFileOutcome::Failed,
                         it == failed.constEnd() ? QString() : it.value()});
  }
  return result;
}

} // namespace tavrin
