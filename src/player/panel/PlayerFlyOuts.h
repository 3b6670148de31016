#pragma once

// The small windows that open above the player panel's equalizer, Last.fm and auto-enqueue buttons when the
// pointer rests on them: the equalizer's switch, presets and window, the Last.fm switch and commands, and the
// auto-enqueue switch, modes and settings.
// They open and close by hover timing alone (a click on the panel's button still runs its toggle). Each timer
// fires through a public method, so that tests tick them by hand.

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>

class QAction;
class QMenu;

namespace tavrin {

class TAbstractPlayer;
class TEQImporter;
class TQWJBitmapButton;
class TQWJGradientPanel;
class TQWJTaskButton;

// Where a fly-out of AForm opens above the button at AButton (screen coordinates): centred over it, 4 pixels
// above, then moved left and up as far as needed to stay within AAvailable (the screen's work area) and never
// above or left of its origin.
QPoint FlyOutPosition(const QRect &AButton, const QSize &AForm, const QRect &AAvailable);

// The common part: an 8-pixel strip pointing at the button, a gradient panel of task buttons 22 pixels high, and
// the close timer (750 ms) that leaving the panel, deactivation or the closing of a drop-down starts.
class TPlayerFlyOut : public QWidget
{
  Q_OBJECT

public:
  TPlayerFlyOut(const QString &AName, QSize AClientSize);
  ~TPlayerFlyOut() override;

  QTimer &CloseTimer() { return FCloseTimer; }
  // The close timer's tick: nothing while a drop-down is open; else the fly-out closes when the pointer is
  // outside it.
  void CloseTimerFired();
  // The pointer's place on the screen (tests set where it is).
  std::function<QPoint()> CursorPos;
  QList<TQWJTaskButton *> Buttons() const { return FButtons; }

Q_SIGNALS:
  // The pointer came over the fly-out: the panel keeps it open.
  void PointerEntered();

protected:
  // A task button with its caption, added below the others; ADropDown opens from it.
  TQWJTaskButton *AddButton(const QString &AName, const QString &ACaption, QMenu *ADropDown = nullptr);
  // Whether a drop-down of the fly-out is open (then the close timer waits).
  virtual bool DropDownOpen() const;
  void enterEvent(QEnterEvent *AEvent) override;
  void leaveEvent(QEvent *AEvent) override;
  void changeEvent(QEvent *AEvent) override;
  void paintEvent(QPaintEvent *AEvent) override;

  TQWJGradientPanel *FContainer = nullptr;

private:
  QTimer FCloseTimer;
  QList<TQWJTaskButton *> FButtons;
};

// The equalizer fly-out: "Use Equalizer" (the panel's action), "Presets" (the built-in presets), and the
// configure button, which closes the fly-out and asks the panel to open the equalizer window.
class TIPMenuEQForm : public TPlayerFlyOut
{
  Q_OBJECT

public:
  // APlayer: the panel's player, whose equalizer a preset sets.
  TIPMenuEQForm(QAction *AUseEqualizer, QAction *AConfigure, std::function<void()> AQueueConfigure,
                const TEQImporter &APresets, std::function<TAbstractPlayer *()> APlayer);
  ~TIPMenuEQForm() override;
  static TIPMenuEQForm *Instance();

  void UpdateControls();
  // A preset chosen: the equalizer is switched on first when off; the preset becomes the stored settings and
  // the built-in player's ten bands.
  void ChoosePreset(int AIndex);
  QMenu *PresetsMenu() const { return FPresets; }

protected:
  bool DropDownOpen() const override;

private:
  QPointer<QAction> FUseEqualizer, FConfigure;
  std::function<void()> FQueueConfigure;
  const TEQImporter &FPresetList;
  std::function<TAbstractPlayer *()> FPlayer;
  QMenu *FPresets = nullptr;
  TQWJTaskButton *FUseButton = nullptr, *FConfigureButton = nullptr;
};

// The Last.fm fly-out: "Use Last.fm" (the panel's switch), "View Last.fm Profile", "Love this track", "Add track to
// Last.fm Playlist" (the panel's commands) and "Tag this track", whose drop-down AFillTags fills as it opens. The
// commands can be chosen only while Last.fm is in use.
class TIPMenuLastFmForm : public TPlayerFlyOut
{
  Q_OBJECT

public:
  TIPMenuLastFmForm(QAction *AUseLastFm, QAction *AViewProfile, QAction *ALove, QAction *AAddToPlaylist,
                    std::function<void(QMenu &)> AFillTags);
  ~TIPMenuLastFmForm() override;
  static TIPMenuLastFmForm *Instance();

  void UpdateControls();
  QMenu *TagMenu() const { return FTags; }

protected:
  bool DropDownOpen() const override;

private:
  QPointer<QAction> FUseLastFm;
  QMenu *FTags = nullptr;
  TQWJTaskButton *FUseButton = nullptr;
};

// The auto-enqueue fly-out: "Enable Auto Enqeueue" (the panel's toggle), one radio button per mode 2..9 and the
// configure button (the auto-enqueue settings dialog).
class TIPMenuAutoEnqForm : public TPlayerFlyOut
{
  Q_OBJECT

public:
  // AAutoEnqueue: the panel's button; AToggle flips it and runs its click; AConfigure: the settings dialog;
  // APlayer: the panel's player (a mode chosen while it plays fills the queue at once).
  TIPMenuAutoEnqForm(TQWJBitmapButton *AAutoEnqueue, std::function<void()> AToggle, QAction *AConfigure,
                     std::function<TAbstractPlayer *()> APlayer);
  ~TIPMenuAutoEnqForm() override;
  static TIPMenuAutoEnqForm *Instance();

  void UpdateControls();
  // Mode 2..9 chosen: it becomes the session's and the stored mode, repeat goes off (the mode that switching
  // auto-enqueue on restores stays), and while playing more tracks are asked for; the fly-out closes.
  void ChooseMode(int AMode);
  TQWJTaskButton *ModeButton(int AMode) const { return FModes.at(size_t(AMode - 2)); }
  TQWJTaskButton *EnableButton() const { return FEnable; }

private:
  QPointer<TQWJBitmapButton> FAutoEnqueue;
  std::function<void()> FToggle;
  QPointer<QAction> FConfigure;
  std::function<TAbstractPlayer *()> FPlayer;
  TQWJTaskButton *FEnable = nullptr, *FConfigureButton = nullptr;
  std::array<TQWJTaskButton *, 8> FModes{};
};

// Ties a panel button to the fly-out it opens: resting on the button 800 ms opens it above the button (when
// AAllowed says so); leaving the button gives the pointer 500 ms to reach the fly-out before it closes.
class TFlyOutHover : public QObject
{
  Q_OBJECT

public:
  TFlyOutHover(TQWJBitmapButton *AButton, std::function<TPlayerFlyOut *()> AMake, std::function<bool()> AAllowed);
  ~TFlyOutHover() override;

  QTimer &OpenTimer() { return FOpenTimer; }
  QTimer &CloseTimer() { return FCloseTimer; }
  void OpenTimerFired();
  void CloseTimerFired();
  // Stops both timers (the button's own click comes first).
  void Stop();
  TPlayerFlyOut *FlyOut() const { return FFlyOut; }

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  QPointer<TQWJBitmapButton> FButton;
  std::function<TPlayerFlyOut *()> FMake;
  std::function<bool()> FAllowed;
  QTimer FOpenTimer, FCloseTimer;
  QPointer<TPlayerFlyOut> FFlyOut;
};

} // namespace tavrin
