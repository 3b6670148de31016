#pragma once

// The field of a file's user-defined text frames: the padlock above a two-column list (description, content)
// over a small model. Insert asks for a new entry, Delete removes the selected ones, Ctrl+A selects all.

#include "tageditor/controls/QWJFieldPanel.h"

#include <QAbstractTableModel>
#include <QList>

class QTreeView;

namespace tavrin {

struct TTXXXTagItem
{
  QString Description;
  QString Content;
};

// The entries in list order.
class TTXXXListModel : public QAbstractTableModel
{
  Q_OBJECT

public:
  using QAbstractTableModel::QAbstractTableModel;
  int rowCount(const QModelIndex &AParent = QModelIndex()) const override;
  int columnCount(const QModelIndex &AParent = QModelIndex()) const override;
  QVariant data(const QModelIndex &AIndex, int ARole) const override;
  QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override;
  const QList<TTXXXTagItem> &Items() const { return FItems; }
  void Append(const TTXXXTagItem &AItem);
  void Replace(int ARow, const TTXXXTagItem &AItem);
  void RemoveRows(QList<int> ARows);
  void Clear();

private:
  QList<TTXXXTagItem> FItems;
};

class TQWJTXXXList : public TQWJFieldPanel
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
  void UpdateColor() override;
  void SetLocked(bool AValue) override;
  bool cEnabled() const { return FcEnabled; }
  void SetcEnabled(bool AValue);
  // Nothing while locked.
  void Clear();
  // Nothing without a focused entry.
  void DeleteSelected();
  // An entry changed in the add or edit dialog.
  void AppendEdited(const TTXXXTagItem &AItem);
  void ReplaceSelected(const TTXXXTagItem &AItem);
  // The iteration over the entries: First, then Next until it answers none.
  const TTXXXTagItem *First();
  const TTXXXTagItem *Next();
  const TTXXXTagItem *CurrentData() const;
  const TTXXXTagItem *GetSelectedData() const;
  void SelectFirst();
  QString CheckBoxCaption() const { return FCheckBoxCaption; }
  void SetCheckBoxCaption(const QString &AValue);
  TTXXXListModel *Model() const { return FModel; }
  QTreeView *List() const { return FList; }

Q_SIGNALS:
  // Insert, or a double-click on empty space: the page opens the add dialog.
  void AddRequested(QObject *ASender);
  // A double-click on an entry: the page opens the edit dialog.
  void EditRequested(QObject *ASender);

protected:
  void CheckBoxClick() override;
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
  void resizeEvent(QResizeEvent *AEvent) override;

private:
  QList<int> SelectedRows() const;

  QTreeView *FList;
  TTXXXListModel *FModel;
  int FOrgCount = 0;
  QString FOrgContent;
  bool FcEnabled = false;
  bool FLocked = false;
  QString FCheckBoxCaption;
  bool FState = false;
  int FIndexNode = -1;
};

} // namespace tavrin
