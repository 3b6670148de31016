/*
 * Paints a push button from its current state and adds a menu and a linked action to the click
 * handling of QPushButton. Setters and events store a value and ask for a repaint; Render then
 * reads everything afresh, choosing between the style's bevel and a hand-drawn frame, and
 * paintEvent copies the result. Mouse and keyboard share one order: the click first, then DropDown
 * at DropDownPosition, both virtual so that a subclass can place or replace the menu.
 */
#include "ui/controls/QWJBitBtn.h"

#include "ui/look/QWJGraphicHelper.h"
#include "ui/look/ResourceDataModule.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace tavrin {

TQWJBitBtn::TQWJBitBtn(QWidget *owner) : QPushButton(owner)
{
  IAccessibleControl::Register(this);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TQWJBitBtn::SetImageList(const TPngImageList *AList)
{
  // The list is kept as a plain pointer, so it must outlive the button or be replaced before it
  // goes.
  FImageList = AList;
  update();
}

void TQWJBitBtn::SetImageIndex(int v)
{
  // Any number is accepted; Render shows no picture for an index outside the list.
  FImageIndex = v;
  update();
}

void TQWJBitBtn::SetTextAlignment(TTextAlignment v)
{
  FTextAlignment = v;
  update();
}

QMenu *TQWJBitBtn::DropDownMenu() const { return FDropDownMenu; }

void TQWJBitBtn::SetDropDownMenu(QMenu *AMenu)
{
  // The button does not take ownership. The QPointer becomes null when the menu is destroyed, and
  // the users of the field test it first.
  FDropDownMenu = AMenu;
  update();
}

void TQWJBitBtn::SetAction(QAction *AAction)
{
  if (FAction)
    disconnect(FAction, nullptr, this, nullptr);
  FAction = AAction;
  // Without an action the button keeps the text, picture index and enabled state it copied last.
  if (AAction == nullptr)
    return;
  // Runs once now and again at each change of the action. It reads FAction rather than the
  // parameter, so it does nothing once the action is gone. The picture index comes from the
  // dynamic property "ImageIndex"; an action without it leaves the index alone. The checked state
  // is not copied, as Render asks the action for it.
  auto copy = [this] {
    if (!FAction)
      return;
    setText(FAction->text());
    setEnabled(FAction->isEnabled());
    if (FAction->property("ImageIndex").isValid())
      FImageIndex = FAction->property("ImageIndex").toInt();
    update();
  };
  copy();
  connect(AAction, &QAction::changed, this, copy);
  connect(this, &QPushButton::clicked, AAction, &QAction::trigger);
}

QString TQWJBitBtn::AccessibleCaption() const
{
  QString t = text();
  t.remove(QLatin1Char('&'));
  return t;
}

bool TQWJBitBtn::ActionChecked() const { return FAction && FAction->isCheckable() && FAction->isChecked(); }

bool TQWJBitBtn::IsFocusedLook() const { return hasFocus() || isDefault(); }

QPoint TQWJBitBtn::DropDownPosition() const { return mapToGlobal(QPoint(0, height())); }

void TQWJBitBtn::DropDown(const QPoint &AScreenPos)
{
  // popup returns at once, so the caller goes on while the menu is open.
  if (FDropDownMenu)
    FDropDownMenu->popup(AScreenPos);
}

QImage TQWJBitBtn::Render() const
{
  QImage img(size(), QImage::Format_ARGB32_Premultiplied);
  img.fill(palette().color(QPalette::Window));
  QPainter p(&img);
  const bool themed = TQWJGraphicHelper::ThemesEnabled();
  const bool pressed = isDown();
  QRect content = rect();
  int shift = 0;
  if (themed) {
    QStyleOptionButton opt;
    opt.initFrom(this);
    // The style must not draw its own focus mark, because the focus frame is drawn further down.
    opt.state &= ~QStyle::State_HasFocus;
    if (pressed)
      opt.state |= QStyle::State_Sunken;
    else
      opt.state |= QStyle::State_Raised;
    if (FMouseInControl && isEnabled())
      opt.state |= QStyle::State_MouseOver;
    // The default-button look stands for focus, for the dialog's default button and for a checked
    // action alike.
    if (IsFocusedLook() || ActionChecked())
      opt.features |= QStyleOptionButton::DefaultButton;
    style()->drawControl(QStyle::CE_PushButtonBevel, &opt, &p, this);
    content = style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this);
  } else {
    QRect r = rect();
    if (IsFocusedLook()) {
      p.setPen(Qt::black);
      p.drawRect(r.adjusted(0, 0, -1, -1));
      // The black frame takes one pixel on each side, so the bevel moves inside it.
      r.adjust(1, 1, -1, -1);
    }
    const QPalette &pal = palette();
    if (pressed) {
      p.fillRect(r, pal.color(QPalette::Button));
      p.setPen(pal.color(QPalette::Dark));
      p.drawRect(r.adjusted(0, 0, -1, -1));
      // Only the classic look moves its content when pressed, by one pixel right and down.
      shift = 1;
    } else {
      // The classic raised frame: light top-left, dark and shadow bottom-right.
      p.fillRect(r, pal.color(QPalette::Button));
      p.setPen(pal.color(QPalette::Light));
      p.drawLine(r.topLeft(), r.topRight() - QPoint(1, 0));
      p.drawLine(r.topLeft(), r.bottomLeft() - QPoint(0, 1));
      p.setPen(pal.color(QPalette::Shadow));
      p.drawLine(r.bottomLeft(), r.bottomRight());
      p.drawLine(r.topRight(), r.bottomRight());
      p.setPen(pal.color(QPalette::Dark));
      p.drawLine(r.bottomLeft() + QPoint(1, -1), r.bottomRight() - QPoint(1, 1));
      p.drawLine(r.topRight() + QPoint(-1, 1), r.bottomRight() - QPoint(1, 1));
    }
    content = r.adjusted(2, 2, -2, -2);
  }
  content.translate(shift, shift);

  // Picture and text rectangles.
  QRect textRect = content;
  const bool hasImage = FImageList != nullptr && FImageIndex >= 0 && FImageIndex < FImageList->Count();
  if (hasImage) {
    const QImage &pic = FImageList->At(FImageIndex);
    const int x = content.left() + 1;
    // The vertical centre is taken from the whole button, not from content, so the shift has to be
    // added here; x already has it through the translated rectangle.
    const int y = (height() - pic.height()) / 2 + shift;
    if (!isEnabled()) {
      p.setOpacity(0.4);
      p.drawImage(x, y, pic.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_ARGB32));
      p.setOpacity(1.0);
    } else {
      p.drawImage(x, y, pic);
    }
    // Text starts 3 pixels after the picture, or 4 when left-aligned: with content at 2 and a
    // picture 16 wide, x is 3 and left-aligned text begins at 23.
    textRect.setLeft(x + pic.width() + 3 + (FTextAlignment == taLeft ? 1 : 0));
  }
  if (FDropDownMenu)
    textRect.setRight(textRect.right() - 3);

  const int flags = Qt::TextSingleLine | Qt::AlignVCenter | (FTextAlignment == taCenter ? Qt::AlignHCenter : Qt::AlignLeft) |
                    Qt::TextShowMnemonic;
  const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width());
  p.setFont(font());
  if (!isEnabled() && !themed) {
    // A light copy one pixel right and down under the dark text gives the engraved look of a
    // disabled classic button.
    p.setPen(palette().color(QPalette::Light));
    p.drawText(textRect.translated(1, 1), flags, shown);
    p.setPen(palette().color(QPalette::Dark));
    p.drawText(textRect, flags, shown);
  } else {
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(textRect, flags, shown);
  }

  // The focus frame of the button that has the focus.
  if (hasFocus() && !ActionChecked())
    IAccessibleControl::DrawFocusFrame(p, this, themed ? content : rect().adjusted(4, 4, -4, -4));

  // The drop-down arrow: five, three and one pixels.
  if (FDropDownMenu) {
    const int bump = pressed && !themed ? 1 : 0;
    // The rows are centred on x0. On an unpressed button of 75 by 25, x0 is 65 and y0 is 11, so
    // the arrow covers 63 to 67, 64 to 66 and 65 in rows 10 to 12.
    const int x0 = width() - 10 + bump, y0 = (height() - 3) / 2 + bump;
    const QColor c = palette().color(QPalette::WindowText);
    p.fillRect(QRect(x0 - 2, y0 - 1, 5, 1), c);
    p.fillRect(QRect(x0 - 1, y0, 3, 1), c);
    p.fillRect(QRect(x0, y0 + 1, 1, 1), c);
  }
  return img;
}

void TQWJBitBtn::paintEvent(QPaintEvent *)
{
  const QImage img = Render();
  QPainter p(this);
  p.drawImage(0, 0, img);
}

void TQWJBitBtn::mouseReleaseEvent(QMouseEvent *e)
{
  const QPoint pos = e->position().toPoint();
  // Must be worked out before the base handler runs, because that clears the down state isDown
  // reports.
  const bool inside = e->button() == Qt::LeftButton && isDown() && pos.x() >= 0 && pos.x() < width() &&
                      pos.y() >= 0 && pos.y() <= height();
  // The button's own click runs first; the menu drops down after it.
  QPushButton::mouseReleaseEvent(e);
  if (inside && FDropDownMenu)
    DropDown(DropDownPosition());
  // The flag stays off until the pointer enters again, even if it still rests on the button.
  FMouseInControl = false;
  update();
}

void TQWJBitBtn::enterEvent(QEnterEvent *e)
{
  FMouseInControl = true;
  update();
  QPushButton::enterEvent(e);
}

void TQWJBitBtn::leaveEvent(QEvent *e)
{
  FMouseInControl = false;
  update();
  QPushButton::leaveEvent(e);
}

void TQWJBitBtn::keyPressEvent(QKeyEvent *e)
{
  if (IAccessibleControl::IsClickKey(e)) {
    click();
    if (FDropDownMenu)
      DropDown(DropDownPosition());
    // The key stops here, so the base class cannot act on it a second time.
    return;
  }
  QPushButton::keyPressEvent(e);
}

void TQWJBitBtn::changeEvent(QEvent *e)
{
  if (e->type() == QEvent::FontChange || e->type() == QEvent::EnabledChange)
    update();
  QPushButton::changeEvent(e);
}

} // namespace tavrin
