#pragma once

// The navigation bar across the top of the browser area: six view icons (music library, artists, albums,
// playlists, music browser, search) with an arrow under the current one that follows the hovered icon and glides
// back, four buttons for the track-list mode, and a search box with a field menu. Two sizes: TNavigationFrame
// (74 pixels) and TSmallNavigationFrame (44). The browser frame owns it, hears the icon clicks and tells it which
// view is shown; the bar itself only paints, animates, switches the track-list mode through the command module
// and starts searches.

#include "core/global/Z9DataTypes.h"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>

class QAction;
class QActionGroup;
class QLabel;
class QLineEdit;
class QMenu;

namespace tavrin {

class TActionDataModule;
class TQWJBitmapButton;
class TQWJGradientPanel;

class TNavBarBaseFrame : public QWidget
{
public:
  // The bar of the size the setting chooses.
  static TNavBarBaseFrame *Create(TActionDataModule &AActions, bool ASmall, QWidget *AParent);
  ~TNavBarBaseFrame() override;

  bool IsSmall() const { return FSmall; }
  int BarHeight() const { return FSmall ? 44 : 74; }

  // Checks the button of the session's track-list mode.
  virtual void UpdateViewButtons();
  virtual void HideViewModeButtons();
  // Shows them, unless the music browser is shown.
  virtual void ShowViewModeButtons();
  // Puts the arrow under icon AItem (1 to 6) at once and remembers it; another value is only remembered.
  virtual void MoveCursor(int AItem);
  virtual void SetMIBPopup();
  virtual void SetDBPopup();

  int SelectedItem() const { return FSelectedItem; }
  bool ViewModeButtonsVisible() const;
  bool MIBPopupActive() const { return FMIBPopup; }
  // What an icon click does (the frame switches to that view).
  void SetIconClickHandler(std::function<void(int)> AHandler) { FIconClick = std::move(AHandler); }

  // Runs the search of the box (Enter does it too).
  void ExecSearch();
  // The find type of the checked item of the field menu in use.
  TFindMoreFromSameTypes SearchFindType() const;
  void CheckSearchField(TFindMoreFromSameTypes AType);

  // The hover and return animation, steppable by tests.
  void HoverIcon(int AItem);
  void LeaveIcon();
  void TimeoutTimerFired();
  void UpdateTimerTick();
  int ArrowX() const;
  // Where the arrow stands under an icon (0 for another value).
  int ArrowTargetOf(int AItem) const;
  const QTimer &UpdateTimer() const { return FUpdateTimer; }
  const QTimer &TimeoutTimer() const { return FTimeoutTimer; }
  bool HoverLabelsVisible() const;

  QLineEdit *SearchEdit() const { return FSearchEdit; }
  QMenu *SearchMenu() const { return FSearchMenu; }
  QMenu *MIBSearchMenu() const { return FMIBSearchMenu; }
  QMenu *CurrentSearchMenu() const { return FMIBPopup ? FMIBSearchMenu : FSearchMenu; }
  TQWJBitmapButton *ViewButton(int AIndex) const { return FButtons[AIndex - 1]; }
  // The picture name the mirror of button AIndex shows ("V1-R-N", ...).
  QString MirrorPicture(int AIndex) const { return FMirrorNames[AIndex - 1]; }
  QLabel *Icon(int AItem) const { return FIcons[AItem - 1]; }

protected:
  TNavBarBaseFrame(TActionDataModule &AActions, bool ASmall, QWidget *AParent);
  // Builds the controls; the derived bars call it once LoadImages can run.
  void Build();
  // The icons and arrow of the size, and the offsets of the arrow and the hover labels.
  virtual void LoadImages() = 0;
  void resizeEvent(QResizeEvent *) override;
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

  int Xoffset = 14;
  int ViewLabelOffset = 395;
  int IconSize = 48;
  int IconStep = 58;
  int IconLeft = 12;

  std::array<QLabel *, 6> FIcons{};
  QLabel *FArrow = nullptr;

private:
  void LayoutControls();
  void SetMirror(int AIndex, const char *AState);
  void PaintMirror(int AIndex);
  void ButtonChecked(int AIndex);
  QMenu *BuildSearchMenu(bool AMIB);
  void PlaceArrow(int AX);

  TActionDataModule &FActions;
  bool FSmall;
  int FSelectedItem = 0;
  int FAnimToX = 0;
  bool FMIBPopup = false;
  bool FButtonsShown = true;
  std::function<void(int)> FIconClick;
  TQWJGradientPanel *FPanel = nullptr;
  QLabel *FHoverTitle = nullptr, *FHoverInfo = nullptr;
  std::array<TQWJBitmapButton *, 4> FButtons{};
  std::array<QLabel *, 4> FMirrors{};
  std::array<QString, 4> FMirrorNames;
  QLabel *FViewLeft = nullptr, *FViewRight = nullptr, *FLeftReflect = nullptr, *FRightReflect = nullptr;
  QLabel *FSearchStart = nullptr, *FSearchEnd = nullptr, *FSearchReflect = nullptr;
  TQWJGradientPanel *FSearchPanel = nullptr;
  QLineEdit *FSearchEdit = nullptr;
  QMenu *FSearchMenu = nullptr, *FMIBSearchMenu = nullptr;
  QTimer FUpdateTimer, FTimeoutTimer;
};

class TNavigationFrame : public TNavBarBaseFrame
{
public:
  TNavigationFrame(TActionDataModule &AActions, QWidget *AParent);

protected:
  TNavigationFrame(TActionDataModule &AActions, bool ASmall, QWidget *AParent);
  void LoadImages() override;
};

class TSmallNavigationFrame : public TNavigationFrame
{
public:
  TSmallNavigationFrame(TActionDataModule &AActions, QWidget *AParent);

protected:
  void LoadImages() override;
};

} // namespace tavrin
