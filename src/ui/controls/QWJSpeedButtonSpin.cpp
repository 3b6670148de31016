/*
 * Wraps a spin edit in a field panel with a lock checkbox and colours it by whether its number
 * differs from a stored original. SetDefault loads number and original; later edits arrive as
 * OnChange, pass through SpinChange, which blanks a number of 0 or less, and end in UpdateColor.
 * FInChange marks the class's own writes, so that the signals they raise are ignored. The field
 * starts disabled until SetcEnabled turns it on.
 */
#include "ui/controls/QWJSpeedButtonSpin.h"

#include "ui/controls/QWJGraphicCheckbox.h"
#include "ui/controls/QWJSpinEditXP.h"

namespace tavrin {

namespace {

// " 120 " gives 120; an empty text, letters or a number too big for int give 0.
int NumberOrZero(const QString &AText)
{
  bool ok = false;
  const int value = AText.trimmed().toInt(&ok);
  return ok ? value : 0;
}

} // namespace

TQWJSpeedButtonSpin::TQWJSpeedButtonSpin(QWidget *AOwner) : TQWJFieldPanel(AOwner, false)
{
  FCheckBox->setObjectName(QStringLiteral("FCheckBox"));
  FCheckBox->setEnabled(false);
  FSpinEdit = new TQWJSpinEditXP(this);
  FSpinEdit->setObjectName(QStringLiteral("FSpinEdit"));
  FSpinEdit->setGeometry(50, 0, 80, 22);
  FSpinEdit->SetMinValue(0);
  FSpinEdit->SetMaxValue(9999);
  FSpinEdit->SetMaxLength(4);
  FSpinEdit->SetControlEnabled(false);
  setFixedHeight(22);
  SetInner(FSpinEdit, false, FSpinEdit->SpinEditControl());
  connect(FSpinEdit, &TQWJSpinEditXP::OnChange, this, [this] { SpinChange(); });
  UpdateColor();
}

void TQWJSpeedButtonSpin::SetDefault(const QString &AValue, const QString &AOriginal, bool AState)
{
  SetDefault(NumberOrZero(AValue), NumberOrZero(AOriginal), AState);
}

void TQWJSpeedButtonSpin::SetDefault(int AValue, int AOriginal, bool)
{
  if (Locked()) {
    FState = true;
  } else {
    // Without the guard, the text change would run SpinChange while mOriginalContent still holds
    // the previous original.
    FInChange = true;
    // No value shows as an empty field; a field showing the text already is left alone.
    if (AValue == 0) {
      if (!FSpinEdit->SpinEditText().isEmpty())
        FSpinEdit->SetSpinEditText(QString());
    } else if (FSpinEdit->SpinEditText() != QString::number(AValue)) {
      FSpinEdit->SetValue(AValue);
    }
    FInChange = false;
    mOriginalContent = AOriginal == 0 ? -1 : AOriginal;
    FState = false;
  }
  UpdateColor();
}

int TQWJSpeedButtonSpin::Value() const { return FSpinEdit->Value(); }

void TQWJSpeedButtonSpin::SetValue(int AValue)
{
  FSpinEdit->SetValue(AValue);
  // The edit signals only when its text changes, so this call brings state and colour up to date
  // when the same number is set again.
  SpinChange();
}

void TQWJSpeedButtonSpin::SpinChange()
{
  if (FInChange)
    return;
  FInChange = true;
  // A typed "0" is emptied here and then reads -1, which equals an original of 0 kept as -1.
  if (FSpinEdit->Value() <= 0 && !FSpinEdit->SpinEditText().isEmpty())
    FSpinEdit->SetSpinEditText(QString());
  FInChange = false;
  FState = State();
  UpdateColor();
}

bool TQWJSpeedButtonSpin::State() const
{
  const int value = FSpinEdit->Value();
  // Covers both an original loaded as 0 (kept as -1) and the initial 0 before the first
  // SetDefault.
  if (value == -1 && mOriginalContent <= 0)
    return false;
  return value != mOriginalContent;
}

void TQWJSpeedButtonSpin::UpdateColor()
{
  TFieldColour colour = TFieldColour::Normal;
  // The first match wins: a disabled field shows neither its lock nor a change, and a locked one
  // hides a change.
  if (!FSpinEdit->ControlEnabled())
    colour = TFieldColour::Disabled;
  else if (FLocked)
    colour = TFieldColour::Locked;
  else if (State())
    colour = TFieldColour::Changed;
  PaintControl(FSpinEdit->SpinEditControl(), FieldColour(colour));
}

void TQWJSpeedButtonSpin::SetLocked(bool AValue)
{
  FLocked = AValue;
  TQWJFieldPanel::SetLocked(AValue);
}

void TQWJSpeedButtonSpin::CheckBoxClick()
{
  FLocked = FCheckBox->Checked();
  TQWJFieldPanel::CheckBoxClick();
}

void TQWJSpeedButtonSpin::SetcEnabled(bool AValue)
{
  FEnabled = AValue;
  FCheckBox->setEnabled(AValue);
  FSpinEdit->SetControlEnabled(AValue);
  UpdateColor();
}

bool TQWJSpeedButtonSpin::IsEmpty() const { return FSpinEdit->SpinEditText().isEmpty(); }

void TQWJSpeedButtonSpin::BlankText() { FSpinEdit->SetSpinEditText(QStringLiteral("0")); }

void TQWJSpeedButtonSpin::SetMinValue(int AValue) { FSpinEdit->SetMinValue(qMax(0, AValue)); }

void TQWJSpeedButtonSpin::SetMaxValue(int AValue) { FSpinEdit->SetMaxValue(AValue); }

} // namespace tavrin
