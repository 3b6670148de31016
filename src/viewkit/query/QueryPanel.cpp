/*
 * Lets the user put together one search condition: a field, an operator, the values that operator
 * needs, and the AND/OR that links it to the next condition. Choosing a field runs FieldChanged,
 * which shows the operator list for the field's data type and passes on to OperatorChanged, which
 * shows the matching value editors. The controls of a data type are built through OperatorList on
 * first use, so code must go through it before touching their pointers. Populate has to fill the
 * lists before a field can be chosen. GetFieldAsClass then turns the row into a condition object,
 * and SetPropertiesFromFieldType does the reverse.
 */
#include "viewkit/query/QueryPanel.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "services/query/QueryFieldDataTypes.h"
#include "services/query/QueryPredicate.h"
#include "services/query/QueryTextOptionValues.h"
#include "viewkit/query/QueryRowLists.h"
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

// The operator list ends at 128 + 145 = 273, which leaves 7 pixels before the value editors at
// 280.
constexpr int kPanelOperatorLeft = 128;
constexpr int kPanelOperatorWidth = 145;
constexpr int kPanelValueLeft = 280;

// The row's texts: its entry in the language file, by object name.
QString PanelText(const QString &AObject, const QString &AProperty = QStringLiteral("accessibleName"))
{
  return QueryRowLists::FormText(QStringLiteral("QueryPanel"), AObject, AProperty);
}

// The full int range replaces Qt's default of 0 to 99, which would clamp larger or negative values
// when a condition is loaded.
QSpinBox *NewPanelSpin(QWidget *AParent, const char *AName, int ALeft)
{
  auto *spin = new QSpinBox(AParent);
  spin->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  QueryRowLists::Place(spin, AName, ALeft, 0, 89);
  return spin;
}

// At 15 pixels high and 3 down, the label is centred against the 21 pixel high buttons.
QLabel *NewRangeLabel(QWidget *AParent, const char *AName, int ALeft, const QString &AText)
{
  auto *label = new QLabel(AText, AParent);
  QueryRowLists::Place(label, AName, ALeft, 3, 9);
  label->setFixedHeight(15);
  return label;
}

QDateEdit *NewPanelDate(QWidget *AParent, const char *AName, int ALeft)
{
  auto *date = new QDateEdit(QDate::currentDate(), AParent);
  date->setCalendarPopup(false);  // up-down mode
  QueryRowLists::Place(date, AName, ALeft, 0, 105);
  return date;
}

// The mask fills empty places with "0", so an untouched editor shows 00:00:00. This is also why
// the value is read with displayText in GetFieldAsClass.
QLineEdit *NewPanelTime(QWidget *AParent, const char *AName, int ALeft)
{
  auto *edit = new QLineEdit(AParent);
  edit->setInputMask(QStringLiteral("99:99:99;0"));
  QueryRowLists::Place(edit, AName, ALeft, 0, 89);
  return edit;
}

int DayOfDateEdit(const QDateEdit *AEdit)
{
  return int(DayNumberOfDate(AEdit->date()));
}

} // namespace

TQueryPanel::TQueryPanel(QWidget *AParent)
    : QWidget(AParent), FDataController(TQueryFieldDataController::GetInstance())
{
  using namespace QueryRowLists;
  setObjectName(QStringLiteral("QueryPanel"));
  resize(kWidth, kHeight);
  // The height is fixed while the width stays free, because SetShowButtons changes it.
  setFixedHeight(kHeight);
  FFieldComboBox = NewList(this, "FieldComboBox", 0, 0, 121);
  FFieldComboBox->setAccessibleName(PanelText(FFieldComboBox->objectName()));
  FFieldComboBox->show();
  // A kind's operator list and value editors are made when the row first needs them (BuildKind): an editor of 40
  // conditions shows 40 kinds, not 40 times all twelve. Made ones sit under these, after the field list in the Tab
  // order, as if made here.
  FBooleanOperatorsComboBox = NewList(this, "BooleanOperatorsComboBox", kPanelOperatorLeft, 0, 64);
  FBooleanOperatorsComboBox->setAccessibleName(PanelText(FBooleanOperatorsComboBox->objectName()));
  FRemoveButton = new QPushButton(PanelText(QStringLiteral("RemoveButton"), QStringLiteral("Caption")), this);
  FRemoveButton->setGeometry(623, 0, 25, 21);
  FRemoveButton->setObjectName(QStringLiteral("RemoveButton"));
  FRemoveButton->setAccessibleName(PanelText(FRemoveButton->objectName()));
  FAddButton = new QPushButton(PanelText(QStringLiteral("AddButton"), QStringLiteral("Caption")), this);
  FAddButton->setGeometry(648, 0, 25, 21);
  FAddButton->setObjectName(QStringLiteral("AddButton"));
  FAddButton->setAccessibleName(PanelText(FAddButton->objectName()));

  // The operator callback is empty since no operator list exists yet; BuildKind connects each one
  // when it makes it.
  QueryRowLists::ConnectRowLists(this, FFieldComboBox, {}, [this] { return FDestroying; }, [this] { FieldChanged(); },
                                 [](TQueryDataType) {});
  // The button callbacks are not raised while the row goes.
  connect(FAddButton, &QPushButton::clicked, this, [this] {
    if (!FDestroying && OnAddButtonClick)
      OnAddButtonClick(this);
  });
  connect(FRemoveButton, &QPushButton::clicked, this, [this] {
    if (!FDestroying && OnRemoveButtonClick)
      OnRemoveButtonClick(this);
  });
  // No focus proxy: Tab skips a proxy reached from outside its row, so a row's field list would be passed over
  // when Tab comes round from the dialog's buttons. The row's controls take Tab in ChainTabsAfter's order.
}

// Does nothing for brackets and for an undefined type, which have no controls, nor for a kind that
// is already built.
void TQueryPanel::EnsureKind(TQueryDataType AType) const
{
  // Made on first use, also from the const accessors: the row is never a const object.
  if (HasEditors(AType) && !FBuiltKinds.contains(int(AType)))
    const_cast<TQueryPanel *>(this)->BuildKind(AType);
}

// This list must agree with the cases in BuildKind, FillKind and OperatorList. A type left out
// here would not be built, and OperatorList would return a null pointer for it.
bool TQueryPanel::HasEditors(TQueryDataType AType)
{
  switch (AType) {
  case qdtText: case qdtValue: case qdtBoolean: case qdtDate: case qdtTime: case qdtSize: case qdtRating:
  case qdtRelType: case qdtFormat: case qdtQuality: case qdtObscure: case qdtCategory:
    return true;
  default:
    return false;
  }
}

// Makes the operator list and value editors of one kind, then stacks, names, chains and connects
// them in one pass over the new children. Call it through EnsureKind: a second run for the same
// kind would make a second set of controls.
void TQueryPanel::BuildKind(TQueryDataType AType)
{
  using namespace QueryRowLists;
  // Entered before anything is made, so a call that comes back through EnsureKind during filling
  // finds the kind built.
  FBuiltKinds.insert(int(AType));
  // The children so far, so that the loop below can tell the new ones apart.
  const QList<QWidget *> before = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
  const QString to = TQueryTextOptionValues::GetToString(TTavrinTranslationEngine::GetInstance());
  // Made ahead of the value editors, so it also comes ahead of them in the Tab order. The kind's
  // case below gives it its name.
  QComboBox *operators = NewList(this, "", kPanelOperatorLeft, 0, kPanelOperatorWidth);
  // Rating, quality and obscure share one layout: the first list from 280 to 385, the label at
  // 392, the second list from 416 to 521. The pointers come in by reference because the members
  // themselves are set here.
  const auto scale = [&](QComboBox *&AOperators, QComboBox *&AFirst, QLabel *&ALabel, QComboBox *&ASecond,
                         const char *AOperatorName, const char *AFirstName, const char *ALabelName,
                         const char *ASecondName) {
    AOperators = operators;
    operators->setObjectName(QLatin1String(AOperatorName));
    AFirst = NewList(this, AFirstName, 280, 0, 105);
    ALabel = NewRangeLabel(this, ALabelName, 392, to);
    ASecond = NewList(this, ASecondName, 416, 0, 105);
  };
  const auto named = [&](QComboBox *&AOperators, const char *AName) {
    AOperators = operators;
    operators->setObjectName(QLatin1String(AName));
  };
  switch (AType) {
  case qdtText:
    named(FTextArgumentsComboBox, "TextArgumentsComboBox");
    FTextArgumentsEdit = new QLineEdit(this);
    Place(FTextArgumentsEdit, "TextArgumentsEdit", kPanelValueLeft, 0, 265);
    break;
  case qdtValue:
    named(FValueArgumentsComboBox, "ValueArgumentsComboBox");
    FValue1QWJSpinEditXP = NewPanelSpin(this, "Value1QWJSpinEditXP", 280);
    FValueRangeLabel = NewRangeLabel(this, "ValueRangeLabel", 376, to);
    FValue2QWJSpinEditXP = NewPanelSpin(this, "Value2QWJSpinEditXP", 400);
    break;
  case qdtRating:
    scale(FRatingArgumentsComboBox, FRating1ComboBox, FRatingRangeLabel, FRating2ComboBox, "RatingArgumentsComboBox",
          "Rating1ComboBox", "RatingRangeLabel", "Rating2ComboBox");
    break;
  case qdtQuality:
    scale(FQualityArgumentsComboBox, FQuality1ComboBox, FQualityRangeLabel, FQuality2ComboBox,
          "QualityArgumentsComboBox", "Quality1ComboBox", "QualityRangeLabel", "Quality2ComboBox");
    break;
  case qdtObscure:
    scale(FObscureArgumentsComboBox, FObscure1ComboBox, FObscureRangeLabel, FObscure2ComboBox,
          "ObscureArgumentsComboBox", "Obscure1ComboBox", "ObscureRangeLabel", "Obscure2ComboBox");
    break;
  case qdtDate:
    // Several of these lists share the places of the date editors at 280 and 416. OperatorChanged
    // shows one set at a time, so they do not cover each other.
    named(FDateArgumentsComboBox, "DateArgumentsComboBox");
    FDate1DateTimePicker = NewPanelDate(this, "Date1DateTimePicker", 280);
    FDateRangeLabel = NewRangeLabel(this, "DateRangeLabel", 392, to);
    FDate2DateTimePicker = NewPanelDate(this, "Date2DateTimePicker", 416);
    FDateWeekdayComboBox = NewList(this, "DateWeekdayComboBox", 280, 0, 105);
    FDate1HourComboBox = NewList(this, "Date1HourComboBox", 280, 0, 105);
    FDate2HourComboBox = NewList(this, "Date2HourComboBox", 416, 0, 105);
    FDynamicArgumentComboBox = NewList(this, "DynamicArgumentComboBox", 280, 0, 105);
    FDynamicDateComboBox = NewList(this, "DynamicDateComboBox", 393, 0, 105);
    break;
  case qdtRelType:
    named(FRelTypeArgumentsComboBox, "RelTypeArgumentsComboBox");
    FRelType1ComboBox = NewList(this, "RelType1ComboBox", 280, 0, 150);
    // GetFieldAsClass reads this stored index and not the list. Ignoring -1 keeps the last choice
    // when the list is emptied for refilling.
    connect(FRelType1ComboBox, &QComboBox::currentIndexChanged, this, [this](int AIndex) {
      if (AIndex >= 0)
        FStoredRelType1 = AIndex;
    });
    break;
  case qdtFormat:
    named(FFormatArgumentsComboBox, "FormatArgumentsComboBox");
    FFormatValuesComboBox = NewList(this, "FormatValuesComboBox", 280, 0, 150);
    break;
  case qdtBoolean:
    named(FBoolArgumentComboBox, "BoolArgumentComboBox");
    break;
  case qdtTime:
    named(FTimeArgumentComboBox, "TimeArgumentComboBox");
    FTime1MaskEdit = NewPanelTime(this, "Time1MaskEdit", 280);
    FTimeRangeLabel = NewRangeLabel(this, "TimeRangeLabel", 376, to);
    FTime2MaskEdit = NewPanelTime(this, "Time2MaskEdit", 400);
    break;
  case qdtSize:
    named(FSizeArgumentComboBox, "SizeArgumentComboBox");
    FSize1QWJSpinEditXP = NewPanelSpin(this, "Size1QWJSpinEditXP", 280);
    FSizeRangeLabel = NewRangeLabel(this, "SizeRangeLabel", 376, to);
    FSize2QWJSpinEditXP = NewPanelSpin(this, "Size2QWJSpinEditXP", 400);
    // 496 is the place behind the second spin box; OperatorChanged moves the list when there is a
    // single value.
    FSizeUnitComboBox = NewList(this, "SizeUnitComboBox", 496, 0, 49);
    break;
  case qdtCategory:
    named(FCategoryArgumentComboBox, "CategoryArgumentComboBox");
    FCategoryDropDown = new TQWJDropDownTree(this);
    Place(FCategoryDropDown, "CategoryDropDown", 280, 0, 150);
    break;
  default:
    break;
  }
  QWidget *previous = FFieldComboBox;
  // findChildren returns a list of its own, so the restacking inside the loop does not disturb the
  // iteration.
  for (QWidget *made : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
    if (before.contains(made))
      continue;
    // Labels take no focus, so they get neither an accessible name nor a place in the Tab order.
    if (made->focusPolicy() != Qt::NoFocus)
      made->setAccessibleName(PanelText(made->objectName()));
    // Restacking also moves the control in the parent's child list. Each new one lands directly
    // below the AND/OR list and above the one before it, which keeps the order of creation that
    // ChainTabsAfter relies on.
    made->stackUnder(FBooleanOperatorsComboBox);
    if (made->focusPolicy() != Qt::NoFocus) {
      setTabOrder(previous, made);
      previous = made;
    }
  }
  // The kind is captured with the connection, so OperatorChanged can ignore a list whose kind is
  // not the active one.
  connect(operators, &QComboBox::currentIndexChanged, this, [this, AType] {
    if (!FDestroying)
      OperatorChanged(AType);
  });
  // Before Populate the lists stay empty, and Populate fills the kinds built by then. Afterwards a
  // new kind has to be filled here, or it would show empty lists.
  if (FPopulated)
    FillKind(AType);
}

// Returns the row's last stop, so a caller can chain row after row by passing each result to the
// next call. With a null APrevious the chain starts at this row's field list. Kinds built later
// are put in behind the field list by BuildKind.
QWidget *TQueryPanel::ChainTabsAfter(QWidget *APrevious) const
{
  // The field list, the kinds' own controls in the order they were made, then AND/OR and the two buttons.
  QList<QWidget *> stops{FFieldComboBox};
  // Controls of built kinds are included even while hidden, as Tab passes over hidden widgets and
  // they may be shown later.
  for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
    if (child->focusPolicy() != Qt::NoFocus && child != FFieldComboBox && child != FBooleanOperatorsComboBox &&
        child != FRemoveButton && child != FAddButton)
      stops << child;
  stops << FBooleanOperatorsComboBox << FRemoveButton << FAddButton;
  QWidget *previous = APrevious;
  for (QWidget *stop : std::as_const(stops)) {
    if (previous)
      QWidget::setTabOrder(previous, stop);
    previous = stop;
  }
  return previous;
}

// The child widgets are deleted later, in the QWidget destructor. Raising the flag first keeps the
// button and operator handlers from acting on signals that arrive while the row goes.
TQueryPanel::~TQueryPanel()
{
  FDestroying = true;
  FFieldComboBox->disconnect(this);
}

// Fills every list afresh and puts the row back to the first field entry, so a condition in the
// row is lost unless it is read before and set again after.
void TQueryPanel::Populate()
{
  {
    // Clearing and filling change the current index. Without the blocker each change would run
    // FieldChanged in the middle of the refill.
    const QSignalBlocker blocker(FFieldComboBox);
    FFieldComboBox->clear();
    // One insertion of all names: one by one, each would be a model change of its own.
    QStringList names;
    names.reserve(FDataController.Count());
    // An entry's position in the list is its index in the data controller. GetActiveDataType,
    // GetFieldAsClass and ChooseField count on that, so the names must not be sorted or filtered
    // here.
    for (int i = 0; i < FDataController.Count(); ++i)
      names << FDataController.GetField(i).Name();
    FFieldComboBox->addItems(names);
  }
  QueryRowLists::Fill(FBooleanOperatorsComboBox, TQueryTextOptionValues::GetBooleanOperators());
  // Filling passes no pictures: the lists show their words until the editor hands its pictures again.
  for (TRowPictures *pictures : {&FRatingPictures, &FQualityPictures, &FPopularityPictures, &FReleaseTypePictures})
    pictures->Images = nullptr;
  // From here on BuildKind fills new kinds itself; the loop below takes care of those built
  // earlier.
  FPopulated = true;
  for (int kind : std::as_const(FBuiltKinds))
    FillKind(TQueryDataType(kind));
  {
    // The signal is blocked and FieldChanged called by hand, so it runs exactly once, whether or
    // not the index was 0 already.
    const QSignalBlocker blocker(FFieldComboBox);
    FFieldComboBox->setCurrentIndex(0);
  }
  FieldChanged();
}

// Runs when a kind is built in a populated row and again for each built kind on every Populate.
// The editors of AType must exist, as their pointers are used unchecked.
void TQueryPanel::FillKind(TQueryDataType AType)
{
  using namespace QueryRowLists;
  const TTavrinTranslationEngine &tm = TTavrinTranslationEngine::GetInstance();
  // The captions go in without pictures first, then whatever pictures the row holds are set. The
  // icon size outlives the pictures that Populate drops, so a list built later still gets it.
  const auto pictures = [](QComboBox *AList, const QStringList &ACaptions, const TRowPictures &APictures,
                           const QStringList &AFallback = {}) {
    FillPictures(AList, ACaptions, nullptr, AFallback);
    SetPictures(AList, APictures.Images);
    if (APictures.IconSize)
      AList->setIconSize(*APictures.IconSize);
  };
  switch (AType) {
  case qdtText: Fill(FTextArgumentsComboBox, TQueryTextOptionValues::GetTextArguments(tm)); break;
  case qdtValue: Fill(FValueArgumentsComboBox, TQueryTextOptionValues::GetValueArguments(tm)); break;
  case qdtDate:
    Fill(FDateArgumentsComboBox, TQueryTextOptionValues::GetDateArguments(tm));
    Fill(FDateWeekdayComboBox, TQueryTextOptionValues::GetWeekdays(tm));
    Fill(FDate1HourComboBox, TQueryTextOptionValues::GetHoursStart());
    Fill(FDate2HourComboBox, TQueryTextOptionValues::GetHoursEnd());
    Fill(FDynamicDateComboBox, TQueryTextOptionValues::GetDateDynamicContents(tm));
    Fill(FDynamicArgumentComboBox, TQueryTextOptionValues::GetDateDynamicArguments(tm));
    break;
  case qdtRating:
    Fill(FRatingArgumentsComboBox, TQueryTextOptionValues::GetRatingArguments(tm));
    for (QComboBox *list : {FRating1ComboBox, FRating2ComboBox})
      pictures(list, RatingCaptions(), FRatingPictures, RatingWords());
    break;
  case qdtQuality:
    // Quality and obscure take the rating operators, so one operator index means the same for all
    // three and OperatorChanged can treat them alike.
    Fill(FQualityArgumentsComboBox, TQueryTextOptionValues::GetRatingArguments(tm));
    for (QComboBox *list : {FQuality1ComboBox, FQuality2ComboBox})
      pictures(list, QualityCaptions(tm), FQualityPictures);
    break;
  case qdtObscure:
    Fill(FObscureArgumentsComboBox, TQueryTextOptionValues::GetRatingArguments(tm));
    for (QComboBox *list : {FObscure1ComboBox, FObscure2ComboBox})
      pictures(list, ObscureCaptions(tm), FPopularityPictures);
    break;
  case qdtRelType:
    Fill(FRelTypeArgumentsComboBox, TQueryTextOptionValues::GetRelTypeArguments(tm));
    pictures(FRelType1ComboBox, ReleaseTypeCaptions(tm), FReleaseTypePictures);
    break;
  case qdtBoolean: Fill(FBoolArgumentComboBox, TQueryTextOptionValues::GetBoolArguments(tm)); break;
  case qdtTime: Fill(FTimeArgumentComboBox, TQueryTextOptionValues::GetTimeArguments(tm)); break;
  case qdtSize:
    Fill(FSizeArgumentComboBox, TQueryTextOptionValues::GetSizeArguments(tm));
    FSizeUnitComboBox->clear();
    FSizeUnitComboBox->addItems(SizeUnits());
    // Filling an empty list selects its first entry, so the default unit has to be chosen
    // afterwards.
    FSizeUnitComboBox->setCurrentIndex(kDefaultSizeUnit);
    break;
  case qdtFormat:
    Fill(FFormatArgumentsComboBox, TQueryTextOptionValues::GetFormatArguments(tm));
    FFormatValuesComboBox->clear();
    FFormatValuesComboBox->addItems(FormatCaptions(tm));
    break;
  // The category kind shares its operator texts with the format kind; OperatorChanged handles
  // indexes 0 and 1 for both.
  case qdtCategory: Fill(FCategoryArgumentComboBox, TQueryTextOptionValues::GetFormatArguments(tm)); break;
  default: break;
  }
}

// Needs FCategoryDropDown, so the kind must be built first. FieldChanged sees to that by asking
// OperatorList beforehand.
void TQueryPanel::EnsureCategoryTree()
{
  // The category tree reads the collection's categories once, when a category field is first chosen.
  if (FCategoriesBuilt)
    return;
  // Set before the attempt, so a failed one is not repeated each time the user returns to a
  // category field.
  FCategoriesBuilt = true;
  try {
    FCategoryDropDown->BuildCategoryTree();
  } catch (const std::exception &) {
    // Without a database the tree stays empty; the condition then names no category.
  }
}

// Brackets are recognised by their caption, before the index is looked at. Entry 0, no selection
// and an index outside the controller's fields all count as undefined.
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

// Builds the kind if needed, so after this call its value editors exist as well. Brackets and the
// undefined type give a null pointer, which callers have to check.
QComboBox *TQueryPanel::OperatorList(TQueryDataType AType) const
{
  EnsureKind(AType);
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

// -1 stands both for a kind without an operator list and for a list with nothing selected.
int TQueryPanel::GetQueryArgument(TQueryDataType AType) const
{
  const QComboBox *list = OperatorList(AType);
  return list ? list->currentIndex() : -1;
}

QList<QWidget *> TQueryPanel::VisibleEditors() const
{
  QList<QWidget *> shown;
  // isHidden looks at the control's own state, so the answer is right even while the window around
  // the row is not shown yet.
  for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
    if (!child->isHidden() && child != FFieldComboBox && child != FBooleanOperatorsComboBox &&
        child != FAddButton && child != FRemoveButton && child != OperatorList(GetActiveDataType()))
      shown << child;
  // Creation order is not screen order: for an hour range the label at 392 was made before the
  // first hour list at 280. Sorting by x gives 280, 392, 416.
  std::sort(shown.begin(), shown.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
  return shown;
}

// This hides the AND/OR list as well; SetBooleanOperatorsVisibleState is what brings it back.
void TQueryPanel::HideAll()
{
  for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
    if (child != FFieldComboBox && child != FAddButton && child != FRemoveButton)
      child->hide();
}

// AControls are the editors the new operator needs, and ABooleanLeft is where the AND/OR list goes
// behind them. That list is moved here, but whether it is visible is left alone.
void TQueryPanel::Show(std::initializer_list<QWidget *> AControls, int ABooleanLeft)
{
  // The kind's value editors give way to the ones of the new operator; the operator list stays.
  QComboBox *operators = OperatorList(GetActiveDataType());
  // Hiding comes before showing, so a control that both the old and the new operator use ends up
  // visible.
  for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
    if (child != FFieldComboBox && child != FAddButton && child != FRemoveButton && child != operators &&
        child != FBooleanOperatorsComboBox)
      child->hide();
  for (QWidget *control : AControls)
    control->show();
  FBooleanOperatorsComboBox->move(ABooleanLeft, 0);
}

// Starts the row over for the chosen field: everything goes, then the kind's operator list appears
// at its first entry with the matching editors. A bracket or an undefined field has no operator
// list and leaves just the field list and the buttons.
void TQueryPanel::FieldChanged()
{
  HideAll();
  const TQueryDataType type = GetActiveDataType();
  if (QComboBox *list = OperatorList(type)) {
    if (type == qdtCategory)
      EnsureCategoryTree();
    list->show();
    {
      // setCurrentIndex reports nothing when the index is 0 already. Blocking it and calling
      // OperatorChanged directly gives one update in both cases.
      const QSignalBlocker blocker(list);
      list->setCurrentIndex(0);
    }
    OperatorChanged(type);
  }
  // Told last, when the row already shows its new state, because the receiver may read it.
  if (OnFieldTypeChange)
    OnFieldTypeChange(this);
}

// Shows the editors for the chosen operator and places the AND/OR list behind them. An index that
// no branch covers, such as -1 for an empty list, leaves the row as it is.
void TQueryPanel::OperatorChanged(TQueryDataType AType)
{
  // Lists of hidden kinds report changes too, for example while they are refilled; they must not
  // alter what the active kind shows.
  if (AType != GetActiveDataType())
    return;
  const int op = GetQueryArgument(AType);
  // Operators 0 to 3 take one value, 4 takes a range, 5 and 6 take none. The AND/OR list follows 8
  // pixels after the last editor, at 385 + 8 = 393 or 521 + 8 = 529, or moves up to 280 when there
  // is no editor.
  const auto scale = [&](QWidget *AFirst, QWidget *ALabel, QWidget *ASecond) {
    if (op >= 0 && op <= 3)
      Show({AFirst}, 393);
    else if (op == 4)
      Show({AFirst, ALabel, ASecond}, 529);
    else if (op == 5 || op == 6)
      Show({}, 280);
  };
  switch (AType) {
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
    // A visible list without a selection would put -1 into the condition, so its first entry is
    // chosen.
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
    if (op >= 0 && op <= 3) {
      // With one value the unit list sits behind the first spin box, which ends at 280 + 89 = 369.
      // It then ends at 376 + 49 = 425, and AND/OR follows at 433.
      FSizeUnitComboBox->move(376, 0);
      Show({FSize1QWJSpinEditXP, FSizeUnitComboBox}, 433);
    } else if (op == 4) {
      // With a range the second spin box ends at 489, so the unit list goes back to 496 and ends
      // at 545. AND/OR at 553 then ends at 617, just before the remove button at 623.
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
  case qdtBoolean:
    // The operator is the whole condition here, so there is no value editor to show.
    if (op == 0 || op == 1)
      Show({}, 279);
    break;
  default:
    break;
  }
}

// Returns a new object owned by the caller, or null when no field is chosen. The values are read
// whether or not their editors are visible, so a single value condition also carries the current
// second value.
std::unique_ptr<TAbstractQueryField> TQueryPanel::GetFieldAsClass() const
{
  const TQueryDataType type = GetActiveDataType();
  // Asking for the operator also builds the kind, which is why the editors below can be used
  // without a check. A missing selection, -1, becomes operator 0.
  const quint8 op = quint8(std::max(0, GetQueryArgument(type)));
  std::unique_ptr<TAbstractQueryField> result;
  // For the condition types that share the members Argument, Value1 and Value2; AValue1 and
  // AValue2 may be -1 when a list has no selection.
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
  // Taken from the stored index, which keeps the last valid choice even when the list shows none.
  // This kind has no second value, so 0 is passed.
  case qdtRelType: twoValues(std::make_unique<TRelTypeQueryField>(), FStoredRelType1, 0); break;
  case qdtBoolean: {
    auto field = std::make_unique<TBooleanQueryField>();
    field->Argument = op;
    result = std::move(field);
    break;
  }
  case qdtDate: {
    auto field = std::make_unique<TDateQueryField>();
    field->Argument = op;
    // Dates are stored as day numbers; SetPropertiesFromFieldType turns them back with
    // DateOfDayNumber.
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
    // text() would leave out the mask's blank character, here "0", and turn 12:00:05 into "12::5".
    // displayText keeps all the digits.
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
  // Leaves at once, as the lines after the switch need an object.
  default: return nullptr;
  }
  // Read even while the AND/OR list is hidden, so the last row carries an operator too if one was
  // chosen before.
  result->BooleanOperator = GetBooleanOperator();
  const int index = FFieldComboBox->currentIndex();
  // Conditions store the database column and not the displayed name, so they do not depend on the
  // language. ChooseField looks the column up again.
  result->FieldName = index > 0 && index < FDataController.Count() ? FDataController.GetField(index).DatabaseField()
                                                                   : QString();
  return result;
}

// Selects the first field whose database column matches, ignoring case. Without a match the row
// goes to entry 0 and the result is false.
bool TQueryPanel::ChooseField(const QString &AColumn)
{
  int index = -1;
  for (int i = 0; i < FDataController.Count() && index < 0; ++i)
    if (FDataController.GetField(i).DatabaseField().compare(AColumn, Qt::CaseInsensitive) == 0)
      index = i;
  if (index < 0)
    index = 0;
  // The list does not report an unchanged index, so FieldChanged is called directly. Either way
  // the row starts over with the first operator.
  if (FFieldComboBox->currentIndex() == index)
    FieldChanged();
  else
    FFieldComboBox->setCurrentIndex(index);
  return index > 0;
}

// The order matters: the field first, since choosing it resets the operator, then the operator,
// which decides the visible editors, and the values last.
void TQueryPanel::SetPropertiesFromFieldType(const TAbstractQueryField &AField)
{
  ChooseField(AField.FieldName);
  // An operator text that is not in the list gives -1 and leaves the list without a selection.
  FBooleanOperatorsComboBox->setCurrentIndex(FBooleanOperatorsComboBox->findText(AField.BooleanOperator));
  const TQueryDataType type = AField.FieldType();
  // The column may be unknown or now have another data type. The row then keeps the chosen field
  // with its first operator, and the saved values are dropped, as the casts and editors below fit
  // the condition's own type alone.
  if (type != GetActiveDataType())
    return;
  // An unchanged index sends no signal, so the editors are updated by a direct call in that case.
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
    // Stored directly because the list may not report it. An index past the end of the list
    // selects nothing, which the list's handler ignores, yet the saved value is still returned by
    // GetFieldAsClass.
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
    // The tree was already read when ChooseField selected the category field, so the ID can be
    // looked up now.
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

void TQueryPanel::SetBooleanOperatorsVisibleState(bool AVisible)
{
  FBooleanOperatorsComboBox->setVisible(AVisible);
  // A row shown with AND/OR for the first time starts with AND. A choice made earlier survives
  // hiding and showing again.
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

void TQueryPanel::SetShowButtons(bool AValue)
{
  FShowButtons = AValue;
  FAddButton->setVisible(AValue);
  FRemoveButton->setVisible(AValue);
  // Without the buttons the row is made narrower, so that it does not keep their empty space at
  // the right.
  resize(AValue ? kWidth : kWidthWithoutButtons, height());
}

// Keeps the pictures for kinds that are built later and sets them on lists that exist already. The
// row holds just the pointer, so the image list has to outlive its use here, until another is
// handed over or Populate drops it.
void TQueryPanel::HandPictures(TRowPictures &APictures, const TPngImageList *AList,
                              std::initializer_list<QComboBox *> ALists)
{
  APictures.Images = AList;
  // A null or empty list has no size to offer, so the size from an earlier list stays in force.
  if (AList && AList->Count() > 0)
    APictures.IconSize = AList->Size();
  for (QComboBox *list : ALists)
    if (list)
      QueryRowLists::SetPictures(list, AList);
}

void TQueryPanel::SetRatingImageList(const TPngImageList *AList)
{
  HandPictures(FRatingPictures, AList, {FRating1ComboBox, FRating2ComboBox});
}

void TQueryPanel::SetQualityImageList(const TPngImageList *AList)
{
  HandPictures(FQualityPictures, AList, {FQuality1ComboBox, FQuality2ComboBox});
}

void TQueryPanel::SetPopularityImageList(const TPngImageList *AList)
{
  // The popularity pictures belong to the lists of the obscure kind.
  HandPictures(FPopularityPictures, AList, {FObscure1ComboBox, FObscure2ComboBox});
}

void TQueryPanel::SetReleaseTypeImageList(const TPngImageList *AList)
{
  HandPictures(FReleaseTypePictures, AList, {FRelType1ComboBox});
}

} // namespace tavrin
