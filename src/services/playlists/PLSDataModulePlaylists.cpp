// Stored playlists, their entries and statistics, web-radio stations and the ids of new folders.

#include "services/playlists/PLSDataModule.h"

#include "core/global/Z9Global.h"
#include "core/helpers/QWJClassHelper.h"
#include "foundation/Paths.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "database/TavrinDataModule.h"
#include "database/cache/SQLDetailIDCache.h"
#include "libraryupdate/RecursiveScan.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRecordset.h"
#include "platform/ado/AdoRow.h"
#include "services/playlists/PlaylistIO.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {

// Folds both an invalid variant and an SQL NULL into -1, the "no such id" value of this module. A
// plain toInt() would turn them into 0, which the callers' tests against -1 would take for a real
// id.
int IdOrMinusOne(const QVariant &AValue)
{
  return AValue.isValid() && !AValue.isNull() ? AValue.toInt() : -1;
}

// Only -1 is translated: it is stored as NULL, which is what GetStatisticsForFolder looks for with
// "folder_id IS NULL". Any other number is written as it stands.
QVariant FolderValue(int AFolder)
{
  return AFolder == -1 ? QVariant() : QVariant(AFolder);
}

} // namespace

// The row is written with system = 0, the mark by which GetAllPlaylists and the name look-ups
// choose their playlists. Names are not checked here for duplicates; GetUniquePlaylistName is the
// separate step for that.
int TPLSDataModule::CreateNewPlaylist(const QString &AName, const QString &AComment, const QString &APicture,
                                      int AFolder)
{
  Con().Execute(QStringLiteral("INSERT INTO tblPlaylists (name, comment, picture, system, folder_id) VALUES (?, ?, ?, 0, ?)"),
                {AName, AComment, APicture, FolderValue(AFolder)});
  // The id belongs to the latest insert on this connection, so no other insert may come between
  // the statement above and this call.
  const qint64 id = Con().LastInsertId();
  return id > 0 ? int(id) : -1;
}

void TPLSDataModule::UpdatePlaylist(int APlaylistID, const QString &AName, const QString &AComment,
                                    const QString &APicture)
{
  Con().Execute(QStringLiteral("UPDATE tblPlaylists SET name = ?, comment = ?, picture = ? WHERE playlist_id = ?"),
                {AName, AComment, APicture, APlaylistID});
}

void TPLSDataModule::DeletePlaylist(int APlaylistID)
{
  // The entries go with the playlist: a later playlist given the same id (SQLite reuses them) would inherit them.
  TAdoTransaction transaction(Con());
  // Both deletes share the transaction, and Commit is reached only when neither has thrown.
  Con().Execute(QStringLiteral("DELETE FROM tblEntries WHERE playlist_id = ?"), {APlaylistID});
  Con().Execute(QStringLiteral("DELETE FROM tblPlaylists WHERE playlist_id = ?"), {APlaylistID});
  transaction.Commit();
}

// Answers nullptr for an unknown id; otherwise the caller owns the new item. System playlists are
// found too, because the query does not look at the system column.
std::unique_ptr<TPlaylistItem> TPLSDataModule::GetPlaylist(int APlaylistID)
{
  const auto rs = Con().Query(QStringLiteral("SELECT name, comment, picture FROM tblPlaylists WHERE playlist_id = ?"),
                              {APlaylistID});
  if (rs->Eof())
    return nullptr;
  auto item = std::make_unique<TPlaylistItem>();
  item->ID = APlaylistID;
  item->Name = rs->Field(0).toString();
  item->Comment = rs->Field(1).toString();
  item->Picture = rs->Field(2).toString();
  return item;
}

// Rebuilds FPlaylists in place, so pointers and iterators into the old content end here. The list
// is cleared before the query runs: if the query throws, it stays empty and does not keep its
// former entries.
void TPLSDataModule::GetAllPlaylists()
{
  FPlaylists.clear();
  for (auto rs = Con().Query(QStringLiteral(
           "SELECT Playlist_ID, Name, Comment, Picture FROM tblPlaylists WHERE System = 0 ORDER BY Name"));
       !rs->Eof(); rs->MoveNext()) {
    TPlaylistItem item;
    item.ID = rs->Field(0).toInt();
    item.Name = rs->Field(1).toString();
    item.Comment = rs->Field(2).toString();
    item.Picture = rs->Field(3).toString();
    FPlaylists.push_back(std::move(item));
  }
}

// Joins the names with CR LF, in whatever order the database returns them, since the query has no
// ORDER BY.
QString TPLSDataModule::GetAllPlaylistNames()
{
  QString result;
  for (auto rs = Con().Query(QStringLiteral("SELECT name FROM tblPlaylists WHERE system = 0")); !rs->Eof(); rs->MoveNext())
    result += rs->Field(0).toString() + QStringLiteral("\r\n");
  // Takes off the last line break. The loop removes all trailing white space, so blanks at the end
  // of the last name go with it.
  while (!result.isEmpty() && result.back().isSpace())
    result.chop(1);
  return result;
}

// Compares case-folded names, so "mix" blocks "Mix". With "mix" and "Mix (1)" stored, a request
// for "Mix" gives "Mix (2)". The name is only proposed, not reserved: another playlist can take it
// before the caller stores it.
QString TPLSDataModule::GetUniquePlaylistName(const QString &AName)
{
  QSet<QString> taken;
  for (auto rs = Con().Query(QStringLiteral("SELECT name FROM tblPlaylists WHERE system = 0")); !rs->Eof(); rs->MoveNext())
    taken.insert(rs->Field(0).toString().toCaseFolded());
  if (!taken.contains(AName.toCaseFolded()))
    return AName;
  // The set of taken names is finite, so the loop ends at the first free number; gaps left by
  // deleted playlists are filled again.
  for (int n = 1;; ++n) {
    const QString candidate = QStringLiteral("%1 (%2)").arg(AName).arg(n);
    if (!taken.contains(candidate.toCaseFolded()))
      return candidate;
  }
}

bool TPLSDataModule::PlaylistExists(int AID)
{
  return !Con().Query(QStringLiteral("SELECT Playlist_ID FROM tblPlaylists WHERE Playlist_ID = ?"), {AID})->Eof();
}

// Counts the entries alone, without a join to tblDetail. It can therefore exceed the Count of
// GetStatisticsForPlaylist, which leaves out entries whose track is no longer in the library. An
// unknown playlist gives 0.
int TPLSDataModule::GetPlaylistItemCount(int AID)
{
  return IdOrMinusOne(Con().Scalar(QStringLiteral("SELECT count(detail_id) FROM tblEntries WHERE playlist_id = ?"), {AID}));
}

// The first entry in playing order whose track still exists: the inner join passes over entries
// without a row in tblDetail. Empty when none is left.
QString TPLSDataModule::GetFirstFilenameForPlaylist(int AID)
{
  const auto rs = Con().Query(
      QStringLiteral("SELECT tblDetail.path, tblDetail.filename FROM tblDetail INNER JOIN tblEntries ON "
                     "tblDetail.Detail_ID = tblEntries.Detail_ID WHERE tblEntries.Playlist_ID = ? "
                     "ORDER BY tblEntries.order_id LIMIT 1"),
      {AID});
  if (rs->Eof())
    return QString();
  return TTavrinDataModule::JoinFilename(rs->Field(0).toString(), rs->Field(1).toString());
}

namespace {

// The statistics of one playlist from its count, average rating, total length and total size.
TPLSStatistics StatisticsOf(const TAdoRecordset &ARow, int AFirst)
{
  // AFirst is the column of the count, and the other three values must follow it in the fixed
  // order average rating, length, size. GetStatisticsForPlaylist starts at 0;
  // GetStatisticsForFolder starts at 1, behind the playlist id.
  TPLSStatistics stats;
  stats.Count = ARow.Field(AFirst).toInt();
  // 51 steps of the 0..255 scale make a star; rounded to half stars, at most five.
  double stars = ARow.Field(AFirst + 1).toDouble() / 51.0;
  // An average of 140 is 2.745 stars: the fraction lies below 0.75 and gives 2.5. An average of
  // 145 is 2.84 stars and goes up to 3.
  const double whole = std::floor(stars), fraction = stars - whole;
  stars = fraction < 0.25 ? whole : (fraction < 0.75 ? whole + 0.5 : whole + 1);
  stars = std::min(stars, 5.0);
  // Back to the 0..255 scale, rounded down: 2.5 stars are 127.5 and become 127, five stars are
  // 255. The cap at five above keeps the value within the eight bits.
  stats.Rating = uint8_t(std::floor(stars * 51));
  stats.LengthString = TQWJClassHelper::FriendlyDisplayTime(ARow.Field(AFirst + 2).toLongLong());
  // The integer division cuts to whole units of 1048576 bytes before formatting: 5000000 bytes
  // count as 4, and anything below one unit as 0.
  stats.Size = TQWJClassHelper::FixSizeEx(ARow.Field(AFirst + 3).toLongLong() / 1048576);
  return stats;
}

} // namespace

// Gives default statistics for an empty playlist and also when the query throws, so a caller
// cannot tell the two apart.
TPLSStatistics TPLSDataModule::GetStatisticsForPlaylist(int AID)
{
  try {
    const auto rs = Con().Query(
        QStringLiteral("SELECT Count(tblDetail.Detail_ID), Avg(tblDetail.rating), Sum(tblDetail.songlength), "
                       "Sum(tblDetail.filesize) FROM tblDetail INNER JOIN tblEntries ON tblDetail.Detail_ID = "
                       "tblEntries.Detail_ID WHERE tblEntries.Playlist_ID = ? GROUP BY tblEntries.Playlist_ID"),
        {AID});
    // Because of the GROUP BY, a playlist without matching tracks yields no row at all. Without it
    // there would be one row with a count of 0 and NULL sums.
    if (!rs->Eof())
      return StatisticsOf(*rs, 0);
  } catch (const Exception &) {
  }
  return TPLSStatistics();
}

// One grouped query serves all playlists of the folder. A playlist without matching tracks has no
// key in the result, so callers must read a missing key as empty statistics.
QHash<int, TPLSStatistics> TPLSDataModule::GetStatisticsForFolder(int AFolderID)
{
  QHash<int, TPLSStatistics> result;
  try {
    // The three filters and the bound values belong together: only a folder id of 0 or more has a
    // placeholder, and only then is a value passed. This holds as long as kAllFolders is negative.
    // It must also be tested before the general "below 0" case, or it would be taken for "no
    // folder".
    for (auto rs = Con().Query(
             QStringLiteral("SELECT tblEntries.Playlist_ID, Count(tblDetail.Detail_ID), Avg(tblDetail.rating), "
                            "Sum(tblDetail.songlength), Sum(tblDetail.filesize) FROM (tblDetail INNER JOIN tblEntries ON "
                            "tblDetail.Detail_ID = tblEntries.Detail_ID) INNER JOIN tblPlaylists ON "
                            "tblEntries.Playlist_ID = tblPlaylists.Playlist_ID WHERE ") +
                 (AFolderID == kAllFolders ? QStringLiteral("tblPlaylists.system = 0")
                  : AFolderID < 0          ? QStringLiteral("tblPlaylists.folder_id IS NULL")
                                           : QStringLiteral("tblPlaylists.folder_id = ?")) +
                 QStringLiteral(" GROUP BY tblEntries.Playlist_ID"),
             AFolderID < 0 ? QVariantList() : QVariantList{AFolderID});
         !rs->Eof(); rs->MoveNext())
      result.insert(rs->Field(0).toInt(), StatisticsOf(*rs, 1));
  } catch (const Exception &) {
    // Drops the playlists read before the failure, so that the caller gets either the full result
    // or an empty one.
    result.clear();
  }
  return result;
}

// An empty string stands for an unknown id; whether the file still exists on disk is not checked.
QString TPLSDataModule::GetFilenameForDetailID(int ADetailID)
{
  const auto rs = Con().Query(QStringLiteral("SELECT path, filename FROM tblDetail WHERE detail_id = ?"), {ADetailID});
  if (rs->Eof())
    return QString();
  return TTavrinDataModule::JoinFilename(rs->Field(0).toString(), rs->Field(1).toString());
}

// One past the highest order id, so gaps are not filled: entries at 0, 1 and 5 give 6. MAX over no
// rows is NULL, and so is NULL + 1, hence 0 for an empty playlist. The number is good only until
// the next insert into the same playlist.
int TPLSDataModule::NextOrderID(int APlaylistID)
{
  const QVariant max = Con().Scalar(QStringLiteral("SELECT MAX(order_id) + 1 FROM tblEntries WHERE playlist_id = ?"),
                                    {APlaylistID});
  return max.isValid() && !max.isNull() ? max.toInt() : 0;
}

// Appends the ids in the given order and keeps duplicates; a caller that wants each track once
// must filter first, as AddItemsToPlaylistFromListViewEx does.
void TPLSDataModule::AddItemsToPlaylistFromIDList(int APlaylistID, const QList<int> &AIDList)
{
  TAdoTransaction transaction(Con());
  // The next order id is read inside the transaction that also writes the rows which use it.
  AddDetailItemsToPlaylist(APlaylistID, AIDList, NextOrderID(APlaylistID));
  transaction.Commit();
  // Comes after the commit, when the new entries are already in the database for whoever reads
  // them next.
  TSQLDetailIDCacheClass::GetInstance().RemovePlaylistEntries();
}

// Opens no transaction of its own. More than a hundred ids take several statements, so the callers
// wrap the call to get all entries or none.
void TPLSDataModule::AddDetailItemsToPlaylist(int APlaylistID, const QList<int> &ADetailIDs, int AFirstOrderID)
{
  // A hundred rows a statement: one statement per entry made long playlists slow to write.
  constexpr int kRows = 100;
  // For 250 ids this runs three times, with 100, 100 and 50 rows. An empty list runs no statement,
  // which matters because VALUES without a row is not valid SQL.
  for (qsizetype at = 0; at < ADetailIDs.size(); at += kRows) {
    const qsizetype rows = std::min<qsizetype>(kRows, ADetailIDs.size() - at);
    QStringList marks;
    QVariantList values;
    values.reserve(rows * 3);
    for (qsizetype i = 0; i < rows; ++i) {
      marks << QStringLiteral("(?, ?, ?)");
      // Order ids run on across the batches: with a first id of 7, the first row of the second
      // batch gets 107. The three values must keep the order of the columns in the statement
      // below.
      values << APlaylistID << ADetailIDs.at(at + i) << AFirstOrderID + int(at + i);
    }
    Con().Execute(QStringLiteral("INSERT INTO tblEntries (Playlist_ID, Detail_ID, Order_ID) VALUES ") +
                      marks.join(QLatin1Char(',')),
                  values);
  }
}

void TPLSDataModule::AddItemsToPlaylistFromListViewEx(int APlaylistID)
{
  if (!FSelection)
    return;
  QList<int> ids;
  // Kinds 0 and 2 are the lines that carry a track; other lines are passed over. A track selected
  // through several lines is added once, at its first place.
  for (const TTrackSelectionNode &node : FSelection->Nodes(true))
    if ((node.Kind == 0 || node.Kind == 2) && !ids.contains(node.Track.ID))
      ids << node.Track.ID;
  AddItemsToPlaylistFromIDList(APlaylistID, ids);
}

// Prefers the track whose metadata the user interface reports and falls back to the active queue
// entry. When both are -1, the track is not in the library and nothing is added.
void TPLSDataModule::AddNowPlayingItemToPlaylist(int APlaylistID)
{
  const int id = FUI->MetaDataDetailID() != -1 ? FUI->MetaDataDetailID() : FNowPlayingList->ActiveID();
  if (id != -1)
    AddDetailItemToPlaylist(APlaylistID, id, NextOrderID(APlaylistID));
}

// Writes a single row under exactly the order id given; neither its uniqueness nor the existence
// of playlist and track is checked here.
void TPLSDataModule::AddDetailItemToPlaylist(int APlaylistID, int ADetailID, int AOrderID)
{
  Con().Execute(QStringLiteral("INSERT INTO tblEntries (Playlist_ID, Detail_ID, Order_ID) VALUES (?, ?, ?)"),
                {APlaylistID, ADetailID, AOrderID});
}

// The name is split in the same way as JoinFilename puts the stored parts together, and both parts
// must match. Gives -1 for a file the library does not know.
int TPLSDataModule::DetailIDForFile(const QString &AFilename) const
{
  QString path, name;
  TTavrinDataModule::SplitFilename(AFilename, path, name);
  return IdOrMinusOne(Con().Scalar(QStringLiteral("SELECT detail_id FROM tblDetail WHERE path = ? AND filename = ?"),
                                   {path, name}));
}

// The result has one slot for each input name, in the same order, with -1 for unknown files.
// Callers depend on this to pair names and ids by index; a name given twice gets its id twice.
QList<int> TPLSDataModule::DetailIDsForFiles(const QStringList &AFilenames) const
{
  // One look-up per file made a long list slow to import. A batch's names are looked up through the file-name
  // index, with the folders they lie in; a file's own folder is then matched here. On SQLite the unary plus keeps
  // the folder column out of the index choice: a folder holds far more tracks than a batch names.
  constexpr qsizetype kBatch = 200;
  const QString folderColumn = Con().Engine() == TAdoEngine::MySql ? QStringLiteral("path") : QStringLiteral("+path");
  QList<int> ids(AFilenames.size(), -1);
  QList<std::pair<QString, QString>> parts(AFilenames.size());
  for (qsizetype at = 0; at < AFilenames.size(); at += kBatch) {
    const qsizetype end = std::min<qsizetype>(at + kBatch, AFilenames.size());
    // Sets, because the files of a batch often share a folder: 200 files from one folder need 200
    // names but only one folder value. A batch binds at most 400 values.
    QSet<QString> names, folders;
    for (qsizetype i = at; i < end; ++i) {
      TTavrinDataModule::SplitFilename(AFilenames.at(i), parts[i].first, parts[i].second);
      folders.insert(parts[i].first);
      names.insert(parts[i].second);
    }
    QVariantList values;
    values.reserve(names.size() + folders.size());
    // Names first, then folders: the values are bound by position, and the statement has the
    // filename list before the folder list.
    for (const QString &name : std::as_const(names))
      values << name;
    for (const QString &folder : std::as_const(folders))
      values << folder;
    const auto marks = [](qsizetype ACount) {
      // Starts as commas only and puts a question mark at each even place: a count of 3 gives five
      // characters, "?,?,?". The count must be at least 1; the loop guarantees that, as each batch
      // holds at least one file.
      QString text(ACount * 2 - 1, QLatin1Char(','));
      for (qsizetype i = 0; i < ACount; ++i)
        text[i * 2] = QLatin1Char('?');
      return text;
    };
    // The lowest id of a file the library holds twice, as the look-up of one file finds it.
    QHash<std::pair<QString, QString>, int> found;
    // The two lists match every combination of name and folder. Asked for a/x and b/y, the query
    // may also return a/y; such rows land in the hash but are never asked for, because the look-up
    // below uses the pair.
    Con().ReadRows(QStringLiteral("SELECT detail_id, path, filename FROM tblDetail WHERE filename IN (%1) AND %2 IN (%3) "
                                  "ORDER BY detail_id")
                       .arg(marks(names.size()), folderColumn, marks(folders.size())),
                   values, [&found](const TAdoRow &ARow) {
                     std::pair<QString, QString> key{ARow.Value(1).toString(), ARow.Value(2).toString()};
                     if (!found.contains(key))
                       found.insert(std::move(key), ARow.Value(0).toInt());
                     return true;
                   });
    for (qsizetype i = at; i < end; ++i)
      ids[i] = found.value(parts[i], -1);
  }
  return ids;
}

// Files unknown to the library are imported first, and the playlist is written only afterwards.
// The function may therefore return before any entry exists; callers must wait for ADone, which
// also runs when the list is empty or the choice of a volume is cancelled.
void TPLSDataModule::AddFilesToPlaylistFromFileList(int APlaylistID, const QStringList &AFileList,
                                                    std::function<void()> ADone)
{
  auto done = [&ADone] {
    if (ADone)
      ADone();
  };
  if (AFileList.isEmpty())
    return done();
  // Folders give their audio files in walk order; a file counts once (names compare byte for byte).
  QStringList files;
  QSet<QString> seen;
  auto take = [&](const QString &AFile) {
    if (!seen.contains(AFile)) {
      seen.insert(AFile);
      files << AFile;
    }
  };
  for (const QString &item : AFileList) {
    if (QFileInfo(item).isDir()) {
      // A fresh scanner for each folder, so its list holds only the files of this one.
      TRecursiveScan scan;
      scan.AddDirectories(item, Session().AllAudioFilesFilter());
      for (const QString &f : scan.FileList())
        take(f);
    } else {
      take(item);
    }
  }
  QStringList unknown;
  // This first look-up only sorts out what has to be imported; its ids are not used for the
  // playlist.
  const QList<int> known = DetailIDsForFiles(files);
  // Unknown names that are not regular files are not offered for import. They stay in the list and
  // fall out later, when their id is still -1.
  for (qsizetype i = 0; i < files.size(); ++i)
    if (known.at(i) == -1 && paths::IsRegularFile(files.at(i)))
      unknown << files.at(i);
  // Every collected file that the library knows by then, in order, with the next order ids.
  auto insert = [this, APlaylistID, files, ADone] {
    // Looked up again because the import has given ids to files that had none. With 7, -1, 9
    // before and 12 for the new file, the playlist gets 7, 12, 9 and so keeps the order of the
    // input. A file whose import failed is dropped, and the order ids still have no gap.
    QList<int> ids = DetailIDsForFiles(files);
    ids.removeAll(-1);
    TAdoTransaction transaction(Con());
    AddDetailItemsToPlaylist(APlaylistID, ids, NextOrderID(APlaylistID));
    transaction.Commit();
    if (ADone)
      ADone();
  };
  // Everything is known or cannot be imported, so neither a volume nor an import is needed.
  if (unknown.isEmpty())
    return insert();
  TRegTavrin *reg = Glo()->Reg();
  // The library and volume last used for adding files serve as the default target, looked up by
  // name because the settings keep names. Either may have gone since then, which gives -1.
  const int libraryID = IdOrMinusOne(Con().Scalar(
      QStringLiteral("SELECT Library_ID FROM tblLibraries WHERE LibraryName = ? AND LibraryType = 0"),
      {reg->DBE_AddDBLastLibrary()}));
  // Without a library the volume is not looked up: a volume name has meaning only within its
  // library.
  int volumeID = libraryID == -1
                     ? -1
                     : IdOrMinusOne(Con().Scalar(
                           QStringLiteral("SELECT volume_id FROM tblVolumes WHERE library_id = ? AND VolumeName = ?"),
                           {libraryID, reg->DBE_AddDBLastVolume()}));
  // The picker may answer later: what it needs is kept by value.
  auto add = [this, unknown, insert, ADone](int AVolumeID) {
    if (AVolumeID != -1)
      FUI->AddFilesToDatabase(unknown, AVolumeID, insert);
    else if (ADone)
      ADone(); // cancelled: nothing goes into the playlist
  };
  // No remembered volume was found, so the user chooses one; the library id passed on can itself
  // be -1.
  if (volumeID == -1)
    return FUI->SelectVolume(libraryID, add);
  add(volumeID);
}

namespace {

// Appends to AValues and does not clear it, so values bound later in the statement can simply be
// added afterwards. Ids 3 and 5 give "?,?" and two values.
QString IdPlaceholders(const QList<int> &AIDs, QVariantList &AValues)
{
  QStringList marks;
  for (const int id : AIDs) {
    marks << QStringLiteral("?");
    AValues << id;
  }
  return marks.join(QLatin1Char(','));
}

} // namespace

// Removes single entries by their own id, so one of two entries of the same track can go while the
// other stays. The playlist id limits the delete to this playlist even if an id belongs elsewhere.
void TPLSDataModule::DeleteEntries(const QList<int> &AEntryIDs, int APlaylistID)
{
  if (AEntryIDs.isEmpty())
    return;
  QVariantList values;
  const QString marks = IdPlaceholders(AEntryIDs, values);
  // Must follow the ids, since its placeholder is the last in the statement.
  values << APlaylistID;
  Con().Execute(QStringLiteral("DELETE FROM tblEntries WHERE (Entry_ID IN (%1)) AND Playlist_ID = ?").arg(marks), values);
}

// Removes every entry of the given tracks in this playlist, duplicates included, unlike
// DeleteEntries.
void TPLSDataModule::DeleteEntriesByDetail(const QList<int> &ADetailIDs, int APlaylistID)
{
  // An empty list would produce "IN ()", which is not valid in every SQL dialect.
  if (ADetailIDs.isEmpty())
    return;
  QVariantList values;
  const QString marks = IdPlaceholders(ADetailIDs, values);
  values << APlaylistID;
  Con().Execute(QStringLiteral("DELETE FROM tblEntries WHERE (Detail_ID IN (%1)) AND Playlist_ID = ?").arg(marks), values);
}

// Reads the track ids, shuffles them in memory and writes the entries anew with order ids from 0
// without gaps. The old rows are deleted, so entry ids noted before the call must not be used
// afterwards.
void TPLSDataModule::RandomizePlaylist(int AID)
{
  std::vector<int> ids;
  for (auto rs = Con().Query(QStringLiteral("SELECT detail_id FROM tblEntries WHERE playlist_id = ? ORDER BY order_id"),
                             {AID});
       !rs->Eof(); rs->MoveNext())
    ids.push_back(rs->Field(0).toInt());
  std::shuffle(ids.begin(), ids.end(), Random());
  // All or nothing: a failure midway must not leave the playlist without its entries.
  TAdoTransaction transaction(Con());
  Con().Execute(QStringLiteral("DELETE FROM tblEntries WHERE playlist_id = ?"), {AID});
  for (size_t i = 0; i < ids.size(); ++i)
    AddDetailItemToPlaylist(AID, ids[i], int(i));
  transaction.Commit();
}

// Adds to AResult without clearing it, in playing order. A track entered twice appears twice, and
// entries without a library track are left out.
void TPLSDataModule::GetAllFilesInPlaylist(int APlaylistID, QStringList &AResult)
{
  for (auto rs = Con().Query(QStringLiteral("SELECT tblDetail.path, tblDetail.filename FROM tblDetail INNER JOIN "
                                            "tblEntries ON tblDetail.Detail_ID = tblEntries.Detail_ID WHERE "
                                            "tblEntries.Playlist_ID = ? ORDER BY tblEntries.order_id"),
                             {APlaylistID});
       !rs->Eof(); rs->MoveNext())
    AResult << TTavrinDataModule::JoinFilename(rs->Field(0).toString(), rs->Field(1).toString());
}

// Has two results: the file names are added to AResult, and the playlist with its entries is added
// to FIpodSyncPlaylists. Both grow with each call. An unknown playlist changes neither.
void TPLSDataModule::GetAllFilesInPlaylistIPodSync(int APlaylistID, QStringList &AResult)
{
  const std::unique_ptr<TPlaylistItem> item = GetPlaylist(APlaylistID);
  if (!item)
    return;
  TIpodSyncPlaylist playlist;
  playlist.ID = APlaylistID;
  playlist.Name = item->Name;
  int order = 0;
  for (auto rs = Con().Query(QStringLiteral("SELECT tblDetail.path, tblDetail.filename, tblEntries.Detail_ID, "
                                            "tblEntries.order_id FROM tblDetail INNER JOIN tblEntries ON "
                                            "tblDetail.Detail_ID = tblEntries.Detail_ID WHERE tblEntries.Playlist_ID = ? "
                                            "ORDER BY tblEntries.order_id"),
                             {APlaylistID});
       !rs->Eof(); rs->MoveNext()) {
    TIpodSyncEntry entry;
    entry.DetailID = rs->Field(2).toInt();
    entry.Filename = TTavrinDataModule::JoinFilename(rs->Field(0).toString(), rs->Field(1).toString());
    // Numbered by position and not by the stored order id, which can have gaps: stored 0, 4, 9
    // become 0, 1, 2.
    entry.Order = order++;
    AResult << entry.Filename;
    playlist.Entries.push_back(std::move(entry));
  }
  // Also done for a playlist without entries, so an empty playlist is still listed by name.
  FIpodSyncPlaylists.push_back(std::move(playlist));
}

int TPLSDataModule::CreateNewWebradio(const QString &AAddress, const QString &ATitle, int AFolder)
{
  Con().Execute(QStringLiteral("INSERT INTO tblWebradio (address, title, folder_id) VALUES (?, ?, ?)"),
                {AAddress, ATitle, FolderValue(AFolder)});
  const qint64 id = Con().LastInsertId();
  return id > 0 ? int(id) : -1;
}

void TPLSDataModule::UpdateWebradio(int AWebradioID, const QString &AAddress, const QString &ATitle)
{
  Con().Execute(QStringLiteral("UPDATE tblWebradio SET address = ?, title = ? WHERE webradio_id = ?"),
                {AAddress, ATitle, AWebradioID});
}

void TPLSDataModule::DeleteWebradio(int AWebradioID)
{
  Con().Execute(QStringLiteral("DELETE FROM tblWebradio WHERE webradio_id = ?"), {AWebradioID});
}

// Reuses TPlaylistItem with shifted meanings: Name holds the stream address and Comment the title.
// AddWebRadioToNowPlaying relies on this.
std::unique_ptr<TPlaylistItem> TPLSDataModule::GetWebradio(int AWebradioID)
{
  const auto rs =
      Con().Query(QStringLiteral("SELECT address, title FROM tblWebradio WHERE webradio_id = ?"), {AWebradioID});
  if (rs->Eof())
    return nullptr;
  auto item = std::make_unique<TPlaylistItem>();
  item->ID = AWebradioID;
  item->Name = rs->Field(0).toString();
  item->Comment = rs->Field(1).toString();
  return item;
}

// Reads the id of the latest insert on the connection, whatever table it went to. It is a folder's
// id only when called directly after the folder was inserted.
int TPLSDataModule::GetLastPlaylistFolderID()
{
  const qint64 id = Con().LastInsertId();
  return id > 0 ? int(id) : -1;
}

int TPLSDataModule::GetLastWebradioFolderID()
{
  const qint64 id = Con().LastInsertId();
  return id > 0 ? int(id) : -1;
}

} // namespace tavrin
