/*
 * Shows the query builder frame in a modal dialog and turns what was built into a condition, a
 * stored file or both. The static entries set mode, folder and file first, then RunQueryBuilder
 * opens the dialog and reports through its finished signal; GetQuery instead reads the rows at
 * once without showing anything. In edit or smart playlist mode done() stores the query before the
 * dialog closes, while CreateQuery and CreateQueryForFilter set neither mode and have
 * TakeQueryBuilderResult write the file afterwards.
 */
#include "viewkit/query/QueryBuilderDialogForm.h"

#include "viewkit/filters/FilterFrame.h"

#include "core/global/Z9Global.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "services/query/QueryController.h"
#include "services/query/QueryFieldDataTypes.h"
#include "viewkit/query/QueryBuilderDialogFormTesting.h"
#include "viewkit/query/QueryBuilderFrame.h"
#include "viewkit/query/QueryEditorRows.h"
#include "viewkit/query/QueryPanel.h"
#include "ui/controls/QWJGradientPanel.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// The setter and RunQueryBuilder share this one hook, so it is returned by reference; it starts
// empty, which means the dialog is really opened.
std::function<int(TQueryBuilderDialogForm &)> &QueryBuilderExecHook()
{
  static std::function<int(TQueryBuilderDialogForm &)> hook;
  return hook;
}

// Opens the dialog modal (the call returns at once); AFinished runs once when it closes, with "saved", and the
// dialog is freed after it.
TQueryBuilderDialogForm *RunQueryBuilder(TQueryBuilderDialogForm *ADialog,
                                         std::function<void(TQueryBuilderDialogForm &, bool ASaved)> AFinished)
{
  // Connected before the dialog opens, because the hook branch closes it inside this call.
  // Single-shot keeps AFinished to one run when a hook sets off "Save As...", which closes the
  // dialog, and done(result) then closes it again.
  QObject::connect(
      ADialog, &QDialog::finished, ADialog,
      [ADialog, AFinished = std::move(AFinished)](int AResult) {
        const bool saved = AResult == QDialog::Accepted || ADialog->QueryBuilderFrame()->SavedQuery();
        if (AFinished)
          AFinished(*ADialog, saved);
        // Deferred, so the code that emitted the signal, and the caller that gets the pointer back
        // after a hooked run, still have a live dialog.
        ADialog->deleteLater();
      },
      Qt::SingleShotConnection);
  if (QueryBuilderExecHook()) {
    const int result = QueryBuilderExecHook()(*ADialog);
    ADialog->done(result);
  } else {
    ADialog->open();
  }
  return ADialog;
}

TQueryBuilderDialogForm *RunQueryBuilderForSaved(TQueryBuilderDialogForm *ADialog,
                                                 TQueryBuilderDialogForm::TSavedDone ADone)
{
  return RunQueryBuilder(ADialog, [ADone = std::move(ADone)](TQueryBuilderDialogForm &, bool ASaved) {
    if (ADone)
      ADone(ASaved);
  });
}

} // namespace

void SetQueryBuilderDialogExecHook(std::function<int(TQueryBuilderDialogForm &)> AHook)
{
  QueryBuilderExecHook() = std::move(AHook);
}

TQueryBuilderDialogForm::TQueryBuilderDialogForm(QWidget *AOwner)
    : TUIBaseForm(AOwner, QStringLiteral("QueryBuilderDialogForm"))
{
  auto *layout = new QVBoxLayout(EmbedPanel());
  layout->setContentsMargins(0, 0, 0, 0);
  FFrame = new TQueryBuilderFrame(EmbedPanel());
  layout->addWidget(FFrame);
  FOKButton = new QPushButton(this);
  FOKButton->setObjectName(QStringLiteral("OKButton"));
  FOKButton->setDefault(true);
  FCancelButton = new QPushButton(this);
  FCancelButton->setObjectName(QStringLiteral("CancelButton"));
  ButtonBar()->addWidget(FOKButton);
  ButtonBar()->addWidget(FCancelButton);
  FFrame->SetTabsAfter({FOKButton, FCancelButton});
  connect(FOKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);
  FFrame->ErrorCallback = [this](const QString &AMessage) { FOKButton->setEnabled(AMessage.isEmpty()); };
  // "Save As..." ends the dialog like OK. SavedQuery is already set by then, so done() does not
  // store the query a second time.
  FFrame->CloseCallback = [this](TQueryBuilderFrame *) { done(QDialog::Accepted); };
  // The frame checked its first rows while it was being built, before ErrorCallback was set, so
  // the button takes its first state from the stored message.
  FOKButton->setEnabled(FFrame->ErrorMessage().isEmpty());
  // The caption, the header's line and the buttons from the language file; the header takes the caption.
  TTavrinTranslationEngine::GetInstance().Translate(this);
  AfterConstruction();
  setFixedWidth(746);
  resize(746, 497 + TopHeaderQWJGradientPanel()->height());
}

TQueryBuilderDialogForm::~TQueryBuilderDialogForm() = default;

// The path is remembered whatever the load returns, because in edit or smart playlist mode it
// decides where done() writes on OK.
bool TQueryBuilderDialogForm::LoadQuery(const QString &AFilename)
{
  FActiveQuery = AFilename;
  return FFrame->LoadQuery(AFilename);
}

void TQueryBuilderDialogForm::SaveQuery(const QString &AFilename)
{
  FFrame->SaveQuery(AFilename);
}

// The flag makes done() store the query. Switching the mode on also relabels OK; switching it off
// leaves that text alone.
void TQueryBuilderDialogForm::SetSmartPlaylistMode(bool AValue)
{
  FSmartPlaylistMode = AValue;
  FFrame->SetSmartPlaylistMode(AValue);
  if (AValue)
    FOKButton->setText(TTavrinTranslationEngine::GetInstance().MiscString(340));
}

void TQueryBuilderDialogForm::SetRootFolder(const QString &AValue)
{
  FFolder = AValue;
  FFrame->SetRootFolder(AValue);
}

bool TQueryBuilderDialogForm::Saved() const
{
  return result() == QDialog::Accepted || FFrame->SavedQuery();
}

void TQueryBuilderDialogForm::showEvent(QShowEvent *AEvent)
{
  if (FFrame->Rows().Count() > 0)
    FFrame->Rows().Row(0)->FieldComboBox()->setFocus();
  TUIBaseForm::showEvent(AEvent);
}

// OK, Cancel, the frame's CloseCallback and the test hook all close through here. Storing comes
// before the base call, because that emits finished and the entry's callback then expects the file
// to be written.
void TQueryBuilderDialogForm::done(int AResult)
{
  // OK in a smart playlist (or in edit mode) keeps the query: in its file, or through "Save As..." when it has none.
  if (AResult == QDialog::Accepted && !FFrame->SavedQuery() && (FSmartPlaylistMode || FEditMode)) {
    if (!FActiveQuery.isEmpty()) {
      FFrame->SaveQuery(FActiveQuery);
    } else {
      FFrame->SetRootFolder(FFolder);
      // Otherwise SaveAsActionExecute would call done() again from inside this call.
      FFrame->CloseCallback = nullptr;
      FFrame->SaveAsActionExecute();
    }
  }
  TUIBaseForm::done(AResult);
}

TQueryBuilderDialogForm *TQueryBuilderDialogForm::NewQuery(TSavedDone ADone)
{
  auto *dialog = new TQueryBuilderDialogForm;
  dialog->SetEditMode(true);
  return RunQueryBuilderForSaved(dialog, std::move(ADone));
}

// Edit mode together with the remembered file makes OK write straight back to AFilename.
TQueryBuilderDialogForm *TQueryBuilderDialogForm::EditQuery(const QString &AFilename, TSavedDone ADone)
{
  auto *dialog = new TQueryBuilderDialogForm;
  dialog->SetEditMode(true);
  dialog->LoadQuery(AFilename);
  return RunQueryBuilderForSaved(dialog, std::move(ADone));
}

// The root folder is the playlist's own, for example /lists for /lists/rock.xml, so a "Save As..."
// copy lands beside it while OK overwrites AFilename.
TQueryBuilderDialogForm *TQueryBuilderDialogForm::EditSmartPlaylist(const QString &AFilename, TSavedDone ADone)
{
  auto *dialog = new TQueryBuilderDialogForm;
  dialog->SetSmartPlaylistMode(true);
  dialog->SetRootFolder(QFileInfo(AFilename).absolutePath());
  dialog->LoadQuery(AFilename);
  return RunQueryBuilderForSaved(dialog, std::move(ADone));
}

// With no file loaded, OK goes through "Save As..." and the new file is placed in ARootFolder.
TQueryBuilderDialogForm *TQueryBuilderDialogForm::CreateNewSmartPlaylist(const QString &ARootFolder, TSavedDone ADone)
{
  auto *dialog = new TQueryBuilderDialogForm;
  dialog->SetSmartPlaylistMode(true);
  dialog->SetRootFolder(ARootFolder);
  return RunQueryBuilderForSaved(dialog, std::move(ADone));
}

namespace {

// The dialog's query when it was saved and is not empty: written into AFile and handed out.
bool TakeQueryBuilderResult(TQueryBuilderDialogForm &ADialog, bool ASaved, const QString &AFile,
                            TSQLCondition &AQuery, TSQLCondition *ASubQuery, TQueryContentLimiter *ALimiter,
                            QString &ADescription)
{
  // Emptied first, so an older condition does not survive a false result. ALimiter and
  // ADescription are written on success only.
  AQuery.Clear();
  if (ASubQuery)
    ASubQuery->Clear();
  TQueryBuilderFrame &frame = *ADialog.QueryBuilderFrame();
  // An unsaved dialog counts as an empty condition, so Cancel and a query without conditions leave
  // by the same return and AFile is not touched.
  const TSQLCondition sql = ASaved ? frame.SQL() : TSQLCondition();
  if (sql.IsEmpty())
    return false;
  try {
    ADialog.SaveQuery(AFile);
  } catch (const std::exception &) {
    // The query still runs; the file keeps what it had.
  }
  AQuery = sql;
  ADescription = frame.Description();
  if (ALimiter)
    *ALimiter = frame.Limiter();
  if (ASubQuery)
    *ASubQuery = frame.SubtrackSQL();
  return true;
}

} // namespace

TQueryBuilderDialogForm *TQueryBuilderDialogForm::CreateQuery(bool ALoadActiveQuery, TQueryDone ADone)
{
  auto *dialog = new TQueryBuilderDialogForm;
  const QString active = Glo()->ActiveQuery();
  if (ALoadActiveQuery)
    dialog->LoadQuery(active);
  // The path is captured when the dialog opens, so the result goes to that file even if the active
  // query changes meanwhile.
  return RunQueryBuilder(dialog, [active, done = std::move(ADone)](TQueryBuilderDialogForm &ADialog, bool ASaved) {
    TExecQueryObject query;
    const bool has = TakeQueryBuilderResult(ADialog, ASaved, active, query.SQL, &query.SubtrackSQL, &query.Limiter,
                                            query.Description);
    if (done)
      done(has, query);
  });
}

// The dialog is built but not shown, because the condition is made from its rows; with nothing to
// cancel, the query counts as saved. A non-empty one is also written back to the active query
// file.
bool TQueryBuilderDialogForm::GetQuery(TSQLCondition &AQuery, TSQLCondition &ASubQuery, bool ALoadActiveQuery,
                                       TQueryContentLimiter &ALimiter, QString &ADescription)
{
  TQueryBuilderDialogForm dialog;
  const QString active = Glo()->ActiveQuery();
  if (ALoadActiveQuery)
    dialog.LoadQuery(active);
  return TakeQueryBuilderResult(dialog, true, active, AQuery, &ASubQuery, &ALimiter, ADescription);
}

TQueryBuilderDialogForm *TQueryBuilderDialogForm::CreateQueryForFilter(bool ALoadQuery, const QString &ALoadFilename,
                                                                       TQueryDone ADone)
{
  auto *dialog = new TQueryBuilderDialogForm;
  if (ALoadQuery && !ALoadFilename.isEmpty())
    dialog->LoadQuery(ALoadFilename);
  return RunQueryBuilder(dialog, [ALoadFilename, done = std::move(ADone)](TQueryBuilderDialogForm &ADialog,
                                                                          bool ASaved) {
    TExecQueryObject query;
    // The null pointers leave out the subtrack condition and the limiter. The file is written even
    // when ALoadQuery was false and nothing was read from it.
    const bool has =
        TakeQueryBuilderResult(ADialog, ASaved, ALoadFilename, query.SQL, nullptr, nullptr, query.Description);
    if (done)
      done(has, query);
  });
}

namespace {

class TQueryBuilderFilterEditor : public IFilterQueryEditor
{
public:
  void EditFilterQuery(QWidget *, const QString &AFile, bool AEdit, TDone ADone) override
  {
    TQueryBuilderDialogForm::CreateQueryForFilter(AEdit, AFile, [done = std::move(ADone)](bool AHasQuery,
                                                                                          const TExecQueryObject &AQuery) {
      // Cancelled, or a query without a condition: the filter stays as it was.
      if (done)
        done(AHasQuery, AQuery.SQL, AQuery.Description);
    });
  }
  // Reads with a bare controller instead of a dialog. The limiter is read but dropped, and the
  // outputs stay untouched on false.
  bool LoadStoredQuery(const QString &AFile, TSQLCondition &ASQL, QString &ADescription, QString &AText) override
  {
    TQueryController query;
    TQueryContentLimiter limiter;
    if (!query.LoadQuery(AFile, limiter))
      return false;
    const TQueryContext context = TQueryContext::FromSession(nullptr);
    ADescription = query.Description();
    AText = query.QueryAsText(context);
    ASQL = query.SearchSQL(context);
    return true;
  }
};

} // namespace

std::shared_ptr<IFilterQueryEditor> QueryBuilderFilterEditor() { return std::make_shared<TQueryBuilderFilterEditor>(); }

} // namespace tavrin
