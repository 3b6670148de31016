/*
 * Shows one grid row per file, fills the rows from the files on a worker thread, guesses a
 * template for each and writes the result when OK is pressed. The order is fixed: files are added
 * first, Initialize starts the reading, and LoadFinished opens the grid and OK for use.
 * ApplyChanges then either starts a save worker, which ends in SaveFinished, or, when embedded,
 * writes the rows to a grid data file at once. The two thread pointers double as state: while one
 * is set, no second save can start, and closing the window depends on them.
 */
#include "tageditor/fn2t/FN2TForm.h"
#include "tageditor/grid/DataEnterEditors.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "shell/commands/ToolWindows.h"
#include "viewkit/grid/FieldEditorTemplateManager.h"
#include "viewkit/grid/DataEnterFrame.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/forms/ProgressForms.h"

#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// The sheet's text wins; the fallback is used only when the sheet gives an empty string for the
// index.
QString FN2TSheetText(int AIndex, const char *AFallback)
{
  const QString s = TTavrinTranslationEngine::GetInstance().TESMString(AIndex);
  return s.isEmpty() ? QLatin1String(AFallback) : s;
}

// The options page of the filename-to-tag settings.
constexpr int kFN2TOptionsPage = 7;

} // namespace

// The order in here matters: the grid comes first because Action() falls back to it, then the
// form's own actions, and only then the toolbars and menus, which look their entries up by name.
TFN2TForm::TFN2TForm(QWidget *AOwner, TFN2TServices AServices)
  : TUIBaseForm(AOwner, QStringLiteral("FN2TForm")), FServices(std::move(AServices))
{
  setWindowTitle(QStringLiteral("Filename to Tag"));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  HeaderInfoLabel()->setText(QStringLiteral("Quickly convert information from filenames to tag-information"));
  auto *layout = new QVBoxLayout(EmbedPanel());
  layout->setContentsMargins(0, 0, 0, 0);
  FTopBar = new QToolBar(EmbedPanel());
  FTopBar->setObjectName(QStringLiteral("TopToolbar"));
  FTopBar->setAccessibleName(QStringLiteral("Filename to tag commands"));
  layout->addWidget(FTopBar);
  FGrid = new TDataEnterFrame(EmbedPanel());
  FGrid->SetServices(std::make_unique<TProgramDataEnterServices>());
  layout->addWidget(FGrid, 1);
  // The grid: the filename-to-tag column template over files.
  FGrid->LoadSettings(Glo()->Reg()->PREFS_ActiveFN2TTemplate(), ttFN2T);
  FGrid->SetWorkingMode(wmFN2T);
  FGrid->ReadEditorColors();
  // The grid gets the address of the form's own list, so files added later need no second
  // assignment.
  FGrid->AssignFileList(&FFileList);
  FGrid->SetShouldSaveColumnsOnDestroy(false);
  connect(FGrid, &TDataEnterFrame::ChangeTrack, this, [this] { SelectedTrackChanged(); });
  // The rows come from the files handed in, so these two actions are hidden; they still exist in
  // the grid.
  for (const char *name : {"AddTrackAction", "RemoveTrackAction"})
    if (QAction *a = FGrid->Action(QString::fromLatin1(name)))
      a->setVisible(false);

  // Makes an action of the form and enters it in FActions. Action() searches that list before the
  // grid, so a name used here hides a grid action of the same name.
  const auto own = [this](const char *AName, const char *ACaption, std::function<void()> ARun) {
    auto *a = new QAction(QString::fromUtf8(ACaption), this);
    a->setObjectName(QLatin1String(AName));
    connect(a, &QAction::triggered, this, std::move(ARun));
    FActions << a;
    return a;
  };
  own("ExploreFolderAction", "Explore", [this] {
    // The edit doubles as the record of the current file. The folder is tested again on the click,
    // because it may have gone since the row was selected.
    const QString folder = paths::FolderOf(FFilenameEdit->text());
    if (FServices.Explore && QFileInfo(folder).isDir())
      FServices.Explore(folder);
  })->setEnabled(false);
  own("OptionsAction", "Options...", [this] {
    OpenToolWindow(QStringLiteral("OptionsForm"), TToolWindowRequest{{}, {}, {}, kFN2TOptionsPage, this},
                   QStringLiteral("Options"));
  });
  // Play does nothing for an audio-CD track and never queues the file.
  own("PlayAction", "Play", [this] {
    const QString file = FFilenameEdit->text();
    // While no file is selected the edit holds a placeholder, which fails the isFile test, so
    // nothing is played. The suffix is compared without regard to case: "Track01.CDA" is refused
    // as well.
    if (FServices.Play && QFileInfo(file).isFile() && !file.endsWith(QLatin1String(".cda"), Qt::CaseInsensitive))
      FServices.Play(file);
  });
  own("PauseAction", "Pause", [this] {
    if (FServices.Pause)
      FServices.Pause();
  });
  own("StopAction", "Stop", [this] {
    if (FServices.Stop)
      FServices.Stop();
  });
  own("RewindAction", "Rewind", [this] {
    if (FServices.Rewind)
      FServices.Rewind();
  });
  own("ForwardAction", "Forward", [this] {
    if (FServices.Forward)
      FServices.Forward();
  });

  // Top toolbar: Apply with its submenu, and Advanced.
  auto *applyMenu = new QMenu(this);
  applyMenu->setObjectName(QStringLiteral("ApplyMenu"));
  // Entries come from the grid by name, and one it does not have is left out of the menu.
  for (const char *name : {"ApplyAction", "ApplyDownAction"})
    if (QAction *a = Action(QLatin1String(name)))
      applyMenu->addAction(a);
  auto *apply = new QToolButton(FTopBar);
  apply->setObjectName(QStringLiteral("ApplyButton"));
  apply->setDefaultAction(Action(QStringLiteral("ApplyAction")));
  apply->setMenu(applyMenu);
  // A click on the button itself runs Apply; only its arrow opens the menu.
  apply->setPopupMode(QToolButton::MenuButtonPopup);
  FTopBar->addWidget(apply);
  auto *advanced = new QMenu(QStringLiteral("Advanced"), this);
  advanced->setObjectName(QStringLiteral("AdvancedMenu"));
  QMenu *templates = advanced->addMenu(QStringLiteral("Templates"));
  templates->setObjectName(QStringLiteral("TemplatesMenu"));
  // The submenu is built anew each time it opens, so it shows the grid's state of that moment;
  // without the clear the entries would pile up.
  connect(templates, &QMenu::aboutToShow, this, [this, templates] {
    templates->clear();
    FGrid->BuildHeaderMenu(*templates);
  });
  QMenu *tools = advanced->addMenu(QStringLiteral("Tools"));
  for (const char *name : {"SubtrackEditorAction", "MPEGAAction", "ExamineTagsAction"})
    if (QAction *a = Action(QLatin1String(name)))
      tools->addAction(a);
  advanced->addSeparator();
  for (const char *name : {"FN2TAutoGuessAction", "AutoTrackAction", "AutoTrackDownAction", "MoveUpAction",
                           "MoveDownAction", "GetBPMAction"})
    if (QAction *a = Action(QLatin1String(name)))
      advanced->addAction(a);
  QMenu *excel = advanced->addMenu(QStringLiteral("Excel"));
  for (const char *name : {"PasteFromClipboardAction", "CopyToExcelAction"})
    if (QAction *a = Action(QLatin1String(name)))
      excel->addAction(a);
  auto *advancedButton = new QToolButton(FTopBar);
  advancedButton->setObjectName(QStringLiteral("AdvancedButton"));
  advancedButton->setText(QStringLiteral("Advanced"));
  advancedButton->setMenu(advanced);
  advancedButton->setPopupMode(QToolButton::InstantPopup);
  FTopBar->addWidget(advancedButton);

  auto *fileRow = new QHBoxLayout;
  auto *fileLabel = new QLabel(QStringLiteral("Filename:"), EmbedPanel());
  FFilenameEdit = new QLineEdit(EmbedPanel());
  FFilenameEdit->setObjectName(QStringLiteral("FilenameEdit"));
  FFilenameEdit->setReadOnly(true);
  FFilenameEdit->setText(QStringLiteral("<No file selected>"));
  fileLabel->setBuddy(FFilenameEdit);
  fileRow->addWidget(fileLabel);
  fileRow->addWidget(FFilenameEdit, 1);
  auto *explore = new QToolButton(EmbedPanel());
  explore->setObjectName(QStringLiteral("ExploreFolderButton"));
  explore->setDefaultAction(Action(QStringLiteral("ExploreFolderAction")));
  fileRow->addWidget(explore);
  layout->addLayout(fileRow);

  // Bottom toolbar: the player, then the active settings.
  FBottomBar = new QToolBar(EmbedPanel());
  FBottomBar->setObjectName(QStringLiteral("BottomToolbar"));
  FBottomBar->setAccessibleName(QStringLiteral("Player and active settings"));
  // No null test is needed, as all five actions were made above.
  for (const char *name : {"RewindAction", "PlayAction", "PauseAction", "StopAction", "ForwardAction"})
    FBottomBar->addAction(Action(QLatin1String(name)));
  auto *spacer = new QWidget(FBottomBar);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  FBottomBar->addWidget(spacer);
  FBottomBar->addWidget(new QLabel(QStringLiteral("Active Settings:"), FBottomBar));
  for (const char *name : {"SaveID3v1Action", "SaveLyrics3Action", "AutoSortOrderAction", "UseCapitalizerAction",
                           "AutoExtractArtistsAction"})
    if (QAction *a = Action(QLatin1String(name)))
      FBottomBar->addAction(a);
  layout->addWidget(FBottomBar);

  auto *options = new QPushButton(QStringLiteral("Options..."), this);
  options->setObjectName(QStringLiteral("OptionsButton"));
  // In a dialog an auto-default button is pressed by Enter. With this off on all three buttons,
  // Enter typed in the grid does not start a save or close the window.
  options->setAutoDefault(false);
  connect(options, &QPushButton::clicked, Action(QStringLiteral("OptionsAction")), &QAction::trigger);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  cancel->setAutoDefault(false);
  connect(cancel, &QPushButton::clicked, this, &TFN2TForm::reject);
  auto *ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OKButton"));
  ok->setAutoDefault(false);
  // OK is not tied to accept: the window closes only once the rows have been written, and stays
  // open if the embedded write fails.
  connect(ok, &QPushButton::clicked, this, [this] { ApplyChanges(); });
  ButtonBar()->addWidget(options);
  ButtonBar()->addStretch(1);
  ButtonBar()->addWidget(ok);
  ButtonBar()->addWidget(cancel);
  FGrid->SetCancelButton(cancel);
  resize(900, 560);
  AfterConstruction();
}

// The workers were started on the form's model and file list, so both must have ended before the
// members go. Reading can be cut short; a save is waited for without an interruption, so that it
// is not broken off halfway.
TFN2TForm::~TFN2TForm()
{
  if (FLoadThread) {
    FLoadThread->requestInterruption();
    FLoadThread->wait();
  }
  if (FSaveThread)
    FSaveThread->wait();
}

// The form's own actions come first, then the grid's. Callers that ask for a grid action test the
// result for null.
QAction *TFN2TForm::Action(const QString &AName) const
{
  for (QAction *a : FActions)
    if (a->objectName() == AName)
      return a;
  return FGrid->Action(AName);
}

bool TFN2TForm::AddFileCallback(const QString &AFilename, int ADetailID)
{
  FFileList.AddFile(AFilename, ADetailID, true);
  return true;
}

bool TFN2TForm::Initialize()
{
  // Grid and OK stay disabled until LoadFinished, so nobody edits or saves rows that are still
  // being read.
  FGrid->setEnabled(false);
  if (auto *ok = findChild<QPushButton *>(QStringLiteral("OKButton")))
    ok->setEnabled(false);
  StartDataEnterLoad(this, FGrid->Model(), FFileList, FServices.Load, FServices.Save.ConnectionParams, FLoadThread,
                     [this](int) { FGrid->Grid()->viewport()->update(); }, [this] { LoadFinished(); });
  bool goOn = true;
  // The reading is already under way when the folders are checked. A false answer therefore does
  // not stop it; that is up to the caller, who may delete the form or, as FN2TTEsm does, carry on.
  FFileList.UACCheckUniqueFolders(goOn);
  SelectedTrackChanged();
  return goOn;
}

void TFN2TForm::LoadFinished()
{
  // On false the window is left as Initialize set it: grid and OK disabled, and RowsLoaded is not
  // sent.
  if (!FinishDataEnterLoad(FLoadThread, FGrid->Model(), FFileList))
    return;
  // The rows as the files hold them count as unchanged; then every row by the template that fits its name.
  FGrid->StoreOriginalData();
  // Guessing has to follow the storing of the originals; the other way round, guessed values would
  // pass for what the files hold and not show as changes.
  FGrid->AutoGuessTemplates();
  FGrid->EnableSorting();
  FGrid->setEnabled(true);
  if (auto *ok = findChild<QPushButton *>(QStringLiteral("OKButton")))
    ok->setEnabled(true);
  SelectedTrackChanged();
  Q_EMIT RowsLoaded();
}

void TFN2TForm::SelectedTrackChanged()
{
  const int row = FGrid->FocusedRow();
  // The row serves as index into the file list. Without a focused row it is negative, and the
  // range test then gives an empty name, which leads to the placeholder and a disabled Explore.
  const QString file = row >= 0 && row < FFileList.Count() ? FFileList.GetFilename(row) : QString();
  FFilenameEdit->setText(file.isEmpty() ? QStringLiteral("<No file selected>") : file);
  Action(QStringLiteral("ExploreFolderAction"))->setEnabled(!file.isEmpty() && QFileInfo(paths::FolderOf(file)).isDir());
  // With 12 files and the first row focused, the fallback texts give "12 files, row 1"; without a
  // focused row they give "12 files". Rows count from 0, hence the 1 added.
  HeaderInfoLabel()->setText(
      row < 0 ? QStringLiteral("%1 %2").arg(FFileList.Count()).arg(FN2TSheetText(3, "files"))
              : QStringLiteral("%1 %2 %3").arg(FFileList.Count()).arg(FN2TSheetText(2, "files, row")).arg(row + 1));
}

// A caller that supplies Inform gets the text instead of a message box, so nothing waits for a
// click.
void TFN2TForm::Tell(const QString &AText)
{
  if (FServices.Inform)
    FServices.Inform(AText);
  else
    MessageDlg(AText, mtError, QMessageBox::Ok);
}

void TFN2TForm::ApplyChanges()
{
  // A second OK during a save, or one while rows are still being read, is ignored.
  if (FSaveThread || FLoadThread)
    return;
  // A cell editor still open is closed first, so that what was typed last is in the rows before
  // they are written.
  if (FGrid->Editing())
    FGrid->EndEdit(0);
  if (FEmbedded) {
    // The rows as grid data, in a new file of the program's temporary folder.
    const QString file = Glo()->GetUniquePictureFilename(QStringLiteral("xml"));
    try {
      // The write happens here, without a worker. If it throws, the user is told and the function
      // returns before file name and applied flag are set, so the window stays open for another
      // try or a Cancel.
      TFieldEditorTemplateManager::SaveTreeDataToFile(file, FGrid->Model().Columns(), FGrid->Model().Rows(), true);
    } catch (const std::exception &e) {
      Tell(QString::fromUtf8(e.what()));
      return;
    }
    FGridDataFile = file;
    FApplied = true;
    Q_EMIT Saved();
    accept();
    return;
  }
  TTavrinSession::GetInstance()->SetForceSubtrackConversion(true);
  // The window stays open during the save; SaveFinished closes it.
  StartDataEnterSave(this, FGrid->Model(), FFileList, FServices.Save, FSaveThread, FProgress, FError,
                     [this] { SaveFinished(); });
}

void TFN2TForm::SaveFinished()
{
  if (FSaveThread) {
    // The error texts are read only after the wait, when the worker can no longer change them. The
    // reset must come after the reading, since it destroys the worker, and it lets reject work
    // again.
    FSaveThread->wait();
    FError = FSaveThread->Error();
    FFileErrors = FSaveThread->FileErrors();
    FSaveThread.reset();
  }
  if (FProgress)
    FProgress->close();
  setEnabled(true);
  // This is set whatever the outcome; whoever opened the window has to look at Error() too.
  FApplied = true;
  if (!FError.isEmpty())
    Tell(QStringLiteral("The library could not be updated: ") + FError);
  // Listeners to Saved hear it before the dialog's finished signal, with the results already in
  // place.
  Q_EMIT Saved();
  accept();
}

// Cancel and the other ways of closing that end in reject come through here. During a save the
// call does nothing and the window stays. During reading it waits until the worker has stopped, so
// closing may take a moment.
void TFN2TForm::reject()
{
  // A save on its way finishes first; the rows' reading stops.
  if (FSaveThread)
    return;
  if (FLoadThread) {
    FLoadThread->requestInterruption();
    FLoadThread->wait();
    // With the pointer cleared, the destructor has no thread left to wait for.
    FLoadThread.reset();
  }
  TUIBaseForm::reject();
}

// Goes through the same action as the menu entry, so both do the same; without that action the
// keys do nothing.
void TFN2TForm::PerformShiftCtrlC()
{
  if (QAction *a = Action(QStringLiteral("CopyToExcelAction")))
    a->trigger();
}

void TFN2TForm::PerformShiftCtrlV()
{
  if (QAction *a = Action(QStringLiteral("PasteFromClipboardAction")))
    a->trigger();
}

// Opens the window in embedded mode: OK leaves a grid data file instead of writing tags. The form
// deletes itself on closing, so the pointer returned is good only until then.
TFN2TForm *TFN2TForm::FN2TTEsm(const TToolFileList &AFiles, QWidget *AOwner, TFN2TServices AServices,
                               std::function<void(const QString &)> ADone)
{
  auto *form = new TFN2TForm(AOwner, std::move(AServices));
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->SetEmbedded(true);
  form->FFileList.CopyFrom(AFiles, false);
  form->BottomBar()->setVisible(false);
  // A folder without write access does not keep this run from showing: the spreadsheet writes the files.
  (void)form->Initialize();
  // This runs for Cancel as well as OK. The data file's name is set only after a successful write,
  // so ADone gets an empty string after a Cancel and must be ready for it.
  connect(form, &QDialog::finished, form, [form, ADone] {
    if (ADone)
      ADone(form->GridDataFile());
  });
  form->setWindowModality(Qt::WindowModal);
  form->open();
  return form;
}

} // namespace tavrin
