/*
 * Runs advanced searches from three sources: the query editor, a stored file and the active query.
 * All of them fill a TExecQueryObject and end in CastSearch, which packs it into a property object
 * and sends it through the browser event manager. A stored search must first load and then replace
 * the active query file before it is cast, so a failure at either step sends nothing.
 */
#include "query/ui/QueryCommands.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "foundation/Journal.h"
#include "platform/fileio/FileReplacer.h"
#include "services/query/QueryController.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "viewkit/query/QueryBuilderDialogForm.h"
#include "viewkit/query/QueryRowLists.h"
#include "shell/commands/ActionDataModule.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/forms/SaveWizardTemplateDialogForm.h"

#include <QFile>
#include <QVariant>

namespace tavrin {

namespace QueryCommands {

namespace {

void CastSearch(const TExecQueryObject &AQuery)
{
  // Owned here and destroyed on return, so a receiver must copy the properties it needs and not
  // keep the pointer.
  const std::unique_ptr<QObject> object = ExecQueryEventObject(AQuery);
  BrowserEventManager().CastNotification(qbfExecuteSearch, -1, object.get());
}

void RunQueryEditor(bool AEditActive)
{
  // The handler captures nothing, so it can run after this function has returned.
  TQueryBuilderDialogForm::CreateQuery(AEditActive, [](bool AHasQuery, const TExecQueryObject &AQuery) {
    if (!AHasQuery)
      return;
    ApplicationEventManager().CastNotification(heChangeToSimpleSearch);
    CastSearch(AQuery);
  });
}

} // namespace

std::unique_ptr<QObject> ExecQueryEventObject(const TExecQueryObject &AQuery)
{
  auto object = std::make_unique<QObject>();
  object->setObjectName(QStringLiteral("ExecQueryObject"));
  // The property names are the contract with the receivers, which look them up by string; a
  // renamed one would simply read as an invalid QVariant.
  object->setProperty("SQL", QVariant::fromValue(AQuery.SQL));
  object->setProperty("SubtrackSQL", QVariant::fromValue(AQuery.SubtrackSQL));
  object->setProperty("Description", AQuery.Description);
  object->setProperty("Limiter", QVariant::fromValue(AQuery.Limiter));
  return object;
}

bool RunStoredSearch(const QString &AFilename, QString *AProblem)
{
  const auto fail = [&](const QString &AWhy) {
    // The two-argument arg() fills both places in one pass, so a file name containing "%2" is not
    // itself replaced.
    AddToLog(QStringLiteral("Stored search %1 not run: %2").arg(AFilename, AWhy), elWarning);
    if (AProblem)
      *AProblem = AWhy;
    return false;
  };
  TQueryController controller;
  TExecQueryObject query;
  // Loading comes before the copy, so an unreadable file never replaces the active query. It also
  // fills the limiter.
  if (!controller.LoadQuery(AFilename, query.Limiter))
    return fail(QueryRowLists::FormText(QStringLiteral("SimpleSearchBrowserViewFrame"),
                                        QStringLiteral("StoredSearchUnreadable")));
  QFile source(AFilename);
  if (!source.open(QIODevice::ReadOnly))
    return fail(source.errorString());
  try {
    // The active query is replaced in one step: a failed copy leaves the old one whole.
    ReplaceFileContent(Glo()->ActiveQuery(), source.readAll());
  } catch (const EFileReplaceError &e) {
    return fail(e.Message());
  }
  const TQueryContext context = TQueryContext::FromSession(nullptr);
  query.SQL = controller.SearchSQL(context);
  query.Description = controller.QueryAsText(context);
  // With subtrack search off the condition stays empty.
  query.SubtrackSQL = controller.SearchInSubtracks() ? controller.SearchSQLSubtracks(context) : TSQLCondition();
  CastSearch(query);
  return true;
}

void QueryBuilderActionExecute()
{
  RunQueryEditor(false);
}

void EditActiveQueryActionExecute()
{
  RunQueryEditor(true);
}

void LoadQueryActionExecute()
{
  QString file, description;
  // Anything but an answer of 1 with a file name ends the command silently.
  if (TSaveWizardTemplateDialogForm::LoadWizardTemplate(ttAdvancedQueries, file, QString(), description) != 1 ||
      file.isEmpty())
    return;
  RunStoredSearchOrSayWhyNot(file);
}

void RunStoredSearchOrSayWhyNot(const QString &AFilename)
{
  QString problem;
  if (!RunStoredSearch(AFilename, &problem))
    MessageDlg(FillTemplate(QueryRowLists::FormText(QStringLiteral("SimpleSearchBrowserViewFrame"),
                                                    QStringLiteral("StoredSearchNotRun")),
                            {problem}),
               mtWarning, QMessageBox::Ok);
}

void RefreshActiveAdvancedQuery()
{
  TExecQueryObject query;
  // True asks for the active query to be loaded first; a false answer casts nothing.
  if (TQueryBuilderDialogForm::GetQuery(query.SQL, query.SubtrackSQL, true, query.Limiter, query.Description))
    CastSearch(query);
}

void InstallQueryCommands(TActionDataModule &AActions)
{
  AActions.SetHandler(AActions.QueryBuilderAction, &QueryBuilderActionExecute);
  AActions.SetHandler(AActions.EditActiveQueryAction, &EditActiveQueryActionExecute);
  AActions.SetHandler(AActions.LoadQueryAction, &LoadQueryActionExecute);
}

} // namespace QueryCommands

} // namespace tavrin
