/*
 * Runs the spreadsheet tag editor as a dialog: a file list is read into the grid's model on a
 * worker thread, edited as rows, and written back on a second thread. AddFileCallback fills the
 * list, Initialize starts the reading, and LoadFinished or showEvent, whichever comes last, calls
 * PrepareShow to set up the album panel. In album mode the panel and the rows mirror each other:
 * AlbumFieldLeft carries a field into the rows and RefreshAlbumPanel carries rows into the panel,
 * gated by FHooked and FInitialized. Downloads go through FServices.Downloads, whose answers are
 * written into the model. ApplyChanges and SaveFinished end the session, and a non-null
 * FLoadThread, FSaveThread or FPUIDLookup marks work still running.
 */
#include "tageditor/spreadsheet/FileListTaggerForm.h"
#include "tageditor/grid/DataEnterEditors.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "foundation/UserFolders.h"
#include "foundation/QWJClassHelperBase.h"
#include "platform/fingerprint/AcousticFingerprint.h"
#include "services/online/plugins/ArtistInformation.h"
#include "shell/commands/ToolWindows.h"
#include "shell/library/PUIDCalculationRun.h"
#include "services/tagwrite/ChangedByTagging.h"
#include "viewkit/grid/FieldEditorTemplateManager.h"
#include "viewkit/grid/DataEnterFrame.h"
#include "viewkit/grid/DataEnterPictures.h"
#include "viewkit/grid/DataEnterSubtracks.h"
#include "viewkit/grid/AlbumInfoFrame.h"
#include "ui/controls/QWJPictureControl.h"
#include "ui/controls/QWJSpinEditXP.h"
#include "ui/forms/ProgressForms.h"
#include "ui/look/ResourceDataModule.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// Gives the translated text for an index, or the native English text when the engine answers
// nothing or a text starting with '<'. The two tests bind together before the '?', so either one
// selects the fallback.
QString TESMText(int AIndex, const char *ANative)
{
  const QString text = TTavrinTranslationEngine::GetInstance().TESMString(AIndex);
  return text.isEmpty() || text.startsWith(u'<') ? QString::fromUtf8(ANative) : text;
}

// Same fallback rule as TESMText, but over the tag editor's own string table: index 31 here and
// index 31 there are different texts.
QString TESMTagEditorText(int AIndex, const char *ANative)
{
  const QString text = TTavrinTranslationEngine::GetInstance().TagEditorString(AIndex);
  return text.isEmpty() || text.startsWith(u'<') ? QString::fromUtf8(ANative) : text;
}

// Writes a numbered milestone to the journal. The constructor logs 1 to 5, Initialize 6,
// LoadFinished 7 and PrepareShow 8 to 11, so the last number in the journal shows how far opening
// got. Steps 12 and 13 are written directly by the save.
void TESMLog(int AStep)
{
  AddToLog(QStringLiteral("TESM (%1)").arg(AStep), elInfo, true);
}

// The grid's rows as the record of changed fields reads them.
class TESMChangedRows : public IChangedByTaggingRows
{
public:
  // Keeps only a reference, so the model must outlive the adapter. Here it is built as a temporary
  // for a single call on the grid's model.
  explicit TESMChangedRows(const TDataEnterModel &AModel) : FModel(AModel) {}
  int RowCount() const override { return FModel.rowCount(); }
  QString GetContent(const QString &AKey, int ARow) const override { return FModel.GetContent(AKey, ARow); }
  int GetContentInt(const QString &AKey, int ARow) const override { return FModel.GetContentInt(AKey, ARow); }

private:
  const TDataEnterModel &FModel;
};


} // namespace

// Packs the request into a variant map and opens the download window on it. The answer parser
// travels as a raw pointer, so AAnswer has to stay alive until OpenToolWindow returns.
bool TFileListTaggerDownloads::DownloadTrackInfo(QWidget *AOwner, const TTrackInfoDownload &ARequest,
                                                 TPluginXMLParser &AAnswer)
{
  TToolWindowRequest request;
  request.Owner = AOwner;
  request.Mode = ARequest.AudioCD ? QStringLiteral("AudioCD") : QStringLiteral("Files");
  // The window fills AAnswer from its grid on OK.
  QVariantMap argument{{QStringLiteral("Answer"), QVariant::fromValue(&AAnswer)}};
  // The locked fields are sent only together with a target for tag caches; without one neither key
  // is in the map.
  if (ARequest.WriteTagCaches) {
    argument.insert(QStringLiteral("Caches"), QVariant::fromValue(ARequest.WriteTagCaches));
    argument.insert(QStringLiteral("Locked"), QVariant::fromValue(ARequest.LockedFields));
  }
  // A disc request carries no artist, album, tracks or files, so a caller that sets AudioCD may
  // leave those members unset.
  if (ARequest.AudioCD) {
    argument.insert(QStringLiteral("Drive"), QString());
  } else {
    argument.insert(QStringLiteral("Artist"), ARequest.Artist);
    argument.insert(QStringLiteral("Album"), ARequest.Album);
    argument.insert(QStringLiteral("Tracks"), ARequest.TracksXML);
    argument.insert(QStringLiteral("CD"), ARequest.CD);
    request.Files = ARequest.Files;
  }
  request.Argument = argument;
  return OpenToolWindow(QStringLiteral("DownloadForm"), request, ARequest.Command);
}

// The window's Answer callback writes into a local by reference, and the window's own result is
// ignored: an empty string is how the caller learns that nothing was picked.
QString TFileListTaggerDownloads::DownloadPicture(QWidget *AOwner, TPictureKind AKind, const QString &AArtist,
                                                 const QString &AAlbum)
{
  QString picked;
  // An album picture is asked for by artist and album, an artist picture by the artist alone; the
  // mode text and the number of strings must change together.
  TToolWindowRequest request{AKind == pkAlbum ? QStringLiteral("Album") : QStringLiteral("Artist"),
                             AKind == pkAlbum ? QStringList{AArtist, AAlbum} : QStringList{AArtist}, {}, 0, AOwner};
  request.Answer = [&picked](const QVariant &AAnswer) { picked = AAnswer.toString(); };
  OpenToolWindow(QStringLiteral("PluginDownloadImageForm"), request,
                 AKind == pkAlbum ? QStringLiteral("Album picture") : QStringLiteral("Artist picture"));
  return picked;
}

// Works as DownloadPicture does: the text arrives through the callback, and an empty result stands
// for no lyrics.
QString TFileListTaggerDownloads::DownloadLyrics(QWidget *AOwner, const QString &AArtist, const QString &ATitle)
{
  QString lyrics;
  TToolWindowRequest request{{}, QStringList{AArtist, ATitle}, {}, 0, AOwner};
  request.Answer = [&lyrics](const QVariant &AAnswer) { lyrics = AAnswer.toString(); };
  OpenToolWindow(QStringLiteral("LyricsDownloadForm"), request, QStringLiteral("Lyrics"));
  return lyrics;
}

// Fills Result in place. When the window is refused the items stay untouched and false comes back;
// after true, single items can still have an empty Result.
bool TFileListTaggerDownloads::DownloadMultipleLyrics(QWidget *AOwner, QList<TESMLyricsItem> &AItems)
{
  // The window is asked with each item's artist and title and answers the lyrics of each, in that order.
  QVariantList pairs;
  for (const TESMLyricsItem &item : AItems)
    pairs << QStringList{item.Artist, item.Title};
  TToolWindowRequest request{{}, pairs, {}, 0, AOwner};
  QStringList results;
  request.Answer = [&results](const QVariant &AAnswer) { results = AAnswer.toStringList(); };
  if (!OpenToolWindow(QStringLiteral("MultipleLyricsForm"), request, QStringLiteral("Lyrics")))
    return false;
  // Results are matched to items by position, up to the shorter of the two lists: with 5 items and
  // 3 answers, items 3 and 4 keep what they had. An empty answer does not overwrite an existing
  // Result either.
  for (qsizetype i = 0; i < AItems.size() && i < results.size(); ++i)
    if (!results[i].isEmpty())
      AItems[i].Result = results[i];
  return true;
}

// FApplyArtistInfo chooses between two windows, but both answer with a string from which the
// cached artist information is loaded. APicture and ABiography are written only when true is
// returned.
bool TFileListTaggerDownloads::DownloadArtistInfo(QWidget *AOwner, const QString &AArtist, QString &APicture,
                                                  QString &ABiography)
{
  QString answer;
  TToolWindowRequest request{FApplyArtistInfo ? QString() : QStringLiteral("Artist"), AArtist, {}, 0, AOwner};
  request.Answer = [&answer](const QVariant &AAnswer) { answer = AAnswer.toString(); };
  OpenToolWindow(FApplyArtistInfo ? QStringLiteral("ArtistInfoDownload") : QStringLiteral("DownloadForm"), request,
                 QStringLiteral("Artist/Group Information"));
  if (answer.isEmpty())
    return false;
  const TArtistInformationResult result = ArtistInformationResultOf(LoadArtistInfoCache(answer));
  APicture = result.ArtistPicture;
  ABiography = result.Biography;
  return true;
}

// FFileList is initialised from FServices, so FServices has to be declared before it in the class.
// AServices has been moved from by then; the body must read FServices instead.
TFileListTaggerForm::TFileListTaggerForm(QWidget *AOwner, TFileListTaggerServices AServices)
  : TUIBaseForm(AOwner, QStringLiteral("FileListTaggerForm")), FServices(std::move(AServices)),
    FFileList(FServices.CacheFolder.isEmpty() ? TempFolder() : FServices.CacheFolder)
{
  setObjectName(QStringLiteral("FileListTaggerForm"));
  setWindowTitle(QStringLiteral("Tag Editor"));
  ToolNameLabel()->setText(QStringLiteral("Tag Editor"));
  setMinimumSize(900, 680);
  // Confirm, Inform and Downloads get defaults because later code calls them without a test. The
  // default Confirm answers yes, so without a user to ask, every question lets the operation go
  // on. Callbacks such as Play or Explore get no default and are tested where they are used.
  if (!FServices.Confirm)
    FServices.Confirm = [](const QString &, const QString &) { return true; };
  if (!FServices.Inform)
    FServices.Inform = [](const QString &, const QString &) {};
  // What the user takes of an artist here also goes into the library's record.
  if (!FServices.Downloads)
    FServices.Downloads = std::make_shared<TFileListTaggerDownloads>(true);

  auto *layout = new QVBoxLayout(EmbedPanel());
  layout->setContentsMargins(0, 0, 0, 0);
  FTopBar = new QToolBar(EmbedPanel());
  FTopBar->setObjectName(QStringLiteral("TopToolbar"));
  layout->addWidget(FTopBar);

  FSplitter = new QSplitter(Qt::Horizontal, EmbedPanel());
  FSplitter->setObjectName(QStringLiteral("SpTBXSplitter1"));
  FSplitter->setChildrenCollapsible(false);
  // Each side under its header.
  const auto addBox = [this](const char *AHeader, const char *AHeaderName, QWidget *AContent) {
    auto *box = new QWidget(FSplitter);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    auto *header = new QLabel(QString::fromUtf8(AHeader), box);
    header->setObjectName(QString::fromLatin1(AHeaderName));
    boxLayout->addWidget(header);
    AContent->setParent(box);
    boxLayout->addWidget(AContent, 1);
    return box;
  };
  FAlbumPanel = new TAlbumInfoFrame;
  FAlbumBox = addBox(" Album Information", "AlbumHeaderLabel", FAlbumPanel);
  FAlbumBox->setObjectName(QStringLiteral("RSBPanel"));
  // Stays hidden until PrepareShow finds that the files belong to one library album.
  FAlbumBox->setVisible(false);
  FGrid = new TDataEnterFrame;
  FGrid->SetServices(std::make_unique<TProgramDataEnterServices>());
  QWidget *gridBox = addBox(" Track Details ", "TrackHeaderLabel", FGrid);
  // The order fixes the splitter indexes: album box 0, grid box 1. The stretch factor set on index
  // 1 therefore gives extra width to the grid.
  FSplitter->addWidget(FAlbumBox);
  FSplitter->addWidget(gridBox);
  FSplitter->setStretchFactor(1, 1);
  layout->addWidget(FSplitter, 1);

  auto *fileRow = new QHBoxLayout;
  auto *fileLabel = new QLabel(QStringLiteral("Filename:"), EmbedPanel());
  FFilenameEdit = new QLineEdit(EmbedPanel());
  FFilenameEdit->setObjectName(QStringLiteral("FilenameEdit"));
  FFilenameEdit->setReadOnly(true);
  FFilenameEdit->setText(QStringLiteral("<No file selected>"));
  fileLabel->setBuddy(FFilenameEdit);
  fileRow->addWidget(fileLabel);
  fileRow->addWidget(FFilenameEdit, 1);
  layout->addLayout(fileRow);
  FBottomBar = new QToolBar(EmbedPanel());
  FBottomBar->setObjectName(QStringLiteral("BottomToolbar"));
  layout->addWidget(FBottomBar);

  TESMLog(1);
  // The grid: the spreadsheet's column template over files.
  FGrid->LoadSettings(Glo()->Reg()->PREFS_ActiveCustomFileTemplate(), ttTrackListEditor);
  FGrid->SetWorkingMode(wmAudioFiles);
  FGrid->ReadEditorColors();
  // The grid works on the form's own list by pointer, so changes to FFileList are seen by both.
  FGrid->AssignFileList(&FFileList);
  FGrid->SetLookupAddresses({fingerprint::LookupAddress(), musicbrainz::CheckedAddress(FServices.MusicBrainzAddress),
                             FServices.AcoustIDKey, FServices.LookupTimeoutMs});
  connect(FGrid, &TDataEnterFrame::ChangeTrack, this, [this] { SelectedTrackChanged(); });
  for (const char *name : {"AddTrackAction", "RemoveTrackAction"})
    if (QAction *a = FGrid->Action(QString::fromLatin1(name)))
      a->setVisible(false);
  TESMLog(2);
  // Actions must exist before the toolbars, which look them up by name and use ToggleRSBAction
  // without a null test. The explore button follows for the same reason.
  CreateActions();
  CreateToolbars();
  auto *explore = new QToolButton(EmbedPanel());
  explore->setObjectName(QStringLiteral("ExploreFolderButton"));
  explore->setDefaultAction(Action(QStringLiteral("ExploreFolderAction")));
  fileRow->addWidget(explore);
  TESMLog(3);

  auto *settings = new QPushButton(QStringLiteral("Options..."), this);
  settings->setObjectName(QStringLiteral("SettingsButton"));
  settings->setToolTip(QStringLiteral("Options"));
  // Buttons in a dialog are auto-default unless told otherwise, and Enter in a field would then
  // press one. It is switched off for all three buttons.
  settings->setAutoDefault(false);
  connect(settings, &QPushButton::clicked, this, [this] { RunSettings(); });
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  cancel->setAutoDefault(false);
  connect(cancel, &QPushButton::clicked, this, &TFileListTaggerForm::reject);
  auto *save = new QPushButton(QStringLiteral("Save"), this);
  save->setObjectName(QStringLiteral("SaveButton"));
  save->setAutoDefault(false);
  connect(save, &QPushButton::clicked, this, [this] { ApplyChanges(); });
  ButtonBar()->addWidget(settings);
  ButtonBar()->addStretch(1);
  ButtonBar()->addWidget(cancel);
  ButtonBar()->addWidget(save);
  FGrid->SetCancelButton(cancel);
  FGrid->SetShouldSaveColumnsOnDestroy(false);

  // The connections are made once and stay for the life of the form. AlbumFieldLeft drops the
  // calls until the panel has been filled and hooked.
  connect(FAlbumPanel, &TAlbumInfoFrame::FieldLeft, this, [this](QWidget *AControl) { AlbumFieldLeft(AControl, true); });
  connect(FAlbumPanel, &TAlbumInfoFrame::ReleaseTypeChanged, this,
          [this] { AlbumFieldLeft(FAlbumPanel->ReleaseTypeComboBox(), false); });
  connect(FAlbumPanel, &TAlbumInfoFrame::RelYearChanged, this,
          [this] { AlbumFieldLeft(FAlbumPanel->RelYearSpinEdit(), false); });
  // The stored width is held to at least 120: a stored 80 opens at 120, a stored 300 at 300.
  FAlbumBox->resize(std::max(120, int(Glo()->Reg()->TESMAlbumInfoWidth())), FAlbumBox->height());
  TESMLog(4);
  AfterConstruction();
  TESMLog(5);
}

// Both threads work on the form's model and file list, so they have to end before the members are
// destroyed. The reader is asked to stop early; the writer is waited for without an interruption
// request, so that a running save completes.
TFileListTaggerForm::~TFileListTaggerForm()
{
  if (FLoadThread) {
    FLoadThread->requestInterruption();
    FLoadThread->wait();
  }
  if (FSaveThread)
    FSaveThread->wait();
  TRegTavrin *reg = Glo()->Reg();
  // The width is stored only after PrepareShow has run at least once; a form closed earlier leaves
  // the stored width as it was.
  if (FAlbumBox->width() > 0 && FPrepared)
    reg->SetTESMAlbumInfoWidth(FAlbumBox->width());
  // Each mode has its own setting, so a column layout chosen for an album does not replace the one
  // used for plain file lists.
  if (FIsAlbumMode)
    reg->SetPREFS_ActiveCustomFileTemplateAlbumMode(FGrid->ActiveTemplate());
  else
    reg->SetPREFS_ActiveCustomFileTemplate(FGrid->ActiveTemplate());
}

void TFileListTaggerForm::CreateActions()
{
  struct TDef
  {
    const char *Name;
    const char *Caption;
    const char *Hint;
    std::function<void()> Run;
  };
  // Returns a handler that opens a plug-in window. The selected file is looked up when the action
  // is triggered, not when the handler is built. The captured pointers are string literals, which
  // live as long as the program.
  const auto pluginWindow = [this](const char *AWindow, const char *ACaption) {
    return [this, AWindow, ACaption] {
      TToolWindowRequest request;
      request.Owner = this;
      request.Files = QStringList{SelectedFile()};
      OpenToolWindow(QString::fromLatin1(AWindow), request, QString::fromUtf8(ACaption));
    };
  };
  const TDef defs[] = {
      {"GetPluginsAction", "Download Plug-ins...", "", pluginWindow("PluginDownloadForm", "Download Plug-ins")},
      {"SettingsAction", "Options...", "Options", [this] { RunSettings(); }},
      {"PlayAction", "Play", "Play",
       [this] {
         // CD track files are not handed to the player, and without a Play callback the action
         // does nothing.
         const QString file = SelectedFile();
         if (FServices.Play && !file.isEmpty() && !TQWJClassHelperBase::IsCDAFile(file))
           FServices.Play(file);
       }},
      {"PauseAction", "Pause", "Pause",
       [this] {
         if (FServices.Pause)
           FServices.Pause();
       }},
      {"StopAction", "Stop", "Stop",
       [this] {
         if (FServices.Stop)
           FServices.Stop();
       }},
      {"RewindAction", "Rewind", "Rewind",
       [this] {
         if (FServices.Rewind)
           FServices.Rewind();
       }},
      {"ForwardAction", "Forward", "Forward",
       [this] {
         if (FServices.Forward)
           FServices.Forward();
       }},
      {"DownloadArtistPictureAction", "Artist picture", "", [this] { DownloadArtistPicture(); }},
      {"DownloadArtistInfoAction", "Artist/Group Information", "", [this] { DownloadArtistInfo(); }},
      {"DownloadAlbumPictureAction", "Album picture", "", [this] { DownloadAlbumPicture(); }},
      {"DownloadLyricsAction", "Lyrics", "", [this] { DownloadLyrics(); }},
      {"DownloadTrackInfoAction", "Track information (full album)", "", [this] { DownloadTrackInfo(); }},
      {"DownloadAudioCDInfoAction", "Track Information (Audio CD)", "", [this] { DownloadAudioCDInfo(); }},
      {"ExploreFolderAction", "Explore..", "",
       [this] {
         // The folder is taken from the path that SelectedTrackChanged put into the edit box, and
         // it must still exist on disk when the action runs.
         const QString folder = paths::FolderOf(FFilenameEdit->text());
         if (FServices.Explore && QFileInfo(folder).isDir())
           FServices.Explore(folder);
       }},
      {"CalculatePUIDAction", "Calculate MusicBrainz PUID", "", [this] { FGrid->MBIdentifySelectedTracks(); }},
      {"GetDataFromMusicBrainzAction", "Track information (single tracks)", "",
       [this] { FGrid->GetDataFromMusicBrainz(); }},
      {"ToggleRSBAction", "Album Information", "Show/Hide Album Information", [this] { ToggleAlbumPanel(); }},
      {"DownloadAlbumPictureCtrlAction", "Download Picture", "", [this] { DownloadAlbumPictureForPanel(); }},
      {"FN2TAction", "Filename to Tag", "Convert filenames to tags", [this] { RunFileNameToTag(); }},
      {"DownloadAlbumInfoUsingPUIDAction", "Album information (PUID)", "", [this] { DownloadAlbumInfoUsingPUID(); }},
  };
  // The object name is the key by which Action finds an entry later, so renaming one here means
  // changing the toolbars and each other lookup of that name as well.
  for (const TDef &def : defs) {
    auto *action = new QAction(QString::fromUtf8(def.Caption), this);
    action->setObjectName(QString::fromLatin1(def.Name));
    // Tests the first character, so an empty hint sets nothing and Qt derives the tooltip from the
    // caption.
    if (*def.Hint)
      action->setToolTip(QString::fromUtf8(def.Hint));
    connect(action, &QAction::triggered, this, def.Run);
    FActions << action;
  }
  // No row is selected yet; SelectedTrackChanged enables the action when the selected file's
  // folder exists.
  Action(QStringLiteral("ExploreFolderAction"))->setEnabled(false);
  FAlbumPanel->SetDownloadImageAction(Action(QStringLiteral("DownloadAlbumPictureCtrlAction")));
}

// Searches the form's actions first and then the grid's, and the result can be null. The order
// matters for FN2TAction, which the form defines and the grid is asked for by the same name:
// through this method it is the form's, so the grid's has to be fetched from FGrid directly.
QAction *TFileListTaggerForm::Action(const QString &AName) const
{
  for (QAction *a : FActions)
    if (a->objectName() == AName)
      return a;
  return FGrid->Action(AName);
}

void TFileListTaggerForm::CreateToolbars()
{
  // With a default action the button is split: a click runs the action and the arrow opens the
  // menu. Without one the whole button opens the menu. setDefaultAction also takes over the
  // button's text, so ACaption then names only the menu.
  const auto addMenu = [this](const QString &ACaption, const char *AName, QAction *ADefault) {
    auto *menu = new QMenu(ACaption, this);
    menu->setObjectName(QString::fromLatin1(AName));
    auto *button = new QToolButton(FTopBar);
    button->setText(ACaption);
    button->setMenu(menu);
    if (ADefault) {
      button->setDefaultAction(ADefault);
      button->setPopupMode(QToolButton::MenuButtonPopup);
    } else {
      button->setPopupMode(QToolButton::InstantPopup);
    }
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    FTopBar->addWidget(button);
    return menu;
  };
  // Leaves out names that neither the form nor the grid knows, so a menu can be shorter than its
  // list of names.
  const auto add = [this](QMenu *AMenu, const char *AName) {
    if (QAction *a = Action(QString::fromLatin1(AName)))
      AMenu->addAction(a);
  };
  QMenu *download = addMenu(QStringLiteral("Download"), "DownloadMenu", nullptr);
  for (const char *name : {"DownloadTrackInfoAction", "GetDataFromMusicBrainzAction", "DownloadLyricsAction"})
    add(download, name);
  download->addSeparator();
  for (const char *name : {"DownloadAlbumPictureAction", "DownloadArtistPictureAction", "DownloadAlbumInfoUsingPUIDAction"})
    add(download, name);
  QMenu *fn2t = addMenu(QStringLiteral("Filename to Tag"), "FN2TMenu", Action(QStringLiteral("FN2TAction")));
  add(fn2t, "FN2TAction");
  fn2t->addSeparator();
  // Fetched from the grid on purpose: the entry above the separator is the form's action of the
  // same name, which calls RunFileNameToTag.
  fn2t->addAction(FGrid->Action(QStringLiteral("FN2TAction")));
  fn2t->addAction(FGrid->Action(QStringLiteral("FN2TVerboseAction")));
  QAction *apply = FGrid->Action(QStringLiteral("ApplyAction"));
  QMenu *applyMenu = addMenu(QStringLiteral("Apply to Column"), "ApplyMenu", apply);
  add(applyMenu, "ApplyAction");
  add(applyMenu, "ApplyDownAction");

  QMenu *advanced = addMenu(QStringLiteral("Advanced"), "AdvancedMenu", nullptr);
  QMenu *columns = advanced->addMenu(QStringLiteral("Columns"));
  columns->setObjectName(QStringLiteral("ColumnsMenu"));
  connect(columns, &QMenu::aboutToShow, this, [this, columns] {
    // The menu is rebuilt at each opening so that it shows the columns as they are then; without
    // the clear its entries would pile up.
    columns->clear();
    FGrid->BuildHeaderMenu(*columns);
  });
  advanced->addSeparator();
  QMenu *extract = advanced->addMenu(QStringLiteral("Extract"));
  for (const char *name : {"ExtractRemixAction", "ExtractSubtitleAction", "ExtractArtistTitleAction",
                           "ExtractArtistTitleSlashAction", "ExtractTitleArtistAction", "ExtractTitleArtistSlashAction",
                           "ExtractArtistsAction", "ExtractCustomAction"})
    add(extract, name);
  QMenu *switchMenu = advanced->addMenu(QStringLiteral("Switch"));
  for (const char *name : {"SwitchWithArtistAction", "SwitchWithTitleAction", "SwitchWithAlbumAction",
                           "SwitchWithRemixAction", "SwitchWithSubtitleAction"})
    add(switchMenu, name);
  advanced->addSeparator();
  add(advanced, "AutoTrackAction");
  add(advanced, "AutoTrackDownAction");
  advanced->addSeparator();
  add(advanced, "MoveUpAction");
  add(advanced, "MoveDownAction");
  advanced->addSeparator();
  add(advanced, "GetBPMAction");
  add(advanced, "CalculatePUIDAction");
  advanced->addSeparator();
  QMenu *excel = advanced->addMenu(QStringLiteral("Excel"));
  add(excel, "PasteFromClipboardAction");
  add(excel, "CopyToExcelAction");

  // An empty widget that expands takes the free width and pushes what follows to the right end of
  // the bar.
  auto *spacer = new QWidget(FTopBar);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  FTopBar->addWidget(spacer);
  FTopBar->addAction(Action(QStringLiteral("ToggleRSBAction")));
  // Qt flips the check mark on a click by itself; ToggleAlbumPanel then sets it from the panel's
  // real state, so the two cannot drift apart.
  Action(QStringLiteral("ToggleRSBAction"))->setCheckable(true);

  for (const char *name : {"RewindAction", "PlayAction", "PauseAction", "StopAction", "ForwardAction"})
    FBottomBar->addAction(Action(QString::fromLatin1(name)));
  auto *bottomSpacer = new QWidget(FBottomBar);
  bottomSpacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  FBottomBar->addWidget(bottomSpacer);
  FBottomBar->addWidget(new QLabel(QStringLiteral("Active Settings:"), FBottomBar));
  // These are the grid's own actions, placed on the bar as they are, so the form keeps no copy of
  // their state.
  for (const char *name : {"SaveID3v1Action", "SaveLyrics3Action", "AutoSortOrderAction", "UseCapitalizerAction",
                           "AutoExtractArtistsAction"})
    if (QAction *a = FGrid->Action(QString::fromLatin1(name)))
      FBottomBar->addAction(a);
}

// Files have to be added before Initialize, which hands the list to the reader. The answer is true
// for every file.
bool TFileListTaggerForm::AddFileCallback(const QString &AFilename, int ADetailID)
{
  FFileList.AddFile(AFilename, ADetailID, true);
  return true;
}

// Warns about absent files, starts the reader and then checks the folders on the calling thread.
// The answer is that of the folder check. By then the reader is already running, and if the form
// is given up after false, the destructor stops it.
bool TFileListTaggerForm::Initialize()
{
  TTavrinSession *session = TTavrinSession::GetInstance();
  // Offline mode counts as missing whatever is on disk, and the loop ends at the first file that
  // does not exist.
  bool missing = session->OfflineMode();
  for (int i = 0; i < FFileList.Count() && !missing; ++i)
    missing = !FFileList.GetExists(i);
  if (missing)
    FServices.Inform(TESMTagEditorText(31, "Some files are not available, or the program is offline: only their "
                                           "library entries are edited."),
                     QStringLiteral("Tag Editor (SM) Offline"));
  TESMLog(6);
  FRowsRead = 0;
  // The grid and Save stay disabled while the reader fills the model; LoadFinished enables both
  // again. The button is found by its object name, as the form keeps no pointer to it.
  FGrid->setEnabled(false);
  if (QPushButton *save = findChild<QPushButton *>(QStringLiteral("SaveButton")))
    save->setEnabled(false);
  StartDataEnterLoad(this, FGrid->Model(), FFileList, FServices.Load, FServices.Save.ConnectionParams, FLoadThread,
                     [this](int ARowsRead) { RowsRead(ARowsRead); }, [this] { LoadFinished(); });
  QElapsedTimer timer;
  timer.start();
  bool goOn = true;
  // The check can clear goOn, which becomes the result. Its duration goes to the journal.
  FFileList.UACCheckUniqueFolders(goOn);
  AddToLog(QStringLiteral("UACTest: %1").arg(timer.elapsed()), elInfo, true);
  HeaderInfoLabel()->setText(HeaderText());
  return goOn;
}

// The count is stored first because HeaderText reads it.
void TFileListTaggerForm::RowsRead(int ARowsRead)
{
  FRowsRead = ARowsRead;
  HeaderInfoLabel()->setText(HeaderText());
  FGrid->Grid()->viewport()->update();
}

// Turns the filled model into an editable one. Sort orders are set before StoreOriginalData and
// CreateInitialData, so automatic values belong to the starting state and SaveFinished does not
// see them as the user's changes. If FinishDataEnterLoad answers false nothing more is done and
// the grid stays disabled.
void TFileListTaggerForm::LoadFinished()
{
  if (!FinishDataEnterLoad(FLoadThread, FGrid->Model(), FFileList))
    return;
  TDataEnterModel &model = FGrid->Model();
  if (model.AutoSetSortOrderOn())
    model.AutoSetSortOrder();
  FGrid->StoreOriginalData();
  FGrid->EnableSorting();
  TChangedByTagging::GetInstance().CreateInitialData(TESMChangedRows(model));
  TESMLog(7);
  FGrid->setEnabled(true);
  if (QPushButton *save = findChild<QPushButton *>(QStringLiteral("SaveButton")))
    save->setEnabled(true);
  HeaderInfoLabel()->setText(HeaderText());
  // When the window was shown during the reading, showEvent skipped PrepareShow, so it is made up
  // for here. When it is not shown yet, showEvent will do it.
  if (FActivated) {
    PrepareShow();
    FGrid->Grid()->setFocus();
  }
  // Keys reach the grid from here on (it was disabled while the rows were read).
  AddToLog(QStringLiteral("TFileListTaggerForm.RowsLoaded: %1 rows").arg(model.rowCount()), elInfo);
  // Sent last, so listeners find the grid enabled and, if the window is showing, the album panel
  // filled.
  Q_EMIT RowsLoaded();
}

// Chooses among three texts: progress while the reader exists, the file count without a selection,
// and otherwise count and row. With 12 files and row index 4 selected first, the native text is
// "12 files, selected row 5". A translation of the progress text has to keep both %1 and %2.
QString TFileListTaggerForm::HeaderText() const
{
  if (FLoadThread)
    return TESMText(8, "Reading the tags: %1 of %2 files").arg(FRowsRead).arg(FFileList.Count());
  const std::vector<int> selected = FGrid->SelectedRows();
  if (selected.empty())
    return QStringLiteral("%1 %2").arg(FFileList.Count()).arg(TESMText(3, "files"));
  return QStringLiteral("%1 %2 %3")
      .arg(FFileList.Count())
      .arg(TESMText(2, "files, selected row"))
      .arg(selected.front() + 1);
}

// A spontaneous event comes from the window system, for example when a minimised window returns,
// and must not refill the panel over the user's edits. PrepareShow runs at each other show;
// maximising and focusing happen only at the first.
void TFileListTaggerForm::showEvent(QShowEvent *AEvent)
{
  TUIBaseForm::showEvent(AEvent);
  if (AEvent->spontaneous())
    return;
  // Until the rows are read the album panel has nothing to show: it is prepared when they are.
  if (!FLoadThread)
    PrepareShow();
  if (!FActivated) {
    FActivated = true;
    if (Glo()->Reg()->PREFS_TESMMaximized())
      setWindowState(windowState() | Qt::WindowMaximized);
    FGrid->Grid()->setFocus();
  }
}

// Fills the album panel from the rows and decides on album mode. The panel is unhooked first, or
// filling its fields would write back into the rows. FHooked and then FInitialized are set again
// before PushAlbumValues, which would otherwise do nothing.
void TFileListTaggerForm::PrepareShow()
{
  FPrepared = true;
  TESMLog(8);
  UnhookAlbumFieldEvents();
  FAlbumPanel->InitContents(FServices.CachedValues);
  FAlbumPanel->SetUseCapitalizerAction(FGrid->Action(QStringLiteral("UseCapitalizerAction")));
  FAlbumPanel->SetContent(dataenter::GetAlbumData(FGrid->Model()));
  if (FFileList.Count() > 0)
    FAlbumPanel->SetAlbumPath(paths::FolderOf(FFileList.GetFilename(0)));
  TESMLog(9);
  // One album of the library: every file's row names the same album.
  const int albumID =
      FServices.CommonAlbumID && FFileList.Count() > 0 ? FServices.CommonAlbumID(FFileList.GetDatabaseIDList()) : -1;
  QAction *toggle = Action(QStringLiteral("ToggleRSBAction"));
  if (albumID > 0 && TTavrinSession::GetInstance()->MusicExplorerView() != mevFileBrowser) {
    FIsAlbumMode = true;
    const QString picture = FServices.AlbumPicture ? FServices.AlbumPicture(albumID) : QString();
    FAlbumPanel->SetAlbumID(albumID, FServices.AlbumReview ? FServices.AlbumReview(albumID) : QString());
    FAlbumPanel->PictureControl()->AlbumID = albumID;
    FAlbumPanel->PictureControl()->SetActiveFilename(picture);
    FAlbumPanel->PictureControl()->SetOriginalFilename();
    toggle->setEnabled(true);
    toggle->setVisible(true);
    // ToggleAlbumPanel flips the state, so it is called only while the box is hidden; otherwise a
    // second show would close the panel.
    if (Glo()->Reg()->AlbumInfoPanelVisible() && !FAlbumBox->isVisible())
      ToggleAlbumPanel();
    // Kept for SaveFinished, which stores the review under this ID and compares the panel's
    // picture with this file name.
    FActiveAlbumID = albumID;
    FActiveAlbumPic = picture;
    const QString albumTemplate = Glo()->Reg()->PREFS_ActiveCustomFileTemplateAlbumMode();
    // An album template that is already active is not loaded again.
    if (!albumTemplate.isEmpty() && albumTemplate != FGrid->ActiveTemplate())
      FGrid->LoadColumnTemplate(albumTemplate, false);
    // The snapshot is taken anew after the album columns are in place and before PushAlbumValues
    // writes the panel's values into the rows.
    FGrid->StoreOriginalData();
    HookAlbumFieldEvents();
  } else {
    // The fields stay unhooked here, so nothing from the hidden panel can reach the rows.
    FIsAlbumMode = false;
    FActiveAlbumID = -1;
    toggle->setEnabled(false);
    toggle->setVisible(false);
    FAlbumBox->setVisible(false);
  }
  TESMLog(10);
  if (Glo()->Reg()->TESMAutoFitColumns())
    FGrid->AutoFitColumns();
  FInitialized = true;
  if (FIsAlbumMode)
    PushAlbumValues();
  TESMLog(11);
}

// Works only with both flags set, as AlbumFieldLeft otherwise drops the calls; that is why
// PrepareShow calls it near its end.
void TFileListTaggerForm::PushAlbumValues()
{
  // The panel's values into every row once, as on leaving each field but without correction; the album title
  // is not pushed.
  TAlbumInfoFrame &p = *FAlbumPanel;
  AlbumFieldLeft(p.AlbumSubtitleComboBox(), false);
  AlbumFieldLeft(p.AlbumArtistComboBox(), false);
  // Genre and publisher are optional fields of the panel. A hidden one is skipped, so its value
  // cannot overwrite a column the user does not see in the panel.
  if (p.GenreShown())
    AlbumFieldLeft(p.GenreComboBox(), false);
  if (p.PublisherShown())
    AlbumFieldLeft(p.PublisherComboBox(), false);
  AlbumFieldLeft(p.ReleaseTypeComboBox(), false);
  AlbumFieldLeft(p.CatalogNumberEdit(), false);
  AlbumFieldLeft(p.RelYearSpinEdit(), false);
  AlbumFieldLeft(p.AlbumSOComboBox(), false);
  AlbumFieldLeft(p.AlbumArtistSOComboBox(), false);
}

// Hooking is a flag, not a connection: the signals stay connected from the constructor on, and
// AlbumFieldLeft reads the flag.
void TFileListTaggerForm::HookAlbumFieldEvents()
{
  FHooked = true;
}

// Clears FInitialized as well, so a caller has to set it again after filling the panel, as
// PrepareShow and RefreshAlbumPanel do. Hooking alone does not bring the fields back to work.
void TFileListTaggerForm::UnhookAlbumFieldEvents()
{
  FHooked = false;
  FInitialized = false;
}

// Copies one panel field into the rows. It ignores calls outside album mode and while the panel is
// being filled, and a false answer from ApplyAlbumFieldToGrid skips the repaint.
void TFileListTaggerForm::AlbumFieldLeft(QWidget *AControl, bool ACapitalize)
{
  if (!FHooked || !FInitialized || !AControl)
    return;
  // A field the user typed into has its text corrected already (the panel did it on leaving).
  Q_UNUSED(ACapitalize);
  if (!ApplyAlbumFieldToGrid(*FAlbumPanel, AControl, FGrid->Model()))
    return;
  FGrid->Grid()->viewport()->update();
}

// The opposite way to AlbumFieldLeft, used after downloads and merges changed the rows. The hooks
// are off during SetContent so that the values do not travel straight back, and they return only
// in album mode.
void TFileListTaggerForm::RefreshAlbumPanel()
{
  UnhookAlbumFieldEvents();
  FAlbumPanel->SetContent(dataenter::GetAlbumData(FGrid->Model()));
  if (FIsAlbumMode)
    HookAlbumFieldEvents();
  FInitialized = true;
}

// Shows or hides the panel according to its present state and stores the choice, which PrepareShow
// reads when the next album is opened. The icon is changed only if the resource module exists.
void TFileListTaggerForm::ToggleAlbumPanel()
{
  const bool show = !FAlbumBox->isVisible();
  FAlbumBox->setVisible(show);
  Glo()->Reg()->SetAlbumInfoPanelVisible(show);
  QAction *toggle = Action(QStringLiteral("ToggleRSBAction"));
  toggle->setChecked(show);
  if (const TResourceDataModule *resources = TResourceDataModule::Instance())
    toggle->setIcon(resources->SmallPngImageList.Icon(show ? 358 : 357));
}

// Takes the first selected row, or the focused one when nothing is selected. A row's position need
// not be its file's position in FFileList, since rows can be sorted and moved, so the item is
// found through the row's node. No valid row, or a row without a file, gives an empty string.
QString TFileListTaggerForm::SelectedFile() const
{
  const std::vector<int> selected = FGrid->SelectedRows();
  const int row = selected.empty() ? FGrid->FocusedRow() : selected.front();
  if (row < 0 || row >= FGrid->Model().rowCount())
    return {};
  const int item = DataEnterItemOfRow(FGrid->Model().Rows()[size_t(row)], row, FFileList.Count());
  return item >= 0 ? FFileList.GetFilename(item) : QString();
}

void TFileListTaggerForm::SelectedTrackChanged()
{
  const QString file = SelectedFile();
  FFilenameEdit->setText(file.isEmpty() ? QStringLiteral("<No file selected>") : file);
  // Enabled only when the folder exists now, so a library entry whose folder is gone cannot be
  // explored.
  Action(QStringLiteral("ExploreFolderAction"))->setEnabled(!file.isEmpty() && QFileInfo(paths::FolderOf(file)).isDir());
  HeaderInfoLabel()->setText(HeaderText());
}

// Loads the file over a copy of the rows and then writes only the cells that differ. A file that
// cannot be read throws before the model is touched, so the rows and the undo data stay as they
// were.
bool TFileListTaggerForm::MergeGridData(const QString &AFilename)
{
  TDataEnterModel &model = FGrid->Model();
  std::vector<TEditNode> merged = model.Rows();
  try {
    TFieldEditorTemplateManager::LoadTreeDataFromFile(AFilename, model.Columns(), merged, true, true);
  } catch (const std::exception &e) {
    FServices.Inform(QString::fromUtf8(e.what()), QString());
    return false;
  }
  // Set only after the load succeeded, so the early return cannot leave this mode behind. It goes
  // back to manual below, or later typing would be stamped as coming from file names.
  model.SetChangedByMode(cbcFN2T);
  model.CreateUndoData();
  // Each cell the file changes is written through the cell primitives, so it is stamped as filename-to-tag's.
  for (int r = 0; r < model.rowCount() && r < int(merged.size()); ++r)
    for (int c = 0; c < int(model.Columns().size()); ++c) {
      const QVariant &value = merged[size_t(r)].Data[size_t(c)];
      if (value == model.Rows()[size_t(r)].Data[size_t(c)])
        continue;
      const QString &key = model.Columns()[size_t(c)].Key;
      // The variant's type chooses the setter: a string such as "Intro" goes in as text, a number
      // such as 7 as an integer. An invalid value is skipped, so the cell keeps its content.
      if (value.typeId() == QMetaType::QString)
        model.SetTextCell(key, value.toString(), true, false, r);
      else if (value.isValid())
        model.SetIntCell(key, value.toInt(), false, r);
    }
  model.SetChangedByMode(cbcManual);
  FGrid->Grid()->viewport()->update();
  // The panel mirrors the rows only in album mode, so only then is it filled again.
  if (FIsAlbumMode)
    RefreshAlbumPanel();
  return true;
}

// Without a callback the general tool window is opened and nothing is merged here. With one, it
// works on a copy of the list, so what it does to that list does not reach FFileList, and it
// answers with the name of a data file for MergeGridData.
void TFileListTaggerForm::RunFileNameToTag()
{
  if (!FServices.FileNameToTag) {
    OpenToolWindow(QStringLiteral("FN2TForm"), TToolWindowRequest{{}, {}, {}, 0, this}, QStringLiteral("Filename to Tag"));
    return;
  }
  TToolFileList copy(FFileList.CacheFolder());
  copy.CopyFrom(FFileList, false);
  const QString data = FServices.FileNameToTag(copy, this);
  if (!data.isEmpty() && QFileInfo::exists(data))
    MergeGridData(data);
}

void TFileListTaggerForm::RunSettings()
{
  TTavrinSession *session = TTavrinSession::GetInstance();
  // Read before the options open, so that SettingsClosed can tell what changed.
  const bool genre = session->TESM_UseGenreInAlbumPane(), publisher = session->TESM_UsePublisherInAlbumPane();
  if (!FServices.ShowOptions) {
    OpenToolWindow(QStringLiteral("OptionsForm"), TToolWindowRequest{{}, {}, {}, 12, this}, QStringLiteral("Options"));
    return;
  }
  // The callback may come after this method has returned, when the form could be gone; the guarded
  // pointer is null then and the call is dropped.
  const QPointer<TFileListTaggerForm> self(this);
  FServices.ShowOptions(this, [self, genre, publisher](bool AAccepted) {
    if (self && AAccepted)
      self->SettingsClosed(genre, publisher);
  });
}

// AGenre and APublisher are the settings from before the dialog. If either changed, each field now
// switched on is filled again: turning genre on while publisher was already on refreshes both.
void TFileListTaggerForm::SettingsClosed(bool AGenre, bool APublisher)
{
  TTavrinSession *session = TTavrinSession::GetInstance();
  if (AGenre == session->TESM_UseGenreInAlbumPane() && APublisher == session->TESM_UsePublisherInAlbumPane())
    return;
  FAlbumPanel->DisableGenreControl();
  // A row shown anew takes the rows' first value and gives it to every row.
  const auto fill = [this](QComboBox *ACombo, QStringView AKey) {
    ACombo->setEditText(dataenter::GetContentEntireColumn(FGrid->Model(), AKey));
    AlbumFieldLeft(ACombo, false);
  };
  if (session->TESM_UseGenreInAlbumPane())
    fill(FAlbumPanel->GenreComboBox(), u"cn_genre");
  if (session->TESM_UsePublisherInAlbumPane())
    fill(FAlbumPanel->PublisherComboBox(), u"cn_publisher");
}

// Checks the track numbers, builds one request from the rows and fills the grid from the answer.
// Declining a question, closing the window or an answer without albums leaves the rows as they
// were.
void TFileListTaggerForm::DownloadTrackInfo()
{
  // The track numbers are checked before anything else.
  switch (dataenter::ValidateTrackNumbers(FGrid->Model(), FGrid->SelectedRows())) {
  case itnTrackNumbers:
    if (!FServices.Confirm(TESMText(6, "The track numbers of the files are not consecutive. Download the track "
                                       "information anyway?"),
                           QStringLiteral("TagEditorSpreadSheet6")))
      return;
    break;
  case itnMultipleCDs:
    if (!FServices.Confirm(TESMText(7, "The files belong to different CDs. Download the track information anyway?"),
                           QStringLiteral("TagEditorSpreadSheet7")))
      return;
    break;
  default:
    break;
  }
  // The look-up is over the selected rows, all of them when fewer than two are selected.
  std::vector<int> rows = FGrid->SelectedRows();
  // A single selected row is no album: with 1 of 12 rows selected all 12 are sent, while artist,
  // album and CD still come from the selected row through LookupRow.
  if (rows.size() < 2) {
    rows.clear();
    for (int r = 0; r < FGrid->Model().rowCount(); ++r)
      rows.push_back(r);
  }
  TTrackInfoDownload request;
  request.Artist = LookupArtist();
  request.Album = FGrid->Model().GetContent(u"cn_album", LookupRow());
  request.CD = FGrid->Model().GetContentInt(u"cn_currentcd", LookupRow());
  request.TracksXML = BuildPluginTracksXML({FGrid->GetLengthListPipeSeparated(), FGrid->GetFileListPipeSeparated(),
                                            dataenter::GetPUIDListPipeSeparated(FGrid->Model(), rows)});
  // Rows without a file in the list give a negative item and are left out.
  for (const int row : rows)
    if (const int item = DataEnterItemOfRow(FGrid->Model().Rows()[size_t(row)], row, FFileList.Count()); item >= 0)
      request.Files << FFileList.GetFilename(item);
  request.Command = QStringLiteral("Track information (full album)");
  TPluginXMLParser answer;
  if (!FServices.Downloads->DownloadTrackInfo(this, request, answer) || answer.AlbumCount() == 0)
    return;
  TDataEnterModel &model = FGrid->Model();
  // The download stamp and the track number flag are on only while the answer is filled in. Both
  // are reset afterwards, or the user's next edits would count as downloaded.
  model.SetChangedByMode(cbcDownload);
  FGrid->SetDoNoAdjustTrackNumbers(true);
  FGrid->PopulateFromXML(QString(), &FFileList, &answer, -1);
  model.SetChangedByMode(cbcManual);
  FGrid->SetDoNoAdjustTrackNumbers(false);
  FGrid->Grid()->viewport()->update();
  RefreshAlbumPanel();
}

// Sends nothing from the rows, since the disc is the source, so there is no check of track
// numbers. The answer fills the grid with the track number flag set, as in DownloadTrackInfo.
void TFileListTaggerForm::DownloadAudioCDInfo()
{
  TTrackInfoDownload request;
  request.AudioCD = true;
  request.Command = QStringLiteral("Track Information (Audio CD)");
  TPluginXMLParser answer;
  if (!FServices.Downloads->DownloadTrackInfo(this, request, answer) || answer.AlbumCount() == 0)
    return;
  FGrid->SetDoNoAdjustTrackNumbers(true);
  FGrid->PopulateFromXML(QString(), &FFileList, &answer, -1);
  FGrid->SetDoNoAdjustTrackNumbers(false);
  FGrid->Grid()->viewport()->update();
}

bool TFileListTaggerForm::CalculatingPUIDs() const
{
  return FGrid->CalculatingPUIDs();
}

// Starts the album look-up on its own thread and shows its progress. Only one may run, and none
// while the grid calculates or looks up PUIDs itself. PUIDDownloadTerminated is the one place that
// takes the result and ends it.
void TFileListTaggerForm::DownloadAlbumInfoUsingPUID()
{
  if (FPUIDLookup || FGrid->CalculatingPUIDs() || FGrid->LookingUp())
    return;
  FCancelledPUID = false;
  std::vector<TAlbumPUIDItem> list;
  QString album;
  FGrid->GetAlbumPUIDList(list, album);
  if (list.empty())
    return;
  // Gives each item the database ID of the file with exactly the same name. A name listed twice
  // takes the ID of the later entry; an item without a match keeps the ID it came with.
  for (TAlbumPUIDItem &item : list)
    for (int i = 0; i < FFileList.Count(); ++i)
      if (FFileList.GetFilename(i) == item.Filename)
        item.DetailID = FFileList.GetDatabaseID(i);
  FPUIDLookup = std::make_unique<TAlbumInfoPUIDDownloadWaitThread>(list, album, FGrid->LookupAddresses());
  FPUIDLookup->SetCacheFolder(FFileList.CacheFolder());
  FLookupProgress = new TSmallProgressForm(this);
  FLookupProgress->setObjectName(QStringLiteral("AlbumPUIDProgressForm"));
  // The form deletes itself on closing, so the notification and the end handler test
  // FLookupProgress before they use it.
  FLookupProgress->setAttribute(Qt::WA_DeleteOnClose);
  FLookupProgress->SetParams(1, 1, QStringLiteral("Calculating MusicBrainz PUIDs"), QString());
  connect(FLookupProgress->CancelButton(), &QPushButton::clicked, this, [this] { CancelAlbumPUIDDownload(); });
  // Connected before the start so that no notice or early end is missed. The form is the receiver,
  // so Qt runs the handlers on the form's thread.
  connect(FPUIDLookup.get(), &TAlbumInfoPUIDDownloadWaitThread::Notification, this,
          &TFileListTaggerForm::OnPUIDUpdateNotification);
  connect(FPUIDLookup.get(), &QThread::finished, this, &TFileListTaggerForm::PUIDDownloadTerminated);
  FPUIDLookup->start();
  FLookupProgress->open();
}

// Notices that arrive after a cancel or after the progress form closed are dropped. The iterator
// counts from zero: 2 with a maximum of 10 reads "item 3 of 10" and sets the bar to 3 of 11. At
// the last item the bar stands at 10 of 11, so it is not full before the look-up ends.
void TFileListTaggerForm::OnPUIDUpdateNotification(const TPUIDNotification &ANotice)
{
  if (FCancelledPUID || !FLookupProgress)
    return;
  FLookupProgress->StaticLabel()->setText(QStringLiteral("%1  - item %2 of %3")
                                              .arg(ANotice.Operation)
                                              .arg(ANotice.CurrentIterator + 1)
                                              .arg(ANotice.MaxIterator));
  FLookupProgress->ProgressBar()->setMaximum(ANotice.MaxIterator + 1);
  FLookupProgress->ProgressBar()->setValue(ANotice.CurrentIterator + 1);
}

// The look-up is paused while the question is open, and a second click is ignored until it is
// answered. open() does not block, so the look-up can end meanwhile; the handler therefore tests
// FPUIDLookup again.
void TFileListTaggerForm::CancelAlbumPUIDDownload()
{
  if (!FPUIDLookup || FCancelQuestion)
    return;
  FPUIDLookup->PauseThread();
  FCancelQuestion = new QMessageBox(QMessageBox::Question, QStringLiteral("Confirm"),
                                    TESMText(9, "Would you like to cancel the downloading of data?"),
                                    QMessageBox::Yes | QMessageBox::No, FLookupProgress);
  FCancelQuestion->setObjectName(QStringLiteral("CancelAlbumPUIDQuestion"));
  FCancelQuestion->setAttribute(Qt::WA_DeleteOnClose);
  connect(FCancelQuestion, &QMessageBox::finished, this, [this](int AResult) {
    if (!FPUIDLookup)
      return;
    if (AResult == QMessageBox::Yes) {
      FCancelledPUID = true;
      FPUIDLookup->TerminateThread();
    }
    // Needed for both answers: after No the work goes on, and after Yes the paused thread still
    // has to run to reach its end.
    FPUIDLookup->UnpauseThread();
  });
  FCancelQuestion->open();
}

void TFileListTaggerForm::PUIDDownloadTerminated()
{
  // The finished signal is sent from the thread just before it ends, and a QThread must not be
  // destroyed while running; the wait makes the reset further down possible. The results are taken
  // out first because they go with the object.
  FPUIDLookup->wait();
  std::shared_ptr<TPluginXMLParser> answer = FPUIDLookup->TakeAnswer();
  const std::vector<TAlbumPUIDItem> found = FPUIDLookup->UpdateList();
  const QString why = FPUIDLookup->Error();
  // The new PUIDs reach the files through the tag writer and the rows at once, whatever the look-up found.
  if (!found.empty()) {
    if (FServices.StorePUIDs && FPUIDLookup->StoreList())
      FServices.StorePUIDs(*FPUIDLookup->StoreList(), found);
    FGrid->UpdatePUIDS(found);
  }
  // Reset before the question is closed: closing it fires its finished handler, which must find no
  // look-up and return.
  FPUIDLookup.reset();
  if (FCancelQuestion)
    FCancelQuestion->close();
  if (FLookupProgress)
    FLookupProgress->close();
  // After a cancel the end is silent; otherwise the user is told the reason.
  if (!answer) {
    if (!FCancelledPUID)
      FServices.Inform(TESMText(10, "The album look-up by PUIDs found nothing: %1").arg(why), QString());
    return;
  }
  TDataEnterModel &model = FGrid->Model();
  model.SetChangedByMode(cbcDownload);
  FGrid->SetDoNoAdjustTrackNumbers(true);
  const QPointer<TFileListTaggerForm> self(this);
  // The filling can finish after this method returns, so the mode and the flag are reset in the
  // callback and not below the call. The callback holds answer to keep the parsed data alive until
  // then, and the guarded pointer covers a form closed in between.
  FGrid->PopulateFromAnswer(answer, &FFileList, [self, answer](bool) {
    if (!self)
      return;
    self->FGrid->Model().SetChangedByMode(cbcManual);
    self->FGrid->SetDoNoAdjustTrackNumbers(false);
    self->FGrid->Grid()->viewport()->update();
    self->RefreshAlbumPanel();
  });
}

// The row that stands for the whole look-up: the first selected, else row 0, or -1 for an empty
// grid.
int TFileListTaggerForm::LookupRow() const
{
  const std::vector<int> selected = FGrid->SelectedRows();
  if (!selected.empty())
    return selected.front();
  return FGrid->Model().rowCount() > 0 ? 0 : -1;
}

// The album artist is preferred, because the track artist can differ from row to row within one
// album.
QString TFileListTaggerForm::LookupArtist() const
{
  const int row = LookupRow();
  const QString albumArtist = FGrid->Model().GetContent(u"cn_albumartist", row);
  return albumArtist.isEmpty() ? FGrid->Model().GetContent(u"cn_artist", row) : albumArtist;
}

// Adds a picture to those the row already has: the packed list is opened, extended and written
// back whole. The callers pass type 3 for album pictures and 7 for artist pictures.
void TFileListTaggerForm::AddPictureToRow(int ARow, const QString &AFile, const QString &ADescription, int AType)
{
  TDataEnterModel &model = FGrid->Model();
  // Tested before CreateUndoData, so a cancelled download leaves no empty undo step.
  if (ARow < 0 || AFile.isEmpty() || !QFileInfo::exists(AFile))
    return;
  model.CreateUndoData();
  TDataEnterPictureList pictures = TDataEnterPictureList::FromPacked(model.GetContent(u"cn_attachedpics", ARow));
  pictures.Add(AFile, AType, ADescription);
  // The cell is replaced by a list that contains its old pictures, so overwriting loses none, and
  // the pictures column may be hidden. Both switches belong to the shared model and are turned off
  // at once so that later writes are not affected.
  model.SetForcedOverwriteMode(true);
  model.SetAddToNonVisibleColumns(true);
  model.SetTextCellFromLookup(u"cn_attachedpics", pictures.Packed(), true, ARow);
  model.SetForcedOverwriteMode(false);
  model.SetAddToNonVisibleColumns(false);
  FGrid->Grid()->viewport()->update();
}

// The row is fixed before the window opens, so the picture goes to the row whose artist and album
// were looked up.
void TFileListTaggerForm::DownloadAlbumPicture()
{
  const int row = LookupRow();
  const QString artist = LookupArtist(), album = FGrid->Model().GetContent(u"cn_album", row);
  const QString file =
      FServices.Downloads->DownloadPicture(this, TFileListTaggerDownloads::pkAlbum, artist, album);
  AddPictureToRow(row, file, QStringLiteral("%1 - %2").arg(artist, album), 3);
}

void TFileListTaggerForm::DownloadArtistPicture()
{
  const QString artist = LookupArtist();
  const QString file = FServices.Downloads->DownloadPicture(this, TFileListTaggerDownloads::pkArtist, artist, {});
  AddPictureToRow(LookupRow(), file, artist, 7);
}

// Picture and biography are independent: either may be empty without stopping the other. Each
// makes its own undo data, so after both arrive the biography can be undone apart from the
// picture.
void TFileListTaggerForm::DownloadArtistInfo()
{
  QString picture, biography;
  if (!FServices.Downloads->DownloadArtistInfo(this, LookupArtist(), picture, biography))
    return;
  const int row = LookupRow();
  AddPictureToRow(row, picture, TESMTagEditorText(34, "Artist picture"), 7);
  // A biography of blanks only is treated as none, so it does not replace an existing text. The
  // row test covers an empty grid.
  if (!biography.trimmed().isEmpty() && row >= 0) {
    FGrid->Model().CreateUndoData();
    FGrid->Model().SetTextCell(u"cn_biography", biography, false, false, row);
  }
}

// One selected row uses the single window; none or several use the window for many, with one
// request for the whole set.
void TFileListTaggerForm::DownloadLyrics()
{
  TDataEnterModel &model = FGrid->Model();
  std::vector<int> rows = FGrid->SelectedRows();
  if (rows.size() == 1) {
    const int row = rows.front();
    const QString lyrics =
        FServices.Downloads->DownloadLyrics(this, LookupArtist(), model.GetContent(u"cn_title", row));
    if (!lyrics.trimmed().isEmpty()) {
      model.CreateUndoData();
      model.SetTextCell(u"cn_lyricstesm", lyrics, false, false, row);
    }
    return;
  }
  // None or several: every chosen row at once (all rows when none is chosen).
  if (rows.empty())
    for (int r = 0; r < model.rowCount(); ++r)
      rows.push_back(r);
  // Parallel to rows: items[i] always belongs to rows[i]. With rows 2 and 5 selected, items[0]
  // goes back to row 2 and items[1] to row 5. The artist is chosen per row by the same rule as in
  // LookupArtist.
  QList<TESMLyricsItem> items;
  for (const int r : rows) {
    const QString albumArtist = model.GetContent(u"cn_albumartist", r);
    items.append({albumArtist.isEmpty() ? model.GetContent(u"cn_artist", r) : albumArtist,
                  model.GetContent(u"cn_title", r), {}});
  }
  if (!FServices.Downloads->DownloadMultipleLyrics(this, items))
    return;
  // One undo step covers all rows. Rows for which nothing was found keep their present lyrics.
  model.CreateUndoData();
  for (qsizetype i = 0; i < items.size() && i < qsizetype(rows.size()); ++i)
    if (!items[i].Result.trimmed().isEmpty())
      model.SetTextCell(u"cn_lyricstesm", items[i].Result, false, false, rows[size_t(i)]);
}

// Looks up by what the panel shows, which may be newer than the rows, and falls back to a row's
// artist only when the panel has no album artist.
void TFileListTaggerForm::DownloadAlbumPictureForPanel()
{
  TStaticAlbumData panel;
  FAlbumPanel->GetContents(panel);
  QString artist = panel.AlbumArtist.isEmpty() ? FGrid->Model().GetContent(u"cn_artist", LookupRow()) : panel.AlbumArtist;
  // A various-artists album is looked up by its title alone.
  if (artist.compare(Glo()->VariousArtists(), Qt::CaseInsensitive) == 0)
    artist.clear();
  const QString file =
      FServices.Downloads->DownloadPicture(this, TFileListTaggerDownloads::pkAlbum, artist, panel.Album);
  if (file.isEmpty() || !QFileInfo::exists(file))
    return;
  // Only the panel changes here; the library's album picture is set in SaveFinished. The rows
  // receive the picture as well, but only while their pictures column is visible.
  FAlbumPanel->PictureControl()->SetActiveFilename(file);
  if (FGrid->Model().ColumnVisible(u"cn_attachedpics"))
    FGrid->Model().ApplyPictureToColumn(file, QStringLiteral("%1 - %2").arg(artist, panel.Album), 3);
}

// Called just before the save. It hands the panel's non-empty values to the cache and clears the
// columns of the fields the user emptied. Outside album mode it changes nothing.
void TFileListTaggerForm::StoreAlbumValues()
{
  TStaticAlbumData now;
  FAlbumPanel->GetContents(now);
  if (!FIsAlbumMode)
    return;
  if (FServices.AddCachedValue) {
    const std::pair<const char *, QString> cached[] = {
        {"cn_album", now.Album},          {"cn_albumsubtitle", now.AlbumSubtitle},
        {"cn_albumartist", now.AlbumArtist}, {"cn_genre", now.Genre},
        {"cn_publisher", now.Publisher},  {"cn_albumsortorder", now.AlbumSO},
        {"cn_albumartistsortorder", now.AlbumArtistSO}};
    for (const auto &[key, value] : cached)
      if (!value.isEmpty())
        FServices.AddCachedValue(QString::fromLatin1(key), value);
  }
  // Values the user emptied in the panel empty their column in every row.
  const TStaticAlbumData &before = FAlbumPanel->OriginalData();
  TDataEnterModel &model = FGrid->Model();
  // Both conditions are needed: a genre changed from "Rock" to nothing clears the column, while a
  // field that was empty from the start does not differ, and the rows keep their own values.
  const auto clearText = [&](bool ADiffer, const QString &AValue, QStringView AKey) {
    if (ADiffer && AValue.isEmpty())
      model.ClearColumn(AKey);
  };
  clearText(now.GenreDiffer(before), now.Genre, u"cn_genre");
  clearText(now.AlbumDiffer(before), now.Album, u"cn_album");
  clearText(now.AlbumSubtitleDiffer(before), now.AlbumSubtitle, u"cn_albumsubtitle");
  // A year has no empty text, so zero or less counts as emptied: 1998 to 0 clears the column, 1998
  // to 1999 does not.
  if (now.RelYearDiffer(before) && now.RelYear <= 0)
    model.ClearColumnInt(u"cn_relyear");
  if (now.ReleaseTypeDiffer(before) && now.ReleaseType == 0)
    model.ClearColumnInt(u"cn_releasetype");
  clearText(now.AlbumArtistDiffer(before), now.AlbumArtist, u"cn_albumartist");
  clearText(now.PublisherDiffer(before), now.Publisher, u"cn_publisher");
  clearText(now.CatalogNumberDiffer(before), now.CatalogNumber, u"cn_CatalogID");
  clearText(now.AlbumSODiffer(before), now.AlbumSO, u"cn_albumsortorder");
  clearText(now.AlbumArtistSODiffer(before), now.AlbumArtistSO, u"cn_albumartistsortorder");
}

// Does nothing while a load or save runs, so a second click on Save cannot start another. The cell
// being edited is closed first and the panel's emptied fields are applied next, because the save
// takes what is in the model.
void TFileListTaggerForm::ApplyChanges()
{
  if (FSaveThread || FLoadThread)
    return;
  if (FGrid->Editing())
    FGrid->EndEdit(0);
  TTavrinSession::GetInstance()->SetForceSubtrackConversion(true);
  StoreAlbumValues();
  AddToLog(QStringLiteral("TESM (12)"), elInfo, true);
  StartDataEnterSave(this, FGrid->Model(), FFileList, FServices.Save, FSaveThread, FProgress, FError,
                     [this] { SaveFinished(); });
}

// Ends a save with or without a thread. It updates the library's album review and picture,
// compares the rows with the state recorded by LoadFinished, and closes the form if there was no
// error.
void TFileListTaggerForm::SaveFinished()
{
  // This value holds only when no thread was used: committed then means no module to write through
  // and no error. With a thread its own result replaces it.
  bool committed = !FServices.Save.Module && FError.isEmpty();
  if (FSaveThread) {
    // The results are read after the thread has ended and before it is released. The reset also
    // lets ApplyChanges and reject work again, as both refuse while FSaveThread is set.
    FSaveThread->wait();
    FError = FSaveThread->Error();
    FFileErrors = FSaveThread->FileErrors();
    committed = FSaveThread->Committed();
    FSaveThread.reset();
  }
  if (FProgress)
    FProgress->close();
  setEnabled(true);
  FApplied = true;
  if (committed)
    for (int i = 0; i < FFileList.Count(); ++i)
      if (FFileList.GetExists(i) && !TTavrinSession::GetInstance()->OfflineMode())
        FFileList.SetCopyOriginalContents(i, false);
  if (!FError.isEmpty())
    FServices.Inform(QStringLiteral("The library could not be updated: ") + FError, QString());
  if (committed && FIsAlbumMode) {
    TStaticAlbumData panel;
    FAlbumPanel->GetContents(panel);
    if (FServices.StoreAlbumReview)
      FServices.StoreAlbumReview(FActiveAlbumID, panel.AlbumReview);
    const TDataEnterModel &model = FGrid->Model();
    // The review belongs to the album ID and is stored in any case, but the picture is set only if
    // the rows still name one album.
    if (dataenter::IsOneAlbumCheckByName(model)) {
      TQWJPictureControl *picture = FAlbumPanel->PictureControl();
      const QString file = picture->ActiveFilename();
      if (!file.isEmpty() && QFileInfo::exists(file)) {
        // Stored only if the control reports a change and the name differs from the one found at
        // opening. Case is ignored, so "Cover.jpg" against "cover.jpg" is the same picture and is
        // not stored again.
        if (picture->AlbumFileChanged() && file.compare(FActiveAlbumPic, Qt::CaseInsensitive) != 0 &&
            FServices.SetAlbumPicture) {
          QString artist = panel.AlbumArtist;
          // The artist falls back from the panel to the general various-artists name for a mixed
          // album, and otherwise to the first row's artist.
          if (artist.isEmpty())
            artist = dataenter::IsVAAlbum(model) ? Glo()->VariousArtists() : model.GetContent(u"cn_artist", 0);
          const QString album = panel.Album.isEmpty() ? model.GetContent(u"cn_album", 0) : panel.Album;
          FServices.SetAlbumPicture(FActiveAlbumID, album, artist, file);
        }
      } else if (!FActiveAlbumPic.isEmpty() && FServices.SetAlbumPicture) {
        // The picture was cleared.
        FServices.SetAlbumPicture(FActiveAlbumID, panel.Album, panel.AlbumArtist, QString());
      }
    } else {
      FServices.Inform(TESMText(5, "The files carry different album names: the album review was saved, the album "
                                   "picture was left as it was."),
                       QString());
    }
  }
  TChangedByTagging::GetInstance().CompareData(TESMChangedRows(FGrid->Model()));
  AddToLog(QStringLiteral("TESM (13)"), elInfo, true);
  FQuitWithoutAsk = true;
  Q_EMIT Saved();
  // With an error the form stays open after the message. Saved has already been sent by then, in
  // both cases.
  if (FError.isEmpty())
    done(QDialog::Accepted);
}

// The one way out for Cancel, and for Escape, which Qt's dialogs send here. Closing is refused
// while a save or a PUID look-up is running. When the reader is still at work it is only asked to
// stop; the destructor waits for it.
void TFileListTaggerForm::reject()
{
  if (FSaveThread || FGrid->CalculatingPUIDs() || FGrid->LookingUp() || FPUIDLookup)
    return;
  if (FLoadThread) {
    // Nothing was edited yet: the reading stops after the file it is at, and the window closes unasked.
    FLoadThread->requestInterruption();
    FQuitWithoutAsk = true;
  }
  if (!FQuitWithoutAsk && !FServices.Confirm(TESMText(4, "Close the tag editor without saving the changes?"),
                                             QStringLiteral("Tag Editor Spreadsheet Mode Close")))
    return;
  // Set once the user has agreed, so a further close does not ask again.
  FQuitWithoutAsk = true;
  TUIBaseForm::reject();
}

void TFileListTaggerForm::keyPressEvent(QKeyEvent *AEvent)
{
  // Tab while a cell is edited belongs to the cell's editor.
  if (AEvent->key() == Qt::Key_Tab && FGrid->Editing()) {
    if (QWidget *edit = FGrid->EditControl()) {
      // The editor gets a new event carrying the same modifiers. sendEvent delivers it before
      // returning and takes no ownership, so it can live on the stack. The original is accepted
      // afterwards, which keeps Tab from also moving the focus within the dialog.
      QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, AEvent->modifiers());
      QApplication::sendEvent(edit, &tab);
    }
    FGrid->Grid()->setFocus();
    AEvent->accept();
    return;
  }
  TUIBaseForm::keyPressEvent(AEvent);
}

// Triggers the grid's own action, the same one the Excel menu shows, so both ways copy alike.
void TFileListTaggerForm::PerformShiftCtrlC()
{
  if (QAction *a = FGrid->Action(QStringLiteral("CopyToExcelAction")))
    a->trigger();
}

void TFileListTaggerForm::PerformShiftCtrlV()
{
  if (QAction *a = FGrid->Action(QStringLiteral("PasteFromClipboardAction")))
    a->trigger();
}

} // namespace tavrin
