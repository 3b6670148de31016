// Files sent to a portable player by the copy thread, on the in-process player; what the player is told about
// each file compared with mutagen's reading of it.

#include "services/devices/mtp/MTPCopyJob.h"
#include "services/devices/mtp/MTPCopyThread.h"

#include "common/AudioFixtures.h"
#include "common/TestSupport.h"
#include "platform/mtp/FakeMTPDevice.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::mtp;
using namespace tavrin::test;

namespace {

// ID of the storage the fixture opens. The fake player keeps a storage in a folder named after its
// ID, so tests that write to player/65537/ by hand rely on this same value.
constexpr const char *kStorage = "65537";

// Make builds the player over the "player" folder in dir and fills in session and root; Local,
// Folder and Item then describe a copy, and Run carries it out. The session works on the device,
// so device is declared first: members are destroyed in reverse order, and the session goes before
// its player.
struct MTPCopyThreadTest : ::testing::Test
{
  QString dir = MakeTempDir(QStringLiteral("mtpcopy"));
  std::unique_ptr<TFakeMTPDevice> device;
  std::unique_ptr<TMTPDeviceSession> session;
  QString root;

  // Opens a player over whatever already lies in dir's "player" folder, so a test writes the files
  // the player should hold before calling this. The capacity is set to twice the free space, both
  // in KB.
  void Make(qint64 AFreeKB = 100000)
  {
    // A second call replaces the device, which destroys the old one. The old session has to be
    // gone by then.
    session.reset();
    device = std::make_unique<TFakeMTPDevice>(QDir(dir).filePath(QStringLiteral("player")),
                                              QList<TFakeMTPDevice::TStorage>{{QString::fromLatin1(kStorage), AFreeKB * 2, AFreeKB}});
    session = device->OpenSession(QString::fromLatin1(kStorage));
    root = session->StorageRoot(QString::fromLatin1(kStorage));
  }
  // Writes ASize bytes of the letter a, which are no real audio. That is enough for questions of
  // name, size and place; a test about tags has to make its own files. AName may hold subfolders,
  // which are created first.
  QString Local(const QString &AName, qint64 ASize = 2000)
  {
    const QString path = QDir(dir).filePath(QStringLiteral("src/") + AName);
    QDir().mkpath(QFileInfo(path).path());
    WriteAll(path, QByteArray(ASize, 'a'));
    return path;
  }
  // Gives the ID of any object at the path, files included, or an empty string when the player has
  // nothing there.
  QString Folder(const QString &APath)
  {
    auto o = session->ObjectAtPath(APath);
    return o ? o->ID : QString();
  }
  // The size is read from disk unless one is given. A file that does not exist needs one given,
  // since QFileInfo reports 0 for it. The last two fields stay empty for audio; picture items fill
  // them and are reported by the text in the last one.
  static TMTPFolderItem Item(const QString &ASource, const QString &AFolderID, qint64 ASize = -1)
  {
    return {ASource, AFolderID, {}, {}, ASize >= 0 ? ASize : QFileInfo(ASource).size(), 0, {}};
  }
  // The messages are read only after the wait, when the thread no longer adds to them. EXPECT is
  // used since gtest's ASSERT macros cannot stand in a function that returns a value.
  QList<TMTPInfoItem> Run(TMTPCopyThread &AThread)
  {
    AThread.start();
    EXPECT_TRUE(AThread.wait(60000));
    return AThread.InformationMessages();
  }
  // Puts the message type in front of each text, so that one string comparison checks both. In the
  // logs below 2 goes with an audio file sent, 3 with a failure, and 1 with the rest: files
  // already there, pictures, deleted folders and closing notes.
  static QStringList Texts(const QList<TMTPInfoItem> &AList)
  {
    QStringList texts;
    for (const TMTPInfoItem &i : AList)
      texts << QString::number(int(i.InfoType)) + QLatin1Char(' ') + i.InformationMessage;
    return texts;
  }
};

} // namespace

TEST_F(MTPCopyThreadTest, FilesGoIntoTheirFoldersAndAreCountedByOutcome)
{
  QDir().mkpath(QDir(dir).filePath(QStringLiteral("player/65537/Music/X/Y")));
  // Three bytes here against 2000 in the library's copy. The thread still reports it as up to
  // date, so at this stage a matching name is enough; a file to be replaced has to come with the
  // ID of its old object.
  WriteAll(QDir(dir).filePath(QStringLiteral("player/65537/Music/X/Y/Same.mp3")), "old");
  Make();
  const QString y = Folder(QStringLiteral("Music/X/Y"));
  const QString fresh = Local(QStringLiteral("a/New.mp3"));
  const QString same = Local(QStringLiteral("a/same.MP3")); // the player holds it, in other letters
  const QString atRoot = Local(QStringLiteral("b/Root.mp3"));
  // The path is never created, so Item gets a size of 10 by hand.
  const QString missing = QDir(dir).filePath(QStringLiteral("src/gone/Missing.mp3"));

  TMTPCopyThread thread(*session, {Item(fresh, y), Item(same, y), Item(atRoot, root), Item(missing, y, 10)});
  const QStringList log = Texts(Run(thread));
  // One message for each item, in the order of the list, and a failed file does not stop those
  // after it. The last line comes from the picture stage, which runs even with no pictures given.
  EXPECT_EQ(log, (QStringList{QStringLiteral("2 File %1 successfully synchronized").arg(fresh),
                              QStringLiteral("1 File %1 is already up-to-date").arg(same),
                              QStringLiteral("2 File %1 successfully synchronized").arg(atRoot),
                              QStringLiteral("3 Unable to locate file: %1.").arg(missing),
                              QStringLiteral("1 No pictures to copy")}));
  EXPECT_EQ(thread.Summary().SynchronizedFiles, 2);
  EXPECT_EQ(thread.Summary().UpToDateFiles, 1);
  EXPECT_EQ(thread.Summary().FailedFiles, 1);
  EXPECT_EQ(device->Tree(QString::fromLatin1(kStorage)),
            (QStringList{QStringLiteral("Music/"), QStringLiteral("Music/X/"), QStringLiteral("Music/X/Y/"),
                         QStringLiteral("Music/X/Y/New.mp3"), QStringLiteral("Music/X/Y/Same.mp3"), QStringLiteral("Root.mp3")}));
  // The skipped file's content is untouched, which the tree of names alone would not show.
  EXPECT_EQ(ReadAll(device->DiskPath(Folder(QStringLiteral("Music/X/Y/Same.mp3")))), QByteArray("old"));
  EXPECT_EQ(device->OpenSessions(), 1); // the caller's: the thread releases nothing it did not open
}

TEST_F(MTPCopyThreadTest, FreeSpaceIsComparedInBytesBeyondFourGigabytes)
{
  // Free space is given in KB and file sizes in bytes, so the thread has to bring both to one unit
  // before comparing.
  struct Case
  {
    const char *Name;
    qint64 FreeKB, Size;
    bool Sent;
  };
  // The first case has 4194305 KB free, which is 4294968320 bytes, or 1024 more than 32 bits can
  // count. Cut to 32 bits it would look like 1024 bytes, and the 10 MB file would be refused. In
  // the second, 1024000 bytes are free for 1025024. In the third both sides are 8192, and an exact
  // fit is accepted.
  const Case cases[] = {{"4 GB free, 10 MB", 4LL * 1024 * 1024 + 1, 10LL * 1024 * 1024, true},
                        {"1000 KB free, 1001 KB", 1000, 1001 * 1024, false},
                        {"exactly the room", 8, 8 * 1024, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case gets a fresh folder and so an empty player. Otherwise Big.mp3 from the first case
    // would still be there, and the later ones would find it up to date instead of weighing the
    // space.
    dir = MakeTempDir(QStringLiteral("mtpspace"));
    Make(c.FreeKB);
    const QString file = Local(QStringLiteral("Big.mp3"), c.Size);
    TMTPCopyThread thread(*session, {Item(file, root)});
    const QStringList log = Texts(Run(thread));
    // Calling first() on an empty list is undefined, so the test must stop here if nothing was
    // reported.
    ASSERT_FALSE(log.isEmpty());
    if (c.Sent) {
      EXPECT_EQ(log.first(), QStringLiteral("2 File %1 successfully synchronized").arg(file));
    } else {
      // Refused for space with its name alone, nothing sent.
      EXPECT_EQ(log.first(),
                QStringLiteral("3 Unable to synchronize file Big.mp3. No free space remaining on the target device."));
      EXPECT_TRUE(device->Tree(QString::fromLatin1(kStorage)).isEmpty());
      EXPECT_EQ(thread.Summary().FailedFiles, 1);
    }
  }
}

TEST_F(MTPCopyThreadTest, TheSpaceAskedForIsThatOfTheStorageTheCopyGoesTo)
{
  // A full internal memory and a card with room: a copy to the card goes through.
  TFakeMTPDevice two(QDir(dir).filePath(QStringLiteral("two")),
                     {{QStringLiteral("65537"), 1000, 0}, {QStringLiteral("131073"), 100000, 50000}});
  // The session is opened on the second storage, and the item's folder is that storage's root. The
  // first storage has 0 KB free, so a check against it would refuse even these 4096 bytes.
  auto card = two.OpenSession(QStringLiteral("131073"));
  const QString file = Local(QStringLiteral("OnCard.mp3"), 4096);
  TMTPCopyThread thread(*card, {Item(file, card->StorageRoot(QStringLiteral("131073")))});
  thread.start();
  ASSERT_TRUE(thread.wait(60000));
  EXPECT_EQ(thread.Summary().SynchronizedFiles, 1);
  EXPECT_EQ(two.Tree(QStringLiteral("131073")), QStringList{QStringLiteral("OnCard.mp3")});
}

TEST_F(MTPCopyThreadTest, OnlyRootFoldersLeftWithoutFilesAreDeletedAndPreservedNamesStay)
{
  // Apart from DCIM, which gets a photo below, these folders hold no file at any depth. Kept
  // Artist is empty too at this point and gets its files only during the run.
  for (const char *path : {"Music/Old Artist/Album", "Android/data", "DCIM/Camera", "Gone Artist/Album", "Kept Artist"})
    QDir().mkpath(QDir(dir).filePath(QStringLiteral("player/65537/") + QLatin1String(path)));
  WriteAll(QDir(dir).filePath(QStringLiteral("player/65537/DCIM/Camera/p.jpg")), "photo");
  Make();
  QList<TMTPFolderItem> folders;
  // The folder list is taken before the copy, so it shows the player as it was and knows nothing
  // of what the thread is about to send.
  for (const TMTPObject &o : session->ListObjects(root, -1))
    if (o.IsFolder)
      folders << TMTPFolderItem{TMTPHelper::GetFullPath(*session, o), o.ID, o.ParentID, o.Name, 0, 0, {}};
  const QString picture = Local(QStringLiteral("cover.jpg"), 100);
  const QString track = Local(QStringLiteral("t.mp3"));
  const QString kept = Folder(QStringLiteral("Kept Artist"));

  // The arguments after the items are the delete switch, the player's folders, the root names to
  // preserve, the root's ID and the pictures. Kept Artist is on the preserved list and also
  // receives a track and a picture.
  TMTPCopyThread thread(*session, {Item(track, kept)}, true, folders, {QStringLiteral("music"), QStringLiteral("Kept Artist")},
                        root, {TMTPFolderItem{picture, kept, {}, {}, 100, 3, QStringLiteral("Kept Artist - cover")}});
  const QStringList log = Texts(Run(thread));
  EXPECT_TRUE(log.contains(QStringLiteral("1 File Kept Artist - cover successfully synchronized"))) << log.join(u'\n').toStdString();
  // Only root folders are announced. Gone Artist/Album goes together with its parent and gets no
  // line of its own.
  EXPECT_EQ(log.filter(QStringLiteral("Deleting folder")),
            (QStringList{QStringLiteral("1 Deleting folder Android"), QStringLiteral("1 Deleting folder Gone Artist")}));
  // "Music" is preserved in other letters; "DCIM" holds a photo.
  EXPECT_EQ(device->Tree(QString::fromLatin1(kStorage)),
            (QStringList{QStringLiteral("DCIM/"), QStringLiteral("DCIM/Camera/"), QStringLiteral("DCIM/Camera/p.jpg"),
                         QStringLiteral("Kept Artist/"), QStringLiteral("Kept Artist/folder.jpg"), QStringLiteral("Kept Artist/t.mp3"),
                         QStringLiteral("Music/"), QStringLiteral("Music/Old Artist/"), QStringLiteral("Music/Old Artist/Album/")}));
  // Transfers are looked up by the path on the player, without the storage ID. The source is 100
  // letters and no image, so the depth of 24 checked below is not read from the picture.
  const TMTPTransferObject pictureTransfer = device->Transfers().value(QStringLiteral("Kept Artist/folder.jpg"));
  EXPECT_EQ(pictureTransfer.Kind, mtpkPicture);
  EXPECT_EQ(pictureTransfer.PictureColourDepth, 24);
}

// Pauses a copy of four files from inside its own progress report, checks who holds the session's
// lock, then cancels without resuming.
TEST_F(MTPCopyThreadTest, ThePlayerHoldsTheSessionWhilePausedAndCancelSkipsTheRest)
{
  Make();
  QList<TMTPFolderItem> items;
  for (int i = 0; i < 4; ++i)
    items << Item(Local(QStringLiteral("f%1.mp3").arg(i)), root);
  TMTPCopyThread thread(*session, items);
  // Atomic because the report runs on the copying thread while this one polls the counter.
  std::atomic<int> reports{0};
  thread.SetThreadMethod([&] {
    // The pair of conditions picks the moment file 2 is announced with no progress yet. The
    // counter comes last, so it counts only matching reports and Pause is called just once, even
    // if the same state is reported again.
    if (thread.Progress().CurrentFile == 2 && thread.Progress().CurrentValue == 0 && reports++ == 0)
      thread.Pause();
  });
  thread.start();
  // The check for a finished thread ends the loop if the awaited report never comes, so the test
  // fails at the next line and does not hang.
  while (reports.load() == 0 && !thread.isFinished())
    QThread::msleep(5);
  EXPECT_FALSE(thread.isFinished());
  EXPECT_FALSE(session->Lock().tryLock()); // nothing else talks to the player meanwhile
  // The thread is still paused, so Cancel also has to wake it; without that the wait below would
  // run out.
  thread.Cancel();
  ASSERT_TRUE(thread.wait(10000));
  // A successful tryLock takes the lock, so it is given back at once.
  EXPECT_TRUE(session->Lock().tryLock());
  session->Lock().unlock();
  // Paused as the second file was announced: it went, the pause held the third.
  EXPECT_EQ(thread.Summary().SynchronizedFiles, 2);
  EXPECT_EQ(device->Tree(QString::fromLatin1(kStorage)), (QStringList{QStringLiteral("f0.mp3"), QStringLiteral("f1.mp3")}));
  // A cancelled run leaves out the picture stage, and with it the closing line a full run writes.
  EXPECT_FALSE(Texts(thread.InformationMessages()).join(u'\n').contains(QStringLiteral("No pictures")));
}

TEST_F(MTPCopyThreadTest, WhatThePlayerIsToldMatchesMutagensReading)
{
  Make();
  const QString mp3 = QDir(dir).filePath(QStringLiteral("src/tagged.mp3"));
  const QString flac = QDir(dir).filePath(QStringLiteral("src/tagged.flac"));
  QDir().mkpath(QFileInfo(mp3).path());
  // Makes a 3.4 second tone in each format. RunTool returns an error text, so an empty string
  // means success.
  for (const QString &file : {mp3, flac})
    ASSERT_EQ(RunTool(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                                                 QStringLiteral("lavfi"), QStringLiteral("-i"),
                                                 QStringLiteral("sine=frequency=440:duration=3.4:sample_rate=48000"),
                                                 file}),
              QString());
  // The tags written, and read back, by mutagen.
  const QString script = QStringLiteral(R"(
import sys, json, mutagen
from mutagen.id3 import ID3, TXXX, TPE1, TPE2, TIT2, TALB, TDRC, TRCK, TCON, POPM
from mutagen.flac import FLAC
mp3, flac = sys.argv[1], sys.argv[2]
t = ID3()
t.add(TPE1(encoding=3, text='Ärtist')); t.add(TPE2(encoding=3, text='Orchestra')); t.add(TXXX(encoding=3, desc='#Tavrin2 AlbumArtist', text='The Band')); t.add(TIT2(encoding=3, text='Title One'))
t.add(TALB(encoding=3, text='Album')); t.add(TDRC(encoding=3, text='2004')); t.add(TRCK(encoding=3, text='5/12'))
t.add(TCON(encoding=3, text='Jazz')); t.add(POPM(email='no@email', rating=178, count=0)); t.save(mp3)
f = FLAC(flac); f['ARTIST'] = 'Flac Artist'; f['ALBUMARTIST'] = 'Flac Band'; f['TITLE'] = 'Flac Title'
f['ALBUM'] = 'Flac Album'; f['DATE'] = '1999'; f['TRACKNUMBER'] = '7'; f.save()
out = {}
for name in (mp3, flac):
    m = mutagen.File(name, easy=True)
    # The program keeps an MP3's album artist in a user text frame of its own (TPE2 is the band).
    aa = str(ID3(name)['TXXX:#Tavrin2 AlbumArtist']) if name == mp3 else m['albumartist'][0]
    out[name] = dict(artist=m['artist'][0], albumartist=aa,
                     title=m['title'][0], album=m['album'][0], year=int(str(m['date'][0])[:4]),
                     track=int(m['tracknumber'][0].split('/')[0]), length=m.info.length, rate=m.info.sample_rate)
print(json.dumps(out))
)");
  // The script gets both paths as arguments and prints one JSON object keyed by them. It cuts the
  // date to a four digit year and "5/12" to track 5, the form the player is told. The exit code is
  // asserted since every expected value comes from this output, and the error text is shown if it
  // fails.
  QByteArray out, err;
  ASSERT_EQ(RunProgram(SystemPython(), {QStringLiteral("-c"), script, mp3, flac}, &out, &err), 0) << err.constData();
  const QJsonObject expected = QJsonDocument::fromJson(out).object();

  TMTPCopyThread thread(*session, {Item(mp3, root), Item(flac, root)});
  Run(thread);
  ASSERT_EQ(thread.Summary().SynchronizedFiles, 2);
  const auto transfers = device->Transfers();
  // What mutagen's output does not cover: the name on the player, the format, and the rating in
  // the player's own scale. The FLAC gets no rating tag, so 0 is expected for it.
  struct Case
  {
    QString File, OnPlayer;
    TMTPAudioFormat Format;
    int Rating;
  };
  for (const Case &c : {Case{mp3, QStringLiteral("tagged.mp3"), mtpafMP3, 3}, Case{flac, QStringLiteral("tagged.flac"), mtpafFLAC, 0}}) {
    SCOPED_TRACE(c.OnPlayer.toStdString());
    ASSERT_TRUE(transfers.contains(c.OnPlayer));
    const TMTPTransferObject t = transfers.value(c.OnPlayer);
    const QJsonObject m = expected.value(c.File).toObject();
    EXPECT_EQ(t.Kind, mtpkAudio);
    EXPECT_EQ(t.AudioFormat, c.Format);
    EXPECT_EQ(t.Artist, m.value(u"artist").toString());
    EXPECT_EQ(t.AlbumArtist, m.value(u"albumartist").toString());
    EXPECT_EQ(t.Title, m.value(u"title").toString());
    EXPECT_EQ(t.Album, m.value(u"album").toString());
    // Only the year is compared, and a year alone is passed on as its first of January.
    EXPECT_EQ(t.Date, QDate(m.value(u"year").toInt(), 1, 1));
    EXPECT_EQ(t.TrackNumber, m.value(u"track").toInt());
    EXPECT_EQ(t.SampleRate, m.value(u"rate").toInt());
    // The player is told milliseconds. For 3.4 seconds anything from about 2400 to 4400 passes,
    // which leaves room for encoder padding and for a length kept in whole seconds.
    EXPECT_NEAR(t.Duration, m.value(u"length").toDouble() * 1000, 1000);
    EXPECT_EQ(t.Rating, c.Rating); // 178 of 255 is 7 of 10, halved down
    // The encoder picks the bitrate, so the test asks only that one was found.
    EXPECT_GT(t.Bitrate, 0);
  }
}

// Runs the job that wraps the copy thread: once to its end, once cancelled, and once dropped while
// paused. OpenSessions on the shared player shows each time whether the session was given back.
TEST_F(MTPCopyThreadTest, TheJobRelaysProgressAndReleasesThePlayerAtItsEnd)
{
  auto shared = std::make_shared<TFakeMTPDevice>(QDir(dir).filePath(QStringLiteral("jobplayer")),
                                                 QList<TFakeMTPDevice::TStorage>{{QStringLiteral("1"), 1000, 1000}});
  // At 4096 bytes a chunk, the 40000 byte file takes ten and the 100 byte file one.
  shared->ChunkSize = 4096;
  TFakeMTPLibrary library;
  // The library names a player by its location, then vendor and product as four hex digits each,
  // which gives the "001:002 04e8:0001" used to open it below.
  library.Attach(TMTPRawDevice{QStringLiteral("001:002"), 0x04e8, 1}, shared);
  const QString big = Local(QStringLiteral("big.mp3"), 40000), small = Local(QStringLiteral("small.mp3"), 100);
  struct Case
  {
    const char *Name;
    bool Cancel;
  };
  for (const Case &c : {Case{"to the end", false}, Case{"cancelled at once", true}}) {
    SCOPED_TRACE(c.Name);
    // The opened session is handed straight to the job, which owns it from here on. The test keeps
    // no session to ask for a folder ID, so "s1" is written out.
    auto job = std::make_unique<TMTPCopyWaitThread>(library.Open(QStringLiteral("001:002 04e8:0001"), QStringLiteral("1")),
                                                    QList<TMTPFolderItem>{Item(big, QStringLiteral("s1")), Item(small, QStringLiteral("s1"))});
    EXPECT_EQ(shared->OpenSessions(), 1);
    QStringList statuses;
    bool done = false;
    job->SetThreadMethod([&] { statuses << job->CurrentItemStatus(); });
    job->SetOnDone([&] { done = true; });
    // Pausing before Start keeps the thread from sending anything before Cancel arrives, so the
    // expected count of 0 does not depend on timing.
    if (c.Cancel)
      job->Pause();
    job->Start();
    if (c.Cancel)
      job->Cancel();
    QElapsedTimer waited;
    waited.start();
    // The job's reports reach this thread through its event loop, so events have to be processed
    // while waiting; a plain sleep would never see done become true. The limit of 20 seconds keeps
    // a lost report from hanging the test.
    while (!done && waited.elapsed() < 20000) {
      QCoreApplication::processEvents();
      QThread::msleep(2);
    }
    ASSERT_TRUE(done);
    EXPECT_FALSE(job->Running());
    EXPECT_EQ(shared->OpenSessions(), 0); // released at the end, before the job is gone
    if (!c.Cancel) {
      EXPECT_EQ(job->Summary().SynchronizedFiles, 2);
      // Reports coalesce on their way (a quick copy may show none): whichever came names a file of two.
      for (const QString &status : statuses)
        EXPECT_TRUE(status == u"Copying file 1 of 2" || status == u"Copying file 2 of 2") << status.toStdString();
      EXPECT_EQ(job->InfoList().last().InformationMessage, QStringLiteral("No pictures to copy"));
    } else {
      EXPECT_EQ(job->Summary().SynchronizedFiles, 0);
    }
    // The callbacks hold references to statuses and done, which were declared after the job and
    // would be destroyed before it. Dropping the job here keeps that order from mattering.
    job.reset();
    EXPECT_EQ(shared->OpenSessions(), 0);
  }
  // A job dropped while it runs stops, and the session goes with it.
  auto job = std::make_unique<TMTPCopyWaitThread>(library.Open(QStringLiteral("001:002 04e8:0001"), QStringLiteral("1")),
                                                  QList<TMTPFolderItem>{Item(big, QStringLiteral("s1"))});
  job->Pause();
  job->Start();
  // The job is paused and nobody resumes it, so its destructor has to end the pause and stop the
  // thread itself. The check below follows with no event processed in between, so the session must
  // be released by the time reset returns.
  job.reset();
  EXPECT_EQ(shared->OpenSessions(), 0);
}
