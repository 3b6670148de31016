#pragma once

// The tag editor window ("Tag Editor (Advanced)"): one wizard step per file, every step the same edit page
// built from the active template. Leaving a file writes its fields into its tag caches (or drops them when
// nothing changed); Finish brings the rows in line with the caches on a worker with a connection of its own,
// behind a progress window, while the tag writer waits. Writing the files is the caller's: it hands the
// modified items of FileList() to the tag writer after the window closed.
//
//   TTagEditorWizardDialog editor(window, services);
//   for (...) editor.AddFileCallback(file, id);
//   if (editor.InitSteps() && editor.exec() && editor.HasProcessed() && editor.AnyChanges()) ... write them

#include "services/tagwrite/TagEditorUpdateThread.h"
#include "tageditor/editor/ITagEditor.h"
#include "tageditor/editor/TagEditorEditPage.h"
#include "tags/ToolFileList.h"
#include "ui/forms/AbstractWizardDialog.h"

#include <QMessageBox>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QAction;
class QTabBar;
class QToolBar;

namespace tavrin {

class TFileListTaggerDownloads;
class TFN2TPanel;
class TTagEditorFN2THost;
class TTagProgressForm;

struct TTagEditorWindowServices
{
  TTagEditorPageServices Page;
  // The rows' worker: its connection, modules and picture store.
  TTagEditorUpdateServices Update;
  // The download windows of the information plug-ins (none: each download says it is not available yet).
  std::shared_ptr<TFileListTaggerDownloads> Downloads;
};

class TTagEditorWizardDialog : public TAbstractWizardDialog, public ITagEditor
{
public:
  TTagEditorWizardDialog(QWidget *AOwner, TTagEditorWindowServices AServices);
  ~TTagEditorWizardDialog() override;

  bool AddFileCallback(const QString &AFilename, int AID);
  // Registers one step per file; false when the window is not to be shown (folders without write access).
  bool InitSteps();
  bool AnyChanges() const;
  TTagEditorEditWizardPageFrame *EditPage() const { return FDTETagFrame; }
  QTabBar *TabBar() const { return FTabBar; }
  // Finish has run and the rows were updated (or there was nothing to update).
  bool Applied() const { return FApplied; }
  const QString &ApplyError() const { return FApplyError; }
  bool FieldsCreated() const { return FFieldsCreated; }

  // Questions and notes go through these (Yes or No; information, an error when AIdent is empty); the defaults are
  // the don't-show-again boxes.
  std::function<int(const QString &AText, const QString &AIdent)> Ask;
  std::function<void(const QString &AText, const QString &AIdent)> Inform;

  // Commands of the window.
  void ApplyToAll();
  void Revert();
  void AutoTrack(int AInitialTrack, bool AUseTotal);
  // Rebuilds the page from the template file (the current page's edits are cached first).
  void UseTemplate(const QString &AFile);

  // The options (toggled in the bottom tool bar, stored in the settings when the window closes).
  QAction *actSaveID31, *actSaveLyrics3, *actAutoIncTrack, *actAutoSetTotalTracks, *actAutoSortOrder,
      *actUseCapitalizer, *AutoExtractArtistsAction, *actGetOriginalFileName;
  QAction *actRevert, *actAll, *AutoTrackAction, *LockAllAction, *LockNoneAction, *TagExaminerAction;
  // "Edit Subtracks...": the subtrack editor over the current file; its save waits for this window's tag write.
  QAction *actSubtrackEditor;
  // "Lyrics3 v2 Editor": the Lyrics3 editor over the current file.
  QAction *Lyrics3EditorAction;
  // "Filename To Tag": the panel under the page that reads each file's name (none without the panel).
  QAction *ToggleFN2TAction;
  // "Download": pictures, artist information and lyrics into the page through the plug-ins' windows; track
  // information for the files or an audio CD.
  QAction *DownloadAlbumPictureAction, *DownloadArtistInformationAction, *DownloadArtistPictureAction,
      *DownloadLyricsAction, *DownloadTrackInfomationAction, *DownloadTrackInfomationAudioCDAction;
  TFN2TPanel *FN2TFrame() const { return FFN2TFrame; }

  // TAbstractWizardDialog
  void FinishWizard() override;
  void ShowCurrentStep() override;

  // ITagEditor
  TToolFileList &FileList() override { return FFileList; }
  bool UseCapitalizer() const override;
  bool SaveID31() const override;
  bool SaveLyrics3() const override;
  QString NextFile() const override;
  int CurrentFileIndex() const override;
  int CurrentIndex() const override { return CurrentFileIndex(); }
  QString CurrentFilename() const override;
  bool IsEditPage() const override;
  bool AutoExtractArtists() const override;
  void LoadCurrentFile(bool ADoNotUseCache, bool AFromFilenameToTag) override;
  TInfoCacheItem &InfoCacheItem(int AIndex) override { return FInfoCacheList.at(size_t(AIndex)); }
  int StepCount() const override { return NumberOfSteps(); }

protected:
  void closeEvent(QCloseEvent *AEvent) override;
  void reject() override;

private:
  void LoadSettings();
  void StoreSettings();
  void BuildFN2TPanel();
  void BuildDownloadMenu(QToolBar *ABar);
  void DownloadTrackInformation(bool AAudioCD);
  QString PageText(const char *AKey) const;
  void BuildEditPage();
  void RecreateEditPage();
  // The page just left: its caches written when it changed, else dropped.
  void CacheOrRemove();
  void ApplyTags();
  void DatabaseUpdateFinished();
  void CloseApplied();
  void AllFilesStep();

  TTagEditorWindowServices FServices;
  TToolFileList FFileList;
  std::vector<TInfoCacheItem> FInfoCacheList;
  TTagEditorEditWizardPageFrame *FDTETagFrame = nullptr;
  QTabBar *FTabBar;
  QToolBar *FBottomBar;
  QAbstractButton *FAllButton;
  bool FFieldsCreated = false;
  bool FAllFilesRunning = false;
  int FTrackDelta = 1;
  bool FQuitWithoutAsk = false;
  bool FApplied = false;
  QString FApplyError;
  QPointer<TTagProgressForm> FProgress;
  TTagEditorUpdateThread *FUpdateThread = nullptr;
  // The edit of the file shown when the user finished, by its list index: handed to the save in memory.
  std::optional<std::pair<int, TTagWriteItem>> FShownEdit;
  std::unique_ptr<TTagEditorFN2THost> FFN2THost;
  TFN2TPanel *FFN2TFrame = nullptr;
};

} // namespace tavrin
