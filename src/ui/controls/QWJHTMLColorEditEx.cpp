/*
 * Edits a colour as hexadecimal text and keeps an optional picker button in step with it. Typed
 * digits, backspace and keyboard paste change the text and then pass the parsed colour to the
 * button through UpdateButton. In the other direction, the button's OnChange writes its colour
 * through SetRGBColor, which does not call UpdateButton and so sends nothing back.
 */
#include "ui/controls/QWJHTMLColorEditEx.h"

#include "ui/controls/ColorPickerButton.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>

namespace tavrin {

namespace qwjhtmlcoloredit {

// Gives 0 to 15, or -1 for any other character, which keyPressEvent uses to reject input and
// RGBColor counts as 0.
int HexDigit(QChar c)
{
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9')
    return u - u'0';
  if (u >= u'A' && u <= u'F')
    return u - u'A' + 10;
  if (u >= u'a' && u <= u'f')
    return u - u'a' + 10;
  return -1;
}

} // namespace qwjhtmlcoloredit

TQWJHTMLColorEditEx::TQWJHTMLColorEditEx(QWidget *owner) : QLineEdit(owner)
{
  setMaxLength(6);
  setText(QStringLiteral("000000"));
}

QString TQWJHTMLColorEditEx::ConvertToHTMLColor(TColor c)
{
  // Each channel is padded to two digits, so red 10 becomes "0A" and the later channels keep their
  // places.
  return QStringLiteral("%1%2%3")
      .arg(GetRValue(c), 2, 16, QLatin1Char('0'))
      .arg(GetGValue(c), 2, 16, QLatin1Char('0'))
      .arg(GetBValue(c), 2, 16, QLatin1Char('0'))
      .toUpper();
}

void TQWJHTMLColorEditEx::SetHTMLColor(const QString &v)
{
  QString s = v;
  s.remove(QLatin1Char('#'));
  setText(s.left(6));
  UpdateButton();
}

TColor TQWJHTMLColorEditEx::RGBColor() const
{
  // Shorter text is padded on the left and longer text is cut, so the six at() calls below stay in
  // range. "FF" is read as "0000FF", pure blue.
  const QString s = text().rightJustified(6, QLatin1Char('0'), true);
  int channel[3];
  for (int i = 0; i < 3; ++i) {
    const int hi = qwjhtmlcoloredit::HexDigit(s.at(2 * i)), lo = qwjhtmlcoloredit::HexDigit(s.at(2 * i + 1));
    channel[i] = (hi < 0 ? 0 : hi) * 16 + (lo < 0 ? 0 : lo);
  }
  return tavrin::RGBColor(channel[0], channel[1], channel[2]);
}

void TQWJHTMLColorEditEx::SetRGBColor(TColor c) { setText(ConvertToHTMLColor(c)); }

void TQWJHTMLColorEditEx::SetColorButton(TColorPickerButton *AButton)
{
  // The former button must be disconnected, or its changes would still reach the handler, which
  // reads the new button's colour. The QPointer becomes null when a button is destroyed, hence the
  // checks before each use.
  if (FColorButton)
    disconnect(FColorButton, nullptr, this, nullptr);
  FColorButton = AButton;
  if (AButton != nullptr)
    connect(AButton, &TColorPickerButton::OnChange, this, [this] {
      if (FColorButton)
        SetRGBColor(FColorButton->SelectionColor());
    });
  UpdateButton();
}

void TQWJHTMLColorEditEx::UpdateButton()
{
  if (FColorButton)
    FColorButton->SetSelectionColor(RGBColor());
}

void TQWJHTMLColorEditEx::keyPressEvent(QKeyEvent *e)
{
  if (e->matches(QKeySequence::Paste)) {
    SetHTMLColor(QApplication::clipboard()->text().trimmed());
    return;
  }
  if (e->matches(QKeySequence::Cut) || e->key() == Qt::Key_Delete)
    return; // the field always holds its six digits
  const QString t = e->text();
  const bool character = t.size() == 1 && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  // These keys can carry a one-character text, so they are named here to keep them from being
  // dropped as invalid characters.
  if (!character || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape ||
      e->key() == Qt::Key_Tab) {
    QLineEdit::keyPressEvent(e); // caret moves, shortcuts and the dialog's keys
    return;
  }
  QString buffer = text();
  if (buffer.isEmpty())
    buffer = QStringLiteral("000000");
  const QChar c = t.at(0);
  const int pos = cursorPosition();
  if (qwjhtmlcoloredit::HexDigit(c) >= 0) {
    if (pos >= 6)
      return;
    // Overwrites the digit after the caret: "12AB34" with the caret at 2 and "f" typed becomes
    // "12FB34". Text shorter than six digits grows at its end instead.
    if (pos < buffer.size())
      buffer[pos] = c.toUpper();
    else
      buffer.append(c.toUpper());
    setText(buffer);
    // setText moves the caret to the end, so it is put back after the text is set.
    setCursorPosition(pos + 1);
  } else if (c == QLatin1Char('\b')) {
    if (pos < 1)
      return;
    // Backspace zeroes the digit before the caret instead of removing it, so the other digits keep
    // their places: "12AB34" with the caret at 3 becomes "120B34".
    buffer[pos - 1] = QLatin1Char('0');
    setText(buffer);
    setCursorPosition(pos - 1);
  } else {
    return;
  }
  UpdateButton();
}

} // namespace tavrin
