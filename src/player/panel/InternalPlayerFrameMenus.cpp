// The player panel's menus and pointer handling: the subtrack menu, the genre menus and the genre link of the
// info line, the panel's and the picture's pop-up menus, the picture hint and player mode.
#include "player/panel/InternalPlayerFrame.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseCommandHelper.h"
#include "services/player/AbstractPlayer.h"
#include "services/player/MetaDataCacheThread.h"
#include "services/player/NowPlayingMetaDataManager.h"
#include "player/panel/GenreMenu.h"
#include "services/player/BassPlayer.h"
#include "player/panel/PlayerSkin.h"
#include "player/panel/ThumbnailHintImage.h"
#include "platform/shell/Shell.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/ToolWindows.h"
#include "shell/mainwindow/RemotePlayback.h"
#include "shell/views/ViewContext.h"
#include "tags/ToolFileList.h"
#include "ui/controls/QWJQualityLabel.h"
#include "ui/controls/QWJRatingControl.h"
#include "ui/controls/QWJPNGSlider.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

namespace tavrin {

namespace {

// The rating picture of a level (0..10) for a menu item.
QIcon PanelRatingIcon(int ALevel)
{
  // The strip is loaded on the first call and kept for all later icons.
  static const QImage strip = PlayerSkin::RatingStrip();
  // The strip holds eleven rows of equal height, level 0 at the top. At a height of 176 a row is
  // 16 pixels, so level 7 is cut from y = 112. The clamp below keeps a level outside 0 to 10 from
  // reading past the strip.
  const int h = strip.height() / 11;
  return QIcon(QPixmap::fromImage(strip.copy(0, std::clamp(ALevel, 0, 10) * h, strip.width(), h)));
}

struct TPanelMenuValue
{
  const char *Caption;
  int Value;
};

// The values of the Edit submenus, top to bottom; a 0 comes after a separator.
const TPanelMenuValue kPanelRatings[] = {{"Awesome", 10}, {"Below Awesome", 9}, {"Very Good", 8},
                                         {"Below Very Good", 7}, {"Good", 6}, {"Below Good", 5},
                                         {"Poor", 4}, {"Below Poor", 3}, {"Bad", 2},
                                         {"Terrible", 1}, {"No Rating", 0}};
const TPanelMenuValue kPanelQualities[] = {{"Excellent", 5}, {"Very Good", 4}, {"Good", 3},
                                           {"Fair", 2}, {"Poor", 1}, {"No Quality", 0}};
// These values run the other way from the ratings: 1 is the most famous and 10 is unknown, while 0
// still means that nothing is set.
const TPanelMenuValue kPanelPopularities[] = {
    {"Very Famous", 1}, {"Famous", 2},       {"Below Famous", 3}, {"Well Known", 4},
    {"Below Well Known", 5}, {"Known", 6},  {"Below Known", 7},  {"Obscure", 8},
    {"Below Obscure", 9}, {"Unknown", 10},  {"No Popularity", 0}};

// The table's length is taken from its type, so a table can grow without a count to keep in step.
// Each item holds its own copies of the callback and its value, because the menu outlives this
// call.
template <size_t N>
void AddPanelValueMenu(QMenu &AParent, const QString &ACaption, const TPanelMenuValue (&AItems)[N], bool AIcons,
                       const std::function<void(int)> &ARun)
{
  QMenu *sub = AParent.addMenu(ACaption);
  for (const TPanelMenuValue &item : AItems) {
    if (item.Value == 0)
      sub->addSeparator();
    QAction *a = sub->addAction(QString::fromUtf8(item.Caption));
    if (AIcons)
      a->setIcon(PanelRatingIcon(item.Value));
    QObject::connect(a, &QAction::triggered, sub, [ARun, value = item.Value] { ARun(value); });
  }
}

// Accepts a null player. A net stream does not count even if it reports an active file, so the
// commands that work on a file are off for streams.
bool PanelFileActive(const TAbstractPlayer *APlayer)
{
  return APlayer && !APlayer->ActiveFile().isEmpty() && !APlayer->NetStream();
}

} // namespace

// --- Subtracks.

void TInternalPlayerFrame::BuildSubtrackMenu(int ACurrent)
{
  // Cleared before the player is checked, so that without a player the menu is empty rather than
  // showing the subtracks of an earlier one. An ACurrent that matches no index leaves every item
  // unchecked.
  FSubtrackMenu->clear();
  TAbstractPlayer *p = Player();
  if (!p)
    return;
  const TCUEPointsHandler &cue = p->CPH();
  const bool cuePoints = cue.HasCUEPoints();
  for (int i = 0; i < cue.GetItemCount(); ++i) {
    QString caption = cue.GetMenuString(i).replace(QLatin1Char('&'), QStringLiteral("&&"));
    // The two-argument form of arg fills both places in one pass, so a title that itself contains
    // "%2" is not taken for a placeholder.
    if (cuePoints)
      caption = QStringLiteral("%1 [%2]").arg(caption, cue.GetTime(i));
    QAction *a = FSubtrackMenu->addAction(caption);
    a->setToolTip(cue.GetTime(i));
    // The clamp comes before the narrowing cast: a rating of 300 becomes 255, where the cast alone
    // would wrap it to 44.
    a->setIcon(PanelRatingIcon(TQWJClassHelper::DownsizeRating(uint8_t(std::clamp(cue.GetRating(i), 0, 255)))));
    a->setCheckable(true);
    a->setChecked(i == ACurrent);
    QObject::connect(a, &QAction::triggered, this, [this, i] { SubtrackItemClick(i); });
  }
}

// Seeks inside the file that is already active and does not load another. Without cue points a
// click is ignored.
void TInternalPlayerFrame::SubtrackItemClick(int AIndex)
{
  TAbstractPlayer *p = Player();
  if (!p || !FHasCUEPoints)
    return;
  // A later subtrack starts one second in, so that the player is surely inside it.
  const int offset = p->CPH().GetOffset(AIndex - 1);
  // An offset of 240 seeks to 241, while an offset of zero or less seeks to the very start.
  p->SetPosition(offset > 0 ? offset + 1 : 0);
  // The check mark goes to the subtrack the player now reports, not simply to the item clicked.
  BuildSubtrackMenu(p->CurrentSubtrack());
}

// The shared metadata is brought up to the subtrack first, because the title line is then asked of
// the same object. The stars come last, from the cue sheet's own rating.
void TInternalPlayerFrame::ShowSubtrackTitle(int AIndex)
{
  TAbstractPlayer *p = Player();
  if (!p)
    return;
  TNowPlayingMetaDataManager &meta = TNowPlayingMetaDataManager::GetInstance();
  meta.UpdateMetaDataFromSubtrack(p->CPH(), AIndex);
  UpdateTitle(meta.TopLineSubtracks(p->CPH(), AIndex, NowPlayingContext()));
  FRating->SetRating(TQWJClassHelper::DownsizeRating(uint8_t(std::clamp(p->CPH().GetRating(AIndex), 0, 255))));
}

// --- Genres.

void TInternalPlayerFrame::BuildGenreMenu()
{
  // Stays empty if the connection or the reading fails, and both menus are still filled from it
  // below.
  TGenreMenuData data;
  try {
    // The lease lives only inside this block, so the connection is not held while the menus are
    // built.
    TConnectionLease con = TDatabaseCommandHelper::CreateConnection();
    if (con.Get())
      data = ReadGenreMenu(*con);
  } catch (const std::exception &) {
    // Without the library the menus hold only their commands.
  }
  TGenreMenuCommands commands;
  commands.Pick = [](const QString &AGenre) { RemotePlayback().SetActiveSongGenre(AGenre); };
  commands.Clear = [] { RemotePlayback().SetActiveSongGenre(QString()); };
  // The menu being rebuilt is the one whose item ran: rebuild once it has closed.
  commands.Refresh = [this] { QTimer::singleShot(0, this, [this] { BuildGenreMenu(); }); };
  // Both menus are rebuilt from one reading, so the link's menu and the Set Genre submenu show the
  // same genres.
  FillGenreMenu(*FGenreMenu, data, commands);
  FillGenreMenu(*FSetGenreMenu, data, commands);
}

// Measures the genre text in the label's own font; without a genre the placeholder is measured
// instead, so the link can still be hit. The eventFilter compares the pointer's x with this width,
// which relies on the genre standing at the label's left edge.
int TInternalPlayerFrame::GenreLinkWidth() const
{
  const QString genre = TNowPlayingMetaDataManager::GetInstance().Data().Genre;
  return QFontMetrics(FInfoLabel->font())
      .horizontalAdvance(genre.isEmpty() ? TNowPlayingMetaDataManager::EmptyGenre() : genre);
}

void TInternalPlayerFrame::OpenGenreMenu(const QPoint &AGlobal) { FGenreMenu->popup(AGlobal); }

// --- Menus.

void TInternalPlayerFrame::NotAvailable(const QString &ACaption) const
{
  // The message box wants a parent that is not const, hence the cast. The call returns only after
  // the user has closed the box.
  QMessageBox::information(const_cast<TInternalPlayerFrame *>(this), QStringLiteral("Tavrin"),
                           TActionDataModule::NotAvailableText(ACaption));
}

// Creates the long-lived menus empty; BuildSubtrackMenu and BuildGenreMenu fill them later. This
// must run before either of those, and before SetMiniMode or AlwaysOnTop, which use the action
// made here without a check.
void TInternalPlayerFrame::BuildMenus()
{
  FSubtrackMenu = new QMenu(this);
  FSubtrackMenu->setObjectName(QStringLiteral("SubtracksTBXPopupMenu"));
  FGenreMenu = new QMenu(this);
  FGenreMenu->setObjectName(QStringLiteral("GenresTBXPopupMenu"));
  FSetGenreMenu = new QMenu(QStringLiteral("Set Genre"), this);
  FSetGenreMenu->setObjectName(QStringLiteral("SetGenreMenu"));
  FAlwaysOnTopAction = new QAction(QStringLiteral("Always on Top"), this);
  FAlwaysOnTopAction->setCheckable(true);
  FAlwaysOnTopAction->setChecked(Glo()->Reg()->PREFS_PlayerOnTop());
  QObject::connect(FAlwaysOnTopAction, &QAction::triggered, this, [this](bool AOn) {
    Glo()->Reg()->SetPREFS_PlayerOnTop(AOn);
    // Changing a flag of a visible window hides it, so it has to be shown again. If the panel is
    // itself the window, only the preference is stored.
    if (QWidget *main = window(); main && main != this) {
      main->setWindowFlag(Qt::WindowStaysOnTopHint, AOn);
      main->show();
    }
  });
  // The eventFilter starts this when the pointer enters the picture and stops it on leaving, so a
  // pointer that just passes over shows no hint.
  FHintTimer = new QTimer(this);
  FHintTimer->setSingleShot(true);
  FHintTimer->setInterval(1500);
  QObject::connect(FHintTimer, &QTimer::timeout, this, [this] { ShowPictureHint(); });
}

// Returns false if no file is active, if the file has no library row, or if the tool window did
// not open. The menu ignores the result.
bool TInternalPlayerFrame::EditTags(bool AAdvanced)
{
  const TAbstractPlayer *p = Player();
  if (!PanelFileActive(p))
    return false;
  const QString file = p->ActiveFile();
  // The editors work on library tracks: the id the loader found, else the row of the file's name.
  const TNowPlayingMetaData &data = TNowPlayingMetaDataManager::GetInstance().Data();
  // The metadata may still be that of the previous track. If the player is already on B while the
  // data describes A, the id starts at -1 and is looked up by B's file name.
  int id = data.ActiveFile == file ? data.DatabaseID : -1;
  if (id < 0)
    id = TMetaDataCacheThread::DetailIDForFile(file);
  if (id < 0)
    return false;
  TToolFileList files;
  files.AddFile(file, id, true);
  return OpenToolWindow(AAdvanced ? QStringLiteral("TagEditor") : QStringLiteral("SpreadsheetTagger"),
                        ToolWindowRequestFor(files, this),
                        AAdvanced ? QStringLiteral("Edit Tags (Advanced)...") : QStringLiteral("Edit Tags..."));
}

// A refused command changes nothing and shows no message from here. Without the actions module
// there is no guard to ask, and the rating is set.
void TInternalPlayerFrame::SetRatingFromMenu(int ALevel)
{
  // Menus go through the party-mode guard without the allowance the stars have.
  TActionDataModule *actions = TActionDataModule::Instance();
  if (actions && !actions->CommandAllowed(false))
    return;
  RemotePlayback().RateActiveSong(ALevel);
}

// A new menu is made for each use, so that marks, enabled states and visible items follow the
// current player and session. The Set Genre menu and the Always on Top action are borrowed from
// the panel and live on when this menu is deleted; everything else goes with it.
std::unique_ptr<QMenu> TInternalPlayerFrame::MakePanelMenu()
{
  auto menu = std::make_unique<QMenu>(this);
  menu->setObjectName(QStringLiteral("HUETBXPopupMenu"));
  const bool fileActive = PanelFileActive(Player());
  QMenu *edit = menu->addMenu(QStringLiteral("Edit"));
  // The first pass adds the plain editor and the second the advanced one, each with its own copy
  // of the flag.
  for (const bool advanced : {false, true}) {
    QAction *a = edit->addAction(advanced ? QStringLiteral("Edit Tags (Advanced)...") : QStringLiteral("Edit Tags..."));
    a->setEnabled(fileActive);
    QObject::connect(a, &QAction::triggered, this, [this, advanced] { EditTags(advanced); });
  }
  edit->addSeparator();
  AddPanelValueMenu(*edit, QStringLiteral("Set Rating"), kPanelRatings, true,
                    [this](int ALevel) { SetRatingFromMenu(ALevel); });
  edit->addMenu(FSetGenreMenu);
  AddPanelValueMenu(*edit, QStringLiteral("Set Quality"), kPanelQualities, false,
                    [](int ALevel) { RemotePlayback().SetActiveSongQuality(ALevel); });
  AddPanelValueMenu(*edit, QStringLiteral("Set Popularity"), kPanelPopularities, false,
                    [](int ALevel) { RemotePlayback().SetActiveSongPopularity(ALevel); });
  // Only the submenus are switched here, as the two tag commands got their state when they were
  // added. The Set Genre entry is shared between menus, so its state is set anew each time.
  for (QAction *a : edit->actions())
    if (a->menu())
      a->setEnabled(fileActive);
  QMenu *tools = menu->addMenu(QStringLiteral("Tools"));
  tools->addAction(QStringLiteral("Copy Now Playing Information"), this, [this] { CopyNowPlayingInformation(); });
  // The playlists' submenus, filled as they open by the playlists through the play queue's context.
  const auto playlistMenus = [] {
    // The context may be null. It is asked for again as the submenu opens, rather than kept from
    // the time the menu was made.
    IPlayQueueContext *queue = PlayQueueContext();
    return queue ? queue->PanelPlaylistMenus() : nullptr;
  };
  QMenu *playlists = menu->addMenu(QStringLiteral("Playlists && Smart Playlists"));
  playlists->setObjectName(QStringLiteral("PlaylistsTBXSubmenuItem"));
  QMenu *addTo = playlists->addMenu(QStringLiteral("Add to Playlist"));
  QMenu *play = playlists->addMenu(QStringLiteral("Play Playlist"));
  QMenu *playSmart = playlists->addMenu(QStringLiteral("Play Smart Playlist"));
  playlists->setEnabled(playlistMenus() != nullptr);
  // Filled on opening, so that the lists are only read when wanted. For a stream, or with nothing
  // active, the file name passed is empty and Add to Playlist is disabled; it is also disabled
  // when the filler left it without entries.
  QObject::connect(playlists, &QMenu::aboutToShow, this, [this, addTo, play, playSmart, playlistMenus] {
    IPanelPlaylistMenus *filler = playlistMenus();
    const TAbstractPlayer *p = Player();
    const QString playing = PanelFileActive(p) ? p->ActiveFile() : QString();
    if (filler)
      filler->Fill(*addTo, *play, *playSmart, playing);
    addTo->setEnabled(!playing.isEmpty() && !addTo->isEmpty());
  });
  menu->addSeparator();
  // Winamp DSP plug-ins are Windows libraries: the list is always empty, and says so.
  QMenu *dsp = menu->addMenu(QStringLiteral("DSP Plug-ins"));
  dsp->setObjectName(QStringLiteral("DSPTBXSubmenuItem"));
  dsp->addAction(MiscText(551, "No DSP plug-ins installed"))->setEnabled(false);
  dsp->menuAction()->setVisible(qobject_cast<TBassPlayer *>(Player()) != nullptr);
  menu->addSeparator();
  QAction *party = menu->addAction(QStringLiteral("Use Party Mode"));
  party->setCheckable(true);
  party->setChecked(Glo()->Session()->PartyModeActive());
  // The session's state is flipped, and the item's own mark is not consulted. If the guard
  // refuses, the mark needs no repair, because the next menu reads it from the session again.
  QObject::connect(party, &QAction::triggered, this, [] {
    TActionDataModule *actions = TActionDataModule::Instance();
    if (actions && !actions->CommandAllowed(false))
      return;
    TTavrinSession &s = *Glo()->Session();
    s.SetPartyModeActive(!s.PartyModeActive());
  });
  menu->addSeparator();
  QAction *playerMode = menu->addAction(QStringLiteral("Player Mode"), this, [this] { TogglePlayerMode(); });
  // Both mode items run the same toggle, and exactly one of them is visible, depending on
  // FIsSmall.
  playerMode->setVisible(!FIsSmall);
  QAction *standardMode = menu->addAction(QStringLiteral("Standard Mode"), this, [this] { TogglePlayerMode(); });
  standardMode->setVisible(FIsSmall);
  menu->addSeparator();
  menu->addAction(FAlwaysOnTopAction);
  FAlwaysOnTopAction->setVisible(FMiniMode);
  return menu;
}

// Each command has its own condition: adding needs an active local file, viewing needs the
// original picture to exist on disk, and removing needs a thumbnail on show.
std::unique_ptr<QMenu> TInternalPlayerFrame::MakePictureMenu()
{
  auto menu = std::make_unique<QMenu>(this);
  menu->setObjectName(QStringLiteral("MiniImageTBXPopupMenu"));
  QAction *add = menu->addAction(QStringLiteral("Add/Update Picture..."), this, [this] { AddUpdatePictureFromMenu(); });
  add->setEnabled(PanelFileActive(Player()));
  QAction *view = menu->addAction(QStringLiteral("View Original Picture"), this, [this] { ViewOriginalPicture(); });
  view->setEnabled(QFileInfo(FStoredOrgPicture).isFile());
  menu->addSeparator();
  QAction *remove = menu->addAction(QStringLiteral("Remove Picture"), this, [this] { RemovePictureFromMenu(); });
  remove->setEnabled(FCanShowThumb);
  return menu;
}

void TInternalPlayerFrame::contextMenuEvent(QContextMenuEvent *AEvent)
{
  const bool overPicture = FMiniImage->geometry().contains(AEvent->pos());
  std::unique_ptr<QMenu> menu = overPicture ? MakePictureMenu() : MakePanelMenu();
  // Waits until the menu has closed, which keeps the menu alive while it is in use; it is deleted
  // when this method returns.
  menu->exec(AEvent->globalPos());
}

void TInternalPlayerFrame::ViewOriginalPicture()
{
  // Checked again although the menu item is disabled without the file, because a double click on
  // the picture comes here directly.
  if (QFileInfo(FStoredOrgPicture).isFile())
    TShell::OpenDocument(FStoredOrgPicture);
}

// Runs when the hint timer ends. The picture may have gone since the timer was started, so this is
// tested again.
void TInternalPlayerFrame::ShowPictureHint()
{
  if (!FCanShowThumb)
    return;
  FPosSlider->update();
  if (FPictureHint)
    FPictureHint->close();
  auto *hint = new TThumbnailHintImage(this);
  hint->SetPicFile(FStoredOrgPicture);
  // Falls back to the thumbnail when no larger picture is held.
  hint->SetPicture(FPicture.isNull() ? Thumbnail() : FPicture);
  // Over the thumbnail, toward the panel's middle and above it.
  hint->move(FMiniImage->mapToGlobal(QPoint(0, 0)) - QPoint(49, 70));
  hint->show();
  FPictureHint = hint;
}

// --- Player mode.

void TInternalPlayerFrame::TogglePlayerMode()
{
  // The state is flipped first, so everything below reads the new mode: small means the player has
  // just been minimized.
  FIsSmall = !FIsSmall;
  auto &events = ApplicationEventManager();
  if (!FIsSmall) {
    events.CastNotification(heMaximizeInternalPlayer, -1);
  } else {
    events.CastNotification(heMinimizeInternalPlayer, -1);
    // Done once, on the first change to the small player: the main window is brought in line with
    // the stored Always on Top choice. Later changes leave the window's flag alone.
    if (!FPlayerModeInitialized) {
      FPlayerModeInitialized = true;
      // The flag is compared first, because setting it hides the window and showing it again would
      // flicker for nothing.
      if (QWidget *main = window(); main && main != this && AlwaysOnTop() != bool(main->windowFlags() & Qt::WindowStaysOnTopHint)) {
        main->setWindowFlag(Qt::WindowStaysOnTopHint, AlwaysOnTop());
        main->show();
      }
    }
    events.CastNotification(dvgForceUndockVIS, QString());
  }
  // Sent after a change in either direction, and after the undocking when the player became small.
  events.CastNotification(dvgResizeGenVIS, QString());
}

void TInternalPlayerFrame::SetMiniMode(bool AValue)
{
  FMiniMode = AValue;
  FAlwaysOnTopAction->setVisible(AValue);
}

bool TInternalPlayerFrame::AlwaysOnTop() const { return FAlwaysOnTopAction->isChecked(); }

void TInternalPlayerFrame::mousePressEvent(QMouseEvent *AEvent)
{
  // In mini mode the panel is the window: a press moves it, or sizes it by its right edge.
  if (FMiniMode && AEvent->button() == Qt::LeftButton)
    if (QWindow *w = window()->windowHandle()) {
      // The last 12 pixels are the grip: in a panel 400 wide, a press at x = 388 or beyond resizes
      // and one before it moves. The window system carries out the drag, so no move events are
      // handled here.
      if (AEvent->position().x() >= width() - 12)
        w->startSystemResize(Qt::RightEdge);
      else
        w->startSystemMove();
      // The press is used up here. Without a native window handle it goes on to the base class
      // instead.
      return;
    }
  TTavrinAbstractBrowserSubViewFrame::mousePressEvent(AEvent);
}

void TInternalPlayerFrame::mouseDoubleClickEvent(QMouseEvent *AEvent)
{
  if (AEvent->button() == Qt::LeftButton)
    TogglePlayerMode();
}

// Serves the labels and pictures the panel watches. Returning true keeps an event from the widget;
// starting timers and changing the cursor do not use the event up, so those fall through to the
// base class.
bool TInternalPlayerFrame::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  const QEvent::Type type = AEvent->type();
  if (AWatched == FMiniImage) {
    // Entering starts the timer only if there is a picture to show, while leaving stops it in any
    // case.
    if (type == QEvent::Enter && FCanShowThumb)
      FHintTimer->start();
    else if (type == QEvent::Leave)
      FHintTimer->stop();
    else if (type == QEvent::MouseButtonDblClick) {
      ViewOriginalPicture();
      return true;
    }
  } else if (AWatched == FInfoLabel && !FStream) {
    if (type == QEvent::MouseMove) {
      const auto *e = static_cast<QMouseEvent *>(AEvent);
      // Uses the same width test as the press below, so the hand appears over the part that acts
      // as a link.
      FInfoLabel->setCursor(e->position().x() <= GenreLinkWidth() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    } else if (type == QEvent::Leave) {
      FInfoLabel->setCursor(Qt::ArrowCursor);
    } else if (type == QEvent::MouseButtonPress) {
      const auto *e = static_cast<QMouseEvent *>(AEvent);
      // A press to the right of the genre, or with no local file active, is not used up and goes
      // on to the base class.
      if (e->button() == Qt::LeftButton && e->position().x() <= GenreLinkWidth() &&
          PanelFileActive(Player())) {
        OpenGenreMenu(e->globalPosition().toPoint());
        return true;
      }
    } else if (type == QEvent::MouseButtonDblClick) {
      TogglePlayerMode();
      return true;
    }
  } else if (AWatched == FTimeLabel && FLastFmStatTimer) {
    // The timer is tested along with the label, since it is made later, in BuildLastFm, and the
    // pointer may get here first.
    if (type == QEvent::Enter)
      FLastFmStatTimer->start();
    else if (type == QEvent::Leave)
      FLastFmStatTimer->stop();
  } else if (AWatched == FTitleLabel || AWatched == FSubtracksImage) {
    // The menu opens as BuildSubtrackMenu last left it. For a file without cue points the press
    // passes through, and only the double click below is handled.
    if (type == QEvent::MouseButtonPress && FHasCUEPoints &&
        static_cast<QMouseEvent *>(AEvent)->button() == Qt::LeftButton) {
      FSubtrackMenu->popup(static_cast<QMouseEvent *>(AEvent)->globalPosition().toPoint());
      return true;
    }
    if (type == QEvent::MouseButtonDblClick) {
      TogglePlayerMode();
      return true;
    }
  }
  return TTavrinAbstractBrowserSubViewFrame::eventFilter(AWatched, AEvent);
}

} // namespace tavrin
