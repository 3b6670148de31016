/*
 * The label has one set of look fields that Render reads, and hovering swaps the hover set into
 * those same fields and back. paintEvent copies what Render returns, so the picture can also be
 * made without a paint event. Mouse release, the keyboard and accessibility all end in Click,
 * which only emits OnClick.
 */
#include "ui/controls/QWJURLLabel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tavrin {

TQWJURLLabel::TQWJURLLabel(QWidget *owner)
    : QWidget(owner), Color(FromQColor(palette().color(QPalette::Window))),
      HoverColor(FromQColor(palette().color(QPalette::Button)))
{
  IAccessibleControl::Register(this);
  // Render fills its whole picture before drawing on it, so Qt need not erase the background
  // first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::PointingHandCursor);
  LabelFont = font();
  LabelFont.setUnderline(true);
  HoverFont = font();
  HoverFont.setBold(false);
  HoverFont.setItalic(false);
  HoverFont.setUnderline(false);
  HoverFont.setStrikeOut(false);
}

void TQWJURLLabel::SetCaption(const QString &v)
{
  FCaption = v;
  update();
}

void TQWJURLLabel::Click() { Q_EMIT OnClick(); }

QImage TQWJURLLabel::Render() const
{
  QImage img(size(), QImage::Format_ARGB32_Premultiplied);
  const QWidget *under = parentWidget() != nullptr ? parentWidget() : this;
  img.fill(Transparent ? under->palette().color(QPalette::Window) : ToQColor(Color));
  QPainter p(&img);
  p.setFont(LabelFont);
  p.setPen(ToQColor(FontColor));
  const Qt::Alignment v = Layout == tlTop ? Qt::AlignTop : Layout == tlCenter ? Qt::AlignVCenter : Qt::AlignBottom;
  p.drawText(rect(), int(Alignment | v) | Qt::TextShowMnemonic, FCaption);
  if (hasFocus())
    IAccessibleControl::DrawFocusFrame(p, this, rect().adjusted(0, 0, -1, -1));
  return img;
}

void TQWJURLLabel::paintEvent(QPaintEvent *)
{
  const QImage img = Render();
  QPainter p(this);
  p.drawImage(0, 0, img);
}

void TQWJURLLabel::enterEvent(QEnterEvent *)
{
  Q_EMIT OnMouseEnter();
  // A second enter without a leave between would save the hover look as the label's own. The
  // signal goes out first, so look changes made by its handler are saved as well.
  if (FHovered)
    return;
  FHovered = true;
  FSavedAlignment = Alignment;
  FSavedColor = Color;
  FSavedTransparent = Transparent;
  FSavedFont = LabelFont;
  FSavedFontColor = FontColor;
  FSavedLayout = Layout;
  Alignment = HoverAlignment;
  Color = HoverColor;
  Transparent = false;
  LabelFont = HoverFont;
  FontColor = HoverFontColor;
  Layout = HoverLayout;
  update();
}

void TQWJURLLabel::leaveEvent(QEvent *)
{
  Q_EMIT OnMouseLeave();
  if (!FHovered)
    return;
  FHovered = false;
  // Values written to the look fields while the pointer was over the label end here, overwritten
  // by the saved ones.
  Alignment = FSavedAlignment;
  Color = FSavedColor;
  Transparent = FSavedTransparent;
  LabelFont = FSavedFont;
  FontColor = FSavedFontColor;
  Layout = FSavedLayout;
  update();
}

void TQWJURLLabel::mousePressEvent(QMouseEvent *e) { FPressed = e->button() == Qt::LeftButton; }

void TQWJURLLabel::mouseReleaseEvent(QMouseEvent *e)
{
  // Dragging off the label before letting go cancels the click.
  const bool click = FPressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
  FPressed = false;
  if (click)
    Click();
}

void TQWJURLLabel::keyPressEvent(QKeyEvent *e)
{
  if (IAccessibleControl::IsClickKey(e))
    Click();
  else
    QWidget::keyPressEvent(e);
}

} // namespace tavrin
