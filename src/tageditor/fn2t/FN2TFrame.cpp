/*
 * Parses the current file's name with the filename-to-tag engine and hands the values found to the
 * page through FHost. Edits of the template, the two checkable actions and the window's calls lead
 * to FN2TProcess, which parses by the typed template or lets the engine choose one; both ways end
 * in ShowResult, which sets the pictures and FMatched and calls HandValues on a match. The
 * engine's own choice arrives through a callback, so FParse tells a current answer from an
 * outdated one. The options come from the settings object Reg() returns, the user's templates from
 * the engine's settings, and StoreSettings writes both back.
 */
#include "tageditor/fn2t/FN2TFrame.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/Journal.h"
#include "tageditor/fn2t/FN2TCodeMenu.h"
#include "services/fn2t/ZQFN2TClass.h"
#include "ui/controls/QWJCaptionPanel.h"
#include "ui/forms/MessageBoxes.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// The order in which the values go to the page: the artist, the texts, the number pairs, the years, the BPM,
// the album subtitle last.
constexpr int kFN2TFrameTextValues[] = {7, 2, 3, 4, 5, 6, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28,
                                        29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42};

// Values count from 1 and the table from 0: value 1 reads entry 0, value 42 entry 41. AValue must
// be at least 1, since 0 would turn into a huge index through size_t.
QString FN2TFrameKey(int AValue)
{
  return QString::fromLatin1(FN2TValueTable()[size_t(AValue - 1)].FieldKey);
}

} // namespace

// The connections are made before InitializeFN2T fills the controls, which is why that method
// blocks their signals. FIsVisible is still false here, so the parse it ends with returns at once
// and waits for the window's next call after SetIsVisible(true).
TFN2TFrame::TFN2TFrame(QWidget *AOwner, IFN2TPanelHost &AHost, TZQFN2TClass *AEngine)
    : TFN2TPanel(AOwner), FHost(AHost), FEngine(AEngine ? *AEngine : TZQFN2TClass::GetInstance())
{
  setObjectName(QStringLiteral("FN2TFrame"));
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  FCaptionPanel = new TQWJCaptionPanel(this);
  FCaptionPanel->setObjectName(QStringLiteral("FN2TFECaptionPanel"));
  FCaptionPanel->Caption = QStringLiteral("Filename To Tag");
  FCaptionPanel->SetCollapseButtonVisible(true);
  FCaptionPanel->KVXLook = true;
  outer->addWidget(FCaptionPanel);

  FRedImage = MakeFN2TPicture(FCaptionPanel, "RedImage", false);
  FGreenImage = MakeFN2TPicture(FCaptionPanel, "GreenImage", true);
  auto *filenameLabel = new QLabel(QStringLiteral("Filename:"), FCaptionPanel);
  filenameLabel->setObjectName(QStringLiteral("FilenameLabel"));
  FStrippedFilenameEdit = new QLineEdit(FCaptionPanel);
  FStrippedFilenameEdit->setObjectName(QStringLiteral("StrippedFilenameEdit"));
  FStrippedFilenameEdit->setReadOnly(true);
  filenameLabel->setBuddy(FStrippedFilenameEdit);
  auto *templateLabel = new QLabel(QStringLiteral("&Template:"), FCaptionPanel);
  templateLabel->setObjectName(QStringLiteral("TemplateLabel"));
  FTemplateCombo = new QComboBox(FCaptionPanel);
  FTemplateCombo->setObjectName(QStringLiteral("TemplateCombo"));
  FTemplateCombo->setEditable(true);
  // Without this, Enter in the editable box would add the typed text to the list by itself, past
  // the checks for a match and for duplicates in SaveTemplates and FN2TProcessEx.
  FTemplateCombo->setInsertPolicy(QComboBox::NoInsert);
  templateLabel->setBuddy(FTemplateCombo);
  auto *settingsLabel = new QLabel(QStringLiteral("Active Settings:"), FCaptionPanel);
  settingsLabel->setObjectName(QStringLiteral("ActiveSettingsLabel"));

  const auto action = [this](const char *AName, const char *ACaption, const char *AHint, bool ACheckable) {
    auto *a = new QAction(QString::fromLatin1(ACaption), this);
    a->setObjectName(QString::fromLatin1(AName));
    a->setToolTip(QString::fromLatin1(AHint));
    a->setCheckable(ACheckable);
    return a;
  };
  FManualAction = action("ManualFilenameReadingAction", "Manual Filename to Tag parsing",
                         "Manual Filename to Tag parsing", true);
  FOverwriteAction = action("OverwriteDataAction", "Overwrite existing tag information",
                            "Overwrite existing tag information", true);
  FSaveAction = action("SaveTemplatesAction", "&Save", "Save user-defined template", false);
  // The toggle itself is the window's.
  FUseAction = action("UseFilenameToTagAction", "Filename To Tag", "Toggle Filename To Tag on/off", false);
  FSettingsAction = action("SettingsAction", "Settings", "Filename To Tag Settings", false);
  auto *toolbar = new QToolBar(FCaptionPanel);
  toolbar->setObjectName(QStringLiteral("FN2TToolbar"));
  toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  toolbar->addAction(FManualAction);
  toolbar->addAction(FOverwriteAction);
  toolbar->addAction(FSettingsAction);
  FCodesButton = MakeFN2TCodesButton(FCaptionPanel, [this](const QString &AText) { InsertCode(AText); });
  FCodesMenu = FCodesButton->menu();
  auto *save = new QToolButton(FCaptionPanel);
  save->setObjectName(QStringLiteral("SaveTemplatesButton"));
  save->setDefaultAction(FSaveAction);

  auto *grid = new QGridLayout(FCaptionPanel);
  // The layout lies on the caption panel itself, so the top margin keeps the controls clear of the
  // caption.
  grid->setContentsMargins(6, FCaptionPanel->CaptionHeight() + 3, 6, 3);
  // Both pictures share one cell. ShowResult makes exactly one of them visible; until the first
  // result both stay hidden.
  grid->addWidget(FRedImage, 0, 0, 2, 1, Qt::AlignCenter);
  grid->addWidget(FGreenImage, 0, 0, 2, 1, Qt::AlignCenter);
  grid->addWidget(filenameLabel, 0, 1);
  grid->addWidget(FStrippedFilenameEdit, 0, 2);
  grid->addWidget(settingsLabel, 0, 3);
  grid->addWidget(toolbar, 0, 4, 1, 2);
  grid->addWidget(templateLabel, 1, 1);
  grid->addWidget(FTemplateCombo, 1, 2);
  grid->addWidget(FCodesButton, 1, 3);
  grid->addWidget(save, 1, 4);
  grid->setColumnStretch(2, 1);

  // This signal comes for setEditText as well as for typing, so code here that changes the box
  // blocks it first.
  connect(FTemplateCombo, &QComboBox::editTextChanged, this, [this] { TemplateComboChange(); });
  connect(FManualAction, &QAction::toggled, this, [this] {
    UpdateManualControls();
    FN2TProcess();
  });
  connect(FOverwriteAction, &QAction::toggled, this, [this] { FN2TProcess(); });
  connect(FSaveAction, &QAction::triggered, this, [this] { SaveTemplates(); });
  connect(FSettingsAction, &QAction::triggered, this, [this] { FHost.FilenameToTagSettings(); });
  connect(FCaptionPanel, &TQWJCaptionPanel::OnCollapseBtnClick, this,
          [this] { FHost.CollapseFN2T(FCaptionPanel->Collapsed()); });
  connect(FCaptionPanel, &TQWJCaptionPanel::OnBtnClick, this, [this] { FHost.CloseFN2T(); });

  FRedImage->hide();
  FGreenImage->hide();
  TTavrinTranslationEngine::GetInstance().Translate(this);
  if (Glo()->Reg()->FN2T_Collapsed())
    FCaptionPanel->SetCollapsed(true);
  InitializeFN2T();
}

// A widget holds a single layout, so one of another kind is deleted before a QVBoxLayout can take
// its place. Index 0 puts the panel above whatever an existing layout holds. setParent hides a
// widget, hence the show() at the end.
void TFN2TFrame::EmbedInto(QWidget *AControl)
{
  setParent(AControl);
  auto *layout = qobject_cast<QVBoxLayout *>(AControl->layout());
  if (!layout) {
    delete AControl->layout();
    layout = new QVBoxLayout(AControl);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  layout->insertWidget(0, this);
  show();
}

// The entries of the list only; text that is typed but not yet added is not among them.
QStringList TFN2TFrame::Items() const
{
  QStringList items;
  for (int i = 0; i < FTemplateCombo->count(); ++i)
    items << FTemplateCombo->itemText(i);
  return items;
}

// Saving needs manual mode and a template that fitted. FMatched is still the outcome of the last
// parse here; when FN2TProcess follows and gets a result, ShowResult sets the save action anew.
void TFN2TFrame::UpdateManualControls()
{
  const bool manual = FManualAction->isChecked();
  FCodesButton->setEnabled(manual);
  FSaveAction->setEnabled(manual && FMatched);
  FTemplateCombo->setEnabled(manual);
}

void TFN2TFrame::InitializeFN2T()
{
  TRegTavrin *reg = Glo()->Reg();
  {
    // Blocked so that setting the two actions does not start a parse each through toggled; the
    // single parse comes at the end, when the templates are loaded too.
    const QSignalBlocker quiet(FOverwriteAction);
    const QSignalBlocker still(FManualAction);
    FOverwriteAction->setChecked(reg->FN2T_OverwriteExistingData());
    // The setting has the opposite sense: automatic reading on means the manual action is
    // unchecked. StoreSettings inverts it again.
    FManualAction->setChecked(!reg->FN2T_AutomaticFilenameReading());
  }
  FAutoSaveTemplates = reg->FN2T_AutoSaveTemplates();
  {
    const QSignalBlocker quiet(FTemplateCombo);
    // clear() empties the edit line and adding to an empty box selects the first entry, so the
    // typed text is kept aside and put back.
    const QString text = FTemplateCombo->currentText();
    FTemplateCombo->clear();
    FTemplateCombo->addItems(FEngine.Settings().UserDefinedTemplatesList);
    FTemplateCombo->setEditText(text);
  }
  // The blocked toggled signal would have done this, so it is called by hand.
  UpdateManualControls();
  FN2TProcess();
}

void TFN2TFrame::FN2TProcess()
{
  // While the panel is off or another page is open nothing changes, FActiveFile and FParse
  // included.
  if (!FIsVisible || !FHost.IsEditPage())
    return;
  const QString current = FHost.CurrentFilename();
  const int mode = FEngine.Settings().FullPathParsing;
  // For "/m/a.mp3" mode 0 shows "a.mp3" and mode 1 the whole path; other modes show the engine's
  // reading of an empty text. This is for display only: the parse below gets the full path in each
  // mode.
  const QString shown = mode == 0 ? QFileInfo(current).fileName() : mode == 1 ? current : QString();
  FStrippedFilenameEdit->setText(FEngine.GetStrippedFilename(shown));
  FActiveFile = current;
  // Counted before the manual branch, so a manual parse outdates a pending automatic answer too:
  // an answer waiting with 4 is dropped once FParse is 5.
  const int parse = ++FParse;
  if (FManualAction->isChecked()) {
    ShowResult(FEngine.GetResultSetByTemplate(FTemplateCombo->currentText(), FActiveFile), true);
    return;
  }
  // Verbose: the user may be asked; the values follow the answer.
  QPointer<TFN2TFrame> self(this);
  FEngine.GetResultSet(window(), FActiveFile, Glo()->Reg()->FN2T_VerboseMode(),
                       [self, parse](const TFN2TResultSet &AResult) {
                         // While the user was being asked, the panel may have been deleted, a
                         // newer parse begun or manual mode switched on. The test of self comes
                         // first because the others read through it.
                         if (self && parse == self->FParse && !self->FManualAction->isChecked())
                           self->ShowResult(AResult, false);
                       });
}

void TFN2TFrame::ShowResult(const TFN2TResultSet &AResult, bool AManual)
{
  // Kept for later: UpdateManualControls and FN2TProcessEx ask whether the last template fitted.
  FMatched = AResult.Success;
  if (AResult.Success) {
    if (!AManual) {
      // Blocked so that TemplateComboChange does not take the engine's template for typing and
      // move the stored caret. In manual mode the text is left alone, match or not, so the user
      // can go on editing it.
      const QSignalBlocker quiet(FTemplateCombo);
      FTemplateCombo->setEditText(FEngine.ActiveTemplate());
    }
  } else if (!AManual) {
    const QSignalBlocker quiet(FTemplateCombo);
    FTemplateCombo->setEditText(QString());
  }
  FGreenImage->setVisible(AResult.Success);
  FRedImage->setVisible(!AResult.Success);
  FSaveAction->setEnabled(AManual && AResult.Success);
  // Without a match nothing is handed over, and the page keeps what it shows.
  if (AResult.Success)
    HandValues(AResult);
}

// The same number picks the value and its field key, so a pair must be changed together. The list
// and the single calls together cover values 1 to 42 once each; a new value needs a place in one
// of them. Empty values are passed on as well, as the host ignores them.
void TFN2TFrame::HandValues(const TFN2TResultSet &AResult)
{
  // The overwrite flag as it stands at each write.
  FHost.SetArtistItem(AResult.Value(1), FN2TFrameKey(1), FOverwriteAction->isChecked());
  for (const int value : kFN2TFrameTextValues)
    FHost.SetComboItem(AResult.Value(value), FN2TFrameKey(value), FOverwriteAction->isChecked());
  // The flag tells the two halves of a pair apart: 9 and 11 are the current parts, 10 and 12 the
  // totals.
  FHost.SetTrackItem(AResult.Value(9), FN2TFrameKey(9), true);
  FHost.SetTrackItem(AResult.Value(10), FN2TFrameKey(10), false);
  FHost.SetTrackItem(AResult.Value(11), FN2TFrameKey(11), true);
  FHost.SetTrackItem(AResult.Value(12), FN2TFrameKey(12), false);
  FHost.SetSpinButton(AResult.Value(14), FN2TFrameKey(14));
  FHost.SetSpinButton(AResult.Value(13), FN2TFrameKey(13));
  FHost.SetBPMItem(AResult.Value(15), FN2TFrameKey(15));
  FHost.SetComboItem(AResult.Value(8), FN2TFrameKey(8), FOverwriteAction->isChecked());
}

// Runs at each edit of the text. The caret is stored before the early return, so InsertCode knows
// the position whatever the mode.
void TFN2TFrame::TemplateComboChange()
{
  if (QLineEdit *edit = FTemplateCombo->lineEdit())
    FStoredCaretPos = edit->cursorPosition();
  const QString text = FTemplateCombo->currentText();
  // An emptied box starts no parse: the picture and the page's values stay as the last template
  // left them.
  if (!FManualAction->isChecked() || text.isEmpty())
    return;
  // Tested against the file of the last parse. A template that fits can be parsed straight onto
  // the page; one that does not needs the page read afresh.
  if (FEngine.CheckTemplateMatch(text, FActiveFile))
    FN2TProcess();
  else
    // The values an earlier template filled go; the window parses again after reading the file.
    FHost.LoadCurrentFile(false, true);
}

// FMatched must be read before FN2TProcess, which replaces it with the outcome of the new parse.
// The template joins only the box here; SaveTemplates or StoreSettings carries it to the engine's
// list and the file.
void TFN2TFrame::FN2TProcessEx()
{
  const QString text = FTemplateCombo->currentText();
  if (FManualAction->isChecked() && FMatched && FAutoSaveTemplates && !text.isEmpty() && !Items().contains(text))
    FTemplateCombo->addItem(text);
  FN2TProcess();
}

// If the insertion changes the text, TemplateComboChange stores a caret first; the position the
// helper returns then replaces it and serves the next code.
void TFN2TFrame::InsertCode(const QString &AText)
{
  if (QLineEdit *edit = FTemplateCombo->lineEdit())
    FStoredCaretPos = InsertFN2TCode(*edit, FStoredCaretPos, AText);
}

void TFN2TFrame::SaveTemplates()
{
  const QString text = FTemplateCombo->currentText();
  if (text.isEmpty() || Items().contains(text))
    return;
  {
    // Adding an entry must not start a parse, and the typed text is set again in case the box
    // selected something else.
    const QSignalBlocker quiet(FTemplateCombo);
    FTemplateCombo->addItem(text);
    FTemplateCombo->setEditText(text);
  }
  // The box's whole list replaces the engine's, so templates that FN2TProcessEx added are written
  // too. If the file cannot be written, the list in memory stays changed.
  FEngine.Settings().UserDefinedTemplatesList = Items();
  try {
    FEngine.SaveTemplateFile(true);
  } catch (const std::exception &e) {
    MessageDlg(QStringLiteral("The template could not be saved: %1").arg(QString::fromUtf8(e.what())), mtError,
               QMessageBox::Ok);
  }
}

bool TFN2TFrame::Collapsed() const
{
  return FCaptionPanel->Collapsed();
}

// isVisibleTo(window()) asks whether the panel would show if the window did, so a window already
// hidden while closing does not store the panel as switched off. The engine's list is set before
// SaveTemplateFile so that the file gets the current templates.
void TFN2TFrame::StoreSettings()
{
  FEngine.Settings().UserDefinedTemplatesList = Items();
  TRegTavrin *reg = Glo()->Reg();
  reg->SetFN2T_AutomaticFilenameReading(!FManualAction->isChecked());
  reg->SetFN2T_OverwriteExistingData(FOverwriteAction->isChecked());
  reg->SetFN2T_AutoSaveTemplates(FAutoSaveTemplates);
  // Closed by its button or hidden with the whole panel by the window's toggle.
  reg->SetFN2T_Visible(FCaptionPanel->isVisibleTo(window()));
  reg->SetFN2T_Collapsed(FCaptionPanel->Collapsed());
  try {
    FEngine.SaveTemplateFile(true);
  } catch (const std::exception &e) {
    // Called as the window closes: the templates stay for this session, the file keeps what it had.
    AddToLog(QStringLiteral("The filename-to-tag templates could not be saved: %1").arg(QString::fromUtf8(e.what())),
             elWarning);
  }
}

} // namespace tavrin
