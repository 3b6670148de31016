#pragma once

#include "base/Exception.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

namespace tavrin {

// The value types that the registry keeps.
enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

TAVRIN_EXCEPTION(ERegistryException, Exception);

struct THiveValue
{
  QString Name; // as first written; lookups ignore case
  TRegDataType Type = rdUnknown;
  QByteArray Data; // UTF-16 text for the string types, 4 bytes for a DWORD, raw bytes for binary
};

struct THiveKey
{
  QString Name;
  std::map<QString, std::unique_ptr<THiveKey>> SubKeys; // by case-folded name
  std::map<QString, THiveValue> Values;                  // by case-folded name

  THiveKey *SubKey(const QString &name) const;
  const THiveValue *Value(const QString &name) const;
};

// Key and value names compare without regard to case.
QString HiveFold(const QString &name);

// One hive kept in memory and saved as a text file: a header line, then one "[key path]" line per key and one
// '"name"=type:data' line per value. The file is rewritten atomically, so a crash mid-save leaves the old or the
// new file. The hive itself takes no lock; TRegistryHives serialises access.
class THive
{
public:
  static constexpr const char *Header = "; Tavrin registry hive 1";
  // The last line: a file cut short anywhere lacks it.
  static constexpr const char *Footer = "; end of hive";

  // Loads the file when it exists. A file that cannot be read or parsed is renamed aside
  // ("<name>.broken-<time>") and the hive starts empty; Problem() says what happened.
  THive(QString path, int fileMode);

  const QString &Path() const { return FPath; }
  const QString &Problem() const { return FProblem; }
  THiveKey &Root() { return FRoot; }

  THiveKey *Find(const QStringList &segments);
  THiveKey *Create(const QStringList &segments);
  bool Remove(const QStringList &segments);

  QByteArray Serialize() const;
  // Writes bytes to the hive's file: temporary file in the same folder, write, fsync, rename, fsync the folder.
  // Raises ERegistryException on failure; the old file is then untouched.
  void WriteFile(const QByteArray &bytes) const;
  void Save() const { WriteFile(Serialize()); }

  // Parses the text form; on failure returns false with the line number and reason in error.
  static bool Parse(const QByteArray &text, THiveKey &root, QString *error);

private:
  QString FPath;
  int FFileMode;
  QString FProblem;
  THiveKey FRoot;
};

} // namespace tavrin
