/*
 * Loads and stores the ripper's folder template file and settles which library volume receives the
 * ripped files. The template written here is what names the files after a rip.
 */
#include "services/discs/rip/RipperFolders.h"

#include "core/global/Z9Global.h"
#include "database/TavrinDataModule.h"
#include "foundation/Journal.h"

#include <QFileInfo>

#include <memory>

namespace tavrin {

QString RipperFoldersFile()
{
  return Glo()->GetCDRipperPath() + QStringLiteral("folders.xml");
}

void LoadRipperFolders(TFRW_TemplateHandling &AHandling, const QString &AFile, const QString &AOutputFolder)
{
  if (!QFileInfo::exists(AFile))
    TFRW_TemplateHandling::CreateDefaultFile(AFile, AOutputFolder);
  AHandling.LoadTemplate(AFile);
}

void StoreRipperFolders(const QString &AFile, const QList<TFRW_NodeInfo> &AFolderRows, const TFRW_NodeInfo &AFileRow,
                        const QString &AOutputFolder)
{
  AddToLog(QStringLiteral("StoreFRW(1)"));
  TFRW_TemplateHandling handling;
  TFRW_Template &tpl = handling.Template();
  AddToLog(QStringLiteral("StoreFRW(2)"));
  // An empty destination is a valid state: RenameRippedFiles then starts from the output folder it
  // is given.
  tpl.DestinationDir = QFileInfo(AOutputFolder).isDir() ? AOutputFolder : QString();
  tpl.TemplateName = RipperFoldersName;
  tpl.RenameMode = rmRenameAndMove;
  AddToLog(QStringLiteral("StoreFRW(3)"));
  // Rows beyond kFRWMaxFolderRows are dropped. UseFolders is derived from the stored rows, so it
  // has to be set after this loop.
  for (qsizetype i = 0; i < AFolderRows.size() && i < kFRWMaxFolderRows; ++i)
    tpl.DirFields[size_t(i)] = AFolderRows[i];
  tpl.UseFolders = tpl.FolderRowCount() > 0;
  tpl.FileFields = AFileRow;
  AddToLog(QStringLiteral("StoreFRW(4): ") + AFile);
  handling.SaveTemplate(AFile, -1, true);
  AddToLog(QStringLiteral("StoreFRW(5)"));
}

int RipperVolume(TTavrinDataModule &ADm, int AVolumeID)
{
  // -1 means no volume was chosen; an id for which no library is found is treated the same way.
  if (AVolumeID != -1 && ADm.GetLibraryIDByVolumeID(AVolumeID) != -1)
    return AVolumeID;
  return ADm.GetFirstVolumeID();
}

} // namespace tavrin
