/*
 * Rips ticked tracks of an audio CD to files and can add them to the library. Choosing a drive
 * starts a read by FReader, whose result arrives in DiscRead; that fills the grid, asks the
 * plug-ins for names and enables the Rip button. Rip checks settings and existing files, then
 * StartRip builds a TCDRipJob that reports back through hooks: RipProgress, ApplyRowTags and
 * finally RipDone, which closes the window. FRippedRows ties the job's item numbers to grid rows,
 * and FInitialized decides whether album pane edits are written into the rows. While a rip runs,
 * closing the window only leads to the question in AbortRip.
 */
#include "discs/rip/CDRipForm.h"

#include "core/global/Z9Global.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "core/xml/PluginXMLParser.h"
#include "database/TavrinDataModule.h"
#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "services/devices/encode/EncoderSettings.h"
#include "services/discs/disc/DiscReader.h"
#include "services/discs/rip/RipTargets.h"
#include "services/discs/rip/RipperFolders.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/AddFilesCommands.h"
#include "shell/commands/ToolWindows.h"
#include "ui/controls/QWJPictureControl.h"
#include "ui/controls/QWJSpinEditXP.h"
#include "ui/forms/MessageBoxes.h"
#include "viewkit/encode/TranscodeProgressForm.h"
#include "viewkit/grid/DataEnterAudioCD.h"
#include "viewkit/grid/DataEnterFrame.h"
#include "viewkit/grid/DataEnterSave.h"
#include "viewkit/grid/DataEnterSubtracks.h"
#include "viewkit/grid/FieldEditorTemplateManager.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QToolButton>
#include <QMenu>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace tavrin {

namespace {

QString Misc(int AIndex, const QStringList &AArgs = {})
{
  const QString text = TTavrinTranslationEngine::GetInstance().MiscString(AIndex);
  return AArgs.isEmpty() ? text : FillTemplate(text, AArgs);
}

QString OutputFolder()
{
  return QDir::fromNativeSeparators(Glo()->Reg()->PREFS_CDRip_OutputFolder());
}

// The stored number is forced into the range of the encoder modes before the cast, so an outdated
// or damaged setting still yields a valid mode. CanRip, TargetsInTheWay and RipParams all take the
// format from here and so agree on it.
TEncoderMode RipFormat()
{
  return TEncoderMode(std::clamp(Glo()->Reg()->PREFS_CDRip_LastFormat(), int(emToWAVE), int(emToOgg)));
}

// The encode job's parameters from the ripper's own settings (preset, FLAC level, Ogg quality, normalisers) over
// the shared encoder paths.
TEncodeParams RipParams(int ADriveIndex)
{
  TRegTavrin &reg = *Glo()->Reg();
  // The shared settings come first because the lines below overwrite parts of them with the
  // ripper's own values.
  TEncodeParams p = EncodeParamsFromSettings(reg, RipFormat());
  p.LamePreset = TQWJClassHelper::GetLAMEPreset(reg.PREFS_CDRip_LamePreset());
  p.CustomLameParams = reg.PREFS_CDRip_UseCustomLamePreset() ? reg.PREFS_CDRip_CustomLameParams() : QString();
  // Clamped before the narrowing cast: a stored 300 becomes 8 here, while a bare cast to uint8_t
  // would make it 44.
  p.FLACCompression = uint8_t(std::clamp(reg.PREFS_CDRip_FLACCompression(), 0, 8));
  p.OggQuality = uint8_t(std::clamp(reg.PREFS_CDRip_OggQuality(), 0, 10));
  p.UseMP3Gain = reg.PREFS_CDRip_UseMP3Gain();
  p.MP3GainTrackGain = reg.PREFS_CDRip_MP3UseTrackgain();
  p.UseVorbisGain = reg.PREFS_CDRip_UseOggGain();
  p.VorbisGainTrackGain = reg.PREFS_CDRip_OggUseTrackgain();
  p.UseFLACGain = reg.PREFS_CDRip_UseFLACGain();
  p.CustomFolder = paths::WithTrailingSlash(OutputFolder());
  // The source is the disc itself, so there is no file to delete afterwards, and the files are
  // written straight to the output folder under readable names.
  p.CDRipMode = true;
  p.CDDriveID = ADriveIndex;
  p.EncodeToTempFolder = false;
  p.UseGUIDNames = false;
  p.DeleteSourceFile = false;
  return p;
}

} // namespace

// The order matters towards the end. Grid, album pane and reader have to stand before the closing
// RefreshDrives, because that call starts the first disc read and its result goes into all of
// them.
TCDRipForm::TCDRipForm(QWidget *AOwner, TCDRipServices AServices)
  : TUIBaseForm(AOwner, QStringLiteral("CDRipForm")), FServices(std::move(AServices))
{
  setWindowTitle(QStringLiteral("CD Ripper"));
  ToolNameLabel()->setText(QStringLiteral("CD Ripper"));
  HeaderInfoLabel()->setText(
      QStringLiteral("Select the tracks you would like to rip by checkmarking them in the leftmost column"));
  // RefreshDrives and the lines below call Drives without testing it, so an empty one is replaced
  // here.
  if (!FServices.Drives)
    FServices.Drives = [] { return audiocd::Drives(); };

  auto *layout = new QVBoxLayout(EmbedPanel());
  auto *driveRow = new QHBoxLayout;
  auto *driveLabel = new QLabel(QStringLiteral("CD-Rom drive:"), EmbedPanel());
  FDrives = new QComboBox(EmbedPanel());
  FDrives->setObjectName(QStringLiteral("AudioCDComboBox"));
  FDrives->setMinimumWidth(260);
  driveLabel->setBuddy(FDrives);
  auto *refresh = new QPushButton(QStringLiteral("Refresh"), EmbedPanel());
  refresh->setObjectName(QStringLiteral("RefreshButton"));
  FDiscLabel = new QLabel(EmbedPanel());
  FDiscLabel->setObjectName(QStringLiteral("DiscLabel"));
  driveRow->addWidget(driveLabel);
  driveRow->addWidget(FDrives, 1);
  driveRow->addWidget(refresh);
  driveRow->addWidget(FDiscLabel, 1);
  layout->addLayout(driveRow);

  auto *splitter = new QSplitter(Qt::Horizontal, EmbedPanel());
  auto *albumBox = new QGroupBox(QStringLiteral(" Album Information"), splitter);
  auto *albumLayout = new QVBoxLayout(albumBox);
  FAlbumPane = new TAlbumInfoFrame(albumBox);
  FAlbumPane->setObjectName(QStringLiteral("AlbumInfoFrame"));
  albumLayout->addWidget(FAlbumPane);
  auto *trackBox = new QGroupBox(QStringLiteral(" Track Details "), splitter);
  auto *trackLayout = new QVBoxLayout(trackBox);
  FGrid = new TDataEnterFrame(trackBox);
  FGrid->setObjectName(QStringLiteral("DataEnterFrame"));
  // "Download": the album picture and the disc's track information through the plug-ins' windows.
  auto *downloadMenu = new QMenu(this);
  auto *downloadPicture = downloadMenu->addAction(QStringLiteral("Album Picture"));
  downloadPicture->setObjectName(QStringLiteral("DownloadAlbumPictureAction"));
  connect(downloadPicture, &QAction::triggered, this, [this] { DownloadAlbumPicture(); });
  auto *downloadTracks = downloadMenu->addAction(QStringLiteral("Track Information (Audio CD)"));
  downloadTracks->setObjectName(QStringLiteral("DownloadTrackInfoAction"));
  connect(downloadTracks, &QAction::triggered, this, [this] { DownloadTrackInfo(); });
  auto *download = new QToolButton(trackBox);
  download->setObjectName(QStringLiteral("DownloadButton"));
  download->setText(QStringLiteral("Download"));
  download->setMenu(downloadMenu);
  download->setPopupMode(QToolButton::InstantPopup);
  auto *gridBar = new QHBoxLayout;
  gridBar->addWidget(download);
  gridBar->addStretch(1);
  trackLayout->addLayout(gridBar);
  trackLayout->addWidget(FGrid);
  splitter->addWidget(albumBox);
  splitter->addWidget(trackBox);
  splitter->setStretchFactor(1, 1);
  layout->addWidget(splitter, 1);
  layout->addWidget(FGrid->CreateActiveSettingsBar(EmbedPanel()));

  FRipButton = new QPushButton(QStringLiteral("Rip"), this);
  FRipButton->setObjectName(QStringLiteral("OKButton"));
  FRipButton->setDefault(true);
  // Stays disabled until DiscRead has found tracks that may be ripped.
  FRipButton->setEnabled(false);
  FCancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  FCancelButton->setObjectName(QStringLiteral("CancelButton"));
  FOptionsButton = new QPushButton(QStringLiteral("Options..."), this);
  FOptionsButton->setObjectName(QStringLiteral("OptionsButton"));
  ButtonBar()->addWidget(FOptionsButton);
  ButtonBar()->addStretch(1);
  ButtonBar()->addWidget(FRipButton);
  ButtonBar()->addWidget(FCancelButton);
  FGrid->SetCancelButton(FCancelButton);

  // The grid: the ripper's field template, one ticked row per track.
  FGrid->LoadSettings(Glo()->Reg()->PREFS_ActiveCDRipTemplate(), ttCDRipper);
  FGrid->SetWorkingMode(wmCDRip);
  FGrid->InitForCDA();
  FGrid->Model().SetCheckBoxes(true);

  // The library volume is checked once: one that is gone becomes the lowest.
  if (FServices.Volume)
    Glo()->Reg()->SetPREFS_CDRipAddToVolID(FServices.Volume(Glo()->Reg()->PREFS_CDRipAddToVolID()));

  // Disc reads end in DiscRead by way of this callback. DriveChosen uses the reader without a
  // test, so it is created before any drive can be chosen.
  FReader = std::make_unique<TDiscReader>([this](const TDiscReading &AReading) { DiscRead(AReading); });
  connect(FDrives, &QComboBox::currentIndexChanged, this, [this](int AIndex) { DriveChosen(AIndex); });
  connect(refresh, &QPushButton::clicked, this, [this] { RefreshDrives(); });
  connect(FRipButton, &QPushButton::clicked, this, [this] { Rip(); });
  connect(FOptionsButton, &QPushButton::clicked, this, [this] { ShowOptions(); });
  connect(FCancelButton, &QPushButton::clicked, this, [this] { reject(); });

  // The album pane's values go into every row as a field is left.
  FAlbumPane->InitContents(FServices.CachedValues);
  FAlbumPane->SetUseCapitalizerAction(FGrid->Action(QStringLiteral("UseCapitalizerAction")));
  FAlbumPane->SetDownloadImageAction(downloadPicture);
  TTavrinSession *session = TTavrinSession::GetInstance();
  FAlbumPane->DisableGenreControl();
  connect(FAlbumPane, &TAlbumInfoFrame::FieldLeft, this, [this](QWidget *AControl) { AlbumFieldLeft(AControl); });
  // A new release type or year is treated like a field that was left, so it reaches the rows at
  // once and not only when the focus moves on.
  connect(FAlbumPane, &TAlbumInfoFrame::ReleaseTypeChanged, this,
          [this] { AlbumFieldLeft(FAlbumPane->ReleaseTypeComboBox()); });
  connect(FAlbumPane, &TAlbumInfoFrame::RelYearChanged, this,
          [this] { AlbumFieldLeft(FAlbumPane->RelYearSpinEdit()); });

  setSizeGripEnabled(true);
  AfterConstruction();
  SizeBeforeShowing(QSize(900, 560));

  // The drive the AutoPlay hand-over names, else the one used last.
  const QString handed = session->StoredRipCDDrive();
  // Cleared as soon as it is read, so the next ripper window does not open on the same hand-over
  // again.
  session->SetStoredRipCDDrive(QString());
  if (!handed.isEmpty()) {
    // A medium the system's drive list does not name (a disc image the file manager hands over, a drive libcdio
    // does not list) is offered after the drives for as long as the window is open.
    FServices.Drives = [drives = std::move(FServices.Drives), handed] {
      // Here drives is the former list function, moved into this lambda before the assignment
      // replaced it. Calling FServices.Drives at this point would recurse without end.
      QStringList all = drives();
      if (!all.contains(handed))
        all << handed;
      return all;
    };
  }
  const QStringList drives = FServices.Drives();
  // The inner max keeps the upper bound at 0 when there are no drives, since std::clamp needs a
  // lower bound that is not above the upper. A stored index of 3 with two drives gives 1.
  int index = std::clamp(Glo()->Reg()->PREFS_CDRip_StoredCDIndex(), 0, int(std::max<qsizetype>(0, drives.size() - 1)));
  if (!handed.isEmpty())
    index = int(drives.indexOf(handed));
  // Has to be set before RefreshDrives, which falls back on it while the combo box is still empty.
  FStoredCDIndex = index;
  RefreshDrives();
}

TCDRipForm::~TCDRipForm()
{
  // Reader and job hold callbacks that capture this. Resetting them in the destructor's body makes
  // them go first, while the widgets and members those callbacks use still exist.
  FReader.reset();
  FJob.reset();
}

// The constructor has already asked for the first disc read when a drive was found, so reading may
// be under way before the window is shown.
TCDRipForm *TCDRipForm::Open(QWidget *AOwner, TCDRipServices AServices, std::function<void(bool)> ADone)
{
  auto *form = new TCDRipForm(AOwner, std::move(AServices));
  OpenModal(form, AOwner, std::move(ADone));
  return form;
}

void TCDRipForm::PerformShiftCtrlC()
{
  if (QAction *a = FGrid->Action(QStringLiteral("CopyToExcelAction")))
    a->trigger();
}

void TCDRipForm::PerformShiftCtrlV()
{
  if (QAction *a = FGrid->Action(QStringLiteral("PasteFromClipboardAction")))
    a->trigger();
}

TTranscodeProgressForm *TCDRipForm::ProgressForm() const { return FProgress; }

bool TCDRipForm::Reading() const
{
  return FReader && FReader->IsReading();
}

// Refills the list and reads the disc again, even when the selected drive stays the same. The
// selection is kept by position: index 2 with only two drives left becomes 1.
void TCDRipForm::RefreshDrives()
{
  const int keep = FDrives->count() > 0 ? FDrives->currentIndex() : FStoredCDIndex;
  // Without the blocker, filling the box and setting its index would each raise
  // currentIndexChanged and start a read of their own. DriveChosen is called once by hand at the
  // end instead.
  const QSignalBlocker block(FDrives);
  FDrives->clear();
  for (const QString &drive : FServices.Drives())
    FDrives->addItem(audiocd::DriveLabel(drive), drive);
  if (FDrives->count() == 0) {
    FDiscLabel->setText(QStringLiteral("No CD drive was found."));
    return;
  }
  FDrives->setCurrentIndex(std::clamp(keep, 0, FDrives->count() - 1));
  DriveChosen(FDrives->currentIndex());
}

// Ignores an index of -1, which an empty box reports, and does nothing during a rip, when rows and
// device must stay those of the running job. The Rip button goes off until DiscRead has judged the
// new disc.
void TCDRipForm::DriveChosen(int AIndex)
{
  if (AIndex < 0 || Ripping())
    return;
  FRipButton->setEnabled(false);
  FDiscLabel->setText(QStringLiteral("Reading the disc..."));
  // The item's data is the device path; its text is only the label shown to the user.
  FReader->Read(FDrives->itemData(AIndex).toString());
}

void TCDRipForm::DiscRead(const TDiscReading &AReading)
{
  AddToLog(QStringLiteral("CDRIP: Drive: ") + AReading.Device, elInfo);
  FDevice = AReading.Device;
  FStoredCDIndex = FDrives->currentIndex();
  TDataEnterModel &model = FGrid->Model();
  if (!AReading.Toc) {
    // Without a table of contents the rows and the disc id of the previous disc are dropped, so
    // they cannot be ripped from this one. The label shows the reader's reason.
    model.SetRows({});
    FOldSerial.clear();
    FDiscLabel->setText(AReading.Why);
    FRipButton->setEnabled(false);
    return;
  }
  FOldSerial = AReading.FreedbId;
  dataenter::LoadNodesFromAudioCD(model, *AReading.Toc, true);
  // What the album pane holds already goes into the new rows.
  const TAlbumInfoFrame &pane = *FAlbumPane;
  const QList<QWidget *> fields = {pane.AlbumComboBox(),    pane.AlbumSubtitleComboBox(), pane.AlbumArtistComboBox(),
                                   pane.GenreComboBox(),    pane.PublisherComboBox(),     pane.CatalogNumberEdit(),
                                   pane.AlbumSOComboBox(),  pane.AlbumArtistSOComboBox()};
  // property() gives an invalid value, which turns into an empty string, for a name the control
  // does not have. Testing both names therefore serves line edits and combo boxes alike. Blank
  // fields are passed over and leave their column as the disc filled it.
  for (QWidget *control : fields)
    if (!control->property("text").toString().isEmpty() || !control->property("currentText").toString().isEmpty())
      ApplyAlbumFieldToGrid(pane, control, model);
  FGrid->StoreOriginalData();
  // From now on AlbumFieldLeft writes into the rows. Whatever was typed into the pane before the
  // first disc was carried over by the loop above.
  FInitialized = true;
  FDiscLabel->setText(QStringLiteral("%1 tracks, disc id %2").arg(model.rowCount()).arg(FOldSerial));
  if (!FOldSerial.isEmpty())
    DownloadDiscInfo();
  // A disc the library already holds is still shown, but the early return leaves the Rip button
  // off, as DriveChosen set it.
  if (!FOldSerial.isEmpty() && FServices.AlbumWithCDID && FServices.AlbumWithCDID(FOldSerial)) {
    MessageDlg(Misc(462), mtWarning, QMessageBox::Ok);
    return;
  }
  FRipButton->setEnabled(model.rowCount() > 0);
}

// Asks the plug-ins for the disc in FDevice and spreads the answer over rows and pane. The call
// blocks, hence the wait cursor; FQuerying turns away a second query should another disc be read
// while it runs. An empty or unusable answer leaves the pane untouched.
void TCDRipForm::DownloadDiscInfo()
{
  if (FQuerying || !FServices.DownloadAudioCD)
    return;
  FQuerying = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const QString answer = FServices.DownloadAudioCD(FDevice);
  QApplication::restoreOverrideCursor();
  FQuerying = false;
  if (answer.isEmpty())
    return;
  // Starts from the pane's present values because SetContent below writes the whole structure
  // back, not just what the answer changed.
  TStaticAlbumData data;
  FAlbumPane->GetContents(data);
  if (!FillFromAudioCDAnswer(*FGrid, answer, true, data))
    return;
  // The pane takes the answer without writing it back: the rows have it already.
  FInitialized = false;
  FAlbumPane->SetContent(data);
  FInitialized = true;
}

// Does nothing while FInitialized is false: before the first disc, and while a downloaded answer
// is being put into the pane.
void TCDRipForm::AlbumFieldLeft(QWidget *AControl)
{
  if (FInitialized && ApplyAlbumFieldToGrid(*FAlbumPane, AControl, FGrid->Model()))
    FGrid->Grid()->viewport()->update();
}

// Checks volume, output folder and encoder tools in that order and reports only the first problem
// found. The volume matters only when the files are to be added to the library.
bool TCDRipForm::CanRip()
{
  TRegTavrin &reg = *Glo()->Reg();
  // FServices.Volume gives back the same id when the volume is still there and another one when it
  // is gone. A stored 7 answered with 3 is therefore refused, so files never land in a volume the
  // user did not choose.
  const bool volumeOK =
      !reg.PREFS_CDRipAddToDB() || !FServices.Volume || FServices.Volume(reg.PREFS_CDRipAddToVolID()) == reg.PREFS_CDRipAddToVolID();
  const bool folderOK = QFileInfo(OutputFolder()).isDir();
  if (!volumeOK) {
    MessageDlg(Misc(446), mtInformation, QMessageBox::Ok);
    return false;
  }
  if (!folderOK) {
    MessageDlg(Misc(447), mtInformation, QMessageBox::Ok);
    return false;
  }
  // Both brace lists are filled by position. The paths go encoder then gain tool for each format,
  // and the gain switches go MP3, FLAC, Ogg; a change of order would compile and check the wrong
  // tool.
  TEncoderToolPaths paths{reg.PREFS_Encoder_LAMEPath(),    reg.PREFS_Encoder_MP3GainPath(), reg.PREFS_Encoder_FLACPath(),
                          reg.PREFS_Encoder_FLACGainPath(), reg.PREFS_Encoder_OggPath(),     reg.PREFS_Encoder_OggGainPath()};
  const QString problem = EncoderSettingsProblem(
      RipFormat(), paths, {reg.PREFS_CDRip_UseMP3Gain(), reg.PREFS_CDRip_UseFLACGain(), reg.PREFS_CDRip_UseOggGain()});
  if (!problem.isEmpty()) {
    MessageDlg(problem, mtError, QMessageBox::Ok);
    return false;
  }
  return true;
}

// Collects the data the target file names depend on, for the ticked rows only, and tells whether
// any of those files exist. A row without a positive track number counts by its place: row index 4
// is looked up as track 5.
bool TCDRipForm::TargetsInTheWay()
{
  const TDataEnterModel &model = FGrid->Model();
  TRipTargetAlbum album;
  album.OutputFolder = OutputFolder();
  TStaticAlbumData pane;
  FAlbumPane->GetContents(pane);
  album.AlbumArtist = pane.AlbumArtist;
  album.Album = pane.Album;
  album.VariousArtists = dataenter::IsVAAlbum(model);
  album.EncoderMode = RipFormat();
  QList<TRipTargetTrack> tracks;
  for (int row : model.CheckedRows())
    tracks.append({model.GetContentInt(u"cn_currenttrack", row) > 0 ? model.GetContentInt(u"cn_currenttrack", row) : row + 1,
                   model.GetContent(u"cn_artist", row), model.GetContent(u"cn_title", row)});
  return !ExistingRipTargets(album, tracks).isEmpty();
}

// Does nothing without ticked rows, during a rip, or before a disc was read, when FDevice is still
// empty.
void TCDRipForm::Rip()
{
  const std::vector<int> ticked = FGrid->Model().CheckedRows();
  if (ticked.empty() || Ripping() || FDevice.isEmpty())
    return;
  // Closes an open cell editor first, since the check for existing files and the tags written
  // later both use the text in the rows.
  if (FGrid->Editing())
    FGrid->EndEdit(0);
  if (!CanRip())
    return;
  if (TargetsInTheWay() && MessageDlg(Misc(445), mtConfirmation, QMessageBox::Yes | QMessageBox::No) != mrYes)
    return;
  StartRip(ticked);
}

// Everything the hooks rely on is set before the job starts: FRippedRows, FTotalFiles, FAborted,
// the progress window and FJob itself.
void TCDRipForm::StartRip(const std::vector<int> &ATicked)
{
  TDataEnterModel &model = FGrid->Model();
  // The rows as they were ripped, for the user to look back at.
  try {
    TFieldEditorTemplateManager::SaveTreeDataToFile(TRegTavrin::GetUserBasePath(false) + QStringLiteral("cdrip-log.txt"),
                                                    model.Columns(), model.Rows(), true);
  } catch (const std::exception &e) {
    // The log is a convenience, so a failure to write it is noted and the rip goes on.
    AddToLog(QStringLiteral("CDRIP: the rows could not be logged: ") + QString::fromUtf8(e.what()), elWarning);
  }
  // One flag for each grid row: ticks on rows 0 and 2 of four give true, false, true, false.
  QList<bool> checked(model.rowCount(), false);
  for (int row : ATicked)
    checked[row] = true;
  TToolFileList items;
  TCDRipJob::AddTickedRows(items, FDevice, checked);
  // Item i of the job belongs to grid row FRippedRows[i]; with rows 0, 2 and 5 ticked, item 1 is
  // row 2. RipProgress and ApplyRowTags depend on both lists having the same order.
  FRippedRows = ATicked;
  FTotalFiles = items.Count();
  FAborted = false;

  TFRW_TemplateHandling folders;
  try {
    LoadRipperFolders(folders, RipperFoldersFile(), OutputFolder());
  } catch (const std::exception &e) {
    // The folder template decides where the files go, so this failure ends the attempt. No
    // progress window or job exists yet and the Rip button is still on, so the user can try again.
    MessageDlg(QString::fromUtf8(e.what()), mtError, QMessageBox::Ok);
    return;
  }
  TStaticAlbumData pane;
  FAlbumPane->GetContents(pane);
  const QString picture = FAlbumPane->PictureControl() ? FAlbumPane->PictureControl()->ActiveFilename() : QString();

  FProgress = new TTranscodeProgressForm(this);
  FProgress->SetCDRipTexts();
  FProgress->ProgressBar1->setMaximum(FTotalFiles);
  connect(FProgress->CancelButton, &QPushButton::clicked, this, [this] { AbortRip(); });

  TCDRipHooks hooks;
  hooks.Progress = [this](const TEncodeProgress &AProgress) { RipProgress(AProgress); };
  hooks.ApplyTags = [this](TToolFileList &AFiles) { ApplyRowTags(AFiles); };
  // Copied so that the eject goes to the drive that was ripped, whatever FDevice holds by then.
  const QString device = FDevice;
  hooks.Eject = [this, device] {
    if (FServices.Eject)
      FServices.Eject(device);
  };
  hooks.Done = [this](const TCDRipOutcome &AOutcome) { RipDone(AOutcome); };
  // A picture name that does not lead to an existing file is replaced by an empty one.
  FJob = std::make_unique<TCDRipJob>(RipParams(FDrives->currentIndex()), items, folders.Template(), OutputFolder(),
                                     QFileInfo(picture).isFile() ? picture : QString(), std::move(hooks));
  FRipButton->setEnabled(false);
  FProgress->setWindowModality(Qt::WindowModal);
  FProgress->open();
  FJob->Start();
}

// The counterpart of DownloadDiscInfo that the user starts: the answer is picked in a window and
// arrives already parsed. It then takes the same way, from the pane's values through the fill and
// back into the pane.
void TCDRipForm::DownloadTrackInfo()
{
  if (!FServices.DownloadAudioCDInfo || Ripping())
    return;
  TPluginXMLParser answer;
  if (!FServices.DownloadAudioCDInfo(this, FDevice, answer) || answer.AlbumCount() == 0)
    return;
  TStaticAlbumData data;
  FAlbumPane->GetContents(data);
  if (!FillFromAudioCDModel(*FGrid, answer, true, data))
    return;
  FGrid->Grid()->viewport()->update();
  // The pane takes the answer without writing it back: the rows have it already.
  FInitialized = false;
  FAlbumPane->SetContent(data);
  FInitialized = true;
}

void TCDRipForm::DownloadAlbumPicture()
{
  if (!FServices.DownloadAlbumPicture || Ripping())
    return;
  TStaticAlbumData pane;
  FAlbumPane->GetContents(pane);
  TDataEnterModel &model = FGrid->Model();
  // The pane's album artist is preferred; when it is blank, the artist of the first selected row
  // is used, or of row 0 without a selection.
  QString artist = pane.AlbumArtist;
  if (artist.isEmpty()) {
    const std::vector<int> selected = FGrid->SelectedRows();
    artist = model.GetContent(u"cn_artist", selected.empty() ? 0 : selected.front());
  }
  // A various-artists album is looked up by its title alone.
  if (artist.compare(Glo()->VariousArtists(), Qt::CaseInsensitive) == 0)
    artist.clear();
  const QString file = FServices.DownloadAlbumPicture(this, artist, pane.Album);
  if (file.isEmpty() || !QFileInfo(file).isFile())
    return;
  if (FAlbumPane->PictureControl())
    FAlbumPane->PictureControl()->SetActiveFilename(file);
  // Artist and album go in with a single arg call, so a "%2" inside an artist's name is not taken
  // for a place marker.
  if (model.rowCount() > 0 && model.ColumnVisible(u"cn_attachedpics"))
    model.ApplyPictureToColumn(file, QStringLiteral("%1 - %2").arg(artist, pane.Album), 3);
}

// Closed off during a rip because RipDone reads the add-to-library switch and the volume from the
// settings at the end; a change in between would apply to files already being ripped.
void TCDRipForm::ShowOptions()
{
  if (Ripping())
    return;
  TCDRipSettingsForm::CDRipperSettings(this, FServices.Options);
}

// AProgress.CurrentFile counts the job's items, not grid rows. With rows 2 and 5 ticked, item 1
// shows the title of row 5; a number out of range shows no title. After an abort the display is
// left alone.
void TCDRipForm::RipProgress(const TEncodeProgress &AProgress)
{
  if (FProgress && !FAborted)
    FProgress->ShowProgress(AProgress, FTotalFiles,
                            AProgress.CurrentFile >= 0 && AProgress.CurrentFile < int(FRippedRows.size())
                                ? FGrid->Model().GetContent(u"cn_title", FRippedRows[size_t(AProgress.CurrentFile)])
                                : QString());
}

void TCDRipForm::ApplyRowTags(TToolFileList &AFiles)
{
  // Item i is ticked row FRippedRows[i]: a grid of those rows alone writes each into its file.
  const TDataEnterModel &model = FGrid->Model();
  // Working on a second model leaves the visible grid in its CD mode, with its rows and their file
  // indexes unchanged.
  TDataEnterModel ripped;
  ripped.SetColumns(model.Columns());
  std::vector<TEditNode> rows;
  for (size_t i = 0; i < FRippedRows.size() && int(i) < AFiles.Count(); ++i) {
    rows.push_back(model.Rows().at(size_t(FRippedRows[i])));
    // The copied row still carries the index it had in the full grid; it has to name the item in
    // AFiles instead, or the tags would go into another track's file.
    rows.back().Data[kSlotFileIndex] = int(i);
  }
  ripped.SetRows(std::move(rows));
  ripped.SetWorkingMode(wmAudioFiles);
  // Tag errors are only logged. The ripped files stay and the outcome of the rip does not change.
  const QStringList errors = DataEnterWriteFiles(ripped, AFiles, TTrackGetterLockedFields{}, TTagWriteService::TSettings{});
  for (const QString &error : errors)
    AddToLog(QStringLiteral("CDRIP: ") + error, elWarning);
}

void TCDRipForm::RipDone(const TCDRipOutcome &AOutcome)
{
  if (FProgress)
    FProgress->Dismiss();
  // The names are copied out because the job, which owns the list, is given up just below.
  QStringList names;
  if (FJob) {
    for (int i = 0; i < FJob->Files().Count(); ++i)
      names << FJob->Files().GetFilename(i);
    // This runs inside the job's own Done hook, so deleting the job here would destroy it while
    // its code is still on the stack. release() empties FJob at once and deleteLater() does the
    // deletion from the event loop.
    FJob.release()->deleteLater();
  }
  // The user's abort outranks the job's own result. A job that still ended as Done after a
  // confirmed abort counts as cancelled, and its files are not added to the library.
  const TCDRipResult result = FAborted ? TCDRipResult::Cancelled : AOutcome.Result;
  if (result == TCDRipResult::Done && Glo()->Reg()->PREFS_CDRipAddToDB() && FServices.AddToLibrary &&
      !names.isEmpty()) {
    TStaticAlbumData pane;
    FAlbumPane->GetContents(pane);
    // The review travels through the session and not through the call's arguments, so it has to be
    // stored before AddToLibrary.
    TTavrinSession::GetInstance()->SetStoredAlbumReview(pane.AlbumReview);
    FServices.AddToLibrary(names, paths::FolderOf(names.first()), Glo()->Reg()->PREFS_CDRipAddToVolID());
  }
  TCDRipOutcome shown = AOutcome;
  shown.Result = result;
  MessageDlg(CDRipReport(shown), result == TCDRipResult::Failed ? mtError : mtInformation, QMessageBox::Ok);
  accept();
}

// Reached from the progress window's Cancel button, from reject and from closeEvent. It only
// requests the end: the window stays until the job's Done hook runs RipDone. Once an abort is
// confirmed, further calls do nothing.
void TCDRipForm::AbortRip()
{
  if (!FJob || FAborted || !FJob->IsRunning())
    return;
  // The job rests while the question is open, so no more tracks are written before the user
  // decides. It is resumed for either answer, ahead of a possible Cancel.
  FJob->Pause();
  const int answer = MessageDlg(Misc(451), mtConfirmation, QMessageBox::Yes | QMessageBox::No);
  FJob->Unpause();
  if (answer == mrYes && FJob) {
    // Set before Cancel, so that RipDone finds the flag even if the job reports its end from
    // within that call.
    FAborted = true;
    FJob->Cancel();
  }
}

void TCDRipForm::reject()
{
  if (Ripping()) {
    AbortRip();
    return;
  }
  TUIBaseForm::reject();
}

// The event has to be ignored during a rip; accepted, it would close the window under the running
// job.
void TCDRipForm::closeEvent(QCloseEvent *AEvent)
{
  if (Ripping()) {
    AEvent->ignore();
    AbortRip();
    return;
  }
  TUIBaseForm::closeEvent(AEvent);
}

// QDialog's accept and reject both end here, so the drive is remembered for either answer. The
// index can be -1 when the list was empty, and is stored as 0 then.
void TCDRipForm::done(int AResult)
{
  Glo()->Reg()->SetPREFS_CDRip_StoredCDIndex(std::max(0, FStoredCDIndex));
  TUIBaseForm::done(AResult);
}

// The library objects are looked up at each call, so the table can be built before they exist.
// Without them the functions fall back to a neutral answer or do nothing.
TCDRipServices ProgramCDRipServices()
{
  const auto data = []() -> TTavrinDataModule * {
    TActionDataModule *actions = TActionDataModule::Instance();
    return actions ? actions->AddFiles().DataModule() : nullptr;
  };
  TCDRipServices s;
  s.Drives = [] { return audiocd::Drives(); };
  s.AlbumWithCDID = [data](const QString &ACDID) {
    TTavrinDataModule *dm = data();
    return dm && dm->AlbumWithCDIDExists(ACDID);
  };
  s.Volume = [data](int AStored) {
    TTavrinDataModule *dm = data();
    // Without a library the stored id comes back unchanged, so the constructor does not overwrite
    // the setting and CanRip raises no objection.
    return dm ? RipperVolume(*dm, AStored) : AStored;
  };
  s.AddToLibrary = [](const QStringList &AFiles, const QString &AFolder, int AVolume) {
    TActionDataModule *actions = TActionDataModule::Instance();
    if (!actions)
      return;
    // The files are handed over through FileList, so it is filled before the add is invoked with
    // their folder.
    actions->AddFiles().FileList = AFiles;
    actions->AddFiles().InvokeAddToDatabase({AFolder}, false, AVolume);
  };
  s.Eject = [](const QString &ADevice) {
    // One storage-service client for each eject, gone once the daemon answered (a disc image is not ejected).
    auto *storage = new udisks::TUDisks2(qApp);
    // The client is deleted exactly once. When EjectDisc accepts the request, the callback does
    // it, deferred because the client may still be delivering the reply; when it answers false,
    // the line at the end does it directly.
    if (!audiocd::EjectDisc(*storage, ADevice, [storage](bool AOk, const QString &AWhy) {
          if (!AOk)
            AddToLog(QStringLiteral("CDRIP: the disc was not ejected: ") + AWhy, elWarning);
          storage->deleteLater();
        }))
      delete storage;
  };
  s.DownloadAudioCD = [](const QString &ADevice) {
    IPluginController *plugins = Glo()->PluginController();
    if (!plugins)
      return QString();
    // Comes first because the look-up can only ask plug-ins that have been read.
    plugins->EnsurePlugins();
    return plugins->DownloadAudioCD(ADevice);
  };
  s.DownloadAlbumPicture = [](QWidget *AOwner, const QString &, const QString &) {
    // The plug-ins' picture window, where the program has one; it hands no file back here.
    OpenToolWindow(QStringLiteral("PluginDownloadImageForm"), TToolWindowRequest{{}, {}, {}, 0, AOwner},
                   QStringLiteral("Album picture"));
    return QString();
  };
  s.DownloadAudioCDInfo = [](QWidget *AOwner, const QString &ADevice, TPluginXMLParser &AAnswer) {
    TToolWindowRequest request;
    request.Mode = QStringLiteral("AudioCD");
    request.Owner = AOwner;
    // AAnswer travels as a pointer to the caller's object, which is valid only until this function
    // returns; the window must not keep it any longer.
    request.Argument = QVariantMap{{QStringLiteral("Answer"), QVariant::fromValue(&AAnswer)},
                                   {QStringLiteral("Drive"), ADevice}};
    return OpenToolWindow(QStringLiteral("DownloadForm"), request, QStringLiteral("Track Information (Audio CD)"));
  };
  s.Options = ProgramCDRipSettingsServices();
  s.CachedValues = TAlbumInfoFrame::LibraryCachedValues();
  return s;
}

void RegisterCDRipperWindow(TCDRipServices AServices)
{
  // Each opening gets its own copy of the services, which matters because the constructor may
  // replace Drives for a handed-over medium. The return value says only that the window was
  // opened; the end is reported later through Finished, when the request has one, with an empty
  // file list.
  RegisterModelessToolWindow(QStringLiteral("CDRipper"), [AServices](const TToolWindowRequest &ARequest) {
    TCDRipForm::Open(ARequest.Owner, AServices, [finished = ARequest.Finished](bool ARipped) {
      if (finished)
        finished(ARipped, TToolFileList());
    });
    return true;
  });
}

} // namespace tavrin
