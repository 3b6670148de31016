/*
 * Carries a device copy's transcoding steps as static calls that keep no state between them, so
 * each call gets the parameters and file names it works on. The caller takes the name from
 * GetDestFile, passes it to EncodeFile, and then hands the finished file to TranscodeTags and
 * NormalizeFiles. Command lines, extensions and error texts come from the same functions the
 * encode job uses, so both follow one set of rules.
 */
#include "DevSyncTranscodingHelper.h"

#include "EncoderCommands.h"
#include "TagTranscoder.h"

#include "foundation/QWJClassHelperBase.h"
#include "foundation/UserFolders.h"

#include <QFileInfo>

namespace tavrin {

QString TDevSyncTranscodingHelper::GetNewFileExt(const TEncodeParams &AParams)
{
  return EncoderExtension(AParams.EncoderMode);
}

QString TDevSyncTranscodingHelper::GetDestFile(const TEncodeParams &AParams, const QString & /*ASourceFile*/,
                                               const QString &ADestFile, int ADatabaseID)
{
  // The track name is returned at once, without the check for a taken name, so the same ID gives
  // the same path again. ID 7 becomes "track007.wav" and ID 1234 becomes "track1234.wav", as the
  // width of 3 is only a minimum.
  if (AParams.EncodeToTempFolder)
    return TempFolder() + QStringLiteral("track%1.wav").arg(ADatabaseID, 3, 10, QLatin1Char('0'));
  QString dest = ADestFile;
  if (!AParams.CustomFolder.isEmpty()) {
    QString folder = AParams.CustomFolder;
    if (!folder.endsWith(QLatin1Char('/')))
      folder += QLatin1Char('/');
    // The proposal lies beside the source; only its name goes into the custom folder.
    dest = folder + QFileInfo(ADestFile).fileName();
  }
  if (QFileInfo::exists(dest)) {
    const QFileInfo taken(dest);
    dest = TQWJClassHelperBase::GetUniqueFilename(taken.path(), taken.fileName(), QLatin1Char('.') + taken.suffix(),
                                                  QString());
  }
  return dest;
}

std::optional<TEncoderCommand> TDevSyncTranscodingHelper::GetEncoderString(const TEncodeParams &AParams,
                                                                           const QString &ADestFile)
{
  return EncoderCommand(AParams, ADestFile);
}

TSourceEncodeOutcome TDevSyncTranscodingHelper::EncodeFile(const TEncodeParams &AParams, const QString &ASourceFile,
                                                           const QString &ADestFile, const std::atomic<bool> *AStop,
                                                           QString *AErrorText)
{
  // Only the stop flag is hooked up: a copy encoded this way reports no progress and has no pause
  // point.
  TSourceEncodeHooks hooks;
  hooks.Stop = AStop;
  const TSourceEncodeOutcome outcome = EncodeSourceFile(AParams, ASourceFile, ADestFile, hooks);
  // The text is optional, and Done clears it so that a string reused for several files does not
  // keep an earlier failure. The outcome itself goes back unchanged.
  if (AErrorText) {
    switch (outcome.Result) {
    case TSourceEncodeResult::Done: AErrorText->clear(); break;
    case TSourceEncodeResult::SourceFailed:
      *AErrorText = QStringLiteral("Unable to create source stream. File: %1").arg(ASourceFile);
      if (const QString text = GetErrorCode(outcome.SourceErrorCode); !text.isEmpty())
        *AErrorText += QLatin1Char(' ') + text;
      break;
    case TSourceEncodeResult::EncoderNotStarted:
      *AErrorText = QStringLiteral("Could not start encoder. File: %1").arg(ASourceFile);
      break;
    case TSourceEncodeResult::EncoderFailed:
      *AErrorText = QStringLiteral("The encoder is not running. File: %1").arg(ASourceFile);
      break;
    case TSourceEncodeResult::Stopped: *AErrorText = QStringLiteral("Stopped"); break;
    }
  }
  return outcome;
}

QString TDevSyncTranscodingHelper::GetErrorCode(int ACode)
{
  return SourceErrorText(ACode);
}

void TDevSyncTranscodingHelper::TranscodeTags(const TEncodeParams &AParams, ITagDetailUpdater *ACommand,
                                              const QString &ASourceFile, const QString &ADestFile)
{
  if (AParams.EncodeToTempFolder || !QFileInfo::exists(ASourceFile) || !QFileInfo::exists(ADestFile))
    return;
  TTagTranscoder::TranscodeTags(ASourceFile, ADestFile, ACommand, -1, false);
}

std::optional<TToolRun> TDevSyncTranscodingHelper::NormalizeFiles(const TEncodeParams &AParams,
                                                                  const QString &ADestFile,
                                                                  const std::atomic<bool> *AStop, int ATimeoutMs)
{
  // An empty result covers a switched-off normaliser, a format without one and a tool that was not
  // found alike. Otherwise the call blocks until the tool ends, the time is up or AStop is set.
  const std::optional<TEncoderCommand> command = NormaliserCommand(AParams, ADestFile);
  if (!command || command->Program.isEmpty())
    return std::nullopt;
  return RunTool(command->Program, command->Arguments, ATimeoutMs, AStop);
}

} // namespace tavrin
