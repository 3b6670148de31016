#include "core/global/CoreWindows.h"
#include "core/global/Z9Global.h"
#include "ui/forms/SplashForm.h"
#include "ui/forms/UiCoreWindows.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>

namespace tavrin {
namespace {

// Pixels of the picture that differ between two renderings, inside and outside a rectangle.
std::pair<int, int> Changed(const QImage &a, const QImage &b, const QRect &inside)
{
  int in = 0, out = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y))
        (inside.contains(x, y) ? in : out)++;
  return {in, out};
}

TEST(SplashFormTest, StatusTextsMoveDownAndOnlyTheNewestIsPaintedInsideItsStrip)
{
  TSplashForm splash;
  EXPECT_EQ(splash.Picture().size(), QSize(580, 340));
  EXPECT_TRUE(splash.Picture().hasAlphaChannel());
  const QImage blank = splash.Picture();
  splash.SetStatusText(QStringLiteral("A"));
  splash.SetStatusText(QStringLiteral("B"));
  const QImage withB = splash.Picture();
  splash.SetStatusText(QStringLiteral("C"));
  EXPECT_EQ(splash.StatusLabel()->text(), QStringLiteral("C"));
  EXPECT_EQ(splash.Label1()->text(), QStringLiteral("B"));
  EXPECT_EQ(splash.Label2()->text(), QStringLiteral("A"));

  const QRect strip(47, 32, 350, 13);
  const auto [in, out] = Changed(withB, splash.Picture(), strip);
  EXPECT_GT(in, 0);
  EXPECT_EQ(out, 0) << "C replaces B in the strip; nothing else of the picture changes";

  // A text far wider than the strip is cut at its right edge.
  splash.SetStatusText(QString(400, QLatin1Char('W')));
  EXPECT_EQ(Changed(blank, splash.Picture(), strip).second, 0);
}

TEST(SplashFormTest, TheVersionHasItsPlaceAndTheGlobalSplashIsForgottenWhenFreed)
{
  TSplashForm *splash = CreateSplash();
  ASSERT_EQ(Splash(), splash);
  EXPECT_EQ(splash->BuildLabel()->geometry(), QRect(397, 32, 136, 13));
  EXPECT_FALSE(splash->ClientID().isEmpty());
  FreeSplash();
  EXPECT_EQ(Splash(), nullptr);
}

TEST(SplashFormTest, AnotherWindowOfTheProgramThatShowsHidesTheSplashForGood)
{
  TSplashForm *splash = CreateSplash();
  splash->Execute();
  ASSERT_TRUE(splash->isVisible());
  auto *child = new QWidget(splash);
  child->show();
  EXPECT_TRUE(splash->isVisible()) << "its own parts are no other window";
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Tavrin"), QStringLiteral("A start-up problem"));
  box.show();
  EXPECT_FALSE(splash->isVisible()) << "the box would open under a splash that stays above every window";
  box.hide();
  splash->SetStatusText(QStringLiteral("Loading translation"));
  EXPECT_FALSE(splash->isVisible()) << "a later start-up step does not bring it back";
  FreeSplash();
}

// Core reaches the splash only through the windows the program registers: without them there is none and the
// start-up texts go to the status bar; with them core's calls make, fill and free the user interface's splash.
TEST(SplashFormTest, CoreReachesTheSplashThroughTheRegisteredWindows)
{
  SetCoreWindows(nullptr);
  CoreWindows().ShowSplash();
  EXPECT_FALSE(Glo()->SplashExists());
  EXPECT_EQ(Splash(), nullptr);

  SetCoreWindows(CreateUiCoreWindows());
  CoreWindows().ShowSplash();
  ASSERT_NE(Splash(), nullptr);
  EXPECT_TRUE(Splash()->isVisible());
  EXPECT_TRUE(Glo()->SplashExists());
  Glo()->UpdateSplashText(QStringLiteral("Loading translation"));
  EXPECT_EQ(Splash()->StatusLabel()->text(), QStringLiteral("Loading translation"));
  CoreWindows().FreeSplash();
  EXPECT_EQ(Splash(), nullptr);
  EXPECT_FALSE(Glo()->SplashExists());
  SetCoreWindows(nullptr);
}

} // namespace
} // namespace tavrin
