#pragma once

// The artist download page: a compact document of one artist (its record, picture and biography, then its
// relations) that is rendered at once through the skin's "downloadartist.xsl" into a page file of its own. The
// name is bound; the biography passes the page sanitizer into a CDATA section; the picture and the document
// ("dlart.xml") are written into the temporary folder, readable by the user only.
//
//   const QString xml = TArtistDownloadRenderClass::GenerateXMLPage(con, "Abba", false, TempFolder());
//   QString error;
//   const QString page = TArtistDownloadRenderClass::RenderData(xml, false, settings, error);

#include <QString>

namespace tavrin {

class TAdoConnection;
struct TMIBRenderSettings;

class TArtistDownloadRenderClass
{
public:
  // The document of AArtist: empty data and relations for a name without a row. Its picture is written as
  // "mib_dla_" + a braced GUID + ".jpg", so that the view's clean-up removes it. Query failures reach the caller.
  static QString GenerateXMLPage(TAdoConnection &AConnection, const QString &AArtist, bool AIncludeExtended,
                                 const QString &ATempPath);
  // Writes AXML as "dlart.xml" in the temporary folder and renders it with the skin's template; the page file,
  // or empty with the reason in AError.
  static QString RenderData(const QString &AXML, bool AHasExtendedInfo, const TMIBRenderSettings &ASettings,
                            QString &AError);
};

} // namespace tavrin
