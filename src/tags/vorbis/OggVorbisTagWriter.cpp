// The Ogg Vorbis writer of the facade: the master cache into the file's Vorbis comment.
#include "tags/QWJAudioFile.h"
#include "tags/TagSettings.h"
#include "tags/vorbis/QWJAudioFileOGGVorbisFile.h"
#include "tags/vorbis/QWJAudioFileVorbisCommentTag.h"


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
  tag.FillFromMaster(source, AID3v2CacheName, ACopyOriginalFields);
  // Ogg files take no pictures from the master.
  TQWJAudioFileOGGVorbisFile().SaveTag(AFilename, tag, TagSettings::ModifyTimeWhenTagging());
}

} // namespace tavrin
