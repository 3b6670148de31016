/*
 * Takes a source folder and its new place and rewrites the library's paths from one to the other.
 * Picking a source or changing the destination runs CheckRemapTarget, which asks a TPathRemapper
 * for the target volume, keeps it in the session and enables OK only when there is one. OK goes
 * through PerformRemap, which repeats that check, does the rewrite and tells the views to refresh;
 * the window closes only when it succeeded. The session's remap flag is up from the constructor to
 * the destructor.
 */
#include "dbadmin/maintenance/RemapPathForm.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseConnection.h"
#include "foundation/Paths.h"
#include "platform/ado/AdoConnection.h"
#include "services/dbadmin/maintenance/PathRemap.h"
#include "shell/commands/ToolWindows.h"
#include "shell/library/SynchronizeFilesForm.h"
#include "core/files/FileVolumeList.h"
#include "tags/ToolFileList.h"
#include "ui/forms/BrowseForFolderForm.h"
#include "ui/forms/MessageBoxes.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace tavrin {

namespace {

QString RemapMisc(int ANumber) { return TTavrinTranslationEngine::GetInstance().MiscString(ANumber); }

} // namespace

TRemapPathForm::TRemapPathForm(QWidget *AOwner, TAdoConnection &AConnection, const QString &ASource)
    : TUIBaseForm(AOwner, QStringLiteral("RemapPathForm")), FConnection(AConnection)
{
  // While the window is open the session says a remap is being prepared, with the volume the tracks would go to.
  TTavrinSession::GetInstance()->SetRemapOperationActive(true);
  TTavrinSession::GetInstance()->SetRemapNewVolumeID(-1);
  setWindowTitle(QStringLiteral("Remap Path"));
  ToolNameLabel()->setText(QStringLiteral("Remap Path"));
  HeaderInfoLabel()->setText(QStringLiteral("Select the source and the destination folder below."));
  auto *grid = new QGridLayout(EmbedPanel());
  auto *sourceLabel = new QLabel(QStringLiteral("Source Folder"), EmbedPanel());
  FSource = new QLineEdit(EmbedPanel());
  FSource->setReadOnly(true);
  FSource->setAccessibleName(QStringLiteral("Source folder"));
  auto *browseSource = new QPushButton(QStringLiteral("Browse..."), EmbedPanel());
  browseSource->setAccessibleName(QStringLiteral("Browse source folder"));
  sourceLabel->setBuddy(browseSource);
  auto *destinationLabel = new QLabel(QStringLiteral("Destination Folder"), EmbedPanel());
  FDestination = new QLineEdit(EmbedPanel());
  FDestination->setAccessibleName(QStringLiteral("Destination folder"));
  destinationLabel->setBuddy(FDestination);
  auto *browseDestination = new QPushButton(QStringLiteral("Browse..."), EmbedPanel());
  browseDestination->setAccessibleName(QStringLiteral("Browse destination folder"));
  FStatus = new QLabel(QStringLiteral("Select source and destination path above."), EmbedPanel());
  FStatus->setWordWrap(true);
  // Room for the two volumes' names.
  FStatus->setMinimumHeight(FStatus->fontMetrics().lineSpacing() * 3);
  grid->addWidget(sourceLabel, 0, 0, 1, 2);
  grid->addWidget(FSource, 1, 0);
  grid->addWidget(browseSource, 1, 1);
  grid->addWidget(destinationLabel, 2, 0, 1, 2);
  grid->addWidget(FDestination, 3, 0);
  grid->addWidget(browseDestination, 3, 1);
  grid->addWidget(FStatus, 4, 0, 1, 2);
  grid->setRowStretch(5, 1);
  grid->setColumnStretch(0, 1);

  FOK = new QPushButton(QStringLiteral("OK"), this);
  FOK->setDefault(true);
  // Stays off until CheckRemapTarget finds a target volume; filling the source box from ASource
  // can't change that, as the destination is still empty then.
  FOK->setEnabled(false);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  ButtonBar()->addStretch(1);
  ButtonBar()->addWidget(FOK);
  ButtonBar()->addWidget(cancel);

  // A path that isn't an existing folder leaves the box empty, and since the box is read-only the
  // user must then browse for one. Source folders are kept without their trailing slash, so
  // "/music/old/" becomes "/music/old".
  if (!ASource.isEmpty() && QFileInfo(ASource).isDir())
    FSource->setText(paths::WithoutTrailingSlash(ASource));

  connect(browseSource, &QPushButton::clicked, this, [this] {
    // The picker answers through a callback, and this window may be gone by then: the guarded
    // pointer is null in that case and the answer is dropped.
    QPointer<TRemapPathForm> self(this);
    TSynchronizeFilesForm::SynchronizeFiles(this, FConnection, *Glo()->Reg(), TFileVolumeList(), true, true,
                                            [self](bool AOk, const TFileVolumeList &AFolders) {
                                              if (!self || !AOk || AFolders.Count() == 0)
                                                return;
                                              self->FSource->setText(
                                                  paths::WithoutTrailingSlash(AFolders.GetItem(0).Filename()));
                                              // No signal of the source box is connected, so the
                                              // check must be called by hand here; the destination
                                              // box gets it through textChanged.
                                              self->CheckRemapTarget();
                                            });
  });
  connect(browseDestination, &QPushButton::clicked, this, [this] {
    QPointer<TRemapPathForm> self(this);
    TBrowseForFolderForm::SelectFolder(this, FDestination->text(), true, [self](bool AOk, const QString &AFolder) {
      if (self && AOk)
        self->FDestination->setText(paths::WithoutTrailingSlash(AFolder));
    });
  });
  // Fires on each edit, so the check has to cope with half-typed paths. It also follows the text
  // set by the destination's browse button.
  connect(FDestination, &QLineEdit::textChanged, this, &TRemapPathForm::CheckRemapTarget);
  // When the rewrite fails the window stays open with both boxes as they were, so the user can
  // correct them and try again.
  connect(FOK, &QPushButton::clicked, this, [this] {
    if (PerformRemap())
      accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  AfterConstruction();
  // The source comes from the folder the window was opened on or from its "Browse..."; the new place is typed.
  FDestination->setFocus();
}

TRemapPathForm::~TRemapPathForm() { TTavrinSession::GetInstance()->SetRemapOperationActive(false); }

void TRemapPathForm::CheckRemapTarget()
{
  TTavrinSession *session = TTavrinSession::GetInstance();
  // Reset first, so that the early return below can't leave the volume of an earlier valid pair in
  // the session, where PerformRemap would read it.
  session->SetRemapNewVolumeID(-1);
  const QString source = FSource->text();
  const QString destination = FDestination->text();
  // Only an absolute destination is looked up: "music/new" ends here with OK off, "/music/new"
  // goes on.
  if (source.isEmpty() || destination.isEmpty() || !destination.startsWith(QLatin1Char('/'))) {
    FOK->setEnabled(false);
    return;
  }
  TPathRemapper remapper(FConnection, TDatabaseConnection::ConnectionType());
  const int target = remapper.TargetVolume(source, destination);
  session->SetRemapNewVolumeID(target);
  if (target == -1) {
    FStatus->setText(RemapMisc(330));
    FOK->setEnabled(false);
    return;
  }
  // Remapping the source onto itself gives the volume the tracks are on now, which lets the status
  // line name both the old and the new one.
  const int from = remapper.TargetVolume(source, source);
  FStatus->setText(FillTemplate(RemapMisc(329), {remapper.VolumeName(from), remapper.VolumeName(target)}));
  FOK->setEnabled(true);
}

bool TRemapPathForm::PerformRemap()
{
  // The tracks go to the volume the status line named.
  CheckRemapTarget();
  // The check reports through the session and not by a return value; -1 stands both for boxes that
  // aren't filled properly and for a destination without a volume.
  const int volume = TTavrinSession::GetInstance()->RemapNewVolumeID();
  if (volume == -1)
    return false;
  // Override cursors stack in Qt, so each way out needs its own restore. On an error it comes
  // before the message, which would otherwise appear under the wait cursor.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    TPathRemapper(FConnection, TDatabaseConnection::ConnectionType()).Remap(FSource->text(), FDestination->text(), volume);
  } catch (const std::exception &e) {
    QApplication::restoreOverrideCursor();
    MessageDlg(QString::fromUtf8(e.what()), mtError, QMessageBox::Ok);
    return false;
  }
  QApplication::restoreOverrideCursor();
  // Reached only after a rewrite that didn't throw, so a failed one leaves the views alone.
  BrowserEventManager().CastNotification(dvgRefreshViews, QVariant(-1));
  return true;
}

void RegisterRemapPathWindow()
{
  RegisterModelessToolWindow(QStringLiteral("RemapPath"), [](const TToolWindowRequest &ARequest) {
    TAdoConnection *connection = TDatabaseCommandHelper::MainConnection();
    // The form holds the connection by reference and can't be built without one. False is answered
    // then, and the request's Finished isn't called.
    if (!connection)
      return false;
    auto *form = new TRemapPathForm(ARequest.Owner, *connection, ARequest.Argument.toString());
    // The request is only borrowed for this call while the window closes later, so its callback is
    // copied into the lambda. A remap has no files to hand back, hence the empty list.
    TUIBaseForm::OpenModal(form, ARequest.Owner, [done = ARequest.Finished](bool AOk) {
      if (done)
        done(AOk, TToolFileList());
    });
    return true;
  });
}

} // namespace tavrin
