#pragma once

// The tag editor window as the filename-to-tag panel's host: the current file and page from the window, and the
// values read from a file name written into the page's fields. A value goes nowhere when it is empty, when the
// page has no field of its key or when the field is locked; a text field that holds text takes it only with the
// overwrite flag. Written fields show the filename-to-tag colour (DTE_ChangedFN2TColor).

#include "tageditor/fn2t/FN2TPanel.h"

#include <functional>

namespace tavrin {

class ITagEditor;
class TAbstractContainer;
class TTagEditorEditWizardPageFrame;

// What the panel's caption buttons and its settings command do in the window.
struct TTagEditorFN2TWindow
{
  std::function<void(bool ACollapsed)> Collapse;
  std::function<void()> Close;
  std::function<void()> Settings;
};

class TTagEditorFN2THost : public IFN2TPanelHost
{
public:
  // APage: the window's page as it stands (the window makes a new one when the template changes).
  TTagEditorFN2THost(ITagEditor &AEditor, std::function<TTagEditorEditWizardPageFrame *()> APage,
                     TTagEditorFN2TWindow AWindow);

  bool IsEditPage() const override;
  QString CurrentFilename() const override;
  void LoadCurrentFile(bool ADoNotUseCache, bool AFromFilenameToTag) override;
  void CollapseFN2T(bool ACollapsed) override;
  void CloseFN2T() override;
  void FilenameToTagSettings() override;
  void SetArtistItem(const QString &AText, const QString &AItem, bool AOverwrite) override;
  void SetComboItem(const QString &AText, const QString &AItem, bool AOverwrite) override;
  void SetTrackItem(const QString &AText, const QString &AItem, bool AIsCurrent) override;
  void SetSpinButton(const QString &AText, const QString &AItem) override;
  void SetBPMItem(const QString &AText, const QString &AItem) override;

private:
  // The page's field of the key when there is a value for it and the field is not locked.
  TAbstractContainer *FreeField(const QString &AText, const QString &AItem) const;

  ITagEditor &FEditor;
  std::function<TTagEditorEditWizardPageFrame *()> FPage;
  TTagEditorFN2TWindow FWindow;
};

} // namespace tavrin
