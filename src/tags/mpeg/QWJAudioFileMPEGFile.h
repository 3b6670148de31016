#pragma once

#include "tags/QWJAbstractFile.h"

#include <QByteArray>

namespace tavrin {

// The first MPEG frame found. The MPEG analyser copies this record; keep its layout.
struct TMPEGFrameData
{
  bool Found = false;
  qint64 Position = 0; // offset inside the search window in which it was found
  quint16 Size = 0;
  bool Xing = false; // the six bytes after the header are zero
  quint8 Data[4] = {0, 0, 0, 0};
  quint8 VersionID = 0;
  quint8 LayerID = 0;
  bool ProtectionBit = false;
  quint16 BitRateID = 0;
  quint16 SampleRateID = 0;
  bool PaddingBit = false;
  bool PrivateBit = false;
  quint8 ModeID = 0;
  quint8 ModeExtensionID = 0;
  bool CopyrightBit = false;
  bool OriginalBit = false;
  quint8 EmphasisID = 0;
  quint32 VerifiedBitrate = 0;
};

// The Xing or VBRI header of that frame.
struct TMPEGVBRData
{
  bool Found = false;
  QByteArray ID;
  qint32 Frames = 0;
  qint32 Bytes = 0;
  quint8 Scale = 0;
  QByteArray VendorID;
};

// Audio properties of MPEG audio files (MP3, MP2). Reads no tags.
class TQWJAudioFileMPEGFile : public TQWJAbstractFile
{
public:
  const TMPEGFrameData &Frame() const { return FFrame; }
  const TMPEGVBRData &VBR() const { return FVBR; }
  quint16 FrameSize() const { return FFrame.Size; }
  const QByteArray &VendorID() const { return FVendorID; }
  // The channel mode: 0 stereo, 1 joint stereo, 2 dual channel, 3 mono (Channels is the channel count).
  quint8 ChannelMode() const { return FFrame.ModeID; }

  // AOffset: the size of the ID3v2 tag in front of the audio.
  void LoadFromStream(QIODevice &AStream, const QString &AFilename, qint64 AOffset) override;
  bool GetIsVBR() const override { return FVBR.Found; }
  QString GetFileType() const override { return QStringLiteral("MPEG"); }

  // Exposed for the analyser and for tests.
  static bool IsFrameHeader(const quint8 *AData);
  static TMPEGFrameData DecodeHeader(const quint8 *AData);
  static quint32 FrameBitRate(const TMPEGFrameData &AFrame);
  static quint32 FrameSampleRate(const TMPEGFrameData &AFrame);
  static quint16 FrameLength(const TMPEGFrameData &AFrame);
  int EncoderNumber() const;
  // The encoder guess (0 Unknown, 1 Xing, 2 FhG, 3 LAME, 4 Blade, 5 GoGo, 6 Shine) from a first frame, its VBR
  // header and the vendor string found at the file's end; its name, with LAME's version from the vendor string.
  static int EncoderNumberOf(const TMPEGFrameData &AFrame, const TMPEGVBRData &AVBR, const QByteArray &AVendorID);
  static QString EncoderText(int ACode, const QByteArray &AVendor);

private:
  TMPEGFrameData FindFrame(const QByteArray &AWindow);
  TMPEGVBRData FindVBR(const QByteArray &AWindow, qint64 AAt);
  QByteArray FindVendor(QIODevice &AStream) const;

  qint64 FID3v2Size = 0;
  TMPEGFrameData FFrame;
  TMPEGVBRData FVBR;
  QByteArray FVendorID;
  // Frame count of a LAME "Info" header (constant bit rate), 0 without one.
  qint32 FInfoFrames = 0;
};

} // namespace tavrin
