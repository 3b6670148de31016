// The controls gallery as a program of its own: run it on a display to look at the controls, or with
// "--report FILE" as the ui tests do (the focus, signals and windows go to FILE). Ctrl+Q ends it.
#include "ControlsGallery.h"

#include "common/TestSupport.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "foundation/Journal.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

int main(int argc, char **argv)
{
  // A private settings tree, as every test process has: the gallery never touches the user's own.
  QTemporaryDir root(QDir::tempPath() + QStringLiteral("/tavrin-gallery-XXXXXX"));
  if (!root.isValid())
    return 2;
  tavrin::test::UsePrivateFolders(root.path());
  QApplication app(argc, argv);
  QString report;
  const QStringList args = QApplication::arguments();
  if (const qsizetype i = args.indexOf(QStringLiteral("--report")); i >= 0 && i + 1 < args.size())
    report = args.at(i + 1);
  tavrin::TRegTavrin::EnsureDataFiles();
  tavrin::CreateGlo();
  int result = 0;
  {
    tavrin::gallery::TControlsGallery gallery(report);
    gallery.resize(1185, 900);
    gallery.move(0, 0);
    gallery.show();
    result = QApplication::exec();
  }
  tavrin::FreeJournal();
  tavrin::FreeGlo();
  return result;
}
