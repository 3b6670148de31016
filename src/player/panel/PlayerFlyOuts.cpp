/*
 * Builds the small windows that pop up over the player panel's buttons and times their coming and
 * going. TFlyOutHover watches a button: after 800 ms under the pointer it makes a fly-out, places
 * it and shows it, and 500 ms after the pointer leaves the button it closes it, unless the pointer
 * has entered the fly-out. From then on the fly-out's own 750 ms timer decides, started when the
 * pointer leaves, the window is deactivated or a drop-down closes. The three concrete fly-outs
 * each set a session flag while they live and pass clicks on to the actions and callbacks they
 * were given.
 */
#include "player/panel/PlayerFlyOuts.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "services/player/BassPlayer.h"
#include "services/player/Equalizer.h"
#include "player/panel/EqualizerForm.h"
#include "ui/controls/QWJBitmapButton.h"
#include "ui/controls/QWJGradientPanel.h"
#include "ui/controls/QWJTaskButton.h"
#include "ui/forms/MessageBoxes.h"

#include <QAction>
#include <QCursor>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace tavrin {

namespace {

constexpr int kStripHeight = 8, kTaskButtonHeight = 22;
// Guarded pointers: they become null when a fly-out is deleted, so Instance() then returns
// nullptr.
QPointer<TIPMenuEQForm> gEQFlyOut;
QPointer<TIPMenuAutoEnqForm> gAutoEnqFlyOut;
QPointer<TIPMenuLastFmForm> gLastFmFlyOut;

} // namespace

QPoint FlyOutPosition(const QRect &AButton, const QSize &AForm, const QRect &AAvailable)
{
  // Centred on the button and 4 pixels above it: for a button at x 100, y 600 and 30 wide, a form
  // of 222 x 111 goes to x 100 - 96 = 4 and y 600 - 111 - 4 = 485.
  int left = AButton.left() - (AForm.width() - AButton.width()) / 2;
  int top = AButton.top() - AForm.height() - 4;
  left = std::max(left, 0);
  top = std::max(top, 0);
  if (AAvailable.isValid()) {
    // The right edge is fitted first and the left edge last, so a form wider than the area keeps
    // its left side in view. QRect's right() is the last pixel inside, hence the + 1.
    left = std::max(std::min(left, AAvailable.right() + 1 - AForm.width()), AAvailable.left());
    top = std::max(std::min(top, AAvailable.bottom() + 1 - AForm.height()), AAvailable.top());
  }
  return {left, top};
}

// --- The common part.

TPlayerFlyOut::TPlayerFlyOut(const QString &AName, QSize AClientSize)
  : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), CursorPos([] { return QCursor::pos(); })
{
  setObjectName(AName);
  // Closing deletes the fly-out; each opening makes a new one.
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_TranslucentBackground);
  setFixedSize(AClientSize);
  FContainer = new TQWJGradientPanel(this);
  FContainer->setObjectName(QStringLiteral("ContainerPanel"));
  FContainer->GradientBorder = true;
  // The panel leaves the top kStripHeight pixels free for what paintEvent draws.
  FContainer->setGeometry(0, kStripHeight, AClientSize.width(), AClientSize.height() - kStripHeight);
  FCloseTimer.setSingleShot(true);
  FCloseTimer.setInterval(750);
  QObject::connect(&FCloseTimer, &QTimer::timeout, this, [this] { CloseTimerFired(); });
}

TPlayerFlyOut::~TPlayerFlyOut() = default;

TQWJTaskButton *TPlayerFlyOut::AddButton(const QString &AName, const QString &ACaption, QMenu *ADropDown)
{
  auto *b = new TQWJTaskButton(FContainer);
  b->setObjectName(AName);
  b->SetCaption(ACaption);
  b->setAccessibleName(ACaption);
  b->setFocusPolicy(Qt::StrongFocus);
  // The position follows from the number of buttons so far: the third one lands at 4 + 2 * 22 =
  // 48. The button is therefore appended to FButtons after this.
  b->setGeometry(4, 4 + int(FButtons.size()) * kTaskButtonHeight, FContainer->width() - 8, kTaskButtonHeight);
  if (ADropDown) {
    b->SetDropDownMenu(ADropDown);
    // The drop-down closing starts the close timer: the pointer may have left meanwhile.
    QObject::connect(ADropDown, &QMenu::aboutToHide, this, [this] { FCloseTimer.start(); });
  }
  // Chains the buttons for the Tab key in the order they were added.
  if (!FButtons.isEmpty())
    setTabOrder(FButtons.back(), b);
  FButtons << b;
  return b;
}

// The base has no drop-down; a fly-out with a menu overrides this to stay open under it.
bool TPlayerFlyOut::DropDownOpen() const { return false; }

void TPlayerFlyOut::CloseTimerFired()
{
  FCloseTimer.stop();
  // An open menu may reach outside the window, with the pointer over it. The fly-out stays, and
  // the menu's closing starts the timer again.
  if (DropDownOpen())
    return;
  // With the pointer back inside nothing happens until the next leave or deactivation starts the
  // timer.
  if (!frameGeometry().contains(CursorPos()))
    close();
}

void TPlayerFlyOut::enterEvent(QEnterEvent *AEvent)
{
  FCloseTimer.stop();
  // Tells TFlyOutHover to drop its pending close, which began when the pointer left the button for
  // this window.
  Q_EMIT PointerEntered();
  QWidget::enterEvent(AEvent);
}

void TPlayerFlyOut::leaveEvent(QEvent *AEvent)
{
  FCloseTimer.start();
  QWidget::leaveEvent(AEvent);
}

void TPlayerFlyOut::changeEvent(QEvent *AEvent)
{
  // Covers the user going to another window without the pointer ever having been in this one. It
  // starts the timer instead of closing at once, so the checks in CloseTimerFired still apply.
  if (AEvent->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible())
    FCloseTimer.start();
  QWidget::changeEvent(AEvent);
}

void TPlayerFlyOut::paintEvent(QPaintEvent *)
{
  // The strip: a small arrow pointing down at the button.
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(160, 205, 220));
  const qreal mid = width() / 2.0;
  p.drawPolygon(QPolygonF{QPointF(mid - 8, kStripHeight), QPointF(mid + 8, kStripHeight), QPointF(mid, 0)});
}

// --- Equalizer.

TIPMenuEQForm::TIPMenuEQForm(QAction *AUseEqualizer, QAction *AConfigure, std::function<void()> AQueueConfigure,
                             const TEQImporter &APresets, std::function<TAbstractPlayer *()> APlayer)
  : TPlayerFlyOut(QStringLiteral("IPMenuEQForm"), QSize(222, 111)), FUseEqualizer(AUseEqualizer),
    FConfigure(AConfigure), FQueueConfigure(std::move(AQueueConfigure)), FPresetList(APresets),
    FPlayer(std::move(APlayer))
{
  gEQFlyOut = this;
  Glo()->Session()->SetFlyOverEQVisible(true);
  FPresets = new QMenu(this);
  FPresets->setObjectName(QStringLiteral("PresetsSpTBXPopupMenu"));
  // The menu reports an index into the presets; FPresetList holds the same list for ChoosePreset.
  TEqualizerForm::CreatePresetMenu(*FPresets, APresets, nullptr, [this](int AIndex) { ChoosePreset(AIndex); });
  FUseButton = AddButton(QStringLiteral("UseEQButton"), QStringLiteral("Use Equalizer"));
  QObject::connect(FUseButton, &TQWJTaskButton::OnClick, this, [this] {
    if (FUseEqualizer)
      FUseEqualizer->trigger();
    // Triggering the action may have changed its check mark, which the button repeats.
    UpdateControls();
  });
  AddButton(QStringLiteral("PresetsButton"), QStringLiteral("Presets"), FPresets);
  FConfigureButton = AddButton(QStringLiteral("ConfigureEQButton"), QString());
  QObject::connect(FConfigureButton, &TQWJTaskButton::OnClick, this, [this] {
    if (FQueueConfigure)
      FQueueConfigure();
    // A close timer still running has nothing left to do once the window closes here.
    CloseTimer().stop();
    close();
  });
  TranslateComponents(this);
  // Runs after TranslateComponents, because it gives the configure button, created without a
  // caption, the text of its action.
  UpdateControls();
}

TIPMenuEQForm::~TIPMenuEQForm()
{
  // Set here, while the buttons still exist: the base class destructors delete them afterwards.
  for (TQWJTaskButton *b : Buttons())
    b->IsClosing = true;
  Glo()->Session()->SetFlyOverEQVisible(false);
}

TIPMenuEQForm *TIPMenuEQForm::Instance() { return gEQFlyOut.data(); }

void TIPMenuEQForm::UpdateControls()
{
  FConfigureButton->SetCaption(FConfigure ? FConfigure->text() : QStringLiteral("Configure Equalizer..."));
  FConfigureButton->SetChecked(false);
  FUseButton->SetChecked(FUseEqualizer && FUseEqualizer->isChecked());
}

bool TIPMenuEQForm::DropDownOpen() const { return FPresets->isVisible(); }

void TIPMenuEQForm::ChoosePreset(int AIndex)
{
  // An index outside the list is ignored before anything is switched on or stored.
  if (AIndex < 0 || AIndex >= FPresetList.Count())
    return;
  // Choosing a preset also turns the equalizer on; one that is on is left alone, as a trigger
  // would toggle it.
  if (FUseEqualizer && !FUseEqualizer->isChecked()) {
    FUseEqualizer->trigger();
    UpdateControls();
  }
  const TEQItem &preset = FPresetList.GetItem(AIndex);
  TEQValues positions{};
  // Positions are offset by 15, so a preset value of 0 is stored as 15 and 5 as 20. The player
  // below gets the same value with its sign turned, -5.
  for (int i = 0; i < kEQBandCount; ++i)
    positions[size_t(i)] = preset.GetEQValue(i) + 15;
  positions[kEQBandCount] = 15; // the preset's preamp is not applied
  StoreEqualizerPositions(positions);
  // The positions are stored in any case; the cast gives null for no player or another kind of
  // player, and then no gain is set here.
  if (auto *player = qobject_cast<TBassPlayer *>(FPlayer ? FPlayer() : nullptr))
    for (int i = 0; i < kEQBandCount; ++i)
      player->SetAEQGain(i, float(-preset.GetEQValue(i)));
}

// --- Last.fm.

TIPMenuLastFmForm::TIPMenuLastFmForm(QAction *AUseLastFm, QAction *AViewProfile, QAction *ALove,
                                     QAction *AAddToPlaylist, std::function<void(QMenu &)> AFillTags)
  : TPlayerFlyOut(QStringLiteral("IPMenuLastFmForm"), QSize(192, 161)), FUseLastFm(AUseLastFm)
{
  gLastFmFlyOut = this;
  Glo()->Session()->SetFlyOverLastFmVisible(true);
  FTags = new QMenu(this);
  FTags->setObjectName(QStringLiteral("TagSpTBXPopupMenu"));
  // The tags are filled in each time the menu opens, not when the fly-out is built.
  QObject::connect(FTags, &QMenu::aboutToShow, this, [this, fill = std::move(AFillTags)] {
    if (fill)
      fill(*FTags);
  });
  FUseButton = AddButton(QStringLiteral("UseLastFmButton"), QStringLiteral("Use Last.fm"));
  QObject::connect(FUseButton, &TQWJTaskButton::OnClick, this, [this] {
    if (FUseLastFm)
      FUseLastFm->trigger();
    UpdateControls();
  });
  const auto command = [this](const QString &AName, const QString &ACaption, QAction *AAction) {
    TQWJTaskButton *b = AddButton(AName, ACaption);
    // The guarded pointer makes a click harmless if the action has been deleted while the fly-out
    // is open.
    QObject::connect(b, &TQWJTaskButton::OnClick, this, [AAction = QPointer<QAction>(AAction)] {
      if (AAction)
        AAction->trigger();
    });
  };
  command(QStringLiteral("ViewProfileButton"), QStringLiteral("View Last.fm Profile"), AViewProfile);
  command(QStringLiteral("LoveTrackButton"), QStringLiteral("Love this track"), ALove);
  command(QStringLiteral("AddToPlaylistButton"), QStringLiteral("Add track to Last.fm Playlist"), AAddToPlaylist);
  AddButton(QStringLiteral("TagTrackButton"), QStringLiteral("Tag this track"), FTags);
  TranslateComponents(this);
  UpdateControls();
}

TIPMenuLastFmForm::~TIPMenuLastFmForm()
{
  for (TQWJTaskButton *b : Buttons())
    b->IsClosing = true;
  Glo()->Session()->SetFlyOverLastFmVisible(false);
}

TIPMenuLastFmForm *TIPMenuLastFmForm::Instance() { return gLastFmFlyOut.data(); }

void TIPMenuLastFmForm::UpdateControls()
{
  const bool on = FUseLastFm && FUseLastFm->isChecked();
  FUseButton->SetChecked(on);
  // With Last.fm off, or without its action, the switch itself is the one button left enabled.
  for (TQWJTaskButton *b : Buttons())
    if (b != FUseButton)
      b->setEnabled(on);
}

bool TIPMenuLastFmForm::DropDownOpen() const { return FTags->isVisible(); }

// --- Auto-enqueue.

TIPMenuAutoEnqForm::TIPMenuAutoEnqForm(TQWJBitmapButton *AAutoEnqueue, std::function<void()> AToggle,
                                       QAction *AConfigure, std::function<TAbstractPlayer *()> APlayer)
  : TPlayerFlyOut(QStringLiteral("IPMenuAutoEnqForm"), QSize(246, 268)), FAutoEnqueue(AAutoEnqueue),
    FToggle(std::move(AToggle)), FConfigure(AConfigure), FPlayer(std::move(APlayer))
{
  gAutoEnqFlyOut = this;
  Glo()->Session()->SetFlyOverAEVisible(true);
  FEnable = AddButton(QStringLiteral("EnableAEButton"), QStringLiteral("Enable Auto Enqeueue"));
  QObject::connect(FEnable, &TQWJTaskButton::OnClick, this, [this] {
    if (FToggle)
      FToggle();
    UpdateControls();
  });
  static const char *const modes[] = {"Add random album",
                                      "Add random tracks",
                                      "Add random track from same artist",
                                      "Add random track from same genre",
                                      "Add random track from same release year",
                                      "Add tracks from Smart Playlist",
                                      "Add tracks from Last.fm",
                                      "Add similar tracks"};
  // Modes run from 2 to 9, the arrays from 0 to 7, hence the - 2 throughout: mode 2 is "Add random
  // album", mode 9 "Add similar tracks".
  for (int mode = 2; mode <= 9; ++mode) {
    TQWJTaskButton *b = AddButton(QStringLiteral("Mode%1Button").arg(mode), QString::fromUtf8(modes[mode - 2]));
    b->SetRadioItem(true);
    b->setProperty("mode", mode);
    QObject::connect(b, &TQWJTaskButton::OnClick, this, [this, mode] { ChooseMode(mode); });
    FModes[size_t(mode - 2)] = b;
  }
  FConfigureButton = AddButton(QStringLiteral("ConfigureAEButton"), QString());
  QObject::connect(FConfigureButton, &TQWJTaskButton::OnClick, this, [this] {
    CloseTimer().stop();
    // close() deletes the form later, from the event loop, so its members can still be used below.
    // Closing first takes the fly-out away before the action runs.
    close();
    if (FConfigure)
      FConfigure->trigger();
  });
  TranslateComponents(this);
  UpdateControls();
}

TIPMenuAutoEnqForm::~TIPMenuAutoEnqForm()
{
  for (TQWJTaskButton *b : Buttons())
    b->IsClosing = true;
  Glo()->Session()->SetFlyOverAEVisible(false);
}

TIPMenuAutoEnqForm *TIPMenuAutoEnqForm::Instance() { return gAutoEnqFlyOut.data(); }

void TIPMenuAutoEnqForm::UpdateControls()
{
  FConfigureButton->SetCaption(FConfigure ? FConfigure->text() : QStringLiteral("Configure Auto Enqueue..."));
  const bool on = FAutoEnqueue && FAutoEnqueue->Checked();
  FEnable->SetChecked(on);
  // The chosen mode stays marked even while auto-enqueue is off and the mode buttons are disabled.
  const int mode = Glo()->Session()->AutoEnqueueMode();
  for (int m = 2; m <= 9; ++m) {
    FModes[size_t(m - 2)]->setEnabled(on);
    FModes[size_t(m - 2)]->SetChecked(m == mode);
  }
}

void TIPMenuAutoEnqForm::ChooseMode(int AMode)
{
  // Keeps the value within the modes that have a button, and within uint8_t for the cast below.
  if (AMode < 2 || AMode > 9)
    return;
  TTavrinSession &s = *Glo()->Session();
  TRegTavrin &reg = *Glo()->Reg();
  s.SetAutoEnqueueMode(uint8_t(AMode));
  // Choosing a mode also switches repeat off; mode and repeat are both written to the session and
  // to Reg(), which have to agree.
  reg.SetRepeatActive(false);
  s.SetRepeatActive(false);
  reg.SetPREFS_AutoEnqueueMode(AMode);
  // The notification goes out after the new mode is in the session, so a receiver reads the new
  // value. Without a playing player the mode is just stored.
  if (const TAbstractPlayer *p = FPlayer ? FPlayer() : nullptr; p && p->IsPlaying())
    ApplicationEventManager().CastNotification(heForceAutoEnqueue, -1);
  if (s.FlyOverAEVisible())
    close();
}

// --- Hover timing on the panel's button.

TFlyOutHover::TFlyOutHover(TQWJBitmapButton *AButton, std::function<TPlayerFlyOut *()> AMake,
                           std::function<bool()> AAllowed)
  : QObject(AButton), FButton(AButton), FMake(std::move(AMake)), FAllowed(std::move(AAllowed))
{
  FOpenTimer.setSingleShot(true);
  FOpenTimer.setInterval(800);
  FCloseTimer.setSingleShot(true);
  FCloseTimer.setInterval(500);
  QObject::connect(&FOpenTimer, &QTimer::timeout, this, [this] { OpenTimerFired(); });
  QObject::connect(&FCloseTimer, &QTimer::timeout, this, [this] { CloseTimerFired(); });
  // The button is this object's parent as well, so the filter goes when the button does.
  AButton->installEventFilter(this);
}

TFlyOutHover::~TFlyOutHover()
{
  if (FFlyOut)
    FFlyOut->close();
}

bool TFlyOutHover::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (AWatched == FButton) {
    if (AEvent->type() == QEvent::Enter) {
      // A timer already running is not started again, so repeated enter events do not put off the
      // opening.
      if ((!FAllowed || FAllowed()) && !FOpenTimer.isActive())
        FOpenTimer.start();
      // Coming back to the button within the 500 ms keeps an open fly-out.
      FCloseTimer.stop();
    } else if (AEvent->type() == QEvent::Leave) {
      // Leaving before the 800 ms are over means that nothing opens.
      FOpenTimer.stop();
      FCloseTimer.start();
    }
  }
  // The event is passed on, so the button still gets its own enter and leave handling.
  return QObject::eventFilter(AWatched, AEvent);
}

void TFlyOutHover::OpenTimerFired()
{
  FOpenTimer.stop();
  // What allowed the timer to start may have changed while it ran (the player, the Last.fm credentials).
  if (!FButton || !FMake || (FAllowed && !FAllowed()))
    return;
  // A fly-out left from an earlier hover is closed first, so this object shows one at a time.
  if (FFlyOut)
    FFlyOut->close();
  FFlyOut = FMake();
  if (!FFlyOut)
    return;
  // Without this the 500 ms timer would close the fly-out while the pointer is in it.
  QObject::connect(FFlyOut, &TPlayerFlyOut::PointerEntered, this, [this] { FCloseTimer.stop(); });
  // In global coordinates, as the fly-out is a top-level window.
  const QRect button(FButton->mapToGlobal(QPoint(0, 0)), FButton->size());
  // The screen of the main window, its work area.
  const QScreen *screen = FButton->window()->screen() ? FButton->window()->screen() : QGuiApplication::primaryScreen();
  // Placed before it is shown, so it does not appear elsewhere first. Without a screen the empty
  // rectangle is invalid, and FlyOutPosition then keeps the position from going negative and no
  // more.
  FFlyOut->move(FlyOutPosition(button, FFlyOut->size(), screen ? screen->availableGeometry() : QRect()));
  FFlyOut->show();
}

void TFlyOutHover::CloseTimerFired()
{
  FCloseTimer.stop();
  if (FFlyOut && FFlyOut->isVisible())
    FFlyOut->close();
}

void TFlyOutHover::Stop()
{
  // Cancels a pending opening and a pending close; a fly-out already open stays and is left to its
  // own timer.
  FOpenTimer.stop();
  FCloseTimer.stop();
}

} // namespace tavrin
