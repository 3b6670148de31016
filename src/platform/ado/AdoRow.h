#pragma once

#include "platform/ado/AdoTypes.h"

#include <QByteArrayView>
#include <QDateTime>

#include <algorithm>

namespace tavrin {

// One value of a row as the engine holds it: its kind, and the number or the bytes (text, date text or blob) it
// carries. Use the bytes before the next call on the row: a row of QVariants makes them for each call.
struct TAdoCell
{
  TAdoValueKind Kind = TAdoValueKind::Null;
  qint64 Int = 0;
  double Real = 0;
  QByteArrayView Bytes;
};

// The bytes of a text, date or blob value held as a QVariant, made in AScratch: a text as UTF-8, a date in the
// engines' "yyyy-MM-dd HH:mm:ss"; empty for the other kinds.
inline QByteArrayView AdoVariantUtf8(const QVariant &AValue, QByteArray &AScratch)
{
  switch (AdoValueKind(AValue)) {
  case TAdoValueKind::Bytes:
    AScratch = AValue.toByteArray();
    break;
  case TAdoValueKind::Text:
    AScratch = AValue.toString().toUtf8();
    break;
  case TAdoValueKind::DateTime:
    AScratch = AValue.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
    break;
  default:
    return {};
  }
  return AScratch;
}

// One row of a forward-only read, straight from the engine's statement: columns by index, each converted only
// when asked and only to what is asked. Text stays the engine's UTF-8 until a caller wants a QString. A row is
// valid only inside the call that receives it.
class TAdoRow
{
public:
  virtual ~TAdoRow() = default;

  virtual int ColumnCount() const = 0;
  virtual QString ColumnName(int AIndex) const = 0;
  // What the value is; DateTime for the text of a date column, which Value() gives as a QDateTime.
  virtual TAdoValueKind Kind(int AIndex) const = 0;
  // The value as a record set holds it.
  virtual QVariant Value(int AIndex) const = 0;
  // The bytes of a text, date or blob value as the engine hands them; empty for the others.
  virtual QByteArrayView Utf8(int AIndex) const = 0;
  // The value's kind and content in one call, without a conversion: what a reader that takes every column wants.
  // Integer and Real fill Int or Real; Text, DateTime and Bytes fill Bytes.
  virtual TAdoCell Cell(int AIndex) const
  {
    TAdoCell cell;
    cell.Kind = Kind(AIndex);
    switch (cell.Kind) {
    case TAdoValueKind::Integer:
      cell.Int = Int64(AIndex);
      break;
    case TAdoValueKind::Real:
      cell.Real = Value(AIndex).toDouble();
      break;
    case TAdoValueKind::Null:
      break;
    default:
      cell.Bytes = Utf8(AIndex);
    }
    return cell;
  }
  // Cell() of the columns 0 to ACount - 1, into AOut: what a reader of every column of a row asks for in one call.
  virtual void Cells(TAdoCell *AOut, int ACount) const
  {
    for (int c = 0; c < ACount; ++c)
      AOut[c] = Cell(c);
  }
  // True for a row of QVariants: its values are kept as they are rather than packed.
  virtual bool HoldsValues() const { return false; }
  // An integer value as it is; anything else as Value() converts it (0 for NULL).
  virtual qint64 Int64(int AIndex) const
  {
    return Kind(AIndex) == TAdoValueKind::Null ? 0 : Value(AIndex).toLongLong();
  }

  bool IsNull(int AIndex) const { return Kind(AIndex) == TAdoValueKind::Null; }
  int Int(int AIndex) const { return int(Int64(AIndex)); }
  double Real(int AIndex) const
  {
    switch (Kind(AIndex)) {
    case TAdoValueKind::Null:
      return 0;
    case TAdoValueKind::Integer:
      return double(Int64(AIndex));
    default:
      return Value(AIndex).toDouble();
    }
  }
  // QVariant::toString() of the value, decoded from the engine's text without a QVariant on the way.
  QString Text(int AIndex) const
  {
    switch (Kind(AIndex)) {
    case TAdoValueKind::Null:
      return QString();
    case TAdoValueKind::Text:
    case TAdoValueKind::Bytes:
      return QString::fromUtf8(Utf8(AIndex));
    default:
      return Value(AIndex).toString();
    }
  }
  QDateTime DateTime(int AIndex) const
  {
    return Kind(AIndex) == TAdoValueKind::Null ? QDateTime() : Value(AIndex).toDateTime();
  }
};

// Raises the error of a row asked for a column it lacks.
[[noreturn, gnu::cold]] void AdoNoField(int AIndex);

// The base of an engine's row, which gives CellInto(): Cell() without the check of the index, written into the
// caller's cell. Cells() checks the count once and has each value written straight into its place in the caller's
// array, not through the table of virtuals and not through a cell on the stack: a cell made there from several
// small stores and copied out whole waits on each of those stores.
template <class TEngineRow> class TAdoEngineRow : public TAdoRow
{
public:
  TAdoCell Cell(int AIndex) const override
  {
    const auto &self = static_cast<const TEngineRow &>(*this);
    if (AIndex < 0 || AIndex >= self.TEngineRow::ColumnCount())
      AdoNoField(AIndex);
    TAdoCell cell;
    self.CellInto(AIndex, cell);
    return cell;
  }
  void Cells(TAdoCell *AOut, int ACount) const override
  {
    const auto &self = static_cast<const TEngineRow &>(*this);
    if (ACount > self.TEngineRow::ColumnCount())
      AdoNoField(ACount - 1);
    for (int c = 0; c < ACount; ++c)
      self.CellInto(c, AOut[c]);
  }
};

// Receives the rows of a forward-only read. Columns() comes before the rows of each statement that gives rows
// (again for each statement of a script: the rows of the last one are the result); Row() answers false to stop.
class TAdoRowSink
{
public:
  virtual ~TAdoRowSink() = default;
  virtual void Columns(const TAdoRow &AColumns) { (void)AColumns; }
  virtual bool Row(const TAdoRow &ARow) = 0;
  // True for a sink that only keeps what it is handed and runs nothing on the connection meanwhile: a server's
  // rows may then come as the client reads them, not all held by the client library first.
  virtual bool OnlyKeepsRows() const { return false; }
};

// A row held as values (the drivers without a row of their own, and the record set's current row).
class TAdoVariantRow final : public TAdoRow
{
public:
  TAdoVariantRow(const QStringList &ANames, const QVariantList &AValues) : FNames(ANames), FValues(AValues) {}

  int ColumnCount() const override { return int(std::max(FNames.size(), FValues.size())); }
  QString ColumnName(int AIndex) const override { return FNames.value(AIndex); }
  TAdoValueKind Kind(int AIndex) const override { return AdoValueKind(At(AIndex)); }
  QVariant Value(int AIndex) const override { return At(AIndex); }
  bool HoldsValues() const override { return true; }
  QByteArrayView Utf8(int AIndex) const override { return AdoVariantUtf8(At(AIndex), FUtf8); }

private:
  const QVariant &At(int AIndex) const
  {
    if (AIndex < 0 || AIndex >= FValues.size())
      AdoNoField(AIndex);
    return FValues[AIndex];
  }

  const QStringList &FNames;
  const QVariantList &FValues;
  mutable QByteArray FUtf8;
};

} // namespace tavrin
