#include "viewkit/filters/QuickFilterConditionRow.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tavrin {

namespace {

class TStandInConditionRow : public TQuickFilterConditionRow
{
public:
  explicit TStandInConditionRow(QWidget *AParent) : TQuickFilterConditionRow(AParent)
  {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(QStringLiteral("The condition row is not built yet: Apply shows every track."), this);
    label->setObjectName(QStringLiteral("ConditionRowNotBuiltLabel"));
    layout->addWidget(label);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(label->text());
  }
  // The base's GetQuery and GetCondition call each other, so a row must override at least one of
  // them or both recurse without end.
  TSQLCondition GetCondition() const override { return TSQLCondition(); }
  void Reset() override {}
};

class TStandInConditionRowFactory : public TQuickFilterConditionRowFactory
{
public:
  TQuickFilterConditionRow *Create(QWidget *AParent) override { return new TStandInConditionRow(AParent); }
};

std::unique_ptr<TQuickFilterConditionRowFactory> &QuickFilterRowFactorySlot()
{
  static std::unique_ptr<TQuickFilterConditionRowFactory> slot = std::make_unique<TStandInConditionRowFactory>();
  return slot;
}

} // namespace

TQuickFilterConditionRowFactory &QuickFilterConditionRowFactory()
{
  return *QuickFilterRowFactorySlot();
}

// The old factory is destroyed here, so a reference obtained earlier must not be used after this
// call.
void SetQuickFilterConditionRowFactory(std::unique_ptr<TQuickFilterConditionRowFactory> factory)
{
  QuickFilterRowFactorySlot() = factory ? std::move(factory) : std::make_unique<TStandInConditionRowFactory>();
}

} // namespace tavrin
