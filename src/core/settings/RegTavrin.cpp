/*
 * Reads and writes typed settings in the user's registry hive, and expands one set of catalogue
 * rows twice: into a table that can be walked or searched, and into the property methods. A
 * property or a table row goes through SettingIO to a typed read or write, which opens its key on
 * the shared FReg and then touches the value. FReg has one current key, so opening the key and
 * using the value have to happen under one hold of the re-entrant lock. A read of a missing value
 * usually stores the default, while passwords pass through TPasswordProtection on their way in and
 * out. The remaining functions convert dates, build folder paths and copy the installed data files
 * and templates into the user's folders.
 */
#include "core/settings/RegTavrin.h"
#include "foundation/UserFolders.h"
#include "core/global/CoreWindows.h"

#include "core/settings/PasswordProtection.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace tavrin {

// The trailing backslash lets KeyPath append a relative key directly, and the leading one marks
// the result as absolute, so KeyPath leaves it unchanged when it is passed in again.
QString TRegTavrin::ProductKey()
{
  return QStringLiteral("\\Software\\Corvalenti Software\\Tavrin 7\\");
}

namespace {

// One reader and writer per type of the catalogue.
template <class Ty> struct SettingIO;

// The specialisations share one shape, Read(store, key, name, default) and Write(store, key, name,
// value), so the templates and macros below can use a type knowing only its tag. A new tag needs a
// specialisation here and a case in both ReadSetting and WriteSetting.
template <> struct SettingIO<settingtype::Text>
{
  static QString Read(TRegTavrin &s, const QString &k, const QString &v, const QString &d)
  {
    return s.ReadStringDef(k, v, d);
  }
  static void Write(TRegTavrin &s, const QString &k, const QString &v, const QString &x)
  {
    s.WriteStringValue(k, v, x);
  }
};

template <> struct SettingIO<settingtype::Password>
{
  // The default is ignored: a password that is missing reads as empty and no value is created for
  // it.
  static QString Read(TRegTavrin &s, const QString &k, const QString &v, const QString &) { return s.ReadPassword(k, v); }
  static void Write(TRegTavrin &s, const QString &k, const QString &v, const QString &x) { s.WritePassword(k, v, x); }
};

template <> struct SettingIO<settingtype::Flag>
{
  static bool Read(TRegTavrin &s, const QString &k, const QString &v, bool d) { return s.ReadBoolDef(k, v, d); }
  static void Write(TRegTavrin &s, const QString &k, const QString &v, bool x) { s.WriteBoolValue(k, v, x); }
};

template <> struct SettingIO<settingtype::Integer>
{
  static int Read(TRegTavrin &s, const QString &k, const QString &v, int d) { return s.ReadIntegerDef(k, v, d); }
  static void Write(TRegTavrin &s, const QString &k, const QString &v, int x) { s.WriteIntegerValue(k, v, x); }
};

template <> struct SettingIO<settingtype::Byte>
{
  // Only reading masks. A stored 300 comes back as 44 (300 - 256), while Write stores the number
  // as it was given.
  static int Read(TRegTavrin &s, const QString &k, const QString &v, int d) { return s.ReadIntegerDef(k, v, d) & 0xff; }
  static void Write(TRegTavrin &s, const QString &k, const QString &v, int x) { s.WriteIntegerValue(k, v, x); }
};

template <> struct SettingIO<settingtype::Cardinal>
{
  // The registry number is a signed int, so the value travels as the same 32 bits: 4294967295 is
  // stored as -1 and the cast on reading turns it back.
  static quint32 Read(TRegTavrin &s, const QString &k, const QString &v, quint32 d)
  {
    return quint32(s.ReadIntegerDef(k, v, int(d)));
  }
  static void Write(TRegTavrin &s, const QString &k, const QString &v, quint32 x) { s.WriteIntegerValue(k, v, int(x)); }
};

// Colours are stored exactly as Cardinal values; the separate tag only keeps the two types apart
// in the catalogue.
template <> struct SettingIO<settingtype::Colour> : SettingIO<settingtype::Cardinal>
{
};

template <> struct SettingIO<settingtype::DateTime>
{
  static double Read(TRegTavrin &s, const QString &k, const QString &v, double d) { return s.ReadFloatDef(k, v, d); }
  static void Write(TRegTavrin &s, const QString &k, const QString &v, double x) { s.WriteFloatValue(k, v, x); }
};

// Declared ahead because the two templates below call it with arguments that do not depend on
// their type parameter, so the name must be known where they are defined.
QString CatalogueValueName(const TSettingRow &row);

// The row's default is computed on each call, even when a stored value makes it unnecessary.
template <class Ty> QVariant ReadAsVariant(TRegTavrin &s, const TSettingRow &row)
{
  using T = typename Ty::T;
  return QVariant::fromValue(
      SettingIO<Ty>::Read(s, row.KeyPath(), CatalogueValueName(row), row.Default().template value<T>()));
}

// QVariant::value gives a default-constructed T when the variant is invalid or cannot be
// converted, so such a value is written as 0, false or empty text rather than refused.
template <class Ty> void WriteFromVariant(TRegTavrin &s, const TSettingRow &row, const QVariant &value)
{
  SettingIO<Ty>::Write(s, row.KeyPath(), CatalogueValueName(row), value.template value<typename Ty::T>());
}

// The order of the includes fixes the order of Catalogue(), and #Name is the text that FindSetting
// searches for. The default is wrapped in a lambda without captures so that it is evaluated when
// asked for, not while the table is being built.
const TSettingRow Rows[] = {
#define TAVRIN_SETTING(Name, Kind, Type, Key, Value, Default)                                                  \
  {#Name, TSettingKind::Kind, TSettingType::Type, Key, Value,                                                  \
   []() -> QVariant { return QVariant::fromValue(settingtype::Type::T(Default)); }},
#include "core/settings/RegTavrinCatalogueApplication.inc"
#include "core/settings/RegTavrinCatalogueBrowsers.inc"
#include "core/settings/RegTavrinCatalogueDatabase.inc"
#include "core/settings/RegTavrinCatalogueDevices.inc"
#include "core/settings/RegTavrinCatalogueMainWindow.inc"
#include "core/settings/RegTavrinCataloguePlayer.inc"
#include "core/settings/RegTavrinCatalogueTags.inc"
#include "core/settings/RegTavrinCatalogueTools.inc"
#undef TAVRIN_SETTING
};

} // namespace

namespace {

// Entry i belongs to row i of Rows; CatalogueNames relies on this when it turns a row's address
// into an index.
struct TCatalogueNames
{
  QString Path, Value;
};

// The catalogue's paths and value names, made once: every read of a setting asks for both (a window such as
// the options dialog reads hundreds at a time). Null for a row that is not the catalogue's.
const TCatalogueNames *CatalogueNames(const TSettingRow &row)
{
  // A function-local static is initialised once even when several threads arrive together, and it
  // is only read afterwards, so no lock is needed here.
  static const std::vector<TCatalogueNames> names = [] {
    std::vector<TCatalogueNames> v;
    // The path is made with TRegTavrin::KeyPath and not with r.KeyPath(), which would call
    // CatalogueNames again while this static is still being initialised.
    for (const TSettingRow &r : TRegTavrin::Catalogue())
      v.push_back({TRegTavrin::KeyPath(r.Key), r.ValueName()});
    return v;
  }();
  const std::span<const TSettingRow> rows = TRegTavrin::Catalogue();
  // A plain < on pointers into different arrays has no specified result; std::less gives a total
  // order, so the range test also holds for a row that lives elsewhere, such as a copy.
  const std::less<const TSettingRow *> before;
  if (!before(&row, rows.data()) && before(&row, rows.data() + rows.size()))
    return &names[size_t(&row - rows.data())];
  return nullptr;
}

// For a copied row the name is built afresh, so the caller gets the same text whether or not the
// row lies in the table.
QString CatalogueValueName(const TSettingRow &row)
{
  const TCatalogueNames *names = CatalogueNames(row);
  return names ? names->Value : row.ValueName();
}

} // namespace

QString TSettingRow::KeyPath() const
{
  const TCatalogueNames *names = CatalogueNames(*this);
  return names ? names->Path : TRegTavrin::KeyPath(Key);
}

// A key with a leading backslash is taken as absolute and returned as it is; "Preferences\Plugins"
// gets the product key in front.
QString TRegTavrin::KeyPath(const QString &key)
{
  if (key.startsWith(QLatin1Char('\\')))
    return key;
  return ProductKey() + key;
}

std::span<const TSettingRow> TRegTavrin::Catalogue()
{
  return Rows;
}

namespace {

// The catalogue's rows ordered by name (the first of equal names first), made once: a look-up by name is a
// binary search, not a walk over every row.
const std::vector<const TSettingRow *> &RowsByName()
{
  // Pointers are sorted, not rows, because the position of a row in Rows is what CatalogueNames
  // uses to find its texts.
  static const std::vector<const TSettingRow *> byName = [] {
    std::vector<const TSettingRow *> v;
    v.reserve(std::size(Rows));
    for (const TSettingRow &row : Rows)
      v.push_back(&row);
    std::stable_sort(v.begin(), v.end(),
                     [](const TSettingRow *a, const TSettingRow *b) { return std::strcmp(a->Name, b->Name) < 0; });
    return v;
  }();
  return byName;
}

} // namespace

// The result points into the static table, so it stays valid for the life of the program and must
// not be deleted. An unknown name gives null.
const TSettingRow *TRegTavrin::FindSetting(QStringView name)
{
  const auto &byName = RowsByName();
  // The predicate has to say "row sorts before the name", which is the same as the name comparing
  // greater than the row. The comparison is case-sensitive, matching the strcmp order the list was
  // sorted by.
  const auto it = std::lower_bound(byName.begin(), byName.end(), name, [](const TSettingRow *row, QStringView n) {
    return n.compare(QLatin1String(row->Name)) > 0;
  });
  // lower_bound gives the first row that is not before the name, which may be a different, later
  // one, so equality still has to be checked.
  if (it != byName.end() && name == QLatin1String((*it)->Name))
    return *it;
  return nullptr;
}

QVariant TRegTavrin::ReadSetting(const TSettingRow &row)
{
  // A typed read such as ReadStringDef would create the key and store the table's default, which
  // is not the real default of a Derived or Custom row. The test therefore uses a separate
  // registry object opened read-only, and a missing value ends here with an invalid QVariant.
  if (row.Kind != TSettingKind::Plain) {
    // The default of such a row is computed by its own reader; here only what is stored is read.
    std::lock_guard l(Lock());
    TRegistry reg(HKEY_CURRENT_USER);
    if (!reg.OpenKeyReadOnly(row.KeyPath()) || !reg.ValueExists(CatalogueValueName(row)))
      return QVariant();
  }
  // There is no default label, so a compiler that checks switches over enums can report a newly
  // added type that has no case.
  switch (row.Type) {
  case TSettingType::Text:
    return ReadAsVariant<settingtype::Text>(*this, row);
  case TSettingType::Flag:
    return ReadAsVariant<settingtype::Flag>(*this, row);
  case TSettingType::Integer:
    return ReadAsVariant<settingtype::Integer>(*this, row);
  case TSettingType::Byte:
    return ReadAsVariant<settingtype::Byte>(*this, row);
  case TSettingType::Cardinal:
    return ReadAsVariant<settingtype::Cardinal>(*this, row);
  case TSettingType::Colour:
    return ReadAsVariant<settingtype::Colour>(*this, row);
  case TSettingType::DateTime:
    return ReadAsVariant<settingtype::DateTime>(*this, row);
  case TSettingType::Password:
    return ReadAsVariant<settingtype::Password>(*this, row);
  }
  return QVariant();
}

// The row's Kind is not looked at: a Custom row is written straight to its value, without passing
// through its hand-written setter. An invalid QVariant from ReadSetting should not be handed back
// here, since it would be stored as zero or empty.
void TRegTavrin::WriteSetting(const TSettingRow &row, const QVariant &value)
{
  switch (row.Type) {
  case TSettingType::Text:
    return WriteFromVariant<settingtype::Text>(*this, row, value);
  case TSettingType::Flag:
    return WriteFromVariant<settingtype::Flag>(*this, row, value);
  case TSettingType::Integer:
    return WriteFromVariant<settingtype::Integer>(*this, row, value);
  case TSettingType::Byte:
    return WriteFromVariant<settingtype::Byte>(*this, row, value);
  case TSettingType::Cardinal:
    return WriteFromVariant<settingtype::Cardinal>(*this, row, value);
  case TSettingType::Colour:
    return WriteFromVariant<settingtype::Colour>(*this, row, value);
  case TSettingType::DateTime:
    return WriteFromVariant<settingtype::DateTime>(*this, row, value);
  case TSettingType::Password:
    return WriteFromVariant<settingtype::Password>(*this, row, value);
  }
}

// The properties: the plain read of every row, the reader of Plain rows, the writer of Plain and Derived rows.
#define TAVRIN_READER_Plain(Name, Type)                                                                        \
  settingtype::Type::T TRegTavrin::Name() { return ReadDefault_##Name(); }
// Expands to nothing, so the property's reader must be defined by hand; the class declares it for
// any kind of row, and a use without a definition fails at link time.
#define TAVRIN_READER_Derived(Name, Type)
#define TAVRIN_READER_Custom(Name, Type)
#define TAVRIN_WRITER_Plain(Name, Type, Key, Value)                                                            \
  void TRegTavrin::Set##Name(const settingtype::Type::T &value)                                                \
  {                                                                                                            \
    SettingIO<settingtype::Type>::Write(*this, KeyPath(Key), QStringLiteral(Value), value);                    \
  }
// A Derived row differs from a Plain one only in how its default is found when reading, so both
// share the same generated writer.
#define TAVRIN_WRITER_Derived TAVRIN_WRITER_Plain
#define TAVRIN_WRITER_Custom(Name, Type, Key, Value)
// Pasting Kind onto the macro names picks what is generated. A Plain row X yields ReadDefault_X, X
// and SetX; a Derived row yields ReadDefault_X and SetX; a Custom row yields only ReadDefault_X.
#define TAVRIN_SETTING(Name, Kind, Type, Key, Value, Default)                                                  \
  settingtype::Type::T TRegTavrin::ReadDefault_##Name()                                                        \
  {                                                                                                            \
    return SettingIO<settingtype::Type>::Read(*this, KeyPath(Key), QStringLiteral(Value),                      \
                                              settingtype::Type::T(Default));                                  \
  }                                                                                                            \
  TAVRIN_READER_##Kind(Name, Type) TAVRIN_WRITER_##Kind(Name, Type, Key, Value)
#include "core/settings/RegTavrinCatalogueApplication.inc"
#include "core/settings/RegTavrinCatalogueBrowsers.inc"
#include "core/settings/RegTavrinCatalogueDatabase.inc"
#include "core/settings/RegTavrinCatalogueDevices.inc"
#include "core/settings/RegTavrinCatalogueMainWindow.inc"
#include "core/settings/RegTavrinCataloguePlayer.inc"
#include "core/settings/RegTavrinCatalogueTags.inc"
#include "core/settings/RegTavrinCatalogueTools.inc"
#undef TAVRIN_SETTING

// A standard exception during this set-up is shown through ErrorBox and goes no further, so the
// object is still constructed and later calls open their keys themselves.
TRegTavrin::TRegTavrin(QObject *owner) : QObject(owner), FReg(std::make_unique<TRegistry>(HKEY_CURRENT_USER))
{
  std::lock_guard l(Lock());
  try {
    const QString colors = KeyPath(QStringLiteral("Preferences\\Colors"));
    FReg->CreateKey(KeyPath(QStringLiteral("Preferences\\Plugins")));
    try {
      OpenOrCreateKey(colors);
      const struct {
        const char *name;
        int colour;
      // Colours as $BBGGRR: files without tags are pink (#FF99CC), as the start-up check and the options dialog
      // give it; this runs before them, so what is written here is what a new user sees.
      } defaults[] = {{"cTagsMP3", 0xFFFFFF}, {"cNoTagsMP3", 0xCC99FF}, {"cEvenRows", 0xFFFFFF}, {"cOddRows", 0xFAFAFA}};
      // Only missing colours are written, so colours the user has chosen survive each new
      // construction of the store.
      for (const auto &d : defaults)
        if (!FReg->ValueExists(QLatin1String(d.name)))
          FReg->WriteInteger(QLatin1String(d.name), d.colour);
    } catch (...) {
      // The key is closed before the exception moves on to the outer handler, so FReg is not left
      // standing on the colours key.
      FReg->CloseKey();
      throw;
    }
    FReg->CloseKey();
  } catch (const std::exception &e) {
    ErrorBox(QStringLiteral("Error starting registry. Message: ") + QString::fromUtf8(e.what()));
  }
}

TRegTavrin::~TRegTavrin()
{
  {
    std::lock_guard l(Lock());
    FReg->CloseKey();
  }
  // Destructors are noexcept by default, so an exception leaving Flush would end the program; it
  // is logged instead.
  try {
    TRegistryHives::Instance().Flush();
  } catch (const Exception &e) {
    qWarning("%s", e.what());
  }
}

// Makes key the current key of FReg, replacing whatever was open, and raises ERegistryException
// when that fails. It takes no lock itself: the caller must hold Lock() from before this call
// until it has finished with the value, or another thread could move FReg to a different key in
// between.
void TRegTavrin::OpenOrCreateKey(const QString &key)
{
  FReg->CloseKey();
  FReg->SetRootKey(HKEY_CURRENT_USER);
  if (!FReg->OpenKey(key, true))
    throw ERegistryException(QStringLiteral("Failed to create key %1").arg(key));
}

// The new object has no key open, so OpenOrCreateKey must run before the next value access.
// References obtained earlier from Registry() are dangling after this call.
void TRegTavrin::RecreateRegistry()
{
  std::lock_guard l(Lock());
  try {
    FReg->CloseKey();
  } catch (...) {
    // the store is reopened below whatever closing said
  }
  FReg = std::make_unique<TRegistry>(HKEY_CURRENT_USER);
}

// Only ERegistryException is turned into the default; other exceptions pass through. After such a
// failure FReg is a fresh object without an open key, so a caller must not go on using the key it
// had opened.
template <class F> auto TRegTavrin::Guarded(const QString &key, F &&read, decltype(read()) def) -> decltype(read())
{
  // Caller holds the lock. A missing value gets the default written (a failure of that write reaches the
  // caller); a registry error while reading gives the default and leaves the value alone.
  try {
    return read();
  } catch (const ERegistryException &) {
    RecreateRegistry();
    Q_UNUSED(key);
    return def;
  }
}

// A first read is also a write: it creates the key and stores def. From then on the stored text
// decides, even if a later call passes another default.
QString TRegTavrin::ReadStringDef(const QString &key, const QString &name, const QString &def)
{
  std::lock_guard l(Lock());
  OpenOrCreateKey(key);
  if (!FReg->ValueExists(name)) {
    FReg->WriteString(name, def);
    return def;
  }
  return Guarded(key, [&] { return FReg->ReadString(name); }, def);
}

int TRegTavrin::ReadIntegerDef(const QString &key, const QString &name, int def)
{
  std::lock_guard l(Lock());
  OpenOrCreateKey(key);
  if (!FReg->ValueExists(name)) {
    FReg->WriteInteger(name, def);
    return def;
  }
  return Guarded(key, [&] { return FReg->ReadInteger(name); }, def);
}

double TRegTavrin::ReadFloatDef(const QString &key, const QString &name, double def)
{
  std::lock_guard l(Lock());
  OpenOrCreateKey(key);
  if (!FReg->ValueExists(name)) {
    FReg->WriteFloat(name, def);
    return def;
  }
  return Guarded(key, [&] { return FReg->ReadFloat(name); }, def);
}

// True means a number above zero: text " 1 " and the integer 5 give true, while "0", "yes" and -1
// give false.
bool TRegTavrin::ReadBoolDef(const QString &key, const QString &name, bool def)
{
  std::lock_guard l(Lock());
  OpenOrCreateKey(key);
  TRegDataInfo info; // whether the value exists and its type, in one look-up
  if (!FReg->GetDataInfo(name, info)) {
    FReg->WriteBool(name, def);
    return def;
  }
  return Guarded(
      key,
      [&] {
        qint64 number = 0;
        switch (info.RegData) {
        case rdString:
          // Text that is not a whole number counts as 0.
          number = FReg->ReadString(name).trimmed().toLongLong();
          break;
        case rdInteger:
          number = FReg->ReadInteger(name);
          break;
        // A value of any other type leaves number at 0 and so reads as false, not as def.
        default:
          break;
        }
        return number > 0;
      },
      def);
}

// A missing value gives a null string and nothing is written. The binary read is not wrapped in
// Guarded, so a registry exception from it reaches the caller.
QString TRegTavrin::ReadBinaryAsString(const QString &key, const QString &name)
{
  std::lock_guard l(Lock());
  OpenOrCreateKey(key);
  if (!FReg->ValueExists(name))
    return QString();
  const QByteArray bytes = FReg->ReadBinaryData(name);
  // Each byte becomes the character with the same code, 0xE9 giving U+00E9. The cast to uchar
  // matters where char is signed, since a byte from 0x80 up would otherwise be a negative number.
  QString text(bytes.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < bytes.size(); ++i)
    text[i] = QChar(uchar(bytes.at(i)));
  return text;
}

// The write may run twice, so it must be repeatable. It must also reach the registry through the
// FReg member at the time of the call, as the lambdas below do, because the object is replaced
// between the two attempts. A second failure goes to the caller.
template <class F> void TRegTavrin::WriteWithRetry(const QString &key, F &&write)
{
  std::lock_guard l(Lock());
  try {
    OpenOrCreateKey(key);
    write();
  } catch (const std::exception &) {
    RecreateRegistry();
    OpenOrCreateKey(key);
    write();
  }
}

void TRegTavrin::WriteStringValue(const QString &key, const QString &name, const QString &value)
{
  WriteWithRetry(key, [&] { FReg->WriteString(name, value); });
}

void TRegTavrin::WriteIntegerValue(const QString &key, const QString &name, int value)
{
  WriteWithRetry(key, [&] { FReg->WriteInteger(name, value); });
}

void TRegTavrin::WriteFloatValue(const QString &key, const QString &name, double value)
{
  WriteWithRetry(key, [&] { FReg->WriteFloat(name, value); });
}

void TRegTavrin::WriteBoolValue(const QString &key, const QString &name, bool value)
{
  WriteWithRetry(key, [&] { FReg->WriteBool(name, value); });
}

void TRegTavrin::WriteStringAsBinary(const QString &key, const QString &name, const QString &value)
{
  // One byte per character, its low 8 bits: the old coding, kept for values that other code stores so.
  QByteArray bytes(value.size(), Qt::Uninitialized);
  // U+00E9 survives the way back through ReadBinaryAsString, but U+0416 is cut to 0x16; characters
  // above U+00FF are not preserved.
  for (qsizetype i = 0; i < value.size(); ++i)
    bytes[i] = char(value.at(i).unicode() & 0xff);
  WriteWithRetry(key, [&] { FReg->WriteBinaryData(name, bytes); });
}

// Dropping empty parts and folding case makes "\A\\B\" and "a\b" with the name "Pwd" both give
// "a\b\pwd". Protect and Unprotect must receive the same account, so a change to this formula
// would cut off passwords already kept under the old text.
QString TRegTavrin::PasswordAccount(const QString &key, const QString &name)
{
  // One account per value, whatever the spelling of the key path.
  QStringList parts = key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
  parts << name;
  return parts.join(QLatin1Char('\\')).toCaseFolded();
}

QString TRegTavrin::ReadPassword(const QString &key, const QString &name)
{
  std::lock_guard l(Lock());
  OpenOrCreateKey(key);
  // The type tells the stored forms apart: text is a clear password and binary is a form for
  // Unprotect. A missing value, or one of another type, matches neither branch and gives an empty
  // password.
  const TRegDataType type = FReg->GetDataType(name);
  QString password;
  bool migrate = false;
  if (type == rdString || type == rdExpandString) {
    password = FReg->ReadString(name); // left in clear by an earlier version
    migrate = true;
  } else if (type == rdBinary) {
    const QByteArray stored = FReg->ReadBinaryData(name);
    password = TPasswordProtection::Unprotect(stored, PasswordAccount(key, name));
    migrate = !TPasswordProtection::IsCurrentForm(stored);
  }
  // Only a password that was read is written back in the current form, and only when it can be sealed: a
  // migration never replaces a stored value with nothing.
  if (migrate && !password.isEmpty()) {
    // WritePassword takes the lock again, which works because the mutex is recursive. If sealing
    // fails, the password just read is still returned.
    try {
      WritePassword(key, name, password);
    } catch (const Exception &e) {
      qWarning("A stored password stays in its old form: %s", qUtf8Printable(e.Message()));
    }
  }
  return password;
}

void TRegTavrin::WritePassword(const QString &key, const QString &name, const QString &value)
{
  // Sealing comes before the registry is touched, so when Protect raises, the value stored earlier
  // is still in place.
  const QByteArray stored = TPasswordProtection::Protect(value, PasswordAccount(key, name));
  WriteWithRetry(key, [&] { FReg->WriteBinaryData(name, stored); });
}

// Unlike ReadIntegerDef, a missing value gives 0 without being written, so asking about a panel
// leaves no value behind.
int TRegTavrin::ReadStateVariable(const QString &name)
{
  std::lock_guard l(Lock());
  OpenOrCreateKey(KeyPath(QStringLiteral("Preferences")));
  if (!FReg->ValueExists(name))
    return 0;
  return Guarded(QString(), [&] { return FReg->ReadInteger(name); }, 0);
}

// A state written under the name "x" is read back with ReadStateVariable("state_x").
void TRegTavrin::WriteStateVariable(const QString &name, quint8 state)
{
  WriteIntegerValue(KeyPath(QStringLiteral("Preferences")), QStringLiteral("state_") + name, state);
}

bool TRegTavrin::DoNotShowAgain(const QString &key)
{
  std::lock_guard l(Lock());
  const QString path = key.startsWith(QLatin1Char('\\')) ? key : QLatin1Char('\\') + key;
  const QString flag = QStringLiteral("Do Not Show First Page");
  FReg->CloseKey();
  FReg->SetRootKey(HKEY_CURRENT_USER);
  // The key is opened without creating it, so asking about an unknown wizard leaves no key behind
  // and answers false. A key that exists without the flag answers true.
  if (!FReg->OpenKey(path, false))
    return false;
  if (!FReg->ValueExists(flag))
    return true;
  // The flag is known to exist at this point, so ReadBoolDef has no default to write and is used
  // for its reading of text and numbers.
  return ReadBoolDef(path, flag, true);
}

void TRegTavrin::SetDoNotShowAgain(const QString &key, bool value)
{
  const QString path = key.startsWith(QLatin1Char('\\')) ? key : QLatin1Char('\\') + key;
  WriteBoolValue(path, QStringLiteral("Do Not Show First Page"), value);
}

double TRegTavrin::DateTimeToDays(const QDateTime &when)
{
  static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
  const QDateTime local = when.toLocalTime();
  // Days are counted between calendar dates, not from elapsed milliseconds, so a local day of 23
  // or 25 hours still counts as one. 1899-12-31 06:00 gives 1.25, and 1899-12-29 06:00 gives
  // -1.25.
  const qint64 days = epoch.date().daysTo(local.date());
  const double fraction = local.time().msecsSinceStartOfDay() / 86400000.0;
  // Before the epoch the fraction still counts forward from midnight, as the stored form has it.
  return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

QDateTime TRegTavrin::DaysToDateTime(double days)
{
  // Rounding goes towards zero on both sides of the epoch, the inverse of DateTimeToDays: -1.25
  // splits into day -1 and fraction 0.25, which is 1899-12-29 06:00. Using floor for negative
  // numbers would give day -2 and 0.75.
  const double whole = days >= 0 ? std::floor(days) : std::ceil(days);
  const double fraction = std::abs(days - whole);
  const QDate date = QDate(1899, 12, 30).addDays(qint64(whole));
  return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(std::llround(fraction * 86400000.0)) % 86400000));
}

QString TRegTavrin::TrimDir(const QString &dir)
{
  // An empty text stays empty: "/" would name the root of the file system.
  if (dir.isEmpty() || dir.endsWith(QLatin1Char('/')))
    return dir;
  return dir + QLatin1Char('/');
}

// Finds the text for a number in lines of the form "text=number"; the first match wins and no
// match gives a null string. The part after the first "=" is compared as text, so 7 matches
// "Low=7" but not "Low=07" or "Low= 7".
QString TRegTavrin::getStrValue(int number, const QStringList &lines)
{
  const QString wanted = QString::number(number);
  for (const QString &line : lines) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq >= 0 && line.mid(eq + 1) == wanted)
      return line.left(eq);
  }
  return QString();
}

QString TRegTavrin::GetUserBasePath(bool rootOnly) { return UserBasePath(rootOnly); }

QString TRegTavrin::GetBasePath()
{
  return TrimDir(TRegistryHives::MachineDir() + QStringLiteral("/data")) + QStringLiteral("Corvalenti Software/Tavrin 7/");
}

QString TRegTavrin::GetTavrinDataPath() { return TavrinDataPath(); }

// Reads the machine hive through its own registry object, since the typed readers are bound to the
// user's hive and would write a missing value. A missing key, a missing value or a registry error
// while reading all give 0.
int TRegTavrin::GetBuildType()
{
  TRegistry reg(HKEY_LOCAL_MACHINE);
  if (!reg.OpenKeyReadOnly(QStringLiteral("\\SOFTWARE\\Corvalenti Software\\Tavrin 7\\Preferences")))
    return 0;
  try {
    return reg.ValueExists(QStringLiteral("BuildType")) ? reg.ReadInteger(QStringLiteral("BuildType")) : 0;
  } catch (const ERegistryException &) {
    return 0;
  }
}

QString TRegTavrin::GetTavrinPath()
{
  return TRegistryHives::ProgramFolder();
}

namespace {

// The installation may spell its folders "Data" or "data"; the user's folders take the first spelling.
QString ExistingSpelling(const QString &base, const QString &name)
{
  // The spelling as given is preferred, then the lower-case one; an empty result means neither
  // folder exists. The result ends with "/", so callers can append a file name directly.
  if (QFileInfo(base + name).isDir())
    return base + name + QLatin1Char('/');
  const QString lower = base + name.toLower();
  return QFileInfo(lower).isDir() ? lower + QLatin1Char('/') : QString();
}

// Copies without ever replacing: a file that exists (or appears meanwhile) is left alone.
void CopyIfMissing(const QString &from, const QString &to)
{
  if (QFileInfo::exists(to))
    return;
  // QFile::copy does not create folders, so without this step a file in a subfolder that does not
  // exist yet would not be copied.
  QDir().mkpath(QFileInfo(to).absolutePath());
  QFile::copy(from, to); // refuses to overwrite
}

} // namespace

void TRegTavrin::EnsureDataFiles()
{
  const QString userBase = GetUserBasePath(false);
  const QString userTemplates = userBase + QStringLiteral("Templates/");
  // Taken on entry, before anything is copied, so it tells whether the user already had a
  // templates folder.
  const bool hadTemplates = QFileInfo(userTemplates).isDir();

  const QString dataSource = ExistingSpelling(GetBasePath(), QStringLiteral("Data"));
  if (!dataSource.isEmpty()) {
    const QString target = GetTavrinDataPath();
    QDir().mkpath(target);
    // Only files directly in the data folder are listed; subfolders are not followed, unlike the
    // templates further down.
    const QFileInfoList files = QDir(dataSource).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo &file : files)
      if (file.fileName().compare(QStringLiteral("systemdb2007.dat"), Qt::CaseInsensitive) != 0)
        CopyIfMissing(file.filePath(), target + file.fileName());
  }

  // Templates are copied only when the folder did not exist at all, so one the user has deleted
  // does not come back. Data files, in contrast, are filled in again on each call when missing.
  if (hadTemplates)
    return;
  const QString templateSource = ExistingSpelling(GetBasePath(), QStringLiteral("Templates"));
  if (templateSource.isEmpty())
    return;
  QDirIterator it(templateSource, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString from = it.next();
    // The path relative to the source keeps the folder structure: "A/x.htm" below the installed
    // templates lands as "A/x.htm" below the user's.
    CopyIfMissing(from, userTemplates + QDir(templateSource).relativeFilePath(from));
  }
}

void TRegTavrin::ErrorBox(const QString &text) { CoreWindows().ShowErrorBox(text); }

} // namespace tavrin
