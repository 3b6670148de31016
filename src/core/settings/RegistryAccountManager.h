#pragma once

#include <QString>

namespace tavrin {

class TRegistry;

// Keeps the user's settings in step with the machine-wide copy that the installation provides: at every start
// the text and whole-number values the user lacks are copied over, and folder or file settings are replaced when
// they name nothing that exists or when the program was installed elsewhere.
class TRegistryAccountManager
{
public:
  // True when the machine-wide product key exists (opened read-only).
  static bool MainKeyExists();
  // Checks the user's maker key, copies the machine-wide product key into the user's and returns true when the
  // user's settings are new. The argument is not used.
  static bool ValidateCurrentAccount(bool unused = false);
  // Copies one machine-wide key with its values and sub-keys into the user's key of the same path.
  static void RegCopyKey(const QString &path, bool overwrite, bool overwritePaths);
  // Copies the values of the open machine-wide key into the open user key.
  static void RegCopyValues(TRegistry &from, TRegistry &to, bool overwrite, bool overwritePaths);
  // True when the value (key path and value name from the root) is one of the folder and file settings.
  static bool CheckIfPathValue(const QString &valuePath);
  // True when a folder or a file of that name exists.
  static bool CheckIfPathExist(const QString &path);
};

} // namespace tavrin
