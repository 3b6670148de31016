// "Change Columns" on a virtual X display, worked from the keyboard through xdotool as a user would: the test runs
// this executable again as the program (ColumnChooserOnDisplay.Program, which only acts when the test starts it),
// which opens the dialog over the music library's default template and reports the rows it saves on OK. Set
// TAVRIN_CHOOSER_SCREENSHOT to a file name to keep the dialog's picture (docs/screenshots/column-chooser.png).

#include "ui/ProgramOnDisplay.h"

#include "common/TestTranslation.h"
#include "viewkit/columns/ColumnChooserForm.h"
#include "ui/look/ResourceDataModule.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTimer>
#include <QWindow>

namespace tavrin::test {
namespace {

const char *const kChooserReport = "TAVRIN_CHOOSER_REPORT";

TEST(ColumnChooserOnDisplay, Program)
{
  const QString report = qEnvironmentVariable(kChooserReport);
  if (report.isEmpty())
    GTEST_SKIP() << "run by WorkedByKeyboard on its display";
  QFile out(report);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Append));
  const auto line = [&](const QString &AText) {
    out.write(AText.toUtf8() + '\n');
    out.flush();
  };
  TestTranslation();
  TResourceDataModule resources;
  TResourceDataModule::SetInstance(&resources);
  const QString file = QFileInfo(report).absolutePath() + QStringLiteral("/MusicLibrary.xml");
  TColumnTemplateUpgradeManager::UpgradeTemplate(file);
  std::unique_ptr<TSelectColumnsDialogBaseForm> dlg(
      TSelectColumnsDialogBaseForm::CreateWithFilename(nullptr, cttDBE, file));
  dlg->show();
  dlg->Tree()->setFocus();
  QTimer::singleShot(0, dlg.get(), [&] { line(QStringLiteral("ready")); });
  const int result = dlg->exec();
  line(QStringLiteral("result\t%1").arg(result));
  if (result == QDialog::Accepted) {
    dlg->SaveColumnTemplate(dlg->Description());
    for (const auto &row : dlg->Rows())
      line(QStringLiteral("row\t%1\t%2\t%3").arg(row.ColumnId).arg(row.Visible ? 1 : 0).arg(row.Width));
  }
  TResourceDataModule::SetInstance(nullptr);
}

class ColumnChooserOnDisplayTest : public TProgramOnDisplay
{
protected:
  QStringList Rows() const
  {
    QStringList rows;
    for (const QString &l : Lines())
      if (l.startsWith(QLatin1String("row\t")))
        rows << l.mid(4);
    return rows;
  }
  QString FWindow;
  // The program on a display of that size, its dialog focused; false when the test is to end.
  bool StartChooser(const QString &AScreen)
  {
    SetUpDisplay(AScreen, QStringLiteral("chooser"));
    if (IsSkipped() || HasFatalFailure())
      return false;
    qputenv(kChooserReport, FReport.toUtf8());
    StartProgram(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=ColumnChooserOnDisplay.Program")});
    qunsetenv(kChooserReport);
    EXPECT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("ready"); }, 0, 60000));
    FWindow = FindWindow(QStringLiteral("Change Columns"));
    EXPECT_FALSE(FWindow.isEmpty());
    EXPECT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), FWindow}));
    return !HasFailure();
  }
  void Keys(const QStringList &AKeys) const
  {
    for (const QString &key : AKeys)
      ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60"), key})) << key.toStdString();
  }
};

TEST_F(ColumnChooserOnDisplayTest, WorkedByKeyboard)
{
  if (!StartChooser(QStringLiteral("1280x800x24")))
    return;
  const QString window = FWindow;

  // The second row (the artist) unchecked and moved down one place, then made 123 pixels wide.
  Keys({"Home", "Down", "space", "alt+d", "Tab", "ctrl+a", "1", "2", "3"});
  // The window fits a small screen, and its picture.
  const std::optional<QString> geometry =
      DisplayTool(FDisplay, QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), window});
  ASSERT_TRUE(geometry.has_value());
  const QString shot = FFolder + QStringLiteral("/column-chooser.png");
  ASSERT_TRUE(DisplayTool(FDisplay, QStringLiteral("import"), {QStringLiteral("-window"), window, shot}).has_value());
  const QImage picture(shot);
  ASSERT_FALSE(picture.isNull());
  EXPECT_LE(picture.width(), 1024);
  EXPECT_LE(picture.height(), 768);
  if (const QByteArray keep = qgetenv("TAVRIN_CHOOSER_SCREENSHOT"); !keep.isEmpty()) {
    QFile::remove(QString::fromLocal8Bit(keep));
    EXPECT_TRUE(QFile::copy(shot, QString::fromLocal8Bit(keep)));
  }

  Keys({"Return"});
  ASSERT_TRUE(FProgram.waitForFinished(30000));
  EXPECT_EQ(FProgram.exitCode(), 0);
  ASSERT_TRUE(Lines().contains(QStringLiteral("result\t1")));
  const QStringList rows = Rows();
  ASSERT_GE(rows.size(), 10);
  EXPECT_EQ(rows[0], "cn_filename\t1\t160");
  EXPECT_EQ(rows[1], "cn_title\t1\t160");
  EXPECT_EQ(rows[2], "cn_artist\t0\t123");
  EXPECT_EQ(rows[3], "cn_album\t1\t160");
}

TEST_F(ColumnChooserOnDisplayTest, EscapeCancels)
{
  if (!StartChooser(QStringLiteral("1024x768x24")))
    return;
  Keys({"Home", "space", "Escape"});
  ASSERT_TRUE(FProgram.waitForFinished(30000));
  EXPECT_TRUE(Lines().contains(QStringLiteral("result\t0")));
  EXPECT_TRUE(Rows().isEmpty());
}

} // namespace
} // namespace tavrin::test
