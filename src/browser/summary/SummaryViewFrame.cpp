/*
 * Chooses and shows the page that fits the current selection. OnTavrinEvent takes four kinds of
 * event, drops them while the summary is hidden, and leads each to a page method. Those methods
 * get XML as text or as a file, and RenderText or RenderFile passes it with a skin template to
 * SummaryRenderer(). ShowResult then puts the page, or the error text, into the web view. The
 * event paths that render clear the old files first, because new pages and pictures carry the same
 * prefix.
 */
#include "browser/summary/SummaryViewFrame.h"

#include "shell/views/BrowserSubViewFactory.h"
#include "browser/summary/SummaryPages.h"
#include "browser/summary/SummarySources.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "foundation/Journal.h"
#include "foundation/UserFolders.h"
#include "platform/fileio/FileReplacer.h"
#include "platform/shell/Shell.h"
#include "platform/webview/WebView.h"

#include <QVBoxLayout>

namespace tavrin {

namespace {

// DeleteOldPages matches "summary_*" only, so this file outlives the clean-up and its name serves
// again for the next track or multiple selection.
constexpr char kSummaryXMLName[] = "summary.xml";

// Working files of the view: private, not worth an fsync (a page lives until the next selection).
TFileReplaceOptions SummaryFileOptions()
{
  TFileReplaceOptions options;
  options.Mode = 0600;
  options.Sync = false;
  return options;
}

} // namespace

TSummaryViewFrame::TSummaryViewFrame()
{
  setObjectName(QStringLiteral("SummaryViewFrame"));
  auto *layout = new QVBoxLayout(this);
  // The layout stays empty until WB() adds the web view, which then fills the frame to its edges.
  layout->setContentsMargins(0, 0, 0, 0);
}

TWebView *TSummaryViewFrame::WB()
{
  // Made with the first page: the web engine's processes and memory are not worth paying for a summary the user
  // never looks at.
  if (!FWB) {
    FWB = new TWebView(this);
    FWB->setObjectName(QStringLiteral("WB"));
    FWB->setAccessibleName(QStringLiteral("Summary"));
    FWB->SetNavigationPolicy([this](const QUrl &url, bool mainFrame) { return AllowLink(url, mainFrame); });
    FWB->setEnabled(FInputEnabled);
    layout()->addWidget(FWB);
  }
  return FWB;
}

void TSummaryViewFrame::SetMessageHandlersEnabled(bool AEnabled)
{
  // Kept even while there is no web view: WB() applies it on creation, so a view made after input
  // was turned off starts disabled.
  FInputEnabled = AEnabled;
  if (FWB)
    FWB->setEnabled(AEnabled);
}

QString TSummaryViewFrame::TemplateFolder()
{
  // The skin is one folder below the summary templates, never a path that leaves them.
  QString skin = Glo()->Reg()->PREFS_SummaryTemplate();
  // "Blue" gives the folder "Blue/" below the templates; "../Blue" holds a slash and falls back to
  // "Default", as do an empty name, "." and "..".
  if (skin.isEmpty() || skin.contains(QLatin1Char('/')) || skin == QLatin1String(".") || skin == QLatin1String(".."))
    skin = QStringLiteral("Default");
  return Glo()->GetSummaryTemplatePath() + skin + QLatin1Char('/');
}

bool TSummaryViewFrame::SummaryShown() const
{
  const TSummarySources &sources = SummarySources();
  return sources.RightSidebarActive() && sources.IsSummaryActive();
}

void TSummaryViewFrame::OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject)
{
  // Filtered before SummaryShown(), so that unrelated events cost no question to the sources.
  if (AEventType != qeChangeFile && AEventType != qeChangeFileNotInDB && AEventType != qeAlbumSelected &&
      AEventType != qeArtistSelected)
    return;
  if (!SummaryShown())
    return;
  switch (AEventType) {
  case qeChangeFile:
    ChangeFile(AValue);
    break;
  case qeChangeFileNotInDB:
    ShowNotInLibraryPage();
    break;
  case qeAlbumSelected: {
    // Must come before AlbumXML, which writes the album's picture with the same prefix; cleared
    // afterwards, the new page would lose its picture.
    summarypages::DeleteOldPages(TempFolder());
    std::optional<QString> xml;
    try {
      // No object gives an empty string, not nullopt: ShowItemPage answers the first with the
      // no-album page and the second with the "not built yet" text.
      xml = AObject ? SummarySources().AlbumXML(AObject, QLatin1String(summarypages::kPrefix)) : QString();
    } catch (const std::exception &e) {
      // The previous page stays.
      AddToLog(QStringLiteral("Summary of an album: ") + QString::fromUtf8(e.what()), elInfo, true);
      break;
    }
    ShowItemPage(xml, AObject != nullptr, "albumsummary.xsl", "noalbum.xsl", QStringLiteral("album"));
    break;
  }
  case qeArtistSelected: {
    // Before ArtistXML for the same reason as with an album: the artist's picture carries the
    // prefix that is cleared here.
    summarypages::DeleteOldPages(TempFolder());
    std::optional<QString> xml;
    try {
      xml = AObject ? SummarySources().ArtistXML(AObject, QLatin1String(summarypages::kPrefix)) : QString();
    } catch (const std::exception &e) {
      // The previous page stays.
      AddToLog(QStringLiteral("Summary of an artist: ") + QString::fromUtf8(e.what()), elInfo, true);
      break;
    }
    ShowItemPage(xml, AObject != nullptr, "artistsummary.xsl", "noartist.xsl", QStringLiteral("artist"));
    break;
  }
  default:
    break;
  }
}

void TSummaryViewFrame::LoadFromAlbumItem(QObject *AItem)
{
  if (!SummaryShown())
    return;
  ShowItemPage(AItem ? SummarySources().AlbumXML(AItem, QString()) : std::optional<QString>(QString()),
               AItem != nullptr, "albumsummary.xsl", "noalbum.xsl", QStringLiteral("album"));
}

void TSummaryViewFrame::ChangeFile(const QVariant &AValue)
{
  TTavrinSession &session = *Glo()->Session();
  const TMusicExplorerView explorerView = session.MusicExplorerView();
  // The device view comes first, as it has pages of its own whatever the event's value or the
  // active sub-view.
  if (explorerView == mevIPod) {
    ShowIPodPage();
    return;
  }
  // This value goes straight to the selection page, past the checks below that may hand the
  // summary to another part.
  if (AValue.toString() == QLatin1String("9999")) {
    ShowSelectionPage(AValue);
    return;
  }
  const TBrowserSubViews browser = Glo()->ActiveSubView();
  const bool noSelection = SummarySources().GetSelectedCount(TSummaryList::slSelection) == 0;
  // With nothing selected in the custom browser, the database view sends a notification and
  // renders nothing here, while the file browser still goes on to ShowSelectionPage, which counts
  // its own list.
  if (browser != bsvAlbumBrowser) {
    // In album-details mode the selected track's page is shown, as in the other modes.
    if (explorerView != mevFileBrowser && browser == bsvCustomBrowser && noSelection) {
      // The music explorer summarises its node instead.
      BrowserEventManager().CastNotification(cbfDisplayAlbumSummary, -1);
      return;
    }
    ShowSelectionPage(AValue);
    return;
  }
  if (noSelection) {
    // Only the notification is sent; the present page and its files stay as they are.
    BrowserEventManager().CastNotification(albUpdateSummaryWithAlbum, -1);
    return;
  }
  ShowSelectionPage(AValue);
}

void TSummaryViewFrame::ShowSelectionPage(const QVariant &AValue)
{
  summarypages::DeleteOldPages(TempFolder());
  TTavrinSession &session = *Glo()->Session();
  const TMusicExplorerView explorerView = session.MusicExplorerView();
  const TTracklistViewMode mode = session.TracklistViewMode();
  if (explorerView == mevDatabase && mode == tvmThumbnails)
    return; // the thumbnail list's album is summarised by qeAlbumSelected
  // Stays empty for an explorer view without a list here; the count is then 0 and the no-files
  // page appears.
  std::optional<TSummaryList> list;
  if (explorerView == mevDatabase)
    list = mode == tvmAlbumDetails ? TSummaryList::slAlbumDetails : TSummaryList::slSelection;
  else if (explorerView == mevFileBrowser)
    list = TSummaryList::slFileBrowser;
  else if (explorerView == mevIPod)
    list = TSummaryList::slIPod;
  TSummarySources &sources = SummarySources();
  const int count = list ? sources.GetSelectedCount(*list) : 0;
  // Past this point list holds a value, since a count above 0 can only come from one; the
  // dereferences below rely on it.
  if (count <= 0) {
    RenderText("nofiles.xsl", QString());
    return;
  }
  if (count == 1) {
    // Set for a single selection only; an empty or multiple one leaves the last value in
    // ActiveFile().
    FActiveFile = AValue.toString();
    try {
      const QString xmlFile = TempFolder() + QLatin1String(kSummaryXMLName);
      if (!sources.WriteTrackXML(sources.GetSelectedID(*list), xmlFile)) {
        ShowNotBuilt(QStringLiteral("one track"));
        return;
      }
      RenderFile("summary.xsl", xmlFile);
    } catch (const std::exception &e) {
      // The previous page stays.
      AddToLog(QStringLiteral("Summary of one track: ") + QString::fromUtf8(e.what()), elInfo, true);
    }
    return;
  }
  ShowMultiplePage(sources.GetSelectionInfo(*list));
}

void TSummaryViewFrame::ShowMultiplePage(const TSelectionStruct &AInfo)
{
  const QString xmlFile = TempFolder() + QLatin1String(kSummaryXMLName);
  try {
    ReplaceFileContent(xmlFile, summarypages::SelectionXML(AInfo), SummaryFileOptions());
  } catch (const EFileReplaceError &e) {
    // Returning here matters: summary.xml may still hold an earlier selection, which must not be
    // rendered as the new one.
    WB()->ShowText(e.Message());
    return;
  }
  RenderFile("summarymulti.xsl", xmlFile);
}

void TSummaryViewFrame::ShowIPodPage()
{
  summarypages::DeleteOldPages(TempFolder());
  TSummarySources &sources = SummarySources();
  const int count = sources.GetSelectedCount(TSummaryList::slIPod);
  if (count <= 0) {
    RenderText("nofiles.xsl", QString());
    return;
  }
  // One device track needs only the template, so it gets the empty data document; several are
  // summed up like any multiple selection.
  if (count == 1) {
    ShowEmptyDataPage("ipod.xsl");
    return;
  }
  ShowMultiplePage(sources.GetSelectionInfo(TSummaryList::slIPod));
}

void TSummaryViewFrame::ShowNotInLibraryPage()
{
  summarypages::DeleteOldPages(TempFolder());
  ShowEmptyDataPage("notindb.xsl");
}

void TSummaryViewFrame::ShowEmptyDataPage(const char *ATemplate)
{
  // Named like the pages, so that the next clean-up takes it too.
  const QString xmlFile = Glo()->GetUniquePictureFilename(QStringLiteral("xml"), QLatin1String(summarypages::kPrefix));
  try {
    // False means the name was taken already; the existing file is not used as data, and the
    // message is shown instead.
    if (!CreateFileContent(xmlFile, summarypages::EmptyDataXML(), SummaryFileOptions())) {
      WB()->ShowText(QStringLiteral("The file %1 exists already.").arg(xmlFile));
      return;
    }
  } catch (const EFileReplaceError &e) {
    WB()->ShowText(e.Message());
    return;
  }
  RenderFile(ATemplate, xmlFile);
}

void TSummaryViewFrame::ShowItemPage(const std::optional<QString> &AXML, bool AHasItem, const char *AItemTemplate,
                                     const char *ANoItemTemplate, const QString &AKind)
{
  // Tested before the value is read: nullopt means no source could make the XML, whether or not
  // there is an item.
  if (!AXML) {
    ShowNotBuilt(AKind);
    return;
  }
  // An item whose XML came back empty is treated like no item, so the item template never runs on
  // empty text.
  const bool empty = !AHasItem || AXML->isEmpty();
  RenderText(empty ? ANoItemTemplate : AItemTemplate, empty ? QString() : *AXML);
}

void TSummaryViewFrame::RenderFile(const char *ATemplate, const QString &AXMLFile)
{
  ShowResult(SummaryRenderer().RenderDocument(TemplateFolder() + QLatin1String(ATemplate), AXMLFile, TempFolder(),
                                              QLatin1String(summarypages::kPrefix)));
}

void TSummaryViewFrame::RenderText(const char *ATemplate, const QString &AXMLText)
{
  // Here the view picks the page's name, whereas RenderDocument in RenderFile makes one itself
  // from folder and prefix.
  ShowResult(SummaryRenderer().RenderDocumentFromMemory(TemplateFolder() + QLatin1String(ATemplate), AXMLText,
                                                        summarypages::NewPageName(TempFolder())));
}

void TSummaryViewFrame::ShowResult(const TSummaryRenderResult &AResult)
{
  // The error text decides, not the file name: with any message set, HtmlFile is not looked at.
  if (!AResult.ErrorMessage.isEmpty())
    WB()->ShowText(AResult.ErrorMessage);
  else
    WB()->ShowFile(AResult.HtmlFile);
}

void TSummaryViewFrame::ShowNotBuilt(const QString &AKind)
{
  WB()->ShowText(QStringLiteral("The summary page of %1 is not built yet.").arg(AKind));
}

bool TSummaryViewFrame::AllowLink(const QUrl &AUrl, bool AMainFrame) const
{
  // The result tells the web view whether to load the address itself. A web address therefore
  // returns false even when the browser was started, and the sidebar keeps its page. For a frame's
  // web address the && stops early: nothing is started and nothing logged.
  switch (summarypages::LinkAction(AUrl, TempFolder())) {
  case summarypages::TLinkAction::LoadInPlace:
    return true;
  case summarypages::TLinkAction::OpenOutside:
    // Only a link the user follows in the page itself goes out, never a frame's address.
    if (AMainFrame && !TShell::StartProgram(QStringLiteral("xdg-open"), {AUrl.toString(QUrl::FullyEncoded)}))
      AddToLog(QStringLiteral("Summary: xdg-open could not be started for ") + AUrl.toString(QUrl::FullyEncoded));
    return false;
  case summarypages::TLinkAction::Refuse:
    break;
  }
  // Only refused links get here. toDisplayString() leaves a password in the address out of the
  // log.
  AddToLog(QStringLiteral("Summary: a page's link to ") + AUrl.toDisplayString() + QStringLiteral(" was refused"),
           elInfo, true);
  return false;
}

void RegisterSummaryView()
{
  SetBrowserSubViewFactory(QLatin1String(BrowserViewNames::Summary), std::make_unique<TBrowserSubViewFactoryOf<TSummaryViewFrame>>());
}

} // namespace tavrin
