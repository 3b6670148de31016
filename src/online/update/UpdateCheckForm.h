#pragma once

// "Update Check - Tavrin": proceed, skip this time (and when to ask again) or switch the automatic check off;
// then the check of services/online/update/ with its answers in message boxes of plain text.

#include "services/online/update/UpdateCheck.h"
#include "ui/forms/UIBaseForm.h"

class QComboBox;
class QLabel;
class QRadioButton;

namespace tavrin {

class TUpdateCheckForm : public TUIBaseForm
{
public:
  explicit TUpdateCheckForm(QWidget *AOwner);

  // What the user chose, for the check.
  TUpdateCheckAnswer Answer(bool AAccepted) const;
  void RadioHandler();
  QRadioButton *PerformRadioButton() const { return FPerform; }
  QRadioButton *SkipRadioButton() const { return FSkip; }
  QRadioButton *DisableRadioButton() const { return FDisable; }
  QComboBox *AskComboBox() const { return FAskCombo; }

  // Shows the dialog modally and performs the check.
  static void CheckUpdates(QWidget *AOwner);

private:
  QRadioButton *FPerform;
  QRadioButton *FSkip;
  QRadioButton *FDisable;
  QLabel *FAskLabel;
  QComboBox *FAskCombo;
};

// The tool window "UpdateCheck", which the action "Check For Program Updates..." opens.
void RegisterUpdateCheckWindow();

} // namespace tavrin
