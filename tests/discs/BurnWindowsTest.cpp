// The burner windows on a stand-in drive (and the data burner on a pseudo-drive over a file): the data
// compilation's folders, names, duplicates and its fit against the free space, a burn read back by isoinfo and a
// failed one; the audio compilation's 4797 seconds, Fill disc, the drive's modes and test mode, the checks before
// a burn, a burn of a file converted to WAV whose samples reach the drive, and the messages after a failure.
#include "discs/burn/AudioCDBurnerExForm.h"
#include "discs/burn/BurningForm.h"
#include "discs/burn/DataCDBurnerForm.h"

#include "../ui/FreshSettings.h"
#include "common/FakeBurnerDrive.h"
#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "core/global/Z9Global.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <QAction>
#include <QApplication>
#include <QThread>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <atomic>

using namespace tavrin;
using namespace tavrin::disc;
using namespace tavrin::test;

namespace {

class BurnWindows : public ::testing::Test
{
protected:
  void SetUp() override
  {
    UseFreshSettings();
    TestTranslation();
    // Answers yes to each message box at once, so no modal box can block a test, and keeps the
    // texts in order for comparison.
    SetMessageInterceptor([this](const TMessageRequest &ARequest) {
      Messages << ARequest.Text;
      return TMessageAnswer{mrYes, false};
    });
  }
  // The interceptor holds a pointer to this fixture, so it has to be taken out before the fixture
  // is destroyed.
  void TearDown() override { SetMessageInterceptor({}); }

  template <typename TForm> void Show(TForm &AForm)
  {
    AForm.show();
    // The drive search runs on after show(), so the tests wait until it is over and has found a
    // drive. What depends on the drive, such as the burn modes or the free space, is checked after
    // that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !AForm.Scanning() && !AForm.Devices().isEmpty(); }, 10000));
  }

  // Expected messages are taken from the translation by index, so the tests follow a change of
  // wording but not a change of numbering.
  static QString DataText(int AIndex) { return TTavrinTranslationEngine::GetInstance().DataCDString(AIndex); }
  static QString AudioText(int AIndex) { return TTavrinTranslationEngine::GetInstance().AudioCDString(AIndex); }

  TFakeDrives Drives;
  QStringList Messages;
};

QString MakeFile(const QString &ADir, const QString &AName, qint64 ASize)
{
  // AName may hold folders, as "Album/CD 2/02 Second.mp3" does; they are made first. The content
  // is just the letter x, enough for the data burner tests, which look at names and sizes.
  const QString path = ADir + QLatin1Char('/') + AName;
  QDir().mkpath(QFileInfo(path).absolutePath());
  WriteAll(path, QByteArray(ASize, 'x'));
  return path;
}

// A sine tone made by ffmpeg into AFile (its format by the name), with more of ffmpeg's output options.
bool MakeTone(const QString &AFile, int AFrequency, int ASeconds, const QStringList &AOptions = {})
{
  // The extra options stand after the input and before the output file, because ffmpeg applies
  // options to the file that follows them.
  return RunProgram(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                                                          QStringLiteral("lavfi"), QStringLiteral("-i"),
                                                          QStringLiteral("sine=frequency=%1:duration=%2").arg(AFrequency).arg(ASeconds)} +
                                                  AOptions + QStringList{AFile}) == 0;
}

} // namespace

TEST_F(BurnWindows, TheDataCompilationKeepsItsNamesUniqueAndFitsTheDisc)
{
  const QString dir = MakeTempDir(QStringLiteral("data"));
  const QString handed = MakeFile(dir, QStringLiteral("handed.mp3"), 1000);
  Drives.Free = 1024 * 1024;
  TDataCDBurnerForm form(nullptr, {handed}, Drives.Source());
  Show(form);
  EXPECT_EQ(form.DriveBox->currentText(), QStringLiteral("/dev/sr7 TSST DVD Writer"));
  EXPECT_EQ(form.FileCount(), 1) << "the files handed in go into the root";
  EXPECT_TRUE(form.FolderTree->topLevelItem(0)->text(0).startsWith(QStringLiteral("CD ")));
  EXPECT_EQ(form.SpeedBox->count(), 16);
  EXPECT_EQ(form.SpeedBox->currentIndex(), 15);

  // The path is in the root already and comes twice more in this call, yet the count stays at one.
  form.AddFilesToSelectedFolder({handed, handed.toUpper() == handed ? handed : handed});
  EXPECT_EQ(form.FileCount(), 1) << "a file listed once";
  ASSERT_TRUE(form.NewFolder(QStringLiteral("Music")));
  // The name is trimmed and compared without regard to case, so " music " clashes with "Music" and
  // becomes "music (1)". A blank name is refused.
  ASSERT_TRUE(form.NewFolder(QStringLiteral(" music ")));
  EXPECT_FALSE(form.NewFolder(QStringLiteral("   ")));
  QTreeWidgetItem *root = form.FolderTree->topLevelItem(0);
  ASSERT_EQ(root->childCount(), 2);
  QStringList names{root->child(0)->text(0), root->child(1)->text(0)};
  // Sorted so that the check doesn't depend on the order the tree shows the folders in; capitals
  // sort before small letters.
  names.sort();
  EXPECT_EQ(names, (QStringList{"Music", "music (1)"}));

  form.FolderTree->setCurrentItem(root->child(0));
  const QString own = root->child(0)->text(0);
  EXPECT_FALSE(form.RenameFolder(own));
  EXPECT_FALSE(form.RenameFolder(QStringLiteral("  ")));
  // Keeping the old name and giving a blank one have different messages. The list is exact, so it
  // also proves that the blank name refused by NewFolder above brought up no message.
  EXPECT_EQ(Messages, (QStringList{DataText(17), DataText(16)}));
  EXPECT_TRUE(form.RenameFolder(QStringLiteral("Other")));
  // Renaming acts on the current item, so with the root selected it changes the name of the disc.
  form.FolderTree->setCurrentItem(root);
  EXPECT_TRUE(form.RenameFolder(QStringLiteral("MY DISC")));
  EXPECT_EQ(root->text(0), QStringLiteral("MY DISC"));

  // The compilation as large as the free space burns; one KB more does not.
  form.FolderTree->setCurrentItem(root->child(0));
  // The root's file has 1000 bytes and this one 1047576, together 1048576, exactly the free space.
  // The limit itself still burns; the next file brings the total to 1049600 and the button goes
  // off.
  form.AddFilesToSelectedFolder({MakeFile(dir, QStringLiteral("fill.bin"), 1024 * 1024 - 1000)});
  EXPECT_EQ(form.TotalBytes(), 1024 * 1024);
  EXPECT_TRUE(form.CanBurn());
  EXPECT_TRUE(form.BurnButton->isEnabled());
  EXPECT_FALSE(form.FreeLabel->font().bold());
  form.AddFilesToSelectedFolder({MakeFile(dir, QStringLiteral("more.bin"), 1024)});
  EXPECT_FALSE(form.CanBurn());
  EXPECT_FALSE(form.BurnButton->isEnabled());
  EXPECT_TRUE(form.FreeLabel->font().bold());
  // The root is not counted as a folder. The three files lie in different places, one in the root
  // and two in the first folder, so the count covers the whole tree.
  EXPECT_EQ(form.FolderCount(), 2);
  EXPECT_EQ(form.FileCount(), 3);

  // A new search discards the compilation.
  form.RefreshDrives();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form.Scanning(); }, 10000));
  EXPECT_EQ(form.FileCount(), 0);
  EXPECT_EQ(form.FolderCount(), 0);
  EXPECT_EQ(form.FoldersLabel->text(), DataText(21));

  // A drive is found here, but its disc has no room. The label then has a text of its own,
  // different from the one for an empty compilation.
  TFakeDrives full;
  full.Free = 0;
  TDataCDBurnerForm none(nullptr, {}, full.Source());
  Show(none);
  EXPECT_EQ(none.FoldersLabel->text(), DataText(23));
  EXPECT_FALSE(none.BurnButton->isEnabled());
}

TEST_F(BurnWindows, TheDataBurnerWritesToAPseudoDriveAndReportsAFailureWithoutText)
{
  if (!HaveProgram(QStringLiteral("isoinfo")))
    GTEST_SKIP() << "isoinfo is not installed";
  const QString dir = MakeTempDir(QStringLiteral("data"));
  MakeFile(dir, QStringLiteral("Album/01 First.mp3"), 4000);
  MakeFile(dir, QStringLiteral("Album/CD 2/02 Second.mp3"), 6000);
  MakeFile(dir, QStringLiteral("Album/.hidden"), 10);
  const QString image = MakeTempDir(QStringLiteral("img")) + QStringLiteral("/disc.iso");
  // The real drive source with its list of addresses replaced, so the search sees the image file
  // and none of the machine's own drives. The path is captured by value and stays valid for as
  // long as the source is used.
  TDriveSource pseudo = DefaultDriveSource();
  pseudo.Addresses = [image] { return QStringList{QStringLiteral("stdio:") + image}; };
  TDataCDBurnerForm form(nullptr, {}, pseudo);
  Show(form);
  form.AddFolderFromDisk(dir + QStringLiteral("/Album"));
  // Three files lie on the disk, and the hidden one is left out. The listing below shows the same,
  // and that the chosen folder itself goes onto the disc, not just its contents.
  EXPECT_EQ(form.FileCount(), 2);
  std::optional<std::pair<bool, QString>> ended;
  form.OnBurnEnded = [&](bool ADone, const QString &AMessage) { ended = {ADone, AMessage}; };
  form.Burn();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ended.has_value(); }, 30000));
  EXPECT_TRUE(ended->first) << ended->second.toStdString();
  EXPECT_EQ(ended->second, DataText(24));
  QByteArray listing;
  ASSERT_EQ(RunProgram(QStringLiteral("isoinfo"), {QStringLiteral("-J"), QStringLiteral("-f"), QStringLiteral("-i"), image},
                       &listing),
            0);
  EXPECT_EQ(QString::fromUtf8(listing).split(u'\n', Qt::SkipEmptyParts),
            (QStringList{"/Album", "/Album/01 First.mp3", "/Album/CD 2", "/Album/CD 2/02 Second.mp3"}));

  // A write that fails without a text is still a failure.
  Drives.Failures = {{QStringLiteral("TrackAtOnceFromTree"), TBurnResult::Failure(9, QString())}};
  TDataCDBurnerForm failing(nullptr, {}, Drives.Source());
  Show(failing);
  // Without the reset the wait below would end at once on the first burn's result.
  ended.reset();
  failing.OnBurnEnded = [&](bool ADone, const QString &AMessage) { ended = {ADone, AMessage}; };
  failing.Burn();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ended.has_value(); }, 30000));
  EXPECT_FALSE(ended->first);
  EXPECT_TRUE(ended->second.startsWith(DataText(25) + QStringLiteral(": \n"))) << ended->second.toStdString();
  // The session's error text is empty although the burn failed, so success can't be judged by that
  // text being empty; ADone must come from the result of the write.
  EXPECT_TRUE(Glo()->Session()->BurnErrorString().isEmpty());
}

namespace {

// Rows in which just the duration matters. The path is never opened, since the test that uses them
// adds rows and fills the list but doesn't burn.
QList<TAudioCDBurnerExForm::TRow> RowsOf(const QList<int> &ASeconds)
{
  QList<TAudioCDBurnerExForm::TRow> rows;
  for (int seconds : ASeconds)
    rows << TAudioCDBurnerExForm::TRow{QStringLiteral("T"), QStringLiteral("A"), seconds, QStringLiteral("/x.wav"), false};
  return rows;
}

} // namespace

TEST_F(BurnWindows, TheAudioCompilationTakes4797SecondsAndFillsTheRoomLeft)
{
  TAudioCDBurnerExForm form(nullptr, {}, Drives.Source());
  Show(form);
  EXPECT_EQ(form.ModeTexts(), (QStringList{"Track at once", "Session at once", "Disc at once PQ"}));
  EXPECT_TRUE(form.TestModeAction->isEnabled());

  struct TCase
  {
    QList<int> Seconds;
    bool Burnable;
  };
  // The limit is on the sum, so both sides of it are tried with one track and with two: 4797 and
  // 4000 + 797 burn, 4798 and 4000 + 798 don't.
  for (const TCase &c : {TCase{{4797}, true}, TCase{{4000, 797}, true}, TCase{{4798}, false}, TCase{{4000, 798}, false}}) {
    TAudioCDBurnerExForm list(nullptr, {}, Drives.Source());
    Show(list);
    list.AddRows(RowsOf(c.Seconds));
    EXPECT_EQ(list.BurnAllowed(), c.Burnable) << c.Seconds.size();
    EXPECT_EQ(list.BurnButton->isEnabled(), c.Burnable);
    EXPECT_EQ(list.FreeLabel->font().bold(), !c.Burnable);
  }

  // Fill disc never takes a track as long as the room left or longer, and nothing at 4797.
  QList<TFillCandidate> candidates;
  // Lengths run from 30 to 537 seconds in steps of 13. No two are equal, so a row's duration is
  // enough to tell which candidate it was.
  for (int i = 0; i < 40; ++i)
    candidates << TFillCandidate{i, QStringLiteral("/m/%1.mp3").arg(i), 30 + 13 * i, QStringLiteral("A"), QStringLiteral("T")};
  // A track of unknown length would seem to fit anywhere, so Fill disc has to pass it over.
  candidates << TFillCandidate{99, QStringLiteral("/m/zero.mp3"), 0, {}, {}};
  // The tracks are drawn in random order, so the rules are checked over 20 separate fills. These
  // forms are never shown, as filling needs no drive.
  for (int run = 0; run < 20; ++run) {
    TAudioCDBurnerExForm fill(nullptr, {}, Drives.Source());
    fill.AddRows(RowsOf({4000}));
    fill.FillFrom(candidates);
    EXPECT_LT(fill.TotalSeconds(), 4797 + 1);
    int room = 797;
    QList<int> unpicked;
    for (const TFillCandidate &candidate : candidates)
      if (candidate.SongLength > 0)
        unpicked << candidate.SongLength;
    // Row 0 is the 4000 seconds put in by hand, so the drawn tracks start at 1. Replayed in order,
    // each must be shorter than the room at its turn: after 537 seconds 260 are left, so a track
    // of 251 may follow and one of 264 may not.
    for (int i = 1; i < fill.Rows().size(); ++i) {
      EXPECT_LT(fill.Rows()[i].Duration, room);
      EXPECT_GT(fill.Rows()[i].Duration, 0);
      room -= fill.Rows()[i].Duration;
      unpicked.removeOne(fill.Rows()[i].Duration);
    }
    // Every track left out was drawn when the room was no larger than it.
    EXPECT_LE(room, *std::min_element(unpicked.begin(), unpicked.end()));
  }
  TAudioCDBurnerExForm full(nullptr, {}, Drives.Source());
  full.AddRows(RowsOf({4797}));
  full.FillFrom(candidates);
  EXPECT_EQ(full.Rows().size(), 1);

  TFakeDrives noTest;
  noTest.TestWrite = false;
  // Turning on the first and the last flag offers "Track at once" and "Disc at once raw PW", so
  // the list of modes follows what the drive reports and keeps its order.
  noTest.Modes = {true, false, false, true};
  TAudioCDBurnerExForm plain(nullptr, {}, noTest.Source());
  Show(plain);
  EXPECT_FALSE(plain.TestModeAction->isEnabled());
  EXPECT_EQ(plain.ModeTexts(), (QStringList{"Track at once", "Disc at once raw PW"}));
}

TEST_F(BurnWindows, TheAudioBurnChecksTheDiscAndSaysWhenItFailed)
{
  const QString wav = MakeTempDir(QStringLiteral("wav")) + QStringLiteral("/a.wav");
  if (!HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "ffmpeg is not installed";
  // Stereo at 44100 Hz in a WAV is taken as it is, so Convert stays false and the cases below go
  // straight to the drive without a conversion.
  ASSERT_EQ(RunProgram(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                                                 QStringLiteral("lavfi"), QStringLiteral("-i"),
                                                 QStringLiteral("sine=duration=1"), QStringLiteral("-ar"),
                                                 QStringLiteral("44100"), QStringLiteral("-ac"), QStringLiteral("2"), wav}),
            0);
  struct TCase
  {
    const char *Name;
    std::function<void(TFakeDrives &)> Drive;
    QString Message;
  };
  // Each case changes one thing on an otherwise good drive. With an empty error text the message
  // still names the step that failed and ends after its colon; the last case changes nothing and
  // has to succeed.
  const TCase cases[] = {
      {"a non-blank CD-RW", [](TFakeDrives &D) { D.Blank = false; }, AudioText(14)},
      {"a DVD", [](TFakeDrives &D) { D.DiscType = DISC_TYPE_DVDPLUSRW; }, AudioText(13)},
      {"a failure that left no text", [](TFakeDrives &D) { D.Failures = {{QStringLiteral("TestUnitReady"), TBurnResult::Failure(2, QString())}}; },
       AudioText(19) + QStringLiteral("\nUnit is not ready: ")},
      {"a write that failed", [](TFakeDrives &D) { D.Failures = {{QStringLiteral("TrackAtOnceFromFile"), TBurnResult::Failure(2, QStringLiteral("no"))}}; },
       AudioText(19) + QStringLiteral("\nError in StarBurn_CdvdBurnerGrabber_TrackAtOnceFromFile: no")},
      {"a burn", [](TFakeDrives &) {}, AudioText(18)},
  };
  for (const TCase &c : cases) {
    TFakeDrives drives;
    c.Drive(drives);
    TAudioCDBurnerExForm form(nullptr, {wav}, drives.Source());
    Show(form);
    ASSERT_EQ(form.Rows().size(), 1);
    EXPECT_FALSE(form.Rows()[0].Convert);
    EXPECT_EQ(form.Rows()[0].Duration, 1);
    std::optional<QString> ended;
    form.OnBurnEnded = [&](bool, const QString &AMessage) { ended = AMessage; };
    // All cases share the fixture's list, so it is emptied first. The check after the burn then
    // proves that one message was shown, with the same text the callback got.
    Messages.clear();
    form.Burn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.has_value(); }, 30000)) << c.Name;
    EXPECT_EQ(*ended, c.Message) << c.Name;
    EXPECT_EQ(Messages, QStringList{c.Message}) << c.Name;
  }

  // Cancelled from the progress window: the burn leaves no text and still says it failed.
  TFakeDrives cancelled;
  // Atomic because the drive's calls may come from a thread other than the one that clicks.
  std::atomic<bool> clicked{false};
  cancelled.OnCall = [&clicked](const QString &ACall) {
    // This call comes before the track is written, so cancelling here must keep the write from
    // starting.
    if (ACall != QLatin1String("SendOPC"))
      return;
    // Widgets may be touched in the GUI thread alone, so the click is sent there through qApp.
    QMetaObject::invokeMethod(qApp, [&clicked] {
      for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *progress = dynamic_cast<TBurningForm *>(window))
          progress->CancelFormButton->click();
      clicked = true;
    });
    // Holds the burn inside this call until the click has been handled. Otherwise the write could
    // begin before the cancel and the result would depend on timing.
    while (!clicked)
      QThread::msleep(5);
  };
  TAudioCDBurnerExForm form(nullptr, {wav}, cancelled.Source());
  Show(form);
  std::optional<std::pair<bool, QString>> ended;
  form.OnBurnEnded = [&](bool ADone, const QString &AMessage) { ended = {ADone, AMessage}; };
  form.Burn();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ended.has_value(); }, 30000));
  EXPECT_FALSE(ended->first);
  // The heading stands alone, without a line break and a detail after it, because a cancel leaves
  // no error text.
  EXPECT_EQ(ended->second, AudioText(19));
  EXPECT_TRUE(cancelled.Calls.contains(QStringLiteral("Cancel")));
  // Recorded calls may carry arguments after their name, so they are filtered by the name instead
  // of compared whole.
  EXPECT_TRUE(cancelled.Calls.filter(QStringLiteral("TrackAtOnceFromFile")).isEmpty());
}

TEST_F(BurnWindows, AFileThatIsNoCDAudioIsConvertedBurnedAndItsWavDeleted)
{
  if (!HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "ffmpeg is not installed";
  const QString flac = MakeTempDir(QStringLiteral("flac")) + QStringLiteral("/a.flac");
  ASSERT_TRUE(MakeTone(flac, 523, 2,
                       {QStringLiteral("-ar"), QStringLiteral("44100"), QStringLiteral("-ac"), QStringLiteral("2"),
                        QStringLiteral("-metadata"), QStringLiteral("title=Converted")}));
  TAudioCDBurnerExForm form(nullptr, {flac}, Drives.Source());
  Show(form);
  ASSERT_EQ(form.Rows().size(), 1);
  EXPECT_TRUE(form.Rows()[0].Convert);
  EXPECT_EQ(form.Rows()[0].Title, QStringLiteral("Converted"));
  bool existed = false;
  // Looks at the disk at the very moment of the write, since the WAV is deleted by the time the
  // burn is over. If no file had been handed over, value(0) would be empty and existed would stay
  // false.
  Drives.OnCall = [&](const QString &ACall) {
    if (ACall.startsWith(QStringLiteral("TrackAtOnceFromFile")))
      existed = QFileInfo::exists(Drives.HandedFiles.value(0));
  };
  std::optional<std::pair<bool, QString>> ended;
  form.OnBurnEnded = [&](bool ADone, const QString &AMessage) { ended = {ADone, AMessage}; };
  form.Burn();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ended.has_value(); }, 60000));
  EXPECT_TRUE(ended->first) << ended->second.toStdString();
  ASSERT_EQ(Drives.HandedPcm.size(), 1);
  QByteArray decoded;
  // Decodes the source to raw 16-bit samples on standard output, as a reference for what the drive
  // received.
  ASSERT_EQ(RunProgram(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), flac,
                                                 QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-")},
                       &decoded),
            0);
  EXPECT_EQ(Drives.HandedPcm[0].size(), decoded.size());
  // Compared inside EXPECT_TRUE, so a mismatch doesn't print both buffers; two seconds of stereo
  // are about 350,000 bytes each.
  EXPECT_TRUE(Drives.HandedPcm[0] == decoded);
  EXPECT_EQ(form.Rows()[0].FileName, flac) << "the row keeps its source for the next burn";
  EXPECT_TRUE(form.Rows()[0].Convert);
  // The WAV the burn was given was there during the burn and is gone after it.
  ASSERT_EQ(Drives.HandedFiles.size(), 1);
  EXPECT_TRUE(Drives.HandedFiles[0].endsWith(QLatin1String(".wav")));
  EXPECT_TRUE(existed);
  EXPECT_FALSE(QFileInfo::exists(Drives.HandedFiles[0]));
}

TEST_F(BurnWindows, ACancelledConversionConvertsAgainOnTheNextBurn)
{
  if (!HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "ffmpeg is not installed";
  const QString flac = MakeTempDir(QStringLiteral("flac")) + QStringLiteral("/long.flac");
  // Twenty minutes of sound make the conversion last long enough for its window to be found and
  // cancelled.
  ASSERT_TRUE(MakeTone(flac, 440, 1200, {QStringLiteral("-ar"), QStringLiteral("44100"), QStringLiteral("-ac"), QStringLiteral("2")}));
  TAudioCDBurnerExForm form(nullptr, {flac}, Drives.Source());
  Show(form);
  std::optional<QString> ended;
  form.OnBurnEnded = [&](bool, const QString &AMessage) { ended = AMessage; };
  // Looks the window up afresh at each call, because a pointer kept from the first conversion
  // might be stale in the second. A window that exists but is hidden doesn't count.
  const auto conversionWindow = [] {
    for (QWidget *window : QApplication::topLevelWidgets())
      if (window->objectName() == QLatin1String("ConversionProgress") && window->isVisible())
        return static_cast<QDialog *>(window);
    return static_cast<QDialog *>(nullptr);
  };
  form.Burn();
  ASSERT_TRUE(QTest::qWaitFor([&] { return conversionWindow() != nullptr; }, 10000));
  // Lets the conversion get under way, so that the cancel meets a running one.
  QTest::qWait(200);
  conversionWindow()->findChild<QPushButton *>()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ended.has_value(); }, 60000));
  // A cancelled conversion has its own message, different from the one for a failed burn.
  EXPECT_EQ(*ended, AudioText(20));
  EXPECT_TRUE(Drives.Calls.isEmpty()) << "nothing reached the drive";
  // If the cancel cleared this flag, the next burn would hand the drive the FLAC, or a WAV that
  // was never finished.
  EXPECT_TRUE(form.Rows()[0].Convert);

  ended.reset();
  form.Burn();
  EXPECT_TRUE(QTest::qWaitFor([&] { return conversionWindow() != nullptr; }, 10000)) << "converted again";
  ASSERT_TRUE(QTest::qWaitFor([&] { return ended.has_value(); }, 120000));
  EXPECT_EQ(*ended, AudioText(18));
  // One file in all over both burns, the one from the second.
  EXPECT_EQ(Drives.HandedFiles.size(), 1);
}

TEST_F(BurnWindows, AConversionThatFailsStopsTheBurnWithItsError)
{
  if (!HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "ffmpeg is not installed";
  const QString flac = MakeTempDir(QStringLiteral("flac")) + QStringLiteral("/broken.flac");
  ASSERT_TRUE(MakeTone(flac, 523, 2));
  TAudioCDBurnerExForm form(nullptr, {flac}, Drives.Source());
  Show(form);
  ASSERT_EQ(form.Rows().size(), 1);
  EXPECT_TRUE(form.Rows()[0].Convert);
  // The file is damaged after it was listed: its conversion fails.
  WriteAll(flac, QByteArray(4096, 'x'));
  std::optional<std::pair<bool, QString>> ended;
  form.OnBurnEnded = [&](bool ADone, const QString &AMessage) { ended = {ADone, AMessage}; };
  form.Burn();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ended.has_value(); }, 60000));
  EXPECT_FALSE(ended->first);
  EXPECT_TRUE(ended->second.startsWith(AudioText(19) + QLatin1Char('\n'))) << ended->second.toStdString();
  // The wording of the error is the converter's, so the test asks just for some text after the
  // heading and its line break.
  EXPECT_GT(ended->second.size(), AudioText(19).size() + 1) << "the conversion's error is told";
  EXPECT_TRUE(Drives.HandedFiles.isEmpty()) << "nothing was burned";
  // Other calls to the drive are allowed here; those that write have "AtOnce" in their names, as
  // TrackAtOnceFromFile does, and none of them may occur.
  for (const QString &call : Drives.Calls)
    EXPECT_FALSE(call.contains(QLatin1String("AtOnce"))) << call.toStdString();
}
