// The sub-view base and the factory registry by view name: listener ids, registration on the browser event
// manager, the inherited set-up order, a subclass that overrides nothing, and the stand-in for a name without a
// factory.

#include "shell/views/BrowserSubViewFactory.h"
#include "shell/views/StandInSubView.h"
#include "core/events/TavrinBaseEventManager.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace tavrin::test {
namespace {

// Records what is asked of it, and the state the base had given it when its own set-up ran.
class TRecordingSubView : public TTavrinAbstractBrowserSubViewFrame
{
public:
  QStringList Calls;
  QString IdAtSetup = QStringLiteral("<not set up>");
  bool RegisteredAtSetup = false;

  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *) override
  {
    Calls << QStringLiteral("event %1 %2").arg(int(AEventType)).arg(AValue.toString());
  }
  QString GetViewName() const override { return QStringLiteral("Recorder"); }
  void ShowView() override
  {
    TTavrinAbstractBrowserSubViewFrame::ShowView();
    Calls << QStringLiteral("show");
  }
  void RefreshView() override
  {
    TTavrinAbstractBrowserSubViewFrame::RefreshView();
    Calls << QStringLiteral("refresh");
  }

protected:
  void CreateAndRegister(bool ARegister) override
  {
    TTavrinAbstractBrowserSubViewFrame::CreateAndRegister(ARegister);
    IdAtSetup = ListenerUniqueID();
    RegisteredAtSetup = IsRegistered();
  }
};

// Overrides nothing.
class TSilentSubView : public TTavrinAbstractBrowserSubViewFrame
{
};

class TRecordingFactory : public TBrowserSubViewFactory
{
public:
  explicit TRecordingFactory(QList<bool> &ACalls, bool AMakeNothing = false)
      : FCalls(ACalls), FMakeNothing(AMakeNothing)
  {
  }
  std::unique_ptr<TTavrinAbstractBrowserSubViewFrame> Create(bool ARegister) override
  {
    FCalls << ARegister;
    if (FMakeNothing)
      return nullptr;
    return TTavrinAbstractBrowserSubViewFrame::CreateView<TRecordingSubView>(ARegister);
  }

private:
  QList<bool> &FCalls;
  bool FMakeNothing;
};

class BrowserSubViewBaseTest : public ::testing::Test
{
protected:
  void TearDown() override
  {
    for (const QString &name : BrowserSubViewFactoryNames())
      SetBrowserSubViewFactory(name, nullptr);
  }
  static int Listeners() { return BrowserEventManager().ListenerCount(); }
};

TEST_F(BrowserSubViewBaseTest, RegistrationIdsAndDestruction)
{
  const int before = Listeners();
  {
    // Not registered: an id all the same, no event heard, and its end leaves the list as it was.
    auto quiet = TTavrinAbstractBrowserSubViewFrame::CreateView<TRecordingSubView>(false);
    EXPECT_FALSE(quiet->ListenerUniqueID().isEmpty());
    EXPECT_EQ(quiet->IdAtSetup, quiet->ListenerUniqueID());
    EXPECT_FALSE(quiet->RegisteredAtSetup);
    EXPECT_EQ(Listeners(), before);
    BrowserEventManager().CastNotification(dvgViewFB, 7);
    EXPECT_TRUE(quiet->Calls.isEmpty());

    auto a = TTavrinAbstractBrowserSubViewFrame::CreateView<TRecordingSubView>(true);
    auto b = TTavrinAbstractBrowserSubViewFrame::CreateView<TRecordingSubView>(true);
    // The inherited set-up ran before the view's own: the id was there and the view registered.
    EXPECT_EQ(a->IdAtSetup, a->ListenerUniqueID());
    EXPECT_TRUE(a->RegisteredAtSetup);
    EXPECT_NE(a->ListenerUniqueID(), b->ListenerUniqueID());
    EXPECT_NE(a->ListenerUniqueID(), quiet->ListenerUniqueID());
    EXPECT_EQ(Listeners(), before + 2);

    quiet.reset();
    EXPECT_EQ(Listeners(), before + 2) << "a view that never registered took another listener with it";

    BrowserEventManager().CastNotification(dvgViewFB, 7);
    EXPECT_EQ(a->Calls, QStringList{QStringLiteral("event %1 7").arg(int(dvgViewFB))});
    EXPECT_EQ(b->Calls, a->Calls);

    // Ending one leaves the other registered and hearing.
    a.reset();
    EXPECT_EQ(Listeners(), before + 1);
    b->Calls.clear();
    BrowserEventManager().CastNotification(heDatabaseChanged, -1);
    EXPECT_EQ(b->Calls, QStringList{QStringLiteral("event %1 -1").arg(int(heDatabaseChanged))});
  }
  EXPECT_EQ(Listeners(), before);
}

TEST_F(BrowserSubViewBaseTest, SilentSubclassAndNeedsRefresh)
{
  auto silent = TTavrinAbstractBrowserSubViewFrame::CreateView<TSilentSubView>(true);
  EXPECT_TRUE(silent->ViewName().isEmpty());
  EXPECT_FALSE(silent->NeedsRefresh());
  silent->SetNeedsRefresh(true);
  // Events, showing, settings and deleting change nothing; refreshing only clears the flag.
  BrowserEventManager().CastNotification(heDatabaseChanged, -1);
  silent->ShowView();
  silent->UpdateSettings();
  silent->Delete();
  EXPECT_TRUE(silent->NeedsRefresh());
  silent->RefreshView();
  EXPECT_FALSE(silent->NeedsRefresh());

  // An override that calls the inherited one clears the flag too.
  auto recorder = TTavrinAbstractBrowserSubViewFrame::CreateView<TRecordingSubView>(false);
  recorder->SetNeedsRefresh(true);
  recorder->RefreshView();
  EXPECT_FALSE(recorder->NeedsRefresh());
  EXPECT_EQ(recorder->Calls, QStringList{QStringLiteral("refresh")});
}

TEST_F(BrowserSubViewBaseTest, FactoryRegistryByViewName)
{
  QList<bool> calls;
  SetBrowserSubViewFactory(BrowserViewNames::Summary, std::make_unique<TRecordingFactory>(calls));
  EXPECT_TRUE(HasBrowserSubViewFactory(QStringLiteral("Summary")));
  EXPECT_EQ(BrowserSubViewFactoryNames(), QStringList{QStringLiteral("Summary")});

  auto made = CreateBrowserSubView(QStringLiteral("Summary"), true);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->ViewName(), QStringLiteral("Recorder"));
  EXPECT_TRUE(made->IsRegistered());
  EXPECT_EQ(calls, QList<bool>{true});

  // A second registration replaces the first; nullptr puts the stand-in back.
  QList<bool> second;
  SetBrowserSubViewFactory(BrowserViewNames::Summary, std::make_unique<TRecordingFactory>(second, true));
  EXPECT_EQ(CreateBrowserSubView(QStringLiteral("Summary"), false), nullptr);
  EXPECT_EQ(second, QList<bool>{false});
  EXPECT_EQ(calls.size(), 1);
  SetBrowserSubViewFactory(BrowserViewNames::Summary, nullptr);
  EXPECT_FALSE(HasBrowserSubViewFactory(QStringLiteral("Summary")));
  // Names are exact: another spelling has no factory.
  SetBrowserSubViewFactory(QStringLiteral("summary"), std::make_unique<TRecordingFactory>(calls));
  auto standIn = CreateBrowserSubView(QStringLiteral("Summary"), true);
  ASSERT_TRUE(standIn);
  EXPECT_EQ(calls.size(), 1);
  EXPECT_NE(dynamic_cast<TStandInSubViewFrame *>(standIn.get()), nullptr);
}

TEST_F(BrowserSubViewBaseTest, StandInNamesItsViewAndHearsNothing)
{
  struct TCase
  {
    const char *View;
    const char *Shown;
  };
  const TCase cases[] = {
      {"CustomBrowser", "Music Explorer"}, {"Now Playing", "Play Queue"}, {"Quick Edit", "Quick Edit"},
      {"ThumbnailsFileList", "Track List (Thumbnails)"}, {"NoSuchView", "NoSuchView"}, {"", ""},
  };
  const int before = Listeners();
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.View);
    auto view = CreateBrowserSubView(QString::fromUtf8(c.View), true);
    auto *standIn = dynamic_cast<TStandInSubViewFrame *>(view.get());
    ASSERT_NE(standIn, nullptr);
    EXPECT_EQ(standIn->StandsFor(), QString::fromUtf8(c.View));
    EXPECT_EQ(standIn->ViewName(), QString::fromUtf8(c.Shown));
    EXPECT_TRUE(standIn->NotBuiltLabel()->text().startsWith(QString::fromUtf8(c.Shown)));
    EXPECT_TRUE(standIn->NotBuiltLabel()->text().contains(QStringLiteral("not built yet")));
    EXPECT_FALSE(standIn->ListenerUniqueID().isEmpty());
    EXPECT_EQ(Listeners(), before);
  }
}

} // namespace
} // namespace tavrin::test
