#pragma once

// The "Subtrack Editor": a two-page wizard over the subtracks of one long audio file. The first page chooses where
// the subtracks come from (a CUE sheet, a text file, a number of empty rows, or the subtracks the file has), the
// second edits them in the data-entry grid with a player bar to find the cue times by ear, and imports and
// exports CUE sheets. Finishing stores them (tag cache, then the library rows) or, with no rows left, removes
// them; the file's tags are read and the store runs on workers with connections of their own, the window waiting
// for their ends without a loop of its own.
//
//   OpenSubtrackEditor(u"/music/mix.mp3"_s, true, owner, [](bool AChanged, const TToolFileList &) { ... });

#include "platform/ado/AdoTypes.h"
#include "shell/commands/ToolWindows.h"
#include "tageditor/subtracks/SubtrackStore.h"
#include "ui/forms/AbstractWizardDialog.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolBar;
class QToolButton;

namespace tavrin {

class TDataEnterFrame;
class TSmallProgressForm;
class TFunctionThread;

// What the subtrack editor asks of the player: play a file from a second on, pause, stop, and where it is.
class ISubtrackWizardPlayer
{
public:
  virtual ~ISubtrackWizardPlayer() = default;
  virtual void Play(const QString &AFilename, int ASeconds) = 0;
  virtual void Pause() = 0;
  virtual void Stop() = 0;
  virtual bool IsPlaying() const = 0;
  virtual QString ActiveFile() const = 0;
  // Seconds from the start of the active file.
  virtual int Position() const = 0;
};
class TFileListTaggerDownloads;
// The plug-ins' download windows behind "Download" (none: the stand-in, which says they are not available yet).
void SetSubtrackWizardDownloads(std::shared_ptr<TFileListTaggerDownloads> ADownloads);

class ISubtrackWizard
{
public:
  virtual ~ISubtrackWizard() = default;
  virtual QString ActiveFile() const = 0;
};

// What is read of a file before it is edited: its length, its row in the library and its subtracks with the ids
// of their rows (-1 where a subtrack has none). Any thread; the rows on a connection of its own.
struct TSubtrackWizardLoad
{
  // The tags could not be read (Error then names why, when it can).
  bool Unreadable = false;
  QString Error;
  int Duration = 0;
  int ParentID = -1;
  std::vector<TSubtrack> Subtracks;
  std::vector<int> IDs;
};
// AEditedCache, when given, is the tag cache of a save still waiting to be written: its subtracks are edited.
TSubtrackWizardLoad LoadSubtracksForEditing(const QString &AFilename, const QString &AEditedCache,
                                            const std::optional<TAdoConnectParams> &AParams);

class TSubtrackWizardAddPageFrame : public TAbstractWizardPageFrame
{
public:
  enum TSource { ssCUE, ssText, ssManual, ssExisting };
  explicit TSubtrackWizardAddPageFrame(QWidget *AOwner);
  int GetPreviousStep() override { return kNoStep; }
  int GetNextStep() override { return 1; }
  TSource Source() const;
  void SetSource(TSource ASource);
  void SetExistingAvailable(bool AAvailable);
  QLineEdit *CUEFilenameEdit() const { return FCUEEdit; }
  QLineEdit *TextFileEdit() const { return FTextEdit; }
  QSpinBox *TracksQWJSpinEditXP() const { return FTracks; }
  // The chosen source's controls on, the others off; Next as the source allows.
  void UpdateControls();
  // Where the browse dialogs start.
  QString StartFolder;

private:
  void Browse(QLineEdit *AEdit, const QString &AFilter);

  QRadioButton *FCUE, *FText, *FManual, *FExisting;
  QLineEdit *FCUEEdit, *FTextEdit;
  QPushButton *FCUEBrowse, *FTextBrowse;
  QLabel *FCUELabel, *FTextLabel, *FTracksLabel;
  QSpinBox *FTracks;
};

class TSubtrackWizardEditPageFrame : public TAbstractWizardPageFrame
{
public:
  explicit TSubtrackWizardEditPageFrame(QWidget *AOwner);
  int GetPreviousStep() override { return 0; }
  int GetNextStep() override { return kWizardEnd; }

  TDataEnterFrame *DataEnterFrame() const { return FGrid; }
  const QString &ActiveFilename() const { return FActiveFilename; }
  void SetActiveFilename(const QString &AFile) { FActiveFilename = AFile; }
  int ParentID() const { return FParentID; }
  int TotalLength() const { return FTotalLength; }
  int AverageRating() const;
  int AverageBPM() const;
  // The rows from what was read of the file, stored as the grid's originals.
  void ShowLoaded(const TSubtrackWizardLoad &ALoad);
  // A CUE sheet's or a text file's rows; a sheet's lines that could not be read are named to the user.
  void ImportCUEText(const QByteArray &ASheet);
  void ImportTextLines(const QByteArray &AText);
  void AddEmptyRows(int ACount);
  // Reads a file on a worker and hands its bytes over on this thread; a file that cannot be read is told.
  void ReadThen(const QString &AFile, std::function<void(const QByteArray &)> AThen);
  // The seconds at which row ARow starts.
  int RowStart(int ARow) const;
  // The tool bars' buttons in the tab order or out of it (while a cell is edited).
  void SetToolsInTabOrder(bool AIn);

  QAction *ImportCUEAction, *ImportTextAction, *ExportCUEAction, *RemoveAllAction, *RevertAction,
      *CalcSelectedAction, *CalcLastAction, *PlayAction, *PauseAction, *StopAction, *RewindAction, *ForwardAction;
  // "Download" > "Track Information (Files)": the look-up window over the selected row's album artist (its
  // artist when empty), album and disc; the album the user accepts there becomes the rows.
  QAction *DownloadTrackInfoAction;
  // Asks for a file to open or save; tests answer in place of the dialog.
  std::function<void(bool ASave, std::function<void(const QString &)>)> AskFile;

private:
  // AText: the text file of the text import, not a CUE sheet.
  void AskForFile(bool ASave, std::function<void(const QString &)> AThen, bool AText = false);
  void ReportBrokenLines(const QList<int> &ALines);

  TDataEnterFrame *FGrid = nullptr;
  QList<QPointer<QToolButton>> FToolButtons;
  QString FActiveFilename;
  int FParentID = -1, FTotalLength = 0;
  TSubtrackWizardLoad FLoaded;
  std::vector<std::unique_ptr<TFunctionThread>> FReaders;
};

class TSubtrackWizardDialog : public TAbstractWizardDialog, public ISubtrackWizard
{
public:
  explicit TSubtrackWizardDialog(QWidget *AOwner);
  ~TSubtrackWizardDialog() override;

  // Prepares the wizard for one file, whose rows are read and written on connections made from AParams: false
  // when the file's folder cannot be written. The file is read on a worker; AReady is told on this thread once it
  // is (the wizard can be shown then), or why it could not be.
  bool InitializeForm(const QString &AFilename, bool AEmbeddedMode, const TAdoConnectParams &AParams,
                      std::function<void(const QString &AError)> AReady);

  QString ActiveFile() const override { return FFilename; }
  bool EmbeddedMode() const { return FEmbeddedMode; }
  // The cache's name without folder, in upper case, without ".ID32".
  QString CacheFileName() const;
  bool Saving() const { return FSaver != nullptr; }
  TSubtrackWizardAddPageFrame *AddPage() const { return FAddPage; }
  TSubtrackWizardEditPageFrame *EditPage() const { return FEditPage; }
  // Told when a store has ended (its outcome), after the window knows it.
  std::function<void(const TSubtrackStoreOutcome &)> OnStored;

  void FinishWizard() override;
  void ShowCurrentStep() override;
  void reject() override;

private:
  void UpdateCaption();
  // On the edit page: the grid takes the keys, with a current cell (the first row's first column when none is).
  void FocusGrid();
  void Stored(const TSubtrackStoreOutcome &AOutcome, bool ARemoval);

  TSubtrackWizardAddPageFrame *FAddPage;
  TSubtrackWizardEditPageFrame *FEditPage;
  QString FFilename, FCaption, FCacheFile;
  bool FEmbeddedMode = false;
  std::optional<TAdoConnectParams> FParams;
  std::unique_ptr<TFunctionThread> FLoader, FSaver;
  QPointer<TSmallProgressForm> FProgress;
};

// Opens the editor over AOwner for the file, window-modal without a loop of its own; AFinished is told when it
// closes (changed: the subtracks were stored). False when it could not open (the user was told why).
bool OpenSubtrackEditor(const QString &AFilename, bool AEmbeddedMode, QWidget *AOwner, TToolWindowFinished AFinished);
// The editor on the first of the files (one a line), embedded; ADone is told when it closes whether the subtracks
// were stored and, when they were, the rows' average beats per minute (else 0).
bool InvokeSubtrackEditor(const QString &AFilelist, QWidget *AOwner,
                          std::function<void(bool AProcessed, int AAverageBPM)> ADone);
// Told of each editor once it is shown; for tests.
void SetSubtrackEditorOpenedHook(std::function<void(TSubtrackWizardDialog &)> AHook);

class TActionDataModule;
// The "SubtrackEditor" tool window and the action list's "Edit Subtracks..." for the selected track; every editor
// plays on APlayer (none: the player bar does nothing).
void InstallSubtrackEditorCommand(TActionDataModule &AActions, std::shared_ptr<ISubtrackWizardPlayer> APlayer = {});

} // namespace tavrin
