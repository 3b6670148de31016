#pragma once

// The web service: an HTTP server on this computer (every address only when the user allows other computers and
// set a password) whose requests, once logged in, run one at a time on the main thread. A connection thread hands
// its request to the module and waits for the reply, at most the module's limit (then 503); it then sends the
// reply, or streams the file the command named. Made and used on the main thread.

#include "platform/http/HttpServer.h"
#include "services/remote/web/WebServiceCommands.h"
#include "services/remote/web/WebServiceLogin.h"

#include <QObject>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>

namespace tavrin {

struct TWebServiceOptions
{
  int Port = 8080;                  // 0: any free port (tests)
  bool AllowOtherComputers = false; // every address instead of 127.0.0.1 only
  TWebServiceCredentials Credentials;
  std::chrono::milliseconds MainThreadLimit{30000};
  int Threads = 8;
};

class TWebServiceDataModule : public QObject
{
  Q_OBJECT

public:
  explicit TWebServiceDataModule(TWebServiceSources ASources, QObject *AParent = nullptr);
  ~TWebServiceDataModule() override; // stops the server

  // Starts (again) on the options. False with the reason when other computers are allowed without a password,
  // when no way to log in is set, or when it cannot listen; the server then stays stopped.
  bool ActivateWebServer(const TWebServiceOptions &AOptions, QString *AError = nullptr);
  void StopWebServer();
  bool Active() const { return FServer.Running(); }
  int Port() const { return FServer.Port(); }

  // Told after each start and stop (running, port): the status bar item follows.
  std::function<void(bool, int)> OnStateChanged;

  // One logged-in request on the main thread: its parameters, the session's web-service flag around the command,
  // the command and its reply (a document or a file).
  // A command with work for the connection thread hands it over in ADeferred (without one it runs here).
  http::TServerReply HandleRequest(const http::TServerRequest &ARequest,
                                   std::function<http::TServerReply()> *ADeferred = nullptr);
  // The commands (their transcoder, for the owner's encoder paths).
  TWebServiceCommands &Commands() { return FCommands; }

  // The most requests ever handled on the main thread at one time (one, unless something is wrong).
  int MostAtOnce() const { return FMostAtOnce; }

private:
  struct TJob;

  http::TServerReply Dispatch(const http::TServerRequest &ARequest); // connection thread
  void Run(const std::shared_ptr<TJob> &AJob);                      // main thread

  TWebServiceCommands FCommands;
  TWebServiceLogin FLogin;
  std::chrono::milliseconds FLimit{30000};
  http::THttpServer FServer;

  std::mutex FLock;
  std::condition_variable FChanged;
  std::set<std::shared_ptr<TJob>> FPending;
  bool FStopping = false;

  int FAtOnce = 0;
  int FMostAtOnce = 0;
};

} // namespace tavrin
