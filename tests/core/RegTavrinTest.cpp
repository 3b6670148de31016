/*
 * Checks the rules that settings share: reading a missing plain setting stores its default, a
 * value of the wrong type reads as the default without being changed, and passwords are kept in a
 * protected form. Further tests cover older password forms, a key file that cannot be made,
 * threads sharing one store, and a damaged hive. The tests look behind the store with a bare
 * TRegistry or at the hive file itself. Where a value has to survive, Restart stands between the
 * write and the read.
 */
#include "core/settings/PasswordProtection.h"
#include "core/settings/RegTavrin.h"

#include "foundation/Errors.h"
#include "core/RegTavrinTestFixture.h"
#include "core/settings/PasswordProtectionTesting.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <thread>
#include <vector>

namespace tavrin {
namespace {

// Built during static initialisation, so KeyPath has to work before any store or fixture exists.
const QString Prefs = TRegTavrin::KeyPath(QStringLiteral("Preferences"));

class RegTavrinTest : public test::StoreTest
{
protected:
  void SetUp() override
  {
    // The base class prepares its surroundings first. With the secret service turned off, password
    // protection relies on the key file, which tests below inspect or put out of reach.
    StoreTest::SetUp();
    SetSecretServiceAllowed(false);
  }
  // The user's hive as it lies on disc.
  static QByteArray HiveFile()
  {
    // Changes may still be in memory only, so they are flushed before the file is read; otherwise
    // the bytes could be older than the last write.
    TRegistryHives::Instance().Flush();
    return test::ReadAll(TRegistryHives::UserHivePath());
  }
  // Answers rdUnknown for a missing key as well as for a missing value, so tests can use it to
  // show that a read created nothing.
  static TRegDataType StoredType(const QString &key, const QString &name)
  {
    TRegistry reg;
    return reg.OpenKeyReadOnly(key) ? reg.GetDataType(name) : rdUnknown;
  }
};

// Gives the registry type a setting of each kind is stored with. Anything that is not a text, a
// date or a password counts as an integer, byte settings included.
TRegDataType RegistryTypeOf(TSettingType type)
{
  switch (type) {
  case TSettingType::Text:
    return rdString;
  case TSettingType::DateTime:
  case TSettingType::Password:
    return rdBinary;
  default:
    return rdInteger;
  }
}

TEST_F(RegTavrinTest, EveryPlainSettingReadsItsDefaultWritesItBackAndSurvivesARestart)
{
  QVariantList first;
  {
    TRegTavrin store;
    for (const TSettingRow &row : TRegTavrin::Catalogue()) {
      // Rows of other kinds have rules of their own and need not answer their catalogue default,
      // so this test leaves them out.
      if (row.Kind != TSettingKind::Plain)
        continue;
      const QVariant value = store.ReadSetting(row);
      // The value is kept before the password branch can skip the rest. The loop after the restart
      // counts passwords too, and would be out of step with this list if they were missing from
      // it.
      first << value;
      if (row.Type == TSettingType::Password) {
        // A missing password reads empty and is not created.
        EXPECT_EQ(value.toString(), QString()) << row.Name;
        EXPECT_EQ(StoredType(row.KeyPath(), row.ValueName()), rdUnknown) << row.Name;
        continue;
      }
      const QVariant def = row.Default();
      // A byte setting reads only the low eight bits of its default, so a default of -1 would be
      // answered as 255.
      EXPECT_EQ(value, row.Type == TSettingType::Byte ? QVariant(def.toInt() & 0xff) : def) << row.Name;
      // The read just made has stored the default, so a value of the right type must exist now.
      EXPECT_EQ(StoredType(row.KeyPath(), row.ValueName()), RegistryTypeOf(row.Type)) << row.Name;
    }
  }
  Restart();
  TRegTavrin store;
  qsizetype i = 0;
  for (const TSettingRow &row : TRegTavrin::Catalogue()) {
    if (row.Kind == TSettingKind::Plain) {
      EXPECT_EQ(store.ReadSetting(row), first.at(i++)) << row.Name;
    }
  }
}

TEST_F(RegTavrinTest, ConstructorEnsuresPluginsKeyAndListColours)
{
  {
    TRegistry reg;
    reg.OpenKey(TRegTavrin::KeyPath(QStringLiteral("Preferences\\Colors")), true);
    // This colour is there before the store is built. The constructor must leave it alone and fill
    // in only the missing ones.
    reg.WriteInteger(QStringLiteral("cEvenRows"), 0x123456); // kept
  }
  TRegTavrin store;
  TRegistry reg;
  EXPECT_TRUE(reg.KeyExists(TRegTavrin::KeyPath(QStringLiteral("Preferences\\Plugins"))));
  ASSERT_TRUE(reg.OpenKeyReadOnly(TRegTavrin::KeyPath(QStringLiteral("Preferences\\Colors"))));
  EXPECT_EQ(reg.ReadInteger(QStringLiteral("cTagsMP3")), 0xFFFFFF);
  // Colours are stored with blue in the high byte and red in the low one: #FF99CC has red FF,
  // green 99 and blue CC, which gives 0xCC99FF.
  EXPECT_EQ(reg.ReadInteger(QStringLiteral("cNoTagsMP3")), 0xCC99FF) << "#FF99CC as $BBGGRR";
  EXPECT_EQ(reg.ReadInteger(QStringLiteral("cEvenRows")), 0x123456);
  EXPECT_EQ(reg.ReadInteger(QStringLiteral("cOddRows")), 0xFAFAFA);
}

// A colour the user chose for files without tags, white among them, is kept by every later start.
TEST_F(RegTavrinTest, ConstructorKeepsTheStoredColourOfFilesWithoutTags)
{
  // White equals the default for files with tags, and 0 is black; neither may be mistaken for a
  // colour that was never chosen.
  for (const int stored : {0xFFFFFF, 0x00FF00, 0}) {
    SCOPED_TRACE(stored);
    {
      TRegistry reg;
      reg.OpenKey(TRegTavrin::KeyPath(QStringLiteral("Preferences\\Colors")), true);
      reg.WriteInteger(QStringLiteral("cNoTagsMP3"), stored);
    }
    TRegTavrin store;
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(TRegTavrin::KeyPath(QStringLiteral("Preferences\\Colors"))));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("cNoTagsMP3")), stored);
  }
}

TEST_F(RegTavrinTest, ValueOfWrongTypeReadsDefaultAndStaysUnchanged)
{
  TRegTavrin store;
  {
    TRegistry reg;
    reg.OpenKey(Prefs, true);
    reg.WriteString(QStringLiteral("KVXRemotePort"), QStringLiteral("9000"));   // integer expected
    reg.WriteInteger(QStringLiteral("DatabaseName"), 7);                        // text expected
    reg.WriteBinaryData(QStringLiteral("NextUpdateCheck"), QByteArray(4, 'x')); // 8 bytes expected
  }
  EXPECT_EQ(store.KVXRemotePort(), 8080);
  EXPECT_EQ(store.PREFS_DatabaseName(), QStringLiteral("Tavrin"));
  // 1.5 is the default passed in, so getting it back shows that the four stored bytes were not
  // taken for a number.
  EXPECT_EQ(store.ReadFloatDef(Prefs, QStringLiteral("NextUpdateCheck"), 1.5), 1.5);
  TRegistry reg;
  reg.OpenKeyReadOnly(Prefs);
  // Reading through the store must not have replaced the unsuitable values with defaults.
  EXPECT_EQ(reg.ReadString(QStringLiteral("KVXRemotePort")), QStringLiteral("9000"));
  EXPECT_EQ(reg.ReadInteger(QStringLiteral("DatabaseName")), 7);
  EXPECT_EQ(reg.ReadBinaryData(QStringLiteral("NextUpdateCheck")), QByteArray(4, 'x'));
}

TEST_F(RegTavrinTest, FlagsReadFromNumbersAndText)
{
  TRegTavrin store;
  // Text is read as a number, and only a number above zero means true: " 3 " is true despite its
  // spaces, while "-1" and "yes" are false. Integers follow the same rule, and the binary value
  // gives false.
  const struct {
    TRegDataType type;
    QVariant stored;
    bool expected;
  } cases[] = {
      {rdString, QStringLiteral("1"), true},   {rdString, QStringLiteral("0"), false},
      {rdString, QStringLiteral("-1"), false}, {rdString, QStringLiteral("yes"), false},
      {rdString, QStringLiteral(" 3 "), true}, {rdInteger, 2, true},
      {rdInteger, 0, false},                   {rdInteger, -4, false},
      {rdBinary, QByteArray("\1", 1), false},
  };
  for (const auto &c : cases) {
    {
      TRegistry reg;
      reg.OpenKey(Prefs, true);
      if (c.type == rdString)
        reg.WriteString(QStringLiteral("UseLastFM"), c.stored.toString());
      else if (c.type == rdInteger)
        reg.WriteInteger(QStringLiteral("UseLastFM"), c.stored.toInt());
      else
        reg.WriteBinaryData(QStringLiteral("UseLastFM"), c.stored.toByteArray());
    }
    EXPECT_EQ(store.PREFS_UseLastFM(), c.expected) << c.stored.toString().toStdString();
  }
  // The last case left a binary value behind; writing the flag replaces it with an integer.
  store.SetPREFS_UseLastFM(true);
  EXPECT_EQ(StoredType(Prefs, QStringLiteral("UseLastFM")), rdInteger);
}

TEST_F(RegTavrinTest, ByteSettingsKeepTheLowEightBits)
{
  TRegTavrin store;
  // 0x103 is 259, whose low eight bits are 3. The setter stores the whole number and the cut is
  // made on reading, as the raw read below shows.
  store.SetPREFS_DatabaseType(0x103);
  EXPECT_EQ(store.PREFS_DatabaseType(), 3);
  EXPECT_EQ(store.ReadIntegerDef(Prefs, QStringLiteral("DatabaseType"), 0), 0x103);
}

TEST_F(RegTavrinTest, PasswordsNeverReachTheHiveInClearAndKeepEveryCharacter)
{
  const QString passwords[] = {
      QStringLiteral("Secret-Pass"),
      QStringLiteral("\u00e9t\u00e9 \u4e2d\u6587 \U0001F600"), // beyond the low 8 bits
      QString(200, QChar(u'x')),                              // longer than the old key
  };
  for (const QString &password : passwords) {
    TRegTavrin store;
    store.SetPREFS_ProxyPwd(password);
    store.SetPREFS_DatabasePassword(password);
    EXPECT_EQ(StoredType(Prefs, QStringLiteral("Proxy PWD")), rdBinary);
    const QByteArray file = HiveFile();
    // The file is searched for the password in UTF-8, Latin-1 and UTF-16, each as plain bytes and
    // as hex digits.
    for (const QByteArray &form : {password.toUtf8(), password.toLatin1(),
                                   QByteArray(reinterpret_cast<const char *>(password.utf16()), password.size() * 2)}) {
      EXPECT_FALSE(file.contains(form.toHex())) << password.toStdString();
      EXPECT_FALSE(file.contains(form)) << password.toStdString();
    }
    // Reading after a restart shows that the stored bytes and the key file together are enough to
    // get the password back.
    Restart();
    TRegTavrin again;
    EXPECT_EQ(again.PREFS_ProxyPwd(), password);
    EXPECT_EQ(again.PREFS_DatabasePassword(), password);
  }
  const QFileInfo key(TPasswordProtection::KeyFilePath());
  ASSERT_TRUE(key.exists());
  // The owner's read and write rights are masked out. Nothing may remain, so the group, others and
  // execution have no rights on the key file.
  EXPECT_EQ(key.permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
            QFileDevice::Permissions());
}

TEST_F(RegTavrinTest, OldPasswordFormsAreReadAndRewrittenProtected)
{
  const QString password = QStringLiteral("hunter2");
  const struct {
    const char *what;
    // Each case writes an old form straight into the registry, because the store's own setter
    // would write the protected one.
    std::function<void(TRegistry &)> store;
  } cases[] = {
      {"clear text of an earlier version",
       [&](TRegistry &reg) { reg.WriteString(QStringLiteral("LastFMPassword"), password); }},
      {"fixed-key form", [&](TRegistry &reg) {
         const QString coded = TPasswordProtection::EncryptDecryptPassword(password);
         QByteArray bytes;
         // The old binary form holds one byte per character, so the low eight bits of each coded
         // character are collected.
         for (QChar c : coded)
           bytes += char(c.unicode() & 0xff);
         reg.WriteBinaryData(QStringLiteral("LastFMPassword"), bytes);
       }}};
  for (const auto &c : cases) {
    {
      TRegistry reg;
      reg.OpenKey(Prefs, true);
      c.store(reg);
    }
    TRegTavrin store;
    // The first read answers the password and also rewrites it: the value is binary afterwards and
    // the clear text is gone from the file. The second read below then works on the rewritten
    // value.
    EXPECT_EQ(store.PREFS_LastFMPassword(), password) << c.what;
    EXPECT_EQ(StoredType(Prefs, QStringLiteral("LastFMPassword")), rdBinary) << c.what;
    EXPECT_FALSE(HiveFile().contains(password.toUtf8().toHex())) << c.what;
    EXPECT_EQ(store.PREFS_LastFMPassword(), password) << c.what;
  }
  // An empty password is stored as an empty binary value and reads back empty.
  TRegTavrin store;
  store.SetPREFS_TwitterPassword(QString());
  // An empty password that was set leaves a value behind, unlike one that was never set, which has
  // no value at all.
  EXPECT_EQ(StoredType(Prefs, QStringLiteral("TwitterPassword")), rdBinary);
  EXPECT_EQ(store.PREFS_TwitterPassword(), QString());
}

// With no key file to be had (its folder cannot be made, or is not writable), passwords stored in any form
// stay as they were: reads give what can be read and migrate nothing, writes raise. The report names what
// happened to each value.
QString PasswordsWithoutAKeyFile(const QString &unusableDataHome)
{
  const QString password = QStringLiteral("hunter2");
  TRegistryHives::Instance().Reload();
  QStringList report;
  {
    TRegTavrin store;
    store.SetPREFS_TwitterPassword(password); // sealed with a key that is then out of reach
  }
  QByteArray legacy;
  // Builds the fixed-key form by hand, one byte per character, so that it can be stored without
  // the setter.
  for (QChar c : TPasswordProtection::EncryptDecryptPassword(password))
    legacy += char(c.unicode() & 0xff);
  QByteArray sealed;
  {
    TRegistry reg;
    reg.OpenKey(Prefs, true);
    // These values bypass the store, which would protect them on writing. The sealed bytes are
    // read back now, so they can be compared at the end.
    reg.WriteString(QStringLiteral("LastFMPassword"), password);
    reg.WriteBinaryData(QStringLiteral("DatabasePassword"), legacy);
    reg.WriteString(QStringLiteral("Proxy PWD"), QStringLiteral("old proxy"));
    sealed = reg.ReadBinaryData(QStringLiteral("TwitterPassword"));
  }
  // From here on the key file is out of reach. This has to come after the sealing above, which
  // needed a key.
  qputenv("XDG_DATA_HOME", QFile::encodeName(unusableDataHome));
  TRegTavrin store;
  report << QStringLiteral("clear text read %1").arg(store.PREFS_LastFMPassword());
  report << QStringLiteral("old form read %1").arg(store.PREFS_DatabasePassword());
  // The two older forms need no key file and can still be read. The sealed one cannot be opened,
  // so it reads empty and raises nothing.
  report << QStringLiteral("sealed read '%1'").arg(store.PREFS_TwitterPassword());
  try {
    // A write has to raise rather than store the new password unprotected or drop the old one.
    store.SetPREFS_ProxyPwd(QStringLiteral("new proxy"));
    report << QStringLiteral("write stored");
  } catch (const EFileError &) {
    report << QStringLiteral("write raised");
  }
  TRegistry reg;
  // The reads above must not have touched the stored values, so each one is compared with what was
  // put in.
  reg.OpenKeyReadOnly(Prefs);
  report << (reg.ReadString(QStringLiteral("LastFMPassword")) == password ? "clear text kept" : "clear text lost");
  report << (reg.ReadBinaryData(QStringLiteral("DatabasePassword")) == legacy ? "old form kept" : "old form lost");
  report << (reg.ReadBinaryData(QStringLiteral("TwitterPassword")) == sealed ? "sealed kept" : "sealed lost");
  // The type is checked along with the content, since the old proxy password must still be a text
  // value.
  report << (reg.GetDataType(QStringLiteral("Proxy PWD")) == rdString &&
                     reg.ReadString(QStringLiteral("Proxy PWD")) == QStringLiteral("old proxy")
                 ? "proxy kept"
                 : "proxy lost");
  // The outcome is returned as one text, which a caller can also pass back out of
  // RunAsOrdinaryUser.
  return report.join(QStringLiteral("; "));
}

// Must match the report above word for word and in the same order, so a change to either needs a
// change to the other.
const QString PasswordsKept = QStringLiteral(
    "clear text read hunter2; old form read hunter2; sealed read ''; write raised; clear text kept; old form kept; "
    "sealed kept; proxy kept");

TEST_F(RegTavrinTest, PasswordsSurviveAKeyFileThatCannotBeMade)
{
  // The data folder lies below a plain file, so it cannot be made.
  test::WriteAll(FDir + QStringLiteral("/plain"), "not a folder");
  EXPECT_EQ(PasswordsWithoutAKeyFile(FDir + QStringLiteral("/plain/data")), PasswordsKept);
}

TEST_F(RegTavrinTest, PasswordsSurviveADataFolderThatIsNotWritable)
{
  QString whyNot;
  // Root can write whatever the permission bits say, so the check runs as an ordinary user. Mode
  // 0500 lets the owner list and enter the folder but not write to it. The rights are given back
  // at the end, so that the folder can be cleaned up.
  const std::optional<QString> report = test::RunAsOrdinaryUser([](const QString &folder) {
    const QString data = folder + QStringLiteral("/readonly");
    QDir().mkpath(data);
    ::chmod(QFile::encodeName(data).constData(), 0500);
    const QString result = PasswordsWithoutAKeyFile(data);
    ::chmod(QFile::encodeName(data).constData(), 0700);
    return result;
  }, &whyNot);
  TRegistryHives::Instance().Reload();
  // No report means that the ordinary user was not to be had. The test is then skipped with the
  // reason instead of failing.
  if (!report)
    GTEST_SKIP() << whyNot.toStdString();
  EXPECT_EQ(*report, PasswordsKept);
}

TEST(PasswordProtectionTest, OldFormsRoundTrip)
{
  const QString passwords[] = {QString(), QStringLiteral("a"), QStringLiteral("0123456789ABCDEF"),
                               QStringLiteral("p\u00e4ss;word"), QString(128, QChar(u'z'))};
  for (const QString &p : passwords) {
    // The same function codes and decodes, so applying it twice must give back the start,
    // including for an empty text.
    EXPECT_EQ(TPasswordProtection::EncryptDecryptPassword(TPasswordProtection::EncryptDecryptPassword(p)), p);
    const QString text = TPasswordProtection::EncryptDecryptPasswordEx(p, true);
    EXPECT_EQ(TPasswordProtection::EncryptDecryptPasswordEx(text, false), p);
    // The text form holds one number per character with semicolons between them: 16 characters
    // give 15 semicolons. The empty text gives none and needs its own case, as size - 1 would be
    // -1.
    EXPECT_EQ(text.count(QLatin1Char(';')), p.isEmpty() ? 0 : p.size() - 1);
  }
  // An empty part decodes as code 0 combined with the key.
  const QString decoded = TPasswordProtection::EncryptDecryptPasswordEx(QStringLiteral("65;;66"), false);
  // "65;;66" has three parts and gives three characters; the empty part in the middle is not
  // dropped.
  ASSERT_EQ(decoded.size(), 3);
  EXPECT_EQ(TPasswordProtection::EncryptDecryptPassword(decoded).at(1), QChar(0));
  // The text form written now is not the old one, and the old one is still read.
  SetSecretServiceAllowed(false);
  const QString stored = TPasswordProtection::ProtectText(QStringLiteral("pw"), QStringLiteral("acc"));
  EXPECT_TRUE(stored.startsWith(QStringLiteral("tvp:")));
  EXPECT_EQ(TPasswordProtection::UnprotectText(stored, QStringLiteral("acc")), QStringLiteral("pw"));
  // The old text form has no "tvp:" in front, yet the same call reads it.
  EXPECT_EQ(TPasswordProtection::UnprotectText(TPasswordProtection::EncryptDecryptPasswordEx(QStringLiteral("pw"), true),
                                               QStringLiteral("acc")),
            QStringLiteral("pw"));
}

TEST_F(RegTavrinTest, StateVariablesAndDoNotShowAgain)
{
  TRegTavrin store;
  store.WriteStateVariable(QStringLiteral("taskskey"), 1);
  // The writer puts "state_" in front of the name, but the reader expects the full name with that
  // prefix.
  EXPECT_EQ(store.ReadStateVariable(QStringLiteral("state_taskskey")), 1);
  EXPECT_EQ(store.ReadStateVariable(QStringLiteral("state_favkey")), 0);
  // A missing state variable reads 0 and is not created, unlike a plain setting, whose default is
  // stored on the first read.
  EXPECT_EQ(StoredType(Prefs, QStringLiteral("state_favkey")), rdUnknown);

  const QString wizard = QStringLiteral("Software\\Corvalenti Software\\Tavrin 7\\Wizards\\Rename");
  // The three answers differ on purpose: false without the key, true for a key that lacks the
  // value, and otherwise the stored value.
  EXPECT_FALSE(store.DoNotShowAgain(wizard)); // no key
  TRegistry().CreateKey(QLatin1Char('\\') + wizard);
  EXPECT_TRUE(store.DoNotShowAgain(wizard)); // key without the value
  store.SetDoNotShowAgain(wizard, false);
  // The path names the same key with or without its leading backslash.
  EXPECT_FALSE(store.DoNotShowAgain(QLatin1Char('\\') + wizard));
}

TEST_F(RegTavrinTest, EightThreadsReadAndWriteWithoutLosingAWrite)
{
  TRegTavrin store;
  constexpr int Threads = 8, Rounds = 100;
  std::vector<std::thread> threads;
  // Each thread captures its own copy of t, since the loop goes on changing the variable while the
  // threads run.
  for (int t = 0; t < Threads; ++t)
    threads.emplace_back([&store, t] {
      for (int i = 0; i < Rounds; ++i) {
        store.WriteIntegerValue(Prefs, QStringLiteral("thread %1").arg(t), i);
        // The value name belongs to this thread alone, so exactly the number just written must
        // come back.
        EXPECT_EQ(store.ReadIntegerDef(Prefs, QStringLiteral("thread %1").arg(t), -1), i);
        store.SetKVXRemotePort(8000 + t);
        const int port = store.KVXRemotePort();
        // All threads write the port, so another thread's number may come back, but only one from
        // 8000 to 8007.
        EXPECT_TRUE(port >= 8000 && port < 8000 + Threads);
        // Called only for what it does: the getter may make a folder and store a value, and here
        // it runs in all threads at once.
        store.PREFS_TempDirectory();
      }
    });
  for (auto &th : threads)
    th.join();
  Restart();
  TRegTavrin again;
  // Each thread wrote 0 to 99 in order, so 99 must be left for every one of them.
  for (int t = 0; t < Threads; ++t)
    EXPECT_EQ(again.ReadIntegerDef(Prefs, QStringLiteral("thread %1").arg(t), -1), Rounds - 1);
}

TEST_F(RegTavrinTest, DamagedHiveIsKeptAsideAndTheStoreGoesOnWithDefaults)
{
  {
    TRegTavrin store;
    store.SetKVXRemotePort(9999);
  }
  // The port must be in the file before it is cut in half; otherwise there would be no saved 9999
  // for the damage to lose.
  TRegistryHives::Instance().Flush();
  const QString path = TRegistryHives::UserHivePath();
  QByteArray damaged = test::ReadAll(path);
  damaged.truncate(damaged.size() / 2);
  test::WriteAll(path, damaged);
  Restart();
  TRegTavrin store;
  // Nothing is salvaged from the half that is left: the port reads its default, not 9999.
  EXPECT_EQ(store.KVXRemotePort(), 8080);
  const QStringList aside =
      QDir(QFileInfo(path).absolutePath()).entryList({QStringLiteral("user.hive.broken-*")}, QDir::Files);
  // Exactly one copy is set aside, and it holds the damaged bytes unchanged, so they stay
  // available for a rescue by hand.
  ASSERT_EQ(aside.size(), 1);
  EXPECT_EQ(test::ReadAll(QFileInfo(path).absolutePath() + QLatin1Char('/') + aside.first()), damaged);
  // The next save writes a whole new hive.
  Restart();
  EXPECT_EQ(TRegTavrin().KVXRemotePort(), 8080);
}

} // namespace
} // namespace tavrin
