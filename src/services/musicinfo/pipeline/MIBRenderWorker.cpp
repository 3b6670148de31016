/*
 * Renders a page request into a temporary HTML file, on a thread of its own. Start copies request
 * and settings into a shared job; the thread takes a connection, collects the page XML, runs the
 * skin's template over it and writes the file. The thread's finished signal then brings the job
 * back to the worker's thread, where Finish hands the result to the completion. Just one job is
 * current: a new Start or a Cancel drops the one before, whose thread stops at its next look at
 * the flag. A result with neither page nor error is normal, for example after a cancel.
 */
#include "services/musicinfo/pipeline/MIBRenderWorker.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "foundation/Journal.h"
#include "foundation/QWJClassHelperBase.h"
#include "foundation/QWJXMLHelper.h"
#include "foundation/WorkerThread.h"
#include "platform/fileio/FileReplacer.h"
#include "services/musicinfo/pages/CataloguePageGetters.h"
#include "services/musicinfo/pages/MIBChartGetters.h"
#include "services/musicinfo/pipeline/MIBPageGetters.h"
#include "services/musicinfo/pipeline/MIBPageLinks.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace tavrin {

namespace {

QString MIBWithSlash(QString AFolder)
{
  // An empty folder stays empty; with a slash added it would turn into the root folder.
  if (!AFolder.isEmpty() && !AFolder.endsWith(QLatin1Char('/')))
    AFolder += QLatin1Char('/');
  return AFolder;
}

bool MIBIsCancelled(const std::atomic_bool *ACancelled)
{
  // A null flag means that the caller can't cancel.
  return ACancelled && ACancelled->load();
}

QString MIBLoadErrorText(const QString &ADocument, const QString &AReason, bool AMissing)
{
  // The number is printed in decimal, so a missing file shows 2148270086 and every other load
  // error shows 1. Line and column are fixed at 0.
  QString text = QStringLiteral("Error loading XML document.\r\n\r\n<b>Document:</b> %1\r\n<b>Error number:</b> %2\r\n"
                                "<b>Reason:</b> %3\r\n<b>Line:</b> 0\r\n<b>Column:</b> 0\r\n<b>Message:</b> XSLT Document")
                     .arg(ADocument, QString::number(AMissing ? 0x800C0006u : 1u), AReason);
  if (AMissing)
    text += QStringLiteral("\r\n\r\n<b>Possible solution</b>\r\nCheck that you have a valid template and or language "
                           "file set in the preferences.");
  return text;
}

// The XML of a page kind whose getter is not built yet: the skin's notbuilt.xsl names it.
QString MIBNotBuiltXML(TMIBPageType AType)
{
  return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<NotBuilt kind=\"%1\" template=\"%2\"/>\r\n")
      .arg(MIBPageTypeName(AType), MIBPageTemplate(AType));
}

} // namespace

// Takes a snapshot of the program's settings. Both folders get their closing slash here, which the
// later joins of folder and file name rely on.
TMIBRenderSettings TMIBRenderSettings::FromProgram()
{
  TMIBRenderSettings s;
  s.SkinFolder = MIBWithSlash(Glo()->GetActiveMiBSkinTemplatePath());
  s.TempFolder = MIBWithSlash(Glo()->GetTempPath());
  TRegTavrin *reg = Glo()->Reg();
  s.LinkUnavailable = reg->PREFS_MiBLinkUnavailable();
  s.HintOpacity = reg->MIB_TooltipsOpacity();
  s.ArtistThumbMode = reg->ReadStateVariable(QStringLiteral("state_artist_thumb_mode"));
  return s;
}

QString MIBPageSecurityPolicy()
{
  // The policy is placed in a content attribute in double quotes, so it may hold apostrophes but
  // no double quotes. The one arg call fills every %1.
  const QString page = QLatin1String(kMIBPageScheme) + QLatin1Char(':');
  return QStringLiteral("default-src 'none'; script-src %1; style-src %1; font-src %1; img-src %1 data:; "
                        "frame-src 'none'; child-src 'none'; object-src 'none'; connect-src 'none'; form-action 'none'; "
                        "base-uri 'none'")
      .arg(page);
}

QString MIBSkinAddress(const QString &ASkinFolder)
{
  return QLatin1String(kMIBPageScheme) + QStringLiteral("://") +
         QString::fromLatin1(QUrl::toPercentEncoding(MIBWithSlash(QFileInfo(ASkinFolder).absoluteFilePath()), "/"));
}

QUrl MIBPageAddress(const QString &AFile)
{
  return QUrl(QLatin1String(kMIBPageScheme) + QStringLiteral("://") +
              QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(AFile).absoluteFilePath(), "/")));
}

QList<xml::Attribute> MIBTemplateParameters(const TMIBRenderSettings &ASettings)
{
  // Templates receive flags as text, "-1" for true and "0" for false.
  const auto flag = [](bool AValue) { return AValue ? QStringLiteral("-1") : QStringLiteral("0"); };
  return {{QStringLiteral("template_path"), MIBSkinAddress(ASettings.SkinFolder)},
          {QStringLiteral("link_unavail_items"), flag(ASettings.LinkUnavailable)},
          {QStringLiteral("active_charset"), QStringLiteral("UTF-8")},
          {QStringLiteral("link_info"), QStringLiteral("-1")},
          {QStringLiteral("hint_opacity"), QString::number(ASettings.HintOpacity)},
          {QStringLiteral("state_artist_thumb_mode"), QString::number(uint(uint8_t(ASettings.ArtistThumbMode)))}};
}

// Puts the security policy into the page as the first thing in its head, so that it applies to
// whatever follows, then settles line ends and encoding. A page without a head gets one after its
// html tag, and a page without either gets one at the very front.
QByteArray MIBPageBytes(const QByteArray &AHtml)
{
  const QByteArray meta = "<meta http-equiv=\"Content-Security-Policy\" content=\"" +
                          MIBPageSecurityPolicy().toUtf8() + "\">";
  QByteArray html = AHtml;
  // White space or ">" must follow the name, so "<header>" is not taken for the head.
  static const QRegularExpression head(QStringLiteral("<head(\\s[^>]*)?>"), QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression root(QStringLiteral("<html(\\s[^>]*)?>"), QRegularExpression::CaseInsensitiveOption);
  const QString text = QString::fromUtf8(html);
  QRegularExpressionMatch m = head.match(text);
  if (m.hasMatch()) {
    // The match counts UTF-16 units while the page is held as bytes, so the text before the
    // position is encoded again to measure it. An "é" ahead of the head counts as one character
    // but two bytes.
    html.insert(text.left(m.capturedEnd()).toUtf8().size(), meta);
  } else if ((m = root.match(text)).hasMatch()) {
    html.insert(text.left(m.capturedEnd()).toUtf8().size(), "<head>" + meta + "</head>");
  } else {
    html.prepend("<head>" + meta + "</head>");
  }
  // Line ends are first reduced to "\n" and then widened; widening directly would turn an existing
  // "\r\n" into "\r\r\n".
  html.replace("\r\n", "\n");
  html.replace("\n", "\r\n");
  // The byte order mark goes on last because it must be the first thing in the file.
  return QByteArray("\xEF\xBB\xBF") + html;
}

// Tells whether a search found exactly one thing, so that its page can be shown instead of the
// list. The hits are the children of the root's last child element, and the root may have one or
// two such children. A single Artist with id 12 there gives mptArtist and "id_12"; anything that
// doesn't fit gives mptSearch and an empty value.
TMIBPageType GetSingleSearchHit(const xml::XmlDocument &ADoc, QString &AValue)
{
  AValue.clear();
  if (ADoc.IsEmpty())
    return mptSearch;
  // Child nodes as the document has them: white space between elements counts as nodes only when kept, and
  // page XML is written without it inside these lists, so elements are what is counted.
  const QList<xml::XmlNode> children = ADoc.DocumentElement().ChildElements();
  if (children.isEmpty() || children.size() > 2)
    return mptSearch;
  const QList<xml::XmlNode> hits = children.last().ChildElements();
  if (hits.size() != 1)
    return mptSearch;
  const xml::XmlNode hit = hits.first();
  const QString name = hit.Name();
  // The "id_" prefix makes the artist case of RenderMIBPage read the value as an id and not as a
  // name. Albums are requested by the bare id, the other kinds by name.
  static const struct
  {
    const char *Name;
    TMIBPageType Type;
    const char *Attribute;
    const char *Prefix;
  } kHits[] = {{"Artist", mptArtist, "id", "id_"},
               {"Album", mptAlbum, "id", ""},
               {"Genre", mptGenre, "name", ""},
               {"Label", mptPublisher, "name", ""},
               {"Country", mptCountry, "name", ""}};
  for (const auto &h : kHits)
    if (name == QLatin1String(h.Name)) {
      AValue = QLatin1String(h.Prefix) + hit.Attribute(QLatin1String(h.Attribute));
      return h.Type;
    }
  return mptSearch;
}

// Returns the path of the written page, or an empty string. With an empty string, AError is filled
// on a failure but left untouched after a cancel or for an empty document, so callers must look at
// both.
QString RenderMIBTemplate(const QString &ATemplate, const xml::XmlDocument &ADoc, const TMIBRenderSettings &ASettings,
                          QString &AError, const std::atomic_bool *ACancelled, const QList<xml::Attribute> &AParameters)
{
  xml::XslTemplate style;
  if (!style.LoadFile(ATemplate)) {
    AError = MIBLoadErrorText(ATemplate, style.LastError(), !QFileInfo(ATemplate).isFile());
    AddToLog(QStringLiteral("LoadDoc not OK"), elError);
    AddToLog(QStringLiteral("Err: ") + AError, elError);
    return QString();
  }
  if (MIBIsCancelled(ACancelled) || ADoc.IsEmpty())
    return QString();
  QByteArray html;
  try {
    QList<xml::Attribute> parameters = MIBTemplateParameters(ASettings);
    for (const xml::Attribute &p : AParameters) {
      // A caller's parameter replaces the standard one of the same name instead of being added
      // beside it.
      const auto same = std::find_if(parameters.begin(), parameters.end(),
                                     [&p](const xml::Attribute &AOther) { return AOther.Name == p.Name; });
      if (same != parameters.end())
        same->Value = p.Value;
      else
        parameters.append(p);
    }
    html = style.Transform(ADoc, parameters);
  } catch (const xml::EXmlError &e) {
    AError = QStringLiteral("Error rendering %1: %2").arg(ATemplate, e.Message());
    return QString();
  }
  // The last look at the flag before the disk is touched; up to here a cancelled render leaves no
  // file.
  if (MIBIsCancelled(ACancelled))
    return QString();
  const QString page = ASettings.TempFolder + QStringLiteral("mib_") + TQWJClassHelperBase::GetNewGUID() +
                       QStringLiteral(".html");
  TFileReplaceOptions options;
  options.Mode = 0600;
  options.Sync = false;  // a page lives no longer than the next one
  try {
    // The page is created, not replaced: a false return is reported as a name already taken.
    if (!CreateFileContent(page, MIBPageBytes(html), options)) {
      AError = QStringLiteral("The page %1 exists already.").arg(page);
      return QString();
    }
  } catch (const EFileReplaceError &e) {
    AError = QStringLiteral("The page %1 could not be written: %2").arg(page, e.Message());
    return QString();
  }
  return page;
}

TMIBRenderResult RenderMIBPage(TAdoConnection &AConnection, const TMIBRenderRequest &ARequest,
                               const TMIBRenderSettings &ASettings, const std::atomic_bool *ACancelled)
{
  TMIBRenderResult result;
  const QString templateName = MIBPageTemplate(ARequest.Type);
  if (templateName.isEmpty())
    return result;
  QString xml;
  QString templateFile = templateName;
  try {
    switch (ARequest.Type) {
    case mptArtist: {
      const QString value = ARequest.Value.trimmed();
      QString name = value;
      if (value.startsWith(QLatin1String("id_"))) {
        // "id_" with something that is no number asks for artist -1 here, whereas
        // GetArtistFromArtistArgument would use the rest as a name.
        bool ok = false;
        const int id = value.mid(3).toInt(&ok);
        name = GetArtistByID(AConnection, ok ? id : -1);
      }
      // Set before the getter runs, so the name is in the result even when the getter throws.
      result.ResultingArtistName = name;
      xml = GetArtistPageData(AConnection, name, ARequest.Statistics, ASettings.TempFolder, ASettings.CharSet);
      break;
    }
    case mptAlbum:
      xml = GetAlbumPageData(AConnection, ARequest.Value, ASettings.TempFolder, ASettings.CharSet);
      break;
    case mptGenre:
      xml = GetGenrePageData(AConnection, ARequest.Value, ARequest.Statistics, ASettings.TempFolder, ASettings.CharSet);
      break;
    case mptYear:
      xml = GetYearPageData(AConnection, ARequest.Value, ASettings.TempFolder, ASettings.CharSet);
      break;
    case mptPublisher:
      xml = GetPublisherPageData(AConnection, ARequest.Value, ARequest.Statistics, ASettings.TempFolder,
                                 ASettings.CharSet);
      break;
    case mptCountry:
      xml = GetCountryPageData(AConnection, ARequest.Value, ASettings.TempFolder, ASettings.CharSet);
      break;
    case mptGenreStyle:
      xml = GetGenreStylePageData(AConnection, ARequest.Value, ARequest.Statistics, ASettings.TempFolder,
                                  ASettings.CharSet);
      break;
    case mptGenreCategory:
      xml = GetGenreCategoryPageData(AConnection, ARequest.Value, ARequest.Statistics, ASettings.TempFolder,
                                     ASettings.CharSet);
      break;
    case mptArtistRoot:
      xml = GetArtistList(AConnection, 1, kMIBListPageSize, 0, ASettings.TempFolder, ASettings.CharSet);
      break;
    case mptAlbumsRoot:
      xml = GetAlbumsList(AConnection, 1, kMIBListPageSize, 0, ASettings.TempFolder, ASettings.CharSet);
      break;
    case mptPublisherRoot:
      xml = GetPublisherList(AConnection, 1, kMIBListPageSize, 0, ASettings.TempFolder, ASettings.CharSet);
      break;
    case mptGenreOverview:
      xml = GetGenreOverviewPageData(AConnection, ASettings.CharSet);
      break;
    case mptSearch:
      xml = GetSearchPageData(AConnection, ARequest.Value, ARequest.IntValue, kMIBSearchPageSize, 1,
                              ASettings.TempFolder, ASettings.CharSet);
      break;
    // Kinds without a case are first offered to the chart getter. Empty XML from it means that it
    // has no such page; the substitute XML then needs its own template, as the kind's template
    // expects other data.
    default:
      xml = GetChartPageData(AConnection, ARequest.Type, ARequest.IntValue, ASettings.TempFolder, ASettings.CharSet);
      if (!xml.isEmpty())
        break;
      xml = MIBNotBuiltXML(ARequest.Type);
      templateFile = QStringLiteral("notbuilt.xsl");
      break;
    }
  } catch (const Exception &e) {
    result.ErrorMessage = e.Message();
    return result;
  }
  if (MIBIsCancelled(ACancelled))
    return result;
  xml::XmlDocument doc;
  if (!doc.LoadXml(xml)) {
    result.ErrorMessage = QStringLiteral("The page data is not well formed: %1").arg(doc.LastError().Message);
    return result;
  }
  // A single hit ends here with a kind and a value but no page; the caller can make its next
  // request from these two.
  if (ARequest.Type == mptSearch) {
    result.ResultType = GetSingleSearchHit(doc, result.ResultValue);
    if (result.ResultType != mptSearch)
      return result;
  }
  result.Doc = RenderMIBTemplate(ASettings.SkinFolder + templateFile, doc, ASettings, result.ErrorMessage, ACancelled);
  return result;
}

// ---- the worker ----

struct TMIBRenderWorker::TJob
{
  TMIBRenderRequest Request;
  TMIBRenderSettings Settings;
  // Used only on the worker's thread: set in Start, cleared in Cancel and moved out in Finish.
  TCompletion Completion;
  // Set on the worker's thread while the render thread reads it, hence atomic.
  std::atomic_bool Cancelled{false};
  // Written by the render thread and read in Finish after that thread has been waited for, so it
  // needs no lock.
  TMIBRenderResult Result;
};

TMIBRenderWorker::TMIBRenderWorker(TMIBRenderSettings ASettings, TConnectionFactory AConnections, QObject *AParent)
    : QObject(AParent), FSettings(std::move(ASettings)), FConnections(std::move(AConnections))
{
  if (!FConnections)
    FConnections = [] { return TDatabaseCommandHelper::CreateConnection(true); };
}

TMIBRenderWorker::~TMIBRenderWorker()
{
  // Cancelling first lets the current render stop early, which shortens the waits below. The
  // finished handlers are queued to this thread, so they can't change the list during the loop.
  Cancel();
  for (const QPointer<TFunctionThread> &thread : std::as_const(FThreads))
    delete thread.data();  // waits for its end
}

// Does not wait. The thread keeps its own hold on the job and stays in FThreads until it ends,
// while the completion is released now and will not be called.
void TMIBRenderWorker::Cancel()
{
  if (FCurrent) {
    FCurrent->Cancelled = true;
    FCurrent->Completion = nullptr;
    FCurrent.reset();
  }
}

void TMIBRenderWorker::Start(const TMIBRenderRequest &ARequest, TCompletion ACompletion)
{
  Cancel();
  auto job = std::make_shared<TJob>();
  job->Request = ARequest;
  job->Settings = FSettings;
  job->Completion = std::move(ACompletion);
  FCurrent = job;
  // The thread works on copies and on the job, never on the worker's members, so a later Start
  // can't disturb it.
  const TConnectionFactory connections = FConnections;
  QPointer<TMIBRenderWorker> self(this);
  auto *thread = new TFunctionThread([job, connections] {
    try {
      // The connection is taken and given back inside the render thread; a failure to get one is
      // caught below and becomes the job's error message.
      TConnectionLease connection = connections();
      job->Result = RenderMIBPage(*connection, job->Request, job->Settings, &job->Cancelled);
    } catch (const Exception &e) {
      job->Result = TMIBRenderResult();
      job->Result.ErrorMessage = e.Message();
    }
    // Covers a cancel that arrived after the last look at the flag in RenderMIBTemplate, when the
    // page was already being written.
    if (job->Cancelled && !job->Result.Doc.isEmpty()) {
      QFile::remove(job->Result.Doc);  // nobody shows it
      job->Result.Doc.clear();
    }
  });
  // Listed before it starts, so the destructor finds every thread that may be running.
  FThreads.append(thread);
  connect(thread, &QThread::finished, this, [this, thread, job] {
    // The finished signal is sent shortly before the thread has really ended; waiting closes that
    // gap before the object is deleted.
    thread->wait();
    FThreads.removeAll(thread);
    thread->deleteLater();
    Finish(job);
  });
  thread->start();
}

void TMIBRenderWorker::Finish(const std::shared_ptr<TJob> &AJob)
{
  // A job that was replaced or cancelled while its signal was queued ends here without a callback.
  if (AJob != FCurrent || AJob->Cancelled)
    return;
  // Cleared before the completion is called, so a completion that calls Start again finds no
  // current job to cancel.
  FCurrent.reset();
  if (!AJob->Result.ErrorMessage.isEmpty())
    AddToLog(QStringLiteral("Music information page not rendered: ") + AJob->Result.ErrorMessage, elError);
  // The previous page file is removed only when a new one takes its place; after an error or a
  // single search hit it stays, since it may still be on view.
  if (!AJob->Result.Doc.isEmpty()) {
    if (!FLastPage.isEmpty())
      QFile::remove(FLastPage);
    FLastPage = AJob->Result.Doc;
  }
  const TCompletion completion = std::move(AJob->Completion);
  // Called for errors and for results without a page too, so the completion must check what it was
  // given.
  if (completion)
    completion(AJob->Result);
}

} // namespace tavrin
