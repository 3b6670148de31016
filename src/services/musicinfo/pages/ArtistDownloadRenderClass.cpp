/*
 * Builds the XML text of one artist from two bound queries and turns such a text into a rendered
 * page. GenerateXMLPage collects the lines in a string list in document order, writing the picture
 * to a file on the way and putting only its path into the XML. RenderData works from the finished
 * text alone: it stores a copy, parses it and hands the parsed document to the template. The two
 * share no state, so the caller carries the text and the extended-information flag from one to the
 * other.
 */
#include "services/musicinfo/pages/ArtistDownloadRenderClass.h"

#include "core/global/Z9Global.h"
#include "core/settings/TavrinSession.h"
#include "foundation/QWJClassHelperBase.h"
#include "foundation/QWJXMLHelper.h"
#include "platform/ado/AdoConnection.h"
#include "platform/fileio/FileReplacer.h"
#include "platform/xml/Xml.h"
#include "services/musicinfo/pipeline/ArtistRenderClass.h"
#include "services/musicinfo/pipeline/MIBHtmlSanitizer.h"
#include "services/musicinfo/pipeline/MIBRenderWorker.h"

#include <QStringList>

namespace tavrin {

namespace {

QString DownloadText(const QString &AText)
{
  return TQWJXMLHelper::PrepareXMLString(AText);
}

// Mode 0600 is octal: the owner may read and write, group and others get nothing. The picture and
// the stored document both go through here, so they have the same rights.
void WritePrivateFile(const QString &AFile, const QByteArray &AContent)
{
  TFileReplaceOptions options;
  options.Mode = 0600;
  options.Sync = false;  // it lives no longer than the page
  ReplaceFileContent(AFile, AContent, options);
}

} // namespace

QString TArtistDownloadRenderClass::GenerateXMLPage(TAdoConnection &AConnection, const QString &AArtist,
                                                    bool AIncludeExtended, const QString &ATempPath)
{
  QStringList doc;
  doc << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") << QStringLiteral("<artist>")
      << QStringLiteral("<data>");
  // Returning false after the first row ends the reading, so of several rows with the same name
  // the one with the lowest Artist_ID supplies the data.
  AConnection.ReadRows(
      QStringLiteral("SELECT Artist_ID, ArtistName, ArtistPicture, Biography, ArtistURL, BornName FROM tblArtists WHERE "
                     "ArtistName = ? ORDER BY Artist_ID"),
      {AArtist}, [&](const TAdoRow &ARow) {
        QString picture;
        // Without a stored picture no file is written, and the "picture" item stays in the
        // document with an empty value.
        if (!ARow.IsNull(2)) {
          QString folder = ATempPath;
          if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
          picture = folder + QStringLiteral("mib_dla_") + TQWJClassHelperBase::GetNewGUID() + QStringLiteral(".jpg");
          WritePrivateFile(picture, ARow.Value(2).toByteArray());
        }
        const auto item = [&doc](const char *AName, const QString &AValue) {
          // Both values go into one arg() call, which replaces the placeholders in a single pass.
          // A biography that contains "%1" therefore stays as it is.
          doc << QStringLiteral("  <item name=\"%1\">%2</item>").arg(QLatin1String(AName), AValue);
        };
        item("id", QString::number(ARow.Int64(0)));
        item("name", DownloadText(ARow.Text(1)));
        item("picture", DownloadText(picture));
        item("biography", TQWJXMLHelper::CDATA(TMIBHtmlSanitizer::Sanitize(ARow.Text(3))));
        item("url", DownloadText(ARow.Text(4)));
        item("born-name", DownloadText(ARow.Text(5)));
        return false;
      });
  doc << QStringLiteral("</data>") << QStringLiteral("<relations>");
  // The related artist's name needs tblArtists a second time, under an alias. This query covers
  // all rows of the name, not just the one read above, and DISTINCT merges the relations they
  // share.
  AConnection.ReadRows(
      QStringLiteral("SELECT DISTINCT tblRelatedArtists.ArtistName, tblArtistRelations.RelationType FROM tblArtists "
                     "INNER JOIN tblArtistRelations ON tblArtists.Artist_ID = tblArtistRelations.Artist_ID INNER JOIN "
                     "tblArtists AS tblRelatedArtists ON tblRelatedArtists.Artist_ID = tblArtistRelations.RelatedArtist_ID "
                     "WHERE tblArtists.ArtistName = ? AND tblArtistRelations.RelationType < 99 ORDER BY "
                     "tblArtistRelations.RelationType, tblRelatedArtists.ArtistName"),
      {AArtist}, [&](const TAdoRow &ARow) {
        doc << QStringLiteral("  <relation type=\"%1\" name=\"%2\"/>")
                   .arg(QString::number(ARow.Int64(1)), DownloadText(ARow.Text(0)));
        return true;
      });
  doc << QStringLiteral("</relations>");
  // With the extended information, the artist's appearances and discography as the artist's further pages list them.
  if (AIncludeExtended) {
    const QString charSet = Glo()->Session()->ActiveCharset();
    // Trimming takes the line ends off both blocks, so the join below puts exactly one between
    // them.
    doc << TArtistRenderClass::GetApperancesXMLData(AArtist, ATempPath, false, charSet, &AConnection).trimmed()
        << TArtistRenderClass::GetDiscographyXMLData(AArtist, ATempPath, false, charSet, &AConnection).trimmed();
  }
  doc << QStringLiteral("</artist>");
  return doc.join(QLatin1String("\r\n")) + QLatin1String("\r\n");
}

QString TArtistDownloadRenderClass::RenderData(const QString &AXML, bool AHasExtendedInfo,
                                               const TMIBRenderSettings &ASettings, QString &AError)
{
  // TempFolder is joined without adding a slash, so it must already end with one. The copy is
  // written before parsing and is there even when the text turns out to be malformed.
  WritePrivateFile(ASettings.TempFolder + QStringLiteral("dlart.xml"), AXML.toUtf8());
  xml::XmlDocument doc;
  if (!doc.LoadXml(AXML)) {
    AError = QStringLiteral("The page data is not well formed: %1").arg(doc.LastError().Message);
    return QString();
  }
  // The template gets the flag as the text "-1" or "0". It comes from the caller and is not
  // checked against the document, so it should match the AIncludeExtended used to build it.
  return RenderMIBTemplate(ASettings.SkinFolder + QStringLiteral("downloadartist.xsl"), doc, ASettings, AError, nullptr,
                           {{QStringLiteral("has_extendedinfo"), AHasExtendedInfo ? QStringLiteral("-1") : QStringLiteral("0")},
                            {QStringLiteral("link_info"), QStringLiteral("0")}});
}

} // namespace tavrin
