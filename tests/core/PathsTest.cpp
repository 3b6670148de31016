/*
 * Pins down the path helpers as table-driven tests: containment, stored forms, splitting and
 * joining, canonical names, rebasing and mount point look-up. The tables work on plain strings,
 * and the rules they share are that names compare exactly, that a folder ends at a slash and that
 * the root keeps its one slash. Only the end of the mount point test turns to the running machine,
 * where findmnt gives the expected answer.
 */
#include "foundation/Paths.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace tavrin {
namespace {

// "Musíc" with the accent composed (NFC) and as "i" plus a combining acute (NFD).
const QString kNfc = QString::fromUtf8("/Mus\xC3\xAD""c");
// The literal is closed before the "c" because a hex escape takes as many hex digits as follow:
// "\x81c" would be read as one escape.
const QString kNfd = QString::fromUtf8("/Musi\xCC\x81""c");

TEST(Paths, InsideIsEqualOrBelowByteForByte)
{
  // Were the two spellings equal, the NFD and NFC rows below would demand opposite answers for the
  // same input.
  ASSERT_NE(kNfc, kNfd);
  // A shared beginning is not enough: "/Music2/a.mp3" starts with "/Music", but the next character
  // is "2" and not a slash. The rows with a percent sign or an underscore guard against matching
  // by pattern, where "/m/a_b" would also take in "/m/aXb".
  const struct
  {
    const char *Name;
    QString Path, Folder;
    bool Inside;
  } cases[] = {
      {"same", u"/Music"_qs, u"/Music"_qs, true},
      {"below", u"/Music/Rock/a.mp3"_qs, u"/Music"_qs, true},
      {"folder with slash", u"/Music/Rock"_qs, u"/Music/"_qs, true},
      {"path with slash", u"/Music/"_qs, u"/Music"_qs, true},
      {"sibling with a longer name", u"/Music2/a.mp3"_qs, u"/Music"_qs, false},
      {"sibling itself", u"/Music2"_qs, u"/Music"_qs, false},
      {"sibling sorting before slash", u"/Music-old/a"_qs, u"/Music"_qs, false},
      {"other case", u"/music/a.mp3"_qs, u"/Music"_qs, false},
      {"NFD below NFC", kNfd + u"/a"_qs, kNfc, false},
      {"NFC below NFC", kNfc + u"/a"_qs, kNfc, true},
      {"trailing blank", u"/Music /a"_qs, u"/Music"_qs, false},
      {"no blank trimmed", u"/Music"_qs, u"/Music "_qs, false},
      {"quote percent underscore backslash bracket", u"/m/it's 100%_a\\b[c]/x"_qs, u"/m/it's 100%_a\\b[c]"_qs, true},
      {"percent is no wildcard", u"/m/it's 100x_a/x"_qs, u"/m/it's 100%_a"_qs, false},
      {"underscore is no wildcard", u"/m/aXb/x"_qs, u"/m/a_b"_qs, false},
      {"root holds all", u"/Music/a"_qs, u"/"_qs, true},
      {"root itself", u"/"_qs, u"/"_qs, true},
      {"relative path not in root", u"Music"_qs, u"/"_qs, false},
      {"a folder is not inside its child", u"/Music"_qs, u"/Music/Rock"_qs, false},
      {"empty folder holds nothing", u"/Music"_qs, QString(), false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(paths::IsSameOrInside(c.Path, c.Folder), c.Inside);
    // The strict form differs just where both paths name the same folder, so its expected value is
    // derived instead of having a column of its own. For "/" in "/" the first call gives true and
    // this one false.
    EXPECT_EQ(paths::IsStrictlyInside(c.Path, c.Folder), c.Inside && !paths::SameFolder(c.Path, c.Folder));
  }
}

TEST(Paths, StoredFormsOfFoldersAndFiles)
{
  // Bare is the form without a trailing slash, Slashed the one with it. The root is the same in
  // both: removing its slash would leave an empty path, and adding one would give "//".
  const struct
  {
    QString In, Bare, Slashed;
  } folders[] = {
      {u"/"_qs, u"/"_qs, u"/"_qs},
      {u"//"_qs, u"/"_qs, u"/"_qs},
      {u"/Music"_qs, u"/Music"_qs, u"/Music/"_qs},
      {u"/Music//"_qs, u"/Music"_qs, u"/Music/"_qs},
      {u"/Music "_qs, u"/Music "_qs, u"/Music /"_qs}, // blanks are part of the name
      {u"rel/dir"_qs, u"rel/dir"_qs, u"rel/dir/"_qs}, // the temporary and log folders the jobs join names to
      {QString(), QString(), QString()},             // no folder gets no "/": a name joined to it stays as given
  };
  for (const auto &f : folders) {
    SCOPED_TRACE(f.In.toStdString());
    EXPECT_EQ(paths::WithoutTrailingSlash(f.In), f.Bare);
    EXPECT_EQ(paths::WithTrailingSlash(f.In), f.Slashed);
  }

  // A name without any slash has an empty folder, and a path ending in a slash has an empty name:
  // "/Music/" splits into "/Music" and nothing.
  const struct
  {
    QString File, Folder, Name;
  } files[] = {
      {u"/a.mp3"_qs, u"/"_qs, u"a.mp3"_qs},
      {u"/Music/Rock/a b.mp3"_qs, u"/Music/Rock"_qs, u"a b.mp3"_qs},
      {u"/Music /x"_qs, u"/Music "_qs, u"x"_qs},
      {u"a.mp3"_qs, QString(), u"a.mp3"_qs},
      // A doubled slash gives the folder as track rows keep it, so the add job, the track-row readers and the
      // look-ups (which all split through here) find the same row.
      {u"/Music//a.mp3"_qs, u"/Music"_qs, u"a.mp3"_qs},
      {u"//a.mp3"_qs, u"/"_qs, u"a.mp3"_qs},
      {u"/Music/"_qs, u"/Music"_qs, QString()},
  };
  for (const auto &f : files) {
    SCOPED_TRACE(f.File.toStdString());
    EXPECT_EQ(paths::FolderOf(f.File), f.Folder);
    EXPECT_EQ(paths::NameOf(f.File), f.Name);
    // Joining restores the input just for rows that lose nothing in the split: "/Music//a.mp3"
    // would come back with one slash. Of the rows that remain, "/a.mp3" matters most, since
    // joining "/" and "a.mp3" must not double the slash.
    if (!f.Folder.isEmpty() && !f.File.contains(u"//"_qs) && !f.Name.isEmpty()) {
      EXPECT_EQ(paths::Join(f.Folder, f.Name), f.File);
    }
  }
}

// Every spelling of one file comes to one stored form; blanks and case stay as they are.
TEST(Paths, CanonicalFileNames)
{
  // Dots count only when they are the whole component: "." is dropped and ".." removes the level
  // before it, while "..a.mp3", "a..b" and "..." are ordinary names. In "/m/../../../m/a.mp3" the
  // first ".." removes "m" and the other two stay at the root. A relative path is returned
  // unchanged, even with ".." in it.
  const struct
  {
    QString In, Out;
  } cases[] = {
      {u"/m/a.mp3"_qs, u"/m/a.mp3"_qs},
      {u"/m/./a.mp3"_qs, u"/m/a.mp3"_qs},
      {u"/m//a.mp3"_qs, u"/m/a.mp3"_qs},
      {u"/m/x/../a.mp3"_qs, u"/m/a.mp3"_qs},
      {u"/m/../../../m/a.mp3"_qs, u"/m/a.mp3"_qs}, // more ".." than levels: the root
      {u"/m/ a .mp3"_qs, u"/m/ a .mp3"_qs},
      {u"/M/..a.mp3"_qs, u"/M/..a.mp3"_qs},
      {u"//"_qs, u"/"_qs},
      {u"/"_qs, u"/"_qs},
      {u"/m/"_qs, u"/m"_qs},
      {u"/m/."_qs, u"/m"_qs},
      {u"/m/.."_qs, u"/"_qs},
      {u"/./m"_qs, u"/m"_qs},
      {u"/.m/a..b/..."_qs, u"/.m/a..b/..."_qs},
      {u"rel/../a.mp3"_qs, u"rel/../a.mp3"_qs},
  };
  for (const auto &c : cases)
    EXPECT_EQ(paths::Canonical(c.In), c.Out) << c.In.toStdString();
}

TEST(Paths, RebaseReplacesOnlyALeadingFolder)
{
  // Result is empty when Path does not lie in From, which callers can tell apart from a path that
  // was rebased. Slashes at the end of From and To make no difference, but one at the end of Path
  // is kept. With the root on either side the slash must be neither lost nor doubled: "/mnt/old/a"
  // moved to "/" is "/a".
  const struct
  {
    const char *Name;
    QString Path, From, To;
    std::optional<QString> Result;
  } cases[] = {
      {"below", u"/Music/Rock"_qs, u"/Music"_qs, u"/Audio"_qs, u"/Audio/Rock"_qs},
      {"the folder itself", u"/Music"_qs, u"/Music/"_qs, u"/Audio/"_qs, u"/Audio"_qs},
      {"keeps a trailing slash", u"/Music/Rock/"_qs, u"/Music"_qs, u"/Audio"_qs, u"/Audio/Rock/"_qs},
      {"inner occurrence kept", u"/Music/x/Music/y"_qs, u"/Music"_qs, u"/Audio"_qs, u"/Audio/x/Music/y"_qs},
      {"not at the start", u"/x/Music/y"_qs, u"/Music"_qs, u"/Audio"_qs, std::nullopt},
      {"sibling", u"/Music2/y"_qs, u"/Music"_qs, u"/Audio"_qs, std::nullopt},
      {"other case", u"/music/y"_qs, u"/Music"_qs, u"/Audio"_qs, std::nullopt},
      {"from the root", u"/a/b"_qs, u"/"_qs, u"/mnt/old"_qs, u"/mnt/old/a/b"_qs},
      {"to the root", u"/mnt/old/a"_qs, u"/mnt/old"_qs, u"/"_qs, u"/a"_qs},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(paths::Rebase(c.Path, c.From, c.To), c.Result);
  }
}

TEST(Paths, MountPointIsTheLongestHoldingOne)
{
  // The fifth field is the mount point. The table writes a blank as \040 and a backslash as \134,
  // in octal, and the C++ literal doubles each backslash. The entries are deliberately nested and
  // share beginnings.
  const QByteArray mountinfo = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                               "30 22 8:2 / /mnt/my\\040disk rw shared:2 - ext4 /dev/sda2 rw\n"
                               "31 22 8:3 / /mnt/my rw shared:3 - ext4 /dev/sda3 rw\n"
                               "32 22 8:4 / /mnt/back\\134slash rw shared:4 - ext4 /dev/sda4 rw\n"
                               "33 30 8:5 / /mnt/my\\040disk/inner rw shared:5 - ext4 /dev/sda5 rw\n";
  const QStringList points = paths::MountPoints(mountinfo);
  // The escapes are decoded and the order of the table is kept, so the look-up cannot rely on the
  // longest mount point coming first or last.
  EXPECT_EQ(points, (QStringList{u"/"_qs, u"/mnt/my disk"_qs, u"/mnt/my"_qs, u"/mnt/back\\slash"_qs,
                                 u"/mnt/my disk/inner"_qs}));
  // "/mnt/my disk/inner/a" lies in three of the mounts, and the deepest wins. "/mnt/my diskette/a"
  // begins with the text of two others, but neither ends at a slash there, so the root is left.
  const struct
  {
    QString Path, Mount;
  } cases[] = {
      {u"/mnt/my disk/a.mp3"_qs, u"/mnt/my disk"_qs},
      {u"/mnt/my disk/inner/a"_qs, u"/mnt/my disk/inner"_qs},
      {u"/mnt/my diskette/a"_qs, u"/"_qs},
      {u"/mnt/my/a"_qs, u"/mnt/my"_qs},
      {u"/mnt/my"_qs, u"/mnt/my"_qs},
      {u"/mnt/back\\slash/a"_qs, u"/mnt/back\\slash"_qs},
      {u"/home/x"_qs, u"/"_qs},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Path.toStdString());
    EXPECT_EQ(paths::MountPointOf(c.Path, points), c.Mount);
  }

  // This machine's own table, against findmnt.
  if (!test::HaveProgram(u"findmnt"_qs))
    GTEST_SKIP() << "findmnt is not installed";
  // The three paths may lie on different file systems, /proc being one of its own. The option -T
  // lets findmnt take a path anywhere below a mount point.
  for (const QString &path : {test::MakeTempDir(), u"/proc/self/status"_qs, QDir::currentPath()}) {
    SCOPED_TRACE(path.toStdString());
    QByteArray out;
    ASSERT_EQ(test::RunProgram(u"findmnt"_qs, {u"-n"_qs, u"-o"_qs, u"TARGET"_qs, u"-T"_qs, path}, &out), 0);
    // A file system mounted twice on the same folder (a stacked /dev/shm) gives a line per mount, each that folder.
    EXPECT_EQ(paths::MountPointOf(path), QString::fromUtf8(out.trimmed()).section(QLatin1Char('\n'), 0, 0));
  }
}

} // namespace
} // namespace tavrin
