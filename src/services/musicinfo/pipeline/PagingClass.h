#pragma once

// What the paged pages share: the page-navigation element, the read of one page of a list (a count and LIMIT and
// OFFSET, never every row), and the tag cloud.
//
//   TPagingClass::GetPagingXML(5, 20, 400, 3, "", "", 0)   // "<", pages 1..10 with 5 active, "...", "20", ">"

#include <QString>
#include <QVariantList>

#include <functional>

namespace tavrin {

class TAdoConnection;
class TAdoRow;

class TPagingClass
{
public:
  static QString GetPagingXML(int ACurPage, int AMaxPages, int ATotalRecords, int ALinkType, const QString &APrefix,
                              const QString &ASearchString, int ASearchType);
};

// One page of a list: with APageID and APageSize both at least 1 only that page's rows (the page id kept within
// the pages there are, or, without AKeepWithin, no row for a page past the last), else every row. APages is the
// number of pages (1 when paging is off or there is no row), ATotal the number of rows of the whole list.
void ReadPagedRows(TAdoConnection &AConnection, const QString &ASelect, const QVariantList &AValues, int APageID,
                   int APageSize, int &APages, qint64 &ATotal, const std::function<bool(const TAdoRow &)> &AEach,
                   bool AKeepWithin = true);

struct TTagCloudItem
{
  QString Tag;
  int Count = 0;
  int Id = 0;
};

class TTagCloud
{
public:
  // The tag cloud of the statement's rows (count, tag, id), its items by tag ignoring case, sized 10 to 35.
  static QString GetTagCloud(TAdoConnection &AConnection, const QString &AName, const QString &ASQL,
                             const QVariantList &AValues = {});
  // The size of a count between the lowest and highest (halves to even).
  static int ItemSize(int ACount, int ALowest, int AHighest);
};

} // namespace tavrin
