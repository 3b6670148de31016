// The plug-in host against fake plug-ins written as Python scripts: which files it runs, what a call hands a
// plug-in and what it takes back, the limits, and the picture stream as it arrives.

#include "platform/plugins/PluginHost.h"

#include "common/FakePlugins.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <csignal>
#include <thread>

namespace tavrin::test {
namespace {

using namespace tavrin::plugins;

// Each test has its own plug-in folder, its own place for call folders and its own journal. The
// host's journal callback refers to this fixture, so a host has to end before the fixture does.
class PluginHostTest : public ::testing::Test
{
protected:
  QString Folder = MakePluginFolder();
  QString Temp = MakeTempDir(QStringLiteral("calls"));
  QStringList Journal;

  // Reads the plug-ins at once, so a test must write its scripts before it calls this, unless it
  // reads them again itself.
  std::unique_ptr<TPluginHost> MakeHost(THostLimits ALimits = {})
  {
    auto host = std::make_unique<TPluginHost>(QStringList{Folder}, Temp, ALimits,
                                              [this](const QString &AText) { Journal << AText; });
    host->ReadPlugins();
    return host;
  }
  // Gives the names in the host's own order, which is also the order of the indexes for Plugin and
  // Call.
  QStringList Names(const TPluginHost &AHost)
  {
    QStringList names;
    for (const TPluginDescription &d : AHost.Plugins())
      names << d.Name;
    return names;
  }
  // What the call folders hold now (each call's folder goes with its answer).
  QStringList CallFolders() { return QDir(Temp).entryList({QStringLiteral("plugin-call-*")}, QDir::Dirs); }
};

// The letters in front of the file names fix the order of reading, so the indexes of the plug-ins
// that pass are known: 0 for a-good and 1 for f-link.
TEST_F(PluginHostTest, OnlyCheckedFilesThatDescribeThemselvesAreListed)
{
  const QString other = MakePluginFolder(QStringLiteral("elsewhere"));
  WriteFakePlugin(Folder, QStringLiteral("a-good"), QStringLiteral("Good"), QStringLiteral("lyrics album-review"),
                  QStringLiteral("out('x')"));
  const QString shared = WriteFakePlugin(Folder, QStringLiteral("b-shared"), QStringLiteral("Shared"),
                                         QStringLiteral("lyrics"), QStringLiteral("out('x')"));
  QFile::setPermissions(shared, QFileInfo(shared).permissions() | QFileDevice::WriteGroup);
  const QString plain = WriteFakePlugin(Folder, QStringLiteral("c-plain"), QStringLiteral("Plain"),
                                        QStringLiteral("lyrics"), QStringLiteral("out('x')"));
  // Has no execute permission, so it must be turned down before anything is run.
  QFile::setPermissions(plain, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  WriteFakePlugin(Folder, QStringLiteral("d-mute"), QStringLiteral("Mute"), QStringLiteral("lyrics"),
                  QStringLiteral("out('x')"), 0, QStringLiteral("    sys.exit(1)"));
  // Ends with status 0 and still must not be listed: a good exit alone is no description.
  WriteFakePlugin(Folder, QStringLiteral("e-garbled"), QStringLiteral("Garbled"), QStringLiteral("lyrics"),
                  QStringLiteral("out('x')"), 0, QStringLiteral("    print('no xml here'); sys.exit(0)"));
  // A link to a plug-in in a folder that passes the checks is run from there; one into an open folder is not.
  const QString linked = WriteFakePlugin(other, QStringLiteral("linked"), QStringLiteral("Linked"),
                                         QStringLiteral("artist-info"), QStringLiteral("out('x')"));
  QFile::link(linked, QDir(Folder).absoluteFilePath(QStringLiteral("f-link")));
  const QString open = MakeTempDir(QStringLiteral("open"));
  // The script in this folder is in order itself; it is the folder, which anyone may write to,
  // that rules it out.
  QFile::setPermissions(open, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                  QFileDevice::WriteOther | QFileDevice::ExeOther | QFileDevice::ReadOther);
  const QString exposed = WriteFakePlugin(open, QStringLiteral("exposed"), QStringLiteral("Exposed"),
                                          QStringLiteral("lyrics"), QStringLiteral("out('x')"));
  QFile::link(exposed, QDir(Folder).absoluteFilePath(QStringLiteral("g-exposed")));
  QDir(Folder).mkdir(QStringLiteral("h-folder"));

  const auto host = MakeHost();
  EXPECT_EQ(Names(*host), (QStringList{"Good", "Linked"}));
  // The description names the real file behind the link, not the link in the plug-in folder.
  EXPECT_EQ(host->Plugin(1).File, QFileInfo(linked).canonicalFilePath());
  EXPECT_TRUE(host->Plugin(0).Supports(capLyrics));
  EXPECT_TRUE(host->Plugin(0).Supports(capAlbumReview));
  EXPECT_FALSE(host->Plugin(0).Supports(capArtistInfo));
  const QString journal = Journal.join(QLatin1Char('\n'));
  SCOPED_TRACE(journal.toStdString());
  EXPECT_TRUE(journal.contains(QStringLiteral("b-shared can be written by other users")));
  EXPECT_TRUE(journal.contains(QStringLiteral("c-plain is not executable")));
  EXPECT_TRUE(journal.contains(QStringLiteral("d-mute did not describe itself (exit status 1)")));
  EXPECT_TRUE(journal.contains(QStringLiteral("e-garbled did not describe itself")));
  // The complaint is about the folder the link leads to, so the journal names that one and not the
  // link.
  EXPECT_TRUE(journal.contains(QStringLiteral("%1 can be written by other users").arg(QFileInfo(open).canonicalFilePath())));
  // A group-writable folder is not read at all.
  QFile::setPermissions(Folder, QFileInfo(Folder).permissions() | QFileDevice::WriteGroup);
  Journal.clear();
  // The files that passed a moment ago are still there, unchanged; the folder's own permissions
  // are enough to drop them all.
  EXPECT_EQ(MakeHost()->Count(), 0);
  EXPECT_TRUE(Journal.join(QLatin1Char('\n')).contains(QStringLiteral("Plug-in folder skipped")));
}

TEST_F(PluginHostTest, DescriptionIsReadAgainOnlyWhenTheFileChanged)
{
  // The plug-in adds one x to this file each time it is asked to describe itself, so the file's
  // length is the number of times it was run for that.
  const QString count = QDir(Temp).absoluteFilePath(QStringLiteral("described"));
  const QString describe = QStringLiteral("    open('%1', 'a').write('x')").arg(count);
  const QString file = WriteFakePlugin(Folder, QStringLiteral("p"), QStringLiteral("First"), QStringLiteral("lyrics"),
                                       QStringLiteral("out('x')"), 0, describe);
  // Reads once inside MakeHost and twice more below: three readings, but a single x.
  const auto host = MakeHost();
  host->ReadPlugins();
  host->ReadPlugins();
  EXPECT_EQ(ReadAll(count), "x");
  // The same path with a longer name in it, so the size of the file changes along with its time.
  // The next reading has to run it once more, which makes two x, and must replace the old name.
  WriteFakePlugin(Folder, QStringLiteral("p"), QStringLiteral("Second one"), QStringLiteral("lyrics"),
                  QStringLiteral("out('x')"), 0, describe);
  host->ReadPlugins();
  EXPECT_EQ(ReadAll(count), "xx");
  EXPECT_EQ(Names(*host), QStringList{"Second one"});
  (void)file;
}

TEST_F(PluginHostTest, APluginGetsItsRequestOnItsInputAndNothingElse)
{
  const QString dump = QDir(Temp).absoluteFilePath(QStringLiteral("dump.json"));
  // The script writes down all it can see from inside: its arguments, environment, working folder
  // and that folder's mode, and the request as it came in and as it was parsed.
  WriteFakePlugin(Folder, QStringLiteral("dump"), QStringLiteral("Dump"), QStringLiteral("lyrics"),
                  QStringLiteral(R"(st = os.stat(os.getcwd())
json.dump({'argv': sys.argv[1:], 'env': dict(os.environ), 'cwd': os.getcwd(), 'mode': st.st_mode & 0o777,
           'member': member, 'args': args, 'proxy': proxy, 'raw': raw.decode()}, open('%1', 'w'))
out('<lyrics/>'))")
                      .arg(dump));
  const auto host = MakeHost();
  // The password has characters that mean something in markup, so it arrives whole only if the
  // request escapes them.
  host->SetProxy({QStringLiteral("proxy.example"), 3128, QStringLiteral("ann"), QStringLiteral("s3cr<e>t&")});
  const QString title = QStringLiteral("Rock & \"Roll\" <live> ünï");
  QString folder;
  {
    // The answer keeps the call's folder alive, which is why it has a block of its own: one folder
    // exists while the answer does, and none after the closing brace.
    const TCallAnswer answer = host->Call(0, memSearchLyrics, {0, title, QStringLiteral("Artist"), 2});
    ASSERT_TRUE(answer.Ok) << answer.Why.toStdString();
    EXPECT_EQ(answer.Text, "<lyrics/>");
    EXPECT_EQ(CallFolders().size(), 1);
    const QJsonObject d = QJsonDocument::fromJson(ReadAll(dump)).object();
    EXPECT_EQ(d[QLatin1String("argv")].toVariant().toStringList(), QStringList{"--call"});
    EXPECT_EQ(d[QLatin1String("member")].toInt(), memSearchLyrics);
    EXPECT_EQ(d[QLatin1String("args")].toVariant().toList(), (QVariantList{0, title, QStringLiteral("Artist"), 2}));
    EXPECT_EQ(d[QLatin1String("proxy")].toObject()[QLatin1String("password")].toString(), QStringLiteral("s3cr<e>t&"));
    const QJsonObject env = d[QLatin1String("env")].toObject();
    QStringList keys = env.keys();
    keys.removeAll(QStringLiteral("LC_CTYPE"));  // Python's own locale coercion
    // The list is exact, so nothing of the host's own environment may get through.
    EXPECT_EQ(keys, (QStringList{"HOME", "LANG", "PATH", "TMPDIR"}));
    folder = env[QLatin1String("TMPDIR")].toString();
    EXPECT_EQ(folder, d[QLatin1String("cwd")].toString());
    // The plug-in reports its folder with links resolved, so the expected path is resolved too.
    EXPECT_TRUE(folder.startsWith(QFileInfo(Temp).canonicalFilePath()));
    // Python's mode comes through JSON as a plain number: octal 0700 is 448, which gives access to
    // the owner and to nobody else.
    EXPECT_EQ(d[QLatin1String("mode")].toInt(), 0700);
    const QByteArray outside = QJsonDocument(QJsonObject{{"argv", d[QLatin1String("argv")]}, {"env", env}}).toJson();
    // Looks for the start of the password only, the part in front of the special characters, so an
    // escaped copy would be found as well.
    EXPECT_FALSE(outside.contains("s3cr")) << outside.toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(folder));
  EXPECT_TRUE(CallFolders().isEmpty());
}

TEST_F(PluginHostTest, FailingCallsGiveEmptyAnswers)
{
  struct TCase
  {
    const char *Name;
    const char *Body;
    bool Ok;
    const char *Why;
  };
  // The garbage case counts as a success: the host hands over the 1024 bytes as they are and
  // leaves it to the caller to make sense of them. The two cases that print something before they
  // fail show that a partial answer is dropped.
  const TCase cases[] = {
      {"answers", "out('<lyrics>la</lyrics>')", true, ""},
      {"prints garbage", "sys.stdout.buffer.write(bytes(range(256)) * 4)", true, ""},
      {"exits with 1", "sys.stderr.write('no network\\n'); out('partial'); sys.exit(1)", false, "exit status 1"},
      {"crashes", "out('partial'); os.kill(os.getpid(), 11)", false, "ended by signal 11"},
      {"prints 20 MiB", "block = b'x' * (1 << 20)\nfor i in range(20): sys.stdout.buffer.write(block)", false,
       "answer larger than"},
      {"sleeps past the limit", "time.sleep(30)", false, "no answer within"},
      {"ignores the end request", "import signal\nsignal.signal(signal.SIGTERM, signal.SIG_IGN)\ntime.sleep(30)",
       false, "no answer within"},
  };
  // Two digits keep the order of the file names equal to the order of the cases, so host index i
  // is cases[i]. The count check further down guards this too.
  int i = 0;
  for (const TCase &c : cases)
    WriteFakePlugin(Folder, QStringLiteral("p%1").arg(i++, 2, 10, QLatin1Char('0')), QString::fromLatin1(c.Name),
                    QStringLiteral("lyrics"), QString::fromLatin1(c.Body));
  // The plug-in that ignores the end request costs both times, about 1500 + 300 = 1800 ms. That is
  // far below the 6000 ms allowed for each call, and further still below the 30 seconds the
  // scripts would sleep.
  THostLimits limits;
  limits.CallTimeoutMs = 1500;
  limits.StopGraceMs = 300;
  const auto host = MakeHost(limits);
  ASSERT_EQ(host->Count(), int(std::size(cases)));
  for (i = 0; i < host->Count(); ++i) {
    const TCase &c = cases[i];
    SCOPED_TRACE(c.Name);
    QElapsedTimer clock;
    clock.start();
    const TCallAnswer answer = host->Call(i, memLyrics, {i, QStringLiteral("id"), QStringLiteral("data")});
    EXPECT_LT(clock.elapsed(), 6000);
    EXPECT_EQ(answer.Ok, c.Ok);
    EXPECT_TRUE(answer.Why.contains(QString::fromLatin1(c.Why))) << answer.Why.toStdString();
    if (!c.Ok) {
      EXPECT_TRUE(answer.Text.isEmpty());
    }
  }
  // After all the failures the host must still serve a plug-in that works.
  EXPECT_EQ(host->Call(0, memLyrics, {0}).Text, "<lyrics>la</lyrics>");
  // What the plug-in wrote to its error output goes to the journal behind the exit status, not
  // into the answer.
  EXPECT_TRUE(Journal.join(QLatin1Char('\n')).contains(QStringLiteral("exit status 1; no network")));
  // An index no plug-in has gives a failed answer and does not throw.
  EXPECT_FALSE(host->Call(99, memLyrics, {99}).Ok);
  EXPECT_TRUE(CallFolders().isEmpty());
}

TEST_F(PluginHostTest, FilesAreTakenOnlyFromTheCallsFolder)
{
  // The script runs in the call's folder, so its relative names land there.
  WriteFakePlugin(Folder, QStringLiteral("files"), QStringLiteral("Files"), QStringLiteral("artist-info"),
                  QStringLiteral(R"(open('picture.jpg', 'wb').write(b'\xff\xd8' + b'p' * 100)
open('big.jpg', 'wb').write(b'b' * 5000)
os.symlink('/etc/passwd', 'link.jpg')
os.symlink('picture.jpg', 'inner-link.jpg')
os.mkdir('sub')
open('sub/deeper.png', 'wb').write(b'png')
out('ok'))"));
  // Sits between the two sizes: picture.jpg has 2 + 100 = 102 bytes and passes, big.jpg has 5000
  // and does not.
  THostLimits limits;
  limits.MaxFileBytes = 4096;
  const auto host = MakeHost(limits);
  const QString target = MakeTempDir(QStringLiteral("taken"));
  // Has to live through the loop below, since its folder, with the files to take, goes when it
  // does.
  const TCallAnswer answer = host->Call(0, memArtistInfo, {0, QStringLiteral("id"), QString()});
  ASSERT_TRUE(answer.Ok) << answer.Why.toStdString();
  struct TCase
  {
    QString Named;
    bool Taken;
  };
  const QString folder = QFileInfo(Temp).canonicalFilePath();
  // Files pass by their plain names, also from a subfolder. A link is refused wherever it leads,
  // even to a picture beside it. So are a path that leaves the folder, an absolute path, a folder
  // and an empty name.
  const TCase cases[] = {
      {QStringLiteral("picture.jpg"), true},
      {QStringLiteral("sub/deeper.png"), true},
      {QStringLiteral("big.jpg"), false},
      {QStringLiteral("/etc/passwd"), false},
      {QStringLiteral("link.jpg"), false},
      {QStringLiteral("inner-link.jpg"), false},
      {QStringLiteral("../../etc/passwd"), false},
      {QStringLiteral("missing.jpg"), false},
      {QStringLiteral("sub"), false},
      {QString(), false},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Named.toStdString());
    // Gives the path of the file in the target folder, or an empty string when it is refused. The
    // ending is kept.
    const QString taken = answer.TakeFile(c.Named, target);
    EXPECT_EQ(!taken.isEmpty(), c.Taken);
    if (c.Taken) {
      EXPECT_TRUE(taken.startsWith(target + QLatin1Char('/')));
      EXPECT_EQ(QFileInfo(taken).suffix(), QFileInfo(c.Named).suffix());
    }
  }
  // One file for each of the two names taken; a refused name must not leave even a partial file.
  EXPECT_EQ(QDir(target).entryList(QDir::Files).size(), 2);
  (void)folder;
}

TEST_F(PluginHostTest, PicturesArriveWhileThePluginRunsAndAStopEndsIt)
{
  const QString pidFile = QDir(Temp).absoluteFilePath(QStringLiteral("pid"));
  // Each picture element is written in two pieces, the second with the closing tag, so the host
  // cannot count on getting one whole in a single read. The thumbnails are 60 + i wide, which
  // tells them apart later, and the source is the album name from the request. The pause after
  // each picture makes it visible whether they arrive one by one.
  WriteFakePlugin(Folder, QStringLiteral("pictures"), QStringLiteral("Pictures"), QStringLiteral("album-pictures"),
                  QStringLiteral(R"(import subprocess
open('%1', 'w').write(str(os.getpid()))
out('<?xml version="1.0"?>\n<pictures>\n')
for i in range(5):
    name = 'thumb%d.png' % i
    subprocess.run(['convert', '-size', '%dx40' % (60 + i), 'xc:red', name], check=True)
    out('<picture><thumbnail>%s</thumbnail><full-size-url>https://pictures.example/%d?a=1&amp;b=2</full-size-url>'
        '<source-url>https://pictures.example/</source-url><description>cover %d</description>' % (name, i, i))
    out('<width>%d</width><height>40</height><image-type>%d</image-type><source>%s</source></picture>\n'
        % (600 + i, i % 5, args[3]))
    time.sleep(0.3)
out('</pictures>\n'))")
                      .arg(pidFile));
  if (!HaveProgram(QStringLiteral("convert")))
    GTEST_SKIP() << "ImageMagick is missing";
  const auto host = MakeHost();
  std::vector<TPictureInfo> seen;
  std::vector<bool> runningAtNotify;
  // Looks up the plug-in's process at the moment a picture is handed over; had the host waited for
  // the end of the output, the process could be gone by then. The answer is true for the first two
  // pictures and false for the third, which asks the host to stop.
  auto notify = [&](const TPictureInfo &AInfo) {
    seen.push_back(AInfo);
    runningAtNotify.push_back(QFileInfo::exists(QStringLiteral("/proc/%1").arg(QString::fromLatin1(ReadAll(pidFile)))));
    return seen.size() < 3;
  };
  // A stop asked for by the callback is a normal end, so the call still returns true.
  ASSERT_TRUE(host->CallPictures(0, memAlbumPictures, {0, 0, QStringLiteral("Artist"), QStringLiteral("Album")}, notify));
  ASSERT_EQ(seen.size(), 3u);
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(runningAtNotify[i]);
    // The address was written with an escaped ampersand and has to arrive as a plain one.
    EXPECT_EQ(seen[i].FullSizeURL, QStringLiteral("https://pictures.example/%1?a=1&b=2").arg(i));
    EXPECT_EQ(seen[i].Width, int(600 + i));
    EXPECT_EQ(seen[i].ImageType, i);
    EXPECT_EQ(seen[i].Source, QStringLiteral("Album"));
    EXPECT_EQ(seen[i].Description, QStringLiteral("cover %1").arg(i));
    QByteArray size;
    // The call is over by now, so the thumbnail must still be readable after its plug-in has
    // ended. Its width, 60 + i, proves that it belongs to this picture.
    ASSERT_EQ(RunProgram(QStringLiteral("identify"), {"-format", "%wx%h", seen[i].ThumbnailFile}, &size), 0);
    EXPECT_EQ(size, QStringLiteral("%1x40").arg(60 + i).toLatin1());
  }
  // Stopped after the third: the process is gone and so is its folder.
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(QString::fromLatin1(ReadAll(pidFile)))));
  EXPECT_TRUE(CallFolders().isEmpty());

  // Told nothing, all five arrive; a stop from another thread ends the call too.
  seen.clear();
  ASSERT_TRUE(host->CallPictures(0, memAlbumPictures, {0, 0, QString(), QString()}, [&](const TPictureInfo &AInfo) {
    seen.push_back(AInfo);
    return true;
  }));
  EXPECT_EQ(seen.size(), 5u);
  // Atomic, because the other thread sets it while the call reads it.
  std::atomic<bool> stop = false;
  std::thread stopper([&] {
    QThread::msleep(400);
    stop = true;
  });
  QElapsedTimer clock;
  clock.start();
  seen.clear();
  // The script's pauses alone come to 5 * 0.3 = 1.5 seconds, so an end within 1300 ms is possible
  // only if the flag, set after 400 ms, cuts the call short. Unlike a stop by the callback, this
  // one makes the call return false.
  EXPECT_FALSE(host->CallPictures(0, memAlbumPictures, {0, 0, QString(), QString()}, [&](const TPictureInfo &AInfo) {
    seen.push_back(AInfo);
    return true;
  }, &stop));
  // The thread refers to local variables of this test, so it is joined before any check can end
  // it.
  stopper.join();
  EXPECT_LT(clock.elapsed(), 1300);
  EXPECT_LT(seen.size(), 5u);
}

TEST_F(PluginHostTest, AtMostTheLimitOfPluginsRunAtOnce)
{
  const QString running = MakeTempDir(QStringLiteral("running"));
  // Each run leaves a file named after its process, counts the files, waits and removes its own.
  // As the file is made before the count, the last to start sees all the others: with three at
  // once, one of them would answer 3.
  WriteFakePlugin(Folder, QStringLiteral("busy"), QStringLiteral("Busy"), QStringLiteral("lyrics"),
                  QStringLiteral(R"(mine = os.path.join('%1', str(os.getpid()))
open(mine, 'w').close()
now = len(os.listdir('%1'))
time.sleep(0.25)
os.remove(mine)
out(str(now)))")
                      .arg(running));
  THostLimits limits;
  limits.MaxProcesses = 2;
  const auto host = MakeHost(limits);
  std::vector<std::thread> threads;
  // Sized before the threads start, so each thread writes only to a slot of its own and nothing
  // moves meanwhile.
  std::vector<QByteArray> answers(6);
  for (size_t i = 0; i < answers.size(); ++i)
    threads.emplace_back([&, i] { answers[i] = host->Call(0, memLyrics, {0}).Text; });
  for (std::thread &t : threads)
    t.join();
  for (const QByteArray &a : answers) {
    // Comes first because an empty answer would turn into 0 and pass the limit below.
    ASSERT_FALSE(a.isEmpty());
    EXPECT_LE(a.toInt(), 2);
  }
}

TEST(PluginDescription, IsReadFromItsElement)
{
  struct TCase
  {
    const char *Text;
    bool Valid;
    const char *Name;
    int Type;
    std::vector<int> Capabilities;
  };
  // The name is trimmed, and it is the one attribute that must be there. A missing type or
  // supports counts as 0. The words in supports may have extra blanks between them, and an unknown
  // one is skipped without spoiling the rest.
  const TCase cases[] = {
      {R"(<plugin name="MusicBrainz Plug-in" version="2.1" internal-type="0" supports="track-info-files artist-mbid"/>)",
       true, "MusicBrainz Plug-in", 0, {capTrackInfoFiles, capArtistMBID}},
      {R"(<?xml version="1.0"?><plugin name=" Spaced " internal-type="3" supports="  lyrics  unknown configuration"/>)",
       true, "Spaced", 3, {capLyrics, capConfiguration}},
      {R"(<plugin name="Bare"/>)", true, "Bare", 0, {}},
      {R"(<plugin version="1"/>)", false, "", 0, {}},
      {R"(<other name="x"/>)", false, "", 0, {}},
      {"not xml", false, "", 0, {}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Text);
    const auto d = ParseDescription(c.Text);
    // Ends the test if a text is taken for valid or invalid wrongly, so the lines below read a
    // description only where one was expected.
    ASSERT_EQ(d.has_value(), c.Valid);
    if (!d)
      continue;
    EXPECT_EQ(d->Name, QString::fromLatin1(c.Name));
    EXPECT_EQ(d->InternalType, c.Type);
    quint32 expected = 0;
    // Each capability is the number of a bit. The whole mask is compared, so a capability too many
    // fails just like a missing one, and an empty list expects 0.
    for (int cap : c.Capabilities)
      expected |= 1u << cap;
    EXPECT_EQ(d->Capabilities, expected);
  }
}

} // namespace
} // namespace tavrin::test
