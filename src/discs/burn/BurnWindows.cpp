#include "discs/burn/BurnWindows.h"

#include "discs/burn/AudioCDBurnerExForm.h"
#include "discs/burn/DataCDBurnerForm.h"
#include "shell/commands/ToolWindows.h"
#include "tags/ToolFileList.h"

namespace tavrin {

namespace {

// The window opens over the request's window with the request's files and tells it when it has closed.
template <typename TForm> void RegisterBurner(const QString &AName)
{
  RegisterModelessToolWindow(AName, [](const TToolWindowRequest &ARequest) {
    QWidget *owner = ARequest.Owner ? ARequest.Owner->window() : nullptr;
    auto *form = new TForm(owner, ARequest.Files);
    TUIBaseForm::OpenModal(form, owner, [finished = ARequest.Finished](bool) {
      if (finished)
        finished(false, TToolFileList());
    });
    return true;
  });
}

} // namespace

void RegisterDiscBurnWindows()
{
  RegisterBurner<TAudioCDBurnerExForm>(QStringLiteral("AudioCDBurner"));
  RegisterBurner<TDataCDBurnerForm>(QStringLiteral("DataCDBurner"));
}

} // namespace tavrin
