#include "tagtools/files/FileTransferCommands.h"

#include "core/global/Z9Global.h"
#include "core/global/Z9GlobalServices.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/TavrinDataModule.h"
#include "database/VTManager.h"
#include "database/cache/SQLDetailIDCache.h"
#include "libraryupdate/ManagementDataModule.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/TagWriterQueue.h"
#include "tageditor/TagFieldCommand.h"
#include "tagtools/files/TrackAlbumMove.h"
#include "tagtools/files/TrackFileTransfer.h"
#include "ui/forms/SelectAlbumBaseForm.h"
#include "ui/forms/BrowseForFolderForm.h"
#include "ui/forms/MessageBoxes.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>

#include <memory>

namespace tavrin {

namespace {

TTagUpdateResult TransferOutcomes(const TTrackTransferResult &ATransfer)
{
  TTagUpdateResult result;
  for (const QString &file : ATransfer.Done)
    result.Files.append({file, TTagFileOutcome::Written, QString()});
  for (const auto &[file, reason] : ATransfer.Failed)
    result.Files.append({file, TTagFileOutcome::Failed, reason});
  return result;
}

TTrackTransferProgress TransferProgress(const TTagUpdateContext &AContext, int ACount)
{
  return [progress = AContext.Progress, ACount](int AIndex, const QString &AFile) {
    if (progress)
      progress(AIndex, ACount, AFile);
    return true;
  };
}

// Asks about each taken name in turn (Yes: replace it), each question a window of its own; then AThen with the
// names the user allowed.
void AskReplacements(QStringList ATaken, QSet<QString> AAllowed, std::function<void(QSet<QString>)> AThen)
{
  if (ATaken.isEmpty()) {
    AThen(std::move(AAllowed));
    return;
  }
  const QString target = ATaken.takeFirst();
  auto *box = new QMessageBox(QMessageBox::Question, QApplication::applicationDisplayName(),
                              FillTemplate(TTavrinTranslationEngine::GetInstance().MiscString(569), {target}),
                              QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::WindowModal);
  QObject::connect(box, &QMessageBox::finished, box,
                   [box, target, taken = std::move(ATaken), allowed = std::move(AAllowed), then = std::move(AThen)](int) mutable {
                     if (box->clickedButton() == box->button(QMessageBox::Yes))
                       allowed << target;
                     AskReplacements(std::move(taken), std::move(allowed), std::move(then));
                   });
  box->open();
}

void CopyInto(const QStringList &AFiles, const QString &AFolder)
{
  QStringList taken;
  for (const QString &file : AFiles)
    if (const QString target = TransferTarget(file, AFolder); QFileInfo::exists(target))
      taken << target;
  AskReplacements(taken, {}, [AFiles, AFolder](QSet<QString> AAllowed) {
    StartDirectRun(
        [AFiles, AFolder, AAllowed](const TTagUpdateContext &AContext) {
          return TransferOutcomes(
              CopyTracksToFolder(AFiles, AFolder, AAllowed, TransferProgress(AContext, int(AFiles.size()))));
        },
        int(AFiles.size()), nullptr);
  });
}

QStringList FilesOf(const QList<QPair<QString, int>> &ATracks)
{
  QStringList files;
  for (const auto &track : ATracks)
    files << track.first;
  return files;
}

bool Refused(TActionDataModule &AActions, bool AMove)
{
  if (!AActions.CommandAllowed(false))
    return true;
  const TTavrinTranslationEngine &tm = TTavrinTranslationEngine::GetInstance();
  if (AMove && TTavrinSession::GetInstance()->AddingFiles()) {
    MessageDlg(tm.ActionDMString(4), mtInformation, QMessageBox::Ok);
    return true;
  }
  if (AMove && TTagWriterQueue::Instance().Running()) {
    MessageDlg(tm.MiscString(382), mtInformation, QMessageBox::Ok);
    return true;
  }
  return false;
}

// After a move has ended: the lists and the play queue name the moved files where they are now.
void FilesMoved(const QHash<QString, QString> &AMoved)
{
  for (auto it = AMoved.cbegin(); it != AMoved.cend(); ++it)
    TVTManager::GetInstance().ChangeFilename(it.key(), it.value());
  if (!AMoved.isEmpty())
    if (IPLSDataModule *queue = Glo() ? Glo()->PLSDM() : nullptr)
      queue->FilesRenamed(AMoved);
  TSQLDetailIDCacheClass::GetInstance().RemoveItems({});
}

void MoveInto(const QList<QPair<QString, int>> &ATracks, const QString &AFolder, TTavrinDataModule *AData)
{
  if (!AData)
    return;
  bool newPath = false;
  const int volume = AData->CalculateVolumeIDForPath(AFolder, newPath);
  // A folder below no volume's path belongs to the default volume; without one there is none.
  if (volume == -1) {
    MessageDlg(TTavrinTranslationEngine::GetInstance().ActionDMString(1), mtError, QMessageBox::Ok);
    return;
  }
  auto moved = std::make_shared<QHash<QString, QString>>();
  StartDirectRun(
      [ATracks, AFolder, volume, moved](const TTagUpdateContext &AContext) {
        const TTrackTransferResult result = MoveTracksToFolder(ATracks, AFolder, volume, AContext.Connection,
                                                               TransferProgress(AContext, int(ATracks.size())));
        *moved = result.Moved;
        return TransferOutcomes(result);
      },
      int(ATracks.size()), dynamic_cast<TManagementDataModule *>(Glo()->MMDM()), [moved] { FilesMoved(*moved); });
}

void MoveIntoAlbum(int AAlbumID, const QList<QPair<QString, int>> &ATracks)
{
  auto moved = std::make_shared<QHash<QString, QString>>();
  StartDirectRun(
      [AAlbumID, ATracks, moved](const TTagUpdateContext &AContext) {
        QList<int> sources;
        if (AContext.Module && AContext.Connection)
          for (const auto &track : ATracks)
            if (track.second >= 0)
              if (const int album = AContext.Module->GetAlbumIDFromDetailID(track.second, AContext.Connection);
                  album >= 0 && !sources.contains(album))
                sources << album;
        return MoveTracksToAlbum(AAlbumID, ATracks, sources, AContext, moved.get());
      },
      int(ATracks.size()), dynamic_cast<TManagementDataModule *>(Glo()->MMDM()), [moved] { FilesMoved(*moved); });
}

} // namespace

void InstallFileTransferCommands(TActionDataModule &AActions, std::function<TTavrinDataModule *()> ADataModule)
{
  const QPointer<TActionDataModule> actions(&AActions);
  const auto copyToFolder = [actions] {
    if (!actions || Refused(*actions, false))
      return;
    const QStringList files = FilesOf(SelectedTracks());
    if (files.isEmpty())
      return;
    TBrowseForFolderForm::SelectFolder(QApplication::activeWindow(), QString(), true,
                                       [files](bool AOk, const QString &AFolder) {
                                         if (AOk && !AFolder.isEmpty())
                                           CopyInto(files, AFolder);
                                       });
  };
  AActions.SetHandler(AActions.actCopyFiles, copyToFolder);
  AActions.SetHandler(AActions.CopyFilesAction, copyToFolder);
  AActions.SetHandler(AActions.CopyToUserFolderAction, [actions] {
    if (!actions || Refused(*actions, false))
      return;
    const QStringList files = FilesOf(SelectedTracks());
    const QString folder = Glo()->Reg()->PREFS_UserFolderPath();
    if (files.isEmpty() || folder.isEmpty())
      return;
    CopyInto(files, folder);
  });
  const auto moveToFolder = [actions, ADataModule] {
    if (!actions || Refused(*actions, true))
      return;
    const QList<QPair<QString, int>> tracks = SelectedTracks();
    if (tracks.isEmpty())
      return;
    TBrowseForFolderForm::SelectFolder(QApplication::activeWindow(), QString(), true,
                                       [tracks, ADataModule](bool AOk, const QString &AFolder) {
                                         if (AOk && !AFolder.isEmpty())
                                           MoveInto(tracks, AFolder, ADataModule ? ADataModule() : nullptr);
                                       });
  };
  AActions.SetHandler(AActions.actMoveFiles, moveToFolder);
  AActions.SetHandler(AActions.MoveFilesAction, moveToFolder);

  AActions.SetMoveItemsToAlbum([actions](int AAlbumID) {
    if (!actions || Refused(*actions, true))
      return;
    if (!DSAConfirm(TTavrinTranslationEngine::GetInstance().AlbumViewString(37),
                    QStringLiteral("Album Browser Move Items")))
      return;
    const QList<QPair<QString, int>> tracks = SelectedTracks();
    if (tracks.isEmpty()) {
      MessageDlg(TTavrinTranslationEngine::GetInstance().MiscString(63), mtInformation, QMessageBox::Ok);
      return;
    }
    MoveIntoAlbum(AAlbumID, tracks);
  });
  // "Existing Album (Move)...": the selected tracks into the album the user picks, after the question.
  AActions.SetHandler(AActions.MoveToAlbumAction, [actions] {
    if (!actions)
      return;
    if (TTavrinSession::GetInstance()->DeviceSyncRunning()) {
      MessageDlg(TTavrinTranslationEngine::GetInstance().DeviceSyncString(35), mtError, QMessageBox::Ok);
      return;
    }
    if (Refused(*actions, true))
      return;
    if (SelectedTracks().isEmpty()) {
      MessageDlg(TTavrinTranslationEngine::GetInstance().MiscString(63), mtInformation, QMessageBox::Ok);
      return;
    }
    TSelectAlbumBaseForm::GetAlbumID(QApplication::activeWindow(), nullptr, true, false, QString(),
                                     [actions](bool AOk, int AAlbumID) {
                                       if (AOk && AAlbumID >= 0 && actions)
                                         actions->DoMoveItemsToAlbum(AAlbumID);
                                     });
  });
}

} // namespace tavrin
