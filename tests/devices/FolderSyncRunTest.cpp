// A synchronisation to a folder from the window's side: with delete ticked the question comes first and any
// answer but Yes changes nothing on the target; Yes removes the stray audio (a text file stays), the folder
// item's files land under artist/album with the converted one as MP3 (ffprobe), the results reach the status
// bar's list, and the log tells the run from its beginning to its end. With pictures asked for, the albums of the
// files and their pictures come from the library (SQLite and MariaDB): the original converted to PNG (identify)
// under the name given with ":" as "_", or the stored thumbnail as the JPEG it is.
#include "devices/sync/FolderSyncRun.h"

#include "ConverterFixture.h"
#include "database/CollectionTestDatabase.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "services/devices/sync/SyncLog.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/DeviceCopyJobs.h"
#include "shell/commands/SyncCommands.h"

#include <QDir>
#include <QDirIterator>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using namespace tavrin::test;

// Runs whole synchronisations between temporary folders and judges them by the files left on the
// target, which this helper lists. PerformFolderSync reports its end through a callback, so each
// test waits in a running event loop until the callback has set an optional. The template, the log
// and the copy jobs go in as pointers and have to stay alive until then. The first test does two
// runs on one target, and the second repeats its cases for each database engine.
QStringList FilesUnder(const QString &ARoot)
{
  QStringList files;
  // Cuts off the root and the slash after it: "/tmp/t/Band/one.mp3" under "/tmp/t" becomes
  // "Band/one.mp3". ARoot must therefore not end in a slash.
  for (QDirIterator it(ARoot, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
    files << it.next().mid(ARoot.size() + 1);
  // QDirIterator promises no order, so the lists are compared sorted, and the expected lists below
  // have to be written in sorted order.
  files.sort();
  return files;
}

TEST(FolderSyncRun, QuestionThenStraysRemovedAndFilesCopied)
{
  for (const char *tool : {"ffmpeg", "ffprobe", "lame"})
    if (!HaveProgram(QString::fromLatin1(tool)))
      GTEST_SKIP() << tool << " is missing";
  const QString lib = MakeTempDir(QStringLiteral("run library"));
  const QString target = MakeTempDir(QStringLiteral("run target"));
  Glo()->Reg()->SetPREFS_Transcoder_TempPath(MakeTempDir(QStringLiteral("run transcoding")));
  // ASSERT_EQ returns from the function it stands in, so the lambda must return void, and a
  // failure leaves the lambda but not the test. The artist and album written here become the
  // folders on the target.
  const auto tone = [&](const QString &AName, const QString &AArtist, const QString &AAlbum) {
    const QString file = lib + QLatin1Char('/') + AName;
    ASSERT_EQ(RunProgram(QStringLiteral("ffmpeg"),
                         {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                          QStringLiteral("-i"), QStringLiteral("sine=duration=1"), QStringLiteral("-metadata"),
                          QStringLiteral("artist=") + AArtist, QStringLiteral("-metadata"),
                          QStringLiteral("album=") + AAlbum, file}),
              0);
  };
  tone(QStringLiteral("one.mp3"), QStringLiteral("Band"), QStringLiteral("Record"));
  tone(QStringLiteral("two.flac"), QStringLiteral("Band"), QStringLiteral("Record"));
  // Plain text under an audio name: the file has to be removed by its name, as it holds no tags to
  // read.
  WriteAll(target + QStringLiteral("/stray.mp3"), "not a song of the list");
  WriteAll(target + QStringLiteral("/notes.txt"), "kept");

  TActionDataModule actions(nullptr);
  TSyncLog log;
  TDeviceSyncTemplate tpl;
  tpl.DevicePath = target;
  // The target takes only MP3 while the source filter below also lets FLAC in, so two.flac can
  // arrive only by being converted.
  tpl.SupportedFileFormats = QStringLiteral("*.MP3;");
  tpl.UseTranscoding = true;
  tpl.EncodingMode = emToMP3;
  tpl.LAMEPreset = 3;
  tpl.AddDevice(dstFolder, 0, QString(), lib);
  // Builds fresh inputs for each run, but both runs share the template, the log and the jobs.
  const auto inputs = [&] {
    TFolderSyncRunInputs in;
    in.Template = &tpl;
    in.DeleteStrays = true;
    in.Sources.AudioFilter = QStringLiteral("*.mp3;*.flac;");
    in.Log = &log;
    in.Jobs = &actions.DeviceCopyJobs();
    return in;
  };
  const QStringList before = FilesUnder(target);
  {
    TAnsweredBoxes no(mrNo);
    // Empty means that the run hasn't reported yet, which a plain bool couldn't tell from a
    // reported false.
    std::optional<bool> copied;
    PerformFolderSync(inputs(), [&](bool ACopied) { copied = ACopied; });
    // qWaitFor keeps handling events while it waits, so work that depends on the event loop can go
    // on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return copied.has_value(); }, 5000));
    EXPECT_FALSE(*copied);
    ASSERT_EQ(no.Texts.size(), 1);
    EXPECT_TRUE(no.Texts[0].contains(QStringLiteral("will be deleted"))) << no.Texts[0].toStdString();
    EXPECT_EQ(FilesUnder(target), before);
  }
  // The box answering No is gone with its block, so the two sets of answers don't overlap.
  TAnsweredBoxes yes(mrYes);
  std::optional<bool> copied;
  PerformFolderSync(inputs(), [&](bool ACopied) { copied = ACopied; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return copied.has_value(); }, 120000));
  EXPECT_TRUE(*copied);
  EXPECT_FALSE(TTavrinSession::GetInstance()->DeviceSyncRunning());
  EXPECT_EQ(FilesUnder(target), (QStringList{QStringLiteral("Band/Record/one.mp3"), QStringLiteral("Band/Record/two.mp3"),
                                             QStringLiteral("notes.txt")}));
  // The name alone would also fit a FLAC file that was merely renamed, so the codec is read from
  // the content.
  EXPECT_EQ(CodecOf(target + QStringLiteral("/Band/Record/two.mp3")), QStringLiteral("mp3"));
  const TInformationSummary &summary = actions.Sync().InformationSummary();
  // Counts the two files sent; the removed stray isn't among them.
  EXPECT_EQ(summary.SynchronizedFiles, 2);
  EXPECT_EQ(summary.TotalFiles, 2);
  EXPECT_TRUE(log.Lines().first().endsWith(QStringLiteral("]PerformDeviceSync - Begin")));
  EXPECT_TRUE(log.Lines().last().endsWith(QStringLiteral("]PerformDeviceSync - End")));
  // The declined run is logged too, so the first line above belongs to the No run and the last to
  // the Yes run.
  EXPECT_EQ(log.Lines().filter(QStringLiteral("PerformDeviceSync - Begin")).size(), 2);
}

class FolderSyncPicturesTest : public TCollectionEngineTest
{
};

TEST_P(FolderSyncPicturesTest, AlbumPicturesFromTheLibrary)
{
  for (const char *tool : {"ffmpeg", "identify"})
    if (!HaveProgram(QString::fromLatin1(tool)))
      GTEST_SKIP() << tool << " is missing";
  const QString lib = MakeTempDir(QStringLiteral("pictures library"));
  const QString file = lib + QStringLiteral("/one.mp3");
  ASSERT_EQ(RunProgram(QStringLiteral("ffmpeg"),
                       {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                        QStringLiteral("-i"), QStringLiteral("sine=duration=1"), QStringLiteral("-metadata"),
                        QStringLiteral("artist=Band"), QStringLiteral("-metadata"), QStringLiteral("album=Record"), file}),
            0);
  // The original is 16 by 16 pixels and the thumbnail 8 by 8, so their bytes differ and the
  // comparison at the end shows which one was sent.
  QImage cover(16, 16, QImage::Format_RGB32);
  cover.fill(Qt::darkGreen);
  const QString original = lib + QStringLiteral("/scan.jpg");
  ASSERT_TRUE(cover.save(original, "JPEG"));
  QByteArray thumbnail;
  QBuffer buffer(&thumbnail);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(cover.scaled(8, 8).save(&buffer, "JPEG"));
  TAdoConnection &con = *FCon;
  // The rows go in from parent to child, since each needs the id of the one before. Max() finds it
  // because the row just added has the highest id.
  con.Execute(QStringLiteral("INSERT INTO tblLibraries (LibraryName) VALUES ('Lib')"));
  con.Execute(QStringLiteral("INSERT INTO tblVolumes (Library_ID, VolumeName) VALUES (?, 'Vol')"),
              {con.Scalar(QStringLiteral("SELECT Max(Library_ID) FROM tblLibraries")).toInt()});
  con.Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName, AlbumPicturePath, AlbumPicture) VALUES ('Record', ?, ?)"),
              {original, thumbnail});
  const int album = con.Scalar(QStringLiteral("SELECT Max(album_id) FROM tblAlbums")).toInt();
  // Folder and file name together give the path of the file to be sent, which links that file to
  // its album and pictures.
  con.Execute(QStringLiteral("INSERT INTO tblDetail (volume_id, path, filename, album_id) VALUES (?, ?, 'one.mp3', ?)"),
              {con.Scalar(QStringLiteral("SELECT Max(Volume_ID) FROM tblVolumes")).toInt(), lib, album});
  Glo()->Reg()->SetPREFS_Transcoder_TempPath(MakeTempDir(QStringLiteral("pictures transcoding")));

  struct TCase
  {
    const char *Name;
    bool Thumbnails;
    int Convert;
    const char *RenameTo;
    QString Picture; // below Band/Record/
    const char *Format;
    QByteArray Bytes; // when the file is the stored one as it is
  };
  // With a name given, "cover:front" becomes cover_front.png. Without one the name is made from
  // the album's id, so album 7 gives album-7.jpg.
  const TCase cases[] = {
      {"the original as PNG", false, 3, "cover:front", QStringLiteral("cover_front.png"), "PNG", {}},
      {"the thumbnail as stored", true, 0, "", QStringLiteral("album-%1.jpg").arg(album), "JPEG", thumbnail},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // A new target for each case keeps the first case's picture out of the second one's listing.
    const QString target = MakeTempDir(QStringLiteral("pictures target"));
    TActionDataModule actions(nullptr);
    TDeviceSyncTemplate tpl;
    tpl.DevicePath = target;
    tpl.SupportedFileFormats = QStringLiteral("*.MP3;");
    tpl.TransferImagesFolderMode = true;
    tpl.TransferThumbnailsFolderMode = c.Thumbnails;
    tpl.ConvertImagesTo = c.Convert;
    tpl.RenameImageToName = QString::fromLatin1(c.RenameTo);
    tpl.AddDevice(dstFile, 0, QString(), file);
    TFolderSyncRunInputs in;
    in.Template = &tpl;
    in.Jobs = &actions.DeviceCopyJobs();
    // The library's connection is what lets the run look up albums; the first test leaves it unset
    // as it asks for no pictures.
    in.Library = FDb->Params();
    std::optional<bool> copied;
    // The inputs are moved away and not used again, while the template and the jobs they point to
    // live to the end of the loop's pass.
    PerformFolderSync(std::move(in), [&](bool ACopied) { copied = ACopied; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return copied.has_value(); }, 60000));
    EXPECT_TRUE(*copied);
    EXPECT_EQ(FilesUnder(target), (QStringList{QStringLiteral("Band/Record/") + c.Picture, QStringLiteral("Band/Record/one.mp3")}));
    const QString picture = target + QStringLiteral("/Band/Record/") + c.Picture;
    QByteArray format;
    ASSERT_EQ(RunProgram(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m"), picture}, &format), 0);
    // Identify reads the format from the content, so a JPEG merely named .png would fail here.
    EXPECT_EQ(format, QByteArray(c.Format));
    // Only the stored thumbnail has known bytes; the PNG is made during the run, so its case
    // leaves Bytes empty.
    if (!c.Bytes.isEmpty()) {
      EXPECT_EQ(ReadAll(picture), c.Bytes);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sqlite, FolderSyncPicturesTest, ::testing::Values(TTestEngine::Sqlite), EngineName);
INSTANTIATE_TEST_SUITE_P(MariaDb, FolderSyncPicturesTest, ::testing::Values(TTestEngine::MariaDb), EngineName);

} // namespace
} // namespace tavrin
