#pragma once

// The user's settings (the product key with all sub-keys) as one XML text, and the way back. Problem reports
// attach the dump; the backup tool saves it as "registry.xml". Credentials are never part of a dump, so a
// restore leaves the user's current credentials as they are.

#include <QString>

namespace tavrin {

class TDumpRegistry
{
public:
  // The dump; with the flag, Base64 of it (the dump holds ASCII only).
  static QString DumpRegistry(bool base64);
  // True for the values that never leave the machine in a dump.
  static bool IsCredential(const QString &keyPath, const QString &valueName);
};

class TXMLRestoreRegistry
{
public:
  // Writes a dump back. Only values below the product key whose key, name and kind the settings catalogue
  // knows are written; everything else in the file is skipped, so a crafted file cannot reach other keys or
  // invent values. A file that is not well formed restores nothing. Registry write errors reach the caller.
  // Returns the number of values written.
  static int RestoreRegistryFromXMLFile(const QString &fileName);
  // The values that name a file or folder; they are restored only when that exists on this computer.
  static bool IsPathValue(const QString &valueName);
};

} // namespace tavrin
