/*
 * Collects picture files below a folder and assigns them to albums by location and to artists by
 * file name. CollectPictureFiles supplies a list whose order matters, because ties between
 * pictures are settled by it. For albums, TPictureIndex groups that list by folder and answers two
 * questions: the picture in the album's own folder, and the best one in the folders around it.
 * MatchAlbumPictures asks the first for all albums before it asks the second for those left
 * without a picture. Artists need no index; their names are compared with the files' base names.
 */
#include "services/online/pictures/PictureMatching.h"

#include "core/helpers/SQLCondition.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRow.h"
#include "platform/fileio/NativeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace tavrin {

using namespace Qt::StringLiterals;

namespace {

QString WithDelimiter(const QString &APath)
{
  return APath.endsWith(u'/') ? APath : APath + u'/';
}

// The delimiter stays on: "/m/A/x.jpg" gives "/m/A/". A path without one gives an empty folder, as
// lastIndexOf answers -1.
QString FolderOf(const QString &APath) { return APath.left(APath.lastIndexOf(u'/') + 1); }

QString MatchKey(const QString &AArtist, const QString &AAlbum)
{
  // Both values go into one arg call, so a "%2" inside an artist's name is not taken for a
  // placeholder.
  return u"%1 - %2"_s.arg(AArtist, AAlbum).toLower();
}

// ALowerName must already be in lower case, as the key and the fixed words are.
bool NameHit(const QString &ALowerName, const QString &AKey)
{
  return ALowerName.contains(AKey) || ALowerName.contains(u"front"_s) || ALowerName.contains(u"f-"_s) ||
         ALowerName.contains(u"cover"_s) || ALowerName.contains(u"_a"_s);
}

// The text between a folder's last two delimiters ("/m/A/" gives "A", "/" gives "").
QStringView LastPart(QStringView AFolder)
{
  const QStringView inside = AFolder.chopped(1);
  return inside.mid(inside.lastIndexOf(u'/') + 1);
}

// The pictures grouped by folder, each folder's pictures in list order, the folders in order of first appearance.
//
// The folders around an album's folder are those holding its path or held in it. Both paths start and end with a
// delimiter, so the shorter one's last part, delimiters on both sides, is a whole part of the longer one: only
// the folders with the album folder's last part among theirs can hold it, and only those whose last part is one of
// the album folder's parts can lie in it. The folders are indexed by both, and only those are compared.
class TPictureIndex
{
public:
  // The index keeps a reference to the list and no copy, so the list must outlive it and stay
  // unchanged.
  explicit TPictureIndex(const QStringList &APictures) : FPictures(APictures)
  {
    // The walk gives a folder's pictures one after the other: the folder is looked up when it changes.
    std::vector<int> *current = nullptr;
    QStringView currentFolder;
    for (int i = 0; i < APictures.size(); ++i) {
      const QStringView folder = QStringView(APictures[i]).left(APictures[i].lastIndexOf(u'/') + 1);
      // The test for a null current is needed for a first picture without a folder: its empty
      // folder equals the initial currentFolder.
      if (!current || folder != currentFolder) {
        auto it = FByFolder.find(folder.toString());
        if (it == FByFolder.end()) {
          it = FByFolder.insert(folder.toString(), {});
          AddFolder(it.key());
        }
        // An insertion may move the hash's values, so the pointer is taken anew after every lookup
        // that could have inserted.
        current = &*it;
        currentFolder = folder;
      }
      current->push_back(i);
    }
  }

  // The first picture in list order whose file name is a hit wins; without a hit the folder's
  // first picture is taken. The folder must match exactly, case included.
  QString InAlbumFolder(const QString &ATrackPath, const QString &AKey) const
  {
    const auto it = FByFolder.constFind(WithDelimiter(ATrackPath));
    if (it == FByFolder.constEnd() || it->empty())
      return {};
    for (const int i : *it)
      if (NameHit(QStringView(FPictures[i]).mid(FPictures[i].lastIndexOf(u'/') + 1).toString().toLower(), AKey))
        return FPictures[i];
    return FPictures[it->front()];
  }

  // The longest folder path wins, so a picture in "/m/A/Scans/" beats one in "/m/A/" for the album
  // folder "/m/A/". The result is empty when no surrounding folder holds a picture.
  QString NearAlbumFolder(const QString &ATrackPath, const QString &AKey) const
  {
    const QString album = WithDelimiter(ATrackPath);
    std::vector<int> near;
    const auto take = [&](int AFolder) {
      const QString &folder = FFolders[AFolder];
      // The paths are compared as text anywhere, not only at the start: "/backup/m/A/" counts as
      // around "/m/A/".
      if (folder.contains(album) || album.contains(folder))
        near.push_back(AFolder);
    };
    const QStringView last = LastPart(album);
    // The index relies on a leading delimiter and a last part. An album folder of "/" or a
    // relative one lacks them, so all folders are compared.
    if (!album.startsWith(u'/') || last.isEmpty()) {
      for (int f = 0; f < int(FFolders.size()); ++f)
        take(f);
    } else {
      for (const int f : FByPart.value(last.toString()))
        take(f);
      // The split also yields empty parts, and these find the root folder "/", whose last part is
      // empty.
      for (const QStringView part : QStringView(album).split(u'/'))
        for (const int f : FByLastPart.value(part.toString()))
          take(f);
      for (const int f : FUnrooted)
        take(f);
      // A folder can be reached through several parts or both indexes; without this its pictures
      // would be candidates more than once.
      std::sort(near.begin(), near.end());
      near.erase(std::unique(near.begin(), near.end()), near.end());
    }
    std::vector<int> candidates;
    for (const int f : near) {
      const std::vector<int> &in = FByFolder[FFolders[f]];
      candidates.insert(candidates.end(), in.begin(), in.end());
    }
    // Picture numbers in ascending order restore the list order across the folders, which the tie
    // rule below depends on.
    std::sort(candidates.begin(), candidates.end());
    QString best, bestFolder;
    for (const int i : candidates) {
      const QString folder = FolderOf(FPictures[i]);
      // Among folders of equal length a later picture replaces the best only on a name hit, so the
      // last hit wins. With "x.jpg", "cover.jpg" and "front.jpg" in "/m/A/", the result goes from
      // the first to the second and ends at the third. The whole path is tested here, so a
      // folder's name can make the hit too.
      if (folder.size() > bestFolder.size() ||
          (folder.size() == bestFolder.size() && NameHit(FPictures[i].toLower(), AKey))) {
        best = FPictures[i];
        bestFolder = folder;
      }
    }
    return best;
  }

private:
  void AddFolder(const QString &AFolder)
  {
    const int f = int(FFolders.size());
    FFolders.push_back(AFolder);
    if (!AFolder.startsWith(u'/')) {
      // Such a folder lacks the leading delimiter the part lookup builds on, so it is kept aside
      // and compared with every album.
      FUnrooted.push_back(f);
      return;
    }
    FByLastPart[LastPart(AFolder).toString()].push_back(f);
    // A folder such as "/m/m/" holds a part twice but is listed under it once.
    QSet<QStringView> seen;
    for (const QStringView part : QStringView(AFolder).split(u'/'))
      if (!seen.contains(part)) {
        seen.insert(part);
        FByPart[part.toString()].push_back(f);
      }
  }

  const QStringList &FPictures;
  QHash<QString, std::vector<int>> FByFolder;
  std::vector<QString> FFolders;
  QHash<QString, std::vector<int>> FByPart, FByLastPart;
  std::vector<int> FUnrooted;
};

// An empty function means that the work cannot be cancelled.
bool Cancelled(const TMatchCancelled &ACancelled) { return ACancelled && ACancelled(); }

} // namespace

bool IsPictureFileName(const QString &AFileName)
{
  static const QStringList kExtensions{u".jpg"_s, u".jpe"_s, u".jpeg"_s, u".png"_s, u".gif"_s, u".bmp"_s};
  // The name must be longer than the extension, so a file called just ".jpg" is no picture.
  for (const QString &extension : kExtensions)
    if (AFileName.size() > extension.size() && AFileName.endsWith(extension, Qt::CaseInsensitive))
      return true;
  return false;
}

// Entries are case-sensitive substrings: "Scan" excludes everything below "/m/Scans/". Empty
// entries are skipped, since they would be found in every path.
bool IsExcludedPicture(const QString &APath, const QStringList &AExcludes)
{
  const QStringList parts = APath.split(u'/', Qt::SkipEmptyParts);
  for (const QString &entry : AExcludes) {
    if (entry.isEmpty())
      continue;
    if (entry.contains(u'/')) {
      if (APath.contains(entry))
        return true;
      continue;
    }
    for (const QString &part : parts)
      if (part.contains(entry))
        return true;
  }
  return false;
}

// Cancelling is asked for once a folder and returns the files found so far. A folder that cannot
// be opened is passed over.
QStringList CollectPictureFiles(const QString &AFolder, const QStringList &AExcludes, const TMatchCancelled &ACancelled)
{
  QStringList found;
  // Entries holding "/" are looked for in whole paths; the others in the parts, a folder's name once for all of
  // its files.
  QStringList inParts, inPaths;
  for (const QString &entry : AExcludes)
    if (!entry.isEmpty())
      (entry.contains(u'/') ? inPaths : inParts) << entry;
  const auto partExcluded = [&inParts](QStringView APart) {
    return std::any_of(inParts.begin(), inParts.end(), [APart](const QString &AEntry) { return APart.contains(AEntry); });
  };
  // Depth first, a folder's files before its subfolders, both in byte order of their names; the folder's own
  // parts' verdict goes down with it.
  struct TFolder
  {
    QByteArray Path;
    bool Excluded;
  };
  QString root = QDir::cleanPath(AFolder);
  // The root is tested with all its parts, those above it included. Entries holding "/" are left
  // to the test of each file's whole path.
  std::vector<TFolder> pending{{NativeFileName(root), IsExcludedPicture(root + u'/', inParts)}};
  while (!pending.empty() && !(ACancelled && ACancelled())) {
    const TFolder folder = std::move(pending.back());
    pending.pop_back();
    // Nothing below an excluded folder can be kept.
    if (folder.Excluded)
      continue;
    DIR *dir = opendir(folder.Path.constData());
    if (!dir)
      continue;
    std::vector<QByteArray> files, folders;
    while (const dirent *entry = readdir(dir)) {
      const char *name = entry->d_name;
      if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
        continue;
      unsigned char type = entry->d_type;
      if (type == DT_UNKNOWN) {
        // A file system that does not tell: asked, without following a link.
        struct stat st;
        if (fstatat(dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) != 0)
          continue;
        // DT_LNK stands here for everything that is neither folder nor file. Links are dropped
        // below, so a link back to a parent cannot make the walk endless.
        type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_LNK;
      }
      if (type == DT_DIR)
        folders.emplace_back(name);
      else if (type == DT_REG)
        files.emplace_back(name);
    }
    closedir(dir);
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    // Paths stay in native bytes for opendir and are converted only for the results and the
    // exclusion tests. The root "/" already ends with a delimiter and gets no second one.
    const QByteArray slashed = folder.Path.endsWith('/') ? folder.Path : folder.Path + '/';
    const QString base = FileNameFromNative(slashed);
    for (const QByteArray &file : files) {
      const QString name = FileNameFromNative(file);
      if (!IsPictureFileName(name) || partExcluded(name))
        continue;
      const QString path = base + name;
      if (std::any_of(inPaths.begin(), inPaths.end(), [&path](const QString &AEntry) { return path.contains(AEntry); }))
        continue;
      found << path;
    }
    // The last entry of pending is taken next, so pushing in reverse makes the walk visit the
    // subfolders in ascending order.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it)
      pending.push_back({slashed + *it, partExcluded(FileNameFromNative(*it))});
  }
  return found;
}

// Each call builds an index of the whole list; for many albums MatchAlbumPictures builds it only
// once.
QString FindPictureInAlbumFolder(const QStringList &APictures, const QString &ATrackPath, const QString &AArtist,
                                 const QString &AAlbum)
{
  return TPictureIndex(APictures).InAlbumFolder(ATrackPath, MatchKey(AArtist, AAlbum));
}

QString FindPictureNearAlbumFolder(const QStringList &APictures, const QString &ATrackPath, const QString &AArtist,
                                   const QString &AAlbum, const std::function<bool(const QString &)> &AGiven)
{
  const QString best = TPictureIndex(APictures).NearAlbumFolder(ATrackPath, MatchKey(AArtist, AAlbum));
  // When AGiven refuses the best picture the answer is empty; no second best is tried.
  return best.isEmpty() || (AGiven && AGiven(best)) ? QString() : best;
}

// The result has one entry for each album ID, in the same order, empty where nothing matched.
// After cancelling it holds the matches made so far.
std::vector<QString> MatchAlbumPictures(TAdoConnection &ACon, const QStringList &APictures,
                                        const std::vector<int> &AAlbumIDs, const std::function<void(int)> &AProgress,
                                        const TMatchCancelled &ACancelled)
{
  struct TTrackFolder
  {
    QString Path, Album, Artist;
  };
  const TPictureIndex index(APictures);
  std::vector<QString> matches(AAlbumIDs.size());
  std::vector<std::optional<TTrackFolder>> folders(AAlbumIDs.size());
  int count = 0;
  // Both passes report each album, so the halved count ends at the number of albums: 3 albums make
  // 6 reports, passed on as 0, 1, 1, 2, 2, 3.
  const auto report = [&] {
    ++count;
    if (AProgress)
      AProgress(count / 2);
  };
  // An album whose tracks lie in several folders is matched by one of them. The folders are read a few hundred
  // albums a statement, as the first pass reaches them.
  constexpr size_t kAlbumsAStatement = 500;
  QHash<int, TTrackFolder> read;
  size_t readUpTo = 0;
  const auto readFrom = [&](size_t AFirst) {
    // With 1200 albums the statements start at 0, 500 and 1000, and the last one takes the
    // remaining 200.
    const size_t end = std::min(AAlbumIDs.size(), AFirst + kAlbumsAStatement);
    const TSQLCondition ids = TSQLCondition::IDList(
        u"tblAlbums.Album_ID"_s, std::vector<int>(AAlbumIDs.begin() + qsizetype(AFirst), AAlbumIDs.begin() + qsizetype(end)));
    ACon.ReadRows(u"SELECT DISTINCT tblAlbums.Album_ID, tblDetail.path, tblAlbums.AlbumName, tblAlbums.AlbumArtist "
                  u"FROM tblAlbums INNER JOIN tblDetail ON tblAlbums.Album_ID = tblDetail.Album_ID WHERE "_s + ids.SQL,
                  ids.Values, [&](const TAdoRow &ARow) {
                    const int id = ARow.Value(0).toInt();
                    // The first row of an album is kept. The statement sets no order, so which of
                    // several folders that is depends on the database.
                    if (!read.contains(id))
                      read.insert(id, {ARow.Value(1).toString(), ARow.Value(2).toString(), ARow.Value(3).toString()});
                    return true;
                  });
    readUpTo = end;
  };
  for (size_t i = 0; i < AAlbumIDs.size(); ++i) {
    if (Cancelled(ACancelled))
      return matches;
    if (i >= readUpTo)
      readFrom(i);
    // An album without tracks has no row; its folder stays unset and the second pass skips it.
    if (const auto found = read.constFind(AAlbumIDs[i]); found != read.constEnd()) {
      folders[i] = *found;
      matches[i] = index.InAlbumFolder(folders[i]->Path, MatchKey(folders[i]->Artist, folders[i]->Album));
    }
    report();
  }
  // This set is complete only after the first pass, so an album cannot take from nearby a picture
  // that another album has in its own folder. Albums sharing a folder may still share its picture,
  // as the first pass does not consult the set.
  QSet<QString> given;
  for (const QString &match : matches)
    if (!match.isEmpty())
      given.insert(match);
  for (size_t i = 0; i < AAlbumIDs.size(); ++i) {
    if (Cancelled(ACancelled))
      return matches;
    if (matches[i].isEmpty() && folders[i]) {
      const QString best = index.NearAlbumFolder(folders[i]->Path, MatchKey(folders[i]->Artist, folders[i]->Album));
      if (!best.isEmpty() && !given.contains(best)) {
        matches[i] = best;
        // Each nearby picture goes to one album, the earliest in the list that picks it.
        given.insert(best);
      }
    }
    report();
  }
  return matches;
}

QString ArtistPictureBaseName(const QString &APath)
{
  const QString name = QFileInfo(APath).fileName();
  const int dot = name.lastIndexOf(u'.');
  if (dot < 0)
    return name;
  QString base = name;
  // Every occurrence of the last extension is removed, not only the one at the end: "A.jpg.jpg"
  // gives "A".
  return base.remove(name.mid(dot), Qt::CaseSensitive);
}

// Only the letters a to z are folded to capitals, so "ABBA" equals "Abba" while "É" and "é"
// differ.
bool SameArtistName(const QString &A, const QString &B)
{
  if (A.size() != B.size())
    return false;
  for (qsizetype i = 0; i < A.size(); ++i) {
    QChar a = A[i], b = B[i];
    if (a.unicode() >= u'a' && a.unicode() <= u'z')
      a = QChar(a.unicode() - 32);
    if (b.unicode() >= u'a' && b.unicode() <= u'z')
      b = QChar(b.unicode() - 32);
    if (a != b)
      return false;
  }
  return true;
}

// A later picture overwrites an earlier one, so the last in the list wins. An artist listed twice
// gets the picture in both places, as the inner loop does not stop at a match.
std::vector<QString> MatchArtistPictures(const QStringList &APictures, const QStringList &AArtists)
{
  std::vector<QString> matches(size_t(AArtists.size()));
  for (const QString &picture : APictures) {
    const QString base = ArtistPictureBaseName(picture);
    for (qsizetype i = 0; i < AArtists.size(); ++i)
      if (SameArtistName(AArtists[i], base))
        matches[size_t(i)] = picture;
  }
  return matches;
}

} // namespace tavrin
