// The Ogg Vorbis writer of the facade: the master cache into the file's Vorbis comment.
#include "tags/NativeTagKeys.h"
#include "tags/QWJAudioFile.h"
#include "tags/TagSettings.h"
#include "tags/vorbis/QWJAudioFileOGGVorbisFile.h"
#include "tags/vorbis/QWJAudioFileVorbisCommentTag.h"

#include <QFileInfo>

namespace tavrin {

void TQWJAudioFile::WriteVorbisTagToOGGFileFromID3v2Tag(const QString &AFilename, const QString &AID3v2CacheName,
                                                       bool ACopyOriginalFields)
{
  TQWJAudioFile source;
  TQWJAudioFileVorbisCommentTag tag;
  source.LoadFromFile(AFilename);
  // The file's comments as they stand, repeated ones unmerged: what goes back keeps its own comments one by one.
  TQWJAudioFileVorbisCommentTag present;
  present.LoadVorbisTagsFromOggFile(AFilename);
  tag.CopyFieldsFrom(present, ACopyOriginalFields);
  if (!ACopyOriginalFields)
    source.InvalidateTags(false, false, false, true, false);
  if (QFileInfo::exists(AID3v2CacheName))
    source.LoadFromFile(AID3v2CacheName);
  TNativeFillOptions options;
  options.KeepOriginalFields = ACopyOriginalFields;
  for (const TNativeTagValue &value : NativeTagValues(source, TNativeTagKind::Vorbis, options)) {
    if (value.OnlyWhenPresent && !tag.FieldByKey(value.Key))
      continue;
    tag.SetContentByKey(value.Key, value.Text);
  }
  // Ogg files take no pictures from the master.
  TQWJAudioFileOGGVorbisFile().SaveTag(AFilename, tag, TagSettings::ModifyTimeWhenTagging());
}

} // namespace tavrin
