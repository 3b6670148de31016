// The player panel's thumbnail commands: the picture of the playing file's album set, replaced or removed through
// the command module's album picture commands.
#include "player/panel/InternalPlayerFrame.h"

#include "database/DatabaseCommandHelper.h"
#include "database/NowPlayingRecord.h"
#include "services/player/NowPlayingMetaDataManager.h"
#include "shell/commands/ActionDataModule.h"

#include <QApplication>
#include <QPointer>

namespace tavrin {

int TInternalPlayerFrame::PlayingAlbumID()
{
  const std::shared_ptr<INowPlayingRecord> playing = NowPlayingRecord();
  if (!playing || playing->DatabaseID() == -1)
    return -1;
  const int album = TDatabaseCommandHelper::ExecScalar(
      QStringLiteral("SELECT Album_ID FROM tblDetail WHERE Detail_ID = ?"), 0, {playing->DatabaseID()});
  return album > 0 ? album : -1;
}

void TInternalPlayerFrame::AddUpdateCover(int AAlbumID, const QString &AFilename, bool ANotify,
                                          std::function<void(bool)> ADone)
{
  TActionDataModule *actions = TActionDataModule::Instance();
  if (!actions || AAlbumID == -1) {
    if (ADone)
      ADone(false);
    return;
  }
  const TNowPlayingMetaData &playing = TNowPlayingMetaDataManager::GetInstance().Data();
  TActionDataModule::TAlbumPictureRequest request;
  request.AlbumID = AAlbumID;
  request.AlbumName = playing.Album;
  request.AlbumArtist = playing.Artist;
  request.ExistingFilename = AFilename;
  request.Verbose = AFilename.isEmpty();  // no file yet: the user chooses one, from the album's folder
  request.NotifyListeners = ANotify;
  actions->AddUpdateAlbumPicture(request, [ADone](bool AStored, const QString &) {
    // Each panel reads the playing file's data again, its picture with it.
    if (AStored)
      for (QWidget *widget : QApplication::allWidgets())
        if (auto *panel = dynamic_cast<TInternalPlayerFrame *>(widget))
          panel->TrackChanged();
    if (ADone)
      ADone(AStored);
  });
}

void TInternalPlayerFrame::AddUpdatePictureFromMenu()
{
  const int album = PlayingAlbumID();
  if (album != -1)
    AddUpdateCover(album, QString(), true);
}

void TInternalPlayerFrame::RemovePictureFromMenu()
{
  const int album = PlayingAlbumID();
  TActionDataModule *actions = TActionDataModule::Instance();
  if (album == -1 || !actions)
    return;
  actions->RemovePicture(album, QString(), [self = QPointer<TInternalPlayerFrame>(this)](bool ARemoved) {
    if (self && ARemoved)
      self->TrackChanged();
  });
}

} // namespace tavrin
