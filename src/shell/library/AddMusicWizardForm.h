#pragma once

// "Add Music Wizard": the ways of getting music into the library in one small window (add files, update the
// library from the disk, rip an audio CD, import the library of another program). Each button runs an
// existing command and the window stays open until the user closes it. It opens at start while the user
// wants it, and through "Add Music...".

#include "core/events/TavrinEventListener.h"
#include "ui/forms/UIBaseForm.h"

#include <array>

class QCheckBox;
class QFrame;
class QLabel;
class QMenu;
class QToolButton;

namespace tavrin {

class TActionDataModule;

class TAddMusicWizardForm : public TUIBaseForm, public ITavrinEventListener
{
public:
  // ALibraryEmpty: nothing to update yet, so "Update Library" is disabled.
  TAddMusicWizardForm(TActionDataModule &AActions, bool ALibraryEmpty, QWidget *AOwner = nullptr);
  // Keeps the "show at start" choice, however the window was closed.
  ~TAddMusicWizardForm() override;

  // Opens the chooser window-modal over the middle of AOwner, without a nested event loop; it deletes itself when
  // closed.
  static TAddMusicWizardForm *ShowAddMusicWizard(TActionDataModule &AActions, QWidget *AOwner);

  enum TButton { AddFilesButton, UpdateLibraryButton, RipCDButton, ImportButton };
  QToolButton *Button(TButton AButton) const { return FButtons.at(AButton); }
  QLabel *HelperLabel() const { return FHelperLabel; }
  QCheckBox *ShowOnStartupCheckBox() const { return FShowOnStartup; }
  QMenu *ImportMenu() const { return FImportMenu; }
  // The import drop-down: one entry per importer the program found, in their order.
  void FillImportMenu();

  // The chooser stays open through an import: "Update Library" follows whether the library holds a track.
  QString ListenerUniqueID() const override { return QStringLiteral("AddMusicWizardForm"); }
  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject) override;

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  TActionDataModule &FActions;
  std::array<QToolButton *, 4> FButtons{};
  std::array<QString, 4> FTips;
  QFrame *FTipBox;
  QLabel *FHelperLabel;
  QCheckBox *FShowOnStartup;
  QMenu *FImportMenu;
};

} // namespace tavrin
