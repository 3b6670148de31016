// The players over libmtp. libmtp keeps state of its own and is no thread-safe library: every call into it is
// made under one process-wide lock, besides the session's own.

#include "MTPDevice.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

#include <libmtp.h>

#include <cstdlib>
#include <cstring>

namespace tavrin::mtp {

// Ids are compared as text, so the parts have fixed widths: location "001:007" with vendor 0x12
// and product 0x3a gives "001:007 0012:003a".
QString TMTPRawDevice::ID() const
{
  return QStringLiteral("%1 %2:%3")
      .arg(Location)
      .arg(VendorID, 4, 16, QLatin1Char('0'))
      .arg(ProductID, 4, 16, QLatin1Char('0'));
}

// Types without an entry give an empty string, which SupportedExtensions leaves out.
QString ExtensionOfFileType(int AFileType)
{
  switch (AFileType) {
  case LIBMTP_FILETYPE_WAV: return QStringLiteral("wav");
  case LIBMTP_FILETYPE_MP3: return QStringLiteral("mp3");
  case LIBMTP_FILETYPE_WMA: return QStringLiteral("wma");
  case LIBMTP_FILETYPE_OGG: return QStringLiteral("ogg");
  case LIBMTP_FILETYPE_MP4: return QStringLiteral("mp4");
  case LIBMTP_FILETYPE_AAC: return QStringLiteral("aac");
  case LIBMTP_FILETYPE_FLAC: return QStringLiteral("flac");
  case LIBMTP_FILETYPE_MP2: return QStringLiteral("mp2");
  case LIBMTP_FILETYPE_M4A: return QStringLiteral("m4a");
  case LIBMTP_FILETYPE_JPEG: return QStringLiteral("jpg");
  case LIBMTP_FILETYPE_PNG: return QStringLiteral("png");
  case LIBMTP_FILETYPE_BMP: return QStringLiteral("bmp");
  case LIBMTP_FILETYPE_GIF: return QStringLiteral("gif");
  default: return {};
  }
}

// Expects the extension without its dot, in any case. Several extensions share a format (mp2
// counts as MP3, mp4 and m4b as M4A); what is not listed, such as aac, is mtpafUndefined.
TMTPAudioFormat AudioFormatOfExtension(const QString &AExtension)
{
  const QString e = AExtension.toLower();
  if (e == u"mp3" || e == u"mp2")
    return mtpafMP3;
  if (e == u"m4a" || e == u"m4p" || e == u"mp4" || e == u"m4b")
    return mtpafM4A;
  if (e == u"wma")
    return mtpafWMA;
  if (e == u"ogg")
    return mtpafOgg;
  if (e == u"flac" || e == u"fla")
    return mtpafFLAC;
  if (e == u"wav" || e == u"wave")
    return mtpafWAV;
  return mtpafUndefined;
}

namespace {

// Recursive because holders of the lock call functions that take it again, as DetectRawDevices
// does with Available. A local static is built on first use, and C++ makes that step thread-safe.
QRecursiveMutex &LibraryLock()
{
  static QRecursiveMutex lock;
  return lock;
}

// Takes over a string libmtp allocated with malloc, so it is released with free and must not be
// used by the caller afterwards. Null gives an empty text.
QString TakeText(char *AText)
{
  const QString text = AText ? QString::fromUtf8(AText) : QString();
  std::free(AText);
  return text;
}

void FreeFiles(LIBMTP_file_t *AFiles)
{
  while (AFiles) {
    // The link is read before its node is destroyed.
    LIBMTP_file_t *next = AFiles->next;
    LIBMTP_destroy_file_t(AFiles);
    AFiles = next;
  }
}

// Bus and device number are padded to three digits: bus 1, device 7 gives "001:007".
// TMTPRawDevice::ID builds on this text, so a change here changes the ids that Open is given.
TMTPRawDevice RawOf(const LIBMTP_raw_device_t &ARaw)
{
  return {QStringLiteral("%1:%2").arg(ARaw.bus_location, 3, 10, QLatin1Char('0')).arg(ARaw.devnum, 3, 10, QLatin1Char('0')),
          ARaw.device_entry.vendor_id, ARaw.device_entry.product_id};
}

// The "s" keeps storage roots apart from object ids, which are plain decimal numbers: storage
// 65537 has the root "s65537".
QString RootID(uint32_t AStorage) { return QStringLiteral("s%1").arg(AStorage); }

// The session's last error texts, the stack cleared.
QString ErrorText(LIBMTP_mtpdevice_t *ADevice)
{
  QStringList lines;
  for (LIBMTP_error_t *e = LIBMTP_Get_Errorstack(ADevice); e; e = e->next)
    if (e->error_text)
      lines << QString::fromUtf8(e->error_text);
  // Cleared after the texts are copied, since clearing frees them. Without it the next failure
  // would report these errors again.
  LIBMTP_Clear_Errorstack(ADevice);
  return lines.isEmpty() ? QStringLiteral("The device refused the transfer") : lines.join(QStringLiteral("; "));
}

// Judged by the ending of the local file, not by the name the object gets on the device. More
// endings are accepted than ExtensionOfFileType gives back, such as jpeg and oga.
LIBMTP_filetype_t FileTypeOf(const QString &AFile)
{
  const QString e = QFileInfo(AFile).suffix().toLower();
  if (e == u"mp3")
    return LIBMTP_FILETYPE_MP3;
  if (e == u"mp2")
    return LIBMTP_FILETYPE_MP2;
  if (e == u"wav" || e == u"wave")
    return LIBMTP_FILETYPE_WAV;
  if (e == u"wma")
    return LIBMTP_FILETYPE_WMA;
  if (e == u"ogg" || e == u"oga")
    return LIBMTP_FILETYPE_OGG;
  if (e == u"flac" || e == u"fla")
    return LIBMTP_FILETYPE_FLAC;
  if (e == u"m4a" || e == u"m4b" || e == u"m4p")
    return LIBMTP_FILETYPE_M4A;
  if (e == u"mp4")
    return LIBMTP_FILETYPE_MP4;
  if (e == u"aac")
    return LIBMTP_FILETYPE_AAC;
  if (e == u"jpg" || e == u"jpeg")
    return LIBMTP_FILETYPE_JPEG;
  if (e == u"png")
    return LIBMTP_FILETYPE_PNG;
  if (e == u"bmp")
    return LIBMTP_FILETYPE_BMP;
  if (e == u"gif")
    return LIBMTP_FILETYPE_GIF;
  return LIBMTP_FILETYPE_UNKNOWN;
}

// The copy comes from malloc because libmtp's destroy functions release these fields with free. An
// empty text becomes null, which leaves the field unset.
char *Dup(const QString &AText) { return AText.isEmpty() ? nullptr : ::strdup(AText.toUtf8().constData()); }

// A session that owns an open libmtp device. Its methods take TGuard first and reach the device
// through Device, which throws once it has been released. Objects are asked for folder by folder
// at each call; the storage list alone is remembered, by way of Storages and Chosen. Where a
// failed request is an ordinary answer, the error stack is often cleared, so that a later
// ErrorText does not report it.
class TLibMTPSession final : public TMTPDeviceSession
{
public:
  explicit TLibMTPSession(LIBMTP_mtpdevice_t *ADevice) : FDevice(ADevice) {}
  ~TLibMTPSession() override { Release(); }

  QString FriendlyName() override
  {
    TGuard g(this);
    return TakeText(LIBMTP_Get_Friendlyname(Device()));
  }
  QString Model() override
  {
    TGuard g(this);
    return TakeText(LIBMTP_Get_Modelname(Device()));
  }
  QString Manufacturer() override
  {
    TGuard g(this);
    return TakeText(LIBMTP_Get_Manufacturername(Device()));
  }
  qint64 Capacity() override
  {
    TGuard g(this);
    // The storage list is read again so that the figures are current. Bytes are rounded down to
    // kilobytes: 2047 gives 1.
    LIBMTP_devicestorage_t *s = Chosen(true);
    return s ? qint64(s->MaxCapacity / 1024) : 0;
  }
  qint64 FreeSpace() override
  {
    TGuard g(this);
    LIBMTP_devicestorage_t *s = Chosen(true);
    return s ? qint64(s->FreeSpaceInBytes / 1024) : 0;
  }

  // Accepts a storage root or an object id. Objects directly in the root have level 0; for a
  // folder at level 1 the listing starts at level 2. An id the device does not know gives an empty
  // list.
  QList<TMTPObject> ListObjects(const QString &AObjectID, int ADepth) override
  {
    TGuard g(this);
    uint32_t storage = 0, parent = 0;
    int level = 0;
    if (AObjectID.startsWith(QLatin1Char('s'))) {
      storage = AObjectID.mid(1).toUInt();
      parent = LIBMTP_FILES_AND_FOLDERS_ROOT;
    } else {
      LIBMTP_file_t *self = LIBMTP_Get_Filemetadata(Device(), AObjectID.toUInt());
      if (!self)
        return {};
      // Copied out because the metadata is destroyed before the walk.
      storage = self->storage_id;
      parent = self->item_id;
      level = LevelOf(self) + 1;
      LIBMTP_destroy_file_t(self);
    }
    QList<TMTPObject> list;
    Walk(storage, parent, level, ADepth, list);
    return list;
  }

  int StorageCount() override
  {
    TGuard g(this);
    // Device()->storage is filled by this call; without it the list could still be unread.
    Storages();
    int n = 0;
    for (LIBMTP_devicestorage_t *s = Device()->storage; s; s = s->next)
      ++n;
    return n;
  }
  QString StorageID(int AIndex) override
  {
    TGuard g(this);
    Storages();
    int n = 0;
    for (LIBMTP_devicestorage_t *s = Device()->storage; s; s = s->next, ++n)
      if (n == AIndex)
        return QString::number(s->id);
    // An index outside the list, negative ones included, ends here.
    return {};
  }

  // Looks in the root of each storage for the icon file and copies the first one that can be
  // fetched. When a fetch fails, whatever was written is removed and the next storage is tried.
  bool SaveDeviceIcon(const QString &AFolder) override
  {
    TGuard g(this);
    Storages();
    for (LIBMTP_devicestorage_t *s = Device()->storage; s; s = s->next) {
      LIBMTP_file_t *files = LIBMTP_Get_Files_And_Folders(Device(), s->id, LIBMTP_FILES_AND_FOLDERS_ROOT);
      // Zero stands for "not found", as no object has that id.
      uint32_t icon = 0;
      for (LIBMTP_file_t *f = files; f; f = f->next)
        if (f->filetype != LIBMTP_FILETYPE_FOLDER && f->filename &&
            QString::fromUtf8(f->filename).compare(u"DevIcon.fil", Qt::CaseInsensitive) == 0)
          icon = f->item_id;
      FreeFiles(files);
      if (icon) {
        const QString target = QDir(AFolder).filePath(QStringLiteral("devicon0.ico"));
        if (LIBMTP_Get_File_To_File(Device(), icon, QFile::encodeName(target).constData(), nullptr, nullptr) == 0)
          return true;
        LIBMTP_Clear_Errorstack(Device());
        QFile::remove(target);
      }
    }
    return false;
  }

  // Resolves the destination to a storage and a parent, refuses a name already there, then sends
  // the file with its details. The guard is held until the transfer ends, so other libmtp calls in
  // the process wait for it.
  void SendFile(const QString &AFolderID, const QString &AFile, const TMTPTransferObject &ATransfer) override
  {
    TGuard g(this);
    // The root is asked for by name (0 would let libmtp pick its default music folder).
    uint32_t storage = 0, parent = LIBMTP_FILES_AND_FOLDERS_ROOT;
    if (AFolderID.startsWith(QLatin1Char('s'))) {
      storage = AFolderID.mid(1).toUInt();
    } else {
      LIBMTP_file_t *folder = LIBMTP_Get_Filemetadata(Device(), AFolderID.toUInt());
      if (!folder)
        throw EMTPError(QStringLiteral("The destination folder is not on the device"));
      storage = folder->storage_id;
      parent = folder->item_id;
      LIBMTP_destroy_file_t(folder);
    }
    const QFileInfo info(AFile);
    const QString name = ATransfer.Name.isEmpty() ? info.fileName() : ATransfer.Name;
    // A player's folder may hold two objects of one name; a copy never makes the second.
    LIBMTP_file_t *children = LIBMTP_Get_Files_And_Folders(Device(), storage, parent);
    bool exists = false;
    // Both names are put in upper case, so "Song.MP3" counts as existing beside "song.mp3".
    for (LIBMTP_file_t *f = children; f; f = f->next)
      exists = exists || (f->filename && QString::fromUtf8(f->filename).toUpper() == name.toUpper());
    FreeFiles(children);
    if (exists)
      throw EMTPError(QString::fromLatin1(kMTPObjectExists));

    const QByteArray path = QFile::encodeName(AFile);
    int rc = 0;
    // Audio goes as a track because that carries the tags; everything else is sent as a plain file
    // with name, size and type.
    if (ATransfer.Kind == mtpkAudio) {
      LIBMTP_track_t *track = LIBMTP_new_track_t();
      track->parent_id = parent;
      track->storage_id = storage;
      // The track owns the strings made by Dup, and LIBMTP_destroy_track_t frees them after the
      // send.
      track->filename = Dup(name);
      track->filesize = quint64(info.size());
      track->filetype = FileTypeOf(AFile);
      track->title = Dup(ATransfer.Title);
      track->artist = Dup(ATransfer.Artist);
      track->album = Dup(ATransfer.Album);
      track->genre = Dup(ATransfer.Genre);
      if (ATransfer.Date.isValid())
        track->date = Dup(ATransfer.Date.toString(QStringLiteral("yyyyMMdd'T'000000")));
      track->tracknumber = uint16_t(ATransfer.TrackNumber);
      track->duration = uint32_t(ATransfer.Duration);
      track->samplerate = uint32_t(ATransfer.SampleRate);
      // Kilobits become bits per second, 192 giving 192000. Duration and sample rate are passed on
      // unscaled.
      track->bitrate = uint32_t(ATransfer.Bitrate) * 1000;
      // Stars from 0 to 5 become libmtp's 0 to 100: 3 gives 60. Values outside are clamped first,
      // so 7 gives 100 and -1 gives 0.
      track->rating = uint16_t(qBound(0, ATransfer.Rating, 5) * 20);
      track->usecount = uint32_t(ATransfer.PlayCount);
      // libmtp hands the last argument back to Progress, which turns it into this session again.
      // The callback runs inside this call, with both locks held.
      rc = LIBMTP_Send_Track_From_File(Device(), path.constData(), track, &Progress, this);
      LIBMTP_destroy_track_t(track);
    } else {
      LIBMTP_file_t *file = LIBMTP_new_file_t();
      file->parent_id = parent;
      file->storage_id = storage;
      file->filename = Dup(name);
      file->filesize = quint64(info.size());
      file->filetype = FileTypeOf(AFile);
      rc = LIBMTP_Send_File_From_File(Device(), path.constData(), file, &Progress, this);
      LIBMTP_destroy_file_t(file);
    }
    // The result is checked after the track or file is destroyed, so a failure does not leak it.
    if (rc != 0)
      throw EMTPError(ErrorText(Device()));
  }

  QString CreateFolder(const QString &AParentID, const QString &AName) override
  {
    TGuard g(this);
    uint32_t storage = 0, parent = LIBMTP_FILES_AND_FOLDERS_ROOT;
    if (AParentID.startsWith(QLatin1Char('s'))) {
      storage = AParentID.mid(1).toUInt();
    } else {
      LIBMTP_file_t *p = LIBMTP_Get_Filemetadata(Device(), AParentID.toUInt());
      if (!p)
        return {};
      storage = p->storage_id;
      parent = p->item_id;
      LIBMTP_destroy_file_t(p);
    }
    // LIBMTP_Create_Folder wants a writable buffer, so it gets a local copy of the name.
    QByteArray name = AName.toUtf8();
    const uint32_t id = LIBMTP_Create_Folder(Device(), name.data(), parent, storage);
    // Id 0 is libmtp's sign of failure; the caller sees it as an empty id, not as an exception.
    if (!id) {
      LIBMTP_Clear_Errorstack(Device());
      return {};
    }
    return QString::number(id);
  }

  bool DeleteObject(const QString &AObjectID) override
  {
    TGuard g(this);
    // Roots are turned away before the conversion: "s65537" is no number and would become object
    // 0.
    if (AObjectID.isEmpty() || AObjectID.startsWith(QLatin1Char('s')))
      return false;
    if (LIBMTP_Delete_Object(Device(), AObjectID.toUInt()) == 0)
      return true;
    LIBMTP_Clear_Errorstack(Device());
    return false;
  }

  std::optional<TMTPObject> GetObject(const QString &AObjectID) override
  {
    TGuard g(this);
    if (AObjectID.startsWith(QLatin1Char('s')) || AObjectID.isEmpty())
      return std::nullopt;
    LIBMTP_file_t *f = LIBMTP_Get_Filemetadata(Device(), AObjectID.toUInt());
    if (!f) {
      // A missing object is a normal answer here, so its error text must not stay for a later
      // ErrorText.
      LIBMTP_Clear_Errorstack(Device());
      return std::nullopt;
    }
    TMTPObject o = ObjectOf(f, LevelOf(f));
    LIBMTP_destroy_file_t(f);
    return o;
  }

  bool RenameObject(const QString &AObjectID, const QString &ANewName) override
  {
    TGuard g(this);
    // LIBMTP_Set_File_Name works on a metadata record, so the object is fetched first; this also
    // finds out whether it exists.
    LIBMTP_file_t *f = LIBMTP_Get_Filemetadata(Device(), AObjectID.toUInt());
    if (!f)
      return false;
    const int rc = LIBMTP_Set_File_Name(Device(), f, ANewName.toUtf8().constData());
    LIBMTP_destroy_file_t(f);
    if (rc != 0)
      LIBMTP_Clear_Errorstack(Device());
    return rc == 0;
  }

  QStringList SupportedExtensions() override
  {
    TGuard g(this);
    // libmtp allocates the array and the caller frees it. Starting from null keeps the free below
    // valid when the request fails.
    uint16_t *types = nullptr, count = 0;
    QStringList list;
    if (LIBMTP_Get_Supported_Filetypes(Device(), &types, &count) == 0)
      for (uint16_t i = 0; i < count; ++i) {
        const QString e = ExtensionOfFileType(types[i]);
        if (!e.isEmpty() && !list.contains(e))
          list << e;
      }
    std::free(types);
    return list;
  }

  void ChooseStorage(const QString &AStorageID) override
  {
    TGuard g(this);
    // A text that is no number becomes 0, which Chosen takes to mean the first storage.
    FStorage = AStorageID.toUInt();
  }

  // Follows the path from the root, asking the device for one listing per part and comparing names
  // without regard to case. The first match at each level is taken, and a part that is not found
  // ends the search with nullopt.
  std::optional<TMTPObject> ObjectAtPath(const QString &APath) override
  {
    TGuard g(this);
    const QStringList parts = APath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
      return std::nullopt;
    uint32_t parent = LIBMTP_FILES_AND_FOLDERS_ROOT;
    std::optional<TMTPObject> found;
    for (int level = 0; level < parts.size(); ++level) {
      // Chosen(false) makes sure the storage list is read and holds the chosen id. Otherwise 0 is
      // passed, with which libmtp looks across all storages.
      LIBMTP_file_t *files = LIBMTP_Get_Files_And_Folders(Device(), Chosen(false) ? FStorage : 0, parent);
      found.reset();
      for (LIBMTP_file_t *f = files; f && !found; f = f->next)
        if (f->filename && QString::fromUtf8(f->filename).toUpper() == parts[level].toUpper())
          found = ObjectOf(f, level);
      FreeFiles(files);
      if (!found)
        return std::nullopt;
      parent = found->ID.toUInt();
    }
    return found;
  }

  QString StorageRoot(const QString &AStorageID) override { return RootID(AStorageID.toUInt()); }

  bool ObjectExists(const QString &AObjectID) override
  {
    TGuard g(this);
    // A root is no object, so its id is accepted by its prefix without asking the device.
    if (AObjectID.startsWith(QLatin1Char('s')))
      return true;
    LIBMTP_file_t *f = LIBMTP_Get_Filemetadata(Device(), AObjectID.toUInt());
    if (!f)
      LIBMTP_Clear_Errorstack(Device());
    LIBMTP_destroy_file_t(f);
    return f != nullptr;
  }

  // Waits for a running call of another thread, as the guard is taken first. Clearing the pointer
  // makes later calls throw and a second Release, such as the destructor's, do nothing.
  void Release() override
  {
    TGuard g(this);
    if (FDevice)
      LIBMTP_Release_Device(FDevice);
    FDevice = nullptr;
  }

  // Takes no lock: the caller must hold the library's while using the pointer.
  LIBMTP_mtpdevice_t *Raw() { return Device(); }

private:
  // The session's lock, and inside it libmtp's: always in this order.
  struct TGuard
  {
    explicit TGuard(TLibMTPSession *ASession) : FSession(&ASession->Lock()), FLibrary(&LibraryLock()) {}
    // Members are built in the order declared here, whatever the initialiser list says, and
    // destroyed in reverse. Swapping them would turn the lock order round and let two threads
    // deadlock.
    QMutexLocker<QRecursiveMutex> FSession, FLibrary;
  };

  LIBMTP_mtpdevice_t *Device()
  {
    if (!FDevice)
      throw EMTPError(QStringLiteral("The device has been released"));
    return FDevice;
  }
  void Storages()
  {
    if (!FStorageRead) {
      LIBMTP_Get_Storage(Device(), LIBMTP_STORAGE_SORTBY_NOTSORTED);
      FStorageRead = true;
    }
  }
  // Finds the chosen storage, or the first when none is chosen; null when the chosen one is not on
  // the device. AReread asks the device again, for figures that change. A new reading replaces
  // libmtp's list, so the pointer must not be kept across one.
  LIBMTP_devicestorage_t *Chosen(bool AReread)
  {
    if (AReread || !FStorageRead) {
      LIBMTP_Get_Storage(Device(), LIBMTP_STORAGE_SORTBY_NOTSORTED);
      FStorageRead = true;
    }
    for (LIBMTP_devicestorage_t *s = Device()->storage; s; s = s->next)
      if (s->id == FStorage || FStorage == 0)
        return s;
    return nullptr;
  }
  int LevelOf(const LIBMTP_file_t *AFile)
  {
    int level = 0;
    uint32_t parent = AFile->parent_id;
    // Counts the folders above the object, asking the device for each: a file in Music/Album has
    // level 2. The limit ends the climb should the parent ids form a circle, and a parent that
    // cannot be read ends it early.
    while (parent != 0 && parent != LIBMTP_FILES_AND_FOLDERS_ROOT && level < 256) {
      LIBMTP_file_t *p = LIBMTP_Get_Filemetadata(Device(), parent);
      if (!p)
        break;
      parent = p->parent_id;
      LIBMTP_destroy_file_t(p);
      ++level;
    }
    return level;
  }
  // Copies everything it needs, so the record can be freed afterwards. The level comes from the
  // caller because the metadata does not hold it.
  static TMTPObject ObjectOf(const LIBMTP_file_t *AFile, int ALevel)
  {
    TMTPObject o;
    o.IsFolder = AFile->filetype == LIBMTP_FILETYPE_FOLDER;
    o.Name = AFile->filename ? QString::fromUtf8(AFile->filename) : QString();
    o.ID = QString::number(AFile->item_id);
    o.Level = ALevel;
    o.Size = qint64(AFile->filesize);
    // libmtp may give either value for an object in the root; both become the same root id that
    // StorageRoot returns.
    o.ParentID = AFile->parent_id == 0 || AFile->parent_id == LIBMTP_FILES_AND_FOLDERS_ROOT
                     ? RootID(AFile->storage_id)
                     : QString::number(AFile->parent_id);
    return o;
  }
  // A negative depth lists the whole subtree, 0 and 1 the direct children, 2 their children as
  // well. Each folder comes directly before its contents.
  void Walk(uint32_t AStorage, uint32_t AParent, int ALevel, int ADepth, QList<TMTPObject> &AList)
  {
    LIBMTP_file_t *files = LIBMTP_Get_Files_And_Folders(Device(), AStorage, AParent);
    QList<TMTPObject> here;
    for (LIBMTP_file_t *f = files; f; f = f->next)
      here << ObjectOf(f, ALevel);
    // The level is copied and libmtp's list freed before going deeper, so no native list is held
    // during the recursion or lost if it throws.
    FreeFiles(files);
    for (const TMTPObject &o : here) {
      AList << o;
      if (o.IsFolder && (ADepth < 0 || ADepth > 1))
        Walk(AStorage, o.ID.toUInt(), ALevel + 1, ADepth < 0 ? -1 : ADepth - 1, AList);
    }
  }
  static int Progress(uint64_t const ASent, uint64_t const ATotal, void const *const AData)
  {
    static_cast<TLibMTPSession *>(const_cast<void *>(AData))->Notify(ASent, ATotal);
    // Zero tells libmtp to go on; any other value would cancel the transfer.
    return 0;
  }

  LIBMTP_mtpdevice_t *FDevice = nullptr;
  // 0 means no storage was chosen.
  uint32_t FStorage = 0;
  bool FStorageRead = false;
};

// Keeps no list of devices: detection runs afresh for each request, and devices are matched by the
// text of their id.
class TLibMTPLibrary final : public TMTPLibrary
{
public:
  bool Available() override
  {
    QMutexLocker l(&LibraryLock());
    // The static makes LIBMTP_Init run once in the process, however many library objects there
    // are.
    static const bool started = [] {
      LIBMTP_Init();
      return true;
    }();
    return started;
  }

  QList<TMTPRawDevice> DetectRawDevices() override
  {
    QMutexLocker l(&LibraryLock());
    // libmtp has to be initialised before it detects anything. The lock is already held and is
    // taken a second time inside.
    Available();
    LIBMTP_raw_device_t *raw = nullptr;
    int count = 0;
    QList<TMTPRawDevice> list;
    // Other results, "no device attached" among them, give an empty list.
    if (LIBMTP_Detect_Raw_Devices(&raw, &count) == LIBMTP_ERROR_NONE)
      for (int i = 0; i < count; ++i)
        list << RawOf(raw[i]);
    std::free(raw);
    return list;
  }

  // A device that cannot be opened gives nullopt, but an EMTPError from the questions after that
  // reaches the caller. The session is local, so the device is released on the way out.
  std::optional<TMTPDeviceInfo> Probe(const TMTPRawDevice &ADevice, const QString &AIconFolder) override
  {
    std::unique_ptr<TMTPDeviceSession> session;
    try {
      session = OpenRaw(ADevice);
    } catch (const EMTPError &) {
      return std::nullopt;
    }
    TMTPDeviceInfo info;
    info.FriendlyName = session->FriendlyName();
    info.Model = session->Model();
    {
      // Raw takes no lock, so the library's is taken here. No guarded session method may be called
      // in this block, as that would take the two locks in the opposite order.
      QMutexLocker l(&LibraryLock());
      info.SerialNumber = TakeText(LIBMTP_Get_Serialnumber(static_cast<TLibMTPSession *>(session.get())->Raw()));
    }
    for (int i = 0; i < session->StorageCount(); ++i)
      info.Storages << TMTPStorageInfo{session->StorageID(i), QString()};
    if (!AIconFolder.isEmpty() && session->SaveDeviceIcon(AIconFolder))
      info.IconFile = QDir(AIconFolder).filePath(QStringLiteral("devicon0.ico"));
    return info;
  }

  std::unique_ptr<TMTPDeviceSession> Open(const QString &AID, const QString &AStorageID) override
  {
    for (const TMTPRawDevice &raw : DetectRawDevices())
      if (raw.ID() == AID) {
        auto session = OpenRaw(raw);
        // Chosen after opening, because OpenRaw gives a session without a chosen storage.
        session->ChooseStorage(AStorageID);
        return session;
      }
    throw EMTPError(QStringLiteral("The device %1 is not attached").arg(AID));
  }

private:
  // Detects again and looks for the id, since opening needs libmtp's own record and not the copy
  // in TMTPRawDevice. Throws when the device is gone or refuses to open.
  std::unique_ptr<TMTPDeviceSession> OpenRaw(const TMTPRawDevice &ADevice)
  {
    QMutexLocker l(&LibraryLock());
    LIBMTP_raw_device_t *raw = nullptr;
    int count = 0;
    LIBMTP_mtpdevice_t *device = nullptr;
    if (LIBMTP_Detect_Raw_Devices(&raw, &count) == LIBMTP_ERROR_NONE)
      for (int i = 0; i < count && !device; ++i) {
        if (RawOf(raw[i]).ID() == ADevice.ID())
          device = LIBMTP_Open_Raw_Device_Uncached(&raw[i]);
      }
    // Freed after the opening, which reads its entry from this array.
    std::free(raw);
    if (!device)
      throw EMTPError(QStringLiteral("The device %1 cannot be opened").arg(ADevice.ID()));
    // From here the session owns the device and releases it.
    return std::make_unique<TLibMTPSession>(device);
  }
};

} // namespace

std::unique_ptr<TMTPLibrary> CreateLibMTPLibrary() { return std::make_unique<TLibMTPLibrary>(); }

} // namespace tavrin::mtp
