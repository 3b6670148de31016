#include "tagtools/mpeg/MPEGAnalyzeForm.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseConnection.h"
#include "libraryupdate/ManagementDataModule.h"
#include "shell/commands/ToolWindows.h"
#include "tageditor/TagFieldCommand.h"
#include "tageditor/TagUpdateManager.h"
#include "tags/ToolFileList.h"
#include "tracklists/selection/SelectionManager.h"
#include "ui/forms/BrowseForFolderForm.h"
#include "ui/forms/MessageBoxes.h"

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
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextBrowser>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace tavrin {

namespace {

QString AnalyzerText(int AIndex)
{
  return TTavrinTranslationEngine::GetInstance().MPEGAString(AIndex);
}

std::function<void(const QString &, int)> &AnalyzerPlayback()
{
  static std::function<void(const QString &, int)> play;
  return play;
}

QColor AnalyzerQualityColour(TQualityRating AQuality)
{
  TRegTavrin *reg = Glo() ? Glo()->Reg() : nullptr;
  quint32 bgr = 0xFFFFFF;
  if (reg) {
    switch (AQuality) {
    case qrGood:
      bgr = reg->MPEGA_GoodColor();
      break;
    case qrMedium:
      bgr = reg->MPEGA_MediumColor();
      break;
    case qrPoor:
      bgr = reg->MPEGA_PoorColor();
      break;
    case qrBad:
      bgr = reg->MPEGA_BadColor();
      break;
    case qrNotScanned:
      break;
    }
  }
  return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

bool AnalyzerTakesFile(const QString &AFilename)
{
  const QString ext = QFileInfo(AFilename).suffix().toLower();
  return ext == QLatin1String("mp3") || ext == QLatin1String("mp2") || IsMPEGAnalyserFLAC(AFilename);
}

QLabel *AnalyzerLabel(const QString &AName, const QString &AText, QWidget *AParent)
{
  auto *label = new QLabel(AText, AParent);
  label->setObjectName(AName);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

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
  if (!AIndex.isValid() || AIndex.row() >= Count())
    return {};
  const TMPEGNode &n = FRows[size_t(AIndex.row())].Node;
  switch (ARole) {
  case Qt::DisplayRole:
    return QFileInfo(n.Filename).fileName();
  case Qt::ToolTipRole:
  case Qt::AccessibleDescriptionRole:
    return n.Filename + QStringLiteral(" – ") + AnalyzerText(int(n.Quality) + 1);
  case Qt::BackgroundRole:
    return n.Quality == qrNotScanned ? QVariant() : QVariant(AnalyzerQualityColour(n.Quality));
  case Qt::ForegroundRole:
    return n.Quality == qrNotScanned ? QVariant() : QVariant(QColor(Qt::black));
  default:
    return {};
  }
}

void TMPEGAnalyzeModel::AddRow(const QString &AFilename)
{
  beginInsertRows({}, Count(), Count());
  TMPEGAnalyzeResult row;
  row.Node.Filename = AFilename;
  row.IsFLAC = IsMPEGAnalyserFLAC(AFilename);
  FRows.push_back(std::move(row));
  endInsertRows();
}

void TMPEGAnalyzeModel::SetResult(const TMPEGAnalyzeResult &AResult)
{
  if (AResult.Row < 0 || AResult.Row >= Count())
    return;
  TMPEGAnalyzeResult &row = FRows[size_t(AResult.Row)];
  const QString old = row.ReportPage;
  row = AResult;
  if (!old.isEmpty() && old != row.ReportPage)
    QFile::remove(old);
  const QModelIndex at = index(AResult.Row);
  Q_EMIT dataChanged(at, at);
}

// ---- chart ----

void TMPEGBitrateChart::SetBars(const TBitrateItem &AItem, const QString &ATitle)
{
  FBars = AItem.NumberList();
  FTitle = ATitle;
  update();
}

void TMPEGBitrateChart::paintEvent(QPaintEvent *)
{
  QPainter p(this);
  p.fillRect(rect(), palette().base());
  p.setPen(palette().text().color());
  const QRect title = rect().adjusted(6, 4, -6, 0);
  p.drawText(title, Qt::AlignHCenter | Qt::AlignTop, FTitle);
  if (FBars.empty())
    return;
  int most = 1;
  for (const TNumberItem &b : FBars)
    most = std::max(most, b.Count);
  const int line = fontMetrics().height();
  const QRect area = rect().adjusted(8, line + 10, -8, -(line + 8));
  const int n = int(FBars.size());
  const double slot = double(area.width()) / n;
  for (int i = 0; i < n; ++i) {
    const TNumberItem &b = FBars[size_t(i)];
    const int h = int(double(area.height()) * b.Count / most);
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
  setAttribute(Qt::WA_DeleteOnClose, false);
  FPageFolder = Glo() ? Glo()->GetTempPath() : QDir::tempPath();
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
  FList->setModel(FModel);
  FList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FList->setUniformItemSizes(true);
  scanned->setBuddy(FList);
  auto *legend = new QGroupBox(QStringLiteral(" Legend"), left);
  legend->setObjectName(QStringLiteral("LegendGroup"));
  auto *legendLayout = new QVBoxLayout(legend);
  const std::pair<const char *, TQualityRating> legends[] = {{"Files without errors", qrGood},
                                                             {"Files with errors", qrBad}};
  for (const auto &[text, quality] : legends) {
    auto *l = new QLabel(QLatin1String(text), legend);
    l->setObjectName(quality == qrGood ? QStringLiteral("LegendGoodLabel") : QStringLiteral("LegendBadLabel"));
    l->setAutoFillBackground(true);
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, AnalyzerQualityColour(quality));
    pal.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(pal);
    legendLayout->addWidget(l);
  }
  auto *selectedLegend = new QLabel(QStringLiteral("Selected files"), legend);
  selectedLegend->setObjectName(QStringLiteral("LegendSelectedLabel"));
  legendLayout->addWidget(selectedLegend);
  leftLayout->addWidget(scanned);
  leftLayout->addWidget(FList, 1);
  leftLayout->addWidget(legend);

  auto *right = new QWidget(this);
  auto *rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  auto *details = new QLabel(QStringLiteral(" Details"), right);
  details->setObjectName(QStringLiteral("DetailsHeader"));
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
  form->addRow(AnalyzerLabel(QStringLiteral("QualityLabel"), QStringLiteral("Quality"), overview), FQualityValue);
  form->addRow(AnalyzerLabel(QStringLiteral("SyncsLabel"), QStringLiteral("Incorrect MPEG Syncs"), overview),
               FSyncsValue);
  form->addRow(AnalyzerLabel(QStringLiteral("XingLabel"), QStringLiteral("Incorrect Xing VBR Header"), overview),
               FXingValue);
  FPages->addTab(overview, QStringLiteral("Overview"));
  FBrowser = new QTextBrowser(FPages);
  FBrowser->setObjectName(QStringLiteral("WebBrowser"));
  FBrowser->setAccessibleName(QStringLiteral("Details"));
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
  tasks->setObjectName(QStringLiteral("TaskPanel"));
  auto *taskLayout = new QVBoxLayout(tasks);
  FRemoveStartBytes =
      AnalyzerButton(QStringLiteral("actRemoveStartBytes"), QStringLiteral("Remove &Leading Bytes"), tasks);
  FVBRFix = AnalyzerButton(QStringLiteral("actVBRFix"), QStringLiteral("Correct &VBR Header"), tasks);
  FRemoveAPEv2 = AnalyzerButton(QStringLiteral("TaskDeleteAPETagAction"), QStringLiteral("Remove A&PEv2 Tag"), tasks);
  FRemovePictures =
      AnalyzerButton(QStringLiteral("actRemoveAPICTags"), QStringLiteral("Remove A&ttached Pictures"), tasks);
  FBackup = new QCheckBox(QStringLiteral("Create &Backup Files"), tasks);
  FBackup->setObjectName(QStringLiteral("BackupCheckBox"));
  FBackup->setChecked(Glo() && Glo()->Reg() ? Glo()->Reg()->MPEGA_CreateBackupFiles() : true);
  connect(FBackup, &QCheckBox::toggled, this, [](bool AOn) {
    if (Glo() && Glo()->Reg())
      Glo()->Reg()->SetMPEGA_CreateBackupFiles(AOn);
  });
  taskLayout->addWidget(FRemoveStartBytes);
  taskLayout->addWidget(FVBRFix);
  taskLayout->addWidget(FRemoveAPEv2);
  taskLayout->addWidget(FRemovePictures);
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
  FSave = AnalyzerButton(QStringLiteral("actSave"), QStringLiteral("&Save Report..."), this);
  FSaveAll = AnalyzerButton(QStringLiteral("actSaveAll"), QStringLiteral("Save All &Reports..."), this);
  FSaveBad = AnalyzerButton(QStringLiteral("SaveAllRedToFileAction"), QStringLiteral("Save bad files to Te&xt File..."),
                            this);
  FApplyQuality =
      AnalyzerButton(QStringLiteral("actApplyQualityToFile"), QStringLiteral("&Apply Quality Result to Tags"), this);
  FCancel = AnalyzerButton(QStringLiteral("StopScanThreadAction"), QStringLiteral("Cancel"), this);
  auto *close = AnalyzerButton(QStringLiteral("CloseButton"), QStringLiteral("&Close"), this);
  close->setDefault(true);
  FProgress = new QProgressBar(this);
  FProgress->setObjectName(QStringLiteral("ScanProgress"));
  FProgress->setVisible(false);
  FStatus = new QLabel(this);
  FStatus->setObjectName(QStringLiteral("StatusLabel"));
  auto *bottom = new QHBoxLayout;
  bottom->addWidget(FFixErrors);
  bottom->addWidget(FSave);
  bottom->addWidget(FSaveAll);
  bottom->addWidget(FSaveBad);
  bottom->addWidget(FApplyQuality);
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
  connect(FFixErrors, &QPushButton::clicked, this, &TMPEGAnalyzeForm::FixErrors);
  connect(FRemoveStartBytes, &QPushButton::clicked, this, &TMPEGAnalyzeForm::RemoveLeadingBytes);
  connect(FRemoveAPEv2, &QPushButton::clicked, this, &TMPEGAnalyzeForm::RemoveAPEv2Tag);
  connect(FRemovePictures, &QPushButton::clicked, this, &TMPEGAnalyzeForm::RemovePictures);
  connect(FVBRFix, &QPushButton::clicked, this, &TMPEGAnalyzeForm::CorrectVBRHeader);
  connect(FSave, &QPushButton::clicked, this, &TMPEGAnalyzeForm::SaveReport);
  connect(FSaveBad, &QPushButton::clicked, this, &TMPEGAnalyzeForm::SaveBadFiles);
  connect(FSaveAll, &QPushButton::clicked, this, &TMPEGAnalyzeForm::SaveAllReports);
  connect(FApplyQuality, &QPushButton::clicked, this, [this] { ApplyQualityToTags(false); });
  // The page's links are our own: "tavrin-mpega:play?seconds=N" plays the row's file from there.
  connect(FBrowser, &QTextBrowser::anchorClicked, this, [this](const QUrl &AUrl) {
    const QModelIndex current = FList->currentIndex();
    if (AUrl.scheme() != QLatin1String("tavrin-mpega") || AUrl.path() != QLatin1String("play") || !current.isValid() ||
        !AnalyzerPlayback())
      return;
    bool ok = false;
    const int seconds = QUrlQuery(AUrl).queryItemValue(QStringLiteral("seconds")).toInt(&ok);
    if (ok && seconds >= 0)
      AnalyzerPlayback()(FModel->Row(current.row()).Node.Filename, seconds);
  });
  connect(FCancel, &QPushButton::clicked, this, &TMPEGAnalyzeForm::StopScan);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  TTavrinTranslationEngine::GetInstance().Translate(this);
  FCancel->setEnabled(false);
  UpdateDetails();
}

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

bool TMPEGAnalyzeForm::AddFileCallback(const QString &AFilename, int)
{
  if (!QFileInfo(AFilename).isFile() || !AnalyzerTakesFile(AFilename))
    return false;
  FModel->AddRow(AFilename);
  return true;
}

void TMPEGAnalyzeForm::ScanFiles()
{
  std::vector<TMPEGAnalyzeJob> jobs;
  for (int i = 0; i < FModel->Count(); ++i)
    jobs.push_back({i, FModel->Row(i).Node.Filename, rpNone, false, false});
  FScanAborted = false;
  FRepairRun = false;
  StartJobs(std::move(jobs));
}

void TMPEGAnalyzeForm::StartJobs(std::vector<TMPEGAnalyzeJob> AJobs)
{
  if (FThread || AJobs.empty())
    return;
  FRepairErrors.clear();
  FProgress->setRange(0, int(AJobs.size()));
  FProgress->setValue(0);
  FProgress->setVisible(true);
  FCancel->setEnabled(true);
  FFixErrors->setEnabled(false);
  FRemoveStartBytes->setEnabled(false);
  FVBRFix->setEnabled(false);
  FRemoveAPEv2->setEnabled(false);
  FRemovePictures->setEnabled(false);
  FThread = new TMP3AnalyzeThread(std::move(AJobs), FPageFolder, this);
  connect(FThread, &TMP3AnalyzeThread::Progress, this, &TMPEGAnalyzeForm::OnProgress, Qt::QueuedConnection);
  connect(FThread, &TMP3AnalyzeThread::Analysed, this, &TMPEGAnalyzeForm::OnAnalysed, Qt::QueuedConnection);
  connect(FThread, &QThread::finished, this, &TMPEGAnalyzeForm::OnThreadDone, Qt::QueuedConnection);
  FThread->start();
}

void TMPEGAnalyzeForm::OnProgress(int AIndex, int ACount, const QString &AFilename)
{
  FStatus->setText(FillTemplate(AnalyzerText(29), {QString::number(AIndex + 1), QString::number(ACount)}));
  FStatus->setToolTip(AFilename);
  FProgress->setValue(AIndex);
}

void TMPEGAnalyzeForm::OnAnalysed(const std::shared_ptr<TMPEGAnalyzeResult> &AResult)
{
  if (!AResult)
    return;
  if (!AResult->RepairError.isEmpty())
    FRepairErrors << AResult->Node.Filename + QStringLiteral(": ") + AResult->RepairError;
  FModel->SetResult(*AResult);
  FProgress->setValue(FProgress->value() + 1);
}

void TMPEGAnalyzeForm::OnThreadDone()
{
  if (!FThread)
    return;
  FScanAborted = FThread->Stopped();
  FThread->deleteLater();
  FThread = nullptr;
  FProgress->setVisible(false);
  FCancel->setEnabled(false);
  FStatus->setText(FScanAborted ? QString()
                                : (FRepairRun ? AnalyzerText(33)
                                              : FillTemplate(AnalyzerText(24), {QString::number(FModel->Count())})));
  if (!FRepairErrors.isEmpty())
    FStatus->setText(AnalyzerText(31) + QLatin1Char(' ') + FRepairErrors.join(QLatin1String("; ")));
  UpdateDetails();
  Q_EMIT ScanFinished();
}

void TMPEGAnalyzeForm::StopScan()
{
  if (FThread)
    FThread->TerminateThread();
}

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

std::vector<TMPEGAnalyzeJob> TMPEGAnalyzeForm::RepairJobs(const QList<int> &ARows, bool AVBR, bool ALeading,
                                                          bool ABackup, bool AAPEv2, bool APictures) const
{
  const bool overrideReadOnly = Glo() && Glo()->Reg() && Glo()->Reg()->PREFS_IgnoreReadOnly();
  std::vector<TMPEGAnalyzeJob> jobs;
  QStringList files;
  for (const int row : ARows) {
    const TMPEGNode &n = FModel->Row(row).Node;
    if (FModel->Row(row).IsFLAC || n.Quality == qrNotScanned)
      continue;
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

void TMPEGAnalyzeForm::FixErrors()
{
  FRepairRun = true;
  StartJobs(RepairJobs(SelectedOrAllRows(), true, true, true, true, true));
}

void TMPEGAnalyzeForm::RemoveLeadingBytes()
{
  QList<int> rows;
  for (const QModelIndex &i : FList->selectionModel()->selectedRows())
    rows << i.row();
  FRepairRun = true;
  StartJobs(RepairJobs(rows, false, true, FBackup->isChecked()));
}

void TMPEGAnalyzeForm::RemoveAPEv2Tag()
{
  const QModelIndexList selected = FList->selectionModel()->selectedRows();
  if (selected.isEmpty())
    return;
  FRepairRun = true;
  StartJobs(RepairJobs({selected.first().row()}, false, false, FBackup->isChecked(), true));
}

void TMPEGAnalyzeForm::RemovePictures()
{
  const QModelIndexList selected = FList->selectionModel()->selectedRows();
  if (selected.isEmpty())
    return;
  FRepairRun = true;
  StartJobs(RepairJobs({selected.first().row()}, false, false, FBackup->isChecked(), false, true));
}

void TMPEGAnalyzeForm::CorrectVBRHeader()
{
  QList<int> rows;
  for (const QModelIndex &i : FList->selectionModel()->selectedRows())
    rows << i.row();
  FRepairRun = true;
  StartJobs(RepairJobs(rows, true, false, FBackup->isChecked()));
}

void TMPEGAnalyzeForm::ApplyQualityToTags(bool AAllFiles)
{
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
  for (const int row : rows) {
    files << FModel->Row(row).Node.Filename;
    values << kQualityValues[std::clamp(int(FModel->Row(row).Node.Quality), 0, 4)];
  }
  if (files.isEmpty() || !ToolFilesFreeOfJobs(files))
    return;
  FNeedsRefresh = true;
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

void TMPEGAnalyzeForm::UpdateDetails()
{
  bool anyBad = false;
  for (int i = 0; i < FModel->Count(); ++i)
    anyBad = anyBad || (FModel->Row(i).Node.Quality != qrGood && FModel->Row(i).Node.Quality != qrNotScanned);
  const bool busy = FThread != nullptr;
  FFixErrors->setEnabled(!busy && anyBad);
  FApplyQuality->setEnabled(!busy && FModel->Count() > 0);
  FSaveBad->setEnabled(!busy && anyBad);
  bool anyPage = false;
  for (int i = 0; i < FModel->Count() && !anyPage; ++i)
    anyPage = !FModel->Row(i).ReportPage.isEmpty();
  FSaveAll->setEnabled(!busy && anyPage);
  const QModelIndex current = FList->currentIndex();
  const bool scanned = current.isValid() && FModel->Row(current.row()).Node.Quality != qrNotScanned;
  FSave->setEnabled(scanned && !FModel->Row(current.row()).ReportPage.isEmpty());
  FRemoveStartBytes->setEnabled(false);
  FVBRFix->setEnabled(false);
  FRemoveAPEv2->setEnabled(false);
  FRemovePictures->setEnabled(false);
  if (!scanned)
    return;
  const TMPEGAnalyzeResult &row = FModel->Row(current.row());
  const TMPEGNode &n = row.Node;
  FFilenameValue->setText(n.Filename);
  FQualityValue->setText(AnalyzerText(int(n.Quality) + 1));
  if (row.IsFLAC) {
    FDetailStack->setCurrentIndex(1);
    FFLACSummary->setText(AnalyzerText(n.HasFLACError ? 35 : 34));
    FFLACError->setText(n.FLACError);
    FFLACState->setText(n.FLACState);
    FFLACError->setVisible(n.HasFLACError);
    FFLACState->setVisible(n.HasFLACError);
    FFLACID3v2->setVisible(n.FLACHasID3v2);
    return;
  }
  FDetailStack->setCurrentIndex(0);
  FSyncsValue->setText(FillTemplate(AnalyzerText(25), {QString::number(n.SyncErrors)}));
  FXingValue->setText(AnalyzerText(n.BrokenXINGHeader || n.CBRButVBR ? 26 : (n.VBRFile ? 27 : 28)));
  const bool vbr = n.CBRButVBR || n.BrokenXINGHeader || n.IsVBRButNotDetected;
  FVBRFix->setEnabled(!busy && vbr);
  FRemoveStartBytes->setEnabled(!busy && n.IllegalStartData && !n.NullFile && !vbr);
  FRemoveAPEv2->setEnabled(!busy && n.BadAPE);
  FRemovePictures->setEnabled(!busy && n.BadAPICTags);
  FChart->SetBars(FModel->Row(current.row()).Bitrates, FillTemplate(AnalyzerText(9), {QString::number(n.Bitrate)}));
  // The page is a few kilobytes the worker wrote.
  if (!row.ReportPage.isEmpty()) {
    QFile page(row.ReportPage);
    if (page.open(QIODevice::ReadOnly))
      FBrowser->setHtml(QString::fromUtf8(page.readAll()));
  } else {
    FBrowser->clear();
  }
}

void TMPEGAnalyzeForm::SaveReport()
{
  const QModelIndex current = FList->currentIndex();
  if (!current.isValid())
    return;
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
    QFile::remove(AFile);
    if (!QFile::copy(page, AFile))
      MessageDlg(AnalyzerText(12) + AFile, mtError, QMessageBox::Ok);
  });
  dialog->open();
}

bool TMPEGAnalyzeForm::SaveBadFileList(const QString &AFile) const
{
  QByteArray text;
  for (int i = 0; i < FModel->Count(); ++i)
    if (FModel->Row(i).Node.Quality == qrBad)
      text += FModel->Row(i).Node.Filename.toUtf8() + '\n';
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

void SetMPEGAnalyserPlayback(std::function<void(const QString &, int)> APlay)
{
  AnalyzerPlayback() = std::move(APlay);
}

void InstallMPEGAnalyzerCommand()
{
  RegisterModelessToolWindow(QStringLiteral("MPEGAnalyzer"), [](const TToolWindowRequest &ARequest) {
    auto *form = new TMPEGAnalyzeForm(ARequest.Owner ? ARequest.Owner->window() : QApplication::activeWindow());
    form->setAttribute(Qt::WA_DeleteOnClose);
    for (const QString &file : ARequest.Files)
      form->AddFileCallback(file);
    if (form->FileCount() == 0) {
      delete form;
      return false;
    }
    if (ARequest.Finished)
      QObject::connect(form, &QDialog::finished, form, [done = ARequest.Finished] { done(false, TToolFileList()); });
    form->open();
    form->ScanFiles();
    return true;
  });
}

} // namespace tavrin
