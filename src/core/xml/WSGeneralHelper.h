#pragma once

#include <QString>

namespace tavrin {

// What the web service's replies share with the track lists that speak its style.
class TWSGeneralHelper
{
public:
  // The file-type number of a file name's extension (letter case aside): 0 MP3, 1 FLAC, 2 WMA, 3 WAVE,
  // 4 WavPack, 5 MP4, 6 Musepack, 7 Ogg, 255 anything else.
  static int GetFileTypeFromExt(const QString &AFilename);
};

} // namespace tavrin
