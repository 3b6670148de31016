/*
 * Implements a one-line edit with a button that shows by its colour whether it is disabled, locked
 * or changed, and a variant that shows a summary while keeping the full list. The modified test
 * compares Compared() with the stored original; the variant overrides Compared() so that the list
 * counts and not the visible summary. Methods that alter text, lock handling or read-only state
 * end in UpdateColor, which derives the colour from the current state.
 */
#include "tageditor/controls/QWJButtonEdit.h"

#include "ui/controls/QWJBitBtn.h"
#include "ui/controls/QWJGraphicCheckbox.h"

#include <QLineEdit>
#include <QRegularExpression>

namespace tavrin {

TQWJButtonEdit::TQWJButtonEdit(QWidget *AOwner) : TQWJFieldPanel(AOwner, true)
{
  mEdit = new QLineEdit(this);
  mEdit->setObjectName(QStringLiteral("mEdit"));
  mEdit->setGeometry(50, 0, 80, 21);
  FBitButton = new TQWJBitBtn(this);
  FBitButton->setObjectName(QStringLiteral("FBitButton"));
  FBitButton->setGeometry(130, 0, 21, 21);
  FBitButton->setFocusPolicy(Qt::NoFocus);
  resize(151, 21);
  setFixedHeight(21);
  SetInner(mEdit, true);
  FRightGap = 21;
  FRightButton = FBitButton;
  // textEdited fires for typing only, not for setText. Code that sets the text must therefore call
  // EditChange itself, as SetEditText does.
  connect(mEdit, &QLineEdit::textEdited, this, [this] { EditChange(); });
  connect(FBitButton, &QPushButton::clicked, this, [this] { ButtonClick(); });
  UpdateColor();
}

void TQWJButtonEdit::SetDefault(const QString &AValue, const QString &AOriginal)
{
  if (Locked()) {
    FState = true;
  } else {
    SetTextOnce(mEdit, AValue);
    mOriginalContent = AOriginal;
    FState = false;
  }
  UpdateColor();
}

QString TQWJButtonEdit::EditText() const { return mEdit->text(); }

void TQWJButtonEdit::SetEditText(const QString &AValue)
{
  mEdit->setText(AValue);
  EditChange();
}

QString TQWJButtonEdit::Compared() const { return mEdit->text(); }

void TQWJButtonEdit::EditChange()
{
  FState = Compared() != mOriginalContent;
  UpdateColor();
}

// FState is needed besides the comparison: a locked field counts as modified after SetDefault even
// when its text equals the original.
bool TQWJButtonEdit::State() const { return Compared() != mOriginalContent || FState; }

// The first match wins: read-only hides locked, and locked hides changed.
void TQWJButtonEdit::UpdateColor()
{
  TFieldColour colour = TFieldColour::Normal;
  if (FReadOnly)
    colour = TFieldColour::Disabled;
  else if (Locked())
    colour = TFieldColour::Locked;
  else if (State())
    colour = TFieldColour::Changed;
  PaintControl(mEdit, FieldColour(colour));
}

void TQWJButtonEdit::SetcEnabled(bool AValue)
{
  FEnabled = AValue;
  FCheckBox->setEnabled(AValue);
  if (!AValue) {
    mEdit->setEnabled(false);
    PaintControl(mEdit, FieldColour(TFieldColour::Disabled));
  } else if (Locked()) {
    mEdit->setEnabled(false);
    PaintControl(mEdit, FLockedColor);
  } else {
    mEdit->setEnabled(true);
    // A read-only field keeps its disabled colour, a changed one its changed colour.
    UpdateColor();
  }
}

void TQWJButtonEdit::SetReadOnly()
{
  FReadOnly = true;
  mEdit->setReadOnly(true);
  UpdateColor();
}

void TQWJButtonEdit::SetHint(const QString &AHint) { FBitButton->setToolTip(AHint); }

// 32767 is the default limit of QLineEdit and is reported as 0, meaning no limit; SetMaxLength(0)
// maps back to it.
int TQWJButtonEdit::MaxLength() const { return mEdit->maxLength() == 32767 ? 0 : mEdit->maxLength(); }

void TQWJButtonEdit::SetMaxLength(int AValue) { mEdit->setMaxLength(AValue > 0 ? AValue : 32767); }

void TQWJButtonEdit::ButtonClick()
{
  Q_EMIT OnButtonClick(this);
  // A handler of the signal may have changed the field, so the colour is derived again afterwards.
  UpdateColor();
}

TQWJIPLEdit::TQWJIPLEdit(QWidget *AOwner) : TQWJButtonEdit(AOwner) {}

QString TQWJIPLEdit::Summary(const QString &AList)
{
  if (AList.isEmpty())
    return QString();
  // The pair \r\n comes first so that it counts as one break. Split as two, it would add an empty
  // line and shift roles against persons.
  static const QRegularExpression breaks(QStringLiteral("\\r\\n|\\n|\\r"));
  const QStringList lines = AList.split(breaks);
  if (lines.size() < 2)
    return QString();
  QString result;
  // The lines "mixer", "Ann", "producer", "Bob", "editor" give "mixer: Ann, producer: Bob, "; the
  // fifth has no partner and is not reached. Trimming removes the last space and chop the last
  // comma.
  for (qsizetype i = 0; i + 1 < lines.size(); i += 2)
    result += lines[i] + QStringLiteral(": ") + lines[i + 1] + QStringLiteral(", ");
  result = result.trimmed();
  result.chop(1);
  return result;
}

void TQWJIPLEdit::SetDefault(const QString &AValue, const QString &AOriginal)
{
  if (Locked()) {
    FState = true;
  } else {
    // The list is kept whole because the summary loses lines. AOriginal must be in list form as
    // well, since it is compared with this text.
    FContentText = AValue;
    SetTextOnce(mEdit, Summary(AValue));
    mOriginalContent = AOriginal;
    FState = false;
  }
  UpdateColor();
}

QString TQWJIPLEdit::EditText() const { return mEdit->text(); }

void TQWJIPLEdit::SetEditText(const QString &AValue)
{
  // Must be stored before EditChange, which compares this text with the original.
  FContentText = AValue;
  mEdit->setText(Summary(AValue));
  EditChange();
}

} // namespace tavrin
