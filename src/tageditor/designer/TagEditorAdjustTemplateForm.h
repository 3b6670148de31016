#pragma once

// "Edit Tag Editor Template": which tag fields the tag editor shows, on which tab, in which order. The unused
// fields on the left, the selected tab's fields on the right, the tabs in a drop-down list with New, Edit, Delete
// and two move buttons; Load Template and Save Template keep several templates side by side. OK writes the active
// template; Cancel writes nothing (a loaded or saved template stays the tag editor's, as the settings say).
//
//   TTagEditorAdjustTemplateForm::EditTemplate(window, tabIndex, [&] { RebuildPage(); });

#include "tageditor/designer/DTETemplateDesign.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QListView;
class QStandardItemModel;

namespace tavrin {

class TTagEditorAdjustTemplateForm : public QDialog
{
  Q_OBJECT

public:
  // Reads the template the tag editor uses; raises EDTETemplateError when it cannot be read.
  explicit TTagEditorAdjustTemplateForm(QWidget *AParent = nullptr);

  // Opens the dialog on the tab at ATab, window-modal, without a nested event loop; AOnOK runs after OK saved.
  static TTagEditorAdjustTemplateForm *EditTemplate(QWidget *AOwner, int ATab, std::function<void()> AOnOK);

  TDTETemplateDesign &Design() { return FDesign; }
  void SetActiveTab(int APosition);
  // The views' rows as shown.
  QListView *UnusedList() const { return FUnusedList; }
  QListView *ActiveList() const { return FActiveList; }
  QComboBox *TabsCombo() const { return FTabs; }
  // Asks the user for a tab name (the stand-in for tests answers in place of the input box).
  using TAskName = std::function<bool(const QString &ATitle, QString &AName)>;
  void SetAskName(TAskName AAsk) { FAskName = std::move(AAsk); }

  void NewTab();
  void RenameTab();
  void DeleteTab();
  void MoveTab(int ADistance);
  void AddSelected();
  void AddAll();
  void RemoveSelected();
  void RemoveAll();
  void MoveFields(int ADistance);

private:
  void Refresh();
  std::vector<int> SelectedRows(const QListView *AList) const;

  TDTETemplateDesign FDesign;
  QComboBox *FTabs = nullptr;
  QListView *FUnusedList = nullptr;
  QListView *FActiveList = nullptr;
  QStandardItemModel *FUnusedModel = nullptr;
  QStandardItemModel *FActiveModel = nullptr;
  QLabel *FTemplateName = nullptr;
  TAskName FAskName;
  bool FRefreshing = false;
};

} // namespace tavrin
