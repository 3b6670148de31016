/*
 * Converts a list of files to another audio format in the background, with a settings dialog
 * before it and optional clean-up after it. ConvertTo opens the dialog; its closing leads to
 * DialogClosed, which stores the choices and either finishes or calls StartConversion. The encode
 * thread reports to OnProgress and OnDone, then AfterConversion deletes sources and adds outputs
 * to the library as ticked. Every path ends in Finish, which calls the caller back and deletes the
 * form. The form thus outlives its visible dialog: it keeps the file list, the tag updater and the
 * thread for the job, and FAborted tells the later steps that the user stopped it.
 */
#include "TranscodeForm.h"

#include "viewkit/encode/EncodeSettingsFrame.h"
#include "viewkit/encode/TranscodeProgressForm.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseCommandHelper.h"
#include "foundation/Paths.h"
#include "platform/fileio/SafeFileMove.h"
#include "services/devices/encode/ConvertedSources.h"
#include "services/devices/encode/EncodeThread.h"
#include "services/devices/encode/EncoderSettings.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/AddFilesCommands.h"
#include "shell/commands/ToolWindows.h"
#include "tags/TagUpdateServices.h"
#include "ui/forms/BrowseForFolderForm.h"
#include "ui/forms/MessageBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// One slot shared by all forms, empty until SetTrashForTesting fills it. AfterConversion passes it
// on as it is, empty or not.
std::function<bool(const QString &)> &TrashForTesting()
{
  static std::function<bool(const QString &)> trash;
  return trash;
}

const TTavrinTranslationEngine &Texts()
{
  return TTavrinTranslationEngine::GetInstance();
}

// Gives the name shown in the progress window's title. Wave sits after the switch, so a value
// outside the enum still gets a text.
QString FormatName(TEncoderMode AMode)
{
  switch (AMode) {
  case emToMP3: return QStringLiteral("MP3");
  case emToFLAC: return QStringLiteral("Flac");
  case emToOgg: return QStringLiteral("Ogg Vorbis");
  case emToWAVE: break;
  }
  return QStringLiteral("Wave");
}

// A translated text with its "%d"/"%s" filled, or the fallback's wording when the language file lacks it.
QString MiscText(int AIndex, const QString &AFallback, const QStringList &AArgs)
{
  const QString text = Texts().MiscString(AIndex);
  return FillTemplate(text.isEmpty() ? AFallback : text, AArgs);
}

} // namespace

TTranscodeForm::TTranscodeForm(QWidget *AOwner) : TUIBaseForm(AOwner, QStringLiteral("TranscodeForm"))
{
  setWindowTitle(QStringLiteral("Convert To Format"));
  ToolNameLabel()->setText(QStringLiteral("Convert To Format"));
  HeaderInfoLabel()->setText(QStringLiteral("Convert one or more selected files to another format"));
  auto *layout = new QVBoxLayout(EmbedPanel());
  EncodeFrame = new TEncodeSettingsFrame(EmbedPanel());
  layout->addWidget(EncodeFrame, 1);

  auto *output = new QGroupBox(QStringLiteral("Output Files"), EmbedPanel());
  auto *outputLayout = new QVBoxLayout(output);
  SameFolderRadioButton = new QRadioButton(QStringLiteral("Same Folder as Original"), output);
  SameFolderRadioButton->setObjectName(QStringLiteral("SameFolderRadioButton"));
  SameFolderRadioButton->setChecked(true);
  UseCustomOutputFolderRadioButton = new QRadioButton(QStringLiteral("Custom Folder"), output);
  UseCustomOutputFolderRadioButton->setObjectName(QStringLiteral("UseCustomOutputFolderRadioButton"));
  CustomOutputFolderEdit = new QLineEdit(output);
  CustomOutputFolderEdit->setObjectName(QStringLiteral("CustomOutputFolderEdit"));
  BrowseButton = new QPushButton(QStringLiteral("Browse..."), output);
  BrowseButton->setObjectName(QStringLiteral("BrowseButton"));
  outputLayout->addWidget(SameFolderRadioButton);
  auto *folderRow = new QHBoxLayout;
  folderRow->addWidget(UseCustomOutputFolderRadioButton);
  folderRow->addWidget(CustomOutputFolderEdit, 1);
  folderRow->addWidget(BrowseButton);
  outputLayout->addLayout(folderRow);
  AddToDBCheckBox = new QCheckBox(QStringLiteral("Add the output files to the Library"), output);
  AddToDBCheckBox->setObjectName(QStringLiteral("AddToDBCheckBox"));
  DeleteCheckBox = new QCheckBox(QStringLiteral("Delete source files after conversion"), output);
  DeleteCheckBox->setObjectName(QStringLiteral("DeleteCheckBox"));
  outputLayout->addWidget(AddToDBCheckBox);
  outputLayout->addWidget(DeleteCheckBox);
  layout->addWidget(output);

  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setDefault(true);
  CancelDialogButton = new QPushButton(QStringLiteral("Cancel"), this);
  CancelDialogButton->setObjectName(QStringLiteral("CancelButton"));
  ButtonBar()->addWidget(OKButton);
  ButtonBar()->addWidget(CancelDialogButton);

  connect(SameFolderRadioButton, &QRadioButton::toggled, this, [this] { CustomFolderChanged(); });
  connect(UseCustomOutputFolderRadioButton, &QRadioButton::toggled, this, [this] { CustomFolderChanged(); });
  connect(BrowseButton, &QPushButton::clicked, this, [this] {
    // The guarded pointer covers the form going away while the folder picker is open. A cancelled
    // or empty answer leaves the old text in place.
    TBrowseForFolderForm::SelectFolder(this, CustomOutputFolderEdit->text(), true,
                                       [edit = QPointer<QLineEdit>(CustomOutputFolderEdit)](bool AOk, const QString &AFolder) {
                                         if (AOk && edit && !AFolder.isEmpty())
                                           edit->setText(paths::WithTrailingSlash(AFolder));
                                       });
  });
  connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
  connect(CancelDialogButton, &QPushButton::clicked, this, [this] { reject(); });
  // Push buttons in a dialog are auto-default in Qt, so a focused one would take the Enter key
  // from OK. The search is recursive and reaches the encoder frame's buttons too.
  for (QPushButton *button : findChildren<QPushButton *>())
    button->setAutoDefault(false);
  OKButton->setDefault(true);
  // The first radio button was checked before its signal was connected, so the edit's enabled
  // state has to be set once by hand.
  CustomFolderChanged();
  AfterConstruction();
  // Room for the tallest panel, MP3's.
  SizeBeforeShowing(this, QSize(560, 740));
}

// The numbers are rows of the frame's FormatComboBox and must change together with its order:
// pdtFLAC selects row 2. pdtUndefined shares row 0 with pdtWAV.
int TTranscodeForm::FormatIndexOf(TPredefinedTranscoding AMode)
{
  switch (AMode) {
  case pdtMP3: return 1;
  case pdtFLAC: return 2;
  case pdtOgg: return 3;
  case pdtWAV:
  case pdtUndefined: break;
  }
  return 0;
}

void TTranscodeForm::SetTrashForTesting(std::function<bool(const QString &)> ATrash)
{
  TrashForTesting() = std::move(ATrash);
}

// Returns while the dialog is still open; the outcome comes later through AFinished. The form
// deletes itself after that call, so the returned pointer must not be kept beyond it.
TTranscodeForm *TTranscodeForm::ConvertTo(const TToolFileList &AFileList, TPredefinedTranscoding AMode, QWidget *AOwner,
                                          TTranscodeFinished AFinished)
{
  auto *form = new TTranscodeForm(AOwner);
  form->FFinished = std::move(AFinished);
  form->LoadSettings(*Glo()->Reg(), AMode);
  // The form needs its own list because the conversion outlasts this call: the one
  // RegisterConverterWindow passes is a local variable.
  form->FFileList.CopyFrom(AFileList, false);
  form->setWindowModality(AOwner ? Qt::WindowModal : Qt::ApplicationModal);
  // The finished signal comes for OK, Cancel and a closed window alike, so DialogClosed is the one
  // place where the dialog's result is handled.
  connect(form, &QDialog::finished, form, [form](int AResult) { form->DialogClosed(AResult == QDialog::Accepted); });
  form->open();
  return form;
}

void TTranscodeForm::LoadSettings(TRegTavrin &ASettings, TPredefinedTranscoding AMode)
{
  TEncodeSettingsFrame &f = *EncodeFrame;
  f.Populate(ASettings);
  f.FormatComboBox->setCurrentIndex(FormatIndexOf(AMode));
  // A stored row may not exist in the list, so it is clamped: with 5 presets a stored 9 selects
  // row 4, and -1 selects row 0.
  f.LAMEPresetComboBox->setCurrentIndex(std::clamp(ASettings.PREFS_Encoder_LamePreset(), 0, f.LAMEPresetComboBox->count() - 1));
  f.UseMP3GainCheckBox->setChecked(ASettings.PREFS_Encoder_UseMP3Gain());
  (ASettings.PREFS_Encoder_MP3UseTrackgain() ? f.MP3GainTrackGainRadioButton : f.MP3GainAlbumGainRadioButton)
      ->setChecked(true);
  f.CustomLAMEEdit->setText(ASettings.PREFS_Encoder_CustomLameParams());
  (ASettings.PREFS_Encoder_UseCustomLameParams() ? f.CustomLAMERadioButton : f.LAMEUsePresetRadioButton)->setChecked(true);
  // The level doubles as the row number, here and for Ogg below. A stored 12 becomes 8 here and 10
  // there.
  f.FLACQualityComboBox->setCurrentIndex(std::clamp(ASettings.PREFS_Encoder_FLACCompression(), 0, 8));
  f.UseFLACGainCheckBox->setChecked(ASettings.PREFS_Encoder_UseFLACGain());
  f.OggQualityComboBox->setCurrentIndex(std::clamp(ASettings.PREFS_Encoder_OggQuality(), 0, 10));
  f.UseVorbisGainCheckBox->setChecked(ASettings.PREFS_Encoder_UseOggGain());
  (ASettings.PREFS_Encoder_OggUseTrackgain() ? f.VorbisGainTrackGainRadioButton : f.VorbisGainAlbumGainRadioButton)
      ->setChecked(true);
  // A control set to the value it already has sends no change signal, so the frame's handlers are
  // run by hand, after all the values are in place.
  f.FormatComboBoxChange();
  f.LAMERadioHandler();

  // A stored folder wins over a stored "same folder".
  const QString folder = ASettings.PREFS_Transcoder_CustPath();
  CustomOutputFolderEdit->setText(folder);
  (ASettings.PREFS_Transcoder_SameFolder() && folder.isEmpty() ? SameFolderRadioButton : UseCustomOutputFolderRadioButton)
      ->setChecked(true);
  AddToDBCheckBox->setChecked(ASettings.PREFS_Transcoder_AddToDatabase());
  CustomFolderChanged();
}

// The counterpart of LoadSettings: an encoder control added to one needs its line in the other.
// Each pair of radio buttons is stored as a single flag, false meaning the other button. The
// format row is written here, whereas LoadSettings selects it from its AMode.
void TTranscodeForm::StoreEncoderChoices(TRegTavrin &ASettings) const
{
  const TEncodeSettingsFrame &f = *EncodeFrame;
  f.Store(ASettings);
  ASettings.SetPREFS_Encoder_LastFormat(f.FormatComboBox->currentIndex());
  ASettings.SetPREFS_Encoder_LamePreset(f.LAMEPresetComboBox->currentIndex());
  ASettings.SetPREFS_Encoder_UseMP3Gain(f.UseMP3GainCheckBox->isChecked());
  ASettings.SetPREFS_Encoder_MP3UseTrackgain(f.MP3GainTrackGainRadioButton->isChecked());
  ASettings.SetPREFS_Encoder_UseCustomLameParams(f.CustomLAMERadioButton->isChecked());
  ASettings.SetPREFS_Encoder_CustomLameParams(f.CustomLAMEEdit->text());
  ASettings.SetPREFS_Encoder_FLACCompression(f.FLACQualityComboBox->currentIndex());
  ASettings.SetPREFS_Encoder_UseFLACGain(f.UseFLACGainCheckBox->isChecked());
  ASettings.SetPREFS_Encoder_OggQuality(f.OggQualityComboBox->currentIndex());
  ASettings.SetPREFS_Encoder_UseOggGain(f.UseVorbisGainCheckBox->isChecked());
  ASettings.SetPREFS_Encoder_OggUseTrackgain(f.VorbisGainTrackGainRadioButton->isChecked());
}

// Reads the current state and not the signal's argument, so it gives the same result when both
// radio buttons fire for one click or when it is called directly.
void TTranscodeForm::CustomFolderChanged()
{
  CustomOutputFolderEdit->setEnabled(UseCustomOutputFolderRadioButton->isChecked());
}

bool TTranscodeForm::CanClose()
{
  if (UseCustomOutputFolderRadioButton->isChecked()) {
    const QString folder = CustomOutputFolderEdit->text().trimmed();
    QString error;
    // An empty or blank text is refused without touching the disk. A missing folder is created
    // here, before the encoder settings are checked, so it remains even if ValidateForm then keeps
    // the dialog open.
    const bool made = !folder.isEmpty() && (QFileInfo(folder).isDir() || MakeFolders(folder, error));
    // Looked at again after the creation: the path must now be a folder and writable, or the whole
    // batch would have nowhere to go.
    if (!made || !QFileInfo(folder).isDir() || !QFileInfo(folder).isWritable()) {
      MessageDlg(QStringLiteral("The output folder cannot be accessed/does not exist"), mtError, QMessageBox::Ok);
      return false;
    }
  }
  return EncodeFrame->ValidateForm(true);
}

void TTranscodeForm::OKButtonClick()
{
  if (CanClose())
    accept();
}

void TTranscodeForm::DialogClosed(bool AAccepted)
{
  TRegTavrin &settings = *Glo()->Reg();
  // The encoder choices are kept after a Cancel too, the output choices below only after OK. The
  // delete box is never stored, so it starts unticked in each new dialog.
  StoreEncoderChoices(settings);
  if (!AAccepted) {
    Finish(false);
    return;
  }
  settings.SetPREFS_Transcoder_SameFolder(SameFolderRadioButton->isChecked());
  settings.SetPREFS_Transcoder_AddToDatabase(AddToDBCheckBox->isChecked());
  settings.SetPREFS_Transcoder_CustPath(CustomOutputFolderEdit->text());
  StartConversion();
}

void TTranscodeForm::StartConversion()
{
  FTotalFiles = FFileList.Count();
  QWidget *owner = parentWidget();
  // Belongs to the owner and not to this form, whose own window is already hidden when the job
  // starts.
  FProgressForm = new TTranscodeProgressForm(owner);
  FProgressForm->ProgressBar1->setMaximum(FTotalFiles);
  connect(FProgressForm->CancelButton, &QPushButton::clicked, this, [this] { StopConversion(); });

  // The parameters are read back from the settings, so DialogClosed must have stored the encoder
  // choices before this runs.
  TEncodeParams params = EncodeParamsFromSettings(*Glo()->Reg(), EncodeFrame->GetEncodeMode());
  if (UseCustomOutputFolderRadioButton->isChecked())
    params.CustomFolder = paths::WithTrailingSlash(CustomOutputFolderEdit->text().trimmed());
  // Handed over as a pointer, not a copy, so the list must live as long as the job. OnDone
  // replaces its contents only once the job has ended.
  params.FileList = &FFileList;
  params.CDRipMode = false;
  params.EncodeToTempFolder = false;
  params.DeleteSourceFile = DeleteCheckBox->isChecked();

  // Without a factory FCommand stays empty and the thread is given a null pointer. Otherwise the
  // form owns the updater and the thread only borrows it.
  if (const auto factory = TagUpdateServices::DetailUpdaterFactory())
    FCommand = factory->Create();
  FEncodeThread = new TEncodeWaitThread(params, FCommand.get(), this);
  FEncodeThread->SetThreadMethod([this] { OnProgress(); });
  FEncodeThread->SetOnDone([this] { OnDone(); });

  FProgressForm->setWindowTitle(MiscText(412, QStringLiteral("Converting %d file(s) to %s"),
                                         {QString::number(FTotalFiles), FormatName(params.EncoderMode)}));
  FProgressForm->setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
  FProgressForm->open();
  // Comes last, since both callbacks and the progress window must be in place before the first
  // report.
  FEncodeThread->Start();
}

void TTranscodeForm::OnProgress()
{
  // Guards against a report that comes after the user stopped the job or after OnDone let go of
  // the thread.
  if (!FProgressForm || FAborted || !FEncodeThread)
    return;
  const TEncodeProgress &p = FEncodeThread->Progress();
  // The job's position may lie outside the list, and the name is then left empty: with 3 files,
  // positions 0 to 2 have a name, -1 and 3 have none.
  FProgressForm->ShowProgress(p, FTotalFiles,
                              p.CurrentFile >= 0 && p.CurrentFile < FFileList.Count() ? FFileList.GetFilename(p.CurrentFile)
                                                                                        : QString());
}

void TTranscodeForm::StopConversion()
{
  if (!FEncodeThread || FAborted || !FEncodeThread->IsRunning())
    return;
  // Holds the job while the user decides. The question runs its own event loop, so other handlers
  // of this form can run before the answer comes.
  FEncodeThread->PauseThread();
  const int answer = MessageDlg(MiscText(416, QStringLiteral("Do you want to stop converting the files?"), {}),
                                mtConfirmation, QMessageBox::Yes | QMessageBox::No);
  // The job may have ended while the question was open (its last item was past its pause point): its end
  // handler has run.
  if (!FEncodeThread)
    return;
  // Resumed before the answer is looked at, so a No carries on where the job paused and a Yes
  // doesn't leave a paused thread behind.
  FEncodeThread->UnpauseThread();
  if (answer != mrYes || !FEncodeThread->IsRunning())
    return;
  FEncodeThread->TerminateThread();
  // Only marks the run as stopped and closes the progress window. The thread is released by
  // OnDone, and AfterConversion then sees the mark and finishes with false.
  FAborted = true;
  if (FProgressForm)
    FProgressForm->Dismiss();
}

void TTranscodeForm::OnDone()
{
  // A stopped run skips all of this: its results aren't taken over and its errors aren't shown.
  if (!FAborted) {
    FCompletedFiles = FEncodeThread->CompletedFiles();
    if (FProgressForm)
      FProgressForm->Dismiss();
    // The job's list holds the output as OldFilename; the dialog's holds the source there, as its callers do.
    const TToolFileList &result = FEncodeThread->ResultList();
    TToolFileList rebuilt(FFileList.CacheFolder());
    for (int i = 0; i < result.Count(); ++i) {
      const TFileListItemEx &item = result.GetItem(i);
      // Swaps the two names while keeping the database ID and flags. A job item with Filename
      // a.wav and OldFilename a.mp3 becomes Filename a.mp3 and OldFilename a.wav, so
      // AfterConversion finds the output through GetFilename.
      rebuilt.AddFileEx(item.Filename, item.OldFilename, QString(), item.DatabaseID, item.Modified, item.Exists,
                        item.CopyOriginalContents);
    }
    FFileList.ClearList();
    FFileList.CopyFrom(rebuilt, false);
    // Errors of single files are shown together in one message and don't end the run; the
    // converted files still go through AfterConversion.
    if (!FEncodeThread->ErrorList().isEmpty())
      MessageDlg(FEncodeThread->ErrorList().join(QLatin1Char('\n')), mtError, QMessageBox::Ok);
  }
  // The thread was given a raw pointer to the updater, so it can be released only now that the job
  // is over.
  FCommand.reset();
  // The job's end handler is still running: the job goes once it has returned.
  FEncodeThread->deleteLater();
  // The null pointer tells StopConversion and OnProgress that there is no job left, although the
  // object itself is deleted a little later.
  FEncodeThread = nullptr;
  // Queued so that this handler returns to the thread first: the next step may open message boxes
  // and ends by scheduling the form's deletion.
  QMetaObject::invokeMethod(this, [this] { AfterConversion(); }, Qt::QueuedConnection);
}

void TTranscodeForm::AfterConversion()
{
  if (FAborted) {
    Finish(false);
    return;
  }
  if (DeleteCheckBox->isChecked()) {
    // Needs the list as OnDone rebuilt it, with the output as Filename and the source as
    // OldFilename. Errors and files that couldn't be trashed are gathered into one message, and
    // the library step below still runs.
    const TConvertedSourcesResult removed =
        RemoveConvertedSources(FFileList, TDatabaseCommandHelper::MainConnection(), TrashForTesting());
    QStringList problems = removed.Errors;
    for (const QString &file : removed.NotTrashed)
      problems << QStringLiteral("Unable to move the file to the trash: %1").arg(file);
    if (!problems.isEmpty())
      MessageDlg(problems.join(QLatin1Char('\n')), mtError, QMessageBox::Ok);
  }
  if (AddToDBCheckBox->isChecked()) {
    QStringList outputs;
    // Takes only entries whose modified flag is set and whose output is really on disk, so a
    // failed file isn't added to the library.
    for (int i = 0; i < FFileList.Count(); ++i)
      if (FFileList.GetModified(i) && QFileInfo::exists(FFileList.GetFilename(i)))
        outputs << FFileList.GetFilename(i);
    TActionDataModule *actions = TActionDataModule::Instance();
    if (actions && !outputs.isEmpty()) {
      actions->AddFiles().FileList = outputs;
      actions->AddFiles().InvokeAddToDatabase(QStringList(), false, -1);
    }
  }
  // One completed file is enough for true: a run of 5 with 4 failures still counts as converted.
  Finish(!FCompletedFiles.isEmpty());
}

void TTranscodeForm::Finish(bool AConverted)
{
  if (FFinished) {
    // Moved out and cleared before the call, so the callback runs once even if Finish is reached
    // again from inside it. A moved-from std::function has no specified state, hence the explicit
    // null.
    const TTranscodeFinished finished = std::move(FFinished);
    FFinished = nullptr;
    finished(AConverted, FFileList);
  }
  // Deferred because this runs inside the form's own handlers, and because the callback has just
  // been given a reference to the form's list.
  deleteLater();
}

void RegisterConverterWindow()
{
  RegisterModelessToolWindow(QStringLiteral("Converter"), [](const TToolWindowRequest &ARequest) {
    // The lookup is case-sensitive, so "mp3" isn't found and counts as pdtUndefined, which opens
    // the dialog on the first format row.
    static const QHash<QString, TPredefinedTranscoding> kModes = {{QStringLiteral("MP3"), pdtMP3},
                                                                  {QStringLiteral("FLAC"), pdtFLAC},
                                                                  {QStringLiteral("Ogg"), pdtOgg},
                                                                  {QStringLiteral("WAV"), pdtWAV}};
    TToolFileList files;
    const QVariantList ids = ARequest.Argument.toList();
    // IDs are matched to files by position, and a file without one gets -1: three files with the
    // IDs 7 and 9 are added with 7, 9 and -1.
    for (int i = 0; i < ARequest.Files.size(); ++i)
      files.AddFile(ARequest.Files.at(i), i < ids.size() ? ids.at(i).toInt() : -1, false);
    // An empty request opens no dialog; false is the only answer, as Finished isn't called.
    if (files.Count() == 0)
      return false;
    TTranscodeForm::ConvertTo(files, kModes.value(ARequest.Mode, pdtUndefined), ARequest.Owner,
                              [finished = ARequest.Finished](bool AConverted, const TToolFileList &AResult) {
                                if (finished)
                                  finished(AConverted, AResult);
                              });
    return true;
  });
}

} // namespace tavrin
