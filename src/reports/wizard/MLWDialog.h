#pragma once

// The report wizard: the tracks to list (the track list's selection or a library search), a template, its
// preview and the saved report. Three pages: the choice of data, the query builder, the result.
//
//   TMLWDataModule data(connection, engine);
//   TMLWDialog wizard(owner, data, false, false);
//   wizard.AddSelectedTrack(file, id);   // for each selected track, until it answers false
//   wizard.exec();

#include "database/DatabaseConnection.h"
#include "core/helpers/SQLCondition.h"
#include "services/reports/wizard/ReportWizardData.h"
#include "ui/forms/AbstractWizardDialog.h"

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;

namespace tavrin {
class TAdoConnection;
class TQueryBuilderFrame;
class TWebView;
} // namespace tavrin

namespace tavrin::reports {

// The connection the wizard's reports read, for as long as it is open.
class TMLWDataModule
{
public:
  TMLWDataModule(TAdoConnection &AConnection, TDatabaseType AEngine) : FConnection(AConnection), FEngine(AEngine) {}
  TAdoConnection &Connection() const { return FConnection; }
  TDatabaseType Engine() const { return FEngine; }

private:
  TAdoConnection &FConnection;
  TDatabaseType FEngine;
};

class TMLWDialog;

class TMLWChooseDataPageFrame : public TAbstractWizardPageFrame
{
public:
  TMLWChooseDataPageFrame(TMLWDialog *AOwner);
  // Adds a row; at the limit the user is told once and the answer is false.
  bool AddFile(const QString &AFilename, int AID);
  QList<int> Ids() const;
  void RemoveSelected();
  int GetPreviousStep() override { return kNoStep; }
  int GetNextStep() override;

  QRadioButton *rdDatabase, *rdSelection;
  QTreeWidget *VST;
  QPushButton *RemoveButton;

private:
  void UpdateList();
};

class TMLWQueryBuilderPageFrame : public TAbstractWizardPageFrame
{
public:
  TMLWQueryBuilderPageFrame(TMLWDialog *AOwner);
  ~TMLWQueryBuilderPageFrame() override;
  void ShowTask() override;
  int GetPreviousStep() override;
  int GetNextStep() override;
  // Keeps the query in its file (when leaving the page forward).
  void StoreQuery();
  TSQLCondition Condition() const;
  TQueryBuilderFrame *Frame() const { return FFrame; }

private:
  TMLWDialog *FDialog;
  TQueryBuilderFrame *FFrame;
  QString FFilename;
  bool FInitialized = false;
};

class TMLWResultPageFrame : public TAbstractWizardPageFrame
{
public:
  TMLWResultPageFrame(TMLWDialog *AOwner, const TMLWDataModule &AData);
  // Fills the template list for the type (a recent template decides the type and is selected).
  void PopulateTemplateList(TReportType AType, const QString &ALastTemplate = QString());
  QString SelectedTemplate() const;
  void Preview();
  void Browse();
  // False when the user cancelled or nothing was saved.
  bool Save();
  void EditTemplate();
  void ShowBrowserArea();
  int GetPreviousStep() override;
  int GetNextStep() override { return kWizardEnd; }
  bool SavedReport() const { return FSavedReport; }
  bool OperationCancelled() const { return FOperationCancelled; }

  QRadioButton *rdTypeHTML, *rdTypeText, *rdTypeOther;
  QListWidget *lbTemplates;
  QLineEdit *DestinationDirectoryEdit;
  QStackedWidget *ResultArea;
  TWebView *ResultWebBrowser;
  QPlainTextEdit *ResultMemo;
  QLabel *ErrorsLabel;
  QPushButton *PreviewButton, *BrowseButton, *SaveButton, *EditTemplateButton;
  // Asks for the report's file (caption, start name, filter); empty when cancelled. Tests answer here.
  std::function<QString(const QString &, const QString &, const QString &)> AskFileName;

private:
  TReportType CheckedType() const;
  void ShowResult(TReportType AType, const QString &AText, const QString &AFile);
  void ShowErrors(const QStringList &AErrors);

  TMLWDialog *FDialog;
  const TMLWDataModule &FData;
  QStringList FTemplateFileNameList;
  QString FTemplatesDirectory;
  TReportPreviewFiles FPreviews;
  bool FSavedReport = false;
  bool FOperationCancelled = false;
};

class TMLWDialog : public TAbstractWizardDialog
{
public:
  // AForceDB opens on the library search, AForceFL on the selection.
  TMLWDialog(QWidget *AOwner, const TMLWDataModule &AData, bool AForceDB, bool AForceFL);
  ~TMLWDialog() override;
  // Copies one selected track; false once the list is full.
  bool AddSelectedTrack(const QString &AFilename, int AID);
  // After the selection was copied: the data the command forces.
  void SelectionCopied();

  bool GetIsDatabaseData() const;
  TSQLCondition GetWhereClause() const;
  int CopiedTrackCount() const { return FCopied; }
  bool GetForceDB() const { return FForceDB; }
  bool GetForceFL() const { return FForceFL; }

  void StartWizard() override;
  void ShowCurrentStep() override;
  void Next() override;
  void Back() override;
  void FinishWizard() override;

  TMLWChooseDataPageFrame *ChoosePage() const { return FChoose; }
  TMLWQueryBuilderPageFrame *QueryPage() const { return FQuery; }
  TMLWResultPageFrame *ResultPage() const { return FResult; }

private:
  bool FForceDB, FForceFL;
  int FCopied = 0;
  TMLWChooseDataPageFrame *FChoose;
  TMLWQueryBuilderPageFrame *FQuery;
  TMLWResultPageFrame *FResult;
};

// The tool window "ReportWizard": the mode "FileList" opens on the selection, "Library" on a library search; the
// request's Files with their ids (the Argument) are the selection. Reads the program's main connection.
void RegisterReportWizard();

} // namespace tavrin::reports
