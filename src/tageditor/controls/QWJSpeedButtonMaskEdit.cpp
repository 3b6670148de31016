/*
 * Compares the text of a masked line edit with the text last loaded and colours the field by the
 * result. SetDefault loads and remembers the full shown text, and later edits run through
 * EditChange, which sets FState. While the padlock is checked, loading leaves the text alone and
 * marks the field as changed instead.
 */
#include "tageditor/controls/QWJSpeedButtonMaskEdit.h"

#include "ui/controls/QWJGraphicCheckbox.h"

#include <QLineEdit>

namespace tavrin {

TQWJSpeedButtonMaskEdit::TQWJSpeedButtonMaskEdit(QWidget *AOwner) : TQWJFieldPanel(AOwner, true)
{
  mEdit = new QLineEdit(this);
  mEdit->setObjectName(QStringLiteral("mEdit"));
  mEdit->setGeometry(50, 0, 80, 21);
  setFixedHeight(21);
  SetInner(mEdit, false);
  connect(mEdit, &QLineEdit::textChanged, this, [this] {
    if (!FLoading)
      EditChange();
  });
  UpdateColor();
}

QString TQWJSpeedButtonMaskEdit::EditFullText() const
{
  // The display text keeps the mask's literals, blanks shown as the blank character.
  return mEdit->inputMask().isEmpty() ? mEdit->text() : mEdit->displayText();
}

void TQWJSpeedButtonMaskEdit::SetDefault(const QString &AValue)
{
  if (Locked()) {
    FState = true;
  } else {
    FState = false;
    // setText emits textChanged at once; without the flag EditChange would compare the new text
    // with the previous original.
    FLoading = true;
    mEdit->setText(AValue);
    FLoading = false;
    // Read back after setText because the mask adds its literals: under the mask 99-99 the value
    // 0512 is remembered as 05-12.
    mOriginalContent = EditFullText();
  }
  UpdateColor();
}

void TQWJSpeedButtonMaskEdit::SetDefaultState(bool)
{
  FState = Locked();
  UpdateColor();
}

void TQWJSpeedButtonMaskEdit::EditChange()
{
  FState = EditFullText() != mOriginalContent;
  UpdateColor();
}

void TQWJSpeedButtonMaskEdit::UpdateColor()
{
  TFieldColour colour = TFieldColour::Normal;
  if (!isEnabled())
    colour = TFieldColour::Disabled;
  else if (Locked())
    colour = TFieldColour::Locked;
  else if (FState)
    colour = TFieldColour::Changed;
  PaintControl(mEdit, FieldColour(colour));
}

void TQWJSpeedButtonMaskEdit::SetcEnabled(bool AValue)
{
  setEnabled(AValue);
  FCheckBox->setEnabled(AValue);
  if (!AValue) {
    mEdit->setEnabled(false);
    PaintControl(mEdit, FieldColour(TFieldColour::Disabled));
  } else if (Locked()) {
    PaintControl(mEdit, FLockedColor);
  } else {
    mEdit->setEnabled(true);
    PaintControl(mEdit, FieldColour(TFieldColour::Normal));
  }
}

void TQWJSpeedButtonMaskEdit::SetLockedColor(TColor AValue)
{
  FLockedColor = AValue;
  if (Locked())
    PaintControl(mEdit, AValue);
}

QString TQWJSpeedButtonMaskEdit::EditMask() const { return mEdit->inputMask(); }

// Set the mask before SetDefault: the original is the text as the mask showed it then, and it is
// not taken again here.
void TQWJSpeedButtonMaskEdit::SetEditMask(const QString &AMask) { mEdit->setInputMask(AMask); }

QString TQWJSpeedButtonMaskEdit::EditMaskText() const { return mEdit->text(); }

void TQWJSpeedButtonMaskEdit::SetEditMaskText(const QString &AValue) { mEdit->setText(AValue); }


} // namespace tavrin
