#include "core/settings/RegistryAccountManager.h"

#include "core/settings/RegTavrin.h"

#include <QFileInfo>
#include <QStringList>

namespace tavrin {

namespace {

const QString MakerKey = QStringLiteral("\\Software\\Corvalenti Software");
const QString InstallDir = QStringLiteral("InstallDir");

// The folder and file settings, as key below the product key and value name.
const struct {
  const char *key;
  const char *value;
} PathValues[] = {
    {"Preferences", "Language File"},      {"Preferences\\Cache", "Path"},
    {"Wizards\\Dynamic", "Last Template"}, {"Wizards\\FN2T", "Template Path"},
    {"Wizards\\Rename", "Template Path"},  {"Preferences\\Paths", "Column Paths"},
    {"Preferences\\Paths", "Data"},        {"Preferences\\Paths", "DBQ"},
    {"Preferences\\Paths", "DTE"},         {"Preferences\\Paths", "PLSPicsPath"},
    {"Preferences\\Paths", "Recent Database"}, {"Preferences\\Paths", "RENW"},
};

// Backslash-separated path without leading, trailing or doubled separators, in folded case.
QString NormalPath(const QString &path)
{
  return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts).join(QLatin1Char('\\')).toCaseFolded();
}

// A key path as the messages show it.
QString NormalPathForText(const QString &path)
{
  return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts).join(QLatin1Char('\\'));
}

} // namespace

bool TRegistryAccountManager::CheckIfPathValue(const QString &valuePath)
{
  const QString wanted = NormalPath(valuePath);
  for (const auto &p : PathValues)
    if (NormalPath(TRegTavrin::KeyPath(p.key) + QLatin1Char('\\') + QLatin1String(p.value)) == wanted)
      return true;
  return false;
}

bool TRegistryAccountManager::CheckIfPathExist(const QString &path)
{
  return !path.isEmpty() && QFileInfo::exists(path);
}

bool TRegistryAccountManager::MainKeyExists()
{
  TRegistry reg(HKEY_LOCAL_MACHINE);
  return reg.OpenKeyReadOnly(TRegTavrin::ProductKey());
}

bool TRegistryAccountManager::ValidateCurrentAccount(bool)
{
  std::lock_guard l(TRegistryHives::Instance().Lock());
  bool isNew = false;
  bool moved = false;
  TRegistry user(HKEY_CURRENT_USER);
  if (!user.OpenKeyReadOnly(MakerKey)) {
    isNew = true;
  } else if (user.ValueExists(InstallDir)) {
    TRegistry machine(HKEY_LOCAL_MACHINE);
    if (machine.OpenKeyReadOnly(MakerKey) && machine.ValueExists(InstallDir)) {
      try {
        moved = user.ReadString(InstallDir) != machine.ReadString(InstallDir);
      } catch (const ERegistryException &) {
        moved = true; // a value that is not text cannot name the same folder
      }
    }
  } else {
    user.OpenKey(MakerKey, true);
    user.WriteString(InstallDir, QStringLiteral("c:\\"));
    isNew = true;
  }
  RegCopyKey(TRegTavrin::ProductKey(), false, moved);
  return isNew;
}

void TRegistryAccountManager::RegCopyKey(const QString &path, bool overwrite, bool overwritePaths)
{
  TRegistry machine(HKEY_LOCAL_MACHINE);
  if (!machine.OpenKeyReadOnly(path)) {
    TRegTavrin::ErrorBox(QStringLiteral("HKEY_LOCAL_MACHINE\\") + NormalPathForText(path) +
                         QStringLiteral(" does not exist."));
    return;
  }
  TRegistry user(HKEY_CURRENT_USER);
  if (!user.OpenKey(path, true)) {
    TRegTavrin::ErrorBox(QStringLiteral("The key HKEY_CURRENT_USER\\") + NormalPathForText(path) +
                         QStringLiteral(" could not be created."));
    return;
  }
  RegCopyValues(machine, user, overwrite, overwritePaths);
  const QString base = machine.CurrentPath();
  for (const QString &sub : machine.GetKeyNames())
    RegCopyKey(QLatin1Char('\\') + base + QLatin1Char('\\') + sub, overwrite, overwritePaths);
}

void TRegistryAccountManager::RegCopyValues(TRegistry &from, TRegistry &to, bool overwrite, bool overwritePaths)
{
  for (const QString &name : from.GetValueNames()) {
    const bool isPath = CheckIfPathValue(to.CurrentPath() + QLatin1Char('\\') + name);
    bool pathOk = true;
    if (isPath) {
      // A value of another type than text names no folder: it counts as missing and is replaced.
      const TRegDataType type = to.GetDataType(name);
      pathOk = (type == rdString || type == rdExpandString) && CheckIfPathExist(to.ReadString(name));
    }
    if (to.ValueExists(name) && !overwrite && !(overwritePaths && isPath) && pathOk)
      continue;
    switch (from.GetDataType(name)) {
    case rdString:
      to.WriteString(name, from.ReadString(name));
      break;
    case rdExpandString:
      to.WriteExpandString(name, from.ReadString(name));
      break;
    case rdInteger:
      to.WriteInteger(name, from.ReadInteger(name));
      break;
    default:
      break; // binary values (protected passwords, date-times) are never copied
    }
  }
}

} // namespace tavrin
