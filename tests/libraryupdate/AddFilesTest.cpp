#include "libraryupdate/AddFilesManager.h"
#include "AddFilesTestSupport.h"
#include "common/AudioFixtures.h"
#include "common/EntityDocuments.h"
#include "common/FifoWatchdog.h"
#include "common/TestSupport.h"
#include "libraryupdate/AddFilesWorker.h"
#include "libraryupdate/ManagementDataModule.h"

#include <cerrno>
#include <cstring>

#include "core/global/Z9Global.h"
#include "core/pictures/AlbumPictureCacheManager.h"
#include "foundation/AudioFileTypes.h"
#include "core/settings/TavrinSession.h"
#include "database/CollectionTestDatabase.h"
#include "database/DatabaseEnvironment.h"
#include "tags/QWJAudioFile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStorageInfo>

#include <condition_variable>
#include <future>
#include <map>
#include <mutex>

#include <unistd.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

QStringList Folders(std::initializer_list<std::pair<int, const char *>> ARuns)
{
  QStringList folders;
  for (const auto &[count, folder] : ARuns)
    for (int i = 0; i < count; ++i)
      folders << QString::fromLatin1(folder);
  return folders;
}

// Folder names without digits: names differing only by a number would be disc folders of one album.
QStringList Distinct(int ACount)
{
  QStringList folders;
  for (int i = 0; i < ACount; ++i) {
    QString name;
    for (int n = i; name.isEmpty() || n > 0; n /= 26)
      name.prepend(QChar(u'a' + n % 26));
    folders << QStringLiteral("/m/") + name;
  }
  return folders;
}

TEST(AddFilesChunks, ChunksEndWhereTheFolderAfterThe300thEnds)
{
  using TChunks = std::vector<std::pair<int, int>>;
  struct TCase
  {
    const char *Name;
    QStringList Folders;
    TChunks Expected;
  };
  const std::vector<TCase> cases = {
      {"300 files are one chunk", Distinct(300), {{0, 300}}},
      {"301 files: the last alone", Distinct(301), {{0, 300}, {300, 301}}},
      {"302 files in distinct folders", Distinct(302), {{0, 301}, {301, 302}}},
      {"400 files of one folder", Folders({{400, "/m/a"}}), {{0, 400}}},
      {"only the folder of file 300 decides",
       Folders({{300, "/m/a"}, {10, "/m/b"}, {10, "/m/c"}}),
       {{0, 310}, {310, 320}}},
      {"disc folders are almost the same", Folders({{299, "/m/x"}, {5, "/m/Best/CD1"}, {5, "/m/Best/CD2"}, {2, "/m/z"}}),
       {{0, 309}, {309, 311}}},
      {"folders differing in case are not", Folders({{300, "/m/x"}, {2, "/m/Y"}, {2, "/m/y"}}), {{0, 302}, {302, 304}}},
      {"nothing", QStringList(), TChunks()},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(addfiles::Chunks(c.Folders, true), c.Expected);
  }
  EXPECT_EQ(addfiles::Chunks(Distinct(700), false), (TChunks{{0, 700}}));
}

TEST(AddFilesPictures, TheAlbumFolderFirstThenTheDeepestRelatedFolder)
{
  TAddedAlbum album;
  album.AlbumName = QStringLiteral("Album");
  album.AlbumArtist = QStringLiteral("Artist");
  album.AlbumPath = QStringLiteral("/music/a");
  struct TCase
  {
    const char *Name;
    QStringList Pictures;
    QString Own, Related;
  };
  const std::vector<TCase> cases = {
      // In its own folder the first named one wins; among related ones of one depth the last named one.
      {"artist - album wins over cover and the first",
       {"/music/a/a.jpg", "/music/a/Artist - Album.jpg", "/music/a/cover.jpg"},
       "/music/a/Artist - Album.jpg",
       "/music/a/cover.jpg"},
      {"no hint: the first", {"/music/a/a.jpg", "/music/a/b.jpg"}, "/music/a/a.jpg", "/music/a/a.jpg"},
      {"a subfolder beats the parent, whatever the names",
       {"/music/cover.jpg", "/music/a/scans/x.jpg"},
       "",
       "/music/a/scans/x.jpg"},
      {"a folder that only begins like the album's is another folder", {"/music/ab/cover.jpg"}, "", ""},
      {"a root that the album's folder only ends with is not related", {"/a/cover.jpg"}, "", ""},
      {"folders differing in case are others", {"/Music/A/cover.jpg"}, "", ""},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(addfiles::FindPictureInAlbumFolder(c.Pictures, album), c.Own);
    EXPECT_EQ(addfiles::FindPictureInRelatedFolders(c.Pictures, album), c.Related);
  }
}

TEST(AddFilesPictures, PicturesScaledAheadAreScaledOnceAndHandedOverOnce)
{
  const QStringList pictures = {"/m/a/Alpha - First.jpg", "/m/a/cover.jpg", "/m/ab/cover.jpg", "/m/b/cover.jpg"};
  std::mutex lock;
  std::map<QString, int> scaled;
  TAlbumPicturesAhead ahead(pictures, [&](const QString &APicture) {
    std::lock_guard guard(lock);
    ++scaled[APicture];
    return APicture.toUtf8();
  });
  EXPECT_EQ(ahead.InFolder(QStringLiteral("/m/a")), QStringList({"/m/a/Alpha - First.jpg", "/m/a/cover.jpg"}));
  EXPECT_TRUE(ahead.InFolder(QStringLiteral("/m")).isEmpty());

  // Three files of one album, one of another album in the same folder that its name picks, one in a folder
  // without pictures.
  ahead.Anticipate(0, QStringLiteral("/m/a"), QStringLiteral("Alpha"), QStringLiteral("First"));
  ahead.Anticipate(1, QStringLiteral("/m/a"), QStringLiteral("Alpha"), QStringLiteral("First"));
  ahead.Anticipate(2, QStringLiteral("/m/a"), QStringLiteral("Beta"), QStringLiteral("Other"));
  ahead.Anticipate(3, QStringLiteral("/m/c"), QStringLiteral("Beta"), QStringLiteral("Other"));
  ahead.Anticipate(7, QStringLiteral("/m/b"), QStringLiteral("Gamma"), QStringLiteral("Third"));
  ahead.ScaleNext();
  EXPECT_EQ(scaled, (std::map<QString, int>{{"/m/a/Alpha - First.jpg", 1}}));

  // Taken when done; still in line: scaled by the taker; never foreseen: nothing.
  EXPECT_EQ(ahead.Take(QStringLiteral("/m/a/Alpha - First.jpg")), QByteArray("/m/a/Alpha - First.jpg"));
  EXPECT_EQ(ahead.Take(QStringLiteral("/m/a/cover.jpg")), QByteArray("/m/a/cover.jpg"));
  EXPECT_EQ(ahead.Take(QStringLiteral("/m/ab/cover.jpg")), std::nullopt);
  ahead.ScaleNext(); // the one left in line
  EXPECT_EQ(scaled, (std::map<QString, int>{{"/m/a/Alpha - First.jpg", 1}, {"/m/a/cover.jpg", 1}, {"/m/b/cover.jpg", 1}}));

  // Forgotten once the files that foresaw them are written; a picture foreseen by a later file is kept.
  ahead.Forget(3);
  EXPECT_EQ(ahead.Take(QStringLiteral("/m/a/cover.jpg")), std::nullopt);
  EXPECT_EQ(ahead.Take(QStringLiteral("/m/b/cover.jpg")), QByteArray("/m/b/cover.jpg"));
}

TEST(AddFilesPictures, TakingAPictureUnderWayWaitsForItsScaling)
{
  std::promise<void> started, release;
  std::shared_future<void> go = release.get_future().share();
  TAlbumPicturesAhead ahead({"/m/a/cover.jpg"}, [&](const QString &) {
    started.set_value();
    go.wait();
    return QByteArray("jpeg");
  });
  ahead.Anticipate(0, QStringLiteral("/m/a"), QString(), QStringLiteral("A"));
  std::thread reader([&] { ahead.ScaleNext(); });
  started.get_future().wait();
  auto taken = std::async(std::launch::async, [&] { return ahead.Take(QStringLiteral("/m/a/cover.jpg")); });
  EXPECT_EQ(taken.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  release.set_value();
  EXPECT_EQ(taken.get(), QByteArray("jpeg"));
  reader.join();
}

// ---- Importing a generated tree -------------------------------------------------------------------------------

std::map<TTestEngine, QString> &Dumps()
{
  static std::map<TTestEngine, QString> dumps;
  return dumps;
}

class TAddFilesEngineTest : public TCollectionEngineTest
{
protected:
  void SetUp() override
  {
    TCollectionEngineTest::SetUp();
    FTagPictureMode = DbSession().Pictures_TagMode();
    if (IsSkipped())
      return;
    FCon->Execute(QStringLiteral("DELETE FROM tblComments"));
    FVolume = OneVolume(*FCon);
    DbSession().SetDatabaseType(uint8_t(IsMySql() ? dtMySQL : dtAccess));
    DbSession().SetConnectionParams(FDb->Params());
    FLogs = MakeTempDir(QStringLiteral("logs"));
    // Pictures from tags stay in their temporary files (the settings' default places a copy in a folder of
    // its own, which these tests do not look at).
    DbSession().SetPictures_TagMode(potDoNotExtract);
  }
  void TearDown() override
  {
    DbSession().SetPictures_TagMode(FTagPictureMode);
    DbSession().SetDatabaseType(0);
    DbSession().SetConnectionParams(TAdoConnectParams());
  }

  // Runs a job to its end; answers it for its figures.
  std::unique_ptr<TAddFilesManager> Run(const QStringList &AFiles, bool ALookupTags = true,
                                        const std::function<void(TAddFilesManager &)> &ABeforeStart = {})
  {
    TFileVolumeList list;
    for (const QString &f : AFiles)
      list.AddItem(f, FVolume, true);
    auto job = std::make_unique<TAddFilesManager>(list, FDb->Params(), true, QString(), TreePictures(), &FModule);
    job->SetLookupPicturesInTags(ALookupTags);
    job->SetLogsFolder(FLogs);
    job->SetReaderThreads(3);
    if (ABeforeStart)
      ABeforeStart(*job);
    job->Start();
    job->Wait();
    return job;
  }

  TManagementDataModule FModule;
  int FVolume = -1;
  QString FLogs;
  TPicturesOnTagsOption FTagPictureMode = potUndefined;
};

TEST_P(TAddFilesEngineTest, ATreeBecomesTracksAlbumsPicturesAndAFailureList)
{
  const QJsonObject manifest = Manifest();
  const QStringList files = FilesToAdd(Tree(), manifest);
  const auto job = Run(files);
  const QString root = Tree();

  // Every readable file is one track with its tags; in the failure file, exactly the files that cannot be read.
  const QJsonArray expected = manifest.value(QStringLiteral("files")).toArray();
  EXPECT_EQ(job->FilesAdded(), expected.size());
  for (const QJsonValue &v : expected) {
    const QJsonObject f = v.toObject();
    const QString full = root + QLatin1Char('/') + f.value(QStringLiteral("path")).toString();
    SCOPED_TRACE(full.toStdString());
    auto rs = FCon->Query(QStringLiteral("SELECT title, album FROM tblDetail WHERE path = ? AND filename = ?"),
                          {QFileInfo(full).path(), QFileInfo(full).fileName()});
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Field(0).toString(), f.value(QStringLiteral("title")).toString());
    EXPECT_EQ(rs->Field(1).toString(), f.value(QStringLiteral("album")).toString());
    rs->MoveNext();
    EXPECT_TRUE(rs->Eof());
  }
  QStringList failed;
  for (const QByteArray &line : ReadAll(job->FailingFilename()).split('\n'))
    if (!line.isEmpty())
      failed << QString::fromUtf8(line.left(line.indexOf(": (")));
  QStringList unreadable;
  for (const QJsonValue &v : manifest.value(QStringLiteral("unreadable")).toArray())
    unreadable << root + QLatin1Char('/') + v.toString();
  unreadable << files.filter(QStringLiteral("/gone-"));
  unreadable.sort();
  failed.sort();
  EXPECT_EQ(failed, unreadable);
  EXPECT_TRUE(ReadAll(job->FailingFilename()).contains(": (Load: \""));
  EXPECT_TRUE(QFileInfo(job->FailingFilename()).fileName().startsWith(QLatin1String("add-fail-")));

  // Albums: merged disc folders, the sampler under the various-artists name, each picture a 128 x 128 JPEG
  // made from the right file.
  for (const QJsonValue &v : manifest.value(QStringLiteral("albums")).toArray()) {
    const QJsonObject a = v.toObject();
    const QString name = a.value(QStringLiteral("name")).toString();
    SCOPED_TRACE(name.toStdString());
    auto rs = FCon->Query(QStringLiteral("SELECT AlbumPath, AlbumArtist, TotalItems, AlbumPicture, AlbumPicturePath "
                                         "FROM tblAlbums WHERE AlbumName = ?"),
                          {name});
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Field(0).toString(), root + QLatin1Char('/') + a.value(QStringLiteral("path")).toString());
    EXPECT_EQ(rs->Field(1).toString(), a.value(QStringLiteral("artist")).toString());
    EXPECT_EQ(rs->Field(2).toInt(), a.value(QStringLiteral("tracks")).toInt());
    const QString picture = a.value(QStringLiteral("picture")).toString();
    const QByteArray jpeg = rs->Field(3).toByteArray();
    if (picture.isEmpty()) {
      EXPECT_TRUE(rs->Field(3).isNull());
    } else {
      const QString file = FLogs + QStringLiteral("/album.jpg");
      WriteAll(file, jpeg);
      QByteArray identified;
      ASSERT_EQ(RunProgram(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m %wx%h"), file},
                           &identified),
                0);
      EXPECT_EQ(identified.trimmed().toStdString(), "JPEG 128x128");
      if (picture != QLatin1String("tags")) {
        EXPECT_EQ(rs->Field(4).toString(), root + QLatin1Char('/') + picture);
      } else {
        EXPECT_TRUE(rs->Field(4).isNull()) << "a temporary file of the tags is no path to keep";
      }
      EXPECT_EQ(TAlbumPictureCacheManager::GetInstance().TryGetPicture(
                    FCon->Scalar(QStringLiteral("SELECT Album_ID FROM tblAlbums WHERE AlbumName = ?"), {name}).toInt()),
                jpeg);
    }
  }
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT Count(*) FROM tblDetail WHERE Album_ID IS NULL AND "
                                        "Parent_Detail_ID IS NULL")).toInt(),
            0);
  // The mix's subtracks, the lyrics, the program's own comments; artists and genres in their tables.
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT Count(*) FROM tblDetail WHERE Parent_Detail_ID IS NOT NULL")).toInt(), 2);
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT Count(*) FROM tblLyrics")).toInt(), 1);
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT Count(*) FROM tblComments")).toInt(), 2);
  for (const char *artist : {"Alpha", "Beta", "Gamma", "Delta", "Eta", "Theta", "Iota", "Kappa", "Mixer"})
    EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT Count(*) FROM tblArtists WHERE ArtistName = ?"),
                           {QString::fromLatin1(artist)}).toInt(), 1) << artist;
  for (const char *genre : {"Rock", "Pop", "Jazz", "Blues"})
    EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT Count(*) FROM tblGenres WHERE GenreName = ?"),
                           {QString::fromLatin1(genre)}).toInt(), 1) << genre;

  Dumps()[GetParam()] = Dump(*FCon, root);
}

TEST_P(TAddFilesEngineTest, BothEnginesLeaveTheSameRows)
{
  if (Dumps().size() < 2)
    GTEST_SKIP() << "needs the import on both engines";
  EXPECT_EQ(Dumps()[TTestEngine::Sqlite], Dumps()[TTestEngine::MariaDb]);
}

// Each reader thread keeps one facade: a file without tags read after a tagged one must not take its tags, and
// which reader gets which file must not matter.
TEST_P(TAddFilesEngineTest, TwoImportsOfAMixedTreeWithSeveralReadersGiveTheSameRows)
{
  const QString root = MakeTempDir(QStringLiteral("mixedtree")) + QStringLiteral("/music");
  QByteArray err;
  ASSERT_EQ(RunProgram(SystemPython(), {tavrin::test::SourcePath(TAVRIN_ADD_TREE_SCRIPT), root, QStringLiteral("--mixed")},
                       nullptr, &err, 180000),
            0)
      << err.constData();
  const QJsonArray expected =
      QJsonDocument::fromJson(ReadAll(root + QStringLiteral("/manifest.json"))).object()[QStringLiteral("files")].toArray();
  QStringList files;
  for (const QJsonValue &v : expected)
    files << root + QLatin1Char('/') + v[QStringLiteral("path")].toString();
  QString dumps[2];
  for (QString &dump : dumps) {
    if (&dump != &dumps[0]) {
      EmptyCollection(*FCon, IsMySql());
      FVolume = OneVolume(*FCon);
    }
    const auto job = Run(files, false);
    EXPECT_EQ(job->FilesAdded(), files.size());
    for (const QJsonValue &v : expected) {
      const QString full = root + QLatin1Char('/') + v[QStringLiteral("path")].toString();
      SCOPED_TRACE(full.toStdString());
      auto rs = FCon->Query(QStringLiteral("SELECT title, artist, album FROM tblDetail WHERE path = ? AND filename = ?"),
                            {QFileInfo(full).path(), QFileInfo(full).fileName()});
      ASSERT_FALSE(rs->Eof());
      if (v[QStringLiteral("bare")].toBool()) {
        EXPECT_FALSE(rs->Field(0).toString().startsWith(QLatin1String("Tagged "))) << rs->Field(0).toString().toStdString();
        EXPECT_FALSE(rs->Field(1).toString().startsWith(QLatin1String("Artist "))) << rs->Field(1).toString().toStdString();
        EXPECT_FALSE(rs->Field(2).toString().startsWith(QLatin1String("Album "))) << rs->Field(2).toString().toStdString();
      } else {
        EXPECT_EQ(rs->Field(0).toString(), v[QStringLiteral("title")].toString());
        EXPECT_EQ(rs->Field(1).toString(), v[QStringLiteral("artist")].toString());
        EXPECT_EQ(rs->Field(2).toString(), v[QStringLiteral("album")].toString());
      }
    }
    dump = Dump(*FCon, root);
  }
  EXPECT_EQ(dumps[0].toStdString(), dumps[1].toStdString());
}

// The readers write the covers they take out of the tags into one temporary folder, each under its description:
// a name another reader took a moment before is no failure of this reader's file.
TEST_P(TAddFilesEngineTest, FilesWhoseCoversShareADescriptionAreAllAddedBySeveralReaders)
{
  const QString root = MakeTempDir(QStringLiteral("frontcovers"));
  QByteArray err;
  ASSERT_EQ(RunProgram(SystemPython(),
                       {QStringLiteral("-c"),
                        QStringLiteral("import shutil, subprocess, sys\n"
                                       "from mutagen.id3 import ID3, APIC, TIT2, TALB\n"
                                       "root = sys.argv[1]\n"
                                       "subprocess.run(['ffmpeg', '-v', 'error', '-f', 'lavfi', '-i',"
                                       " 'sine=frequency=440:duration=0.2', root + '/tone.mp3'], check=True)\n"
                                       "cover = b'\\xff\\xd8\\xff\\xe0' + bytes(range(256)) * 4 + b'\\xff\\xd9'\n"
                                       "for i in range(200):\n"
                                       "    name = '%s/%03d.mp3' % (root, i)\n"
                                       "    shutil.copy(root + '/tone.mp3', name)\n"
                                       "    t = ID3()\n"
                                       "    t.add(TIT2(encoding=3, text='Track %d' % i))\n"
                                       "    t.add(TALB(encoding=3, text='Album %d' % (i % 20)))\n"
                                       "    t.add(APIC(encoding=3, mime='image/jpeg', type=3, desc='Front', data=cover))\n"
                                       "    t.save(name)\n"),
                        root},
                       nullptr, &err, 180000),
            0)
      << err.constData();
  QStringList files;
  for (int i = 0; i < 200; ++i)
    files << root + QStringLiteral("/%1.mp3").arg(i, 3, 10, QLatin1Char('0'));
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    EmptyCollection(*FCon, IsMySql());
    FVolume = OneVolume(*FCon);
    const auto job = Run(files);
    EXPECT_EQ(job->FilesAdded(), files.size());
    EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail")).toInt(), files.size());
  }
}

// A FIFO under an audio file's name is never opened for a read that waits: it is a failure line, the other files
// are added and the job ends.
TEST_P(TAddFilesEngineTest, AFifoInTheListIsAFailureAndTheJobEnds)
{
  const QString fifo = MakeTempDir(QStringLiteral("fifo")) + QStringLiteral("/pipe.mp3");
  ASSERT_EQ(RunProgram(QStringLiteral("mkfifo"), {fifo}), 0);
  const QString root = Tree();
  const QStringList files{root + QStringLiteral("/Misc/Sampler/01.mp3"), fifo,
                          root + QStringLiteral("/Misc/Sampler/02.mp3")};
  std::unique_ptr<TAddFilesManager> job;
  EXPECT_FALSE(HungOnFifo(fifo, [&] { job = Run(files, false); }));
  ASSERT_TRUE(job);
  EXPECT_EQ(job->FilesAdded(), 2);
  EXPECT_TRUE(ReadAll(job->FailingFilename()).contains(QFile::encodeName(fifo)));
}

// Subtrack tags that declare entities, in an MP3 and a FLAC: the files are added, their subtracks are not read,
// and nothing is expanded.
TEST_P(TAddFilesEngineTest, SubtrackTagsThatDeclareEntitiesAreNotRead)
{
  const QString dir = MakeTempDir(QStringLiteral("entities"));
  const QString mp3 = Tree() + QStringLiteral("/Misc/Sampler/01.mp3");
  const QString flac = Tree() + QStringLiteral("/Rock/Beta/Best/CD1/01.flac");
  const QString tagger = QStringLiteral(
      "import sys\n"
      "from mutagen.id3 import ID3, TXXX\n"
      "from mutagen.flac import FLAC\n"
      "f, text = sys.argv[1], open(sys.argv[2], encoding='utf-8').read()\n"
      "if f.endswith('.mp3'):\n"
      "    t = ID3(f); t.add(TXXX(encoding=3, desc='#Tavrin2 MixTag', text=[text])); t.save(f)\n"
      "else:\n"
      "    t = FLAC(f); t['Z9_SUBTRACKS'] = [text]; t.save()\n");
  QStringList files;
  int n = 0;
  for (const test::TEntityCase &c : test::EntityCases()) {
    const QString xml = dir + QStringLiteral("/%1.xml").arg(n);
    WriteAll(xml, test::WithEntities(c, "Subtracks",
                                     "<Subtracks><Subtrack><Title>@@</Title><Artist>A</Artist></Subtrack>"
                                     "<Subtrack><Title>B</Title></Subtrack></Subtracks>"));
    for (const QString &source : {mp3, flac}) {
      files << dir + QStringLiteral("/%1.%2").arg(n).arg(QFileInfo(source).suffix());
      ASSERT_TRUE(QFile::copy(source, files.last()));
      ASSERT_EQ(RunProgram(SystemPython(), {QStringLiteral("-c"), tagger, files.last(), xml}), 0) << c.Name;
    }
    ++n;
  }
  const long before = test::PeakResidentKb();
  const auto job = Run(files, false);
  EXPECT_LT(test::PeakResidentKb() - before, test::kEntityMemoryBoundKb);
  EXPECT_EQ(job->FilesAdded(), files.size());
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT Count(*) FROM tblDetail WHERE parent_detail_id > 0")).toInt(), 0);
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT Count(*) FROM tblDetail")).toInt(), files.size());
}

// Copies of one tone in AFolders folders of APerFolder files each.
QStringList ToneCopies(const QString &ADir, int AFolders, int APerFolder)
{
  const QByteArray tone = ReadAll(Tree() + QStringLiteral("/Misc/Sampler/01.mp3"));
  QStringList files;
  for (int f = 0; f < AFolders; ++f) {
    // Names that no rule takes for two discs of one album: each folder is its own.
    const QString folder = ADir + QLatin1Char('/') + QChar(u'a' + f) + QStringLiteral("-tones");
    QDir().mkpath(folder);
    for (int i = 0; i < APerFolder; ++i) {
      files << folder + QStringLiteral("/%1.mp3").arg(i);
      WriteAll(files.last(), tone);
    }
  }
  return files;
}

// Two programs add the same files to one database at the same time (both chose them in a scan before either
// wrote): each file gets one row, and the job that finds a file written by the other counts it neither as
// added nor as failed.
TEST_P(TAddFilesEngineTest, TwoJobsAtOnceWriteEachFileOnce)
{
  const QStringList files = ToneCopies(MakeTempDir(QStringLiteral("twice")), 4, 20);
  TFileVolumeList list;
  for (const QString &f : files)
    list.AddItem(f, FVolume, true);
  TManagementDataModule other;
  std::unique_ptr<TAddFilesManager> jobs[2];
  for (int i = 0; i < 2; ++i) {
    jobs[i] = std::make_unique<TAddFilesManager>(list, FDb->Params(), false, QString(), QStringList(),
                                                 i == 0 ? &FModule : &other);
    jobs[i]->SetLogsFolder(FLogs);
    jobs[i]->SetReaderThreads(2);
  }
  jobs[0]->Start();
  jobs[1]->Start();
  jobs[0]->Wait();
  jobs[1]->Wait();
  for (const auto &job : jobs) {
    EXPECT_EQ(job->JobError(), QString());
    EXPECT_TRUE(job->Failures().isEmpty());
  }
  EXPECT_EQ(jobs[0]->FilesAdded() + jobs[1]->FilesAdded(), files.size());
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT Count(*) FROM tblDetail")).toInt(), files.size());
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT Count(*) FROM (SELECT DISTINCT path, filename FROM tblDetail) d")).toInt(),
            files.size());
}

// A file named in other spellings (a list line with "..", "./", "//") is the file the library knows: one row.
TEST_P(TAddFilesEngineTest, OtherSpellingsOfAFileGiveNoSecondRow)
{
  const QString dir = MakeTempDir(QStringLiteral("spell"));
  const QString file = ToneCopies(dir, 1, 1).front();
  const QString folder = QFileInfo(file).path(), name = QFileInfo(file).fileName();
  const auto first = Run({file}, false);
  ASSERT_EQ(first->FilesAdded(), 1);
  const QString top = folder.section(QLatin1Char('/'), 1, 1);
  const auto again = Run({folder + QStringLiteral("/./") + name, folder + QStringLiteral("//") + name,
                          folder + QStringLiteral("/../") + QFileInfo(folder).fileName() + QLatin1Char('/') + name,
                          QStringLiteral("/../../") + top + folder.mid(top.size() + 1) + QLatin1Char('/') + name},
                         false);
  EXPECT_EQ(again->FilesAdded(), 0);
  EXPECT_TRUE(again->Failures().isEmpty());
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT Count(*) FROM tblDetail")).toInt(), 1);
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT path FROM tblDetail")).toString(), folder);
}

// A private MariaDB server for a test that stops it; nullopt when none can be started here.
struct TPrivateMariaDb
{
  QString Dir;
  TAdoConnectParams Params;
  ~TPrivateMariaDb() { Stop(); }
  void Stop()
  {
    if (!Dir.isEmpty())
      RunProgram(QStringLiteral("bash"), {tavrin::test::SourcePath("/scripts/mariadb-test-server.sh"), QStringLiteral("stop"), Dir});
  }
  bool Start()
  {
    Dir = MakeTempDir(QStringLiteral("mariadb"));
    QByteArray out;
    if (RunProgram(QStringLiteral("bash"), {tavrin::test::SourcePath("/scripts/mariadb-test-server.sh"), QStringLiteral("start"), Dir}, &out) != 0)
      return false;
    Params.Engine = TAdoEngine::MySql;
    for (QString line : QString::fromUtf8(out).split(QLatin1Char('\n'))) {
      line.remove(QStringLiteral("export "));
      for (const QString &pair : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString key = pair.section(QLatin1Char('='), 0, 0), value = pair.section(QLatin1Char('='), 1);
        if (key == QLatin1String("TAVRIN_TEST_MYSQL_HOST"))
          Params.Host = value;
        else if (key == QLatin1String("TAVRIN_TEST_MYSQL_PORT"))
          Params.Port = value.toInt();
        else if (key == QLatin1String("TAVRIN_TEST_MYSQL_USER"))
          Params.User = value;
        else if (key == QLatin1String("TAVRIN_TEST_MYSQL_PASSWORD"))
          Params.Password.Set(value);
      }
    }
    if (Params.Port == 0)
      return false;
    TAdoConnection server(Params);
    server.Open();
    server.Execute(QStringLiteral("CREATE DATABASE tavrin_gone CHARACTER SET utf8mb4"));
    Params.Database = QStringLiteral("tavrin_gone");
    return true;
  }
};

// A full disc (SQLite on a small file system) or a server that goes away in the second chunk (MariaDB): the
// job ends with the cause as its error, the first chunk stays, and every file not written is a failure.
TEST_P(TAddFilesEngineTest, AFullDiscOrAServerGoneEndsTheJobWithTheCause)
{
  const QStringList files = ToneCopies(MakeTempDir(QStringLiteral("full")), 2, 310);
  TAdoConnectParams params;
  QString mount;
  TPrivateMariaDb server;
  auto unmount = qScopeGuard([&] {
    if (!mount.isEmpty())
      RunProgram(QStringLiteral("umount"), {mount});
  });
  if (IsMySql()) {
    if (!server.Start())
      GTEST_SKIP() << "no private MariaDB server can be started";
    params = server.Params;
  } else {
    mount = MakeTempDir(QStringLiteral("tmpfs"));
    if (RunProgram(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                             QStringLiteral("size=4m"), QStringLiteral("tmpfs"), mount}) != 0) {
      mount.clear();
      GTEST_SKIP() << "a tmpfs cannot be mounted here";
    }
    params.Engine = TAdoEngine::Sqlite;
    params.File = mount + QStringLiteral("/full.db");
  }
  int volume = -1;
  {
    TAdoConnection con(params);
    con.Open();
    schema::CreateSchema(con, schema::EngineOf(con), schema::kCurrentMinor);
    volume = OneVolume(con);
  }
  if (!mount.isEmpty()) {
    // What is left after the schema holds some hundred rows, not 620.
    const qint64 free = QStorageInfo(mount).bytesAvailable();
    WriteAll(mount + QStringLiteral("/filler"), QByteArray(qMax<qint64>(0, free - 400 * 1024), 'f'));
  }
  TFileVolumeList list;
  for (const QString &f : files)
    list.AddItem(f, volume, true);
  TAddFilesManager job(list, params, true, QString(), QStringList(), &FModule);
  job.SetLogsFolder(FLogs);
  job.SetReaderThreads(2);
  if (IsMySql()) {
    // Held in the second chunk while the server stops.
    QObject::connect(&job, &TAddFilesManager::ProgressChanged, [&](const TAddFilesProgress &AProgress) {
      if (AProgress.Status == afsAddingFiles && AProgress.TotalIterator >= 320 && !job.IsPaused() && !server.Dir.isEmpty()) {
        job.Pause();
        server.Stop();
        server.Dir.clear();
        job.Unpause();
      }
    });
  }
  QSignalSpy finished(&job, &TAddFilesManager::Finished);
  job.Start();
  ASSERT_TRUE(finished.wait(300000));
  job.Wait();
  const QString error = job.JobError();
  EXPECT_FALSE(error.isEmpty());
  if (!IsMySql()) {
    EXPECT_TRUE(error.contains(QLatin1String("full"), Qt::CaseInsensitive)) << error.toStdString();
  }
  EXPECT_LT(job.FilesAdded(), files.size());
  if (IsMySql()) {
    EXPECT_GE(job.FilesAdded(), 310); // the first chunk
  }
  QSet<QString> failed;
  for (const TAddFilesFailure &f : job.Failures())
    failed.insert(f.Filename);
  EXPECT_EQ(job.FilesAdded() + failed.size(), files.size());
  if (!mount.isEmpty()) {
    QFile::remove(mount + QStringLiteral("/filler"));
    TAdoConnection con(params);
    con.Open();
    EXPECT_EQ(con.Scalar(QStringLiteral("SELECT Count(*) FROM tblDetail")).toInt(), job.FilesAdded());
    for (auto rs = con.Query(QStringLiteral("SELECT path, filename FROM tblDetail")); !rs->Eof(); rs->MoveNext())
      EXPECT_FALSE(failed.contains(rs->Field(0).toString() + QLatin1Char('/') + rs->Field(1).toString()));
  }
}

TEST_P(TAddFilesEngineTest, ProgressOfThreeFilesIsReportedAfterTheLast)
{
  const QString root = Tree();
  const QStringList files{root + QStringLiteral("/Misc/Sampler/01.mp3"), root + QStringLiteral("/Misc/Sampler/02.mp3"),
                          root + QStringLiteral("/Misc/Sampler/03.mp3")};
  QList<TAddFilesProgress> reports;
  const auto job = Run(files, false, [&](TAddFilesManager &AJob) {
    QObject::connect(&AJob, &TAddFilesManager::ProgressChanged, [&](const TAddFilesProgress &p) { reports << p; });
  });
  QCoreApplication::processEvents();
  ASSERT_FALSE(reports.isEmpty());
  QStringList seen;
  for (const TAddFilesProgress &p : reports)
    seen << QStringLiteral("%1:%2/%3").arg(int(p.Status)).arg(p.Iterator).arg(p.IteratorMax);
  // One report while adding (after the last file), then album handling, one album summary, the picture search
  // (its start, then after each album in each pass), the structure and the commit with the values left by it.
  EXPECT_EQ(seen.join(QLatin1Char(' ')).toStdString(), "1:2/3 2:0/0 5:0/1 3:0/0 3:0/2 3:1/2 6:1/2 7:1/2");
  EXPECT_FALSE(job->AnyFailingFiles());
  EXPECT_TRUE(job->FailingFilename().isEmpty());
  // Detailed logging is off: no add log.
  EXPECT_TRUE(QDir(FLogs).entryList({QStringLiteral("add-log-*")}).isEmpty());
}

TEST_P(TAddFilesEngineTest, PauseHoldsTheJobAndCancelKeepsOnlyWholeSteps)
{
  const QJsonObject manifest = Manifest();
  const QStringList files = FilesToAdd(Tree(), manifest);
  TFileVolumeList list;
  for (const QString &f : files)
    list.AddItem(f, FVolume, true);
  TAddFilesManager job(list, FDb->Params(), true, QString(), {}, &FModule);
  job.SetLogsFolder(FLogs);
  std::atomic<int> reports{0};
  QObject::connect(&job, &TAddFilesManager::ProgressChanged, [&] { ++reports; });
  job.Pause();
  job.Start();
  // Paused before the first chunk: nothing is written, however long we look.
  EXPECT_TRUE(job.IsRunning());
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT Count(*) FROM tblDetail")).toInt(), 0);
  job.Terminate();
  job.Wait();
  EXPECT_FALSE(job.IsRunning());
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT Count(*) FROM tblDetail")).toInt(), 0);
  EXPECT_EQ(job.FilesAdded(), 0);
}

TEST_P(TAddFilesEngineTest, APauseInThePictureSearchHoldsBeforeTheNextAlbumAndUnpauseGoesOn)
{
  const QString root = Tree();
  const QStringList files{root + QStringLiteral("/Rock/Alpha/First/01 Morning.mp3"),
                          root + QStringLiteral("/Pop/Gamma/Waves/01.ogg")};
  TFileVolumeList list;
  for (const QString &f : files)
    list.AddItem(f, FVolume, true);
  TAddFilesManager job(list, FDb->Params(), true, QString(), TreePictures(), &FModule);
  std::mutex lock;
  std::condition_variable changed;
  QList<TAddFilesProgress> reports;
  // Runs in the worker: the job pauses itself at the first album of the picture search.
  QObject::connect(
      &job, &TAddFilesManager::ProgressChanged, &job,
      [&](const TAddFilesProgress &p) {
        std::lock_guard guard(lock);
        if (p.Status == afsLocatingPictures && p.IteratorMax > 0 && reports.last().IteratorMax == 0)
          job.Pause();
        reports << p;
        changed.notify_all();
      },
      Qt::DirectConnection);
  job.Start();
  {
    std::unique_lock guard(lock);
    ASSERT_TRUE(changed.wait_for(guard, std::chrono::seconds(60), [&] { return job.IsPaused(); }));
    // Held: nothing further is reported while paused.
    const qsizetype seen = reports.size();
    changed.wait_for(guard, std::chrono::milliseconds(300));
    EXPECT_EQ(reports.size(), seen);
    EXPECT_EQ(reports.last().Status, afsLocatingPictures);
    EXPECT_EQ(reports.last().Iterator, 0);
  }
  job.Unpause();
  job.Wait();
  // The search went on with the next album: both albums have their pictures.
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT Count(*) FROM tblAlbums WHERE AlbumPicture IS NOT NULL")).toInt(), 2);
  std::lock_guard guard(lock);
  EXPECT_EQ(reports.last().Status, afsCommiting);
}

TEST_P(TAddFilesEngineTest, AWaitThreadCancelledBeforeItsWorkerExistsAddsNothing)
{
  const QStringList files = FilesToAdd(Tree(), Manifest());
  TFileVolumeList list;
  for (const QString &f : files)
    list.AddItem(f, FVolume, true);
  TAddFilesWaitThread wait(list, FDb->Params(), damFiles, {}, QString(), {}, QString(), &FModule);
  QSignalSpy done(&wait, &TAddFilesWaitThread::Done);
  wait.CancelThread();
  wait.Start();
  ASSERT_TRUE(done.wait(20000));
  EXPECT_TRUE(wait.Cancelled());
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT Count(*) FROM tblDetail")).toInt(), 0);
  EXPECT_EQ(TManagementDataModule::AddFilesDoneText(wait.Cancelled()), QStringLiteral("Adding of files was cancelled."));
}

// The add job's own rules over the column table: with iTunes tags on, an MP3's album artist and its sort order
// come from the band frame (and TSO2); a BPM of 0 (and a rating below 25) is NULL on the server, as its clean-up
// after an add leaves them; an empty text is NULL on both engines.
TEST_P(TAddFilesEngineTest, TheJobsOwnRulesOverTheColumnTable)
{
  // A readable MP3 of the tree, its tags replaced below.
  QString mp3;
  for (const QJsonValue &v : Manifest().value(QStringLiteral("files")).toArray())
    if (const QString path = v.toObject().value(QStringLiteral("path")).toString(); path.endsWith(QLatin1String(".mp3")))
      mp3 = Tree() + QLatin1Char('/') + path;
  ASSERT_FALSE(mp3.isEmpty());
  const QString file = MakeTempDir(QStringLiteral("itunes")) + QStringLiteral("/band.mp3");
  ASSERT_TRUE(QFile::copy(mp3, file));
  ASSERT_EQ(RunProgram(SystemPython(),
                       {QStringLiteral("-c"),
                        QStringLiteral("import sys, mutagen.id3 as m\n"
                                       "t = m.ID3()\n"
                                       "t.add(m.TIT2(text='Song')); t.add(m.TPE1(text='Artist'))\n"
                                       "t.add(m.TALB(text='Album')); t.add(m.TPE2(text='Band'))\n"
                                       "t.add(m.TSO2(text='Band sort')); t.add(m.TBPM(text='0'))\n"
                                       "t.add(m.TIT3(text=''))\n"
                                       "t.add(m.POPM(email='Bench', rating=10))\n"
                                       "t.save(sys.argv[1])"),
                        file}),
            0);
  TQWJAudioFile tags;
  ASSERT_TRUE(tags.LoadFromFile(file));
  // The facade snaps a popularimeter's byte to its own scale; the row stores what it reads.
  const int rating = tags.Rating();
  ASSERT_TRUE(rating >= 1 && rating <= 255) << rating;

  TTavrinSession::GetInstance()->SetSaveITunestags(true);
  const auto restore = qScopeGuard([] { TTavrinSession::GetInstance()->SetSaveITunestags(false); });
  // The row's added date is the local time it was added, to the second.
  const qint64 before = QDateTime::currentSecsSinceEpoch();
  Run({file}, false);
  const qint64 after = QDateTime::currentSecsSinceEpoch();
  auto rs = FCon->Query(QStringLiteral("SELECT AlbumArtist, band_orch, AlbumArtistSortOrder, bpm, rating, subtitle, "
                                       "title, AddedDate FROM tblDetail WHERE filename = 'band.mp3'"));
  ASSERT_FALSE(rs->Eof());
  EXPECT_EQ(rs->Field(0).toString(), QStringLiteral("Band"));
  EXPECT_EQ(rs->Field(1).toString(), QStringLiteral("Band"));
  EXPECT_EQ(rs->Field(2).toString(), QStringLiteral("Band sort"));
  if (IsMySql()) {
    EXPECT_TRUE(rs->Field(3).isNull());
  } else {
    EXPECT_EQ(rs->Field(3).toInt(), 0);
    EXPECT_FALSE(rs->Field(3).isNull());
  }
  if (IsMySql() && rating < 25)
    EXPECT_TRUE(rs->Field(4).isNull());
  else
    EXPECT_EQ(rs->Field(4).toInt(), rating);
  EXPECT_TRUE(rs->Field(5).isNull());
  EXPECT_EQ(rs->Field(6).toString(), QStringLiteral("Song"));
  const qint64 added = rs->Field(7).toDateTime().toSecsSinceEpoch();
  EXPECT_TRUE(added >= before && added <= after) << added << " outside " << before << ".." << after;
}

// A database that cannot be reached: the job is made and started without waiting for it (the worker connects
// in its own thread), and ends at once with the reason; nothing is added.
TEST_P(TAddFilesEngineTest, AWaitThreadThatCannotReachTheDatabaseEndsWithTheReason)
{
  TFileVolumeList list;
  list.AddItem(FilesToAdd(Tree(), Manifest()).first(), FVolume, true);
  TAdoConnectParams unreachable = FDb->Params();
  if (unreachable.Engine == TAdoEngine::Sqlite) {
    unreachable.File = MakeTempDir(QStringLiteral("none")) + QStringLiteral("/missing/collection.db");
    unreachable.CreateFile = false;
  } else {
    unreachable.Host = QStringLiteral("127.0.0.1");
    unreachable.Port = 1;
  }
  TAddFilesWaitThread wait(list, unreachable, damFiles, {}, QString(), {}, QString(), &FModule);
  QSignalSpy done(&wait, &TAddFilesWaitThread::Done);
  wait.Start();
  ASSERT_TRUE(done.wait(20000));
  EXPECT_FALSE(wait.StartError().isEmpty());
  EXPECT_FALSE(wait.Cancelled());
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT Count(*) FROM tblDetail")).toInt(), 0);
}

// A job that stops midway (here a collection whose track table is gone) hands its cause on to the owner of the
// wait thread, which shows it.
TEST_P(TAddFilesEngineTest, AWaitThreadWhoseJobStopsPassesTheCauseOn)
{
  if (IsMySql())
    GTEST_SKIP() << "one engine shows it";
  TAdoConnectParams params;
  params.Engine = TAdoEngine::Sqlite;
  params.File = MakeTempDir(QStringLiteral("broken")) + QStringLiteral("/collection.db");
  int volume = -1;
  {
    TAdoConnection con(params);
    con.Open();
    schema::CreateSchema(con, schema::EngineOf(con), schema::kCurrentMinor);
    volume = OneVolume(con);
    con.Execute(QStringLiteral("DROP TABLE tblDetail"));
  }
  TFileVolumeList list;
  list.AddItem(FilesToAdd(Tree(), Manifest()).first(), volume, true);
  TAddFilesWaitThread wait(list, params, damFiles, {}, QString(), {}, QString(), &FModule);
  QSignalSpy done(&wait, &TAddFilesWaitThread::Done);
  wait.Start();
  ASSERT_TRUE(done.wait(20000));
  EXPECT_EQ(wait.StartError(), QString());
  EXPECT_TRUE(wait.JobError().contains(QLatin1String("tblDetail"))) << wait.JobError().toStdString();
}

TEST_P(TAddFilesEngineTest, ASecondJobJoinsTheAlbumOfAnEarlierOne)
{
  // The albums of a second job take up existing albums of the same name and folder.
  const QString root = Tree();
  const QStringList first{root + QStringLiteral("/Rock/Beta/Best/CD1/01.flac")};
  const QStringList second{root + QStringLiteral("/Rock/Beta/Best/CD2/01.flac")};
  Run(first, false);
  Run(second, false);
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT Count(*) FROM tblAlbums")).toInt(), 1);
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT Count(DISTINCT Album_ID) FROM tblDetail")).toInt(), 1);
}

TEST_P(TAddFilesEngineTest, AlbumsLeftWithoutTracksByOthersGoWithTheJobFetchedOnesStay)
{
  // Other writers leave the albums they empty while a job runs to the job; an album fetched without tracks stays.
  FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName, AlbumPath, TotalItems, Downloaded) VALUES "
                               "('Emptied', '/gone', 1, 0), ('Fetched', '/web', 0, 1)"));
  Run({Tree() + QStringLiteral("/Rock/Beta/Best/CD1/01.flac")}, false);
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT Count(*) FROM tblAlbums WHERE AlbumName = 'Emptied'")).toInt(), 0);
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT Count(*) FROM tblAlbums WHERE AlbumName = 'Fetched'")).toInt(), 1);
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT Count(*) FROM tblAlbums")).toInt(), 2);
}

TEST_P(TAddFilesEngineTest, TracksWithoutAnArtistMakeTheirAlbum)
{
  // Each folder's two tracks become one album of their own, tracks without an artist too (a ripped CD whose
  // artists were never typed). The album's artist is the album summary's: the one first artist of its tracks, an
  // empty one counted as well, else the various-artists name.
  struct TCase
  {
    const char *Album;
    const char *Artists[2];
    QString AlbumArtist;
  };
  const TCase cases[] = {
      {"Nameless", {"", ""}, QString()},
      {"Half Told", {"Ann", ""}, Glo()->VariousArtists()},
      {"Two Voices", {"Ann", "Bob"}, Glo()->VariousArtists()},
      {"One Voice", {"Ann", "Ann"}, QStringLiteral("Ann")},
  };
  const QString dir = MakeTempDir(QStringLiteral("artists"));
  QStringList files;
  int tone = 300;
  for (const TCase &c : cases) {
    const QString folder = dir + QLatin1Char('/') + QLatin1String(c.Album);
    ASSERT_TRUE(QDir().mkpath(folder));
    for (int i = 0; i < 2; ++i) {
      files << folder + QStringLiteral("/%1.mp3").arg(i + 1);
      // A track without an artist has no artist frame at all.
      QStringList args{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                       QStringLiteral("-i"), QStringLiteral("sine=frequency=%1:duration=0.3").arg(tone += 50),
                       QStringLiteral("-metadata"), QStringLiteral("album=") + QLatin1String(c.Album)};
      if (*c.Artists[i])
        args << QStringLiteral("-metadata") << QStringLiteral("artist=") + QLatin1String(c.Artists[i]);
      ASSERT_EQ(RunTool(QStringLiteral("ffmpeg"), args << QStringLiteral("-c:a") << QStringLiteral("libmp3lame") << files.last()),
                QString());
    }
  }
  Run(files, false);
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT Count(*) FROM tblAlbums")).toInt(), 4);
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Album);
    auto rs = FCon->Query(QStringLiteral("SELECT Album_ID, AlbumArtist FROM tblAlbums WHERE AlbumName = ?"),
                          {QLatin1String(c.Album)});
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Field(1).toString(), c.AlbumArtist);
    EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT Count(*) FROM tblDetail WHERE Album_ID = ? AND album = ?"),
                           {rs->Field(0), QLatin1String(c.Album)})
                  .toInt(),
              2);
  }
}

TEST_P(TAddFilesEngineTest, NewAlbumsMergedByNameNeverSwallowALibraryAlbum)
{
  // Two new "Best" albums in neighbouring folders, and a library album "Best" whose folder sorts after them
  // and neighbours them, while its track lies elsewhere (so that no new track joins it by its folder). Folding
  // the library album into a new one would delete it, and its review with it.
  const QString dir = MakeTempDir(QStringLiteral("merge"));
  const QByteArray flac = ReadAll(Tree() + QStringLiteral("/Rock/Beta/Best/CD1/01.flac"));
  QStringList files;
  for (const char *sub : {"/Best1", "/Best2"}) {
    ASSERT_TRUE(QDir().mkpath(dir + QLatin1String(sub)));
    files << dir + QLatin1String(sub) + QStringLiteral("/01.flac");
    WriteAll(files.last(), flac);
  }
  FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName, AlbumPath, TotalItems, AlbumArtist) VALUES "
                               "('Best', ?, 1, 'Beta')"),
                {dir + QStringLiteral("/Best3")});
  const int library = FCon->Scalar(QStringLiteral("SELECT Max(Album_ID) FROM tblAlbums")).toInt();
  FCon->Execute(QStringLiteral("INSERT INTO tblDetail (volume_id, path, filename, album, Album_ID) VALUES (?, ?, "
                               "'old.flac', 'Best', ?)"),
                {FVolume, dir + QStringLiteral("/Best3/old"), library});
  FCon->Execute(QStringLiteral("INSERT INTO tblAlbumReview (Album_ID, AlbumReview) VALUES (?, 'kept')"), {library});

  Run(files, false);
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT Count(*) FROM tblAlbums")).toInt(), 1);
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT Count(*) FROM tblDetail WHERE Album_ID = ?"), {library}).toInt(), 3);
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT AlbumReview FROM tblAlbumReview WHERE Album_ID = ?"), {library})
                .toString(),
            QStringLiteral("kept"));
  // Its summary counts the tracks it took.
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT TotalItems FROM tblAlbums WHERE Album_ID = ?"), {library}).toInt(), 3);
}

TEST_P(TAddFilesEngineTest, ARowTheDatabaseRefusesIsLeftOutAloneAndListedInOrder)
{
  // The engine refuses one file's row (a trigger); the files before and after it in the same group of rows are
  // written, the refused one leaves no row and no artist link, and the failure lines keep the list's order.
  const QString dir = MakeTempDir(QStringLiteral("refuse"));
  const QByteArray tone = ReadAll(Tree() + QStringLiteral("/Misc/Sampler/01.mp3"));
  QStringList files;
  for (int i = 1; i <= 5; ++i) {
    files << dir + QStringLiteral("/%1.mp3").arg(i);
    WriteAll(files.last(), i == 2 ? QByteArray(4096, 'g') : tone);
  }
  FCon->Execute(IsMySql() ? QStringLiteral("CREATE TRIGGER refuse_row BEFORE INSERT ON tblDetail FOR EACH ROW BEGIN "
                                           "IF NEW.filename = '3.mp3' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT "
                                           "= 'refused'; END IF; END")
                          : QStringLiteral("CREATE TRIGGER refuse_row BEFORE INSERT ON tblDetail WHEN NEW.filename = "
                                           "'3.mp3' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  const auto dropTrigger = qScopeGuard([this] { FCon->Execute(QStringLiteral("DROP TRIGGER refuse_row")); });

  const auto job = Run(files, false);
  EXPECT_EQ(job->FilesAdded(), 3);
  QStringList rows;
  for (auto rs = FCon->Query(QStringLiteral("SELECT filename FROM tblDetail ORDER BY filename")); !rs->Eof();
       rs->MoveNext())
    rows << rs->Field(0).toString();
  EXPECT_EQ(rows, (QStringList{"1.mp3", "4.mp3", "5.mp3"}));
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT Count(*) FROM tblArtist_x_Detail WHERE Detail_ID NOT IN (SELECT "
                                        "Detail_ID FROM tblDetail)")).toInt(),
            0);
  QStringList failed;
  for (const TAddFilesFailure &f : job->Failures())
    failed << f.Filename;
  EXPECT_EQ(failed, (QStringList{files[1], files[2]}));
  ASSERT_EQ(job->Failures().size(), 2);
  EXPECT_TRUE(job->Failures()[1].Line.startsWith(files[2] + QStringLiteral(": (Add: \""))) << job->Failures()[1].Line.toStdString();
}

TEST_P(TAddFilesEngineTest, FilesThatCannotBeStoredAsTheyAreAreFailuresNotRows)
{
  const QString dir = MakeTempDir(QStringLiteral("odd"));
  const QByteArray tone = ReadAll(Tree() + QStringLiteral("/Misc/Sampler/01.mp3"));
  // A folder longer than its column: never cut to another folder's name.
  QString deep = dir;
  while (deep.size() <= 260)
    deep += QStringLiteral("/") + QString(60, QLatin1Char('d'));
  ASSERT_TRUE(QDir().mkpath(deep));
  WriteAll(deep + QStringLiteral("/deep.mp3"), tone);
  // A name that is not valid in the file-name encoding: its decoded form names no file.
  const QByteArray badName = QFile::encodeName(dir) + "/bad\xff.mp3";
  {
    QFile f;
    ASSERT_TRUE(f.open(::fopen(badName.constData(), "wb"), QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
    f.write(tone);
  }
  const QString bad = QFile::decodeName(badName);
  const QString good = dir + QStringLiteral("/good.mp3");
  WriteAll(good, tone);

  const auto job = Run({deep + QStringLiteral("/deep.mp3"), bad, good}, false);
  EXPECT_EQ(job->FilesAdded(), 1);
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT filename FROM tblDetail")).toString(), QStringLiteral("good.mp3"));
  QStringList failed;
  for (const TAddFilesFailure &f : job->Failures())
    failed << f.Filename;
  EXPECT_EQ(failed, (QStringList{deep + QStringLiteral("/deep.mp3"), bad}));
  // The temporary folder's clean-up cannot name it.
  ::unlink(badName.constData());
}

// Each file that cannot be added gets a failure line that says what is wrong with it, never a bare "File not
// found" for a file that is there.
TEST_P(TAddFilesEngineTest, FailureLinesSayWhatIsWrongWithTheFile)
{
  const QString dir = MakeTempDir(QStringLiteral("why"));
  const QByteArray tone = ReadAll(Tree() + QStringLiteral("/Misc/Sampler/01.mp3"));
  const QByteArray badName = QFile::encodeName(dir) + "/bad\xff.mp3";
  {
    QFile f;
    ASSERT_TRUE(f.open(::fopen(badName.constData(), "wb"), QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
    f.write(tone);
  }
  const QString bad = QFile::decodeName(badName);
  ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("/folder.mp3")));
  WriteAll(dir + QStringLiteral("/empty.mp3"), QByteArray());
  // A folder deeper than the system lets a path name, as the scan hands it on.
  QString deep = dir;
  for (int i = 0; i < 20; ++i)
    deep += QLatin1Char('/') + QString(250, QLatin1Char('d'));
  const QString good = dir + QStringLiteral("/good.mp3");
  WriteAll(good, tone);

  const auto job = Run({bad, dir + QStringLiteral("/folder.mp3"), dir + QStringLiteral("/empty.mp3"), deep, good}, false);
  EXPECT_EQ(job->FilesAdded(), 1);
  std::map<QString, QString> lines;
  for (const TAddFilesFailure &f : job->Failures())
    lines[f.Filename] = f.Line;
  ASSERT_EQ(lines.size(), 4u);
  const std::vector<std::pair<QString, QString>> expected = {
      {bad, QStringLiteral("not valid UTF-8")},
      {dir + QStringLiteral("/folder.mp3"), QStringLiteral("It is a folder, not a file")},
      {dir + QStringLiteral("/empty.mp3"), QStringLiteral("The file is empty")},
      {deep, QString::fromLocal8Bit(::strerror(ENAMETOOLONG))}};
  for (const auto &[file, why] : expected) {
    const QString line = lines[file];
    EXPECT_TRUE(line.startsWith(file + QStringLiteral(": (")) && line.contains(why)) << line.toStdString();
    EXPECT_FALSE(line.contains(QStringLiteral("File not found"))) << line.toStdString();
  }
  ::unlink(badName.constData());
}

TEST_P(TAddFilesEngineTest, AnImportRegistersItsTopFolderAndWritesTheItemsProperties)
{
  // The importer's tag caches: bare ID3v2 tags written by mutagen.
  const QString dir = MakeTempDir(QStringLiteral("import"));
  QList<TAddImportItem> items;
  for (const auto &[folder, title] : {std::pair{QStringLiteral("/x/A/B"), QStringLiteral("Deep")},
                                      std::pair{QStringLiteral("/x/A"), QStringLiteral("Top")}}) {
    const QString cache = dir + QLatin1Char('/') + title + QStringLiteral(".ID32");
    ASSERT_EQ(RunProgram(SystemPython(), {QStringLiteral("-c"),
                                          QStringLiteral("import sys\nfrom mutagen.id3 import ID3, TIT2, TALB\n"
                                                         "t = ID3(); t.add(TIT2(encoding=3, text=sys.argv[2])); "
                                                         "t.add(TALB(encoding=3, text='Imported')); open(sys.argv[1], 'wb').close(); "
                                                         "t.save(sys.argv[1], v2_version=3)"),
                                          cache, title}),
              0);
    TAddImportItem item;
    item.Folder = dir + folder;
    item.Filename = title + QStringLiteral(".mp3");
    item.Length = 200;
    item.FileSize = 5000000000LL;
    item.Bitrate = 320;
    item.SampleRate = 48000;
    item.ItemType = ditFLAC;
    item.CacheFilename = cache;
    items << item;
  }
  QStringList registered;
  TAddFilesWaitThread *wait = FModule.DoAddImportTracksToVolume(
      items, FVolume, [&](const QString &APaths, int) { registered << APaths.split(QLatin1Char('\n')); });
  ASSERT_NE(wait, nullptr);
  QSignalSpy done(wait, &TAddFilesWaitThread::Done);
  ASSERT_TRUE(done.wait(60000));
  EXPECT_EQ(registered, QStringList{dir + QStringLiteral("/x/A/")});
  auto rs = FCon->Query(QStringLiteral("SELECT path, filename, title, filesize, itemtype, frequency FROM tblDetail ORDER BY title"));
  ASSERT_EQ(rs->RecordCount(), 2);
  EXPECT_EQ(rs->Field(0).toString(), dir + QStringLiteral("/x/A/B"));
  EXPECT_EQ(rs->Field(1).toString(), QStringLiteral("Deep.mp3"));
  EXPECT_EQ(rs->Field(2).toString(), QStringLiteral("Deep"));
  EXPECT_EQ(rs->Field(3).toLongLong(), 5000000000LL);
  EXPECT_EQ(rs->Field(4).toInt(), int(ditFLAC));
  EXPECT_EQ(rs->Field(5).toInt(), 48000);
}

// Files as ffmpeg and mutagen tag them, with one date only: both years of the rows and the album's release year
// hold it, two dates given stay apart; an Ogg file's embedded cover is counted and becomes its album's picture.
TEST_P(TAddFilesEngineTest, OneDateIsBothYearsAndOggCoversAreTheAlbumsPictures)
{
  for (const char *tool : {"ffmpeg", "sox"})
    if (!HaveProgram(QLatin1String(tool)))
      GTEST_SKIP() << tool << " missing";
  const QString dir = MakeTempDir(QStringLiteral("dated"));
  const char *script = R"(
import base64, os, subprocess, sys
from mutagen.flac import FLAC, Picture
from mutagen.oggvorbis import OggVorbis
d = sys.argv[1]
def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
wav = os.path.join(d, 'tone.wav')
run('sox', '-n', '-r', '44100', '-c', '2', '-b', '16', wav, 'synth', '1', 'sine', '440')
def make(rel, codec, album, *meta):
    out = os.path.join(d, rel)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    args = ['ffmpeg', '-y', '-i', wav, '-c:a', codec, '-metadata', 'album=' + album, '-metadata', 'title=' + rel,
            '-metadata', 'artist=Dater']
    for m in meta:
        args += ['-metadata', m]
    run(*(args + [out]))
    return out
for ext, codec in (('mp3', 'libmp3lame'), ('flac', 'flac'), ('ogg', 'libvorbis'), ('m4a', 'aac')):
    make('Dated/one.' + ext, codec, 'Dated', 'date=2004')
apart = FLAC(make('Apart/apart.flac', 'flac', 'Apart', 'date=1999'))
apart['RELEASEYEAR'] = '2003'
apart.save()
cover = os.path.join(d, 'cover.png')
run('ffmpeg', '-y', '-f', 'lavfi', '-i', 'color=c=red:s=64x48', '-frames:v', '1', cover)
ogg = OggVorbis(make('Covered/covered.ogg', 'libvorbis', 'Covered', 'date=2011'))
p = Picture()
p.type, p.mime, p.data = 3, 'image/png', open(cover, 'rb').read()
ogg['METADATA_BLOCK_PICTURE'] = [base64.b64encode(p.write()).decode('ascii')]
ogg.save()
os.remove(wav)
os.remove(cover)
)";
  QByteArray err;
  ASSERT_EQ(RunProgram(SystemPython(), {QStringLiteral("-c"), QLatin1String(script), dir}, nullptr, &err, 120000), 0)
      << err.toStdString();
  const auto mutagenPictures = [](const QString &AFile) {
    QByteArray out;
    RunProgram(SystemPython(),
               {QStringLiteral("-c"), QStringLiteral("import sys, mutagen; "
                                                     "print(len(mutagen.File(sys.argv[1]).get('metadata_block_picture', [])))"),
                AFile},
               &out);
    return out.trimmed().toInt();
  };
  QStringList files;
  for (QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
    files << it.next();
  files.sort();
  ASSERT_EQ(files.size(), 6);
  const auto job = Run(files);
  EXPECT_EQ(job->FilesAdded(), 6);

  struct Row
  {
    const char *File;
    int RecYear, RelYear, Pics;
  };
  const Row rows[] = {{"Dated/one.mp3", 2004, 2004, 0},
                      {"Dated/one.flac", 2004, 2004, 0},
                      {"Dated/one.ogg", 2004, 2004, 0},
                      {"Dated/one.m4a", 2004, 2004, 0},
                      {"Apart/apart.flac", 1999, 2003, 0},
                      {"Covered/covered.ogg", 2011, 2011, mutagenPictures(dir + QStringLiteral("/Covered/covered.ogg"))}};
  ASSERT_EQ(rows[5].Pics, 1);
  for (const Row &row : rows) {
    SCOPED_TRACE(row.File);
    const QFileInfo file(dir + QLatin1Char('/') + QLatin1String(row.File));
    auto rs = FCon->Query(QStringLiteral("SELECT recyear, relyear, pics FROM tblDetail WHERE path = ? AND filename = ?"),
                          {file.path(), file.fileName()});
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Field(0).toInt(), row.RecYear);
    EXPECT_EQ(rs->Field(1).toInt(), row.RelYear);
    EXPECT_EQ(rs->Field(2).toInt(), row.Pics);
  }
  // The album browser's "Release" line and the albums' pictures.
  struct Album
  {
    const char *Name;
    int ReleaseYear;
    bool Picture;
  };
  for (const Album &album : {Album{"Dated", 2004, false}, Album{"Apart", 2003, false}, Album{"Covered", 2011, true}}) {
    SCOPED_TRACE(album.Name);
    auto rs = FCon->Query(QStringLiteral("SELECT ReleaseYear, AlbumPicture FROM tblAlbums WHERE AlbumName = ?"),
                          {QString::fromLatin1(album.Name)});
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Field(0).toInt(), album.ReleaseYear);
    EXPECT_EQ(!rs->Field(1).isNull(), album.Picture);
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, TAddFilesEngineTest, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
