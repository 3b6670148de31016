#pragma once

#include "base/Exception.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>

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

// The order of the folded names: their UTF-16 code units compared, as QString's own operator<. It takes views,
// so a name folded into a buffer is looked up without making a string.
struct THiveNameLess
{
  using is_transparent = void;
  bool operator()(QStringView a, QStringView b) const noexcept { return a.compare(b) < 0; }
};

struct THiveKey
{
  QString Name;
  std::map<QString, std::unique_ptr<THiveKey>, THiveNameLess> SubKeys; // by case-folded name
  std::map<QString, THiveValue, THiveNameLess> Values;                  // by case-folded name

  THiveKey *SubKey(QStringView name) const;
  const THiveValue *Value(QStringView name) const;
};

// Key and value names compare without regard to case.
QString HiveFold(const QString &name);

// A name folded for a look-up, as HiveFold folds it, made without allocating for the names settings use: an
// ASCII name is viewed as it is when it has no capital, else folded into a buffer of the object; other names go
// through HiveFold. The name viewed must outlive the object.
class THiveFoldedName
{
public:
  explicit THiveFoldedName(QStringView name);
  THiveFoldedName(const THiveFoldedName &) = delete;
  THiveFoldedName &operator=(const THiveFoldedName &) = delete;
  QStringView View() const { return FView; }

private:
  QVarLengthArray<char16_t, 64> FBuffer;
  QString FFolded;
  QStringView FView;
};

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
  // Changes whenever a key may have gone (a removal), and differs between any two hives made in a process: a key
  // found in this hive stays where it is while this number stays the same.
  quint64 Generation() const { return FGeneration; }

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
  quint64 FGeneration;
};

} // namespace tavrin
