#pragma once

// A collection database on a volume whose playlist, entry and station tables start and end empty.

#include "database/DataModuleFixture.h"

namespace tavrin::test {

class PlaylistTablesTest : public DataModuleOnVolumeTest
{
protected:
  void SetUp() override
  {
    DataModuleOnVolumeTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    ClearPlaylistTables();
  }
  void TearDown() override
  {
    ReleaseModules();
    if (FDm)
      ClearPlaylistTables();
    DataModuleOnVolumeTest::TearDown();
  }
  // Frees what holds the connection before the tables are emptied.
  virtual void ReleaseModules() {}

private:
  void ClearPlaylistTables()
  {
    for (const char *table : {"tblEntries", "tblPlaylists", "tblWebradio"})
      Con().Execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
  }
};

} // namespace tavrin::test
