/*
 * Reads and writes keys and values of the hives in memory, through one open key that the object
 * remembers as path segments. A key argument goes through Resolve, and the search then runs in the
 * hive of FRoot. The shared lock is held for as long as the found key or value is in use; it is
 * re-entrant, so these methods can call one another. Changes to a hive are followed by Changed,
 * which schedules the save. Key pointers are kept between calls and reused while the hive and its
 * generation still match.
 */
#include "platform/registry/Registry.h"

#include <cstring>

namespace tavrin {

namespace {

TRegistryHives &Hives()
{
  return TRegistryHives::Instance();
}

const char *TypeName(TRegDataType type)
{
  switch (type) {
  case rdString:
    return "REG_SZ";
  case rdExpandString:
    return "REG_EXPAND_SZ";
  case rdInteger:
    return "REG_DWORD";
  case rdBinary:
    return "REG_BINARY";
  case rdUnknown:
    break;
  }
  return "unknown";
}

} // namespace

TRegistry::TRegistry(TRootKey root) : FRoot(root) {}

void TRegistry::SetRootKey(TRootKey root)
{
  // The open path belongs to the old root, so it is dropped before the root changes. The keys in
  // FOpened stay, as they are kept apart by root.
  CloseKey();
  FRoot = root;
}

QStringList TRegistry::Resolve(const QString &key) const
{
  // With A\B open, "C" gives A, B, C and "\C" gives C alone. Empty parts are skipped, so an empty
  // key gives the open path itself.
  QStringList segments = key.startsWith(QLatin1Char('\\')) ? QStringList() : FCurrent;
  for (const QString &part : key.split(QLatin1Char('\\'), Qt::SkipEmptyParts))
    segments << part;
  return segments;
}

bool TRegistry::OpenKey(const QString &key, bool canCreate)
{
  std::lock_guard l(Hives().Lock());
  THive &hive = Hives().Hive(FRoot);
  QHash<QString, TOpenedKey> &opened = FOpened[FRoot == HKEY_LOCAL_MACHINE ? 1 : 0];
  // The cache serves paths opened while FCurrent is empty: below an open key the same text would
  // mean another key. A hit also needs the same hive and generation, because after a removal or a
  // reload the stored pointer may lead to a key that is gone.
  const bool fromRoot = FCurrent.isEmpty();
  if (fromRoot)
    if (const auto it = opened.constFind(key);
        it != opened.constEnd() && it->Found.Hive == &hive && it->Found.Generation == hive.Generation()) {
      FCurrent = it->Segments;
      FOpenKey = it->Found;
      FOpen = true;
      FReadOnly = false;
      return true;
    }
  // When the key is missing and may not be created, the return comes before any field is set, so
  // the key open until now stays open.
  const QStringList segments = Resolve(key);
  THiveKey *found = hive.Find(segments);
  if (!found) {
    if (!canCreate)
      return false;
    found = hive.Create(segments);
    Hives().Changed(FRoot);
  }
  FCurrent = segments;
  // The generation is read after Create, so the number kept matches the hive as it stands now.
  FOpenKey = {&hive, hive.Generation(), found};
  if (fromRoot) {
    if (opened.size() >= 64) // a program opens a few dozen keys by name; more are looked up as they come
      opened.clear();
    opened.insert(key, {FOpenKey, segments});
  }
  FOpen = true;
  FReadOnly = false;
  return true;
}

bool TRegistry::OpenKeyReadOnly(const QString &key)
{
  std::lock_guard l(Hives().Lock());
  const QStringList segments = Resolve(key);
  if (!Hives().Hive(FRoot).Find(segments))
    return false;
  FCurrent = segments;
  // No pointer is kept here; CurrentKey finds the key from FCurrent at the first read.
  FOpenKey = {};
  FOpen = true;
  FReadOnly = true;
  return true;
}

void TRegistry::CloseKey()
{
  FCurrent.clear();
  FOpenKey = {};
  FOpen = false;
  FReadOnly = false;
}

bool TRegistry::KeyExists(const QString &key) const
{
  std::lock_guard l(Hives().Lock());
  return Hives().Hive(FRoot).Find(Resolve(key)) != nullptr;
}

bool TRegistry::CreateKey(const QString &key)
{
  std::lock_guard l(Hives().Lock());
  THive &hive = Hives().Hive(FRoot);
  const QStringList segments = Resolve(key);
  // An existing key is not marked changed, so asking for it again causes no save. The open key
  // stays the same either way.
  if (!hive.Find(segments)) {
    hive.Create(segments);
    Hives().Changed(FRoot);
  }
  return true;
}

bool TRegistry::DeleteKey(const QString &key)
{
  std::lock_guard l(Hives().Lock());
  // A removal gives the hive a new generation, so this and other TRegistry objects look their keys
  // up again. FCurrent is not cleared: if it named the deleted key, CurrentKey then returns null.
  if (!Hives().Hive(FRoot).Remove(Resolve(key)))
    return false;
  Hives().Changed(FRoot);
  return true;
}

// Call it with the lock held and use the result under that same hold, since another thread may
// remove the key afterwards.
THiveKey *TRegistry::CurrentKey() const
{
  // No open key means the root, as with the registry functions the program was written against.
  THive &hive = Hives().Hive(FRoot);
  if (FOpenKey.Key && FOpenKey.Hive == &hive && FOpenKey.Generation == hive.Generation())
    return FOpenKey.Key;
  THiveKey *key = hive.Find(FCurrent);
  // A key that is gone leaves the entry empty, so the next call searches again and finds the key
  // if it has been created anew.
  FOpenKey = key ? TFoundKey{&hive, hive.Generation(), key} : TFoundKey{};
  return key;
}

bool TRegistry::ValueExists(const QString &name) const
{
  std::lock_guard l(Hives().Lock());
  const THiveKey *key = CurrentKey();
  return key && key->Value(name);
}

bool TRegistry::GetDataInfo(const QString &name, TRegDataInfo &info) const
{
  std::lock_guard l(Hives().Lock());
  const THiveKey *key = CurrentKey();
  const THiveValue *value = key ? key->Value(name) : nullptr;
  if (!value) {
    // The reset lets GetDataType return rdUnknown for a missing value without testing the result.
    info = TRegDataInfo();
    return false;
  }
  info.RegData = value->Type;
  info.DataSize = int(value->Data.size());
  // The stored text has no terminating zero: "ab" takes 4 bytes and is reported as 6.
  if (value->Type == rdString || value->Type == rdExpandString)
    info.DataSize += 2; // the terminating zero
  return true;
}

TRegDataType TRegistry::GetDataType(const QString &name) const
{
  TRegDataInfo info;
  GetDataInfo(name, info);
  return info.RegData;
}

int TRegistry::GetDataSize(const QString &name) const
{
  TRegDataInfo info;
  return GetDataInfo(name, info) ? info.DataSize : -1;
}

QStringList TRegistry::GetKeyNames() const
{
  std::lock_guard l(Hives().Lock());
  // The names come in the order of their folded forms, but with the case they were written in.
  QStringList names;
  if (const THiveKey *key = CurrentKey())
    for (const auto &[folded, sub] : key->SubKeys)
      names << sub->Name;
  return names;
}

QStringList TRegistry::GetValueNames() const
{
  std::lock_guard l(Hives().Lock());
  QStringList names;
  if (const THiveKey *key = CurrentKey())
    for (const auto &[folded, value] : key->Values)
      names << value.Name;
  return names;
}

bool TRegistry::HasSubKeys() const
{
  std::lock_guard l(Hives().Lock());
  const THiveKey *key = CurrentKey();
  return key && !key->SubKeys.empty();
}

bool TRegistry::DeleteValue(const QString &name)
{
  std::lock_guard l(Hives().Lock());
  if (FReadOnly)
    throw ERegistryException(QStringLiteral("Failed to delete value '%1': key opened read-only").arg(name));
  THiveKey *key = CurrentKey();
  if (!key)
    return false;
  const auto it = key->Values.find(THiveFoldedName(name).View());
  if (it == key->Values.end())
    return false;
  // Erasing a value moves no key, so FOpenKey stays good and the generation need not change.
  key->Values.erase(it);
  Hives().Changed(FRoot);
  return true;
}

// The reference points into the hive, so the caller must hold the lock until it has copied the
// data. A missing key or value raises the same exception as a wrong type.
const THiveValue &TRegistry::Existing(const QString &name, TRegDataType expected, bool orExpand) const
{
  const THiveKey *key = CurrentKey();
  const THiveValue *value = key ? key->Value(name) : nullptr;
  if (!value || (value->Type != expected && !(orExpand && value->Type == rdExpandString)))
    throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
  return *value;
}

QString TRegistry::ReadString(const QString &name) const
{
  std::lock_guard l(Hives().Lock());
  // Existing raises for a missing value, so absence is tested first. The outer lock keeps the
  // value from going away between the two calls.
  if (!ValueExists(name))
    return QString();
  const QByteArray &data = Existing(name, rdString, true).Data;
  return QString(reinterpret_cast<const QChar *>(data.constData()), data.size() / 2);
}

int TRegistry::ReadInteger(const QString &name) const
{
  std::lock_guard l(Hives().Lock());
  const QByteArray &data = Existing(name, rdInteger).Data;
  // The bytes are copied rather than read through a cast pointer, as the array promises no
  // alignment for an integer.
  qint32 v = 0;
  std::memcpy(&v, data.constData(), sizeof v);
  return v;
}

double TRegistry::ReadFloat(const QString &name) const
{
  std::lock_guard l(Hives().Lock());
  const QByteArray &data = Existing(name, rdBinary).Data;
  // Without this test a shorter value would make memcpy read past its end.
  if (data.size() != sizeof(double))
    throw ERegistryException(QStringLiteral("Invalid data size for '%1'").arg(name));
  double v = 0;
  std::memcpy(&v, data.constData(), sizeof v);
  return v;
}

QByteArray TRegistry::ReadBinaryData(const QString &name) const
{
  std::lock_guard l(Hives().Lock());
  return Existing(name, rdBinary).Data;
}

void TRegistry::Write(const QString &name, TRegDataType type, const QByteArray &data)
{
  std::lock_guard l(Hives().Lock());
  if (FReadOnly)
    throw ERegistryException(
        QStringLiteral("Failed to set data for '%1': key opened read-only (%2)").arg(name, QLatin1String(TypeName(type))));
  THiveKey *key = CurrentKey();
  if (!key)
    throw ERegistryException(QStringLiteral("Failed to set data for '%1': the key no longer exists").arg(name));
  // A new name gets an empty entry here, and its empty Name marks it as new below. Later writes
  // keep the first spelling: "Width" followed by "WIDTH" stays "Width".
  THiveValue &value = key->Values[HiveFold(name)];
  if (!value.Name.isEmpty() && value.Type == type && value.Data == data)
    return; // the value it holds already: nothing for the hive file to take
  if (value.Name.isEmpty())
    value.Name = name;
  value.Type = type;
  value.Data = data;
  Hives().Changed(FRoot);
}

void TRegistry::WriteString(const QString &name, const QString &value)
{
  // Two bytes per code unit, without the terminating zero; GetDataInfo adds that to the size it
  // reports.
  Write(name, rdString, QByteArray(reinterpret_cast<const char *>(value.utf16()), value.size() * 2));
}

void TRegistry::WriteExpandString(const QString &name, const QString &value)
{
  Write(name, rdExpandString, QByteArray(reinterpret_cast<const char *>(value.utf16()), value.size() * 2));
}

void TRegistry::WriteInteger(const QString &name, int value)
{
  // The fixed width makes the data 4 bytes whatever the size of int.
  const qint32 v = value;
  Write(name, rdInteger, QByteArray(reinterpret_cast<const char *>(&v), sizeof v));
}

void TRegistry::WriteFloat(const QString &name, double value)
{
  Write(name, rdBinary, QByteArray(reinterpret_cast<const char *>(&value), sizeof value));
}

void TRegistry::WriteBinaryData(const QString &name, const QByteArray &value)
{
  Write(name, rdBinary, value);
}

} // namespace tavrin
