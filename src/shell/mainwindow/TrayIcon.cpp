/*
 * Builds the tray menu once, at construction, and fills its browse submenus with database results
 * as they are opened. Browsing goes down from first-level values to artists, albums and tracks,
 * each level handing its key to the next through a captured value. FMode and FFilterText choose
 * what the first two levels contain; their setters clear FContextMenuInitiated, so the next
 * opening builds the first level anew. Clicks on volume, rating and tracks go to RemotePlayback().
 * SetTaskProgress stands apart: it needs no icon and sends a D-Bus signal.
 */
#include "shell/mainwindow/TrayIcon.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseCommandHelper.h"
#include "foundation/Journal.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/mainwindow/QuickBrowseQueries.h"
#include "shell/mainwindow/RemoteCommands.h"
#include "shell/mainwindow/RemotePlayback.h"
#include "ui/look/ProgramIcon.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidgetAction>

namespace tavrin {

namespace {

// Qt reads a single ampersand in a menu text as the mark of a shortcut letter, so each one is
// doubled: "Drum & Bass" becomes "Drum && Bass" and shows as written.
QString MenuText(const QString &AText)
{
  QString t = AText;
  return t.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString Misc(int ANumber) { return Glo()->TM()->MiscString(ANumber); }

struct TRatingItem
{
  const char *Caption;
  int Tag;
};
constexpr TRatingItem kTrayRatings[] = {{"Awesome", 10}, {"Below Awesome", 9}, {"Very Good", 8}, {"Below Very Good", 7},
                                        {"Good", 6},     {"Below Good", 5},    {"Poor", 4},      {"Below Poor", 3},
                                        {"Bad", 2},      {"Terrible", 1}};

} // namespace

TTrayIcon::TTrayIcon(QWidget *AMainWindow, TAdoConnection *AConnection)
    : QObject(AMainWindow), FMainWindow(AMainWindow), FConnection(AConnection)
{
  const int stored = Glo()->Reg()->PREFS_QBMode();
  // A stored value outside 1 to 3, for example 0 or 7, falls back to 2. This comes before
  // BuildMenu, which ticks the option matching FMode.
  FMode = stored >= 1 && stored <= 3 ? stored : 2;
  BuildMenu();
  FIcon = new QSystemTrayIcon(this);
  FIcon->setObjectName(QStringLiteral("TrayIcon"));
  FIcon->setIcon(ProgramIcon());
  FIcon->setContextMenu(FMenu);
  FIcon->setToolTip(Misc(261));
  connect(FIcon, &QSystemTrayIcon::activated, this, [](QSystemTrayIcon::ActivationReason AReason) {
    // The icon reports clicks only: a double click minimises or restores, a click toggles play and pause.
    if (AReason == QSystemTrayIcon::DoubleClick)
      ShowMainWindow(true);
    else if (AReason == QSystemTrayIcon::Trigger) {
      TRemotePlayback &p = RemotePlayback();
      if (p.State() == 1)
        p.Pause();
      else
        p.Play();
    }
  });
}

// The menu's parent is the main window, not this object, so it is deleted here; otherwise it would
// stay on after the tray icon object.
TTrayIcon::~TTrayIcon() { delete FMenu; }

bool TTrayIcon::Available() { return QSystemTrayIcon::isSystemTrayAvailable(); }

bool TTrayIcon::SetWanted(bool AWanted)
{
  const bool shown = AWanted && Available();
  FIcon->setVisible(shown);
  // Polling ends both when the icon shows and when it is no longer wanted. Without the second case
  // a tray appearing later would bring back an icon that was switched off.
  if (shown || !AWanted) {
    if (FTrayWait)
      FTrayWait->stop();
    return shown;
  }
  if (!FTrayWait) {
    FTrayWait = new QTimer(this);
    FTrayWait->setInterval(2000);
    connect(FTrayWait, &QTimer::timeout, this, [this] {
      if (!Available())
        return;
      FTrayWait->stop();
      AddToLog(QStringLiteral("A system tray appeared: the tray icon is shown"));
      FIcon->setVisible(true);
    });
  }
  FTrayWait->start();
  return false;
}

TAdoConnection *TTrayIcon::Connection() const
{
  return FConnection ? FConnection : TDatabaseCommandHelper::MainConnection();
}

void TTrayIcon::BuildMenu()
{
  FMenu = new QMenu(FMainWindow);
  FMenu->setObjectName(QStringLiteral("TrayTBXPopupMenu"));
  QAction *title = FMenu->addAction(QStringLiteral("Quick Browse"));
  title->setEnabled(false);

  FBrowseMenu = FMenu->addMenu(QStringLiteral("Browse && Enqueue"));
  FBrowseMenu->setObjectName(QStringLiteral("MusicBrowserTBXSubmenuItem"));
  connect(FBrowseMenu, &QMenu::aboutToShow, this, [this] {
    if (!FContextMenuInitiated)
      BuildFirstLevel();
  });

  FFilterEdit = new QLineEdit(FMenu);
  FFilterEdit->setObjectName(QStringLiteral("FilterTBXEditItem"));
  FFilterEdit->setPlaceholderText(QStringLiteral("Artist Filter"));
  FFilterEdit->setAccessibleName(QStringLiteral("Artist Filter"));
  auto *filterAction = new QWidgetAction(FMenu);
  filterAction->setDefaultWidget(FFilterEdit);
  FMenu->addAction(filterAction);
  FFilterAction = filterAction;
  FFilterAction->setCheckable(true);
  connect(FFilterEdit, &QLineEdit::returnPressed, this, [this] { SetFilter(FFilterEdit->text()); });

  QMenu *options = FMenu->addMenu(QStringLiteral("Quick Browse Options"));
  FModeGroup = new QActionGroup(options);
  const char *modes[] = {"Artist/Album/Track", "Genre/Artist/Album/Track", "Rel. Year/Artist/Album/Track"};
  // Item i stands for mode i + 1, and SetContextBrowseMode finds it again by that position, so the
  // array order must follow the mode numbers.
  for (int i = 0; i < 3; ++i) {
    QAction *a = options->addAction(QString::fromLatin1(modes[i]));
    a->setObjectName(QStringLiteral("CBM%1TBXItem").arg(i + 1));
    a->setCheckable(true);
    a->setChecked(FMode == i + 1);
    FModeGroup->addAction(a);
    connect(a, &QAction::triggered, this, [this, i] { SetContextBrowseMode(i + 1); });
  }

  QMenu *volume = FMenu->addMenu(QStringLiteral("Volume"));
  volume->setObjectName(QStringLiteral("TrayVolumeMenu"));
  for (int tag = 10; tag <= 100; tag += 10) {
    QAction *a = volume->addAction(QStringLiteral("%1%").arg(tag));
    a->setData(tag);
    connect(a, &QAction::triggered, this,
            [tag] { RemotePlayback().SetVolume(TRemoteCommands::PercentToVolume(tag)); });
  }
  FMenu->addSeparator();

  QMenu *rating = FMenu->addMenu(QStringLiteral("Set Rating"));
  rating->setObjectName(QStringLiteral("TrayRatingMenu"));
  // Rates only when an active file is set and still exists on disk; otherwise the click does
  // nothing. The ten ratings and "No Rating" share this check.
  auto rate = [](int tag) {
    TRemotePlayback &p = RemotePlayback();
    if (!p.ActiveFile().isEmpty() && QFileInfo::exists(p.ActiveFile()))
      p.RateActiveSong(tag);
  };
  for (const TRatingItem &r : kTrayRatings) {
    QAction *a = rating->addAction(QString::fromLatin1(r.Caption));
    a->setData(r.Tag);
    connect(a, &QAction::triggered, this, [rate, tag = r.Tag] { rate(tag); });
  }
  rating->addSeparator();
  QAction *none = rating->addAction(QStringLiteral("No Rating"));
  none->setData(0);
  connect(none, &QAction::triggered, this, [rate] { rate(0); });
  FMenu->addSeparator();

  if (TActionDataModule *m = TActionDataModule::Instance()) {
    // These are the module's own actions rather than copies, so their text and enabled state
    // follow the module. Without a module this section is left out.
    for (QAction *a : {m->PreviousAction, m->PlayAction, m->PauseAction, m->StopAction, m->NextAction})
      FMenu->addAction(a);
    FMenu->addSeparator();
  }
  FMinimizeRestore = FMenu->addAction(Misc(105));
  FMinimizeRestore->setObjectName(QStringLiteral("MinimizeRestoreTBXItem"));
  connect(FMinimizeRestore, &QAction::triggered, this, [] { ShowMainWindow(true); });
  FMenu->addSeparator();
  if (TActionDataModule *m = TActionDataModule::Instance())
    FMenu->addAction(m->ExitAction);
}

void TTrayIcon::SetContextBrowseMode(int AMode)
{
  if (AMode < 1 || AMode > 3)
    return;
  FMode = AMode;
  if (QAction *a = FModeGroup->actions().value(AMode - 1))
    a->setChecked(true);
  FContextMenuInitiated = false;
}

void TTrayIcon::SetFilter(const QString &AText)
{
  FFilterText = AText;
  // setText does not emit returnPressed, so there is no loop when the call came from the field
  // itself, and a filter set from code appears in the field.
  FFilterEdit->setText(AText);
  FFilterAction->setChecked(!AText.isEmpty());
  FContextMenuInitiated = false;
}

void TTrayIcon::WindowMinimized(bool AMinimized)
{
  FMinimizeRestore->setText(Misc(AMinimized ? 108 : 105));
  FIcon->setToolTip(Misc(AMinimized ? 262 : 261));
}

void TTrayIcon::BuildFirstLevel()
{
  FBrowseMenu->clear();
  TAdoConnection *con = Connection();
  if (!con)
    return;
  QApplication::setOverrideCursor(Qt::BusyCursor);
  try {
    for (const QString &value : quickbrowse::FirstLevel(*con, FMode, FFilterText)) {
      // In mode 3 the value -1 gets the caption Misc(374), but the value itself stays the key for
      // FillArtists.
      const QString caption = FMode == 3 && value == QLatin1String("-1") ? Misc(374) : value;
      QMenu *sub = FBrowseMenu->addMenu(MenuText(caption));
      sub->setToolTip(value);
      connect(sub, &QMenu::aboutToShow, this, [this, sub, value] { FillArtists(sub, value); });
    }
    // Set only after the whole list is in, so a build that failed on opening the menu is tried
    // again at the next opening.
    FContextMenuInitiated = true;
  } catch (const Exception &e) {
    AddToLog(QStringLiteral("Quick browse: ") + e.Message(), elError);
  }
  // Override cursors stack, so each set needs one restore; placed after the catch, it runs on
  // success and after a logged Exception alike.
  QApplication::restoreOverrideCursor();
}

void TTrayIcon::FillArtists(QMenu *AMenu, const QString &AKey)
{
  // aboutToShow comes at each opening, so the old items go first; otherwise the second opening
  // would list the artists twice.
  AMenu->clear();
  for (const QString &artist : quickbrowse::Artists(*Connection(), FMode, AKey, FFilterText)) {
    QMenu *sub = AMenu->addMenu(MenuText(artist));
    sub->setToolTip(artist);
    connect(sub, &QMenu::aboutToShow, this, [this, sub, artist] { FillAlbums(sub, artist); });
  }
}

void TTrayIcon::FillAlbums(QMenu *AMenu, const QString &AArtist)
{
  AMenu->clear();
  const auto albums = quickbrowse::Albums(*Connection(), AArtist);
  for (const quickbrowse::TAlbumItem &album : albums) {
    QMenu *sub = AMenu->addMenu(MenuText(album.Caption));
    const int id = album.AlbumID;
    connect(sub, &QMenu::aboutToShow, this, [this, sub, id, AArtist] { FillTracks(sub, id, AArtist); });
  }
  if (albums.empty()) {
    AMenu->addAction(Misc(375))->setEnabled(false);
    return;
  }
  AMenu->addSeparator();
  connect(AMenu->addAction(Misc(376)), &QAction::triggered, this, [AArtist] {
    // The window is shown first, then the artist browser is requested, and the artist is sent
    // last, so that the selection comes after the change of view.
    ShowMainWindow(false);
    ApplicationEventManager().CastNotification(heChangeToArtistBrowser, -1);
    BrowserEventManager().CastNotification(artSelectAndViewArtist, AArtist);
  });
}

void TTrayIcon::FillTracks(QMenu *AMenu, int AAlbumID, const QString &AArtist)
{
  AMenu->clear();
  for (const quickbrowse::TTrackItem &track : quickbrowse::Tracks(*Connection(), AAlbumID, AArtist, Misc(377))) {
    QAction *a = AMenu->addAction(MenuText(track.Caption));
    a->setData(track.DetailID);
    // The lambda copies the ID because track refers into a list that is gone by the time of the
    // click. The enqueue mode is read at the click, with state 1 choosing the playing variant.
    connect(a, &QAction::triggered, this, [id = track.DetailID] {
      TRemotePlayback &p = RemotePlayback();
      TTavrinSession &s = *Glo()->Session();
      p.EnqueueTrack(id, p.State() == 1 ? s.NowPlayingEnqueueModePlaying() : s.NowPlayingEnqueueMode());
    });
  }
  AMenu->addSeparator();
  connect(AMenu->addAction(Misc(378)), &QAction::triggered, this, [] { ShowMainWindow(false); });
  AMenu->addSeparator();
  if (TActionDataModule *m = TActionDataModule::Instance()) {
    // The position is the kind given to EnqueueAlbum: 0 enqueue and play, 1 play next, 2 enqueue.
    // New actions borrow only the icon and text, so that a click can pass this album's ID.
    const QAction *commands[] = {m->EnqueueAndPlayAction, m->PlayNextAction, m->EnqueueAction};
    for (int kind = 0; kind < 3; ++kind) {
      QAction *a = AMenu->addAction(commands[kind]->icon(), commands[kind]->text());
      connect(a, &QAction::triggered, this, [AAlbumID, kind] { RemotePlayback().EnqueueAlbum(AAlbumID, kind); });
    }
  }
}

void TTrayIcon::SetTaskProgress(bool AActive, qint64 APosition, qint64 AMaximum)
{
  if (Glo()->Session()->IsServerMode())
    return;
  QVariantMap properties;
  properties.insert(QStringLiteral("progress-visible"), AActive && AMaximum > 0);
  // The result is a fraction from 0 to 1: 30 of 120 gives 0.25, and 150 of 120 is held at 1. A
  // maximum of zero or less gives 0 and hides the bar, which also avoids dividing by zero.
  properties.insert(QStringLiteral("progress"),
                    AMaximum > 0 ? std::clamp(double(APosition) / double(AMaximum), 0.0, 1.0) : 0.0);
  QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/tavrin/Tavrin7/launcher"),
                                                   QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                                   QStringLiteral("Update"));
  signal << QStringLiteral("application://org.tavrin.Tavrin7.desktop") << properties;
  QDBusConnection::sessionBus().send(signal);
}

} // namespace tavrin
