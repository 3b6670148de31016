/*
 * Turns requests from outside the program into calls on the current TRemotePlayback, and its state
 * into replies. Numbered commands, texts and requests come in through Command, Text and Request,
 * which give 0, an empty text or no action until the application is loaded and a player exists.
 * The desktop's media controls use the MPRIS methods, which count in microseconds where the player
 * counts in whole seconds. Player events flow the other way, to the MPRIS service, once SetMpris
 * has supplied one. Window actions go through replaceable callbacks set in the constructor.
 */
#include "shell/mainwindow/RemoteCommands.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "foundation/QWJClassHelperBase.h"
#include "database/TavrinDataModule.h"
#include "foundation/Journal.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/mainwindow/TavrinMainForm.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>
#include <QWidget>

#include <cmath>

namespace tavrin {

namespace {

// A function-local static is built on first use, so the slot does not depend on the order in which
// other statics are initialised.
std::unique_ptr<TRemotePlayback> &RemotePlaybackSlot()
{
  static std::unique_ptr<TRemotePlayback> slot;
  return slot;
}

// Not owned: whoever sets it must pass null before the interface is destroyed.
TMessageInterface *gOutsideNotices = nullptr;

// Rounds a / b (b > 0, a >= 0) to the nearest integer, ties to the even neighbour.
int RoundEvenQuotient(qint64 a, qint64 b)
{
  qint64 q = a / b;
  const qint64 twice = 2 * (a % b);
  // Comparing twice the remainder with b finds the half without floating point. 2550 / 100 leaves
  // 25 and a tie, and 25 is odd, so the result is 26; 7650 / 100 ties at 76, which is even and
  // stays.
  if (twice > b || (twice == b && (q & 1)))
    ++q;
  return int(q);
}

QString JoinedFields(const QStringList &AFields) { return AFields.join(QLatin1Char('\t')); }

} // namespace

void ShowMainWindow(bool AToggleMinimized)
{
  QWidget *form = Glo()->Owner();
  if (!form)
    return;
  // Only a window that is not minimised is minimised here; a minimised one falls through and is
  // restored, which makes the call a toggle.
  if (AToggleMinimized && !form->isMinimized()) {
    form->showMinimized();
    return;
  }
  if (form->isMinimized())
    form->setWindowState((form->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  form->show();
  form->raise();
  form->activateWindow();
}

void ResumeFromStandby(TTavrinMainForm *AForm)
{
  AddToLog(QStringLiteral("Resume from standby"));
  if (AForm && AForm->DataModule())
    AForm->DataModule()->RefreshConnection();
}

// Falls back to one shared default object while none is set, so callers need no null check. A
// reference must not be kept across SetRemotePlayback, which destroys the previous object.
TRemotePlayback &RemotePlayback()
{
  static TRemotePlayback none;
  return RemotePlaybackSlot() ? *RemotePlaybackSlot() : none;
}

void SetRemotePlayback(std::unique_ptr<TRemotePlayback> APlayback) { RemotePlaybackSlot() = std::move(APlayback); }

void SetOutsideNotices(TMessageInterface *AInterface) { gOutsideNotices = AInterface; }

void SendOutsideNotice(int ACommand)
{
  if (gOutsideNotices)
    gOutsideNotices->SendNotice(ACommand);
}

// Sets the default callbacks, prepares the timer of command 127 and registers for events last,
// when the object is ready to receive them.
TRemoteCommands::TRemoteCommands()
{
  OnExit = [] {
    if (TActionDataModule *m = TActionDataModule::Instance())
      m->ExitAction->trigger();
  };
  OnToggleMinimized = [] { ShowMainWindow(true); };
  OnRaise = [] { ShowMainWindow(false); };
  OnCommandAllowed = [] {
    TActionDataModule *m = TActionDataModule::Instance();
    // Without an action module there is nothing to ask, and the command is allowed.
    return !m || m->CommandAllowed(false);
  };
  Clock = [] {
    // Static, so it counts from the first call made by any instance; only differences between
    // readings matter.
    static QElapsedTimer clock;
    if (!clock.isValid())
      clock.start();
    return clock.elapsed();
  };
  // The auto-enqueue dialog opens after the caller's call has returned.
  FPendingAPITimer.setSingleShot(true);
  // Starting a running timer begins the wait anew, so several 127 commands within half a second
  // open one dialog.
  FPendingAPITimer.setInterval(500);
  // The lambda may capture this without a context object, because the timer is a member and its
  // connection ends with it.
  QObject::connect(&FPendingAPITimer, &QTimer::timeout, [this] {
    P().ConfigureAutoEnqueue();
    OnRaise();
  });
  ApplicationEventManager().RegisterListener(this);
}

TRemoteCommands::~TRemoteCommands() { ApplicationEventManager().UnregisterListener(ListenerUniqueID()); }

// Looked up on each call, so a playback set later takes effect at once.
TRemotePlayback &TRemoteCommands::P() const { return RemotePlayback(); }

int TRemoteCommands::PercentToVolume(int APercent)
{
  // 50 percent is 12750 / 100, a tie at 127, and gives 128; VolumeToPercent(128) gives 50 again.
  return RoundEvenQuotient(qint64(std::clamp(APercent, 0, 100)) * 255, 100);
}

int TRemoteCommands::VolumeToPercent(int AVolume)
{
  return RoundEvenQuotient(qint64(std::clamp(AVolume, 0, 255)) * 100, 255);
}

bool TRemoteCommands::AcceptableAudio(const QString &AText)
{
  const QUrl url(AText, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  // A web address is judged by its form alone, without contacting the host. Whatever has another
  // scheme must pass as a local file below.
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
    return url.isValid() && !url.host().isEmpty();
  // Relative paths are refused, since they would depend on the program's working directory.
  if (!AText.startsWith(QLatin1Char('/')))
    return false;
  const QFileInfo info(AText);
  return info.exists() && info.isFile() && TQWJClassHelperBase::ValidAudioFile(AText);
}

bool TRemoteCommands::AcceptablePicture(const QString &AFilename)
{
  if (!AFilename.startsWith(QLatin1Char('/')))
    return false;
  const QFileInfo info(AFilename);
  // An empty file and one of exactly MaxCoverSize are both refused.
  if (!info.exists() || !info.isFile() || info.size() <= 0 || info.size() >= MaxCoverSize)
    return false;
  // The picture's kind by its content, not its name.
  return !QImageReader::imageFormat(AFilename).isEmpty();
}

QString TRemoteCommands::EntryText(const TRemoteEntry &AEntry)
{
  return JoinedFields({AEntry.Artist, AEntry.Title, QString::number(AEntry.Length), AEntry.Filename,
                       QString::number(AEntry.Rating)});
}

// Gives 18 tab-separated fields whose places are fixed. A stream fills 1, 2, 9 and 18 and leaves
// the others empty, so that the file stays ninth and the bitrate last for a caller who splits by
// position.
QString TRemoteCommands::NowPlayingText() const
{
  TRemotePlayback &p = P();
  const QString file = p.ActiveFile();
  if (file.isEmpty())
    return QString();
  const TRemoteNowPlaying m = p.NowPlaying();
  QStringList fields;
  if (p.PlayingStream()) {
    // Without an active entry the stream has no title to report: no answer.
    if (p.ActiveIndex() < 0)
      return QString();
    fields << p.StreamTitle() << p.Entry(p.ActiveIndex()).Title;
    for (int i = 3; i <= 8; ++i)
      fields << QString();
    fields << file;
    for (int i = 10; i <= 17; ++i)
      fields << QString();
    fields << QString::number(m.Bitrate);
    return JoinedFields(fields);
  }
  fields << m.Title << m.Artist << m.Album << m.Genre << QString::number(m.Year) << m.Comment
         << QString::number(m.Track) << QString::number(m.Length) << file
         << QString::number(TQWJClassHelper::DownsizeRating(uint8_t(std::clamp(m.Rating, 0, 255))))
         << m.PictureFile << m.Composer << m.Lyricist << m.Publisher << m.Conductor << m.Producer << m.Copyright
         << QString::number(m.Bitrate);
  return JoinedFields(fields);
}

int TRemoteCommands::Command(int ACommand, int AArgument)
{
  TTavrinSession &session = *Glo()->Session();
  // Nothing before start-up has finished; the callback registration says so by its 0.
  if (!session.AppLoaded())
    return 0;
  // Answered before the player check: it tells that the program has loaded, even when there is no
  // player yet.
  if (ACommand == 120)
    return 1;
  if (!P().HasPlayer())
    return 0;
  // Commands without an answer, and unknown ones, leave this at 0.
  int result = 0;
  RunCommand(ACommand, AArgument, result);
  return result;
}

void TRemoteCommands::RunCommand(int ACommand, int AArgument, int &AResult)
{
  TRemotePlayback &p = P();
  TTavrinSession &session = *Glo()->Session();
  switch (ACommand) {
  case 100: p.Play(); break;
  case 101: p.Pause(); break;
  case 102: p.ForcePause(); break;
  case 103: p.Stop(); break;
  case 104: p.Next(); break;
  case 105: p.Previous(); break;
  case 108: p.SetVolume(PercentToVolume(AArgument)); break;
  case 109: AResult = VolumeToPercent(p.Volume()); break;
  case 113: AResult = p.Length(); break;
  case 114: p.SetPosition(std::max(0, AArgument)); break;
  case 115: AResult = p.State() == 1 ? 1 : 0; break;
  case 116: AResult = p.State() == 2 ? 1 : 0; break;
  case 117: AResult = p.QueueCount(); break;
  case 118:
    // Positions count from 0, so with 5 entries 4 is the last one accepted.
    if (AArgument >= 0 && AArgument < p.QueueCount())
      p.PlayItem(AArgument);
    break;
  case 121: AResult = p.ActiveIndex(); break;
  case 122: AResult = p.Position(); break;
  case 124: OnToggleMinimized(); break;
  case 125: AResult = p.State() == 1 ? 1 : p.State() == 2 ? 2 : 0; break;
  case 127: FPendingAPITimer.start(); break;
  case 128: {
    // The end mode is one byte; a value beyond it would be kept truncated, so it is refused.
    const int mode = AArgument & 0xFFFF;
    if (mode <= 255) {
      Glo()->Reg()->SetPREFS_AutoEnqueueMode(mode);
      session.SetAutoEnqueueMode(uint8_t(mode));
    }
    break;
  }
  case 130: AResult = session.RepeatActive() ? 1 : 0; break;
  case 131: OnExit(); break;
  case 132:
  case 639: {
    // The rating is the low byte, 0 to 10. The file must exist on disk, which leaves out web
    // streams.
    const int rating = AArgument & 0xFF;
    if (rating <= 10 && !p.ActiveFile().isEmpty() && QFileInfo::exists(p.ActiveFile()))
      p.RateActiveSong(rating);
    break;
  }
  case 133: {
    const TRemoteNowPlaying m = p.NowPlaying();
    // The channel field is reported one higher, so a stored 1 is answered as 2.
    AResult = AArgument == 0 ? m.SampleRate : AArgument == 1 ? m.Bitrate : AArgument == 2 ? m.Channels + 1 : 0;
    break;
  }
  default: break;
  }
}

QString TRemoteCommands::Text(int ACommand, int AArgument)
{
  if (!Glo()->Session()->AppLoaded() || !P().HasPlayer())
    return QString();
  switch (ACommand) {
  case 110: return NowPlayingText();
  case 119: return EntryText(P().Entry(AArgument));
  case 801:
    if (P().ActiveFile().isEmpty() || P().PlayingStream())
      return QString();
    return P().NowPlaying().Lyrics;
  default: return QString();
  }
}

void TRemoteCommands::Request(int AKind, const QString &AText)
{
  if (!Glo()->Session()->AppLoaded() || !P().HasPlayer())
    return;
  switch (AKind) {
  case 800:
    // A cover is taken only while the session option allows it, and only after the picture check.
    if (Glo()->Session()->AutoApplyCoversFromCAD() && AcceptablePicture(AText))
      P().ApplyCover(AText);
    break;
  case 802:
  case 803:
    // Both kinds pass the same check; they differ in the flag handed to AddFile, true for 802.
    if (AcceptableAudio(AText))
      P().AddFile(AText, AKind == 802);
    break;
  default: break;
  }
}

bool TRemoteCommands::KeyAccepted()
{
  if (Glo()->Session()->Busy())
    return false;
  const qint64 now = Clock();
  // FLastKey is -1 until the first key, which therefore passes. A dropped key does not move the
  // time: presses at 0, 100, 200 and 300 ms are accepted at 0 and 300, so a held key still acts
  // now and then. All keys that ask here share this one time.
  if (FLastKey >= 0 && now - FLastKey < KeyRepeatMs)
    return false;
  FLastKey = now;
  return true;
}

void TRemoteCommands::Raise() { OnRaise(); }

void TRemoteCommands::Quit() { OnExit(); }

void TRemoteCommands::Next()
{
  if (KeyAccepted())
    P().Next();
}

void TRemoteCommands::Previous()
{
  if (KeyAccepted())
    P().Previous();
}

void TRemoteCommands::Pause()
{
  // Repeats need no time limit here, as the request counts only while the state is 1 (playing).
  if (P().State() == 1)
    P().Pause();
}

void TRemoteCommands::PlayPause()
{
  // The key check runs first, so a press that OnCommandAllowed then refuses still starts the
  // repeat interval.
  if (!KeyAccepted() || !OnCommandAllowed())
    return;
  // The Play/Pause key: pauses what plays; otherwise plays, as the Play key does (a paused track resumes, a
  // stopped player starts the queue's active or first entry).
  if (P().State() == 1)
    P().Pause();
  else
    P().Play();
}

void TRemoteCommands::Stop()
{
  if (KeyAccepted())
    P().Stop();
}

void TRemoteCommands::Play()
{
  if (P().State() != 1)
    P().Play();
}

void TRemoteCommands::Seek(qlonglong AOffset)
{
  if (!CanSeek())
    return;
  // AOffset is in microseconds and may be negative. At 100 s of 180 s, an offset of 90000000 aims
  // at 190 s and moves to the next track; at 5 s, an offset of -10000000 aims below the start and
  // goes to 0.
  const qlonglong target = qlonglong(P().Position()) * 1000000 + AOffset;
  if (target >= qlonglong(P().Length()) * 1000000) {
    P().Next();
    return;
  }
  P().SetPosition(int(std::max<qlonglong>(0, target) / 1000000));
  // Announces the position read back from the player, not the one asked for.
  if (FMpris)
    FMpris->AnnounceSeeked(Position());
}

void TRemoteCommands::SetPosition(const QString &ATrackId, qlonglong APosition)
{
  // A position for another track than the one playing is stale: ignored, as is one beyond the track.
  if (!CanSeek() || ATrackId != TrackIdOfActive() || APosition < 0 ||
      APosition > qlonglong(P().Length()) * 1000000)
    return;
  P().SetPosition(int(APosition / 1000000));
  if (FMpris)
    FMpris->AnnounceSeeked(Position());
}

void TRemoteCommands::OpenUri(const QString &AUri)
{
  const QUrl url(AUri, QUrl::StrictMode);
  // A file address becomes a plain path, because AcceptableAudio takes local files only by
  // absolute path. Other addresses go on unchanged and are checked in Request.
  const QString text = url.isLocalFile() ? url.toLocalFile() : AUri;
  Request(802, text);
}

QString TRemoteCommands::PlaybackStatus() const
{
  switch (P().State()) {
  case 1: return QStringLiteral("Playing");
  case 2: return QStringLiteral("Paused");
  default: return QStringLiteral("Stopped");
  }
}

QString TRemoteCommands::LoopStatus() const
{
  return Glo()->Session()->RepeatActive() ? QStringLiteral("Playlist") : QStringLiteral("None");
}

void TRemoteCommands::SetLoopStatus(const QString &AStatus)
{
  // Repeat is the whole queue's: "Track" comes as close as the player gets.
  const bool repeat = AStatus == QLatin1String("Playlist") || AStatus == QLatin1String("Track");
  // An unknown status is ignored and leaves the current setting alone.
  if (!repeat && AStatus != QLatin1String("None"))
    return;
  Glo()->Reg()->SetRepeatActive(repeat);
  Glo()->Session()->SetRepeatActive(repeat);
}

double TRemoteCommands::Volume() const { return std::clamp(P().Volume(), 0, 255) / 255.0; }

void TRemoteCommands::SetVolume(double AVolume)
{
  // NaN passes through std::clamp unchanged and has no integer to round to, so values that are not
  // finite are ignored. 0.5 is 127.5 and becomes 128.
  if (std::isfinite(AVolume))
    P().SetVolume(int(std::lround(std::clamp(AVolume, 0.0, 1.0) * 255)));
}

qlonglong TRemoteCommands::Position() const { return qlonglong(P().Position()) * 1000000; }

QString TRemoteCommands::TrackIdOfActive() const
{
  if (P().ActiveFile().isEmpty() || P().ActiveIndex() < 0)
    return TMprisService::NoTrack().path();
  // The id comes from the entry's IndexID, not from its place in the queue. SetPosition compares
  // against this same text.
  return TMprisService::TrackPath(P().Entry(P().ActiveIndex()).IndexID).path();
}

QVariantMap TRemoteCommands::Metadata() const
{
  QVariantMap m;
  TRemotePlayback &p = P();
  // The track id is present even when nothing is active, and is then the only entry.
  m.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(TrackIdOfActive())));
  const QString file = p.ActiveFile();
  if (file.isEmpty())
    return m;
  const TRemoteNowPlaying n = p.NowPlaying();
  const TRemoteEntry e = p.Entry(p.ActiveIndex());
  // The file's own tags win; a stream falls back to its stream title, a file to the title of its
  // queue entry.
  const QString title = !n.Title.isEmpty() ? n.Title : p.PlayingStream() ? p.StreamTitle() : e.Title;
  const QString artist = !n.Artist.isEmpty() ? n.Artist : e.Artist;
  m.insert(QStringLiteral("xesam:url"),
           p.PlayingStream() ? file : QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded));
  if (!title.isEmpty())
    m.insert(QStringLiteral("xesam:title"), title);
  // MPRIS defines artist and genre as lists of strings, so a single name is wrapped in a list.
  if (!artist.isEmpty())
    m.insert(QStringLiteral("xesam:artist"), QStringList{artist});
  if (!n.Album.isEmpty())
    m.insert(QStringLiteral("xesam:album"), n.Album);
  if (!n.Genre.isEmpty())
    m.insert(QStringLiteral("xesam:genre"), QStringList{n.Genre});
  if (n.Track > 0)
    m.insert(QStringLiteral("xesam:trackNumber"), n.Track);
  // The player's length is preferred; the one from the track's data stands in while the player
  // reports none.
  const int length = p.Length() > 0 ? p.Length() : n.Length;
  if (length > 0)
    m.insert(QStringLiteral("mpris:length"), qlonglong(length) * 1000000);
  // A picture that is no longer on disk is left out, so that no dead address is published.
  if (!n.PictureFile.isEmpty() && QFileInfo(n.PictureFile).isFile())
    m.insert(QStringLiteral("mpris:artUrl"), QUrl::fromLocalFile(n.PictureFile).toString(QUrl::FullyEncoded));
  return m;
}

bool TRemoteCommands::CanGoNext() const { return P().CanGoNext(); }

bool TRemoteCommands::CanGoPrevious() const { return P().CanGoPrevious(); }

// An active file is enough, even when the queue has been emptied.
bool TRemoteCommands::CanPlay() const { return P().QueueCount() > 0 || !P().ActiveFile().isEmpty(); }

bool TRemoteCommands::CanPause() const { return P().State() == 1; }

// Seek and SetPosition both rely on this: without a known length they could not tell where the
// track ends.
bool TRemoteCommands::CanSeek() const { return !P().PlayingStream() && P().Length() > 0; }

void TRemoteCommands::OnTavrinEvent(TTavrinEvent AEventType, const QVariant &, QObject *)
{
  switch (AEventType) {
  case puOnTrackChange:
  case puOnStateChanged:
  case puOnVolumeChanged:
  case puOnTimer:
    // There is no service until SetMpris is called, and events may arrive earlier because the
    // constructor already registers for them.
    if (FMpris)
      FMpris->Changed();
    break;
  default: break;
  }
}

} // namespace tavrin
