/*
 * Checks TZipWriter and TZipReader against each other and against outside programs. A small tree
 * goes through Create, AddTree and Close in that order, then Python's zipfile, unzip where it is
 * installed, and TZipReader read the result. For refusals Python writes the archive instead, as it
 * can store names and attributes freely, and ExtractAll must fail with a reason in ErrorString and
 * leave the target folder empty.
 */
#include "platform/archive/ZipArchive.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace tavrin {
namespace {

QString Python() { return test::SystemPython(); }

// Runs a Python script with arguments; its standard output, or a failure.
testing::AssertionResult RunPython(const QString &AScript, const QStringList &AArgs, QByteArray *AOut = nullptr)
{
  QByteArray out;
  QByteArray err;
  const int rc = test::RunProgram(Python(), QStringList{QStringLiteral("-c"), AScript} + AArgs, &out, &err);
  // Handed over before the exit code is looked at, so a caller has the output of a failed script
  // too.
  if (AOut)
    *AOut = out;
  if (rc != 0)
    return testing::AssertionFailure() << "python exited " << rc << ": " << err.toStdString();
  return testing::AssertionSuccess();
}

// A small tree with a folder, a UTF-8 name, a hidden file and an empty folder.
QString MakeTree()
{
  const QString root = test::MakeTempDir(QStringLiteral("ziptree"));
  QDir(root).mkpath(QStringLiteral("Björk/Homogénic"));
  QDir(root).mkpath(QStringLiteral("empty"));
  test::WriteAll(root + QStringLiteral("/Björk/Homogénic/Jóga ß.txt"), QByteArray(100000, 'j'));
  test::WriteAll(root + QStringLiteral("/.hidden"), "h");
  // 10 bytes for the first line and 16 for the second, newlines included: the 26 that the listing
  // of the archive expects.
  test::WriteAll(root + QStringLiteral("/index.qzv"), "[Version]\nBackupVersion=7\n");
  return root;
}

// The written archive as Python's zipfile and Info-ZIP's unzip read it: UTF-8 names, deflate, sound CRCs.
TEST(ZipArchiveTest, ArchiveIsReadByZipfileAndUnzip)
{
  const QString tree = MakeTree();
  const QString archive = test::MakeTempDir(QStringLiteral("zipout")) + QStringLiteral("/a.zip");
  TZipWriter writer;
  ASSERT_TRUE(writer.Create(archive)) << writer.ErrorString().toStdString();
  ASSERT_TRUE(writer.AddTree(tree)) << writer.ErrorString().toStdString();
  EXPECT_FALSE(QFileInfo::exists(archive)) << "nothing under the archive's name before it is closed";
  ASSERT_TRUE(writer.Close()) << writer.ErrorString().toStdString();

  QByteArray out;
  ASSERT_TRUE(RunPython(QStringLiteral(R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
for i in sorted(z.infolist(), key=lambda i: i.filename):
    # Plain ASCII names need no UTF-8 flag: they read the same in every code page.
    print(i.filename, i.compress_type, bool(i.flag_bits & 0x800) or i.filename.isascii(), i.file_size, sep='|')
)"),
                        {archive}, &out));
  // Sorted by code point, so "." comes before "B" and "B" before "e". Method 8 is deflate, 0 is
  // stored, which the folders use as they have no data. A change to MakeTree changes this list and
  // the entry count below.
  EXPECT_EQ(out.toStdString(), ".hidden|8|True|1\n"
                               "Björk/|0|True|0\n"
                               "Björk/Homogénic/|0|True|0\n"
                               "Björk/Homogénic/Jóga ß.txt|8|True|100000\n"
                               "empty/|0|True|0\n"
                               "index.qzv|8|True|26\n");
  if (test::HaveProgram(QStringLiteral("unzip"))) {
    QByteArray unzipOut;
    EXPECT_EQ(test::RunProgram(QStringLiteral("unzip"), {QStringLiteral("-t"), archive}, &unzipOut), 0)
        << unzipOut.toStdString();
  }

  // Our own reader gives the same back.
  TZipReader reader;
  ASSERT_TRUE(reader.Open(archive));
  // Three files and three folders: "Björk/" and "Björk/Homogénic/" count separately.
  ASSERT_EQ(reader.Entries().size(), 6u);
  const QString unpacked = test::MakeTempDir(QStringLiteral("zipin"));
  ASSERT_TRUE(reader.ExtractAll(unpacked)) << reader.ErrorString().toStdString();
  EXPECT_EQ(test::ReadAll(unpacked + QStringLiteral("/Björk/Homogénic/Jóga ß.txt")), QByteArray(100000, 'j'));
  EXPECT_TRUE(QFileInfo(unpacked + QStringLiteral("/empty")).isDir());

  TZipWriter again;
  EXPECT_FALSE(again.Create(archive)) << "an existing archive is never written into";
}

// Archives made by Python with one unsafe entry beside a sound one: the whole archive is refused and nothing is
// written, neither in the folder nor beside it.
TEST(ZipArchiveTest, UnsafeEntriesRefuseTheWholeArchive)
{
  const struct
  {
    const char *Entry;
    bool Symlink;
    const char *Reason;
  } cases[] = {
      {"../x", false, "\"..\""},
      {"a/../../x", false, "\"..\""},
      {"/tmp/abs", false, "absolute"},
      {"link", true, "symbolic link"},
      {"a\\..\\..\\x", false, "\"..\""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Entry);
    const QString base = test::MakeTempDir(QStringLiteral("zipbad"));
    const QString archive = base + QStringLiteral("/bad.zip");
    // The sound entry goes in first, so a reader that checked each entry only as it unpacked it
    // would leave fine.txt behind. For the link, system 3 means Unix, where the upper 16 bits of
    // the attributes hold the file mode.
    ASSERT_TRUE(RunPython(QStringLiteral(R"(
import sys, zipfile, stat
z = zipfile.ZipFile(sys.argv[1], 'w')
z.writestr('fine.txt', 'fine')
i = zipfile.ZipInfo(sys.argv[2])
if sys.argv[3] == '1':
    i.create_system = 3
    i.external_attr = (stat.S_IFLNK | 0o777) << 16
    z.writestr(i, '/etc/passwd')
else:
    z.writestr(i, 'outside')
z.close()
)"),
                          {archive, QString::fromUtf8(c.Entry), c.Symlink ? QStringLiteral("1") : QStringLiteral("0")}));
    const QString folder = base + QStringLiteral("/work");
    QDir().mkpath(folder);
    TZipReader reader;
    // Opening succeeds even with the bad entry inside; the refusal comes from ExtractAll.
    ASSERT_TRUE(reader.Open(archive));
    EXPECT_FALSE(reader.ExtractAll(folder));
    EXPECT_NE(reader.ErrorString().indexOf(QLatin1String(c.Reason)), -1) << reader.ErrorString().toStdString();
    EXPECT_TRUE(QDir(folder).isEmpty()) << "nothing written in the folder";
    QStringList files;
    // Walks from the parent of the target folder, because "../x" unpacked into work would land in
    // base. Hidden and System are needed to list dot files and dangling links as well.
    for (QDirIterator it(base, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
      files << it.next();
    EXPECT_EQ(files, QStringList{archive}) << "nothing written beside it";
  }
}

TEST(ZipArchiveTest, FileThatIsNoArchiveIsNotOpened)
{
  const QString file = test::MakeTempDir(QStringLiteral("zipnot")) + QStringLiteral("/x.zip");
  test::WriteAll(file, "not a zip at all");
  TZipReader reader;
  EXPECT_FALSE(reader.Open(file));
  EXPECT_FALSE(reader.ErrorString().isEmpty());
  // A path with no file behind it must fail in Open too, not only a file with the wrong content.
  TZipReader missing;
  EXPECT_FALSE(missing.Open(file + QStringLiteral(".none")));
}

} // namespace
} // namespace tavrin
