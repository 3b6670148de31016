/*
 * Builds a modal window that turns rows typed into a grid into library tracks of a chosen volume.
 * All access to the library goes through the function table FServices, where a function left empty
 * switches its feature off; ProgramAddCustomItemsServices fills the table for the program. The
 * constructor restores the last library and volume by name and the destructor stores them again,
 * with -1 in FLibID or FVolID meaning nothing chosen. Rows are typed or come from the plug-ins'
 * window through DownloadTrackInfo, and accept hands the grid's model to AddTracks once a volume
 * is set.
 */
#include "discs/media/AddCustomItemsForm.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "core/xml/PluginXMLParser.h"
#include "database/TavrinDataModule.h"
#include "foundation/Journal.h"
#include "libraryupdate/AddFilesManager.h"
#include "libraryupdate/ManagementDataModule.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/AddFilesCommands.h"
#include "shell/commands/ToolWindows.h"
#include "shell/library/VolumePicker.h"
#include "ui/forms/MessageBoxes.h"
#include "viewkit/grid/DataEnterAudioCD.h"
#include "viewkit/grid/DataEnterFrame.h"

#include <QAction>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

namespace tavrin {

TAddCustomItemsForm::TAddCustomItemsForm(QWidget *AOwner, TAddCustomItemsServices AServices)
  : TUIBaseForm(AOwner, QStringLiteral("AddCustomItemsForm")), FServices(std::move(AServices))
{
  setWindowTitle(QStringLiteral("Add Vinyl/Cassette etc."));
  ToolNameLabel()->setText(QStringLiteral("Add Vinyl/Cassette etc."));
  HeaderInfoLabel()->setText(
      QStringLiteral("Add custom items such as Vinyl records, Cassettes and similiar media to your library."));

  auto *layout = new QVBoxLayout(EmbedPanel());
  auto *volumeRow = new QHBoxLayout;
  volumeRow->addWidget(new QLabel(QStringLiteral("Selected Collection/Volume:"), EmbedPanel()));
  FVolumeLabel = new QLabel(EmbedPanel());
  FVolumeLabel->setObjectName(QStringLiteral("VolumeLabel"));
  volumeRow->addWidget(FVolumeLabel, 1);
  auto *select = new QPushButton(QStringLiteral("Select..."), EmbedPanel());
  select->setObjectName(QStringLiteral("SelectVolumeButton"));
  volumeRow->addWidget(select);
  layout->addLayout(volumeRow);

  FGrid = new TDataEnterFrame(EmbedPanel());
  FGrid->setObjectName(QStringLiteral("DataEnterFrame"));
  layout->addWidget(FGrid, 1);
  auto *gridButtons = new QHBoxLayout;
  // "Download": track information looked up by the plug-ins for the album of the selected row.
  auto *downloadMenu = new QMenu(this);
  QAction *downloadTracks = downloadMenu->addAction(QStringLiteral("Track Information (Audio CD)"));
  downloadTracks->setObjectName(QStringLiteral("DownloadTrackInfoAction"));
  connect(downloadTracks, &QAction::triggered, this, [this] { DownloadTrackInfo(); });
  auto *download = new QToolButton(EmbedPanel());
  download->setObjectName(QStringLiteral("DownloadButton"));
  download->setText(QStringLiteral("Download"));
  download->setMenu(downloadMenu);
  download->setPopupMode(QToolButton::InstantPopup);
  // Each button stands for one of the grid's own actions and triggers it, so button and action
  // share one handler. A name the grid does not know is skipped. The object name is derived from
  // the action's: "AddTrackAction" gives "AddTrackButton".
  for (const char *name : {"AddTrackAction", "RemoveTrackAction", "ApplyAction"}) {
    QAction *action = FGrid->Action(QString::fromLatin1(name));
    if (!action)
      continue;
    auto *button = new QPushButton(action->text(), EmbedPanel());
    button->setObjectName(QString::fromLatin1(name).replace(QStringLiteral("Action"), QStringLiteral("Button")));
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
    gridButtons->addWidget(button);
  }
  // After the row's own buttons, which keep their places.
  gridButtons->addWidget(download);
  gridButtons->addStretch(1);
  layout->addLayout(gridButtons);

  FOKButton = new QPushButton(QStringLiteral("OK"), this);
  FOKButton->setObjectName(QStringLiteral("OKButton"));
  FOKButton->setDefault(true);
  FCancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  FCancelButton->setObjectName(QStringLiteral("CancelButton"));
  ButtonBar()->addStretch(1);
  ButtonBar()->addWidget(FOKButton);
  ButtonBar()->addWidget(FCancelButton);
  FGrid->SetCancelButton(FCancelButton);
  connect(FOKButton, &QPushButton::clicked, this, [this] { accept(); });
  connect(FCancelButton, &QPushButton::clicked, this, [this] { reject(); });
  connect(select, &QPushButton::clicked, this, [this] { SelectVolume(); });

  FGrid->LoadSettings(Glo()->Reg()->PREFS_ActiveCustomTemplate(), ttCustomEditor);
  FGrid->SetWorkingMode(wmCustomItems);
  if (QAction *bpm = FGrid->Action(QStringLiteral("GetBPMAction")))
    bpm->setVisible(false);

  // The library and volume chosen last, by their names: a name that is gone gives none.
  TRegTavrin &reg = *Glo()->Reg();
  // The volume is looked up inside the library found here, so a library name that is gone, or a
  // service that is not set, leaves both ids at -1.
  FLibID = FServices.LibraryID ? FServices.LibraryID(reg.DBE_AddDBLastLibrary()) : -1;
  FVolID = FLibID != -1 && FServices.VolumeID ? FServices.VolumeID(FLibID, reg.DBE_AddDBLastVolume()) : -1;
  ShowVolume();

  setSizeGripEnabled(true);
  AfterConstruction();
  SizeBeforeShowing(QSize(592, 442));
}

TAddCustomItemsForm::~TAddCustomItemsForm()
{
  // The choice is kept for the next time, whatever the window's answer.
  TRegTavrin &reg = *Glo()->Reg();
  // Names are stored rather than ids because the constructor looks the choice up by name. With
  // nothing chosen the earlier setting stays as it was.
  if (FLibID != -1 && FServices.LibraryName)
    reg.SetDBE_AddDBLastLibrary(FServices.LibraryName(FLibID));
  if (FVolID != -1 && FServices.VolumeName)
    reg.SetDBE_AddDBLastVolume(FServices.VolumeName(FVolID));
}

TAddCustomItemsForm *TAddCustomItemsForm::Open(QWidget *AOwner, TAddCustomItemsServices AServices,
                                               std::function<void(bool)> ADone)
{
  auto *form = new TAddCustomItemsForm(AOwner, std::move(AServices));
  OpenModal(form, AOwner, std::move(ADone));
  return form;
}

void TAddCustomItemsForm::ShowVolume()
{
  FVolumeLabel->setText(FVolID != -1 && FServices.VolumeText ? FServices.VolumeText(FVolID) : QString());
}

// The answer comes through a callback, possibly after this form is gone, hence the QPointer
// instead of a plain this. An answer of -1 keeps the present choice. Otherwise the library is
// derived from the volume, so the pair stays consistent even when the user picked a volume of
// another library.
void TAddCustomItemsForm::SelectVolume()
{
  if (!FServices.SelectVolume)
    return;
  const QPointer<TAddCustomItemsForm> self(this);
  FServices.SelectVolume(this, FLibID, [self](int AVolumeID) {
    if (!self || AVolumeID == -1)
      return;
    self->FVolID = AVolumeID;
    self->FLibID = self->FServices.LibraryOfVolume ? self->FServices.LibraryOfVolume(AVolumeID) : -1;
    self->ShowVolume();
  });
}

void TAddCustomItemsForm::DownloadTrackInfo()
{
  const TDataEnterModel &model = FGrid->Model();
  const std::vector<int> selected = FGrid->SelectedRows();
  // The focused row wins, then the first selected one, then row 0. With rows 3 and 4 selected and
  // no focus, row 3 is used. An empty grid fails the test below, and the window opens with empty
  // names and a CD of -1.
  const int row = FGrid->FocusedRow() >= 0 ? FGrid->FocusedRow() : !selected.empty() ? selected.front() : 0;
  QString artist, album;
  int cd = -1;
  if (row < model.rowCount()) {
    artist = model.GetContent(u"cn_albumartist", row);
    if (artist.isEmpty())
      artist = model.GetContent(u"cn_artist", row);
    album = model.GetContent(u"cn_album", row);
    cd = model.GetContentInt(u"cn_currentcd", row);
  }
  // The tool window writes its result into this local through the pointer packed in Argument. The
  // result is read right after OpenToolWindow returns, so that call has to last until the window
  // is finished with it.
  TPluginXMLParser answer;
  TToolWindowRequest request;
  request.Mode = QStringLiteral("Files");
  request.Owner = this;
  request.Argument = QVariantMap{{QStringLiteral("Answer"), QVariant::fromValue(&answer)},
                                 {QStringLiteral("Artist"), artist},
                                 {QStringLiteral("Album"), album},
                                 {QStringLiteral("Tracks"), QString()},
                                 {QStringLiteral("CD"), cd}};
  if (!OpenToolWindow(QStringLiteral("DownloadForm"), request, QStringLiteral("Track Information (Audio CD)")) ||
      answer.AlbumCount() == 0)
    return;
  // The flag is up for this one fill only, so that the numbers in the answer are kept; it goes
  // down again straight afterwards and later edits of the rows are handled as before.
  FGrid->SetDoNoAdjustTrackNumbers(true);
  FGrid->PopulateFromXML(QString(), nullptr, &answer, -1);
  FGrid->SetDoNoAdjustTrackNumbers(false);
  FGrid->Grid()->viewport()->update();
}

void TAddCustomItemsForm::PerformShiftCtrlC()
{
  if (QAction *a = FGrid->Action(QStringLiteral("CopyToExcelAction")))
    a->trigger();
}

void TAddCustomItemsForm::PerformShiftCtrlV()
{
  if (QAction *a = FGrid->Action(QStringLiteral("PasteFromClipboardAction")))
    a->trigger();
}

// Closes the window only when a volume is chosen; without one the message is shown and the window
// stays open with its rows. FServices.AddTracks receives the live model, so it has to be done with
// it, or have copied it, before the form goes.
void TAddCustomItemsForm::accept()
{
  // Text still in an open cell editor is not yet in the model, and would be missing from the added
  // tracks without this.
  if (FGrid->Editing())
    FGrid->EndEdit(0);
  if (FVolID == -1) {
    MessageDlg(QStringLiteral("No Library/Volume selected"), mtError, QMessageBox::Ok);
    return;
  }
  if (FServices.AddTracks)
    FServices.AddTracks(FGrid->Model(), FVolID);
  DSAInform(QStringLiteral("Tavrin has added the Custom Media to the database."), mtInformation,
            QStringLiteral("Added Custom Media"));
  TUIBaseForm::accept();
}

// Asks on each cancel, whether or not rows were typed. An answer other than yes returns before the
// base class is reached, so the window stays open.
void TAddCustomItemsForm::reject()
{
  if (!DSAConfirm(TTavrinTranslationEngine::GetInstance().MiscString(307), QStringLiteral("Add Custom Close")))
    return;
  TUIBaseForm::reject();
}

TAddCustomItemsServices ProgramAddCustomItemsServices()
{
  // The data module is fetched anew at each call and not kept, so the table can be built before a
  // library is open and follows a change of library. Each function has its own answer for the time
  // without one: -1 for an id, an empty string for a text.
  const auto data = []() -> TTavrinDataModule * {
    TActionDataModule *actions = TActionDataModule::Instance();
    return actions ? actions->AddFiles().DataModule() : nullptr;
  };
  TAddCustomItemsServices s;
  s.LibraryID = [data](const QString &AName) {
    TTavrinDataModule *dm = data();
    return dm && !AName.isEmpty() ? dm->GetLibraryIDAudioFiles(AName) : -1;
  };
  s.VolumeID = [data](int ALibraryID, const QString &AName) {
    TTavrinDataModule *dm = data();
    // The library answers 0 for a name it does not hold.
    const int id = dm && !AName.isEmpty() ? dm->GetVolumeID(ALibraryID, AName) : -1;
    // The form tests for -1 alone, so a 0 passed through would count as a chosen volume and let
    // accept go on.
    return id > 0 ? id : -1;
  };
  s.LibraryOfVolume = [data](int AVolumeID) {
    TTavrinDataModule *dm = data();
    return dm ? dm->GetLibraryIDByVolumeID(AVolumeID) : -1;
  };
  s.LibraryName = [data](int ALibraryID) {
    TTavrinDataModule *dm = data();
    return dm ? dm->GetLibraryName(ALibraryID) : QString();
  };
  s.VolumeName = [data](int AVolumeID) {
    TTavrinDataModule *dm = data();
    return dm ? dm->GetVolumeName(AVolumeID) : QString();
  };
  s.VolumeText = [](int AVolumeID) {
    TActionDataModule *actions = TActionDataModule::Instance();
    TManagementDataModule *module = actions ? actions->AddFiles().Management() : nullptr;
    return module ? module->GetLibVolString(AVolumeID) : QString();
  };
  s.SelectVolume = [](QWidget *AOwner, int ALibraryID, std::function<void(int)> ADone) {
    tavrin::SelectVolume(AOwner, ALibraryID, std::move(ADone));
  };
  s.AddTracks = [](const TDataEnterModel &AModel, int AVolumeID) {
    TActionDataModule *actions = TActionDataModule::Instance();
    TManagementDataModule *module = actions ? actions->AddFiles().Management() : nullptr;
    if (!module)
      return;
    // Each add gets a cache folder of its own under the temp directory, "customitems-" followed by
    // a fresh UUID, so two adds never write into the same one.
    const QString caches = QDir(Glo()->Reg()->PREFS_TempDirectory()).filePath(
        QStringLiteral("customitems-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (!dataenter::AddNewTracksToDatabase(AModel, *module, AVolumeID, QString(), caches))
      AddToLog(QStringLiteral("Custom items: no rows to add"), elInfo);
  };
  return s;
}

// Needs the action data module to exist already; when it does not, nothing is installed and no
// later attempt is made. The handler keeps its own copy of the services and passes a further copy
// to each window it opens. CommandAllowed is asked at each trigger, not once at installation.
void InstallAddCustomItemsCommand(TAddCustomItemsServices AServices)
{
  TActionDataModule *actions = TActionDataModule::Instance();
  if (!actions)
    return;
  actions->SetHandler(actions->AddCustomItemsAction, [actions, AServices] {
    if (actions->CommandAllowed(false))
      TAddCustomItemsForm::Open(actions->Owner(), AServices);
  });
}

} // namespace tavrin
