#pragma once

// The conversions of a synchronisation run, shared by the folder and the iPod copy: each file of the conversion
// list encoded into the name its planned item was given, its tags carried over and, for every target but WAV, its
// gain measured. A stop ends the list at the next file or block; a pause holds it before each file.

#include "core/global/Z9DataTypes.h"
#include "services/devices/encode/EncodeThread.h"
#include "services/devices/encode/SourceEncoder.h"
#include "tags/ToolFileList.h"

#include <QList>
#include <QStringList>

#include <atomic>
#include <functional>

namespace tavrin {

class ITagDetailUpdater;

struct TSyncTranscodeRun
{
  const QList<TSyncFilenameItem> *Destinations = nullptr;
  TToolFileList *Conversions = nullptr; // each entry's name becomes its output as it is converted
  const TEncodeParams *Params = nullptr;
  ITagDetailUpdater *Command = nullptr; // may be none
  std::atomic<bool> *Cancelled = nullptr;
  TPauseGate *Gate = nullptr;
  // Before each file of the list.
  std::function<void(int AItem, int ACount, const QString &ASource)> Progress;
  // After each file that had a planned output, with how its encoding went.
  std::function<void(const QString &ASource, const TSourceEncodeOutcome &AOutcome)> Encoded;
};

// The outputs written; the encoders' errors are appended to AErrors.
QStringList TranscodeSyncFiles(const TSyncTranscodeRun &ARun, QStringList &AErrors);

} // namespace tavrin
