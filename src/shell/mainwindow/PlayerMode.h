#pragma once

// The main window's compact player mode (only the player panel shows, 68 pixels high, without a border), full
// screen, and the title that scrolls on the taskbar button.

#include <QRect>
#include <QString>

class QMainWindow;
class QWidget;

namespace tavrin {

// The taskbar title at APos (from 1): 25 characters of AText from there on, continued from its start when
// fewer remain.
QString ScrollingTitle(const QString &AText, int APos);
// The position after APos: one on, back to 1 at the text's length.
int NextScrollingTitlePos(int APos, int ALength);

// The window's place in player mode from the stored "left|top|width|height" (left and top 0, width 460 when
// missing), kept on the desktop: left between 0 and the desktop's width less the window's, top between 0 and
// the desktop's height less 50.
QRect PlayerModeGeometry(const QString &AStored, const QRect &ADesktop, int AHeight, int AMinWidth);

class TPlayerModeSwitch
{
public:
  // AViews and AStatusBar hide in player mode; APlayer is the panel's container, 68 pixels high.
  TPlayerModeSwitch(QMainWindow &AWindow, QWidget &AViews, QWidget *AStatusBar, QWidget &APlayer);

  bool InPlayerMode() const { return FInPlayerMode; }
  void EnterPlayerMode(bool AOnTop);
  void LeavePlayerMode();
  bool InFullscreen() const { return FInFullscreen; }
  void EnterFullscreen();
  void LeaveFullscreen();

private:
  QMainWindow &FWindow;
  QWidget &FViews;
  QWidget *FStatusBar;
  QWidget &FPlayer;
  bool FInPlayerMode = false, FInFullscreen = false;
  Qt::WindowStates FOldWindowState, FStoredWindowMode;
  QRect FSavedPosition, FStoredScreenPosition;
  QSize FSavedMinimum, FSavedMaximum;
};

} // namespace tavrin
