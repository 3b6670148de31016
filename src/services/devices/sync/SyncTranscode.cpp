/*
 * Works through the conversion list of a synchronisation, one file after another, and returns the
 * outputs that were encoded. The planned names are looked up by source path; each file then goes
 * through encoding, the Encoded callback, its tags and its gain. The stop flag is shared with the
 * caller and checked between these steps.
 */
#include "SyncTranscode.h"

#include "platform/fileio/SafeFileMove.h"
#include "services/devices/encode/DevSyncTranscodingHelper.h"

#include <QHash>

namespace tavrin {

QStringList TranscodeSyncFiles(const TSyncTranscodeRun &ARun, QStringList &AErrors)
{
  QStringList written;
  const TEncodeParams &params = *ARun.Params;
  std::atomic<bool> &cancelled = *ARun.Cancelled;
  QString error;
  MakeFolders(params.CustomFolder, error);
  // Each conversion writes the name its item was planned with.
  QHash<QString, QString> planned;
  for (const TSyncFilenameItem &item : *ARun.Destinations)
    if (item.TranscodeItem && !item.SourceFilename.isEmpty())
      planned.insert(item.SourceFilename, item.CurrentFilename);
  TToolFileList &list = *ARun.Conversions;
  const int count = list.Count();
  for (int i = 0; i < count && !cancelled.load(); ++i) {
    ARun.Gate->Wait(cancelled);
    // The wait at the gate can end because of a stop, so the flag is read again before a file is
    // begun.
    if (cancelled.load())
      break;
    const QString source = list.GetFilename(i);
    const QString output = planned.value(source);
    if (ARun.Progress)
      ARun.Progress(i, count, source);
    if (output.isEmpty())
      continue;
    list.UpdateFilenames(i, source, output);
    QString text;
    const TSourceEncodeOutcome outcome =
        TDevSyncTranscodingHelper::EncodeFile(params, source, output, &cancelled, &text);
    // Noted before tags and gain, so that a stop in between still reports this output to the
    // caller.
    if (outcome.Ok())
      written << output;
    else if (!text.isEmpty())
      AErrors << text;
    if (ARun.Encoded)
      ARun.Encoded(source, outcome);
    if (!outcome.Ok())
      continue;
    if (cancelled.load())
      break;
    TDevSyncTranscodingHelper::TranscodeTags(params, ARun.Command, source, output);
    if (params.EncoderMode != emToWAVE)
      TDevSyncTranscodingHelper::NormalizeFiles(params, output, &cancelled);
  }
  return written;
}

} // namespace tavrin
