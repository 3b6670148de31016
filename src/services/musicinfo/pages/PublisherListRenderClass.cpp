/*
 * Builds the publisher list page in two stages: one paged query fetches the publisher and country
 * pairs, then two lookups fetch album counts and logos for just the names on that page. The
 * results meet in AddPublishers through hashes keyed by the name as the page query returned it.
 * Since the database may answer with another case, both lookups map each returned name back to the
 * given spellings. The list of countries follows, independent of the page and the filter.
 */
#include "services/musicinfo/pages/PublisherListRenderClass.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/QWJXMLHelper.h"
#include "platform/ado/AdoConnection.h"
#include "services/musicinfo/pipeline/PagingClass.h"

#include <functional>

namespace tavrin {

namespace {

// Runs ASelect (holding "%1" for the marks) over the names.
void PublisherForNames(TAdoConnection &AConnection, const QString &ASelect, const QStringList &ANames,
                       const std::function<bool(const TAdoRow &)> &AEach)
{
  QVariantList values;
  for (const QString &name : ANames)
    values << name;
  TMIBListRenderClass::ReadRowsForValues(AConnection, ASelect, values, AEach);
}

// The names as given for a name the database returns: its comparison may ignore case, so each given name that
// equals it so is meant, each once (a publisher listed in two countries is still one publisher).
QStringList PublisherGivenNames(const QStringList &ANames, const QString &AStored)
{
  QStringList out;
  // Only the comparison with the stored name ignores case, while the check for repeats does not.
  // Given "EMI", "Emi" and "EMI", a stored "emi" yields "EMI" and "Emi".
  for (const QString &n : ANames)
    if (n.compare(AStored, Qt::CaseInsensitive) == 0 && !out.contains(n))
      out << n;
  return out;
}

QString PublisherText(const QString &AText)
{
  return TQWJXMLHelper::PrepareXMLString(AText);
}

// The skin's text (group "XSL") of the entry that lifts the country filter.
constexpr int kAllCountriesText = 53;

} // namespace

QString TPublisherListRenderClass::GetPublisherListXMLData(const QString &ATempPath, const QString &ACharSet,
                                                           int ACountryID, int APageID, int APageSize,
                                                           TAdoConnection *AConnection)
{
  TPublisherListRenderClass page(ACharSet, AConnection);
  // Has to precede AddPublishers, which hands this path on for the logo files.
  page.SetTempPath(ATempPath);
  return ListDocument(ACharSet, "publisher-list",
                      [&](QStringList &ADoc) { page.AddPublishers(ADoc, ACountryID, APageID, APageSize); });
}

void TPublisherListRenderClass::AddPublishers(QStringList &AResDoc, int ACountryID, int APageID, int APageSize)
{
  QVariantList values;
  QString filter;
  // The condition tests a column from a LEFT JOIN, so with a country set, publishers without a
  // linked country drop out; with 0 they stay in the list.
  if (ACountryID != 0) {
    filter = QStringLiteral(" AND tblCountries.Country_ID = ?");
    values << ACountryID;
  }
  struct TRow
  {
    QString Name, Country;
  };
  QList<TRow> rows;
  int pages = 1;
  qint64 total = 0;
  // The inner select gives a row for each track, and the grouping reduces these to one for each
  // publisher and country pair. Paging therefore counts pairs: a publisher linked to two countries
  // takes two entries.
  ReadPagedRows(Connection(),
                QStringLiteral("SELECT tbl1.LabelName, tbl1.CountryName FROM (SELECT tblDetail.publisher AS LabelName, "
                               "tblCountries.CountryName FROM tblDetail LEFT JOIN tblLabels ON tblDetail.publisher = "
                               "tblLabels.LabelName LEFT JOIN tblCountries ON tblCountries.Country_ID = "
                               "tblLabels.Country_ID WHERE (tblDetail.publisher <> '')%1) AS tbl1 GROUP BY "
                               "tbl1.LabelName, tbl1.CountryName ORDER BY tbl1.LabelName, tbl1.CountryName")
                    .arg(filter),
                values, APageID, APageSize, pages, total, [&](const TAdoRow &ARow) {
                  rows.append({ARow.Text(0), ARow.Text(1)});
                  return true;
                });
  // Written only after the read, which fills in pages and total. The country goes along as the
  // filter so that the navigation can carry it.
  AResDoc << PageNavigation(APageID, APageSize, pages, total, 10, ACountryID);
  AResDoc << QStringLiteral("<publishers thumb-mode=\"%1\">").arg(ThumbMode("state_publisher_thumb_mode"));
  // A name may appear twice here, once for each country. That does no harm, as the lookups query
  // distinct values and key their results by name.
  QStringList names;
  for (const TRow &r : rows)
    names << r.Name;
  const QHash<QString, int> counts = GetNumberOfReleasesFromLabels(Connection(), names);
  const QHash<QString, QString> pictures = GetLabelPictures(Connection(), names, TempPath());
  for (const TRow &r : rows) {
    // A publisher without a logo has no entry, so value() gives an empty string and both picture
    // attributes come out empty.
    const QString file = pictures.value(r.Name);
    QString escaped = file;
    escaped.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    // The arguments are passed in one arg() call, which replaces all marks in a single pass. With
    // chained calls, a publisher name containing "%2" would be taken for a mark.
    AResDoc << QStringLiteral("<publisher name=\"%1\" country=\"%2\" count=\"%3\" picture=\"%4\" picfile-esc=\"%5\"/>")
                   .arg(PublisherText(r.Name), PublisherText(r.Country), QString::number(counts.value(r.Name)),
                        PublisherText(file), PublisherText(escaped));
  }
  AResDoc << QStringLiteral("</publishers>");
  AResDoc << QStringLiteral("<countries>");
  // The id 0 is the value AddPublishers treats as no filter.
  AResDoc << QStringLiteral("<country id=\"0\" name=\"%1\"/>")
                 .arg(PublisherText(TTavrinTranslationEngine::GetInstance().GetStringByIndex(QStringLiteral("XSL"),
                                                                                             kAllCountriesText)));
  // Read from the labels rather than the tracks, so a country can be offered whose publishers no
  // track names; choosing it gives an empty list.
  Connection().ReadRows(QStringLiteral("SELECT DISTINCT tblCountries.Country_ID, tblCountries.CountryName FROM tblLabels "
                                       "INNER JOIN tblCountries ON tblLabels.Country_ID = tblCountries.Country_ID WHERE "
                                       "tblCountries.CountryName <> '' ORDER BY tblCountries.CountryName, "
                                       "tblCountries.Country_ID"),
                        {}, [&](const TAdoRow &ARow) {
                          AResDoc << QStringLiteral("<country id=\"%1\" name=\"%2\"/>")
                                         .arg(QString::number(ARow.Int64(0)), PublisherText(ARow.Text(1)));
                          return true;
                        });
  AResDoc << QStringLiteral("</countries>");
}

QHash<QString, int> TPublisherListRenderClass::GetNumberOfReleasesFromLabels(TAdoConnection &AConnection,
                                                                            const QStringList &ALabels)
{
  QHash<QString, int> counts;
  // Entered with 0 first, because the grouped query returns no row for a label without albums.
  for (const QString &label : ALabels)
    counts.insert(label, 0);
  PublisherForNames(AConnection,
           QStringLiteral("SELECT AlbumLabel, Count(Album_ID) FROM tblAlbums WHERE AlbumLabel IN (%1) GROUP BY AlbumLabel"),
           ALabels, [&](const TAdoRow &ARow) {
             // Added rather than assigned, so rows that differ only in case are summed: "EMI" with
             // 3 and "emi" with 2 give 5 for a given "EMI".
             for (const QString &label : PublisherGivenNames(ALabels, ARow.Text(0)))
               counts[label] += int(ARow.Int64(1));
             return true;
           });
  return counts;
}

QHash<QString, QString> TPublisherListRenderClass::GetLabelPictures(TAdoConnection &AConnection,
                                                                   const QStringList &ALabels, const QString &ATempPath)
{
  QHash<QString, QString> files;
  PublisherForNames(AConnection, QStringLiteral("SELECT LabelName, LabelPicture FROM tblLabels WHERE LabelName IN (%1)"), ALabels,
           [&](const TAdoRow &ARow) {
             // Returning true goes on to the next row; the label simply gets no entry.
             if (ARow.IsNull(1))
               return true;
             for (const QString &label : PublisherGivenNames(ALabels, ARow.Text(0))) {
               // The first logo found for a name is kept, and skipping here also avoids writing a
               // file that no entry would refer to.
               if (files.contains(label))
                 continue;
               files.insert(label, SaveListPicture(ATempPath, "_publ_mib_pic.jpg", ARow.Value(1).toByteArray()));
             }
             return true;
           });
  return files;
}

} // namespace tavrin
