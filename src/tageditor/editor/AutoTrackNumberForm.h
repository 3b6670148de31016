#pragma once

// "Auto Track Numbering": asks for the first track number and whether each number carries the total. The
// numbering itself is the caller's; the dialog only remembers the "Include total tracks" choice.

#include <QDialog>

#include <functional>

class QCheckBox;

namespace tavrin {

class TQWJSpinEditXP;

class TAutoTrackNumberForm : public QDialog
{
public:
  explicit TAutoTrackNumberForm(QWidget *AOwner = nullptr);

  // The dialog's result; with OK the start number and the choice are set and the choice is stored, otherwise
  // both outputs stay as they were.
  static int AutoTrackNumbering(int &AInitialTrack, bool &AUseMinMax, QWidget *AOwner = nullptr);
  // Called with the dialog just before it is shown (the tests answer it through this).
  static void SetShowing(std::function<void(TAutoTrackNumberForm &)> AShowing);

  TQWJSpinEditXP *TrackSpin() const { return FTrack; }
  QCheckBox *UseMinMaxCheckBox() const { return FUseMinMax; }

private:
  TQWJSpinEditXP *FTrack;
  QCheckBox *FUseMinMax;
};

} // namespace tavrin
