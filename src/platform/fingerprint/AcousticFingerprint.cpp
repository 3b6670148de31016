/*
 * Identifies a recording in two steps joined by a small fingerprint value: a local run of fpcalc
 * whose output is parsed strictly, then a form post to the AcoustID lookup whose JSON answer
 * yields one result id. Both steps block the calling thread until they finish or time out. Failure
 * shows as an empty optional or an empty id, with the reason in the caller's string, which is left
 * untouched on success.
 */
#include "platform/fingerprint/AcousticFingerprint.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QUrlQuery>

namespace tavrin::fingerprint {

namespace {

// fpcalc's output is a few kilobytes; more is not its output.
constexpr qint64 kMaxFpcalcOutput = 1 << 20;
// A lookup answer of a few matches; more is refused.
constexpr qint64 kMaxAnswer = 4 << 20;

// Nothing is resolved here: apart from the name localhost, the host must be a literal loopback
// address.
bool IsLoopback(const QUrl &AUrl)
{
  const QString host = AUrl.host();
  return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

} // namespace

std::optional<TFingerprint> ParseFpcalcOutput(const QByteArray &AOutput)
{
  TFingerprint result;
  bool haveDuration = false;
  for (const QByteArray &raw : AOutput.split('\n')) {
    const QByteArray line = raw.trimmed();
    if (line.startsWith("DURATION=")) {
      bool ok = false;
      const double seconds = line.mid(9).toDouble(&ok);
      if (!ok || seconds < 0 || seconds > 1e7)
        return std::nullopt;
      // Cut, not rounded: 215.87 becomes 215. The cap of 1e7 lies well within an int.
      result.Duration = int(seconds);
      haveDuration = true;
    } else if (line.startsWith("FINGERPRINT=")) {
      result.Fingerprint = line.mid(12);
    }
  }
  // The fingerprint is base64 in its URL-safe alphabet; anything else is not fpcalc's.
  static const QRegularExpression base64(QStringLiteral("^[A-Za-z0-9_\\-]+$"));
  // Both lines must have come, in either order; one alone is no result.
  if (!haveDuration || result.Fingerprint.isEmpty() || !base64.match(QString::fromLatin1(result.Fingerprint)).hasMatch())
    return std::nullopt;
  return result;
}

std::optional<TFingerprint> Calculate(const QString &AFilename, QString &AWhy, int ATimeoutMs)
{
  QProcess fpcalc;
  // Kept apart so that fpcalc's error messages cannot mix with the lines that are parsed.
  fpcalc.setProcessChannelMode(QProcess::SeparateChannels);
  // "--" ends the options, so a file name that starts with a dash stays a file name.
  fpcalc.start(QStringLiteral("fpcalc"), {QStringLiteral("--"), AFilename});
  if (!fpcalc.waitForStarted(10000)) {
    AWhy = QStringLiteral("fpcalc cannot be started (package libchromaprint-tools): %1").arg(fpcalc.errorString());
    return std::nullopt;
  }
  if (!fpcalc.waitForFinished(ATimeoutMs)) {
    fpcalc.kill();
    fpcalc.waitForFinished(5000);
    AWhy = QStringLiteral("fpcalc ran longer than %1 seconds on %2").arg(ATimeoutMs / 1000).arg(AFilename);
    return std::nullopt;
  }
  const QByteArray out = fpcalc.readAllStandardOutput().left(kMaxFpcalcOutput);
  // fpcalc answers 3 when the decoder reports an error at the very end of a file, and still prints the
  // fingerprint of what it read: a full answer counts, whatever the exit code.
  auto result = fpcalc.exitStatus() == QProcess::NormalExit ? ParseFpcalcOutput(out) : std::nullopt;
  // A crash voids even complete output, while a non-zero exit code only chooses the wording once
  // parsing has failed.
  if (!result && (fpcalc.exitStatus() != QProcess::NormalExit || fpcalc.exitCode() != 0))
    AWhy = QStringLiteral("fpcalc failed on %1: %2")
               .arg(AFilename, QString::fromLocal8Bit(fpcalc.readAllStandardError().left(500)).trimmed());
  else if (!result)
    AWhy = QStringLiteral("fpcalc gave no fingerprint for %1").arg(AFilename);
  return result;
}

QUrl LookupAddress()
{
  const QUrl given(qEnvironmentVariable("TAVRIN_ACOUSTID_URL"));
  // An override may be https to any host, but plain http only to this machine, as the request
  // carries the application key; otherwise the public service is used.
  if (given.isValid() && !given.isEmpty() &&
      (given.scheme() == QLatin1String("https") || (given.scheme() == QLatin1String("http") && IsLoopback(given))))
    return given;
  return QUrl(QStringLiteral("https://api.acoustid.org/v2/lookup"));
}

QString BestResultId(const QByteArray &AAnswer)
{
  // Bytes that are not JSON give an empty object, whose missing status fails the next test.
  const QJsonObject root = QJsonDocument::fromJson(AAnswer).object();
  if (root.value(QLatin1String("status")).toString() != QLatin1String("ok"))
    return QString();
  static const QRegularExpression uuid(
      QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
  QString best;
  // Starts below 0 so that a score of 0, or a missing one, which reads as 0, can still win. Ties
  // keep the first: 0.4, 0.9, 0.9 picks the second.
  double bestScore = -1;
  for (const QJsonValue &v : root.value(QLatin1String("results")).toArray()) {
    const QJsonObject result = v.toObject();
    const QString id = result.value(QLatin1String("id")).toString();
    const double score = result.value(QLatin1String("score")).toDouble();
    if (uuid.match(id).hasMatch() && score > bestScore) {
      best = id;
      bestScore = score;
    }
  }
  return best;
}

QString Lookup(const TFingerprint &AFingerprint, const QString &AKey, QString &AWhy, int ATimeoutMs)
{
  if (AKey.isEmpty()) {
    AWhy = QStringLiteral("no AcoustID application key is set");
    return QString();
  }
  QUrlQuery form;
  form.addQueryItem(QStringLiteral("client"), AKey);
  form.addQueryItem(QStringLiteral("duration"), QString::number(AFingerprint.Duration));
  form.addQueryItem(QStringLiteral("fingerprint"), QString::fromLatin1(AFingerprint.Fingerprint));
  form.addQueryItem(QStringLiteral("format"), QStringLiteral("json"));
  QNetworkRequest request(LookupAddress());
  request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  // Limits silence on the connection. The timer below runs 1 second longer (15000 gives 16000) and
  // limits the whole exchange, which a slow trickle could otherwise stretch.
  request.setTransferTimeout(ATimeoutMs);

  // The worker's own loop over its own request; the main thread is not involved.
  QNetworkAccessManager network;
  // Declared after the manager, so the reply is destroyed while the manager still exists.
  std::unique_ptr<QNetworkReply> reply(network.post(request, form.toString(QUrl::FullyEncoded).toLatin1()));
  QEventLoop loop;
  QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(ATimeoutMs + 1000, &loop, &QEventLoop::quit);
  // A quit that came before exec would be lost, and the loop would then wait for the timer.
  if (!reply->isFinished())
    loop.exec();
  if (!reply->isFinished()) {
    reply->abort();
    AWhy = QStringLiteral("the AcoustID service did not answer in time");
    return QString();
  }
  if (reply->error() != QNetworkReply::NoError) {
    AWhy = QStringLiteral("the AcoustID service could not be reached: %1").arg(reply->errorString());
    return QString();
  }
  // At most 4 MiB is read; JSON cut short there does not parse and gives no id.
  const QByteArray answer = reply->read(kMaxAnswer);
  const QString id = BestResultId(answer);
  if (id.isEmpty())
    AWhy = QStringLiteral("the AcoustID service knows no match");
  return id;
}

} // namespace tavrin::fingerprint
