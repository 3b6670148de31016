/*
 * Turns the last node of a chain into its child nodes, taking them from SQL queries, the shared
 * explorer cache, the disk or fixed tables, depending on the node's type. Control usually starts
 * in the calling thread, where the root's level list is captured, then moves to the worker, which
 * supplies the connection and queues the result back to the receiver. The ID, caption or field
 * name stored in a node is what the next level down reads from the chain, so the code that makes a
 * node and the code that expands it must agree. The cache is a process-wide singleton holding
 * unfiltered values, so a filter bypasses it. A build may also come back without children and name
 * the cached type it has to wait for.
 */
#include "browser/explorer/ExplorerNodeBuilders.h"

#include "browser/explorer/ExplorerWorker.h"
#include "foundation/WorkerThread.h"
#include "core/helpers/XPSorter.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseFromHelper.h"
#include "database/cache/MusicExplorerCache.h"
#include "foundation/Paths.h"
#include "platform/ado/AdoConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>

#include <algorithm>

namespace tavrin {

namespace {

using H = TCustomBrowserViewHelper;

// One image number serves both image arguments; nodes that need two different ones call AddMLNode
// directly.
TMusicLibraryNode MakeNode(const QString &caption, int image, TMusicLibraryType type, int id, bool hasChildren)
{
  return H::AddMLNode(caption, image, image, type, id, hasChildren, QString(), false);
}

const TTavrinTranslationEngine &BuilderTr(const TExplorerContext &context)
{
  return context.Translation ? *context.Translation : TTavrinTranslationEngine::GetInstance();
}

TAdoConnection &BuilderConnection(const TExplorerContext &context)
{
  // The exception is caught in PostExplorerBuild and reaches ADone as the error text. A direct
  // caller of BuildExplorerChildren has to catch it itself.
  if (!context.Connection)
    throw std::runtime_error("Building explorer nodes needs the database.");
  return *context.Connection;
}

// " AND (filter)", or nothing.
TSQLCondition AndFilter(const TSQLCondition &filter)
{
  TSQLCondition c;
  // The brackets keep an OR inside the filter from loosening the conditions before it. Adding the
  // condition as a whole carries its bound values along with the text, in the order of the
  // placeholders.
  if (!filter.IsEmpty()) {
    c += QStringLiteral(" AND (");
    c += filter;
    c += QStringLiteral(")");
  }
  return c;
}

QString FromOf(const TExplorerContext &context, const QString &text)
{
  // The argument is the statement text whose columns decide which tables are needed, so callers
  // include the selected column as well as the conditions. The result goes straight behind the
  // column list and therefore brings its own FROM keyword.
  return TDatabaseFromHelper::GetFromArgument(text, true, false, context.Engine);
}

void SortNatural(QList<TMusicLibraryNode> &nodes)
{
  // A node's SortValue takes precedence over its caption. The sort is stable, so nodes that
  // compare equal keep the order in which they were read.
  std::stable_sort(nodes.begin(), nodes.end(), [](const TMusicLibraryNode &a, const TMusicLibraryNode &b) {
    return TXPSorter::Compare(a.SortValue.isEmpty() ? a.DisplayName : a.SortValue,
                              b.SortValue.isEmpty() ? b.DisplayName : b.SortValue) < 0;
  });
}

// --- Dates.

enum class TDatePart : quint8 { Year, Month, Day };

// The part is passed on as its number, and DateLevelNodes casts a depth to it, so the order Year
// 0, Month 1, Day 2 must not change.
QString BuilderDatePart(TDatabaseType engine, TDatePart part, const QString &column)
{
  return H::DatePart(engine, int(part), column);
}

// The years, months of a year or days of a month of a date column: one node per distinct value.
QList<TMusicLibraryNode> DateLevelNodes(const TExplorerContext &context, const TMusicLibraryChain &chain,
                                        const QString &column, const QString &table, const QString &extra,
                                        int image, const TMusicLibraryType types[3])
{
  // The chain below the root: year node, month node.
  const int depth = int(chain.size()) - 1;
  // The root alone gives depth 0 and lists years, root and year give 1 and list months, root, year
  // and month give 2 and list days. A longer chain would run past the three types;
  // BuildExplorerChildren comes here only for root, year and month nodes.
  const TDatePart part = TDatePart(depth);
  const QString value = BuilderDatePart(context.Engine, part, column);
  // Column, table and extra condition are pasted into the statement, so they must be fixed texts
  // from the code; extra has to start with " AND". What comes from the nodes is bound as a value.
  QString where = QStringLiteral("WHERE (%1 IS NOT NULL)").arg(column) + extra;
  QVariantList values;
  // Each level narrows by the nodes above it. For root, 2021, 3 the statement selects days where
  // the year part is 2021 and the month part is 3.
  if (depth >= 1) {
    where += QStringLiteral(" AND (%1 = ?)").arg(BuilderDatePart(context.Engine, TDatePart::Year, column));
    // The ID is the plain year number, as stored when the year node was made below.
    values << chain.at(1).ID;
  }
  if (depth >= 2) {
    where += QStringLiteral(" AND (%1 = ?)").arg(BuilderDatePart(context.Engine, TDatePart::Month, column));
    values << chain.at(2).ID;
  }
  // The three-argument arg replaces all places in one pass, so a "%" in an inserted text is not
  // taken for a place. Ordering by the selected expression itself is what SELECT DISTINCT permits.
  const QString sql = QStringLiteral("SELECT DISTINCT %1 FROM %2 %3 ORDER BY %1").arg(value, table, where);
  const TTavrinTranslationEngine &tr = BuilderTr(context);
  QList<TMusicLibraryNode> nodes;
  for (auto rs = BuilderConnection(context).Query(sql, values); !rs->Eof(); rs->MoveNext()) {
    bool ok = false;
    // Reading through a double also accepts a date part delivered as "2021.0", which an integer
    // conversion would refuse. Empty, unreadable, zero and negative parts give no node.
    const int v = rs->Field(0).toString().toDouble(&ok);
    if (!ok || v <= 0)
      continue;
    const QString caption = part == TDatePart::Month ? tr.MonthString(v) : QString::number(v);
    if (caption.isEmpty())
      continue;
    // The value becomes the node's ID, which the next level binds; days are the leaves.
    nodes << MakeNode(caption, image, types[depth], v, part != TDatePart::Day);
  }
  return nodes;
}

// The file dates are packed: date in the high 16 bits (years from 1980), so numeric order is date order.
QList<TMusicLibraryNode> FileDateNodes(const TExplorerContext &context, const TMusicLibraryChain &chain,
                                       const TSQLCondition &filter)
{
  const int depth = int(chain.size()) - 1;
  TSQLCondition where(QStringLiteral("WHERE (tblDetail.file_timestamp > 0)"));
  // The range is half open: from the first moment of the period up to, but not including, the
  // first moment of the next. For 2021 and month 12 it runs from 1 December 2021 to 1 January
  // 2022, which is why December needs its own case. A year node alone spans 1 January to 1
  // January.
  if (depth >= 1) {
    const int year = chain.at(1).ID;
    const int month = depth >= 2 ? chain.at(2).ID : 0;
    const quint32 low = H::DosDateTime(year, depth >= 2 ? month : 1, 1, 0, 0, 0);
    const quint32 high = depth >= 2 ? (month == 12 ? H::DosDateTime(year + 1, 1, 1, 0, 0, 0)
                                                   : H::DosDateTime(year, month + 1, 1, 0, 0, 0))
                                    : H::DosDateTime(year + 1, 1, 1, 0, 0, 0);
    where += TSQLCondition(QStringLiteral(" AND (tblDetail.file_timestamp>=?) AND (tblDetail.file_timestamp<?)"),
                           {qint64(low), qint64(high)});
  }
  where += AndFilter(filter);
  const QString sql = QStringLiteral("SELECT DISTINCT tblDetail.file_timestamp %1 %2 ORDER BY tblDetail.file_timestamp")
                          .arg(FromOf(context, where.SQL + QStringLiteral(" tblDetail.file_timestamp")), where.SQL);
  // Indexed by depth, like the types handed to DateLevelNodes.
  static const TMusicLibraryType types[] = {mltFileDateYear, mltFileDateMonth, mltFileDateDay};
  const TTavrinTranslationEngine &tr = BuilderTr(context);
  QList<TMusicLibraryNode> nodes;
  // The statement is distinct by full timestamp, so many rows share one year, month or day. The
  // first row makes the node and the later ones are dropped; as the rows ascend, the nodes come
  // out in date order.
  QSet<QString> seen;
  for (auto rs = BuilderConnection(context).Query(sql, where.Values); !rs->Eof(); rs->MoveNext()) {
    // Read through 64 bits because the packed value passes the signed 32-bit range from 2044 on.
    const quint32 packed = quint32(rs->Field(0).toLongLong());
    // Seven bits of year, four of month, five of day. 0x526F0000 gives 41 + 1980 = 2021, month 3,
    // day 15.
    const int year = int(packed >> 25) + 1980, month = int((packed >> 21) & 15), day = int((packed >> 16) & 31);
    int id = year;
    QString caption = QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
    // At depth 0 the year stays as ID and caption. Deeper levels replace both, and the ID is what
    // the range above reads from the chain on the next expansion.
    if (depth == 1) {
      id = month;
      caption = tr.MonthString(month);
    } else if (depth == 2) {
      id = day;
      caption = QString::number(day);
    }
    if (caption.isEmpty() || seen.contains(caption))
      continue;
    seen.insert(caption);
    nodes << MakeNode(caption, 379, types[depth], id, depth < 2);
  }
  return nodes;
}

QList<TMusicLibraryNode> CategoryNodes(const TExplorerContext &context, const TMusicLibraryNode &node)
{
  // Top-level categories are stored with parent -1, so the root node asks for those and a category
  // asks for its own ID.
  const int parent = node.NodeType == mltCategory ? node.ID : -1;
  QList<TMusicLibraryNode> nodes;
  for (auto rs = BuilderConnection(context).Query(
           QStringLiteral("SELECT category_name, category_icon, category_id FROM tblCategories "
                          "WHERE category_parent_id = ? ORDER BY category_name"),
           {parent});
       !rs->Eof(); rs->MoveNext()) {
    const int icon = rs->Field(1).toInt();
    // Marked as having children without looking for sub-categories; expanding one without any
    // simply yields an empty list.
    nodes << H::AddMLNode(rs->Field(0).toString(), icon, icon, mltCategory, rs->Field(2).toInt(), true, QString(),
                          false);
  }
  return nodes;
}

// The genres no genre style knows; with ANodeOnly the one node that stands for them when there is any.
QList<TMusicLibraryNode> UncategorisedGenreNodes(const TExplorerContext &context, const TSQLCondition &filter,
                                                 bool nodeOnly)
{
  TSQLCondition body(QStringLiteral(" WHERE ((tblGenres.GenreName<>'') AND (tblGenreCategories.genre_style_name "
                                    "IS NULL))"));
  body += AndFilter(filter);
  // Grouping gives one row per genre, even when tables joined for the filter would repeat it.
  body += QStringLiteral(" GROUP BY tblGenres.GenreName, tblGenres.Genre_ID ORDER BY tblGenres.GenreName");
  const QString select = QStringLiteral("SELECT tblGenres.GenreName, tblGenres.Genre_ID ");
  const QString sql = select + FromOf(context, select + body.SQL) + body.SQL;
  QList<TMusicLibraryNode> nodes;
  // With nodeOnly the first row is enough: it proves that such a genre exists and the single
  // parent node is returned at once. Without rows the list stays empty and no parent node appears.
  for (auto rs = BuilderConnection(context).Query(sql, body.Values); !rs->Eof(); rs->MoveNext()) {
    if (nodeOnly)
      return {MakeNode(BuilderTr(context).CustomViewString(101), 381, mltUncategorizedGenres, 0, true)};
    nodes << MakeNode(rs->Field(0).toString(), 381, mltUncategorizedGenresChild, rs->Field(1).toInt(), false);
  }
  return nodes;
}

QList<TMusicLibraryNode> DuplicatesNodes(const TExplorerContext &context)
{
  QList<TMusicLibraryNode> nodes;
  // The index is both the ID that tells the kinds apart and the offset of the caption: index 2
  // shows string 39.
  for (int i = 0; i < 5; ++i)
    nodes << MakeNode(BuilderTr(context).CustomViewString(37 + i), 148, mltDuplicateItem, i, false);
  return nodes;
}

QList<TMusicLibraryNode> UntaggedNodes(const TExplorerContext &context)
{
  struct TRow
  {
    int Text, Image;
    TMusicLibraryType Type;
  };
  // BuildExplorerChildren recognises these leaves by the enum range from mltUntaggedTitle to
  // mltUntaggedQuality, so a type added here must lie within it.
  static const TRow rows[] = {{61, 387, mltUntaggedTitle},      {62, 376, mltUntaggedArtist},
                              {63, 375, mltUntaggedAlbum},      {64, 381, mltUntaggedGenre},
                              {65, 384, mltUntaggedRating},     {66, 394, mltUntaggedMood},
                              {67, 395, mltUntaggedSituation},  {68, 400, mltUntaggedTempo},
                              {69, 396, mltUntaggedReleaseType}, {70, 385, mltUntaggedRecYear},
                              {71, 386, mltUntaggedRelYear},    {72, 397, mltUntaggedQuality}};
  QList<TMusicLibraryNode> nodes;
  for (const TRow &r : rows)
    nodes << MakeNode(BuilderTr(context).CustomViewString(r.Text), r.Image, r.Type, -1, false);
  return nodes;
}

// A cached type not filled yet: the cache thread fills it (wait for it), else it is filled here.
bool EnsureCached(const TExplorerContext &context, TMusicLibraryType type, const TExplorerBuildOptions &options,
                  TExplorerBuild &build)
{
  // A false result has two meanings, told apart by build.WaitForCache. If it is set, the caller
  // must return without children and let the build be repeated later; if it is still mltNone, the
  // caller reads the database.
  if (!options.UseCache)
    return false;
  TMusicExplorerCache &cache = TMusicExplorerCache::GetInstance();
  if (cache.IsCached(type))
    return true;
  // Nothing is filled here while the cache thread runs; the type is only noted for the caller.
  if (options.CacheThreadActive) {
    build.WaitForCache = type;
    return false;
  }
  cache.EnsureCache(type, context);
  if (cache.IsCached(type))
    return true;
  // The fill failed: built from the database instead.
  return false;
}

// A root's first level from the cache, in cache order.
QList<TMusicLibraryNode> CachedRootNodes(const TExplorerContext &context, TMusicLibraryType type)
{
  const std::optional<TMusicExplorerCacheItem> item = TMusicExplorerCache::GetInstance().GetCacheItem(type);
  QList<TMusicLibraryNode> nodes;
  if (!item)
    return nodes;
  // Decade types are cached as the year divided by ten: "199" becomes the caption "1990's" and the
  // ID 1990. An entry that is not a number is skipped.
  const bool decade = type == mltRecYearDecade || type == mltRelYearDecade;
  for (const QString &v : item->Cache) {
    QString caption = v;
    int id = -1;
    if (decade) {
      bool ok = false;
      const int n = v.toInt(&ok);
      if (!ok)
        continue;
      caption = QStringLiteral("%1's").arg(n * 10);
      id = n * 10;
    }
    if (caption.isEmpty())
      continue;
    // The comparison ignores case. Giving the node the artist type instead of the letter type is
    // what makes its expansion go on below the letters.
    if (type == mltAlbumArtistFirstLetter && caption.compare(context.VariousArtists, Qt::CaseInsensitive) == 0) {
      // The various-artists node skips the letter level.
      nodes << H::AddMLNode(caption, 376, 376, mltAlbumArtist, -1, true, QString(), false);
      continue;
    }
    const int image = H::GetIconForFieldByMLType(type, -1);
    nodes << H::AddMLNode(caption, image, image, type, id, true, QString(), false);
  }
  return nodes;
}

QList<TMusicLibraryNode> DriveNodes(const QStringList &mounts, TMusicLibraryType type,
                                    const TExplorerBuildOptions &options)
{
  QList<TMusicLibraryNode> nodes;
  for (const QString &mount : mounts) {
    // The icon is found from the mount point itself, not from the caption. The caption must still
    // contain the mount point in the form ExtractDriveName understands, as GetFullPathForMLNode
    // gets the path back from it.
    const int image = GetIconForDrive(mount);
    nodes << H::AddMLNode(options.DriveCaption ? options.DriveCaption(mount) : mount, image, image, type, -1, true,
                          QString(), false);
  }
  return nodes;
}

QList<TMusicLibraryNode> FilteredDriveNodes(const TExplorerContext &context, TMusicLibraryType type,
                                            const TSQLCondition &filter, const TExplorerBuildOptions &options)
{
  const QStringList mounts = options.MountPoints;
  // The helper finds the volumes that have matching tracks, mapping folders to mount points
  // through the callback. The callback refers to the local list, so it must not be kept beyond
  // this function.
  const QList<TMusicLibraryNode> volumes = H::BuildMLDriveList(
      context, type, filter, false, [&mounts](const QString &folder) { return MountPointOf(folder, mounts); });
  QStringList found;
  // Only the mount points are taken over; DriveNodes makes the nodes anew, so that filtered and
  // cached drives get the same captions and icons.
  for (const TMusicLibraryNode &n : volumes)
    found << n.DisplayName;
  return DriveNodes(found, type, options);
}

// The sub-folders of a folder node from the cached folders (without a filter).
QList<TMusicLibraryNode> CachedPathNodes(const TMusicLibraryChain &chain)
{
  const std::optional<TMusicExplorerCacheItem> item = TMusicExplorerCache::GetInstance().GetCacheItem(mltPath);
  if (!item)
    return {};
  // The cached folders are matched against the path without its trailing slash.
  return H::SubFolderNodes(GetFullPathForMLNode(chain, true), item->Cache, false);
}

// The file-browser roots: desktop, documents, the drives not left out, the extra folders. Each carries its folder.
QList<TMusicLibraryNode> FileBrowserRootNodes(const TExplorerBuildOptions &options)
{
  QList<TMusicLibraryNode> nodes;
  const auto add = [&nodes](const QString &caption, int image, int id, const QString &folder) {
    TMusicLibraryNode n = H::AddMLNode(caption, image, image, mltFileBrowserItem, id, true, QString(), false);
    // The folder is kept in DBFieldName because the caption may be a mere label; FileBrowserPathOf
    // starts from it. The root directory loses its only slash and would end up empty, so it is put
    // back as "/".
    n.DBFieldName = paths::WithoutTrailingSlash(folder).isEmpty() ? QStringLiteral("/") : paths::WithoutTrailingSlash(folder);
    nodes << n;
  };
  if (!options.DesktopFolder.isEmpty())
    add(QFileInfo(options.DesktopFolder).fileName(), 329, -1, options.DesktopFolder);
  if (!options.DocumentsFolder.isEmpty())
    add(QFileInfo(options.DocumentsFolder).fileName(), 330, -1, options.DocumentsFolder);
  QStringList mounts = options.DriveMountPoints.isEmpty() ? options.MountPoints : options.DriveMountPoints;
  // std::unique drops only neighbouring duplicates, so the list has to be sorted first.
  std::sort(mounts.begin(), mounts.end());
  mounts.erase(std::unique(mounts.begin(), mounts.end()), mounts.end());
  // Excluded paths are stored with a trailing slash, so one is added before the lookup. The
  // exclusion covers drives and sub-folders, but not the extra folders below.
  for (const QString &mount : mounts)
    if (!options.FBExcludePaths.contains(paths::WithTrailingSlash(mount)))
      add(options.DriveCaption ? options.DriveCaption(mount) : mount, GetIconForDrive(mount), -1, mount);
  // Extra folders carry ID 0 and the other top nodes -1. Sub-folders inherit the ID, so it shows
  // at any depth which kind of top node a folder lies under.
  for (const QString &extra : options.FBExtraPaths)
    if (!extra.isEmpty())
      add(extra, 147, 0, extra);
  return nodes;
}

// The folders in a file-browser folder, but those left out.
QList<TMusicLibraryNode> FileBrowserFolderNodes(const QString &folder, int id, const TExplorerBuildOptions &options)
{
  QList<TMusicLibraryNode> nodes;
  // Hidden folders are listed too. The order is left open here because the nodes are sorted
  // naturally afterwards.
  const QFileInfoList entries =
      QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::NoSort);
  for (const QFileInfo &entry : entries) {
    // The System flag can let in entries that are not folders, such as sockets or devices, hence
    // the second check.
    if (!entry.isDir() || options.FBExcludePaths.contains(paths::WithTrailingSlash(entry.absoluteFilePath())))
      continue;
    // Marked as having children without reading the sub-folder, which saves a disk access per
    // entry.
    nodes << H::AddMLNode(entry.fileName(), 152, 88, mltFileBrowserItem, id, true, QString(), false);
  }
  SortNatural(nodes);
  return nodes;
}

// Levels shown as days keep the order of the statement.
bool IsDateType(TMusicLibraryType type)
{
  return type == mltAddedDate || type == mltLastPlayed;
}

} // namespace

QString GetFullPathForMLNode(const TMusicLibraryChain &AChain, bool ARemoveTrailingSlash)
{
  // Level 0 is the root, level 1 the drive node.
  if (AChain.size() < 2)
    return QString();
  // For root, "Data (/mnt/data)", "Music", "Jazz" the result is "/mnt/data/Music/Jazz/", or the
  // same without the last slash when asked. A chain without a drive node gives an empty string.
  QString path = H::ExtractDriveName(AChain.at(1).DisplayName);
  for (int i = 2; i < AChain.size(); ++i) {
    // The mount point "/" already ends with the separator; adding another would give "//Music".
    if (!path.endsWith(QLatin1Char('/')))
      path += QLatin1Char('/');
    path += AChain.at(i).DisplayName;
  }
  if (!path.endsWith(QLatin1Char('/')))
    path += QLatin1Char('/');
  // The length check keeps the root directory as "/" instead of an empty path.
  if (ARemoveTrailingSlash && path.size() > 1)
    path.chop(1);
  return path;
}

QString FileBrowserPathOf(const TMusicLibraryChain &AChain)
{
  if (AChain.size() < 2)
    return {};
  QString path = AChain.at(1).DBFieldName;
  // The slash is stripped before each join, so that "/" and "home" give "/home".
  for (int m = 2; m < AChain.size(); ++m)
    path = paths::WithoutTrailingSlash(path) + QLatin1Char('/') + AChain.at(m).DisplayName;
  return path;
}

QString MountPointOf(const QString &AFolder, const QStringList &AMountPoints)
{
  return paths::MountPointOf(AFolder, AMountPoints);
}

QStringList SystemMountPoints()
{
  QFile file(QStringLiteral("/proc/self/mountinfo"));
  // Without a readable mount table the whole system counts as one volume, and each absolute folder
  // still has a mount point.
  if (!file.open(QIODevice::ReadOnly))
    return {QStringLiteral("/")};
  return paths::MountPoints(file.readAll());
}

std::optional<TBrowsableRoot> BrowsableRoot(TMusicLibraryType ARoot)
{
  switch (ARoot) {
  case mltArtistRoot: return TBrowsableRoot{mltArtist, mltArtistFirstLetter};
  case mltAlbumRoot: return TBrowsableRoot{mltAlbum, mltAlbumFirstLetter};
  case mltTitleRoot: return TBrowsableRoot{mltTitle, mltTitleFirstLetter};
  case mltAlbumArtistRoot: return TBrowsableRoot{mltAlbumArtist, mltAlbumArtistFirstLetter};
  case mltPublishersRoot: return TBrowsableRoot{mltPublisher, mltNone};
  // An empty result means that nodes under this root cannot be browsed to by caption.
  default: return std::nullopt;
  }
}

QStringList DriveMountPoints(const QByteArray &AMountInfo)
{
  // These are compared with the file system type, not the mount point. A disk mounted inside a
  // tmpfs is therefore still listed, while the tmpfs is not.
  static const QSet<QByteArray> pseudo = {
      "proc",      "sysfs",  "devtmpfs", "devpts",  "tmpfs",       "ramfs",    "cgroup",     "cgroup2",
      "mqueue",    "debugfs", "tracefs", "securityfs", "pstore",   "bpf",      "configfs",   "fusectl",
      "hugetlbfs", "autofs", "binfmt_misc", "efivarfs", "rpc_pipefs", "nsfs", "selinuxfs", "fuse.gvfsd-fuse",
      "fuse.portal"};
  static const QStringList systemFolders = {QStringLiteral("/proc"), QStringLiteral("/sys"), QStringLiteral("/dev")};
  QStringList drives;
  for (const QByteArray &line : AMountInfo.split('\n')) {
    // In "36 35 8:1 / /mnt/data rw shared:1 - ext4 /dev/sda1 rw" the mount point is field 4, the
    // "-" field 7 and the type field 8. The first six fields are fixed, so the search for "-"
    // starts at index 6. The empty line after the last break has no separator and is skipped.
    const QList<QByteArray> fields = line.split(' ');
    // The optional fields end with "-"; the file system's type follows it.
    const qsizetype separator = fields.indexOf(QByteArray("-"), 6);
    if (fields.size() <= 4 || separator < 0 || separator + 1 >= fields.size() || pseudo.contains(fields[separator + 1]))
      continue;
    // The shared parser gets the single line, so the mount point is spelled exactly as in
    // SystemMountPoints.
    const QString mount = paths::MountPoints(line + '\n').value(0);
    // A mount point that is mounted over appears on several lines but is listed once.
    if (mount.isEmpty() || drives.contains(mount) ||
        std::any_of(systemFolders.begin(), systemFolders.end(),
                    [&mount](const QString &AFolder) { return paths::IsSameOrInside(mount, AFolder); }))
      continue;
    drives << mount;
  }
  return drives;
}

QStringList SystemDriveMountPoints()
{
  QFile file(QStringLiteral("/proc/self/mountinfo"));
  if (!file.open(QIODevice::ReadOnly))
    return {QStringLiteral("/")};
  return DriveMountPoints(file.readAll());
}

QString DriveCaptionOf(const QString &AMountPoint)
{
  const QStorageInfo info(AMountPoint);
  // QStorageInfo describes the volume that contains the path. If nothing is mounted at the path
  // itself, that is a parent volume, whose label would be misleading, so the label is left empty.
  const QString label = info.isValid() && info.rootPath() == AMountPoint ? info.name() : QString();
  // Without a label the text starts with a blank, which trimmed removes.
  return QStringLiteral("%1 (%2)").arg(label, AMountPoint).trimmed();
}

int GetIconForDrive(const QString &AMountPoint)
{
  const QStorageInfo info(AMountPoint);
  const QByteArray fs = info.fileSystemType();
  // The order of the tests matters: a disc in an optical drive also has a device below /dev/, so
  // its file system type must be checked before the device path.
  if (fs == "nfs" || fs == "nfs4" || fs == "cifs" || fs == "smb3" || fs.startsWith("fuse.sshfs"))
    return 146;
  if (fs == "iso9660" || fs == "udf")
    return 332;
  if (info.isValid() && info.device().startsWith("/dev/"))
    return 143;
  return 147;
}

void PostExplorerBuild(TExplorerWorker &AWorker, QObject *AReceiver, TExplorerContext AContext,
                       const TMusicLibraryChain &AChain, const TSQLCondition &AFilter,
                       const TExplorerBuildOptions &AOptions,
                       std::function<void(const TExplorerBuild &ABuild, const QString &AError)> ADone)
{
  // The levels are read before posting, since the worker must not touch the settings. The
  // replacement function holds its copy by value and answers for this root from it; another root
  // gets the list LoadMLTypeListForRootNode fills.
  const TMusicLibraryType root = H::getMLRootNodeType(AChain);
  const TIntegerList levels = AContext.ContentList(root);
  AContext.ContentListOf = [root, levels](TMusicLibraryType ARoot) {
    TIntegerList list;
    if (ARoot == root)
      list = levels;
    else
      H::LoadMLTypeListForRootNode(ARoot, list);
    return list;
  };
  // The receiver ends the worker before it goes: a build never outlives it.
  AWorker.Post([receiver = AReceiver, context = std::move(AContext), AChain, AFilter, AOptions,
                done = std::move(ADone)](TAdoConnection &AConnection) mutable {
    // The worker's connection replaces whatever the caller's context held, so the build does not
    // use a connection of another thread.
    context.Connection = &AConnection;
    TExplorerBuild build;
    QString error;
    // After an exception the build keeps its defaults, with no children and HasChildren true, so
    // ADone has to look at the error before it uses the build.
    try {
      build = BuildExplorerChildren(context, AChain, AFilter, AOptions);
    } catch (const std::exception &e) {
      error = QString::fromUtf8(e.what());
    }
    // The results are captured by value, as the locals are gone by the time the receiver's event
    // loop runs the call.
    InvokeQueued(receiver, [build, error, done] { done(build, error); });
  });
}

TExplorerBuild BuildExplorerChildren(const TExplorerContext &AContext, const TMusicLibraryChain &AChain,
                                     const TSQLCondition &AFilter, const TExplorerBuildOptions &AOptions)
{
  TExplorerBuild build;
  // An empty chain gives the default build: no children, nothing to wait for.
  if (AChain.isEmpty())
    return build;
  const TMusicLibraryNode &node = AChain.last();
  static const TMusicLibraryType historyTypes[] = {mltPlayingHistoryYear, mltPlayingHistoryMonth,
                                                   mltPlayingHistoryDay};
  static const TMusicLibraryType addedTypes[] = {mltAddedDateYear, mltAddedDateMonth, mltAddedDateDay};
  switch (node.NodeType) {
  case mltFileBrowserRoot:
    build.Children = FileBrowserRootNodes(AOptions);
    return build;
  case mltFileBrowserItem:
    build.Children = FileBrowserFolderNodes(FileBrowserPathOf(AChain), node.ID, AOptions);
    return build;
  case mltMyComputerRoot:
    // The cached drives know nothing of a filter, so a filtered tree asks the database.
    if (!AFilter.IsEmpty()) {
      build.Children = FilteredDriveNodes(AContext, mltPath, AFilter, AOptions);
    } else if (EnsureCached(AContext, mltPath, AOptions, build)) {
      build.Children = DriveNodes(TMusicExplorerCache::GetInstance().DrivesCache(), mltPath, AOptions);
    } else if (build.WaitForCache == mltNone) {
      // Reached when the cache is switched off or its fill failed. While a wait is pending this is
      // skipped and the build returns empty with WaitForCache set.
      build.Children = FilteredDriveNodes(AContext, mltPath, AFilter, AOptions);
    }
    return build;
  case mltPath: {
    TExplorerContext context = AContext;
    // Lets the shared helper turn the chain into a folder path by this explorer's rules.
    context.FolderPathOf = [](const TMusicLibraryChain &c) { return GetFullPathForMLNode(c, true); };
    // With a filter EnsureCached is not called, so WaitForCache stays mltNone and the second
    // branch runs.
    if (AFilter.IsEmpty() && EnsureCached(AContext, mltPath, AOptions, build))
      build.Children = CachedPathNodes(AChain);
    else if (build.WaitForCache == mltNone)
      build.Children = H::BuildMLPathList(context, AChain, AFilter, false);
    // Folders are sorted naturally whatever XPSorting says.
    SortNatural(build.Children);
    return build;
  }
  case mltUnavailableItemsRoot:
    build.Children = FilteredDriveNodes(AContext, mltUnavailableItemsDrive, AFilter, AOptions);
    // DriveNodes marks drives as expandable, but here they are leaves.
    for (TMusicLibraryNode &n : build.Children)
      n.HasChildren = false;
    return build;
  case mltUncategorizedGenres:
    build.Children = UncategorisedGenreNodes(AContext, AFilter, false);
    return build;
  case mltUserCategoriesRoot:
  case mltCategory:
    // Root and category share one builder, which picks the parent ID by the node's type.
    build.Children = CategoryNodes(AContext, node);
    return build;
  case mltFileDateRoot:
  case mltFileDateYear:
  case mltFileDateMonth:
    build.Children = FileDateNodes(AContext, AChain, AFilter);
    return build;
  case mltPlayingHistoryRoot:
  case mltPlayingHistoryYear:
  case mltPlayingHistoryMonth:
    build.Children = DateLevelNodes(AContext, AChain, QStringLiteral("tblHistory.PlayedDate"),
                                    QStringLiteral("tblHistory"), QString(), 401, historyTypes);
    return build;
  case mltAddedDateRoot:
  case mltAddedDateYear:
  case mltAddedDateMonth:
    // Rows that have a parent track are left out, so a date that occurs only on them gets no node.
    build.Children = DateLevelNodes(AContext, AChain, QStringLiteral("tblDetail.AddedDate"),
                                    QStringLiteral("tblDetail"), QStringLiteral(" AND (Parent_Detail_ID IS NULL)"),
                                    389, addedTypes);
    return build;
  case mltDuplicatesRoot:
    build.Children = DuplicatesNodes(AContext);
    return build;
  case mltUntaggedItemsRoot:
    build.Children = UntaggedNodes(AContext);
    return build;
  case mltFavouriteRoot:
    build.Children = H::BuildMLFavouritesNode(AContext);
    return build;
  case mltFavouriteTracksRoot:
    build.Children = H::BuildMLFavouriteTracksRootNode(AContext, AFilter, false);
    return build;
  case mltFavouriteAlbumsRoot:
    build.Children = H::BuildMLFavouriteAlbumsNode(AContext, AFilter, false);
    return build;
  case mltFavouriteArtistsRoot:
    build.Children = H::BuildMLFavouriteArtistsNode(AContext, AFilter, false);
    return build;
  case mltFileDateDay:
  case mltDuplicateItem:
  case mltUnavailableItemsDrive:
  case mltRelationsRelatedArtistAlbum:
  case mltPlayingHistoryDay:
  case mltUncategorizedGenresChild:
  case mltEntireLibrary:
  case mltAddedDateDay:
  case mltDeviceItemPlaylist:
  case mltSelectionRoot:
  case mltFavouriteTracksFirstLetter:
  case mltFavouriteArtistsItem:
  case mltFavouriteAlbumsItem:
  case mltDevicesRoot:
  case mltDeviceItem:
  case mltArtistRelationsRoot:
  case mltRelationsArtistFirstLetter:
  case mltRelationsArtist:
  case mltRelations:
  case mltRelationsRelatedArtist:
    // These types are leaves in this tree; clearing HasChildren tells the caller that there is
    // nothing to expand.
    build.HasChildren = false;
    return build;
  default:
    break;
  }
  // Relies on the untagged types lying together in the enum.
  if (node.NodeType >= mltUntaggedTitle && node.NodeType <= mltUntaggedQuality) {
    build.HasChildren = false;
    return build;
  }
  // The configurable roots and every level below them.
  const TMusicLibraryType root = H::getMLRootNodeType(AChain);
  const TIntegerList levels = AContext.ContentList(root);
  // The cache serves only the first level of a root, for a cacheable type and without a filter.
  // Deeper levels depend on the nodes above them and come from ExpandMLNode.
  if (AChain.size() == 1 && levels.Count() > 0 && TMusicExplorerCache::IsCacheType(TMusicLibraryType(levels[0])) &&
      AFilter.IsEmpty()) {
    const auto first = TMusicLibraryType(levels[0]);
    if (EnsureCached(AContext, first, AOptions, build)) {
      build.Children = CachedRootNodes(AContext, first);
      if (root == mltGenreRoot && first == mltGenreCategory)
        build.Children << UncategorisedGenreNodes(AContext, AFilter, true);
      return build;
    }
    // Returning here matters: going on would run the very query the cache thread is about to
    // answer.
    if (build.WaitForCache != mltNone)
      return build;
  }
  TExpandResult r = H::ExpandMLNode(AContext, AChain, AFilter, false);
  build.HasChildren = r.HasChildren;
  build.Children = std::move(r.Children);
  // Natural sorting would rearrange levels whose order follows from a value rather than a caption,
  // such as dates, ratings and decades, so these keep the order ExpandMLNode delivered.
  if (AOptions.XPSorting == 2 && !IsDateType(r.ActiveFieldNodeType) && r.ActiveFieldNodeType != mltRating &&
      r.ActiveFieldNodeType != mltQuality && r.ActiveFieldNodeType != mltAlbumRating &&
      r.ActiveFieldNodeType != mltObscure && r.ActiveFieldNodeType != mltRecYearDecade &&
      r.ActiveFieldNodeType != mltRelYearDecade)
    SortNatural(build.Children);
  // Added after the sort so that the node for uncategorised genres stays last, as it does on the
  // cached path above.
  if (AChain.size() == 1 && root == mltGenreRoot && levels.Count() > 0 && levels[0] == mltGenreCategory)
    build.Children << UncategorisedGenreNodes(AContext, AFilter, true);
  return build;
}

} // namespace tavrin
