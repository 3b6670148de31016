/*
 * Carries an artist's new sort order into the library's track rows with a single UPDATE that also
 * renews each row's file stamp.
 */
#include "musicinfo/MIBDataModule.h"

#include "database/explorer/CustomBrowserViewHelper.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRow.h"

#include <QDateTime>

namespace tavrin {

void TMIBDataModule::UpdateArtistSortOrderInDetail(int AArtistID, const QString &ASortOrder)
{
  const QDateTime now = QDateTime::currentDateTime();
  const quint32 stamp = TCustomBrowserViewHelper::DosDateTime(now.date().year(), now.date().month(), now.date().day(),
                                                              now.time().hour(), now.time().minute(),
                                                              now.time().second());
  // OrderNumber = 1 alone would also catch tracks shared with other artists, which TotalArtists =
  // 1 drops. The three values bind in placeholder order; the unsigned stamp widens to qint64, so
  // values above 2147483647 stay positive.
  FCon.Execute(QStringLiteral("UPDATE tblDetail SET artistsortorder = ?, file_timestamp = ? WHERE "
                              "(tblDetail.TotalArtists = 1) AND tblDetail.Detail_ID IN (SELECT "
                              "tblArtist_x_Detail.Detail_ID FROM tblArtist_x_Detail WHERE "
                              "(tblArtist_x_Detail.Artist_ID = ?) AND (tblArtist_x_Detail.OrderNumber = 1))"),
               {ASortOrder, qint64(stamp), AArtistID});
}

} // namespace tavrin
