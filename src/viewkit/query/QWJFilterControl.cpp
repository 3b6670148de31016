/*
 * Turns a chosen field, operator and value into one query condition, and shows a stored condition
 * in the same controls. Populate fills the lists and records which catalogue field stands behind
 * each position of the field list. A field change runs FieldChanged, which hides everything below
 * the field list, shows the matching operator list and lets OperatorChanged decide on the value
 * editor. GetFieldAsClass reads the controls back; the SQL condition, the description and the save
 * text all start from its result. List positions and operator numbers can differ, so reading and
 * showing both go through OperatorOfPosition. Filter mode has to be set before Populate.
 */
#include "viewkit/query/QWJFilterControl.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "services/query/QueryController.h"
#include "services/query/QueryFieldDataTypes.h"
#include "services/query/QueryTextOptionValues.h"
#include "viewkit/query/QueryRowLists.h"
#include "ui/look/ResourceDataModule.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>

#include <limits>

namespace tavrin {

namespace {

constexpr int kFilterRowWidth = 256;
constexpr int kFilterRowHeight = 47;
// The operator lists are 110 wide, so a value editor starting here leaves a gap of 4.
constexpr int kFilterValueLeft = 114;
// Zero-based position of the entry Populate removes; OperatorOfPosition uses the same number to
// translate the positions from there on, so the two have to stay in step.
constexpr int kFilterRangePosition = 4;

QSpinBox *NewFilterSpin(QWidget *AParent, const char *AName, int ALeft, int ATop, int AWidth)
{
  auto *spin = new QSpinBox(AParent);
  // QSpinBox starts out with 0 to 99; the full int range also admits negative values. The size
  // editor and fields named "Quality" narrow it later.
  spin->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  QueryRowLists::Place(spin, AName, ALeft, ATop, AWidth);
  return spin;
}

QLineEdit *NewFilterEdit(QWidget *AParent, const char *AName, int ALeft, int ATop, int AWidth)
{
  auto *edit = new QLineEdit(AParent);
  QueryRowLists::Place(edit, AName, ALeft, ATop, AWidth);
  return edit;
}

// Text operators of the filter list (six entries) by position.
int FilterTextOperator(int APosition)
{
  // The index is the list position, so the order has to match the entries GetTextArgumentsFilter
  // supplies. Position 3 gives qtaStartsWith; a position outside 0 to 5 gives qtaContains.
  static const int map[] = {qtaContains, qtaIs, qtaIsNot, qtaStartsWith, qtaIsEmpty, qtaIsNotEmpty};
  return APosition >= 0 && APosition < int(std::size(map)) ? map[APosition] : qtaContains;
}

} // namespace

TQWJFilterControl::TQWJFilterControl(QWidget *AParent) : TQuickFilterConditionRow(AParent)
{
  using namespace QueryRowLists;
  // A new widget is still hidden, so Qt holds the resize event back until the row is shown. By
  // then the controls that Anchor resizes exist.
  resize(kFilterRowWidth, kFilterRowHeight);
  setMinimumHeight(kFilterRowHeight);
  FFieldComboBox = NewList(this, "FieldComboBox", 0, 0, kFilterRowWidth);
  FFieldComboBox->show();
  // From here on the operator lists share one spot and the value editors another. They overlap, so
  // FieldChanged has to hide the old pair before it shows a new one.
  FTextArgumentsComboBox = NewList(this, "TextArgumentsComboBox", 0, 24, 110);
  FTextArgumentsEdit = NewFilterEdit(this, "TextArgumentsEdit", kFilterValueLeft, 24, 100);
  FValueArgumentsComboBox = NewList(this, "ValueArgumentsComboBox", 0, 24, 110);
  FValue1QWJSpinEditXP = NewFilterSpin(this, "Value1QWJSpinEditXP", kFilterValueLeft, 24, 89);
  FRatingArgumentsComboBox = NewList(this, "RatingArgumentsComboBox", 0, 24, 110);
  FRating1ComboBox = NewList(this, "Rating1ComboBox", kFilterValueLeft, 24, 105);
  FQualityArgumentsComboBox = NewList(this, "QualityArgumentsComboBox", 0, 24, 110);
  FQuality1ComboBox = NewList(this, "Quality1ComboBox", kFilterValueLeft, 24, 105);
  FObscureArgumentsComboBox = NewList(this, "ObscureArgumentsComboBox", 0, 24, 110);
  FObscure1ComboBox = NewList(this, "Obscure1ComboBox", kFilterValueLeft, 24, 105);
  FRelTypeArgumentsComboBox = NewList(this, "RelTypeArgumentsComboBox", 0, 24, 110);
  FRelType1ComboBox = NewList(this, "RelType1ComboBox", kFilterValueLeft, 24, 150);
  FBoolArgumentComboBox = NewList(this, "BoolArgumentComboBox", 0, 24, 110);
  FFormatArgumentsComboBox = NewList(this, "FormatArgumentsComboBox", 0, 24, 110);
  FFormatValueComboBox = NewList(this, "FormatValueComboBox", kFilterValueLeft, 24, 100);
  FTimeArgumentComboBox = NewList(this, "TimeArgumentComboBox", 0, 24, 110);
  FTime1MaskEdit = NewFilterEdit(this, "Time1MaskEdit", kFilterValueLeft, 24, 89);
  // The part after the semicolon makes 0 the blank character, so an untouched editor shows
  // 00:00:00.
  FTime1MaskEdit->setInputMask(QStringLiteral("99:99:99;0"));
  FSizeArgumentComboBox = NewList(this, "SizeArgumentComboBox", 0, 24, 110);
  FSize1QWJSpinEditXP = NewFilterSpin(this, "Size1QWJSpinEditXP", kFilterValueLeft, 24, 89);
  FSize1QWJSpinEditXP->setMinimum(0);
  FSizeUnitComboBox = NewList(this, "SizeUnitComboBox", 207, 24, 49);

  const auto text = [](const char *AObject) {
    return QueryRowLists::FormText(QStringLiteral("QWJFilterControl"), QLatin1String(AObject),
                                   QStringLiteral("accessibleName"));
  };
  FFieldComboBox->setAccessibleName(text("FieldComboBox"));
  for (QComboBox *list : {FTextArgumentsComboBox, FValueArgumentsComboBox, FRatingArgumentsComboBox,
                          FQualityArgumentsComboBox, FObscureArgumentsComboBox, FRelTypeArgumentsComboBox,
                          FBoolArgumentComboBox, FFormatArgumentsComboBox, FTimeArgumentComboBox,
                          FSizeArgumentComboBox})
    list->setAccessibleName(text("OperatorList"));
  // The list type is spelled out because the pointers are of different classes and could not be
  // deduced as one. The filter lets the row hear Enter in these editors.
  for (QWidget *editor : std::initializer_list<QWidget *>{
           FTextArgumentsEdit, FValue1QWJSpinEditXP, FRating1ComboBox, FQuality1ComboBox, FObscure1ComboBox,
           FRelType1ComboBox, FFormatValueComboBox, FTime1MaskEdit, FSize1QWJSpinEditXP}) {
    editor->setAccessibleName(text("ValueEditor"));
    editor->installEventFilter(this);
  }
  FSizeUnitComboBox->setAccessibleName(text("SizeUnitComboBox"));
  FSizeUnitComboBox->installEventFilter(this);
  // qdtBoolean has no value editor, so Enter is watched on its operator list instead.
  FBoolArgumentComboBox->installEventFilter(this);

  // The boolean list is left out of the pairs: ValueEditor has nothing for qdtBoolean, so
  // OperatorChanged would return at once.
  QueryRowLists::ConnectRowLists(
      this, FFieldComboBox,
      {{FTextArgumentsComboBox, qdtText},     {FValueArgumentsComboBox, qdtValue},
      {FRatingArgumentsComboBox, qdtRating}, {FQualityArgumentsComboBox, qdtQuality},
      {FObscureArgumentsComboBox, qdtObscure}, {FRelTypeArgumentsComboBox, qdtRelType},
      {FFormatArgumentsComboBox, qdtFormat}, {FTimeArgumentComboBox, qdtTime},
      {FSizeArgumentComboBox, qdtSize}},
      [this] { return FDestroying; }, [this] { FieldChanged(); },
      [this](TQueryDataType AType) { OperatorChanged(AType); });
  setFocusProxy(FFieldComboBox);
}

TQWJFilterControl::~TQWJFilterControl()
{
  // No field-change rule on a row whose controls are going.
  FDestroying = true;
  // The child lists are deleted by the QWidget destructor, after FCatalogue and FFilterEntries are
  // gone. A late index change reaching FieldChanged would read destroyed members.
  FFieldComboBox->disconnect(this);
}

// Ends with the no-field entry chosen and the change signals sent, so calling it again drops the
// condition the row was showing.
void TQWJFilterControl::Populate(bool ARemoveRange)
{
  using namespace QueryRowLists;
  const TTavrinTranslationEngine &tm = TTavrinTranslationEngine::GetInstance();
  // Clearing the list and adding its first entry both move the current index, which would run
  // FieldChanged against half-filled lists.
  const QSignalBlocker blocker(FFieldComboBox);
  FFieldComboBox->clear();
  FFilterEntries.clear();
  for (int i = 0; i < FCatalogue.Count(); ++i) {
    const TQueryField &field = FCatalogue.GetField(i);
    // The no-field entry first; custom fields the user has not named are not offered.
    if (i == 0 || (field.FilterCompilant() && !field.Name().isEmpty())) {
      // Both lists grow together, so a position in the field list is an index into FFilterEntries.
      // If catalogue entries 0, 3 and 7 are offered, position 2 stands for catalogue field 7.
      FFilterEntries << i;
      FFieldComboBox->addItem(field.Name());
    }
  }
  Fill(FTextArgumentsComboBox, FFilterMode ? TQueryTextOptionValues::GetTextArgumentsFilter(tm)
                                           : TQueryTextOptionValues::GetTextArguments(tm));
  Fill(FValueArgumentsComboBox, FFilterMode ? TQueryTextOptionValues::GetValueArgumentsFilter(tm)
                                            : TQueryTextOptionValues::GetValueArguments(tm));
  for (QComboBox *list : {FRatingArgumentsComboBox, FQualityArgumentsComboBox, FObscureArgumentsComboBox})
    Fill(list, TQueryTextOptionValues::GetRatingArgumentsFilter(tm));
  Fill(FRelTypeArgumentsComboBox, TQueryTextOptionValues::GetRelTypeArgumentsFilter(tm));
  Fill(FTimeArgumentComboBox, TQueryTextOptionValues::GetTimeArgumentsFilter(tm));
  Fill(FSizeArgumentComboBox, TQueryTextOptionValues::GetSizeArgumentsFilter(tm));
  Fill(FBoolArgumentComboBox, TQueryTextOptionValues::GetBoolArguments(tm));
  Fill(FFormatArgumentsComboBox, TQueryTextOptionValues::GetFormatArguments(tm));

  FillPictures(FRating1ComboBox, RatingCaptions(), nullptr, RatingWords());
  FillPictures(FQuality1ComboBox, QualityCaptions(tm), nullptr);
  FillPictures(FObscure1ComboBox, ObscureCaptions(tm), nullptr);
  FillPictures(FRelType1ComboBox, ReleaseTypeCaptions(tm), nullptr);
  FFormatValueComboBox->clear();
  FFormatValueComboBox->addItems(FormatCaptions(tm));
  FSizeUnitComboBox->clear();
  FSizeUnitComboBox->addItems(SizeUnits());
  FSizeUnitComboBox->setCurrentIndex(kDefaultSizeUnit);

  // OperatorOfPosition reads this flag later, so it has to describe the lists as they are trimmed
  // here.
  FNoRange = ARemoveRange;
  // Removing position 4 moves the entries behind it up by one: what stood at 5 is now at 4. Lists
  // of four entries or fewer are left alone.
  if (ARemoveRange)
    for (QComboBox *list : {FValueArgumentsComboBox, FRatingArgumentsComboBox, FQualityArgumentsComboBox,
                            FObscureArgumentsComboBox, FTimeArgumentComboBox, FSizeArgumentComboBox})
      if (list->count() > kFilterRangePosition)
        list->removeItem(kFilterRangePosition);
  FFieldComboBox->setCurrentIndex(0);
  // The blocker is still in force, so choosing entry 0 triggers nothing and the field-change rule
  // has to be run by hand.
  FieldChanged();
}

// Populate fills the picture lists with nullptr in place of an image list, so the four image
// setters belong after it, as in the factory.
void TQWJFilterControl::SetRatingImageList(const TPngImageList *AList)
{
  QueryRowLists::SetPictures(FRating1ComboBox, AList);
}

void TQWJFilterControl::SetQualityImageList(const TPngImageList *AList)
{
  QueryRowLists::SetPictures(FQuality1ComboBox, AList);
}

void TQWJFilterControl::SetPopularityImageList(const TPngImageList *AList)
{
  QueryRowLists::SetPictures(FObscure1ComboBox, AList);
}

void TQWJFilterControl::SetRelTypeImageList(const TPngImageList *AList)
{
  QueryRowLists::SetPictures(FRelType1ComboBox, AList);
}

// These accessors pass on the raw list position; -1 means that no entry is chosen.
int TQWJFilterControl::RatingIndex() const { return FRating1ComboBox->currentIndex(); }
void TQWJFilterControl::SetRatingIndex(int AValue) { FRating1ComboBox->setCurrentIndex(AValue); }
int TQWJFilterControl::QualityIndex() const { return FQuality1ComboBox->currentIndex(); }
void TQWJFilterControl::SetQualityIndex(int AValue) { FQuality1ComboBox->setCurrentIndex(AValue); }
int TQWJFilterControl::ObscureIndex() const { return FObscure1ComboBox->currentIndex(); }
void TQWJFilterControl::SetObscureIndex(int AValue) { FObscure1ComboBox->setCurrentIndex(AValue); }
int TQWJFilterControl::RelTypeIndex() const { return FRelType1ComboBox->currentIndex(); }
void TQWJFilterControl::SetRelTypeIndex(int AValue) { FRelType1ComboBox->setCurrentIndex(AValue); }

TQueryDataType TQWJFilterControl::ActiveDataType() const
{
  const int position = FFieldComboBox->currentIndex();
  // Position 0 is the no-field entry and -1 means no selection. The upper bound keeps the index
  // into FFilterEntries valid.
  if (position <= 0 || position >= FFilterEntries.size())
    return qdtUndefined;
  return FCatalogue.GetField(FFilterEntries[position]).DataType();
}

QComboBox *TQWJFilterControl::OperatorList(TQueryDataType AType) const
{
  switch (AType) {
  case qdtText: return FTextArgumentsComboBox;
  case qdtValue: return FValueArgumentsComboBox;
  case qdtBoolean: return FBoolArgumentComboBox;
  case qdtTime: return FTimeArgumentComboBox;
  case qdtSize: return FSizeArgumentComboBox;
  case qdtRating: return FRatingArgumentsComboBox;
  case qdtQuality: return FQualityArgumentsComboBox;
  case qdtObscure: return FObscureArgumentsComboBox;
  case qdtRelType: return FRelTypeArgumentsComboBox;
  case qdtFormat: return FFormatArgumentsComboBox;
  // No list means no usable field: FieldChanged then leaves the area below the field list empty,
  // and GetFieldAsClass gives no condition.
  default: return nullptr;
  }
}

QWidget *TQWJFilterControl::ValueEditor(TQueryDataType AType) const
{
  switch (AType) {
  case qdtText: return FTextArgumentsEdit;
  case qdtValue: return FValue1QWJSpinEditXP;
  case qdtTime: return FTime1MaskEdit;
  case qdtSize: return FSize1QWJSpinEditXP;
  case qdtRating: return FRating1ComboBox;
  case qdtQuality: return FQuality1ComboBox;
  case qdtObscure: return FObscure1ComboBox;
  case qdtRelType: return FRelType1ComboBox;
  case qdtFormat: return FFormatValueComboBox;
  // Covers qdtBoolean too, whose operator is the whole condition. The size unit list is not
  // returned here; callers handle it beside the size editor.
  default: return nullptr;
  }
}

// Goes by the chosen field's kind, not by a list passed in, so the field has to be selected before
// positions are translated. In filter mode text position 1 gives qtaIs.
int TQWJFilterControl::OperatorOfPosition(int APosition) const
{
  const TQueryDataType type = ActiveDataType();
  if (APosition < 0)
    return -1;
  switch (type) {
  case qdtText:
    return FFilterMode ? FilterTextOperator(APosition) : APosition;
  case qdtValue:
  case qdtRating:
  case qdtQuality:
  case qdtObscure:
    // Up to position 3 the position is the operator number, and with the range entry still present
    // that holds for the whole list.
    if (!FNoRange || APosition < kFilterRangePosition)
      return APosition;
    // With the range entry gone, position 4 of a value field gives qvaIsEmpty and 5 gives
    // qvaIsNotEmpty.
    if (type == qdtValue)
      return APosition == 4 ? qvaIsEmpty : APosition == 5 ? qvaIsNotEmpty : 0;
    return APosition == 5 ? qraIsNotEmpty : qraIsEmpty;
  case qdtTime:
  case qdtSize:
    // Positions 1 to 3 are operator numbers already; the others count as operator 0.
    return APosition >= 1 && APosition <= 3 ? APosition : 0;
  case qdtBoolean:
  case qdtRelType:
  case qdtFormat:
    return APosition;
  default:
    return -1;
  }
}

void TQWJFilterControl::HideEditors()
{
  // Direct children only: the spin boxes and combo boxes have inner widgets of their own, which
  // would stay hidden when their owner is shown again.
  for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
    if (child != FFieldComboBox)
      child->hide();
}

void TQWJFilterControl::FieldChanged()
{
  // Hiding comes first, because the controls of the previous field lie in the same place as those
  // about to be shown.
  HideEditors();
  const TQueryDataType type = ActiveDataType();
  if (QComboBox *list = OperatorList(type)) {
    list->show();
    // Keeps the reset of the operator from running OperatorChanged through the list's signal; it
    // is called once below, after the value range is set.
    const QSignalBlocker blocker(list);
    // A boolean field starts with no operator, so it gives no condition until the user picks one.
    // The other kinds start with their first operator.
    list->setCurrentIndex(type == qdtBoolean ? -1 : 0);
    if (type == qdtValue) {
      // A value field named "Quality" takes one digit up to 5.
      const bool quality = FFieldComboBox->currentText() == QLatin1String("Quality");
      // Set on each change to a value field, so the narrow range does not carry over to the next
      // one. Narrowing also pulls the current value in: 80 becomes 5.
      FValue1QWJSpinEditXP->setRange(quality ? 0 : std::numeric_limits<int>::min(),
                                     quality ? 5 : std::numeric_limits<int>::max());
    }
    if (type == qdtFormat)
      FFormatValueComboBox->show();
    if (type != qdtBoolean)
      OperatorChanged(type);
  }
  // Sent even when no field is chosen, so that listeners also learn that the condition has gone.
  Q_EMIT OnChangeEvent(this);
  Q_EMIT ConditionChanged();
}

void TQWJFilterControl::OperatorChanged(TQueryDataType AType)
{
  QComboBox *list = OperatorList(AType);
  QWidget *editor = ValueEditor(AType);
  // An operator list can change while another kind is showing; without the kind check its editor
  // would appear over the visible one.
  if (!list || !editor || AType != ActiveDataType())
    return;
  const int op = OperatorOfPosition(list->currentIndex());
  bool show = false;
  switch (AType) {
  // Relies on the numbering: the operators that compare with a text lie below qtaIsEmpty. A
  // missing operator is -1 and hides the editor.
  case qdtText: show = op >= 0 && op < qtaIsEmpty; break;
  case qdtValue:
  case qdtRating:
  case qdtQuality:
  case qdtObscure:
  case qdtTime:
  // Operators 0 to 3 compare with one value. From 4 on, such as "is empty" in the trimmed lists,
  // there is nothing to enter.
  case qdtSize: show = op >= 0 && op < 4; break;
  case qdtRelType:
  case qdtFormat: show = op == 0 || op == 1; break;
  default: break;
  }
  editor->setVisible(show);
  if (AType == qdtSize)
    FSizeUnitComboBox->setVisible(show);
  // The factory leaves this list without a choice. Taking entry 0 when the editor appears gives
  // the condition a value of 0 instead of -1.
  if (AType == qdtObscure && show && FObscure1ComboBox->currentIndex() < 0 && FObscure1ComboBox->count() > 0)
    FObscure1ComboBox->setCurrentIndex(0);
}

std::unique_ptr<TAbstractQueryField> TQWJFilterControl::GetFieldAsClass() const
{
  const TQueryDataType type = ActiveDataType();
  QComboBox *list = OperatorList(type);
  if (!list)
    return nullptr;
  const int op = OperatorOfPosition(list->currentIndex());
  // Also protects the casts below: as quint8 an operator of -1 would turn into 255.
  if (op < 0)
    return nullptr;
  std::unique_ptr<TAbstractQueryField> result;
  // The generic parameter lets one helper serve the five field classes that store an operator and
  // an int in Value1; ownership then moves into result.
  const auto twoValues = [&](auto field, int value) {
    field->Argument = quint8(op);
    field->Value1 = value;
    result = std::move(field);
  };
  switch (type) {
  case qdtText: {
    auto field = std::make_unique<TTextQueryField>();
    field->Argument = quint8(op);
    field->Content = FTextArgumentsEdit->text();
    result = std::move(field);
    break;
  }
  case qdtValue: twoValues(std::make_unique<TValueQueryField>(), FValue1QWJSpinEditXP->value()); break;
  case qdtRating: twoValues(std::make_unique<TRatingQueryField>(), FRating1ComboBox->currentIndex()); break;
  case qdtQuality: twoValues(std::make_unique<TQualityQueryField>(), FQuality1ComboBox->currentIndex()); break;
  case qdtObscure: twoValues(std::make_unique<TObscureQueryField>(), FObscure1ComboBox->currentIndex()); break;
  case qdtRelType: twoValues(std::make_unique<TRelTypeQueryField>(), FRelType1ComboBox->currentIndex()); break;
  case qdtBoolean: {
    auto field = std::make_unique<TBooleanQueryField>();
    field->Argument = quint8(op);
    result = std::move(field);
    break;
  }
  case qdtTime: {
    auto field = std::make_unique<TTimeQueryField>();
    field->Argument = quint8(op);
    // text() drops blank characters, and 0 is the blank here: 01:30:00 would come back as 1:3:.
    // displayText() keeps the time as shown.
    field->Value1 = FTime1MaskEdit->displayText();
    result = std::move(field);
    break;
  }
  case qdtSize: {
    auto field = std::make_unique<TSizeQueryField>();
    field->Argument = quint8(op);
    field->Value1 = FSize1QWJSpinEditXP->value();
    // With no unit chosen the index is -1, which is stored as unit 0.
    field->SizeUnit = std::max(0, FSizeUnitComboBox->currentIndex());
    result = std::move(field);
    break;
  }
  case qdtFormat: {
    auto field = std::make_unique<TFormatQueryField>();
    field->Argument = quint8(op);
    field->Value1 = FFormatValueComboBox->currentIndex();
    result = std::move(field);
    break;
  }
  default:
    return nullptr;
  }
  // A known kind guarantees a position above 0 and inside FFilterEntries, so the lookup needs no
  // further check.
  result->FieldName = FCatalogue.GetField(FFilterEntries[FFieldComboBox->currentIndex()]).DatabaseField();
  // The row yields a single condition, so there is no neighbour to join it to.
  result->BooleanOperator.clear();
  return result;
}

void TQWJFilterControl::Reset()
{
  // Setting an index that is already current sends no signal, so the rule is run directly;
  // otherwise the field list's change signal runs it.
  if (FFieldComboBox->currentIndex() == 0)
    FieldChanged();
  else
    FFieldComboBox->setCurrentIndex(0);
}

bool TQWJFilterControl::ShowField(const TAbstractQueryField &AField)
{
  const int entry = FCatalogue.FindIndexByDatabaseName(AField.FieldName);
  const int position = FFilterEntries.indexOf(entry);
  // Rejects unknown names, the no-field entry and fields this row does not offer. The kinds have
  // to agree because the operator list is picked by the condition's kind, while OperatorOfPosition
  // goes by the chosen field's.
  if (entry <= 0 || position <= 0 || FCatalogue.GetField(entry).DataType() != AField.FieldType())
    return false;
  int argument = 0;
  int value = 0;
  switch (AField.FieldType()) {
  case qdtText: argument = static_cast<const TTextQueryField &>(AField).Argument; break;
  case qdtValue:
  case qdtRating:
  case qdtQuality:
  case qdtObscure:
  case qdtRelType:
    argument = static_cast<const TTwoValueQueryField &>(AField).Argument;
    value = static_cast<const TTwoValueQueryField &>(AField).Value1;
    break;
  case qdtBoolean: argument = static_cast<const TBooleanQueryField &>(AField).Argument; break;
  case qdtTime: argument = static_cast<const TTimeQueryField &>(AField).Argument; break;
  case qdtSize:
    argument = static_cast<const TSizeQueryField &>(AField).Argument;
    value = static_cast<const TSizeQueryField &>(AField).Value1;
    break;
  case qdtFormat:
    argument = static_cast<const TFormatQueryField &>(AField).Argument;
    value = static_cast<const TFormatQueryField &>(AField).Value1;
    break;
  default:
    return false;
  }
  // The operator's position in this row's list: a condition this row cannot show as it is (a range, an
  // operator the filter list leaves out) leaves the row as it was rather than showing another condition.
  const QSignalBlocker blocker(FFieldComboBox);
  const int previous = FFieldComboBox->currentIndex();
  // The field is chosen on trial, since OperatorOfPosition depends on it. The blocker keeps
  // FieldChanged from running, so going back to the previous position leaves no trace.
  FFieldComboBox->setCurrentIndex(position);
  QComboBox *list = OperatorList(AField.FieldType());
  int operatorPosition = -1;
  // Searches the list backwards from number to position, and the first match wins. In filter mode
  // a stored qtaStartsWith is found at position 3.
  for (int p = 0; list && p < list->count() && operatorPosition < 0; ++p)
    if (OperatorOfPosition(p) == argument)
      operatorPosition = p;
  if (operatorPosition < 0) {
    FFieldComboBox->setCurrentIndex(previous);
    return false;
  }
  // Has to come before the operator and the value: it puts the operator back to its start position
  // and sets the spin box range. With an earlier 0 to 5 range still in force, a stored 128 would
  // be cut to 5.
  FieldChanged();
  list->setCurrentIndex(operatorPosition);
  // Called directly because the list sends no signal when the wanted position is already current,
  // as with position 0.
  OperatorChanged(AField.FieldType());
  switch (AField.FieldType()) {
  case qdtText: FTextArgumentsEdit->setText(static_cast<const TTextQueryField &>(AField).Content); break;
  case qdtValue: FValue1QWJSpinEditXP->setValue(value); break;
  case qdtRating: FRating1ComboBox->setCurrentIndex(value); break;
  case qdtQuality: FQuality1ComboBox->setCurrentIndex(value); break;
  case qdtObscure: FObscure1ComboBox->setCurrentIndex(value); break;
  case qdtRelType: FRelType1ComboBox->setCurrentIndex(value); break;
  case qdtFormat: FFormatValueComboBox->setCurrentIndex(value); break;
  case qdtTime: FTime1MaskEdit->setText(static_cast<const TTimeQueryField &>(AField).Value1); break;
  case qdtSize:
    FSize1QWJSpinEditXP->setValue(value);
    FSizeUnitComboBox->setCurrentIndex(static_cast<const TSizeQueryField &>(AField).SizeUnit);
    break;
  default: break;
  }
  return true;
}

bool TQWJFilterControl::LoadFromFile(const QString &AFilename)
{
  // The query-file reader refuses a file it cannot trust (entities, unknown names, kinds or operators).
  TQueryController controller;
  TQueryContentLimiter limiter;
  // Tested from left to right, so the fields are looked at only after a successful load. The row
  // has room for one condition: it takes the first and ignores the rest of the query.
  if (!controller.LoadQuery(AFilename, limiter) || controller.Fields().empty() || !controller.Fields().front())
    return false;
  return ShowField(*controller.Fields().front());
}

TSQLCondition TQWJFilterControl::GetCondition() const
{
  // The condition is built anew from the controls on each call, so nothing cached can go stale. A
  // row without a usable field or operator passes nullptr on.
  return TQueryController::GetQueryFromClass(GetFieldAsClass(), TQueryContext::FromSession(nullptr));
}

QString TQWJFilterControl::GetDescription() const
{
  return TQueryController::GetQueryTextFromClass(GetFieldAsClass(), TQueryContext::FromSession(nullptr));
}

QString TQWJFilterControl::GetSaveText() const
{
  const std::unique_ptr<TAbstractQueryField> field = GetFieldAsClass();
  return field ? field->SaveText() : QString();
}

bool TQWJFilterControl::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (AEvent->type() == QEvent::KeyRelease) {
    const auto *key = static_cast<QKeyEvent *>(AEvent);
    // Holding the key down can produce a series of releases marked as repeats; only the final one
    // counts, so one key press gives one pair of signals.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !key->isAutoRepeat()) {
      Q_EMIT OnEnterEvent(this, 13);
      Q_EMIT EnterReleased();
    }
  }
  // The key is reported but not consumed, so the editor still handles it itself.
  return TQuickFilterConditionRow::eventFilter(AWatched, AEvent);
}

void TQWJFilterControl::resizeEvent(QResizeEvent *AEvent)
{
  TQuickFilterConditionRow::resizeEvent(AEvent);
  Anchor();
}

void TQWJFilterControl::Anchor()
{
  // The field list takes the row's width; the value editors what is right of the operator lists.
  const int w = width();
  // At the default width of 256 this gives 142. The lower limit of 0 covers rows narrower than
  // 114.
  const int valueWidth = std::max(0, w - kFilterValueLeft);
  FFieldComboBox->resize(w, FFieldComboBox->height());
  for (QWidget *editor : std::initializer_list<QWidget *>{
           FTextArgumentsEdit, FValue1QWJSpinEditXP, FRating1ComboBox, FQuality1ComboBox, FObscure1ComboBox,
           FRelType1ComboBox, FFormatValueComboBox, FTime1MaskEdit})
    editor->resize(valueWidth, editor->height());
  FSizeUnitComboBox->move(w - FSizeUnitComboBox->width(), FSizeUnitComboBox->y());
  // Shares its line with the unit list, hence its own width: 256 - 49 - 121 = 86. Starting at 114
  // it ends at 200, which leaves 7 before the unit list at 207.
  FSize1QWJSpinEditXP->resize(std::max(0, w - FSizeUnitComboBox->width() - 121), FSize1QWJSpinEditXP->height());
}

TQuickFilterConditionRow *TQWJFilterControlFactory::Create(QWidget *AParent)
{
  auto *row = new TQWJFilterControl(AParent);
  // Has to precede Populate, which picks the text and value operator lists by this mode;
  // OperatorOfPosition reads it again for text fields.
  row->SetFilterMode(true);
  row->Populate(true);
  // Without the resource module the row is still usable, with the captions Populate gave the
  // lists.
  if (TResourceDataModule *resources = TResourceDataModule::Instance()) {
    row->SetQualityImageList(&resources->QualityPngImageList);
    row->SetRelTypeImageList(&resources->ReleaseTypePngImageList);
    row->SetRatingImageList(&resources->RatingPngImageList);
    row->SetPopularityImageList(&resources->PopularityPngImageList);
  }
  // A new row starts with no value chosen in the picture lists. This comes last because Populate
  // refills them.
  row->SetRatingIndex(-1);
  row->SetQualityIndex(-1);
  row->SetObscureIndex(-1);
  row->SetRelTypeIndex(-1);
  return row;
}

} // namespace tavrin
