/*
 * Builds SQL conditions and readable text from the entries of a query and checks that its brackets
 * pair up. Entries supplies the conditions and brackets in order, from the stored list or fresh
 * from the visual source; BuildSQL and QueryAsText turn each into a fragment, and JoinTokens puts
 * the operators between them. Because empty fragments are left out before joining, an incomplete
 * condition leaves no dangling operator. CheckBrackets goes over the same entries but only
 * reports, and does not stop a condition from being built.
 */
#include "services/query/QueryController.h"

#include "core/translation/TavrinTranslationEngine.h"

namespace tavrin {

namespace {

enum class TTokenKind { Open, Close, Condition };

struct TToken
{
  TTokenKind Kind;
  TSQLCondition Fragment;  // the condition's SQL, or its words in the text walk
  QString Operator;        // the join towards the next entry
};

// Joins the entries that yield something: one operator between two (the first one's), none after "(" or
// before ")", and bracket pairs with nothing inside dropped.
TSQLCondition JoinTokens(const std::vector<TToken> &tokens, const QString &pad)
{
  // Works as a stack of pointers into tokens, so nested empty pairs vanish from the inside out: in
  // "( ( ) )" the first ")" removes the inner "(", and the second then meets the outer one.
  std::vector<const TToken *> kept;
  for (const TToken &token : tokens) {
    if (token.Kind == TTokenKind::Close && !kept.empty() && kept.back()->Kind == TTokenKind::Open) {
      kept.pop_back();
      continue;
    }
    kept.push_back(&token);
  }
  TSQLCondition result;
  const TToken *previous = nullptr;
  for (const TToken *token : kept) {
    // For a (OR), "(", b (AND), ")" (AND), c the result is "a OR (b) AND c": b's operator is
    // unused because ")" follows, and the bracket's own operator leads to c.
    if (previous != nullptr && previous->Kind != TTokenKind::Open && token->Kind != TTokenKind::Close) {
      // Only the program's own words go between: the stored operator is checked to be AND or OR.
      const QString op = previous->Operator.compare(QLatin1String("OR"), Qt::CaseInsensitive) == 0
                             ? QStringLiteral("OR")
                             : QStringLiteral("AND");
      result += pad + op + pad;
    }
    result += token->Fragment;
    previous = token;
  }
  return result;
}

TTokenKind KindOf(const TAbstractQueryField &field)
{
  if (field.FieldType() == qdtOpenPara)
    return TTokenKind::Open;
  if (field.FieldType() == qdtClosePara)
    return TTokenKind::Close;
  return TTokenKind::Condition;
}

} // namespace

TQueryFieldList TQueryController::VisualEntries() const
{
  return FVisualSource ? FVisualSource() : TQueryFieldList{};
}

std::vector<const TAbstractQueryField *> TQueryController::Entries(TQueryFieldList &holder) const
{
  std::vector<const TAbstractQueryField *> entries;
  if (FVisualMode) {
    // The caller's holder owns the fresh objects, so the returned pointers are valid only while it
    // lives. In the other mode they point into FFieldList and last until that list changes.
    holder = VisualEntries();
    for (const auto &field : holder)
      entries.push_back(field.get());
  } else {
    for (const auto &field : FFieldList)
      entries.push_back(field.get());
  }
  return entries;
}

int TQueryController::NumberOfArguments() const
{
  return FVisualMode ? int(VisualEntries().size()) : int(FFieldList.size());
}

TSQLCondition TQueryController::BuildSQL(bool subtracks, const TQueryContext &context) const
{
  TQueryFieldList holder;
  std::vector<TToken> tokens;
  for (const TAbstractQueryField *entry : Entries(holder)) {
    if (entry == nullptr)
      continue;
    const TTokenKind kind = KindOf(*entry);
    TSQLCondition fragment = entry->FieldAsSQL(context);
    if (kind == TTokenKind::Condition && subtracks) {
      // A condition on "tblDetail.x" becomes one on "tblSubtracks.x".
      if (TQueryFieldHelper::FieldIsValidSubtrackField(entry->FieldName)) {
        // Subtracks are track rows under the alias tblSubtracks; values are bound, so only column names
        // are in the text.
        fragment.SQL.replace(QLatin1String("tblDetail."), QLatin1String("tblSubtracks."));
      } else if (FVisualMode) {
        // A field that subtracks do not have is left out with its operator in visual mode; in
        // non-visual mode its condition stays as built.
        continue;
      }
    }
    // The operator goes with the dropped entry: in a OR, empty AND, b the result is "a OR b".
    if (fragment.IsEmpty())
      continue;
    tokens.push_back({kind, std::move(fragment), entry->BooleanOperator});
  }
  return JoinTokens(tokens, QStringLiteral(" "));
}

TSQLCondition TQueryController::SearchSQL(const TQueryContext &context) const
{
  return BuildSQL(false, context);
}

TSQLCondition TQueryController::SearchSQLSubtracks(const TQueryContext &context) const
{
  return BuildSQL(true, context);
}

QString TQueryController::QueryAsText(const TQueryContext &context) const
{
  TQueryFieldList holder;
  std::vector<TToken> tokens;
  for (const TAbstractQueryField *entry : Entries(holder)) {
    if (entry == nullptr)
      continue;
    const QString text = entry->FieldAsText(context);
    if (text.isEmpty())
      continue;
    tokens.push_back({KindOf(*entry), TSQLCondition(text), entry->BooleanOperator});
  }
  return JoinTokens(tokens, QStringLiteral(" ")).SQL;
}

bool TQueryController::NeedsHistoryLink() const
{
  for (const auto &field : FFieldList)
    if (field && field->FieldName.contains(QLatin1String("tblHistory")))
      return true;
  return false;
}

void TQueryController::CheckBrackets(const TQueryContext &context)
{
  TQueryFieldList holder;
  const std::vector<const TAbstractQueryField *> entries = Entries(holder);
  QString message;
  if (entries.size() >= 2) {
    int depth = 0;
    int row = 0;
    for (const TAbstractQueryField *entry : entries) {
      // Counted before the null test, so that the number in the message is the editor's row,
      // counted from 1. For the rows "(", a, ")", ")" the depth falls below zero at row 4.
      ++row;
      if (entry == nullptr)
        continue;
      if (entry->FieldType() == qdtOpenPara)
        ++depth;
      else if (entry->FieldType() == qdtClosePara && --depth < 0) {
        message = FillTemplate(context.Translation().QueryBuilderString(21), {QString::number(row)});
        break;
      }
    }
    if (message.isEmpty() && depth != 0)
      message = context.Translation().QueryBuilderString(22);
  }
  FErrorInQuery = !message.isEmpty();
  // Called on success too, with an empty message, which lets the receiver clear an earlier error.
  if (FErrorCallback)
    FErrorCallback(message);
}

TSQLCondition TQueryController::GetQueryFromClass(std::unique_ptr<TAbstractQueryField> AClass,
                                                  const TQueryContext &context)
{
  return AClass ? AClass->FieldAsSQL(context) : TSQLCondition();
}

QString TQueryController::GetFilterFromClass(std::unique_ptr<TAbstractQueryField> AClass, const TQueryContext &context)
{
  if (!AClass)
    return {};
  // Must come before FilterSQL, which builds from the shortened name. It changes the object, which
  // does no harm as the object is owned here and ends with the call.
  AClass->TrimFieldNameForFilter();
  return AClass->FilterSQL(context);
}

QString TQueryController::GetQueryTextFromClass(std::unique_ptr<TAbstractQueryField> AClass,
                                                const TQueryContext &context)
{
  return AClass ? AClass->FieldAsText(context) : QString();
}

} // namespace tavrin
