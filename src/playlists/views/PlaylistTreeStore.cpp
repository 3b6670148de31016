/*
 * Serves the playlist view's tree from two kinds of storage and carries out the changes made to
 * it. The two database sections go through the tables that TablesOf picks, and ReadSection loads a
 * whole section into FCache, from which Children then answers. The four methods that change
 * database folders or items call Invalidate before they write, so the next Children call reads
 * again. Smart playlists skip the cache: they are listed from disk on each call, and their changes
 * pass InsideSmartFolder before the disk is touched.
 */
#include "playlists/views/PlaylistTreeStore.h"

#include "foundation/Paths.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRecordset.h"
#include "platform/shell/Shell.h"
#include "services/playlists/PLSDataModule.h"
#include "services/playlists/SmartPlaylistManager.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace tavrin {

namespace {

// The tables of the two database sections: folders, items, the item's key and the two columns it shows.
struct TSectionTables
{
  const char *Folders;
  const char *Items;
  const char *ItemKey;
  // Ends in an open WHERE, so a condition has to follow; ReadSection also relies on the " FROM "
  // in it.
  const char *ItemSelect; // id, name, comment
  const char *ItemOrder;
};

// Any section other than pntWebradio gets the playlist tables, pntSmartPlaylist too, so callers
// pass database sections only.
const TSectionTables &TablesOf(TPlaylistNodeType ASection)
{
  static const TSectionTables playlists{"tblPlaylistFolders", "tblPlaylists", "playlist_id",
                                        "SELECT Playlist_ID, Name, Comment FROM tblPlaylists WHERE ", "Name"};
  static const TSectionTables webradio{"tblWebradioFolders", "tblWebradio", "webradio_id",
                                       "SELECT webradio_ID, address, title FROM tblWebradio WHERE ", "title"};
  return ASection == pntWebradio ? webradio : playlists;
}

TPlaylistNode MakeNode(TPlaylistNodeType ASection, TPlaylistItemType AKind, int AID, QString AName,
                       QString AComment = QString())
{
  TPlaylistNode node;
  node.PlaylistNodeType = ASection;
  node.ItemType = AKind;
  node.ID = AID;
  node.Name = std::move(AName);
  node.Comment = std::move(AComment);
  return node;
}

} // namespace

// The connection is kept by reference and must outlive the store.
TPlaylistTreeStore::TPlaylistTreeStore(TAdoConnection &AConnection, QString ASmartFolder, TFolderStatistics AStatistics)
    : FCon(AConnection), FSmartFolder(paths::WithoutTrailingSlash(std::move(ASmartFolder))),
      FStatistics(std::move(AStatistics))
{
}

const char *TPlaylistTreeStore::FolderTable(TPlaylistNodeType ASection) { return TablesOf(ASection).Folders; }

// A section that is neither smart playlist, playlist nor web radio has no children.
QList<TPlaylistNode> TPlaylistTreeStore::Children(const TPlaylistNode &ANode, const QString &APath) const
{
  QList<TPlaylistNode> result;
  const TPlaylistNodeType section = ANode.PlaylistNodeType;
  if (section == pntSmartPlaylist) {
    // Nodes from disk have no row and so carry ID 0; the name, together with the path of the
    // parent, tells them apart.
    for (const QString &name : DiskFolderNames(APath))
      result << MakeNode(section, ptFolder, 0, name);
    QStringList files;
    TSmartPlaylistManager::GetInstance().GetSmartPlaylistsInFolder(APath, files);
    for (const QString &file : files)
      result << MakeNode(section, ptPlaylist, 0, paths::NameOf(file));
    return result;
  }
  if (section != pntPlaylist && section != pntWebradio)
    return result;
  // Slot 1 is web radio and slot 0 the playlists; ReadSection uses the same mapping.
  TSectionCache &cache = FCache[section == pntWebradio ? 1 : 0];
  if (!cache.Read)
    ReadSection(section);
  // The root is looked up under -1, the key ReadSection uses for rows without a parent. A folder
  // without children has no entry, and value() then gives an empty list.
  return cache.Children.value(ANode.ItemType == ptRoot ? -1 : ANode.ID);
}

void TPlaylistTreeStore::Invalidate() const
{
  for (TSectionCache &c : FCache)
    c = TSectionCache();
}

// Read is set last: if a query throws half way, the section still counts as unread and the next
// Children call starts over from an empty cache.
void TPlaylistTreeStore::ReadSection(TPlaylistNodeType ASection) const
{
  TSectionCache &cache = FCache[ASection == pntWebradio ? 1 : 0];
  cache = TSectionCache();
  const TSectionTables &t = TablesOf(ASection);
  // NULL becomes -1: a folder whose folder_parent_id is NULL lands in Children[-1], one with 5 in
  // Children[5].
  const auto parentOf = [](const QVariant &AValue) { return AValue.isNull() ? -1 : AValue.toInt(); };
  // Folders are appended before the items below, which puts them first under each parent; the
  // sorted query keeps each parent's share in name order.
  for (auto rs = FCon.Query(QStringLiteral("SELECT folder_id, folder_name, folder_parent_id FROM %1 ORDER BY folder_name")
                                .arg(QLatin1String(t.Folders)));
       !rs->Eof(); rs->MoveNext())
    cache.Children[parentOf(rs->Field(2))] << MakeNode(ASection, ptFolder, rs->Field(0).toInt(), rs->Field(1).toString());
  // Fetched once for all folders rather than per playlist; a playlist without an entry gets
  // default statistics.
  const QHash<int, TPLSStatistics> statistics =
      ASection == pntPlaylist && FStatistics ? FStatistics(TPLSDataModule::kAllFolders) : QHash<int, TPLSStatistics>();
  // Adds the parent as a fourth column: "SELECT Playlist_ID, Name, Comment, folder_id FROM
  // tblPlaylists WHERE ". That is why the loop finds it in Field(3).
  const QString items = QString::fromLatin1(t.ItemSelect).replace(QStringLiteral(" FROM "), QStringLiteral(", folder_id FROM "));
  // The 1=1 only closes the open WHERE where there is nothing to filter.
  for (auto rs = FCon.Query(items + (ASection == pntPlaylist ? QStringLiteral("system=0") : QStringLiteral("1=1")) +
                            QStringLiteral(" ORDER BY ") + QLatin1String(t.ItemOrder));
       !rs->Eof(); rs->MoveNext()) {
    TPlaylistNode node = MakeNode(ASection, ptPlaylist, rs->Field(0).toInt(), rs->Field(1).toString(), rs->Field(2).toString());
    node.Statistics = statistics.value(node.ID);
    cache.Children[parentOf(rs->Field(3))] << node;
  }
  cache.Read = true;
}

// Asks the database directly, not the cache. The top level needs IS NULL, since "= NULL" matches
// no row in SQL, and the value list is then empty to fit the missing placeholder.
QStringList TPlaylistTreeStore::FolderNames(TPlaylistNodeType ASection, int AParentID) const
{
  QStringList names;
  const QString sql = QStringLiteral("SELECT folder_name FROM %1 WHERE ").arg(QLatin1String(FolderTable(ASection))) +
                      (AParentID < 0 ? QStringLiteral("folder_parent_id IS NULL") : QStringLiteral("folder_parent_id = ?")) +
                      QStringLiteral(" ORDER BY folder_name");
  for (auto rs = FCon.Query(sql, AParentID < 0 ? QVariantList() : QVariantList{AParentID}); !rs->Eof(); rs->MoveNext())
    names << rs->Field(0).toString();
  return names;
}

QStringList TPlaylistTreeStore::DiskFolderNames(const QString &AFolder)
{
  // An empty path would make QDir list the current directory.
  if (AFolder.isEmpty())
    return {};
  return QDir(AFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

int TPlaylistTreeStore::CreateFolder(TPlaylistNodeType ASection, const QString &AName, int AParentID)
{
  Invalidate();
  FCon.Execute(QStringLiteral("INSERT INTO %1(folder_name, folder_parent_id) VALUES (?, ?)")
                   .arg(QLatin1String(FolderTable(ASection))),
               {AName, AParentID < 0 ? QVariant() : QVariant(AParentID)});
  // Must directly follow the INSERT on the same connection, or the id could belong to another row.
  return int(FCon.LastInsertId());
}

void TPlaylistTreeStore::RenameFolder(TPlaylistNodeType ASection, int AFolderID, const QString &AName)
{
  Invalidate();
  FCon.Execute(QStringLiteral("UPDATE %1 SET folder_name = ? WHERE folder_id = ?").arg(QLatin1String(FolderTable(ASection))),
               {AName, AFolderID});
}

// Appends to both lists. With 2 and 3 below folder 1, and 4 below 2, AFolders becomes 1, 2, 4, 3.
void TPlaylistTreeStore::CollectFolder(TPlaylistNodeType ASection, int AFolderID, QList<int> &AFolders,
                                       QList<int> &AItems) const
{
  // Depth first, the folder before what lies below it; a folder met twice (a damaged tree) is walked once.
  if (AFolders.contains(AFolderID))
    return;
  AFolders << AFolderID;
  const TSectionTables &t = TablesOf(ASection);
  for (auto rs = FCon.Query(QStringLiteral("SELECT %1 FROM %2 WHERE folder_id = ?").arg(QLatin1String(t.ItemKey), QLatin1String(t.Items)),
                            {AFolderID});
       !rs->Eof(); rs->MoveNext())
    AItems << rs->Field(0).toInt();
  // The sub-folder ids are gathered first, so this recordset is finished before the recursion runs
  // its own queries.
  QList<int> subs;
  for (auto rs = FCon.Query(QStringLiteral("SELECT folder_id FROM %1 WHERE folder_parent_id = ?").arg(QLatin1String(t.Folders)),
                            {AFolderID});
       !rs->Eof(); rs->MoveNext())
    subs << rs->Field(0).toInt();
  for (int sub : subs)
    CollectFolder(ASection, sub, AFolders, AItems);
}

// The subtree is collected before the transaction opens; then the items go, and after them the
// folders in reverse order, for example 3, 4, 2, 1.
void TPlaylistTreeStore::DeleteFolder(TPlaylistNodeType ASection, int AFolderID)
{
  Invalidate();
  QList<int> folders, items;
  CollectFolder(ASection, AFolderID, folders, items);
  const TSectionTables &t = TablesOf(ASection);
  TAdoTransaction transaction(FCon);
  for (int id : items) {
    // The entries go with their playlist, so no later playlist given the same id inherits them.
    if (ASection == pntPlaylist)
      FCon.Execute(QStringLiteral("DELETE FROM tblEntries WHERE playlist_id = ?"), {id});
    FCon.Execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(QLatin1String(t.Items), QLatin1String(t.ItemKey)), {id});
  }
  // Deepest first, so that no folder row is left pointing at a deleted parent.
  for (auto it = folders.crbegin(); it != folders.crend(); ++it)
    FCon.Execute(QStringLiteral("DELETE FROM %1 WHERE folder_id = ?").arg(QLatin1String(t.Folders)), {*it});
  // Reached only when each delete has gone through; an exception leaves the method before it.
  transaction.Commit();
}

// Does not look at the tree itself: a folder put below its own descendant would be cut off from
// the root, which callers can rule out with IsAncestorOf.
void TPlaylistTreeStore::Move(TPlaylistNodeType ASection, bool AIsFolder, int AID, int ATargetID)
{
  Invalidate();
  const TSectionTables &t = TablesOf(ASection);
  const QVariant target = ATargetID < 0 ? QVariant() : QVariant(ATargetID);
  if (AIsFolder)
    FCon.Execute(QStringLiteral("UPDATE %1 SET folder_parent_id = ? WHERE folder_id = ?").arg(QLatin1String(t.Folders)),
                 {target, AID});
  else
    FCon.Execute(QStringLiteral("UPDATE %1 SET folder_id = ? WHERE %2 = ?").arg(QLatin1String(t.Items), QLatin1String(t.ItemKey)),
                 {target, AID});
}

// Climbs from ADescendant with one query per level. If 4 lies in 2 and 2 in 1, asking for 1 visits
// 4, 2, 1 and answers true; a negative ADescendant, the top level, gives false.
bool TPlaylistTreeStore::IsAncestorOf(TPlaylistNodeType ASection, int AFolderID, int ADescendant) const
{
  // Ends the climb if damaged parent links form a circle.
  QList<int> seen;
  int at = ADescendant;
  while (at >= 0 && !seen.contains(at)) {
    if (at == AFolderID)
      return true;
    seen << at;
    const QVariant parent = FCon.Scalar(
        QStringLiteral("SELECT folder_parent_id FROM %1 WHERE folder_id = ?").arg(QLatin1String(FolderTable(ASection))), {at});
    at = parent.isNull() ? -1 : parent.toInt();
  }
  return false;
}

// Tests the trimmed name, so " Rock " passes; the callers trim again before they build the path.
bool TPlaylistTreeStore::IsPlainName(const QString &AName)
{
  const QString name = AName.trimmed();
  return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
         !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

bool TPlaylistTreeStore::InsideSmartFolder(const QString &APath, bool AAllowRoot) const
{
  if (FSmartFolder.isEmpty())
    return false;
  // Compared as the file system resolves them: a link may not lead out of the folder.
  const QString root = QFileInfo(FSmartFolder).canonicalFilePath();
  // A path that does not exist yet has no canonical form, so its parent is resolved and the last
  // component appended; this lets a target be tested before it is made.
  const QFileInfo info(APath);
  const QString path = info.exists() ? info.canonicalFilePath()
                                     : QFileInfo(info.absolutePath()).canonicalFilePath() + QLatin1Char('/') + info.fileName();
  // An empty root means the smart-playlist folder itself cannot be resolved, so nothing counts as
  // inside.
  if (root.isEmpty() || path.isEmpty())
    return false;
  return AAllowRoot ? paths::IsSameOrInside(path, root) : paths::IsStrictlyInside(path, root);
}

bool TPlaylistTreeStore::CreateSmartFolder(const QString &AParent, const QString &AName) const
{
  if (!IsPlainName(AName) || !InsideSmartFolder(AParent))
    return false;
  const QString target = paths::Join(AParent, AName.trimmed());
  // mkdir makes a single level, so AParent has to exist already.
  return !QFileInfo::exists(target) && QDir().mkdir(target);
}

bool TPlaylistTreeStore::RenameSmartFolder(const QString &AFolder, const QString &AName) const
{
  if (!IsPlainName(AName) || !InsideSmartFolder(AFolder, false))
    return false;
  // The final slash goes first, so that FolderOf yields the parent and the new name lands beside
  // the old one. The folder's present name is refused below as already existing.
  const QString target = paths::Join(paths::FolderOf(paths::WithoutTrailingSlash(AFolder)), AName.trimmed());
  if (QFileInfo::exists(target))
    return false;
  return QDir().rename(paths::WithoutTrailingSlash(AFolder), target);
}

bool TPlaylistTreeStore::MoveSmartPath(const QString &APath, const QString &ATargetFolder) const
{
  const QString from = paths::WithoutTrailingSlash(APath);
  if (!InsideSmartFolder(from, false) || !InsideSmartFolder(ATargetFolder) || !QFileInfo(ATargetFolder).isDir())
    return false;
  // Stops a folder from going into itself, such as smart/a into smart/a/b. Both sides are
  // resolved, so a link to the same place is recognised.
  if (QFileInfo(from).isDir() && paths::IsSameOrInside(QFileInfo(ATargetFolder).canonicalFilePath(),
                                                       QFileInfo(from).canonicalFilePath()))
    return false;
  // A path moved to the folder it already lies in meets itself here and is refused.
  const QString target = paths::Join(paths::WithoutTrailingSlash(ATargetFolder), paths::NameOf(from));
  if (QFileInfo::exists(target))
    return false;
  return QDir().rename(from, target);
}

bool TPlaylistTreeStore::TrashSmartFolder(const QString &AFolder) const
{
  // The smart-playlist folder itself is refused; only what lies below it can be trashed.
  if (!InsideSmartFolder(AFolder, false))
    return false;
  return TShell::MoveToTrash(paths::WithoutTrailingSlash(AFolder));
}

} // namespace tavrin
