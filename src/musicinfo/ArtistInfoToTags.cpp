/*
 * Counts the artist's files, asks the user, and has a worker thread write the artist's information
 * into their tags behind a progress window. ApplyArtistInformationToTags does the database query,
 * the questions and the settings on the calling thread, so the worker gets just the finished job
 * and file list. The error list is shared by both threads: the worker fills it, and the handler
 * for its finished signal reads it afterwards.
 */
#include "musicinfo/ArtistInfoToTags.h"

#include "musicinfo/editors/AbstractHTMLEditForm.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "foundation/Journal.h"
#include "foundation/TagSessionValues.h"
#include "foundation/WorkerThread.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/forms/ProgressForms.h"

#include <QApplication>

#include <memory>

namespace tavrin {

QString ArtistTagsQuestion(int AFound, int AMissing)
{
  QString text = MIBText(308, "The artist information will be written into the tags of %d files (%d files of the "
                           "artist were not found). Continue?");
  // Each pass replaces the first %d still left, so the order in the text decides which number goes
  // where: 12 found and 3 missing give "12 files (3 files". A translation with a single %d gets
  // just the found count.
  for (const int number : {AFound, AMissing}) {
    const qsizetype at = text.indexOf(QLatin1String("%d"));
    if (at < 0)
      break;
    text.replace(at, 2, QString::number(number));
  }
  return text;
}

void ApplyArtistInformationToTags(TAdoConnection &AConnection, int AArtistID,
                                  const TMIBArtistInfoRecord &AData, std::function<void(int)> ADone)
{
  TMIBArtistFiles files;
  try {
    files = TMIBApplyArtistInformationManager::ArtistFiles(AConnection, AArtistID);
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("Artist information to tags: %1").arg(QString::fromUtf8(e.what())), elError);
    if (ADone)
      ADone(-1);
    return;
  }
  // A change of the sort order alone skips both dialogs and goes on even with an empty file list.
  if (!AData.UpdateSortOrderOnly) {
    if (files.Files.isEmpty()) {
      MessageDlg(MIBText(309, "None of the files of this artist was found."), mtInformation, QMessageBox::Ok);
      if (ADone)
        ADone(-1);
      return;
    }
    if (MessageDlg(ArtistTagsQuestion(int(files.Files.size()), files.Missing), mtConfirmation,
                   QMessageBox::Yes | QMessageBox::No) != mrYes) {
      if (ADone)
        ADone(-1);
      return;
    }
  }
  // The settings are read here, on the main thread, once.
  const TTagSessionValues &session = TagSessionValues();
  auto job = std::make_shared<TMIBApplyArtistInformationManager>(
      AArtistID, AData, session.IgnoreReadOnly(), session.UseAPE2AndID3v1(),
      quint32(qMax(0, Glo()->Reg()->PREFS_PadSize())));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TNewProgressForm::ShowProgressDialog(int(files.Files.size()), ptDiscActivity, false);
  auto errors = std::make_shared<QList<TTagSaveError>>();
  // The lambdas hold shared pointers because this function returns long before the worker ends.
  // Progress is posted to qApp, since widgets may be touched on the main thread only.
  auto *worker = new TFunctionThread([job, files, errors] {
    *errors = job->ApplyToFiles(files, [](int, const QString &AName) {
      QMetaObject::invokeMethod(qApp, [AName] { TNewProgressForm::UpdateProgress(AName); }, Qt::QueuedConnection);
    });
  });
  worker->setObjectName(QStringLiteral("ArtistInfoToTags"));
  // With qApp as the receiver this runs on the main thread once the worker's code has returned, so
  // errors is read without a lock. The progress window and wait cursor go first, so that the error
  // message is not shown behind them.
  QObject::connect(worker, &QThread::finished, qApp, [worker, errors, ADone = std::move(ADone)] {
    worker->deleteLater();
    TNewProgressForm::DeleteProgress();
    QApplication::restoreOverrideCursor();
    for (const TTagSaveError &error : std::as_const(*errors))
      AddToLog(QStringLiteral("Artist information to tags: %1: %2").arg(error.ExceptionFile, error.ExceptionMessage),
               elError);
    if (!errors->isEmpty())
      MessageDlg(QStringLiteral("%1\n%2").arg(errors->first().ExceptionFile, errors->first().ExceptionMessage), mtError,
                 QMessageBox::Ok);
    if (ADone)
      ADone(int(errors->size()));
  });
  worker->start();
}

} // namespace tavrin
