#pragma once

// The low-level readers of MPEG audio (MPEG 1, 2 and 2.5, Layers I to III) under the analyser, the VBR header
// repair and the splitter: the first frame of a file with its Xing or VBRI header (TMPEGInfoClass), and one frame
// header at a time with the Xing, VBRI and LAME tags of a first frame (TMPEGFrame and the frame routines).
// Everything here reads; nothing writes.

#include "tags/mpeg/QWJAudioFileMPEGFile.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <memory>

class QIODevice;
class QLocale;

namespace tavrin {

// A read-only file stream with a buffer of its own: the frame walk reads four bytes per frame and seeks over
// the bodies, which a plain file read would turn into one system call per frame.
class TMPEGStream
{
public:
  explicit TMPEGStream(QIODevice &ADevice);
  ~TMPEGStream();
  TMPEGStream(const TMPEGStream &) = delete;
  TMPEGStream &operator=(const TMPEGStream &) = delete;
  qint64 Size() const { return FSize; }
  qint64 Position() const { return FPos; }
  void Seek(qint64 APos) { FPos = APos < 0 ? 0 : APos; }
  void Skip(qint64 ACount) { Seek(FPos + ACount); }
  // Copies up to ACount bytes from the position on and moves past them; the number copied.
  qint64 Read(void *AData, qint64 ACount);
  QByteArray Read(qint64 ACount);

private:
  bool Fill(qint64 AAt);
  QIODevice &FDevice;
  qint64 FSize = 0;
  qint64 FPos = 0;
  // Two windows, the one used longer ago refilled on a miss: a look at the end of the file keeps the window
  // at the start that the walk comes back to.
  QByteArray FBuffer;
  qint64 FBufferStart = 0;
  qint64 FBufferFill = 0;
  QByteArray FOtherBuffer;
  qint64 FOtherStart = 0;
  qint64 FOtherFill = 0;
};

enum TMPEGVersion : quint8
{
  verMPEG_25,
  verMPEG_Reserved,
  verMPEG_2,
  verMPEG_1
};
enum TMPEGLayer : quint8
{
  layReserved,
  layLayer3,
  layLayer2,
  layLayer1
};

struct TXINGFlags
{
  bool Frames = false;
  bool Bytes = false;
  bool TOC = false;
  bool Quality = false;
};

// One decoded frame header and, for the first frame, what its Xing, VBRI and LAME tags hold.
struct TMPEGFrame
{
  bool FIsValid = false;
  TMPEGVersion FMPEGVersion = verMPEG_Reserved;
  TMPEGLayer FMPEGLayer = layReserved;
  bool FCRCProtected = false;
  quint32 FBitrate = 0; // kbit/s
  quint32 FSampleRate = 0;
  bool FPadding = false;
  bool FPrivate = false;
  bool FStereo = false;
  bool FJointStereo = false;
  bool FCopyright = false;
  bool FOriginal = false;
  quint8 FEmphasis = 0;
  qint64 FOffset = 0;
  quint32 FSamplesPerFrame = 0;
  double FFrameLength = 0; // bytes
  double FFrameTime = 0;   // milliseconds
  bool FIsXing = false;
  TXINGFlags FXINGFlags;
  bool FErrorInXingHeader = false;
  quint32 FXingFrames = 0;
  quint32 FXingBytes = 0;
  std::array<quint8, 100> FXingToc{};
  quint32 FXingQuality = 0;
  qint64 FXingEndPos = 0;
  quint32 FExpectedXingOffset = 0;
  bool FIsLAME = false;
  QString FLAMEString;
  QString FLameTagRevision;
  QString FLameVBRMethod;
  quint32 FLameLowpass = 0;
  bool FLame_nspsytune = false;
  bool FLame_nssafejoint = false;
  bool FLame_nogap_continued = false;
  bool FLame_nogap_continuation = false;
  quint8 FLameATH = 0;
  quint32 FLameMinimumBitrate = 0;
  quint32 FLameEncoderDelay = 0;
  quint32 FLamePaddedSamples = 0;
  quint8 FLameNoiseShaping = 0;
  QString FLameStereoMode;
  bool FLameUnwiseSettings = false;
  QString FLameInputFreq;
  QString FLameGain;
  QString FLameSurroundInfo;
  quint32 FLamePreset = 0;
  quint32 FLameLength = 0;
  bool FLameIsABR = false;
  bool FIsBlank = false;
  quint8 h_id = 0;
  quint8 h_mode = 0;
  bool FIsVBRI = false;
  quint16 FVBRIVersion = 0;
  quint16 FVBRIDelay = 0;
  quint16 FVBRIQuality = 0;
  quint32 FVBRIBytes = 0;
  quint32 FVBRIFrames = 0;
  quint16 FVBRITocEntries = 0;
  quint16 FVBRIScale = 0;
  quint16 FVBRISizePerEntry = 0;
  quint16 FVBRIFramesPerEntry = 0;
  quint32 FVBRITOCSize = 0;
};

// Reads 4 bytes at the stream's position and fills the header fields.
void DecodeFrame(TMPEGFrame &AFrame, TMPEGStream &AStream);
// For the first valid frame, in this order, with the stream right after the 4 header bytes.
void ReadVBRITag(TMPEGFrame &AFrame, TMPEGStream &AStream);
void ReadXingTag(TMPEGFrame &AFrame, TMPEGStream &AStream);
void ReadLAMETag(TMPEGFrame &AFrame, TMPEGStream &AStream);

// The side-information size after a header: where a Xing tag is expected (32, 17 or 9 bytes).
int ExpectedXingOffset(bool AMPEG1, bool AMono);
// The LAME tag's gain byte as text ("-4.5 dB"); the report spells it in the C locale, a window in the user's.
QString LameGainText(quint8 AValue, const QLocale &ALocale);

class TMPEGInfoClass
{
public:
  TMPEGInfoClass() { Reset(); }

  // Finds the first frame behind the ID3v2 tag (zero padding skipped), reads its Xing or VBRI header, and the
  // encoder string at the end of a file without one. Returns the absolute offset of that frame.
  qint64 Decode2(TMPEGStream &AStream, qint64 AID3v2Size, bool AID3v1Exists);
  // Tests one frame header; on success sets VerifiedBitrate and FrameSize. The standard tables of each version
  // and the per-layer coefficients give the length, as DecodeFrame does.
  bool VerifySync(const quint8 *AHeader);

  void Assign(TMPEGInfoClass &ATarget) const;

  const TMPEGFrameData &Frame() const { return FFrame; }
  void SetFrame(const TMPEGFrameData &A) { FFrame = A; }
  const TMPEGVBRData &VBRFrame() const { return FVBR; }
  void SetVBRFrame(const TMPEGVBRData &A) { FVBR = A; }
  qint64 FileSize() const { return FFileLength; }
  void SetFileSize(qint64 A) { FFileLength = A; }

  quint16 Bitrate() const;
  QString Channels() const;
  quint8 ChannelsI() const { return FFrame.ModeID; }
  bool CopyrightBit() const { return FFrame.CopyrightBit; }
  bool OriginalBit() const { return FFrame.OriginalBit; }
  bool PaddingBit() const { return FFrame.PaddingBit; }
  bool ProtectionBit() const { return FFrame.ProtectionBit; }
  double Duration() const;
  QString Emphasis() const;
  quint8 EmphasisID() const { return FFrame.EmphasisID; }
  int EncoderCode() const;
  QString Encoder() const;
  quint16 FrameSize() const { return FFrame.Size; }
  quint32 Frequency() const;
  QString MPEGLayer() const;
  QString MPEGVersion() const;
  quint8 ModeExtension() const { return FFrame.ModeExtensionID; }
  qint64 StartPosition() const { return FStartPosition; }
  qint64 TotalFrames() const;
  bool VBR() const { return FVBR.Found; }
  quint32 VerifiedBitrate() const { return FFrame.VerifiedBitrate; }
  quint8 MPEGLayerAsInt() const { return FFrame.LayerID; }
  quint8 MPEGVersionAsInt() const { return FFrame.VersionID; }
  const QByteArray &VendorID() const { return FVendorID; }

private:
  void Reset();
  bool SearchFrame(const QByteArray &ABlock);

  qint64 FID32Size = 0;
  TMPEGFrameData FFrame;
  TMPEGVBRData FVBR;
  qint64 FFileLength = 0;
  QByteArray FVendorID;
  qint64 FStartPosition = 0;
};

} // namespace tavrin
