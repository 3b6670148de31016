#pragma once

// The settings and data folders of one benchmark run (below a temporary folder that the caller keeps), so that
// no benchmark reads or writes the user's own; then the global object, as the program makes it.

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tavrin {

inline bool StartBenchGlobal(const QTemporaryDir &ASettings)
{
  if (!ASettings.isValid())
    return false;
  for (const char *var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "TAVRIN_MACHINE_DIR"}) {
    const QString folder = ASettings.filePath(QLatin1String(var));
    QDir().mkpath(folder);
    qputenv(var, QFile::encodeName(folder));
  }
  TRegTavrin::EnsureDataFiles();
  CreateGlo();
  return true;
}

} // namespace tavrin
