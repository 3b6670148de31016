#pragma once

// "Burning Audio CD. Please wait.": the audio burn's worker run behind a total bar (files, hidden for session at
// once), a status line and the bar of the running write; Cancel asks first. The window closes itself when the
// worker ends; m_result is 1 after a successful burn, else 2.

#include "services/discs/burn/BurningThread.h"

#include <QDialog>
#include <QList>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tavrin {

class TBurningForm : public QDialog
{
public:
  TBurningForm(QWidget *AOwner, TDriveSource ASource);
  ~TBurningForm() override;

  QList<TAudioFileInfo> &EnsureList() { return m_calculated_list; }
  const QList<TAudioFileInfo> &GetCalculatedAudioFiles() const { return m_calculated_list; }
  void SetDevice(const TDeviceStruct &ADevice) { mp_device = ADevice; }
  void ClearAll() { m_calculated_list.clear(); }
  int Result() const { return m_result; }

  QLabel *TotalLabel = nullptr;
  QProgressBar *TotalProgressBar = nullptr;
  QLabel *m_action = nullptr;
  QProgressBar *CurrentProgressBar = nullptr;
  QPushButton *CancelFormButton = nullptr;

  // The yes/no question before a cancel (a test answers in place of the user).
  bool AskCancel();

protected:
  void showEvent(QShowEvent *AEvent) override;
  void closeEvent(QCloseEvent *AEvent) override;
  void reject() override {}

private:
  void OnProgress(int ACode, qint64 AValue, const QString &AText);

  TDriveSource FSource;
  QList<TAudioFileInfo> m_calculated_list;
  TDeviceStruct mp_device;
  std::unique_ptr<TBurningThread> m_work_thread;
  int m_result = 2;
};

} // namespace tavrin
