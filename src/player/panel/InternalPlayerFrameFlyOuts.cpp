// The player panel's equalizer switch and window, and the fly-outs of its equalizer and auto-enqueue buttons
// (the Last.fm button's is built with its commands, InternalPlayerFrameLastFm.cpp).
#include "player/panel/InternalPlayerFrame.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "services/player/BassPlayer.h"
#include "services/player/Equalizer.h"
#include "player/panel/EqualizerForm.h"
#include "player/panel/PlayerFlyOuts.h"
#include "shell/commands/ActionDataModule.h"
#include "ui/controls/QWJBitmapButton.h"

#include <QAction>
#include <QTimer>

namespace tavrin {

// The preference is stored first, then the button and the menu action are set to match, and only a
// TBassPlayer gets the new state at once. Setting the action here does not call this method again,
// because setChecked emits no triggered signal.
void TInternalPlayerFrame::EqualizerSwitched(bool AOn)
{
  Glo()->Reg()->SetPREFS_PlayerEqualizer(AOn);
  FEqualizerButton->SetChecked(AOn);
  FUseEqualizerAction->setChecked(AOn);
  if (auto *bass = qobject_cast<TBassPlayer *>(Player()))
    bass->SetUseEqualizer(AOn);
}

// The panel's buttons must exist before this runs, as the hovers are tied to them.
void TInternalPlayerFrame::BuildFlyOuts()
{
  FEQPresets = TEQImporter::CreateBuiltIn();
  FUseEqualizerAction = new QAction(QStringLiteral("Use Equalizer"), this);
  FUseEqualizerAction->setObjectName(QStringLiteral("UseEqualizerAction"));
  FUseEqualizerAction->setCheckable(true);
  QObject::connect(FUseEqualizerAction, &QAction::triggered, this, [this](bool AOn) { EqualizerSwitched(AOn); });
  FConfigureEqualizerAction = new QAction(QStringLiteral("Configure Equalizer..."), this);
  FConfigureEqualizerAction->setObjectName(QStringLiteral("ConfigureEqualizerAction"));
  QObject::connect(FConfigureEqualizerAction, &QAction::triggered, this, [this] {
    if (TIPMenuEQForm *flyOut = TIPMenuEQForm::Instance())
      flyOut->close();
    // The window gets the player as a function, so it can ask for the current one after the panel
    // has changed players.
    TEqualizerForm *form = TEqualizerForm::ShowEqualizer(this, [this] { return Player(); }, [this] {
      const bool on = Glo()->Reg()->PREFS_PlayerEqualizer();
      FEqualizerButton->SetChecked(on);
      FUseEqualizerAction->setChecked(on);
    });
    // On and Off in the window show on the panel's switch at once.
    form->OnActiveChanged = [this](bool AOn) {
      FEqualizerButton->SetChecked(AOn);
      FUseEqualizerAction->setChecked(AOn);
    };
  });
  // The fly-out starts this timer, and a second later the configure action runs exactly as if
  // picked by hand. A start while it is running begins the second anew, so several requests in a
  // row open the window once.
  FQueuedOpTimer = new QTimer(this);
  FQueuedOpTimer->setSingleShot(true);
  FQueuedOpTimer->setInterval(1000);
  QObject::connect(FQueuedOpTimer, &QTimer::timeout, FConfigureEqualizerAction, &QAction::trigger);

  // The fly-outs serve the built-in player only.
  const auto builtIn = [this] { return qobject_cast<TBassPlayer *>(Player()) != nullptr; };
  FEQHover = new TFlyOutHover(
    FEqualizerButton,
    [this]() -> TPlayerFlyOut * {
      // The presets are dereferenced here, so FEQPresets must be filled before a fly-out can be
      // made.
      return new TIPMenuEQForm(FUseEqualizerAction, FConfigureEqualizerAction, [this] { FQueuedOpTimer->start(); },
                               *FEQPresets, [this] { return Player(); });
    },
    builtIn);
  FAEHover = new TFlyOutHover(
    FAutoEnqueueButton,
    [this]() -> TPlayerFlyOut * {
      TActionDataModule *actions = TActionDataModule::Instance();
      return new TIPMenuAutoEnqForm(
        FAutoEnqueueButton,
        [this] {
          // The fly-out's switch is no click on the button, so the button is flipped by hand
          // before its handler runs.
          FAutoEnqueueButton->SetChecked(!FAutoEnqueueButton->Checked());
          AutoEnqueueClicked();
        },
        actions ? actions->FindAction(QStringLiteral("ConfigureAutoEnqueueAction")) : nullptr,
        [this] { return Player(); });
    },
    builtIn);
  BuildLastFm();
}

} // namespace tavrin
