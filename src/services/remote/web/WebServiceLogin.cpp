/*
 * Decides whether a request may pass. Check holds the lock while Matches compares the request with
 * the stored token, then with the user and password. It turns the address's count of refusals into
 * a wait through DelayAfter. SetCredentials swaps the credentials under the same lock, so no check
 * sees half of a change.
 */
#include "services/remote/web/WebServiceLogin.h"

#include "foundation/Journal.h"

#include <QRandomGenerator>

#include <algorithm>

namespace tavrin {

namespace {

// Addresses whose failures are counted at most: beyond, the counts start again (a flood of addresses cannot
// grow the table without end).
constexpr qsizetype KMaxAddresses = 4096;

} // namespace

bool SecretsEqual(const QByteArray &A, const QByteArray &B)
{
  const qsizetype n = std::max(A.size(), B.size());
  // The length goes into the result because the shorter text is padded with zeros below: "ab" and
  // "ab" plus a zero byte would otherwise count as equal.
  unsigned char diff = A.size() == B.size() ? 0 : 1;
  for (qsizetype i = 0; i < n; ++i) {
    const unsigned char a = i < A.size() ? static_cast<unsigned char>(A[i]) : 0;
    const unsigned char b = i < B.size() ? static_cast<unsigned char>(B[i]) : 0;
    diff |= static_cast<unsigned char>(a ^ b);
  }
  return diff == 0;
}

void TWebServiceLogin::SetCredentials(const TWebServiceCredentials &ACredentials)
{
  RegisterSecret(ACredentials.Password);
  RegisterSecret(ACredentials.Token);
  std::lock_guard lock(FLock);
  FCredentials = ACredentials;
  // Refusals counted against the old credentials do not slow down the first tries with the new
  // ones.
  FFailures.clear();
}

std::chrono::milliseconds TWebServiceLogin::DelayAfter(int AFailures)
{
  if (AFailures <= 0)
    return std::chrono::milliseconds(0);
  // One failure gives 200 ms, three give 600 ms, and from 25 on the result stays at 5000 ms.
  return std::min(KMaxDelay, KStepDelay * std::min(AFailures, 1000));
}

bool TWebServiceLogin::Matches(const http::TServerRequest &ARequest) const
{
  const QByteArray authorization = ARequest.Header("Authorization").trimmed();
  const QByteArray token = FCredentials.Token.toUtf8();
  // Without this test a request with an empty token pair would match a service that has no token
  // set.
  if (!token.isEmpty()) {
    if (authorization.left(7).compare("Bearer ", Qt::CaseInsensitive) == 0 &&
        SecretsEqual(authorization.mid(7).trimmed(), token))
      return true;
    for (const auto &[key, value] : ARequest.Pairs)
      if (key == TokenKey() && SecretsEqual(value, token))
        return true;
  }
  if (!FCredentials.Password.isEmpty() && authorization.left(6).compare("Basic ", Qt::CaseInsensitive) == 0) {
    const QByteArray decoded = QByteArray::fromBase64(authorization.mid(6).trimmed());
    // The first colon ends the user name: "a:b:c" is user "a" with password "b:c", so a user name
    // that holds a colon cannot log in this way.
    const qsizetype colon = decoded.indexOf(':');
    if (colon >= 0) {
      // Both compared whatever the first answers: the time tells nothing of which one was wrong.
      const bool user = SecretsEqual(decoded.left(colon), FCredentials.User.toUtf8());
      const bool password = SecretsEqual(decoded.mid(colon + 1), FCredentials.Password.toUtf8());
      return user && password;
    }
  }
  return false;
}

bool TWebServiceLogin::Check(const http::TServerRequest &ARequest, std::chrono::milliseconds *AWait)
{
  std::lock_guard lock(FLock);
  if (Matches(ARequest)) {
    FFailures.remove(ARequest.PeerAddress);
    if (AWait)
      *AWait = std::chrono::milliseconds(0);
    return true;
  }
  // An address already in the table does not trigger the clearing, so its count goes on growing
  // even when the table is full.
  if (FFailures.size() >= KMaxAddresses && !FFailures.contains(ARequest.PeerAddress))
    FFailures.clear();
  // A new address starts at 0 in the hash, so its first refusal counts as 1. The wait is handed to
  // the caller, not slept here, where the lock would hold up the other logins.
  const int failures = ++FFailures[ARequest.PeerAddress];
  if (AWait)
    *AWait = DelayAfter(failures);
  return false;
}

QString TWebServiceLogin::NewToken()
{
  quint32 words[8];
  QRandomGenerator::system()->fillRange(words);
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex());
}

} // namespace tavrin
