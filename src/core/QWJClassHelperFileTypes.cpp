/*
 * Decides what a file is from its name, through one table of extensions. FindRow cuts off the
 * extension, upper-cases it and searches the table; the format, display name and database type all
 * come from the row found, and most of the yes/no tests compare that format. Playlists, ID3v2
 * support and streams are tested on the name directly. IsAudioCD alone opens a file.
 */
#include "core/QWJClassHelper.h"

#include <QFile>

#include <array>

namespace tavrin {

namespace {

// One row per known extension: what the tag library makes of it, its display name and the item type stored
// in the database. Extensions missing here are unknown to all three.
struct TFileTypeRow
{
  // Upper case with the leading dot: FindRow compares it exactly with the upper-cased extension,
  // so a lower-case entry would never match.
  const char *Extension;
  TQWJAudioFileFileTypes FileType;
  const char *DisplayName;
  TDatabaseItemTypes ItemType;
};

// Several extensions may share a format, and the two type columns need not agree: ".AAC" is aftAAC
// but is stored as ditMPEG. The array size has to grow with the rows.
constexpr std::array<TFileTypeRow, 20> FileTypeRows{{
    {".MP3", aftMPEG, "MPEG Audio", ditMPEG},
    {".MP2", aftMPEG, "MPEG Audio", ditMPEG},
    {".MPC", aftMPEGPlus, "MPEG Plus", ditMPEGPlus},
    {".MP+", aftMPEGPlus, "MPEG Plus", ditMPEGPlus},
    {".APE", aftMonkey, "Monkey Audio", ditMonkeyAudio},
    {".WMA", aftWMA, "Windows Media Audio", ditWMAASF},
    {".AAC", aftAAC, "AAC", ditMPEG},
    {".FLAC", aftFLAC, "Flac", ditFLAC},
    {".FLA", aftFLAC, "Flac", ditFLAC},
    {".OGG", aftOGG, "Vorbis", ditOggVorbis},
    {".ID32", aftID3v2Cache, "", ditMPEG},
    {".M4A", aftM4A, "AAC Audio File", ditM4A},
    {".MP4", aftM4A, "AAC Audio File", ditM4A},
    {".M4P", aftM4A, "Protected AAC Audio File", ditM4A},
    {".M4B", aftM4A, "AAC Audio Book File", ditM4A},
    {".CDA", aftCDA, "CD-Audio", ditMPEG},
    {".WAV", aftWAVE, "WAVE File", ditWAVE},
    {".WAVE", aftWAVE, "WAVE File", ditWAVE},
    {".WV", aftWavePack, "WavePack", ditWAVEPack},
    {".WVC", aftWavePack, "WavePack", ditWAVEPack},
}};

// The text from the last "." of the file-name part to its end, dot included; empty when there is none.
QString Extension(const QString &AFilename)
{
  const qsizetype dot = AFilename.lastIndexOf(QLatin1Char('.'));
  // A "/" after the last dot means the dot belongs to a folder: "a.b/track" has no extension,
  // while "a.b/track.x.mp3" gives ".mp3". A name that is only ".mp3" counts as having one.
  if (dot < 0 || AFilename.indexOf(QLatin1Char('/'), dot) >= 0)
    return QString();
  return AFilename.mid(dot);
}

const TFileTypeRow *FindRow(const QString &AFilename)
{
  const QString ext = Extension(AFilename).toUpper();
  // A name without an extension leaves before the search, so callers see it as an unknown type.
  if (ext.isEmpty())
    return nullptr;
  for (const TFileTypeRow &row : FileTypeRows)
    if (ext == QLatin1String(row.Extension))
      return &row;
  return nullptr;
}

} // namespace

TQWJAudioFileFileTypes TQWJClassHelper::GetFileFormatByExtension(const QString &AFilename)
{
  const TFileTypeRow *row = FindRow(AFilename);
  return row ? row->FileType : aftUnknown;
}

QString TQWJClassHelper::GetFileFormatStringByExtension(const QString &AFilename)
{
  const TFileTypeRow *row = FindRow(AFilename);
  return row ? QString::fromLatin1(row->DisplayName) : QString();
}

int TQWJClassHelper::GetDatabaseFileTypeFromExtension(const QString &AFilename)
{
  const TFileTypeRow *row = FindRow(AFilename);
  // ditMPEG also stands for an unknown extension, so this value cannot show whether a file is
  // known; GetFileFormatByExtension answers aftUnknown for that.
  return row ? row->ItemType : ditMPEG;
}

// These tests follow the table's format column, so every extension sharing a format passes: ".mp2"
// is an MPEG file here, and ".mp4" an M4A file.
bool TQWJClassHelper::IsMPEGFile(const QString &Filename) { return GetFileFormatByExtension(Filename) == aftMPEG; }
bool TQWJClassHelper::IsM4AFile(const QString &Filename) { return GetFileFormatByExtension(Filename) == aftM4A; }
bool TQWJClassHelper::IsMPEGPlusFile(const QString &Filename)
{
  return GetFileFormatByExtension(Filename) == aftMPEGPlus;
}
bool TQWJClassHelper::IsFLACFile(const QString &Filename) { return GetFileFormatByExtension(Filename) == aftFLAC; }
bool TQWJClassHelper::IsAPEFile(const QString &Filename) { return GetFileFormatByExtension(Filename) == aftMonkey; }
bool TQWJClassHelper::IsOggFile(const QString &Filename) { return GetFileFormatByExtension(Filename) == aftOGG; }
bool TQWJClassHelper::IsWMAFile(const QString &Filename) { return GetFileFormatByExtension(Filename) == aftWMA; }
bool TQWJClassHelper::IsWAVEFile(const QString &Filename) { return GetFileFormatByExtension(Filename) == aftWAVE; }
bool TQWJClassHelper::IsWAVPackFile(const QString &Filename)
{
  return GetFileFormatByExtension(Filename) == aftWavePack;
}
bool TQWJClassHelper::IsCDAFile(const QString &Filename) { return GetFileFormatByExtension(Filename) == aftCDA; }
bool TQWJClassHelper::CurrentFileIsCDAFile(const QString &Filename) { return IsCDAFile(Filename); }

bool TQWJClassHelper::IsPlaylist(const QString &Filename)
{
  // Playlist extensions are not in the table, so they are compared here; the format lookup gives
  // aftUnknown for them.
  const QString ext = Extension(Filename).toUpper();
  return ext == QLatin1String(".PLS") || ext == QLatin1String(".M3U");
}

bool TQWJClassHelper::ValidAudioFile(const QString &Filename)
{
  // Being in the table is not enough: ".aac", ".cda" and ".id32" have rows but end in the default
  // branch. A format added to the enum is refused until it is listed here.
  switch (GetFileFormatByExtension(Filename)) {
  case aftWAVE:
  case aftMPEG:
  case aftMPEGPlus:
  case aftOGG:
  case aftWMA:
  case aftM4A:
  case aftFLAC:
  case aftMonkey:
  case aftWavePack:
    return true;
  default:
    return false;
  }
}

bool TQWJClassHelper::SupportsID3v1(const QString &AFilename)
{
  // Goes by format, so both ".mp3" and ".mp2" pass as aftMPEG. That is also why SupportsID3v2 has
  // to look at the extension: the format cannot separate the two.
  switch (GetFileFormatByExtension(AFilename)) {
  case aftFLAC:
  case aftMonkey:
  case aftMPEG:
  case aftMPEGPlus:
    return true;
  default:
    return false;
  }
}

bool TQWJClassHelper::SupportsID3v2(const QString &AFilename)
{
  // Only MP3 carries an ID3v2 tag of ours; MP2 files keep ID3v1 alone.
  return Extension(AFilename).toLower() == QLatin1String(".mp3");
}

bool TQWJClassHelper::IsStream(const QString &AFilename)
{
  // The scheme may stand anywhere in the text, not only at its start, and in any letter case.
  const QString lower = AFilename.toLower();
  return lower.contains(QLatin1String("http://")) || lower.contains(QLatin1String("https://")) ||
         lower.contains(QLatin1String("mms://"));
}

bool TQWJClassHelper::IsAudioCD(const QString &ADrive)
{
  QFile track(ADrive + QStringLiteral("track01.cda"));
  if (!track.open(QIODevice::ReadOnly))
    return false;
  const QByteArray head = track.read(12);
  // A RIFF header is four bytes of "RIFF", a four-byte length and a four-byte form type. The
  // length is skipped; a file shorter than 12 bytes is not accepted.
  return head.size() == 12 && head.startsWith("RIFF") && head.mid(8, 4) == "CDDA";
}

} // namespace tavrin
