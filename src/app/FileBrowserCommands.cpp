#include "app/FileBrowserCommands.h"

#include "core/settings/TavrinSession.h"
#include "playlists/PlayerCommands.h"
#include "shell/commands/ExternalApplicationCommands.h"
#include "tracklists/filebrowser/FBFileList.h"
#include "tracklists/selection/SelectionManager.h"

namespace tavrin {

namespace {

class TListShownAppSelection : public TExternalAppSelection
{
public:
  QStringList SelectedFiles() const override
  {
    if (TTavrinSession::GetInstance()->MusicExplorerView() == mevFileBrowser) {
      const TFBFileList *fb = TFBFileList::LiveInstance();
      return fb ? fb->SelectedFiles().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts) : QStringList();
    }
    QStringList files;
    TSelectionManager::GetInstance().GetSelectedFileList(files, false);
    return files;
  }
};

} // namespace

void RegisterFileBrowserEnqueue(TPlayerCommands *ACommands)
{
  if (!ACommands) {
    TFBFileList::SetEnqueueFiles({});
    TPlayerCommands::SetViewEnqueue(TPlayerCommands::TEnqueueView::FileBrowser, {});
    return;
  }
  TFBFileList::SetEnqueueFiles([ACommands](const QStringList &AFiles, const QString &AActive, TFBEnqueueMode AMode) {
    ACommands->EnqueueFiles(AFiles, AActive, AMode == fbePlay, AMode == fbeLast);
  });
  TPlayerCommands::SetViewEnqueue(TPlayerCommands::TEnqueueView::FileBrowser, [](TPlayerCommands::TEnqueueKind AKind) {
    if (TFBFileList *fb = TFBFileList::LiveInstance())
      fb->Enqueue(AKind == TPlayerCommands::TEnqueueKind::AndPlay ? fbePlay
                  : AKind == TPlayerCommands::TEnqueueKind::Next  ? fbeNext
                                                                  : fbeLast);
  });
}

void RegisterExternalAppSelection() { SetExternalAppSelection(std::make_unique<TListShownAppSelection>()); }

} // namespace tavrin
