#include "SessionFlags.h"
#include "TagApplyFixtures.h"
#include "common/TestSupport.h"

#include "foundation/JobList.h"
#include "foundation/Journal.h"
#include "tags/ToolFileList.h"
#include "tags/TagCacheWriters.h"
#include "tags/ThrededTagUpdateManager.h"

#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QSemaphore>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <sys/stat.h>
#include <unistd.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

struct TFakePlayer : IPlayerActiveFile
{
  QString File;
  QString ActiveFile() const override { return File; }
};

// An MP3 file whose ID3v2 tag claims far more than the file holds: its writer refuses it.
QByteArray LyingID3v2Tag()
{
  return QByteArray("ID3\x03\x00\x00\x7f\x7f\x7f\x7f", 10) + QByteArray(4086, '\0');
}

class TagUpdateThread : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (!HaveProgram(QStringLiteral("sox")) || !HaveProgram(QStringLiteral("metaflac")))
      GTEST_SKIP() << "sox or flac missing";
    FDir = MakeTempDir(QStringLiteral("apply"));
    InstallMetaflacWriter([this](const QString &file) {
      FWritten << file;
      if (FOnWrite)
        FOnWrite(file);
    });
    TagUpdateServices::DefaultPendingJobs().Clear();
  }
  void TearDown() override
  {
    RemoveMetaflacWriter();
    TagUpdateServices::SetPlayer(nullptr);
  }
  // An audio file with its master cache in the list; returns the file.
  QString Add(TToolFileList &AList, const QString &AName, bool AExists = true)
  {
    const QString file = MakeFlac(FDir, AName);
    EXPECT_FALSE(file.isEmpty());
    const QString cache = QStringLiteral("{cache-%1}").arg(AName);
    AList.AddFileEx(QString(), file, cache, -1, true, AExists, false);
    EXPECT_TRUE(WriteMasterCache(FDir + QLatin1Char('/') + cache + QStringLiteral(".ID32"), QStringLiteral("New ") + AName));
    // An APEv2 cache of an earlier save sits beside it; it goes with the others.
    WriteAll(FDir + QLatin1Char('/') + cache + QStringLiteral(".ape2"), "APETAGEX");
    return file;
  }
  void Run(TThrededTagUpdateManager &AThread)
  {
    TagThreadState::SetRunning(true);
    AThread.start();
    ASSERT_TRUE(AThread.wait(60000));
    AThread.FreeAllocatedData();
  }

  QString FDir;
  QStringList FWritten;
  std::function<void(const QString &)> FOnWrite;
};

} // namespace

// Written files lose their caches; a playing file becomes a pending job and keeps them; a read-only file is an
// error item and keeps them; a skipped item is still reported; a file the writer refuses keeps its caches.
TEST_F(TagUpdateThread, EachKindOfItem)
{
  TToolFileList list(FDir);
  const QString written = Add(list, "written.flac");
  const QString playing = Add(list, "playing.flac");
  const QString readOnly = Add(list, "readonly.flac");
  const QString skipped = Add(list, "skipped.flac", false);
  ::chmod(QFile::encodeName(readOnly).constData(), 0444);
  const QString mpeg = FDir + QStringLiteral("/song.mp3");
  WriteAll(mpeg, LyingID3v2Tag());
  list.AddFileEx(QString(), mpeg, QStringLiteral("{cache-mp3}"), -1, true, true, false);
  WriteMasterCache(FDir + QStringLiteral("/{cache-mp3}.ID32"), QStringLiteral("Mp3"));

  auto player = std::make_shared<TFakePlayer>();
  player->File = playing;
  TagUpdateServices::SetPlayer(player);
  TThrededTagUpdateManager thread(list, true, false, false);
  QList<int> reported;
  QObject::connect(&thread, &TThrededTagUpdateManager::UpdateProgress, &thread,
                   [&](int index, const QString &) { reported << index; }, Qt::DirectConnection);
  Run(thread);

  EXPECT_EQ(reported, (QList<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(FlacTitle(written), QStringLiteral("New written.flac"));
  EXPECT_FALSE(QFile::exists(list.GetID3v2CacheFilename(0)));
  EXPECT_FALSE(QFile::exists(FDir + QStringLiteral("/{cache-written.flac}.ape2")));
  EXPECT_EQ(FWritten, QStringList{written});

  const QList<TPendingTagJob> jobs = TagUpdateServices::DefaultPendingJobs().Jobs();
  ASSERT_EQ(jobs.size(), 1);
  EXPECT_EQ(jobs[0].Filename, playing);
  EXPECT_EQ(jobs[0].CacheName, QStringLiteral("{cache-playing.flac}"));
  EXPECT_EQ(jobs[0].ID3v2CacheFile, list.GetID3v2CacheFilename(1));
  for (int i : {1, 2, 3, 4})
    EXPECT_TRUE(QFile::exists(list.GetID3v2CacheFilename(i))) << i;
  EXPECT_EQ(FlacTitle(playing), QString());
  EXPECT_EQ(FlacTitle(skipped), QString());

  const QList<TTagSaveError> &errors = thread.ErrorList();
  ASSERT_EQ(errors.size(), 2);
  EXPECT_EQ(errors[0].ExceptionFile, readOnly);
  EXPECT_EQ(errors[0].ExceptionMessage, QStringLiteral("File is read-only"));
  EXPECT_EQ(errors[1].ExceptionFile, mpeg);
  EXPECT_EQ(errors[1].ExceptionClass, QStringLiteral("EQWJAudioFile"));
  EXPECT_TRUE(errors[1].CallStack.startsWith(QStringLiteral("Exception whilst saving file: ") + mpeg));
  EXPECT_TRUE(errors[1].CallStack.contains(QStringLiteral("<callstack-items>")));
  EXPECT_FALSE(TagThreadState::Running());
}

// With the read-only rule the file is written and gets back its exact mode.
TEST_F(TagUpdateThread, IgnoreReadOnlyRestoresTheExactMode)
{
  TToolFileList list(FDir);
  const QString file = Add(list, "ro.flac");
  ::chmod(QFile::encodeName(file).constData(), 0454);
  TThrededTagUpdateManager thread(list, true, false, true);
  Run(thread);
  EXPECT_TRUE(thread.ErrorList().isEmpty());
  EXPECT_EQ(FlacTitle(file), QStringLiteral("New ro.flac"));
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0454u);
}

// Pausing while a file is written holds the thread before the next file until it is let go.
TEST_F(TagUpdateThread, PauseHoldsBeforeTheNextFile)
{
  TToolFileList list(FDir);
  Add(list, "one.flac");
  Add(list, "two.flac");
  TThrededTagUpdateManager thread(list, true, false, false);
  QSemaphore firstReported;
  FOnWrite = [&](const QString &) {
    if (FWritten.size() == 1)
      thread.Pause();
  };
  QObject::connect(&thread, &TThrededTagUpdateManager::UpdateProgress, &thread,
                   [&](int index, const QString &) {
                     if (index == 0)
                       firstReported.release();
                   },
                   Qt::DirectConnection);
  TagThreadState::SetRunning(true);
  thread.start();
  ASSERT_TRUE(firstReported.tryAcquire(1, 60000));
  // Held: no second file however long we look.
  EXPECT_FALSE(thread.wait(200));
  EXPECT_TRUE(thread.IsPaused());
  EXPECT_EQ(FWritten.size(), 1);
  thread.Unpause();
  ASSERT_TRUE(thread.wait(60000));
  thread.FreeAllocatedData();
  EXPECT_EQ(FWritten.size(), 2);
}

// The list applier of the calling thread tries every item and returns its failures.
TEST_F(TagUpdateThread, NonThreadedManagerReturnsItsFailures)
{
  TToolFileList list(FDir);
  const QString good = Add(list, "good.flac");
  const QString locked = Add(list, "locked.flac");
  ::chmod(QFile::encodeName(locked).constData(), 0444);
  SetIgnoreReadOnly(false);
  const QList<TTagSaveError> errors = TNonThreadedTagManager::ApplyTagsFromFilelist(list, false);
  EXPECT_EQ(FlacTitle(good), QStringLiteral("New good.flac"));
  ASSERT_EQ(errors.size(), 1);
  EXPECT_EQ(errors[0].ExceptionFile, locked);
  EXPECT_TRUE(QFile::exists(list.GetID3v2CacheFilename(1)));
}

// The waiter has no thread: it hears on its own thread, by the queue, that the tag thread's flag was cleared
// (from the tag thread's side), woken by the change, not by polling; and it finishes, later than its start, when
// no tag thread runs at all.
TEST(TagThreadWaiter, EndsWhenTheTagThreadEnds)
{
  TagThreadState::SetRunning(true);
  TWaitForTagThread waiter;
  QSignalSpy looked(&waiter, &TWaitForTagThread::Looked);
  QSignalSpy finished(&waiter, &TWaitForTagThread::Finished);
  waiter.Start();
  EXPECT_FALSE(finished.wait(100));
  EXPECT_EQ(looked.count(), 1);
  TFunctionThread tagThread([] { TagThreadState::SetRunning(false); });
  tagThread.start();
  ASSERT_TRUE(finished.wait(10000));
  ASSERT_TRUE(tagThread.wait(10000));
  // Once when it started, once when woken.
  EXPECT_EQ(looked.count(), 2);
  EXPECT_TRUE(waiter.IsFinished());

  TWaitForTagThread idle;
  QSignalSpy idleFinished(&idle, &TWaitForTagThread::Finished);
  idle.Start();
  EXPECT_EQ(idleFinished.count(), 0);
  ASSERT_TRUE(idleFinished.wait(10000));
  // A waiter deleted before a change is delivered is simply not told.
  TagThreadState::SetRunning(true);
  auto gone = std::make_unique<TWaitForTagThread>();
  gone->Start();
  TagThreadState::SetRunning(false);
  gone.reset();
  QCoreApplication::processEvents();
  EXPECT_EQ(idleFinished.count(), 1);
}

// A pending subtrack job becomes the thread's first item, its cache name kept exactly as it was given.
TEST_F(TagUpdateThread, PendingSubtrackJobGoesFirstWithItsCacheNameAsGiven)
{
  TToolFileList list(FDir);
  Add(list, "later.flac");
  const QString subtrack = Add(list, "Sub.flac");
  list.DeleteFile(1);
  TJobList &jobs = TJobList::GetInstance();
  jobs.AddJobItem(jtPendingSubtrack, subtrack, FDir + QStringLiteral("/{cache-Sub.flac}.ID32"));
  const int before = jobs.Count();
  TThrededTagUpdateManager thread(list, true, false, false);
  EXPECT_EQ(jobs.Count(), before - 1);
  Run(thread);
  EXPECT_EQ(FWritten.value(0), subtrack);
  EXPECT_EQ(FlacTitle(subtrack), QStringLiteral("New Sub.flac"));
  EXPECT_EQ(FWritten.size(), 2);
}

// Without an error list a failed save leaves a dump in the logs folder naming the exception's class.
TEST_F(TagUpdateThread, FailureWithoutErrorListLeavesADump)
{
  const QString mpeg = FDir + QStringLiteral("/dump.mp3");
  WriteAll(mpeg, LyingID3v2Tag());
  const QDir logs(GetLogFolder());
  const QStringList before = logs.entryList({QStringLiteral("tagexception *.txt")}, QDir::Files);
  EXPECT_FALSE(TThrededTagUpdateManager::ApplyCachedTags(mpeg, FDir + QStringLiteral("/none.ID32"), QString(), QString(),
                                                         -1, false, false, nullptr, false, true, nullptr));
  QStringList after = logs.entryList({QStringLiteral("tagexception *.txt")}, QDir::Files);
  for (const QString &old : before)
    after.removeAll(old);
  ASSERT_EQ(after.size(), 1);
  const QStringList lines = QString::fromUtf8(ReadAll(logs.filePath(after[0]))).split(QLatin1Char('\n'));
  ASSERT_GE(lines.size(), 4);
  EXPECT_EQ(lines[0], QStringLiteral("Exception whilst saving file: ") + mpeg);
  EXPECT_EQ(lines[2], QStringLiteral("Exception-class: EQWJAudioFile"));
}

namespace {

// The title mutagen reads from a FLAC file, or "-" when it cannot read the file.
QString MutagenFlacTitle(const QString &AFile)
{
  QByteArray out;
  if (RunProgram(SystemPython(),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys\nfrom mutagen.flac import FLAC\nprint(FLAC(sys.argv[1]).get('title', [''])[0])"),
                  AFile},
                 &out) != 0)
    return QStringLiteral("-");
  return QString::fromUtf8(out).trimmed();
}

} // namespace

// With the formats' own writers: a file that is gone, one we may not read, or one in a folder that takes no new
// file is no pending job (nothing would ever free it) but a failure named with its file, and stays as it was; the
// others are written. A file the player holds still waits as a pending job without being a failure.
TEST_F(TagUpdateThread, FilesThatCannotBeOpenedAreFailuresNotPendingJobs)
{
  RemoveMetaflacWriter();
  const bool root = ::geteuid() == 0;
  TToolFileList list(FDir);
  const QString good = Add(list, "good.flac");
  const QString playing = Add(list, "playing.flac");
  const QString gone = Add(list, "gone.flac");
  ASSERT_TRUE(QFile::remove(gone));
  const QString unreadable = Add(list, "unreadable.flac");
  const QByteArray unreadableBytes = ReadAll(unreadable);
  ::chmod(QFile::encodeName(unreadable).constData(), 0);
  const QString shut = FDir + QStringLiteral("/shut");
  ASSERT_TRUE(QDir().mkpath(shut));
  const QString inShut = MakeFlac(shut, QStringLiteral("inshut.flac"));
  ASSERT_FALSE(inShut.isEmpty());
  const QByteArray inShutBytes = ReadAll(inShut);
  list.AddFileEx(QString(), inShut, QStringLiteral("{cache-inshut}"), -1, true, true, false);
  ASSERT_TRUE(WriteMasterCache(FDir + QStringLiteral("/{cache-inshut}.ID32"), QStringLiteral("New inshut")));
  ::chmod(QFile::encodeName(shut).constData(), 0555);
  struct TRestoreModes
  {
    QString Shut, Unreadable;
    ~TRestoreModes()
    {
      ::chmod(QFile::encodeName(Shut).constData(), 0755);
      ::chmod(QFile::encodeName(Unreadable).constData(), 0644);
    }
  } restore{shut, unreadable};

  auto player = std::make_shared<TFakePlayer>();
  player->File = playing;
  TagUpdateServices::SetPlayer(player);
  // Write-protection lifted for the save: the unreadable file gets as far as the writer.
  TThrededTagUpdateManager thread(list, true, false, true);
  Run(thread);

  EXPECT_EQ(MutagenFlacTitle(good), QStringLiteral("New good.flac"));
  const QList<TPendingTagJob> jobs = TagUpdateServices::DefaultPendingJobs().Jobs();
  ASSERT_EQ(jobs.size(), 1);
  EXPECT_EQ(jobs[0].Filename, playing);
  EXPECT_FALSE(QFile::exists(gone));

  struct TFailed
  {
    QString File;
    bool SkipAsRoot;
    QString Says; // a part of the reason
  };
  const TFailed failed[] = {{gone, false, QStringLiteral("not there")},
                            {unreadable, true, QString()},
                            {inShut, true, shut}};
  QStringList named;
  for (const TTagSaveError &e : thread.ErrorList())
    named << e.ExceptionFile;
  for (const TFailed &f : failed) {
    SCOPED_TRACE(f.File.toStdString());
    if (f.SkipAsRoot && root)
      continue;
    EXPECT_EQ(named.count(f.File), 1) << named.join(QLatin1Char(' ')).toStdString();
    for (const TTagSaveError &e : thread.ErrorList()) {
      if (e.ExceptionFile == f.File) {
        EXPECT_TRUE(e.ExceptionMessage.contains(f.Says)) << e.ExceptionMessage.toStdString();
      }
    }
  }
  EXPECT_FALSE(named.contains(good));
  EXPECT_FALSE(named.contains(playing));
  if (!root) {
    EXPECT_EQ(ReadAll(inShut), inShutBytes);
    EXPECT_EQ(MutagenFlacTitle(inShut), QString());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(unreadable).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0u);
    ::chmod(QFile::encodeName(unreadable).constData(), 0644);
    EXPECT_EQ(ReadAll(unreadable), unreadableBytes);
  }
}
