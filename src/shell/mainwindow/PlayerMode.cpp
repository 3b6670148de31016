/*
 * Shrinks the main window to its player panel or takes it to full screen, and later puts it back.
 * Entering a mode first stores what leaving it will restore, and a flag per mode turns away a
 * second entry, which would overwrite the stored values. The place of the small window travels
 * through the settings as text, which is parsed and fitted to the desktop on the next entry. The
 * title functions keep no state: the caller holds the position.
 */
#include "shell/mainwindow/PlayerMode.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QStringList>

#include <algorithm>

namespace tavrin {

QString ScrollingTitle(const QString &AText, int APos)
{
  const int length = int(AText.size());
  // An empty text still gets the range 1..1, as std::clamp needs a lower bound no higher than the
  // upper one.
  const int from = std::clamp(APos, 1, std::max(1, length));
  QString title = AText.mid(from - 1, 25);
  if (title.size() < 25)
    title += AText.left(from - length + 25);
  return title;
}

int NextScrollingTitlePos(int APos, int ALength)
{
  // With a length of 30, 28 gives 29 and 29 gives 1.
  const int next = APos + 1;
  return next >= ALength ? 1 : next;
}

QRect PlayerModeGeometry(const QString &AStored, const QRect &ADesktop, int AHeight, int AMinWidth)
{
  const QStringList f = AStored.split(QLatin1Char('|'));
  // A field that is missing or not a number takes its default, so an empty setting still yields a
  // usable place.
  auto field = [&f](int AIndex, int ADefault) {
    bool ok = false;
    const int v = f.value(AIndex).trimmed().toInt(&ok);
    return ok ? v : ADefault;
  };
  const int width = std::max(field(2, 460), AMinWidth);
  int left = field(0, 0), top = field(1, 0);
  // The lower bound is applied last, so a window wider than the desktop starts at 0. On a desktop
  // 1920 wide, a stored left of 1800 with width 790 becomes 1130.
  left = std::max(0, std::min(left, ADesktop.width() - width));
  top = std::max(0, std::min(top, ADesktop.height() - 50));
  return QRect(ADesktop.left() + left, ADesktop.top() + top, width, AHeight);
}

TPlayerModeSwitch::TPlayerModeSwitch(QMainWindow &AWindow, QWidget &AViews, QWidget *AStatusBar, QWidget &APlayer)
  : FWindow(AWindow), FViews(AViews), FStatusBar(AStatusBar), FPlayer(APlayer)
{
}

namespace {

QRect DesktopOf(const QWidget &AWindow)
{
  const QScreen *screen = AWindow.screen() ? AWindow.screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace

void TPlayerModeSwitch::EnterPlayerMode(bool AOnTop)
{
  if (FInPlayerMode)
    return;
  FInPlayerMode = true;
  FOldWindowState = FWindow.windowState();
  FSavedPosition = FWindow.geometry();
  FSavedMinimum = FWindow.minimumSize();
  FSavedMaximum = FWindow.maximumSize();
  FWindow.setWindowState(Qt::WindowNoState);
  Glo()->Session()->SetMiniMode(true);
  FViews.hide();
  if (FStatusBar)
    FStatusBar->hide();
  Qt::WindowFlags flags = FWindow.windowFlags() | Qt::FramelessWindowHint;
  flags.setFlag(Qt::WindowStaysOnTopHint, AOnTop);
  FWindow.setWindowFlags(flags);
  const int height = FPlayer.height() > 0 ? FPlayer.height() : 68;
  FWindow.setMinimumSize(790, height);
  FWindow.setMaximumSize(QWIDGETSIZE_MAX, height);
  FWindow.setGeometry(PlayerModeGeometry(Glo()->Reg()->PREFS_PlayerPosition(), DesktopOf(FWindow), height, 790));
  // Qt hides a window whose flags change, so it has to be shown again.
  FWindow.show();
}

void TPlayerModeSwitch::LeavePlayerMode()
{
  if (!FInPlayerMode)
    return;
  FInPlayerMode = false;
  const QRect g = FWindow.geometry();
  Glo()->Reg()->SetPREFS_PlayerPosition(
      QStringLiteral("%1|%2|%3|%4").arg(g.left()).arg(g.top()).arg(g.width()).arg(g.height()));
  Qt::WindowFlags flags = FWindow.windowFlags() & ~Qt::FramelessWindowHint;
  flags.setFlag(Qt::WindowStaysOnTopHint, false);
  FWindow.setWindowFlags(flags);
  FViews.show();
  if (FStatusBar)
    FStatusBar->show();
  // The size limits go first: with the fixed player height still set, the old geometry could not
  // be restored.
  FWindow.setMaximumSize(FSavedMaximum);
  FWindow.setMinimumSize(FSavedMinimum);
  FWindow.setGeometry(FSavedPosition);
  FWindow.setWindowState(FOldWindowState);
  Glo()->Session()->SetMiniMode(false);
  FWindow.show();
}

void TPlayerModeSwitch::EnterFullscreen()
{
  if (FInFullscreen)
    return;
  FInFullscreen = true;
  Glo()->Session()->SetInFullscreen(true);
  FStoredWindowMode = FWindow.windowState();
  // A maximised window's geometry is not kept; its state alone brings it back.
  if (FStoredWindowMode == Qt::WindowNoState)
    FStoredScreenPosition = FWindow.geometry();
  FWindow.setWindowState(Qt::WindowFullScreen);
}

void TPlayerModeSwitch::LeaveFullscreen()
{
  if (!FInFullscreen)
    return;
  FInFullscreen = false;
  Glo()->Session()->SetInFullscreen(false);
  FWindow.setWindowState(FStoredWindowMode);
  if (FStoredWindowMode == Qt::WindowNoState && FStoredScreenPosition.isValid())
    FWindow.setGeometry(FStoredScreenPosition);
}

} // namespace tavrin
