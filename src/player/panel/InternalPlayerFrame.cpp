/*
 * Builds the player panel and keeps it in step with the player. Buttons and sliders act on the
 * player or on the program's shared commands, while the display is driven by application events
 * that arrive in OnTavrinEvent. A track change starts a background read of the tags; MetaDataReady
 * then fills the title, rating, picture, subtrack menu, alert and now-playing page, and the timer
 * event keeps time and subtrack current through UpdateTime. CreateAndRegister has to run before
 * the panel is used, since the constructor makes neither controls nor player. The end of the code
 * registers the panel's view factory and the example alert for the settings.
 */
#include "player/panel/InternalPlayerFrame.h"

#include "shell/views/BrowserSubViewFactory.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "services/player/AbstractPlayer.h"
#include "services/player/BassPlayer.h"
#include "services/player/Equalizer.h"
#include "services/player/MetaDataCacheThread.h"
#include "services/player/NowPlayingMetaDataManager.h"
#include "player/panel/GenreMenu.h"
#include "player/panel/PlayerSkin.h"
#include "player/panel/PlayerFlyOuts.h"
#include "player/panel/NowPlayingToaster.h"
#include "shell/options/DesktopAlertPreview.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/mainwindow/RemotePlayback.h"
#include "ui/controls/QWJBitmapButton.h"
#include "ui/controls/QWJPNGSlider.h"
#include "ui/controls/QWJQualityLabel.h"
#include "ui/controls/QWJRatingControl.h"
#include "ui/forms/MessageBoxes.h"

#include "core/helpers/QWJClassHelper.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QVBoxLayout>

#include <cmath>

namespace tavrin {

namespace {

// Used for the panel's window colour and for the sliders' background image, so the sliders blend
// into the panel. Both have to stay the same colour.
const QColor kPanelColour(214, 234, 240);

// The desktop's notification server shows the alerts wherever one runs; where none does, a window shows them,
// except where windows cannot place themselves (Wayland).
bool AlertAsNotification()
{
  // A window is chosen only when the platform can place one and no notification server runs; every
  // other case uses the notification.
  return !AlertAsWindow(AlertPlatformName()) || TNowPlayingAlert::ServerRunning();
}

// A file being opened counts as playing for its now-playing page; stopped or paused shows the empty one.
bool PlayingOrStarting(const TAbstractPlayer &APlayer)
{
  const TPlayerState state = APlayer.PlayerState();
  return state == psPlaying || state == psLoading;
}


// The time display: a click cycles the time mode.
class TPanelTimeLabel : public TQWJQualityLabel
{
public:
  TPanelTimeLabel(QWidget *AOwner, TInternalPlayerFrame *AFrame) : TQWJQualityLabel(AOwner), FFrame(AFrame) {}
  // ShowTrack clears this for a net stream, whose time text does not depend on the time mode.
  bool Clickable = true;

protected:
  void mousePressEvent(QMouseEvent *AEvent) override
  {
    if (Clickable && AEvent->button() == Qt::LeftButton)
      FFrame->ToggleTimeMode();
  }

private:
  TInternalPlayerFrame *FFrame;
};

// ATwoState goes to the button and to the picture strip alike, because the strip has to hold the
// states the button will draw. The caption doubles as tooltip and accessible name.
TQWJBitmapButton *MakePanelButton(QWidget *AOwner, TPlayerGlyph AGlyph, int ASize, bool ATwoState,
                                  const QString &AName, const QString &ACaption)
{
  auto *b = new TQWJBitmapButton(AOwner);
  b->setObjectName(AName);
  b->SetTwoState(ATwoState);
  b->SetPicture(PlayerSkin::ButtonStrip(AGlyph, ASize, ATwoState));
  b->setFixedSize(ASize, ASize);
  b->Caption = ACaption;
  b->setToolTip(ACaption);
  b->setAccessibleName(ACaption);
  b->setFocusPolicy(Qt::StrongFocus);
  return b;
}

// The control is 12 pixels wider than its track and 24 high: a 300 pixel track gives a control of
// 312 by 24. The offset of 6 and 4 centres the track, as 2 * 6 = 12 and 16 + 2 * 4 = 24. The
// background image, the buffer and the fixed size repeat these numbers and must change together.
TQWJPNGSlider *MakePanelSlider(QWidget *AOwner, int AWidth, const QString &AName, const QString &ACaption)
{
  auto *s = new TQWJPNGSlider(AOwner);
  s->setObjectName(AName);
  s->setAccessibleName(ACaption);
  s->setToolTip(ACaption);
  const int h = 16;
  s->SetTrack(PlayerSkin::SliderTrack(AWidth, h));
  s->SetOverlay(PlayerSkin::SliderOverlay(AWidth, h));
  s->SetThumbNormal(PlayerSkin::SliderThumb(h, false));
  s->SetThumbHighlighted(PlayerSkin::SliderThumb(h, true));
  s->SetThumbClicked(PlayerSkin::SliderThumb(h, true));
  s->PrepareGraphics();
  // Composed over the panel's own colour in a buffer the size of the control.
  QImage background(AWidth + 12, 24, QImage::Format_RGB32);
  background.fill(kPanelColour);
  s->SetAltBgImage(background);
  s->UseAltBuffer = true;
  s->Offset = QPoint(6, 4);
  s->SetAltBufferDimensions(AWidth + 12, 24);
  s->Clickable = true;
  s->PaintThumb = true;
  s->setFixedSize(AWidth + 12, 24);
  s->setFocusPolicy(Qt::StrongFocus);
  return s;
}

TQWJQualityLabel *MakePanelLabel(QWidget *AOwner, const QString &AName, int APointSize, bool ABold)
{
  auto *l = new TQWJQualityLabel(AOwner);
  l->setObjectName(AName);
  QFont f = l->font();
  f.setPointSize(APointSize);
  f.setBold(ABold);
  l->setFont(f);
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, QColor(2, 48, 61));
  l->setPalette(p);
  // Titles come from file tags and stream data; as plain text a tag such as "<b>" shows as written
  // instead of being taken as formatting.
  l->setTextFormat(Qt::PlainText);
  return l;
}

// Makes the panel when the browser asks for its view. The factory keeps a reference and passes its
// address to each panel, so the TCurrentPlayer must outlive the factory and the panels.
class TInternalPlayerViewFactory : public TBrowserSubViewFactory
{
public:
  explicit TInternalPlayerViewFactory(TCurrentPlayer &ACurrent) : FCurrent(ACurrent) {}
  std::unique_ptr<TTavrinAbstractBrowserSubViewFrame> Create(bool ARegister) override
  {
    // The player factory handed over here is empty; the panel passes it on to TPlayerManager as it
    // is.
    return TTavrinAbstractBrowserSubViewFrame::CreateView<TInternalPlayerFrame>(
        ARegister, TPlayerManager::TPlayerFactory(), &FCurrent);
  }

private:
  TCurrentPlayer &FCurrent;
};

} // namespace

QString TInternalPlayerFrame::MiscText(int AIndex, const char *ADefault)
{
  // The default is used both without a translation engine and when the engine has no text for the
  // index, so a caption never ends up empty for want of a translation.
  const QString text = Glo()->TM() ? Glo()->TM()->MiscString(AIndex) : QString();
  return text.isEmpty() ? QString::fromUtf8(ADefault) : text;
}

// Only stores what the player manager will need. The controls, the manager and the event
// registration follow in CreateAndRegister.
TInternalPlayerFrame::TInternalPlayerFrame(TPlayerManager::TPlayerFactory AFactory, TCurrentPlayer *ACurrent)
  : FFactory(std::move(AFactory)), FCurrent(ACurrent)
{
  setObjectName(QStringLiteral("InternalPlayerFrame"));
  setAccessibleName(QStringLiteral("Player"));
}

// The order matters: first no more events, then no more tag readers, then no player. After that
// the controls can go, as nothing is left that would write to them.
TInternalPlayerFrame::~TInternalPlayerFrame()
{
  if (FAppRegistered)
    ApplicationEventManager().UnregisterListener(ListenerUniqueID());
  // A metadata read still running ends before the panel it reports to.
  for (TMetaDataCacheThread *thread : findChildren<TMetaDataCacheThread *>()) {
    // Disconnecting drops the finished handler, so MetaDataReady cannot run on a panel half taken
    // down. The wait is needed because the threads are children of the panel, and destroying a
    // QThread that still runs aborts the program.
    thread->disconnect(this);
    thread->wait();
  }
  // The player goes first: nothing it reports reaches the controls any more.
  FManager.reset();
}

// Given to TPlayerManager as its callback for messages about files that cannot be played.
void TInternalPlayerFrame::SayFileNotAvailable(const QString &AMessage, const QString &AIdent)
{
  DSAInform(AMessage, mtError, AIdent);
}

// The controls come first because the event handler and the Update methods below write to them
// without a null check. The player manager comes before the registration, so the first event
// already finds a player if there is one. The Update calls at the end bring the fresh controls to
// the stored settings and the player's state.
void TInternalPlayerFrame::CreateAndRegister(bool ARegister)
{
  BuildControls();
  TTavrinAbstractBrowserSubViewFrame::CreateAndRegister(ARegister);
  // The code tells just two modes apart, 0 and 1, so any other stored value is brought into that
  // range: 5 becomes 1.
  FTimeMode = std::clamp(int(Glo()->Reg()->PREFS_PlayerTimeMode()), 0, 1);
  FManager = std::make_unique<TPlayerManager>(this, FFactory, nullptr, &TInternalPlayerFrame::SayFileNotAvailable, FCurrent);
  ApplicationEventManager().RegisterListener(this);
  // Lets the destructor skip unregistering for a panel that was constructed but never got this
  // far.
  FAppRegistered = true;
  BuildGenreMenu();
  ClearPlayerData();
  RestoreDefaultImage();
  UpdateVolume();
  UpdatePlayState();
  UpdateControlState(false);
  UpdateSettings();
  UpdateAutoEnqueueSettings();
}

// Null until CreateAndRegister has made the manager, and whenever the manager has no player.
// Callers have to test the result.
TAbstractPlayer *TInternalPlayerFrame::Player() const { return FManager ? FManager->Player() : nullptr; }

// A queue set on the panel wins over the program's own one.
const IPLSDataModule *TInternalPlayerFrame::PlayQueue() const { return FPlayQueue ? FPlayQueue : Glo()->PLSDM(); }

TNowPlayingContext TInternalPlayerFrame::NowPlayingContext() const
{
  return TNowPlayingMetaDataManager::ProgramContext(Player(), PlayQueue());
}

// Creates the controls and connects their signals. The handlers look up the player at the time of
// the click instead of holding a pointer, because ReinitPlayer can replace it.
void TInternalPlayerFrame::BuildControls()
{
  BuildMenus();
  setFixedHeight(68);
  setMinimumWidth(600);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, kPanelColour);
  setPalette(palette);
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(4, 2, 4, 2);
  row->setSpacing(4);

  FPreviousButton = MakePanelButton(this, TPlayerGlyph::Previous, 36, false, QStringLiteral("PreviousButton"),
                                    MiscText(310, "Previous"));
  FPlayButton = MakePanelButton(this, TPlayerGlyph::Play, 48, true, QStringLiteral("PlayButton"),
                                MiscText(176, "Play"));
  FStopButton = MakePanelButton(this, TPlayerGlyph::Stop, 36, false, QStringLiteral("StopButton"),
                                QStringLiteral("Stop"));
  FNextButton = MakePanelButton(this, TPlayerGlyph::Next, 36, false, QStringLiteral("NextButton"),
                                MiscText(311, "Next"));
  for (TQWJBitmapButton *b : {FPreviousButton, FPlayButton, FStopButton, FNextButton})
    row->addWidget(b, 0, Qt::AlignVCenter);
  QObject::connect(FPreviousButton, &TQWJBitmapButton::OnClick, this, [this] { PreviousPressed(); });
  QObject::connect(FNextButton, &TQWJBitmapButton::OnClick, this, [this] { NextPressed(); });
  QObject::connect(FStopButton, &TQWJBitmapButton::OnClick, this, [this] { StopPressed(); });
  QObject::connect(FPlayButton, &TQWJBitmapButton::OnClick, this, [this] { PlayPressed(); });

  FMiniImage = new QLabel(this);
  FMiniImage->setObjectName(QStringLiteral("MiniImage"));
  FMiniImage->setAccessibleName(QStringLiteral("Album picture"));
  FMiniImage->setFixedSize(48, 48);
  row->addWidget(FMiniImage, 0, Qt::AlignVCenter);

  auto *middle = new QVBoxLayout;
  middle->setSpacing(1);
  FTitleLabel = MakePanelLabel(this, QStringLiteral("TitleLabel"), 11, true);
  FInfoLabel = MakePanelLabel(this, QStringLiteral("InfoLabel"), 9, false);
  FSubtracksImage = new QLabel(this);
  FSubtracksImage->setObjectName(QStringLiteral("SubtracksImage"));
  FSubtracksImage->setAccessibleName(QStringLiteral("Subtracks"));
  FSubtracksImage->setFixedSize(12, 12);
  FSubtracksImage->setPixmap(QPixmap::fromImage(PlayerSkin::SubtracksIcon()));
  FSubtracksImage->setCursor(Qt::PointingHandCursor);
  // Stays hidden until MetaDataReady finds subtracks in the playing file.
  FSubtracksImage->setVisible(false);
  auto *titleRow = new QHBoxLayout;
  titleRow->setSpacing(2);
  titleRow->addWidget(FSubtracksImage, 0, Qt::AlignVCenter);
  for (TQWJQualityLabel *l : {FTitleLabel, FInfoLabel}) {
    l->setMinimumWidth(120);
    // With the Ignored policy the length of the text has no say in the layout, so a long title
    // cannot push the panel wider; the label takes the room left over, at least 120 pixels.
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  }
  titleRow->addWidget(FTitleLabel, 1);
  middle->addLayout(titleRow);
  middle->addWidget(FInfoLabel);
  // Without tracking the label would report mouse moves only while a button is held down.
  FInfoLabel->setMouseTracking(true);
  // Plain labels have no click signal, so their mouse events are taken in the panel's event
  // filter.
  for (QWidget *w : std::initializer_list<QWidget *>{FMiniImage, FInfoLabel, FTitleLabel, FSubtracksImage})
    w->installEventFilter(this);
  auto *posRow = new QHBoxLayout;
  FPosSlider = MakePanelSlider(this, 300, QStringLiteral("PosQWJPNGSlider"), QStringLiteral("Position"));
  QObject::connect(FPosSlider, &TQWJPNGSlider::OnChange, this, [this] { PositionChanged(); });
  // While the thumb is dragged the display shows the time under it, in the current time mode.
  // UpdateTime stays out of the way meanwhile, so the timer does not overwrite this text.
  QObject::connect(FPosSlider, &TQWJPNGSlider::OnTracking, this, [this] {
    const TAbstractPlayer *p = Player();
    if (!p)
      return;
    const int at = FPosSlider->Position();
    ShowTime(FTimeMode == 0 ? p->GetTrackingTimeString(at) : p->GetTrackingTimeStringRemaining(at));
  });
  posRow->addWidget(FPosSlider);
  auto *timeLabel = new TPanelTimeLabel(this, this);
  timeLabel->setObjectName(QStringLiteral("TimeQWJGraphicPanel"));
  QFont tf = timeLabel->font();
  tf.setPointSize(13);
  tf.setBold(true);
  timeLabel->setFont(tf);
  timeLabel->setToolTip(QStringLiteral("Toggle elapsed/remaining time"));
  timeLabel->setAccessibleName(QStringLiteral("Time"));
  timeLabel->setCursor(Qt::PointingHandCursor);
  timeLabel->setMinimumWidth(90);
  FTimeLabel = timeLabel;
  posRow->addWidget(FTimeLabel);
  FTotalTimeLabel = MakePanelLabel(this, QStringLiteral("TotalTimeLabel"), 9, false);
  FTotalTimeLabel->setMinimumWidth(80);
  posRow->addWidget(FTotalTimeLabel);
  posRow->addStretch(1);
  middle->addLayout(posRow);
  row->addLayout(middle, 1);

  auto *right = new QVBoxLayout;
  right->setSpacing(2);
  auto *volRow = new QHBoxLayout;
  FMuteButton = MakePanelButton(this, TPlayerGlyph::Mute, 22, true, QStringLiteral("MuteQWJBitmapButton"),
                                MiscText(312, "Mute"));
  QObject::connect(FMuteButton, &TQWJBitmapButton::OnClick, this, [this] {
    TAbstractPlayer *p = Player();
    if (!p)
      return;
    // Checked means sound on.
    if (FMuteButton->Checked())
      p->Unmute();
    else
      p->Mute();
  });
  volRow->addWidget(FMuteButton);
  FVolSlider = MakePanelSlider(this, 100, QStringLiteral("VolQWJPNGSlider"), QStringLiteral("Volume"));
  // The slider works in the player's own volume range, 0 to 255, so positions go to SetVolume
  // unconverted.
  FVolSlider->SetMaximum(255);
  FVolSlider->ExecuteOnChange = true;
  QObject::connect(FVolSlider, &TQWJPNGSlider::OnChange, this, [this] {
    if (TAbstractPlayer *p = Player())
      p->SetVolume(FVolSlider->Position());
    // Changes made without a drag, such as by key, set the volume but leave the time display
    // alone.
    if (FVolumeDragging)
      VolumeTracking();
  });
  QObject::connect(FVolSlider, &TQWJPNGSlider::OnStartTracking, this, [this] { VolumeStartTracking(); });
  QObject::connect(FVolSlider, &TQWJPNGSlider::OnEndTracking, this, [this] { VolumeEndTracking(); });
  volRow->addWidget(FVolSlider);
  right->addLayout(volRow);
  auto *toggles = new QHBoxLayout;
  toggles->setSpacing(2);
  FAutoEnqueueButton = MakePanelButton(this, TPlayerGlyph::AutoEnqueue, 18, true, QStringLiteral("AutoEnqueueQWJBitmapButton"),
                                       QStringLiteral("Auto Enqueue"));
  FRepeatButton = MakePanelButton(this, TPlayerGlyph::Repeat, 18, true, QStringLiteral("RepeatQWJBitmapButton"),
                                  QStringLiteral("Repeat"));
  FCrossfadeButton = MakePanelButton(this, TPlayerGlyph::Crossfade, 18, true, QStringLiteral("CrossfadeQWJBitmapButton"),
                                     QStringLiteral("Use Crossfading"));
  FEqualizerButton = MakePanelButton(this, TPlayerGlyph::Equalizer, 18, true, QStringLiteral("EQQWJBitmapButton"),
                                     QStringLiteral("Use Equalizer"));
  FLastFmButton = MakePanelButton(this, TPlayerGlyph::LastFm, 18, true, QStringLiteral("LastFmQWJBitmapButton"),
                                  QStringLiteral("Use Last.fm"));
  QObject::connect(FAutoEnqueueButton, &TQWJBitmapButton::OnClick, this, [this] {
    if (FAEHover)
      FAEHover->Stop();
    AutoEnqueueClicked();
  });
  QObject::connect(FRepeatButton, &TQWJBitmapButton::OnClick, this, [this] { RepeatClicked(); });
  QObject::connect(FCrossfadeButton, &TQWJBitmapButton::OnClick, this, [this] { CrossfadeClicked(); });
  QObject::connect(FEqualizerButton, &TQWJBitmapButton::OnClick, this, [this] {
    if (FEQHover)
      FEQHover->Stop();
    EqualizerSwitched(FEqualizerButton->Checked());
  });
  for (TQWJBitmapButton *b : {FAutoEnqueueButton, FRepeatButton, FCrossfadeButton, FLastFmButton, FEqualizerButton})
    toggles->addWidget(b);
  toggles->addStretch(1);
  right->addLayout(toggles);
  FRating = new TQWJRatingControl(this);
  FRating->setObjectName(QStringLiteral("QWJRatingControl"));
  FRating->setAccessibleName(QStringLiteral("Rating"));
  FRating->SetRatingPicture(PlayerSkin::RatingStrip());
  FRating->setFixedSize(80, 16);
  FRating->setFocusPolicy(Qt::StrongFocus);
  // The click is passed to RemotePlayback, which rates the playing song; the panel itself stores
  // nothing.
  QObject::connect(FRating, &TQWJRatingControl::OnRatingClick, this,
                   [this] { RemotePlayback().RateActiveSong(FRating->TrackedRating()); });
  right->addWidget(FRating, 0, Qt::AlignRight);
  row->addLayout(right);
  // Each call links one pair, so the chain has to be complete and in this order. Qt's default is
  // the order of creation, which differs from the layout: the equalizer button is made before the
  // Last.fm button but stands after it.
  setTabOrder(FPreviousButton, FPlayButton);
  setTabOrder(FPlayButton, FStopButton);
  setTabOrder(FStopButton, FNextButton);
  setTabOrder(FNextButton, FPosSlider);
  setTabOrder(FPosSlider, FMuteButton);
  setTabOrder(FMuteButton, FVolSlider);
  setTabOrder(FVolSlider, FAutoEnqueueButton);
  setTabOrder(FAutoEnqueueButton, FRepeatButton);
  setTabOrder(FRepeatButton, FCrossfadeButton);
  setTabOrder(FCrossfadeButton, FLastFmButton);
  setTabOrder(FLastFmButton, FEqualizerButton);
  setTabOrder(FEqualizerButton, FRating);
  // Comes last, when the buttons the fly-outs belong to exist.
  BuildFlyOuts();
}

// The one entry for application events. Many cases share a method with the click handlers, so a
// change made elsewhere in the program and one made on the panel end in the same display.
void TInternalPlayerFrame::OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *)
{
  switch (AEventType) {
  case puOnTimer:
    // A now-playing page asked for while the last build ran is built once that one is over.
    if (INowPlayingPageBuild *page = TNowPlayingMetaDataManager::GetInstance().PageBuild())
      page->OnTimer();
    UpdateTime(false, false);
    break;
  case puOnStateChanged: UpdatePlayState(); break;
  case puOnTrackChange: TrackChanged(); break;
  // A new picture of the playing album: shown with the playing file's data read again.
  case dvgAlbumCoverUpdated: TrackChanged(); break;
  case heUpdatePlayerTitle: RefreshTitle(); break;
  // Another library: the playing file's data and page come from it (its id there, or "not in the library"); with
  // nothing playing, the empty page.
  case heDatabaseChanged:
    // An open file is treated like a track change, which reads its tags again. Without one there
    // is nothing to read, so the empty page is rendered directly and announced to its viewers.
    if (const TAbstractPlayer *p = Player(); p && !p->ActiveFile().isEmpty()) {
      TrackChanged();
    } else if (INowPlayingPageBuild *page = TNowPlayingMetaDataManager::GetInstance().PageBuild()) {
      page->RenderEmptyEARDocument();
      ApplicationEventManager().CastNotification(plMetaDataReady, -1);
    }
    break;
  // Another player chosen in the settings: the current one stops and goes, the chosen one is made, and with
  // nothing playing now the now-playing page is the empty one.
  case heReinitPlayer:
    ReinitPlayer();
    break;
  case puOnStreamEnded:
    // Only a hard stop, as StopPressed asks for, empties the panel here. A stream that ends
    // otherwise leaves the display standing.
    if (const TAbstractPlayer *p = Player(); p && p->HardStop())
      StoppedByUser();
    break;
  case heInfoPopupWindow:
    // The event's value is a QVariant that could hold something else; the check keeps a wrong type
    // from opening an empty window.
    if (AValue.canConvert<TInfoPopupHelper>()) {
      const TInfoPopupHelper popup = AValue.value<TInfoPopupHelper>();
      ShowInfoWindow(popup.Title, popup.Content);
    }
    break;
  case puOnVolumeChanged:
    // During a drag the slider is the source of the volume, and writing the reported value back
    // would move the thumb under the user's hand.
    if (!FVolSlider->IsTracking())
      UpdateVolume();
    break;
  case heVolumeChanged:
  case heUpdatePlayerVolume: UpdateVolume(); break;
  case heClearPlayerData: ClearPlayerData(); break;
  case heMinimizeInternalPlayer: SetMiniMode(true); break;
  case heMaximizeInternalPlayer: SetMiniMode(false); break;
  case heAutoEnqueueUpdated:
  case heForceAutoEnqueue: UpdateAutoEnqueueSettings(); break;
  case heSettingsChanged:
    UpdateSettings();
    BuildGenreMenu();
    break;
  case plInternalPlayerRatingUpdated:
    // The event carries a rating on the 0 to 255 scale, the control counts half stars. The clamp
    // comes before the cast, which would otherwise wrap: 256 would turn into 0, the lowest rating
    // instead of the highest.
    FRating->SetRating(TQWJClassHelper::DownsizeRating(uint8_t(std::clamp(AValue.toInt(), 0, 255))));
    break;
  default: break;
  }
}

void TInternalPlayerFrame::RefreshTitle()
{
  const TAbstractPlayer *p = Player();
  const TNowPlayingMetaDataManager &meta = TNowPlayingMetaDataManager::GetInstance();
  // Empty metadata means no tags have been applied, so there is no title to build yet;
  // MetaDataReady sets it when they arrive.
  if (!p || p->ActiveFile().isEmpty() || meta.Data().Empty)
    return;
  // The title of a file with subtracks is that of the subtrack, not of the whole file.
  if (FHasCUEPoints)
    ShowSubtrackTitle(p->CurrentSubtrack());
  else
    UpdateTitle(meta.TopLine(NowPlayingContext()));
}

// Does at once what needs no tags and leaves the rest to MetaDataReady. Also used to refresh the
// display of a file that goes on playing, for instance after a new cover or a change of library.
void TInternalPlayerFrame::TrackChanged()
{
  const TAbstractPlayer *p = Player();
  // Set before the tags arrive, because PositionChanged and UpdateControlState already go by it.
  FStream = p && p->NetStream();
  UpdatePlayState();
  const QString file = p ? p->ActiveFile() : QString();
  if (file.isEmpty())
    return;
  // The tags are read off the main thread; what arrives for a file no longer playing is dropped.
  auto *thread = new TMetaDataCacheThread(file, this);
  // With the panel as context the handler runs in the panel's thread, where controls may be
  // touched, and not in the reader's. Quick track changes can leave several readers running side
  // by side; each deletes itself after its report.
  QObject::connect(thread, &QThread::finished, this, [this, thread] {
    thread->wait();  // what the thread read is seen from here on
    MetaDataReady(*thread);
    thread->deleteLater();
  });
  thread->start();
}

// Fills the whole panel from the tags just read. The shared metadata is replaced first, since the
// title lines, the alert and the page below are all built from it.
void TInternalPlayerFrame::MetaDataReady(const TMetaDataCacheThread &AThread)
{
  TAbstractPlayer *p = Player();
  // A slow read may finish after the next track has started. Comparing the names drops it, so old
  // tags never land on a new file.
  if (!p || AThread.Filename() != p->ActiveFile())
    return;
  TNowPlayingMetaDataManager &meta = TNowPlayingMetaDataManager::GetInstance();
  meta.Apply(AThread.MetaData());
  // The subtracks of the file: the player follows them, the menu lists them.
  p->CPH().SetXML(meta.Data().SubtrackXML);
  // Asked after SetXML, because the answer depends on the subtracks just handed to the player. A
  // net stream never counts as having any.
  FHasCUEPoints = !p->NetStream() && p->CPH().HasCUEPoints();
  // No subtrack is shown yet: with -1 here, any index from 0 up counts as a change in UpdateTime.
  FOldSubtrack = -1;
  if (FHasCUEPoints)
    BuildSubtrackMenu(-1);
  else
    FSubtrackMenu->clear();
  p->SetPlayingSubtrack(FHasCUEPoints);
  FSubtracksImage->setVisible(FHasCUEPoints);
  // A stream is shown without rating and picture; a file's rating is first brought down to half
  // stars.
  if (p->NetStream())
    ShowTrack(meta.TopLine(NowPlayingContext()), meta.BottomLine(NowPlayingContext()), 0, true, QImage());
  else
    ShowTrack(meta.TopLine(NowPlayingContext()), meta.BottomLine(NowPlayingContext()), TQWJClassHelper::DownsizeRating(meta.Data().Rating), false,
              AThread.Thumbnail());
  // Starts with the first subtrack's title; the forced UpdateTime below puts the one really
  // playing in its place.
  if (FHasCUEPoints)
    ShowSubtrackTitle(0);
  CheckGenreMenu(*FSetGenreMenu, meta.Data().Genre);
  const bool stream = p->NetStream();
  // Has to come before the alert below, which shows the picture stored here.
  SetAlbumPicture(stream ? QImage() : AThread.Thumbnail(), stream ? QImage() : AThread.Picture(),
                  AThread.StoredOrgPicture());
  // ShowTrack has set the stream flag by now, and it decides whether the position slider may be
  // used.
  UpdateControlState(true);
  UpdateTime(true, false);
  if (Glo()->Reg()->PREFS_PlayerShowHintWindow())
    ShowNowPlayingInformation(false);
  // The now-playing page of the new track; a file with subtracks gets the page of its subtrack when the time
  // display finds it playing (UpdateTime, forced above).
  if (!FHasCUEPoints)
    meta.UpdateNowPlayingData(PlayingOrStarting(*p));
  // Runs last, so whoever set the hook finds the panel fully updated.
  if (FMetaDataHook)
    FMetaDataHook();
}

// Keeps the pictures for the alert and the thumbnail, and tells the session which file holds the
// original.
void TInternalPlayerFrame::SetAlbumPicture(const QImage &AThumbnail, const QImage &APicture, const QString &AOriginal)
{
  FCanShowThumb = !AThumbnail.isNull();
  FStoredOrgPicture = AOriginal;
  FPicture = APicture;
  // The stored path is tested on disk, since the file may have been moved or deleted, and an empty
  // path fails the test too. Without a file the session gets an empty path and the thumbnail loses
  // its hand cursor.
  const bool original = QFileInfo(FStoredOrgPicture).isFile();
  Glo()->Session()->SetAPICNowPlayingPicture(original ? FStoredOrgPicture : QString());
  FMiniImage->setCursor(original ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// Shows the alert for the playing track, either as a desktop notification or as a toaster window.
// AForce is passed on to TNowPlayingAlert::Wanted, which makes the decision.
void TInternalPlayerFrame::ShowNowPlayingInformation(bool AForce)
{
  const QWidget *main = window();
  // The program counts as active only if its window can also be seen: one that is minimized or
  // hidden does not, even while the application has the focus.
  const bool active = QGuiApplication::applicationState() == Qt::ApplicationActive && main && main->isVisible() &&
                      !main->isMinimized();
  if (!TNowPlayingAlert::Wanted(Player(), AForce, active))
    return;
  const TNowPlayingMetaDataManager &meta = TNowPlayingMetaDataManager::GetInstance();
  if (AlertAsNotification()) {
    // A notification has just a title and a text, so album and info line are joined by a line
    // break. The toaster window below gets the fields one by one and lays them out itself.
    FAlert.Show(meta.TitleString(), meta.AlbumString() + QLatin1Char('\n') + meta.BottomLine(NowPlayingContext()), FPicture,
                Glo()->Reg()->PREFS_DesktopAlertDuration());
    return;
  }
  TAlertContent content;
  content.Picture = FPicture;
  content.Artist = meta.LastFMArtist();
  content.Title = meta.LastFMTitle();
  content.Album = meta.LastFMAlbum();
  content.ReleaseYear = meta.Data().ReleaseYear;
  content.Genre = meta.Data().Genre;
  content.Rating = meta.Data().Rating;
  ShowToaster(new TNowPlayingToasterForm(content));
}

TNowPlayingToasterForm *TInternalPlayerFrame::Toaster() const { return FToaster.data(); }

void TInternalPlayerFrame::ShowToaster(TNowPlayingToasterForm *AForm)
{
  // A newer alert takes the place of the open one at once.
  if (FToaster)
    FToaster->CloseHard();
  FToaster = AForm;
  AForm->show();
}

// Shows a message from another part of the program in the same way as the track alert, and
// replaces an open one.
void TInternalPlayerFrame::ShowInfoWindow(const QString &ATitle, const QString &AContent)
{
  const QWidget *main = window();
  const bool active = QGuiApplication::applicationState() == Qt::ApplicationActive && main && main->isVisible() &&
                      !main->isMinimized();
  const TTavrinSession &s = *Glo()->Session();
  // Three things suppress the window: the setting is off, the session allows no alerts, or alerts
  // are meant for an inactive program and this one is in front.
  if (!Glo()->Reg()->PREFS_ShowHintWindow() || s.NoDesktopAlert() || (s.DesktopAlertsWhenInactive() && active))
    return;
  if (AlertAsNotification()) {
    FAlert.Show(ATitle, AContent, QImage(), s.DesktopAlertDuration());
    return;
  }
  ShowToaster(TNowPlayingToasterForm::CreateAsInfoWindow(TNotifierParams{}, AContent, ATitle));
}

// The old player is stopped while it can still be reached, as InitializePlayer puts another in its
// place. The panel is emptied afterwards, and volume and play button are then read from the new
// player.
void TInternalPlayerFrame::ReinitPlayer()
{
  if (!FManager)
    return;
  if (TAbstractPlayer *p = Player())
    p->Stop();
  FManager->InitializePlayer();
  StoppedByUser();
  UpdateVolume();
  UpdatePlayState();
  if (INowPlayingPageBuild *page = TNowPlayingMetaDataManager::GetInstance().PageBuild()) {
    page->RenderEmptyEARDocument();
    ApplicationEventManager().CastNotification(plMetaDataReady, -1);
  }
}

// Brings the panel to its idle state: no title, time, picture, subtracks or metadata. Used after a
// stop and after a change of player, so it must work without a player.
void TInternalPlayerFrame::StoppedByUser()
{
  ShowTime(QStringLiteral("00:00"));
  UpdateTitle(MiscText(177, "No Track Playing"));
  FInfoLabel->clear();
  FInfoLabel->setToolTip(QString());
  FTotalTimeLabel->clear();
  RestoreDefaultImage();
  FPosSlider->SetPosition(0);
  UpdateControlState(false);
  // Ends the subtrack handling in UpdateTime and RefreshTitle, which both test this flag.
  FHasCUEPoints = false;
  FSubtracksImage->setVisible(false);
  FSubtrackMenu->clear();
  TNowPlayingMetaDataManager::GetInstance().Clear();
}

void TInternalPlayerFrame::UpdateSettings()
{
  TRegTavrin &reg = *Glo()->Reg();
  FTimeMode = std::clamp(int(reg.PREFS_PlayerTimeMode()), 0, 1);
  // Null without a player and also for any player that is not the built-in one; in both cases the
  // buttons below are disabled.
  auto *bass = qobject_cast<TBassPlayer *>(Player());
  // Crossfading needs continuous playback: without it the button is off and cannot be pressed.
  const bool continuous = reg.ContinousPlayback();
  // Only the button goes off without continuous playback. The stored setting stays as it was, so
  // crossfading returns once continuous playback does.
  FCrossfadeButton->SetChecked(continuous && reg.PREFS_BASSUseCrossfader());
  FCrossfadeButton->setEnabled(continuous && bass);
  // Takes the button's state and not the setting, so the player follows the continuous playback
  // rule too.
  if (bass)
    bass->SetUsingCrossfader(FCrossfadeButton->Checked());
  FEqualizerButton->SetChecked(reg.PREFS_PlayerEqualizer());
  FUseEqualizerAction->setChecked(reg.PREFS_PlayerEqualizer());
  for (TQWJBitmapButton *b : {FAutoEnqueueButton, FRepeatButton, FEqualizerButton, FLastFmButton})
    b->setEnabled(bass != nullptr);
  // Last.fm is in use only with the user's name and password.
  TTavrinSession &s = *Glo()->Session();
  // Both the wish and the credentials are needed. The session keeps the combined result, and the
  // scrobbler is switched by that.
  s.SetUseLastFM(reg.PREFS_UseLastFM() && s.LastFMCredentialsOK());
  EnableAudioScrobbler(s.UseLastFM());
}

void TInternalPlayerFrame::UpdateAutoEnqueueSettings()
{
  const TTavrinSession &s = *Glo()->Session();
  // Mode 1 means no automatic enqueueing; any other mode lights the button.
  FAutoEnqueueButton->SetChecked(s.AutoEnqueueMode() != 1);
  FRepeatButton->SetChecked(s.RepeatActive());
  if (TIPMenuAutoEnqForm *flyOut = TIPMenuAutoEnqForm::Instance())
    flyOut->UpdateControls();
}

void TInternalPlayerFrame::RepeatClicked()
{
  TRegTavrin &reg = *Glo()->Reg();
  TTavrinSession &s = *Glo()->Session();
  // The handler reads the state the click has left on the button and then stores it.
  const bool on = FRepeatButton->Checked();
  // Repeat and automatic enqueueing exclude each other.
  if (on) {
    reg.SetPREFS_AutoEnqueueMode(1);
    s.SetAutoEnqueueMode(1);
  }
  // Both places are written: the settings keep the value for the next start, the session holds the
  // one in force, which UpdateAutoEnqueueSettings reads back. Switching repeat off does not bring
  // automatic enqueueing back.
  reg.SetRepeatActive(on);
  s.SetRepeatActive(on);
  UpdateAutoEnqueueSettings();
}

void TInternalPlayerFrame::AutoEnqueueClicked()
{
  TRegTavrin &reg = *Glo()->Reg();
  TTavrinSession &s = *Glo()->Session();
  if (FAutoEnqueueButton->Checked()) {
    reg.SetRepeatActive(false);
    s.SetRepeatActive(false);
    // Brings back the mode last chosen: with 3 stored, switching off sets mode 1 and switching on
    // again sets 3, as the stored value is left alone. A stored mode of 1 would leave the button
    // unlit after the refresh below.
    reg.SetPREFS_AutoEnqueueMode(reg.PREFS_StoredAutoEnqueueMode());
    s.SetAutoEnqueueMode(uint8_t(reg.PREFS_AutoEnqueueMode()));
    // With a track already playing, the queue is asked to fill now. The same event comes back to
    // this panel, where it just refreshes the buttons.
    if (const TAbstractPlayer *p = Player(); p && p->IsPlaying())
      ApplicationEventManager().CastNotification(heForceAutoEnqueue, -1);
  } else {
    reg.SetPREFS_AutoEnqueueMode(1);
    s.SetAutoEnqueueMode(1);
  }
  UpdateAutoEnqueueSettings();
}

void TInternalPlayerFrame::CrossfadeClicked()
{
  const bool on = FCrossfadeButton->Checked();
  Glo()->Reg()->SetPREFS_BASSUseCrossfader(on);
  if (auto *bass = qobject_cast<TBassPlayer *>(Player()))
    bass->SetUsingCrossfader(on);
}

// Builds the text for the clipboard from what the panel shows. Without an open file it is the
// heading and a short note.
QString TInternalPlayerFrame::FullNowPlayingString() const
{
  const QString crlf = QStringLiteral("\r\n");
  QString text = QStringLiteral("*** Tavrin 7 now Playing ***") + crlf;
  const TAbstractPlayer *p = Player();
  if (!p || p->ActiveFile().isEmpty())
    return text + QStringLiteral("No file playing");
  const TNowPlayingMetaDataManager &meta = TNowPlayingMetaDataManager::GetInstance();
  text += meta.TopLine(NowPlayingContext()) + crlf + meta.BottomLine(NowPlayingContext()) + crlf;
  // A stream has no position or rating to report, so its text ends after the two info lines.
  if (p->NetStream())
    return text;
  // Dividing by 2.56 and rounding maps the slider's 0 to 255 onto 0 to 100: 128 gives 50, and 255
  // gives 99.6, shown as 100.
  text += QStringLiteral("Position: %1, Volume: %2%")
              .arg(FTimeLabel->text())
              .arg(int(std::lround(FVolSlider->Position() / 2.56)));
  if (const double gain = meta.Data().VolumeGain; gain != 1.0)
    text += QStringLiteral(". %1% volume gain.").arg(QString::asprintf("%.4g", gain - 1.0));
  // Half stars as a number: 7 is "3.5", 8 is "4".
  if (FRating->Rating() != 0)
    text += crlf + QStringLiteral("My rating: %1 stars").arg(QString::number(FRating->Rating() / 2.0));
  return text;
}

void TInternalPlayerFrame::CopyNowPlayingInformation() const
{
  QGuiApplication::clipboard()->setText(FullNowPlayingString());
}

void TInternalPlayerFrame::ShowTime(const QString &AText)
{
  FTimeLabel->setText(AText);
  // Keeps the time above sibling widgets that may overlap it.
  FTimeLabel->raise();
}

// Called on each timer event and after track or mode changes. AForce makes the subtrack part run
// without a change; AKeepSTPos leaves the player's subtrack timer running.
void TInternalPlayerFrame::UpdateTime(bool AForce, bool AKeepSTPos)
{
  TAbstractPlayer *p = Player();
  if (!p)
    return;
  // A stream has no length, so there is no slider to move and no subtrack to follow.
  if (p->NetStream()) {
    ShowTime(p->DisplayTimeNetStream());
    return;
  }
  // During a drag the time label shows the dragged position or volume, which this update would
  // overwrite.
  if (FPosSlider->IsTracking() || FVolSlider->IsTracking())
    return;
  const int length = p->Length();
  // The range is set before the position, so the position is placed on the scale of the current
  // track and not on that of the last one.
  if (FPosSlider->Maximum() < 0 || FPosSlider->Maximum() != length)
    FPosSlider->SetMaximum(length);
  FPosSlider->SetPosition(p->Position());
  ShowTime(FTimeMode == 0 ? p->DisplayTimeTotalRemaining() : p->DisplayTimeRemainingTotal());
  FTotalTimeLabel->setText(p->TotalLengthDisplay());
  // Another subtrack plays: menu, rating, title and listeners follow (only on a change, unless forced).
  if (!FHasCUEPoints || p->CPH().XML().isEmpty())
    return;
  const int current = p->CurrentSubtrack();
  // The timer gets here again and again; without this test each tick would rebuild the menu and
  // the page and notify every listener.
  if (current == FOldSubtrack && !AForce)
    return;
  FOldSubtrack = current;
  BuildSubtrackMenu(current);
  ShowSubtrackTitle(current);
  // The page of a file with subtracks is requested here, since MetaDataReady leaves it out for
  // such files.
  TNowPlayingMetaDataManager::GetInstance().UpdateNowPlayingData(PlayingOrStarting(*p), current);
  ApplicationEventManager().CastNotification(puShowNowPlayingInformation, -1);
  ApplicationEventManager().CastNotification(puNewSubtrack, current);
  // A new subtrack starts its count at zero. A mere change of the time display must not restart
  // it, so ToggleTimeMode asks to keep it.
  if (!AKeepSTPos)
    p->SetSubtrackTimer(0);
}

void TInternalPlayerFrame::ToggleTimeMode()
{
  FTimeMode = FTimeMode == 0 ? 1 : 0;
  Glo()->Reg()->SetPREFS_PlayerTimeMode(uint8_t(FTimeMode));
  // Forced so the new mode shows at once, keeping the subtrack timer because the same subtrack
  // goes on playing.
  UpdateTime(true, true);
}

void TInternalPlayerFrame::PositionChanged()
{
  // A stream cannot be moved to a position, so the slider has no effect there.
  if (TAbstractPlayer *p = Player(); p && !FStream)
    p->SetPosition(FPosSlider->Position());
}

// Borrows the time label to show the volume during the drag. Its text and visibility are
// remembered, and VolumeEndTracking puts them back.
void TInternalPlayerFrame::VolumeStartTracking()
{
  // Set for the length of the drag: it makes the slider's change handler refresh the percentage.
  FVolumeDragging = true;
  FRememberedString = FTimeLabel->text();
  FWasVisible = FTimeLabel->isVisible();
  FTimeLabel->setVisible(true);
  VolumeTracking();
}

void TInternalPlayerFrame::VolumeTracking()
{
  // The full range is 255, so position 64 is 25.1 percent and reads "Vol: 25%".
  FTimeLabel->setText(QString::asprintf("Vol: %d%%", int(std::lround(FVolSlider->Position() / 255.0 * 100.0))));
}

void TInternalPlayerFrame::VolumeEndTracking()
{
  // Cleared before the text goes back, so no further change can write the percentage over the
  // restored time. The text dates from the start of the drag; the next timer update brings the
  // current one.
  FVolumeDragging = false;
  FTimeLabel->setText(FRememberedString);
  FTimeLabel->setVisible(FWasVisible);
  FTimeLabel->raise();
  // Checked means sound on.
  FMuteButton->SetChecked(true);
}

void TInternalPlayerFrame::UpdateVolume()
{
  if (const TAbstractPlayer *p = Player())
    FVolSlider->SetPosition(p->UserVolume());
}

void TInternalPlayerFrame::UpdateControlState(bool AEnable)
{
  // The stream flag has to be up to date before this call, as it overrules AEnable for the
  // position slider. The volume slider is enabled in any case, so the volume can be set while
  // nothing plays.
  FPosSlider->setEnabled(AEnable && !FStream);
  if (FStream)
    FPosSlider->SetPosition(0);
  FVolSlider->setEnabled(true);
}

void TInternalPlayerFrame::UpdatePlayState()
{
  const TAbstractPlayer *p = Player();
  const bool playing = p && p->IsPlaying();
  // The button's picture and hint name what a press will do, not what is going on: checked is the
  // Play face, shown while nothing plays.
  FPlayButton->SetChecked(!playing);
  const QString hint = playing ? MiscText(175, "Pause") : MiscText(176, "Play");
  FPlayButton->setToolTip(hint);
  FPlayButton->Caption = hint;
  FPlayButton->setAccessibleName(hint);
}

void TInternalPlayerFrame::ClearPlayerData()
{
  FTitleLabel->setText(QStringLiteral("No Track Playing"));
  FTitleLabel->setToolTip(FTitleLabel->text());
  FInfoLabel->clear();
  FInfoLabel->setToolTip(QString());
  FTotalTimeLabel->clear();
  // Reads the title label, so it has to follow the new text.
  PublishNowPlayingTitle();
  ShowTime(QStringLiteral("00:00"));
}

void TInternalPlayerFrame::RestoreDefaultImage()
{
  FMiniImage->setPixmap(QPixmap::fromImage(PlayerSkin::DefaultThumbnail()));
  FMiniImage->setToolTip(QString());
  FMiniImage->setCursor(Qt::ArrowCursor);
  FCanShowThumb = false;
  const TAbstractPlayer *p = Player();
  // ShowTrack comes through here for a track without a picture, after setting its rating. The test
  // keeps that rating while the player plays; only an idle panel goes back to zero stars.
  if (!p || !p->IsPlaying())
    FRating->SetRating(0);
}

// Puts a track on the panel. ARating counts half stars from 0 to 10. A stream gets no rating, no
// hand cursor on the time and no switching of the time mode.
void TInternalPlayerFrame::ShowTrack(const QString &ATitle, const QString &AInfo, int ARating, bool AStream,
                                     const QImage &APicture)
{
  // Set first, because PublishNowPlayingTitle below chooses its text by this flag.
  FStream = AStream;
  FTitleLabel->setText(ATitle);
  FTitleLabel->setToolTip(ATitle);
  PublishNowPlayingTitle();
  FInfoLabel->setText(AInfo);
  FInfoLabel->setToolTip(AInfo);
  // The cast holds because BuildControls makes the time label as a TPanelTimeLabel; making it of
  // another type there would break this line.
  auto *time = static_cast<TPanelTimeLabel *>(FTimeLabel);
  time->Clickable = !AStream;
  time->setCursor(AStream ? Qt::ArrowCursor : Qt::PointingHandCursor);
  time->setToolTip(AStream ? QString() : QStringLiteral("Toggle elapsed/remaining time"));
  FRating->setEnabled(!AStream);
  FRating->SetRating(AStream ? 0 : std::clamp(ARating, 0, 10));
  // A picture is fitted into the 48 by 48 thumbnail with its proportions kept: 600 by 300 becomes
  // 48 by 24.
  if (APicture.isNull())
    RestoreDefaultImage();
  else
    FMiniImage->setPixmap(QPixmap::fromImage(APicture.scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  FTimeLabel->setVisible(true);
  FTimeLabel->raise();
}

void TInternalPlayerFrame::UpdateTitle(const QString &ATitle)
{
  FTitleLabel->setText(ATitle);
  FTitleLabel->setToolTip(ATitle);
  PublishNowPlayingTitle();
}

// Hands the session the text for the scrolling title, taken from the title label. Every method
// that changes the label has to call it afterwards.
void TInternalPlayerFrame::PublishNowPlayingTitle()
{
  TTavrinSession &s = *Glo()->Session();
  const QString title = FTitleLabel->text();
  QString text;
  // Both spellings are tested because ClearPlayerData writes the English text and StoppedByUser
  // the translated one.
  if (title == QLatin1String("No Track Playing") || title == MiscText(177, "No Track Playing")) {
    text = QStringLiteral("Tavrin - ") + title;
  } else {
    const TNowPlayingMetaDataManager &meta = TNowPlayingMetaDataManager::GetInstance();
    const TAbstractPlayer *p = Player();
    // A file without artist and title is known by its name.
    text = FStream || meta.TitleString() != TNowPlayingMetaDataManager::EmptyTitleString() || !p
               ? title
               : p->ActiveFile();
  }
  s.SetScrollingTitleText(QStringLiteral(" *** ") + text);
  // A new text scrolls from its beginning, not from where the old one had got to.
  s.SetScrollingTitlePos(0);
}

QString TInternalPlayerFrame::TimeText() const { return FTimeLabel->text(); }
QString TInternalPlayerFrame::TotalTimeText() const { return FTotalTimeLabel->text(); }
QString TInternalPlayerFrame::TitleText() const { return FTitleLabel->text(); }
QString TInternalPlayerFrame::InfoText() const { return FInfoLabel->text(); }
// The picture as shown, already scaled to the thumbnail's size.
QImage TInternalPlayerFrame::Thumbnail() const { return FMiniImage->pixmap().toImage(); }

namespace {

// Runs the action list's command when the program gave it its handler; false when there is none to run.
bool RunPlayerAction(QAction *TActionDataModule::*AAction)
{
  // AAction is a pointer to a member, so the caller names the action and this function finds it in
  // the module, if there is one.
  TActionDataModule *actions = TActionDataModule::Instance();
  QAction *action = actions ? actions->*AAction : nullptr;
  // Triggering an action without a handler would do nothing. Returning false instead lets the
  // caller act on the player itself.
  if (!action || !actions->HasHandler(action))
    return false;
  action->trigger();
  return true;
}

} // namespace

void TInternalPlayerFrame::PlayPressed()
{
  // Playing, the button pauses; paused or stopped, it plays (a paused player goes on).
  TAbstractPlayer *p = Player();
  // Taken before anything runs, since the command changes the state that decides between pausing
  // and playing.
  const bool playing = p && p->IsPlaying();
  if (!RunPlayerAction(playing ? &TActionDataModule::PauseAction : &TActionDataModule::PlayAction)) {
    // Pause works both ways here: it halts a playing player and lets a paused one go on. Only a
    // stopped or missing player needs a fresh start through RemotePlayback.
    if (p && (playing || p->IsPaused()))
      p->Pause();
    else
      RemotePlayback().Play();
  }
  UpdatePlayState();
}

void TInternalPlayerFrame::StopPressed()
{
  if (!RunPlayerAction(&TActionDataModule::StopAction))
    if (TAbstractPlayer *p = Player()) {
      // Marked before stopping, so that the stream end this causes is already known as the user's
      // wish when puOnStreamEnded is handled.
      p->SetHardStop(true);
      p->Stop();
    }
  UpdatePlayState();
  // Empties the panel right away, whichever way the stop was carried out and even without a
  // player.
  StoppedByUser();
}

void TInternalPlayerFrame::NextPressed()
{
  // The shared command goes first, so the panel's button does the same as the program's other
  // controls; RemotePlayback steps in when it has no handler.
  if (!RunPlayerAction(&TActionDataModule::NextAction))
    RemotePlayback().Next();
}

void TInternalPlayerFrame::PreviousPressed()
{
  if (!RunPlayerAction(&TActionDataModule::PreviousAction))
    RemotePlayback().Previous();
}

namespace {

// The settings' example alert: an information window with the values chosen, or where windows cannot place
// themselves the desktop notification.
class TToasterAlertPreview : public TDesktopAlertPreview
{
public:
  void Show(int AOpacity, int ASeconds, const QString &ATitle, const QString &AText) override
  {
    if (AlertAsNotification()) {
      FNotification.Show(ATitle, AText, QImage(), ASeconds);
      return;
    }
    // Opacity and seconds travel as single bytes. They are clamped first because the cast alone
    // would wrap: 300 seconds would become 44, while the clamp gives 255.
    const TNotifierParams params{1, uint8_t(std::clamp(AOpacity, 0, 255)), uint8_t(std::clamp(ASeconds, 0, 255))};
    // Trying out several values in a row leaves just the latest example on the screen.
    if (FWindow)
      FWindow->CloseHard();
    FWindow = TNowPlayingToasterForm::CreateAsInfoWindow(params, AText, ATitle);
    FWindow->show();
  }

private:
  TNowPlayingAlert FNotification;
  // A QPointer turns null when the window is deleted, so a window that has closed and gone is not
  // touched again.
  QPointer<TNowPlayingToasterForm> FWindow;
};

} // namespace

// Has to run before the browser asks for the player view or the settings show an example alert.
// ACurrent is kept by reference and must live as long as the registered factory.
void RegisterInternalPlayerView(TCurrentPlayer &ACurrent)
{
  SetBrowserSubViewFactory(QLatin1String(BrowserViewNames::InternalPlayer),
                           std::make_unique<TInternalPlayerViewFactory>(ACurrent));
  SetDesktopAlertPreview(std::make_unique<TToasterAlertPreview>());
}

} // namespace tavrin
