#pragma once

// "Convert To Format": the selected files converted to WAVE, MP3, FLAC or Ogg Vorbis by the encode job, into a
// chosen folder or beside each source, the sources optionally moved to the trash with their library rows
// following the outputs, and the outputs optionally added to the library. The dialog and its progress window
// open window-modal without an event loop of their own; each step goes on from the previous one's end.
//
//   TTranscodeForm::ConvertTo(files, pdtMP3, owner, [](bool AConverted, const TToolFileList &AResult) {...});

#include "viewkit/encode/TranscodeProgressForm.h"

#include "core/global/Z9DataTypes.h"
#include "tags/ToolFileList.h"
#include "ui/forms/UIBaseForm.h"

#include <QPointer>

#include <functional>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tavrin {

class ITagDetailUpdater;
class TEncodeSettingsFrame;
class TEncodeWaitThread;
class TRegTavrin;

// Told once at the very end: whether anything was converted, and the list as the job left it (per item the
// source as OldFilename and the output as Filename).
using TTranscodeFinished = std::function<void(bool AConverted, const TToolFileList &AResult)>;

class TTranscodeForm : public TUIBaseForm
{
public:
  explicit TTranscodeForm(QWidget *AOwner);

  // Opens the dialog on a copy of AFileList with AMode's format chosen; the conversion runs after OK.
  static TTranscodeForm *ConvertTo(const TToolFileList &AFileList, TPredefinedTranscoding AMode, QWidget *AOwner,
                                   TTranscodeFinished AFinished = {});
  // The format list's item for a preselected format.
  static int FormatIndexOf(TPredefinedTranscoding AMode);

  // How a source goes to the trash (none: the desktop's trash); tests set it.
  static void SetTrashForTesting(std::function<bool(const QString &)> ATrash);

  TEncodeSettingsFrame *EncodeFrame = nullptr;
  QRadioButton *SameFolderRadioButton = nullptr, *UseCustomOutputFolderRadioButton = nullptr;
  QLineEdit *CustomOutputFolderEdit = nullptr;
  QPushButton *BrowseButton = nullptr;
  QCheckBox *AddToDBCheckBox = nullptr, *DeleteCheckBox = nullptr;
  QPushButton *OKButton = nullptr, *CancelDialogButton = nullptr;

  // Set while the conversion runs, until its end.
  TTranscodeProgressForm *ProgressForm() const { return FProgressForm; }
  const TToolFileList &FileList() const { return FFileList; }
  const QStringList &CompletedFiles() const { return FCompletedFiles; }
  bool Aborted() const { return FAborted; }

  // The stop the progress window's Cancel runs: the user is asked while the job waits.
  void StopConversion();

private:
  void LoadSettings(TRegTavrin &ASettings, TPredefinedTranscoding AMode);
  void StoreEncoderChoices(TRegTavrin &ASettings) const;
  void CustomFolderChanged();
  void OKButtonClick();
  bool CanClose();
  void DialogClosed(bool AAccepted);
  void StartConversion();
  void OnProgress();
  void OnDone();
  void AfterConversion();
  void Finish(bool AConverted);

  TToolFileList FFileList;
  QStringList FCompletedFiles;
  std::unique_ptr<ITagDetailUpdater> FCommand;
  TEncodeWaitThread *FEncodeThread = nullptr;
  QPointer<TTranscodeProgressForm> FProgressForm;
  int FTotalFiles = 0;
  bool FAborted = false;
  TTranscodeFinished FFinished;
};

// The tool window "Converter": the files of the request with its mode ("MP3", "FLAC", "Ogg", "WAV") preselected.
void RegisterConverterWindow();

} // namespace tavrin
