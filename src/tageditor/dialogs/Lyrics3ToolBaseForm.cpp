/*
 * Edits the Lyrics3 v2 fields of a list of MPEG files one at a time, together with a small dialog
 * that describes one linked picture. A changed page goes first into a cache file belonging to its
 * audio file, and the audio files are written from these caches only after the user confirms at
 * closing. FFilePointer is the file on show, FCachePointer the file whose edits are to be cached,
 * and FChangedList holds one flag per file. Reading, caching and writing run on worker threads
 * whose finished handlers resume in the window, so each step ends in a callback. Every way out
 * leads through CloseEditor and ends in Done, which reports once whether something was written.
 */
#include "tageditor/dialogs/Lyrics3ToolBaseForm.h"

#include "core/global/Z9Global.h"
#include "core/global/Z9GlobalNames.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/Journal.h"
#include "foundation/QWJClassHelperBase.h"
#include "foundation/WorkerThread.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/ToolWindows.h"
#include "shell/options/SettingsForm.h"
#include "tageditor/LyricsTimeStamps.h"
#include "services/player/TagEditorPlayer.h"
#include "tageditor/controls/QWJEdit.h"
#include "tageditor/dialogs/LyricsEditorForm.h"
#include "tageditor/dialogs/TagSaveErrorForm.h"
#include "tageditor/spreadsheet/FileListTaggerForm.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/forms/ProgressForms.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace tavrin {

namespace {

// Settings section shared by the three toggles of the editor and the relative path choice of the
// picture dialog.
const QString kLyrics3SettingsKey = QStringLiteral("Tag Editors\\Lyrics 3");

// Looks up a translated text by its number and falls back to the English one when the translation
// is empty, so a caption is not left blank by a gap in the language data.
QString Lyrics3MiscText(int AIndex, const char *AEnglish)
{
  const QString text = TTavrinTranslationEngine::GetInstance().MiscString(AIndex);
  return text.isEmpty() ? QString::fromUtf8(AEnglish) : text;
}

bool Lyrics3Setting(const char *AName, bool ADefault)
{
  return Glo()->Reg()->ReadBoolDef(kLyrics3SettingsKey, QLatin1String(AName), ADefault);
}

// Makes a push button that stands in for an action: a click triggers the action, and caption and
// enabled state follow it. The tooltip is copied once and does not follow later changes.
QPushButton *Lyrics3Button(QWidget *AParent, QAction *AAction, const char *AName)
{
  auto *button = new QPushButton(AAction->text(), AParent);
  button->setObjectName(QLatin1String(AName));
  button->setToolTip(AAction->toolTip());
  QObject::connect(button, &QPushButton::clicked, AAction, &QAction::trigger);
  // The button is the context object of this connection, so the lambda with its raw button pointer
  // is dropped together with the button.
  QObject::connect(AAction, &QAction::changed, button, [button, AAction] {
    button->setEnabled(AAction->isEnabled());
    button->setText(AAction->text());
  });
  // QAction::changed reports later changes only. An action that is already disabled, as actBack is
  // after BuildActions, needs its state copied once here.
  button->setEnabled(AAction->isEnabled());
  return button;
}

// A tool button follows its default action by itself, including the checked state of the toggles,
// so it needs none of the connections made in Lyrics3Button.
QToolButton *Lyrics3ToolButton(QWidget *AParent, QAction *AAction)
{
  auto *button = new QToolButton(AParent);
  button->setDefaultAction(AAction);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return button;
}

} // namespace

// ---- Linked Picture -------------------------------------------------------------------------------------------

TLinkedImageToolBaseForm::TLinkedImageToolBaseForm(QWidget *AOwner, const QString &AAudioFile, bool AUseRelativePaths)
  : TUIBaseForm(AOwner, QStringLiteral("LinkedImageToolBaseForm")), FAudioFile(AAudioFile)
{
  setWindowTitle(QStringLiteral("Linked Picture"));
  ToolNameLabel()->setText(QStringLiteral("Linked Picture"));
  HeaderInfoLabel()->setText(QStringLiteral("Select the picture that you would like to link to"));
  auto *form = new QFormLayout(EmbedPanel());
  FDescription = new QLineEdit(EmbedPanel());
  FDescription->setObjectName(QStringLiteral("DescriptionEdit"));
  FTimeStamp = new QLineEdit(EmbedPanel());
  FTimeStamp->setObjectName(QStringLiteral("TimeStampEdit"));
  // Digits, a fixed colon, blanks shown as 0.
  FTimeStamp->setInputMask(QStringLiteral("99:99;0"));
  FTimeStamp->setMaximumWidth(80);
  FPicture = new QLineEdit(EmbedPanel());
  FPicture->setObjectName(QStringLiteral("PictureEdit"));
  auto *browse = new QPushButton(QStringLiteral("..."), EmbedPanel());
  browse->setObjectName(QStringLiteral("BrowseButton"));
  browse->setAccessibleName(QStringLiteral("Browse"));
  browse->setMaximumWidth(32);
  auto *pictureRow = new QHBoxLayout;
  pictureRow->addWidget(FPicture);
  pictureRow->addWidget(browse);
  FRelative = new QCheckBox(QStringLiteral("&Use Relative Paths"), EmbedPanel());
  FRelative->setObjectName(QStringLiteral("RelativePathsCheckBox"));
  // Set before the toggled handler is connected below, so the initial state does not rewrite a
  // path.
  FRelative->setChecked(AUseRelativePaths);
  auto *descriptionLabel = new QLabel(QStringLiteral("&Description:"), EmbedPanel());
  descriptionLabel->setObjectName(QStringLiteral("DescriptionLabel"));
  descriptionLabel->setBuddy(FDescription);
  auto *stampLabel = new QLabel(QStringLiteral("&Time Stamp:"), EmbedPanel());
  stampLabel->setObjectName(QStringLiteral("TimeStampLabel"));
  stampLabel->setBuddy(FTimeStamp);
  auto *pictureLabel = new QLabel(QStringLiteral("&Picture:"), EmbedPanel());
  pictureLabel->setObjectName(QStringLiteral("PictureLabel"));
  pictureLabel->setBuddy(FPicture);
  form->addRow(descriptionLabel, FDescription);
  form->addRow(stampLabel, FTimeStamp);
  form->addRow(pictureLabel, pictureRow);
  form->addRow(QString(), FRelative);
  FOK = new QPushButton(QStringLiteral("OK"), this);
  FOK->setObjectName(QStringLiteral("OKButton"));
  FOK->setDefault(true);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  ButtonBar()->addStretch();
  ButtonBar()->addWidget(FOK);
  ButtonBar()->addWidget(cancel);
  connect(FOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(browse, &QPushButton::clicked, this, [this] { Browse(); });
  connect(FDescription, &QLineEdit::textChanged, this, [this] { UpdateOK(); });
  connect(FPicture, &QLineEdit::textChanged, this, [this] { UpdateOK(); });
  // Switching the box converts the path already entered. An empty field is left alone, because
  // PicturePath would resolve an empty path to the folder of the audio file.
  connect(FRelative, &QCheckBox::toggled, this, [this](bool AOn) {
    if (!FPicture->text().isEmpty())
      FPicture->setText(PicturePath(FPicture->text(), FAudioFile, AOn));
  });
  // The mask supplies the colon, so the four digits appear as 00:00.
  FTimeStamp->setText(QStringLiteral("0000"));
  // Both required fields are still empty, so this starts the dialog with OK disabled.
  UpdateOK();
  AfterConstruction();
  SizeBeforeShowing(QSize(qMax(sizeHint().width(), 460), sizeHint().height()));
}

// Converts a picture path between its absolute and relative form. With the audio file
// /music/a/song.mp3, the path ../art/x.jpg becomes /music/art/x.jpg, and asking for the relative
// form turns that back into ../art/x.jpg. Going through the absolute form first makes the result
// the same whichever form came in.
QString TLinkedImageToolBaseForm::PicturePath(const QString &APath, const QString &AAudioFile, bool ARelative)
{
  const QDir base = QFileInfo(AAudioFile).absoluteDir();
  // A relative path is taken from the audio file's folder, where it points from.
  const QString full = QDir::cleanPath(QDir::isRelativePath(APath) ? base.absoluteFilePath(APath) : APath);
  // On Windows a picture on another drive has no relative form, and relativeFilePath then gives
  // back the absolute path.
  return ARelative ? base.relativeFilePath(full) : full;
}

// Fills the dialog for editing. The brackets are taken off the stamp because the input mask holds
// digits and a colon only: [01:23] is entered as 01:23, and a picture without a stamp gets 00:00.
void TLinkedImageToolBaseForm::SetPicture(const TLyrics3Picture &APicture)
{
  FDescription->setText(APicture.Description);
  FPicture->setText(APicture.Path);
  QString stamp = APicture.TimeStamp;
  stamp.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
  FTimeStamp->setText(stamp.isEmpty() ? QStringLiteral("0000") : stamp);
}

// Uses displayText, since text() leaves out every character equal to the blank of the mask, which
// is 0 here: a stamp of 01:20 would come back as 1:2.
TLyrics3Picture TLinkedImageToolBaseForm::Picture() const
{
  // The mask shows a blank as 0: what the user sees is the stamp.
  return {FPicture->text(), FDescription->text(), Lyrics3PictureStamp(FTimeStamp->displayText())};
}

bool TLinkedImageToolBaseForm::UseRelativePaths() const { return FRelative->isChecked(); }

// A picture needs a description and a path. The time stamp is not checked, since the mask always
// shows a complete one.
void TLinkedImageToolBaseForm::UpdateOK()
{
  FOK->setEnabled(!FDescription->text().isEmpty() && !FPicture->text().isEmpty());
}

// Takes over a picked file in the form the check box asks for. An empty name keeps the path
// entered before.
void TLinkedImageToolBaseForm::PictureChosen(const QString &AFile)
{
  if (!AFile.isEmpty())
    FPicture->setText(PicturePath(AFile, FAudioFile, FRelative->isChecked()));
}

// Opens the file dialog without blocking: open() returns at once, the choice arrives later through
// PictureChosen, and the dialog deletes itself when it closes.
void TLinkedImageToolBaseForm::Browse()
{
  auto *dialog = new QFileDialog(this, QStringLiteral("Add Lyrics3v2 attached picture"),
                                 QFileInfo(FAudioFile).absolutePath(),
                                 QStringLiteral("Pictures (*.jpg *.jpeg *.png *.bmp *.gif);;All Files (*)"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFileMode(QFileDialog::ExistingFile);
  connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &AFile) { PictureChosen(AFile); });
  dialog->open();
}

// ---- The editor -------------------------------------------------------------------------------------------------

TLyrics3ToolBaseForm::TLyrics3ToolBaseForm(QWidget *AOwner) : TUIBaseForm(AOwner, QStringLiteral("Lyrics3ToolBaseForm"))
{
  setWindowTitle(QStringLiteral("Edit Lyrics3 v2.0 Tags"));
  ToolNameLabel()->setText(QStringLiteral("Edit Lyrics3 v2.0 Tags"));
  setSizeGripEnabled(true);
  // The actions must exist before the pages, because BuildPages puts them into buttons and reads
  // their texts and states.
  BuildActions();
  BuildPages();
  AfterConstruction();
  SizeBeforeShowing(QSize(qMax(sizeHint().width(), 760), qMax(sizeHint().height(), 580)));
}

// A worker still running must end before its thread object is destroyed, which Qt treats as a
// fatal error. The writer also captures this window for its progress messages, so the window has
// to outlive it.
TLyrics3ToolBaseForm::~TLyrics3ToolBaseForm()
{
  for (TFunctionThread *worker : {FLoader.get(), FWriter.get()})
    if (worker)
      worker->wait();
}

// Creates the actions with their shortcuts and start states and connects them to the methods. The
// handlers touch the controls only when they fire, so they may be connected before BuildPages has
// created those controls.
void TLyrics3ToolBaseForm::BuildActions()
{
  // Adding the action to the window keeps its shortcut working there even when no button shows it.
  // With an empty hint the tooltip stays the one Qt derives from the caption.
  auto action = [this](const char *AName, const char *ACaption, const char *AHint) {
    auto *a = new QAction(QLatin1String(ACaption), this);
    a->setObjectName(QLatin1String(AName));
    if (*AHint)
      a->setToolTip(QLatin1String(AHint));
    addAction(a);
    return a;
  };
  actAddTS = action("actAddTS", "Add Timestamp", "Add a timestamp to the current line");
  // The keypad modifier limits this to the plus key of the numeric keypad. eventFilter compares
  // key events with this same shortcut, so a change here carries over to the memo.
  actAddTS->setShortcut(QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus)));
  actReplaceTS = action("actReplaceTS", "Replace Timestamp", "Replace the selected timestamp");
  actDeleteTS = action("actDeleteTS", "Remove Timestamp", "Delete the selected timestamp");
  actAddPicture = action("actAddPicture", "&Add", "");
  actEditPicture = action("actEditPicture", "&Edit", "");
  actDeletePicture = action("actDeletePicture", "De&lete", "");
  actUp = action("actUp", "&Up", "");
  actDown = action("actDown", "Do&wn", "");
  actBack = action("actBack", "< &Back", "");
  actNext = action("actNext", "Next >", "");
  actUseCapitalizer = action("actUseCapitalizer", "Use Auto Correction", "");
  actAutoPlay = action("actAutoPlay", "Auto Play", "");
  actAutoCopy = action("actAutoCopy", "Auto Copy ID3 Tag Data", "");
  actPlay = action("actPlay", "Play", "Play");
  actPause = action("actPause", "Pause", "Pause");
  actStop = action("actStop", "Stop", "Stop");
  actRewind = action("RewindAction", "Rewind", "5 sec Backwards");
  actForward = action("ForwardAction", "Forward", "5 sec Forwards");
  actSelectAll = action("actSelectAll", "Select All", "");
  actSelectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
  actUndo = action("actUndo", "Undo", "");
  actSettings = action("actSettings", "Options...", "");
  DownloadLyricsAction = action("DownloadLyricsAction", "Download Lyrics", "");
  actExit = action("actExit", "E&xit", "");
  for (QAction *a : {actUseCapitalizer, actAutoPlay, actAutoCopy})
    a->setCheckable(true);
  // These depend on the caret, on a selected picture or on the position in the list, and are
  // enabled by UpdateCaret, UpdatePictureActions, SetBusy and ShowFields.
  for (QAction *a : {actReplaceTS, actDeleteTS, actBack, actEditPicture, actDeletePicture, actUp, actDown})
    a->setEnabled(false);

  connect(actAddTS, &QAction::triggered, this, [this] { AddTimeStamp(); });
  connect(actReplaceTS, &QAction::triggered, this, [this] { ReplaceTimeStamp(); });
  connect(actDeleteTS, &QAction::triggered, this, [this] { DeleteTimeStamp(); });
  connect(actAddPicture, &QAction::triggered, this, [this] { AddPicture(); });
  connect(actEditPicture, &QAction::triggered, this, [this] { EditPicture(); });
  connect(actDeletePicture, &QAction::triggered, this, [this] { DeletePictures(); });
  connect(actUp, &QAction::triggered, this, [this] { MovePicture(-1); });
  connect(actDown, &QAction::triggered, this, [this] { MovePicture(1); });
  connect(actBack, &QAction::triggered, this, [this] { Back(); });
  connect(actNext, &QAction::triggered, this, [this] { Next(); });
  connect(actUndo, &QAction::triggered, this, [this] { Undo(); });
  connect(DownloadLyricsAction, &QAction::triggered, this, [this] { DownloadLyrics(); });
  connect(actExit, &QAction::triggered, this, [this] { CloseEditor(); });
  connect(actSettings, &QAction::triggered, this, [this] { TSettingsForm::ShowSettings(0, {}, this); });
  // Select All works on the lyrics page only; on the second page the action does nothing.
  connect(actSelectAll, &QAction::triggered, this, [this] {
    if (FPages->currentIndex() == 0)
      FLyricsMemo->selectAll();
  });
  // The toggles listen to triggered, not toggled: only the user's own switching is stored, while
  // the setChecked calls in InitializeForm that restore the settings do not write them back.
  connect(actUseCapitalizer, &QAction::triggered, this, [this](bool AOn) { StoreSetting("Use Capitalizer", AOn); });
  connect(actAutoPlay, &QAction::triggered, this, [this](bool AOn) { StoreSetting("Auto Play", AOn); });
  connect(actAutoCopy, &QAction::triggered, this, [this](bool AOn) { StoreSetting("Auto Copy ID3", AOn); });
  connect(actPlay, &QAction::triggered, this, [this] {
    if (FFileList.Count() > 0)
      PlayLongTextFile(FFileList.GetFilename(FFilePointer));
  });
  // Pause, stop and the 5-second steps are the main window's player commands.
  const auto mainAction = [](QAction *TActionDataModule::*AAction) {
    // The member pointer is resolved at each trigger, so the current action of the data module is
    // used. Without a data module, or while that action is not set, the button does nothing.
    if (TActionDataModule *actions = TActionDataModule::Instance(); actions && actions->*AAction)
      (actions->*AAction)->trigger();
  };
  connect(actPause, &QAction::triggered, this, [mainAction] { mainAction(&TActionDataModule::PauseAction); });
  connect(actStop, &QAction::triggered, this, [mainAction] { mainAction(&TActionDataModule::StopAction); });
  connect(actRewind, &QAction::triggered, this, [mainAction] { mainAction(&TActionDataModule::RewindAction); });
  connect(actForward, &QAction::triggered, this, [mainAction] { mainAction(&TActionDataModule::ForwardAction); });
}

// Builds the two pages, the player row and the button bar. It needs the finished actions from
// BuildActions and sets the control pointers that the other methods use without a check.
void TLyrics3ToolBaseForm::BuildPages()
{
  auto *layout = new QVBoxLayout(EmbedPanel());
  auto *tools = new QHBoxLayout;
  for (QAction *a : {actAddTS, actReplaceTS, actDeleteTS})
    tools->addWidget(Lyrics3ToolButton(EmbedPanel(), a));
  tools->addStretch();
  for (QAction *a : {DownloadLyricsAction, actUndo, actSettings})
    tools->addWidget(Lyrics3ToolButton(EmbedPanel(), a));
  layout->addLayout(tools);

  FPages = new QTabWidget(EmbedPanel());
  FPages->setObjectName(QStringLiteral("PageControl"));
  layout->addWidget(FPages);
  FLyricsMemo = new QPlainTextEdit(FPages);
  FLyricsMemo->setObjectName(QStringLiteral("LyricsMemo"));
  FLyricsMemo->setAccessibleName(QStringLiteral("Lyrics"));
  // Tab moves on to the next control instead of putting a tab character into the lyrics.
  FLyricsMemo->setTabChangesFocus(true);
  FPages->addTab(FLyricsMemo, QStringLiteral("L&yrics / Artist Info"));
  connect(FLyricsMemo, &QPlainTextEdit::cursorPositionChanged, this, [this] { UpdateCaret(); });
  // The filter sees key events before the memo does, which eventFilter needs to keep Ctrl with the
  // keypad plus away from it.
  FLyricsMemo->installEventFilter(this);

  auto *second = new QWidget(FPages);
  second->setObjectName(QStringLiteral("ExtInfoPage"));
  auto *secondLayout = new QVBoxLayout(second);
  // Pairs the address of each member pointer with its caption, so that one loop creates the edits,
  // names them (TitleQWJEdit and so on) and stores them in their members.
  const std::pair<TQWJEdit **, const char *> edits[] = {
      {&FTitle, "Title"}, {&FArtist, "Artist"}, {&FAlbum, "Album"}, {&FAuthor, "Author"}};
  for (const auto &[edit, caption] : edits) {
    auto *e = new TQWJEdit(second);
    e->setObjectName(QLatin1String(caption) + QStringLiteral("QWJEdit"));
    e->SetChkCaption(QLatin1String(caption));
    e->SetChkWidth(70);
    e->SetEditLeft(76);
    e->SetColor(0xFFFFFF);
    secondLayout->addWidget(e);
    *edit = e;
    // Auto correction runs when the field is left and only while its toggle is checked. The edit
    // is captured by value because each pass of the loop has its own, and a result equal to the
    // text is not set again.
    connect(e, &TQWJEdit::OnEditExit, this, [this, e] {
      if (actUseCapitalizer->isChecked() && !e->EditText().isEmpty()) {
        const QString corrected = TZ9GlobalNames::DoCapitalize(true, e->EditText(), false);
        if (corrected != e->EditText())
          e->SetEditText(corrected);
      }
    });
  }
  auto *infoGroup = new QGroupBox(QStringLiteral("Additional Information "), second);
  infoGroup->setObjectName(QStringLiteral("AddInfoGroupBox"));
  auto *infoLayout = new QVBoxLayout(infoGroup);
  FAddInfoMemo = new QPlainTextEdit(infoGroup);
  FAddInfoMemo->setObjectName(QStringLiteral("AddInfoMemo"));
  FAddInfoMemo->setAccessibleName(QStringLiteral("Additional Information"));
  FAddInfoMemo->setTabChangesFocus(true);
  infoLayout->addWidget(FAddInfoMemo);
  secondLayout->addWidget(infoGroup, 1);

  auto *picturesGroup = new QGroupBox(QStringLiteral(" Linked Pictures "), second);
  picturesGroup->setObjectName(QStringLiteral("ImagesGroupBox"));
  auto *picturesLayout = new QHBoxLayout(picturesGroup);
  // The column order path, description, time stamp is a fixed agreement: AddPictureRow,
  // PictureOfRow and PictureDialog address the cells by these numbers.
  FImagesModel = new QStandardItemModel(0, 3, this);
  FImagesModel->setHorizontalHeaderLabels({QStringLiteral("Picture"), QStringLiteral("Description"),
                                           QStringLiteral("Time Stamp")});
  FImages = new QTreeView(picturesGroup);
  FImages->setObjectName(QStringLiteral("ImagesListView"));
  FImages->setAccessibleName(QStringLiteral("Linked Pictures"));
  FImages->setModel(FImagesModel);
  FImages->setRootIsDecorated(false);
  FImages->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FImages->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Cells cannot be edited in place. Changes go through the picture dialog, which marks the file
  // as changed; CurrentChanged does not compare the list and would miss a direct edit.
  FImages->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FImages->header()->setStretchLastSection(true);
  FImages->setColumnWidth(0, 240);
  FImages->setColumnWidth(1, 180);
  picturesLayout->addWidget(FImages, 1);
  auto *pictureButtons = new QVBoxLayout;
  const std::pair<QAction *, const char *> buttons[] = {{actAddPicture, "AddPictureButton"},
                                                        {actEditPicture, "EditPictureButton"},
                                                        {actDeletePicture, "DeletePictureButton"},
                                                        {actUp, "UpButton"},
                                                        {actDown, "DownButton"}};
  for (const auto &[a, name] : buttons)
    pictureButtons->addWidget(Lyrics3Button(picturesGroup, a, name));
  pictureButtons->addStretch();
  picturesLayout->addLayout(pictureButtons);
  secondLayout->addWidget(picturesGroup, 1);
  FPages->addTab(second, QStringLiteral("Ext. Track Info / Linked &Pictures"));
  // The selection model is created by setModel, so this connection has to come after it.
  connect(FImages->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdatePictureActions(); });
  connect(FImages, &QAbstractItemView::doubleClicked, this, [this] { EditPicture(); });

  // Under the pages the player and the settings toggles; the steps in the button bar.
  auto *player = new QHBoxLayout;
  for (QAction *a : {actRewind, actPlay, actPause, actStop, actForward})
    player->addWidget(Lyrics3ToolButton(EmbedPanel(), a));
  auto *settingsLabel = new QLabel(QStringLiteral("Active Settings:"), EmbedPanel());
  settingsLabel->setObjectName(QStringLiteral("ActiveSettingsLabel"));
  player->addSpacing(12);
  player->addWidget(settingsLabel);
  for (QAction *a : {actAutoPlay, actUseCapitalizer, actAutoCopy})
    player->addWidget(Lyrics3ToolButton(EmbedPanel(), a));
  player->addStretch();
  layout->addLayout(player);
  ButtonBar()->addStretch();
  FBackButton = Lyrics3Button(this, actBack, "BackButton");
  FNextButton = Lyrics3Button(this, actNext, "NextButton");
  // Push buttons in a dialog are auto default, so Enter in a line edit could press one of them and
  // leave the file. Default and auto default are therefore switched off for the steps and for
  // Exit.
  FNextButton->setDefault(false);
  FNextButton->setAutoDefault(false);
  FBackButton->setAutoDefault(false);
  ButtonBar()->addWidget(FBackButton);
  ButtonBar()->addWidget(FNextButton);
  auto *exit = Lyrics3Button(this, actExit, "ExitButton");
  exit->setAutoDefault(false);
  ButtonBar()->addWidget(exit);
}

// Adds a file to the list and returns false for one that is not an MPEG file or does not exist,
// which leaves it out. All files must be added before InitializeForm, which sizes FChangedList by
// their number.
bool TLyrics3ToolBaseForm::AddFileCallback(const QString &AFilename, int AID)
{
  if (!TQWJClassHelperBase::IsMPEGFile(AFilename) || !QFileInfo(AFilename).isFile())
    return false;
  (void)AID; // the list keeps the library id for the row update at closing
  FFileList.AddFile(AFilename, AID, false);
  return true;
}

// Prepares the window for the files added so far and starts reading the first one. It returns
// false with an empty list or when the folder check clears goOn; no worker has been started then,
// since LoadFile is the last step.
bool TLyrics3ToolBaseForm::InitializeForm()
{
  if (FFileList.Count() == 0)
    return false;
  FFilePointer = 0;
  const bool several = FFileList.Count() > 1;
  FBackButton->setVisible(several);
  FNextButton->setVisible(several);
  // One flag per file, at the same index as in FFileList. It must be sized before the first load,
  // because CurrentChanged and the finished handlers index into it.
  FChangedList.assign(size_t(FFileList.Count()), false);
  actAutoPlay->setChecked(Lyrics3Setting("Auto Play", false));
  actUseCapitalizer->setChecked(Lyrics3Setting("Use Capitalizer", false));
  actAutoCopy->setChecked(Lyrics3Setting("Auto Copy ID3", true));
  bool goOn = true;
  FFileList.UACCheckUniqueFolders(goOn);
  if (!goOn)
    return false;
  FLyricsMemo->setFocus();
  LoadFile();
  return true;
}

// Looks at the flags only. Edits on the page now shown count once they have been cached, so
// CloseEditor caches them before this is asked.
bool TLyrics3ToolBaseForm::AnyModifications() const
{
  return std::find(FChangedList.begin(), FChangedList.end(), true) != FChangedList.end();
}

// Tells whether the shown file has to be cached before it is left.
bool TLyrics3ToolBaseForm::CurrentChanged() const
{
  if (FFileList.Count() == 0)
    return false;
  // A flagged file stays changed. The texts kept for comparison are replaced on every load, so the
  // comparison below finds nothing for a file that was changed, cached and opened again, and
  // changes to the picture list show up only here.
  if (FChangedList.at(size_t(FFilePointer)))
    return true;
  for (const TQWJEdit *e : {FTitle, FArtist, FAlbum, FAuthor})
    if (e->State())
      return true;
  // FOrgLyrics and FOrgAddInfo were read back from the same memos in ShowFields, so both sides
  // have the same line ends.
  return FLyricsMemo->toPlainText() != FOrgLyrics || FAddInfoMemo->toPlainText() != FOrgAddInfo;
}

// Copies both pages into a plain value that can be handed to the worker, which must not touch the
// controls. It has to run before ClearFields.
TLyrics3Fields TLyrics3ToolBaseForm::CurrentFields() const
{
  TLyrics3Fields fields;
  fields.Title = FTitle->EditText();
  fields.Artist = FArtist->EditText();
  fields.Album = FAlbum->EditText();
  fields.Author = FAuthor->EditText();
  fields.Lyrics = FLyricsMemo->toPlainText();
  fields.AdditionalInfo = FAddInfoMemo->toPlainText();
  for (int row = 0; row < FImagesModel->rowCount(); ++row)
    fields.Pictures.push_back(PictureOfRow(row));
  return fields;
}

// Common path of every file step: optionally caches the edits of the file at FCachePointer, then
// optionally reads the one at FFilePointer, then calls AThen. Callers set both pointers first. The
// call returns at once, so whatever depends on the result belongs in AThen or in the finished
// handler.
void TLyrics3ToolBaseForm::RunFileStep(std::optional<TLyrics3Fields> ACache, bool ALoad, std::function<void()> AThen)
{
  // The file last shown is cached (when it changed) and the current one read on a worker: the window waits for
  // neither, it only holds its pages and steps meanwhile.
  struct TStep
  {
    TLyrics3Fields Fields;
    QString Error;
    bool Cached = false;
  };
  // Shared by the worker and the finished handler. It needs no lock, because the handler reads it
  // only after the worker has ended.
  auto step = std::make_shared<TStep>();
  // Indexes and file names are taken here, in the window's thread, so the worker does not reach
  // into FFileList or the pointers.
  const int from = FCachePointer, to = FFilePointer;
  const QString fromFile = FFileList.GetFilename(from), fromCache = FFileList.GetLyrics3CacheFilename(from);
  const QString toFile = FFileList.GetFilename(to), toCache = FFileList.GetLyrics3CacheFilename(to);
  // The pages are held meanwhile: the control that had the focus gets it back (the lyrics when none had it).
  const QPointer<QWidget> focused = focusWidget() ? focusWidget() : FLyricsMemo;
  // Has to come after the focus was noted above, because disabling the pages takes the focus away
  // from the control inside them.
  SetBusy(true);
  FLoader = std::make_unique<TFunctionThread>([step, ACache, ALoad, fromFile, fromCache, toFile, toCache] {
    if (ACache) {
      try {
        WriteLyrics3Cache(fromFile, fromCache, *ACache);
        step->Cached = true;
      } catch (const std::exception &e) {
        // A message box may only be opened in the window's thread, so the text is kept and shown
        // by the finished handler.
        step->Error = QString::fromUtf8(e.what());
      }
    }
    if (!ALoad)
      return;
    // A file that cannot be read is logged only; the fields keep their default values and the page
    // comes up empty.
    try {
      step->Fields = ReadLyrics3Fields(toFile, toCache);
    } catch (const std::exception &e) {
      AddToLog(QStringLiteral("Lyrics3 editor: %1 could not be read: %2").arg(toFile, QString::fromUtf8(e.what())),
               elWarning);
    }
  });
  // With this window as context the handler runs in the window's thread, though the signal comes
  // from the worker.
  connect(FLoader.get(), &QThread::finished, this, [this, step, from, ALoad, focused, AThen = std::move(AThen)] {
    // The finished signal is sent shortly before the thread really ends, so it is waited for
    // before its object is destroyed.
    FLoader->wait();
    FLoader.reset();
    SetBusy(false);
    // The control may have become unavailable meanwhile: the Back button, for example, is disabled
    // after stepping back to the first file and does not get the focus.
    if (focused && focused->isEnabled() && focused->isVisibleTo(this))
      focused->setFocus();
    // The flag goes to the file that was cached, which after Move is no longer the one at
    // FFilePointer.
    if (step->Cached)
      FChangedList[size_t(from)] = true;
    if (!step->Error.isEmpty())
      MessageDlg(step->Error, mtError, QMessageBox::Ok);
    if (ALoad)
      ShowFields(step->Fields);
    // Comes last because AThen may finish and close the window, after which nothing here should
    // touch it.
    if (AThen)
      AThen();
  });
  // Started only after the connection is made, so that a worker that ends at once does not lose
  // its signal.
  FLoader->start();
}

// Holds the pages and the steps while a worker runs. Back depends on the position as well, so
// releasing it on the first file leaves it disabled.
void TLyrics3ToolBaseForm::SetBusy(bool ABusy)
{
  FPages->setEnabled(!ABusy);
  for (QAction *a : {actNext, actExit, actUndo, actAddTS, DownloadLyricsAction})
    a->setEnabled(!ABusy);
  actBack->setEnabled(!ABusy && FFilePointer > 0);
}

// Reads the file at FFilePointer without caching anything. The pointer counts from zero and the
// header from one: pointer 0 in a list of 3 shows File 1 of 3.
void TLyrics3ToolBaseForm::LoadFile()
{
  HeaderInfoLabel()->setText(FillTemplate(Lyrics3MiscText(115, "File %d of %d"),
                                          {QString::number(FFilePointer + 1), QString::number(FFileList.Count())}));
  FCachePointer = FFilePointer;
  RunFileStep(std::nullopt, true, {});
}

// Puts loaded fields on the pages and makes them the new state for comparison. It relies on
// FFilePointer already naming the file the fields belong to.
void TLyrics3ToolBaseForm::ShowFields(const TLyrics3Fields &AFields)
{
  FLyricsMemo->setPlainText(AFields.Lyrics);
  FAddInfoMemo->setPlainText(AFields.AdditionalInfo);
  FTitle->SetDefault(AFields.Title);
  FArtist->SetDefault(AFields.Artist);
  FAlbum->SetDefault(AFields.Album);
  FAuthor->SetDefault(AFields.Author);
  FImagesModel->removeRows(0, FImagesModel->rowCount());
  for (const TLyrics3Picture &p : AFields.Pictures)
    AddPictureRow(p);
  // Taken from the memos and not from AFields, because the memo unifies line ends: lyrics with CR
  // LF come back with LF alone, and an untouched file would otherwise count as changed.
  FOrgLyrics = FLyricsMemo->toPlainText();
  FOrgAddInfo = FAddInfoMemo->toPlainText();
  // On the last file Next() closes the editor, so its caption turns to Finish. With a single file
  // this is the case from the start.
  const bool last = FFilePointer == FFileList.Count() - 1;
  actNext->setText(last ? Lyrics3MiscText(34, "&Finish") : Lyrics3MiscText(33, "&Next >"));
  actBack->setEnabled(FFilePointer > 0);
  // The caret may still be at position 0 after new text was set, in which case no cursor signal is
  // sure to come, so the stamp actions are refreshed directly.
  UpdateCaret();
  UpdatePictureActions();
  if (actAutoPlay->isChecked())
    actPlay->trigger();
}

// Empties the memos and the picture list while the next file is being read. The four line edits
// keep their text until ShowFields replaces it.
void TLyrics3ToolBaseForm::ClearFields()
{
  FLyricsMemo->clear();
  FAddInfoMemo->clear();
  FImagesModel->removeRows(0, FImagesModel->rowCount());
}

// Leaves the shown file and goes ADelta files on. The range is checked by Back and Next, not here.
// From pointer 1 with a step of 1, file 1 is cached if it changed and file 2 is read.
void TLyrics3ToolBaseForm::Move(int ADelta)
{
  if (Busy())
    return;
  std::optional<TLyrics3Fields> cache;
  // The fields have to be collected before ClearFields empties the controls, and FCachePointer has
  // to take the old position before FFilePointer moves.
  if (CurrentChanged())
    cache = CurrentFields();
  ClearFields();
  FCachePointer = FFilePointer;
  FFilePointer += ADelta;
  HeaderInfoLabel()->setText(FillTemplate(Lyrics3MiscText(115, "File %d of %d"),
                                          {QString::number(FFilePointer + 1), QString::number(FFileList.Count())}));
  RunFileStep(std::move(cache), true, {});
}

void TLyrics3ToolBaseForm::Back()
{
  if (FFilePointer > 0)
    Move(-1);
}

// On the last file this ends the editor the same way as Exit, including the question about
// writing.
void TLyrics3ToolBaseForm::Next()
{
  if (FFilePointer >= FFileList.Count() - 1) {
    CloseEditor();
    return;
  }
  Move(1);
}

// Chooses the source of a new stamp: the TimeStamp function when one is set, otherwise the
// position of the player, and the stamp for zero when there is no player.
QString TLyrics3ToolBaseForm::CurrentStamp() const
{
  if (TimeStamp)
    return TimeStamp();
  if (const std::shared_ptr<ITagEditorPlayer> player = TagEditorPlayer())
    return player->Timestamp();
  return LyricsTimeStamp(0);
}

// Replace and Remove are enabled only while the caret is at a time stamp. The stamp is looked up
// in the caret's line alone, with the caret given as a column in that line.
void TLyrics3ToolBaseForm::UpdateCaret()
{
  const QTextCursor cursor = FLyricsMemo->textCursor();
  const std::optional<TLyricsStampAtCaret> stamp = TimeStampAtCaret(cursor.block().text(), cursor.positionInBlock());
  actReplaceTS->setEnabled(stamp.has_value());
  actDeleteTS->setEnabled(stamp.has_value());
}

// Stamps the line at the caret. On an empty line the stamp goes to the end of the lyrics: after a
// text ending in a line break only the stamp is added, after any other text a line break comes
// first.
void TLyrics3ToolBaseForm::AddTimeStamp()
{
  const QString stamp = CurrentStamp();
  QTextCursor cursor = FLyricsMemo->textCursor();
  const QString line = cursor.block().text();
  if (line.isEmpty()) {
    // A new line holding only the stamp, at the end of the lyrics.
    QTextCursor end(FLyricsMemo->document());
    end.movePosition(QTextCursor::End);
    const QString text = FLyricsMemo->toPlainText();
    end.insertText((text.isEmpty() || text.endsWith(QLatin1Char('\n')) ? QString() : QStringLiteral("\n")) + stamp);
    FLyricsMemo->setTextCursor(end);
    return;
  }
  // Selects the whole line, so that insertText replaces exactly this one and leaves the rest of
  // the lyrics as it is.
  cursor.movePosition(QTextCursor::StartOfBlock);
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  cursor.insertText(LineWithTimeStamp(line, stamp));
  FLyricsMemo->setTextCursor(cursor);
}

void TLyrics3ToolBaseForm::ReplaceTimeStamp()
{
  QTextCursor cursor = FLyricsMemo->textCursor();
  const QString line = cursor.block().text();
  const int caret = cursor.positionInBlock();
  const QString changed = LineWithReplacedTimeStamp(line, caret, CurrentStamp());
  // An unchanged line means there is nothing to replace, or that the stamp is already the same.
  // Returning here leaves the caret and the undo history of the memo alone.
  if (changed == line)
    return;
  cursor.movePosition(QTextCursor::StartOfBlock);
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  cursor.insertText(changed);
  // After the insertion the cursor is at the end of the line; this puts it back to the column it
  // had.
  cursor.setPosition(cursor.block().position() + caret);
  FLyricsMemo->setTextCursor(cursor);
}

// Removes the stamp at the caret and leaves the rest of the line. The action is normally disabled
// without a stamp, but the lookup is repeated because its positions are needed.
void TLyrics3ToolBaseForm::DeleteTimeStamp()
{
  QTextCursor cursor = FLyricsMemo->textCursor();
  const QString line = cursor.block().text();
  const std::optional<TLyricsStampAtCaret> stamp = TimeStampAtCaret(line, cursor.positionInBlock());
  if (!stamp)
    return;
  cursor.setPosition(cursor.block().position() + stamp->Open);
  // Close is the column of the last character of the stamp, hence the 1 added. For [01:23] at the
  // start of a line, Open is 0 and Close is 6, and columns 0 up to 7 select all seven characters.
  cursor.setPosition(cursor.block().position() + stamp->Close + 1, QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
  FLyricsMemo->setTextCursor(cursor);
}

// Adds a picture before ARow, or at the end when ARow is negative or past the last row. All three
// cells are always created, which PictureOfRow depends on; the model takes over the items.
void TLyrics3ToolBaseForm::AddPictureRow(const TLyrics3Picture &APicture, int ARow)
{
  QList<QStandardItem *> items{new QStandardItem(APicture.Path), new QStandardItem(APicture.Description),
                               new QStandardItem(APicture.TimeStamp)};
  if (ARow < 0 || ARow >= FImagesModel->rowCount())
    FImagesModel->appendRow(items);
  else
    FImagesModel->insertRow(ARow, items);
}

TLyrics3Picture TLyrics3ToolBaseForm::PictureOfRow(int ARow) const
{
  return {FImagesModel->item(ARow, 0)->text(), FImagesModel->item(ARow, 1)->text(),
          FImagesModel->item(ARow, 2)->text()};
}

void TLyrics3ToolBaseForm::UpdatePictureActions()
{
  const bool selected = FImages->selectionModel()->hasSelection();
  for (QAction *a : {actEditPicture, actDeletePicture, actUp, actDown})
    a->setEnabled(selected);
}

// Opens the picture dialog for a new picture when ARow is negative, otherwise for the picture in
// that row. The list changes only in the answer, which may come after this method has returned.
void TLyrics3ToolBaseForm::PictureDialog(int ARow)
{
  if (FFileList.Count() == 0)
    return;
  auto *dialog = new TLinkedImageToolBaseForm(this, FFileList.GetFilename(FFilePointer),
                                              Lyrics3Setting("Use Relative Paths", true));
  if (ARow >= 0)
    dialog->SetPicture(PictureOfRow(ARow));
  // The answer may arrive when the dialog or the editor is already gone. The guarded pointers turn
  // to null then, and the answer is dropped.
  QPointer<TLinkedImageToolBaseForm> guard(dialog);
  QPointer<TLyrics3ToolBaseForm> self(this);
  auto answered = [self, guard, ARow](bool AOK) {
    if (!self || !guard)
      return;
    // Stored before the result is looked at, so the choice about relative paths is kept even when
    // the dialog is cancelled.
    self->StoreSetting("Use Relative Paths", guard->UseRelativePaths());
    if (!AOK)
      return;
    // CurrentChanged has no comparison for the picture list, so the flag is set by hand here, as
    // in DeletePictures and MovePicture.
    self->FChangedList[size_t(self->FFilePointer)] = true;
    const TLyrics3Picture picture = guard->Picture();
    if (ARow < 0) {
      self->AddPictureRow(picture);
      return;
    }
    self->FImagesModel->item(ARow, 0)->setText(picture.Path);
    self->FImagesModel->item(ARow, 1)->setText(picture.Description);
    self->FImagesModel->item(ARow, 2)->setText(picture.TimeStamp);
  };
  // When this function is set, it gets the dialog and the answer in place of the modal display.
  if (OpenPictureDialog) {
    OpenPictureDialog(dialog, answered);
    return;
  }
  dialog->DescriptionEdit()->setFocus();
  OpenModal(dialog, this, answered);
}

void TLyrics3ToolBaseForm::AddPicture() { PictureDialog(-1); }

// Works with exactly one selected row. With several selected the action is enabled, but neither it
// nor a double click opens the dialog.
void TLyrics3ToolBaseForm::EditPicture()
{
  const QModelIndexList rows = FImages->selectionModel()->selectedRows();
  if (rows.size() == 1)
    PictureDialog(rows.front().row());
}

void TLyrics3ToolBaseForm::DeletePictures()
{
  QModelIndexList rows = FImages->selectionModel()->selectedRows();
  if (rows.isEmpty())
    return;
  FChangedList[size_t(FFilePointer)] = true;
  // Removes from the bottom up, because each removal shifts the rows below it: with rows 1 and 3
  // selected, taking 1 first would turn row 3 into row 2 and the wrong picture would go.
  std::sort(rows.begin(), rows.end(), [](const QModelIndex &A, const QModelIndex &B) { return A.row() > B.row(); });
  for (const QModelIndex &r : rows)
    FImagesModel->removeRow(r.row());
  UpdatePictureActions();
}

// Moves one picture up (-1) or down (1). The current row comes before the selection, and a move
// past either end is ignored.
void TLyrics3ToolBaseForm::MovePicture(int ADelta)
{
  const QModelIndex current = FImages->currentIndex().isValid() ? FImages->currentIndex()
                                                                 : FImages->selectionModel()->selectedRows().value(0);
  if (!current.isValid())
    return;
  const int row = current.row(), target = row + ADelta;
  if (target < 0 || target >= FImagesModel->rowCount())
    return;
  // The row is taken out before it is put back, and the target index fits both directions. With A,
  // B, C, moving row 0 down leaves B, C, and inserting at 1 gives B, A, C.
  FImagesModel->insertRow(target, FImagesModel->takeRow(row));
  const QModelIndex moved = FImagesModel->index(target, 0);
  // Taking the row out removed its selection. Selecting it again lets repeated clicks carry the
  // same picture further.
  FImages->selectionModel()->select(moved, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  FImages->setCurrentIndex(moved);
  FImages->setFocus();
  FChangedList[size_t(FFilePointer)] = true;
}

// Reads the shown file again through LoadFile instead of stepping back through single edits, so it
// affects both pages at once. It does nothing while a worker is running.
void TLyrics3ToolBaseForm::Undo()
{
  if (FFileList.Count() == 0 || Busy())
    return;
  ClearFields();
  LoadFile();
}

// Searches with the artist and title as they stand in the edits, saved or not. A result of blanks
// only keeps the present lyrics; a real one replaces them, and CurrentChanged notices it by
// comparing the text.
void TLyrics3ToolBaseForm::DownloadLyrics()
{
  const QString lyrics = LongTextDownloads().DownloadLyrics(this, FArtist->EditText(), FTitle->EditText());
  if (!lyrics.trimmed().isEmpty())
    FLyricsMemo->setPlainText(lyrics);
}

void TLyrics3ToolBaseForm::StoreSetting(const char *AName, bool AValue)
{
  Glo()->Reg()->WriteBoolValue(kLyrics3SettingsKey, QLatin1String(AName), AValue);
}

// Goes through all files and not just the changed ones. Removing a cache that does not exist
// merely fails quietly.
void TLyrics3ToolBaseForm::RemoveCaches()
{
  for (int i = 0; i < FFileList.Count(); ++i)
    QFile::remove(FFileList.GetLyrics3CacheFilename(i));
}

// Meeting point for Exit, Next on the last file, the close button of the window and Escape. It
// does nothing while a worker runs or once the editor is done.
void TLyrics3ToolBaseForm::CloseEditor()
{
  if (FDone || Busy())
    return;
  // The page on show is cached first, so that AnyModifications and WriteCaches include it. The
  // question then waits for the worker to finish.
  if (FFileList.Count() > 0 && CurrentChanged()) {
    FCachePointer = FFilePointer;
    RunFileStep(CurrentFields(), false, [this] { AskAndClose(); });
    return;
  }
  AskAndClose();
}

// Without changes the window closes unasked. Yes writes the files and No throws the caches away;
// Cancel does neither, so the window stays open with its caches and the work can go on.
void TLyrics3ToolBaseForm::AskAndClose()
{
  if (!AnyModifications()) {
    Done(false);
    return;
  }
  const int answer = MessageDlg(Lyrics3MiscText(263, "Do you want to write the changed Lyrics3 tags into the files?"),
                                mtConfirmation, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  if (answer == mrYes) {
    WriteCaches();
  } else if (answer == mrNo) {
    RemoveCaches();
    Done(false);
  }
}

// Writes the caches into the audio files on a worker and continues in Written. A file takes part
// only if it is flagged and its cache exists, since picture changes set the flag before anything
// has been cached.
void TLyrics3ToolBaseForm::WriteCaches()
{
  QList<TLyrics3Write> writes;
  for (int i = 0; i < FFileList.Count(); ++i)
    if (FChangedList[size_t(i)] && QFileInfo::exists(FFileList.GetLyrics3CacheFilename(i)))
      writes << TLyrics3Write{FFileList.GetFilename(i), FFileList.GetLyrics3CacheFilename(i),
                              FFileList.GetDatabaseID(i)};
  if (writes.isEmpty()) {
    Done(false);
    return;
  }
  TNewProgressForm::ShowProgressDialog(int(writes.size()), ptDiscActivity, false);
  // The wait cursor and the disabled window last beyond this method. Written undoes both, and each
  // override cursor needs its own restore.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  setEnabled(false);
  // Read here, before the worker starts, which then gets a plain value and does not have to use
  // the session.
  const bool ignoreReadOnly = TTavrinSession::GetInstance()->IgnoreReadOnly();
  const bool several = writes.size() > 1;
  auto errors = std::make_shared<QList<TTagSaveError>>();
  FWriter = std::make_unique<TFunctionThread>([writes, ignoreReadOnly, several, errors, this] {
    *errors = ApplyLyrics3Caches(writes, ignoreReadOnly, [several, this](int, const QString &AFile) {
      // Queued to this window, which waits for the writer before it goes.
      if (several)
        InvokeQueued(this, [AFile] { TNewProgressForm::UpdateProgress(AFile); });
    });
  });
  // The error list is filled by the worker and read only after wait(), so it needs no lock.
  connect(FWriter.get(), &QThread::finished, this, [this, errors, count = int(writes.size())] {
    FWriter->wait();
    FWriter.reset();
    Written(*errors, count);
  });
  FWriter->start();
}

// Ends what WriteCaches began and reports the result. AWritten is the number of files tried, not
// the number that succeeded.
void TLyrics3ToolBaseForm::Written(const QList<TTagSaveError> &AErrors, int AWritten)
{
  QApplication::restoreOverrideCursor();
  TNewProgressForm::DeleteProgress();
  setEnabled(true);
  // A cache the writer could not apply stays behind: it is of no use once the window is gone.
  RemoveCaches();
  // Over the owner: this window goes once it is done.
  TTagSaveErrorForm::ShowSaveTagErrors(parentWidget(), AErrors);
  // True when there are fewer errors than files tried: 3 files with 2 errors report a change, 3
  // files with 3 errors do not.
  Done(AWritten > AErrors.size());
}

// The only place that really closes the window. FDone is set first because closeEvent, reject and
// CloseEditor decide by it whether to let the close pass or to ask.
void TLyrics3ToolBaseForm::Done(bool AWritten)
{
  FDone = true;
  if (Finished) {
    // Moved out and cleared before the call, so the callback runs at most once even if it leads
    // back to this window.
    const auto finished = std::move(Finished);
    Finished = nullptr;
    finished(AWritten);
  }
  // The base methods are named explicitly, which bypasses the reject() below.
  AWritten ? QDialog::accept() : QDialog::reject();
}

// A close from the window frame is refused at first and turned into CloseEditor, because caching
// and asking take time; the window goes later through Done.
void TLyrics3ToolBaseForm::closeEvent(QCloseEvent *AEvent)
{
  if (FDone) {
    QDialog::closeEvent(AEvent);
    return;
  }
  AEvent->ignore();
  CloseEditor();
}

bool TLyrics3ToolBaseForm::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  // The memo would take Ctrl with the keypad plus for a "+" of its own: the key comes to it as a key press (not
  // as the shortcut), which adds the stamp.
  if (AWatched == FLyricsMemo && (AEvent->type() == QEvent::ShortcutOverride || AEvent->type() == QEvent::KeyPress)) {
    const auto *key = static_cast<QKeyEvent *>(AEvent);
    // The comparison covers the key and all its modifiers, so Ctrl with the plus of the main
    // keyboard is left to the memo.
    if (QKeySequence(key->keyCombination()) == actAddTS->shortcut()) {
      AEvent->accept();
      // The same key stroke arrives first as ShortcutOverride and then as KeyPress. Only the
      // second adds a stamp, so there is one per stroke; returning true also swallows the key
      // while the action is disabled.
      if (AEvent->type() == QEvent::KeyPress && actAddTS->isEnabled())
        actAddTS->trigger();
      return true;
    }
  }
  return TUIBaseForm::eventFilter(AWatched, AEvent);
}

// QDialog calls this for Escape, which would otherwise close the window without caching or asking.
void TLyrics3ToolBaseForm::reject()
{
  if (FDone)
    QDialog::reject();
  else
    CloseEditor();
}

// Opens the editor for the given files and returns at once. The result says only whether the
// window was opened; whether tags were written comes later through AFinished, which is not called
// when this returns false.
bool TLyrics3ToolBaseForm::InvokeLyrics3TagEditor(const QStringList &AFiles, const QList<int> &AIDs, QWidget *AOwner,
                                                  std::function<void(bool)> AFinished)
{
  auto *form = new TLyrics3ToolBaseForm(AOwner ? AOwner->window() : nullptr);
  // The ids run parallel to the files. A file without one, because the list is shorter, gets -1.
  for (int i = 0; i < AFiles.size(); ++i)
    form->AddFileCallback(AFiles[i], AIDs.value(i, -1));
  if (!form->InitializeForm()) {
    delete form;
    return false;
  }
  form->Finished = std::move(AFinished);
  OpenModal(form, AOwner ? AOwner->window() : nullptr, {});
  return true;
}

// Registers the editor under its name, so it can be opened by a request without knowing its class.
// The argument of the request carries the library ids as a list in the order of the files.
void RegisterLyrics3EditorWindow()
{
  RegisterModelessToolWindow(QStringLiteral("Lyrics3Editor"), [](const TToolWindowRequest &ARequest) {
    QList<int> ids;
    for (const QVariant &id : ARequest.Argument.toList())
      ids << id.toInt();
    // Copied because the request is only a reference for the length of this call, while the answer
    // comes when the window closes.
    const TToolWindowFinished finished = ARequest.Finished;
    return TLyrics3ToolBaseForm::InvokeLyrics3TagEditor(ARequest.Files, ids, ARequest.Owner, [finished](bool AWritten) {
      if (finished)
        finished(AWritten, TToolFileList());
    });
  });
}

} // namespace tavrin
