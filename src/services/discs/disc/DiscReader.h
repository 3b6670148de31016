#pragma once

// An audio CD read on a worker, as the ripper and the Add Audio CD wizard need it when a drive is chosen or
// "Refresh" is pressed: the table of contents (a drive can take seconds) and the disc's freedb id. The answer
// comes to the owner's thread; a new read makes the answers of earlier ones unheard, so what is shown is always
// the disc of the drive chosen last.

#include "platform/audiocd/AudioCD.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tavrin {

class TFunctionThread;

struct TDiscReading
{
  QString Device;
  std::optional<audiocd::TAudioCDToc> Toc;  // nothing when the disc cannot be read
  QString FreedbId;                         // empty without a table of contents
  QString Why;                              // why it cannot be read
};

class TDiscReader : public QObject
{
public:
  using TAnswer = std::function<void(const TDiscReading &AReading)>;
  explicit TDiscReader(TAnswer AAnswer, QObject *AParent = nullptr);
  // Waits for the reads still running; their answers are not given.
  ~TDiscReader() override;
  TDiscReader(const TDiscReader &) = delete;
  TDiscReader &operator=(const TDiscReader &) = delete;

  void Read(const QString &ADevice);
  bool IsReading() const;

private:
  void Answer(int AGeneration, const TDiscReading &AReading);

  TAnswer FAnswer;
  int FGeneration = 0;
  std::vector<std::unique_ptr<TFunctionThread>> FWorkers;
};

} // namespace tavrin
