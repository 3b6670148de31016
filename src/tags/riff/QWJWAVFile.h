#pragma once

#include "tags/QWJAbstractFile.h"
#include "tags/riff/RiffChunks.h"

namespace tavrin {

class TQWJWavTag;

// Audio properties of a RIFF WAVE file and the place of its INFO list.
class TQWJWAVFile : public TQWJAbstractFile
{
public:
  void LoadFromStream(QIODevice &AStream, const QString &AFilename, qint64 AOffset) override;
  // After a load: the LIST chunk into ATag; without one ATag is cleared.
  void LoadTag(QIODevice &AStream, TQWJWavTag &ATag) const;
  bool GetIsVBR() const override { return false; }
  QString GetFileType() const override { return QStringLiteral("WAV"); }

  qint64 LISTPosition() const { return FChunks.LISTPosition; }
  qint64 LISTSize() const { return FChunks.LISTSize; }
  const TRiffChunks &Chunks() const { return FChunks; }
  static QString GetWaveFormatName(quint16 ACompressionCode);

private:
  TRiffChunks FChunks;
};

} // namespace tavrin
