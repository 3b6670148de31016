#pragma once

#include "platform/ado/AdoRow.h"
#include "platform/ado/AdoTypes.h"

#include <functional>
#include <vector>
#include <memory>

namespace tavrin {

// Compares two field values as the client cursor does: NULL first, numbers by value, dates by time, texts
// without regard to case. Negative, 0 or positive.
int AdoCompareValues(const QVariant &a, const QVariant &b);

// A predicate over one row, made from a criteria text in ADO's filter form:
//   Name = 'O''Brien' AND (Year >= 1990 OR Genre LIKE 'Jazz*') AND [Album Name] <> NULL
// Operators =, <>, <, >, <=, >=, LIKE and NOT LIKE (wildcards * and % for any text, _ for one character); values are
// texts in apostrophes (doubled inside), numbers, dates in #...# or NULL. Raises EAdoError when the text
// does not parse or names a field that the rows lack.
using TAdoRowPredicate = std::function<bool(const QVariantList &row)>;
TAdoRowPredicate AdoParseCriteria(const QString &criteria, const QStringList &fieldNames);

// The rows of a result packed as the engine handed them, in blocks of a megabyte: per value a kind byte and its
// bytes (numbers as they are, texts and blobs as their length and the engine's bytes). A value becomes a QVariant
// only when it is read; values that came as QVariants of other types are kept as they came.
class TAdoRowStore
{
public:
  void Add(const TAdoRow &ARow);
  void Add(const QVariantList &AValues);
  qint64 Count() const { return qint64(FRows.size()); }
  int ColumnCount(qint64 ARow) const;
  // Raises EAdoError for a column the row lacks.
  QVariant Value(qint64 ARow, int AColumn) const;
  QVariantList Values(qint64 ARow) const;
  // The value's kind and content without a QVariant: texts, dates and blobs as the bytes the engine handed over,
  // valid while the store lives (a value kept as a QVariant: until the next call).
  TAdoCell CellValue(qint64 ARow, int AColumn) const;

private:
  enum TTag : char { tagNull, tagInteger, tagReal, tagText, tagBytes, tagDateText, tagVariant };
  void AppendTag(TTag ATag);
  void AppendBytes(const void *AData, size_t ASize);
  char *Reserve(size_t ASize);
  void Commit();
  const char *Cell(qint64 ARow, int AColumn) const;

  std::vector<std::unique_ptr<char[]>> FBlocks;
  char *FNext = nullptr;
  size_t FFree = 0;
  std::vector<const char *> FRows;
  std::vector<QVariant> FVariants;
  std::vector<char> FScratch;
  std::vector<TAdoCell> FCells;
  // Where each value of the row read last starts.
  mutable qint64 FOffsetsRow = -1;
  mutable std::vector<uint32_t> FOffsets;
  mutable QByteArray FVariantUtf8;
};

// The rows of one query, held by the client, with a cursor over them: fields by name, a filter, a sort
// order, Find and pages. Filter and Sort act on the held rows and never run the query again.
class TAdoRecordset
{
public:
  explicit TAdoRecordset(TAdoRawResult raw);
  TAdoRecordset(QStringList ANames, TAdoRowStore ARows);

  int FieldCount() const { return int(FNames.size()); }
  QString FieldName(int index) const { return FNames.value(index); }
  // Index of the field of that name (compared without regard to case), -1 when absent.
  int FieldIndex(const QString &name) const;
  QVariant Field(int index) const;
  // The field of the current row as TAdoRowStore::CellValue gives it: a text stays UTF-8 until a QString is wanted.
  TAdoCell FieldCell(int index) const;
  QVariant FieldByName(const QString &name) const;  // raises EAdoError for an unknown name
  const QVariantList &Row() const;

  bool Eof() const { return FPos >= qint64(FView.size()); }
  bool Bof() const { return FPos < 0; }
  void MoveFirst() { FPos = 0; }
  void MoveLast() { FPos = qint64(FView.size()) - 1; }
  void MoveNext();
  void MovePrevious();
  qint64 RecordCount() const { return qint64(FView.size()); }
  // 1-based position in the current view; -1 at BOF or EOF.
  qint64 AbsolutePosition() const { return (Bof() || Eof()) ? -1 : FPos + 1; }
  void SetAbsolutePosition(qint64 position);

  QString Filter() const { return FFilter; }
  void SetFilter(const QString &criteria);  // empty: every row
  QString Sort() const { return FSort; }
  void SetSort(const QString &order);       // "Name ASC, Year DESC"; empty: query order
  // Searches from the current row (after skipping `skip` rows) for the first row meeting the criteria;
  // leaves the cursor there and answers true, or at EOF (BOF when searching backwards) and answers false.
  bool Find(const QString &criteria, qint64 skip = 0, bool forward = true);

  int PageSize() const { return FPageSize; }
  void SetPageSize(int size);
  int PageCount() const;
  // 1-based page of the current row; -1 at BOF or EOF.
  int AbsolutePage() const;
  void SetAbsolutePage(int page);  // moves to the first row of that page

private:
  void Rebuild();
  qint64 CurrentRow() const;

  QStringList FNames;
  TAdoRowStore FRows;
  std::vector<qint64> FView;
  // The current row's values, made when Row() is asked for.
  mutable qint64 FRowCopyOf = -1;
  mutable QVariantList FRowCopy;
  qint64 FPos = 0;
  QString FFilter;
  QString FSort;
  int FPageSize = 10;
};

} // namespace tavrin
