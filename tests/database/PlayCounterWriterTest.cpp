// The play-counter writer's database side, on both engines with the collection schema.
#include "database/DatabaseSchema.h"
#include "database/TagDetailUpdater.h"
#include "platform_ado/AdoTestEngines.h"

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

class PlayCounterWriter : public TEngineTest
{
protected:
  void SetUp() override
  {
    TEngineTest::SetUp();
    if (IsSkipped())
      return;
    schema::CreateSchema(*FCon, IsMySql() ? dtMySQL : dtAccess, schema::kCurrentMinor);
  }
  qint32 AddRow(const QString &AFolder, const QString &AName, const QVariant &APlayCounter)
  {
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (path, filename, PlayCounter) VALUES (?, ?, ?)"),
                  {AFolder, AName, APlayCounter});
    return FCon->Scalar(QStringLiteral("SELECT MAX(detail_id) FROM tblDetail")).toInt();
  }
};

} // namespace

// Files are found by folder and name compared byte for byte; the count comes as stored, 0 included, and a row
// that is not there is told apart from a count of 0.
TEST_P(PlayCounterWriter, TheTwoReadsOnTheWritersConnection)
{
  const qint32 played = AddRow(QStringLiteral("/music/A"), QStringLiteral("song.mp3"), 7);
  const qint32 reset = AddRow(QStringLiteral("/music/A"), QStringLiteral("Song.mp3"), 0);
  const qint32 never = AddRow(QStringLiteral("/music/a"), QStringLiteral("song.mp3"), QVariant());
  const qint32 accents = AddRow(QStringLiteral("/music/Caf\u00e9 50%_"), QStringLiteral("\u00e9t\u00e9.mp3"), 3);
  TTagDetailUpdater reader(FDb->Params());

  const struct
  {
    const char *Name;
    QString File;
    std::optional<qint32> Id;
  } files[] = {
      {"exact", QStringLiteral("/music/A/song.mp3"), played},
      {"name differing in case", QStringLiteral("/music/A/Song.mp3"), reset},
      {"folder differing in case", QStringLiteral("/music/a/song.mp3"), never},
      {"accents and LIKE characters", QStringLiteral("/music/Caf\u00e9 50%_/\u00e9t\u00e9.mp3"), accents},
      {"LIKE characters are no wildcards", QStringLiteral("/music/Caf\u00e9 50xx/\u00e9t\u00e9.mp3"), std::nullopt},
      {"a trailing blank is another name", QStringLiteral("/music/A/song.mp3 "), std::nullopt},
      {"a file below the folder", QStringLiteral("/music/A/B/song.mp3"), std::nullopt},
  };
  for (const auto &f : files) {
    SCOPED_TRACE(f.Name);
    EXPECT_EQ(reader.GetDetailIDForFile(f.File), f.Id);
  }

  const struct
  {
    const char *Name;
    qint32 Id;
    std::optional<qint32> Count;
  } counts[] = {
      {"played", played, 7},
      {"reset to 0", reset, 0},
      {"never counted (NULL)", never, 0},
      {"no such row", accents + 100, std::nullopt},
  };
  for (const auto &c : counts) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(reader.GetPlaycounterForFileByID(c.Id), c.Count);
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, PlayCounterWriter, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);
