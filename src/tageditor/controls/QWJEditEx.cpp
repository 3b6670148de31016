/*
 * Gives a line edit and a combo box an original text, a modified flag and signals for change and
 * exit. Both recompute the flag by comparing texts; the edit lets its text signal run during
 * loading, while the combo silences its handler through Quietly.
 */
#include "tageditor/controls/QWJEditEx.h"

#include "ui/controls/QWJFieldPanel.h"

#include <QApplication>

namespace tavrin {

TQWJEditEx::TQWJEditEx(QWidget *AOwner) : QLineEdit(AOwner)
{
  connect(this, &QLineEdit::textChanged, this, [this] { EditChange(); });
}

void TQWJEditEx::SetDefault(const QString &AValue)
{
  // The original goes first because setText can run EditChange at once, which must compare with
  // the new value. Clearing FState below also covers an equal text, for which no signal comes.
  FOriginalText = AValue;
  setText(AValue);
  FState = false;
}

void TQWJEditEx::EditChange()
{
  FState = text() != FOriginalText;
  Q_EMIT OnEditChange(this);
}

void TQWJEditEx::SetNewText(const QString &AText)
{
  setText(AText);
  // Needed for a text equal to the shown one, which raises no textChanged. A different text runs
  // the handling twice.
  EditChange();
}

void TQWJEditEx::SetcEnabled(bool AValue)
{
  FcEnabled = AValue;
  setEnabled(AValue);
  TQWJFieldPanel::PaintControl(this, TQWJFieldPanel::FieldColour(AValue ? TFieldColour::Normal : TFieldColour::Disabled));
}

void TQWJEditEx::focusOutEvent(QFocusEvent *AEvent)
{
  QLineEdit::focusOutEvent(AEvent);
  Q_EMIT OnEditExit(this);
}

TQWJComboBoxEx::TQWJComboBoxEx(QWidget *AOwner)
  : QComboBox(AOwner), FDisabledColor(FromQColor(QApplication::palette().color(QPalette::Button)))
{
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  setFrame(false);
  connect(this, &QComboBox::editTextChanged, this, [this] {
    if (!FLoading)
      ComboChange();
  });
}

void TQWJComboBoxEx::Quietly(const std::function<void()> &AChange)
{
  // A plain flag, so AChange must not call Quietly itself: the inner call would clear it too
  // early.
  FLoading = true;
  AChange();
  FLoading = false;
}

void TQWJComboBoxEx::SetDefault(const QString &AValue)
{
  Quietly([&] { isEditable() ? setEditText(AValue) : setCurrentIndex(findText(AValue)); });
  FOriginalText = AValue;
  FState = false;
}

void TQWJComboBoxEx::SetDefault(int AIndex)
{
  Quietly([&] { setCurrentIndex(AIndex); });
  // Read after the selection, so the original is the entry's text; index -1 makes it empty.
  FOriginalText = currentText();
  FState = false;
}

void TQWJComboBoxEx::ComboChange()
{
  FState = currentText() != FOriginalText;
  Q_EMIT OnComboChange(this);
}

void TQWJComboBoxEx::SetNewText(const QString &AText)
{
  Quietly([&] { isEditable() ? setEditText(AText) : setCurrentIndex(findText(AText)); });
  ComboChange();
}

void TQWJComboBoxEx::SetcEnabled(bool AValue)
{
  FcEnabled = AValue;
  setEnabled(AValue);
  TQWJFieldPanel::PaintControl(this, AValue ? TQWJFieldPanel::FieldColour(TFieldColour::Normal) : FDisabledColor);
}

void TQWJComboBoxEx::focusOutEvent(QFocusEvent *AEvent)
{
  QComboBox::focusOutEvent(AEvent);
  Q_EMIT OnComboExit(this);
  // Comes after the exit signal so that a text altered by its handler is compared too. With a
  // fixed list, whose selection raises no editTextChanged, this is also where a new choice is
  // noticed.
  ComboChange();
}

} // namespace tavrin
