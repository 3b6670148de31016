/*
 * Reads artists from the database into a list of items and keeps the stored pictures, the
 * thumbnail cache and the listed items in step. Every list goes through ArtistListSQL,
 * ReadArtistList and SetViewItemList, while one artist is read again through ReadArtist; both ways
 * end in FillItem, which takes the columns by position. Picture changes write the database first,
 * then make the loader forget the thumbnail, and only then update the listed item and the caller's
 * record, so a failed write leaves the other two as they were. Thumbnails are read through a
 * separate source with its own connection.
 */
#include "browser/artists/ArtistViewDataModule.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/pictures/PictureScaler.h"
#include "database/AlbumPictureStore.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseFromHelper.h"
#include "database/DatabaseSchema.h"
#include "foundation/Journal.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRow.h"
#include "platform/fileio/FileReplacer.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/pictures/TavrinImageCacheController.h"

#include <QCursor>
#include <QGuiApplication>
#include <QBuffer>
#include <QScreen>
#include <QSet>

#include <algorithm>

namespace tavrin {

namespace {

// The artist columns of every artist statement, in the order FillItem reads them.
const QString kArtistColumns = QStringLiteral(
    "SELECT tblArtists.Artist_ID, tblArtists.Country_ID, tblCountries.CountryName, tblArtists.ArtistName, "
    "tblArtists.ArtistSortorder, tblArtists.ArtistPicturePath, tblArtists.Formed, tblArtists.Disbanded, "
    "tblArtists.FormedDate, tblArtists.DisbandedDate, tblArtists.ArtistURL, tblArtists.BornName, "
    "tblArtists.IsArtist, tblArtists.HasPicture, tblArtists.HasBiography, tblArtists.TotalItems, "
    "tblArtists.AvgRating, tblArtists.isfavourite ");

// The albums' artists, without empty names and the various-artists name (bound).
const QString kAlbumArtists = QStringLiteral(
    "(tblArtists.ArtistName IN (SELECT DISTINCT tblAlbums.AlbumArtist FROM tblAlbums WHERE "
    "(tblAlbums.AlbumArtist <> '') AND (tblAlbums.AlbumArtist <> ?)))");

// Shows the wait cursor for as long as the object lives, so that every early return and exception
// in the method holding it restores the cursor. Qt stacks override cursors, which is why nested
// use works as long as each set is matched by one restore.
class TArtistHourglass
{
public:
  TArtistHourglass()
  {
    // Override cursors need a QGuiApplication; under a plain QCoreApplication, or with no
    // application object, the cast gives null and nothing is done. The destructor makes the same
    // test to stay balanced.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
      QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~TArtistHourglass()
  {
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
      QGuiApplication::restoreOverrideCursor();
  }
};

} // namespace

QString ArtistsWithoutCountryKept(QString AStatement)
{
  // The search starts at 1 and only the first match changes: "FROM (tblCountries INNER JOIN
  // tblArtists" becomes "FROM (tblCountries RIGHT JOIN tblArtists". Without a match indexOf gives
  // -1 and the statement is returned as it came. An inner join would drop the artists that have no
  // matching country row.
  const int inner = AStatement.indexOf(QLatin1String("tblCountries INNER JOIN"), 1, Qt::CaseInsensitive);
  if (inner > 0)
    AStatement.replace(inner, int(qstrlen("tblCountries INNER JOIN")), QStringLiteral("tblCountries RIGHT JOIN"));
  return AStatement;
}

// The thumbnail worker's reader of stored artist pictures, over a connection it opens in the worker on first use
// (and opens again after an error).
class TArtistThumbnailSource : public TThumbnailSource
{
public:
  explicit TArtistThumbnailSource(std::function<TConnectionLease()> AOpen) : FOpen(std::move(AOpen)) {}

  std::optional<QByteArray> Read(int AArtistID) override
  {
    if (!FOpen)
      return std::nullopt;
    try {
      if (!FCon.Get())
        FCon = FOpen();
      QByteArray picture;
      FCon->ReadRows(QStringLiteral("SELECT tblArtists.artist_id, tblArtists.ArtistPicture FROM tblArtists "
                                    "WHERE artist_id = ?"),
                     {AArtistID}, [&picture](const TAdoRow &ARow) {
                       picture = ARow.Value(1).toByteArray();
                       return false;
                     });
      // An artist without a row and one without a picture both give an empty array; nullopt is
      // kept for a missing opener or a failed read, so the two outcomes can be told apart.
      return picture;
    } catch (const std::exception &e) {
      // Dropping the lease makes FCon.Get() null, which is what sends the next Read back to FOpen.
      FCon.Release();
      AddToLog(QStringLiteral("Artist thumbnail %1: %2").arg(AArtistID).arg(QString::fromUtf8(e.what())), elError);
      return std::nullopt;
    }
  }

private:
  std::function<TConnectionLease()> FOpen;
  TConnectionLease FCon;
};

TArtistViewDataModule::TArtistViewDataModule(std::function<TConnectionLease()> AConnection,
                                             std::function<TConnectionLease()> AWorkerConnection)
    : FConnection(std::move(AConnection))
{
  // WorkerConnection() is filled only here, when the caller gives no AConnection. With a
  // connection of the caller's own it stays empty until SetWorkerConnection, and lists are then
  // read on the caller's thread.
  if (!FConnection) {
    FConnection = [] { return TDatabaseCommandHelper::CreateConnection(); };
    // Off the main thread this opens a connection of the worker's own.
    if (!AWorkerConnection)
      AWorkerConnection = [] { return TDatabaseCommandHelper::CreateConnection(); };
    FWorkerConnection = AWorkerConnection;
  }
  FWarn = [](const QString &AText) { MessageDlg(AText, mtError, QMessageBox::Ok); };
  // AWorkerConnection is moved away here, so the copy for FWorkerConnection has to be taken before
  // this line. The loader must also exist before SetCacheSize, which reaches the cache through it.
  FLoader = std::make_unique<TThumbnailLoader>(std::make_unique<TArtistThumbnailSource>(std::move(AWorkerConnection)),
                                               nullptr, 0);
  SetCacheSize(int(Glo()->Reg()->ArtistBrowserThumbnailCacheMaxAB()));
}

TTavrinImageCacheController &TArtistViewDataModule::Cache()
{
  return FLoader->Cache();
}

int TArtistViewDataModule::CacheCapacity(int AMaxSize, QSize ADesktop)
{
  // Whole tiles only: a 1920 x 1080 desktop holds 1920 / 170 = 11 across and 1080 / 144 = 7 down,
  // so 77 thumbnails. An AMaxSize of 50 is raised to 77, one of 200 stays. A default QSize is -1 x
  // -1; its sides count as 0, which leaves AMaxSize alone.
  return qMax(AMaxSize, (qMax(0, ADesktop.width()) / 170) * (qMax(0, ADesktop.height()) / 144));
}

void TArtistViewDataModule::SetCacheSize(int AMaxSize, QSize ADesktop)
{
  // The screen is asked only when the caller gave no usable size. Without a GUI application or a
  // primary screen ADesktop stays empty and the capacity falls back to AMaxSize.
  if (ADesktop.isEmpty() && qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
    if (const QScreen *screen = QGuiApplication::primaryScreen())
      ADesktop = screen->virtualSize();
  FLoader->Cache().SetMaxCache(CacheCapacity(AMaxSize, ADesktop));
}

void TArtistViewDataModule::FlushCache()
{
  FLoader->Reset();
}

void TArtistViewDataModule::DeletePictureFromCache(int AArtistID)
{
  FLoader->Forget(AArtistID);
}

// Defined here because the header itself only forward-declares TThumbnailLoader, and the
// unique_ptr needs the complete type to delete it.
TArtistViewDataModule::~TArtistViewDataModule() = default;

TConnectionLease TArtistViewDataModule::Connection() const
{
  return FConnection();
}

TArtistListOptions TArtistViewDataModule::SessionOptions()
{
  const TTavrinSession *session = TTavrinSession::GetInstance();
  return {session->ArtistAlbumArtistMode(), session->UseSortOrder(), Glo()->VariousArtists()};
}

// The placeholders are positional, so the pieces must be appended in the order their values are
// bound: first those of the argument inside the sub-query, then the various-artists name. Moving
// the album-artist condition ahead of the sub-query would need its value moved too.
TSQLCondition TArtistViewDataModule::ArtistListSQL(const TSQLCondition &AArgument, const TArtistListOptions &AOptions,
                                                   TDatabaseType AEngine)
{
  // The artists of the tracks that meet the argument, each artist's row read once: the tracks are a sub-query, so
  // that no DISTINCT over the artists' wide rows is needed.
  QString tables = AArgument.SQL + QStringLiteral(" tblArtist_x_Detail.Artist_ID tblDetail.Parent_Detail_ID");
  // The names added to this text are there for the FROM clause that GetFromArgument builds from
  // it; the sub-query uses tblArtist_x_Detail and tblDetail even when the argument mentions
  // neither.
  if (AOptions.AlbumArtistMode)
    tables += QStringLiteral(" tblAlbums");
  TSQLCondition tracks(QStringLiteral("SELECT tblArtist_x_Detail.Artist_ID ") +
                       ArtistsWithoutCountryKept(TDatabaseFromHelper::GetFromArgument(tables, true, false, AEngine)) +
                       QStringLiteral(" WHERE (tblDetail.Parent_Detail_ID Is Null)"));
  // The brackets keep an OR in the argument from escaping the parent test: "p AND (a OR b)" and
  // not "p AND a OR b", which would let in tracks that have a parent. An empty argument must add
  // nothing, as "AND ()" is not valid SQL.
  if (!AArgument.IsEmpty()) {
    tracks += QStringLiteral(" AND (");
    tracks += AArgument;
    tracks += QStringLiteral(")");
  }
  // Artists without a country kept; written as a LEFT JOIN from the artists, which SQLite plans without the
  // extra pass a RIGHT JOIN costs it over the whole list.
  TSQLCondition sql(kArtistColumns +
                    QStringLiteral("FROM tblArtists LEFT JOIN tblCountries ON tblCountries.Country_ID = "
                                   "tblArtists.Country_ID WHERE tblArtists.Artist_ID IN ("));
  sql += tracks;
  sql += QStringLiteral(")");
  if (AOptions.AlbumArtistMode)
    sql += TSQLCondition(QStringLiteral(" AND ") + kAlbumArtists, {AOptions.VariousArtists});
  sql += AOptions.UseSortOrder ? QStringLiteral(" ORDER BY tblArtists.ArtistSortorder")
                               : QStringLiteral(" ORDER BY tblArtists.ArtistName");
  return sql;
}

void TArtistViewDataModule::FillItem(TArtistDBItem &AItem, const TAdoRow &ARow)
{
  // The numbers are positions in kArtistColumns; a column added or moved there has to be moved
  // here as well, or later fields silently take their neighbour's value.
  AItem.ArtistID = ARow.Int(0);
  AItem.CountryID = ARow.Int(1);
  AItem.CountryName = ARow.Text(2);
  AItem.ArtistName = ARow.Text(3);
  AItem.ArtistSortOrder = ARow.Text(4);
  // An empty sort order takes the name, so the sort in ReadArtistList places the artist by its
  // name.
  if (AItem.ArtistSortOrder.isEmpty())
    AItem.ArtistSortOrder = AItem.ArtistName;
  AItem.SetOriginalPicture(ARow.Text(5));
  AItem.FormedYear = ARow.Int(6);
  AItem.DisbandedYear = ARow.Int(7);
  AItem.FormedDate = ARow.Text(8);
  AItem.DisbandedDate = ARow.Text(9);
  AItem.ArtistURL = ARow.Text(10);
  AItem.BornName = ARow.Text(11);
  AItem.IsArtist = ARow.Int(12) == 1;
  AItem.HasPicture = ARow.Int(13) == 1;
  AItem.HasBiography = ARow.Int(14) == 1;
  AItem.TrackCount = ARow.Int(15);
  // Clamped before the cast, because uint8_t would wrap: a stored 300 would become 44 instead of
  // 255.
  AItem.AverageRating = uint8_t(std::clamp(ARow.Int(16), 0, 255));
  AItem.IsFavourite = ARow.Int(17) == 1;
  AItem.ThumbSize = 128;
}

void TArtistViewDataModule::CreateArtistList(const TSQLCondition &AArgument)
{
  CreateArtistList(AArgument, SessionOptions());
}

void TArtistViewDataModule::CreateArtistList(const TSQLCondition &AArgument, const TArtistListOptions &AOptions)
{
  std::vector<std::unique_ptr<TArtistDBItem>> items;
  try {
    TConnectionLease con = Connection();
    items = ReadArtistList(*con, AArgument, AOptions);
  } catch (const std::exception &e) {
    // An empty browser would look like a library without artists: the journal says why.
    items.clear();
    AddToLog(QStringLiteral("CreateArtistList: ") + QString::fromUtf8(e.what()), elError);
  }
  // Reached after a failure too, with no items, so that the list, the mode flag and the added IDs
  // always belong to the same call.
  SetViewItemList(std::move(items), AOptions.AlbumArtistMode);
}

std::vector<std::unique_ptr<TArtistDBItem>> TArtistViewDataModule::ReadArtistList(TAdoConnection &ACon,
                                                                                  const TSQLCondition &AArgument,
                                                                                  const TArtistListOptions &AOptions)
{
  std::vector<std::unique_ptr<TArtistDBItem>> items;
  QSet<int> added;
  const TSQLCondition sql = ArtistListSQL(AArgument, AOptions, schema::EngineOf(ACon));
  ACon.ReadRows(sql.SQL, sql.Values, [&](const TAdoRow &ARow) {
    // In album-artist mode an artist comes once for each of its albums' rows.
    if (AOptions.AlbumArtistMode) {
      const int id = ARow.Int(0);
      // Returning true goes on to the next row; the reads of a single artist return false to stop
      // after the first.
      if (added.contains(id))
        return true;
      added.insert(id);
    }
    auto item = std::make_unique<TArtistDBItem>();
    FillItem(*item, ARow);
    items.push_back(std::move(item));
    return true;
  });
  // The database orders by the raw column, where an empty sort order does not count as the name.
  // Sorting again on the filled items puts an artist "Muse" with an empty sort order among the
  // M's. The sort is stable, so equal keys keep the order of the statement.
  if (AOptions.UseSortOrder)
    std::stable_sort(items.begin(), items.end(), [](const auto &A, const auto &B) {
      return Glo()->CompStr(A->ArtistSortOrder, B->ArtistSortOrder) < 0;
    });
  return items;
}

void TArtistViewDataModule::SetViewItemList(std::vector<std::unique_ptr<TArtistDBItem>> AItems, bool AAlbumArtistMode)
{
  // The old items are destroyed here; pointers a caller took from ViewItemList() are invalid
  // afterwards.
  FViewItemList = std::move(AItems);
  FAlbumArtistMode = AAlbumArtistMode;
  FAddedIDs.clear();
  if (AAlbumArtistMode)
    for (const auto &item : FViewItemList)
      FAddedIDs.push_back(item->ArtistID);
}

// Gives null when the artist has no row; database errors are thrown to the caller. No filter or
// album-artist condition applies, so it also finds artists that the current list leaves out.
std::unique_ptr<TArtistDBItem> TArtistViewDataModule::ReadArtist(int AArtistID)
{
  std::unique_ptr<TArtistDBItem> item;
  TConnectionLease con = Connection();
  con->ReadRows(kArtistColumns + QStringLiteral("FROM tblCountries RIGHT JOIN tblArtists ON "
                                                "tblCountries.Country_ID = tblArtists.Country_ID "
                                                "WHERE tblArtists.artist_id = ?"),
                {AArtistID}, [&](const TAdoRow &ARow) {
                  item = std::make_unique<TArtistDBItem>();
                  FillItem(*item, ARow);
                  return false;
                });
  return item;
}

bool TArtistViewDataModule::AddSingleArtistToList(int AArtistID)
{
  const TArtistHourglass hourglass;
  if (FAlbumArtistMode && std::find(FAddedIDs.begin(), FAddedIDs.end(), AArtistID) != FAddedIDs.end())
    return false;
  std::unique_ptr<TArtistDBItem> item = ReadArtist(AArtistID);
  if (!item)
    return false;
  // Noted only after the row was found, so an artist that was missing can still be added later.
  // The item goes to the end of the list, whatever the list's order.
  if (FAlbumArtistMode)
    FAddedIDs.push_back(AArtistID);
  FViewItemList.push_back(std::move(item));
  return true;
}

// The new values are copied into the existing item, so pointers to it stay valid. Its place stays
// too, even when the name or sort order has changed.
bool TArtistViewDataModule::RefreshArtist(int AArtistID)
{
  const int index = FindViewItemIndexByArtistID(AArtistID);
  if (index < 0)
    return false;
  std::unique_ptr<TArtistDBItem> item = ReadArtist(AArtistID);
  if (!item)
    return false;
  *FViewItemList[size_t(index)] = *item;
  return true;
}

int TArtistViewDataModule::FindViewItemIndexByArtistID(int AID) const
{
  for (size_t i = 0; i < FViewItemList.size(); ++i)
    if (FViewItemList[i]->ArtistID == AID)
      return int(i);
  return -1;
}

// ---- pictures

TAlbumPictureStore TArtistViewDataModule::AddReplacePictureByArtistID(const QString &AFilename, int AArtistID,
                                                                      TArtistDBItem *AItem, bool AOverwrite)
{
  const TArtistHourglass hourglass;
  const TNormalisedPicture picture = NormalisePictureFile(AFilename, 128, WindowBackgroundColour(), false,
                                                          int(Glo()->Reg()->DBE_ThumbnailQuality()));
  // Decided before a connection is taken: a refused file causes no database work, and its result
  // goes straight back to the caller.
  if (const std::optional<TAlbumPictureStore> refused = RefusedPicture(picture.Verdict)) {
    if (*refused == TAlbumPictureStore::TooLarge && FVerboseWarnings && FWarn)
      FWarn(QStringLiteral("The picture you are tyring to add is too large.\rTavrin can only handle pictures with a "
                           "maximum of 2048*2048 pixels."));
    return *refused;
  }
  TConnectionLease con = Connection();
  bool exists = false, hasPicture = false;
  con->ReadRows(QStringLiteral("SELECT tblArtists.Artist_ID, tblArtists.ArtistPicture FROM tblArtists "
                               "WHERE tblArtists.Artist_ID = ?"),
                {AArtistID}, [&](const TAdoRow &ARow) {
                  exists = true;
                  // The stored bytes decide, not the HasPicture column: a NULL or zero-length
                  // picture counts as none and may be filled without AOverwrite.
                  hasPicture = !ARow.Value(1).isNull() && !ARow.Value(1).toByteArray().isEmpty();
                  return false;
                });
  if (!exists)
    return TAlbumPictureStore::NoAlbum;
  if (hasPicture && !AOverwrite)
    return TAlbumPictureStore::Kept;
  try {
    con->Execute(QStringLiteral("UPDATE tblArtists SET ArtistPicturePath = ?, ArtistPicture = ?, HasPicture = 1 "
                                "WHERE Artist_ID = ?"),
                 {AFilename, picture.Jpeg, AArtistID});
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("AddReplacePictureByArtistID: ") + QString::fromUtf8(e.what()), elError);
    return TAlbumPictureStore::Failed;
  }
  // A thumbnail of the old picture on its way is dropped with the cached one.
  FLoader->Forget(AArtistID);
  // Shared by the listed item and the caller's record. They may be the same object, which then
  // gets the same values twice.
  const auto update = [&AFilename](TArtistDBItem &AArtist) {
    AArtist.SetOriginalPicture(AFilename);
    AArtist.HasPicture = true;
    AArtist.IsPictureEmpty = false;
    AArtist.ThumbSize = 128;
  };
  const int index = FindViewItemIndexByArtistID(AArtistID);
  if (index >= 0)
    update(*FViewItemList[size_t(index)]);
  if (AItem)
    update(*AItem);
  return TAlbumPictureStore::Stored;
}

void TArtistViewDataModule::DeletePictureByArtistID(int AArtistID, TArtistDBItem *AItem)
{
  // A refused statement throws out of here before the cache or an item is touched, so they go on
  // showing the picture that is still stored.
  Connection()->Execute(QStringLiteral("UPDATE tblArtists SET ArtistPicture = NULL, ArtistPicturePath = '', "
                                       "HasPicture = NULL WHERE Artist_ID = ?"),
                        {AArtistID});
  FLoader->Forget(AArtistID);
  const auto update = [](TArtistDBItem &AArtist) {
    AArtist.HasPicture = false;
    AArtist.IsPictureEmpty = true;
    AArtist.SetOriginalPicture(QString());
  };
  const int index = FindViewItemIndexByArtistID(AArtistID);
  if (index >= 0)
    update(*FViewItemList[size_t(index)]);
  if (AItem)
    update(*AItem);
}

QByteArray TArtistViewDataModule::ArtistPictureBytes(int AArtistID)
{
  // The temporary lease lives until the end of the full expression, so the connection is held
  // until the value has been converted.
  return Connection()
      ->Scalar(QStringLiteral("SELECT ArtistPicture FROM tblArtists WHERE artist_id = ?"), {AArtistID})
      .toByteArray();
}

QString TArtistViewDataModule::ExtractArtistPicture(int AArtistID, const QString &AFilename)
{
  QByteArray bytes;
  const int index = FindViewItemIndexByArtistID(AArtistID);
  // The cache is asked only when the session shows 128-pixel thumbnails and the artist is listed.
  // A thumbnail not yet cached gives null as well, and the stored JPEG is then read instead.
  const TTavrinImageCacheItem *cached =
      TTavrinSession::GetInstance()->ArtistThumbnailSize() == 128 && index >= 0 ? Cache().FindItemByID(AArtistID, 128)
                                                                                 : nullptr;
  if (cached) {
    // An empty cache entry answers "no picture" without a query.
    if (cached->IsEmpty())
      return QString();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!cached->Image.save(&buffer, "JPEG", 100))
      return QString();
  } else {
    try {
      bytes = ArtistPictureBytes(AArtistID);
    } catch (const std::exception &e) {
      AddToLog(QStringLiteral("ExtractArtistPicture: ") + QString::fromUtf8(e.what()), elError);
      return QString();
    }
  }
  // Tested before writing, so that an artist without a picture never replaces an existing file
  // with an empty one.
  if (bytes.isEmpty())
    return QString();
  try {
    ReplaceFileContent(AFilename, bytes);
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("ExtractArtistPicture: ") + QString::fromUtf8(e.what()), elError);
    return QString();
  }
  return AFilename;
}

// ---- artist edits

void TArtistViewDataModule::MarkAsArtist(int AArtistID)
{
  // Only the row changes here and in MarkAsGroup; a listed item keeps its old IsArtist until
  // RefreshArtist or a new list reads it.
  Connection()->Execute(QStringLiteral("UPDATE tblArtists SET IsArtist = 1 WHERE Artist_ID = ?"), {AArtistID});
}

void TArtistViewDataModule::MarkAsGroup(int AArtistID)
{
  Connection()->Execute(QStringLiteral("UPDATE tblArtists SET IsArtist = 0 WHERE Artist_ID = ?"), {AArtistID});
}

void TArtistViewDataModule::UpdateBiography(int AArtistID, const QString &ABiography)
{
  Connection()->Execute(QStringLiteral("UPDATE tblArtists SET biography = ? WHERE artist_id = ?"),
                        {ABiography, AArtistID});
}

} // namespace tavrin
