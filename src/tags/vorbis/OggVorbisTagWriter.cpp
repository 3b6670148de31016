// The Ogg Vorbis writer: the master into the file's Vorbis comment.
#include "tags/QWJAudioFile.h"
#include "tags/TagCacheWriters.h"
#include "tags/TagSettings.h"
#include "tags/vorbis/QWJAudioFileOGGVorbisFile.h"
#include "tags/vorbis/QWJAudioFileVorbisCommentTag.h"


namespace tavrin {

void TQWJAudioFile::WriteVorbisTagToOGGFileFromID3v2Tag(const QString &AFilename, const QString &AID3v2CacheName,
                                                       bool ACopyOriginalFields)
{
  WriteOggVorbisTag(TCacheWriteJob::OfCaches(AFilename, AID3v2CacheName, ACopyOriginalFields));
}

void WriteOggVorbisTag(const TCacheWriteJob &AJob)
{
  const QString &AFilename = AJob.Filename;
  const bool ACopyOriginalFields = AJob.CopyOriginalTags;
  TQWJAudioFile source;
  TQWJAudioFileVorbisCommentTag tag;
  source.LoadFromFile(AFilename);
  // The file's comments as they stand, repeated ones unmerged: what goes back keeps its own comments one by one.
  TQWJAudioFileVorbisCommentTag present;
  present.LoadVorbisTagsFromOggFile(AFilename);
  // A new tag set keeps none of the file's own comments.
  if (!AJob.NewTagSet)
    tag.CopyFieldsFrom(present, ACopyOriginalFields);
  tag.FillFromMaster(source, AJob);
  // Ogg files take no pictures from the master.
  TQWJAudioFileOGGVorbisFile().SaveTag(AFilename, tag, TagSettings::ModifyTimeWhenTagging());
}

} // namespace tavrin
