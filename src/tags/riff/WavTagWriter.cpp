// The WAV writer: the master into the file's RIFF INFO list.
#include "tags/NativeTagKeys.h"
#include "tags/QWJAudioFile.h"
#include "tags/riff/QWJWAVFile.h"
#include "tags/riff/QWJWavTag.h"
#include "tags/TagCacheWriters.h"
#include "tags/TagSettings.h"
#include "tags/mpeg/TagRegions.h"

namespace tavrin {

void WriteWavTag(const TCacheWriteJob &AJob)
{
  const QString &AFilename = AJob.Filename;
  const bool ACopyOriginalFields = AJob.CopyOriginalTags;
  TQWJAudioFile source;
  TQWJWavTag tag;
  source.LoadFromFile(AFilename);
  TContainedTags present;
  source.GetTags(present);
  if (present.WAV) {
    // With ACopyOriginalFields every INFO field stays; otherwise those the master does not own (a key the
    // master writes is left to it, so that saving the same master twice gives the same chunk).
    const QList<QByteArray> owned = NativeTagKeys(TNativeTagKind::RiffInfo);
    for (const auto &field : source.WAVTag().TagList())
      if (auto *info = dynamic_cast<const TQWJWAVCommentField *>(field.get());
          info && info->GetExists() &&
          (ACopyOriginalFields || (info->IsCopyNeeded() && !owned.contains(info->Key()))))
        tag.SetContentByKey(info->Key(), info->Content());
  }
  if (AJob.LayMaster(source)) {
    if (AJob.ForceClearWAVIntergerTags)
      source.WAVTag().ClearIntegerTags();
  } else {
    // Without a master every mapped key is written empty.
    source.WAVTag().Clear();
  }
  TNativeFillOptions options;
  options.KeepOriginalFields = ACopyOriginalFields;
  for (const TNativeTagValue &value : NativeTagValues(source, TNativeTagKind::RiffInfo, options))
    tag.SetContentByKey(value.Key, value.Text);
  // An "id3 " chunk the file has takes the master as it stands, as an MPEG file's ID3v2 tag does; without a
  // master it goes. Other readers answer from it first, so it must not keep the old values.
  std::optional<QByteArray> id3v2;
  if (present.ID3v2)
    id3v2 = AJob.ID3v2().value_or(QByteArray());
  TQWJWAVFile().SaveTag(AFilename, tag, TagSettings::ModifyTimeWhenTagging(), id3v2);
}

} // namespace tavrin
