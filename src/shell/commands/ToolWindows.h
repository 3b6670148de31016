#pragma once

// The tool windows of other subsystems (managers, editors, wizards) as the commands open them: each comes from
// the opener registered under its window name, which the composition root fills as those subsystems arrive. A
// command whose window has no opener yet tells the user the command is not available yet.

#include "core/helpers/SQLCondition.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QWidget;

namespace tavrin {

class TToolFileList;

// Told once when a window that opened has closed: whether the user saved or changed something, and the files it
// renamed or moved (each item's OldFilename, Filename and Modified; empty for the windows that move no file).
using TToolWindowFinished = std::function<void(bool AChanged, const TToolFileList &AFiles)>;

struct TToolWindowRequest
{
  // The mode of a window with several ("Artists", "Countries", "Publishers", ...), empty for the others.
  QString Mode;
  // The id or text the window opens on.
  QVariant Argument;
  // The files of the selection, for the windows that work on files.
  QStringList Files;
  // The page shown first.
  int Page = 0;
  QWidget *Owner = nullptr;
  // Optional: what the opening view does once the window closed (its rows after renames, a refresh).
  TToolWindowFinished Finished;
  // Optional, for the windows that pick or edit something for their opener (a playlist, a folder row): told
  // once with what was chosen after OK, never after Cancel.
  std::function<void(const QVariant &AAnswer)> Answer;
};

// Opens the window modally; true when the user saved or changed something.
using TToolWindowOpener = std::function<bool(const TToolWindowRequest &)>;

// Registers the opener of a window name, replacing any before it; an empty one removes it. The window is
// closed when its opener returns: the request's Finished is then told the opener's answer.
void RegisterToolWindow(const QString &AName, TToolWindowOpener AOpener);
// The same for a window that stays open after its opener returned (without a nested event loop): the opener
// answers whether it opened, and the window tells the request's Finished when it closes. One that did not open
// is told finished, unchanged, at once.
void RegisterModelessToolWindow(const QString &AName, TToolWindowOpener AOpener);
bool HasToolWindow(const QString &AName);
// Opens the window of the name; without an opener the user is told that ACaption is not available yet, and the
// answer is false.
bool OpenToolWindow(const QString &AName, const TToolWindowRequest &ARequest, const QString &ACaption);
// A request for a window on files: their names, and their library ids (-1 outside the library) as the Argument.
TToolWindowRequest ToolWindowRequestFor(const TToolFileList &AFiles, QWidget *AOwner);
// A request for a window on the tracks of a statement (the playlist export, "PlaylistExport"): the statement as
// the Argument, read back by StatementOfRequest (empty for a request without one).
TToolWindowRequest ToolWindowRequestFor(const TSQLCondition &AStatement, QWidget *AOwner);
TSQLCondition StatementOfRequest(const TToolWindowRequest &ARequest);

} // namespace tavrin
