#include "ConvertedSources.h"

#include "base/Exception.h"
#include "database/DatabaseSchema.h"
#include "foundation/Paths.h"
#include "foundation/QWJClassHelperBase.h"
#include "foundation/UserFolders.h"
#include "platform/ado/AdoConnection.h"
#include "platform/fileio/SafeFileMove.h"
#include "platform/shell/Shell.h"
#include "tags/ToolFileList.h"

#include <QFileInfo>

namespace tavrin {

namespace {

// The row of the source now names AOutput: its folder, name, kind of file and size; everything else stays.
void FollowOutput(TAdoConnection &ACon, int AID, const QString &AOutput)
{
  const QString folder = paths::FolderOf(AOutput);
  schema::CheckPathFits(folder);
  QVariantList values{folder, paths::NameOf(AOutput)};
  QString sql = QStringLiteral("UPDATE tblDetail SET path=?, filename=?, filesize=?");
  values << qint64(QFileInfo(AOutput).size());
  if (const int type = TQWJClassHelperBase::GetDatabaseFileTypeFromExtension(AOutput); type >= 0) {
    sql += QStringLiteral(", itemtype=?");
    values << type;
  }
  values << AID;
  ACon.Execute(sql + QStringLiteral(" WHERE detail_id=?"), values);
}

} // namespace

TConvertedSourcesResult RemoveConvertedSources(TToolFileList &AFiles, TAdoConnection *ACon,
                                               const std::function<bool(const QString &)> &ATrash)
{
  TConvertedSourcesResult result;
  for (int i = 0; i < AFiles.Count(); ++i) {
    if (!AFiles.GetModified(i))
      continue;
    const QString source = AFiles.GetOldFilename(i);
    QString output = AFiles.GetFilename(i);
    if (source.isEmpty() || output.isEmpty() || source == output || !QFileInfo::exists(output))
      continue;
    const bool trashed = ATrash ? ATrash(source) : TShell::MoveToTrash(source);
    if (!trashed) {
      result.NotTrashed << source;
      continue;
    }
    result.Trashed << source;
    // A same-format output waited under its working name, the source's being taken: it takes it now. One that
    // reached a folder of its own stays there.
    if (AFiles.GetCopyOriginalContents(i) && paths::IsStrictlyInside(output, TempFolder())) {
      const TFileMoveOutcome moved = MoveFileNoReplace(output, source);
      if (moved.Ok()) {
        output = source;
        AFiles.UpdateFilename(i, output);
      } else {
        result.Errors << QStringLiteral("Unable to rename file: %1 (%2)").arg(output, moved.Error);
      }
    }
    const int id = AFiles.GetDatabaseID(i);
    if (ACon && id > 0) {
      try {
        FollowOutput(*ACon, id, output);
      } catch (const Exception &e) {
        result.Errors << QStringLiteral("%1: %2").arg(output, e.Message());
      }
    }
  }
  return result;
}

} // namespace tavrin
