/*
 * Keeps a checked flag and draws the matching padlock with its caption cut to fit. Setters store a
 * value, and most also ask for a repaint, which copies the picture that Render builds from the
 * current fields. Mouse and keyboard input both end in Click, which toggles the flag and sends
 * OnCheckBoxClick, while SetChecked changes the flag silently.
 */
#include "ui/controls/QWJGraphicCheckbox.h"

#include "ui/look/QWJStyleManager.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace tavrin {

namespace {

// Field captions come from the language file with their accelerator marks ("&Genre"); the lock has no
// accelerator of its own, so it shows and measures the caption without them.
QString ShownCheckCaption(const QString &ACaption) { return QString(ACaption).remove(QLatin1Char('&')); }

} // namespace

TQWJGraphicCheckbox::TQWJGraphicCheckbox(QWidget *owner)
    : QWidget(owner), FColor(FromQColor(palette().color(QPalette::Window))),
      FFontColor(FromQColor(palette().color(QPalette::WindowText))),
      FLocked(TQWJGraphicHelper::LoadPNGResource(QStringLiteral("LOCKED"))),
      FUnlocked(TQWJGraphicHelper::LoadPNGResource(QStringLiteral("UNLOCKED")))
{
  IAccessibleControl::Register(this);
  // Qt does not erase the widget before a paint, so Render has to fill its whole area with FColor
  // first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::PointingHandCursor);
  TQWJStyleManager::GetInstance()->ApplyWindowFont(this);
  resize(width(), 23);
}

void TQWJGraphicCheckbox::SetChecked(bool v)
{
  FChecked = v;
  update();
}

void TQWJGraphicCheckbox::SetCheckCaption(const QString &v)
{
  FCheckCaption = v;
  // The text starts at x = 20, so 29 leaves 9 pixels to spare: a caption 50 pixels wide gives a
  // width of 79.
  if (FAutoSize)
    resize(QFontMetrics(font()).horizontalAdvance(ShownCheckCaption(v)) + 29, height());
  update();
}

void TQWJGraphicCheckbox::SetAutoSize(bool v)
{
  FAutoSize = v;
  if (v)
    SetCheckCaption(FCheckCaption);
}

void TQWJGraphicCheckbox::SetColor(TColor c)
{
  FColor = c;
  update();
}

void TQWJGraphicCheckbox::SetCheckFont(const QFont &AFont, TColor AColor)
{
  setFont(AFont);
  FFontColor = AColor;
}

void TQWJGraphicCheckbox::Click()
{
  // Toggled before the signal, so a handler that reads Checked gets the new state.
  FChecked = !FChecked;
  update();
  Q_EMIT OnCheckBoxClick();
}

QImage TQWJGraphicCheckbox::Render() const
{
  QImage img(size(), QImage::Format_RGB32);
  img.fill(ToQColor(FColor));
  QPainter p(&img);
  p.drawImage(2, 2, FChecked ? FLocked : FUnlocked);
  p.setFont(font());
  p.setPen(ToQColor(FFontColor));
  const QRect box(20, 4, width() - 20, 14);
  p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
             QFontMetrics(font()).elidedText(ShownCheckCaption(FCheckCaption), Qt::ElideRight, box.width()));
  if (hasFocus())
    IAccessibleControl::DrawFocusFrame(p, this, rect().adjusted(0, 0, -1, -1));
  return img;
}

bool TQWJGraphicCheckbox::event(QEvent *e)
{
  if (e->type() == QEvent::ToolTip && toolTip().isEmpty()) {
    const QString caption = ShownCheckCaption(FCheckCaption);
    // width() - 20 is the width of the text box in Render, so the tooltip appears exactly when the
    // caption is wider than that box.
    if (QFontMetrics(font()).horizontalAdvance(caption) > width() - 20)
      QToolTip::showText(static_cast<QHelpEvent *>(e)->globalPos(), caption, this);
    else
      QToolTip::hideText();
    return true;
  }
  return QWidget::event(e);
}

void TQWJGraphicCheckbox::paintEvent(QPaintEvent *)
{
  QPainter p(this);
  p.drawImage(0, 0, Render());
}

void TQWJGraphicCheckbox::mousePressEvent(QMouseEvent *e)
{
  // Pressing another button while the left one is held clears the flag and so cancels the click.
  FPressed = e->button() == Qt::LeftButton;
}

void TQWJGraphicCheckbox::mouseReleaseEvent(QMouseEvent *e)
{
  // A click needs press and release of the left button, with the release still inside the control;
  // dragging off it cancels.
  const bool click = FPressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
  FPressed = false;
  if (click)
    Click();
}

void TQWJGraphicCheckbox::keyPressEvent(QKeyEvent *e)
{
  if (IAccessibleControl::IsClickKey(e))
    Click();
  else
    QWidget::keyPressEvent(e);
}

} // namespace tavrin
