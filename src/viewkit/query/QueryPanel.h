#pragma once

// One editable condition line of the query editor: a field list, the operator list and value editors that suit
// the field's kind, an AND/OR list joining it to the next line, and "-" and "+" buttons. The row keeps no query
// of its own: the condition is made from its editors when asked. A kind's editors are made when the row first
// shows that kind (or OperatorList asks for them) and kept from then on.

#include "database/QueryFieldDataController.h"

#include <QSet>
#include <QSize>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace tavrin {

class TAbstractQueryField;
class TPngImageList;
class TQWJDropDownTree;

class TQueryPanel : public QWidget
{
  Q_OBJECT

public:
  static constexpr int kWidth = 673;
  static constexpr int kWidthWithoutButtons = 545;
  static constexpr int kHeight = 21;

  explicit TQueryPanel(QWidget *AParent = nullptr);
  ~TQueryPanel() override;

  // Fills every list, chooses the first field and applies its rule.
  void Populate();

  TQueryDataType GetActiveDataType() const;
  // The chosen position of the kind's operator list: the operator number.
  int GetQueryArgument(TQueryDataType AType) const;
  // A new condition (or bracket) of the row, owned by the caller; none for the empty field.
  std::unique_ptr<TAbstractQueryField> GetFieldAsClass() const;
  // Shows a condition; a field the catalogue does not hold shows the empty field.
  void SetPropertiesFromFieldType(const TAbstractQueryField &AField);

  QString GetBooleanOperator() const;
  void SetBooleanOperatorsVisibleState(bool AVisible);
  void DisableRemoveButton();
  void EnableRemoveButton();
  bool ShowButtons() const { return FShowButtons; }
  void SetShowButtons(bool AValue);

  void SetRatingImageList(const TPngImageList *AList);
  void SetQualityImageList(const TPngImageList *AList);
  void SetPopularityImageList(const TPngImageList *AList);
  void SetReleaseTypeImageList(const TPngImageList *AList);

  std::function<void(TQueryPanel *)> OnAddButtonClick;
  std::function<void(TQueryPanel *)> OnRemoveButtonClick;
  std::function<void(TQueryPanel *)> OnFieldTypeChange;

  // The controls, for the editor and for tests.
  QComboBox *FieldComboBox() const { return FFieldComboBox; }
  QComboBox *OperatorList(TQueryDataType AType) const;
  QComboBox *BooleanOperatorsComboBox() const { return FBooleanOperatorsComboBox; }
  QPushButton *AddButton() const { return FAddButton; }
  // Puts the row's controls into the window's Tab order after APrevious (none: where the field list is), in their
  // order on the row; answers the last of them.
  QWidget *ChainTabsAfter(QWidget *APrevious) const;
  // No field was ever chosen: the row is as Populate left it.
  bool Untouched() const { return FBuiltKinds.isEmpty() && GetActiveDataType() == qdtUndefined; }
  QPushButton *RemoveButton() const { return FRemoveButton; }
  // The value editors shown now, left to right.
  QList<QWidget *> VisibleEditors() const;
  // Selects the field of a catalogue column (case ignored); false when there is none.
  bool ChooseField(const QString &AColumn);

private:
  // The pictures an editor handed for a picture list, kept for lists made later.
  struct TRowPictures
  {
    const TPngImageList *Images = nullptr;
    std::optional<QSize> IconSize;
  };

  static bool HasEditors(TQueryDataType AType);
  void EnsureKind(TQueryDataType AType) const;
  void BuildKind(TQueryDataType AType);
  void FillKind(TQueryDataType AType);
  static void HandPictures(TRowPictures &APictures, const TPngImageList *AList,
                          std::initializer_list<QComboBox *> ALists);
  void FieldChanged();
  void OperatorChanged(TQueryDataType AType);
  void HideAll();
  void Show(std::initializer_list<QWidget *> AControls, int ABooleanLeft);
  void EnsureCategoryTree();

  const TQueryFieldDataController &FDataController;
  int FStoredRelType1 = 0;
  bool FShowButtons = true;
  bool FDestroying = false;
  bool FCategoriesBuilt = false;
  bool FPopulated = false;
  QSet<int> FBuiltKinds;
  TRowPictures FRatingPictures, FQualityPictures, FPopularityPictures, FReleaseTypePictures;

  QComboBox *FFieldComboBox = nullptr;
  QComboBox *FTextArgumentsComboBox = nullptr;
  QLineEdit *FTextArgumentsEdit = nullptr;
  QComboBox *FValueArgumentsComboBox = nullptr;
  QSpinBox *FValue1QWJSpinEditXP = nullptr;
  QLabel *FValueRangeLabel = nullptr;
  QSpinBox *FValue2QWJSpinEditXP = nullptr;
  QComboBox *FRatingArgumentsComboBox = nullptr;
  QComboBox *FRating1ComboBox = nullptr;
  QLabel *FRatingRangeLabel = nullptr;
  QComboBox *FRating2ComboBox = nullptr;
  QComboBox *FQualityArgumentsComboBox = nullptr;
  QComboBox *FQuality1ComboBox = nullptr;
  QLabel *FQualityRangeLabel = nullptr;
  QComboBox *FQuality2ComboBox = nullptr;
  QComboBox *FObscureArgumentsComboBox = nullptr;
  QComboBox *FObscure1ComboBox = nullptr;
  QLabel *FObscureRangeLabel = nullptr;
  QComboBox *FObscure2ComboBox = nullptr;
  QComboBox *FDateArgumentsComboBox = nullptr;
  QDateEdit *FDate1DateTimePicker = nullptr;
  QLabel *FDateRangeLabel = nullptr;
  QDateEdit *FDate2DateTimePicker = nullptr;
  QComboBox *FDateWeekdayComboBox = nullptr;
  QComboBox *FDate1HourComboBox = nullptr;
  QComboBox *FDate2HourComboBox = nullptr;
  QComboBox *FDynamicArgumentComboBox = nullptr;
  QComboBox *FDynamicDateComboBox = nullptr;
  QComboBox *FRelTypeArgumentsComboBox = nullptr;
  QComboBox *FRelType1ComboBox = nullptr;
  QComboBox *FFormatArgumentsComboBox = nullptr;
  QComboBox *FFormatValuesComboBox = nullptr;
  QComboBox *FBoolArgumentComboBox = nullptr;
  QComboBox *FTimeArgumentComboBox = nullptr;
  QLineEdit *FTime1MaskEdit = nullptr;
  QLabel *FTimeRangeLabel = nullptr;
  QLineEdit *FTime2MaskEdit = nullptr;
  QComboBox *FSizeArgumentComboBox = nullptr;
  QSpinBox *FSize1QWJSpinEditXP = nullptr;
  QLabel *FSizeRangeLabel = nullptr;
  QSpinBox *FSize2QWJSpinEditXP = nullptr;
  QComboBox *FSizeUnitComboBox = nullptr;
  QComboBox *FCategoryArgumentComboBox = nullptr;
  TQWJDropDownTree *FCategoryDropDown = nullptr;
  QComboBox *FBooleanOperatorsComboBox = nullptr;
  QPushButton *FRemoveButton = nullptr;
  QPushButton *FAddButton = nullptr;
};

} // namespace tavrin
