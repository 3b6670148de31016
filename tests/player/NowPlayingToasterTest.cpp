// The now-playing alert window: its content drawn on its picture, and its life (fade, slide, hover, click and
// time-out) with every timer ticked by hand.
#include "common/TestSupport.h"
#include "player/GlobalObjectTest.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "player/panel/NowPlayingToaster.h"
#include "player/panel/InternalPlayerFrame.h"
#include "shell/options/DesktopAlertPreview.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QPointer>
#include <QMouseEvent>
#include <QTest>

#include <numeric>

namespace tavrin {
namespace {

using namespace NowPlayingHintHelper;

// The session is shared by the suite and several tests change it, so full opacity and six seconds
// are set again before each one.
class NowPlayingToasterTest : public test::TGlobalObjectTest
{
protected:
  void SetUp() override
  {
    Glo()->Session()->SetDesktopAlertTransparency(255);
    Glo()->Session()->SetDesktopAlertDuration(6);
  }
  // Ticks the fade until it stops; the opacities it went through.
  static QList<int> FadeOut(TLayeredForm &ALayered)
  {
    QList<int> seen;
    for (int i = 0; i < 100 && ALayered.FadeTimer().isActive(); ++i) {
      ALayered.FadeTick();
      seen << ALayered.Alpha();
    }
    return seen;
  }
};

TEST(AlertRoadTest, WindowsEverywhereButUnderWayland)
{
  // "wayland-egl" is listed because the platform name has variants that must take the same road as
  // plain "wayland".
  for (const auto &[name, window] : {std::pair{"xcb", true}, {"offscreen", true}, {"wayland", false}, {"wayland-egl", false}})
    EXPECT_EQ(AlertAsWindow(QString::fromLatin1(name)), window) << name;
}

TEST_F(NowPlayingToasterTest, FadesInSlidesInRestsAndTimesOut)
{
  // The steps add up to the 182 pixels the window starts off to the right, so the slide ends
  // exactly at its place. Sorted when read backwards means that no step is larger than the one
  // before it.
  const auto &slide = TLayeredForm::kSlide;
  EXPECT_EQ(std::accumulate(slide.begin(), slide.end(), 0), 182);
  EXPECT_TRUE(std::is_sorted(slide.rbegin(), slide.rend()));

  auto *alert = new TNowPlayingToasterForm(TAlertContent{});
  // The window deletes itself once closed, so the test watches it through a QPointer, which turns
  // null at that moment.
  QPointer<TNowPlayingToasterForm> alive(alert);
  TLayeredForm &layered = alert->Layered();
  layered.SetWorkArea(QRect(0, 0, 1280, 770));
  alert->show();
  // At the work area's bottom-right, 182 pixels further right, invisible.
  EXPECT_EQ(layered.DestX(), 1280 - 353);
  // With this work area the window rests at x 1280 - 353 = 927 and starts at 1109, with its top at
  // 770 - 107 = 663.
  EXPECT_EQ(alert->pos(), QPoint(1280 - 353 + 182, 770 - 107));
  EXPECT_EQ(layered.Alpha(), 0);
  EXPECT_EQ(layered.FadeTimer().interval(), 20);
  EXPECT_TRUE(layered.MoveTimer().isActive());
  // In by steps of 10 to 255.
  QList<int> expected;
  // The steps run 10, 20 up to 250, and the last is cut short at 255 instead of overshooting to
  // 260.
  for (int a = 10; a < 255; a += 10)
    expected << a;
  expected << 255;
  EXPECT_EQ(FadeOut(layered), expected);
  // 28 decelerating steps end at the resting place.
  QList<int> steps;
  // The limit of 40 leaves room beyond the 28 steps. Ticks that do not move the window are not
  // recorded, so one that merely stops the timer does not spoil the comparison.
  for (int i = 0; i < 40 && layered.MoveTimer().isActive(); ++i) {
    const int before = alert->x();
    layered.MoveTick();
    if (alert->x() != before)
      steps << before - alert->x();
  }
  EXPECT_EQ(steps, QList<int>(slide.begin(), slide.end()));
  EXPECT_EQ(alert->x(), layered.DestX());
  // Resting: the hover and the time-out run.
  EXPECT_TRUE(layered.HoverTimer().isActive());
  ASSERT_TRUE(layered.AutoCloseTimer().isActive());
  EXPECT_EQ(layered.AutoCloseTimer().interval(), 6000);

  // The time-out fades it out by 10 and slides it right, speeding up; at 0 it is gone.
  layered.AutoCloseTick();
  // The time-out only begins the closing. The window must still exist here, since its timers are
  // ticked further below.
  ASSERT_TRUE(alive);
  EXPECT_TRUE(layered.FadingOut());
  const int rest = alert->x();
  layered.MoveTick();
  layered.MoveTick();
  EXPECT_EQ(alert->x(), rest + 1 + 2);
  const QList<int> out = FadeOut(layered);
  ASSERT_FALSE(out.isEmpty());
  // The first tick takes 255 to 245, and the fade has to reach 0 exactly.
  EXPECT_EQ(out.front(), 245);
  EXPECT_EQ(out.back(), 0);
  // Deletion comes through the event loop, so it is waited for and not expected straight after the
  // last tick.
  EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 5000));
}

TEST_F(NowPlayingToasterTest, HoverBrightensAClickFadesOutTwiceAsFastAndAnInvisibleRestStillEnds)
{
  Glo()->Session()->SetDesktopAlertTransparency(200);
  auto *alert = new TNowPlayingToasterForm(TAlertContent{});
  QPointer<TNowPlayingToasterForm> alive(alert);
  TLayeredForm &layered = alert->Layered();
  QPoint cursor(-1000, -1000);
  // The window asks this function for the cursor, so the hover does not depend on where the real
  // mouse is. The lambda holds a reference, and changing the variable moves the pointer for the
  // next HoverTick.
  layered.CursorPos = [&cursor] { return cursor; };
  alert->show();
  // Here the fade goes in and stops at the session's 200, not at 255.
  FadeOut(layered);
  EXPECT_EQ(layered.Alpha(), 200);
  cursor = alert->frameGeometry().center();
  layered.HoverTick();
  EXPECT_EQ(layered.Alpha(), 255);
  cursor = QPoint(-1000, -1000);
  // Leaving the window brings back the resting opacity of 200, which is also where the fade after
  // the click begins.
  layered.HoverTick();
  EXPECT_EQ(layered.Alpha(), 200);
  // A click: out by 20.
  QTest::mousePress(alert, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(layered.HardClose);
  const QList<int> out = FadeOut(layered);
  ASSERT_GE(out.size(), 2);
  // A hard close takes 20 from the opacity at each tick, so 200 goes to 180 and then 160.
  EXPECT_EQ(out[0], 180);
  EXPECT_EQ(out[1], 160);
  EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 5000));

  // Resting at opacity 0: no fade to wait for, yet the time-out still closes it.
  Glo()->Session()->SetDesktopAlertTransparency(0);
  auto *invisible = new TNowPlayingToasterForm(TAlertContent{});
  QPointer<TNowPlayingToasterForm> there(invisible);
  invisible->show();
  // Opacity starts at 0 and the target is 0, so no fade runs. The time-out must therefore not wait
  // for a fade to end, or this window would stay for good.
  EXPECT_FALSE(invisible->Layered().FadeTimer().isActive());
  ASSERT_TRUE(invisible->Layered().AutoCloseTimer().isActive());
  invisible->Layered().AutoCloseTick();
  EXPECT_TRUE(QTest::qWaitFor([&] { return there.isNull(); }, 5000));
}

TEST_F(NowPlayingToasterTest, InformationWindowsTakeTheirParametersOrTheSettings)
{
  struct Case
  {
    const char *Name;
    TNotifierParams Params;
    int Rest, Seconds;
  };
  Glo()->Session()->SetDesktopAlertTransparency(230);
  Glo()->Session()->SetDesktopAlertDuration(4);
  // The first number of the parameters chooses: 1 uses the 128 and 3 given with it, while 0
  // ignores them and takes 230 and 4 from the session.
  const Case cases[] = {{"own", {1, 128, 3}, 128, 3}, {"settings", {0, 128, 3}, 230, 4}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    TNowPlayingToasterForm *info =
      TNowPlayingToasterForm::CreateAsInfoWindow(c.Params, QStringLiteral("A notice"), QStringLiteral("Title"));
    QPointer<TNowPlayingToasterForm> alive(info);
    EXPECT_TRUE(info->IsInfoWindow());
    info->show();
    FadeOut(info->Layered());
    EXPECT_EQ(info->Layered().Alpha(), c.Rest);
    // The duration is in seconds and the timer in milliseconds, so 3 becomes 3000.
    EXPECT_EQ(info->Layered().AutoCloseTimer().interval(), c.Seconds * 1000);
    info->Layered().AutoCloseTick();
    // Run the fade down to 0 so that the window closes before the next case makes its own.
    FadeOut(info->Layered());
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 5000));
  }
}

TEST_F(NowPlayingToasterTest, TheSettingsPreviewIsAnInformationWindowWithTheirValues)
{
  // Being static, it outlives the test body that registers it.
  static TCurrentPlayer current;
  RegisterInternalPlayerView(current);
  // Registering the player view is what installs the preview, so it has to come before the first
  // use.
  ASSERT_NE(DesktopAlertPreview(), nullptr);
  DesktopAlertPreview()->Show(128, 3, QStringLiteral("Example"), QStringLiteral("An example"));
  TNowPlayingToasterForm *shown = nullptr;
  // Show hands back no window, so the test finds it among the program's top-level widgets. A
  // hidden alert still waiting for deletion is passed over.
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *form = qobject_cast<TNowPlayingToasterForm *>(w); form && form->isVisible())
      shown = form;
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->IsInfoWindow());
  EXPECT_EQ(shown->Layered().StoredAlpha, 128);
  EXPECT_EQ(shown->Layered().TimeOut, 3);
  QPointer<TNowPlayingToasterForm> alive(shown);
  // A second preview takes the place of the first at once.
  DesktopAlertPreview()->Show(255, 2, QStringLiteral("Example"), QStringLiteral("Again"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 5000));
  // The preview is a program-wide hook, so it is taken out again for the tests that follow.
  SetDesktopAlertPreview(nullptr);
}

TEST(NowPlayingHintHelperTest, ContentLandsInItsPlaces)
{
  const QImage background = NowPlayingBackground();
  ASSERT_EQ(background.size(), QSize(353, 107));
  // Each rendering starts from its own copy of the background, so two results differ only by their
  // content.
  auto render = [&](const TAlertContent &AContent) {
    QImage picture = background;
    RenderNowPlaying(picture, AContent);
    return picture;
  };
  TAlertContent content;
  // The source is larger than the 97 x 97 place it goes to, so a picture drawn without fitting
  // would spill over the edges checked below.
  content.Picture = QImage(200, 200, QImage::Format_RGB32);
  content.Picture.fill(QColor(255, 0, 0));
  content.Artist = QStringLiteral("An Artist Whose Name Goes On And On Far Beyond The Width Of Its Line");
  content.Title = QStringLiteral("Title");
  content.Album = QStringLiteral("Album");
  content.Genre = QStringLiteral("Genre");
  const QImage plain = render(content);
  // The picture fills (5, 6)-(101, 102) and no more.
  for (const QPoint at : {QPoint(5, 6), QPoint(50, 50), QPoint(100, 101)})
    EXPECT_EQ(QColor(plain.pixel(at)), QColor(255, 0, 0)) << at.x() << "," << at.y();
  for (const QPoint at : {QPoint(4, 50), QPoint(102, 50), QPoint(50, 103)})
    EXPECT_NE(QColor(plain.pixel(at)), QColor(255, 0, 0)) << at.x() << "," << at.y();
  // Opaque but for the first row and column.
  EXPECT_EQ(qAlpha(plain.pixel(200, 50)), 255);
  // The corner keeps the background's own alpha: drawing content must not fill in the rounded
  // edge.
  EXPECT_EQ(qAlpha(plain.pixel(0, 0)), qAlpha(background.pixel(0, 0)));

  // An over-long artist ends in "..." within its line.
  QFont bold(QStringLiteral("Arial"));
  bold.setPointSize(10);
  bold.setBold(true);
  // The dots count towards the width, so the cut text including them has to fit in 226 pixels. A
  // text that fits already comes back unchanged.
  const QString cut = Elided(bold, content.Artist, 226);
  EXPECT_TRUE(cut.endsWith(QStringLiteral("..."))) << cut.toStdString();
  EXPECT_LE(QFontMetrics(bold).horizontalAdvance(cut), 226);
  EXPECT_EQ(Elided(bold, QStringLiteral("Short"), 226), QStringLiteral("Short"));

  // Year 0 draws no year line; 1999 does.
  auto region = [](const QImage &AImage, const QRect &ARect) { return AImage.copy(ARect); };
  const QRect yearLine(114, 61, 226, 16);
  TAlertContent dated = content;
  dated.ReleaseYear = 1999;
  // The second picture also leaves out the genre, which shows that the year's line is not touched
  // by other fields. With ReleaseYear 1999 the same strip must change.
  EXPECT_EQ(region(plain, yearLine), region(render(TAlertContent{content.Picture, content.Artist, content.Title,
                                                                 content.Album, QString()}),
                                           yearLine));
  EXPECT_NE(region(render(dated), yearLine), region(plain, yearLine));
  // The stars of the rating at (270, 79).
  TAlertContent rated = content;
  // Only the rating differs from the plain content, so a change within this rectangle can come
  // only from the stars.
  rated.Rating = 255;
  const QRect stars(270, 79, 80, 16);
  EXPECT_NE(region(render(rated), stars), region(plain, stars));
}

} // namespace
} // namespace tavrin

namespace tavrin {
namespace {

// The alert window's picture by mode, read back from what the window shows: a 40 x 30 PNG file, blue with a
// colour-key stripe at x 30..34 and a half-transparent first row and column.
TEST_F(NowPlayingToasterTest, ThePictureShowsByModeAndComesFromAResourceOrAFile)
{
  const QString folder = test::MakeTempDir(QStringLiteral("alertpng"));
  QImage png(40, 30, QImage::Format_ARGB32);
  png.fill(QColor(0, 0, 255));
  for (int y = 0; y < 30; ++y)
    for (int x = 30; x < 35; ++x)
      png.setPixelColor(x, y, QColor(255, 0, 255));
  // Row 0 is written after the stripe, so its pixels at x 30..34 are half-transparent blue too.
  // The stripe is therefore tested lower down, at row 10.
  for (int i = 0; i < 40; ++i)
    png.setPixelColor(i, 0, QColor(0, 0, 255, 100));
  const QString file = folder + QStringLiteral("/back.png");
  ASSERT_TRUE(png.save(file));
  const QString junk = folder + QStringLiteral("/junk.png");
  test::WriteAll(junk, "not a picture");

  // This window lives on the stack and is neither shown nor closed here, so it never comes to
  // delete itself.
  TNowPlayingToasterForm alert{TAlertContent{}};
  TLayeredForm &layered = alert.Layered();
  // Its own background first, 353 x 107; the file takes its place once the resource name is cleared.
  EXPECT_TRUE(layered.UsePNG());
  EXPECT_EQ(alert.size(), QSize(353, 107));
  // While a resource name is set it has precedence, so it must be cleared before the file can take
  // effect.
  layered.SetPNGResourceName(QString());
  EXPECT_FALSE(layered.UsePNG());
  layered.SetPNGImageFile(file);
  ASSERT_TRUE(layered.UsePNG());
  EXPECT_EQ(alert.size(), QSize(40, 30));
  layered.SetAlpha(100);

  // The opacity of 100 set above reaches the window only in alpha mode, as 100 / 255. Opaque mode
  // also lifts the picture's half-transparent pixels to 255, while the colour key mode keeps them
  // and cuts the stripe out through the mask.
  struct TCase { TLFMode Mode; int CornerAlpha; bool StripeCut; double Opacity; };
  for (const TCase &c : {TCase{lfmOpaque, 255, false, 1.0}, TCase{lfmColorKey, 100, true, 1.0},
                         TCase{lfmAlpha, 100, false, 100 / 255.0}}) {
    SCOPED_TRACE(int(c.Mode));
    layered.SetMode(c.Mode);
    const QImage shown = layered.ShownBitmap();
    EXPECT_EQ(qAlpha(shown.pixel(5, 0)), c.CornerAlpha);
    EXPECT_EQ(shown.pixelColor(10, 10), QColor(0, 0, 255));
    // An empty mask means that nothing is cut, yet it contains no point either. Without the first
    // check an unmasked window would look as if its stripe were missing.
    EXPECT_EQ(!alert.mask().isEmpty() && !alert.mask().contains(QPoint(32, 10)), c.StripeCut);
    if (c.StripeCut) {
      EXPECT_TRUE(alert.mask().contains(QPoint(10, 10)));
    }
    EXPECT_DOUBLE_EQ(alert.windowOpacity(), c.Opacity);
  }
  // Another colour key cuts out its own pixels.
  layered.SetMode(lfmColorKey);
  // The mask follows the new key at once: blue is cut out now, and the stripe, no longer the key,
  // is back.
  layered.SetColorKey(QColor(0, 0, 255));
  EXPECT_FALSE(alert.mask().contains(QPoint(10, 10)));
  EXPECT_TRUE(alert.mask().contains(QPoint(32, 10)));

  // A resource name wins over the file; a file that is no picture leaves the window without one.
  layered.SetPNGResourceName(QStringLiteral("IDI_NOTIFIER_BKG"));
  EXPECT_EQ(alert.size(), QSize(353, 107));
  // The file name is kept while the resource has precedence, so clearing the resource name can
  // bring the file back.
  EXPECT_EQ(layered.PNGImageFile(), file);
  layered.SetPNGResourceName(QString());
  layered.SetPNGImageFile(junk);
  EXPECT_FALSE(layered.UsePNG());
  // After a failed load no earlier picture may linger, so the bitmap is null and not the last good
  // one.
  EXPECT_TRUE(layered.Bitmap().isNull());
  layered.SetPNGImageFile(folder + QStringLiteral("/missing.png"));
  EXPECT_FALSE(layered.UsePNG());
}

// The two backgrounds are the drawing the alert made before it had pictures; an information window draws its
// title and text on its own.
TEST_F(NowPlayingToasterTest, BackgroundPicturesAndTheInformationWindowsContent)
{
  const std::pair<const char *, QImage> backgrounds[] = {{":/pictures/IDI_NOWPLAYING_BKG.png", NowPlayingBackground()},
                                                         {":/pictures/IDI_NOTIFIER_BKG.png", InfoBackground()}};
  for (const auto &[name, drawn] : backgrounds) {
    SCOPED_TRACE(name);
    // Both pictures are brought to plain ARGB, so the channels are compared without being
    // multiplied by alpha.
    const QImage picture = QImage(QString::fromLatin1(name)).convertToFormat(QImage::Format_ARGB32);
    const QImage plain = drawn.convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(picture.size(), plain.size());
    int worst = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) {
        const QRgb a = picture.pixel(x, y), b = plain.pixel(x, y);
        // The 7 x 7 squares at the four corners are left out of the comparison. Their transparency
        // is checked separately, on the first pixel.
        const bool corner = (x < 7 || x >= picture.width() - 7) && (y < 7 || y >= picture.height() - 7);
        const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
        worst = std::max(worst, corner ? 0 : d);
      }
    // Up to 3 levels of difference in a channel are accepted, and the worst pixel decides, so a
    // small damaged spot cannot vanish in an average.
    EXPECT_LE(worst, 3);
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
  }

  std::unique_ptr<TNowPlayingToasterForm> info(
      TNowPlayingToasterForm::CreateAsInfoWindow(TNotifierParams{}, QStringLiteral("The text"), QStringLiteral("The title")));
  EXPECT_TRUE(info->Layered().IsInfoWindow);
  EXPECT_EQ(info->Layered().InfoTitle, QStringLiteral("The title"));
  // The expected picture is built by the same steps in premultiplied format, because the
  // comparison below is for exact equality.
  QImage expected = QImage(QStringLiteral(":/pictures/IDI_NOTIFIER_BKG.png")).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  RenderInfoWindow(expected, QStringLiteral("The title"), QStringLiteral("The text"));
  EXPECT_EQ(info->Picture(), expected);
  // Guards the check above: had RenderInfoWindow drawn nothing, both pictures would be the bare
  // background and still be equal.
  EXPECT_NE(info->Picture(), QImage(QStringLiteral(":/pictures/IDI_NOTIFIER_BKG.png")).convertToFormat(QImage::Format_ARGB32_Premultiplied));
  info->setAttribute(Qt::WA_DeleteOnClose, false);
}

// A press drags a window that the client area drags, and closes any other; clicks can pass through.
TEST_F(NowPlayingToasterTest, APressDragsOrClosesAndClicksCanPassThrough)
{
  for (const bool drag : {true, false}) {
    SCOPED_TRACE(drag);
    auto alert = std::make_unique<TNowPlayingToasterForm>(TAlertContent{});
    // The unique_ptr owns the window, so closing must not delete it as well. Without this line
    // CloseHard at the end could lead to a second deletion.
    alert->setAttribute(Qt::WA_DeleteOnClose, false);
    alert->Layered().ClientDrag = drag;
    alert->show();
    QTest::mousePress(alert.get(), Qt::LeftButton, {}, QPoint(100, 50));
    // One press has two outcomes: with ClientDrag it begins a drag and the window stays, without
    // it the hard close starts and the fade out is running.
    EXPECT_EQ(alert->Layered().HardClose, !drag);
    EXPECT_EQ(alert->Layered().FadeTimer().isActive() && alert->Layered().FadingOut(), !drag);
    alert->Layered().SetMouseTransparent(true);
    EXPECT_TRUE(alert->windowFlags().testFlag(Qt::WindowTransparentForInput));
    // Changing window flags in Qt can hide a window, so it has to be seen that the alert is still
    // shown afterwards, even in the middle of its fade.
    EXPECT_TRUE(alert->isVisible());
    alert->CloseHard();
  }
}

} // namespace
} // namespace tavrin
