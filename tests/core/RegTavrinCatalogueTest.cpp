#include "core/settings/PasswordProtection.h"
#include "core/settings/PasswordProtectionTesting.h"
#include "core/settings/RegTavrin.h"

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
    SetSecretServiceAllowed(false);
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

// A look-up by name gives the row of exactly that name (the catalogue walked row by row is the reference), for
// every row's name, the same name in other case, cut short or longer, and names outside the catalogue.
TEST_F(RegTavrinCatalogueTest, LookUpByNameGivesTheRowOfExactlyThatName)
{
  const auto walk = [](const QString &AName) -> const TSettingRow * {
    for (const TSettingRow &row : TRegTavrin::Catalogue())
      if (AName == QLatin1String(row.Name))
        return &row;
    return nullptr;
  };
  QStringList names{QString(), QStringLiteral("A"), QStringLiteral("zzz"), QStringLiteral("PREFS_"),
                    QString::fromLatin1("\xff")};
  for (const TSettingRow &row : TRegTavrin::Catalogue()) {
    const QString name = QLatin1String(row.Name);
    EXPECT_EQ(TRegTavrin::FindSetting(name), &row) << row.Name;
    names << name.toLower() << name.toUpper() << name + QLatin1Char('_') << name.chopped(1);
  }
  for (const QString &name : names)
    EXPECT_EQ(TRegTavrin::FindSetting(name), walk(name)) << name.toStdString();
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

// Defaults as the settings tables give them, copied here row by row (every colour, a few rows of each table)
// rather than taken from the catalogue, which a wrong row there would then confirm.
TEST_F(RegTavrinCatalogueTest, DefaultsAreTheDocumentedOnes)
{
  enum Kind { Text, Flag, Number };
  const struct
  {
    const char *Name, *Key, *Value;
    Kind Type;
    QVariant Default;
  } rows[] = {
      // Application, folders, accounts.
      {"AFCBackgroundColor", "Preferences", "ACFBgColor", Number, 0xFFFFFF},
      {"AFCTextColor", "Preferences", "ACFTextColor", Number, 0x444444},
      {"KVXRemotePort", "Preferences", "KVXRemotePort", Number, 8080},
      {"PREFS_LastView", "Preferences", "Last View", Number, 2},
      {"StartupWarn_Access", "Preferences", "Startup_Access_Show", Flag, true},
      // Tags, pictures, library updates.
      {"AddFileTypeList", "Preferences", "Add Filetype List", Text,
       "*.MP3;*.MP2;*.MPC;*.MP+;*.OGG;*.FLAC;*.FLA;*.APE;*.M4A;*.M4P;*.MP4;*.M4B;*.WMA;*.WAV;*.WAVE;*.WV;*.WVC"},
      {"ImpExPlayData_UpdateTags", "Preferences", "impExpPlayData_UpdateTags", Flag, true},
      // Player.
      {"ActiveVisPlugin", "Preferences", "ActiveVis", Text, "CoR's Aorta 1.0"},
      {"PREFS_AutoEnqueueMinRating", "Preferences", "Auto Enqueue Minimum Rating", Number, -1},
      {"PREFS_BASSCrossfadeStart", "Preferences", "BASS Crossfade Start", Number, 10},
      // Main window and lists.
      {"ACMViewMode", "Preferences", "ACMViewMode", Number, 2},
      {"MediaLibraryLSBSize", "Preferences", "MediaLibrary LSB Size", Number, 276},
      {"SortAFEField2", "Preferences", "SortAFE2", Text, "cn_format"},
      // Browsers.
      {"AlbumBrowserSortColor", "Preferences", "AlbumBrowserSortColor", Number, 0x00FFFF},
      {"AlbumBrowserAdditionalFilesToDelete", "Preferences", "AlbumBrowser Delete Extension List", Text,
       "jpg,cue,db,sfv,par,gif,bmp,nfo"},
      {"AlbumInfoPanelVisible", "Preferences", "AlbumInfoVisible", Flag, true},
      // Ripping, encoding, devices.
      {"PREFS_CDRip_FLACCompression", "Preferences", "CDRip_FLACCompression", Number, 4},
      {"PREFS_Encoder_OggUseTrackgain", "Preferences", "Encoder_OggUseTrackGain", Flag, true},
      // Database explorer and music library.
      {"DBE_FBNotInDBColor", "MusicLibrary", "FBNotInDBColor", Number, 0x0000FF},
      {"DBE_ActiveAddCDVolumeID", "DBE", "ActiveAddCDVolumeID", Number, -1},
      {"DBE_FBPerformDBCheck", "MusicLibrary", "FBPerformDBCheck", Flag, true},
      // Tag editor, wizards, tools.
      {"DTE_ChangedColor", "Wizards\\Dynamic", "ChangedColor", Number, 0xEFFFEF},
      {"DTE_ChangedDownloadColor", "Wizards\\Dynamic", "DownloadColor", Number, 0xFFFFEE},
      {"DTE_ChangedFN2TColor", "Wizards\\Dynamic", "ChangedFN2TColor", Number, 0xFFEFDF},
      {"DTE_LockedColor", "Wizards\\Dynamic", "LockedColor", Number, 0xFEFEEE},
      {"MPEGA_BadColor", "Tools\\MPEGA", "Bad", Number, 0xCC99FF},
      {"MPEGA_GoodColor", "Tools\\MPEGA", "Good", Number, 0xCCFFCC},
      {"MPEGA_MediumColor", "Tools\\MPEGA", "Medium", Number, 0x99FFFF},
      {"MPEGA_PoorColor", "Tools\\MPEGA", "Poor", Number, 0x99CCFF},
      {"DTE_Height", "Wizards\\Dynamic", "Height", Number, 610},
      {"L3E_AutoCopyID3", "Tag Editors\\Lyrics 3", "Auto Copy ID3", Flag, true},
  };
  TRegTavrin store;
  for (const auto &r : rows) {
    SCOPED_TRACE(r.Name);
    const TSettingRow *row = TRegTavrin::FindSetting(QString::fromLatin1(r.Name));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->KeyPath(), TRegTavrin::KeyPath(r.Key));
    EXPECT_EQ(row->ValueName(), QLatin1String(r.Value));
    const QVariant read = store.ReadSetting(*row);
    switch (r.Type) {
    case Text:
      EXPECT_EQ(read.toString(), QString::fromUtf8(r.Default.toByteArray()));
      break;
    case Flag:
      EXPECT_EQ(read.toBool(), r.Default.toBool());
      break;
    case Number:
      EXPECT_EQ(read.toLongLong(), r.Default.toLongLong());
      break;
    }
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
