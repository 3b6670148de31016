/*
 * Builds an integer field from a line edit and two arrow buttons. Keys are handled in the edit;
 * arrow clicks travel through the spin button's signals to UpClick and DownClick of the composite,
 * which write to the same edit. A text change comes back through TextChanged, which compares it
 * with the reference text and emits OnChange. FQuiet silences that step while the composite sets
 * the text itself. A text that is no integer reads as -1 throughout, so stepping up from an empty
 * field needs its own case.
 */
#include "ui/controls/QWJSpinEditXP.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace tavrin {

// ---- the edit ------------------------------------------------------------------------------------------------

TQWJSpinEditEditControl::TQWJSpinEditEditControl(QWidget *owner) : QLineEdit(owner)
{
  setText(QStringLiteral("0"));
}

int TQWJSpinEditEditControl::Value() const
{
  // An empty text and a number too large for int both fail the conversion and read as -1.
  bool ok = false;
  const int v = text().trimmed().toInt(&ok, 10);
  return ok ? v : -1;
}

int TQWJSpinEditEditControl::CheckValue(int v) const
{
  // Equal limits, such as the initial 0 and 0, mean no limits. Ordering the pair first matters
  // because std::clamp is undefined when its lower bound exceeds the upper. With limits 0 and
  // 9999, 10000 becomes 9999.
  if (FMinValue != FMaxValue)
    v = std::clamp(v, std::min(FMinValue, FMaxValue), std::max(FMinValue, FMaxValue));
  return v;
}

void TQWJSpinEditEditControl::SetValue(int v) { setText(QString::number(CheckValue(v))); }

void TQWJSpinEditEditControl::Beep()
{
  QApplication::beep();
  Q_EMIT Beeped();
}

void TQWJSpinEditEditControl::keyPressEvent(QKeyEvent *e)
{
  if (e->key() == Qt::Key_Up) {
    if (isReadOnly())
      Beep();
    else
      SetValue(Value() == -1 ? 1 : Value() + Increment);
    return;
  }
  if (e->key() == Qt::Key_Down) {
    if (isReadOnly())
      Beep();
    else
      SetValue(Value() - Increment);
    return;
  }
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    e->ignore(); // the dialog's default button takes it
    return;
  }
  // Cut and paste change the text without a character key, so they are tested before the character
  // filter and follow the same switches as editing.
  if (e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Paste)) {
    if (EditorEnabled && !isReadOnly())
      QLineEdit::keyPressEvent(e);
    else
      Beep();
    return;
  }
  const QString t = e->text();
  // Keys without text, such as Home or the side arrows, and combinations with Ctrl or Alt skip the
  // filter and go straight to the line edit.
  if (t.size() == 1 && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    const QChar c = t.at(0);
    const bool control = c.unicode() < 0x20 || c.unicode() == 0x7F;
    bool accept;
    if (!EditorEnabled)
      accept = control && c != QLatin1Char('\b');
    else
      accept = control || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLocale().decimalPoint().at(0);
    if (!accept) {
      Beep();
      return;
    }
  }
  QLineEdit::keyPressEvent(e);
}

void TQWJSpinEditEditControl::focusInEvent(QFocusEvent *e)
{
  QLineEdit::focusInEvent(e);
  if (AutoSelect)
    selectAll();
}

void TQWJSpinEditEditControl::focusOutEvent(QFocusEvent *e)
{
  // Typing is not clamped key by key, since a number may pass through values below the minimum:
  // with limits 10 and 99, the 2 of 25 is too small. The check comes on leaving. An empty field
  // reads -1, so with limits 0 and 9999 it becomes "0". It runs before the base handler, which
  // emits editingFinished, so listeners see the corrected text.
  const int v = Value();
  if (CheckValue(v) != v)
    SetValue(v);
  QLineEdit::focusOutEvent(e);
}

// ---- one arrow -----------------------------------------------------------------------------------------------

TTimerSpeedButton::TTimerSpeedButton(bool AUp, QWidget *owner) : QAbstractButton(owner), FUp(AUp)
{
  setObjectName(AUp ? QStringLiteral("UpButton") : QStringLiteral("DownButton"));
  setToolTip(AUp ? QStringLiteral("Up") : QStringLiteral("Down"));
  setFocusPolicy(Qt::NoFocus); // the edit takes the keys: Up and Down do what the arrows do
  // While the arrow is held, the base class emits clicked again at each interval, so a repeat
  // takes the same path as a single click.
  setAutoRepeat(true);
  setAutoRepeatDelay(400);
  setAutoRepeatInterval(100);
  // Has the arrow repainted when the pointer enters or leaves, which keeps the hover look in
  // Render current.
  setAttribute(Qt::WA_Hover);
}

// Draws into a picture of the button's size, which paintEvent then copies to the screen. With
// themes the style draws panel and arrow; without them it draws a bevel and the glyph goes on top.
QImage TTimerSpeedButton::Render() const
{
  QImage img(size(), QImage::Format_ARGB32_Premultiplied);
  img.fill(palette().color(QPalette::Button));
  QPainter p(&img);
  const bool pressed = isDown();
  if (TQWJGraphicHelper::ThemesEnabled()) {
    QStyleOption opt;
    opt.initFrom(this);
    opt.state |= pressed ? QStyle::State_Sunken : QStyle::State_Raised;
    if (underMouse())
      opt.state |= QStyle::State_MouseOver;
    style()->drawPrimitive(QStyle::PE_PanelButtonTool, &opt, &p, this);
    style()->drawPrimitive(FUp ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &opt, &p, this);
  } else {
    QStyleOptionButton opt;
    opt.initFrom(this);
    opt.state |= pressed ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &opt, &p, this);
    if (!Glyph.isNull()) {
      // The centred glyph moves one pixel right and down while pressed, as does the focus frame
      // below, where the bool serves as the offset.
      const int shift = pressed ? 1 : 0;
      p.drawImage((width() - Glyph.width()) / 2 + shift, (height() - Glyph.height()) / 2 + shift, Glyph);
    }
  }
  if (FocusRect)
    IAccessibleControl::DrawFocusFrame(p, this, rect().adjusted(3, 3, -3, -3).translated(pressed, pressed));
  return img;
}

void TTimerSpeedButton::paintEvent(QPaintEvent *)
{
  const QImage img = Render();
  QPainter p(this);
  p.drawImage(0, 0, img);
}

// ---- the spin button -----------------------------------------------------------------------------------------

TSpinButton::TSpinButton(QWidget *owner)
    : QWidget(owner), FUp(new TTimerSpeedButton(true, this)), FDown(new TTimerSpeedButton(false, this))
{
  setObjectName(QStringLiteral("SpinButton"));
  setFocusPolicy(Qt::NoFocus);
  FUp->Glyph = TQWJGraphicHelper::LoadPNGResource(QStringLiteral("XpSpinUp"));
  FDown->Glyph = TQWJGraphicHelper::LoadPNGResource(QStringLiteral("XpSpinDown"));
  connect(FUp, &QAbstractButton::clicked, this, &TSpinButton::OnUpClick);
  connect(FDown, &QAbstractButton::clicked, this, &TSpinButton::OnDownClick);
  // Focus moves on the press, before the click changes the number, so the edit already has the
  // focus when the step arrives.
  connect(FUp, &QAbstractButton::pressed, this, &TSpinButton::ArrowPressed);
  connect(FDown, &QAbstractButton::pressed, this, &TSpinButton::ArrowPressed);
  resize(20, 21);
  // A hidden widget gets its resize event only when shown, so the arrows are placed here once by
  // hand.
  LayoutArrows();
}

void TSpinButton::SetControlEnabled(bool v)
{
  FUp->setEnabled(v);
  FDown->setEnabled(v);
}

void TSpinButton::ArrowPressed()
{
  // A press on an arrow gives the focus to the edit it serves.
  if (FFocusControl && FFocusControl->focusPolicy() != Qt::NoFocus && FFocusControl->isEnabled() &&
      !FFocusControl->hasFocus())
    FFocusControl->setFocus(Qt::MouseFocusReason);
}

void TSpinButton::LayoutArrows()
{
  const int w = std::max(width(), 15);
  // At up to 96 dpi the arrows have a fixed height of 11. With themes they cover rows 0 to 10 and
  // 10 to 20, sharing row 10 so that their borders merge; without themes the upper one starts at
  // -1 and they just touch. At higher dpi the height is split: 33 gives 16 for the upper, and the
  // lower runs from 15 for 18 rows.
  if (logicalDpiY() <= 96) {
    FUp->setGeometry(0, TQWJGraphicHelper::ThemesEnabled() ? 0 : -1, w, 11);
    FDown->setGeometry(0, 10, w, 11);
  } else {
    const int upH = height() / 2;
    FUp->setGeometry(0, 0, w, upH);
    FDown->setGeometry(0, upH - 1, w, height() - upH + 1);
  }
}

void TSpinButton::resizeEvent(QResizeEvent *) { LayoutArrows(); }

// click() emits the same signal as the mouse and does nothing on a disabled arrow.
void TSpinButton::keyPressEvent(QKeyEvent *e)
{
  if (e->key() == Qt::Key_Up)
    FUp->click();
  else if (e->key() == Qt::Key_Down)
    FDown->click();
  else
    QWidget::keyPressEvent(e);
}

// ---- the composite -------------------------------------------------------------------------------------------

TQWJSpinEditXP::TQWJSpinEditXP(QWidget *owner)
    : QWidget(owner), FEdit(new TQWJSpinEditEditControl(this)), FButton(new TSpinButton(this))
{
  FEdit->setObjectName(QStringLiteral("SpinEditControl"));
  QFont f(QStringLiteral("Tahoma"));
  f.setPointSize(8);
  FEdit->setFont(f);
  FEdit->setGeometry(0, 0, 30, 21);
  FButton->setGeometry(30, 0, 21, 22);
  FButton->SetFocusControl(FEdit);
  // The composite is no stop of its own; the edit is reached by Tab. The policy is set before the proxy: a
  // widget hands a policy set later on to its proxy.
  setFocusPolicy(Qt::NoFocus);
  setFocusProxy(FEdit);
  // The filter sees the edit's keys before the edit does.
  FEdit->installEventFilter(this);
  connect(FEdit, &QLineEdit::textChanged, this, &TQWJSpinEditXP::TextChanged);
  connect(FButton, &TSpinButton::OnUpClick, this, &TQWJSpinEditXP::UpClick);
  connect(FButton, &TSpinButton::OnDownClick, this, &TQWJSpinEditXP::DownClick);
  resize(80, 21);
  // Replaces the provisional positions above: of 80 pixels, the button keeps its 21 at x 59 and
  // the edit gets 59.
  AdjustWidth(80);
}

TColor TQWJSpinEditXP::SpinColor() const { return FromQColor(FEdit->palette().color(QPalette::Base)); }

void TQWJSpinEditXP::SetSpinColor(TColor c)
{
  QPalette p = FEdit->palette();
  p.setColor(QPalette::Base, ToQColor(c));
  FEdit->setPalette(p);
}

TColor TQWJSpinEditXP::ControlColor() const { return FromQColor(palette().color(QPalette::Window)); }

void TQWJSpinEditXP::SetControlColor(TColor c)
{
  QPalette p = palette();
  p.setColor(QPalette::Window, ToQColor(c));
  setPalette(p);
  // A child widget does not paint its Window colour unless this is on.
  setAutoFillBackground(true);
}

void TQWJSpinEditXP::SetControlEnabled(bool v)
{
  FEdit->setEnabled(v);
  FButton->SetControlEnabled(v);
}

void TQWJSpinEditXP::AdjustWidth(int AWidth)
{
  resize(AWidth, height());
  const int bw = FButton->width();
  FButton->move(AWidth - bw, 0);
  // The edit is one pixel taller than the composite, and its width stops at 0 when the button
  // alone fills the space.
  FEdit->setGeometry(0, 0, std::max(0, AWidth - bw), height() + 1);
}

void TQWJSpinEditXP::resizeEvent(QResizeEvent *)
{
  const int bw = FButton->width();
  FButton->move(width() - bw, 0);
  FEdit->setGeometry(0, 0, std::max(0, width() - bw), height() + 1);
}

void TQWJSpinEditXP::TextChanged()
{
  if (FQuiet)
    return;
  // The comparison is by text: typing the reference text again clears the state, while "012"
  // against "12" counts as changed.
  FState = FEdit->text() != FOriginalText;
  Q_EMIT OnChange();
}

// Loads a value without emitting OnChange.
void TQWJSpinEditXP::SetDefault(int AValue)
{
  FQuiet = true;
  if (AValue < 1) {
    FEdit->SetValue(0);
    FEdit->clear();
  } else {
    FEdit->SetValue(AValue);
  }
  FQuiet = false;
  // Read back after clamping, so with limits 0 and 99 a default of 150 makes "99" the reference
  // text.
  FOriginalText = FEdit->text();
  FState = false;
}

void TQWJSpinEditXP::SetNewValue(int AValue)
{
  // The text signal is held back and OnChange is emitted by hand, so listeners get exactly one
  // signal, even when the text stays the same.
  FQuiet = true;
  FEdit->SetValue(AValue);
  FQuiet = false;
  FState = FEdit->text() != FOriginalText;
  Q_EMIT OnChange();
}

void TQWJSpinEditXP::UpClick()
{
  if (FEdit->isReadOnly()) {
    FEdit->Beep();
    return;
  }
  const int v = FEdit->Value();
  int next = v == -1 ? 1 : v + FEdit->Increment;
  // A maximum of 0 counts as no upper limit here. With a maximum of 99, a step from 99 gives 100
  // and is cut back to 99.
  if (FEdit->MaxValue() != 0)
    next = std::min(next, FEdit->MaxValue());
  FEdit->SetValue(next);
}

void TQWJSpinEditXP::DownClick()
{
  if (FEdit->isReadOnly()) {
    FEdit->Beep();
    return;
  }
  // The minimum is applied here too, because the edit does not clamp while its limits are equal.
  // From an empty field, -1 less 1 is -2, which a minimum of 0 raises to 0.
  FEdit->SetValue(std::max(FEdit->Value() - FEdit->Increment, FEdit->MinValue()));
}

bool TQWJSpinEditXP::eventFilter(QObject *o, QEvent *e)
{
  // Only reports the key and lets it pass on to the edit, so a listener that reads Value still
  // gets the number from before the key.
  if (o == FEdit && e->type() == QEvent::KeyPress)
    Q_EMIT OnKeyDown(static_cast<QKeyEvent *>(e)->key());
  return QWidget::eventFilter(o, e);
}

} // namespace tavrin
