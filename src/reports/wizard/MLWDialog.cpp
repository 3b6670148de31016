/*
 * Drives a three-page report wizard, from a tool window request to a saved file. The request's
 * tracks become rows on the choice page, and SelectionCopied and StartWizard then decide which
 * data is preselected and which page opens first. The pages answer only with the index of the page
 * before or after them, while the dialog does the moving and adds its own work around each move.
 * For a preview or a save, the result page asks the dialog for the current condition and gives it
 * with the chosen template to a new parser. Tracks must be added before SelectionCopied, and that
 * must run before exec.
 */
#include "reports/wizard/MLWDialog.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseCommandHelper.h"
#include "platform/shell/Shell.h"
#include "platform/webview/WebView.h"
#include "services/reports/template/ReportDBTemplateParser.h"
#include "shell/commands/ToolWindows.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/forms/ProgressForms.h"
#include "viewkit/query/QueryBuilderFrame.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QUuid>
#include <QVBoxLayout>

namespace tavrin::reports {

namespace {

// The values are page indexes and match the order in which the TMLWDialog constructor registers
// its pages, so a page added or moved there needs the same change here.
enum TStep { stChoose = 0, stQuery = 1, stResult = 2 };

const TTavrinTranslationEngine &Texts() { return TTavrinTranslationEngine::GetInstance(); }

QString FolderWithSlash(QString AFolder)
{
  // An empty folder stays empty, since a lone slash would turn it into the root folder. "/tmp"
  // becomes "/tmp/", and "/tmp/" is left as it is.
  if (!AFolder.isEmpty() && !AFolder.endsWith(QLatin1Char('/')))
    AFolder += QLatin1Char('/');
  return AFolder;
}

// The name with the template's extension in place of its own.
QString WithExtension(const QString &AFileName, const QString &AExtension)
{
  // Only the last suffix is replaced: "list.old.txt" with ".html" gives "list.old.html", and
  // "list" gives "list.html". QFileInfo looks at the file name alone, so a dot in a folder name is
  // not mistaken for a suffix.
  const QFileInfo info(AFileName);
  const QString base = info.completeSuffix().isEmpty() ? AFileName
                                                       : AFileName.left(AFileName.size() - info.suffix().size() - 1);
  return base + AExtension;
}

// The marquee window while a report renders, gone however the rendering ends.
struct TReportProgress
{
  // Made inside a try block, the guard is destroyed before the catch block runs, so the progress
  // window is already closed when an error message opens.
  TReportProgress() { TVoidProgressForm::ShowProgressDialog(ptReport); }
  ~TReportProgress() { TVoidProgressForm::DeleteProgress(); }
  TReportProgress(const TReportProgress &) = delete;
  TReportProgress &operator=(const TReportProgress &) = delete;
};

} // namespace

// ---- the choice of data

TMLWChooseDataPageFrame::TMLWChooseDataPageFrame(TMLWDialog *AOwner)
    : TAbstractWizardPageFrame(AOwner, QStringLiteral("MLWChooseDataPageFrame"))
{
  auto *layout = new QVBoxLayout(Content());
  // Both radio buttons have the same parent, so Qt keeps them exclusive. That is why the rest of
  // the code tests just one of them.
  rdDatabase = new QRadioButton(QStringLiteral("Library"), Content());
  rdDatabase->setObjectName(QStringLiteral("rdDatabase"));
  layout->addWidget(rdDatabase);
  layout->addWidget(new QLabel(QStringLiteral("Creates a report from a stored library search."), Content()));
  rdSelection = new QRadioButton(QStringLiteral("Selection"), Content());
  rdSelection->setObjectName(QStringLiteral("rdSelection"));
  layout->addWidget(rdSelection);
  layout->addWidget(new QLabel(QStringLiteral("Creates a report of the files listed below."), Content()));
  VST = new QTreeWidget(Content());
  VST->setObjectName(QStringLiteral("VST"));
  VST->setHeaderLabels({QStringLiteral("Filename"), QStringLiteral("Path")});
  VST->setRootIsDecorated(false);
  VST->setSelectionMode(QAbstractItemView::ExtendedSelection);
  VST->setUniformRowHeights(true);
  layout->addWidget(VST, 1);
  RemoveButton = new QPushButton(QStringLiteral("Remove"), Content());
  RemoveButton->setObjectName(QStringLiteral("RemoveButton"));
  RemoveButton->setEnabled(false);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(RemoveButton);
  layout->addLayout(buttons);
  connect(rdSelection, &QRadioButton::toggled, this, [this] { UpdateList(); });
  connect(VST, &QTreeWidget::itemSelectionChanged, this,
          [this] { RemoveButton->setEnabled(!VST->selectedItems().isEmpty()); });
  connect(RemoveButton, &QPushButton::clicked, this, [this] { RemoveSelected(); });
  Texts().Translate(this);
}

// Runs when rdSelection changes state, not at every setChecked. Code that may leave the state
// unchanged has to set the list's enabled state itself, as the dialog does.
void TMLWChooseDataPageFrame::UpdateList() { VST->setEnabled(rdSelection->isChecked()); }

bool TMLWChooseDataPageFrame::AddFile(const QString &AFilename, int AID)
{
  // The test comes before the insertion, so the list never grows past the limit. Each refused call
  // shows the message again, and a caller must therefore stop at the first false.
  if (VST->topLevelItemCount() >= kReportSelectionLimit) {
    MessageDlg(QStringLiteral("You can not create reports based on the filelist with more then 5000 files. The "
                              "report will contain the first 5000 files."),
               mtInformation, QMessageBox::Ok);
    return false;
  }
  const QFileInfo info(AFilename);
  auto *item = new QTreeWidgetItem({info.fileName(), QDir::toNativeSeparators(info.path())});
  // The track's id travels with its row in column 0, where Ids reads it back. Removing a row thus
  // removes its id too, with no second list to keep in step.
  item->setData(0, Qt::UserRole, AID);
  VST->addTopLevelItem(item);
  return true;
}

QList<int> TMLWChooseDataPageFrame::Ids() const
{
  QList<int> ids;
  ids.reserve(VST->topLevelItemCount());
  for (int i = 0; i < VST->topLevelItemCount(); ++i)
    ids << VST->topLevelItem(i)->data(0, Qt::UserRole).toInt();
  return ids;
}

void TMLWChooseDataPageFrame::RemoveSelected()
{
  // Deleting a QTreeWidgetItem takes it out of its tree. selectedItems returns a list of its own,
  // so the deletions do not disturb the loop. Only rows go; the files are not touched.
  qDeleteAll(VST->selectedItems());
  RemoveButton->setEnabled(false);
  // With no rows left a selection report would have nothing to list, so the choice falls back to
  // the library. Checking rdDatabase unchecks rdSelection, whose toggled signal then disables the
  // empty list.
  if (VST->topLevelItemCount() == 0) {
    rdDatabase->setChecked(true);
    rdSelection->setEnabled(false);
  }
}

// A library report needs a query first; a selection is complete already and goes straight to the
// result.
int TMLWChooseDataPageFrame::GetNextStep() { return rdDatabase->isChecked() ? stQuery : stResult; }

// ---- the library search

TMLWQueryBuilderPageFrame::TMLWQueryBuilderPageFrame(TMLWDialog *AOwner)
    : TAbstractWizardPageFrame(AOwner, QStringLiteral("MLWQueryBuilderPageFrame")), FDialog(AOwner),
      FFrame(new TQueryBuilderFrame(Content())),
      FFilename(Glo()->GetTempPath() + QUuid::createUuid().toString(QUuid::WithBraces) + QStringLiteral(".xml"))
{
  FFrame->setObjectName(QStringLiteral("QueryBuilderFrame"));
  auto *layout = new QVBoxLayout(Content());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FFrame);
  setWidgetResizable(true);
}

// The file's name holds a fresh UUID, so two open wizards do not share a stored query. It exists
// only once StoreQuery has written it, and removing a missing file simply fails without effect.
TMLWQueryBuilderPageFrame::~TMLWQueryBuilderPageFrame() { QFile::remove(FFilename); }

void TMLWQueryBuilderPageFrame::ShowTask()
{
  // The first showing loads nothing. Later ones restore the query as it was last stored, which
  // happens when Next leaves this page.
  if (FInitialized && QFileInfo::exists(FFilename))
    FFrame->LoadQuery(FFilename);
  FInitialized = true;
}

void TMLWQueryBuilderPageFrame::StoreQuery() { FFrame->SaveQuery(FFilename); }

// Reads the builder as it stands now, not the stored file, so it does not depend on StoreQuery
// having run.
TSQLCondition TMLWQueryBuilderPageFrame::Condition() const { return FFrame->SQL(); }

// Without copied tracks the choice page has nothing to offer, so this page is then the first one.
int TMLWQueryBuilderPageFrame::GetPreviousStep() { return FDialog->CopiedTrackCount() > 0 ? stChoose : kNoStep; }

int TMLWQueryBuilderPageFrame::GetNextStep() { return stResult; }

// ---- the result

TMLWResultPageFrame::TMLWResultPageFrame(TMLWDialog *AOwner, const TMLWDataModule &AData)
    : TAbstractWizardPageFrame(AOwner, QStringLiteral("MLWResultPageFrame")), FDialog(AOwner), FData(AData),
      FTemplatesDirectory(FolderWithSlash(Glo()->GetReportWizardTemplatesPath())), FPreviews(Glo()->GetTempPath())
{
  auto *layout = new QHBoxLayout(Content());
  auto *left = new QVBoxLayout;
  rdTypeHTML = new QRadioButton(QStringLiteral("HTML"), Content());
  rdTypeText = new QRadioButton(QStringLiteral("Text"), Content());
  rdTypeOther = new QRadioButton(QStringLiteral("Other"), Content());
  rdTypeHTML->setObjectName(QStringLiteral("rdTypeHTML"));
  rdTypeText->setObjectName(QStringLiteral("rdTypeText"));
  rdTypeOther->setObjectName(QStringLiteral("rdTypeOther"));
  auto *types = new QHBoxLayout;
  for (QRadioButton *b : {rdTypeHTML, rdTypeText, rdTypeOther})
    types->addWidget(b);
  left->addLayout(types);
  lbTemplates = new QListWidget(Content());
  lbTemplates->setObjectName(QStringLiteral("lbTemplates"));
  left->addWidget(lbTemplates, 1);
  auto *buttons = new QHBoxLayout;
  PreviewButton = new QPushButton(QStringLiteral("Preview"), Content());
  EditTemplateButton = new QPushButton(QStringLiteral("Edit Template"), Content());
  PreviewButton->setObjectName(QStringLiteral("PreviewButton"));
  EditTemplateButton->setObjectName(QStringLiteral("EditTemplateButton"));
  buttons->addWidget(PreviewButton);
  buttons->addWidget(EditTemplateButton);
  left->addLayout(buttons);
  auto *destinationLabel = new QLabel(QStringLiteral("&Destination filename:"), Content());
  left->addWidget(destinationLabel);
  auto *destination = new QHBoxLayout;
  DestinationDirectoryEdit = new QLineEdit(Content());
  destinationLabel->setBuddy(DestinationDirectoryEdit);
  DestinationDirectoryEdit->setObjectName(QStringLiteral("DestinationDirectoryEdit"));
  BrowseButton = new QPushButton(QStringLiteral("Browse"), Content());
  BrowseButton->setObjectName(QStringLiteral("BrowseButton"));
  destination->addWidget(DestinationDirectoryEdit, 1);
  destination->addWidget(BrowseButton);
  left->addLayout(destination);
  SaveButton = new QPushButton(QStringLiteral("Save"), Content());
  SaveButton->setObjectName(QStringLiteral("SaveButton"));
  left->addWidget(SaveButton);
  layout->addLayout(left, 1);

  auto *right = new QVBoxLayout;
  right->addWidget(new QLabel(QStringLiteral("Only the first 500 files are used in the preview"), Content()));
  ResultArea = new QStackedWidget(Content());
  ResultWebBrowser = new TWebView(ResultArea);
  ResultWebBrowser->setObjectName(QStringLiteral("ResultWebBrowser"));
  // A report is the user's data: its scripts never run and it opens nothing (no policy: every navigation of
  // its own is refused).
  ResultWebBrowser->SetScriptsEnabled(false);
  ResultMemo = new QPlainTextEdit(ResultArea);
  ResultMemo->setObjectName(QStringLiteral("ResultMemo"));
  ResultMemo->setReadOnly(true);
  ResultArea->addWidget(ResultWebBrowser);
  ResultArea->addWidget(ResultMemo);
  right->addWidget(ResultArea, 1);
  ErrorsLabel = new QLabel(Content());
  ErrorsLabel->setObjectName(QStringLiteral("ErrorsLabel"));
  ErrorsLabel->setTextFormat(Qt::PlainText);
  ErrorsLabel->setWordWrap(true);
  ErrorsLabel->hide();
  right->addWidget(ErrorsLabel);
  layout->addLayout(right, 2);
  setWidgetResizable(true);

  // The default asks through Qt's file dialog. Browse and Save both go through this member, so
  // replacing it covers both.
  AskFileName = [this](const QString &ACaption, const QString &AStart, const QString &AFilter) {
    return QFileDialog::getSaveFileName(this, ACaption, AStart, AFilter);
  };
  connect(PreviewButton, &QPushButton::clicked, this, [this] { Preview(); });
  connect(BrowseButton, &QPushButton::clicked, this, [this] { Browse(); });
  connect(SaveButton, &QPushButton::clicked, this, [this] { Save(); });
  connect(EditTemplateButton, &QPushButton::clicked, this, [this] { EditTemplate(); });
  // The signal is clicked and not toggled because PopulateTemplateList checks a button itself.
  // With toggled, that would call it a second time from within.
  for (auto [button, type] : {std::pair{rdTypeHTML, rtHTML}, {rdTypeText, rtText}, {rdTypeOther, rtOther}})
    connect(button, &QRadioButton::clicked, this, [this, type = type] { PopulateTemplateList(type); });

  // The browser is given files, not text, so even this opening message is first written out as a
  // preview file.
  ResultWebBrowser->ShowFile(FPreviews.Write(QStringLiteral("<html><body><h3><font face=\"tahoma, arial\">%1"
                                                            "</font></h3></body></html>")
                                                 .arg(Texts().MiscString(139).toHtmlEscaped())));
  rdTypeHTML->setChecked(true);
  // A remembered template that has since been deleted is passed on as an empty name, which leaves
  // the list on the HTML templates.
  const QString recent = Glo()->Reg()->MLW_RecentTemplate();
  PopulateTemplateList(rtHTML, QFileInfo::exists(recent) ? recent : QString());
  DestinationDirectoryEdit->setText(Glo()->Reg()->MLW_RecentFilepath());
  Texts().Translate(this);
}

TReportType TMLWResultPageFrame::CheckedType() const
{
  // HTML is the fallback when neither of the other two buttons is checked.
  return rdTypeText->isChecked() ? rtText : rdTypeOther->isChecked() ? rtOther : rtHTML;
}

void TMLWResultPageFrame::PopulateTemplateList(TReportType AType, const QString &ALastTemplate)
{
  lbTemplates->clear();
  FTemplateFileNameList.clear();
  // The remembered template overrules the type asked for: with rtHTML and a template whose type is
  // rtText, the text templates are listed and the Text button is checked.
  if (!ALastTemplate.isEmpty())
    AType = GetReportType(ALastTemplate);
  (AType == rtText ? rdTypeText : AType == rtOther ? rdTypeOther : rdTypeHTML)->setChecked(true);
  FTemplateFileNameList = ReportTemplatesOfType(FTemplatesDirectory, AType);
  // The list box shows bare file names, while FTemplateFileNameList keeps the paths. Both must
  // stay in the same order, because SelectedTemplate uses the row as an index into the paths.
  for (const QString &path : FTemplateFileNameList)
    lbTemplates->addItem(QFileInfo(path).fileName());
  // The whole path is compared, so a remembered template of the same name in another folder does
  // not match, and the first row is selected instead.
  const qsizetype last = ALastTemplate.isEmpty() ? -1 : FTemplateFileNameList.indexOf(QFileInfo(ALastTemplate).absoluteFilePath());
  if (last >= 0)
    lbTemplates->setCurrentRow(int(last));
  else if (lbTemplates->count() > 0)
    lbTemplates->setCurrentRow(0);
}

QString TMLWResultPageFrame::SelectedTemplate() const
{
  // The current row is -1 when the list is empty. The callers take the empty result as "no
  // template" and do nothing.
  const int row = lbTemplates->currentRow();
  return row >= 0 && row < FTemplateFileNameList.size() ? FTemplateFileNameList.at(row) : QString();
}

void TMLWResultPageFrame::ShowErrors(const QStringList &AErrors)
{
  ErrorsLabel->setText(AErrors.join(QLatin1Char('\n')));
  ErrorsLabel->setVisible(!AErrors.isEmpty());
}

void TMLWResultPageFrame::ShowResult(TReportType AType, const QString &AText, const QString &AFile)
{
  // The result comes either as text (from Preview) or as a file already written (from Save). HTML
  // text is written to a preview file first, and a saved file is shown directly.
  if (AType == rtHTML) {
    ResultArea->setCurrentWidget(ResultWebBrowser);
    ResultWebBrowser->ShowFile(AFile.isEmpty() ? FPreviews.Write(AText) : AFile);
    return;
  }
  QString text = AText;
  if (!AFile.isEmpty()) {
    QFile file(AFile);
    // A saved file that cannot be opened for reading shows as an empty memo, not as an error.
    text = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  ResultArea->setCurrentWidget(ResultMemo);
  ResultMemo->setPlainText(text);
}

// Called when Back leaves the result page, so that on return the browser is in front and not the
// memo with the last text.
void TMLWResultPageFrame::ShowBrowserArea() { ResultArea->setCurrentWidget(ResultWebBrowser); }

void TMLWResultPageFrame::Preview()
{
  const QString templ = SelectedTemplate();
  if (templ.isEmpty())
    return;
  try {
    TReportProgress progress;
    TMLWDBTemplateParser parser(templ, FData.Connection(), FData.Engine());
    // The condition is fetched anew for each preview, so changes made on the earlier pages take
    // effect. The parser's errors are read after the text has been produced, and an empty list
    // hides the label.
    const QString text = parser.GetResultText(FDialog->GetWhereClause());
    QStringList errors;
    for (const TErrorItem &e : parser.Errors())
      errors << e.Name + QStringLiteral(": ") + e.Desc;
    ShowErrors(errors);
    ShowResult(GetReportType(templ), text, QString());
  } catch (const std::exception &e) {
    MessageDlg(QString::fromUtf8(e.what()), mtError, QMessageBox::Ok);
  }
}

void TMLWResultPageFrame::Browse()
{
  const TReportType type = CheckedType();
  const QString filter = type == rtHTML   ? QStringLiteral("HTML Files (*.html);;All files (*)")
                         : type == rtText ? QStringLiteral("Text Files (*.txt);;All files (*)")
                                          : QStringLiteral("All files (*)");
  // The filter only steers the dialog. Save puts the template's extension on the name whatever was
  // picked here.
  const QString name = AskFileName(QStringLiteral("Select a filename"), DestinationDirectoryEdit->text(), filter);
  if (!name.isEmpty())
    DestinationDirectoryEdit->setText(name);
}

bool TMLWResultPageFrame::Save()
{
  // Cleared at each start, so that FinishWizard sees whether this attempt was cancelled and not an
  // earlier one.
  FOperationCancelled = false;
  const QString templ = SelectedTemplate();
  if (templ.isEmpty())
    return false;
  // The template's own extension as it is spelt: on a file system that tells case apart another spelling would be
  // another file (the one asked about being replaced would not be the one written).
  const QString extension = QLatin1Char('.') + QFileInfo(templ).suffix();
  // The proposed name already carries the right extension: "/out/list.html" is offered as
  // "/out/list.txt" for a template ending in ".txt".
  if (!DestinationDirectoryEdit->text().isEmpty())
    DestinationDirectoryEdit->setText(WithExtension(DestinationDirectoryEdit->text(), extension));
  QString target = AskFileName(QStringLiteral("Select a filename"), DestinationDirectoryEdit->text(),
                               QStringLiteral("HTML Files (*.html);;All formats (*)"));
  if (target.isEmpty()) {
    FOperationCancelled = true;
    return false;
  }
  // The user may have typed another extension or none, so it is set again before the file is
  // tested. The question about replacing must concern the very file that will be written.
  target = WithExtension(target, extension);
  DestinationDirectoryEdit->setText(target);
  if (QFileInfo::exists(target)) {
    TMessageRequest ask;
    ask.Text = Texts().ReportWizardString(7);
    ask.Type = mtConfirmation;
    ask.Buttons = QMessageBox::Yes | QMessageBox::No;
    // Declining to replace the file counts as a cancellation, just like closing the file dialog.
    if (ShowMessageBox(ask) != mrYes) {
      FOperationCancelled = true;
      return false;
    }
  }
  // Catches a target that is nothing but an extension, such as "/out/.html", whose base name is
  // empty.
  if (QFileInfo(target).completeBaseName().isEmpty()) {
    MessageDlg(Texts().ReportWizardString(9), mtWarning, QMessageBox::Ok);
    return false;
  }
  try {
    {
      // The inner block ends the progress window before the result is shown.
      TReportProgress progress;
      TMLWDBTemplateParser parser(templ, FData.Connection(), FData.Engine());
      parser.SaveResultText(FDialog->GetWhereClause(), target);
    }
    DestinationDirectoryEdit->setText(target);
    ShowResult(GetReportType(templ), QString(), target);
  } catch (const std::exception &e) {
    MessageDlg(QString::fromUtf8(e.what()), mtError, QMessageBox::Ok);
    return false;
  }
  // Reached only after a successful save, so a failed or cancelled one leaves the remembered path
  // and template alone. The constructor reads both back for the next wizard.
  Glo()->Reg()->SetMLW_RecentFilepath(target);
  Glo()->Reg()->SetMLW_RecentTemplate(templ);
  FSavedReport = true;
  return true;
}

void TMLWResultPageFrame::EditTemplate()
{
  const QString templ = SelectedTemplate();
  if (!templ.isEmpty())
    TShell::EditDocument(templ);
}

int TMLWResultPageFrame::GetPreviousStep()
{
  // A forced library search goes back to the query even when tracks were copied; without copied
  // tracks the query is the only page before this one.
  return FDialog->CopiedTrackCount() > 0 && !FDialog->GetForceDB() ? stChoose : stQuery;
}

// ---- the dialog

TMLWDialog::TMLWDialog(QWidget *AOwner, const TMLWDataModule &AData, bool AForceDB, bool AForceFL)
    : TAbstractWizardDialog(AOwner, QStringLiteral("MLWDialog"), QStringLiteral("Report Wizard")), FForceDB(AForceDB),
      FForceFL(AForceFL)
{
  // The result page keeps a reference to AData, so the caller's object has to outlive the dialog.
  FChoose = new TMLWChooseDataPageFrame(this);
  FQuery = new TMLWQueryBuilderPageFrame(this);
  FResult = new TMLWResultPageFrame(this, AData);
  RegisterFrame(FChoose, Texts().ReportWizardString(1), Texts().ReportWizardString(2));
  RegisterFrame(FQuery, Texts().ReportWizardString(3), Texts().ReportWizardString(4));
  RegisterFrame(FResult, Texts().ReportWizardString(5), Texts().ReportWizardString(6));
  (AForceFL ? FChoose->rdSelection : FChoose->rdDatabase)->setChecked(true);
  // Needed for the library case: rdSelection was never checked, so no toggled signal has disabled
  // the list yet.
  FChoose->VST->setEnabled(AForceFL);
}

TMLWDialog::~TMLWDialog() = default;

bool TMLWDialog::AddSelectedTrack(const QString &AFilename, int AID)
{
  if (!FChoose->AddFile(AFilename, AID))
    return false;
  // Counts the tracks accepted, not the rows still listed; RemoveSelected does not lower it.
  ++FCopied;
  return true;
}

void TMLWDialog::SelectionCopied()
{
  (FForceDB || FCopied == 0 ? FChoose->rdDatabase : FChoose->rdSelection)->setChecked(true);
  // setChecked works on a disabled button as well, so the choice can be made before the button is
  // enabled or disabled. With no tracks the library is chosen even if the selection was asked for.
  FChoose->rdSelection->setEnabled(FCopied > 0);
  FChoose->VST->setEnabled(FChoose->rdSelection->isChecked());
}

bool TMLWDialog::GetIsDatabaseData() const { return FChoose->rdDatabase->isChecked(); }

TSQLCondition TMLWDialog::GetWhereClause() const
{
  if (!GetIsDatabaseData())
    return SelectionCondition(FChoose->Ids());
  const TSQLCondition condition = FQuery->Condition();
  // An empty condition is returned as it is, since a bare "WHERE " would be invalid SQL. Otherwise
  // "a = 1" becomes "WHERE a = 1", and the values go along unchanged because only the front of the
  // text differs.
  if (condition.IsEmpty())
    return condition;
  return TSQLCondition(QStringLiteral("WHERE ") + condition.SQL, condition.Values);
}

void TMLWDialog::StartWizard()
{
  // The empty list is tested first, so a wizard forced to the selection but given no tracks opens
  // on the query, not on an empty result.
  if (FChoose->Ids().isEmpty() || FForceDB)
    GotoStep(stQuery);
  else if (FForceFL)
    GotoStep(stResult);
  else
    GotoStep(stChoose);
}

void TMLWDialog::ShowCurrentStep()
{
  TAbstractWizardDialog::ShowCurrentStep();
  if (ActiveFrame() == FQuery)
    FQuery->ShowTask();
}

void TMLWDialog::Next()
{
  // The index must be read before the base class moves on, for afterwards it would name the next
  // page.
  if (FrameIndex() == stQuery)
    FQuery->StoreQuery();
  TAbstractWizardDialog::Next();
}

void TMLWDialog::Back()
{
  if (FrameIndex() == stResult)
    FResult->ShowBrowserArea();
  TAbstractWizardDialog::Back();
}

void TMLWDialog::FinishWizard()
{
  if (!FResult->SavedReport()) {
    TMessageRequest ask;
    ask.Text = QStringLiteral("You haven't saved your report, do you want to do it now?");
    ask.Type = mtConfirmation;
    ask.Buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    const int answer = ShowMessageBox(ask);
    // The wizard stays open in two cases: the user cancels this question, or answers Yes and then
    // cancels the save.
    if (answer == mrCancel)
      return;
    if (answer == mrYes && !FResult->Save() && FResult->OperationCancelled())
      return;
  }
  // Set before the dialog closes, because the tool window's handler reads Processed once exec has
  // returned.
  SetProcessed(true);
  accept();
}

void RegisterReportWizard()
{
  RegisterToolWindow(QStringLiteral("ReportWizard"), [](const TToolWindowRequest &ARequest) {
    TAdoConnection *connection = TDatabaseCommandHelper::MainConnection();
    if (!connection)
      return false;
    // Declared before the wizard and so destroyed after it, as the result page's reference
    // requires.
    TMLWDataModule data(*connection, TDatabaseConnection::ConnectionType());
    // Any other mode forces neither, and with tracks present the wizard then opens on the choice
    // page.
    TMLWDialog wizard(ARequest.Owner, data, ARequest.Mode == QLatin1String("Library"),
                      ARequest.Mode == QLatin1String("FileList"));
    const QVariantList ids = ARequest.Argument.toList();
    // Files and ids are paired by position, up to the shorter list. A negative id is skipped
    // without ending the loop: ids 12, -1, 40 add the first and third file. A refusal by the full
    // list ends it.
    for (int i = 0; i < ARequest.Files.size() && i < ids.size(); ++i)
      if (ids.at(i).toInt() >= 0 && !wizard.AddSelectedTrack(ARequest.Files.at(i), ids.at(i).toInt()))
        break;
    wizard.SelectionCopied();
    wizard.exec();
    return wizard.Processed();
  });
}

} // namespace tavrin::reports
