/*
 * Turns one search criterion into an SQL condition, a filter over loaded rows, a translated
 * sentence and a saved XML element. FieldAsSQL and FilterSQL first check IsValid and the catalogue
 * column, then ask the subclass for its Predicate and render that one predicate in two ways, so
 * both outputs follow the same rules. Text picks a numbered sentence template by Argument and
 * fills in the caption and values. The TQueryContext passed in supplies the engine, date offset,
 * translation and category lookup; the fields hold only the user's choices. Much of the logic
 * decides whether rows with NULL, 0 or -1 belong in the result.
 */
#include "services/query/QueryFieldDataTypes.h"

#include "foundation/IntegerList.h"
#include "core/helpers/Lists.h"
#include "core/helpers/QWJClassHelper.h"
#include "foundation/QWJXMLHelper.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "platform/ado/AdoConnection.h"
#include "services/query/QueryTextOptionValues.h"

#include <QLocale>

namespace tavrin {

namespace {

using P = TQueryPredicate;

QString QB(const TQueryContext &context, int index)
{
  return context.Translation().QueryBuilderString(index);
}

QString Attr(const QString &name, const QString &value)
{
  // Both placeholders are filled in one pass, so a value that itself contains "%1" is not
  // substituted again. The value is escaped for XML here; callers pass raw text.
  return QStringLiteral(" %1=\"%2\"").arg(name, TQWJXMLHelper::PrepareXMLValue(value));
}

QString Attr(const QString &name, qint64 value)
{
  return QStringLiteral(" %1=\"%2\"").arg(name).arg(value);
}

bool SameColumn(const QString &a, const char *b)
{
  return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// "is not" and "does not contain" keep the rows whose column is NULL when NULL stands for the kind's empty
// value and that value is not the one excluded.
P IsNotWithNull(const QVariant &value, bool valueIsEmpty)
{
  // For example, "is not 5" gives <> 5 OR NULL, because SQL does not treat NULL <> 5 as true and
  // would drop those rows. "Is not 0" gives <> 0 AND NOT NULL, since NULL then means 0 as well.
  if (valueIsEmpty)
    return P::AllOf({P::Cmp(QStringLiteral("<>"), value), P::NotNull()});
  return P::AnyOf({P::Cmp(QStringLiteral("<>"), value), P::Null()});
}

P IsWithNull(const QVariant &value, bool valueIsEmpty)
{
  // The counterpart of IsNotWithNull: for the same value the two split the rows between them, so
  // the NULL handling must change in both together.
  if (valueIsEmpty)
    return P::AnyOf({P::Cmp(QStringLiteral("="), value), P::Null()});
  return P::Cmp(QStringLiteral("="), value);
}

// Shows the day number as the field holds it, without the DateDiff shift that Predicate applies
// for the database. The format follows the default QLocale, not the translation engine.
QString ShortDate(const TQueryContext &context, qint64 day)
{
  Q_UNUSED(context);
  return QLocale().toString(DateOfDayNumber(day), QLocale::ShortFormat);
}

} // namespace

// ---- context ---------------------------------------------------------------------------------------------

const TTavrinTranslationEngine &TQueryContext::Translation() const
{
  // FromSession does not set TM, so contexts built there use the global engine unless the caller
  // assigns one.
  return TM != nullptr ? *TM : TTavrinTranslationEngine::GetInstance();
}

TQueryContext TQueryContext::FromSession(TAdoConnection *connection)
{
  TQueryContext context;
  // Without a session, the engine and date offset keep the defaults of TQueryContext.
  if (const TTavrinSession *session = TTavrinSession::GetInstance()) {
    context.Engine = TDatabaseType(session->DatabaseType());
    context.DateDiff = session->DateDiff();
  }
  // With no connection the lookup stays unset, and the category sentence is then built with an
  // empty name.
  if (connection != nullptr)
    context.CategoryName = CategoryNamesOn(*connection);
  return context;
}

std::function<QString(int)> TQueryContext::CategoryNamesOn(TAdoConnection &connection)
{
  // The connection is captured by reference, so it must outlive this function object and each
  // context that holds a copy of it. Every call runs a query; nothing is cached.
  return [&connection](int id) {
    const QVariant name = connection.Scalar(
        QStringLiteral("SELECT Category_name FROM tblCategories WHERE Category_ID = ?"), {id});
    return name.isValid() ? name.toString() : QString();
  };
}

// ---- base ------------------------------------------------------------------------------------------------

QString TAbstractQueryField::FieldAsText(const TQueryContext &context) const
{
  return IsValid() ? Text(context) : QString();
}

// Resolves FieldName together with the field type against the catalogue. An empty result means the
// name is not usable, and both FieldAsSQL and FilterSQL then return nothing.
QString TAbstractQueryField::ColumnForSQL() const
{
  return TQueryFieldDataController::CatalogueColumn(FieldName, FieldType());
}

TSQLCondition TAbstractQueryField::FieldAsSQL(const TQueryContext &context) const
{
  // Brackets are handled before the column lookup because they stand for no column.
  // BooleanOperator is not used here, so joining this condition to its neighbours is left to the
  // caller.
  if (!IsValid())
    return {};
  if (FieldType() == qdtOpenPara)
    return TSQLCondition(QStringLiteral("("));
  if (FieldType() == qdtClosePara)
    return TSQLCondition(QStringLiteral(")"));
  // Only catalogue columns reach SQL text; anything else yields nothing.
  const QString column = ColumnForSQL();
  if (column.isEmpty())
    return {};
  return PredicateToSQL(Predicate(context), context.Engine, column);
}

QString TAbstractQueryField::FilterSQL(const TQueryContext &context) const
{
  if (!IsValid() || FieldType() == qdtOpenPara || FieldType() == qdtClosePara)
    return {};
  // The catalogue check runs even when FFilterName is already set, so trimming a name cannot bring
  // an uncatalogued column into the filter.
  if (ColumnForSQL().isEmpty())
    return {};
  QString name = FFilterName;
  // Without an earlier TrimFieldNameForFilter call the bare name is derived here: "tblDetail.bpm"
  // becomes "bpm". A name without a dot stays whole, as indexOf gives -1 and the cut starts at 0.
  // AlbumSubtitle names keep their full form.
  if (name.isEmpty()) {
    name = ColumnForSQL();
    if (!name.contains(QLatin1String("AlbumSubtitle")))
      name = name.mid(name.indexOf(QLatin1Char('.')) + 1);
  }
  return PredicateToFilter(Predicate(context), name);
}

void TAbstractQueryField::TrimFieldNameForFilter()
{
  // The object keeps its catalogue name for SQL; the filter uses the bare column that the rows carry.
  if (FieldName.isEmpty() || FieldName.contains(QLatin1String("AlbumSubtitle")))
    return;
  // The trimmed name is a copy taken now. If FieldName changes later, this must be called again,
  // or FilterSQL keeps using the old column.
  FFilterName = FieldName.mid(FieldName.indexOf(QLatin1Char('.')) + 1);
}

QString TAbstractQueryField::SaveText() const
{
  if (!IsValid())
    return {};
  // The attributes go in last, so percent signs inside saved values are not taken for
  // placeholders. The type is written as a number, which ties saved queries to the numeric values
  // of the qdt constants.
  return QStringLiteral("<field type=\"%1\"%2/>").arg(int(FieldType())).arg(SaveAttributes());
}

// Returns an empty string for a name the catalogue does not know; the Text methods below then
// return an empty sentence rather than one without a subject.
QString TAbstractQueryField::Caption() const
{
  const TQueryFieldDataController &catalogue = TQueryFieldDataController::GetInstance();
  const int index = catalogue.FindIndexByDatabaseName(FieldName);
  return index < 0 ? QString() : catalogue.GetField(index).Name();
}

// Builds a default field of the given type and hands ownership to the caller. Unknown numbers give
// nullptr, so a type read from outside must be checked before use. A new field type needs a case
// here.
std::unique_ptr<TAbstractQueryField> TAbstractQueryField::CreateOfType(int AType)
{
  switch (AType) {
  case qdtText: return std::make_unique<TTextQueryField>();
  case qdtValue: return std::make_unique<TValueQueryField>();
  case qdtBoolean: return std::make_unique<TBooleanQueryField>();
  case qdtDate: return std::make_unique<TDateQueryField>();
  case qdtTime: return std::make_unique<TTimeQueryField>();
  case qdtSize: return std::make_unique<TSizeQueryField>();
  case qdtRating: return std::make_unique<TRatingQueryField>();
  case qdtRelType: return std::make_unique<TRelTypeQueryField>();
  case qdtFormat: return std::make_unique<TFormatQueryField>();
  case qdtOpenPara: return std::make_unique<TOpenParaQueryField>();
  case qdtClosePara: return std::make_unique<TCloseParaQueryField>();
  case qdtQuality: return std::make_unique<TQualityQueryField>();
  case qdtObscure: return std::make_unique<TObscureQueryField>();
  case qdtCategory: return std::make_unique<TCategoryQueryField>();
  default: return nullptr;
  }
}

QString TCloseParaQueryField::SaveAttributes() const
{
  // A closing bracket has no column, argument or value to save, only the operator.
  return Attr(QStringLiteral("operator"), BooleanOperator);
}

// ---- text ------------------------------------------------------------------------------------------------

bool TTextQueryField::IsValid() const
{
  // A field on this column is never valid, whatever its content, so it yields no SQL, filter,
  // sentence or saved element.
  if (FieldName.contains(QLatin1String("tbldetail.featured_artist"), Qt::CaseInsensitive))
    return false;
  // Empty content is accepted only for the two arguments that ignore it. Otherwise "contains" with
  // nothing typed would become LIKE '%%' and match every row that has a text.
  return Argument == qtaIsEmpty || Argument == qtaIsNotEmpty || !Content.isEmpty();
}

TQueryPredicate TTextQueryField::Predicate(const TQueryContext &context) const
{
  const bool lyrics = FieldName.contains(QLatin1String("tbllyrics"), Qt::CaseInsensitive);
  const QString empty;
  switch (Argument) {
  case qtaContains:
    return P::LikeOf(QLatin1Char('%') + Content + QLatin1Char('%'));
  case qtaDoesNotContain:
    // NOT LIKE is not true for NULL, so the extra test keeps rows that have no text at all; they
    // do not contain the word either.
    return P::AnyOf({P::LikeOf(QLatin1Char('%') + Content + QLatin1Char('%'), true), P::Null()});
  case qtaIs:
    // Lyrics are a long text, which SQL Server compares only with LIKE.
    if (lyrics && context.Engine == dtMSSQL)
      return P::LikeOf(Content);
    return P::Cmp(QStringLiteral("="), Content);
  case qtaIsNot:
    if (lyrics && context.Engine == dtMSSQL)
      return P::AnyOf({P::LikeOf(Content, true), P::Null()});
    // The excluded value can be passed as not empty because IsValid has already refused empty
    // content for this argument.
    return IsNotWithNull(Content, false);
  case qtaStartsWith:
    return P::LikeOf(Content + QLatin1Char('%'));
  case qtaEndsWith:
    return P::LikeOf(QLatin1Char('%') + Content);
  case qtaIsEmpty:
    // For lyrics only NULL counts as empty, which avoids comparing the long text column with = or
    // <>.
    if (lyrics)
      return P::Null();
    return P::AnyOf({P::Null(), P::Cmp(QStringLiteral("="), empty)});
  case qtaIsNotEmpty:
    if (lyrics)
      return P::NotNull();
    return P::AllOf({P::NotNull(), P::Cmp(QStringLiteral("<>"), empty)});
  default:
    return {};
  }
}

QString TTextQueryField::Text(const TQueryContext &context) const
{
  const QString caption = Caption();
  if (caption.isEmpty())
    return {};
  // These sentences sit in consecutive templates from 30, in the order of the qta constants.
  // Reordering the constants would pair a comparison with the wrong sentence.
  if (Argument <= qtaEndsWith)
    return FillTemplate(QB(context, 30 + Argument), {caption, Content});
  if (Argument == qtaIsEmpty)
    return FillTemplate(QB(context, 28), {caption});
  if (Argument == qtaIsNotEmpty)
    return FillTemplate(QB(context, 29), {caption});
  return {};
}

QString TTextQueryField::SaveAttributes() const
{
  return Attr(QStringLiteral("name"), FieldName) + Attr(QStringLiteral("argument"), Argument) +
         Attr(QStringLiteral("value"), Content) + Attr(QStringLiteral("operator"), BooleanOperator);
}

// ---- value and the scales --------------------------------------------------------------------------------

QString TTwoValueQueryField::SaveAttributes() const
{
  return Attr(QStringLiteral("name"), FieldName) + Attr(QStringLiteral("argument"), Argument) +
         Attr(QStringLiteral("value1"), Value1) + Attr(QStringLiteral("value2"), Value2) +
         Attr(QStringLiteral("operator"), BooleanOperator);
}

TQueryPredicate TValueQueryField::Predicate(const TQueryContext &) const
{
  const QString &f = FieldName;
  const bool p = SameColumn(f, "tblDetail.PlayCounter");
  const bool b = SameColumn(f, "tblDetail.bpm");
  // In these columns both 0 and -1 mean that no number is known, so the comparisons below treat
  // the two alike.
  const bool z = SameColumn(f, "tblDetail.total_tracks") || SameColumn(f, "tblDetail.current_track") ||
                 SameColumn(f, "tblDetail.current_cd") || SameColumn(f, "tblDetail.total_cds") ||
                 SameColumn(f, "tblDetail.relyear") || SameColumn(f, "tblDetail.recyear");
  // Gains can be negative, so for them only 0 counts as empty; a test for <= 0 would discard real
  // values such as -3.
  const bool gains = SameColumn(f, "tblDetail.track_gain") || SameColumn(f, "tblDetail.album_gain");
  switch (Argument) {
  case qvaIs:
    // A play counter or bpm of 0 also matches NULL. Columns in none of these groups compare with =
    // 0 alone.
    if ((p || b) && Value1 == 0)
      return IsWithNull(0, true);
    if (z && Value1 == 0)  // -1 is a missing number
      return P::AnyOf({P::Cmp(QStringLiteral("="), 0), P::Cmp(QStringLiteral("="), -1)});
    return P::Cmp(QStringLiteral("="), Value1);
  case qvaIsNot:
    // NULL rows drop out here without a separate test, since neither comparison is true for NULL.
    if (z && Value1 == 0)
      return P::AllOf({P::Cmp(QStringLiteral("<>"), 0), P::Cmp(QStringLiteral("<>"), -1)});
    return IsNotWithNull(Value1, Value1 == 0);
  case qvaIsGreaterThan:
    // "Greater than" and "less than" include the limit itself: greater than 5 also finds 5.
    return P::Cmp(QStringLiteral(">="), Value1);
  case qvaIsLessThan:
    // The lower bound keeps missing numbers out: relyear up to 1990 would otherwise also return
    // rows holding 0 or -1.
    if (z)
      return P::AllOf({P::Cmp(QStringLiteral("<="), Value1), P::Cmp(QStringLiteral(">"), 0)});
    return P::Cmp(QStringLiteral("<="), Value1);
  case qvaIsInTheRange:
    return P::Range(Value1, Value2);
  case qvaIsEmpty:
    // Outside the gains, <= 0 covers the -1 marker as well as 0. The not-empty case below is the
    // exact opposite and must change with this one.
    return P::AnyOf({P::Cmp(gains ? QStringLiteral("=") : QStringLiteral("<="), 0), P::Null()});
  case qvaIsNotEmpty:
    return P::AllOf({P::Cmp(gains ? QStringLiteral("<>") : QStringLiteral(">"), 0), P::NotNull()});
  default:
    return {};
  }
}

namespace {

// Shared by several field classes, so the argument is a plain number: 0 to 3 are the single
// comparisons, 4 is the range, 5 empty and 6 not empty. With firstTemplate 23, argument 2 uses
// template 25. Empty and not empty use 28 and 29 for every scale.
QString ScaleText(const TQueryContext &context, const QString &caption, quint8 argument, const QString &v1,
                  const QString &v2, int firstTemplate, int rangeTemplate)
{
  if (caption.isEmpty())
    return {};
  if (argument <= 3)
    return FillTemplate(QB(context, firstTemplate + argument), {caption, v1});
  if (argument == 4)
    return FillTemplate(QB(context, rangeTemplate), {caption, v1, v2});
  if (argument == 5)
    return FillTemplate(QB(context, 28), {caption});
  if (argument == 6)
    return FillTemplate(QB(context, 29), {caption});
  return {};
}

// The rating-like scales: is, is not, at least, at most, range, empty (NULL or 0), not empty.
P ScalePredicate(quint8 argument, int v1, int v2)
{
  // The numbers must match the argument constants of each class that calls this, and ScaleText
  // uses the same order. A value of 0 means unset, so "is 0" also finds NULL and "is not 0" leaves
  // NULL out.
  switch (argument) {
  case 0:
    return IsWithNull(v1, v1 == 0);
  case 1:
    return IsNotWithNull(v1, v1 == 0);
  case 2:
    return P::Cmp(QStringLiteral(">="), v1);
  case 3:
    return P::Cmp(QStringLiteral("<="), v1);
  case 4:
    return P::Range(v1, v2);
  case 5:
    return P::AnyOf({P::Null(), P::Cmp(QStringLiteral("="), 0)});
  case 6:
    return P::AllOf({P::NotNull(), P::Cmp(QStringLiteral(">"), 0)});
  default:
    return {};
  }
}

} // namespace

QString TValueQueryField::Text(const TQueryContext &context) const
{
  return ScaleText(context, Caption(), Argument, QString::number(Value1), QString::number(Value2), 23, 27);
}

TQueryPredicate TRatingQueryField::Predicate(const TQueryContext &) const
{
  // Levels are converted to the stored rating first. A level outside 1 to 10 becomes 0, so "is"
  // then finds the unrated rows, NULL included.
  return ScalePredicate(Argument, TQueryFieldHelper::RatingOfLevel(Value1), TQueryFieldHelper::RatingOfLevel(Value2));
}

QString TRatingQueryField::Text(const TQueryContext &context) const
{
  // The level counts half steps, so level 7 is shown as 3.5.
  return ScaleText(context, Caption(), Argument, QString::number(Value1 / 2.0), QString::number(Value2 / 2.0), 46,
                   50);
}

TQueryPredicate TQualityQueryField::Predicate(const TQueryContext &) const
{
  // Quality values are compared as they stand, without the level conversion that ratings need.
  return ScalePredicate(Argument, Value1, Value2);
}

QString TQualityQueryField::Text(const TQueryContext &context) const
{
  return ScaleText(context, Caption(), Argument, QString::number(Value1), QString::number(Value2), 23, 27);
}

TQueryPredicate TObscureQueryField::Predicate(const TQueryContext &) const
{
  const int o1 = TQueryFieldHelper::RatingOfLevel(Value1), o2 = TQueryFieldHelper::RatingOfLevel(Value2);
  // "Greater" and "less" run against the stored scale: a higher level is the better known one.
  if (Argument == qoaIsGreaterThan)
    return P::AllOf({P::Cmp(QStringLiteral("<="), o1), P::Cmp(QStringLiteral("<>"), 0)});
  // Unlike the branch above, this needs no test against 0: whenever o1 is above 0, >= already
  // leaves unset rows out.
  if (Argument == qoaIsLessThan)
    return P::Cmp(QStringLiteral(">="), o1);
  return ScalePredicate(Argument, o1, o2);
}

QString TObscureQueryField::Text(const TQueryContext &context) const
{
  const QString caption = Caption();
  if (caption.isEmpty())
    return {};
  const TTavrinTranslationEngine &tm = context.Translation();
  // A negative level is raised to 0 so that the name lookup never gets an index below zero.
  const QString n1 = TObscureTypeFields::GetObscureName(tm, std::max(Value1, 0));
  if (Argument <= 3) {
    static const int kTemplates[] = {32, 33, 38, 39};
    return FillTemplate(QB(context, kTemplates[Argument]), {caption, n1});
  }
  if (Argument == 4)
    return FillTemplate(QB(context, 40), {caption, n1, TObscureTypeFields::GetObscureName(tm, std::max(Value2, 0))});
  // Only arguments above 4 get here. They use the shared empty and not-empty templates or give no
  // text, so the zero template numbers and blank values are never used.
  return ScaleText(context, caption, Argument, {}, {}, 0, 0);
}

TQueryPredicate TRelTypeQueryField::Predicate(const TQueryContext &) const
{
  // Type 0 stands for no release type, so NULL rows count as 0 in both comparisons.
  if (Argument == qrtaIs)
    return IsWithNull(Value1, Value1 == 0);
  if (Argument == qrtaIsNot)
    return IsNotWithNull(Value1, Value1 == 0);
  return {};
}

QString TRelTypeQueryField::Text(const TQueryContext &context) const
{
  const QString caption = Caption();
  if (caption.isEmpty() || Argument > qrtaIsNot)
    return {};
  QString name = TReleaseTypeFields::GetReleaseTypeName(context.Translation(), Value1);
  if (name.isEmpty())
    name = QStringLiteral("No Release Type");
  return FillTemplate(QB(context, 32 + Argument), {caption, name});
}

// ---- boolean ---------------------------------------------------------------------------------------------

TQueryPredicate TBooleanQueryField::Predicate(const TQueryContext &) const
{
  const QString empty;
  if (SameColumn(FieldName, "tblDetail.puid")) {
    // The fingerprint id is a text: set means present and not empty.
    if (Argument == qbaIs)
      return P::AllOf({P::NotNull(), P::Cmp(QStringLiteral("<>"), empty)});
    return P::AnyOf({P::Cmp(QStringLiteral("="), empty), P::Null()});
  }
  if (Argument == qbaIs)
    return P::Cmp(QStringLiteral("="), 1);
  // Any argument other than qbaIs lands here, and a flag that was never written (NULL) counts as
  // not set.
  return IsWithNull(0, true);
}

QString TBooleanQueryField::Text(const TQueryContext &context) const
{
  const QString caption = Caption();
  if (caption.isEmpty() || Argument > qbaIsNot)
    return {};
  return FillTemplate(QB(context, 36 + Argument), {caption});
}

QString TBooleanQueryField::SaveAttributes() const
{
  return Attr(QStringLiteral("name"), FieldName) + Attr(QStringLiteral("argument"), Argument) +
         Attr(QStringLiteral("operator"), BooleanOperator);
}

// ---- date ------------------------------------------------------------------------------------------------

TQueryPredicate TDateQueryField::Predicate(const TQueryContext &context) const
{
  using S = TPredicateSubject;
  // Field values and database columns count days from different origins; DateDiff bridges them.
  // With a DateDiff of 2, a field value of 45000 is compared as 44998.
  const qint64 d1 = qint64(Value1) - context.DateDiff, d2 = qint64(Value2) - context.DateDiff;
  switch (Argument) {
  case qdaIs:
    return P::Cmp(QStringLiteral("="), d1, S::DayNumber);
  case qdaIsNot:
    // Written out instead of calling IsNotWithNull, which has no way to say that the comparison is
    // on the day number. Rows without a date are kept.
    return P::AnyOf({P::Cmp(QStringLiteral("<>"), d1, S::DayNumber), P::Null()});
  case qdaIsGreaterThan:
    return P::Cmp(QStringLiteral(">="), d1, S::DayNumber);
  case qdaIsLessThan:
    return P::Cmp(QStringLiteral("<="), d1, S::DayNumber);
  case qdaIsInTheRange:
    return P::Range(d1, d2, S::DayNumber);
  case qdaIsEmpty:
    return P::Null();
  case qdaIsNotEmpty:
    return P::NotNull();
  case qdaWeekday: {
    const bool mysql = context.Engine == dtMySQL;
    const auto day = [&](int n) { return P::Cmp(QStringLiteral("="), n, S::Weekday); };
    // Value3 counts from Sunday as 0. MySQL is given Monday as 0 and the other engines Sunday as
    // 1, so Sunday becomes 6 or 1 and Saturday 5 or 7.
    if (Value3 >= 0 && Value3 <= 6)  // Sunday first
      return day(mysql ? (Value3 + 6) % 7 : Value3 + 1);
    if (Value3 == 7)  // working days
      return mysql ? P::Range(0, 4, S::Weekday) : P::Range(2, 6, S::Weekday);
    // In the Sunday-first numbering these days are 6, 7 and 1, which no single range can cover, so
    // they are listed one by one.
    if (Value3 == 8)  // Friday to Sunday
      return mysql ? P::AnyOf({day(4), day(5), day(6)}) : P::AnyOf({day(1), day(6), day(7)});
    return {};
  }
  case qdaHourRange:
    // An hour outside 0 to 23 gives an empty predicate instead of a range that could not match
    // properly.
    if (Value4 < 0 || Value4 > 23 || Value5 < 0 || Value5 > 23)
      return {};
    return P::Range(Value4, Value5, S::Hour);
  case qdaDynamic: {
    // Indexed by SpecialArgument. Here <= comes before >=, the reverse of the order in
    // CompareFive, and kWords in Text must keep the same order.
    static const char *const kComparisons[] = {"=", "<>", "<=", ">="};
    if (SpecialArgument < 0 || SpecialArgument > 3)
      return {};
    const QDate today = context.CurrentDate();
    qint64 k;
    switch (Value6) {
    case 0: k = 0; break;
    case 1: k = 1; break;
    case 2: k = 7; break;
    // The month step uses the length of the current month: on 10 March it goes back 31 days. The
    // longer steps are fixed day counts.
    case 3: k = today.daysInMonth(); break;
    case 4: k = 90; break;
    case 5: k = 180; break;
    case 6: k = 360; break;
    case 7: k = 720; break;
    default: return {};
    }
    // Today is shifted by DateDiff like the stored values, then moved back k days. With today at
    // 45000, a DateDiff of 2 and a week chosen, the limit is 44991.
    return P::Cmp(QLatin1String(kComparisons[SpecialArgument]), DayNumberOfDate(today) - context.DateDiff - k,
                  S::DayNumber);
  }
  default:
    return {};
  }
}

QString TDateQueryField::Text(const TQueryContext &context) const
{
  const QString caption = Caption();
  if (caption.isEmpty())
    return {};
  switch (Argument) {
  case qdaIs:
  case qdaIsNot:
    return FillTemplate(QB(context, 32 + Argument), {caption, ShortDate(context, Value1)});
  case qdaIsGreaterThan:
  case qdaIsLessThan:
    return FillTemplate(QB(context, 36 + Argument), {caption, ShortDate(context, Value1)});
  case qdaIsInTheRange:
    return FillTemplate(QB(context, 40), {caption, ShortDate(context, Value1), ShortDate(context, Value2)});
  case qdaIsEmpty:
    return FillTemplate(QB(context, 28), {caption});
  case qdaIsNotEmpty:
    return FillTemplate(QB(context, 29), {caption});
  case qdaWeekday: {
    QString tpl = QB(context, 51);
    if (Value3 >= 6 && Value3 != 7)
      tpl += QLatin1Char('s');
    return FillTemplate(tpl, {caption, TQueryTextOptionValues::WeekdayName(context.Translation(), Value3)});
  }
  case qdaHourRange:
    // The end hour counts in full, so 9 and 17 read "09:00 to 17:59".
    return FillTemplate(QB(context, 52), {caption, QString::asprintf("%.2d:00 to %.2d:59", Value4, Value5)});
  case qdaDynamic: {
    if (Value6 < 0 || Value6 > 7)
      return {};
    static const int kWords[] = {53, 54, 65, 66};
    const QString word = SpecialArgument >= 0 && SpecialArgument <= 3 ? QB(context, kWords[SpecialArgument]) : QString();
    // Value6 picks one of the templates 57 to 64, one for each period that Predicate accepts,
    // which is why it is checked against 0 to 7 first.
    return FillTemplate(QB(context, 57 + Value6), {caption, word});
  }
  default:
    return {};
  }
}

QString TDateQueryField::SaveAttributes() const
{
  // All values are saved whatever the argument is, so the ones the current argument does not use
  // survive too.
  return Attr(QStringLiteral("name"), FieldName) + Attr(QStringLiteral("argument"), Argument) +
         Attr(QStringLiteral("value1"), Value1) + Attr(QStringLiteral("value2"), Value2) +
         Attr(QStringLiteral("value3"), Value3) + Attr(QStringLiteral("value4"), Value4) +
         Attr(QStringLiteral("value5"), Value5) + Attr(QStringLiteral("value6"), Value6) +
         Attr(QStringLiteral("special-arg"), SpecialArgument) + Attr(QStringLiteral("operator"), BooleanOperator);
}

// ---- time and size ---------------------------------------------------------------------------------------

namespace {

P CompareFive(quint8 argument, qint64 v1, qint64 v2)
{
  // Unlike ScalePredicate, "is" never adds NULL and there are no empty arguments: "is 0" finds
  // only a stored 0, while "is not 0" requires a value.
  switch (argument) {
  case 0: return P::Cmp(QStringLiteral("="), v1);
  case 1: return IsNotWithNull(v1, v1 == 0);
  case 2: return P::Cmp(QStringLiteral(">="), v1);
  case 3: return P::Cmp(QStringLiteral("<="), v1);
  case 4: return P::Range(v1, v2);
  default: return {};
  }
}

} // namespace

TQueryPredicate TTimeQueryField::Predicate(const TQueryContext &) const
{
  // The times are kept as typed strings and become seconds only here; Text shows the strings
  // unchanged.
  return CompareFive(Argument, TQueryFieldHelper::GetTimeFromString(Value1),
                     TQueryFieldHelper::GetTimeFromString(Value2));
}

QString TTimeQueryField::Text(const TQueryContext &context) const
{
  const QString caption = Caption();
  if (caption.isEmpty())
    return {};
  static const int kTemplates[] = {32, 33, 38, 39};
  if (Argument <= 3)
    return FillTemplate(QB(context, kTemplates[Argument]), {caption, Value1});
  if (Argument == 4)
    return FillTemplate(QB(context, 40), {caption, Value1, Value2});
  return {};
}

QString TTimeQueryField::SaveAttributes() const
{
  return Attr(QStringLiteral("name"), FieldName) + Attr(QStringLiteral("argument"), Argument) +
         Attr(QStringLiteral("value1"), Value1) + Attr(QStringLiteral("value2"), Value2) +
         Attr(QStringLiteral("operator"), BooleanOperator);
}

TQueryPredicate TSizeQueryField::Predicate(const TQueryContext &) const
{
  // One unit applies to both limits, and the comparison is made in bytes.
  return CompareFive(Argument, TQueryFieldHelper::GetSizeFromValue(quint32(Value1), SizeUnit),
                     TQueryFieldHelper::GetSizeFromValue(quint32(Value2), SizeUnit));
}

QString TSizeQueryField::Text(const TQueryContext &context) const
{
  const QString caption = Caption();
  if (caption.isEmpty())
    return {};
  const QString unit = TQueryFieldHelper::GetSizeStringFromType(SizeUnit);
  if (Argument <= 3)
    return FillTemplate(QB(context, 41 + Argument), {caption, QString::number(Value1), unit});
  if (Argument == 4)
    return FillTemplate(QB(context, 45), {caption, QString::number(Value1), unit, QString::number(Value2), unit});
  return {};
}

QString TSizeQueryField::SaveAttributes() const
{
  return Attr(QStringLiteral("name"), FieldName) + Attr(QStringLiteral("argument"), Argument) +
         Attr(QStringLiteral("value1"), Value1) + Attr(QStringLiteral("value2"), Value2) +
         Attr(QStringLiteral("unit"), SizeUnit) + Attr(QStringLiteral("operator"), BooleanOperator);
}

// ---- format and category ---------------------------------------------------------------------------------

int TFormatQueryField::GetFormatIndex(const TTavrinTranslationEngine &engine) const
{
  // Value1 is a position in the list of format names, not the number in the database. It is turned
  // into a name and then into that name's index under "Formats", so both lookups must use the same
  // engine.
  const QString name = TQueryTextOptionValues::GetFormatName(engine, Value1);
  return engine.GetIndexByName(QStringLiteral("Formats"), name);
}

TQueryPredicate TFormatQueryField::Predicate(const TQueryContext &context) const
{
  const int index = GetFormatIndex(context.Translation());
  if (Argument == qfaIs)
    return P::Cmp(QStringLiteral("="), index);
  if (Argument == qfaIsNot)
    return IsNotWithNull(index, false);
  return {};
}

QString TFormatQueryField::Text(const TQueryContext &context) const
{
  const QString caption = Caption();
  if (caption.isEmpty() || Argument > qfaIsNot)
    return {};
  // FormatString counts one higher than the index that Predicate compares, hence the + 1.
  return FillTemplate(QB(context, 32 + Argument),
                      {caption, context.Translation().FormatString(GetFormatIndex(context.Translation()) + 1)});
}

QString TFormatQueryField::SaveAttributes() const
{
  return Attr(QStringLiteral("name"), FieldName) + Attr(QStringLiteral("argument"), Argument) +
         Attr(QStringLiteral("value1"), Value1) + Attr(QStringLiteral("operator"), BooleanOperator);
}

TQueryPredicate TCategoryQueryField::Predicate(const TQueryContext &) const
{
  if (Argument == qcaIs)
    return P::Cmp(QStringLiteral("="), Value1);
  // No category number is treated as empty, so "is not" always keeps rows without a category.
  if (Argument == qcaIsNot)
    return IsNotWithNull(Value1, false);
  return {};
}

QString TCategoryQueryField::Text(const TQueryContext &context) const
{
  const QString caption = Caption();
  if (caption.isEmpty() || Argument > qcaIsNot)
    return {};
  // The lookup is optional, and one made by CategoryNamesOn queries the database each time the
  // sentence is built.
  const QString name = context.CategoryName ? context.CategoryName(Value1) : QString();
  return FillTemplate(QB(context, 32 + Argument), {caption, name});
}

QString TCategoryQueryField::SaveAttributes() const
{
  return Attr(QStringLiteral("name"), FieldName) + Attr(QStringLiteral("argument"), Argument) +
         Attr(QStringLiteral("value1"), Value1) + Attr(QStringLiteral("operator"), BooleanOperator);
}

// ---- helper ----------------------------------------------------------------------------------------------

quint32 TQueryFieldHelper::GetTimeFromString(const QString &AString)
{
  // Reads two digits at fixed positions 0, 3 and 6, so parts must be zero-padded: "01:02:03" gives
  // 3600 + 120 + 3 = 3723. A missing or unreadable part counts as 0, so "01:02" gives 3720.
  const auto part = [&](int from) { return AString.mid(from, 2).toUInt(); };
  return part(0) * 3600 + part(3) * 60 + part(6);
}

qint64 TQueryFieldHelper::GetSizeFromValue(quint32 AValue, int ASizeType)
{
  // The value is widened before multiplying because larger sizes exceed 32 bits: 5 GB is
  // 5368709120 bytes. An unknown unit is taken as bytes.
  switch (ASizeType) {
  case qstBytes: return qint64(AValue);
  case qstKiloBytes: return qint64(AValue) * 1024;
  case qstMegaBytes: return qint64(AValue) * 1048576;
  case qstGigaBytes: return qint64(AValue) * 1073741824;
  default: return qint64(AValue);
  }
}

QString TQueryFieldHelper::GetSizeStringFromType(int AType)
{
  static const char *const kUnits[] = {"b", "KB", "MB", "GB"};
  // An unknown unit has no label, although GetSizeFromValue still counts it as bytes.
  return AType >= 0 && AType <= 3 ? QString::fromLatin1(kUnits[AType]) : QString();
}

bool TQueryFieldHelper::FieldIsValidSubtrackField(const QString &AField)
{
  const TQueryFieldDataController &catalogue = TQueryFieldDataController::GetInstance();
  const int index = catalogue.FindIndexByDatabaseName(AField);
  // The index is tested first because an unknown column has no catalogue entry to ask; such a
  // column counts as not valid.
  return index >= 0 && catalogue.GetField(index).SubtracksCompilant();
}

int TQueryFieldHelper::RatingOfLevel(int ALevel)
{
  // The range is checked before the cast to quint8, which would otherwise wrap 257 to 1. Levels
  // outside 1 to 10 give 0, the value the scale predicates treat as unset.
  return ALevel >= 1 && ALevel <= 10 ? TQWJClassHelper::UpsizeObscure(quint8(ALevel)) : 0;
}

} // namespace tavrin
