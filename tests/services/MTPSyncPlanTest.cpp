// A synchronisation to a portable player worked out on the in-process player and then copied by the copy thread:
// tracks made by ffmpeg, the FLAC one converted by the real LAME. What is up to date stays, a file of another size
// takes its old object's place, a folder of the same name under another parent is not reused, a destination
// without folders goes to the root, only stray audio files are removed, and a second run finds nothing to do;
// then the album pictures, originals or thumbnails, into the folders of their albums' files.

#include "services/devices/mtp/MTPCopyThread.h"
#include "services/devices/mtp/MTPSyncPlan.h"

#include "common/AudioFixtures.h"
#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "platform/mtp/FakeMTPDevice.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::mtp;
using namespace tavrin::test;

namespace {

// Names the storage and its folder below PlayerRoot. OnPlayer and Disk spell that folder out, so
// the three have to agree.
constexpr const char *kSyncStorage = "65537";

// A test fills the library with Track and the player with OnPlayer, opens it with Attach, has Plan
// work out the run and Copy carry it out. Template is shared by Plan and Copy and may be changed
// between runs. AlbumIDOf and PictureOf stay empty unless a test about pictures sets them. Device
// is declared before Session so that the session is destroyed first.
struct MTPSyncPlanTest : ::testing::Test
{
  QString Lib, PlayerRoot, Transcoding, Pictures;
  std::unique_ptr<TFakeMTPDevice> Device;
  std::unique_ptr<TMTPDeviceSession> Session;
  TDeviceSyncTemplate Template;
  std::function<int(const QString &)> AlbumIDOf;
  std::function<QString(int, bool)> PictureOf;

  // A skip raised here also keeps the test's body from running, so the tests need not check for
  // the tools again.
  void SetUp() override
  {
    for (const char *tool : {"ffmpeg", "ffprobe", "lame"})
      if (!HaveProgram(QString::fromLatin1(tool)))
        GTEST_SKIP() << tool << " is missing";
    // The folder rows name their fields by their captions.
    TestTranslation();
    // Each part gets a folder of its own, so a test can tell what the run left behind in the
    // transcoding folder alone.
    Lib = MakeTempDir(QStringLiteral("mtpsync library"));
    PlayerRoot = MakeTempDir(QStringLiteral("mtpsync player"));
    Transcoding = MakeTempDir(QStringLiteral("mtpsync transcoding"));
    Pictures = MakeTempDir(QStringLiteral("mtpsync pictures"));
    Template.SyncMode = dsmMTPDevice;
    // MP3 is the only format the player takes and conversion goes to MP3, so an MP3 is sent as it
    // is and a FLAC has to be converted.
    Template.SupportedFileFormats = QStringLiteral("*.MP3;");
    Template.UseTranscoding = true;
    Template.EncodingMode = emToMP3;
    Template.LAMEPreset = 3;
  }
  // A second of sound at ARelative in the library with the tags given as "key=value".
  QString Track(const QString &ARelative, const QStringList &ATags)
  {
    return MakeTaggedSecond(Lib + QLatin1Char('/') + ARelative, ATags);
  }
  // What the player holds before the run, as files below its storage folder.
  void OnPlayer(const QString &ARelative, const QByteArray &AData)
  {
    const QString file = PlayerRoot + QStringLiteral("/65537/") + ARelative;
    QDir().mkpath(QFileInfo(file).path());
    WriteAll(file, AData);
  }
  // Builds a new player over the same PlayerRoot, so it finds on disk what an earlier copy left
  // there. The old session is closed before its device is replaced. Sizes are in KB: 1 GB in all,
  // half of it free.
  void Attach()
  {
    Session.reset();
    Device = std::make_unique<TFakeMTPDevice>(
        PlayerRoot, QList<TFakeMTPDevice::TStorage>{{QString::fromLatin1(kSyncStorage), 1024 * 1024, 512 * 1024}});
    Session = Device->OpenSession(QString::fromLatin1(kSyncStorage));
  }
  // Works on the open session and is not a dry run: the folders that files need are created on the
  // player here, before any copy. ADelete asks for stray files to be found, and AudioFilter says
  // which names count as audio for that.
  TMTPSyncPlan Plan(const QStringList &AFiles, bool ADelete)
  {
    TMTPSyncInputs in;
    in.Template = &Template;
    in.Files = AFiles;
    in.Storage = QString::fromLatin1(kSyncStorage);
    in.DeleteStrays = ADelete;
    in.AudioFilter = QStringLiteral("*.mp3;*.flac;*.ogg;*.wma");
    in.TranscodingFolder = Transcoding;
    in.PictureFolder = Pictures;
    in.UnknownArtist = QStringLiteral("Unknown Artist");
    in.UnknownAlbum = QStringLiteral("Unknown Album");
    in.AlbumIDOf = AlbumIDOf;
    in.PictureOf = PictureOf;
    return PrepareMTPSync(*Session, in);
  }
  // Runs the plan to its end and returns the finished thread, so its summary can be read without
  // locking. ADelete lets the thread delete root folders left without files.
  std::unique_ptr<TMTPCopyThread> Copy(const TMTPSyncPlan &APlan, bool ADelete)
  {
    auto thread = std::make_unique<TMTPCopyThread>(*Session, APlan.CopyList, ADelete, APlan.DeviceFolders,
                                                   APlan.PreserveRootFolders, APlan.RootID, APlan.Pictures);
    // The conversions have to be set before the start, as the running thread works from them.
    thread->SetConversions(APlan.Destinations, APlan.Conversions,
                           BuildSyncEncodeParams(Template, *Glo()->Reg(), Transcoding));
    thread->start();
    // Twice the time of a plain copy test, since files may be converted during the run.
    EXPECT_TRUE(thread->wait(120000));
    return thread;
  }
  QString Disk(const QString &APath) const { return PlayerRoot + QStringLiteral("/65537/") + APath; }
  // Returns an empty string for a path the player does not have, so a comparison of two IDs proves
  // something only if at least one is known to exist.
  QString IDOf(const QString &APath) const
  {
    const auto o = Session->ObjectAtPath(APath);
    return o ? o->ID : QString();
  }
};

// Asks ffprobe for the codec of the first audio stream, so a file merely renamed to .mp3 would not
// pass. If ffprobe fails the text is empty and the comparison fails with it.
QString SentCodecOf(const QString &AFile)
{
  QByteArray out;
  RunProgram(QStringLiteral("ffprobe"),
             {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"), QStringLiteral("a:0"),
              QStringLiteral("-show_entries"), QStringLiteral("stream=codec_name"), QStringLiteral("-of"),
              QStringLiteral("default=noprint_wrappers=1:nokey=1"), AFile},
             &out);
  return QString::fromUtf8(out).trimmed();
}

} // namespace

TEST_F(MTPSyncPlanTest, OnlyWhatChangedIsSentAndOnlyStrayAudioLeavesThePlayer)
{
  // The folders: genre, artist, album.
  TFRW_Template &rows = Template.FolderTemplate().Template();
  // Each row of the template makes one folder level, so the tags Music, X and Y give Music/X/Y/.
  rows.DirFields[0].Field[0].Name = QStringLiteral("Genre");
  rows.DirFields[1].Field[0].Name = QStringLiteral("Artist");
  rows.DirFields[2].Field[0].Name = QStringLiteral("Album");
  const QStringList xy{QStringLiteral("genre=Music"), QStringLiteral("artist=X"), QStringLiteral("album=Y")};
  const QString same = Track(QStringLiteral("1/same.mp3"), xy);
  const QString changed = Track(QStringLiteral("1/changed.mp3"), xy);
  const QString other = Track(QStringLiteral("2/other.mp3"), {QStringLiteral("genre=Music"), QStringLiteral("artist=X2"),
                                                             QStringLiteral("album=Y")});
  const QString flac = Track(QStringLiteral("3/converted.flac"), xy);
  const QString bare = Track(QStringLiteral("4/bare.mp3"), {}); // no row gives text: the storage's root
  // The same bytes, and so the same size, which makes this the file to leave alone. The next one
  // has the right name but another size.
  OnPlayer(QStringLiteral("Music/X/Y/same.mp3"), ReadAll(same));
  OnPlayer(QStringLiteral("Music/X/Y/changed.mp3"), "an older, shorter take");
  OnPlayer(QStringLiteral("Music/X/Y/folder.jpg"), "cover");
  OnPlayer(QStringLiteral("Music/X/Y/notes.txt"), "the user's");
  OnPlayer(QStringLiteral("Music/stray.mp3"), "gone from the library");
  OnPlayer(QStringLiteral("DCIM/photo.jpg"), "a photo");
  // An empty root folder that belongs to no file of the run. It is expected to be gone at the end.
  QDir().mkpath(Disk(QStringLiteral("Emptied")));
  Attach();
  // The IDs are noted before planning, as the plan creates folders and the copy replaces the
  // changed file's object.
  const QString oldY = IDOf(QStringLiteral("Music/X/Y"));
  const QString oldChanged = IDOf(QStringLiteral("Music/X/Y/changed.mp3"));

  const QStringList files{same, changed, other, flac, bare};
  const TMTPSyncPlan plan = Plan(files, true);
  // Destinations has an entry for each library file in the order given, including those that need
  // no copy. It is asserted because the loop below indexes it.
  ASSERT_EQ(plan.Destinations.size(), 5);
  struct Expected
  {
    const char *Destination;
    bool Copy, Transcode;
  };
  // The FLAC already gets its .mp3 name in the plan. The file without tags has no folder in its
  // path at all.
  const Expected expected[] = {{"Music/X/Y/same.mp3", false, false},
                               {"Music/X/Y/changed.mp3", true, false},
                               {"Music/X2/Y/other.mp3", true, false},
                               {"Music/X/Y/converted.mp3", true, true},
                               {"bare.mp3", true, false}};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(expected[i].Destination);
    EXPECT_EQ(plan.Destinations[i].DestinationFilename, QString::fromLatin1(expected[i].Destination));
    EXPECT_EQ(plan.Destinations[i].CopyItem, expected[i].Copy);
    EXPECT_EQ(plan.Destinations[i].TranscodeItem, expected[i].Transcode);
  }
  // Only the stray MP3 is named. The picture, the text file and the photo do not match the audio
  // filter and are left alone, though the library knows none of them.
  EXPECT_EQ(plan.Removed, QStringList{QStringLiteral("Music/stray.mp3")});
  // Only the root folder that the run's files go into is preserved by name. DCIM is not on the
  // list and survives because it holds a photo, while Emptied has neither protection.
  EXPECT_EQ(plan.PreserveRootFolders, QStringList{QStringLiteral("Music")});
  EXPECT_TRUE(plan.Problems.isEmpty()) << plan.Problems.join(u'\n').toStdString();
  // same.mp3 is left out, so the indices shift against Destinations: 0 is changed, 1 is other, 2
  // is converted and 3 is bare.
  ASSERT_EQ(plan.CopyList.size(), 4);
  // The old object's ID travels with the item, which tells the thread to delete that object and
  // not to report the file as already there.
  EXPECT_EQ(plan.CopyList[0].ReplacesID, oldChanged);
  EXPECT_EQ(plan.CopyList[0].ObjectID, oldY);
  // "Y" below X2 is a folder of its own, made below the new X2.
  EXPECT_NE(plan.CopyList[1].ObjectID, oldY);
  // The new folder can already be found on the player although nothing has been copied yet,
  // because planning created it.
  EXPECT_EQ(plan.CopyList[1].ObjectID, IDOf(QStringLiteral("Music/X2/Y")));
  EXPECT_EQ(plan.CopyList[2].ObjectID, oldY);
  // The item points to the converted file in the transcoding folder, not to the FLAC. That file is
  // made while the copy thread runs.
  EXPECT_TRUE(plan.CopyList[2].SourcePath.startsWith(Transcoding)) << plan.CopyList[2].SourcePath.toStdString();
  EXPECT_EQ(plan.CopyList[3].ObjectID, plan.RootID);
  EXPECT_EQ(plan.Conversions.Count(), 1);

  const auto thread = Copy(plan, true);
  EXPECT_EQ(thread->Summary().SynchronizedFiles, 4);
  EXPECT_EQ(thread->Summary().FailedFiles, 0);
  EXPECT_EQ(Device->Tree(QString::fromLatin1(kSyncStorage)),
            (QStringList{QStringLiteral("DCIM/"), QStringLiteral("DCIM/photo.jpg"), QStringLiteral("Music/"),
                         QStringLiteral("Music/X/"), QStringLiteral("Music/X/Y/"), QStringLiteral("Music/X/Y/changed.mp3"),
                         QStringLiteral("Music/X/Y/converted.mp3"), QStringLiteral("Music/X/Y/folder.jpg"),
                         QStringLiteral("Music/X/Y/notes.txt"), QStringLiteral("Music/X/Y/same.mp3"),
                         QStringLiteral("Music/X2/"), QStringLiteral("Music/X2/Y/"), QStringLiteral("Music/X2/Y/other.mp3"),
                         QStringLiteral("bare.mp3")}));
  // One object of the changed file, the library's; the older one went first.
  EXPECT_EQ(ReadAll(Disk(QStringLiteral("Music/X/Y/changed.mp3"))), ReadAll(changed));
  // The changed file's name alone would look the same before and after, so the deletion is checked
  // separately.
  EXPECT_TRUE(Device->Deleted().contains(QStringLiteral("changed.mp3")));
  EXPECT_EQ(SentCodecOf(Disk(QStringLiteral("Music/X/Y/converted.mp3"))), QStringLiteral("mp3"));
  EXPECT_EQ(Device->Transfers().value(QStringLiteral("Music/X/Y/converted.mp3")).AudioFormat, mtpafMP3);
  // The converted copy was the run's own.
  EXPECT_TRUE(QDir(Transcoding).entryList(QDir::Files).isEmpty());

  // Everything is there now: a second run sends nothing and removes nothing.
  Attach();
  // The player holds an MP3 made from the FLAC, so the FLAC's own size cannot tell whether it is
  // current. The plan still has to recognise it, or it would be converted again on every run.
  const TMTPSyncPlan again = Plan(files, true);
  EXPECT_TRUE(again.CopyList.isEmpty());
  EXPECT_TRUE(again.Removed.isEmpty());
  EXPECT_EQ(again.Conversions.Count(), 0);
}

TEST_F(MTPSyncPlanTest, AlbumPicturesGoIntoTheirAlbumsFolders)
{
  // The two pictures differ in both colour and size, so the file on the player shows which of them
  // was sent.
  const QString cover = Lib + QStringLiteral("/cover.png"), thumb = Lib + QStringLiteral("/thumb.jpg");
  ASSERT_EQ(RunProgram(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                                                  QStringLiteral("lavfi"), QStringLiteral("-i"),
                                                  QStringLiteral("color=c=red:s=40x40"), QStringLiteral("-frames:v"),
                                                  QStringLiteral("1"), cover}),
            0);
  ASSERT_EQ(RunProgram(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                                                  QStringLiteral("lavfi"), QStringLiteral("-i"),
                                                  QStringLiteral("color=c=blue:s=20x20"), QStringLiteral("-frames:v"),
                                                  QStringLiteral("1"), thumb}),
            0);
  const QString mp3 = Track(QStringLiteral("A/one.mp3"), {QStringLiteral("artist=P"), QStringLiteral("album=Q")});
  // An album whose only file is converted: its copy lies in the transcoding folder, its picture still comes.
  const QString flac = Track(QStringLiteral("B/two.flac"), {QStringLiteral("artist=R"), QStringLiteral("album=S")});
  // Stands in for the library's album lookup: files below A belong to album 7, the others to album
  // 8.
  AlbumIDOf = [](const QString &AFile) { return AFile.contains(QLatin1String("/A/")) ? 7 : 8; };
  Template.TransferImages = true;

  struct Case
  {
    const char *Name;
    bool Thumbnails;
    bool OriginalThere;
    QRgb Colour; // of the picture the player gets
    QSize Size;
  };
  // Thumbnails are sent when chosen, and also when the original is asked for but its file is
  // missing.
  const Case cases[] = {{"the original, made a JPEG", false, true, qRgb(255, 0, 0), {40, 40}},
                        {"thumbnails chosen though an original exists", true, true, qRgb(0, 0, 255), {20, 20}},
                        {"the thumbnail when the original is gone", false, false, qRgb(0, 0, 255), {20, 20}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // Clears the player between the cases. Otherwise the audio files and folder.jpg of the case
    // before would still be there.
    QDir(PlayerRoot).removeRecursively();
    Attach();
    Template.TransferThumbnails = c.Thumbnails;
    // Ignores the album ID, so both albums get the same picture. Without the original it returns a
    // path where no file exists, not an empty string. It refers to this pass's case and is
    // therefore set anew in every pass.
    PictureOf = [&](int, bool AThumbnail) {
      return AThumbnail ? thumb : c.OriginalThere ? cover : Lib + QStringLiteral("/missing.png");
    };
    const TMTPSyncPlan plan = Plan({mp3, flac}, false);
    // One picture for each album. The converted album has one too, so its folder on the player is
    // found from the destination, not from where the source lies.
    ASSERT_EQ(plan.Pictures.size(), 2);
    const auto thread = Copy(plan, false);
    // Four files reach the player but only the two tracks are counted; pictures do not enter this
    // number.
    EXPECT_EQ(thread->Summary().SynchronizedFiles, 2);
    for (const char *folder : {"P/Q/", "R/S/"}) {
      SCOPED_TRACE(folder);
      const QImage sent(Disk(QLatin1String(folder) + QStringLiteral("folder.jpg")));
      ASSERT_FALSE(sent.isNull());
      // The picture keeps its size; turning the PNG into a JPEG does not scale it.
      EXPECT_EQ(sent.size(), c.Size);
      const QColor centre = sent.pixelColor(sent.width() / 2, sent.height() / 2);
      // JPEG loses some precision, so the centre may be off by up to 12 in a channel. Red and blue
      // are enough to tell the two pictures apart.
      EXPECT_NEAR(centre.red(), qRed(c.Colour), 12);
      EXPECT_NEAR(centre.blue(), qBlue(c.Colour), 12);
      const TMTPTransferObject t = Device->Transfers().value(QLatin1String(folder) + QStringLiteral("folder.jpg"));
      EXPECT_EQ(t.Kind, mtpkPicture);
      EXPECT_EQ(t.PictureColourDepth, 24);
    }
  }
}

TEST_F(MTPSyncPlanTest, AFolderThePlayerRefusesIsToldAndItsFilesFailAlone)
{
  const QString refused = Track(QStringLiteral("A/one.mp3"), {QStringLiteral("artist=P"), QStringLiteral("album=Q")});
  const QString fine = Track(QStringLiteral("B/two.mp3"), {QStringLiteral("artist=R"), QStringLiteral("album=S")});
  Attach();
  // Set after Attach, which makes a new device and would lose it. P can still be created, and only
  // Q below it is refused.
  Device->RefuseFolderName = QStringLiteral("Q");
  const TMTPSyncPlan plan = Plan({refused, fine}, false);
  ASSERT_EQ(plan.Problems.size(), 1);
  EXPECT_TRUE(plan.Problems[0].startsWith(QStringLiteral("Unable to create folder: "))) << plan.Problems[0].toStdString();
  // The file whose folder failed stays in the list with an empty folder ID. The thread then counts
  // it as failed, so the summary accounts for it, and goes on to the next file.
  ASSERT_EQ(plan.CopyList.size(), 2);
  EXPECT_TRUE(plan.CopyList[0].ObjectID.isEmpty());
  const auto thread = Copy(plan, false);
  EXPECT_EQ(thread->Summary().FailedFiles, 1);
  EXPECT_EQ(thread->Summary().SynchronizedFiles, 1);
  // P was created before Q was refused. It stays behind empty because this run does not delete.
  EXPECT_EQ(Device->Tree(QString::fromLatin1(kSyncStorage)),
            (QStringList{QStringLiteral("P/"), QStringLiteral("R/"), QStringLiteral("R/S/"), QStringLiteral("R/S/two.mp3")}));
}
