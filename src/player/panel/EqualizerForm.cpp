/*
 * Shows the equalizer window and passes its slider positions on to the player as gains. Sliders
 * run from 0 to 30 with 15 as the neutral middle, and a band's gain is 15 minus its position. The
 * constructor builds the controls, connects them, then restores the stored switch and bands;
 * presets and Reset move the same sliders. The player is asked for anew at each change, and
 * without a suitable one the window still works but sends nothing. Closing stores the positions
 * and the switch, calls the callback and deletes the window.
 */
#include "player/panel/EqualizerForm.h"

#include "core/global/Z9Global.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/RegTavrin.h"
#include "services/player/BassPlayer.h"
#include "player/panel/PlayerSkin.h"
#include "ui/controls/QWJBitmapButton.h"
#include "ui/controls/QWJPNGSliderVert.h"
#include "ui/forms/MessageBoxes.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace tavrin {

namespace {

// The single open window. It deletes itself on closing, and the QPointer then turns null, so the
// next ShowEqualizer builds a new one instead of using a dangling pointer.
QPointer<TEqualizerForm> gEqualizerForm;

constexpr int kSliderWidth = 33, kSliderHeight = 232;
constexpr int kSliderTop = 44, kPreampLeft = 16, kBandsLeft = 70;
// The width follows the number of bands: band i starts at 70 + 33 * i, so band 2 is at 136, and 16
// pixels stay free at the right. The height is 44 + 232 + 26 = 302, the last part holding the
// captions.
const QSize kEqualizerSize(kBandsLeft + kEQBandCount * kSliderWidth + 16, kSliderTop + kSliderHeight + 26);

TQWJBitmapButton *MakeEqualizerButton(QWidget *AOwner, TPlayerGlyph AGlyph, bool ATwoState, const QString &AName,
                                      const QString &AHint)
{
  auto *b = new TQWJBitmapButton(AOwner);
  b->setObjectName(AName);
  b->SetTwoState(ATwoState);
  b->SetPicture(PlayerSkin::ButtonStrip(AGlyph, 24, ATwoState));
  b->setFixedSize(24, 24);
  b->Caption = AHint;
  b->setToolTip(AHint);
  b->setAccessibleName(AHint);
  b->setFocusPolicy(Qt::StrongFocus);
  return b;
}

TQWJPNGSliderVert *MakeEqualizerSlider(QWidget *AOwner, const QString &AName, const QString &ACaption, bool APreamp)
{
  auto *s = new TQWJPNGSliderVert(AOwner);
  s->setObjectName(AName);
  s->setAccessibleName(ACaption);
  s->setToolTip(ACaption);
  s->SetTrack(PlayerSkin::EqualizerTrack());
  s->SetOverlay(PlayerSkin::EqualizerOverlay(APreamp));
  s->SetThumbNormal(PlayerSkin::EqualizerThumb(false, APreamp));
  s->SetThumbHighlighted(PlayerSkin::EqualizerThumb(true, APreamp));
  s->SetThumbClicked(PlayerSkin::EqualizerThumb(true, APreamp));
  s->PrepareGraphics();
  QImage background(kSliderWidth, kSliderHeight, QImage::Format_ARGB32_Premultiplied);
  // Only a placeholder: the constructor replaces it with the matching piece of the window
  // background once the slider has its place.
  background.fill(Qt::transparent);
  s->SetAltBgImage(background);
  s->UseAltBuffer = true;
  s->Offset = QPoint(13, 7);
  s->SetAltBufferDimensions(kSliderWidth, kSliderHeight);
  s->Clickable = true;
  s->PaintThumb = true;
  s->ExecuteOnChange = true;
  s->SetMinimum(0);
  s->SetMaximum(30);
  // Set before the caller connects OnChange, so this first position reaches neither BandChanged
  // nor PreampChanged.
  s->SetPosition(15);
  s->setFixedSize(kSliderWidth, kSliderHeight);
  s->setFocusPolicy(Qt::StrongFocus);
  return s;
}

QString BandCaption(float AHertz)
{
  // From 1000 Hz up the caption is in thousands: 16000 gives "16K" and 1500 gives "1.5K", while
  // 125 stays "125".
  return AHertz >= 1000 ? QStringLiteral("%1K").arg(double(AHertz) / 1000) : QString::number(double(AHertz));
}

} // namespace

TEqualizerForm::TEqualizerForm(QWidget *AParent, std::function<TAbstractPlayer *()> APlayer, const QString &APresets)
  : QWidget(AParent, Qt::Window | Qt::FramelessWindowHint), FVerovEQ(TEQImporter::CreateWithFile(APresets)),
    FPlayer(std::move(APlayer))
{
  setObjectName(QStringLiteral("EqualizerForm"));
  setWindowTitle(QStringLiteral("Equalizer"));
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(kEqualizerSize);
  FBack = PlayerSkin::EqualizerBack(kEqualizerSize);

  FCaption = new QLabel(QStringLiteral("Equalizer"), this);
  FCaption->setObjectName(QStringLiteral("CaptionLabel"));
  QFont bold = FCaption->font();
  bold.setBold(true);
  FCaption->setFont(bold);
  FCaption->move(16, 10);
  // Clicks on the caption go through to the window, so it can be dragged there too.
  FCaption->setAttribute(Qt::WA_TransparentForMouseEvents);

  FOnButton = MakeEqualizerButton(this, TPlayerGlyph::On, true, QStringLiteral("OnQWJBitmapButton"),
                                  QStringLiteral("Activate Equalizer"));
  FOffButton = MakeEqualizerButton(this, TPlayerGlyph::Off, true, QStringLiteral("OffQWJBitmapButton"),
                                   QStringLiteral("Inactivate Equalizer"));
  FPresetButton = MakeEqualizerButton(this, TPlayerGlyph::Presets, false, QStringLiteral("PresetQWJBitmapButton"),
                                      QStringLiteral("Click to select an existing Equalizer scheme"));
  FCloseButton =
    MakeEqualizerButton(this, TPlayerGlyph::Close, false, QStringLiteral("CloseQWJBitmapButton"), QStringLiteral("Close"));
  int x = width() - 12;
  // Placed from right to left, so the list starts with the rightmost button. Each step is 24 + 4
  // pixels: Close lands at width - 40, Presets at width - 68, Off at width - 96 and On at width -
  // 124.
  for (TQWJBitmapButton *b : {FCloseButton, FPresetButton, FOffButton, FOnButton}) {
    x -= b->width() + 4;
    b->move(x, 6);
  }
  QObject::connect(FOnButton, &TQWJBitmapButton::OnClick, this, [this] { SetEQActive(true); });
  QObject::connect(FOffButton, &TQWJBitmapButton::OnClick, this, [this] { SetEQActive(false); });
  QObject::connect(FCloseButton, &TQWJBitmapButton::OnClick, this, [this] { close(); });

  FResetAction = new QAction(QStringLiteral("Reset"), this);
  FResetAction->setObjectName(QStringLiteral("ResetAction"));
  QObject::connect(FResetAction, &QAction::triggered, this, [this] { Reset(); });
  FPresetsMenu = new QMenu(this);
  FPresetsMenu->setObjectName(QStringLiteral("PresetsTBXPopupMenu"));
  CreatePresetMenu(*FPresetsMenu, *FVerovEQ, FResetAction, [this](int AIndex) { ChoosePreset(AIndex); });
  QObject::connect(FPresetButton, &TQWJBitmapButton::OnClick, this, [this] {
    FPresetsMenu->popup(FPresetButton->mapToGlobal(QPoint(0, FPresetButton->height())));
  });

  FPreamp = MakeEqualizerSlider(this, QStringLiteral("PreAmpQWJPNGSliderVert"), QStringLiteral("Preamp"), true);
  FPreamp->move(kPreampLeft, kSliderTop);
  QObject::connect(FPreamp, &TQWJPNGSliderVert::OnChange, this, [this] { PreampChanged(); });
  auto label = [this](const QString &AText, int ALeft) {
    auto *l = new QLabel(AText, this);
    l->setAlignment(Qt::AlignCenter);
    // The label is 16 pixels wider than the slider and starts 8 pixels further left, so both share
    // the same centre line.
    l->setFixedWidth(kSliderWidth + 16);
    l->move(ALeft - 8, kSliderTop + kSliderHeight + 2);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
  };
  label(QStringLiteral("Preamp"), kPreampLeft)->setObjectName(QStringLiteral("PreampLabel"));
  // Used just for the captions, which are fixed from here on: the frequencies of the player's
  // bands, or the numbers from 1 when there is no such player.
  const TBassPlayer *player = Player();
  QWidget *previous = FPreamp;
  for (int i = 0; i < kEQBandCount; ++i) {
    const QString caption =
      player ? BandCaption(player->EQBands().BandPara[size_t(i)].first) : QString::number(i + 1);
    TQWJPNGSliderVert *s = MakeEqualizerSlider(this, QStringLiteral("QWJPNGSliderVert%1").arg(i + 1), caption, false);
    s->setProperty("band", i);
    s->move(kBandsLeft + i * kSliderWidth, kSliderTop);
    QObject::connect(s, &TQWJPNGSliderVert::OnChange, this, [this, i] { BandChanged(i); });
    label(caption, kBandsLeft + i * kSliderWidth);
    FBands[size_t(i)] = s;
    setTabOrder(previous, s);
    previous = s;
  }
  // Each slider composes over the piece of the background behind it.
  for (TQWJPNGSliderVert *slider : FBands)
    slider->SetAltBgImage(FBack.copy(slider->geometry()));
  // The copy relies on geometry(), so it has to come after the sliders have been sized and moved.
  FPreamp->SetAltBgImage(FBack.copy(FPreamp->geometry()));
  setTabOrder(previous, FOnButton);
  setTabOrder(FOnButton, FOffButton);
  setTabOrder(FOffButton, FPresetButton);
  setTabOrder(FPresetButton, FCloseButton);
  TranslateComponents(this);

  // The stored switch and bands; the preamp opens in the middle.
  SetEQActive(Glo()->Reg()->PREFS_PlayerEqualizer());
  TEQItem stored;
  stored.ReadFromRegistry();
  // A stored value is the position less 15, with the opposite sign of the gain: -5 puts the slider
  // at 10 and gives the player +5. BandChanged is called explicitly, so the gain is sent without
  // relying on SetPosition to report the change.
  for (int i = 0; i < kEQBandCount; ++i) {
    FBands[size_t(i)]->SetPosition(stored.GetEQValue(i) + 15);
    BandChanged(i);
  }
}

TEqualizerForm::~TEqualizerForm() = default;

TEqualizerForm *TEqualizerForm::Instance() { return gEqualizerForm.data(); }

TEqualizerForm *TEqualizerForm::ShowEqualizer(QWidget *AOver, std::function<TAbstractPlayer *()> APlayer,
                                              std::function<void()> AClosed)
{
  // A window already open keeps its place and its player source, and APlayer is ignored; just the
  // closing callback is replaced by the new one.
  if (!gEqualizerForm) {
    gEqualizerForm = new TEqualizerForm(AOver ? AOver->window() : nullptr, std::move(APlayer));
    const QRect over = AOver ? AOver->window()->frameGeometry() : QRect();
    if (over.isValid())
      gEqualizerForm->move(over.center() - gEqualizerForm->rect().center());
  }
  gEqualizerForm->FClosed = std::move(AClosed);
  gEqualizerForm->show();
  gEqualizerForm->raise();
  gEqualizerForm->activateWindow();
  return gEqualizerForm;
}

void TEqualizerForm::CreatePresetMenu(QMenu &AMenu, const TEQImporter &APresets, QAction *AResetAction,
                                      const std::function<void(int)> &AEvent)
{
  // Clearing deletes the items the menu itself created. The reset action belongs to the window, so
  // it survives and can be added again.
  AMenu.clear();
  for (int i = 0; i < APresets.Count(); ++i) {
    QAction *item = AMenu.addAction(APresets.GetItem(i).Description);
    item->setData(i);
    // The handler is copied into each connection because AEvent is a reference that may end with
    // this call. The index is fixed per item, so the menu must be rebuilt if the presets change.
    QObject::connect(item, &QAction::triggered, &AMenu, [AEvent, i] { AEvent(i); });
  }
  if (AResetAction) {
    AMenu.addSeparator();
    AMenu.addAction(AResetAction);
  }
}

// The cast gives null for a player of another type, so callers have to treat that case like having
// no player at all.
TBassPlayer *TEqualizerForm::Player() const { return qobject_cast<TBassPlayer *>(FPlayer ? FPlayer() : nullptr); }

// Switches the player first, then the buttons, then tells the listener. The call in the
// constructor comes before a caller can have set OnActiveChanged on the new window.
void TEqualizerForm::SetEQActive(bool AValue)
{
  FEQIsActive = AValue;
  if (TBassPlayer *p = Player())
    p->SetUseEqualizer(AValue); // on: the bands are applied; off: the equalizer is removed
  ShowActive();
  if (OnActiveChanged)
    OnActiveChanged(AValue);
}

void TEqualizerForm::ShowActive()
{
  // Both buttons are set from FEQIsActive, so exactly one of them is checked whichever was
  // clicked.
  FOnButton->SetChecked(FEQIsActive);
  FOffButton->SetChecked(!FEQIsActive);
}

void TEqualizerForm::BandChanged(int ABand)
{
  // The direction is reversed: position 0 gives +15, 15 gives 0 and 30 gives -15.
  if (TBassPlayer *p = Player())
    p->SetAEQGain(ABand, float(15 - FBands[size_t(ABand)]->Position()));
}

void TEqualizerForm::PreampChanged()
{
  TBassPlayer *p = Player();
  // Unlike the band gains, the preamp is sent only while the player has its equalizer in use.
  if (p && p->UseEqualizer())
    p->SetPreamp(TQWJClassHelper::GetPreampValue(FPreamp->Position()));
}

void TEqualizerForm::ChoosePreset(int AIndex)
{
  if (AIndex < 0 || AIndex >= FVerovEQ->Count())
    return;
  // Choosing a preset while the equalizer is off turns it on, with the listener informed as for a
  // click. The preamp is left as it is.
  if (!FEQIsActive)
    SetEQActive(true);
  FActivePreset = AIndex;
  const TEQItem &preset = FVerovEQ->GetItem(AIndex);
  for (int i = 0; i < kEQBandCount; ++i) {
    // The slider holds 0..30; a byte of 0 (stored -16) still gives the player +16, which it clamps to +15.
    FBands[size_t(i)]->SetPosition(preset.GetEQValue(i) + 15);
    // The gain comes from the preset and not from the slider, whose range is narrower. Within that
    // range both agree: a value of -4 puts the slider at 11, and 15 - 11 is the +4 sent here.
    if (TBassPlayer *p = Player())
      p->SetAEQGain(i, float(-preset.GetEQValue(i)));
  }
}

void TEqualizerForm::Reset()
{
  for (int i = 0; i < kEQBandCount; ++i) {
    FBands[size_t(i)]->SetPosition(15);
    BandChanged(i);
  }
  FPreamp->SetPosition(15);
  PreampChanged();
}

void TEqualizerForm::StoreSettings()
{
  TEQValues positions{};
  for (int i = 0; i < kEQBandCount; ++i)
    positions[size_t(i)] = FBands[size_t(i)]->Position();
  // The slot after the last band holds the preamp. What is handed over are raw positions from 0 to
  // 30, not gains.
  positions[kEQBandCount] = FPreamp->Position();
  StoreEqualizerPositions(positions);
}

void TEqualizerForm::paintEvent(QPaintEvent *)
{
  QPainter p(this);
  p.drawImage(0, 0, FBack);
}

void TEqualizerForm::keyPressEvent(QKeyEvent *AEvent)
{
  if (AEvent->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(AEvent);
}

void TEqualizerForm::mousePressEvent(QMouseEvent *AEvent)
{
  if (AEvent->button() == Qt::RightButton) {
    FPresetsMenu->popup(AEvent->globalPosition().toPoint());
    return;
  }
  // The window has no frame and so no title bar to drag; the window system does the moving, which
  // needs the native window to exist.
  if (AEvent->button() == Qt::LeftButton && windowHandle())
    windowHandle()->startSystemMove();
}

void TEqualizerForm::closeEvent(QCloseEvent *AEvent)
{
  // A window can get more than one close event; the flag makes sure that storing and the callback
  // happen once. Escape and the close button both come through here by way of close().
  if (!FStored) {
    FStored = true;
    StoreSettings();
    Glo()->Reg()->SetPREFS_PlayerEqualizer(FEQIsActive);
    if (FClosed)
      FClosed();
  }
  QWidget::closeEvent(AEvent);
}

} // namespace tavrin
