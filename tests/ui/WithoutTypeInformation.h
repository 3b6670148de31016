#pragma once

// Objects of classes compiled without type information (-fno-rtti), as Qt WebEngine's page items are: a
// dynamic_cast of one crashes.

class QObject;
class QWidget;

namespace tavrin::test {

QObject *MakeObjectWithoutTypeInformation(QObject *AParent);
QWidget *MakeWidgetWithoutTypeInformation(QWidget *AParent);

} // namespace tavrin::test
