#pragma once

// The collapsible filter panel above a library view (the music explorer's, and the base of the album and artist
// filters): the libraries and volumes ticked in a drop-down tree and one condition row of the query windows. It
// yields one condition with its values bound (GetSQLArgument) and keeps its state in three settings and in a
// small query file in the user's data folder ("MediaLibrary.xml" for the music explorer). The owning view wires
// Apply and Reset to its own refresh and reset.

#include "core/events/TavrinEvent.h"
#include "core/helpers/SQLCondition.h"

#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace tavrin {

class TAdoConnection;
class TQWJCaptionPanel;
class TQWJDropDownTree;
class TQuickFilterConditionRow;

// The query editor of the filters' advanced mode: the query windows' by default (without one the advanced
// commands say they are not available).
class IFilterQueryEditor
{
public:
  virtual ~IFilterQueryEditor() = default;
  // Opens the editor on the query file (AEdit: the query kept there; else a new one, written there on OK) and
  // returns at once; ADone gets, when the editor closes, whether it was OK and the query's condition and
  // description.
  using TDone = std::function<void(bool AAccepted, const TSQLCondition &ASQL, const QString &ADescription)>;
  virtual void EditFilterQuery(QWidget *AOwner, const QString &AFile, bool AEdit, TDone ADone) = 0;
  // Reads a stored query: its condition, description and readable text; false when the file cannot be read.
  virtual bool LoadStoredQuery(const QString &AFile, TSQLCondition &ASQL, QString &ADescription, QString &AText) = 0;
};

class TFilterFrame : public QWidget
{
  Q_OBJECT

public:
  explicit TFilterFrame(QWidget *AParent = nullptr);
  ~TFilterFrame() override;

  // The readable filter: the condition row's text, else the ticked volumes' (a placeholder beginning with "<"
  // gives nothing).
  virtual QString GetFilterDescription() const;
  virtual void SetCollapsed(bool ACollapsed);
  bool Collapsed() const;
  // Called each time AdvancedMode is set.
  virtual void AdvancedModeChanged() {}
  // The ticked volumes' condition and the row's, joined by AND; in advanced mode the stored query's. The
  // description goes to the status bar.
  virtual TSQLCondition GetSQLArgument(bool AIgnorePictures) const;
  // Simple mode, nothing ticked or chosen, the row at its first field.
  virtual void ResetFilter();
  // Writes the state file (deleted when the row yields no condition) and the three settings.
  virtual void SaveFilterState(const QString &AFileName);

  bool AdvancedMode() const { return FAdvancedMode; }
  void SetAdvancedMode(bool AValue);
  // "Advanced...": a new query in a new temporary file; after OK with a condition the filter is in advanced mode
  // and applied. "New Query..." the same without applying; "Edit..." the query of the filter's file.
  // "Standard...": back to simple mode, reset. A cancelled editor leaves everything as it was.
  void AdvancedModeActionExecute();
  void NewQueryActionExecute();
  void EditQueryActionExecute();
  void SimpleModeActionExecute();
  // The panel's menu, made again each time it opens: the mode commands of the mode, then one entry per stored
  // query (its description; its file as hint), which LoadStoredQuery runs. The stored queries are those read last
  // in the background (when the frame is made, when a query was saved, and each time the menu opens).
  QMenu *BuildPopupMenu();
  // Reads the list of stored queries in the background; StoredQueriesRead tells when a read came in.
  void ReadStoredQueries();
  const QList<std::pair<QString, QString>> &StoredQueries() const { return FStoredQueries; }
  int StoredQueriesRead() const { return FStoredQueriesRead; }
  // Advanced mode on the stored query's file (Edit... then edits it in place), applied when it has a condition.
  void LoadStoredQuery(const QString &AFile);
  QString FilterFilename() const { return FFilterFilename; }
  // The editor of the advanced mode's queries (the query windows' unless replaced; nullptr: none).
  void SetQueryEditor(std::shared_ptr<IFilterQueryEditor> AEditor) { FQueryEditor = std::move(AEditor); }
  QPushButton *AdvancedButton() const { return FAdvancedButton; }
  QPlainTextEdit *QueryMemo() const { return FQueryMemo; }

  // The tree's current library and volume become the filter's.
  void UpdateFilter();
  // Selects the filter's library and volume in the tree again and gives the row its remembered indexes.
  void RestoreFilter();
  // Refills the tree from the database (the main connection by default).
  void RethinkLibraries(TAdoConnection *AConnection = nullptr);
  // Refills the tree with nothing selected.
  void RebuildFilter();
  // A library or volume was added, deleted or renamed: the tree is refilled, keeping what was current.
  void LibrariesChanged();
  // What a browser's filter does on the events about filters and libraries: rebuilt, its libraries followed, or
  // reset and its state saved to AStateFile. False for any other event.
  bool FollowFilterEvent(TTavrinEvent AEventType, const QString &AStateFile);
  // The music explorer's restore: the settings, then the state file "MediaLibrary.xml".
  void RestoreCustomViewFilter();

  // The state file of a name: in the user's data folder.
  static QString StateFilePath(const QString &AFileName);
  // Reads the state file into the row; a missing or unreadable file leaves the row as it was.
  void ReadFilterStateFile(const QString &AFileName);

  TQWJCaptionPanel *CaptionPanel() const { return FPanel; }
  TQWJDropDownTree *VolumeTree() const { return FTree; }
  TQuickFilterConditionRow *ConditionRow() const { return FRow; }
  QPushButton *ApplyButton() const { return FApply; }
  QPushButton *ResetButton() const { return FReset; }
  int SelectedLibraryID() const { return FSelectedLibraryID; }
  int SelectedVolumeID() const { return FSelectedVolumeID; }

Q_SIGNALS:
  void ApplyClicked();
  void ResetClicked();
  // The caption panel's close button.
  void CloseClicked();

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
  // The state file and the tree's library and volume remembered, without any view's settings.
  void SaveStateFile(const QString &AFileName);
  // A view's stored library, volume and ticked volumes, then its state file.
  void RestoreStoredFilter(int ALibraryID, int AVolumeID, const QString &AVolumes, const QString &AFileName);

private:
  void WriteFilterStateFile(const QString &AFileName);
  void ShowDescription() const;
  // Opens the editor on AFile; after OK the query is taken and, with a condition, the filter goes to advanced
  // mode (applied when AApply). On Cancel the filter's file is APreviousFile again.
  void RunQueryEditor(const QString &AFile, bool AEdit, bool AApply, const QString &APreviousFile);

  TQWJCaptionPanel *FPanel = nullptr;
  TQWJDropDownTree *FTree = nullptr;
  TQuickFilterConditionRow *FRow = nullptr;
  std::shared_ptr<IFilterQueryEditor> FQueryEditor;
  QPlainTextEdit *FQueryMemo = nullptr;
  QPushButton *FApply = nullptr;
  QPushButton *FReset = nullptr;
  QPushButton *FAdvancedButton = nullptr;
  QAction *FAdvancedModeAction = nullptr, *FSimpleModeAction = nullptr, *FNewQueryAction = nullptr,
          *FEditQueryAction = nullptr;
  QString FFilterFilename;
  TSQLCondition FAdvancedSQL;
  QString FAdvancedDescription;
  bool FAdvancedMode = false;
  int FSelectedReleaseType = -1;
  int FSelectedRating = -1;
  int FSelectedLibraryID = -1;
  int FSelectedVolumeID = -1;
  // Captions and files of the stored queries; the read asked for last (older answers are dropped).
  QList<std::pair<QString, QString>> FStoredQueries;
  int FStoredQueriesAsked = 0;
  int FStoredQueriesRead = 0;
};

} // namespace tavrin
