#pragma once

#include <QString>

namespace tavrin {

// Removes the Vorbis comments of an Ogg Vorbis file, keeping its vendor text (and, when asked, the ReplayGain
// values and the comments the program does not know, as the FLAC side keeps them).
class TRemoveOggVorbisTagsHelper
{
public:
  // Raises when the file is not Ogg Vorbis, has no comment header, or cannot be rewritten; the file is then as
  // it was. AModifyTime false keeps the file's time stamp.
  static void DeleteOggVorbisTags(const QString &AFilename, bool APreserveReplayGain = false,
                                  bool AModifyTime = true);
};

} // namespace tavrin
