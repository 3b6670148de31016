/*
 * Supplies the commands for the user's programs with a file list worked out afresh on request, so
 * no view has to report its selection.
 */
#include "app/FileBrowserCommands.h"

#include "core/settings/TavrinSession.h"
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
      // SelectedFiles() joins the names with CRLF; skipping empty parts makes an empty string an
      // empty list, not one empty name.
      return fb ? fb->SelectedFiles().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts) : QStringList();
    }
    QStringList files;
    TSelectionManager::GetInstance().GetSelectedFileList(files, false);
    return files;
  }
};

} // namespace

void RegisterExternalAppSelection() { SetExternalAppSelection(std::make_unique<TListShownAppSelection>()); }

} // namespace tavrin
