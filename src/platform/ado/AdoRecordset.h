#pragma once

#include "platform/ado/AdoRow.h"
#include "platform/ado/AdoTypes.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>
#include <memory>
#include <utility>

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

// The rows of a result packed as the engine handed them, in blocks that grow to 2 MB. A row is its column count,
// a kind per value (four bits), where each value starts and the values one after the other: an integer in as few
// of 1, 2, 4 or 8 bytes as hold it, a real in 8, a text, date text or blob as the engine's bytes, a NULL in none.
// The starts take one byte each in a row whose values fit in 255 bytes, two up to 64 kB, four beyond (the top two
// bits of the count say which); a value ends where the next one starts. Any value of a row is thus found in one
// step by its index, and a row of mostly NULLs and short texts costs little more than its bytes. A value becomes
// a QVariant only when it is read; values that came as QVariants of other types are kept as they came.
class TAdoRowStore
{
public:
  TAdoRowStore() = default;
  TAdoRowStore(TAdoRowStore &&AOther) noexcept { *this = std::move(AOther); }
  TAdoRowStore &operator=(TAdoRowStore &&AOther) noexcept;

  void Add(const TAdoRow &ARow);
  void Add(const QVariantList &AValues);
  qint64 Count() const { return FCount; }
  int ColumnCount(qint64 ARow) const { return int(Load<uint32_t>(RowAt(ARow)) & kCountMask); }
  // Raises EAdoError for a column the row lacks.
  QVariant Value(qint64 ARow, int AColumn) const;
  QVariantList Values(qint64 ARow) const;
  // The value's kind and content without a QVariant: texts, dates and blobs as the bytes the engine handed over,
  // valid while the store lives (a value kept as a QVariant: until the next call).
  TAdoCell CellValue(qint64 ARow, int AColumn) const { return CellAt(Locate(ARow, AColumn)); }

private:
  enum TTag : char { tagNull, tagInt8, tagInt16, tagInt32, tagInt64, tagReal, tagText, tagBytes, tagDateText, tagVariant };
  static_assert(tagVariant < 16, "a kind takes four bits");
  // The count's top two bits: the size of each start, 1 << (bits) bytes.
  static constexpr int kStartShift = 30;
  static constexpr uint32_t kCountMask = (uint32_t(1) << kStartShift) - 1;
  struct TPlace
  {
    TTag Tag;
    const char *Data;
    qsizetype Size;
  };
  TAdoCell CellAt(const TPlace &AAt) const
  {
    static constexpr TAdoValueKind kKinds[] = {
        TAdoValueKind::Null,    TAdoValueKind::Integer, TAdoValueKind::Integer, TAdoValueKind::Integer,
        TAdoValueKind::Integer, TAdoValueKind::Real,    TAdoValueKind::Text,    TAdoValueKind::Bytes,
        TAdoValueKind::DateTime};
    TAdoCell cell;
    switch (AAt.Tag) {
    case tagNull:
      return cell;
    case tagVariant:
      return VariantCell(Load<uint32_t>(AAt.Data));
    case tagInt8:
      cell.Int = Load<int8_t>(AAt.Data);
      break;
    case tagInt16:
      cell.Int = Load<int16_t>(AAt.Data);
      break;
    case tagInt32:
      cell.Int = Load<int32_t>(AAt.Data);
      break;
    case tagInt64:
      cell.Int = Load<qint64>(AAt.Data);
      break;
    case tagReal:
      cell.Real = Load<double>(AAt.Data);
      break;
    default:
      cell.Bytes = QByteArrayView(AAt.Data, AAt.Size);
    }
    cell.Kind = kKinds[size_t(AAt.Tag)];
    return cell;
  }
  template <class T> static T Load(const char *AAt)
  {
    T value;
    std::memcpy(&value, AAt, sizeof value);
    return value;
  }
  TPlace Locate(qint64 ARow, int AColumn) const
  {
    const char *row = RowAt(ARow);
    const uint32_t head = Load<uint32_t>(row);
    const uint32_t count = head & kCountMask;
    if (uint32_t(AColumn) >= count)
      NoColumn(AColumn);
    const char *kinds = row + sizeof head;
    const char *starts = kinds + (count + 1) / 2;
    const size_t column = size_t(AColumn);
    uint32_t begin, end;
    const char *data;
    switch (head >> kStartShift) {
    case 0:
      begin = Load<uint8_t>(starts + column);
      end = Load<uint8_t>(starts + column + 1);
      data = starts + count + 1;
      break;
    case 1:
      begin = Load<uint16_t>(starts + 2 * column);
      end = Load<uint16_t>(starts + 2 * column + 2);
      data = starts + 2 * (size_t(count) + 1);
      break;
    default:
      begin = Load<uint32_t>(starts + 4 * column);
      end = Load<uint32_t>(starts + 4 * column + 4);
      data = starts + 4 * (size_t(count) + 1);
    }
    const TTag tag = TTag((uint8_t(kinds[column / 2]) >> (4 * (column % 2))) & 15);
    return {tag, data + begin, qsizetype(end - begin)};
  }
  static TTag IntegerTag(size_t ASize);
  [[noreturn]] static void NoColumn(int AColumn);
  TAdoCell VariantCell(uint32_t AIndex) const;
  // Where each row starts, in pieces of kIndexPiece places taken from the blocks.
  static constexpr int kIndexShift = 10;
  static constexpr qint64 kIndexPiece = qint64(1) << kIndexShift;
  const char *RowAt(qint64 ARow) const { return FIndex[size_t(ARow >> kIndexShift)][ARow & (kIndexPiece - 1)]; }
  char *Allocate(size_t ASize, size_t AAlign);
  char *Reserve(size_t ASize);
  char *StartRow(uint32_t ACount, size_t ADataSize, char *&AData);
  static void SetTag(char *ARow, uint32_t AColumn, TTag ATag)
  {
    ARow[sizeof(uint32_t) + AColumn / 2] |= char(ATag << (4 * (AColumn % 2)));
  }

  // A block from the heap (Size 0) or mapped on its own.
  struct TBlockFree
  {
    size_t Size = 0;
    void operator()(char *ABlock) const;
  };
  using TBlock = std::unique_ptr<char, TBlockFree>;
  void NewBlock(size_t AWanted);

  std::vector<TBlock> FBlocks;
  char *FNext = nullptr;
  size_t FFree = 0;
  std::vector<const char **> FIndex;
  qint64 FCount = 0;
  std::vector<QVariant> FVariants;
  std::vector<TAdoCell> FCells;
  std::vector<uint32_t> FStarts;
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
  TAdoCell FieldCell(int index) const { return FRows.CellValue(CurrentRow(), index); }
  QVariant FieldByName(const QString &name) const;  // raises EAdoError for an unknown name
  const QVariantList &Row() const;

  bool Eof() const { return FPos >= ViewSize(); }
  bool Bof() const { return FPos < 0; }
  void MoveFirst() { FPos = 0; }
  void MoveLast() { FPos = ViewSize() - 1; }
  void MoveNext();
  void MovePrevious();
  qint64 RecordCount() const { return ViewSize(); }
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
  qint64 CurrentRow() const
  {
    if (FPos < 0 || FPos >= ViewSize())
      NoCurrentRow();
    return ViewRow(FPos);
  }
  qint64 ViewSize() const { return FWhole ? FRows.Count() : qint64(FView.size()); }
  qint64 ViewRow(qint64 APosition) const { return FWhole ? APosition : FView[size_t(APosition)]; }
  [[noreturn]] static void NoCurrentRow();

  QStringList FNames;
  TAdoRowStore FRows;
  // The rows of the view in its order; with no filter and no sort every row in the query's order (FWhole), and
  // FView is left empty.
  std::vector<qint64> FView;
  bool FWhole = true;
  // The current row's values, made when Row() is asked for.
  mutable qint64 FRowCopyOf = -1;
  mutable QVariantList FRowCopy;
  qint64 FPos = 0;
  QString FFilter;
  QString FSort;
  int FPageSize = 10;
};

} // namespace tavrin
