/*
 * Builds the analyser window: it lists MP3, MP2 and FLAC files, has a worker thread check them,
 * shows the verdict for the current row and offers repairs, tag updates, copying, moving, deleting
 * and saving of reports. Rows are added first; ScanFiles or one of the repair commands then turns
 * rows into jobs for StartJobs, which refuses to run while FThread is set. Results come back to
 * the window's thread and replace their row in the model by row number, so rows must not be
 * removed while the worker runs. The model's change signals and the list's selection lead to
 * UpdateDetails, the central place that sets what is shown and which commands are enabled. Report
 * pages are files in the temp folder that belong to their row and are deleted when the row is
 * replaced or removed or the window is destroyed. AnalyzeFile opens the window for one file, and
 * InstallMPEGAnalyzerCommand registers it as a tool window for several.
 */
#include "tagtools/mpeg/MPEGAnalyzeForm.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseConnection.h"
#include "libraryupdate/ManagementDataModule.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/ToolWindows.h"
#include "viewkit/tagging/TagFieldCommand.h"
#include "services/tagwrite/TagUpdateManager.h"
#include "tags/ToolFileList.h"
#include "tagtools/files/FileTransferCommands.h"
#include "viewkit/selection/SelectionManager.h"
#include "ui/forms/BrowseForFolderForm.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/look/ResourceDataModule.h"
#include "ui/look/VistaListviewPainter.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// AIndex is a position in the translated table of analyser texts. The texts for the ratings start
// at position 1, so callers pass the rating's value plus one.
QString AnalyzerText(int AIndex)
{
  return TTavrinTranslationEngine::GetInstance().MPEGAString(AIndex);
}

// The pictures of the side bar's switch: the bar is shown, the bar is hidden.
constexpr int kSidebarShownImage = 358;
constexpr int kSidebarHiddenImage = 357;

// Takes the picture from the program's own image list, and falls back to the desktop theme's icon
// ATheme when the resource module does not exist or its list is too short for AIndex.
QIcon AnalyzerSmallIcon(int AIndex, const char *ATheme)
{
  if (const TResourceDataModule *resources = TResourceDataModule::Instance();
      resources && AIndex < resources->SmallPngImageList.Count())
    return resources->SmallPngImageList.Icon(AIndex);
  return QIcon::fromTheme(QLatin1String(ATheme));
}

// A file that has not been scanned gets white, the starting value.
QColor AnalyzerQualityColour(TQualityRating AQuality)
{
  TRegTavrin &reg = *Glo()->Reg();
  quint32 bgr = 0xFFFFFF;
  switch (AQuality) {
  case qrGood:
    bgr = reg.MPEGA_GoodColor();
    break;
  case qrMedium:
    bgr = reg.MPEGA_MediumColor();
    break;
  case qrPoor:
    bgr = reg.MPEGA_PoorColor();
    break;
  case qrBad:
    bgr = reg.MPEGA_BadColor();
    break;
  case qrNotScanned:
    break;
  }
  // The settings hold colours with red in the lowest byte, the reverse of the usual RGB notation.
  // For example 0x0000FF gives red 255, green 0, blue 0, while 0xFF0000 gives pure blue.
  return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// The row's score picture: a dot in the verdict's colour of the settings.
QIcon AnalyzerScoreIcon(TQualityRating AQuality)
{
  QPixmap dot(16, 16);
  dot.fill(Qt::transparent);
  QPainter p(&dot);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(Qt::darkGray));
  p.setBrush(AnalyzerQualityColour(AQuality));
  p.drawEllipse(QRectF(3.5, 3.5, 9, 9));
  return QIcon(dot);
}

// Judges by the last extension alone, in any letter case, without opening the file: "Song.MP3"
// passes and "song.mp3.bak" does not.
bool AnalyzerTakesMPEG(const QString &AFilename)
{
  const QString ext = QFileInfo(AFilename).suffix().toLower();
  return ext == QLatin1String("mp3") || ext == QLatin1String("mp2");
}

// The list takes FLAC files too, whereas AnalyzeFile accepts just what AnalyzerTakesMPEG lets
// through.
bool AnalyzerTakesFile(const QString &AFilename)
{
  return AnalyzerTakesMPEG(AFilename) || IsMPEGAnalyserFLAC(AFilename);
}

QLabel *AnalyzerLabel(const QString &AName, const QString &AText, QWidget *AParent)
{
  auto *label = new QLabel(AText, AParent);
  label->setObjectName(AName);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

// The ampersand marks the keyboard mnemonic and would be noise in a screen reader, so the
// accessible name goes without it: "Remove &Leading Bytes" is announced as "Remove Leading Bytes".
QPushButton *AnalyzerButton(const QString &AName, const QString &AText, QWidget *AParent)
{
  auto *button = new QPushButton(AText, AParent);
  button->setObjectName(AName);
  button->setAccessibleName(QString(AText).remove(QLatin1Char('&')));
  return button;
}

} // namespace

// ---- model ----

QVariant TMPEGAnalyzeModel::data(const QModelIndex &AIndex, int ARole) const
{
  // An index past the end yields an empty value instead of reading outside FRows.
  if (!AIndex.isValid() || AIndex.row() >= Count())
    return {};
  const TMPEGNode &n = FRows[size_t(AIndex.row())].Node;
  switch (ARole) {
  case Qt::DisplayRole:
    return QFileInfo(n.Filename).fileName();
  case Qt::ToolTipRole:
  case Qt::AccessibleDescriptionRole:
    // The full path and the verdict in words go to the tooltip and to the accessible description,
    // because the visible text is just the file name and the verdict is otherwise told by colour
    // alone.
    return n.Filename + QStringLiteral(" – ") + AnalyzerText(int(n.Quality) + 1);
  case Qt::DecorationRole: {
    if (n.Quality == qrNotScanned)
      return {};
    // One icon per rating, drawn on first use and then shared by the rows with that rating. The
    // clamp keeps the index inside the cache even for a rating value outside 0 to 4.
    QIcon &icon = FScoreIcons[size_t(std::clamp(int(n.Quality), 0, 4))];
    if (icon.isNull())
      icon = AnalyzerScoreIcon(n.Quality);
    return icon;
  }
  case QualityRole:
    // The delegate reads the rating through this role to choose the row's background.
    return int(n.Quality);
  default:
    return {};
  }
}

// Appends a row that counts as not scanned until SetResult delivers its result. The row number it
// gets is the one that ScanFiles puts into the job.
void TMPEGAnalyzeModel::AddRow(const QString &AFilename)
{
  // The first and last row of the insertion are both the current count, since the new row goes to
  // the end. The view must be told before FRows grows.
  beginInsertRows({}, Count(), Count());
  TMPEGAnalyzeResult row;
  row.Node.Filename = AFilename;
  row.IsFLAC = IsMPEGAnalyserFLAC(AFilename);
  FRows.push_back(std::move(row));
  endInsertRows();
}

// Accepts row numbers in any order, with duplicates and out-of-range values. Must not be called
// while the worker runs, because its results find their row by number; RemoveFileRows takes care
// of that.
void TMPEGAnalyzeModel::RemoveRows(QList<int> ARows)
{
  // Working from the highest row down keeps the remaining numbers valid, since an erase shifts
  // just the rows behind it. The input 1, 3, 3 becomes 3, 1; without dropping the duplicate, the
  // second 3 would take away the row that had moved up into that place.
  std::sort(ARows.begin(), ARows.end(), std::greater<>());
  ARows.erase(std::unique(ARows.begin(), ARows.end()), ARows.end());
  for (const int row : ARows) {
    if (row < 0 || row >= Count())
      continue;
    beginRemoveRows({}, row, row);
    if (const QString page = FRows[size_t(row)].ReportPage; !page.isEmpty())
      QFile::remove(page);
    // The erase has to sit between the begin and end calls: endRemoveRows emits rowsRemoved, which
    // runs UpdateDetails, and that must already see the shortened list.
    FRows.erase(FRows.begin() + row);
    endRemoveRows();
  }
}

// Compares the path exactly as it was added and returns the first match, or -1 when no row holds
// it.
int TMPEGAnalyzeModel::RowOf(const QString &AFilename) const
{
  for (int i = 0; i < Count(); ++i)
    if (FRows[size_t(i)].Node.Filename == AFilename)
      return i;
  return -1;
}

// ---- rows and legend ----

void TMPEGAnalyzeDelegate::PaintRow(QPainter &APainter, const QRect &ARect, TQualityRating AQuality, bool ASelected,
                                    bool AHot)
{
  // Combines selection and mouse hover into the painter's mode. A plain row that was not scanned
  // and is neither selected nor hovered gets nothing painted, so the window's colour shows
  // through.
  const int mode = TVistaListviewPainter::GetPaintMode(ASelected, AHot);
  // A selected row in the list's selection, the others by their verdict: green without errors, the playlist
  // colours with errors; a row not checked yet keeps the window's colour.
  if (ASelected)
    TVistaListviewPainter::DrawVSTListItem(APainter, ARect, mode, true, true, false);
  else if (AQuality == qrGood)
    TVistaListviewPainter::DrawSelectedItem(APainter, ARect, mode, true, true, true, false);
  else if (AQuality != qrNotScanned)
    TVistaListviewPainter::DrawAPItem(APainter, ARect, mode, true, true, true, false);
  else if (mode != pmNone)
    TVistaListviewPainter::DrawVSTListItem(APainter, ARect, mode, true, true, false);
}

// Paints in two passes: first the row's background by verdict through PaintRow, then icon and text
// through the style with its own highlighting turned off.
void TMPEGAnalyzeDelegate::paint(QPainter *APainter, const QStyleOptionViewItem &AOption,
                                 const QModelIndex &AIndex) const
{
  QStyleOptionViewItem opt = AOption;
  initStyleOption(&opt, AIndex);
  const auto quality = TQualityRating(AIndex.data(TMPEGAnalyzeModel::QualityRole).toInt());
  const bool selected = opt.state & QStyle::State_Selected;
  APainter->save();
  PaintRow(*APainter, opt.rect, quality, selected, opt.state & QStyle::State_MouseOver);
  APainter->restore();
  // Mirrors the cases in which PaintRow draws something, and has to be changed together with it.
  // It must also be worked out before the state flags are cleared below.
  const bool painted = selected || quality != qrNotScanned || (opt.state & QStyle::State_MouseOver);
  // If these flags stayed set, the style would draw its own selection or hover panel over the
  // background just painted. Without State_Selected the style also takes the text colour from the
  // Text role, which is why that role is the one changed below.
  opt.state &= ~(QStyle::State_Selected | QStyle::State_MouseOver);
  opt.backgroundBrush = Qt::NoBrush;
  // The painted rows are light in every palette.
  if (painted)
    opt.palette.setColor(QPalette::Text, QColor(Qt::black));
  // The style comes from the view, so that a style set on the widget applies; the application's
  // style serves when the option carries no widget.
  const QWidget *widget = opt.widget;
  QStyle *style = widget ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &opt, APainter, widget);
}

// Uses the same PaintRow as the list, so the legend shows the colours the rows really have.
void TMPEGLegendSwatch::paintEvent(QPaintEvent *)
{
  QPainter p(this);
  const QRect box = rect();
  TMPEGAnalyzeDelegate::PaintRow(p, box, FQuality, FSelected, false);
  // A swatch that PaintRow leaves unpainted keeps the palette's text colour, which stays readable
  // on a dark window; the painted ones are light and take black.
  p.setPen(FQuality == qrNotScanned && !FSelected ? palette().windowText().color() : QColor(Qt::black));
  p.drawText(box.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
}

// Replaces the whole row, file name included, with the worker's result. A row number outside the
// list is ignored.
void TMPEGAnalyzeModel::SetResult(const TMPEGAnalyzeResult &AResult)
{
  if (AResult.Row < 0 || AResult.Row >= Count())
    return;
  TMPEGAnalyzeResult &row = FRows[size_t(AResult.Row)];
  // Copied first, because the assignment overwrites the row that the reference points to. The
  // earlier page is deleted unless the new result uses the same path; deleting it then would
  // destroy the page just written.
  const QString old = row.ReportPage;
  row = AResult;
  if (!old.isEmpty() && old != row.ReportPage)
    QFile::remove(old);
  const QModelIndex at = index(AResult.Row);
  // This signal also reaches UpdateDetails, so a result for the current row appears in the panel
  // at once.
  Q_EMIT dataChanged(at, at);
}

// ---- chart ----

void TMPEGBitrateChart::SetBars(const TBitrateItem &AItem, const QString &ATitle)
{
  FBars = AItem.NumberList();
  FTitle = ATitle;
  update();
}

// Draws the title, one bar per bitrate with its label underneath, and a legend at the right when
// it fits. Without bars just the title appears.
void TMPEGBitrateChart::paintEvent(QPaintEvent *)
{
  QPainter p(this);
  p.fillRect(rect(), palette().base());
  p.setPen(palette().text().color());
  const QRect title = rect().adjusted(6, 4, -6, 0);
  p.drawText(title, Qt::AlignHCenter | Qt::AlignTop, FTitle);
  if (FBars.empty())
    return;
  // Starting at 1 keeps the height calculation below from dividing by zero when the counts are all
  // zero.
  int most = 1;
  for (const TNumberItem &b : FBars)
    most = std::max(most, b.Count);
  const int line = fontMetrics().height();
  // The legend at the right: the frames at each bitrate, as long as there is room for the bars beside it.
  QStringList legend;
  int legendWidth = 0;
  for (const TNumberItem &b : FBars) {
    legend << FillTemplate(AnalyzerText(15), {QString::number(b.Count), QString::number(b.Number)});
    legendWidth = std::max(legendWidth, fontMetrics().horizontalAdvance(legend.last()));
  }
  // Room for the colour square and the gaps beside the longest text.
  legendWidth += line + 12;
  // The legend may take less than half the width and must fit in height. With a text line of 16
  // pixels and 5 bars it needs 18 * 5 = 90 pixels, which has to be less than the height minus 32;
  // a legend of 180 pixels fits a chart 400 wide (360 < 400), one of 200 does not.
  const bool withLegend = legendWidth * 2 < width() && (line + 2) * int(FBars.size()) < height() - 2 * line;
  // Leaves space for the title above and the bitrate labels below. A chart of 400 by 300 with a
  // text line of 16 and no legend leaves 384 by 250 for the bars (300 - 26 - 24).
  const QRect area = rect().adjusted(8, line + 10, -8 - (withLegend ? legendWidth : 0), -(line + 8));
  if (withLegend)
    for (int i = 0; i < legend.size(); ++i) {
      const int y = area.top() + i * (line + 2);
      const int x = area.right() + 12;
      p.fillRect(QRect(x, y + 2, line - 4, line - 4), palette().highlight());
      p.drawText(QRect(x + line, y, legendWidth - line, line), Qt::AlignLeft | Qt::AlignVCenter, legend[i]);
    }
  const int n = int(FBars.size());
  // Kept as a fraction, so that rounding errors do not add up across many bars.
  const double slot = double(area.width()) / n;
  for (int i = 0; i < n; ++i) {
    const TNumberItem &b = FBars[size_t(i)];
    // Heights are relative to the most frequent bitrate, which fills the area: with 250 pixels and
    // a highest count of 80, a count of 20 gives 62.
    const int h = int(double(area.height()) * b.Count / most);
    // The bar takes the middle 70 percent of its slot, leaving 15 percent free on either side. A
    // slot of 100 pixels holds a bar of 70 that starts 15 pixels in.
    const QRectF bar(area.left() + i * slot + slot * 0.15, area.bottom() - h, slot * 0.7, h);
    p.fillRect(bar, palette().highlight());
    p.drawText(QRectF(area.left() + i * slot, area.bottom() + 2, slot, line), Qt::AlignHCenter,
               FillTemplate(AnalyzerText(17), {QString::number(b.Number)}));
  }
}

// ---- window ----

TMPEGAnalyzeForm::TMPEGAnalyzeForm(QWidget *AParent) : QDialog(AParent)
{
  setObjectName(QStringLiteral("MPEGAnalyzeForm"));
  setWindowTitle(QStringLiteral("MP3 Analyzer"));
  // The window does not delete itself by default; AnalyzeFile and the registered tool window turn
  // this on for the instances they create with new.
  setAttribute(Qt::WA_DeleteOnClose, false);
  FPageFolder = Glo()->GetTempPath();
  // The trailing slash is dropped before the path is handed to the worker as the folder for report
  // pages: "/tmp/x/" becomes "/tmp/x".
  if (FPageFolder.endsWith(QLatin1Char('/')))
    FPageFolder.chop(1);
  QDir().mkpath(FPageFolder);
  FModel = new TMPEGAnalyzeModel(this);

  auto *top = new QLabel(QStringLiteral("The result for the analyzed files is shown below"), this);
  top->setObjectName(QStringLiteral("HeaderLabel"));

  auto *left = new QWidget(this);
  auto *leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  auto *scanned = new QLabel(QStringLiteral(" Scanned Files"), left);
  scanned->setObjectName(QStringLiteral("ScannedFilesHeader"));
  FList = new QListView(left);
  FList->setObjectName(QStringLiteral("VST"));
  FList->setAccessibleName(QStringLiteral("Scanned Files"));
  // Setting the model also creates the list's selection model, so the selectionChanged and
  // currentChanged connections further down must come after this line.
  FList->setModel(FModel);
  FList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FList->setUniformItemSizes(true);
  // Without tracking, the view gets no mouse moves while no button is pressed, and the hover state
  // that the delegate paints would not follow the mouse.
  FList->setMouseTracking(true);
  FList->setItemDelegate(new TMPEGAnalyzeDelegate(FList));
  scanned->setBuddy(FList);
  auto *legend = new QGroupBox(QStringLiteral(" Legend"), left);
  legend->setObjectName(QStringLiteral("LegendGroup"));
  auto *legendLayout = new QVBoxLayout(legend);
  struct TLegendLine
  {
    const char *Name, *Text;
    TQualityRating Quality;
    bool Selected;
  };
  for (const TLegendLine &line : {TLegendLine{"LegendGoodLabel", "Files without errors", qrGood, false},
                                  TLegendLine{"LegendBadLabel", "Files with errors", qrBad, false},
                                  TLegendLine{"LegendSelectedLabel", "Selected files", qrNotScanned, true}}) {
    auto *l = new TMPEGLegendSwatch(QLatin1String(line.Text), line.Quality, line.Selected, legend);
    l->setObjectName(QLatin1String(line.Name));
    l->setMinimumHeight(l->fontMetrics().height() + 6);
    legendLayout->addWidget(l);
  }
  leftLayout->addWidget(scanned);
  leftLayout->addWidget(FList, 1);
  leftLayout->addWidget(legend);

  auto *right = new QWidget(this);
  right->setObjectName(QStringLiteral("RightSidebar"));
  FSidebar = right;
  auto *rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  auto *details = new QLabel(QStringLiteral(" Details"), right);
  details->setObjectName(QStringLiteral("DetailsHeader"));
  // Page 0 holds the tabs for MPEG files and page 1 the FLAC panel. UpdateDetails switches by
  // these numbers, so the order of the addWidget calls matters.
  FDetailStack = new QStackedWidget(right);
  FPages = new QTabWidget(FDetailStack);
  FPages->setObjectName(QStringLiteral("PageControl"));
  auto *overview = new QWidget(FPages);
  overview->setObjectName(QStringLiteral("OverviewPage"));
  auto *form = new QFormLayout(overview);
  const QString none = QStringLiteral("No file selected");
  FFilenameValue = AnalyzerLabel(QStringLiteral("FilenameValue"), none, overview);
  FFilenameValue->setWordWrap(true);
  FQualityValue = AnalyzerLabel(QStringLiteral("QualityValue"), none, overview);
  FSyncsValue = AnalyzerLabel(QStringLiteral("SyncsValue"), none, overview);
  FXingValue = AnalyzerLabel(QStringLiteral("XingValue"), none, overview);
  form->addRow(AnalyzerLabel(QStringLiteral("FilenameLabel"), QStringLiteral("Filename"), overview), FFilenameValue);
  // The verdict beside its picture, drawn on a square of the task panel's colour.
  auto *verdict = new QWidget(overview);
  auto *verdictLayout = new QHBoxLayout(verdict);
  verdictLayout->setContentsMargins(0, 0, 0, 0);
  FVerdictImage = new QLabel(verdict);
  FVerdictImage->setObjectName(QStringLiteral("VerdictImage"));
  FVerdictImage->setFixedSize(16, 16);
  FVerdictImage->setAutoFillBackground(true);
  FVerdictImage->setBackgroundRole(QPalette::Window);
  verdictLayout->addWidget(FVerdictImage);
  verdictLayout->addWidget(FQualityValue, 1);
  form->addRow(AnalyzerLabel(QStringLiteral("QualityLabel"), QStringLiteral("Quality"), overview), verdict);
  form->addRow(AnalyzerLabel(QStringLiteral("SyncsLabel"), QStringLiteral("Incorrect MPEG Syncs"), overview),
               FSyncsValue);
  form->addRow(AnalyzerLabel(QStringLiteral("XingLabel"), QStringLiteral("Incorrect Xing VBR Header"), overview),
               FXingValue);
  FErrorLabel = AnalyzerLabel(QStringLiteral("ErrorFoundLabel"), QStringLiteral("There are one or more error found."),
                              overview);
  FErrorHint = AnalyzerLabel(QStringLiteral("SeeTasksLabel"),
                             QStringLiteral("Please see the recommended tasks below for more info."), overview);
  FErrorLabel->setVisible(false);
  FErrorHint->setVisible(false);
  form->addRow(FErrorLabel);
  form->addRow(FErrorHint);
  FPages->addTab(overview, QStringLiteral("Overview"));
  FBrowser = new QTextBrowser(FPages);
  FBrowser->setObjectName(QStringLiteral("WebBrowser"));
  FBrowser->setAccessibleName(QStringLiteral("Details"));
  // A click must not make the browser navigate away from the report; anchorClicked is still
  // emitted and is handled further down.
  FBrowser->setOpenLinks(false);
  FBrowser->setContextMenuPolicy(Qt::NoContextMenu);
  FPages->addTab(FBrowser, QStringLiteral("Details"));
  FChart = new TMPEGBitrateChart(FPages);
  FChart->setObjectName(QStringLiteral("BitrateChart"));
  FChart->setAccessibleName(QStringLiteral("Bitrate Distribution"));
  FPages->addTab(FChart, QStringLiteral("Bitrate Distribution"));
  FDetailStack->addWidget(FPages);
  auto *flac = new QWidget(FDetailStack);
  flac->setObjectName(QStringLiteral("FLACPanel"));
  auto *flacLayout = new QFormLayout(flac);
  FFLACSummary = AnalyzerLabel(QStringLiteral("FLACSummaryLabel"), QString(), flac);
  FFLACError = AnalyzerLabel(QStringLiteral("FLACErrorValue"), QString(), flac);
  FFLACState = AnalyzerLabel(QStringLiteral("FLACStateValue"), QString(), flac);
  FFLACID3v2 = AnalyzerLabel(QStringLiteral("FLACID3v2Label"),
                             QStringLiteral("The FLAC file contains ID3v2 tags.  It is recommended  that you remove "
                                            "them using the Remove Tags tool."),
                             flac);
  FFLACID3v2->setWordWrap(true);
  flacLayout->addRow(FFLACSummary);
  flacLayout->addRow(AnalyzerLabel(QStringLiteral("FLACErrorLabel"), QStringLiteral("Error type:"), flac), FFLACError);
  flacLayout->addRow(AnalyzerLabel(QStringLiteral("FLACStateLabel"), QStringLiteral("Decoder state:"), flac),
                     FFLACState);
  flacLayout->addRow(FFLACID3v2);
  FDetailStack->addWidget(flac);

  auto *tasks = new QGroupBox(QStringLiteral("Recommended Tasks"), right);
  FTaskPanel = tasks;
  tasks->setObjectName(QStringLiteral("TaskPanel"));
  auto *taskLayout = new QVBoxLayout(tasks);
  FRemoveStartBytes =
      AnalyzerButton(QStringLiteral("actRemoveStartBytes"), QStringLiteral("Remove &Leading Bytes"), tasks);
  FVBRFix = AnalyzerButton(QStringLiteral("actVBRFix"), QStringLiteral("Correct &VBR Header"), tasks);
  FRemoveAPEv2 = AnalyzerButton(QStringLiteral("TaskDeleteAPETagAction"), QStringLiteral("Remove A&PEv2 Tag"), tasks);
  FRemovePictures =
      AnalyzerButton(QStringLiteral("actRemoveAPICTags"), QStringLiteral("Remove A&ttached Pictures"), tasks);
  FRemoveFile = AnalyzerButton(QStringLiteral("TaskDeleteFileAction"), QStringLiteral("Remove F&ile"), tasks);
  FBackup = new QCheckBox(QStringLiteral("Create &Backup Files"), tasks);
  FBackup->setObjectName(QStringLiteral("BackupCheckBox"));
  // Set before the connection is made, so that loading the stored value does not write it back.
  // Later changes go to the settings at once. The single repair buttons follow this box, while
  // FixErrors asks for backups whatever it says.
  FBackup->setChecked(Glo()->Reg()->MPEGA_CreateBackupFiles());
  connect(FBackup, &QCheckBox::toggled, this, [](bool AOn) { Glo()->Reg()->SetMPEGA_CreateBackupFiles(AOn); });
  taskLayout->addWidget(FRemoveStartBytes);
  taskLayout->addWidget(FVBRFix);
  taskLayout->addWidget(FRemoveAPEv2);
  taskLayout->addWidget(FRemovePictures);
  taskLayout->addWidget(FRemoveFile);
  taskLayout->addWidget(FBackup);
  rightLayout->addWidget(details);
  rightLayout->addWidget(FDetailStack, 1);
  rightLayout->addWidget(tasks);

  auto *splitter = new QSplitter(this);
  splitter->setObjectName(QStringLiteral("MainSplitter"));
  splitter->addWidget(left);
  splitter->addWidget(right);
  splitter->setStretchFactor(1, 2);

  FFixErrors = AnalyzerButton(QStringLiteral("FixErrorsAction"), QStringLiteral("&Fix Errors"), this);
  FSaveAction = MakeAction(QStringLiteral("actSave"), QStringLiteral("&Save Report..."), &TMPEGAnalyzeForm::SaveReport);
  FSaveAllAction =
      MakeAction(QStringLiteral("actSaveAll"), QStringLiteral("Save All &Reports..."), &TMPEGAnalyzeForm::SaveAllReports);
  FSaveBadAction = MakeAction(QStringLiteral("SaveAllRedToFileAction"), QStringLiteral("Save bad files to Te&xt File..."),
                              &TMPEGAnalyzeForm::SaveBadFiles);
  FApplyAction = MakeAction(QStringLiteral("actApplyQualityToFile"), QStringLiteral("&Apply Quality Result to Tags"),
                            nullptr);
  // This action and the others made with a null slot are connected by hand, because their handlers
  // need an argument or an extra check that a plain member pointer cannot carry.
  connect(FApplyAction, &QAction::triggered, this, [this] { ApplyQualityToTags(false); });
  FApplyAll = MakeAction(QStringLiteral("actApplyToTags"), QStringLiteral("Apply Quality Result to Tags (All &Files)"),
                         nullptr);
  connect(FApplyAll, &QAction::triggered, this, [this] { ApplyQualityToTags(true); });
  FCopyAction = MakeAction(QStringLiteral("CopyAction"), QStringLiteral("&Copy Selected"), nullptr);
  connect(FCopyAction, &QAction::triggered, this, [this] { ChooseFolder(&TMPEGAnalyzeForm::CopySelectedTo); });
  FMoveAction = MakeAction(QStringLiteral("MoveSelectedAction"), QStringLiteral("&Move Selected Files"), nullptr);
  connect(FMoveAction, &QAction::triggered, this, [this] {
    // Refused at once while files are being added, before a folder is asked for.
    if (TTavrinSession::GetInstance()->AddingFiles()) {
      MessageDlg(TTavrinTranslationEngine::GetInstance().ActionDMString(4), mtInformation, QMessageBox::Ok);
      return;
    }
    ChooseFolder(&TMPEGAnalyzeForm::MoveSelectedTo);
  });
  FDeleteAction = MakeAction(QStringLiteral("actDelete"), QStringLiteral("&Delete"), &TMPEGAnalyzeForm::DeleteSelected);
  FDeleteAction->setShortcut(QKeySequence::Delete);
  // With this context the Delete key works just while the list has the focus, and it needs the
  // action to be added to the list, as done next. A wider context would let the key delete files
  // while the user is in another control.
  FDeleteAction->setShortcutContext(Qt::WidgetShortcut);
  FList->addAction(FDeleteAction);
  FPropertiesAction =
      MakeAction(QStringLiteral("PropertiesAction"), QStringLiteral("P&roperties..."), &TMPEGAnalyzeForm::ShowProperties);
  FPlayAction = MakeAction(QStringLiteral("PlayAction"), QStringLiteral("Play"), &TMPEGAnalyzeForm::PlaySelected);
  FPauseAction = MakeAction(QStringLiteral("PauseAction"), QStringLiteral("Pause"), nullptr);
  connect(FPauseAction, &QAction::triggered, this, [this] {
    // The player's functions are optional and may be empty; calling an empty std::function would
    // throw.
    if (FPlayer.Pause)
      FPlayer.Pause();
  });
  FStopAction = MakeAction(QStringLiteral("StopAction"), QStringLiteral("Stop"), nullptr);
  connect(FStopAction, &QAction::triggered, this, [this] {
    if (FPlayer.Stop)
      FPlayer.Stop();
  });
  FPlayAction->setIcon(AnalyzerSmallIcon(1, "media-playback-start"));
  FPauseAction->setIcon(AnalyzerSmallIcon(2, "media-playback-pause"));
  FStopAction->setIcon(AnalyzerSmallIcon(3, "media-playback-stop"));
  FToggleAction = MakeAction(QStringLiteral("ToggleRSBAction"), QStringLiteral("&Hide/show Right Sidebar"),
                             &TMPEGAnalyzeForm::ToggleSidebar);
  FToggleAction->setIcon(AnalyzerSmallIcon(kSidebarShownImage, "go-next"));
  // The button triggers the Delete action and so shares its confirmation. A disabled action
  // ignores trigger, which means the button also does nothing while that action is off.
  connect(FRemoveFile, &QPushButton::clicked, FDeleteAction, &QAction::trigger);

  // The less used commands wait in the "Advanced" menu, so that the bottom row fits a small screen.
  auto *advanced = new QMenu(this);
  advanced->setObjectName(QStringLiteral("AdvancedMenu"));
  FSaveMenu = advanced->addMenu(QStringLiteral("Sa&ve report"));
  FSaveMenu->setObjectName(QStringLiteral("SaveReportMenu"));
  FSaveMenu->addActions({FSaveAction, FSaveAllAction, FSaveBadAction});
  advanced->addActions({FApplyAction, FApplyAll});
  advanced->addSeparator();
  advanced->addActions({FCopyAction, FMoveAction, FDeleteAction});
  advanced->addSeparator();
  advanced->addActions({FPropertiesAction, FToggleAction});
  FAdvanced = new QToolButton(this);
  FAdvanced->setObjectName(QStringLiteral("AdvancedButton"));
  FAdvanced->setText(QStringLiteral("&Advanced"));
  FAdvanced->setAccessibleName(QStringLiteral("Advanced"));
  FAdvanced->setMenu(advanced);
  // The button has no action of its own, so a single click opens the menu.
  FAdvanced->setPopupMode(QToolButton::InstantPopup);
  FAdvanced->setToolButtonStyle(Qt::ToolButtonTextOnly);
  FAdvanced->setFocusPolicy(Qt::StrongFocus);

  // The list's own menu: the commands on the selected files.
  auto *popup = new QMenu(this);
  popup->setObjectName(QStringLiteral("ListPopupMenu"));
  popup->addActions({FPlayAction, FPauseAction, FStopAction});
  popup->addSeparator();
  FPopupSaveMenu = popup->addMenu(QStringLiteral("Sa&ve report"));
  FPopupSaveMenu->setObjectName(QStringLiteral("PopupSaveReportMenu"));
  FPopupSaveMenu->addActions({FSaveAction, FSaveAllAction, FSaveBadAction});
  popup->addActions({FApplyAction, FCopyAction, FMoveAction, FDeleteAction});
  popup->addSeparator();
  popup->addAction(FPropertiesAction);
  // The default policy would build a menu from the list's own actions, which hold just Delete; the
  // custom one asks for the popup made above.
  FList->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FList, &QWidget::customContextMenuRequested, this,
          [this, popup](const QPoint &APos) { popup->popup(FList->viewport()->mapToGlobal(APos)); });

  // Makes a button that takes its icon, text and enabled state from the action, so UpdateDetails
  // has to switch just the action.
  auto transport = [this](QAction *AAction) {
    auto *button = new QToolButton(this);
    button->setObjectName(AAction->objectName() + QStringLiteral("Button"));
    button->setDefaultAction(AAction);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
  };
  FCancel = AnalyzerButton(QStringLiteral("StopScanThreadAction"), QStringLiteral("Cancel"), this);
  auto *close = AnalyzerButton(QStringLiteral("CloseButton"), QStringLiteral("&Close"), this);
  // Enter closes the window rather than starting a repair.
  close->setDefault(true);
  FProgress = new QProgressBar(this);
  FProgress->setObjectName(QStringLiteral("ScanProgress"));
  FProgress->setVisible(false);
  FStatus = new QLabel(this);
  // During a run the status tooltip carries the full path of the file at work, and after it the
  // whole message.
  FStatus->setObjectName(QStringLiteral("StatusLabel"));
  // A long message (the files a repair left) must not widen the window: the label gives way, its hint tells all.
  FStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  auto *bottom = new QHBoxLayout;
  bottom->addWidget(FFixErrors);
  bottom->addWidget(FAdvanced);
  bottom->addWidget(transport(FPlayAction));
  bottom->addWidget(transport(FPauseAction));
  bottom->addWidget(transport(FStopAction));
  FToggleButton = transport(FToggleAction);
  bottom->addWidget(FToggleButton);
  bottom->addWidget(FStatus, 1);
  bottom->addWidget(FProgress, 1);
  bottom->addWidget(FCancel);
  bottom->addWidget(close);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(top);
  layout->addWidget(splitter, 1);
  layout->addLayout(bottom);
  resize(900, 600);

  connect(FList->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TMPEGAnalyzeForm::UpdateDetails);
  connect(FList->selectionModel(), &QItemSelectionModel::currentChanged, this, &TMPEGAnalyzeForm::UpdateDetails);
  connect(FModel, &QAbstractItemModel::dataChanged, this, &TMPEGAnalyzeForm::UpdateDetails);
  connect(FModel, &QAbstractItemModel::rowsRemoved, this, &TMPEGAnalyzeForm::UpdateDetails);
  connect(FFixErrors, &QPushButton::clicked, this, &TMPEGAnalyzeForm::FixErrors);
  connect(FRemoveStartBytes, &QPushButton::clicked, this, &TMPEGAnalyzeForm::RemoveLeadingBytes);
  connect(FRemoveAPEv2, &QPushButton::clicked, this, &TMPEGAnalyzeForm::RemoveAPEv2Tag);
  connect(FRemovePictures, &QPushButton::clicked, this, &TMPEGAnalyzeForm::RemovePictures);
  connect(FVBRFix, &QPushButton::clicked, this, &TMPEGAnalyzeForm::CorrectVBRHeader);
  // The page's links are our own: "tavrin-mpega:play?seconds=N" plays the row's file from there.
  connect(FBrowser, &QTextBrowser::anchorClicked, this, [this](const QUrl &AUrl) {
    // Links with another scheme or path are ignored, and so are clicks without a current row or a
    // player. A link "tavrin-mpega:play?seconds=12" plays the current row's file from second 12.
    const QModelIndex current = FList->currentIndex();
    if (AUrl.scheme() != QLatin1String("tavrin-mpega") || AUrl.path() != QLatin1String("play") || !current.isValid() ||
        !FPlayer.PlayFrom)
      return;
    bool ok = false;
    const int seconds = QUrlQuery(AUrl).queryItemValue(QStringLiteral("seconds")).toInt(&ok);
    // Text that is not a number, a missing value and a negative value are dropped instead of
    // starting playback at 0.
    if (ok && seconds >= 0)
      FPlayer.PlayFrom(FModel->Row(current.row()).Node.Filename, seconds);
  });
  connect(FCancel, &QPushButton::clicked, this, &TMPEGAnalyzeForm::StopScan);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  // Runs after the widgets and actions exist, since it works on the window's finished tree; a
  // control created later would not be covered by this call.
  TTavrinTranslationEngine::GetInstance().Translate(this);
  FCancel->setEnabled(false);
  // Sets the first enabled states. It touches nearly every control made above and so has to come
  // last.
  UpdateDetails();
}

// The worker is asked to stop and then waited for. The wait cannot be dropped: the thread object
// is a child of this window, and Qt aborts the program when a QThread is destroyed while running.
// It also comes before the deletion of the pages, because the worker still writes to that folder.
TMPEGAnalyzeForm::~TMPEGAnalyzeForm()
{
  if (FThread) {
    FThread->TerminateThread();
    FThread->wait();
  }
  // The pages this window made go with it.
  for (int i = 0; i < FModel->Count(); ++i)
    if (const QString page = FModel->Row(i).ReportPage; !page.isEmpty())
      QFile::remove(page);
}

// Adds the file when it exists as a regular file and has a supported extension, and tells whether
// it did. The check itself starts with ScanFiles.
bool TMPEGAnalyzeForm::AddFileCallback(const QString &AFilename, int)
{
  if (!QFileInfo(AFilename).isFile() || !AnalyzerTakesFile(AFilename))
    return false;
  FModel->AddRow(AFilename);
  return true;
}

// Queues a plain check, without repair or backup, for each row. Call it after the files have been
// added, because the job list is fixed here.
void TMPEGAnalyzeForm::ScanFiles()
{
  std::vector<TMPEGAnalyzeJob> jobs;
  for (int i = 0; i < FModel->Count(); ++i)
    jobs.push_back({i, FModel->Row(i).Node.Filename, rpNone, false, false});
  FScanAborted = false;
  // Decides the closing message in OnThreadDone: the number of files after a check, another text
  // after a repair.
  FRepairRun = false;
  StartJobs(std::move(jobs));
}

// Hands the jobs to a new worker thread. With a worker still running or an empty job list it does
// nothing, and then ScanFinished is not emitted either.
void TMPEGAnalyzeForm::StartJobs(std::vector<TMPEGAnalyzeJob> AJobs)
{
  if (FThread || AJobs.empty())
    return;
  FRepairErrors.clear();
  FProgress->setRange(0, int(AJobs.size()));
  FProgress->setValue(0);
  FProgress->setVisible(true);
  FCancel->setEnabled(true);
  // The commands that change files go off here at once; OnThreadDone brings them back through
  // UpdateDetails.
  FFixErrors->setEnabled(false);
  FRemoveStartBytes->setEnabled(false);
  FVBRFix->setEnabled(false);
  FRemoveAPEv2->setEnabled(false);
  FRemovePictures->setEnabled(false);
  FThread = new TMP3AnalyzeThread(std::move(AJobs), FPageFolder, this);
  // The signals come from the worker, so they are queued to run in the window's thread, where
  // widgets and model may be touched. Queued calls keep their order, which lets OnThreadDone run
  // after the last result has been stored.
  connect(FThread, &TMP3AnalyzeThread::Progress, this, &TMPEGAnalyzeForm::OnProgress, Qt::QueuedConnection);
  connect(FThread, &TMP3AnalyzeThread::Analysed, this, &TMPEGAnalyzeForm::OnAnalysed, Qt::QueuedConnection);
  connect(FThread, &QThread::finished, this, &TMPEGAnalyzeForm::OnThreadDone, Qt::QueuedConnection);
  FThread->start();
}

// AIndex counts from 0, so the text shows one more than the bar: for the first of 5 jobs it tells
// 1 and 5 while the bar stands at 0 finished.
void TMPEGAnalyzeForm::OnProgress(int AIndex, int ACount, const QString &AFilename)
{
  FStatus->setText(FillTemplate(AnalyzerText(29), {QString::number(AIndex + 1), QString::number(ACount)}));
  FStatus->setToolTip(AFilename);
  FProgress->setValue(AIndex);
}

// A result that carries a repair error is still stored in its row; the error is collected besides
// and shown when the run is over.
void TMPEGAnalyzeForm::OnAnalysed(const std::shared_ptr<TMPEGAnalyzeResult> &AResult)
{
  if (!AResult)
    return;
  if (!AResult->RepairError.isEmpty())
    FRepairErrors << AResult->Node.Filename + QStringLiteral(": ") + AResult->RepairError;
  FModel->SetResult(*AResult);
  // Moves the bar on as soon as the job is finished, so that the last job fills it even though no
  // further OnProgress follows.
  FProgress->setValue(FProgress->value() + 1);
}

// Ends a run, whether it was completed or cancelled. The order of the steps matters: the thread
// pointer is cleared first, because RemoveFileRows and UpdateDetails take a set pointer to mean
// that the worker is busy.
void TMPEGAnalyzeForm::OnThreadDone()
{
  if (!FThread)
    return;
  FScanAborted = FThread->Stopped();
  // Deleted later through the event loop, not directly in a slot that was called by the object's
  // own signal.
  FThread->deleteLater();
  FThread = nullptr;
  // Rows whose removal was put off during the run go now, before the status text counts the rows.
  // The exchange empties the waiting list, so the same files are not removed again after the next
  // run.
  if (!FRemoveAfterScan.isEmpty())
    RemoveFileRows(std::exchange(FRemoveAfterScan, {}));
  FProgress->setVisible(false);
  FCancel->setEnabled(false);
  FStatus->setText(FScanAborted ? QString()
                                : (FRepairRun ? AnalyzerText(33)
                                              : FillTemplate(AnalyzerText(24), {QString::number(FModel->Count())})));
  // Repair errors replace the normal closing text, also after a cancelled run.
  if (!FRepairErrors.isEmpty())
    FStatus->setText(AnalyzerText(31) + QLatin1Char(' ') + FRepairErrors.join(QLatin1String("; ")));
  FStatus->setToolTip(FStatus->text());
  UpdateDetails();
  // Comes last, because a receiver may close the window, as AnalyzeFile does after a cancelled
  // check.
  Q_EMIT ScanFinished();
}

// Just asks the worker to stop. The window stays busy until the thread has really ended and
// OnThreadDone runs.
void TMPEGAnalyzeForm::StopScan()
{
  if (FThread)
    FThread->TerminateThread();
}

// An empty selection means the whole list here, unlike in SelectedRows. FixErrors and
// ApplyQualityToTags rely on that.
QList<int> TMPEGAnalyzeForm::SelectedOrAllRows() const
{
  QList<int> rows;
  for (const QModelIndex &i : FList->selectionModel()->selectedRows())
    rows << i.row();
  std::sort(rows.begin(), rows.end());
  if (rows.isEmpty())
    for (int i = 0; i < FModel->Count(); ++i)
      rows << i;
  return rows;
}

// Turns the wanted repairs into jobs that fit the faults found in each row. FLAC files and files
// without a verdict are left out. If a tag job holds even one of the files to be repaired, the
// result is empty and StartJobs then does nothing.
std::vector<TMPEGAnalyzeJob> TMPEGAnalyzeForm::RepairJobs(const QList<int> &ARows, bool AVBR, bool ALeading,
                                                          bool ABackup, bool AAPEv2, bool APictures) const
{
  const bool overrideReadOnly = Glo()->Reg()->PREFS_IgnoreReadOnly();
  std::vector<TMPEGAnalyzeJob> jobs;
  QStringList files;
  for (const int row : ARows) {
    const TMPEGNode &n = FModel->Row(row).Node;
    if (FModel->Row(row).IsFLAC || n.Quality == qrNotScanned)
      continue;
    // At most one of the three header repairs is chosen per row, in this order: a broken Xing
    // header, a missing or wrong VBR header, leading bytes. With AVBR and ALeading both set, a row
    // with a broken Xing header and illegal start data gets just the Xing repair.
    TMPEGRepair repair = rpNone;
    if (AVBR && n.BrokenXINGHeader)
      repair = rpBrokenXing;
    else if (AVBR && (n.CBRButVBR || n.IsVBRButNotDetected))
      repair = rpVBRHeader;
    else if (ALeading && n.IllegalStartData && !n.NullFile && !n.CBRButVBR)
      repair = rpLeadingBytes;
    if (repair != rpNone)
      jobs.push_back({row, n.Filename, repair, ABackup, overrideReadOnly});
    // Pictures and the broken APEv2 tag go after the other repair of the row, which the worker re-checks in
    // between; only the first step of a row backs the file up as it was.
    const bool pictures = APictures && n.BadAPICTags;
    if (pictures)
      jobs.push_back({row, n.Filename, rpPictures, ABackup && repair == rpNone, overrideReadOnly});
    if (AAPEv2 && n.BadAPE)
      jobs.push_back({row, n.Filename, rpAPEv2Tag, ABackup && repair == rpNone && !pictures, overrideReadOnly});
    if (repair != rpNone || pictures || (AAPEv2 && n.BadAPE))
      files << n.Filename;
  }
  // Not while a tag job holds one of them: the repair would race the tag writer.
  if (!files.isEmpty() && !ToolFilesFreeOfJobs(files))
    return {};
  return jobs;
}

// Asks for every kind of repair on the selected rows, or on the whole list when nothing is
// selected. Backups are made here whatever the check box says.
void TMPEGAnalyzeForm::FixErrors()
{
  FRepairRun = true;
  StartJobs(RepairJobs(SelectedOrAllRows(), true, true, true, true, true));
}

// Works on the selection alone; without one the job list is empty and nothing starts.
void TMPEGAnalyzeForm::RemoveLeadingBytes()
{
  QList<int> rows;
  for (const QModelIndex &i : FList->selectionModel()->selectedRows())
    rows << i.row();
  FRepairRun = true;
  StartJobs(RepairJobs(rows, false, true, FBackup->isChecked()));
}

// Handles one file per click, the first that the selection model reports, even when several are
// selected.
void TMPEGAnalyzeForm::RemoveAPEv2Tag()
{
  const QModelIndexList selected = FList->selectionModel()->selectedRows();
  if (selected.isEmpty())
    return;
  FRepairRun = true;
  StartJobs(RepairJobs({selected.first().row()}, false, false, FBackup->isChecked(), true));
}

// Like RemoveAPEv2Tag it repairs a single file, with the last argument choosing the pictures.
void TMPEGAnalyzeForm::RemovePictures()
{
  const QModelIndexList selected = FList->selectionModel()->selectedRows();
  if (selected.isEmpty())
    return;
  FRepairRun = true;
  StartJobs(RepairJobs({selected.first().row()}, false, false, FBackup->isChecked(), false, true));
}

// RepairJobs decides per row between repairing a broken Xing header and the other VBR header
// repair.
void TMPEGAnalyzeForm::CorrectVBRHeader()
{
  QList<int> rows;
  for (const QModelIndex &i : FList->selectionModel()->selectedRows())
    rows << i.row();
  FRepairRun = true;
  StartJobs(RepairJobs(rows, true, false, FBackup->isChecked()));
}

// Writes the verdicts as quality values into the files' tags. With AAllFiles false it takes the
// selection, or the whole list if there is none.
void TMPEGAnalyzeForm::ApplyQualityToTags(bool AAllFiles)
{
  // Indexed by the rating's number, which is clamped to the table. A file rated 1 is written as 5
  // and one rated 4 as 1; the number 0 stays 0.
  static const int kQualityValues[] = {0, 5, 3, 2, 1};
  QList<int> rows;
  if (AAllFiles) {
    for (int i = 0; i < FModel->Count(); ++i)
      rows << i;
  } else {
    rows = SelectedOrAllRows();
  }
  QStringList files;
  QList<int> values;
  // The two lists run in parallel: the value at a position belongs to the file at the same
  // position.
  for (const int row : rows) {
    files << FModel->Row(row).Node.Filename;
    values << kQualityValues[std::clamp(int(FModel->Row(row).Node.Quality), 0, 4)];
  }
  if (files.isEmpty() || !ToolFilesFreeOfJobs(files))
    return;
  // Read by AnalyzeFile when the window closes, to refresh the browser's views once more.
  FNeedsRefresh = true;
  // The lambda holds copies of both lists, so it depends on neither the model nor this function's
  // locals while the command runs.
  auto *run = new TTagFieldCommand(
      [files, values](const TTagUpdateContext &AContext) {
        return TTagUpdateManager::UpdateQualityOnServeralFiles(files, values, AContext);
      },
      int(files.size()), TDatabaseConnection::ActiveConnectionParams(), MMDM(), this);
  connect(run, &TTagFieldCommand::Finished, this, [this] {
    BrowserEventManager().CastNotification(dvgRefreshViews, -1);
    Q_EMIT QualityApplied();
  });
  run->Start();
}

// Brings the panel and the enabled state of the commands in line with the list, the current row
// and the worker. It first handles what depends on the whole list, then the selection, and leaves
// early when the current row has no verdict yet.
void TMPEGAnalyzeForm::UpdateDetails()
{
  bool anyBad = false;
  // Any verdict between good and not scanned counts here, so a medium or poor file is enough to
  // enable FixErrors.
  for (int i = 0; i < FModel->Count(); ++i)
    anyBad = anyBad || (FModel->Row(i).Node.Quality != qrGood && FModel->Row(i).Node.Quality != qrNotScanned);
  const bool busy = FThread != nullptr;
  FFixErrors->setEnabled(!busy && anyBad);
  FApplyAction->setEnabled(!busy && FModel->Count() > 0);
  FApplyAll->setEnabled(!busy && FModel->Count() > 0);
  FSaveBadAction->setEnabled(!busy && anyBad);
  bool anyPage = false;
  for (int i = 0; i < FModel->Count() && !anyPage; ++i)
    anyPage = !FModel->Row(i).ReportPage.isEmpty();
  FSaveAllAction->setEnabled(!busy && anyPage);
  const QModelIndex current = FList->currentIndex();
  // The details follow the current row, which is not the same as the selection: several rows can
  // be selected, but one is current.
  const bool scanned = current.isValid() && FModel->Row(current.row()).Node.Quality != qrNotScanned;
  FSaveAction->setEnabled(scanned && !FModel->Row(current.row()).ReportPage.isEmpty());
  // The file commands work on the selection; those that change files wait for the worker.
  const bool selection = FList->selectionModel()->hasSelection();
  // Copying leaves the sources as they are and stays available during a run; moving and deleting
  // do not.
  FCopyAction->setEnabled(selection);
  FMoveAction->setEnabled(selection && !busy);
  FDeleteAction->setEnabled(selection && !busy);
  FPropertiesAction->setEnabled(selection);
  FPlayAction->setEnabled(selection && bool(FPlayer.PlayFrom));
  FPauseAction->setEnabled(bool(FPlayer.Pause));
  FStopAction->setEnabled(bool(FPlayer.Stop));
  // The task buttons are switched off first, so that the early returns below leave none enabled
  // from the row shown before.
  FRemoveFile->setEnabled(false);
  FSaveMenu->setEnabled(true);
  FPopupSaveMenu->setEnabled(true);
  FRemoveStartBytes->setEnabled(false);
  FVBRFix->setEnabled(false);
  FRemoveAPEv2->setEnabled(false);
  FRemovePictures->setEnabled(false);
  if (!scanned)
    return;
  FVerdictImage->setPixmap(AnalyzerScoreIcon(FModel->Row(current.row()).Node.Quality).pixmap(16, 16));
  const TMPEGAnalyzeResult &row = FModel->Row(current.row());
  const TMPEGNode &n = row.Node;
  FFilenameValue->setText(n.Filename);
  FQualityValue->setText(AnalyzerText(int(n.Quality) + 1));
  // The row's file is the program's file in hand.
  Glo()->SetActiveFile(n.Filename);
  // The FLAC panel has no tasks and no bitrate chart, so the rest of the method is skipped. Error
  // type and decoder state appear just for a file with an error.
  if (row.IsFLAC) {
    FDetailStack->setCurrentIndex(1);
    FFLACSummary->setText(AnalyzerText(n.HasFLACError ? 35 : 34));
    FFLACError->setText(n.FLACError);
    FFLACState->setText(n.FLACState);
    FFLACError->setVisible(n.HasFLACError);
    FFLACState->setVisible(n.HasFLACError);
    FFLACID3v2->setVisible(n.FLACHasID3v2);
    FPopupSaveMenu->setEnabled(false);
    FTaskPanel->setVisible(false);
    return;
  }
  FDetailStack->setCurrentIndex(0);
  FSyncsValue->setText(FillTemplate(AnalyzerText(25), {QString::number(n.SyncErrors)}));
  // Text 26 stands for a wrong header, 27 for a VBR file without that fault and 28 for the
  // remaining files. The fault is tested first, because a VBR file can have a broken header as
  // well.
  FXingValue->setText(AnalyzerText(n.BrokenXINGHeader || n.CBRButVBR ? 26 : (n.VBRFile ? 27 : 28)));
  // This combination has to agree with the conditions in RepairJobs; otherwise a button would be
  // enabled that starts nothing.
  const bool vbr = n.CBRButVBR || n.BrokenXINGHeader || n.IsVBRButNotDetected;
  FVBRFix->setEnabled(!busy && vbr);
  // A header fault has priority over leading bytes, as in RepairJobs. With both present, just the
  // header button is offered.
  FRemoveStartBytes->setEnabled(!busy && n.IllegalStartData && !n.NullFile && !vbr);
  FRemoveAPEv2->setEnabled(!busy && n.BadAPE);
  FRemovePictures->setEnabled(!busy && n.BadAPICTags);
  // This button is meant for files flagged NullFile, for which removing the leading bytes is not
  // offered. Other files can still be deleted through the menu or the Delete key.
  FRemoveFile->setEnabled(!busy && n.NullFile);
  // The tasks show where there is something to do.
  const bool tasks = n.BadAPE || n.IllegalStartData || n.BadAPICTags || vbr || n.NullFile;
  FTaskPanel->setVisible(tasks);
  FErrorLabel->setVisible(tasks);
  FErrorHint->setVisible(tasks);
  FChart->SetBars(FModel->Row(current.row()).Bitrates, FillTemplate(AnalyzerText(9), {QString::number(n.Bitrate)}));
  // The page is a few kilobytes the worker wrote.
  if (!row.ReportPage.isEmpty()) {
    QFile page(row.ReportPage);
    if (page.open(QIODevice::ReadOnly))
      FBrowser->setHtml(QString::fromUtf8(page.readAll()));
  } else {
    // A row without a report must not keep showing the page of the row before it.
    FBrowser->clear();
  }
}

// Offers the folder and base name of the audio file as the target: "/music/a.mp3" leads to
// "/music/a.html".
void TMPEGAnalyzeForm::SaveReport()
{
  const QModelIndex current = FList->currentIndex();
  if (!current.isValid())
    return;
  // Name and page path are copied because the dialog does not block: by the time a file is chosen,
  // the row may have been replaced or removed.
  const TMPEGNode n = FModel->Row(current.row()).Node;
  const QString page = FModel->Row(current.row()).ReportPage;
  auto *dialog = new QFileDialog(this, QStringLiteral("Save MP3 Analyzer Report"),
                                 QFileInfo(n.Filename).absolutePath() + QLatin1Char('/') +
                                     QFileInfo(n.Filename).completeBaseName() + QStringLiteral(".html"),
                                 QStringLiteral("All files (*.html)"));
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setDefaultSuffix(QStringLiteral("html"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QFileDialog::fileSelected, this, [page](const QString &AFile) {
    // QFile::copy refuses to overwrite, so a file that the user agreed to replace has to go first.
    QFile::remove(AFile);
    if (!QFile::copy(page, AFile))
      MessageDlg(AnalyzerText(12) + AFile, mtError, QMessageBox::Ok);
  });
  dialog->open();
}

// Writes one UTF-8 path per line for the rows rated qrBad; medium and poor files are not listed.
// Returns false if opening, writing or committing fails.
bool TMPEGAnalyzeForm::SaveBadFileList(const QString &AFile) const
{
  QByteArray text;
  for (int i = 0; i < FModel->Count(); ++i)
    if (FModel->Row(i).Node.Quality == qrBad)
      text += FModel->Row(i).Node.Filename.toUtf8() + '\n';
  // The target is replaced at commit, so an earlier list survives a write that fails halfway.
  QSaveFile out(AFile);
  return out.open(QIODevice::WriteOnly) && out.write(text) == text.size() && out.commit();
}

void TMPEGAnalyzeForm::SaveBadFiles()
{
  auto *dialog = new QFileDialog(this, QStringLiteral("Save bad files to Text File"), QString(),
                                 QStringLiteral("Text files (*.txt)"));
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setDefaultSuffix(QStringLiteral("txt"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &AFile) {
    if (!SaveBadFileList(AFile))
      MessageDlg(AnalyzerText(12) + AFile, mtError, QMessageBox::Ok);
  });
  dialog->open();
}

// Returns the targets that could not be written; an empty list means success. Rows without a
// report are skipped and do not count as failures. Files of the same name in the folder are
// replaced without a question.
QStringList TMPEGAnalyzeForm::SaveAllReportsTo(const QString &AFolder) const
{
  QStringList failed;
  const QDir folder(AFolder);
  for (int i = 0; i < FModel->Count(); ++i) {
    const TMPEGAnalyzeResult &row = FModel->Row(i);
    if (row.ReportPage.isEmpty())
      continue;
    const QString target = folder.filePath(QFileInfo(row.Node.Filename).completeBaseName() + QStringLiteral(".html"));
    QFile::remove(target);
    if (!QFile::copy(row.ReportPage, target))
      failed << target;
  }
  return failed;
}

void TMPEGAnalyzeForm::SaveAllReports()
{
  const QString start = FModel->Count() > 0 ? QFileInfo(FModel->Row(0).Node.Filename).absolutePath() : QString();
  // The folder is delivered through a callback, and the window may be gone by then; the guarded
  // pointer turns null in that case and nothing is saved.
  TBrowseForFolderForm::SelectFolder(this, start, true, [form = QPointer<TMPEGAnalyzeForm>(this)](bool AOk,
                                                                                               const QString &AFolder) {
    if (!AOk || !form)
      return;
    QStringList lines;
    for (const QString &page : form->SaveAllReportsTo(AFolder))
      lines << AnalyzerText(12) + page;
    if (!lines.isEmpty())
      MessageDlg(lines.join(QLatin1Char('\n')), mtError, QMessageBox::Ok);
  });
}

// The action is owned by the window. Passing a null slot leaves it unconnected, for callers that
// attach a lambda themselves.
QAction *TMPEGAnalyzeForm::MakeAction(const QString &AName, const QString &AText, void (TMPEGAnalyzeForm::*ASlot)())
{
  auto *action = new QAction(AText, this);
  action->setObjectName(AName);
  if (ASlot)
    connect(action, &QAction::triggered, this, ASlot);
  return action;
}

// Sorted from the top of the list down, so that rows.first() is the topmost selected file. Empty
// when nothing is selected.
QList<int> TMPEGAnalyzeForm::SelectedRows() const
{
  QList<int> rows;
  for (const QModelIndex &i : FList->selectionModel()->selectedRows())
    rows << i.row();
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Returns the paths of the rows, or an empty list when the worker is running, no row is given or a
// tag job holds one of the files. It is all or nothing: one held file blocks the whole group.
QStringList TMPEGAnalyzeForm::FilesFreeToChange(const QList<int> &ARows) const
{
  QStringList files;
  if (FThread)
    return files;
  for (const int row : ARows)
    files << FModel->Row(row).Node.Filename;
  // Not while a tag job holds one of them, as for the repairs.
  if (!files.isEmpty() && !ToolFilesFreeOfJobs(files))
    files.clear();
  return files;
}

// Takes files out of the list by path. During a run the removal is put off to OnThreadDone;
// removing row 2 of 5 now would make a result meant for row 4 land on a different file.
void TMPEGAnalyzeForm::RemoveFileRows(const QStringList &AFiles)
{
  // The worker's results name their rows by number.
  if (FThread) {
    FRemoveAfterScan << AFiles;
    return;
  }
  // The numbers are collected before anything is removed, and RemoveRows brings them into the
  // order it needs. Files no longer in the list are ignored.
  QList<int> rows;
  for (const QString &file : AFiles)
    if (const int row = FModel->RowOf(file); row >= 0)
      rows << row;
  FModel->RemoveRows(rows);
  UpdateDetails();
}

// Moves the selected files to the recycle bin after a confirmation. The question is not asked when
// no file is free to change.
void TMPEGAnalyzeForm::DeleteSelected()
{
  const QStringList files = FilesFreeToChange(SelectedRows());
  if (files.isEmpty() || MessageDlg(AnalyzerText(16), mtConfirmation, QMessageBox::Yes | QMessageBox::No) != mrYes)
    return;
  QStringList gone, kept;
  // A file that has vanished from the disk counts as gone, so its row leaves the list as well. A
  // file that still exists after a failed deletion keeps its row and is named in the warning.
  for (const QString &file : files)
    (TQWJClassHelper::DeleteFileToRecycleBin(file) || !QFileInfo::exists(file) ? gone : kept) << file;
  RemoveFileRows(gone);
  if (!kept.isEmpty())
    MessageDlg(QStringLiteral("These files could not be moved to the trash:\n") + kept.join(QLatin1Char('\n')),
               mtWarning, QMessageBox::Ok);
}

// Asks for a folder, starting in that of the topmost selected file, and passes it to AThen. The
// selection is read again by AThen, so the files are those selected when the answer arrives.
void TMPEGAnalyzeForm::ChooseFolder(void (TMPEGAnalyzeForm::*AThen)(const QString &))
{
  const QList<int> rows = SelectedRows();
  if (rows.isEmpty())
    return;
  TBrowseForFolderForm::SelectFolder(this, QFileInfo(FModel->Row(rows.first()).Node.Filename).absolutePath(), true,
                                     [form = QPointer<TMPEGAnalyzeForm>(this), AThen](bool AOk, const QString &AFolder) {
                                       if (AOk && form && !AFolder.isEmpty())
                                         ((*form).*AThen)(AFolder);
                                     });
}

// Needs no check for a running worker or tag job, unlike MoveSelectedTo.
void TMPEGAnalyzeForm::CopySelectedTo(const QString &AFolder)
{
  QStringList files;
  for (const int row : SelectedRows())
    files << FModel->Row(row).Node.Filename;
  CopyFilesIntoFolder(files, AFolder);
}

// The check for a worker or tag job is made here again, because either may have started while the
// folder was being chosen.
void TMPEGAnalyzeForm::MoveSelectedTo(const QString &AFolder)
{
  const QStringList files = FilesFreeToChange(SelectedRows());
  MoveFilesIntoFolder(files, AFolder, FManagement,
                      [form = QPointer<TMPEGAnalyzeForm>(this)](const QHash<QString, QString> &AMoved) {
                        if (!form)
                          return;
                        // The keys are looked up as the paths the rows still hold, so files that
                        // were not reported as moved stay in the list.
                        form->RemoveFileRows(AMoved.keys());
                        Q_EMIT form->FilesMoved();
                      });
}

// Opens the properties of one file, the topmost selected.
void TMPEGAnalyzeForm::ShowProperties()
{
  const QList<int> rows = SelectedRows();
  if (rows.isEmpty())
    return;
  TToolWindowRequest request;
  request.Files = {FModel->Row(rows.first()).Node.Filename};
  request.Owner = this;
  OpenToolWindow(QStringLiteral("FileProperties"), request, QStringLiteral("Properties..."));
}

// Starts at second 0; the links in the report start at their own position.
void TMPEGAnalyzeForm::PlaySelected()
{
  if (const QList<int> rows = SelectedRows(); !rows.isEmpty() && FPlayer.PlayFrom)
    FPlayer.PlayFrom(FModel->Row(rows.first()).Node.Filename, 0);
}

// The play actions are enabled according to which functions the player has, so they have to be
// updated after it is set.
void TMPEGAnalyzeForm::SetPlayer(TMPEGAnalyserPlayer APlayer)
{
  FPlayer = std::move(APlayer);
  UpdateDetails();
}

// isHidden tells whether the bar itself was hidden, so the answer is right even before the window
// is on the screen, when isVisible would still be false.
bool TMPEGAnalyzeForm::SidebarShown() const { return !FSidebar->isHidden(); }

void TMPEGAnalyzeForm::ToggleSidebar()
{
  // SidebarShown is asked again for the icon after this call and then returns the new state.
  FSidebar->setHidden(SidebarShown());
  FToggleAction->setIcon(SidebarShown() ? AnalyzerSmallIcon(kSidebarShownImage, "go-next")
                                        : AnalyzerSmallIcon(kSidebarHiddenImage, "go-previous"));
}

// Opens the window for one MP3 or MP2 file and starts the check right away. FLAC files are refused
// with a message, although the window itself could list them.
void AnalyzeFile(const QString &AFilename, QWidget *AOwner, TManagementDataModule *AManagement,
                 TMPEGAnalyserPlayer APlayer)
{
  if (TActionDataModule *actions = TActionDataModule::Instance(); actions && !actions->CommandAllowed(false))
    return;
  if (!AnalyzerTakesMPEG(AFilename)) {
    MessageDlg(QStringLiteral("The MP3 Analyzer can only analyze MP3 files."), mtInformation, QMessageBox::Ok);
    return;
  }
  auto *form = new TMPEGAnalyzeForm(AOwner ? AOwner->window() : QApplication::activeWindow());
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->SetManagementModule(AManagement);
  form->SetPlayer(std::move(APlayer));
  // Fails for a path that is not an existing file. The window was not shown yet and would not
  // delete itself, so it is deleted by hand.
  if (!form->AddFileCallback(AFilename)) {
    delete form;
    return;
  }
  // A cancelled check closes the window again; later runs (the repairs) leave it open.
  auto first = std::make_shared<QMetaObject::Connection>();
  *first = QObject::connect(form, &TMPEGAnalyzeForm::ScanFinished, form, [form, first] {
    // Ends after the first run, so that cancelling a later repair does not close the window. The
    // connection is held through a shared pointer because the lambda has to know a handle that
    // exists just after connect has returned.
    QObject::disconnect(*first);
    if (form->ScanAborted())
      form->reject();
  });
  // Qualities written to tags are made visible in the browser's views when the window closes;
  // without such a change no refresh is sent.
  QObject::connect(form, &QDialog::finished, form, [form] {
    if (form->NeedsRefresh())
      BrowserEventManager().CastNotification(dvgRefreshViews, -1);
  });
  form->setWindowModality(Qt::ApplicationModal);
  form->show();
  // Called after show, so the window is already there when progress and results arrive.
  form->ScanFiles();
}

// Registers a function that makes a new window per request. It returns false when none of the
// requested files can be analysed, and true once the window is open.
void InstallMPEGAnalyzerCommand(TManagementDataModule *AManagement, TMPEGAnalyserPlayer APlayer)
{
  RegisterModelessToolWindow(QStringLiteral("MPEGAnalyzer"), [AManagement, APlayer](const TToolWindowRequest &ARequest) {
    auto *form = new TMPEGAnalyzeForm(ARequest.Owner ? ARequest.Owner->window() : QApplication::activeWindow());
    form->SetManagementModule(AManagement);
    // The player is copied, not moved, because the registered function can be called again and
    // needs its own copy for the next window.
    form->SetPlayer(APlayer);
    form->setAttribute(Qt::WA_DeleteOnClose);
    for (const QString &file : ARequest.Files)
      form->AddFileCallback(file);
    // Unsupported or missing files are dropped silently; the request fails just when no file is
    // left.
    if (form->FileCount() == 0) {
      delete form;
      return false;
    }
    // The requester is told when the window closes, with false and an empty file list, whichever
    // way it was closed.
    if (ARequest.Finished)
      QObject::connect(form, &QDialog::finished, form, [done = ARequest.Finished] { done(false, TToolFileList()); });
    form->open();
    form->ScanFiles();
    return true;
  });
}

} // namespace tavrin
