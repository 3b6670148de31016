#pragma once

// The "MP3 Analyzer" window: lists MPEG and FLAC files, checks them in a worker, shows per file its verdict, an
// overview, the report page and the bitrate chart, and repairs the VBR header and leading bytes of the rows that
// need it (the worker rewrites and checks them again). Its files can be sent to the trash, copied or moved through
// the program's file commands, played on the current player and shown in the properties window; the less used
// commands sit in the "Advanced" menu. The window waits on nothing.

#include "tagtools/mpeg/MP3AnalyzeThread.h"

#include <QAbstractListModel>
#include <QDialog>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QStyledItemDelegate>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QListView;
class QMenu;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTextBrowser;
class QToolButton;

namespace tavrin {

class TActionDataModule;
class TManagementDataModule;

class TMPEGAnalyzeModel : public QAbstractListModel
{
  Q_OBJECT
public:
  using QAbstractListModel::QAbstractListModel;
  // The row's verdict (a TQualityRating) for the painting.
  static constexpr int QualityRole = Qt::UserRole + 1;
  int rowCount(const QModelIndex &AParent = {}) const override { return AParent.isValid() ? 0 : int(FRows.size()); }
  QVariant data(const QModelIndex &AIndex, int ARole) const override;

  void AddRow(const QString &AFilename);
  void SetResult(const TMPEGAnalyzeResult &AResult);
  // Takes the rows away (their report pages with them).
  void RemoveRows(QList<int> ARows);
  int RowOf(const QString &AFilename) const;
  const TMPEGAnalyzeResult &Row(int ARow) const { return FRows[size_t(ARow)]; }
  int Count() const { return int(FRows.size()); }

private:
  std::vector<TMPEGAnalyzeResult> FRows;
  // The score pictures by verdict, made when first shown.
  mutable std::array<QIcon, 5> FScoreIcons;
};

// The rows painted by their verdict: green without errors, the playlist colours with errors, a selected row in
// the list's selection colours.
class TMPEGAnalyzeDelegate : public QStyledItemDelegate
{
  Q_OBJECT
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  static void PaintRow(QPainter &APainter, const QRect &ARect, TQualityRating AQuality, bool ASelected, bool AHot);
  void paint(QPainter *APainter, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override;
};

// One line of the legend, painted as the rows it stands for.
class TMPEGLegendSwatch : public QLabel
{
  Q_OBJECT
public:
  TMPEGLegendSwatch(const QString &AText, TQualityRating AQuality, bool ASelected, QWidget *AParent)
    : QLabel(AText, AParent), FQuality(AQuality), FSelected(ASelected)
  {
  }

protected:
  void paintEvent(QPaintEvent *) override;

private:
  TQualityRating FQuality;
  bool FSelected;
};

// The frames per bitrate of one file as bars.
class TMPEGBitrateChart : public QWidget
{
  Q_OBJECT
public:
  using QWidget::QWidget;
  void SetBars(const TBitrateItem &AItem, const QString &ATitle);
  QSize sizeHint() const override { return {360, 220}; }

protected:
  void paintEvent(QPaintEvent *) override;

private:
  std::vector<TNumberItem> FBars;
  QString FTitle;
};

// The current player as the window sees it: PlayFrom plays a file from a second on (Play, and the report's "play
// from here" link of a sync error), Pause and Stop are the window's own buttons. What is missing does nothing.
struct TMPEGAnalyserPlayer
{
  std::function<void(const QString &AFilename, int ASeconds)> PlayFrom;
  std::function<void()> Pause;
  std::function<void()> Stop;
};

class TMPEGAnalyzeForm : public QDialog
{
  Q_OBJECT
public:
  explicit TMPEGAnalyzeForm(QWidget *AParent = nullptr);
  ~TMPEGAnalyzeForm() override;

  // Takes an existing MPEG (".mp3", ".mp2") or FLAC (".flac", ".fla") file as a row not yet scanned.
  bool AddFileCallback(const QString &AFilename, int AID = -1);
  // Writes the names of the files found bad, one a line; false when the file cannot be written.
  bool SaveBadFileList(const QString &AFile) const;
  // Copies every row's report page into AFolder as the audio file's name with ".html"; returns the pages that
  // could not be written.
  QStringList SaveAllReportsTo(const QString &AFolder) const;
  int FileCount() const { return FModel->Count(); }
  // Checks every row in the worker; the rows fill as it goes.
  void ScanFiles();
  bool Scanning() const { return FThread != nullptr; }
  bool ScanAborted() const { return FScanAborted; }
  TMPEGAnalyzeModel &Model() const { return *FModel; }

  // Every repair the rows need (the selected ones, or all), with backups whatever the setting says.
  void FixErrors();
  void RemoveLeadingBytes();
  void CorrectVBRHeader();
  // The broken APEv2 tag of the first selected row is removed (the audio and the other tags stay).
  void RemoveAPEv2Tag();
  void RemovePictures();
  void StopScan();
  // Writes each row's verdict into its file's quality tag (5 good, 3 medium, 2 poor, 1 bad, 0 not scanned), the
  // selected rows or all, on a worker behind the tag progress window.
  void ApplyQualityToTags(bool AAllFiles);
  bool NeedsRefresh() const { return FNeedsRefresh; }

  // "Delete": after the question the selected files go to the trash and their rows with them.
  void DeleteSelected();
  // The selected files copied or moved into AFolder through the program's file commands; moved files leave the
  // list when the move has ended.
  void CopySelectedTo(const QString &AFolder);
  void MoveSelectedTo(const QString &AFolder);
  // The library module a move's rows follow their files through; none: only the files move.
  void SetManagementModule(TManagementDataModule *AManagement) { FManagement = AManagement; }
  // The program's properties window for the first selected file.
  void ShowProperties();
  // The player the window plays to; none: its player commands do nothing.
  void SetPlayer(TMPEGAnalyserPlayer APlayer);
  // The current player plays the first selected file; pauses; stops.
  void PlaySelected();
  void ToggleSidebar();
  bool SidebarShown() const;

Q_SIGNALS:
  // The worker has ended (all rows done or cancelled).
  void ScanFinished();
  // The quality tags have been written (or failed, as the tag command showed).
  void QualityApplied();
  // A move of the selected files has ended; the rows of the files that went are gone.
  void FilesMoved();

private:
  void StartJobs(std::vector<TMPEGAnalyzeJob> AJobs);
  void OnAnalysed(const std::shared_ptr<TMPEGAnalyzeResult> &AResult);
  void OnProgress(int AIndex, int ACount, const QString &AFilename);
  void OnThreadDone();
  void UpdateDetails();
  QList<int> SelectedOrAllRows() const;
  std::vector<TMPEGAnalyzeJob> RepairJobs(const QList<int> &ARows, bool AVBR, bool ALeading, bool ABackup,
                                          bool AAPEv2 = false, bool APictures = false) const;
  void SaveReport();
  void SaveBadFiles();
  void SaveAllReports();
  // The selected rows in list order and their files; empty while the worker runs or a tag job holds one.
  QList<int> SelectedRows() const;
  QStringList FilesFreeToChange(const QList<int> &ARows) const;
  void RemoveFileRows(const QStringList &AFiles);
  QAction *MakeAction(const QString &AName, const QString &AText, void (TMPEGAnalyzeForm::*ASlot)());
  void ChooseFolder(void (TMPEGAnalyzeForm::*AThen)(const QString &));

  TMPEGAnalyzeModel *FModel = nullptr;
  QListView *FList = nullptr;
  QTabWidget *FPages = nullptr;
  QStackedWidget *FDetailStack = nullptr;
  QLabel *FFilenameValue = nullptr;
  QLabel *FQualityValue = nullptr;
  QLabel *FSyncsValue = nullptr;
  QLabel *FXingValue = nullptr;
  QLabel *FFLACSummary = nullptr;
  QLabel *FFLACError = nullptr;
  QLabel *FFLACState = nullptr;
  QLabel *FFLACID3v2 = nullptr;
  QTextBrowser *FBrowser = nullptr;
  TMPEGBitrateChart *FChart = nullptr;
  QPushButton *FFixErrors = nullptr;
  QPushButton *FRemoveStartBytes = nullptr;
  QPushButton *FRemoveAPEv2 = nullptr;
  QPushButton *FRemovePictures = nullptr;
  QPushButton *FVBRFix = nullptr;
  QPushButton *FCancel = nullptr;
  QPushButton *FRemoveFile = nullptr;
  QToolButton *FAdvanced = nullptr;
  QToolButton *FToggleButton = nullptr;
  QWidget *FSidebar = nullptr;
  QWidget *FTaskPanel = nullptr;
  QLabel *FVerdictImage = nullptr;
  QLabel *FErrorLabel = nullptr;
  QLabel *FErrorHint = nullptr;
  QMenu *FSaveMenu = nullptr;
  QMenu *FPopupSaveMenu = nullptr;
  QAction *FApplyAll = nullptr;
  QAction *FCopyAction = nullptr;
  QAction *FMoveAction = nullptr;
  QAction *FDeleteAction = nullptr;
  QAction *FPropertiesAction = nullptr;
  QAction *FPlayAction = nullptr;
  QAction *FPauseAction = nullptr;
  QAction *FStopAction = nullptr;
  QAction *FToggleAction = nullptr;
  QAction *FSaveAction = nullptr;
  QAction *FSaveAllAction = nullptr;
  QAction *FSaveBadAction = nullptr;
  QAction *FApplyAction = nullptr;
  // Files moved while the worker ran: their rows go when it has ended (its rows are numbered).
  QStringList FRemoveAfterScan;
  QCheckBox *FBackup = nullptr;
  QProgressBar *FProgress = nullptr;
  QLabel *FStatus = nullptr;
  QPointer<TMP3AnalyzeThread> FThread;
  QString FPageFolder;
  QStringList FRepairErrors;
  bool FScanAborted = false;
  bool FRepairRun = false;
  bool FNeedsRefresh = false;
  TManagementDataModule *FManagement = nullptr;
  TMPEGAnalyserPlayer FPlayer;
};

// Registers the window as the "MPEGAnalyzer" tool window the analyser commands open; its moves keep the rows
// up to date through AManagement; they play to APlayer.
void InstallMPEGAnalyzerCommand(TManagementDataModule *AManagement, TMPEGAnalyserPlayer APlayer = {});
// The remote control's way in, while the command guard allows: an MPEG file (".mp3", ".mp2") is checked in a new window
// shown modally, which goes again when the check is cancelled; the views read again after it closed when it changed
// tags. Any other file is answered with a message and opens nothing. A move in it keeps the rows up to date through
// AManagement; the window plays to APlayer.
void AnalyzeFile(const QString &AFilename, QWidget *AOwner = nullptr, TManagementDataModule *AManagement = nullptr,
                 TMPEGAnalyserPlayer APlayer = {});

} // namespace tavrin
