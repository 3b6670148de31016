// The play queue between runs of the program on a virtual X display with a window manager: the queue of the
// last run comes back at the start, and the program keeps it again when SIGTERM ends it and when the user closes
// the window. The queue file is taken away while the program runs, so that only the program's own save can bring
// it back, and it comes back with the entries the program had read.
#include "app/ProgramRun.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>
#include <QtCore/qtestsupport_core.h>

#include <memory>

#include <signal.h>

namespace tavrin::test {
namespace {

struct TQueueFileEntry
{
  QString File, Title, Rating;
  bool operator==(const TQueueFileEntry &) const = default;
};

void PrintTo(const TQueueFileEntry &e, std::ostream *os)
{
  *os << e.File.toStdString() << " | " << e.Title.toStdString() << " | " << e.Rating.toStdString();
}

class PlayQueueOnDisplayTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { Desktop.Start(QStringLiteral("1280x800x24")); }
  static void TearDownTestSuite() { Desktop.Stop(); }

  static QString QueueFile(const TProgramRun &run)
  {
    return run.Home() + QStringLiteral("/data/Corvalenti Software/Tavrin 7/Data/recent.xml");
  }

  // The entries of a queue file as Qt's own XML reader sees them.
  static std::vector<TQueueFileEntry> Entries(const QString &file)
  {
    std::vector<TQueueFileEntry> entries;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
      return entries;
    QXmlStreamReader xml(&f);
    while (!xml.atEnd()) {
      if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("entry")) {
        const QXmlStreamAttributes a = xml.attributes();
        entries.push_back({a.value(QLatin1String("file")).toString(), a.value(QLatin1String("title")).toString(),
                           a.value(QLatin1String("rating")).toString()});
      }
    }
    EXPECT_FALSE(xml.hasError()) << qPrintable(xml.errorString());
    return entries;
  }

  std::optional<QString> Tool(const QStringList &args)
  {
    return DisplayTool(Desktop.Display, QStringLiteral("xdotool"), args);
  }

  static TDesktopOnDisplay Desktop;
};
TDesktopOnDisplay PlayQueueOnDisplayTest::Desktop;

TEST_F(PlayQueueOnDisplayTest, TheQueueSurvivesSigtermAndClosingTheWindow)
{
  if (Desktop.Display.isEmpty())
    GTEST_SKIP() << "no Xvfb, xdotool, openbox or xprop";
  std::unique_ptr<TProgramRun> first = Desktop.Program(QString());
  const QString music = first->Home() + QStringLiteral("/music");
  QDir().mkpath(music);
  // The queue of an earlier run, as the program writes it: a Cyrillic title, an apostrophe, a line break kept as
  // a character reference and a stream.
  const std::vector<TQueueFileEntry> queue = {
      {music + QStringLiteral("/01 Звезда.mp3"), QStringLiteral("Звезда по имени Солнце"), QStringLiteral("80")},
      {music + QStringLiteral("/02 Rock'n'Roll.flac"), QStringLiteral("Line one\nline two"), QStringLiteral("0")},
      {QStringLiteral("https://radio.example.org/stream"), QStringLiteral("Radio"), QStringLiteral("0")},
  };
  for (const TQueueFileEntry &e : queue)
    if (!e.File.startsWith(QLatin1String("https:")))
      WriteAll(e.File, "not audio");
  QDir().mkpath(QFileInfo(QueueFile(*first)).absolutePath());
  QByteArray xml = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><xmldata id=\"Tavrin Playlist\">\r\n"
                   "<header>  <field name=\"name\" content=\"Recent Playlist\"/>  <field name=\"comment\" content=\"\"/>"
                   "  <field name=\"picture\" content=\"\"/>  <field name=\"activeid\" content=\"0\"/></header>\r\n"
                   "<entries>\r\n";
  for (const TQueueFileEntry &e : queue)
    xml += (QStringLiteral("<entry file=\"%1\" artist=\"\" title=\"%2\" length=\"180\" dbid=\"-1\" rating=\"%3\" "
                           "bpm=\"-1\" album=\"\" genre=\"\" relyear=\"0\" recyear=\"0\" popularity=\"0\" mood=\"\" "
                           "situation=\"\"/>\r\n")
                .arg(e.File.toHtmlEscaped(), QString(e.Title).replace(QLatin1Char('\n'), QStringLiteral("&#10;")),
                     e.Rating))
               .toUtf8();
  xml += "</entries></xmldata>\r\n";
  WriteAll(QueueFile(*first), xml);
  ASSERT_EQ(Entries(QueueFile(*first)), queue) << "the fixture as written";

  // First run: read at the start, kept at SIGTERM.
  first->Start();
  ASSERT_FALSE(MainWindowOf(Desktop.Display, *first).isEmpty()) << qPrintable(first->JournalText());
  ASSERT_TRUE(QFile::remove(QueueFile(*first)));
  EXPECT_EQ(first->Stop(SIGTERM), 0) << first->StdErr().constData();
  EXPECT_EQ(Entries(QueueFile(*first)), queue) << "kept at SIGTERM";

  // Second run: read again, kept when the user closes the window and answers Yes. Its own journal alone tells
  // how far it has come.
  for (const QString &name : QDir(first->LogsFolder()).entryList({QStringLiteral("*.mjf")}, QDir::Files))
    ASSERT_TRUE(QFile::remove(first->LogsFolder() + QLatin1Char('/') + name));
  std::unique_ptr<TProgramRun> second = Desktop.Program(first->Home());
  second->Start();
  ASSERT_FALSE(MainWindowOf(Desktop.Display, *second).isEmpty()) << qPrintable(second->JournalText());
  ASSERT_TRUE(QFile::remove(QueueFile(*second)));
  // Once start-up has ended (the last thing it does is to turn the notifications on), the window manager's close
  // key asks the window to close, as File > Exit does.
  ASSERT_TRUE(second->WaitForJournal(QStringLiteral("Notifications enabled")));
  const QSet<QString> before = VisibleWindows(Desktop.Display, *second);
  const QString main = MainWindowOf(Desktop.Display, *second); // its X window may have been made anew
  ASSERT_TRUE(Tool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), main}).has_value());
  ASSERT_TRUE(Tool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("alt+F4")}).has_value());
  ASSERT_TRUE(second->WaitForJournal(QStringLiteral("1-Check close"))) << qPrintable(second->JournalText());
  // The confirmation "Do you really want to exit": Yes is its default button.
  QString question;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const QString &w : VisibleWindows(Desktop.Display, *second))
          if (!before.contains(w))
            question = w;
        return !question.isEmpty();
      },
      15000));
  ASSERT_TRUE(Tool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), question}).has_value());
  ASSERT_TRUE(Tool({QStringLiteral("key"), QStringLiteral("Return")}).has_value());
  EXPECT_EQ(second->WaitForExit(), 0) << second->StdErr().constData();
  EXPECT_EQ(Entries(QueueFile(*second)), queue) << "kept after closing";
  EXPECT_TRUE(MissingInOrder(second->JournalText(), {QStringLiteral("1-Check close"), QStringLiteral("2-Check close"),
                                                     QStringLiteral("MainFormClose")})
                  .isEmpty())
      << qPrintable(second->JournalText());
}

} // namespace
} // namespace tavrin::test
