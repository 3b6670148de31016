#pragma once

// "Action Manager": the user puts together an ordered list of batch tag actions, saves it as a script, loads a
// saved one, and runs it over the selection. The list is a model over the window's own script manager, one row
// per action with its description. "Run" saves the list as a script in the temporary folder and hands that file
// to the caller, which runs it.
//
// Keys: Insert adds, Return (or a double click) edits, Delete removes, Ctrl+Up and Ctrl+Down move the focused row.

#include "tagtools/actions/ZQActionManager.h"
#include "ui/forms/UIBaseForm.h"

#include <QAbstractListModel>

#include <functional>

class QAction;
class QListView;
class QPushButton;
class QToolBar;

namespace tavrin {

class TTagFieldsActionList;
class TTagDeleteFieldsList;

// The actions of a script manager, one row each, shown by their description.
class TTagAdjustListModel : public QAbstractListModel
{
public:
  TTagAdjustListModel(TZ9ActionManager &AManager, QObject *AParent);
  ~TTagAdjustListModel() override;
  int rowCount(const QModelIndex &AParent = {}) const override;
  QVariant data(const QModelIndex &AIndex, int ARole) const override;
  // After the manager's list changed.
  void Reset();

private:
  TZ9ActionManager &FManager;
  std::unique_ptr<TTagFieldsActionList> FFields;
  std::unique_ptr<TTagDeleteFieldsList> FDeleteFields;
};

class TTagAdjustForm : public TUIBaseForm
{
public:
  explicit TTagAdjustForm(QWidget *AOwner);
  ~TTagAdjustForm() override;

  // Opens the editor over AOwner with an empty list (no event loop of its own; it frees itself). After "Run" the
  // list is saved as a new script in the temporary folder and ADone gets true and that file; after Cancel (or a
  // script that could not be saved) false and an empty name.
  static TTagAdjustForm *AdjustTags(QWidget *AOwner, std::function<void(bool ARun, const QString &AScript)> ADone);
  // Writes the list to "{GUID}.xml" in the temporary folder as "Autosaved template"; raises when it cannot.
  QString SaveActiveTemplate() const;

  TZ9ActionManager &ActionManager() { return FActionManager; }
  // Re-reads the list after the manager changed and sets the controls' state.
  void ListChanged();
  // Loads a script file in place of the list; a file that cannot be read is reported and the list kept.
  bool LoadScript(const QString &AFilename);
  bool SaveScript(const QString &AFilename, const QString &ADescription);

  QListView *VST() const { return FVST; }
  QToolBar *Toolbar() const { return FToolbar; }
  QPushButton *OKButton() const { return FOKButton; }
  QPushButton *CancelButton() const { return FCancelButton; }
  QPushButton *LoadButton() const { return FLoadButton; }
  QPushButton *SaveButton() const { return FSaveButton; }
  QAction *AddAction() const { return FAddAction; }
  QAction *EditAction() const { return FEditAction; }
  QAction *RemoveAction() const { return FRemoveAction; }
  QAction *ClearAction() const { return FClearAction; }
  QAction *UpAction() const { return FUpAction; }
  QAction *DownAction() const { return FDownAction; }
  QAction *LoadActionScriptAction() const { return FLoadActionScriptAction; }
  QAction *SaveActionScriptAction() const { return FSaveActionScriptAction; }

  // The row with the focus, -1 when none.
  int FocusedRow() const;
  void FocusRow(int ARow);

private:
  void UpdateControls();
  void AddActionExecute();
  void EditActionExecute();
  void RemoveActionExecute();
  void ClearActionExecute();
  void UpActionExecute();
  void DownActionExecute();
  void LoadActionScriptActionExecute();
  void SaveActionScriptActionExecute();
  QAction *MakeAction(const QString &AName, const QString &ACaption, const QKeySequence &AKey,
                      void (TTagAdjustForm::*AHandler)());

  TZ9ActionManager FActionManager;
  TTagAdjustListModel *FModel;
  QListView *FVST;
  QToolBar *FToolbar;
  QPushButton *FLoadButton;
  QPushButton *FSaveButton;
  QPushButton *FOKButton;
  QPushButton *FCancelButton;
  QAction *FAddAction, *FEditAction, *FRemoveAction, *FClearAction, *FUpAction, *FDownAction;
  QAction *FLoadActionScriptAction, *FSaveActionScriptAction;
};

} // namespace tavrin
