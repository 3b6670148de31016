// The tag-writing service's direct path on both engines: an edit parsed once goes into the file (read back by
// mutagen) and into its row from the same master, with no cache file made; a file the player holds waits as a
// pending job whose caches hold the edit; a write that fails leaves the file's bytes as they were, and the row
// read again from it is as it was.
#include "services/tagwrite/TagWriteService.h"

#include "common/TestSupport.h"
#include "foundation/UserFolders.h"
#include "libraryupdate/ManagementDataModule.h"
#include "platform/fileio/FileReplacer.h"
#include "tageditor/ToneRowsTest.h"
#include "tags/QWJAudioFile.h"
#include "tags/TagCacheWriters.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QUuid>

#include <sys/stat.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

QByteArray WriteServiceBytes(const QString &AFile)
{
  QFile f(AFile);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class TagWriteService : public TToneRowsTest
{
protected:
  void SetUp() override
  {
    MakeToneRows(QStringLiteral("tagwriteservice"), FNames);
    if (IsSkipped() || HasFatalFailure())
      return;
    FPending = std::make_shared<TInMemoryPendingTagJobs>();
    TagUpdateServices::SetPendingJobs(FPending);
  }
  void TearDown() override
  {
    TagUpdateServices::SetPendingJobs(nullptr);
    TagUpdateServices::SetPlayer(nullptr);
    TagCacheWriters::Override(TCacheWriterKind::MPEG, {});
    TagCacheWriters::Override(TCacheWriterKind::FLAC, {});
    TManagementEngineTest::TearDown();
  }
  const QStringList FNames{QStringLiteral("song.mp3"), QStringLiteral("song.flac")};
  std::shared_ptr<TInMemoryPendingTagJobs> FPending;
  TManagementDataModule FModule;
};

} // namespace

TEST_P(TagWriteService, TheFileAndItsRowAreWrittenFromTheOneEditOrItWaitsOrStaysAsItWas)
{
  enum TCourse { Now, PlayerHoldsIt, WriterFails };
  struct TCase
  {
    const char *Name;
    int File;
    TCourse Course;
  };
  const TCase cases[] = {{"mp3 now", 0, Now},          {"flac now", 1, Now},
                         {"mp3 played", 0, PlayerHoldsIt}, {"flac played", 1, PlayerHoldsIt},
                         {"mp3 writer fails", 0, WriterFails}, {"flac writer fails", 1, WriterFails}};
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString file = FDir + QLatin1Char('/') + FNames[c.File];
    const int id = FIDs[c.File];
    ASSERT_EQ(MutagenTitleOf(file), QStringLiteral("Original"));
    const QByteArray before = WriteServiceBytes(file);
    FPending->Clear();
    if (c.Course == PlayerHoldsIt)
      TagUpdateServices::SetPlayer(std::make_shared<TActiveFilePlayer>(file));
    if (c.Course == WriterFails) {
      // The writer gives up after it began: what it did must not reach the file.
      const auto fail = [](const TCacheWriteJob &) { throw Exception(QStringLiteral("disc gone half way")); };
      TagCacheWriters::Override(TCacheWriterKind::MPEG, fail);
      TagCacheWriters::Override(TCacheWriterKind::FLAC, fail);
    }
    // A title no other test writes: the check below looks for caches holding it in a folder other tests share.
    const QString title = QStringLiteral("Edited %1").arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    const QStringList cachesBefore = CachesHolding(TempFolder(), title);

    TTagWriteItem item;
    item.Filename = file;
    item.DatabaseID = id;
    TQWJAudioFile edited;
    ASSERT_TRUE(edited.LoadFromFile(file));
    edited.RemapTagContentsToID3v2();
    edited.SetTitle(title);
    item.Master = TTagWriteService::MasterOf(edited);
    TTagWriteService service(TTagWriteService::TSettings::FromSession(), &FModule);
    service.WriteRows(item, true, *FCon);
    EXPECT_EQ(RowTitle(id), title);
    const TTagWriteResult result = service.WriteFile(item);
    TagUpdateServices::SetPlayer(nullptr);
    TagCacheWriters::Override(TCacheWriterKind::MPEG, {});
    TagCacheWriters::Override(TCacheWriterKind::FLAC, {});

    const QList<TPendingTagJob> jobs = FPending->Jobs();
    switch (c.Course) {
    case Now:
      EXPECT_EQ(result.Outcome, TTagWriteOutcome::Written) << result.Error.ExceptionMessage.toStdString();
      EXPECT_EQ(MutagenTitleOf(file), title);
      EXPECT_EQ(RowTitle(id), title);
      EXPECT_TRUE(jobs.isEmpty());
      // The edit went from memory into the file: no cache was made on the way.
      EXPECT_EQ(CachesHolding(TempFolder(), title), cachesBefore);
      break;
    case PlayerHoldsIt:
      EXPECT_EQ(result.Outcome, TTagWriteOutcome::Deferred);
      EXPECT_EQ(WriteServiceBytes(file), before);
      EXPECT_EQ(RowTitle(id), title);
      ASSERT_EQ(jobs.size(), 1);
      EXPECT_EQ(jobs[0].Filename, file);
      EXPECT_EQ(jobs[0].DatabaseID, id);
      EXPECT_EQ(MutagenCacheTitle(jobs[0].ID3v2CacheFile), title);
      for (const QString &cache : {jobs[0].ID3v2CacheFile, jobs[0].ID3v1CacheFile, jobs[0].Lyrics3CacheFile})
        if (!cache.isEmpty())
          QFile::remove(cache);
      break;
    case WriterFails:
      EXPECT_EQ(result.Outcome, TTagWriteOutcome::Failed);
      EXPECT_EQ(result.Error.ExceptionFile, file);
      EXPECT_TRUE(result.Error.ExceptionMessage.contains(QLatin1String("disc gone half way")))
          << result.Error.ExceptionMessage.toStdString();
      EXPECT_EQ(WriteServiceBytes(file), before);
      EXPECT_TRUE(jobs.isEmpty());
      EXPECT_EQ(service.RestoreRows(file, *FCon), QString());
      EXPECT_EQ(RowTitle(id), QStringLiteral("Original"));
      EXPECT_EQ(CachesHolding(TempFolder(), title), cachesBefore);
      break;
    }
    // The next case starts from the file as it was.
    if (c.Course == Now) {
      edited.SetTitle(QStringLiteral("Original"));
      item.Master = TTagWriteService::MasterOf(edited);
      ASSERT_EQ(service.WriteFile(item).Outcome, TTagWriteOutcome::Written);
      service.WriteRows(item, true, *FCon);
    }
  }
}

// The service runs the save check itself before the writer: a write-protected file stays as it was unless
// write-protected files are to be written, and then it gets the edit and its exact mode back.
TEST_P(TagWriteService, AWriteProtectedFileIsWrittenOnlyWhenAskedAndKeepsItsMode)
{
  struct TCase
  {
    const char *Name;
    bool IgnoreReadOnly;
  };
  const TCase cases[] = {{"protection kept", false}, {"protection ignored", true}};
  const QString file = FDir + QLatin1Char('/') + FNames[0];
  const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
  const auto writable = qScopeGuard([&file] { QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::WriteOwner); });
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(QFile::setPermissions(file, readOnly));
    const QByteArray before = WriteServiceBytes(file);
    TTagWriteItem item;
    item.Filename = file;
    item.DatabaseID = FIDs[0];
    TQWJAudioFile edited;
    ASSERT_TRUE(edited.LoadFromFile(file));
    edited.RemapTagContentsToID3v2();
    edited.SetTitle(QStringLiteral("Edited"));
    item.Master = TTagWriteService::MasterOf(edited);
    TTagWriteService::TSettings settings = TTagWriteService::TSettings::FromSession();
    settings.IgnoreReadOnly = c.IgnoreReadOnly;
    TTagWriteService service(settings, &FModule);
    const TTagWriteResult result = service.WriteFile(item);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    if (c.IgnoreReadOnly) {
      EXPECT_EQ(result.Outcome, TTagWriteOutcome::Written) << result.Error.ExceptionMessage.toStdString();
      EXPECT_EQ(MutagenTitleOf(file), QStringLiteral("Edited"));
    } else {
      EXPECT_EQ(result.Outcome, TTagWriteOutcome::Failed);
      EXPECT_EQ(WriteServiceBytes(file), before);
    }
    EXPECT_TRUE(FPending->Jobs().isEmpty());
  }
}

// The save check's release (the player going on with the file) comes after the writer and before the decision
// whether a file that was not written waits: a file the player took back meanwhile is deferred, not failed.
// The release runs once whatever the writer did.
TEST_P(TagWriteService, TheCheckIsReleasedOnceAfterTheWriterAndBeforeTheHoldDecision)
{
  class TRecordingCheck : public ITagSaveCheck
  {
  public:
    QStringList Events;
    QString PlayerTakes;
    TSavePossible CheckSavePossible(const QString &, bool, bool) override
    {
      Events << QStringLiteral("check");
      TSavePossible possible;
      possible.Possible = true;
      possible.Release = [this] {
        Events << QStringLiteral("release");
        if (!PlayerTakes.isEmpty())
          TagUpdateServices::SetPlayer(std::make_shared<TActiveFilePlayer>(PlayerTakes));
      };
      return possible;
    }
  };
  struct TCase
  {
    const char *Name;
    bool WriterFails;
    TTagWriteOutcome Outcome;
  };
  const TCase cases[] = {{"written", false, TTagWriteOutcome::Written},
                         {"not written, the player took it back", true, TTagWriteOutcome::Deferred}};
  const QString file = FDir + QLatin1Char('/') + FNames[0];
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    FPending->Clear();
    auto check = std::make_shared<TRecordingCheck>();
    if (c.WriterFails) {
      check->PlayerTakes = file;
      TagCacheWriters::Override(TCacheWriterKind::MPEG, [check](const TCacheWriteJob &) {
        check->Events << QStringLiteral("write");
        throw EFileCreateError(QStringLiteral("the player has it"));
      });
    } else {
      TagCacheWriters::Override(TCacheWriterKind::MPEG, [check](const TCacheWriteJob &AJob) {
        check->Events << QStringLiteral("write");
        WriteMPEGTags(AJob);
      });
    }
    TTagWriteItem item;
    item.Filename = file;
    item.DatabaseID = FIDs[0];
    TQWJAudioFile edited;
    ASSERT_TRUE(edited.LoadFromFile(file));
    edited.RemapTagContentsToID3v2();
    edited.SetTitle(QStringLiteral("Edited"));
    item.Master = TTagWriteService::MasterOf(edited);
    TTagWriteService::TSettings settings = TTagWriteService::TSettings::FromSession();
    settings.SaveCheck = check;
    TTagWriteService service(settings, &FModule);
    const TTagWriteResult result = service.WriteFile(item);
    TagUpdateServices::SetPlayer(nullptr);
    TagCacheWriters::Override(TCacheWriterKind::MPEG, {});
    EXPECT_EQ(result.Outcome, c.Outcome) << result.Error.ExceptionMessage.toStdString();
    EXPECT_EQ(check->Events, (QStringList{QStringLiteral("check"), QStringLiteral("write"), QStringLiteral("release")}));
    EXPECT_EQ(FPending->Jobs().size(), c.WriterFails ? 1 : 0);
    for (const TPendingTagJob &job : FPending->Jobs())
      for (const QString &cache : {job.ID3v2CacheFile, job.ID3v1CacheFile, job.Lyrics3CacheFile})
        if (!cache.isEmpty())
          QFile::remove(cache);
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, TagWriteService, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);
