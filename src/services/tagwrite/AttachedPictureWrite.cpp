/*
 * Loads an audio file, moves its tags into the ID3v2 model, swaps the picture list there and hands
 * the result to the tag update manager as one write job. Failures before the job are turned into a
 * TTagSaveError, while the manager reports its own into the same list. Only after a successful
 * write is the library row read again.
 */
#include "services/tagwrite/AttachedPictureWrite.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "foundation/Journal.h"
#include "foundation/TagSessionValues.h"
#include "libraryupdate/ManagementDataModule.h"
#include "tags/QWJAudioFile.h"
#include "tags/TagCacheWriters.h"
#include "tags/ThrededTagUpdateManager.h"

namespace tavrin {

bool WriteAttachedPictures(const QString &AFilename, const QList<TAPICWriteItem> &AItems, int ADetailID,
                           TManagementDataModule *AModule, TAdoConnection *AConnection, QList<TTagSaveError> &AErrors)
{
  const auto fail = [&](const QString &AMessage) {
    TTagSaveError error;
    error.ExceptionMessage = AMessage;
    error.ExceptionFile = AFilename;
    AErrors.append(error);
    return false;
  };
  TQWJAudioFile file;
  try {
    if (!file.LoadFromFile(AFilename))
      return fail(QStringLiteral("The file could not be opened."));
    // Clamped before the unsigned cast, since a setting of -1 would otherwise become a padding of
    // 4294967295 bytes.
    file.SetPaddingSize(quint32(qMax(0, Glo()->Reg()->PREFS_PadSize())));
    // Every tag's values (FLAC, WMA and MP4 pictures among them) into the ID3v2 model, the pictures replaced there.
    file.RemapTagContentsToID3v2();
    file.SetForceSaveContentsFromID3v2(true);
    // Must follow the remap, which brings the old pictures into this list; clearing earlier would
    // let them come back. With no items the list simply stays empty.
    file.ClearPictures();
    for (const TAPICWriteItem &item : AItems)
      file.AddAPICItemToID3v2List(item.PictureType, item.Description, item.Filename);
  } catch (const std::exception &e) {
    return fail(QString::fromUtf8(e.what()));
  }
  TContainedTags tags;
  file.GetTags(tags);
  const TTagSessionValues &session = TagSessionValues();
  TCacheWriteJob job = TCacheWriteJob::OfMaster(AFilename, file, tags.ID3v1 || tags.Lyrics3v2, false);
  job.IgnoreReadOnly = session.IgnoreReadOnly();
  // A file that is no library row (ADetailID -1) needs no row writer.
  const std::unique_ptr<ITagDetailUpdater> updater =
      ADetailID >= 0 ? TagUpdateServices::CreateDetailUpdater() : std::unique_ptr<ITagDetailUpdater>();
  // AErrors is passed in here, so this path returns false without going through fail.
  if (!TThrededTagUpdateManager::ApplyTags(job, ADetailID, session.UseAPE2AndID3v1(), updater.get(), true, &AErrors))
    return false;
  // The file is already written at this point, so a failed row update is only logged and the
  // result stays true.
  if (AModule && AConnection && ADetailID >= 0) {
    const QString error = AModule->DBUpdateMP3DetailByFilename(AFilename, AConnection, AConnection);
    if (!error.isEmpty())
      AddToLog(QStringLiteral("Properties: the library row of %1 was not updated: %2").arg(AFilename, error), elWarning);
  }
  return true;
}

} // namespace tavrin
