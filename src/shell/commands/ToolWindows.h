#pragma once

// The tool windows of other subsystems (managers, editors, wizards) as the commands open them: each comes from
// the opener registered under its window name, which the composition root fills as those subsystems arrive. A
// command whose window has no opener yet tells the user the command is not available yet.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QWidget;

namespace tavrin {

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
};

// Opens the window modally; true when the user saved or changed something.
using TToolWindowOpener = std::function<bool(const TToolWindowRequest &)>;

// Registers the opener of a window name, replacing any before it; an empty one removes it.
void RegisterToolWindow(const QString &AName, TToolWindowOpener AOpener);
bool HasToolWindow(const QString &AName);
// Opens the window of the name; without an opener the user is told that ACaption is not available yet, and the
// answer is false.
bool OpenToolWindow(const QString &AName, const TToolWindowRequest &ARequest, const QString &ACaption);

} // namespace tavrin
