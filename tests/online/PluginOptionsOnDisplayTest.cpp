// The options' plug-in pages on a virtual X display of 1280x800, as a new user who has put two plug-ins into the
// plug-in folder of their data folder: the download page lists the lyrics plug-in checked; the user picks its row
// and presses "Configure...", which starts the plug-in's own settings. The window is this test program itself, run
// again with the child test's filter; it tells what happens in a report file. Set TAVRIN_OPTIONS_PLUGINS_SCREENSHOT
// to a file to keep the picture (docs/screenshots/options-plugins.png).

#include "../ui/ProgramOnDisplay.h"

#include "../ui/FreshSettings.h"
#include "common/FakePlugins.h"
#include "core/global/Z9Global.h"
#include "core/global/Z9GlobalServices.h"
#include "foundation/UserFolders.h"
#include "services/online/plugins/PluginController.h"
#include "shell/options/SettingsForm.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

namespace tavrin {
namespace {

// Starts this test program a second time as the window under test and works it with mouse clicks
// from outside. The variable named here carries the report file's path to the child and also tells
// it that it was started on purpose; without it the child test skips itself. The child writes
// tab-separated lines with its window place, button positions and results, and the parent waits
// for these lines before it clicks. The "ready" line comes after the positions, so the parent can
// rely on them once it has seen it.
const char *const kOptionsPluginsReport = "TAVRIN_OPTIONS_PLUGINS_REPORT";

class ProgramPluginFactory : public TZ9GlobalServiceFactory
{
public:
  // Without host limits or a selection callback, unlike the controller of the unit tests; the
  // folders are the defaults for AFolder.
  std::unique_ptr<IPluginController> CreatePluginController(const QString &AFolder) override
  {
    return std::make_unique<TPluginController>(TPluginController::DefaultFolders(AFolder), TempFolder());
  }
};

TEST(OptionsPluginsOnDisplayChild, ShowsThePages)
{
  test::TChildReport out(kOptionsPluginsReport);
  if (!out.Asked())
    GTEST_SKIP() << "run by OptionsPluginsOnDisplay";
  ASSERT_TRUE(out.IsOpen());
  auto say = [&](const QString &ALine) { out.Say(ALine); };
  test::UseFreshSettings();
  // The second default folder is the one used for the user's plug-ins; at() needs the list to have
  // at least two entries.
  const QString folder = TPluginController::DefaultFolders(QString()).at(1);
  QDir().mkpath(folder);
  // Sets the owner's rights and no others, whatever the umask gave the new folder.
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  const QString lyrics = test::WriteFakePlugin(folder, QStringLiteral("bolt-lyrics"), QStringLiteral("Bolt Lyrics"),
                                               QStringLiteral("lyrics configuration"), QStringLiteral("out('')"));
  test::WriteFakePlugin(folder, QStringLiteral("cover-search"), QStringLiteral("Cover Search"),
                        QStringLiteral("album-pictures artist-pictures artist-info"), QStringLiteral("out('')"));
  // The factory and the plug-ins must be in place before InitializePlugins, and that before the
  // form opens, so that the page has something to list.
  SetGlobalServiceFactory(std::make_unique<ProgramPluginFactory>());
  Glo()->InitializePlugins();

  QPointer<TSettingsForm> form = TSettingsForm::ShowPluginOptions(3);
  ASSERT_TRUE(form);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  form->setGeometry(100, 50, 1000, 680);
  QTest::qWait(400);
  const QRect frame = form->frameGeometry();
  say(QStringLiteral("place\t%1\t%2\t%3\t%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()));
  auto *view = form->findChild<QTreeView *>(QStringLiteral("PluginsVST"));
  ASSERT_NE(view, nullptr);
  QStringList rows;
  for (int r = 0; r < view->model()->rowCount(); ++r) {
    const QModelIndex i = view->model()->index(r, 0);
    // A trailing "+" marks a checked row, so name and state travel in one field.
    rows << i.data().toString() + (i.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStringLiteral("+") : QString());
  }
  const QRect row = view->visualRect(view->model()->index(0, 0));
  // Three quarters along the row, because a click on the check box at its start would toggle the
  // plug-in instead of just picking the row. A row 200 wide is clicked about 150 from its left
  // edge.
  const QPoint rowAt = view->viewport()->mapToGlobal(row.center() + QPoint(row.width() / 4, 0));
  say(QStringLiteral("button\trow\t%1\t%2").arg(rowAt.x()).arg(rowAt.y()));
  say(test::ButtonLine(QStringLiteral("configure"), form->findChild<QPushButton *>(QStringLiteral("Button2"))));
  say(QStringLiteral("ready\t") + rows.join(QLatin1Char('|')));
  // The fake's settings leave a ".configured" file beside the plug-in. Waiting here also keeps the
  // event loop running, without which the parent's clicks would not be handled.
  const bool configured = QTest::qWaitFor([&] { return QFile::exists(lyrics + QStringLiteral(".configured")); }, 60000);
  say(QStringLiteral("configured\t%1").arg(configured));
  // The form goes before the plug-ins are set up again without the factory. If it was already
  // destroyed, the QPointer is null and the delete does nothing.
  delete form;
  SetGlobalServiceFactory(nullptr);
  Glo()->InitializePlugins();
}

class OptionsPluginsOnDisplay : public test::TProgramOnDisplay
{
protected:
  void SetUp() override { SetUpDisplay(QStringLiteral("1280x800x24"), QStringLiteral("optionsplugins")); }
  QPoint Button(const QString &AName) const
  {
    QString line;
    // One second is enough, since the child reports its buttons before "ready". The tab after the
    // name keeps a longer name from matching.
    EXPECT_TRUE(WaitForLine([&](const QString &l) { return l.startsWith(QStringLiteral("button\t") + AName + u'\t'); }, 0,
                            1000, &line));
    const QStringList f = line.split(QLatin1Char('\t'));
    return f.size() == 4 ? QPoint(f[2].toInt(), f[3].toInt()) : QPoint();
  }
};

TEST_F(OptionsPluginsOnDisplay, ListsTheUsersPluginsAndConfiguresOne)
{
  qputenv(kOptionsPluginsReport, FReport.toLocal8Bit());
  StartProgram(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_filter=OptionsPluginsOnDisplayChild.ShowsThePages")});
  // The child has its own copy of the environment by now; left set, the variable would make the
  // child test run in this process too.
  qunsetenv(kOptionsPluginsReport);
  QString ready;
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l.startsWith(QLatin1String("ready\t")); }, 0, 60000, &ready));
  // Cover Search is in the same folder but offers no lyrics, so it must not be listed here.
  EXPECT_EQ(ready.toStdString(), "ready\tBolt Lyrics+");
  ShootReportedWindow(QSize(1280, 800), QStringLiteral("options-plugins.png"), "TAVRIN_OPTIONS_PLUGINS_SCREENSHOT");
  ASSERT_TRUE(ClickAt(Button(QStringLiteral("row"))));
  QTest::qWait(300);
  ASSERT_TRUE(ClickAt(Button(QStringLiteral("configure"))));
  QString configured;
  // Ten seconds longer than the child's own wait, so that its "configured 0" can still arrive and
  // be compared.
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l.startsWith(QLatin1String("configured\t")); }, 0, 70000,
                          &configured));
  EXPECT_EQ(configured.toStdString(), "configured\t1");
}

} // namespace
} // namespace tavrin
