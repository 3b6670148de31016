/*
 * Paints a button with a colour swatch and turns a mouse release, a click key or the accessible
 * press into Click. The dialog's choice comes back by signal, which stores the colour and then
 * emits OnChange. Setting the colour from code repaints but emits nothing.
 */
#include "ui/controls/ColorPickerButton.h"

#include <QColorDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace tavrin {

TColorPickerButton::TColorPickerButton(QWidget *owner) : QWidget(owner)
{
  IAccessibleControl::Register(this);
  // Qt no longer clears the background, so Render has to fill the whole image first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(40, 22);
}

void TColorPickerButton::SetSelectionColor(TColor c)
{
  // Keeps the low 24 bits: 0xFF0000FF is stored as 0x0000FF.
  FSelectionColor = c & 0xFFFFFF;
  update();
}

QColorDialog *TColorPickerButton::Dialog() const { return FDialog; }

void TColorPickerButton::Click()
{
  // FDialog turns null once the closed dialog is deleted, so a later click builds a new one; an
  // open dialog is reused.
  if (!FDialog) {
    FDialog = new QColorDialog(this);
    FDialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(FDialog, &QColorDialog::colorSelected, this, [this](const QColor &c) {
      // Stored before the signal, so handlers of OnChange already read the new colour.
      SetSelectionColor(FromQColor(c));
      Q_EMIT OnChange();
    });
  }
  FDialog->setCurrentColor(ToQColor(FSelectionColor));
  FDialog->open();
}

QImage TColorPickerButton::Render() const
{
  QImage img(size(), QImage::Format_ARGB32_Premultiplied);
  img.fill(palette().color(QPalette::Window));
  QPainter p(&img);
  QStyleOptionButton opt;
  opt.initFrom(this);
  opt.state |= QStyle::State_Raised;
  style()->drawControl(QStyle::CE_PushButtonBevel, &opt, &p, this);
  // At the initial 40 by 22 the swatch is 30 by 12.
  const QRect swatch = rect().adjusted(5, 5, -5, -5);
  p.fillRect(swatch, ToQColor(FSelectionColor));
  p.setPen(palette().color(QPalette::Dark));
  // drawRect covers one pixel more than the rectangle's width and height, hence the -1.
  p.drawRect(swatch.adjusted(0, 0, -1, -1));
  if (hasFocus())
    IAccessibleControl::DrawFocusFrame(p, this, rect().adjusted(2, 2, -2, -2));
  return img;
}

void TColorPickerButton::paintEvent(QPaintEvent *)
{
  const QImage img = Render();
  QPainter p(this);
  p.drawImage(0, 0, img);
}

void TColorPickerButton::mouseReleaseEvent(QMouseEvent *e)
{
  // Releasing outside the button cancels the click.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
    Click();
}

void TColorPickerButton::keyPressEvent(QKeyEvent *e)
{
  if (IAccessibleControl::IsClickKey(e))
    Click();
  else
    QWidget::keyPressEvent(e);
}

} // namespace tavrin
