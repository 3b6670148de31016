#pragma once

// The "Add Audio CD Wizard": an audio CD becomes library tracks without files of a chosen volume, with the disc's
// CD id and the album picture. The first page chooses the way (a download plug-in, or by hand with the tracks and
// lengths of the disc in the chosen drive) and the volume; the plug-in way waits on a page of its own for the
// answer and shows it in the grid to correct; the manual way shows the disc's tracks to fill in. Finishing adds
// the rows of the page of the chosen way.
//
//   TAddAudioCDWizardDialog::CreateWizard(owner, services)->open();

#include "ui/forms/AbstractWizardDialog.h"
#include "viewkit/grid/AlbumInfoFrame.h"

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolBar;

namespace tavrin {

class TDataEnterFrame;
class TDataEnterModel;
class TDiscReader;
class TPluginController;
class TManagementDataModule;
class TAddFilesWaitThread;
struct TDiscReading;

// What the wizard asks of the plug-in host: the plug-ins that give audio-CD information directly, and the answer
// of one of them. A host without such plug-ins answers as these defaults do.
class IAudioCDInfoLookup
{
public:
  virtual ~IAudioCDInfoLookup() = default;
  // Reads the plug-ins, once.
  virtual void EnsurePlugins() {}
  // The host's indexes of the plug-ins able to give audio-CD information, in the host's order.
  virtual QList<int> AudioCDInfoPlugins() { return {}; }
  virtual QString PluginName(int) { return {}; }
  virtual bool CanConfigure(int) { return false; }
  virtual void Configure(int) {}
  // The plug-in's answer (its XML) for the audio CD in ADrive (empty: the drive the plug-in reads itself); empty
  // when it has none.
  virtual QString DownloadAudioCDInfo(int, const QString &) { return {}; }
  // The answer of the audio-CD plug-ins the user chose, asked in turn (as the CD ripper looks a disc up).
  virtual QString DownloadAudioCD(const QString &) { return {}; }
};

// The album picture the pane held when the tracks were added, with the album it is for.
struct TAddedAudioCDPicture
{
  QString Filename, Artist, Album;
};

struct TAddAudioCDServices
{
  std::shared_ptr<IAudioCDInfoLookup> Lookup;
  // The drives offered, by device path (a disc image's CUE sheet may stand for one), and the text of each.
  std::function<QStringList()> Drives;
  std::function<QString(const QString &ADevice)> DriveText;
  std::function<bool(const QString &ACDID)> AlbumWithCDID;
  // The stored volume when it belongs to a library, else the lowest (-1 when the library has none).
  std::function<int(int AStoredVolume)> Volume;
  std::function<int(int AVolumeID)> LibraryOfVolume;
  // "Collection / Volume" as the library shows it.
  std::function<QString(int AVolumeID)> VolumeText;
  // The volume picker; ADone gets the chosen volume (-1 for none).
  std::function<void(QWidget *AOwner, int ALibraryID, std::function<void(int)> ADone)> SelectVolume;
  // The rows as tracks without files of the volume with the CD id; the picture, when given, then placed for the
  // album they made.
  std::function<void(const TDataEnterModel &AModel, int AVolumeID, const QString &ACDID,
                     const TAddedAudioCDPicture &APicture)> AddTracks;
  TAlbumInfoFrame::TCachedValues CachedValues;
};

class TAddAudioCDSelectPluginPage : public TAbstractWizardPageFrame
{
public:
  TAddAudioCDSelectPluginPage(QWidget *AOwner, TAddAudioCDServices &AServices);
  int GetPreviousStep() override { return kNoStep; }
  int GetNextStep() override;

  bool ManualChosen() const;
  // The host's index of the selected plug-in, -1 when none.
  int SelectedPlugin() const;
  QString SelectedDevice() const;
  int SelectedVolume() const { return FSelectedVolID; }
  void SelectVolume();
  void ShowVolume();

  QListWidget *PluginsListBox() const { return FPlugins; }
  QPushButton *ConfigureButton() const { return FConfigure; }
  QRadioButton *AddUsingPluginRadioButton() const { return FUsePlugin; }
  QRadioButton *AddManuallyRadioButton() const { return FManually; }
  QComboBox *AudioCDComboBox() const { return FDrives; }
  QLabel *VolumeLabel() const { return FVolumeLabel; }

private:
  TAddAudioCDServices &FServices;
  QListWidget *FPlugins;
  QPushButton *FConfigure;
  QRadioButton *FUsePlugin, *FManually;
  QComboBox *FDrives;
  QLabel *FVolumeLabel;
  int FSelectedVolID = -1;
};

class TAddAudioCDCDDBWizardPageFrame : public TAbstractWizardPageFrame
{
public:
  explicit TAddAudioCDCDDBWizardPageFrame(QWidget *AOwner);
  int GetPreviousStep() override { return kNoStep; }
  int GetNextStep() override { return kNoStep; }
};

// The grid of one way with the album pane and the grid's toolbar; the result and the manual page.
class TAddAudioCDGridPage : public TAbstractWizardPageFrame
{
public:
  TAddAudioCDGridPage(QWidget *AOwner, const QString &AName, TAddAudioCDServices &AServices, bool AManual);
  int GetPreviousStep() override { return FManual ? 0 : kNoStep; }
  int GetNextStep() override { return kWizardEnd; }

  TDataEnterFrame *Grid() const { return FGrid; }
  TAlbumInfoFrame *AlbumPane() const { return FAlbumPane; }
  QToolBar *ToolBar() const { return FToolBar; }
  const QString &CDID() const { return FCDID; }
  void SetCDID(const QString &ACDID) { FCDID = ACDID; }
  // The disc the page's rows are of (a device or a disc image), which its look-up asks for.
  void SetDrive(const QString &ADrive) { FDrive = ADrive; }
  // The grid's actions on or off (only the shown page's answer keys).
  void SuspendActions(bool ASuspended);
  // A plug-in's answer into the rows (overwriting; AKeepRows keeps the rows and their track numbers, else the
  // rows become the answer's tracks) and its first album into the pane. Answers the drive the answer names.
  QString FillFromAnswer(const QString &AAnswer, bool AKeepRows);
  // The pane's values into the rows; the fields emptied since the rows were filled empty their columns.
  void ApplyAlbumPane();
  // What finishing adds: the rows of the volume with the CD id, and the pane's picture.
  void AddTracks(int AVolumeID);
  // The album pane shown or hidden.
  void ToggleAlbumPane();

private:
  void AlbumFieldLeft(QWidget *AControl);

  TAddAudioCDServices &FServices;
  bool FManual;
  TDataEnterFrame *FGrid;
  TAlbumInfoFrame *FAlbumPane;
  QToolBar *FToolBar;
  QString FCDID, FDrive;
  bool FInitialized = false;
};

class TAddAudioCDWizardDialog : public TAbstractWizardDialog
{
public:
  TAddAudioCDWizardDialog(QWidget *AOwner, TAddAudioCDServices AServices, bool ALastStepIsProgress = false);
  ~TAddAudioCDWizardDialog() override;

  static TAddAudioCDWizardDialog *CreateWizard(QWidget *AOwner, TAddAudioCDServices AServices,
                                               bool ALastStepIsProgress = false);

  void FinishWizard() override;
  void ShowCurrentStep() override;
  void PerformShiftCtrlC() override;
  void PerformShiftCtrlV() override;

  // The library/volume page's answers.
  int GetSelectedVolume() const { return FSelectedVolumeID; }
  bool ValidSelectedLibraryAndVolume() const { return FSelectedLibraryID != -1 && FSelectedVolumeID != -1; }
  void SetSelectedItems(int ALibraryID, int AVolumeID);

  TAddAudioCDSelectPluginPage *SelectPage() const { return FSelectPage; }
  TAddAudioCDGridPage *ResultPage() const { return FResultPage; }
  TAddAudioCDGridPage *ManualPage() const { return FManualPage; }
  bool Reading() const;
  const QString &ResultXML() const { return FResDoc; }

  // Cancel before finishing asks first.
  void reject() override;

protected:
  void showEvent(QShowEvent *AEvent) override;
  void done(int AResult) override;

private:
  TAddAudioCDGridPage *ActiveGridPage() const;
  void DiscRead(const TDiscReading &AReading);
  void RestorePlacement();
  void StorePlacement();

  TAddAudioCDServices FServices;
  TAddAudioCDSelectPluginPage *FSelectPage;
  TAddAudioCDCDDBWizardPageFrame *FDownloadPage;
  TAddAudioCDGridPage *FResultPage, *FManualPage;
  std::unique_ptr<TDiscReader> FReader;
  QString FResDoc;
  int FSelectedVolumeID = -1, FSelectedLibraryID = -1;
  bool FPlaced = false;
  bool FStored = false;
};

// One file-less library track per row of volume AVolumeID with the CD id, through the add job (its tag caches in
// ACacheFolder); when the job has ended the picture is placed for the album it made and stored as its picture
// (a failed copy leaves the album without one). ADone, when given, hears the album's id (-1 when none was made).
TAddFilesWaitThread *AddAudioCDToLibrary(const TDataEnterModel &AModel, TManagementDataModule &AModule, int AVolumeID,
                                         const QString &ACDID, const TAddedAudioCDPicture &APicture,
                                         const QString &ACacheFolder, std::function<void(int)> ADone = {});

// The program's: the system's drives, the main window's library and add job, and the look-up of the plug-in
// controller APlugins answers at each call (none while it answers nullptr).
TAddAudioCDServices ProgramAddAudioCDServices(std::function<TPluginController *()> APlugins);
// "Add Audio CD..." of the action list opens the wizard.
void InstallAddAudioCDCommand(TAddAudioCDServices AServices);

} // namespace tavrin
