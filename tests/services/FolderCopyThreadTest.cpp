// A folder synchronisation end to end over a temporary library and target with the real encoders: the target's
// tree after a first run, the converted files read by ffprobe and mutagen, a second run that writes nothing, a
// touched library file written again, a copy that fails halfway keeping the old file, a cancel during the
// conversions, and the empty folders removed at the end.
#include "services/devices/sync/FolderCopyJob.h"
#include "services/devices/sync/FolderCopyThread.h"

#include "common/TestSupport.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <utime.h>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using namespace tavrin::test;

class FolderCopyThreadTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    for (const char *tool : {"ffmpeg", "ffprobe", "lame"})
      if (!HaveProgram(QString::fromLatin1(tool)))
        GTEST_SKIP() << tool << " is missing";
    FLib = MakeTempDir(QStringLiteral("copy library"));
    FTarget = MakeTempDir(QStringLiteral("copy target"));
    FTranscoding = MakeTempDir(QStringLiteral("copy transcoding"));
    FTemplate.DevicePath = FTarget;
    FTemplate.SupportedFileFormats = QStringLiteral("*.MP3;");
    FTemplate.UseTranscoding = true;
    FTemplate.EncodingMode = emToMP3;
    FTemplate.LAMEPreset = 3;
    FFiles << Track(QStringLiteral("A/01 Intro.flac"), QStringLiteral("Artist One"), QStringLiteral("First"), 3)
           << Track(QStringLiteral("B/01 Intro.flac"), QStringLiteral("Artist Two"), QStringLiteral("Second"), 3)
           << Track(QStringLiteral("A/02 Song.mp3"), QStringLiteral("Artist One"), QStringLiteral("First"), 2);
  }
  void TearDown() override { TDevSyncFolderCopyThread::SetCopyBlockHookForTesting({}); }

  QString Track(const QString &ARelative, const QString &AArtist, const QString &AAlbum, int ASeconds)
  {
    const QString file = FLib + QLatin1Char('/') + ARelative;
    QDir().mkpath(QFileInfo(file).path());
    EXPECT_EQ(RunProgram(QStringLiteral("ffmpeg"),
                         {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                          QStringLiteral("-i"), QStringLiteral("sine=frequency=330:duration=%1").arg(ASeconds),
                          QStringLiteral("-metadata"), QStringLiteral("artist=") + AArtist, QStringLiteral("-metadata"),
                          QStringLiteral("album=") + AAlbum, QStringLiteral("-metadata"), QStringLiteral("title=T"), file}),
              0);
    return file;
  }
  // Plans and runs one synchronisation; AWhile runs in the test's thread as the copy goes on.
  std::unique_ptr<TDevSyncFolderCopyThread> Run(const std::function<void(TDevSyncFolderCopyThread &)> &AWhile = {})
  {
    TFolderSyncInputs in;
    in.Template = &FTemplate;
    in.Files = FFiles;
    in.TranscodingFolder = FTranscoding;
    in.AudioFilter = QStringLiteral("*.MP3;*.flac;");
    in.UnknownArtist = QStringLiteral("Unknown Artist");
    in.UnknownAlbum = QStringLiteral("Unknown Album");
    in.AlbumIDOf = FAlbumIDOf;
    const TFolderSyncPlan plan = PlanFolderSync(in);
    auto thread = std::make_unique<TDevSyncFolderCopyThread>(
        plan, FTarget, BuildSyncEncodeParams(FTemplate, *Glo()->Reg(), FTranscoding), nullptr);
    thread->SetPictureOptions(FPictures);
    thread->start();
    if (AWhile)
      AWhile(*thread);
    EXPECT_TRUE(thread->wait(120000));
    return thread;
  }
  QStringList Tree() const
  {
    QStringList entries;
    for (QDirIterator it(FTarget, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();)
      entries << it.next().mid(FTarget.size() + 1);
    entries.sort();
    return entries;
  }

  QString FLib, FTarget, FTranscoding;
  QStringList FFiles;
  TDeviceSyncTemplate FTemplate;
  std::function<int(const QString &)> FAlbumIDOf;
  TFolderPictureOptions FPictures;
};

TEST_F(FolderCopyThreadTest, AFirstRunFillsTheTargetAndASecondFindsItUpToDate)
{
  // Left from before: an empty folder that goes, and an empty one beside files that stays.
  QDir().mkpath(FTarget + QStringLiteral("/X/Deeper"));
  QDir().mkpath(FTarget + QStringLiteral("/Artist One/Empty"));
  WriteAll(FTranscoding + QStringLiteral("/mine.txt"), "the user's");
  auto first = Run();
  EXPECT_EQ(Tree(), (QStringList{QStringLiteral("Artist One"), QStringLiteral("Artist One/Empty"),
                                 QStringLiteral("Artist One/First"), QStringLiteral("Artist One/First/01 Intro.mp3"),
                                 QStringLiteral("Artist One/First/02 Song.mp3"), QStringLiteral("Artist Two"),
                                 QStringLiteral("Artist Two/Second"), QStringLiteral("Artist Two/Second/01 Intro.mp3")}));
  EXPECT_EQ(first->Summary().SynchronizedFiles, 3);
  EXPECT_EQ(first->Summary().FailedFiles, 0);
  EXPECT_TRUE(first->ErrorList().isEmpty()) << qPrintable(first->ErrorList().join('\n'));
  EXPECT_EQ(first->RemovedFolders(), QStringList{FTarget + QStringLiteral("/X/")});
  // The converted files are MP3 at the preset's rate with their tags; the MP3 is the library's own bytes.
  for (const char *file : {"Artist One/First/01 Intro.mp3", "Artist Two/Second/01 Intro.mp3"}) {
    const QString path = FTarget + QLatin1Char('/') + QLatin1String(file);
    QByteArray out;
    RunProgram(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                           QStringLiteral("stream=codec_name,bit_rate"), QStringLiteral("-of"),
                                           QStringLiteral("csv=p=0"), path},
               &out);
    EXPECT_TRUE(out.trimmed().startsWith("mp3,192000")) << file << " " << out.constData();
  }
  QByteArray artist;
  RunProgram(SystemPython(), {QStringLiteral("-c"),
                              QStringLiteral("import sys, mutagen; print(mutagen.File(sys.argv[1], easy=True)['artist'][0])"),
                              FTarget + QStringLiteral("/Artist Two/Second/01 Intro.mp3")},
             &artist);
  EXPECT_EQ(artist.trimmed(), QByteArray("Artist Two"));
  EXPECT_EQ(ReadAll(FTarget + QStringLiteral("/Artist One/First/02 Song.mp3")), ReadAll(FFiles[2]));
  // The job's converted copies are gone from the transcoding folder, a file of the user's there stays.
  EXPECT_EQ(QDir(FTranscoding).entryList(QDir::Files), QStringList{QStringLiteral("mine.txt")});

  auto second = Run();
  EXPECT_EQ(second->Summary().SynchronizedFiles, 0);
  EXPECT_EQ(second->Summary().UpToDateFiles, 3);
  ASSERT_FALSE(second->InfoList().isEmpty());
  EXPECT_EQ(second->InfoList().last().InformationMessage, QStringLiteral("All contents on the device are up-to-date"));

  // The library's MP3 touched: written again, the rest up to date.
  const time_t later = time(nullptr) + 60;
  const struct utimbuf times{later, later};
  ASSERT_EQ(utime(QFile::encodeName(FFiles[2]).constData(), &times), 0);
  auto third = Run();
  EXPECT_EQ(third->Summary().SynchronizedFiles, 1);
  EXPECT_EQ(third->Summary().UpToDateFiles, 2);
}

TEST_F(FolderCopyThreadTest, ACopyThatFailsHalfwayKeepsTheOldFile)
{
  const QString old = FTarget + QStringLiteral("/Artist One/First/02 Song.mp3");
  QDir().mkpath(QFileInfo(old).path());
  WriteAll(old, "the old file");
  const struct utimbuf times{1000, 1000};
  ASSERT_EQ(utime(QFile::encodeName(old).constData(), &times), 0);
  TDevSyncFolderCopyThread::SetCopyBlockHookForTesting(
      [old](const QString &ADestination, qint64) { return ADestination != old; });
  auto run = Run();
  EXPECT_EQ(ReadAll(old), QByteArray("the old file"));
  EXPECT_EQ(run->Summary().FailedFiles, 1);
  EXPECT_EQ(run->Summary().SynchronizedFiles, 2);
  bool listed = false;
  for (const TMTPInfoItem &item : run->InfoList())
    listed |= item.InfoType == mtpitError && item.InformationMessage.contains(FFiles[2]);
  EXPECT_TRUE(listed);
  EXPECT_EQ(QDir(QFileInfo(old).path()).entryList(QDir::Files | QDir::Hidden),
            (QStringList{QStringLiteral("01 Intro.mp3"), QStringLiteral("02 Song.mp3")}))
      << "no partial file beside it";
}

TEST_F(FolderCopyThreadTest, ACancelDuringTheConversionsCopiesNothing)
{
  QDir().mkpath(FTarget + QStringLiteral("/X"));
  FFiles.prepend(Track(QStringLiteral("C/00 Long.flac"), QStringLiteral("Long"), QStringLiteral("Long"), 600));
  auto run = Run([](TDevSyncFolderCopyThread &AThread) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return AThread.Progress().Operation == dsfoTranscoding; }, 60000));
    AThread.Cancel();
  });
  EXPECT_TRUE(run->Cancelled());
  EXPECT_EQ(Tree(), QStringList{QStringLiteral("X")}) << "no file copied, no folder cleaned";
  EXPECT_EQ(run->Summary().SynchronizedFiles, 0);
}

// As a copy job: reports reach this thread's loop in the order of the steps, none after the end, and the end
// hands over the thread's counts and messages.
TEST_F(FolderCopyThreadTest, AsACopyJobItRelaysProgressAndItsResults)
{
  TFolderSyncInputs in;
  in.Template = &FTemplate;
  in.Files = FFiles;
  in.TranscodingFolder = FTranscoding;
  in.AudioFilter = QStringLiteral("*.MP3;*.flac;");
  const TFolderSyncPlan plan = PlanFolderSync(in);
  TDevSyncFolderCopyWaitThread job(plan, FTarget, BuildSyncEncodeParams(FTemplate, *Glo()->Reg(), FTranscoding),
                                   nullptr);
  QList<TDeviceCopyOperation> steps;
  int done = 0, afterDone = 0;
  job.SetThreadMethod([&] {
    if (done)
      ++afterDone;
    const TDeviceCopyProgress p = job.Progress();
    EXPECT_GT(p.Items, 0);
    EXPECT_LT(p.Iterator, p.Items);
    if (steps.isEmpty() || steps.last() != p.Operation)
      steps << p.Operation;
  });
  job.SetOnDone([&] { ++done; });
  EXPECT_FALSE(job.Running());
  job.Start();
  EXPECT_TRUE(job.Running());
  ASSERT_TRUE(QTest::qWaitFor([&] { return done > 0; }, 120000));
  QTest::qWait(50);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(afterDone, 0);
  EXPECT_FALSE(job.Running());
  EXPECT_EQ(steps, (QList<TDeviceCopyOperation>{TDeviceCopyOperation::Transcoding, TDeviceCopyOperation::CopyingFiles}));
  EXPECT_EQ(job.Summary().SynchronizedFiles, 3);
  EXPECT_EQ(job.Summary().FailedFiles, 0);
  EXPECT_EQ(job.InfoList().size(), job.Worker().InfoList().size());
  EXPECT_EQ(Tree().filter(QStringLiteral(".mp3")).size(), 3) << Tree().join('\n').toStdString();
}

// Album pictures beside the written files: the library folder's album gives its picture, converted (checked by
// ImageMagick's identify) and renamed with what file names forbid as "_"; a stored picture file that is missing
// gives the thumbnail; an album without any gets none; the converted copies leave the transcoding folder.
TEST_F(FolderCopyThreadTest, AlbumPicturesConvertedAndRenamedBesideTheFiles)
{
  if (!HaveProgram(QStringLiteral("identify")))
    GTEST_SKIP() << "identify is missing";
  const QString jpeg = FLib + QStringLiteral("/front.jpg");
  ASSERT_EQ(RunProgram(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                                                  QStringLiteral("lavfi"), QStringLiteral("-i"),
                                                  QStringLiteral("color=blue:size=32x24"), QStringLiteral("-frames:v"),
                                                  QStringLiteral("1"), jpeg}),
            0);
  FAlbumIDOf = [this](const QString &AFile) { return AFile.startsWith(FLib + QStringLiteral("/A/")) ? 7 : 8; };
  QList<std::pair<int, bool>> asked;
  FPictures.CopyImages = true;
  FPictures.ConvertPictureMode = 3;
  FPictures.RenamePictureTo = QStringLiteral("cover: front");
  FPictures.PictureOf = [&](int AAlbum, bool AThumbnail) {
    asked << std::pair{AAlbum, AThumbnail};
    // Album 7's stored file is gone; its thumbnail is there. Album 8 has nothing.
    return AAlbum == 7 ? (AThumbnail ? jpeg : FLib + QStringLiteral("/gone.jpg")) : QString();
  };
  auto run = Run();
  EXPECT_EQ(run->Summary().SynchronizedFiles, 3);
  const QString png = FTarget + QStringLiteral("/Artist One/First/cover_ front.png");
  ASSERT_TRUE(QFile::exists(png)) << Tree().join('\n').toStdString();
  QByteArray out;
  RunProgram(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m %w %h"), png}, &out);
  EXPECT_EQ(out.trimmed(), QByteArray("PNG 32 24"));
  EXPECT_TRUE(Tree().filter(QStringLiteral("Artist Two/Second/")).filter(QStringLiteral(".png")).isEmpty());
  // Each album asked once (stored file, then the thumbnail for 7), however many of its files were written.
  EXPECT_EQ(asked, (QList<std::pair<int, bool>>{{7, false}, {7, true}, {8, false}, {8, true}}));
  EXPECT_TRUE(QDir(FTranscoding).entryList(QDir::Files).filter(QStringLiteral("album-")).isEmpty());

  // Kept as it is, under its own name.
  FPictures.ConvertPictureMode = 0;
  FPictures.RenamePictureTo.clear();
  QDir(FTarget).removeRecursively();
  QDir().mkpath(FTarget);
  Run();
  EXPECT_EQ(ReadAll(FTarget + QStringLiteral("/Artist One/First/front.jpg")), ReadAll(jpeg));
}

} // namespace
} // namespace tavrin
