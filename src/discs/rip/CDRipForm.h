#pragma once

// The CD ripper ("CD Ripper"): the drives, the disc's tracks in the data-entry grid (one ticked row per audio
// track), the album pane beside it, and "Rip", which encodes the ticked tracks into the output folder, tags them
// from their rows, names them by the ripper's folder template, adds them to the library and ejects the disc.
// Choosing a drive or "Refresh" reads its disc once on a worker; the grid is filled when the reading comes back.
//
//   TCDRipForm::Open(owner, services);   // window-modal; the window goes when it closes

#include "discs/rip/CDRipSettingsForm.h"
#include "services/discs/rip/CDRipJob.h"
#include "viewkit/grid/AlbumInfoFrame.h"

#include "ui/forms/UIBaseForm.h"

#include <QPointer>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;

namespace tavrin {

class TDataEnterFrame;
class TDiscReader;
class TPluginXMLParser;
class TTranscodeProgressForm;
struct TDiscReading;

struct TCDRipServices
{
  // The drives offered, by device path (a disc image's CUE sheet may stand for one).
  std::function<QStringList()> Drives;
  // Whether the library holds an album of that CD id.
  std::function<bool(const QString &ACDID)> AlbumWithCDID;
  // The library volume the ripped files go to, from the stored one (-1 or one that is gone: the lowest).
  std::function<int(int AStoredVolume)> Volume;
  // The ripped files into the library, pictures looked for in AFolder, files outside every volume's folder into
  // AVolume.
  std::function<void(const QStringList &AFiles, const QString &AFolder, int AVolume)> AddToLibrary;
  std::function<void(const QString &ADevice)> Eject;
  // The audio-CD plug-ins' answer for the disc in ADevice (their XML), empty without one.
  std::function<QString(const QString &ADevice)> DownloadAudioCD;
  // An album picture of the artist (empty for a various-artists album) and album looked up by the plug-ins: its
  // file, empty without one.
  std::function<QString(QWidget *AOwner, const QString &AArtist, const QString &AAlbum)> DownloadAlbumPicture;
  // The plug-ins' window over the disc in ADevice: true after the user took a result, which is then in AAnswer.
  std::function<bool(QWidget *AOwner, const QString &ADevice, TPluginXMLParser &AAnswer)> DownloadAudioCDInfo;
  TAlbumInfoFrame::TCachedValues CachedValues;
  // What "Options..." opens the ripper's options with.
  TCDRipSettingsServices Options;
};

class TCDRipForm : public TUIBaseForm
{
public:
  TCDRipForm(QWidget *AOwner, TCDRipServices AServices);
  ~TCDRipForm() override;

  static TCDRipForm *Open(QWidget *AOwner, TCDRipServices AServices, std::function<void(bool)> ADone = {});

  // Shift+Ctrl+C and Shift+Ctrl+V: the grid's copy to a spreadsheet and its paste from the clipboard.
  void PerformShiftCtrlC() override;
  void PerformShiftCtrlV() override;

  // "Refresh": the drive list anew; the selected drive's disc is read again.
  void RefreshDrives();
  // "Rip": the checks before (output folder, encoder, the question about files in the way), then the rip.
  void Rip();
  // Cancel while ripping: asks first; the tracks not ripped yet are left.
  void AbortRip();
  // The album pane's "Download": a picture found for the pane's album artist (else the chosen row's artist) and
  // album becomes the pane's picture, and the attached picture of every row (a front cover) where the grid
  // shows that column.
  void DownloadAlbumPicture();
  // "Track Information (Audio CD)": the result the user takes in the plug-ins' window fills the rows (its own track
  // numbers) and the album pane.
  void DownloadTrackInfo();

  TDataEnterFrame *Grid() const { return FGrid; }
  TAlbumInfoFrame *AlbumPane() const { return FAlbumPane; }
  QComboBox *DriveList() const { return FDrives; }
  QPushButton *RipButton() const { return FRipButton; }
  QPushButton *OptionsButton() const { return FOptionsButton; }
  // "Options...": the ripper's options, window-modal; the next rip reads what they stored.
  void ShowOptions();
  bool Reading() const;
  bool Ripping() const { return FJob != nullptr; }
  // The disc shown: its freedb id, and the device it was read from.
  const QString &DiscID() const { return FOldSerial; }
  const QString &Device() const { return FDevice; }
  TTranscodeProgressForm *ProgressForm() const;

protected:
  // Cancel, Escape and the close button while ripping ask to stop it; the window stays until the rip ended.
  void reject() override;
  void closeEvent(QCloseEvent *AEvent) override;
  // However the window closes, the drive read last is stored.
  void done(int AResult) override;

private:
  void DriveChosen(int AIndex);
  void DiscRead(const TDiscReading &AReading);
  void AlbumFieldLeft(QWidget *AControl);
  // The plug-ins' answer for the disc: its tracks into the rows (overwriting, the track numbers kept), its first
  // album into the album pane.
  void DownloadDiscInfo();
  bool CanRip();
  bool TargetsInTheWay();
  void StartRip(const std::vector<int> &ATicked);
  void RipProgress(const TEncodeProgress &AProgress);
  void ApplyRowTags(TToolFileList &AFiles);
  void RipDone(const TCDRipOutcome &AOutcome);

  TCDRipServices FServices;
  QComboBox *FDrives = nullptr;
  TDataEnterFrame *FGrid = nullptr;
  TAlbumInfoFrame *FAlbumPane = nullptr;
  QLabel *FDiscLabel = nullptr;
  QPushButton *FRipButton = nullptr, *FCancelButton = nullptr, *FOptionsButton = nullptr;
  std::unique_ptr<TDiscReader> FReader;
  QString FOldSerial, FDevice;
  int FStoredCDIndex = -1;
  bool FInitialized = false;
  bool FQuerying = false;
  std::vector<int> FRippedRows;
  std::unique_ptr<TCDRipJob> FJob;
  QPointer<TTranscodeProgressForm> FProgress;
  int FTotalFiles = 0;
  bool FAborted = false;
};

// The program's: the system's drives, the main window's library (its CD ids and volumes, the add-files job),
// the values the library holds for the album pane's lists, and the storage service's eject.
TCDRipServices ProgramCDRipServices();
// Registers the window as the "CDRipper" tool window the action list's "Rip Audio CD..." opens.
void RegisterCDRipperWindow(TCDRipServices AServices = ProgramCDRipServices());

} // namespace tavrin
