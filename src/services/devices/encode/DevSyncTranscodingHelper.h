#pragma once

// The transcoding steps a device copy runs inside its own thread, one file at a time: name the output, encode
// the source into it, copy the tags, normalise. The rules are the encode job's.

#include "EncoderCommands.h"
#include "SourceEncoder.h"

#include "core/global/Z9DataTypes.h"
#include "platform/encode/ToolRunner.h"

#include <QString>

#include <atomic>
#include <optional>

namespace tavrin {

class ITagDetailUpdater;

class TDevSyncTranscodingHelper
{
public:
  static QString GetNewFileExt(const TEncodeParams &AParams);
  // ADestFile is the caller's proposal (the source with the new extension); in the temporary-folder mode the
  // output is "trackNNN.wav" there, with a custom folder the proposal's name in that folder; a taken name gives
  // way to a unique one beside it.
  static QString GetDestFile(const TEncodeParams &AParams, const QString &ASourceFile, const QString &ADestFile,
                             int ADatabaseID);
  static std::optional<TEncoderCommand> GetEncoderString(const TEncodeParams &AParams, const QString &ADestFile);
  // Decodes ASourceFile into ADestFile. An encoder that does not start, fails or is stopped leaves no partial
  // output: the copy then fails and lists the file instead of copying a cut one. AErrorText names the failure.
  static TSourceEncodeOutcome EncodeFile(const TEncodeParams &AParams, const QString &ASourceFile,
                                         const QString &ADestFile, const std::atomic<bool> *AStop,
                                         QString *AErrorText = nullptr);
  static QString GetErrorCode(int ACode);
  static void TranscodeTags(const TEncodeParams &AParams, ITagDetailUpdater *ACommand, const QString &ASourceFile,
                            const QString &ADestFile);
  // Runs the output format's normaliser on ADestFile when its switch is on; nothing when there is none.
  static std::optional<TToolRun> NormalizeFiles(const TEncodeParams &AParams, const QString &ADestFile,
                                                const std::atomic<bool> *AStop, int ATimeoutMs = 10 * 60 * 1000);
};

} // namespace tavrin
