#pragma once

// The "Filename To Tag" panel of the tag editor window, as the window sees it: the window asks the panel to read
// the current file's name into the page, and the panel asks the window for the file, the page's fields and its
// own place in the window (IFN2TPanelHost). The panel itself is TFN2TFrame (FN2TFrame.h).
//
//   TFN2TPanel *panel = CreateFN2TPanel(window, host);
//   panel->SetIsVisible(true);
//   panel->FN2TProcess();

#include <QWidget>

namespace tavrin {

// What the panel asks of the tag editor window.
class IFN2TPanelHost
{
public:
  virtual ~IFN2TPanelHost() = default;
  virtual bool IsEditPage() const = 0;
  virtual QString CurrentFilename() const = 0;
  // Reads the current file into the page again (from its cache); AFromFilenameToTag: the panel asked, so the
  // window parses with FN2TProcess afterwards and plays nothing.
  virtual void LoadCurrentFile(bool ADoNotUseCache, bool AFromFilenameToTag) = 0;
  virtual void CollapseFN2T(bool ACollapsed) = 0;
  virtual void CloseFN2T() = 0;
  virtual void FilenameToTagSettings() = 0;
  // The values read from the name, by field key. Each ignores an empty value, a key the page lacks and a locked
  // field; the text setters write into a field that holds text only with AOverwrite.
  virtual void SetArtistItem(const QString &AText, const QString &AItem, bool AOverwrite) = 0;
  virtual void SetComboItem(const QString &AText, const QString &AItem, bool AOverwrite) = 0;
  // A number pair (track or disc): the current part or the total.
  virtual void SetTrackItem(const QString &AText, const QString &AItem, bool AIsCurrent) = 0;
  virtual void SetSpinButton(const QString &AText, const QString &AItem) = 0;
  virtual void SetBPMItem(const QString &AText, const QString &AItem) = 0;
};

// What the window asks of the panel.
class TFN2TPanel : public QWidget
{
public:
  using QWidget::QWidget;
  // The window's "Filename To Tag" toggle: the panel parses only while it is on.
  virtual void SetIsVisible(bool AValue) = 0;
  // Reads the settings again, then FN2TProcess.
  virtual void InitializeFN2T() = 0;
  // Parses the current file's name and hands the values to the window.
  virtual void FN2TProcess() = 0;
  // Keeps a typed template that fit among the user's own first (when they are saved automatically).
  virtual void FN2TProcessEx() = 0;
  // The panel's options and the user's templates back into the settings.
  virtual void StoreSettings() = 0;
  // The panel shows its caption alone (its caption button, kept in FN2T_Collapsed).
  virtual bool Collapsed() const = 0;
};

// The panel over AHost, owned by AOwner, parsing by the program's engine.
TFN2TPanel *CreateFN2TPanel(QWidget *AOwner, IFN2TPanelHost &AHost);

} // namespace tavrin
