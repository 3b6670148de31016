#pragma once

// The "Filename to Tag" window: the files in the data-entry grid in its filename-to-tag mode, each row's tags
// guessed from the file's name by the filename-to-tag template that fits it best, for the user to correct. As a
// command of its own, "OK" writes the rows' tag caches and library rows on a worker and closes; the caller then
// hands FileList() to the tag writer. In the spreadsheet's run, "OK" writes the rows as a grid-data file that
// the spreadsheet merges into its own grid.
//
//   auto *form = new TFN2TForm(owner, services);
//   form->AddFileCallback(file, id);          // per file
//   if (form->Initialize()) form->open();     // the rows are read on a worker; Saved() after OK

#include "viewkit/grid/DataEnterSave.h"
#include "tags/ToolFileList.h"
#include "ui/forms/UIBaseForm.h"

#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QLineEdit;
class QToolBar;

namespace tavrin {

class TDataEnterFrame;
class TSmallProgressForm;

struct TFN2TServices
{
  TDataEnterLoadServices Load;
  TDataEnterSaveServices Save;
  std::function<void(const QString &AFile)> Play;
  std::function<void()> Pause, Stop, Rewind, Forward;
  // Opens a folder in the file manager.
  std::function<void(const QString &AFolder)> Explore;
  // A message to the user (none: a message box).
  std::function<void(const QString &AText)> Inform;
};

class TFN2TForm : public TUIBaseForm
{
  Q_OBJECT

public:
  TFN2TForm(QWidget *AOwner, TFN2TServices AServices);
  ~TFN2TForm() override;

  // Always true.
  bool AddFileCallback(const QString &AFilename, int ADetailID);
  // Starts reading the rows (the templates are guessed once they are read) and tests the folders' write
  // access; false: the run ends unshown.
  bool Initialize();
  bool Loading() const { return FLoadThread != nullptr; }
  TToolFileList &FileList() { return FFileList; }
  TDataEnterFrame *Grid() const { return FGrid; }
  QLineEdit *FilenameEdit() const { return FFilenameEdit; }
  QToolBar *BottomBar() const { return FBottomBar; }
  QAction *Action(const QString &AName) const;
  // The spreadsheet's run: "OK" writes the grid data file instead of the files.
  void SetEmbedded(bool AValue) { FEmbedded = AValue; }
  // The grid data file the spreadsheet's run wrote on "OK"; empty before.
  const QString &GridDataFile() const { return FGridDataFile; }
  // Whether the save has run, and what went wrong (empty: nothing).
  bool Applied() const { return FApplied; }
  const QString &Error() const { return FError; }
  // The files the save could not write (their rows read back from them), for the caller to show.
  const QList<TTagSaveError> &FileErrors() const { return FFileErrors; }

  // "OK": in the spreadsheet's run the grid data file, else the rows' caches and library rows on a worker.
  void ApplyChanges();
  void PerformShiftCtrlC() override;
  void PerformShiftCtrlV() override;

  // The spreadsheet's run over a copy of its files: ADone gets the grid data file on "OK", an empty name else.
  // The window opens window-modal and the call returns at once.
  static TFN2TForm *FN2TTEsm(const TToolFileList &AFiles, QWidget *AOwner, TFN2TServices AServices,
                             std::function<void(const QString &AGridData)> ADone);

Q_SIGNALS:
  void RowsLoaded();
  // The rows were written (or the grid data file); the window is about to close.
  void Saved();

protected:
  void reject() override;

private:
  void SelectedTrackChanged();
  void LoadFinished();
  void SaveFinished();
  void Tell(const QString &AText);

  TFN2TServices FServices;
  TToolFileList FFileList;
  TDataEnterFrame *FGrid;
  QLineEdit *FFilenameEdit;
  QToolBar *FTopBar, *FBottomBar;
  QList<QAction *> FActions;
  std::unique_ptr<TDataEnterLoadThread> FLoadThread;
  std::unique_ptr<TDataEnterUpdateThread> FSaveThread;
  QPointer<TSmallProgressForm> FProgress;
  bool FEmbedded = false;
  bool FApplied = false;
  QString FError, FGridDataFile;
  QList<TTagSaveError> FFileErrors;
};

} // namespace tavrin
