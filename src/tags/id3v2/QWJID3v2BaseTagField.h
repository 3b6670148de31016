#pragma once

#include "tags/id3v2/ID3v2FrameHeader.h"
#include "tags/QWJAbstractTagField.h"

#include <initializer_list>

namespace tavrin {

// Base of every ID3v2 frame. Frames are written as 2.3/2.4 frames without flags.
class TQWJID3v2BaseTagField : public TQWJAbstractTagField
{
public:
  // A frame the program creates itself.
  TQWJID3v2BaseTagField(const QByteArray &AKey, bool AExists) : TQWJAbstractTagField(AKey, AExists) {}
  // Versions 2.3 and 2.4: key from AKey when given, else from the header.
  TQWJID3v2BaseTagField(const TID3v2FrameHeader &AFrameHeader, const QByteArray &AKey);
  // Version 2.2: key from AKey when given, else the 2.3/2.4 id of the header's key.
  TQWJID3v2BaseTagField(const TID3v22FrameHeader &AFrameHeader, const QByteArray &AKey);

  qint64 GetFrameSize() const override { return FFrameSize; }
  void SetFrameSize(qint64 ASize) { FFrameSize = ASize; }
  bool DataLengthIndicator() const { return FDataLengthIndicator; }
  void SetDataLengthIndicator(bool AValue) { FDataLengthIndicator = AValue; }
  qint64 TotalFrameSize() const { return FFrameSize + 10; }
  // The frame holds what the file had: read from a tag, or carried over from the file's own tags into the master.
  // A save writes such a frame as it is, where it would shape a frame of its own (a sort order equal to its
  // field left out, a description given).
  bool FromFile() const { return FFromFile; }
  void SetFromFile(bool AValue) { FFromFile = AValue; }

  bool GetExists() const override { return true; }
  // Records the position; frames then read their data with TakeFrameData.
  void LoadFromStream(QIODevice &AStream, bool AUnsynchronization) override;
  // Frames are only written with tag modes.
  void SaveToStream(QIODevice &) override {}
  QString ToString() const override;
  QString ToXML() const override;

  // Sets FrameSize to what the data will take when written with these modes.
  virtual void UpdateFrameSize(TID3v2TagModes ATagModes) = 0;
  // UpdateFrameSize, then the 10-byte header; frame classes then write their data.
  virtual void SaveToStream(QIODevice &AStream, TID3v2TagModes ATagModes);

protected:
  // Reads the frame's data (at most FrameSize bytes, never past the stream), undoes unsynchronisation when
  // asked, and sets FrameSize to the length of what it returns.
  QByteArray TakeFrameData(QIODevice &AStream, bool AUnsynchronization);
  // Key written into the header; text frames write TDRC as TYER into 2.3 tags.
  virtual QByteArray KeyToWrite(TID3v2TagModes) const { return FKey; }

  qint64 FFrameSize = 0;
  bool FDataLengthIndicator = false;
  bool FFromFile = false;
};

// Text codings shared by the frames. Encoding 2 and unknown values count as 255.
namespace ID3v2Text {

quint8 Encoding(quint8 AByte);
// Decodes one encoded text of a frame: 0 as ISO-8859-1, 3 as UTF-8, 1 as UTF-16 by its BOM (little-endian
// without one), 2 as UTF-16 big-endian.
QString Decode(const QByteArray &ABytes, quint8 AEncoding);
// Splits off a terminated text at APos of AData (one zero byte, or a zero unit for encoding 1) and moves APos
// past its terminator; an unterminated text runs to the end.
QByteArray TakeTerminated(const QByteArray &AData, qsizetype &APos, quint8 AEncoding);
// The encoding a frame writes its texts in: 1 (UTF-16 with BOM) when AUnicode, else 0 (ISO-8859-1) unless a
// text holds a character ISO-8859-1 cannot, which would otherwise be lost. The size a text takes in it.
quint8 SaveEncoding(bool AUnicode, std::initializer_list<QStringView> ATexts);
quint8 SaveEncoding(TID3v2TagModes ATagModes, std::initializer_list<QStringView> ATexts);
qint64 EncodedSize(const QString &AText, quint8 AEncoding, bool ATerminated);
QString TrimmedAll(const QString &AText);

} // namespace ID3v2Text

} // namespace tavrin
