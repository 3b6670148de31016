#include "tags/vorbis/QWJAudioFileOGGVorbisFile.h"

#include "tags/BinaryReader.h"
#include "tags/vorbis/QWJAudioFileVorbisCommentTag.h"

#include <cmath>

namespace tavrin {

void TQWJAudioFileOGGVorbisFile::LoadFromStream(QIODevice &AStream, const QString &AFilename, qint64 AOffset)
{
  TQWJAbstractFile::LoadFromStream(AStream, AFilename, AOffset);
  FExists = false;
  FVorbisCommentsOffset = -1;
  FCommentData.clear();
  FCommentSpansPages = false;
  FSamples = 0;
  if (!FPages.Read(AStream, AOffset, 2, QByteArrayLiteral("\x01vorbis")) || FPages.Packets().empty())
    return;
  const QByteArray &identification = FPages.Packets()[0];
  if (identification.size() < 30 || !identification.startsWith("\x01vorbis"))
    return;
  if (FPages.Packets().size() > 1 && FPages.Packets()[1].startsWith("\x03vorbis") && FPages.Pages().size() > 1) {
    FCommentData = FPages.Packets()[1].mid(7);
    FVorbisCommentsOffset = FPages.Pages()[1].BodyStart() + 7;
    FCommentSpansPages = FPages.PacketEndPage()[1] > 1;
  }
  FSamples = TOggPageReader::LastGranule(AStream, FPages.Pages().front().Serial);
  const char *p = identification.constData();
  FFileSize = AStream.size();
  FChannels = quint8(p[11]);
  FSampleRate = GetU32LE(p + 12);
  FBitrate = qint32(std::nearbyint(qint32(GetU32LE(p + 20)) / 1000.0));
  FVersion = QStringLiteral("Vorbis");
  if (FSamples > 0)
    FDuration = FSampleRate ? WholeSeconds(double(FSamples) / FSampleRate) : 0;
  else if (FBitrate > 0 && FChannels > 0)
    FDuration = WholeSeconds(double(FFileSize) / FBitrate / FChannels / 125 * 2);
  else
    FDuration = 0;
  FExists = true;
}

void TQWJAudioFileOGGVorbisFile::LoadVorbisTag(TQWJAudioFileVorbisCommentTag &ATag)
{
  if (!FExists || FVorbisCommentsOffset < 0)
    return;
  // The page reader joined the packet over its pages, so it is read in one go.
  ATag.LoadFromBytes(FCommentData);
  if (ATag.IsErrorFile()) {
    FExists = false;
    return;
  }
  FProfileName = QString::fromUtf8(ATag.VendorName());
  ATag.SetExists(true);
}

} // namespace tavrin
