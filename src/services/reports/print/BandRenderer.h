#pragma once

// The printed reports' layouts and their renderer. A layout is an XML file of bands bound to the report data
// sets by their report names; the renderer walks the data sets and draws the bands with QPainter on any paged
// device (a printer, the print preview, a PDF writer), or writes them as HTML.
//
//   <layout page="A4" orientation="portrait" margins="15 12 15 12" font-size="9">
//     <band kind="title" height="12"><text x="0" w="180" size="16" bold="1">Track information</text></band>
//     <band kind="pageheader" height="6" line="1"><text x="0" w="80">Title</text></band>
//     <band kind="groupheader" dataset="TracksDS" group="album" height="7"><text w="180">{album}</text></band>
//     <band kind="master" dataset="TracksDS" height="5"><text w="80">{title}</text>
//       <text x="150" w="20" align="right">{songlength:time}</text></band>
//     <band kind="detail" dataset="DetailsDS" height="5">...</band>  (the rows linked to the master's row)
//     <band kind="summary" height="8"><text w="180">{SummaryDS.TrackCount} tracks</text></band>
//     <band kind="pagefooter" height="6"><text w="180" align="center">Page {#page}</text></band>
//   </layout>
//
// Lengths are millimetres from the band's top left corner inside the margins. A placeholder is {column} of the
// band's own data set, {DataSet.column} of another one (a detail: its first row linked to the current master
// row), {#page} the page number; ":time", ":rating", ":date" and ":day" format a value. Band elements: text (x, y,
// w, h, size, bold, italic, align, wrap), line (x, y, w, h), rect (x, y, w, h, cropmarks), picture (x, y, w, h,
// blob and/or path columns, dataset), rows (x, y, w, h, dataset, row-height: the linked rows of a detail data set,
// each drawn with the element's text children). A master band with newpage="1" starts each row on a new page.

#include "services/reports/print/ReportsDataModule.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QPagedPaintDevice;

namespace tavrin::reports {

struct TLayoutElement
{
  enum TKind { Text, Line, Rect, Picture, Rows } Kind = Text;
  double X = 0, Y = 0, W = 0, H = 0;
  QString Value; // text: the placeholder text
  double FontSize = 0; // 0: the layout's
  bool Bold = false, Italic = false, Wrap = false, CropMarks = false;
  Qt::Alignment Align = Qt::AlignLeft;
  QString Blob, Path, DataSet; // picture: the columns and the data set they come from (empty: the band's)
  double RowHeight = 5;        // rows: each linked row's height
  std::vector<TLayoutElement> Children;
};

struct TLayoutBand
{
  enum TKind { Title, PageHeader, GroupHeader, Master, Detail, Summary, PageFooter } Kind = Master;
  QString DataSet, Group;
  double Height = 5;
  bool NewPage = false, Line = false;
  std::vector<TLayoutElement> Elements;
};

struct TReportLayout
{
  QPageLayout Page{QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 12, 15, 12), QPageLayout::Millimeter};
  double FontSize = 9;
  QString FontFamily;
  std::vector<TLayoutBand> Bands;

  // Reads a layout file; nullopt with AError set when it cannot be read or is not a layout.
  static std::optional<TReportLayout> Load(const QString &AFileName, QString *AError = nullptr);
  // The width and height inside the margins, in millimetres.
  QSizeF Body() const;
};

class TBandRenderer
{
public:
  TBandRenderer(const TReportLayout &ALayout, TReportsDataModule &AData);

  // Draws every page on the device (its page layout is set to the layout's first); the number of pages.
  int Print(QPagedPaintDevice &ADevice);
  // Writes a PDF file (replacing it in one step); false with AError set when it cannot be written.
  bool ExportPdf(const QString &AFileName, QString *AError = nullptr, int AResolution = 300);
  // The same bands as an HTML document (values escaped, pictures left out).
  QString Html();
  bool ExportHtml(const QString &AFileName, QString *AError = nullptr);

private:
  struct TSink;
  struct TPainterSink;
  struct THtmlSink;
  void Walk(TSink &ASink);
  QString Fill(const QString &AText, const QString &ADataSet, int ARow, int APage);
  QVariant Lookup(const QString &AName, const QString &ADataSet, int ARow);
  static bool Write(const QString &AFileName, const QByteArray &AContent, QString *AError);

  const TReportLayout &FLayout;
  TReportsDataModule &FData;
  // The current row of each master data set while walking, for its details' placeholders.
  QHash<QString, int> FCurrent;
};

} // namespace tavrin::reports
