/*
 * Works out where each listed file would go under a template and what stands in its way, without
 * touching the files. CalculateNames loads one file's data into the shared parser, lets NewPath
 * compose and check the path, then asks the volume lookup about a changed folder.
 * ReadOriginalVolumes fills in the current volumes afterwards, and JobItems and NewDirItems pick
 * from the same rows what is to be run and registered.
 */
#include "services/rename/RenamePreview.h"

#include "services/rename/ParseObject.h"

#include "core/files/FileVolumeList.h"
#include "platform/ado/AdoConnection.h"
#include "database/SQLIdLists.h"
#include "database/TavrinDataModule.h"
#include "foundation/Paths.h"
#include "tags/QWJAudioFile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace tavrin {

namespace {

// The extension keeps its dot: "song.mp3" gives ".mp3" and "a.tar.gz" gives ".gz". A name that
// merely starts with a dot, such as ".hidden", has none.
QString ExtensionOf(const QString &APath)
{
  const QString name = paths::NameOf(APath);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot > 0 ? name.mid(dot) : QString();
}

// Both paths are cleaned first, so "/music/../etc/x" becomes "/etc/x" and is not under "/music".
// The added slash keeps "/music2/x" out as well. The comparison is on text alone; symbolic links
// are not followed.
bool LiesUnder(const QString &APath, const QString &AFolder)
{
  const QString folder = QDir::cleanPath(AFolder);
  const QString path = QDir::cleanPath(APath);
  return path.startsWith(folder == QLatin1String("/") ? folder : folder + QLatin1Char('/')) && path.size() > folder.size() + 1;
}

} // namespace

// AParser must already hold the data of this file. With destination "/music/", one folder row
// "Artist" and the name "01 Song", "/in/a.flac" becomes "/music/Artist/01 Song.flac". Renaming in
// place, or with no destination set, starts from the file's own folder.
QString TRenamePreview::NewPath(const QString &AOldPath, const TFRW_Template &ATemplate, TParseObject &AParser, QString &AProblem)
{
  const bool inPlace = ATemplate.RenameMode == rmRename;
  const QString root = !inPlace && !ATemplate.DestinationDir.isEmpty() ? paths::WithoutTrailingSlash(ATemplate.DestinationDir)
                                                                        : paths::FolderOf(AOldPath);
  QStringList components;
  if (!inPlace)
    components = AParser.BuildDirRows(ATemplate);
  const QString name = AParser.BuildFileRow(ATemplate);
  // Tested before the extension is added, as otherwise an empty name would pass on as ".mp3".
  if (name.isEmpty()) {
    AProblem = QStringLiteral("the template gives no file name");
    return QString();
  }
  components << name + ExtensionOf(AOldPath);
  for (const QString &c : std::as_const(components)) {
    const QString why = TParseObject::CheckNameComponent(c);
    if (!why.isEmpty()) {
      AProblem = why;
      return QString();
    }
  }
  // A root of "/" is replaced by nothing, so the path does not begin with two slashes.
  const QString path = (root == QLatin1String("/") ? QString() : root) + QLatin1Char('/') + components.join(QLatin1Char('/'));
  if (!LiesUnder(path, root)) {
    AProblem = QStringLiteral("the new path does not lie under \"%1\"").arg(root);
    return QString();
  }
  return path;
}

std::vector<TRenamePreviewItem> TRenamePreview::CalculateNames(const std::vector<TRenameSource> &ASources,
                                                                const TFRW_Template &ATemplate, TParseObject &AParser,
                                                                const TRenameVolumeLookup &AVolumes)
{
  std::vector<TRenamePreviewItem> rows;
  std::unique_ptr<TQWJAudioFile> audio;
  for (size_t i = 0; i < ASources.size(); ++i) {
    const TRenameSource &source = ASources[i];
    if (!QFileInfo(source.Path).isFile())
      continue;
    // Counts positions in ASources, not rows: if the second of three files is missing, the others
    // get 1 and 3. FileIndex keeps the same gaps, counted from 0.
    const int iterator = int(i) + 1;
    if (source.Track) {
      AParser.ReadTrackData(*source.Track, source.Path, iterator);
    } else {
      // The reader is made for the first file without a cached track and reused for the later
      // ones.
      if (!audio)
        audio = std::make_unique<TQWJAudioFile>();
      try {
        audio->LoadFromFile(source.Path);
      } catch (const Exception &) {
        // an unreadable file gives no tag values; its name still follows the empty texts
      }
      AParser.ReadAudioFileData(*audio, source.Path, iterator);
    }
    TRenamePreviewItem row;
    row.OriginalPath = source.Path;
    row.FileIndex = int(i);
    row.DetailID = source.DetailID;
    row.InDatabase = source.DetailID >= 0;
    row.Path = NewPath(source.Path, ATemplate, AParser, row.Problem);
    if (row.Path.isEmpty()) {
      row.Unrenamable = true;
      // The row falls back to its present path, so TargetExists stays false for it.
      row.Path = source.Path;
    } else if (row.InDatabase && AVolumes && paths::FolderOf(row.Path) != paths::FolderOf(source.Path)) {
      // A file that stays in its folder keeps its volume (VolumeID -1 leaves the row's as it is).
      bool isNew = false;
      row.VolumeID = AVolumes(paths::FolderOf(row.Path), isNew, row.VolumeName);
      row.NewFolder = isNew;
      // Here Path keeps the new name, unlike the case above, so the Unrenamable flag is what keeps
      // the row out of JobItems.
      if (row.VolumeID == -1) {
        row.Unrenamable = true;
        row.Problem = QStringLiteral("no volume of the library can hold the new folder");
      }
    }
    row.TargetExists = row.Path != source.Path && QFileInfo::exists(row.Path);
    rows.push_back(std::move(row));
  }
  return rows;
}

// VolumeID -1 tells the runner to leave the row's volume as it is. The name is passed on only with
// a real id, because ReadOriginalVolumes may have put the current volume's name there for display.
std::vector<TRenameJobItem> TRenamePreview::JobItems(const std::vector<TRenamePreviewItem> &AItems)
{
  std::vector<TRenameJobItem> items;
  for (const TRenamePreviewItem &row : AItems)
    if (row.Kind == rpkRename && !row.Unrenamable && row.Path != row.OriginalPath)
      items.push_back({row.OriginalPath, row.Path, row.DetailID, row.VolumeID, row.VolumeID >= 0 ? row.VolumeName : QString()});
  return items;
}

// The folder list and the name cache are held by shared pointers, so they live as long as the
// returned function and are shared by its copies. The connection is held by reference.
TRenameVolumeLookup TRenamePreview::DatabaseVolumes(TAdoConnection &ACon, int AConfiguredDefault)
{
  auto list = std::make_shared<TFileVolumeList>();
  TTavrinDataModule::GetVolumePaths(ACon, *list);
  const int fallback = TTavrinDataModule::GetDefaultVolume(ACon, AConfiguredDefault);
  auto names = std::make_shared<QHash<int, QString>>();
  return [&ACon, list, fallback, names](const QString &AFolder, bool &AIsNewFolder, QString &AVolumeName) {
    const int volume = TTavrinDataModule::CalculateVolumeIDForPath(*list, paths::WithTrailingSlash(AFolder), fallback, AIsNewFolder);
    if (volume != -1) {
      // A volume's name is queried on its first use and then taken from the cache, however many
      // files go there. For -1 the caller's name is left untouched.
      auto found = names->find(volume);
      if (found == names->end())
        found = names->insert(volume, TTavrinDataModule::GetVolumeName(ACon, volume));
      AVolumeName = *found;
    }
    return volume;
  };
}

// Call this after CalculateNames, whose VolumeID and Unrenamable it reads. The ids go out in
// batches and the answers are gathered by id, so their order does not matter. A row without a
// matching volume is not returned by the join and keeps its defaults.
void TRenamePreview::ReadOriginalVolumes(TAdoConnection &ACon, std::vector<TRenamePreviewItem> &ARows)
{
  std::vector<int32_t> ids;
  for (const TRenamePreviewItem &row : ARows)
    if (row.InDatabase)
      ids.push_back(row.DetailID);
  QHash<int, QPair<int, QString>> volumes;
  for (const QString &batch : sqlids::Batches(ids))
    for (auto rs = ACon.Query(QStringLiteral("SELECT tblDetail.Detail_ID, tblVolumes.Volume_ID, tblVolumes.VolumeName FROM "
                                             "tblDetail INNER JOIN tblVolumes ON tblVolumes.Volume_ID = tblDetail.Volume_ID "
                                             "WHERE tblDetail.Detail_ID IN (%1)")
                                  .arg(batch));
         !rs->Eof(); rs->MoveNext())
      volumes.insert(rs->Field(0).toInt(), {rs->Field(1).toInt(), rs->Field(2).toString()});
  for (TRenamePreviewItem &row : ARows) {
    const auto found = volumes.constFind(row.DetailID);
    if (row.InDatabase && found != volumes.cend()) {
      row.OriginalVolumeID = found->first;
      row.OriginalVolumeName = found->second;
      // No new volume was assigned to this row, so it shows the one it is in now.
      if (row.VolumeID == -1 && !row.Unrenamable)
        row.VolumeName = found->second;
    }
  }
}

std::vector<TNewDirItem> TRenamePreview::NewDirItems(const std::vector<TRenamePreviewItem> &AItems)
{
  std::vector<TNewDirItem> dirs;
  QSet<QPair<int, QString>> seen;
  for (const TRenamePreviewItem &row : AItems) {
    // The first, second and last tests match those of JobItems, so no folder is registered for a
    // row that will not run.
    if (row.Kind != rpkRename || row.Unrenamable || !row.NewFolder || row.VolumeID == -1 || row.Path == row.OriginalPath)
      continue;
    const QString folder = paths::FolderOf(row.Path);
    // "/M/New" and "/m/new" on one volume give a single entry, in the spelling met first; the same
    // folder on two volumes gives two.
    if (!seen.contains({row.VolumeID, folder.toLower()})) {
      seen.insert({row.VolumeID, folder.toLower()});
      dirs.push_back({row.VolumeID, folder});
    }
  }
  return dirs;
}

// Expects the list made by NewDirItems, since repeated entries are not dropped here.
void TRenamePreview::RegisterNewDirs(TAdoConnection &ACon, const std::vector<TNewDirItem> &ADirs)
{
  for (const TNewDirItem &dir : ADirs)
    TTavrinDataModule::AddVolumePath(ACon, dir.VolumeID, dir.Folder);
}

} // namespace tavrin
