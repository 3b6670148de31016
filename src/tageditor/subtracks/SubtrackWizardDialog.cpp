/*
 * Runs the two-page subtrack editor, from reading a file's subtracks to storing them. A worker
 * thread loads the tags, any waiting cache and the row ids, and the result fills the edit page's
 * grid; the first page then decides whether those rows are kept or others are imported or added.
 * Finishing copies the grid and the settings into an input for SaveSubtracks or RemoveSubtracks,
 * which run on a second worker. Stored then updates the job list and closes the window. Each
 * change of the grid's rows ends in ChangeTrack, which refreshes the caption, and worker results
 * are handled through QThread::finished.
 */
#include "tageditor/subtracks/SubtrackWizardDialog.h"
#include "tageditor/grid/DataEnterEditors.h"

#include "core/global/Z9Global.h"
#include "core/global/Z9GlobalNames.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseConnection.h"
#include "database/TavrinDataModule.h"
#include "foundation/JobList.h"
#include "foundation/Paths.h"
#include "foundation/WorkerThread.h"
#include "platform/ado/AdoConnection.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/ToolCommands.h"
#include "viewkit/grid/DataEnterFrame.h"
#include "services/fn2t/FN2TParsers.h"
#include "viewkit/grid/DataEnterSubtracks.h"
#include "tageditor/spreadsheet/FileListTaggerForm.h"
#include "tags/QWJAbstractFile.h"
#include "tags/QWJAudioFile.h"
#include "tags/ToolFileList.h"
#include "tageditor/subtracks/CUESheetReader.h"
#include "viewkit/selection/SelectionManager.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/forms/ProgressForms.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// The player is held in a function-local static, so it exists from first use on. It stays null
// until InstallSubtrackEditorCommand sets it, and the play, pause, stop and calculate handlers
// test for that.
std::shared_ptr<ISubtrackWizardPlayer> &SubtrackPlayerSlot()
{
  static std::shared_ptr<ISubtrackWizardPlayer> player;
  return player;
}

std::shared_ptr<TFileListTaggerDownloads> &SubtrackDownloadsSlot()
{
  static std::shared_ptr<TFileListTaggerDownloads> downloads;
  return downloads;
}

// Without an installed service a default-constructed object answers, so callers can use the
// reference without a null test.
TFileListTaggerDownloads &SubtrackDownloads()
{
  static TFileListTaggerDownloads standIn;
  return SubtrackDownloadsSlot() ? *SubtrackDownloadsSlot() : standIn;
}

std::function<void(TSubtrackWizardDialog &)> &SubtrackOpenedHook()
{
  static std::function<void(TSubtrackWizardDialog &)> hook;
  return hook;
}

// AFallback is used when the translation engine has no text for the index, so it needs the same %1
// and %2 placeholders that the callers fill.
QString SubtrackText(int AIndex, const char *AFallback)
{
  const QString s = TTavrinTranslationEngine::GetInstance().SubtrackString(AIndex);
  return s.isEmpty() ? QString::fromUtf8(AFallback) : s;
}

// Adding the action to the owner as well as to a menu or tool bar makes it one of the widget's own
// actions; the object name is set before Translate runs over the page.
QAction *SubtrackAction(QWidget *AOwner, const char *AName, const char *AText)
{
  auto *a = new QAction(QString::fromUtf8(AText), AOwner);
  a->setObjectName(QLatin1String(AName));
  AOwner->addAction(a);
  return a;
}

} // namespace


void SetSubtrackWizardDownloads(std::shared_ptr<TFileListTaggerDownloads> ADownloads)
{
  SubtrackDownloadsSlot() = std::move(ADownloads);
}

void SetSubtrackEditorOpenedHook(std::function<void(TSubtrackWizardDialog &)> AHook)
{
  SubtrackOpenedHook() = std::move(AHook);
}

// Runs on the loader thread, where an exception must not escape, so each failure comes back in the
// result. A database error also sets Unreadable, even when the tags themselves were read, and the
// editor then does not open.
TSubtrackWizardLoad LoadSubtracksForEditing(const QString &AFilename, const QString &AEditedCache,
                                            const std::optional<TAdoConnectParams> &AParams)
{
  TSubtrackWizardLoad load;
  try {
    TQWJAudioFile file;
    if (!file.LoadFromFile(AFilename)) {
      load.Unreadable = true;
      return load;
    }
    if (const TQWJAbstractFile *audio = file.ActiveFileClass())
      load.Duration = int(audio->Duration());
    QString xml = file.Subtracks();
    // A save still waiting for the tag writer holds the subtracks the user made last.
    if (!AEditedCache.isEmpty() && QFileInfo::exists(AEditedCache)) {
      // The cache replaces the file's XML only when it can be loaded; otherwise the subtracks in
      // the file itself are shown.
      TQWJAudioFile cache;
      if (cache.LoadFromFile(AEditedCache))
        xml = cache.Subtracks();
    }
    const TSubtrackManager manager = TSubtrackManager::CreateWithXML(xml);
    for (int i = 0; i < manager.SubtrackCount(); ++i)
      load.Subtracks.push_back(manager.GetSubtrack(i));
    // IDs runs parallel to Subtracks, and -1 means that no library row belongs to the subtrack.
    // SaveSubtracks neither updates nor adds a row for such an entry.
    load.IDs.assign(load.Subtracks.size(), -1);
    if (AParams) {
      TAdoConnection con(*AParams);
      QString path, name;
      TTavrinDataModule::SplitFilename(AFilename, path, name);
      const QVariant parent = con.Scalar(QStringLiteral("SELECT detail_id FROM tblDetail WHERE path = ? AND "
                                                        "filename = ? AND parent_detail_id IS NULL"),
                                         {path, name});
      load.ParentID = parent.isNull() ? -1 : parent.toInt();
      if (load.ParentID != -1)
        for (auto rows = con.Query(QStringLiteral("SELECT current_track, detail_id FROM tblDetail WHERE "
                                                  "parent_detail_id = ?"),
                                   {load.ParentID});
             !rows->Eof(); rows->MoveNext()) {
          // Rows are matched by track number, which counts from 1 while IDs counts from 0. With
          // three subtracks and rows numbered 1, 3 and 4, the first and third entries get their
          // ids, the second stays -1 and row 4 is passed over, so it is not kept by the next save.
          const int track = rows->Field(0).toInt();
          if (track >= 1 && track <= int(load.IDs.size()))
            load.IDs[size_t(track - 1)] = rows->Field(1).toInt();
        }
    }
  } catch (const Exception &e) {
    // Exception is caught ahead of std::exception to take its QString message as it is, without
    // going through what().
    load.Unreadable = true;
    load.Error = e.Message();
  } catch (const std::exception &e) {
    load.Unreadable = true;
    load.Error = QString::fromUtf8(e.what());
  }
  return load;
}

// ---- The add page ----

TSubtrackWizardAddPageFrame::TSubtrackWizardAddPageFrame(QWidget *AOwner)
    : TAbstractWizardPageFrame(AOwner, QStringLiteral("SubtrackWizardAddPageFrame"))
{
  auto *grid = new QGridLayout(Content());
  const auto radio = [this](const char *AName, const char *AText) {
    auto *r = new QRadioButton(QString::fromUtf8(AText), Content());
    r->setObjectName(QLatin1String(AName));
    // Switching between radio buttons toggles two of them, one off and one on; reacting to the one
    // going on updates the page once.
    connect(r, &QRadioButton::toggled, this, [this](bool AOn) {
      if (AOn)
        UpdateControls();
    });
    return r;
  };
  // Makes the label, path field and button of one file source and hands them back through the
  // reference parameters. The grid layout calls further down place them.
  const auto fileRow = [this](const char *AEdit, const char *AButton, QLineEdit *&AEditOut, QPushButton *&AButtonOut,
                              QLabel *&ALabel) {
    ALabel = new QLabel(QStringLiteral("File:"), Content());
    AEditOut = new QLineEdit(Content());
    AEditOut->setObjectName(QLatin1String(AEdit));
    // The path can't be typed, so it changes only through Browse, which calls UpdateControls
    // itself; no textChanged connection is needed.
    AEditOut->setReadOnly(true);
    ALabel->setBuddy(AEditOut);
    AButtonOut = new QPushButton(QStringLiteral("Browse..."), Content());
    AButtonOut->setObjectName(QLatin1String(AButton));
  };
  FCUE = radio("CUERadioButton", "Import subtracks from a CUE file");
  FText = radio("TextRadioButton", "Import subtracks from a text file");
  FManual = radio("ManualRadioButton", "Add subtracks manually");
  FExisting = radio("ExistingRadioButton", "Modify existing subtracks");
  fileRow("CUEFilenameEdit", "CUEBrowseButton", FCUEEdit, FCUEBrowse, FCUELabel);
  fileRow("TextFileEdit", "TextBrowseButton", FTextEdit, FTextBrowse, FTextLabel);
  FTracksLabel = new QLabel(QStringLiteral("Tracks:"), Content());
  FTracks = new QSpinBox(Content());
  FTracks->setObjectName(QStringLiteral("TracksQWJSpinEditXP"));
  FTracks->setRange(1, 999);
  FTracks->setValue(10);
  FTracksLabel->setBuddy(FTracks);
  grid->addWidget(FCUE, 0, 0, 1, 3);
  grid->addWidget(FCUELabel, 1, 0);
  grid->addWidget(FCUEEdit, 1, 1);
  grid->addWidget(FCUEBrowse, 1, 2);
  grid->addWidget(FText, 2, 0, 1, 3);
  grid->addWidget(FTextLabel, 3, 0);
  grid->addWidget(FTextEdit, 3, 1);
  grid->addWidget(FTextBrowse, 3, 2);
  grid->addWidget(FManual, 4, 0, 1, 3);
  grid->addWidget(FTracksLabel, 5, 0);
  grid->addWidget(FTracks, 5, 1, Qt::AlignLeft);
  grid->addWidget(FExisting, 6, 0, 1, 3);
  grid->setRowStretch(7, 1);
  grid->setColumnStretch(1, 1);
  // This comes after all the widgets are made, because the toggled signal runs UpdateControls,
  // which uses both file rows and the track count.
  FCUE->setChecked(true);
  connect(FCUEBrowse, &QPushButton::clicked, this,
          [this] { Browse(FCUEEdit, QStringLiteral("CUE Files (*.cue)")); });
  connect(FTextBrowse, &QPushButton::clicked, this,
          [this] { Browse(FTextEdit, QStringLiteral("Text Files (*.txt)")); });
  connect(FTracks, &QSpinBox::valueChanged, this, [this] { UpdateControls(); });
  TTavrinTranslationEngine::GetInstance().Translate(this);
}

TSubtrackWizardAddPageFrame::TSource TSubtrackWizardAddPageFrame::Source() const
{
  // CUE is the fallback when none of the other three is checked, which matches the initial choice
  // and the default of SetSource.
  return FText->isChecked() ? ssText : FManual->isChecked() ? ssManual : FExisting->isChecked() ? ssExisting : ssCUE;
}

void TSubtrackWizardAddPageFrame::SetSource(TSource ASource)
{
  (ASource == ssText ? FText : ASource == ssManual ? FManual : ASource == ssExisting ? FExisting : FCUE)
      ->setChecked(true);
  // Checking a button that is already checked emits no toggled signal, so the update is called
  // directly. This matters when the page is shown again with the same source and Next has to be
  // set anew.
  UpdateControls();
}

void TSubtrackWizardAddPageFrame::SetExistingAvailable(bool AAvailable)
{
  FExisting->setEnabled(AAvailable);
}

// Enables the fields of the chosen source and then decides whether Next may be pressed. Without a
// wizard form only the fields are updated.
void TSubtrackWizardAddPageFrame::UpdateControls()
{
  const TSource source = Source();
  for (QWidget *w : std::initializer_list<QWidget *>{FCUELabel, FCUEEdit, FCUEBrowse})
    w->setEnabled(source == ssCUE);
  for (QWidget *w : std::initializer_list<QWidget *>{FTextLabel, FTextEdit, FTextBrowse})
    w->setEnabled(source == ssText);
  FTracksLabel->setEnabled(source == ssManual);
  FTracks->setEnabled(source == ssManual);
  IWizardMainForm *wizard = GetWizardMainForm();
  if (!wizard)
    return;
  // The two file sources need a path that names an existing file, so Next stays off while the
  // field is empty. The track count runs from 1 to 999, so the manual source always turns Next on.
  switch (source) {
  case ssCUE: wizard->NextState(QFileInfo(FCUEEdit->text()).isFile()); break;
  case ssText: wizard->NextState(QFileInfo(FTextEdit->text()).isFile()); break;
  case ssManual: wizard->NextState(FTracks->value() > 0); break;
  case ssExisting: break;
  }
}

// The dialog is opened without blocking and deletes itself on closing. AEdit is captured so that
// one method serves both file rows; a cancelled dialog emits no fileSelected and leaves the path
// as it was.
void TSubtrackWizardAddPageFrame::Browse(QLineEdit *AEdit, const QString &AFilter)
{
  auto *dialog = new QFileDialog(this, QStringLiteral("Load CUE file"), StartFolder, AFilter);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFileMode(QFileDialog::ExistingFile);
  connect(dialog, &QFileDialog::fileSelected, this, [this, AEdit](const QString &AFile) {
    AEdit->setText(AFile);
    UpdateControls();
  });
  dialog->open();
}

// ---- The edit page ----

TSubtrackWizardEditPageFrame::TSubtrackWizardEditPageFrame(QWidget *AOwner)
    : TAbstractWizardPageFrame(AOwner, QStringLiteral("SubtrackWizardEditPageFrame"))
{
  auto *layout = new QVBoxLayout(Content());
  layout->setContentsMargins(0, 0, 0, 0);
  auto *toolbar = new QToolBar(Content());
  toolbar->setObjectName(QStringLiteral("SubtrackToolBar"));
  layout->addWidget(toolbar);
  FGrid = new TDataEnterFrame(Content());
  FGrid->SetServices(std::make_unique<TProgramDataEnterServices>());
  FGrid->setObjectName(QStringLiteral("DataEnterFrame"));
  FGrid->LoadSettings(Glo()->Reg()->PREFS_ActiveSubtrackTemplate(), ttSubtracks);
  // The template and the mode are set before the menus are built, because gridActions looks the
  // grid's commands up by name at that moment.
  FGrid->SetWorkingMode(wmSubtracks);
  layout->addWidget(FGrid, 1);
  auto *playerBar = new QToolBar(Content());
  playerBar->setObjectName(QStringLiteral("PlayerToolBar"));
  layout->addWidget(playerBar);

  ImportCUEAction = SubtrackAction(this, "ImportCUEAction", "Import from CUE file...");
  ImportTextAction = SubtrackAction(this, "ImportTextAction", "Import Text File...");
  ExportCUEAction = SubtrackAction(this, "ExportCUEAction", "Export CUE file...");
  RemoveAllAction = SubtrackAction(this, "RemoveAllAction", "Remove all Subtracks");
  RevertAction = SubtrackAction(this, "RevertAction", "Revert");
  DownloadTrackInfoAction = SubtrackAction(this, "DownloadTrackInfoAction", "Track Information (Files)");
  RevertAction->setToolTip(QStringLiteral("Revert to Original"));
  CalcSelectedAction = SubtrackAction(this, "CalcSelectedAction", "Calculate length for selected Subtrack");
  CalcLastAction = SubtrackAction(this, "CalcLastAction", "Calculate Last Subtrack's Length");
  RewindAction = SubtrackAction(this, "RewindAction", "Rewind");
  PlayAction = SubtrackAction(this, "PlayAction", "Play");
  PauseAction = SubtrackAction(this, "PauseAction", "Pause");
  StopAction = SubtrackAction(this, "StopAction", "Stop");
  ForwardAction = SubtrackAction(this, "ForwardAction", "Forward");

  // The grid's own commands by name, where its working mode has them.
  const auto gridActions = [this](std::initializer_list<const char *> ANames) {
    // Names the grid does not know are left out, so a menu simply gets shorter and no null action
    // is added.
    QList<QAction *> actions;
    for (const char *name : ANames)
      if (QAction *a = FGrid->Action(QLatin1String(name)))
        actions << a;
    return actions;
  };
  const auto menuButton = [toolbar](const char *AName, const char *AText, const QList<QAction *> &AItems) {
    // The button owns its menu and the tool bar owns the button. The menu is returned so that the
    // Advanced button, made without items, can be filled step by step with submenus and actions.
    auto *button = new QToolButton(toolbar);
    button->setObjectName(QLatin1String(AName));
    button->setText(QString::fromUtf8(AText));
    button->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(button);
    menu->addActions(AItems);
    button->setMenu(menu);
    toolbar->addWidget(button);
    return menu;
  };
  menuButton("DownloadButton", "&Download", {DownloadTrackInfoAction});
  toolbar->addActions(gridActions({"ApplyAction", "ApplyDownAction"}));
  QMenu *advanced = menuButton("AdvancedButton", "Ad&vanced", {});
  advanced->addMenu(QStringLiteral("Extract"))
      ->addActions(gridActions({"ExtractArtistsAction", "ExtractArtistTitleAction", "ExtractArtistTitleSlashAction",
                                "ExtractTitleArtistAction", "ExtractTitleArtistSlashAction", "ExtractRemixAction",
                                "ExtractSubtitleAction"}));
  advanced->addMenu(QStringLiteral("Switch"))
      ->addActions(gridActions({"SwitchWithArtistAction", "SwitchWithTitleAction", "SwitchWithSubtitleAction",
                                "SwitchWithRemixAction"}));
  advanced->addActions(gridActions({"AddTrackAction", "RemoveTrackAction"}));
  advanced->addAction(RemoveAllAction);
  advanced->addActions(gridActions({"AutoTrackAction"}));
  advanced->addAction(RevertAction);
  menuButton("ImportExportButton", "&Import/export", {ImportCUEAction, ImportTextAction, ExportCUEAction});
  menuButton("TimeFunctionsButton", "&Time Functions", QList<QAction *>{CalcSelectedAction, CalcLastAction} +
                                                          gridActions({"GetBPMAction"}));
  menuButton("ExcelButton", "E&xcel", gridActions({"PasteAction", "CopyAction"}));
  for (QAction *a : {RewindAction, PlayAction, PauseAction, StopAction, ForwardAction})
    playerBar->addAction(a);
  playerBar->addSeparator();
  playerBar->addWidget(new QLabel(QStringLiteral("Active Settings:"), playerBar));
  playerBar->addActions(gridActions({"AutoSortOrderAction", "UseCapitalizerAction", "AutoExtractArtistsAction"}));
  // The grid keeps Tab for its cells: the menus answer Alt and their letter, and the tool bars' buttons are in the
  // tab order from the window's buttons.
  for (const QToolBar *bar : {toolbar, playerBar})
    for (QToolButton *b : bar->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
      FToolButtons << b;
  // Runs when both bars are complete, since the list holds just the buttons found at that point. A
  // button added later would be missed when the grid takes Tab for itself.
  SetToolsInTabOrder(true);

  // Import runs in three steps: AskForFile yields a path, ReadThen reads it on a worker, and the
  // bytes then reach ImportCUEText on the window's thread. Each step may end the chain, and the
  // grid then keeps its rows.
  connect(ImportCUEAction, &QAction::triggered, this, [this] {
    AskForFile(false, [this](const QString &AFile) { ReadThen(AFile, [this](const QByteArray &A) { ImportCUEText(A); }); });
  });
  connect(ImportTextAction, &QAction::triggered, this, [this] {
    AskForFile(false, [this](const QString &AFile) { ReadThen(AFile, [this](const QByteArray &A) { ImportTextLines(A); }); },
               true);
  });
  connect(ExportCUEAction, &QAction::triggered, this, [this] {
    AskForFile(true, [this](const QString &AFile) {
      QString file = AFile;
      // A name without a suffix gets one here, so that paths from AskFile, which bypasses the
      // dialog and its default suffix, are covered too: "mix" becomes "mix.cue", while "mix.txt"
      // stays.
      if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".cue");
      // A failed export is shown to the user here, since an exception must not pass out of a Qt
      // signal handler.
      try {
        dataenter::ExportAsCUEFile(FGrid->Model(), file, FActiveFilename);
      } catch (const std::exception &e) {
        MessageDlg(QString::fromUtf8(e.what()), mtError, QMessageBox::Ok);
      }
    });
  });
  connect(RemoveAllAction, &QAction::triggered, this, [this] {
    // Only the grid is emptied. The file and the library change when the wizard is finished, where
    // a grid without rows means removal.
    FGrid->Model().SetRows({});
    Q_EMIT FGrid->ChangeTrack();
  });
  // Goes back to what was loaded when the editor opened, not to the last import, because FLoaded
  // is set in ShowLoaded alone. Passing the member itself makes that assignment a copy onto
  // itself, which changes nothing.
  connect(RevertAction, &QAction::triggered, this, [this] { ShowLoaded(FLoaded); });
  connect(DownloadTrackInfoAction, &QAction::triggered, this, [this] {
    const std::vector<int> selected = FGrid->SelectedRows();
    // The first selected row supplies the search terms; without a selection the focused row does.
    const int row = selected.empty() ? FGrid->FocusedRow() : selected.front();
    const TDataEnterModel &model = FGrid->Model();
    TTrackInfoDownload request;
    request.Artist = model.GetContent(u"cn_albumartist", row);
    // The album artist is preferred, and the row's artist is used when that is empty or blank.
    if (request.Artist.trimmed().isEmpty())
      request.Artist = model.GetContent(u"cn_artist", row);
    request.Album = model.GetContent(u"cn_album", row);
    request.CD = model.GetContentInt(u"cn_currentcd", row);
    // The subtracks have neither files nor lengths of their own to describe.
    request.TracksXML = BuildPluginTracksXML({});
    request.Command = QStringLiteral("Track Information (Files)");
    TPluginXMLParser answer;
    if (!SubtrackDownloads().DownloadTrackInfo(this, request, answer) || answer.AlbumCount() == 0)
      return;
    // The album's tracks become the rows, numbered as the answer numbers them.
    FGrid->SetDoNoAdjustTrackNumbers(true);
    // The flag is on for this call alone. Left on, it would also apply to later changes in the
    // grid.
    FGrid->PopulateFromXML(QString(), nullptr, &answer, -1);
    FGrid->SetDoNoAdjustTrackNumbers(false);
    FGrid->Grid()->viewport()->update();
    Q_EMIT FGrid->ChangeTrack();
  });
  connect(CalcSelectedAction, &QAction::triggered, this, [this] {
    const std::shared_ptr<ISubtrackWizardPlayer> player = SubtrackPlayerSlot();
    const int row = FGrid->FocusedRow();
    if (!player || row < 0 || !player->IsPlaying())
      return;
    // The length is the playing position less the row's start: at position 250 with the row
    // starting at 180 it becomes 70. A position before the row's start would be negative, and wrap
    // round as an unsigned number, so it is held at 0.
    dataenter::SetTimeOnTrack(FGrid->Model(), row, uint32_t(std::max(0, player->Position() - RowStart(row))));
  });
  connect(CalcLastAction, &QAction::triggered, this,
          [this] { dataenter::AdjustLengthForLastTrack(FGrid->Model(), FTotalLength); });
  // Play starts at the focused row, or at the beginning of the file when no row has the focus. The
  // player is copied into a local shared_ptr, which keeps it alive during the call.
  connect(PlayAction, &QAction::triggered, this, [this] {
    if (const std::shared_ptr<ISubtrackWizardPlayer> player = SubtrackPlayerSlot())
      player->Play(FActiveFilename, FGrid->FocusedRow() >= 0 ? RowStart(FGrid->FocusedRow()) : 0);
  });
  connect(PauseAction, &QAction::triggered, this, [] {
    if (const std::shared_ptr<ISubtrackWizardPlayer> player = SubtrackPlayerSlot())
      player->Pause();
  });
  connect(StopAction, &QAction::triggered, this, [] {
    if (const std::shared_ptr<ISubtrackWizardPlayer> player = SubtrackPlayerSlot())
      player->Stop();
  });
  // Rewind and Forward are not part of what this page asks of its player; they trigger the main
  // program's own actions, picked by a pointer to member. Nothing happens when there is no action
  // module or the action is null.
  const auto appAction = [](QAction *TActionDataModule::*AAction) {
    if (TActionDataModule *actions = TActionDataModule::Instance(); actions && actions->*AAction)
      (actions->*AAction)->trigger();
  };
  connect(RewindAction, &QAction::triggered, this, [appAction] { appAction(&TActionDataModule::RewindAction); });
  connect(ForwardAction, &QAction::triggered, this, [appAction] { appAction(&TActionDataModule::ForwardAction); });
  TTavrinTranslationEngine::GetInstance().Translate(this);
  // The grid keeps Tab, so the player's buttons answer Alt and a letter of their caption, shown underlined: the
  // first one that the menus above and the window's buttons (Back, Next or Finish, Cancel) leave free.
  QString taken = QStringLiteral("DVITXBNCF");
  for (QAction *a : {RewindAction, PlayAction, PauseAction, StopAction, ForwardAction}) {
    // The letters are picked after Translate, so they come from the caption the user sees; an
    // ampersand already in it is dropped first. With the English captions, Rewind takes R, Play P,
    // Pause A because P is gone, Stop S, and Forward O because F belongs to Finish.
    QString caption = a->text().remove(QLatin1Char('&'));
    for (int i = 0; i < caption.size(); ++i)
      if (caption[i].isLetter() && !taken.contains(caption[i].toUpper())) {
        taken += caption[i].toUpper();
        caption.insert(i, QLatin1Char('&'));
        break;
      }
    // The icon text is what a tool button shows, so the action's own text stays without the added
    // ampersand. A caption with no free letter is shown without a shortcut.
    a->setIconText(caption);
  }
}

int TSubtrackWizardEditPageFrame::AverageRating() const { return dataenter::GetAverageRating(FGrid->Model()); }
int TSubtrackWizardEditPageFrame::AverageBPM() const { return dataenter::GetAverageBPM(FGrid->Model()); }

// One source for where a row begins, shared by Play, which starts there, and by the length
// calculation, which subtracts it. The two have to agree for a measured length to fit.
int TSubtrackWizardEditPageFrame::RowStart(int ARow) const
{
  return int(dataenter::GetTimeOffsetToTrack(FGrid->Model(), ARow));
}

// Fills the page from a load, both on opening and on Revert. The active filename must be set
// before, since it is passed to the grid as the source to measure. ChangeTrack comes last, so that
// the wizard's caption counts the new rows.
void TSubtrackWizardEditPageFrame::ShowLoaded(const TSubtrackWizardLoad &ALoad)
{
  FLoaded = ALoad;
  FParentID = ALoad.ParentID;
  FTotalLength = ALoad.Duration;
  // "Calculate BPM" measures each row's time range of this file.
  FGrid->SetSubtrackSource(FActiveFilename, ALoad.Duration);
  dataenter::LoadNodesFromSubtracks(FGrid->Model(), ALoad.Subtracks, ALoad.IDs);
  FGrid->StoreOriginalData();
  Q_EMIT FGrid->ChangeTrack();
}

// Joins the numbers into one message, such as "4, 9, 12", and shows nothing when the whole sheet
// was read.
void TSubtrackWizardEditPageFrame::ReportBrokenLines(const QList<int> &ALines)
{
  if (ALines.isEmpty())
    return;
  QStringList numbers;
  for (const int n : ALines)
    numbers << QString::number(n);
  MessageDlg(SubtrackText(11, "These lines of the CUE sheet could not be read and were left out: %1")
                 .arg(numbers.join(QStringLiteral(", "))),
             mtWarning, QMessageBox::Ok);
}

void TSubtrackWizardEditPageFrame::ImportCUEText(const QByteArray &ASheet)
{
  // The grid's own capitalizer switch decides for imports too; when the grid has no such action,
  // the text is taken as written.
  const QAction *toggle = FGrid->Action(QStringLiteral("UseCapitalizerAction"));
  const bool capitalize = toggle && toggle->isChecked();
  // FTotalLength also serves as the limit for starts: with a length of 3600, a track starting at
  // 3700 is reported and left out. A length of 0 means unknown and sets no limit.
  const TCUESheetTracks tracks =
      ReadCUESheet(ASheet, [capitalize](const QString &AText) { return TZ9GlobalNames::DoCapitalize(capitalize, AText, false); },
                   FTotalLength);
  dataenter::CreateSubtracksFromCUEListData(FGrid->Model(), tracks.Starts, tracks.Artists, tracks.Titles, FTotalLength);
  FGrid->StoreOriginalData();
  Q_EMIT FGrid->ChangeTrack();
  // The report comes after the rows are in place, so the user sees the imported tracks behind the
  // message.
  ReportBrokenLines(tracks.BrokenLines);
}

void TSubtrackWizardEditPageFrame::ImportTextLines(const QByteArray &AText)
{
  // The CUE reader's decoding is reused, so text files may be UTF-16, UTF-8 or Latin-1 as well. In
  // the pattern \r\n stands first, so that a Windows line end counts as one break.
  QStringList lines = CUESheetText(AText).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")), Qt::SkipEmptyParts);
  for (QString &line : lines)
    line = line.trimmed();
  // SkipEmptyParts drops empty lines before trimming; lines made of blanks become empty only by
  // the trimming and are dropped here, so that they make no subtracks.
  lines.removeAll(QString());
  dataenter::CreateSubtracksFromLines(FGrid->Model(), lines, [this](const QString &ALine, QStringList &AValues) {
    QString templ;
    return FGrid->Parsers().ParseFilename(ALine, AValues, templ);
  });
  FGrid->StoreOriginalData();
  Q_EMIT FGrid->ChangeTrack();
}

// Replaces the grid's rows and doesn't append to them. The new rows are stored as the original
// data, like those of an import.
void TSubtrackWizardEditPageFrame::AddEmptyRows(int ACount)
{
  FGrid->Model().SetRows({});
  for (int i = 0; i < ACount; ++i)
    FGrid->AddTrack();
  FGrid->StoreOriginalData();
  Q_EMIT FGrid->ChangeTrack();
}

// Reads AFile off the window's thread and calls AThen back on it. Several reads can run at once,
// and each keeps its thread in FReaders until its finished handler has run.
void TSubtrackWizardEditPageFrame::ReadThen(const QString &AFile, std::function<void(const QByteArray &)> AThen)
{
  // The shared optional outlives both lambdas. It stays unset when the file can't be opened or has
  // 16,777,216 bytes or more; an empty file counts as read and passes an empty array on.
  auto result = std::make_shared<std::optional<QByteArray>>();
  auto thread = std::make_unique<TFunctionThread>([AFile, result] {
    QFile f(AFile);
    // A sheet or track list is a few kilobytes; anything far larger is no such file.
    if (f.open(QIODevice::ReadOnly) && f.size() < 16 * 1024 * 1024)
      *result = f.readAll();
  });
  TFunctionThread *raw = thread.get();
  connect(raw, &QThread::finished, this, [this, raw, result, AFile, AThen = std::move(AThen)] {
    // finished is emitted shortly before the thread has really ended, so the wait comes before the
    // object is given up.
    raw->wait();
    for (auto it = FReaders.begin(); it != FReaders.end(); ++it)
      if (it->get() == raw) {
        // The thread is released from its unique_ptr and left to deleteLater, because this handler
        // belongs to a signal of that very object.
        it->release()->deleteLater();
        FReaders.erase(it);
        break;
      }
    if (!*result) {
      MessageDlg(SubtrackText(12, "\"%1\" could not be read.").arg(AFile), mtError, QMessageBox::Ok);
      return;
    }
    AThen(**result);
  });
  FReaders.push_back(std::move(thread));
  // Started last, when the handler is connected and FReaders owns the thread, so a very short read
  // can't finish unnoticed.
  raw->start();
}

void TSubtrackWizardEditPageFrame::AskForFile(bool ASave, std::function<void(const QString &)> AThen, bool AText)
{
  // A set AskFile replaces the dialog completely and may call AThen in its own way; it is told
  // whether to save, but not which kind of file is wanted.
  if (AskFile) {
    AskFile(ASave, std::move(AThen));
    return;
  }
  auto *dialog = new QFileDialog(this,
                                 ASave   ? QStringLiteral("Select a name for the file that will be exported")
                                 : AText ? QStringLiteral("Please select a text file")
                                         : QStringLiteral("Please select a CUE file"),
                                 paths::FolderOf(FActiveFilename),
                                 AText ? QStringLiteral("Text files (*.txt);;All Files (*)")
                                       : QStringLiteral("Cue files (*.cue *.txt);;All Files (*)"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setAcceptMode(ASave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog->setFileMode(ASave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!AText)
    dialog->setDefaultSuffix(QStringLiteral("cue"));
  // A cancelled dialog doesn't emit fileSelected, so AThen is then not called and the command ends
  // without a trace.
  connect(dialog, &QFileDialog::fileSelected, this, [AThen](const QString &AFile) { AThen(AFile); });
  dialog->open();
}

// ---- The wizard ----

TSubtrackWizardDialog::TSubtrackWizardDialog(QWidget *AOwner)
    : TAbstractWizardDialog(AOwner, QStringLiteral("SubtrackWizardDialog"), QStringLiteral("Subtrack Editor"))
{
  setObjectName(QStringLiteral("SubtrackWizardDialog"));
  FAddPage = new TSubtrackWizardAddPageFrame(this);
  FEditPage = new TSubtrackWizardEditPageFrame(this);
  FEditPage->DataEnterFrame()->SetCancelButton(qobject_cast<QPushButton *>(CancelButtonRef()));
  // The order of registration gives the page numbers: the add page is 0 and the edit page 1.
  // ShowCurrentStep, FocusGrid and reject test for these numbers.
  RegisterFrame(FAddPage, SubtrackText(8, "Where do the subtracks come from?"),
                SubtrackText(9, "Import them from a CUE sheet or a text file, add empty ones, or edit those the "
                                "file has."));
  RegisterFrame(FEditPage, SubtrackText(5, "Subtrack %1 of %2"),
                SubtrackText(6, "Enter each subtrack's values and its length; the player helps to find the cue "
                                "times."));
  // Whatever fills or empties the grid must emit ChangeTrack, or the caption keeps the old row
  // number and count.
  connect(FEditPage->DataEnterFrame(), &TDataEnterFrame::ChangeTrack, this, [this] { UpdateCaption(); });
  // While a cell is edited, Tab moves within the grid: Back, Next, Cancel and the tool bars leave the tab order.
  const auto buttonsInTabOrder = [this](bool AIn) {
    for (QAbstractButton *b : {BackButtonRef(), NextButtonRef(), CancelButtonRef()})
      if (b)
        b->setFocusPolicy(AIn ? Qt::StrongFocus : Qt::NoFocus);
    FEditPage->SetToolsInTabOrder(AIn);
  };
  // The grid announces when it takes Tab and when it gives it back. The two signals must stay
  // paired, as a missing EnableTab would leave the buttons out of reach of the keyboard.
  connect(FEditPage->DataEnterFrame(), &TDataEnterFrame::DisableTab, this, [buttonsInTabOrder] { buttonsInTabOrder(false); });
  connect(FEditPage->DataEnterFrame(), &TDataEnterFrame::EnableTab, this, [buttonsInTabOrder] { buttonsInTabOrder(true); });
  // The settings page of the subtrack editor.
  auto *options = new QPushButton(QStringLiteral("Options..."), this);
  options->setObjectName(QStringLiteral("OptionsButton"));
  ButtonBar()->insertWidget(0, options);
  connect(options, &QPushButton::clicked, this, [this] {
    OpenToolWindow(QStringLiteral("OptionsForm"), TToolWindowRequest{{}, {}, {}, 5, this}, QStringLiteral("Options"));
  });
  // Room for the grid's columns and a few rows, its tool bars unfolded.
  SizeBeforeShowing(QSize(900, 560));
}

void TSubtrackWizardEditPageFrame::SetToolsInTabOrder(bool AIn)
{
  for (QToolButton *b : std::as_const(FToolButtons))
    if (b)
      b->setFocusPolicy(AIn ? Qt::TabFocus : Qt::NoFocus);
}

void TSubtrackWizardDialog::FocusGrid()
{
  // Does nothing on the first page. A file read may finish after the user has gone back, and the
  // focus must then stay where it is.
  if (FrameIndex() != 1)
    return;
  TDataEnterFrame *grid = FEditPage->DataEnterFrame();
  grid->FocusFirstCell();
  grid->Grid()->setFocus();
}

// A QThread must not be destroyed while it runs, so closing waits for a load or a save still under
// way. Either pointer may be null, when nothing was loaded or when the finished save was already
// reset.
TSubtrackWizardDialog::~TSubtrackWizardDialog()
{
  if (FLoader)
    FLoader->wait();
  if (FSaver)
    FSaver->wait();
}

// Returns false without ever calling AReady when the folder is not writable. After true, AReady is
// called later on the window's thread, with an empty text on success or with the reason for the
// failure.
bool TSubtrackWizardDialog::InitializeForm(const QString &AFilename, bool AEmbeddedMode,
                                           const TAdoConnectParams &AParams,
                                           std::function<void(const QString &)> AReady)
{
  // The save writes a tag cache and later the file itself: a folder that cannot be written ends here.
  if (!QFileInfo(paths::FolderOf(AFilename)).isWritable())
    return false;
  FEmbeddedMode = AEmbeddedMode;
  FFilename = AFilename;
  FCaption = AFilename;
  FEditPage->SetActiveFilename(AFilename);
  FAddPage->StartFolder = paths::FolderOf(AFilename);
  QString edited;
  TJobList &jobs = TJobList::GetInstance();
  // The job list is asked here, before the worker starts, and the worker gets just the name of the
  // waiting cache.
  if (const int job = jobs.IsInList(jtPendingSubtrack, AFilename); job != -1)
    edited = jobs.GetItem(job).CacheFilename();
  // Kept for FinishWizard, so that the save goes to the database the row ids were read from, even
  // if another one has become active since.
  FParams = AParams;
  const std::optional<TAdoConnectParams> params = AParams;
  auto result = std::make_shared<TSubtrackWizardLoad>();
  FLoader = std::make_unique<TFunctionThread>(
      [AFilename, edited, params, result] { *result = LoadSubtracksForEditing(AFilename, edited, params); });
  // The handler is bound to this dialog, so Qt drops it when the dialog is destroyed first. The
  // worker itself writes into the shared result and not into the dialog.
  connect(FLoader.get(), &QThread::finished, this, [this, result, AReady = std::move(AReady)] {
    FLoader->wait();
    if (result->Unreadable) {
      const QString why = SubtrackText(10, "The tags of \"%1\" could not be read.").arg(FFilename);
      // The general sentence always names the file; the text of an exception is added behind it
      // when there is one.
      AReady(result->Error.isEmpty() ? why : why + QLatin1Char(' ') + result->Error);
      return;
    }
    FEditPage->ShowLoaded(*result);
    AReady(QString());
  });
  FLoader->start();
  return true;
}

QString TSubtrackWizardDialog::CacheFileName() const
{
  // Upper case comes first so that the suffix is found in any spelling: "ab12.id32" gives "AB12".
  // Before the first save the name is empty, and so is the result.
  return QFileInfo(FCacheFile).fileName().toUpper().remove(QStringLiteral(".ID32"));
}

void TSubtrackWizardDialog::UpdateCaption()
{
  const int rows = FEditPage->DataEnterFrame()->Model().rowCount();
  if (rows > 0) {
    // Rows count from 0 and the caption from 1: focused row 2 of 10 reads "Subtrack 3 of 10".
    // Without a focused row the first one is named.
    const int focused = FEditPage->DataEnterFrame()->FocusedRow();
    UpdateInfoCaption(SubtrackText(5, "Subtrack %1 of %2").arg(focused < 0 ? 1 : focused + 1).arg(rows));
  } else {
    UpdateInfoCaption(SubtrackText(2, "\"%1\" has no subtracks yet.").arg(QFileInfo(FFilename).fileName()));
  }
}

void TSubtrackWizardDialog::ShowCurrentStep()
{
  // Importing belongs to the step forward with Next; showing the edit page in another way must not
  // fetch its rows again.
  const bool toEdit = FrameIndex() == 1 && Direction() == wdNext;
  TAbstractWizardDialog::ShowCurrentStep();
  auto *next = qobject_cast<QPushButton *>(NextButtonRef());
  if (FrameIndex() == 0) {
    if (next)
      next->setDefault(true);
    const bool rows = FEditPage->DataEnterFrame()->Model().rowCount() > 0;
    FAddPage->SetExistingAvailable(rows);
    // With rows in the grid, "Modify existing subtracks" is preselected, and Next then leaves them
    // as they are. An empty grid has nothing to modify, so that choice is disabled and CUE import
    // is offered.
    FAddPage->SetSource(rows ? TSubtrackWizardAddPageFrame::ssExisting : TSubtrackWizardAddPageFrame::ssCUE);
    // The keys start on the chosen source, not on Cancel.
    for (QRadioButton *r : FAddPage->findChildren<QRadioButton *>())
      if (r->isChecked())
        r->setFocus();
    return;
  }
  // Next is the default button on the first page alone. A default button answers Enter, a key that
  // is also used while cells are edited here.
  if (next)
    next->setDefault(false);
  if (toEdit) {
    switch (FAddPage->Source()) {
    case TSubtrackWizardAddPageFrame::ssCUE:
      // The page is shown at once and filled when the read is done, so for a moment it still has
      // the earlier rows. The focus is set again in the callback, because the call at the end of
      // this method came before the new rows.
      FEditPage->ReadThen(FAddPage->CUEFilenameEdit()->text(), [this](const QByteArray &ASheet) {
        FEditPage->ImportCUEText(ASheet);
        FocusGrid();
      });
      break;
    case TSubtrackWizardAddPageFrame::ssText:
      FEditPage->ReadThen(FAddPage->TextFileEdit()->text(), [this](const QByteArray &AText) {
        FEditPage->ImportTextLines(AText);
        FocusGrid();
      });
      break;
    case TSubtrackWizardAddPageFrame::ssManual:
      // This fills the grid before returning, so the caption and focus calls below already see the
      // new rows.
      FEditPage->AddEmptyRows(FAddPage->TracksQWJSpinEditXP()->value());
      break;
    case TSubtrackWizardAddPageFrame::ssExisting: break;
    }
  }
  UpdateCaption();
  // The keys go to the grid, on its first row's first cell until another is chosen.
  FocusGrid();
}

void TSubtrackWizardDialog::reject()
{
  // The worker's finished handler still needs this window, so Cancel and Escape do nothing until
  // the save is over.
  if (Saving())
    return;
  // On the first page, subtracks already in the grid would be lost: the user is asked.
  if (FrameIndex() == 0 && FEditPage->DataEnterFrame()->Model().rowCount() > 0) {
    const QString text = TTavrinTranslationEngine::GetInstance().MiscString(306);
    if (!DSAConfirm(text.isEmpty() ? QStringLiteral("Close the Subtrack Editor without saving the subtracks?") : text,
                    QStringLiteral("Edit Subtracks Close")))
      return;
  }
  TAbstractWizardDialog::reject();
}

void TSubtrackWizardDialog::FinishWizard()
{
  TDataEnterFrame *grid = FEditPage->DataEnterFrame();
  // An open cell editor holds text that the model does not have yet; it is closed before the row
  // count, the ratings and the subtracks are read.
  if (grid->Editing())
    grid->EndEdit(0);
  TTavrinSession *session = TTavrinSession::GetInstance();
  const TAdoConnectParams params = FParams.value_or(TDatabaseConnection::ActiveConnectionParams());
  FCacheFile = Glo()->GetUniqueID32Filename();
  // An empty grid is stored as a removal, since SaveSubtracks would otherwise flag the file as
  // having subtracks with none behind it.
  const bool removal = grid->Model().rowCount() == 0;
  auto outcome = std::make_shared<TSubtrackStoreOutcome>();
  std::function<void()> work;
  if (removal) {
    // The settings are read here and copied, so the worker doesn't use the session or the job
    // list. The values are given by position and must follow the order of the fields in
    // TSubtrackRemoveInput.
    TSubtrackRemoveInput in{FFilename, session->SaveTDTG(), session->SaveInCompatibleMode(),
                            session->UseAPE2AndID3v1(), session->IgnoreReadOnly(),
                            TJobList::GetInstance().IsInList(jtPendingSubtrack, FFilename) != -1};
    // All is captured by value, with the outcome shared, and the connection is opened inside, so
    // that it is created and closed on the thread that uses it.
    work = [in, params, cache = FCacheFile, outcome] {
      TAdoConnection con(params);
      *outcome = RemoveSubtracks(in, con, cache);
    };
  } else {
    TSubtrackSaveInput in;
    in.Filename = FFilename;
    in.Subtracks = dataenter::GetSubtracks(grid->Model());
    in.AverageRating = FEditPage->AverageRating();
    in.SaveTaggingTime = session->SaveTDTG();
    in.CompatibleMode = session->SaveInCompatibleMode();
    // Embedded, the cache is left for the background tag writer, which Stored queues it for;
    // standalone, the same worker also writes the file.
    const bool applyNow = !FEmbeddedMode;
    const bool ape = session->UseAPE2AndID3v1(), readOnly = session->IgnoreReadOnly();
    work = [in, params, cache = FCacheFile, outcome, applyNow, ape, readOnly] {
      TAdoConnection con(params);
      *outcome = SaveSubtracks(in, con, cache);
      // Standalone, nobody else writes the cache into the file.
      if (outcome->Done && applyNow) {
        outcome->Error = ApplySubtrackCache(in.Filename, cache, params, ape, readOnly);
        // An empty CacheFile tells whoever receives the outcome that no cache is left to apply.
        outcome->CacheFile.clear();
      }
    };
  }
  // Blocks the grid and the buttons, so the rows on screen can't drift from the copy being saved.
  setEnabled(false);
  FProgress = new TSmallProgressForm(this);
  FProgress->setAttribute(Qt::WA_DeleteOnClose);
  FProgress->SetStatusTextMode(SubtrackText(13, "Saving the subtracks..."));
  FProgress->ShowMarquee(false);
  FProgress->open();
  // Override cursors are stacked, so this call needs exactly one restoreOverrideCursor, which the
  // finished handler makes.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  FSaver = std::make_unique<TFunctionThread>(std::move(work));
  connect(FSaver.get(), &QThread::finished, this, [this, outcome, removal] {
    FSaver->wait();
    FSaver.reset();
    QApplication::restoreOverrideCursor();
    // The form deletes itself when closed, so it may already be gone by now.
    if (FProgress)
      FProgress->close();
    setEnabled(true);
    // Called last, with the cursor restored and the window enabled, because Stored may show a
    // message or close the window.
    Stored(*outcome, removal);
  });
  FSaver->start();
}

void TSubtrackWizardDialog::Stored(const TSubtrackStoreOutcome &AOutcome, bool ARemoval)
{
  if (!AOutcome.Error.isEmpty())
    MessageDlg(AOutcome.Error, mtInformation, QMessageBox::Ok);
  if (!ARemoval && FEmbeddedMode && AOutcome.Done && !AOutcome.CacheFile.isEmpty()) {
    // The tag writer applies the cache later; a save waiting already gives way to this one.
    TJobList &jobs = TJobList::GetInstance();
    // One job per file: the waiting job keeps its place and gets the new cache, and the cache it
    // had is deleted, since nothing would refer to it any longer.
    if (const int job = jobs.IsInList(jtPendingSubtrack, FFilename); job != -1) {
      QFile::remove(jobs.GetItem(job).CacheFilename());
      jobs.GetItem(job).SetCacheFilename(AOutcome.CacheFile);
    } else {
      jobs.AddJobItem(jtPendingSubtrack, FFilename, AOutcome.CacheFile);
    }
  }
  if (AOutcome.Done && (ARemoval || !FEmbeddedMode)) {
    // A save still waiting would bring the subtracks back, or the older ones over those just written.
    TJobList &jobs = TJobList::GetInstance();
    if (const int job = jobs.IsInList(jtPendingSubtrack, FFilename); job != -1) {
      QFile::remove(jobs.GetItem(job).CacheFilename());
      jobs.DeleteItem(job);
    }
  }
  // Set before accept, because the handlers of the closing dialog read HasProcessed to tell their
  // callers whether anything was stored.
  SetProcessed(AOutcome.Done);
  if (OnStored)
    OnStored(AOutcome);
  // A store that failed leaves the window open with the user's rows.
  if (AOutcome.Done || AOutcome.Error.isEmpty())
    accept();
}

// ---- Opening it ----

namespace {

// Opens the editor; AClosed is told once, with the wizard when it was shown (null when it could not open).
bool OpenSubtrackWizard(const QString &AFilename, bool AEmbeddedMode, QWidget *AOwner,
                        std::function<void(TSubtrackWizardDialog *)> AClosed)
{
  // Nothing has been created at this point, so the caller learns of the refusal from the return
  // value alone and AClosed is not called.
  if (AFilename.isEmpty() || !QFileInfo(AFilename).isFile())
    return false;
  auto *wizard = new TSubtrackWizardDialog(AOwner);
  // The wizard belongs to AOwner and may be destroyed along with it while the tags are still
  // loading; the callbacks check this pointer before they use the wizard.
  const QPointer<TSubtrackWizardDialog> guard(wizard);
  const bool started = wizard->InitializeForm(AFilename, AEmbeddedMode, TDatabaseConnection::ActiveConnectionParams(),
                                              [guard, AClosed](const QString &AError) {
    if (!guard)
      return;
    if (!AError.isEmpty()) {
      MessageDlg(AError, mtError, QMessageBox::Ok);
      // This runs inside a handler of the wizard's own loader, so the wizard is deleted later from
      // the event loop and not on the spot.
      guard->deleteLater();
      if (AClosed)
        AClosed(nullptr);
      return;
    }
    QObject::connect(guard.data(), &QDialog::finished, guard.data(), [guard, AClosed] {
      // deleteLater takes effect only back in the event loop, so AClosed still gets a living
      // wizard and can read its result and its average BPM.
      guard->deleteLater();
      if (AClosed)
        AClosed(guard.data());
    });
    guard->setWindowModality(Qt::WindowModal);
    guard->StartWizard();
    guard->open();
    // The hook runs last, when the wizard has its rows, shows its first page and is open.
    if (SubtrackOpenedHook())
      SubtrackOpenedHook()(*guard);
  });
  if (!started) {
    MessageDlg(SubtrackText(14, "The folder of \"%1\" cannot be written; its subtracks cannot be saved.").arg(AFilename),
               mtError, QMessageBox::Ok);
    // InitializeForm returned false before starting a thread or keeping the callback, so the
    // wizard can be deleted directly.
    delete wizard;
    return false;
  }
  return true;
}

} // namespace

bool OpenSubtrackEditor(const QString &AFilename, bool AEmbeddedMode, QWidget *AOwner, TToolWindowFinished AFinished)
{
  // A null wizard means the load failed, and counts as nothing processed. The file list passed on
  // is empty in either case.
  return OpenSubtrackWizard(AFilename, AEmbeddedMode, AOwner, [AFinished](TSubtrackWizardDialog *AWizard) {
    if (AFinished)
      AFinished(AWizard && AWizard->HasProcessed(), TToolFileList());
  });
}

bool InvokeSubtrackEditor(const QString &AFilelist, QWidget *AOwner, std::function<void(bool, int)> ADone)
{
  // Only the first line of the list is edited: "a.mp3" and "b.mp3" on two lines open a.mp3. An
  // empty list gives an empty name, which OpenSubtrackWizard refuses.
  const QString file = AFilelist.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))).value(0).trimmed();
  return OpenSubtrackWizard(file, true, AOwner, [ADone](TSubtrackWizardDialog *AWizard) {
    const bool processed = AWizard && AWizard->HasProcessed();
    // The average BPM is read from the edit page while the wizard still exists; a cancelled or
    // failed editor reports 0.
    if (ADone)
      ADone(processed, processed ? AWizard->EditPage()->AverageBPM() : 0);
  });
}

void InstallSubtrackEditorCommand(TActionDataModule &AActions, std::shared_ptr<ISubtrackWizardPlayer> APlayer)
{
  SubtrackPlayerSlot() = std::move(APlayer);
  // Views that hand over their own files open it on the first, embedded: its save waits for the tag writer. A save
  // of it that still waits holds the file only for the editor itself, which edits that save again.
  RegisterModelessToolWindow(QStringLiteral("SubtrackEditor"), [](const TToolWindowRequest &ARequest) {
    const QString file = ARequest.Files.value(0);
    return ToolFilesFreeOfJobs({file}, jtPendingSubtrack) &&
           OpenSubtrackEditor(file, true, ARequest.Owner ? ARequest.Owner->window() : nullptr, ARequest.Finished);
  });
  // The handler may outlive the action module, so it holds a QPointer and checks it first.
  const QPointer<TActionDataModule> actions(&AActions);
  AActions.SetHandler(AActions.actNewSTE, [actions] {
    if (!actions || !actions->CommandAllowed(false) || ToolCommandTakenByView(QStringLiteral("actNewSTE")))
      return;
    QString file;
    // The callback keeps the first file and returns true for each one. It writes to a local
    // variable by reference, so it has to run before CheckMissingFiles returns.
    if (!TSelectionManager::GetInstance().CheckMissingFiles(false, false, [&file](const QString &AFile, int32_t) {
          if (file.isEmpty())
            file = AFile;
          return true;
        }))
      return;
    // Opened standalone here (false), unlike the registered tool window above, so the save writes
    // the file itself and leaves no job behind.
    if (!file.isEmpty() && ToolFilesFreeOfJobs({file}, jtPendingSubtrack))
      OpenSubtrackEditor(file, false, QApplication::activeWindow(), {});
  });
}

} // namespace tavrin
