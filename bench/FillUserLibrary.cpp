// Fills a user's library as the program's add-files job does, for start_and_memory.py: the music files of a folder
// (its pictures found beside them) go into the file database the program's first start made, in its first volume.
// Runs with the same HOME and XDG folders as the program, so that it reads and writes that user's settings and
// database, and turns the start-up "Add Music" wizard off as a user with a library has.
//
//   bench_fill_user_library FOLDER      (exit status 0 when every music file was added)

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseEnvironment.h"
#include "database/RegTavrinDatabaseSettings.h"
#include "database/TavrinDataModule.h"
#include "libraryupdate/AddFilesManager.h"
#include "libraryupdate/ManagementDataModule.h"
#include "platform/registry/Registry.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>

#include <cstdio>

using namespace tavrin;

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_fill_user_library FOLDER\n");
    return 2;
  }
  TRegTavrin::EnsureDataFiles();
  CreateGlo();
  int status = 1;
  {
    TRegistry reg(HKEY_CURRENT_USER);
    if (reg.OpenKey(TRegTavrin::KeyPath(QStringLiteral("Preferences")), true))
      reg.WriteBool(QStringLiteral("ShowQuickGuide"), false);
  }
  const QString database = DatabaseSettings().RecentAccessDatabase();
  if (!QFile::exists(database)) {
    std::fprintf(stderr, "no file database yet: start the program once first\n");
  } else {
    // The volume a first add goes to, made as the add dialog makes it when there is none.
    int volume = -1;
    {
      TTavrinDataModule dm;
      if (!dm.ConnectDBE(database))
        return 1;
      volume = dm.GetFirstVolumeID();
    }
    const TAdoConnectParams params = DbSession().ConnectionParams();
    TFileVolumeList list;
    QStringList pictures;
    int music = 0;
    for (QDirIterator it(QString::fromLocal8Bit(argv[1]), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
      const QString f = it.next();
      if (f.endsWith(QLatin1String(".jpg"))) {
        pictures << f;
      } else {
        list.AddItem(f, volume, true);
        ++music;
      }
    }
    TManagementDataModule module;
    TAddFilesManager job(list, params, true, QString(), pictures, &module);
    job.Start();
    job.Wait();
    std::printf("%d of %d files added to %s\n", job.FilesAdded(), music, qPrintable(database));
    status = job.FilesAdded() == music ? 0 : 1;
  }
  FreeGlo();
  TTavrinSession::FreeInstance();
  return status;
}
