#include "services/discs/rip/RipRenamer.h"

#include "services/rename/FRW_TemplateHandling.h"
#include "services/rename/ParseObject.h"
#include "services/rename/RenamePreview.h"

#include "base/Exception.h"
#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "foundation/QWJClassHelperBase.h"
#include "platform/fileio/SafeFileMove.h"
#include "tags/QWJAudioFile.h"
#include "tags/ToolFileList.h"

#include <memory>

namespace tavrin {

int RenameRippedFiles(TToolFileList &AList, const TFRW_Template &ATemplate, const QString &AOutputFolder,
                      TParseObject &AParser)
{
  // With folder rows the files go below the template's destination; a template stored while the output folder
  // was missing has none, and its folders then start at the output folder, where the files already are.
  auto tpl = std::make_unique<TFRW_Template>(ATemplate);
  tpl->RenameMode = rmRenameAndMove;
  if (tpl->FolderRowCount() == 0 || tpl->DestinationDir.isEmpty())
    tpl->DestinationDir = AOutputFolder;
  int unmoved = 0;
  for (int i = 0; i < AList.Count(); ++i) {
    const QString file = AList.GetFilename(i);
    AddToLog(QStringLiteral("CDRip - current rename: ") + file);
    AddToLog(QStringLiteral("CDRip - load tags"));
    TQWJAudioFile audio;  // a fresh one: a file that does not load must not take the previous file's values
    try {
      audio.LoadFromFile(file);
    } catch (const Exception &) {
      // an unreadable file gives no tag values; its name still follows the empty texts
    }
    AddToLog(QStringLiteral("CDRip - ReadAudioFileData"));
    AParser.ReadAudioFileData(audio, file, i + 1);
    AddToLog(QStringLiteral("CDRip - new name(1): ") + AParser.BuildFileRow(*tpl));
    QString why;
    QString target = TRenamePreview::NewPath(file, *tpl, AParser, why);
    bool moved = false;
    if (!target.isEmpty() && target == file) {
      moved = true;
    } else if (!target.isEmpty()) {
      const QString folder = paths::FolderOf(target);
      const QString ext = TQWJClassHelperBase::RealExtension(target);
      target = TQWJClassHelperBase::GetUniqueFilename(folder, paths::NameOf(target), ext, QString());
      AddToLog(QStringLiteral("CDRip - new name(2): ") + target);
      if (MakeFolders(folder, why)) {
        const TFileMoveOutcome outcome = MoveFileNoReplace(file, target);
        moved = outcome.Ok();
        why = outcome.Error;
      }
    }
    if (!moved) {
      AddToLog(QStringLiteral("CDRip - error renaming to : %1 (%2)").arg(target, why), elError);
      target = file;
      ++unmoved;
    }
    AList.UpdateFilenames(i, file, target);
  }
  return unmoved;
}

} // namespace tavrin
