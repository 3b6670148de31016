/*
 * Runs one data burn on a worker thread from the moment the dialog is shown and turns its outcome
 * into the dialog's result. SetDoc and SetDevice have to be called before that, as showEvent hands
 * both to the thread. Progress codes then reach OnProgress in the GUI thread, which keeps the
 * outcome in FResult until the thread's finished signal closes the dialog.
 */
#include "discs/burn/DataBurningProgressForm.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace tavrin {

TDataBurningProgressForm::TDataBurningProgressForm(QWidget *AOwner, TDriveSource ASource)
    : QDialog(AOwner), FSource(std::move(ASource))
{
  setObjectName(QStringLiteral("DataBurningProgressForm"));
  setWindowTitle(QStringLiteral("Burning Data CD/DVD. Please wait."));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto *layout = new QVBoxLayout(this);
  StatusLabel = new QLabel(this);
  StatusLabel->setMinimumWidth(420);
  StatusLabel->setTextFormat(Qt::PlainText);
  ProgressBar = new QProgressBar(this);
  ProgressBar->setRange(0, 100);
  ProgressBar->setAccessibleName(QStringLiteral("Progress"));
  layout->addWidget(StatusLabel);
  layout->addWidget(ProgressBar);
}

TDataBurningProgressForm::~TDataBurningProgressForm()
{
  if (FThread)
    FThread->wait();
}

void TDataBurningProgressForm::showEvent(QShowEvent *AEvent)
{
  QDialog::showEvent(AEvent);
  // A dialog hidden and shown again gets another show event; the existing thread keeps it from
  // starting a second burn.
  if (FThread)
    return;
  FThread = std::make_unique<TDataBurningThread>(FSource);
  FThread->SetDoc(FDoc);
  FThread->SetDevice(FDevice);
  connect(FThread.get(), &TDataBurningThread::Progress, this, &TDataBurningProgressForm::OnProgress,
          Qt::QueuedConnection);
  // The signal comes from the worker thread, so this runs queued after the progress reports sent
  // before it, and a reported result is in FResult by then.
  connect(FThread.get(), &QThread::finished, this, [this] {
    FThread->wait();
    done(FResult == 1 ? QDialog::Accepted : QDialog::Rejected);
  });
  FThread->start();
}

void TDataBurningProgressForm::closeEvent(QCloseEvent *AEvent)
{
  // The burn cannot be stopped: the window closes when it is over.
  if (FThread && FThread->isRunning())
    AEvent->ignore();
}

void TDataBurningProgressForm::OnProgress(int ACode, qint64 AValue, const QString &AText)
{
  switch (ACode) {
  case bpAnalyzing: StatusLabel->setText(QStringLiteral("Analyzing files...")); break;
  // FResult stays 0 when no result arrives, which also ends as Rejected.
  case bpResult: FResult = AValue == 1 ? 1 : 2; break;
  case bpPercent: ProgressBar->setValue(ClampedPercent(AValue)); break;
  case bpCaching: StatusLabel->setText(QStringLiteral("Caching...")); break;
  case bpFinishing: StatusLabel->setText(QStringLiteral("Finishing...")); break;
  case bpProcessingFile: StatusLabel->setText(QStringLiteral("Processing file: ") + AText); break;
  case bpStatusText: StatusLabel->setText(AText); break;
  case bpClosingDisc: StatusLabel->setText(QStringLiteral("Closing disc...")); break;
  default: break;
  }
}

} // namespace tavrin
