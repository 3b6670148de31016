/*
 * Copies or moves audio files into one folder, one at a time, and sorts the outcomes into the
 * lists of the result. Both loops first ask the progress callback, then turn away a file that
 * would land on itself, then try the no-overwrite operation. MoveFilesToFolder only prepares: it
 * settles the volume, looks up the row ids and hands over to MoveTracksToFolder, which moves the
 * file first and its row second. A failure recorded for one file does not stop the files after it.
 */
#include "tagtools/files/TrackFileTransfer.h"

#include "core/files/FileVolumeList.h"
#include "database/TavrinDataModule.h"
#include "foundation/Paths.h"
#include "platform/ado/AdoConnection.h"
#include "platform/fileio/FileReplacer.h"
#include "platform/fileio/SafeFileMove.h"

#include <QFile>
#include <QFileInfo>

#include <exception>

namespace tavrin {

QString TransferTarget(const QString &AFile, const QString &AFolder)
{
  // The trailing delimiter goes first, so "/music/new" and "/music/new/" give the same target
  // string.
  return paths::Join(paths::WithoutTrailingSlash(AFolder), paths::NameOf(AFile));
}

namespace {

// The whole content of AFrom in place of ATo's, through the replacer: ATo is the old file or the new one.
QString ReplaceWithCopy(const QString &AFrom, const QString &ATo)
{
  // An empty return means success, any other text is the reason. The replacer is made only once
  // the source is open, so an unreadable source ends here before the target is involved.
  QFile source(AFrom);
  if (!source.open(QIODevice::ReadOnly))
    return source.errorString();
  try {
    TFileReplacer replacer(ATo);
    constexpr qint64 kChunk = 1 << 20;
    while (!source.atEnd()) {
      const QByteArray chunk = source.read(kChunk);
      // An empty chunk together with a device error leaves before Commit, so the part read so far
      // does not take the target's place.
      if (chunk.isEmpty() && source.error() != QFileDevice::NoError)
        return source.errorString();
      replacer.Write(chunk);
    }
    replacer.Commit();
  } catch (const std::exception &e) {
    return QString::fromUtf8(e.what());
  }
  return QString();
}

QString OutcomeText(const TFileMoveOutcome &AOutcome, const QString &ATarget)
{
  // Asked only after Ok() was false. Results without a text of their own here pass on the error
  // that came with the outcome.
  switch (AOutcome.Result) {
  case TFileMoveResult::TargetExists:
    return QStringLiteral("\"%1\" exists already.").arg(ATarget);
  case TFileMoveResult::SourceMissing:
    return QStringLiteral("The file is not there.");
  default:
    return AOutcome.Error;
  }
}

} // namespace

TTrackTransferResult CopyTracksToFolder(const QStringList &AFiles, const QString &AFolder,
                                        const QSet<QString> &AReplace, const TTrackTransferProgress &AProgress)
{
  TTrackTransferResult result;
  for (int i = 0; i < AFiles.size(); ++i) {
    const QString &file = AFiles[i];
    // A stop keeps what was done so far; the files not reached appear in no list.
    if (AProgress && !AProgress(i, file))
      break;
    const QString target = TransferTarget(file, AFolder);
    // Without this check a file whose own path is in AReplace would be read and replaced by itself
    // at the same time.
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(file).absoluteFilePath()) {
      result.Failed.append({file, QStringLiteral("The file is in that folder already.")});
      continue;
    }
    const TFileMoveOutcome copied = CopyFileNoReplace(file, target);
    if (copied.Ok()) {
      result.Done << file;
      result.Moved.insert(file, target);
      continue;
    }
    // Only a taken name goes on to the replace step; another failure is final for this file.
    if (copied.Result != TFileMoveResult::TargetExists) {
      result.Failed.append({file, OutcomeText(copied, target)});
      continue;
    }
    // A taken name: replaced only where the user said so.
    if (!AReplace.contains(target))
      continue;
    const QString error = ReplaceWithCopy(file, target);
    if (error.isEmpty()) {
      result.Done << file;
      result.Moved.insert(file, target);
    } else {
      result.Failed.append({file, error});
    }
  }
  return result;
}

TTrackTransferResult MoveTracksToFolder(const QList<QPair<QString, int>> &ATracks, const QString &AFolder,
                                        int AVolumeID, TAdoConnection *AConnection,
                                        const TTrackTransferProgress &AProgress)
{
  TTrackTransferResult result;
  const QString folder = paths::WithoutTrailingSlash(AFolder);
  for (int i = 0; i < ATracks.size(); ++i) {
    const auto &[file, id] = ATracks[i];
    if (AProgress && !AProgress(i, file))
      break;
    const QString target = TransferTarget(file, folder);
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(file).absoluteFilePath()) {
      result.Failed.append({file, QStringLiteral("The file is in that folder already.")});
      continue;
    }
    const TFileMoveOutcome moved = MoveFileNoReplace(file, target);
    if (!moved.Ok()) {
      result.Failed.append({file, OutcomeText(moved, target)});
      continue;
    }
    // Without a connection, or with id -1, there is no row to bring along and the moved file
    // counts as done.
    if (AConnection && id >= 0) {
      try {
        // The row changes after the file, so a move that fails needs no undoing in the database.
        TTavrinDataModule::ChangePathForItem(*AConnection, id, folder, AVolumeID);
      } catch (const std::exception &e) {
        // The row keeps the old folder, so the file goes back there.
        QString reason = QStringLiteral("The library entry could not follow: %1").arg(QString::fromUtf8(e.what()));
        // The way back does not overwrite either: a file that took the old name meanwhile is kept,
        // and the return fails.
        const TFileMoveOutcome back = MoveFileNoReplace(target, file);
        if (!back.Ok()) {
          reason += QStringLiteral(" The file stays at \"%1\".").arg(target);
          // The file is then in Failed and in Moved, but not in Done: its row is behind, yet
          // whoever follows Moved needs the place where it really is.
          result.Moved.insert(file, target);
        }
        result.Failed.append({file, reason});
        continue;
      }
    }
    result.Done << file;
    result.Moved.insert(file, target);
  }
  return result;
}

TTrackTransferResult MoveFilesToFolder(const QStringList &AFiles, const QString &AFolder, int AConfiguredVolume,
                                       TAdoConnection *AConnection, bool &ANoVolume,
                                       const TTrackTransferProgress &AProgress)
{
  ANoVolume = false;
  int volume = -1;
  QList<QPair<QString, int>> tracks;
  // Without a connection the volume and the ids keep their -1, which makes MoveTracksToFolder
  // leave the rows out.
  if (AConnection) {
    TFileVolumeList volumes;
    TTavrinDataModule::GetVolumePaths(*AConnection, volumes);
    bool newPath = false;
    volume = TTavrinDataModule::CalculateVolumeIDForPath(volumes, AFolder, -1, newPath);
    if (newPath)
      volume = TTavrinDataModule::GetDefaultVolume(*AConnection, AConfiguredVolume);
    // Decided before a file is touched. The flag tells this case from an empty selection, which
    // gives an empty result too.
    if (volume == -1) {
      ANoVolume = true;
      return {};
    }
  }
  for (const QString &file : AFiles) {
    int id = -1;
    if (AConnection) {
      QString path, name;
      TTavrinDataModule::SplitFilename(file, path, name);
      const QVariant found =
          AConnection->Scalar(QStringLiteral("SELECT detail_id FROM tblDetail WHERE path=? AND filename=?"), {path, name});
      // A file the library does not know keeps -1 and is still moved.
      id = found.isNull() ? -1 : found.toInt();
    }
    tracks.append({file, id});
  }
  return MoveTracksToFolder(tracks, AFolder, volume, AConnection, AProgress);
}

} // namespace tavrin
