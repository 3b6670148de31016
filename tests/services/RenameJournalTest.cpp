// An interrupted run's record puts every row where its file is, whatever state a kill left the move in.
#include "services/rename/RenameJournal.h"

#include "common/TestSupport.h"
#include "platform/fileio/FileReplacer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tavrin {
namespace {

class RenameJournalSettleTest : public ::testing::Test
{
protected:
  QString P(const QString &AName) const { return QDir(Dir.path()).filePath(AName); }
  QStringList Entries(const QString &AFolder) const
  {
    return QDir(AFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
  }
  QTemporaryDir Dir;
};

// Each state a killed move can leave one file in, and where the settled record says the file is.
TEST_F(RenameJournalSettleTest, SettlingFindsEachFileWhereAKillLeftIt)
{
  enum class Left { NotBegun, Moved, CopyLinkedOriginalStays, CopyNotLinked, TargetWasTakenBefore, Gone };
  struct Case
  {
    const char *Name;
    Left State;
    bool AtNewPath;
    bool BothRemain;
  };
  const Case cases[] = {
      {"not begun", Left::NotBegun, false, false},
      {"renamed", Left::Moved, true, false},
      {"copy linked, original not yet removed", Left::CopyLinkedOriginalStays, true, false},
      {"copy not yet linked", Left::CopyNotLinked, false, false},
      {"target taken by another file", Left::TargetWasTakenBefore, false, true},
      {"file gone", Left::Gone, false, false},
  };
  std::vector<TRenameIntent> intents;
  for (int i = 0; i < int(std::size(cases)); ++i) {
    const QString from = P(QStringLiteral("old/%1.mp3").arg(i)), to = P(QStringLiteral("new/%1.mp3").arg(i));
    QDir().mkpath(P(QStringLiteral("old")));
    QDir().mkpath(P(QStringLiteral("new")));
    test::WriteAll(from, QByteArray("file ") + QByteArray::number(i));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(from).constData(), &st), 0);
    intents.push_back({from, to, 100 + i, quint64(st.st_dev), quint64(st.st_ino)});
  }
  const QString record = P(QStringLiteral("data/rename-intent.txt"));
  TRenameJournal journal(record);
  journal.Begin(intents, false);
  for (int i = 0; i < int(std::size(cases)); ++i) {
    const TRenameIntent &in = intents[size_t(i)];
    switch (cases[i].State) {
    case Left::NotBegun:
      break;
    case Left::Moved:
      ASSERT_TRUE(QFile::rename(in.OldPath, in.NewPath));
      break;
    case Left::CopyLinkedOriginalStays:
      ASSERT_TRUE(QFile::copy(in.OldPath, in.NewPath));
      journal.MarkCopyComplete(i);
      break;
    case Left::CopyNotLinked:
      // Left as a kill leaves it: the child ends without the object's cleanup.
      if (const pid_t child = ::fork(); child == 0) {
        TFileReplacer partial(in.NewPath);
        partial.Write(QByteArray("fil"));
        _exit(0);
      } else {
        ASSERT_GT(child, 0);
        ::waitpid(child, nullptr, 0);
      }
      ASSERT_FALSE(QFileInfo::exists(in.NewPath));
      ASSERT_GE(Entries(P(QStringLiteral("new"))).size(), 3);
      break;
    case Left::TargetWasTakenBefore:
      test::WriteAll(in.NewPath, "another file of the user");
      journal.MarkCopyComplete(i); // even a mark does not make a different file ours
      break;
    case Left::Gone:
      ASSERT_TRUE(QFile::remove(in.OldPath));
      break;
    }
  }
  const TRenameSettleReport report = TRenameJournal::Settle(record, nullptr);
  EXPECT_TRUE(report.Found);
  EXPECT_TRUE(report.Error.isEmpty()) << report.Error.toStdString();
  EXPECT_EQ(report.DuplicatesRemoved, 1);
  EXPECT_EQ(report.Missing, 1);
  EXPECT_EQ(report.RowsAtNewPath, 2);
  EXPECT_FALSE(QFileInfo::exists(record));
  for (int i = 0; i < int(std::size(cases)); ++i) {
    SCOPED_TRACE(cases[i].Name);
    const TRenameIntent &in = intents[size_t(i)];
    if (cases[i].State == Left::Gone)
      continue;
    EXPECT_EQ(QFileInfo::exists(in.NewPath), cases[i].AtNewPath || cases[i].BothRemain);
    EXPECT_EQ(QFileInfo::exists(in.OldPath), !cases[i].AtNewPath);
  }
  // The temporary copies are gone.
  for (const QString &name : Entries(P(QStringLiteral("new"))))
    EXPECT_TRUE(name.endsWith(QLatin1String(".mp3"))) << name.toStdString();
  // A record cut before its first line was complete is dropped.
  test::WriteAll(record, "tavrin-ren");
  EXPECT_TRUE(TRenameJournal::Settle(record, nullptr).Error.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(record));
}

} // namespace
} // namespace tavrin
