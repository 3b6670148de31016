#include "foundation/Journal.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <atomic>
#include <thread>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// The lines of a journal file without their time stamps: "[Level  ] message".
QStringList Lines(const QString &file)
{
  const QString text = QString::fromUtf8(ReadAll(file));
  EXPECT_TRUE(text.isEmpty() || text.endsWith(QStringLiteral("\r\n")));
  QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  static const QRegularExpression stamp(QStringLiteral(R"(^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\](\[.{7}\] .*)$)"));
  for (QString &l : lines) {
    const auto m = stamp.match(l);
    EXPECT_TRUE(m.hasMatch()) << l.toStdString();
    l = m.captured(1);
  }
  return lines;
}

} // namespace

TEST(Journal, MessagesBecomeOneLine)
{
  const struct {
    const char *in, *out;
  } rows[] = {
      {"two\r\nlines", "two lines"},
      {"word\r\n\r\nword", "word   word"},
      {"a\nb\rc", "a b c"},
      {"a\n\rb", "a b"},
      {"plain", "plain"},
  };
  for (const auto &r : rows)
    EXPECT_EQ(TJournal::FlattenMessage(QString::fromLatin1(r.in)), QString::fromLatin1(r.out)) << r.in;
}

TEST(Journal, ElapsedTime)
{
  const struct {
    int64_t ms;
    const char *text;
  } rows[] = {{0, "00:00:00"},       {499, "00:00:00"},       {1500, "00:00:02"},
              {90000, "00:01:30"},   {3900000, "01:05:00"},   {3600000LL * 30 + 59000, "30:00:59"}};
  for (const auto &r : rows)
    EXPECT_EQ(TJournal::ElapsedText(r.ms), QString::fromLatin1(r.text)) << r.ms;
}

TEST(Journal, BeginEndTimingAndClosingLines)
{
  const QString file = MakeTempDir() + QStringLiteral("/j.mjf");
  int64_t now = 1000;
  {
    TJournal j(file, [&] { return now; });
    ASSERT_TRUE(j.IsOpen());
    j.Write(QStringLiteral("stray end"), elEnd);
    j.Write(QStringLiteral("outer"), elBegin);
    j.Write(QStringLiteral("inner"), elBegin);
    now += 90000;
    j.Write(QStringLiteral("inner done"), elEnd);
    now += 3900000 - 90000;
    j.Write(QString(), elEnd);
    j.Write(QStringLiteral("left open"), elBegin);
    j.Write(QStringLiteral("fails"), elError);
    j.SetExitCode(3);
  }
  const QStringList lines = Lines(file);
  ASSERT_EQ(lines.size(), 9);
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("[Start  ] Process \""))) << lines[0].toStdString();
  EXPECT_TRUE(lines[0].contains(QStringLiteral("\" version \"7.0.0.1\" running on \"")));
  EXPECT_EQ(lines.mid(1), (QStringList{
                              QStringLiteral("[Begin  ] outer"),
                              QStringLiteral("[Begin  ] inner"),
                              QStringLiteral("[End    ] inner done - Elapsed time: 00:01:30"),
                              QStringLiteral("[End    ] Elapsed time: 01:05:00"),
                              QStringLiteral("[Begin  ] left open"),
                              QStringLiteral("[Error  ] fails"),
                              QStringLiteral("[End    ] Freeing internal timer leak"),
                              QStringLiteral("[System ] Process terminated with exit code 3"),
                          }));
}

TEST(Journal, UnopenableFileWritesNothing)
{
  TJournal j(MakeTempDir() + QStringLiteral("/missing/folder/j.mjf"));
  EXPECT_FALSE(j.IsOpen());
  j.Write(QStringLiteral("x"), elInfo);
}

TEST(Journal, ProcessJournalFileAndDetailedLines)
{
  const QString folder = GetLogFolder();
  EXPECT_EQ(folder, qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Corvalenti Software/Tavrin 7/Logs/"));
  EXPECT_TRUE(QDir(folder).exists());
  const QString file =
      folder + QStringLiteral("tavrin7-log_") + QDate::currentDate().toString(Qt::ISODate) + QStringLiteral(".mjf");

  AddToLog(QStringLiteral("before the journal")); // lost
  CreateJournal(false, QStringLiteral("Net 3.5 NOT found"));
  AddToLog(QStringLiteral("detailed"), elInfo, true);
  AddToLog(QStringLiteral("ordinary"), elInfo, false);
  AddToLog(QStringLiteral("bad"), elError);
  FreeJournal(0);
  AddToLog(QStringLiteral("after the journal"));
  QStringList lines = Lines(file);
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(lines.mid(1), (QStringList{QStringLiteral("[Info   ] MTPData:  Net 3.5 NOT found"),
                                       QStringLiteral("[Info   ] ordinary"), QStringLiteral("[Error  ] bad"),
                                       QStringLiteral("[System ] Process terminated with exit code 0")}));

  // A second start on the same day replaces the file; the detailed flag is the one copied at creation.
  CreateJournal(false);
  CreateJournal(true); // the first one's closing lines do not end up in the new file
  AddToLog(QStringLiteral("detailed"), elInfo, true);
  FreeJournal(0);
  lines = Lines(file);
  EXPECT_EQ(lines.count(QStringLiteral("[System ] Process terminated with exit code 0")), 1);
  EXPECT_TRUE(lines.first().startsWith(QStringLiteral("[Start  ]")));
  EXPECT_FALSE(lines.contains(QStringLiteral("[Info   ] ordinary")));
  EXPECT_TRUE(lines.contains(QStringLiteral("[Info   ] detailed")));
}

TEST(Journal, SecretsAreMasked)
{
  RegisterSecret(QStringLiteral("hunter2"));
  RegisterSecret(QStringLiteral("hunter2-long"));
  RegisterSecret(QString());
  EXPECT_EQ(MaskSecrets(QStringLiteral("pw=hunter2-long; again hunter2")),
            QStringLiteral("pw=********; again ********"));
  const QString file = MakeTempDir() + QStringLiteral("/j.mjf");
  {
    TJournal j(file);
    j.Write(QStringLiteral("connecting with hunter2"), elInfo);
  }
  EXPECT_FALSE(ReadAll(file).contains("hunter2"));
}

TEST(Journal, ThreadsWriteWholeLines)
{
  CreateJournal(false);
  const QString file = Journal()->FileName();
  constexpr int kThreads = 8, kLines = 400;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i)
        AddToLog(QStringLiteral("thread %1 line %2 %3").arg(t).arg(i).arg(QString(200, QLatin1Char('x'))),
                 i % 2 ? elBegin : elEnd);
    });
  for (auto &t : threads)
    t.join();
  FreeJournal(0);
  const QStringList lines = Lines(file);
  QSet<QString> seen;
  static const QRegularExpression line(QStringLiteral(R"(^\[(Begin  |End    )\] thread (\d) line (\d+) x{200}( - Elapsed time: \d\d:\d\d:\d\d)?$)"));
  for (const QString &l : lines.mid(2, lines.size() - 3)) { // after the opening and MTPData lines
    if (l == QStringLiteral("[End    ] Freeing internal timer leak"))
      continue;
    const auto m = line.match(l);
    ASSERT_TRUE(m.hasMatch()) << l.toStdString();
    seen.insert(m.captured(2) + QLatin1Char('/') + m.captured(3));
  }
  // Every Begin line is written; an End is written when some Begin is pending, so most are.
  EXPECT_GE(seen.size(), kThreads * kLines / 2);
}
