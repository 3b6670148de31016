// The volume ripped files are added to, on SQLite and MariaDB: a volume of a library stays; -1, and a volume
// that no longer exists, become the lowest volume id; an empty database gets its default library and volume.
#include "services/discs/rip/RipperFolders.h"

#include "database/DataModuleFixture.h"

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

using RipperVolumeTest = DataModuleTest;

TEST_P(RipperVolumeTest, AStoredVolumeStaysOnlyWhileItBelongsToALibrary)
{
  for (const char *table : {"tblDetail", "tblVolumePaths", "tblVolumes", "tblLibraries"})
    Con().Execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
  const int first = RipperVolume(*FDm, -1);
  ASSERT_GT(first, 0) << "an empty database: its default volume";
  EXPECT_EQ(FDm->GetLibraryIDByVolumeID(first), FDm->GetFirstLibraryID());
  bool error = false;
  const int second = FDm->CreateNewVolume(FDm->GetFirstLibraryID(), QStringLiteral("Second"), 0, error);
  ASSERT_FALSE(error);
  const int gone = FDm->CreateNewVolume(FDm->GetFirstLibraryID(), QStringLiteral("Gone"), 0, error);
  Con().Execute(QStringLiteral("DELETE FROM tblVolumes WHERE Volume_ID = ?"), {gone});
  struct TCase
  {
    const char *Name;
    int Stored, Expected;
  };
  for (const TCase &c : {TCase{"none stored", -1, first}, TCase{"a volume of a library", second, second},
                         TCase{"a volume no longer there", gone, first}})
    EXPECT_EQ(RipperVolume(*FDm, c.Stored), c.Expected) << c.Name;
  EXPECT_EQ(Con().Scalar(QStringLiteral("SELECT COUNT(*) FROM tblVolumes")).toInt(), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, RipperVolumeTest, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
