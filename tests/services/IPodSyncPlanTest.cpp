// A synchronisation to an iPod planned over real files (FLAC and MP3 made by ffmpeg, tags read by the program's
// facade): each readable file offered under its name on the device, a FLAC converted unless its MP3 form is on the
// device by its tags (1.2 s shorter still counts, 1.5 s does not), converted copies of one name kept apart, the
// first file of each album bringing its picture, a file gone since the gathering left out.
#include "services/devices/ipod/IPodSyncPlan.h"

#include "common/TestSupport.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

bool MakeTagged(const QString &AFile, const QString &ATitle, const QString &AAlbum)
{
  return RunProgram(QStringLiteral("ffmpeg"),
                    {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                     QStringLiteral("-i"), QStringLiteral("sine=frequency=440:sample_rate=44100:duration=10"),
                     QStringLiteral("-metadata"), QStringLiteral("artist=Band"), QStringLiteral("-metadata"),
                     QStringLiteral("album=") + AAlbum, QStringLiteral("-metadata"), QStringLiteral("title=") + ATitle,
                     QStringLiteral("-metadata"), QStringLiteral("track=3/12"), AFile}) == 0;
}

TIPodTrack OnDevice(int AID, const QString &ATitle, int ALength)
{
  TIPodTrack t;
  t.ID = AID;
  t.Artist = QStringLiteral("Band");
  t.Album = QStringLiteral("Album");
  t.Title = ATitle;
  t.TrackNumber = 3;
  t.TotalTracks = 12;
  t.Length = ALength;
  return t;
}

} // namespace

TEST(IPodSyncPlan, ConvertsOnlyWhatTheDeviceDoesNotHoldAlready)
{
  const QString music = MakeTempDir(QStringLiteral("music"));
  QDir().mkpath(music + QStringLiteral("/other"));
  const QString near = music + QStringLiteral("/near.flac");     // its MP3 is on the device, 1.2 s shorter
  const QString far = music + QStringLiteral("/far.flac");       // its MP3 is on the device, 1.5 s shorter
  const QString twin = music + QStringLiteral("/other/far.flac"); // another file of the same name
  const QString mp3 = music + QStringLiteral("/plain.mp3");
  const QString broken = music + QStringLiteral("/gone.mp3");  // gone since the run gathered it
  ASSERT_TRUE(MakeTagged(near, QStringLiteral("Near"), QStringLiteral("Album")));
  ASSERT_TRUE(MakeTagged(far, QStringLiteral("Far"), QStringLiteral("Album")));
  ASSERT_TRUE(MakeTagged(twin, QStringLiteral("Twin"), QStringLiteral("Other")));
  ASSERT_TRUE(MakeTagged(mp3, QStringLiteral("Plain"), QStringLiteral("Album")));

  TDeviceSyncTemplate t;
  t.DevicePath = QStringLiteral("/media/ipod");
  t.SupportedFileFormats = QStringLiteral("*.MP3;");
  t.UseTranscoding = true;
  t.EncodingMode = emToMP3;
  TIpodSyncInputs inputs;
  inputs.Template = &t;
  inputs.Files = {near, far, twin, mp3, broken};
  inputs.TranscodingFolder = MakeTempDir(QStringLiteral("transcoded"));
  inputs.AlbumIDOf = [&](const QString &AFile) { return AFile == twin ? 8 : AFile == broken ? -1 : 7; };
  inputs.DeviceTracks = {OnDevice(50, QStringLiteral("Near"), 8800), OnDevice(51, QStringLiteral("Far"), 8500),
                         OnDevice(52, QStringLiteral("Gone"), 10000)};
  const TIpodSyncPlan plan = PlanIpodSync(inputs);

  ASSERT_EQ(plan.Destinations.size(), 4);  // the file that is gone stays out
  struct TExpected
  {
    QString Destination;
    bool Copy;
    bool Transcode;
    bool Converted;  // its current file is a converted copy
  };
  const QList<TExpected> expected = {
      {QStringLiteral("/media/ipod/near.mp3"), false, true, false},
      {QStringLiteral("/media/ipod/far.mp3"), true, true, true},
      {QStringLiteral("/media/ipod/far.mp3"), true, true, true},
      {QStringLiteral("/media/ipod/plain.mp3"), true, false, false},
  };
  for (int i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const TSyncFilenameItem &item = plan.Destinations[i];
    EXPECT_EQ(item.DestinationFilename, expected[i].Destination);
    EXPECT_EQ(item.CopyItem, expected[i].Copy);
    EXPECT_EQ(item.TranscodeItem, expected[i].Transcode);
    EXPECT_EQ(item.CurrentFilename.startsWith(inputs.TranscodingFolder), expected[i].Converted);
    if (expected[i].Converted) {
      EXPECT_TRUE(item.CurrentFilename.endsWith(QStringLiteral(".mp3")));
    }
  }
  EXPECT_EQ(plan.Destinations[1].SourceFilename, far);
  EXPECT_NE(plan.Destinations[1].CurrentFilename, plan.Destinations[2].CurrentFilename);
  EXPECT_EQ(plan.Conversions.Count(), 2);
  EXPECT_TRUE(plan.DeviceTracks[0].IncludedInSync);
  EXPECT_FALSE(plan.DeviceTracks[1].IncludedInSync);
  EXPECT_FALSE(plan.DeviceTracks[2].IncludedInSync);
  ASSERT_EQ(plan.AlbumPictures.size(), 2);
  EXPECT_EQ(plan.AlbumPictures[0].SourceFile, near);
  EXPECT_EQ(plan.AlbumPictures[1].AlbumID, 8);
  EXPECT_TRUE(plan.Log.contains(QStringLiteral("Transcode Item(fileexists): ") + near));
  EXPECT_TRUE(plan.Log.contains(QStringLiteral("iTrack 2: Band Gone Album 3/12 10000 52 0")));
}
