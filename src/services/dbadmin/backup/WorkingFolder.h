#pragma once

#include <QString>

namespace tavrin {

// A fresh folder of mode 0700 in the program's private temporary folder, named by a new GUID in braces, removed
// with everything in it when this goes out of scope: the copies of databases and dumps it held do not stay behind.
class TWorkingFolder
{
public:
  TWorkingFolder() = default;
  ~TWorkingFolder();
  TWorkingFolder(const TWorkingFolder &) = delete;
  TWorkingFolder &operator=(const TWorkingFolder &) = delete;

  bool Make();
  // With "/"; empty before Make().
  QString Path() const { return FPath; }

private:
  QString FPath;
};

} // namespace tavrin
