// Moving and copying without replacing: a taken name never loses the file there, a move across file systems
// (a tmpfs, or an injected EXDEV) leaves one complete file.
#include "platform/fileio/SafeFileMove.h"
#include "platform/fileio/SafeFileMoveTesting.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {
namespace {

using test::ReadAll;
using test::WriteAll;

// Gives each test its own temporary folder, removed with the fixture. The cross-device hook
// outlives a single call, so TearDown clears it even when a failed ASSERT ends a test early;
// otherwise later tests would run with moves treated as crossing file systems.
class SafeFileMoveTest : public ::testing::Test
{
protected:
  void TearDown() override { SetCrossDeviceHook(nullptr); }
  QString P(const QString &AName) const { return QDir(Dir.path()).filePath(AName); }
  // Lists hidden and system entries too, so a temporary copy under a dot name shows up in the
  // comparison.
  QStringList Entries(const QString &AFolder) const
  {
    return QDir(AFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
  }
  QTemporaryDir Dir;
};

TEST_F(SafeFileMoveTest, MovesAndCopiesNeverReplaceAndReportWhy)
{
  // One row of the table: the conditions set up before the call and the result it must report.
  // Name labels a failure and also goes into the source's content, so each row moves different
  // bytes.
  struct Case
  {
    const char *Name;
    bool CrossDevice;
    bool Copy;
    bool TargetTaken;
    bool SourceThere;
    TFileMoveResult Expected;
  };
  const Case cases[] = {
      {"same file system", false, false, false, true, TFileMoveResult::Done},
      {"across file systems", true, false, false, true, TFileMoveResult::Done},
      {"copy", false, true, false, true, TFileMoveResult::Done},
      {"taken name", false, false, true, true, TFileMoveResult::TargetExists},
      {"taken name across", true, false, true, true, TFileMoveResult::TargetExists},
      {"copy onto a taken name", false, true, true, true, TFileMoveResult::TargetExists},
      {"missing source", false, false, false, false, TFileMoveResult::SourceMissing},
  };
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // A folder of its own for each row, case0, case1 and so on, so that nothing left by one row
    // can take a name in the next.
    const QString folder = P(QStringLiteral("case%1").arg(n++));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/to")));
    const QString from = folder + QStringLiteral("/a.mp3"), to = folder + QStringLiteral("/to/b.mp3");
    const QByteArray content = QByteArray("audio of ") + c.Name;
    if (c.SourceThere) {
      WriteAll(from, content);
      ::chmod(QFile::encodeName(from).constData(), 0640);
    }
    if (c.TargetTaken)
      WriteAll(to, "the user's other file");
    // The hook answers true for any pair of paths, which sends a move down the copying way
    // although both names lie on one file system. Rows without it set an empty function, which
    // also removes the hook of the row before.
    SetCrossDeviceHook(c.CrossDevice ? [](const QString &, const QString &) { return true; }
                                     : std::function<bool(const QString &, const QString &)>());
    const TFileMoveOutcome outcome = c.Copy ? CopyFileNoReplace(from, to) : MoveFileNoReplace(from, to);
    EXPECT_EQ(outcome.Result, c.Expected) << outcome.Error.toStdString();
    if (c.Expected == TFileMoveResult::Done) {
      EXPECT_EQ(ReadAll(to), content);
      // A copy leaves its source in place; a move must have removed it, also when it had to copy
      // first.
      EXPECT_EQ(QFileInfo::exists(from), c.Copy);
      EXPECT_EQ(QFileInfo(to).permissions(), QFileInfo(c.Copy ? from : to).permissions());
      // Copied tells how the bytes travelled, not which function was called: it is true for the
      // "across file systems" row, a move, and false for a plain rename.
      EXPECT_EQ(outcome.Copied, c.Copy || c.CrossDevice);
    } else if (c.TargetTaken) {
      EXPECT_EQ(ReadAll(to), QByteArray("the user's other file"));
      EXPECT_EQ(ReadAll(from), content);
      EXPECT_FALSE(outcome.Error.isEmpty());
    }
    // No temporary copy stays behind.
    EXPECT_EQ(Entries(folder + QStringLiteral("/to")), QStringList(c.Expected == TFileMoveResult::Done || c.TargetTaken
                                                                       ? QStringList{QStringLiteral("b.mp3")}
                                                                       : QStringList{}));
  }
}

TEST_F(SafeFileMoveTest, AcrossARealFileSystemTheTimeAndContentCome)
{
  // /dev/shm is a tmpfs on Linux; the test folder normally is not.
  QTemporaryDir shm(QStringLiteral("/dev/shm/tavrin-move-XXXXXX"));
  ASSERT_TRUE(shm.isValid());
  struct stat a, b;
  ASSERT_EQ(::stat(QFile::encodeName(Dir.path()).constData(), &a), 0);
  ASSERT_EQ(::stat(QFile::encodeName(shm.path()).constData(), &b), 0);
  // Equal device numbers mean one file system, where a rename would do and the copying under test
  // would not happen.
  if (a.st_dev == b.st_dev)
    GTEST_SKIP() << "the temporary folder lies on /dev/shm's file system";
  const QString from = P(QStringLiteral("a.flac")), to = shm.path() + QStringLiteral("/x/y/a.flac");
  // 3 MiB of 'x' with a changed byte at every 4093rd place. The step is not a power of two and the
  // marks vary with the offset, so a lost or shifted block is seen by the comparison.
  QByteArray content(3 << 20, 'x');
  for (int i = 0; i < content.size(); i += 4093)
    content[i] = char(i);
  WriteAll(from, content);
  QFile f(from);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  // A time long past, in whole seconds: a copy that merely got the current time would differ
  // plainly, and no fraction of a second can be lost on the way.
  const QDateTime stamp = QDateTime::fromSecsSinceEpoch(1500000000);
  ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
  f.close();
  QString error;
  ASSERT_TRUE(MakeFolders(shm.path() + QStringLiteral("/x/y"), error)) << error.toStdString();
  // Counts the calls of the callback given to the move, which must come exactly once for the one
  // file.
  int marks = 0;
  const TFileMoveOutcome outcome = MoveFileNoReplace(from, to, [&] { ++marks; });
  ASSERT_TRUE(outcome.Ok()) << outcome.Error.toStdString();
  EXPECT_TRUE(outcome.Copied);
  EXPECT_EQ(marks, 1);
  EXPECT_FALSE(QFileInfo::exists(from));
  EXPECT_EQ(ReadAll(to), content);
  EXPECT_EQ(QFileInfo(to).lastModified(), stamp);
}

TEST_F(SafeFileMoveTest, FoldersThatCannotBeMadeAreReported)
{
  // A plain file stands where a folder is needed, so "file/sub" cannot be made by any user, root
  // included.
  WriteAll(P(QStringLiteral("file")), "x");
  QString error;
  EXPECT_FALSE(MakeFolders(P(QStringLiteral("file/sub")), error));
  EXPECT_FALSE(error.isEmpty());
  error.clear();
  EXPECT_TRUE(MakeFolders(P(QStringLiteral("new/deeper/still")), error)) << error.toStdString();
  EXPECT_TRUE(QFileInfo(P(QStringLiteral("new/deeper/still"))).isDir());
}

// A read-only folder on either side: a clear message, the file where it was, nothing half made.
TEST_F(SafeFileMoveTest, ReadOnlyFoldersRefuseWithAMessage)
{
  QString whyNot;
  // The checks need a user whom folder modes hold back, as root writes in spite of them. Problems
  // are gathered as text and returned, and the test outside compares that text with the empty
  // string.
  const std::optional<QString> report = test::RunAsOrdinaryUser([](const QString &AFolder) {
    QStringList problems;
    QDir().mkpath(AFolder + QStringLiteral("/src"));
    QDir().mkpath(AFolder + QStringLiteral("/locked"));
    const QString from = AFolder + QStringLiteral("/src/a.mp3");
    WriteAll(from, "audio");
    ::chmod(QFile::encodeName(AFolder + QStringLiteral("/locked")).constData(), 0555);
    // Both ways are tried, the rename and the copy, since they meet the read-only folder at
    // different steps.
    for (bool across : {false, true}) {
      SetCrossDeviceHook(across ? [](const QString &, const QString &) { return true; }
                                : std::function<bool(const QString &, const QString &)>());
      const TFileMoveOutcome moved = MoveFileNoReplace(from, AFolder + QStringLiteral("/locked/a.mp3"));
      // A refusal without a message counts as a problem too.
      if (moved.Ok() || moved.Error.isEmpty())
        problems << QStringLiteral("a move into a read-only folder was not refused with a message");
      if (ReadAll(from) != "audio")
        problems << QStringLiteral("the source changed");
      if (!QDir(AFolder + QStringLiteral("/locked")).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        problems << QStringLiteral("something was left in the read-only folder");
    }
    SetCrossDeviceHook(nullptr);
    QString error;
    if (MakeFolders(AFolder + QStringLiteral("/locked/sub"), error) || error.isEmpty())
      problems << QStringLiteral("a folder inside a read-only folder was not refused with a message");
    // Out of a read-only folder: the file cannot leave it, and stays.
    ::chmod(QFile::encodeName(AFolder + QStringLiteral("/locked")).constData(), 0755);
    WriteAll(AFolder + QStringLiteral("/locked/b.mp3"), "other");
    ::chmod(QFile::encodeName(AFolder + QStringLiteral("/locked")).constData(), 0555);
    // With the hook set, the copy itself could succeed, as the file is readable and src is
    // writable; it is removing the source that fails. The move must then not report success, and
    // no b.mp3 may remain in src, or the file would exist twice.
    for (bool across : {false, true}) {
      SetCrossDeviceHook(across ? [](const QString &, const QString &) { return true; }
                                : std::function<bool(const QString &, const QString &)>());
      if (MoveFileNoReplace(AFolder + QStringLiteral("/locked/b.mp3"), AFolder + QStringLiteral("/src/b.mp3")).Ok() ||
          ReadAll(AFolder + QStringLiteral("/locked/b.mp3")) != "other" || QFileInfo::exists(AFolder + QStringLiteral("/src/b.mp3")))
        problems << QStringLiteral("a file left a read-only folder or was copied out of it");
    }
    // Cleared before the folder is opened again, so the hook does not outlast this function's own
    // checks.
    SetCrossDeviceHook(nullptr);
    ::chmod(QFile::encodeName(AFolder + QStringLiteral("/locked")).constData(), 0755);
    return problems.join(QLatin1Char('\n'));
  }, &whyNot);
  // No report means that the function could not be run as an ordinary user; whyNot then holds the
  // reason shown with the skip.
  if (!report)
    GTEST_SKIP() << whyNot.toStdString();
  EXPECT_EQ(report->toStdString(), "");
}

} // namespace
} // namespace tavrin
