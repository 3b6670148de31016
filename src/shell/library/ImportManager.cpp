#include "shell/library/ImportManager.h"

#include "core/Journal.h"
#include "core/TavrinTranslationEngine.h"
#include "database/cache/AlbumInformationCache.h"
#include "database/cache/SQLDetailIDCache.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/forms/ProgressForms.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QPushButton>

namespace tavrin {

TKVXImportManager::TKVXImportManager(TServices AServices, QWidget *AOwner)
  : FServices(std::move(AServices)), FOwner(AOwner)
{
}

TKVXImportManager::~TKVXImportManager()
{
  if (FProgress)
    FProgress->close();
}

bool TKVXImportManager::Import(const TZQImporter &AImporter)
{
  if (FImportThread)
    return false;
  FVolID = FServices.LibraryHasTracks && FServices.LibraryHasTracks()
               ? (FServices.SelectVolume ? FServices.SelectVolume() : -1)
               : (FServices.FirstVolume ? FServices.FirstVolume() : -1);
  if (FVolID == -1) {
    MessageDlg(TTavrinTranslationEngine::GetInstance().MiscString(298), mtInformation, QMessageBox::Ok);
    return false;
  }

  FImportThread = std::make_unique<TKVXImportThread>(AImporter.Filename, &FItemList);
  FImportThread->SetCacheFolder(FServices.CacheFolder);
  connect(FImportThread.get(), &TKVXImportThread::Progress, this, &TKVXImportManager::ProgressStep,
          Qt::QueuedConnection);
  connect(FImportThread.get(), &QThread::finished, this, &TKVXImportManager::DoneStep, Qt::QueuedConnection);

  FProgress = new TSmallProgressForm(FOwner);
  FProgress->setWindowModality(Qt::WindowModal);
  // No cancel while the importer itself runs; the extraction may be cancelled.
  FProgress->CancelButton()->setEnabled(false);
  connect(FProgress->CancelButton(), &QPushButton::clicked, this, &TKVXImportManager::CancelStep);

  AddToLog(QStringLiteral("import started: ") + QDateTime::currentDateTime().toString(Qt::ISODate));
  FImpStart = QDateTime::currentMSecsSinceEpoch();
  FImportThread->start();
  FProgress->open();
  return true;
}

void TKVXImportManager::ProgressStep(int AState, int ACurrent, int ATotal)
{
  if (!FProgress)
    return;
  FProgress->SetParams(ACurrent, ATotal, ImportProgressText(AState, ACurrent, ATotal), QString());
  if (AState == isExtractingFiles)
    FProgress->CancelButton()->setEnabled(true);
}

void TKVXImportManager::CancelStep()
{
  if (!FImportThread)
    return;
  FImportThread->Pause();
  const int answer = MessageDlg(QStringLiteral("Cancel import?"), mtConfirmation, QMessageBox::Yes | QMessageBox::No);
  if (answer == mrYes)
    FImportThread->CancelThread();
  FImportThread->Unpause();
}

void TKVXImportManager::DoneStep()
{
  if (FProgress)
    FProgress->close();
  FCancelled = FImportThread->Cancelled();
  const qint64 end = QDateTime::currentMSecsSinceEpoch();
  AddToLog(QStringLiteral("import ended: ") + QDateTime::currentDateTime().toString(Qt::ISODate));
  AddToLog(QStringLiteral("import ticks: %1").arg(end - FImpStart));
  if (FCancelled) {
    Q_EMIT Finished(false);
    return;
  }
  if (!FImportThread->Succeeded()) {
    // The run's tracks are not handed on one by one to fail: the user hears why at once.
    MessageDlg(QStringLiteral("The import failed: %1").arg(FImportThread->ErrorText()), mtError, QMessageBox::Ok);
    Q_EMIT Finished(false);
    return;
  }
  if (FServices.AddTracks)
    FServices.AddTracks(FItemList, FVolID);
  TAlbumInformationCache::GetInstance().ClearCache();
  TSQLDetailIDCacheClass::GetInstance().ClearCache();
  Q_EMIT Finished(true);
}

} // namespace tavrin
