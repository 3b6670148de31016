// "Action Manager" on a virtual X display of 1024x768, used from the keyboard alone: Insert opens "Select Action",
// the kind and its fields are chosen by typing, Return takes the action; Ctrl+Up moves a row; Escape leaves
// "Select Action" without a change; Alt+R runs, which hands over a saved script. The window is this test program
// itself, run again with the child test's filter; it tells what happens in a report file. Set
// TAVRIN_ACTION_MANAGER_SCREENSHOT and TAVRIN_SELECT_ACTION_SCREENSHOT to files to keep the pictures
// (docs/screenshots/action-manager.png, select-action.png).

#include "../ui/ProgramOnDisplay.h"

#include "../ui/FreshSettings.h"
#include "common/TestTranslation.h"
#include "tagtools/actions/ui/TagAdjustForm.h"
#include "tagtools/actions/ui/TagAdjustSelectActionForm.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

const char *const kActionManagerReport = "TAVRIN_ACTION_MANAGER_REPORT";

// Tells of each Select Action shown and of the kind chosen in it.
class TSelectActionWatcher : public QObject
{
public:
  explicit TSelectActionWatcher(std::function<void(const QString &)> ASay) : FSay(std::move(ASay)) {}

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override
  {
    if (AEvent->type() == QEvent::Show)
      if (auto *form = qobject_cast<QWidget *>(AWatched); form && form->objectName() == QLatin1String("TagAdjustSelectActionForm")) {
        auto *select = static_cast<TTagAdjustSelectActionForm *>(form);
        if (!select->property("Watched").toBool()) {
          select->setProperty("Watched", true);
          connect(select->ActionComboBox(), &QComboBox::currentIndexChanged, select,
                  [this](int AIndex) { FSay(QStringLiteral("kind\t%1").arg(AIndex)); });
        }
        FSay(QStringLiteral("select"));
      }
    return QObject::eventFilter(AWatched, AEvent);
  }

private:
  std::function<void(const QString &)> FSay;
};

TEST(ActionManagerOnDisplayChild, ShowsTheWindow)
{
  test::TChildReport out(kActionManagerReport);
  if (!out.Asked())
    GTEST_SKIP() << "run by ActionManagerOnDisplay";
  ASSERT_TRUE(out.IsOpen());
  auto say = [&](const QString &ALine) { out.Say(ALine); };
  test::UseFreshSettings();
  test::TestTranslation();
  TSelectActionWatcher watcher(say);
  qApp->installEventFilter(&watcher);
  bool done = false;
  TTagAdjustForm *form = TTagAdjustForm::AdjustTags(nullptr, [&](bool ARun, const QString &AScript) {
    say(QStringLiteral("closed\t%1\t%2").arg(ARun ? 1 : 0).arg(AScript));
    done = true;
  });
  QAbstractItemModel *model = form->VST()->model();
  const auto rows = [&] {
    QStringList texts;
    for (int i = 0; i < model->rowCount(); ++i)
      texts << model->index(i, 0).data().toString();
    say(QStringLiteral("rows\t%1\t%2").arg(model->rowCount()).arg(texts.join(QLatin1Char('|'))));
  };
  QObject::connect(model, &QAbstractItemModel::modelReset, form, rows);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  const QRect frame = form->frameGeometry();
  say(QStringLiteral("place\t%1\t%2\t%3\t%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()));
  say(QStringLiteral("ready"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 120000));
  qApp->removeEventFilter(&watcher);
}

class ActionManagerOnDisplay : public test::TProgramOnDisplay
{
protected:
  void SetUp() override { SetUpDisplay(QStringLiteral("1024x768x24"), QStringLiteral("actionmanager")); }
  bool Keys(const QStringList &AKeys) const
  {
    return Xdo(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80")} + AKeys);
  }
  bool Type(const QString &AText) const
  {
    return Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), AText});
  }
  bool WaitFor(const QString &ALine, qsizetype AFrom = 0) const
  {
    return WaitForLine([&](const QString &l) { return l == ALine; }, AFrom, 15000);
  }
  // Opens Select Action and chooses the kind by moving down the list of kinds.
  void ChooseKind(int AKind)
  {
    const qsizetype from = Lines().size();
    ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), FindWindow(QStringLiteral("Action Manager"))}));
    ASSERT_TRUE(Keys({QStringLiteral("Insert")}));
    ASSERT_TRUE(WaitFor(QStringLiteral("select"), from));
    ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), FindWindow(QStringLiteral("Select Action"))}));
    QStringList downs;
    for (int i = 0; i < AKind; ++i)
      downs << QStringLiteral("Down");
    ASSERT_TRUE(Keys(downs));
    ASSERT_TRUE(WaitFor(QStringLiteral("kind\t%1").arg(AKind), from));
  }
};

TEST_F(ActionManagerOnDisplay, PutsAScriptTogetherFromTheKeyboardAndRunsIt)
{
  qputenv(kActionManagerReport, FReport.toLocal8Bit());
  StartProgram(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ActionManagerOnDisplayChild.ShowsTheWindow")});
  qunsetenv(kActionManagerReport);
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("ready"); }, 0, 90000));

  // Switch Title with Album: the field lists are searched by typing.
  ChooseKind(6);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(Keys({QStringLiteral("Tab")}));
  ASSERT_TRUE(Type(QStringLiteral("Title")));
  ASSERT_TRUE(Keys({QStringLiteral("Tab")}));
  ASSERT_TRUE(Type(QStringLiteral("Album")));
  ASSERT_TRUE(Keys({QStringLiteral("Return")}));
  ASSERT_TRUE(WaitFor(QStringLiteral("rows\t1\tSwitch Title with Album")));
  // Remove all tags, then moved above the switch.
  ChooseKind(4);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(Keys({QStringLiteral("Return")}));
  ASSERT_TRUE(WaitFor(QStringLiteral("rows\t2\tSwitch Title with Album|Remove all tags")));
  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), FindWindow(QStringLiteral("Action Manager"))}));
  ASSERT_TRUE(Keys({QStringLiteral("ctrl+Up")}));
  ASSERT_TRUE(WaitFor(QStringLiteral("rows\t2\tRemove all tags|Switch Title with Album")));

  // A third action set up and left with Escape: the picture shows it over the list, which stays as it was.
  ChooseKind(11);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(Keys({QStringLiteral("Tab")}));
  ASSERT_TRUE(Type(QStringLiteral("Comment")));
  ASSERT_TRUE(Keys({QStringLiteral("Tab")}));
  ASSERT_TRUE(Type(QStringLiteral("feat.")));
  ASSERT_TRUE(Keys({QStringLiteral("Tab")}));
  ASSERT_TRUE(Type(QStringLiteral("featuring")));
  const QString selectShot = FFolder + QStringLiteral("/select-action.png");
  ASSERT_TRUE(test::DisplayTool(FDisplay, QStringLiteral("import"),
                                {QStringLiteral("-window"), FindWindow(QStringLiteral("Select Action")), selectShot})
                  .has_value());
  EXPECT_FALSE(QImage(selectShot).isNull());
  if (const QString keep = qEnvironmentVariable("TAVRIN_SELECT_ACTION_SCREENSHOT"); !keep.isEmpty()) {
    QFile::remove(keep);
    EXPECT_TRUE(QFile::copy(selectShot, keep));
  }
  const qsizetype beforeEscape = Lines().size();
  ASSERT_TRUE(Keys({QStringLiteral("Escape")}));
  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), FindWindow(QStringLiteral("Action Manager"))}));
  ShootReportedWindow(QSize(1024, 768), QStringLiteral("action-manager.png"), "TAVRIN_ACTION_MANAGER_SCREENSHOT");

  // Alt+R runs: the script handed over holds the two actions in their order.
  ASSERT_TRUE(Keys({QStringLiteral("alt+r")}));
  QString closed;
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l.startsWith(QLatin1String("closed\t")); }, beforeEscape, 15000, &closed));
  EXPECT_FALSE(WaitForLine([](const QString &l) { return l.startsWith(QLatin1String("rows\t3")); }, 0, 1));
  const QStringList c = closed.split(QLatin1Char('\t'));
  ASSERT_EQ(c.size(), 3);
  EXPECT_EQ(c[1], QStringLiteral("1"));
  if (!HaveProgram(QStringLiteral("xmllint")))
    return;
  QByteArray types;
  ASSERT_EQ(test::RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), QStringLiteral("//Action/@type"), c[2]}, &types), 0);
  EXPECT_EQ(QString::fromUtf8(types).simplified(), QStringLiteral("type=\"4\" type=\"6\""));
}

} // namespace
} // namespace tavrin
