#include "shell/commands/ToolWindows.h"

#include "shell/commands/ActionDataModule.h"
#include "ui/forms/MessageBoxes.h"

#include <QHash>

namespace tavrin {

namespace {

QHash<QString, TToolWindowOpener> &ToolWindowOpeners()
{
  static QHash<QString, TToolWindowOpener> openers;
  return openers;
}

} // namespace

void RegisterToolWindow(const QString &AName, TToolWindowOpener AOpener)
{
  if (AOpener)
    ToolWindowOpeners().insert(AName, std::move(AOpener));
  else
    ToolWindowOpeners().remove(AName);
}

bool HasToolWindow(const QString &AName) { return ToolWindowOpeners().contains(AName); }

bool OpenToolWindow(const QString &AName, const TToolWindowRequest &ARequest, const QString &ACaption)
{
  // A copy: the window may register or remove openers while it is open.
  const TToolWindowOpener opener = ToolWindowOpeners().value(AName);
  if (!opener) {
    MessageDlg(TActionDataModule::NotAvailableText(ACaption), mtInformation, QMessageBox::Ok);
    return false;
  }
  return opener(ARequest);
}

} // namespace tavrin
