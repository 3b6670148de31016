#pragma once

#include "tags/other/AudioHeaders.h"
#include "tags/QWJAbstractFile.h"

namespace tavrin {

// Audio properties of a Musepack (stream versions 4 to 8) file; its tags are APEv2, ID3v1 or ID3v2, read elsewhere.
class TQWJAudioFileMPCFile : public TQWJAbstractFile
{
public:
  void LoadFromStream(QIODevice &AStream, const QString &AFilename, qint64 AOffset) override;
  bool GetIsVBR() const override { return true; }
  QString GetFileType() const override { return QStringLiteral("MPC"); }
  // The bit rate of the audio alone, once the tags' sizes are known.
  void RecalcualteBitrate(qint64 AID3v2Size, qint64 AAPE2Size, qint64 AID3v1Size);
  const TMPCHeader &Header() const { return FHeader; }

private:
  TMPCHeader FHeader;
};

} // namespace tavrin
