/*
 * Works out what each file would be called under a rename template, without touching any file.
 * CalculateNames feeds the parser with the values of one source, from its track data or from the
 * file's tags, and NewPath then turns the parser's state into a path. Reading must therefore come
 * directly before building for every row. Rows that cannot be renamed stay in the list with their
 * problem, and JobItems later picks out those that lead to real work.
 */
#include "tagtools/rename/RenamePreview.h"

#include "tagtools/rename/ParseObject.h"

#include "foundation/Paths.h"
#include "tags/QWJAudioFile.h"

#include <QDir>
#include <QFileInfo>

namespace tavrin {

namespace {

QString ExtensionOf(const QString &APath)
{
  const QString name = paths::NameOf(APath);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // The dot is kept as part of the result, so "a.b.flac" gives ".flac". A name that merely starts
  // with its only dot, such as ".mp3", has no extension.
  return dot > 0 ? name.mid(dot) : QString();
}

bool LiesUnder(const QString &APath, const QString &AFolder)
{
  const QString folder = QDir::cleanPath(AFolder);
  const QString path = QDir::cleanPath(APath);
  // The added slash keeps "/music2/a" from passing as a path under "/music". Both sides are
  // cleaned first, so ".." steps cannot hide where a path leads.
  return path.startsWith(folder == QLatin1String("/") ? folder : folder + QLatin1Char('/')) && path.size() > folder.size() + 1;
}

} // namespace

// Expects the parser to hold the file's values already. An empty result means failure, and
// AProblem then says why.
QString TRenamePreview::NewPath(const QString &AOldPath, const TFRW_Template &ATemplate, TParseObject &AParser, QString &AProblem)
{
  const bool inPlace = ATemplate.RenameMode == rmRename;
  const QString root = !inPlace && !ATemplate.DestinationDir.isEmpty() ? paths::WithoutTrailingSlash(ATemplate.DestinationDir)
                                                                        : paths::FolderOf(AOldPath);
  QStringList components;
  if (!inPlace)
    components = AParser.BuildDirRows(ATemplate);
  const QString name = AParser.BuildFileRow(ATemplate);
  if (name.isEmpty()) {
    AProblem = QStringLiteral("the template gives no file name");
    return QString();
  }
  components << name + ExtensionOf(AOldPath);
  // The parts are checked singly before they are joined, the file name with its extension
  // included; the first complaint ends the attempt.
  for (const QString &c : std::as_const(components)) {
    const QString why = TParseObject::CheckNameComponent(c);
    if (!why.isEmpty()) {
      AProblem = why;
      return QString();
    }
  }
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
  // Created for the first source without track data and then reused for the others.
  std::unique_ptr<TQWJAudioFile> audio;
  for (size_t i = 0; i < ASources.size(); ++i) {
    const TRenameSource &source = ASources[i];
    if (!QFileInfo(source.Path).isFile())
      continue;
    // Counts places in ASources, not rows. If the second of three files is missing, the others
    // still get 1 and 3.
    const int iterator = int(i) + 1;
    if (source.Track) {
      AParser.ReadTrackData(*source.Track, source.Path, iterator);
    } else {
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
    // The row falls back to its own path, so the test for an existing target below does not fire
    // on it.
    if (row.Path.isEmpty()) {
      row.Unrenamable = true;
      row.Path = source.Path;
    } else if (row.InDatabase && AVolumes) {
      bool isNew = false;
      row.VolumeID = AVolumes(paths::FolderOf(row.Path), isNew, row.VolumeName);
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

// Rows whose path would not change are dropped as well as the unrenamable ones. An existing target
// is no reason to leave a row out here.
std::vector<TRenameJobItem> TRenamePreview::JobItems(const std::vector<TRenamePreviewItem> &AItems)
{
  std::vector<TRenameJobItem> items;
  for (const TRenamePreviewItem &row : AItems)
    if (row.Kind == rpkRename && !row.Unrenamable && row.Path != row.OriginalPath)
      items.push_back({row.OriginalPath, row.Path, row.DetailID, row.VolumeID});
  return items;
}

} // namespace tavrin
