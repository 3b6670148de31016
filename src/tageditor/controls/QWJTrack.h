#pragma once

// The lockable pair of current and total numbers (track and total tracks, disc and total discs): two padlocks,
// two spin edits, each number locked and compared on its own. And the quick edit panel's pair without locks.

#include "ui/controls/QWJFieldPanel.h"

#include <QFrame>

class QLabel;

namespace tavrin {

class TQWJGraphicCheckbox;
class TQWJSpinEditXP;

class TQWJTrack : public TQWJFieldPanel
{
  Q_OBJECT

public:
  explicit TQWJTrack(QWidget *AOwner = nullptr);

  // A number whose padlock is checked stays (and the field counts as modified); below 1 empties it.
  void SetCurrentAndTotal(int ACurrent, int ATotal);
  void SetCurrent(int AValue);
  void SetTotal(int AValue);
  // The originals (0 kept as -1); what is shown stays.
  void SetDefaultCurrentAndTotal(int ACurrent, int ATotal);
  void ClearCurrent();
  void ClearTotal();
  int CurrentTrack() const;
  void SetCurrentTrack(int AValue);
  int TotalTrack() const;
  void SetTotalTrack(int AValue);
  bool Locked1() const;
  void SetLocked1(bool AValue);
  bool Locked2() const;
  void SetLocked2(bool AValue);
  bool State() const override;
  void UpdateColor() override;
  bool cEnabled() const { return mEnabled; }
  void SetcEnabled(bool AValue);
  bool SaveField() const { return true; }
  TQWJSpinEditXP *SpinEdit1() const { return mSpinEdit1; }
  TQWJSpinEditXP *SpinEdit2() const { return mSpinEdit2; }
  TQWJGraphicCheckbox *CheckBox1() const { return FCheckBox; }
  TQWJGraphicCheckbox *CheckBox2() const { return mCheckBox2; }

Q_SIGNALS:
  // The current number changed (not the total).
  void SpinOnChange(QObject *ASender);

protected:
  void CheckBoxClick() override { UpdateColor(); }
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  void Spin1Change();
  void Spin2Change();
  void Show(TQWJSpinEditXP *ASpin, int AValue);

  TQWJGraphicCheckbox *mCheckBox2;
  TQWJSpinEditXP *mSpinEdit1;
  TQWJSpinEditXP *mSpinEdit2;
  bool mEnabled = false;
  int FOrg1 = -1;
  int FOrg2 = -1;
  bool FState = false;
  bool FLoading = false;
};

class TQWJTrackEx : public QFrame
{
  Q_OBJECT

public:
  explicit TQWJTrackEx(QWidget *AOwner = nullptr);

  // The original (0 or less kept as -1) and the shown value; unmodified.
  void SetCurrent(int AValue);
  void SetTotal(int AValue);
  void SetNewCurrent(int AValue);
  void SetNewTotal(int AValue);
  int Current() const;
  int Total() const;
  bool State() const { return FState; }
  void SetState(bool AValue) { FState = AValue; }
  bool cEnabled() const { return FcEnabled; }
  // Disabling empties both numbers.
  void SetcEnabled(bool AValue);
  void ResetControls();
  TQWJSpinEditXP *SpinEdit1() const { return FSpinEdit1; }
  TQWJSpinEditXP *SpinEdit2() const { return FSpinEdit2; }

private:
  void Spin1Change();
  void Spin2Change();

  TColor FDisabledColor;
  int FOriginal1 = -1;
  int FOriginal2 = -1;
  QLabel *FNameLabel1;
  QLabel *FNameLabel2;
  TQWJSpinEditXP *FSpinEdit1;
  TQWJSpinEditXP *FSpinEdit2;
  bool FState = false;
  bool FcEnabled = true;
  bool FLoading = false;
};

} // namespace tavrin
