// A synchronisation to a folder worked out over a temporary library and target: the folders each file lands in
// (tags written by ffmpeg), the files converted and their copies' names, the letter-case rule, a custom structure
// that yields no folder; then the removal of what no longer belongs on the target, and only that.
#include "services/devices/sync/FolderSyncPlan.h"

#include "common/AudioFixtures.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using namespace tavrin::test;

class FolderSyncPlanTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (!HaveProgram(QStringLiteral("ffmpeg")))
      GTEST_SKIP() << "ffmpeg is missing";
    FLib = MakeTempDir(QStringLiteral("sync library"));
    FTarget = MakeTempDir(QStringLiteral("sync target"));
    FTranscoding = MakeTempDir(QStringLiteral("sync transcoding"));
    FTemplate.DevicePath = FTarget;
    FTemplate.SyncMode = dsmFolder;
    FTemplate.SupportedFileFormats = QStringLiteral("*.MP3;");
    FTemplate.UseTranscoding = true;
    FTemplate.EncodingMode = emToMP3;
  }
  // A second of sound at ARelative in the library with the tags given as "key=value".
  QString Track(const QString &ARelative, const QStringList &ATags)
  {
    return MakeTaggedSecond(FLib + QLatin1Char('/') + ARelative, ATags);
  }
  TFolderSyncPlan Plan(const QStringList &AFiles, std::optional<Qt::CaseSensitivity> ACase = Qt::CaseSensitive)
  {
    TFolderSyncInputs in;
    in.Template = &FTemplate;
    in.Files = AFiles;
    in.TranscodingFolder = FTranscoding;
    in.AudioFilter = QStringLiteral("*.MP3;*.flac;*.ogg;");
    in.UnknownArtist = QStringLiteral("Unknown Artist");
    in.UnknownAlbum = QStringLiteral("Unknown Album");
    in.AlbumIDOf = [](const QString &AFile) { return AFile.contains(QLatin1String("/A/")) ? 7 : -1; };
    in.NameCase = ACase;
    return PlanFolderSync(in);
  }

  QString FLib, FTarget, FTranscoding;
  TDeviceSyncTemplate FTemplate;
};

TEST_F(FolderSyncPlanTest, EachFileFindsItsFolderOnTheTarget)
{
  const QStringList files{
      Track(QStringLiteral("1/a.mp3"), {QStringLiteral("artist=A/B")}),
      Track(QStringLiteral("2/b.mp3"), {QStringLiteral("album_artist=  "), QStringLiteral("artist=X"),
                                        QStringLiteral("album=Y")}),
      Track(QStringLiteral("A/01.flac"), {QStringLiteral("artist=F"), QStringLiteral("album=G")}),
      Track(QStringLiteral("B/01.flac"), {QStringLiteral("artist=F"), QStringLiteral("album=G")}),
      Track(QStringLiteral("3/c.mp3"), {QStringLiteral("artist=C"), QStringLiteral("album=D")}),
      FLib + QStringLiteral("/gone.mp3"),
  };
  // A track already on the target under other letters.
  QDir().mkpath(FTarget + QStringLiteral("/c/d"));
  WriteAll(FTarget + QStringLiteral("/c/d/C.MP3"), "old");

  const TFolderSyncPlan exact = Plan(files, Qt::CaseSensitive);
  const struct
  {
    QString Destination;
    bool Transcode, Copy;
  } expected[] = {
      {FTarget + QStringLiteral("/A_B/Unknown Album/a.mp3"), false, true},
      // The tag facade reads an album artist of blanks as none: the artist stands in.
      {FTarget + QStringLiteral("/X/Y/b.mp3"), false, true},
      {FTarget + QStringLiteral("/F/G/01.mp3"), true, true},
      {FTarget + QStringLiteral("/F/G/01.mp3"), true, true},
      {FTarget + QStringLiteral("/C/D/c.mp3"), false, true},
  };
  ASSERT_EQ(exact.Destinations.size(), 5) << "the missing file is left out";
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(expected[i].Destination.toStdString());
    EXPECT_EQ(exact.Destinations[i].DestinationFilename, expected[i].Destination);
    EXPECT_EQ(exact.Destinations[i].TranscodeItem, expected[i].Transcode);
    EXPECT_EQ(exact.Destinations[i].CopyItem, expected[i].Copy);
  }
  // The two "01" files get copies of their own in the transcoding folder, and both are converted.
  const TSyncFilenameItem &first = exact.Destinations[2], &second = exact.Destinations[3];
  EXPECT_EQ(first.SourceFilename, files[2]);
  EXPECT_NE(first.CurrentFilename, second.CurrentFilename);
  EXPECT_TRUE(first.CurrentFilename.startsWith(FTranscoding + QLatin1Char('/')));
  ASSERT_EQ(exact.Conversions.Count(), 2);
  EXPECT_EQ(exact.Conversions.GetFilename(1), files[3]);
  EXPECT_EQ(exact.AlbumIDs, QList<int>{7});
  ASSERT_EQ(exact.AlbumPictures.size(), 1);
  EXPECT_EQ(exact.AlbumPictures[0].SourcePath, FLib + QStringLiteral("/A/"));
  EXPECT_EQ(exact.TracksOnDevice, QStringList{FTarget + QStringLiteral("/c/d/C.MP3")});

  // Where letter case does not count, the track on the target is that one: not copied again.
  EXPECT_FALSE(Plan(files, Qt::CaseInsensitive).Destinations[4].CopyItem);

  // A copy an earlier run left, newer than its source: written as it is, not converted again.
  WriteAll(first.CurrentFilename, "converted");
  const TFolderSyncPlan again = Plan(files);
  EXPECT_FALSE(again.Destinations[2].TranscodeItem);
  EXPECT_EQ(again.Destinations[2].CurrentFilename, first.CurrentFilename);
  EXPECT_EQ(again.Conversions.Count(), 1);

  // A custom structure whose row gives no text for the file: the file goes to the target itself.
  TFRW_Template &folders = FTemplate.FolderTemplate().Template();
  folders.DirFields[0].Field[0].Name = QStringLiteral("Comment");
  const TFolderSyncPlan custom = Plan({files[0]});
  ASSERT_EQ(custom.Destinations.size(), 1);
  EXPECT_EQ(custom.Destinations[0].DestinationFilename, FTarget + QStringLiteral("/a.mp3"));
}

TEST_F(FolderSyncPlanTest, OnlyStrayAudioFilesLeaveTheTarget)
{
  const QString kept = Track(QStringLiteral("k/keep.mp3"), {QStringLiteral("artist=K"), QStringLiteral("album=L")});
  const QString outside = MakeTempDir(QStringLiteral("sync outside"));
  WriteAll(outside + QStringLiteral("/outside.mp3"), "not ours");
  for (const char *folder : {"/K/L", "/X/Deeper", "/A/Empty"})
    QDir().mkpath(FTarget + QLatin1String(folder));
  for (const char *file : {"/K/L/keep.mp3", "/stray.mp3", "/A/stray.flac", "/A/notes.txt", "/folder.jpg", "/list.m3u"})
    WriteAll(FTarget + QLatin1String(file), "x");
  ASSERT_TRUE(QFile::link(outside, FTarget + QStringLiteral("/Linked")));

  FTemplate.DeleteContentsNotPartOfSync = true;
  const TFolderSyncPlan plan = Plan({kept});
  ASSERT_EQ(plan.Destinations.size(), 1);
  EXPECT_FALSE(plan.Destinations[0].CopyItem);
  QStringList removed = RemoveStrayTargetFiles(FTarget, plan);
  removed.sort();
  EXPECT_EQ(removed, (QStringList{FTarget + QStringLiteral("/A/stray.flac"), FTarget + QStringLiteral("/X/"),
                                  FTarget + QStringLiteral("/stray.mp3")}));
  for (const char *file : {"/K/L/keep.mp3", "/A/notes.txt", "/folder.jpg", "/list.m3u"})
    EXPECT_TRUE(QFileInfo::exists(FTarget + QLatin1String(file))) << file;
  EXPECT_TRUE(QFileInfo(FTarget + QStringLiteral("/A/Empty")).isDir());
  EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/outside.mp3")));
}

} // namespace
} // namespace tavrin
