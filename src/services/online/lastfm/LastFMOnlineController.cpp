/*
 * Turns played tracks into scrobbles and carries out the user's Last.fm and Twitter actions. A
 * play event adds the track to the cache and starts a submission; FSubmitting lets one go on at a
 * time, and the timer's ticks retry what is pending. The handshake, counters and last status live
 * here between submissions and feed the status texts. Each user action gets a worker of its own
 * with copies of its data, and its result comes back to the controller's thread by a queued call,
 * where message boxes are shown.
 */
#include "services/online/lastfm/LastFMOnlineController.h"

#include "base/Exception.h"
#include "core/global/CoreWindows.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseCommandHelper.h"
#include "database/Favourites.h"
#include "foundation/IntegerList.h"
#include "foundation/Journal.h"
#include "foundation/WorkerThread.h"
#include "services/online/lastfm/LastFMWebService.h"
#include "services/player/NowPlayingMetaDataManager.h"

#include <QCoreApplication>
#include <QLocale>
#include <QThread>
#include <QUuid>

namespace tavrin {

namespace {

const QString kNoLastFmCredentials = QStringLiteral(
    "No Last.fm username/password entered. \r\nEnter your credentials from Options -> Last.fm & Twitter.");
const QString kNoTwitterCredentials = QStringLiteral(
    "No Twitter username/password entered. \r\nEnter your credentials from Options -> Last.fm & Twitter.");
const QString kNoApiKey = QStringLiteral(
    "No Last.fm API key/shared secret entered. \r\nEnter them from Options -> Last.fm & Twitter.");
const QString kRequestFailed = QStringLiteral("Unable to perform the Last.fm request (wrong user/password?)");

} // namespace

// One action's requests: they run in a worker with a copy of everything they need.
struct TLastFMOnlineController::TActionOutcome
{
  // The worker writes these fields without a lock; the controller reads them only after it has
  // waited for the thread.
  QString Error;       // the failure's message, empty when it all went through
  QString ErrorClass;
  bool TwitterMissing = false;
};

struct TLastFMOnlineController::TAction
{
  TActionOutcome Outcome;
  std::atomic_bool Cancel{false};
  // Must stay the last member. Members are destroyed in reverse order, so the thread is ended
  // first, while the outcome and the cancel flag it uses still exist.
  std::unique_ptr<TFunctionThread> Thread;
};

TLastFMOnlineController::TLastFMOnlineController(TAudioScrobblerCache &ACache,
                                                 std::function<std::optional<int>()> ASecondsToSubmit,
                                                 QObject *AParent)
    : QObject(AParent), FCache(ACache), FTags(QCoreApplication::arguments()),
      FSecondsToSubmit(std::move(ASecondsToSubmit)), FJob(ACache)
{
  FTags.LoadFromFile(TASTagManager::DefaultFileName());
  // In milliseconds: while the timer runs, pending plays get another try every 10 seconds.
  FSubmitTimer.setInterval(10000);
  connect(&FSubmitTimer, &QTimer::timeout, this, [this] { SubmitTimerTimer(); });
  FHandshakeURL = Glo()->Reg()->PREFS_AudioScrobblerURL();
  // The ID has to be set before the registration, since the destructor removes this listener by
  // it.
  FListenerID = QUuid::createUuid().toString();
  ApplicationEventManager().RegisterListener(this);
}

// Events are cut off first, so no new submission or action starts while the running ones are being
// ended.
TLastFMOnlineController::~TLastFMOnlineController()
{
  ApplicationEventManager().UnregisterListener(FListenerID);
  WaitForThread();
  // All workers are told to stop before the first is waited for, so they wind down side by side
  // instead of one after the other. Without their connections, no completion reaches a
  // half-destroyed controller.
  for (const std::unique_ptr<TAction> &action : FActions) {
    action->Cancel = true;
    action->Thread->disconnect(this);
  }
  FActions.clear();  // each thread waited for
  // An exception leaving a destructor would end the program, so a failed save only goes to the
  // journal.
  try {
    FTags.SaveToFile();
  } catch (const Exception &e) {
    AddToLog(QStringLiteral("The Last.fm tags could not be saved: ") + e.Message(), elError);
  }
}

void TLastFMOnlineController::OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject)
{
  (void)AValue;
  (void)AObject;
  if (AEventType == puOnAudioScrobblerSubmit)
    TrackPlayed();
}

void TLastFMOnlineController::TrackPlayed()
{
  const TTavrinSession &s = *Glo()->Session();
  // The tweet depends on its own setting and is sent even when Last.fm is switched off.
  if (s.UseTwitterPlay())
    SendCurrentTrackToTwitter();
  if (!s.UseLastFM() || s.Closing())
    return;
  const TNowPlayingMetaDataManager &np = TNowPlayingMetaDataManager::GetInstance();
  // A failed write to the cache does not stop the submission: earlier plays may still be waiting
  // there.
  try {
    FCache.AddItemToCache(np.LastFMArtist(), np.LastFMTitle(), np.LastFMAlbum(), int(np.Data().Duration), QDateTime(),
                          true);
  } catch (const Exception &e) {
    AddToLog(QStringLiteral("The scrobble cache could not be written: ") + e.Message(), elError);
  }
  PostCache();
}

void TLastFMOnlineController::SubmitTimerTimer()
{
  const TTavrinSession &s = *Glo()->Session();
  // A tick that finds one of these in the way does nothing and leaves the plays to a later tick.
  if (!s.UpdatingDatabase() && !s.Closing() && s.LastFMCredentialsOK() && !Submitting())
    PostCache();
}

bool TLastFMOnlineController::Submitting() const
{
  std::lock_guard lock(FSubmittingLock);
  return FSubmitting;
}

void TLastFMOnlineController::PostCache()
{
  {
    // Test and set happen under one lock, so of two threads arriving together only one goes on.
    std::lock_guard lock(FSubmittingLock);
    if (FSubmitting)
      return;
    FSubmitting = true;
  }
  // FHandshake and FJob are used on the controller's thread only. A call from elsewhere keeps the
  // flag set until the queued call runs, so further calls in between add nothing to the queue.
  if (QThread::currentThread() != thread()) {
    InvokeQueued(this, [this] {
      {
        // Released just before PostCache is entered again, which would otherwise find the flag set
        // and return.
        std::lock_guard lock(FSubmittingLock);
        FSubmitting = false;
      }
      PostCache();
    });
    return;
  }
  const TTavrinSession &s = *Glo()->Session();
  TAudioScrobblerSubmitInput input;
  input.Handshake = FHandshake;
  input.UserName = s.LastFMUserName();
  input.Password = s.LastFMPassword();
  input.Proxy = {s.ProxyAddress(), s.ProxyPort(), s.ProxyUsername(), s.ProxyPassword()};
  input.HandshakeURL = FHandshakeURL;
  input.TotalTimeoutMs = FRequestTimeoutMs;
  input.KeepLog = s.LogLastFm();
  input.LogFilename = TAudioScrobblerCache::LastFMLogFilename();
  try {
    // After a successful start the flag stays set until SubmitThreadTerminate or WaitForThread
    // clears it.
    if (FJob.Start(std::move(input), [this](const TAudioScrobblerSubmitOutcome &AOut) { SubmitThreadTerminate(AOut); }))
      return;
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("LastFM submission could not start: ") + QString::fromLocal8Bit(e.what()), elError);
  }
  // Reached when the job refused or threw. No completion will come, so the flag is cleared here;
  // left set, it would block every later submission.
  std::lock_guard lock(FSubmittingLock);
  FSubmitting = false;
}

void TLastFMOnlineController::SubmitThreadTerminate(const TAudioScrobblerSubmitOutcome &AOutcome)
{
  // Taken over after failures too: a run that was refused hands back a cleared state, and keeping
  // the old one would use a rejected challenge again.
  FHandshake = AOutcome.Handshake;
  if (AOutcome.SubmitOK) {
    // The run posted the entry at index 0, so the first one is removed, and only after an accepted
    // submission. One run handles one play: with 3 pending, 2 are left for later ticks or the next
    // played track.
    FCache.DeleteFirstEntry();
    ++FSubmittedTracks;
    FLastSubmit = QDateTime::currentDateTime();
  }
  FSubmitMessage = AOutcome.SubmitMessage;
  FSubmitResult = AOutcome.AudioScrobblerResult;
  std::lock_guard lock(FSubmittingLock);
  FSubmitting = false;
}

// The timer stops first, so no tick starts a new run. Abort blocks until the worker has ended and
// suppresses the completion, which is why the flag is cleared here.
void TLastFMOnlineController::WaitForThread()
{
  FSubmitTimer.stop();
  FJob.Abort();
  std::lock_guard lock(FSubmittingLock);
  FSubmitting = false;
}

QString TLastFMOnlineController::TimeToSubmission() const
{
  // A missing callback is treated like one that returns no value: no track is playing.
  const std::optional<int> seconds = FSecondsToSubmit ? FSecondsToSubmit() : std::nullopt;
  if (!seconds)
    return QStringLiteral("No track playing");
  // Two values are no times: -1 stands for already submitted, 0 for a track too short. Anything
  // else is shown as seconds, so 95 gives "95 seconds".
  if (*seconds == -1)
    return QStringLiteral("Track submitted to Last.fm");
  if (*seconds == 0)
    return QStringLiteral("Track too short to submit");
  return QStringLiteral("%1 seconds").arg(*seconds);
}

QString TLastFMOnlineController::PendingSubmissions() const
{
  const int n = FCache.Count();
  return n == 0 ? QStringLiteral("No pending tracks") : QStringLiteral("%1 pending tracks").arg(n);
}

QString TLastFMOnlineController::SubmittedTracks() const
{
  return FSubmittedTracks == 0 ? QStringLiteral("No tracks submitted")
                               : QStringLiteral("%1 tracks submitted").arg(FSubmittedTracks);
}

QString TLastFMOnlineController::DateText(const QDateTime &AValue)
{
  // The last handshake is kept in UTC and the last submission in local time; the conversion shows
  // both alike. An invalid date, as before the first handshake, reads "Never".
  return AValue.isValid() ? QLocale().toString(AValue.toLocalTime(), QLocale::ShortFormat) : QStringLiteral("Never");
}

QString TLastFMOnlineController::LastSubmission() const { return DateText(FLastSubmit); }
QString TLastFMOnlineController::LastHandshake() const { return DateText(FHandshake.LastHandshake); }
QString TLastFMOnlineController::LastStatus() const
{
  return FSubmitMessage.isEmpty() ? QStringLiteral("None") : FSubmitMessage;
}

QString TLastFMOnlineController::GetHintText() const
{
  const QString crlf = QStringLiteral("\r\n");
  QString text = QStringLiteral("Last.fm/Audioscrobbler") + crlf + QString(45, QLatin1Char('-')) + crlf;
  const std::optional<int> seconds = FSecondsToSubmit ? FSecondsToSubmit() : std::nullopt;
  // The same cases as in TimeToSubmission with other wording, so a new special value has to be
  // handled in both.
  if (!seconds)
    text += QStringLiteral("No track playing");
  else if (*seconds == -1)
    text += QStringLiteral("Track Status: Track submitted to Last.fm");
  else if (*seconds == 0)
    text += QStringLiteral("Track Status: Track too short to submit");
  else
    text += QStringLiteral("Track Status: %1 seconds to submission").arg(*seconds);
  text += crlf + QStringLiteral("Pending Items: %1").arg(FCache.Count()) + crlf;
  text += QStringLiteral("Tracks Submitted: %1").arg(FSubmittedTracks) + crlf;
  text += QStringLiteral("Last Submission: ") + DateText(FLastSubmit) + crlf;
  text += QStringLiteral("Last Handshake: ") + DateText(FHandshake.LastHandshake) + crlf;
  if (!FSubmitMessage.isEmpty())
    text += QStringLiteral("Last Status: ") + FSubmitMessage + crlf;
  return text;
}

// Starts AWork on a worker and calls ADone on the controller's thread once it has ended, whether
// it failed or not. ADone must look at Error itself.
void TLastFMOnlineController::RunAction(TActionWork AWork, std::function<void(const TActionOutcome &)> ADone)
{
  auto action = std::make_unique<TAction>();
  // The plain pointer stays good after the move into FActions, because only the owning pointer
  // moves and not the action.
  TAction *a = action.get();
  a->Thread = std::make_unique<TFunctionThread>([a, work = std::move(AWork)] {
    try {
      // No exception may leave the worker, so failures become text in the outcome. Exception is
      // caught first, as it also brings its class name.
      work(a->Outcome, a->Cancel);
    } catch (const Exception &e) {
      a->Outcome.Error = e.Message();
      a->Outcome.ErrorClass = e.ClassName();
    } catch (const std::exception &e) {
      a->Outcome.Error = QString::fromLocal8Bit(e.what());
      a->Outcome.ErrorClass = QStringLiteral("std::exception");
    }
  });
  connect(a->Thread.get(), &QThread::finished, this, [this, a, done = std::move(ADone)] {
    a->Thread->wait();
    // Copied because the next line destroys the action and its thread; "a" must not be used after
    // that.
    const TActionOutcome outcome = a->Outcome;
    FActions.remove_if([a](const std::unique_ptr<TAction> &AEntry) { return AEntry.get() == a; });
    done(outcome);
  }, Qt::QueuedConnection);
  // The list owns the action before the thread starts, so the completion finds the entry it
  // removes.
  FActions.push_back(std::move(action));
  a->Thread->start(QThread::LowPriority);
}

// True means something is missing and the user has already been told by a box. The account is
// checked before the API key, so no more than one box appears per call.
bool TLastFMOnlineController::LastFmCredentialsMissing(bool ANeedPassword) const
{
  const TTavrinSession &s = *Glo()->Session();
  if (s.LastFMUserName().isEmpty() || (ANeedPassword && s.LastFMPassword().isEmpty())) {
    CoreWindows().ShowErrorBox(kNoLastFmCredentials);
    return true;
  }
  if (!TLastFMWebSettings::FromSettings().HasApiKey()) {
    CoreWindows().ShowErrorBox(kNoApiKey);
    return true;
  }
  return false;
}

// Returns true in both cases: with credentials missing, the box has been shown and no worker
// starts.
bool TLastFMOnlineController::SignedInAction(bool ANeedPassword, const QString &ALogName, TSignedInWork AWork,
                                             std::function<void(const TActionOutcome &)> AThen)
{
  if (LastFmCredentialsMissing(ANeedPassword))
    return true;
  const TTavrinSession &s = *Glo()->Session();
  const TNowPlayingMetaDataManager &np = TNowPlayingMetaDataManager::GetInstance();
  TLastFMWebSettings settings = TLastFMWebSettings::FromSettings();
  settings.TotalTimeoutMs = FRequestTimeoutMs;
  RunAction(
      [settings, work = std::move(AWork), artist = np.LastFMArtist(), title = np.LastFMTitle(),
       user = s.LastFMUserName(), password = s.LastFMPassword()](TActionOutcome &AOutcome,
                                                                 const std::atomic_bool &ACancel) {
        // ACancel belongs to the action, which outlives its worker. A failed sign-in that throws
        // skips the work and ends up in the outcome's error.
        TLastFMWebService service(settings, &ACancel);
        service.SignIn(user, password);
        work(service, artist, title, AOutcome);
      },
      [ALogName, then = std::move(AThen)](const TActionOutcome &AOutcome) {
        // AThen runs only after success. The journal gets the detail, the user one general
        // message.
        if (!AOutcome.Error.isEmpty()) {
          AddToLog(ALogName + QStringLiteral(" error: ") + AOutcome.Error + QStringLiteral(" c: ") +
                       AOutcome.ErrorClass,
                   elError);
          CoreWindows().ShowErrorBox(kRequestFailed);
        } else if (then) {
          then(AOutcome);
        }
      });
  return true;
}

bool TLastFMOnlineController::LoveCurrentTrack()
{
  const TTavrinSession &s = *Glo()->Session();
  // Read now, because another track may be playing when the request comes back.
  const int detailID = TNowPlayingMetaDataManager::GetInstance().Data().DatabaseID;
  return SignedInAction(
      true, QStringLiteral("Love Track"),
      [twitter = s.UseTwitter(), twitterUser = s.TwitterUserName(), twitterPassword = s.TwitterPassword()](
          TLastFMWebService &AService, const QString &AArtist, const QString &ATitle, TActionOutcome &AOutcome) {
        // Goes first: if it throws, the rest is left out and no tweet announces the track as
        // loved.
        AService.LoveTrack(AArtist, ATitle);
        if (!twitter)
          return;
        if (twitterUser.isEmpty() || twitterPassword.isEmpty()) {
          // Only noted here, since message boxes belong to the controller's thread; the completion
          // shows it.
          AOutcome.TwitterMissing = true;
          return;
        }
        AService.PostToTwitter(twitterUser, twitterPassword, BuildTweetText(AArtist, ATitle, true));
      },
      [this, detailID](const TActionOutcome &AOutcome) {
        if (AOutcome.TwitterMissing)
          CoreWindows().ShowErrorBox(kNoTwitterCredentials);
        else if (detailID != -1)
          MarkFavourite(detailID);
      });
}

void TLastFMOnlineController::MarkFavourite(int ADetailID)
{
  // When set, this callback takes the place of the database write below.
  if (FMarkFavourite) {
    FMarkFavourite(ADetailID);
    return;
  }
  try {
    TConnectionLease con = TDatabaseCommandHelper::UseConnection(nullptr);
    SetFavourites(*con, favourites::TKind::Track, TIntegerList{ADetailID}, true);
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("Love Track favourite: ") + QString::fromUtf8(e.what()), elError);
  }
}

bool TLastFMOnlineController::AddCurrentTrackToPlaylist()
{
  // The false asks for the user name alone in the check before the start; the password is not
  // required there.
  return SignedInAction(false, QStringLiteral("Add to Last.fm playlist"),
                        [](TLastFMWebService &AService, const QString &AArtist, const QString &ATitle,
                           TActionOutcome &) { AService.AddTrackToPlaylist(AArtist, ATitle); },
                        {});
}

bool TLastFMOnlineController::TagCurrentTrack(const QString &ATag)
{
  // ATag is captured as a copy, as the caller's string may be gone when the worker runs.
  return SignedInAction(false, QStringLiteral("Tag track"),
                        [ATag](TLastFMWebService &AService, const QString &AArtist, const QString &ATitle,
                               TActionOutcome &) { AService.TagTrack(AArtist, ATitle, ATag); },
                        {});
}

void TLastFMOnlineController::SendCurrentTrackToTwitter()
{
  const TTavrinSession &s = *Glo()->Session();
  if (!s.UseTwitter())
    return;
  if (s.TwitterUserName().isEmpty() || s.TwitterPassword().isEmpty()) {
    CoreWindows().ShowErrorBox(kNoTwitterCredentials);
    return;
  }
  const TNowPlayingMetaDataManager &np = TNowPlayingMetaDataManager::GetInstance();
  TLastFMWebSettings settings = TLastFMWebSettings::FromSettings();
  settings.TotalTimeoutMs = FRequestTimeoutMs;
  // The text is built before the worker starts, from the track playing now. The empty completion
  // drops the outcome, so a failed tweet brings up no box.
  RunAction(
      [settings, text = BuildTweetText(np.LastFMArtist(), np.LastFMTitle(), false), user = s.TwitterUserName(),
       password = s.TwitterPassword()](TActionOutcome &, const std::atomic_bool &ACancel) {
        TLastFMWebService(settings, &ACancel).PostToTwitter(user, password, text);
      },
      [](const TActionOutcome &) {});
}

QString TLastFMOnlineController::BuildTweetText(const QString &AArtist, const QString &ATitle, bool ALoved)
{
  const QString prefix = ALoved ? QStringLiteral("Loved track: ") : QStringLiteral("Played: ");
  QString body = AArtist + QLatin1Char('-') + ATitle;
  // Prefix and body together stay within 140 characters. "Loved track: " has 13, which leaves 127:
  // a body of 127 is kept whole, one of 150 is cut to 124 plus three dots. For "Played: " the room
  // is 132.
  const qsizetype room = 140 - prefix.size();
  if (body.size() > room)
    body = body.left(room - 3) + QStringLiteral("...");
  return prefix + body;
}

} // namespace tavrin

namespace tavrin {

// Needs the application object to exist already: the controller reads its arguments, and the
// clean-up is tied to its aboutToQuit signal.
void RegisterLastFMController(std::function<std::optional<int>()> ASecondsToSubmit)
{
  auto controller = std::make_unique<TLastFMOnlineController>(TAudioScrobblerCache::GetInstance(),
                                                              std::move(ASecondsToSubmit));
  SetLastFMController(std::move(controller));
  // A submission running at the end is ended and waited for while the application still exists.
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { SetLastFMController(nullptr); });
}

} // namespace tavrin
