// The player panel's thumbnail commands: the picture of the playing file's album set, replaced or removed through
// the command module's album picture commands.
#include "player/panel/InternalPlayerFrame.h"

#include "viewkit/pictures/PlayingAlbumCover.h"

#include "shell/commands/ActionDataModule.h"

#include <QPointer>

namespace tavrin {

void TInternalPlayerFrame::AddUpdatePictureFromMenu()
{
  const int album = PlayingAlbumID();
  if (album != -1)
    AddUpdatePlayingAlbumCover(album, QString(), true);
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
