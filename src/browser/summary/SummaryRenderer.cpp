/*
 * Runs the summary's XSL transforms and holds the one renderer the view uses. Each render call
 * builds its own TEARRenderClass, so no state passes from one page to the next. The renderer
 * itself sits in a slot that SetSummaryRenderer can refill.
 */
#include "browser/summary/SummaryRenderer.h"

#include "services/musicinfo/nowplaying/EARRenderClass.h"

namespace tavrin {

// The summary's pages are the now-playing page's kind: one transform for both, without the web view's page form
// (the summary shows its pages as the transform gives them).
TSummaryRenderResult TXslSummaryRenderer::RenderDocument(const QString &ATemplate, const QString &AXMLFile,
                                                         const QString &AOutputFolder, const QString &APrefix)
{
  TEARRenderClass render(ATemplate, QStringLiteral("UTF-8"));
  render.SetForWebView(false);
  render.SetTempDirectory(AOutputFolder);
  TSummaryRenderResult result;
  result.HtmlFile = render.RenderDocument(AXMLFile, APrefix);
  result.ErrorMessage = render.ErrorMessage();
  return result;
}

TSummaryRenderResult TXslSummaryRenderer::RenderDocumentFromMemory(const QString &ATemplate, const QString &AXMLText,
                                                                   const QString &ADestinationFile)
{
  TEARRenderClass render(ATemplate, QStringLiteral("UTF-8"));
  render.SetForWebView(false);
  TSummaryRenderResult result;
  // The file name is filled in only on success, so a failed transform leaves HtmlFile empty beside
  // its error text.
  if (render.RenderDocumentFromMemory(AXMLText, ADestinationFile))
    result.HtmlFile = ADestinationFile;
  result.ErrorMessage = render.ErrorMessage();
  return result;
}

namespace {

std::unique_ptr<TSummaryRenderer> &SummaryRendererSlot()
{
  // Made at the first call, so the slot is ready however early a renderer is registered or asked
  // for.
  static std::unique_ptr<TSummaryRenderer> slot = std::make_unique<TXslSummaryRenderer>();
  return slot;
}

} // namespace

TSummaryRenderer &SummaryRenderer()
{
  return *SummaryRendererSlot();
}

void SetSummaryRenderer(std::unique_ptr<TSummaryRenderer> renderer)
{
  // The assignment destroys the previous renderer; a reference got from SummaryRenderer() must not
  // be kept across it.
  SummaryRendererSlot() = renderer ? std::move(renderer) : std::make_unique<TXslSummaryRenderer>();
}

} // namespace tavrin
