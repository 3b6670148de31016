// Rows of the database track list dragged onto the play queue on a virtual X display, as a user drags them
// (xdotool: a click, a Shift+click, a press on a selected row, a move over the queue in steps, a release). The
// list's selection is cleared as the drag enters the queue, so the queue can only have what the drag carried:
// it holds the two dragged files, and the drop's own data named them.
//
// The window runs in a child process of this test on Xvfb; the test drives it with xdotool and reads what it
// shows from a state file the child rewrites every tenth of a second.

#include "playlists/nowplaying/NowPlayingFrame.h"
#include "tracklists/database/DatabaseBrowserFileListView.h"

#include "tracklists/TrackListWalk.h"

#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "database/DataModuleFixture.h"
#include "services/player/NullPlayer.h"
#include "services/playlists/PLSDataModule.h"
#include "services/playlists/TrackSelection.h"
#include "viewkit/selection/SelectionManager.h"
#include "ui/dragdrop/TrackMimeData.h"

#include <QDir>
#include <QDropEvent>
#include <QEvent>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace tavrin::test {
namespace {

const char *const kTrackDropWalkDirVar = "TAVRIN_TRACK_DROP_DIR";

class TTrackDropWalkPlayer : public TNullPlayer
{
public:
  bool IsSupported(const QString &AFilename) const override { return AFilename.endsWith(QLatin1String(".mp3")); }
};

// Watches the queue's list: clears the track list's selection when a drag enters, keeps the files a drop's data
// carried.
class TTrackDropWatch : public QObject
{
public:
  explicit TTrackDropWatch(QTreeView *ASource) : FSource(ASource) {}
  QStringList Carried;
  bool Cleared = false;

protected:
  bool eventFilter(QObject *, QEvent *AEvent) override
  {
    if (AEvent->type() == QEvent::DragEnter && !Cleared) {
      FSource->selectionModel()->clearSelection();
      Cleared = true;
    }
    if (AEvent->type() == QEvent::Drop)
      if (const std::optional<TTrackDrag> drag = TTrackMimeData::Read(static_cast<QDropEvent *>(AEvent)->mimeData()))
        for (const TDraggedTrack &t : drag->Tracks)
          Carried << QFileInfo(t.Filename).fileName();
    return false;
  }

private:
  QTreeView *FSource;
};

// The list's selection handed to the playlist data module, as the program hands it (what the enqueue commands
// take): a drop that read the selection would find it empty.
class TTrackDropWalkSelection : public ITrackSelection
{
public:
  explicit TTrackDropWalkSelection(QTreeView *ATree) : FTree(ATree) {}
  std::vector<TTrackSelectionNode> Nodes(bool) const override
  {
    TSelectionManager rows;
    rows.SetActiveTree(FTree);
    std::vector<TTrackSelectionNode> nodes;
    for (const TSelectionManager::TRow &row : rows.SelectedRows())
      if (const TTrackPtr track = rows.GetNodeInfo(row.Index); track && row.Kind != tnkGroup) {
        TTrackSelectionNode node;
        node.Kind = row.Kind;
        node.Track = *track;
        nodes.push_back(std::move(node));
      }
    return nodes;
  }

private:
  QTreeView *FTree;
};

class TrackDropWalkChild : public DataModuleOnVolumeTest
{
};

TEST_P(TrackDropWalkChild, Window)
{
  const QString dir = qEnvironmentVariable(kTrackDropWalkDirVar);
  if (dir.isEmpty())
    GTEST_SKIP() << "runs as the child of the on-display test";
  UseWalkListSettings(QStringLiteral("cn_filename"));
  // The list drags only files that are on disk.
  const QString music = dir + QStringLiteral("/music");
  QDir().mkpath(music);
  for (int n = 1; n <= 4; ++n) {
    const QString name = QStringLiteral("%1 Walk.mp3").arg(n);
    WriteAll(music + QLatin1Char('/') + name, "x");
    const int id = AddTrack(FVolume, music, name);
    Con().Execute(QStringLiteral("UPDATE tblDetail SET artist = ?, title = ? WHERE detail_id = ?"),
                  {QStringLiteral("Walker"), QStringLiteral("Walk %1").arg(n), id});
  }
  TTavrinSession session{QStringList()};
  TTrackDropWalkPlayer player;
  TPLSDataModule module(&Con(), &session, false);
  module.SetRecentFile(dir + QStringLiteral("/recent.xml"));
  module.SetPlayer(&player);

  QWidget window;
  window.setWindowTitle(QStringLiteral("Tavrin track drop"));
  auto *layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  std::unique_ptr<TDatabaseBrowserFileListView> list =
      TTavrinAbstractBrowserSubViewFrame::CreateView<TDatabaseBrowserFileListView>(true);
  std::unique_ptr<TNowPlayingFrame> queue =
      TTavrinAbstractBrowserSubViewFrame::CreateView<TNowPlayingFrame>(false, &module, &session);
  queue->SetColumnsFile(dir + QStringLiteral("/apcolumns.xml"));
  queue->InitializeColumns();
  queue->SetCommandGuard([](bool) { return true; });
  queue->Populate();
  list->setParent(&window);
  queue->setParent(&window);
  layout->addWidget(list.get());
  layout->addWidget(queue.get());
  TTrackDropWalkSelection selection(list->Tree());
  module.SetTrackSelection(&selection);
  TTrackDropWatch watch(list->Tree());
  queue->Tree()->viewport()->installEventFilter(&watch);
  window.resize(900, 600);
  window.move(0, 0);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  list->OnTavrinEvent(qfResetFilter, QVariant(), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->NodeModel().rowCount() == 4; }, 30000));

  const QString stateFile = dir + QStringLiteral("/state.json");
  QTimer writer;
  QObject::connect(&writer, &QTimer::timeout, &window, [&] {
    QJsonObject state;
    state[QStringLiteral("rows")] = list->NodeModel().rowCount();
    QTreeView *tree = list->Tree();
    const auto rowPoint = [tree](int ARow) {
      return WalkPoint(tree->viewport(), tree->visualRect(tree->model()->index(ARow, 0)).center() + QPoint(40, 0));
    };
    state[QStringLiteral("row1")] = rowPoint(1);
    state[QStringLiteral("row2")] = rowPoint(2);
    state[QStringLiteral("queue")] = WalkPoint(queue->Tree()->viewport(), queue->Tree()->viewport()->rect().center());
    state[QStringLiteral("selected")] = int(tree->selectionModel()->selectedRows().size());
    state[QStringLiteral("cleared")] = watch.Cleared;
    state[QStringLiteral("carried")] = QJsonArray::fromStringList(watch.Carried);
    QStringList files;
    for (int i = 0; i < module.NowPlayingList().EntryCount(); ++i)
      files << QFileInfo(module.NowPlayingList().GetEntry(i)->Filename).fileName();
    state[QStringLiteral("queued")] = QJsonArray::fromStringList(files);
    WriteWalkState(stateFile, state);
  });
  writer.start(100);
  EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(dir + QStringLiteral("/quit")); }, 180000));
  writer.stop();
  queue->Tree()->viewport()->removeEventFilter(&watch);
  module.SetTrackSelection(nullptr);
  list->setParent(nullptr);
  queue->setParent(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Engines, TrackDropWalkChild, ::testing::Values(TTestEngine::Sqlite), EngineName);

class TrackDropOnDisplay : public TrackListWalk
{
protected:
  bool MoveTo(int AX, int AY)
  {
    return Xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(AX), QString::number(AY)})
        .has_value();
  }
};

TEST_F(TrackDropOnDisplay, TheQueueTakesWhatTheDragCarriedNotWhatIsSelectedWhenItLands)
{
  if (Display.isEmpty())
    GTEST_SKIP() << "no Xvfb or xdotool";
  FDir = MakeTempDir(QStringLiteral("trackdrop"));
  QProcess child;
  ASSERT_TRUE(StartWalkChild(child, kTrackDropWalkDirVar, QStringLiteral("Engines/TrackDropWalkChild.Window/Sqlite")));
  ASSERT_TRUE(WaitState([](const QJsonObject &s) { return s[QStringLiteral("rows")].toInt() == 4; }))
      << "the window did not come up";

  // Rows 2 and 3 ("2 Walk.mp3", "3 Walk.mp3") selected by a click and a Shift+click.
  ASSERT_TRUE(Click(State()[QStringLiteral("row1")]));
  ASSERT_TRUE(Xdo({QStringLiteral("keydown"), QStringLiteral("shift")}).has_value());
  ASSERT_TRUE(Click(State()[QStringLiteral("row2")]));
  ASSERT_TRUE(Xdo({QStringLiteral("keyup"), QStringLiteral("shift")}).has_value());
  ASSERT_TRUE(WaitState([](const QJsonObject &s) { return s[QStringLiteral("selected")].toInt() == 2; }));

  // Pressed on the first of them, moved past the drag distance and on over the queue in steps, released there.
  const QJsonArray from = State()[QStringLiteral("row1")].toArray(), to = State()[QStringLiteral("queue")].toArray();
  ASSERT_TRUE(MoveTo(from[0].toInt(), from[1].toInt()));
  ASSERT_TRUE(Xdo({QStringLiteral("mousedown"), QStringLiteral("1")}).has_value());
  for (int step = 1; step <= 10; ++step)
    ASSERT_TRUE(MoveTo(from[0].toInt() + (to[0].toInt() - from[0].toInt()) * step / 10,
                       from[1].toInt() + (to[1].toInt() - from[1].toInt()) * step / 10));
  // The drag is over the queue once the child cleared the list's selection.
  ASSERT_TRUE(WaitState([](const QJsonObject &s) { return s[QStringLiteral("cleared")].toBool(); }))
      << QJsonDocument(State()).toJson().constData();
  ASSERT_TRUE(MoveTo(to[0].toInt() + 3, to[1].toInt() + 3));
  ASSERT_TRUE(Xdo({QStringLiteral("mouseup"), QStringLiteral("1")}).has_value());

  const QJsonArray dragged{QStringLiteral("2 Walk.mp3"), QStringLiteral("3 Walk.mp3")};
  EXPECT_TRUE(WaitState([&](const QJsonObject &s) { return s[QStringLiteral("queued")].toArray() == dragged; }))
      << QJsonDocument(State()).toJson().constData();
  EXPECT_EQ(State()[QStringLiteral("carried")].toArray(), dragged) << "the drop's data named the dragged files";
  EXPECT_EQ(State()[QStringLiteral("selected")].toInt(), 0) << "nothing was selected when the drop landed";

  EXPECT_TRUE(QuitWalkChild(child));
  QDir(FDir).removeRecursively();
}

} // namespace
} // namespace tavrin::test
