#pragma once

// The program's Last.fm controller: a 10-second timer sends the queued plays of the scrobble cache one by one
// through the submission job, keeps the handshake state between runs and offers the state as the status
// window's texts. A play leaves the cache only when the service accepted it.

#include "core/events/TavrinEventListener.h"
#include "services/online/lastfm/ASTagManager.h"
#include "services/online/lastfm/AudioScrobblerSubmit.h"
#include "services/player/LastFMController.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <functional>
#include <list>
#include <mutex>
#include <optional>

namespace tavrin {

class TLastFMWebService;

class TLastFMOnlineController : public QObject, public TLastFMController, public ITavrinEventListener
{
public:
  // ASecondsToSubmit: the playing track's seconds to its submission (-1 submitted, 0 too short), none when no
  // file plays.
  TLastFMOnlineController(TAudioScrobblerCache &ACache, std::function<std::optional<int>()> ASecondsToSubmit,
                          QObject *AParent = nullptr);
  ~TLastFMOnlineController() override;

  void EnableSubmitTimer() override { FSubmitTimer.start(); }
  void DisableSubmitTimer() override { FSubmitTimer.stop(); }
  bool SubmitTimerActive() const { return FSubmitTimer.isActive(); }
  // The user's tags ("ASTags.xml", read when the controller is made and written when it goes).
  QStringList TagList() const override { return FTags.TagList(); }
  void AddTag(const QString &ATag) override { FTags.Add(ATag); }
  TASTagManager &Tags() { return FTags; }

  // The player's "counts as played": with Twitter on play the track is posted there; with scrobbling on and the program not closing, the playing track (its
  // Last.fm artist, title, album and length) is queued and the cache posted.
  QString ListenerUniqueID() const override { return FListenerID; }
  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject) override;
  void TrackPlayed();

  // The timer's tick: posts the cache unless the library is being updated, the program closes, the credentials
  // are missing or a submission runs.
  void SubmitTimerTimer();
  // Starts a submission unless one runs; any thread may call it (another thread's call is carried out on the
  // controller's).
  void PostCache() override;
  bool Submitting() const;
  // At shut-down: the timer stops and a running submission is ended and waited for.
  void WaitForThread();

  QString TimeToSubmission() const;
  QString PendingSubmissions() const;
  QString SubmittedTracks() const;
  QString LastSubmission() const;
  QString LastHandshake() const;
  QString LastStatus() const;
  QString GetHintText() const;

  // The actions on the playing track over the Last.fm 2.0 API (and Twitter): the credentials are checked here and
  // a missing one told at once; the requests run in a worker and their failure is told when they end. Each
  // answers true: the controller tells the user what became of it.
  bool LoveCurrentTrack() override;
  bool AddCurrentTrackToPlaylist() override;
  bool TagCurrentTrack(const QString &ATag) override;
  // With Twitter on, the playing track as played; a failure is not told.
  void SendCurrentTrackToTwitter();
  // Actions whose requests have not ended yet.
  int ActionsRunning() const { return int(FActions.size()); }
  // For the test: what a loved track with a library id becomes instead of a favourite in the database.
  void SetMarkFavourite(std::function<void(int)> AMark) { FMarkFavourite = std::move(AMark); }

  // "Played: " or "Loved track: ", then artist-title, cut with "..." to 140 characters in all.
  static QString BuildTweetText(const QString &AArtist, const QString &ATitle, bool ALoved);

  // For the test: the handshake server and the request time-out the submissions use.
  void SetHandshakeURL(const QString &AUrl) { FHandshakeURL = AUrl; }
  void SetRequestTimeoutMs(int AMs) { FRequestTimeoutMs = AMs; }

private:
  struct TActionOutcome;
  using TActionWork = std::function<void(TActionOutcome &, const std::atomic_bool &)>;
  // Runs AWork in a worker and ADone with its outcome here; the controller's end waits for it.
  void RunAction(TActionWork AWork, std::function<void(const TActionOutcome &)> ADone);
  bool LastFmCredentialsMissing(bool ANeedPassword) const;
  // The credentials checked, then in a worker: sign in and AWork on the playing track's artist and title; a
  // failure is logged under ALogName and told, else AThen runs here.
  using TSignedInWork =
      std::function<void(TLastFMWebService &, const QString &, const QString &, TActionOutcome &)>;
  bool SignedInAction(bool ANeedPassword, const QString &ALogName, TSignedInWork AWork,
                      std::function<void(const TActionOutcome &)> AThen);
  void MarkFavourite(int ADetailID);
  void SubmitThreadTerminate(const TAudioScrobblerSubmitOutcome &AOutcome);
  static QString DateText(const QDateTime &AValue);

  TAudioScrobblerCache &FCache;
  TASTagManager FTags;
  std::function<std::optional<int>()> FSecondsToSubmit;
  unsigned FSubmittedTracks = 0;
  TAudioScrobblerHandshake FHandshake{QDateTime(), QString(), QString(), 1};
  QDateTime FLastSubmit;
  QString FSubmitMessage;
  TAudioScrobblerResult FSubmitResult = arUndefined;
  TAudioScrobblerSubmitJob FJob;
  mutable std::mutex FSubmittingLock;
  bool FSubmitting = false;
  QTimer FSubmitTimer;
  QString FHandshakeURL;
  QString FListenerID;
  int FRequestTimeoutMs = 12000;
  struct TAction;
  std::list<std::unique_ptr<TAction>> FActions;
  std::function<void(int)> FMarkFavourite;
};

// Makes the program's controller and registers it in place of the stand-in until the application quits; its
// timer waits for the main window.
void RegisterLastFMController(std::function<std::optional<int>()> ASecondsToSubmit);

} // namespace tavrin
