#pragma once

// The "Backup" and "Restore" windows: their options and status lists over the backup and restore jobs, which run in
// a worker thread while the window shows their status lines.

#include "services/dbadmin/backup/BackupJob.h"
#include "services/dbadmin/backup/RestoreJob.h"
#include "ui/forms/UIBaseForm.h"

#include <QPointer>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace tavrin {

class TFunctionThread;

class TBackupToolBaseForm : public TUIBaseForm
{
  Q_OBJECT

public:
  // ASources: what the backup copies (TBackupSources::Gather for this profile).
  TBackupToolBaseForm(QWidget *AOwner, TBackupSources ASources);
  ~TBackupToolBaseForm() override;

  void OKButtonClick();
  QListWidget *StatusList() const { return FStatus; }
  QLineEdit *DestinationEdit() const { return FDestination; }
  bool Running() const { return FThread != nullptr; }
  // Told the archive's path (empty when none was written) once the backup has ended and its message was shown.
  std::function<void(const QString &AArchive)> OnFinished;

protected:
  void done(int AResult) override;

private:
  void AddStatus(const QString &ALine);
  void BackupEnded();
  void Browse(QLineEdit *AEdit);
  void StoreSettings();

  TBackupSources FSources;
  QTabWidget *FPages;
  QListWidget *FStatus;
  QLineEdit *FDestination;
  QCheckBox *FUserOptions, *FAccessDB, *FSystemFiles, *FTemplates, *FArtistPictures, *FMSSQL, *FMySQL;
  QGroupBox *FMSSQLPanel, *FMySQLPanel;
  QLineEdit *FMSSQLFolder, *FMySQLBin;
  QPushButton *FOK, *FCancel, *FBrowseDestination, *FBrowseMSSQL;
  TFunctionThread *FThread = nullptr;
  std::unique_ptr<TBackupJob> FJob;
  bool FOk = false;
};

class TRestoreToolBaseForm : public TUIBaseForm
{
  Q_OBJECT

public:
  explicit TRestoreToolBaseForm(QWidget *AOwner);
  ~TRestoreToolBaseForm() override;

  void OKButtonClick();
  QListWidget *StatusList() const { return FStatus; }
  QLineEdit *ArchiveEdit() const { return FArchive; }
  bool Running() const { return FThread != nullptr; }
  // Asked Misc 102 before the restore; the program's windows answer with a Yes/No box.
  std::function<bool()> Confirm;
  // What a completed restore does after Misc 104: the program's normal quit.
  std::function<void()> OnCompleted;

protected:
  void done(int AResult) override;

private:
  void AddStatus(const QString &ALine);
  void RestoreEnded(TRestoreOutcome AOutcome);
  void StoreSettings();

  QTabWidget *FPages;
  QListWidget *FStatus;
  QLineEdit *FArchive;
  QCheckBox *FUserOptions, *FAccessDB, *FSystemFiles, *FTemplates, *FMSSQL, *FMySQL;
  QLineEdit *FMSSQLFolder, *FMySQLBin;
  QLineEdit *FServer, *FPort, *FUser, *FPassword;
  QPushButton *FOK, *FCancel;
  TFunctionThread *FThread = nullptr;
  std::unique_ptr<TRestoreJob> FJob;
};

// The tool windows "Backup" and "Restore" that Tools > Backup... and Restore... open.
void RegisterBackupWindows();

} // namespace tavrin
