#include "app/TavrinApplication.h"

#include "app/ServiceRegistration.h"
#include "foundation/Journal.h"
#include "shell/mainwindow/TavrinMainForm.h"
#include "ui/forms/BugForm.h"

namespace tavrin {

TTavrinApplication::TTavrinApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TTavrinApplication::notify(QObject *receiver, QEvent *event)
{
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception &e) {
    // Once the main window is there its crash hook decides what the user sees.
    if (TTavrinMainForm *main = ProgramMainWindow()) {
      main->ExceptionNotify(e);
      return false;
    }
    const auto *own = dynamic_cast<const Exception *>(&e);
    const QString message = own ? own->Message() : QString::fromUtf8(e.what());
    AddToLog(QStringLiteral("Unhandled exception: ") + message + (own ? QLatin1Char(' ') + own->ClassName() : QString()),
             elError);
    TBugForm::ShowForException(own ? *own : Exception(message));
  }
  return false;
}

} // namespace tavrin
