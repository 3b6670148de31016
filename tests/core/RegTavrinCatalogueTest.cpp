#include "core/PasswordProtection.h"
#include "core/RegTavrin.h"

#include "common/TestSupport.h"
#include "core/RegTavrinTestFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>

namespace tavrin {
namespace {

// Every property's own writer by name (hand-written ones included). A constant table, not one initializer list
// of hundreds of entries: that one function took minutes to compile with the sanitizers.
using TWriter = void (*)(TRegTavrin &, const QVariant &);
constexpr struct
{
  const char *Name;
  TWriter Write;
} WriterRows[] = {
#define TAVRIN_SETTING(Name, Kind, Type, Key, Value, Default)                                                  \
  {#Name, [](TRegTavrin &s, const QVariant &v) { s.Set##Name(v.value<settingtype::Type::T>()); }},
#include "core/RegTavrinCatalogueApplication.inc"
#include "core/RegTavrinCatalogueBrowsers.inc"
#include "core/RegTavrinCatalogueDatabase.inc"
#include "core/RegTavrinCatalogueDevices.inc"
#include "core/RegTavrinCatalogueMainWindow.inc"
#include "core/RegTavrinCataloguePlayer.inc"
#include "core/RegTavrinCatalogueTags.inc"
#include "core/RegTavrinCatalogueTools.inc"
#undef TAVRIN_SETTING
};

const QHash<QString, TWriter> &Writers()
{
  static const QHash<QString, TWriter> writers = [] {
    QHash<QString, TWriter> byName;
    for (const auto &row : WriterRows)
      byName.insert(QLatin1String(row.Name), row.Write);
    return byName;
  }();
  return writers;
}

class RegTavrinCatalogueTest : public test::StoreTest
{
protected:
  void SetUp() override
  {
    TPasswordProtection::SetSecretServiceAllowed(false);
    StoreTest::SetUp();
  }

  static TRegDataType StoredType(const QString &key, const QString &name)
  {
    TRegistry reg;
    return reg.OpenKeyReadOnly(key) ? reg.GetDataType(name) : rdUnknown;
  }
  static QByteArray StoredBytes(const QString &key, const QString &name)
  {
    TRegistry reg;
    return reg.OpenKeyReadOnly(key) && reg.GetDataType(name) == rdBinary ? reg.ReadBinaryData(name) : QByteArray();
  }
  static void StoreRaw(const QString &key, const QString &name, const QVariant &value)
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(key, true));
    if (value.typeId() == QMetaType::QString)
      reg.WriteString(name, value.toString());
    else
      reg.WriteInteger(name, value.toInt());
  }
};

TEST_F(RegTavrinCatalogueTest, RowsNameOnePropertyAndOneValueEach)
{
  QSet<QString> names;
  QSet<QString> values;
  for (const TSettingRow &row : TRegTavrin::Catalogue()) {
    EXPECT_FALSE(names.contains(QLatin1String(row.Name))) << row.Name;
    names.insert(QLatin1String(row.Name));
    // Value names compare without regard to case: two rows on one value would overwrite each other.
    const QString where = (row.KeyPath() + QLatin1Char('|') + row.ValueName()).toCaseFolded();
    EXPECT_FALSE(values.contains(where)) << row.Name;
    values.insert(where);
    EXPECT_TRUE(Writers().contains(QLatin1String(row.Name))) << row.Name;
  }
  EXPECT_EQ(names.size(), Writers().size());
}

// Every property's writer stores the registry type of its row, and the plain read gives the value back.
TEST_F(RegTavrinCatalogueTest, EveryPropertyWritesItsRegistryType)
{
  TRegTavrin store;
  const QString password = QStringLiteral("p\u00e4ssw\u00f6rd \u20ac");
  for (const TSettingRow &row : TRegTavrin::Catalogue()) {
    SCOPED_TRACE(row.Name);
    QVariant sample;
    TRegDataType expected = rdInteger;
    switch (row.Type) {
    case TSettingType::Text:
      // A folder of our own: folder settings may create what they are given.
      sample = FDir + QStringLiteral("/written/") + QLatin1String(row.Name) + QStringLiteral("/\u00e9");
      expected = rdString;
      break;
    case TSettingType::Password:
      sample = password;
      expected = rdBinary;
      break;
    case TSettingType::Flag:
      sample = !row.Default().toBool();
      break;
    case TSettingType::Integer:
      sample = 1234; // inside every range a writer keeps
      break;
    case TSettingType::Byte:
      sample = 3;
      break;
    case TSettingType::Cardinal:
      sample = QVariant::fromValue(quint32(3000000000u));
      break;
    case TSettingType::Colour:
      sample = QVariant::fromValue(quint32(0x00123456));
      break;
    case TSettingType::DateTime:
      sample = 45000.25;
      expected = rdBinary;
      break;
    }
    Writers()[QLatin1String(row.Name)](store, sample);
    EXPECT_EQ(StoredType(row.KeyPath(), row.ValueName()), expected);
    if (row.Type == TSettingType::DateTime) {
      EXPECT_EQ(StoredBytes(row.KeyPath(), row.ValueName()).size(), 8);
    }
    if (row.Type == TSettingType::Password) {
      const QByteArray stored = StoredBytes(row.KeyPath(), row.ValueName());
      EXPECT_FALSE(stored.contains(password.toUtf8()));
      EXPECT_FALSE(stored.contains(QByteArray(reinterpret_cast<const char *>(password.utf16()),
                                              password.size() * 2)));
      EXPECT_FALSE(stored.contains("ssw"));
    }
    EXPECT_EQ(store.ReadSetting(row), sample);
  }
}

// Values stored by hand where the settings are documented to live are what the properties read.
TEST_F(RegTavrinCatalogueTest, SettingsLiveUnderTheirOwnKeys)
{
  const QString cache = TRegTavrin::KeyPath(QStringLiteral("Preferences\\Cache"));
  StoreRaw(cache, QStringLiteral("PadSize"), 4096);
  StoreRaw(cache, QStringLiteral("Override Readonly"), 1);
  StoreRaw(TRegTavrin::KeyPath(QStringLiteral("Wizards\\MLW")), QStringLiteral("Recent"), 0x1205);
  StoreRaw(TRegTavrin::KeyPath(QStringLiteral("Wizards\\Make List")), QStringLiteral("RecentTemplate"),
           QStringLiteral("list.xml"));
  StoreRaw(QStringLiteral("\\Software\\Corvalenti Software\\Encoders\\"), QStringLiteral("Encoder_OggGain"), 1);
  StoreRaw(TRegTavrin::KeyPath(QStringLiteral("MusicLibrary")), QStringLiteral("fbnotindbcolor"), 0x00FF00);

  TRegTavrin store;
  EXPECT_EQ(store.PREFS_PadSize(), 4096);
  EXPECT_TRUE(store.PREFS_IgnoreReadOnly());
  EXPECT_EQ(store.MLW_Recent(), 5); // a byte: the low 8 bits
  EXPECT_EQ(store.MLW_RecentTemplate(), QStringLiteral("list.xml"));
  EXPECT_EQ(store.MLW_RecentFilepath(), QString());
  EXPECT_TRUE(store.PREFS_Encoder_UseOggGain());
  EXPECT_EQ(store.DBE_FBNotInDBColor(), 0x00FF00u); // value names ignore case

  // The long list defaults are stored whole.
  const QString exclude = store.DBPicsExcludeList();
  EXPECT_EQ(exclude.count(QLatin1Char(';')), 40);
  EXPECT_TRUE(exclude.endsWith(QLatin1Char(';')));
  EXPECT_EQ(store.DBE_AVRTPictureFilter().split(QStringLiteral("\r\n")), QStringList(17, QStringLiteral("0")));
  EXPECT_EQ(store.AlbumBrowserSortPaintExclusions(), QStringLiteral("1000 maniacs\r\n100%"));
  EXPECT_EQ(store.MusicLibraryRootOrderList().split(QLatin1Char(';')).size(), 34);
  EXPECT_EQ(store.MusicLibraryRootVisibleList(), QStringLiteral("1;").repeated(34));
}

// The encoders and gain tools run whatever their path settings name: a path counts only when it names a
// program that can be run, and only our own key is read.
TEST_F(RegTavrinCatalogueTest, ToolPathsMustNameARunnableProgram)
{
  const QString bin = FDir + QStringLiteral("/bin");
  QDir().mkpath(bin + QStringLiteral("/folder"));
  const QString runnable = bin + QStringLiteral("/lame");
  const QString plain = bin + QStringLiteral("/notes.txt");
  test::WriteAll(runnable, "#!/bin/sh\nexit 0\n");
  QFile::setPermissions(runnable, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  test::WriteAll(plain, "text");
  QFile::link(runnable, bin + QStringLiteral("/lame-link"));
  ASSERT_TRUE(test::HaveProgram(QStringLiteral("sh")));

  const struct
  {
    QString Stored;
    QString Read;
  } cases[] = {
      {runnable, runnable},
      {bin + QStringLiteral("/lame-link"), bin + QStringLiteral("/lame-link")},
      {QStringLiteral("sh"), QStringLiteral("sh")},
      {plain, QString()},
      {bin + QStringLiteral("/folder"), QString()},
      {bin + QStringLiteral("/missing"), QString()},
      {QStringLiteral("bin/lame"), QString()},
      {QStringLiteral("no-such-tool-anywhere"), QString()},
      {QStringLiteral("C:\\Program Files\\lame\\lame.exe"), QString()},
  };
  // Another program's entry in the shared key does not reach us.
  StoreRaw(QStringLiteral("\\Software\\Corvalenti Software\\Encoders\\"), QStringLiteral("Encoder_LamePath"),
           runnable);
  TRegTavrin store;
  EXPECT_EQ(store.PREFS_Encoder_LAMEPath(), QString());

  using Getter = QString (TRegTavrin::*)();
  using Setter = void (TRegTavrin::*)(const QString &);
  const std::pair<Getter, Setter> tools[] = {
      {&TRegTavrin::PREFS_Encoder_LAMEPath, &TRegTavrin::SetPREFS_Encoder_LAMEPath},
      {&TRegTavrin::PREFS_Encoder_OggPath, &TRegTavrin::SetPREFS_Encoder_OggPath},
      {&TRegTavrin::PREFS_Encoder_FLACPath, &TRegTavrin::SetPREFS_Encoder_FLACPath},
      {&TRegTavrin::PREFS_Encoder_MP3GainPath, &TRegTavrin::SetPREFS_Encoder_MP3GainPath},
      {&TRegTavrin::PREFS_Encoder_FLACGainPath, &TRegTavrin::SetPREFS_Encoder_FLACGainPath},
      {&TRegTavrin::PREFS_Encoder_OggGainPath, &TRegTavrin::SetPREFS_Encoder_OggGainPath},
  };
  for (const auto &c : cases) {
    for (const auto &[get, set] : tools) {
      SCOPED_TRACE(c.Stored.toStdString());
      (store.*set)(c.Stored);
      EXPECT_EQ((store.*get)(), c.Read);
    }
  }
}

} // namespace
} // namespace tavrin
