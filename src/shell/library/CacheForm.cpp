/*
 * Provides the progress window of a cache load and the object that drives it. TCacheForm builds
 * the widgets; TCacheFormWindow creates and deletes one such form and forwards progress,
 * cancelling and visibility to it. Open and Close work as a pair, the first noting the active
 * window and the second giving it the keyboard back.
 */
#include "shell/library/CacheForm.h"

#include "ui/forms/MessageBoxes.h"
#include "ui/look/QWJStyleManager.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace tavrin {

// CustomizeWindowHint with just the title hint gives a title bar without a close button.
TCacheForm::TCacheForm(QWidget *AOwner) : QDialog(AOwner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
  setObjectName(QStringLiteral("CacheForm"));
  setWindowTitle(QStringLiteral("Caching database items, please wait"));
  auto *layout = new QVBoxLayout(this);
  auto *row = new QHBoxLayout;
  auto *label = new QLabel(QStringLiteral("Progress:"), this);
  label->setObjectName(QStringLiteral("Label1"));
  FPercentLabel = new QLabel(this);
  FPercentLabel->setObjectName(QStringLiteral("PercentLabel"));
  row->addWidget(label);
  row->addWidget(FPercentLabel, 1);
  layout->addLayout(row);
  FProgressBar = new QProgressBar(this);
  FProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  FProgressBar->setRange(0, 100);
  FProgressBar->setValue(0);
  layout->addWidget(FProgressBar);
  FCancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  FCancelButton->setObjectName(QStringLiteral("CancelButton"));
  layout->addWidget(FCancelButton, 0, Qt::AlignRight);
  setWindowModality(AOwner ? Qt::WindowModal : Qt::ApplicationModal);
  TranslateComponents(this);
  TQWJStyleManager::GetInstance()->ApplyStyleToControls(this, hhLeaveAsIs);
}

// FCancel is read at the click, so the handler may be set or replaced after construction. The form
// is also a child of AOwner, so AOwner has to outlive this object.
TCacheFormWindow::TCacheFormWindow(QWidget *AOwner) : FForm(new TCacheForm(AOwner))
{
  QObject::connect(FForm->CancelButton(), &QPushButton::clicked, FForm, [this] {
    if (FCancel)
      FCancel();
  });
}

TCacheFormWindow::~TCacheFormWindow()
{
  delete FForm;
}

// APercent is on the bar's scale of 0 to 100; QProgressBar ignores a value outside its range.
void TCacheFormWindow::SetProgress(int APercent, const QString &ALabel)
{
  FForm->ProgressBar()->setValue(APercent);
  FForm->PercentLabel()->setText(ALabel);
}

void TCacheFormWindow::SetCancelHandler(std::function<void()> AHandler)
{
  FCancel = std::move(AHandler);
}

void TCacheFormWindow::HideCancelButton()
{
  FForm->CancelButton()->hide();
}

void TCacheFormWindow::Open()
{
  // Taken before open(), which can make the form itself the active window.
  FActiveBefore = QApplication::activeWindow();
  if (QWidget *owner = FForm->parentWidget())
    FForm->move(owner->geometry().center() - FForm->rect().center());
  FForm->open();
}

// A window deleted during the load reads as null through the QPointer and is skipped. Clearing the
// pointer makes a second Close leave the focus alone.
void TCacheFormWindow::Close()
{
  FForm->close();
  // The keyboard goes back to the window that had it (a job's closing message shown meanwhile keeps it), not to
  // the owner the window system would pick.
  if (FActiveBefore && FActiveBefore != FForm && FActiveBefore->isVisible())
    FActiveBefore->activateWindow();
  FActiveBefore.clear();
}

} // namespace tavrin
