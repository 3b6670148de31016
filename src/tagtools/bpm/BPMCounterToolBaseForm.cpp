/*
 * Counts a tempo from the user's taps: the first tap starts a series, and each later one divides
 * the beats so far by the time elapsed and writes the result into the edit. Time reaches the
 * calculation through the timer, whose TimerTick stores the clock value that BeatClick then uses.
 * Whether a series is running is held in the enabled state of FStopAction, not in a separate flag.
 * The value handed out by GetBPM is read from the edit, so a number typed by hand counts as well
 * as a tapped one.
 */
#include "tagtools/bpm/BPMCounterToolBaseForm.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace tavrin {

TBPMCounterToolBaseForm::TBPMCounterToolBaseForm(QWidget *AOwner, const QString &AFilename, TClock AClock,
                                                 TPlayFile APlayFile)
    : TUIBaseForm(AOwner, QStringLiteral("BPMCounterForm")), FFilename(AFilename), FClock(std::move(AClock)),
      FPlayFile(std::move(APlayFile))
{
  // The shared pointer keeps the timer alive as long as the clock function, and copies of that
  // function count from the same start.
  if (!FClock) {
    auto steady = std::make_shared<QElapsedTimer>();
    steady->start();
    FClock = [steady] { return steady->elapsed(); };
  }
  setWindowTitle(QStringLiteral("Beats Per Minute Counter"));
  ToolNameLabel()->setText(QStringLiteral("Beats Per Minute Counter"));
  HeaderInfoLabel()->setText(QStringLiteral("Click the Beat button to count the beat"));

  auto *layout = new QVBoxLayout(EmbedPanel());
  auto *bar = new QToolBar(EmbedPanel());
  bar->setObjectName(QStringLiteral("ToolBar"));
  // Builds one tool bar command: the action is owned by the window, named for lookup and wired to
  // a member function.
  const auto action = [this, bar](const char *AName, const QString &ACaption, void (TBPMCounterToolBaseForm::*ASlot)()) {
    auto *a = new QAction(ACaption, this);
    a->setObjectName(QLatin1String(AName));
    // Given as the button's own text, the caption keeps its underlined letter, and the button answers Alt and it.
    a->setIconText(ACaption);
    connect(a, &QAction::triggered, this, ASlot);
    bar->addAction(a);
    return a;
  };
  FBeatAction = action("BeatAction", QStringLiteral("&Beat"), &TBPMCounterToolBaseForm::BeatClick);
  FStopAction = action("StopAction", QStringLiteral("&Stop"), &TBPMCounterToolBaseForm::StopClick);
  FClearAction = action("ClearAction", QStringLiteral("&Clear"), &TBPMCounterToolBaseForm::ClearClick);
  FPlayAction = action("PlayAction", QStringLiteral("Play"), &TBPMCounterToolBaseForm::PlayClick);
  layout->addWidget(bar);

  auto *form = new QFormLayout;
  FBPMEdit = new QLineEdit(EmbedPanel());
  FBPMEdit->setObjectName(QStringLiteral("bpmEdit"));
  // Alt+E moves the focus to the edit through the buddy; Alt+B already belongs to the Beat
  // command.
  auto *bpmLabel = new QLabel(QStringLiteral("B&eats Per Minute:"), EmbedPanel());
  bpmLabel->setObjectName(QStringLiteral("BPMLabel"));
  bpmLabel->setBuddy(FBPMEdit);
  form->addRow(bpmLabel, FBPMEdit);
  FTimeLabel = new QLabel(QStringLiteral("00:00"), EmbedPanel());
  FTimeLabel->setObjectName(QStringLiteral("timeLabel"));
  auto *elapsedLabel = new QLabel(QStringLiteral("Elapsed Time:"), EmbedPanel());
  elapsedLabel->setObjectName(QStringLiteral("ElapsedLabel"));
  form->addRow(elapsedLabel, FTimeLabel);
  FBeatsLabel = new QLabel(QStringLiteral("0"), EmbedPanel());
  FBeatsLabel->setObjectName(QStringLiteral("beatsLabel"));
  auto *numberLabel = new QLabel(QStringLiteral("Number Of Beats:"), EmbedPanel());
  numberLabel->setObjectName(QStringLiteral("NumberOfBeatsLabel"));
  form->addRow(numberLabel, FBeatsLabel);
  layout->addLayout(form);
  layout->addStretch();

  auto *ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OKButton"));
  ok->setDefault(true);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  ButtonBar()->addStretch();
  ButtonBar()->addWidget(ok);
  ButtonBar()->addWidget(cancel);

  FTimer = new QTimer(this);
  // The interval also sets how fine the measurement is, since BeatClick uses the time of the last
  // tick, not of the tap itself.
  FTimer->setInterval(50);
  connect(FTimer, &QTimer::timeout, this, &TBPMCounterToolBaseForm::TimerTick);
  // Writes to the edit and both labels, so it has to come after they are created.
  ResetCount();
  AfterConstruction();
  SizeBeforeShowing(sizeHint());
}

// The empty clock makes the constructor use its own steady one. ADone is called on cancel too,
// with the text of the edit at that moment, so callers must check the flag first.
void TBPMCounterToolBaseForm::GetBPM(QWidget *AOwner, const QString &AFilename, TPlayFile APlayFile,
                                     std::function<void(bool, const QString &)> ADone)
{
  auto *form = new TBPMCounterToolBaseForm(AOwner, AFilename, {}, std::move(APlayFile));
  OpenModal(form, AOwner, [form, done = std::move(ADone)](bool AOK) {
    if (done)
      done(AOK, form->BPM());
  });
}

void TBPMCounterToolBaseForm::ResetCount()
{
  FBeats = 0;
  FBPMEdit->clear();
  FTimeLabel->setText(QStringLiteral("00:00"));
  FBeatsLabel->setText(QStringLiteral("0"));
}

// Each showing starts from zero with no series running: Stop disabled, Clear enabled and the timer
// halted.
void TBPMCounterToolBaseForm::showEvent(QShowEvent *AEvent)
{
  TUIBaseForm::showEvent(AEvent);
  ResetCount();
  FStopAction->setEnabled(false);
  FClearAction->setEnabled(true);
  FTimer->stop();
}

// When the tempo is computed, FBeats equals the number of intervals since the first tap, because
// it is raised only afterwards. With ticks at 500 and 1000 ms, a tap at 500 gives 60 / 0.5 * 1 =
// 120 and one at 1000 gives 60 / 1.0 * 2 = 120.
void TBPMCounterToolBaseForm::BeatClick()
{
  // Starting a running timer restarts its interval, so the next tick comes a full 50 ms after the
  // latest tap.
  FTimer->start();
  if (!FStopAction->isEnabled()) {
    FStopAction->setEnabled(true);
    FClearAction->setEnabled(false);
    FBeats = 1;
    FStartTime = FClock();
    // FCurrTime may still hold a time from an earlier series, so it must not be used until the
    // timer has ticked again.
    FTicked = false;
    return;
  }
  // The interval is the one the timer measured; before its first tick there is none to divide by.
  const qint64 elapsed = FCurrTime - FStartTime;
  // A tap that arrives this early is not counted either. The check on elapsed also prevents a
  // division by zero when the clock has not advanced.
  if (!FTicked || elapsed <= 0)
    return;
  const double bpm = 60.0 / (double(elapsed) / 1000.0) * FBeats;
  FBPMEdit->setText(QString::number(bpm, 'f', 2));
  Fbpm = int(std::lround(bpm));
  ++FBeats;
}

void TBPMCounterToolBaseForm::TimerTick()
{
  FCurrTime = FClock();
  FTicked = true;
  const qint64 elapsed = std::max<qint64>(0, FCurrTime - FStartTime);
  // Minutes are not wrapped into hours: 83000 ms shows as 01:23 and 3600000 ms as 60:00.
  FTimeLabel->setText(QStringLiteral("%1:%2")
                          .arg(elapsed / 60000, 2, 10, QLatin1Char('0'))
                          .arg((elapsed / 1000) % 60, 2, 10, QLatin1Char('0')));
  FBeatsLabel->setText(QString::number(FBeats));
}

// Ends the series but keeps the tempo and the labels; the next tap starts a new series at one
// beat.
void TBPMCounterToolBaseForm::StopClick()
{
  FStopAction->setEnabled(false);
  FTimer->stop();
  FClearAction->setEnabled(true);
}

void TBPMCounterToolBaseForm::ClearClick()
{
  ResetCount();
}

void TBPMCounterToolBaseForm::PlayClick()
{
  if (FPlayFile && !FFilename.isEmpty())
    FPlayFile(FFilename);
}

// Text that is not a number, is not finite or is not above zero gives "000". The parsing expects a
// decimal point whatever the locale, as BeatClick writes it: "94.50" becomes "095", while "94,5"
// gives "000". Three digits are a minimum width, so 1234 stays "1234".
QString TBPMCounterToolBaseForm::BPMTextOf(const QString &AEditText)
{
  bool ok = false;
  const double value = AEditText.trimmed().toDouble(&ok);
  const long rounded = ok && std::isfinite(value) && value > 0 ? long(std::floor(value + 0.5)) : 0;
  return QStringLiteral("%1").arg(rounded, 3, 10, QLatin1Char('0'));
}

QString TBPMCounterToolBaseForm::BPM() const
{
  return BPMTextOf(FBPMEdit->text());
}

} // namespace tavrin
