#pragma once

// A button showing a colour swatch; a click opens the colour dialog (without a nested loop) and a chosen
// colour becomes the selection.

#include "ui/controls/AccessibleControl.h"
#include "ui/look/QWJGraphicHelper.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

class QColorDialog;

namespace tavrin {

class TColorPickerButton : public QWidget, public IAccessibleControl
{
  Q_OBJECT

public:
  explicit TColorPickerButton(QWidget *owner = nullptr);

  TColor SelectionColor() const { return FSelectionColor; }
  void SetSelectionColor(TColor c);
  // Opens the colour dialog on the selection; the dialog is open until the user closes it.
  void Click();
  QColorDialog *Dialog() const;
  QImage Render() const;

  QAccessible::Role AccessibleRole() const override { return QAccessible::Button; }
  void AccessibleClick() override { Click(); }

Q_SIGNALS:
  // The user chose a colour in the dialog.
  void OnChange();

protected:
  void paintEvent(QPaintEvent *) override;
  void mouseReleaseEvent(QMouseEvent *) override;
  void keyPressEvent(QKeyEvent *) override;

private:
  TColor FSelectionColor = 0;
  QPointer<QColorDialog> FDialog;
};

} // namespace tavrin
