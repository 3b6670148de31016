/*
 * Finds, renames and evaluates query files, XML templates whose id tells smart playlists from
 * advanced searches. Listing scans a folder and remembers verified files in a map shared under a
 * mutex, so unchanged ones are not parsed again. Evaluation loads the file afresh into a
 * short-lived controller at each call; loading fills the caller's limiter, and the controller then
 * gives a condition, a complete track select or a readable text. A file that does not load gives
 * an empty condition or text.
 */
#include "services/playlists/SmartPlaylistManager.h"

#include "core/xml/TemplateParser.h"
#include "database/cache/TrackRowColumns.h"
#include "foundation/QWJXMLHelper.h"
#include "platform/fileio/FileReplacer.h"
#include "services/query/QueryController.h"
#include "services/query/QueryFieldDataTypes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <algorithm>

#include <dirent.h>
#include <sys/stat.h>

namespace tavrin {

namespace {

// Both kinds are ".xml" files, so only this id in the template separates them; renaming writes the
// first one into the root line.
const QLatin1String kSmartPlaylistID("#Tavrin2_dbq");
const QLatin1String kAdvancedSearchID("#Tavrin2_advsearch");

// A loaded query controller for the file; the controller is gone when this is.
struct TLoadedQuery
{
  TQueryController Controller;
  bool Loaded = false;
  // Callers must test Loaded before they ask the controller for SQL or text.
  TLoadedQuery(const QString &AFilename, TQueryContentLimiter &ALimiter)
  {
    Controller.SetVisualMode(false);
    Loaded = Controller.LoadQuery(AFilename, ALimiter);
  }
};

} // namespace

// The trailing space lets a caller append "FROM ..." directly.
QString TSmartPlaylistManager::FullTrackColumnList(bool ADistinct)
{
  QStringList names;
  for (const char *c : TrackRowColumns)
    names << QLatin1String(c);
  return (ADistinct ? QStringLiteral("SELECT DISTINCT ") : QStringLiteral("SELECT ")) +
         names.join(QStringLiteral(", ")) + QLatin1Char(' ');
}

TSmartPlaylistManager &TSmartPlaylistManager::GetInstance()
{
  // Built at the first call, which the language makes safe between threads, and kept until the
  // program ends.
  static TSmartPlaylistManager manager;
  return manager;
}

// Appends to AList and leaves it as it is when the folder cannot be opened. The lock covers only
// the map accesses, not the parsing, so two threads may verify the same file at once and store the
// same result.
void TSmartPlaylistManager::ListByID(const QString &AFolder, const QString &AID, QStringList &AList) const
{
  QString folder = AFolder;
  if (!folder.endsWith(QLatin1Char('/')))
    folder += QLatin1Char('/');
  // The folder's "*.xml" names (any case, hidden ones too) in name order, read straight from the folder: the view
  // lists every folder of the tree at each rebuild.
  QStringList names;
  if (DIR *dir = ::opendir(QFile::encodeName(folder).constData())) {
    while (const dirent *entry = ::readdir(dir)) {
      const QString name = QFile::decodeName(entry->d_name);
      if (name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
        names << name;
    }
    ::closedir(dir);
  }
  // The folder is read in no particular order. The comparison goes by character code, so "B.xml"
  // comes before "a.xml".
  std::sort(names.begin(), names.end());
  for (const QString &name : names) {
    const QString file = folder + name;
    // A file is read again only when it changed: a tree of hundreds of queries is listed at every rebuild. One
    // stat gives both marks; the file's time is kept as it is stored, with no turn into local time.
    struct stat st;
    // stat follows links: a link to a regular file counts, while a dangling link or a folder named
    // "x.xml" is skipped.
    if (::stat(QFile::encodeName(file).constData(), &st) != 0 || !S_ISREG(st.st_mode))
      continue;
    // Nanoseconds since the epoch: 2 s and 5 ns give 2000000005. Two saves within one second can
    // thus still be told apart.
    const qint64 modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    QString id;
    {
      QMutexLocker lock(&FListedLock);
      const auto it = FListed.constFind(file);
      // Time and size must both match. The id is copied while the lock is held, because another
      // thread's insert could invalidate the iterator afterwards.
      if (it != FListed.constEnd() && it->Modified == modified && it->Size == qint64(st.st_size))
        id = it->ID;
    }
    if (id.isEmpty()) {
      QString version, description;
      if (TTemplateParser::VerifyTemplate(file, AID, version, description)) {
        id = AID;
        QMutexLocker lock(&FListedLock);
        FListed.insert(file, TListedFile{modified, qint64(st.st_size), id});
      }
    }
    // A remembered id of the other kind ends here without parsing. A file that failed verification
    // is not remembered, so it is parsed again at the next listing.
    if (id == AID)
      AList << file;
  }
}

void TSmartPlaylistManager::GetSmartPlaylistsInFolder(const QString &AFolder, QStringList &AList) const
{
  ListByID(AFolder, kSmartPlaylistID, AList);
}

void TSmartPlaylistManager::GetAdvancedQueriesInFolder(const QString &AFolder, QStringList &AList) const
{
  ListByID(AFolder, kAdvancedSearchID, AList);
}

// Writes a changed copy under the new name, then removes the old file. False means that the name
// was refused or taken, or that reading or writing failed; the old file is then still there.
bool TSmartPlaylistManager::RenameSmartPlaylistByFilename(const QString &AFilename, const QString &ANewName) const
{
  // The name becomes a file name beside the old one: one plain component, never a way out of the folder.
  if (ANewName.isEmpty() || ANewName == QLatin1String(".") || ANewName == QLatin1String("..") ||
      ANewName.contains(QLatin1Char('/')) || ANewName.contains(QChar(0)))
    return false;
  const QFileInfo old(AFilename);
  const QString target = old.absolutePath() + QLatin1Char('/') + ANewName + QStringLiteral(".xml");
  // Also refuses the file's present name, since that target exists.
  if (QFileInfo::exists(target))
    return false;
  QFile in(AFilename);
  if (!in.open(QIODevice::ReadOnly))
    return false;
  const QByteArray data = in.readAll();
  in.close();
  QStringList lines = QString::fromUtf8(data).split(QLatin1Char('\n'));
  // One arg call fills both places in a single pass, so a "%1" typed in the name stays as it is.
  const QString root = QStringLiteral("<template id=\"%1\" description=\"%2\" version=\"1\">")
                           .arg(kSmartPlaylistID, TQWJXMLHelper::PrepareXMLString(ANewName));
  for (QString &line : lines) {
    // Splitting at the line feed leaves the carriage return of a CRLF file on the line; the new
    // root line gets it back to match its neighbours.
    const bool cr = line.endsWith(QLatin1Char('\r'));
    if (line.contains(QLatin1String("<template id=\"")))
      line = root + (cr ? QStringLiteral("\r") : QString());
  }
  try {
    // Made only when no file of that name exists now; another program may have made one meanwhile.
    if (!CreateFileContent(target, lines.join(QLatin1Char('\n')).toUtf8()))
      return false;
  } catch (const EFileCreateError &) {
    return false;
  }
  // Only after the new file is written: in the other order a failed write would lose the playlist.
  QFile::remove(AFilename);
  return true;
}

// Answers the bare condition, without SELECT or WHERE. The subtrack condition is cleared first, so
// after a failed load the caller does not find an earlier one in it.
TSQLCondition TSmartPlaylistManager::GetSQLForFile(const QString &AFilename, TSQLCondition *ASubtrackSQL,
                                                   TQueryContentLimiter &ALimiter, TAdoConnection *AConnection) const
{
  if (ASubtrackSQL)
    ASubtrackSQL->Clear();
  TLoadedQuery query(AFilename, ALimiter);
  if (!query.Loaded)
    return TSQLCondition();
  const TQueryContext context = TQueryContext::FromSession(AConnection);
  if (ASubtrackSQL && query.Controller.SearchInSubtracks())
    *ASubtrackSQL = query.Controller.SearchSQLSubtracks(context);
  return query.Controller.SearchSQL(context);
}

std::unique_ptr<TSmartPlaylistEntry> TSmartPlaylistManager::GetEntryByFilename(const QString &AFilename) const
{
  auto entry = std::make_unique<TSmartPlaylistEntry>();
  // Must be set before PopulateLimiter, which loads from this name. The entry is returned even
  // when the file does not load, with an empty text.
  entry->Filename = AFilename;
  entry->HelpText = GetQueryTextForFile(AFilename);
  entry->PopulateLimiter();
  return entry;
}

QString TSmartPlaylistManager::GetQueryTextForFile(const QString &AFilename) const
{
  // Loading needs a limiter; this one is thrown away.
  TQueryContentLimiter limiter;
  TLoadedQuery query(AFilename, limiter);
  if (!query.Loaded)
    return QString();
  QString text = query.Controller.QueryAsText(TQueryContext::FromSession(nullptr));
  // Joins the text into one line; a lone line feed would stay.
  text.remove(QStringLiteral("\r\n"));
  return text;
}

void TSmartPlaylistEntry::PopulateLimiter()
{
  // Reset first, so limits from an earlier load do not survive a failed one. The controller is
  // dropped at once, as only the limiter is wanted here.
  Limiter = TQueryContentLimiter();
  TLoadedQuery query(Filename, Limiter);
}

TSQLCondition TSmartPlaylistEntry::GetSmartPlaylistSQL(TSQLCondition *ASubtrackSQL, TQueryContentLimiter &ALimiter,
                                                       TAdoConnection *AConnection) const
{
  if (ASubtrackSQL)
    ASubtrackSQL->Clear();
  TLoadedQuery query(Filename, ALimiter);
  if (!query.Loaded)
    return TSQLCondition();
  const TQueryContext context = TQueryContext::FromSession(AConnection);
  const TSQLCondition where = query.Controller.SearchSQL(context);
  // A select ending in a bare "WHERE " would not be valid SQL. The subtrack statement stays empty
  // in this case too.
  if (where.IsEmpty())
    return TSQLCondition();
  TSQLCondition result;
  // The history join gives one row for each history entry: a track with three would appear three
  // times without DISTINCT. Tracks without history drop out of this inner join.
  if (query.Controller.NeedsHistoryLink())
    result = TSQLCondition(
        TSmartPlaylistManager::FullTrackColumnList(true) +
        QStringLiteral("FROM tblLibraries INNER JOIN (tblVolumes INNER JOIN ((tblAlbums INNER JOIN tblDetail ON "
                       "tblAlbums.Album_ID = tblDetail.Album_ID) INNER JOIN tblHistory ON tblDetail.Detail_ID = "
                       "tblHistory.Detail_ID) ON tblVolumes.Volume_ID = tblDetail.Volume_ID) ON "
                       "tblLibraries.Library_ID = tblVolumes.Library_ID WHERE "));
  else
    result = TSQLCondition(
        TSmartPlaylistManager::FullTrackColumnList() +
        QStringLiteral("FROM tblAlbums INNER JOIN ((tblLibraries INNER JOIN tblVolumes ON tblLibraries.Library_ID = "
                       "tblVolumes.Library_ID) INNER JOIN tblDetail ON tblVolumes.Volume_ID = tblDetail.Volume_ID) ON "
                       "tblAlbums.Album_ID = tblDetail.Album_ID WHERE "));
  result += where;
  // Subtracks get a statement of their own, which joins tblDetail to itself: a tblSubtracks row is
  // matched to the row whose Detail_ID is its Parent_Detail_ID. ASubtrackSQL stays empty when the
  // query gives no subtrack condition.
  if (ASubtrackSQL && query.Controller.SearchInSubtracks()) {
    const TSQLCondition sub = query.Controller.SearchSQLSubtracks(context);
    if (!sub.IsEmpty()) {
      *ASubtrackSQL = TSQLCondition(
          TSmartPlaylistManager::FullTrackColumnList() +
          QStringLiteral("FROM tblLibraries INNER JOIN (tblVolumes INNER JOIN (tblDetail INNER JOIN tblDetail as "
                         "tblSubtracks ON tblDetail.Detail_ID = tblSubtracks.Parent_Detail_ID) ON tblVolumes.Volume_ID "
                         "= tblDetail.Volume_ID) ON tblLibraries.Library_ID = tblVolumes.Library_ID WHERE ("));
      *ASubtrackSQL += sub;
      *ASubtrackSQL += QStringLiteral(")");
    }
  }
  return result;
}

} // namespace tavrin
