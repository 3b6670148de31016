#include "musicinfo/MIBDataModule.h"

#include "database/explorer/CustomBrowserViewHelper.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRow.h"

#include <QDateTime>

namespace tavrin {

namespace {

QVariant MIBNullableInt(int AValue)
{
  return AValue == -1 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(AValue);
}

QVariant MIBNullableText(const QString &AValue)
{
  return AValue.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(AValue);
}

} // namespace

QStringList TMIBDataModule::CountryNames()
{
  QStringList names;
  FCon.ReadRows(QStringLiteral("SELECT CountryName FROM tblCountries WHERE CountryName <> '' ORDER BY CountryName"),
                {}, [&names](const TAdoRow &ARow) {
                  names << ARow.Value(0).toString();
                  return true;
                });
  return names;
}

TArtistInfoType TMIBDataModule::GetArtistInfo(int AArtistID)
{
  TArtistInfoType info;
  FCon.ReadRows(QStringLiteral("SELECT tblCountries.CountryName, tblArtists.Formed, tblArtists.Disbanded, "
                               "tblArtists.FormedDate, tblArtists.DisbandedDate, tblArtists.Biography, "
                               "tblArtists.ArtistURL, tblArtists.BornName, tblArtists.IsArtist, "
                               "tblArtists.ArtistSortorder, tblArtists.TotalItems, tblArtists.AvgRating, "
                               "tblArtists.isfavourite FROM tblCountries RIGHT JOIN tblArtists ON "
                               "tblCountries.Country_ID = tblArtists.Country_ID WHERE tblArtists.Artist_ID = ?"),
                {AArtistID}, [&info](const TAdoRow &ARow) {
                  info.Country = ARow.Value(0).toString();
                  info.FormedYear = ARow.IsNull(1) ? -1 : ARow.Int(1);
                  info.DisbandedYear = ARow.IsNull(2) ? -1 : ARow.Int(2);
                  info.FormedDate = ARow.Value(3).toString();
                  info.DisbandedDate = ARow.Value(4).toString();
                  info.Biography = ARow.Value(5).toString();
                  info.WebPage = ARow.Value(6).toString();
                  info.BornName = ARow.Value(7).toString();
                  info.IsArtist = ARow.Int(8) == 1;
                  info.SortOrder = ARow.Value(9).toString();
                  info.TotalItems = ARow.Int(10);
                  info.AvgRating = ARow.Int(11);
                  info.IsFavourite = ARow.Int(12) == 1;
                  return false;
                });
  return info;
}

void TMIBDataModule::UpdateArtistInfo(int AArtistID, const TArtistInfoType &AInfo)
{
  const int country = GetCountryID(AInfo.Country);
  FCon.Execute(QStringLiteral("UPDATE tblArtists SET Biography = ?, Country_ID = ?, Formed = ?, Disbanded = ?, "
                              "FormedDate = ?, DisbandedDate = ?, ArtistURL = ?, BornName = ?, IsArtist = ?, "
                              "HasBiography = ?, ArtistSortOrder = ? WHERE Artist_ID = ?"),
               {AInfo.Biography, country, MIBNullableInt(AInfo.FormedYear), MIBNullableInt(AInfo.DisbandedYear),
                MIBNullableText(AInfo.FormedDate), MIBNullableText(AInfo.DisbandedDate), AInfo.WebPage,
                AInfo.BornName, AInfo.IsArtist ? 1 : 0, AInfo.Biography.isEmpty() ? 0 : 1, AInfo.SortOrder,
                AArtistID});
}

void TMIBDataModule::UpdateArtistSortOrderInDetail(int AArtistID, const QString &ASortOrder)
{
  const QDateTime now = QDateTime::currentDateTime();
  const quint32 stamp = TCustomBrowserViewHelper::DosDateTime(now.date().year(), now.date().month(), now.date().day(),
                                                              now.time().hour(), now.time().minute(),
                                                              now.time().second());
  FCon.Execute(QStringLiteral("UPDATE tblDetail SET artistsortorder = ?, file_timestamp = ? WHERE "
                              "(tblDetail.TotalArtists = 1) AND tblDetail.Detail_ID IN (SELECT "
                              "tblArtist_x_Detail.Detail_ID FROM tblArtist_x_Detail WHERE "
                              "(tblArtist_x_Detail.Artist_ID = ?) AND (tblArtist_x_Detail.OrderNumber = 1))"),
               {ASortOrder, qint64(stamp), AArtistID});
}

} // namespace tavrin
