/*
 * Implements a flat button with a caption, an image or check mark, and an optional action or
 * drop-down menu. Mouse and keyboard both end in Click, which opens the menu, else triggers the
 * action, else just emits OnClick. Input handlers and setters change flags and ask for a repaint;
 * Render turns the flags into a picture. While a menu is open, FForcePushed holds the pressed look
 * until MenuClosed resets it.
 */
#include "ui/controls/QWJTaskButton.h"

#include "ui/look/QWJStyleManager.h"
#include "ui/look/ResourceDataModule.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtDebug>

#include <exception>

namespace tavrin {

namespace qwjtaskbutton {

// A rounded outline of corner 4 along the rectangle's edge pixels.
void RoundedOutline(QPainter &p, const QRect &r, TColor c)
{
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(ToQColor(c), 1));
  p.setBrush(Qt::NoBrush);
  // The half-pixel inset puts the one-pixel pen on pixel centres: a rectangle 22 wide is outlined
  // from 0.5 to 21.5, inside its first and last columns.
  p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
  p.restore();
}

} // namespace qwjtaskbutton

TQWJTaskButton::TQWJTaskButton(QWidget *owner)
    : QWidget(owner), FFontColor(FromQColor(palette().color(QPalette::WindowText)))
{
  IAccessibleControl::Register(this);
  // Holds because Render fills its whole picture before drawing.
  setAttribute(Qt::WA_OpaquePaintEvent);
  TQWJStyleManager::GetInstance()->ApplyWindowFont(this);
  resize(116, 22);
}

bool TQWJTaskButton::CopyFromAction(QAction *a)
{
  if (a == nullptr)
    return false;
  FCaption = a->text();
  // An action without this property leaves the current image index as it was.
  const QVariant index = a->property("ImageIndex");
  if (index.isValid())
    FImageIndex = index.toInt();
  FChecked = a->isChecked();
  // A tooltip that equals the action's text would only repeat the caption, so it is cleared.
  setToolTip(a->toolTip() == a->text() ? QString() : a->toolTip());
  return true;
}

void TQWJTaskButton::SetAction(QAction *AAction)
{
  FAction = AAction;
  // A null action just removes the link; caption, image and check state stay as last set.
  if (!CopyFromAction(AAction))
    FAction = nullptr;
  update();
}

void TQWJTaskButton::SetCaptionAndImageFromAction(QAction *AAction) { CopyFromAction(AAction); }

void TQWJTaskButton::SetCaption(const QString &v)
{
  FCaption = v;
  update();
}

void TQWJTaskButton::SetChecked(bool v)
{
  FChecked = v;
  update();
}

void TQWJTaskButton::SetImageList(const TPngImageList *AList)
{
  // The list is read through this pointer at each paint, so it has to outlive its use here.
  FImageList = AList;
  update();
}

void TQWJTaskButton::SetImageIndex(int v)
{
  FImageIndex = v;
  update();
}

void TQWJTaskButton::SetRadioItem(bool v)
{
  FRadioItem = v;
  update();
}

QMenu *TQWJTaskButton::DropDownMenu() const { return FDropDownMenu; }

void TQWJTaskButton::SetDropDownMenu(QMenu *AMenu)
{
  FDropDownMenu = AMenu;
  update();
}

void TQWJTaskButton::SetTaskFont(const QFont &AFont, TColor AColor)
{
  setFont(AFont);
  FFontColor = AColor;
  update();
}

QString TQWJTaskButton::AccessibleCaption() const
{
  QString t = FCaption;
  t.remove(QLatin1Char('&'));
  return t;
}

void TQWJTaskButton::EmitClick(int AWhere)
{
  // Keeps a std::exception thrown by a directly connected handler from leaving the event handler.
  // The number in the log tells the callers apart: 1 after an action, 2 without one.
  try {
    Q_EMIT OnClick();
  } catch (const std::exception &ex) {
    qWarning().noquote() << QStringLiteral("FOnClick(Self) - (%1)").arg(AWhere) << ex.what();
  }
}

void TQWJTaskButton::Click()
{
  if (IsClosing)
    return;
  // A menu takes precedence, so with both set the action is not triggered from here.
  if (FDropDownMenu) {
    FForcePushed = true;
    FPopupDown = true;
    update();
    // popup returns at once, so the look is reset when the menu hides. The single-shot connection
    // removes itself then, which keeps repeated clicks from piling up connections.
    connect(FDropDownMenu, &QMenu::aboutToHide, this, &TQWJTaskButton::MenuClosed, Qt::SingleShotConnection);
    FDropDownMenu->popup(mapToGlobal(QPoint(width(), 0)));
    return;
  }
  if (FAction) {
    FAction->trigger();
    if (!ExecActionOnly) {
      // Triggering may have changed the action's check mark or text, so they are copied again
      // before OnClick handlers run. With ExecActionOnly both steps are left out.
      SetAction(FAction);
      EmitClick(1);
    }
    return;
  }
  EmitClick(2);
}

void TQWJTaskButton::MenuClosed()
{
  FPopupDown = false;
  FForcePushed = false;
  FIsPushed = false;
  // The pointer may have left the button for the menu, so hover is dropped too; the next enter
  // event sets it again.
  FMouseInControl = false;
  update();
}

QImage TQWJTaskButton::Render() const
{
  using namespace qwjtaskbutton;
  QImage img(size(), QImage::Format_ARGB32_Premultiplied);
  // Starts as what lies under the button: the parent's background colour.
  img.fill(parentWidget() ? parentWidget()->palette().color(QPalette::Window) : palette().color(QPalette::Window));
  QPainter p(&img);
  // An open menu counts as both pushed and hovered, wherever the pointer is.
  const bool pushed = FIsPushed || FForcePushed;
  const bool hovered = FMouseInControl || FForcePushed;
  const QRect client = rect();
  if (hovered && isEnabled()) {
    const QRect inner = client.adjusted(1, 1, -1, -1);
    if (pushed && !FChecked)
      TQWJGraphicHelper::PaintGradient(p, inner, 0xFBDABE, 0xF0D1B6);
    else
      TQWJGraphicHelper::PaintGradient(p, inner, 0xFBF5E1, 0xFBDABE);
    if (!FChecked)
      RoundedOutline(p, inner, 0xFBF8EE);
    RoundedOutline(p, client, 0xEBBEA0);
  }
  if (FChecked && !HideCheck) {
    // The check background fills a square at the left, 22 wide, and is painted over any hover
    // gradient.
    const QRect square(client.left(), client.top(), 22, client.height());
    const QRect inner = square.adjusted(1, 1, -1, -1);
    if (!isEnabled())
      TQWJGraphicHelper::PaintGradient(p, inner, 0xFAFAFB, 0xE5E5E5);
    else if (hovered)
      TQWJGraphicHelper::PaintGradient(p, inner, 0xFBDABE, 0xF0D1B6);
    else
      TQWJGraphicHelper::PaintGradient(p, inner, 0xFBE8D1, 0xFBDABE);
    RoundedOutline(p, square, isEnabled() ? 0xEBBEA0 : 0xD9D9D9);
  }
  const TColor textColour = isEnabled() ? FFontColor : 0x8D8D8D;
  // An index outside the list falls through to the tick or dot, so a checked button without a
  // picture still shows its state.
  if (FImageList != nullptr && FImageIndex >= 0 && FImageIndex < FImageList->Count()) {
    const QImage &pic = FImageList->At(FImageIndex);
    if (isEnabled())
      p.drawImage(3, 3, pic);
    else {
      p.setOpacity(0.4);
      p.drawImage(3, 3, pic.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_ARGB32));
      p.setOpacity(1.0);
    }
  } else if (FChecked && !HideCheck) {
    // The menu's tick, or a radio dot, in (3, 3, 19, 19).
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor c = ToQColor(textColour);
    const QPointF shift = pushed ? QPointF(1, 1) : QPointF(0, 0);
    if (FRadioItem) {
      p.setPen(Qt::NoPen);
      p.setBrush(c);
      p.drawEllipse(QRectF(8, 8, 6, 6).translated(shift));
    } else {
      p.setPen(QPen(c, 2));
      const QPointF pts[3] = {QPointF(7, 11) + shift, QPointF(10, 14) + shift, QPointF(15, 7) + shift};
      p.drawPolyline(pts, 3);
    }
    p.restore();
  }
  // The text starts after the image column of 25 pixels, and a menu reserves 25 more at the right:
  // a width of 116 leaves 91, or 66 with a menu. A longer caption is elided.
  QRect textRect(25, 0, width() - 25 - (FDropDownMenu ? 25 : 0), height());
  p.setFont(font());
  p.setPen(ToQColor(textColour));
  p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic,
             fontMetrics().elidedText(FCaption, Qt::ElideRight, textRect.width()));
  if (FDropDownMenu) {
    // A small down arrow centred right of the text.
    const int cx = (textRect.right() + 1 + width()) / 2, cy = height() / 2 - 1;
    const QColor c = ToQColor(textColour);
    p.fillRect(QRect(cx - 2, cy - 1, 5, 1), c);
    p.fillRect(QRect(cx - 1, cy, 3, 1), c);
    p.fillRect(QRect(cx, cy + 1, 1, 1), c);
  }
  if (hasFocus())
    IAccessibleControl::DrawFocusFrame(p, this, client.adjusted(2, 2, -2, -2));
  return img;
}

void TQWJTaskButton::paintEvent(QPaintEvent *)
{
  const QImage img = Render();
  QPainter p(this);
  p.drawImage(0, 0, img);
}

void TQWJTaskButton::mousePressEvent(QMouseEvent *e)
{
  if (e->button() == Qt::LeftButton && isEnabled()) {
    FIsPushed = true;
    update();
  }
}

void TQWJTaskButton::mouseReleaseEvent(QMouseEvent *e)
{
  // Worked out before the flag is cleared. Releasing outside the button cancels the click.
  const bool click = FIsPushed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
  FIsPushed = false;
  update();
  // Comes last, so the pushed flag is already cleared when Click opens a menu or runs handlers.
  if (click)
    Click();
}

void TQWJTaskButton::enterEvent(QEnterEvent *)
{
  FMouseInControl = true;
  update();
}

void TQWJTaskButton::leaveEvent(QEvent *)
{
  FMouseInControl = false;
  update();
}

void TQWJTaskButton::keyPressEvent(QKeyEvent *e)
{
  // On a disabled button, or for other keys, the event goes to the base class, which lets the
  // parent have it.
  if (IAccessibleControl::IsClickKey(e) && isEnabled())
    Click();
  else
    QWidget::keyPressEvent(e);
}

} // namespace tavrin
