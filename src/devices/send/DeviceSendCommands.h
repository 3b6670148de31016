#pragma once

// Music put on a portable player without a synchronisation: the "Device" submenus list the attached MTP players
// and iPods, and the selected tracks or the music explorer's selected folder go to the one clicked. An MTP send
// checks the player's free space, lets the user pick the folder on the player, recreates a sent folder's tree
// under it (parents first) and copies in the background behind a small progress window; an iPod send hands the
// files to the iPod manager, which reports each result. "Refresh" reads both device lists again and "Eject iPod
// Device" ejects the iPod the user picks unless the file playing lies on it.

#include "services/devices/mtp/MTPItems.h"

#include <QObject>
#include <QPair>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class QMenu;

namespace tavrin {

class TActionDataModule;
class TIPodDeviceManager;
class TMTPCopyWaitThread;
class TMTPManager;
class TSmallProgressForm;

struct TDeviceSendServices
{
  // Either may be none (its layer is not there).
  TMTPManager *MTP = nullptr;
  TIPodDeviceManager *IPods = nullptr;
  // The selected tracks of the view in use (file, library id); the user has been told when there are none.
  // Without it the action list's selection is taken.
  std::function<QList<QPair<QString, int>>()> SelectedFiles;
  // The folder selected in the music explorer, empty when none.
  std::function<QString()> SelectedFolder;
  // The player's active file.
  std::function<QString()> PlayingFile;
  // The folder on the player the files go to (its object id, empty without a choice); by default the folder
  // browser.
  using TMTPFolderChooser = std::function<void(mtp::TMTPDeviceSession &, const QString &AStorage, QWidget *AOwner,
                                               std::function<void(const QString &AID)>)>;
  TMTPFolderChooser ChooseMTPFolder;
  // The iPod to eject (-1 without a choice); by default "Select iPod Device".
  std::function<void(QWidget *AOwner, std::function<void(int)>)> ChooseIPod;
};

class TDeviceSendCommands : public QObject
{
public:
  TDeviceSendCommands(TActionDataModule &AActions, TDeviceSendServices AServices);
  ~TDeviceSendCommands() override;

  // Fills a device submenu: the MTP players (with their icons) and the iPods under their headers, "None" where a
  // kind has none, then Refresh. AFolder: the items send the explorer's folder, else the selected tracks.
  void BuildMTPMenu(QMenu &AMenu, bool AFolder);

  void SendToMTPDevice(int ADevice);
  void SendFolderToMTPDevice(int ADevice);
  void SendToIPod(int ADevice);
  void SendFolderToIPod(int ADevice);
  // The files to the player after the space check and the folder choice.
  void CopyFileListToMTPDevice(int ADevice, const QStringList &AFiles);
  // The files to the iPod (APlaylist -1: none).
  void CopyFilesToIpod(int ADevice, const QStringList &AFiles, int APlaylist);
  void RefreshMTPDevicesActionExecute();
  void EjectIpodDeviceActionExecute();

  // The copy to a player under way, and its window.
  bool Copying() const { return FCopy != nullptr; }
  TSmallProgressForm *ProgressForm() const { return FProgressForm; }

  // The folders to make on the player for a folder sent with these files: ARoot and every folder between it and
  // each file's folder, parents first.
  static QStringList FoldersToCreate(const QString &ARoot, const QStringList &AFiles);

private:
  // The refusals before a send; true when it may go on.
  bool MaySend(bool AMTP, bool AFolder);
  // A session with the player on its storage, or nothing (the user has been told).
  bool OpenDevice(int ADevice);
  bool FitsOnDevice(const QStringList &AFiles);
  // The folder on the player for the open session; ADone runs with its id after a choice, otherwise the session
  // is released and the player list read again.
  void ChooseFolder(int ADevice, std::function<void(const QString &)> ADone);
  // Runs the copy behind the progress window; the session goes with it and is released at its end.
  void StartCopy(QList<TMTPFolderItem> AItems);
  void CloseDevice();
  void CopyDone();
  QStringList FolderFiles(const QString &AFilter) const;
  QStringList SelectedFileNames() const;

  TActionDataModule &FActions;
  TDeviceSendServices FServices;
  // The player's session from its opening to the copy's start (or the end of a send without copy).
  std::unique_ptr<mtp::TMTPDeviceSession> FSession;
  std::unique_ptr<TMTPCopyWaitThread> FCopy;
  QPointer<TSmallProgressForm> FProgressForm;
};

// Installs the commands on the action list for as long as it lives: Refresh, Eject iPod Device and the track
// lists' and the explorer's device submenus.
TDeviceSendCommands *InstallDeviceSendCommands(TActionDataModule &AActions, TDeviceSendServices AServices);

} // namespace tavrin
