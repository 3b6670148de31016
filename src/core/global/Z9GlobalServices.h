#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

namespace tavrin {

class TAdoConnection;

// The data modules and plug-in services of later subsystems that the global object makes, owns and hands out.
// The core knows each only by the calls it makes of it; the subsystem implements the interface and the program's
// composition root registers a factory for them (SetGlobalServiceFactory).

// The library update's management data module.
class IManagementDataModule
{
public:
  virtual ~IManagementDataModule() = default;
  // A track whose row changed outside the module's own jobs (play data read back from a device), for the
  // caches to reload.
  virtual void AddAffectedDetailID(int) {}
  // The affected tracks' rows read into the track cache, on the connection given (none: the caller's own).
  virtual void UpdateCache(TAdoConnection *) {}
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
  // The queue's length and its active entry (from 0, -1 when none), as the now-playing texts count them.
  virtual int QueueEntryCount() const { return 0; }
  virtual int QueueActiveIndex() const { return -1; }
  // A file the player could not load: the queue passes its entries over.
  virtual void MarkFileMissing(const QString &) {}
  // Keeps the queue for the next run.
  virtual void StoreNowPlayingPlayList() {}
  // Files that were moved or renamed (old path to new path): the queue's entries of each take its new path.
  virtual void FilesRenamed(const QHash<QString, QString> &) {}
};

// The music-information data module.
class IMIBDataModule
{
public:
  virtual ~IMIBDataModule() = default;
};

// The plug-in host over the program's plug-in folder, as far as the options dialog asks of it (a host without
// plug-ins answers as these defaults do). Download types:
// 0 album pictures, 1 artist information, 2 artist pictures, 3 lyrics, 4 track information of files, 5 track
// information of audio CDs, 6 album reviews, 7 artist information by MusicBrainz id.
class IPluginController
{
public:
  virtual ~IPluginController() = default;
  // Reads the plug-ins, once.
  virtual void EnsurePlugins() {}
  // The information the selected plug-ins give for the audio CD in ADrive (a device or a disc image): their
  // answer's XML, empty when none answers.
  virtual QString DownloadAudioCD(const QString &) { return {}; }
  // The first album review the review plug-ins give for the album (artist, album), in their order; empty when none.
  virtual QString DownloadAlbumReviewUsingAllPlugins(const QString &, const QString &) { return {}; }
  // The names of the plug-ins supporting the download type, in the host's order; the selected ones: the names
  // of the type's setting, or all supporting ones when it holds none.
  virtual QStringList GetAllPluginsSupporting(int) { return {}; }
  virtual QStringList GetSelectedPluginsAsText(int) { return {}; }
  // The plug-in of that name, without regard to case, else the first whose name contains it; -1 when none.
  virtual int GetPluginIndexByName(const QString &) { return -1; }
  // The plug-ins read: count, internal type (0 for a download plug-in), "name (version)", what it supports.
  virtual int CachedCount() { return 0; }
  virtual int GetPluginType(int) { return -1; }
  virtual QString GetPluginCaption(int) { return {}; }
  virtual QString GetPluginSupportString(int) { return {}; }
  // Whether the host's plug-in object can be configured, and opening its own settings window.
  virtual bool CanConfigure(int) { return false; }
  virtual void Configure(int) {}
};

// The importer plug-ins of the library update.
class IZQImportManager
{
public:
  virtual ~IZQImportManager() = default;
  virtual void ReadImporters() = 0;
  // The importers read, in menu order: each one's name and program.
  virtual int Count() const = 0;
  virtual QString ImporterName(int AIndex) const = 0;
  virtual QString ImporterFile(int AIndex) const = 0;
};

// Makes the services above for the global object (InitializeDB, InitializePlugins). Each one the factory does not
// make stays nothing: that accessor of the global object keeps answering nullptr.
class TZ9GlobalServiceFactory
{
public:
  virtual ~TZ9GlobalServiceFactory() = default;
  virtual std::unique_ptr<IManagementDataModule> CreateManagementDataModule() { return nullptr; }
  virtual std::unique_ptr<IAlbumDetailUpdateDataModule> CreateAlbumDetailUpdateDataModule() { return nullptr; }
  virtual std::unique_ptr<IPLSDataModule> CreatePLSDataModule() { return nullptr; }
  virtual std::unique_ptr<IMIBDataModule> CreateMIBDataModule() { return nullptr; }
  // Given the plug-in folder.
  virtual std::unique_ptr<IPluginController> CreatePluginController(const QString &) { return nullptr; }
  virtual std::unique_ptr<IZQImportManager> CreateImportManager() { return nullptr; }
};

// The registered factory (one that makes nothing when none is registered); nullptr puts that default back. Set and
// used in the main thread.
TZ9GlobalServiceFactory &GlobalServiceFactory();
void SetGlobalServiceFactory(std::unique_ptr<TZ9GlobalServiceFactory> AFactory);

} // namespace tavrin
