/*
 * A rename runs in a fixed order: name check, move on disk, row through the callback, then the
 * cached lists, each begun only when the one before it has held. Only a failing row step needs
 * undoing, by a second move the other way.
 */
#include "services/tagwrite/TrackFileRename.h"

#include "database/VTManager.h"
#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "platform/fileio/SafeFileMove.h"

#include <exception>

namespace tavrin {

QString CheckFileNameComponent(const QString &AName)
{
  if (AName.isEmpty() || AName == QLatin1String(".") || AName == QLatin1String(".."))
    return QStringLiteral("\"%1\" cannot be the name of a file.").arg(AName);
  if (AName.contains(QLatin1Char('/')) || AName.contains(QChar(0)))
    return QStringLiteral("A file name cannot hold \"/\" or a NUL character.");
  return QString();
}

TTrackRenameResult RenameTrackFile(const QString &AOld, const QString &ANew,
                                   const std::function<void(const QString &, const QString &)> &ARenameRow)
{
  TTrackRenameResult result;
  result.Error = CheckFileNameComponent(paths::NameOf(ANew));
  if (!result.Error.isEmpty())
    return result;
  const TFileMoveOutcome moved = MoveFileNoReplace(AOld, ANew);
  if (!moved.Ok()) {
    result.Exists = moved.Result == TFileMoveResult::TargetExists;
    result.Error = moved.Error.isEmpty() ? QStringLiteral("\"%1\" could not be renamed.").arg(AOld) : moved.Error;
    return result;
  }
  // An empty function means there is no row to follow, so the move alone decides.
  if (ARenameRow) {
    try {
      ARenameRow(AOld, ANew);
    } catch (const std::exception &e) {
      // The row keeps the old name, so the file goes back to it.
      result.Error = QStringLiteral("The library entry of \"%1\" could not be renamed: %2")
                         .arg(paths::NameOf(AOld), QString::fromUtf8(e.what()));
      if (const TFileMoveOutcome back = MoveFileNoReplace(ANew, AOld); !back.Ok()) {
        AddToLog(back.Error, elError);
        // Renamed and Error are both set on this path only: the file is at ANew while its row
        // still says AOld.
        result.Error += QStringLiteral("\r\nThe file keeps its new name \"%1\".").arg(ANew);
        result.Renamed = true;
      }
      return result;
    }
  }
  // Reached only when both file and row have the new name, so the cached lists never take a name
  // that was rolled back.
  TVTManager::GetInstance().ChangeFilename(AOld, ANew);
  result.Renamed = true;
  result.Error.clear();
  return result;
}

} // namespace tavrin
