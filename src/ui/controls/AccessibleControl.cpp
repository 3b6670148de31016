/*
 * Connects the program's own controls to Qt's accessibility layer. Register marks a widget and
 * installs the factory; when Qt later asks for the widget's interface, Factory wraps it in an
 * object that takes role, name and checked state from the control and sends the press action back
 * to it. The remaining functions help controls with key handling, the focus frame and naming.
 */
#include "ui/controls/AccessibleControl.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QVariant>
#include <QWidget>

namespace tavrin {

namespace accessiblecontrol {

class TAccessibleControlInterface : public QAccessibleWidget
{
public:
  // The role is read once, here; name and checked state are asked for again on each query.
  TAccessibleControlInterface(QWidget *w, IAccessibleControl *control)
      : QAccessibleWidget(w, control->AccessibleRole()), FControl(control)
  {
  }

  QString text(QAccessible::Text t) const override
  {
    if (t == QAccessible::Name)
      return IAccessibleControl::NameOf(widget());
    if (t == QAccessible::Description)
      return widget()->toolTip();
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override
  {
    QAccessible::State s = QAccessibleWidget::state();
    const int checked = FControl->AccessibleChecked();
    // -1 leaves the base state alone, 0 reports an unchecked switch and 1 a checked one.
    if (checked >= 0) {
      s.checkable = true;
      s.checked = checked != 0;
    }
    return s;
  }

  QStringList actionNames() const override { return {pressAction()}; }
  QStringList keyBindingsForAction(const QString &) const override { return {}; }
  void doAction(const QString &name) override
  {
    // A disabled control ignores the press, as it would ignore a mouse click.
    if (name == pressAction() && widget()->isEnabled())
      FControl->AccessibleClick();
  }

private:
  IAccessibleControl *FControl;
};

// Set on every control that registered: the factory is asked about every object that gets the focus or an
// accessibility event, those of libraries built without type information too (Qt WebEngine's page items), where a
// dynamic_cast crashes. Only the controls marked here are cast.
constexpr char kRegisteredProperty[] = "tavrinAccessibleControl";

// Returning nullptr lets Qt go on to its other factories and built-in interfaces.
QAccessibleInterface *Factory(const QString &, QObject *object)
{
  auto *w = qobject_cast<QWidget *>(object);
  if (w == nullptr || !w->property(kRegisteredProperty).toBool())
    return nullptr;
  // Casts across from QWidget to the control's other base; a marked widget without that base gives
  // nullptr.
  auto *control = dynamic_cast<IAccessibleControl *>(w);
  if (control == nullptr)
    return nullptr;
  // Qt's accessibility cache takes ownership of the returned interface.
  return new TAccessibleControlInterface(w, control);
}

} // namespace accessiblecontrol

void IAccessibleControl::Register(QWidget *AControl)
{
  // A static local is initialised once, so the factory is installed by the first control and not
  // again by later ones.
  static const bool installed = [] {
    QAccessible::installFactory(&accessiblecontrol::Factory);
    return true;
  }();
  (void)installed;
  // Only a mark is set, because the control is still being constructed and its overrides cannot be
  // called yet.
  AControl->setProperty(accessiblecontrol::kRegisteredProperty, true);
  AControl->setFocusPolicy(Qt::StrongFocus);
}

bool IAccessibleControl::IsClickKey(const QKeyEvent *e)
{
  // Enter on the number pad carries the keypad modifier, so that one is masked out; Ctrl+Space or
  // Shift+Enter is no click.
  if (e->isAutoRepeat() || (e->modifiers() & ~(Qt::KeypadModifier)) != Qt::NoModifier)
    return false;
  return e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

void IAccessibleControl::DrawFocusFrame(QPainter &p, const QWidget *control, const QRect &r)
{
  QStyleOptionFocusRect opt;
  opt.initFrom(control);
  opt.rect = r;
  opt.backgroundColor = control->palette().color(QPalette::Window);
  control->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &opt, &p, control);
}

// Remembers the last component name in a property to tell a derived name from one the owner gave.
// Renaming "list1" to "list2" changes the accessible name too; once the owner has set "Tracks", a
// rename leaves it alone.
void IAccessibleControl::NameAfterComponent(QWidget *AControl)
{
  AControl->setAccessibleName(AControl->objectName());
  QObject::connect(AControl, &QObject::objectNameChanged, AControl, [AControl](const QString &name) {
    if (AControl->accessibleName().isEmpty() ||
        AControl->property("tavrinNamedAfter").toString() == AControl->accessibleName())
      AControl->setAccessibleName(name);
    AControl->setProperty("tavrinNamedAfter", name);
  });
  AControl->setProperty("tavrinNamedAfter", AControl->objectName());
}

QString IAccessibleControl::NameOf(const QWidget *w)
{
  // A name set explicitly on the widget wins over the caption.
  if (!w->accessibleName().isEmpty())
    return w->accessibleName();
  if (const auto *control = dynamic_cast<const IAccessibleControl *>(w)) {
    const QString caption = control->AccessibleCaption();
    if (!caption.isEmpty())
      return caption;
  }
  if (!w->toolTip().isEmpty())
    return w->toolTip();
  return w->objectName();
}

} // namespace tavrin
