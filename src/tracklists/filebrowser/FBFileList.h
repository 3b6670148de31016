#pragma once

// The file browser's track list ("FBFileList"): the files of one folder of the computer (or of a folder and its
// subfolders) with their tags, read from disk by the container's reader threads, and which of them are in the
// library (by full path, byte for byte, looked up in one query on the read's own thread). Rows of files not in
// the library take the "not in library" colour; a filter shows all, only those in the library or only the
// others, and stays in force for later folders.

#include "browser/frame/BrowserSubViewCalls.h"
#include "browser/frame/TavrinAbstractBrowserSubViewFrame.h"
#include "tracklists/filebrowser/QWJAFEContainer.h"

#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QTreeView;

namespace tavrin {

enum TAFEFilterMode { fmNone, fmInDB, fmNotInDB };

class TFBFileList : public TTavrinAbstractBrowserSubViewFrame, public ITrackListView, public ITrackListCommands
{
  Q_OBJECT
public:
  TFBFileList();
  ~TFBFileList() override;

  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject) override;
  void UpdateSettings() override;

  // Shows a folder with all its subfolders.
  void RecurseScanFolder(const QString &AFolder);
  // Shows a folder (AFolder empty: the current one again).
  void LoadFolder(bool ARecurse);
  const QString &BrowsingPath() const { return FBrowsingPath; }
  TQWJAFEContainer &ListView() { return *FAFEContainer; }
  QTreeView *Tree() const { return FTree; }
  QLabel *TitleCaptionLabel() const { return FTitleCaption; }
  bool IsUpdating() const { return FAFEContainer->IsUpdating(); }
  int SelectedCount() const;
  // Full names of the selected audio files of supported kinds, one a line (CR LF).
  QString SelectedFiles() const;
  int SelectedID() const;
  TAFEFilterMode FilterMode() const { return FAFEFilterMode; }
  void SetFilterMode(TAFEFilterMode AMode);
  const QStringList &ExtensionList() const { return FExtensionList; }
  QAction *Action(const QString &AName) const;
  QMenu *PopupMenu() const { return FPopup; }
  void UpdateTitleCaption();
  // "Remove": the selected files to the trash, then their library rows. AConfirm answers the question asked
  // when nothing is selected (tests answer it).
  void DeleteActionExecute();
  void SetQuestionHook(std::function<bool(const QString &)> AHook) { FQuestionHook = std::move(AHook); }
  void SetTrashHook(std::function<bool(const QString &)> AHook) { FTrashHook = std::move(AHook); }
  const QStringList &LastKeptFiles() const { return FLastKept; }

  // ITrackListView.
  void RefreshSummary() override;
  void ClearItems() override { FAFEContainer->ClearItemList(); }
  void ExecuteRefreshAction() override { LoadFolder(false); }
  QString SelectedFilename() const override;
  QString SelectedFolder() const override { return FBrowsingPath; }
  bool HasFocusedRow() const override;
  void RateFiles(int) override {}

  // ITrackListCommands.
  bool HasItems() const override;
  bool SelectAll() override;
  bool SelectNone() override;
  bool SelectInvert() override;
  void AutoFitColumns() override { FAFEContainer->AutoFitColumns(); }
  void ConfigureColumns(std::function<void(const QString &)> AStoreTemplate) override;
  void ResortView() override { FAFEContainer->ResortTree(); }

protected:
  void CreateAndRegister(bool ARegister) override;
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  void BuildActions();
  void ApplyFilter();
  void SelectionChanged();
  void ReadFinished();
  bool EnsureSelection();
  void OpenActionExecute();
  bool Ask(const QString &AQuestion);

  QTreeView *FTree = nullptr;
  QLabel *FTitleCaption = nullptr;
  QMenu *FPopup = nullptr;
  std::unique_ptr<TQWJAFEContainer> FAFEContainer;
  QString FBrowsingPath, FOldBrowsingPath;
  QStringList FExtensionList;
  TAFEFilterMode FAFEFilterMode = fmNone;
  bool FInitiated = false;
  bool FRecurseRequested = false;
  std::function<bool(const QString &)> FQuestionHook;
  std::function<bool(const QString &)> FTrashHook;
  QStringList FLastKept;
};

void RegisterFBFileListView();

} // namespace tavrin
