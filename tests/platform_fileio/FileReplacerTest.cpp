/*
 * Checks that replacing a file's content is all or nothing, with real files in fresh temporary
 * folders. The checks read the result back from disk: content through the test helpers, mode bits
 * through ModeOf, and stray temporary files through Others, which lists what the folder holds
 * beyond the expected names. Version and VersionOf make and recognise content that cannot be half
 * right, for the test that kills a writer at random moments. Two tests fork, and there the parent
 * waits for the child before it looks at the file.
 */
#include "platform/fileio/FileReplacer.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace tavrin {
namespace {

QByteArray NativePath(const QString &path) { return QFile::encodeName(path); }

// Follows links and keeps the setuid, setgid and sticky bits along with the permissions. A failed
// stat gives 0, so a missing file fails a comparison with any real mode instead of passing
// unnoticed.
unsigned ModeOf(const QString &path)
{
  struct stat st;
  return ::stat(NativePath(path).constData(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
}

// Everything in the folder but the names given.
QStringList Others(const QString &dir, const QStringList &known)
{
  // Hidden and System matter here: a temporary file may have a dot name, and a dangling link is
  // listed only with System. Subfolders are not listed.
  QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString &name : known)
    names.removeAll(name);
  return names;
}

// Version n of a file: a header naming n, then a body whose size and bytes follow from n, so that any mix of two
// versions or a cut is seen.
QByteArray Version(int n)
{
  QByteArray header = "version " + QByteArray::number(n) + '\n';
  // Version(1) is the header and 57919 bytes of 'b'. The letter comes round again after 26
  // versions, but the size differs then: version 0 has a body of 50000 bytes, version 26 one of
  // 255894, both of 'a'.
  return header + QByteArray(50000 + (n * 7919) % 400000, char('a' + n % 26));
}

// Reads n from the header, builds Version(n) again and compares every byte. A cut body, a body of
// another version or a broken header all give -1.
int VersionOf(const QByteArray &content)
{
  const qsizetype end = content.indexOf('\n');
  if (!content.startsWith("version ") || end < 0)
    return -1;
  bool ok = false;
  const int n = content.mid(8, end - 8).toInt(&ok);
  return ok && content == Version(n) ? n : -1;
}

TEST(FileReplacerTest, AKilledWriterLeavesTheOldOrTheNewFile)
{
  const QString dir = test::MakeTempDir();
  const QString path = dir + QStringLiteral("/settings.xml");
  test::WriteAll(path, Version(0));
  ASSERT_EQ(::chmod(NativePath(path).constData(), 0640), 0);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    // The child never leaves its loop, so only the kill ends it. Each round starts again at
    // version 1 on top of whatever the round before left.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Replaces the file with ever newer versions until killed; touches nothing shared with the parent.
      for (int n = 1;; ++n)
        ReplaceFileContent(path, Version(n));
    }
    ::usleep(useconds_t(QRandomGenerator::global()->bounded(1000, 25000)));
    ::kill(child, SIGKILL);
    // Waiting comes before reading: once the child is reaped, no write of its can still change the
    // file.
    int status = 0;
    ::waitpid(child, &status, 0);
    // Any whole version will do, 0 included, since the kill may come before the first replacement
    // is finished. Leftover temporary files are not looked for, as a process ended by SIGKILL gets
    // no chance to clean up.
    EXPECT_GE(VersionOf(test::ReadAll(path)), 0);
    EXPECT_EQ(ModeOf(path), 0640u);
  }
}

TEST(FileReplacerTest, ACleanReplaceKeepsModeOwnerAndAttributesAndLeavesNothingBehind)
{
  const QString dir = test::MakeTempDir();
  const QString path = dir + QStringLiteral("/song.mp3");
  test::WriteAll(path, "old");
  ASSERT_EQ(::chmod(NativePath(path).constData(), 0604), 0);
  // Not every file system takes user attributes. The result decides whether the check below runs,
  // so the test still covers the rest without them.
  const bool haveXattr = ::setxattr(NativePath(path).constData(), "user.tavrin.test", "kept", 4, 0) == 0;
  const bool root = ::geteuid() == 0;
  // Giving a file to another owner takes root, so owner and group are checked only then.
  if (root) {
    ASSERT_EQ(::chown(NativePath(path).constData(), 4321, 4322), 0);
  }

  ReplaceFileContent(path, "new content");

  EXPECT_EQ(test::ReadAll(path), "new content");
  EXPECT_EQ(ModeOf(path), 0604u);
  EXPECT_EQ(Others(dir, {QStringLiteral("song.mp3")}), QStringList());
  struct stat st;
  ASSERT_EQ(::stat(NativePath(path).constData(), &st), 0);
  if (root) {
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
  }
  if (haveXattr) {
    // The attribute is stored as 4 bytes without a final zero; the zeroed buffer supplies it for
    // the string comparison.
    char value[16] = {};
    EXPECT_EQ(::getxattr(NativePath(path).constData(), "user.tavrin.test", value, sizeof value), 4);
    EXPECT_STREQ(value, "kept");
  } else {
    std::printf("extended attributes not supported here; that part is not checked\n");
  }
}

TEST(FileReplacerTest, NewFilesTakeTheUmaskOrTheModeAskedFor)
{
  const QString dir = test::MakeTempDir();
  // The umask belongs to the whole process, so the old one is kept and put back before the checks.
  const mode_t mask = ::umask(022);
  ReplaceFileContent(dir + QStringLiteral("/plain"), "x");
  ::umask(077);
  // Under 077 an ordinary creation with 0644 would end as 0600. Finding 0644 shows that the mode
  // asked for is not cut by the umask.
  ReplaceFileContent(dir + QStringLiteral("/shared"), "x", {.Mode = 0644});
  ::umask(mask);
  EXPECT_EQ(ModeOf(dir + QStringLiteral("/plain")), 0644u);
  EXPECT_EQ(ModeOf(dir + QStringLiteral("/shared")), 0644u);

  // A mode asked for wins over the original's: a private file stays private.
  const QString hive = dir + QStringLiteral("/user.hive");
  test::WriteAll(hive, "old");
  ASSERT_EQ(::chmod(NativePath(hive).constData(), 0666), 0);
  ReplaceFileContent(hive, "new", {.Mode = 0600});
  EXPECT_EQ(ModeOf(hive), 0600u);

  // The folder is made only when asked.
  const QString deep = dir + QStringLiteral("/a/b/file.xml");
  // Must come before the call with CreateFolder, which makes a/b and would leave nothing to fail
  // on.
  EXPECT_THROW(ReplaceFileContent(deep, "x"), EFileReplaceError);
  ReplaceFileContent(deep, "x", {.CreateFolder = true});
  EXPECT_EQ(test::ReadAll(deep), "x");
}

TEST(FileReplacerTest, RewritesAroundARangeOfTheOriginal)
{
  const QString dir = test::MakeTempDir();
  const QString path = dir + QStringLiteral("/audio.flac");
  QByteArray original;
  for (int i = 0; i < 3'000'000; ++i)
    original.append(char(i * 31 % 251));
  test::WriteAll(path, original);

  {
    TFileReplacer file(path);
    file.Write("NEWTAG");
    file.CopyFromOriginal(100, original.size() - 100);
    // Written counts copied bytes as well as given ones: 6 + 2999900 = 2999906.
    EXPECT_EQ(file.Written(), 6 + original.size() - 100);
    file.Commit();
  }
  EXPECT_EQ(test::ReadAll(path), "NEWTAG" + original.mid(100));

  // A range past the end fails and leaves the file as it was, with no temporary file.
  const QByteArray before = test::ReadAll(path);
  {
    TFileReplacer file(path);
    file.Write("x");
    // Starts 10 bytes before the end and asks for 11, the smallest overrun.
    EXPECT_THROW(file.CopyFromOriginal(before.size() - 10, 11), EFileReplaceError);
    // The failed copy spoils the whole replacement: a caller that swallows the first error still
    // cannot commit the lone "x".
    EXPECT_THROW(file.Commit(), EFileReplaceError);
  }
  // Dropped without a commit: nothing changes either.
  {
    TFileReplacer file(path);
    file.Write("never committed");
  }
  EXPECT_EQ(test::ReadAll(path), before);
  EXPECT_EQ(Others(dir, {QStringLiteral("audio.flac")}), QStringList());

  // A new file has no original to copy from.
  TFileReplacer fresh(dir + QStringLiteral("/new.flac"));
  EXPECT_THROW(fresh.CopyFromOriginal(0, 1), EFileReplaceError);
}

TEST(FileReplacerTest, ALinkKeepsPointingAtTheReplacedFile)
{
  const QString dir = test::MakeTempDir();
  QDir().mkpath(dir + QStringLiteral("/real"));
  const QString target = dir + QStringLiteral("/real/file.xml");
  const QString link = dir + QStringLiteral("/link.xml");
  test::WriteAll(target, "old");
  ASSERT_EQ(::symlink(NativePath(target).constData(), NativePath(link).constData()), 0);
  ReplaceFileContent(link, "new");
  struct stat st;
  // lstat looks at the link itself, where stat would follow it and describe the target.
  ASSERT_EQ(::lstat(NativePath(link).constData(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(test::ReadAll(target), "new");
  EXPECT_EQ(Others(dir + QStringLiteral("/real"), {QStringLiteral("file.xml")}), QStringList());
}

TEST(FileReplacerTest, CreatingNeverReplaces)
{
  const QString dir = test::MakeTempDir();
  const QString key = dir + QStringLiteral("/password.key");
  EXPECT_TRUE(CreateFileContent(key, "first", {.Mode = 0600}));
  EXPECT_EQ(ModeOf(key), 0600u);
  EXPECT_FALSE(CreateFileContent(key, "second", {.Mode = 0600}));
  EXPECT_EQ(test::ReadAll(key), "first");

  // A link there counts as a file, even a dangling one.
  const QString link = dir + QStringLiteral("/dangling.key");
  // The link's target is relative, so writing through it would create "nowhere" in this same
  // folder, which is checked below.
  ASSERT_EQ(::symlink("nowhere", NativePath(link).constData()), 0);
  EXPECT_FALSE(CreateFileContent(link, "x"));
  EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/nowhere")));
  EXPECT_EQ(Others(dir, {QStringLiteral("password.key"), QStringLiteral("dangling.key")}), QStringList());
}

TEST(FileReplacerTest, AnUnwritableFolderFailsWithoutTouchingTheFile)
{
  if (::geteuid() == 0) {
    // root writes anywhere; a child that drops to an ordinary user checks it.
    const QString dir = test::MakeTempDir();
    const QString path = dir + QStringLiteral("/locked.xml");
    test::WriteAll(path, "old");
    ASSERT_EQ(::chmod(NativePath(dir).constData(), 0555), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The group goes first, because after setuid the process may no longer change it. Exit codes
      // tell the parent what happened: 3 for rights not dropped, 1 for a replacement that went
      // through, 0 for the expected error. _exit keeps the child from running the parent's exit
      // handlers.
      if (::setgid(65534) != 0 || ::setuid(65534) != 0)
        _exit(3);
      try {
        ReplaceFileContent(path, "new");
        _exit(1);
      } catch (const EFileReplaceError &) {
        _exit(0);
      }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::chmod(NativePath(dir).constData(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(test::ReadAll(path), "old");
    return;
  }
  const QString dir = test::MakeTempDir();
  const QString path = dir + QStringLiteral("/locked.xml");
  test::WriteAll(path, "old");
  // Mode 0555 still lets the file be reached and read, but no new name can be made beside it.
  ASSERT_EQ(::chmod(NativePath(dir).constData(), 0555), 0);
  EXPECT_THROW(ReplaceFileContent(path, "new"), EFileReplaceError);
  ::chmod(NativePath(dir).constData(), 0755);
  EXPECT_EQ(test::ReadAll(path), "old");
}

} // namespace
} // namespace tavrin
