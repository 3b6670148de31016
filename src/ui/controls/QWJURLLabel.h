#pragma once

// A label that looks like a link and swaps its font, colours, alignment and layout while the pointer is over
// it. A click (or Space and Enter when it has the focus) fires OnClick. Paints into an off-screen picture the
// size of the label and copies it in one step.

#include "ui/controls/AccessibleControl.h"
#include "ui/look/QWJGraphicHelper.h"

#include <QFont>
#include <QImage>
#include <QWidget>

namespace tavrin {

enum TTextLayout { tlTop, tlCenter, tlBottom };

class TQWJURLLabel : public QWidget, public IAccessibleControl
{
  Q_OBJECT

public:
  explicit TQWJURLLabel(QWidget *owner = nullptr);

  QString Caption() const { return FCaption; }
  void SetCaption(const QString &v);
  // The label's look; the hover look takes its place while the pointer is over the label.
  QFont LabelFont;
  TColor FontColor = 0xFF0000; // blue
  TColor Color;
  bool Transparent = true;
  Qt::Alignment Alignment = Qt::AlignLeft;
  TTextLayout Layout = tlTop;
  QFont HoverFont;
  TColor HoverFontColor = 0x0000FF; // red
  TColor HoverColor;
  Qt::Alignment HoverAlignment = Qt::AlignLeft;
  TTextLayout HoverLayout = tlTop;
  // Copies the font; the hover font starts as a copy of the label's font without style.
  void SetHoverFont(const QFont &AFont) { HoverFont = AFont; }
  bool Hovered() const { return FHovered; }

  void Click();
  QImage Render() const;

  QAccessible::Role AccessibleRole() const override { return QAccessible::Link; }
  QString AccessibleCaption() const override { return FCaption; }
  void AccessibleClick() override { Click(); }

Q_SIGNALS:
  void OnClick();
  void OnMouseEnter();
  void OnMouseLeave();

protected:
  void paintEvent(QPaintEvent *) override;
  void enterEvent(QEnterEvent *) override;
  void leaveEvent(QEvent *) override;
  void mousePressEvent(QMouseEvent *) override;
  void mouseReleaseEvent(QMouseEvent *) override;
  void keyPressEvent(QKeyEvent *) override;

private:
  QString FCaption;
  bool FHovered = false;
  bool FPressed = false;
  // What the hover swap put aside.
  QFont FSavedFont;
  TColor FSavedFontColor = 0, FSavedColor = 0;
  bool FSavedTransparent = true;
  Qt::Alignment FSavedAlignment;
  TTextLayout FSavedLayout = tlTop;
};

} // namespace tavrin
