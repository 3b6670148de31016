#include "services/dbadmin/backup/WorkingFolder.h"

#include "foundation/UserFolders.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <sys/stat.h>

namespace tavrin {

TWorkingFolder::~TWorkingFolder()
{
  if (!FPath.isEmpty())
    QDir(FPath).removeRecursively();
}

bool TWorkingFolder::Make()
{
  const QString base = TempFolder();
  if (base.isEmpty())
    return false;
  const QString path = base + QUuid::createUuid().toString(QUuid::WithBraces);
  if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0)
    return false;
  FPath = path + QLatin1Char('/');
  return true;
}

} // namespace tavrin
