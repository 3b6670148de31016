#include "tags/TagFileStream.h"

#include "tags/QWJAbstractFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {

namespace {

// Room for the headers and tags of most files without a picture: FLAC metadata, an ASF header, the first Ogg
// pages, an ID3v2 tag of common size with the first frames behind it. The tail holds ID3v1, Lyrics3 and APEv2
// tags and the last Ogg page. What lies beyond (a picture, a long tag, an MP4 "moov") is read as a window of
// its own, as long as the read asks for. Every byte read is a byte copied from the page cache: reading 64 KiB
// at each end cost more than all of the parsing of a FLAC or WavPack file.
constexpr qint64 kHeadSize = 16 * 1024;
constexpr qint64 kTailSize = 8 * 1024;
constexpr qint64 kWindowSize = 16 * 1024;

thread_local QByteArray tBuffers[3];
thread_local bool tBuffersInUse = false;

} // namespace

TTagFileStream::~TTagFileStream() { close(); }

TTagFileStream::TOpenResult TTagFileStream::Open(const QString &AFilename)
{
  close();
  const QByteArray path = QFile::encodeName(AFilename);
  // Opened without waiting: a FIFO or a device under a library file's name would otherwise block the open
  // until a writer comes, out of reach of any stop. Only a regular file is read, and Linux ignores the flag on
  // a regular file's reads: it can stay, saving a call per file.
  FFd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (FFd < 0)
    return errno == ENOENT || errno == ENOTDIR ? orMissing : orFailed;
  struct stat info;
  if (::fstat(FFd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close();
    return orFailed;
  }
  FSize = info.st_size;
  FModified = info.st_mtime;
  FDosTime = -1;
  FBorrowed = !tBuffersInUse;
  tBuffersInUse = true;
  QByteArray *buffers = FBorrowed ? tBuffers : FOwn;
  FHead = {&buffers[0], 0, 0};
  FTail = {&buffers[1], 0, 0};
  FWindow = {&buffers[2], 0, 0};
  if (!Fill(FHead, 0, qMin(FSize, kHeadSize))) {
    close();
    return orFailed;
  }
  // The tail is read at the first read that reaches it: formats with nothing behind their audio (ASF, MP4
  // with its "moov" in front, WAV) never pay for it.
  FTailStart = FSize > kHeadSize ? qMax(kHeadSize, FSize - kTailSize) : FSize;
  FTailTried = false;
  QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  return orOpened;
}

quint32 TTagFileStream::DosFileTime() const
{
  if (FDosTime < 0)
    FDosTime = TQWJAbstractFile::DosTime(time_t(FModified));
  return quint32(FDosTime);
}

void TTagFileStream::close()
{
  if (isOpen())
    QIODevice::close();
  if (FFd >= 0)
    ::close(FFd);
  FFd = -1;
  FSize = 0;
  FHead.Length = FTail.Length = FWindow.Length = 0;
  if (FBorrowed) {
    // A window grown for one large read is not kept for the thread's life.
    if (tBuffers[2].size() > 16 * kWindowSize)
      tBuffers[2] = QByteArray();
    tBuffersInUse = FBorrowed = false;
  }
}

bool TTagFileStream::Fill(TBlock &ABlock, qint64 AStart, qint64 ALength)
{
  ABlock.Start = AStart;
  ABlock.Length = 0;
  if (ABlock.Data->size() < ALength)
    ABlock.Data->resize(ALength);
  char *to = ABlock.Data->data();
  while (ABlock.Length < ALength) {
    const ssize_t got = ::pread(FFd, to + ABlock.Length, size_t(ALength - ABlock.Length), AStart + ABlock.Length);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      return got == 0; // a file that shrank since the fstat: what was read stands
    ABlock.Length += got;
  }
  return true;
}

qint64 TTagFileStream::readData(char *AData, qint64 AMaxSize)
{
  qint64 done = 0;
  qint64 at = pos();
  while (done < AMaxSize && at < FSize) {
    if (at >= FTailStart && !FTailTried) {
      FTailTried = true;
      Fill(FTail, FTailStart, FSize - FTailStart);
    }
    const TBlock *from = FHead.Holds(at) ? &FHead : FTail.Holds(at) ? &FTail : FWindow.Holds(at) ? &FWindow : nullptr;
    if (!from && AMaxSize - done >= kWindowSize && at < FTailStart) {
      // A large read (a whole tag with its picture) goes straight into the caller's memory: through the window
      // it would be copied twice.
      const qint64 want = qMin(AMaxSize - done, FTailStart - at);
      qint64 got = 0;
      while (got < want) {
        const ssize_t n = ::pread(FFd, AData + done + got, size_t(want - got), at + got);
        if (n < 0 && errno == EINTR)
          continue;
        if (n <= 0)
          break;
        got += n;
      }
      if (got == 0)
        return done > 0 ? done : -1;
      done += got;
      at += got;
      if (got < want)
        return done; // a file that shrank since the fstat: what was read stands
      continue;
    }
    if (!from) {
      // A window from here, not reaching into the tail, which is read whole.
      qint64 length = qMax(kWindowSize, AMaxSize - done);
      if (at < FTailStart)
        length = qMin(length, FTailStart - at);
      if (!Fill(FWindow, at, qMin(length, FSize - at)) || FWindow.Length == 0)
        return done > 0 ? done : -1;
      from = &FWindow;
    }
    const qint64 count = qMin(AMaxSize - done, from->Start + from->Length - at);
    std::memcpy(AData + done, from->Data->constData() + (at - from->Start), size_t(count));
    done += count;
    at += count;
  }
  return done;
}

} // namespace tavrin
