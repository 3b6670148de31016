#pragma once

// What every clickable control of the program shares: it takes keyboard focus in tab order and shows a focus
// frame, Space and Enter click it, and it tells assistive tools its role, its name (caption, else hint, else
// component name) and, for switches, whether it is checked.

#include <QAccessible>
#include <QString>

class QKeyEvent;
class QPainter;
class QRect;
class QWidget;

namespace tavrin {

class IAccessibleControl
{
public:
  virtual ~IAccessibleControl() = default;
  virtual QAccessible::Role AccessibleRole() const = 0;
  // The visible caption; empty lets the hint or the component name speak for the control.
  virtual QString AccessibleCaption() const { return {}; }
  // -1 when the control is no switch, else 0 or 1.
  virtual int AccessibleChecked() const { return -1; }
  // The press action of assistive tools: the same as a click.
  virtual void AccessibleClick() {}

  // Call from the control's constructor: strong focus, and the accessible interface for this family.
  static void Register(QWidget *AControl);
  // Space, Enter and Return (not auto-repeated).
  static bool IsClickKey(const QKeyEvent *AEvent);
  // The style's focus frame inside ARect.
  static void DrawFocusFrame(QPainter &APainter, const QWidget *AControl, const QRect &ARect);
  // For controls with Qt's own accessible interface (the lists and trees): their accessible name follows the
  // component name unless the owner gives another.
  static void NameAfterComponent(QWidget *AControl);
  // The name assistive tools read: caption, else tool tip, else object name.
  static QString NameOf(const QWidget *AControl);
};

} // namespace tavrin
