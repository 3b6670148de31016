#pragma once

// The music-information page pipeline: the page kind's getter writes the page XML on a connection of the
// worker's own, the active skin's template turns it into HTML, and the page is written, new and readable by the
// user only, as "mib_" + a braced GUID + ".html" into the private temporary folder, with a Content-Security-Policy
// first in its head (scripts, styles and fonts from the page scheme only, pictures from it and data:, nothing
// framed, embedded or fetched elsewhere). One request renders at a time: a new one cancels the running one,
// whose completion never comes. The completion runs in the owner's thread; the page of the one before it is
// removed then.
//
//   TMIBRenderWorker worker(TMIBRenderSettings::FromProgram());
//   worker.Start({mptArtist, "id_12"}, [](const TMIBRenderResult &r) { view->ShowFile(r.Doc); });

#include "database/DatabaseCommandHelper.h"
#include "platform/xml/Xml.h"
#include "services/musicinfo/pipeline/MIBPageType.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>

namespace tavrin {

class TFunctionThread;

// What a render reads of the program, read on the owner's thread when the request starts.
struct TMIBRenderSettings
{
  QString SkinFolder;  // the active skin's folder, with "/"
  QString TempFolder;  // the private temporary folder, with "/"
  QString CharSet = QStringLiteral("UTF-8");
  bool LinkUnavailable = false;  // "LinkUnavailable"
  int HintOpacity = 0;           // "MIB_TooltipsOpacity"
  int ArtistThumbMode = 0;       // the state value "state_artist_thumb_mode", 0 when missing

  static TMIBRenderSettings FromProgram();
};

struct TMIBRenderRequest
{
  TMIBPageType Type = mptUndefined;
  QString Value;     // artist ("id_" + an id, or a name), album id, genre, search text, ...
  int IntValue = 0;  // track id, day number, search type, period
  QString Statistics;
};

struct TMIBRenderResult
{
  QString Doc;  // the page written; empty when none was
  QString ResultValue;  // a single-hit search's target
  TMIBPageType ResultType = mptUndefined;
  QString ResultingArtistName;
  QString ErrorMessage;  // why no page was written, for the journal
};

// The rows a section of the search page shows at a time.
inline constexpr int kMIBSearchPageSize = 20;
// The entries the list pages (artists, albums, publishers) show when the view opens them.
inline constexpr int kMIBListPageSize = 24;

// The content-security policy every page gets.
QString MIBPageSecurityPolicy();
// The template's string parameters of a render, in order: template_path (the skin's page-scheme address),
// link_unavail_items, active_charset, link_info, hint_opacity, state_artist_thumb_mode.
QList<xml::Attribute> MIBTemplateParameters(const TMIBRenderSettings &ASettings);
// The skin folder's address under the page scheme.
QString MIBSkinAddress(const QString &ASkinFolder);
// A page file's address under the page scheme.
QUrl MIBPageAddress(const QString &AFile);
// The page as written: the policy's meta element first in the head, CR LF line ends, the UTF-8 signature first.
QByteArray MIBPageBytes(const QByteArray &AHtml);
// The single-hit rule of a search document: the kind and value of the one artist, album, genre, label or country
// it holds; mptSearch otherwise.
TMIBPageType GetSingleSearchHit(const xml::XmlDocument &ADoc, QString &AValue);

// One render, run where it is called: the getter on the connection, the template, the page file. ACancelled is
// read between the steps; once set, nothing more is done and no page is written.
TMIBRenderResult RenderMIBPage(TAdoConnection &AConnection, const TMIBRenderRequest &ARequest,
                               const TMIBRenderSettings &ASettings, const std::atomic_bool *ACancelled = nullptr);
// The template file of a render and the transform into a page file; the page's name, empty on failure (AError).
// AParameters are passed besides those of the settings, in place of one of the same name.
QString RenderMIBTemplate(const QString &ATemplate, const xml::XmlDocument &ADoc, const TMIBRenderSettings &ASettings,
                          QString &AError, const std::atomic_bool *ACancelled = nullptr,
                          const QList<xml::Attribute> &AParameters = {});

class TMIBRenderWorker : public QObject
{
public:
  using TCompletion = std::function<void(const TMIBRenderResult &)>;
  using TConnectionFactory = std::function<TConnectionLease()>;

  // Without a factory each render opens its own connection from the session's.
  explicit TMIBRenderWorker(TMIBRenderSettings ASettings, TConnectionFactory AConnections = {},
                            QObject *AParent = nullptr);
  ~TMIBRenderWorker() override;

  void SetSettings(TMIBRenderSettings ASettings) { FSettings = std::move(ASettings); }
  // Cancels a running render (its completion never comes) and starts this one.
  void Start(const TMIBRenderRequest &ARequest, TCompletion ACompletion);
  void Cancel();
  bool Running() const { return FCurrent != nullptr; }

private:
  struct TJob;
  void Finish(const std::shared_ptr<TJob> &AJob);

  TMIBRenderSettings FSettings;
  TConnectionFactory FConnections;
  std::shared_ptr<TJob> FCurrent;
  QList<QPointer<TFunctionThread>> FThreads;
  QString FLastPage;
};

} // namespace tavrin
