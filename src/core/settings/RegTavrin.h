#pragma once

#include "platform/registry/Registry.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <mutex>
#include <span>

class QWidget;

namespace tavrin {

class TIntegerList;

// The C++ type of each Type of the catalogue rows (see RegTavrinCatalogue*.inc).
namespace settingtype {
struct Text
{
  using T = QString;
};
struct Flag
{
  using T = bool;
};
struct Integer
{
  using T = int;
};
struct Byte
{
  using T = int; // the low 8 bits of the stored number
};
struct Cardinal
{
  using T = quint32;
};
struct Colour
{
  using T = quint32; // 0x00BBGGRR
};
struct DateTime
{
  using T = double; // days since 1899-12-30, time of day as the fraction
};
struct Password
{
  using T = QString; // stored protected
};
} // namespace settingtype

enum class TSettingKind { Plain, Derived, Custom };
enum class TSettingType { Text, Flag, Integer, Byte, Cardinal, Colour, DateTime, Password };

// One row of the settings catalogue, for code that walks every setting (the settings dump, tests).
struct TSettingRow
{
  const char *Name;
  TSettingKind Kind;
  TSettingType Type;
  const char *Key; // as in the table: below the product key, or absolute with a leading backslash
  const char *Value;
  QVariant (*Default)(); // the row's default; derived defaults are computed by the property's own reader

  QString KeyPath() const;
  QString ValueName() const { return QString::fromLatin1(Value); }
};

// The typed settings store over the registry (user's hive). Every read and write goes to the registry at that
// moment and holds the registry's re-entrant lock for its whole duration, so it may be used from any thread.
//
// The properties come from the catalogue rows. For a row TAVRIN_SETTING(Name, Kind, Type, ...) the store has
//   T Name();                     the reader (hand-written for Derived and Custom rows)
//   void SetName(const T &value); the writer (hand-written for Custom rows)
//   T ReadDefault_Name();         the plain read of the row: its default is written back when missing
// where T is settingtype::Type::T.
class TRegTavrin : public QObject
{
public:
  explicit TRegTavrin(QObject *owner = nullptr);
  ~TRegTavrin() override;

  // "\Software\Corvalenti Software\Tavrin 7\"
  static QString ProductKey();
  // A key of the catalogue resolved to an absolute key path.
  static QString KeyPath(const QString &key);
  static QString KeyPath(const char *key) { return KeyPath(QString::fromLatin1(key)); }

  TRegistry &Registry() { return *FReg; }
  std::recursive_mutex &Lock() { return TRegistryHives::Instance().Lock(); }

  // Typed access. Readers write the default when the value is missing and give the default (leaving the value
  // as it is) when it has the wrong type or size. Writers retry once with a fresh registry object.
  QString ReadStringDef(const QString &key, const QString &name, const QString &def);
  int ReadIntegerDef(const QString &key, const QString &name, int def);
  double ReadFloatDef(const QString &key, const QString &name, double def);
  bool ReadBoolDef(const QString &key, const QString &name, bool def);
  QString ReadBinaryAsString(const QString &key, const QString &name);
  void WriteStringValue(const QString &key, const QString &name, const QString &value);
  void WriteIntegerValue(const QString &key, const QString &name, int value);
  void WriteFloatValue(const QString &key, const QString &name, double value);
  void WriteBoolValue(const QString &key, const QString &name, bool value);
  void WriteStringAsBinary(const QString &key, const QString &name, const QString &value);
  // Passwords: stored protected (Secret Service or encrypted); clear text and the old form are read and
  // rewritten protected at once. A missing value reads empty and is not created.
  QString ReadPassword(const QString &key, const QString &name);
  void WritePassword(const QString &key, const QString &name, const QString &value);
  void OpenOrCreateKey(const QString &key);
  void RecreateRegistry();

  // The catalogue, in the order of its files.
  static std::span<const TSettingRow> Catalogue();
  static const TSettingRow *FindSetting(QStringView name);
  // The plain read and write of a row (as ReadDefault_<Name> and the generated writer do). For a Derived or
  // Custom row, whose default its own reader computes, a missing value reads as an invalid QVariant and nothing
  // is written.
  QVariant ReadSetting(const TSettingRow &row);
  void WriteSetting(const TSettingRow &row, const QVariant &value);

#define TAVRIN_SETTING(Name, Kind, Type, Key, Value, Default)                                                  \
  settingtype::Type::T Name();                                                                                 \
  void Set##Name(const settingtype::Type::T &value);                                                           \
  settingtype::Type::T ReadDefault_##Name();
#include "core/settings/RegTavrinCatalogueApplication.inc"
#include "core/settings/RegTavrinCatalogueBrowsers.inc"
#include "core/settings/RegTavrinCatalogueDatabase.inc"
#include "core/settings/RegTavrinCatalogueDevices.inc"
#include "core/settings/RegTavrinCatalogueMainWindow.inc"
#include "core/settings/RegTavrinCataloguePlayer.inc"
#include "core/settings/RegTavrinCatalogueTags.inc"
#include "core/settings/RegTavrinCatalogueTools.inc"
#undef TAVRIN_SETTING

  // State of collapsible panels of the HTML views. The reader takes the value named exactly so; the writer
  // stores "state_" + name.
  int ReadStateVariable(const QString &name);
  void WriteStateVariable(const QString &name, quint8 state);
  // The "Do Not Show First Page" flag of a wizard key (relative to the root of the user's hive).
  bool DoNotShowAgain(const QString &key);
  void SetDoNotShowAgain(const QString &key, bool value);

  // Small lists kept in one value: main-toolbar buttons of a view with their caption flags, the levels below a
  // music explorer root, the size of a form (by its object name), the picture exclude list.
  void GetToolbarData(int view, TIntegerList &ids, TIntegerList &captions);
  void SetToolbarData(int view, const TIntegerList &ids, const TIntegerList &captions);
  void GetMusicLibraryNodeContents(int rootType, TIntegerList &list);
  void SetMusicLibraryNodeContents(int rootType, const TIntegerList &list);
  void SetFormDimensions(QWidget *form);
  void StoreFormDimensions(QWidget *form);
  void GetDBPicsExcludeListAsList(QStringList &list);
  QString GetDBPicsExcludeListAsText();
  int GetTrackFilterHeight();

  // Derived defaults and the template folders.
  QString GetDefaultTemplateRoot();
  void CreateDefaultTemplateFolders(const QString &root);
  QString ExtractDefaultTagEditorTemplate();
  void SetDefaultTempPath();
  static QString GetMyPicturesPath();
  // The template kind folders below the template root, in the order they are created.
  static const QStringList &TemplateKindFolders();
  // A built-in template of the program's resources (type and name compare without regard to case).
  static QByteArray BuiltInTemplate(const QString &type, const QString &name);
  // A template setting with a built-in fallback: when the stored file is missing, the default file
  // (template root + kind folder + file name) is written from the built-in template and stored by the setter.
  QString TemplateSetting(const QString &stored, const QString &kindFolder, const QString &fileName,
                          const QString &resType, const QString &resName,
                          const std::function<void(const QString &)> &store);
  // A folder setting whose value is created as a folder (with parents) when it does not exist.
  QString EnsuredFolder(const QString &folder);
  // A folder setting: an empty value counts as unset and gives the default (an empty folder would make every
  // folder made from it relative to the current directory).
  QString ReadFolderDef(const QString &key, const QString &name, const QString &def);
  // The pictures folder of the user, or the temporary folder when there is none.
  QString PicturesFolderOrTemp();

  // Date-times as the stored day numbers (local time).
  static double DateTimeToDays(const QDateTime &when);
  static QDateTime DaysToDateTime(double days);

  // Folders and class functions. Folder texts end with "/".
  static QString GetUserBasePath(bool rootOnly);
  static QString GetBasePath();
  static QString GetTavrinDataPath();
  static int GetBuildType();
  static QString GetTavrinPath();
  static void EnsureDataFiles();
  static QString TrimDir(const QString &dir);
  static QString getStrValue(int number, const QStringList &lines);

  // Where error boxes of the store and the account copy go: CoreWindows().ShowErrorBox, a message box once the
  // program registers its windows, qWarning until then.
  static void ErrorBox(const QString &text);

private:
  template <class F> auto Guarded(const QString &key, F &&read, decltype(read()) def) -> decltype(read());
  template <class F> void WriteWithRetry(const QString &key, F &&write);
  static QString PasswordAccount(const QString &key, const QString &name);

  std::unique_ptr<TRegistry> FReg;
};

} // namespace tavrin
