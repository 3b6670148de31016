/*
 * Carries out one cache write job for a WMA file: the job's values are laid into a source object,
 * the file's attributes are read into a manager, changed there and written back by ApplyChanges.
 * Apart from the recovery of an earlier save, the file is changed only at that last step.
 */
#include "tags/QWJAudioFile.h"

#include "tags/NativeTagKeys.h"
#include "tags/TagCacheWriters.h"
#include "tags/TagSettings.h"
#include "tags/asf/WMAManagerManaged.h"
#include "tags/id3v2/ID3v2TagIterator.h"
#include "tags/id3v2/QWJAudioFileID3v2TagClass.h"

namespace tavrin {

void WriteWMATag(const TCacheWriteJob &AJob)
{
  const QString &AFilename = AJob.Filename;
  if (!TagSettings::WMAManagerAvailable())
    throw EWMAManager(QStringLiteral("WMA files are not written in this session (DisableWMA): %1").arg(AFilename));
  TQWJAudioFile source;
  AJob.LayMaster(source);
  // The file as it is now: an interrupted in-place save of it is played back first.
  RecoverInterruptedFileEdit(AFilename);
  TWMAManagerManaged manager;
  if (!manager.ReadFile(AFilename))
    throw EWMAManager(QStringLiteral("Cannot read the WMA file %1").arg(AFilename));
  for (const TNativeTagValue &value : NativeTagValues(source, TNativeTagKind::WMA)) {
    const QString name = QString::fromLatin1(value.Key);
    if (value.OnlyWhenPresent && !manager.AttributeExists(name))
      continue;
    manager.UpdateItem(name, value.Text);
  }
  // Pictures are replaced as a whole: a source without any leaves the file with none, because
  // ApplyChanges removes the stored ones.
  manager.ClearAPIC();
  const TID3v2TagIterator &frames = *source.ID3v2Tag().ID3v2Iterator();
  for (qsizetype i = 0; i < frames.APICCount(); ++i)
    manager.AddPictureFromAPIC(*frames.GetAPICFrame(i));
  TFileEditOptions options;
  options.KeepTimeStamp = !TagSettings::ModifyTimeWhenTagging();
  manager.ApplyChanges(AFilename, options);
}

} // namespace tavrin
