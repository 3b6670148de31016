#pragma once

#include "platform/registry/RegistryHives.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace tavrin {

struct TRegDataInfo
{
  TRegDataType RegData = rdUnknown;
  int DataSize = 0;
};

// Access to one key at a time of a hive, in the manner of the registry classes that the program was written
// against. Key paths use backslashes; a path with a leading backslash starts at the root, any other path at the
// open key. Key and value names compare without regard to case and keep the case they were created with.
// Reading a value of the wrong type or size raises ERegistryException, as does writing through a key opened
// read-only.
class TRegistry
{
public:
  explicit TRegistry(TRootKey root = HKEY_CURRENT_USER);

  TRootKey RootKey() const { return FRoot; }
  void SetRootKey(TRootKey root);
  // The open key's path from the root, without leading backslash; empty when none is open.
  QString CurrentPath() const { return FCurrent.join(QLatin1Char('\\')); }
  bool HasOpenKey() const { return FOpen; }

  bool OpenKey(const QString &key, bool canCreate);
  bool OpenKeyReadOnly(const QString &key);
  void CloseKey();
  bool KeyExists(const QString &key) const;
  bool DeleteKey(const QString &key);
  bool CreateKey(const QString &key);

  bool ValueExists(const QString &name) const;
  TRegDataType GetDataType(const QString &name) const;
  // The size of a value's data in bytes (text counts its UTF-16 code units and a terminating zero); -1 when
  // the value is missing.
  int GetDataSize(const QString &name) const;
  bool GetDataInfo(const QString &name, TRegDataInfo &info) const;
  QStringList GetKeyNames() const;
  QStringList GetValueNames() const;
  bool HasSubKeys() const;
  bool DeleteValue(const QString &name);

  // A missing value reads as empty text; a value of another type raises.
  QString ReadString(const QString &name) const;
  int ReadInteger(const QString &name) const;
  bool ReadBool(const QString &name) const { return ReadInteger(name) != 0; }
  double ReadFloat(const QString &name) const; // REG_BINARY of exactly 8 bytes
  QByteArray ReadBinaryData(const QString &name) const;

  void WriteString(const QString &name, const QString &value);
  void WriteExpandString(const QString &name, const QString &value);
  void WriteInteger(const QString &name, int value);
  void WriteBool(const QString &name, bool value) { WriteInteger(name, value ? 1 : 0); }
  void WriteFloat(const QString &name, double value);
  void WriteBinaryData(const QString &name, const QByteArray &value);

  // The path segments of a key path resolved against the open key.
  QStringList Resolve(const QString &key) const;

private:
  THiveKey *CurrentKey() const;
  const THiveValue &Existing(const QString &name, TRegDataType expected, bool orExpand = false) const;
  void Write(const QString &name, TRegDataType type, const QByteArray &data);

  // A key found in a hive, good while the hive's generation stays the same.
  struct TFoundKey
  {
    const THive *Hive = nullptr;
    quint64 Generation = 0;
    THiveKey *Key = nullptr;
  };
  // The open key as last found (reads and writes through one open key look it up once), and the keys opened
  // from the root by their paths as given (settings reopen the same few keys for every value).
  mutable TFoundKey FOpenKey;
  struct TOpenedKey
  {
    TFoundKey Found;
    QStringList Segments;
  };
  QHash<QString, TOpenedKey> FOpened[2]; // by root

  TRootKey FRoot;
  QStringList FCurrent;
  bool FOpen = false;
  bool FReadOnly = false;
};

} // namespace tavrin
