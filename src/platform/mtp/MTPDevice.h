#pragma once

// Portable (MTP) players: what is attached, and an open session with one player. Objects (folders and files)
// are known by their ids as text; the root of a storage has an id of its own (StorageRoot), which the objects
// directly in it have as their parent. Paths on a player use "/".
//
// A player is reached by one thread at a time: every call of a session takes the session's lock, and a thread
// that needs a run of calls undisturbed (a copy) holds Lock() for the run. A session is released when it ends,
// whatever path it ends on.

#include "base/Exception.h"

#include <QDate>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace tavrin::mtp {

// A refused call; the text holds the system code where there is one ("0x80070050": the object exists).
TAVRIN_EXCEPTION(EMTPError, Exception);

// The text of a send into a folder that already holds an object of that name.
inline constexpr const char *kMTPObjectExists = "Cannot create a file when that file already exists (0x80070050)";

inline constexpr std::uint16_t kAppleVendorID = 0x05ac;

struct TMTPObject
{
  bool IsFolder = false;
  QString Name;
  QString DisplayName; // may be empty
  QString ID;
  int Level = 0; // 0 directly in the storage's root
  qint64 Size = 0;
  QString ParentID;
};

enum TMTPTransferKind : std::uint8_t { mtpkUndefined = 0, mtpkAudio = 1, mtpkPicture = 2 };
enum TMTPAudioFormat : std::uint8_t {
  mtpafUndefined = 0, mtpafMP3 = 1, mtpafM4A = 2, mtpafWMA = 3, mtpafOgg = 4, mtpafFLAC = 5, mtpafWAV = 6
};

// What goes with a file sent to a player.
struct TMTPTransferObject
{
  // The object's name on the player; empty: the file's own.
  QString Name;
  TMTPTransferKind Kind = mtpkUndefined;
  TMTPAudioFormat AudioFormat = mtpafUndefined;
  int PictureFormat = 0; // 1 JPEG
  QString Artist, AlbumArtist;
  int Duration = 0; // ms
  QDate Date;
  int SampleRate = 0;
  int Rating = 0; // 0..5
  QString Subtitle, Title;
  int Bitrate = 0; // kbit/s
  int PlayCount = 0;
  QString Album, Comment, Genre;
  int TrackNumber = 0;
  int PictureColourDepth = 0;
};

// Called during a send with the bytes sent so far and the file's size.
using TMTPProgressSink = std::function<void(quint64 ACurrent, quint64 AMaximum)>;

class TMTPDeviceSession
{
public:
  virtual ~TMTPDeviceSession() = default;

  // Held by a thread for a run of calls; the calls themselves take it too (it is recursive).
  QRecursiveMutex &Lock() { return FLock; }

  virtual QString FriendlyName() = 0;
  virtual QString Model() = 0;
  virtual QString Manufacturer() = 0;
  // Of the storage ChooseStorage chose, in KB.
  virtual qint64 Capacity() = 0;
  virtual qint64 FreeSpace() = 0;
  // The objects below AObjectID (an object's or a storage root's id): ADepth 1 its children, -1 every level,
  // each folder before what it holds.
  virtual QList<TMTPObject> ListObjects(const QString &AObjectID, int ADepth) = 0;
  virtual int StorageCount() = 0;
  virtual QString StorageID(int AIndex) = 0;
  // Writes the player's icon into AFolder as "devicon0.ico"; false when it has none.
  virtual bool SaveDeviceIcon(const QString &AFolder) = 0;
  // Sends a file into a folder with its tags or picture details; EMTPError when refused (kMTPObjectExists when
  // the folder holds that name).
  virtual void SendFile(const QString &AFolderID, const QString &AFile, const TMTPTransferObject &ATransfer) = 0;
  // The new folder's id, empty on failure.
  virtual QString CreateFolder(const QString &AParentID, const QString &AName) = 0;
  virtual bool DeleteObject(const QString &AObjectID) = 0;
  virtual std::optional<TMTPObject> GetObject(const QString &AObjectID) = 0;
  void SetProgressSink(TMTPProgressSink ASink) { FSink = std::move(ASink); }
  virtual bool RenameObject(const QString &AObjectID, const QString &ANewName) = 0;
  // The extensions of the formats it plays, lower case without dot.
  virtual QStringList SupportedExtensions() = 0;
  virtual void ChooseStorage(const QString &AStorageID) = 0;
  // The object at a "/" path inside the chosen storage (names compared ignoring case).
  virtual std::optional<TMTPObject> ObjectAtPath(const QString &APath) = 0;
  virtual QString StorageRoot(const QString &AStorageID) = 0;
  virtual bool ObjectExists(const QString &AObjectID) = 0;
  // Closes the session; later calls fail. The destructor releases too.
  virtual void Release() = 0;

protected:
  void Notify(quint64 ACurrent, quint64 AMaximum)
  {
    if (FSink)
      FSink(ACurrent, AMaximum);
  }

private:
  QRecursiveMutex FLock;
  TMTPProgressSink FSink;
};

// An attached player as the bus reports it.
struct TMTPRawDevice
{
  QString Location; // "bus:device"
  std::uint16_t VendorID = 0, ProductID = 0;
  // The location and vendor:product: "001:004 04e8:6860".
  QString ID() const;
};

struct TMTPStorageInfo
{
  QString ID, Description;
};

// What an opened player tells about itself.
struct TMTPDeviceInfo
{
  QString FriendlyName, Model, SerialNumber;
  QList<TMTPStorageInfo> Storages;
  QString IconFile; // fetched into the folder Probe was given, empty without one
};

class TMTPLibrary
{
public:
  virtual ~TMTPLibrary() = default;
  // Whether the library could be started.
  virtual bool Available() = 0;
  virtual QList<TMTPRawDevice> DetectRawDevices() = 0;
  // Opens the player a moment for its names, storages and icon ("DevIcon.fil" at a storage root, saved in
  // AIconFolder); nothing when it cannot be opened.
  virtual std::optional<TMTPDeviceInfo> Probe(const TMTPRawDevice &ADevice, const QString &AIconFolder) = 0;
  // A session with the player of that id on that storage; EMTPError when it is not there or cannot be opened.
  virtual std::unique_ptr<TMTPDeviceSession> Open(const QString &AID, const QString &AStorageID) = 0;
};

// The library over libmtp.
std::unique_ptr<TMTPLibrary> CreateLibMTPLibrary();

// The extension a player's format code stands for ("mp3"), empty for formats that are no files to play.
QString ExtensionOfFileType(int AFileType);
// The format code the player is told for a file's extension.
TMTPAudioFormat AudioFormatOfExtension(const QString &AExtension);

} // namespace tavrin::mtp
