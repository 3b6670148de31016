/*
 * Builds what paged lists share: the row of page links, the read of one page of a query's rows,
 * and a tag cloud with sized entries. ReadPagedRows counts the whole list and then reads just the
 * wanted slice; the page count it hands back suits GetPagingXML as the total. Nothing is kept
 * between calls, as the connection, statement and values come from the caller. Both XML builders
 * return CR LF separated text.
 */
#include "services/musicinfo/pipeline/PagingClass.h"

#include "foundation/QWJXMLHelper.h"
#include "platform/ado/AdoConnection.h"

#include <QList>

#include <algorithm>
#include <cmath>

namespace tavrin {

QString TPagingClass::GetPagingXML(int ACurPage, int AMaxPages, int ATotalRecords, int ALinkType,
                                   const QString &APrefix, const QString &ASearchString, int ASearchType)
{
  QString text = ASearchString;
  bool exact = false;
  // A leading percent sign is dropped, and a trailing one only together with it: "%abc%" becomes
  // "abc", while "abc%" stays whole. A lone "%" leaves an empty text, which gets an empty sexp.
  if (text.startsWith(QLatin1Char('%'))) {
    text.remove(0, 1);
    if (text.endsWith(QLatin1Char('%')))
      text.chop(1);
    exact = true;
  }
  QStringList lines;
  // One arg call with all the strings fills the places in a single pass, so a "%2" inside the
  // search text is not taken for a place.
  lines << QStringLiteral("<%1page-navigation current=\"%2\" total=\"%3\" total-records=\"%4\" link-type=\"%5\" "
                          "search-expr=\"%6\" search-type=\"%7\" is-exact=\"%8\" sexp=\"%9\">")
               .arg(APrefix, QString::number(ACurPage), QString::number(AMaxPages), QString::number(ATotalRecords),
                    QString::number(ALinkType), TQWJXMLHelper::PrepareXMLString(text), QString::number(ASearchType),
                    exact ? QStringLiteral("true") : QStringLiteral("false"),
                    text.isEmpty() ? QString() : TQWJXMLHelper::GetSearchExpression(text));
  // The name goes in unescaped, so a caller must pass it ready for XML, as "&lt;" below.
  const auto item = [&lines](const QString &AName, int AType, int AActive, int AId) {
    lines << QStringLiteral("<item name=\"%1\" type=\"%2\" is-active=\"%3\" id=\"%4\"/>")
                 .arg(AName, QString::number(AType), QString::number(AActive), QString::number(AId));
  };
  if (ACurPage > 1)
    item(QStringLiteral("&lt;"), 1, 0, ACurPage - 1);
  int first = 1, last = AMaxPages;
  // Below ten pages all are linked; from ten on, a window of ten. Page 12 of 20 gives 7 to 16.
  // Page 5 gives 1 to 10, since the end is held at 10 or more. On page 18 the end is cut to 20, so
  // the start moves from 13 back to 11 to keep ten links.
  if (AMaxPages >= 10) {
    first = std::max(ACurPage - 5, 1);
    last = std::max(std::min(ACurPage + 4, AMaxPages), 10);
    if (last >= AMaxPages)
      first = last - 9;
  }
  // Page 1 stays reachable once the window has left it. The dots carry id 0, as they lead to no
  // page.
  if (first > 1) {
    item(QStringLiteral("1"), 0, 0, 1);
    item(QStringLiteral("..."), 2, 0, 0);
  }
  for (int page = first; page <= last; ++page)
    item(QString::number(page), 0, page == ACurPage ? 1 : 0, page);
  if (last < AMaxPages && AMaxPages > 10) {
    item(QStringLiteral("..."), 2, 0, 0);
    item(QString::number(AMaxPages), 0, 0, AMaxPages);
  }
  if (ACurPage < AMaxPages)
    item(QStringLiteral("&gt;"), 3, 0, ACurPage + 1);
  lines << QStringLiteral("</%1page-navigation>").arg(APrefix);
  return lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n");
}

void ReadPagedRows(TAdoConnection &AConnection, const QString &ASelect, const QVariantList &AValues, int APageID,
                   int APageSize, int &APages, qint64 &ATotal, const std::function<bool(const TAdoRow &)> &AEach,
                   bool AKeepWithin)
{
  APages = 1;
  ATotal = 0;
  // Without paging the rows are counted as they are read, which saves the separate count.
  if (APageID < 1 || APageSize < 1) {
    AConnection.ReadRows(ASelect, AValues, [&](const TAdoRow &ARow) {
      ++ATotal;
      return AEach(ARow);
    });
    return;
  }
  // The statement runs as a subquery here and gets LIMIT appended below, so it must not end in a
  // semicolon or a LIMIT of its own. The same values serve both runs.
  const QVariant count =
      AConnection.Scalar(QStringLiteral("SELECT COUNT(*) FROM (") + ASelect + QStringLiteral(") AS tblPaged"), AValues);
  ATotal = count.isValid() ? count.toLongLong() : 0;
  if (ATotal == 0)
    return;
  // Rounds up: 41 rows at 20 a page give 3 pages.
  APages = int((ATotal + APageSize - 1) / APageSize);
  if (!AKeepWithin && APageID > APages)
    return;
  // Page 9 of 3 reads page 3. The page used is not handed back, so a caller that shows it must
  // apply the same minimum.
  const int page = std::min(APageID, APages);
  QVariantList values = AValues;
  // These two come last because their places stand at the end of the statement. The offset is
  // worked out in 64 bits so that a large page number cannot overflow: page 3 at 20 skips 40 rows.
  values << APageSize << qint64(page - 1) * APageSize;
  AConnection.ReadRows(ASelect + QStringLiteral(" LIMIT ? OFFSET ?"), values, AEach);
}

int TTagCloud::ItemSize(int ACount, int ALowest, int AHighest)
{
  // Equal counts would divide by zero; with a spread of 1 they all get size 10. For counts 1 to 11
  // a step is 2.5, so 2 gives 12.5 and rounds to 12, while 4 gives 17.5 and rounds to 18.
  const int spread = AHighest - ALowest == 0 ? 1 : AHighest - ALowest;
  return int(std::nearbyint(double(ACount - ALowest) * (25.0 / double(spread)) + 10.0));
}

QString TTagCloud::GetTagCloud(TAdoConnection &AConnection, const QString &AName, const QString &ASQL,
                               const QVariantList &AValues)
{
  int lowest = 999999, highest = 0;
  QList<TTagCloudItem> items;
  // Sizes have to wait for the second loop, as the lowest and highest counts are known only after
  // the last row.
  AConnection.ReadRows(ASQL, AValues, [&](const TAdoRow &ARow) {
    TTagCloudItem i;
    i.Count = int(ARow.Int64(0));
    i.Tag = ARow.Text(1);
    i.Id = int(ARow.Int64(2));
    lowest = std::min(lowest, i.Count);
    highest = std::max(highest, i.Count);
    items.append(i);
    return true;
  });
  // The stable sort leaves tags that differ only in case in the statement's order.
  std::stable_sort(items.begin(), items.end(), [](const TTagCloudItem &A, const TTagCloudItem &B) {
    return A.Tag.compare(B.Tag, Qt::CaseInsensitive) < 0;
  });
  QStringList lines{QStringLiteral("<tag-cloud name=\"%1\"><items>").arg(TQWJXMLHelper::PrepareXMLString(AName))};
  for (const TTagCloudItem &i : std::as_const(items))
    lines << QStringLiteral("<item name=\"%1\" count=\"%2\" size=\"%3\" id=\"%4\"/>")
                 .arg(TQWJXMLHelper::PrepareXMLString(i.Tag), QString::number(i.Count),
                      QString::number(ItemSize(i.Count, lowest, highest)), QString::number(i.Id));
  lines << QStringLiteral("</items></tag-cloud>");
  return lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n");
}

} // namespace tavrin
