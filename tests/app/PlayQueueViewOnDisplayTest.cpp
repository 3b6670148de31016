// The play-queue view in the running program on a virtual X display: a fresh user's queue of the last run shows
// in the view, a row is moved by the keyboard, and the program keeps the new order when SIGTERM ends it.
#include "app/ProgramRun.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtCore/qtestsupport_core.h>

#include <memory>

#include <signal.h>

namespace tavrin::test {
namespace {

class PlayQueueViewOnDisplayTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { Desktop.Start(QStringLiteral("1280x800x24"), TWindowManager::None); }
  static void TearDownTestSuite() { Desktop.Stop(); }

  static QString QueueFileOf(const TProgramRun &run)
  {
    return run.Home() + QStringLiteral("/data/Corvalenti Software/Tavrin 7/Data/recent.xml");
  }
  // The titles of a queue file, in order.
  static QStringList QueueTitles(const QString &file)
  {
    QStringList titles;
    const QString text = QString::fromUtf8(ReadAll(file));
    static const QRegularExpression title(QStringLiteral("<entry [^>]*title=\"([^\"]*)\""));
    for (auto it = title.globalMatch(text); it.hasNext();)
      titles << it.next().captured(1);
    return titles;
  }
  std::optional<QString> Xdo(const QStringList &args)
  {
    return DisplayTool(Desktop.Display, QStringLiteral("xdotool"), args);
  }
  // The whole display, taken again until two pictures in a row are the same.
  QByteArray QueuePicture(const QString &path)
  {
    bool settled = false;
    QByteArray picture = SettledScreenPicture(Desktop.Display, path, &settled);
    EXPECT_TRUE(settled);
    return picture;
  }

  static TDesktopOnDisplay Desktop;
};
TDesktopOnDisplay PlayQueueViewOnDisplayTest::Desktop;

TEST_F(PlayQueueViewOnDisplayTest, TheLastQueueShowsAndARowMovesByKeyboard)
{
  if (Desktop.Display.isEmpty() || !HaveProgram(QStringLiteral("import")))
    GTEST_SKIP() << "no Xvfb, xdotool or import";
  std::unique_ptr<TProgramRun> run = Desktop.Program(QString());
  const QString music = run->Home() + QStringLiteral("/music");
  QDir().mkpath(music);
  const QStringList titles{QStringLiteral("First Light"), QStringLiteral("Second Wind"), QStringLiteral("Third Time")};
  QByteArray xml = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><xmldata id=\"Tavrin Playlist\">\r\n"
                   "<header>  <field name=\"name\" content=\"Recent Playlist\"/>  <field name=\"comment\" content=\"\"/>"
                   "  <field name=\"picture\" content=\"\"/>  <field name=\"activeid\" content=\"-1\"/></header>\r\n"
                   "<entries>\r\n";
  for (int i = 0; i < titles.size(); ++i) {
    const QString file = music + QStringLiteral("/%1.mp3").arg(i + 1);
    WriteAll(file, "not audio");
    xml += QStringLiteral("<entry file=\"%1\" artist=\"The Band\" title=\"%2\" length=\"%3\" dbid=\"-1\" rating=\"0\" "
                          "bpm=\"-1\" album=\"Songs\" genre=\"Rock\" relyear=\"1999\" recyear=\"0\" popularity=\"0\" "
                          "mood=\"\" situation=\"\"/>\r\n")
               .arg(file, titles.at(i))
               .arg(180 + i * 61)
               .toUtf8();
  }
  xml += "</entries></xmldata>\r\n";
  QDir().mkpath(QFileInfo(QueueFileOf(*run)).absolutePath());
  WriteAll(QueueFileOf(*run), xml);

  run->Start();
  ASSERT_TRUE(run->WaitForJournal(QStringLiteral("MainForm: Notifications enabled"))) << qPrintable(run->JournalText());
  const QString window = MainWindowOf(Desktop.Display, *run);
  ASSERT_FALSE(window.isEmpty()) << "no main window mapped";
  const QString picture = MakeTempDir(QStringLiteral("queuepic")) + QStringLiteral("/play-queue.png");
  const QByteArray before = QueuePicture(picture);
  // A fresh user's play queue lies below the content pane, its first row 452 pixels below the window's top on
  // this screen: a click there selects "First Light", Ctrl+Down moves it one place down.
  ASSERT_TRUE(Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("220"),
                   QStringLiteral("452"), QStringLiteral("click"), QStringLiteral("1")})
                  .has_value());
  ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+Down")}).has_value());
  ASSERT_TRUE(QTest::qWaitFor([&] { return QueuePicture(picture) != before; }, 15000)) << "the view did not change";
  const QByteArray keep = qgetenv("TAVRIN_SCREENSHOT_TO");
  if (!keep.isEmpty()) {
    QFile::remove(QString::fromLocal8Bit(keep));
    QFile::copy(picture, QString::fromLocal8Bit(keep));
  }
  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();
  EXPECT_EQ(QueueTitles(QueueFileOf(*run)), (QStringList{titles.at(1), titles.at(0), titles.at(2)}))
      << "the moved order is the queue's";
}

} // namespace
} // namespace tavrin::test
