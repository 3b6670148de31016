#pragma once

// A fingerprint run with its progress window: the window follows the calculation's notices, its Cancel button
// pauses the calculation and asks whether to stop (No goes on, Yes ends it), and the run ends with the first
// result. Nothing waits: the end comes as a call of the done handler.

#include "database/PUIDCalculation.h"
#include "ui/forms/ProgressForms.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QWidget;

namespace tavrin {

class TTavrinDataModule;

class TPUIDCalculationRun : public QObject
{
  Q_OBJECT

public:
  // AFilename and APUID: the file of the result and its id, both empty when none was found.
  using TDone = std::function<void(const QString &AFilename, const QString &APUID)>;

  // Starts the calculation over the files and opens the window (owned by AOwner's window system, freed when
  // closed). The run frees itself after its done handler.
  static TPUIDCalculationRun *Start(const QStringList &AFiles, const QString &AKey, QWidget *AOwner, TDone ADone);
  // Every file of the list: each file's id as it comes to AResult (empty ones are not told), ADone at the end
  // (with the last file handled).
  static TPUIDCalculationRun *StartEach(const QStringList &AFiles, const QString &AKey, QWidget *AOwner, TDone AResult,
                                        TDone ADone);

  // The artist's files without a PUID: when a PUID is found, a message with the file and the PUID, and the PUID
  // added to the list handed to ADone.
  static TPUIDCalculationRun *CalculatePUIDForArtist(TTavrinDataModule &ADataModule, int AArtistID, QWidget *AOwner,
                                                     std::function<void(const QStringList &APUIDList)> ADone);

  TGetPUIDWaitThread &Calculation() { return *FThread; }
  TSmallProgressForm *Progress() const { return FProgress; }
  QMessageBox *Question() const { return FQuestion; }
  QAction *CancelPUIDAction() const { return FCancelAction; }

private:
  TPUIDCalculationRun(const QStringList &AFiles, const QString &AKey, QWidget *AOwner, TDone ADone);
  void OnPUIDUpdate(const TPUIDNotification &ANotice);
  void CancelPUIDActionExecute();
  void OnPUIDThreadTerminate();

  std::unique_ptr<TGetPUIDWaitThread> FThread;
  QPointer<TSmallProgressForm> FProgress;
  QPointer<QMessageBox> FQuestion;
  QAction *FCancelAction = nullptr;
  TDone FDone;
  TDone FEachResult;
  QString FActivePUIDFilename, FResultingPUID;
  bool FHaveResult = false;
  bool FEnded = false;
};

} // namespace tavrin
