#pragma once

// The external applications list of the options dialog's paths page, and the dialog that edits one entry with
// its presets. The list is the dialog's own copy of the manager's list: OK of the options dialog hands it back
// in the shown order and the manager writes "extapps.xml".

#include "ui/forms/UIBaseForm.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QWidget>

#include <functional>
#include <vector>

class QLineEdit;
class QPushButton;
class QTreeView;

namespace tavrin {

struct TAppRow
{
  QString Description, Target, Parameters;
  bool IsDefault = false;
  QIcon Icon;
};

class TAppListModel : public QAbstractTableModel
{
  Q_OBJECT

public:
  using QAbstractTableModel::QAbstractTableModel;
  int rowCount(const QModelIndex &AParent = QModelIndex()) const override;
  int columnCount(const QModelIndex &AParent = QModelIndex()) const override;
  QVariant data(const QModelIndex &AIndex, int ARole = Qt::DisplayRole) const override;
  QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;

  const std::vector<TAppRow> &Rows() const { return FRows; }
  void SetRows(std::vector<TAppRow> ARows);
  void Append(TAppRow ARow);
  void Replace(int ARow, const QString &ADescription, const QString &ATarget, const QString &AParameters);
  void Remove(int ARow);
  void SetDefault(int ARow);
  // Moves a row one place; false when it cannot move.
  bool Move(int ARow, int ADelta);
  // Sorts by column 1, 2 or 3 (texts without regard to case, in the user's locale); other columns do nothing.
  void SortBy(int AColumn, Qt::SortOrder AOrder);

  // The icon shown for a program: the theme's icon of its file name, else the file's icon, else a blank one.
  static QIcon ProgramIcon(const QString &ATarget);

private:
  std::vector<TAppRow> FRows;
};

class TExternalApplicationsPage : public QWidget
{
  Q_OBJECT

public:
  explicit TExternalApplicationsPage(QWidget *AOwner);
  // From the manager's list (no file is read here).
  void Load();
  // To the manager's list, then its file.
  void Save();
  TAppListModel *Model() const { return FModel; }
  QTreeView *List() const { return FList; }
  int SelectedRow() const;
  void SelectRow(int ARow);

  void AddApplication();
  void EditApplication();
  void RemoveApplication();
  void SetAsDefault();
  void MoveSelected(int ADelta);

protected:
  bool eventFilter(QObject *AObject, QEvent *AEvent) override;

private:
  void UpdateButtons();
  TAppListModel *FModel;
  QTreeView *FList;
  QPushButton *FAdd, *FEdit, *FRemove, *FDefault;
  int FSortColumn = -1;
  Qt::SortOrder FSortOrder = Qt::AscendingOrder;
};

class TAppLinkDialogForm : public TUIBaseForm
{
  Q_OBJECT

public:
  using TDone = std::function<void(bool AOk, const QString &ADescription, const QString &ATarget,
                                   const QString &AParameters)>;
  explicit TAppLinkDialogForm(QWidget *AOwner = nullptr);
  ~TAppLinkDialogForm() override;
  // Opens the one entry dialog (a second call while it is open gives the open one).
  static TAppLinkDialogForm *Edit(QWidget *AOwner, const QString &ADescription, const QString &ATarget,
                                  const QString &AParameters, TDone ADone);
  static TAppLinkDialogForm *Instance();

  struct TPreset
  {
    const char *Caption, *Title, *Program, *Description, *Parameters;
  };
  static const std::vector<TPreset> &Presets();
  // A preset applied to a chosen program file.
  void ApplyPreset(int AIndex, const QString &AProgram);

  QLineEdit *DescriptionEdit() const { return FDescription; }
  QLineEdit *TargetEdit() const { return FTarget; }
  QLineEdit *ParametersEdit() const { return FParameters; }
  QPushButton *OkButton() const { return FOk; }

private:
  void UpdateOk();
  void ChooseProgram(const QString &ATitle, const QString &AProgram, std::function<void(const QString &)> AChosen);
  QLineEdit *FDescription, *FTarget, *FParameters;
  QPushButton *FOk;
};

} // namespace tavrin
