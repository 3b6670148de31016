/*
 * Checks how a list of byte edits is saved into a file: in place when each new run is as long as
 * the old one, through a temporary copy that takes the file's name when a length changes, and not
 * at all when the bytes are equal already. The expected contents come from a simple in-memory
 * version of the edits, and the folders are listed afterwards to find leftovers. Interrupted saves
 * are staged in forked children that kill themselves, after which the parent inspects the remains
 * and runs the recovery. Hooks let a test step in between the stages of a save.
 */
#include "platform/fileio/FileEdit.h"
#include "platform/fileio/FileEditTesting.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace tavrin {
namespace {

// System calls take the name as bytes in the file system's encoding. The temporary array lives to
// the end of the full expression, so its constData() may be passed straight to a call but not be
// kept.
QByteArray Native(const QString &path) { return QFile::encodeName(path); }

struct stat StatOf(const QString &path)
{
  struct stat st {};
  ::stat(Native(path).constData(), &st);
  return st;
}

// Hidden files are included because a save's temporary files begin with a dot. Folders are not
// listed, and a folder that does not exist gives an empty list.
QStringList Entries(const QString &dir)
{
  return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// A file of distinct bytes, so that any shifted or lost run shows.
QByteArray Original(int size = 3'000'000)
{
  QByteArray data;
  data.reserve(size);
  // The step of 131 alone would repeat every 256 bytes; the added i / 251 breaks that up. Byte 0
  // is 0, byte 1 is 131, byte 2 is 262 % 256 = 6, and byte 256 is 1 where a plain repeat would
  // give 0 again. At 3,000,000 bytes the product stays below 400 million and fits an int.
  for (int i = 0; i < size; ++i)
    data.append(char((i * 131 + i / 251) % 256));
  return data;
}

QByteArray Applied(QByteArray data, const std::vector<TFileEdit> &edits)
{
  // Offsets refer to the data before any edit, so the edits are applied from the last to the
  // first. Growing a run at 100 by 40 bytes first would move everything behind it, and a later
  // edit's offset would then point to the wrong place. This needs a list sorted by offset.
  for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit)
    data.replace(edit->Offset, edit->OldLength, edit->NewBytes);
  return data;
}

void SetOldTime(const QString &path)
{
  // The first entry is the access time, the second the modification time. Their nanoseconds
  // differ, so a save that mixes up the two, or keeps whole seconds only, is noticed.
  const timespec times[2] = {{1000000000, 123}, {1000000000, 456}};
  ASSERT_EQ(::utimensat(AT_FDCWD, Native(path).constData(), times, 0), 0);
}

// Runs body in a child process as the user "nobody" and answers its exit code (body returns it).
int AsNobody(const std::function<int()> &body)
{
  const pid_t child = fork();
  if (child == 0) {
    // The group is changed before the user, because a process that has given up root may no longer
    // change its group. When the tests do not run as root, the body runs as the current user.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
      _exit(90);
    try {
      // _exit ends the child without the exit handlers and buffered output it inherited from the
      // test program. Codes 90 and 91 tell a failed change of user and an exception apart from the
      // body's own small codes.
      _exit(body());
    } catch (const std::exception &e) {
      std::fprintf(stderr, "%s\n", e.what());
      _exit(91);
    }
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child ended by a signal has no exit code and gives -1, which no body can return.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class FileEditTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FDir = test::MakeTempDir(QStringLiteral("edit"));
    FUndo = test::MakeTempDir(QStringLiteral("undo"));
    SetFileEditUndoFolder(FUndo);
  }
  // The hooks and the undo folder are set through free functions and not held by the fixture, so
  // they are taken back here; a hook left set would reach into the next test's saves.
  void TearDown() override
  {
    SetFileEditInPlaceHook({});
    SetFileEditBeforeWriteHook({});
    SetFileEditUndoFolder(QString());
  }

  QString FDir, FUndo;
};

TEST_F(FileEditTest, TheEditsDecideTheWayAndEveryWayKeepsTheRest)
{
  const QByteArray original = Original();
  const qint64 size = original.size();
  struct Row
  {
    const char *Name;
    std::vector<TFileEdit> Edits;
    TFileEditOptions Options;
    TFileEditWay Way;
  };
  // One edit that changes a length decides for the whole list: in the second row the first run
  // grows from 10 to 50 bytes, so the "tail" edit, equal in length, is carried by the rewrite too.
  // Edits that change nothing are dropped before the way is chosen, which is why a list of such
  // edits alone gives Unchanged.
  const std::vector<Row> rows = {
      {"same lengths, in place", {{10, 5, "ABCDE"}, {2'000'000, 3, "xyz"}}, {}, TFileEditWay::InPlace},
      {"a grown part is rewritten", {{100, 10, QByteArray(50, 'g')}, {size - 4, 4, "tail"}}, {}, TFileEditWay::Rewrite},
      {"a removed part is rewritten", {{0, 4096, {}}}, {}, TFileEditWay::Rewrite},
      {"appended at the end", {{size, 0, "APPENDED"}}, {}, TFileEditWay::Rewrite},
      {"equal bytes are dropped", {{50, 20, original.mid(50, 20)}}, {}, TFileEditWay::Unchanged},
      {"equal bytes dropped, the rest in place",
       {{50, 20, original.mid(50, 20)}, {80, 2, "!!"}},
       {},
       TFileEditWay::InPlace},
      {"rewrite asked for", {{10, 5, "ABCDE"}}, {.KeepTimeStamp = true, .ForceRewrite = true}, TFileEditWay::Rewrite},
      {"in place with a new time stamp", {{10, 5, "ABCDE"}}, {.KeepTimeStamp = false}, TFileEditWay::InPlace},
      {"rewrite with a new time stamp", {{10, 5, "ABCDEF"}}, {.KeepTimeStamp = false}, TFileEditWay::Rewrite},
      {"unchanged keeps the old time stamp", {{10, 1, original.mid(10, 1)}}, {.KeepTimeStamp = false},
       TFileEditWay::Unchanged},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.Name);
    const QString path = FDir + QStringLiteral("/song.flac");
    test::WriteAll(path, original);
    ASSERT_EQ(::chmod(Native(path).constData(), 0640), 0);
    // Some file systems refuse user attributes, so the check further down is made only where this
    // one could be set.
    const bool haveXattr = ::setxattr(Native(path).constData(), "user.tavrin.test", "kept", 4, 0) == 0;
    // Set after the contents, since writing them would move the modification time to the present.
    SetOldTime(path);
    const struct stat before = StatOf(path);

    EXPECT_EQ(ApplyFileEdits(path, row.Edits, row.Options), row.Way);

    EXPECT_EQ(test::ReadAll(path), Applied(original, row.Edits));
    const struct stat after = StatOf(path);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    // A rewrite puts another file under the name, which shows as a new inode number; the other two
    // ways keep the same file.
    EXPECT_EQ(after.st_ino == before.st_ino, row.Way != TFileEditWay::Rewrite);
    // An unchanged file is not written at all, so its time stays even when the options ask for a
    // new one.
    const bool timeKept = row.Options.KeepTimeStamp || row.Way == TFileEditWay::Unchanged;
    EXPECT_EQ(after.st_mtim.tv_sec == 1000000000 && after.st_mtim.tv_nsec == 456, timeKept);
    if (haveXattr) {
      char value[8] = {};
      EXPECT_EQ(::getxattr(Native(path).constData(), "user.tavrin.test", value, sizeof value), 4);
    }
    EXPECT_EQ(Entries(FDir), QStringList{QStringLiteral("song.flac")});
    EXPECT_EQ(Entries(FUndo), QStringList());
  }
}

TEST_F(FileEditTest, WithoutAWritableUndoFolderTheRewriteIsTaken)
{
  const QString path = FDir + QStringLiteral("/song.flac");
  const QByteArray original = Original(100000);
  const std::vector<TFileEdit> edits{{10, 3, "new"}};
  // Two ways to have no usable undo folder: none set, and a path below song.flac, which is a file
  // and so can hold no folder. The edit keeps its length and would otherwise go in place; without
  // a place for the undo record the save must rewrite.
  for (const QString &folder : {QString(), FDir + QStringLiteral("/song.flac/undo")}) {
    SCOPED_TRACE(folder.toStdString());
    test::WriteAll(path, original);
    SetFileEditUndoFolder(folder);
    EXPECT_EQ(ApplyFileEdits(path, edits), TFileEditWay::Rewrite);
    EXPECT_EQ(test::ReadAll(path), Applied(original, edits));
  }
}

TEST_F(FileEditTest, FailuresRaiseTheirOwnClassAndLeaveTheFile)
{
  const QByteArray original = Original(100000);
  const QString path = FDir + QStringLiteral("/song.flac");
  test::WriteAll(path, original);

  EXPECT_THROW(ApplyFileEdits(FDir + QStringLiteral("/missing.flac"), {{0, 1, "x"}}), EFileOpenError);
  // Four lists that must be refused before a byte is written: the edit at 12 lies inside the run
  // 10 to 14, 20 comes before 10, three bytes from size - 2 reach one byte past the end, and an
  // offset is negative.
  for (const auto &edits : std::vector<std::vector<TFileEdit>>{{{10, 5, "abcde"}, {12, 1, "x"}},
                                                               {{20, 1, "x"}, {10, 1, "y"}},
                                                               {{original.size() - 2, 3, "abc"}},
                                                               {{-1, 1, "a"}}}) {
    EXPECT_THROW(ApplyFileEdits(path, edits), EFileReplaceError);
    EXPECT_EQ(test::ReadAll(path), original);
  }
  // An exception thrown by the writer passes through RewriteFile to the caller, and the temporary
  // file is removed on the way, as the listing below confirms.
  EXPECT_THROW(RewriteFile(path, [](TFileReplacer &) { throw EFileReplaceError(QStringLiteral("writer")); }),
               EFileReplaceError);
  EXPECT_EQ(test::ReadAll(path), original);
  EXPECT_EQ(Entries(FDir), QStringList{QStringLiteral("song.flac")});

  // Permissions hold only for an ordinary user: the checks run in a child as "nobody", in a folder it can reach
  // (the test's own root is private).
  QTemporaryDir shared(QDir::tempPath() + QStringLiteral("/tavrin-edit-XXXXXX"));
  ASSERT_TRUE(shared.isValid());
  // QTemporaryDir makes its folder accessible to its owner only; without this the child could not
  // reach the files inside as another user.
  ASSERT_EQ(::chmod(Native(shared.path()).constData(), 0755), 0);
  const QString readOnly = shared.path() + QStringLiteral("/readonly.flac");
  test::WriteAll(readOnly, original);
  const QString lockedDir = shared.path() + QStringLiteral("/locked");
  const QString undo = shared.path() + QStringLiteral("/undo");
  QDir().mkpath(lockedDir);
  QDir().mkpath(undo);
  const QString inLocked = lockedDir + QStringLiteral("/song.flac");
  test::WriteAll(inLocked, original);
  for (const QString &p : {readOnly, inLocked, undo, lockedDir})
    ASSERT_EQ(::chown(Native(p).constData(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(Native(readOnly).constData(), 0444), 0);
  // Locked last, once the file inside has been written.
  ASSERT_EQ(::chmod(Native(lockedDir).constData(), 0555), 0);
  // A failed EXPECT in the child would not reach the parent's test result, so each check has a bit
  // of its own in the exit code: 5 would mean that checks 1 and 4 failed. The highest sum is 15,
  // well clear of 90 and 91.
  const int result = AsNobody([&] {
    SetFileEditUndoFolder(undo);
    int failures = 0;
    // The pointer kind is always null and carries only a type, the exception class to catch. A
    // call that returns normally or throws another class sets its bit.
    auto expect = [&](int bit, const std::function<void()> &call, auto *kind) {
      try {
        call();
        failures |= bit;
      } catch (const std::remove_pointer_t<decltype(kind)> &) {
      } catch (...) {
        failures |= bit;
      }
    };
    // A read-only file is written by neither way, though its folder would allow a rename.
    expect(1, [&] { ApplyFileEdits(readOnly, {{0, 3, "abc"}}); }, (EFileOpenError *)nullptr);
    expect(2, [&] { ApplyFileEdits(readOnly, {{0, 3, "abcd"}}); }, (EFileOpenError *)nullptr);
    // A folder that takes no new file: the rewrite cannot create one, in place needs none.
    expect(4, [&] { ApplyFileEdits(inLocked, {{0, 3, "abcd"}}); }, (EFileCreateError *)nullptr);
    // Three bytes for three need no new file in the folder, so this save succeeds where the
    // four-byte one before it could not. It also shows that the earlier failure came from the
    // folder and not from the file's own mode.
    if (ApplyFileEdits(inLocked, {{0, 3, "abc"}}) != TFileEditWay::InPlace)
      failures |= 8;
    return failures;
  });
  ::chmod(Native(lockedDir).constData(), 0755);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(test::ReadAll(readOnly), original);
  EXPECT_EQ(test::ReadAll(inLocked), Applied(original, {{0, 3, "abc"}}));
  EXPECT_EQ(StatOf(readOnly).st_mode & 07777, 0444u);
}

TEST_F(FileEditTest, ALinkIsWrittenThroughAndASaveRemovesLeftoversOfAKilledOne)
{
  QDir().mkpath(FDir + QStringLiteral("/real"));
  const QString target = FDir + QStringLiteral("/real/song.flac");
  const QString link = FDir + QStringLiteral("/link.flac");
  const QByteArray original = Original(200000);
  test::WriteAll(target, original);
  ASSERT_EQ(::symlink(Native(target).constData(), Native(link).constData()), 0);
  // What killed saves of this file left, and names that only look alike.
  const QStringList leftovers = {QStringLiteral(".song.flac.tmp-abcdEFGH"), QStringLiteral(".song.flac.tmp-12345678")};
  // Each name misses the pattern in one point: five characters after the dash in place of eight,
  // another file's name, and no leading dot. They could belong to someone else and must survive
  // both saves.
  const QStringList others = {QStringLiteral(".song.flac.tmp-short"), QStringLiteral(".other.flac.tmp-abcdEFGH"),
                              QStringLiteral("song.flac.tmp-abcdEFGH")};
  for (const QString &name : leftovers + others)
    test::WriteAll(FDir + QStringLiteral("/real/") + name, "partial");

  std::vector<TFileEdit> edits{{10, 2, "in"}};
  EXPECT_EQ(ApplyFileEdits(link, edits), TFileEditWay::InPlace);
  QByteArray expected = Applied(original, edits);
  QStringList left = Entries(FDir + QStringLiteral("/real"));
  left.sort();
  QStringList want = others + QStringList{QStringLiteral("song.flac")};
  want.sort();
  EXPECT_EQ(left, want);
  edits = {{10, 2, "rewritten"}};
  EXPECT_EQ(ApplyFileEdits(link, edits), TFileEditWay::Rewrite);
  // The second list was applied to the file as the first save left it, so the expectation builds
  // on the previous one and not on the original.
  expected = Applied(expected, edits);
  left = Entries(FDir + QStringLiteral("/real"));
  left.sort();
  EXPECT_EQ(left, want);
  struct stat st;
  // lstat looks at the link itself. A rewrite that renamed its copy over the given path, and not
  // over the link's target, would have left a regular file here.
  ASSERT_EQ(::lstat(Native(link).constData(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(test::ReadAll(target), expected);
}

// A save killed between its in-place writes leaves a half-written file and its undo record; whatever reads the
// file for writing next, or the next start, puts the old bytes back.
TEST_F(FileEditTest, ASaveKilledBetweenItsWritesIsUndone)
{
  const QByteArray original = Original(500000);
  // Two edits far apart, so that a kill after the first write leaves one run new and the other
  // old.
  const std::vector<TFileEdit> edits{{1000, 4, "AAAA"}, {400000, 4, "BBBB"}};
  enum Next { OneFile, Start, NextSave, FileChangedSince, FileMissing, RecordCutShort };
  struct Row
  {
    const char *Name;
    Next Then;
  };
  const Row rows[] = {{"that file's recovery", OneFile},   {"the next start", Start},
                      {"the next save", NextSave},         {"the file changed since", FileChangedSince},
                      {"the file missing", FileMissing},   {"a record cut short", RecordCutShort}};
  for (const Row &row : rows) {
    SCOPED_TRACE(row.Name);
    const QString path = FDir + QStringLiteral("/song.flac");
    test::WriteAll(path, original);
    SetOldTime(path);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Set in the child only, so the parent's own saves run without it. The hook is called
      // between the writes, and index 0 means that the first edit is already in the file. SIGKILL
      // cannot be caught, so no cleanup code runs.
      SetFileEditInPlaceHook([](int index) {
        if (index == 0)
          ::raise(SIGKILL);
      });
      ApplyFileEdits(path, edits, {.KeepTimeStamp = false});
      // Reached only if the hook did not fire; the child then exits normally and the WIFSIGNALED
      // check fails.
      _exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    const QByteArray half = Applied(original, {edits[0]});
    ASSERT_EQ(test::ReadAll(path), half);
    ASSERT_EQ(Entries(FUndo).size(), 1);
    const QString record = FUndo + QLatin1Char('/') + Entries(FUndo).first();

    switch (row.Then) {
    case OneFile:
      RecoverInterruptedFileEdit(path);
      EXPECT_EQ(test::ReadAll(path), original);
      // The killed save had asked for a new time stamp, yet the recovery brings back the old time
      // together with the old bytes.
      EXPECT_EQ(StatOf(path).st_mtim.tv_sec, 1000000000);
      break;
    case Start:
      RecoverInterruptedFileEdits();
      EXPECT_EQ(test::ReadAll(path), original);
      break;
    case NextSave: {
      const std::vector<TFileEdit> next{{400000, 4, "CCCC"}};
      // The save first undoes the interrupted one and then applies its own edit, so neither AAAA
      // nor BBBB may remain in the result.
      EXPECT_EQ(ApplyFileEdits(path, next), TFileEditWay::InPlace);
      EXPECT_EQ(test::ReadAll(path), Applied(original, next));
      break;
    }
    case FileChangedSince:
      // Another program rewrote it meanwhile: its bytes are not ours to restore.
      test::WriteAll(path, original + "more");
      // The record is not applied, but it is dropped all the same: the check after the switch
      // finds the undo folder empty in this case too.
      RecoverInterruptedFileEdits();
      EXPECT_EQ(test::ReadAll(path), original + "more");
      break;
    case FileMissing: {
      // Its volume may be offline: the record waits.
      const QString away = FDir + QStringLiteral("/away.flac");
      ASSERT_TRUE(QFile::rename(path, away));
      RecoverInterruptedFileEdits();
      EXPECT_EQ(Entries(FUndo).size(), 1);
      ASSERT_TRUE(QFile::rename(away, path));
      RecoverInterruptedFileEdits();
      EXPECT_EQ(test::ReadAll(path), original);
      break;
    }
    case RecordCutShort:
      // Only a kill while the record itself was written cuts it short, and the file is untouched then.
      ASSERT_EQ(::truncate(Native(record).constData(), QFileInfo(record).size() - 1), 0);
      // The record lacks its last byte and must be discarded without being applied. The file was
      // already half written in this staged case, so it has to stay exactly that way.
      RecoverInterruptedFileEdit(path);
      EXPECT_EQ(test::ReadAll(path), half);
      break;
    }
    EXPECT_EQ(Entries(FUndo), QStringList());
  }
}

// Another program moves a file over the one being saved, or changes it, after the save read it: the save is
// refused and what is there now keeps every byte.
TEST_F(FileEditTest, AFileReplacedOrChangedAfterTheReadIsRefusedAndLeftAlone)
{
  const QByteArray original = Original(200000);
  // Starting at byte 7 shifts the pattern, so the two files differ from the first byte on (0
  // against 149), and an edit or a copied piece landing in the wrong file is seen.
  const QByteArray replacement = Original(400000).mid(7);
  const QString path = FDir + QStringLiteral("/song.mp3");
  const QString other = FDir + QStringLiteral("/other.mp3");
  enum Change { MovedOver, ChangedInPlace, MovedOverBeforeTheCall };
  struct Row
  {
    const char *Name;
    std::vector<TFileEdit> Edits;
    Change What;
  };
  const std::vector<Row> rows = {
      {"moved over, in place", {{10, 4, "TAG!"}, {150000, 3, "abc"}}, MovedOver},
      {"moved over, rewrite", {{10, 4, "longer tag"}}, MovedOver},
      {"changed in place, in place", {{10, 4, "TAG!"}}, ChangedInPlace},
      {"changed in place, rewrite", {{10, 4, "longer tag"}}, ChangedInPlace},
      {"moved over after the caller read it, in place", {{10, 4, "TAG!"}}, MovedOverBeforeTheCall},
      {"moved over after the caller read it, rewrite", {{10, 4, "longer tag"}}, MovedOverBeforeTheCall},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.Name);
    test::WriteAll(path, original);
    QByteArray expected = replacement;
    TFileEditOptions options;
    auto change = [&] {
      if (row.What == ChangedInPlace) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("appended");
        // An append keeps the inode and changes the size, so comparing inode numbers alone would
        // miss this change.
        expected = original + "appended";
        return;
      }
      test::WriteAll(other, replacement);
      // rename puts a different file under the path in one step, while a save that has the old one
      // open still holds the old file.
      ASSERT_EQ(::rename(Native(other).constData(), Native(path).constData()), 0);
    };
    if (row.What == MovedOverBeforeTheCall) {
      QFile read(path);
      ASSERT_TRUE(read.open(QIODevice::ReadOnly));
      // A change made before the call cannot be seen by ApplyFileEdits on its own, since it would
      // open the new file from the start. The caller therefore takes the identity from the handle
      // it reads through and passes it along.
      options.Expected = FileIdentityOf(read.handle());
      ASSERT_TRUE(options.Expected);
      read.close();
      change();
    } else {
      SetFileEditBeforeWriteHook(change);
    }

    EXPECT_THROW(ApplyFileEdits(path, row.Edits, options), EFileChangedError);

    // The hook refers to variables of this pass of the loop, so it must be gone before they are.
    SetFileEditBeforeWriteHook({});
    EXPECT_EQ(test::ReadAll(path), expected);
    EXPECT_EQ(Entries(FDir), QStringList{QStringLiteral("song.mp3")});
    EXPECT_EQ(Entries(FUndo), QStringList());
  }
  // The file as it was read is saved.
  test::WriteAll(path, original);
  QFile read(path);
  ASSERT_TRUE(read.open(QIODevice::ReadOnly));
  // The counterpart to the refusals: with an identity that still matches, the same kind of save
  // goes through. The identity stays valid after the handle is closed.
  const TFileEditOptions options{.Expected = FileIdentityOf(read.handle())};
  read.close();
  EXPECT_EQ(ApplyFileEdits(path, {{10, 4, "TAG!"}}, options), TFileEditWay::InPlace);
  EXPECT_EQ(test::ReadAll(path), Applied(original, {{10, 4, "TAG!"}}));
}

// The copy of a private file is private while it is written; a rewrite killed on the way leaves its temporary
// file only until the next start.
TEST_F(FileEditTest, ARewriteIsPrivateWhileWrittenAndAKilledOneIsCleanedAtTheNextStart)
{
  const QByteArray original = Original(300000);
  const QString path = FDir + QStringLiteral("/song.ogg");
  test::WriteAll(path, original);
  ASSERT_EQ(::chmod(Native(path).constData(), 0600), 0);
  const mode_t umask = ::umask(0);
  ::umask(umask);
  unsigned modeWhileWritten = 0;
  // The writer has to supply the whole new contents, here the original in two pieces of 1000 and
  // 299000 bytes. The mode is read between them, while the copy is still incomplete, since a check
  // at the end would miss a copy that was readable by others for a while.
  RewriteFile(path, [&](TFileReplacer &AFile) {
    AFile.CopyFromOriginal(0, 1000);
    struct stat st;
    ASSERT_EQ(::stat(AFile.TemporaryPath().constData(), &st), 0);
    modeWhileWritten = st.st_mode & 07777;
    AFile.CopyFromOriginal(1000, original.size() - 1000);
  });
  EXPECT_EQ(modeWhileWritten, 0600u);
  EXPECT_EQ(test::ReadAll(path), original);

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    RewriteFile(path, [&](TFileReplacer &AFile) {
      AFile.CopyFromOriginal(0, 1000);
      ::raise(SIGKILL);
    });
    _exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  // The song and the unfinished copy, whose hidden name Entries lists as well.
  ASSERT_EQ(Entries(FDir).size(), 2);
  // Called without a path, and still it has to find the leftover in the song's own folder. The
  // song needs no repair, because the killed writer had touched only its copy.
  RecoverInterruptedFileEdits();
  EXPECT_EQ(Entries(FDir), QStringList{QStringLiteral("song.ogg")});
  EXPECT_EQ(Entries(FUndo), QStringList());
  EXPECT_EQ(test::ReadAll(path), original);
}

} // namespace
} // namespace tavrin
