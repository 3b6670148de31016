// "Subtrack Splitter" on a virtual X display of 1024x768, used from the keyboard: Alt+D reaches the destination
// field, Return presses the default "Split", Escape closes the window. The message that tells how many files were
// written is answered by the child and reported. The window is this test program itself, run again with the child test's filter; it
// tells what happens in a report file. Set TAVRIN_SPLITTER_SCREENSHOT to a file to keep the picture
// (docs/screenshots/subtrack-splitter.png).

#include "../ui/ProgramOnDisplay.h"

#include "../ui/FreshSettings.h"
#include "common/TestTranslation.h"
#include "core/global/Z9Global.h"
#include "core/helpers/SubtrackManager.h"
#include "tags/QWJAudioFile.h"
#include "tags/ThrededTagUpdateManager.h"
#include "tagtools/splitter/SubtrackSplitterForm.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

const char *const kSplitterReport = "TAVRIN_SPLITTER_REPORT";
// Hands the child the MP3 file to split, which the parent made in SetUp, beside the report path
// above.
const char *const kSplitterSource = "TAVRIN_SPLITTER_SOURCE";

TEST(SubtrackSplitterOnDisplayChild, ShowsTheWindow)
{
  test::TChildReport out(kSplitterReport);
  if (!out.Asked())
    GTEST_SKIP() << "run by SubtrackSplitterOnDisplay";
  ASSERT_TRUE(out.IsOpen());
  auto say = [&](const QString &ALine) { out.Say(ALine); };
  test::UseFreshSettings();
  test::TestTranslation();
  const QString source = qEnvironmentVariable(kSplitterSource);
  // The subtracks into the source's tag, as the subtrack editor leaves them.
  {
    TSubtrackManager manager;
    for (int i = 0; i < 3; ++i) {
      TSubtrack s;
      s.Title = QStringLiteral("Part %1").arg(i + 1);
      // Three lengths of 10 fill the 30 seconds of sound that SetUp gives the source.
      s.SongLength = 10;
      manager.AddSubtrack(s);
    }
    TQWJAudioFile af;
    ASSERT_TRUE(af.LoadFromFile(source));
    // The subtracks travel as XML inside the tag: the tag is saved to a cache file and that cache
    // is then applied to the source. This must be done before the form gets the file name, as the
    // form is to find them there.
    af.SetSubtracks(manager.ToXML());
    const QString cache = Glo()->GetUniqueID32Filename();
    af.SaveID3v2CacheAsFile(cache);
    ASSERT_TRUE(TThrededTagUpdateManager::ApplyCachedTags(source, cache, QString(), QString(), -1, false, false,
                                                          nullptr, true, false, nullptr));
  }
  SetMessageInterceptor([&](const TMessageRequest &ARequest) {
    // Just the text up to the first line break is reported, because the parent reads the report
    // line by line and compares this one as a whole.
    say(QStringLiteral("message\t") + ARequest.Text.section(QLatin1Char('\n'), 0, 0));
    return TMessageAnswer{mrOk, false};
  });
  TSubtrackSplitterForm form(nullptr);
  form.SetFilename(source);
  QObject::connect(&form, &TSubtrackSplitterForm::SplitFinished, &form,
                   [&](bool AError) { say(QStringLiteral("split\t%1").arg(AError ? 1 : 0)); });
  // Found by object name, so renaming the field in the form breaks this test.
  auto *dest = form.findChild<QLineEdit *>(QStringLiteral("DestEdit"));
  QObject::connect(dest, &QLineEdit::textChanged, &form, [&](const QString &AText) { say(QStringLiteral("dest\t") + AText); });
  bool done = false;
  QObject::connect(&form, &QDialog::finished, &form, [&] { done = true; });
  form.open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  const QRect frame = form.frameGeometry();
  say(QStringLiteral("place\t%1\t%2\t%3\t%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()));
  say(QStringLiteral("ready"));
  // The wait keeps Qt's event loop turning, so the form handles the parent's key presses
  // meanwhile; "finished" sets the flag that ends it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 120000));
  say(QStringLiteral("closed"));
  SetMessageInterceptor({});
}

class SubtrackSplitterOnDisplay : public test::TProgramOnDisplay
{
protected:
  void SetUp() override
  {
    // A skip in SetUp keeps the test body from running, so nothing is started without the two
    // encoding tools.
    for (const char *tool : {"lame", "sox"})
      if (!test::HaveProgram(QString::fromLatin1(tool)))
        GTEST_SKIP() << tool << " missing";
    SetUpDisplay(QStringLiteral("1024x768x24"), QStringLiteral("splitter"));
    // A skip raised inside SetUpDisplay leaves that function alone, so SetUp has to ask for it and
    // return by itself.
    if (IsSkipped())
      return;
    const QString dir = test::MakeTempDir(QStringLiteral("splitshow"));
    const QString wav = dir + QStringLiteral("/source.wav");
    // Makes a mono sweep of 30 seconds from 300 to 3000 Hz; -R makes sox produce the same samples
    // on each run.
    ASSERT_EQ(test::RunProgram(QStringLiteral("sox"), {QStringLiteral("-R"), QStringLiteral("-n"), QStringLiteral("-r"),
                                                       QStringLiteral("22050"), QStringLiteral("-c"), QStringLiteral("1"),
                                                       wav, QStringLiteral("synth"), QStringLiteral("30"),
                                                       QStringLiteral("sine"), QStringLiteral("300-3000")}),
              0);
    // The blank in the name takes a path with a space through the environment, the tag writer and
    // the splitter.
    FSource = dir + QStringLiteral("/live set.mp3");
    ASSERT_EQ(test::RunProgram(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("-V"), QStringLiteral("9"), wav, FSource}), 0);
    FDest = test::MakeTempDir(QStringLiteral("splitout"));
  }
  // The pause of 80 ms between keys is put before the caller's keys, which xdotool presses in the
  // order given.
  bool Keys(const QStringList &AKeys) const
  {
    return Xdo(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80")} + AKeys);
  }
  QString FSource;
  QString FDest;
};

TEST_F(SubtrackSplitterOnDisplay, SplitsFromTheKeyboard)
{
  qputenv(kSplitterReport, FReport.toLocal8Bit());
  qputenv(kSplitterSource, FSource.toLocal8Bit());
  StartProgram(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=SubtrackSplitterOnDisplayChild.ShowsTheWindow")});
  qunsetenv(kSplitterReport);
  qunsetenv(kSplitterSource);
  // The child writes "ready" after its window is exposed, so no key is sent before there is a
  // window to take it.
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("ready"); }, 0, 90000));
  const QString window = FindWindow(QStringLiteral("Subtrack Splitter"));
  ASSERT_FALSE(window.isEmpty());
  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}));
  // Alt+D, select all, and the destination typed in.
  ASSERT_TRUE(Keys({QStringLiteral("alt+d"), QStringLiteral("ctrl+a")}));
  ASSERT_TRUE(Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), FDest}));
  // The field reports each change of its text, so many shorter "dest" lines come first. Waiting
  // for the one with the whole path makes sure that the last character has arrived before Return
  // starts the split.
  const QString typed = QStringLiteral("dest\t") + FDest;
  ASSERT_TRUE(WaitForLine([&](const QString &l) { return l == typed; }, 0, 30000));
  ShootReportedWindow(QSize(1024, 768), QStringLiteral("subtrack-splitter.png"), "TAVRIN_SPLITTER_SCREENSHOT");

  ASSERT_TRUE(Keys({QStringLiteral("Return")}));
  QString split, message;
  // "split\t0" stands for a run without an error, as the child writes 1 when the signal carries
  // true.
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l.startsWith(QLatin1String("split\t")); }, 0, 60000, &split));
  EXPECT_EQ(split, QStringLiteral("split\t0"));
  // The message has its own line, so its place before or after the split line does not matter;
  // once the split is reported it gets a much shorter limit.
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l.startsWith(QLatin1String("message\t")); }, 0, 1000, &message));
  EXPECT_EQ(message, QStringLiteral("message\tSuccessfully extracted 3 subtracks from file:"));
  // The folder was made fresh for this test, so the three files can come from this run alone.
  EXPECT_EQ(QDir(FDest).entryList({QStringLiteral("track*.mp3")}, QDir::Files).size(), 3);

  // Escape ends the dialog, which lets the child leave its wait, write "closed" and finish.
  ASSERT_TRUE(Keys({QStringLiteral("Escape")}));
  EXPECT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("closed"); }, 0, 15000));
}

} // namespace
} // namespace tavrin
