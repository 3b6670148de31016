#include "shell/library/ImportManager.h"

#include "common/TestSupport.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/forms/ProgressForms.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <condition_variable>
#include <mutex>

namespace tavrin {
namespace {

QString MakeImporter(const QString &AFolder, int ATracks, const QByteArray &AEnd = "exit 0")
{
  QByteArray body = "#!/bin/sh\nif [ \"$1\" = --name ]; then echo Test; exit 0; fi\nprintf '992 %d\\n' " +
                    QByteArray::number(ATracks) + "\n";
  for (int i = 0; i < ATracks; ++i)
    body += "printf '%s\\n' '993 <T><Path>/music/A</Path><Filename>" + QByteArray::number(i) +
            ".mp3</Filename><Title>t</Title></T>'\n";
  const QString path = AFolder + "/importer";
  test::WriteAll(path, body + AEnd + "\n");
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return path;
}

class ImportManagerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FDir = test::MakeTempDir(QStringLiteral("importcmd"));
    QDir().mkpath(FDir + "/caches");
    SetMessageInterceptor([this](const TMessageRequest &r) {
      FMessages << r.Text;
      return TMessageAnswer{FAnswer, false};
    });
  }
  void TearDown() override { SetMessageInterceptor({}); }

  TKVXImportManager::TServices Services(bool AHasTracks, int APicked)
  {
    TKVXImportManager::TServices s;
    s.LibraryHasTracks = [AHasTracks] { return AHasTracks; };
    s.SelectVolume = [APicked] { return APicked; };
    s.FirstVolume = [] { return 1; };
    s.AddTracks = [this](TKVXImportTrackList &AItems, int AVolume) {
      FAddedCount = int(AItems.size());
      FAddedVolume = AVolume;
    };
    s.CacheFolder = FDir + "/caches";
    return s;
  }

  QString FDir;
  QStringList FMessages;
  int FAnswer = mrYes;
  int FAddedCount = -1;
  int FAddedVolume = -1;
};

TEST_F(ImportManagerTest, TheTracksGoToTheAddJobForTheVolume)
{
  struct Case
  {
    const char *name;
    bool hasTracks;
    int volume;
  };
  for (const Case &c : {Case{"an empty library takes the first volume", false, 1},
                        Case{"otherwise the picked one", true, 7}}) {
    SCOPED_TRACE(c.name);
    FAddedCount = FAddedVolume = -1;
    TKVXImportManager manager(Services(c.hasTracks, 7));
    QSignalSpy finished(&manager, &TKVXImportManager::Finished);
    ASSERT_TRUE(manager.Import({QStringLiteral("Test"), MakeImporter(FDir, 3), 0}));
    ASSERT_TRUE(manager.ProgressForm());
    EXPECT_TRUE(manager.ProgressForm()->isVisible());
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_TRUE(finished.first().first().toBool());
    EXPECT_EQ(FAddedCount, 3);
    EXPECT_EQ(FAddedVolume, c.volume);
    EXPECT_TRUE(FMessages.isEmpty());
  }
}

TEST_F(ImportManagerTest, NoVolumePickedStartsNothing)
{
  TKVXImportManager manager(Services(true, -1));
  EXPECT_FALSE(manager.Import({QStringLiteral("Test"), MakeImporter(FDir, 1), 0}));
  EXPECT_EQ(FMessages.size(), 1);
  EXPECT_EQ(manager.ImportThread(), nullptr);
}

TEST_F(ImportManagerTest, AFailedImporterIsToldAndHandsNothingOn)
{
  TKVXImportManager manager(Services(false, 1));
  QSignalSpy finished(&manager, &TKVXImportManager::Finished);
  ASSERT_TRUE(manager.Import({QStringLiteral("Test"), MakeImporter(FDir, 2, "exit 1"), 0}));
  ASSERT_TRUE(finished.wait(20000));
  EXPECT_FALSE(finished.first().first().toBool());
  EXPECT_EQ(FAddedCount, -1);
  ASSERT_EQ(FMessages.size(), 1);
  EXPECT_TRUE(FMessages.first().startsWith(QStringLiteral("The import failed")));
}

TEST_F(ImportManagerTest, CancelDuringExtractionAsksAndYesEndsWithoutAdding)
{
  for (int answer : {int(mrNo), int(mrYes)}) {
    SCOPED_TRACE(answer == mrYes ? "Yes" : "No");
    FAnswer = answer;
    FAddedCount = -1;
    FMessages.clear();
    TKVXImportManager manager(Services(false, 1));
    QSignalSpy finished(&manager, &TKVXImportManager::Finished);
    ASSERT_TRUE(manager.Import({QStringLiteral("Test"), MakeImporter(FDir, 4), 0}));
    // Holds the run at its first item until the user has answered.
    std::mutex lock;
    std::condition_variable answered;
    bool clicked = false;
    TKVXImportThread *thread = manager.ImportThread();
    QObject::connect(
        thread, &TKVXImportThread::Progress, thread,
        [&](int AState, int ACurrent, int) {
          if (AState != isExtractingFiles || ACurrent != 0)
            return;
          std::unique_lock held(lock);
          answered.wait(held, [&] { return clicked; });
        },
        Qt::DirectConnection);
    QPushButton *cancel = manager.ProgressForm()->CancelButton();
    EXPECT_FALSE(cancel->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(cancel->isEnabled()); }, 20000));
    QTest::mouseClick(cancel, Qt::LeftButton);
    {
      std::lock_guard held(lock);
      clicked = true;
    }
    answered.notify_all();
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_EQ(FMessages, QStringList{QStringLiteral("Cancel import?")});
    EXPECT_EQ(finished.first().first().toBool(), answer == mrNo);
    EXPECT_EQ(FAddedCount, answer == mrNo ? 4 : -1);
    EXPECT_EQ(manager.Cancelled(), answer == mrYes);
  }
}

} // namespace
} // namespace tavrin
