// "Calculate BPM" of the data-entry grid: the rows' files (or, over subtracks, their time ranges of one file) are
// measured one after another on a worker; each tempo found goes into its row on the main thread.
#include "viewkit/grid/DataEnterFrame.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "viewkit/grid/DataEnterSubtracks.h"
#include "viewkit/grid/DataEnterTexts.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/forms/ProgressForms.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMutex>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace tavrin {

namespace {

struct TGridBPMJob
{
  int Row = 0;
  QString Filename;
  double Start = 0;
  double End = -1;
};

} // namespace

void TDataEnterFrame::SetBPMDetector(TGridBPMDetector ADetector)
{
  FBPMDetector = std::move(ADetector);
}

void TDataEnterFrame::CalculateBPM(std::function<void()> ADone)
{
  if (FCalculatingBPM)
    return;
  // A copy for the worker: a detector set while it runs does not disturb it.
  const TGridBPMDetector detector = FBPMDetector;
  if (!detector) {
    MessageDlg(DataEnterText(1, "This feature is not available yet."), mtInformation, QMessageBox::Ok);
    if (ADone)
      ADone();
    return;
  }
  EndEdit(0);
  std::vector<int> rows = SelectedRows();
  if (rows.empty())
    for (int r = 0; r < FModel->rowCount(); ++r)
      rows.push_back(r);
  std::vector<TGridBPMJob> jobs;
  const bool subtracks = FModel->WorkingMode() == wmSubtracks;
  for (const int r : rows) {
    TGridBPMJob job;
    job.Row = r;
    if (subtracks) {
      // From the row's start to the next row's start, the last row to the end of the file.
      job.Filename = FSubtrackFilename;
      job.Start = dataenter::GetTimeOffsetToTrack(*FModel, r);
      job.End = r + 1 < FModel->rowCount() ? double(dataenter::GetTimeOffsetToTrack(*FModel, r + 1))
                                           : double(FTotalFileLength);
    } else {
      job.Filename = RowFile(r);
    }
    jobs.push_back(std::move(job));
  }
  if (jobs.empty()) {
    if (ADone)
      ADone();
    return;
  }
  const int minBPM = int(std::min<quint32>(Glo()->Reg()->PREFS_MinBPM(), 255));

  FModel->CreateUndoData();
  FCalculatingBPM = true;
  // The progress window shows the wait cursor while it is open.
  auto *progress = new TSmallProgressForm(this);
  progress->setObjectName(QStringLiteral("CalculateBPMProgressForm"));
  progress->setAttribute(Qt::WA_DeleteOnClose);
  progress->SetParams(0, int(jobs.size()), DataEnterText(12, "Calculating BPM"), QString());
  progress->ActivateFilename(false);
  progress->FilenameLabel()->setText(jobs.front().Filename);
  auto cancelled = std::make_shared<std::atomic_bool>(false);
  // Cancel, or Escape over the window, stops the run after the file being measured.
  connect(progress->CancelButton(), &QPushButton::clicked, progress, [cancelled] { *cancelled = true; });
  connect(progress, &QDialog::rejected, progress, [cancelled] { *cancelled = true; });
  const QPointer<TDataEnterFrame> self(this);
  const QPointer<TSmallProgressForm> window(progress);
  progress->open();

  QThreadPool::globalInstance()->start([jobs, detector, minBPM, cancelled, self, window, ADone] {
    for (size_t i = 0; i < jobs.size() && !*cancelled; ++i) {
      const TGridBPMJob &job = jobs[i];
      const double bpm = QFileInfo::exists(job.Filename) ? detector(job.Filename, job.Start, job.End, minBPM) : 0;
      const QString next = i + 1 < jobs.size() ? jobs[i + 1].Filename : QString();
      QMetaObject::invokeMethod(
          qApp,
          [self, window, job, bpm, i, next, cancelled] {
            if (window) {
              window->ProgressBar()->setValue(int(i) + 1);
              window->FilenameLabel()->setText(next);
            }
            // A run cancelled meanwhile writes nothing more.
            if (!self || *cancelled || bpm <= 0 || job.Row >= self->FModel->rowCount())
              return;
            self->FModel->SetIntCell(u"cn_bpm", int(std::lround(bpm)), false, job.Row);
            self->Grid()->viewport()->update();
          },
          Qt::QueuedConnection);
    }
    QMetaObject::invokeMethod(
        qApp,
        [self, window, ADone] {
          if (window)
            window->close();
          if (self)
            self->FCalculatingBPM = false;
          if (ADone)
            ADone();
        },
        Qt::QueuedConnection);
  });
}

} // namespace tavrin
