/*
 * Works out a folder synchronisation without writing to the target, and removes what such a plan
 * leaves over. PlanFolderSync() first scans the target, then gives each readable library file its
 * destination, and in a second pass chooses the converted copies for files the target lacks.
 * RemoveStrayTargetFiles() later compares that same scan with the destinations. Both compare names
 * through Key() under the plan's NameCase, so they agree on when two names are the same file.
 */
#include "FolderSyncPlan.h"

#include "foundation/Paths.h"
#include "libraryupdate/RecursiveScan.h"
#include "services/rename/ParseObject.h"
#include "tags/QWJAudioFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

namespace tavrin {

namespace {

// The form of a name used in the sets: without case sensitivity "Song.MP3" and "song.mp3" both
// become "song.mp3". Stored and looked-up names must both pass through it.
QString Key(const QString &AName, Qt::CaseSensitivity ACase)
{
  return ACase == Qt::CaseInsensitive ? AName.toLower() : AName;
}

// Whether APath, its links resolved, lies strictly inside the folder ARoot (resolved).
bool StrictlyInside(const QString &APath, const QString &ARoot)
{
  const QString real = QFileInfo(APath).canonicalFilePath();
  return !real.isEmpty() && !ARoot.isEmpty() && paths::IsStrictlyInside(real, ARoot);
}

// Whether AFolder holds no file below it, links counted as files.
bool HoldsNoFile(const QString &AFolder)
{
  QDirIterator it(AFolder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  return !it.hasNext();
}

} // namespace

TFolderSyncPlan PlanFolderSync(const TFolderSyncInputs &AInputs)
{
  TFolderSyncPlan plan;
  // Template is null by default and is dereferenced here without a test, so the caller has to set
  // it.
  const TDeviceSyncTemplate &t = *AInputs.Template;
  const QString target = paths::WithTrailingSlash(t.DevicePath);
  plan.NameCase = AInputs.NameCase.value_or(SyncNameCaseOf(target));
  const QStringList extensions =
      SyncExtensions(t.SupportedFileFormats.isEmpty() ? QString::fromLatin1(kDefaultFolderFormats) : t.SupportedFileFormats);
  plan.Log << QStringLiteral("Extensions: ") << extensions.join(QLatin1Char('\n'));

  plan.Log << QStringLiteral("1. Get Tracks On Device");
  TRecursiveScan scan;
  scan.AddDirectories(target, AInputs.AudioFilter);
  plan.TracksOnDevice = scan.FileList();
  QSet<QString> onDevice;
  for (const QString &file : plan.TracksOnDevice)
    onDevice.insert(Key(file, plan.NameCase));

  plan.Log << QStringLiteral("2. Build result list");
  // A template without folder rows means the default folders; the parser is then never used, and
  // its replacements are not loaded.
  const bool defaultFolders = t.FolderTemplate().Template().FolderRowCount() == 0;
  TParseObject parser;
  if (!defaultFolders)
    parser.LoadCharacterReplacements();
  QSet<int> albums;
  QStringList planned;
  QSet<QString> plannedKeys;
  for (int p = 0; p < AInputs.Files.size(); ++p) {
    const QString &file = AInputs.Files.at(p);
    TQWJAudioFile tags;
    // A file with unreadable tags gets no destination, so positions in Destinations can fall
    // behind those in Files.
    if (!LoadSyncFileTags(tags, file))
      continue;
    TSyncFilenameItem item;
    item.CurrentFilename = file;
    QString folder;
    if (defaultFolders) {
      plan.Log << QStringLiteral("Use default folder structure");
      folder = DefaultSyncFolder(tags.AlbumArtist(), tags.Artist(), tags.Album(), AInputs.UnknownArtist,
                                 AInputs.UnknownAlbum);
      plan.Log << QStringLiteral("(Default)NewPath: ") + folder;
    } else {
      plan.Log << QStringLiteral("Use custom folder structure");
      parser.ClearVariables();
      // The number counts files in the input, including skipped ones: if the second of three
      // cannot be read, the third is still passed 3.
      parser.ReadAudioFileData(tags, file, p + 1);
      folder = parser.BuildDirRow(t.FolderTemplate().Template());
      plan.Log << QStringLiteral("(Custom)NewPath: ") + folder;
    }
    const bool transcode = NeedsTranscoding(t, file, extensions, AInputs.Reader);
    QString name = paths::NameOf(file);
    // Only the last extension is replaced: "01.Intro.flac" keeps "01.Intro" and takes the
    // extension of the encoding mode.
    if (transcode)
      name = QFileInfo(name).completeBaseName() + SyncTargetExtension(t.EncodingMode);
    item.DestinationFilename = target + folder + name;
    item.TranscodeItem = transcode;
    // False does not yet mean that nothing is written: for a file that needs no conversion, the
    // copy thread still compares the dates.
    item.CopyItem = !onDevice.contains(Key(item.DestinationFilename, plan.NameCase));
    if (AInputs.AlbumIDOf) {
      const int album = AInputs.AlbumIDOf(file);
      // An album is entered once, at its first file, and that file's folder becomes SourcePath,
      // which the copy thread compares with the folders of copied tracks.
      if (album != -1 && !albums.contains(album)) {
        albums.insert(album);
        plan.AlbumIDs << album;
        TAlbumPictureItem picture;
        picture.SourcePath = paths::WithTrailingSlash(paths::FolderOf(file));
        picture.AlbumID = album;
        plan.AlbumPictures << picture;
      }
    }
    plan.Destinations << item;
  }

  // Conversions are planned just for files the target lacks, so a track whose converted file is
  // already there is not converted again.
  for (TSyncFilenameItem &item : plan.Destinations) {
    if (!item.CopyItem || !item.TranscodeItem)
      continue;
    const TPlannedCopy copy = PlanConvertedCopy(AInputs.TranscodingFolder, item.CurrentFilename,
                                                SyncTargetExtension(t.EncodingMode), t.ForceTranscoding, planned, &plannedKeys);
    if (copy.Reuse) {
      // Converted by an earlier run that ended early: its copy is written as it is.
      item.TranscodeItem = false;
    } else {
      plan.Conversions.AddFile(item.CurrentFilename, -1, false);
    }
    // The library path must be saved before CurrentFilename is replaced; from here on
    // CurrentFilename is the converted copy, which the copy thread reads.
    item.SourceFilename = item.CurrentFilename;
    item.CurrentFilename = copy.File;
    plan.Log << QStringLiteral("Transcode Item: ") + item.DestinationFilename;
  }
  return plan;
}

QStringList RemoveStrayTargetFiles(const QString &ATarget, const TFolderSyncPlan &APlan)
{
  QStringList removed;
  // The canonical path is empty when the target does not exist, for instance a card that was taken
  // out; nothing is removed then.
  const QString root = QFileInfo(ATarget).canonicalFilePath();
  if (root.isEmpty())
    return removed;
  QSet<QString> kept;
  for (const TSyncFilenameItem &item : APlan.Destinations)
    kept.insert(Key(item.DestinationFilename, APlan.NameCase));
  // Only files from the scan made with the audio masks are considered, so other files on the
  // target stay.
  for (const QString &file : APlan.TracksOnDevice) {
    if (kept.contains(Key(file, APlan.NameCase)) || !StrictlyInside(file, root))
      continue;
    const QFileInfo info(file);
    // A link is removed itself, never what it leads to.
    if ((info.isFile() || info.isSymLink()) && QFile::remove(file))
      removed << file;
  }
  // The folders come after the files, since removing the files is what may leave them empty.
  return removed + RemoveEmptyTargetFolders(ATarget);
}

QStringList RemoveEmptyTargetFolders(const QString &ATarget)
{
  QStringList removed;
  const QString root = paths::WithoutTrailingSlash(ATarget);
  for (const QFileInfo &folder : QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
    // Any file counts, hidden or not audio: a folder that holds just "cover.jpg" stays.
    if (folder.isSymLink() || !HoldsNoFile(folder.filePath()))
      continue;
    // A first-level "Artist" with an empty "Album" inside goes as a whole and is reported once, as
    // "Artist/" with its path; if the removal fails it is not reported.
    if (QDir(folder.filePath()).removeRecursively())
      removed << folder.filePath() + QLatin1Char('/');
  }
  return removed;
}

} // namespace tavrin
