#include "browser/albums/AlbumViewDataModule.h"

#include "core/global/Z9Global.h"
#include "core/pictures/AlbumPictureCacheManager.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseFromHelper.h"
#include "database/DatabaseSchema.h"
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

#include <unordered_set>

namespace tavrin {

namespace {

const QDate kDayZero(1899, 12, 30);

// The characters a file name made from album texts may not hold.
QString SafeFileNamePart(QString AText)
{
  static const QString bad = QStringLiteral("\\/:*?\"<>|");
  for (QChar &c : AText)
    if (bad.contains(c) || c.unicode() < 0x20)
      c = QLatin1Char('_');
  // "." and ".." alone would name a folder.
  if (AText == QLatin1String(".") || AText == QLatin1String(".."))
    AText = QStringLiteral("_");
  return AText;
}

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

qint64 LendOutDayNumber(QDate ADay)
{
  return kDayZero.daysTo(ADay);
}

TAlbumViewDataModule::TAlbumViewDataModule(std::function<TConnectionLease()> AConnection)
    : FConnection(std::move(AConnection))
{
  if (!FConnection) {
    FConnection = [] { return TDatabaseCommandHelper::CreateConnection(); };
    // Off the main thread this gives the worker a connection of its own.
    FWorkerConnection = [] { return TDatabaseCommandHelper::CreateConnection(); };
  }
  FWarn = [](const QString &AText) { MessageDlg(AText, mtError, QMessageBox::Ok); };
}

TAlbumViewDataModule::~TAlbumViewDataModule() = default;

TConnectionLease TAlbumViewDataModule::Connection() const
{
  return FConnection();
}

// ---- the album list

TSQLCondition TAlbumViewDataModule::AlbumListSQL(const TSQLCondition &AArgument, const QString &AOrderBy,
                                                 TDatabaseType AEngine)
{
  // The ordered columns are selected too (DISTINCT asks for them on the servers).
  QString extra;
  if (!AOrderBy.isEmpty()) {
    QString columns = AOrderBy.mid(8).trimmed();
    static const QRegularExpression desc(QStringLiteral(" DESC\\b"), QRegularExpression::CaseInsensitiveOption);
    columns.replace(desc, QStringLiteral(" "));
    extra = QStringLiteral(", ") + columns;
  }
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
  TSQLCondition sql(QStringLiteral("SELECT DISTINCT tblAlbums.Album_ID %1 %2 ").arg(extra, from));
  sql += where;
  sql += AOrderBy;
  return sql;
}

void TAlbumViewDataModule::CreateAlbumListExNew(const TSQLCondition &AArgument, const QString &AOrderBy)
{
  FViewItemList.clear();
  TConnectionLease con = Connection();
  SetViewItemList(ReadAlbumList(*con, AArgument, AOrderBy), AArgument);
}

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
  const TSQLCondition sql = AlbumListSQL(AArgument, AOrderBy, schema::EngineOf(ACon));
  TIntegerList ids;
  std::unordered_set<int> seen;
  // A grouping column gives an album once per value: the first place counts.
  ACon.ReadRows(sql.SQL, sql.Values, [&](const TAdoRow &ARow) {
    const int id = int(ARow.Int64(0));
    if (seen.insert(id).second)
      ids.Add(id);
    return true;
  });
  TAlbumInformationCache &cache = TAlbumInformationCache::GetInstance();
  cache.CacheItems(ids, &ACon);
  std::vector<std::unique_ptr<TDBAlbumItem>> items;
  items.reserve(ids.Count());
  for (int32_t id : ids.Values()) {
    const std::unique_ptr<TKVXAlbumInformationItem> entry = cache.CloneItem(id);
    if (!entry)
      continue;
    auto item = std::make_unique<TDBAlbumItem>();
    FillItemFromCache(*item, *entry);
    items.push_back(std::move(item));
  }
  return items;
}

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
  AItem.TotalCDs = ASource.CDs > 0 ? ASource.CDs : 1;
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
    const int index = FindViewItemIndexByAlbumID(id);
    if (entry && index >= 0)
      FillItemFromCache(*FViewItemList[size_t(index)], *entry);
  }
}

std::unique_ptr<TDBAlbumItem> TAlbumViewDataModule::LoadAlbumItem(int AAlbumID)
{
  TConnectionLease con = Connection();
  const auto rs = con->Query(TAlbumInformationCache::SelectFacts(false).arg(QStringLiteral("?")), {AAlbumID});
  if (rs->Eof())
    return nullptr;
  const std::unique_ptr<TKVXAlbumInformationItem> entry = TAlbumInformationCache::ItemFromRow(*rs);
  auto item = std::make_unique<TDBAlbumItem>();
  FillItemFromCache(*item, *entry);
  item->IsPictureEmpty =
      con->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblAlbums WHERE album_id = ? AND AlbumPicture IS NOT NULL"),
                  {AAlbumID})
          .toInt() == 0;
  return item;
}

void TAlbumViewDataModule::AddSingleAlbumToList(int AAlbumID)
{
  if (std::unique_ptr<TDBAlbumItem> item = LoadAlbumItem(AAlbumID))
    FViewItemList.push_back(std::move(item));
}

bool TAlbumViewDataModule::LoadAlbumInformation(TDBAlbumItem &AItem)
{
  std::unique_ptr<TDBAlbumItem> item = LoadAlbumItem(AItem.AlbumID);
  if (!item)
    return false;
  AItem = *item;
  return true;
}

int TAlbumViewDataModule::FindViewItemIndexByAlbumID(int AID) const
{
  for (size_t i = 0; i < FViewItemList.size(); ++i)
    if (FViewItemList[i]->AlbumID == AID)
      return int(i);
  return -1;
}

void TAlbumViewDataModule::DeleteItemFromViewListByPictureID(int APictureID)
{
  const int index = FindViewItemIndexByAlbumID(APictureID);
  if (index >= 0)
    FViewItemList.erase(FViewItemList.begin() + index);
}

void TAlbumViewDataModule::ReconnectDataSets()
{
  FViewItemList.clear();
}

// ---- pictures out

QByteArray TAlbumViewDataModule::AlbumPictureBytes(int AAlbumID)
{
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
    name = (artist.isEmpty() ? QStringLiteral("Unknown Artist") : artist) + QStringLiteral(" - ") +
           (album.isEmpty() ? QStringLiteral("Unknown Album") : album);
  } else {
    name = APrefix + QString::number(AID);
  }
  const QString file = paths::WithTrailingSlash(ADestDir) + SafeFileNamePart(name) + QStringLiteral(".jpg");
  return WriteWholeFile(file, picture) ? file : QString();
}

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
  if (std::optional<QByteArray> cached = TAlbumPictureCacheManager::GetInstance().TryGetPicture(AAlbumID))
    picture = *cached;
  else
    picture = AlbumPictureBytes(AAlbumID);
  if (picture.isEmpty())
    return QImage();
  QBuffer buffer(&picture);
  QImageReader reader(&buffer, "JPEG");
  reader.setAllocationLimit(kPictureAllocationMiB);
  return reader.read();
}

// ---- pictures in

std::optional<TAlbumPictureStore> RefusedPicture(TPictureVerdict AVerdict)
{
  switch (AVerdict) {
  case TPictureVerdict::Made:
    return std::nullopt;
  case TPictureVerdict::TooSmall:
    return TAlbumPictureStore::TooSmall;
  case TPictureVerdict::TooLarge:
    return TAlbumPictureStore::TooLarge;
  case TPictureVerdict::Unreadable:
    break;
  }
  return TAlbumPictureStore::Unreadable;
}

TAlbumPictureStore TAlbumViewDataModule::AddReplacePictureExByPictureID(const QString &AFilename, int AAlbumID,
                                                                        bool AOverwrite, bool AStorePath)
{
  const TNormalisedPicture picture = NormalisePictureFile(AFilename, 128, WindowBackgroundColour(), false,
                                                          int(Glo()->Reg()->DBE_ThumbnailQuality()));
  if (const std::optional<TAlbumPictureStore> refused = RefusedPicture(picture.Verdict)) {
    if (*refused == TAlbumPictureStore::TooLarge && FVerboseWarnings && FWarn)
      FWarn(TTavrinTranslationEngine::GetInstance().MiscString(242));
    return *refused;
  }
  TConnectionLease con = Connection();
  const QVariant current =
      con->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblAlbums WHERE album_id = ? AND AlbumPicture IS NULL"), {AAlbumID});
  const bool exists =
      con->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblAlbums WHERE album_id = ?"), {AAlbumID}).toInt() > 0;
  if (!exists)
    return TAlbumPictureStore::NoAlbum;
  const bool hasPicture = current.toInt() == 0;
  if (hasPicture && !AOverwrite) {
    // Nothing is written, but what the views hold of the album is read again.
    RecacheAlbum(AAlbumID);
    return TAlbumPictureStore::Kept;
  }
  try {
    con->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPicture = ?, AlbumPicturePath = ? WHERE album_id = ?"),
                 {picture.Jpeg, AStorePath ? QVariant(AFilename) : QVariant(QMetaType(QMetaType::QString)), AAlbumID});
  } catch (const std::exception &) {
    return TAlbumPictureStore::Failed;
  }
  RecacheAlbum(AAlbumID);
  const int index = FindViewItemIndexByAlbumID(AAlbumID);
  if (index >= 0) {
    FViewItemList[size_t(index)]->IsPictureEmpty = false;
    if (AStorePath)
      FViewItemList[size_t(index)]->SetOriginalPicture(AFilename);
  }
  return TAlbumPictureStore::Stored;
}

void TAlbumViewDataModule::RecacheAlbum(int AAlbumID)
{
  TConnectionLease con = Connection();
  TAlbumPictureCacheManager::GetInstance().CacheAlbumEntry(*con, AAlbumID);
  TAlbumInformationCache::GetInstance().Recache(TIntegerList{AAlbumID}, con.Get());
}

void TAlbumViewDataModule::DeletePictureByPictureID(int APictureID)
{
  TConnectionLease con = Connection();
  con->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPicture = NULL, AlbumPicturePath = '' WHERE Album_ID = ?"),
               {APictureID});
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
  TAdoTransaction transaction(*con);
  con->Execute(QStringLiteral("UPDATE tblDetail SET album = ? WHERE album_id = ?"), {ANewName, APictureID});
  con->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumName = ? WHERE album_id = ?"), {ANewName, APictureID});
  transaction.Commit();
}

void TAlbumViewDataModule::ChangeArtistForAlbum(int APictureID, const QString &ANewName)
{
  TConnectionLease con = Connection();
  con->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumArtist = ? WHERE album_id = ?"), {ANewName, APictureID});
}

void TAlbumViewDataModule::MarkAlbumAsLoanedOut(int AID, const QString &ALendOutTo, QDate ADay)
{
  TConnectionLease con = Connection();
  con->Execute(QStringLiteral("UPDATE tblAlbums SET LendOutDate = ?, LendOutTo = ? WHERE album_id = ?"),
               {LendOutDayNumber(ADay), ALendOutTo, AID});
  // The views read the album's facts from the cache: it reads them again.
  TAlbumInformationCache::GetInstance().Recache(TIntegerList{AID}, con.Get());
}

void TAlbumViewDataModule::ReadPictureFlags()
{
  // Which albums have no picture, in one pass (the pictures themselves are not read).
  std::unordered_set<int> withoutPicture;
  TConnectionLease con = Connection();
  con->ReadRows(QStringLiteral("SELECT Album_ID FROM tblAlbums WHERE AlbumPicture IS NULL"), {},
                [&](const TAdoRow &ARow) {
                  withoutPicture.insert(int(ARow.Int64(0)));
                  return true;
                });
  for (const auto &item : FViewItemList)
    item->IsPictureEmpty = withoutPicture.count(item->AlbumID) > 0;
}

std::vector<int32_t> TAlbumViewDataModule::DetailIDsForAlbums(const QList<int> &AAlbumIDs)
{
  std::vector<int32_t> ids;
  TConnectionLease con = Connection();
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
  con->Execute(QStringLiteral("UPDATE tblAlbums SET LendOutDate = NULL, LendOutTo = '' WHERE album_id = ?"), {AID});
  TAlbumInformationCache::GetInstance().Recache(TIntegerList{AID}, con.Get());
}

void TAlbumViewDataModule::DeleteAlbumByPictureID(int APictureID)
{
  TConnectionLease con = Connection();
  {
    TAdoTransaction transaction(*con);
    con->Execute(QStringLiteral("DELETE FROM tblDetail WHERE album_id = ?"), {APictureID});
    con->Execute(QStringLiteral("DELETE FROM tblAlbums WHERE album_id = ?"), {APictureID});
    transaction.Commit();
  }
  const int index = FindViewItemIndexByAlbumID(APictureID);
  if (index >= 0)
    FViewItemList[size_t(index)]->IsPictureEmpty = true;
  TAlbumPictureCacheManager::GetInstance().DeleteItemFromCache(APictureID);
  TAlbumInformationCache::GetInstance().RemoveItemsFromCache(TIntegerList{APictureID});
}

int TAlbumViewDataModule::GetYearForAlbum(int AAlbumID)
{
  TConnectionLease con = Connection();
  const QVariant year = con->Scalar(QStringLiteral("SELECT ReleaseYear FROM tblAlbums WHERE album_id = ?"), {AAlbumID});
  return year.isValid() ? year.toInt() : -1;
}

QStringList TAlbumViewDataModule::GetAllFilesInAlbum(int AID)
{
  QStringList files;
  TConnectionLease con = Connection();
  con->ReadRows(QStringLiteral("SELECT path, filename FROM tblDetail WHERE album_id = ?"), {AID},
                [&files](const TAdoRow &ARow) {
                  files << paths::WithTrailingSlash(ARow.Value(0).toString()) + ARow.Value(1).toString();
                  return true;
                });
  return files;
}

QString TAlbumViewDataModule::GetPathToAlbum(int APictureID)
{
  TConnectionLease con = Connection();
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
                  if (!ARow.IsNull(0))
                    genres << ARow.Value(0).toString();
                  return true;
                });
  return genres;
}

QString TAlbumViewDataModule::AlbumXML(const TDBAlbumItem &AItem, const QString &APrefix)
{
  TModuleXMLSources sources(*this);
  return AItem.ToXML(sources, APrefix);
}

} // namespace tavrin
