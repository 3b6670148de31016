#pragma once

// The rename preview: the new path of every file of a list under a rename template, with what stops a file
// from being renamed. Each name is composed by the parser (ParseObject.h); each component is checked, and the
// final path must lie under the destination folder (or, renaming in place, the file's own folder), otherwise
// the row is "Unrenamable" with the reason in Problem.

#include "services/rename/FRW_TemplateHandling.h"
#include "services/rename/RenameRunner.h"

#include <QString>

#include <functional>
#include <vector>

namespace tavrin {

class TKVXTrack;
class TParseObject;

struct TRenameSource
{
  QString Path;
  int DetailID = -1;                 // -1: not in the library
  const TKVXTrack *Track = nullptr;  // the cached track, or null: the tags are read from the file
};

enum TRenamePreviewKind : quint8 { rpkOriginal = 0, rpkRename = 1, rpkLeave = 2 };

struct TRenamePreviewItem
{
  QString Path;         // the new full path (the user may edit it)
  QString OriginalPath; // the current full path
  quint8 Kind = rpkRename;
  int FileIndex = -1;
  int DetailID = -1;
  QString VolumeName;
  int VolumeID = -1; // the new folder's volume, -1 when not in the library
  int OriginalVolumeID = -1;
  QString OriginalVolumeName;
  bool Unrenamable = false;
  bool TargetExists = false;
  bool InDatabase = false;
  bool NewFolder = false; // no registered folder of the library holds the new folder: the default volume took it
  QString Problem;        // why the row is unrenamable
};

// A folder new to the library, registered with its volume before the files move into it.
struct TNewDirItem
{
  int VolumeID = -1;
  QString Folder;
};

// The volume that would hold a new folder of the library: its id (-1: none can) and name, and whether the
// folder is new to the library.
using TRenameVolumeLookup = std::function<int(const QString &ANewFolder, bool &AIsNewFolder, QString &AVolumeName)>;

class TRenamePreview
{
public:
  // One row per existing file of ASources, in order; a missing file gets none. The parser's replacements must
  // be loaded.
  static std::vector<TRenamePreviewItem> CalculateNames(const std::vector<TRenameSource> &ASources,
                                                        const TFRW_Template &ATemplate, TParseObject &AParser,
                                                        const TRenameVolumeLookup &AVolumes = {});
  // The new path of one file, or empty with AProblem set.
  static QString NewPath(const QString &AOldPath, const TFRW_Template &ATemplate, TParseObject &AParser, QString &AProblem);
  // The rows to run: kind rename, renamable, and a path that changes.
  static std::vector<TRenameJobItem> JobItems(const std::vector<TRenamePreviewItem> &AItems);
  // The volumes of the library on ACon (which must outlive the lookup): the registered folders are read once;
  // a folder none holds goes to the default volume (AConfiguredDefault when it exists, else the first), or to
  // none in a database without volumes.
  static TRenameVolumeLookup DatabaseVolumes(TAdoConnection &ACon, int AConfiguredDefault);
  // The current volume of each library row (ReadOriginalVolumes): its id and name.
  static void ReadOriginalVolumes(TAdoConnection &ACon, std::vector<TRenamePreviewItem> &ARows);
  // The new folders of the rows to run, once per volume and folder (letter case aside).
  static std::vector<TNewDirItem> NewDirItems(const std::vector<TRenamePreviewItem> &AItems);
  // Registers the new folders with their volumes.
  static void RegisterNewDirs(TAdoConnection &ACon, const std::vector<TNewDirItem> &ADirs);
};

} // namespace tavrin
