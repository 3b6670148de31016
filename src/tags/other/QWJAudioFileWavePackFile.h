#pragma once

#include "tags/other/AudioHeaders.h"
#include "tags/QWJAbstractFile.h"

namespace tavrin {

// Audio properties of a WavPack file; its tags are APEv2, ID3v1 or ID3v2, read elsewhere.
class TQWJAudioFileWavePackFile : public TQWJAbstractFile
{
public:
  void LoadFromStream(QIODevice &AStream, const QString &AFilename, qint64 AOffset) override;
  bool GetIsVBR() const override { return true; }
  QString GetFileType() const override { return QStringLiteral("APE"); }
  // The bit rate of the audio alone, once the tags' sizes are known.
  void RecalcualteBitrate(qint64 AID3v2Size, qint64 AAPE2Size, qint64 AID3v1Size);
  const TWavPackHeader &Header() const { return FHeader; }

private:
  TWavPackHeader FHeader;
};

} // namespace tavrin
