#pragma once

// How the summary view turns its XML into a page: an XSL template of the summary skin, XML from a file or from
// text, an HTML file out, the error text when it fails. The first renderer is our XSLT layer; the
// music-information pages' render pipeline registers its own when it comes (SetSummaryRenderer).

#include <QString>

#include <memory>

namespace tavrin {

struct TSummaryRenderResult
{
  QString HtmlFile;      // the page written, empty on failure
  QString ErrorMessage;  // what went wrong, shown in place of the page
};

class TSummaryRenderer
{
public:
  virtual ~TSummaryRenderer() = default;
  // Renders the XML file into a new page AOutputFolder + APrefix + a GUID in braces + ".html".
  virtual TSummaryRenderResult RenderDocument(const QString &ATemplate, const QString &AXMLFile,
                                              const QString &AOutputFolder, const QString &APrefix) = 0;
  // Renders XML text (empty: "<noalbum></noalbum>") into ADestinationFile, which must not exist yet.
  virtual TSummaryRenderResult RenderDocumentFromMemory(const QString &ATemplate, const QString &AXMLText,
                                                        const QString &ADestinationFile) = 0;
};

// The XSLT renderer, the now-playing page's transform (TEARRenderClass): the template gets "template_path" (its
// folder, with "/"), "template_path_escaped" (the same for a script string), the skin's folder, "active_charset",
// the section states and "use_last_fm"; the page holds the transform's output as it stands and is made
// exclusively, readable by the user only.
class TXslSummaryRenderer : public TSummaryRenderer
{
public:
  TSummaryRenderResult RenderDocument(const QString &ATemplate, const QString &AXMLFile,
                                      const QString &AOutputFolder, const QString &APrefix) override;
  TSummaryRenderResult RenderDocumentFromMemory(const QString &ATemplate, const QString &AXMLText,
                                                const QString &ADestinationFile) override;
};

// The registered renderer (the XSLT one when none is); nullptr puts the XSLT one back.
TSummaryRenderer &SummaryRenderer();
void SetSummaryRenderer(std::unique_ptr<TSummaryRenderer> renderer);

} // namespace tavrin
