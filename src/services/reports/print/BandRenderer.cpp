/*
 * Turns an XML layout into a tree of bands and elements, then walks the report's data sets once
 * per output and hands each band to a sink at a computed height. Load builds the layout and
 * refuses the whole file on the first unknown element or band kind. Walk owns paging, grouping and
 * master/detail order and knows nothing about drawing; the painter sink and the HTML sink turn its
 * calls into output. Both sinks come back to the renderer through Fill and Lookup to resolve
 * placeholders, which depend on the current rows Walk keeps in FCurrent. Exports are built in
 * memory first and reach the disk through Write.
 */
#include "services/reports/print/BandRenderer.h"

#include "core/helpers/QWJClassHelper.h"
#include "foundation/SmallRoutines.h"
#include "platform/fileio/FileReplacer.h"
#include "platform/xml/Xml.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include <limits>

namespace tavrin::reports {

namespace {

// A missing attribute reads as an empty string, which does not parse, so absent and malformed
// numbers both give the default. The decimal separator is a point whatever the user's locale:
// "1,5" falls back to the default.
double Number(const xml::XmlNode &ANode, const char *AName, double ADefault = 0)
{
  bool ok = false;
  const double v = ANode.Attribute(QLatin1String(AName)).toDouble(&ok);
  return ok ? v : ADefault;
}

// Just the exact text "1" switches a flag on; "true" or "yes" count as off.
bool Flag(const xml::XmlNode &ANode, const char *AName) { return ANode.Attribute(QLatin1String(AName)) == QLatin1String("1"); }

// Names match case-sensitively. An unknown kind gives nullopt, which Load turns into an error
// instead of skipping the band.
std::optional<TLayoutBand::TKind> BandKind(QStringView AName)
{
  static const std::pair<const char *, TLayoutBand::TKind> kinds[] = {
      {"title", TLayoutBand::Title},   {"pageheader", TLayoutBand::PageHeader}, {"groupheader", TLayoutBand::GroupHeader},
      {"master", TLayoutBand::Master}, {"detail", TLayoutBand::Detail},         {"summary", TLayoutBand::Summary},
      {"pagefooter", TLayoutBand::PageFooter}};
  for (const auto &[name, kind] : kinds)
    if (AName == QLatin1String(name))
      return kind;
  return std::nullopt;
}

std::optional<TLayoutElement::TKind> ElementKind(QStringView AName)
{
  static const std::pair<const char *, TLayoutElement::TKind> kinds[] = {{"text", TLayoutElement::Text},
                                                                       {"line", TLayoutElement::Line},
                                                                       {"rect", TLayoutElement::Rect},
                                                                       {"picture", TLayoutElement::Picture},
                                                                       {"rows", TLayoutElement::Rows}};
  for (const auto &[name, kind] : kinds)
    if (AName == QLatin1String(name))
      return kind;
  return std::nullopt;
}

// Reads an element of a band with its children; false on an unknown element.
bool ReadElement(const xml::XmlNode &ANode, TLayoutElement &AElement, QString &AError)
{
  // On failure the element stays partly filled; callers drop it and pass the error up, so no
  // half-read element gets into a band.
  const auto kind = ElementKind(ANode.Name());
  if (!kind) {
    AError = QStringLiteral("Unknown element <%1>").arg(ANode.Name());
    return false;
  }
  AElement.Kind = *kind;
  AElement.X = Number(ANode, "x");
  AElement.Y = Number(ANode, "y");
  AElement.W = Number(ANode, "w");
  AElement.H = Number(ANode, "h");
  AElement.FontSize = Number(ANode, "size");
  AElement.Bold = Flag(ANode, "bold");
  AElement.Italic = Flag(ANode, "italic");
  AElement.Wrap = Flag(ANode, "wrap");
  AElement.CropMarks = Flag(ANode, "cropmarks");
  // Any other value, a misspelt one included, means left.
  const QString align = ANode.Attribute(QStringLiteral("align"));
  AElement.Align = align == QLatin1String("right")    ? Qt::AlignRight
                   : align == QLatin1String("center") ? Qt::AlignHCenter
                                                      : Qt::AlignLeft;
  AElement.Blob = ANode.Attribute(QStringLiteral("blob"));
  AElement.Path = ANode.Attribute(QStringLiteral("path"));
  AElement.DataSet = ANode.Attribute(QStringLiteral("dataset"));
  AElement.RowHeight = Number(ANode, "row-height", 5);
  // Text counts only when the element has no child elements; with children, text standing between
  // them is ignored.
  const QList<xml::XmlNode> children = ANode.ChildElements();
  if (children.isEmpty())
    AElement.Value = ANode.Text().trimmed();
  // Children are read by the same rules at any depth, but the sinks draw just the text children of
  // a rows element.
  for (const xml::XmlNode &c : children) {
    TLayoutElement child;
    if (!ReadElement(c, child, AError))
      return false;
    AElement.Children.push_back(std::move(child));
  }
  return true;
}

// Turns a column value into display text by the name after the colon in a placeholder. An unknown
// or empty format falls through to the plain string form at the end, so a mistyped format shows
// the raw value and raises no error.
QString FormatValue(const QVariant &AValue, QStringView AFormat)
{
  if (AValue.isNull())
    return QString();
  if (AFormat == QLatin1String("time")) {
    // The second argument turns true from 3600 seconds, one hour, upwards.
    const int seconds = AValue.toInt();
    return FormatSecondsToTime(seconds, seconds >= 3600);
  }
  if (AFormat == QLatin1String("rating")) {
    const int stored = AValue.toInt();
    // The range check must come before the cast: 256 cast to uint8_t would wrap to 0 and -1 to
    // 255. Values outside 0 to 255 count as 0. The downsized rating is halved, so 7 is shown as
    // 3.5 with the locale's decimal separator.
    const int r = stored >= 0 && stored <= 255 ? TQWJClassHelper::DownsizeRating(uint8_t(stored)) : 0;
    return QLocale().toString(double(r) / 2);
  }
  if (AFormat == QLatin1String("date")) {
    // A value that does not convert to a date by itself gets a second try as ISO text; if that
    // fails too, the field stays blank.
    QDateTime when = AValue.toDateTime();
    if (!when.isValid())
      when = QDateTime::fromString(AValue.toString(), Qt::ISODate);
    return when.isValid() ? QLocale().toString(when.date(), QLocale::ShortFormat) : QString();
  }
  if (AFormat == QLatin1String("day")) {
    bool ok = false;
    // A day number counted from 30 December 1899: 0 is that day, 2 is 1 January 1900. A value that
    // is not a number gives blank text.
    const qint64 day = AValue.toLongLong(&ok);
    return ok ? QLocale().toString(QDate(1899, 12, 30).addDays(day), QLocale::ShortFormat) : QString();
  }
  // Binary columns have no text form here; without this their raw bytes would be printed.
  if (AValue.typeId() == QMetaType::QByteArray)
    return QString();
  return AValue.toString();
}

const QRegularExpression &PlaceholderPattern()
{
  // Group 1 is the name, with an optional leading # and at most one dot; group 2 is the optional
  // lower-case format. "{SummaryDS.TrackCount}" and "{songlength:time}" match; "{my column}" does
  // not, because of the blank, and is printed as it stands. Static, so the pattern is built once.
  static const QRegularExpression pattern(QStringLiteral(R"(\{(#?[A-Za-z_][A-Za-z0-9_]*(?:\.[A-Za-z_][A-Za-z0-9_]*)?)(?::([a-z]+))?\})"));
  return pattern;
}

} // namespace

std::optional<TReportLayout> TReportLayout::Load(const QString &AFileName, QString *AError)
{
  QString error;
  // The single way out on failure: sets the caller's text if one was asked for and yields nullopt,
  // so each check can return it directly.
  const auto fail = [&](const QString &AText) -> std::optional<TReportLayout> {
    if (AError)
      *AError = AText;
    return std::nullopt;
  };
  if (!QFileInfo(AFileName).isFile())
    return fail(QStringLiteral("Cannot open the report layout %1").arg(AFileName));
  // A layout is a file the user may have been given: read as outside XML.
  xml::XmlDocument doc;
  if (!doc.LoadOutsideFile(AFileName))
    return fail(QStringLiteral("%1: %2").arg(AFileName, doc.LastError().Message.trimmed()));
  const xml::XmlNode root = doc.DocumentElement();
  if (root.Name() != QLatin1String("layout"))
    return fail(QStringLiteral("%1 is not a report layout").arg(AFileName));
  TReportLayout layout;
  const QString page = root.Attribute(QStringLiteral("page"));
  // A page name other than "Letter" gives A4, and an orientation other than "landscape" gives
  // portrait.
  const QPageSize size(page == QLatin1String("Letter") ? QPageSize::Letter : QPageSize::A4);
  const auto orientation = root.Attribute(QStringLiteral("orientation")) == QLatin1String("landscape")
                               ? QPageLayout::Landscape
                               : QPageLayout::Portrait;
  QMarginsF margins(15, 12, 15, 12);
  // Four numbers parted by blanks, in the order left, top, right, bottom. With any other count the
  // defaults stay; within four, one that does not parse becomes 0.
  const QStringList m = root.Attribute(QStringLiteral("margins")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (m.size() == 4)
    margins = QMarginsF(m[0].toDouble(), m[1].toDouble(), m[2].toDouble(), m[3].toDouble());
  layout.Page = QPageLayout(size, orientation, margins, QPageLayout::Millimeter);
  layout.FontSize = Number(root, "font-size", 9);
  layout.FontFamily = root.Attribute(QStringLiteral("font"));
  for (const xml::XmlNode &b : root.ChildElements()) {
    if (b.Name() != QLatin1String("band"))
      return fail(QStringLiteral("%1: unknown element <%2>").arg(AFileName, b.Name()));
    const auto kind = BandKind(b.Attribute(QStringLiteral("kind")));
    if (!kind)
      return fail(QStringLiteral("%1: unknown band kind \"%2\"").arg(AFileName, b.Attribute(QStringLiteral("kind"))));
    TLayoutBand band;
    band.Kind = *kind;
    band.DataSet = b.Attribute(QStringLiteral("dataset"));
    band.Group = b.Attribute(QStringLiteral("group"));
    band.Height = Number(b, "height", 5);
    band.NewPage = Flag(b, "newpage");
    band.Line = Flag(b, "line");
    for (const xml::XmlNode &e : b.ChildElements()) {
      TLayoutElement element;
      if (!ReadElement(e, element, error))
        return fail(AFileName + QStringLiteral(": ") + error);
      band.Elements.push_back(std::move(element));
    }
    layout.Bands.push_back(std::move(band));
  }
  return layout;
}

// For A4 portrait with the default margins this is 180 by 273 mm: 210 less 15 and 15, 297 less 12
// and 12. Walk breaks pages by this height, and elements without a width reach to this width.
QSizeF TReportLayout::Body() const { return Page.paintRect(QPageLayout::Millimeter).size(); }

// Where the walk puts bands: pages of a height (the HTML document has one endless page).
struct TBandRenderer::TSink
{
  virtual ~TSink() = default;
  // Infinity makes the overflow test in Walk false for every band, so a sink that keeps this
  // default gets no breaks for lack of room.
  virtual double PageHeight() const { return std::numeric_limits<double>::infinity(); }
  virtual void NewPage() {}
  // AY is the band's top in millimetres below the body's top. ARow is a row of the band's own data
  // set, or -1 for the page footer.
  virtual void Band(const TLayoutBand &ABand, double AY, int ARow, int APage) = 0;
};

// Draws bands with QPainter. Positions stay in millimetres until Box or a draw call multiplies
// them by K; font sizes are in points and are not scaled by K.
struct TBandRenderer::TPainterSink : TSink
{
  TBandRenderer &R;
  QPagedPaintDevice &Device;
  QPainter Painter;
  double K; // device units per millimetre

  // K is read from the device once, so the resolution must be set before the sink is made. At 300
  // dpi it is 300 / 25.4, about 11.8 units per millimetre. The vertical resolution serves both
  // axes.
  TPainterSink(TBandRenderer &ARenderer, QPagedPaintDevice &ADevice)
    : R(ARenderer), Device(ADevice), K(ADevice.logicalDpiY() / 25.4)
  {
  }
  double PageHeight() const override { return R.FLayout.Body().height(); }
  void NewPage() override { Device.newPage(); }

  QRectF Box(double AX, double AY, double AW, double AH) const { return QRectF(AX * K, AY * K, AW * K, AH * K); }

  QFont Font(const TLayoutElement &AElement) const
  {
    QFont font(R.FLayout.FontFamily.isEmpty() ? QStringLiteral("DejaVu Sans") : R.FLayout.FontFamily);
    font.setPointSizeF(AElement.FontSize > 0 ? AElement.FontSize : R.FLayout.FontSize);
    font.setBold(AElement.Bold);
    font.setItalic(AElement.Italic);
    return font;
  }

  // AX and AY are the origin the element's own X and Y add to: the band's corner, or the corner of
  // one row inside a rows element. AHeight is the height of that band or row.
  void Text(const TLayoutElement &AElement, double AX, double AY, double AHeight, const QString &ADataSet, int ARow,
            int APage)
  {
    const QString text = R.Fill(AElement.Value, ADataSet, ARow, APage);
    if (text.isEmpty())
      return;
    // Without a width the text reaches the body's right edge: x 150 in a 180 mm body leaves 30 mm.
    // Without a height it takes the rest of the band: y 1 in a 5 mm band leaves 4 mm.
    const double width = AElement.W > 0 ? AElement.W : R.FLayout.Body().width() - AElement.X;
    const QRectF box = Box(AX + AElement.X, AY + AElement.Y, width, AElement.H > 0 ? AElement.H : AHeight - AElement.Y);
    // The font must be set before the ellipsis is worked out below, as the painter's metrics
    // follow its current font.
    Painter.setFont(Font(AElement));
    if (AElement.Wrap) {
      Painter.drawText(box, int(AElement.Align | Qt::AlignTop | Qt::TextWordWrap), text);
      return;
    }
    // One line: what does not fit ends in an ellipsis, line breaks of a value become blanks.
    QString line = text;
    // Carriage returns are dropped, not replaced, so a Windows line break becomes one blank and
    // not two.
    line.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
    Painter.drawText(box, int(AElement.Align | Qt::AlignVCenter | Qt::TextSingleLine),
                     Painter.fontMetrics().elidedText(line, Qt::ElideRight, int(box.width())));
  }

  // Draws two strokes at each corner, pointing away from the box. They start 2 mm from the corner
  // and are 5 mm long, so they reach 7 mm beyond the box and need that much free room around it.
  void CropMarks(const QRectF &ABox)
  {
    const double gap = 2 * K, length = 5 * K;
    for (const QPointF &c : {ABox.topLeft(), ABox.topRight(), ABox.bottomLeft(), ABox.bottomRight()}) {
      // The sign points outwards: a corner on the left or top edge goes negative, the others
      // positive.
      const double dx = c.x() == ABox.left() ? -1 : 1, dy = c.y() == ABox.top() ? -1 : 1;
      Painter.drawLine(QPointF(c.x() + dx * gap, c.y()), QPointF(c.x() + dx * (gap + length), c.y()));
      Painter.drawLine(QPointF(c.x(), c.y() + dy * gap), QPointF(c.x(), c.y() + dy * (gap + length)));
    }
  }

  void Picture(const TLayoutElement &AElement, double AY, const QString &ADataSet, int ARow)
  {
    const QString set = AElement.DataSet.isEmpty() ? ADataSet : AElement.DataSet;
    QImage image;
    // The blob column is tried first. The path column is used when the blob is empty or does not
    // decode, and when neither gives an image nothing is drawn.
    if (!AElement.Blob.isEmpty()) {
      const QByteArray bytes = R.Lookup(set + QLatin1Char('.') + AElement.Blob, ADataSet, ARow).toByteArray();
      if (!bytes.isEmpty())
        image.loadFromData(bytes);
    }
    if (image.isNull() && !AElement.Path.isEmpty()) {
      const QString path = R.Lookup(set + QLatin1Char('.') + AElement.Path, ADataSet, ARow).toString();
      if (!path.isEmpty() && QFileInfo(path).isFile())
        image.load(path);
    }
    if (image.isNull())
      return;
    const QRectF box = Box(AElement.X, AY + AElement.Y, AElement.W, AElement.H);
    QSizeF size = image.size();
    // Fits the image inside the box, keeping its proportions, and centres it: a 1000 by 500 image
    // in a 40 by 40 mm box becomes 40 by 20 with 10 mm free above and below.
    size.scale(box.size(), Qt::KeepAspectRatio);
    QRectF target(QPointF(), size);
    target.moveCenter(box.center());
    Painter.drawImage(target, image);
  }

  void Element(const TLayoutElement &AElement, double AY, double AHeight, const QString &ADataSet, int ARow, int APage)
  {
    switch (AElement.Kind) {
    case TLayoutElement::Text: Text(AElement, 0, AY, AHeight, ADataSet, ARow, APage); break;
    case TLayoutElement::Line:
      Painter.drawLine(QPointF(AElement.X * K, (AY + AElement.Y) * K),
                       QPointF((AElement.X + AElement.W) * K, (AY + AElement.Y + AElement.H) * K));
      break;
    case TLayoutElement::Rect: {
      const QRectF box = Box(AElement.X, AY + AElement.Y, AElement.W, AElement.H);
      Painter.drawRect(box);
      if (AElement.CropMarks)
        CropMarks(box);
      break;
    }
    case TLayoutElement::Picture: Picture(AElement, AY, ADataSet, ARow); break;
    case TLayoutElement::Rows: {
      TReportDataSet *detail = R.FData.DataSet(AElement.DataSet);
      TReportDataSet *master = detail ? R.FData.DataSet(detail->MasterName) : nullptr;
      // ARow is a row of the band's data set, so it can pick linked rows only when that set is the
      // detail's master. Otherwise the element draws nothing.
      if (!master || ADataSet.compare(master->Name, Qt::CaseInsensitive) != 0)
        break;
      double y = AY + AElement.Y;
      for (int row : detail->RowsLinkedTo(master->Value(ARow, detail->LinkColumn))) {
        // Stops at the first row that would pass the element's bottom; the rest are left out, not
        // carried to the next page. The 0.01 mm absorbs rounding from the repeated additions, so a
        // 15 mm element with 5 mm rows holds three.
        if (y + AElement.RowHeight > AY + AElement.Y + AElement.H + 0.01)
          break;
        for (const TLayoutElement &child : AElement.Children)
          if (child.Kind == TLayoutElement::Text)
            Text(child, AElement.X, y, AElement.RowHeight, detail->Name, row, APage);
        y += AElement.RowHeight;
      }
      break;
    }
    }
  }

  void Band(const TLayoutBand &ABand, double AY, int ARow, int APage) override
  {
    // Sets a 0.2 mm black pen, scaled by K so that lines look equally thick at any resolution.
    // Text takes its colour from it too.
    Painter.setPen(QPen(Qt::black, 0.2 * K));
    for (const TLayoutElement &e : ABand.Elements)
      Element(e, AY, ABand.Height, ABand.DataSet, ARow, APage);
    if (ABand.Line)
      Painter.drawLine(QPointF(0, (AY + ABand.Height) * K), QPointF(R.FLayout.Body().width() * K, (AY + ABand.Height) * K));
  }
};

// Collects the bands as one HTML table each. Heights and vertical positions from the walk are not
// used; only the order of the bands matters.
struct TBandRenderer::THtmlSink : TSink
{
  TBandRenderer &R;
  QString Out;
  explicit THtmlSink(TBandRenderer &ARenderer) : R(ARenderer) {}

  // Writes one table row from the text elements. Elements at different heights in a band end up
  // side by side, ordered by Y and then X.
  void Cells(const std::vector<TLayoutElement> &AElements, const QString &ADataSet, int ARow, int APage)
  {
    std::vector<const TLayoutElement *> texts;
    for (const TLayoutElement &e : AElements)
      if (e.Kind == TLayoutElement::Text)
        texts.push_back(&e);
    // The sort is stable, so elements at the same place keep their order in the layout.
    std::stable_sort(texts.begin(), texts.end(), [](auto *a, auto *b) { return a->Y < b->Y || (a->Y == b->Y && a->X < b->X); });
    Out += QStringLiteral("<tr>");
    for (const TLayoutElement *e : texts) {
      const char *align = e->Align == Qt::AlignRight ? "right" : e->Align == Qt::AlignHCenter ? "center" : "left";
      Out += QStringLiteral("<td style=\"width:%1mm;text-align:%2%3\">")
                 .arg(e->W > 0 ? e->W : 20)
                 .arg(QLatin1String(align), e->Bold ? QStringLiteral(";font-weight:bold") : QString());
      // Escaping comes after filling, so it covers both layout text and data. The line breaks must
      // be replaced last, or the inserted tags would be escaped as well.
      Out += R.Fill(e->Value, ADataSet, ARow, APage).toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
      Out += QStringLiteral("</td>");
    }
    Out += QStringLiteral("</tr>\n");
  }

  void Band(const TLayoutBand &ABand, double, int ARow, int APage) override
  {
    Out += QStringLiteral("<table class=\"band\">\n");
    Cells(ABand.Elements, ABand.DataSet, ARow, APage);
    for (const TLayoutElement &e : ABand.Elements) {
      if (e.Kind != TLayoutElement::Rows)
        continue;
      TReportDataSet *detail = R.FData.DataSet(e.DataSet);
      TReportDataSet *master = detail ? R.FData.DataSet(detail->MasterName) : nullptr;
      if (!master)
        continue;
      // Linked rows follow the band's own cells in the same table. All of them are written; the
      // element's height sets no limit here as it does on paper.
      for (int row : detail->RowsLinkedTo(master->Value(ARow, detail->LinkColumn)))
        Cells(e.Children, detail->Name, row, APage);
    }
    Out += QStringLiteral("</table>\n");
  }
};

// Both arguments are held by reference, so the layout and the data module must outlive the
// renderer.
TBandRenderer::TBandRenderer(const TReportLayout &ALayout, TReportsDataModule &AData) : FLayout(ALayout), FData(AData)
{
}

// Resolves a name to a value. ARow applies to ADataSet; rows of other data sets come from FCurrent
// or from the link to a master.
QVariant TBandRenderer::Lookup(const QString &AName, const QString &ADataSet, int ARow)
{
  const qsizetype dot = AName.indexOf(QLatin1Char('.'));
  if (dot < 0) {
    TReportDataSet *own = FData.DataSet(ADataSet);
    return own ? own->Value(ARow, AName) : QVariant();
  }
  const QString setName = AName.left(dot), column = AName.mid(dot + 1);
  // The band's own set named in full means the row being drawn, not the one in FCurrent. In a
  // detail band, {DetailsDS.x} thus follows each linked row instead of repeating the first.
  if (setName.compare(ADataSet, Qt::CaseInsensitive) == 0)
    return Lookup(column, ADataSet, ARow);
  TReportDataSet *set = FData.DataSet(setName);
  if (!set)
    return QVariant();
  // A detail: its first row linked to the master's current row.
  if (!set->MasterName.isEmpty()) {
    TReportDataSet *master = FData.DataSet(set->MasterName);
    // When the band belongs to the master, its row is ARow; otherwise the master's current row in
    // the walk is used, or -1 if it has none.
    const int masterRow = master->Name.compare(ADataSet, Qt::CaseInsensitive) == 0 ? ARow : FCurrent.value(master->Name, -1);
    const std::vector<int> &rows = set->RowsLinkedTo(master->Value(masterRow, set->LinkColumn));
    return rows.empty() ? QVariant() : set->Value(rows.front(), column);
  }
  // A set that is not being walked gives its first row, which suits one-row sets such as totals.
  // After the walk the master set's entry still holds its last row, and the summary band reads
  // that one.
  const int row = FCurrent.value(set->Name, 0);
  return set->Value(row, column);
}

// Copies the text between placeholders and puts a value in place of each. Inserted values are not
// scanned again, so braces inside data are printed as they are.
QString TBandRenderer::Fill(const QString &AText, const QString &ADataSet, int ARow, int APage)
{
  QString out;
  qsizetype at = 0;
  for (auto it = PlaceholderPattern().globalMatch(AText); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    out += QStringView(AText).mid(at, m.capturedStart() - at);
    const QString name = m.captured(1);
    // The page number skips FormatValue, so a format after #page has no effect.
    out += name == QLatin1String("#page") ? QString::number(APage) : FormatValue(Lookup(name, ADataSet, ARow), m.capturedView(2));
    at = m.capturedEnd();
  }
  out += QStringView(AText).mid(at);
  return out;
}

// Places the bands in order: title on page one, page header, then for each master row the group
// headers due, the row and its details, and at the end the summary. All paging state lives in the
// lambdas' captured variables.
void TBandRenderer::Walk(TSink &ASink)
{
  // Of these kinds just the first band in the layout is used; group headers and details may occur
  // several times.
  const auto first = [&](TLayoutBand::TKind AKind) -> const TLayoutBand * {
    for (const TLayoutBand &b : FLayout.Bands)
      if (b.Kind == AKind)
        return &b;
    return nullptr;
  };
  const TLayoutBand *title = first(TLayoutBand::Title), *header = first(TLayoutBand::PageHeader),
                    *footer = first(TLayoutBand::PageFooter), *master = first(TLayoutBand::Master),
                    *summary = first(TLayoutBand::Summary);
  const double pageHeight = ASink.PageHeight();
  const double footerHeight = footer ? footer->Height : 0;
  int page = 0;
  double y = 0, bodyTop = 0;
  const auto endPage = [&] {
    // The footer sits at the bottom of a page, however full the page is, or right after the last
    // band when the page is endless.
    if (footer && page > 0)
      ASink.Band(*footer, std::isinf(pageHeight) ? y : pageHeight - footerHeight, -1, page);
  };
  const auto startPage = [&] {
    if (page > 0) {
      // The footer must go out before the sink changes pages, while page still holds the old
      // number.
      endPage();
      ASink.NewPage();
    }
    ++page;
    y = 0;
    if (page == 1 && title) {
      ASink.Band(*title, y, 0, page);
      y += title->Height;
    }
    // An endless page gets its header once, even when newpage bands raise the page number.
    if (header && (page == 1 || !std::isinf(pageHeight))) {
      ASink.Band(*header, y, 0, page);
      y += header->Height;
    }
    // Marks where the body starts; place compares with it to tell whether the page holds any body
    // band yet.
    bodyTop = y;
  };
  const auto place = [&](const TLayoutBand &ABand, int ARow) {
    // With a 273 mm body and a 6 mm footer, bands may reach 267: a 5 mm band at 262 still fits, at
    // 263 it opens a new page. Testing y against bodyTop keeps the first newpage band from leaving
    // an empty page, and lets a band taller than the page be drawn on a fresh one instead of
    // breaking again.
    if ((ABand.NewPage && y > bodyTop) || (y + ABand.Height > pageHeight - footerHeight && y > bodyTop))
      startPage();
    ASink.Band(ABand, y, ARow, page);
    y += ABand.Height;
  };

  // Rows left over from an earlier walk would otherwise show up in the title and header of this
  // one.
  FCurrent.clear();
  startPage();
  if (TReportDataSet *set = master ? FData.DataSet(master->DataSet) : nullptr) {
    // Each group band is paired with the last key seen in its column. Only bands naming the
    // master's data set, and details linked to it, take part.
    std::vector<std::pair<const TLayoutBand *, QString>> groups;
    std::vector<std::pair<const TLayoutBand *, TReportDataSet *>> details;
    for (const TLayoutBand &b : FLayout.Bands) {
      if (b.Kind == TLayoutBand::GroupHeader && b.DataSet.compare(set->Name, Qt::CaseInsensitive) == 0)
        groups.emplace_back(&b, QString());
      if (b.Kind == TLayoutBand::Detail)
        if (TReportDataSet *d = FData.DataSet(b.DataSet); d && d->MasterName.compare(set->Name, Qt::CaseInsensitive) == 0)
          details.emplace_back(&b, d);
    }
    for (int row = 0; row < set->RowCount(); ++row) {
      // Must be set before any band of this row is placed, since Lookup reads it. The key is the
      // set's own name, so the spelling in the layout does not matter.
      FCurrent[set->Name] = row;
      for (auto &[band, last] : groups) {
        // Keys compare without case, so "Abba" and "ABBA" stay in one group. A header is placed at
        // each change, so rows must arrive sorted by the group column or a group's header repeats.
        const QString key = set->Value(row, band->Group).toString().toCaseFolded();
        // Row 0 is tested apart because the stored key starts out empty, and a first row with an
        // empty value would get no header.
        if (row == 0 || key != last)
          place(*band, row);
        last = key;
      }
      place(*master, row);
      for (const auto &[band, detail] : details)
        for (int linked : detail->RowsLinkedTo(set->Value(row, detail->LinkColumn)))
          place(*band, linked);
    }
  }
  if (summary)
    place(*summary, 0);
  // startPage closes only the page before it, so the last page's footer has to be placed here.
  endPage();
}

int TBandRenderer::Print(QPagedPaintDevice &ADevice)
{
  // The page layout is set before painting begins so that it holds from the first page on, and
  // before the sink is built, which reads the device's resolution.
  ADevice.setPageLayout(FLayout.Page);
  TPainterSink sink(*this, ADevice);
  if (!sink.Painter.begin(&ADevice))
    return 0;
  sink.Painter.setRenderHint(QPainter::Antialiasing);
  // Starting to paint opens page one, and NewPage is called only between pages, so the count
  // starts at 1.
  int pages = 1;
  // Wraps the painter sink to count page changes and passes the rest through, so Walk needs no
  // return value.
  struct TCounting : TSink
  {
    TPainterSink &Inner;
    int &Pages;
    TCounting(TPainterSink &AInner, int &APages) : Inner(AInner), Pages(APages) {}
    double PageHeight() const override { return Inner.PageHeight(); }
    void NewPage() override
    {
      Inner.NewPage();
      ++Pages;
    }
    void Band(const TLayoutBand &ABand, double AY, int ARow, int APage) override { Inner.Band(ABand, AY, ARow, APage); }
  } counting(sink, pages);
  Walk(counting);
  sink.Painter.end();
  return pages;
}

bool TBandRenderer::ExportPdf(const QString &AFileName, QString *AError, int AResolution)
{
  QBuffer pdf;
  pdf.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&pdf);
    writer.setResolution(AResolution);
    writer.setCreator(QStringLiteral("Tavrin"));
    writer.setTitle(QFileInfo(AFileName).completeBaseName());
    Print(writer);
  }
  return Write(AFileName, pdf.data(), AError);
}

bool TBandRenderer::Write(const QString &AFileName, const QByteArray &AContent, QString *AError)
{
  // Turns the file replacer's exception into a result and a message; exceptions of other types
  // pass through to the caller.
  try {
    ReplaceFileContent(AFileName, AContent);
    return true;
  } catch (const EFileReplaceError &e) {
    if (AError)
      *AError = e.Message();
    return false;
  }
}

QString TBandRenderer::Html()
{
  THtmlSink sink(*this);
  Walk(sink);
  // The charset declared here must agree with the UTF-8 encoding done in ExportHtml.
  return QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                        "<style>table.band{border-collapse:collapse}td{padding:0 1mm;vertical-align:top}</style>"
                        "</head><body>\n") +
         sink.Out + QStringLiteral("</body></html>\n");
}

bool TBandRenderer::ExportHtml(const QString &AFileName, QString *AError)
{
  return Write(AFileName, Html().toUtf8(), AError);
}

} // namespace tavrin::reports
