#pragma once

// "Edit Template": a rename template built as a chain of rows, the folder rows from the top folder down and the
// file row last, each row a list of fields edited in "Edit File/Folder Item"; the destination folder and the
// rename mode with it. "Save" writes the changed template into the rename-template folder; "Save As..." writes it
// under a new description. No event loop of its own: the windows free themselves once closed.
//
// Keys on the rows: Insert adds a folder row, Return (or a double click) edits, Delete removes, Ctrl+Up and
// Ctrl+Down move the selected row's fields.
//
// The editor is a wizard page as well: inside a step-by-step dialog it lets the user on only while the last row
// is the file row, and a changed template is saved or left as the user says before the page is left.

#include "services/rename/FRW_TemplateHandling.h"
#include "services/rename/ParseObject.h"
#include "ui/forms/AbstractWizardPageFrame.h"
#include "ui/forms/UIBaseForm.h"

#include <functional>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTreeView;

namespace tavrin {

struct TFRWTemplateRow
{
  TFRW_NodeInfo Fields;
  bool IsFile = false;
};

class TFileRenameWizardCustomFolderFrame : public TAbstractWizardPageFrame, public IWizardPageValidation
{
public:
  // AOwner: the wizard whose page this is, or the window that shows it (the page then shows at once).
  explicit TFileRenameWizardCustomFolderFrame(QWidget *AOwner);
  ~TFileRenameWizardCustomFolderFrame() override;

  // True when the frame is no wizard's page.
  bool GetWizardNA() const { return GetWizardMainForm() == nullptr; }
  int GetPreviousStep() override;
  // The next step only while the last row is the file row.
  int GetNextStep() override;
  // Before the page is left: true when the template is unchanged, or saved (Yes: under the active template's
  // name, through "Save As..." when there is none) or left unsaved (No) as the user answers; Cancel keeps the
  // page. A copy or move without an existing destination folder keeps the page with AMessage.
  bool CheckTemplateState(QString &AMessage);
  bool ValidatePage(QString &AMessage) override { return CheckTemplateState(AMessage); }

  // Loads the template file; unless AMode is rmNoChange the template takes that mode. A template without a name
  // starts as a new one with the title as its file row. Raises ERenameTemplateError for a file that is none.
  void ParseTemplate(const QString &AFilename, TRenameMode AMode);
  void Init(const QString &AFilename, TRenameMode AMode) { ParseTemplate(AFilename, AMode); }
  // The rows, destination (when it is an existing folder), name and mode as the template.
  void FoldersToTemplate();
  // When changed: the template written under AFilename's name into the rename-template folder.
  void DoSaveTemplate(const QString &AFilename);
  const TFRW_Template &GetTemplate() const { return FTemplate.Template(); }
  // The first row is a folder row and the files are moved or copied.
  bool HasFolders() const;
  bool Changed() const { return FFormChanged; }
  QString ActiveTemplate() const { return FActiveTemplate; }
  // Called after a template was loaded or saved under a new name.
  void SetOnLoadTemplate(std::function<void()> AHandler) { FOnLoadTemplate = std::move(AHandler); }

  const std::vector<TFRWTemplateRow> &Rows() const { return FRows; }
  // The row's text: prefix, "{" field name "}", suffix and the length limit in brackets, of each field.
  QString RowText(const TFRWTemplateRow &ARow) const;
  int SelectedRow() const;
  void SelectRow(int ARow);
  TRenameMode Mode() const;

  QTreeView *VST() const { return FVST; }
  QComboBox *TemplateComboBox() const { return FTemplateCombo; }
  QLabel *TemplateNameLabel() const { return FTemplateName; }
  QLineEdit *DestinationEdit() const { return FDestination; }
  QRadioButton *RenameRadioButton() const { return FRename; }
  QRadioButton *MoveRadioButton() const { return FMove; }
  QRadioButton *CopyRadioButton() const { return FCopy; }
  QAction *AddFolderAction() const { return FAddFolder; }
  QAction *RemoveFolderAction() const { return FRemoveFolder; }
  QAction *EditAction() const { return FEdit; }
  QAction *ClearAction() const { return FClear; }
  QAction *MoveUpAction() const { return FUp; }
  QAction *MoveDownAction() const { return FDown; }
  QAction *SaveAsAction() const { return FSaveAs; }
  // Asked before a row is removed or the rows cleared; the default shows a Yes/No box.
  void SetConfirm(std::function<bool(const QString &)> AConfirm) { FConfirm = std::move(AConfirm); }

private:
  void RowsChanged(int ASelect);
  void UpdateControls();
  void FillTemplateCombo();
  void SetMode(TRenameMode AMode);
  void AddFolderExecute();
  void EditExecute();
  void RemoveExecute();
  void ClearExecute();
  void MoveExecute(int AStep);
  // AAfterSave runs once the template was saved under the chosen name.
  void SaveAsExecute(std::function<void()> AAfterSave = {});
  bool LastRowIsFile() const { return !FRows.empty() && FRows.back().IsFile; }
  static TFRWTemplateRow TitleFileRow();

  TFRW_TemplateHandling FTemplate;
  TFRWParserObject FFieldNames;
  std::vector<TFRWTemplateRow> FRows;
  QStringList FTemplateList;
  QString FActiveTemplate;
  bool FFormChanged = false;
  bool FLoading = false;
  std::function<void()> FOnLoadTemplate;
  std::function<bool(const QString &)> FConfirm;
  QStandardItemModel *FModel;
  QTreeView *FVST;
  QComboBox *FTemplateCombo;
  QLabel *FTemplateName;
  QLineEdit *FDestination;
  QRadioButton *FRename, *FMove, *FCopy;
  QAction *FAddFolder, *FRemoveFolder, *FEdit, *FClear, *FUp, *FDown, *FSaveAs;
};

class TFRWEditTemplateForm : public TUIBaseForm
{
public:
  explicit TFRWEditTemplateForm(QWidget *AOwner);

  // Opens the editor on the template (AMode rmNoChange keeps its stored mode). After "Save" (the template written
  // when it changed) ADone gets true and the template active in the editor; after Cancel false.
  static TFRWEditTemplateForm *EditFRWTemplate(QWidget *AOwner, const QString &ATemplate, TRenameMode AMode,
                                               std::function<void(bool ASaved, const QString &ATemplate)> ADone);

  TFileRenameWizardCustomFolderFrame *Frame() const { return FFrame; }
  QPushButton *SaveButton() const { return FSave; }

private:
  void UpdateHeader();
  TFileRenameWizardCustomFolderFrame *FFrame;
  QPushButton *FSave;
};

} // namespace tavrin
