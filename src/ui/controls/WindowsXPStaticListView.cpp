#include "ui/controls/WindowsXPStaticListView.h"

#include "ui/controls/AccessibleControl.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace tavrin {

namespace {
constexpr int kHeadingRole = Qt::UserRole;
} // namespace

int TXPStaticListModel::rowCount(const QModelIndex &parent) const
{
  return parent.isValid() ? 0 : int(FEntries.size());
}

int TXPStaticListModel::columnCount(const QModelIndex &parent) const
{
  return parent.isValid() ? 0 : 2;
}

QVariant TXPStaticListModel::data(const QModelIndex &index, int role) const
{
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
    return {};
  const TXPStaticListEntry &e = FEntries.at(index.row());
  switch (role) {
  case Qt::DisplayRole:
  case Qt::AccessibleTextRole:
    // A heading shows its caption only, in the first column.
    if (e.Heading)
      return index.column() == 0 ? e.Text1 : QString();
    return index.column() == 0 ? e.Text1 : e.Text2;
  case kHeadingRole:
    return e.Heading;
  default:
    return {};
  }
}

Qt::ItemFlags TXPStaticListModel::flags(const QModelIndex &index) const
{
  if (!index.isValid())
    return Qt::NoItemFlags;
  return FEntries.at(index.row()).Heading ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

int TXPStaticListModel::Add(const TXPStaticListEntry &AEntry)
{
  const int row = int(FEntries.size());
  beginInsertRows({}, row, row);
  FEntries.append(AEntry);
  endInsertRows();
  return row;
}

void TXPStaticListModel::Clear()
{
  beginResetModel();
  FEntries.clear();
  endResetModel();
}

TWindowsXPStaticListView::TWindowsXPStaticListView(QWidget *AOwner)
    : QTreeView(AOwner), FModel(new TXPStaticListModel(this))
{
  setObjectName(QStringLiteral("WindowsXPStaticListView"));
  IAccessibleControl::NameAfterComponent(this);
  setModel(FModel);
  setItemDelegate(new TXPStaticListDelegate(this));
  setHeaderHidden(true);
  setIndentation(0);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setEditTriggers(NoEditTriggers);
  setSelectionMode(SingleSelection);
  setSelectionBehavior(SelectRows);
  setAllColumnsShowFocus(true);
  header()->setStretchLastSection(true);
}

void TWindowsXPStaticListView::SetLineStartColor(TColor v)
{
  FLineStartColor = v;
  viewport()->update();
}

void TWindowsXPStaticListView::SetLineEndColor(TColor v)
{
  FLineEndColor = v;
  viewport()->update();
}

int TWindowsXPStaticListView::AddHeading(const QString &AText)
{
  const int row = FModel->Add({AText, QString(), true});
  // The caption may run on into the empty column beside it. Setting a span lays out the whole list when rows
  // were added since the last layout, so a batch sets them at its end.
  if (FUpdating > 0)
    FPendingSpans << row;
  else
    setFirstColumnSpanned(row, {}, true);
  return row;
}

void TWindowsXPStaticListView::BeginUpdate()
{
  ++FUpdating;
}

void TWindowsXPStaticListView::EndUpdate()
{
  if (FUpdating == 0 || --FUpdating > 0)
    return;
  // The first span lays the list out; the others find it laid out.
  const QList<int> rows = std::exchange(FPendingSpans, {});
  for (int row : rows)
    setFirstColumnSpanned(row, {}, true);
}

int TWindowsXPStaticListView::AddItem(const QString &AText1, const QString &AText2)
{
  return FModel->Add({AText1, AText2, false});
}

void TWindowsXPStaticListView::Clear()
{
  FPendingSpans.clear();
  FModel->Clear();
}

bool TWindowsXPStaticListView::IsHeading(int AIndex) const
{
  return AIndex >= 0 && AIndex < EntryCount() && Entry(AIndex).Heading;
}

TColor TWindowsXPStaticListView::LineColor(TColor AStart, TColor AEnd, int AStep)
{
  // Each channel a hundredth of the way per step, cut to an integer.
  auto channel = [AStep](int a, int b) { return a + (b - a) * AStep / 100; };
  return RGBColor(channel(GetRValue(AStart), GetRValue(AEnd)), channel(GetGValue(AStart), GetGValue(AEnd)),
                  channel(GetBValue(AStart), GetBValue(AEnd)));
}

QModelIndex TWindowsXPStaticListView::moveCursor(CursorAction ACursorAction, Qt::KeyboardModifiers AModifiers)
{
  const int count = EntryCount();
  if (count == 0)
    return {};
  auto firstItem = [&] {
    for (int r = 0; r < count; ++r)
      if (!IsHeading(r))
        return r;
    return -1;
  };
  auto at = [&](int row) { return row < 0 ? QModelIndex() : FModel->index(row, 0); };
  const QModelIndex current = currentIndex();
  if (ACursorAction == MoveDown || ACursorAction == MoveNext) {
    if (!current.isValid())
      return at(firstItem());
    int r = current.row() + 1;
    while (r < count && IsHeading(r))
      ++r;
    return at(r < count ? r : firstItem());
  }
  if (ACursorAction == MoveUp || ACursorAction == MovePrevious) {
    if (!current.isValid())
      return at(firstItem());
    int r = current.row() - 1;
    if (r < 0)
      return current;
    // Onto a heading: the entry before it, or the last entry when there is none.
    for (int tries = 0; tries < count && IsHeading(r); ++tries)
      r = r > 0 ? r - 1 : count - 1;
    return IsHeading(r) ? current : at(r);
  }
  QModelIndex i = QTreeView::moveCursor(ACursorAction, AModifiers);
  int r = i.isValid() ? i.row() : -1;
  while (r >= 0 && r < count && IsHeading(r))
    ++r;
  return r >= 0 && r < count ? at(r) : (ACursorAction == MoveHome ? at(firstItem()) : current);
}

void TWindowsXPStaticListView::mousePressEvent(QMouseEvent *AEvent)
{
  const QModelIndex i = indexAt(AEvent->position().toPoint());
  if (i.isValid() && IsHeading(i.row())) {
    setFocus(Qt::MouseFocusReason);
    AEvent->accept();
    return;
  }
  QTreeView::mousePressEvent(AEvent);
}

TXPStaticListDelegate::TXPStaticListDelegate(TWindowsXPStaticListView *AList) : QStyledItemDelegate(AList), FList(AList)
{
}

QSize TXPStaticListDelegate::sizeHint(const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const
{
  const int dpi = FList->logicalDpiY();
  const int h = AIndex.data(kHeadingRole).toBool() ? TWindowsXPStaticListView::HeadingHeight(dpi)
                                                   : TWindowsXPStaticListView::EntryHeight(dpi);
  return {QStyledItemDelegate::sizeHint(AOption, AIndex).width(), h};
}

void TXPStaticListDelegate::paint(QPainter *APainter, const QStyleOptionViewItem &AOption,
                                  const QModelIndex &AIndex) const
{
  const bool heading = AIndex.data(kHeadingRole).toBool();
  const QRect r = AOption.rect;
  APainter->save();
  QFont f = AOption.font;
  f.setUnderline(false);
  f.setBold(heading);
  APainter->setFont(f);
  APainter->setPen(AOption.palette.color(AOption.state & QStyle::State_Enabled ? QPalette::Active : QPalette::Disabled,
                                         QPalette::Text));
  const QRect textRect = r.adjusted(4, 0, -2, heading ? -7 : 0);
  const QString text = QFontMetrics(f).elidedText(AIndex.data().toString(), Qt::ElideRight, textRect.width());
  APainter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
  if (heading && AIndex.column() == 0) {
    // 200 pixels in 100 segments of two, 7 pixels above the cell's bottom.
    const int y = r.bottom() + 1 - 7;
    for (int i = 0; i < 100; ++i)
      APainter->fillRect(QRect(r.left() + 2 * i, y, 2, 1), ToQColor(TWindowsXPStaticListView::LineColor(
                                                               FList->LineStartColor(), FList->LineEndColor(), i)));
  }
  if (AOption.state & QStyle::State_Selected) {
    APainter->setPen(QPen(AOption.palette.color(QPalette::Text), 1, Qt::DotLine));
    APainter->setBrush(Qt::NoBrush);
    APainter->drawRect(r.adjusted(0, 0, -1, -1));
  }
  APainter->restore();
}

} // namespace tavrin
