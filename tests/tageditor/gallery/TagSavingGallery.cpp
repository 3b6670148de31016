// The tag-saving windows as a program of their own: an owner window with the progress window (3 of 10) and the
// waiting window over it. Run it on a display to look at them, or with "--report FILE" as the tag editor tests
// do: "ready" once shown, "focus NAME" as the focus moves, "hidden ACTIVE" when Hide closed the progress window
// (ACTIVE: the session's flag afterwards).
#include "tageditor/TagProgressForm.h"

#include "common/TestSupport.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "foundation/Journal.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

int main(int argc, char **argv)
{
  QTemporaryDir root(QDir::tempPath() + QStringLiteral("/tavrin-tagsaving-XXXXXX"));
  if (!root.isValid())
    return 2;
  tavrin::test::UsePrivateFolders(root.path());
  QApplication app(argc, argv);
  QString reportName;
  const QStringList args = QApplication::arguments();
  if (const qsizetype i = args.indexOf(QStringLiteral("--report")); i >= 0 && i + 1 < args.size())
    reportName = args.at(i + 1);
  QFile report(reportName);
  const auto say = [&](const QString &ALine) {
    if (!report.isOpen())
      return;
    report.write(ALine.toUtf8() + '\n');
    report.flush();
  };
  if (!reportName.isEmpty() && !report.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return 3;
  tavrin::TRegTavrin::EnsureDataFiles();
  tavrin::CreateGlo();
  int result = 0;
  {
    QWidget owner;
    owner.setWindowTitle(QStringLiteral("Tag saving windows"));
    auto *layout = new QVBoxLayout(&owner);
    layout->addWidget(new QLabel(QStringLiteral("The main window stands here."), &owner));
    owner.resize(1000, 700);
    owner.move(0, 0);
    owner.show();
    tavrin::TTavrinSession::GetInstance()->SetApplyTagsDialogActive(true);
    QPointer<tavrin::TTagProgressForm> progress = new tavrin::TTagProgressForm(&owner);
    progress->SetParams(3, 10);
    QObject::connect(progress.data(), &QObject::destroyed, &owner, [&] {
      say(QStringLiteral("hidden %1").arg(tavrin::TTavrinSession::GetInstance()->ApplyTagsDialogActive() ? 1 : 0));
    });
    auto *wait = new tavrin::TUpdateWaitForm(&owner);
    wait->move(20, 420);
    wait->show();
    progress->move(500, 60);
    progress->show();
    progress->activateWindow();
    progress->CloseButton()->setFocus();
    QObject::connect(&app, &QApplication::focusChanged, &owner, [&](QWidget *, QWidget *AWidget) {
      if (AWidget)
        say(QStringLiteral("focus ") + AWidget->objectName());
    });
    QTimer::singleShot(0, &owner, [&] { say(QStringLiteral("ready")); });
    result = QApplication::exec();
  }
  tavrin::FreeJournal();
  tavrin::FreeGlo();
  return result;
}
