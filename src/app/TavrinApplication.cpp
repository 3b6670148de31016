#include "app/TavrinApplication.h"

#include "ui/forms/BugForm.h"
#include "foundation/Journal.h"

namespace tavrin {

TTavrinApplication::TTavrinApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TTavrinApplication::notify(QObject *receiver, QEvent *event)
{
  try {
    return QApplication::notify(receiver, event);
  } catch (const Exception &e) {
    AddToLog(QStringLiteral("Unhandled exception: ") + e.Message() + QLatin1Char(' ') + e.ClassName(), elError);
    TBugForm::ShowForException(e);
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("Unhandled exception: ") + QString::fromUtf8(e.what()), elError);
    TBugForm::ShowForException(Exception(QString::fromUtf8(e.what())));
  }
  return false;
}

} // namespace tavrin
