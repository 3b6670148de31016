// The look-ups by acoustic fingerprint ids over a fake plug-in: which ids it is asked by, where the look-up stops,
// and the ids calculated on the way (fpcalc for real, the lookup service a stand-in on loopback).

#include "services/online/plugins/PUIDDownloadThreads.h"

#include "common/FakePlugins.h"
#include "common/LoopbackHttpServer.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

namespace tavrin::test {
namespace {

using namespace tavrin::plugins;

// Runs artist and album look-up threads over one scripted plug-in and compares what the plug-in
// was asked, what the thread notified and what it kept as its result. The script appends each
// question to a file in the temp folder, which the tests read back once the thread has ended. The
// fixture loads the plug-in into a shared host, each test builds its threads on that host, and the
// helper keeps an event loop going until a thread finishes. Handlers and the lookup service's
// environment variable are set before the start, so that they hold from the thread's first step.
void RunLookupToEnd(QThread &AThread)
{
  QEventLoop loop;
  // Queued, so a thread that ends before exec() still leaves its quit waiting for the loop; a
  // direct quit() before exec() would be lost.
  QObject::connect(&AThread, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
  // Ends the wait after 60 seconds, so a hung thread fails the check below and does not block the
  // run.
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  AThread.start();
  loop.exec();
  ASSERT_TRUE(AThread.isFinished());
}

class PUIDDownloadThreadsTest : public ::testing::Test
{
protected:
  QString Folder = MakePluginFolder();
  QString Temp = MakeTempDir(QStringLiteral("calls"));
  QObject Owner;
  std::shared_ptr<TPluginHost> Host;

  // Answers by the id it is asked: "artist-*" an artist, "album-*" an album, "none-*" an album that found nothing,
  // anything else nothing; every question is noted.
  void SetUp() override
  {
    // The question is noted before the asserts, so a call with wrong arguments still shows in the
    // file. Only %1 is filled in by arg(); the %s marks stay for Python.
    WriteFakePlugin(Folder, QStringLiteral("mb"), QStringLiteral("MusicBrainz Plug-in"),
                    QStringLiteral("artist-mbid album-mbid"), QStringLiteral(R"(open('%1/asked', 'a').write('%s:%s ' % (member, args[1]))
if member == 19: assert args[2:] == ['The Album', True, False], args
if member == 18: assert args[2:] == [True], args
if args[1].startswith('artist-'):
    out('<artist><framework-version>2</framework-version><s/><name>%s</name></artist>' % args[1])
elif args[1].startswith('album-'):
    out('<album><framework-version>2</framework-version><s/><title>%s</title></album>' % args[1])
elif args[1].startswith('none-'):
    out('<album><framework-version>2</framework-version><s>No data found</s></album>'))")
                        .arg(Temp));
    Host = std::make_shared<TPluginHost>(QStringList{Folder}, Temp);
    Host->ReadPlugins();
    ASSERT_EQ(Host->Count(), 1);
  }
  // No file means no question was put. trimmed() drops the blank the script writes after each
  // question.
  QString Asked()
  {
    const QString file = Temp + QStringLiteral("/asked");
    return QFileInfo::exists(file) ? QString::fromUtf8(ReadAll(file)).trimmed() : QString();
  }
};

TEST_F(PUIDDownloadThreadsTest, LookupsStopAtTheFirstUsefulAnswer)
{
  struct TCase
  {
    const char *Name;
    bool Album;
    std::vector<TPUIDItem> Files;
    QString Result;  // what the answer names
    QString Asked;
  };
  // In the third case "none-1" brings an album without data and "artist-2" an artist to an album
  // question, so the walk goes on; "album-3" ends it and "album-4" is not asked about.
  const TCase cases[] = {
      {"artist: the second file answers", false,
       {{"/a/1.mp3", "x-1"}, {"/a/2.mp3", "artist-2"}, {"/a/3.mp3", "artist-3"}}, "artist-2",
       "18:x-1 18:artist-2"},
      {"artist: a missing file without id is left out", false, {{"/missing.mp3", ""}, {"/a/1.mp3", "x-1"}}, "",
       "18:x-1"},
      {"album: an answer without an album tries the next", true,
       {{"/a/1.mp3", "none-1"}, {"/a/2.mp3", "artist-2"}, {"/a/3.mp3", "album-3"}, {"/a/4.mp3", "album-4"}},
       "album-3", "19:none-1 19:artist-2 19:album-3"},
      {"album: nothing", true, {{"/a/1.mp3", "x-1"}}, "", "19:x-1"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // The cases share one folder: with the file left in place, the second case would read "18:x-1
    // 18:artist-2 18:x-1".
    QFile::remove(Temp + QStringLiteral("/asked"));
    std::unique_ptr<TPUIDDownloadThread> lookup;
    if (c.Album)
      lookup = std::make_unique<TAlbumInfoPUIDDownloadThread>(Host, &Owner, 0, c.Files, QStringLiteral("The Album"),
                                                             QStringLiteral("key"));
    else
      lookup = std::make_unique<TArtistInfoPUIDDownloadThread>(Host, &Owner, 0, c.Files, QStringLiteral("key"));
    std::vector<QString> operations;
    lookup->UpdateEvent = [&](const TPUIDNotification &ANotice) {
      operations.push_back(ANotice.Operation + QLatin1Char(' ') + ANotice.ResultingPUID);
    };
    RunLookupToEnd(*lookup);
    EXPECT_EQ(Asked(), c.Asked);
    // The "<" of the closing tag makes the name the end of an element's text. With an empty Result
    // the search is for "<" alone, so the XML must hold no tag.
    EXPECT_EQ(lookup->ResultingXML().contains(c.Result + QLatin1Char('<')), !c.Result.isEmpty())
        << lookup->ResultingXML().toStdString();
    // No id was calculated: each file came with one or was missing.
    EXPECT_TRUE(lookup->UpdateList().empty());
    if (!c.Album && c.Result == QLatin1String("artist-2")) {
      EXPECT_EQ(operations, (std::vector<QString>{"Processing results x-1", "Processing results (downloading) x-1",
                                                  "Processing results artist-2",
                                                  "Processing results (downloading) artist-2"}));
    }
  }
}

TEST_F(PUIDDownloadThreadsTest, AFileWithoutIdGetsOneFirst)
{
  if (!HaveProgram(QStringLiteral("fpcalc")) || !HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "fpcalc or ffmpeg is missing";
  const QString sound = MakeTempDir(QStringLiteral("sound")) + QStringLiteral("/tone.flac");
  ASSERT_EQ(RunProgram(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-f", "lavfi", "-i",
                                                  "sine=frequency=523:duration=8", sound}),
            0);
  // mid(7) below cuts the seven characters of "artist-", which leaves the bare id the stub
  // answers.
  const QByteArray id = "artist-9ff43b6a-4f16-427c-93c2-92307ca505e0";
  // The lookup service answers an id of its own form; the plug-in is asked by it.
  LoopbackHttpServer stub(R"({"status":"ok","results":[{"id":"9ff43b6a-4f16-427c-93c2-92307ca505e0","score":0.9}]})",
                          "200 OK", "application/json");
  qputenv("TAVRIN_ACOUSTID_URL", "http://127.0.0.1:" + QByteArray::number(stub.Port()) + "/v2/lookup");
  TArtistInfoPUIDDownloadThread lookup(Host, &Owner, 0, {{sound, QString()}}, QStringLiteral("key"));
  std::vector<QString> operations;
  lookup.UpdateEvent = [&](const TPUIDNotification &ANotice) { operations.push_back(ANotice.Operation); };
  RunLookupToEnd(lookup);
  // The environment belongs to the whole process, so later tests would otherwise be sent to a stub
  // that has gone.
  qunsetenv("TAVRIN_ACOUSTID_URL");
  EXPECT_EQ(stub.Requests(), 1);
  const std::vector<TPUIDItem> computed = lookup.UpdateList();
  ASSERT_EQ(computed.size(), 1u);
  EXPECT_EQ(computed[0], (TPUIDItem{sound, QString::fromLatin1(id.mid(7))}));
  EXPECT_EQ(Asked(), QStringLiteral("18:") + QString::fromLatin1(id.mid(7)));
  EXPECT_EQ(operations, (std::vector<QString>{"Processing results", "Processing results (calculating PUID)",
                                              "Processing results (downloading)"}));
}

TEST_F(PUIDDownloadThreadsTest, APausedLookupEndsWhenTerminated)
{
  TArtistInfoPUIDDownloadThread lookup(Host, &Owner, 0, {{"/a/1.mp3", "x-1"}, {"/a/2.mp3", "artist-2"}},
                                       QStringLiteral("key"));
  // Paused before the start, so that no question can slip out first.
  lookup.PauseThread();
  lookup.start();
  QThread::msleep(200);
  lookup.TerminateThread();
  // The results are read only after the thread has ended; the pause must give way to the
  // termination within five seconds.
  ASSERT_TRUE(lookup.wait(5000));
  EXPECT_EQ(Asked(), QString());
  EXPECT_EQ(lookup.ResultingXML(), QString());
}

} // namespace
} // namespace tavrin::test
