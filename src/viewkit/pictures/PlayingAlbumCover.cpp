/*
 * Looks up the playing file's album in the database, and hands a picture for an album to the
 * action module as one request. The outcome comes through the callback, at once with false when
 * there is no module or no album.
 */
#include "viewkit/pictures/PlayingAlbumCover.h"

#include "database/DatabaseCommandHelper.h"
#include "database/NowPlayingRecord.h"
#include "services/player/NowPlayingMetaDataManager.h"
#include "shell/commands/ActionDataModule.h"

namespace tavrin {

int PlayingAlbumID()
{
  const std::shared_ptr<INowPlayingRecord> playing = NowPlayingRecord();
  if (!playing || playing->DatabaseID() == -1)
    return -1;
  const int album = TDatabaseCommandHelper::ExecScalar(
      QStringLiteral("SELECT Album_ID FROM tblDetail WHERE Detail_ID = ?"), 0, {playing->DatabaseID()});
  // An album number of 0 or below also becomes -1, so callers have one value to test for.
  return album > 0 ? album : -1;
}

void AddUpdatePlayingAlbumCover(int AAlbumID, const QString &AFilename, bool ANotify, std::function<void(bool)> ADone)
{
  TActionDataModule *actions = TActionDataModule::Instance();
  if (!actions || AAlbumID == -1) {
    if (ADone)
      ADone(false);
    return;
  }
  // Album and artist are the playing track's whatever AAlbumID says, so the two have to belong
  // together.
  const TNowPlayingMetaData &playing = TNowPlayingMetaDataManager::GetInstance().Data();
  TActionDataModule::TAlbumPictureRequest request;
  request.AlbumID = AAlbumID;
  request.AlbumName = playing.Album;
  request.AlbumArtist = playing.Artist;
  request.ExistingFilename = AFilename;
  request.Verbose = AFilename.isEmpty(); // no file yet: the user chooses one, from the album's folder
  request.NotifyListeners = ANotify;
  actions->AddUpdateAlbumPicture(request, [ADone](bool AStored, const QString &) {
    if (ADone)
      ADone(AStored);
  });
}

} // namespace tavrin
