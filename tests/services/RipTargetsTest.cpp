// Where the ripper expects each ticked track to land, for its question about files in the way: the album artist
// falls back through the various-artists text, the album artist and the track's artist to "Unknown Artist", the
// names lose their illegal characters, and the extension follows the format.
#include "services/discs/rip/RipTargets.h"

#include "common/TestSupport.h"
#include "core/global/Z9DataTypes.h"
#include "core/global/Z9Global.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;
using namespace Qt::StringLiterals;

TEST(RipTargets, TheNameFollowsTheAlbumArtistAndFormat)
{
  struct TCase
  {
    const char *AlbumArtist, *Album;
    bool Various;
    int Mode;
    TRipTargetTrack Track;
    QString Expected;  // below the output folder
  };
  const QString va = Glo()->VariousArtists();
  const TCase cases[] = {
      {"The Band", "First Light", false, emToMP3, {1, u"Ann Lee"_s, u"Dawn"_s}, u"The Band/First Light/01. Ann Lee - Dawn.mp3"_s},
      {"The Band", "First Light", true, emToFLAC, {12, u"Ann Lee"_s, u"Dawn"_s}, va + u"/First Light/12. Ann Lee - Dawn.flac"_s},
      {"", "First Light", false, emToOgg, {3, u"Ann Lee"_s, u"Dawn"_s}, u"Ann Lee/First Light/03. Ann Lee - Dawn.ogg"_s},
      {"", "", false, emToWAVE, {4, QString(), QString()},
       u"Unknown Artist/Unknown Album/04. Unknown Artist - Unknown Title.wav"_s},
      {"AC/DC", "Who? Me: \"Live\"", false, emToMP3, {5, u"AC/DC"_s, u"T*N*T"_s},
       u"AC_DC/Who_ Me_ _Live_/05. AC_DC - T_N_T.mp3"_s},
  };
  for (const TCase &c : cases) {
    TRipTargetAlbum album{u"/music/out"_s, QString::fromUtf8(c.AlbumArtist), QString::fromUtf8(c.Album), c.Various, c.Mode};
    EXPECT_EQ(PredictedRipTarget(album, c.Track), u"/music/out/"_s + c.Expected) << c.Expected.toStdString();
    album.OutputFolder += u'/';
    EXPECT_EQ(PredictedRipTarget(album, c.Track), u"/music/out/"_s + c.Expected);
  }
}

TEST(RipTargets, OnlyTheTargetsThatAreThereAreInTheWay)
{
  const QString out = MakeTempDir(u"ripout"_s);
  ASSERT_TRUE(QDir().mkpath(out + u"/The Band/First Light"_s));
  WriteAll(out + u"/The Band/First Light/02. Ann Lee - Noon.mp3"_s, "taken");
  const TRipTargetAlbum album{out, u"The Band"_s, u"First Light"_s, false, emToMP3};
  const QList<TRipTargetTrack> tracks = {{1, u"Ann Lee"_s, u"Dawn"_s}, {2, u"Ann Lee"_s, u"Noon"_s}};
  EXPECT_EQ(ExistingRipTargets(album, tracks), QStringList{out + u"/The Band/First Light/02. Ann Lee - Noon.mp3"_s});
  // The same names as FLAC are not in the way.
  EXPECT_TRUE(ExistingRipTargets({out, u"The Band"_s, u"First Light"_s, false, emToFLAC}, tracks).isEmpty());
}
