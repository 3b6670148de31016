/*
 * Builds one condition row of a query: a field list, operator lists for the data types, and a pool
 * of value editors that overlap and are shown as the operator needs them. Choosing a field runs
 * FieldChanged, which clears the row, puts the type's operator list at its first entry and hands
 * over to OperatorChanged, which lays out the editors. GetFieldAsClass turns the row into a query
 * field object and SetPropertiesFromFieldType loads one back, both guided by the type of the
 * chosen field. Populate has to run first, because list positions serve as operator codes and as
 * stored values.
 */
#include "query/ui/QueryPanel.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "query/QueryFieldDataTypes.h"
#include "query/QueryPredicate.h"
#include "query/QueryTextOptionValues.h"
#include "query/ui/QueryRowLists.h"
#include "ui/controls/QWJDropDownTree.h"
#include "ui/look/ResourceDataModule.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <limits>

namespace tavrin {

namespace {

// Operator lists span 128 to 273 (128 + 145), which leaves 7 pixels before the value editors at
// 280. The positions that OperatorChanged passes to Show are literals worked out from the same
// layout, so a change here has to be carried through to them.
constexpr int kPanelOperatorLeft = 128;
constexpr int kPanelOperatorWidth = 145;
constexpr int kPanelValueLeft = 280;

// A QSpinBox starts with the range 0 to 99 and clamps setValue to its range. The full int range is
// set so that a stored value such as 1999 loads as it is and not as 99.
QSpinBox *NewPanelSpin(QWidget *AParent, const char *AName, int ALeft)
{
  auto *spin = new QSpinBox(AParent);
  spin->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  spin->setAccessibleName(QStringLiteral("Value"));
  QueryRowLists::Place(spin, AName, ALeft, 0, 89);
  return spin;
}

// Holds the word between the two ends of a range. Top 3 and height 15 leave 3 pixels below in a
// line of 21, the height of the row's buttons.
QLabel *NewRangeLabel(QWidget *AParent, const char *AName, int ALeft, const QString &AText)
{
  auto *label = new QLabel(AText, AParent);
  QueryRowLists::Place(label, AName, ALeft, 3, 9);
  label->setFixedHeight(15);
  return label;
}

// Starts at today's date, so a row whose date is left untouched still gives GetFieldAsClass a
// valid day.
QDateEdit *NewPanelDate(QWidget *AParent, const char *AName, int ALeft)
{
  auto *date = new QDateEdit(QDate::currentDate(), AParent);
  date->setCalendarPopup(false);  // up-down mode
  date->setAccessibleName(QStringLiteral("Date"));
  QueryRowLists::Place(date, AName, ALeft, 0, 105);
  return date;
}

// The mask takes digits, and the 0 after the semicolon makes the digit 0 its blank character. An
// untouched editor therefore shows 00:00:00, and typing 1230 gives 12:30:00. It has to be read
// with displayText, because text() leaves out blank characters and would lose the zeros.
QLineEdit *NewPanelTime(QWidget *AParent, const char *AName, int ALeft)
{
  auto *edit = new QLineEdit(AParent);
  edit->setInputMask(QStringLiteral("99:99:99;0"));
  edit->setAccessibleName(QStringLiteral("Time"));
  QueryRowLists::Place(edit, AName, ALeft, 0, 89);
  return edit;
}

// Gives the day number in which TDateQueryField keeps its dates; SetPropertiesFromFieldType goes
// the other way with DateOfDayNumber.
int DayOfDateEdit(const QDateEdit *AEdit)
{
  return int(DayNumberOfDate(AEdit->date()));
}

} // namespace

// Creates the controls once, as children of the row; their entries come later, in Populate.
// Editors of different types overlap, many of them at left 280, so a readable row depends on
// HideAll and Show keeping the unwanted ones hidden.
TQueryPanel::TQueryPanel(QWidget *AParent)
    : QWidget(AParent), FDataController(TQueryFieldDataController::GetInstance())
{
  using namespace QueryRowLists;
  setObjectName(QStringLiteral("QueryPanel"));
  resize(kWidth, kHeight);
  setFixedHeight(kHeight);
  const QString to = TQueryTextOptionValues::GetToString(TTavrinTranslationEngine::GetInstance());
  FFieldComboBox = NewList(this, "FieldComboBox", 0, 0, 121);
  FFieldComboBox->setAccessibleName(QStringLiteral("Field"));
  FFieldComboBox->show();
  FTextArgumentsComboBox = NewList(this, "TextArgumentsComboBox", kPanelOperatorLeft, 0, kPanelOperatorWidth);
  FTextArgumentsEdit = new QLineEdit(this);
  FTextArgumentsEdit->setAccessibleName(QStringLiteral("Value"));
  Place(FTextArgumentsEdit, "TextArgumentsEdit", kPanelValueLeft, 0, 265);
  FValueArgumentsComboBox = NewList(this, "ValueArgumentsComboBox", kPanelOperatorLeft, 0, kPanelOperatorWidth);
  FValue1QWJSpinEditXP = NewPanelSpin(this, "Value1QWJSpinEditXP", 280);
  FValueRangeLabel = NewRangeLabel(this, "ValueRangeLabel", 376, to);
  FValue2QWJSpinEditXP = NewPanelSpin(this, "Value2QWJSpinEditXP", 400);
  // Rating, quality and obscure rows have the same shape, so one lambda makes all three. It takes
  // references to the member pointers because it assigns them. The first value spans 280 to 385,
  // the label stands at 392 and the second value spans 416 to 521.
  const auto scale = [&](QComboBox *&AOperators, QComboBox *&AFirst, QLabel *&ALabel, QComboBox *&ASecond,
                         const char *AOperatorName, const char *AFirstName, const char *ALabelName,
                         const char *ASecondName) {
    AOperators = NewList(this, AOperatorName, kPanelOperatorLeft, 0, kPanelOperatorWidth);
    AFirst = NewList(this, AFirstName, 280, 0, 105);
    ALabel = NewRangeLabel(this, ALabelName, 392, to);
    ASecond = NewList(this, ASecondName, 416, 0, 105);
  };
  scale(FRatingArgumentsComboBox, FRating1ComboBox, FRatingRangeLabel, FRating2ComboBox, "RatingArgumentsComboBox",
        "Rating1ComboBox", "RatingRangeLabel", "Rating2ComboBox");
  scale(FQualityArgumentsComboBox, FQuality1ComboBox, FQualityRangeLabel, FQuality2ComboBox,
        "QualityArgumentsComboBox", "Quality1ComboBox", "QualityRangeLabel", "Quality2ComboBox");
  scale(FObscureArgumentsComboBox, FObscure1ComboBox, FObscureRangeLabel, FObscure2ComboBox,
        "ObscureArgumentsComboBox", "Obscure1ComboBox", "ObscureRangeLabel", "Obscure2ComboBox");
  FDateArgumentsComboBox = NewList(this, "DateArgumentsComboBox", kPanelOperatorLeft, 0, kPanelOperatorWidth);
  FDate1DateTimePicker = NewPanelDate(this, "Date1DateTimePicker", 280);
  FDateRangeLabel = NewRangeLabel(this, "DateRangeLabel", 392, to);
  FDate2DateTimePicker = NewPanelDate(this, "Date2DateTimePicker", 416);
  // The weekday, hour and dynamic lists lie over the places of the two date editors, since a date
  // condition shows one of these sets at a time.
  FDateWeekdayComboBox = NewList(this, "DateWeekdayComboBox", 280, 0, 105);
  FDate1HourComboBox = NewList(this, "Date1HourComboBox", 280, 0, 105);
  FDate2HourComboBox = NewList(this, "Date2HourComboBox", 416, 0, 105);
  FDynamicArgumentComboBox = NewList(this, "DynamicArgumentComboBox", 280, 0, 105);
  FDynamicDateComboBox = NewList(this, "DynamicDateComboBox", 393, 0, 105);
  FRelTypeArgumentsComboBox = NewList(this, "RelTypeArgumentsComboBox", kPanelOperatorLeft, 0, kPanelOperatorWidth);
  FRelType1ComboBox = NewList(this, "RelType1ComboBox", 280, 0, 150);
  FFormatArgumentsComboBox = NewList(this, "FormatArgumentsComboBox", kPanelOperatorLeft, 0, kPanelOperatorWidth);
  FFormatValuesComboBox = NewList(this, "FormatValuesComboBox", 280, 0, 150);
  FBoolArgumentComboBox = NewList(this, "BoolArgumentComboBox", kPanelOperatorLeft, 0, kPanelOperatorWidth);
  FTimeArgumentComboBox = NewList(this, "TimeArgumentComboBox", kPanelOperatorLeft, 0, kPanelOperatorWidth);
  FTime1MaskEdit = NewPanelTime(this, "Time1MaskEdit", 280);
  FTimeRangeLabel = NewRangeLabel(this, "TimeRangeLabel", 376, to);
  FTime2MaskEdit = NewPanelTime(this, "Time2MaskEdit", 400);
  FSizeArgumentComboBox = NewList(this, "SizeArgumentComboBox", kPanelOperatorLeft, 0, kPanelOperatorWidth);
  FSize1QWJSpinEditXP = NewPanelSpin(this, "Size1QWJSpinEditXP", 280);
  FSizeRangeLabel = NewRangeLabel(this, "SizeRangeLabel", 376, to);
  FSize2QWJSpinEditXP = NewPanelSpin(this, "Size2QWJSpinEditXP", 400);
  FSizeUnitComboBox = NewList(this, "SizeUnitComboBox", 496, 0, 49);
  FCategoryArgumentComboBox = NewList(this, "CategoryArgumentComboBox", kPanelOperatorLeft, 0, kPanelOperatorWidth);
  FCategoryDropDown = new TQWJDropDownTree(this);
  FCategoryDropDown->setAccessibleName(QStringLiteral("Category"));
  Place(FCategoryDropDown, "CategoryDropDown", 280, 0, 150);
  FBooleanOperatorsComboBox = NewList(this, "BooleanOperatorsComboBox", kPanelOperatorLeft, 0, 64);
  FBooleanOperatorsComboBox->setAccessibleName(QStringLiteral("And or"));
  // The buttons begin at 623, clear of the and/or list even at its rightmost place, where it ends
  // at 553 + 64 = 617.
  FRemoveButton = new QPushButton(QStringLiteral("-"), this);
  FRemoveButton->setGeometry(623, 0, 25, 21);
  FRemoveButton->setObjectName(QStringLiteral("RemoveButton"));
  FRemoveButton->setAccessibleName(QStringLiteral("Remove condition"));
  FAddButton = new QPushButton(QStringLiteral("+"), this);
  FAddButton->setGeometry(648, 0, 25, 21);
  FAddButton->setObjectName(QStringLiteral("AddButton"));
  FAddButton->setAccessibleName(QStringLiteral("Add condition"));
  // Has to run after the lists are made, since it finds them among the direct children; lists
  // named above are left alone. The end of the object name decides: RatingArgumentsComboBox
  // becomes Operator and Rating1ComboBox becomes Value. DynamicArgumentComboBox also ends in
  // ArgumentComboBox and so becomes Operator, though it stands among the values.
  for (QComboBox *list : findChildren<QComboBox *>(Qt::FindDirectChildrenOnly))
    if (list->accessibleName().isEmpty())
      list->setAccessibleName(list->objectName().endsWith(QLatin1String("ArgumentsComboBox")) ||
                                      list->objectName().endsWith(QLatin1String("ArgumentComboBox"))
                                  ? QStringLiteral("Operator")
                                  : QStringLiteral("Value"));

  // Each operator list is paired with its data type, so OperatorChanged is told which type's list
  // has changed. The pairs must agree with those in OperatorList. The first callback reads
  // FDestroying when it is called, not its value at this moment.
  QueryRowLists::ConnectRowLists(
      this, FFieldComboBox,
      {{FTextArgumentsComboBox, qdtText},         {FValueArgumentsComboBox, qdtValue},
      {FRatingArgumentsComboBox, qdtRating},     {FQualityArgumentsComboBox, qdtQuality},
      {FObscureArgumentsComboBox, qdtObscure},   {FDateArgumentsComboBox, qdtDate},
      {FRelTypeArgumentsComboBox, qdtRelType},   {FFormatArgumentsComboBox, qdtFormat},
      {FBoolArgumentComboBox, qdtBoolean},       {FTimeArgumentComboBox, qdtTime},
      {FSizeArgumentComboBox, qdtSize},          {FCategoryArgumentComboBox, qdtCategory}},
      [this] { return FDestroying; }, [this] { FieldChanged(); },
      [this](TQueryDataType AType) { OperatorChanged(AType); });
  // A combo box reports -1 when it loses its selection, for instance when it is cleared. That is
  // skipped, so FStoredRelType1 keeps the last real choice, which is what GetFieldAsClass saves.
  connect(FRelType1ComboBox, &QComboBox::currentIndexChanged, this, [this](int AIndex) {
    if (AIndex >= 0)
      FStoredRelType1 = AIndex;
  });
  // The button callbacks are not raised while the row goes.
  connect(FAddButton, &QPushButton::clicked, this, [this] {
    if (!FDestroying && OnAddButtonClick)
      OnAddButtonClick(this);
  });
  connect(FRemoveButton, &QPushButton::clicked, this, [this] {
    if (!FDestroying && OnRemoveButtonClick)
      OnRemoveButtonClick(this);
  });
  // Focus given to the row as a whole lands in its field list.
  setFocusProxy(FFieldComboBox);
}

// The child widgets are deleted by the base class after this body, when the object is no longer a
// full TQueryPanel. The flag silences the button callbacks, and the disconnect keeps the field
// list from calling back into the row.
TQueryPanel::~TQueryPanel()
{
  FDestroying = true;
  FFieldComboBox->disconnect(this);
}

// Fills the lists and then starts the row at entry 0. Entry i of the field list is field i of
// FDataController; GetActiveDataType, GetFieldAsClass and ChooseField use the list index directly
// as the controller index, so the list must not be sorted or filtered.
void TQueryPanel::Populate()
{
  using namespace QueryRowLists;
  const TTavrinTranslationEngine &tm = TTavrinTranslationEngine::GetInstance();
  {
    // An empty combo box selects its first entry as soon as one is added. Blocking the signals
    // keeps that from running the field change while the list is half filled.
    const QSignalBlocker blocker(FFieldComboBox);
    FFieldComboBox->clear();
    for (int i = 0; i < FDataController.Count(); ++i)
      FFieldComboBox->addItem(FDataController.GetField(i).Name());
  }
  Fill(FTextArgumentsComboBox, TQueryTextOptionValues::GetTextArguments(tm));
  Fill(FValueArgumentsComboBox, TQueryTextOptionValues::GetValueArguments(tm));
  Fill(FDateArgumentsComboBox, TQueryTextOptionValues::GetDateArguments(tm));
  Fill(FDateWeekdayComboBox, TQueryTextOptionValues::GetWeekdays(tm));
  Fill(FDate1HourComboBox, TQueryTextOptionValues::GetHoursStart());
  Fill(FDate2HourComboBox, TQueryTextOptionValues::GetHoursEnd());
  Fill(FDynamicDateComboBox, TQueryTextOptionValues::GetDateDynamicContents(tm));
  Fill(FDynamicArgumentComboBox, TQueryTextOptionValues::GetDateDynamicArguments(tm));
  // The three scales share one set of operators, which is why OperatorChanged can read their codes
  // with a single lambda.
  for (QComboBox *list : {FRatingArgumentsComboBox, FQualityArgumentsComboBox, FObscureArgumentsComboBox})
    Fill(list, TQueryTextOptionValues::GetRatingArguments(tm));
  Fill(FRelTypeArgumentsComboBox, TQueryTextOptionValues::GetRelTypeArguments(tm));
  Fill(FBoolArgumentComboBox, TQueryTextOptionValues::GetBoolArguments(tm));
  Fill(FTimeArgumentComboBox, TQueryTextOptionValues::GetTimeArguments(tm));
  Fill(FSizeArgumentComboBox, TQueryTextOptionValues::GetSizeArguments(tm));
  Fill(FFormatArgumentsComboBox, TQueryTextOptionValues::GetFormatArguments(tm));
  // Category conditions use the format operators, so codes 0 and 1 mean the same for both types.
  Fill(FCategoryArgumentComboBox, TQueryTextOptionValues::GetFormatArguments(tm));
  Fill(FBooleanOperatorsComboBox, TQueryTextOptionValues::GetBooleanOperators());
  for (QComboBox *list : {FRating1ComboBox, FRating2ComboBox})
    FillPictures(list, RatingCaptions(), nullptr, RatingWords());
  for (QComboBox *list : {FQuality1ComboBox, FQuality2ComboBox})
    FillPictures(list, QualityCaptions(tm), nullptr);
  for (QComboBox *list : {FObscure1ComboBox, FObscure2ComboBox})
    FillPictures(list, ObscureCaptions(tm), nullptr);
  FillPictures(FRelType1ComboBox, ReleaseTypeCaptions(tm), nullptr);
  FFormatValuesComboBox->clear();
  FFormatValuesComboBox->addItems(FormatCaptions(tm));
  FSizeUnitComboBox->clear();
  FSizeUnitComboBox->addItems(SizeUnits());
  FSizeUnitComboBox->setCurrentIndex(kDefaultSizeUnit);
  {
    // The selection is made silently and FieldChanged is called by hand below, so the layout is
    // redone exactly once here, even if index 0 was already current.
    const QSignalBlocker blocker(FFieldComboBox);
    FFieldComboBox->setCurrentIndex(0);
  }
  FieldChanged();
}

void TQueryPanel::EnsureCategoryTree()
{
  // The category tree reads the collection's categories once, when a category field is first chosen.
  if (FCategoriesBuilt)
    return;
  // Set before the attempt, so a build that throws is not tried again: later category choices
  // return at the check above and keep the tree as it is.
  FCategoriesBuilt = true;
  try {
    FCategoryDropDown->BuildCategoryTree();
  } catch (const std::exception &) {
    // Without a database the tree stays empty; the condition then names no category.
  }
}

// Parentheses are recognised by their caption, before the index is looked at. Otherwise entry 0,
// no selection (-1) and an index past the controller's fields count as undefined, which leaves the
// row without an operator list and makes GetFieldAsClass return null.
TQueryDataType TQueryPanel::GetActiveDataType() const
{
  const QString caption = FFieldComboBox->currentText();
  if (caption == QLatin1String("("))
    return qdtOpenPara;
  if (caption == QLatin1String(")"))
    return qdtClosePara;
  const int index = FFieldComboBox->currentIndex();
  if (index <= 0 || index >= FDataController.Count())
    return qdtUndefined;
  return FDataController.GetField(index).DataType();
}

// Returns null for a type without operators, such as the parentheses or an undefined field.
// FieldChanged and GetQueryArgument rely on that null, so a new data type needs a case here as
// well as a pair in the constructor.
QComboBox *TQueryPanel::OperatorList(TQueryDataType AType) const
{
  switch (AType) {
  case qdtText: return FTextArgumentsComboBox;
  case qdtValue: return FValueArgumentsComboBox;
  case qdtBoolean: return FBoolArgumentComboBox;
  case qdtDate: return FDateArgumentsComboBox;
  case qdtTime: return FTimeArgumentComboBox;
  case qdtSize: return FSizeArgumentComboBox;
  case qdtRating: return FRatingArgumentsComboBox;
  case qdtRelType: return FRelTypeArgumentsComboBox;
  case qdtFormat: return FFormatArgumentsComboBox;
  case qdtQuality: return FQualityArgumentsComboBox;
  case qdtObscure: return FObscureArgumentsComboBox;
  case qdtCategory: return FCategoryArgumentComboBox;
  default: return nullptr;
  }
}

// The operator code is the position in the list. The result is -1 both for a type without a list
// and for a list without a selection.
int TQueryPanel::GetQueryArgument(TQueryDataType AType) const
{
  const QComboBox *list = OperatorList(AType);
  return list ? list->currentIndex() : -1;
}

// Lists the value controls now in use, from left to right, range labels included. It asks isHidden
// and not isVisible, so the answer is also right while the row's window is not on screen. The sort
// is needed because children come in order of creation, not of position.
QList<QWidget *> TQueryPanel::VisibleEditors() const
{
  QList<QWidget *> shown;
  for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
    if (!child->isHidden() && child != FFieldComboBox && child != FBooleanOperatorsComboBox &&
        child != FAddButton && child != FRemoveButton && child != OperatorList(GetActiveDataType()))
      shown << child;
  std::sort(shown.begin(), shown.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
  return shown;
}

// Also hides the operator lists and the and/or list, unlike Show, which spares the current
// operator list and the and/or list.
void TQueryPanel::HideAll()
{
  for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
    if (child != FFieldComboBox && child != FAddButton && child != FRemoveButton)
      child->hide();
}

// ABooleanLeft is where the and/or list goes, just right of the last editor. The list is moved but
// not made visible; that is left to SetBooleanOperatorsVisibleState.
void TQueryPanel::Show(std::initializer_list<QWidget *> AControls, int ABooleanLeft)
{
  // The kind's value editors give way to the ones of the new operator; the operator list stays.
  QComboBox *operators = OperatorList(GetActiveDataType());
  for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
    if (child != FFieldComboBox && child != FAddButton && child != FRemoveButton && child != operators &&
        child != FBooleanOperatorsComboBox)
      child->hide();
  for (QWidget *control : AControls)
    control->show();
  FBooleanOperatorsComboBox->move(ABooleanLeft, 0);
}

// Starts the row afresh for the chosen field. Since HideAll has also hidden the and/or list, the
// OnFieldTypeChange callback comes last, when the new layout stands and its receiver can show that
// list again.
void TQueryPanel::FieldChanged()
{
  HideAll();
  const TQueryDataType type = GetActiveDataType();
  if (QComboBox *list = OperatorList(type)) {
    if (type == qdtCategory)
      EnsureCategoryTree();
    list->show();
    {
      // The reset to the first operator is silent because the call below does the layout. Without
      // that call nothing would appear when the list already stood at 0, as no change signal is
      // sent then.
      const QSignalBlocker blocker(list);
      list->setCurrentIndex(0);
    }
    OperatorChanged(type);
  }
  if (OnFieldTypeChange)
    OnFieldTypeChange(this);
}

// Chooses the editors for the operator code. A change in the list of another type is ignored, or
// filling that list would disturb the row. A code that matches no branch, such as -1, leaves the
// editors as they are.
void TQueryPanel::OperatorChanged(TQueryDataType AType)
{
  if (AType != GetActiveDataType())
    return;
  const int op = GetQueryArgument(AType);
  // Codes 0 to 3 compare with one value, 4 is a range and 5 and 6 need no value. The second
  // argument of Show is the end of the last editor plus a gap of 8: 280 + 105 + 8 = 393 for one
  // list, 416 + 105 + 8 = 529 for two.
  const auto scale = [&](QWidget *AFirst, QWidget *ALabel, QWidget *ASecond) {
    if (op >= 0 && op <= 3)
      Show({AFirst}, 393);
    else if (op == 4)
      Show({AFirst, ALabel, ASecond}, 529);
    else if (op == 5 || op == 6)
      Show({}, 280);
  };
  switch (AType) {
  // Text has no range, so its codes differ from the numeric ones: 0 to 5 take the edit, which ends
  // at 545, and 6 and 7 take no value.
  case qdtText:
    if (op >= 0 && op <= 5)
      Show({FTextArgumentsEdit}, 553);
    else if (op == 6 || op == 7)
      Show({}, 280);
    break;
  case qdtValue:
    if (op >= 0 && op <= 3)
      Show({FValue1QWJSpinEditXP}, 377);
    else if (op == 4)
      Show({FValue1QWJSpinEditXP, FValueRangeLabel, FValue2QWJSpinEditXP}, 497);
    else if (op == 5 || op == 6)
      Show({}, 280);
    break;
  case qdtRating: scale(FRating1ComboBox, FRatingRangeLabel, FRating2ComboBox); break;
  case qdtQuality: scale(FQuality1ComboBox, FQualityRangeLabel, FQuality2ComboBox); break;
  case qdtObscure:
    scale(FObscure1ComboBox, FObscureRangeLabel, FObscure2ComboBox);
    // A shown list without a selection is moved to its first entry, so the condition does not
    // store -1. With code 0 this touches the first list alone; with code 4 it covers both.
    for (QComboBox *list : {FObscure1ComboBox, FObscure2ComboBox})
      if (!list->isHidden() && list->currentIndex() < 0 && list->count() > 0)
        list->setCurrentIndex(0);
    break;
  case qdtDate:
    if (op >= 0 && op <= 3)
      Show({FDate1DateTimePicker}, 393);
    else if (op == 4)
      Show({FDate1DateTimePicker, FDateRangeLabel, FDate2DateTimePicker}, 529);
    else if (op == qdaWeekday)
      Show({FDateWeekdayComboBox}, 393);
    else if (op == qdaHourRange)
      Show({FDate1HourComboBox, FDateRangeLabel, FDate2HourComboBox}, 529);
    else if (op == qdaDynamic)
      Show({FDynamicArgumentComboBox, FDynamicDateComboBox}, 506);
    else if (op == 5 || op == 6)
      Show({}, 280);
    break;
  case qdtTime:
    if (op >= 0 && op <= 3)
      Show({FTime1MaskEdit}, 377);
    else if (op == 4)
      Show({FTime1MaskEdit, FTimeRangeLabel, FTime2MaskEdit}, 497);
    break;
  case qdtSize:
    // The unit list follows the last number: at 376 after a single value, where the range label
    // would otherwise stand, and at 496 after a range, where the second number ends at 489.
    if (op >= 0 && op <= 3) {
      FSizeUnitComboBox->move(376, 0);
      Show({FSize1QWJSpinEditXP, FSizeUnitComboBox}, 433);
    } else if (op == 4) {
      FSizeUnitComboBox->move(496, 0);
      Show({FSize1QWJSpinEditXP, FSizeRangeLabel, FSize2QWJSpinEditXP, FSizeUnitComboBox}, 553);
    }
    break;
  case qdtRelType:
    if (op == 0 || op == 1)
      Show({FRelType1ComboBox}, 434);
    break;
  case qdtFormat:
    if (op == 0 || op == 1)
      Show({FFormatValuesComboBox}, 438);
    break;
  case qdtCategory:
    if (op == 0 || op == 1)
      Show({FCategoryDropDown}, 438);
    break;
  // The operator itself says everything here, so no editor is shown and GetFieldAsClass stores the
  // code alone.
  case qdtBoolean:
    if (op == 0 || op == 1)
      Show({}, 279);
    break;
  default:
    break;
  }
}

// Builds a new object that the caller owns, or null when no usable field is chosen. Editors are
// read whether shown or not, so a single-value condition also carries the second value of its
// hidden editor.
std::unique_ptr<TAbstractQueryField> TQueryPanel::GetFieldAsClass() const
{
  const TQueryDataType type = GetActiveDataType();
  // The lower bound matters because the code is stored in a quint8: a missing selection, -1, would
  // turn into 255, whereas it now becomes 0, the first operator.
  const quint8 op = quint8(std::max(0, GetQueryArgument(type)));
  std::unique_ptr<TAbstractQueryField> result;
  const auto twoValues = [&](auto field, int AValue1, int AValue2) {
    field->Argument = op;
    field->Value1 = AValue1;
    field->Value2 = AValue2;
    result = std::move(field);
  };
  switch (type) {
  case qdtText: {
    auto field = std::make_unique<TTextQueryField>();
    field->Argument = op;
    field->Content = FTextArgumentsEdit->text();
    result = std::move(field);
    break;
  }
  case qdtValue:
    twoValues(std::make_unique<TValueQueryField>(), FValue1QWJSpinEditXP->value(), FValue2QWJSpinEditXP->value());
    break;
  case qdtRating:
    twoValues(std::make_unique<TRatingQueryField>(), FRating1ComboBox->currentIndex(), FRating2ComboBox->currentIndex());
    break;
  case qdtQuality:
    twoValues(std::make_unique<TQualityQueryField>(), FQuality1ComboBox->currentIndex(),
              FQuality2ComboBox->currentIndex());
    break;
  case qdtObscure:
    twoValues(std::make_unique<TObscureQueryField>(), FObscure1ComboBox->currentIndex(),
              FObscure2ComboBox->currentIndex());
    break;
  // Takes the remembered choice and not the list's index, which may be -1; the second value is
  // unused and set to 0.
  case qdtRelType: twoValues(std::make_unique<TRelTypeQueryField>(), FStoredRelType1, 0); break;
  case qdtBoolean: {
    auto field = std::make_unique<TBooleanQueryField>();
    field->Argument = op;
    result = std::move(field);
    break;
  }
  // All the date editors are saved, not just those of the current operator, so a reloaded row has
  // its weekday, hours and dynamic choice back as well.
  case qdtDate: {
    auto field = std::make_unique<TDateQueryField>();
    field->Argument = op;
    field->Value1 = DayOfDateEdit(FDate1DateTimePicker);
    field->Value2 = DayOfDateEdit(FDate2DateTimePicker);
    field->Value3 = FDateWeekdayComboBox->currentIndex();
    field->Value4 = FDate1HourComboBox->currentIndex();
    field->Value5 = FDate2HourComboBox->currentIndex();
    field->Value6 = FDynamicDateComboBox->currentIndex();
    field->SpecialArgument = FDynamicArgumentComboBox->currentIndex();
    result = std::move(field);
    break;
  }
  case qdtTime: {
    auto field = std::make_unique<TTimeQueryField>();
    field->Argument = op;
    field->Value1 = FTime1MaskEdit->displayText();
    field->Value2 = FTime2MaskEdit->displayText();
    result = std::move(field);
    break;
  }
  case qdtSize: {
    auto field = std::make_unique<TSizeQueryField>();
    field->Argument = op;
    field->Value1 = FSize1QWJSpinEditXP->value();
    field->Value2 = FSize2QWJSpinEditXP->value();
    field->SizeUnit = std::max(0, FSizeUnitComboBox->currentIndex());
    result = std::move(field);
    break;
  }
  case qdtFormat: {
    auto field = std::make_unique<TFormatQueryField>();
    field->Argument = op;
    field->Value1 = FFormatValuesComboBox->currentIndex();
    result = std::move(field);
    break;
  }
  case qdtCategory: {
    auto field = std::make_unique<TCategoryQueryField>();
    field->Argument = op;
    field->Value1 = FCategoryDropDown->SelectionID();
    result = std::move(field);
    break;
  }
  case qdtOpenPara: result = std::make_unique<TOpenParaQueryField>(); break;
  case qdtClosePara: result = std::make_unique<TCloseParaQueryField>(); break;
  default: return nullptr;
  }
  // The result is set at this point, since the default case has already returned. Parentheses
  // carry an and/or operator too.
  result->BooleanOperator = GetBooleanOperator();
  const int index = FFieldComboBox->currentIndex();
  // The database column, not the caption, identifies the field, so a saved condition does not
  // depend on the language of the list. ChooseField looks it up again.
  result->FieldName = index > 0 && index < FDataController.Count() ? FDataController.GetField(index).DatabaseField()
                                                                   : QString();
  return result;
}

// Takes the first field whose column matches, ignoring case, and falls back to entry 0 when there
// is none. The result is true for a match beyond entry 0. If the index does not change, the list
// sends no signal, so FieldChanged is called directly to reset the row.
bool TQueryPanel::ChooseField(const QString &AColumn)
{
  int index = -1;
  for (int i = 0; i < FDataController.Count() && index < 0; ++i)
    if (FDataController.GetField(i).DatabaseField().compare(AColumn, Qt::CaseInsensitive) == 0)
      index = i;
  if (index < 0)
    index = 0;
  if (FFieldComboBox->currentIndex() == index)
    FieldChanged();
  else
    FFieldComboBox->setCurrentIndex(index);
  return index > 0;
}

// The order counts: choosing the field resets the operator to 0, and choosing the operator lays
// out the editors, so the values come last. If the column is unknown, the type no longer matches
// and just the and/or operator is taken over.
void TQueryPanel::SetPropertiesFromFieldType(const TAbstractQueryField &AField)
{
  ChooseField(AField.FieldName);
  // An operator that is not in the list gives -1 and so an empty text, which
  // SetBooleanOperatorsVisibleState later replaces with AND.
  FBooleanOperatorsComboBox->setCurrentIndex(FBooleanOperatorsComboBox->findText(AField.BooleanOperator));
  const TQueryDataType type = AField.FieldType();
  if (type != GetActiveDataType())
    return;
  // Setting the index a list already has sends no signal, so the layout is then run by hand. The
  // list cannot be null, as this is called for types that OperatorList knows.
  const auto chooseOperator = [&](int AOperator) {
    QComboBox *list = OperatorList(type);
    if (list->currentIndex() == AOperator)
      OperatorChanged(type);
    else
      list->setCurrentIndex(AOperator);
  };
  const auto twoValues = [&](QComboBox *AFirst, QComboBox *ASecond) {
    const auto &field = static_cast<const TTwoValueQueryField &>(AField);
    chooseOperator(field.Argument);
    AFirst->setCurrentIndex(field.Value1);
    ASecond->setCurrentIndex(field.Value2);
  };
  switch (type) {
  case qdtText: {
    const auto &field = static_cast<const TTextQueryField &>(AField);
    chooseOperator(field.Argument);
    FTextArgumentsEdit->setText(field.Content);
    break;
  }
  case qdtValue: {
    const auto &field = static_cast<const TValueQueryField &>(AField);
    chooseOperator(field.Argument);
    FValue1QWJSpinEditXP->setValue(field.Value1);
    FValue2QWJSpinEditXP->setValue(field.Value2);
    break;
  }
  case qdtRating: twoValues(FRating1ComboBox, FRating2ComboBox); break;
  case qdtQuality: twoValues(FQuality1ComboBox, FQuality2ComboBox); break;
  case qdtObscure: twoValues(FObscure1ComboBox, FObscure2ComboBox); break;
  case qdtRelType: {
    const auto &field = static_cast<const TRelTypeQueryField &>(AField);
    chooseOperator(field.Argument);
    FRelType1ComboBox->setCurrentIndex(field.Value1);
    // Stored explicitly, because the list's signal does not come for an unchanged index and its
    // handler skips -1. A value beyond the list would thus still be saved again as it was.
    FStoredRelType1 = field.Value1;
    break;
  }
  case qdtBoolean: chooseOperator(static_cast<const TBooleanQueryField &>(AField).Argument); break;
  case qdtDate: {
    const auto &field = static_cast<const TDateQueryField &>(AField);
    chooseOperator(field.Argument);
    FDate1DateTimePicker->setDate(DateOfDayNumber(field.Value1));
    FDate2DateTimePicker->setDate(DateOfDayNumber(field.Value2));
    FDateWeekdayComboBox->setCurrentIndex(field.Value3);
    FDate1HourComboBox->setCurrentIndex(field.Value4);
    FDate2HourComboBox->setCurrentIndex(field.Value5);
    FDynamicDateComboBox->setCurrentIndex(field.Value6);
    FDynamicArgumentComboBox->setCurrentIndex(field.SpecialArgument);
    break;
  }
  case qdtTime: {
    const auto &field = static_cast<const TTimeQueryField &>(AField);
    chooseOperator(field.Argument);
    FTime1MaskEdit->setText(field.Value1);
    FTime2MaskEdit->setText(field.Value2);
    break;
  }
  case qdtSize: {
    const auto &field = static_cast<const TSizeQueryField &>(AField);
    chooseOperator(field.Argument);
    FSize1QWJSpinEditXP->setValue(field.Value1);
    FSize2QWJSpinEditXP->setValue(field.Value2);
    FSizeUnitComboBox->setCurrentIndex(field.SizeUnit);
    break;
  }
  case qdtFormat: {
    const auto &field = static_cast<const TFormatQueryField &>(AField);
    chooseOperator(field.Argument);
    FFormatValuesComboBox->setCurrentIndex(field.Value1);
    break;
  }
  case qdtCategory: {
    const auto &field = static_cast<const TCategoryQueryField &>(AField);
    chooseOperator(field.Argument);
    // The tree has been built by now, as far as it could be: choosing a category field above ran
    // EnsureCategoryTree through FieldChanged.
    FCategoryDropDown->SetCategoryByID(field.Value1);
    break;
  }
  default:
    break;
  }
}

QString TQueryPanel::GetBooleanOperator() const
{
  return FBooleanOperatorsComboBox->currentText();
}

// AND is filled in when nothing is selected; an operator already chosen stays. Before Populate the
// search finds no entry and the list remains empty.
void TQueryPanel::SetBooleanOperatorsVisibleState(bool AVisible)
{
  FBooleanOperatorsComboBox->setVisible(AVisible);
  if (AVisible && FBooleanOperatorsComboBox->currentText().isEmpty())
    FBooleanOperatorsComboBox->setCurrentIndex(FBooleanOperatorsComboBox->findText(QStringLiteral("AND")));
}

void TQueryPanel::DisableRemoveButton()
{
  FRemoveButton->setEnabled(false);
}

void TQueryPanel::EnableRemoveButton()
{
  FRemoveButton->setEnabled(true);
}

// Narrows the row by the space of the two buttons and leaves its height alone.
void TQueryPanel::SetShowButtons(bool AValue)
{
  FShowButtons = AValue;
  FAddButton->setVisible(AValue);
  FRemoveButton->setVisible(AValue);
  resize(AValue ? kWidth : kWidthWithoutButtons, height());
}

void TQueryPanel::SetRatingImageList(const TPngImageList *AList)
{
  QueryRowLists::SetPictures(FRating1ComboBox, AList);
  QueryRowLists::SetPictures(FRating2ComboBox, AList);
}

void TQueryPanel::SetQualityImageList(const TPngImageList *AList)
{
  QueryRowLists::SetPictures(FQuality1ComboBox, AList);
  QueryRowLists::SetPictures(FQuality2ComboBox, AList);
}

// The popularity pictures belong to the lists called obscure in this class.
void TQueryPanel::SetPopularityImageList(const TPngImageList *AList)
{
  QueryRowLists::SetPictures(FObscure1ComboBox, AList);
  QueryRowLists::SetPictures(FObscure2ComboBox, AList);
}

void TQueryPanel::SetReleaseTypeImageList(const TPngImageList *AList)
{
  QueryRowLists::SetPictures(FRelType1ComboBox, AList);
}

} // namespace tavrin
