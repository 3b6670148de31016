#pragma once

// Starting the user's outside programs on the selected tracks: the applications submenu, a launch with the
// parameter codes filled in, and the default program. A program gets its arguments as a list (no shell ever
// sees them), so a file name or tag text stays one argument whatever characters it holds; "%wait%" and
// "%refresh%" act when the process has finished, the window stays live meanwhile.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QMenu;
class QAction;

namespace tavrin {

// The files of the list shown a launch works on, as its context answers: the file browser's selected files while
// it is shown, the library list's otherwise; nothing while that list is not made.
class TExternalAppSelection
{
public:
  QStringList SelectedFiles() const;
  // The one file of the single-file codes and of the default program: the first selected.
  QString SelectedFile() const
  {
    const QStringList files = SelectedFiles();
    return files.isEmpty() ? QString() : files.first();
  }
};
const TExternalAppSelection &ExternalAppSelection();

// One launch of a program from its menu item: runs its processes in order and, when asked, re-reads the
// handed files into the library once the program has ended. Frees itself when done.
class TExternalApplicationLaunch : public QObject
{
  Q_OBJECT

public:
  // The argument lists the program is started with, one per process, from its parameters and the files.
  struct TPlan
  {
    QList<QStringList> Runs;
    bool Wait = false, Refresh = false;
    QStringList RefreshFiles;
  };
  static TPlan MakePlan(const QString &AParams, const QStringList &AFiles);
  // Re-reads files into the library; the default goes through the management data module of the action list's
  // add-files commands.
  using TRefresh = std::function<void(const QStringList &AFiles)>;
  // Starts the program; the returned launch emits Finished when every process has ended (at once when none
  // waits) and the refresh is done.
  static TExternalApplicationLaunch *Start(const QString &APath, const QString &AParams, const QStringList &AFiles,
                                           TRefresh ARefresh = {});

Q_SIGNALS:
  void Finished();

private:
  TExternalApplicationLaunch(const QString &APath, TPlan APlan, TRefresh ARefresh);
  void RunNext();
  void Done();
  QString FPath;
  TPlan FPlan;
  TRefresh FRefresh;
  int FNext = 0;
};

// Empties the submenu and fills it: the options entry, a separator, one item per program (icon, name; the
// program's path and parameters as its hint) that launches it on the selection.
void BuildAppsMenu(QMenu *AItem, QAction *ASettingsAction);
// Starts the default program on the file (nothing without a file or a default program); false when there is
// no default program.
bool LaunchDefaultExternalApplication(const QString &AFile);

} // namespace tavrin
