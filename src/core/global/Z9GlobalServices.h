#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace tavrin {

// The data modules and plug-in services of later subsystems that the global object makes, owns and hands out.
// The core knows each only by the calls it makes of it; the subsystem implements the interface and the program's
// composition root hands the global object a factory for it (TZ9Global::SetServiceFactories).

// The library update's management data module.
class IManagementDataModule
{
public:
  virtual ~IManagementDataModule() = default;
  // A track whose row changed outside the module's own jobs (play data read back from a device), for the
  // caches to reload.
  virtual void AddAffectedDetailID(int) {}
};

// The library update's album-detail-update data module.
class IAlbumDetailUpdateDataModule
{
public:
  virtual ~IAlbumDetailUpdateDataModule() = default;
};

// The playlists' data module; its now-playing list answers the player shortcuts.
class IPLSDataModule
{
public:
  virtual ~IPLSDataModule() = default;
  virtual QString GetNextFilename() = 0;
  virtual QString GetPreviousFilename() = 0;
  // A file the player could not load: the queue passes its entries over.
  virtual void MarkFileMissing(const QString &) {}
  // Keeps the queue for the next run.
  virtual void StoreNowPlayingPlayList() {}
};

// The music-information data module.
class IMIBDataModule
{
public:
  virtual ~IMIBDataModule() = default;
};

// The plug-in host over the program's plug-in folder.
class IPluginController
{
public:
  virtual ~IPluginController() = default;
};

// The importer plug-ins of the library update.
class IZQImportManager
{
public:
  virtual ~IZQImportManager() = default;
  virtual void ReadImporters() = 0;
};

// A factory left empty makes nothing: that accessor keeps answering nothing.
struct TZ9GlobalServiceFactories
{
  std::function<std::unique_ptr<IManagementDataModule>()> ManagementDataModule;
  std::function<std::unique_ptr<IAlbumDetailUpdateDataModule>()> AlbumDetailUpdateDataModule;
  std::function<std::unique_ptr<IPLSDataModule>()> PLSDataModule;
  std::function<std::unique_ptr<IMIBDataModule>()> MIBDataModule;
  // Given the plug-in folder.
  std::function<std::unique_ptr<IPluginController>(const QString &ADirectory)> PluginController;
  std::function<std::unique_ptr<IZQImportManager>()> ImportManager;
};

} // namespace tavrin
