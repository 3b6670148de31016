#pragma once

// One run of the Audioscrobbler 1.1 exchange: the handshake when the last one is more than 300 seconds old, then
// the oldest play of the cache posted. The run never removes the play; its owner does once the outcome is
// arOK. The handshake state goes in with the inputs and comes back with the outcome, so it lives from run to
// run in the owner.
//
// Replies are read strictly: only a first line that is "OK" once trimmed accepts a play, and any handshake
// reply other than UPTODATE or UPDATE clears the state (a challenge handed in is not kept after BADUSER).

#include "platform/http/HttpClient.h"
#include "services/online/lastfm/AudioScrobblerCache.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

namespace tavrin {

class TFunctionThread;

enum TAudioScrobblerResult { arUndefined, arOK, arBadAuth, arFailed, arError };

struct TAudioScrobblerHandshake
{
  QDateTime LastHandshake;  // UTC; invalid when there is none
  QString MD5Challenge;
  QString SubmitURL;
  int Interval = 0;
};

struct TAudioScrobblerSubmitInput
{
  TAudioScrobblerHandshake Handshake;
  QString UserName;
  QString Password;
  http::TProxy Proxy;
  // The handshake server ("http://post.audioscrobbler.com/"): the query is added to it.
  QString HandshakeURL;
  int ConnectTimeoutMs = 5000;
  int TotalTimeoutMs = 12000;  // for each request
  // The log is kept only when set (the session's "LogLastFm"); it then continues the file's lines.
  bool KeepLog = false;
  QString LogFilename;
};

struct TAudioScrobblerSubmitOutcome
{
  TAudioScrobblerHandshake Handshake;
  bool SubmitOK = false;
  QString SubmitMessage;
  TAudioScrobblerResult AudioScrobblerResult = arUndefined;
};

class TAudioScrobblerSubmitRun
{
public:
  TAudioScrobblerSubmitRun(TAudioScrobblerCache &ACache, TAudioScrobblerSubmitInput AInput);
  ~TAudioScrobblerSubmitRun();
  TAudioScrobblerSubmitRun(const TAudioScrobblerSubmitRun &) = delete;
  TAudioScrobblerSubmitRun &operator=(const TAudioScrobblerSubmitRun &) = delete;

  // The run; ATerminate set by another thread skips what has not started and ends a request in progress.
  void Execute(const std::atomic_bool &ATerminate);
  const TAudioScrobblerSubmitOutcome &Outcome() const { return FOutcome; }

  // md5(md5(password) + challenge), lower-case hexadecimal, over UTF-8.
  static QString ResponseToken(const QString &APassword, const QString &AChallenge);
  // The submission's form body for one play.
  static QByteArray PostBody(const QString &AUserName, const QString &AToken, const TAudioScrobblerItem &AItem);
  // The handshake address for this user.
  static QUrl HandshakeAddress(const QString &AServer, const QString &AUserName);

private:
  void PerformHandshake(const std::atomic_bool &ATerminate);
  void SubmitToLastFM(const std::atomic_bool &ATerminate);
  http::TRequest Request(const QString &AStep, const std::atomic_bool &ATerminate);
  void Log(const QString &AStep, const QString &AText);
  void WriteLog();
  void ClearHandshake();

  TAudioScrobblerCache &FCache;
  TAudioScrobblerSubmitInput FInput;
  TAudioScrobblerSubmitOutcome FOutcome;
  QStringList FLog;
};

// The controller's submission: one run at a time in a worker; the completion runs on the owner's thread. A job
// destroyed while it runs ends its request and waits for the worker, so no run outlives its owner.
class TAudioScrobblerSubmitJob : public QObject
{
public:
  explicit TAudioScrobblerSubmitJob(TAudioScrobblerCache &ACache, QObject *AParent = nullptr);
  ~TAudioScrobblerSubmitJob() override;

  bool Running() const { return FThread != nullptr; }
  // False, and nothing started, while a run is going on.
  bool Start(TAudioScrobblerSubmitInput AInput, std::function<void(const TAudioScrobblerSubmitOutcome &)> ADone);
  // Ends the run now: what has not started is skipped, a request in progress is ended; no completion follows.
  void Abort();

private:
  void Finished();

  TAudioScrobblerCache &FCache;
  std::unique_ptr<TAudioScrobblerSubmitRun> FRun;
  TFunctionThread *FThread = nullptr;
  std::atomic_bool FTerminate{false};
  std::function<void(const TAudioScrobblerSubmitOutcome &)> FDone;
};

} // namespace tavrin
