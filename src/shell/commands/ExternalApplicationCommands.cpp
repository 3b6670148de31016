/*
 * Turns a program's parameter text and the selected files into argument lists and starts the
 * program once per list. MakePlan does the text work, RunNext walks the lists with FNext as its
 * cursor, and Done refreshes the library if asked, emits Finished and frees the launch. A waiting
 * launch moves on only from the signals of its current process, so its processes run one at a
 * time; without waiting, the loop starts them all detached. LaunchDefaultExternalApplication stays
 * outside this path: it fills its own codes and starts one detached process.
 */
#include "shell/commands/ExternalApplicationCommands.h"

#include "core/files/ExternalApplicationManager.h"
#include "core/global/Z9Global.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/TavrinSession.h"
#include "foundation/Journal.h"
#include "libraryupdate/ManagementDataModule.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/AddFilesCommands.h"
#include "shell/options/ExternalApplicationsPage.h"
#include "shell/views/ViewContext.h"
#include "tags/QWJAudioFile.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>

namespace tavrin {

namespace extappcommands {

QString Folder(const QString &AFile)
{
  QString dir = QFileInfo(AFile).path();
  // The size check keeps the root: "/" stays "/" instead of being chopped to nothing.
  while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
    dir.chop(1);
  return dir;
}

// Removes every occurrence of the code, whatever its letter case.
QString RemoveCode(QString AText, const QString &ACode)
{
  qsizetype i;
  // The search starts at the front again after each removal, so a code that forms when its
  // neighbours close up goes too: "%wa%wait%it%" ends empty. ACode must not be empty, or the loop
  // would not end.
  while ((i = AText.indexOf(ACode, 0, Qt::CaseInsensitive)) >= 0)
    AText.remove(i, ACode.size());
  return AText;
}

void Log(const QString &APath, const QStringList &AArgs)
{
  AddToLog(QStringLiteral("Exec app: ") + APath + QLatin1Char(' ') + AArgs.join(QLatin1Char(0x20)), elInfo, true);
}

} // namespace extappcommands

using namespace extappcommands;

QStringList TExternalAppSelection::SelectedFiles() const
{
  const bool fileBrowser = TTavrinSession::GetInstance()->MusicExplorerView() == mevFileBrowser;
  return ViewContext(fileBrowser ? BrowserViewNames::FBFileList : BrowserViewNames::DatabaseBrowserFileList)
      .SelectedFilenames();
}

const TExternalAppSelection &ExternalAppSelection()
{
  static const TExternalAppSelection selection;
  return selection;
}

TExternalApplicationLaunch::TPlan TExternalApplicationLaunch::MakePlan(const QString &AParams, const QStringList &AFiles)
{
  TPlan plan;
  plan.Refresh = AParams.contains(QLatin1String("%refresh"), Qt::CaseInsensitive);
  // A refresh implies waiting, since the files are re-read only after the program has ended.
  plan.Wait = plan.Refresh || AParams.contains(QLatin1String("%wait%"), Qt::CaseInsensitive);
  TExternalApplicationItem item;
  item.AppParams = RemoveCode(RemoveCode(AParams, QStringLiteral("%refresh%")), QStringLiteral("%wait%")).trimmed();
  // With no parameters left there is one run without arguments: the program starts but is given no
  // file. mid(0, 1) yields an empty list when AFiles is empty.
  if (item.AppParams.isEmpty()) {
    plan.Runs << QStringList();
    plan.RefreshFiles = AFiles.mid(0, 1);
    return plan;
  }
  if (item.AppParams.contains(QLatin1String("%wafiles%"), Qt::CaseInsensitive)) {
    // One process per file, one after the other; no refresh follows this form.
    for (const QString &file : AFiles)
      plan.Runs << item.BuildArguments({{QStringLiteral("%wafiles%"), {file}}});
    // Wait keeps its value, so "%refresh% %wafiles%" still runs its processes one at a time. With
    // no files Runs stays empty and nothing starts.
    plan.Refresh = false;
    return plan;
  }
  if (item.AppParams.contains(QLatin1String("%files%"), Qt::CaseInsensitive)) {
    plan.Runs << item.BuildArguments({{QStringLiteral("%files%"), AFiles}});
    plan.RefreshFiles = AFiles;
    return plan;
  }
  const QString file = AFiles.isEmpty() ? QString() : AFiles.first();
  plan.RefreshFiles = AFiles.mid(0, 1);
  if (file.isEmpty() || !QFileInfo(file).isFile()) {
    plan.Runs << QStringList(); // a missing file: the program starts without parameters
    return plan;
  }
  QMap<QString, QStringList> codes = {{QStringLiteral("%filename%"), {QFileInfo(file).fileName()}},
                                      {QStringLiteral("%directory%"), {Folder(file)}}};
  TQWJAudioFile tags;
  if (tags.LoadFromFile(file)) {
    const std::pair<const char *, QString> values[] = {
        {"artist", tags.Artist()}, {"album", tags.Album()}, {"title", tags.Title()}};
    for (const auto &[name, value] : values) {
      // arg() replaces the "%1", so "%%1_encoded%" becomes "%artist_encoded%" for the first entry.
      // When the tags do not load, the map holds only the file name and directory codes.
      codes.insert(QStringLiteral("%%1_encoded%").arg(QLatin1String(name)), {TQWJClassHelper::ParamsEncode(value, true)});
      codes.insert(QStringLiteral("%%1%").arg(QLatin1String(name)), {value});
    }
  }
  plan.Runs << item.BuildArguments(codes);
  return plan;
}

TExternalApplicationLaunch *TExternalApplicationLaunch::Start(const QString &APath, const QString &AParams,
                                                              const QStringList &AFiles, TRefresh ARefresh)
{
  auto *launch = new TExternalApplicationLaunch(APath, MakePlan(AParams, AFiles), std::move(ARefresh));
  // When nothing waits, this call reaches Done, so Finished has been emitted before Start returns.
  // The pointer stays valid until the event loop carries out deleteLater.
  launch->RunNext();
  return launch;
}

TExternalApplicationLaunch::TExternalApplicationLaunch(const QString &APath, TPlan APlan, TRefresh ARefresh)
    : FPath(APath), FPlan(std::move(APlan)), FRefresh(std::move(ARefresh))
{
}

void TExternalApplicationLaunch::RunNext()
{
  while (FNext < FPlan.Runs.size()) {
    // FNext moves on before the process starts, so the call made from a signal handler takes up
    // the next list.
    const QStringList args = FPlan.Runs[FNext++];
    Log(FPath, args);
    if (!FPlan.Wait) {
      QProcess::startDetached(FPath, args); // a program that cannot start does not start; nothing is reported
      continue;
    }
    auto *p = new QProcess(this);
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    connect(p, &QProcess::finished, this, [this, p] {
      p->deleteLater();
      RunNext();
    });
    connect(p, &QProcess::errorOccurred, this, [this, p](QProcess::ProcessError AError) {
      // A process that fails to start emits no finished signal, so the chain has to go on from
      // here. Other errors, such as a crash, are left to finished; acting on both would run the
      // next list twice.
      if (AError == QProcess::FailedToStart) {
        p->deleteLater();
        RunNext();
      }
    });
    p->start(FPath, args);
    return; // the next one once this has ended
  }
  Done();
}

void TExternalApplicationLaunch::Done()
{
  if (FPlan.Refresh && FRefresh) {
    FRefresh(FPlan.RefreshFiles);
  } else if (FPlan.Refresh) {
    // The management module the composition root handed the action list's add-files commands.
    const TActionDataModule *actions = TActionDataModule::Instance();
    // Without an action list or a management module the refresh is left out, and the launch still
    // ends normally.
    if (TManagementDataModule *m = actions ? actions->AddFiles().Management() : nullptr) {
      for (const QString &file : FPlan.RefreshFiles)
        m->DBUpdateMP3DetailByFilename(file);
      // Runs once after the loop, not once per file.
      m->UpdateArtistAndGenreTable(nullptr, nullptr, false);
    }
  }
  Q_EMIT Finished();
  deleteLater();
}

void BuildAppsMenu(QMenu *AItem, QAction *ASettingsAction)
{
  AItem->clear();
  if (ASettingsAction)
    AItem->addAction(ASettingsAction);
  AItem->addSeparator();
  for (const auto &app : TExternalApplicationManager::GetInstance().AppList()) {
    QAction *a = AItem->addAction(TAppListModel::ProgramIcon(app->AppPath), app->AppName);
    a->setToolTip(app->AppPath + QLatin1Char('|') + app->AppParams);
    // The handler holds its own copies, so it does not depend on the list entry still existing
    // when the item is clicked. The selection, in contrast, is read at the click.
    const QString path = app->AppPath, params = app->AppParams;
    QObject::connect(a, &QAction::triggered, AItem, [path, params] {
      TActionDataModule *m = TActionDataModule::Instance();
      if (m && !m->CommandAllowed(false))
        return;
      TExternalApplicationLaunch::Start(path, params, ExternalAppSelection().SelectedFiles());
    });
  }
}

bool LaunchDefaultExternalApplication(const QString &AFile)
{
  const TExternalApplicationItem *app = TExternalApplicationManager::GetInstance().GetDefaultApp();
  if (!app)
    return false;
  // True although nothing starts: the result tells only whether there is a default program.
  if (AFile.isEmpty())
    return true;
  // The default program's codes all stand for the one file; "%wait%", "%refresh%" and the tag codes do nothing.
  TExternalApplicationItem item = *app;
  // item is a copy, so removing the codes leaves the stored parameters as they were.
  item.AppParams = RemoveCode(RemoveCode(item.AppParams, QStringLiteral("%refresh%")), QStringLiteral("%wait%"));
  const QStringList args = item.BuildArguments({{QStringLiteral("%files%"), {AFile}},
                                                {QStringLiteral("%wafiles%"), {AFile}},
                                                {QStringLiteral("%filename%"), {QFileInfo(AFile).fileName()}},
                                                {QStringLiteral("%directory%"), {Folder(AFile)}}});
  Log(item.AppPath, args);
  QProcess::startDetached(item.AppPath, args);
  return true;
}

} // namespace tavrin
