/*
 * Turns a queue event into appended tracks in one pass: the queue is trimmed, the shortfall
 * counted, a request built, and a worker thread started whose queued signals come back to this
 * object. FThread marks a run. Start sets it and refuses a second run while it is set, and Ended
 * or Kill clears it. Chosen and Failed are connected before Ended, which relies on FError to know
 * whether the notice bar may go. Flags held in the session decide whether arriving tracks also
 * start playback.
 */
#include "playlists/autoenqueue/AutoEnqueueBuffer.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseCommandHelper.h"
#include "foundation/Journal.h"
#include "platform/ado/AdoConnection.h"
#include "services/online/lastfm/LastFMDownloader.h"
#include "services/player/AbstractPlayer.h"
#include "services/playlists/PLSDataModule.h"
#include "services/playlists/SmartPlaylistManager.h"

#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QUuid>

namespace tavrin {

TAutoEnqueueBuffer::TAutoEnqueueBuffer(TPLSDataModule &AModule, TTavrinSession *ASession, std::function<void()> ATrim,
                                       QWidget *ANoticeParent)
    : FModule(AModule), FSession(ASession), FTrim(std::move(ATrim)),
      FID(QStringLiteral("AutoEnqueue") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
  // The label belongs to ANoticeParent through Qt's ownership, so the destructor does not delete
  // it.
  FNotice = new QLabel(ANoticeParent);
  FNotice->setObjectName(QStringLiteral("AutoEnqueueNoticeBar"));
  FNotice->setAccessibleName(QStringLiteral("Auto Enqueue"));
  FNotice->setWordWrap(true);
  // A child label does not fill its background by itself; without this the Window colour set below
  // would not show.
  FNotice->setAutoFillBackground(true);
  QPalette palette = FNotice->palette();
  palette.setColor(QPalette::Window, QColor(0xFF, 0xEC, 0xEC));
  palette.setColor(QPalette::WindowText, Qt::black);
  FNotice->setPalette(palette);
  FNotice->setContentsMargins(6, 3, 6, 3);
  FNotice->hide();
  FNotice->installEventFilter(this);
  // Registered last, when the members an event may use are set up.
  ApplicationEventManager().RegisterListener(this);
}

TAutoEnqueueBuffer::~TAutoEnqueueBuffer()
{
  // Unregistered first, so that no event can start another worker after Kill has let the present
  // one go.
  ApplicationEventManager().UnregisterListener(FID);
  Kill();
}

// A null session passed to the constructor means the shared instance, looked up at each call.
TTavrinSession &TAutoEnqueueBuffer::Session() const { return FSession ? *FSession : *TTavrinSession::GetInstance(); }

void TAutoEnqueueBuffer::OnTavrinEvent(TTavrinEvent AEventType, const QVariant &, QObject *)
{
  if (AEventType == puOnTrackChange || AEventType == heForceAutoEnqueue)
    AutoAdjustList();
}

bool TAutoEnqueueBuffer::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  // An error stays until the user clicks it away.
  if (AWatched == FNotice && AEvent->type() == QEvent::MouseButtonRelease) {
    // FError goes together with the bar: it is what makes Ended keep the bar visible, so a
    // dismissed error must not hold it open.
    FNotice->hide();
    FError.clear();
    return true;
  }
  return QObject::eventFilter(AWatched, AEvent);
}

// Gathers in the main thread what the worker needs, so that the worker has no need to look at the
// live queue or the settings for it.
TAutoEnqueueRequest TAutoEnqueueBuffer::MakeRequest(int AMaximum) const
{
  TRegTavrin &reg = *Glo()->Reg();
  TAutoEnqueueRequest r;
  // A stored 0 counts as 1, the value the settings dialog writes for "disabled".
  const int mode = reg.PREFS_AutoEnqueueMode();
  r.EndMode = TActivePlaylistEndModes(mode == 0 ? 1 : mode);
  r.MaximumTracks = AMaximum;
  r.MinRating = TAutoEnqueueRequest::UpsizeRating(reg.PREFS_AutoEnqueueMinRating());
  r.Volumes = TAutoEnqueueRequest::ParseVolumes(reg.PREFS_AutoEnqueueFilterVolumes());
  r.QueryName = reg.PREFS_AutoEnqueueFilename();
  // The random modes' filter is read from the filter file through the query engine, its values bound; the SQL
  // text kept in the settings is never run.
  if (r.EndMode == apemAddRandomAlbum || r.EndMode == apemAddRandomTrack) {
    const QString filter = TRegTavrin::GetTavrinDataPath() + QStringLiteral("/autoenqueue.xml");
    if (QFileInfo::exists(filter)) {
      try {
        TQueryContentLimiter unused;
        r.RandomArg = TSmartPlaylistManager::GetInstance().GetSQLForFile(filter, nullptr, unused);
      } catch (const std::exception &e) {
        // An unreadable filter does not stop the request; RandomArg simply keeps its default.
        AddToLog(QStringLiteral("Auto enqueue: the filter could not be read: ") + QString::fromUtf8(e.what()), elError);
      }
    }
  }
  const TNowPlayingList &queue = FModule.NowPlayingList();
  // Without an active entry these fields keep their defaults.
  if (const TPLSEntryItem *active = queue.GetEntry(queue.ActiveIndex())) {
    r.DetailID = active->DatabaseID;
    r.Artist = active->Artist;
    r.Title = active->Title;
    r.Genre = active->Genre;
    r.Year = active->ReleaseYear;
  }
  if (r.EndMode == apemLastFM) {
    r.SimilarTracks = std::make_shared<TLastFMDownloader>(TLastFMDownloaderSettings::FromSettings());
    // The IDs are copied in queue order, so ActiveIndex still points at the right one in the copy.
    r.Queue.ActiveIndex = queue.ActiveIndex();
    // The lower bound matters for the conversion: a negative count would become a huge size_t.
    r.Queue.IDs.reserve(size_t(std::max(queue.EntryCount(), 0)));
    for (int i = 0; i < queue.EntryCount(); ++i)
      r.Queue.IDs.push_back(queue.GetEntry(i)->DatabaseID);
  }
  return r;
}

void TAutoEnqueueBuffer::AutoAdjustList()
{
  if (Session().AutoEnqueueMode() == apemStop)
    return;
  // Trimming comes before counting, because removing played entries changes both the entry count
  // and the active index.
  if (FTrim)
    FTrim();
  const TNowPlayingList &queue = FModule.NowPlayingList();
  // With 12 entries and active index 9, 12 - 9 - 1 = 2 are upcoming; if 5 are wanted, Start is
  // asked for 3.
  const int upcoming = queue.EntryCount() - queue.ActiveIndex() - 1;
  const int wanted = Glo()->Reg()->PREFS_AutoEnqueueNumTracks();
  if (upcoming < wanted)
    Start(wanted - upcoming);
}

void TAutoEnqueueBuffer::Start(int AMaximum)
{
  // A call during a run is dropped, not queued; the next event counts the shortfall afresh.
  if (Session().Closing() || FThread)
    return;
  TAutoEnqueueRequest request = MakeRequest(AMaximum);
  if (request.EndMode == apemLastFM) {
    FNotice->setText(Glo()->TM() ? Glo()->TM()->MiscString(418) : QString());
    FNotice->show();
  }
  TAdoConnectParams params;
  if (FParams)
    params = FParams();
  else if (TAdoConnection *main = TDatabaseCommandHelper::MainConnection())
    params = main->Params();
  // An error left from an earlier run would otherwise keep Ended from hiding the bar.
  FError.clear();
  auto *thread = new TAutoEnqueueThread(params, std::move(request), this);
  FThread = thread;
  connect(thread, &TAutoEnqueueThread::Chosen, this, &TAutoEnqueueBuffer::Chosen, Qt::QueuedConnection);
  connect(thread, &TAutoEnqueueThread::Failed, this, &TAutoEnqueueBuffer::Failed, Qt::QueuedConnection);
  // After the two above: the results are in when the run counts as ended.
  connect(thread, &QThread::finished, this, &TAutoEnqueueBuffer::Ended, Qt::QueuedConnection);
  thread->start();
}

void TAutoEnqueueBuffer::Kill()
{
  if (!FThread)
    return;
  TAutoEnqueueThread *thread = FThread;
  // Cleared at once, so Running is false and a new Start is possible while the old thread is still
  // winding down.
  FThread = nullptr;
  thread->disconnect(this);
  thread->requestInterruption();
  // It goes when its run has ended; nothing waits for it.
  connect(thread, &QThread::finished, thread, &QObject::deleteLater);
  // Detached from this object, since destroying a parent deletes its children and Qt aborts when a
  // QThread is destroyed while running.
  thread->setParent(nullptr);
  // If the thread ended before the connection above was made, its finished signal is already past
  // and would not delete it.
  if (thread->isFinished())
    thread->deleteLater();
}

void TAutoEnqueueBuffer::Chosen(const std::vector<TPLSTrackRow> &ARows)
{
  if (Session().Closing())
    return;
  TNowPlayingList &queue = FModule.NowPlayingList();
  // Read before the rows are appended: when the queue had run out at index 9, the first new row is
  // at 10, which is active + 1.
  const int active = queue.ActiveIndex();
  FModule.AppendRows(ARows);
  if (Session().AutoEnqueueNoMoreTracks() && !ARows.empty()) {
    queue.SetActiveIndex(active + 1);
    const TAbstractPlayer *player = FModule.Player();
    if (!player || !player->GetIsPlaying())
      FModule.PlayActiveEntry(false);
  }
  BrowserEventManager().CastNotification(plRefreshNowPlayingUI, -1);
  // Lowered after an empty answer too, though then neither the active index nor playback changes.
  Session().SetAutoEnqueueNoMoreTracks(false);
}

void TAutoEnqueueBuffer::Failed(const QString &AText)
{
  // Ended follows this call and leaves the bar visible because FError is now filled.
  FError = AText;
  FNotice->setText(AText);
  FNotice->show();
}

void TAutoEnqueueBuffer::Ended()
{
  // The thread is released before the notifications and Finished, so a handler of these can
  // already start the next run.
  if (FThread) {
    FThread->deleteLater();
    FThread = nullptr;
  }
  if (FError.isEmpty())
    FNotice->hide();
  TTavrinSession &s = Session();
  if (s.AutoEnqueueForcedNewTracks())
    BrowserEventManager().CastNotification(plStartNextTrack, -1);
  s.SetAutoEnqueueForcedNewTracks(false);
  if (s.ForcePlayFirstFile()) {
    // Lowered before playing, so that whatever PlayEntry sets off no longer finds the request
    // pending.
    s.SetForcePlayFirstFile(false);
    FModule.PlayEntry(0);
  } else {
    ApplicationEventManager().CastNotification(heUpdatePlayerTitle, -1);
  }
  Q_EMIT Finished();
}

} // namespace tavrin
