#pragma once

// The row and field editors of rename templates: "Edit File/Folder Item" lists the fields of one folder or file
// row, "Edit Field" sets up one field. Both open modal to their window without an event loop of their own and
// free themselves once closed; OK hands the result to the caller.
//
// Keys in "Edit File/Folder Item": Insert adds a field, Return (or a double click) edits, Delete removes,
// Ctrl+Up and Ctrl+Down move the selected field.

#include "services/rename/FRW_TemplateHandling.h"
#include "ui/forms/UIBaseForm.h"

#include <QAbstractTableModel>

#include <functional>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTreeView;

namespace tavrin {

// The fields a rename template can name, as the field lists show them: each string of "FRW Strings" translated,
// the custom fields as "Custom 1 (name)" with the user's names; sorted. Each entry keeps the name a template
// stores (the native string, "Custom 1" ... "Custom 5").
struct TFRWFieldChoice
{
  QString Display;
  QString Key;
};
std::vector<TFRWFieldChoice> FRWFieldChoices();
// How a stored field name is shown in the editors.
QString FRWFieldDisplayName(const QString &AKey);

class TFileRenameWizardEditFieldForm : public TUIBaseForm
{
public:
  explicit TFileRenameWizardEditFieldForm(QWidget *AOwner);

  static TFileRenameWizardEditFieldForm *EditField(QWidget *AOwner, const TFRW_Field &AField,
                                                   std::function<void(const TFRW_Field &)> ADone);
  void SetField(const TFRW_Field &AField);
  // The field as set up; the placeholder entry (or none) stands for the first real field.
  TFRW_Field GetField() const;

  QComboBox *FieldComboBox() const { return FFieldComboBox; }
  QLineEdit *PrefixEdit() const { return FPrefixEdit; }
  QLineEdit *SuffixEdit() const { return FSuffixEdit; }
  QRadioButton *ExcludeRadioButton() const { return FExclude; }
  QRadioButton *DefaultTextRadioButton() const { return FDefaultText; }
  QLineEdit *DefaultTextEdit() const { return FDefaultTextEdit; }
  QSpinBox *LimitSpinEdit() const { return FLimit; }
  QSpinBox *PaddingSpinEdit() const { return FPadding; }
  QPushButton *OKButton() const { return FOKButton; }

private:
  void EmptyChoiceChanged();

  std::vector<TFRWFieldChoice> FChoices;
  QComboBox *FFieldComboBox;
  QLineEdit *FPrefixEdit, *FSuffixEdit, *FDefaultTextEdit;
  QRadioButton *FExclude, *FDefaultText;
  QSpinBox *FLimit, *FPadding;
  QPushButton *FOKButton;
};

// The fields of one row, one table row each.
class TFRWFieldListModel : public QAbstractTableModel
{
public:
  explicit TFRWFieldListModel(QObject *AParent) : QAbstractTableModel(AParent) {}
  int rowCount(const QModelIndex &AParent = {}) const override { return AParent.isValid() ? 0 : int(FFields.size()); }
  int columnCount(const QModelIndex & = {}) const override { return 6; }
  QVariant data(const QModelIndex &AIndex, int ARole) const override;
  QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override;
  const std::vector<TFRW_Field> &Fields() const { return FFields; }
  void SetFields(std::vector<TFRW_Field> AFields);

private:
  std::vector<TFRW_Field> FFields;
};

class TFilerenameWizardEditForm : public TUIBaseForm
{
public:
  explicit TFilerenameWizardEditForm(QWidget *AOwner);

  // ADone gets the edited row after OK.
  static TFilerenameWizardEditForm *EditItem(QWidget *AOwner, const TFRW_NodeInfo &ANode,
                                             std::function<void(const TFRW_NodeInfo &)> ADone);
  // The row's fields up to the first empty name become the list.
  void LoadNodeInfo(const TFRW_NodeInfo &ANode);
  TFRW_NodeInfo NodeInfo() const;
  // A template whose file row is the listed fields in order, every other row empty.
  TFRW_Template GetTemplate() const;
  // The row as text: prefix, "{" name "}" and suffix of each field; the placeholder text when there is none.
  QString PreviewText() const;

  QTreeView *FieldList() const { return FFieldList; }
  QLabel *PreviewLabel() const { return FPreview; }
  QPushButton *OKButton() const { return FOKButton; }
  QAction *AddFieldAction() const { return FAdd; }
  QAction *EditFieldAction() const { return FEdit; }
  QAction *RemoveFieldAction() const { return FRemove; }
  QAction *MoveUpAction() const { return FUp; }
  QAction *MoveDownAction() const { return FDown; }
  int SelectedRow() const;
  void SelectRow(int ARow);

private:
  void ListChanged(int ASelect);
  void UpdateControls();
  void MoveSelected(int AStep);
  QAction *MakeAction(const QString &AName, const QString &ACaption, const QKeySequence &AKey, std::function<void()> AHandler);

  TFRWFieldListModel *FModel;
  QTreeView *FFieldList;
  QLabel *FPreview;
  QPushButton *FOKButton;
  QAction *FAdd, *FEdit, *FRemove, *FUp, *FDown;
};

} // namespace tavrin
