#pragma once

// The window "Rename Files": a rename template chosen and its effect previewed on the selected files (old and
// new names side by side, or the tree of new folders), each file renamed or left, then run. The preview is
// computed by a worker and shown when it arrives; the run goes on a worker with a connection of its own, the
// window showing its progress, and the playing file is let go and taken up again at its new path.

#include "services/rename/FRW_TemplateHandling.h"
#include "services/rename/RenamePreview.h"
#include "services/rename/RenameRunner.h"

#include "core/helpers/KVXTrack.h"
#include "platform/ado/AdoConnection.h"
#include "ui/forms/UIBaseForm.h"

#include <QAbstractTableModel>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QStandardItemModel;
class QToolButton;
class QTreeView;

namespace tavrin {

class IPLSDataModule;

class TFunctionThread;

// One file the window is given: its path, library row and cached track (when the cache holds it).
struct TRenameWizardFile
{
  QString Path;
  int DetailID = -1;
  std::optional<TKVXTrack> Track;
};

// The file list: two rows per file, its new path first, then its current one in grey.
class TRenamePreviewModel : public QAbstractTableModel
{
public:
  explicit TRenamePreviewModel(QObject *AParent = nullptr) : QAbstractTableModel(AParent) {}
  void SetRows(std::vector<TRenamePreviewItem> ARows, TRenameMode AMode);
  std::vector<TRenamePreviewItem> &Rows() { return FRows; }
  void SetFolderMode(bool AValue);
  // Toggles rename and leave of the file a row belongs to.
  void ToggleKind(int ARow);
  void SetKind(int ARow, quint8 AKind);
  void SetAllKinds(quint8 AKind);
  static int FileOfRow(int ARow) { return ARow / 2; }

  int rowCount(const QModelIndex &AParent = QModelIndex()) const override;
  int columnCount(const QModelIndex &AParent = QModelIndex()) const override;
  QVariant data(const QModelIndex &AIndex, int ARole) const override;
  QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override;
  Qt::ItemFlags flags(const QModelIndex &AIndex) const override;
  bool setData(const QModelIndex &AIndex, const QVariant &AValue, int ARole) override;

private:
  std::vector<TRenamePreviewItem> FRows;
  TRenameMode FMode = rmRename;
  bool FFolderMode = false;
};

class TNewFRWForm : public TUIBaseForm
{
public:
  explicit TNewFRWForm(QWidget *AOwner = nullptr);
  ~TNewFRWForm() override;

  // Opens the window on the files with the template (the last one used when it does not exist), without a
  // nested event loop. ADone hears whether files were renamed and whether the mode was copying.
  static TNewFRWForm *ShowFRW(QWidget *AOwner, std::vector<TRenameWizardFile> AFiles, const QString &ATemplate,
                              std::function<void(bool ARenamed, bool ACopyMode)> ADone = {});

  // The library the run writes to and the preview reads the volumes from; a preview made before is made anew.
  void SetConnectParams(std::optional<TAdoConnectParams> AParams);
  // The play queue told of the moved files; the program's own (the global object's) when none is set.
  void SetPlayQueue(std::function<IPLSDataModule *()> AQueue) { FPlayQueue = std::move(AQueue); }
  const TFRW_TemplateHandling &Template() const { return *FTemplate; }
  TRenamePreviewModel &PreviewModel() { return *FModel; }
  QStackedWidget *Pages() const { return FPages; }
  // Called each time a preview is shown.
  void SetPreviewShown(std::function<void()> AShown) { FPreviewShown = std::move(AShown); }
  bool PreviewReady() const { return FPreviewReady; }
  // The rows of the last run, once it ended.
  const std::vector<TRenameJobItem> &RunItems() const { return FRunItems; }

  void LoadTemplateFile(const QString &AFile);
  void SetMode(TRenameMode AMode);
  void SetDestination(const QString &AFolder);
  void UpdatePreview();

protected:
  void closeEvent(QCloseEvent *AEvent) override;

private:
  void BuildWindow();
  void FillTemplateCombo();
  void ShowPreview(std::vector<TRenamePreviewItem> ARows, quint64 AGeneration);
  void BuildFolderTree();
  void ShowFilesPage(bool AFiles);
  void AcceptRun();
  void StartRun();
  void RunDone();

  std::unique_ptr<TFRW_TemplateHandling> FTemplate;
  QString FActiveTemplate;
  QStringList FTemplateList;
  std::vector<TRenameWizardFile> FFiles;
  std::function<void(bool, bool)> FDone;
  std::function<void()> FPreviewShown;
  std::optional<TAdoConnectParams> FConnectParams;
  std::function<IPLSDataModule *()> FPlayQueue;
  TRenamePreviewModel *FModel = nullptr;
  QStandardItemModel *FFolderModel = nullptr;
  TFunctionThread *FPreviewThread = nullptr;
  TFunctionThread *FRunThread = nullptr;
  quint64 FGeneration = 0;
  bool FPreviewReady = false;
  bool FRunning = false;
  std::vector<TRenameJobItem> FRunItems;
  QString FSuspendedFile;
  bool FSuspendedPlaying = false;

  QToolButton *FFoldersButton = nullptr;
  QToolButton *FFilesButton = nullptr;
  QToolButton *FPanelButton = nullptr;
  QLabel *FPreviewHeader = nullptr;
  QStackedWidget *FPages = nullptr;
  QTreeView *FFileView = nullptr;
  QTreeView *FFolderView = nullptr;
  QComboBox *FActionCombo = nullptr;
  QPushButton *FApplyToAll = nullptr;
  QLabel *FWarning = nullptr;
  QWidget *FSettingsPanel = nullptr;
  QComboBox *FTemplateCombo = nullptr;
  QLineEdit *FDestination = nullptr;
  QPushButton *FBrowse = nullptr;
  QRadioButton *FRenameRadio = nullptr;
  QRadioButton *FMoveRadio = nullptr;
  QRadioButton *FCopyRadio = nullptr;
  QProgressBar *FProgress = nullptr;
  QPushButton *FOK = nullptr;
  QPushButton *FCancel = nullptr;
};

} // namespace tavrin
