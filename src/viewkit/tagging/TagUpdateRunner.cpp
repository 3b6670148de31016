/*
 * Carries one job through a worker thread. The constructor stores what run needs, run builds the
 * context, opens a connection if there is a module, and keeps the job's result or its failure.
 * Progress leaves the thread only as signals.
 */
#include "viewkit/tagging/TagUpdateRunner.h"

#include "viewkit/tagging/TagProgressForm.h"

#include <optional>

namespace tavrin {

TTagUpdateRunner::TTagUpdateRunner(TAdoConnectParams AParams, TManagementDataModule *AModule, TTagUpdateOptions AOptions,
                                   TJob AJob, QObject *AParent)
  : TWorkerThread(AParent), FParams(std::move(AParams)), FModule(AModule), FOptions(std::move(AOptions)),
    FJob(std::move(AJob))
{
  // The form may already have been closed by the user; the QPointer is null then.
  connect(this, &QThread::finished, this, [this] {
    if (FForm)
      FForm->close();
  });
}

// Destroying a QThread that still runs aborts the program, so the destructor blocks until the job
// returns.
TTagUpdateRunner::~TTagUpdateRunner() { wait(); }

void TTagUpdateRunner::FollowIn(TTagProgressForm *AForm)
{
  FForm = AForm;
  // With the form as context the call is queued to its thread, and the connection ends when the
  // form is destroyed.
  connect(this, &TTagUpdateRunner::Progress, AForm,
          [AForm](int APosition, int ACount, const QString &) { AForm->SetParams(APosition, ACount); });
  connect(this, &TTagUpdateRunner::StepText, AForm, &TTagProgressForm::SetStepText);
}

void TTagUpdateRunner::run()
{
  TTagUpdateContext context;
  context.Module = FModule;
  context.Options = FOptions;
  context.Progress = [this](int APosition, int ACount, const QString &AFilename) {
    Q_EMIT Progress(APosition, ACount, AFilename);
  };
  context.StepText = [this](const QString &AText) { Q_EMIT StepText(AText); };
  try {
    // The connection lives inside the try block, so it is opened, used and destroyed on this
    // thread before finished is emitted.
    std::optional<TAdoConnection> con;
    if (FModule) {
      con.emplace(FParams);
      con->Open();
      context.Connection = &*con;
    }
    FResult = FJob(context);
  } catch (const std::exception &e) {
    // Nothing of the run is reported as done: the whole run failed, with the reason.
    FResult.Files.append({QString(), TTagFileOutcome::Failed, QString::fromUtf8(e.what())});
  }
}

} // namespace tavrin
