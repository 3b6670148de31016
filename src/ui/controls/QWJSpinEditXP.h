#pragma once

// The integer field with a spin button beside it, of the settings dialog, the quick-edit frame and small
// dialogs. It remembers a reference text, so that tag-editing windows can tell whether the user changed it.
// The arrows repeat while held (first after 400 ms, then every 100 ms).

#include "ui/controls/AccessibleControl.h"
#include "ui/look/QWJGraphicHelper.h"

#include <QAbstractButton>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

namespace tavrin {

// The edit part: digits only, limits, Up and Down keys.
class TQWJSpinEditEditControl : public QLineEdit
{
  Q_OBJECT

public:
  explicit TQWJSpinEditEditControl(QWidget *owner = nullptr);

  int MinValue() const { return FMinValue; }
  void SetMinValue(int v) { FMinValue = v; }
  int MaxValue() const { return FMaxValue; }
  void SetMaxValue(int v) { FMaxValue = v; }
  int Increment = 1;
  bool EditorEnabled = true;
  bool AutoSelect = true;
  // The text as a decimal integer, -1 when it is not one.
  int Value() const;
  // Clamped to the limits unless they are equal.
  void SetValue(int v);
  void Beep();

Q_SIGNALS:
  // A refused key or arrow: the bell rang.
  void Beeped();

protected:
  void keyPressEvent(QKeyEvent *) override;
  void focusInEvent(QFocusEvent *) override;
  void focusOutEvent(QFocusEvent *) override;

private:
  int CheckValue(int v) const;

  int FMinValue = 0;
  int FMaxValue = 0;
};

// One arrow of the spin button: the style's spin arrow, or the glyph picture without visual themes.
class TTimerSpeedButton : public QAbstractButton, public IAccessibleControl
{
  Q_OBJECT

public:
  TTimerSpeedButton(bool AUp, QWidget *owner);
  bool Up() const { return FUp; }
  QImage Glyph;
  bool FocusRect = false;
  bool AllowTimer = true;
  QImage Render() const;

  QAccessible::Role AccessibleRole() const override { return QAccessible::Button; }
  void AccessibleClick() override { click(); }

protected:
  void paintEvent(QPaintEvent *) override;

private:
  bool FUp;
};

// The two arrows, up above down.
class TSpinButton : public QWidget
{
  Q_OBJECT

public:
  explicit TSpinButton(QWidget *owner = nullptr);

  TTimerSpeedButton *UpButton() const { return FUp; }
  TTimerSpeedButton *DownButton() const { return FDown; }
  QWidget *FocusControl() const { return FFocusControl; }
  void SetFocusControl(QWidget *w) { FFocusControl = w; }
  bool ControlEnabled() const { return FUp->isEnabled(); }
  void SetControlEnabled(bool v);

Q_SIGNALS:
  void OnUpClick();
  void OnDownClick();

protected:
  void resizeEvent(QResizeEvent *) override;
  void keyPressEvent(QKeyEvent *) override;

private:
  void LayoutArrows();
  void ArrowPressed();

  TTimerSpeedButton *FUp;
  TTimerSpeedButton *FDown;
  QPointer<QWidget> FFocusControl;
};

class TQWJSpinEditXP : public QWidget
{
  Q_OBJECT

public:
  explicit TQWJSpinEditXP(QWidget *owner = nullptr);

  int Value() const { return FEdit->Value(); }
  void SetValue(int v) { FEdit->SetValue(v); }
  int MinValue() const { return FEdit->MinValue(); }
  void SetMinValue(int v) { FEdit->SetMinValue(v); }
  int MaxValue() const { return FEdit->MaxValue(); }
  void SetMaxValue(int v) { FEdit->SetMaxValue(v); }
  int MaxLength() const { return FEdit->maxLength(); }
  void SetMaxLength(int v) { FEdit->setMaxLength(v); }
  QString SpinEditText() const { return FEdit->text(); }
  void SetSpinEditText(const QString &v) { FEdit->setText(v); }
  TColor SpinColor() const;
  void SetSpinColor(TColor c);
  TColor ControlColor() const;
  void SetControlColor(TColor c);
  bool ControlEnabled() const { return FEdit->isEnabled(); }
  void SetControlEnabled(bool v);
  // The edit's text differs from the remembered one.
  bool State() const { return FState; }
  TSpinButton *SpinButton() const { return FButton; }
  TQWJSpinEditEditControl *SpinEditControl() const { return FEdit; }

  void AdjustWidth(int AWidth);
  // Below 1: value 0 shown as an empty field; the text becomes the remembered one.
  void SetDefault(int AValue);
  void SetNewValue(int AValue);
  void UpClick();
  void DownClick();

Q_SIGNALS:
  void OnChange();
  void OnKeyDown(int AKey);

protected:
  void resizeEvent(QResizeEvent *) override;
  bool eventFilter(QObject *, QEvent *) override;

private:
  void TextChanged();

  TQWJSpinEditEditControl *FEdit;
  TSpinButton *FButton;
  QString FOriginalText;
  bool FState = false;
  bool FQuiet = false;
};

} // namespace tavrin
