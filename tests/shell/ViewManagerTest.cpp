/*
 * Moves plain widgets in and out of a host widget through the view manager and checks the active
 * view, the parent links and the change callbacks. Views are registered under a name first and
 * embedded by that name afterwards. At most one is active, and unregistering it also takes it out
 * of the host.
 */
#include "shell/views/ViewManager.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QWidget>

using namespace tavrin;

namespace {
// Counts the callbacks, so a test can tell a real change from a call that did nothing. The host
// must be set before anything is embedded.
struct Fixture
{
  QWidget host;
  TViewManager vm;
  int before = 0, after = 0;
  Fixture()
  {
    vm.SetParentControls(&host);
    vm.BeforeViewChange = [this](TViewManager *) { ++before; };
    vm.AfterViewChange = [this](TViewManager *) { ++after; };
  }
};
} // namespace

TEST(ViewManager, EmbeddingTheActiveViewAgainDoesNothingUnlessForced)
{
  Fixture f;
  QWidget frame;
  f.vm.RegisterView(&frame, QStringLiteral("A"), vmtMainView);
  EXPECT_TRUE(f.vm.ActiveViewName().isEmpty());
  f.vm.EmbedInto(QStringLiteral("A"));
  EXPECT_EQ(f.vm.ActiveViewName(), QStringLiteral("A"));
  EXPECT_EQ(frame.parentWidget(), &f.host);
  EXPECT_TRUE(f.vm.ActiveView()->IsEmbeded());
  f.vm.EmbedInto(QStringLiteral("A"));
  EXPECT_EQ(f.before, 1);
  EXPECT_EQ(f.after, 1);
  // With the flag set, embedding the view that is already active runs both callbacks again.
  f.vm.ForceEmbed = true;
  f.vm.EmbedInto(QStringLiteral("A"));
  EXPECT_EQ(f.before, 2);
  EXPECT_EQ(f.after, 2);
  f.vm.EmbedInto(QStringLiteral("unknown"));
  EXPECT_EQ(f.before, 2) << "unknown names are ignored";
  frame.setParent(nullptr);
}

TEST(ViewManager, FirstOfTwoNamesWinsAndFormsLoseTheirBorder)
{
  Fixture f;
  auto *first = new QDialog(); // a window
  auto *second = new QWidget();
  f.vm.RegisterView(first, QStringLiteral("V"), vmtSubView);
  f.vm.RegisterView(second, QStringLiteral("V"), vmtSubView);
  EXPECT_EQ(f.vm.FindViewByName(QStringLiteral("V"))->Frame(), first);
  EXPECT_EQ(f.vm.FindViewIndexByName(QStringLiteral("v")), -1) << "names compare case-sensitively";
  f.vm.EmbedInto(QStringLiteral("V"));
  EXPECT_FALSE(first->isWindow());
  EXPECT_TRUE(first->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(f.vm.DebugText(), QStringLiteral("V\nV\n"));
  // Removes one entry per call: the first "V" was active, so it is unembedded, while the second
  // stays and the count drops from 2 to 1.
  f.vm.UnregisterView(QStringLiteral("V"));
  EXPECT_EQ(f.vm.ActiveView(), nullptr);
  EXPECT_TRUE(f.vm.ActiveViewName().isEmpty());
  EXPECT_EQ(f.vm.Count(), 1);
  EXPECT_EQ(first->parentWidget(), nullptr);
  f.vm.UnregisterAllViews(false);
  EXPECT_EQ(f.vm.Count(), 0);
  // The manager does not own the frames, so the test deletes them after unregistering.
  delete first;
  delete second;
}

TEST(ViewManager, EmbeddingAnotherViewUnembedsTheActiveOne)
{
  Fixture f;
  QWidget a, b;
  f.vm.RegisterView(&a, QStringLiteral("A"), vmtMainView);
  f.vm.RegisterView(&b, QStringLiteral("B"), vmtMainView);
  f.vm.EmbedInto(QStringLiteral("A"));
  f.vm.EmbedInto(QStringLiteral("B"));
  EXPECT_FALSE(f.vm.FindViewByName(QStringLiteral("A"))->IsEmbeded());
  EXPECT_EQ(a.parentWidget(), nullptr);
  EXPECT_EQ(f.vm.ActiveViewName(), QStringLiteral("B"));
  f.vm.UnregisterAllViews(true);
  EXPECT_EQ(f.vm.ActiveView(), nullptr);
  EXPECT_EQ(b.parentWidget(), nullptr);
}
