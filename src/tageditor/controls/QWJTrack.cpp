/*
 * Shows a current and a total number in two spin edits and compares each with its original, where
 * -1 stands for no number. TQWJTrack gives each number its own padlock and works out its state
 * afresh from the values. TQWJTrackEx has no locks and keeps its state in a flag that its change
 * handlers update. In both, FLoading is set while code fills the spin edits, so that the handlers
 * do not take this for a user's change.
 */
#include "tageditor/controls/QWJTrack.h"

#include "ui/controls/QWJGraphicCheckbox.h"
#include "ui/controls/QWJSpinEditXP.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

namespace tavrin {

namespace {

// 0 and -5 both become -1, while 7 stays 7.
int KeptAsEmpty(int AValue) { return AValue <= 0 ? -1 : AValue; }

} // namespace

TQWJTrack::TQWJTrack(QWidget *AOwner) : TQWJFieldPanel(AOwner, false)
{
  FCheckBox->setObjectName(QStringLiteral("mCheckBox1"));
  FCheckBox->setGeometry(0, 4, 18, 17);
  mSpinEdit1 = new TQWJSpinEditXP(this);
  mSpinEdit1->setObjectName(QStringLiteral("mSpinEdit1"));
  mCheckBox2 = new TQWJGraphicCheckbox(this);
  mCheckBox2->setObjectName(QStringLiteral("mCheckBox2"));
  mCheckBox2->setFocusPolicy(Qt::NoFocus);
  mSpinEdit2 = new TQWJSpinEditXP(this);
  mSpinEdit2->setObjectName(QStringLiteral("mSpinEdit2"));
  // The creator places the four parts; until then they stand side by side.
  mSpinEdit1->setGeometry(50, 0, 60, 21);
  mCheckBox2->setGeometry(120, 4, 18, 17);
  mSpinEdit2->setGeometry(160, 0, 60, 21);
  for (TQWJSpinEditXP *spin : {mSpinEdit1, mSpinEdit2}) {
    spin->SetMinValue(0);
    spin->SetMaxValue(0);
    // Both numbers start disabled, in line with mEnabled, until SetcEnabled(true) is called.
    spin->SetControlEnabled(false);
    // Key presses go to the inner edit control that has the focus, so the filter must sit there to
    // see Alt+L.
    spin->SpinEditControl()->installEventFilter(this);
  }
  FCheckBox->setEnabled(false);
  mCheckBox2->setEnabled(false);
  resize(220, 21);
  setFixedHeight(21);
  FRightGap = -1;
  // The first padlock reports through CheckBoxClick; the second belongs to this class alone and
  // needs its own connection.
  connect(mCheckBox2, &TQWJGraphicCheckbox::OnCheckBoxClick, this, [this] { UpdateColor(); });
  connect(mSpinEdit1, &TQWJSpinEditXP::OnChange, this, [this] { Spin1Change(); });
  connect(mSpinEdit2, &TQWJSpinEditXP::OnChange, this, [this] { Spin2Change(); });
  UpdateColor();
}

void TQWJTrack::Show(TQWJSpinEditXP *ASpin, int AValue)
{
  // Without the flag, loading a number would run the change handlers and, for the current number,
  // emit SpinOnChange.
  FLoading = true;
  if (AValue == 0 || AValue < 0) {
    ASpin->SetSpinEditText(QString());
  } else {
    ASpin->SetValue(AValue);
  }
  FLoading = false;
}

void TQWJTrack::SetCurrentAndTotal(int ACurrent, int ATotal)
{
  // Each lock guards its own number: with 3 of 12 shown and the first padlock checked, loading 5
  // and 10 gives 3 of 10.
  if (Locked1())
    FState = true;
  else
    Show(mSpinEdit1, ACurrent < 1 ? 0 : ACurrent);
  if (Locked2())
    FState = true;
  else
    Show(mSpinEdit2, ATotal < 1 ? 0 : ATotal);
  UpdateColor();
}

void TQWJTrack::SetCurrent(int AValue)
{
  if (!Locked1())
    Show(mSpinEdit1, AValue);
}

void TQWJTrack::SetTotal(int AValue)
{
  if (!Locked2())
    Show(mSpinEdit2, AValue);
}

// Call this before SetCurrentAndTotal, whose closing UpdateColor then compares with these
// originals; nothing is repainted here.
void TQWJTrack::SetDefaultCurrentAndTotal(int ACurrent, int ATotal)
{
  FOrg1 = ACurrent == 0 ? -1 : ACurrent;
  FOrg2 = ATotal == 0 ? -1 : ATotal;
}

// Unlike SetCurrent this does not stop at the lock: it takes off the padlock, empties the number
// and forgets the original.
void TQWJTrack::ClearCurrent()
{
  FCheckBox->SetChecked(false);
  Show(mSpinEdit1, 0);
  FOrg1 = -1;
}

void TQWJTrack::ClearTotal()
{
  mCheckBox2->SetChecked(false);
  Show(mSpinEdit2, 0);
  FOrg2 = -1;
}

int TQWJTrack::CurrentTrack() const { return mSpinEdit1->Value(); }

// FLoading is not set here, so a change the spin edit reports is handled like a user's, signal
// included.
void TQWJTrack::SetCurrentTrack(int AValue) { mSpinEdit1->SetNewValue(AValue); }

int TQWJTrack::TotalTrack() const { return mSpinEdit2->Value(); }

void TQWJTrack::SetTotalTrack(int AValue) { mSpinEdit2->SetNewValue(AValue); }

bool TQWJTrack::Locked1() const { return FCheckBox->Checked(); }

void TQWJTrack::SetLocked1(bool AValue)
{
  FCheckBox->SetChecked(AValue);
  UpdateColor();
}

bool TQWJTrack::Locked2() const { return mCheckBox2->Checked(); }

void TQWJTrack::SetLocked2(bool AValue)
{
  mCheckBox2->SetChecked(AValue);
  UpdateColor();
}

// Nothing is remembered between calls: changing 3 to 4 and back to 3 leaves the field unmodified.
bool TQWJTrack::State() const { return CurrentTrack() != FOrg1 || TotalTrack() != FOrg2; }

void TQWJTrack::Spin1Change()
{
  if (FLoading)
    return;
  if (CurrentTrack() != FOrg1)
    FState = true;
  else if (TotalTrack() == FOrg2)
    FState = false;
  UpdateColor();
  Q_EMIT SpinOnChange(this);
}

void TQWJTrack::Spin2Change()
{
  if (FLoading)
    return;
  if (TotalTrack() != FOrg2)
    FState = true;
  else if (CurrentTrack() == FOrg1)
    FState = false;
  UpdateColor();
}

void TQWJTrack::UpdateColor()
{
  // Tests the class's own flag, not isEnabled(), because SetcEnabled disables the parts and leaves
  // the panel itself enabled.
  if (!mEnabled) {
    PaintControl(mSpinEdit1->SpinEditControl(), FieldColour(TFieldColour::Disabled));
    PaintControl(mSpinEdit2->SpinEditControl(), FieldColour(TFieldColour::Disabled));
    return;
  }
  // A lock wins over a change, and one number can be shown as changed while the other looks
  // normal.
  const auto colourOf = [](bool ALocked, bool AChanged) {
    return FieldColour(ALocked ? TFieldColour::Locked : AChanged ? TFieldColour::Changed : TFieldColour::Normal);
  };
  PaintControl(mSpinEdit1->SpinEditControl(), colourOf(Locked1(), CurrentTrack() != FOrg1));
  PaintControl(mSpinEdit2->SpinEditControl(), colourOf(Locked2(), TotalTrack() != FOrg2));
}

void TQWJTrack::SetcEnabled(bool AValue)
{
  mEnabled = AValue;
  for (TQWJSpinEditXP *spin : {mSpinEdit1, mSpinEdit2})
    spin->SetControlEnabled(AValue);
  FCheckBox->setEnabled(AValue);
  mCheckBox2->setEnabled(AValue);
  UpdateColor();
}

bool TQWJTrack::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (AEvent->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(AEvent);
    // Other modifier bits, such as the keypad's, are masked out, and Alt must stand alone:
    // Ctrl+Alt+L does not toggle a lock.
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier);
    if (key->key() == Qt::Key_L && mods == Qt::AltModifier) {
      if (AWatched == mSpinEdit1->SpinEditControl())
        SetLocked1(!Locked1());
      else if (AWatched == mSpinEdit2->SpinEditControl())
        SetLocked2(!Locked2());
      // Swallows the key, so the edit control does not act on it as well.
      return true;
    }
    if (AWatched == mSpinEdit1->SpinEditControl() || AWatched == mSpinEdit2->SpinEditControl())
      Q_EMIT OnKeyDown(key->key(), key->modifiers());
  }
  return QFrame::eventFilter(AWatched, AEvent);
}

// The disabled colour is read from the application palette once, here; a later palette change does
// not reach it.
TQWJTrackEx::TQWJTrackEx(QWidget *AOwner)
  : QFrame(AOwner), FDisabledColor(FromQColor(QApplication::palette().color(QPalette::Button)))
{
  setFrameShape(QFrame::NoFrame);
  FNameLabel1 = new QLabel(QStringLiteral("&Track: "), this);
  FNameLabel1->setObjectName(QStringLiteral("FNameLabel1"));
  FNameLabel1->move(0, 3);
  FSpinEdit1 = new TQWJSpinEditXP(this);
  FSpinEdit1->setObjectName(QStringLiteral("FSpinEdit1"));
  FSpinEdit1->setGeometry(64, 0, 65, 21);
  FNameLabel2 = new QLabel(QStringLiteral("of: "), this);
  FNameLabel2->setObjectName(QStringLiteral("FNameLabel2"));
  FNameLabel2->move(155, 3);
  FSpinEdit2 = new TQWJSpinEditXP(this);
  FSpinEdit2->setObjectName(QStringLiteral("FSpinEdit2"));
  FSpinEdit2->setGeometry(192, 0, 65, 21);
  // The buddy is the inner edit control, so the label's Alt+T puts the focus where the number is
  // typed.
  FNameLabel1->setBuddy(FSpinEdit1->SpinEditControl());
  FNameLabel2->setBuddy(FSpinEdit2->SpinEditControl());
  resize(257, 21);
  connect(FSpinEdit1, &TQWJSpinEditXP::OnChange, this, [this] { Spin1Change(); });
  connect(FSpinEdit2, &TQWJSpinEditXP::OnChange, this, [this] { Spin2Change(); });
}

void TQWJTrackEx::SetCurrent(int AValue)
{
  FOriginal1 = KeptAsEmpty(AValue);
  FLoading = true;
  FSpinEdit1->SetDefault(AValue);
  FLoading = false;
  // One flag covers both numbers, so loading either of them marks the whole pair as unmodified.
  // Load both before applying new values with SetNewCurrent or SetNewTotal.
  FState = false;
}

void TQWJTrackEx::SetTotal(int AValue)
{
  FOriginal2 = KeptAsEmpty(AValue);
  FLoading = true;
  FSpinEdit2->SetDefault(AValue);
  FLoading = false;
  FState = false;
}

// The original stays, so a different value counts as a change. The handler is held back during the
// write and then called once by hand, whether or not the spin edit reported anything.
void TQWJTrackEx::SetNewCurrent(int AValue)
{
  FLoading = true;
  FSpinEdit1->SetValue(AValue);
  FLoading = false;
  Spin1Change();
}

void TQWJTrackEx::SetNewTotal(int AValue)
{
  FLoading = true;
  FSpinEdit2->SetValue(AValue);
  // A total of 0 is shown as empty; FLoading is still set, so the passing 0 is not compared.
  if (AValue == 0)
    FSpinEdit2->SetSpinEditText(QString());
  FLoading = false;
  Spin2Change();
}

int TQWJTrackEx::Current() const { return FSpinEdit1->Value(); }

int TQWJTrackEx::Total() const { return FSpinEdit2->Value(); }

void TQWJTrackEx::Spin1Change()
{
  if (FLoading)
    return;
  if (Current() != FOriginal1)
    FState = true;
  else if (Total() == FOriginal2)
    FState = false;
}

void TQWJTrackEx::Spin2Change()
{
  if (FLoading)
    return;
  if (Total() != FOriginal2)
    FState = true;
  else if (Current() == FOriginal1)
    FState = false;
}

void TQWJTrackEx::SetcEnabled(bool AValue)
{
  FcEnabled = AValue;
  for (TQWJSpinEditXP *spin : {FSpinEdit1, FSpinEdit2}) {
    spin->SetControlEnabled(AValue);
    TQWJFieldPanel::PaintControl(spin->SpinEditControl(),
                                 AValue ? TQWJFieldPanel::FieldColour(TFieldColour::Normal) : FDisabledColor);
  }
  // The numbers are not kept for later: enabling the pair again shows empty fields until values
  // are loaded.
  if (!AValue)
    ResetControls();
}

void TQWJTrackEx::ResetControls()
{
  // Emptying is not taken as an edit; the originals and FState stay as they were.
  FLoading = true;
  FSpinEdit1->SetSpinEditText(QString());
  FSpinEdit2->SetSpinEditText(QString());
  FLoading = false;
}

} // namespace tavrin
