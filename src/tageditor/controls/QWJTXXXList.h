#pragma once

// The field of a file's user-defined text frames: the padlock above a two-column list (description, content)
// over a small model. Insert asks for a new entry, Delete removes the selected ones, Ctrl+A selects all.

#include "tageditor/controls/QWJListField.h"

#include <QAbstractTableModel>
#include <QList>

namespace tavrin {

struct TTXXXTagItem
{
  QString Description;
  QString Content;
};

// Pairs of texts in list order (the user-defined texts, and the comments of a track with their own headers and
// shown texts).
class TTXXXListModel : public QAbstractTableModel
{
  Q_OBJECT

public:
  using QAbstractTableModel::QAbstractTableModel;
  int rowCount(const QModelIndex &AParent = QModelIndex()) const override;
  int columnCount(const QModelIndex &AParent = QModelIndex()) const override;
  QVariant data(const QModelIndex &AIndex, int ARole) const override;
  QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override;
  // By descriptions (column 0) or contents (1), the locale's case-sensitive order; equal ones keep theirs.
  void sort(int AColumn, Qt::SortOrder AOrder = Qt::AscendingOrder) override;
  const QList<TTXXXTagItem> &Items() const { return FItems; }
  void Append(const TTXXXTagItem &AItem);
  void Replace(int ARow, const TTXXXTagItem &AItem);
  void RemoveRows(QList<int> ARows);
  void Clear();
  void SetItems(const QList<TTXXXTagItem> &AItems);
  // The column painted in the sort colour, -1 for none.
  void SetSortColumn(int AColumn);

protected:
  virtual QString HeaderText(int ASection) const;
  virtual QString DisplayText(const TTXXXTagItem &AItem, int AColumn) const;

private:
  QList<TTXXXTagItem> FItems;
  int FSortColumn = -1;
};

class TQWJTXXXList : public TQWJListField
{
  Q_OBJECT

public:
  explicit TQWJTXXXList(QWidget *AOwner = nullptr);

  // Nothing when this very pair is there already.
  void AddItem(const QString &ADescription, const QString &AContent);
  // The entries now shown become the original.
  void SetDefault();
  // Every entry's content followed by a line break (descriptions are not part of it).
  QString Content() const;
  // The contents or the number of entries differ from the original.
  bool State() const override;
  void SetcEnabled(bool AValue);
  // Nothing while locked.
  void Clear();
  // Nothing without a focused entry.
  void DeleteSelected();
  // The entry dialog for a new entry (appended without the duplicate test), or for the first selected one.
  void AddNewTXXX();
  void EditSelectedTXXX();
  // An entry changed in the add or edit dialog.
  void AppendEdited(const TTXXXTagItem &AItem);
  void ReplaceSelected(const TTXXXTagItem &AItem);
  // The iteration over the entries: First, then Next until it answers none.
  const TTXXXTagItem *First();
  const TTXXXTagItem *Next();
  const TTXXXTagItem *CurrentData() const;
  const TTXXXTagItem *GetSelectedData() const;
  TTXXXListModel *Model() const { return FModel; }

Q_SIGNALS:
  // Insert, or a double-click on empty space: the page opens the add dialog.
  void AddRequested(QObject *ASender);
  // A double-click on an entry: the page opens the edit dialog.
  void EditRequested(QObject *ASender);

protected:
  void ListAdd() override;
  void ListEdit() override;
  void ListDelete() override;

private:
  TTXXXListModel *FModel;
  int FOrgCount = 0;
  QString FOrgContent;
};

} // namespace tavrin
