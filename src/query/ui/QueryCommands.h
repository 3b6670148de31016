#pragma once

// The commands of the advanced search: the query editor over the active query ("Advanced Search...", "Edit..."),
// a stored search chosen and run ("Load", the search view's menu), and the active search run again. A search
// reaches the track lists as qbfExecuteSearch with an object whose properties carry it ("SQL", "SubtrackSQL",
// "Description", "Limiter"); the conditions carry their values.

#include "core/global/Z9DataTypes.h"

#include <QObject>
#include <QString>

#include <memory>

namespace tavrin {

class TActionDataModule;

namespace QueryCommands {

// The event object of a search, read by property.
std::unique_ptr<QObject> ExecQueryEventObject(const TExecQueryObject &AQuery);

// Runs a stored search: the file is read by the query-file reader, copied over the active query (the old active
// query stays whole until the copy is complete) and cast. A file that cannot be read or copied casts nothing and
// answers false with the reason in AProblem.
bool RunStoredSearch(const QString &AFilename, QString *AProblem = nullptr);

// The same, and a message saying why when it did not run.
void RunStoredSearchOrSayWhyNot(const QString &AFilename);

// The query editor on a new or the active query, opened without waiting for it; on OK heChangeToSimpleSearch, then
// the search is cast.
void QueryBuilderActionExecute();
void EditActiveQueryActionExecute();
// Chooses a stored search and runs it.
void LoadQueryActionExecute();
// The active search again, without a dialog.
void RefreshActiveAdvancedQuery();

// Gives the action list's advanced-search commands their handlers.
void InstallQueryCommands(TActionDataModule &AActions);

} // namespace QueryCommands

} // namespace tavrin
