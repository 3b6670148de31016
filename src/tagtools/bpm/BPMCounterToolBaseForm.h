#pragma once

// The "Beats Per Minute Counter": the user taps "&Beat" along with the music and gets the counted tempo as a
// three-digit text. The clock is injectable so that the counting can be driven without waiting.
//
//   TBPMCounterToolBaseForm::GetBPM(owner, file, [](bool AOK, const QString &ABPM) { if (AOK) use(ABPM); });

#include "ui/forms/UIBaseForm.h"

#include <QString>

#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QTimer;

namespace tavrin {

class TBPMCounterToolBaseForm : public TUIBaseForm
{
public:
  // Milliseconds from any fixed moment; empty uses a steady clock of the window's own.
  using TClock = std::function<qint64()>;

  // What plays the file on "Play" (the program's current player); none leaves Play without effect.
  using TPlayFile = std::function<void(const QString &AFilename)>;

  TBPMCounterToolBaseForm(QWidget *AOwner, const QString &AFilename, TClock AClock = {}, TPlayFile APlayFile = {});

  // Opens the window for the file (no event loop of its own); ADone tells whether the user confirmed and the BPM.
  static void GetBPM(QWidget *AOwner, const QString &AFilename, TPlayFile APlayFile,
                     std::function<void(bool AOK, const QString &ABPM)> ADone);

  // The number in the BPM edit rounded half up, padded to three digits ("095"); "000" when it is not a number.
  QString BPM() const;
  static QString BPMTextOf(const QString &AEditText);
  int RoundedBPM() const { return Fbpm; }
  int Beats() const { return FBeats; }

  // The tool bar's commands and the timer's tick, callable directly.
  void BeatClick();
  void StopClick();
  void ClearClick();
  void PlayClick();
  void TimerTick();

  QLineEdit *BPMEdit() const { return FBPMEdit; }
  QLabel *TimeLabel() const { return FTimeLabel; }
  QLabel *BeatsLabel() const { return FBeatsLabel; }
  QAction *BeatAction() const { return FBeatAction; }
  QAction *StopAction() const { return FStopAction; }
  QAction *ClearAction() const { return FClearAction; }
  QTimer *Timer() const { return FTimer; }

protected:
  void showEvent(QShowEvent *AEvent) override;

private:
  void ResetCount();

  QString FFilename;
  TClock FClock;
  TPlayFile FPlayFile;
  int Fbpm = 0;
  int FBeats = 0;
  qint64 FStartTime = 0, FCurrTime = 0;
  bool FTicked = false;
  QLineEdit *FBPMEdit;
  QLabel *FTimeLabel, *FBeatsLabel;
  QAction *FBeatAction, *FStopAction, *FClearAction, *FPlayAction;
  QTimer *FTimer;
};

} // namespace tavrin
