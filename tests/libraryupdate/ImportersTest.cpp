/*
 * Follows an import from a program's output to rows in the library, checking each stage by itself
 * and then the whole way. MakeImporter writes a shell script whose lines come from Say and Track.
 * ImportDataUsingImporter splits such output into codes and texts, and TKVXImportThread makes
 * track items with tag cache files out of it. AddImportTracksToVolume finally turns the items into
 * rows. The tests that read the caches back do so with mutagen and are skipped where there is no
 * system python.
 */
#include "libraryupdate/Importers.h"

#include "AddFilesTestSupport.h"
#include "common/TestSupport.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/TavrinSession.h"
#include "database/CollectionTestDatabase.h"
#include "database/DatabaseEnvironment.h"
#include "libraryupdate/AddFilesManager.h"
#include "libraryupdate/ManagementDataModule.h"
#include "platform/xml/Xml.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

namespace tavrin {
namespace {

// An importer made of a shell script; ABody runs for "--import", the name is answered for "--name".
QString MakeImporter(const QString &AFolder, const QString &AName, const QByteArray &ABody,
                     const QByteArray &AShownName = "Test Importer")
{
  const QString path = AFolder + QLatin1Char('/') + AName;
  // The shown name is put between single quotes as it is, so it must not contain one. With a first
  // argument other than --name the script goes on to ABody.
  test::WriteAll(path, "#!/bin/sh\nif [ \"$1\" = --name ]; then echo '" + AShownName + "'; exit 0; fi\n" + ABody + "\n");
  // Without the execute permission the script could not be started as a program.
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return path;
}

// A printf line of the script for one message.
QByteArray Say(const QByteArray &ALine)
{
  QByteArray quoted = ALine;
  // A single quote cannot stand inside a single-quoted shell word, so it closes the word, adds an
  // escaped quote and opens it again: it's becomes it'\''s.
  quoted.replace('\'', "'\\''").replace('%', "%%");
  return "printf '%s\\n' '" + quoted + "'\n";
}

// Wraps the elements in a message with code 993, the one that carries a track. AElements must
// already be escaped as XML and stay on one line, because a line is one message.
QByteArray Track(const QByteArray &AElements)
{
  return Say("993 <Track>" + AElements + "</Track>");
}

TEST(ImportTrack, ElementsAreReadCheckedAndRefusedItemByItem)
{
  struct Case
  {
    const char *name;
    QString xml;
    bool accepted;
  };
  // A valid folder and file name, shared by the cases about other elements, so that only the
  // element under test can cause a refusal.
  const QString good = "<Path>/music/A</Path><Filename>01.mp3</Filename>";
  // The limits are met closely: a rating of 256 is one more than a byte holds, and a size of
  // 5000000000 is beyond 32 bits (4294967295) yet has to pass. A BPM of one blank counts as
  // absent, whereas "high" as a rating refuses the whole item.
  const QList<Case> cases = {
      {"a plain track", "<T>" + good + "</T>", true},
      {"predefined entities are text", "<T>" + good + "<Artist>A &amp; B</Artist></T>", true},
      {"ill-formed", "<T>" + good + "<Artist>x</T>", false},
      {"an entity of a document type", "<!DOCTYPE T [<!ENTITY e \"boom\">]><T>" + good + "<Artist>&e;</Artist></T>",
       false},
      {"a relative folder", "<T><Path>music/A</Path><Filename>01.mp3</Filename></T>", false},
      {"a folder with ..", "<T><Path>/music/../etc</Path><Filename>01.mp3</Filename></T>", false},
      {"no folder", "<T><Filename>01.mp3</Filename></T>", false},
      {"a file name with a folder", "<T><Path>/music</Path><Filename>A/01.mp3</Filename></T>", false},
      {"a file name ..", "<T><Path>/music</Path><Filename>..</Filename></T>", false},
      {"a number that is none", "<T>" + good + "<Rating>high</Rating></T>", false},
      {"a rating beyond a byte", "<T>" + good + "<Rating>256</Rating></T>", false},
      {"a huge number", "<T>" + good + "<SongLength>99999999999999999999</SongLength></T>", false},
      {"a negative count", "<T>" + good + "<CurrentTrack>-5</CurrentTrack></T>", false},
      {"a file size above 4 GiB", "<T>" + good + "<FileSize>5000000000</FileSize></T>", true},
      {"an empty number is absent", "<T>" + good + "<BPM> </BPM></T>", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TKVXImportTrack track;
    QString why;
    EXPECT_EQ(track.PopulateFromXML(c.xml, &why), c.accepted) << why.toStdString();
    // A reason is given exactly when the item is refused; an accepted item leaves the text empty.
    EXPECT_EQ(why.isEmpty(), c.accepted);
  }
}

// ParseXMLItem takes the values from an element of whatever name, here "Any". It also accepts an
// item without folder and file name, which PopulateFromXML refuses.
TEST(ImportTrack, MissingElementsGiveMinusOneAndEmptyText)
{
  xml::XmlDocument doc;
  ASSERT_TRUE(doc.LoadXml(QStringLiteral("<Any><Title>T</Title><FileSize>5000000000</FileSize><Artist>A &amp; "
                                         "B</Artist><Rating>204</Rating></Any>")));
  TKVXImportTrack track;
  ASSERT_TRUE(track.ParseXMLItem(doc.DocumentElement()));
  EXPECT_EQ(track.Title, QStringLiteral("T"));
  EXPECT_EQ(track.Artist, QStringLiteral("A & B"));
  EXPECT_EQ(track.Rating, 204);
  EXPECT_EQ(track.FileSize, 5000000000LL);
  // -1 stands for "not given" and so stays distinct from a real 0.
  EXPECT_EQ(track.BPM, -1);
  EXPECT_EQ(track.Popularity, -1);
  EXPECT_TRUE(track.Path.isEmpty());
  // The folder ends in a slash here, and FullFilename must not add a second one.
  track.Path = QStringLiteral("/m/A/");
  track.Filename = QStringLiteral("x.mp3");
  EXPECT_EQ(track.FullFilename(), QStringLiteral("/m/A/x.mp3"));
}

TEST(ImportRun, OutputIsTakenLineByLineAndBadOutputEndsTheRun)
{
  const QString dir = test::MakeTempDir(QStringLiteral("imp"));
  struct Case
  {
    const char *name;
    QByteArray body;
    bool ok;
    QStringList messages;
  };
  // A message is "code text", and the text may be missing, as "990" shows. Unknown codes such as 7
  // are passed on at this level. Messages received before a failure have already been delivered,
  // so "991:1" is expected even when the script ends with exit code 3. A line with a NUL byte,
  // without a code or of 50 MB (52428800 bytes) ends the run and is not delivered itself.
  const QList<Case> cases = {
      {"messages in order", Say("992 2") + Say("991 1") + Say("990") + Say("7 ignored") + Say("993 <a/>"), true,
       {"992:2", "991:1", "990:", "7:ignored", "993:<a/>"}},
      {"a last line without line break", "printf '992 5'", true, {"992:5"}},
      {"a failing importer", Say("991 1") + "exit 3", false, {"991:1"}},
      {"a NUL byte", "printf '991 1\\000x\\n'", false, {}},
      {"no code", Say("hello"), false, {}},
      {"a line of 50 MB", "head -c 52428800 /dev/zero | tr '\\000' a; echo", false, {}},
      {"silence", Say("991 1") + "exec sleep 20", false, {"991:1"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The case name becomes the script's file name, with underscores for the blanks, so each case
    // has its own script.
    const QString importer = MakeImporter(dir, QString::fromLatin1(c.name).replace(' ', '_'), c.body);
    QStringList messages;
    QString why;
    // The last argument limits the silence to 1500 ms, far below the 20 seconds that the "silence"
    // script sleeps.
    const bool ok = ImportDataUsingImporter(
        importer, [&](int ACode, const QString &AText) { messages.append(QString::number(ACode) + ':' + AText); },
        nullptr, &why, 1500);
    EXPECT_EQ(ok, c.ok) << why.toStdString();
    EXPECT_EQ(why.isEmpty(), c.ok);
    EXPECT_EQ(messages, c.messages);
  }
}

TEST(ImportRun, AStopEndsTheImporter)
{
  const QString dir = test::MakeTempDir(QStringLiteral("imp"));
  // With exec the sleep takes over the shell's process, so ending the importer ends the sleep too
  // and leaves no child holding the output open.
  const QString importer = MakeImporter(dir, QStringLiteral("slow"), Say("991 1") + "exec sleep 20");
  std::atomic<bool> stop{false};
  QString why;
  // The callback sets the flag at the first message, while the script is about to sleep. A stopped
  // run counts as failed and gives a reason.
  EXPECT_FALSE(ImportDataUsingImporter(importer, [&](int, const QString &) { stop = true; }, &stop, &why));
  EXPECT_FALSE(why.isEmpty());
}

// The order follows the file names, not the shown names: a-player comes first although "Other
// Player" sorts before "Some Player". Blanks around the shown name are trimmed.
TEST(ImportManager, ImportersAreThoseThatNameThemselves)
{
  const QString dir = test::MakeTempDir(QStringLiteral("importers"));
  MakeImporter(dir, QStringLiteral("b-other"), "", "Other Player");
  MakeImporter(dir, QStringLiteral("a-player"), "", "  Some Player  ");
  const QString failing = dir + "/c-failing";
  // Written by hand because a script from MakeImporter always answers --name with exit code 0.
  // This one prints a name but fails, so it must not be listed.
  test::WriteAll(failing, "#!/bin/sh\necho Broken\nexit 1\n");
  QFile::setPermissions(failing, QFile::ReadOwner | QFile::ExeOwner);
  test::WriteAll(dir + "/readme.txt", "not a program");
  TZQImportManager manager;
  manager.ReadImporters(dir);
  ASSERT_EQ(manager.Count(), 2);
  EXPECT_EQ(manager.Importer(0).ImporterName, QStringLiteral("Some Player"));
  EXPECT_EQ(manager.Importer(0).Filename, dir + "/a-player");
  EXPECT_EQ(manager.Importer(1).ImporterName, QStringLiteral("Other Player"));
  EXPECT_EQ(manager.Importer(1).Index, 1);
}

TEST(ImportProgress, TextsFollowTheState)
{
  EXPECT_EQ(ImportProgressText(isImporting, 3, 10), QStringLiteral("Importing item 3/10"));
  EXPECT_EQ(ImportProgressText(isExtractingFiles, 0, 2), QStringLiteral("Extracting information from item 0/2"));
}

// Gives each test a folder for the script and a separate one for the caches, so that CacheFiles
// sees nothing but what the thread wrote.
class ImportThreadTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FDir = test::MakeTempDir(QStringLiteral("impthread"));
    FCaches = FDir + "/caches";
    QDir().mkpath(FCaches);
  }
  // Runs the importer to its end; AOnProgress sees each report in the worker's thread.
  void Run(const QByteArray &ABody, std::function<void(TKVXImportThread &, int, int, int)> AOnProgress = {})
  {
    FThread = std::make_unique<TKVXImportThread>(MakeImporter(FDir, QStringLiteral("imp"), ABody), &FItems);
    FThread->SetCacheFolder(FCaches);
    TKVXImportThread *thread = FThread.get();
    // The direct connection calls the handler inside the worker thread. A queued one would need
    // the event loop of the test's thread, which is blocked in wait below, so a handler could not
    // cancel in time.
    QObject::connect(
        thread, &TKVXImportThread::Progress, thread,
        [thread, AOnProgress](int AState, int ACurrent, int ATotal) {
          if (AOnProgress)
            AOnProgress(*thread, AState, ACurrent, ATotal);
        },
        Qt::DirectConnection);
    FThread->start();
    ASSERT_TRUE(FThread->wait(20000));
  }
  QStringList CacheFiles() const { return QDir(FCaches).entryList(QDir::Files); }

  QString FDir, FCaches;
  TKVXImportTrackList FItems;
  // Declared after FItems because the thread holds a pointer to that list; members are destroyed
  // in reverse order, so the thread goes first.
  std::unique_ptr<TKVXImportThread> FThread;
};

TEST_F(ImportThreadTest, TracksBecomeTagCachesThatMutagenReads)
{
  if (!QFile::exists(test::SystemPython()))
    GTEST_SKIP() << "no system python";
  // Three tracks are sent, and the one with the relative folder is refused. That costs only this
  // item: the run still succeeds with two tracks and one refusal counted.
  Run(Say("992 3") + Say("991 1") + Say("990") +
      Track("<Path>/music/Björk/Homogenic</Path><Filename>05 Jóga.flac</Filename><Artist>Björk</Artist>"
            "<Title>Jóga</Title><Album>Homogenic</Album><Genre>Electronic</Genre><CurrentTrack>5</CurrentTrack>"
            "<TotalTracks>10</TotalTracks><RecYear>1997</RecYear><Rating>204</Rating><PlayCounter>12</PlayCounter>"
            "<Comment>A &amp; B &lt;c&gt;</Comment><SongLength>305</SongLength><FileSize>31000000</FileSize>"
            "<Bitrate>900</Bitrate><Frequency>44100</Frequency><IsVBR>1</IsVBR>") +
      Track("<Path>relative</Path><Filename>x.mp3</Filename>") +
      Track("<Path>/music/B</Path><Filename>b.mp3</Filename><Title>Only a title</Title>"));
  EXPECT_TRUE(FThread->Succeeded()) << FThread->ErrorText().toStdString();
  EXPECT_EQ(FThread->RefusedItems(), 1);
  ASSERT_EQ(FItems.size(), 2u);
  const TKVXImportTrack &first = *FItems[0];
  EXPECT_EQ(first.FullFilename(), QString::fromUtf8("/music/Björk/Homogenic/05 Jóga.flac"));
  // The type is not part of the importer's message; it is expected to match the file's extension.
  EXPECT_EQ(first.ItemType, TQWJClassHelper::GetDatabaseFileTypeFromExtension(QStringLiteral("a.flac")));
  EXPECT_EQ(first.FileSize, 31000000);
  // One cache for each accepted track, none for the refused one.
  EXPECT_EQ(CacheFiles().size(), 2);

  // Prints one JSON object for each cache file, in the order of the arguments. Text frames that
  // are missing are left out of the object, and a missing play counter shows as -1 with has_pcnt
  // false, so the test can tell "absent" from "empty" or 0.
  const QByteArray script =
      "import sys, json, mutagen.id3\n"
      "out = []\n"
      "for name in sys.argv[1:]:\n"
      "  t = mutagen.id3.ID3(name)\n"
      "  out.append({k: str(t[k]) for k in ('TPE1','TIT2','TALB','TCON','TRCK','TDRC') if k in t} |\n"
      "             {'has_pcnt': 'PCNT' in t, 'pcnt': t['PCNT'].count if 'PCNT' in t else -1,\n"
      "              'has_bpm': 'TBPM' in t,\n"
      "              'comment': [str(f) for f in t.getall('TXXX') if f.desc == '#Tavrin Comment']})\n"
      "print(json.dumps(out))\n";
  QByteArray out, err;
  ASSERT_EQ(test::RunProgram(test::SystemPython(),
                             {QStringLiteral("-c"), QString::fromUtf8(script), FItems[0]->CacheName,
                              FItems[1]->CacheName},
                             &out, &err),
            0)
      << err.toStdString();
  const QJsonDocument json = QJsonDocument::fromJson(out);
  const QJsonObject a = json[0].toObject();
  EXPECT_EQ(a["TPE1"].toString(), QString::fromUtf8("Björk"));
  EXPECT_EQ(a["TIT2"].toString(), QString::fromUtf8("Jóga"));
  EXPECT_EQ(a["TALB"].toString(), QStringLiteral("Homogenic"));
  EXPECT_EQ(a["TCON"].toString(), QStringLiteral("Electronic"));
  // CurrentTrack 5 and TotalTracks 10 end up in one frame as "5/10".
  EXPECT_EQ(a["TRCK"].toString(), QStringLiteral("5/10"));
  // TDRC may hold a longer time stamp, so only the year is compared.
  EXPECT_EQ(a["TDRC"].toString().left(4), QStringLiteral("1997"));
  EXPECT_EQ(a["pcnt"].toInt(), 12);
  // The comment goes into a TXXX frame found by its description, and its XML entities have been
  // resolved to plain characters.
  EXPECT_EQ(a["comment"].toArray().first().toString(), QStringLiteral("A & B <c>"));
  // What the item lacks is not written: no BPM of -1, no counter counted up.
  const QJsonObject b = json[1].toObject();
  EXPECT_EQ(b["TIT2"].toString(), QStringLiteral("Only a title"));
  EXPECT_FALSE(b["has_bpm"].toBool());
  EXPECT_FALSE(b["has_pcnt"].toBool());
  EXPECT_FALSE(b.contains("TPE1"));
}

// The track arrives before the script fails with exit code 2, yet neither an item nor a cache may
// remain. Tracks count only once the importer has ended well.
TEST_F(ImportThreadTest, AFailedImporterHandsNothingOn)
{
  Run(Track("<Path>/m</Path><Filename>a.mp3</Filename>") + "exit 2");
  EXPECT_FALSE(FThread->Succeeded());
  EXPECT_FALSE(FThread->ErrorText().isEmpty());
  EXPECT_TRUE(FItems.empty());
  EXPECT_TRUE(CacheFiles().isEmpty());
}

TEST_F(ImportThreadTest, ACancelDuringExtractionAddsNothingAndLeavesNoCaches)
{
  QByteArray body;
  for (int i = 0; i < 5; ++i)
    body += Track("<Path>/m</Path><Filename>" + QByteArray::number(i) + ".mp3</Filename><Title>t</Title>");
  // Filled in the worker thread and read after Run has waited for its end, so the list needs no
  // lock.
  QList<std::pair<int, int>> reports;
  Run(body, [&](TKVXImportThread &AThread, int AState, int ACurrent, int) {
    reports.append({AState, ACurrent});
    // Five tracks are sent, and the cancel comes with the report for number 2, so no report for 3
    // may follow. What was extracted until then must be dropped along with its caches.
    if (AState == isExtractingFiles && ACurrent == 2)
      AThread.CancelThread();
  });
  EXPECT_EQ(reports, (QList<std::pair<int, int>>{{isExtractingFiles, 0}, {isExtractingFiles, 1},
                                                  {isExtractingFiles, 2}}));
  EXPECT_TRUE(FThread->Cancelled());
  EXPECT_FALSE(FThread->Succeeded());
  // A cancel is not an error: Succeeded is false, but the error text stays empty.
  EXPECT_TRUE(FThread->ErrorText().isEmpty());
  EXPECT_TRUE(FItems.empty());
  EXPECT_TRUE(CacheFiles().isEmpty());
}

TEST_F(ImportThreadTest, APausedRunWaitsUntilResumed)
{
  const QString importer = MakeImporter(FDir, QStringLiteral("imp"), Say("991 1") + Say("990"));
  TKVXImportThread thread(importer, &FItems);
  thread.SetCacheFolder(FCaches);
  // Pausing before start leaves no moment in which the short script could run through, so the wait
  // of 300 ms must time out.
  thread.Pause();
  thread.start();
  EXPECT_FALSE(thread.wait(300));
  thread.Unpause();
  EXPECT_TRUE(thread.wait(20000));
  EXPECT_TRUE(thread.Succeeded());
}

// The whole way of an import on each engine: the importer's items, their tag caches, then rows through the add job.
class ImportIntoLibrary : public test::TCollectionEngineTest
{
protected:
  void SetUp() override
  {
    TCollectionEngineTest::SetUp();
    if (IsSkipped())
      return;
    FVolume = test::OneVolume(*FCon);
    // The add job gets no connection from the test, so the session has to point to the test
    // database before a test body runs.
    DbSession().SetDatabaseType(uint8_t(IsMySql() ? dtMySQL : dtAccess));
    DbSession().SetConnectionParams(FDb->Params());
    FDir = test::MakeTempDir(QStringLiteral("impdb"));
  }
  // Puts the session back to an empty state, so that a later test does not meet the connection of
  // this one.
  void TearDown() override
  {
    DbSession().SetDatabaseType(0);
    DbSession().SetConnectionParams(TAdoConnectParams());
  }
  QString FDir;
  int FVolume = -1;
};

TEST_P(ImportIntoLibrary, TheImportersTracksBecomeRows)
{
  if (!QFile::exists(test::SystemPython()))
    GTEST_SKIP() << "no system python";
  const QString music = FDir + QStringLiteral("/music");
  // The script is written as bytes, so the folder is encoded the way file names are. The expected
  // rows use the QString form of the same path.
  const QByteArray root = QFile::encodeName(music);
  TKVXImportTrackList items;
  // The test creates no music files under this folder, so the values in the rows have to come from
  // the importer's items.
  TKVXImportThread run(MakeImporter(FDir, QStringLiteral("imp"),
                                    Say("992 2") +
                                        Track("<Path>" + root + "/Björk/Homogenic</Path><Filename>05 Jóga.flac</Filename>"
                                              "<Artist>Björk</Artist><Title>Jóga &amp; more</Title><Album>Homogenic</Album>"
                                              "<SongLength>305</SongLength><FileSize>5000000000</FileSize>"
                                              "<Bitrate>900</Bitrate><Frequency>44100</Frequency><IsVBR>1</IsVBR>") +
                                        Track("<Path>" + root + "/B</Path><Filename>b.mp3</Filename><Title>Only a title</Title>")),
                       &items);
  run.SetCacheFolder(FDir);
  run.start();
  ASSERT_TRUE(run.wait(20000));
  ASSERT_TRUE(run.Succeeded()) << run.ErrorText().toStdString();
  ASSERT_EQ(items.size(), 2u);

  // The caches hold the item's values, as mutagen reads them.
  QByteArray out, err;
  // Missing frames print as empty text between the bars, so the second track, which has only a
  // title, gives "|Only a title|".
  ASSERT_EQ(test::RunProgram(test::SystemPython(),
                             {QStringLiteral("-c"),
                              QStringLiteral("import sys, mutagen.id3\nfor n in sys.argv[1:]:\n"
                                             "  t = mutagen.id3.ID3(n)\n"
                                             "  print('|'.join(str(t.get(k, '')) for k in ('TPE1', 'TIT2', 'TALB')))"),
                              items[0]->CacheName, items[1]->CacheName},
                             &out, &err),
            0)
      << err.toStdString();
  EXPECT_EQ(QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
            (QStringList{QString::fromUtf8("Björk|Jóga & more|Homogenic"), QStringLiteral("|Only a title|")}));

  TManagementDataModule management;
  QStringList registered;
  // The callback receives folders separated by line breaks. They are collected to check that each
  // track's folder is registered with the volume.
  TAddFilesWaitThread *job = AddImportTracksToVolume(management, items, FVolume, [&](const QString &APaths, int AVol) {
    EXPECT_EQ(AVol, FVolume);
    registered << APaths.split(QLatin1Char('\n'));
  });
  ASSERT_NE(job, nullptr);
  QSignalSpy done(job, &TAddFilesWaitThread::Done);
  ASSERT_TRUE(done.wait(60000));
  // Sorted so that the check does not depend on the order in which the folders are registered.
  registered.sort();
  // Registered folders end in a slash, while the path column checked below holds the same folders
  // without one.
  EXPECT_EQ(registered, (QStringList{music + QStringLiteral("/B/"), music + QString::fromUtf8("/Björk/Homogenic/")}));

  struct TRow
  {
    QString Path, Filename, Artist, Title, Album;
    qint64 Size;
    int Length, Bitrate, Frequency, Volume;
  };
  // Listed in the order of the query: "/B" is the beginning of "/Björk/Homogenic" and so sorts
  // first. Numbers the importer did not give are -1 in the item but 0 in the row.
  const TRow expected[] = {
      {music + QStringLiteral("/B"), QStringLiteral("b.mp3"), QString(), QStringLiteral("Only a title"), QString(), 0,
       0, 0, 0, FVolume},
      {music + QString::fromUtf8("/Björk/Homogenic"), QString::fromUtf8("05 Jóga.flac"), QString::fromUtf8("Björk"),
       QString::fromUtf8("Jóga & more"), QStringLiteral("Homogenic"), 5000000000LL, 305, 900, 44100, FVolume},
  };
  auto rs = FCon->Query(QStringLiteral("SELECT path, filename, artist, title, album, filesize, songlength, bitrate, "
                                       "frequency, volume_id FROM tblDetail ORDER BY path"));
  ASSERT_EQ(rs->RecordCount(), 2);
  for (const TRow &row : expected) {
    SCOPED_TRACE(row.Filename.toStdString());
    EXPECT_EQ(rs->Field(0).toString(), row.Path);
    EXPECT_EQ(rs->Field(1).toString(), row.Filename);
    EXPECT_EQ(rs->Field(2).toString(), row.Artist);
    EXPECT_EQ(rs->Field(3).toString(), row.Title);
    EXPECT_EQ(rs->Field(4).toString(), row.Album);
    // Read as 64 bits, since 5000000000 does not fit into an int.
    EXPECT_EQ(rs->Field(5).toLongLong(), row.Size);
    EXPECT_EQ(rs->Field(6).toInt(), row.Length);
    EXPECT_EQ(rs->Field(7).toInt(), row.Bitrate);
    EXPECT_EQ(rs->Field(8).toInt(), row.Frequency);
    EXPECT_EQ(rs->Field(9).toInt(), row.Volume);
    // Moves the record set along with the expected rows; without it every pass would compare the
    // first row.
    rs->MoveNext();
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, ImportIntoLibrary, ::testing::Values(test::TTestEngine::Sqlite, test::TTestEngine::MariaDb),
                         test::EngineName);

} // namespace
} // namespace tavrin
