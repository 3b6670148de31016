#pragma once

// The condition row of the quick filter and the library filters (field, operator, value). The query windows
// supply the real row through a factory registered from the composition root; without one, a stand-in row yields
// no condition and says so.

#include "core/helpers/SQLCondition.h"

#include <QWidget>

#include <memory>

namespace tavrin {

class TQuickFilterConditionRow : public QWidget
{
  Q_OBJECT

public:
  using QWidget::QWidget;
  // The row's SQL fragment, empty when it yields none (a row whose condition binds no value).
  virtual QString GetQuery() const { return GetCondition().SQL; }
  // The row's condition with its values bound, empty when it yields none.
  virtual TSQLCondition GetCondition() const { return TSQLCondition(GetQuery()); }
  // The condition in words, empty when the row yields none.
  virtual QString GetDescription() const { return QString(); }
  // The condition's element of a query file, empty when the row yields none.
  virtual QString GetSaveText() const { return QString(); }
  // Shows the first condition of a query file; a file that cannot be read leaves the row as it was (false).
  virtual bool LoadFromFile(const QString &) { return false; }
  // Back to the first field, with no value.
  virtual void Reset() = 0;
  // The chosen position of the rating and release-type value lists, -1 for none.
  virtual int RatingIndex() const { return -1; }
  virtual void SetRatingIndex(int) {}
  virtual int RelTypeIndex() const { return -1; }
  virtual void SetRelTypeIndex(int) {}

Q_SIGNALS:
  // After every change of the field.
  void ConditionChanged();
  // Enter was released in a value editor.
  void EnterReleased();
};

class TQuickFilterConditionRowFactory
{
public:
  virtual ~TQuickFilterConditionRowFactory() = default;
  virtual TQuickFilterConditionRow *Create(QWidget *AParent) = 0;
};

// The registered factory (the stand-in's when none is); nullptr puts the stand-in's back.
TQuickFilterConditionRowFactory &QuickFilterConditionRowFactory();
void SetQuickFilterConditionRowFactory(std::unique_ptr<TQuickFilterConditionRowFactory> factory);

} // namespace tavrin
