#pragma once

// The lockable number field (beats per minute, the year of a date). An empty field reads -1; 0 is shown as an
// empty field, and an original of 0 is kept as -1 so that the two compare equal.

#include "ui/controls/QWJFieldPanel.h"

namespace tavrin {

class TQWJSpinEditXP;

class TQWJSpeedButtonSpin : public TQWJFieldPanel
{
  Q_OBJECT

public:
  explicit TQWJSpeedButtonSpin(QWidget *AOwner = nullptr);

  // Locked: the shown value stays and the field counts as modified. Texts that are no number count as 0.
  void SetDefault(const QString &AValue, const QString &AOriginal, bool AState);
  void SetDefault(int AValue, int AOriginal, bool AState);
  int Value() const;
  void SetValue(int AValue);
  // The value against the original only.
  bool State() const override;
  void UpdateColor() override;
  void SetLocked(bool AValue) override;
  bool cEnabled() const { return FEnabled; }
  void SetcEnabled(bool AValue);
  bool IsEmpty() const;
  // Writes "0" (a zero, not an empty text).
  void BlankText();
  void SetMinValue(int AValue);
  void SetMaxValue(int AValue);
  bool SaveField() const { return true; }
  TQWJSpinEditXP *SpinEdit() const { return FSpinEdit; }

protected:
  void CheckBoxClick() override;

private:
  void SpinChange();

  TQWJSpinEditXP *FSpinEdit;
  int mOriginalContent = 0;
  bool FState = false;
  bool FLocked = false;
  bool FEnabled = false;
  bool FInChange = false;
};

} // namespace tavrin
