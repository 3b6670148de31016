/*
 * Hosts the query builder frame in a dialog and turns the outcome into a saved file, returned
 * conditions or a yes/no answer. The static entries build the dialog on the stack, set its mode
 * and load a file before running it, then ask whether it was accepted or the frame had already
 * saved. In edit and smart playlist mode done() stores the query; the entries that return
 * conditions leave both modes off, and TakeQueryBuilderResult stores it instead. The modal loop is
 * reached through RunQueryBuilder, where an installed hook can take its place.
 */
#include "query/ui/QueryBuilderDialogForm.h"

#include "core/global/Z9Global.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "query/ui/QueryBuilderDialogFormTesting.h"
#include "query/ui/QueryBuilderFrame.h"
#include "ui/controls/QWJGradientPanel.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// Returned by reference so that the setter can assign to the one function-local static, which is
// created on first use.
std::function<int(TQueryBuilderDialogForm &)> &QueryBuilderExecHook()
{
  static std::function<int(TQueryBuilderDialogForm &)> hook;
  return hook;
}

int RunQueryBuilder(TQueryBuilderDialogForm &ADialog)
{
  // An empty std::function tests false, so nullptr brings back exec(). A hook's answer is returned
  // as it is: done() runs only if the hook itself closes the dialog.
  if (QueryBuilderExecHook())
    return QueryBuilderExecHook()(ADialog);
  return ADialog.exec();
}

} // namespace

void SetQueryBuilderDialogExecHook(std::function<int(TQueryBuilderDialogForm &)> AHook)
{
  QueryBuilderExecHook() = std::move(AHook);
}

TQueryBuilderDialogForm::TQueryBuilderDialogForm(QWidget *AOwner)
    : TUIBaseForm(AOwner, QStringLiteral("QueryBuilderDialogForm"))
{
  setWindowTitle(QStringLiteral("Query Editor"));
  ToolNameLabel()->setText(QStringLiteral("Query Editor"));
  HeaderInfoLabel()->setText(QStringLiteral("Edit the query's properties."));
  auto *layout = new QVBoxLayout(EmbedPanel());
  layout->setContentsMargins(0, 0, 0, 0);
  FFrame = new TQueryBuilderFrame(EmbedPanel());
  layout->addWidget(FFrame);
  FOKButton = new QPushButton(QStringLiteral("OK"), this);
  FOKButton->setObjectName(QStringLiteral("OKButton"));
  FOKButton->setDefault(true);
  FCancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  FCancelButton->setObjectName(QStringLiteral("CancelButton"));
  ButtonBar()->addWidget(FOKButton);
  ButtonBar()->addWidget(FCancelButton);
  connect(FOKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);
  // An error message blocks OK and an empty one frees it again.
  FFrame->ErrorCallback = [this](const QString &AMessage) { FOKButton->setEnabled(AMessage.isEmpty()); };
  // A close asked for by the frame counts as OK and takes the same path through done().
  FFrame->CloseCallback = [this](TQueryBuilderFrame *) { done(QDialog::Accepted); };
  // The callback was attached after the frame was built, so the starting state has to be read once
  // by hand.
  FOKButton->setEnabled(FFrame->ErrorMessage().isEmpty());
  AfterConstruction();
  setFixedWidth(746);
  resize(746, 497 + TopHeaderQWJGradientPanel()->height());
}

TQueryBuilderDialogForm::~TQueryBuilderDialogForm() = default;

bool TQueryBuilderDialogForm::LoadQuery(const QString &AFilename)
{
  // Kept whether or not the load succeeds, because done() later uses this name as its save target.
  FActiveQuery = AFilename;
  return FFrame->LoadQuery(AFilename);
}

void TQueryBuilderDialogForm::SaveQuery(const QString &AFilename)
{
  FFrame->SaveQuery(AFilename);
}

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
  // The second test covers a dialog that was cancelled after the frame had already saved its
  // query.
  return result() == QDialog::Accepted || FFrame->SavedQuery();
}

void TQueryBuilderDialogForm::done(int AResult)
{
  // OK in a smart playlist (or in edit mode) keeps the query: in its file, or through "Save As..." when it has none.
  if (AResult == QDialog::Accepted && !FFrame->SavedQuery() && (FSmartPlaylistMode || FEditMode)) {
    // A query already saved through the frame never gets here, so it is not written a second time.
    if (!FActiveQuery.isEmpty()) {
      FFrame->SaveQuery(FActiveQuery);
    } else {
      FFrame->SetRootFolder(FFolder);
      // The frame's close callback calls done(), so it is detached first; otherwise a close during
      // "Save As..." would enter this method again while it is still running.
      FFrame->CloseCallback = nullptr;
      FFrame->SaveAsActionExecute();
    }
  }
  // The base call comes last, so the query is stored before the dialog closes.
  TUIBaseForm::done(AResult);
}

bool TQueryBuilderDialogForm::NewQuery()
{
  TQueryBuilderDialogForm dialog;
  dialog.SetEditMode(true);
  const int result = RunQueryBuilder(dialog);
  // Uses the returned result rather than Saved(), since a hook's answer need not have been set on
  // the dialog.
  return result == QDialog::Accepted || dialog.QueryBuilderFrame()->SavedQuery();
}

bool TQueryBuilderDialogForm::EditQuery(const QString &AFilename)
{
  TQueryBuilderDialogForm dialog;
  dialog.SetEditMode(true);
  dialog.LoadQuery(AFilename);
  const int result = RunQueryBuilder(dialog);
  return result == QDialog::Accepted || dialog.QueryBuilderFrame()->SavedQuery();
}

bool TQueryBuilderDialogForm::EditSmartPlaylist(const QString &AFilename)
{
  TQueryBuilderDialogForm dialog;
  dialog.SetSmartPlaylistMode(true);
  // The playlist's own folder becomes the root: "/lists/rock.abc" gives "/lists".
  dialog.SetRootFolder(QFileInfo(AFilename).absolutePath());
  dialog.LoadQuery(AFilename);
  const int result = RunQueryBuilder(dialog);
  return result == QDialog::Accepted || dialog.QueryBuilderFrame()->SavedQuery();
}

bool TQueryBuilderDialogForm::CreateNewSmartPlaylist(const QString &ARootFolder)
{
  // Nothing is loaded, so the active file name stays empty and OK goes through "Save As..." with
  // ARootFolder as its root.
  TQueryBuilderDialogForm dialog;
  dialog.SetSmartPlaylistMode(true);
  dialog.SetRootFolder(ARootFolder);
  const int result = RunQueryBuilder(dialog);
  return result == QDialog::Accepted || dialog.QueryBuilderFrame()->SavedQuery();
}

namespace {

// The dialog's query when it was saved and is not empty: written into AFile and handed out.
bool TakeQueryBuilderResult(TQueryBuilderDialogForm &ADialog, bool ASaved, const QString &AFile,
                            TSQLCondition &AQuery, TSQLCondition *ASubQuery, TQueryContentLimiter *ALimiter,
                            QString &ADescription)
{
  // Cleared before any test, so a false answer leaves empty conditions and never a caller's old
  // ones. The description and limiter are not touched in that case.
  AQuery.Clear();
  if (ASubQuery)
    ASubQuery->Clear();
  TQueryBuilderFrame &frame = *ADialog.QueryBuilderFrame();
  // An unsaved dialog is treated like an empty query, so both leave through the same return and
  // the file is not written.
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

bool TQueryBuilderDialogForm::CreateQuery(TSQLCondition &AQuery, TSQLCondition &ASubQuery, bool ALoadActiveQuery,
                                          TQueryContentLimiter &ALimiter, QString &ADescription)
{
  TQueryBuilderDialogForm dialog;
  // Read once, so loading and writing back use the same path even if the setting changes while the
  // dialog is open.
  const QString active = Glo()->ActiveQuery();
  if (ALoadActiveQuery)
    dialog.LoadQuery(active);
  const int result = RunQueryBuilder(dialog);
  const bool saved = result == QDialog::Accepted || dialog.QueryBuilderFrame()->SavedQuery();
  return TakeQueryBuilderResult(dialog, saved, active, AQuery, &ASubQuery, &ALimiter, ADescription);
}

bool TQueryBuilderDialogForm::GetQuery(TSQLCondition &AQuery, TSQLCondition &ASubQuery, bool ALoadActiveQuery,
                                       TQueryContentLimiter &ALimiter, QString &ADescription)
{
  TQueryBuilderDialogForm dialog;
  const QString active = Glo()->ActiveQuery();
  if (ALoadActiveQuery)
    dialog.LoadQuery(active);
  // Passing true stands in for an accepted dialog: the frame is used only to turn the file into
  // conditions, and a query that is not empty is written back too.
  return TakeQueryBuilderResult(dialog, true, active, AQuery, &ASubQuery, &ALimiter, ADescription);
}

bool TQueryBuilderDialogForm::CreateQueryForFilter(TSQLCondition &AQuery, QString &ADescription, bool ALoadQuery,
                                                   const QString &ALoadFilename)
{
  TQueryBuilderDialogForm dialog;
  if (ALoadQuery && !ALoadFilename.isEmpty())
    dialog.LoadQuery(ALoadFilename);
  const int result = RunQueryBuilder(dialog);
  const bool saved = result == QDialog::Accepted || dialog.QueryBuilderFrame()->SavedQuery();
  // ALoadFilename is the save target even when ALoadQuery is false and nothing was loaded. The two
  // nulls mean that a filter takes no subtrack condition and no limiter.
  return TakeQueryBuilderResult(dialog, saved, ALoadFilename, AQuery, nullptr, nullptr, ADescription);
}

} // namespace tavrin
