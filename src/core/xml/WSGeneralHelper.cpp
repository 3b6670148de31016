/*
 * Maps a file name's extension to a number by a linear search of a small table.
 */
#include "core/xml/WSGeneralHelper.h"

namespace tavrin {

namespace {

struct TFileTypeRow
{
  const char *Extension;  // lower case, with the dot
  int Number;
};

const TFileTypeRow kFileTypes[] = {
    {".mp3", 0}, {".fla", 1}, {".flac", 1}, {".wma", 2}, {".wav", 3}, {".wv", 4},  {".wvc", 4},
    {".mp4", 5}, {".m4a", 5}, {".m4b", 5},  {".mpc", 6}, {".ogg", 7},
};

} // namespace

int TWSGeneralHelper::GetFileTypeFromExt(const QString &AFilename)
{
  // Cutting the folders off first keeps a dot in a folder name from counting: "a.mp3/song" gives
  // 255, while "x/Song.FLAC" becomes ".flac" and gives 1.
  const QString name = AFilename.section(QLatin1Char('/'), -1);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot < 0)
    return 255;
  const QString ext = name.mid(dot).toLower();
  for (const TFileTypeRow &row : kFileTypes)
    if (ext == QLatin1String(row.Extension))
      return row.Number;
  return 255;
}

} // namespace tavrin
