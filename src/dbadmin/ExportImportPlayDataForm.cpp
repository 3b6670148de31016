/*
 * Moves play counters, ratings and related track data between databases through an XML file, and
 * lets the user pair imported entries with tracks by hand. Browsing reads the file into the
 * model's entry list, which the grid draws and which the action box and both track pickers then
 * edit in place by row number, each followed by a repaint. OK only checks the input or asks for
 * the export file; the export or the database update runs after the modal window has closed, from
 * the state still held in the form. A second window lists subtracks under album headings and hands
 * the picked ID, or -1, to a callback.
 */
#include "dbadmin/ExportImportPlayDataForm.h"

#include "core/global/Z9Global.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseEnvironment.h"
#include "platform/ado/AdoConnection.h"
#include "services/dbadmin/playdata/PlayDataExport.h"
#include "shell/commands/ToolWindows.h"
#include "tags/ToolFileList.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/forms/ProgressForms.h"
#include "ui/look/ResourceDataModule.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrin {

namespace {

QString MiscText(int AIndex) { return TTavrinTranslationEngine::GetInstance().MiscString(AIndex); }

const QString kPreferences = QStringLiteral("Preferences");
// The constructor reads these names and the destructor writes them, so a renamed one silently
// falls back to its default: off for recalculating, on for showing paths and updating tags.
const char *const kRecalcSetting = "impExpPlayData_RecalcPCNT";
const char *const kShowPathSetting = "impExpPlayData_ShowPath";
const char *const kUpdateTagsSetting = "impExpPlayData_UpdateTags";

// The hour-glass while a step runs, restored however it ends.
struct TBusyCursor
{
  TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
  // Qt keeps override cursors on a stack, so each set needs exactly one restore. A copy would
  // restore a second time in its destructor and pop a cursor that some outer step had set.
  TBusyCursor(const TBusyCursor &) = delete;
  TBusyCursor &operator=(const TBusyCursor &) = delete;
};

// The stock file dialogs for a context that brings none. An empty result means cancelled, and both
// Browse and OK stop on it.
QString ChoosePlayDataFile(QWidget *AOwner, bool ASave)
{
  QFileDialog dialog(AOwner);
  dialog.setNameFilter(QStringLiteral("XML files (*.xml)"));
  if (ASave) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets this one, so "mydata" is returned as "mydata.xml".
    dialog.setDefaultSuffix(QStringLiteral("xml"));
    dialog.selectFile(QStringLiteral("xmldata.xml"));
  } else {
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().front()
                                                                                 : QString();
}

// The library track picker through the tool window the playlists register: the chosen track comes back as the
// one item of the finished list.
void PickLibraryTrack(QWidget *AOwner, const QString &ATitle, std::function<void(int)> ADone)
{
  // ADone gets the chosen track's database ID, or -1 when the picker was cancelled or finished
  // with an empty list. Select() drops -1, so a cancelled pick changes nothing.
  TToolWindowRequest request;
  request.Owner = AOwner;
  request.Argument = ATitle;
  request.Finished = [ADone](bool AChosen, const TToolFileList &AFiles) {
    ADone(AChosen && AFiles.Count() > 0 ? AFiles.GetDatabaseID(0) : -1);
  };
  OpenToolWindow(QStringLiteral("SelectDBTrack"), request, QStringLiteral("Select Track"));
}

} // namespace

// --- The list's model.

void TPlayDataModel::SetEntries(std::vector<TPlayDataEntry> AEntries)
{
  // The reset also makes an attached view drop its selection and current row, without the
  // selection model reporting it. A caller with controls that depend on the current row has to
  // refresh them itself.
  beginResetModel();
  FEntries = std::move(AEntries);
  endResetModel();
}

void TPlayDataModel::SetShowPath(bool AShow)
{
  // Names are shortened only when a cell is drawn, so switching needs a repaint and no change to
  // the entries.
  FShowPath = AShow;
  EntriesChanged();
}

// Must follow every edit made through Entries(), since the model cannot notice changes to the
// entries it hands out by reference. With no entries there is no last cell to name, hence the
// test.
void TPlayDataModel::EntriesChanged()
{
  if (!FEntries.empty())
    Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

QString TPlayDataModel::Name(const QString &AFile) const
{
  // Cuts at the last forward slash: "/music/abba/sos.mp3" becomes "sos.mp3", and a name without a
  // slash stays whole.
  return FShowPath ? AFile : AFile.section(QLatin1Char('/'), -1);
}

QVariant TPlayDataModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
  // The position in this table is the column number that data() switches on, so a column added or
  // moved here must be added or moved there, and in the rating column numbers 4 and 5, as well.
  static const char *const kHeaders[ColumnCount] = {
      "Filename",       "Matched Filename",    "Song Information", "Matched Song Information", "Current Rating",
      "New Rating",     "Current Playcounter", "New Playcounter",  "Action",                   "Current Filesize",
      "Matched Filesize", "Current Length",    "Matched Length",   "Track",                    "Matched Track"};
  if (AOrientation != Qt::Horizontal || ARole != Qt::DisplayRole || ASection < 0 || ASection >= ColumnCount)
    return {};
  return QString::fromLatin1(kHeaders[ASection]);
}

QVariant TPlayDataModel::data(const QModelIndex &AIndex, int ARole) const
{
  if (!AIndex.isValid() || AIndex.row() >= rowCount())
    return {};
  const TPlayDataEntry &e = FEntries[size_t(AIndex.row())];
  const int column = AIndex.column();
  // The first matching state wins: unmatched is pale red, identical grey, to be updated pale
  // green. An identical entry therefore stays grey even when its action is set to Update, and a
  // differing one set to Leave keeps the normal background.
  if (ARole == Qt::BackgroundRole) {
    if (e.Unmatched)
      return QColor(255, 239, 239);
    if (e.Identical)
      return QColor(239, 239, 239);
    if (e.Update)
      return QColor(239, 255, 239);
    return {};
  }
  // Ratings are drawn as pictures, the matched track's in column 4 and the imported one in column
  // 5. The display branch below returns empty text for both, so no number appears beside the
  // picture.
  if (ARole == Qt::DecorationRole && !e.Unmatched && (column == 4 || column == 5))
    return QPixmap::fromImage(TResourceDataModule::DrawRating(
        TQWJClassHelper::DownsizeRating(column == 4 ? e.MatchedRating : e.ImportedRating), false));
  if (ARole != Qt::DisplayRole)
    return {};
  const QString na = QStringLiteral("N/A");
  // Without a matched track most of the columns describing one stay blank, and so does Action,
  // because ActionComboBoxChange() never marks such an entry for updating.
  if (e.Unmatched) {
    switch (column) {
    case 0: return Name(e.IsSubtrack ? e.ImportedSubtrackFilename : e.ImportedFilename);
    case 1: return MiscText(394);
    case 2: return e.ImportedSongInfo;
    case 6: return QStringLiteral("0");
    case 9: return TQWJClassHelper::FixSize(e.ImportedFilesize, 2);
    case 11: return TQWJClassHelper::FormatTime(e.ImportedLength, false);
    default: return QString();
    }
  }
  // Subtracks and whole files fill different columns: a subtrack shows its track numbers in 13 and
  // 14 and N/A for both file sizes, a whole file the reverse.
  switch (column) {
  case 0: return Name(e.IsSubtrack ? e.ImportedSubtrackFilename : e.ImportedFilename);
  case 1: return Name(e.MatchedFilename);
  case 2: return e.ImportedSongInfo;
  case 3: return e.MatchedSongInfo;
  case 6: return QString::number(e.MatchedPlayCounter);
  case 7: return QString::number(e.ImportedPlayCounter);
  case 8: return MiscText(e.Update ? 395 : 396);
  case 9: return e.IsSubtrack ? na : TQWJClassHelper::FixSize(e.ImportedFilesize, 2);
  case 10: return e.IsSubtrack ? na : TQWJClassHelper::FixSize(e.MatchedFilesize, 2);
  case 11: return TQWJClassHelper::FormatTime(e.ImportedLength, false);
  case 12: return TQWJClassHelper::FormatTime(e.MatchedLength, false);
  case 13: return e.IsSubtrack ? QString::number(e.ImportedSubtrackID) : na;
  case 14: return e.IsSubtrack ? QString::number(e.MatchedSubtrackTrack) : na;
  default: return QString();
  }
}

// --- The window.

TExportImportPlayDataForm::TExportImportPlayDataForm(QWidget *AOwner, TPlayDataWindowContext AContext)
    : TUIBaseForm(AOwner, QStringLiteral("ExportImportPlayDataForm")), FContext(std::move(AContext))
{
  // Fills the callbacks the opener left empty. Connection gets no fallback here, so the opener
  // must set it; calling an empty std::function throws.
  if (!FContext.ChooseFile)
    FContext.ChooseFile = ChoosePlayDataFile;
  if (!FContext.PickTrack)
    FContext.PickTrack = PickLibraryTrack;
  // The lambda reaches the connection through this form's own context, so it must not be called
  // after the form is gone. The picker returns at once and reports later through ADone.
  if (!FContext.PickSubtrack)
    FContext.PickSubtrack = [this](QWidget *AOwner, std::function<void(int)> ADone) {
      TSelectSubtrackForm::SelectSubtrack(AOwner, FContext.Connection(), std::move(ADone));
    };
  // An opener may fix the day; it is both the date box's start value and the reference day passed
  // to the export.
  if (!FContext.Today.isValid())
    FContext.Today = QDate::currentDate();
  setWindowTitle(QStringLiteral("Export/Import Player Data"));
  ToolNameLabel()->setText(QStringLiteral("Export/Import Player Data"));
  HeaderInfoLabel()->setText(QStringLiteral("Export/Import Player Data to share this data between multiple databases"));
  const auto named = [](QWidget *AWidget, const char *AName) {
    AWidget->setObjectName(QString::fromLatin1(AName));
    return AWidget;
  };
  auto *l = new QVBoxLayout(EmbedPanel());
  FExportRadio = new QRadioButton(QStringLiteral("Export Player Data To File"), EmbedPanel());
  named(FExportRadio, "ExportToFileRadioButton");
  FExportRadio->setChecked(true);
  l->addWidget(FExportRadio);
  auto *exportRow = new QHBoxLayout;
  FExportTypeLabel = new QLabel(QStringLiteral("Export type:"), EmbedPanel());
  FExportType = new QComboBox(EmbedPanel());
  named(FExportType, "ExportTypeComboBox");
  FExportType->addItems(PlayDataExportTypeTexts());
  FDate = new QDateEdit(FContext.Today, EmbedPanel());
  named(FDate, "DateTimePicker");
  FDate->setCalendarPopup(true);
  // The type box's handler is connected further down, after the box has been filled, so the date
  // box's first state has to be set by hand.
  FDate->hide();
  exportRow->addSpacing(20);
  exportRow->addWidget(FExportTypeLabel);
  exportRow->addWidget(FExportType, 1);
  exportRow->addWidget(FDate);
  l->addLayout(exportRow);
  FImportRadio = new QRadioButton(QStringLiteral("Import Player Data From File"), EmbedPanel());
  named(FImportRadio, "ImportFromFileRadioButton");
  l->addWidget(FImportRadio);
  auto *fileRow = new QHBoxLayout;
  FSelectedFileLabel = new QLabel(QStringLiteral("Selected file"), EmbedPanel());
  FFilename = new QLineEdit(EmbedPanel());
  named(FFilename, "FilenameEdit");
  FFilename->setReadOnly(true);
  FBrowse = new QPushButton(QStringLiteral("Browse..."), EmbedPanel());
  named(FBrowse, "BrowseButton");
  fileRow->addSpacing(20);
  fileRow->addWidget(FSelectedFileLabel);
  fileRow->addWidget(FFilename, 1);
  fileRow->addWidget(FBrowse);
  l->addLayout(fileRow);
  FModel = new TPlayDataModel(this);
  FList = new QTreeView(EmbedPanel());
  named(FList, "VST");
  FList->setModel(FModel);
  FList->setRootIsDecorated(false);
  FList->setUniformRowHeights(true);
  FList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FList->setSelectionBehavior(QAbstractItemView::SelectRows);
  FList->header()->setStretchLastSection(false);
  for (int c = 4; c <= 5; ++c)
    FList->header()->resizeSection(c, 90);
  l->addWidget(FList, 1);
  auto *counts = new QHBoxLayout;
  FItemsLabel = new QLabel(QStringLiteral("Number of items: 0"), EmbedPanel());
  named(FItemsLabel, "ItemsLabel");
  FUnmatchedLabel = new QLabel(QStringLiteral("Number of unmatched items: 0"), EmbedPanel());
  named(FUnmatchedLabel, "MatchedItemsLabel");
  counts->addWidget(FItemsLabel);
  counts->addSpacing(20);
  counts->addWidget(FUnmatchedLabel);
  counts->addStretch();
  l->addLayout(counts);
  auto *options = new QHBoxLayout;
  TRegTavrin &reg = *Glo()->Reg();
  FRecalc = new QCheckBox(QStringLiteral("Recalculate Playcounter"), EmbedPanel());
  named(FRecalc, "RecalculatePCNTCheckBox");
  FRecalc->setChecked(reg.ReadBoolDef(kPreferences, QLatin1String(kRecalcSetting), false));
  FShowPath = new QCheckBox(QStringLiteral("Show Path"), EmbedPanel());
  named(FShowPath, "ShowPathCheckBox");
  FShowPath->setChecked(reg.ReadBoolDef(kPreferences, QLatin1String(kShowPathSetting), true));
  FUpdateTags = new QCheckBox(QStringLiteral("Update Tags"), EmbedPanel());
  named(FUpdateTags, "UpdateTagsCheckBox");
  FUpdateTags->setChecked(reg.ReadBoolDef(kPreferences, QLatin1String(kUpdateTagsSetting), true));
  // The check box is connected to the model only later, so the stored choice is handed over here
  // once.
  FModel->SetShowPath(FShowPath->isChecked());
  FActionLabel = new QLabel(QStringLiteral("Selected Action:"), EmbedPanel());
  FAction = new QComboBox(EmbedPanel());
  named(FAction, "ActionComboBox");
  FAction->addItems({QStringLiteral("Update"), QStringLiteral("Leave")});
  FSelectTrack = new QPushButton(QStringLiteral("Select Track..."), EmbedPanel());
  named(FSelectTrack, "SelectTracksAction");
  for (QWidget *w : std::initializer_list<QWidget *>{FRecalc, FShowPath, FUpdateTags})
    options->addWidget(w);
  options->addStretch();
  options->addWidget(FActionLabel);
  options->addWidget(FAction);
  options->addWidget(FSelectTrack);
  l->addLayout(options);
  auto *ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OKButton"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  ButtonBar()->addWidget(ok);
  ButtonBar()->addWidget(cancel);

  // Listening to one radio button is enough: both share a parent, so Qt makes them exclusive, and
  // checking Import unchecks Export and fires this too.
  connect(FExportRadio, &QRadioButton::toggled, this, [this] { RadioHandler(); });
  connect(FExportType, &QComboBox::currentIndexChanged, this, [this] { ExportTypeComboBoxChange(); });
  connect(FBrowse, &QPushButton::clicked, this, [this] { BrowseActionExecute(); });
  connect(FSelectTrack, &QPushButton::clicked, this, [this] { SelectTracksActionExecute(); });
  connect(FList, &QTreeView::doubleClicked, this, [this] { SelectTracksActionExecute(); });
  // The activated signal comes only from the user's own choice. With currentIndexChanged,
  // ListChanged() setting the box for a newly current row would write that action into every
  // selected entry.
  connect(FAction, &QComboBox::activated, this, [this] { ActionComboBoxChange(); });
  connect(FShowPath, &QCheckBox::toggled, this, [this](bool AOn) { FModel->SetShowPath(AOn); });
  // The selection model exists only once the view has its model, so this connection has to come
  // after setModel().
  connect(FList->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { ListChanged(); });
  // The Export button was checked before its signal was connected, so both handlers run once by
  // hand to bring the controls into their starting state.
  RadioHandler();
  ListChanged();
  AfterConstruction();
  SizeBeforeShowing(QSize(900, 600));
}

// The three choices are kept however the window was closed, Cancel included. The check boxes are
// still alive here, as Qt deletes child widgets only in the base class destructor, after this
// body.
TExportImportPlayDataForm::~TExportImportPlayDataForm()
{
  TRegTavrin &reg = *Glo()->Reg();
  reg.WriteBoolValue(kPreferences, QLatin1String(kRecalcSetting), FRecalc->isChecked());
  reg.WriteBoolValue(kPreferences, QLatin1String(kShowPathSetting), FShowPath->isChecked());
  reg.WriteBoolValue(kPreferences, QLatin1String(kUpdateTagsSetting), FUpdateTags->isChecked());
}

void TExportImportPlayDataForm::RadioHandler()
{
  const bool exporting = FExportRadio->isChecked();
  FExportTypeLabel->setEnabled(exporting);
  FExportType->setEnabled(exporting);
  FDate->setEnabled(exporting);
  for (QWidget *w : std::initializer_list<QWidget *>{FList, FSelectedFileLabel, FFilename, FBrowse, FRecalc, FShowPath,
                                                     FUpdateTags, FActionLabel, FAction})
    w->setEnabled(!exporting);
  // Picking a track needs import mode and a current row; ListChanged() applies the same rule when
  // the row changes.
  FSelectTrack->setEnabled(!exporting && FList->currentIndex().isValid());
}

void TExportImportPlayDataForm::ExportTypeComboBoxChange()
{
  // The index in the box serves as the export type itself, here and in ProcessResult(), so the
  // texts must stand in the order of the pet... values.
  const int type = FExportType->currentIndex();
  FDate->setVisible(type == petSpecificWeek || type == petSpecificMonth);
}

void TExportImportPlayDataForm::BrowseActionExecute()
{
  const QString file = FContext.ChooseFile(this, false);
  if (file.isEmpty())
    return;
  FFilename->setText(file);
  LoadImportFile();
}

void TExportImportPlayDataForm::LoadImportFile()
{
  std::vector<TPlayDataEntry> entries;
  {
    TBusyCursor busy;
    bool shown = false;
    try {
      // The qualified name is needed because this method hides the free function of the same name.
      // The progress window opens on the first callback, when the total is first known; a file
      // that never reports progress opens none, and the flag then keeps DeleteProgress() from
      // being called.
      tavrin::LoadImportFile(FContext.Connection(), FFilename->text(), entries, [&](int APosition, int ATotal) {
        if (!shown) {
          TNewProgressForm::ShowProgressDialog(ATotal, ptReadingFile, false);
          shown = true;
        }
        TNewProgressForm::UpdateProgressEx(
            FillTemplate(MiscText(399), {QString::number(APosition), QString::number(ATotal)}), APosition, ATotal,
            QString());
      });
      if (shown)
        TNewProgressForm::DeleteProgress();
    } catch (const Exception &e) {
      if (shown)
        TNewProgressForm::DeleteProgress();
      // The entries read before the fault stay.
      MessageDlg(e.Message(), mtError, QMessageBox::Ok);
    }
  }
  // Entries with differences first, identical ones next, unmatched ones last, each group in file order.
  std::stable_sort(entries.begin(), entries.end(), [](const TPlayDataEntry &A, const TPlayDataEntry &B) {
    // The key is 0 for a difference, 1 for identical and 4 or 5 for unmatched, so being unmatched
    // outweighs being identical. The stable sort keeps file order among equal keys.
    return 4 * int(A.Unmatched) + int(A.Identical) < 4 * int(B.Unmatched) + int(B.Identical);
  });
  // Both counts are taken before the entries are moved into the model, which leaves the local list
  // without its contents.
  const int unmatched = CountUnmatched(entries);
  const int count = int(entries.size());
  FModel->SetEntries(std::move(entries));
  FItemsLabel->setText(MiscText(397) + QLatin1Char(' ') + QString::number(count));
  FUnmatchedLabel->setText(MiscText(398) + QLatin1Char(' ') + QString::number(unmatched));
  // Refilling the model cleared the current row without a signal, so Select Track would otherwise
  // stay enabled with no row to work on.
  ListChanged();
}

void TExportImportPlayDataForm::ListChanged()
{
  const QModelIndex current = FList->currentIndex();
  FSelectTrack->setEnabled(FImportRadio->isChecked() && current.isValid());
  // Index 0 is Update and 1 is Leave, in the order the constructor added them;
  // ActionComboBoxChange() reads the box the same way.
  if (current.isValid())
    FAction->setCurrentIndex(FModel->Entries()[size_t(current.row())].Update ? 0 : 1);
}

void TExportImportPlayDataForm::ActionComboBoxChange()
{
  const bool update = FAction->currentIndex() == 0;
  // Applies to every selected row, while the box shows only the current row's action. Unmatched
  // entries are passed over, since they have no track to update.
  for (const QModelIndex &row : FList->selectionModel()->selectedRows()) {
    TPlayDataEntry &entry = FModel->Entries()[size_t(row.row())];
    if (!entry.Unmatched)
      entry.Update = update;
  }
  FModel->EntriesChanged();
}

void TExportImportPlayDataForm::Select(int ARow, int ADetailID)
{
  // The answer can arrive after the list has changed, so the row is checked again against the
  // present number of entries.
  if (ADetailID == -1 || ARow < 0 || ARow >= FModel->rowCount())
    return;
  try {
    SelectTrackForEntry(FContext.Connection(), FModel->Entries()[size_t(ARow)], ADetailID);
  } catch (const Exception &e) {
    MessageDlg(e.Message(), mtError, QMessageBox::Ok);
  }
  // The display is refreshed after a failure too, so that it shows whatever state the entry was
  // left in. The unmatched count is taken anew because a pick can turn an unmatched entry into a
  // matched one.
  FModel->EntriesChanged();
  ListChanged();
  FUnmatchedLabel->setText(MiscText(398) + QLatin1Char(' ') + QString::number(CountUnmatched(FModel->Entries())));
}

void TExportImportPlayDataForm::SelectTracksActionExecute()
{
  const QModelIndexList rows = FList->selectionModel()->selectedRows();
  // With several rows selected only the first one reported is paired; with none selected the
  // current row serves.
  const QModelIndex first = rows.isEmpty() ? FList->currentIndex() : rows.front();
  if (!first.isValid())
    return;
  const int row = first.row();
  const TPlayDataEntry &entry = FModel->Entries()[size_t(row)];
  // A picker may answer after this window has closed. The guarded pointer turns null then and the
  // answer is dropped, and the row number is kept instead of a reference that a refilled list
  // would leave dangling.
  const QPointer<TExportImportPlayDataForm> self(this);
  const auto done = [self, row](int AID) {
    if (self)
      self->Select(row, AID);
  };
  if (entry.IsSubtrack)
    FContext.PickSubtrack(this, done);
  else
    FContext.PickTrack(this, entry.ImportedTitle, done);
}

// Returning without calling the base class keeps the window open, as happens when the import file
// is missing or the export's save dialog is cancelled. Nothing is read or written here; the import
// uses the entries already loaded by Browse, along with the actions set since.
void TExportImportPlayDataForm::accept()
{
  if (FImportRadio->isChecked() && (FFilename->text().isEmpty() || !QFileInfo::exists(FFilename->text()))) {
    MessageDlg(QStringLiteral("Please select a import file."), mtInformation, QMessageBox::Ok);
    return;
  }
  if (FExportRadio->isChecked()) {
    FExportFile = FContext.ChooseFile(this, true);
    if (FExportFile.isEmpty())
      return;
  }
  TUIBaseForm::accept();
}

void TExportImportPlayDataForm::ProcessResult()
{
  TBusyCursor busy;
  try {
    if (FExportRadio->isChecked()) {
      ExportPlayData(FContext.Connection(), FExportFile, FExportType->currentIndex(), FContext.Today, FDate->date(),
                     DbSession().DateDiff());
      return;
    }
    // An exception from ApplyImport() goes straight to the handler below, so no file's tags are
    // touched when the database update fails.
    const QList<TPlayDataTagUpdate> tags = ApplyImport(FContext.Connection(), FModel->Entries(), FRecalc->isChecked(),
                                                       FUpdateTags->isChecked(), DbSession().DateDiff());
    // Only once the rows are in do the files follow.
    WritePlayDataTags(tags);
  } catch (const Exception &e) {
    MessageDlg(e.Message(), mtError, QMessageBox::Ok);
  }
}

void TExportImportPlayDataForm::ExportImportPlaydata(QWidget *AOwner, TPlayDataWindowContext AContext)
{
  TExportImportPlayDataForm form(AOwner, std::move(AContext));
  // exec() returns with the window hidden but the form still alive, so its radio buttons, date and
  // entries can still be read.
  if (form.exec() == QDialog::Accepted)
    form.ProcessResult();
}

// --- The subtrack picker.

namespace {

// Only subtrack rows carry this role. Its absence is what marks an album heading for the OK
// button, GetResult() and SearchAlbum().
enum { kDetailIdRole = Qt::UserRole + 1 };

} // namespace

TSelectSubtrackForm::TSelectSubtrackForm(QWidget *AOwner, TAdoConnection &AConnection)
    : TUIBaseForm(AOwner, QStringLiteral("SelectSubtrackForm"))
{
  setWindowTitle(QStringLiteral("Select Subtrack"));
  ToolNameLabel()->setText(QStringLiteral("Select Subtrack"));
  HeaderInfoLabel()->setText(
      QStringLiteral("Select the desired subtrack from the list below. Each track is grouped under the album it "
                     "contains to."));
  auto *l = new QVBoxLayout(EmbedPanel());
  auto *model = new QStandardItemModel(this);
  model->setHorizontalHeaderLabels({QStringLiteral("Artist"), QStringLiteral("Title"), QStringLiteral("Track"),
                                    QStringLiteral("Length"), QStringLiteral("Filename")});
  QStandardItem *group = nullptr;
  QString lastAlbum;
  // The self-join pairs each parent track with its subtracks: column 0 is the parent's ID and
  // column 1 the subtrack's. The order by album matters, because a new heading starts whenever the
  // album differs from the previous row's; unsorted rows would give the same album several
  // headings.
  AConnection.ReadRows(
      QStringLiteral("SELECT tblDetail.detail_id, tblSubtracks.Detail_id, tblDetail.path, tblDetail.filename, "
                     "tblSubtracks.current_track, tblDetail.Album, tblSubtracks.Artist, tblSubtracks.Title, "
                     "tblSubtracks.songlength FROM tblDetail INNER JOIN (SELECT detail_id, parent_detail_id, "
                     "current_track, artist, title, songlength FROM tblDetail) as tblSubtracks ON tblDetail.detail_id "
                     "= tblSubtracks.parent_detail_id ORDER BY tblDetail.Album, tblSubtracks.current_track"),
      {}, [&](const TAdoRow &ARow) {
        const QString album = ARow.Value(5).toString();
        if (album != lastAlbum) {
          group = new QStandardItem(album);
          QFont bold = group->font();
          bold.setBold(true);
          group->setFont(bold);
          QList<QStandardItem *> cells{group};
          for (int c = 1; c < 5; ++c)
            cells << new QStandardItem;
          for (QStandardItem *cell : cells) {
            cell->setBackground(QColor(239, 239, 239));
            cell->setEditable(false);
          }
          model->appendRow(cells);
          lastAlbum = album;
        }
        // The separator is added only where it is missing, so "/music" and "/music/" both give
        // "/music/set.flac". An empty path leaves the bare filename.
        QString path = ARow.Value(2).toString();
        if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
          path += QLatin1Char('/');
        QList<QStandardItem *> cells{new QStandardItem(ARow.Value(6).toString()),
                                     new QStandardItem(ARow.Value(7).toString()),
                                     new QStandardItem(ARow.Value(4).toString()),
                                     new QStandardItem(TQWJClassHelper::FormatTime(ARow.Value(8).toLongLong(), false)),
                                     new QStandardItem(path + ARow.Value(3).toString())};
        // The ID goes on every cell, not just the first, because the current index may be in any
        // column when the OK button's state is decided.
        for (QStandardItem *cell : cells) {
          cell->setEditable(false);
          cell->setData(ARow.Value(1).toInt(), kDetailIdRole);
        }
        // Qt compares a null string and an empty one as equal, so leading rows without an album
        // open no heading and are placed at the top level.
        if (group)
          group->appendRow(cells);
        else
          model->appendRow(cells);
        return true;
      });
  FList = new QTreeView(EmbedPanel());
  FList->setObjectName(QStringLiteral("SubtrackList"));
  FList->setModel(model);
  FList->setUniformRowHeights(true);
  FList->setSelectionBehavior(QAbstractItemView::SelectRows);
  FList->expandAll();
  l->addWidget(FList);
  FOK = new QPushButton(QStringLiteral("OK"), this);
  FOK->setObjectName(QStringLiteral("OKButton"));
  FOK->setDefault(true);
  FOK->setEnabled(false);
  connect(FOK, &QPushButton::clicked, this, &QDialog::accept);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  ButtonBar()->addWidget(FOK);
  ButtonBar()->addWidget(cancel);
  // OK is enabled only on a subtrack. The double-click below relies on that state, so
  // double-clicking a heading does not close the window.
  connect(FList->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex &ACurrent) { FOK->setEnabled(ACurrent.data(kDetailIdRole).isValid()); });
  connect(FList, &QTreeView::doubleClicked, this, [this] {
    if (FOK->isEnabled())
      accept();
  });
  AfterConstruction();
  // The place and size the user left it at, else 640 x 480 in the middle of the desktop.
  const QStringList stored =
      Glo()->Reg()->ReadStringDef(QStringLiteral("Preferences"), QStringLiteral("SelectSubtrackWindowSize"), QString())
          .split(QLatin1Char('|'));
  // done() stores left, top, width and height joined by bars; anything that does not split into
  // four parts counts as not stored. On a desktop area of 1920 x 1040 the fallback puts the window
  // at 640, 280.
  if (stored.size() == 4) {
    setGeometry(stored[0].toInt(), stored[1].toInt(), stored[2].toInt(), stored[3].toInt());
  } else if (const QScreen *screen = QApplication::primaryScreen()) {
    const QRect desk = screen->availableGeometry();
    setGeometry((desk.width() - 640) / 2, (desk.height() - 480) / 2, 640, 480);
  } else {
    resize(640, 480);
  }
}

TSelectSubtrackForm::~TSelectSubtrackForm() = default;

void TSelectSubtrackForm::done(int AResult)
{
  // OK, Cancel and closing the window all pass through here, so the place is stored each time. The
  // field order must match what the constructor reads.
  const QRect g = geometry();
  Glo()->Reg()->WriteStringValue(QStringLiteral("Preferences"), QStringLiteral("SelectSubtrackWindowSize"),
                                 QStringLiteral("%1|%2|%3|%4").arg(g.left()).arg(g.top()).arg(g.width()).arg(g.height()));
  TUIBaseForm::done(AResult);
}

int TSelectSubtrackForm::GetResult() const
{
  // Gives -1 when nothing or only a heading is selected, the same value that stands for a
  // cancelled pick.
  const QModelIndexList rows = FList->selectionModel()->selectedRows();
  for (const QModelIndex &row : rows)
    if (row.data(kDetailIdRole).isValid())
      return row.data(kDetailIdRole).toInt();
  return -1;
}

bool TSelectSubtrackForm::SearchAlbum(const QString &AText)
{
  const QAbstractItemModel *model = FList->model();
  for (int r = 0; r < model->rowCount(); ++r) {
    const QModelIndex at = model->index(r, 0);
    const QString album = at.data().toString();
    if (at.data(kDetailIdRole).isValid() || album.isEmpty())
      continue;
    // Compares only as many characters as the shorter text has, ignoring case: typing "be" finds
    // "Beatles", and typing "abba gold" also stops at an album named "Abba". The first match in
    // list order wins.
    const int n = int(std::min(album.size(), AText.size()));
    if (QString::localeAwareCompare(album.left(n).toLower(), AText.left(n).toLower()) == 0) {
      FList->setCurrentIndex(at);
      FList->scrollTo(at);
      return true;
    }
  }
  return false;
}

void TSelectSubtrackForm::keyPressEvent(QKeyEvent *AEvent)
{
  const QString text = AEvent->text();
  if (!text.isEmpty() && text.at(0).isPrint()) {
    // Printable keys add up to one search text, so "b" then "e" looks for "be". Any other key,
    // such as an arrow or Escape, starts the text afresh and keeps its normal effect.
    FTyped += text;
    SearchAlbum(FTyped);
    return;
  }
  FTyped.clear();
  TUIBaseForm::keyPressEvent(AEvent);
}

TSelectSubtrackForm *TSelectSubtrackForm::SelectSubtrack(QWidget *AOwner, TAdoConnection &AConnection,
                                                         std::function<void(int)> ADone)
{
  // The form deletes itself after closing, so the caller must not keep the returned pointer beyond
  // that. Qt defers this deletion, which is why the finished handler can still ask the form for
  // its result.
  auto *form = new TSelectSubtrackForm(AOwner, AConnection);
  form->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(form, &QDialog::finished, form, [form, ADone](int AResult) {
    ADone(AResult == QDialog::Accepted ? form->GetResult() : -1);
  });
  form->setWindowModality(AOwner ? Qt::WindowModal : Qt::ApplicationModal);
  form->open();
  return form;
}

void RegisterPlayDataWindow(std::function<TAdoConnection *()> AConnection)
{
  RegisterToolWindow(QStringLiteral("PlayDataExport"), [AConnection](const TToolWindowRequest &ARequest) {
    // The connection is fetched at each opening, not at registration, so the window works on the
    // one current at that moment. The plain pointer must stay valid until the modal call below
    // returns.
    TAdoConnection *connection = AConnection ? AConnection() : nullptr;
    if (!connection)
      return false;
    TPlayDataWindowContext context;
    context.Connection = [connection]() -> TAdoConnection & { return *connection; };
    TExportImportPlayDataForm::ExportImportPlaydata(ARequest.Owner ? ARequest.Owner : QApplication::activeWindow(),
                                                    std::move(context));
    return false;
  });
}

} // namespace tavrin
