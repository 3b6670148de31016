/*
 * Converts colours between the stored number, QColor and HTML text, derives lighter, darker and
 * grey shades, and fits text into a given width. The shade functions work on RGB channels and
 * return opaque colours. DoDrawText and the header of the empty-list picture measure first and
 * call ShortenString only for text that is too wide.
 */
#include "core/helpers/QWJClassHelper.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {
int Clamp255(int v) { return std::clamp(v, 0, 255); }
const QString Ellipsis = QStringLiteral("...");
} // namespace

QColor TQWJClassHelper::ColorFromBGR(quint32 bgr)
{
  // 0x00FF8000 gives red 0, green 128 and blue 255; the top byte is ignored.
  return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

quint32 TQWJClassHelper::ColorToBGR(const QColor &colour)
{
  const QColor c = colour.toRgb();
  return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

QColor TQWJClassHelper::NewColor(const QColor &AColor, int Value)
{
  // Only the upper end is limited here: channel 100 with Value 50 becomes 178 (177.5 rounded),
  // while a negative Value darkens until the clamp stops at 0.
  const double v = std::min(Value, 100) / 100.0;
  auto lighten = [v](int c) { return Clamp255(int(std::lround(c + (255 - c) * v))); };
  const QColor c = AColor.toRgb();
  return QColor(lighten(c.red()), lighten(c.green()), lighten(c.blue()));
}

QColor TQWJClassHelper::GetShadeColor(const QColor &clr, int Value)
{
  const QColor c = clr.toRgb();
  // Value 10 turns (100, 100, 100) into (90, 92, 90).
  return QColor(Clamp255(c.red() - Value), Clamp255(c.green() - Value + 2), Clamp255(c.blue() - Value));
}

QColor TQWJClassHelper::GrayColor(const QColor &clr, int Value)
{
  const QColor c = clr.toRgb();
  // (200, 210, 220) has the mean 210; with Value 50 that makes 260, which is cut to 240.
  const int grey = std::min((c.red() + c.green() + c.blue()) / 3 + std::min(Value, 100), 240);
  return QColor(grey, grey, grey);
}

QColor TQWJClassHelper::GetHalfBrightRGB(const QColor &AColor, double APercentage)
{
  const QColor c = AColor.toRgb();
  // APercentage is a factor, not a number out of 100: 0.5 turns 201 into 100, with the fraction
  // cut off, and values above 1 brighten up to 255.
  auto scale = [APercentage](int v) { return Clamp255(int(v * APercentage)); };
  return QColor(scale(c.red()), scale(c.green()), scale(c.blue()));
}

QString TQWJClassHelper::ConvertToHTMLColor(const QColor &AColor, bool AForGradient)
{
  const QColor c = AColor.toRgb();
  const QString rgb = QStringLiteral("%1%2%3")
                          .arg(c.red(), 2, 16, QLatin1Char('0'))
                          .arg(c.green(), 2, 16, QLatin1Char('0'))
                          .arg(c.blue(), 2, 16, QLatin1Char('0'))
                          .toUpper();
  return (AForGradient ? QStringLiteral("#FF") : QStringLiteral("#")) + rgb;
}

QString TQWJClassHelper::ShortenString(const QFontMetrics &metrics, const QString &S, int Width, bool,
                                       int EllipsisWidth)
{
  if (S.isEmpty() || Width <= 0)
    return QString();
  const int ellipsis = EllipsisWidth == 0 ? metrics.horizontalAdvance(Ellipsis) : EllipsisWidth;
  if (ellipsis >= Width)
    return QString();
  // Binary search over the number of characters kept, with the width of the dots added to each
  // try.
  int low = 0;
  int high = int(S.size());
  int middle = 0;
  while (low <= high) {
    middle = (low + high) / 2;
    const int w = metrics.horizontalAdvance(S.left(middle)) + ellipsis;
    if (w < Width)
      low = middle + 1;
    else if (w > Width)
      high = middle - 1;
    else
      break; // an exact fit ends the search (it would otherwise try the same middle for ever)
  }
  // The last length tried may be too wide, so one character less is kept; max covers a last try of
  // 0.
  return S.left(std::max(middle - 1, 0)) + Ellipsis;
}

void TQWJClassHelper::DoDrawText(QPainter &APainter, const QString &AText, const QRect &ARect)
{
  if (AText.isEmpty())
    return;
  // The metrics follow the painter's current font, so the caller must set the font before this
  // call.
  const QFontMetrics metrics = APainter.fontMetrics();
  // ShortenString appends the dots even to text that fits, hence the measuring first.
  const QString text =
      metrics.horizontalAdvance(AText) > ARect.width() ? ShortenString(metrics, AText, ARect.width(), false, 0) : AText;
  APainter.drawText(ARect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

QImage TQWJClassHelper::PaintEmptyTextInGridEx(const QSize &ASize, const QFont &AFont, const QString &AHeaderText,
                                               const QString &AHintText, const QString &AExtraText, int AYOffset,
                                               bool AFixedBands)
{
  QImage picture(ASize, QImage::Format_RGB888);
  // A new QImage holds undefined pixels until it is filled.
  picture.fill(Qt::white);
  QPainter p(&picture);
  p.setPen(Qt::black);
  const int top = AFixedBands ? 20 : AYOffset;
  const int width = ASize.width();
  QFont bold = AFont;
  bold.setBold(true);
  p.setFont(bold);
  // The header is drawn bold, so it must be measured bold too; the plain font's widths could let
  // it run over.
  const QFontMetrics boldMetrics(bold);
  const QString header = boldMetrics.horizontalAdvance(AHeaderText) > width
                             ? ShortenString(boldMetrics, AHeaderText, width, false, 0)
                             : AHeaderText;
  p.drawText(QRect(0, top, width, 20), Qt::AlignCenter | Qt::TextSingleLine, header);
  p.setFont(AFont);
  p.drawText(QRect(0, top + 20, width, 20), Qt::AlignCenter | Qt::TextSingleLine, AHintText);
  if (!AExtraText.isEmpty())
    p.drawText(QRect(0, top + 40, width, AFixedBands ? 20 : 40), Qt::AlignCenter | Qt::TextWordWrap, AExtraText);
  return picture;
}

int TQWJClassHelper::LastVisibleColumn(const QHeaderView &AHeader)
{
  // Logical indexes do not follow dragged columns, so the result need not be the rightmost column
  // on screen.
  for (int i = AHeader.count() - 1; i >= 0; --i)
    if (!AHeader.isSectionHidden(i))
      return i;
  return 0;
}

bool TQWJClassHelper::IsLastVisibleColumn(const QHeaderView &AHeader, int AColumn)
{
  // With every column hidden, column 0 counts as the last visible one.
  return LastVisibleColumn(AHeader) == AColumn;
}

} // namespace tavrin
