#include "tags/mp4/M4AFile.h"

#include "tags/BinaryReader.h"
#include "tags/mp4/M4ATag.h"

#include <QFileInfo>

namespace tavrin {

void TM4AFile::LoadFromStream(QIODevice &AStream, const QString &AFilename, qint64 AOffset)
{
  TQWJAbstractFile::LoadFromStream(AStream, AFilename, AOffset);
  FIsValid = FTree.Load(AStream, LoadSTCO);
  FExists = true;
  const TM4AProperties &p = FTree.Properties();
  FDuration = p.Duration;
  FChannels = quint8(p.Channels);
  FBitsPerSample = qint32(p.BitsPerSample);
  FSampleRate = p.SampleRate;
  FProfileName = p.DataFormat == "mp4a"   ? QStringLiteral("AAC")
                 : p.DataFormat == "mp4s" ? QStringLiteral("MPEG4 multiplexed stream")
                                          : QStringLiteral("Unknown");
  FBitrate = qint32(p.Bitrate);
  FFileSize = qint64(p.MediaDataSize);
  FVersion = QFileInfo(AFilename).suffix().compare(QLatin1String("m4p"), Qt::CaseInsensitive) == 0
                 ? QStringLiteral("AAC (Protected)")
                 : QStringLiteral("AAC");
}

bool TM4AFile::GetIsVBR() const
{
  static const int constant[] = {16, 20, 24, 28, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 388, 448};
  for (int rate : constant)
    if (FBitrate == rate)
      return false;
  return true;
}

bool TM4AFile::LoadTag(QIODevice &AStream, TM4ATag &ATag) const
{
  const TM4AAtom *meta = FindAtomByName("meta");
  if (!meta)
    return false;
  try {
    ATag.LoadFromStream(AStream, FFilename, qint64(meta->Offset) + 8, TSeekOrigin::soBeginning);
  } catch (const ETagFormat &) {
    // A "meta" atom cut short: the items read so far stay.
  }
  return true;
}

} // namespace tavrin
