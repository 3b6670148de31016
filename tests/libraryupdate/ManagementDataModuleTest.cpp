/*
 * Checks without a database that affected artists are kept once whatever their case, in the
 * spelling and order first added, and that the last album ID reads -1 before an update.
 */
#include "libraryupdate/ManagementDataModule.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

TEST(ManagementDataModule, AffectedArtistsAreKeptOnceIgnoringCase)
{
  TManagementDataModule m;
  for (const char *name : {"Björk", "BJÖRK", "björk", "Sigur Rós"})
    m.AddAffectedArtist(QString::fromUtf8(name));
  EXPECT_EQ(m.AffectedArtistsList(), (QStringList{QStringLiteral("Björk"), QStringLiteral("Sigur Rós")}));
  m.ClearAffectedArtistList();
  EXPECT_TRUE(m.AffectedArtistsList().isEmpty());
  EXPECT_EQ(m.LastUpdateAlbumID(), -1);
}

} // namespace
} // namespace tavrin
