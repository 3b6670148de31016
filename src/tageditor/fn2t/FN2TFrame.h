#pragma once

// The "Filename To Tag" panel under the tag editor's page: the current file's name as the filename-to-tag engine
// reads it, a green or a red picture for whether a template fits, and the values found handed to the page's
// fields. Automatic mode lets the engine choose the template (verbose mode asks the user when several fit, and the
// values follow the answer); manual mode parses with the template typed in the box, codes put in from the Codes
// menu where the caret was. Main thread only.

#include "tageditor/fn2t/FN2TPanel.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace tavrin {

class TFN2TResultSet;
class TQWJCaptionPanel;
class TZQFN2TClass;

class TFN2TFrame : public TFN2TPanel
{
  Q_OBJECT

public:
  // AEngine: the engine that parses and keeps the user's templates (the program's by default); it outlives the
  // panel. Reads the settings and parses at once (InitializeFN2T).
  TFN2TFrame(QWidget *AOwner, IFN2TPanelHost &AHost, TZQFN2TClass *AEngine = nullptr);

  // Docks the panel into AControl, filling it.
  void EmbedInto(QWidget *AControl);

  void SetIsVisible(bool AValue) override { FIsVisible = AValue; }
  bool IsVisible() const { return FIsVisible; }
  void InitializeFN2T() override;
  void FN2TProcess() override;
  void FN2TProcessEx() override;
  void StoreSettings() override;
  bool Collapsed() const override;

  // Puts a code's text in at the stored caret position (as the Codes menu does).
  void InsertCode(const QString &AText);
  // "Save": the typed template joins the user's own and the settings file is written, once.
  void SaveTemplates();
  bool Matched() const { return FMatched; }
  const QString &ActiveFile() const { return FActiveFile; }

  TQWJCaptionPanel *CaptionPanel() const { return FCaptionPanel; }
  QComboBox *TemplateCombo() const { return FTemplateCombo; }
  QLineEdit *StrippedFilenameEdit() const { return FStrippedFilenameEdit; }
  QLabel *GreenImage() const { return FGreenImage; }
  QLabel *RedImage() const { return FRedImage; }
  QPushButton *CodesButton() const { return FCodesButton; }
  QMenu *CodesMenu() const { return FCodesMenu; }
  QAction *ManualFilenameReadingAction() const { return FManualAction; }
  QAction *OverwriteDataAction() const { return FOverwriteAction; }
  QAction *SaveTemplatesAction() const { return FSaveAction; }
  QAction *SettingsAction() const { return FSettingsAction; }

private:
  void TemplateComboChange();
  void ShowResult(const TFN2TResultSet &AResult, bool AManual);
  void HandValues(const TFN2TResultSet &AResult);
  void UpdateManualControls();
  QStringList Items() const;

  IFN2TPanelHost &FHost;
  TZQFN2TClass &FEngine;
  bool FIsVisible = false;
  QString FActiveFile;
  bool FAutoSaveTemplates = false;
  int FStoredCaretPos = 0;
  bool FMatched = false;
  // Counts the parses, so that an answer that comes after a newer parse began is dropped.
  int FParse = 0;
  TQWJCaptionPanel *FCaptionPanel;
  QComboBox *FTemplateCombo;
  QLineEdit *FStrippedFilenameEdit;
  QLabel *FGreenImage;
  QLabel *FRedImage;
  QPushButton *FCodesButton;
  QMenu *FCodesMenu;
  QAction *FManualAction;
  QAction *FOverwriteAction;
  QAction *FSaveAction;
  QAction *FUseAction;
  QAction *FSettingsAction;
};

} // namespace tavrin
