#pragma once

// The condition row of the quick filter (field, operator, value). The query windows supply the real row through
// a factory; until they do, a stand-in row yields no condition and says so.

#include <QWidget>

#include <memory>

namespace tavrin {

class TQuickFilterConditionRow : public QWidget
{
  Q_OBJECT

public:
  using QWidget::QWidget;
  // The row's SQL fragment, empty when it yields none.
  virtual QString GetQuery() const = 0;
  // Back to the first field, with no value.
  virtual void Reset() = 0;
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
