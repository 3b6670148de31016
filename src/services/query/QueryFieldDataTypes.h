#pragma once

// The query field kinds: one condition on one column, or a bracket, with its SQL, its record-set filter, its
// words and its element of the stored query file.

#include "core/helpers/SQLCondition.h"
#include "database/DatabaseConnection.h"
#include "database/QueryFieldDataController.h"
#include "services/query/QueryPredicate.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>

namespace tavrin {

class TTavrinTranslationEngine;
class TAdoConnection;

enum TQueryTextArgument : quint8 {
  qtaContains, qtaDoesNotContain, qtaIs, qtaIsNot, qtaStartsWith, qtaEndsWith, qtaIsEmpty, qtaIsNotEmpty
};
enum TQueryValueArgument : quint8 {
  qvaIs, qvaIsNot, qvaIsGreaterThan, qvaIsLessThan, qvaIsInTheRange, qvaIsEmpty, qvaIsNotEmpty
};
enum TQueryQualityArgument : quint8 {
  qqaIs, qqaIsNot, qqaIsGreaterThan, qqaIsLessThan, qqaIsInTheRange, qqaIsEmpty, qqaIsNotEmpty
};
enum TQueryObscureArgument : quint8 {
  qoaIs, qoaIsNot, qoaIsGreaterThan, qoaIsLessThan, qoaIsInTheRange, qoaIsEmpty, qoaIsNotEmpty
};
enum TQueryRatingArgument : quint8 {
  qraIs, qraIsNot, qraIsGreaterThan, qraIsLessThan, qraIsInTheRange, qraIsEmpty, qraIsNotEmpty
};
enum TQueryDateArgument : quint8 {
  qdaIs, qdaIsNot, qdaIsGreaterThan, qdaIsLessThan, qdaIsInTheRange, qdaIsEmpty, qdaIsNotEmpty, qdaWeekday,
  qdaHourRange, qdaDynamic
};
enum TQueryTimeArgument : quint8 { qtmaIs, qtmaIsNot, qtmaIsGreaterThan, qtmaIsLessThan, qtmaIsInTheRange };
enum TQuerySizeArgument : quint8 { qsaIs, qsaIsNot, qsaIsGreaterThan, qsaIsLessThan, qsaIsInTheRange };
enum TQueryBoolArgument : quint8 { qbaIs, qbaIsNot };
enum TQueryRelTypeArgument : quint8 { qrtaIs, qrtaIsNot };
enum TQueryFormatArgument : quint8 { qfaIs, qfaIsNot };
enum TQueryCategoryArgument : quint8 { qcaIs, qcaIsNot };
enum TQuerySizeType : quint8 { qstBytes, qstKiloBytes, qstMegaBytes, qstGigaBytes };

// What building SQL and texts needs besides the condition: given by the caller, so that a worker thread
// passes its own connection and tests a fixed day.
struct TQueryContext
{
  TDatabaseType Engine = dtAccess;
  qint32 DateDiff = 0;  // the program's day number minus the database's for the same day
  QDate Today;          // invalid: the current date
  const TTavrinTranslationEngine *TM = nullptr;  // none: the global engine
  // The name of a category, read on the calling thread's own connection; none: no name.
  std::function<QString(int)> CategoryName;

  const TTavrinTranslationEngine &Translation() const;
  QDate CurrentDate() const { return Today.isValid() ? Today : QDate::currentDate(); }

  // The session's engine and date difference, and category names read on `connection` (which may be null).
  static TQueryContext FromSession(TAdoConnection *connection);
  // Category names read with a bound statement on this connection.
  static std::function<QString(int)> CategoryNamesOn(TAdoConnection &connection);
};

class TAbstractQueryField
{
public:
  virtual ~TAbstractQueryField() = default;

  QString BooleanOperator = QStringLiteral("AND");
  QString FieldName;

  TQueryDataType FieldType() const { return FFieldType; }
  virtual bool IsValid() const { return true; }
  // Each is empty when the object is not valid.
  QString FieldAsText(const TQueryContext &context) const;
  TSQLCondition FieldAsSQL(const TQueryContext &context) const;
  QString FilterSQL(const TQueryContext &context) const;
  QString SaveText() const;

  // The bare column name that a record set's rows carry (AlbumSubtitle keeps its table).
  void TrimFieldNameForFilter();

  // What the condition tests; None for brackets and conditions that yield nothing.
  virtual TQueryPredicate Predicate(const TQueryContext &context) const = 0;

  // A new object of the kind, or none for a number outside 1 to 14.
  static std::unique_ptr<TAbstractQueryField> CreateOfType(int AType);

protected:
  explicit TAbstractQueryField(TQueryDataType type) : FFieldType(type) {}
  virtual QString Text(const TQueryContext &context) const = 0;
  // The attributes after `type` of the stored element, escaped.
  virtual QString SaveAttributes() const = 0;
  QString Caption() const;  // the catalogue caption of the column; empty when it has none
  // The column as the SQL names it: its catalogue spelling, or the table name rewritten by the caller.
  QString ColumnForSQL() const;

  friend class TQueryController;
  // Set while a condition is written for subtrack rows: the tblDetail columns name tblSubtracks.
  bool FForSubtracks = false;

private:
  TQueryDataType FFieldType;
  QString FFilterName;  // the name given by TrimFieldNameForFilter
};

class TTextQueryField : public TAbstractQueryField
{
public:
  TTextQueryField() : TAbstractQueryField(qdtText) {}
  quint8 Argument = qtaContains;
  QString Content;
  bool IsValid() const override;
  TQueryPredicate Predicate(const TQueryContext &context) const override;

protected:
  QString Text(const TQueryContext &context) const override;
  QString SaveAttributes() const override;
};

// The kinds with an operator and two numbers: value, rating, quality, obscurity and release type.
class TTwoValueQueryField : public TAbstractQueryField
{
public:
  quint8 Argument = 0;
  qint32 Value1 = 0;
  qint32 Value2 = 0;

protected:
  using TAbstractQueryField::TAbstractQueryField;
  QString SaveAttributes() const override;
};

class TValueQueryField : public TTwoValueQueryField
{
public:
  TValueQueryField() : TTwoValueQueryField(qdtValue) {}
  TQueryPredicate Predicate(const TQueryContext &context) const override;

protected:
  QString Text(const TQueryContext &context) const override;
};

class TRatingQueryField : public TTwoValueQueryField
{
public:
  TRatingQueryField() : TTwoValueQueryField(qdtRating) {}
  TQueryPredicate Predicate(const TQueryContext &context) const override;

protected:
  QString Text(const TQueryContext &context) const override;
};

class TQualityQueryField : public TTwoValueQueryField
{
public:
  TQualityQueryField() : TTwoValueQueryField(qdtQuality) {}
  TQueryPredicate Predicate(const TQueryContext &context) const override;

protected:
  QString Text(const TQueryContext &context) const override;
};

class TObscureQueryField : public TTwoValueQueryField
{
public:
  TObscureQueryField() : TTwoValueQueryField(qdtObscure) {}
  TQueryPredicate Predicate(const TQueryContext &context) const override;

protected:
  QString Text(const TQueryContext &context) const override;
};

class TRelTypeQueryField : public TTwoValueQueryField
{
public:
  TRelTypeQueryField() : TTwoValueQueryField(qdtRelType) {}
  TQueryPredicate Predicate(const TQueryContext &context) const override;

protected:
  QString Text(const TQueryContext &context) const override;
};

class TBooleanQueryField : public TAbstractQueryField
{
public:
  TBooleanQueryField() : TAbstractQueryField(qdtBoolean) {}
  quint8 Argument = qbaIs;
  TQueryPredicate Predicate(const TQueryContext &context) const override;

protected:
  QString Text(const TQueryContext &context) const override;
  QString SaveAttributes() const override;
};

class TDateQueryField : public TAbstractQueryField
{
public:
  TDateQueryField() : TAbstractQueryField(qdtDate) {}
  quint8 Argument = qdaIs;
  qint32 Value1 = 0, Value2 = 0, Value3 = -1, Value4 = -1, Value5 = -1, Value6 = -1;
  qint32 SpecialArgument = -1;
  TQueryPredicate Predicate(const TQueryContext &context) const override;

protected:
  QString Text(const TQueryContext &context) const override;
  QString SaveAttributes() const override;
};

class TTimeQueryField : public TAbstractQueryField
{
public:
  TTimeQueryField() : TAbstractQueryField(qdtTime) {}
  quint8 Argument = qtmaIs;
  QString Value1, Value2;
  TQueryPredicate Predicate(const TQueryContext &context) const override;

protected:
  QString Text(const TQueryContext &context) const override;
  QString SaveAttributes() const override;
};

class TSizeQueryField : public TAbstractQueryField
{
public:
  TSizeQueryField() : TAbstractQueryField(qdtSize) {}
  quint8 Argument = qsaIs;
  qint32 Value1 = 0, Value2 = 0;
  qint32 SizeUnit = qstBytes;
  TQueryPredicate Predicate(const TQueryContext &context) const override;

protected:
  QString Text(const TQueryContext &context) const override;
  QString SaveAttributes() const override;
};

class TFormatQueryField : public TAbstractQueryField
{
public:
  TFormatQueryField() : TAbstractQueryField(qdtFormat) {}
  qint32 Value1 = 0;
  quint8 Argument = qfaIs;
  TQueryPredicate Predicate(const TQueryContext &context) const override;
  // The item-type number of the choice Value1; raises EListError outside the eleven choices.
  int GetFormatIndex(const TTavrinTranslationEngine &engine) const;

protected:
  QString Text(const TQueryContext &context) const override;
  QString SaveAttributes() const override;
};

class TCategoryQueryField : public TAbstractQueryField
{
public:
  TCategoryQueryField() : TAbstractQueryField(qdtCategory) {}
  qint32 Value1 = 0;
  quint8 Argument = qcaIs;
  TQueryPredicate Predicate(const TQueryContext &context) const override;

protected:
  QString Text(const TQueryContext &context) const override;
  QString SaveAttributes() const override;
};

class TOpenParaQueryField : public TAbstractQueryField
{
public:
  TOpenParaQueryField() : TAbstractQueryField(qdtOpenPara) {}
  TQueryPredicate Predicate(const TQueryContext &) const override { return {}; }

protected:
  QString Text(const TQueryContext &) const override { return QStringLiteral("("); }
  QString SaveAttributes() const override { return {}; }
};

class TCloseParaQueryField : public TAbstractQueryField
{
public:
  TCloseParaQueryField() : TAbstractQueryField(qdtClosePara) {}
  TQueryPredicate Predicate(const TQueryContext &) const override { return {}; }

protected:
  QString Text(const TQueryContext &) const override { return QStringLiteral(")"); }
  QString SaveAttributes() const override;
};

class TQueryFieldHelper
{
public:
  static quint32 GetTimeFromString(const QString &AString);
  static qint64 GetSizeFromValue(quint32 AValue, int ASizeType);
  static QString GetSizeStringFromType(int AType);
  static bool FieldIsValidSubtrackField(const QString &AField);
  // The stored rating byte of a half-star level 0..10; 0 for any other level.
  static int RatingOfLevel(int ALevel);
};

} // namespace tavrin
