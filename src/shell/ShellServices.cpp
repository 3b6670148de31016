#include "shell/ShellServices.h"

#include "foundation/WorkerThread.h"
#include "ui/forms/FormLook.h"
#include "core/settings/RegTavrin.h"
#include "core/global/Z9Global.h"
#include "database/DatabaseEnvironment.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/look/QWJStyleManager.h"
#include "shell/library/AddFilesDialogForm.h"
#include "shell/library/SynchronizeFilesForm.h"
#include "shell/options/SettingsForm.h"

#include <QCoreApplication>
#include <QThread>
#include <QWidget>

namespace tavrin {

namespace {

struct TMessageBoxDatabaseUi : TDatabaseUserInterface
{
  // A database that a worker upgrades (the import of another library database) reports from the worker's thread:
  // the box is shown, and the splash line written, on the main thread.
  void ShowMessage(TDatabaseMessageKind kind, const QString &text) override
  {
    MessageDlgFromAnyThread(text, kind == TDatabaseMessageKind::Error ? mtError : mtInformation, QMessageBox::Ok);
  }
  void UpdateSplashText(const QString &text) override
  {
    if (QThread::currentThread() == qApp->thread())
      Glo()->UpdateSplashText(text);
    else
      InvokeQueued(qApp, [text] { Glo()->UpdateSplashText(text); });
  }
};

// The look of the tool windows, for windows not built on their base: fonts, colour, translation, saved size.
class TToolWindowFormLook : public TFormLook
{
public:
  void Apply(QWidget &AForm) override
  {
    TQWJStyleManager *sm = TQWJStyleManager::GetInstance();
    sm->ApplyStyleToControls(&AForm, hhLeaveAsIs);
    QPalette p = AForm.palette();
    p.setColor(QPalette::Window, ToQColor(sm->DialogColor()));
    AForm.setPalette(p);
    TranslateComponents(&AForm);
    if (!AForm.objectName().isEmpty())
      Glo()->Reg()->SetFormDimensions(&AForm);
  }
};

} // namespace

void InstallShellServices()
{
  SetDatabaseUserInterface(std::make_unique<TMessageBoxDatabaseUi>());
  SetFormLook(std::make_unique<TToolWindowFormLook>());
  // The library windows' "Options" open the options dialog on their page.
  TAddFilesDialogForm::SetShowSettings([](int APage) { TSettingsForm::ShowSettings(APage); });
  TSynchronizeFilesForm::SetShowSettings([](int APage) { TSettingsForm::ShowSettings(APage); });
}

} // namespace tavrin
