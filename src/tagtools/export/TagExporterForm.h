#pragma once

// "Export/Import Tags": the source files and the destination files side by side, each destination paired with
// the source beside it. OK copies the complete tags of every source onto the destination at its position, on a
// worker behind the tag progress window; the destinations' rows, albums, artists and genres follow.
//
//   TTagExporterForm::ExportTags(owner, selectedFiles, [](bool AStarted) { ... });

#include "libraryupdate/LibraryModules.h"
#include "tagtools/export/TagExportPairs.h"
#include "ui/forms/UIBaseForm.h"

#include <QAbstractTableModel>

#include <functional>

class QAction;
class QTreeView;

namespace tavrin {

// One side of the pairs as a list: the pairing number, the file name (the full path as its hint) and, for the
// destinations, the row's browse button. Odd rows (second, fourth ...) take the style's odd-row colour.
class TTagExportListModel : public QAbstractTableModel
{
public:
  TTagExportListModel(const TTagExportPairs &APairs, bool ADestination, QObject *AParent);

  static constexpr int ColNumber = 0, ColFile = 1, ColBrowse = 2;

  int rowCount(const QModelIndex &AParent = QModelIndex()) const override;
  int columnCount(const QModelIndex &AParent = QModelIndex()) const override;
  QVariant data(const QModelIndex &AIndex, int ARole) const override;
  QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override;
  bool setHeaderData(int ASection, Qt::Orientation AOrientation, const QVariant &AValue, int ARole) override;
  // The pairs changed: the list shows them anew.
  void Reset();

private:
  const QList<TTagExportRow> &Rows() const;

  const TTagExportPairs &FPairs;
  bool FDestination;
  QStringList FHeaders;
};

class TTagExporterForm : public TUIBaseForm
{
  Q_OBJECT

public:
  explicit TTagExporterForm(QWidget *AOwner);
  ~TTagExporterForm() override;

  // Opens the dialog window-modal over AOwner with AFiles (those that exist) as its source files; after OK the
  // copy runs (ApplyChanges, the rows and albums through AModules) and ADone hears true once it ended, after
  // Cancel false at once.
  static TTagExporterForm *ExportTags(QWidget *AOwner, const QStringList &AFiles, std::function<void(bool)> ADone,
                                      const TLibraryModules &AModules = {});

  const TTagExportPairs &Pairs() const { return FPairs; }
  QTreeView *SourceList() const { return FSourceList; }
  QTreeView *DestinationList() const { return FDestList; }
  QAction *Action(const char *AName) const;

  void AddSourceFiles(const QStringList &AFiles);
  // The files fill destination rows from the first selected one (or the first row) down; the rest are dropped.
  void AddDestinationFiles(const QStringList &AFiles);
  // Every audio file below AFolder, found on a worker, then added as sources or destinations; FolderAdded after.
  void AddFolder(const QString &AFolder, bool ADestination);
  void RemoveSelectedSources();
  void MoveFocused(bool ADestination, int ADelta);
  void ClearSelectedDestinations();
  // The focused destination row (or the one given) takes AFile.
  void SetDestination(const QString &AFile, int ARow = -1);

  // The copy of every pair on a worker behind the tag progress window; AFinished once it ended and the views
  // were told to refresh. The rows and albums follow through AModules.
  static void ApplyChanges(const QList<QPair<QString, QString>> &APairs, QWidget *AOwner,
                           std::function<void()> AFinished = {}, const TLibraryModules &AModules = {});

Q_SIGNALS:
  void FolderAdded();

private:
  void ChooseFiles(bool ADestination);
  void ChooseFolder(bool ADestination);
  void BrowseDestination(int ARow);
  // The lists show the pairs anew, with the focus on AFocus (-1: kept where it can be) of the changed list.
  void Refresh(bool ADestination, int AFocus = -1);
  void UpdateActions();
  QList<int> SelectedRows(QTreeView *AList) const;

  TTagExportPairs FPairs;
  TTagExportListModel *FSourceModel = nullptr;
  TTagExportListModel *FDestModel = nullptr;
  QTreeView *FSourceList = nullptr;
  QTreeView *FDestList = nullptr;
  // True while one list scrolls the other.
  bool FChanging = false;
};

// Registers the dialog as the "TagExporter" tool window the export command opens: the request's files, else the
// selection of the library list (unless the music information pane is shown), are its source files.
void InstallTagExporterCommand(TLibraryModules AModules);

} // namespace tavrin
