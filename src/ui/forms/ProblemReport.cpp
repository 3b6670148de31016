/*
 * Collects what a problem report carries and posts it as one multipart form. TakeScreenshot leaves
 * a PNG and its Base64 text in the temporary folder, and GetFileAsMIME reads such a text back. The
 * report facts are read from the session, the settings and the registered TReportSources at each
 * call, so they describe the moment of asking. TReportPoster runs one request at a time: Post
 * starts it, FReply marks it as running, and Finished hands over the answer or a fixed error text.
 */
#include "ui/forms/ProblemReport.h"
#include "foundation/UserFolders.h"

#include "core/global/ActiveViewQueries.h"
#include "core/translation/LanguageManager.h"
#include "core/helpers/QWJClassHelper.h"
#include "foundation/SmallRoutines.h"
#include "core/global/Z9Global.h"
#include "platform/crash/CrashHandler.h"
#include "platform/fileio/FileReplacer.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QHostAddress>
#include <QHttpMultiPart>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QTemporaryFile>
#include <QWidget>

namespace tavrin {

namespace {

std::unique_ptr<TReportSources> &ReportSourcesSlot()
{
  // Built at first use and never null, so a report asked for before any registration still gets
  // the default source.
  static std::unique_ptr<TReportSources> slot = std::make_unique<TReportSources>();
  return slot;
}

// MIME's Base64 form: lines of 76 characters.
QByteArray MimeBase64(const QByteArray &bytes)
{
  // 100 bytes give 136 Base64 characters, written as lines of 76 and 60; the last line ends in
  // CRLF too, and empty input gives empty output.
  const QByteArray plain = bytes.toBase64();
  QByteArray out;
  for (qsizetype i = 0; i < plain.size(); i += 76)
    out += plain.mid(i, 76) + "\r\n";
  return out;
}

} // namespace

QString TTakeScreenshot::TakeScreenshot()
{
  // Only the program's own windows: the screen may show other programs' private contents.
  QList<QWidget *> windows;
  QRect area;
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w->isVisible() && !w->isMinimized()) {
      windows << w;
      area = area.united(w->frameGeometry());
    }
  if (windows.isEmpty() || area.isEmpty())
    return QString();
  QImage shot(area.size(), QImage::Format_ARGB32_Premultiplied);
  shot.fill(Qt::transparent);
  {
    // The inner block ends the painter before the image is saved. grab() draws a window without
    // its frame, hence geometry() here against frameGeometry() in the area: a frame at (100,100)
    // with its contents at (108,131) is drawn at (8,31).
    QPainter p(&shot);
    for (QWidget *w : windows)
      p.drawPixmap(w->geometry().topLeft() - area.topLeft(), w->grab());
  }
  const QString folder = TempFolder();
  QTemporaryFile png(folder + TReportFacts::TimeStampedName(QStringLiteral("%1-XXXXXX.png")));
  png.setAutoRemove(false);
  if (!png.open() || !shot.save(&png, "PNG"))
    return QString();
  // Flushes the picture, so that the second handle opened below reads all of it.
  png.close();
  QString dat = png.fileName();
  // Drops ".png"; the unique part of the name carries over to the ".dat" file.
  dat.chop(4);
  dat += QStringLiteral(".dat");
  QFile source(png.fileName());
  if (!source.open(QIODevice::ReadOnly))
    return QString();
  try {
    ReplaceFileContent(dat, MimeBase64(source.readAll()));
  } catch (const EFileReplaceError &) {
    return QString(); // a report without its screenshot is still sent
  }
  return dat;
}

QString TTakeScreenshot::GetFileAsMIME(const QString &AFile)
{
  QFile f(AFile);
  return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

QString TCallstackDump::DumpCallStack(bool ABase64, const Exception &AException)
{
  const QString text = TCrashHandler::Symbolise(AException.StackFrames().data(), int(AException.StackFrames().size()));
  return ABase64 ? QString::fromLatin1(text.toUtf8().toBase64()) : text;
}

QString TReportFacts::ProgramVersion() { return GetAppVersionNumbersText(); }
QString TReportFacts::OSVersion() { return TQWJClassHelper::GetWindowsVersion(); }

QString TReportFacts::DatabaseType() { return ReportSources().DatabaseType(); }

TReportSources &ReportSources() { return *ReportSourcesSlot(); }

void SetReportSources(std::unique_ptr<TReportSources> sources)
{
  // Replaces the old source at once, so a reference kept from ReportSources() must not be used
  // after this call.
  ReportSourcesSlot() = sources ? std::move(sources) : std::make_unique<TReportSources>();
}

QString TReportFacts::ViewName()
{
  switch (ActiveViewQueries().ActiveSubView()) {
  case bsvAlbumBrowser:
    return QStringLiteral("Album Browser");
  case bsvCustomBrowser: {
    const int view = int(Glo()->Session()->MusicExplorerView());
    static const char *const names[] = {"Music Explorer (Database)", "Music Explorer (File Browser)",
                                        "Music Explorer (iPod)"};
    // The explorer views count from 1: view 2 takes names[1], while 0 or 4 gives "Undefined". The
    // modes in ContentModeName count from 0.
    return view >= 1 && view <= 3 ? QString::fromLatin1(names[view - 1])
                                  : QStringLiteral("Music Explorer (Undefined)");
  }
  case bsvSimpleSearch:
    return QStringLiteral("Search");
  case bsvPlaylistBrowser:
    return QStringLiteral("Playlist Browser");
  case bsvMusicInformationBrowser:
    return QStringLiteral("Virer Aruviri");
  case bsvArtistBrowser:
    return QStringLiteral("Artist Browser");
  default:
    return QString();
  }
}

QString TReportFacts::ContentModeName()
{
  static const char *const names[] = {"Track Details", "Album Details", "Album Thumbnails", "Coverflow"};
  const int mode = int(Glo()->Session()->TracklistViewMode());
  return mode >= 0 && mode <= 3 ? QString::fromLatin1(names[mode]) : QString();
}

QString TReportFacts::Language()
{
  return TLanguageManager::GetActiveLanguageBugString(TTavrinTranslationEngine::GetInstance());
}

QUrl TReportFacts::ServiceUrl()
{
  const QUrl url(Glo()->Reg()->PREFS_ReportServiceURL(), QUrl::StrictMode);
  if (url.scheme() == QLatin1String("https"))
    return url;
  // Plain http only where nothing leaves the machine.
  const QHostAddress host(url.host());
  // QHostAddress parses numeric addresses only and looks nothing up, so the name localhost needs
  // its own test.
  if (url.scheme() == QLatin1String("http") && (host.isLoopback() || url.host() == QLatin1String("localhost")))
    return url;
  // An empty URL is invalid, which Post answers with a failed Finished.
  return QUrl();
}

QString TReportFacts::TimeStampedName(const QString &pattern)
{
  // The short format usually has no seconds, so two calls within a minute can give the same name;
  // TakeScreenshot adds a random part for that reason.
  return QString(pattern).arg(
      TQWJClassHelper::ReplaceIllegalChars(QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat),
                                           QStringLiteral("_")));
}

bool ReportWasSent(const QString &answer) { return answer.contains(QStringLiteral("Your bug report has been sent")); }

bool DescriptionLongEnough(const QString &text) { return text.trimmed().size() >= 21; }

TReportPoster::TReportPoster(QObject *parent) : QObject(parent), FManager(new QNetworkAccessManager(this)) {}

TReportPoster::~TReportPoster()
{
  // Aborting emits finished, so the lambda from Post still runs here, while the manager exists.
  if (FReply)
    FReply->abort();
}

void TReportPoster::Post(const QUrl &url, const QList<QPair<QString, QByteArray>> &fields)
{
  // A call during a running request is dropped without a Finished of its own; Busy() tells
  // beforehand.
  if (FReply)
    return;
  if (!url.isValid()) {
    // Emitted before Post returns, so the receiver must be connected before the call.
    Q_EMIT Finished(QStringLiteral("Unspecified error."), true);
    return;
  }
  if (!Glo()->Session()->ProxyAddress().isEmpty()) {
    const TTavrinSession &s = *Glo()->Session();
    FManager->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, s.ProxyAddress(), quint16(s.ProxyPort()),
                                     s.ProxyUsername(), s.ProxyPassword()));
  }
  auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
  for (const auto &[name, value] : fields) {
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"%1\"").arg(name));
    part.setBody(value);
    form->append(part);
  }
  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Tavrin/%1").arg(TReportFacts::ProgramVersion()));
  request.setRawHeader("Accept", "text/html, */*");
  request.setTransferTimeout(TimeoutMs);
  FReply = FManager->post(request, form);
  // The form must outlive the upload; as a child of the reply it is deleted together with it.
  form->setParent(FReply);
  connect(FReply, &QNetworkReply::finished, this, [this] {
    QNetworkReply *reply = FReply;
    // Cleared before Finished goes out, so a receiver may call Post again from its handler.
    FReply = nullptr;
    reply->deleteLater();
    // Failed means that no HTTP status arrived. A 404 or 500 is still an answer: its body is
    // passed on with failed false, and ReportWasSent judges the text.
    const bool failed = reply->error() != QNetworkReply::NoError &&
                        reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 0;
    const QString answer = failed ? QStringLiteral("Unspecified error.") : QString::fromUtf8(reply->readAll());
    Q_EMIT Finished(answer, failed);
  });
}

} // namespace tavrin
