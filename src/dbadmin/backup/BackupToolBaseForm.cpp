/*
 * Backs up the profile's options, databases and templates to an archive and restores them, through
 * two windows built on the same pattern. OKButtonClick checks the fields, copies the controls'
 * values into plain options and starts a job on a TFunctionThread, whose status lines are queued
 * back to the list. The thread's finished signal leads to BackupEnded or RestoreEnded, which
 * clears FThread and shows the result; a backup window then closes, while a restore window stays
 * open unless the restore completed. FThread doubles as the running flag: while it is set, OK does
 * nothing and done() refuses to close. RegisterBackupWindows offers both as tool windows.
 */
#include "dbadmin/backup/BackupToolBaseForm.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/RegTavrinDatabaseSettings.h"
#include "foundation/WorkerThread.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/ToolWindows.h"
#include "tags/ToolFileList.h"
#include "ui/forms/BrowseForFolderForm.h"
#include "ui/forms/MessageBoxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <QVBoxLayout>

namespace tavrin {

namespace {

QString Misc(int ANumber) { return TTavrinTranslationEngine::GetInstance().MiscString(ANumber); }

// A read-only folder field with its "Browse..." button in one row.
QWidget *FolderRow(QWidget *AParent, QLineEdit *&AEdit, QPushButton *&AButton, const QString &AName)
{
  // AEdit and AButton are results: the caller gets pointers to widgets that the returned row owns.
  // The field is read-only, so the user can change its path only through the button, which the
  // caller has to connect.
  auto *row = new QWidget(AParent);
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  AEdit = new QLineEdit(row);
  AEdit->setReadOnly(true);
  AEdit->setObjectName(AName);
  AEdit->setAccessibleName(AName);
  AButton = new QPushButton(QStringLiteral("Browse..."), row);
  AButton->setAccessibleName(AName + QStringLiteral(" browse"));
  layout->addWidget(AEdit, 1);
  layout->addWidget(AButton);
  return row;
}

QCheckBox *Option(QWidget *AParent, QVBoxLayout *ALayout, const QString &AText, bool AChecked)
{
  auto *box = new QCheckBox(AText, AParent);
  box->setChecked(AChecked);
  ALayout->addWidget(box);
  return box;
}

// Runs a step on the main thread from the job's worker and waits for it.
TMainThreadRunner MainThreadRunner()
{
  // BlockingQueuedConnection makes the worker sleep until the main thread's event loop has run the
  // step, so the job can use its results at once. The runner must not be called on the main thread
  // itself: it would wait for its own event loop and deadlock.
  return [](const std::function<void()> &AStep) {
    QMetaObject::invokeMethod(qApp, AStep, Qt::BlockingQueuedConnection);
  };
}

} // namespace

// ---- Backup -------------------------------------------------------------------------------------------------

TBackupToolBaseForm::TBackupToolBaseForm(QWidget *AOwner, TBackupSources ASources)
    : TUIBaseForm(AOwner, QStringLiteral("BackupToolBaseForm")), FSources(std::move(ASources))
{
  setWindowTitle(QStringLiteral("Backup"));
  ToolNameLabel()->setText(QStringLiteral("Backup"));
  HeaderInfoLabel()->setText(QStringLiteral("Backup databases, options and templates"));
  auto *layout = new QVBoxLayout(EmbedPanel());
  FPages = new QTabWidget(EmbedPanel());
  layout->addWidget(FPages);

  auto *overview = new QWidget(FPages);
  auto *ov = new QVBoxLayout(overview);
  FStatus = new QListWidget(overview);
  FStatus->setAccessibleName(QStringLiteral("Status"));
  FStatus->addItem(QStringLiteral("Select the folder where you want to save the backup file and click OK."));
  ov->addWidget(FStatus, 1);
  auto *destinationLabel = new QLabel(QStringLiteral("Destination &Folder:"), overview);
  ov->addWidget(destinationLabel);
  ov->addWidget(FolderRow(overview, FDestination, FBrowseDestination, QStringLiteral("Destination folder")));
  // The label's mnemonic leads to the button, because the folder field is read-only and typing
  // into it would have no effect.
  destinationLabel->setBuddy(FBrowseDestination);
  FPages->addTab(overview, QStringLiteral("Overview"));

  auto *advanced = new QWidget(FPages);
  auto *adv = new QVBoxLayout(advanced);
  adv->addWidget(new QLabel(QStringLiteral("Select the items you would like to include in the backup:"), advanced));
  FUserOptions = Option(advanced, adv, QStringLiteral("User defined options"), true);
  FAccessDB = Option(advanced, adv, QStringLiteral("Access databases"), true);
  FSystemFiles = Option(advanced, adv, QStringLiteral("System files"), true);
  FTemplates = Option(advanced, adv, QStringLiteral("Templates"), true);
  FArtistPictures = Option(advanced, adv, QStringLiteral("Artist pictures"), true);
  FMSSQLPanel = new QGroupBox(advanced);
  auto *mssql = new QVBoxLayout(FMSSQLPanel);
  mssql->addWidget(new QLabel(QStringLiteral("Native MS SQL Backup folder:"), FMSSQLPanel));
  mssql->addWidget(FolderRow(FMSSQLPanel, FMSSQLFolder, FBrowseMSSQL, QStringLiteral("MS SQL backup folder")));
  FMSSQL = Option(FMSSQLPanel, mssql, QStringLiteral("Microsoft SQL Server Database"), false);
  adv->addWidget(FMSSQLPanel);
  FMySQLPanel = new QGroupBox(advanced);
  auto *mysql = new QVBoxLayout(FMySQLPanel);
  mysql->addWidget(new QLabel(QStringLiteral("MySQL bin directory:"), FMySQLPanel));
  // Local because only the connect below needs it; FBrowseMSSQL is a member since OKButtonClick
  // disables it.
  QPushButton *browseMySql = nullptr;
  mysql->addWidget(FolderRow(FMySQLPanel, FMySQLBin, browseMySql, QStringLiteral("MySQL bin directory")));
  FMySQL = Option(FMySQLPanel, mysql, QStringLiteral("MySQL Database"), false);
  adv->addWidget(FMySQLPanel);
  adv->addStretch(1);
  FPages->addTab(advanced, QStringLiteral("Advanced"));

  FOK = new QPushButton(QStringLiteral("OK"), this);
  FOK->setDefault(true);
  FCancel = new QPushButton(QStringLiteral("Cancel"), this);
  ButtonBar()->addStretch(1);
  ButtonBar()->addWidget(FOK);
  ButtonBar()->addWidget(FCancel);

  // Showing the window: the last destination, and the server panel of the engine in use.
  FDestination->setText(Glo()->Reg()->BACKUP_LastPath());
  // Panel and check box follow the engine together, so a hidden panel's box is unticked. With
  // dtMySQL, for example, the SQL Server box is hidden and false, and OKButtonClick can copy both
  // boxes into the options without asking for the engine again. With any other engine both are
  // false.
  FMSSQLPanel->setVisible(FSources.Engine == dtMSSQL);
  FMySQLPanel->setVisible(FSources.Engine == dtMySQL);
  FMSSQLFolder->setText(FSources.MSSQLBackupFolder);
  FMSSQL->setChecked(FSources.Engine == dtMSSQL);
  FMySQLBin->setText(FSources.MySqlBinFolder);
  FMySQL->setChecked(FSources.Engine == dtMySQL);

  connect(FBrowseDestination, &QPushButton::clicked, this, [this] { Browse(FDestination); });
  connect(FBrowseMSSQL, &QPushButton::clicked, this, [this] { Browse(FMSSQLFolder); });
  connect(browseMySql, &QPushButton::clicked, this, [this] { Browse(FMySQLBin); });
  connect(FOK, &QPushButton::clicked, this, &TBackupToolBaseForm::OKButtonClick);
  connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
  AfterConstruction();
}

TBackupToolBaseForm::~TBackupToolBaseForm()
{
  if (FThread) {
    FThread->wait();
    delete FThread;
  }
}

void TBackupToolBaseForm::Browse(QLineEdit *AEdit)
{
  // The answer arrives through a callback, and the QPointer is null by then if the field has been
  // destroyed. A cancelled choice leaves the old path in place.
  QPointer<QLineEdit> edit(AEdit);
  TBrowseForFolderForm::SelectFolder(this, AEdit->text(), true, [edit](bool AOk, const QString &AFolder) {
    if (AOk && edit)
      edit->setText(AFolder);
  });
}

void TBackupToolBaseForm::AddStatus(const QString &ALine)
{
  // Touches a widget, so it has to run on the main thread; the job reaches it only through the
  // queued call set up in OKButtonClick.
  FStatus->addItem(ALine);
  FStatus->scrollToBottom();
}

void TBackupToolBaseForm::OKButtonClick()
{
  // FThread blocks a second start during a run, FOk one after it: BackupEnded sets FOk whether or
  // not an archive was written, so one window makes one backup.
  if (FThread || FOk)
    return;
  if (FSources.Engine == dtMSSQL && FMSSQL->isChecked() && !QFileInfo(FMSSQLFolder->text()).isDir()) {
    MessageDlg(Misc(352), mtError, QMessageBox::Ok);
    return;
  }
  // No message here: the first page comes to the front and the focus moves to the button that
  // fills the missing folder.
  if (FDestination->text().isEmpty()) {
    FPages->setCurrentIndex(0);
    FBrowseDestination->setFocus();
    return;
  }
  // These buttons are not enabled again, since BackupEnded closes the window in every case.
  for (QPushButton *button : {FOK, FCancel, FBrowseDestination, FBrowseMSSQL})
    button->setEnabled(false);
  // The choices are copied here, on the main thread, because the job runs in a worker and must not
  // read widgets.
  TBackupOptions options;
  options.UserOptions = FUserOptions->isChecked();
  options.AccessDB = FAccessDB->isChecked();
  options.SystemFiles = FSystemFiles->isChecked();
  options.Templates = FTemplates->isChecked();
  options.ArtistPictures = FArtistPictures->isChecked();
  options.MSSQL = FMSSQL->isChecked();
  options.MySQL = FMySQL->isChecked();
  // The fields may have been changed since the constructor filled them from FSources, so they are
  // written back before the job is built from it.
  FSources.MSSQLBackupFolder = FMSSQLFolder->text();
  FSources.MySqlBinFolder = FMySQLBin->text();
  FSources.OnMainThread = MainThreadRunner();
  FPages->setCurrentIndex(0);
  FStatus->clear();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  FJob = std::make_unique<TBackupJob>(FSources, options);
  // OnStatus is called from the worker. The line is captured by value and AddStatus is queued to
  // this window, as widgets belong to the main thread.
  FJob->OnStatus = [this](const QString &ALine) { InvokeQueued(this, [this, ALine] { AddStatus(ALine); }); };
  const QString destination = FDestination->text();
  // The thread gets a raw pointer to the job, so FJob has to stay alive until the thread has
  // ended; BackupEnded and the destructor both wait for that. The destination is captured as a
  // string, not read from the edit.
  FThread = new TFunctionThread([job = FJob.get(), destination] { job->Run(destination); });
  // Connected before start(), or a job that ends quickly could emit finished with nobody
  // listening. The window lives in the main thread, so the slot runs there and may show message
  // boxes.
  connect(FThread, &QThread::finished, this, &TBackupToolBaseForm::BackupEnded);
  FThread->start();
}

void TBackupToolBaseForm::BackupEnded()
{
  // finished is emitted by the worker shortly before it really ends, so wait() covers the
  // remainder before the object is released. FThread must be null before accept() below, because
  // done() returns without closing while it is set.
  FThread->wait();
  FThread->deleteLater();
  FThread = nullptr;
  // Pairs with the override in OKButtonClick and comes before the message boxes, which would
  // otherwise show the wait cursor.
  QApplication::restoreOverrideCursor();
  FOk = true;
  // An empty path is the sign of failure; the reason is then in the job's Error().
  const QString archive = FJob->ArchivePath();
  if (archive.isEmpty()) {
    MessageDlg(FJob->Error(), mtError, QMessageBox::Ok);
  } else {
    MessageDlg(FillTemplate(Misc(94), {archive}), mtInformation, QMessageBox::Ok);
    // Only a backup that produced an archive moves the date of the last backup.
    Glo()->Reg()->SetLastBackup(TRegTavrin::DateTimeToDays(QDateTime::currentDateTime()));
  }
  // The status log is written after success and failure alike.
  FJob->SaveStatus(Glo()->GetLogsFolder() + QStringLiteral("tavrin-backup.txt"));
  if (OnFinished)
    OnFinished(archive);
  // Also after a failure, so the dialog result says only that the run ended; OnFinished has
  // already received the path that tells the two apart.
  accept();
}

void TBackupToolBaseForm::StoreSettings()
{
  // Called from done(), so Cancel keeps the chosen folders too. The SQL Server folder is stored
  // only when that engine is in use; with another engine its panel was hidden and the saved
  // setting stays as it was.
  Glo()->Reg()->SetBACKUP_LastPath(FDestination->text());
  if (FSources.Engine == dtMSSQL)
    Glo()->Reg()->SetMSSQLBackupPath(FMSSQLFolder->text());
}

void TBackupToolBaseForm::done(int AResult)
{
  // The window stays while the backup runs: the job copies into the folder it would leave.
  if (FThread)
    return;
  // OK, Cancel and the window's close button all end in done(), which makes this the one place
  // where settings are saved. Saving comes first, while the controls are certainly still there.
  StoreSettings();
  TUIBaseForm::done(AResult);
}

// ---- Restore ------------------------------------------------------------------------------------------------

TRestoreToolBaseForm::TRestoreToolBaseForm(QWidget *AOwner)
    : TUIBaseForm(AOwner, QStringLiteral("RestoreToolBaseForm"))
{
  setWindowTitle(QStringLiteral("Restore"));
  ToolNameLabel()->setText(QStringLiteral("Restore"));
  HeaderInfoLabel()->setText(QStringLiteral("Restore settings, database and templates from a previous backup"));
  auto *layout = new QVBoxLayout(EmbedPanel());
  FPages = new QTabWidget(EmbedPanel());
  layout->addWidget(FPages);

  auto *overview = new QWidget(FPages);
  auto *ov = new QVBoxLayout(overview);
  FStatus = new QListWidget(overview);
  FStatus->setAccessibleName(QStringLiteral("Status"));
  FStatus->addItem(QStringLiteral("Select the file you would like to restore the data from."));
  FStatus->addItem(QStringLiteral("Click OK to complete the restore and close Tavrin"));
  ov->addWidget(FStatus, 1);
  auto *fileLabel = new QLabel(QStringLiteral("Restore File:"), overview);
  ov->addWidget(fileLabel);
  auto *fileRow = new QHBoxLayout;
  FArchive = new QLineEdit(overview);
  FArchive->setAccessibleName(QStringLiteral("Restore file"));
  fileLabel->setBuddy(FArchive);
  auto *browseFile = new QPushButton(QStringLiteral("Browse..."), overview);
  fileRow->addWidget(FArchive, 1);
  fileRow->addWidget(browseFile);
  ov->addLayout(fileRow);
  auto *note = new QLabel(QStringLiteral("After the restore is completed, Tavrin will show information about the "
                                         "restore. Clicking OK on this information window will close Tavrin in order "
                                         "to complete the restore. When you restart Tavrin, it will use the restored "
                                         "data."),
                          overview);
  note->setWordWrap(true);
  ov->addWidget(note);
  FPages->addTab(overview, QStringLiteral("Overview"));

  auto *options = new QWidget(FPages);
  auto *op = new QVBoxLayout(options);
  op->addWidget(new QLabel(QStringLiteral("Select the items you would like to restore from the backup"), options));
  FUserOptions = Option(options, op, QStringLiteral("User defined options"), true);
  FAccessDB = Option(options, op, QStringLiteral("Access databases"), true);
  FSystemFiles = Option(options, op, QStringLiteral("System files"), true);
  FTemplates = Option(options, op, QStringLiteral("Templates"), true);
  // Both server restores start unticked. Unlike the backup window, this one does not look at the
  // engine in use, so the user has to ask for them.
  FMSSQL = Option(options, op, QStringLiteral("Restore MS SQL Database"), false);
  FMySQL = Option(options, op, QStringLiteral("Restore MySQL Database"), false);
  QPushButton *browseMSSQL = nullptr;
  QPushButton *browseMySql = nullptr;
  op->addWidget(new QLabel(QStringLiteral("Native MS SQL Backup folder:"), options));
  op->addWidget(FolderRow(options, FMSSQLFolder, browseMSSQL, QStringLiteral("MS SQL backup folder")));
  op->addWidget(new QLabel(QStringLiteral("MySQL bin directory:"), options));
  op->addWidget(FolderRow(options, FMySQLBin, browseMySql, QStringLiteral("MySQL bin directory")));
  op->addStretch(1);
  FPages->addTab(options, QStringLiteral("Options"));

  auto *server = new QWidget(FPages);
  auto *form = new QFormLayout(server);
  FServer = new QLineEdit(server);
  // 3306 is MySQL's standard port; OKButtonClick falls back to the same number when the text is no
  // positive number.
  FPort = new QLineEdit(QStringLiteral("3306"), server);
  FUser = new QLineEdit(server);
  FPassword = new QLineEdit(server);
  FPassword->setEchoMode(QLineEdit::Password);
  form->addRow(QStringLiteral("Server Name:"), FServer);
  form->addRow(QStringLiteral("Port:"), FPort);
  form->addRow(QStringLiteral("User Name:"), FUser);
  form->addRow(QStringLiteral("Password"), FPassword);
  FPages->addTab(server, QStringLiteral("MySQL Server Settings"));

  FOK = new QPushButton(QStringLiteral("OK"), this);
  FOK->setDefault(true);
  FCancel = new QPushButton(QStringLiteral("Cancel"), this);
  ButtonBar()->addStretch(1);
  ButtonBar()->addWidget(FOK);
  ButtonBar()->addWidget(FCancel);

  FMSSQLFolder->setText(Glo()->Reg()->MSSQLBackupPath());
  FMySQLBin->setText(TMySqlClientTools::DefaultBinFolder());
  FArchive->setText(Glo()->Reg()->RESTORE_LastPath());

  connect(browseFile, &QPushButton::clicked, this, [this] {
    // open() returns at once, so the result comes through fileSelected and the dialog deletes
    // itself when closed. It starts in the folder of the current file: "D:/save/a.zip" opens
    // "D:/save".
    auto *dialog = new QFileDialog(this, QStringLiteral("Select Backup File"), QFileInfo(FArchive->text()).path(),
                                   QStringLiteral("Backup Files (tavrin backup*.zip)"));
    dialog->setDefaultSuffix(QStringLiteral("zip"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &AFile) { FArchive->setText(AFile); });
    dialog->open();
  });
  // Works as Browse does in the backup window, including the guard against a field that is gone
  // when the answer comes.
  const auto browse = [this](QLineEdit *AEdit) {
    QPointer<QLineEdit> edit(AEdit);
    TBrowseForFolderForm::SelectFolder(this, AEdit->text(), true, [edit](bool AOk, const QString &AFolder) {
      if (AOk && edit)
        edit->setText(AFolder);
    });
  };
  connect(browseMSSQL, &QPushButton::clicked, this, [browse, this] { browse(FMSSQLFolder); });
  connect(browseMySql, &QPushButton::clicked, this, [browse, this] { browse(FMySQLBin); });
  connect(FOK, &QPushButton::clicked, this, &TRestoreToolBaseForm::OKButtonClick);
  connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
  AfterConstruction();
}

TRestoreToolBaseForm::~TRestoreToolBaseForm()
{
  if (FThread) {
    FThread->wait();
    delete FThread;
  }
}

void TRestoreToolBaseForm::AddStatus(const QString &ALine)
{
  FStatus->addItem(ALine);
  FStatus->scrollToBottom();
}

void TRestoreToolBaseForm::OKButtonClick()
{
  // There is no FOk here as in the backup: after a failed restore the window stays open and OK may
  // be pressed again.
  if (FThread)
    return;
  // The archive's field can be typed into, so the path is checked here and not only by the file
  // dialog. An empty text fails the same test.
  if (!QFileInfo(FArchive->text()).isFile()) {
    MessageDlg(QStringLiteral("No backup file selected"), mtError, QMessageBox::Ok);
    return;
  }
  // The server fields matter only when the MySQL restore is ticked. An empty password counts as
  // missing, so an account without one is turned away here.
  if (FMySQL->isChecked()) {
    if (!QFileInfo(FMySQLBin->text()).isDir()) {
      MessageDlg(QStringLiteral("MySQL bin directory not filled in.\nChange to the Options tab and fill in the path to "
                                "your MySQL bin directory."),
                 mtError, QMessageBox::Ok);
      return;
    }
    if (FServer->text().isEmpty() || FUser->text().isEmpty() || FPassword->text().isEmpty()) {
      MessageDlg(QStringLiteral("You have choosen to restore a MySQL database, but it seems like \nsome required MySQL "
                                "properties are not filled in.\n\nChange to the MySQL tab and fill in these "
                                "properties."),
                 mtError, QMessageBox::Ok);
      return;
    }
  }
  FPages->setCurrentIndex(0);
  // A Confirm that is set replaces the question box, and its true means go on. Without it only Yes
  // continues; No or closing the box leaves the window as it was, since nothing has been disabled
  // or cleared yet.
  if (Confirm ? !Confirm() : MessageDlg(Misc(102), mtConfirmation, QMessageBox::Yes | QMessageBox::No) != mrYes)
    return;
  FOK->setEnabled(false);
  FCancel->setEnabled(false);
  FStatus->clear();
  TRestoreTargets targets = TRestoreTargets::ForThisProfile();
  targets.MySqlBinFolder = FMySQLBin->text();
  // toInt() gives 0 for text that is no number, so "", "abc" and "-1" all become 3306, while
  // "3307" stays 3307.
  targets.MySqlLogin = {FServer->text(), FPort->text().toInt() > 0 ? FPort->text().toInt() : 3306, FUser->text(),
                        FPassword->text()};
  targets.MSSQLBackupFolder = FMSSQLFolder->text();
  targets.OnMainThread = MainThreadRunner();
  TRestoreOptions options;
  options.UserOptions = FUserOptions->isChecked();
  options.AccessDB = FAccessDB->isChecked();
  options.SystemFiles = FSystemFiles->isChecked();
  options.Templates = FTemplates->isChecked();
  options.MSSQL = FMSSQL->isChecked();
  options.MySQL = FMySQL->isChecked();
  // targets is moved into the job and must not be read after this line. Assigning FJob also
  // destroys the job of an earlier failed attempt, whose thread RestoreEnded has already waited
  // for.
  FJob = std::make_unique<TRestoreJob>(std::move(targets), options);
  FJob->OnStatus = [this](const QString &ALine) { InvokeQueued(this, [this, ALine] { AddStatus(ALine); }); };
  // The worker may not open a message box itself, so only the text's number is passed on and the
  // box is shown from the main thread.
  FJob->OnMessage = [this](int ANumber) {
    InvokeQueued(this, [ANumber] { MessageDlg(Misc(ANumber), mtError, QMessageBox::Ok); });
  };
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The worker writes the outcome after OKButtonClick has returned, so it cannot be a local
  // variable. Both lambdas share ownership, and the second reads it only after finished, when the
  // write is done.
  auto outcome = std::make_shared<TRestoreOutcome>(TRestoreOutcome::NoArchive);
  FThread = new TFunctionThread([job = FJob.get(), archive = FArchive->text(), outcome] { *outcome = job->Run(archive); });
  connect(FThread, &QThread::finished, this, [this, outcome] { RestoreEnded(*outcome); });
  FThread->start();
}

void TRestoreToolBaseForm::RestoreEnded(TRestoreOutcome AOutcome)
{
  // As in BackupEnded, FThread has to be cleared before accept(), or done() would ignore it.
  FThread->wait();
  FThread->deleteLater();
  FThread = nullptr;
  QApplication::restoreOverrideCursor();
  FOK->setEnabled(true);
  FCancel->setEnabled(true);
  // Each outcome but Completed returns with the window open and its buttons enabled, so the user
  // can pick another archive or other options and try again.
  switch (AOutcome) {
  case TRestoreOutcome::NoIndex: MessageDlg(Misc(103), mtInformation, QMessageBox::Ok); return;
  case TRestoreOutcome::BadVersion: MessageDlg(Misc(101), mtError, QMessageBox::Ok); return;
  case TRestoreOutcome::NoArchive:
  case TRestoreOutcome::UnsafeEntry:
  case TRestoreOutcome::NoWorkingFolder: MessageDlg(FJob->Error(), mtError, QMessageBox::Ok); return;
  case TRestoreOutcome::Completed: break;
  }
  MessageDlg(FillTemplate(Misc(104), {FJob->DataFolder(), Glo()->GetLogsFolder()}), mtInformation, QMessageBox::Ok);
  // The window closes and stores its settings before OnCompleted, which may start the program's
  // exit.
  accept();
  if (OnCompleted)
    OnCompleted();
}

void TRestoreToolBaseForm::StoreSettings()
{
  // Both paths are stored on every close that done() lets through, after Cancel as well.
  Glo()->Reg()->SetMSSQLBackupPath(FMSSQLFolder->text());
  Glo()->Reg()->SetRESTORE_LastPath(FArchive->text());
}

void TRestoreToolBaseForm::done(int AResult)
{
  // While the job runs, closing is refused, since the thread still uses FJob and reports to this
  // window.
  if (FThread)
    return;
  StoreSettings();
  TUIBaseForm::done(AResult);
}

// ---- The tool windows ---------------------------------------------------------------------------------------

void RegisterBackupWindows()
{
  RegisterModelessToolWindow(QStringLiteral("Backup"), [](const TToolWindowRequest &ARequest) {
    // The sources are gathered anew each time the window is opened. The finished callback gets an
    // empty file list, because a backup hands no tracks back to the caller.
    auto *form = new TBackupToolBaseForm(ARequest.Owner, TBackupSources::Gather());
    TUIBaseForm::OpenModal(form, ARequest.Owner, [done = ARequest.Finished](bool AOk) {
      if (done)
        done(AOk, TToolFileList());
    });
    return true;
  });
  RegisterModelessToolWindow(QStringLiteral("Restore"), [](const TToolWindowRequest &ARequest) {
    auto *form = new TRestoreToolBaseForm(ARequest.Owner);
    // The restored data is used from the next start on: the program ends the normal way, as Exit does.
    form->OnCompleted = [] {
      // Queued, so Exit runs from the event loop after RestoreEnded has returned and not in the
      // middle of the window's own closing. Without an action module nothing is triggered and the
      // program stays open.
      if (TActionDataModule *actions = TActionDataModule::Instance())
        QMetaObject::invokeMethod(actions->ExitAction, &QAction::trigger, Qt::QueuedConnection);
    };
    TUIBaseForm::OpenModal(form, ARequest.Owner, [done = ARequest.Finished](bool AOk) {
      if (done)
        done(AOk, TToolFileList());
    });
    return true;
  });
}

} // namespace tavrin
