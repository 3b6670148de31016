// The player panel over a player whose answers the test sets (time display and sliders), and over the built-in
// player on the null output with a file made by ffmpeg (the transport and sliders as a user works them).
#include "common/AudioFixtures.h"
#include "common/TestSupport.h"
#include "common/UrlRecorder.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "platform/audio/AudioOutput.h"
#include "services/player/BassPlayer.h"
#include "services/player/LastFMController.h"
#include "services/player/NowPlayingMetaDataManager.h"
#include "services/player/NullPlayer.h"
#include "player/panel/InternalPlayerFrame.h"
#include "player/panel/ThumbnailHintImage.h"
#include "player/panel/EqualizerForm.h"
#include "player/panel/PlayerFlyOuts.h"
#include "shell/commands/ToolWindows.h"
#include "shell/views/ViewContext.h"
#include "ui/controls/QWJTaskButton.h"
#include "tags/TagUpdateServices.h"
#include "tags/ToolFileList.h"
#include "ui/controls/QWJBitmapButton.h"
#include "ui/controls/QWJPNGSlider.h"
#include "ui/controls/QWJPNGSliderVert.h"
#include "ui/controls/QWJRatingControl.h"

#include "core/global/Z9GlobalServices.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/events/TavrinEventListener.h"
#include "database/ExternalDataExtractor.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QDesktopServices>
#include <QUrl>
#include <QEnterEvent>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <sys/inotify.h>
#include <unistd.h>

namespace tavrin {
namespace {

// A player that answers what the test sets.
class TSetPlayer : public TNullPlayer
{
public:
  int Len = 0, Pos = 0;
  bool Stream = false;
  TPlayerState State = psPlaying;
  QString File;
  int GetLength() const override { return Len; }
  QString GetActiveFile() const override { return File; }
  int GetPosition() const override { return Pos; }
  bool GetNetStream() const override { return Stream; }
  TPlayerState GetPlayerState() const override { return State; }
};

class PlayerPanelTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    TRegTavrin::EnsureDataFiles();
    if (!Glo())
      CreateGlo();
  }
  void SetUp() override { Glo()->Reg()->SetPREFS_PlayerTimeMode(0); }
};

std::unique_ptr<TInternalPlayerFrame> PanelOver(TSetPlayer *&APlayer)
{
  auto panel = TTavrinAbstractBrowserSubViewFrame::CreateView<TInternalPlayerFrame>(
      false, [&APlayer](int) -> std::unique_ptr<TAbstractPlayer> {
        auto p = std::make_unique<TSetPlayer>();
        APlayer = p.get();
        return p;
      });
  return panel;
}

// A panel over the built-in player on the null output.
std::unique_ptr<TInternalPlayerFrame> PanelOverBuiltInPlayer(TBassPlayer *&APlayer)
{
  return TTavrinAbstractBrowserSubViewFrame::CreateView<TInternalPlayerFrame>(
      false, [&APlayer](int) -> std::unique_ptr<TAbstractPlayer> {
        auto p = std::make_unique<TBassPlayer>(nullptr, nullptr, std::make_unique<TNullAudioOutput>(1.0));
        APlayer = p.get();
        return p;
      });
}

// The now-playing page's build as the panel reaches it: how often it made the empty page.
class TEmptyPageCounter : public INowPlayingPageBuild
{
public:
  void Update(const TNowPlayingMetaData &, bool, int) override {}
  void OnTimer() override {}
  void RenderEmptyEARDocument() override { ++EmptyPages; }
  bool ThreadRunning() const override { return false; }
  bool NothingPlaying() const override { return EmptyPages > 0; }
  QString EARHTMLName() const override { return {}; }
  quint32 PlayCount() const override { return 0; }
  const TExternalDataHolder &ExternalDataHolder() const override { return Holder; }

  int EmptyPages = 0;
  TExternalDataHolder Holder;
};

struct TMetaDataReadyCounter : ITavrinEventListener
{
  int Ready = 0;
  QString ListenerUniqueID() const override { return QStringLiteral("PlayerPanelTest.ready"); }
  void OnTavrinEvent(TTavrinEvent AEvent, const QVariant &, QObject *) override { Ready += AEvent == plMetaDataReady; }
};

TEST_F(PlayerPanelTest, AnotherPlayerChosenIsMadeAndTheNowPlayingPageIsTheEmptyOne)
{
  TNowPlayingMetaDataManager &manager = TNowPlayingMetaDataManager::GetInstance();
  auto owned = std::make_unique<TEmptyPageCounter>();
  const TEmptyPageCounter &page = *owned;
  manager.SetPageBuild(std::move(owned));
  TMetaDataReadyCounter ready;
  ApplicationEventManager().RegisterListener(&ready);
  const std::shared_ptr<void> restore(nullptr, [&](void *) {
    ApplicationEventManager().UnregisterListener(ready.ListenerUniqueID());
    manager.SetPageBuild(nullptr);
  });

  class TStoppingPlayer : public TSetPlayer
  {
  public:
    explicit TStoppingPlayer(int &AStops) : Stops(AStops) {}
    void Stop() override { ++Stops; }
    int &Stops;
  };
  int made = 0, stops = 0;
  TSetPlayer *player = nullptr;
  auto panel = TTavrinAbstractBrowserSubViewFrame::CreateView<TInternalPlayerFrame>(
      false, [&](int) -> std::unique_ptr<TAbstractPlayer> {
        auto p = std::make_unique<TStoppingPlayer>(stops);
        p->File = QStringLiteral("/music/a.mp3");
        player = p.get();
        ++made;
        return p;
      });
  ASSERT_EQ(made, 1);
  ASSERT_EQ(Glo()->Player(), player);

  // The settings chose another player: the playing one stops, the new one is the program's, the page is empty.
  ApplicationEventManager().CastNotification(heReinitPlayer, QVariant(-1));
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(made, 2);
  EXPECT_EQ(Glo()->Player(), player);
  EXPECT_EQ(panel->Player(), player);
  EXPECT_EQ(page.EmptyPages, 1);
  EXPECT_EQ(ready.Ready, 1);

  // Another library with nothing playing: the empty page again, the player kept.
  player->File.clear();
  ApplicationEventManager().CastNotification(heDatabaseChanged, QVariant(-1));
  EXPECT_EQ(made, 2);
  EXPECT_EQ(page.EmptyPages, 2);
  EXPECT_EQ(ready.Ready, 2);
}

TEST_F(PlayerPanelTest, TimeDisplayFollowsThePlayerByModeAndLeavesADraggedSliderAlone)
{
  TSetPlayer *p = nullptr;
  auto panel = PanelOver(p);
  ASSERT_TRUE(p);
  EXPECT_EQ(Glo()->Player(), p);
  EXPECT_EQ(panel->TitleText(), "No Track Playing");
  EXPECT_EQ(panel->TimeText(), "00:00");

  struct Case
  {
    int Length, Position, Mode;
    bool Stream;
    const char *Time;
    int SliderMax, SliderPos;
  };
  const Case cases[] = {
      {4000, 3599, 0, false, "59:59", 4000, 3599},
      {4000, 3600, 0, false, "01:00:00", 4000, 3600},
      {200, 50, 1, false, "-02:30", 200, 50},
      {7200, 0, 1, false, "-02:00:00", 7200, 0},
      {300, 61, 0, false, "01:01", 300, 61}, // the length changed: the maximum follows
      {0, 75, 0, true, "01:15", 300, 61},    // a stream: elapsed time only, the slider stays
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Time);
    p->Len = c.Length;
    p->Pos = c.Position;
    p->Stream = c.Stream;
    if (panel->TimeMode() != c.Mode)
      panel->ToggleTimeMode();
    panel->UpdateTime(false, false);
    EXPECT_EQ(panel->TimeText(), QString::fromLatin1(c.Time));
    EXPECT_EQ(panel->PositionSlider()->Maximum(), c.SliderMax);
    EXPECT_EQ(panel->PositionSlider()->Position(), c.SliderPos);
  }
  // The time mode is stored; a click on the time display cycles it.
  EXPECT_EQ(Glo()->Reg()->PREFS_PlayerTimeMode(), 0);
  p->Stream = false;
  p->Len = 300;
  p->Pos = 61;
  QWidget *time = panel->findChild<QWidget *>(QStringLiteral("TimeQWJGraphicPanel"));
  ASSERT_TRUE(time);
  QTest::mouseClick(time, Qt::LeftButton);
  EXPECT_EQ(panel->TimeMode(), 1);
  EXPECT_EQ(Glo()->Reg()->PREFS_PlayerTimeMode(), 1);
  EXPECT_EQ(panel->TimeText(), "-03:59");

  // While the position slider is held, ticks move neither it nor the time; it shows the drop point.
  panel->resize(900, 68);
  panel->show();
  panel->UpdateControlState(true);
  TQWJPNGSlider *slider = panel->PositionSlider();
  slider->Render();
  const QPoint thumb = slider->ThumbBounds().center();
  QTest::mousePress(slider, Qt::LeftButton, {}, thumb);
  ASSERT_TRUE(slider->IsTracking());
  p->Pos = 200;
  panel->UpdateTime(false, false);
  EXPECT_EQ(slider->Position(), 61);
  EXPECT_EQ(panel->TimeText(), "-03:59");
  QTest::mouseRelease(slider, Qt::LeftButton, {}, thumb);
  panel->UpdateTime(false, false);
  EXPECT_EQ(slider->Position(), 200);

  // While the volume slider is held the display shows the volume, and afterwards what it showed.
  TQWJPNGSlider *volume = panel->VolumeSlider();
  volume->Render();
  const QPoint knob = volume->ThumbBounds().center();
  QTest::mousePress(volume, Qt::LeftButton, {}, knob);
  EXPECT_TRUE(panel->TimeText().startsWith("Vol: ")) << panel->TimeText().toStdString();
  QTest::mouseRelease(volume, Qt::LeftButton, {}, knob);
  EXPECT_EQ(panel->TimeText(), "-01:40");
  panel.reset();
  EXPECT_EQ(Glo()->Player(), nullptr);
}

TEST_F(PlayerPanelTest, PlaysAGeneratedTrackAndTheKeyboardPausesSeeksAndSetsTheVolume)
{
  const QString dir = test::MakeTempDir(QStringLiteral("panel"));
  const QString file = dir + QStringLiteral("/tone.flac");
  ASSERT_EQ(test::RunTool("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=30",
                                     "-c:a", "flac", file}),
            QString());
  TBassPlayer *player = nullptr;
  auto panel = PanelOverBuiltInPlayer(player);
  ASSERT_TRUE(player);
  panel->resize(900, 68);
  panel->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
  TagUpdateServices::SetPlayer(TPlayerActiveFileCopy::Shared());

  player->Play(file);
  ASSERT_TRUE(QTest::qWaitFor([&] { return player->IsPlaying(); }, 10000));
  // The tag-update thread's copy of the playing file, and the play button unchecked while playing.
  EXPECT_EQ(TagUpdateServices::PlayerActiveFile(), file);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->PlayButton()->Checked(); }, 5000));
  // The tags read off the main thread reach the two lines (an untagged file shows its name).
  ASSERT_TRUE(QTest::qWaitFor([&] { return panel->TitleText() == "0/0. tone.flac"; }, 10000))
      << panel->TitleText().toStdString();
  EXPECT_TRUE(panel->InfoText().startsWith("<Unknown Genre> - ")) << panel->InfoText().toStdString();
  EXPECT_TRUE(panel->PositionSlider()->isEnabled());
  ASSERT_TRUE(QTest::qWaitFor([&] { return panel->PositionSlider()->Maximum() == 30; }, 5000));
  EXPECT_EQ(panel->TotalTimeText().right(5), "00:30");
  // Tracks put into the queue while it plays: the title line's place in the queue follows ("2/4. ").
  class TFourEntries : public IPLSDataModule
  {
  public:
    QString GetNextFilename() override { return {}; }
    QString GetPreviousFilename() override { return {}; }
    int QueueEntryCount() const override { return 4; }
    int QueueActiveIndex() const override { return 1; }
  } fourEntries;
  panel->SetPlayQueue(&fourEntries);
  ApplicationEventManager().CastNotification(heUpdatePlayerTitle, -1);
  EXPECT_EQ(panel->TitleText(), "2/4. tone.flac");
  panel->SetPlayQueue(nullptr);

  // Home and ten steps right on the position slider seek to 10 s (a step is a twentieth of 30 s, one second).
  panel->PositionSlider()->setFocus();
  QTest::keyClick(panel->PositionSlider(), Qt::Key_Home);
  for (int i = 0; i < 10; ++i)
    QTest::keyClick(panel->PositionSlider(), Qt::Key_Right);
  ASSERT_TRUE(QTest::qWaitFor([&] { return player->Position() >= 10; }, 5000));
  EXPECT_LE(player->Position(), 12);

  // Space on the play button pauses; the position holds.
  panel->PlayButton()->setFocus();
  QTest::keyClick(panel->PlayButton(), Qt::Key_Space);
  ASSERT_TRUE(QTest::qWaitFor([&] { return player->IsPaused(); }, 5000));
  EXPECT_TRUE(panel->PlayButton()->Checked());
  const int held = player->Position();
  QTest::qWait(1200);
  EXPECT_EQ(player->Position(), held);

  // Volume by keys: Home silences, End gives full volume.
  panel->VolumeSlider()->setFocus();
  QTest::keyClick(panel->VolumeSlider(), Qt::Key_Home);
  EXPECT_EQ(player->Volume(), 0);
  QTest::keyClick(panel->VolumeSlider(), Qt::Key_End);
  EXPECT_EQ(player->Volume(), 255);

  // Space again resumes; Stop stops.
  QTest::keyClick(panel->PlayButton(), Qt::Key_Space);
  ASSERT_TRUE(QTest::qWaitFor([&] { return player->IsPlaying(); }, 5000));
  QTest::keyClick(panel->StopButton(), Qt::Key_Space);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !player->IsPlaying(); }, 5000));
  EXPECT_TRUE(panel->PlayButton()->Checked());
  // Stopped by the user: the panel says nothing plays.
  ASSERT_TRUE(QTest::qWaitFor([&] { return panel->TitleText() == "No Track Playing"; }, 5000));
  EXPECT_FALSE(panel->PositionSlider()->isEnabled());
  TagUpdateServices::SetPlayer(nullptr);
  panel.reset();
  EXPECT_EQ(TPlayerActiveFileCopy::Shared()->ActiveFile(), QString());
}

TEST_F(PlayerPanelTest, TogglesWriteTheirSettingsAndTheCopiedTextShowsHalfStars)
{
  TRegTavrin &reg = *Glo()->Reg();
  TTavrinSession &s = *Glo()->Session();
  reg.SetContinousPlayback(false);
  reg.SetPREFS_BASSUseCrossfader(true);
  auto panel = TTavrinAbstractBrowserSubViewFrame::CreateView<TInternalPlayerFrame>(
      false, [](int) -> std::unique_ptr<TAbstractPlayer> {
        return std::make_unique<TBassPlayer>(nullptr, nullptr, std::make_unique<TNullAudioOutput>(1.0));
      });
  // Crossfading without continuous playback: off and not to be pressed.
  EXPECT_FALSE(panel->CrossfadeButton()->Checked());
  EXPECT_FALSE(panel->CrossfadeButton()->isEnabled());
  reg.SetContinousPlayback(true);
  panel->UpdateSettings();
  EXPECT_TRUE(panel->CrossfadeButton()->Checked());
  EXPECT_TRUE(panel->CrossfadeButton()->isEnabled());
  EXPECT_TRUE(qobject_cast<TBassPlayer *>(panel->Player())->UsingCrossfader());
  panel->CrossfadeButton()->Click();
  EXPECT_FALSE(reg.PREFS_BASSUseCrossfader());
  EXPECT_FALSE(qobject_cast<TBassPlayer *>(panel->Player())->UsingCrossfader());

  // Repeat and auto-enqueue exclude each other; switching auto-enqueue on brings back the stored mode.
  reg.SetPREFS_AutoEnqueueMode(1);
  s.SetAutoEnqueueMode(1);
  reg.SetRepeatActive(false);
  s.SetRepeatActive(false);
  panel->UpdateAutoEnqueueSettings();
  struct Step
  {
    TQWJBitmapButton *Button;
    int Mode;
    bool Repeat;
  };
  const int stored = reg.PREFS_StoredAutoEnqueueMode();
  const Step steps[] = {{panel->AutoEnqueueButton(), stored, false},
                        {panel->RepeatButton(), 1, true},
                        {panel->AutoEnqueueButton(), stored, false},
                        {panel->AutoEnqueueButton(), 1, false}};
  for (const Step &step : steps) {
    SCOPED_TRACE(step.Button->objectName().toStdString());
    step.Button->Click();
    EXPECT_EQ(reg.PREFS_AutoEnqueueMode(), step.Mode);
    EXPECT_EQ(int(s.AutoEnqueueMode()), step.Mode);
    EXPECT_EQ(reg.RepeatActive(), step.Repeat);
    EXPECT_EQ(s.RepeatActive(), step.Repeat);
    EXPECT_EQ(panel->AutoEnqueueButton()->Checked(), step.Mode != 1);
    EXPECT_EQ(panel->RepeatButton()->Checked(), step.Repeat);
  }
  EXPECT_GT(stored, 1);
  panel.reset();

  // The copied text: no file, then a file with its rating in half stars and no gain sentence at gain 1.
  TSetPlayer *p = nullptr;
  auto second = PanelOver(p);
  EXPECT_EQ(second->FullNowPlayingString(), "*** Tavrin 7 now Playing ***\r\nNo file playing");
  p->File = QStringLiteral("/music/song.mp3");
  TNowPlayingMetaData d;
  d.ActiveFile = p->File;
  d.Empty = false;
  d.Artist = QStringLiteral("A");
  d.Title = QStringLiteral("T");
  TNowPlayingMetaDataManager::GetInstance().Apply(d);
  const std::pair<int, const char *> ratings[] = {{7, "\r\nMy rating: 3.5 stars"}, {8, "\r\nMy rating: 4 stars"}, {0, ""}};
  for (const auto &[rating, line] : ratings) {
    second->RatingControl()->SetRating(rating);
    const QString text = second->FullNowPlayingString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("%") + QString::fromLatin1(line))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("volume gain")));
  }
  TNowPlayingMetaDataManager::GetInstance().Clear();
}

} // namespace
} // namespace tavrin

namespace tavrin {
namespace {

const char kPanelSubtrackXML[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Tracks>"
    "<Track><Artist>Ann</Artist><Title>One</Title><SongLength>10</SongLength><Rating>204</Rating></Track>"
    "<Track><Artist>Bo &amp; Co</Artist><Title>Two</Title><Remix>Dub</Remix><SongLength>8</SongLength></Track>"
    "<Track><Title>Three</Title><Genre>Ambient</Genre><SongLength>12</SongLength><Rating>102</Rating></Track>"
    "</Tracks>";

TEST(CUEPointsHandlerTest, OffsetsMenuTextsAndValuesOfTheSubtracks)
{
  TCUEPointsHandler cue;
  cue.SetXML(QString::fromUtf8(kPanelSubtrackXML));
  ASSERT_EQ(cue.GetItemCount(), 3);
  EXPECT_TRUE(cue.HasCUEPoints());
  struct Case
  {
    int Index, Offset, Seconds;
    const char *Menu;
  };
  const Case cases[] = {{-1, 0, 0, ""},
                        {0, 10, 10, "1. Ann - One"},
                        {1, 18, 8, "2. Bo & Co - Two (Dub)"},
                        {2, 30, 12, "3. Unknown artist - Three"},
                        {3, 30, 0, ""}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Index);
    EXPECT_EQ(cue.GetOffset(c.Index), c.Offset);
    EXPECT_EQ(cue.GetTimeInSeconds(c.Index), c.Seconds);
    EXPECT_EQ(cue.GetMenuString(c.Index), QString::fromUtf8(c.Menu));
  }
  EXPECT_EQ(cue.GetTime(2), "00:12");
  EXPECT_EQ(cue.CalculateTotalTime(), 30);
  // The mean of 204 and 102 (three and a half stars, two stars) is 153: three stars.
  EXPECT_EQ(cue.AverageRating(), 153);

  // A setter rewrites the XML, which reads back to the same values; one out of range changes nothing.
  cue.SetRating(1, 255);
  cue.SetGenre(0, QStringLiteral("Rock & Roll"));
  cue.SetObscure(2, 229);
  const QString written = cue.XML();
  cue.SetRating(7, 51);
  EXPECT_EQ(cue.XML(), written);
  TCUEPointsHandler back;
  back.SetXML(written);
  EXPECT_EQ(back.GetRating(1), 255);
  EXPECT_EQ(back.GetGenre(0), "Rock & Roll");
  EXPECT_EQ(back.GetObscure(2), 229);
  EXPECT_EQ(back.GetGenre(2), "Ambient");

  // Subtracks without lengths mark no places; a damaged text has no subtracks at all.
  cue.SetXML(QStringLiteral("<Tracks><Track><Title>A</Title></Track></Tracks>"));
  EXPECT_TRUE(cue.HasSubtracks());
  EXPECT_FALSE(cue.HasCUEPoints());
  cue.SetXML(QStringLiteral("<Tracks><Track>"));
  EXPECT_FALSE(cue.HasSubtracks());
}

TEST_F(PlayerPanelTest, SubtrackMenuListsTheSubtracksAndGoesToTheirStarts)
{
  const QString dir = test::MakeTempDir(QStringLiteral("panelcue"));
  const QString file = dir + QStringLiteral("/mix.mp3");
  // ffmpeg writes a tag it has no name for as a user text frame: the mix's subtrack list.
  ASSERT_EQ(test::RunTool("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=30",
                                     "-c:a", "libmp3lame", "-id3v2_version", "3", "-metadata",
                                     QStringLiteral("#Tavrin2 MixTag=") + QString::fromUtf8(kPanelSubtrackXML),
                                     "-metadata", "artist=Various", "-metadata", "title=The Mix", file}),
            QString());
  TBassPlayer *player = nullptr;
  auto panel = PanelOverBuiltInPlayer(player);
  ASSERT_TRUE(player);
  panel->resize(900, 68);
  panel->show();
  player->Play(file);
  ASSERT_TRUE(QTest::qWaitFor([&] { return panel->HasCUEPoints(); }, 10000));
  EXPECT_TRUE(player->PlayingSubtrack());
  EXPECT_TRUE(panel->SubtracksImage()->isVisible());
  // The title line of the first subtrack, its rating (204 is four stars of five: level 8).
  EXPECT_TRUE(panel->TitleText().contains("Ann - One")) << panel->TitleText().toStdString();
  EXPECT_TRUE(panel->TitleText().endsWith("(Subtrack 1)")) << panel->TitleText().toStdString();
  EXPECT_EQ(panel->RatingControl()->Rating(), 8);

  auto captions = [&] {
    QStringList list;
    for (const QAction *a : panel->SubtrackMenu()->actions())
      list << a->text() + (a->isChecked() ? QStringLiteral(" *") : QString());
    return list;
  };
  ASSERT_EQ(panel->SubtrackMenu()->actions().size(), 3);
  EXPECT_EQ(captions()[1], "2. Bo && Co - Two (Dub) [00:08]");
  EXPECT_EQ(captions()[2], "3. Unknown artist - Three [00:12]");

  // A later subtrack starts a second in; the first at 0. The panel follows the subtrack now playing.
  struct Case
  {
    int Item, Position;
    const char *Title;
    int Rating;
  };
  const Case cases[] = {{1, 11, "(Subtrack 2)", 0}, {2, 19, "(Subtrack 3)", 4}, {0, 0, "(Subtrack 1)", 8}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Item);
    panel->SubtrackMenu()->actions()[c.Item]->trigger();
    EXPECT_EQ(player->Position(), c.Position);
    panel->UpdateTime(false, false);
    EXPECT_TRUE(panel->TitleText().endsWith(QString::fromUtf8(c.Title))) << panel->TitleText().toStdString();
    EXPECT_TRUE(panel->SubtrackMenu()->actions()[c.Item]->isChecked());
    EXPECT_EQ(panel->RatingControl()->Rating(), c.Rating);
  }
  player->Stop();
}

} // namespace
} // namespace tavrin

namespace tavrin {
namespace {

TEST_F(PlayerPanelTest, GenreLinkPictureHintAndMenusFollowWhatPlays)
{
  TSetPlayer *player = nullptr;
  auto panel = PanelOver(player);
  auto *info = panel->findChild<QWidget *>(QStringLiteral("InfoLabel"));
  ASSERT_TRUE(info);
  // The genre word of the info line is the link; an empty genre is as wide as its stand-in text.
  TNowPlayingMetaDataManager &meta = TNowPlayingMetaDataManager::GetInstance();
  meta.Clear();
  EXPECT_EQ(panel->GenreLinkWidth(),
            QFontMetrics(info->font()).horizontalAdvance(TNowPlayingMetaDataManager::EmptyGenre()));
  meta.UpdateGenre(QStringLiteral("Drum & Bass"));
  EXPECT_EQ(panel->GenreLinkWidth(), QFontMetrics(info->font()).horizontalAdvance(QStringLiteral("Drum & Bass")));
  meta.Clear();

  // Nothing plays: the picture menu offers nothing but what needs no track; the panel menu's Edit items wait
  // for a file, and Standard Mode and Always on Top are not offered outside player mode.
  auto names = [](const QMenu &AMenu) {
    QStringList list;
    for (const QAction *a : AMenu.actions())
      if (!a->isSeparator() && a->isVisible())
        list << a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (off)"));
    return list;
  };
  std::unique_ptr<QMenu> picture = panel->MakePictureMenu();
  EXPECT_EQ(names(*picture),
            (QStringList{"Add/Update Picture... (off)", "View Original Picture (off)", "Remove Picture (off)"}));
  std::unique_ptr<QMenu> menu = panel->MakePanelMenu();
  EXPECT_EQ(names(*menu), (QStringList{"Edit", "Tools", "Playlists && Smart Playlists (off)", "Use Party Mode", "Player Mode"}));
  EXPECT_EQ(names(*menu->actions()[0]->menu()),
            (QStringList{"Edit Tags... (off)", "Edit Tags (Advanced)... (off)", "Set Rating (off)", "Set Genre (off)",
                         "Set Quality (off)", "Set Popularity (off)"}));
  // A file plays: the Edit items open; in player mode the menu offers the way back and Always on Top.
  player->File = QStringLiteral("/music/a.mp3");
  panel->SetMiniMode(true);
  menu = panel->MakePanelMenu();
  EXPECT_EQ(names(*menu->actions()[0]->menu()).filter(QStringLiteral("(off)")), QStringList());
  panel->TogglePlayerMode();
  menu = panel->MakePanelMenu();
  EXPECT_EQ(names(*menu), (QStringList{"Edit", "Tools", "Playlists && Smart Playlists (off)", "Use Party Mode",
                                       "Standard Mode", "Always on Top"}));
  panel->TogglePlayerMode();
  panel->SetMiniMode(false);

  // The picture hint: its double-click only for a file that is there, and it closes when the pointer leaves.
  TThumbnailHintImage hint;
  hint.SetPicFile(QStringLiteral("/nowhere/cover.jpg"));
  EXPECT_EQ(hint.cursor().shape(), Qt::ArrowCursor);
  const QString dir = test::MakeTempDir(QStringLiteral("hint"));
  QImage cover(64, 64, QImage::Format_RGB32);
  cover.fill(Qt::red);
  ASSERT_TRUE(cover.save(dir + QStringLiteral("/cover.png")));
  hint.SetPicFile(dir + QStringLiteral("/cover.png"));
  EXPECT_EQ(hint.cursor().shape(), Qt::PointingHandCursor);
  hint.setAttribute(Qt::WA_DeleteOnClose, false);
  hint.SetPicture(cover);
  hint.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&hint));
  // Its frame and picture by their names, as drawn.
  ASSERT_NE(hint.findChild<QWidget *>(QStringLiteral("Shape1")), nullptr);
  ASSERT_NE(hint.findChild<QWidget *>(QStringLiteral("Image1")), nullptr);
  const QImage drawn = hint.grab().toImage();
  EXPECT_EQ(drawn.pixelColor(0, 0), QColor(Qt::gray));
  EXPECT_EQ(drawn.pixelColor(129, 64), QColor(Qt::gray));
  EXPECT_EQ(drawn.pixelColor(64, 64), QColor(Qt::red));
  // A double-click opens the picture with the desktop's application; a missing file opens nothing.
  test::UrlRecorder opened;
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "Open");
  QTest::mouseDClick(&hint, Qt::LeftButton, {}, QPoint(60, 60));
  hint.SetPicFile(dir + QStringLiteral("/gone.png"));
  QTest::mouseDClick(&hint, Qt::LeftButton, {}, QPoint(60, 60));
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  EXPECT_EQ(opened.Urls, QList<QUrl>{QUrl::fromLocalFile(dir + QStringLiteral("/cover.png"))});
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(&hint, &leave);
  EXPECT_FALSE(hint.isVisible());
}

TEST(FlyOutPositionTest, OpensCentredAboveTheButtonAndStaysOnTheWorkArea)
{
  const QRect work(0, 0, 1000, 700);
  struct Case
  {
    const char *Name;
    QRect Button;
    QSize Form;
    QPoint At;
  };
  const Case cases[] = {
    {"in the middle", {500, 600, 18, 18}, {222, 111}, {500 - 102, 600 - 111 - 4}},
    {"at the right edge", {990, 600, 18, 18}, {222, 111}, {1000 - 222, 485}},
    {"at the left edge", {2, 600, 18, 18}, {246, 268}, {0, 600 - 268 - 4}},
    {"at the top", {500, 50, 18, 18}, {246, 268}, {500 - 114, 0}},
    {"below the work area", {500, 690, 18, 18}, {222, 111}, {398, 575}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    const QPoint at = FlyOutPosition(c.Button, c.Form, work);
    EXPECT_EQ(at, c.At);
    EXPECT_TRUE(work.contains(QRect(at, c.Form)));
  }
  // A second screen's work area to the right: kept on it.
  EXPECT_EQ(FlyOutPosition({1010, 600, 18, 18}, {222, 111}, {1000, 0, 800, 600}), QPoint(1000, 485));
}

void SendEnter(QWidget *AWidget)
{
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QApplication::sendEvent(AWidget, &enter);
}

void SendLeave(QWidget *AWidget)
{
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(AWidget, &leave);
}

TEST_F(PlayerPanelTest, EqualizerFlyOutOpensByHoverOnlyAndItsPresetSwitchesTheEqualizerOn)
{
  TRegTavrin &reg = *Glo()->Reg();
  reg.SetPREFS_PlayerEqualizer(false);
  TBassPlayer *player = nullptr;
  auto panel = PanelOverBuiltInPlayer(player);
  panel->move(100, 400);
  panel->show();
  TFlyOutHover &hover = *panel->EqualizerHover();
  QWidget *button = panel->EqualizerButton();

  // Passing over the button for less than 800 ms opens nothing.
  SendEnter(button);
  EXPECT_TRUE(hover.OpenTimer().isActive());
  EXPECT_EQ(hover.OpenTimer().interval(), 800);
  SendLeave(button);
  EXPECT_FALSE(hover.OpenTimer().isActive());
  hover.CloseTimerFired();
  EXPECT_EQ(TIPMenuEQForm::Instance(), nullptr);

  // Resting on it opens the fly-out above it; moving into the fly-out within 500 ms keeps it.
  SendEnter(button);
  hover.OpenTimerFired();
  TIPMenuEQForm *flyOut = TIPMenuEQForm::Instance();
  ASSERT_NE(flyOut, nullptr);
  EXPECT_TRUE(flyOut->isVisible());
  EXPECT_TRUE(Glo()->Session()->FlyOverEQVisible());
  EXPECT_LT(flyOut->geometry().bottom(), button->mapToGlobal(QPoint(0, 0)).y());
  SendLeave(button);
  EXPECT_EQ(hover.CloseTimer().interval(), 500);
  EXPECT_TRUE(hover.CloseTimer().isActive());
  SendEnter(flyOut);
  EXPECT_FALSE(hover.CloseTimer().isActive());

  // Leaving it starts its 750 ms timer; an open drop-down holds it, the pointer outside then closes it.
  QPoint cursor = flyOut->geometry().center();
  flyOut->CursorPos = [&cursor] { return cursor; };
  SendLeave(flyOut);
  EXPECT_EQ(flyOut->CloseTimer().interval(), 750);
  EXPECT_TRUE(flyOut->CloseTimer().isActive());
  cursor = flyOut->geometry().topLeft() - QPoint(50, 50);
  flyOut->PresetsMenu()->popup(flyOut->geometry().topRight());
  flyOut->CloseTimerFired();
  EXPECT_TRUE(flyOut->isVisible());
  flyOut->PresetsMenu()->hide();
  EXPECT_TRUE(flyOut->CloseTimer().isActive()); // the drop-down's closing started it again
  // The pointer came back: it stays.
  cursor = flyOut->geometry().center();
  flyOut->CloseTimerFired();
  EXPECT_TRUE(flyOut->isVisible());

  // A preset with the equalizer off: on first, then all ten bands, kept for the next start.
  const QList<QAction *> presets = flyOut->PresetsMenu()->actions();
  ASSERT_EQ(presets.size(), 17);
  presets[11]->trigger(); // Full Bass
  EXPECT_TRUE(reg.PREFS_PlayerEqualizer());
  EXPECT_TRUE(panel->EqualizerButton()->Checked());
  EXPECT_TRUE(player->UseEqualizer());
  const float bass[10] = {8, 8, 8, 5, 2, -3, -7, -8, -9, -9};
  for (int i = 0; i < 10; ++i)
    EXPECT_FLOAT_EQ(player->EQGains()[size_t(i)], bass[i]) << i;
  EXPECT_EQ(reg.PREFS_PlayerEqualizerSettings(),
            QStringLiteral("7\r\n7\r\n7\r\n10\r\n13\r\n18\r\n22\r\n23\r\n24\r\n24\r\n15"));
  EXPECT_TRUE(flyOut->Buttons().front()->Checked());

  // Configure: the fly-out closes, and a second later the equalizer window opens.
  TQWJTaskButton *configure = flyOut->Buttons().back();
  EXPECT_EQ(configure->Caption(), QStringLiteral("Configure Equalizer..."));
  configure->Click();
  EXPECT_TRUE(QTest::qWaitFor([] { return TIPMenuEQForm::Instance() == nullptr; }, 5000));
  EXPECT_FALSE(Glo()->Session()->FlyOverEQVisible());
  ASSERT_TRUE(panel->QueuedOpTimer()->isActive());
  EXPECT_EQ(panel->QueuedOpTimer()->interval(), 1000);
  panel->QueuedOpTimer()->stop();
  panel->ConfigureEqualizerAction()->trigger();
  TEqualizerForm *form = TEqualizerForm::Instance();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->BandSlider(0)->Position(), 7);
  // Off in the window shows on the panel at once.
  form->SetEQActive(false);
  EXPECT_FALSE(panel->EqualizerButton()->Checked());
  form->close();
  EXPECT_FALSE(reg.PREFS_PlayerEqualizer());
  reg.SetPREFS_PlayerEqualizerSettings(QString());

  // Visualisations have no host here: the panel offers no button for them.
  for (QWidget *w : panel->findChildren<QWidget *>())
    EXPECT_FALSE(w->objectName().startsWith(QStringLiteral("Vis"))) << w->objectName().toStdString();
  // The menu's DSP entry says there are none.
  std::unique_ptr<QMenu> menu = panel->MakePanelMenu();
  QMenu *dsp = menu->findChild<QMenu *>(QStringLiteral("DSPTBXSubmenuItem"));
  ASSERT_NE(dsp, nullptr);
  ASSERT_EQ(dsp->actions().size(), 1);
  EXPECT_FALSE(dsp->actions().front()->isEnabled());
  EXPECT_FALSE(dsp->actions().front()->text().isEmpty());
}

// Plug-ins of another platform placed in the program's plug-in folders are never opened: the panel, its menu
// with the DSP entry leave them alone (the folders watched for every open).
TEST_F(PlayerPanelTest, PlugInsOfAnotherPlatformAreNeverOpened)
{
  const QStringList folders = {TZ9Global::WAPluginsPath(), TZ9Global::SoniquePluginsPath()};
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  const auto closeWatch = qScopeGuard([&] {
    ::close(watch);
    for (const QString &f : folders) {
      QFile::remove(f + QStringLiteral("dsp_test.dll"));
      QFile::remove(f + QStringLiteral("vis_test.dll"));
    }
  });
  for (const QString &f : folders) {
    ASSERT_TRUE(QDir().mkpath(f));
    test::WriteAll(f + QStringLiteral("dsp_test.dll"), "MZ");
    test::WriteAll(f + QStringLiteral("vis_test.dll"), "MZ");
    ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(f).constData(), IN_OPEN | IN_ACCESS), 0);
  }
  TBassPlayer *player = nullptr;
  auto panel = PanelOverBuiltInPlayer(player);
  std::unique_ptr<QMenu> menu = panel->MakePanelMenu();
  QMenu *dsp = menu->findChild<QMenu *>(QStringLiteral("DSPTBXSubmenuItem"));
  ASSERT_NE(dsp, nullptr);
  Q_EMIT dsp->aboutToShow();
  QCoreApplication::processEvents();
  QStringList opened;
  alignas(inotify_event) char buffer[4096];
  for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;)
    for (char *at = buffer; at < buffer + n;) {
      const auto *e = reinterpret_cast<const inotify_event *>(at);
      if (e->len > 0)
        opened << QString::fromLocal8Bit(e->name);
      at += sizeof(inotify_event) + e->len;
    }
  EXPECT_TRUE(opened.isEmpty()) << opened.join(QLatin1Char(' ')).toStdString();
}

TEST_F(PlayerPanelTest, AutoEnqueueFlyOutModeSwitchesRepeatOffAndKeepsTheStoredMode)
{
  TRegTavrin &reg = *Glo()->Reg();
  TTavrinSession &s = *Glo()->Session();
  reg.SetPREFS_StoredAutoEnqueueMode(5);
  reg.SetPREFS_AutoEnqueueMode(1);
  s.SetAutoEnqueueMode(1);
  reg.SetRepeatActive(true);
  s.SetRepeatActive(true);
  TBassPlayer *player = nullptr;
  auto panel = PanelOverBuiltInPlayer(player);
  panel->show();
  panel->UpdateAutoEnqueueSettings();
  SendEnter(panel->AutoEnqueueButton());
  panel->AutoEnqueueHover()->OpenTimerFired();
  TIPMenuAutoEnqForm *flyOut = TIPMenuAutoEnqForm::Instance();
  ASSERT_NE(flyOut, nullptr);
  EXPECT_TRUE(s.FlyOverAEVisible());
  // Auto-enqueue off: its modes cannot be chosen.
  EXPECT_FALSE(flyOut->EnableButton()->Checked());
  EXPECT_FALSE(flyOut->ModeButton(3)->isEnabled());
  flyOut->EnableButton()->Click();
  EXPECT_TRUE(panel->AutoEnqueueButton()->Checked());
  EXPECT_EQ(int(s.AutoEnqueueMode()), 5);
  EXPECT_TRUE(flyOut->ModeButton(5)->Checked());
  EXPECT_TRUE(flyOut->ModeButton(3)->isEnabled());
  // Repeat came back on meanwhile (another window); mode 3 switches it off and leaves the stored mode.
  reg.SetRepeatActive(true);
  s.SetRepeatActive(true);
  flyOut->ModeButton(3)->Click();
  EXPECT_EQ(int(s.AutoEnqueueMode()), 3);
  EXPECT_EQ(reg.PREFS_AutoEnqueueMode(), 3);
  EXPECT_FALSE(reg.RepeatActive());
  EXPECT_FALSE(s.RepeatActive());
  EXPECT_EQ(reg.PREFS_StoredAutoEnqueueMode(), 5);
  EXPECT_TRUE(QTest::qWaitFor([] { return TIPMenuAutoEnqForm::Instance() == nullptr; }, 5000));
  EXPECT_FALSE(s.FlyOverAEVisible());
  reg.SetPREFS_AutoEnqueueMode(1);
  s.SetAutoEnqueueMode(1);

  // Another player than the built-in one: resting on the button opens nothing.
  TSetPlayer *other = nullptr;
  auto second = PanelOver(other);
  SendEnter(second->AutoEnqueueButton());
  EXPECT_FALSE(second->AutoEnqueueHover()->OpenTimer().isActive());
}

} // namespace
} // namespace tavrin

namespace tavrin {
namespace {

// The picture hint as the panel opens it: after the hint timer, 49 pixels left of and 70 above the thumbnail;
// it closes when the pointer leaves, and its double-click opens the original picture only when that file is there.
TEST_F(PlayerPanelTest, PictureHintOpensAboveTheThumbnailAndOpensItsFileOnlyWhenThere)
{
  TSetPlayer *player = nullptr;
  auto panel = PanelOver(player);
  panel->move(300, 500);
  panel->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
  QLabel *thumb = panel->MiniImage();
  // Without a picture the pointer resting on the thumbnail opens nothing.
  SendEnter(thumb);
  EXPECT_FALSE(panel->HintTimer()->isActive());

  const QString dir = test::MakeTempDir(QStringLiteral("panelhint"));
  QImage cover(200, 200, QImage::Format_RGB32);
  cover.fill(Qt::blue);
  ASSERT_TRUE(cover.save(dir + QStringLiteral("/cover.png")));
  struct Case
  {
    const char *Name;
    QString Original;
    bool Opens;
  };
  const Case cases[] = {{"the original is there", dir + QStringLiteral("/cover.png"), true},
                        {"the original is missing", dir + QStringLiteral("/gone.png"), false}};
  test::UrlRecorder opened;
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "Open");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    opened.Urls.clear();
    panel->SetAlbumPicture(cover.scaled(48, 48), cover.scaled(130, 130), c.Original);
    SendEnter(thumb);
    ASSERT_TRUE(panel->HintTimer()->isActive());
    EXPECT_EQ(panel->HintTimer()->interval(), 1500);
    SendLeave(thumb);
    EXPECT_FALSE(panel->HintTimer()->isActive()) << "passing over opens nothing";
    SendEnter(thumb);
    panel->HintTimer()->stop();
    panel->ShowPictureHint(); // the timer's tick
    QPointer<QWidget> hint = panel->PictureHint();
    ASSERT_FALSE(hint.isNull());
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->pos(), thumb->mapToGlobal(QPoint(0, 0)) - QPoint(49, 70));
    EXPECT_EQ(hint->size(), QSize(130, 130));
    EXPECT_EQ(hint->cursor().shape(), c.Opens ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The panel's own menu offers the original only when it is there.
    std::unique_ptr<QMenu> menu = panel->MakePictureMenu();
    EXPECT_EQ(menu->actions()[1]->isEnabled(), c.Opens);
    QTest::mouseDClick(hint, Qt::LeftButton, {}, QPoint(60, 60));
    EXPECT_EQ(opened.Urls.size(), c.Opens ? 1 : 0);
    SendLeave(hint);
    EXPECT_TRUE(QTest::qWaitFor([&hint] { return hint.isNull(); }, 5000)) << "the pointer left: closed and freed";
  }
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  // A stream has no picture: no hint.
  panel->SetAlbumPicture(QImage(), QImage(), QString());
  SendEnter(thumb);
  EXPECT_FALSE(panel->HintTimer()->isActive());
}

// Records what the panel asks of the Last.fm service.
class TRecordingLastFM : public TLastFMController
{
public:
  QStringList Tags{QStringLiteral("chill"), QStringLiteral("rock")};
  QStringList Tagged;
  int Loved = 0, Listed = 0;
  QList<bool> Scrobbling;
  bool LoveCurrentTrack() override { return ++Loved > 0; }
  bool AddCurrentTrackToPlaylist() override { return ++Listed > 0; }
  bool TagCurrentTrack(const QString &ATag) override
  {
    Tagged << ATag;
    return true;
  }
  QStringList TagList() const override { return Tags; }
  void AddTag(const QString &ATag) override
  {
    Tags << ATag;
    Tags.sort(Qt::CaseInsensitive);
  }
  void EnableAudioScrobbler(bool AOn) override { Scrobbling << AOn; }
};

TEST_F(PlayerPanelTest, LastFmFlyOutOpensOnlyWithCredentialsAndItsCommandsReachTheService)
{
  TTavrinSession &s = *Glo()->Session();
  TRegTavrin &reg = *Glo()->Reg();
  s.SetLastFMUserName(QString());
  s.SetLastFMPassword(QString());
  reg.SetPREFS_UseLastFM(true);
  auto service = std::make_unique<TRecordingLastFM>();
  TRecordingLastFM &lastFm = *service;
  SetLastFMController(std::move(service));
  TBassPlayer *player = nullptr;
  auto panel = PanelOverBuiltInPlayer(player);
  panel->move(100, 400);
  panel->show();
  TQWJBitmapButton *button = panel->LastFmButton();
  TFlyOutHover &hover = *panel->LastFmHover();
  // A stored "on" without credentials is not in use.
  EXPECT_FALSE(s.UseLastFM());
  EXPECT_FALSE(button->Checked());

  // Without credentials: resting on the button opens nothing, and its hint says why.
  SendEnter(button);
  EXPECT_FALSE(hover.OpenTimer().isActive());
  EXPECT_EQ(button->toolTip(), QStringLiteral("Last.fm credentials not set"));
  SendLeave(button);
  hover.OpenTimerFired();
  EXPECT_EQ(TIPMenuLastFmForm::Instance(), nullptr);

  // Switching on without them asks; No leaves it off, Yes opens the Last.fm settings page, where they are entered.
  QList<int> pagesShown;
  panel->ShowSettingsPage = [&](int APage, std::function<void(int)> ADone) {
    pagesShown << APage;
    s.SetLastFMUserName(QStringLiteral("J Doe"));
    s.SetLastFMPassword(QStringLiteral("secret"));
    ADone(QDialog::Accepted);
  };
  for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(9, 9));
    auto *box = qobject_cast<QMessageBox *>(panel->LastFmQuestion());
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(button->Checked()) << "off while the user is asked";
    box->button(answer)->click();
  }
  EXPECT_EQ(pagesShown, QList<int>{34});
  EXPECT_TRUE(button->Checked());
  EXPECT_TRUE(panel->UseLastFmAction()->isChecked());
  EXPECT_TRUE(s.UseLastFM());
  EXPECT_TRUE(reg.PREFS_UseLastFM());
  EXPECT_TRUE(panel->ViewLastFmProfileAction()->isVisible());
  EXPECT_EQ(lastFm.Scrobbling, QList<bool>{true});

  // With them the fly-out opens after the rest on the button; the hint is cleared.
  SendEnter(button);
  ASSERT_TRUE(hover.OpenTimer().isActive());
  EXPECT_EQ(hover.OpenTimer().interval(), 800);
  EXPECT_TRUE(button->toolTip().isEmpty());
  hover.OpenTimerFired();
  TIPMenuLastFmForm *flyOut = TIPMenuLastFmForm::Instance();
  ASSERT_NE(flyOut, nullptr);
  EXPECT_EQ(flyOut->size(), QSize(192, 161));
  EXPECT_TRUE(s.FlyOverLastFmVisible());
  EXPECT_LT(flyOut->geometry().bottom(), button->mapToGlobal(QPoint(0, 0)).y());
  QStringList captions;
  for (TQWJTaskButton *b : flyOut->Buttons())
    captions << b->Caption() + (b->isEnabled() ? QString() : QStringLiteral(" (off)"));
  EXPECT_EQ(captions, (QStringList{"Use Last.fm", "View Last.fm Profile", "Love this track",
                                   "Add track to Last.fm Playlist", "Tag this track"}));
  flyOut->Buttons()[2]->Click();
  flyOut->Buttons()[3]->Click();
  EXPECT_EQ(lastFm.Loved, 1);
  EXPECT_EQ(lastFm.Listed, 1);
  test::UrlRecorder browser;
  QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "Open");
  flyOut->Buttons()[1]->Click();
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
  EXPECT_EQ(browser.Urls, QList<QUrl>{QUrl(QStringLiteral("https://www.last.fm/user/J%20Doe/"))});

  // The tag drop-down: the user's tags, the playing genre, a box for a new tag; each tags the track.
  TNowPlayingMetaDataManager::GetInstance().UpdateGenre(QStringLiteral("Drum & Bass"));
  QMenu &tags = *flyOut->TagMenu();
  panel->FillLastFmTagMenu(tags);
  QStringList items;
  for (const QAction *a : tags.actions())
    items << (a->isSeparator() ? QStringLiteral("-") : a->text());
  EXPECT_EQ(items, (QStringList{"chill", "rock", "-", "Tag as \"Drum && Bass\"", "-", ""}));
  tags.actions()[1]->trigger();
  tags.actions()[3]->trigger();
  auto *edit = tags.findChild<QLineEdit *>(QStringLiteral("NewLastFmTagEdit"));
  ASSERT_NE(edit, nullptr);
  edit->setText(QStringLiteral(" ambient "));
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(lastFm.Tagged, (QStringList{"rock", "Drum & Bass", "ambient"}));
  EXPECT_EQ(lastFm.Tags, (QStringList{"ambient", "chill", "rock"}));
  TNowPlayingMetaDataManager::GetInstance().Clear();

  // A second's rest on the time display opens the status window over it; leaving before that opens nothing.
  QList<QWidget *> statusOwners;
  RegisterModelessToolWindow(QStringLiteral("LastFmStatus"), [&](const TToolWindowRequest &ARequest) {
    statusOwners << ARequest.Owner;
    return true;
  });
  auto *time = panel->findChild<QWidget *>(QStringLiteral("TimeQWJGraphicPanel"));
  auto *statTimer = panel->findChild<QTimer *>(QStringLiteral("LastFmStatTimer"));
  ASSERT_NE(time, nullptr);
  ASSERT_NE(statTimer, nullptr);
  SendEnter(time);
  EXPECT_TRUE(statTimer->isActive());
  EXPECT_EQ(statTimer->interval(), 1000);
  SendLeave(time);
  EXPECT_FALSE(statTimer->isActive());
  SendEnter(time);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !statusOwners.isEmpty(); }, 3000));
  EXPECT_EQ(statusOwners, QList<QWidget *>{time});

  // Switched off from the fly-out: its commands can no longer be chosen.
  flyOut->Buttons()[0]->Click();
  EXPECT_FALSE(s.UseLastFM());
  EXPECT_FALSE(reg.PREFS_UseLastFM());
  EXPECT_FALSE(button->Checked());
  captions.clear();
  for (TQWJTaskButton *b : flyOut->Buttons())
    if (!b->isEnabled())
      captions << b->Caption();
  EXPECT_EQ(captions.size(), 4);
  EXPECT_EQ(lastFm.Scrobbling, (QList<bool>{true, false}));
  // and the status window no longer opens.
  SendEnter(time);
  QTest::qWait(1200);
  EXPECT_EQ(statusOwners.size(), 1);
  RegisterModelessToolWindow(QStringLiteral("LastFmStatus"), nullptr);
  flyOut->close();
  EXPECT_TRUE(QTest::qWaitFor([] { return TIPMenuLastFmForm::Instance() == nullptr; }, 5000));
  EXPECT_FALSE(s.FlyOverLastFmVisible());
  SetLastFMController(nullptr);
  s.SetLastFMUserName(QString());
  s.SetLastFMPassword(QString());

  // Another player than the built-in one: no fly-out, the button cannot be pressed.
  TSetPlayer *other = nullptr;
  auto second = PanelOver(other);
  EXPECT_FALSE(second->LastFmButton()->isEnabled());
  EXPECT_FALSE(second->UseLastFmAction()->isVisible());
  EXPECT_TRUE(panel->UseLastFmAction()->isVisible());
}

} // namespace
} // namespace tavrin

namespace tavrin {
namespace {

// "Edit Tags..." and "Edit Tags (Advanced)...": the playing library track, by the id the loader found, goes to the
// spreadsheet tag editor or to the tag editor; a stream and a file outside the library open nothing. (The editors
// themselves are tried in the tag editor's tests.)
TEST_F(PlayerPanelTest, EditTagsOpensTheEditorsOnThePlayingLibraryTrackOnly)
{
  const QString dir = QStringLiteral("/music/panel");
  const QString file = dir + QStringLiteral("/tone.mp3");
  TSetPlayer *player = nullptr;
  auto panel = PanelOver(player);
  TNowPlayingMetaDataManager &meta = TNowPlayingMetaDataManager::GetInstance();

  // Nothing plays, a stream plays, a file without a library row plays: no editor.
  EXPECT_FALSE(panel->EditTags(true));
  player->File = QStringLiteral("http://radio.example/stream");
  player->Stream = true;
  EXPECT_FALSE(panel->EditTags(false));
  player->Stream = false;
  player->File = file;
  meta.Clear();
  EXPECT_FALSE(panel->EditTags(true));

  // The editors' windows as the tag editor registers them with the shell.
  QStringList opened;
  for (const bool advanced : {false, true})
    RegisterToolWindow(advanced ? QStringLiteral("TagEditor") : QStringLiteral("SpreadsheetTagger"),
                       [&opened, advanced](const TToolWindowRequest &ARequest) {
                         const QVariantList ids = ARequest.Argument.toList();
                         for (int i = 0; i < ARequest.Files.size(); ++i)
                           opened << QStringLiteral("%1 %2 %3")
                                         .arg(advanced ? QStringLiteral("advanced") : QStringLiteral("spreadsheet"),
                                              ARequest.Files[i])
                                         .arg(ids.value(i, -1).toInt());
                         return true;
                       });
  TNowPlayingMetaData data;
  data.ActiveFile = file;
  data.DatabaseID = 7;
  meta.Apply(data);
  EXPECT_TRUE(panel->EditTags(true));
  EXPECT_TRUE(panel->EditTags(false));
  EXPECT_EQ(opened, (QStringList{"advanced " + file + " 7", "spreadsheet " + file + " 7"}));
  // The menu's items run them.
  opened.clear();
  std::unique_ptr<QMenu> menu = panel->MakePanelMenu();
  menu->actions()[0]->menu()->actions()[1]->trigger();
  EXPECT_EQ(opened, QStringList{"advanced " + file + " 7"});
  // The id of another file is not this one's.
  data.ActiveFile = dir + QStringLiteral("/other.mp3");
  meta.Apply(data);
  EXPECT_FALSE(panel->EditTags(true));
  meta.Clear();
  RegisterToolWindow(QStringLiteral("TagEditor"), {});
  RegisterToolWindow(QStringLiteral("SpreadsheetTagger"), {});
}

// "Playlists && Smart Playlists": the play queue's context fills the submenus each time they open, with the
// playing file for Add to Playlist (which waits for one); without a queue that offers them they are disabled.
TEST_F(PlayerPanelTest, PlaylistSubmenusAreFilledByThePlayQueue)
{
  class TMenusQueue : public IPlayQueueContext, public IPanelPlaylistMenus
  {
  public:
    QStringList Filled;
    IPanelPlaylistMenus *PanelPlaylistMenus() override { return this; }
    void Fill(QMenu &AAddTo, QMenu &APlay, QMenu &APlaySmart, const QString &APlayingFile) override
    {
      Filled << APlayingFile;
      for (QMenu *m : {&AAddTo, &APlay, &APlaySmart}) {
        m->clear();
        m->addAction(QStringLiteral("Mine"));
      }
    }
  };
  TSetPlayer *player = nullptr;
  auto panel = PanelOver(player);
  const auto opened = [&panel] {
    std::unique_ptr<QMenu> menu = panel->MakePanelMenu();
    QMenu *playlists = menu->findChild<QMenu *>(QStringLiteral("PlaylistsTBXSubmenuItem"));
    if (!playlists)
      return QStringLiteral("none");
    if (!playlists->isEnabled())
      return QStringLiteral("off");
    Q_EMIT playlists->aboutToShow();
    return playlists->actions().value(0)->isEnabled() ? QStringLiteral("add on") : QStringLiteral("add off");
  };
  EXPECT_EQ(opened(), QStringLiteral("off"));
  TMenusQueue queue;
  {
    TViewContextRegistration registration(QLatin1String(PlayQueueContextName), queue);
    player->File = QStringLiteral("/music/a.mp3");
    EXPECT_EQ(opened(), QStringLiteral("add on"));
    player->File.clear();
    EXPECT_EQ(opened(), QStringLiteral("add off"));
    EXPECT_EQ(queue.Filled, (QStringList{QStringLiteral("/music/a.mp3"), QString()}));
  }
  EXPECT_EQ(opened(), QStringLiteral("off"));
}

} // namespace
} // namespace tavrin
