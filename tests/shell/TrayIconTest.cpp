// The tray's pop-up menu: its items, volume and rating through the player, the quick-browse levels from a
// collection database, grouping and filter changes rebuilding at the next opening; the launcher progress signal.
#include "ShellFixture.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/events/TavrinEventListener.h"
#include "database/DatabaseSchema.h"
#include "platform/ado/AdoConnection.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/mainwindow/RemotePlayback.h"
#include "shell/mainwindow/TrayIcon.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTest>
#include <QWidget>

namespace tavrin::test {
namespace {

// Playback double that appends each command to Calls as text, so one list comparison checks the
// commands, their arguments and their order. File is what ActiveFile() reports; it starts empty,
// which stands for nothing playing.
class TTrayFakePlayer : public TRemotePlayback
{
public:
  bool HasPlayer() const override { return true; }
  void SetVolume(int v) override { Calls << QStringLiteral("Volume %1").arg(v); }
  QString ActiveFile() const override { return File; }
  void RateActiveSong(int r) override { Calls << QStringLiteral("Rate %1").arg(r); }
  void EnqueueTrack(int id, int mode) override { Calls << QStringLiteral("Track %1 %2").arg(id).arg(mode); }
  void EnqueueAlbum(int id, int kind) override { Calls << QStringLiteral("Album %1 %2").arg(id).arg(kind); }
  QString File;
  QStringList Calls;
};

// Compares the raw action text, in which a literal ampersand is doubled: callers pass "Browse &&
// Enqueue", not the text as seen on screen. Takes the first match and gives nullptr when there is
// none.
QAction *TrayItem(QMenu *menu, const QString &text)
{
  for (QAction *a : menu->actions())
    if (a->text() == text)
      return a;
  return nullptr;
}

// Separators come out as "-", so a whole menu can be compared as one list, order included.
QStringList TrayTexts(QMenu *menu)
{
  QStringList texts;
  for (QAction *a : menu->actions())
    texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
  return texts;
}

class TrayIconTest : public ShellTest
{
protected:
  // Every test gets its own fake player, a new database file with two tracks, and the action
  // module set as the shared instance. The tray itself is left to the tests, which pass it the
  // window and the connection made here.
  void SetUp() override
  {
    ShellTest::SetUp();
    auto fake = std::make_unique<TTrayFakePlayer>();
    // Taken before the move, which empties the unique_ptr. Ownership goes to SetRemotePlayback, so
    // the fixture must not delete Fake.
    Fake = fake.get();
    SetRemotePlayback(std::move(fake));
    TAdoConnectParams params;
    params.Engine = TAdoEngine::Sqlite;
    params.File = MakeTempDir(QStringLiteral("tray")) + QStringLiteral("/c.db");
    Con = std::make_unique<TAdoConnection>(params);
    Con->Open();
    schema::CreateSchema(*Con, dtAccess, schema::kCurrentMinor);
    int id = 1;
    // The rows are picked for their awkward values: an apostrophe in the artist, an ampersand in
    // the genre, and -1 as the year of the second track. Each row has a genre and a year of its
    // own, so both groupings give two entries.
    for (const auto &[artist, genre, year] : {std::tuple{"O'Brien", "Rock & Roll", 1999}, {"Abba", "Pop", -1}}) {
      // The id serves as both detail_id and album_id, so track 1 is on album 1 and track 2 on
      // album 2. Values are bound, not pasted into the SQL, so the apostrophe in O'Brien needs no
      // escaping.
      Con->Execute(QStringLiteral("INSERT INTO tblDetail (detail_id, filename, artist, album, genre, album_id, relyear, "
                                  "current_track, title, songlength) VALUES (?, ?, ?, 'Alb', ?, ?, ?, 1, 'T', 65)"),
                   {id, QStringLiteral("/m/%1.mp3").arg(id), QString::fromUtf8(artist), QString::fromUtf8(genre), id,
                    year});
      ++id;
    }
    Window = std::make_unique<QWidget>();
    Actions = std::make_unique<TActionDataModule>(Window.get());
    TActionDataModule::SetInstance(Actions.get());
  }
  // Order matters: the tray goes first because it was given the window and the connection, then
  // the shared instance pointer is cleared before the module behind it is destroyed. The module in
  // turn goes before the window it was built with.
  void TearDown() override
  {
    Tray.reset();
    TActionDataModule::SetInstance(nullptr);
    Actions.reset();
    Window.reset();
    Con.reset();
    SetRemotePlayback(nullptr);
    ShellTest::TearDown();
  }
  TTrayFakePlayer *Fake = nullptr;
  std::unique_ptr<TAdoConnection> Con;
  std::unique_ptr<QWidget> Window;
  std::unique_ptr<TActionDataModule> Actions;
  std::unique_ptr<TTrayIcon> Tray;
};

TEST_F(TrayIconTest, TheMenuHoldsItsItemsAndActsThroughThePlayer)
{
  // A missing tray is only reported, not skipped: the menu can be opened and triggered without a
  // visible icon.
  if (!TTrayIcon::Available())
    std::puts("No system tray on this display: the icon is not shown, its menu is tried on its own.");
  Tray = std::make_unique<TTrayIcon>(Window.get(), Con.get());
  // The program's own picture, not the empty square of an icon without one.
  const QImage icon = Tray->Icon()->icon().pixmap(22, 22).toImage();
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(icon.pixelColor(icon.width() / 4, icon.height() / 4).name(), QStringLiteral("#3a4c66"));
  QMenu *menu = Tray->Menu();
  EXPECT_EQ(menu->objectName(), QStringLiteral("TrayTBXPopupMenu"));
  const QStringList texts = TrayTexts(menu);
  for (const QString &t : {QStringLiteral("Quick Browse"), QStringLiteral("Browse && Enqueue"),
                           QStringLiteral("Quick Browse Options"), QStringLiteral("Volume"), QStringLiteral("Set Rating"),
                           Actions->PlayAction->text(), Actions->NextAction->text(), Actions->ExitAction->text()})
    EXPECT_TRUE(texts.contains(t)) << qPrintable(t) << " in " << qPrintable(texts.join(QLatin1Char('|')));
  EXPECT_FALSE(TrayItem(menu, QStringLiteral("Quick Browse"))->isEnabled());

  QMenu *volume = TrayItem(menu, QStringLiteral("Volume"))->menu();
  // Ten steps of a tenth each on a scale up to 255, rounded: position 0 gives 25.5, so 26;
  // position 4 gives 127.5, so 128; position 9 gives 255.
  ASSERT_EQ(volume->actions().size(), 10);
  volume->actions().at(0)->trigger();
  volume->actions().at(4)->trigger();
  volume->actions().at(9)->trigger();
  EXPECT_EQ(Fake->Calls, (QStringList{QStringLiteral("Volume 26"), QStringLiteral("Volume 128"), QStringLiteral("Volume 255")}));

  // Ratings only for a playing file that exists.
  Fake->Calls.clear();
  // File is still empty here, so the first rating must not reach the player at all.
  QMenu *rating = TrayItem(menu, QStringLiteral("Set Rating"))->menu();
  TrayItem(rating, QStringLiteral("Awesome"))->trigger();
  EXPECT_TRUE(Fake->Calls.isEmpty());
  Fake->File = MakeTempDir(QStringLiteral("trayfile")) + QStringLiteral("/a.mp3");
  QFile f(Fake->File);
  // Opening for writing creates the empty file. Without it File would name a path that does not
  // exist, and the ratings below would be dropped like the first one.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  TrayItem(rating, QStringLiteral("Below Good"))->trigger();
  TrayItem(rating, QStringLiteral("No Rating"))->trigger();
  // "No Rating" is sent as 0 and not taken for "nothing to do".
  EXPECT_EQ(Fake->Calls, (QStringList{QStringLiteral("Rate 5"), QStringLiteral("Rate 0")}));
}

TEST_F(TrayIconTest, QuickBrowseLevelsAreBuiltWhenOpenedAndRebuiltAfterAChange)
{
  Tray = std::make_unique<TTrayIcon>(Window.get(), Con.get());
  QMenu *browse = TrayItem(Tray->Menu(), QStringLiteral("Browse && Enqueue"))->menu();
  Tray->SetContextBrowseMode(2);
  // The menu is never popped up here, so the signal that fills a level is emitted by hand.
  Q_EMIT browse->aboutToShow();
  // Mode 2 groups by genre. The ampersand of "Rock & Roll" is doubled, or the menu would take it
  // for a shortcut mark.
  EXPECT_EQ(TrayTexts(browse), (QStringList{QStringLiteral("Pop"), QStringLiteral("Rock && Roll")}));
  // A change is seen at the next opening, not at once.
  Tray->SetContextBrowseMode(3);
  EXPECT_EQ(TrayTexts(browse).size(), 2);
  Q_EMIT browse->aboutToShow();
  // Mode 3 groups by year. The track stored with -1 gets the translated text 374 instead of a
  // number and comes before 1999.
  EXPECT_EQ(TrayTexts(browse), (QStringList{Glo()->TM()->MiscString(374), QStringLiteral("1999")}));
  // The lower-case pattern still finds O'Brien, and its apostrophe must not break the query. Abba
  // drops out, and with it the entry for the unknown year.
  Tray->SetFilter(QStringLiteral("o'"));
  Q_EMIT browse->aboutToShow();
  EXPECT_EQ(TrayTexts(browse), QStringList{QStringLiteral("1999")});

  // Down to the track: a click enqueues it by the queue mode of a player that does not play.
  Glo()->Session()->SetNowPlayingEnqueueMode(2);
  // Each level is filled by its own aboutToShow, so the parent must be opened before its submenu
  // has any actions to look up.
  QMenu *year = browse->actions().at(0)->menu();
  Q_EMIT year->aboutToShow();
  ASSERT_EQ(TrayTexts(year), QStringList{QStringLiteral("O'Brien")});
  QMenu *artist = year->actions().at(0)->menu();
  Q_EMIT artist->aboutToShow();
  // Only the first text is compared, because other items follow the albums; the last of them is
  // used further down.
  ASSERT_EQ(TrayTexts(artist).value(0), QStringLiteral("Alb (1999)"));
  QMenu *album = artist->actions().at(0)->menu();
  Q_EMIT album->aboutToShow();
  // Track number 1, title T and 65 seconds, shown as 01:05.
  ASSERT_EQ(TrayTexts(album).value(0), QStringLiteral("1. T (01:05)"));
  // The first item is the track and the last one the whole album. Both carry id 1 and the enqueue
  // mode 2 set above.
  album->actions().at(0)->trigger();
  album->actions().last()->trigger();
  EXPECT_EQ(Fake->Calls, (QStringList{QStringLiteral("Track 1 2"), QStringLiteral("Album 1 2")}));

  // The artist's last item shows the artist browser on that artist.
  struct : ITavrinEventListener
  {
    QString ListenerUniqueID() const override { return QStringLiteral("TrayBrowseArtistRecorder"); }
    void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *) override
    {
      // Other events are ignored, so unrelated traffic on either manager cannot upset the
      // comparison.
      if (AEventType == heChangeToArtistBrowser || AEventType == artSelectAndViewArtist)
        Events << QStringLiteral("%1 %2").arg(int(AEventType)).arg(AValue.toString());
    }
    QStringList Events;
  } browsed;
  // One recorder listens to both managers, so Events also keeps the order between them: first the
  // switch to the artist browser, then the selection of the artist.
  ApplicationEventManager().RegisterListener(&browsed);
  BrowserEventManager().RegisterListener(&browsed);
  artist->actions().last()->trigger();
  // The recorder is a local object, so it must be unregistered from both managers before it goes
  // out of scope.
  ApplicationEventManager().UnregisterListener(browsed.ListenerUniqueID());
  BrowserEventManager().UnregisterListener(browsed.ListenerUniqueID());
  EXPECT_EQ(browsed.Events, (QStringList{QStringLiteral("%1 -1").arg(int(heChangeToArtistBrowser)),
                                         QStringLiteral("%1 O'Brien").arg(int(artSelectAndViewArtist))}));
}

TEST_F(TrayIconTest, JobProgressReachesTheLauncherEntry)
{
  // The progress travels as a D-Bus signal, which cannot be observed without a session bus.
  if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
    GTEST_SKIP() << "no session bus: run the tests under dbus-run-session";
  QProcess monitor;
  monitor.start(QStringLiteral("dbus-monitor"),
                {QStringLiteral("--session"), QStringLiteral("type='signal',interface='com.canonical.Unity.LauncherEntry'")});
  ASSERT_TRUE(monitor.waitForStarted());
  // A started process is not yet a listening one, and signals sent before it listens are lost. So
  // a "no progress" signal is repeated until the monitor prints something, for at most ten
  // seconds.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    TTrayIcon::SetTaskProgress(false, 0, 0);
    return monitor.waitForReadyRead(100);
  }, 10000));
  // Waits for 50 ms without new output, then discards what was printed, so that nothing from the
  // probing signals is mistaken for the one under test.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !monitor.waitForReadyRead(50); }, 5000));
  monitor.readAllStandardOutput();
  // 30 of 120 is the 0.25 looked for below.
  TTrayIcon::SetTaskProgress(true, 30, 120);
  QByteArray seen;
  EXPECT_TRUE(QTest::qWaitFor([&] {
    // Output may arrive in pieces, so it is collected until the fraction appears.
    seen += monitor.readAllStandardOutput();
    return seen.contains("double 0.25");
  }, 10000)) << seen.constData();
  EXPECT_TRUE(seen.contains("application://org.tavrin.Tavrin7.desktop")) << seen.constData();
  EXPECT_TRUE(seen.contains("boolean true")) << seen.constData();
  monitor.kill();
  monitor.waitForFinished();
}

} // namespace
} // namespace tavrin::test
