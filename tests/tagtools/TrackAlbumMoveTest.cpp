// Tracks moved into an existing album on each engine, on files ffmpeg made: the files go into the album's
// folder, their rows take the album, ffprobe reads the album's name from their tags, the source album is summed
// up again or goes when empty; a missing file and a file held by a running job stay as they were.
#include "tagtools/files/TrackAlbumMove.h"
#include "tagtools/files/FileTransferCommands.h"

#include "common/TestSupport.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/JobList.h"
#include "libraryupdate/ManagementDataModule.h"
#include "libraryupdate/ManagementTestDatabase.h"
#include "shell/commands/ActionDataModule.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

using namespace tavrin;
using namespace tavrin::test;

namespace {

class TTrackAlbumMoveTest : public TManagementEngineTest
{
protected:
  void SetUp() override
  {
    for (const char *tool : {"ffmpeg", "ffprobe"})
      if (!HaveProgram(QString::fromLatin1(tool)))
        GTEST_SKIP() << tool << " missing";
    TManagementEngineTest::SetUp();
    if (IsSkipped())
      return;
    FRoot = MakeTempDir(QStringLiteral("albummove"));
    FCon->Execute(QStringLiteral("INSERT INTO tblLibraries (LibraryName) VALUES ('Lib')"));
    const int library = FCon->Scalar(QStringLiteral("SELECT Max(Library_ID) FROM tblLibraries")).toInt();
    FCon->Execute(QStringLiteral("INSERT INTO tblVolumes (Library_ID, VolumeName) VALUES (?, 'Vol')"), {library});
    FVolume = FCon->Scalar(QStringLiteral("SELECT Max(Volume_ID) FROM tblVolumes")).toInt();
    FContext.Module = &FModule;
    FContext.Connection = FCon.get();
  }
  void TearDown() override
  {
    TJobList::GetInstance().ClearJobs();
    TManagementEngineTest::TearDown();
  }

  int Album(const QString &AName, const QString &AFolder)
  {
    QDir().mkpath(FRoot + QLatin1Char('/') + AFolder);
    FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName, AlbumPath) VALUES (?, ?)"),
                  {AName, FRoot + QLatin1Char('/') + AFolder});
    return int(FCon->LastInsertId());
  }
  // A file ffmpeg made in the folder (none when !AMake), tagged with the album's name, with its row in it.
  QPair<QString, int> Track(int AAlbum, const QString &AFolder, const QString &AName, bool AMake = true)
  {
    const QString folder = FRoot + QLatin1Char('/') + AFolder;
    const QString file = folder + QLatin1Char('/') + AName;
    const QString album = FCon->Scalar(QStringLiteral("SELECT AlbumName FROM tblAlbums WHERE Album_ID = ?"), {AAlbum}).toString();
    if (AMake) {
      QByteArray err;
      EXPECT_EQ(RunProgram(QStringLiteral("ffmpeg"),
                           {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                            QStringLiteral("-i"), QStringLiteral("sine=d=0.2"), QStringLiteral("-metadata"),
                            QStringLiteral("album=") + album, QStringLiteral("-metadata"), QStringLiteral("title=") + AName,
                            file},
                           nullptr, &err, 60000),
                0)
          << err.toStdString();
    }
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (volume_id, path, filename, album, album_id, title, artist, "
                                 "mixmaster) VALUES (?, ?, ?, ?, ?, ?, 'A', 0)"),
                  {FVolume, folder, AName, album, AAlbum, AName});
    return {file, int(FCon->LastInsertId())};
  }
  QString AlbumTag(const QString &AFile)
  {
    QByteArray out;
    RunProgram(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                           QStringLiteral("format_tags"), QStringLiteral("-of"), QStringLiteral("json"), AFile},
               &out, nullptr, 60000);
    // Vorbis comments keep the case the writer gave the key.
    const QJsonObject tags =
        QJsonDocument::fromJson(out).object()[QStringLiteral("format")].toObject()[QStringLiteral("tags")].toObject();
    for (auto it = tags.begin(); it != tags.end(); ++it)
      if (it.key().compare(QLatin1String("album"), Qt::CaseInsensitive) == 0)
        return it.value().toString();
    return QString();
  }
  QVariant Row(int AID, const char *AColumn)
  {
    return FCon->Scalar(QStringLiteral("SELECT %1 FROM tblDetail WHERE detail_id = ?").arg(QLatin1String(AColumn)), {AID});
  }
  int Tracks(int AAlbum)
  {
    return FCon->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE album_id = ?"), {AAlbum}).toInt();
  }
  bool AlbumExists(int AAlbum)
  {
    return FCon->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblAlbums WHERE Album_ID = ?"), {AAlbum}).toInt() == 1;
  }

  QString FRoot;
  int FVolume = 0;
  TManagementDataModule FModule;
  TTagUpdateContext FContext;
};

TEST_P(TTrackAlbumMoveTest, TracksGoIntoTheAlbumsFolderAndTakeItsNameWhileMissingAndHeldFilesStay)
{
  const int target = Album(QStringLiteral("Target"), QStringLiteral("target"));
  const int source = Album(QStringLiteral("Source"), QStringLiteral("source"));
  Track(target, QStringLiteral("target"), QStringLiteral("own.mp3"));
  const auto mp3 = Track(source, QStringLiteral("source"), QStringLiteral("a.mp3"));
  const auto flac = Track(source, QStringLiteral("source"), QStringLiteral("b.flac"));
  const auto gone = Track(source, QStringLiteral("source"), QStringLiteral("gone.mp3"), false);
  const auto held = Track(source, QStringLiteral("source"), QStringLiteral("held.mp3"));
  TJobList::GetInstance().AddJobItem(jtTagging, held.first, QString());

  QHash<QString, QString> moved;
  const TTagUpdateResult result = MoveTracksToAlbum(target, {mp3, flac, gone, held}, {source}, FContext, &moved);

  const QString folder = FRoot + QStringLiteral("/target");
  EXPECT_EQ(moved, (QHash<QString, QString>{{mp3.first, folder + QStringLiteral("/a.mp3")},
                                            {flac.first, folder + QStringLiteral("/b.flac")}}));
  EXPECT_EQ(result.Count(TTagFileOutcome::Written), 2);
  EXPECT_EQ(result.Count(TTagFileOutcome::Failed), 2);
  for (const auto &track : {mp3, flac}) {
    SCOPED_TRACE(track.first.toStdString());
    const QString now = moved.value(track.first);
    EXPECT_FALSE(QFileInfo::exists(track.first));
    EXPECT_EQ(AlbumTag(now), QStringLiteral("Target"));
    EXPECT_EQ(Row(track.second, "path").toString(), folder);
    EXPECT_EQ(Row(track.second, "album").toString(), QStringLiteral("Target"));
    EXPECT_EQ(Row(track.second, "album_id").toInt(), target);
  }
  // The missing and the held track keep their rows in the source album, and the held file its tag.
  for (const auto &track : {gone, held}) {
    EXPECT_EQ(Row(track.second, "album_id").toInt(), source);
    EXPECT_EQ(Row(track.second, "path").toString(), FRoot + QStringLiteral("/source"));
  }
  EXPECT_EQ(AlbumTag(held.first), QStringLiteral("Source"));
  EXPECT_EQ(Tracks(target), 3);
  EXPECT_EQ(Tracks(source), 2);
  EXPECT_TRUE(AlbumExists(source));
}

TEST_P(TTrackAlbumMoveTest, ATrackInTheAlbumsFolderStaysThereAndAnEmptiedSourceAlbumGoes)
{
  const int target = Album(QStringLiteral("Target"), QStringLiteral("shared"));
  const int source = Album(QStringLiteral("Bonus"), QStringLiteral("shared"));
  Track(target, QStringLiteral("shared"), QStringLiteral("own.mp3"));
  const auto bonus = Track(source, QStringLiteral("shared"), QStringLiteral("bonus.mp3"));
  QHash<QString, QString> moved;
  const TTagUpdateResult result = MoveTracksToAlbum(target, {bonus}, {source}, FContext, &moved);
  EXPECT_EQ(result.Count(TTagFileOutcome::Written), 1);
  EXPECT_TRUE(moved.isEmpty());
  EXPECT_EQ(AlbumTag(bonus.first), QStringLiteral("Target"));
  EXPECT_EQ(Row(bonus.second, "album_id").toInt(), target);
  EXPECT_FALSE(AlbumExists(source));
  EXPECT_EQ(Tracks(target), 2);
}

// The messages a command shows (each answered with AAnswer) while files are added or not.
QStringList MessagesWhileRunning(bool AAdding, int AAnswer, const std::function<void()> &ARun)
{
  QStringList shown;
  SetMessageInterceptor([&shown, AAnswer](const TMessageRequest &ARequest) {
    shown << ARequest.Text;
    return TMessageAnswer{AAnswer, false};
  });
  TTavrinSession::GetInstance()->SetAddingFiles(AAdding);
  ARun();
  TTavrinSession::GetInstance()->SetAddingFiles(false);
  SetMessageInterceptor({});
  return shown;
}

// The move as the album views start it: refused with its message while files are added, nothing done when the
// question is answered No, and the nothing-selected message after Yes without a selection. An album dropped on
// another in the thumbnails (a source album given): refused while adding, nothing for the album itself, and the
// nothing-selected message for an album without tracks.
TEST(AlbumMoveCommand, RefusedWhileAddingAskedFirstAndSaysWhenNothingIsSelected)
{
  TActionDataModule actions(nullptr);
  InstallFileTransferCommands(
      actions, [] { return nullptr; }, nullptr);
  const TTavrinTranslationEngine &tm = TTavrinTranslationEngine::GetInstance();
  struct TCase
  {
    const char *Name;
    bool Adding;
    int Answer;
    QStringList Shown;
    int Source = -1; // the album dropped on album 7; -1: the selected tracks
  };
  const TCase cases[] = {
      {"adding files", true, mrYes, {tm.ActionDMString(4)}},
      {"answered No", false, mrNo, {tm.AlbumViewString(37)}},
      {"answered Yes, nothing selected", false, mrYes, {tm.AlbumViewString(37), tm.MiscString(63)}},
      {"album dropped while adding files", true, mrOk, {tm.ActionDMString(4)}, 8},
      {"album dropped onto itself", false, mrOk, {}, 7},
      {"album without tracks dropped", false, mrOk, {tm.MiscString(63)}, 8},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(MessagesWhileRunning(c.Adding, c.Answer,
                                   [&] {
                                     if (c.Source == -1)
                                       actions.DoMoveItemsToAlbum(7);
                                     else
                                       actions.DoMoveItemsToAlbumThumbnailMode(7, c.Source);
                                   }),
              c.Shown);
  }
}

INSTANTIATE_TEST_SUITE_P(Sqlite, TTrackAlbumMoveTest, ::testing::Values(TTestEngine::Sqlite), EngineName);
INSTANTIATE_TEST_SUITE_P(MariaDb, TTrackAlbumMoveTest, ::testing::Values(TTestEngine::MariaDb), EngineName);

} // namespace
