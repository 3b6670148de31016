/*
 * Fills the device menus and sends the selected tracks or a whole folder to a portable player or
 * an iPod. An MTP send passes through MaySend, OpenDevice, FitsOnDevice and ChooseFolder before
 * StartCopy gives the open session to a copy thread; CopyDone then reports failures and refreshes
 * the list. FSession and FCopy together mark a send in progress, so a second MTP send is refused
 * until both are empty. iPod sends skip these stages after MaySend and go to the iPod manager.
 * InstallDeviceSendCommands ties the commands to the actions and menus.
 */
#include "devices/send/DeviceSendCommands.h"

#include "core/events/TavrinBaseEventManager.h"
#include "foundation/Journal.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "devices/ipod/SelectIPodForm.h"
#include "devices/mtp/BrowseMTPFolderForm.h"
#include "foundation/Paths.h"
#include "libraryupdate/RecursiveScan.h"
#include "services/devices/ipod/IPodManager.h"
#include "services/devices/mtp/MTPCopyJob.h"
#include "services/devices/mtp/MTPManager.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/mainwindow/BrowserViewFrame.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/forms/ProgressForms.h"
#include "ui/look/ResourceDataModule.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QProgressBar>
#include <QSet>

#include <algorithm>

namespace tavrin {

namespace {

const TTavrinTranslationEngine &Tr() { return TTavrinTranslationEngine::GetInstance(); }

QString MiscText(int AIndex, const char *AFallback)
{
  const QString text = Tr().MiscString(AIndex);
  return text.isEmpty() ? QString::fromUtf8(AFallback) : text;
}

QString NoSpaceText() { return QStringLiteral("Not enough free space available on the device"); }

void AddHeader(QMenu &AMenu, const QString &AText)
{
  QAction *header = AMenu.addAction(AText);
  QFont bold = header->font();
  bold.setBold(true);
  header->setFont(bold);
  header->setEnabled(false);
}

void AddNone(QMenu &AMenu)
{
  QAction *none = AMenu.addAction(MiscText(411, "(none)"));
  none->setEnabled(false);
}

qint64 TotalBytes(const QStringList &AFiles)
{
  qint64 bytes = 0;
  for (const QString &file : AFiles)
    bytes += QFileInfo(file).size();
  return bytes;
}

} // namespace

// Selection, folder window and iPod window get their real versions here when the caller left them
// empty, so the methods below call them without a check. The other services may stay empty.
TDeviceSendCommands::TDeviceSendCommands(TActionDataModule &AActions, TDeviceSendServices AServices)
    : QObject(&AActions), FActions(AActions), FServices(std::move(AServices))
{
  if (!FServices.SelectedFiles)
    FServices.SelectedFiles = [actions = QPointer<TActionDataModule>(&AActions)] {
      return actions ? actions->SelectedToolFiles(true) : QList<QPair<QString, int>>();
    };
  if (!FServices.ChooseMTPFolder)
    FServices.ChooseMTPFolder = [](mtp::TMTPDeviceSession &ASession, const QString &AStorage, QWidget *AOwner,
                                   std::function<void(const QString &)> ADone) {
      TBrowseMTPFolderForm::SelectMTPFolder(ASession, AStorage, AOwner,
                                            [ADone](const QString &AID, const QString &) { ADone(AID); });
    };
  if (!FServices.ChooseIPod)
    FServices.ChooseIPod = [ipods = FServices.IPods](QWidget *AOwner, std::function<void(int)> ADone) {
      if (!ipods) {
        ADone(-1);
        return;
      }
      TSelectIPodForm::SelectIPodDevice(*ipods, AOwner, std::move(ADone));
    };
}

TDeviceSendCommands::~TDeviceSendCommands()
{
  // A copy still under way ends (after its current file) and releases the player.
  FCopy.reset();
  // Releases a session that no copy has taken over yet, such as one whose folder window is still
  // open.
  CloseDevice();
  if (FProgressForm)
    FProgressForm->close();
}

// Rebuilds the whole menu on each call; AFolder decides whether its entries send the explorer's
// folder or the selection. Each entry carries the device's index at the time of filling, so the
// methods that send check it again against the current count before using it.
void TDeviceSendCommands::BuildMTPMenu(QMenu &AMenu, bool AFolder)
{
  TResourceDataModule *images = TResourceDataModule::Instance();
  if (images)
    images->ClearMTPImages();
  AMenu.clear();
  const QPointer<TDeviceSendCommands> self(this);
  AddHeader(AMenu, QStringLiteral("Plays For Sure Devices"));
  const int players = FServices.MTP ? FServices.MTP->Count() : 0;
  for (int i = 0; i < players; ++i) {
    const TMTPDevice &device = FServices.MTP->GetDevice(i);
    // Picture 0 is used when the player names no icon, the file is missing or it cannot be read.
    int picture = 0;
    if (images && !device.Icon.isEmpty() && QFileInfo::exists(device.Icon)) {
      const QImage icon(device.Icon);
      if (!icon.isNull())
        picture = images->MTPPngImageList.Add(icon.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    QAction *item = AMenu.addAction(device.Name);
    item->setData(i);
    item->setProperty("ImageIndex", picture);
    if (images && picture < images->MTPPngImageList.Count())
      item->setIcon(images->MTPPngImageList.Icon(picture));
    connect(item, &QAction::triggered, this, [self, i, AFolder] {
      if (self)
        AFolder ? self->SendFolderToMTPDevice(i) : self->SendToMTPDevice(i);
    });
  }
  if (players == 0)
    AddNone(AMenu);
  AddHeader(AMenu, QStringLiteral("iPod Devices"));
  const int ipods = FServices.IPods ? FServices.IPods->GetCount() : 0;
  for (int i = 0; i < ipods; ++i) {
    QAction *item = AMenu.addAction(FServices.IPods->FriendlyName(i));
    item->setData(i);
    item->setProperty("ImageIndex", 1);
    if (images && images->MTPPngImageList.Count() > 1)
      item->setIcon(images->MTPPngImageList.Icon(1));
    // The entry is held by a guarded pointer because the menu can be cleared, and its actions
    // deleted, before the caption is set again.
    connect(item, &QAction::triggered, this, [self, i, AFolder, item = QPointer<QAction>(item)] {
      if (!self)
        return;
      AFolder ? self->SendFolderToIPod(i) : self->SendToIPod(i);
      // The caption follows the free space the copy left.
      if (item && self->FServices.IPods && i < self->FServices.IPods->GetCount())
        item->setText(self->FServices.IPods->FriendlyName(i));
    });
  }
  if (ipods == 0)
    AddNone(AMenu);
  AMenu.addSeparator();
  AMenu.addAction(FActions.RefreshMTPDevicesAction);
}

// Decides whether a send may start. The two helpers return true when something is in the way,
// after showing their message, and the && chains stop at the first that does. The order therefore
// decides which message the user sees when both apply.
bool TDeviceSendCommands::MaySend(bool AMTP, bool AFolder)
{
  if (!FActions.CommandAllowed(false))
    return false;
  TTavrinSession &session = *TTavrinSession::GetInstance();
  if (!session.DotNet35Installed()) {
    MessageDlg(MiscText(488, "The device layer is not available."), mtError, QMessageBox::Ok);
    return false;
  }
  const auto syncRunning = [&session] {
    if (!session.DeviceSyncRunning())
      return false;
    const QString text = Tr().DeviceSyncString(35);
    MessageDlg(text.isEmpty() ? QStringLiteral("Your device is being synchronised. Please wait until that job has ended.")
                              : text,
               mtError, QMessageBox::Ok);
    return true;
  };
  const auto noManager = [this, &session] {
    if (session.MTPManagerAvailable() && FServices.MTP)
      return false;
    MessageDlg(MiscText(385, "Portable players (MTP) cannot be reached."), mtInformation, QMessageBox::Ok);
    return true;
  };
  if (!AMTP)
    return !syncRunning();
  // The folder command asks for the manager first, the selection command for a running synchronisation first.
  if (AFolder)
    return !noManager() && !syncRunning();
  return !syncRunning() && !noManager();
}

// On true, FSession holds an open session, and the caller must either close it with CloseDevice or
// pass it on through StartCopy. On false this call leaves no new session behind.
bool TDeviceSendCommands::OpenDevice(int ADevice)
{
  // FSession is set while the folder is being chosen, FCopy while the copy runs; the session moves
  // from one to the other, so both have to be tested.
  if (FSession || FCopy) {
    MessageDlg(QStringLiteral("Files are being sent to a device. Please wait until that copy has ended."), mtError,
               QMessageBox::Ok);
    return false;
  }
  if (!FServices.MTP || ADevice < 0 || ADevice >= FServices.MTP->Count())
    return false;
  try {
    FSession = FServices.MTP->OpenSession(ADevice);
  } catch (const Exception &e) {
    MessageDlg(QStringLiteral("Unable to access your device: ") + e.Message(), mtError, QMessageBox::Ok);
    return false;
  }
  return FSession != nullptr;
}

// Does nothing without a session, which is also the case after StartCopy has moved it into the
// copy.
void TDeviceSendCommands::CloseDevice()
{
  if (!FSession)
    return;
  FSession->Release();
  FSession.reset();
}

// Needs an open FSession. Free space is counted in KB and the files in bytes, so 1500 bytes fit
// when 2 KB (2048 bytes) are free but not with 1. The logged size is rounded up, here (1500 +
// 1023) / 1024 = 2. If the query fails, free stays 0 and files with any content are refused.
bool TDeviceSendCommands::FitsOnDevice(const QStringList &AFiles)
{
  const qint64 bytes = TotalBytes(AFiles);
  qint64 free = 0;
  try {
    free = FSession->FreeSpace();
  } catch (const Exception &e) {
    AddToLog(QStringLiteral("MTP: free space unknown: ") + e.Message(), elWarning);
  }
  AddToLog(QStringLiteral("SizeInKB: %1").arg((bytes + 1023) / 1024), elInfo, true);
  AddToLog(QStringLiteral("DeviceFreeSpace: %1").arg(free), elInfo, true);
  if (bytes <= free * 1024)
    return true;
  MessageDlg(NoSpaceText(), mtError, QMessageBox::Ok);
  return false;
}

// Shows the folder window over the open session and calls ADone only with a folder id and the
// session still open. Without a choice the session is closed and the list refreshed, so callers
// need no cancel path.
void TDeviceSendCommands::ChooseFolder(int ADevice, std::function<void(const QString &)> ADone)
{
  const QString storage = FServices.MTP->GetDevice(ADevice).Storage;
  const QPointer<TDeviceSendCommands> self(this);
  FServices.ChooseMTPFolder(*FSession, storage, FActions.Owner(), [self, ADone](const QString &AID) {
    // The callers' ADone functions capture this unguarded; the test here keeps them from running
    // after the object is gone.
    if (!self)
      return;
    if (AID.isEmpty() || !self->FSession) {
      self->CloseDevice();
      if (self->FServices.MTP)
        self->FServices.MTP->Refresh();
      return;
    }
    ADone(AID);
  });
}

QStringList TDeviceSendCommands::SelectedFileNames() const
{
  QStringList files;
  for (const auto &[file, id] : FServices.SelectedFiles())
    files << file;
  return files;
}

void TDeviceSendCommands::SendToMTPDevice(int ADevice)
{
  if (!MaySend(true, false))
    return;
  const QStringList files = SelectedFileNames();
  if (files.isEmpty())
    return;
  AddToLog(QStringLiteral("MTP: ItemID: %1").arg(ADevice), elInfo, true);
  CopyFileListToMTPDevice(ADevice, files);
}

void TDeviceSendCommands::CopyFileListToMTPDevice(int ADevice, const QStringList &AFiles)
{
  if (!FServices.MTP || ADevice < 0 || ADevice >= FServices.MTP->Count())
    return;
  const TMTPDevice &device = FServices.MTP->GetDevice(ADevice);
  AddToLog(QStringLiteral("MTPDevName %1, Storage: %2, Index: %3, ID: %4 ")
               .arg(device.Name, device.Storage)
               .arg(device.Index)
               .arg(device.ID),
           elInfo, true);
  AddToLog(QStringLiteral("DevicesString: ") + FServices.MTP->DevicesString(), elInfo, true);
  FServices.MTP->Debug();
  if (!OpenDevice(ADevice))
    return;
  if (!FitsOnDevice(AFiles)) {
    // Nothing was copied: the player is left as it was.
    CloseDevice();
    return;
  }
  ChooseFolder(ADevice, [this, AFiles](const QString &AFolderID) {
    QList<TMTPFolderItem> items;
    for (const QString &file : AFiles)
      items << TMTPFolderItem{file, AFolderID, {}, {}, QFileInfo(file).size(), 0, {}};
    StartCopy(std::move(items));
  });
}

QStringList TDeviceSendCommands::FolderFiles(const QString &AFilter) const
{
  const QString folder = FServices.SelectedFolder ? FServices.SelectedFolder() : QString();
  if (folder.isEmpty())
    return {};
  TRecursiveScan scan;
  scan.AddDirectories(folder, AFilter);
  return scan.FileList();
}

// Lists the root and each folder between it and a file, parents first. With root /m/A and the file
// /m/A/B/C/x.mp3, the walk adds /m/A/B/C and /m/A/B and stops at the root, giving /m/A, /m/A/B,
// /m/A/B/C. B is listed although it holds no file itself; a subfolder with no file anywhere below
// it is not.
QStringList TDeviceSendCommands::FoldersToCreate(const QString &ARoot, const QStringList &AFiles)
{
  const QString root = QDir::cleanPath(ARoot);
  QSet<QString> folders{root};
  for (const QString &file : AFiles) {
    for (QString folder = QFileInfo(file).absolutePath(); paths::IsSameOrInside(folder, root) && folder != root;
         folder = QFileInfo(folder).path())
      folders.insert(folder);
  }
  QStringList sorted(folders.begin(), folders.end());
  // A parent is a prefix of its children, so it sorts before them.
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

void TDeviceSendCommands::SendFolderToMTPDevice(int ADevice)
{
  if (!MaySend(true, true))
    return;
  if (!OpenDevice(ADevice))
    return;
  const QString root = FServices.SelectedFolder ? QDir::cleanPath(FServices.SelectedFolder()) : QString();
  const QStringList files = FolderFiles(TTavrinSession::GetInstance()->AllAudioFilesFilter());
  // The player is already open at this point, so leaving early has to close it.
  if (root.isEmpty() || files.isEmpty()) {
    CloseDevice();
    return;
  }
  if (!FitsOnDevice(files)) {
    CloseDevice();
    return;
  }
  // FSession is still open here, as ChooseFolder has tested, and must make the folders before
  // StartCopy moves it away.
  ChooseFolder(ADevice, [this, root, files](const QString &ATargetID) {
    // The folder's tree under the chosen folder, each folder made after its parent.
    QHash<QString, QString> ids;
    for (const QString &folder : FoldersToCreate(root, files)) {
      // The root goes under the chosen folder, any other under the id its parent got earlier in
      // this loop: /m/A/B looks up /m/A. When the parent could not be made its id is empty, so the
      // folders below it are not tried either.
      const QString parent = folder == root ? ATargetID : ids.value(QFileInfo(folder).path());
      QString id;
      if (!parent.isEmpty()) {
        try {
          id = FSession->CreateFolder(parent, QFileInfo(folder).fileName());
        } catch (const Exception &e) {
          AddToLog(QStringLiteral("MTP: folder not made: ") + folder + QStringLiteral(": ") + e.Message(), elError);
        }
      }
      if (id.isEmpty())
        AddToLog(QStringLiteral("MTP: folder not made: ") + folder, elError);
      ids.insert(folder, id);
    }
    QList<TMTPFolderItem> items;
    // The keys match because FoldersToCreate also starts from absolutePath(). A file whose folder
    // was not made stays in the list with an empty folder id.
    for (const QString &file : files)
      items << TMTPFolderItem{file, ids.value(QFileInfo(file).absolutePath()), {}, {}, QFileInfo(file).size(), 0, {}};
    StartCopy(std::move(items));
  });
}

// Needs an open FSession, which it hands to the copy thread; FSession is null afterwards and FCopy
// takes its place as the sign of a running send. The callbacks and the window are set up before
// Start, so no progress or end can come too early.
void TDeviceSendCommands::StartCopy(QList<TMTPFolderItem> AItems)
{
  const int total = int(AItems.size());
  FCopy = std::make_unique<TMTPCopyWaitThread>(std::move(FSession), std::move(AItems));
  auto *form = new TSmallProgressForm(FActions.Owner());
  form->setObjectName(QStringLiteral("MTPSendProgressForm"));
  FProgressForm = form;
  form->SetParams(1, std::max(1, total), QStringLiteral("Copying files"), QString());
  // The copy goes on whatever the window: the window has no Cancel of its own here.
  form->CancelButton()->hide();
  FCopy->SetThreadMethod([this] {
    if (!FCopy || !FProgressForm)
      return;
    const TDeviceCopyProgress progress = FCopy->Progress();
    const QString status = FCopy->CurrentItemStatus();
    if (!status.isEmpty())
      FProgressForm->StaticLabel()->setText(status);
    // The bar follows the bytes of the file being sent; the label says which file of how many.
    QProgressBar *bar = FProgressForm->ProgressBar();
    bar->setRange(0, 100);
    bar->setValue(std::clamp(progress.Percent, 0, 100));
  });
  // CopyDone destroys FCopy, so it must not run inside FCopy's own callback. The queued call lets
  // that callback return first and runs CopyDone from this object's event loop.
  FCopy->SetOnDone([this] { QMetaObject::invokeMethod(this, [this] { CopyDone(); }, Qt::QueuedConnection); });
  form->open();
  FCopy->Start();
}

void TDeviceSendCommands::CopyDone()
{
  if (!FCopy)
    return;
  const TSyncSummary summary = FCopy->Summary();
  const QList<TMTPInfoItem> messages = FCopy->InfoList();
  // Reset only after the summary and messages are copied out, and before the message box, so the
  // send no longer counts as running while the box is open.
  FCopy.reset();
  if (FProgressForm)
    FProgressForm->close();
  if (summary.FailedFiles > 0) {
    QStringList errors;
    // Warnings are listed beside the errors, but only when a file failed; a copy with warnings
    // alone ends without a box.
    for (const TMTPInfoItem &item : messages)
      if (item.InfoType == mtpitError || item.InfoType == mtpitWarning)
        errors << item.InformationMessage;
    MessageDlg(QStringLiteral("%1 file(s) could not be sent to the device.\n\n%2")
                   .arg(summary.FailedFiles)
                   .arg(errors.join(QLatin1Char('\n'))),
               mtError, QMessageBox::Ok);
  }
  if (FServices.MTP)
    FServices.MTP->Refresh();
}

void TDeviceSendCommands::SendToIPod(int ADevice)
{
  if (!MaySend(false, false))
    return;
  const QStringList files = SelectedFileNames();
  if (!files.isEmpty())
    CopyFilesToIpod(ADevice, files, -1);
}

void TDeviceSendCommands::SendFolderToIPod(int ADevice)
{
  if (!MaySend(false, true))
    return;
  const QStringList files = FolderFiles(TTavrinSession::IPodAudioFilesFilter());
  if (!files.isEmpty())
    CopyFilesToIpod(ADevice, files, -1);
}

void TDeviceSendCommands::CopyFilesToIpod(int ADevice, const QStringList &AFiles, int APlaylist)
{
  // An index outside the current list is ignored without a message.
  if (FServices.IPods && ADevice >= 0 && ADevice < FServices.IPods->GetCount())
    FServices.IPods->CopyFilesToDevice(ADevice, AFiles, APlaylist);
}

void TDeviceSendCommands::RefreshMTPDevicesActionExecute()
{
  if (FServices.MTP)
    FServices.MTP->Refresh();
  if (FServices.IPods)
    FServices.IPods->RefreshDeviceList();
}

void TDeviceSendCommands::EjectIpodDeviceActionExecute()
{
  const QPointer<TDeviceSendCommands> self(this);
  FServices.ChooseIPod(FActions.Owner(), [self](int ADevice) {
    if (!self || ADevice < 0 || !self->FServices.IPods || ADevice >= self->FServices.IPods->GetCount())
      return;
    TIPodDeviceManager &ipods = *self->FServices.IPods;
    const QString drive = ipods.DriveLetter(ADevice);
    const QString playing = self->FServices.PlayingFile ? self->FServices.PlayingFile().trimmed() : QString();
    if (!playing.isEmpty() && !drive.isEmpty() && paths::IsSameOrInside(playing, drive)) {
      MessageDlg(MiscText(484, "The device cannot be ejected while one of its files is playing."), mtError,
                 QMessageBox::Ok);
      return;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool removed = ipods.EjectDevice(ADevice);
    QGuiApplication::restoreOverrideCursor();
    // An empty letter is stored when the eject failed. This comes before the notification, so its
    // listeners find the new value.
    TTavrinSession::GetInstance()->SetIpodRemoveDriveLetter(removed ? drive : QString());
    BrowserEventManager().CastNotification(dvgIpodEjected, ADevice);
  });
}

// The action module owns the returned object. The handlers and menu fillers are registered outside
// it, so each holds a guarded pointer and does nothing once the object is gone.
TDeviceSendCommands *InstallDeviceSendCommands(TActionDataModule &AActions, TDeviceSendServices AServices)
{
  auto *commands = new TDeviceSendCommands(AActions, std::move(AServices));
  const QPointer<TDeviceSendCommands> self(commands);
  AActions.SetHandler(AActions.RefreshMTPDevicesAction, [self] {
    if (self)
      self->RefreshMTPDevicesActionExecute();
  });
  AActions.SetHandler(AActions.EjectIpodDeviceAction, [self] {
    if (self)
      self->EjectIpodDeviceActionExecute();
  });
  // The track lists' "Device" submenu sends the selection, the explorer's "Copy to Device" its folder.
  SetBrowserMenuFiller(QStringLiteral("MMSendToMTPDeviceTBXSubmenuItem"), [self](QMenu &AMenu) {
    if (self)
      self->BuildMTPMenu(AMenu, false);
  });
  SetBrowserMenuFiller(QStringLiteral("CopyToDeviceMenu"), [self](QMenu &AMenu) {
    if (self)
      self->BuildMTPMenu(AMenu, true);
  });
  // The fillers are registered by name and not tied to the object, so empty ones replace them when
  // it goes.
  QObject::connect(commands, &QObject::destroyed, [] {
    SetBrowserMenuFiller(QStringLiteral("MMSendToMTPDeviceTBXSubmenuItem"), {});
    SetBrowserMenuFiller(QStringLiteral("CopyToDeviceMenu"), {});
  });
  return commands;
}

} // namespace tavrin
