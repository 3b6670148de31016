#pragma once

// The transport and volume commands of the action list over the current player and the play queue, and what the
// program does when a track ends or has been listened to long enough: move the queue on (or stop at its end),
// and record the play with one play-counter job per file.

#include "core/events/TavrinEventListener.h"
#include "playlists/PlayQueueContext.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

class QAction;

namespace tavrin {

class TAbstractPlayer;
class TActionDataModule;
class TPLSDataModule;
class TTavrinDataModule;
class TTavrinSession;
class TManagementDataModule;

class TPlayerCommands : public ITavrinEventListener
{
public:
  using TPlayerSource = std::function<TAbstractPlayer *()>;
  using TQueueSource = std::function<TPLSDataModule *()>;
  // The command guard (true: go on); AAllowOnNormalRestriction as the party-mode guard takes it.
  using TGuard = std::function<bool(bool AAllowOnNormalRestriction)>;

  // The player and the play queue the commands act on (the composition root hands the program's); a null guard
  // is the action list's.
  TPlayerCommands(TPlayerSource APlayer, TQueueSource AQueue, TGuard AGuard = {});
  ~TPlayerCommands() override;

  void Play();
  void Pause();
  void Stop();
  void Next();
  void Previous();
  void Forward();
  void Rewind();
  void VolumeUp();
  void VolumeDown();
  void TrayVolumeUp();
  void TrayVolumeDown();

  // Rates the playing file (level 0..10, 0 clears), as the panel's stars, the rating keys and other programs do:
  // a file of the library gets its row now and its tag by a pending job (the player holds the file open), and so
  // does a file outside the library (its tag only). Offline only the library row changes, so a file outside the
  // library is not rated. While a subtrack of a mix plays, the subtrack takes the value: its row, and the mix's
  // subtrack list with the subtracks' average as the file's own rating by a pending job; the queue shows the
  // average. False when nothing plays, the guard refuses or nothing could take the value.
  bool RateActiveSong(int ALevel);
  // The genre (empty clears), quality (0..5) and popularity (level 0..10) of the playing file (genre and
  // popularity of the playing subtrack), by the same road as the rating.
  bool SetActiveSongGenre(const QString &AGenre);
  bool SetActiveSongQuality(int ALevel);
  bool SetActiveSongPopularity(int ALevel);
  // The main data module that writes the library row; none: only the tag job is queued.
  void SetDataModule(std::function<TTavrinDataModule *()> ASource) { FDataModule = std::move(ASource); }
  // The module that writes the subtrack rows; none given: the global object's.
  void SetManagementModule(std::function<TManagementDataModule *()> ASource) { FManagement = std::move(ASource); }

  // The track lists' enqueue commands: the database list's selection goes into the queue; where the main pane
  // shows another list (the file browser, album details, album thumbnails) its context answers instead, by
  // enqueuing its own selection or handing its tracks; a list that is not there: the command is not available.
  using TEnqueueKind = TEnqueuePlace;
  void EnqueueAndPlay();
  void EnqueueNext();
  void EnqueueLast();
  // Files of the file browser (plain files with their tags) into the queue: after the active entry in list
  // order, or at the end for ALast or an empty queue. With APlay the entry of AActiveFilename (else the first
  // one put in) plays. The queue index that plays or would play; -1 when none went in.
  int EnqueueFiles(const QStringList &AFiles, const QString &AActiveFilename, bool APlay, bool ALast);
  // Plays subtrack ASubtrack (from 0) of a file: the file is added at the end of the queue unless it is the one
  // playing, and the player goes to the subtrack's start.
  void PlaySubtrack(const QString &AFilename, int ASubtrack);
  // The same for a file from a second on (the MPEG analyser's "play from here" links).
  void PlayFileFromOffset(const QString &AFilename, int ASeconds);

  // A track ended (the player's end event) and a play was counted (its play-counter event).
  void StreamEnded();
  void PlayCounted();

  // An end within this timer's second is not handled; tests stop it by hand instead of waiting.
  QTimer &ChangeTrackTimer() { return FChangeTrackTimer; }
  // Whether Next has somewhere to go (the action's enabled state).
  bool NextEnabled() const;
  // Set before a Stop that must not report the end of the stream; Stop clears it.
  bool DoNotNotifyMainForm = false;

  // The action list's player commands run these (a listener on the application events besides).
  void Install(TActionDataModule &AActions);

  QString ListenerUniqueID() const override { return FListenerID; }
  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject) override;

private:
  TAbstractPlayer *Player() const;
  TPLSDataModule *Queue() const;
  bool Allowed(bool AAllowOnNormalRestriction) const;
  void SetVolume(int AValue);
  bool RunViewEnqueue(IViewContext &AView, TEnqueueKind AKind, QAction *AAction);
  // The view mode's own enqueue command; false when the database list's selection is the one to take.
  bool RunModeEnqueue(TEnqueueKind AKind, QAction *AAction);
  // The playing file that a value may go to (none: a stream, nothing plays, or the guard refused).
  QString ValueTarget(bool AAllowOnNormalRestriction) const;
  // Writes the value to the file's library row (when it has one) through AWriteRow and queues its tag job
  // (offline: none). False when nothing took the value (offline, outside the library).
  bool WriteActiveValue(const QString &AFile, const QVariant &AValue, TTagChangeType AType,
                        const std::function<void(TTavrinDataModule &, int)> &AWriteRow);
  // The playing subtrack of a mix (from 0); -1 when the file has none.
  int ActiveSubtrack() const;
  // The mix's subtrack list (with ASetRating the subtracks' average as the file's rating) into the file by a
  // pending job, and the subtrack's row through AWriteRow. False when the tag cache could not be made.
  bool WriteSubtrackValue(const QString &AFile, bool ASetRating,
                          const std::function<void(TManagementDataModule &)> &AWriteRow);

  TPlayerSource FPlayer;
  TQueueSource FQueue;
  TGuard FGuard;
  std::function<TTavrinDataModule *()> FDataModule;
  std::function<TManagementDataModule *()> FManagement;
  QTimer FChangeTrackTimer;
  bool FForceUnpause = false;
  QString FPreviousPlayingFile;
  QString FListenerID;
  QPointer<TActionDataModule> FActions; // the window's, gone before this at closing
  bool FInstalled = false;
  // The queue as the other views reach it: the tracks the album views hand go in through it, and once installed
  // it answers as the program's play queue.
  TPlayQueueContext FQueueContext;
  std::optional<TViewContextRegistration> FQueueRegistration;
};

} // namespace tavrin
