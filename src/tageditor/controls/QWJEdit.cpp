/*
 * Wraps a line edit in a lockable panel and keeps a modified flag against the original text.
 * Typing updates the flag through textEdited, program changes through an explicit call.
 */
#include "tageditor/controls/QWJEdit.h"

#include "ui/controls/QWJGraphicCheckbox.h"

#include <QEvent>
#include <QLineEdit>

namespace tavrin {

TQWJEdit::TQWJEdit(QWidget *AOwner) : TQWJFieldPanel(AOwner, true)
{
  mEdit = new QLineEdit(this);
  mEdit->setObjectName(QStringLiteral("mEdit"));
  mEdit->setGeometry(50, 0, 80, 21);
  setFixedHeight(21);
  SetInner(mEdit, false);
  // textEdited is raised by the user's typing, not by setText, so SetDefault needs no signal
  // blocker and SetEditText has to call EditChange itself.
  connect(mEdit, &QLineEdit::textEdited, this, [this] { EditChange(); });
}

void TQWJEdit::SetDefault(const QString &AValue)
{
  if (Locked()) {
    FState = true;
    return;
  }
  mEdit->setText(AValue);
  mOriginalContent = AValue;
  FState = false;
}

QString TQWJEdit::EditText() const { return mEdit->text(); }

void TQWJEdit::SetEditText(const QString &AValue)
{
  mEdit->setText(AValue);
  EditChange();
}

// Compared afresh on each edit: typing "abcd" over an original "abc" sets the flag, deleting the
// "d" clears it.
void TQWJEdit::EditChange() { FState = mEdit->text() != mOriginalContent; }

void TQWJEdit::SetLocked(bool AValue) { FCheckBox->SetChecked(AValue); }

// Chooses between locked and normal only; a modified text gets no colour of its own.
void TQWJEdit::PaintLockState()
{
  PaintControl(mEdit, Locked() ? FLockedColor : FieldColour(TFieldColour::Normal));
}

void TQWJEdit::SetcEnabled(bool AValue)
{
  setEnabled(AValue);
  mEdit->setEnabled(AValue);
  FCheckBox->setEnabled(AValue);
  // Enabling goes back to the lock's colour rather than plain normal, so a locked field looks
  // locked again.
  if (AValue)
    PaintLockState();
  else
    PaintControl(mEdit, FieldColour(TFieldColour::Disabled));
}

void TQWJEdit::SetLockedColor(TColor AValue)
{
  FLockedColor = AValue;
  if (!mEdit->isEnabled())
    PaintControl(mEdit, AValue);
}

void TQWJEdit::SetColor(TColor AValue)
{
  QPalette p = palette();
  p.setColor(QPalette::Window, ToQColor(AValue));
  setPalette(p);
}

int TQWJEdit::MaxLength() const { return mEdit->maxLength() == 32767 ? 0 : mEdit->maxLength(); }

// Zero or less means no limit and is stored as the line edit's default of 32767, which MaxLength
// turns back into 0.
void TQWJEdit::SetMaxLength(int AValue) { mEdit->setMaxLength(AValue > 0 ? AValue : 32767); }

void TQWJEdit::CheckBoxClick()
{
  PaintLockState();
  Q_EMIT OnCheckBoxClick(this);
}

bool TQWJEdit::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (AWatched == mEdit && AEvent->type() == QEvent::FocusOut)
    Q_EMIT OnEditExit(this);
  return TQWJFieldPanel::eventFilter(AWatched, AEvent);
}

} // namespace tavrin
