#pragma once

// Repairs of the bytes in front of an MPEG file's audio frames: a new Xing VBR header for a VBR file without a
// usable one, or in place of a Xing tag at the wrong place. Every repair is one safe rewrite of the file (a kill
// or a full disc leaves the old file), refused while a running or pending tag job holds the file.

#include <QByteArray>
#include <QString>

#include <array>
#include <vector>

namespace tavrin {

enum TVBRFixError
{
  vfeUnknown,
  vfeOK,
  vfeXingTagIsPresent,
  vfeError
};

class TVBRFix
{
public:
  TVBRFix(const QString &AFilename, bool ACreateBackup) : FFilename(AFilename), FCreateBackup(ACreateBackup) {}
  static TVBRFix CreateWithFilename(const QString &AFilename, bool ACreateBackup) { return {AFilename, ACreateBackup}; }

  // vfeOK once the file has been rewritten; vfeError when a job holds the file (the user has been told). Other
  // failures raise, with the file as it was. A worker passes ACheckJobs false once the window asked.
  static TVBRFixError FixVBRTag(const QString &AFilename, bool ACreateBackup, bool ACheckJobs = true);
  static TVBRFixError FixBrokenXingHeader(const QString &AFilename, bool ACreateBackup, bool ACheckJobs = true);

  // "(backup)" in front of the name, in the same folder.
  static QString BackupName(const QString &AFilename);
  // Copies the file to its backup name unless that exists already (an old backup is never replaced); false
  // when nothing was copied.
  static bool CreateBackupCopy(const QString &AFilename);

  // A Xing frame for the stream whose first audio frame has the header AHeader: its version, sample rate and
  // channel mode, no CRC, and the smallest bitrate whose frame holds the tag; the fields frames, bytes, table of
  // contents and quality, then zeros to the frame's end.
  static QByteArray BuildXingFrame(const quint8 *AHeader, quint32 AFrames, quint32 ABytes,
                                   const std::array<quint8, 100> &AToc, quint32 AQuality);
  // The table of contents of frames at AFramePositions (offsets counted from the Xing frame's start) in a stream
  // of ABytes bytes: entry i is the place of the frame at i percent of the frames, in 256ths of the stream.
  static std::array<quint8, 100> BuildToc(const std::vector<qint64> &AFramePositions, qint64 ABytes);

private:
  TVBRFixError Run(bool ABrokenHeader, bool ACheckJobs);
  QString FFilename;
  bool FCreateBackup = false;
};

// Whether a repair may touch the file: false while a running tag job holds it, or a pending one that the user
// would not have applied first (the user has been told).
bool MPEGRepairAllowed(const QString &AFilename);

} // namespace tavrin
