// Compiled with -fno-rtti (tests/ui/CMakeLists.txt): the vtables made here carry no type information.
#include "WithoutTypeInformation.h"

#include <QObject>
#include <QWidget>

namespace tavrin::test {
namespace {

class TObjectWithoutTypeInformation : public QObject
{
public:
  using QObject::QObject;
  ~TObjectWithoutTypeInformation() override = default;
};

class TWidgetWithoutTypeInformation : public QWidget
{
public:
  using QWidget::QWidget;
  ~TWidgetWithoutTypeInformation() override = default;
};

} // namespace

QObject *MakeObjectWithoutTypeInformation(QObject *AParent)
{
  return new TObjectWithoutTypeInformation(AParent);
}

QWidget *MakeWidgetWithoutTypeInformation(QWidget *AParent)
{
  return new TWidgetWithoutTypeInformation(AParent);
}

} // namespace tavrin::test
