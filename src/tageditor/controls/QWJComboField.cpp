/*
 * Holds the state and colour logic shared by the combo fields, while the subclass supplies the
 * comparison with its original. A change runs through ComboChange, which renews FState, tells
 * listeners and repaints.
 */
#include "tageditor/controls/QWJComboField.h"

#include "ui/controls/QWJGraphicCheckbox.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>

namespace tavrin {

TQWJComboField::TQWJComboField(QWidget *AOwner, int AHeight) : TQWJFieldPanel(AOwner, true)
{
  FComboBox = new QComboBox(this);
  FComboBox->setObjectName(QStringLiteral("FComboBox"));
  FComboBox->setGeometry(50, 0, 80, AHeight);
  setFixedHeight(AHeight);
}

void TQWJComboField::ComboChange()
{
  // Set before the signal so that a handler asking State() gets the new answer; painting comes
  // last so that it shows what the handler did.
  FState = DiffersFromOriginal();
  Q_EMIT OnComboChange(this);
  UpdateColor();
}

// FState adds the case where the value equals the original but the field was loaded while locked.
bool TQWJComboField::State() const { return DiffersFromOriginal() || FState; }

void TQWJComboField::UpdateColor()
{
  TFieldColour colour = TFieldColour::Normal;
  if (Locked())
    colour = TFieldColour::Locked;
  else if (!FComboBox->isEnabled())
    colour = TFieldColour::Disabled;
  else if (State())
    colour = TFieldColour::Changed;
  PaintControl(FComboBox, FieldColour(colour));
  // An editable combo's line edit covers its text area, so it needs the same colour.
  if (QLineEdit *line = FComboBox->lineEdit())
    PaintControl(line, FieldColour(colour));
}

void TQWJComboField::SetcEnabled(bool AValue)
{
  mEnabled = AValue;
  FCheckBox->setEnabled(AValue);
  FComboBox->setEnabled(AValue);
}

void TQWJComboField::SetLockedColor(TColor AValue)
{
  FLockedColor = AValue;
  UpdateColor();
}

bool TQWJComboField::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (AWatched == FComboBox && AEvent->type() == QEvent::FocusOut)
    Q_EMIT OnComboExit(this);
  return TQWJFieldPanel::eventFilter(AWatched, AEvent);
}

} // namespace tavrin
