/*
 * Drives THive against real files in temporary folders and checks that its text form loses
 * nothing, that damaged content is refused and that an interrupted save leaves a readable file.
 * Constructing a THive reads the file at its path, Create and the public Values map change the
 * tree in memory, and Save writes it out. A test therefore writes through one object and inspects
 * the result through a second one, through Parse or as raw bytes. Entries are filed under their
 * folded name and carry the spelling as written, so look-ups must fold in the same way.
 */
#include "platform/registry/Hive.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace tavrin {
namespace {

// size() counts UTF-16 units, not characters, so twice that is the byte length: "hello" gives 10
// bytes, and a character outside the BMP takes 4. No terminating zero is included.
QByteArray Utf16(const QString &s)
{
  return QByteArray(reinterpret_cast<const char *>(s.utf16()), s.size() * 2);
}

TEST(HiveTest, TextFormKeepsEveryNameAndValue)
{
  const QString path = test::MakeTempDir() + QStringLiteral("/h.hive");
  // The rows pick what a quoted text form could lose: quotes, backslashes and line ends, half a
  // surrogate pair, the empty name, zero bytes inside binary data, and data of no length.
  const struct {
    QString name;
    TRegDataType type;
    QByteArray data;
  } values[] = {
      {QStringLiteral("Plain"), rdString, Utf16(QStringLiteral("hello"))},
      {QStringLiteral("Quote \" and \\ back"), rdString, Utf16(QStringLiteral("c:\\dir\\\"x\"\nline2\r\t"))},
      {QStringLiteral("Unicode \u00e9\u4e2d"), rdExpandString, Utf16(QStringLiteral("%HOME%/\u00fc\U0001F600"))},
      {QStringLiteral("Lone half"), rdString, Utf16(QString(QChar(0xD800)) + QChar(0x01) + QChar(0x7f))},
      {QString(), rdString, QByteArray()},
      {QStringLiteral("Negative"), rdInteger, QByteArray("\xff\xff\xff\xff", 4)},
      {QStringLiteral("Zeros"), rdBinary, QByteArray("\0\x01\0", 3)},
      {QStringLiteral("Empty binary"), rdBinary, QByteArray()},
  };
  const QStringList keyPath = {QStringLiteral("Software"), QStringLiteral("Odd ] \"key\""), QStringLiteral("Empty")};
  {
    THive hive(path, 0600);
    // Only the first two parts of the path are created here, so the values go into the parent of
    // "Empty".
    THiveKey *key = hive.Create(keyPath.mid(0, 2));
    // Writing to the map directly bypasses any folding by THive, so the map key has to be folded
    // here while the entry keeps the original name.
    for (const auto &v : values)
      key->Values[HiveFold(v.name)] = THiveValue{v.name, v.type, v.data};
    hive.Create(keyPath); // an empty key must survive too
    hive.Save();
  }
  THive again(path, 0600);
  ASSERT_TRUE(again.Problem().isEmpty()) << again.Problem().toStdString();
  EXPECT_NE(again.Find(keyPath), nullptr);
  // Both parts differ in case from what was created, yet the key found must still report its first
  // spelling.
  const THiveKey *key = again.Find({QStringLiteral("SOFTWARE"), QStringLiteral("odd ] \"KEY\"")});
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->Name, QStringLiteral("Odd ] \"key\""));
  for (const auto &v : values) {
    const THiveValue *got = key->Value(v.name.toUpper());
    ASSERT_NE(got, nullptr) << v.name.toStdString();
    EXPECT_EQ(got->Name, v.name);
    EXPECT_EQ(got->Type, v.type);
    EXPECT_EQ(got->Data, v.data) << v.name.toStdString();
  }
  // One value a line: a person can read and edit the file.
  const QByteArray text = test::ReadAll(path);
  EXPECT_TRUE(text.contains("\"Plain\"=sz:\"hello\"\n"));
  // The four ff bytes stand as one number of eight hex digits.
  EXPECT_TRUE(text.contains("\"Negative\"=dword:ffffffff\n"));
  // The 0600 given to the constructor must show on the saved file: neither group nor others may
  // read it.
  EXPECT_EQ(QFile::permissions(path) & (QFile::ReadOther | QFile::ReadGroup), QFileDevice::Permissions());
}

TEST(HiveTest, LookUpFoldsAsTheStoredNames)
{
  // The look-up folds ASCII itself: it must agree with the folding of stored names everywhere, around the
  // capitals' edges ('@', '[', '`', '{') and beyond ASCII (Greek, a folding outside the BMP, the capital sharp s).
  const QString names[] = {
      QString(),
      QStringLiteral("plain"),
      QStringLiteral("PREFS_ShowQuickGuide"),
      QStringLiteral("Software\\Corvalenti Software"),
      QStringLiteral("@AZ[`az{ 09~\x7f"),
      QStringLiteral("Gr\u00d6\u00dfe"),
      QStringLiteral("\u03a3\u0391\u03a3 Mixed"),
      QStringLiteral("\U00010400x"),
      QStringLiteral("\u1e9e and \u0130"),
      QString(QChar(0xD801)) + QStringLiteral("Lone half"),
  };
  for (const QString &name : names) {
    // Compares the two foldings directly, so a mismatch shows up here and not just as a failed
    // look-up below.
    EXPECT_EQ(THiveFoldedName(name).View().toString(), HiveFold(name)) << name.toStdString();
    THiveKey key;
    key.SubKeys[HiveFold(name)] = std::make_unique<THiveKey>();
    key.Values[HiveFold(name)] = THiveValue{name, rdInteger, QByteArray(4, '\0')};
    const QString other = name.toUpper();
    // Upper-casing can change more than case: Qt turns the sharp s into SS. A hit is demanded only
    // where both spellings fold to the same name.
    if (HiveFold(other) == HiveFold(name)) {
      EXPECT_NE(key.SubKey(other), nullptr) << name.toStdString();
      EXPECT_NE(key.Value(other), nullptr) << name.toStdString();
    }
    // One extra character must miss, so matching the beginning of a name is not enough. For the
    // empty name this looks up "_".
    EXPECT_EQ(key.Value(name + QLatin1Char('_')), nullptr) << name.toStdString();
  }
}

TEST(HiveTest, DamagedFileIsKeptAsideAndHiveStartsEmpty)
{
  const QByteArray header = QByteArray(THive::Header) + '\n';
  const QByteArray footer = QByteArray(THive::Footer) + '\n';
  // From "value before key" on, the header and footer are right, so the line between them is the
  // sole reason to refuse the file. "cut at a line end" has whole lines and lacks just the footer,
  // which is what reveals the cut.
  const struct {
    const char *what;
    QByteArray content;
  } cases[] = {
      {"not a hive", QByteArray("garbage\n")},
      {"cut short", header + "[A]\n\"x\"=sz:\"abc"},
      {"cut at a line end", header + "[A]\n\"x\"=sz:\"abc\"\n"},
      {"value before key", header + "\"x\"=dword:00000001\n" + footer},
      {"bad dword", header + "[A]\n\"x\"=dword:1\n" + footer},
      {"bad hex", header + "[A]\n\"x\"=hex:0g\n" + footer},
      {"unknown type", header + "[A]\n\"x\"=multi:\"a\"\n" + footer},
      {"bad escape", header + "[A]\n\"x\"=sz:\"\\q\"\n" + footer},
      {"empty key name", header + "[A\\\\\\\\B]\n" + footer},
  };
  for (const auto &c : cases) {
    // A new folder for each case keeps the count of files set aside at exactly one.
    const QString dir = test::MakeTempDir();
    const QString path = dir + QStringLiteral("/user.hive");
    test::WriteAll(path, c.content);
    THive hive(path, 0600);
    EXPECT_FALSE(hive.Problem().isEmpty()) << c.what;
    EXPECT_TRUE(hive.Root().SubKeys.empty()) << c.what;
    const QStringList aside = QDir(dir).entryList({QStringLiteral("user.hive.broken-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1) << c.what;
    // The content must be kept byte for byte, so that a person can still recover settings from it.
    EXPECT_EQ(test::ReadAll(dir + QLatin1Char('/') + aside.first()), c.content) << c.what;
    // The damaged file is moved, not copied, and loading alone puts no new file in its place.
    EXPECT_FALSE(QFile::exists(path)) << c.what;
  }
}

TEST(HiveTest, ProcessKilledWhileSavingLeavesAWholeFile)
{
  const QString dir = test::MakeTempDir();
  const QString path = dir + QStringLiteral("/user.hive");
  {
    THive first(path, 0600);
    first.Create({QStringLiteral("Start")});
    // The first save happens before any fork, so even a child killed before its first save leaves
    // a file to parse.
    first.Save();
  }
  for (int round = 0; round < 5; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Saves ever larger hives until killed; touches nothing shared with the parent.
      THive hive(path, 0600);
      // The loop has no exit, so the child never returns into the test runner. It fills 50 keys
      // and then reuses them, with data of 4096 to 5092 bytes.
      for (int i = 0;; ++i) {
        THiveKey *key = hive.Create({QStringLiteral("Round"), QString::number(i % 50)});
        key->Values[HiveFold(QStringLiteral("v"))] =
            THiveValue{QStringLiteral("v"), rdBinary, QByteArray(4096 + i % 997, char(i))};
        hive.Save();
      }
    }
    // The delay grows from 20 ms to 48 ms over the five rounds, so the kill lands at different
    // points of the child's work.
    usleep(20000 + 7000 * round);
    kill(child, SIGKILL);
    int status = 0;
    // Waiting makes sure that the child is gone before its file is read.
    waitpid(child, &status, 0);
    THiveKey root;
    QString error;
    // Parse is used because the constructor would move a broken file aside and start empty, which
    // would hide the damage.
    EXPECT_TRUE(THive::Parse(test::ReadAll(path), root, &error)) << error.toStdString();
    // Each child loads the hive before adding to it, so "Start" must last through all rounds.
    EXPECT_NE(root.SubKey(QStringLiteral("Start")), nullptr);
  }
}

} // namespace
} // namespace tavrin
