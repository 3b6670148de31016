/*
 * These tests run the file, folder and process helpers against the real system, in temporary
 * folders. Within a test the steps build on each other: a file written by one line decides the
 * name or result expected by the next, so they can't be reordered freely. The lock check also
 * needs a second process, and the trash check reads the user data folder from the environment. The
 * last test asks only about the machine it runs on.
 */
#include "core/helpers/QWJClassHelper.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QLocale>

#include <signal.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using H = TQWJClassHelper;

// Occupies a name for the checks that ask only whether a path is taken; the content does not
// matter.
void Touch(const QString &path)
{
  test::WriteAll(path, QByteArray("x"));
}

TEST(ClassHelperFiles, UniqueNamesKeepTheRealExtension)
{
  const QString dir = test::MakeTempDir();
  // The colon becomes an underscore before the name is looked up. Each Touch then takes the name
  // just handed out, which pushes the next call on to "Copy of" and after that to "Copy (1) of".
  EXPECT_EQ(H::GetUniqueFilename(dir, u"a:b"_qs, u".m3u"_qs, QString()), dir + u"/a_b.m3u"_qs);
  Touch(dir + u"/a_b.m3u"_qs);
  EXPECT_EQ(H::GetUniqueFilename(dir, u"a:b"_qs, u".m3u"_qs, QString()), dir + u"/Copy of a_b.m3u"_qs);
  Touch(dir + u"/Copy of a_b.m3u"_qs);
  EXPECT_EQ(H::GetUniqueFilename(dir, u"a:b"_qs, u".m3u"_qs, QString()), dir + u"/Copy (1) of a_b.m3u"_qs);

  // Only a real file extension is replaced. The dots in "Mr. Big" and "Vol. 2" belong to the title
  // and stay, while "song.flac" loses its ending. In the last row the slashes turn into
  // underscores, so the result is one file name inside the folder and cannot climb out of it.
  const struct
  {
    const char16_t *Name, *Expected;
  } names[] = {
      {u"Mr. Big", u"Mr. Big.m3u"},       {u"song.flac", u"song.m3u"},   {u"Vol. 2", u"Vol. 2.m3u"},
      {u"list.M3U", u"list.m3u"},         {u"../../etc/x", u".._.._etc_x.m3u"},
  };
  for (const auto &n : names)
    EXPECT_EQ(H::GetUniqueFilename(dir, QString::fromUtf16(n.Name), u".m3u"_qs, u"p_"_qs),
              dir + u"/p_"_qs + QString::fromUtf16(n.Expected));

  // Neither path exists on disk, so the result can come only from the list.
  const QStringList taken = {dir + u"/x.pls"_qs, dir + u"/Copy of x.pls"_qs};
  EXPECT_EQ(H::GetUniqueFilenameByList(taken, dir, u"x"_qs, u".pls"_qs, QString()), dir + u"/Copy (1) of x.pls"_qs);

  // Forcing moves the existing file aside and hands out the first name.
  test::WriteAll(dir + u"/f.txt"_qs, QByteArray("old"));
  EXPECT_EQ(H::GetUniqueFilenameForce(dir, u"f.txt"_qs, u".txt"_qs), dir + u"/f.txt"_qs);
  EXPECT_FALSE(QFileInfo::exists(dir + u"/f.txt"_qs));
  EXPECT_EQ(test::ReadAll(dir + u"/Copy of f.txt"_qs), QByteArray("old"));

  // This helper numbers from the first copy and writes "Of" with a capital, unlike the functions
  // above. A path that is still free comes back unchanged.
  Touch(dir + u"/Mr. Big"_qs);
  EXPECT_EQ(H::GenerateNameFilename(dir + u"/Mr. Big"_qs), dir + u"/Copy (1) Of Mr. Big"_qs);
  Touch(dir + u"/t.flac"_qs);
  Touch(dir + u"/Copy (1) Of t.flac"_qs);
  EXPECT_EQ(H::GenerateNameFilename(dir + u"/t.flac"_qs), dir + u"/Copy (2) Of t.flac"_qs);
  EXPECT_EQ(H::GenerateNameFilename(dir + u"/new.flac"_qs), dir + u"/new.flac"_qs);
}

TEST(ClassHelperFiles, PathPieces)
{
  // A last folder named CD plus a number says little by itself, so its parent is put in front.
  // "CDs" has no number and stays alone, and "/CD1" has no parent to add.
  EXPECT_EQ(H::GetLastPath(u"/music/Album/CD1/"_qs), u"Album - CD1"_qs);
  EXPECT_EQ(H::GetLastPath(u"/music/Album/cd 2"_qs), u"Album - cd 2"_qs);
  EXPECT_EQ(H::GetLastPath(u"/music/CDs"_qs), u"CDs"_qs);
  EXPECT_EQ(H::GetLastPath(u"/CD1"_qs), u"CD1"_qs);
  EXPECT_EQ(H::GetLastPath(QString()), QString());
  EXPECT_EQ(H::GetLastDir(u"/music/rock/"_qs), u"rock"_qs);
  // With a single level there is no earlier folder to cut off, and the path is returned whole,
  // slash included.
  EXPECT_EQ(H::GetLastDir(u"/music"_qs), u"/music"_qs);
  EXPECT_TRUE(H::IsUNCPath(u"//server/share"_qs));
  EXPECT_FALSE(H::IsUNCPath(u"/x"_qs));
  EXPECT_EQ(H::ExtractUNCPath(u"//server/share/x"_qs), u"//server"_qs);
  EXPECT_EQ(H::ReplaceIllegalChars(u"a\\b/c:d*e?f\"g<h>i|j"_qs, u"_"_qs), u"a_b_c_d_e_f_g_h_i_j"_qs);
}

TEST(ClassHelperFiles, RootsAndLeavesFollowFolderBoundaries)
{
  // "/m/a b" and "/m/ab/c" begin with the text "/m/a" but are not below that folder, so a plain
  // prefix test would wrongly drop them. A space also sorts before a slash, which puts "/m/a b"
  // between "/m/a" and its child "/m/a/b".
  QStringList source = {u"/m/a/b"_qs, u"/x"_qs, u"/m/a"_qs, u"/m/a b"_qs, u"/m/ab/c"_qs};
  QStringList roots;
  H::FindAllRootPaths(source, roots);
  EXPECT_EQ(roots, (QStringList{u"/m/a"_qs, u"/m/a b"_qs, u"/m/ab/c"_qs, u"/x"_qs}));
  EXPECT_TRUE(std::is_sorted(source.begin(), source.end())); // the caller's list is sorted in place

  QStringList leaves;
  // Keeps the folders that have no listed folder below them: "/m/a" goes because of "/m/a/b". The
  // results gain a trailing slash, which the roots do not.
  H::FindAllLeaves(source, leaves);
  EXPECT_EQ(leaves, (QStringList{u"/m/a b/"_qs, u"/m/a/b/"_qs, u"/m/ab/c/"_qs, u"/x/"_qs}));
  // The list still holds four leaves from the call above, so this shows that old results are
  // cleared even when there is no input.
  H::FindAllLeaves({}, leaves);
  EXPECT_TRUE(leaves.isEmpty());
}

TEST(ClassHelperFiles, FileFacts)
{
  const QString dir = test::MakeTempDir();
  const QString big = dir + u"/big.bin"_qs;
  {
    // The inner block closes the file before its size and locks are examined.
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The size needs more than 32 bits, and the cast must come before the shift because 5 << 30
    // does not fit in an int.
    ASSERT_TRUE(file.resize(int64_t(5) << 30)); // sparse, 5 GiB
  }
  EXPECT_EQ(H::GetFileSize(big), int64_t(5) << 30);
  EXPECT_THROW(H::GetFileSize(dir + u"/missing"_qs), EFileError);

  // A missing file counts as read-only but not as in use.
  EXPECT_TRUE(H::IsReadOnly(dir + u"/missing"_qs));
  EXPECT_FALSE(H::IsReadOnly(big));
  EXPECT_FALSE(H::IsFileInUse(dir + u"/missing"_qs));
  EXPECT_FALSE(H::IsFileInUse(big));

  // A write lock held by another process marks the file as in use.
  int pipeFds[2];
  // The pipe tells the parent when the lock is held. Without it the check could run before the
  // child has got that far.
  ASSERT_EQ(pipe(pipeFds), 0);
  // Record locks belong to a process and never conflict with its own requests, so a lock taken by
  // the test itself would go unseen.
  const pid_t child = fork();
  if (child == 0) {
    const int fd = ::open(QFile::encodeName(big).constData(), O_RDWR);
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    // Start and length stay zero from the initializer, and a zero length reaches to the end of the
    // file, so the whole file is locked.
    lock.l_whence = SEEK_SET;
    fcntl(fd, F_SETLKW, &lock);
    char c = 1;
    (void)!write(pipeFds[1], &c, 1);
    // Keeps the lock alive until the parent kills the child. _exit would leave without running the
    // test program's own cleanup a second time.
    pause();
    _exit(0);
  }
  char c;
  ASSERT_EQ(read(pipeFds[0], &c, 1), 1);
  EXPECT_TRUE(H::IsFileInUse(big));
  kill(child, SIGKILL);
  // The lock disappears with the process, so waiting for its end comes before the check that the
  // file is free again.
  waitpid(child, nullptr, 0);
  close(pipeFds[0]);
  close(pipeFds[1]);
  EXPECT_FALSE(H::IsFileInUse(big));

  const QDateTime when(QDate(2009, 12, 31), QTime(23, 58, 17));
  ASSERT_TRUE(H::SetCreatedFileDate(big, when));
  // Times are kept in steps of two seconds: 17 halves to 8, which reads back as 16.
  EXPECT_EQ(H::GetCreatedFileDate(big), QDateTime(QDate(2009, 12, 31), QTime(23, 58, 16)));
  EXPECT_EQ(H::FileLastModified(big), QDateTime(QDate(2009, 12, 31), QTime(23, 58, 16)));
  EXPECT_FALSE(H::GetCreatedFileDate(dir + u"/missing"_qs).isValid());
  EXPECT_FALSE(H::SetCreatedFileDate(dir + u"/missing"_qs, when));

  // Packed 2009-12-31 23:58:16.
  const int32_t packed = ((2009 - 1980) << 25) | (12 << 21) | (31 << 16) | (23 << 11) | (58 << 5) | 8;
  // The packed value holds 29 for the years since 1980 and 8 for the halved seconds. The date is
  // searched for in the locale's short form, so the test does not depend on the language or on the
  // text around it.
  const QString age = H::GetFileAgeString(packed);
  EXPECT_TRUE(age.contains(QLocale().toString(QDate(2009, 12, 31), QLocale::ShortFormat))) << age.toStdString();
  EXPECT_TRUE(H::GetFileAgeString(0).isEmpty());
}

TEST(ClassHelperFiles, FolderOperations)
{
  const QString root = test::MakeTempDir();
  const QString src = root + u"/src"_qs;
  QDir().mkpath(src + u"/sub"_qs);
  test::WriteAll(src + u"/a.mp3"_qs, QByteArray("a"));
  test::WriteAll(src + u"/sub/b.mp3"_qs, QByteArray("b"));

  EXPECT_FALSE(H::SHFile_DirOperations(u"COPY"_qs, false, true, true, false, root + u"/none"_qs, root + u"/x"_qs));
  // The target does not exist yet, so it becomes the copy itself and "sub" lies directly below it.
  // The lower-case operation name works like the capitals used elsewhere.
  ASSERT_TRUE(H::SHFile_DirOperations(u"copy"_qs, false, true, true, false, src, root + u"/copy"_qs));
  EXPECT_EQ(test::ReadAll(root + u"/copy/sub/b.mp3"_qs), QByteArray("b"));
  // Copying into itself is refused rather than recursing without end.
  EXPECT_FALSE(H::SHFile_DirOperations(u"COPY"_qs, false, true, true, false, src, src + u"/sub"_qs));
  // Into an existing folder the source goes below it; a collision gets a new name.
  QDir().mkpath(root + u"/dest/src"_qs);
  // "dest" exists, so the folder arrives as "dest/copy". The next copy finds "dest/src" already
  // taken and becomes "Copy of src".
  ASSERT_TRUE(H::SHFile_DirOperations(u"MOVE"_qs, true, true, true, false, root + u"/copy"_qs, root + u"/dest"_qs));
  EXPECT_EQ(test::ReadAll(root + u"/dest/copy/a.mp3"_qs), QByteArray("a"));
  EXPECT_FALSE(QFileInfo::exists(root + u"/copy"_qs));
  ASSERT_TRUE(H::SHFile_DirOperations(u"COPY"_qs, true, true, true, false, src, root + u"/dest"_qs));
  EXPECT_EQ(test::ReadAll(root + u"/dest/Copy of src/a.mp3"_qs), QByteArray("a"));
  // Works on the folder that MOVE has just placed; the later move and delete carry on with the
  // same tree.
  ASSERT_TRUE(H::SHFile_DirOperations(u"RENAME"_qs, false, true, true, false, root + u"/dest/copy"_qs,
                                      root + u"/dest/renamed"_qs));
  EXPECT_TRUE(QFileInfo::exists(root + u"/dest/renamed/sub/b.mp3"_qs));
  ASSERT_TRUE(H::InternalMoveDir(root + u"/dest/renamed"_qs, root + u"/moved"_qs));
  EXPECT_TRUE(QFileInfo::exists(root + u"/moved/a.mp3"_qs));

  // Deleting goes to the trash, where it can be restored from.
  ASSERT_TRUE(H::SHFile_DirOperations(u"DELETE"_qs, false, true, true, false, root + u"/moved"_qs, QString()));
  EXPECT_FALSE(QFileInfo::exists(root + u"/moved"_qs));
  EXPECT_TRUE(H::DeleteFileToRecycleBin(src + u"/a.mp3"_qs));
  EXPECT_FALSE(QFileInfo::exists(src + u"/a.mp3"_qs));
  EXPECT_FALSE(H::DeleteFileToRecycleBin(src + u"/a.mp3"_qs));
  // The variable is read without a fallback, so it must be set when the test runs.
  const QString trash = qEnvironmentVariable("XDG_DATA_HOME") + u"/Trash/files"_qs;
  EXPECT_FALSE(QDir(trash).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());

  // Contents copy: mask, the database file skipped, existing targets never overwritten.
  const QString from = root + u"/from/"_qs, to = root + u"/to/deep/"_qs;
  // Both paths end in a slash because file names are appended to them directly.
  QDir().mkpath(from);
  for (const char *name : {"a.xml", "b.xml", "c.txt", "systemdb2007.dat"})
    test::WriteAll(from + QLatin1String(name), QByteArray("new"));
  QDir().mkpath(to);
  // Different content in the target makes an overwrite visible.
  test::WriteAll(to + u"b.xml"_qs, QByteArray("mine"));
  H::CopyFolderContents(from, to, false, u"*.*"_qs, true);
  EXPECT_EQ(test::ReadAll(to + u"a.xml"_qs), QByteArray("new"));
  EXPECT_EQ(test::ReadAll(to + u"b.xml"_qs), QByteArray("mine"));
  EXPECT_TRUE(QFileInfo::exists(to + u"c.txt"_qs));
  EXPECT_FALSE(QFileInfo::exists(to + u"systemdb2007.dat"_qs));
}

TEST(ClassHelperFiles, OutsideProgramsGetArgumentLists)
{
  const QString dir = test::MakeTempDir();
  const QString marker = dir + u"/pwned"_qs;
  // An argument that a shell would run as a second command stays one argument.
  const QString output = H::RunProgCatchConsoleOutput(u"echo"_qs, {u"a; touch "_qs + marker}, dir);
  EXPECT_EQ(output, u"a; touch "_qs + marker + u"\n"_qs);
  EXPECT_FALSE(QFileInfo::exists(marker));
  // Both output streams arrive in one text. The shell runs here only because it is named as the
  // program.
  EXPECT_EQ(H::RunProgCatchConsoleOutput(u"sh"_qs, {u"-c"_qs, u"echo out; echo err >&2"_qs}, dir),
            u"out\nerr\n"_qs);

  EXPECT_EQ(H::WinExecAndWait32(u"sh"_qs, {u"-c"_qs, u"exit 3"_qs}), 3);
  // A program that cannot be started gives 0 here, whereas ExecNewBATProcess below throws.
  EXPECT_EQ(H::WinExecAndWait32(u"/nonexistent/program"_qs, {}), 0);
  EXPECT_TRUE(H::ExecNewProcess(u"true"_qs, {}, true));
  EXPECT_THROW(H::ExecNewBATProcess(u"/nonexistent/program"_qs, {}), EExecError);
}

TEST(ClassHelperSystem, MachineFacts)
{
  EXPECT_FALSE(H::GetWindowsVersion().isEmpty());
  // Only the part before the backslash is matched against this machine, and the upper-cased host
  // name below shows that case is ignored. "(local)" is not accepted as an alias.
  EXPECT_TRUE(H::VerifyServer(u"localhost\\SQLEXPRESS"_qs));
  EXPECT_TRUE(H::VerifyServer(u"."_qs));
  EXPECT_TRUE(H::VerifyServer(QHostInfo::localHostName().toUpper() + u"\\X"_qs));
  EXPECT_FALSE(H::VerifyServer(u"(local)"_qs));
  EXPECT_FALSE(H::VerifyServer(u"otherpc-that-is-not-here"_qs));
}

} // namespace
} // namespace tavrin
