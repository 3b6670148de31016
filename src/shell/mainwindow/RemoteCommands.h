#pragma once

// The program driven from outside: the numbered commands and the desktop's media controls, both over the player,
// the queue and the panel as RemotePlayback() gives them.

#include "core/events/TavrinEventListener.h"
#include "shell/mainwindow/RemotePlayback.h"
#include "platform/ipc/MessageInterface.h"
#include "platform/ipc/MprisService.h"

#include <QTimer>

#include <cstdint>
#include <functional>

namespace tavrin {

class TTavrinMainForm;

class TRemoteCommands : public TMessageTarget, public TMprisTarget, public ITavrinEventListener
{
public:
  // The largest picture a caller may hand over as an album cover.
  static constexpr qint64 MaxCoverSize = 20 * 1024 * 1024;
  // A media key repeated within this time is dropped.
  static constexpr qint64 KeyRepeatMs = 250;

  TRemoteCommands();
  ~TRemoteCommands() override;

  // What the window side does; the defaults act on the main window and the action module.
  std::function<void()> OnExit, OnToggleMinimized, OnRaise;
  // The party-mode guard of the Play/Pause key.
  std::function<bool()> OnCommandAllowed;
  // Milliseconds of a steady clock (a test hands its own).
  std::function<qint64()> Clock;

  // TMessageTarget
  int Command(int ACommand, int AArgument) override;
  QString Text(int ACommand, int AArgument) override;
  void Request(int AKind, const QString &AText) override;

  // TMprisTarget
  void Raise() override;
  void Quit() override;
  void Next() override;
  void Previous() override;
  void Pause() override;
  void PlayPause() override;
  void Stop() override;
  void Play() override;
  void Seek(qlonglong AOffset) override;
  void SetPosition(const QString &ATrackId, qlonglong APosition) override;
  void OpenUri(const QString &AUri) override;
  QString PlaybackStatus() const override;
  QString LoopStatus() const override;
  void SetLoopStatus(const QString &AStatus) override;
  double Volume() const override;
  void SetVolume(double AVolume) override;
  qlonglong Position() const override;
  QVariantMap Metadata() const override;
  bool CanGoNext() const override;
  bool CanGoPrevious() const override;
  bool CanPlay() const override;
  bool CanPause() const override;
  bool CanSeek() const override;

  // ITavrinEventListener: the player's changes are announced to the media controls.
  QString ListenerUniqueID() const override { return QStringLiteral("RemoteCommands"); }
  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject) override;

  // The media controls whose properties follow the player (none until the program publishes them).
  void SetMpris(TMprisService *AService) { FMpris = AService; }

  // Volume conversions of the commands: percent to the player's 0..255 and back, rounded on the exact
  // decimal product, ties to the even neighbour.
  static int PercentToVolume(int APercent);
  static int VolumeToPercent(int AVolume);
  // The texts that may be handed over: a regular file of a playable kind or a web stream address; a picture
  // file under the size limit.
  static bool AcceptableAudio(const QString &AText);
  static bool AcceptablePicture(const QString &AFilename);
  // The text of a queue entry and of the playing track (tab-separated fields).
  static QString EntryText(const TRemoteEntry &AEntry);
  QString NowPlayingText() const;

private:
  TRemotePlayback &P() const;
  // A media key: false when it is a repeat within KeyRepeatMs or the program is busy.
  bool KeyAccepted();
  void RunCommand(int ACommand, int AArgument, int &AResult);
  QString TrackIdOfActive() const;

  qint64 FLastKey = -1;
  QTimer FPendingAPITimer;
  TMprisService *FMpris = nullptr;
};

// Sends a notice to the programs listening on the bus (123 a newly started track's data is ready, 129 the program
// closes); nothing before the message interface is published.
// Brings the main window to the front, restoring it when minimised; with AToggleMinimized a window that is not
// minimised is minimised instead.
void ShowMainWindow(bool AToggleMinimized);
// The end of a standby: the main window's connection is opened again (none before the window is made).
void ResumeFromStandby(TTavrinMainForm *AForm);

void SetOutsideNotices(TMessageInterface *AInterface);
void SendOutsideNotice(int ACommand);

} // namespace tavrin
