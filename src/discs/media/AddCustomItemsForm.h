#pragma once

// "Add Vinyl/Cassette etc.": library tracks without files, for records, cassettes and other media. The user types
// the tracks into the data-entry grid, picks a library volume, and OK makes each row a library track of it.
//
//   TAddCustomItemsForm::Open(owner, services);   // window-modal; the window goes when it closes

#include "ui/forms/UIBaseForm.h"

#include <functional>

class QLabel;
class QPushButton;

namespace tavrin {

class TDataEnterFrame;
class TDataEnterModel;

struct TAddCustomItemsServices
{
  // The library of that name, and the volume of that name in it (-1 when there is none).
  std::function<int(const QString &AName)> LibraryID;
  std::function<int(int ALibraryID, const QString &AName)> VolumeID;
  std::function<int(int AVolumeID)> LibraryOfVolume;
  std::function<QString(int ALibraryID)> LibraryName;
  std::function<QString(int AVolumeID)> VolumeName;
  // "Collection / Volume" as the library shows it.
  std::function<QString(int AVolumeID)> VolumeText;
  // The volume picker; ADone gets the chosen volume (-1 for none).
  std::function<void(QWidget *AOwner, int ALibraryID, std::function<void(int)> ADone)> SelectVolume;
  // The rows as tracks without files of the volume.
  std::function<void(const TDataEnterModel &AModel, int AVolumeID)> AddTracks;
};

class TAddCustomItemsForm : public TUIBaseForm
{
public:
  TAddCustomItemsForm(QWidget *AOwner, TAddCustomItemsServices AServices);
  ~TAddCustomItemsForm() override;

  static TAddCustomItemsForm *Open(QWidget *AOwner, TAddCustomItemsServices AServices,
                                   std::function<void(bool)> ADone = {});

  void SelectVolume();
  // "Track Information (Audio CD)": the plug-ins' window on the selected row's album artist (else its artist),
  // album and CD; the result taken fills the rows with its own track numbers.
  void DownloadTrackInfo();
  TDataEnterFrame *Grid() const { return FGrid; }
  QLabel *VolumeLabel() const { return FVolumeLabel; }
  QPushButton *OKButton() const { return FOKButton; }
  int VolumeID() const { return FVolID; }

  void PerformShiftCtrlC() override;
  void PerformShiftCtrlV() override;

  void accept() override;
  void reject() override;

private:
  void ShowVolume();

  TAddCustomItemsServices FServices;
  TDataEnterFrame *FGrid = nullptr;
  QLabel *FVolumeLabel = nullptr;
  QPushButton *FOKButton = nullptr, *FCancelButton = nullptr;
  int FLibID = -1, FVolID = -1;
};

// The program's: the main window's library and its add-files job, the volume picker the shell offers.
TAddCustomItemsServices ProgramAddCustomItemsServices();
// "Add Vinyl/Cassette etc...." of the action list opens the window.
void InstallAddCustomItemsCommand(TAddCustomItemsServices AServices = ProgramAddCustomItemsServices());

} // namespace tavrin
