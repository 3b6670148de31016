#pragma once

#include "platform/fileio/FileEdit.h"
#include "tags/QWJAbstractFile.h"
#include "tags/riff/RiffChunks.h"

#include <optional>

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

  // Writes AWAVTag as the file's LIST INFO chunk: the one read (the last) is replaced, earlier ones go, and a
  // file without one gets it after its last chunk. AID3v2, when given, is a whole ID3v2 tag for the file's
  // "id3 " chunk (the same rule; a file without one gets none), or empty to remove that chunk. Every other
  // chunk and byte stays, pad bytes included; the RIFF size follows. In place when the new chunks have the old
  // ones' sizes, otherwise a rewrite. AModifyTime false keeps the file's time stamp. Raises EQWJAudioFile, the
  // file unchanged, for a file that is not RIFF WAVE or whose RIFF size ends before its audio data does.
  TFileEditWay SaveTag(const QString &AFilename, TQWJWavTag &AWAVTag, bool AModifyTime,
                       const std::optional<QByteArray> &AID3v2 = std::nullopt);
  // The same without LIST INFO chunk, and with AWithID3v2 without "id3 " chunk either.
  TFileEditWay DeleteTag(const QString &AFilename, bool AModifyTime, bool AWithID3v2 = false);
  // The data of the last "id3 " chunk (an ID3v2 tag), 0 when there is none.
  qint64 ID3v2Position() const { return FChunks.ID3Position; }

private:
  TRiffChunks FChunks;
};

} // namespace tavrin
