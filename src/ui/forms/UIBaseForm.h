#pragma once

// The bases of the program's tool windows and small dialogs: coloured header with the title, the white rounded
// content area, the program's fonts, translation, the size remembered per window, and the stop of the automatic
// library scan while a tool window is open.
//
// A subclass builds its content into EmbedPanel (buttons into ButtonBar), sets its caption and header text and
// whether it is sizeable, and then calls AfterConstruction(), which applies the look, translates, and restores
// the saved size.

#include <QDialog>

#include <functional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tavrin {

class TQWJGradientPanel;
class TQWJHeaderPanel;

class TUIBaseForm : public QDialog
{
public:
  // AName is the component name: translation and the saved size go by it.
  TUIBaseForm(QWidget *owner, const QString &AName);
  ~TUIBaseForm() override;

  void AfterConstruction();
  virtual void PerformShiftCtrlC() {}
  virtual void PerformShiftCtrlV() {}

  TQWJGradientPanel *TopHeaderQWJGradientPanel() const { return FTopHeader; }
  QLabel *ToolNameLabel() const { return FToolNameLabel; }
  QLabel *HeaderInfoLabel() const { return FHeaderInfoLabel; }
  TQWJGradientPanel *BGQWJGradientPanel() const { return FBackground; }
  TQWJGradientPanel *BorderPanel() const { return FBorderPanel; }
  QWidget *EmbedPanel() const { return FEmbedPanel; }
  TQWJGradientPanel *BottomBorderPanel() const { return FBottomBorderPanel; }
  QHBoxLayout *ButtonBar() const { return FButtonBar; }
  // "OK" (the default button, accepting) and "Cancel" (rejecting) at the right of the button bar, named
  // OKButton and CancelButton; the OK button.
  QPushButton *AddOKCancelButtons();

  // What the opening of a tool window stops: the automatic library scan. The command module registers it.
  static void SetAutoScanKiller(std::function<void()> AKiller);
  // Opens the window (window-modal over AOwner, else application-modal; no event loop of its own); ADone(true)
  // after it was accepted. The window deletes itself once closed.
  static void OpenModal(TUIBaseForm *AForm, QWidget *AOwner, std::function<void(bool)> ADone);
  // Before the first showing of AWindow (any of the program's windows, called last in its construction): ADefault
  // (the window's own size when empty), unless the user left the window at a size of their own, cut to the screen
  // with room left for the window's frame, and placed centred on its parent's window, wholly inside the screen.
  // Left to itself a window opens as large as its empty page, its corner where the screen's middle was.
  static void SizeBeforeShowing(QWidget *AWindow, const QSize &ADefault = {});

protected:
  // The steps of AfterConstruction that windows with their own construction order (the wizard) share:
  // header and background styles, control styles and window colour; the title look of the two header labels;
  // the saved size.
  void ApplyFormLook();
  void ApplyTitleLook();
  void RestoreSavedSize();
  void SizeBeforeShowing(const QSize &ADefault) { SizeBeforeShowing(this, ADefault); }

private:
  TQWJGradientPanel *FTopHeader, *FBackground, *FBorderPanel, *FBottomBorderPanel;
  QLabel *FToolNameLabel, *FHeaderInfoLabel;
  QWidget *FEmbedPanel;
  QHBoxLayout *FButtonBar;
  bool FConstructed = false;
};

class TDialogBaseForm : public QDialog
{
public:
  TDialogBaseForm(QWidget *owner, const QString &AName);
  void AfterConstruction();
  virtual void PerformShiftCtrlC() {}
  virtual void PerformShiftCtrlV() {}
  TQWJHeaderPanel *TopHeaderPanel() const { return FTopHeaderPanel; }
  QWidget *ContentPanel() const { return FContent; }
  QWidget *BottomBevel() const { return FBottomBevel; }

private:
  TQWJHeaderPanel *FTopHeaderPanel;
  QWidget *FContent;
  QWidget *FBottomBevel;
};

} // namespace tavrin
