#pragma once

// The one-condition row of the filter panels (the quick filter, the library filters, the player's enqueue
// windows): a field list on top, below it one operator list and one value editor. It offers the fields the
// catalogue marks as usable in filters, no ranges, no AND/OR and no brackets, and builds one condition on request.

#include "viewkit/filters/QuickFilterConditionRow.h"
#include "database/QueryFieldDataController.h"

#include <QString>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace tavrin {

class TAbstractQueryField;
class TPngImageList;

class TQWJFilterControl : public TQuickFilterConditionRow
{
  Q_OBJECT

public:
  explicit TQWJFilterControl(QWidget *AParent = nullptr);
  ~TQWJFilterControl() override;

  // Fills the lists; ARemoveRange drops the range operator from every list that has one.
  void Populate(bool ARemoveRange);

  bool FilterMode() const { return FFilterMode; }
  void SetFilterMode(bool AValue) { FFilterMode = AValue; }

  void SetRatingImageList(const TPngImageList *AList);
  void SetQualityImageList(const TPngImageList *AList);
  void SetPopularityImageList(const TPngImageList *AList);
  void SetRelTypeImageList(const TPngImageList *AList);

  int RatingIndex() const override;
  void SetRatingIndex(int AValue) override;
  int QualityIndex() const;
  void SetQualityIndex(int AValue);
  int ObscureIndex() const;
  void SetObscureIndex(int AValue);
  int RelTypeIndex() const override;
  void SetRelTypeIndex(int AValue) override;

  // The kind of the chosen field; qdtUndefined for the empty one.
  TQueryDataType ActiveDataType() const;
  // The operator number of the chosen position for the kind of the chosen field; -1 when none is chosen.
  int OperatorOfPosition(int APosition) const;
  // A new condition of the row, or none when no usable field (or no operator) is chosen.
  std::unique_ptr<TAbstractQueryField> GetFieldAsClass() const;
  void Reset() override;
  bool LoadFromFile(const QString &AFilename) override;

  TSQLCondition GetCondition() const override;
  QString GetDescription() const override;
  QString GetSaveText() const override;

  // The controls, for the filter panels' own layout and for tests.
  QComboBox *FieldComboBox() const { return FFieldComboBox; }
  QComboBox *OperatorList(TQueryDataType AType) const;
  QWidget *ValueEditor(TQueryDataType AType) const;
  QComboBox *SizeUnitComboBox() const { return FSizeUnitComboBox; }

Q_SIGNALS:
  void OnChangeEvent(tavrin::TQWJFilterControl *ARow);
  void OnEnterEvent(tavrin::TQWJFilterControl *ARow, int AKey);

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
  void resizeEvent(QResizeEvent *AEvent) override;

private:
  void FieldChanged();
  void OperatorChanged(TQueryDataType AType);
  void HideEditors();
  // Shows a condition: false (nothing changed) when its field or operator cannot be shown here.
  bool ShowField(const TAbstractQueryField &AField);
  void Anchor();

  TQueryFieldDataController FCatalogue{qltFilter};
  QList<int> FFilterEntries;  // catalogue positions of the field list's entries
  bool FFilterMode = false;
  bool FNoRange = false;

  QComboBox *FFieldComboBox = nullptr;
  QComboBox *FTextArgumentsComboBox = nullptr;
  QLineEdit *FTextArgumentsEdit = nullptr;
  QComboBox *FValueArgumentsComboBox = nullptr;
  QSpinBox *FValue1QWJSpinEditXP = nullptr;
  QComboBox *FRatingArgumentsComboBox = nullptr;
  QComboBox *FRating1ComboBox = nullptr;
  QComboBox *FQualityArgumentsComboBox = nullptr;
  QComboBox *FQuality1ComboBox = nullptr;
  QComboBox *FObscureArgumentsComboBox = nullptr;
  QComboBox *FObscure1ComboBox = nullptr;
  QComboBox *FRelTypeArgumentsComboBox = nullptr;
  QComboBox *FRelType1ComboBox = nullptr;
  QComboBox *FBoolArgumentComboBox = nullptr;
  QComboBox *FFormatArgumentsComboBox = nullptr;
  QComboBox *FFormatValueComboBox = nullptr;
  QComboBox *FTimeArgumentComboBox = nullptr;
  QLineEdit *FTime1MaskEdit = nullptr;
  QComboBox *FSizeArgumentComboBox = nullptr;
  QSpinBox *FSize1QWJSpinEditXP = nullptr;
  QComboBox *FSizeUnitComboBox = nullptr;
  bool FDestroying = false;
};

// Makes the filter panels' rows: filter mode, no ranges, the resource module's pictures when it exists.
class TQWJFilterControlFactory : public TQuickFilterConditionRowFactory
{
public:
  TQuickFilterConditionRow *Create(QWidget *AParent) override;
};

} // namespace tavrin
