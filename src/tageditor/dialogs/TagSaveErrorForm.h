#pragma once

// "Error Saving Tags": the files whose tags could not be written, one row each (the file in bold, below it the
// reason), in the order the tag writer gave them. Opened over the main window without an event loop of its own.
//
//   TTagSaveErrorForm::ShowSaveTagErrors(owner, writer.ErrorList());

#include "tags/TagUpdateServices.h"  // TTagSaveError
#include "ui/forms/UIBaseForm.h"

#include <QAbstractListModel>
#include <QList>

class QListView;

namespace tavrin {

// The reason line of a failed file: a WMA failure asks to verify the file, a source file that could not be
// deleted says so, anything else gives the writer's message.
QString TagSaveErrorLine(const TTagSaveError &AError);

class TTagSaveErrorModel : public QAbstractListModel
{
public:
  enum { FileRole = Qt::UserRole + 1, ClassRole, CallStackRole };
  explicit TTagSaveErrorModel(QList<TTagSaveError> AErrors, QObject *AParent = nullptr)
      : QAbstractListModel(AParent), FErrors(std::move(AErrors))
  {
  }
  int rowCount(const QModelIndex &AParent = {}) const override { return AParent.isValid() ? 0 : int(FErrors.size()); }
  // Display: the reason line; FileRole, ClassRole, CallStackRole: the other three texts of the row.
  QVariant data(const QModelIndex &AIndex, int ARole) const override;

private:
  QList<TTagSaveError> FErrors;
};

class TTagSaveErrorForm : public TUIBaseForm
{
public:
  TTagSaveErrorForm(QWidget *AOwner, QList<TTagSaveError> AErrors);
  static void ShowSaveTagErrors(QWidget *AOwner, const QList<TTagSaveError> &AErrors);
  // Makes the background tag writer show its failures in this window.
  static void Register();

  QListView *List() const { return FList; }

private:
  QListView *FList;
};

} // namespace tavrin
