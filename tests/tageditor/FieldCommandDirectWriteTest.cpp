// A field command writes each file from the edit it made, now: the file carries the change (read back by
// mutagen) and no cache file is made for it; a file the player holds is left as it is and waits as a pending
// job whose cache holds the change. The row takes the change either way.
#include "tageditor/TagFieldCommand.h"

#include "ToneRowsTest.h"
#include "common/TestSupport.h"
#include "foundation/QWJClassHelperBase.h"
#include "foundation/UserFolders.h"
#include "libraryupdate/ManagementDataModule.h"
#include "tags/TagCacheWriters.h"
#include "tags/TagUpdateServices.h"
#include "tags/ToolFileList.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTest>

using namespace tavrin;
using namespace tavrin::test;

namespace {

class FieldCommandDirectWrite : public TToneRowsTest
{
protected:
  void SetUp() override
  {
    MakeToneRows(QStringLiteral("fielddirect"), FNames);
    if (IsSkipped() || HasFatalFailure())
      return;
    FPending = std::make_shared<TInMemoryPendingTagJobs>();
    TagUpdateServices::SetPendingJobs(FPending);
    // The format's own writer, told what each save was written from.
    const auto recording = [this](void (*AWrite)(const TCacheWriteJob &)) {
      return [this, AWrite](const TCacheWriteJob &AJob) {
        FWrites << QStringLiteral("%1 from %2").arg(QFileInfo(AJob.Filename).fileName(),
                                                    AJob.Master ? QStringLiteral("memory") : AJob.ID3v2CacheFile);
        AWrite(AJob);
      };
    };
    TagCacheWriters::Override(TCacheWriterKind::MPEG, recording(&WriteMPEGTags));
    TagCacheWriters::Override(TCacheWriterKind::FLAC, recording(&WriteFlacTag));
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
  QStringList FWrites;
  TManagementDataModule FModule;
};

} // namespace

TEST_P(FieldCommandDirectWrite, AFreeFileIsWrittenWithoutACacheAndAHeldOneWaits)
{
  struct TCase
  {
    const char *Name;
    int Held;  // the file the player has open, -1 none
  };
  const TCase cases[] = {{"both free", -1}, {"mp3 played", 0}, {"flac played", 1}};
  // Counted across both engines' runs: each round's title is its own.
  static int round = 0;
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString title = QStringLiteral("Edited %1").arg(++round);
    QStringList files;
    QHash<QString, QByteArray> before;
    for (const QString &name : FNames) {
      files << FDir + QLatin1Char('/') + name;
      before[files.last()] = ReadAll(files.last());
    }
    FPending->Clear();
    if (c.Held >= 0)
      TagUpdateServices::SetPlayer(std::make_shared<TActiveFilePlayer>(files[c.Held]));
    const QStringList cachesBefore = CachesHolding(TempFolder(), title);
    FWrites.clear();

    auto list = std::make_unique<TToolFileList>();
    for (int i = 0; i < files.size(); ++i)
      list->AddFileEx(QString(), files[i], TQWJClassHelperBase::GetNewGUID(), FIDs[i], false, true, false);
    auto *command = new TTagFieldCommand(std::move(list), QVariant(title), tctTitle, FDb->Params(), &FModule, nullptr);
    command->SetShowFailures(false);
    QList<TTagSaveError> writeErrors;
    QObject::connect(command, &TTagFieldCommand::Finished, command,
                     [&writeErrors](const TTagUpdateResult &, const QList<TTagSaveError> &AErrors) { writeErrors = AErrors; });
    QPointer<TTagFieldCommand> alive(command);
    command->Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 120000));
    TagUpdateServices::SetPlayer(nullptr);

    EXPECT_TRUE(writeErrors.isEmpty()) << writeErrors.value(0).ExceptionMessage.toStdString();
    const QList<TPendingTagJob> jobs = FPending->Jobs();
    QStringList made = CachesHolding(TempFolder(), title);
    for (const QString &cache : cachesBefore)
      made.removeOne(cache);
    for (int i = 0; i < files.size(); ++i) {
      SCOPED_TRACE(FNames[i].toStdString());
      EXPECT_EQ(RowTitle(FIDs[i]), title);
      if (i == c.Held) {
        EXPECT_EQ(ReadAll(files[i]), before[files[i]]);
        ASSERT_EQ(jobs.size(), 1);
        EXPECT_EQ(jobs[0].Filename, files[i]);
        EXPECT_EQ(jobs[0].DatabaseID, FIDs[i]);
        EXPECT_EQ(MutagenCacheTitle(jobs[0].ID3v2CacheFile), title);
        for (const QString &cache : {jobs[0].ID3v2CacheFile, jobs[0].ID3v1CacheFile, jobs[0].Lyrics3CacheFile}) {
          if (cache.isEmpty())
            continue;
          made.removeOne(QFileInfo(cache).fileName());
          QFile::remove(cache);
        }
        EXPECT_FALSE(FWrites.join(u' ').contains(FNames[i])) << FWrites.join(u' ').toStdString();
      } else {
        EXPECT_EQ(MutagenTitleOf(files[i]), title);
        EXPECT_EQ(FWrites.count(FNames[i] + QStringLiteral(" from memory")), 1) << FWrites.join(u' ').toStdString();
      }
    }
    if (c.Held < 0) {
      EXPECT_TRUE(jobs.isEmpty());
    }
    // No cache of the edit was made on the way but the waiting job's.
    EXPECT_TRUE(made.isEmpty()) << made.join(u' ').toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, FieldCommandDirectWrite, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);
