/*
 * Tests TRegistry, the object that opens keys and reads or writes typed values, together with
 * TRegistryHives, the single instance per process that holds the hives behind it. The objects
 * share those hives, so a write through one is seen by another at once, while the file changes
 * later, on Flush, on Reload or at exit. The fixture points the environment at new folders and
 * then reloads, which keeps tests apart. Restart reloads in the middle of a test to show what
 * reached the disk.
 */
#include "platform/registry/Registry.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdlib>
#include <thread>
#include <vector>

namespace tavrin {
namespace {

// Each test starts from two empty hives in folders of its own.
class RegistryTest : public ::testing::Test
{
protected:
  // The variables must be set before Reload, so that the hives are next read from the new folders
  // and not from those of the test before.
  void SetUp() override
  {
    const QString dir = test::MakeTempDir();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir + QStringLiteral("/config")));
    qputenv("TAVRIN_MACHINE_DIR", QFile::encodeName(dir + QStringLiteral("/machine")));
    TRegistryHives::Instance().Reload();
  }
  // What a fresh start of the program would read.
  static void Restart() { TRegistryHives::Instance().Reload(); }
};

TEST_F(RegistryTest, KeysAndValuesIgnoreCaseAndSurviveARestart)
{
  {
    TRegistry reg;
    // Without leave to create, opening a missing key just returns false. The next line creates
    // both levels in one call.
    EXPECT_FALSE(reg.OpenKey(QStringLiteral("\\Software\\Maker"), false));
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Maker"), true));
    reg.WriteString(QStringLiteral("Plugins Verbose"), QStringLiteral("yes"));
    reg.WriteInteger(QStringLiteral("Count"), -5);
    reg.WriteFloat(QStringLiteral("When"), 40000.25);
    reg.WriteExpandString(QStringLiteral("Path"), QStringLiteral("%HOME%"));
    reg.WriteBinaryData(QStringLiteral("Blob"), QByteArray("\0\1", 2));
    // A relative path opens below the open key.
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Sub"), true));
    // The current path is reported without the leading backslash, whichever way the key was
    // reached.
    EXPECT_EQ(reg.CurrentPath(), QStringLiteral("Software\\Maker\\Sub"));
  }
  // No Flush comes first: the reload itself must not drop writes that are still waiting to be
  // saved.
  Restart();
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("\\SOFTWARE\\maker")));
  EXPECT_EQ(reg.ReadString(QStringLiteral("plugins verbose")), QStringLiteral("yes"));
  // Names come back sorted and in the case they were written, though "Plugins Verbose" was written
  // first and has just been read in lower case.
  EXPECT_EQ(reg.GetValueNames(),
            (QStringList{QStringLiteral("Blob"), QStringLiteral("Count"), QStringLiteral("Path"),
                         QStringLiteral("Plugins Verbose"), QStringLiteral("When")}));
  EXPECT_EQ(reg.GetKeyNames(), QStringList{QStringLiteral("Sub")});
  EXPECT_EQ(reg.ReadInteger(QStringLiteral("COUNT")), -5);
  // 40000.25 has an exact binary form, so comparing for equality is sound.
  EXPECT_EQ(reg.ReadFloat(QStringLiteral("When")), 40000.25);
  // The variable is returned as text and not expanded; the type alone tells a caller that it may
  // be expanded.
  EXPECT_EQ(reg.ReadString(QStringLiteral("Path")), QStringLiteral("%HOME%"));
  EXPECT_EQ(reg.GetDataType(QStringLiteral("Path")), rdExpandString);
  EXPECT_EQ(reg.ReadBinaryData(QStringLiteral("Blob")), QByteArray("\0\1", 2));
  EXPECT_EQ(reg.GetDataSize(QStringLiteral("Blob")), 2);
  EXPECT_EQ(reg.GetDataSize(QStringLiteral("Plugins Verbose")), 8); // three UTF-16 units and the zero
  // -1 sets a missing value apart from one that holds no data.
  EXPECT_EQ(reg.GetDataSize(QStringLiteral("Missing")), -1);
  // A missing string reads as empty, whereas a missing integer raises, as
  // WrongTypeSizeOrAccessRaises checks.
  EXPECT_EQ(reg.ReadString(QStringLiteral("Missing")), QString());
}

// Writing what a value holds already leaves the hive file alone (windows store their size on every close); the
// same bytes under another type, or other bytes, are saved.
TEST_F(RegistryTest, RewritingTheSameValueSavesNothing)
{
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Maker"), true));
  reg.WriteString(QStringLiteral("Name"), QStringLiteral("same"));
  reg.WriteInteger(QStringLiteral("Width"), 900);
  TRegistryHives::Instance().Flush();
  const QString file = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/tavrin/user.hive");
  ASSERT_TRUE(QFileInfo::exists(file));
  const QByteArray saved = test::ReadAll(file);
  // The marker shows whether a later Flush wrote the file. It does no harm to the hive, which
  // lives in memory and is not read again until Restart.
  test::WriteAll(file, "untouched");
  // The other case still names the same value, so this counts as no change either.
  reg.WriteString(QStringLiteral("NAME"), QStringLiteral("same"));
  reg.WriteInteger(QStringLiteral("Width"), 900);
  TRegistryHives::Instance().Flush();
  EXPECT_EQ(test::ReadAll(file), QByteArray("untouched"));
  reg.WriteExpandString(QStringLiteral("Name"), QStringLiteral("same"));
  TRegistryHives::Instance().Flush();
  EXPECT_NE(test::ReadAll(file), QByteArray("untouched"));
  // The file put back holds Width 900 and the plain string type. Finding 901 and rdExpandString
  // after Restart therefore proves that the last Flush wrote the whole hive.
  test::WriteAll(file, saved);
  reg.WriteInteger(QStringLiteral("Width"), 901);
  TRegistryHives::Instance().Flush();
  Restart();
  TRegistry again;
  ASSERT_TRUE(again.OpenKeyReadOnly(QStringLiteral("\\Software\\Maker")));
  EXPECT_EQ(again.ReadInteger(QStringLiteral("Width")), 901);
  EXPECT_EQ(again.GetDataType(QStringLiteral("Name")), rdExpandString);
}

TEST_F(RegistryTest, WrongTypeSizeOrAccessRaises)
{
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\K"), true));
  reg.WriteString(QStringLiteral("Text"), QStringLiteral("1"));
  reg.WriteInteger(QStringLiteral("Number"), 1);
  // Four bytes are too few for a double, which takes eight.
  reg.WriteBinaryData(QStringLiteral("Short"), QByteArray(4, 'x'));
  // The text "1" is not converted: the stored type must match the call.
  EXPECT_THROW(reg.ReadInteger(QStringLiteral("Text")), ERegistryException);
  EXPECT_THROW(reg.ReadInteger(QStringLiteral("Missing")), ERegistryException);
  EXPECT_THROW(reg.ReadString(QStringLiteral("Number")), ERegistryException);
  EXPECT_THROW(reg.ReadFloat(QStringLiteral("Short")), ERegistryException);
  EXPECT_THROW(reg.ReadBinaryData(QStringLiteral("Text")), ERegistryException);
  // Opening the same key again through the same object replaces its write access with read access.
  ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("\\K")));
  EXPECT_THROW(reg.WriteInteger(QStringLiteral("Number"), 2), ERegistryException);
  EXPECT_THROW(reg.DeleteValue(QStringLiteral("Number")), ERegistryException);
  // The refused write and the refused delete must both leave the old value in place.
  EXPECT_EQ(reg.ReadInteger(QStringLiteral("Number")), 1);
}

TEST_F(RegistryTest, DeletingKeysAndValues)
{
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\A\\B\\C"), true));
  reg.WriteInteger(QStringLiteral("x"), 1);
  // The name is matched without regard to case, and the result tells whether there was something
  // to delete: true first, false the second time.
  EXPECT_TRUE(reg.DeleteValue(QStringLiteral("X")));
  EXPECT_FALSE(reg.DeleteValue(QStringLiteral("X")));
  reg.CloseKey();
  EXPECT_TRUE(reg.KeyExists(QStringLiteral("\\a\\b\\c")));
  // Deleting B takes its subkey C along but leaves the parent A.
  EXPECT_TRUE(reg.DeleteKey(QStringLiteral("\\A\\B")));
  EXPECT_FALSE(reg.KeyExists(QStringLiteral("\\A\\B\\C")));
  EXPECT_TRUE(reg.KeyExists(QStringLiteral("\\A")));
  EXPECT_FALSE(reg.DeleteKey(QStringLiteral("\\A\\B")));
  // The two roots are separate hives.
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  EXPECT_FALSE(reg.KeyExists(QStringLiteral("\\A")));
}

// A key once found is looked up again after any key was removed or the hives were read anew, through whichever
// object did it: nothing is read from or written to a key that is gone.
TEST_F(RegistryTest, AKeyRemovedOrReadAnewElsewhereIsFoundAgain)
{
  const QString path = QStringLiteral("\\S\\K");
  const QString v = QStringLiteral("v");
  TRegistry a, b;
  ASSERT_TRUE(a.OpenKey(path, true));
  a.WriteInteger(v, 1);
  a.CloseKey();
  // Opening a path that this object has already found is the case of interest, as a remembered key
  // could be used here.
  ASSERT_TRUE(a.OpenKey(path, false));
  EXPECT_EQ(a.ReadInteger(v), 1);
  EXPECT_TRUE(b.DeleteKey(path));
  // The key is still open in a but has been deleted through b, so the value must count as missing
  // and not be read from the removed key.
  EXPECT_FALSE(a.ValueExists(v));
  a.CloseKey();
  // The earlier find must not make the deleted key appear to exist, nor may this call create it
  // again.
  EXPECT_FALSE(a.OpenKey(path, false));
  ASSERT_TRUE(a.OpenKey(path, true));
  ASSERT_TRUE(b.OpenKey(path, false));
  b.WriteInteger(v, 2);
  EXPECT_EQ(a.ReadInteger(v), 2);
  a.WriteInteger(v, 3);
  // a stays open across the reload, which replaces the tree its key belonged to. The unsaved 3
  // must survive as well.
  Restart();
  EXPECT_EQ(a.ReadInteger(v), 3);
  a.WriteInteger(v, 4);
  b.CloseKey();
  ASSERT_TRUE(b.OpenKey(path, false));
  // Reading 4 through b shows that a wrote into the newly read tree and not into the old one.
  EXPECT_EQ(b.ReadInteger(v), 4);
}

TEST_F(RegistryTest, MixedCasePathsAndNamesReachTheSameEntries)
{
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\\u00c4rger\\MixedCase"), true));
  reg.WriteString(QStringLiteral("Gr\u00f6\u00dfe"), QStringLiteral("a"));
  reg.WriteInteger(QStringLiteral("PREFS_UseHotkeys"), 1);
  reg.CloseKey();
  // The sharp s stays as it is in each spelling, because upper-casing it to SS would change more
  // than the case.
  const struct {
    const char *key;
    const char *text;
    const char *number;
  } spellings[] = {
      {"\\software\\\u00e4rger\\mixedcase", "GR\u00d6\u00dfE", "prefs_usehotkeys"},
      {"\\SOFTWARE\\\u00c4RGER\\MIXEDCASE", "gr\u00f6\u00dfe", "PREFS_USEHOTKEYS"},
      {"\\Software\\\u00e4RGER\\mixedCASE", "Gr\u00f6\u00dfe", "Prefs_UseHotKeys"},
  };
  for (const auto &s : spellings) {
    ASSERT_TRUE(reg.OpenKeyReadOnly(QString::fromUtf8(s.key))) << s.key;
    EXPECT_EQ(reg.ReadString(QString::fromUtf8(s.text)), QStringLiteral("a")) << s.key;
    EXPECT_EQ(reg.ReadInteger(QString::fromUtf8(s.number)), 1) << s.key;
    // Reading through another spelling must not rename the entries: they keep the case of the
    // first write.
    EXPECT_EQ(reg.GetValueNames(), (QStringList{QStringLiteral("Gr\u00f6\u00dfe"), QStringLiteral("PREFS_UseHotkeys")}));
  }
  // A name that differs by more than case is another name.
  EXPECT_FALSE(reg.ValueExists(QStringLiteral("PREFS_UseHotkey")));
  // The key was last opened for reading, and DeleteValue raises on such a key, so it is opened for
  // writing first.
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\SOFTWARE\\\u00e4rger\\mixedcase"), false));
  EXPECT_TRUE(reg.DeleteValue(QStringLiteral("gR\u00d6\u00dfE")));
  EXPECT_FALSE(reg.ValueExists(QStringLiteral("Gr\u00f6\u00dfe")));
  // This removes the parent of the key that reg still has open.
  EXPECT_TRUE(reg.DeleteKey(QStringLiteral("\\software\\\u00c4RGER")));
  EXPECT_FALSE(reg.KeyExists(QStringLiteral("\\Software\\\u00c4rger")));
}

TEST_F(RegistryTest, EightThreadsLoseNoWrite)
{
  // Each thread has its own TRegistry and its own key, but all of them change the one user hive.
  // The value t * 1000 + i is unique because i stays below 200: thread 3, write 7 gives 3007.
  constexpr int Threads = 8, Writes = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < Threads; ++t)
    threads.emplace_back([t] {
      TRegistry reg;
      for (int i = 0; i < Writes; ++i) {
        reg.OpenKey(QStringLiteral("\\Shared\\T%1").arg(t), true);
        reg.WriteInteger(QStringLiteral("v%1").arg(i), t * 1000 + i);
        // Each thread flushes at i = 0, 50, 100 and 150, so saves run while other threads are
        // writing.
        if (i % 50 == 0)
          TRegistryHives::Instance().Flush();
      }
    });
  for (auto &th : threads)
    th.join();
  // Reloading after the joins makes the check cover what was saved, not just what was in memory.
  Restart();
  TRegistry reg;
  for (int t = 0; t < Threads; ++t) {
    ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("\\Shared\\T%1").arg(t)));
    for (int i = 0; i < Writes; ++i)
      ASSERT_EQ(reg.ReadInteger(QStringLiteral("v%1").arg(i)), t * 1000 + i);
  }
}

TEST_F(RegistryTest, DamagedHiveIsReported)
{
  // The reload in SetUp ran before this file was written. The damage is still found because the
  // hive is read at its first use, here by KeyExists.
  QDir().mkpath(QFileInfo(TRegistryHives::UserHivePath()).absolutePath());
  test::WriteAll(TRegistryHives::UserHivePath(), "not a hive\n");
  class TProblemRecorder : public TSettingsProblemHandler
  {
  public:
    QStringList Told;
    void Problem(const QString &AProblem) override { Told << AProblem; }
  };
  auto recorder = std::make_unique<TProblemRecorder>();
  // Taken before the move, since recorder is null afterwards. The reference is good as long as the
  // handler stays installed.
  const QStringList &told = recorder->Told;
  TRegistryHives::Instance().SetProblemHandler(std::move(recorder));
  // The list of problems belongs to the whole process and may hold entries from earlier tests, so
  // the check counts from here.
  const qsizetype before = TRegistryHives::Instance().Problems().size();
  TRegistry reg;
  EXPECT_FALSE(reg.KeyExists(QStringLiteral("\\Software")));
  const QStringList problems = TRegistryHives::Instance().Problems();
  ASSERT_EQ(problems.size(), before + 1);
  // The message must name the file set aside, so that the user can find it.
  EXPECT_TRUE(problems.last().contains(QStringLiteral(".broken-")));
  // The handler is told once, with the same text that the list keeps.
  EXPECT_EQ(told, QStringList{problems.last()});
  TRegistryHives::Instance().SetProblemHandler(nullptr);
}

// The child of NormalExitSavesEveryWrite: writes and leaves at once, long before the delayed save is due.
TEST(RegistryExitChild, WriteAndExit)
{
  // The variable is both the switch and the folder to write to. In an ordinary run it is not set
  // and the test is skipped.
  const QString config = qEnvironmentVariable("TAVRIN_TEST_EXIT_CHILD");
  if (config.isEmpty())
    GTEST_SKIP() << "run as a child process by RegistryTest.NormalExitSavesEveryWrite";
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
  TRegistryHives::Instance().Reload();
  TRegistry reg;
  reg.OpenKey(QStringLiteral("\\Exit"), true);
  reg.WriteInteger(QStringLiteral("value"), 42);
  // std::exit runs exit handlers and destructors of static objects but not those of locals, so reg
  // is never destroyed. The save must therefore hang on the end of the process, not on closing a
  // key.
  std::exit(0);
}

TEST_F(RegistryTest, NormalExitSavesEveryWrite)
{
  const QString config = test::MakeTempDir();
  qputenv("TAVRIN_TEST_EXIT_CHILD", QFile::encodeName(config));
  const int rc = test::RunProgram(QCoreApplication::applicationFilePath(),
                                  {QStringLiteral("--gtest_filter=RegistryExitChild.WriteAndExit")});
  // Cleared before the first assertion, because a failing ASSERT leaves the function and would let
  // the variable leak into later tests.
  qunsetenv("TAVRIN_TEST_EXIT_CHILD");
  ASSERT_EQ(rc, 0);
  // SetUp chose another folder for this process, so it is pointed at the child's folder before
  // reloading. Exit code 0 alone proves little, as a skipped test gives it too; finding 42 is the
  // proof.
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
  Restart();
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("\\Exit")));
  EXPECT_EQ(reg.ReadInteger(QStringLiteral("value")), 42);
}

} // namespace
} // namespace tavrin
