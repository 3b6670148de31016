// A process that adds a list of files to a collection database, or synchronises a folder, and ends: the kill
// tests run it and kill it at random moments. Files already in the library are left out, as the scan leaves
// them out.
//
//   addfiles_child --sqlite FILE | --mysql DATABASE   (server login from TAVRIN_TEST_MYSQL_*)
//                  --volume ID --list FILE --pictures FILE
//   addfiles_child --sqlite FILE | --mysql DATABASE --volume ID --sync FOLDER   (missing files' rows removed)
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseConnection.h"
#include "database/DatabaseEnvironment.h"
#include "libraryupdate/AddFilesManager.h"
#include "libraryupdate/AlbumDetailUpdate.h"
#include "libraryupdate/ManagementDataModule.h"
#include "libraryupdate/SyncWorker.h"
#include "platform/ado/AdoConnection.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>

#include <cstdio>
#include <cstdlib>

using namespace tavrin;

namespace {

QStringList Lines(const QString &AFile)
{
  QFile f(AFile);
  if (!f.open(QIODevice::ReadOnly))
    return {};
  QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
  lines.removeAll(QString());
  return lines;
}

// The global object, which the program always has; its settings come from the test's private folders.
struct TChildGlobal
{
  TChildGlobal()
  {
    TRegTavrin::EnsureDataFiles();
    CreateGlo();
  }
  ~TChildGlobal()
  {
    FreeGlo();
    TTavrinSession::FreeInstance();
  }
};

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  const TChildGlobal global;
  const QStringList args = app.arguments();
  const auto value = [&](const char *AName) {
    const qsizetype at = args.indexOf(QString::fromLatin1(AName));
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : QString();
  };
  TAdoConnectParams params;
  if (!value("--sqlite").isEmpty()) {
    params.File = value("--sqlite");
  } else {
    params.Engine = TAdoEngine::MySql;
    params.Host = QString::fromLocal8Bit(std::getenv("TAVRIN_TEST_MYSQL_HOST"));
    params.Port = QString::fromLocal8Bit(std::getenv("TAVRIN_TEST_MYSQL_PORT")).toInt();
    params.User = QString::fromLocal8Bit(std::getenv("TAVRIN_TEST_MYSQL_USER"));
    params.Password.Set(QString::fromLocal8Bit(std::getenv("TAVRIN_TEST_MYSQL_PASSWORD")));
    params.Database = value("--mysql");
  }
  DbSession().SetDatabaseType(uint8_t(params.Engine == TAdoEngine::MySql ? dtMySQL : dtAccess));
  DbSession().SetConnectionParams(params);
  try {
    if (const QString folder = value("--sync"); !folder.isEmpty()) {
      TFileVolumeList folders;
      folders.AddItem(folder, value("--volume").toInt(), true);
      TManagementDataModule module;
      TAlbumDetailUpdateDataModule albums(module);
      TSynchronizeFilesManager sync(folders, params, QStringLiteral("*.MP3;*.FLAC;*.OGG;*.M4A;*.WMA;*.WAV;*.WV;*.MPC;*.APE;"),
                                    false, false, module, albums);
      sync.SetRemoveUnavailable(true);
      sync.start();
      sync.wait();
      sync.FreeAllocatedData();
      return 0;
    }
    QSet<QString> present;
    {
      TAdoConnection con(params);
      for (auto rs = con.Query(QStringLiteral("SELECT path, filename FROM tblDetail")); !rs->Eof(); rs->MoveNext())
        present.insert(rs->Field(0).toString() + QLatin1Char('/') + rs->Field(1).toString());
    }
    TFileVolumeList list;
    const int volume = value("--volume").toInt();
    for (const QString &file : Lines(value("--list")))
      if (!present.contains(file))
        list.AddItem(file, volume, true);
    TManagementDataModule module;
    TAddFilesManager job(list, params, true, QString(), Lines(value("--pictures")), &module);
    job.SetReaderThreads(2);
    job.Start();
    job.Wait();
    job.FreeAllocatedData();
  } catch (const Exception &e) {
    std::fprintf(stderr, "%s\n", e.Message().toLocal8Bit().constData());
    return 1;
  }
  return 0;
}
