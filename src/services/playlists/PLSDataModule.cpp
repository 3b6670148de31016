/*
 * Keeps the play queue between runs, plays its entries and records plays in the history. The
 * constructor finds or creates the queue's row in tblPlaylists and then fills the queue from an
 * XML file, which StoreNowPlayingPlayList writes back. Playing goes from the queue's active entry
 * through the format and tagging checks to the player, and notifications then tell the views. A
 * history write runs in its own thread and ends in HistoryDone, with FStoredDetailID carrying the
 * track's id from start to end. The IPLSUserInterface defaults at the top stand in for dialogs by
 * writing to the journal.
 */
#include "services/playlists/PLSDataModule.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseCommandHelper.h"
#include "database/TavrinDataModule.h"
#include "foundation/Journal.h"
#include "foundation/QWJClassHelperBase.h"
#include "foundation/UserFolders.h"
#include "libraryupdate/AddFilesManager.h"
#include "libraryupdate/ManagementDataModule.h"
#include "platform/ado/AdoConnection.h"
#include "services/player/AbstractPlayer.h"
#include "services/player/CurrentPlayer.h"
#include "services/player/AddToHistoryThread.h"
#include "services/playlists/TavrinPlaylistFile.h"

#include <QFile>

namespace tavrin {

void IPLSUserInterface::ShowUnsupportedFormat(const QString &AFilename)
{
  AddToLog(QStringLiteral("The selected music format is not supported: %1").arg(AFilename), elWarning);
}

void IPLSUserInterface::ShowFileBeingTagged(const QString &AFilename)
{
  AddToLog(QStringLiteral("The file is being tagged and cannot be played now: %1").arg(AFilename), elWarning);
}

// The callback runs before this returns, so a caller must be ready for its answer inside the call.
void IPLSUserInterface::SelectVolume(int, std::function<void(int)> ADone)
{
  AddToLog(QStringLiteral("No volume picker is registered: adding files to the playlist was cancelled"), elWarning);
  ADone(-1);
}

void IPLSUserInterface::AddFilesToDatabase(const QStringList &AFiles, int AVolumeID, std::function<void()> ADone)
{
  TAddFilesWaitThread *job = FManagement ? FManagement->AddFilesToDatabase(AFiles, AVolumeID) : nullptr;
  // Without a job there is no Done signal to wait for, so the callback runs at once and the
  // caller's work still continues.
  if (!job) {
    ADone();
    return;
  }
  // The job is also the connection's context object, so the handler goes away with it. The handler
  // uses this object, which therefore has to outlive the job.
  QObject::connect(job, &TAddFilesWaitThread::Done, job, [this, job, ADone = std::move(ADone)] {
    // An error at the start takes precedence over one from the run. Either is shown before ADone,
    // which runs after a failure too.
    const QString cause = !job->StartError().isEmpty() ? job->StartError() : job->JobError();
    if (!cause.isEmpty())
      ShowAddFilesStopped(job->FilesAdded(), cause);
    ADone();
  });
}

void IPLSUserInterface::ShowAddFilesStopped(int AAdded, const QString &ACause)
{
  AddToLog(QStringLiteral("Adding files to the playlist stopped after %1 files: %2").arg(AAdded).arg(ACause), elError);
}

// FindNowPlayingRow needs a connection, so construction throws when none was given and the main
// one is not open. The queue is loaded here while FRecentFile is still empty, hence from
// recent.xml. To use another file, pass ALoadQueue as false, call SetRecentFile and then
// LoadNowPlayingPlayList.
TPLSDataModule::TPLSDataModule(TAdoConnection *AConnection, TTavrinSession *ASession, bool ALoadQueue)
    : FConnection(AConnection), FSession(ASession), FUI(std::make_unique<IPLSUserInterface>())
{
  // Seeds the one generator of the queue and the module before anything draws from it.
  (void)TNowPlayingList::RandomGenerator();
  FindNowPlayingRow();
  FNowPlayingList = std::make_unique<TNowPlayingList>(FSession);
  if (ALoadQueue && !Session().ChangedDBFromMSDE())
    LoadNowPlayingPlayList();
}

TPLSDataModule::~TPLSDataModule() = default;

void TPLSDataModule::SetUserInterface(std::unique_ptr<IPLSUserInterface> AUI)
{
  // Null brings the default back, so FUI is never null and is used without checks.
  FUI = AUI ? std::move(AUI) : std::make_unique<IPLSUserInterface>();
}

TAdoConnection &TPLSDataModule::Con() const
{
  if (FConnection)
    return *FConnection;
  TAdoConnection *main = TDatabaseCommandHelper::MainConnection();
  if (!main)
    throw Exception(QStringLiteral("The collection database is not open"));
  return *main;
}

TTavrinSession &TPLSDataModule::Session() const
{
  return FSession ? *FSession : *TTavrinSession::GetInstance();
}

TAbstractPlayer *TPLSDataModule::Player() const
{
  if (FPlayer)
    return FPlayer;
  // Asked anew on each call, so a change of the program's current player takes effect without
  // telling this module.
  return FCurrentPlayer ? FCurrentPlayer->Player() : nullptr;
}

QString TPLSDataModule::RecentFile() const
{
  return FRecentFile.isEmpty() ? TavrinDataPath() + QStringLiteral("recent.xml") : FRecentFile;
}

void TPLSDataModule::FindNowPlayingRow()
{
  TAdoConnection &con = Con();
  const QVariant id = con.Scalar(QStringLiteral("SELECT playlist_id FROM tblPlaylists WHERE system = 1"));
  // On a database without a system row the query gives no valid value and the row is inserted
  // below; later runs find that row and keep its id.
  if (id.isValid()) {
    FNowPlayingID = id.toInt();
    return;
  }
  con.Execute(QStringLiteral("INSERT INTO tblPlaylists (name, comment, picture, system) VALUES (?, ?, ?, 1)"),
              {QStringLiteral("Now Playing"), QString(), QString()});
  const qint64 last = con.LastInsertId();
  FNowPlayingID = last > 0 ? int(last) : -1;
}

void TPLSDataModule::LoadNowPlayingPlayList()
{
  const QString file = RecentFile();
  if (!QFile::exists(file))
    return;
  TTavrinPlaylistFile playlist;
  // A read error is logged and not passed on, so it cannot stop the constructor. The loop below
  // then takes whatever entries the playlist object holds.
  try {
    playlist.LoadFromFile(file);
  } catch (const Exception &e) {
    AddToLog(QStringLiteral("Error reading active playlist: ") + e.Message(), elError);
  }
  for (int i = 0; i < playlist.Count(); ++i) {
    const TTavrinPlaylistEntry &e = playlist.Entry(i);
    FNowPlayingList->AddEntry(e.DatabaseID, e.Filename, e.Length, e.Artist, e.Title, e.Rating, e.BPM, e.Album,
                              e.Genre, e.ReleaseYear, e.RecordingYear, e.Popularity, e.Mood, e.Situation);
  }
}

// The active index is not written, only the entries in play order.
void TPLSDataModule::StoreNowPlayingPlayList()
{
  TTavrinPlaylistFile playlist;
  playlist.Name = QStringLiteral("Recent Playlist");
  playlist.Reserve(FNowPlayingList->EntryCount());
  for (int i = 0; i < FNowPlayingList->EntryCount(); ++i) {
    const TPLSEntryItem *e = FNowPlayingList->GetEntry(i);
    // The argument order differs from the queue's AddEntry: here the file name comes before the
    // database id and the length follows the title.
    playlist.AddEntry(e->Filename, e->DatabaseID, e->Artist, e->Title, e->Length, e->Rating, e->BPM, e->Album,
                      e->Genre, e->ReleaseYear, e->RecordingYear, e->Popularity, e->Mood, e->Situation);
  }
  playlist.SaveToFile(RecentFile(), QStringLiteral("UTF-8"));
}

bool TPLSDataModule::Supported(const QString &AFilename, bool AShowMessage) const
{
  // Streams pass without asking the player. With no player, every other file counts as
  // unsupported.
  if (TQWJClassHelperBase::IsStream(AFilename))
    return true;
  TAbstractPlayer *player = Player();
  if (player && player->IsSupported(AFilename))
    return true;
  if (AShowMessage)
    FUI->ShowUnsupportedFormat(AFilename);
  return false;
}

bool TPLSDataModule::PlayActiveEntry(bool ANextOrPrevious)
{
  if (!ANextOrPrevious)
    Glo()->ClearPlayerLog();
  TNowPlayingList &list = *FNowPlayingList;
  TAbstractPlayer *player = Player();
  if (list.ActiveIndex() < 0) {
    // With three entries and none active, a fresh start falls through to entry 0, while next or
    // previous means the queue has run out and goes to auto-enqueue. An empty queue goes there in
    // both cases.
    if (ANextOrPrevious || list.EntryCount() == 0) {
      switch (Session().AutoEnqueueMode()) {
      case apemAddRandomAlbum:
      case apemAddRandomTrack:
      case apemFromQuery:
        // Set before the notification so that its handlers already find the flag. The true
        // returned here means tracks were asked for, not that one is playing.
        Session().SetForcePlayFirstFile(true);
        ApplicationEventManager().CastNotification(heForceAutoEnqueue);
        return true;
      default:
        if (player)
          player->Stop();
        return false;
      }
    }
    list.SetActiveIndex(0);
  }
  TPLSEntryItem *entry = list.ActiveEntry();
  if (!entry)
    return false;
  const QString file = entry->Filename;
  const QString tagged = FUI->FileBeingTagged();
  if (!tagged.isEmpty() && file == tagged) {
    FUI->ShowFileBeingTagged(file);
    return false;
  }
  if (!file.isEmpty() && !Supported(file, true))
    return false;
  // An entry with neither file nor library id only clears the active position and still returns
  // true; one with a library id but no file is refused.
  if (file.isEmpty()) {
    if (entry->DatabaseID != -1)
      return false;
    list.SetActiveIndex(-1);
  } else {
    // Only a web service call checks the disk first; otherwise a missing file is left to the
    // player.
    if (Session().WebServiceCall() && !QFile::exists(file))
      return false;
    if (player) {
      player->Play(file);
      // A file that is still opening (a slow disk, a busy machine) starts on its own once it has opened: it
      // keeps its place, or the queue would play with none.
      if (!player->GetIsPlaying() && player->GetPlayerState() != psLoading)
        list.SetActiveIndex(-1);
      else if (ANextOrPrevious)
        player->OnNextPrevious();
    }
  }
  BrowserEventManager().CastNotification(plRepaintList);
  return true;
}

void TPLSDataModule::PlayEntry(int AEntry)
{
  FNowPlayingList->SetActiveIndex(AEntry);
  PlayActiveEntry(false);
  BrowserEventManager().CastNotification(plRefreshNowPlayingUI);
}

void TPLSDataModule::ClearNowPlaying()
{
  FNowPlayingList->Clear();
  FNowPlayingList->ResetPosition();
}

void TPLSDataModule::UpdateNowPlayingRating(const QString &AFilename, uint8_t ARating)
{
  FNowPlayingList->UpdateRatingByFilename(AFilename, ARating);
}

void TPLSDataModule::UpdateNowPlayingGenre(const QString &AFilename, const QString &AGenre)
{
  FNowPlayingList->UpdateGenreByFilename(AFilename, AGenre);
}

void TPLSDataModule::RereadQueueDetails()
{
  FNowPlayingList->RefreshNowPlayingList(true, [this](int32_t AID, TPlayEntryDetails &ADetails) {
    bool found = false;
    // Catching here turns a failed read into "not found" for that one entry, so the pass over the
    // rest of the queue goes on.
    try {
      TTavrinDataModule::GetPlayEntryDetailsByDetailID(Con(), AID, ADetails, &found);
    } catch (const Exception &) {
      return false;
    }
    return found;
  });
}

void TPLSDataModule::FilesRenamed(const QHash<QString, QString> &AOldToNew)
{
  // The views are told only when at least one entry changed.
  if (FNowPlayingList->RenameFiles(AOldToNew) > 0)
    BrowserEventManager().CastNotification(plRefreshNowPlayingUI);
}

void TPLSDataModule::TracksRemoved(const QList<int> &ADetailIDs)
{
  TIntegerList ids;
  ids.SetSorted(true);
  for (const int id : ADetailIDs)
    ids.Add(id);
  FNowPlayingList->UnlinkDatabaseItems(ids);
  BrowserEventManager().CastNotification(plRefreshNowPlayingUI);
}

void TPLSDataModule::AddToHistoryEx()
{
  if (Session().Closing())
    return;
  int detailID = FNowPlayingList->ActiveID();
  // When the active entry has no library id, the id known to the metadata manager is used; if that
  // is -1 too, nothing is recorded.
  if (detailID == -1)
    detailID = FUI->MetaDataDetailID();
  if (detailID == -1)
    return;
  // Stored before the thread starts because HistoryDone reads it and HistoryWriterRunning reports
  // by it.
  FStoredDetailID = detailID;
  // A connection of the writer's own to the database this module works on.
  TAddToHistoryThread *thread = TAddToHistoryThread::CreateThread(detailID, Con().Params(), -1);
  // Must be set before Start, or a quick writer could end with no handler.
  thread->OnTerminate = [this](TAddToHistoryThread &AThread) { HistoryDone(AThread); };
  thread->Start();
}

void TPLSDataModule::HistoryDone(TAddToHistoryThread &AThread)
{
  if (AThread.Result()) {
    TPLSPlayCounterChanged changed;
    changed.DetailID = FStoredDetailID;
    changed.PlayCount = AThread.PlayCounter();
    changed.LastPlayed = AThread.LastPlayed();
    // The track cache's owner takes the new values; the views hear of the track.
    if (OnPlayCounterChanged)
      OnPlayCounterChanged(changed);
    BrowserEventManager().CastNotification(dvgChangePlayCounter, QVariant(changed.DetailID));
  } else {
    FNowPlayingList->ResetDatabaseIDForActiveItem();
  }
  // Cleared last, so OnPlayCounterChanged still sees HistoryWriterRunning() as true while it runs.
  FStoredDetailID = -1;
}

} // namespace tavrin
