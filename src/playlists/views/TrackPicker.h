#pragma once

// The library track picker: the library's tree on the left, the tracks of the chosen node (or of a search over the
// whole library) on the right, and two buttons for files and folders outside the library. It answers library
// tracks by id and file name, outside files, or a folder; with check boxes on the tree, every checked node.

#include "core/helpers/SQLCondition.h"
#include "database/DatabaseConnection.h"
#include "database/VTManager.h"
#include "viewkit/pickers/TrackPickerTree.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class QTreeView;

namespace tavrin {

class TDBLCatalogueCells;

// One result of SelectTracksEx: a track (ID its detail id, -1 when not known) or a folder (IsDir).
struct TSelectResultItem
{
  int ID = -1;
  QString Filename;
  bool IsDir = false;
};

class TSelectDBTrackForm : public QDialog, public TVTTree
{
public:
  enum TSelectedType { stLibrary = 0, stCancel = 0, stTracks = 1, stFiles = 2, stFolder = 3 };

  // ACheckSupport: check boxes on the tree (SelectTracksEx).
  TSelectDBTrackForm(QWidget *AParent, bool ACheckSupport);
  ~TSelectDBTrackForm() override;

  // What SelectTracks answers: 0 cancelled, 1 library tracks (ids and files), 2 outside files, 3 a folder.
  struct TPicked
  {
    int Type = stCancel;
    QList<int> IDs;
    QStringList Files;
    QString Folder;
  };
  using TPickedHandler = std::function<void(const TPicked &APicked)>;
  // What SelectTracksEx answers: false on Cancel (AItems empty).
  using TPickedExHandler = std::function<void(bool AAccepted, const QList<TSelectResultItem> &AItems)>;

  // Both open the picker modal to its parent's window and return at once; ADone gets the answer when it closes,
  // and the dialog then deletes itself.
  // AFilter replaces the open dialog's filter when not empty; AShowOutside shows the two buttons for files outside
  // the library.
  static TSelectDBTrackForm *SelectTracks(const QString &AFilter, bool AShowOutside, QWidget *AParent,
                                          TPickedHandler ADone);
  // Every checked node (a folder as one item, other nodes as their tracks), or the selected tracks, or the
  // outside files or folder.
  static TSelectDBTrackForm *SelectTracksEx(QWidget *AParent, TPickedExHandler ADone);
  // One track: ADone gets the id of the first selected track, -1 on Cancel. A search text not empty selects the
  // tree's node of type ANodeType for it; a tree without that node has the text searched for at once.
  static TSelectDBTrackForm *SelectTrack(const QString &ASearchText, int ANodeType, QWidget *AParent,
                                         std::function<void(int AID)> ADone);

  // The library filter every fill of the track list is narrowed by (the database track list's quick filter);
  // nullptr puts the program's own back.
  static void SetLibraryFilterSource(std::function<TSQLCondition()> ASource);

  // The condition of a search: the text taken literally ("%", "_" and the escape character too) anywhere in any
  // of the searched text columns, ignoring case.
  static TSQLCondition SearchCondition(TDatabaseType AEngine, const QString &AText);

  void SetFilter(const QString &AFilter) { FFilter = AFilter; }
  const QString &Filter() const { return FFilter; }
  void SetOutsideButtonsVisible(bool AVisible);
  // The open dialog and the folder browser of the two outside buttons (tests answer in their place).
  void SetFileChooser(std::function<QStringList()> AChooser) { FChooseFiles = std::move(AChooser); }
  void SetFolderChooser(std::function<QString()> AChooser) { FChooseFolder = std::move(AChooser); }

  // Fills the track list with the tracks of a condition, as a node or a search gives it.
  void ShowTracks(const TSQLCondition &AWhere);
  void Search();
  bool IsLoading() const { return FLoading; }
  // What OK answers, as SelectTracks and SelectTracksEx give it.
  int Collect(QList<int> &AIDs, QStringList &AFiles, QString &AFolder) const;
  QList<TSelectResultItem> CollectEx() const;
  // The selected tracks' ids in selection order.
  QList<int> SelectedIDs() const;
  void UpdateOKButton();

  ITrackPickerTree &LibraryTree() const { return *FLibraryTree; }
  QTreeView *TrackView() const { return FView; }
  QLineEdit *SearchEdit() const { return FSearch; }
  QPushButton *OKButton() const { return FOK; }
  QPushButton *AddFilesButton() const { return FAddFiles; }
  QPushButton *AddFolderButton() const { return FAddFolder; }
  int SelectedType() const { return FSelectedType; }

  // TVTTree.
  TTrackNodeModel &NodeModel() override { return *FModel; }
  QItemSelectionModel *SelectionModel() const override;
  int SortColumn() const override { return -1; }
  bool SortAscending() const override { return true; }
  void SetSortColumn(int, bool) override {}
  void SetChangeEventsEnabled(bool) override {}
  void ScrollToNode(TTrackNodeModel::TNode ANode, bool ASelect) override;
  void SetNodeExpanded(TTrackNodeModel::TNode, bool) override {}

  void done(int AResult) override;

private:
  void TreeSelectionChanged();
  void ChooseOutsideFiles();
  void ChooseOutsideFolder();

  std::unique_ptr<TTrackNodeModel> FModel;
  std::shared_ptr<TDBLCatalogueCells> FCells;
  std::unique_ptr<ITrackPickerTree> FLibraryTree;
  std::function<QStringList()> FChooseFiles;
  std::function<QString()> FChooseFolder;
  QTreeView *FView = nullptr;
  QLineEdit *FSearch = nullptr;
  QPushButton *FOK = nullptr;
  QPushButton *FAddFiles = nullptr;
  QPushButton *FAddFolder = nullptr;
  QToolBar *FToolbar = nullptr;
  QString FFilter;
  QStringList FOutsideFiles;
  QString FOutsideFolder;
  int FSelectedType = stLibrary;
  bool FCheckSupport = false;
  bool FLoading = false;
  int FLoadSerial = 0;
};

} // namespace tavrin
