#include "ui/controls/WindowsXPStaticListView.h"

#include "ui/controls/AccessibleControl.h"

#include <QHash>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStaticText>

#include <algorithm>
#include <functional>
#include <utility>

namespace tavrin {

namespace {
constexpr int kHeadingRole = Qt::UserRole;

// An entry's text elided to its width and laid out, kept for the process: the lists are made anew with each
// window that shows one (the options dialog's page list), and shaping and eliding a text cost many times what
// drawing it does. Painting happens on the main thread only.
struct TEntryFontFacts
{
  QFont Font;
  QString Key;
  qreal Height = 0;
};

// A font's key and line height, found once for each of the few fonts the lists paint in (a key is many times
// dearer than comparing two fonts).
const TEntryFontFacts &EntryFontFacts(const QFont &AFont)
{
  static QList<TEntryFontFacts> known;
  for (const TEntryFontFacts &f : known)
    if (f.Font == AFont)
      return f;
  if (known.size() >= 8)
    known.clear();
  known.append({AFont, AFont.key(), QFontMetricsF(AFont).height()});
  return known.constLast();
}

const QStaticText &LaidOutEntryText(const QString &AText, const QFont &AFont, int AWidth)
{
  static QHash<QString, QStaticText> laidOut;
  const QString key = EntryFontFacts(AFont).Key + QChar(1) + QString::number(AWidth) + QChar(1) + AText;
  auto it = laidOut.constFind(key);
  if (it == laidOut.constEnd()) {
    if (laidOut.size() >= 2048)
      laidOut.clear();
    QStaticText text(QFontMetrics(AFont).elidedText(AText, Qt::ElideRight, AWidth));
    text.setTextFormat(Qt::PlainText);
    text.prepare(QTransform(), AFont);
    it = laidOut.insert(key, text);
  }
  return *it;
}
struct TEntryCellKey
{
  QString FontKey, Text;
  QSize Size;
  QPointF At; // where the text starts in the cell
  QRgb Pen = 0, Background = 0;
  int DpiX = 0, DpiY = 0;
  bool operator==(const TEntryCellKey &) const = default;
};

size_t qHash(const TEntryCellKey &AKey, size_t ASeed = 0)
{
  return qHashMulti(ASeed, AKey.FontKey, AKey.Text, AKey.Size.width(), AKey.Size.height(), AKey.At.x(), AKey.At.y(),
                    AKey.Pen, AKey.Background, AKey.DpiX, AKey.DpiY);
}

// An entry's cell with its text, painted on the list's background, kept for the process: copying it costs a
// tenth of drawing the text's glyphs. Only where the copy shows the very pixels the drawing would: an entry
// that no state paints under (not selected, not under the mouse, no alternating rows) on an opaque list
// background, where copies show as painted.
const QImage *EntryCellPicture(QPainter &APainter, const QStyleOptionViewItem &AOption, const QWidget &AViewport,
                               const QString &ACaption, const std::function<const QStaticText &()> &AText,
                               const QPointF &AAt)
{
  if (AOption.state & (QStyle::State_Selected | QStyle::State_MouseOver) ||
      AOption.features & QStyleOptionViewItem::Alternate || !AViewport.autoFillBackground())
    return nullptr;
  const QColor background = AViewport.palette().color(AViewport.backgroundRole());
  const QRect r = AOption.rect;
  if (background.alpha() != 255 || r.isEmpty() || !TQWJGraphicHelper::CopiesShowAsPainted(APainter))
    return nullptr;
  QPaintDevice *device = APainter.device();
  static QHash<TEntryCellKey, QImage> cells;
  const QPointF at = AAt - r.topLeft();
  const TEntryCellKey key{EntryFontFacts(APainter.font()).Key, ACaption, r.size(), at,
                          APainter.pen().color().rgba(), background.rgba(), device->logicalDpiX(),
                          device->logicalDpiY()};
  auto it = cells.constFind(key);
  if (it == cells.constEnd()) {
    if (cells.size() >= 256)
      cells.clear();
    QImage cell(r.size(), QImage::Format_RGB32);
    // At the device's resolution, so the font is sized as on the device.
    cell.setDotsPerMeterX(qRound(device->logicalDpiX() / 0.0254));
    cell.setDotsPerMeterY(qRound(device->logicalDpiY() / 0.0254));
    cell.fill(background);
    QPainter p(&cell);
    p.setFont(APainter.font());
    p.setPen(APainter.pen());
    p.drawStaticText(at, AText());
    p.end();
    it = cells.insert(key, cell);
  }
  return &*it;
}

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

int TWindowsXPStaticListView::sizeHintForColumn(int AColumn) const
{
  ensurePolished();
  if (AColumn < 0 || AColumn >= FModel->columnCount({}))
    return -1;
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  int width = 0;
  for (int row = 0; row < EntryCount(); ++row) {
    const QModelIndex index = FModel->index(row, AColumn);
    width = std::max(width, TXPStaticListDelegate::EntryWidth(option, IsHeading(row), index.data().toString()));
  }
  return width;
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

QFont TXPStaticListDelegate::EntryFont(const QStyleOptionViewItem &AOption, bool AHeading)
{
  QFont f = AOption.font;
  f.setUnderline(false);
  f.setBold(AHeading);
  return f;
}

int TXPStaticListDelegate::EntryWidth(const QStyleOptionViewItem &AOption, bool AHeading, const QString &AText)
{
  return QFontMetrics(EntryFont(AOption, AHeading)).horizontalAdvance(AText) + 6;
}

QSize TXPStaticListDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &AIndex) const
{
  // The rows' heights, asked for at every layout of the list; the columns' widths come from the list
  // (sizeHintForColumn), which measures the texts only when a column is sized to them.
  const int dpi = FList->logicalDpiY();
  return {0, AIndex.data(kHeadingRole).toBool() ? TWindowsXPStaticListView::HeadingHeight(dpi)
                                                : TWindowsXPStaticListView::EntryHeight(dpi)};
}

const QImage &TXPStaticListDelegate::HeadingLine() const
{
  const TColor start = FList->LineStartColor(), end = FList->LineEndColor();
  if (FHeadingLine.isNull() || start != FHeadingLineStart || end != FHeadingLineEnd) {
    // 200 pixels in 100 segments of two.
    FHeadingLine = QImage(200, 1, QImage::Format_RGB32);
    for (int i = 0; i < 100; ++i) {
      const QRgb c = ToQColor(TWindowsXPStaticListView::LineColor(start, end, i)).rgb();
      FHeadingLine.setPixel(2 * i, 0, c);
      FHeadingLine.setPixel(2 * i + 1, 0, c);
    }
    FHeadingLineStart = start;
    FHeadingLineEnd = end;
  }
  return FHeadingLine;
}

void TXPStaticListDelegate::paint(QPainter *APainter, const QStyleOptionViewItem &AOption,
                                  const QModelIndex &AIndex) const
{
  const bool heading = AIndex.data(kHeadingRole).toBool();
  const QRect r = AOption.rect;
  APainter->save();
  const QFont f = EntryFont(AOption, heading);
  APainter->setFont(f);
  APainter->setPen(AOption.palette.color(AOption.state & QStyle::State_Enabled ? QPalette::Active : QPalette::Disabled,
                                         QPalette::Text));
  const QRect textRect = r.adjusted(4, 0, -2, heading ? -7 : 0);
  const QString caption = AIndex.data().toString();
  if (!caption.isEmpty()) {
    // Elided to the text's room, so a cell's size and its caption name its text.
    const std::function<const QStaticText &()> text = [&]() -> const QStaticText & {
      return LaidOutEntryText(caption, f, textRect.width());
    };
    // Centred on the line as a single-line text drawn into the rectangle is.
    const qreal top = textRect.top() + (textRect.height() - EntryFontFacts(f).Height) / 2;
    const QPointF at(textRect.left(), top);
    if (const QImage *cell = EntryCellPicture(*APainter, AOption, *FList->viewport(), caption, text, at))
      APainter->drawImage(r.topLeft(), *cell);
    else
      APainter->drawStaticText(at, text());
  }
  if (heading && AIndex.column() == 0) // 7 pixels above the cell's bottom
    APainter->drawImage(QPoint(r.left(), r.bottom() + 1 - 7), HeadingLine());
  if (AOption.state & QStyle::State_Selected) {
    APainter->setPen(QPen(AOption.palette.color(QPalette::Text), 1, Qt::DotLine));
    APainter->setBrush(Qt::NoBrush);
    APainter->drawRect(r.adjusted(0, 0, -1, -1));
  }
  APainter->restore();
}

} // namespace tavrin
