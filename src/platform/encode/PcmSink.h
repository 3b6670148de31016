#pragma once

// Where an encode job puts its 16-bit little-endian PCM: a WAV file we write ourselves, or a command-line
// encoder reading a WAV stream on its standard input.

#include "platform/encode/ChildProcess.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <memory>

namespace tavrin {

struct TPcmFormat
{
  int Rate = 44100;
  int Channels = 2;
  int BytesPerFrame() const { return Channels * 2; }
};

// The 44-byte header of a PCM WAV file holding ADataBytes of samples (clamped to what 32 bits can say).
QByteArray WaveHeader(const TPcmFormat &AFormat, int64_t ADataBytes);
// The most sample bytes one WAV stream can carry, whole frames.
int64_t MaxWaveDataBytes(const TPcmFormat &AFormat);

class TPcmSink
{
public:
  virtual ~TPcmSink() = default;
  // False when the samples can no longer go anywhere (Error says why).
  virtual bool Write(const char *AData, int64_t ASize) = 0;
  // After the last samples: true when the output is complete.
  virtual bool Finish() = 0;
  // Gives up: nothing more is written, a process is ended.
  virtual void Abort() = 0;
  QString Error() const { return FError; }

protected:
  QString FError;
};

// A WAV file at a path that must not exist yet, created exclusively with the mode a new file of the user gets
// (the private temporary folder keeps it from others until the owner moves it).
class TWaveFileWriter final : public TPcmSink
{
public:
  bool Open(const QString &APath, const TPcmFormat &AFormat);
  bool Write(const char *AData, int64_t ASize) override;
  // Writes the header with the length actually written, flushes and syncs.
  bool Finish() override;
  void Abort() override;

private:
  int FFd = -1;
  TPcmFormat FFormat;
  int64_t FWritten = 0;
};

// A command-line encoder: started with an argument list (never through a shell), handed a WAV header that
// promises exactly ADataBytes, then the samples on its standard input. Write pads or cuts to the promise at
// Finish, since an encoder reading a WAV header trusts its length. What the program prints is kept (the last
// few kilobytes) for the log.
class TPipeEncoder final : public TPcmSink
{
public:
  // AStop ends a write to an encoder that reads no more (a hung one): Write then fails at once.
  explicit TPipeEncoder(const std::atomic<bool> *AStop = nullptr) : FStop(AStop) {}
  ~TPipeEncoder() override;
  bool Start(const QString &AProgram, const QStringList &AArguments, const TPcmFormat &AFormat, int64_t ADataBytes);
  bool Write(const char *AData, int64_t ASize) override;
  // Closes the encoder's input and waits for it to end; true only when it exited normally with status 0.
  bool Finish() override;
  void Abort() override;
  // Whether the encoder is still running (it may have ended by itself).
  bool IsRunning() const;
  QByteArray Output() const { return FOutput; }
  int ExitCode() const { return FExitCode; }

private:
  const std::atomic<bool> *FStop;
  std::unique_ptr<TChildProcess> FProcess;
  int64_t FPromised = 0;
  int64_t FWritten = 0;
  int FExitCode = -1;
  QByteArray FOutput;
};

} // namespace tavrin
