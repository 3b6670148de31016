// The database track list's menus and search on a virtual X display, worked as a user works them: a right click
// on a row opens the list's pop-up menu, so does the menu key; a right click on the header opens its menu, whose
// "Columns" lists the column templates and loads the one clicked; typing letters jumps to the row whose title
// (the sort column) starts with them.
//
// The window runs in a child process of this test on Xvfb; the test drives it with xdotool and reads what it
// shows from a state file the child rewrites every tenth of a second. TAVRIN_SCREENSHOT_TO=<folder> keeps the
// pictures "track-list-menu.png" and "track-list-columns.png" of the screen.

#include "tracklists/database/DatabaseBrowserFileListView.h"

#include "TemplateTestFiles.h"
#include "TrackListWalk.h"

#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "database/DataModuleFixture.h"
#include "database/cache/TrackDataCache.h"
#include "shell/commands/ActionDataModule.h"
#include "tracklists/TrackListsRegistration.h"
#include "viewkit/columns/ColumnTemplate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrin::test {
namespace {

const char *const kMenusWalkDirVar = "TAVRIN_TRACKLIST_MENUS_DIR";

const char *const kMenusWalkTitles[] = {"Zebra Crossing", "alpha Song", "Morning 10", "Morning 9", "Quiet Hour",
                                        "Blue Train"};

// --- The child: the list over a small library, its state written for the test.

class TrackListMenusWalkChild : public DataModuleOnVolumeTest
{
};

// Where an item of an open menu is, on the screen; none when the menu is closed.
QJsonArray MenusWalkItem(QMenu *AMenu, const QString &AText)
{
  if (!AMenu || !AMenu->isVisible())
    return {};
  for (QAction *a : AMenu->actions())
    if (a->text() == AText)
      return WalkPoint(AMenu, AMenu->actionGeometry(a).center());
  return {};
}

void MenusWalkWriteState(const QString &AFile, TDatabaseBrowserFileListView &AView)
{
  QJsonObject state;
  const TTrackNodeModel &model = AView.NodeModel();
  state[QStringLiteral("rows")] = model.rowCount();
  const int title = model.IndexOfColumnId(QStringLiteral("cn_title"));
  const QModelIndex current = AView.Tree()->currentIndex();
  state[QStringLiteral("current")] = current.isValid() ? current.sibling(current.row(), title).data().toString() : QString();
  QJsonArray columns;
  for (const TTrackColumn &c : model.Columns())
    if (c.Visible)
      columns.append(c.ID);
  state[QStringLiteral("columns")] = columns;
  auto *list = AView.Tree()->findChild<QMenu *>(QStringLiteral("ListviewTBXPopupMenu"));
  auto *header = AView.Tree()->findChild<QMenu *>(QStringLiteral("HeaderTBXPopupMenu"));
  auto *cols = AView.Tree()->findChild<QMenu *>(QStringLiteral("ColsTBXSubmenuItem"));
  state[QStringLiteral("listMenu")] = list && list->isVisible();
  state[QStringLiteral("headerMenu")] = header && header->isVisible();
  state[QStringLiteral("columnsMenu")] = cols && cols->isVisible();
  auto *edit = AView.Tree()->findChild<QMenu *>(QStringLiteral("EditTBXSubmenuItem"));
  state[QStringLiteral("editMenu")] = edit && edit->isVisible();
  state[QStringLiteral("columnsItem")] = MenusWalkItem(header, QStringLiteral("Columns"));
  state[QStringLiteral("wideItem")] = MenusWalkItem(cols, QStringLiteral("Walk wide"));
  state[QStringLiteral("editItem")] = MenusWalkItem(list, QStringLiteral("Edit"));
  QHeaderView *h = AView.Tree()->header();
  state[QStringLiteral("header")] = WalkPoint(h->viewport(), QPoint(h->sectionViewportPosition(title) + 10, h->height() / 2));
  state[QStringLiteral("firstRow")] = WalkPoint(AView.Tree()->viewport(), QPoint(60, 8));
  state[QStringLiteral("window")] = QString::number(AView.window()->winId());
  WriteWalkState(AFile, state);
}

TEST_P(TrackListMenusWalkChild, Window)
{
  const QString dir = qEnvironmentVariable(kMenusWalkDirVar);
  if (dir.isEmpty())
    GTEST_SKIP() << "runs as the child of the on-display test";
  UseWalkListSettings(QStringLiteral("cn_title"));
  TRegTavrin &reg = *Glo()->Reg();
  int n = 0;
  for (const char *title : kMenusWalkTitles) {
    const int id = AddTrack(FVolume, QStringLiteral("/music/walk"), QStringLiteral("%1.mp3").arg(++n));
    Con().Execute(QStringLiteral("UPDATE tblDetail SET artist = ?, title = ?, album = ? WHERE detail_id = ?"),
                  {QStringLiteral("Walker"), QString::fromUtf8(title), QStringLiteral("Walk"), id});
  }
  // Two column templates of the database lists beside the defaults.
  RegisterTrackLists();
  const QString folder = Glo()->GetTemplateRoot() + QStringLiteral("Columns/");
  QDir().mkpath(folder);
  const auto write = [&](const QString &AName, const QString &ADescription, const QStringList &AKeys) {
    WriteColumnTemplate(folder + AName, ADescription, AKeys, 180);
    return folder + AName;
  };
  const QString narrow = write(QStringLiteral("walk-narrow.xml"), QStringLiteral("Walk narrow"),
                               {QStringLiteral("cn_title"), QStringLiteral("cn_artist")});
  write(QStringLiteral("walk-wide.xml"), QStringLiteral("Walk wide"),
        {QStringLiteral("cn_artist"), QStringLiteral("cn_title"), QStringLiteral("cn_album"), QStringLiteral("cn_filename")});
  reg.SetDBE_ColumnFile(narrow);

  QWidget window;
  window.setObjectName(QStringLiteral("TrackListMenusWalkWindow"));
  window.setWindowTitle(QStringLiteral("Tavrin track list"));
  TActionDataModule actions(&window);
  TActionDataModule::SetInstance(&actions);
  auto *layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  std::unique_ptr<TDatabaseBrowserFileListView> view =
      TTavrinAbstractBrowserSubViewFrame::CreateView<TDatabaseBrowserFileListView>(true);
  view->setParent(&window);
  layout->addWidget(view.get());
  window.resize(900, 420);
  window.move(0, 0);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Every track: the list with no condition.
  view->OnTavrinEvent(qfResetFilter, QVariant(), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->NodeModel().rowCount() == int(std::size(kMenusWalkTitles)); }, 30000));

  const QString stateFile = dir + QStringLiteral("/state.json");
  QTimer writer;
  QObject::connect(&writer, &QTimer::timeout, &window, [&] { MenusWalkWriteState(stateFile, *view); });
  writer.start(100);
  EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(dir + QStringLiteral("/quit")); }, 180000));
  writer.stop();
  view->setParent(nullptr);
  TActionDataModule::SetInstance(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Engines, TrackListMenusWalkChild, ::testing::Values(TTestEngine::Sqlite), EngineName);

// --- The test: Xvfb, xdotool.

class TrackListMenusOnDisplay : public TrackListWalk
{
protected:
  bool WaitFlag(const char *AName, bool AValue)
  {
    return WaitState([&](const QJsonObject &s) { return s[QLatin1String(AName)].toBool() == AValue; });
  }
  bool Key(const QString &AKey) { return Xdo({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), AKey}).has_value(); }
  void Screenshot(const QString &AName)
  {
    const QString keep = qEnvironmentVariable("TAVRIN_SCREENSHOT_TO");
    if (!keep.isEmpty() && HaveProgram(QStringLiteral("import")))
      DisplayTool(Display, QStringLiteral("import"),
                  {QStringLiteral("-display"), Display, QStringLiteral("-window"), QStringLiteral("root"),
                   QStringLiteral("-crop"), QStringLiteral("900x420+0+0"), keep + QLatin1Char('/') + AName});
  }
};

TEST_F(TrackListMenusOnDisplay, RightClickMenuKeyHeaderColumnsAndTyping)
{
  if (Display.isEmpty())
    GTEST_SKIP() << "no Xvfb or xdotool";
  FDir = MakeTempDir(QStringLiteral("menuswalk"));
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  UseDisplayEnvironment(env, Display);
  env.insert(QString::fromLatin1(kMenusWalkDirVar), FDir);
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=Engines/TrackListMenusWalkChild.Window/Sqlite")});
  ASSERT_TRUE(child.waitForStarted());
  ASSERT_TRUE(WaitState([](const QJsonObject &s) { return s[QStringLiteral("rows")].toInt() == 6; }))
      << "the window did not come up";

  // A right click on a row: the list's menu; Escape closes it.
  ASSERT_TRUE(Click(State()[QStringLiteral("firstRow")], 3));
  ASSERT_TRUE(WaitFlag("listMenu", true));
  // Its "Edit" submenu open for the picture.
  ASSERT_TRUE(WaitState([](const QJsonObject &s) { return s[QStringLiteral("editItem")].toArray().size() == 2; }));
  const QJsonArray edit = State()[QStringLiteral("editItem")].toArray();
  Xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(edit[0].toInt()),
       QString::number(edit[1].toInt())});
  ASSERT_TRUE(WaitFlag("editMenu", true));
  Screenshot(QStringLiteral("track-list-menu.png"));
  ASSERT_TRUE(Key(QStringLiteral("Escape")));
  ASSERT_TRUE(Key(QStringLiteral("Escape")));
  ASSERT_TRUE(WaitFlag("listMenu", false));

  // The menu key opens it at the current row.
  ASSERT_TRUE(Click(State()[QStringLiteral("firstRow")]));
  ASSERT_TRUE(Key(QStringLiteral("Menu")));
  ASSERT_TRUE(WaitFlag("listMenu", true));
  ASSERT_TRUE(Key(QStringLiteral("Escape")));
  ASSERT_TRUE(WaitFlag("listMenu", false));

  // Typing in the list (sorted by title): the row whose title starts with the letters.
  ASSERT_TRUE(Click(State()[QStringLiteral("firstRow")]));
  ASSERT_TRUE(Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("50"), QStringLiteral("qu")})
                  .has_value());
  EXPECT_TRUE(WaitState([](const QJsonObject &s) { return s[QStringLiteral("current")].toString() == "Quiet Hour"; }))
      << State()[QStringLiteral("current")].toString().toStdString();

  // A right click on the header: its menu; "Columns" lists the templates; the one clicked is loaded and kept.
  ASSERT_TRUE(Click(State()[QStringLiteral("header")], 3));
  ASSERT_TRUE(WaitFlag("headerMenu", true));
  ASSERT_TRUE(WaitState([](const QJsonObject &s) { return s[QStringLiteral("columnsItem")].toArray().size() == 2; }));
  ASSERT_TRUE(Click(State()[QStringLiteral("columnsItem")]));
  ASSERT_TRUE(WaitFlag("columnsMenu", true));
  ASSERT_TRUE(WaitState([](const QJsonObject &s) { return s[QStringLiteral("wideItem")].toArray().size() == 2; }));
  Screenshot(QStringLiteral("track-list-columns.png"));
  ASSERT_TRUE(Click(State()[QStringLiteral("wideItem")]));
  EXPECT_TRUE(WaitState([](const QJsonObject &s) {
    return s[QStringLiteral("columns")].toArray() ==
           QJsonArray{QStringLiteral("cn_artist"), QStringLiteral("cn_title"), QStringLiteral("cn_album"),
                      QStringLiteral("cn_filename")};
  })) << QJsonDocument(State()).toJson().constData();
  EXPECT_FALSE(State()[QStringLiteral("headerMenu")].toBool());

  QFile(FDir + QStringLiteral("/quit")).open(QIODevice::WriteOnly);
  EXPECT_TRUE(child.waitForFinished(60000));
  EXPECT_EQ(child.exitCode(), 0);
  QDir(FDir).removeRecursively();
}

} // namespace
} // namespace tavrin::test
