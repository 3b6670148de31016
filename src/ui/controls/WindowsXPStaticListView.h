#pragma once

// A read-only list of headings and items in the look of a task list: a heading is a bold caption over a short
// line that fades from LineStartColor to LineEndColor, an item shows its two texts in two columns. Headings
// never take the focus: the arrow keys step over them, and Down on the last item wraps round to the first.
// The settings dialog lists its pages in one.

#include "ui/look/QWJGraphicHelper.h"

#include <QAbstractItemModel>
#include <QImage>
#include <QList>
#include <QStyledItemDelegate>
#include <QTreeView>

namespace tavrin {

struct TXPStaticListEntry
{
  QString Text1, Text2;
  bool Heading = false;
};

class TXPStaticListModel : public QAbstractTableModel
{
  Q_OBJECT

public:
  using QAbstractTableModel::QAbstractTableModel;
  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;

  int Add(const TXPStaticListEntry &AEntry);
  void Clear();
  const QList<TXPStaticListEntry> &Entries() const { return FEntries; }

private:
  QList<TXPStaticListEntry> FEntries;
};

class TWindowsXPStaticListView : public QTreeView
{
  Q_OBJECT

public:
  explicit TWindowsXPStaticListView(QWidget *AOwner = nullptr);

  TColor LineStartColor() const { return FLineStartColor; }
  void SetLineStartColor(TColor v);
  TColor LineEndColor() const { return FLineEndColor; }
  void SetLineEndColor(TColor v);

  int AddHeading(const QString &AText);
  int AddItem(const QString &AText1, const QString &AText2 = QString());
  // Between these, headings are added without the list being laid out for each: their spans are set at the
  // end, in one layout. Calls nest.
  void BeginUpdate();
  void EndUpdate();
  void Clear();
  int EntryCount() const { return int(FModel->Entries().size()); }
  const TXPStaticListEntry &Entry(int AIndex) const { return FModel->Entries().at(AIndex); }
  bool IsHeading(int AIndex) const;

  // Entry heights at a screen resolution: larger above 96 pixels per inch.
  static int EntryHeight(int ADpi) { return ADpi > 96 ? 23 : 18; }
  static int HeadingHeight(int ADpi) { return ADpi > 96 ? 36 : 28; }
  // The colour of segment AStep (0 to 99) of a heading's line.
  static TColor LineColor(TColor AStart, TColor AEnd, int AStep);

  // As wide as the column's widest text with its margins.
  int sizeHintForColumn(int AColumn) const override;

protected:
  QModelIndex moveCursor(CursorAction ACursorAction, Qt::KeyboardModifiers AModifiers) override;
  void mousePressEvent(QMouseEvent *AEvent) override;

private:
  TXPStaticListModel *FModel;
  int FUpdating = 0;
  QList<int> FPendingSpans; // headings added while updating
  TColor FLineStartColor = 0xAAAAAA;
  TColor FLineEndColor = 0xFFFFFF;
};

// Paints the list's entries: bold headings with their line, plain items, a dotted frame for the selection.
class TXPStaticListDelegate : public QStyledItemDelegate
{
  Q_OBJECT

public:
  explicit TXPStaticListDelegate(TWindowsXPStaticListView *AList);
  void paint(QPainter *APainter, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override;
  QSize sizeHint(const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override;

  // The font an entry is painted in, and the width it takes with its margins.
  static QFont EntryFont(const QStyleOptionViewItem &AOption, bool AHeading);
  static int EntryWidth(const QStyleOptionViewItem &AOption, bool AHeading, const QString &AText);

private:
  // A heading's line, made once for the list's line colours.
  const QImage &HeadingLine() const;

  TWindowsXPStaticListView *FList;
  mutable QImage FHeadingLine;
  mutable TColor FHeadingLineStart = 0, FHeadingLineEnd = 0;
};

} // namespace tavrin
