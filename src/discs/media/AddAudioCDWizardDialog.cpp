/*
 * Leads the user through adding an audio CD to the library as a four-step wizard. Step 0 picks the
 * way, the drive and the target volume. Step 1 asks the chosen plug-in and moves on by itself to
 * step 2, which shows the answer in a grid, while step 3 is the grid for manual entry, filled from
 * the disc in the drive. Finishing hands the grid of the chosen way, the CD id and the picture to
 * the AddTracks service, which starts a job that writes the tracks and then attaches the picture.
 * The pages reach the database, drives and plug-ins through a set of replaceable functions,
 * several of which are tested for being set before they are called.
 */
#include "discs/media/AddAudioCDWizardDialog.h"

#include "core/global/Z9Global.h"
#include "core/global/Z9GlobalServices.h"
#include "core/pictures/PictureManager.h"
#include "core/pictures/PictureScaler.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/AlbumPictureStore.h"
#include "database/DatabaseCommandHelper.h"
#include "database/TavrinDataModule.h"
#include "database/cache/SQLDetailIDCache.h"
#include "foundation/Journal.h"
#include "libraryupdate/AddFilesManager.h"
#include "libraryupdate/ManagementDataModule.h"
#include "services/discs/disc/DiscReader.h"
#include "services/discs/rip/RipperFolders.h"
#include "services/online/plugins/PluginController.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/AddFilesCommands.h"
#include "shell/library/VolumePicker.h"
#include "ui/controls/QWJPictureControl.h"
#include "ui/controls/QWJSpinEditXP.h"
#include "ui/forms/MessageBoxes.h"
#include "viewkit/grid/DataEnterAudioCD.h"
#include "viewkit/grid/DataEnterFrame.h"
#include "viewkit/grid/DataEnterSubtracks.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QUuid>
#include <QVBoxLayout>

namespace tavrin {

namespace {

QString AddCDMisc(int AIndex)
{
  return TTavrinTranslationEngine::GetInstance().MiscString(AIndex);
}

QString AddCDText(int AIndex)
{
  return TTavrinTranslationEngine::GetInstance().AudioCDString(AIndex);
}

// The CD id as the library keeps it: the disc id up to its first space.
QString CDIDOf(const QString &AID)
{
  // An id such as "a10b2c0d 12 150" becomes "a10b2c0d"; text without a space is kept whole and an
  // empty id stays empty, which the callers treat as no id.
  return AID.section(QLatin1Char(' '), 0, 0);
}

// Used by RestorePlacement when the stored placement has no usable width or height.
constexpr int kAddCDWidth = 592, kAddCDHeight = 442;

} // namespace

// ---- the first page

TAddAudioCDSelectPluginPage::TAddAudioCDSelectPluginPage(QWidget *AOwner, TAddAudioCDServices &AServices)
  : TAbstractWizardPageFrame(AOwner, QStringLiteral("TAddAudioCDSelectPluginPage")), FServices(AServices)
{
  auto *layout = new QVBoxLayout(Content());
  layout->addWidget(
      new QLabel(QStringLiteral("Select the plug-in you would like to use to download the Audio CD information:"), Content()));
  auto *pluginRow = new QHBoxLayout;
  FPlugins = new QListWidget(Content());
  FPlugins->setObjectName(QStringLiteral("PluginsListBox"));
  FPlugins->setMaximumHeight(90);
  FConfigure = new QPushButton(QStringLiteral("Configure..."), Content());
  FConfigure->setObjectName(QStringLiteral("ConfigureButton"));
  pluginRow->addWidget(FPlugins, 1);
  pluginRow->addWidget(FConfigure, 0, Qt::AlignTop);
  layout->addLayout(pluginRow);
  FUsePlugin = new QRadioButton(QStringLiteral("Add Audio CD using a download plug-in"), Content());
  FUsePlugin->setObjectName(QStringLiteral("AddUsingPluginRadioButton"));
  FUsePlugin->setChecked(true);
  FManually = new QRadioButton(QStringLiteral("Enter data manually"), Content());
  FManually->setObjectName(QStringLiteral("AddManuallyRadioButton"));
  layout->addWidget(FUsePlugin);
  layout->addWidget(FManually);
  layout->addWidget(new QLabel(QStringLiteral("Audio CD Drive:"), Content()));
  FDrives = new QComboBox(Content());
  FDrives->setObjectName(QStringLiteral("AudioCDComboBox"));
  layout->addWidget(FDrives);
  auto *note = new QLabel(QStringLiteral("Select the Audio CD drive in the list above to automatically add the number of "
                                         "tracks and their lengths for manual data entry."),
                          Content());
  note->setWordWrap(true);
  layout->addWidget(note);
  auto *volumeBox = new QGroupBox(QStringLiteral("Selected Collection/Volume"), Content());
  auto *volumeRow = new QHBoxLayout(volumeBox);
  FVolumeLabel = new QLabel(volumeBox);
  FVolumeLabel->setObjectName(QStringLiteral("VolumeLabel"));
  auto *select = new QPushButton(QStringLiteral("Select..."), volumeBox);
  select->setObjectName(QStringLiteral("SelectVolumeButton"));
  volumeRow->addWidget(FVolumeLabel, 1);
  volumeRow->addWidget(select);
  layout->addWidget(volumeBox);
  auto *advice = new QLabel(
      QStringLiteral("It is strongly recommended that you keep all the Audio CDs in your Tavrin library in a separate Volume."),
      Content());
  advice->setWordWrap(true);
  layout->addWidget(advice);
  layout->addStretch(1);

  // The plug-ins able to give audio-CD information, the first selected.
  IAudioCDInfoLookup *lookup = FServices.Lookup.get();
  if (lookup)
    for (int index : lookup->AudioCDInfoPlugins()) {
      auto *item = new QListWidgetItem(lookup->PluginName(index), FPlugins);
      // The item carries the plug-in's index in the look-up, since the list shows a selection of
      // the plug-ins and its row numbers therefore differ from those indexes.
      item->setData(Qt::UserRole, index);
    }
  if (FPlugins->count() > 0)
    FPlugins->setCurrentRow(0);
  // Configure is offered just for a selected plug-in that has settings. The first row was selected
  // before the signal is connected, so this is also called once by hand below.
  const auto pluginChosen = [this] {
    const int plugin = SelectedPlugin();
    FConfigure->setEnabled(plugin != -1 && FServices.Lookup && FServices.Lookup->CanConfigure(plugin));
  };
  pluginChosen();
  connect(FPlugins, &QListWidget::currentRowChanged, this, pluginChosen);
  connect(FConfigure, &QPushButton::clicked, this, [this] {
    if (SelectedPlugin() != -1 && FServices.Lookup)
      FServices.Lookup->Configure(SelectedPlugin());
  });

  // The item's text is the readable label, while its data is the device name that SelectedDevice
  // returns for reading the disc.
  if (FServices.Drives)
    for (const QString &drive : FServices.Drives())
      FDrives->addItem(FServices.DriveText ? FServices.DriveText(drive) : audiocd::DriveLabel(drive), drive);
  if (FDrives->count() > 0)
    FDrives->setCurrentIndex(0);

  // The volume chosen last while it belongs to a library, else the lowest.
  const int stored = Glo()->Reg()->DBE_ActiveAddCDVolumeID();
  // The Volume service turns the stored id into a usable one, or -1 when it has none; without the
  // service the stored id is taken as it is.
  FSelectedVolID = FServices.Volume ? FServices.Volume(stored) : stored;
  ShowVolume();
  connect(select, &QPushButton::clicked, this, [this] { SelectVolume(); });
  // The two radio buttons share a parent and so exclude each other: a change of either one toggles
  // FUsePlugin, and one connection covers both.
  const auto wayChosen = [this] {
    if (IWizardMainForm *wizard = GetWizardMainForm())
      wizard->NextState(GetNextStep() != kNoStep);
  };
  connect(FUsePlugin, &QRadioButton::toggled, this, wayChosen);
}

// The numbers are the positions in which the dialog registers its pages: 1 downloads, 3 is manual
// entry. Without a volume there is no next step, and the callers turn kNoStep into a disabled Next
// button, so tracks cannot be entered before their target is known.
int TAddAudioCDSelectPluginPage::GetNextStep()
{
  if (FSelectedVolID == -1)
    return kNoStep;
  return ManualChosen() ? 3 : 1;
}

bool TAddAudioCDSelectPluginPage::ManualChosen() const
{
  return FManually->isChecked();
}

// Gives the look-up's index of the plug-in, not the row, or -1 when nothing is selected.
int TAddAudioCDSelectPluginPage::SelectedPlugin() const
{
  const QListWidgetItem *item = FPlugins->currentItem();
  return item ? item->data(Qt::UserRole).toInt() : -1;
}

// Empty when the list has no drives, which makes the manual step skip reading a disc.
QString TAddAudioCDSelectPluginPage::SelectedDevice() const
{
  return FDrives->currentData().toString();
}

// The Next button belongs to the whole wizard, so it is changed here just while this page is the
// one shown; ShowCurrentStep sets it again on return to step 0.
void TAddAudioCDSelectPluginPage::ShowVolume()
{
  FVolumeLabel->setText(FSelectedVolID != -1 && FServices.VolumeText ? FServices.VolumeText(FSelectedVolID) : QString());
  if (IWizardMainForm *wizard = GetWizardMainForm(); wizard && wizard->FrameIndex() == 0)
    wizard->NextState(GetNextStep() != kNoStep);
}

void TAddAudioCDSelectPluginPage::SelectVolume()
{
  if (!FServices.SelectVolume)
    return;
  // The picker answers through a callback, by which time the page may have been destroyed; the
  // guarded pointer is then null and the answer is dropped.
  const QPointer<TAddAudioCDSelectPluginPage> self(this);
  // The library of the present volume is passed on to the picker, or -1 when no volume is selected
  // or its library cannot be asked for.
  const int library = FSelectedVolID != -1 && FServices.LibraryOfVolume ? FServices.LibraryOfVolume(FSelectedVolID) : -1;
  // An answer of -1 leaves the earlier choice in place.
  FServices.SelectVolume(window(), library, [self](int AVolumeID) {
    if (!self || AVolumeID == -1)
      return;
    self->FSelectedVolID = AVolumeID;
    self->ShowVolume();
  });
}

// ---- the page that waits for the plug-in

TAddAudioCDCDDBWizardPageFrame::TAddAudioCDCDDBWizardPageFrame(QWidget *AOwner)
  : TAbstractWizardPageFrame(AOwner, QStringLiteral("TAddAudioCDCDDBWizardPageFrame"))
{
  // The page has no controls of its own: the download runs in the dialog's ShowCurrentStep, which
  // leaves this page as soon as the answer is there.
  auto *layout = new QVBoxLayout(Content());
  auto *label = new QLabel(QStringLiteral("Please wait. Downloading information..."), Content());
  label->setObjectName(QStringLiteral("WaitLabel"));
  label->setAlignment(Qt::AlignCenter);
  layout->addWidget(label, 1);
}

// ---- the result and the manual page

TAddAudioCDGridPage::TAddAudioCDGridPage(QWidget *AOwner, const QString &AName, TAddAudioCDServices &AServices,
                                         bool AManual)
  : TAbstractWizardPageFrame(AOwner, AName), FServices(AServices), FManual(AManual)
{
  auto *layout = new QVBoxLayout(Content());
  layout->setContentsMargins(0, 0, 0, 0);
  FToolBar = new QToolBar(Content());
  FToolBar->setObjectName(QStringLiteral("ToolBar"));
  FToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  layout->addWidget(FToolBar);
  auto *splitter = new QSplitter(Qt::Horizontal, Content());
  auto *albumBox = new QGroupBox(QStringLiteral(" Album Information"), splitter);
  albumBox->setObjectName(QStringLiteral("AlbumBox"));
  auto *albumLayout = new QVBoxLayout(albumBox);
  FAlbumPane = new TAlbumInfoFrame(albumBox);
  FAlbumPane->setObjectName(QStringLiteral("AlbumInfoFrame"));
  albumLayout->addWidget(FAlbumPane);
  FGrid = new TDataEnterFrame(splitter);
  FGrid->setObjectName(QStringLiteral("DataEnterFrame"));
  // Adding the two in this order puts the album box at index 0 and the grid at index 1, so the
  // stretch factor below gives extra width to the grid.
  splitter->addWidget(albumBox);
  splitter->addWidget(FGrid);
  splitter->setStretchFactor(1, 1);
  layout->addWidget(splitter, 1);
  layout->addWidget(FGrid->CreateActiveSettingsBar(Content()));

  // Both grid pages load the same stored column template here; done() later saves the columns of
  // one of them.
  FGrid->LoadSettings(Glo()->Reg()->PREFS_ActiveCustomCDTemplate(), ttAudioCDEditor);
  FGrid->SetWorkingMode(wmCDA);
  FGrid->InitForCDA();
  FGrid->Model().SetCheckBoxes(false);

  // The toolbar: the pane's toggle, the look-up, the column commands; the manual page adds and removes tracks.
  QAction *pane = FToolBar->addAction(QStringLiteral("Album Information"));
  pane->setObjectName(QStringLiteral("ToggleAlbumInfoAction"));
  pane->setCheckable(true);
  // The stored state is set before the signal is connected, so restoring it does not write the
  // setting back; the box's visibility therefore has to be set by hand on the next line.
  pane->setChecked(Glo()->Reg()->AlbumInfoPanelVisible());
  albumBox->setVisible(pane->isChecked());
  connect(pane, &QAction::toggled, this, [albumBox](bool AShown) {
    albumBox->setVisible(AShown);
    Glo()->Reg()->SetAlbumInfoPanelVisible(AShown);
  });
  QAction *download = FToolBar->addAction(QStringLiteral("Track Information (Audio CD)"));
  download->setObjectName(QStringLiteral("DownloadAudioCDInfoAction"));
  download->setEnabled(FServices.Lookup != nullptr);
  connect(download, &QAction::triggered, this, [this] {
    if (!FServices.Lookup)
      return;
    // As the ripper looks a disc up: the chosen audio-CD plug-ins in turn, for the disc of this page.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // FDrive is set by ShowCurrentStep when the page is entered. It may be empty on the result
    // page when the plug-in's answer named no drive.
    const QString answer = FServices.Lookup->DownloadAudioCD(FDrive);
    QApplication::restoreOverrideCursor();
    if (answer.isEmpty())
      MessageDlg(AddCDMisc(251), mtInformation, QMessageBox::Ok);
    else
      FillFromAnswer(answer, true);
  });
  const QStringList gridActions =
      FManual ? QStringList{QStringLiteral("ApplyAction"), QStringLiteral("AutoTrackAction"),
                            QStringLiteral("AddTrackAction"), QStringLiteral("RemoveTrackAction")}
              : QStringList{QStringLiteral("ApplyAction"), QStringLiteral("AutoTrackAction")};
  // An action the grid does not know is passed over, leaving the toolbar without that button.
  for (const QString &name : gridActions)
    if (QAction *action = FGrid->Action(name))
      FToolBar->addAction(action);
  if (FManual)
    if (QAction *bpm = FGrid->Action(QStringLiteral("GetBPMAction")))
      bpm->setVisible(false);

  FAlbumPane->InitContents(FServices.CachedValues);
  FAlbumPane->SetUseCapitalizerAction(FGrid->Action(QStringLiteral("UseCapitalizerAction")));
  // These signals carry the pane's edits into the rows while the user works. Signals that arrive
  // during the set-up have no effect, as AlbumFieldLeft waits for FInitialized.
  connect(FAlbumPane, &TAlbumInfoFrame::FieldLeft, this, [this](QWidget *AControl) { AlbumFieldLeft(AControl); });
  connect(FAlbumPane, &TAlbumInfoFrame::ReleaseTypeChanged, this,
          [this] { AlbumFieldLeft(FAlbumPane->ReleaseTypeComboBox()); });
  connect(FAlbumPane, &TAlbumInfoFrame::RelYearChanged, this,
          [this] { AlbumFieldLeft(FAlbumPane->RelYearSpinEdit()); });
  // From here on a field left in the pane is written to the grid.
  FInitialized = true;
}

// With WidgetShortcut an action answers when its own widget has the focus, with
// WidgetWithChildrenShortcut also when a child of it has. ShowCurrentStep suspends the page being
// hidden before it wakes the other, so the two grids do not compete for the same keys.
void TAddAudioCDGridPage::SuspendActions(bool ASuspended)
{
  // Only the shown page's grid answers the keys: the hidden one's shortcuts would take them otherwise.
  for (QAction *action : FGrid->findChildren<QAction *>())
    action->setShortcutContext(ASuspended ? Qt::WidgetShortcut : Qt::WidgetWithChildrenShortcut);
}

// Writes one album field into the rows and repaints the grid just when that reports a change.
// FInitialized is false while the pane is being filled by code, which keeps such filling from
// coming back as an edit.
void TAddAudioCDGridPage::AlbumFieldLeft(QWidget *AControl)
{
  if (FInitialized && ApplyAlbumFieldToGrid(*FAlbumPane, AControl, FGrid->Model()))
    FGrid->Grid()->viewport()->update();
}

// Fills the grid, and the pane if the answer holds album data, then returns the drive the answer
// names. An empty result means that no drive was named or that there was no album data; in the
// second case the pane stays untouched.
QString TAddAudioCDGridPage::FillFromAnswer(const QString &AAnswer, bool AKeepRows)
{
  TStaticAlbumData data;
  // The album data starts from what the pane shows now, so a value the answer does not replace is
  // kept when the pane is filled again.
  FAlbumPane->GetContents(data);
  QString drive;
  const bool album = FillFromAudioCDAnswer(*FGrid, AAnswer, AKeepRows, data, &drive);
  // Stored before the album check, so the grid's new rows become its original data even when the
  // answer has no album part.
  FGrid->StoreOriginalData();
  if (!album)
    return QString();
  // The pane takes the answer without writing it back: the rows have it already.
  FInitialized = false;
  FAlbumPane->SetContent(data);
  FInitialized = true;
  return drive;
}

// Deals with fields the user emptied. If the genre was "Rock" and is now empty, it both differs
// and is empty, so cn_genre is cleared in the grid. If it was changed to "Jazz" it is not empty
// and is skipped here, since AlbumFieldLeft handles such edits when the field is left.
void TAddAudioCDGridPage::ApplyAlbumPane()
{
  TStaticAlbumData now;
  FAlbumPane->GetContents(now);
  const TStaticAlbumData &was = FAlbumPane->OriginalData();
  TDataEnterModel &model = FGrid->Model();
  // One row for each album field with its grid column. The two number fields count as empty below
  // 0, so a year of 0 is a value, and they are cleared through ClearColumnInt instead of
  // ClearColumn.
  const struct
  {
    bool Differs, Empty;
    const char16_t *Column;
    bool IsInt;
  } fields[] = {
      {now.GenreDiffer(was), now.Genre.isEmpty(), u"cn_genre", false},
      {now.AlbumDiffer(was), now.Album.isEmpty(), u"cn_album", false},
      {now.AlbumSubtitleDiffer(was), now.AlbumSubtitle.isEmpty(), u"cn_albumsubtitle", false},
      {now.RelYearDiffer(was), now.RelYear < 0, u"cn_relyear", true},
      {now.ReleaseTypeDiffer(was), now.ReleaseType < 0, u"cn_releasetype", true},
      {now.AlbumArtistDiffer(was), now.AlbumArtist.isEmpty(), u"cn_albumartist", false},
      {now.PublisherDiffer(was), now.Publisher.isEmpty(), u"cn_publisher", false},
      {now.CatalogNumberDiffer(was), now.CatalogNumber.isEmpty(), u"cn_CatalogID", false},
      {now.AlbumSODiffer(was), now.AlbumSO.isEmpty(), u"cn_albumsortorder", false},
      {now.AlbumArtistSODiffer(was), now.AlbumArtistSO.isEmpty(), u"cn_albumartistsortorder", false},
  };
  for (const auto &field : fields)
    if (field.Differs && field.Empty) {
      if (field.IsInt)
        model.ClearColumnInt(field.Column);
      else
        model.ClearColumn(field.Column);
    }
}

// Gathers what the page holds and passes it to the AddTracks service. The order matters: a cell
// still being edited is closed first, then emptied album fields are cleared, and after that the
// model is handed over.
void TAddAudioCDGridPage::AddTracks(int AVolumeID)
{
  if (FGrid->Editing())
    FGrid->EndEdit(0);
  ApplyAlbumPane();
  TStaticAlbumData pane;
  FAlbumPane->GetContents(pane);
  // The review travels through the session because the service takes just the rows, the volume,
  // the CD id and the picture.
  TTavrinSession::GetInstance()->SetStoredAlbumReview(pane.AlbumReview);
  TAddedAudioCDPicture picture;
  const QString file = FAlbumPane->PictureControl() ? FAlbumPane->PictureControl()->ActiveFilename() : QString();
  // Without an existing file the picture keeps an empty Filename, which AddAudioCDToLibrary takes
  // as no picture to store.
  if (!file.isEmpty() && QFileInfo(file).isFile()) {
    picture.Filename = file;
    picture.Album = pane.Album;
    picture.Artist = pane.AlbumArtist;
    if (picture.Artist.isEmpty()) {
      // With no album artist the picture is filed under the artist of the focused row. A focused
      // row of -1 becomes row 0, and an empty grid gives an empty artist because the row count is
      // checked first.
      const int row = std::max(0, FGrid->FocusedRow());
      picture.Artist = row < FGrid->Model().rowCount() ? FGrid->Model().GetContent(u"cn_artist", row) : QString();
    }
    // The various-artists name, in any letter case, is not passed on as the picture's artist.
    if (picture.Artist.compare(Glo()->VariousArtists(), Qt::CaseInsensitive) == 0)
      picture.Artist.clear();
  }
  if (FServices.AddTracks)
    FServices.AddTracks(FGrid->Model(), AVolumeID, FCDID, picture);
}

void TAddAudioCDGridPage::ToggleAlbumPane()
{
  // Goes through the toolbar action, so its handler shows or hides the box and stores the state as
  // a click would.
  if (QAction *pane = FToolBar->findChild<QAction *>(QStringLiteral("ToggleAlbumInfoAction")))
    pane->toggle();
}

// ---- the wizard

TAddAudioCDWizardDialog::TAddAudioCDWizardDialog(QWidget *AOwner, TAddAudioCDServices AServices, bool ALastStepIsProgress)
  : TAbstractWizardDialog(AOwner, QStringLiteral("TAddAudioCDWizardDialog"), QStringLiteral("Add Audio CD Wizard"),
                          ALastStepIsProgress),
    FServices(std::move(AServices))
{
  setWindowTitle(QStringLiteral("Add Audio CD Wizard"));
  // The plug-ins have to be loaded before the pages are made, since the first page fills its list
  // from the look-up in its constructor.
  if (FServices.Lookup) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FServices.Lookup->EnsurePlugins();
    QApplication::restoreOverrideCursor();
  }
  FSelectPage = new TAddAudioCDSelectPluginPage(this, FServices);
  FDownloadPage = new TAddAudioCDCDDBWizardPageFrame(this);
  FResultPage = new TAddAudioCDGridPage(this, QStringLiteral("TAddAudioCDResultWizardPageFrame"), FServices, false);
  FManualPage = new TAddAudioCDGridPage(this, QStringLiteral("TAddAudioCDEnterManuallyFrame"), FServices, true);
  // The grids' columns are saved only by the page of the way chosen.
  FResultPage->Grid()->SetShouldSaveColumnsOnDestroy(false);
  FManualPage->Grid()->SetShouldSaveColumnsOnDestroy(false);
  // The order of registration gives the step numbers 0 to 3 that GetNextStep, ActiveGridPage and
  // ShowCurrentStep rely on; moving a page means changing all three.
  RegisterFrame(FSelectPage, AddCDText(3), AddCDText(4));
  RegisterFrame(FDownloadPage, QString(), QString());
  RegisterFrame(FResultPage, AddCDText(1), AddCDText(2));
  RegisterFrame(FManualPage, AddCDText(5), AddCDText(6));
  // The reader reports to DiscRead through a captured this, which ties its life to the dialog's.
  FReader = std::make_unique<TDiscReader>([this](const TDiscReading &AReading) { DiscRead(AReading); });
  setSizeGripEnabled(true);
}

TAddAudioCDWizardDialog::~TAddAudioCDWizardDialog()
{
  // Released first, while the pages and the other members still exist, because its callback uses
  // them.
  FReader.reset();
}

TAddAudioCDWizardDialog *TAddAudioCDWizardDialog::CreateWizard(QWidget *AOwner, TAddAudioCDServices AServices,
                                                               bool ALastStepIsProgress)
{
  // The wizard deletes itself when it is closed, so the caller must not delete it or keep the
  // plain pointer beyond that.
  auto *wizard = new TAddAudioCDWizardDialog(AOwner, std::move(AServices), ALastStepIsProgress);
  wizard->setAttribute(Qt::WA_DeleteOnClose);
  wizard->setWindowModality(Qt::WindowModal);
  return wizard;
}

bool TAddAudioCDWizardDialog::Reading() const
{
  return FReader && FReader->IsReading();
}

// FinishWizard replaces both values with the choice made on the first page.
void TAddAudioCDWizardDialog::SetSelectedItems(int ALibraryID, int AVolumeID)
{
  FSelectedLibraryID = ALibraryID;
  FSelectedVolumeID = AVolumeID;
}

// Null on the first two steps, which have no grid; the copy and paste shortcuts then do nothing.
TAddAudioCDGridPage *TAddAudioCDWizardDialog::ActiveGridPage() const
{
  if (FrameIndex() == 2)
    return FResultPage;
  if (FrameIndex() == 3)
    return FManualPage;
  return nullptr;
}

// Does the work of a step when it is entered, after the base class has shown its page. Step 1
// moves on by itself, while steps 2 and 3 fill their grids again on each entry.
void TAddAudioCDWizardDialog::ShowCurrentStep()
{
  TAbstractWizardDialog::ShowCurrentStep();
  switch (FrameIndex()) {
  case 0:
    FSelectPage->AddUsingPluginRadioButton()->setFocus();
    NextState(FSelectPage->GetNextStep() != kNoStep);
    break;
  case 1: {
    // The look-up below holds up the event loop, so the waiting text has to be painted now. User
    // input is left out of the processed events, as a click on a wizard button here could change
    // the step in the middle of this one.
    repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const int plugin = FSelectPage->SelectedPlugin();
    // No drive is named in the request; the answer may tell which one was read. FResDoc is a
    // member because step 2 fills its grid from it.
    FResDoc = plugin != -1 && FServices.Lookup ? FServices.Lookup->DownloadAudioCDInfo(plugin, QString()) : QString();
    // An empty answer covers both a failed look-up and no plug-in selected; the user is told and
    // returned to the choice of the way.
    if (FResDoc.isEmpty()) {
      MessageDlg(AddCDMisc(251), mtInformation, QMessageBox::Ok);
      GotoStep(0);
    } else {
      GotoStep(2);
    }
    break;
  }
  case 2: {
    FManualPage->SuspendActions(true);
    FResultPage->SuspendActions(false);
    // The false asks for the rows to be replaced, whereas the toolbar's look-up passes true to
    // keep them.
    const QString drive = FResultPage->FillFromAnswer(FResDoc, false);
    // The answer names the drive it read when it knows it: the disc there gives the CD id and the lengths.
    QString cdid;
    if (!drive.isEmpty()) {
      QString why;
      // If the disc cannot be read, the reason goes to the log and the id stays empty; the
      // downloaded rows remain usable.
      if (const auto toc = audiocd::ReadToc(drive, why)) {
        cdid = CDIDOf(audiocd::FreedbId(*toc));
        dataenter::SetLengthsFromCD(FResultPage->Grid()->Model(), drive, why);
      } else {
        AddToLog(QStringLiteral("Add Audio CD: ") + why, elInfo);
      }
    }
    // Set even when empty, so that an id left from an earlier pass through this step is not stored
    // with another disc.
    FResultPage->SetCDID(cdid);
    FResultPage->SetDrive(drive);
    // A known CD id brings a warning and nothing more: the user may still add the disc a second
    // time.
    if (!cdid.isEmpty() && FServices.AlbumWithCDID && FServices.AlbumWithCDID(cdid))
      MessageDlg(AddCDMisc(462), mtWarning, QMessageBox::Ok);
    DisableDefaultButtons();
    break;
  }
  case 3:
    FResultPage->SuspendActions(true);
    FManualPage->SuspendActions(false);
    DisableDefaultButtons();
    // Set before the disc is read, so the page's own look-up has its drive even if the reading
    // fails.
    FManualPage->SetDrive(FSelectPage->SelectedDevice());
    // The result comes back through DiscRead; without a drive the grid is left for entry by hand.
    if (!FSelectPage->SelectedDevice().isEmpty())
      FReader->Read(FSelectPage->SelectedDevice());
    break;
  default:
    break;
  }
}

// Receives the result of the reader started in step 3 and works on the manual page alone. A
// reading without a table of contents is logged and clears the CD id, but leaves the rows as they
// are, so entry by hand can go on.
void TAddAudioCDWizardDialog::DiscRead(const TDiscReading &AReading)
{
  TDataEnterModel &model = FManualPage->Grid()->Model();
  if (!AReading.Toc) {
    AddToLog(QStringLiteral("Add Audio CD: ") + AReading.Why, elInfo);
    FManualPage->SetCDID(QString());
    return;
  }
  dataenter::LoadNodesFromAudioCD(model, *AReading.Toc, false);
  // The rows read from the disc become the grid's original data.
  FManualPage->Grid()->StoreOriginalData();
  FManualPage->SetCDID(CDIDOf(AReading.FreedbId));
  if (!FManualPage->CDID().isEmpty() && FServices.AlbumWithCDID && FServices.AlbumWithCDID(FManualPage->CDID()))
    MessageDlg(AddCDMisc(462), mtWarning, QMessageBox::Ok);
}

// The ids are taken from the first page before anything is added, with -1 as the library when the
// volume is unset or its library cannot be asked for.
void TAddAudioCDWizardDialog::FinishWizard()
{
  FSelectedVolumeID = FSelectPage->SelectedVolume();
  FSelectedLibraryID =
      FSelectedVolumeID != -1 && FServices.LibraryOfVolume ? FServices.LibraryOfVolume(FSelectedVolumeID) : -1;
  // Follows the way chosen on the first page, as done() does when it saves the columns, so the
  // tracks and the stored columns come from the same grid.
  TAddAudioCDGridPage *page = FSelectPage->ManualChosen() ? FManualPage : FResultPage;
  page->AddTracks(FSelectedVolumeID);
  // Marks the work as done, after which reject() no longer asks for confirmation.
  SetProcessed(true);
  accept();
  DSAInform(QStringLiteral("Tavrin has added the Audio CD to the database."), mtInformation,
            QStringLiteral("Added Audio CD"));
}

void TAddAudioCDWizardDialog::PerformShiftCtrlC()
{
  if (TAddAudioCDGridPage *page = ActiveGridPage())
    if (QAction *a = page->Grid()->Action(QStringLiteral("CopyToExcelAction")))
      a->trigger();
}

void TAddAudioCDWizardDialog::PerformShiftCtrlV()
{
  if (TAddAudioCDGridPage *page = ActiveGridPage())
    if (QAction *a = page->Grid()->Action(QStringLiteral("PasteFromClipboardAction")))
      a->trigger();
}

void TAddAudioCDWizardDialog::reject()
{
  // Before the tracks have been handed over the user must confirm; a refusal returns without
  // calling the base class, so the wizard stays open with its data.
  if (!Processed() && !DSAConfirm(AddCDMisc(305), QStringLiteral("Add Audio CD Close")))
    return;
  TAbstractWizardDialog::reject();
}

void TAddAudioCDWizardDialog::showEvent(QShowEvent *AEvent)
{
  TAbstractWizardDialog::showEvent(AEvent);
  // Spontaneous show events come from the window system, for instance when a minimized window is
  // restored. Placing the window just at the first show by the program keeps a position the user
  // has since chosen.
  if (!AEvent->spontaneous() && !FPlaced) {
    FPlaced = true;
    RestorePlacement();
  }
}

// Reads "left|top|width|height|". "120|80|700|500|" is used as it stands. "0|80|700|500|" has a 0,
// so the position is dropped, but 700 by 500 is still used and centred. An empty setting gives 0,
// 0, 592 and 442 and ends up centred too.
void TAddAudioCDWizardDialog::RestorePlacement()
{
  const QStringList parts = Glo()->Reg()->PREFS_AddCDSize().split(QLatin1Char('|'));
  // A part that is missing or not a number takes the default, so a short or damaged setting does
  // no harm beyond losing that value.
  const auto part = [&parts](int AIndex, int ADefault) {
    bool ok = false;
    const int value = parts.value(AIndex).toInt(&ok);
    return ok ? value : ADefault;
  };
  const int left = part(0, 0), top = part(1, 0), width = part(2, kAddCDWidth), height = part(3, kAddCDHeight);
  if (left != 0 && top != 0 && width != 0 && height != 0) {
    setGeometry(left, top, width, height);
    return;
  }
  // A placement of which any value is 0 counts as none: the default size, centred on the screen.
  resize(width > 0 ? width : kAddCDWidth, height > 0 ? height : kAddCDHeight);
  if (const QScreen *screen = this->screen() ? this->screen() : QApplication::primaryScreen()) {
    QRect frame(QPoint(), size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

void TAddAudioCDWizardDialog::StorePlacement()
{
  // A maximized, minimized or full-screen window is not stored, which leaves the last normal
  // placement in the settings.
  if (windowState() != Qt::WindowNoState)
    return;
  const QRect g = geometry();
  Glo()->Reg()->SetPREFS_AddCDSize(QStringLiteral("%1|%2|%3|%4|").arg(g.left()).arg(g.top()).arg(g.width()).arg(g.height()));
}

// Accepting and rejecting both end here, so the settings are stored on cancel as well. FStored
// keeps a second call from writing them again.
void TAddAudioCDWizardDialog::done(int AResult)
{
  if (!FStored) {
    FStored = true;
    // A wizard that was not shown has no placement of its own and must not overwrite the stored
    // one.
    if (FPlaced)
      StorePlacement();
    Glo()->Reg()->SetDBE_ActiveAddCDVolumeID(FSelectPage->SelectedVolume());
    // The grid of the way chosen keeps its columns.
    if (FSelectPage->ManualChosen())
      FManualPage->Grid()->SaveColumns();
    else
      FResultPage->Grid()->SaveColumns();
    // The music explorer reads its track lists again.
    TSQLDetailIDCacheClass::GetInstance().RemoveItemsByType({});
  }
  // Comes last because it ends the dialog, while the steps above still read its pages.
  TAbstractWizardDialog::done(AResult);
}

// ---- adding

TAddFilesWaitThread *AddAudioCDToLibrary(const TDataEnterModel &AModel, TManagementDataModule &AModule, int AVolumeID,
                                         const QString &ACDID, const TAddedAudioCDPicture &APicture,
                                         const QString &ACacheFolder, std::function<void(int)> ADone)
{
  // Without a job there is nothing to wait for: ADone gets -1 at once and null is returned.
  // Otherwise ADone is called when the job reports Done.
  TAddFilesWaitThread *job = dataenter::AddNewTracksToDatabase(AModel, AModule, AVolumeID, ACDID, ACacheFolder);
  if (!job) {
    if (ADone)
      ADone(-1);
    return nullptr;
  }
  // The handler keeps a bare pointer, so the module must outlive the job.
  TManagementDataModule *module = &AModule;
  QObject::connect(job, &TAddFilesWaitThread::Done, job, [module, ACDID, APicture, ADone] {
    int album = -1;
    try {
      TConnectionLease con = TDatabaseCommandHelper::CreateConnection();
      // With a CD id the album is found by it, and the highest Album_ID is taken because several
      // albums may share one id. No match makes Max null, which becomes 0 and is reported as -1.
      // Without an id the module's last added album is used.
      album = ACDID.isEmpty() ? module->LastAddedAlbumID()
                              : con->Scalar(QStringLiteral("SELECT Max(Album_ID) FROM tblAlbums WHERE CDID = ?"), {ACDID})
                                    .toInt();
      if (album > 0 && !APicture.Filename.isEmpty()) {
        bool error = false;
        // The picture is first copied to its place for the album and then recorded in the
        // database. Cached entries are refreshed just when both succeed; otherwise a warning is
        // logged and the album still counts as added.
        const QString placed = TPictureManager::CopyPictureFromAdd(APicture.Filename, APicture.Artist, APicture.Album,
                                                                   module->GetPathForAlbum(album, con.Get()), error);
        if (!error && StoreAlbumPictureFile(*con, placed, album, true, true, WindowBackgroundColour()) ==
                          TAlbumPictureStore::Stored)
          RecacheAlbumEntries(*con, album);
        else
          AddToLog(QStringLiteral("Add Audio CD: the album picture was not stored: ") + APicture.Filename, elWarning);
      }
    } catch (const std::exception &e) {
      // Caught here because an exception must not leave a Qt slot. If the album was already found,
      // say 57, and the picture then fails, ADone still receives 57.
      AddToLog(QStringLiteral("Add Audio CD: ") + QString::fromUtf8(e.what()), elError);
    }
    if (ADone)
      ADone(album > 0 ? album : -1);
  });
  return job;
}

namespace {

// The plug-in host's look-up as the wizard asks it: the plug-ins that answer for an audio CD directly.
class TProgramAudioCDInfoLookup : public IAudioCDInfoLookup
{
public:
  // Keeps a function instead of the host itself, so the host is asked for at each call and may be
  // missing; the methods then give empty, false or do nothing.
  explicit TProgramAudioCDInfoLookup(std::function<TPluginController *()> APlugins) : FPlugins(std::move(APlugins)) {}
  void EnsurePlugins() override
  {
    if (TPluginController *host = Host())
      host->EnsurePlugins();
  }
  // Returns positions in the host's full list, which the other methods take back as AIndex. If
  // plug-ins 1 and 4 of five qualify, the result is 1 and 4, not 0 and 1.
  QList<int> AudioCDInfoPlugins() override
  {
    QList<int> found;
    TPluginController *host = Host();
    if (!host)
      return found;
    const std::vector<TNetPlugin> &list = host->Plugins();
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].InternalPluginType == 0 && list[i].Supports(plugins::capAddAudioCD))
        found << int(i);
    return found;
  }
  QString PluginName(int AIndex) override
  {
    TPluginController *host = Host();
    return host ? host->GetPluginName(AIndex) : QString();
  }
  bool CanConfigure(int AIndex) override
  {
    TPluginController *host = Host();
    return host && host->CanConfigure(AIndex);
  }
  void Configure(int AIndex) override
  {
    if (TPluginController *host = Host())
      host->Configure(AIndex);
  }
  // Asks the one plug-in at AIndex, whereas DownloadAudioCD leaves the choice of plug-ins to the
  // host.
  QString DownloadAudioCDInfo(int AIndex, const QString &ADrive) override
  {
    TPluginController *host = Host();
    return host ? host->DownloadAudioCDInfo(AIndex, ADrive) : QString();
  }
  QString DownloadAudioCD(const QString &ADrive) override
  {
    TPluginController *host = Host();
    return host ? host->DownloadAudioCD(ADrive) : QString();
  }

private:
  TPluginController *Host() const { return FPlugins ? FPlugins() : nullptr; }

  std::function<TPluginController *()> FPlugins;
};

} // namespace

// Connects the wizard to the running program. Most of the functions look up their data module when
// they are called, not when this set is built, and give -1, false or an empty text while there is
// none.
TAddAudioCDServices ProgramAddAudioCDServices(std::function<TPluginController *()> APlugins)
{
  const auto data = []() -> TTavrinDataModule * {
    TActionDataModule *actions = TActionDataModule::Instance();
    return actions ? actions->AddFiles().DataModule() : nullptr;
  };
  TAddAudioCDServices s;
  s.Lookup = std::make_shared<TProgramAudioCDInfoLookup>(std::move(APlugins));
  s.Drives = [] { return audiocd::Drives(); };
  s.DriveText = [](const QString &ADevice) { return audiocd::DriveLabel(ADevice); };
  s.AlbumWithCDID = [data](const QString &ACDID) {
    TTavrinDataModule *dm = data();
    return dm && dm->AlbumWithCDIDExists(ACDID);
  };
  // RipperVolume checks the stored volume; without a data module the answer is -1, which keeps the
  // wizard's Next button disabled.
  s.Volume = [data](int AStored) {
    TTavrinDataModule *dm = data();
    return dm ? RipperVolume(*dm, AStored) : -1;
  };
  s.LibraryOfVolume = [data](int AVolumeID) {
    TTavrinDataModule *dm = data();
    return dm ? dm->GetLibraryIDByVolumeID(AVolumeID) : -1;
  };
  s.VolumeText = [](int AVolumeID) {
    TActionDataModule *actions = TActionDataModule::Instance();
    TManagementDataModule *module = actions ? actions->AddFiles().Management() : nullptr;
    return module ? module->GetLibVolString(AVolumeID) : QString();
  };
  s.SelectVolume = [](QWidget *AOwner, int ALibraryID, std::function<void(int)> ADone) {
    tavrin::SelectVolume(AOwner, ALibraryID, std::move(ADone));
  };
  s.AddTracks = [](const TDataEnterModel &AModel, int AVolumeID, const QString &ACDID,
                   const TAddedAudioCDPicture &APicture) {
    TActionDataModule *actions = TActionDataModule::Instance();
    TManagementDataModule *module = actions ? actions->AddFiles().Management() : nullptr;
    if (!module)
      return;
    // A fresh identifier in the folder name gives each added disc its own cache folder under the
    // temporary directory, so two jobs running together do not share files.
    const QString caches = QDir(Glo()->Reg()->PREFS_TempDirectory())
                               .filePath(QStringLiteral("audiocd-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    // A null job means that no rows were there to add, which is just logged.
    if (!AddAudioCDToLibrary(AModel, *module, AVolumeID, ACDID, APicture, caches))
      AddToLog(QStringLiteral("Add Audio CD: no rows to add"), elInfo);
  };
  s.CachedValues = TAlbumInfoFrame::LibraryCachedValues();
  return s;
}

void InstallAddAudioCDCommand(TAddAudioCDServices AServices)
{
  TActionDataModule *actions = TActionDataModule::Instance();
  if (!actions)
    return;
  // The handler holds its own copy of the services and gives each new wizard another; the look-up
  // is a shared pointer, so the wizards use the same one. open() returns at once, and the wizard
  // then lives until it is closed.
  actions->SetHandler(actions->actAddAudioCD, [actions, AServices] {
    if (actions->CommandAllowed(false))
      TAddAudioCDWizardDialog::CreateWizard(actions->Owner(), AServices)->open();
  });
}

} // namespace tavrin
