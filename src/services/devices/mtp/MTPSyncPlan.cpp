/*
 * Works out what a synchronisation has to send to the player, and changes the player's storage on
 * the way. PrepareMTPSync passes one TMTPSyncPlan through fixed steps: read the listing, compute
 * destinations against it, delete strays when asked, make folders, then build the copy list and
 * the pictures. Later steps lean on earlier ones: the CopyItem flags decide which folders are
 * needed, the folder ids go into the copy entries, and the pictures find their folder through
 * those entries.
 */
#include "MTPSyncPlan.h"

#include "foundation/Paths.h"
#include "services/rename/ParseObject.h"
#include "tags/QWJAudioFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutexLocker>
#include <QImage>
#include <QSet>

namespace tavrin {

namespace {

// Player file systems ignore letter case.
QString Key(const QString &APath) { return APath.toUpper(); }

// The folder part of a "/" path with its trailing "/", empty for a name at the root.
QString FolderPart(const QString &APath)
{
  const qsizetype slash = APath.lastIndexOf(QLatin1Char('/'));
  // "Artist/Album/01.mp3" has its last slash at index 12, so the first 13 characters,
  // "Artist/Album/", come back. An empty result stands for the storage root in the methods below.
  return slash < 0 ? QString() : APath.left(slash + 1);
}

QString Dir(const TMTPFolderItem &AItem)
{
  return QStringLiteral("<DIR>%1, ID: %2, ParentID: %3").arg(AItem.ObjectName, AItem.ObjectID, AItem.ParentID);
}

// A sorted list without duplicates, ignoring case: a path sorts before the paths inside it.
QStringList SortedUnique(const QStringList &AList)
{
  QStringList sorted = AList;
  std::sort(sorted.begin(), sorted.end(),
            [](const QString &A, const QString &B) { return A.compare(B, Qt::CaseInsensitive) < 0; });
  QStringList unique;
  // Equal entries are neighbours after the sort, so a look at the last one kept is enough: "B/",
  // "a/", "A/" leaves two entries. Which spelling stays is not fixed, as std::sort does not keep
  // the order of equals.
  for (const QString &s : sorted)
    if (unique.isEmpty() || unique.last().compare(s, Qt::CaseInsensitive) != 0)
      unique << s;
  return unique;
}

struct TDeviceFile
{
  QString ID;
  qint64 Size = 0;
};

// Fills two views of the listing in one pass: the plan's ordered lists, and AFiles for look-ups by
// path. If two file paths differ just in case, the later one stays in AFiles while DeviceFiles has
// both.
void ReadStorage(mtp::TMTPDeviceSession &ADevice, TMTPSyncPlan &APlan, QHash<QString, TDeviceFile> &AFiles)
{
  APlan.Log << QStringLiteral("Present directories:");
  // The listing gives each folder before what it holds: paths follow the parents.
  QHash<QString, QString> folderPaths{{APlan.RootID, QString()}};
  for (const mtp::TMTPObject &o : ADevice.ListObjects(APlan.RootID, -1)) {
    // With "Music" at the root and "Live" in it, the hash grows to "Music/" and "Music/Live/", and
    // a file there becomes "Music/Live/a.mp3". An unknown parent id gives an empty prefix, as if
    // the object lay at the root.
    const QString parent = folderPaths.value(o.ParentID);
    TMTPFolderItem item;
    item.ObjectID = o.ID;
    item.ParentID = o.ParentID;
    item.ObjectName = o.Name;
    if (o.IsFolder) {
      item.SourcePath = parent + o.Name + QLatin1Char('/');
      folderPaths.insert(o.ID, item.SourcePath);
      APlan.DeviceFolders << item;
      APlan.Log << QStringLiteral("<DIR>%1 ID: %2, ParentID: %3").arg(o.Name, o.ID, o.ParentID);
    } else {
      item.SourcePath = parent + o.Name;
      item.Size = o.Size;
      APlan.DeviceFiles << item;
      AFiles.insert(Key(item.SourcePath), TDeviceFile{o.ID, o.Size});
    }
  }
  APlan.Log << QString();
}

// Gives a destination and a copy decision to each library file whose tags load. A file that fails
// is left out, so an index in Destinations can differ from the one in AIn.Files; AReplaces uses
// the Destinations index.
void PlanDestinations(const TMTPSyncInputs &AIn, const QStringList &AExtensions,
                      const QHash<QString, TDeviceFile> &AOnDevice, TMTPSyncPlan &APlan,
                      QHash<int, QString> &AReplaces)
{
  const TDeviceSyncTemplate &t = *AIn.Template;
  const bool defaultFolders = t.FolderTemplate().Template().FolderRowCount() == 0;
  TParseObject parser;
  if (!defaultFolders)
    parser.LoadCharacterReplacements();
  QSet<int> albums;
  for (int p = 0; p < AIn.Files.size(); ++p) {
    const QString &file = AIn.Files.at(p);
    TQWJAudioFile tags;
    if (!LoadSyncFileTags(tags, file))
      continue;
    QString folder;
    if (defaultFolders) {
      folder = DefaultSyncFolder(tags.AlbumArtist(), tags.Artist(), tags.Album(), AIn.UnknownArtist, AIn.UnknownAlbum);
    } else {
      parser.ClearVariables();
      parser.ReadAudioFileData(tags, file, p + 1);
      folder = parser.BuildDirRow(t.FolderTemplate().Template());
    }
    const QString first = folder.section(QLatin1Char('/'), 0, 0);
    if (!first.isEmpty())
      APlan.PreserveRootFolders << first;
    TSyncFilenameItem item;
    item.CurrentFilename = file;
    item.TranscodeItem = NeedsTranscoding(t, file, AExtensions, AIn.Reader);
    // "a.b.flac" becomes "a.b" plus the target extension, since completeBaseName cuts at the last
    // dot. The look-up below needs this converted name, or a track converted and sent by an
    // earlier run would not be found.
    QString name = paths::NameOf(file);
    if (item.TranscodeItem)
      name = QFileInfo(name).completeBaseName() + SyncTargetExtension(t.EncodingMode);
    item.DestinationFilename = folder + name;
    // An absent file is sent, one with another size is replaced, and otherwise nothing is sent. A
    // converted track counts as up to date once its name is there, because its size says nothing
    // when held against the library file's.
    const auto there = AOnDevice.constFind(Key(item.DestinationFilename));
    if (there == AOnDevice.constEnd()) {
      item.CopyItem = true;
    } else if (!item.TranscodeItem && there->Size != QFileInfo(file).size()) {
      // Sent again: the old object goes first, as a folder refuses a second object of one name.
      item.CopyItem = true;
      // The item is appended further down, so the present size is the index it will get: with 4
      // items planned, the key is 4. BuildCopyList reads the id back by that index, so nothing may
      // reorder or remove destinations in between.
      AReplaces.insert(int(APlan.Destinations.size()), there->ID);
    }
    if (AIn.AlbumIDOf) {
      const int album = AIn.AlbumIDOf(file);
      if (album != -1 && !albums.contains(album)) {
        albums.insert(album);
        TAlbumPictureItem picture;
        picture.SourcePath = paths::WithTrailingSlash(paths::FolderOf(file));
        picture.AlbumID = album;
        APlan.AlbumPictures << picture;
      }
    }
    APlan.Destinations << item;
  }
  APlan.PreserveRootFolders = SortedUnique(APlan.PreserveRootFolders);
}

void RemoveStrays(mtp::TMTPDeviceSession &ADevice, const TMTPSyncInputs &AIn, TMTPSyncPlan &APlan)
{
  QSet<QString> kept;
  // Destinations that need no copying count too, so the set has to come from the full list; the
  // copy list alone would turn up-to-date files into strays.
  for (const TSyncFilenameItem &item : std::as_const(APlan.Destinations))
    kept.insert(Key(item.DestinationFilename));
  QStringList masks;
  // Trimming lets "*.mp3; *.flac" work as well. An empty filter gives no masks, QDir::match then
  // finds no match and nothing is deleted.
  for (const QString &mask : AIn.AudioFilter.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    masks << mask.trimmed();
  for (const TMTPFolderItem &file : std::as_const(APlan.DeviceFiles)) {
    // Only audio files: the player's pictures, documents and its own files stay.
    if (kept.contains(Key(file.SourcePath)) || file.ObjectName.compare(u"folder.jpg", Qt::CaseInsensitive) == 0 ||
        !QDir::match(masks, file.ObjectName))
      continue;
    if (ADevice.DeleteObject(file.ObjectID)) {
      APlan.Log << QStringLiteral("Delete file: ") + file.SourcePath;
      APlan.Removed << file.SourcePath;
    }
  }
}

// Finds or creates the folder chain of the files to be sent and records an entry for each level in
// CreatedFolders, also when making it failed; ObjectID is then empty. Folders needed just by
// up-to-date files are not visited.
void MakeFolders(mtp::TMTPDeviceSession &ADevice, TMTPSyncPlan &APlan)
{
  APlan.Log << QStringLiteral("AFoldersOnMTPDeviceList:");
  for (const TMTPFolderItem &folder : std::as_const(APlan.DeviceFolders))
    APlan.Log << Dir(folder);
  QStringList folders;
  for (const TSyncFilenameItem &item : std::as_const(APlan.Destinations))
    if (item.CopyItem && !FolderPart(item.DestinationFilename).isEmpty())
      folders << FolderPart(item.DestinationFilename);
  folders = SortedUnique(folders);
  APlan.Log << QStringLiteral("SL:") << folders << QString();
  QStringList levels;
  // Climbs from the deepest folder to the root: "A/B/" contributes itself and "A/", and "A/C/"
  // adds "A/" again. SortedUnique leaves "A/", "A/B/", "A/C/", so a parent's id is known before
  // its children ask for it.
  for (QString folder : std::as_const(folders))
    for (; folder != u"/" && !folder.isEmpty(); folder = TMTPHelper::GetParentFolder(folder))
      levels << folder;
  levels = SortedUnique(levels);
  APlan.Log << QStringLiteral("SL3:") << levels << QString() << QStringLiteral("Processing SL3");
  QHash<QString, QString> made; // a level's id by its path
  for (const QString &level : std::as_const(levels)) {
    TMTPFolderItem entry;
    entry.SourcePath = level;
    const QString parent = TMTPHelper::GetParentFolder(level);
    APlan.Log << QStringLiteral("[SL3Item]: \"%1\"").arg(parent);
    entry.ParentID = parent == u"/" ? APlan.RootID : made.value(Key(parent));
    entry.ObjectName = TMTPHelper::GetLastFolderName(level);
    // The folder of that name in that parent: a folder of the same name elsewhere is another one.
    for (const TMTPFolderItem &folder : std::as_const(APlan.DeviceFolders))
      if (!entry.ParentID.isEmpty() && folder.ParentID == entry.ParentID &&
          Key(folder.ObjectName) == Key(entry.ObjectName)) {
        entry.ObjectID = folder.ObjectID;
        break;
      }
    if (entry.ObjectID.isEmpty() && !entry.ParentID.isEmpty()) {
      APlan.Log << QStringLiteral("Create: \"%1\", ParentID: \"%2\"").arg(entry.ObjectName, entry.ParentID);
      try {
        entry.ObjectID = ADevice.CreateFolder(entry.ParentID, entry.ObjectName);
        if (entry.ObjectID.isEmpty())
          throw mtp::EMTPError(QStringLiteral("the player did not make the folder %1").arg(level));
      } catch (const mtp::EMTPError &e) {
        APlan.Problems << QStringLiteral("Unable to create folder: %1 %2").arg(e.Message(), e.ClassName());
      }
    } else if (entry.ObjectID.isEmpty()) {
      APlan.Log << QStringLiteral("This parent was not handled: \"%1\", SourcePath: \"%2\"").arg(entry.ObjectName, level);
    }
    // Stored even when the id is empty: the levels below then find an empty parent, skip the
    // creation and are merely logged. One failed folder thus puts one line into Problems, not
    // another for each level under it.
    made.insert(Key(level), entry.ObjectID);
    APlan.CreatedFolders << entry;
  }
  APlan.Log << QStringLiteral("FolderList:");
  for (const TMTPFolderItem &folder : std::as_const(APlan.CreatedFolders))
    APlan.Log << Dir(folder);
}

// Adds one entry per destination with CopyItem set, in the same order, and PlanPictures counts on
// that pairing. ObjectID in these entries is the receiving folder, not a file; ReplacesID is empty
// when nothing is replaced.
void BuildCopyList(const TMTPSyncInputs &AIn, const QHash<int, QString> &AReplaces, TMTPSyncPlan &APlan)
{
  const TDeviceSyncTemplate &t = *AIn.Template;
  QHash<QString, QString> folderIDs;
  for (const TMTPFolderItem &folder : std::as_const(APlan.CreatedFolders))
    folderIDs.insert(Key(folder.SourcePath), folder.ObjectID);
  QStringList planned;
  QSet<QString> plannedKeys;
  for (int i = 0; i < APlan.Destinations.size(); ++i) {
    TSyncFilenameItem &item = APlan.Destinations[i];
    if (!item.CopyItem)
      continue;
    const QString folder = FolderPart(item.DestinationFilename);
    TMTPFolderItem entry;
    entry.ObjectID = folder.isEmpty() ? APlan.RootID : folderIDs.value(Key(folder));
    entry.ReplacesID = AReplaces.value(i);
    entry.ObjectName = paths::NameOf(item.DestinationFilename);
    if (item.TranscodeItem) {
      const TPlannedCopy copy = PlanConvertedCopy(AIn.TranscodingFolder, item.CurrentFilename,
                                                  SyncTargetExtension(t.EncodingMode), t.ForceTranscoding, planned,
                                                  &plannedKeys);
      if (copy.Reuse)
        item.TranscodeItem = false; // converted by an earlier run that ended early: sent as it is
      else
        APlan.Conversions.AddFile(item.CurrentFilename, -1, false);
      // From here CurrentFilename is the converted copy and SourceFilename the library file. For a
      // file sent directly SourceFilename is not set here, which is how PlanPictures tells the two
      // cases apart.
      item.SourceFilename = item.CurrentFilename;
      item.CurrentFilename = copy.File;
      entry.SourcePath = copy.File;
      APlan.Log << QStringLiteral("Transcode Item: %1  %2  %3").arg(item.DestinationFilename, entry.SourcePath, entry.ObjectID);
    } else {
      entry.SourcePath = item.CurrentFilename;
      entry.Size = QFileInfo(entry.SourcePath).size();
      APlan.Log << QStringLiteral("Item to copy: %1  %2  %3").arg(item.DestinationFilename, entry.SourcePath, entry.ObjectID);
    }
    APlan.CopyList << entry;
  }
}

// The picture as a JPEG file in the run's picture folder; empty when it cannot be read.
QString JpegOf(const QString &APicture, int AAlbumID, const QString &AFolder)
{
  const QString out = QDir(AFolder).filePath(QStringLiteral("%1.jpg").arg(AAlbumID));
  // QFile::copy does not overwrite, so a picture left under this name would make the copy below
  // fail.
  QFile::remove(out);
  const QString suffix = QFileInfo(APicture).suffix().toLower();
  // The suffix decides, not the content. A JPEG is copied as it is and loses no quality; other
  // formats are decoded and saved at quality 90.
  if (suffix == u"jpg" || suffix == u"jpeg" || suffix == u"jpe")
    return QFile::copy(APicture, out) ? out : QString();
  const QImage image(APicture);
  return !image.isNull() && image.save(out, "JPG", 90) ? out : QString();
}

// Plans at most one picture per album, and just for albums with a file in this run's copy list. It
// has to run after BuildCopyList, whose entries supply the target folder ids.
void PlanPictures(const TMTPSyncInputs &AIn, TMTPSyncPlan &APlan)
{
  if (!AIn.PictureOf || AIn.PictureFolder.isEmpty())
    return;
  QDir().mkpath(AIn.PictureFolder);
  const TDeviceSyncTemplate &t = *AIn.Template;
  QHash<QString, TMTPFolderItem> entryOf; // a sent library file's copy entry
  // The counter c moves on in step with CopyList: if destinations 0 and 2 are sent, they pair with
  // entries 0 and 1. The key is the library file, so a converted track is found by its source.
  for (int i = 0, c = 0; i < APlan.Destinations.size(); ++i) {
    const TSyncFilenameItem &item = APlan.Destinations.at(i);
    if (!item.CopyItem)
      continue;
    entryOf.insert(Key(item.SourceFilename.isEmpty() ? item.CurrentFilename : item.SourceFilename), APlan.CopyList.at(c));
    ++c;
  }
  QSet<int> done;
  for (const TSyncFilenameItem &item : std::as_const(APlan.Destinations)) {
    const QString library = item.SourceFilename.isEmpty() ? item.CurrentFilename : item.SourceFilename;
    const QString folder = paths::WithTrailingSlash(paths::FolderOf(library));
    const TAlbumPictureItem *album = nullptr;
    for (const TAlbumPictureItem &a : std::as_const(APlan.AlbumPictures))
      if (a.SourcePath.compare(folder, Qt::CaseInsensitive) == 0) {
        album = &a;
        break;
      }
    if (!album || done.contains(album->AlbumID))
      continue;
    // The folder the album's first sent file goes to, found by the library file (a converted copy lies elsewhere).
    QString target;
    for (const TSyncFilenameItem &other : std::as_const(APlan.Destinations)) {
      const QString source = other.SourceFilename.isEmpty() ? other.CurrentFilename : other.SourceFilename;
      if (other.CopyItem && paths::WithTrailingSlash(paths::FolderOf(source)).compare(folder, Qt::CaseInsensitive) == 0) {
        target = entryOf.value(Key(source)).ObjectID;
        break;
      }
    }
    if (target.isEmpty())
      continue;
    // Marked before the picture is looked for, so an album without a usable one is not tried again
    // for its other tracks.
    done.insert(album->AlbumID);
    // With TransferThumbnails set the thumbnail is asked for at once; otherwise it is the fallback
    // when the first call names no existing file.
    QString picture = t.TransferThumbnails ? QString() : AIn.PictureOf(album->AlbumID, false);
    if (picture.isEmpty() || !QFileInfo(picture).isFile())
      picture = AIn.PictureOf(album->AlbumID, true);
    if (picture.isEmpty() || !QFileInfo(picture).isFile())
      continue;
    const QString jpeg = JpegOf(picture, album->AlbumID, AIn.PictureFolder);
    if (jpeg.isEmpty())
      continue;
    APlan.Log << QStringLiteral("Copy picture: %1 to %1, p: %2, obj: %3").arg(jpeg, folder, target);
    TMTPFolderItem entry;
    entry.SourcePath = jpeg;
    entry.ObjectID = entry.ParentID = target;
    entry.OriginalName = picture;
    entry.Size = QFileInfo(jpeg).size();
    entry.AlbumID = album->AlbumID;
    APlan.Pictures << entry;
  }
}

} // namespace

TMTPSyncPlan PrepareMTPSync(mtp::TMTPDeviceSession &ADevice, const TMTPSyncInputs &AInputs)
{
  // Held until the function is left, also by an exception, so other users of this lock cannot
  // change the storage between the listing and the making of the folders.
  QMutexLocker hold(&ADevice.Lock());
  TMTPSyncPlan plan;
  const TDeviceSyncTemplate &t = *AInputs.Template;
  plan.RootID = ADevice.StorageRoot(AInputs.Storage);
  const QStringList extensions =
      SyncExtensions(t.SupportedFileFormats.isEmpty() ? QString::fromLatin1(kDefaultFolderFormats) : t.SupportedFileFormats);
  plan.Log << QStringLiteral("Extensions: ") << extensions.join(QLatin1Char('\n'));
  QHash<QString, TDeviceFile> onDevice;
  ReadStorage(ADevice, plan, onDevice);
  QHash<int, QString> replaces; // a destination's index: the object it replaces
  PlanDestinations(AInputs, extensions, onDevice, plan, replaces);
  if (AInputs.DeleteStrays)
    RemoveStrays(ADevice, AInputs, plan);
  MakeFolders(ADevice, plan);
  BuildCopyList(AInputs, replaces, plan);
  if (t.TransferImages)
    PlanPictures(AInputs, plan);
  plan.Log << QString() << QStringLiteral("Start to copy files");
  return plan;
}

} // namespace tavrin
