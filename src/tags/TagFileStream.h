#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace tavrin {

// A read-only view of an audio file for the tag readers. Tags and headers sit at the start and at the end of
// a file, so the file is opened and measured once (one fstat), its head and (at the first read there) its tail
// are read in one read each, and the readers' many small reads and seeks are served from memory. A read elsewhere (a tag larger
// than the head, audio in the middle) reads a window there with pread and keeps it for the reads that follow.
// The buffers belong to the thread and are reused from file to file.
class TTagFileStream : public QIODevice
{
public:
  enum TOpenResult { orOpened, orMissing, orFailed };

  TTagFileStream() = default;
  ~TTagFileStream() override;

  // orMissing when the file does not exist, orFailed when it exists but cannot be opened or read.
  TOpenResult Open(const QString &AFilename);
  void close() override;

  qint64 size() const override { return FSize; }
  bool isSequential() const override { return false; }
  // The file's modification time, from the one fstat.
  qint64 ModificationSeconds() const { return FModified; }
  // The same as a packed DOS date-time, worked out once for all the readers of this file.
  quint32 DosFileTime() const;

protected:
  qint64 readData(char *AData, qint64 AMaxSize) override;
  qint64 writeData(const char *, qint64) override { return -1; }

private:
  struct TBlock
  {
    QByteArray *Data = nullptr;
    qint64 Start = 0;
    qint64 Length = 0;
    bool Holds(qint64 APos) const { return APos >= Start && APos < Start + Length; }
  };
  bool Fill(TBlock &ABlock, qint64 AStart, qint64 ALength);

  // The thread's buffers while this stream holds them; a second stream open on the same thread has its own.
  bool FBorrowed = false;
  QByteArray FOwn[3];
  int FFd = -1;
  qint64 FSize = 0;
  qint64 FModified = 0;
  mutable qint64 FDosTime = -1;
  TBlock FHead, FTail, FWindow;
  qint64 FTailStart = 0; // where the tail begins (FSize: the head holds the whole file)
  bool FTailTried = false;
};

} // namespace tavrin
