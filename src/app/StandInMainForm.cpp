#include "app/StandInMainForm.h"

#include "core/SplashForm.h"

#include <QLabel>

namespace tavrin {

TStandInMainForm::TStandInMainForm()
{
  setObjectName(QStringLiteral("TavrinMainForm"));
  setWindowTitle(QStringLiteral("Tavrin 7"));
  auto *text = new QLabel(QStringLiteral("Tavrin has started. The main window is not part of this build yet."), this);
  text->setObjectName(QStringLiteral("StandInLabel"));
  text->setAlignment(Qt::AlignCenter);
  text->setMargin(24);
  setCentralWidget(text);
  resize(640, 240);
}

void TStandInMainForm::showEvent(QShowEvent *event)
{
  QMainWindow::showEvent(event);
  // As the real main window does on its first activation.
  FreeSplash();
}

} // namespace tavrin
