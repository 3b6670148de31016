/*
 * Collects what goes onto a player, an iPod or a folder, keeps it in a template and runs the
 * synchronisation after the window has closed. The template holds the items directly, while the
 * window's controls are copied into it by StoreWindowIntoTemplate before a save and before the
 * run. Its Saved flag and the window's changed flag decide together whether the user is asked to
 * save. The device box and FDevices must stay in step, with the folder target last, since
 * positions in one are used on the other. Choosers answer by callback, so the callbacks first test
 * that the window still exists.
 */
#include "devices/sync/DeviceSyncForm.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "devices/sync/DeviceOptionsForm.h"
#include "devices/sync/FolderSyncRun.h"
#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "services/playlists/PLSDataModule.h"
#include "shell/commands/ToolWindows.h"
#include "ui/forms/BrowseForFolderForm.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/forms/SaveWizardTemplateDialogForm.h"
#include "ui/look/ResourceDataModule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tavrin {

namespace {

const TTavrinTranslationEngine &SyncWindowTexts()
{
  return TTavrinTranslationEngine::GetInstance();
}

// Texts come from the translation by number; where it has none, the English fallback is shown. The
// two functions below do the same for other groups of texts.
QString SyncText(int AIndex, const char *AFallback)
{
  const QString text = SyncWindowTexts().DeviceSyncString(AIndex);
  return text.isEmpty() ? QString::fromUtf8(AFallback) : text;
}

QString SyncMiscText(int AIndex, const char *AFallback)
{
  const QString text = SyncWindowTexts().MiscString(AIndex);
  return text.isEmpty() ? QString::fromUtf8(AFallback) : text;
}

QString SyncFRWDialog(int AIndex, const char *AFallback)
{
  const QString text = SyncWindowTexts().FRWDialogString(AIndex);
  return text.isEmpty() ? QString::fromUtf8(AFallback) : text;
}

QIcon SyncItemIcon(int AImage)
{
  const TResourceDataModule *resources = TResourceDataModule::Instance();
  return resources && AImage < resources->SmallPngImageList.Count() ? resources->SmallPngImageList.Icon(AImage)
                                                                    : QIcon();
}

// Indexes into the small image list that SyncItemIcon reads. ShowFolderStructure uses the folder's
// 88 for its rows as well.
int SyncItemImage(TDeviceSyncType AType)
{
  switch (AType) {
  case dstPlaylist:
    return 24;
  case dstSmartPlaylist:
    return 194;
  case dstFolder:
    return 88;
  case dstActivePlaylist:
    return 356;
  case dstFile:
    return 185;
  case dstUndefined:
    break;
  }
  return -1;
}

// A smart playlist shows its description and, without one, the name taken from its file; the play
// queue has no file and gets a fixed text.
QString SyncItemCaption(const TDeviceItem &AItem)
{
  switch (AItem.DeviceType) {
  case dstSmartPlaylist:
    return AItem.Description.isEmpty() ? paths::NameOf(AItem.Filename) : AItem.Description;
  case dstActivePlaylist:
    return SyncText(24, "Play Queue");
  case dstPlaylist:
  case dstFolder:
  case dstFile:
    return AItem.Filename;
  case dstUndefined:
    break;
  }
  return QString();
}

// What an iPod is taken to play. Passed to the options window it ticks the MPEG Audio, MPEG-4
// Audio and WAVE rows.
constexpr const char *kIpodMasks = "*.MP3;*.M4A;*.M4P;*.MP4;*.M4B;*.WAV;*.WAVE";

// The order is stored data: templates keep the index, from 0 for no conversion to 3 for PNG, so
// entries must not be moved. A new entry also needs the 0 to 3 clamps in LoadTemplateIntoWindow
// widened.
QStringList SyncPictureFormats()
{
  return {QStringLiteral("Keep current format"), QStringLiteral("BMP"), QStringLiteral("JPG"), QStringLiteral("PNG")};
}

// A chooser window of another part of the program, reached by its name; its answer comes after OK only.
void OpenSyncChooser(const QString &AName, QWidget *AOwner, const QVariant &AArgument, const QString &ACaption,
                     std::function<void(const QVariant &)> AAnswer)
{
  TToolWindowRequest request;
  request.Owner = AOwner;
  request.Argument = AArgument;
  request.Answer = std::move(AAnswer);
  OpenToolWindow(AName, request, ACaption);
}

} // namespace

// The choosers of the running program; the constructor accepts another set in their place.
// Handlers do nothing when the chooser they need is not set, but Ask and Tell are called without a
// test, so a set has to fill at least those two.
TDeviceSyncChoosers TDeviceSyncChoosers::Program()
{
  TDeviceSyncChoosers c;
  c.Playlists = [](QWidget *AOwner, std::function<void(const QList<std::pair<QString, int>> &)> ADone) {
    OpenSyncChooser(QStringLiteral("PlaylistChooser"), AOwner, QVariant(), QStringLiteral("Add Playlist"),
                    [ADone](const QVariant &AAnswer) {
                      QList<std::pair<QString, int>> chosen;
                      // Each entry is a list of name and id. value() gives an invalid QVariant for
                      // an absent part, so a short entry becomes an empty name or id 0 instead of
                      // an index error.
                      for (const QVariant &entry : AAnswer.toList())
                        chosen << std::pair{entry.toList().value(0).toString(), entry.toList().value(1).toInt()};
                      ADone(chosen);
                    });
  };
  c.SmartPlaylist = [](QWidget *AOwner, std::function<void(const QString &, const QString &)> ADone) {
    OpenSyncChooser(QStringLiteral("SmartPlaylistChooser"), AOwner, QVariant(), QStringLiteral("Add Smart Playlist"),
                    [ADone](const QVariant &AAnswer) {
                      // By position: the file, then the name. An empty answer leaves both empty,
                      // and the callback drops an empty file.
                      const QVariantList answer = AAnswer.toList();
                      ADone(answer.value(0).toString(), answer.value(1).toString());
                    });
  };
  c.Tracks = [](QWidget *AOwner, std::function<void(const QStringList &, const QStringList &)> ADone) {
    OpenSyncChooser(QStringLiteral("LibraryTrackPicker"), AOwner, QVariant(), QStringLiteral("Add Folder/Files"),
                    [ADone](const QVariant &AAnswer) {
                      const QVariantList answer = AAnswer.toList();
                      ADone(answer.value(0).toStringList(), answer.value(1).toStringList());
                    });
  };
  c.Folder = [](QWidget *AOwner, const QString &AStart, std::function<void(const QString &)> ADone) {
    // Without a folder yet the browser opens on the user's home.
    TBrowseForFolderForm::SelectFolder(AOwner, AStart.trimmed().isEmpty() ? QDir::homePath() : AStart, true,
                                       [ADone](bool AOk, const QString &AFolder) {
                                         // Cancel ends here, so callers hear only of a confirmed
                                         // folder and need no flag of their own.
                                         if (AOk)
                                           ADone(AFolder);
                                       });
  };
  c.FolderRow = [](QWidget *AOwner, const TFRW_NodeInfo &ANode, std::function<void(const TFRW_NodeInfo &)> ADone) {
    OpenSyncChooser(QStringLiteral("FolderRowEditor"), AOwner, FolderRowToVariant(ANode),
                    QStringLiteral("Add Folder..."),
                    [ADone](const QVariant &AAnswer) { ADone(FolderRowFromVariant(AAnswer)); });
  };
  c.Template = [](QWidget *AOwner, TTemplateType AKind, bool ALoad, const QString &ADescription,
                  std::function<void(const QString &, const QString &)> ADone) {
    TSaveWizardTemplateDialogForm::OpenWizardTemplate(AOwner, AKind, ALoad, QString(), ADescription, std::move(ADone));
  };
  c.Ask = [](QWidget *, const QString &AText, bool ACancel) {
    const int answer = MessageDlg(AText, mtConfirmation,
                                  ACancel ? QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel
                                          : QMessageBox::Yes | QMessageBox::No);
    // Any answer other than yes or no becomes Cancel, even when no Cancel button was offered.
    // CloseWithQuestion then leaves the window open, and the questions about the folder structure
    // treat it like no.
    return answer == mrYes ? int(QMessageBox::Yes) : answer == mrNo ? int(QMessageBox::No) : int(QMessageBox::Cancel);
  };
  c.Tell = [](QWidget *, const QString &AText, int AType) { MessageDlg(AText, TMsgDlgType(AType), QMessageBox::Ok); };
  return c;
}

// Builds the widgets, connects them, fills the device box and then brings in the last template or
// the defaults. The order matters, because the last steps write to the controls and read the
// device list.
TDeviceSyncForm2008::TDeviceSyncForm2008(const TDeviceSyncServices &AServices, QWidget *AOwner,
                                         TDeviceSyncChoosers AChoosers)
    : TUIBaseForm(AOwner, QStringLiteral("DeviceSyncForm2008")), FServices(AServices), FChoosers(std::move(AChoosers))
{
  setWindowTitle(QStringLiteral("Device Synchronization"));
  ToolNameLabel()->setText(QStringLiteral("Device Synchronization"));
  HeaderInfoLabel()->setText(QStringLiteral(
      "Select the Playlists, Smart Playlists and Folders that you would like to synchronize with your device"));
  auto *layout = new QVBoxLayout(EmbedPanel());

  auto *templateRow = new QHBoxLayout;
  templateRow->addWidget(new QLabel(QStringLiteral("Template:"), EmbedPanel()));
  TemplateNameDynamicLabel = new QLabel(EmbedPanel());
  TemplateNameDynamicLabel->setObjectName(QStringLiteral("TemplateNameDynamicLabel"));
  templateRow->addWidget(TemplateNameDynamicLabel, 1);
  layout->addLayout(templateRow);

  auto *device = new QGroupBox(QStringLiteral("Device Settings"), EmbedPanel());
  auto *deviceLayout = new QVBoxLayout(device);
  auto *deviceRow = new QHBoxLayout;
  auto *deviceLabel = new QLabel(QStringLiteral("&Device:"), device);
  mbXPImageComboBox = new QComboBox(device);
  mbXPImageComboBox->setObjectName(QStringLiteral("mbXPImageComboBox"));
  mbXPImageComboBox->setAccessibleName(QStringLiteral("Device"));
  deviceLabel->setBuddy(mbXPImageComboBox);
  BrowseButton = new QPushButton(QStringLiteral("&Browse..."), device);
  BrowseButton->setObjectName(QStringLiteral("BrowseButton"));
  deviceRow->addWidget(deviceLabel);
  deviceRow->addWidget(mbXPImageComboBox, 1);
  deviceRow->addWidget(BrowseButton);
  deviceLayout->addLayout(deviceRow);
  DeleteCheckBox = new QCheckBox(
      QStringLiteral("Delete contents on the device/folder that do not exist in the synchronization list"), device);
  DeleteCheckBox->setObjectName(QStringLiteral("DeleteCheckBox"));
  deviceLayout->addWidget(DeleteCheckBox);
  layout->addWidget(device);

  PageControl = new QTabWidget(EmbedPanel());
  PageControl->setObjectName(QStringLiteral("PageControl"));
  layout->addWidget(PageControl, 1);

  const auto makeAction = [this](QToolBar *ABar, const char *AName, const QString &ACaption,
                                 void (TDeviceSyncForm2008::*AHandler)()) {
    auto *action = ABar->addAction(ACaption);
    action->setObjectName(QLatin1String(AName));
    connect(action, &QAction::triggered, this, [this, AHandler] { (this->*AHandler)(); });
    return action;
  };

  // Items to Synchronize
  ItemsTabSheet = new QWidget(PageControl);
  auto *itemsLayout = new QVBoxLayout(ItemsTabSheet);
  auto *itemsBar = new QToolBar(ItemsTabSheet);
  itemsBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  AddPlaylistAction = makeAction(itemsBar, "AddPlaylistAction", QStringLiteral("Add Playlist"),
                                 &TDeviceSyncForm2008::AddPlaylistActionExecute);
  AddPlaylistAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
  AddSmartPlaylistAction = makeAction(itemsBar, "AddSmartPlaylistAction", QStringLiteral("Add Smart Playlist"),
                                      &TDeviceSyncForm2008::AddSmartPlaylistActionExecute);
  AddActivePlaylistAction = makeAction(itemsBar, "AddActivePlaylistAction", QStringLiteral("Add Play Queue"),
                                       &TDeviceSyncForm2008::AddActivePlaylistActionExecute);
  AddActivePlaylistAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  AddFolderAction = makeAction(itemsBar, "AddFolderAction", QStringLiteral("Add Folder"),
                               &TDeviceSyncForm2008::AddFolderActionExecute);
  AddFolderFilesAction = makeAction(itemsBar, "AddFolderFilesAction", QStringLiteral("Add Folder/Files"),
                                    &TDeviceSyncForm2008::AddFolderFilesActionExecute);
  RemoveAction =
      makeAction(itemsBar, "RemoveAction", QStringLiteral("Remove"), &TDeviceSyncForm2008::RemoveActionExecute);
  VST = new QTreeWidget(ItemsTabSheet);
  VST->setObjectName(QStringLiteral("VST"));
  VST->setAccessibleName(QStringLiteral("Items to Synchronize"));
  VST->setHeaderHidden(true);
  VST->setRootIsDecorated(false);
  VST->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Lets eventFilter turn the Delete key in this list into Remove.
  VST->installEventFilter(this);
  itemsLayout->addWidget(itemsBar);
  itemsLayout->addWidget(VST, 1);
  PageControl->addTab(ItemsTabSheet, QStringLiteral("&Items to Synchronize"));

  // Destination Folder Structure
  FolderStructureTabSheet = new QWidget(PageControl);
  auto *folderLayout = new QVBoxLayout(FolderStructureTabSheet);
  auto *folderBar = new QToolBar(FolderStructureTabSheet);
  folderBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  NewDirAction =
      makeAction(folderBar, "NewDirAction", QStringLiteral("Add Folder..."), &TDeviceSyncForm2008::NewDirActionExecute);
  EditDirAction = makeAction(folderBar, "EditDirAction", QStringLiteral("Edit Folder..."),
                             &TDeviceSyncForm2008::EditDirActionExecute);
  RemoveDirAction = makeAction(folderBar, "RemoveDirAction", QStringLiteral("Remove Folder"),
                               &TDeviceSyncForm2008::RemoveDirActionExecute);
  MoveUpAction =
      makeAction(folderBar, "MoveUpAction", QStringLiteral("Move Up"), &TDeviceSyncForm2008::MoveUpActionExecute);
  MoveDownAction =
      makeAction(folderBar, "MoveDownAction", QStringLiteral("Move Down"), &TDeviceSyncForm2008::MoveDownActionExecute);
  ImportFRWTemplate = makeAction(folderBar, "ImportFRWTemplate", QStringLiteral("Import..."),
                                 &TDeviceSyncForm2008::ImportFRWTemplateExecute);
  ImportFRWTemplate->setToolTip(QStringLiteral("Import File Rename Wizard template"));
  ClearAction = makeAction(folderBar, "ClearAction", QStringLiteral("Clear"), &TDeviceSyncForm2008::ClearActionExecute);
  RenameStringTree = new QTreeWidget(FolderStructureTabSheet);
  RenameStringTree->setObjectName(QStringLiteral("RenameStringTree"));
  RenameStringTree->setAccessibleName(QStringLiteral("Destination Folder Structure"));
  RenameStringTree->setHeaderHidden(true);
  connect(RenameStringTree, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateFolderActions(); });
  connect(RenameStringTree, &QTreeWidget::itemDoubleClicked, this, [this] { EditDirActionExecute(); });
  folderLayout->addWidget(folderBar);
  folderLayout->addWidget(RenameStringTree, 1);
  PageControl->addTab(FolderStructureTabSheet, QStringLiteral("Destination &Folder Structure"));

  // Advanced: the MTP players' pictures, or the folder's in their place
  AdvancedTabSheet = new QWidget(PageControl);
  auto *advancedLayout = new QVBoxLayout(AdvancedTabSheet);
  // This panel and ImageHintPanel share the page; RadioHandler shows one of them according to the
  // target.
  MTPPicturePanel = new QWidget(AdvancedTabSheet);
  auto *mtpLayout = new QVBoxLayout(MTPPicturePanel);
  TransferImagesCheckBox = new QCheckBox(QStringLiteral("Synchronize Pictures"), MTPPicturePanel);
  TransferImagesCheckBox->setObjectName(QStringLiteral("TransferImagesCheckBox"));
  // Radio buttons with the same parent exclude each other, so separate parents keep the three
  // pairs for players, folders and iPods independent.
  ThumbnailsRadioButton = new QRadioButton(QStringLiteral("Album thumbnails"), MTPPicturePanel);
  ThumbnailsRadioButton->setObjectName(QStringLiteral("ThumbnailsRadioButton"));
  OriginalPicturesRadioButton = new QRadioButton(QStringLiteral("Original pictures "), MTPPicturePanel);
  OriginalPicturesRadioButton->setObjectName(QStringLiteral("OriginalPicturesRadioButton"));
  auto *mtpNote = new QLabel(
      QStringLiteral(
          "Thumbnails will be transfered if Original pictures is selected and the original picture is not available"),
      MTPPicturePanel);
  mtpNote->setWordWrap(true);
  mtpLayout->addWidget(TransferImagesCheckBox);
  mtpLayout->addWidget(ThumbnailsRadioButton);
  mtpLayout->addWidget(OriginalPicturesRadioButton);
  mtpLayout->addWidget(mtpNote);
  ImageHintPanel = new QWidget(AdvancedTabSheet);
  ImageHintPanel->setObjectName(QStringLiteral("ImageHintPanel"));
  auto *folderPictures = new QVBoxLayout(ImageHintPanel);
  TransferImagesFolderModeCheckBox = new QCheckBox(QStringLiteral("Synchronize Pictures"), ImageHintPanel);
  TransferImagesFolderModeCheckBox->setObjectName(QStringLiteral("TransferImagesFolderModeCheckBox"));
  FMThumbnailsRadioButton = new QRadioButton(QStringLiteral("Album thumbnails"), ImageHintPanel);
  FMThumbnailsRadioButton->setObjectName(QStringLiteral("FMThumbnailsRadioButton"));
  FMOriginalRadioButton = new QRadioButton(QStringLiteral("Original pictures "), ImageHintPanel);
  FMOriginalRadioButton->setObjectName(QStringLiteral("FMOriginalRadioButton"));
  auto *renameRow = new QHBoxLayout;
  auto *renameLabel = new QLabel(QStringLiteral("Rename pictures to:"), ImageHintPanel);
  RenameImagesToEdit = new QLineEdit(ImageHintPanel);
  RenameImagesToEdit->setObjectName(QStringLiteral("RenameImagesToEdit"));
  renameLabel->setBuddy(RenameImagesToEdit);
  renameRow->addWidget(renameLabel);
  renameRow->addWidget(RenameImagesToEdit, 1);
  auto *renameNote = new QLabel(
      QStringLiteral("Select the resulting name (without extension) (Leave blank to keep the current filename)"),
      ImageHintPanel);
  renameNote->setWordWrap(true);
  auto *convertRow = new QHBoxLayout;
  auto *convertLabel = new QLabel(QStringLiteral("Convert pictures to:"), ImageHintPanel);
  ConvertImagesToComboBox = new QComboBox(ImageHintPanel);
  ConvertImagesToComboBox->setObjectName(QStringLiteral("ConvertImagesToComboBox"));
  ConvertImagesToComboBox->addItems(SyncPictureFormats());
  convertLabel->setBuddy(ConvertImagesToComboBox);
  convertRow->addWidget(convertLabel);
  convertRow->addWidget(ConvertImagesToComboBox, 1);
  folderPictures->addWidget(TransferImagesFolderModeCheckBox);
  folderPictures->addWidget(FMThumbnailsRadioButton);
  folderPictures->addWidget(FMOriginalRadioButton);
  folderPictures->addLayout(renameRow);
  folderPictures->addWidget(renameNote);
  folderPictures->addLayout(convertRow);
  advancedLayout->addWidget(MTPPicturePanel);
  advancedLayout->addWidget(ImageHintPanel);
  advancedLayout->addStretch(1);
  PageControl->addTab(AdvancedTabSheet, QStringLiteral("Ad&vanced"));

  // Advanced for iPods
  IpodAdvancedTabSheet = new QWidget(PageControl);
  IpodAdvancedTabSheet->setObjectName(QStringLiteral("IpodAdvancedTabSheet"));
  auto *ipodLayout = new QVBoxLayout(IpodAdvancedTabSheet);
  IpodSyncPicturesCheckBox = new QCheckBox(QStringLiteral("Synchronize Pictures"), IpodAdvancedTabSheet);
  IpodSyncPicturesCheckBox->setObjectName(QStringLiteral("IpodSyncPicturesCheckBox"));
  IPodThumbnailsRadioButton = new QRadioButton(QStringLiteral("Album thumbnails"), IpodAdvancedTabSheet);
  IPodThumbnailsRadioButton->setObjectName(QStringLiteral("IPodThumbnailsRadioButton"));
  IPodOriginalPicturesRadioButton = new QRadioButton(QStringLiteral("Original pictures "), IpodAdvancedTabSheet);
  IPodOriginalPicturesRadioButton->setObjectName(QStringLiteral("IPodOriginalPicturesRadioButton"));
  auto *ipodConvertRow = new QHBoxLayout;
  ConvertIPodPicsToComboBox = new QComboBox(IpodAdvancedTabSheet);
  ConvertIPodPicsToComboBox->setObjectName(QStringLiteral("ConvertIPodPicsToComboBox"));
  ConvertIPodPicsToComboBox->addItems(SyncPictureFormats());
  ipodConvertRow->addWidget(new QLabel(QStringLiteral("Convert pictures to:"), IpodAdvancedTabSheet));
  ipodConvertRow->addWidget(ConvertIPodPicsToComboBox, 1);
  EjectIpodCheckBox = new QCheckBox(QStringLiteral("Eject the device after synchronization "), IpodAdvancedTabSheet);
  EjectIpodCheckBox->setObjectName(QStringLiteral("EjectIpodCheckBox"));
  ipodLayout->addWidget(IpodSyncPicturesCheckBox);
  ipodLayout->addWidget(IPodThumbnailsRadioButton);
  ipodLayout->addWidget(IPodOriginalPicturesRadioButton);
  ipodLayout->addLayout(ipodConvertRow);
  ipodLayout->addWidget(EjectIpodCheckBox);
  ipodLayout->addStretch(1);
  // The page is a child of the tab widget without being a tab yet, so it would show over the
  // others. RadioHandler adds it when an iPod is chosen.
  IpodAdvancedTabSheet->hide();

  LoadButton = new QPushButton(QStringLiteral("&Load"), this);
  LoadButton->setObjectName(QStringLiteral("LoadButton"));
  SaveButton = new QPushButton(QStringLiteral("&Save"), this);
  SaveButton->setObjectName(QStringLiteral("SaveButton"));
  DeviceOptionsButton = new QPushButton(QStringLiteral("&Options..."), this);
  DeviceOptionsButton->setObjectName(QStringLiteral("DeviceOptionsButton"));
  SynchronizeButton = new QPushButton(QStringLiteral("S&ynchronize"), this);
  SynchronizeButton->setObjectName(QStringLiteral("SynchronizeButton"));
  CancelDialogButton = new QPushButton(QStringLiteral("Cancel"), this);
  CancelDialogButton->setObjectName(QStringLiteral("CancelButton"));
  ButtonBar()->addWidget(LoadButton);
  ButtonBar()->addWidget(SaveButton);
  ButtonBar()->addWidget(DeviceOptionsButton);
  ButtonBar()->addStretch(1);
  ButtonBar()->addWidget(SynchronizeButton);
  ButtonBar()->addWidget(CancelDialogButton);
  // Dialog buttons are auto-default in Qt, so Enter would press the focused one. This runs after
  // they all exist and leaves Enter to Synchronize.
  for (QPushButton *button : findChildren<QPushButton *>())
    button->setAutoDefault(false);
  SynchronizeButton->setDefault(true);

  connect(LoadButton, &QPushButton::clicked, this, [this] { LoadActionExecute(); });
  connect(SaveButton, &QPushButton::clicked, this, [this] { SaveActionExecute(); });
  connect(DeviceOptionsButton, &QPushButton::clicked, this, [this] { DeviceOptionsActionExecute(); });
  connect(BrowseButton, &QPushButton::clicked, this, [this] { BrowseActionExecute(); });
  connect(SynchronizeButton, &QPushButton::clicked, this, [this] { SynchronizeExecute(); });
  connect(CancelDialogButton, &QPushButton::clicked, this, [this] { reject(); });
  // While the window is built or a template loaded, the index moves before the rest is set; those
  // paths call RadioHandler themselves at the end.
  connect(mbXPImageComboBox, &QComboBox::currentIndexChanged, this, [this] {
    if (!FLoading)
      RadioHandler();
  });
  // Changes on the Advanced pages count as changes of the window.
  for (QAbstractButton *box : std::initializer_list<QAbstractButton *>{
           TransferImagesCheckBox, ThumbnailsRadioButton, OriginalPicturesRadioButton, TransferImagesFolderModeCheckBox,
           FMThumbnailsRadioButton, FMOriginalRadioButton, IpodSyncPicturesCheckBox, IPodThumbnailsRadioButton,
           IPodOriginalPicturesRadioButton, EjectIpodCheckBox})
    connect(box, &QAbstractButton::toggled, this, [this] { AdvancedChanged(); });
  // textEdited, and activated below, come from the user only, so setting the text or the index
  // from code does not count as a change.
  connect(RenameImagesToEdit, &QLineEdit::textEdited, this, [this] { AdvancedChanged(); });
  for (QComboBox *box : {ConvertImagesToComboBox, ConvertIPodPicsToComboBox})
    connect(box, &QComboBox::activated, this, [this] { AdvancedChanged(); });

  // Holds back RadioHandler and the changed flag while the box is filled and the controls get
  // their first values.
  FLoading = true;
  BuildDeviceList();
  // The players are listed on a worker: a list that arrives later refills the box.
  if (FServices.MTP)
    FServices.MTP->SetListChanged([this] { BuildDeviceList(); });
  // The last template opens again if its file still exists; otherwise the window starts as a new
  // template, with original pictures chosen for players, folders and iPods alike.
  const QString last = Glo()->Reg()->PREFS_LastDSTemplate();
  if (!last.isEmpty() && QFileInfo(last).isFile()) {
    FLoading = false;
    LoadTemplateIntoWindow(last);
  } else {
    // Template fields and controls are set side by side, since StoreWindowIntoTemplate later reads
    // the controls and would overwrite fields that differ.
    FActiveTemplate.TransferImagesIPodMode = true;
    FActiveTemplate.TransferThumbnailsIPodMode = false;
    FActiveTemplate.ConvertImagesToIPod = 0;
    FActiveTemplate.TransferThumbnails = false;
    FActiveTemplate.TransferThumbnailsFolderMode = false;
    FActiveTemplate.ConvertImagesTo = 0;
    IpodSyncPicturesCheckBox->setChecked(true);
    IPodOriginalPicturesRadioButton->setChecked(true);
    OriginalPicturesRadioButton->setChecked(true);
    FMOriginalRadioButton->setChecked(true);
    TemplateNameDynamicLabel->setText(SyncMiscText(480, "New Template"));
    TemplateNameDynamicLabel->setToolTip(TemplateNameDynamicLabel->text());
    mbXPImageComboBox->setCurrentIndex(FDevices.isEmpty() ? -1 : 0);
    FActiveTemplate.FolderTemplate().CreateDefaultTemplate();
    ShowFolderStructure();
    FLoading = false;
    // The index was set with FLoading on, so the pages have to be fitted to the target by hand.
    RadioHandler();
  }
  // Filling the controls is no change by the user; edits count from here on.
  FFormChanged = false;
  AfterConstruction();
  SizeBeforeShowing(this, QSize(780, 620));
}

TDeviceSyncForm2008::~TDeviceSyncForm2008()
{
  // The callback holds this window, so it must be taken back before the window goes, or a later
  // change of the player list would call into a destroyed object.
  if (FServices.MTP)
    FServices.MTP->SetListChanged({});
}

// Reads the targets anew and refills the box, at the start and whenever the MTP manager reports a
// change. FDevices and the box get the same entries in the same order, because other methods index
// one with a position in the other.
void TDeviceSyncForm2008::BuildDeviceList()
{
  FDevices =
      BuildSyncDeviceList(FServices.MTP, FServices.IPods,
                          FSelectedSyncFolder.trimmed().isEmpty() ? QStringLiteral("Browse...") : FSelectedSyncFolder);
  // clear() and the first addItem() move the current index, and each move could otherwise run
  // RadioHandler on a half-filled box.
  const QSignalBlocker block(mbXPImageComboBox);
  const int chosen = mbXPImageComboBox->currentIndex();
  const QString chosenID = mbXPImageComboBox->currentData().toString();
  mbXPImageComboBox->clear();
  for (const TSyncDeviceEntry &entry : FDevices) {
    QIcon icon = entry.IconFile.isEmpty() ? QIcon() : QIcon(entry.IconFile);
    const TResourceDataModule *resources = TResourceDataModule::Instance();
    if (icon.isNull() && resources && entry.Image < resources->MTPPngImageList.Count())
      icon = resources->MTPPngImageList.Icon(entry.Image);
    mbXPImageComboBox->addItem(icon, entry.Caption, entry.ID);
  }
  // The entry chosen stays chosen when players come or go before it.
  const int again = chosenID.isEmpty() ? -1 : mbXPImageComboBox->findData(chosenID);
  // With X and Y listed and Y chosen at 1, a new player in front moves Y to 2 and findData follows
  // it. A target that has gone leaves the choice at the same position, or at none when the list
  // has become too short.
  mbXPImageComboBox->setCurrentIndex(again >= 0 ? again : chosen < mbXPImageComboBox->count() ? chosen : -1);
}

// The folder target is the last entry: with two players the list has three entries and index 2 is
// the folder. An empty list is tested first, as size - 1 would then equal the -1 of an empty box.
bool TDeviceSyncForm2008::IsFolderTargetSelected() const
{
  return !FDevices.isEmpty() && mbXPImageComboBox->currentIndex() == int(FDevices.size()) - 1;
}

// The iPod's number comes out of the entry's ID, not out of its position. No choice and the folder
// target give -1, and callers take any negative result as not an iPod.
int TDeviceSyncForm2008::GetSelectedIpodIndex() const
{
  const int chosen = mbXPImageComboBox->currentIndex();
  if (chosen < 0 || IsFolderTargetSelected())
    return -1;
  return SyncIpodIndexOf(FDevices.at(chosen).ID);
}

void TDeviceSyncForm2008::SelectDevice(int AIndex)
{
  mbXPImageComboBox->setCurrentIndex(AIndex);
}

// Renames the folder entry in FDevices and in the box together, which relies on it being the last
// of both. The folder itself is kept even without a list, and BuildDeviceList uses it for the
// caption when it next runs.
void TDeviceSyncForm2008::SetSelectedSyncFolder(const QString &AFolder)
{
  FSelectedSyncFolder = AFolder;
  if (!FDevices.isEmpty()) {
    const QString caption = AFolder.trimmed().isEmpty() ? QStringLiteral("Browse...") : AFolder;
    FDevices.last().Caption = caption;
    mbXPImageComboBox->setItemText(int(FDevices.size()) - 1, caption);
  }
}

// Fits the window to the chosen target. A folder enables Browse and shows the folder's picture
// panel; an iPod gets its own Advanced page in place of the folder structure and the general
// Advanced page. It depends on the current choice only, so running it twice does no harm.
void TDeviceSyncForm2008::RadioHandler()
{
  const bool folder = IsFolderTargetSelected();
  const bool ipod = GetSelectedIpodIndex() >= 0;
  BrowseButton->setEnabled(folder);
  ImageHintPanel->setVisible(folder);
  MTPPicturePanel->setVisible(!folder);
  DeviceOptionsButton->setEnabled(true);
  // The items page at 0 stays. removeTab takes a page out without deleting it, so the page
  // pointers remain valid for the addTab calls below.
  while (PageControl->count() > 1)
    PageControl->removeTab(1);
  // A page out of the tabs is hidden, else it shows through the page in front.
  for (QWidget *page : {FolderStructureTabSheet, AdvancedTabSheet, IpodAdvancedTabSheet})
    page->hide();
  if (ipod) {
    PageControl->addTab(IpodAdvancedTabSheet, QStringLiteral("Ad&vanced"));
  } else {
    PageControl->addTab(FolderStructureTabSheet, QStringLiteral("Destination &Folder Structure"));
    PageControl->addTab(AdvancedTabSheet, QStringLiteral("Ad&vanced"));
  }
  PageControl->setCurrentIndex(0);
}

void TDeviceSyncForm2008::AdvancedChanged()
{
  // setChecked raises toggled as well; FLoading tells such a change from one made by the user.
  if (!FLoading)
    FFormChanged = true;
}

// ---- items

void TDeviceSyncForm2008::AddItem(TDeviceSyncType AType, int AID, const QString &AFilename, const QString &ADescription)
{
  FActiveTemplate.AddDevice(AType, AID, ADescription, AFilename);
}

// Runs after items have been added or removed: it marks the template unsaved, which makes
// SynchronizeExecute ask about saving, and rebuilds the list.
void TDeviceSyncForm2008::ItemsChanged()
{
  FActiveTemplate.Saved = false;
  ShowItems();
}

// One top-level row per item in the template's order; RemoveActionExecute relies on row number and
// item number being equal.
void TDeviceSyncForm2008::ShowItems()
{
  VST->clear();
  for (const TDeviceItem &item : FActiveTemplate.Items()) {
    auto *row = new QTreeWidgetItem(VST, {SyncItemCaption(item)});
    row->setIcon(0, SyncItemIcon(SyncItemImage(item.DeviceType)));
  }
}

void TDeviceSyncForm2008::AddPlaylistActionExecute()
{
  if (!FChoosers.Playlists)
    return;
  // The chooser may answer after this window is gone, so the callback tests a weak pointer. The
  // other choosers are used the same way.
  FChoosers.Playlists(this, [self = QPointer(this)](const QList<std::pair<QString, int>> &AChosen) {
    if (!self)
      return;
    for (const auto &[name, id] : AChosen) {
      // A playlist already in the template, or chosen twice, is recognised by its database id and
      // skipped. The items are read anew on each pass, so one added a moment ago counts too.
      const QList<TDeviceItem> &items = self->FActiveTemplate.Items();
      if (std::none_of(items.cbegin(), items.cend(), [id = id](const TDeviceItem &AItem) {
            return AItem.DeviceType == dstPlaylist && AItem.DatabaseID == id;
          }))
        self->AddItem(dstPlaylist, id, name, QString());
    }
    self->ItemsChanged();
  });
}

void TDeviceSyncForm2008::AddSmartPlaylistActionExecute()
{
  if (!FChoosers.SmartPlaylist)
    return;
  FChoosers.SmartPlaylist(this, [self = QPointer(this)](const QString &AFile, const QString &AName) {
    if (!self || AFile.isEmpty())
      return;
    self->AddItem(dstSmartPlaylist, 0, AFile, AName);
    self->ItemsChanged();
  });
}

void TDeviceSyncForm2008::AddActivePlaylistActionExecute()
{
  const QList<TDeviceItem> &items = FActiveTemplate.Items();
  if (std::any_of(items.cbegin(), items.cend(),
                  [](const TDeviceItem &AItem) { return AItem.DeviceType == dstActivePlaylist; })) {
    FChoosers.Tell(this, SyncText(25, "The play queue is in the list already."), mtInformation);
    return;
  }
  // The queue is stored without id or file; its tracks are looked up through QueueFiles for the
  // run.
  AddItem(dstActivePlaylist, 0, QString(), QString());
  ItemsChanged();
}

void TDeviceSyncForm2008::AddFolderActionExecute()
{
  // A folder chosen in the folder browser becomes a folder item.
  if (!FChoosers.Folder)
    return;
  FChoosers.Folder(this, QString(), [self = QPointer(this)](const QString &AFolder) {
    if (!self || AFolder.trimmed().isEmpty())
      return;
    self->AddItem(dstFolder, 0, AFolder, QString());
    self->ItemsChanged();
  });
}

void TDeviceSyncForm2008::AddFolderFilesActionExecute()
{
  if (!FChoosers.Tracks)
    return;
  FChoosers.Tracks(this, [self = QPointer(this)](const QStringList &AFolders, const QStringList &AFiles) {
    if (!self)
      return;
    for (const QString &folder : AFolders)
      self->AddItem(dstFolder, 0, folder, QString());
    QStringList seen;
    for (const QString &file : AFiles)
      if (!seen.contains(file)) {
        seen << file;
        self->AddItem(dstFile, 0, file, QString());
      }
    self->ItemsChanged();
  });
}

void TDeviceSyncForm2008::RemoveActionExecute()
{
  QList<int> rows;
  for (QTreeWidgetItem *item : VST->selectedItems())
    rows << VST->indexOfTopLevelItem(item);
  if (rows.isEmpty())
    return;
  // Deleted from the bottom up, since each deletion shifts the rows after it: with 1 and 3
  // selected, removing 1 first would make 3 the item that was at 4.
  std::sort(rows.begin(), rows.end(), std::greater<>());
  for (const int row : rows)
    FActiveTemplate.DeleteItem(row);
  ItemsChanged();
}

// ---- folder structure

QString TDeviceSyncForm2008::FolderRowCaption(const TFRW_NodeInfo &ANode) const
{
  QString caption;
  for (int i = 0; i < ANode.Count(); ++i) {
    const TFRW_Field &f = ANode.Field[size_t(i)];
    QString name = FFRWParserObject.GetTranslatedByKey(f.Name);
    if (name.isEmpty())
      name = f.Name;
    // The three parts go into one arg call, so percent signs in a prefix are left alone. A field
    // shown as Artist with the suffix " - " and a limit of 3 reads "{Artist} - (3)".
    caption += QStringLiteral("%1{%2}%3").arg(f.Prefix, name, f.Suffix);
    if (f.LimitLength > 0)
      caption += QStringLiteral("(%1)").arg(f.LimitLength);
  }
  return caption;
}

// Each row is the only child of the one before, so row 2 is the first child of the first child of
// the top item. Past the end child(0) gives null, the loop stops and null is returned.
QTreeWidgetItem *TDeviceSyncForm2008::FolderRowItem(int ARow) const
{
  QTreeWidgetItem *item = RenameStringTree->topLevelItem(0);
  for (int i = 0; item && i < ARow; ++i)
    item = item->child(0);
  return item;
}

int TDeviceSyncForm2008::SelectedFolderRow() const
{
  const QList<QTreeWidgetItem *> selected = RenameStringTree->selectedItems();
  if (selected.isEmpty())
    return -1;
  // The depth is the row number: the top item has no parent and is row 0, an item with two
  // ancestors is row 2.
  int row = 0;
  for (QTreeWidgetItem *item = selected.first()->parent(); item; item = item->parent())
    ++row;
  return row;
}

// A row that does not exist leaves nothing selected; the actions are updated either way.
void TDeviceSyncForm2008::SelectFolderRow(int ARow)
{
  RenameStringTree->clearSelection();
  if (QTreeWidgetItem *item = FolderRowItem(ARow)) {
    item->setSelected(true);
    RenameStringTree->setCurrentItem(item);
  }
  UpdateFolderActions();
}

// Reads the rows from the template and rebuilds the tree as a chain, each item the child of the
// last. FFolderRows is overwritten, so a change made there has to go through StoreFolderStructure
// first or it is lost. The new items carry no selection; callers that want one use SelectFolderRow
// afterwards.
void TDeviceSyncForm2008::ShowFolderStructure()
{
  const TFRW_Template &t = FActiveTemplate.FolderTemplate().Template();
  FFolderRows.clear();
  for (int row = 0; row < t.FolderRowCount(); ++row)
    FFolderRows << t.DirFields[size_t(row)];
  RenameStringTree->clear();
  QTreeWidgetItem *parent = nullptr;
  for (const TFRW_NodeInfo &node : FFolderRows) {
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(RenameStringTree);
    item->setText(0, FolderRowCaption(node));
    item->setIcon(0, SyncItemIcon(88));
    parent = item;
  }
  RenameStringTree->expandAll();
  UpdateFolderActions();
}

// Writes the working rows into the template. The old structure is cleared first, so that removed
// rows do not stay behind the new last one; rows beyond kFRWMaxFolderRows are left out.
void TDeviceSyncForm2008::StoreFolderStructure()
{
  TFRW_TemplateHandling &folders = FActiveTemplate.FolderTemplate();
  folders.ClearObject();
  TFRW_Template &t = folders.Template();
  for (int row = 0; row < int(FFolderRows.size()) && row < kFRWMaxFolderRows; ++row)
    t.DirFields[size_t(row)] = FFolderRows.at(row);
}

// Row 0 can be edited and moved down, but neither removed nor moved up. With three rows and row 2
// selected Move Down is off, as 2 + 1 is not below 3.
void TDeviceSyncForm2008::UpdateFolderActions()
{
  const int row = SelectedFolderRow();
  const int rows = int(FFolderRows.size());
  EditDirAction->setEnabled(row >= 0);
  RemoveDirAction->setEnabled(row > 0);
  MoveUpAction->setEnabled(row > 0);
  MoveDownAction->setEnabled(row >= 0 && row + 1 < rows);
  ClearAction->setEnabled(rows > 0);
}

void TDeviceSyncForm2008::NewDirActionExecute()
{
  if (!FChoosers.FolderRow)
    return;
  FChoosers.FolderRow(this, TFRW_NodeInfo(), [self = QPointer(this)](const TFRW_NodeInfo &ANode) {
    // An answer without fields is ignored, as is one that would exceed the maximum number of rows.
    // A new row goes to the end, thus inside the deepest folder.
    if (!self || ANode.Count() == 0 || self->FFolderRows.size() >= kFRWMaxFolderRows)
      return;
    self->FFolderRows << ANode;
    // Store, show, select, in this order: showing reads the template, and selecting needs the new
    // tree items.
    self->StoreFolderStructure();
    self->ShowFolderStructure();
    self->SelectFolderRow(int(self->FFolderRows.size()) - 1);
    self->FFormChanged = true;
  });
}

void TDeviceSyncForm2008::EditDirActionExecute()
{
  const int row = SelectedFolderRow();
  if (row < 0 || !FChoosers.FolderRow)
    return;
  FChoosers.FolderRow(this, FFolderRows.at(row), [self = QPointer(this), row](const TFRW_NodeInfo &ANode) {
    // The row number dates from before the editor opened, so it is checked again against the rows
    // there are now.
    if (!self || row >= int(self->FFolderRows.size()) || ANode.Count() == 0)
      return;
    // Only the working rows change here; the template gets them at the next StoreFolderStructure,
    // which StoreWindowIntoTemplate calls before a save or a run.
    self->FFolderRows[row] = ANode;
    self->FolderRowItem(row)->setText(0, self->FolderRowCaption(ANode));
    self->FFormChanged = true;
  });
}

void TDeviceSyncForm2008::RemoveDirActionExecute()
{
  const int row = SelectedFolderRow();
  if (row <= 0)
    return;
  if (FChoosers.Ask(this, SyncFRWDialog(16, "Do you want to remove the selected folder?"), false) != QMessageBox::Yes)
    return;
  // Only the last row goes: the rows are a chain, each folder inside the one before it.
  if (row != int(FFolderRows.size()) - 1)
    return;
  FFolderRows.removeAt(row);
  StoreFolderStructure();
  ShowFolderStructure();
  FFormChanged = true;
}

void TDeviceSyncForm2008::MoveUpActionExecute()
{
  const int row = SelectedFolderRow();
  if (row <= 0)
    return;
  // Swaps the contents of two levels while the chain keeps its shape: rows A, B, C with C moved up
  // become A, C, B, and the selection follows to row 1.
  FFolderRows.swapItemsAt(row, row - 1);
  StoreFolderStructure();
  ShowFolderStructure();
  SelectFolderRow(row - 1);
  FFormChanged = true;
}

void TDeviceSyncForm2008::MoveDownActionExecute()
{
  const int row = SelectedFolderRow();
  if (row < 0 || row + 1 >= int(FFolderRows.size()))
    return;
  FFolderRows.swapItemsAt(row, row + 1);
  StoreFolderStructure();
  ShowFolderStructure();
  SelectFolderRow(row + 1);
  FFormChanged = true;
}

void TDeviceSyncForm2008::ClearActionExecute()
{
  if (FFolderRows.isEmpty())
    return;
  if (FChoosers.Ask(this, SyncFRWDialog(30, "Do you want to clear the folder structure?"), false) != QMessageBox::Yes)
    return;
  // Clearing leads back to the default structure, not to an empty one.
  FActiveTemplate.FolderTemplate().ClearObject();
  FActiveTemplate.FolderTemplate().CreateDefaultTemplate();
  ShowFolderStructure();
  FFormChanged = true;
}

void TDeviceSyncForm2008::ImportFRWTemplateExecute()
{
  if (!FChoosers.Template)
    return;
  FChoosers.Template(this, ttFRW, true, QString(), [self = QPointer(this)](const QString &AFile, const QString &) {
    if (!self || AFile.isEmpty())
      return;
    try {
      // A file that cannot be loaded is reported and ends the import; the tree keeps what it shows
      // and the window does not count as changed.
      self->FActiveTemplate.FolderTemplate().LoadTemplate(AFile);
    } catch (const std::exception &AError) {
      self->FChoosers.Tell(self, QString::fromUtf8(AError.what()), mtError);
      return;
    }
    self->ShowFolderStructure();
    self->FFormChanged = true;
  });
}

// ---- target, options, templates

void TDeviceSyncForm2008::BrowseActionExecute()
{
  if (!FChoosers.Folder)
    return;
  FChoosers.Folder(this, FSelectedSyncFolder, [self = QPointer(this)](const QString &AFolder) {
    if (!self)
      return;
    // First the caption, then the choice. If the folder entry was current already, SelectDevice
    // changes no index and raises no signal, hence the direct RadioHandler call.
    self->SetSelectedSyncFolder(AFolder);
    self->FFormChanged = true;
    self->SelectDevice(int(self->FDevices.size()) - 1);
    self->RadioHandler();
  });
}

// The masks of the chosen target: a folder's come from the template itself, an iPod's are fixed, a
// player's come from the MTP manager. Without a choice or a manager the list is empty. AIsIpod is
// set on every path, so callers need not prepare it.
QStringList TDeviceSyncForm2008::TargetMasks(bool &AIsIpod) const
{
  AIsIpod = false;
  const int chosen = mbXPImageComboBox->currentIndex();
  if (chosen < 0)
    return {};
  if (IsFolderTargetSelected())
    return FActiveTemplate.SupportedFileFormats.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  if (GetSelectedIpodIndex() >= 0) {
    AIsIpod = true;
    return QString::fromLatin1(kIpodMasks).split(QLatin1Char(';'));
  }
  // The box index goes to the manager as the player's index, which holds only while the MTP
  // players head the list.
  return FServices.MTP ? FServices.MTP->SupportedMasks(chosen) : QStringList();
}

void TDeviceSyncForm2008::DeviceOptionsActionExecute()
{
  if (mbXPImageComboBox->currentIndex() < 0) {
    FChoosers.Tell(this, SyncText(13, "Choose a device first."), mtInformation);
    return;
  }
  bool ipod = false;
  const QStringList masks = TargetMasks(ipod);
  TDeviceOptionsForm::DeviceOptions(FActiveTemplate, masks, ipod, this);
}

// Gives a template without formats its options before it is saved, as if the options window had
// been opened and confirmed; a template with formats is left alone. A folder takes its masks from
// the template, which has none at this point, so kDefaultFolderFormats stands in, as it does for a
// player that reports none.
void TDeviceSyncForm2008::FillDefaultOptions()
{
  if (!FActiveTemplate.SupportedFileFormats.isEmpty())
    return;
  bool ipod = false;
  QStringList masks = TargetMasks(ipod);
  if (masks.isEmpty())
    masks = QString::fromLatin1(kDefaultFolderFormats).split(QLatin1Char(';'));
  TDeviceOptionsForm::CreateDefaultOptions(FActiveTemplate, masks, ipod);
}

// Loads a template, sets the controls from it and puts back the items that still exist. FLoading
// is on meanwhile, so the setChecked calls neither mark a change nor rebuild the pages;
// RadioHandler runs once at the end.
void TDeviceSyncForm2008::LoadTemplateIntoWindow(const QString &AFilename)
{
  FLoading = true;
  FActiveTemplate.LoadTemplate(AFilename);
  Glo()->Reg()->SetPREFS_LastDSTemplate(AFilename);
  SetSelectedSyncFolder(FActiveTemplate.DevicePath);
  // The target is found by its stored ID. If it is not in the list the index stays -1, the box
  // shows nothing and ValidateSettings asks for a device.
  int chosen = -1;
  for (int i = 0; i < int(FDevices.size()); ++i)
    if (FDevices.at(i).ID == FActiveTemplate.Serial)
      chosen = i;
  SelectDevice(chosen);
  const TDeviceSyncTemplate &t = FActiveTemplate;
  DeleteCheckBox->setChecked(t.DeleteContentsNotPartOfSync);
  TransferImagesCheckBox->setChecked(t.TransferImages);
  (t.TransferThumbnails ? ThumbnailsRadioButton : OriginalPicturesRadioButton)->setChecked(true);
  TransferImagesFolderModeCheckBox->setChecked(t.TransferImagesFolderMode);
  (t.TransferThumbnailsFolderMode ? FMThumbnailsRadioButton : FMOriginalRadioButton)->setChecked(true);
  RenameImagesToEdit->setText(t.RenameImageToName);
  ConvertImagesToComboBox->setCurrentIndex(std::clamp(t.ConvertImagesTo, 0, 3));
  IpodSyncPicturesCheckBox->setChecked(t.TransferImagesIPodMode);
  (t.TransferThumbnailsIPodMode ? IPodThumbnailsRadioButton : IPodOriginalPicturesRadioButton)->setChecked(true);
  ConvertIPodPicsToComboBox->setCurrentIndex(std::clamp(t.ConvertImagesToIPod, 0, 3));
  EjectIpodCheckBox->setChecked(t.EjectIpodAfterSync);
  TemplateNameDynamicLabel->setText(t.Description);
  TemplateNameDynamicLabel->setToolTip(t.Description);

  // Only the items that still exist come back; the play queue always does.
  const bool saved = FActiveTemplate.Saved;
  // A copy, taken before Clear() empties the template; the items are then added back one by one.
  const QList<TDeviceItem> items = FActiveTemplate.Items();
  FActiveTemplate.Clear();
  // The PlaylistExists service decides when it is set, otherwise the module behind Queue. With
  // neither, no playlist can be confirmed and the playlists drop out.
  const auto playlistExists = [this](int AID) {
    if (FServices.PlaylistExists)
      return FServices.PlaylistExists(AID);
    TPLSDataModule *queue = FServices.Queue ? FServices.Queue() : nullptr;
    return queue && queue->PlaylistExists(AID);
  };
  for (const TDeviceItem &item : items) {
    bool keep = false;
    switch (item.DeviceType) {
    case dstPlaylist:
      keep = playlistExists(item.DatabaseID);
      break;
    case dstSmartPlaylist:
    case dstFile:
      keep = QFileInfo(item.Filename).isFile();
      break;
    case dstFolder:
      keep = QFileInfo(item.Filename).isDir();
      break;
    case dstActivePlaylist:
      keep = true;
      break;
    case dstUndefined:
      break;
    }
    if (keep)
      FActiveTemplate.AddDevice(item.DeviceType, item.DatabaseID, item.Description, item.Filename);
  }
  // Saved is put back only if nothing was dropped. Of five items with one file gone four return,
  // the template counts as unsaved and Synchronize asks about saving.
  FActiveTemplate.Saved = saved && FActiveTemplate.Count() == int(items.size());
  ShowItems();
  ShowFolderStructure();
  FLoading = false;
  RadioHandler();
}

// Copies the controls into the template; the items are in it already. Saving and running both
// begin with this, so a new control needs its line here and its counterpart in
// LoadTemplateIntoWindow.
void TDeviceSyncForm2008::StoreWindowIntoTemplate()
{
  TDeviceSyncTemplate &t = FActiveTemplate;
  // Taken now and restored at the end, so that copying the controls does not alter whether the
  // template counts as saved.
  const bool saved = t.Saved;
  // An iPod shares the mode of the MTP players; the ID kept in Serial tells the targets apart.
  t.SyncMode = IsFolderTargetSelected() ? dsmFolder : dsmMTPDevice;
  const int chosen = mbXPImageComboBox->currentIndex();
  t.Serial = chosen >= 0 ? FDevices.at(chosen).ID : QString();
  t.TransferImages = TransferImagesCheckBox->isChecked();
  t.TransferThumbnails = ThumbnailsRadioButton->isChecked();
  t.TransferImagesFolderMode = TransferImagesFolderModeCheckBox->isChecked();
  t.TransferThumbnailsFolderMode = FMThumbnailsRadioButton->isChecked();
  t.RenameImageToName = RenameImagesToEdit->text();
  t.ConvertImagesTo = ConvertImagesToComboBox->currentIndex();
  t.TransferImagesIPodMode = IpodSyncPicturesCheckBox->isChecked();
  t.TransferThumbnailsIPodMode = IPodThumbnailsRadioButton->isChecked();
  t.ConvertImagesToIPod = ConvertIPodPicsToComboBox->currentIndex();
  t.EjectIpodAfterSync = EjectIpodCheckBox->isChecked();
  t.DeleteContentsNotPartOfSync = DeleteCheckBox->isChecked();
  t.DevicePath = FSelectedSyncFolder;
  StoreFolderStructure();
  t.Saved = saved;
}

void TDeviceSyncForm2008::StoreTemplateFromWindow(const QString &AFilename, const QString &ADescription)
{
  StoreWindowIntoTemplate();
  // Saved before it is remembered: if SaveTemplate throws, the settings still name the previous
  // template and the label is unchanged.
  FActiveTemplate.SaveTemplate(AFilename, ADescription);
  Glo()->Reg()->SetPREFS_LastDSTemplate(AFilename);
  TemplateNameDynamicLabel->setText(ADescription);
  TemplateNameDynamicLabel->setToolTip(ADescription);
}

void TDeviceSyncForm2008::LoadActionExecute()
{
  if (!FChoosers.Template)
    return;
  FChoosers.Template(this, ttDeviceSync, true, QString(),
                     [self = QPointer(this)](const QString &AFile, const QString &) {
                       if (self && !AFile.isEmpty())
                         self->LoadTemplateIntoWindow(AFile);
                     });
}

// AThen is no sign of success: it also runs when the settings are refused, no chooser is set, the
// answer is empty or the save fails. CloseWithQuestion accepts the window through it, so a failed
// save does not hold back the run.
void TDeviceSyncForm2008::SaveActionExecute(std::function<void()> AThen)
{
  if (!ValidateSettings() || !FChoosers.Template) {
    if (AThen)
      AThen();
    return;
  }
  FChoosers.Template(this, ttDeviceSync, false, FActiveTemplate.Description,
                     [self = QPointer(this), AThen](const QString &AFile, const QString &ADescription) {
                       if (self && !AFile.isEmpty()) {
                         try {
                           self->StoreTemplateFromWindow(AFile, ADescription);
                           self->FFormChanged = false;
                         } catch (const std::exception &AError) {
                           self->FChoosers.Tell(self, QString::fromUtf8(AError.what()), mtError);
                         }
                       }
                       if (self && AThen)
                         AThen();
                     });
}

// Tells the user the first thing that is wrong and returns false: no items, then a folder that
// does not exist or no device chosen. The folder is looked up on disk at each call, as it may have
// gone since it was chosen.
bool TDeviceSyncForm2008::ValidateSettings()
{
  if (FActiveTemplate.Count() == 0) {
    FChoosers.Tell(this, SyncText(14, "There is nothing to synchronize. Add playlists, folders or files first."),
                   mtError);
    return false;
  }
  if (IsFolderTargetSelected()) {
    if (FSelectedSyncFolder.trimmed().isEmpty() || !QFileInfo(FSelectedSyncFolder).isDir()) {
      FChoosers.Tell(this, SyncText(2, "The folder you have chosen does not exist. Choose an existing folder."),
                     mtError);
      return false;
    }
  } else if (mbXPImageComboBox->currentIndex() < 0) {
    FChoosers.Tell(this, SyncText(15, "Choose the device to synchronize."), mtError);
    return false;
  }
  return true;
}

void TDeviceSyncForm2008::SynchronizeExecute()
{
  if (!ValidateSettings())
    return;
  // Saved falls when items change, FFormChanged rises with the folder structure, the picture
  // settings and the browsed folder. Only with both in order does the window close without a
  // question; accepting it starts the run through the finished handler in DeviceSync.
  if (FActiveTemplate.Saved && !FFormChanged) {
    accept();
    return;
  }
  CloseWithQuestion();
}

// Yes saves under a name and No saves to a temporary template, and either way the window is then
// accepted. Any other answer does nothing, so the window stays open.
void TDeviceSyncForm2008::CloseWithQuestion()
{
  const int answer = FChoosers.Ask(
      this, SyncText(4, "The synchronization settings have changed. Do you want to save them as a template?"), true);
  if (answer == QMessageBox::Yes) {
    FillDefaultOptions();
    SaveActionExecute([self = QPointer(this)] {
      if (self)
        self->accept();
    });
  } else if (answer == QMessageBox::No) {
    FillDefaultOptions();
    try {
      // This file becomes the last template, so the same settings return when the window next
      // opens. If it cannot be written the failure is only logged, and the run goes ahead with the
      // template in memory.
      const QString folder = Glo()->GetDeviceSyncTemplatePath();
      QDir().mkpath(folder);
      StoreTemplateFromWindow(paths::WithTrailingSlash(folder) + QStringLiteral("temporary.xml"),
                              QStringLiteral("Temporary Termplate"));
    } catch (const std::exception &AError) {
      AddToLog(QStringLiteral("DevSync: the window's settings cannot be kept: ") + QString::fromUtf8(AError.what()),
               elWarning);
    }
    accept();
  }
}

// ---- the run

TSyncItemSources TDeviceSyncForm2008::ItemSources() const
{
  // Bundles the ways to turn items into files for the run. The lambdas hold a copy of the queue
  // function rather than this window and ask for the module on each call; if there is none at that
  // moment, they give an empty list.
  TSyncItemSources sources;
  sources.AudioFilter = TTavrinSession::GetInstance()->AllAudioFilesFilter();
  const std::function<TPLSDataModule *()> queue = FServices.Queue;
  sources.PlaylistFiles = [queue](int AID) {
    QStringList files;
    if (TPLSDataModule *module = queue ? queue() : nullptr)
      module->TransferPlaylistToStringListBySQL(module->GetExportSQLString(AID), TQueryContentLimiter(), files);
    return files;
  };
  sources.SmartPlaylistFiles = [queue](const QString &AFile) {
    QStringList files;
    if (TPLSDataModule *module = queue ? queue() : nullptr)
      module->GetAllFilesInSmartPlaylist(AFile, files);
    return files;
  };
  sources.QueueFiles = [queue] {
    QStringList files;
    if (TPLSDataModule *module = queue ? queue() : nullptr)
      for (int i = 0; i < module->NowPlayingList().EntryCount(); ++i)
        files << module->NowPlayingList().GetEntry(i)->Filename;
    return files;
  };
  return sources;
}

void TDeviceSyncForm2008::PerformDeviceSync(std::function<void()> AOnEnd)
{
  // What the window shows is what runs, the Advanced pages too.
  StoreWindowIntoTemplate();
  // The result is ignored: AOnEnd runs after success, after failure and when the run could not
  // start.
  const auto ended = [AOnEnd](bool) {
    if (AOnEnd)
      AOnEnd();
  };
  const int chosen = mbXPImageComboBox->currentIndex();
  if (IsFolderTargetSelected()) {
    TFolderSyncRunInputs in;
    // Template and log are handed over by address, so this window has to live until ended is
    // called; DeviceSync deletes it only then.
    in.Template = &FActiveTemplate;
    in.DeleteStrays = DeleteCheckBox->isChecked();
    in.Sources = ItemSources();
    in.Log = &FLog;
    in.Jobs = FServices.Jobs;
    in.Library = TTavrinSession::GetInstance()->ConnectionParams();
    PerformFolderSync(std::move(in), ended);
    return;
  }
  TDeviceSyncRequest request;
  request.Template = &FActiveTemplate;
  request.DeleteStrays = DeleteCheckBox->isChecked();
  request.SyncPictures = IpodSyncPicturesCheckBox->isChecked();
  request.EjectAfterSync = EjectIpodCheckBox->isChecked();
  request.Sources = ItemSources();
  request.Log = &FLog;
  const int ipod = GetSelectedIpodIndex();
  // iPods and MTP players have separate managers and numbering: the iPod's number comes from its
  // ID, the player's is its place in the box.
  ISyncDeviceManager *manager = ipod >= 0 ? FServices.IPods : FServices.MTP;
  request.Index = ipod >= 0 ? ipod : chosen;
  // Without a manager or a choice the run ends at once, and AOnEnd still runs so that the window
  // gets cleaned up.
  if (!manager || chosen < 0) {
    ended(false);
    return;
  }
  // A TIPodDeviceManager gets the iPod run with the copy jobs and the library; anything else goes
  // through the manager's own Synchronize.
  if (auto *ipods = ipod >= 0 ? dynamic_cast<TIPodDeviceManager *>(manager) : nullptr) {
    PerformIpodSync(*ipods, request, FServices.Jobs, FServices.IpodLibrary, ended);
    return;
  }
  manager->Synchronize(request, ended);
}

// Tells the user about device support that is switched off or absent but does not stop, as a
// folder can be synchronised without it. The window is shown without waiting for it; the run
// starts from its finished signal.
TDeviceSyncForm2008 *TDeviceSyncForm2008::DeviceSync(const TDeviceSyncServices &AServices, QWidget *AOwner,
                                                     std::function<void()> AOnEnd)
{
  TRegTavrin &settings = *Glo()->Reg();
  if (settings.PREFS_DeactivateDeviceCheckIPod()) {
    DSAInform(SyncMiscText(578, "Looking for iPods is switched off in the settings."), mtWarning,
              QStringLiteral("DeviceSync iPod disabled"));
    AddToLog(QStringLiteral("DevSync: iPod disabled"));
  }
  if (settings.PREFS_DeactivateDeviceCheckMTP()) {
    DSAInform(SyncMiscText(577, "Looking for portable players (MTP) is switched off in the settings."), mtWarning,
              QStringLiteral("DeviceSync mtp disabled"));
    AddToLog(QStringLiteral("DevSync: MTP Manager disabled"));
  } else if (AServices.MTP) {
    AddToLog(QStringLiteral("DevSync: MTP Manager available"));
  } else {
    DSAInform(SyncMiscText(385, "Portable players (MTP) cannot be reached: their support is not available."), mtError,
              QStringLiteral("DeviceSync no mtp continue"));
    AddToLog(QStringLiteral("DevSync: MTP Manager not available"));
  }
  auto *form = new TDeviceSyncForm2008(AServices, AOwner);
  form->setWindowModality(AOwner ? Qt::WindowModal : Qt::ApplicationModal);
  connect(form, &QDialog::finished, form, [form, AOnEnd](int AResult) {
    // An accepted window is hidden, not deleted, because the run uses its template, log and
    // controls. A rejected one goes through deleteLater right away.
    form->hide();
    if (AResult != QDialog::Accepted) {
      form->deleteLater();
      if (AOnEnd)
        AOnEnd();
      return;
    }
    form->PerformDeviceSync([form, AOnEnd] {
      // At the end of the run the views are told to refresh, then the window is released and the
      // caller informed.
      BrowserEventManager().CastNotification(cbfRefreshView, QVariant(1));
      form->deleteLater();
      if (AOnEnd)
        AOnEnd();
    });
  });
  form->open();
  return form;
}

// Delete on the item list does the same as the Remove action and goes no further; other events
// pass to the base class.
bool TDeviceSyncForm2008::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (AWatched == VST && AEvent->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent *>(AEvent)->key() == Qt::Key_Delete) {
    RemoveActionExecute();
    return true;
  }
  return TUIBaseForm::eventFilter(AWatched, AEvent);
}

} // namespace tavrin
