/*
 * Writes PCM either to a WAV file or into an encoder's standard input, behind the same 44-byte
 * header. The two sinks differ in when the length is known: TWaveFileWriter counts what it writes
 * and corrects the header in Finish, while TPipeEncoder cannot go back in a pipe, so it fixes the
 * length in Start and makes the samples fit it. Both share the limit from MaxWaveDataBytes. The
 * order is Open or Start, then Write calls, then Finish or Abort.
 */
#include "PcmSink.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tavrin {

namespace {

void PutLE(QByteArray &AOut, uint32_t AValue, int ABytes)
{
  for (int i = 0; i < ABytes; ++i)
    AOut.append(char((AValue >> (8 * i)) & 0xFF));
}

} // namespace

// The RIFF size field holds the data length plus 36 and must fit 32 bits. For 16-bit stereo a
// frame is 4 bytes: 4294967295 - 36 = 4294967259, cut to whole frames 4294967256. The division
// needs at least one channel.
int64_t MaxWaveDataBytes(const TPcmFormat &AFormat)
{
  const int64_t frame = AFormat.BytesPerFrame();
  return (int64_t(0xFFFFFFFFu) - 36) / frame * frame;
}

QByteArray WaveHeader(const TPcmFormat &AFormat, int64_t ADataBytes)
{
  const uint32_t data = uint32_t(std::clamp<int64_t>(ADataBytes, 0, MaxWaveDataBytes(AFormat)));
  QByteArray h;
  h.reserve(44);
  h.append("RIFF");
  // The RIFF size leaves out its own 8 bytes of tag and length: 44 - 8 = 36, plus the samples.
  PutLE(h, data + 36, 4);
  h.append("WAVEfmt ");
  PutLE(h, 16, 4);
  PutLE(h, 1, 2); // PCM
  PutLE(h, uint32_t(AFormat.Channels), 2);
  PutLE(h, uint32_t(AFormat.Rate), 4);
  // Bytes per second, 44100 * 4 = 176400 for CD stereo.
  PutLE(h, uint32_t(AFormat.Rate) * uint32_t(AFormat.BytesPerFrame()), 4);
  PutLE(h, uint32_t(AFormat.BytesPerFrame()), 2);
  PutLE(h, 16, 2);
  h.append("data");
  PutLE(h, data, 4);
  return h;
}

// --- TWaveFileWriter ---

bool TWaveFileWriter::Open(const QString &APath, const TPcmFormat &AFormat)
{
  FFormat = AFormat;
  FWritten = 0;
  FFd = ::open(APath.toUtf8().constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (FFd < 0) {
    FError = QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  // A header with length 0 holds the place, so the samples start at byte 44 and Finish can
  // overwrite it at the same size.
  const QByteArray header = WaveHeader(AFormat, 0);
  if (::write(FFd, header.constData(), size_t(header.size())) != header.size()) {
    FError = QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  return true;
}

bool TWaveFileWriter::Write(const char *AData, int64_t ASize)
{
  if (FFd < 0)
    return false;
  // Samples beyond what the header can state are dropped, and the call still succeeds.
  const int64_t room = MaxWaveDataBytes(FFormat) - FWritten;
  ASize = std::min(ASize, std::max<int64_t>(room, 0));
  while (ASize > 0) {
    const ssize_t n = ::write(FFd, AData, size_t(ASize));
    if (n < 0) {
      if (errno == EINTR)
        continue;
      FError = QString::fromLocal8Bit(std::strerror(errno));
      return false;
    }
    AData += n;
    ASize -= n;
    FWritten += n;
  }
  return true;
}

bool TWaveFileWriter::Finish()
{
  if (FFd < 0)
    return false;
  const QByteArray header = WaveHeader(FFormat, FWritten);
  bool ok = ::pwrite(FFd, header.constData(), size_t(header.size()), 0) == header.size() && ::fsync(FFd) == 0;
  if (!ok)
    FError = QString::fromLocal8Bit(std::strerror(errno));
  // A close error counts only if nothing failed before, so the first error text stays.
  if (::close(FFd) != 0 && ok) {
    FError = QString::fromLocal8Bit(std::strerror(errno));
    ok = false;
  }
  FFd = -1;
  return ok;
}

// Closes the descriptor without correcting the header; the partial file stays on disk.
void TWaveFileWriter::Abort()
{
  if (FFd >= 0)
    ::close(FFd);
  FFd = -1;
}

// --- TPipeEncoder ---

TPipeEncoder::~TPipeEncoder()
{
  Abort();
}

bool TPipeEncoder::Start(const QString &AProgram, const QStringList &AArguments, const TPcmFormat &AFormat,
                         int64_t ADataBytes)
{
  FProcess = std::make_unique<TChildProcess>();
  if (!FProcess->Start(AProgram, AArguments, true)) {
    FError = FProcess->Error();
    FProcess.reset();
    return false;
  }
  FPromised = std::clamp<int64_t>(ADataBytes, 0, MaxWaveDataBytes(AFormat));
  FWritten = 0;
  const QByteArray header = WaveHeader(AFormat, FPromised);
  // When this fails the process is still held, until Abort or the destructor kills it.
  if (!FProcess->WriteAll(header.constData(), header.size(), FStop)) {
    FError = FProcess->Error();
    return false;
  }
  return true;
}

bool TPipeEncoder::IsRunning() const
{
  return FProcess && FProcess->Running();
}

bool TPipeEncoder::Write(const char *AData, int64_t ASize)
{
  if (!FProcess)
    return false;
  // Samples beyond the promise are cut. Once it is met, a call sends nothing and reports only
  // whether the encoder still runs.
  ASize = std::min(ASize, FPromised - FWritten);
  if (ASize <= 0)
    return FProcess->Running();
  if (!FProcess->WriteAll(AData, ASize, FStop)) {
    FError = FProcess->Error();
    return false;
  }
  FWritten += ASize;
  return true;
}

bool TPipeEncoder::Finish()
{
  if (!FProcess)
    return false;
  // A decoder may give a few frames fewer than its length said; the encoder was promised them.
  static const QByteArray silence(64 * 1024, '\0');
  // With 1000000 bytes promised and 990000 written, one block of 10000 zero bytes fills the gap.
  while (FWritten < FPromised) {
    const int64_t n = std::min<int64_t>(silence.size(), FPromised - FWritten);
    if (!FProcess->WriteAll(silence.constData(), n, FStop)) {
      FError = FProcess->Error();
      return false;
    }
    FWritten += n;
  }
  // End of file on its input tells the encoder that no more is coming; the wait below has no
  // deadline, so only FStop can cut it short.
  FProcess->CloseInput();
  const bool ended = FProcess->WaitForEnd(FStop, QDeadlineTimer(QDeadlineTimer::Forever));
  FOutput = FProcess->Output();
  if (!ended) {
    FError = QStringLiteral("Stopped");
    Abort();
    return false;
  }
  FExitCode = FProcess->ExitCode();
  const bool ok = FProcess->ExitedCleanly();
  if (!ok)
    FError = QStringLiteral("The encoder ended with status %1").arg(FExitCode);
  FProcess.reset();
  return ok;
}

void TPipeEncoder::Abort()
{
  if (!FProcess)
    return;
  FProcess->Kill();
  FOutput = FProcess->Output();
  FProcess.reset();
}

} // namespace tavrin
