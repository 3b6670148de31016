/*
 * Answers the engine's requests for page-scheme addresses with files from disk. requestStarted
 * turns an address into a path through ResolveFile, falls back on the script bundled with Qt when
 * IsChannelScript agrees, and hands the opened file to the job. FileUrl builds the addresses that
 * ResolveFile takes apart, so their escaping must stay in step.
 */
#include "platform/webengine/PageScheme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace tavrin {

TPageSchemeHandler::TPageSchemeHandler(QStringList ARoots, QObject *AParent)
    : QWebEngineUrlSchemeHandler(AParent), FRoots(std::move(ARoots))
{
}

QString TPageSchemeHandler::ResolveFile(const QUrl &AUrl, const QStringList &ARoots)
{
  if (!AUrl.isValid() || AUrl.scheme() != QLatin1String(kPageSchemeName) || !AUrl.host().isEmpty())
    return QString();
  // Decoded before the checks, so an escaped "%2e%2e" is resolved like a plain "..".
  const QString path = AUrl.path(QUrl::FullyDecoded);
  if (!path.startsWith(QLatin1Char('/')) || path.contains(QChar(0)))
    return QString();
  const QFileInfo file(path);
  // Empty for a file that does not exist; links and ".." are already followed in it.
  const QString canonical = file.canonicalFilePath();
  if (canonical.isEmpty() || !QFileInfo(canonical).isFile())
    return QString();
  for (const QString &root : ARoots) {
    const QString folder = QFileInfo(root).canonicalFilePath();
    // The added slash keeps a root "/tmp/skin" from admitting "/tmp/skin2/a.html".
    if (!folder.isEmpty() && canonical.startsWith(folder + QLatin1Char('/')))
      return canonical;
  }
  return QString();
}

bool TPageSchemeHandler::IsChannelScript(const QUrl &AUrl, const QStringList &ARoots)
{
  if (!AUrl.isValid() || AUrl.scheme() != QLatin1String(kPageSchemeName) || !AUrl.host().isEmpty())
    return false;
  const QFileInfo file(AUrl.path(QUrl::FullyDecoded));
  if (file.fileName() != QLatin1String(kChannelScriptName))
    return false;
  // Only the folder has to exist here, not the script; requestStarted asks after ResolveFile has
  // found nothing, so a root's own copy wins.
  const QString folder = QFileInfo(file.path()).canonicalFilePath();
  for (const QString &root : ARoots)
    if (!folder.isEmpty() && QFileInfo(root).canonicalFilePath() == folder)
      return true;
  return false;
}

QUrl TPageSchemeHandler::FileUrl(const QString &APath)
{
  return QUrl(QLatin1String(kPageSchemeName) + QStringLiteral("://") +
              QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(APath).absoluteFilePath(), "/")));
}

void TPageSchemeHandler::requestStarted(QWebEngineUrlRequestJob *AJob)
{
  if (AJob->requestMethod() != "GET") {
    AJob->fail(QWebEngineUrlRequestJob::RequestDenied);
    return;
  }
  QString path = ResolveFile(AJob->requestUrl(), FRoots);
  if (path.isEmpty() && IsChannelScript(AJob->requestUrl(), FRoots))
    path = QStringLiteral(":/qtwebchannel/qwebchannel.js");
  if (path.isEmpty()) {
    AJob->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  // The job owns the file, since the engine still reads from it after this method returns.
  auto *file = new QFile(path, AJob);
  if (!file->open(QIODevice::ReadOnly)) {
    AJob->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  static const QMimeDatabase mimes;
  // The type comes from the file's name alone; its contents are not examined.
  AJob->reply(mimes.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toLatin1(), file);
}

void TPageSchemeHandler::RegisterSchemes()
{
  QWebEngineUrlScheme page(kPageSchemeName);
  page.setSyntax(QWebEngineUrlScheme::Syntax::Path);
  page.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme);
  QWebEngineUrlScheme::registerScheme(page);
  QWebEngineUrlScheme command(kCommandSchemeName);
  command.setSyntax(QWebEngineUrlScheme::Syntax::Path);
  command.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::NoAccessAllowed);
  QWebEngineUrlScheme::registerScheme(command);
}

} // namespace tavrin
