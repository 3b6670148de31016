// The CD ripper on a virtual X display of 1280x800 over a disc image made here: the disc's tracks come as ticked
// rows, the album typed into the pane reaches every row as its field is left, and "Rip" rips the tracks behind the
// progress window into the library. The window is this test program itself, run again with the child test's
// filter; it tells what happens in a report file. Set TAVRIN_CD_RIPPER_SCREENSHOT to a file to keep the picture
// (docs/screenshots/cd-ripper.png).

#include "../ui/ProgramOnDisplay.h"

#include "../ui/FreshSettings.h"
#include "common/DiscImages.h"
#include "common/TestTranslation.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "discs/rip/CDRipForm.h"
#include "ui/forms/MessageBoxesTesting.h"
#include "viewkit/grid/DataEnterFrame.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace tavrin {
namespace {

const char *const kCDRipperReport = "TAVRIN_CD_RIPPER_REPORT";

TEST(CDRipperOnDisplayChild, ShowsTheWindow)
{
  test::TChildReport out(kCDRipperReport);
  if (!out.Asked())
    GTEST_SKIP() << "run by CDRipperOnDisplay";
  ASSERT_TRUE(out.IsOpen());
  auto say = [&](const QString &ALine) { out.Say(ALine); };
  test::UseFreshSettings();
  test::TestTranslation();
  // Five entries make five tracks: the wait for five grid rows below and the "added\t5" on the
  // other side depend on this count.
  const test::TDiscImage image =
      test::MakeDiscImage({{900, 440}, {1200, 660}, {450, 330}, {1500, 880}, {700, 550}}, QStringLiteral("ripdisc"));
  TRegTavrin &reg = *Glo()->Reg();
  reg.SetPREFS_CDRip_OutputFolder(test::MakeTempDir(QStringLiteral("ripped")));
  reg.SetPREFS_CDRip_LastFormat(emToMP3);
  reg.SetPREFS_CDRipAddToDB(true);
  // The boxes at the end are told, not shown.
  SetMessageInterceptor([&](const TMessageRequest &ARequest) {
    say(QStringLiteral("told\t") + ARequest.Text.section(QLatin1Char('\n'), 0, 0));
    return TMessageAnswer{};
  });
  TCDRipServices services;
  // The cue file's path stands in for a drive's name, so the form reads the image as its one
  // drive.
  services.Drives = [cue = image.Cue] { return QStringList{cue}; };
  services.AlbumWithCDID = [](const QString &) { return false; };
  services.Volume = [](int) { return 1; };
  services.AddToLibrary = [&](const QStringList &AFiles, const QString &, int) {
    // The last three parts of the path are kept, album artist, album and file name, so the line
    // does not depend on the temporary folder. value(0) gives an empty text for an empty list,
    // where at(0) would assert.
    say(QStringLiteral("added\t%1\t%2").arg(AFiles.size()).arg(AFiles.value(0).section(QLatin1Char('/'), -3)));
  };
  services.Eject = [&](const QString &) { say(QStringLiteral("ejected")); };
  bool closed = false;
  QPointer<TCDRipForm> form = new TCDRipForm(nullptr, services);
  form->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(form, &QDialog::finished, qApp, [&] { closed = true; });
  QObject::connect(form->AlbumPane(), &TAlbumInfoFrame::FieldLeft, qApp, [&](QWidget *AControl) {
    // Row 4 is the last of the five, so its value shows that the text got as far as the end of the
    // grid. Leaving another field writes no line.
    if (AControl == form->AlbumPane()->AlbumArtistComboBox())
      say(QStringLiteral("albumartist\t") + form->Grid()->Model().GetContent(u"cn_albumartist", 4));
  });
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  form->setGeometry(40, 40, 1180, 660);
  // The disc is read while the event loop runs, so both are awaited: the end of the reading and
  // the full number of rows.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Reading() && form->Grid()->Model().rowCount() == 5; }, 30000));
  QTest::qWait(300);
  const QRect frame = form->frameGeometry();
  say(QStringLiteral("place\t%1\t%2\t%3\t%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()));
  say(test::ButtonLine(QStringLiteral("album"), form->AlbumPane()->AlbumComboBox()));
  say(test::ButtonLine(QStringLiteral("albumartist"), form->AlbumPane()->AlbumArtistComboBox()));
  say(test::ButtonLine(QStringLiteral("rip"), form->RipButton()));
  // An enabled button gives "ready\t1", the line the other side waits for; a disabled one gives
  // "ready\t0" and lets that wait run out.
  say(QStringLiteral("ready\t%1").arg(form->RipButton()->isEnabled()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 180000));
  SetMessageInterceptor({});
}

class CDRipperOnDisplay : public test::TProgramOnDisplay
{
protected:
  void SetUp() override
  {
    // GTEST_SKIP returns from SetUp here, so no display is started, and the test's body is not
    // run.
    if (!test::HaveProgram(QStringLiteral("sox")) || !test::HaveProgram(QStringLiteral("lame")))
      GTEST_SKIP() << "sox or lame missing";
    SetUpDisplay(QStringLiteral("1280x800x24"), QStringLiteral("cdripper"));
  }
  QPoint Button(const QString &AName) const
  {
    QString line;
    // The tab after the name matters: without it "album" would also match the line of
    // "albumartist".
    EXPECT_TRUE(WaitForLine([&](const QString &l) { return l.startsWith(QStringLiteral("button\t") + AName + u'\t'); }, 0,
                            1000, &line));
    const QStringList f = line.split(QLatin1Char('\t'));
    return f.size() == 4 ? QPoint(f[2].toInt(), f[3].toInt()) : QPoint();
  }
  bool Type(const QString &AText) const
  {
    // The delay is in milliseconds between keystrokes.
    return Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), AText});
  }
  bool Keys(const QString &AKey) const { return Xdo({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80"), AKey}); }
};

TEST_F(CDRipperOnDisplay, TheAlbumTypedInThePaneIsRippedIntoTheLibrary)
{
  qputenv(kCDRipperReport, FReport.toLocal8Bit());
  StartProgram(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=CDRipperOnDisplayChild.ShowsTheWindow")});
  qunsetenv(kCDRipperReport);
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("ready\t1"); }, 0, 90000));
  ASSERT_TRUE(ClickAt(Button(QStringLiteral("album"))));
  ASSERT_TRUE(Type(QStringLiteral("First Light")));
  // This click also takes the focus out of the album field, which hands its text to the rows.
  ASSERT_TRUE(ClickAt(Button(QStringLiteral("albumartist"))));
  ASSERT_TRUE(Type(QStringLiteral("The Band")));
  // Tab leaves the album artist field, and that makes the child write the line awaited next.
  ASSERT_TRUE(Keys(QStringLiteral("Tab")));
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("albumartist\tThe Band"); }, 0, 20000));
  ShootReportedWindow(QSize(1280, 800), QStringLiteral("cd-ripper.png"), "TAVRIN_CD_RIPPER_SCREENSHOT");
  ASSERT_TRUE(ClickAt(Button(QStringLiteral("rip"))));
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l.startsWith(QLatin1String("added\t")); }, 0, 120000));
  QString added;
  // The line is already in the report, so this second look just fetches its text and a second is
  // enough.
  WaitForLine([](const QString &l) { return l.startsWith(QLatin1String("added\t")); }, 0, 1000, &added);
  // The pane's album artist and album became the folders; no track artist was typed, so the file
  // name has "Unknown Artist".
  EXPECT_EQ(added.toStdString(), "added\t5\tThe Band/First Light/01 - Unknown Artist - track01.mp3");
  EXPECT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("ejected"); }, 0, 20000));
  EXPECT_TRUE(WaitForLine([](const QString &l) { return l.startsWith(QLatin1String("told\t")); }, 0, 20000));
}

} // namespace
} // namespace tavrin
