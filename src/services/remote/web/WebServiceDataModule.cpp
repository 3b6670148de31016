#include "services/remote/web/WebServiceDataModule.h"

#include "base/Exception.h"
#include "core/settings/TavrinSession.h"
#include "foundation/Journal.h"
#include "foundation/SmallRoutines.h"
#include "services/player/AbstractPlayer.h"
#include "services/playlists/NowPlayingList.h"
#include "services/remote/web/WebServerCommandHandler.h"
#include "services/remote/web/WebServiceRecords.h"

#include <QMetaObject>

#include <algorithm>
#include <thread>

namespace tavrin {

struct TWebServiceDataModule::TJob
{
  http::TServerRequest Request;
  http::TServerReply Reply;
  bool Done = false;
  bool Abandoned = false; // the connection stopped waiting: the main thread skips it
};

// What a command gives: a document, a status, a file to stream, or nothing at all (a refusal).
struct TWebServiceDataModule::TCommandResult
{
  QByteArray Document;
  int Status = 200;
  QString File;
  bool NoBody = false;

  static TCommandResult Of(int AStatus)
  {
    TCommandResult r;
    r.Status = AStatus;
    return r;
  }
  static TCommandResult Of(const QStringList &ALines)
  {
    TCommandResult r;
    r.Document = TWebServerCommandHandler::GetDataDoc(ALines);
    return r;
  }
};

namespace {

http::TServerReply Document(int AHttpStatus, const QByteArray &ABody, const QByteArray &AType)
{
  http::TServerReply reply;
  reply.Status = AHttpStatus;
  reply.Body = ABody;
  reply.ContentType = AType;
  return reply;
}

// The request line as the journal keeps it: the method, the path and the keys, never a value (a value may be a
// token, a search text or a file name).
QString RequestLine(const http::TServerRequest &ARequest)
{
  QStringList keys;
  for (const auto &pair : ARequest.Pairs)
    keys.append(QString::fromUtf8(pair.first.left(40)));
  QString path = QString::fromUtf8(ARequest.Path.left(200));
  return QStringLiteral("Web service: %1 %2 from %3 [%4]")
    .arg(QString::fromLatin1(ARequest.Method), path, ARequest.PeerAddress, keys.join(QLatin1Char(',')));
}

} // namespace

TWebServiceDataModule::TWebServiceDataModule(TWebServiceSources ASources, QObject *AParent)
  : QObject(AParent), FSources(std::move(ASources)), FServer([this](const http::TServerRequest &R) { return Dispatch(R); })
{
}

TWebServiceDataModule::~TWebServiceDataModule() { StopWebServer(); }

TTavrinSession &TWebServiceDataModule::Session() const
{
  return FSources.Session ? *FSources.Session : *TTavrinSession::GetInstance();
}

IWebServiceActions &TWebServiceDataModule::Actions() const
{
  static IWebServiceActions none;
  return FSources.Actions ? *FSources.Actions : none;
}

TAbstractPlayer *TWebServiceDataModule::Player() const { return FSources.Player ? FSources.Player() : nullptr; }

TNowPlayingList *TWebServiceDataModule::Queue() const { return FSources.Queue ? FSources.Queue() : nullptr; }

bool TWebServiceDataModule::ActivateWebServer(const TWebServiceOptions &AOptions, QString *AError)
{
  StopWebServer();
  auto fail = [&](const QString &AWhy) {
    if (AError)
      *AError = AWhy;
    AddToLog(QStringLiteral("Could not start Tavrin Web Service. Message: ") + AWhy, elError);
    return false;
  };
  if (AOptions.AllowOtherComputers && AOptions.Credentials.Password.isEmpty())
    return fail(QStringLiteral("Other computers may only connect once a password is set"));
  if (AOptions.Credentials.Password.isEmpty() && AOptions.Credentials.Token.isEmpty())
    return fail(QStringLiteral("Neither a password nor a token is set"));
  FLogin.SetCredentials(AOptions.Credentials);
  FLimit = AOptions.MainThreadLimit;
  http::TServerOptions options;
  options.Address = AOptions.AllowOtherComputers ? QStringLiteral("0.0.0.0") : QStringLiteral("127.0.0.1");
  options.Port = AOptions.Port;
  options.Threads = AOptions.Threads;
  QString error;
  if (!FServer.Start(options, &error))
    return fail(error);
  AddToLog(QStringLiteral("Webserver started on port: %1").arg(FServer.Port()));
  if (OnStateChanged)
    OnStateChanged(true, FServer.Port());
  return true;
}

void TWebServiceDataModule::StopWebServer()
{
  const bool wasRunning = FServer.Running();
  {
    // Connections waiting for this thread would keep the server's threads, and so Stop, from ending.
    std::lock_guard lock(FLock);
    FStopping = true;
    for (const auto &job : FPending)
      job->Abandoned = true;
  }
  FChanged.notify_all();
  FServer.Stop();
  {
    std::lock_guard lock(FLock);
    FStopping = false;
  }
  if (wasRunning) {
    AddToLog(QStringLiteral("Webserver stopped"));
    if (OnStateChanged)
      OnStateChanged(false, 0);
  }
}

http::TServerReply TWebServiceDataModule::Dispatch(const http::TServerRequest &ARequest)
{
  AddToLog(RequestLine(ARequest));
  std::chrono::milliseconds wait{0};
  if (!FLogin.Check(ARequest, &wait)) {
    {
      std::unique_lock lock(FLock);
      FChanged.wait_for(lock, wait, [this] { return FStopping; });
    }
    AddToLog(QStringLiteral("Web service: login refused from %1").arg(ARequest.PeerAddress), elWarning);
    http::TServerReply reply = Document(401, QByteArrayLiteral("Unauthorized"), "text/plain");
    reply.Headers.append({QByteArrayLiteral("WWW-Authenticate"), TWebServiceLogin::Challenge()});
    return reply;
  }

  auto job = std::make_shared<TJob>();
  job->Request = ARequest;
  {
    std::lock_guard lock(FLock);
    if (FStopping)
      return Document(503, QByteArrayLiteral("Service unavailable"), "text/plain");
    FPending.insert(job);
  }
  QMetaObject::invokeMethod(this, [this, job] { Run(job); }, Qt::QueuedConnection);
  std::unique_lock lock(FLock);
  FChanged.wait_for(lock, FLimit, [&] { return job->Done || job->Abandoned; });
  FPending.erase(job);
  if (!job->Done) {
    job->Abandoned = true;
    return Document(503, QByteArrayLiteral("Service unavailable"), "text/plain");
  }
  return std::move(job->Reply);
}

void TWebServiceDataModule::Run(const std::shared_ptr<TJob> &AJob)
{
  {
    std::lock_guard lock(FLock);
    if (AJob->Abandoned)
      return;
  }
  ++FAtOnce;
  FMostAtOnce = std::max(FMostAtOnce, FAtOnce);
  http::TServerReply reply = HandleRequest(AJob->Request);
  --FAtOnce;
  {
    std::lock_guard lock(FLock);
    AJob->Reply = std::move(reply);
    AJob->Done = true;
  }
  FChanged.notify_all();
}

http::TServerReply TWebServiceDataModule::HandleRequest(const http::TServerRequest &ARequest)
{
  TWebServerCommandHandler &handler = TWebServerCommandHandler::GetInstance();
  TTavrinSession &session = Session();
  TCommandResult result;
  try {
    handler.ParseParams(ARequest.Pairs);
    session.SetWebServiceCall(true);
    const QString method = handler.Params().Method;
    result = handler.IsKnownCommand(method) ? RunCommand(method.toLower()) : TCommandResult::Of(404);
    session.SetWebServiceCall(false);
  } catch (const std::exception &e) {
    session.SetWebServiceCall(false);
    const auto *own = dynamic_cast<const Exception *>(&e);
    AddToLog(QStringLiteral("Web service: the command failed: %1")
               .arg(own ? own->Message() : QString::fromUtf8(e.what())),
             elError);
    return Document(500, QByteArrayLiteral("Internal server error"), "text/plain");
  }
  if (result.NoBody)
    return Document(200, QByteArray(), TWebServerCommandHandler::XMLContentType());
  if (!result.File.isEmpty()) {
    http::TServerReply reply;
    reply.File = result.File;
    reply.ContentType = TWebServerCommandHandler::GetMIMEType(result.File);
    return reply;
  }
  if (result.Document.isEmpty())
    result.Document = TWebServerCommandHandler::GetStatusOKDoc(result.Status);
  return Document(200, result.Document, TWebServerCommandHandler::XMLContentType());
}

TWebServiceDataModule::TCommandResult TWebServiceDataModule::RunCommand(const QString &ACommand)
{
  // Queueing a track asks the action list whether commands are allowed now; in party mode its answer would be a
  // password dialog on the desktop, which no remote user can answer: refused, with no body.
  static const QStringList guarded{QStringLiteral("player.playdatabaseitem"), QStringLiteral("player.enqueuenext"),
                                   QStringLiteral("player.enqueuelast")};
  if (guarded.contains(ACommand) && Session().PartyModeActive()) {
    TCommandResult refused;
    refused.NoBody = true;
    return refused;
  }
  bool handled = false;
  TCommandResult result = RunPlayerCommand(ACommand, handled);
  if (!handled)
    result = RunVersionCommand(ACommand, handled);
  if (!handled)
    return TCommandResult::Of(404); // a command this program does not answer yet
  return result;
}

TWebServiceDataModule::TCommandResult TWebServiceDataModule::RunPlayerCommand(const QString &ACommand, bool &AHandled)
{
  const TWebServiceParams &params = TWebServerCommandHandler::GetInstance().Params();
  IWebServiceActions &actions = Actions();
  TAbstractPlayer *player = Player();
  AHandled = true;
  if (ACommand == QLatin1String("player.play")) {
    if (player && player->IsPlaying())
      actions.Pause();
    else
      actions.Play();
    return TCommandResult::Of(200);
  }
  if (ACommand == QLatin1String("player.pause")) {
    actions.Pause();
    return TCommandResult::Of(200);
  }
  if (ACommand == QLatin1String("player.stop")) {
    actions.Stop();
    return TCommandResult::Of(200);
  }
  if (ACommand == QLatin1String("player.next") || ACommand == QLatin1String("player.previous")) {
    const bool next = ACommand == QLatin1String("player.next");
    if (!(next ? actions.NextEnabled() : actions.PreviousEnabled()))
      return TCommandResult::Of(204);
    next ? actions.Next() : actions.Previous();
    return TCommandResult::Of(200);
  }
  if (ACommand == QLatin1String("player.getvolume"))
    return TCommandResult::Of(TWSPlayerCommand{QStringLiteral("volume"), player ? player->Volume() : 0}.ToXML());
  if (ACommand == QLatin1String("player.setvolume")) {
    const int volume = TWebServiceParams::Number(params.Volume);
    if (volume < 0)
      return TCommandResult::Of(204);
    if (player)
      player->SetVolume(std::min(volume, 255)); // the player's scale ends at 255
    actions.VolumeChanged();
    return TCommandResult::Of(200);
  }
  if (ACommand == QLatin1String("player.getposition"))
    return TCommandResult::Of(TWSPlayerCommand{QStringLiteral("position"), player ? player->Position() : 0}.ToXML());
  if (ACommand == QLatin1String("player.setposition")) {
    const int position = TWebServiceParams::Number(params.Position);
    if (position < 0)
      return TCommandResult::Of(204);
    if (player)
      player->SetPosition(position);
    return TCommandResult::Of(200);
  }
  if (ACommand == QLatin1String("player.getstate")) {
    TWSPlayerState state;
    if (player)
      state.Populate(*player, actions.NowPlayingRating());
    return TCommandResult::Of(state.ToXML());
  }
  if (ACommand == QLatin1String("player.getplayqueue")) {
    TWSPlayQueueTracks tracks;
    if (const TNowPlayingList *queue = Queue())
      tracks.PopulateFromPlayQueue(*queue, actions.FavouriteTrackIDs());
    return TCommandResult::Of(tracks.ToXML());
  }
  if (ACommand == QLatin1String("player.getactiveindex")) {
    const TNowPlayingList *queue = Queue();
    TWSPlayerCommand command{QStringLiteral("active-index"), queue ? queue->ActiveIndex() : -1,
                             actions.NowPlayingDatabaseID()};
    return TCommandResult::Of(command.ToXML());
  }
  if (ACommand == QLatin1String("player.playfileatindex")) {
    const int index = TWebServiceParams::Number(params.Index);
    if (index != -1)
      actions.PlayQueueEntry(index);
    return TCommandResult::Of(200);
  }
  if (ACommand == QLatin1String("player.clearplayqueue")) {
    actions.ClearPlayQueue();
    return TCommandResult::Of(200);
  }
  if (ACommand == QLatin1String("player.randomize")) {
    actions.RandomizePlayQueue();
    return TCommandResult::Of(200);
  }
  AHandled = false;
  return {};
}

TWebServiceDataModule::TCommandResult TWebServiceDataModule::RunVersionCommand(const QString &ACommand, bool &AHandled)
{
  AHandled = true;
  if (ACommand == QLatin1String("kvx.getver"))
    return TCommandResult::Of(TWSPlayerCommand{QStringLiteral("kvxver"), TAVRIN_VERSION_MAJOR}.ToXML());
  if (ACommand == QLatin1String("kvx.getbuildnumber"))
    return TCommandResult::Of(TWSPlayerCommand{QStringLiteral("kvxver"), GetAppBuildNumber()}.ToXML());
  if (ACommand == QLatin1String("kvx.ascredentialsok"))
    return TCommandResult::Of(
      TWSPlayerCommand{QStringLiteral("kvxver"), -1, Actions().LastFMCredentialsSet() ? 1 : 0}.ToXML());
  AHandled = false;
  return {};
}

} // namespace tavrin
