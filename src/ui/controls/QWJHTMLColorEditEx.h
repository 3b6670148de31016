#pragma once

// A six-digit hexadecimal colour field in web order (RRGGBB) that types in overwrite mode and drives a
// colour-picker button.

#include "ui/look/QWJGraphicHelper.h"

#include <QLineEdit>
#include <QPointer>

namespace tavrin {

class TColorPickerButton;

class TQWJHTMLColorEditEx : public QLineEdit
{
  Q_OBJECT

public:
  explicit TQWJHTMLColorEditEx(QWidget *owner = nullptr);

  QString HTMLColor() const { return text(); }
  // Drops every "#", keeps at most six characters, and updates the colour button.
  void SetHTMLColor(const QString &v);
  // The digits as a colour; either case of the hexadecimal digits counts, any other character as 0.
  TColor RGBColor() const;
  // Writes the colour's six upper-case digits (red first) without updating the colour button.
  void SetRGBColor(TColor c);
  TColorPickerButton *ColorButton() const { return FColorButton; }
  // The button follows the typed digits, and a colour chosen with it is written here.
  void SetColorButton(TColorPickerButton *AButton);

  static QString ConvertToHTMLColor(TColor c);

protected:
  void keyPressEvent(QKeyEvent *) override;

private:
  void UpdateButton();

  QPointer<TColorPickerButton> FColorButton;
};

} // namespace tavrin
