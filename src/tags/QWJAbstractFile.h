#pragma once

#include "foundation/AudioFileTypes.h"

#include <QString>

#include <ctime>

class QIODevice;

namespace tavrin {

// Which tags a loaded file carries.
struct TContainedTags
{
  bool ID3v2 = false;
  bool ID3v1 = false;
  bool VorbisComments = false;
  bool APEv2 = false;
  bool Lyrics3v2 = false;
  bool WMA = false;
  bool M4A = false;
  bool WAV = false;
};

// A length in seconds as a duration's whole seconds, half to even. A negative or undefined length gives 0 and one
// beyond the range the largest value: damaged headers give any number, the conversion must stay defined.
quint32 WholeSeconds(double seconds);

// Base of the per-format readers of audio properties. A reader that does not recognise its format leaves
// Exists false instead of raising.
class TQWJAbstractFile
{
public:
  TQWJAbstractFile() = default;
  virtual ~TQWJAbstractFile() = default;
  TQWJAbstractFile(const TQWJAbstractFile &) = delete;
  TQWJAbstractFile &operator=(const TQWJAbstractFile &) = delete;

  const QString &Filename() const { return FFilename; }
  const QString &Version() const { return FVersion; }
  void SetVersion(const QString &AValue) { FVersion = AValue; }
  const QString &ProfileName() const { return FProfileName; }
  void SetProfileName(const QString &AValue) { FProfileName = AValue; }
  bool Exists() const { return FExists; }
  void SetExists(bool AValue) { FExists = AValue; }
  // kbit/s
  qint32 Bitrate() const { return FBitrate; }
  void SetBitrate(qint32 AValue) { FBitrate = AValue; }
  // whole seconds
  quint32 Duration() const { return FDuration; }
  void SetDuration(quint32 AValue) { FDuration = AValue; }
  // Hz
  quint32 SampleRate() const { return FSampleRate; }
  void SetSampleRate(quint32 AValue) { FSampleRate = AValue; }
  // Bytes; 64-bit, files of 4 GiB and more are real.
  qint64 FileSize() const { return FFileSize; }
  void SetFileSize(qint64 AValue) { FFileSize = AValue; }
  quint8 Channels() const { return FChannels; }
  void SetChannels(quint8 AValue) { FChannels = AValue; }
  qint32 BitsPerSample() const { return FBitsPerSample; }
  void SetBitsPerSample(qint32 AValue) { FBitsPerSample = AValue; }
  // The file's modification time as a packed DOS date-time (local time), 0 when unknown.
  quint32 FileTime() const { return FFileTime; }

  bool IsVBR() const { return GetIsVBR(); }
  QString FileType() const { return GetFileType(); }

  // Records the file's name and time; each format calls it first and then parses its headers.
  virtual void LoadFromStream(QIODevice &AStream, const QString &AFilename, qint64 AOffset);
  virtual bool GetIsVBR() const = 0;
  virtual QString GetFileType() const = 0;
  // The FileData block of the tag export, lines joined and ended by CR LF.
  virtual QString ToXML() const;

  // "5.00 MB" up to 1024 MiB, else "2.00 GB", with the locale's decimal separator.
  static QString SizeText(qint64 ASize);
  // Packed DOS date-time of the file's modification time; 0 when the file cannot be read.
  static quint32 FileAge(const QString &AFilename);
  // A time as a packed DOS date-time in local time; 0 outside 1980 to 2107.
  static quint32 DosTime(time_t ATime);

protected:
  QString FFilename;
  QString FVersion;
  QString FProfileName;
  bool FExists = false;
  qint32 FBitrate = 0;
  quint32 FDuration = 0;
  quint32 FSampleRate = 0;
  qint64 FFileSize = 0;
  quint8 FChannels = 0;
  qint32 FBitsPerSample = 0;
  quint32 FFileTime = 0;
};

} // namespace tavrin
