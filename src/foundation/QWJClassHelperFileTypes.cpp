/*
 * Sorts files by name and, for discs, by content. The type, display name and item type come from
 * the row FindFileKind returns, and the format tests compare the type that
 * GetFileFormatByExtension gives. Playlists and ID3v2 support are decided on the extension text
 * instead, streams on a scheme found in the address, and audio CDs by reading the start of the
 * first track.
 */
#include "foundation/QWJClassHelperBase.h"

#include "foundation/FileKinds.h"

#include <QFile>

namespace tavrin {

TQWJAudioFileFileTypes TQWJClassHelperBase::GetFileFormatByExtension(const QString &AFilename)
{
  const TFileKind *row = FindFileKind(AFilename);
  // A name without a row becomes aftUnknown, so the format tests below answer false for it and the
  // switches take their default.
  return row ? row->FileType : aftUnknown;
}

QString TQWJClassHelperBase::GetFileFormatStringByExtension(const QString &AFilename)
{
  const TFileKind *row = FindFileKind(AFilename);
  return row ? QString::fromLatin1(row->DisplayName) : QString();
}

int TQWJClassHelperBase::GetDatabaseFileTypeFromExtension(const QString &AFilename)
{
  const TFileKind *row = FindFileKind(AFilename);
  // A name without a row counts as ditMPEG, so this result cannot tell an unknown file from a real
  // MPEG one.
  return row ? row->ItemType : ditMPEG;
}

bool TQWJClassHelperBase::IsMPEGFile(const QString &Filename) { return GetFileFormatByExtension(Filename) == aftMPEG; }
bool TQWJClassHelperBase::IsM4AFile(const QString &Filename) { return GetFileFormatByExtension(Filename) == aftM4A; }
bool TQWJClassHelperBase::IsMPEGPlusFile(const QString &Filename)
{
  return GetFileFormatByExtension(Filename) == aftMPEGPlus;
}
bool TQWJClassHelperBase::IsFLACFile(const QString &Filename) { return GetFileFormatByExtension(Filename) == aftFLAC; }
bool TQWJClassHelperBase::IsAPEFile(const QString &Filename) { return GetFileFormatByExtension(Filename) == aftMonkey; }
bool TQWJClassHelperBase::IsOggFile(const QString &Filename) { return GetFileFormatByExtension(Filename) == aftOGG; }
bool TQWJClassHelperBase::IsWMAFile(const QString &Filename) { return GetFileFormatByExtension(Filename) == aftWMA; }
bool TQWJClassHelperBase::IsWAVEFile(const QString &Filename) { return GetFileFormatByExtension(Filename) == aftWAVE; }
bool TQWJClassHelperBase::IsWAVPackFile(const QString &Filename)
{
  return GetFileFormatByExtension(Filename) == aftWavePack;
}
bool TQWJClassHelperBase::IsCDAFile(const QString &Filename) { return GetFileFormatByExtension(Filename) == aftCDA; }
bool TQWJClassHelperBase::CurrentFileIsCDAFile(const QString &Filename) { return IsCDAFile(Filename); }

bool TQWJClassHelperBase::IsPlaylist(const QString &Filename)
{
  const QString ext = FileKindExtension(Filename).toUpper();
  return ext == QLatin1String(".PLS") || ext == QLatin1String(".M3U");
}

bool TQWJClassHelperBase::ValidAudioFile(const QString &Filename)
{
  // aftCDA is not listed, so a CD track gives false here although IsCDAFile accepts it.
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

bool TQWJClassHelperBase::SupportsID3v1(const QString &AFilename)
{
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

bool TQWJClassHelperBase::SupportsID3v2(const QString &AFilename)
{
  // Only MP3 carries an ID3v2 tag of ours; MP2 files keep ID3v1 alone.
  return FileKindExtension(AFilename).toLower() == QLatin1String(".mp3");
}

bool TQWJClassHelperBase::IsStream(const QString &AFilename)
{
  // The scheme may stand anywhere in the text, not just at its start.
  const QString lower = AFilename.toLower();
  return lower.contains(QLatin1String("http://")) || lower.contains(QLatin1String("https://")) ||
         lower.contains(QLatin1String("mms://"));
}

bool TQWJClassHelperBase::IsAudioCD(const QString &ADrive)
{
  // The name is appended as it is, so ADrive must end with its separator: "/media/cd/" gives
  // "/media/cd/track01.cda".
  QFile track(ADrive + QStringLiteral("track01.cda"));
  if (!track.open(QIODevice::ReadOnly))
    return false;
  // A RIFF file starts with a four-byte id, a four-byte size and a four-byte form type, so the
  // type sits at offset 8. A shorter read fails the size test.
  const QByteArray head = track.read(12);
  return head.size() == 12 && head.startsWith("RIFF") && head.mid(8, 4) == "CDDA";
}

} // namespace tavrin
