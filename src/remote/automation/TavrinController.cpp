/*
 * Answers the automation calls that other programs and the program's own pages make, each by
 * looking the member up in one static table. A row ties an id, a name and a typed signature to a
 * lambda, which casts a browser event, triggers an action around temporary session values, drives
 * the player or queue, or returns page data as text. The public methods near the end are thin
 * wrappers that go through CallFromPage to Invoke and the same table, so every route runs the same
 * row code. Controller objects hold just their sources; session, action list and main connection
 * are shared.
 */
#include "remote/automation/TavrinController.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseConnection.h"
#include "database/TavrinDataModule.h"
#include "foundation/Journal.h"
#include "libraryupdate/ManagementDataModule.h"
#include "platform/shell/Shell.h"
#include "services/musicinfo/pages/ArtistDownloadRenderClass.h"
#include "services/musicinfo/pages/CataloguePageGetters.h"
#include "services/musicinfo/pages/MIBChartGetters.h"
#include "services/musicinfo/pipeline/ArtistRenderClass.h"
#include "services/musicinfo/pipeline/MIBPageGetters.h"
#include "services/musicinfo/pipeline/MIBRenderWorker.h"
#include "services/player/AbstractPlayer.h"
#include "services/player/LastFMController.h"
#include "services/player/NowPlayingMetaDataManager.h"
#include "services/playlists/PLSDataModule.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/ToolCommands.h"
#include "shell/commands/ToolWindows.h"
#include "shell/mainwindow/RemoteCommands.h"
#include "shell/views/ViewContext.h"
#include "tags/ToolFileList.h"
#include "ui/forms/MessageBoxes.h"
#include "viewkit/artists/ArtistInfoEditor.h"
#include "viewkit/tagging/RenameArtist.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLocale>

#include <algorithm>

namespace tavrin {

namespace {

using TControllerRow = TAutomationRow<TTavrinController>;
using TControllerArgs = QVariantList;

// Arguments are read by position, in the order of the row's signature. QVariantList::value gives
// an empty variant past the end, so a missing argument reads as empty text here instead of
// asserting.
QString ArgText(const TControllerArgs &A, int I) { return A.value(I).toString(); }
// A missing argument or text that is no number gives 0, not -1. Rows whose id arrives as text go
// through NumberArgument instead, where -1 marks the value as unusable.
int ArgNumber(const TControllerArgs &A, int I) { return A.value(I).toInt(); }

// Pages are not rendered here: the request leaves as a notification on the browser event manager,
// and whoever listens there draws it.
void Page(TTavrinEvent AEvent, const QVariant &AValue, bool ASwitchFirst)
{
  // The switch to the music information browser is cast before the page event, so that the browser
  // has had its chance to come up when the request for the page reaches it.
  if (ASwitchFirst)
    ApplicationEventManager().CastNotification(heChangeToMIB, -1);
  // AValue is the page's subject: an id or name as text, a day number, or -1 for pages that take
  // none.
  BrowserEventManager().CastNotification(AEvent, AValue);
}

// Runs a command of the action list; ABefore and AAfter set the session around it.
void Edit(const char *AAction, const std::function<void(TTavrinSession &)> &ABefore,
          const std::function<void(TTavrinSession &)> &AAfter = {})
{
  // Without the action list the function leaves before ABefore runs, so no session value is set
  // that nothing would use.
  TActionDataModule *actions = TActionDataModule::Instance();
  if (!actions)
    return;
  // ABefore and AAfter both run before this function returns, which is why the callers' lambdas
  // may capture their arguments by reference.
  TTavrinSession &session = *Glo()->Session();
  ABefore(session);
  // The action takes its subject from the session, since trigger() carries no argument. ABefore
  // must therefore come first; swapped, the action would work on whatever subject an earlier
  // command left there.
  if (QAction *action = actions->FindAction(QLatin1String(AAction)))
    action->trigger();
  // AAfter runs as soon as trigger() returns, whether or not the action was found. An action's
  // handler has to read its session value while it is being triggered: one that reads it later
  // finds the artist, label or genre already emptied.
  if (AAfter)
    AAfter(session);
}

// For actions that need no session value around them. A missing action list or an unknown action
// name is passed over silently, so a misspelt name in a row shows up as a command that does
// nothing.
void RunAction(const char *AAction)
{
  if (TActionDataModule *actions = TActionDataModule::Instance())
    if (QAction *action = actions->FindAction(QLatin1String(AAction)))
      action->trigger();
}

// Tool windows and editors opened from a call get this as their owner. It is null while no window
// of the program has the focus, which is common when another program makes the call.
QWidget *Owner()
{
  return QApplication::activeWindow();
}

// Turns the session's stored number into a queue mode. A number outside 0 to 2 gives nullopt, on
// which QueueAlbum and QueueTrack do nothing rather than fall back to some mode.
std::optional<TRemoteQueueMode> QueueModeOf(int AMode)
{
  // For example 1 gives Next, while 3 or -1 gives nullopt.
  switch (AMode) {
  case 0: return TRemoteQueueMode::Play;
  case 1: return TRemoteQueueMode::Next;
  case 2: return TRemoteQueueMode::Last;
  default: return std::nullopt;
  }
}

// A day as the music information's period pages count them: days since 30 December 1899.
int DayNumber(const QDate &ADate)
{
  // 30 December 1899 itself is 0 and 1 January 1900 is 2. Earlier days come out negative.
  return int(QDate(1899, 12, 30).daysTo(ADate));
}

// AFile must already be a canonical path, as MayShowPicture passes it; AFolder may be in any form
// and is resolved here.
bool Inside(const QString &AFile, const QString &AFolder)
{
  // A folder that isn't configured arrives as empty text and contains nothing.
  if (AFolder.isEmpty())
    return false;
  // Links and ".." are resolved on the folder as they were on the file, so that two spellings of
  // one place compare equal. The result is empty when the folder does not exist, and the test is
  // then false.
  const QString folder = QFileInfo(AFolder).canonicalFilePath();
  // The slash after the folder keeps neighbours with a common beginning apart:
  // "/music/covers2/a.jpg" starts with "/music/covers" but not with "/music/covers/".
  return !folder.isEmpty() && AFile.startsWith(folder + QLatin1Char('/'));
}

} // namespace

// The working part of the table's rows. The functions are static and take the controller, because
// one table serves all controller objects; being nested, the struct may still reach the
// controller's FSources.
struct TTavrinController::TImpl
{
  // These accessors ask the sources anew at each call instead of keeping a pointer. The queue, the
  // player and the data module can be null, so callers test them before use.
  static TPLSDataModule *Queue(TTavrinController &C) { return C.FSources.QueueOrNull(); }
  static TAbstractPlayer *Player(TTavrinController &C) { return C.FSources.PlayerOrNull(); }
  // A source may be left unset here: the program's own management module is used then. The result
  // can still be null, and AlbumTracks, AddUpdateAlbumPicture and ExploreAlbumFolder check for it.
  static TManagementDataModule *Management(TTavrinController &C)
  {
    return C.FSources.Management ? C.FSources.Management() : MMDM();
  }
  static TTavrinDataModule *Data(TTavrinController &C) { return C.FSources.DataOrNull(); }
  static QString Temp(TTavrinController &C) { return C.FSources.Temp(); }

  // 0 play, 1 next, 2 last: the session's mode while the player plays, else its mode when stopped.
  static int EnqueueMode(TTavrinController &C)
  {
    // The user can keep two settings, one for adding while something plays and one for adding
    // while nothing does. Without a player the second one counts, as it does for a player that is
    // paused or stopped and so reports that it isn't playing.
    const TAbstractPlayer *player = Player(C);
    TTavrinSession &session = *Glo()->Session();
    return player && player->IsPlaying() ? session.NowPlayingEnqueueModePlaying() : session.NowPlayingEnqueueMode();
  }

  // Reads the album's track ids on the queue's own connection, so the ids come from the database
  // the queue works with. Without a management module the list is empty.
  static QList<int> AlbumTracks(TTavrinController &C, TPLSDataModule &AQueue, int AAlbumID)
  {
    TManagementDataModule *management = Management(C);
    if (!management)
      return {};
    TIntegerList ids;
    management->GetDetailIDListByAlbumID(AAlbumID, ids, &AQueue.Connection());
    return QList<int>(ids.Values().begin(), ids.Values().end());
  }

  // Shared by PlayAlbum, EnqueueAlbum and EnqueueAlbumNext, which differ in mode and clearing. The
  // caller decides AClearFirst; the session's setting is not read here.
  static void QueueAlbum(TTavrinController &C, const QString &AAlbumID, std::optional<TRemoteQueueMode> AMode,
                         bool AClearFirst)
  {
    TPLSDataModule *queue = Queue(C);
    // The album id travels as text, and -1 is treated as no album. Together with a missing queue
    // or a nullopt mode it ends the call before anything is queued or cleared.
    const int album = NumberArgument(AAlbumID);
    if (!queue || album == -1 || !AMode)
      return;
    // The count that comes back is what the log line reports, and not the length of the album's
    // track list.
    const int put = QueueLibraryTracks(*queue, AlbumTracks(C, *queue, album), *AMode, AClearFirst);
    AddToLog(QStringLiteral("Remote control: %1 tracks of album %2 queued").arg(put).arg(album));
  }

  // Queues one track by its database id. A negative id, such as the -1 of FileTrack, is ignored,
  // and 0 is accepted.
  static void QueueTrack(TTavrinController &C, int ADetailID, std::optional<TRemoteQueueMode> AMode)
  {
    TPLSDataModule *queue = Queue(C);
    // The queue is emptied first when the mode is Play and the user's setting asks for it. Next
    // and Last leave the existing entries alone whatever that setting says.
    if (queue && ADetailID >= 0 && AMode)
      QueueLibraryTrack(*queue, ADetailID, *AMode, *AMode == TRemoteQueueMode::Play && Glo()->Session()->ClearPlaylistBeforePlay());
  }

  // The track id of a file, or -1 when there is no data module or the name is empty. The id is
  // looked up on the main connection.
  static int FileTrack(TTavrinController &C, const QString &AFilename)
  {
    TTavrinDataModule *data = Data(C);
    return data && !AFilename.isEmpty() ? data->GetDetailIDForFile(AFilename, TDatabaseCommandHelper::MainConnection()) : -1;
  }

  // Sets the title the page will show and then asks for the page with the first day of the period.
  // APeriodType is 0 for today, 1 for this week, 2 for this month and 3 for this year.
  static void PlayedTracksForPeriod(int APeriodType)
  {
    const QDate today = QDate::currentDate();
    QDate start;
    int text = 0;
    // Text stays 0 and the start stays an invalid date for any other period number. The title is
    // then left as it was, and the page event carries 0 instead of a day.
    switch (APeriodType) {
    case 0: start = today; text = 452; break;
    // Weeks begin on Monday, which Qt counts as day 1. On Wednesday the 15th, dayOfWeek() is 3, so
    // 1 - 3 = -2 days leads to Monday the 13th; on a Monday the shift is 0.
    case 1: start = today.addDays(1 - today.dayOfWeek()); text = 453; break;
    case 2: start = QDate(today.year(), today.month(), 1); text = 454; break;
    case 3: start = QDate(today.year(), 1, 1); text = 455; break;
    default: break;
    }
    TTavrinSession &session = *Glo()->Session();
    const TTavrinTranslationEngine &tr = TTavrinTranslationEngine::GetInstance();
    // The text for today has no dates in it. The other three are templates filled with the first
    // day and today, in the short format of the user's locale.
    if (text == 452)
      session.SetActiveMIBTitleString(tr.MiscString(452));
    else if (text) {
      const QLocale locale;
      session.SetActiveMIBTitleString(FillTemplate(tr.MiscString(text), {locale.toString(start, QLocale::ShortFormat),
                                                                        locale.toString(today, QLocale::ShortFormat)}));
    }
    // The title is already in the session at this point, so a page drawn straight from the event
    // finds the new one. No switch to the browser is cast.
    Page(mibShowPlayedTracksForPeriod, start.isValid() ? DayNumber(start) : 0, false);
  }

  // Opens a picture in the desktop's own viewer, after MayShowPicture has tested it.
  static void ShowPicture(TTavrinController &C, const QString &AFilename)
  {
    // A refusal is thrown rather than ignored, so that the calling program gets an error. For a
    // call that comes through CallFromPage it turns into a log entry.
    if (!C.MayShowPicture(AFilename))
      throw TAutomationFailure("Only pictures inside the library's or the picture folders are opened");
    // The canonical path is opened, the same form of the path that MayShowPicture compared with
    // the folders.
    TShell::OpenDocument(QFileInfo(AFilename).canonicalFilePath());
  }

  // Opens the tool window named by AWindow for one file. TEEditFile and TESMEditFile share it and
  // differ in that name alone.
  static void EditFile(TTavrinController &C, const QString &AFilename, const char *AWindow)
  {
    TToolWindowRequest request;
    request.Files = {AFilename};
    // The track id goes along so the window can tie the file to its library entry. It is -1 for a
    // file outside the library, which is still opened.
    request.Argument = FileTrack(C, AFilename);
    request.Owner = Owner();
    OpenToolWindow(QLatin1String(AWindow), request, QString());
  }

  static void ExamineTags(const QString &AFilename)
  {
    TToolFileList files;
    // The file is listed with -1 in place of a track id: its tags are examined without looking it
    // up in the library.
    files.AddFile(AFilename, -1, false);
    InvokeTagExaminer(files);
  }

  static void AnalyzeFile(const QString &AFilename)
  {
    // suffix() takes what follows the last dot, and lowering it makes "Live.Take.MP3" count as
    // mp3. The name alone decides; the file isn't opened here.
    const QString suffix = QFileInfo(AFilename).suffix().toLower();
    if (suffix != QLatin1String("mp3") && suffix != QLatin1String("mp2")) {
      MessageDlg(QStringLiteral("The MP3 Analyzer can only analyze MP3 files."), mtInformation, QMessageBox::Ok);
      return;
    }
    TToolWindowRequest request;
    request.Files = {AFilename};
    request.Owner = Owner();
    OpenToolWindow(QStringLiteral("MPEGAnalyzer"), request, QString());
  }

  // Resolves the argument to an artist of the library and hands artist, id and services to the
  // rename dialogue. An argument that leads to no artist ends the call without a message.
  static void RenameArtist(TTavrinController &C, const QString &AArtist)
  {
    TAdoConnection *con = TDatabaseCommandHelper::MainConnection();
    if (!con)
      return;
    // The argument may be something other than the plain name, so it is translated to the artist's
    // name first. The id is then looked up from that result, not from the raw argument.
    const QString artist = GetArtistFromArtistArgument(*con, AArtist);
    const int id = TTavrinDataModule::GetArtistIDByArtist(*con, artist);
    if (artist.isEmpty() || id < 0)
      return;
    TRenameArtistServices services;
    services.Params = TDatabaseConnection::ActiveConnectionParams();
    services.Module = Management(C);
    services.Owner = Owner();
    // The namespace is needed: inside this struct the plain name finds this static function, which
    // hides the free function of the same name.
    tavrin::RenameArtist(artist, id, services);
  }

  // Copying to a device waits for the device picker; what is refused before it is here.
  static void SendAlbumToPortableDevice(int AAlbumID)
  {
    if (AAlbumID < 0)
      return;
    const TTavrinTranslationEngine &tr = TTavrinTranslationEngine::GetInstance();
    // A synchronisation that is already running is reported as an error, and the second message is
    // not shown in that case.
    if (Glo()->Session()->DeviceSyncRunning()) {
      MessageDlg(tr.DeviceSyncString(35), mtError, QMessageBox::Ok);
      return;
    }
    MessageDlg(tr.MiscString(385), mtInformation, QMessageBox::Ok);
  }

  static void PlayFileFromOffset(TTavrinController &C, const QString &AFilename, int AOffset)
  {
    if (TAbstractPlayer *player = Player(C)) {
      // The file is started first, because the position belongs to the file being played: set
      // beforehand it would move the previous one.
      player->Play(AFilename);
      player->SetPosition(AOffset);
    }
  }

  static void PlaySubtrack(int ASubTrack, const QString &AFilename)
  {
    TActionDataModule *actions = TActionDataModule::Instance();
    // An empty file name means the file that the current view has selected. When that is empty as
    // well, nothing is played.
    const QString file = AFilename.isEmpty() ? CurrentViewContext().CurrentFilename() : AFilename;
    if (actions && !file.isEmpty())
      actions->PlaySubtrack(file, ASubTrack);
  }

  // Adds one library file to the end of the queue. Unlike the EnqueueNext member, it tells the
  // user when nothing could be queued.
  static void EnqueueFile(TTavrinController &C, const QString &AFilename)
  {
    TPLSDataModule *queue = Queue(C);
    if (!queue)
      return;
    const int id = FileTrack(C, AFilename);
    // Clearing follows the user's setting and is done here as a step of its own, since QueueTrack
    // clears for the Play mode alone and this member adds with Last. For the same reason the last
    // argument of the add below is false.
    if (Glo()->Session()->ClearPlaylistBeforePlay())
      ClearQueue(*queue);
    // The third argument names this message for the dialogue helper, so keep it stable when the
    // wording changes.
    if (!QueueLibraryTrack(*queue, id, TRemoteQueueMode::Last, false))
      DSAInform(QStringLiteral("No files were available."), mtInformation, QStringLiteral("EnqueueAlbum-NoFiles"));
  }

  // Runs one of the player's actions, the same ones the main window uses, so a remote command
  // takes the same way as a click.
  static void Transport(TTavrinController &C, const char *AAction, bool AClearHardStop)
  {
    // PlayNext and PlayPrevious clear the player's hard stop before their action runs; the others
    // leave it as it is. It has to happen before the trigger, because the action may consult it
    // while it runs.
    if (AClearHardStop)
      if (TAbstractPlayer *player = Player(C))
        player->SetHardStop(false);
    RunAction(AAction);
  }

  // Creates an object of the current track for the caller. Populate runs before the object is
  // handed over, so the caller receives it already filled.
  static QVariantList NewCurrentTrack(TTavrinController &C, const TAutomationCall &ACall)
  {
    auto track = std::make_unique<TCurrentTrack>(C.FSources);
    track->Populate();
    // Hand takes over the unique_ptr, and what goes into the result is the value it returns; the
    // object must not be used here afterwards.
    return {ACall.Hand(std::move(track))};
  }

  static QVariantList QueueEntry(TTavrinController &C, int AIndex, const TAutomationCall &ACall)
  {
    TPLSDataModule *queue = Queue(C);
    // A missing queue is an error here, since the caller expects an object back.
    // GetActivePlaylistCount answers 0 in the same situation.
    if (!queue)
      throw TAutomationFailure("There is no play queue");
    return {ACall.Hand(ActivePlaylistTrack(*queue, AIndex))};
  }

  // The write side of the PlayerVolume property. Without a player nothing is set and no event is
  // cast.
  static void SetVolume(TTavrinController &C, int AVolume)
  {
    TAbstractPlayer *player = Player(C);
    if (!player)
      return;
    // Values outside the range are pulled to its ends: 300 becomes 255 and -5 becomes 0.
    player->SetVolume(std::clamp(AVolume, 0, 255));
    // The event follows the change, so that a volume control which reads the player on hearing it
    // gets the new value.
    ApplicationEventManager().CastNotification(heVolumeChanged, -1);
  }

  // Builds the picture tag a page embeds, for an artist or an album. ASubject holds the artist's
  // name in the first case and the album's id in the second.
  static QString PictureTag(TTavrinController &C, bool AArtist, const QVariant &ASubject)
  {
    const QString temp = C.FSources.Temp();
    // The file stays empty without a main connection, and the tag is still built, with the
    // placeholder picture passed along as its second argument.
    QString file;
    if (TAdoConnection *con = TDatabaseCommandHelper::MainConnection())
      file = AArtist ? WriteMIBArtistPicture(*con, ASubject.toString(), temp)
                     : WriteMIBAlbumPicture(*con, ASubject.toInt(), temp);
    // The skin folder is joined to the picture's name without a separator, so the text it gives
    // has to end in one.
    return MIBPictureTag(file, C.FSources.Skin() +
                                   (AArtist ? QStringLiteral("images/no-artist.png") : QStringLiteral("images/no-album.png")));
  }

  // Opens the artist editor from the sources. Either source may be unset and the data may be null;
  // the call then ends quietly.
  static void EditArtistInfo(TTavrinController &C, int AArtistID)
  {
    if (!C.FSources.ArtistInfo || !C.FSources.ArtistEditor)
      return;
    std::shared_ptr<IArtistInfoData> data = C.FSources.ArtistInfo();
    if (!data)
      return;
    // The inner block ends the connection lease as soon as the name is read. Without it the lease
    // would be held until the editor call returns.
    QString name;
    {
      TConnectionLease con = data->Connection();
      name = GetArtistByID(*con, AArtistID);
    }
    // An id without a name is taken as an artist that doesn't exist, and no editor is opened for
    // it.
    if (name.isEmpty())
      return;
    // The window outlives this call: it keeps the data it works on until it goes.
    C.FSources.ArtistEditor->EditArtistInfo(Owner(), *data, AArtistID, name, 0, [data] {
      // The views are refreshed through an event, as the editor can be finished long after this
      // function has returned. For that reason the lambda must not capture the controller or local
      // references.
      BrowserEventManager().CastNotification(dvgRefreshViews, -1);
    });
  }

  // Collects what the library knows about the album and starts the action that finds or replaces
  // its picture.
  static void AddUpdateAlbumPicture(TTavrinController &C, int AAlbumID)
  {
    TActionDataModule *actions = TActionDataModule::Instance();
    TManagementDataModule *management = Management(C);
    // Checked together and before any query: a negative id, a missing action list or a missing
    // management module leaves the album untouched.
    if (AAlbumID < 0 || !actions || !management)
      return;
    TActionDataModule::TAlbumPictureRequest request;
    request.AlbumID = AAlbumID;
    // The name, the artist and the present picture are all read on the main connection, so the
    // request describes one state of one database.
    TAdoConnection *con = TDatabaseCommandHelper::MainConnection();
    request.AlbumName = management->GetAlbumNameByAlbumID(AAlbumID, con);
    request.AlbumArtist = management->GetArtistForAlbum(AAlbumID, con);
    request.OriginalPicture = management->GetOriginalPictureByAlbumID(AAlbumID, con);
    request.Verbose = true;
    // The result arrives in a callback. The page is redrawn when a picture was stored; a cancelled
    // or failed attempt casts nothing. The callback captures nothing, so it may run after the
    // controller has gone.
    actions->AddUpdateAlbumPicture(request, [](bool AStored, const QString &) {
      if (AStored)
        BrowserEventManager().CastNotification(mibRefresh, -1);
    });
  }

  // Opens the album's folder in the file manager. A negative id, or an album without a known path,
  // does nothing.
  static void ExploreAlbumFolder(TTavrinController &C, int AAlbumID)
  {
    TManagementDataModule *management = Management(C);
    if (AAlbumID < 0 || !management)
      return;
    const QString folder = management->GetPathForAlbum(AAlbumID, TDatabaseCommandHelper::MainConnection());
    if (!folder.isEmpty())
      TZ9Global::ExploreFolder(folder);
  }

  // Plays one subtrack, named in one of two ways. With ASubTrack at -1, ADetailID is the id of a
  // subtrack and the look-up finds both its file and its number; otherwise ADetailID is a track's
  // id and ASubTrack is the number within that track.
  static void PlaySubtrackItem(TTavrinController &C, int ASubTrack, const QString &ADetailID)
  {
    TPLSDataModule *queue = Queue(C);
    TActionDataModule *actions = TActionDataModule::Instance();
    const int id = NumberArgument(ADetailID);
    if (!queue || !actions || id == -1)
      return;
    // A copy, because the subtrack look-up writes the number it finds into it. ("3", -1) searches
    // for subtrack id 3 and fills this in, while ("3", 2) keeps 2 and reads the file of track 3.
    int subtrack = ASubTrack;
    const QString file = ASubTrack == -1 ? TTavrinDataModule::GetFilenameBySubtrackID(queue->Connection(), id, subtrack)
                                         : queue->GetFilenameForDetailID(id);
    // The number is still -1 when the look-up found nothing, and such a number must not reach the
    // player.
    if (!file.isEmpty() && subtrack >= 0)
      actions->PlaySubtrack(file, subtrack);
  }

  // Remembers whether a section of a page is folded, under the section's name.
  static void SetCollapsedState(const QString &AName, int AState)
  {
    // The state is stored in one byte, so values outside 0 to 255 wrap: 256 is stored as 0. A
    // failure to store is logged and swallowed, because a lost folding state is no reason to fail
    // the page's call.
    try {
      Glo()->Reg()->WriteStateVariable(AName, quint8(AState));
    } catch (const std::exception &e) {
      AddToLog(QStringLiteral("A page section's state was not stored: ") + QString::fromUtf8(e.what()), elInfo, true);
    }
  }

  static void LastFMTagItem()
  {
    // The request carries no file, just the owner: the window has to find the track to tag by
    // itself.
    TToolWindowRequest request;
    request.Owner = Owner();
    OpenToolWindow(QStringLiteral("LastFmTagTrack"), request, QStringLiteral("Tag this track"));
  }

  static const TAutomationTable<TTavrinController> &Table();
};

namespace {

// A member that answers nothing.
TControllerRow Member(int AID, const char *AName, const char *AIn, unsigned AFlags,
       std::function<void(TTavrinController &, const TControllerArgs &)> ARun)
{
  // The wrapper gives every row the same signature and returns an empty list, matching the empty
  // output signature. The last field is the row's writer, which stays empty for everything but a
  // writable property.
  return TControllerRow{MakeBusMember(AID, AName, AIn, ""), AFlags,
              [ARun](TTavrinController &C, const TControllerArgs &A, const TAutomationCall &) {
                ARun(C, A);
                return QVariantList();
              },
              {}};
}

// A member with one result.
TControllerRow Query(int AID, const char *AName, const char *AIn, const char *AOut,
       std::function<QVariant(TTavrinController &, const TControllerArgs &, const TAutomationCall &)> ARun)
{
  // The single result is wrapped into a list here, so ARun returns the bare value. Rows made this
  // way carry no flags.
  return TControllerRow{MakeBusMember(AID, AName, AIn, AOut), 0,
              [ARun](TTavrinController &C, const TControllerArgs &A, const TAutomationCall &K) { return QVariantList{ARun(C, A, K)}; },
              {}};
}

// A page member: its event on the browser, after switching to the browser where ASwitch says.
TControllerRow PageMember(int AID, const char *AName, const char *AIn, TTavrinEvent AEvent, bool ASwitch)
{
  // The lambda keeps the pointer AIn, not a copy of the text. It must therefore live as long as
  // the table, which string literals do.
  return Member(AID, AName, AIn, amPage, [AEvent, ASwitch, AIn](TTavrinController &, const TControllerArgs &A) {
    // The signature decides how the argument is sent. ShowTrack declares "ATrackID:i", so 17 is
    // sent as the text "17", in the same form as the ids of the text pages; a page without
    // arguments sends -1.
    const bool number = QByteArray(AIn).endsWith(":i");
    Page(AEvent, A.isEmpty() ? QVariant(-1) : number ? QVariant(QString::number(ArgNumber(A, 0))) : QVariant(ArgText(A, 0)), ASwitch);
  });
}

// A data member whose getter comes with the music information's pages: an empty text until then.
TControllerRow LaterData(int AID, const char *AName, const char *AIn)
{
  return Query(AID, AName, AIn, "Result:s", [](TTavrinController &, const TControllerArgs &, const TAutomationCall &) { return QString(); });
}

// A data member that answers with one of the artist's further pages (its argument: the artist's name), read on a
// connection of its own.
TControllerRow ArtistData(int AID, const char *AName,
                          QString (*APage)(TAdoConnection &, const QString &AArtist, const QString &ATempPath))
{
  // APage is a plain function pointer, so the lambdas given for it in the table cannot capture
  // anything: whatever they need has to come in through the three parameters.
  return Query(AID, AName, "AArtist:s", "Result:s",
               [APage](TTavrinController &c, const TControllerArgs &A, const TAutomationCall &) {
                 // The lease lives until the page's text has been built, and the connection is
                 // given back after that, also when the renderer throws.
                 TConnectionLease con = TDatabaseCommandHelper::CreateConnection(true);
                 return APage(*con, ArgText(A, 0), TTavrinController::TImpl::Temp(c));
               });
}

// A data member that answers with one page of a paged list (its arguments: the page size, then the page), read
// on the main connection from the main thread, on a connection of its own from another.
TControllerRow ListPage(int AID, const char *AName, TMIBPageType AType)
{
  // The caller passes the page size first, but the getter wants the page first, hence the crossed
  // indices below: a call with (25, 2) asks the getter for page 2 with 25 entries.
  return Query(AID, AName, "APageSize:i,APageId:i", "Result:s",
               [AType](TTavrinController &c, const TControllerArgs &A, const TAutomationCall &) {
                 TConnectionLease con = TDatabaseCommandHelper::CreateConnection();
                 return GetListPageData(*con, AType, ArgNumber(A, 1), ArgNumber(A, 0), TTavrinController::TImpl::Temp(c),
                                        Glo()->Session()->ActiveCharset());
               });
}

using TCI = TTavrinController::TImpl;
// For members that act on the program, such as playing, queuing and editing. Choose the flags with
// care when adding a row, since they are the sole difference between a guarded command and an open
// one.
constexpr unsigned kGuarded = amGuarded;
// The same guard plus the decoding flag, used by the guarded members that take a file name.
// ShowPicture has the decoding flag without the guard.
constexpr unsigned kGuardedFile = amGuarded | amDecoded;

} // namespace

// Built once, on first use, and then shared by all controllers; C++ makes that first
// initialisation safe against two threads arriving together. The lambdas must keep no state of one
// controller and work on the one passed in.
const TAutomationTable<TTavrinController> &TTavrinController::TImpl::Table()
{
  using C = TTavrinController;
  // Ids, names and signatures are what callers bind to, so changing one breaks them. The wrappers
  // further down find their rows by name, and the order in each signature must match the indices
  // its lambda reads.
  static const TAutomationTable<C> table(
      QStringLiteral("org.tavrin.Tavrin7.TavrinController"),
      {
          PageMember(201, "ShowAlbumLink", "AAlbumID:s", mibShowAlbum, true),
          PageMember(202, "ShowArtist", "AArtist:s", mibShowArtist, true),
          PageMember(203, "ShowGenre", "AGenre:s", mibShowGenre, true),
          PageMember(204, "ShowYear", "AYear:s", mibShowYear, true),
          Member(205, "EditBiography", "AArtist:s", kGuarded, [](C &, const TControllerArgs &A) {
            // The same action edits biographies and relations, and the session flag tells it
            // which. Both rows set the flag explicitly, because it isn't reset afterwards and
            // would otherwise keep the value of the last call.
            Edit("MIBEditBiographyAction", [&](TTavrinSession &s) {
              s.SetMIBEditRelations(false);
              s.SetMIBArtist(ArgText(A, 0));
            }, [](TTavrinSession &s) { s.SetMIBArtist(QString()); });
          }),
          Member(206, "EditDiscography", "AArtist:s", kGuarded, [](C &, const TControllerArgs &A) {
            // The artist is put into the session for the duration of the action and emptied again,
            // so that a later use of the action from the menu doesn't pick up this artist.
            Edit("MIBEditDiscographyAction", [&](TTavrinSession &s) { s.SetMIBArtist(ArgText(A, 0)); },
                 [](TTavrinSession &s) { s.SetMIBArtist(QString()); });
          }),
          PageMember(207, "ShowLabel", "ALabel:s", mibShowPublisher, true),
          Member(208, "EditLabelProfile", "ALabel:s", kGuarded, [](C &, const TControllerArgs &A) {
            // Label, in the names of the members, is publisher in the session.
            Edit("MIBEditLabelProfileAction", [&](TTavrinSession &s) { s.SetMIBPublisher(ArgText(A, 0)); },
                 [](TTavrinSession &s) { s.SetMIBPublisher(QString()); });
          }),
          Member(209, "EditGenreDefinition", "AGenre:s", kGuarded, [](C &, const TControllerArgs &A) {
            Edit("MIBEditGenreDefinitionAction", [&](TTavrinSession &s) { s.SetMIBGenre(ArgText(A, 0)); },
                 [](TTavrinSession &s) { s.SetMIBGenre(QString()); });
          }),
          PageMember(210, "ShowGenreStyle", "AStyle:s", mibShowGenreStyle, false),
          Member(211, "EditGenreStyleDefinition", "AStyleID:s", kGuarded, [](C &, const TControllerArgs &A) {
            // There is no step afterwards for the ids: the style id stays in the session until the
            // next call overwrites it. The category, review and tag rows behave alike.
            Edit("MIBEditGenreStyleDefinitionAction", [&](TTavrinSession &s) { s.SetMIBStyleID(NumberArgument(ArgText(A, 0))); });
          }),
          PageMember(212, "ShowGenreCategory", "ACategoryID:s", mibShowGenreCategory, false),
          Member(213, "EditGenreCategoryDefinition", "ACategoryID:s", kGuarded, [](C &, const TControllerArgs &A) {
            Edit("MIBEditGenreCategoryDefinitionAction",
                 [&](TTavrinSession &s) { s.SetMIBCategoryID(NumberArgument(ArgText(A, 0))); });
          }),
          Member(214, "ShowPicture", "AFilename:s", amDecoded, [](C &c, const TControllerArgs &A) { TCI::ShowPicture(c, ArgText(A, 0)); }),
          Member(215, "PlaySubtrackItem", "ASubTrack:i,ADetailID:s", kGuarded,
            [](C &c, const TControllerArgs &A) { TCI::PlaySubtrackItem(c, ArgNumber(A, 0), ArgText(A, 1)); }),
          Member(216, "EditRelations", "AArtist:s", kGuarded, [](C &, const TControllerArgs &A) {
            // The counterpart of EditBiography, with the flag set to true so that the shared
            // action opens the relations.
            Edit("MIBEditBiographyAction", [&](TTavrinSession &s) {
              s.SetMIBEditRelations(true);
              s.SetMIBArtist(ArgText(A, 0));
            }, [](TTavrinSession &s) { s.SetMIBArtist(QString()); });
          }),
          PageMember(217, "ShowCountry", "ACountry:s", mibShowCountry, true),
          PageMember(218, "ShowStatistics", "", mibShowStatistics, false),
          Query(219, "Search", "ASearchString:s,ASearchType:i", "Result:s",
            [](C &, const TControllerArgs &, const TAutomationCall &) { return QString(); }),
          Member(220, "PlayAlbum", "AAlbumID:s", kGuarded, [](C &c, const TControllerArgs &A) {
            // The mode is read once and used for both the queuing and the clearing. Reading it
            // twice could give two answers if the player stopped in between.
            const std::optional<TRemoteQueueMode> mode = QueueModeOf(TCI::EnqueueMode(c));
            // Comparing the optional with Play is false for nullopt, so an unknown mode neither
            // clears nor queues.
            TCI::QueueAlbum(c, ArgText(A, 0), mode, mode == TRemoteQueueMode::Play && Glo()->Session()->ClearPlaylistBeforePlay());
          }),
          Member(221, "PlayItem", "ADetailID:s", kGuarded,
            [](C &c, const TControllerArgs &A) { TCI::QueueTrack(c, NumberArgument(ArgText(A, 0)), QueueModeOf(TCI::EnqueueMode(c))); }),
          Member(222, "PlayFileFromOffset", "AFilename:s,AOffset:i", kGuardedFile,
            [](C &c, const TControllerArgs &A) { TCI::PlayFileFromOffset(c, ArgText(A, 0), ArgNumber(A, 1)); }),
          Member(223, "AddFilesWizard", "", kGuarded, [](C &, const TControllerArgs &) { RunAction("AddFilesWizardAction"); }),
          Member(224, "AddCDWizard", "", kGuarded, [](C &, const TControllerArgs &) { RunAction("actAddAudioCD"); }),
          Member(225, "RestoreTavrin", "", 0, [](C &, const TControllerArgs &) { ShowMainWindow(false); }),
          Member(226, "JumpToPath", "APath:s", 0, [](C &, const TControllerArgs &) {}),
          Member(227, "PlaySubtrack", "ASubTrack:i,AFilename:s", kGuardedFile,
            [](C &, const TControllerArgs &A) { TCI::PlaySubtrack(ArgNumber(A, 0), ArgText(A, 1)); }),
          Member(228, "EditAlbumReview", "AAlbumID:i", kGuarded, [](C &, const TControllerArgs &A) {
            Edit("MIBEditAlbumReviewAction", [&](TTavrinSession &s) { s.SetMIBAlbumID(ArgNumber(A, 0)); });
          }),
          PageMember(229, "ShowGenreOverview", "", mibShowGenreOverview, false),
          PageMember(230, "ShowAllCountries", "", mibShowAllCountries, false),
          PageMember(231, "ShowAllPublishers", "", mibShowAllPublishers, false),
          PageMember(232, "DownloadArtistInfo", "", mibDownloadArtistInfo, false),
          Member(233, "EditAlbumTagsTE", "AAlbumID:i", kGuarded, [](C &, const TControllerArgs &A) {
            // An id of -1 stops before the session is touched, and the tag editor doesn't open.
            if (ArgNumber(A, 0) != -1)
              Edit("TagEditorMIBAction", [&](TTavrinSession &s) { s.SetMIBAlbumID(ArgNumber(A, 0)); });
          }),
          Member(234, "EnqueueAlbum", "AAlbumID:s", kGuarded,
            [](C &c, const TControllerArgs &A) { TCI::QueueAlbum(c, ArgText(A, 0), TRemoteQueueMode::Last, false); }),
          Member(235, "EditAlbumTagsTESM", "AAlbumID:s", kGuarded, [](C &, const TControllerArgs &A) {
            Edit("FileListTaggerMIBAction", [&](TTavrinSession &s) { s.SetMIBAlbumID(NumberArgument(ArgText(A, 0))); });
          }),
          Member(236, "EnqueueFile", "AFilename:s", kGuardedFile, [](C &c, const TControllerArgs &A) { TCI::EnqueueFile(c, ArgText(A, 0)); }),
          Member(237, "PlayFile", "AFilename:s", kGuardedFile, [](C &c, const TControllerArgs &A) {
            // The file has to be in the library: what is queued is its track id, and a file
            // without one is ignored. PlayFileFromOffset gives the name straight to the player
            // instead.
            const int id = TCI::FileTrack(c, ArgText(A, 0));
            if (id != -1)
              TCI::QueueTrack(c, id, TRemoteQueueMode::Play);
          }),
          Member(238, "ExploreSourcePath", "APath:s", 0, [](C &, const TControllerArgs &A) {
            // Opens the folder that holds the file: "/music/a/b.mp3" gives "/music/a/". A path
            // that already ends in a slash keeps its folder, since path() drops no more than the
            // empty last part.
            if (!ArgText(A, 0).isEmpty())
              TZ9Global::ExploreFolder(QFileInfo(ArgText(A, 0)).path() + QLatin1Char('/'));
          }),
          Member(239, "ExamineTags", "AFilename:s", kGuardedFile, [](C &, const TControllerArgs &A) { TCI::ExamineTags(ArgText(A, 0)); }),
          Member(240, "TEEditFile", "AFilename:s", kGuardedFile, [](C &c, const TControllerArgs &A) { TCI::EditFile(c, ArgText(A, 0), "TagEditor"); }),
          Member(241, "TESMEditFile", "AFilename:s", kGuardedFile,
            [](C &c, const TControllerArgs &A) { TCI::EditFile(c, ArgText(A, 0), "SpreadsheetTagger"); }),
          Member(242, "AnalyzeFile", "AFilename:s", kGuardedFile, [](C &, const TControllerArgs &A) { TCI::AnalyzeFile(ArgText(A, 0)); }),
          Member(243, "ExploreAlbumFolder", "AAlbumID:i", 0, [](C &c, const TControllerArgs &A) { TCI::ExploreAlbumFolder(c, ArgNumber(A, 0)); }),
          Member(244, "SetCollapsedState", "AName:s,AState:i", 0,
            [](C &, const TControllerArgs &A) { TCI::SetCollapsedState(ArgText(A, 0), ArgNumber(A, 1)); }),
          Member(245, "EnqueueNext", "AFilename:s", kGuardedFile, [](C &c, const TControllerArgs &A) {
            // The same look-up as PlayFile, but the track is placed after the current one and the
            // queue is never cleared.
            const int id = TCI::FileTrack(c, ArgText(A, 0));
            if (id != -1)
              TCI::QueueTrack(c, id, TRemoteQueueMode::Next);
          }),
          Member(246, "EnqueueAlbumNext", "AAlbumID:s", kGuarded,
            [](C &c, const TControllerArgs &A) { TCI::QueueAlbum(c, ArgText(A, 0), TRemoteQueueMode::Next, false); }),
          Member(247, "EditArtistInfo", "AArtistID:i", kGuarded, [](C &c, const TControllerArgs &A) { TCI::EditArtistInfo(c, ArgNumber(A, 0)); }),
          PageMember(248, "ShowTrack", "ATrackID:i", mibShowTrack, true),
          PageMember(249, "GoHome", "", mibGoHome, false),
          LaterData(250, "MIBXML_GetSearchResult", "ASearchString:s,ASearchType:i,APageSize:i,APageId:i"),
          ArtistData(251, "MIBXML_GetArtistDiscography", [](TAdoConnection &con, const QString &a, const QString &t) {
            // The session's character set is read at the time of the call, so a changed setting
            // takes effect with the next page.
            return TArtistRenderClass::GetDiscographyXMLData(a, t, true, Glo()->Session()->ActiveCharset(), &con);
          }),
          ArtistData(252, "MIBXML_GetArtistRelations", [](TAdoConnection &con, const QString &a, const QString &t) {
            return TArtistRenderClass::GetRelationsXMLData(a, t, Glo()->Session()->ActiveCharset(), &con);
          }),
          ArtistData(253, "MIBXML_GetArtistAppearances", [](TAdoConnection &con, const QString &a, const QString &t) {
            return TArtistRenderClass::GetApperancesXMLData(a, t, true, Glo()->Session()->ActiveCharset(), &con);
          }),
          ArtistData(254, "MIBXML_GetArtistRemixes", [](TAdoConnection &con, const QString &a, const QString &t) {
            return TArtistRenderClass::GetRemixesXMLData(a, t, Glo()->Session()->ActiveCharset(), &con);
          }),
          Query(255, "CurrentTrack", "", "Result:o",
            [](C &c, const TControllerArgs &, const TAutomationCall &K) { return TCI::NewCurrentTrack(c, K).value(0); }),
          Member(256, "PlayNext", "", kGuarded, [](C &c, const TControllerArgs &) { TCI::Transport(c, "NextAction", true); }),
          Member(257, "PlayPrevious", "", kGuarded, [](C &c, const TControllerArgs &) { TCI::Transport(c, "PreviousAction", true); }),
          Member(258, "PlayPause", "", kGuarded, [](C &c, const TControllerArgs &) {
            // The state is read at the moment of the call to choose the action. Without a player
            // the choice falls on PlayAction, which is left to deal with it.
            const TAbstractPlayer *player = TCI::Player(c);
            TCI::Transport(c, player && player->IsPlaying() ? "PauseAction" : "PlayAction", false);
          }),
          Query(259, "CurrentPosition", "", "Result:i", [](C &c, const TControllerArgs &, const TAutomationCall &) {
            // The position is 0 without a player, so the caller cannot tell that apart from a
            // track at its start; PlayerState makes the difference.
            const TAbstractPlayer *player = TCI::Player(c);
            return player ? player->Position() : 0;
          }),
          Query(260, "PlayerState", "", "Result:i", [](C &c, const TControllerArgs &, const TAutomationCall &) {
            // psUndefined stands for a missing player, and the state is passed on as the number of
            // its enumeration value. Reordering that enumeration would change what callers
            // receive.
            const TAbstractPlayer *player = TCI::Player(c);
            return player ? int(player->PlayerState()) : int(psUndefined);
          }),
          Member(261, "Stop", "", kGuarded, [](C &c, const TControllerArgs &) { TCI::Transport(c, "StopAction", false); }),
          Member(262, "Pause", "", kGuarded, [](C &c, const TControllerArgs &) { TCI::Transport(c, "PauseAction", false); }),
          Member(263, "StartPlay", "", kGuarded, [](C &c, const TControllerArgs &) { TCI::Transport(c, "PlayAction", false); }),
          Query(264, "IsMuted", "", "Result:i", [](C &c, const TControllerArgs &, const TAutomationCall &) {
            // The answer is a number, 1 for muted, because the signature declares an integer. A
            // missing player counts as not muted.
            const TAbstractPlayer *player = TCI::Player(c);
            return player && player->IsMuted() ? 1 : 0;
          }),
          Member(265, "Mute", "", kGuarded, [](C &c, const TControllerArgs &) {
            if (TAbstractPlayer *player = TCI::Player(c))
              player->Mute();
          }),
          Member(266, "Unmute", "", kGuarded, [](C &c, const TControllerArgs &) {
            if (TAbstractPlayer *player = TCI::Player(c))
              player->Unmute();
          }),
          Member(267, "AddUpdateAlbumPicture", "AAlbumID:i", kGuarded,
            [](C &c, const TControllerArgs &A) { TCI::AddUpdateAlbumPicture(c, ArgNumber(A, 0)); }),
          Query(268, "GetActivePlaylistCount", "", "Result:i", [](C &c, const TControllerArgs &, const TAutomationCall &) {
            // A missing queue is reported as an empty one.
            const TPLSDataModule *queue = TCI::Queue(c);
            return queue ? queue->QueueEntryCount() : 0;
          }),
          Query(269, "GetActivePlaylistEntry", "AIndex:i", "Result:o",
            [](C &c, const TControllerArgs &A, const TAutomationCall &K) { return TCI::QueueEntry(c, ArgNumber(A, 0), K).value(0); }),
          Query(270, "GetActivePlaylistEntryAsXML", "AIndex:i", "Result:s",
            [](C &, const TControllerArgs &, const TAutomationCall &) { return QString(); }),
          Member(271, "PlayActivePlaylistItem", "AIndex:i", 0,
            [](C &, const TControllerArgs &A) { BrowserEventManager().CastNotification(apPlayTrack, ArgNumber(A, 0)); }),
          PageMember(272, "ShowLastPlayedTracks", "", mibShowLastPlayedTracks, false),
          PageMember(273, "ShowTopArtistsThisWeek", "", mibShowTopArtistsThisWeek, false),
          ListPage(274, "MIBXML_GetRecentAlbums", mptRecentAlbums),
          PageMember(275, "ShowRecentAlbums", "", mibShowRecentAlbums, false),
          PageMember(276, "ShowMostPlayedTracks", "", mibShowMostPlayedTracks, false),
          ListPage(277, "MIBXML_GetMostPlayed", mptMostPlayedTracks),
          PageMember(278, "ShowFavouriteArtists", "", mibShowFavouriteArtists, false),
          ListPage(279, "MIBXML_GetFavouriteArtists", mptFavouriteArtists),
          Query(280, "MIBXML_GetLastPlayedTracks", "APageSize:i,APageId:i", "Result:s",
            [](C &c, const TControllerArgs &A, const TAutomationCall &) {
              // The page and the size are crossed as in ListPage. This list isn't one of that
              // getter's types, so it has its own function and opens its own connection.
              TConnectionLease con = TDatabaseCommandHelper::CreateConnection(true);
              return GetLastPlayedTracks(*con, ArgNumber(A, 1), ArgNumber(A, 0), c.FSources.Temp(),
                                         Glo()->Session()->ActiveCharset());
            }),
          PageMember(281, "ShowTopGenres", "", mibShowTopGenres, false),
          PageMember(282, "ShowTopYears", "", mibShowTopYears, false),
          PageMember(283, "ShowTopArtists", "", mibShowTopArtists, false),
          PageMember(284, "ShowTopPublishers", "", mibShowTopPublishers, false),
          PageMember(285, "ShowTopCountries", "", mibShowTopCountries, false),
          ListPage(286, "MIB_GetTopArtists", mptTopArtists),
          PageMember(287, "ShowFavouriteGenres", "", mibShowFavouriteGenres, false),
          ListPage(288, "MIB_GetFavouriteGenres", mptFavouriteGenres),
          PageMember(289, "ShowMostPlayedArtists", "", mibShowMostPlayedArtists, false),
          ListPage(290, "MIB_GetMostPlayedArtists", mptMostPlayedArtists),
          Member(291, "ShowPlayedTracksForPeriod", "APeriodType:i", 0,
            [](C &, const TControllerArgs &A) { TCI::PlayedTracksForPeriod(ArgNumber(A, 0)); }),
          Query(292, "MIB_GetPlayedTracksForPeriod", "ADateInterval:i,APageSize:i,APageId:i", "Result:s",
            [](C &c, const TControllerArgs &A, const TAutomationCall &) {
              // Three arguments arrive as interval, size and page, while the getter takes
              // interval, page and size: (2, 25, 1) is passed on as 2, 1, 25.
              TConnectionLease con = TDatabaseCommandHelper::CreateConnection(true);
              return GetPlayedTracksForPeriod(*con, ArgNumber(A, 0), ArgNumber(A, 2), ArgNumber(A, 1), c.FSources.Temp(),
                                              Glo()->Session()->ActiveCharset());
            }),
          PageMember(293, "ShowArtistRoot", "", mibArtistRoot, false),
          Query(294, "MIB_GetArtistList", "APageSize:i,APageId:i,AFilter:s", "Result:s",
            [](C &c, const TControllerArgs &A, const TAutomationCall &) {
              // The filter is declared as text but used as a number. Surrounding spaces are
              // dropped, and empty or other text gives 0.
              TConnectionLease con = TDatabaseCommandHelper::CreateConnection(true);
              return GetArtistList(*con, ArgNumber(A, 1), ArgNumber(A, 0), ArgText(A, 2).trimmed().toInt(), c.FSources.Temp(),
                                   Glo()->Session()->ActiveCharset());
            }),
          PageMember(295, "ShowAlbumRoot", "", mibAlbumsRoot, false),
          Query(296, "MIB_GetAlbumsList", "APageSize:i,APageId:i,ARelTypeFilter:i", "Result:s",
            [](C &c, const TControllerArgs &A, const TAutomationCall &) {
              // The filter is a real number here, the third argument, and goes to the getter after
              // the page and the size.
              TConnectionLease con = TDatabaseCommandHelper::CreateConnection(true);
              return GetAlbumsList(*con, ArgNumber(A, 1), ArgNumber(A, 0), ArgNumber(A, 2), c.FSources.Temp(),
                                   Glo()->Session()->ActiveCharset());
            }),
          PageMember(297, "ShowPublisherRoot", "", mibPublisherRoot, false),
          Query(298, "MIB_GetPublisherList", "APageSize:i,APageId:i,ACountryID:i", "Result:s",
            [](C &c, const TControllerArgs &A, const TAutomationCall &) {
              // The country's id takes the place of the filter; apart from that the row works like
              // the album list.
              TConnectionLease con = TDatabaseCommandHelper::CreateConnection(true);
              return GetPublisherList(*con, ArgNumber(A, 1), ArgNumber(A, 0), ArgNumber(A, 2), c.FSources.Temp(),
                                      Glo()->Session()->ActiveCharset());
            }),
          Query(299, "GetArtistDownloadPageFile", "AArtist:s", "Result:s",
            [](C &c, const TControllerArgs &A, const TAutomationCall &) {
              // The program's settings are the starting point, and the two folders are then
              // replaced by those of the controller's sources, so that the page is rendered with
              // the folders the controller was given.
              TMIBRenderSettings settings = TMIBRenderSettings::FromProgram();
              settings.TempFolder = c.FSources.Temp();
              settings.SkinFolder = c.FSources.Skin();
              // The main database connection: the page asks on the main thread.
              TConnectionLease con = TDatabaseCommandHelper::UseConnection(TDatabaseCommandHelper::MainConnection());
              QString error;
              const QString page = TArtistDownloadRenderClass::RenderData(
                  TArtistDownloadRenderClass::GenerateXMLPage(*con, ArgText(A, 0), false, settings.TempFolder), false,
                  settings, error);
              // An empty page means that rendering failed, and the renderer's own text becomes the
              // error. Another program sees it as a failed call; a page's call through
              // CallFromPage gets it logged.
              if (page.isEmpty())
                throw TAutomationFailure(error.toStdString());
              return page;
            }),
          Query(300, "GetArtistImage", "AArtist:s", "Result:s",
            [](C &c, const TControllerArgs &A, const TAutomationCall &) { return TCI::PictureTag(c, true, ArgText(A, 0)); }),
          Query(301, "GetAlbumImage", "AAlbumID:i", "Result:s",
            [](C &c, const TControllerArgs &A, const TAutomationCall &) { return TCI::PictureTag(c, false, ArgNumber(A, 0)); }),
          PageMember(302, "DownloadAlbumInfo", "", mibDownloadAlbumInfo, false),
          Member(303, "RenameArtist", "AArtist:s", 0, [](C &c, const TControllerArgs &A) { TCI::RenameArtist(c, ArgText(A, 0)); }),
          ArtistData(304, "MIBXML_GetVideos", [](TAdoConnection &con, const QString &a, const QString &) {
            // The third parameter is left unnamed because the video page needs no temporary
            // folder. It must stay in the list to fit the function pointer of ArtistData.
            return TArtistRenderClass::GetVideosHTMLData(a, &con);
          }),
          Member(305, "BurnAlbum", "AAlbumID:i", 0, [](C &, const TControllerArgs &A) {
            // Without the action list there is nothing to burn with, and the call ends silently.
            if (TActionDataModule *actions = TActionDataModule::Instance())
              BurnAudioCDByID(*actions, ArgNumber(A, 0));
          }),
          // The Last.fm controller tells the user itself when the service is not there.
          Member(306, "LastFMLoveCurrentTrack", "", 0, [](C &, const TControllerArgs &) { LastFMController().LoveCurrentTrack(); }),
          Member(307, "LastFMAddCurrentToPlaylist", "", 0,
            [](C &, const TControllerArgs &) { LastFMController().AddCurrentTrackToPlaylist(); }),
          Member(308, "LastFMTagItem", "", 0, [](C &, const TControllerArgs &) { TCI::LastFMTagItem(); }),
          Member(309, "SendAlbumToPortableDevice", "AAlbumID:i", kGuarded,
            [](C &, const TControllerArgs &A) { TCI::SendAlbumToPortableDevice(ArgNumber(A, 0)); }),
          TControllerRow{MakeBusMember(310, "PlayerVolume", "", "i", true, true), 0,
               [](C &c, const TControllerArgs &, const TAutomationCall &) {
                 // The one property in the table, and so the one row with a writer. Reading gives
                 // 0 without a player, and writing goes through SetVolume, which limits the range
                 // and casts the event.
                 const TAbstractPlayer *player = TCI::Player(c);
                 return QVariantList{player ? player->Volume() : 0};
               },
               [](C &c, const QVariant &AValue) { TCI::SetVolume(c, AValue.toInt()); }},
          Member(311, "SetPosition", "APosition:i", 0, [](C &c, const TControllerArgs &A) {
            // The number is handed to the player as it comes, without a limit applied here.
            if (TAbstractPlayer *player = TCI::Player(c))
              player->SetPosition(ArgNumber(A, 0));
          }),
          Query(312, "GetPosition", "", "Result:i", [](C &c, const TControllerArgs &, const TAutomationCall &) {
            // The same answer as CurrentPosition, under a second name. Keep the two alike.
            const TAbstractPlayer *player = TCI::Player(c);
            return player ? player->Position() : 0;
          }),
          Query(313, "PlayerActiveFile", "", "Result:s", [](C &c, const TControllerArgs &, const TAutomationCall &) {
            // Empty text when there is no player.
            const TAbstractPlayer *player = TCI::Player(c);
            return player ? player->ActiveFile() : QString();
          }),
          Query(314, "GetRatingForActiveFile", "", "Result:i", [](C &, const TControllerArgs &, const TAutomationCall &) {
            // The rating comes from the data kept for the playing track and not from a query for
            // the player's file, so it is as recent as that data.
            return int(TNowPlayingMetaDataManager::GetInstance().Data().Rating);
          }),
          Member(315, "EnqueueAndPlayDBItem", "ADBID:i", kGuarded,
            [](C &c, const TControllerArgs &A) { TCI::QueueTrack(c, ArgNumber(A, 0), TRemoteQueueMode::Play); }),
          Query(316, "GetFullSizeNPAlbumImage", "", "Result:s", [](C &c, const TControllerArgs &, const TAutomationCall &) {
            // Both the player, for the file, and the data module, for its album, are needed; empty
            // text is returned when either is missing. The result is a path, unlike the tag that
            // GetAlbumImage returns.
            const TAbstractPlayer *player = TCI::Player(c);
            TTavrinDataModule *data = TCI::Data(c);
            return player && data ? data->GetAlbumPicturePathByFilename(player->ActiveFile(), TDatabaseCommandHelper::MainConnection()) : QString();
          }),
      });
  return table;
}

TTavrinController::TTavrinController(TTavrinControllerSources ASources) : FSources(std::move(ASources)) {}

const TBusInterface &TTavrinController::Interface() const
{
  // The interface is derived from the table, so a new row is announced to callers without a second
  // list to maintain.
  return TImpl::Table().Interface();
}

// Decides whether a guarded member may run, and distinguishes the program's own pages from other
// programs. It is handed to the table by Invoke and must stay static for that.
bool TTavrinController::CommandsAllowed(const TAutomationCall &ACall)
{
  TActionDataModule *actions = TActionDataModule::Instance();
  // Without the action list, as early in the start or late in the shutdown, commands are refused.
  if (!actions)
    return false;
  // For a page the action list decides, as somebody is at the desktop. For another program the
  // answer follows from the state alone: with party mode active and no bypass set it is false, and
  // true in the other cases.
  if (ACall.FromPage())
    return actions->CommandAllowed(false);
  // Nobody at the desktop answers the party password for another program: in party mode it is refused.
  return actions->BypassPartyMode || !Glo()->Session()->PartyModeActive();
}

QVariantList TTavrinController::Invoke(const TBusMember &AMember, const QVariantList &AArgs, const TAutomationCall &ACall)
{
  // The permission check travels with the call, so the table can apply it to the rows that are
  // flagged for it. Page calls come through here as well.
  return TImpl::Table().Invoke(*this, AMember, AArgs, ACall, &TTavrinController::CommandsAllowed);
}

void TTavrinController::Write(const TBusMember &AMember, const QVariant &AValue, const TAutomationCall &)
{
  TImpl::Table().Write(*this, AMember, AValue);
}

// The way in for the program's own pages and for the wrappers below. It never lets a standard
// exception out: an unknown member or a failed call gives an empty list.
QVariantList TTavrinController::CallFromPage(const QString &AMember, const QVariantList &AArgs)
{
  // A name that isn't in the table ends here without a log entry, so a mistyped name in a wrapper
  // goes unnoticed until someone misses its effect.
  const TAutomationRow<TTavrinController> *row = TImpl::Table().Find(AMember, false);
  if (!row)
    return {};
  try {
    // The default call object stands for a call from within the program, in contrast to the one
    // the server passes for another program.
    return Invoke(row->Member, AArgs, TAutomationCall{});
  } catch (const std::exception &e) {
    // Failures end in the log, because a wrapper's caller has no use for an exception. Refused
    // pictures and pages that could not be rendered are recorded here.
    AddToLog(QStringLiteral("A page's call of %1 failed: %2").arg(AMember, QString::fromUtf8(e.what())), elError);
    return {};
  }
}

// True for an existing, readable picture that lies in one of the library's or the picture folders.
// It changes nothing and can be asked before offering a link.
bool TTavrinController::MayShowPicture(const QString &AFilename) const
{
  const QFileInfo info(AFilename);
  // The path is resolved before it is compared, so "/covers/../private/a.jpg" is judged as
  // "/private/a.jpg", and a link by what it points to. A file that doesn't exist gives empty text.
  const QString file = info.canonicalFilePath();
  // imageFormat asks Qt's image readers about the file, and an empty answer means none of them
  // takes it. A folder drops out at the isFile test.
  if (file.isEmpty() || !info.isFile() || QImageReader::imageFormat(file).isEmpty())
    return false;
  TTavrinSession &session = *Glo()->Session();
  // These four folders count even without a database. The library's own folders are added below,
  // to the same list.
  QStringList folders = {FSources.Temp(), Glo()->GetAlbumPicturesCachePath(), Glo()->GetExtractedPicturesPath(),
                         session.Pictures_CustomAlbumPictureFolder()};
  // Without a main connection the volumes are left out, and pictures lying beside the music are
  // then refused.
  if (TAdoConnection *con = TDatabaseCommandHelper::MainConnection()) {
    TFileVolumeList volumes;
    TTavrinDataModule::GetVolumePaths(*con, volumes);
    volumes.GetAllUniquePaths(folders);
  }
  // One containing folder is enough. Unset and missing folders are sorted out by Inside.
  return std::any_of(folders.begin(), folders.end(), [&](const QString &AFolder) { return Inside(file, AFolder); });
}

// The wrappers from here on call the table by member name instead of the helpers directly, so the
// program's own calls meet the same checks, the same error handling and the same log as those of a
// page. Each name has to match its row exactly, and the arguments must follow the row's signature.
void TTavrinController::ShowAlbumLink(const QString &A) { CallFromPage(QStringLiteral("ShowAlbumLink"), {A}); }
void TTavrinController::ShowArtist(const QString &A) { CallFromPage(QStringLiteral("ShowArtist"), {A}); }
void TTavrinController::ShowGenre(const QString &A) { CallFromPage(QStringLiteral("ShowGenre"), {A}); }
void TTavrinController::ShowYear(const QString &A) { CallFromPage(QStringLiteral("ShowYear"), {A}); }
void TTavrinController::ShowLabel(const QString &A) { CallFromPage(QStringLiteral("ShowLabel"), {A}); }
void TTavrinController::ShowGenreStyle(const QString &A) { CallFromPage(QStringLiteral("ShowGenreStyle"), {A}); }
void TTavrinController::ShowGenreCategory(const QString &A) { CallFromPage(QStringLiteral("ShowGenreCategory"), {A}); }
void TTavrinController::ShowCountry(const QString &A) { CallFromPage(QStringLiteral("ShowCountry"), {A}); }
void TTavrinController::ShowTrack(int A) { CallFromPage(QStringLiteral("ShowTrack"), {A}); }
void TTavrinController::ShowPlayedTracksForPeriod(int A) { CallFromPage(QStringLiteral("ShowPlayedTracksForPeriod"), {A}); }
// Opens a page whose name is known only at run time. "ShowStatistics" passes; "ShowArtist" is
// ignored because it needs an argument, and "Stop" because it isn't flagged as a page, so no
// command can be run this way.
void TTavrinController::ShowNamedPage(const QString &AMember)
{
  const TAutomationRow<TTavrinController> *row = TImpl::Table().Find(AMember, false);
  // Only the pages without an argument are named.
  if (row && (row->Flags & amPage) && row->Member.In.isEmpty())
    CallFromPage(AMember, {});
}
void TTavrinController::EditBiography(const QString &A) { CallFromPage(QStringLiteral("EditBiography"), {A}); }
void TTavrinController::EditDiscography(const QString &A) { CallFromPage(QStringLiteral("EditDiscography"), {A}); }
void TTavrinController::EditLabelProfile(const QString &A) { CallFromPage(QStringLiteral("EditLabelProfile"), {A}); }
void TTavrinController::EditGenreDefinition(const QString &A) { CallFromPage(QStringLiteral("EditGenreDefinition"), {A}); }
void TTavrinController::EditGenreStyleDefinition(const QString &A)
{
  CallFromPage(QStringLiteral("EditGenreStyleDefinition"), {A});
}
void TTavrinController::EditGenreCategoryDefinition(const QString &A)
{
  CallFromPage(QStringLiteral("EditGenreCategoryDefinition"), {A});
}
void TTavrinController::EditRelations(const QString &A) { CallFromPage(QStringLiteral("EditRelations"), {A}); }
void TTavrinController::EditAlbumReview(int A) { CallFromPage(QStringLiteral("EditAlbumReview"), {A}); }
void TTavrinController::EditAlbumTagsTE(int A) { CallFromPage(QStringLiteral("EditAlbumTagsTE"), {A}); }
void TTavrinController::EditAlbumTagsTESM(const QString &A) { CallFromPage(QStringLiteral("EditAlbumTagsTESM"), {A}); }
void TTavrinController::EditArtistInfo(int A) { CallFromPage(QStringLiteral("EditArtistInfo"), {A}); }
void TTavrinController::AddUpdateAlbumPicture(int A) { CallFromPage(QStringLiteral("AddUpdateAlbumPicture"), {A}); }
// Both arguments go into one list, the name first, as the row's signature has them.
void TTavrinController::SetCollapsedState(const QString &AName, int AState)
{
  CallFromPage(QStringLiteral("SetCollapsedState"), {AName, AState});
}
void TTavrinController::ExploreAlbumFolder(int A) { CallFromPage(QStringLiteral("ExploreAlbumFolder"), {A}); }
void TTavrinController::PlayAlbum(const QString &A) { CallFromPage(QStringLiteral("PlayAlbum"), {A}); }
void TTavrinController::PlayItem(const QString &A) { CallFromPage(QStringLiteral("PlayItem"), {A}); }
void TTavrinController::EnqueueAlbum(const QString &A) { CallFromPage(QStringLiteral("EnqueueAlbum"), {A}); }
void TTavrinController::EnqueueAlbumNext(const QString &A) { CallFromPage(QStringLiteral("EnqueueAlbumNext"), {A}); }
void TTavrinController::EnqueueAndPlayDBItem(int A) { CallFromPage(QStringLiteral("EnqueueAndPlayDBItem"), {A}); }
// ASubTrack at -1 has the special meaning described at the helper of the same name, and passes
// through unchanged.
void TTavrinController::PlaySubtrackItem(int ASubTrack, const QString &ADetailID)
{
  CallFromPage(QStringLiteral("PlaySubtrackItem"), {ASubTrack, ADetailID});
}
void TTavrinController::LastFMLoveCurrentTrack() { CallFromPage(QStringLiteral("LastFMLoveCurrentTrack"), {}); }
void TTavrinController::LastFMAddCurrentToPlaylist() { CallFromPage(QStringLiteral("LastFMAddCurrentToPlaylist"), {}); }
void TTavrinController::LastFMTagItem() { CallFromPage(QStringLiteral("LastFMTagItem"), {}); }
// value(0) on the empty list of a failed call gives an empty variant, so the caller receives empty
// text and no error. The other wrappers that return text do the same.
QString TTavrinController::GetArtistImage(const QString &A)
{
  return CallFromPage(QStringLiteral("GetArtistImage"), {A}).value(0).toString();
}
QString TTavrinController::GetAlbumImage(int A)
{
  return CallFromPage(QStringLiteral("GetAlbumImage"), {A}).value(0).toString();
}
// This signature takes the page first, whereas the table's member takes the size first, so the two
// are swapped here. The row's lambda swaps them once more for its getter.
QString TTavrinController::MIBXML_GetLastPlayedTracks(int APageID, int APageSize)
{
  return CallFromPage(QStringLiteral("MIBXML_GetLastPlayedTracks"), {APageSize, APageID}).value(0).toString();
}
// The period stays in front; page and size change places to fit the row.
QString TTavrinController::MIB_GetPlayedTracksForPeriod(int APeriod, int APageID, int APageSize)
{
  return CallFromPage(QStringLiteral("MIB_GetPlayedTracksForPeriod"), {APeriod, APageSize, APageID}).value(0).toString();
}
// One entry for the lists that share the signature of size and page. The member is given by name
// and must be one of those listed.
QString TTavrinController::MIBListPage(const QString &AMember, int APageID, int APageSize)
{
  static const char *const kLists[] = {"MIBXML_GetRecentAlbums", "MIBXML_GetMostPlayed", "MIBXML_GetFavouriteArtists",
                                       "MIB_GetTopArtists",      "MIB_GetFavouriteGenres", "MIB_GetMostPlayedArtists"};
  // The list keeps this method to members that are pages of data: without it a caller could run
  // any row by its name, commands included. A new list page has to be entered here as well as in
  // the table.
  if (std::none_of(std::begin(kLists), std::end(kLists), [&](const char *AName) { return AMember == QLatin1String(AName); }))
    return QString();
  return CallFromPage(AMember, {APageSize, APageID}).value(0).toString();
}

// The counterpart of MIBListPage for the artist's further pages, which take the artist's name as
// their one argument.
QString TTavrinController::MIBArtistData(const QString &AMember, const QString &AArtist)
{
  static const char *const kPages[] = {"MIBXML_GetArtistDiscography", "MIBXML_GetArtistRelations",
                                       "MIBXML_GetArtistAppearances", "MIBXML_GetArtistRemixes", "MIBXML_GetVideos"};
  // Any other member gives empty text without reaching the table, the same answer a failed page
  // gives.
  if (std::none_of(std::begin(kPages), std::end(kPages), [&](const char *AName) { return AMember == QLatin1String(AName); }))
    return QString();
  return CallFromPage(AMember, {AArtist}).value(0).toString();
}

// Connects the controller to the automation server: one shared instance, and a factory for clients
// that create their own.
void RegisterAutomationClasses(TAutomationServer &AServer, std::shared_ptr<TTavrinController> AController,
                               const TTavrinControllerSources &ASources)
{
  // The server takes a share in the program's controller, so it stays alive as long as the server
  // holds it.
  AServer.SetController(std::move(AController));
  // The sources are captured by value. The factory runs long after this function has returned,
  // when the reference ASources may no longer be valid. Each object made here gets its own copy
  // and uses the same table.
  AServer.RegisterClass(QStringLiteral("TavrinController"), [ASources] { return std::make_unique<TTavrinController>(ASources); });
  // The classes of the remaining automation objects are registered with the same sources, so that
  // their objects and the controller work on the same player and queue.
  RegisterAutomationObjectClasses(AServer, ASources);
}

} // namespace tavrin
