/*
 * Loads the album browser's items from the database, keeps the list now on view and carries out
 * edits to albums and their pictures. List reads build one statement in AlbumListSQL, pass its
 * rows through ReadAlbumRows and fill items from cache entries; a full list read also hands those
 * entries to the shared information cache. Methods that are given a connection leave the member
 * list alone, so a result can be prepared apart and then installed with SetViewItemList. Edits
 * write to the database first and then refresh the listed item, the information cache or the
 * picture cache, though not each edit refreshes all three.
 */
#include "browser/albums/AlbumViewDataModule.h"

#include "core/global/Z9Global.h"
#include "core/pictures/AlbumPictureCacheManager.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseFromHelper.h"
#include "database/AlbumPictureStore.h"
#include "database/DatabaseSchema.h"
#include "database/Favourites.h"
#include "database/cache/AlbumInformationCache.h"
#include "foundation/IntegerList.h"
#include "foundation/Paths.h"
#include "platform/fileio/FileReplacer.h"
#include "ui/forms/MessageBoxes.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QRegularExpression>

#include <unordered_map>
#include <unordered_set>

namespace tavrin {

namespace {

// Day zero of OLE Automation dates, the base of the day numbers written to LendOutDate.
const QDate kDayZero(1899, 12, 30);

// The characters a file name made from album texts may not hold.
QString SafeFileNamePart(QString AText)
{
  // Meant for one name, not a path, since both slashes are replaced: "Live: A/B?" becomes "Live_
  // A_B_". Control characters below 0x20 become underscores as well.
  static const QString bad = QStringLiteral("\\/:*?\"<>|");
  for (QChar &c : AText)
    if (bad.contains(c) || c.unicode() < 0x20)
      c = QLatin1Char('_');
  // "." and ".." alone would name a folder.
  if (AText == QLatin1String(".") || AText == QLatin1String(".."))
    AText = QStringLiteral("_");
  return AText;
}

// Turns standard exceptions from the file writer into false, so callers need only test the result.
// True is returned only after Commit has come back.
bool WriteWholeFile(const QString &AFilename, const QByteArray &ABytes)
{
  try {
    TFileReplacer file(AFilename);
    file.Write(ABytes);
    file.Commit();
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

// The album document's lookups through the module.
class TModuleXMLSources : public TAlbumXMLSources
{
public:
  // Keeps a reference, so the module has to outlive this object; AlbumXML creates it for the
  // length of one call.
  explicit TModuleXMLSources(TAlbumViewDataModule &AModule) : FModule(AModule) {}
  QString AlbumReview(int AAlbumID) override { return FModule.GetAlbumReview(AAlbumID); }
  QStringList AlbumGenres(int AAlbumID) override { return FModule.GetGenresForAlbum(AAlbumID); }
  bool WriteAlbumPicture(int AAlbumID, const QString &AFilename) override
  {
    const QByteArray picture = FModule.AlbumPictureBytes(AAlbumID);
    if (picture.isEmpty())
      return false;
    // A new file of its own: an existing file of that name is never written through.
    QFile file(AFilename);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
      return false;
    // A short write, as on a full disk, counts as failure and the partial file is removed. The
    // file is known to be this call's own, because NewOnly refuses one that already exists.
    const bool written = file.write(picture) == picture.size();
    file.close();
    if (!written)
      QFile::remove(AFilename);
    return written;
  }

private:
  TAlbumViewDataModule &FModule;
};

} // namespace

// Whole days only: 1 January 2000 gives 36526. QDate answers 0 for an invalid day.
qint64 LendOutDayNumber(QDate ADay)
{
  return kDayZero.daysTo(ADay);
}

TAlbumViewDataModule::TAlbumViewDataModule(std::function<TConnectionLease()> AConnection)
    : FConnection(std::move(AConnection))
{
  // A caller may supply its own source of connections. Only the default case also sets the
  // worker's source here.
  if (!FConnection) {
    FConnection = [] { return TDatabaseCommandHelper::CreateConnection(); };
    // Off the main thread this gives the worker a connection of its own.
    FWorkerConnection = [] { return TDatabaseCommandHelper::CreateConnection(); };
  }
  // The warning is held as a function so that something other than a message box can take its
  // place; it may be empty, which is tested before the call.
  FWarn = [](const QString &AText) { MessageDlg(AText, mtError, QMessageBox::Ok); };
}

TAlbumViewDataModule::~TAlbumViewDataModule() = default;

TConnectionLease TAlbumViewDataModule::Connection() const
{
  return FConnection();
}

// ---- the album list

namespace {

// Each album's row of an album list statement once.
void ReadAlbumRows(TAdoConnection &ACon, const TSQLCondition &ASQL, const QString &AOrderBy,
                   const std::function<void(const TAdoRow &)> &AEntry)
{
  // Only an order by a value of the tracks gives an album more than once (once per value): the first place counts.
  const bool repeats = TAlbumViewDataModule::NamesOtherTables(AOrderBy);
  std::unordered_set<int> seen;
  // Column 0 has to be the album id, since repeats are recognised by it. Statements without
  // repeats skip the set altogether.
  ACon.ReadRows(ASQL.SQL, ASQL.Values, [&](const TAdoRow &ARow) {
    if (!repeats || seen.insert(int(ARow.Int64(0))).second)
      AEntry(ARow);
    return true;
  });
}

} // namespace

// Looks for a word starting with tbl that is not followed by "albums.", whatever the case. "ORDER
// BY tblAlbums.AlbumName" gives false and "ORDER BY tblDetail.genre" gives true. A bare tblAlbums
// without the dot also gives true, as does tblAlbumReview.
bool TAlbumViewDataModule::NamesOtherTables(const QString &AClause)
{
  static const QRegularExpression other(QStringLiteral("\\btbl(?!albums\\.)\\w*"),
                                        QRegularExpression::CaseInsensitiveOption);
  return AClause.contains(other);
}

// Chooses the shape of the statement by the tables that order and filter name. An order on album
// columns reads tblAlbums alone and tests the tracks in a subquery, so each album comes once. An
// order on any other table needs a join with DISTINCT and may repeat an album.
TSQLCondition TAlbumViewDataModule::AlbumListSQL(const TSQLCondition &AArgument, const QString &AOrderBy,
                                                 TDatabaseType AEngine, const QString &AColumns)
{
  // An empty AColumns selects all fact columns. A caller's own list has to keep the album id
  // first, because ReadAlbumRows reads it from there.
  const QString selected = AColumns.isEmpty() ? TAlbumInformationCache::FactColumns() : AColumns;
  if (!NamesOtherTables(AOrderBy)) {
    // Each album's row is read once and its tracks only asked whether one meets the filter: joining every track
    // to its album and removing the repeats cost more than reading the albums.
    TSQLCondition sql(QStringLiteral("SELECT %1 FROM tblAlbums WHERE (tblAlbums.TotalItems > 0) ").arg(selected));
    if (AArgument.IsEmpty() || !NamesOtherTables(AArgument.SQL)) {
      if (!AArgument.IsEmpty()) {
        // The brackets hold an OR in the filter together. Without them, "a OR b" would let albums
        // in by b alone, past the condition on TotalItems.
        sql += QStringLiteral("AND (");
        // The whole condition is appended, not just its text, so that its bound values come along
        // with their placeholders.
        sql += AArgument;
        sql += QStringLiteral(") ");
      }
      if (AEngine == dtAccess) {
        // The volumes in a library are found once for the statement, not joined again for every album: each
        // album then takes one look at its tracks' index.
        sql += QStringLiteral("AND EXISTS (SELECT 1 FROM tblDetail WHERE tblDetail.Album_ID = tblAlbums.Album_ID AND "
                              "+tblDetail.Volume_ID IN (SELECT tblVolumes.Volume_ID FROM tblLibraries INNER JOIN "
                              "tblVolumes ON tblLibraries.Library_ID = tblVolumes.Library_ID)) ");
      } else {
        // EXISTS only asks whether one matching track is there, so an album with twenty tracks
        // still gives one row and no DISTINCT is needed.
        sql += QStringLiteral("AND EXISTS (SELECT 1 %1 WHERE tblDetail.Album_ID = tblAlbums.Album_ID) ")
                   .arg(TDatabaseFromHelper::GetFromArgument(QString(), true, false, AEngine));
      }
    } else {
      // The filter reads the tracks' own tables (and an album row of its own when it names one).
      sql += QStringLiteral("AND tblAlbums.Album_ID IN (SELECT tblDetail.Album_ID %1 WHERE (")
                 .arg(TDatabaseFromHelper::GetFromArgument(AArgument.SQL, true, false, AEngine));
      sql += AArgument;
      sql += QStringLiteral(")) ");
    }
    sql += AOrderBy;
    return sql;
  }
  // An order by a value of the tracks (a grouping by genre, by library): the ordered columns are selected too
  // (DISTINCT asks for them on the servers).
  QString columns = AOrderBy.mid(8).trimmed();
  // The mid(8) above cuts off "ORDER BY", so the clause has to start with exactly those words.
  // "ORDER BY tblDetail.genre DESC, tblAlbums.AlbumName" leaves both column names without the
  // direction, which a select list could not hold.
  static const QRegularExpression desc(QStringLiteral(" DESC\\b"), QRegularExpression::CaseInsensitiveOption);
  columns.replace(desc, QStringLiteral(" "));
  // These go behind the selected columns, so the album id stays in column 0.
  const QString extra = QStringLiteral(", ") + columns;
  TSQLCondition where(QStringLiteral("WHERE (tblAlbums.TotalItems > 0) "));
  if (!AArgument.IsEmpty()) {
    where.SQL = QStringLiteral("WHERE (tblAlbums.TotalItems > 0) AND (");
    where += AArgument;
    where += QStringLiteral(") ");
  }
  const QString from =
      TDatabaseFromHelper::GetFromArgument(QStringLiteral("tblAlbums.Album_ID ") + extra + QLatin1Char(' ') +
                                               where.SQL + QLatin1Char(' ') + AOrderBy,
                                           true, false, AEngine);
  // Each album's facts come with it: a second statement for them cost more than the list itself.
  TSQLCondition sql(
      QStringLiteral("SELECT DISTINCT %1 %2 %3 ").arg(selected, extra, from));
  sql += where;
  sql += AOrderBy;
  return sql;
}

void TAlbumViewDataModule::CreateAlbumListExNew(const TSQLCondition &AArgument, const QString &AOrderBy)
{
  // Emptied before the read: if the connection or the statement throws, the view is left with no
  // albums instead of outdated ones, while FActiveFilter keeps its old value.
  FViewItemList.clear();
  TConnectionLease con = Connection();
  SetViewItemList(ReadAlbumList(*con, AArgument, AOrderBy), AArgument);
}

// List and filter are replaced together, so that FActiveFilter describes the albums held. The
// previous items are freed here, so pointers to them and trees built over them must not be used
// afterwards.
void TAlbumViewDataModule::SetViewItemList(std::vector<std::unique_ptr<TDBAlbumItem>> AItems,
                                           const TSQLCondition &AArgument)
{
  FViewItemList = std::move(AItems);
  FActiveFilter = AArgument;
}

std::vector<std::unique_ptr<TDBAlbumItem>> TAlbumViewDataModule::ReadAlbumList(TAdoConnection &ACon,
                                                                               const TSQLCondition &AArgument,
                                                                               const QString &AOrderBy)
{
  std::vector<std::unique_ptr<TDBAlbumItem>> items;
  // Gathered during the read and given to the cache in one call once all rows are in.
  std::vector<std::unique_ptr<TKVXAlbumInformationItem>> entries;
  ReadAlbumRows(ACon, AlbumListSQL(AArgument, AOrderBy, schema::EngineOf(ACon)), AOrderBy, [&](const TAdoRow &ARow) {
    std::unique_ptr<TKVXAlbumInformationItem> entry = TAlbumInformationCache::ItemFromFacts(ARow);
    auto item = std::make_unique<TDBAlbumItem>();
    // The item is filled while the entry is still owned here; after the moves below, both local
    // pointers are empty.
    FillItemFromCache(*item, *entry);
    items.push_back(std::move(item));
    entries.push_back(std::move(entry));
  });
  // The other album views read the same facts from the cache.
  TAlbumInformationCache::GetInstance().AddItemsIfMissing(std::move(entries));
  return items;
}

std::vector<TDBAlbumItem> TAlbumViewDataModule::ReadAlbumKeys(TAdoConnection &ACon, const TSQLCondition &AArgument,
                                                              const QString &AOrderBy, const QStringList &AColumns,
                                                              size_t AReserve)
{
  // The fact columns in their places, NULL for those not asked for: the row reads as a whole one does.
  QStringList columns = TAlbumInformationCache::FactColumns().split(QStringLiteral(", "));
  // Starts at 1 so that the album id is read even when it is not asked for. With only the name
  // wanted, a list of id, name and artist becomes id, name and NULL. The split above relies on the
  // fact columns being separated by a comma and a blank.
  for (qsizetype c = 1; c < columns.size(); ++c)
    if (!AColumns.contains(columns[c], Qt::CaseInsensitive))
      columns[c] = QStringLiteral("NULL");
  const TSQLCondition sql =
      AlbumListSQL(AArgument, AOrderBy, schema::EngineOf(ACon), columns.join(QStringLiteral(", ")));
  // One entry read into again and the items side by side: a heap block per album cost more than its few values.
  std::vector<TDBAlbumItem> items;
  // Only a size hint: a longer result makes the vector grow, a shorter one leaves room unused.
  items.reserve(AReserve);
  // One entry serves all rows, so FillFromFacts has to set each field again; a field it left alone
  // would carry over the previous album's value.
  TKVXAlbumInformationItem entry;
  ReadAlbumRows(ACon, sql, AOrderBy, [&](const TAdoRow &ARow) {
    TAlbumInformationCache::FillFromFacts(ARow, entry);
    FillItemFromCache(items.emplace_back(), entry);
  });
  // Unlike in ReadAlbumList, nothing goes to the information cache: the columns not asked for were
  // read as NULL and would pass there for real values.
  return items;
}

std::vector<std::unique_ptr<TDBAlbumItem>> TAlbumViewDataModule::ReadAlbums(TAdoConnection &ACon,
                                                                           const QList<int> &AIDs)
{
  std::vector<std::unique_ptr<TDBAlbumItem>> read =
      ReadAlbumList(ACon, TSQLCondition::IDList(QStringLiteral("tblAlbums.Album_ID"), AIDs),
                    QStringLiteral("ORDER BY tblAlbums.Album_ID"));
  // The statement answers in id order, and this map is used to return to the caller's order. Ids
  // 7, 3, 9 with album 3 gone from the database give 7, 9.
  std::unordered_map<int, std::unique_ptr<TDBAlbumItem>> byID;
  for (std::unique_ptr<TDBAlbumItem> &item : read)
    byID.emplace(item->AlbumID, std::move(item));
  std::vector<std::unique_ptr<TDBAlbumItem>> items;
  items.reserve(byID.size());
  // An id given twice finds a pointer that has already been moved out, and the null test skips it,
  // so each album is returned once, at its first place.
  for (const int id : AIDs)
    if (const auto found = byID.find(id); found != byID.end() && found->second)
      items.push_back(std::move(found->second));
  return items;
}

// Copies the cached facts into an item and applies the fallbacks the browser relies on.
// IsPictureEmpty is not among these facts; LoadAlbumItem and SetPictureFlags set it separately.
void TAlbumViewDataModule::FillItemFromCache(TDBAlbumItem &AItem, const TKVXAlbumInformationItem &ASource)
{
  AItem.AlbumID = ASource.AlbumID;
  AItem.Album = Glo()->AlbumToDB(ASource.Album);
  AItem.Artist = ASource.AlbumArtist;
  AItem.TotalLength = ASource.AlbumLength;
  AItem.TotalItems = ASource.TotalItems;
  AItem.TotalSize = ASource.Size;
  AItem.AverageRating = ASource.Rating;
  AItem.ReleaseType = ASource.ReleaseType;
  // A missing or zero disc count is taken as one disc.
  AItem.TotalCDs = ASource.CDs > 0 ? ASource.CDs : 1;
  // An empty sort order falls back to the name, so sorting by it still has a text. Album and
  // Artist therefore have to be assigned before these two lines.
  AItem.AlbumSortOrder = ASource.AlbumSortOrder.isEmpty() ? AItem.Album : ASource.AlbumSortOrder;
  AItem.ArtistSortOrder = ASource.ArtistSortOrder.isEmpty() ? AItem.Artist : ASource.ArtistSortOrder;
  AItem.Subtitle = ASource.AlbumSubtitle;
  AItem.ReleaseYear = ASource.ReleaseYear;
  AItem.PartOfSeries = ASource.PartOfSeries;
  AItem.LendOutDate = ASource.LendOutDate;
  AItem.LendOutTo = ASource.LendOutTo;
  AItem.Publisher = ASource.Publisher;
  AItem.AddedDate = ASource.AddedDate;
  AItem.IsFavourite = ASource.IsFavourite;
  AItem.SetOriginalPicture(ASource.OriginalPicturePath);
}

void TAlbumViewDataModule::UpdateAlbums(const TIntegerList &AIDList)
{
  const TAlbumInformationCache &cache = TAlbumInformationCache::GetInstance();
  for (int32_t id : AIDList.Values()) {
    const std::unique_ptr<TKVXAlbumInformationItem> entry = cache.CloneItem(id);
    // Albums that are not cached or not listed are skipped. Items are changed in place, so
    // positions stay valid, though a changed name may no longer fit the sort order.
    const int index = FindViewItemIndexByAlbumID(id);
    if (entry && index >= 0)
      FillItemFromCache(*FViewItemList[size_t(index)], *entry);
  }
}

std::unique_ptr<TDBAlbumItem> TAlbumViewDataModule::LoadAlbumItem(int AAlbumID)
{
  TConnectionLease con = Connection();
  // The statement has a slot for the id, filled here with a parameter mark so that the id is bound
  // rather than written into the text.
  const auto rs = con->Query(TAlbumInformationCache::SelectFacts(false).arg(QStringLiteral("?")), {AAlbumID});
  if (rs->Eof())
    return nullptr;
  const std::unique_ptr<TKVXAlbumInformationItem> entry = TAlbumInformationCache::ItemFromRow(*rs);
  auto item = std::make_unique<TDBAlbumItem>();
  FillItemFromCache(*item, *entry);
  // Counting tells whether a picture is stored without fetching its bytes: a count of 0 means
  // there is none.
  item->IsPictureEmpty =
      con->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblAlbums WHERE album_id = ? AND AlbumPicture IS NOT NULL"),
                  {AAlbumID})
          .toInt() == 0;
  return item;
}

void TAlbumViewDataModule::AddSingleAlbumToList(int AAlbumID)
{
  // The album goes to the end of the list whatever the sort order, and an id the database does not
  // know adds nothing. A caller that needs the order has to sort again.
  if (std::unique_ptr<TDBAlbumItem> item = LoadAlbumItem(AAlbumID))
    FViewItemList.push_back(std::move(item));
}

bool TAlbumViewDataModule::LoadAlbumInformation(TDBAlbumItem &AItem)
{
  // Read into a separate item first, so AItem keeps its old values when the album no longer
  // exists.
  std::unique_ptr<TDBAlbumItem> item = LoadAlbumItem(AItem.AlbumID);
  if (!item)
    return false;
  AItem = *item;
  return true;
}

// A linear search that answers -1 when the album is not listed. The position holds only until the
// list is next sorted, shortened or replaced.
int TAlbumViewDataModule::FindViewItemIndexByAlbumID(int AID) const
{
  for (size_t i = 0; i < FViewItemList.size(); ++i)
    if (FViewItemList[i]->AlbumID == AID)
      return int(i);
  return -1;
}

void TAlbumViewDataModule::DeleteItemFromViewListByPictureID(int APictureID)
{
  // The parameter is matched against AlbumID, the same id the picture statements use. Erasing
  // moves all later albums down by one position, so trees over the list have to be rebuilt.
  const int index = FindViewItemIndexByAlbumID(APictureID);
  if (index >= 0)
    FViewItemList.erase(FViewItemList.begin() + index);
}

void TAlbumViewDataModule::ReconnectDataSets()
{
  // Drops the items but keeps FActiveFilter; the list stays empty until it is read again.
  FViewItemList.clear();
}

// ---- pictures out

QByteArray TAlbumViewDataModule::AlbumPictureBytes(int AAlbumID)
{
  // Negative ids are answered without a query. An empty array is what callers test for to see that
  // there is no picture.
  if (AAlbumID < 0)
    return QByteArray();
  TConnectionLease con = Connection();
  return con->Scalar(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE album_id = ?"), {AAlbumID}).toByteArray();
}

QString TAlbumViewDataModule::ExtractPicture(int AID, const QString &ADestDir, bool ARename, const QString &APrefix)
{
  if (AID == -1)
    return QString();
  TConnectionLease con = Connection();
  const auto rs =
      con->Query(QStringLiteral("SELECT AlbumPicture, AlbumPicturePath, AlbumName, AlbumArtist FROM tblAlbums "
                                "WHERE album_id = ?"),
                 {AID});
  if (rs->Eof())
    return QString();
  const QByteArray picture = rs->Field(0).toByteArray();
  if (picture.isEmpty())
    return QString();
  QString name;
  if (ARename) {
    const QString artist = rs->Field(3).toString();
    const QString album = rs->Field(2).toString();
    // Missing texts are replaced one by one: an album "Live" without an artist becomes "Unknown
    // Artist - Live".
    name = (artist.isEmpty() ? QStringLiteral("Unknown Artist") : artist) + QStringLiteral(" - ") +
           (album.isEmpty() ? QStringLiteral("Unknown Album") : album);
  } else {
    // With prefix "cover" and album 12 the file is cover12.jpg.
    name = APrefix + QString::number(AID);
  }
  // Only the name part is cleaned, since the separators in ADestDir have to survive.
  const QString file = paths::WithTrailingSlash(ADestDir) + SafeFileNamePart(name) + QStringLiteral(".jpg");
  return WriteWholeFile(file, picture) ? file : QString();
}

// Writes the stored bytes unchanged to the exact name given. An empty result means that there was
// no picture or that writing failed.
QString TAlbumViewDataModule::ExtractPictureRAW(const QString &AFilename, int AID)
{
  const QByteArray picture = AlbumPictureBytes(AID);
  if (picture.isEmpty())
    return QString();
  return WriteWholeFile(AFilename, picture) ? AFilename : QString();
}

QImage TAlbumViewDataModule::ExtractAlbumPictureToImage(int AAlbumID)
{
  QByteArray picture;
  // The picture cache is asked first, and the database is read only when it has no answer. A
  // picture read here is not added to the cache by this method.
  if (std::optional<QByteArray> cached = TAlbumPictureCacheManager::GetInstance().TryGetPicture(AAlbumID))
    picture = *cached;
  else
    picture = AlbumPictureBytes(AAlbumID);
  if (picture.isEmpty())
    return QImage();
  // The buffer reads straight from the local array, which has to stay alive and unchanged until
  // read() is done.
  QBuffer buffer(&picture);
  QImageReader reader(&buffer, "JPEG");
  // Limits the memory one decoded picture may take, in MiB. Beyond it read() fails and the caller
  // gets a null image, the same answer as for no picture.
  reader.setAllocationLimit(kPictureAllocationMiB);
  return reader.read();
}

// ---- pictures in

TAlbumPictureStore TAlbumViewDataModule::AddReplacePictureExByPictureID(const QString &AFilename, int AAlbumID,
                                                                        bool AOverwrite, bool AStorePath)
{
  TConnectionLease con = Connection();
  const TAlbumPictureStore result =
      StoreAlbumPictureFile(*con, AFilename, AAlbumID, AOverwrite, AStorePath, WindowBackgroundColour());
  if (result == TAlbumPictureStore::TooLarge && FVerboseWarnings && FWarn)
    FWarn(TTavrinTranslationEngine::GetInstance().MiscString(242));
  // The listed item is touched only after a successful store. Without AStorePath it gets an empty
  // path, which clears one it had before.
  if (result == TAlbumPictureStore::Stored)
    PictureStored(AAlbumID, AStorePath ? AFilename : QString());
  return result;
}

void TAlbumViewDataModule::PictureStored(int AAlbumID, const QString &AOriginal)
{
  const int index = FindViewItemIndexByAlbumID(AAlbumID);
  if (index < 0)
    return;
  // The item is updated in memory only; an album outside the current list needs nothing here.
  FViewItemList[size_t(index)]->IsPictureEmpty = false;
  FViewItemList[size_t(index)]->SetOriginalPicture(AOriginal);
}

void TAlbumViewDataModule::RecacheAlbum(int AAlbumID)
{
  TConnectionLease con = Connection();
  RecacheAlbumEntries(*con, AAlbumID);
}

void TAlbumViewDataModule::DeletePictureByPictureID(int APictureID)
{
  TConnectionLease con = Connection();
  // The album row stays and only its picture and path are cleared.
  con->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPicture = NULL, AlbumPicturePath = '' WHERE Album_ID = ?"),
               {APictureID});
  // Comes after the update: if the cache were emptied first, a reader in between could load the
  // old picture into it again.
  TAlbumPictureCacheManager::GetInstance().RemovePicture(APictureID);
  const int index = FindViewItemIndexByAlbumID(APictureID);
  if (index >= 0) {
    FViewItemList[size_t(index)]->IsPictureEmpty = true;
    FViewItemList[size_t(index)]->SetOriginalPicture(QString());
  }
}

// ---- album edits

void TAlbumViewDataModule::ChangeAlbumName(int APictureID, const QString &ANewName)
{
  TConnectionLease con = Connection();
  // The name is stored with the album and with each of its tracks, and one transaction keeps the
  // two tables in step if the second update fails. The listed item and the information cache are
  // not touched here.
  TAdoTransaction transaction(*con);
  con->Execute(QStringLiteral("UPDATE tblDetail SET album = ? WHERE album_id = ?"), {ANewName, APictureID});
  con->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumName = ? WHERE album_id = ?"), {ANewName, APictureID});
  transaction.Commit();
}

void TAlbumViewDataModule::ChangeArtistForAlbum(int APictureID, const QString &ANewName)
{
  TConnectionLease con = Connection();
  // Only the album's own artist changes. The tracks keep theirs, so this single statement needs no
  // transaction.
  con->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumArtist = ? WHERE album_id = ?"), {ANewName, APictureID});
}

void TAlbumViewDataModule::MarkAlbumAsLoanedOut(int AID, const QString &ALendOutTo, QDate ADay)
{
  TConnectionLease con = Connection();
  WriteLoans(*con, {AID}, true, ALendOutTo, ADay);
}

// Marks or clears the loan of several albums at once. When ALend is false, ATo and ADay are not
// read.
void TAlbumViewDataModule::WriteLoans(TAdoConnection &ACon, const QList<int> &AAlbumIDs, bool ALend,
                                      const QString &ATo, QDate ADay)
{
  if (AAlbumIDs.isEmpty())
    return;
  {
    // One transaction covers all albums. Its block ends before the cache is refreshed, so the
    // cache reads committed values.
    TAdoTransaction transaction(ACon);
    for (const int id : AAlbumIDs)
      if (ALend)
        ACon.Execute(QStringLiteral("UPDATE tblAlbums SET LendOutDate = ?, LendOutTo = ? WHERE album_id = ?"),
                     {LendOutDayNumber(ADay), ATo, id});
      else
        ACon.Execute(QStringLiteral("UPDATE tblAlbums SET LendOutDate = NULL, LendOutTo = '' WHERE album_id = ?"), {id});
    transaction.Commit();
  }
  // The views read the albums' facts from the cache: it reads them again.
  TIntegerList ids;
  for (const int id : AAlbumIDs)
    ids.Add(id);
  // Reads through the caller's connection instead of opening another.
  TAlbumInformationCache::GetInstance().Recache(ids, &ACon);
}

void TAlbumViewDataModule::ReadPictureFlags()
{
  TConnectionLease con = Connection();
  SetPictureFlags(AlbumsWithoutPicture(*con));
}

std::unordered_set<int> TAlbumViewDataModule::AlbumsWithoutPicture(TAdoConnection &ACon)
{
  std::unordered_set<int> without;
  // Reads ids only, not picture bytes, which keeps this cheap for a long list.
  ACon.ReadRows(QStringLiteral("SELECT Album_ID FROM tblAlbums WHERE AlbumPicture IS NULL"), {},
                [&without](const TAdoRow &ARow) {
                  without.insert(int(ARow.Int64(0)));
                  return true;
                });
  return without;
}

void TAlbumViewDataModule::SetPictureFlags(const std::unordered_set<int> &AWithout)
{
  // An album missing from the set is taken to have a picture, so the set has to cover the whole
  // list; one gathered for a few albums would mark the others wrongly.
  for (const auto &item : FViewItemList)
    item->IsPictureEmpty = AWithout.count(item->AlbumID) > 0;
}

std::vector<int32_t> TAlbumViewDataModule::DetailIDsForAlbums(const QList<int> &AAlbumIDs)
{
  std::vector<int32_t> ids;
  TConnectionLease con = Connection();
  // One statement per album keeps the caller's album order: for albums 5 and 2, all tracks of 5
  // come first, by disc, track and file name, and then those of 2.
  for (const int album : AAlbumIDs)
    con->ReadRows(QStringLiteral("SELECT detail_id FROM tblDetail WHERE album_id = ? "
                                 "ORDER BY current_cd, current_track, filename"),
                  {album}, [&ids](const TAdoRow &ARow) {
                    ids.push_back(int32_t(ARow.Int64(0)));
                    return true;
                  });
  return ids;
}

void TAlbumViewDataModule::ClearLendOut(int AID)
{
  TConnectionLease con = Connection();
  WriteLoans(*con, {AID}, false, QString(), QDate());
}

void TAlbumViewDataModule::SetAlbumsFavourite(const QList<int> &AAlbumIDs, bool AFavourite)
{
  if (AAlbumIDs.isEmpty())
    return;
  TConnectionLease con = Connection();
  TIntegerList ids;
  for (const int id : AAlbumIDs)
    ids.Add(id);
  {
    // The change is committed before the listed items and the cache follow, so a failed write
    // leaves the view as it was.
    TAdoTransaction transaction(*con);
    SetFavourites(*con, favourites::TKind::Album, ids, AFavourite);
    transaction.Commit();
  }
  for (const int id : AAlbumIDs)
    SetListedFavourite(id, AFavourite);
  TAlbumInformationCache::GetInstance().Recache(ids, con.Get());
}

void TAlbumViewDataModule::SetListedFavourite(int AAlbumID, bool AFavourite)
{
  // Changes the flag of a listed album only, without writing to the database.
  const int index = FindViewItemIndexByAlbumID(AAlbumID);
  if (index >= 0)
    FViewItemList[size_t(index)]->IsFavourite = AFavourite;
}

void TAlbumViewDataModule::DeleteAlbumByPictureID(int APictureID)
{
  TConnectionLease con = Connection();
  {
    TAdoTransaction transaction(*con);
    // Tracks go before their album, so that at no step do tracks refer to an album row that is
    // gone; the transaction makes both deletions one step for other readers.
    con->Execute(QStringLiteral("DELETE FROM tblDetail WHERE album_id = ?"), {APictureID});
    con->Execute(QStringLiteral("DELETE FROM tblAlbums WHERE album_id = ?"), {APictureID});
    transaction.Commit();
  }
  // The item stays in the list, only marked as having no picture. Taking it out is the job of
  // DeleteItemFromViewListByPictureID.
  const int index = FindViewItemIndexByAlbumID(APictureID);
  if (index >= 0)
    FViewItemList[size_t(index)]->IsPictureEmpty = true;
  // Both caches drop the album only after the commit, so a failed deletion leaves them filled.
  TAlbumPictureCacheManager::GetInstance().DeleteItemFromCache(APictureID);
  TAlbumInformationCache::GetInstance().RemoveItemsFromCache(TIntegerList{APictureID});
}

int TAlbumViewDataModule::GetYearForAlbum(int AAlbumID)
{
  TConnectionLease con = Connection();
  const QVariant year = con->Scalar(QStringLiteral("SELECT ReleaseYear FROM tblAlbums WHERE album_id = ?"), {AAlbumID});
  // -1 stands for no answer, while a stored year of 0 is returned as 0.
  return year.isValid() ? year.toInt() : -1;
}

QStringList TAlbumViewDataModule::GetAllFilesInAlbum(int AID)
{
  QStringList files;
  TConnectionLease con = Connection();
  con->ReadRows(QStringLiteral("SELECT path, filename FROM tblDetail WHERE album_id = ?"), {AID},
                [&files](const TAdoRow &ARow) {
                  // Folder and file name are stored apart; the separator is added only where the
                  // folder lacks one.
                  files << paths::WithTrailingSlash(ARow.Value(0).toString()) + ARow.Value(1).toString();
                  return true;
                });
  return files;
}

QString TAlbumViewDataModule::GetPathToAlbum(int APictureID)
{
  TConnectionLease con = Connection();
  // Only one value is taken, so an album whose tracks lie in several folders gives just one of
  // them, and the statement does not fix which.
  const QVariant path =
      con->Scalar(QStringLiteral("SELECT DISTINCT path FROM tblDetail WHERE album_id = ?"), {APictureID});
  return path.isValid() && !path.toString().isEmpty() ? paths::WithTrailingSlash(path.toString()) : QString();
}

QString TAlbumViewDataModule::GetAlbumReview(int AAlbumID)
{
  TConnectionLease con = Connection();
  return con->Scalar(QStringLiteral("SELECT AlbumReview FROM tblAlbumReview WHERE Album_id = ?"), {AAlbumID}).toString();
}

QStringList TAlbumViewDataModule::GetGenresForAlbum(int AAlbumID)
{
  QStringList genres;
  TConnectionLease con = Connection();
  con->ReadRows(QStringLiteral("SELECT DISTINCT genre FROM tblDetail WHERE album_id = ? ORDER BY genre"), {AAlbumID},
                [&genres](const TAdoRow &ARow) {
                  // Tracks without a genre would otherwise add an empty entry; a genre stored as
                  // empty text is still listed.
                  if (!ARow.IsNull(0))
                    genres << ARow.Value(0).toString();
                  return true;
                });
  return genres;
}

QString TAlbumViewDataModule::AlbumXML(const TDBAlbumItem &AItem, const QString &APrefix)
{
  // Gives ToXML a way back to this module, so review, genres and picture are looked up only when
  // the document asks for them.
  TModuleXMLSources sources(*this);
  return AItem.ToXML(sources, APrefix);
}

} // namespace tavrin
