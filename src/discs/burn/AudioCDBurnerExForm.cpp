/*
 * Builds the track list of an audio CD and takes it through conversion to burning. Tracks come in
 * through AddFiles or FillDisc and live in FRows; the tree only mirrors them and is rebuilt by
 * ShowRows, while UpdateStatus sets labels and buttons. Burn goes to StartBurn directly or, when
 * rows need converting, by way of Convert and ConversionDone. Refused, cancelled and finished
 * burns meet in EndBurn, which deletes the temporary WAV files. FBusy is set during conversion,
 * burning and the library read, and the results of the worker threads are taken over in the
 * window's thread.
 */
#include "discs/burn/AudioCDBurnerExForm.h"

#include "core/global/Z9Global.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseCommandHelper.h"
#include "discs/burn/BurnPickers.h"
#include "discs/burn/BurningForm.h"
#include "discs/burn/EraseDiscForm.h"
#include "discs/burn/StatusLabels.h"
#include "foundation/WorkerThread.h"
#include "libraryupdate/RecursiveScan.h"
#include "services/devices/encode/EncodeThread.h"
#include "tags/TagUpdateServices.h"
#include "tags/QWJAudioFile.h"
#include "tags/ToolFileList.h"
#include "ui/forms/MessageBoxes.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <random>

namespace tavrin {

namespace {

QString AudioText(int AIndex)
{
  return TTavrinTranslationEngine::GetInstance().AudioCDString(AIndex);
}

QString MiscText(int AIndex)
{
  return TTavrinTranslationEngine::GetInstance().MiscString(AIndex);
}

// The conversion's progress: the file count, the running file's percent, its name and position; Cancel asks.
class TConversionProgress : public QDialog
{
public:
  explicit TConversionProgress(QWidget *AOwner) : QDialog(AOwner)
  {
    setObjectName(QStringLiteral("ConversionProgress"));
    setWindowTitle(QStringLiteral("Converting the files to WAV"));
    auto *layout = new QVBoxLayout(this);
    Files = new QProgressBar(this);
    Step = new QLabel(this);
    Current = new QProgressBar(this);
    Current->setRange(0, 100);
    Name = new QLabel(this);
    Position = new QLabel(this);
    Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    for (QWidget *w : {static_cast<QWidget *>(Files), static_cast<QWidget *>(Step), static_cast<QWidget *>(Current),
                       static_cast<QWidget *>(Name), static_cast<QWidget *>(Position)})
      layout->addWidget(w);
    layout->addWidget(Cancel, 0, Qt::AlignRight);
    setMinimumWidth(440);
  }
  // Escape and the title bar's close button arrive here as well, so they ask the same question as
  // Cancel and don't close the dialog over a running encoder. Code that really wants it closed
  // calls done().
  void reject() override { Cancel->click(); }

  QProgressBar *Files, *Current;
  QLabel *Step, *Name, *Position;
  QPushButton *Cancel;
};

} // namespace

// What one burn attempt converts. Entry i of List, Rows[i] (a position in FRows) and file i of the
// encoder's result belong together, so FRows must keep its order until ConversionDone has run.
// Progress is a QPointer because the dialog deletes itself when closed.
struct TAudioCDBurnerExForm::TConversion
{
  TToolFileList List;
  QList<int> Rows;
  QPointer<TConversionProgress> Progress;
};

TAudioCDBurnerExForm::TAudioCDBurnerExForm(QWidget *AOwner, const QStringList &AFiles, TDriveSource ASource)
    : TBurnerForm(AOwner, QStringLiteral("AudioCDBurnerExForm")), FSource(std::move(ASource)), FInitialFiles(AFiles)
{
  setWindowTitle(QStringLiteral("Burn Audio CD"));
  ToolNameLabel()->setText(QStringLiteral("Burn Audio CD"));
  auto *layout = new QVBoxLayout(EmbedPanel());

  AddDriveRow(layout, FSource, AudioBurnerQueries);

  auto *toolRow = new QHBoxLayout;
  AddFilesButton = new QPushButton(QStringLiteral("Add Files"), EmbedPanel());
  RemoveButton = new QPushButton(QStringLiteral("Remove"), EmbedPanel());
  FillDiscButton = new QPushButton(QStringLiteral("Fill disc"), EmbedPanel());
  AdvancedButton = new QToolButton(EmbedPanel());
  AdvancedButton->setText(QStringLiteral("Advanced"));
  AdvancedButton->setPopupMode(QToolButton::InstantPopup);
  auto *advanced = new QMenu(AdvancedButton);
  EraseAction = advanced->addAction(QStringLiteral("Erase disc"));
  QAction *up = advanced->addAction(QStringLiteral("Move up"));
  QAction *down = advanced->addAction(QStringLiteral("Move down"));
  QAction *refresh = advanced->addAction(QStringLiteral("Refresh drives"));
  ModeMenu = advanced->addMenu(QStringLiteral("Mode"));
  TestModeAction = advanced->addAction(QStringLiteral("Test mode (simulate burning)"));
  TestModeAction->setCheckable(true);
  AdvancedButton->setMenu(advanced);
  // An action group is exclusive by default, so at most one write mode is checked, and StartBurn
  // reads that one.
  FModeGroup = new QActionGroup(this);
  for (QWidget *w : {static_cast<QWidget *>(AddFilesButton), static_cast<QWidget *>(RemoveButton),
                     static_cast<QWidget *>(FillDiscButton), static_cast<QWidget *>(AdvancedButton)})
    toolRow->addWidget(w);
  toolRow->addStretch();
  layout->addLayout(toolRow);

  TrackList = new QTreeWidget(EmbedPanel());
  TrackList->setAccessibleName(QStringLiteral("Tracks"));
  TrackList->setRootIsDecorated(false);
  TrackList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  TrackList->setHeaderLabels({QStringLiteral("Track"), QStringLiteral("Artist"), QStringLiteral("Title"),
                              QStringLiteral("Song Length")});
  TrackList->header()->setSectionResizeMode(2, QHeaderView::Stretch);
  layout->addWidget(TrackList, 1);

  auto *status = new QGridLayout;
  FilesLabel = new QLabel(EmbedPanel());
  DurationLabel = new QLabel(EmbedPanel());
  FreeLabel = new QLabel(EmbedPanel());
  DurationBar = new QProgressBar(EmbedPanel());
  DurationBar->setTextVisible(false);
  DurationBar->setRange(0, AudioCDSeconds);
  DurationBar->setAccessibleName(QStringLiteral("Length of the compilation"));
  status->addWidget(FilesLabel, 0, 0);
  status->addWidget(DurationLabel, 0, 1);
  status->addWidget(DurationBar, 1, 0, 1, 2);
  status->addWidget(FreeLabel, 2, 0, 1, 2);
  layout->addLayout(status);

  BurnButton = new QPushButton(QStringLiteral("Burn"), this);
  BurnButton->setDefault(true);
  CloseButton = new QPushButton(QStringLiteral("Close"), this);
  ButtonBar()->addStretch();
  ButtonBar()->addWidget(BurnButton);
  ButtonBar()->addWidget(CloseButton);

  FDrives->OnScanStarted = [this] { UpdateStatus(); };
  // FReselect is set only after an erase. Taking it with exchange puts it back to -1, so a later
  // plain refresh does not jump to that drive; the bounds check covers a drive list that has
  // become shorter.
  FDrives->OnScanEnded = [this] {
    // After an erase the same drive is chosen again.
    if (const int index = std::exchange(FReselect, -1); index >= 0 && index < DriveBox->count())
      DriveBox->setCurrentIndex(index);
    UpdateStatus();
  };
  FDrives->OnDriveSelected = [this](int AIndex) { SelectDrive(AIndex); };
  // Library tracks and chosen files are taken as they are, a chosen folder with its subfolders.
  connect(AddFilesButton, &QPushButton::clicked, this, [this] {
    static const QString mask = QStringLiteral("*.mp3;*.wma;*.ogg;*.wav;");
    // The picker answers through a callback, by which time this window may be gone; the QPointer
    // then turns the answer into nothing.
    PickBurnTracks(this, mask, [self = QPointer(this)](const QStringList &AFolders, const QStringList &AFiles) {
      if (!self)
        return;
      QStringList scanned;
      TRecursiveScan::AddDirectoriesEx(mask, AFolders, scanned);
      self->AddFiles(scanned + AFiles);
    });
  });
  connect(RemoveButton, &QPushButton::clicked, this, &TAudioCDBurnerExForm::RemoveSelected);
  auto *del = new QShortcut(QKeySequence::Delete, TrackList);
  connect(del, &QShortcut::activated, this, &TAudioCDBurnerExForm::RemoveSelected);
  connect(FillDiscButton, &QPushButton::clicked, this, [this] { FillDisc(); });
  connect(up, &QAction::triggered, this, [this] { MoveSelected(-1); });
  connect(down, &QAction::triggered, this, [this] { MoveSelected(1); });
  connect(refresh, &QAction::triggered, this, &TAudioCDBurnerExForm::RefreshDrives);
  connect(EraseAction, &QAction::triggered, this, [this] {
    const int index = FDrives->SelectedIndex();
    if (index < 0)
      return;
    TEraseDiscForm::EraseDisc(this, FDrives->Devices()[index], FDrives->Speeds(), FSource, [this, index](bool AErased) {
      if (!AErased)
        return;
      // The drives are looked for again; the same drive is chosen when the search ends.
      FReselect = index;
      RefreshDrives();
    });
  });
  connect(BurnButton, &QPushButton::clicked, this, &TAudioCDBurnerExForm::Burn);
  connect(CloseButton, &QPushButton::clicked, this, &TAudioCDBurnerExForm::reject);

  // The connection is made inside the function because FillDisc runs it in a worker thread.
  // Without a connection the candidate list is empty and nothing is added.
  ReadCandidates = [] {
    TConnectionLease connection = TDatabaseCommandHelper::CreateConnection(true);
    return connection.Get() ? ReadFillCandidates(*connection) : QList<TFillCandidate>();
  };
  // Adding files ends in UpdateStatus, which touches the labels, the buttons and FDrives, so this
  // has to follow their creation.
  AddFiles(FInitialFiles);
  UpdateStatus();
  AfterConstruction();
  resize(720, 520);
}

// The fill thread writes into FFillCandidates of this object, so it must have ended before the
// members go. The encoder is dropped before the files it made are deleted.
TAudioCDBurnerExForm::~TAudioCDBurnerExForm()
{
  if (FFillThread)
    FFillThread->wait();
  FEncoder.reset();
  DeleteConverted();
}

// Forgets the old drive's state first, so BurnAllowed says no until SelectDrive has taken over a
// drive again.
void TAudioCDBurnerExForm::RefreshDrives()
{
  FIsWritable = false;
  FFreeSize = 0;
  FDrives->Refresh(AudioText(7), AudioText(8));
}

// Takes over what the chosen drive can do: its write modes, test writing, writability and free
// size. Calls during a scan or with an index outside the device list change nothing.
void TAudioCDBurnerExForm::SelectDrive(int AIndex)
{
  if (Scanning() || AIndex < 0 || AIndex >= Devices().size())
    return;
  const TDeviceStruct &device = Devices()[AIndex];
  ModeMenu->clear();
  // The group is emptied along with the menu, so that ModeTexts and the checked mode reflect the
  // current drive alone.
  for (QAction *action : FModeGroup->actions())
    FModeGroup->removeAction(action);
  const std::pair<bool, std::pair<TWriteMode, const char *>> modes[] = {
      {device.write_modes.m_TAO, {TAO, "Track at once"}},
      {device.write_modes.m_SAO, {SAO, "Session at once"}},
      {device.write_modes.m_DAOPQ, {DAOPQ, "Disc at once PQ"}},
      {device.write_modes.m_DAORawPW, {DAORawPW, "Disc at once raw PW"}},
  };
  for (const auto &[offered, mode] : modes) {
    if (!offered)
      continue;
    QAction *action = ModeMenu->addAction(QString::fromLatin1(mode.second));
    action->setCheckable(true);
    action->setData(int(mode.first));
    FModeGroup->addAction(action);
  }
  // The order of the table decides the preset: a drive without track at once but with session at
  // once and disc at once PQ starts on session at once. When no mode is offered nothing is
  // checked, and StartBurn falls back to TAO.
  if (!FModeGroup->actions().isEmpty())
    FModeGroup->actions().first()->setChecked(true);
  TestModeAction->setEnabled(device.isTestWrite);
  // A disabled action keeps its check mark, so it is cleared here; otherwise the mark would come
  // back with the next drive that supports test writing.
  if (!device.isTestWrite)
    TestModeAction->setChecked(false);
  FIsWritable = device.isWritable;
  FFreeSize = device.free_size & 0xFFFFFFFF;
  UpdateStatus();
}

QStringList TAudioCDBurnerExForm::ModeTexts() const
{
  QStringList texts;
  for (QAction *action : FModeGroup->actions())
    texts << action->text();
  return texts;
}

int TAudioCDBurnerExForm::TotalSeconds() const
{
  int total = 0;
  for (const TRow &row : FRows)
    total += row.Duration;
  return total;
}

// Looks at the drive and the total length but not at whether there are rows; an empty list is
// turned down later, in StartBurn.
bool TAudioCDBurnerExForm::BurnAllowed() const
{
  return !Scanning() && FIsWritable && FFreeSize != 0 && AudioCompilationFits(TotalSeconds());
}

// Call this after each change to the rows, the drive or FBusy, since nothing else brings the
// labels and buttons up to date. A free size of 0 is reported ahead of a disc that is not
// writable, and both take the place of the used and total time.
void TAudioCDBurnerExForm::UpdateStatus()
{
  const int total = TotalSeconds();
  const bool haveDrive = FDrives->SelectedIndex() >= 0;
  const bool open = BurnAllowed();
  if (haveDrive && FFreeSize == 0) {
    FreeLabel->setText(AudioText(9));
    SetRedBold(FreeLabel, true);
  } else if (haveDrive && !FIsWritable) {
    FreeLabel->setText(AudioText(12));
    SetRedBold(FreeLabel, true);
  } else {
    FreeLabel->setText(FillTemplate(QStringLiteral("%s/%s %s"), {TQWJClassHelper::FormatTime(total, total >= 3600),
                                                                 TQWJClassHelper::FormatTime(AudioCDSeconds, true),
                                                                 AudioText(11)}));
    SetRedBold(FreeLabel, !AudioCompilationFits(total));
  }
  FilesLabel->setText(FRows.isEmpty() ? AudioText(10) : QStringLiteral("Files: %1").arg(FRows.size()));
  DurationLabel->setText(TQWJClassHelper::FormatTime(total, total >= 3600));
  // QProgressBar ignores a value above its maximum, so an overlong compilation is capped to show a
  // full bar, not the last value that fitted.
  DurationBar->setValue(std::min(total, AudioCDSeconds));
  BurnButton->setEnabled(open && !FBusy);
  AddFilesButton->setEnabled(open && !FBusy);
  FillDiscButton->setEnabled(open && !FBusy);
}

// Builds new items for all rows, which loses the selection; MoveSelected therefore selects its
// rows again afterwards.
void TAudioCDBurnerExForm::ShowRows()
{
  TrackList->clear();
  for (int i = 0; i < FRows.size(); ++i) {
    auto *item = new QTreeWidgetItem(TrackList);
    item->setText(0, QString::number(i + 1));
    item->setText(1, FRows[i].Artist);
    item->setText(2, FRows[i].Title);
    item->setText(3, TQWJClassHelper::FormatTime(FRows[i].Duration, FRows[i].Duration >= 3600));
    item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
  }
  UpdateStatus();
}

void TAudioCDBurnerExForm::AddRows(const QList<TRow> &ARows)
{
  FRows << ARows;
  ShowRows();
}

// Reads tags and length of each file and appends them in one go, so the tree is rebuilt once and
// not per file. Files that can't be read are kept as rows too.
void TAudioCDBurnerExForm::AddFiles(const QStringList &AFiles)
{
  QList<TRow> rows;
  for (const QString &file : AFiles) {
    TQWJAudioFile audio;
    TRow row;
    row.FileName = file;
    try {
      if (audio.LoadFromFile(file)) {
        row.Title = audio.Title();
        row.Artist = audio.Artist();
        if (audio.ActiveFileClass())
          row.Duration = int(audio.ActiveFileClass()->Duration());
      }
    } catch (const std::exception &) {
      // a file whose tags do not read is still listed, by its name
    }
    // Only the last suffix is cut off: "Live.Take.2.mp3" is listed as "Live.Take.2".
    if (row.Title.isEmpty())
      row.Title = QFileInfo(file).completeBaseName();
    // Anything that is not already a WAV in CD audio format, an MP3 for example, is marked for
    // Burn to convert first.
    row.Convert = !disc::ProbeWavPcm(file).CDAudio;
    rows << row;
  }
  AddRows(rows);
}

// The picker is given the present total, so its choice adds to the tracks already listed and does
// not start from an empty disc.
void TAudioCDBurnerExForm::FillFrom(const QList<TFillCandidate> &ACandidates)
{
  std::random_device device;
  std::mt19937 random(device() % 12345678);
  QList<TRow> rows;
  for (const TFillCandidate &pick : PickFillTracks(ACandidates, TotalSeconds(), random))
    rows << TRow{pick.Title, pick.Artist, pick.SongLength, pick.FileName, false};
  AddRows(rows);
}

// Reads the candidates in a worker thread and adds the picked tracks when it has finished. A call
// during a running read returns at once and its ADone is never called; otherwise ADone comes after
// the rows are in, also when the read failed.
void TAudioCDBurnerExForm::FillDisc(std::function<void()> ADone)
{
  if (FFillThread)
    return;
  FBusy = true;
  UpdateStatus();
  // The reader is copied into the thread's function, so replacing ReadCandidates meanwhile does
  // not disturb a read in progress. An exception must not leave the thread, so it becomes a
  // warning and an empty list.
  FFillThread = std::make_unique<TFunctionThread>([this, read = ReadCandidates] {
    try {
      FFillCandidates = read();
    } catch (const std::exception &AError) {
      qWarning().noquote() << QStringLiteral("Fill disc: the library could not be read: ") +
                                  QString::fromUtf8(AError.what());
      FFillCandidates.clear();
    }
  });
  connect(
      FFillThread.get(), &QThread::finished, this,
      [this, ADone = std::move(ADone)] {
        // finished() comes slightly before the thread's real end. Waiting makes it right to
        // destroy the thread object and to read FFillCandidates, which the worker wrote without a
        // lock.
        FFillThread->wait();
        FFillThread.reset();
        FBusy = false;
        FillFrom(std::exchange(FFillCandidates, {}));
        if (ADone)
          ADone();
      },
      Qt::QueuedConnection);
  FFillThread->start();
}

// Moves the selected rows by one place, up with -1 and down with 1. When the block already touches
// that end of the list nothing moves, so the selected rows never change their order among
// themselves.
void TAudioCDBurnerExForm::MoveSelected(int AStep)
{
  QList<int> selected;
  for (QTreeWidgetItem *item : TrackList->selectedItems())
    selected << TrackList->indexOfTopLevelItem(item);
  std::sort(selected.begin(), selected.end());
  if (selected.isEmpty() || (AStep < 0 && selected.first() == 0) || (AStep > 0 && selected.last() == FRows.size() - 1))
    return;
  // The row nearest the target has to go first. Moving rows 0 and 1 of A B C down swaps 1 with 2
  // (A C B), then 0 with 1 (C A B), and A B stays together.
  if (AStep > 0)
    std::reverse(selected.begin(), selected.end());
  for (int row : selected)
    FRows.swapItemsAt(row, row + AStep);
  ShowRows();
  for (int row : selected)
    TrackList->topLevelItem(row + AStep)->setSelected(true);
}

void TAudioCDBurnerExForm::RemoveSelected()
{
  QList<int> selected;
  for (QTreeWidgetItem *item : TrackList->selectedItems())
    selected << TrackList->indexOfTopLevelItem(item);
  // From the last row to the first: with 1 and 3 selected, removing 1 first would shift the other
  // to 2, and the wrong row would go.
  std::sort(selected.begin(), selected.end(), std::greater<>());
  for (int row : selected)
    FRows.removeAt(row);
  ShowRows();
}

// Lists the rows to convert. With rows WAV, MP3, WAV, OGG where both WAV files are in CD format,
// Rows becomes 1 and 3, and the encoder's second file later belongs to row 3. An empty Rows also
// tells StartBurn to build the burn list from FRows itself.
void TAudioCDBurnerExForm::Burn()
{
  if (FBusy)
    return;
  FAborted = false;
  FConversion = std::make_unique<TConversion>();
  for (int i = 0; i < FRows.size(); ++i)
    if (FRows[i].Convert) {
      FConversion->List.AddFile(FRows[i].FileName, -1, false);
      FConversion->Rows << i;
    }
  if (FConversion->Rows.isEmpty()) {
    StartBurn();
    return;
  }
  Convert();
}

// Starts the encoder and returns; the work goes on in ConversionDone. The encoder is given
// pointers to FConversion's list and to FCommand, so both must stay until it has been reset.
void TAudioCDBurnerExForm::Convert()
{
  FBusy = true;
  UpdateStatus();
  TEncodeParams params;
  params.EncoderMode = emToWAVE;
  params.CDAudioWave = true;
  params.EncodeToTempFolder = true;
  params.UseGUIDNames = true;
  params.FileList = &FConversion->List;
  if (const auto factory = TagUpdateServices::DetailUpdaterFactory())
    FCommand = factory->Create();
  FEncoder = std::make_unique<TEncodeWaitThread>(params, FCommand.get());
  auto *progress = new TConversionProgress(this);
  progress->setAttribute(Qt::WA_DeleteOnClose);
  progress->Files->setMaximum(FConversion->List.Count());
  FConversion->Progress = progress;
  const int count = FConversion->List.Count();
  // Progress can still be reported after a stop or once the dialog has closed, so each object used
  // is checked first.
  FEncoder->SetThreadMethod([this, count] {
    if (FAborted || !FConversion || !FConversion->Progress || !FEncoder)
      return;
    const TEncodeProgress &p = FEncoder->Progress();
    TConversionProgress &form = *FConversion->Progress;
    // CurrentFile counts from 0: during the second of three files the bar stands at 1 of 3, while
    // the step text gets 2 and 3.
    form.Files->setValue(p.CurrentFile);
    switch (p.EncoderOperation) {
    case eoTranscoding:
      form.Step->setText(FillTemplate(MiscText(415), {QString::number(p.CurrentFile + 1), QString::number(count)}));
      form.Current->setValue(p.Percent);
      if (p.CurrentFile >= 0 && p.CurrentFile < FConversion->List.Count())
        form.Name->setText(FConversion->List.GetFilename(p.CurrentFile));
      form.Position->setText(FillTemplate(MiscText(424), {p.CurrentPosition, p.TrackLength, QString::number(p.Percent)}));
      break;
    case eoNormalizing: form.Position->setText(MiscText(414)); break;
    case eoTranscodingTags: form.Position->setText(MiscText(413)); break;
    case eoApplyTags: form.Position->setText(MiscText(425)); break;
    case eoUndefined: break;
    }
  });
  // ConversionDone destroys the encoder, which must not happen inside the encoder's own callback.
  // The zero timer puts it off to the window's event loop.
  FEncoder->SetOnDone([this] { QTimer::singleShot(0, this, &TAudioCDBurnerExForm::ConversionDone); });
  connect(progress->Cancel, &QPushButton::clicked, this, [this] {
    if (!FEncoder || !FEncoder->IsRunning() || FAborted)
      return;
    // The encoder is held while the question is open and released for either answer, so a Yes
    // stops a thread that is no longer paused. FAborted is set before the stop, so that
    // ConversionDone takes the end for a cancel and not for a failed conversion.
    FEncoder->PauseThread();
    const bool stop = MessageDlg(MiscText(451), mtConfirmation, QMessageBox::Yes | QMessageBox::No) == mrYes;
    FEncoder->UnpauseThread();
    if (stop) {
      FAborted = true;
      FEncoder->TerminateThread();
    }
  });
  // Modal to the window, so the user can't move or remove rows while Rows refers to their
  // positions.
  progress->setWindowModality(Qt::WindowModal);
  progress->open();
  FEncoder->Start();
}

// Collects the encoder's results, then ends the burn or goes on to StartBurn with the converted
// files.
void TAudioCDBurnerExForm::ConversionDone()
{
  if (FConversion && FConversion->Progress)
    FConversion->Progress->done(QDialog::Accepted); // not close(): that is the user's Cancel
  // Both lists are copied out before the encoder is destroyed, and the encoder goes before the
  // command object it points to.
  const QStringList errors = FEncoder ? FEncoder->ErrorList() : QStringList();
  const QStringList made = FEncoder ? FEncoder->DestList() : QStringList();
  FEncoder.reset();
  FCommand.reset();
  // Noted before the cancel and error checks, so that EndBurn also deletes the WAV files of a
  // conversion that stopped halfway.
  for (const QString &file : made)
    if (!file.isEmpty() && QFileInfo::exists(file) && !FConvertedFiles.contains(file))
      FConvertedFiles << file;
  if (FAborted) {
    EndBurn(false, AudioText(20));
    return;
  }
  // Each converted row takes its WAV file; a row without a burnable one stops the burn with the encoder's errors.
  QStringList missing;
  // Changes go into a copy: FRows keeps the source names and its Convert marks, so the next burn
  // converts again after these WAV files are deleted.
  QList<TRow> rows = FRows;
  for (int i = 0; i < FConversion->Rows.size(); ++i) {
    // value() gives an empty name when the encoder made fewer files than asked, and such a row
    // counts as missing.
    const QString wav = made.value(i);
    if (wav.isEmpty() || !disc::ProbeWavPcm(wav).CDAudio) {
      missing << FRows[FConversion->Rows[i]].FileName;
      continue;
    }
    rows[FConversion->Rows[i]].FileName = wav;
    rows[FConversion->Rows[i]].Convert = false;
  }
  if (!missing.isEmpty()) {
    const QStringList reasons = errors.isEmpty() ? missing : errors;
    EndBurn(false, AudioText(19) + QLatin1Char('\n') + reasons.join(QLatin1Char('\n')));
    return;
  }
  // The converted files serve this burn only; the rows keep their sources for the next one.
  FBurnList.clear();
  for (const TRow &row : rows)
    FBurnList << TAudioFileInfo{row.FileName, row.Title, row.Artist, row.Duration, true};
  StartBurn();
}

// Checks drive, disc and list in turn and opens the burning window; the first check that fails
// ends the burn with its own text.
void TAudioCDBurnerExForm::StartBurn()
{
  // After a conversion ConversionDone has already filled the burn list with the WAV files;
  // rebuilding it here would put the sources back.
  if (!FConversion || FConversion->Rows.isEmpty()) {
    FBurnList.clear();
    for (const TRow &row : std::as_const(FRows))
      FBurnList << TAudioFileInfo{row.FileName, row.Title, row.Artist, row.Duration, true};
  }
  const int index = FDrives->SelectedIndex();
  const TDeviceStruct *device = index >= 0 ? &FDrives->Devices()[index] : nullptr;
  const auto refuse = [this](int AText) { EndBurn(false, AudioText(AText)); };
  if (!device || (device->disctype != disc::DISC_TYPE_CDR && device->disctype != disc::DISC_TYPE_CDRW))
    return refuse(13);
  if (!device->isBlank)
    return refuse(14);
  if (!device->isWritable)
    return refuse(15);
  if (FBurnList.isEmpty())
    return refuse(16);
  if (!AudioCompilationFits(TotalSeconds()))
    return refuse(17);
  // The settings are written into the drive list's own entry, and the burning window gets that
  // entry afterwards.
  TDeviceStruct &chosen = FDrives->Devices()[index];
  chosen.curTestWrite = TestModeAction->isEnabled() && TestModeAction->isChecked();
  chosen.selected_speed_index = SpeedBox->currentIndex();
  QAction *mode = FModeGroup->checkedAction();
  chosen.curWriteMode = mode ? TWriteMode(mode->data().toInt()) : TAO;
  // Cleared first, so that the text BurnEnded reads can't be left over from an earlier burn.
  Glo()->Session()->SetBurnErrorString(QString());
  // Already set after a conversion; a burn without one sets it here for the first time.
  FBusy = true;
  UpdateStatus();
  auto *form = new TBurningForm(this, FSource);
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->setWindowModality(Qt::WindowModal);
  form->EnsureList() = FBurnList;
  form->SetDevice(chosen);
  connect(form, &QDialog::finished, this, [this](int AResult) { BurnEnded(AResult == QDialog::Accepted); });
  form->open();
}

void TAudioCDBurnerExForm::BurnEnded(bool AAccepted)
{
  const QString error = Glo()->Session()->BurnErrorString();
  // A burn that failed says so, with the text it left when there is one (a cancel leaves none).
  if (AAccepted)
    EndBurn(true, AudioText(18));
  else
    EndBurn(false, error.isEmpty() ? AudioText(19) : AudioText(19) + QLatin1Char('\n') + error);
}

// The common end of every burn attempt. It resets FConversion, so it may run only once the encoder
// is gone. Buttons are updated and the listener is told before the message is shown.
void TAudioCDBurnerExForm::EndBurn(bool ADone, const QString &AMessage)
{
  FBusy = false;
  FConversion.reset();
  FBurnList.clear();
  DeleteConverted();
  UpdateStatus();
  if (OnBurnEnded)
    OnBurnEnded(ADone, AMessage);
  MessageDlg(AMessage, ADone ? mtInformation : mtError, QMessageBox::Ok);
}

// Taking the list with exchange leaves it empty, so the later call from the destructor does not
// try the same files again.
void TAudioCDBurnerExForm::DeleteConverted()
{
  for (const QString &file : std::exchange(FConvertedFiles, {}))
    QFile::remove(file);
}

} // namespace tavrin
