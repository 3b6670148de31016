#pragma once

// "Export/Import Player Data": the play data of the database in use written to an exchange file, or such a file
// read, each of its items shown beside the library row it was matched to, and the entries the user keeps
// written into the database and the tags on OK. The review list is a view over the entries (a large file scrolls
// without one widget per row).

#include "services/dbadmin/playdata/PlayDataImport.h"
#include "ui/forms/UIBaseForm.h"

#include <QAbstractTableModel>
#include <QDate>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeView;

namespace tavrin {

class TAdoConnection;

// The entries as the list's columns show them.
class TPlayDataModel : public QAbstractTableModel
{
public:
  enum { ColumnCount = 15 };
  explicit TPlayDataModel(QObject *AParent) : QAbstractTableModel(AParent) {}
  void SetEntries(std::vector<TPlayDataEntry> AEntries);
  std::vector<TPlayDataEntry> &Entries() { return FEntries; }
  void SetShowPath(bool AShow);
  void EntriesChanged();

  int rowCount(const QModelIndex &AParent = {}) const override { return AParent.isValid() ? 0 : int(FEntries.size()); }
  int columnCount(const QModelIndex &AParent = {}) const override { return AParent.isValid() ? 0 : ColumnCount; }
  QVariant data(const QModelIndex &AIndex, int ARole) const override;
  QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override;

private:
  QString Name(const QString &AFile) const;
  std::vector<TPlayDataEntry> FEntries;
  bool FShowPath = true;
};

// What the window reaches outside itself: the connection of the database in use, the file dialogs and the two
// pickers (each answers through its callback, -1 when cancelled).
struct TPlayDataWindowContext
{
  std::function<TAdoConnection &()> Connection;
  std::function<QString(QWidget *AOwner, bool ASave)> ChooseFile;
  std::function<void(QWidget *AOwner, const QString &ATitle, std::function<void(int)> ADone)> PickTrack;
  std::function<void(QWidget *AOwner, std::function<void(int)> ADone)> PickSubtrack;
  QDate Today;  // the export's "today" (the current date when not set)
};

class TExportImportPlayDataForm : public TUIBaseForm
{
public:
  TExportImportPlayDataForm(QWidget *AOwner, TPlayDataWindowContext AContext);
  ~TExportImportPlayDataForm() override;

  // Opens the window modally and, on OK, exports or applies the import.
  static void ExportImportPlaydata(QWidget *AOwner, TPlayDataWindowContext AContext);
  void ProcessResult();

  void RadioHandler();
  void ExportTypeComboBoxChange();
  void BrowseActionExecute();
  // Reads the file of the "Selected file" box into the list.
  void LoadImportFile();
  void SelectTracksActionExecute();
  void ActionComboBoxChange();

  QRadioButton *ExportToFileRadioButton() const { return FExportRadio; }
  QRadioButton *ImportFromFileRadioButton() const { return FImportRadio; }
  QComboBox *ExportTypeComboBox() const { return FExportType; }
  QDateEdit *DateTimePicker() const { return FDate; }
  QLineEdit *FilenameEdit() const { return FFilename; }
  QTreeView *List() const { return FList; }
  TPlayDataModel *Model() const { return FModel; }
  QLabel *ItemsLabel() const { return FItemsLabel; }
  QLabel *MatchedItemsLabel() const { return FUnmatchedLabel; }
  QCheckBox *RecalculatePCNTCheckBox() const { return FRecalc; }
  QCheckBox *ShowPathCheckBox() const { return FShowPath; }
  QCheckBox *UpdateTagsCheckBox() const { return FUpdateTags; }
  QComboBox *ActionComboBox() const { return FAction; }
  QPushButton *SelectTrackButton() const { return FSelectTrack; }

  void accept() override;

private:
  void ListChanged();
  void Select(int ARow, int ADetailID);

  TPlayDataWindowContext FContext;
  QRadioButton *FExportRadio, *FImportRadio;
  QLabel *FExportTypeLabel, *FSelectedFileLabel, *FActionLabel, *FItemsLabel, *FUnmatchedLabel;
  QComboBox *FExportType, *FAction;
  QDateEdit *FDate;
  QLineEdit *FFilename;
  QPushButton *FBrowse, *FSelectTrack;
  QTreeView *FList;
  TPlayDataModel *FModel;
  QCheckBox *FRecalc, *FShowPath, *FUpdateTags;
  QString FExportFile;
};

// "Select Subtrack": one subtrack of the library, grouped by the album of its file.
class TSelectSubtrackForm : public TUIBaseForm
{
public:
  TSelectSubtrackForm(QWidget *AOwner, TAdoConnection &AConnection);
  ~TSelectSubtrackForm() override;
  // The chosen subtrack's detail id through ADone, -1 on Cancel; the window opens modally and deletes itself.
  static TSelectSubtrackForm *SelectSubtrack(QWidget *AOwner, TAdoConnection &AConnection, std::function<void(int)> ADone);
  // The first selected subtrack's id, -1 without one.
  int GetResult() const;
  // The incremental search: the first album group whose album begins with AText.
  bool SearchAlbum(const QString &AText);

  QTreeView *List() const { return FList; }
  QPushButton *OKButton() const { return FOK; }

protected:
  void keyPressEvent(QKeyEvent *AEvent) override;
  void done(int AResult) override;

private:
  QTreeView *FList;
  QPushButton *FOK;
  QString FTyped;
};

// "PlayDataExport" among the tool windows (registered with the database window), on the main connection the
// callback gives.
void RegisterPlayDataWindow(std::function<TAdoConnection *()> AConnection);

} // namespace tavrin
