/*
 * Keeps one table from window names to the functions that open them, so a command can open a
 * window without depending on the subsystem it belongs to. Each entry is marked modal or modeless,
 * and OpenToolWindow uses that mark to decide who reports the end of the window to the request's
 * Finished. The ToolWindowRequestFor overloads pack files or an SQL statement into a request, and
 * StatementOfRequest unpacks the statement again.
 */
#include "shell/commands/ToolWindows.h"

#include "shell/commands/ActionDataModule.h"
#include "tags/ToolFileList.h"
#include "ui/forms/MessageBoxes.h"

#include <QHash>

namespace tavrin {

namespace {

struct TToolWindowEntry
{
  TToolWindowOpener Opener;
  bool Modeless = false;
};

QHash<QString, TToolWindowEntry> &ToolWindowOpeners()
{
  static QHash<QString, TToolWindowEntry> openers;
  return openers;
}

void RegisterToolWindowEntry(const QString &AName, TToolWindowOpener AOpener, bool AModeless)
{
  if (AOpener)
    ToolWindowOpeners().insert(AName, {std::move(AOpener), AModeless});
  else
    ToolWindowOpeners().remove(AName);
}

} // namespace

void RegisterToolWindow(const QString &AName, TToolWindowOpener AOpener)
{
  RegisterToolWindowEntry(AName, std::move(AOpener), false);
}

void RegisterModelessToolWindow(const QString &AName, TToolWindowOpener AOpener)
{
  RegisterToolWindowEntry(AName, std::move(AOpener), true);
}

bool HasToolWindow(const QString &AName) { return ToolWindowOpeners().contains(AName); }

bool OpenToolWindow(const QString &AName, const TToolWindowRequest &ARequest, const QString &ACaption)
{
  // A copy: the window may register or remove openers while it is open.
  const TToolWindowEntry entry = ToolWindowOpeners().value(AName);
  if (!entry.Opener) {
    MessageDlg(TActionDataModule::NotAvailableText(ACaption), mtInformation, QMessageBox::Ok);
    return false;
  }
  const bool answer = entry.Opener(ARequest);
  // A modal window has closed by now, so Finished gets its answer. A modeless one that answered
  // true is still open and reports for itself later; one that answered false gets Finished(false)
  // here.
  if (ARequest.Finished && !(entry.Modeless && answer))
    ARequest.Finished(answer && !entry.Modeless, TToolFileList());
  return answer;
}

TToolWindowRequest ToolWindowRequestFor(const TToolFileList &AFiles, QWidget *AOwner)
{
  TToolWindowRequest request;
  QVariantList ids;
  for (int i = 0; i < AFiles.Count(); ++i) {
    request.Files << AFiles.GetFilename(i);
    ids << AFiles.GetDatabaseID(i);
  }
  request.Argument = ids;
  request.Owner = AOwner;
  return request;
}

TToolWindowRequest ToolWindowRequestFor(const TSQLCondition &AStatement, QWidget *AOwner)
{
  TToolWindowRequest request;
  request.Argument = QVariantMap{{QStringLiteral("SQL"), AStatement.SQL}, {QStringLiteral("Values"), AStatement.Values}};
  request.Owner = AOwner;
  return request;
}

TSQLCondition StatementOfRequest(const TToolWindowRequest &ARequest)
{
  // An Argument that is no map, such as the id list of a files request, gives an empty map and so
  // an empty statement.
  const QVariantMap statement = ARequest.Argument.toMap();
  return TSQLCondition(statement.value(QStringLiteral("SQL")).toString(), statement.value(QStringLiteral("Values")).toList());
}

} // namespace tavrin
