// The small tag windows on a virtual X display of 1024x768 without a window manager: each opens whole on the
// screen, centred on the window it was opened from, even when that window stands near the screen's corner. The
// windows are this test program itself, run again with the child test's filter; it tells where each one came up.

#include "../ui/ProgramOnDisplay.h"

#include "../ui/FreshSettings.h"
#include "common/TestTranslation.h"
#include "viewkit/grid/dialogs/CopySelectForm.h"
#include "tageditor/dialogs/EditAPICUIForm.h"
#include "tageditor/dialogs/FilePropertiesForm.h"
#include "tageditor/dialogs/LyricsEditorForm.h"
#include "tageditor/dialogs/Lyrics3ToolBaseForm.h"
#include "tageditor/dialogs/PeopleEditForm.h"
#include "viewkit/grid/dialogs/SelectEditFieldsForm.h"
#include "tageditor/dialogs/TagSaveErrorForm.h"
#include "viewkit/grid/SelectCDForm.h"
#include "tagtools/bpm/BPMCounterToolBaseForm.h"
#include "tagtools/export/TagExporterForm.h"
#include "tagtools/splitter/SubtrackSplitterForm.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace tavrin {
namespace {

// Names the environment variable that carries the report file's path from the parent test to the
// child process. Parent and child must use this same constant, or the child finds nothing asked of
// it and skips.
const char *const kSmallWindowsReport = "TAVRIN_SMALL_WINDOWS_REPORT";
// The window they are opened from: near the bottom right corner, where a window whose corner took the owner's
// middle would run off the screen.
const QRect kSmallWindowsOwnerPlace(560, 400, 420, 300);

struct TSmallWindowOpener
{
  // Joins the two processes: the child writes it into its "place" line and the parent looks the
  // rectangle up by it. It must therefore be unique in the table and hold no tab, the separator of
  // the report's fields.
  const char *Name;
  std::function<void(QWidget *)> Open;
};

// Both tests walk this one table, the child to open the windows and the parent to check their
// places, so a new entry is covered on both sides at once. An opener must return while its dialog
// is still up, since the child looks for the dialog after the call.
const TSmallWindowOpener kSmallWindows[] = {
    {"splitter", [](QWidget *AOwner) { (new TSubtrackSplitterForm(AOwner))->open(); }},
    {"bpmcounter", [](QWidget *AOwner) { TBPMCounterToolBaseForm::GetBPM(AOwner, QStringLiteral("/music/a.mp3"), {}, {}); }},
    {"people", [](QWidget *AOwner) { (new TIPLMCLEditForm(TIPLEditMode::emIPL, AOwner))->open(); }},
    {"lyrics",
     [](QWidget *AOwner) {
       TLyricsEditorForm::EditLyrics(AOwner, QStringLiteral("Ann"), QStringLiteral("Night"), QStringLiteral("La la"),
                                     QStringLiteral("/music/a.mp3"), QStringLiteral("Song"), {});
     }},
    {"biography", [](QWidget *AOwner) { TEditBiographyForm::EditBio(AOwner, QStringLiteral("Ann"), QStringLiteral("Born"), {}); }},
    {"comment", [](QWidget *AOwner) { TCOMMMultiLineForm::EditComment(AOwner, QStringLiteral("A comment"), {}); }},
    {"properties", [](QWidget *AOwner) { (new TFilePropertiesForm(AOwner))->open(); }},
    {"lyrics3", [](QWidget *AOwner) { (new TLyrics3ToolBaseForm(AOwner))->open(); }},
    {"lyrics3picture",
     [](QWidget *AOwner) { (new TLinkedImageToolBaseForm(AOwner, QStringLiteral("/music/a.mp3"), false))->open(); }},
    {"pictures",
     [](QWidget *AOwner) { TEditAPICUIForm::EditAPIC(AOwner, QStringLiteral("Ann"), QStringLiteral("Night"), false, TAPICManager(), {}); }},
    {"export", [](QWidget *AOwner) { (new TTagExporterForm(AOwner))->open(); }},
    {"fields", [](QWidget *AOwner) { (new TSelectEditFieldsForm(AOwner, QString(), ttTrackListEditor))->open(); }},
    {"saveerrors",
     [](QWidget *AOwner) {
       TTagSaveError error;
       error.ExceptionMessage = QStringLiteral("Disc full");
       error.ExceptionFile = QStringLiteral("/music/a.mp3");
       TTagSaveErrorForm::ShowSaveTagErrors(AOwner, {error});
     }},
    {"copychoice", [](QWidget *AOwner) { TCopySelectForm::SelectCopyData(AOwner, true, {}); }},
    {"cdchoice", [](QWidget *AOwner) { TSelectCDForm::SelectCD(AOwner, 3, 0, [](int) {}); }},
};

TEST(SmallWindowsPlaceOnDisplayChild, OpensEachWindow)
{
  test::TChildReport out(kSmallWindowsReport);
  if (!out.Asked())
    GTEST_SKIP() << "run by SmallWindowsPlaceOnDisplay";
  ASSERT_TRUE(out.IsOpen());
  test::UseFreshSettings();
  test::TestTranslation();
  // A window may tell of what it could not read (no field list here): the message is answered at once.
  SetMessageInterceptor([](const TMessageRequest &) { return TMessageAnswer{}; });
  QWidget owner;
  owner.setWindowTitle(QStringLiteral("Owner"));
  owner.setGeometry(kSmallWindowsOwnerPlace);
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  const QRect o = owner.frameGeometry();
  out.Say(QStringLiteral("owner\t%1\t%2\t%3\t%4").arg(o.x()).arg(o.y()).arg(o.width()).arg(o.height()));
  for (const TSmallWindowOpener &w : kSmallWindows) {
    // The openers hand nothing back, so the top-level widgets that exist beforehand are
    // remembered: a visible dialog outside this set is taken as the one just opened.
    QSet<QWidget *> before;
    for (QWidget *t : QApplication::topLevelWidgets())
      before.insert(t);
    w.Open(&owner);
    QPointer<QDialog> opened;
    // The dialog may show up some time after its opener returned, so the search repeats for up to
    // 20 seconds. The inner wait for exposure lasts 100 ms at most and then gives control back to
    // this loop.
    ASSERT_TRUE(QTest::qWaitFor([&] {
      for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QDialog *>(t); d && !before.contains(t) && d->isVisible())
          opened = d;
      return opened && QTest::qWaitForWindowExposed(opened.data(), 100);
    }, 20000)) << w.Name;
    const QRect f = opened->frameGeometry();
    out.Say(QStringLiteral("place\t%1\t%2\t%3\t%4\t%5").arg(QLatin1String(w.Name)).arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height()));
    // With this attribute the rejection also deletes the dialog. The QPointer then turns null,
    // which is why the wait below takes either a null pointer or a hidden window as closed before
    // the next opener runs.
    opened->setAttribute(Qt::WA_DeleteOnClose);
    opened->reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened || !opened->isVisible(); }, 10000)) << w.Name;
  }
  SetMessageInterceptor({});
  // Comes last, and a failed assertion above returns before it, so a parent that sees this line
  // knows that the place lines are complete.
  out.Say(QStringLiteral("done"));
}

class SmallWindowsPlaceOnDisplay : public test::TProgramOnDisplay
{
protected:
  void SetUp() override { SetUpDisplay(QStringLiteral("1024x768x24"), QStringLiteral("smallwindows")); }
};

TEST_F(SmallWindowsPlaceOnDisplay, EachOpensWholeOnTheScreenCentredOnItsOwner)
{
  // Set just for the start of the child and removed straight after, so that the parent's
  // environment does not go on asking for a report.
  qputenv(kSmallWindowsReport, FReport.toLocal8Bit());
  StartProgram(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=SmallWindowsPlaceOnDisplayChild.*")});
  qunsetenv(kSmallWindowsReport);
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("done"); }, 0, 120000));
  // Must agree with the display size given in SetUp.
  const QRect screen(0, 0, 1024, 768);
  QRect owner;
  QHash<QString, QRect> placed;
  for (const QString &line : Lines()) {
    const QStringList f = line.split(QLatin1Char('\t'));
    // The field count is checked before the fields are indexed; value(0) alone tolerates a line
    // without fields.
    if (f.value(0) == QLatin1String("owner") && f.size() == 5)
      owner = QRect(f[1].toInt(), f[2].toInt(), f[3].toInt(), f[4].toInt());
    else if (f.value(0) == QLatin1String("place") && f.size() == 6)
      placed.insert(f[1], QRect(f[2].toInt(), f[3].toInt(), f[4].toInt(), f[5].toInt()));
  }
  ASSERT_FALSE(owner.isEmpty());
  for (const TSmallWindowOpener &w : kSmallWindows) {
    SCOPED_TRACE(w.Name);
    ASSERT_TRUE(placed.contains(QLatin1String(w.Name)));
    const QRect r = placed.value(QLatin1String(w.Name));
    EXPECT_TRUE(screen.contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    // Centred on the owner, moved only as far as the screen's edge asks.
    const int x = std::clamp(owner.center().x() - r.width() / 2, 0, std::max(0, screen.width() - r.width()));
    // With the owner exactly at its asked place its middle is (769, 549). A window of 600x400
    // would start at (469, 349); the largest x that fits is 1024 - 600 = 424, so x becomes 424 and
    // y stays 349. The inner max keeps the upper bound at 0 or more, as std::clamp requires it not
    // to be below the lower one.
    const int y = std::clamp(owner.center().y() - r.height() / 2, 0, std::max(0, screen.height() - r.height()));
    // Two pixels of leeway absorb the rounding of halved widths and heights.
    EXPECT_LE(std::abs(r.x() - x), 2) << r.x() << " for " << x;
    EXPECT_LE(std::abs(r.y() - y), 2) << r.y() << " for " << y;
    // Rules out a window that came up as a mere sliver, which could still be centred and on the
    // screen.
    EXPECT_GT(r.width(), 150);
    EXPECT_GT(r.height(), 80);
  }
}

} // namespace
} // namespace tavrin
