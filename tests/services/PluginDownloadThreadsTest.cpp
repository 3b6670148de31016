// The plug-in download threads over fake plug-ins: the multi-plug-in search, one plug-in's picture search with its
// limit, and the album search over many albums; each hands its results to this (the owner's) thread.

#include "services/online/plugins/PluginController.h"
#include "services/online/plugins/PluginDownloadThreads.h"

#include "common/FakePlugins.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

namespace tavrin::test {
namespace {

using namespace tavrin::plugins;

// Starts the thread and serves this thread's events until it ended.
void RunToEnd(QThread &AThread, int ATimeoutMs = 30000)
{
  QEventLoop loop;
  // The finished signal is emitted from the worker, so quit has to arrive as an event of this
  // thread. Connecting before start() and queueing the call also covers a thread that ends before
  // exec() runs: the posted quit waits for the loop, whereas a direct call would come too early
  // and be lost.
  QObject::connect(&AThread, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
  // A timeout ends only the loop, not the thread, which is why the assertion after exec() asks how
  // the loop came to end.
  QTimer::singleShot(ATimeoutMs, &loop, &QEventLoop::quit);
  AThread.start();
  loop.exec();
  ASSERT_TRUE(AThread.isFinished()) << "the thread did not end in time";
}

// Looks for the process's directory under /proc, so this needs Linux, and a process that has
// exited but has not been waited for still counts as alive. An empty pid file gives "/proc/",
// which exists, so the answer is then true and a check that the process is gone fails instead of
// passing by accident.
bool ProcessAlive(const QString &APidFile)
{
  return QFileInfo::exists(QStringLiteral("/proc/%1").arg(QString::fromLatin1(ReadAll(APidFile)).trimmed()));
}

class PluginDownloadThreadsTest : public ::testing::Test
{
protected:
  QString Folder = MakePluginFolder();
  QString Temp = MakeTempDir(QStringLiteral("calls"));
  // Read through the controller's callback at the time of each call; a type without an entry gives
  // an empty string.
  QMap<int, QString> Selection;
  // Created on the test's own thread and handed to each search as its owner, which is what brings
  // the callbacks back to this thread.
  QObject Owner;

  // Tests write their fake plug-ins into Folder first and then call this. The selection callback
  // holds this, so the controller must not outlive the fixture.
  std::unique_ptr<TPluginController> MakeController()
  {
    auto c = std::make_unique<TPluginController>(QStringList{Folder}, Temp, THostLimits{},
                                                 [this](int AType) { return Selection.value(AType); });
    c->EnsurePlugins();
    return c;
  }
  // A picture plug-in: as many pictures as the album (or artist) argument says, each noted in its pid file.
  void PicturePlugin(const QString &AFile, const QString &AName)
  {
    // arg() fills in only %1 (Temp) and %2 (the plug-in's file name); %d and %s are left for
    // Python. The pauses after each picture and before the closing tag give a search time to end
    // the process early. The .done file is written last, so it exists only if the script ran to
    // its end.
    WriteFakePlugin(Folder, AFile, AName, QStringLiteral("album-pictures artist-pictures"),
                    QStringLiteral(R"(import subprocess
open('%1/%2.pid', 'w').write(str(os.getpid()))
count = int(args[3] if member == 6 else args[2])
out('<pictures>')
for i in range(count):
    subprocess.run(['convert', '-size', '200x100', 'xc:blue', 't%d.png' % i], check=True)
    out('<picture><thumbnail>t%d.png</thumbnail><full-size-url>%s/%d</full-size-url><image-type>1</image-type>'
        '</picture>\n' % (i, '%2', i))
    time.sleep(0.05)
time.sleep(0.5)
out('</pictures>')
open('%1/%2.done', 'w').close())")
                        .arg(Temp, AFile));
  }
};

// Plug-in 0 fails and plug-in 1 answers, so each mode that has plug-ins must yield exactly one
// update, from index 1.
TEST_F(PluginDownloadThreadsTest, MultiPluginSearchHandsOnEachAnswer)
{
  WriteFakePlugin(Folder, QStringLiteral("a"), QStringLiteral("Failing"),
                  QStringLiteral("lyrics artist-info track-info-files track-info-audio-cd"), QStringLiteral("sys.exit(1)"));
  // Echoes the called member's number and its arguments as JSON, so the expected strings below pin
  // down the exact call, including title before artist.
  WriteFakePlugin(Folder, QStringLiteral("b"), QStringLiteral("Answering"),
                  QStringLiteral("lyrics artist-info track-info-files track-info-audio-cd"),
                  QStringLiteral("out(json.dumps([member] + args))"));
  const auto c = MakeController();
  struct TCase
  {
    TDownloadMode Mode;
    std::vector<int> Plugins;
    QString Answer;
  };
  // The closing 2 in each answer is the last constructor argument of the search. No plug-in here
  // offers album information, so that mode gets an empty plug-in list and must end without an
  // update.
  const TCase cases[] = {
      {dmLyrics, {0, 1}, QStringLiteral(R"([10, 1, "Title", "Artist", 2])")},
      {dmArtistInformation, {0, 1}, QStringLiteral(R"([12, 1, "Artist", 2])")},
      {dmTrackInformation, {0, 1}, QStringLiteral(R"([8, 1, "Title", "Artist", "<tracks/>", 2])")},
      {dmAudioCDInformation, {0, 1}, QStringLiteral(R"([14, 1, "<tracks/>", 2])")},
      {dmAlbumInformation, {}, QString()},
  };
  for (const TCase &t : cases) {
    SCOPED_TRACE(int(t.Mode));
    TMultiPluginDownloadThread search(*c, &Owner, t.Mode, QStringLiteral("Artist"), QStringLiteral("Title"),
                                      QStringLiteral("<tracks/>"), 2);
    std::vector<std::pair<int, QString>> updates;
    // Runs on the test's thread while RunToEnd serves events, so the vector needs no lock.
    search.OnUpdate = [&](int APlugin, const QString &AAnswer) {
      EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
      updates.emplace_back(APlugin, AAnswer);
    };
    EXPECT_EQ(search.Plugins(), t.Plugins);
    RunToEnd(search);
    if (t.Answer.isEmpty()) {
      EXPECT_TRUE(updates.empty());
    } else {
      // Must be fatal, since the next lines read the first element.
      ASSERT_EQ(updates.size(), 1u);
      EXPECT_EQ(updates[0].first, 1);
      EXPECT_EQ(updates[0].second, t.Answer);
    }
  }
}

TEST_F(PluginDownloadThreadsTest, AStopEndsTheRunningPluginAtOnce)
{
  const QString pid = Temp + QStringLiteral("/slow.pid");
  WriteFakePlugin(Folder, QStringLiteral("slow"), QStringLiteral("Slow"), QStringLiteral("lyrics"),
                  QStringLiteral("open('%1', 'w').write(str(os.getpid()))\ntime.sleep(30)").arg(pid));
  // If the search went on to this plug-in after the stop, its 30 seconds would break the time
  // limit below.
  WriteFakePlugin(Folder, QStringLiteral("slow2"), QStringLiteral("Slower"), QStringLiteral("lyrics"),
                  QStringLiteral("time.sleep(30)"));
  const auto c = MakeController();
  TMultiPluginDownloadThread search(*c, &Owner, dmLyrics, QStringLiteral("A"), QStringLiteral("T"), {}, 0);
  search.start();
  // Stopping before the script has written its pid would test nothing, and there would be no
  // process to look up afterwards.
  ASSERT_TRUE(WaitForFile(pid));
  QElapsedTimer clock;
  clock.start();
  search.Stop();
  // No events are served here, so the thread has to end without any help from this one.
  search.wait();
  EXPECT_LT(clock.elapsed(), 2500);
  EXPECT_FALSE(ProcessAlive(pid));
}

TEST_F(PluginDownloadThreadsTest, PictureSearchStopsAfterMoreThanItsLimit)
{
  if (!HaveProgram(QStringLiteral("convert")))
    GTEST_SKIP() << "ImageMagick is missing";
  PicturePlugin(QStringLiteral("p"), QStringLiteral("Pictures"));
  const auto c = MakeController();
  struct TCase
  {
    int MaxItems;
    TPluginDownloadMode Mode;
    int Reported;
    size_t Listed;
    bool Ended;  // by us, before the plug-in ended by itself
  };
  // The search ends at the first picture beyond the limit, and that picture is kept: with limit 2
  // and five on offer, three are listed; with limit 0, one. A limit of -1 takes all four and lets
  // the script finish.
  const TCase cases[] = {
      {2, pdmAlbum, 5, 3, true},
      {-1, pdmArtist, 4, 4, false},
      {0, pdmArtist, 4, 1, true},
  };
  for (const TCase &t : cases) {
    SCOPED_TRACE(t.MaxItems);
    TCoverList list;
    int updates = 0;
    // The count goes in as both text arguments, because the script reads a different one for
    // albums than for artists.
    TPluginDownloadThread search(c->Host(), &Owner, 0, t.Mode, QString::number(t.Reported),
                                 QString::number(t.Reported), &list, 0, true);
    search.MaxItems = t.MaxItems;
    // The new item is already the last in the list when the callback runs.
    search.OnUpdate = [&](TPluginDownloadThread &AThread) {
      ++updates;
      ASSERT_NE(AThread.CoverItem(), nullptr);
      EXPECT_EQ(AThread.CoverItem(), list.back().get());
    };
    // All cases share one plug-in. The second case leaves this file behind, and the third would
    // then seem to have run to its end.
    QFile::remove(Temp + QStringLiteral("/p.done"));
    RunToEnd(search);
    EXPECT_EQ(list.size(), t.Listed);
    EXPECT_EQ(updates, int(t.Listed));
    EXPECT_EQ(search.ResultCount(), int(t.Listed));
    EXPECT_NE(QFileInfo::exists(Temp + QStringLiteral("/p.done")), t.Ended);
    EXPECT_FALSE(ProcessAlive(Temp + QStringLiteral("/p.pid")));
    for (const auto &item : list) {
      EXPECT_EQ(item->PluginSource, QStringLiteral("Pictures"));
      EXPECT_EQ(item->ImageInfo.ImageType, 1);
      EXPECT_FALSE(item->ImageInfo.IsLocal);
      // The 200x100 thumbnail is drawn onto a square 128x128 canvas, while ImageInfo keeps the
      // width of the source picture.
      item->LoadPicture(nullptr, true);
      EXPECT_EQ(item->CanvasBitmap.size(), QSize(128, 128));
      EXPECT_EQ(item->ImageInfo.Width, 200);
    }
  }
}

TEST_F(PluginDownloadThreadsTest, AlbumSearchAsksEveryPluginForEachAlbum)
{
  if (!HaveProgram(QStringLiteral("convert")))
    GTEST_SKIP() << "ImageMagick is missing";
  PicturePlugin(QStringLiteral("p1"), QStringLiteral("First"));
  PicturePlugin(QStringLiteral("p2"), QStringLiteral("Second"));
  const auto c = MakeController();
  // Title, Locked and Initial are set before the search; State, Matches and Picture are what it
  // must leave behind.
  struct TAlbum
  {
    const char *Title;  // the number of pictures each plug-in has
    bool Locked;
    TAlbumInitialState Initial;
    TAlbumState State;
    int Matches;
    bool Picture;
  };
  const TAlbum table[] = {
      {"8", false, aisNoPicture, asFound, 1 + 5 + 5, false},  // the placeholder, then five of each
      {"3", true, aisNoPicture, asPending, 0, false},          // locked: not asked, no callback
      {"0", false, aisNoPicture, asFound, 1, false},           // only the placeholder: found
      {"0", false, aisUndefined, asNoResults, 0, false},
      {"2", false, aisUndefined, asFound, 4, true},  // no placeholder: the first picture shown at once
  };
  std::vector<std::unique_ptr<TTSAlbumItem>> albums;
  for (const TAlbum &a : table) {
    auto album = std::make_unique<TTSAlbumItem>();
    album->Album = QString::fromLatin1(a.Title);
    album->Locked = a.Locked;
    album->InitialState = a.Initial;
    albums.push_back(std::move(album));
  }
  // Here the limit of 5 is exact for each plug-in: of eight pictures on offer five are kept, not
  // six as with MaxItems above.
  TTSDownloadThead search(&albums, &Owner, c->Host(), 5);
  search.AssignPluginList({0, 1});
  std::vector<int> called;
  search.Callback = [&](TTSDownloadThead &AThread) { called.push_back(AThread.ActiveIndex()); };
  RunToEnd(search, 60000);
  // During the callback ActiveIndex is already one past the album just handled. Albums 0, 2, 3 and
  // 4 therefore report 1, 3, 4 and 5, and the locked album 1 leaves the gap at 2. Album 3 is
  // reported although it found nothing.
  EXPECT_EQ(called, (std::vector<int>{1, 3, 4, 5}));
  for (size_t i = 0; i < albums.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(albums[i]->State, table[i].State);
    EXPECT_EQ(albums[i]->TotalMatches(), table[i].Matches);
    EXPECT_EQ(!albums[i]->Picture.isEmpty(), table[i].Picture);
  }
  // The placeholder belongs to neither plug-in; it lands in the second branch but adds 0.
  int first = 0, second = 0;
  for (const auto &item : albums[0]->MatchList)
    (item->PluginSource == QLatin1String("First") ? first : second) += item->IsEmptyItem ? 0 : 1;
  EXPECT_EQ(first, 5);
  EXPECT_EQ(second, 5);
  EXPECT_EQ(albums[4]->AssignToBitmap().size(), QSize(128, 128));
}

TEST_F(PluginDownloadThreadsTest, CancellingAnAlbumSearchEndsItsPlugins)
{
  if (!HaveProgram(QStringLiteral("convert")))
    GTEST_SKIP() << "ImageMagick is missing";
  PicturePlugin(QStringLiteral("p1"), QStringLiteral("First"));
  const auto c = MakeController();
  std::vector<std::unique_ptr<TTSAlbumItem>> albums;
  for (int i = 0; i < 3; ++i) {
    albums.push_back(std::make_unique<TTSAlbumItem>());
    // Forty pictures with their pauses take at least 2.5 seconds per album, so three albums could
    // not finish within the 4 seconds allowed unless the cancel works.
    albums.back()->Album = QStringLiteral("40");
  }
  TTSDownloadThead search(&albums, &Owner, c->Host(), -1);
  search.AssignPluginList({0});
  int callbacks = 0;
  search.Callback = [&](TTSDownloadThead &) { ++callbacks; };
  // Fires inside RunToEnd's event loop, so the cancel comes from this thread while the first album
  // is still being searched.
  QTimer::singleShot(700, &Owner, [&] { search.CancelThread(); });
  QElapsedTimer clock;
  clock.start();
  RunToEnd(search);
  EXPECT_LT(clock.elapsed(), 4000);
  // Leaves open whether the interrupted album is still reported, but no later album may be.
  EXPECT_LE(callbacks, 1);
  EXPECT_FALSE(ProcessAlive(Temp + QStringLiteral("/p1.pid")));
}

TEST(TTSAlbumItem, CandidatesAndStateChanges)
{
  const QString folder = MakeTempDir(QStringLiteral("pictures"));
  const QString large = folder + QStringLiteral("/large.png");
  QImage(400, 200, QImage::Format_RGB888).save(large);
  const QString small = folder + QStringLiteral("/small.png");
  QImage(60, 30, QImage::Format_RGB888).save(small);

  TTSAlbumItem album;
  // On a new album this puts a placeholder at index 0 and the file at index 1, and makes the file
  // the active item.
  album.LoadCoverFromFile(large);
  EXPECT_EQ(album.TotalMatches(), 2);
  EXPECT_TRUE(album.MatchList[0]->IsEmptyItem);
  EXPECT_EQ(album.ActiveItem()->ImageInfo.Source, QStringLiteral("Local File"));
  EXPECT_TRUE(album.ActiveItem()->ImageInfo.IsLocal);
  EXPECT_EQ(album.ActiveItem()->ImageInfo.Width, 400);
  EXPECT_EQ(album.State, asFound);
  EXPECT_EQ(album.AssignToBitmap().size(), QSize(128, 128));

  album.LoadCoverFromFileNotFound(small);
  EXPECT_TRUE(album.LocalPictureNotFound);
  album.LoadCover();
  EXPECT_EQ(album.AssignToBitmap().size(), QSize(60, 30));  // a small picture stays as it is

  // An unreadable thumbnail leaves the picture as it was.
  const QByteArray before = album.Picture;
  album.ActiveItem()->ImageInfo.ThumbnailFile = folder + QStringLiteral("/missing.png");
  album.LoadCover();
  EXPECT_EQ(album.Picture, before);

  // Extra candidates and an index among them give Reset something to undo: it cuts the list back
  // to two entries, selects index 1 again and returns the state to pending.
  for (int i = 0; i < 3; ++i)
    album.MatchList.push_back(std::make_unique<TCoverItem>(false));
  album.InitialState = aisPicture;
  album.CoverIndex = 3;
  album.Reset();
  EXPECT_EQ(album.TotalMatches(), 2);
  EXPECT_EQ(album.CoverIndex, 1);
  EXPECT_EQ(album.State, asPending);

  struct TCase
  {
    TAlbumInitialState Initial;
    int CoverIndex;
    bool LocalChanged;
    bool Changed;
  };
  // An undefined start never counts as changed. Without an initial picture the unchanged index is
  // 0, and a changed local picture does not matter there. With one it is index 1, and a changed
  // local picture counts even when the index stays: {aisPicture, 1, true} is a change,
  // {aisPicture, 1, false} is not.
  const TCase cases[] = {
      {aisUndefined, 3, true, false}, {aisNoPicture, 0, true, false}, {aisNoPicture, 2, false, true},
      {aisPicture, 1, false, false},  {aisPicture, 1, true, true},    {aisPicture, 0, false, true},
  };
  for (const TCase &c : cases) {
    album.InitialState = c.Initial;
    album.CoverIndex = c.CoverIndex;
    album.LocalPictureChanged = c.LocalChanged;
    EXPECT_EQ(album.StateChanged(), c.Changed) << c.Initial << " " << c.CoverIndex << " " << c.LocalChanged;
  }
  // Revert, unlike Reset, drops the placeholder and the local picture too, and ActiveItem must
  // then give null.
  album.Revert();
  EXPECT_EQ(album.TotalMatches(), 0);
  EXPECT_EQ(album.ActiveItem(), nullptr);
  EXPECT_EQ(ImageTypeToText(4), QStringLiteral("CD"));
  EXPECT_EQ(ImageTypeToText(5), QString());
}

} // namespace
} // namespace tavrin::test
