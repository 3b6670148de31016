#pragma once

#include "shell/mainwindow/RemotePlayback.h"

#include <functional>

namespace tavrin {

class TAbstractPlayer;
class TPLSDataModule;
class TPlayerCommands;

// The controls from outside over the current player (the one the player panel's manager made) and the play
// queue: the transport and the queue act on that player and the playlist data module, the track's data comes
// from the now-playing metadata; the cover goes through the player panel's cover command; the auto-enqueue dialog answers nothing.
class TPlayerRemotePlayback : public TRemotePlayback
{
public:
  // The player and the play queue acted on (either may answer null: nothing plays, nothing is queued).
  TPlayerRemotePlayback(std::function<TAbstractPlayer *()> APlayer, std::function<TPLSDataModule *()> AQueue)
    : FPlayer(std::move(APlayer)), FQueue(std::move(AQueue))
  {
  }

  bool HasPlayer() const override;
  int State() const override;
  void Play() override;
  void Pause() override;
  void ForcePause() override;
  void Stop() override;
  void Next() override;
  void Previous() override;
  bool CanGoNext() const override;
  bool CanGoPrevious() const override;
  int Volume() const override;
  void SetVolume(int AVolume) override;
  int Position() const override;
  void SetPosition(int ASeconds) override;
  int Length() const override;
  QString ActiveFile() const override;
  bool PlayingStream() const override;
  int QueueCount() const override;
  int ActiveIndex() const override;
  TRemoteEntry Entry(int AIndex) const override;
  void PlayItem(int AIndex) override;
  void AddFile(const QString &AFilename, bool APlay) override;
  TRemoteNowPlaying NowPlaying() const override;
  void RateActiveSong(int ALevel) override;
  void SetActiveSongGenre(const QString &AGenre) override;
  void SetActiveSongQuality(int ALevel) override;
  void SetActiveSongPopularity(int ALevel) override;
  // The album picture of the playing file, through the player panel's cover command.
  bool PlayingFileHasAlbum() const override;
  void ApplyCover(const QString &AFilename) override;

  // The player commands that rate the playing file and that Next and Previous run (the program's, once the main
  // window is made).
  static void SetCommands(TPlayerCommands *ACommands);

private:
  TAbstractPlayer *CurrentPlayer() const { return FPlayer ? FPlayer() : nullptr; }
  TPLSDataModule *Queue() const { return FQueue ? FQueue() : nullptr; }

  std::function<TAbstractPlayer *()> FPlayer;
  std::function<TPLSDataModule *()> FQueue;
};

} // namespace tavrin
