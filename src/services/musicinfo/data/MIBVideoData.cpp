// The videos of an artist.

#include "services/musicinfo/data/MIBDataOperations.h"

#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRow.h"

namespace tavrin {

namespace {

// Keeps the videos of an artist as rows of tblVideos, where adding and updating both cut title and
// url to this length, so that a text of 300 characters is stored as its first 255.
constexpr int kVideoFieldLength = 255;

} // namespace

// Sorted by id, so the list comes in the same order each time; an artist without videos gives an
// empty vector.
std::vector<TVideoItem> TMIBDataOperations::GetVideos(int AArtistID)
{
  std::vector<TVideoItem> videos;
  FConnection.ReadRows(QStringLiteral("SELECT video_id, title, url FROM tblVideos WHERE Artist_ID = ? ORDER BY video_id"),
                       {AArtistID}, [&videos](const TAdoRow &ARow) {
                         videos.push_back({ARow.Int(0), ARow.Value(1).toString(), ARow.Value(2).toString()});
                         return true;
                       });
  return videos;
}

int TMIBDataOperations::AddVideo(int AArtistID, const QString &ATitle, const QString &AURL)
{
  FConnection.Execute(QStringLiteral("INSERT INTO tblVideos (Artist_ID, title, url) VALUES (?, ?, ?)"),
                      {AArtistID, ATitle.left(kVideoFieldLength), AURL.left(kVideoFieldLength)});
  return int(FConnection.LastInsertId());
}

void TMIBDataOperations::UpdateVideo(int AVideoID, const QString &ATitle, const QString &AURL)
{
  FConnection.Execute(QStringLiteral("UPDATE tblVideos SET title = ?, url = ? WHERE video_id = ?"),
                      {ATitle.left(kVideoFieldLength), AURL.left(kVideoFieldLength), AVideoID});
}

void TMIBDataOperations::DeleteVideo(int AVideoID)
{
  FConnection.Execute(QStringLiteral("DELETE FROM tblVideos WHERE video_id = ?"), {AVideoID});
}

// Takes an artist id where DeleteVideo takes a video id: this removes the artist's whole list, the
// other a single row.
void TMIBDataOperations::ClearVideos(int AArtistID)
{
  FConnection.Execute(QStringLiteral("DELETE FROM tblVideos WHERE Artist_ID = ?"), {AArtistID});
}

} // namespace tavrin
