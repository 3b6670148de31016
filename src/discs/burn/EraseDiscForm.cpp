/*
 * Erases a rewriteable disc on a worker thread and tells the caller whether it worked. EraseDisc
 * is the way in: it checks the disc, opens the form unless the disc is not erasable or the user
 * declines, and reports through ADone. EraseClick locks the controls and starts the thread, whose
 * queued signals then drive the form: the estimate sets up the bar, Blanked stores the outcome in
 * FSuccess, and the end of the thread closes the form. FErasing keeps the window open in between.
 */
#include "discs/burn/EraseDiscForm.h"

#include "discs/burn/StatusLabels.h"
#include "ui/forms/MessageBoxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tavrin {

TEraseDiscForm::TEraseDiscForm(QWidget *AOwner, TDeviceStruct &ADevice, const QStringList &ASpeeds,
                               TDriveSource ASource)
    : TUIBaseForm(AOwner, QStringLiteral("EraseDiscForm")), FDevice(ADevice), FSource(std::move(ASource))
{
  setWindowTitle(QStringLiteral("Erase rewriteable disc"));
  ToolNameLabel()->setText(QStringLiteral("Erase rewriteable disc"));
  auto *layout = new QVBoxLayout(EmbedPanel());
  auto *explanation = new QLabel(QStringLiteral("Select erase type. Full erase takes much longer than fast erase. "
                                                "Fast erase is preferred in most situations."),
                                 EmbedPanel());
  explanation->setWordWrap(true);
  layout->addWidget(explanation);
  FastEraseButton = new QRadioButton(QStringLiteral("Fast erase (only TOC will be erased)"), EmbedPanel());
  FullEraseButton = new QRadioButton(QStringLiteral("Full erase (whole disc will be erased)"), EmbedPanel());
  FastEraseButton->setChecked(true);
  layout->addWidget(FastEraseButton);
  layout->addWidget(FullEraseButton);
  auto *speedRow = new QFormLayout;
  SpeedBox = new QComboBox(EmbedPanel());
  SpeedBox->addItems(ASpeeds);
  // Starts at the first speed; with an empty list -1 leaves nothing selected.
  SpeedBox->setCurrentIndex(ASpeeds.isEmpty() ? -1 : 0);
  SpeedBox->setAccessibleName(QStringLiteral("Erasing speed"));
  speedRow->addRow(QStringLiteral("Erasing speed:"), SpeedBox);
  layout->addLayout(speedRow);
  EjectCheckBox = new QCheckBox(QStringLiteral("Eject disc after erasing"), EmbedPanel());
  EjectCheckBox->setChecked(true);
  layout->addWidget(EjectCheckBox);
  auto *warning = new QLabel(QStringLiteral("WARNING: All existing data will be lost after erasing!"), EmbedPanel());
  SetRedBold(warning, true);
  layout->addWidget(warning);
  ProgressLabel = new QLabel(QStringLiteral("Erasing disc, please wait"), EmbedPanel());
  ProgressBar = new QProgressBar(EmbedPanel());
  ProgressBar->setAccessibleName(QStringLiteral("Erase progress"));
  ProgressLabel->hide();
  ProgressBar->hide();
  layout->addWidget(ProgressLabel);
  layout->addWidget(ProgressBar);
  layout->addStretch();

  EraseButton = new QPushButton(QStringLiteral("Erase"), this);
  EraseButton->setDefault(true);
  CancelFormButton = new QPushButton(QStringLiteral("Cancel"), this);
  ButtonBar()->addStretch();
  ButtonBar()->addWidget(EraseButton);
  ButtonBar()->addWidget(CancelFormButton);
  connect(EraseButton, &QPushButton::clicked, this, &TEraseDiscForm::EraseClick);
  connect(CancelFormButton, &QPushButton::clicked, this, &TEraseDiscForm::reject);
  connect(&Timer1, &QTimer::timeout, this, [this] {
    // Moves only a bar that has a maximum and room left; after 100 ticks it waits at 100 for the
    // erase to end.
    if (ProgressBar->maximum() > 0 && ProgressBar->value() < 100)
      ProgressBar->setValue(ProgressBar->value() + 1);
  });
  AfterConstruction();
}

// A QThread must not be destroyed while it runs, so the form waits for its end here.
TEraseDiscForm::~TEraseDiscForm()
{
  if (FThread)
    FThread->wait();
}

void TEraseDiscForm::EraseDisc(QWidget *AOwner, TDeviceStruct &ADevice, const QStringList &ASpeeds,
                               TDriveSource ASource, std::function<void(bool AErased)> ADone)
{
  switch (CheckErase(ADevice)) {
  case TEraseCheck::NotErasable:
    MessageDlg(QStringLiteral("The disc is not erasable."), mtError, QMessageBox::Ok);
    ADone(false);
    return;
  case TEraseCheck::AskBlank:
    if (MessageDlg(QStringLiteral("The disc is blank, would you like to erase it again?"), mtConfirmation,
                   QMessageBox::Yes | QMessageBox::No) != mrYes) {
      ADone(false);
      return;
    }
    break;
  case TEraseCheck::Erase: break;
  }
  auto *form = new TEraseDiscForm(AOwner, ADevice, ASpeeds, std::move(ASource));
  // The caller gets the form's own Succeeded() and not the flag handed to the callback.
  OpenModal(form, AOwner, [form, ADone = std::move(ADone)](bool) { ADone(form->Succeeded()); });
}

void TEraseDiscForm::EraseClick()
{
  // Restored in OnFinished; the two calls have to stay paired, as Qt keeps override cursors on a
  // stack.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  FDevice.selected_speed_index = SpeedBox->currentIndex();
  FDevice.isFullErase = FullEraseButton->isChecked();
  // The casts give the braced list one element type, without which the loop over different control
  // classes would not compile.
  for (QWidget *control : {static_cast<QWidget *>(FastEraseButton), static_cast<QWidget *>(FullEraseButton),
                           static_cast<QWidget *>(SpeedBox), static_cast<QWidget *>(EjectCheckBox),
                           static_cast<QWidget *>(EraseButton), static_cast<QWidget *>(CancelFormButton)})
    control->setEnabled(false);
  FErasing = true;
  FThread = std::make_unique<TDeviceEraser>(FSource);
  FThread->SetDevice(FDevice);
  FThread->SetEjectAfter(EjectCheckBox->isChecked());
  connect(FThread.get(), &TDeviceEraser::Estimated, this, &TEraseDiscForm::OnEstimated, Qt::QueuedConnection);
  connect(
      FThread.get(), &TDeviceEraser::Blanked, this,
      [this](bool AOk) {
        Timer1.stop();
        FSuccess = AOk;
      },
      Qt::QueuedConnection);
  connect(
      FThread.get(), &TDeviceEraser::Failed, this,
      [](const QString &AText) { MessageDlg(AText, mtError, QMessageBox::Ok); }, Qt::QueuedConnection);
  // Queued like the signals above, so reports sent before the thread ended are handled first and
  // OnFinished finds FSuccess set.
  connect(FThread.get(), &QThread::finished, this, &TEraseDiscForm::OnFinished, Qt::QueuedConnection);
  FThread->start();
}

// Sets up the bar from the estimate. The timer moves it from then on, not the drive, so a bar at
// 100 does not mean that the erase is over.
void TEraseDiscForm::OnEstimated(int ASeconds)
{
  ProgressLabel->show();
  ProgressBar->show();
  if (ASeconds <= 0) {
    // No estimate: the bar runs without one.
    ProgressBar->setRange(0, 0);
    return;
  }
  ProgressBar->setRange(0, 100);
  ProgressBar->setValue(0);
  Timer1.start(EraseTickMs(ASeconds));
}

void TEraseDiscForm::OnFinished()
{
  Timer1.stop();
  // finished is emitted shortly before the thread has really ended; wait closes that gap.
  FThread->wait();
  if (FSuccess)
    MessageDlg(QStringLiteral("Disc was erased successfully."), mtInformation, QMessageBox::Ok);
  QApplication::restoreOverrideCursor();
  // Cleared before done, so that closeEvent and reject no longer hold the form back.
  FErasing = false;
  done(FSuccess ? QDialog::Accepted : QDialog::Rejected);
}

void TEraseDiscForm::closeEvent(QCloseEvent *AEvent)
{
  if (FErasing)
    AEvent->ignore();
  else
    TUIBaseForm::closeEvent(AEvent);
}

// Escape reaches a dialog through reject and the window's close button through closeEvent, so both
// have to refuse during an erase.
void TEraseDiscForm::reject()
{
  if (!FErasing)
    TUIBaseForm::reject();
}

} // namespace tavrin
