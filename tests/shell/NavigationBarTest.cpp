// The navigation bar: the arrow's return stepped by hand (a 200 ms wait, quarter steps cut towards zero, then
// single pixels), MoveCursor 0, the view-mode buttons and their mirrors by track-list mode, hidden in the music
// browser, and the search box's requests in the library and in the music browser.
#include "ShellFixture.h"

#include "core/global/ActiveViewQueries.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/NavigationRequests.h"
#include "shell/commands/NavigationSources.h"
#include "shell/views/NavigationBar.h"
#include "ui/controls/QWJBitmapButton.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace tavrin::test {
namespace {

struct BarViewQueries : TActiveViewQueries
{
  bool MIB = false;
  bool IsInMIB() const override { return MIB; }
};

struct SearchRecorder : ITavrinEventListener
{
  QStringList Lines;
  QString ListenerUniqueID() const override { return QStringLiteral("bar-recorder"); }
  void OnTavrinEvent(TTavrinEvent e, const QVariant &, QObject *o) override
  {
    QString line = QString::number(int(e));
    if (auto *r = dynamic_cast<TFindMoreRequest *>(o)) {
      QStringList values;
      for (const QVariant &x : r->Query.Values)
        values << x.toString();
      line += QStringLiteral(" %1 '%2' [%3]%4")
                  .arg(int(r->Helper.FindType()))
                  .arg(r->Helper.Expression(), values.join(QLatin1Char(',')),
                       TTavrinSession::GetInstance()->FindMoreQueued() ? QStringLiteral(" queued") : QString());
    }
    Lines << line;
  }
};

struct MIBSearch : INavigationActionOwner
{
  QStringList Searches;
  bool ExecuteNamedAction(const QString &) override { return true; }
  void SearchByHelper(const TFindMoreFromSameHelper &AHelper) override
  {
    Searches << QStringLiteral("%1 %2").arg(int(AHelper.FindType())).arg(AHelper.Expression());
  }
};

struct BarSources : TNavigationSources
{
  MIBSearch *MIB = nullptr;
  INavigationActionOwner *ActionOwner(TNavigationOwner AOwner) const override
  {
    return AOwner == TNavigationOwner::MusicBrowser ? MIB : nullptr;
  }
  TSQLCondition SearchAllSQL(const QString &APattern) const override { return TSQLCondition(QStringLiteral("all"), {APattern}); }
};

class NavigationBarTest : public ShellTest
{
protected:
  void SetUp() override
  {
    ShellTest::SetUp();
    auto q = std::make_unique<BarViewQueries>();
    Queries = q.get();
    SetActiveViewQueries(std::move(q));
    auto s = std::make_unique<BarSources>();
    s->MIB = &Mib;
    SetNavigationSources(std::move(s));
    ApplicationEventManager().RegisterListener(&Events);
    BrowserEventManager().RegisterListener(&Events);
    Actions = std::make_unique<TActionDataModule>(nullptr);
  }
  void TearDown() override
  {
    Actions.reset();
    ApplicationEventManager().UnregisterListener(Events.ListenerUniqueID());
    BrowserEventManager().UnregisterListener(Events.ListenerUniqueID());
    SetNavigationSources(nullptr);
    SetActiveViewQueries(nullptr);
    ShellTest::TearDown();
  }
  BarViewQueries *Queries = nullptr;
  MIBSearch Mib;
  SearchRecorder Events;
  std::unique_ptr<TActionDataModule> Actions;
};

TEST_F(NavigationBarTest, TheArrowWaitsThenGlidesBackInQuarterSteps)
{
  std::unique_ptr<TNavBarBaseFrame> bar(TNavBarBaseFrame::Create(*Actions, false, nullptr));
  bar->resize(1024, bar->BarHeight());
  EXPECT_EQ(bar->BarHeight(), 74);
  bar->MoveCursor(1);
  EXPECT_EQ(bar->ArrowX(), 26); // icon 1's left edge (12) and the offset (14)
  bar->HoverIcon(3);
  EXPECT_EQ(bar->ArrowX(), 142);
  EXPECT_TRUE(bar->HoverLabelsVisible());
  EXPECT_EQ(bar->findChild<QLabel *>(QStringLiteral("ViewHoverTitleLabel"))->text(), QStringLiteral("Albums"));
  bar->LeaveIcon();
  EXPECT_TRUE(bar->TimeoutTimer().isActive());
  EXPECT_EQ(bar->TimeoutTimer().interval(), 200);
  bar->TimeoutTimerFired();
  EXPECT_FALSE(bar->TimeoutTimer().isActive());
  ASSERT_TRUE(bar->UpdateTimer().isActive());
  EXPECT_EQ(bar->UpdateTimer().interval(), 30);
  // From 142 to 26: a quarter of the distance cut towards zero, then single pixels.
  const QList<int> expected = {113, 92, 76, 64, 55, 48, 43, 39, 36, 34, 32, 31, 30, 29, 28, 27, 26};
  QList<int> steps;
  while (bar->UpdateTimer().isActive() && steps.size() < 40) {
    bar->UpdateTimerTick();
    steps << bar->ArrowX();
  }
  EXPECT_EQ(steps, expected);
  EXPECT_FALSE(bar->HoverLabelsVisible());
  // Hovering another icon during a return stops it at once.
  bar->HoverIcon(5);
  bar->LeaveIcon();
  bar->TimeoutTimerFired();
  bar->UpdateTimerTick();
  bar->HoverIcon(2);
  EXPECT_FALSE(bar->UpdateTimer().isActive());
  EXPECT_EQ(bar->ArrowX(), 84);
  // MoveCursor 0 remembers 0 and leaves the arrow; the return then targets 0.
  bar->MoveCursor(0);
  EXPECT_EQ(bar->SelectedItem(), 0);
  EXPECT_EQ(bar->ArrowX(), 84);
  bar->LeaveIcon();
  bar->TimeoutTimerFired();
  while (bar->UpdateTimer().isActive())
    bar->UpdateTimerTick();
  EXPECT_EQ(bar->ArrowX(), 0);

  std::unique_ptr<TNavBarBaseFrame> small(TNavBarBaseFrame::Create(*Actions, true, nullptr));
  EXPECT_EQ(small->BarHeight(), 44);
  small->MoveCursor(2);
  EXPECT_EQ(small->ArrowX(), 8 + 38 + 5);
}

TEST_F(NavigationBarTest, ViewModeButtonsFollowTheModeAndStayHiddenInTheMusicBrowser)
{
  std::unique_ptr<TNavBarBaseFrame> bar(TNavBarBaseFrame::Create(*Actions, false, nullptr));
  bar->resize(1024, 74);
  TTavrinSession::GetInstance()->SetTracklistViewMode(tvmThumbnails);
  bar->UpdateViewButtons();
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(bar->ViewButton(k)->Checked(), k == 3) << k;
    // The checked button's mirror shows "selected" only under the mouse.
    EXPECT_EQ(bar->MirrorPicture(k), QStringLiteral("V%1-R-N").arg(k));
  }
  // A click runs the module's mode action.
  int album = 0;
  QObject::connect(Actions->ViewAlbumDetailsAction, &QAction::triggered, [&] { ++album; });
  bar->ViewButton(2)->Click();
  EXPECT_EQ(album, 1);

  bar->HideViewModeButtons();
  Queries->MIB = true;
  bar->ShowViewModeButtons();
  EXPECT_FALSE(bar->ViewModeButtonsVisible());
  Queries->MIB = false;
  bar->ShowViewModeButtons();
  EXPECT_TRUE(bar->ViewModeButtonsVisible());
}

TEST_F(NavigationBarTest, TheSearchBoxSendsTheTypedTextBound)
{
  std::unique_ptr<TNavBarBaseFrame> bar(TNavBarBaseFrame::Create(*Actions, false, nullptr));
  const QString change = QString::number(int(heChangeToSimpleSearch));
  const QString more = QString::number(int(dvgFindMoreFromSame));
  // Enter in an empty box still searches: all fields, the empty text.
  QTest::keyClick(bar->SearchEdit(), Qt::Key_Return);
  EXPECT_EQ(Events.Lines, (QStringList{change, more + QStringLiteral(" 9 '' [%%] queued")}));
  Events.Lines.clear();
  bar->CheckSearchField(fmfsArtist);
  bar->SearchEdit()->setText(QStringLiteral("O'Brien 100%"));
  bar->ExecSearch();
  EXPECT_EQ(Events.Lines, (QStringList{change, more + QStringLiteral(" 1 'O'Brien 100%' [O'Brien 100%] queued")}));
  EXPECT_FALSE(TTavrinSession::GetInstance()->FindMoreQueued());

  // The music browser searches in place, never switching views; "Country" searches countries.
  Events.Lines.clear();
  bar->SetMIBPopup();
  EXPECT_EQ(bar->CurrentSearchMenu(), bar->MIBSearchMenu());
  bar->CheckSearchField(fmfsCountry);
  bar->SearchEdit()->setText(QStringLiteral("Norway"));
  bar->ExecSearch();
  EXPECT_TRUE(Events.Lines.isEmpty());
  EXPECT_EQ(Mib.Searches, QStringList{QStringLiteral("11 Norway")});
  // The library menu ends with the advanced search.
  EXPECT_EQ(bar->SearchMenu()->actions().last(), Actions->QueryBuilderAction);
}

} // namespace
} // namespace tavrin::test
