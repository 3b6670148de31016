#include "tags/TagSettings.h"

#include <QDir>
#include <QStandardPaths>

namespace tavrin::TagSettings {

bool PadTrackNumbersWithZeros() { return false; }
bool StoreiTunesTags() { return false; }
bool SaveAPICDescInUnicode() { return false; }
QString CustomFieldMap(int) { return {}; }

QString TempPath()
{
  QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  if (base.isEmpty())
    base = QDir::tempPath();
  const QString path = base + QStringLiteral("/tavrin-temp");
  QDir().mkpath(path);
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return path;
}

} // namespace tavrin::TagSettings
