#pragma once

// The lockable masked field (masked tag values; the month and day of a date, characters 1-2 and 4-5 of its full
// text).

#include "ui/controls/QWJFieldPanel.h"

class QLineEdit;

namespace tavrin {

class TQWJSpeedButtonMaskEdit : public TQWJFieldPanel
{
  Q_OBJECT

public:
  explicit TQWJSpeedButtonMaskEdit(QWidget *AOwner = nullptr);

  // Locked: the field counts as modified. Else the text, and the original is the full text then shown (mask
  // literals and blanks included).
  void SetDefault(const QString &AValue);
  void SetDefaultState(bool AState);
  bool State() const override { return FState; }
  void UpdateColor() override;
  bool cEnabled() const { return isEnabled(); }
  void SetcEnabled(bool AValue);
  void SetLockedColor(TColor AValue) override;
  QString EditMask() const;
  void SetEditMask(const QString &AMask);
  // The text as the mask gives it; written as a user's change.
  QString EditMaskText() const;
  void SetEditMaskText(const QString &AValue);
  // With the literal characters and blanks.
  QString EditFullText() const;
  bool SaveField() const { return true; }
  QLineEdit *Edit() const { return mEdit; }

private:
  void EditChange();

  QLineEdit *mEdit;
  bool FState = false;
  QString mOriginalContent;
  bool FLoading = false;
};

} // namespace tavrin
