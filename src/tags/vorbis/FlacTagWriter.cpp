// The FLAC writer: the master into the file's comment and picture blocks.
#include "tags/id3v2/ID3v2TagIterator.h"
#include "tags/id3v2/QWJAudioFileID3v2TagClass.h"
#include "tags/QWJAudioFile.h"
#include "tags/TagCacheWriters.h"
#include "tags/TagSettings.h"
#include "tags/vorbis/QWJAudioFileFLACFile.h"
#include "tags/vorbis/QWJAudioFileVorbisCommentTag.h"


namespace tavrin {

void WriteFlacTag(const TCacheWriteJob &AJob)
{
  const QString &AFilename = AJob.Filename;
  const bool ACopyOriginalFields = AJob.CopyOriginalTags;
  // A leading ID3v2 tag stays where it is: the save writes the FLAC metadata only.
  TQWJAudioFile source;
  TQWJAudioFileVorbisCommentTag tag;
  tag.SetIsFLAC(true);
  source.LoadFromFile(AFilename, !ACopyOriginalFields);
  TContainedTags present;
  source.GetTags(present);
  // A comment block the reader could not make sense of shows no comments: a save would drop them all.
  if (present.VorbisComments && source.VorbisTag().IsErrorFile())
    throw EQWJAudioFile(QStringLiteral("The comment block of %1 is damaged; it is not written").arg(AFilename));
  // A new tag set keeps none of the file's own comments.
  if (present.VorbisComments && !AJob.NewTagSet)
    tag.CopyFieldsFrom(source.VorbisTag(), ACopyOriginalFields);
  tag.FillFromMaster(source, AJob);
  // Every picture of the master, in frame order; the file's old pictures go.
  const TID3v2TagIterator &frames = *source.ID3v2Tag().ID3v2Iterator();
  for (qsizetype i = 0; i < frames.APICCount(); ++i)
    tag.AddPicture(*frames.GetAPICFrame(i));
  TQWJAudioFileFLACFile().SaveTag(AFilename, tag, false, TagSettings::ModifyTimeWhenTagging(), true);
}

} // namespace tavrin
