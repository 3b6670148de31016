#pragma once

// The equalizer window: On and Off, ten band sliders and a preamp slider (0 at the top is +15 dB, 30 at the
// bottom -15 dB), the built-in presets and Reset. It works on the built-in player while it is open and keeps the
// slider positions when it closes. A frameless window drawn from its own pictures, moved by dragging its
// background; Esc closes it, Tab reaches every control.

#include "services/player/Equalizer.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;

namespace tavrin {

class TAbstractPlayer;

class TBassPlayer;
class TQWJBitmapButton;
class TQWJPNGSliderVert;

class TEqualizerForm : public QWidget
{
  Q_OBJECT

public:
  // APresets: the Winamp EQ library file the preset menu offers.
  // APlayer: the panel's player, whose bands the window sets (the built-in player only).
  explicit TEqualizerForm(QWidget *AParent, std::function<TAbstractPlayer *()> APlayer,
                          const QString &APresets = kBuiltInEQPresets);
  ~TEqualizerForm() override;

  // Opens the window centred on AOver (or brings the open one forward). When it has closed and stored its
  // settings, AClosed runs. The window frees itself.
  static TEqualizerForm *ShowEqualizer(QWidget *AOver, std::function<TAbstractPlayer *()> APlayer,
                                       std::function<void()> AClosed = {});
  static TEqualizerForm *Instance();
  // One item per preset of APresets in file order, its index as data, choosing it runs AEvent; with
  // AResetAction a separator and that action follow. An importer without presets gives an empty menu.
  static void CreatePresetMenu(QMenu &AMenu, const TEQImporter &APresets, QAction *AResetAction,
                               const std::function<void(int)> &AEvent);

  bool EQIsActive() const { return FEQIsActive; }
  // On and Off: the built-in player uses its equalizer (the bands applied) or removes it.
  void SetEQActive(bool AValue);
  // Sets the ten bands of preset AIndex (switching the equalizer on first); its preamp byte is not applied.
  void ChoosePreset(int AIndex);
  // Every slider to the middle, each applied.
  void Reset();
  // The positions as "EQData" and the player's start-up settings.
  void StoreSettings();

  TQWJPNGSliderVert *BandSlider(int ABand) const { return FBands.at(size_t(ABand)); }
  TQWJPNGSliderVert *PreampSlider() const { return FPreamp; }
  const TEQImporter &Presets() const { return *FVerovEQ; }
  QMenu *PresetMenu() const { return FPresetsMenu; }
  QAction *ResetAction() const { return FResetAction; }
  int ActivePreset() const { return FActivePreset; }
  // Tells the owner of the equalizer switch (the panel) that On or Off was pressed.
  std::function<void(bool)> OnActiveChanged;

protected:
  void paintEvent(QPaintEvent *AEvent) override;
  void keyPressEvent(QKeyEvent *AEvent) override;
  void mousePressEvent(QMouseEvent *AEvent) override;
  void closeEvent(QCloseEvent *AEvent) override;

private:
  TBassPlayer *Player() const;
  void BandChanged(int ABand);
  void PreampChanged();
  void ShowActive();

  std::unique_ptr<TEQImporter> FVerovEQ;
  std::array<TQWJPNGSliderVert *, kEQBandCount> FBands{};
  TQWJPNGSliderVert *FPreamp = nullptr;
  TQWJBitmapButton *FOnButton = nullptr, *FOffButton = nullptr, *FPresetButton = nullptr, *FCloseButton = nullptr;
  QLabel *FCaption = nullptr;
  QMenu *FPresetsMenu = nullptr;
  QAction *FResetAction = nullptr;
  QImage FBack;
  bool FEQIsActive = false;
  bool FStored = false;
  int FActivePreset = 0;
  std::function<void()> FClosed;
  std::function<TAbstractPlayer *()> FPlayer;
};

} // namespace tavrin
