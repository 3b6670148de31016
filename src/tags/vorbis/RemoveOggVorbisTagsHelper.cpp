#include "tags/vorbis/RemoveOggVorbisTagsHelper.h"

#include "tags/vorbis/QWJAudioFileOGGVorbisFile.h"
#include "tags/vorbis/QWJAudioFileVorbisCommentTag.h"

namespace tavrin {

void TRemoveOggVorbisTagsHelper::DeleteOggVorbisTags(const QString &AFilename, bool APreserveReplayGain,
                                                     bool AModifyTime)
{
  // Read unmerged, so that what is kept goes back comment by comment.
  TQWJAudioFileVorbisCommentTag tag;
  tag.LoadVorbisTagsFromOggFile(AFilename);
  tag.ClearVorbisTag(APreserveReplayGain);
  TQWJAudioFileOGGVorbisFile().SaveTag(AFilename, tag, AModifyTime);
}

} // namespace tavrin
