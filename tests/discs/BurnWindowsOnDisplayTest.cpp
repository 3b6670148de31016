// The burner windows on a virtual X display of 1024x768, used as a user would with xdotool. The data burner finds
// the pseudo-drive over a file that the test build offers (TAVRIN_PSEUDO_DRIVES), takes the files handed in, gets
// a folder by "New Folder", renamed by "Rename...", and burns: "The data disc was burned." and isoinfo reads the
// folder and the files from the image. The audio burner, on a stand-in drive, fills the disc with "Fill disc" and
// burns. The windows are this test program itself, run again with a child test's filter; they tell what happens
// in a report file. Set TAVRIN_BURN_DATA_SCREENSHOT and TAVRIN_BURN_AUDIO_SCREENSHOT to files to keep the
// pictures (docs/screenshots/burn-data-disc.png, docs/screenshots/burn-audio-cd.png).

#include "../ui/FreshSettings.h"
#include "../ui/ProgramOnDisplay.h"
#include "common/FakeBurnerDrive.h"
#include "common/TestTranslation.h"
#include "discs/burn/AudioCDBurnerExForm.h"
#include "discs/burn/DataCDBurnerForm.h"

#include <QApplication>
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using test::HaveProgram;
using test::MakeTempDir;
using test::RunProgram;

// Names the environment variable that carries the report file's path. Start sets it for the child,
// and both child tests read it through TChildReport, so parent and child have to agree on this one
// constant.
const char *const kReport = "TAVRIN_BURN_WALK_REPORT";

// What the parent needs to find on the screen, told whenever it changes: the line edit of an open input box, the
// default button of an open message box, each folder of the tree, the number of tracks.
class TScreenReporter : public QObject
{
public:
  // Either tree may be null, and its part of Look is then skipped. The report and the trees are
  // borrowed, so the reporter must go before them; the child tests declare it after the form for
  // that reason.
  TScreenReporter(test::TChildReport &AOut, QTreeWidget *AFolders, QTreeWidget *ATracks)
      : FOut(AOut), FFolders(AFolders), FTracks(ATracks)
  {
    connect(&FTimer, &QTimer::timeout, this, &TScreenReporter::Look);
    FTimer.start(150);
  }

private:
  // Writes a line the first time it occurs and drops repeats, so polling every 150 ms doesn't
  // flood the report. A state that comes back with the very same text is not told again; a folder
  // that has moved is, because its coordinates make a new line.
  void Say(const QString &ALine)
  {
    if (FSaid.contains(ALine))
      return;
    FSaid << ALine;
    FOut.Say(ALine);
  }
  static QString At(const QWidget *AWidget, const QRect &ARect)
  {
    // Global coordinates, since xdotool clicks on the screen and knows nothing of widgets. The tab
    // makes x and y two separate fields, which Reported expects as the third and fourth.
    const QPoint c = AWidget->mapToGlobal(ARect.center());
    return QStringLiteral("%1\t%2").arg(c.x()).arg(c.y());
  }
  void Look()
  {
    // Boxes are found by polling the top-level windows because the form opens them itself and the
    // test holds no pointer to them. A modal box's own event loop still delivers timer events, so
    // Look goes on while the box is open.
    for (QWidget *window : QApplication::topLevelWidgets()) {
      if (!window->isVisible())
        continue;
      if (auto *input = qobject_cast<QInputDialog *>(window))
        if (auto *edit = input->findChild<QLineEdit *>()) {
          // The address fills the name field, so a second box at another address gives a new line
          // even if it opens at the same spot. Without it FSaid could swallow that line and the
          // parent would wait in vain.
          Say(QStringLiteral("input\t%1\t").arg(quintptr(input)) + At(edit, edit->rect()));
          Say(QStringLiteral("typed\t%1\t%2").arg(quintptr(input)).arg(edit->text()));
        }
      // A box without a default button is told by its first button. With no buttons at all
      // value(0) is null and the box is passed over.
      if (auto *box = qobject_cast<QMessageBox *>(window))
        if (QAbstractButton *button = box->defaultButton() ? box->defaultButton() : box->buttons().value(0))
          Say(QStringLiteral("box\t%1\t").arg(quintptr(box)) + At(button, button->rect()));
    }
    if (FFolders)
      for (QTreeWidgetItemIterator it(FFolders); *it; ++it) {
        // The rectangle is in the viewport's coordinates, so it is mapped from the viewport and
        // not from the tree, whose header and frame would shift the point. An item that isn't laid
        // out, as under a collapsed parent, has an invalid rectangle and is not told.
        const QRect rect = FFolders->visualItemRect(*it);
        if (rect.isValid())
          Say(QStringLiteral("folder\t%1\t").arg((*it)->text(0)) + At(FFolders->viewport(), rect));
      }
    if (FTracks)
      Say(QStringLiteral("rows\t%1").arg(FTracks->topLevelItemCount()));
  }

  test::TChildReport &FOut;
  QTreeWidget *FFolders;
  QTreeWidget *FTracks;
  QTimer FTimer;
  QSet<QString> FSaid;
};

// Uses the frame's geometry, title bar and borders included, so it is called after the window has
// been exposed, when the window manager has had its chance to add them.
void SayPlace(test::TChildReport &AOut, QWidget *AWindow)
{
  const QRect frame = AWindow->frameGeometry();
  AOut.Say(QStringLiteral("place\t%1\t%2\t%3\t%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()));
}

TEST(BurnWindowsOnDisplayChild, DataBurner)
{
  test::TChildReport out(kReport);
  // The parent's filter matches both child tests, and the walk's name decides which one goes on.
  // In an ordinary run of the whole test program the variable is unset, so both skip.
  if (!out.Asked() || qEnvironmentVariable("TAVRIN_BURN_WALK") != QLatin1String("data"))
    GTEST_SKIP() << "run by BurnWindowsOnDisplay";
  test::UseFreshSettings();
  test::TestTranslation();
  // The paths come joined by semicolons, so no path may contain one. An empty variable gives an
  // empty list, not a list with one empty path.
  TDataCDBurnerForm form(nullptr, qEnvironmentVariable("TAVRIN_BURN_WALK_FILES").split(u';', Qt::SkipEmptyParts));
  form.move(40, 40);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form.Scanning() && form.Devices().size() == 1; }, 20000));
  TScreenReporter reporter(out, form.FolderTree, nullptr);
  form.OnBurnEnded = [&](bool ADone, const QString &AMessage) {
    out.Say(QStringLiteral("ended\t%1\t%2").arg(int(ADone)).arg(AMessage));
  };
  // The test body has to keep the event loop running while the parent clicks. It ends when the
  // dialog is finished, or after 180 seconds, so a child whose parent has given up doesn't stay
  // for good.
  bool closed = false;
  QObject::connect(&form, &QDialog::finished, &form, [&] { closed = true; });
  // These places are told once, before any click, so the window must not move or change its layout
  // afterwards.
  for (const auto &[name, button] : {std::pair<QString, QWidget *>{QStringLiteral("new"), form.NewFolderButton},
                                     {QStringLiteral("rename"), form.RenameButton},
                                     {QStringLiteral("burn"), form.BurnButton},
                                     {QStringLiteral("close"), form.CloseButton}})
    out.Say(test::ButtonLine(name, button));
  out.Say(QStringLiteral("drive\t%1").arg(form.DriveBox->currentText()));
  SayPlace(out, &form);
  // Has to come last: Start returns on this line, and by then the drive, the window's place and
  // the buttons are already in the report.
  out.Say(QStringLiteral("ready"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 180000));
}

TEST(BurnWindowsOnDisplayChild, AudioBurner)
{
  test::TChildReport out(kReport);
  if (!out.Asked() || qEnvironmentVariable("TAVRIN_BURN_WALK") != QLatin1String("audio"))
    GTEST_SKIP() << "run by BurnWindowsOnDisplay";
  test::UseFreshSettings();
  test::TestTranslation();
  test::TFakeDrives drives;
  drives.Information = {QStringLiteral("PLEXTOR"), QStringLiteral("DVDR PX-880SA"), QStringLiteral("1.07")};
  const QStringList files = qEnvironmentVariable("TAVRIN_BURN_WALK_FILES").split(u';', Qt::SkipEmptyParts);
  TAudioCDBurnerExForm form(nullptr, files.mid(0, 2), drives.Source());
  // The library's candidates: the other files, as long as a library's albums tracks are.
  QList<TFillCandidate> candidates;
  // The first two files are in the list already, so candidates start at index 2. Their lengths are
  // made up: index 2 counts as 254 seconds and index 29 as 1253, while the files themselves last 6
  // and 33 seconds. Fill disc thus meets album-like lengths without long files having to be made.
  for (int i = 2; i < files.size(); ++i)
    candidates << TFillCandidate{i, files[i], 180 + 37 * i, QStringLiteral("Orchestra %1").arg(i % 3 + 1),
                                 QStringLiteral("Movement %1").arg(i)};
  form.ReadCandidates = [candidates] { return candidates; };
  form.move(40, 40);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form.Scanning() && form.Devices().size() == 1; }, 20000));
  TScreenReporter reporter(out, nullptr, form.TrackList);
  form.OnBurnEnded = [&](bool ADone, const QString &AMessage) {
    out.Say(QStringLiteral("ended\t%1\t%2\t%3").arg(int(ADone)).arg(AMessage).arg(drives.Calls.join(u',')));
  };
  bool closed = false;
  QObject::connect(&form, &QDialog::finished, &form, [&] { closed = true; });
  for (const auto &[name, button] : {std::pair<QString, QWidget *>{QStringLiteral("fill"), form.FillDiscButton},
                                     {QStringLiteral("burn"), form.BurnButton},
                                     {QStringLiteral("close"), form.CloseButton}})
    out.Say(test::ButtonLine(name, button));
  SayPlace(out, &form);
  out.Say(QStringLiteral("ready"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 180000));
}

class BurnWindowsOnDisplay : public test::TProgramOnDisplay
{
protected:
  void SetUp() override
  {
    if (!HaveProgram(QStringLiteral("ffmpeg")) || !HaveProgram(QStringLiteral("isoinfo")))
      GTEST_SKIP() << "ffmpeg or isoinfo is missing";
    SetUpDisplay(QStringLiteral("1024x768x24"), QStringLiteral("burnwalk"));
  }

  // The point of a reported line "<kind>\t<name>\t<x>\t<y>" whose name AName is, waiting for it.
  QPoint Reported(const QString &AKind, const QString &AName = QString(), int AMs = 20000)
  {
    QString line;
    // The search starts at FSeen, so the lines of a box already dealt with are not taken for the
    // next one. An empty AName accepts any name, which boxes need because theirs is an address. On
    // a timeout the test is marked failed and the point is 0,0.
    const bool found = WaitForLine(
        [&](const QString &l) {
          const QStringList f = l.split(u'\t');
          return f.size() == 4 && f[0] == AKind && (AName.isEmpty() || f[1] == AName);
        },
        FSeen, AMs, &line);
    EXPECT_TRUE(found) << AKind.toStdString() << " " << AName.toStdString();
    const QStringList f = line.split(u'\t');
    return found ? QPoint(f[2].toInt(), f[3].toInt()) : QPoint();
  }
  QPoint Button(const QString &AName)
  {
    QString line;
    // Searched from the first line, whatever FSeen is, because buttons are told once before
    // "ready". The tab after the name keeps a name from matching a longer one that begins with it.
    EXPECT_TRUE(WaitForLine([&](const QString &l) { return l.startsWith(QStringLiteral("button\t") + AName + u'\t'); },
                            0, 20000, &line));
    const QStringList f = line.split(u'\t');
    return f.size() == 4 ? QPoint(f[2].toInt(), f[3].toInt()) : QPoint();
  }
  // Types into the input box that opens next: everything in it replaced. Keys sent before the window manager gave
  // the new box the focus go elsewhere, so the text is typed again until the box holds it.
  void TypeIntoInputBox(const QString &AText)
  {
    const QPoint edit = Reported(QStringLiteral("input"));
    const auto holds = [&](const QString &l) { return l.startsWith(QLatin1String("typed\t")) && l.section(u'\t', 2) == AText; };
    bool typed = false;
    for (int attempt = 0; attempt < 3 && !typed; ++attempt) {
      ASSERT_TRUE(ClickAt(edit));
      // Selecting everything first makes each attempt replace what an earlier one left, instead of
      // adding to it.
      ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("ctrl+a")}));
      ASSERT_TRUE(Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), AText}));
      // The reporter may also catch the text half typed: 13 characters at 30 ms each take about
      // 390 ms, more than two polls. Those lines don't match, since the whole text must be equal.
      typed = WaitForLine(holds, FSeen, 3000);
    }
    ASSERT_TRUE(typed) << "the input box never held " << AText.toStdString();
    ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("Return")}));
    // Moves past this box's lines, so that the next call waits for a new input box.
    FSeen = Lines().size();
  }
  QString Ended()
  {
    QString line;
    EXPECT_TRUE(WaitForLine([](const QString &l) { return l.startsWith(QLatin1String("ended\t")); }, 0, 60000, &line));
    return line;
  }
  void Start(const QString &AWalk, const QStringList &AFiles, const QString &APseudoDrive = QString())
  {
    // The child inherits the environment when it is started, so the variables are set before
    // StartProgram and removed right after it. Left in place, they would reach whatever this
    // process runs later.
    qputenv(kReport, FReport.toLocal8Bit());
    qputenv("TAVRIN_BURN_WALK", AWalk.toLatin1());
    qputenv("TAVRIN_BURN_WALK_FILES", AFiles.join(u';').toUtf8());
    qputenv("TAVRIN_PSEUDO_DRIVES", APseudoDrive.toUtf8());
    StartProgram(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=BurnWindowsOnDisplayChild.*")});
    for (const char *name : {kReport, "TAVRIN_BURN_WALK", "TAVRIN_BURN_WALK_FILES", "TAVRIN_PSEUDO_DRIVES"})
      qunsetenv(name);
    ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("ready"); }, 0, 90000));
  }

  // Index of the first report line that still counts as new. Reported and the typed text are
  // looked up from here; Button and Ended search from the start, as their lines come once in a
  // walk.
  qsizetype FSeen = 0;
};

QString MakeWav(const QString &ADir, int AIndex)
{
  // Index 1 gives "01 Étude.wav", a tone of 240 Hz lasting 4 seconds. The accented letter makes
  // the names a test of the character set on the disc too.
  const QString file = ADir + QStringLiteral("/%1 Étude.wav").arg(AIndex, 2, 10, QLatin1Char('0'));
  RunProgram(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                                       QStringLiteral("lavfi"), QStringLiteral("-i"),
                                       QStringLiteral("sine=frequency=%1:duration=%2").arg(220 + 20 * AIndex).arg(3 + AIndex),
                                       QStringLiteral("-ar"), QStringLiteral("44100"), QStringLiteral("-ac"),
                                       QStringLiteral("2"), QStringLiteral("-metadata"),
                                       QStringLiteral("title=Étude %1").arg(AIndex), QStringLiteral("-metadata"),
                                       QStringLiteral("artist=Quartet Nord"), file});
  return file;
}

TEST_F(BurnWindowsOnDisplay, BurnsADataDiscWithANewFolderRenamed)
{
  const QString sources = MakeTempDir(QStringLiteral("sources"));
  const QStringList files{MakeWav(sources, 1), MakeWav(sources, 2)};
  const QString image = MakeTempDir(QStringLiteral("image")) + QStringLiteral("/disc.iso");
  Start(QStringLiteral("data"), files, image);
  EXPECT_TRUE(WaitForLine([&](const QString &l) { return l.startsWith(QStringLiteral("drive\t") + image); }, 0, 1000))
      << "the pseudo-drive is the drive";
  FSeen = Lines().size();
  ASSERT_TRUE(ClickAt(Button(QStringLiteral("new"))));
  TypeIntoInputBox(QStringLiteral("Live Sessions"));
  // The click selects the new folder, which the rename then acts on.
  ASSERT_TRUE(ClickAt(Reported(QStringLiteral("folder"), QStringLiteral("Live Sessions"))));
  ASSERT_TRUE(ClickAt(Button(QStringLiteral("rename"))));
  TypeIntoInputBox(QStringLiteral("Concerts 2026"));
  // Only the waiting matters here: the picture must not be taken before the tree shows the new
  // name.
  Reported(QStringLiteral("folder"), QStringLiteral("Concerts 2026"));
  ShootReportedWindow(QSize(1024, 768), QStringLiteral("burn-data-disc.png"), "TAVRIN_BURN_DATA_SCREENSHOT");
  ASSERT_TRUE(ClickAt(Button(QStringLiteral("burn"))));
  const QString ended = Ended();
  EXPECT_EQ(ended, QStringLiteral("ended\t1\tThe data disc was burned."));
  ASSERT_TRUE(ClickAt(Reported(QStringLiteral("box"))));
  QByteArray listing;
  // The Joliet names are read, and asked for in ISO 8859-1 so that É is a single byte and
  // fromLatin1 gives it back.
  ASSERT_EQ(RunProgram(QStringLiteral("isoinfo"), {QStringLiteral("-J"), QStringLiteral("-j"), QStringLiteral("iso8859-1"),
                                                  QStringLiteral("-f"), QStringLiteral("-i"), image},
                       &listing),
            0);
  EXPECT_EQ(QString::fromLatin1(listing).split(u'\n', Qt::SkipEmptyParts),
            (QStringList{"/01 Étude.wav", "/02 Étude.wav", "/Concerts 2026"}));
  FSeen = Lines().size();
  ASSERT_TRUE(ClickAt(Button(QStringLiteral("close"))));
  EXPECT_TRUE(FProgram.waitForFinished(20000));
}

TEST_F(BurnWindowsOnDisplay, FillsAnAudioCDAndBurnsIt)
{
  const QString sources = MakeTempDir(QStringLiteral("sources"));
  QStringList files;
  for (int i = 1; i <= 30; ++i)
    files << MakeWav(sources, i);
  Start(QStringLiteral("audio"), files);
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("rows\t2"); }, 0, 20000));
  ASSERT_TRUE(ClickAt(Button(QStringLiteral("fill"))));
  QString rows;
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l.startsWith(QLatin1String("rows\t")) && l != QLatin1String("rows\t2"); },
                          0, 20000, &rows));
  // The list starts with 4 + 5 seconds, leaving 4788. Even the three longest candidates fit, 1253
  // + 1216 + 1179 = 3648, so at least five rows are certain whatever is drawn.
  EXPECT_GT(rows.section(u'\t', 1).toInt(), 4);
  ShootReportedWindow(QSize(1024, 768), QStringLiteral("burn-audio-cd.png"), "TAVRIN_BURN_AUDIO_SCREENSHOT");
  ASSERT_TRUE(ClickAt(Button(QStringLiteral("burn"))));
  const QString ended = Ended();
  // The start and the end of the call list are checked and not the middle, which depends on the
  // tracks drawn. The expected text stops after the space behind 65535, leaving open what follows.
  EXPECT_TRUE(ended.startsWith(QStringLiteral("ended\t1\tThe audio CD was burned.\tTestUnitReady,SetBUP 1,SetSpeeds 65535 ")))
      << ended.toStdString();
  EXPECT_TRUE(ended.contains(QStringLiteral("CloseSession,Eject")));
  ASSERT_TRUE(ClickAt(Reported(QStringLiteral("box"))));
  ASSERT_TRUE(ClickAt(Button(QStringLiteral("close"))));
  EXPECT_TRUE(FProgram.waitForFinished(20000));
}

} // namespace
} // namespace tavrin
