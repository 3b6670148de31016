/*
 * Checks the source file and the destination folder in the main thread, then runs one split at a
 * time on a worker thread and reports how it went. FThread doubles as the running flag: Split sets
 * it, Finished clears it, and while it is set a second Split and closing the window are both
 * turned away. Progress comes back through calls queued to the main thread, so the widgets are
 * touched only there. Finished reads the splitter's results after waiting for the worker to end.
 */
#include "tagtools/splitter/SubtrackSplitterForm.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "shell/commands/ToolWindows.h"
#include "tags/ToolFileList.h"
#include "tagtools/splitter/MPEGSplitter.h"
#include "tagtools/splitter/SplitterTexts.h"
#include "viewkit/selection/SelectionManager.h"
#include "ui/forms/BrowseForFolderForm.h"
#include "ui/forms/MessageBoxes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QThread>

namespace tavrin {

namespace {

const QString SplitterPathKey = QStringLiteral("Last Split Path");

// The Delphi-style "\r" line breaks of the texts as the message boxes show them.
QString SplitterLines(QString AText) { return AText.replace(QLatin1Char('\r'), QLatin1Char('\n')); }

QPushButton *SplitterButton(const QString &AName, const QString &AText, QWidget *AParent)
{
  auto *b = new QPushButton(AText, AParent);
  b->setObjectName(AName);
  return b;
}

} // namespace

TSubtrackSplitterForm::TSubtrackSplitterForm(QWidget *AOwner) : TUIBaseForm(AOwner, QStringLiteral("SubtrackSplitterForm"))
{
  setWindowTitle(QStringLiteral("Subtrack Splitter"));
  HeaderInfoLabel()->setText(QStringLiteral("This tool enables you to split MP3 files with subtracks into single files."));
  auto *grid = new QGridLayout(EmbedPanel());
  auto *sourceLabel = new QLabel(QStringLiteral("&Source File"), EmbedPanel());
  sourceLabel->setObjectName(QStringLiteral("SourceLabel"));
  FSourceEdit = new QLineEdit(EmbedPanel());
  FSourceEdit->setObjectName(QStringLiteral("SourceEdit"));
  FSourceEdit->setReadOnly(true);
  sourceLabel->setBuddy(FSourceEdit);
  auto *sourceBrowse = SplitterButton(QStringLiteral("SourceBrowseButton"), QStringLiteral("&Browse..."), EmbedPanel());
  auto *destLabel = new QLabel(QStringLiteral("&Destination Folder"), EmbedPanel());
  destLabel->setObjectName(QStringLiteral("DestLabel"));
  FDestEdit = new QLineEdit(EmbedPanel());
  FDestEdit->setObjectName(QStringLiteral("DestEdit"));
  destLabel->setBuddy(FDestEdit);
  auto *destBrowse = SplitterButton(QStringLiteral("DestBrowseButton"), QStringLiteral("B&rowse..."), EmbedPanel());
  auto *statusLabel = new QLabel(QStringLiteral("Status:"), EmbedPanel());
  statusLabel->setObjectName(QStringLiteral("StatusLabel"));
  FStatus = new QLabel(SplitterText(stWaiting), EmbedPanel());
  FStatus->setObjectName(QStringLiteral("StatusValue"));
  FStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
  FBar = new QProgressBar(EmbedPanel());
  FBar->setObjectName(QStringLiteral("ProgressBar"));
  FBar->setVisible(false);
  grid->addWidget(sourceLabel, 0, 0);
  grid->addWidget(FSourceEdit, 0, 1);
  grid->addWidget(sourceBrowse, 0, 2);
  grid->addWidget(destLabel, 1, 0);
  grid->addWidget(FDestEdit, 1, 1);
  grid->addWidget(destBrowse, 1, 2);
  grid->addWidget(statusLabel, 2, 0);
  grid->addWidget(FStatus, 2, 1, 1, 2);
  grid->addWidget(FBar, 3, 0, 1, 3);
  grid->setRowStretch(4, 1);
  grid->setColumnStretch(1, 1);

  FSplitButton = SplitterButton(QStringLiteral("SplitButton"), QStringLiteral("Split"), this);
  FSplitButton->setDefault(true);
  FCancelButton = SplitterButton(QStringLiteral("CancelButton"), QStringLiteral("Cancel"), this);
  ButtonBar()->addStretch();
  ButtonBar()->addWidget(FSplitButton);
  ButtonBar()->addWidget(FCancelButton);
  connect(FSplitButton, &QPushButton::clicked, this, [this] { Split(); });
  connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(sourceBrowse, &QPushButton::clicked, this, &TSubtrackSplitterForm::BrowseSource);
  connect(destBrowse, &QPushButton::clicked, this, &TSubtrackSplitterForm::BrowseDestination);

  // done() writes this field back, so the window starts with the folder left by the one closed
  // last; the temp folder is the default.
  FDestEdit->setText(Glo()->Reg()->ReadStringDef(QStringLiteral("Preferences"), SplitterPathKey, Glo()->GetTempPath()));
  AfterConstruction();
  // At least 600 by 240, and larger where the layout needs it: a size hint of 450 by 300 gives 600
  // by 300.
  SizeBeforeShowing(QSize(std::max(sizeHint().width(), 600), std::max(sizeHint().height(), 240)));
}

TSubtrackSplitterForm::~TSubtrackSplitterForm()
{
  // The owner can destroy the window in mid-split without passing through done(). Deleting a
  // QThread that still runs would crash, so this blocks until the worker has ended.
  if (FThread) {
    FThread->wait();
    delete FThread;
  }
}

TSubtrackSplitterForm *TSubtrackSplitterForm::SplitSubtrack(const QString &AFilename, QWidget *AOwner)
{
  auto *form = new TSubtrackSplitterForm(AOwner);
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->SetFilename(AFilename);
  // open() returns at once with the window still up, so the caller may use the pointer only until
  // the window closes and deletes itself.
  form->open();
  return form;
}

void TSubtrackSplitterForm::SetFilename(const QString &AValue)
{
  // The last suffix decides, in any case: "Mix.MP3" is taken, "mix.mp3.bak" is not. An empty
  // FFilename makes Split() stop with the stNoSource message.
  const QString ext = QFileInfo(AValue).suffix().toLower();
  FFilename = ext == QLatin1String("mp3") || ext == QLatin1String("mp2") ? AValue : QString();
  FSourceEdit->setText(FFilename);
}

QString TSubtrackSplitterForm::DestFolder() const { return FDestEdit->text(); }
void TSubtrackSplitterForm::SetDestFolder(const QString &AValue) { FDestEdit->setText(AValue); }
QString TSubtrackSplitterForm::StatusText() const { return FStatus->text(); }

void TSubtrackSplitterForm::BrowseSource()
{
  auto *dialog = new QFileDialog(this, SplitterText(stSelectFile), QFileInfo(FFilename).absolutePath(),
                                 SplitterText(stFileFilter));
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &AFile) { SetFilename(AFile); });
  dialog->open();
}

void TSubtrackSplitterForm::BrowseDestination()
{
  // The answer can arrive after the window is gone; the QPointer is null by then and the answer is
  // dropped.
  TBrowseForFolderForm::SelectFolder(this, FDestEdit->text(), true, [self = QPointer(this)](bool AOk, const QString &AFolder) {
    if (AOk && self)
      self->FDestEdit->setText(AFolder);
  });
}

bool TSubtrackSplitterForm::Split()
{
  if (FThread)
    return false;
  // Tested again here because the file may have been moved or deleted since it was chosen.
  if (FFilename.isEmpty() || !QFileInfo(FFilename).isFile()) {
    MessageDlg(SplitterLines(SplitterText(stNoSource)), mtError, QMessageBox::Ok);
    return false;
  }
  const QString dest = FDestEdit->text();
  if (dest.isEmpty() || !QFileInfo(dest).isDir()) {
    MessageDlg(SplitterLines(SplitterText(stNoDestination)), mtError, QMessageBox::Ok);
    return false;
  }
  // FSplitList holds the files this window has split without an error, so a failed split can be
  // repeated without the question. Any answer but Yes stops here.
  if (FSplitList.contains(FFilename) &&
      MessageDlg(SplitterLines(SplitterText(stAlreadySplit).arg(FFilename)), mtConfirmation,
                 QMessageBox::Yes | QMessageBox::No) != mrYes)
    return false;
  // Asked here, in the main thread: the split itself runs on a worker.
  if (!ToolFilesFreeOfJobs({FFilename}))
    return false;
  FSplitter = TMPEGSplitter::CreateWithParams(dest);
  FSplitter->SetCheckJobs(false);
  // The splitter calls this on the worker thread. The record is copied into a call queued to the
  // main thread with qApp as its target, and the QPointer is tested only there, so a record that
  // arrives after the window is gone does nothing.
  FSplitter->SetOnChange([self = QPointer(this)](const TSplitterEventRecord &ARecord) {
    QMetaObject::invokeMethod(
        qApp,
        [self, ARecord] {
          if (self)
            self->ShowProgress(ARecord);
        },
        Qt::QueuedConnection);
  });
  FSplitButton->setEnabled(false);
  // Override cursors stack, so this one needs exactly one restoreOverrideCursor(), which
  // Finished() makes.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The worker holds its own share of the splitter and its own copy of the name, so it does not
  // read the form's members while it runs.
  FThread = QThread::create([splitter = FSplitter, file = FFilename] {
    // An exception that left the thread's function would end the program.
    try {
      splitter->DoSplitFile(file);
    } catch (const std::exception &e) {
      // Stream and file errors end the split like its own failures.
      splitter->SetFailure(QString::fromUtf8(e.what()));
    }
  });
  // The form lives in the main thread, so Finished() is queued there. Connecting before start()
  // keeps a very short split from ending unnoticed.
  connect(FThread, &QThread::finished, this, &TSubtrackSplitterForm::Finished);
  FThread->start();
  // True only means that the worker was started; the result comes with SplitFinished.
  return true;
}

void TSubtrackSplitterForm::ShowProgress(const TSplitterEventRecord &ARecord)
{
  FBar->setVisible(true);
  FStatus->setText(ARecord.Operation);
  // The maximum goes first because QProgressBar ignores a value outside its range: after a step
  // that ran to 100, a value of 300 out of 5000 would be lost. A maximum of 0 shows the busy
  // display.
  FBar->setMaximum(ARecord.MaxValue);
  FBar->setValue(ARecord.CurrentValue);
}

void TSubtrackSplitterForm::Finished()
{
  // The finished signal is sent shortly before the thread has really ended, so it is waited for
  // before the delete.
  FThread->wait();
  delete FThread;
  // From here on Running() is false, and Split() and done() work again.
  FThread = nullptr;
  QApplication::restoreOverrideCursor();
  FSplitButton->setEnabled(true);
  // Leaves the member empty for the next split, while the results stay readable until this
  // function returns.
  const std::shared_ptr<TMPEGSplitter> splitter = std::move(FSplitter);
  FBar->setVisible(false);
  FStatus->setText(SplitterText(stWaiting));
  // The log of the last split, also after an error.
  QSaveFile log(QDir(Glo()->GetLogsFolder()).filePath(QStringLiteral("split.log")));
  // QSaveFile replaces the previous log only at commit(). When the log can't be opened, it is
  // skipped and the outcome is still reported.
  if (log.open(QIODevice::WriteOnly | QIODevice::Text)) {
    log.write(splitter->Log().join(QLatin1Char('\n')).toUtf8() + '\n');
    log.commit();
  }
  if (splitter->Error()) {
    if (!splitter->ErrorMessage().isEmpty())
      MessageDlg(SplitterLines(splitter->ErrorMessage()), mtError, QMessageBox::Ok);
  } else {
    FSplitList << FFilename;
    // The count fills the lowest-numbered place marker and the file name the next. With the name
    // put in last, a "%1" inside it stays as it is.
    MessageDlg(SplitterLines(SplitterText(splitter->IsVBR() ? stDoneVBR : stDoneCBR)
                                 .arg(splitter->ExtractedCount())
                                 .arg(FFilename)),
               mtInformation, QMessageBox::Ok);
  }
  Q_EMIT SplitFinished(splitter->Error());
}

void TSubtrackSplitterForm::done(int AResult)
{
  // The window stays while a split runs: its files are half written.
  if (FThread)
    return;
  // Saved however the window is closed, Cancel included, and as typed, without a check that the
  // folder exists.
  Glo()->Reg()->WriteStringValue(QStringLiteral("Preferences"), SplitterPathKey, FDestEdit->text());
  TUIBaseForm::done(AResult);
}

void InstallSubtrackSplitterCommand()
{
  // Returns false when there is no file to open the window for; of several files only the first is
  // used.
  RegisterModelessToolWindow(QStringLiteral("SubtrackSplitter"), [](const TToolWindowRequest &ARequest) {
    if (ARequest.Files.isEmpty())
      return false;
    auto *form = TSubtrackSplitterForm::SplitSubtrack(
        ARequest.Files.first(), ARequest.Owner ? ARequest.Owner->window() : QApplication::activeWindow());
    // Closing the window always reports false and an empty file list, whether or not a split was
    // made.
    if (ARequest.Finished)
      QObject::connect(form, &QDialog::finished, form, [done = ARequest.Finished] { done(false, TToolFileList()); });
    return true;
  });
}

} // namespace tavrin
