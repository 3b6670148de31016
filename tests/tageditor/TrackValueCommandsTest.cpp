// The views' album-name and publisher commands on each engine: the files on disc take the value in their tags
// (read back by mutagen) and rows, a track whose file is missing takes it in its row only, offline every track
// only in its row; a new album name moves the tracks to the album of that name.
#include "viewkit/tagging/TrackValueCommands.h"

#include "FfmpegEngineTest.h"
#include "common/TestSupport.h"
#include "libraryupdate/AlbumDetailUpdate.h"
#include "libraryupdate/ManagementDataModule.h"
#include "shell/commands/ToolJobChecks.h"
#include "tags/ToolFileList.h"
#include "tageditor/TagFieldCommand.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <QPointer>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

class TrackValueCommandsTest : public TFfmpegEngineTest
{
protected:
  void SetUp() override
  {
    TFfmpegEngineTest::SetUp();
    if (IsSkipped())
      return;
    FDir = MakeTempDir(QStringLiteral("trackvalues"));
    FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName, AlbumArtist) VALUES ('Old', 'Band')"));
    FOldAlbum = int(FCon->LastInsertId());
    for (const char *name : {"one.mp3", "two.mp3", "gone.mp3"}) {
      const QString f = FDir + QLatin1Char('/') + QLatin1String(name);
      if (QLatin1String(name) != QLatin1String("gone.mp3")) {
        ASSERT_TRUE(MakeSilentMp3(f));
        ASSERT_EQ(RunProgram(SystemPython(),
                             {QStringLiteral("-c"),
                              QStringLiteral("import sys\nfrom mutagen.id3 import ID3, TALB, TPE1, TPUB\nt = ID3()\n"
                                             "t.add(TPE1(encoding=3, text='Band'))\nt.add(TALB(encoding=3, text='Old'))\n"
                                             "t.add(TPUB(encoding=3, text='Label'))\nt.save(sys.argv[1])"),
                              f}),
                  0);
      }
      FCon->Execute(QStringLiteral("INSERT INTO tblDetail (path, filename, artist, album, album_id, publisher, mixmaster) "
                                   "VALUES (?, ?, 'Band', 'Old', ?, 'Label', 0)"),
                    {FDir, QLatin1String(name), FOldAlbum});
      FTracks.append({f, int(FCon->LastInsertId())});
    }
  }
  QString Frame(int ATrack, const char *AFrame) const
  {
    QByteArray out;
    RunProgram(SystemPython(),
               {QStringLiteral("-c"),
                QStringLiteral("import sys\nfrom mutagen.id3 import ID3\nt = ID3(sys.argv[1])\n"
                               "print(t[sys.argv[2]].text[0] if sys.argv[2] in t else '')"),
                FTracks[ATrack].first, QLatin1String(AFrame)},
               &out);
    return QString::fromUtf8(out).trimmed();
  }
  QString Row(int ATrack, const char *AColumn) const
  {
    return FCon->Scalar(QStringLiteral("SELECT %1 FROM tblDetail WHERE detail_id = ?").arg(QLatin1String(AColumn)),
                        {FTracks[ATrack].second})
        .toString();
  }
  void RunToTheEnd(TTagFieldCommand *ACommand)
  {
    ASSERT_TRUE(ACommand);
    QPointer<TTagFieldCommand> alive(ACommand);
    ASSERT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 120000));
  }
  TTrackValueServices Services(bool AOffline)
  {
    return {FDb->Params(), &FModule, &FAlbums, nullptr, AOffline};
  }
  QString FDir;
  int FOldAlbum = -1;
  QList<QPair<QString, int>> FTracks;
  TManagementDataModule FModule;
  TAlbumDetailUpdateDataModule FAlbums{FModule};
};

TEST_P(TrackValueCommandsTest, APublisherReachesTheFilesAndEveryRow)
{
  SetMessageInterceptor([](const TMessageRequest &) { return TMessageAnswer{}; });
  struct Case
  {
    bool Offline;
    const char *Publisher;
    const char *InFiles; // what the files' tags then hold
  };
  for (const Case &c : {Case{true, "Offline Label", "Label"}, Case{false, "New Label", "New Label"}}) {
    SCOPED_TRACE(c.Publisher);
    RunToTheEnd(ChangePublisherOfTracks(FTracks, QLatin1String(c.Publisher), Services(c.Offline)));
    for (int track = 0; track < 3; ++track)
      EXPECT_EQ(Row(track, "publisher"), QLatin1String(c.Publisher)) << track;
    for (int track = 0; track < 2; ++track)
      EXPECT_EQ(Frame(track, "TPUB"), QLatin1String(c.InFiles)) << track;
  }
  SetMessageInterceptor(nullptr);
}

TEST_P(TrackValueCommandsTest, ANewAlbumNameMovesTheTracksToThatAlbum)
{
  SetMessageInterceptor([](const TMessageRequest &) { return TMessageAnswer{}; });
  RunToTheEnd(ChangeAlbumNameOfTracks(FTracks, QStringLiteral("Renamed"), Services(false)));
  SetMessageInterceptor(nullptr);
  for (int track = 0; track < 3; ++track)
    EXPECT_EQ(Row(track, "album"), QStringLiteral("Renamed")) << track;
  for (int track = 0; track < 2; ++track) {
    EXPECT_EQ(Frame(track, "TALB"), QStringLiteral("Renamed")) << track;
    EXPECT_EQ(Frame(track, "TPE1"), QStringLiteral("Band")) << track;
  }
  const QVariant album = FCon->Scalar(QStringLiteral("SELECT album_id FROM tblDetail WHERE detail_id = ?"), {FTracks[0].second});
  ASSERT_GT(album.toInt(), 0);
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT AlbumName FROM tblAlbums WHERE album_id = ?"), {album}).toString(),
            QStringLiteral("Renamed"));
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT album_id FROM tblDetail WHERE detail_id = ?"), {FTracks[1].second}), album);
  EXPECT_EQ(ChangeAlbumNameOfTracks({}, QStringLiteral("None"), Services(false)), nullptr);
}

// Rating and release type as the views and the set commands write them: the rows of every track (the missing
// file's too, every one offline), the files' tags read by mutagen, and the album summed up again from its rows.
TEST_P(TrackValueCommandsTest, ARatingOrReleaseTypeReachesFilesRowsAndTheAlbum)
{
  SetMessageInterceptor([](const TMessageRequest &) { return TMessageAnswer{}; });
  struct Case
  {
    TTagChangeType Type;
    int Value;
    bool Offline;
    const char *Column;
    const char *InFiles; // the rating mutagen reads from the files' POPM frames afterwards
  };
  for (const Case &c : {Case{tctRating, 204, false, "rating", "204"}, Case{tctRating, 64, true, "rating", "204"},
                        Case{tctReleaseType, 3, false, "releasetype", "204"}}) {
    SCOPED_TRACE(std::string(c.Column) + "=" + std::to_string(c.Value) + (c.Offline ? " offline" : ""));
    RunToTheEnd(ChangeValueOfTracks(FTracks, c.Type, c.Value, Services(c.Offline)));
    for (int track = 0; track < 3; ++track)
      EXPECT_EQ(Row(track, c.Column).toInt(), c.Value) << track;
    for (int track = 0; track < 2; ++track) {
      QByteArray out;
      RunProgram(SystemPython(),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys\nfrom mutagen.id3 import ID3\n"
                                 "print(','.join(str(f.rating) for k, f in ID3(sys.argv[1]).items() if k.startswith('POPM')))"),
                  FTracks[track].first},
                 &out);
      EXPECT_EQ(QString::fromUtf8(out).trimmed(), QLatin1String(c.InFiles)) << track;
    }
  }
  SetMessageInterceptor(nullptr);
  // The album took the release type of its rows, and a rating of its own from theirs.
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT ReleaseType FROM tblAlbums WHERE album_id = ?"), {FOldAlbum}).toInt(), 3);
  EXPECT_GT(FCon->Scalar(QStringLiteral("SELECT AvgRating FROM tblAlbums WHERE album_id = ?"), {FOldAlbum}).toInt(), 0);
  EXPECT_EQ(ChangeValueOfTracks(FTracks, tctTitle, 1, Services(false)), nullptr);
}

// Tracks dropped on an artist take that artist: the files' TPE1, every row and its artist link, the missing file's
// row included.
TEST_P(TrackValueCommandsTest, AnArtistReachesTheFilesRowsAndArtistLinks)
{
  SetMessageInterceptor([](const TMessageRequest &) { return TMessageAnswer{}; });
  RunToTheEnd(ChangeArtistOfTracks(FTracks, QStringLiteral("Guest"), Services(false)));
  SetMessageInterceptor(nullptr);
  for (int track = 0; track < 3; ++track) {
    EXPECT_EQ(Row(track, "artist"), QStringLiteral("Guest")) << track;
    EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT artist FROM tblArtist_x_Detail WHERE detail_id = ?"), {FTracks[track].second})
                  .toString(),
              QStringLiteral("Guest"))
        << track;
  }
  for (int track = 0; track < 2; ++track) {
    EXPECT_EQ(Frame(track, "TPE1"), QStringLiteral("Guest")) << track;
    EXPECT_EQ(Frame(track, "TALB"), QStringLiteral("Old")) << track;
  }
}

// The views' menus and drops: the change told done once files and rows are written, whichever road the field
// takes (a value, the artist, another field through the field command); a file a running job holds starts nothing.
TEST_P(TrackValueCommandsTest, AViewsFieldChangeIsToldDoneAfterTheWritesAndRefusedForAHeldFile)
{
  SetMessageInterceptor([](const TMessageRequest &) { return TMessageAnswer{}; });
  const auto quiet = qScopeGuard([] {
    SetMessageInterceptor(nullptr);
    SetSelectionJobChecks(nullptr);
  });
  TToolFileList files;
  for (const auto &[file, id] : FTracks)
    files.AddFile(file, id, true);
  const struct
  {
    TTagChangeType Type;
    QVariant Value;
    const char *Column, *Frame, *InFiles;
  } cases[] = {{tctQuality, 3, "quality", nullptr, nullptr},
               {tctArtist, QStringLiteral("Guest"), "artist", "TPE1", "Guest"},
               {tctTitle, QStringLiteral("New Title"), "title", "TIT2", "New Title"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Column);
    bool done = false;
    ASSERT_TRUE(ChangeFieldOfTracks(c.Type, c.Value, files, [&done] { done = true; }, Services(false)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 120000));
    for (int track = 0; track < 2; ++track) {
      EXPECT_EQ(Row(track, c.Column), c.Value.toString()) << track;
      if (c.Frame) {
        EXPECT_EQ(Frame(track, c.Frame), QLatin1String(c.InFiles)) << track;
      }
    }
  }
  class THeld : public TSelectionJobChecks
  {
  public:
    explicit THeld(QString AFile) : FFile(std::move(AFile)) {}
    bool FileIsInJobList(const QString &AFilename) override { return AFilename == FFile; }
    QString FFile;
  };
  SetSelectionJobChecks(std::make_unique<THeld>(FTracks[1].first));
  bool told = false;
  EXPECT_FALSE(ChangeFieldOfTracks(tctQuality, 1, files, [&told] { told = true; }, Services(false)));
  QTest::qWait(50);
  EXPECT_FALSE(told);
  EXPECT_EQ(Row(0, "quality"), QStringLiteral("3"));
}

INSTANTIATE_TEST_SUITE_P(Engines, TrackValueCommandsTest, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
