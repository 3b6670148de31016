/*
 * Runs one audio burn on a worker thread and shows its progress in a dialog. Device and files must
 * be set before the window is shown, because showEvent hands both to the worker and starts it.
 * Progress codes come back to the window's thread and update the labels, the bars and m_result;
 * the thread's end then closes the dialog with that result. Cancel only passes a request to the
 * worker, so the window stays until the thread has ended.
 */
#include "discs/burn/BurningForm.h"

#include "ui/forms/MessageBoxes.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// "File %d of %d (%d%%)" on the total bar.
class TTotalBar : public QProgressBar
{
public:
  using QProgressBar::QProgressBar;
  QString text() const override
  {
    // Rounds to the nearest percent: 2 of 3 gives 66.67 + 0.5, cut to 67. A maximum of 0 gives 0
    // instead of a division by zero.
    const int percent = maximum() > 0 ? int(double(value()) / maximum() * 100.0 + 0.5) : 0;
    return QStringLiteral("File %1 of %2 (%3%)").arg(value()).arg(maximum()).arg(percent);
  }
};

} // namespace

TBurningForm::TBurningForm(QWidget *AOwner, TDriveSource ASource) : QDialog(AOwner), FSource(std::move(ASource))
{
  setObjectName(QStringLiteral("BurningForm"));
  setWindowTitle(QStringLiteral("Burning Audio CD. Please wait."));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto *layout = new QVBoxLayout(this);
  TotalLabel = new QLabel(QStringLiteral("Total Progress:"), this);
  TotalProgressBar = new TTotalBar(this);
  TotalProgressBar->setAccessibleName(QStringLiteral("Total progress"));
  m_action = new QLabel(this);
  m_action->setMinimumWidth(420);
  CurrentProgressBar = new QProgressBar(this);
  CurrentProgressBar->setRange(0, 100);
  CurrentProgressBar->setAccessibleName(QStringLiteral("Current progress"));
  CancelFormButton = new QPushButton(QStringLiteral("Cancel"), this);
  layout->addWidget(TotalLabel);
  layout->addWidget(TotalProgressBar);
  layout->addWidget(m_action);
  layout->addWidget(CurrentProgressBar);
  layout->addWidget(CancelFormButton, 0, Qt::AlignRight);
  connect(CancelFormButton, &QPushButton::clicked, this, [this] {
    if (m_work_thread && AskCancel())
      m_work_thread->CancelBurn();
  });
}

TBurningForm::~TBurningForm()
{
  // Destroying a QThread that still runs aborts the program, so this blocks until the worker ends;
  // it does not cancel the burn.
  if (m_work_thread)
    m_work_thread->wait();
}

bool TBurningForm::AskCancel()
{
  return MessageDlg(QStringLiteral("Would you like to cancel the burning?\r\nCancelling the burning may result in an "
                                   "unusable disc."),
                    mtConfirmation, QMessageBox::Yes | QMessageBox::No) == mrYes;
}

void TBurningForm::showEvent(QShowEvent *AEvent)
{
  QDialog::showEvent(AEvent);
  // The thread object is kept after the burn, so a later show starts no second one: each form
  // serves a single burn.
  if (m_work_thread)
    return;
  const bool sessionAtOnce = mp_device.curWriteMode == SAO;
  TotalLabel->setVisible(!sessionAtOnce);
  TotalProgressBar->setVisible(!sessionAtOnce);
  // Failure is assumed first, so a worker that ends without sending bpResult leaves the dialog
  // rejected.
  m_result = 2;
  m_work_thread = std::make_unique<TBurningThread>(FSource);
  m_work_thread->SetDevice(mp_device);
  m_work_thread->SetFiles(m_calculated_list);
  // Queued, because OnProgress touches widgets and must run in the window's thread.
  connect(m_work_thread.get(), &TBurningThread::Progress, this, &TBurningForm::OnProgress, Qt::QueuedConnection);
  connect(m_work_thread.get(), &QThread::finished, this, [this] {
    m_work_thread->wait();
    ClearAll();
    done(m_result == 1 ? QDialog::Accepted : QDialog::Rejected);
  });
  m_work_thread->start();
}

void TBurningForm::closeEvent(QCloseEvent *AEvent)
{
  // The base handler is left out: it goes through reject(), which is empty here.
  if (m_work_thread && m_work_thread->isRunning())
    AEvent->ignore();
}

void TBurningForm::OnProgress(int ACode, qint64 AValue, const QString &)
{
  switch (ACode) {
  case bpAnalyzing: m_action->setText(QStringLiteral("Analyzing of files...")); break;
  case bpResult: m_result = AValue == 1 ? 1 : 2; break;
  case bpPercent:
    CurrentProgressBar->setValue(ClampedPercent(AValue));
    m_action->setText(QStringLiteral("Writing to disc..."));
    // The total bar is hidden for session at once, so only other modes feed it; file 3 of 12 reads
    // 25%.
    if (mp_device.curWriteMode != SAO && m_work_thread) {
      TotalProgressBar->setMaximum(m_work_thread->TotalFiles());
      TotalProgressBar->setValue(m_work_thread->CurrentFile());
    }
    break;
  case bpCaching: m_action->setText(QStringLiteral("Caching...")); break;
  case bpFinishing: m_action->setText(QStringLiteral("Finishing...")); break;
  case bpClosingDisc: m_action->setText(QStringLiteral("Closing disc...")); break;
  default: break;
  }
}

} // namespace tavrin
