// libgpod's headers come first: GLib names members after words Qt keeps as macros.
#include <gpod/itdb.h>

#include "platform/ipod/IpodConnector.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <sys/statvfs.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace tavrin::ipod {

namespace {

// Division by this drops the remainder: 5,000,000 free bytes are reported as 4.
constexpr std::uint64_t MB = 1024 * 1024;

// An unset field of libgpod is a null pointer; it becomes an empty string, so callers can compare
// and display it without a test of their own.
QString FromUtf8(const gchar *AText) { return AText ? QString::fromUtf8(AText) : QString(); }

// A GLib string handed over to us.
QString TakeString(gchar *AText)
{
  // The text is copied before its buffer is released. Null passes through both steps, as g_free
  // accepts it.
  QString result = FromUtf8(AText);
  g_free(AText);
  return result;
}

// Replaces a text owned by a libgpod structure. The new value is allocated with GLib because
// libgpod later releases it with g_free, and an empty text is stored as null, which FromUtf8 turns
// back into an empty one.
void SetString(gchar *&AField, const QString &AValue)
{
  g_free(AField);
  AField = AValue.isEmpty() ? nullptr : g_strdup(AValue.toUtf8().constData());
}

QString TakeError(GError *&AError, const QString &AFallback)
{
  QString text = AError && AError->message ? QString::fromUtf8(AError->message) : AFallback;
  // Releases the error and sets the caller's pointer to null, so the text has to be taken first.
  g_clear_error(&AError);
  return text;
}

// Counts the blocks an ordinary user may fill, in units of f_frsize: 250 blocks of 4096 bytes give
// 1,024,000. The cast comes before the multiplication so that it runs in 64 bits. A failed call
// yields 0, which AddTrack treats as no room.
std::uint64_t StatvfsFree(const QString &APath)
{
  struct statvfs info {};
  if (::statvfs(QFile::encodeName(APath).constData(), &info) != 0)
    return 0;
  return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

// The total size is taken from here even when another probe supplies the free space.
std::uint64_t StatvfsTotal(const QString &APath)
{
  struct statvfs info {};
  if (::statvfs(QFile::encodeName(APath).constData(), &info) != 0)
    return 0;
  return static_cast<std::uint64_t>(info.f_blocks) * info.f_frsize;
}

// The generations whose database libgpod reads but cannot write (it is kept by the device's own software).
bool IsWritableGeneration(Itdb_IpodGeneration AGeneration)
{
  switch (AGeneration) {
  case ITDB_IPOD_GENERATION_TOUCH_1:
  case ITDB_IPOD_GENERATION_TOUCH_2:
  case ITDB_IPOD_GENERATION_TOUCH_3:
  case ITDB_IPOD_GENERATION_TOUCH_4:
  case ITDB_IPOD_GENERATION_IPHONE_1:
  case ITDB_IPOD_GENERATION_IPHONE_2:
  case ITDB_IPOD_GENERATION_IPHONE_3:
  case ITDB_IPOD_GENERATION_IPHONE_4:
  case ITDB_IPOD_GENERATION_IPAD_1:
    return false;
  // A generation not named above, an unknown one included, counts as writable.
  default:
    return true;
  }
}

// The file type text iTunes shows, by the file's extension.
const char *FileType(const QString &ASuffix)
{
  // Lower case first, so "MP3" and "mp3" find the same text.
  const QString suffix = ASuffix.toLower();
  if (suffix == u"mp3")
    return "MPEG audio file";
  if (suffix == u"m4a" || suffix == u"m4b" || suffix == u"aac" || suffix == u"mp4")
    return "AAC audio file";
  if (suffix == u"wav")
    return "WAV audio file";
  if (suffix == u"aif" || suffix == u"aiff")
    return "AIFF audio file";
  return "Audio file";
}

// A file name from a track's tags: characters no file system takes become "_".
QString SafeFileName(QString AName)
{
  // Compiled once and reused. After the replacement the outer spaces go, then the leading dots, so
  // that the name is neither hidden nor a reference to a folder: "..AC/DC - Back?" becomes "AC_DC
  // - Back_". A name with nothing left becomes "track".
  static const QRegularExpression unsafe(QStringLiteral(R"([/\\:*?"<>|\x00-\x1f])"));
  AName.replace(unsafe, QStringLiteral("_"));
  AName = AName.trimmed();
  while (AName.startsWith(u'.'))
    AName.remove(0, 1);
  return AName.isEmpty() ? QStringLiteral("track") : AName;
}

// For XML attribute values: besides the angle brackets and the ampersand this also replaces the
// double quote, which would otherwise end the attribute early.
QString Escaped(const QString &AText) { return AText.toHtmlEscaped(); }

} // namespace

// Mutex guards the devices, their databases and the last error; LockMutex guards only the set of
// reserved mount points. The two are never held together, so a thread waiting for a reservation
// does not stop other calls.
struct TIpodConnector::TPrivate
{
  // Owns its database and the lists taken out of it. The tracks in those lists still belong to the
  // database. An object must not be copied, as both copies would free the same memory, and is
  // therefore held through a shared pointer.
  struct TDevice
  {
    TMountedVolume Volume;
    Itdb_iTunesDB *Db = nullptr;
    // The lists the device made on the go, read with the database and kept out of its playlists.
    QList<Itdb_Playlist *> OnTheGo;
    // Set by changes that still have to be written. Refresh keeps a device in this state instead
    // of reading it again, which would discard them.
    bool Dirty = false;
    // True between StartSync and EndSync, so that libgpod is told once about each beginning and
    // end.
    bool InSync = false;
    // The last provisional picture number given out by AddArtToTrack; it starts from 0 whenever
    // the device is read anew.
    int ArtworkCount = 0;

    ~TDevice()
    {
      // These lists were unlinked from the database, so itdb_free does not reach them.
      for (Itdb_Playlist *list : OnTheGo)
        itdb_playlist_free(list);
      if (Db)
        itdb_free(Db);
    }
  };

  // May be empty, in which case Refresh finds no devices.
  TMountSource Mounts;
  // Never empty: SetFreeSpaceProbe puts StatvfsFree back when it is given an empty function, so
  // callers need no test.
  TFreeSpaceProbe Probe = StatvfsFree;
  std::mutex Mutex;
  QList<std::shared_ptr<TDevice>> Devices;
  QString LastError;
  // Stays 0 until a first copy succeeds; a refused or failed copy leaves the previous value.
  int LastAddedID = 0;

  // The in-process reservation of each mount point for one writer.
  std::mutex LockMutex;
  // Shared by all mount points, so a wake-up does not say which one became free.
  std::condition_variable LockFree;
  // Keyed by mount point and not by device number, because a Refresh may number the devices
  // differently.
  QSet<QString> Locked;

  // Each call: one caller at a time, the last error cleared, a failure kept for LastError and thrown on.
  template <typename TBody> auto Call(TBody ABody) -> decltype(ABody())
  {
    // The mutex is not recursive: a body run here must not call a public method that locks it
    // again, or the thread would block on itself.
    std::lock_guard lock(Mutex);
    LastError.clear();
    try {
      // A body that reports failure through its return value writes LastError itself; it is
      // cleared before the body runs, so that text survives the return.
      return ABody();
    } catch (const EIpodError &e) {
      LastError = e.Message();
      throw;
    }
  }

  TDevice &Device(int AIndex)
  {
    // Device numbers count from 0. The reference returned is good only while Mutex is held, since
    // Refresh and ForgetDevice can drop the device.
    if (AIndex < 0 || AIndex >= Devices.size())
      throw EIpodError(QStringLiteral("There is no iPod number %1.").arg(AIndex));
    return *Devices[AIndex];
  }

  static Itdb_Playlist *Playlist(TDevice &ADevice, int AIndex)
  {
    // A negative index becomes a huge unsigned one, for which the lookup finds nothing; it is
    // refused below along with those past the end. The numbering leaves out the lists made on the
    // go, which Read has removed.
    auto *list = static_cast<Itdb_Playlist *>(g_list_nth_data(ADevice.Db->playlists, static_cast<guint>(AIndex)));
    if (AIndex < 0 || !list)
      throw EIpodError(QStringLiteral("The iPod has no playlist number %1.").arg(AIndex));
    return list;
  }

  static Itdb_Playlist *OnTheGo(TDevice &ADevice, int AIndex)
  {
    // Numbered separately from the playlists, from 0. SaveChanges empties this list, so no such
    // number is valid after it.
    if (AIndex < 0 || AIndex >= ADevice.OnTheGo.size())
      throw EIpodError(QStringLiteral("The iPod has no on-the-go playlist number %1.").arg(AIndex));
    return ADevice.OnTheGo[AIndex];
  }

  static Itdb_Track *TrackByID(TDevice &ADevice, int AID)
  {
    // Looks the id up among the current ones. Ids can change when the database is written, so
    // callers have to carry theirs over with the pairs SaveChanges returns.
    Itdb_Track *track = itdb_track_by_id(ADevice.Db, static_cast<guint32>(AID));
    if (!track)
      throw EIpodError(QStringLiteral("The iPod has no track with the id %1.").arg(AID));
    return track;
  }

  static TIpodTrackRecord Record(const Itdb_Track *ATrack)
  {
    TIpodTrackRecord r;
    // The path on the device is kept with ":" between its folders.
    r.File = FromUtf8(ATrack->ipod_path).replace(u':', u'/');
    r.Album = FromUtf8(ATrack->album);
    r.AlbumArtist = FromUtf8(ATrack->albumartist);
    r.TotalTracks = ATrack->tracks;
    r.Artist = FromUtf8(ATrack->artist);
    r.Bitrate = ATrack->bitrate;
    r.Comment = FromUtf8(ATrack->comment);
    r.Composer = FromUtf8(ATrack->composer);
    r.CDNumber = ATrack->cd_nr;
    r.Genre = FromUtf8(ATrack->genre);
    r.Length = ATrack->tracklen;
    r.Title = FromUtf8(ATrack->title);
    r.TotalCDs = ATrack->cds;
    r.TrackNumber = ATrack->track_nr;
    r.Year = ATrack->year;
    r.TrackID = static_cast<int>(ATrack->id);
    // A time of 0 means never played; LastPlayed then keeps its default value instead of showing
    // 1970.
    if (ATrack->time_played > 0)
      r.LastPlayed = QDateTime::fromSecsSinceEpoch(ATrack->time_played);
    r.FileSize = ATrack->size;
    r.Compilation = ATrack->compilation != 0;
    r.PlayCount = static_cast<int>(ATrack->playcount);
    // libgpod keeps 20 points for a star, so 80 becomes 4. AddTrack does the reverse.
    r.Rating = static_cast<int>(ATrack->rating / ITDB_RATING_STEP);
    r.SampleRate = ATrack->samplerate;
    r.ArtistSort = FromUtf8(ATrack->sort_artist);
    r.HasLyrics = ATrack->lyrics_flag != 0;
    return r;
  }

  // The track off the database, its playlists and the lists made on the go.
  static void Unlink(TDevice &ADevice, Itdb_Track *ATrack)
  {
    // itdb_track_remove takes the track only out of the track list and then frees it. Each
    // playlist that still held it would be left with a dangling pointer, so they are emptied of it
    // first.
    for (GList *l = ADevice.Db->playlists; l; l = l->next) {
      auto *list = static_cast<Itdb_Playlist *>(l->data);
      // Repeated because a playlist may hold the same track several times and each call removes
      // one entry.
      while (itdb_playlist_contains_track(list, ATrack))
        itdb_playlist_remove_track(list, ATrack);
    }
    for (Itdb_Playlist *list : ADevice.OnTheGo)
      while (itdb_playlist_contains_track(list, ATrack))
        itdb_playlist_remove_track(list, ATrack);
    // Must come last: the track's memory is gone after this, and callers must not touch their
    // pointer again.
    itdb_track_remove(ATrack);
  }

  // How many lists made on the go libgpod appends to the playlists it read: one for each numbered on-the-go
  // file that holds entries, when the device has the first file.
  static int OnTheGoFiles(const QString &AItunesDir)
  {
    const QDir dir(AItunesDir);
    const QStringList names = dir.entryList(QDir::Files);
    // Matches without regard to letter case but returns the name as it is on disk, so that the
    // file also opens on a case-sensitive file system.
    auto find = [&names](const QString &AName) {
      for (const QString &name : names)
        if (name.compare(AName, Qt::CaseInsensitive) == 0)
          return name;
      return QString();
    };
    if (find(QStringLiteral("OTGPlaylistInfo")).isEmpty())
      return 0;
    int lists = 0;
    // The numbers run from 1 to the first gap. With files 1, 2 and 4 present, the fourth is not
    // reached and at most 2 are counted.
    for (int i = 1;; ++i) {
      const QString name = find(QStringLiteral("OTGPlaylistInfo_%1").arg(i));
      if (name.isEmpty())
        break;
      QFile file(dir.filePath(name));
      if (!file.open(QIODevice::ReadOnly))
        break;
      const QByteArray head = file.read(16);
      // The first 16 bytes hold the tag and, in the last four, the number of entries with the low
      // byte first: 3, 1, 0, 0 means 3 + 256 = 259. A short file or another tag is not counted,
      // but the search goes on.
      if (head.size() == 16 && head.startsWith("mhpo")) {
        const auto *bytes = reinterpret_cast<const unsigned char *>(head.constData());
        // The top byte is made unsigned before its shift; as an int, a value of 128 or more would
        // run into the sign bit.
        const quint32 entries = bytes[12] | (bytes[13] << 8) | (bytes[14] << 16) | (quint32(bytes[15]) << 24);
        if (entries > 0)
          ++lists;
      }
    }
    return lists;
  }

  // Null tells Refresh to leave the volume out. The caller must hold Mutex, as LastError may be
  // written.
  std::shared_ptr<TDevice> Read(const TMountedVolume &AVolume)
  {
    const QByteArray mount = QFile::encodeName(AVolume.MountPoint);
    gchar *itunes = itdb_get_itunes_dir(mount.constData());
    const QString itunesDir = itunes ? QFile::decodeName(itunes) : QString();
    g_free(itunes);
    // An ordinary volume without the iTunes folder is no error, so LastError is left alone.
    if (itunesDir.isEmpty() || !QFileInfo(itunesDir).isDir())
      return nullptr;
    GError *error = nullptr;
    Itdb_iTunesDB *db = itdb_parse(mount.constData(), &error);
    if (!db) {
      // Recorded but not thrown, so one unreadable iPod does not keep Refresh from reading the
      // other volumes.
      LastError = TakeError(error, QStringLiteral("The iPod's database at %1 cannot be read.").arg(AVolume.MountPoint));
      return nullptr;
    }
    g_clear_error(&error);
    auto device = std::make_shared<TDevice>();
    device->Volume = AVolume;
    device->Db = db;
    // The count comes from files and the list from the parsed database; the smaller number keeps
    // the loop below from taking more lists than there are.
    const int onTheGo = std::min<int>(OnTheGoFiles(itunesDir), static_cast<int>(g_list_length(db->playlists)));
    for (int i = 0; i < onTheGo; ++i) {
      // The on-the-go lists stand at the end. They are taken from the back and put in front, which
      // preserves their order: from All, Gym, A, B with a count of 2, B is taken, then A, and the
      // result is A, B.
      auto *list = static_cast<Itdb_Playlist *>(g_list_last(db->playlists)->data);
      // The master list holds all tracks and has to stay in the database, whatever the count says.
      if (itdb_playlist_is_mpl(list))
        break;
      // Unlinking does not free the list; from here on the device object owns it.
      itdb_playlist_unlink(list);
      device->OnTheGo.prepend(list);
    }
    return device;
  }

  // "On-The-Go 1", "On-The-Go 2", ...: the first that no playlist of the device is named (in any letter case).
  static QString FreeOTGName(const TDevice &ADevice)
  {
    // With "on-the-go 1" and "On-The-Go 3" taken, the result is "On-The-Go 2": the first gap is
    // used, not the number after the highest.
    QSet<QString> taken;
    for (GList *l = ADevice.Db->playlists; l; l = l->next)
      taken.insert(FromUtf8(static_cast<Itdb_Playlist *>(l->data)->name).toLower());
    for (int n = 1;; ++n) {
      const QString name = QStringLiteral("On-The-Go %1").arg(n);
      if (!taken.contains(name.toLower()))
        return name;
    }
  }

  static const Itdb_IpodInfo *Info(const TDevice &ADevice)
  {
    // Null when the database carries no device description. The callers each choose their own
    // answer for that case.
    return ADevice.Db->device ? itdb_device_get_ipod_info(ADevice.Db->device) : nullptr;
  }

  static bool Writable(const TDevice &ADevice)
  {
    const Itdb_IpodInfo *info = Info(ADevice);
    // An iPod that cannot be identified is taken as writable.
    return !info || IsWritableGeneration(info->ipod_generation);
  }
};

TIpodConnector::TIpodConnector(TMountSource AMounts) : d(std::make_unique<TPrivate>())
{
  // No volume is looked at yet: the device list stays empty until the first Refresh.
  d->Mounts = std::move(AMounts);
}

// Defined here because the unique pointer needs the complete TPrivate to delete it. The databases
// are freed without being written, so unsaved changes are lost.
TIpodConnector::~TIpodConnector() = default;

void TIpodConnector::SetFreeSpaceProbe(TFreeSpaceProbe AProbe)
{
  std::lock_guard lock(d->Mutex);
  d->Probe = AProbe ? std::move(AProbe) : TFreeSpaceProbe(StatvfsFree);
}

int TIpodConnector::DeviceCount()
{
  // Nothing in here throws, so the lock and the cleared error are enough without Call.
  std::lock_guard lock(d->Mutex);
  d->LastError.clear();
  return static_cast<int>(d->Devices.size());
}

QString TIpodConnector::DeviceDescription(int ADevice)
{
  return d->Call([&] {
    TPrivate::TDevice &device = d->Device(ADevice);
    const QString mount = device.Volume.MountPoint;
    QString name = device.Volume.Label;
    // An unlabelled volume is named after the last folder of its mount point: "/media/IPOD" gives
    // "IPOD".
    if (name.isEmpty())
      name = QFileInfo(mount).fileName();
    QString family;
    int familyID = 0;
    if (const Itdb_IpodInfo *info = TPrivate::Info(device)) {
      family = FromUtf8(itdb_info_get_ipod_generation_string(info->ipod_generation));
      familyID = static_cast<int>(info->ipod_model);
    }
    const QString serial =
        device.Db->device ? TakeString(itdb_device_get_sysinfo(device.Db->device, "FirewireGuid")) : QString();
    // One arg call with all nine values replaces the placeholders in a single pass. With chained
    // calls, a volume label containing "%3" would itself be taken for a placeholder.
    return QStringLiteral("<devices><device drive-letter=\"%1\" drive-name=\"%2\" db-version=\"%3\" family=\"%4\" "
                          "family-id=\"%5\" serial=\"%6\" available-free-space=\"%7\" total-size=\"%8\" "
                          "is-writable=\"%9\"/></devices>")
        .arg(Escaped(mount), Escaped(name), QString::number(device.Db->version), Escaped(family),
             QString::number(familyID), Escaped(serial), QString::number(d->Probe(mount) / MB),
             QString::number(StatvfsTotal(mount) / MB),
             TPrivate::Writable(device) ? QStringLiteral("true") : QStringLiteral("false"));
  });
}

// A bad device or playlist number throws, while the other refusals return a code and leave their
// reason in LastError. The checks come first, then the entry in the loaded database, then the file
// copy. The audio file is on the device when this returns, but the database there changes only
// with SaveChanges. A negative APlaylist means the master list alone.
int TIpodConnector::AddTrack(int ADevice, const QString &ASourceFile, const TIpodTrackRecord &ATrack, int APlaylist)
{
  return d->Call([&] {
    TPrivate::TDevice &device = d->Device(ADevice);
    Itdb_Playlist *playlist = APlaylist >= 0 ? TPrivate::Playlist(device, APlaylist) : nullptr;
    if (!TPrivate::Writable(device)) {
      d->LastError = QStringLiteral("The database of this iPod cannot be written.");
      return arFailed;
    }
    const QFileInfo source(ASourceFile);
    if (!source.isFile()) {
      d->LastError = QStringLiteral("The file %1 cannot be found.").arg(ASourceFile);
      return arFailed;
    }
    // One walk over the device's tracks for both the twin and the highest id: a copy of thousands of files
    // makes it once per file. The numbers are compared first, the texts only when they agree.
    const QByteArray artist = ATrack.Artist.toUtf8(), album = ATrack.Album.toUtf8(), title = ATrack.Title.toUtf8();
    // libgpod numbers the tracks only when it writes; until then a new track takes the next free id.
    guint32 highest = 0;
    for (GList *l = device.Db->tracks; l; l = l->next) {
      const auto *t = static_cast<const Itdb_Track *>(l->data);
      highest = std::max(highest, t->id);
      // A missing text counts as an empty one, so untagged tracks are recognised as well. Texts
      // must agree byte for byte, letter case included.
      if (t->track_nr == ATrack.TrackNumber && t->tracklen == ATrack.Length &&
          g_strcmp0(t->title ? t->title : "", title.constData()) == 0 &&
          g_strcmp0(t->artist ? t->artist : "", artist.constData()) == 0 &&
          g_strcmp0(t->album ? t->album : "", album.constData()) == 0) {
        d->LastError = QStringLiteral("The track is on the iPod already.");
        return arAlreadyThere;
      }
    }
    // Only the size of the audio file is compared with the free space.
    if (d->Probe(device.Volume.MountPoint) < static_cast<std::uint64_t>(source.size())) {
      d->LastError = QStringLiteral("There is not enough room on the iPod.");
      return arNoRoom;
    }

    Itdb_Track *track = itdb_track_new();
    SetString(track->title, ATrack.Title);
    SetString(track->album, ATrack.Album);
    SetString(track->albumartist, ATrack.AlbumArtist);
    SetString(track->artist, ATrack.Artist);
    SetString(track->comment, ATrack.Comment);
    SetString(track->composer, ATrack.Composer);
    SetString(track->genre, ATrack.Genre);
    track->filetype = g_strdup(FileType(source.suffix()));
    track->tracks = ATrack.TotalTracks;
    track->track_nr = ATrack.TrackNumber;
    track->cd_nr = ATrack.CDNumber;
    track->cds = ATrack.TotalCDs;
    track->year = ATrack.Year;
    track->bitrate = ATrack.Bitrate;
    track->tracklen = ATrack.Length;
    // The field has 16 bits: 96000 would wrap round to 30464, so higher rates are stored as 65535.
    track->samplerate = static_cast<guint16>(std::clamp(ATrack.SampleRate, 0, 65535));
    // 4 stars are stored as 80; a rating of 7 is limited to 5 and stored as 100.
    track->rating = static_cast<guint32>(std::clamp(ATrack.Rating, 0, 5)) * ITDB_RATING_STEP;
    track->compilation = ATrack.Compilation ? 1 : 0;
    track->lyrics_flag = ATrack.HasLyrics ? 1 : 0;
    track->size = static_cast<guint32>(source.size());
    track->mediatype = ITDB_MEDIATYPE_AUDIO;
    track->time_added = static_cast<time_t>(QDateTime::currentSecsSinceEpoch());
    track->time_modified = track->time_added;

    // With ids 52, 97 and 60 on the device, the new track gets 98. SaveChanges reports the final
    // id if the write changes it.
    track->id = highest + 1;
    // The track has to belong to the database before the copy, because libgpod finds the mount
    // point through it. A position of -1 appends.
    itdb_track_add(device.Db, track, -1);
    // The master list has to name each track of the device. When the chosen playlist is the master
    // list itself, the test below prevents a second entry.
    itdb_playlist_add_track(itdb_playlist_mpl(device.Db), track, -1);
    if (playlist && !itdb_playlist_is_mpl(playlist))
      itdb_playlist_add_track(playlist, track, -1);
    device.Dirty = true;

    GError *error = nullptr;
    if (!itdb_cp_track_to_ipod(track, QFile::encodeName(ASourceFile).constData(), &error)) {
      d->LastError = TakeError(error, QStringLiteral("The file %1 cannot be copied to the iPod.").arg(ASourceFile));
      // Takes the entry out of the database and the playlists again and frees the track, which
      // must not be used afterwards.
      TPrivate::Unlink(device, track);
      return arFailed;
    }
    d->LastAddedID = static_cast<int>(track->id);
    return arCopied;
  });
}

QString TIpodConnector::LastError()
{
  // Does not go through Call, which would clear the very text asked for.
  std::lock_guard lock(d->Mutex);
  return d->LastError;
}

bool TIpodConnector::TrackExistsOnDevice(int ADevice, const QString &ATitle, const QString &AArtist,
                                         const QString &AAlbum, int ATrackNumber, int ALength)
{
  return d->Call([&] {
    TPrivate::TDevice &device = d->Device(ADevice);
    // The same five values decide here as in AddTrack's search for a twin. An unset text equals an
    // empty one, and the length must match exactly.
    for (GList *l = device.Db->tracks; l; l = l->next) {
      const auto *t = static_cast<const Itdb_Track *>(l->data);
      if (FromUtf8(t->title) == ATitle && FromUtf8(t->artist) == AArtist && FromUtf8(t->album) == AAlbum &&
          t->track_nr == ATrackNumber && t->tracklen == ALength)
        return true;
    }
    return false;
  });
}

// Waits until no one else has reserved the device's mount point. The reservation is not counted: a
// second call without an UnlockDevice in between waits, even in the same thread.
void TIpodConnector::LockDevice(int ADevice)
{
  // Mutex is released again before the wait; UnlockDevice needs it to find its mount point and
  // could otherwise never end the wait.
  const QString mount = d->Call([&] { return d->Device(ADevice).Volume.MountPoint; });
  std::unique_lock lock(d->LockMutex);
  // The condition is tested again after each wake-up, which may be spurious or meant for another
  // mount point.
  d->LockFree.wait(lock, [this, &mount] { return !d->Locked.contains(mount); });
  d->Locked.insert(mount);
}

void TIpodConnector::UnlockDevice(int ADevice)
{
  // The mount point is looked up anew, so ADevice must still be the number of the device that was
  // locked.
  const QString mount = d->Call([&] { return d->Device(ADevice).Volume.MountPoint; });
  {
    std::lock_guard lock(d->LockMutex);
    d->Locked.remove(mount);
  }
  // Wakes all waiters, as a single wake-up could go to one waiting for a different mount point.
  d->LockFree.notify_all();
}

// Writes the database and returns the old and new id of each track that was renumbered, so that
// callers can correct the ids they hold.
QList<TIpodIdChange> TIpodConnector::SaveChanges(int ADevice)
{
  return d->Call([&] {
    TPrivate::TDevice &device = d->Device(ADevice);
    if (!TPrivate::Writable(device))
      throw EIpodError(QStringLiteral("The database of this iPod cannot be written."));
    // Keyed by the track's address, which stays the same through the write while the id may not.
    QHash<Itdb_Track *, guint32> before;
    for (GList *l = device.Db->tracks; l; l = l->next)
      before.insert(static_cast<Itdb_Track *>(l->data), static_cast<Itdb_Track *>(l->data)->id);
    // libgpod removes the on-the-go files when it writes: the lists made on the device are kept as playlists of
    // their own ("On-The-Go 1", ...), as the device's own software keeps them, instead of being lost.
    for (Itdb_Playlist *list : std::as_const(device.OnTheGo)) {
      // Asked again for each list, after the previous one was added, so two lists get two
      // different names.
      const QByteArray name = TPrivate::FreeOTGName(device).toUtf8();
      g_free(list->name);
      list->name = g_strdup(name.constData());
      // The database owns the list from here on. OnTheGo is cleared after the loop, so the
      // device's destructor does not free it a second time.
      itdb_playlist_add(device.Db, list, -1);
    }
    device.OnTheGo.clear();
    GError *error = nullptr;
    if (!itdb_write(device.Db, &error))
      throw EIpodError(TakeError(error, QStringLiteral("The iPod's database cannot be written.")));
    g_clear_error(&error);
    // Reached only after a successful write. When the write fails, a device with pending changes
    // stays marked and Refresh keeps it.
    device.Dirty = false;
    QList<TIpodIdChange> changes;
    for (GList *l = device.Db->tracks; l; l = l->next) {
      auto *track = static_cast<Itdb_Track *>(l->data);
      // A track with id 98 before the write and 1046 after it yields the pair 98, 1046; unchanged
      // ids are left out.
      const guint32 old = before.value(track, track->id);
      if (old != track->id) {
        changes.append({static_cast<int>(old), static_cast<int>(track->id)});
        if (d->LastAddedID == static_cast<int>(old))
          d->LastAddedID = static_cast<int>(track->id);
      }
    }
    return changes;
  });
}

QList<int> TIpodConnector::TrackIDs(int ADevice)
{
  return d->Call([&] {
    QList<int> ids;
    // In the order of the database, so the position in this list is the index GetTrack takes.
    for (GList *l = d->Device(ADevice).Db->tracks; l; l = l->next)
      ids << static_cast<int>(static_cast<Itdb_Track *>(l->data)->id);
    return ids;
  });
}

int TIpodConnector::NumberOfTracks(int ADevice)
{
  return d->Call([&] { return static_cast<int>(g_list_length(d->Device(ADevice).Db->tracks)); });
}

TIpodTrackRecord TIpodConnector::GetTrack(int ADevice, int AIndex)
{
  return d->Call([&] {
    TPrivate::TDevice &device = d->Device(ADevice);
    // AIndex is a position from 0, not a track id; it shifts when an earlier track is deleted.
    auto *track = static_cast<Itdb_Track *>(g_list_nth_data(device.Db->tracks, static_cast<guint>(AIndex)));
    if (AIndex < 0 || !track)
      throw EIpodError(QStringLiteral("The iPod has no track number %1.").arg(AIndex));
    return TPrivate::Record(track);
  });
}

int TIpodConnector::FreeSpace(int ADevice)
{
  return d->Call([&] { return static_cast<int>(d->Probe(d->Device(ADevice).Volume.MountPoint) / MB); });
}

bool TIpodConnector::CanWrite(int ADevice)
{
  return d->Call([&] { return TPrivate::Writable(d->Device(ADevice)); });
}

// The lock flag asks for the device to be reserved around the deletion; in this process the reservation is the
// caller's LockDevice, which it holds already when it passes the flag.
void TIpodConnector::DeleteTracks(int ADevice, const QString &ATrackList, bool)
{
  return d->Call([&] {
    TPrivate::TDevice &device = d->Device(ADevice);
    for (int id : ParseTrackList(ATrackList)) {
      Itdb_Track *track = itdb_track_by_id(device.Db, static_cast<guint32>(id));
      // Ids no longer on the device are passed over, so the rest of the list is still deleted.
      if (!track)
        continue;
      // Asked for before Unlink, which frees the track. It is empty when the track has no file on
      // the device.
      const QString file = TakeString(itdb_filename_on_ipod(track));
      TPrivate::Unlink(device, track);
      // The file goes at once; the database on the device follows with the next SaveChanges.
      if (!file.isEmpty())
        QFile::remove(file);
      device.Dirty = true;
    }
  });
}

int TIpodConnector::LastAddedTrackID()
{
  std::lock_guard lock(d->Mutex);
  return d->LastAddedID;
}

int TIpodConnector::AddArtToTrack(int ADevice, const QString &APicture, int ATrackID)
{
  return d->Call([&] {
    TPrivate::TDevice &device = d->Device(ADevice);
    Itdb_Track *track = TPrivate::TrackByID(device, ATrackID);
    // Without a device description artwork counts as unsupported, unlike writing, which is then
    // assumed to work.
    if (!device.Db->device || !itdb_device_supports_artwork(device.Db->device))
      throw EIpodError(QStringLiteral("This iPod shows no artwork."));
    if (!itdb_track_set_thumbnails(track, QFile::encodeName(APicture).constData()))
      throw EIpodError(QStringLiteral("The picture %1 cannot be read.").arg(APicture));
    device.Dirty = true;
    // libgpod numbers the pictures when it writes; until then each gets the next number of this device.
    return ++device.ArtworkCount;
  });
}

void TIpodConnector::CopyTracksFromDevice(int ADevice, const QString &ATrackList, const QString &AFolder)
{
  // The loop stands outside Call because each copy locks for itself. The first failure ends it
  // with an exception, and the files copied before stay in the folder.
  for (int id : ParseTrackList(ATrackList))
    CopyTrackFromDevice(ADevice, id, AFolder);
}

int TIpodConnector::PlaylistCount(int ADevice)
{
  // Includes the master list; lists made on the go are counted by NumberOfOTGPlaylists.
  return d->Call([&] { return static_cast<int>(g_list_length(d->Device(ADevice).Db->playlists)); });
}

TIpodPlaylistInfo TIpodConnector::GetPlaylistInfo(int ADevice, int APlaylist)
{
  return d->Call([&] {
    Itdb_Playlist *list = TPrivate::Playlist(d->Device(ADevice), APlaylist);
    return TIpodPlaylistInfo{static_cast<int>(itdb_playlist_tracks_number(list)), FromUtf8(list->name),
                             itdb_playlist_is_mpl(list) != FALSE};
  });
}

TIpodTrackRecord TIpodConnector::GetTrackFromPlaylist(int ADevice, int APlaylist, int APosition)
{
  return d->Call([&] {
    Itdb_Playlist *list = TPrivate::Playlist(d->Device(ADevice), APlaylist);
    auto *track = static_cast<Itdb_Track *>(g_list_nth_data(list->members, static_cast<guint>(APosition)));
    if (APosition < 0 || !track)
      throw EIpodError(QStringLiteral("The playlist has no track number %1.").arg(APosition));
    return TPrivate::Record(track);
  });
}

QString TIpodConnector::CopyTrackFromDevice(int ADevice, int ATrackID, const QString &AFolder)
{
  return d->Call([&] {
    TPrivate::TDevice &device = d->Device(ADevice);
    Itdb_Track *track = TPrivate::TrackByID(device, ATrackID);
    const QString file = TakeString(itdb_filename_on_ipod(track));
    if (file.isEmpty())
      throw EIpodError(QStringLiteral("The file of track %1 is not on the iPod.").arg(ATrackID));
    const QString suffix = QFileInfo(file).suffix();
    const QString base = SafeFileName(FromUtf8(track->artist) + QStringLiteral(" - ") + FromUtf8(track->title));
    const QDir folder(AFolder);
    QString target = folder.filePath(suffix.isEmpty() ? base : base + u'.' + suffix);
    // QFile::copy does not overwrite, so a free name is looked for: if "A - B.mp3" exists, "A - B
    // (2).mp3" is tried, then "(3)". The path returned is the one used.
    for (int n = 2; QFileInfo::exists(target); ++n)
      target = folder.filePath(QStringLiteral("%1 (%2)").arg(base).arg(n) + (suffix.isEmpty() ? QString() : u'.' + suffix));
    // The folder is not created here; when it is missing, the copy fails and this throws.
    if (!QFile::copy(file, target))
      throw EIpodError(QStringLiteral("The file %1 cannot be copied to %2.").arg(file, target));
    return target;
  });
}

// Replaces the playlist's whole content with the given tracks in their order: a track the list
// does not name leaves the playlist, and an unknown id is skipped.
void TIpodConnector::UpdatePlaylistOrder(int ADevice, int APlaylist, const QString &ATrackList)
{
  return d->Call([&] {
    TPrivate::TDevice &device = d->Device(ADevice);
    Itdb_Playlist *list = TPrivate::Playlist(device, APlaylist);
    QList<Itdb_Track *> tracks;
    for (int id : ParseTrackList(ATrackList))
      if (Itdb_Track *track = itdb_track_by_id(device.Db, static_cast<guint32>(id)))
        tracks.append(track);
    // Frees only the links of the list; the tracks belong to the database. The head and the count
    // are reset with it so that the list is validly empty before it is filled.
    g_list_free(list->members);
    list->members = nullptr;
    list->num = 0;
    for (Itdb_Track *track : tracks)
      itdb_playlist_add_track(list, track, -1);
    device.Dirty = true;
  });
}

void TIpodConnector::CreateNewPlaylist(int ADevice, const QString &AName)
{
  return d->Call([&] {
    TPrivate::TDevice &device = d->Device(ADevice);
    // FALSE makes an ordinary list instead of a smart one. The database takes ownership, and since
    // the list goes to the end, the existing playlist numbers stay valid.
    itdb_playlist_add(device.Db, itdb_playlist_new(AName.toUtf8().constData(), FALSE), -1);
    device.Dirty = true;
  });
}

void TIpodConnector::DeletePlaylist(int ADevice, int APlaylist)
{
  return d->Call([&] {
    TPrivate::TDevice &device = d->Device(ADevice);
    Itdb_Playlist *list = TPrivate::Playlist(device, APlaylist);
    if (itdb_playlist_is_mpl(list))
      throw EIpodError(QStringLiteral("The iPod's own list of all tracks cannot be deleted."));
    // Frees the list and moves later playlists down by one number. The tracks and their files
    // remain on the device.
    itdb_playlist_remove(list);
    device.Dirty = true;
  });
}

void TIpodConnector::ChangePlaylistName(int ADevice, int APlaylist, const QString &AName)
{
  return d->Call([&] {
    TPrivate::TDevice &device = d->Device(ADevice);
    SetString(TPrivate::Playlist(device, APlaylist)->name, AName);
    device.Dirty = true;
  });
}

void TIpodConnector::DeleteTracksFromPlaylist(int ADevice, int APlaylist, const QString &ATrackList, bool)
{
  return d->Call([&] {
    TPrivate::TDevice &device = d->Device(ADevice);
    Itdb_Playlist *list = TPrivate::Playlist(device, APlaylist);
    for (int id : ParseTrackList(ATrackList))
      if (Itdb_Track *track = itdb_track_by_id(device.Db, static_cast<guint32>(id)))
        itdb_playlist_remove_track(list, track);
    device.Dirty = true;
  });
}

void TIpodConnector::CopyFilesToPlaylist(int ADevice, int APlaylist, const QString &ATrackList)
{
  return d->Call([&] {
    TPrivate::TDevice &device = d->Device(ADevice);
    Itdb_Playlist *list = TPrivate::Playlist(device, APlaylist);
    for (int id : ParseTrackList(ATrackList))
      itdb_playlist_add_track(list, TPrivate::TrackByID(device, id), -1);
    device.Dirty = true;
  });
}

int TIpodConnector::NumberOfTracksInOTGPlaylist(int ADevice, int AOnTheGo)
{
  return d->Call([&] {
    return static_cast<int>(itdb_playlist_tracks_number(TPrivate::OnTheGo(d->Device(ADevice), AOnTheGo)));
  });
}

int TIpodConnector::GetDBIDByOTGTrack(int ADevice, int AOnTheGo, int APosition)
{
  return d->Call([&] {
    TPrivate::TDevice &device = d->Device(ADevice);
    Itdb_Playlist *list = TPrivate::OnTheGo(device, AOnTheGo);
    gpointer track = g_list_nth_data(list->members, static_cast<guint>(APosition));
    if (APosition < 0 || !track)
      throw EIpodError(QStringLiteral("The on-the-go playlist has no track number %1.").arg(APosition));
    // Returns the track's position in the database, not its id: the third track gives 2. That is
    // the index GetTrack expects.
    return g_list_index(device.Db->tracks, track);
  });
}

TIpodTrackRecord TIpodConnector::GetTrackByID(int ADevice, int ATrackID)
{
  return d->Call([&] { return TPrivate::Record(TPrivate::TrackByID(d->Device(ADevice), ATrackID)); });
}

void TIpodConnector::CreatePlaylistFromOTG(int ADevice, int AOnTheGo, const QString &AName)
{
  return d->Call([&] {
    TPrivate::TDevice &device = d->Device(ADevice);
    Itdb_Playlist *source = TPrivate::OnTheGo(device, AOnTheGo);
    // A copy is made and the source list stays among those made on the go, so SaveChanges adds it
    // as a playlist too unless DeleteOTGPlaylist has removed it.
    Itdb_Playlist *list = itdb_playlist_new(AName.toUtf8().constData(), FALSE);
    itdb_playlist_add(device.Db, list, -1);
    for (GList *l = source->members; l; l = l->next)
      itdb_playlist_add_track(list, static_cast<Itdb_Track *>(l->data), -1);
    device.Dirty = true;
  });
}

QString TIpodConnector::SuggestedOTGName(int ADevice)
{
  // The name is not reserved: until a playlist takes it, each call gives the same answer.
  return d->Call([&] { return TPrivate::FreeOTGName(d->Device(ADevice)); });
}

void TIpodConnector::DeleteOTGPlaylist(int ADevice, int AOnTheGo)
{
  return d->Call([&] {
    TPrivate::TDevice &device = d->Device(ADevice);
    Itdb_Playlist *list = TPrivate::OnTheGo(device, AOnTheGo);
    // Taken out of the device before it is freed, so that the destructor does not free it again.
    // Later on-the-go lists move down by one number.
    device.OnTheGo.removeAt(AOnTheGo);
    itdb_playlist_free(list);
  });
}

int TIpodConnector::NumberOfOTGPlaylists(int ADevice)
{
  return d->Call([&] { return static_cast<int>(d->Device(ADevice).OnTheGo.size()); });
}

void TIpodConnector::CopyFileToPlaylist(int ADevice, int APlaylist, int ATrackID)
{
  return d->Call([&] {
    TPrivate::TDevice &device = d->Device(ADevice);
    itdb_playlist_add_track(TPrivate::Playlist(device, APlaylist), TPrivate::TrackByID(device, ATrackID), -1);
    device.Dirty = true;
  });
}

bool TIpodConnector::SupportsOTG(int ADevice)
{
  return d->Call([&] {
    // An iPod that cannot be identified is assumed to have the feature.
    const Itdb_IpodInfo *info = TPrivate::Info(d->Device(ADevice));
    // The shuffles have no screen to make a list on.
    return !info || (info->ipod_generation != ITDB_IPOD_GENERATION_SHUFFLE_1 &&
                     info->ipod_generation != ITDB_IPOD_GENERATION_SHUFFLE_2 &&
                     info->ipod_generation != ITDB_IPOD_GENERATION_SHUFFLE_3 &&
                     info->ipod_generation != ITDB_IPOD_GENERATION_SHUFFLE_4);
  });
}

void TIpodConnector::Refresh()
{
  // Runs before the lock is taken, so a slow search for volumes does not hold up other calls.
  // Mounts is set only in the constructor and needs no guarding.
  const QList<TMountedVolume> volumes = d->Mounts ? d->Mounts() : QList<TMountedVolume>();
  std::lock_guard lock(d->Mutex);
  d->LastError.clear();
  QList<std::shared_ptr<TPrivate::TDevice>> devices;
  for (const TMountedVolume &volume : volumes) {
    // A device with unsaved changes at the same mount point is carried over with its loaded
    // database; others are read from disk again.
    auto kept = std::find_if(d->Devices.begin(), d->Devices.end(), [&volume](const auto &ADevice) {
      return ADevice->Volume.MountPoint == volume.MountPoint && ADevice->Dirty;
    });
    if (kept != d->Devices.end()) {
      (*kept)->Volume.Label = volume.Label;
      devices.append(*kept);
    } else if (auto device = d->Read(volume)) {
      devices.append(device);
    }
  }
  // Devices whose volume is gone are released here, unsaved changes included. Numbers follow the
  // new order of the volumes, so callers must not rely on earlier ones.
  d->Devices = devices;
}

bool TIpodConnector::DeviceIsAlive(int ADevice)
{
  std::lock_guard lock(d->Mutex);
  d->LastError.clear();
  // A number out of range is answered with false instead of an exception, so a caller can ask
  // about a device that has vanished.
  if (ADevice < 0 || ADevice >= d->Devices.size())
    return false;
  const QString mount = d->Devices[ADevice]->Volume.MountPoint;
  // Looks for the database file on the disk, not at the copy in memory, and yields null when the
  // file cannot be found.
  gchar *db = itdb_get_itunesdb_path(QFile::encodeName(mount).constData());
  const bool alive = db != nullptr;
  g_free(db);
  return alive;
}

void TIpodConnector::StartSync(int ADevice)
{
  return d->Call([&] {
    TPrivate::TDevice &device = d->Device(ADevice);
    // A repeated call does not start a second synchronisation. Calls are not counted, so a single
    // EndSync ends it.
    if (!device.InSync && !itdb_start_sync(device.Db))
      throw EIpodError(QStringLiteral("The iPod does not take a synchronisation now."));
    device.InSync = true;
  });
}

void TIpodConnector::EndSync(int ADevice)
{
  return d->Call([&] {
    TPrivate::TDevice &device = d->Device(ADevice);
    // Without a running synchronisation this does nothing, so it may be called on any way out.
    if (device.InSync)
      itdb_stop_sync(device.Db);
    device.InSync = false;
  });
}

QString TIpodConnector::MountPoint(int ADevice)
{
  return d->Call([&] { return d->Device(ADevice).Volume.MountPoint; });
}

void TIpodConnector::ForgetDevice(int ADevice)
{
  return d->Call([&] {
    // Called only for its range check, which throws before removeAt could get a bad index. Unsaved
    // changes are dropped, and later devices move down by one number.
    d->Device(ADevice);
    d->Devices.removeAt(ADevice);
  });
}

QString TIpodConnector::TrackListText(const QList<int> &AIds, bool AOrdered)
{
  QString text = QStringLiteral("<tracks>\r\n");
  // With AOrdered, ids 7 and 9 get the orders 0 and 1, which ParseTrackList uses to restore the
  // sequence.
  for (qsizetype i = 0; i < AIds.size(); ++i)
    text += AOrdered ? QStringLiteral("<track id=\"%1\" order=\"%2\"/>\r\n").arg(AIds[i]).arg(i)
                     : QStringLiteral("<track id=\"%1\"/>\r\n").arg(AIds[i]);
  return text + QStringLiteral("</tracks>");
}

QList<int> TIpodConnector::ParseTrackList(const QString &AText)
{
  // Expects the id before the optional order. Text that does not fit is passed over, so an empty
  // or foreign text gives an empty list.
  static const QRegularExpression line(QStringLiteral(R"re(<track\s+id="(-?\d+)"(?:\s+order="(-?\d+)")?\s*/>)re"));
  struct TEntry
  {
    int Id;
    int Order;
  };
  QList<TEntry> entries;
  bool allOrdered = true;
  for (auto it = line.globalMatch(AText); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    // A single entry without an order turns sorting off, and all entries then keep the sequence of
    // the text.
    allOrdered = allOrdered && m.hasCaptured(2);
    entries.append({m.captured(1).toInt(), m.hasCaptured(2) ? m.captured(2).toInt() : 0});
  }
  // Ids 5, 8, 3 with orders 2, 0, 1 come out as 8, 3, 5. The stable sort leaves entries with equal
  // orders as they were written.
  if (allOrdered)
    std::stable_sort(entries.begin(), entries.end(), [](const TEntry &A, const TEntry &B) { return A.Order < B.Order; });
  QList<int> ids;
  for (const TEntry &e : entries)
    ids.append(e.Id);
  return ids;
}

} // namespace tavrin::ipod
