#pragma once

// "Burn Audio CD": an audio CD compiled from library tracks and files, up to 4797 seconds, burned in the drive's
// write modes with test mode where the drive offers it. Files that a CD does not take as they are (anything but
// 44.1 kHz 16-bit stereo WAV) are converted to WAV in the temporary folder first and deleted after the burn;
// "Fill disc" adds random library tracks into the room left.

#include "services/discs/burn/BurningThread.h"
#include "services/discs/burn/DeviceSearcher.h"
#include "services/discs/burn/FillDisc.h"
#include "discs/burn/BurnerForm.h"

#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace tavrin {

class ITagDetailUpdater;
class TEncodeWaitThread;
class TFunctionThread;

class TAudioCDBurnerExForm : public TBurnerForm
{
public:
  TAudioCDBurnerExForm(QWidget *AOwner, const QStringList &AFiles, TDriveSource ASource = DefaultDriveSource());
  ~TAudioCDBurnerExForm() override;

  struct TRow
  {
    QString Title;
    QString Artist;
    int Duration = 0;
    QString FileName;
    bool Convert = false;
  };

  void RefreshDrives() override;
  void SelectDrive(int AIndex);
  void AddFiles(const QStringList &AFiles);
  void AddRows(const QList<TRow> &ARows);
  // Where Fill disc takes its candidates, on the worker's thread: the library on a connection of its own.
  std::function<QList<TFillCandidate>()> ReadCandidates;
  // Random library tracks into the room left (read on a worker); ADone after they were added.
  void FillDisc(std::function<void()> ADone = {});
  // Appends the picks of PickFillTracks from these candidates.
  void FillFrom(const QList<TFillCandidate> &ACandidates);
  void MoveSelected(int AStep);
  void RemoveSelected();
  void Burn();

  const QList<TRow> &Rows() const { return FRows; }
  int TotalSeconds() const;
  bool BurnAllowed() const;
  // The mode items of the selected drive, their texts in order.
  QStringList ModeTexts() const;

  QTreeWidget *TrackList = nullptr;
  QPushButton *AddFilesButton = nullptr;
  QPushButton *RemoveButton = nullptr;
  QPushButton *FillDiscButton = nullptr;
  QToolButton *AdvancedButton = nullptr;
  QMenu *ModeMenu = nullptr;
  QAction *TestModeAction = nullptr;
  QAction *EraseAction = nullptr;
  QPushButton *BurnButton = nullptr;
  QPushButton *CloseButton = nullptr;
  QLabel *FilesLabel = nullptr;
  QLabel *DurationLabel = nullptr;
  QLabel *FreeLabel = nullptr;
  QProgressBar *DurationBar = nullptr;


protected:
  bool Working() const override { return FBusy; }

private:
  void UpdateStatus();
  void ShowRows();
  void Convert();
  void ConversionDone();
  void StartBurn();
  void BurnEnded(bool AAccepted);
  void EndBurn(bool ADone, const QString &AMessage);
  void DeleteConverted();

  TDriveSource FSource;
  std::unique_ptr<TFunctionThread> FFillThread;
  QList<TFillCandidate> FFillCandidates;
  QList<TRow> FRows;
  QStringList FInitialFiles;
  QActionGroup *FModeGroup = nullptr;
  std::int64_t FFreeSize = 0;
  bool FIsWritable = false;
  int FReselect = -1;
  bool FAborted = false;
  bool FBusy = false;
  // The conversion's list and the rows it serves, the WAV files it made (deleted after the burn).
  std::unique_ptr<ITagDetailUpdater> FCommand;
  std::unique_ptr<TEncodeWaitThread> FEncoder;
  struct TConversion;
  std::unique_ptr<TConversion> FConversion;
  QList<TAudioFileInfo> FBurnList;
  QStringList FConvertedFiles;
};

} // namespace tavrin
