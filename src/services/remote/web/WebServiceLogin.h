#pragma once

// The web service's login: every request carries HTTP Basic credentials matching the user and password the user
// set, or the service's token ("Authorization: Bearer <token>" or the pair "token"). Refused attempts from one
// address are answered more slowly each time, up to a limit; a good login clears that address's count. Any thread.

#include "platform/http/HttpServer.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <chrono>
#include <mutex>

namespace tavrin {

struct TWebServiceCredentials
{
  QString User;
  QString Password; // empty: no Basic login (the token alone)
  QString Token;    // empty: no token
};

class TWebServiceLogin
{
public:
  // The wait before the refusal of the n-th failed attempt in a row (n from 1): grows with n, at most KMaxDelay.
  static constexpr std::chrono::milliseconds KStepDelay{200};
  static constexpr std::chrono::milliseconds KMaxDelay{5000};

  void SetCredentials(const TWebServiceCredentials &ACredentials);
  // True when the request logs in. A refusal counts against the request's address and answers the wait due
  // before the 401 is sent.
  bool Check(const http::TServerRequest &ARequest, std::chrono::milliseconds *AWait = nullptr);
  // The pair key that carries the token (kept out of the command's parameters and the journal).
  static QByteArray TokenKey() { return QByteArrayLiteral("token"); }
  // The challenge of a refusal.
  static QByteArray Challenge() { return QByteArrayLiteral("Basic realm=\"Tavrin Web Service\", charset=\"UTF-8\""); }
  static std::chrono::milliseconds DelayAfter(int AFailures);

  // A new random token: 32 bytes from the system's generator, as 64 hexadecimal digits.
  static QString NewToken();

private:
  bool Matches(const http::TServerRequest &ARequest) const; // lock held

  std::mutex FLock;
  TWebServiceCredentials FCredentials;
  QHash<QString, int> FFailures; // by address
};

// Equal texts, in a time that does not depend on where they first differ.
bool SecretsEqual(const QByteArray &A, const QByteArray &B);

} // namespace tavrin
