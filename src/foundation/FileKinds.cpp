/*
 * Tells what kind of audio file a name stands for from its extension alone, without opening the
 * file. FindFileKind cuts the extension off with FileKindExtension and compares it with the rows
 * of one constant table. The result points into that table, so it stays valid and the caller never
 * frees it; null means the extension is unknown.
 */
#include "foundation/FileKinds.h"

namespace tavrin {

namespace {

// Lyrics3 cache files are read by the tag library alone.
constexpr TFileKind FileKinds[] = {
    {".MP3", aftMPEG, aftMPEG, "MPEG Audio", ditMPEG},
    {".MP2", aftMPEG, aftMPEG, "MPEG Audio", ditMPEG},
    {".MPC", aftMPEGPlus, aftMPEGPlus, "MPEG Plus", ditMPEGPlus},
    {".MP+", aftMPEGPlus, aftMPEGPlus, "MPEG Plus", ditMPEGPlus},
    {".APE", aftMonkey, aftMonkey, "Monkey Audio", ditMonkeyAudio},
    {".WMA", aftWMA, aftWMA, "Windows Media Audio", ditWMAASF},
    {".AAC", aftAAC, aftUnknown, "AAC", ditMPEG},
    {".FLAC", aftFLAC, aftFLAC, "Flac", ditFLAC},
    {".FLA", aftFLAC, aftFLAC, "Flac", ditFLAC},
    {".OGG", aftOGG, aftOGG, "Vorbis", ditOggVorbis},
    {".ID32", aftID3v2Cache, aftID3v2Cache, "", ditMPEG},
    {".L3", aftUnknown, aftLyrics3Cache, "", ditMPEG},
    {".M4A", aftM4A, aftM4A, "AAC Audio File", ditM4A},
    {".MP4", aftM4A, aftM4A, "AAC Audio File", ditM4A},
    {".M4P", aftM4A, aftM4A, "Protected AAC Audio File", ditM4A},
    {".M4B", aftM4A, aftM4A, "AAC Audio Book File", ditM4A},
    {".CDA", aftCDA, aftUnknown, "CD-Audio", ditMPEG},
    {".WAV", aftWAVE, aftWAVE, "WAVE File", ditWAVE},
    {".WAVE", aftWAVE, aftWAVE, "WAVE File", ditWAVE},
    {".WV", aftWavePack, aftWavePack, "WavePack", ditWAVEPack},
    {".WVC", aftWavePack, aftWavePack, "WavePack", ditWAVEPack},
};

} // namespace

QString FileKindExtension(const QString &AFilename)
{
  const qsizetype dot = AFilename.lastIndexOf(QLatin1Char('.'));
  // A dot with a slash after it belongs to a folder: "a.b/song" has no extension, while
  // "a/song.x.flac" gives ".flac".
  if (dot < 0 || AFilename.indexOf(QLatin1Char('/'), dot) >= 0)
    return QString();
  return AFilename.mid(dot);
}

const TFileKind *FindFileKind(const QString &AFilename)
{
  const QString ext = FileKindExtension(AFilename);
  if (ext.isEmpty())
    return nullptr;
  // Whole extensions are compared, so ".flac" does not stop at the ".FLA" row. A name ending in a
  // bare dot gives ".", which matches no row.
  for (const TFileKind &row : FileKinds)
    if (ext.compare(QLatin1String(row.Extension), Qt::CaseInsensitive) == 0)
      return &row;
  return nullptr;
}

} // namespace tavrin
