/*
 * Runs the filename-to-tag window for a list of files and tells the caller afterwards whether they
 * changed. The session counts as having an active tool from before the window is made until it has
 * closed or failed to start, and both ways out go through the same closing step. Everything after
 * the window opens happens in the handler of its finished signal, as the call itself returns at
 * once.
 */
#include "tageditor/fn2t/FN2TCommand.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/settings/TavrinSession.h"
#include "platform/shell/Shell.h"
#include "shell/commands/ActionDataModule.h"
#include "tageditor/dialogs/TagSaveErrorForm.h"
#include "tageditor/editor/TagEditorCommand.h"
#include "tageditor/fn2t/FN2TForm.h"
#include "tags/ToolFileList.h"

#include <QAction>
#include <QApplication>
#include <QPointer>

namespace tavrin {

namespace {

// A static inside the function is built at its first use, so setting the hook does not depend on
// the order of static initialisation.
std::function<void(TFN2TForm &)> &FN2TOpenedHook()
{
  static std::function<void(TFN2TForm &)> hook;
  return hook;
}

TFN2TServices FN2TCommandServices(const TLibraryModules &AModules)
{
  TFN2TServices services;
  LibraryGridServices(AModules, services.Load, services.Save);
  services.Explore = [](const QString &AFolder) { TShell::ExploreFolder(AFolder); };
  services.Pause = MainActionTrigger("PauseAction");
  services.Stop = MainActionTrigger("StopAction");
  services.Rewind = MainActionTrigger("RewindAction");
  services.Forward = MainActionTrigger("ForwardAction");
  return services;
}

} // namespace

void SetFileNameToTagOpened(std::function<void(TFN2TForm &)> AOpened) { FN2TOpenedHook() = std::move(AOpened); }

bool InvokeFileNameToTag(const TToolFileList &AFiles, QWidget *AOwner, const TLibraryModules &AModules,
                         TToolWindowFinished AFinished)
{
  if (AFiles.Count() == 0)
    return false;
  TTavrinSession *session = TTavrinSession::GetInstance();
  // The widget with the focus may be destroyed while the window is open; the QPointer then turns
  // null and the focus is left alone.
  QPointer<QWidget> focus = QApplication::focusWidget();
  session->SetToolActive(true);
  const auto leave = [session, focus] {
    session->SetToolActive(false);
    if (focus)
      focus->setFocus();
  };
  auto *form = new TFN2TForm(AOwner, FN2TCommandServices(AModules));
  form->setAttribute(Qt::WA_DeleteOnClose);
  for (int i = 0; i < AFiles.Count(); ++i)
    form->AddFileCallback(AFiles.GetFilename(i), AFiles.GetDatabaseID(i));
  if (!form->Initialize()) {
    // The finished handler is not connected yet, so the session is reset here by hand and
    // AFinished is not called. The form's destructor stops the rows' reading.
    delete form;
    leave();
    return false;
  }
  QObject::connect(form, &QDialog::finished, form, [form, leave, AFinished](int AResult) {
    // The form counts as applied even when its save ended with an error, hence the separate test
    // of the error text.
    const bool changed = AResult == QDialog::Accepted && form->Applied() && form->Error().isEmpty();
    if (changed) {
      // The files were written by the save worker (a held one is a pending job): the views read them again.
      BrowserEventManager().CastNotification(dvgRefreshSummary, QVariant(-1));
      TTagSaveErrorForm::ShowSaveTagErrors(form->parentWidget(), form->FileErrors());
    }
    leave();
    if (AFinished)
      AFinished(changed, TToolFileList());
  });
  form->setWindowModality(Qt::WindowModal);
  if (FN2TOpenedHook())
    FN2TOpenedHook()(*form);
  form->open();
  return true;
}

} // namespace tavrin
