#pragma once

// The children of a music explorer node, whatever its type: the configurable levels and folders through
// TCustomBrowserViewHelper, the explorer cache for a root's cached first level, and the explorer's own
// branches (categories, dates, play history, duplicates, untagged tracks, uncategorised genres). Runs in the
// explorer's worker on a connection of its own; everything it needs of the settings and the session comes in
// TExplorerBuildOptions, read in the main thread.

#include "core/helpers/SQLCondition.h"
#include "database/explorer/CustomBrowserViewHelper.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QObject;

namespace tavrin {

struct TExplorerBuildOptions
{
  // The explorer cache thread runs: a cached type not filled yet is waited for, not read here.
  bool CacheThreadActive = false;
  // False: the cache is neither read nor filled; every level comes from the database (the embedded trees, which
  // must not wait for the cache thread).
  bool UseCache = true;
  // PREFS_UseXPSorting: 2 sorts the levels that are not dates by natural order.
  int XPSorting = 2;
  // The mount points, longest first, for the folder roots of a filtered drive list.
  QStringList MountPoints;
  // The drives the file-browser branch lists (SystemDriveMountPoints); empty: all of MountPoints.
  QStringList DriveMountPoints;
  // "label (/mount/point)" for a mount point.
  std::function<QString(const QString &)> DriveCaption;
  // The file-browser branch: the desktop and documents folders, the extra folders shown beside the drives and
  // the folders left out (each with a trailing "/", compared byte for byte).
  QString DesktopFolder, DocumentsFolder;
  QStringList FBExtraPaths, FBExcludePaths;
};

struct TExplorerBuild
{
  QList<TMusicLibraryNode> Children;
  // False: the node turned out to have no level below it.
  bool HasChildren = true;
  // Not mltNone: the children come from this cached type, which the cache thread has not filled yet.
  TMusicLibraryType WaitForCache = mltNone;
};

class TExplorerWorker;

// Builds the children of the chain's last node in the worker, on its connection; ADone gets the build, or the
// error text of a failed one, in the receiver's thread; the receiver ends the worker before it goes. The levels of the chain's
// root are read from the settings here, in the calling thread.
void PostExplorerBuild(TExplorerWorker &AWorker, QObject *AReceiver, TExplorerContext AContext,
                       const TMusicLibraryChain &AChain, const TSQLCondition &AFilter,
                       const TExplorerBuildOptions &AOptions,
                       std::function<void(const TExplorerBuild &ABuild, const QString &AError)> ADone);

// The children of the last node of the chain under the filter.
TExplorerBuild BuildExplorerChildren(const TExplorerContext &AContext, const TMusicLibraryChain &AChain,
                                     const TSQLCondition &AFilter, const TExplorerBuildOptions &AOptions);

// The folder of a folder or drive node: the drive node's mount point (ExtractDriveName of its caption) and
// the captions below it joined by "/"; without trailing "/" when asked.
QString GetFullPathForMLNode(const TMusicLibraryChain &AChain, bool ARemoveTrailingSlash);

// The folder of a file-browser node: the folder of its top node (desktop, documents, drive or extra folder), then
// the captions below it joined by "/"; without trailing "/".
QString FileBrowserPathOf(const TMusicLibraryChain &AChain);

// A root whose nodes are browsed to by caption: the field its first level must show, and the letter level that may
// stand above it (mltNone: none).
struct TBrowsableRoot
{
  TMusicLibraryType Field = mltNone, Letter = mltNone;
};
std::optional<TBrowsableRoot> BrowsableRoot(TMusicLibraryType ARoot);

// The mount point that holds the folder (the longest of the list that is the folder or its ancestor).
QString MountPointOf(const QString &AFolder, const QStringList &AMountPoints);

// Every mount point of the system (for the drive a folder lies on).
QStringList SystemMountPoints();
// The mount points of a mountinfo text worth a drive node, each once: the kernel's pseudo and memory file
// systems left out, and whatever is mounted below /proc, /sys and /dev (/run/media holds the removable drives).
QStringList DriveMountPoints(const QByteArray &AMountInfo);
// The same of the running system.
QStringList SystemDriveMountPoints();
// "label (/mount/point)", or "(/mount/point)" for a volume without a label.
QString DriveCaptionOf(const QString &AMountPoint);
// The image of a drive by its kind: fixed 143, network 146, optical 332, others 147.
int GetIconForDrive(const QString &AMountPoint);

} // namespace tavrin
