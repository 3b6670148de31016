#pragma once

// The outside programs (editors, taggers, ...) the user hands tracks to, kept in "extapps.xml".

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace tavrin {

struct TExternalApplicationItem
{
  QString AppName;
  QString AppPath;
  QString AppParams;
  bool IsDefault = false;

  // The program's argument list from its parameters: the parameters are split like a command line (quotes
  // group, nothing else is interpreted), then each placeholder is filled inside its argument, case ignored.
  // A placeholder that is a whole argument and has several values becomes one argument per value. A file
  // name therefore always stays one argument, whatever characters it holds, and no shell sees it.
  QStringList BuildArguments(const QMap<QString, QStringList> &placeholders) const;
};

class TExternalApplicationManager
{
public:
  TExternalApplicationManager() = default;
  // The process-wide list, kept in "extapps.xml" in the global object's data folder.
  static TExternalApplicationManager &GetInstance();

  // The file the list lives in ("extapps.xml" in the data folder; set at start-up).
  const QString &FileName() const { return FFileName; }
  void SetFileName(const QString &fileName) { FFileName = fileName; }

  // Clears the list, then reads the file when it exists; a file that cannot be parsed gives an empty list.
  void LoadFromFile();
  // Replaces the file; raises EFileError when it cannot be written.
  void SaveToFile() const;
  void AddItem(const QString &name, const QString &path, bool isDefault, const QString &params);
  // The first item flagged default, nullptr when none is.
  const TExternalApplicationItem *GetDefaultApp() const;

  std::vector<std::unique_ptr<TExternalApplicationItem>> &AppList() { return FAppList; }
  const std::vector<std::unique_ptr<TExternalApplicationItem>> &AppList() const { return FAppList; }

private:
  QString FFileName;
  std::vector<std::unique_ptr<TExternalApplicationItem>> FAppList;
};

} // namespace tavrin
