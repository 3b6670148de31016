// "Add Vinyl/Cassette etc." on a virtual X display of 1280x800: the volume chosen by "Select...", two rows added
// by "Add Track" and a title typed into the first, and OK hands the rows to the library. The window is this test
// program itself, run again with the child test's filter; it tells what happens in a report file. Set
// TAVRIN_CUSTOM_MEDIA_SCREENSHOT to a file to keep the picture (docs/screenshots/custom-media.png).

#include "../ui/ProgramOnDisplay.h"

#include "../ui/FreshSettings.h"
#include "common/TestTranslation.h"
#include "discs/media/AddCustomItemsForm.h"
#include "ui/forms/MessageBoxesTesting.h"
#include "viewkit/grid/DataEnterFrame.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace tavrin {
namespace {

// The child test shows the form with services that answer at once and report what they are given;
// the fixture's test works the form from outside. Unlike the fixed buttons, the title cell exists
// only after a row is added, so the child reports its position again after each insertion. The
// driving test therefore remembers how far the report had come before it looks the cell up. Model
// changes are reported too, which lets the test know that the typed title has been committed
// before it presses OK.
const char *const kCustomMediaReport = "TAVRIN_CUSTOM_MEDIA_REPORT";

TEST(CustomMediaOnDisplayChild, ShowsTheWindow)
{
  test::TChildReport out(kCustomMediaReport);
  if (!out.Asked())
    GTEST_SKIP() << "run by CustomMediaOnDisplay";
  ASSERT_TRUE(out.IsOpen());
  auto say = [&](const QString &ALine) { out.Say(ALine); };
  test::UseFreshSettings();
  test::TestTranslation();
  SetMessageInterceptor([&](const TMessageRequest &ARequest) {
    // The whole text is told here, as the other side compares the complete line.
    say(QStringLiteral("told\t") + ARequest.Text);
    return TMessageAnswer{};
  });
  TAddCustomItemsServices services;
  services.VolumeText = [](int) { return QStringLiteral("Records / Shelf One"); };
  services.LibraryOfVolume = [](int) { return 1; };
  // Calls back at once with volume 1 and opens no window; the same 1 returns as the second value
  // of the "added" line.
  services.SelectVolume = [](QWidget *, int, std::function<void(int)> ADone) { ADone(1); };
  services.AddTracks = [&](const TDataEnterModel &AModel, int AVolume) {
    say(QStringLiteral("added\t%1\t%2\t%3").arg(AModel.rowCount()).arg(AVolume).arg(AModel.GetContent(u"cn_title", 0)));
  };
  bool closed = false;
  QPointer<TAddCustomItemsForm> form = new TAddCustomItemsForm(nullptr, services);
  form->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(form, &QDialog::finished, qApp, [&] { closed = true; });
  TDataEnterModel &model = form->Grid()->Model();
  // Each row added tells where its title cell is.
  QObject::connect(&model, &QAbstractItemModel::rowsInserted, qApp, [&] {
    // rowsInserted comes from within the model's change; the delay gives the view time to lay the
    // row out before the cell's place is read.
    QTimer::singleShot(200, qApp, [&] {
      QTableView *grid = form->Grid()->Grid();
      const QRect cell = grid->visualRect(model.index(0, model.ColumnIndexByKey(u"cn_title")));
      const QPoint at = grid->viewport()->mapToGlobal(cell.center());
      say(QStringLiteral("rows\t%1").arg(model.rowCount()));
      // Same shape as the other button lines, so Button() can find the cell under the name
      // "title". It is the first row's cell after the second insertion as well.
      say(QStringLiteral("button\ttitle\t%1\t%2").arg(at.x()).arg(at.y()));
    });
  });
  // A change to another cell also writes this line, so the other side waits for the exact title
  // and not for the first line.
  QObject::connect(&model, &QAbstractItemModel::dataChanged, qApp,
                   [&] { say(QStringLiteral("title\t") + model.GetContent(u"cn_title", 0)); });
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  form->setGeometry(60, 60, 900, 520);
  QTest::qWait(300);
  const QRect frame = form->frameGeometry();
  say(QStringLiteral("place\t%1\t%2\t%3\t%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()));
  for (const char *name : {"SelectVolumeButton", "AddTrackButton", "OKButton"})
    if (auto *button = form->findChild<QPushButton *>(QString::fromLatin1(name)))
      say(test::ButtonLine(QString::fromLatin1(name), button));
  say(QStringLiteral("ready"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 120000));
  SetMessageInterceptor({});
}

class CustomMediaOnDisplay : public test::TProgramOnDisplay
{
protected:
  void SetUp() override { SetUpDisplay(QStringLiteral("1280x800x24"), QStringLiteral("custommedia")); }
  // AFrom is the report line where the search begins; it matters for a name reported more than
  // once, such as "title".
  QPoint Button(const QString &AName, qsizetype AFrom = 0) const
  {
    QString line;
    EXPECT_TRUE(WaitForLine([&](const QString &l) { return l.startsWith(QStringLiteral("button\t") + AName + u'\t'); },
                            AFrom, 5000, &line));
    const QStringList f = line.split(QLatin1Char('\t'));
    return f.size() == 4 ? QPoint(f[2].toInt(), f[3].toInt()) : QPoint();
  }
  bool Type(const QString &AText) const
  {
    return Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), AText});
  }
  bool Keys(const QString &AKey) const { return Xdo({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80"), AKey}); }
};

TEST_F(CustomMediaOnDisplay, TheRowsTypedInAreAddedToTheChosenVolume)
{
  qputenv(kCustomMediaReport, FReport.toLocal8Bit());
  StartProgram(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=CustomMediaOnDisplayChild.ShowsTheWindow")});
  qunsetenv(kCustomMediaReport);
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("ready"); }, 0, 90000));
  ASSERT_TRUE(ClickAt(Button(QStringLiteral("SelectVolumeButton"))));
  for (const char *rows : {"rows\t1", "rows\t2"}) {
    ASSERT_TRUE(ClickAt(Button(QStringLiteral("AddTrackButton"))));
    // Waiting for the count keeps the two insertions apart, so the first delayed report still sees
    // one row and the second sees two.
    ASSERT_TRUE(WaitForLine([rows](const QString &l) { return l == QLatin1String(rows); }, 0, 20000));
  }
  // Starts at the last line present. The child writes the cell's position right after "rows\t2",
  // so the search passes over the position reported for the first row.
  const qsizetype from = Lines().size() - 1;
  ASSERT_TRUE(ClickAt(Button(QStringLiteral("title"), from)));
  ASSERT_TRUE(Type(QStringLiteral("Side A")));
  // Return closes the cell's editor and commits the text, and the model's change gives the line
  // awaited next.
  ASSERT_TRUE(Keys(QStringLiteral("Return")));
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("title\tSide A"); }, 0, 20000));
  ShootReportedWindow(QSize(1280, 800), QStringLiteral("custom-media.png"), "TAVRIN_CUSTOM_MEDIA_SCREENSHOT");
  ASSERT_TRUE(ClickAt(Button(QStringLiteral("OKButton"))));
  // Two rows, volume 1 and the first row's title; the second row counts although nothing was typed
  // into it.
  EXPECT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("added\t2\t1\tSide A"); }, 0, 20000));
  EXPECT_TRUE(WaitForLine(
      [](const QString &l) { return l == QLatin1String("told\tTavrin has added the Custom Media to the database."); }, 0,
      20000));
}

} // namespace
} // namespace tavrin
