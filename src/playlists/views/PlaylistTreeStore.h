#pragma once

// What the playlists view and its choosers read and change: the folders and items of the three sections. The
// playlists and web-radio channels are rows of the collection database (every value bound); the smart playlists
// are query files in the smart-playlist folder on disk, and every name or move stays inside that folder.

#include "core/global/Z9DataTypes.h"
#include "services/playlists/NowPlayingList.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace tavrin {

class TAdoConnection;
class TPLSDataModule;

class TPlaylistTreeStore
{
public:
  // AConnection: the connection every query runs on; ASmartFolder: the smart-playlist folder (no final "/").
  // AStatistics: the statistics of every playlist by id (none: not read).
  using TFolderStatistics = std::function<QHash<int, TPLSStatistics>(int)>;
  TPlaylistTreeStore(TAdoConnection &AConnection, QString ASmartFolder, TFolderStatistics AStatistics = {});

  TAdoConnection &Connection() const { return FCon; }
  const QString &SmartFolder() const { return FSmartFolder; }

  // The children of a node: folders first (by name), then the items. APath: for the smart-playlist section the
  // folder on disk the node stands for. A database section is read whole, in three queries, at its first node,
  // and served from that until Invalidate.
  QList<TPlaylistNode> Children(const TPlaylistNode &ANode, const QString &APath) const;
  void Invalidate() const;
  // The names of a section's folders below AParentID (-1: the top level).
  QStringList FolderNames(TPlaylistNodeType ASection, int AParentID) const;
  // The names of the sub-folders of a folder on disk.
  static QStringList DiskFolderNames(const QString &AFolder);

  // ---- Playlist and web-radio folders ----------------------------------------------------------------------
  // A new folder below AParentID (-1: the top level); its id.
  int CreateFolder(TPlaylistNodeType ASection, const QString &AName, int AParentID);
  void RenameFolder(TPlaylistNodeType ASection, int AFolderID, const QString &AName);
  // Deletes a folder with every folder, playlist or channel below it and the playlists' entries, in one
  // transaction.
  void DeleteFolder(TPlaylistNodeType ASection, int AFolderID);
  // Moves a folder (AIsFolder) or an item below the folder ATargetID (-1: the top level).
  void Move(TPlaylistNodeType ASection, bool AIsFolder, int AID, int ATargetID);
  // Whether AFolderID is ADescendant or one of its ancestors.
  bool IsAncestorOf(TPlaylistNodeType ASection, int AFolderID, int ADescendant) const;

  // ---- Smart-playlist folders on disk ------------------------------------------------------------------------
  // A name a folder or file may take: one path component, not "." or "..", not empty after trimming.
  static bool IsPlainName(const QString &AName);
  // Whether APath lies inside the smart-playlist folder (the folder itself included when AAllowRoot).
  bool InsideSmartFolder(const QString &APath, bool AAllowRoot = true) const;
  bool CreateSmartFolder(const QString &AParent, const QString &AName) const;
  bool RenameSmartFolder(const QString &AFolder, const QString &AName) const;
  // Moves a folder or a file into ATargetFolder, keeping its name; refused outside the smart-playlist folder,
  // into itself or below itself, and onto an existing name.
  bool MoveSmartPath(const QString &APath, const QString &ATargetFolder) const;
  // The folder goes to the desktop's trash.
  bool TrashSmartFolder(const QString &AFolder) const;

private:
  static const char *FolderTable(TPlaylistNodeType ASection);
  void CollectFolder(TPlaylistNodeType ASection, int AFolderID, QList<int> &AFolders, QList<int> &AItems) const;

  TAdoConnection &FCon;
  QString FSmartFolder;
  TFolderStatistics FStatistics;
  // The children of each folder (-1: the root) of the two database sections, once read.
  struct TSectionCache
  {
    bool Read = false;
    QHash<int, QList<TPlaylistNode>> Children;
  };
  mutable TSectionCache FCache[2];
  void ReadSection(TPlaylistNodeType ASection) const;
};

} // namespace tavrin
