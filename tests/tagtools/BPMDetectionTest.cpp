// Tempo detection on click tracks that sox makes at test time, beside bpm-tools and aubio's beat tracker; the
// range by the minimum-BPM option; subtracks and time ranges; the data-entry grid's Calculate BPM over files and
// subtracks; bad input; the tap counter on an injected clock.
#include "tagtools/actions/BPMDetection.h"
#include "services/tempo/BASSBPMManager.h"
#include "tagtools/bpm/BPMCounterToolBaseForm.h"
#include "tagtools/bpm/BPMTools.h"

#include "core/global/Z9DataTypes.h"
#include "shell/commands/ToolWindows.h"
#include "ui/controls/QWJSpeedButtonSpin.h"
#include "viewkit/grid/DataEnterFrame.h"
#include "tags/ToolFileList.h"
#include "ui/forms/MessageBoxesTesting.h"
#include "ui/forms/ProgressForms.h"
#include "core/helpers/SubtrackManager.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tavrin {
namespace {

// Runs a bash script with AArgs as $1, $2 and so on; the second "bash" fills $0. Because the paths
// come in as arguments, they need no escaping in the script text. A timeout or a non-zero exit
// gives an empty string, so scripts around tools that print nothing end in "&& echo ok" to make
// success visible.
QString BPMRun(const QString &AScript, const QStringList &AArgs)
{
  QProcess p;
  p.start(QStringLiteral("bash"), QStringList{QStringLiteral("-c"), AScript, QStringLiteral("bash")} + AArgs);
  if (!p.waitForFinished(120000) || p.exitCode() != 0)
    return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

// A click every beat for ASeconds: a 10 ms square burst, then silence to the next beat.
void MakeClickTrack(const QString &APath, double ABPM, int ASeconds)
{
  // 30 seconds at 90 BPM make 45 beats; a part of a beat is dropped, so 20 seconds at 128 BPM make
  // 42 beats and a file slightly shorter than 20 seconds.
  const int beats = int(ASeconds * ABPM / 60.0);
  // The burst itself takes 0.01 s of the beat: at 120 BPM a beat lasts 0.5 s and the silence 0.49
  // s. Six decimals keep the error from adding up over the track.
  const QString pad = QString::number(60.0 / ABPM - 0.01, 'f', 6);
  // sox's repeat counts the further copies after the first one, hence beats - 1.
  ASSERT_FALSE(BPMRun(QStringLiteral("sox -n -r 44100 -c 2 \"$1\" synth 0.01 square 200 vol 0.5 pad 0 $2 repeat $3 "
                                     "&& echo ok"),
                      {APath, pad, QString::number(beats - 1)})
                   .isEmpty());
}

// bpm-tools over the samples sox decodes, in a range that holds every tempo of the tests.
double BPMToolsOf(const QString &APath)
{
  // bpm reads bare mono float samples at 44100 Hz from its input, which is the form sox is told to
  // write. If a tool is missing, the empty output turns into 0 and the comparison fails.
  return BPMRun(QStringLiteral("sox \"$1\" -t raw -r 44100 -e float -c 1 - | bpm -m 60 -x 190"), {APath})
      .trimmed()
      .toDouble();
}

// aubio's beat tracker: the tempo of the median interval between its beats (its own summary averages over the
// beats it skipped).
double AubioOf(const QString &APath)
{
  // aubio prints the time of one beat per line, in seconds. The tempo comes from the gaps between
  // neighbours, so a late first beat does no harm.
  std::vector<double> times;
  for (const QString &line : BPMRun(QStringLiteral("aubio beat -H 128 \"$1\""), {APath}).split(QLatin1Char('\n')))
    if (!line.trimmed().isEmpty())
      times.push_back(line.trimmed().toDouble());
  std::vector<double> gaps;
  for (size_t i = 1; i < times.size(); ++i)
    gaps.push_back(times[i] - times[i - 1]);
  // With fewer than two beats there is no gap to measure; 0 stands for no tempo.
  if (gaps.empty())
    return 0;
  // Puts the middle gap in its place without sorting the rest. A beat the tracker skipped makes
  // one gap twice as long, which hardly moves the median but would pull an average down. A median
  // gap of 0.5 s gives 60 / 0.5 = 120.
  std::nth_element(gaps.begin(), gaps.begin() + long(gaps.size() / 2), gaps.end());
  return 60.0 / gaps[gaps.size() / 2];
}

// AOther doubled or halved to the octave of ABPM: the trackers may follow every other beat.
double BPMSameOctave(double AOther, double ABPM)
{
  // The range runs from ABPM / √2 to ABPM * √2, about one octave, so doubling or halving lands
  // near ABPM itself. For 174 it is 123 to 247, and an answer of 87 becomes 174. A 0 stays 0 and
  // fails the comparison with a real tempo.
  return AOther > 0 ? TBASSBPMManager::FoldIntoRange(AOther, int(ABPM / std::sqrt(2.0)), int(ABPM * std::sqrt(2.0)) + 1)
                    : 0;
}

// Gives each test a temporary folder of its own, deleted with the fixture, so the same file names
// can be used again in several tests.
class BPMDetectionTest : public ::testing::Test
{
protected:
  QString P(const QString &AName) const { return QDir(Dir.path()).filePath(AName); }
  QTemporaryDir Dir;
};

TEST_F(BPMDetectionTest, ClickTracksWithinOneBPMBesideBpmToolsAndAubio)
{
  for (const double nominal : {90.0, 120.0, 128.0, 174.0}) {
    SCOPED_TRACE(nominal);
    // The number prints without decimals, as in "click128.wav"; the lossy check after the loop
    // opens that file by name, so 128 has to stay among the tempos.
    const QString wav = P(QStringLiteral("click%1.wav").arg(nominal));
    MakeClickTrack(wav, nominal, 30);
    // Option 120 allows 45 to 245, so all four tempos come back as they are and not halved.
    const double ours = TBASSBPMManager::GetBPMForFile(wav, 120);
    EXPECT_NEAR(ours, nominal, 1.0);
    EXPECT_NEAR(ours, BPMToolsOf(wav), 1.0);
    EXPECT_NEAR(ours, BPMSameOctave(AubioOf(wav), ours), 1.0);
  }
  // Through a lossy coder too: FFmpeg decodes what lame made.
  const QString mp3 = P(QStringLiteral("click.mp3"));
  ASSERT_FALSE(BPMRun(QStringLiteral("lame --quiet -V 4 \"$1\" \"$2\" && echo ok"),
                      {P(QStringLiteral("click128.wav")), mp3})
                   .isEmpty());
  EXPECT_NEAR(TBASSBPMManager::GetBPMForFile(mp3, 120), 128.0, 1.0);
}

// Checks the ranges, then the folding on plain numbers, then both together on a real file.
TEST_F(BPMDetectionTest, TheMinimumOptionChoosesTheRangeTheTempoIsFoldedInto)
{
  struct Case
  {
    int Option;
    uint8_t Min, Max;
  };
  for (const Case c : {Case{50, 45, 160}, Case{80, 45, 200}, Case{120, 45, 245}}) {
    // A fresh manager for each option, since a value that is not an option keeps the earlier range
    // and would hide a missing one.
    TBASSBPMManager m;
    m.SetBPM(c.Option);
    EXPECT_EQ(m.MinBPM(), c.Min) << c.Option;
    EXPECT_EQ(m.MaxBPM(), c.Max) << c.Option;
    // Any other value leaves the range as it was.
    m.SetBPM(100);
    EXPECT_EQ(m.MinBPM(), c.Min);
    EXPECT_EQ(m.MaxBPM(), c.Max);
  }
  struct Fold
  {
    double In;
    int Min, Max;
    double Out;
  };
  // 174 is over 160 and halves to 87; 30 is under 45 and doubles to 60; 500 needs two halvings,
  // 250 and then 125. A range of 0 to 0 means no folding, and a tempo of 0 stays 0 where doubling
  // would never reach the minimum.
  for (const Fold f : {Fold{174, 45, 160, 87}, Fold{174, 45, 245, 174}, Fold{30, 45, 245, 60}, Fold{500, 45, 200, 125},
                       Fold{174, 0, 0, 174}, Fold{0, 45, 160, 0}})
    EXPECT_DOUBLE_EQ(TBASSBPMManager::FoldIntoRange(f.In, f.Min, f.Max), f.Out) << f.In << " " << f.Max;

  const QString wav = P(QStringLiteral("fast.wav"));
  MakeClickTrack(wav, 174, 30);
  // One file, two answers: option 50 ends at 160, so 174 is halved, while option 80 reaches up to
  // 200 and keeps it.
  EXPECT_NEAR(TBASSBPMManager::GetBPMForFile(wav, 50), 87.0, 1.0);
  EXPECT_NEAR(TBASSBPMManager::GetBPMForFile(wav, 80), 174.0, 1.0);
}

// The mixed file is 20 seconds at 90 BPM followed by close to 20 seconds at 128. Each stretch has
// a tempo of its own, so a measurement over the wrong part shows in the result.
TEST_F(BPMDetectionTest, SubtracksAndTimeRangesMeasureTheirOwnStretch)
{
  const QString slow = P(QStringLiteral("slow.wav")), fast = P(QStringLiteral("fast.wav")), mix = P(QStringLiteral("mix.wav"));
  MakeClickTrack(slow, 90, 20);
  MakeClickTrack(fast, 128, 20);
  ASSERT_FALSE(BPMRun(QStringLiteral("sox \"$1\" \"$2\" \"$3\" && echo ok"), {slow, fast, mix}).isEmpty());

  TSubtrackManager lengths;
  // A subtrack carries a length and no start: the second begins where the first ends, at 20
  // seconds, exactly where the tempo of the file changes.
  for (const int seconds : {20, 20}) {
    TSubtrack s;
    s.SongLength = seconds;
    lengths.AddSubtrack(s);
  }
  const QString xml = lengths.ToXML();
  EXPECT_NEAR(TBASSBPMManager::GetBPMForSubtrack(mix, xml, 0, 120), 90.0, 1.0);
  // Indexes count from 0, so 1 is the fast half; index 2 is already past the list and gives 0
  // below.
  EXPECT_NEAR(TBASSBPMManager::GetBPMForSubtrack(mix, xml, 1, 120), 128.0, 1.0);
  EXPECT_NEAR(TBASSBPMManager::GetBPMForSubtrackByTimes(mix, 20, 40, 120), 128.0, 1.0);
  // An end past the file measures to its end.
  EXPECT_NEAR(TBASSBPMManager::GetBPMForSubtrackByTimes(mix, 20, 400, 120), 128.0, 1.0);

  TSubtrackManager noLengths;
  noLengths.AddSubtrack(TSubtrack{});
  struct Nothing
  {
    const char *Why;
    double BPM;
  };
  // A stretch that cannot be worked out gives a tempo of 0 and no error, and callers must take 0
  // as "not measured".
  for (const Nothing n : {Nothing{"no cue points", TBASSBPMManager::GetBPMForSubtrack(mix, noLengths.ToXML(), 0, 120)},
                          Nothing{"no subtracks", TBASSBPMManager::GetBPMForSubtrack(mix, QString(), 0, 120)},
                          Nothing{"index past the list", TBASSBPMManager::GetBPMForSubtrack(mix, xml, 2, 120)},
                          Nothing{"end before start", TBASSBPMManager::GetBPMForSubtrackByTimes(mix, 30, 10, 120)}})
    EXPECT_EQ(n.BPM, 0.0) << n.Why;
}

// Four ways to have no tempo: text under an audio name, zero bytes, a missing file, and a proper
// WAV that holds nothing but silence. The last one decodes without trouble, so the detector itself
// has to say 0 there.
TEST_F(BPMDetectionTest, BadInputGivesNoTempo)
{
  QFile text(P(QStringLiteral("notes.mp3")));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write(QByteArray(4096, 'x'));
  text.close();
  QFile zeros(P(QStringLiteral("zeros.mp3")));
  ASSERT_TRUE(zeros.open(QIODevice::WriteOnly));
  zeros.write(QByteArray(65536, '\0'));
  zeros.close();
  const QString silence = P(QStringLiteral("silence.wav"));
  ASSERT_FALSE(BPMRun(QStringLiteral("sox -n -r 44100 -c 2 \"$1\" trim 0 5 && echo ok"), {silence}).isEmpty());
  for (const QString &name : {QStringLiteral("notes.mp3"), QStringLiteral("zeros.mp3"), QStringLiteral("missing.mp3"),
                              QStringLiteral("silence.wav")})
    EXPECT_EQ(TBASSBPMManager::GetBPMForFile(P(name), 120), 0.0) << name.toStdString();
}

TEST_F(BPMDetectionTest, TheActionScriptsBPMKindReachesTheDetector)
{
  const QString wav = P(QStringLiteral("c.wav"));
  MakeClickTrack(wav, 120, 20);
  // Here a missing tempo is an empty optional and not 0, so the value must be tested before it is
  // read. BPMText then gives a whole number, whatever decimals were measured.
  const std::optional<double> bpm = DetectFileTempo(wav, 120);
  ASSERT_TRUE(bpm);
  EXPECT_EQ(BPMText(*bpm), QStringLiteral("120"));
  EXPECT_FALSE(DetectFileTempo(P(QStringLiteral("missing.mp3")), 120));
}

TEST_F(BPMDetectionTest, TheGridsCalculateBPMFillsFilesAndSubtracksOfClickTracks)
{
  const QString slow = P(QStringLiteral("slow.wav")), fast = P(QStringLiteral("fast.wav")), mix = P(QStringLiteral("mix.wav"));
  MakeClickTrack(slow, 90, 20);
  MakeClickTrack(fast, 128, 20);
  ASSERT_FALSE(BPMRun(QStringLiteral("sox \"$1\" \"$2\" \"$3\" && echo ok"), {slow, fast, mix}).isEmpty());
  // The frame measures with the program's beat detection of its own.
  TDataEnterFrame frame;
  // The result is read back from the model by the key "cn_bpm", so that column has to be there
  // before the rows are set.
  std::vector<TListColumn> columns;
  for (const char *key : {"cn_title", "cn_path", "cn_filename", "cn_length", "cn_bpm"}) {
    TListColumn column;
    column.Key = QString::fromLatin1(key);
    column.Caption = column.Key;
    columns.push_back(column);
  }
  frame.Model().SetColumns(columns);
  // Sets up one working mode with its rows, starts the measurement and waits for it. The callback
  // writes to a local variable, so the wait has to come before the return.
  const auto run = [&frame](TWorkingMode AMode, const std::vector<std::pair<QString, int>> &ARows) {
    frame.SetWorkingMode(AMode);
    std::vector<TEditNode> rows(ARows.size());
    for (size_t r = 0; r < ARows.size(); ++r) {
      // The places in Data follow the order of the columns: 1 is the folder, 2 the file name, 3
      // the length in seconds.
      rows[r].Data[1] = QFileInfo(ARows[r].first).path();
      rows[r].Data[2] = QFileInfo(ARows[r].first).fileName();
      rows[r].Data[3] = ARows[r].second;
    }
    frame.Model().SetRows(std::move(rows));
    bool done = false;
    frame.CalculateBPM([&done] { done = true; });
    EXPECT_TRUE(QTest::qWaitFor([&done] { return done; }, 60000));
    std::vector<int> bpm;
    for (int r = 0; r < frame.Model().rowCount(); ++r)
      bpm.push_back(frame.Model().GetContentInt(u"cn_bpm", r));
    return bpm;
  };
  EXPECT_EQ(run(wmAudioFiles, {{slow, 0}, {fast, 0}}), (std::vector<int>{90, 128}));
  // Subtrack rows have no file of their own: the source file and its whole length of 40 seconds
  // are set here. The first row covers 0 to 20; the second has length 0 and is still measured as
  // the fast rest of the file.
  frame.SetSubtrackSource(mix, 40);
  EXPECT_EQ(run(wmSubtracks, {{QString(), 20}, {QString(), 0}}), (std::vector<int>{90, 128}));
}

TEST_F(BPMDetectionTest, TheEditorPagesAutoAndManualButtonsFillItsBPMField)
{
  const QString wav = P(QStringLiteral("c.wav"));
  MakeClickTrack(wav, 128, 20);
  // Makes "AutoBPM" and "BPMCounterForm" known to OpenToolWindow, by which they are opened below.
  RegisterBPMTools({});
  QWidget page;
  auto *field = new TQWJSpeedButtonSpin(&page);
  // The requests hand over the page and not the field, so the field has to be found by its object
  // name; under another name the result would have nowhere to go.
  field->setObjectName(QStringLiteral("ctrl_bpm_zzTBPM"));
  field->SetValue(0);

  QStringList messages;
  // Collects the texts and answers at once, so no message box waits for a click.
  SetMessageInterceptor([&messages](const TMessageRequest &ARequest) {
    messages << ARequest.Text;
    return TMessageAnswer{};
  });
  int told = 0;
  bool changed = false;
  // Counts the calls as well as keeping the last answer, so that a finish told twice, or not at
  // all, is noticed.
  const TToolWindowFinished finished = [&](bool AChanged, const TToolFileList &) {
    ++told;
    changed = AChanged;
  };
  // Auto: measured on a worker, the field filled once the answer is back.
  ASSERT_TRUE(OpenToolWindow(QStringLiteral("AutoBPM"), TToolWindowRequest{{}, {}, {wav}, 0, &page, finished},
                             QStringLiteral("Auto BPM")));
  // Meanwhile its progress window and the busy cursor, gone when the answer is in.
  ASSERT_TRUE(TVoidProgressForm::Instance());
  // No events have been handled since the tool was opened, so the worker's answer cannot have been
  // delivered yet and these checks do not race with it.
  EXPECT_TRUE(TVoidProgressForm::Instance()->isVisible());
  EXPECT_EQ(TVoidProgressForm::Instance()->FilenameLabel()->text(), QStringLiteral("c.wav"));
  ASSERT_TRUE(QApplication::overrideCursor());
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  ASSERT_TRUE(QTest::qWaitFor([&] { return told == 1; }, 60000));
  EXPECT_EQ(TVoidProgressForm::Instance(), nullptr);
  // A null cursor means the override stack is empty: the busy cursor was taken back as often as it
  // was set.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(changed);
  EXPECT_EQ(field->Value(), 128);
  EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
  // A field that holds a tempo already keeps it: nothing is measured, no progress window opens.
  for (const int held : {128, 97}) {
    SCOPED_TRACE(held);
    field->SetValue(held);
    // 128 is the tempo of the file and 97 is not; both must stay. The finish is told before
    // OpenToolWindow returns, so the count is checked without waiting.
    const int before = told;
    ASSERT_TRUE(OpenToolWindow(QStringLiteral("AutoBPM"), TToolWindowRequest{{}, {}, {wav}, 0, &page, finished},
                               QStringLiteral("Auto BPM")));
    EXPECT_EQ(TVoidProgressForm::Instance(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(told, before + 1);
    EXPECT_FALSE(changed);
    EXPECT_EQ(field->Value(), held);
  }
  // A file without a tempo leaves the empty field as it was, and says so.
  field->SetValue(0);
  ASSERT_TRUE(field->IsEmpty());
  ASSERT_TRUE(OpenToolWindow(QStringLiteral("AutoBPM"),
                             TToolWindowRequest{{}, {}, {P(QStringLiteral("missing.mp3"))}, 0, &page, finished},
                             QStringLiteral("Auto BPM")));
  ASSERT_TRUE(TVoidProgressForm::Instance());
  // The fourth call: one from the first measurement, two from the fields that held a tempo, one
  // from this file.
  ASSERT_TRUE(QTest::qWaitFor([&] { return told == 4; }, 60000));
  EXPECT_EQ(TVoidProgressForm::Instance(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(changed);
  EXPECT_TRUE(field->IsEmpty());
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0], NoTempoFoundText(P(QStringLiteral("missing.mp3"))));
  EXPECT_TRUE(messages[0].contains(QStringLiteral("\"missing.mp3\""))) << messages[0].toStdString();
  // The interceptor refers to the local list, so it is removed while the list still exists.
  SetMessageInterceptor({});

  // Manual: the counted tempo goes in on OK only, over a tempo the field holds.
  field->SetValue(128);
  // Cancel comes first, while the field still holds 128; OK then replaces it, and 95.4 goes in as
  // 95.
  for (const bool ok : {false, true}) {
    ASSERT_TRUE(OpenToolWindow(QStringLiteral("BPMCounterForm"), TToolWindowRequest{{}, {}, {wav}, 0, &page, finished},
                               QStringLiteral("Manual BPM")));
    TBPMCounterToolBaseForm *counter = nullptr;
    // Looks for the window on each turn of the event loop. The visibility test passes over a
    // counter from the round before that is closed but may not be deleted yet.
    ASSERT_TRUE(QTest::qWaitFor([&] {
      for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = dynamic_cast<TBPMCounterToolBaseForm *>(w); f && f->isVisible())
          counter = f;
      return counter != nullptr;
    }));
    counter->BPMEdit()->setText(QStringLiteral("95.4"));
    const int before = told;
    ok ? counter->accept() : counter->reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return told == before + 1; }));
    EXPECT_EQ(changed, ok);
    EXPECT_EQ(field->Value(), ok ? 95 : 128);
  }
}

// The clock is the variable "now", moved by hand, and the player a lambda that notes the path, so
// the test neither sleeps nor plays anything. The timer's ticks are called directly, with no event
// loop running in between.
TEST(BPMCounterTest, TapsCountAgainstTheTimerOnAnInjectedClock)
{
  qint64 now = 1000000;
  QString played;
  TBPMCounterToolBaseForm form(nullptr, QStringLiteral("/music/a.mp3"), [&now] { return now; },
                               [&played](const QString &AFile) { played = AFile; });
  form.show();
  EXPECT_FALSE(form.StopAction()->isEnabled());
  EXPECT_TRUE(form.ClearAction()->isEnabled());
  EXPECT_FALSE(form.Timer()->isActive());

  // The first tap starts the clock and counts as beat 1, but it has no interval to give a tempo.
  // While the timer runs, Stop is available and Clear is not; after StopClick it is the other way
  // round.
  form.BeatClick();
  EXPECT_TRUE(form.Timer()->isActive());
  EXPECT_EQ(form.Timer()->interval(), 50);
  EXPECT_TRUE(form.StopAction()->isEnabled());
  EXPECT_FALSE(form.ClearAction()->isEnabled());
  // A second tap before any tick has no interval yet.
  form.BeatClick();
  EXPECT_TRUE(form.BPMEdit()->text().isEmpty());
  EXPECT_EQ(form.Beats(), 1);

  // The order matters: the clock moves, the tick takes over the elapsed time, then the tap uses
  // it. One interval in 500 ms gives 60000 / 500 = 120.
  now += 500;
  form.TimerTick();
  form.BeatClick();
  EXPECT_EQ(form.BPMEdit()->text(), QStringLiteral("120.00"));
  // Two intervals in 1000 ms give 120 again: the tempo is beats less one over the whole time.
  now += 500;
  form.TimerTick();
  form.BeatClick();
  EXPECT_EQ(form.BPMEdit()->text(), QStringLiteral("120.00"));
  EXPECT_EQ(form.RoundedBPM(), 120);
  EXPECT_EQ(form.BPM(), QStringLiteral("120"));
  EXPECT_EQ(form.Beats(), 3);
  // The label is brought up to date by the tick, which came before the third tap, so it still says
  // 2 while Beats() is 3. The next tick shows 3.
  EXPECT_EQ(form.BeatsLabel()->text(), QStringLiteral("2"));

  // 500 + 500 + 64000 ms make 65 seconds, shown as 01:05. Time goes on without taps, and the count
  // stays at 3.
  now += 64000;
  form.TimerTick();
  EXPECT_EQ(form.TimeLabel()->text(), QStringLiteral("01:05"));
  EXPECT_EQ(form.BeatsLabel()->text(), QStringLiteral("3"));

  form.StopClick();
  EXPECT_FALSE(form.Timer()->isActive());
  EXPECT_FALSE(form.StopAction()->isEnabled());
  EXPECT_TRUE(form.ClearAction()->isEnabled());
  form.ClearClick();
  EXPECT_EQ(form.Beats(), 0);
  EXPECT_TRUE(form.BPMEdit()->text().isEmpty());
  EXPECT_EQ(form.TimeLabel()->text(), QStringLiteral("00:00"));
  EXPECT_EQ(form.BeatsLabel()->text(), QStringLiteral("0"));

  form.PlayClick();
  EXPECT_EQ(played, QStringLiteral("/music/a.mp3"));
}

// The text always has at least three digits: 99.5 goes up to "100", 99.49 down to "099", and 7
// becomes "007". Empty text, words and negative numbers give "000", which therefore stands for no
// usable tempo.
TEST(BPMCounterTest, TheBPMTextIsRoundedHalfUpToThreeDigits)
{
  struct Case
  {
    const char *Edit, *BPM;
  };
  for (const Case c : {Case{"99.5", "100"}, Case{"99.49", "099"}, Case{"95", "095"}, Case{"7", "007"},
                       Case{"174.00", "174"}, Case{"", "000"}, Case{"fast", "000"}, Case{"-3", "000"}})
    EXPECT_EQ(TBPMCounterToolBaseForm::BPMTextOf(QLatin1String(c.Edit)), QLatin1String(c.BPM)) << c.Edit;
}

} // namespace
} // namespace tavrin
