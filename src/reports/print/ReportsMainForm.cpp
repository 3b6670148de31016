/*
 * Turns the user's choice of report, data source and stored query into a rendered report in a
 * print preview. What the dialog knows of the program comes in a TReportsContext filled before it
 * opens, so later changes to the track list do not reach it. The radio buttons fill the template
 * list and the combo decides whether the query controls show. PrepareReport reads these choices,
 * settles the condition, connects the data, loads the layout and builds the renderer. Report and
 * printer are kept in the dialog because the preview draws from them after Preview has returned.
 */
#include "reports/print/ReportsMainForm.h"

#include "core/global/Z9Global.h"
#include "database/DatabaseCommandHelper.h"
#include "foundation/Journal.h"
#include "database/VTManager.h"
#include "database/cache/TrackNodeModel.h"
#include "platform/ado/AdoTypes.h"
#include "services/query/QueryController.h"
#include "shell/commands/ToolWindows.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/forms/SaveWizardTemplateDialogForm.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace tavrin::reports {

namespace {

const char *const kTrackListSource = "Data used in the Track List";
const char *const kAllDataSource = "All library data (Warning! This can be slow on larger libraries)";
const char *const kStoredQuerySource = "Data from a stored query";

void ShowError(const QString &AText)
{
  TMessageRequest r;
  r.Text = AText;
  r.Type = mtError;
  ShowMessageBox(r);
}

} // namespace

TReportsContext TReportsContext::Current()
{
  TReportsContext c;
  c.MusicInformationActive = Glo()->ActiveSubView() == bsvMusicInformationBrowser;
  c.StoredSelectArgs = Glo()->StoredSelectArgs();
  TVTManager &lists = TVTManager::GetInstance();
  // No active tree counts as 0 tracks, which together with an empty condition takes the track list
  // out of the data sources.
  c.TrackListCount = lists.ActiveTree() ? lists.ActiveTree()->NodeModel().rowCount() : 0;
  c.PlaylistMode = lists.InPlaylistMode();
  // Only the function is stored here, so opening the dialog makes no connection; Data() calls it
  // when a report first needs one.
  c.Connection = [] { return TDatabaseCommandHelper::CreateConnection(true); };
  return c;
}

TReportsMainForm::TReportsMainForm(QWidget *AOwner, const TReportsContext &AContext, bool AFromFileList)
  : TUIBaseForm(AOwner, QStringLiteral("ReportsMainForm")), FContext(AContext)
{
  setWindowTitle(QStringLiteral("Print Report"));
  ToolNameLabel()->setText(QStringLiteral("Print Report"));
  HeaderInfoLabel()->setText(QStringLiteral("Print lists of your albums, tracks and artists, and CD jacket inserts"));
  auto *layout = new QVBoxLayout(EmbedPanel());
  auto *groups = new QGroupBox(QStringLiteral("Report"), EmbedPanel());
  auto *groupLayout = new QHBoxLayout(groups);
  rbAlbums = new QRadioButton(QStringLiteral("List of Albums"), groups);
  rbCDCovers = new QRadioButton(QStringLiteral("CD-Covers"), groups);
  rbTracks = new QRadioButton(QStringLiteral("List of Tracks"), groups);
  rbArtists = new QRadioButton(QStringLiteral("Artist/group Reports"), groups);
  for (QRadioButton *b : {rbAlbums, rbCDCovers, rbTracks, rbArtists}) {
    groupLayout->addWidget(b);
    // Changing the group toggles two buttons, one off and one on. Only the one going on refills
    // the list, so it is filled once per change.
    connect(b, &QRadioButton::toggled, this, [this](bool AOn) {
      if (AOn)
        FillTemplateList();
    });
  }
  layout->addWidget(groups);
  TemplateList = new QListWidget(EmbedPanel());
  TemplateList->setObjectName(QStringLiteral("TemplateList"));
  // This has to follow the creation of TemplateList: checking the button fires the handler
  // connected above, which fills that list at once.
  rbCDCovers->setChecked(true);
  layout->addWidget(TemplateList, 1);

  auto *sourceLabel = new QLabel(QStringLiteral("Data source"), EmbedPanel());
  DataSourceCombo = new QComboBox(EmbedPanel());
  DataSourceCombo->setObjectName(QStringLiteral("DataSourceCombo"));
  // The track list's data is offered while it has some: a condition of its own, or tracks shown.
  FRemovedTrackList = FContext.MusicInformationActive ||
                      (FContext.StoredSelectArgs.IsEmpty() && FContext.TrackListCount == 0);
  // With no condition and 0 tracks the combo gets two entries; with 25 tracks, or with a
  // condition, it gets three, unless the music browser is in front. SelectedDataSource translates
  // the index by this same flag, so the order of the entries and its cases must change together.
  if (!FRemovedTrackList)
    DataSourceCombo->addItem(QLatin1String(kTrackListSource));
  DataSourceCombo->addItem(QLatin1String(kAllDataSource));
  DataSourceCombo->addItem(QLatin1String(kStoredQuerySource));
  DataSourceCombo->setCurrentIndex(0);
  (void)AFromFileList; // the track list is the first source whenever it is offered
  layout->addWidget(sourceLabel);
  layout->addWidget(DataSourceCombo);

  QueryLabel = new QLabel(QStringLiteral("Selected Query"), EmbedPanel());
  QueryEdit = new QLineEdit(EmbedPanel());
  QueryEdit->setReadOnly(true);
  BrowseButton = new QPushButton(QStringLiteral("Browse..."), EmbedPanel());
  auto *queryRow = new QHBoxLayout;
  queryRow->addWidget(QueryLabel);
  queryRow->addWidget(QueryEdit, 1);
  queryRow->addWidget(BrowseButton);
  layout->addLayout(queryRow);
  // Connected only after the entries are added and the query controls exist. The first entry added
  // already changes the current index, and the handler would then use pointers not yet set.
  connect(DataSourceCombo, &QComboBox::currentIndexChanged, this, [this] { UpdateQueryControls(); });
  connect(BrowseButton, &QPushButton::clicked, this, [this] { Browse(); });

  PreviewButton = new QPushButton(QStringLiteral("Preview"), this);
  CloseButton = new QPushButton(QStringLiteral("Close"), this);
  ButtonBar()->addStretch(1);
  ButtonBar()->addWidget(PreviewButton);
  ButtonBar()->addWidget(CloseButton);
  connect(PreviewButton, &QPushButton::clicked, this, [this] { Preview(); });
  connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);

  // Only the result 1 counts as a choice; after any other result Browse keeps the query selected
  // before.
  AskQuery = [](QString &AFile, QString &ADescription) {
    return TSaveWizardTemplateDialogForm::LoadWizardTemplate(ttAdvancedQueries, AFile, QString(), ADescription) == 1;
  };
  AskExportFile = [this](const QString &ACaption, const QString &AFilter) {
    return QFileDialog::getSaveFileName(this, ACaption, QString(), AFilter);
  };
  FillTemplateList();
  // No index change has reached the handler so far, so the query controls need this one call to
  // get their first visibility.
  UpdateQueryControls();
  AfterConstruction();
}

TReportsMainForm::~TReportsMainForm() = default;

void TReportsMainForm::PrintReport(bool AFromFileList)
{
  TReportsMainForm form(Glo()->Owner(), TReportsContext::Current(), AFromFileList);
  form.exec();
}

TReportGroup TReportsMainForm::CheckedGroup() const
{
  if (rbAlbums->isChecked())
    return rgAlbums;
  if (rbTracks->isChecked())
    return rgTracks;
  if (rbArtists->isChecked())
    return rgArtists;
  // CD covers are also the answer when no button is checked.
  return rgCDCovers;
}

void TReportsMainForm::FillTemplateList()
{
  TemplateList->clear();
  for (const TReportTypeEntry &e : ReportTypeEntries())
    if (e.Group == CheckedGroup()) {
      // Giving the list as parent appends the item. The report type travels in the item's data, so
      // SelectedReportType does not depend on the row's position.
      auto *item = new QListWidgetItem(QLatin1String(e.Choice), TemplateList);
      item->setData(Qt::UserRole, int(e.Type));
    }
  // Selecting the first layout lets Preview work without a click. A group without layouts has no
  // current item, and the type is then trtUndefined.
  TemplateList->setCurrentRow(0);
}

TTavrinReportType TReportsMainForm::SelectedReportType() const
{
  const QListWidgetItem *item = TemplateList->currentItem();
  return item ? TTavrinReportType(item->data(Qt::UserRole).toInt()) : trtUndefined;
}

TTavrinReportDataSource TReportsMainForm::SelectedDataSource() const
{
  const int index = DataSourceCombo->currentIndex();
  // Without the track list the other sources move up by one: index 1 is the stored query here but
  // all library data in the switch below. No selection, index -1, is undefined in both.
  if (FRemovedTrackList)
    return index == 0 ? rdsAllData : index == 1 ? rdsStoredQuery : rdsUndefined;
  switch (index) {
  // An empty condition means the list shows the whole library, so all data is asked for although
  // the entry chosen names the track list.
  case 0: return FContext.StoredSelectArgs.IsEmpty() ? rdsAllData : rdsTrackList;
  case 1: return rdsAllData;
  case 2: return rdsStoredQuery;
  default: return rdsUndefined;
  }
}

void TReportsMainForm::UpdateQueryControls()
{
  const bool stored = SelectedDataSource() == rdsStoredQuery;
  QueryLabel->setVisible(stored);
  QueryEdit->setVisible(stored);
  BrowseButton->setVisible(stored);
}

void TReportsMainForm::SetQuery(const QString &AFilename, const QString &ADescription)
{
  FQueryFilename = AFilename;
  FQueryDescription = ADescription;
  // Only the last suffix is cut from a file name used as the caption: "Rock.1990.xml" shows as
  // "Rock.1990".
  QueryEdit->setText(ADescription.isEmpty() ? QFileInfo(AFilename).completeBaseName() : ADescription);
}

void TReportsMainForm::Browse()
{
  QString file, description;
  if (AskQuery && AskQuery(file, description))
    SetQuery(file, description);
}

TReportsDataModule &TReportsMainForm::Data()
{
  // Made at first use and then kept, so later previews of this dialog share one data module and
  // its connection. A context without a connection function falls back to the same call that
  // Current() supplies.
  if (!FDM)
    FDM = std::make_unique<TReportsDataModule>(FContext.Connection ? FContext.Connection()
                                                                   : TDatabaseCommandHelper::CreateConnection(true),
                                               TDatabaseConnection::ConnectionType());
  return *FDM;
}

std::unique_ptr<TReportsMainForm::TPreparedReport> TReportsMainForm::PrepareReport()
{
  const TTavrinReportType type = SelectedReportType();
  const TTavrinReportDataSource source = SelectedDataSource();
  if (type == trtUndefined || source == rdsUndefined)
    return nullptr;
  // Stays empty for all library data, which means no restriction.
  TSQLCondition condition;
  if (source == rdsTrackList) {
    condition = FContext.StoredSelectArgs;
  } else if (source == rdsStoredQuery) {
    TQueryController controller;
    controller.SetVisualMode(false);
    TQueryContentLimiter limiter;
    // The tests run from left to right, so LoadQuery is reached only with the name of an existing
    // file.
    if (FQueryFilename.isEmpty() || !QFileInfo(FQueryFilename).isFile() || !controller.LoadQuery(FQueryFilename, limiter)) {
      ShowError(QStringLiteral("Query not found"));
      return nullptr;
    }
    condition = controller.SearchSQL(TQueryContext::FromSession(&Data().Connection()));
    // Trimming comes first because leading blanks would hide the keyword from the test below. For
    // example "  WHERE Year > 1990 " becomes "WHERE Year > 1990", and cutting 6 characters, the
    // word and its blank, leaves "Year > 1990".
    condition.SQL = condition.SQL.trimmed();
    if (condition.SQL.startsWith(QLatin1String("WHERE "), Qt::CaseInsensitive))
      condition.SQL = condition.SQL.mid(6);
    // Nothing to print, and nothing to say.
    if (condition.SQL.trimmed().isEmpty())
      return nullptr;
  }
  // Only database errors become a message here; other exceptions pass on to the caller.
  try {
    Data().ConnectDataSources(type, source, condition, FContext.PlaylistMode);
  } catch (const EAdoError &e) {
    ShowError(e.Message());
    return nullptr;
  }
  const QString folder = Glo()->GetReportsPath();
  const QString layoutName = ReportLayoutFileName(type);
  AddToLog(QStringLiteral("Reports: ") + folder);
  AddToLog(QStringLiteral("ActiveDir: ") + folder);
  AddToLog(QStringLiteral("ReportFilename: ") + layoutName);
  QString error;
  std::optional<TReportLayout> layout = TReportLayout::Load(QDir(folder).filePath(layoutName), &error);
  if (!layout) {
    ShowError(error);
    return nullptr;
  }
  auto report = std::make_unique<TPreparedReport>();
  // The layout moves into the report before the renderer is built, so the renderer is given the
  // report's own copy and not the local one that ends with this method. The report lives on the
  // heap, so handing over its pointer later does not move the layout.
  report->Layout = std::move(*layout);
  report->Renderer = std::make_unique<TBandRenderer>(report->Layout, Data());
  return report;
}

void TReportsMainForm::AddExportActions(QWidget *APreview, TPreparedReport &AReport)
{
  // The export actions join the preview dialog's own toolbar; if none is found, the preview opens
  // without them.
  QToolBar *bar = APreview->findChild<QToolBar *>();
  if (!bar)
    return;
  bar->addSeparator();
  // The actions hold a plain pointer to the report. They belong to the preview's toolbar and go
  // with that window, which Preview deletes before it replaces the report.
  const auto exporter = [this, report = &AReport](bool APdf) {
    const QString file = AskExportFile(APdf ? QStringLiteral("Export to PDF") : QStringLiteral("Export to HTML"),
                                       APdf ? QStringLiteral("PDF files (*.pdf)") : QStringLiteral("HTML files (*.html *.htm)"));
    if (file.isEmpty())
      return;
    QString error;
    if (!(APdf ? report->Renderer->ExportPdf(file, &error) : report->Renderer->ExportHtml(file, &error)))
      ShowError(QStringLiteral("The report could not be written to %1: %2").arg(file, error));
  };
  QAction *pdf = bar->addAction(QStringLiteral("Export to PDF..."), this, [exporter] { exporter(true); });
  pdf->setObjectName(QStringLiteral("ExportPdfAction"));
  QAction *html = bar->addAction(QStringLiteral("Export to HTML..."), this, [exporter] { exporter(false); });
  html->setObjectName(QStringLiteral("ExportHtmlAction"));
}

void TReportsMainForm::Preview()
{
  // Prepared before the old preview is touched, so when this fails a preview already open stays as
  // it is.
  std::unique_ptr<TPreparedReport> report = PrepareReport();
  if (!report)
    return;
  // One preview at a time: the one before goes before its report does.
  delete FPreview;
  FShown = std::move(report);
  FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
  // Set before the preview dialog is made, so that it starts with the page size and margins of the
  // report's layout.
  FPrinter->setPageLayout(FShown->Layout.Page);
  // The entry is used without a null test: a prepared report means that the selected type was not
  // trtUndefined.
  FPrinter->setDocName(QString::fromLatin1(ReportTypeEntry(SelectedReportType())->Choice));
  auto *preview = new QPrintPreviewDialog(FPrinter.get(), this);
  preview->setObjectName(QStringLiteral("ReportPreview"));
  // Closing the window frees only the window; the report and the printer stay until the next
  // Preview or the end of the dialog.
  preview->setAttribute(Qt::WA_DeleteOnClose);
  preview->resize(900, 800);
  TPreparedReport *shown = FShown.get();
  // The signal comes again whenever the preview needs its pages anew, for example after a change
  // of orientation, so Print has to be repeatable on the same report.
  connect(preview, &QPrintPreviewDialog::paintRequested, this,
          [shown](QPrinter *APrinter) { shown->Renderer->Print(*APrinter); });
  AddExportActions(preview, *FShown);
  FPreview = preview;
  // The comparison keeps the end of an older window from clearing the pointer to a newer one.
  connect(preview, &QObject::destroyed, this, [this, preview] {
    if (FPreview == preview)
      FPreview = nullptr;
  });
  preview->open();
}

QWidget *TReportsMainForm::PreviewWindow() const { return FPreview; }

void RegisterReports()
{
  // The context is taken anew for each request, and the callback returns only after the user has
  // closed the dialog.
  RegisterToolWindow(QStringLiteral("Reports"), [](const TToolWindowRequest &ARequest) {
    TReportsMainForm form(ARequest.Owner, TReportsContext::Current(), ARequest.Argument.toBool());
    form.exec();
    return false;
  });
}

} // namespace tavrin::reports
