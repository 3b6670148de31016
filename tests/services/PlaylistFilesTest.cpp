/*
 * Checks that playlists survive being saved and loaded, in the XML format as well as in M3U and
 * PLS. Most tests build a list in memory, save it into a temporary folder, look at the raw bytes
 * and load them into a fresh object; xmllint, Python scripts and mpv read some of the same files,
 * so that a writer and a reader sharing one mistake do not pass. Problems with the content of a
 * file are reported through the journal rather than by exceptions, so several tests hold a
 * TJournalCapture around the calls they check. It sets up the one global journal, so it has to
 * exist before the call, and its text is read while it is alive.
 */
#include "services/playlists/PlaylistIO.h"
#include "services/playlists/TavrinPlaylistFile.h"
#include "services/query/QueryController.h"

#include "common/KillLoop.h"
#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "foundation/Journal.h"
#include "libraryupdate/RecursiveScan.h"
#include "platform/fileio/FileEdit.h"
#include "platform/fileio/NativeFile.h"
#include "query/QueryTestFields.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {
namespace {

// Spelled as UTF-8 bytes, so the value does not depend on the encoding of this source file. It
// holds two-byte and three-byte sequences.
const QString kCyrillic = QString::fromUtf8("\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE \xE2\x80\x94 \xD0\x93\xD1\x80\xD1\x83\xD0\xBF\xD0\xBF\xD0\xB0");

// The journal lines written while the object lives.
struct TJournalCapture
{
  // The path is asked for once, after CreateJournal, and Text then reads the file from disk each
  // time it is called.
  QString File;
  TJournalCapture()
  {
    CreateJournal(false);
    File = Journal()->FileName();
  }
  // The journal is global, so one capture has to end before the next begins; captures must not
  // overlap.
  ~TJournalCapture() { FreeJournal(); }
  // What was written since the capture began (the file is replaced at each start).
  QString Text() const { return QString::fromUtf8(test::ReadAll(File)); }
};

// The compared fields get values that differ from the defaults a load falls back to, and the
// numbers differ from one another, so a lost or swapped attribute shows up in SameEntry. The title
// is also part of the file name, so odd characters in it pass through both attributes.
TTavrinPlaylistEntry SampleEntry(const QString &ATitle)
{
  TTavrinPlaylistEntry e;
  e.Filename = QStringLiteral("/music/a b/") + ATitle + QStringLiteral(".mp3");
  e.Title = ATitle;
  e.Artist = QStringLiteral("Artist");
  e.Length = 215;
  e.DatabaseID = 17;
  e.Rating = 204;
  e.BPM = 120;
  e.Album = QStringLiteral("Album");
  e.Genre = QStringLiteral("Rock");
  e.ReleaseYear = 1999;
  e.RecordingYear = 1998;
  e.Popularity = 51;
  e.Mood = QStringLiteral("calm");
  e.Situation = QStringLiteral("night");
  return e;
}

// Compares field by field. A field added to the entry has to be added here and in SampleEntry, or
// its loss in a round trip goes unnoticed.
bool SameEntry(const TTavrinPlaylistEntry &a, const TTavrinPlaylistEntry &b)
{
  return a.Filename == b.Filename && a.Title == b.Title && a.Artist == b.Artist && a.Length == b.Length &&
         a.DatabaseID == b.DatabaseID && a.Rating == b.Rating && a.BPM == b.BPM && a.Album == b.Album &&
         a.Genre == b.Genre && a.ReleaseYear == b.ReleaseYear && a.RecordingYear == b.RecordingYear &&
         a.Popularity == b.Popularity && a.Mood == b.Mood && a.Situation == b.Situation;
}

TEST(TavrinPlaylistFileTest, RoundTripsPassXmllint)
{
  struct Case
  {
    const char *Name;
    // The title, artist, comment and file name all take this text. A tab or line break must be
    // written as a character reference, since an XML parser turns a literal one in an attribute
    // into a blank.
    QString Title;          // written
    // Differs from Title only where XML 1.0 has no way to write a character: control characters
    // other than tab, line feed and carriage return, and half of a surrogate pair.
    QString Expected;       // read back
    const char *Written;    // found in the file's bytes (empty: not checked)
  } cases[] = {
      {"markup", QStringLiteral("Rock & \"Roll\" 'n' <b>"), QStringLiteral("Rock & \"Roll\" 'n' <b>"),
       "Rock &amp; &quot;Roll&quot; &apos;n&apos; &lt;b&gt;"},
      {"tab", QStringLiteral("a\tb"), QStringLiteral("a\tb"), "a&#9;b"},
      {"at sign", QStringLiteral("me@home"), QStringLiteral("me@home"), "me&#64;home"},
      {"line feed and carriage return", QStringLiteral("one\r\ntwo\nthree"), QStringLiteral("one\r\ntwo\nthree"),
       "one&#13;&#10;two&#10;three"},
      {"control characters dropped", QStringLiteral("a") + QChar(1) + QStringLiteral("b") + QChar(0x1F),
       QStringLiteral("ab"), "title=\"ab\""},
      {"lone surrogate dropped", QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y"), QStringLiteral("xy"), ""},
      {"Cyrillic", kCyrillic, kCyrillic, ""},
      {"apostrophe, backslash, percent, underscore", QStringLiteral("it's C:\\50%_x"),
       QStringLiteral("it's C:\\50%_x"), ""},
  };
  const QString dir = test::MakeTempDir(QStringLiteral("xml"));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    TTavrinPlaylistFile out;
    out.Name = QStringLiteral("Recent Playlist");
    out.Comment = c.Title;
    TTavrinPlaylistEntry e = SampleEntry(c.Title);
    e.Artist = c.Title;
    out.AddEntry(e);
    // A stream that is not in the database: -1 must come back as -1, and the & in its address has
    // to be escaped in the file attribute too.
    TTavrinPlaylistEntry unknown = SampleEntry(QStringLiteral("stream"));
    unknown.DatabaseID = -1;
    unknown.BPM = -1;
    unknown.Filename = QStringLiteral("https://radio.example/stream?a=1&b=2");
    out.AddEntry(unknown);
    const QString file = dir + QStringLiteral("/recent.xml");
    out.SaveToFile(file, QStringLiteral("UTF-8"));
    const QByteArray bytes = test::ReadAll(file);
    // The file starts with the UTF-8 byte order mark, and its lines end in CR LF.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.contains("\r\n<entries>\r\n"));
    if (*c.Written) {
      EXPECT_TRUE(bytes.contains(c.Written)) << bytes.constData();
    }
    // Where xmllint is not installed this check is left out and the rest of the case still runs.
    if (test::HaveProgram(QStringLiteral("xmllint"))) {
      QByteArray err;
      EXPECT_EQ(test::RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}, nullptr, &err), 0)
          << err.constData();
    }
    TTavrinPlaylistFile in;
    in.LoadFromFile(file);
    ASSERT_EQ(in.Count(), 2);
    // e was written with the original title and now becomes what should be read back. The file
    // name is built again because characters dropped from the title are dropped from the path as
    // well: a, U+0001, b, U+001F gives /music/a b/ab.mp3.
    e.Title = e.Artist = c.Expected;
    e.Filename = SampleEntry(c.Expected).Filename;
    EXPECT_TRUE(SameEntry(in.Entry(0), e)) << in.Entry(0).Title.toStdString();
    EXPECT_TRUE(SameEntry(in.Entry(1), unknown));
    EXPECT_EQ(in.Entry(1).DatabaseID, -1);
    EXPECT_EQ(in.Entry(1).BPM, -1);
  }
}

TEST(TavrinPlaylistFileTest, DefaultsAndBadInput)
{
  struct Case
  {
    const char *Name;
    // Text that begins with a zero byte is given with its length, as the conversion from a plain
    // literal would stop at the zero and leave nothing to load.
    QByteArray Text;
    // Entries read before an error are kept: the text cut off inside its third entry still gives
    // 2.
    int Entries;
    // A number that cannot be parsed is passed over in silence. A missing entries element is
    // logged, while an empty one is a valid empty list.
    bool Logged;
  } cases[] = {
      {"missing and malformed numbers",
       "<xmldata><entries><entry file=\"/a.mp3\" rating=\"x\" dbid=\"\" length=\"12a\"/></entries></xmldata>", 1, false},
      {"empty entries", "<xmldata><header/><entries></entries></xmldata>", 0, false},
      {"no entries", "<xmldata><header/></xmldata>", 0, true},
      {"truncated after two entries",
       "\xEF\xBB\xBF<?xml version=\"1.0\"?><xmldata><entries>\r\n<entry file=\"/a.mp3\"/>\r\n<entry file=\"/b.mp3\"/>\r\n<entry fi",
       2, true},
      {"any element name counts", "<xmldata><entries><track file=\"/a.mp3\"/><x/></entries></xmldata>", 2, false},
      {"entity declarations refused",
       "<!DOCTYPE x [<!ENTITY a \"aaaa\">]><xmldata><entries><entry file=\"&a;\"/></entries></xmldata>", 0, true},
      {"not XML at all", QByteArray("\x00\x01\x02garbage", 10), 0, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // One capture for each case, so a line logged by an earlier case cannot satisfy this one.
    TJournalCapture journal;
    TTavrinPlaylistFile f;
    f.LoadFromBytes(c.Text);
    EXPECT_EQ(f.Count(), c.Entries);
    const QString log = journal.Text();
    EXPECT_EQ(log.contains(QStringLiteral("Error reading active playlist: ")), c.Logged) << log.toStdString();
  }
  TTavrinPlaylistFile f;
  f.LoadFromBytes("<xmldata><entries><entry file=\"/a.mp3\" rating=\"300\"/></entries></xmldata>");
  ASSERT_EQ(f.Count(), 1);
  // A rating of 300 is out of range and becomes 0; it is not cut down to the highest rating. The
  // attributes that are missing take their defaults.
  EXPECT_EQ(f.Entry(0).Rating, 0);
  EXPECT_EQ(f.Entry(0).DatabaseID, -1);
  EXPECT_EQ(f.Entry(0).BPM, -1);
  EXPECT_EQ(f.Entry(0).Length, 0u);
  // A file that cannot be opened throws, unlike bad content, which is only logged. Callers of
  // LoadFromFile have to handle both.
  EXPECT_THROW(f.LoadFromFile(QStringLiteral("/nonexistent/recent.xml")), Exception);
}

TEST(TavrinPlaylistFileTest, KilledSavesLeaveOldOrNewFile)
{
  const QString dir = test::MakeTempDir(QStringLiteral("kill"));
  // Gives the file editing code a temporary undo folder, so the test leaves nothing in a real one.
  SetFileEditUndoFolder(test::MakeTempDir(QStringLiteral("undo")));
  test::TKillLoop loop;
  loop.Files = {dir + QStringLiteral("/recent.xml")};
  loop.Kills = 60;
  // Each save writes one title throughout, A or B, so a file put together from two saves can be
  // told from a whole one.
  loop.Write = [](const QString &APath, bool ASetB) {
    TTavrinPlaylistFile f;
    for (int i = 0; i < 3000; ++i)
      f.AddEntry(SampleEntry(ASetB ? QStringLiteral("B") : QStringLiteral("A")));
    f.SaveToFile(APath, QStringLiteral("UTF-8"));
  };
  loop.Read = [](const QString &APath) {
    test::TKillLoopState state;
    TJournalCapture journal;
    TTavrinPlaylistFile f;
    f.LoadFromFile(APath);
    // A file cut short still loads without an exception, with fewer entries and a logged error, so
    // both the count and the journal have to be looked at.
    if (f.Count() != 3000 || journal.Text().contains(QStringLiteral("Error")))
      state.Error = QStringLiteral("%1 entries").arg(f.Count());
    else
      state.TagSet = f.Entry(0).Title == f.Entry(2999).Title ? f.Entry(0).Title : QStringLiteral("mixed");
    return state;
  };
  const test::TKillLoopResult result = test::RunKillLoop(loop);
  // The failures are joined into one string and compared with an empty one, so a failing run
  // prints their text and not just their number.
  EXPECT_EQ(result.Failures.join(QLatin1Char('\n')).toStdString(), "");
  // Without this a loop that stopped early would pass with fewer interrupted saves than asked for.
  EXPECT_EQ(result.Kills, loop.Kills);
}

// ---- M3U and PLS --------------------------------------------------------------------------------------------

class PlaylistIOTest : public ::testing::Test
{
protected:
  // Members are initialised in the order they are declared, so Root has to stay first and Music
  // has to stay ahead of Accented.
  QString Root = test::MakeTempDir(QStringLiteral("pl"));
  // Ends in a slash, as Music does, because file names are appended to it directly.
  QString Lists = Root + QStringLiteral("/Lists/");
  QString Music = Root + QStringLiteral("/Music/");
  QString Accented = Music + QString::fromUtf8("Caf\xC3\xA9 d\xC3\xA9j\xC3\xA0.mp3");
  void SetUp() override
  {
    QDir().mkpath(Lists + QStringLiteral("sub"));
    QDir().mkpath(Music);
    // The readers leave out entries whose file does not exist, so each name that should be read
    // back needs a file. One byte is enough, and d.wav is there as a file that exists but has an
    // unsupported type.
    for (const QString &f : {Music + QStringLiteral("a.mp3"), Music + QStringLiteral("b.flac"),
                             Lists + QStringLiteral("sub/c.ogg"), Music + QStringLiteral("d.wav"), Accented})
      test::WriteAll(f, "x");
  }
  // The entries as a Python reader of the format sees them (a relative line against the list's folder).
  QStringList PythonReads(const QString &AScript, const QString &AFile)
  {
    // With -c the script text is no argument of its own, so AFile arrives as sys.argv[1]. The
    // error output is kept for the failure message.
    QByteArray out, err;
    const int rc = test::RunProgram(test::SystemPython(), {QStringLiteral("-c"), AScript, AFile}, &out, &err);
    // An ASSERT would not compile here, since it returns without a value. On failure the output
    // read so far is returned and the comparison in the test fails as well.
    EXPECT_EQ(rc, 0) << err.constData();
    return QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  static QStringList Files(const TPlaylistIOClass &AList)
  {
    QStringList files;
    AList.GetFilelist(files);
    return files;
  }
};

// A small independent M3U reader: comments skipped, BOM dropped, relative lines joined to the list's folder.
const QString kPythonM3U = QStringLiteral(
    "import sys, os\n"
    "p = sys.argv[1]\n"
    "t = open(p, 'rb').read().decode('utf-8-sig')\n"
    "for l in t.splitlines():\n"
    "    l = l.strip()\n"
    "    if not l or l.startswith('#'): continue\n"
    "    print(l if '://' in l else os.path.normpath(os.path.join(os.path.dirname(p), l)))\n");

// PLS through configparser: FileN in number order, with TitleN.
const QString kPythonPLS = QStringLiteral(
    "import sys, os, configparser\n"
    "p = sys.argv[1]\n"
    "c = configparser.ConfigParser(interpolation=None)\n"
    "c.optionxform = str\n"
    "c.read(p, encoding='utf-8')\n"
    "s = c['playlist']\n"
    "n = int(s['NumberOfEntries'])\n"
    "for i in range(1, n + 1):\n"
    "    f = s['File%d' % i]\n"
    "    f = f if '://' in f else os.path.normpath(os.path.join(os.path.dirname(p), f))\n"
    "    print(f + '|' + s.get('Title%d' % i, '') + '|' + s.get('Length%d' % i, ''))\n"
    "print('V' + s['Version'])\n");

TEST_F(PlaylistIOTest, WrittenFilesReadBackAndByIndependentReaders)
{
  const QString stream = QStringLiteral("https://radio.example/live?x=1");
  struct Case
  {
    const char *Name;
    bool Pls, Extended, Unicode, Relative;
    // The exact first bytes of the file. An empty text matches anything, so the plain M3U case
    // checks nothing here.
    const char *Head;
  } cases[] = {
      {"plain M3U", false, false, false, false, ""},
      {"extended M3U", false, true, false, false, "#EXTM3U\r\n#EXTINF:61,Artist - A\r\n"},
      {"M3U8", false, true, true, false, "\xEF\xBB\xBF#EXTM3U\r\n"},
      {"relative M3U", false, true, false, true, "#EXTM3U\r\n#EXTINF:61,Artist - A\r\n../Music/a.mp3\r\n"},
      {"plain PLS", true, false, false, false, "[playlist]\r\nFile1="},
      {"extended PLS", true, true, false, false, "[playlist]\r\nFile1="},
      {"relative PLS", true, true, false, true, "[playlist]\r\nFile1=../Music/a.mp3\r\nTitle1=Artist - A\r\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TPlaylistIOClass> out;
    // The options are set through the concrete type; the rest of the test works through the base
    // pointer.
    if (c.Pls) {
      auto pls = std::make_unique<TPLSClass>();
      pls->SetSaveExtended(c.Extended);
      pls->SetRelativePaths(c.Relative);
      out = std::move(pls);
    } else {
      auto m3u = std::make_unique<TM3UClass>();
      m3u->SetSaveExtended(c.Extended);
      m3u->SetRelativePaths(c.Relative);
      m3u->SetUnicode(c.Unicode);
      out = std::move(m3u);
    }
    // One file beside the list's folder, one below it, one with accents and a stream, so a
    // relative path has to go both up (../Music/a.mp3) and down (sub/c.ogg), while the stream's
    // address must stay as it is.
    const QStringList files = {Music + QStringLiteral("a.mp3"), Lists + QStringLiteral("sub/c.ogg"), Accented,
                               stream, Music + QStringLiteral("b.flac")};
    // Names and lengths follow the index: the third item is Artist - C with 63 s, so an entry that
    // gets its neighbour's data is noticed.
    for (int i = 0; i < files.size(); ++i)
      out->AddListItem(files[i], QStringLiteral("Artist - ") + QChar(u'A' + i), 61 + i);
    // The M3U8 case is saved as list.m3u too, so its reader gets no hint from the extension.
    const QString file = Lists + (c.Pls ? QStringLiteral("list.pls") : QStringLiteral("list.m3u"));
    out->SaveFile(file);
    const QByteArray bytes = test::ReadAll(file);
    EXPECT_TRUE(bytes.startsWith(c.Head)) << bytes.constData();
    // Equal counts mean that no line feed stands without a carriage return before it.
    EXPECT_EQ(bytes.count("\r\n"), bytes.count("\n"));

    // The independent reader sees the same files in the same order.
    if (c.Pls) {
      // The script prints file, title and length with bars between them. The second item of an
      // extended list ends in |Artist - B|62, and in a plain one in || because neither key is
      // written; the version is 2 or 1 accordingly.
      QStringList expected;
      for (int i = 0; i < files.size(); ++i)
        expected << files[i] + (c.Extended ? QStringLiteral("|Artist - %1|%2").arg(QChar(u'A' + i)).arg(61 + i)
                                           : QStringLiteral("||"));
      expected << (c.Extended ? QStringLiteral("V2") : QStringLiteral("V1"));
      EXPECT_EQ(PythonReads(kPythonPLS, file), expected);
    } else {
      EXPECT_EQ(PythonReads(kPythonM3U, file), files);
    }

    // Our reader: every file back in order; the stream only where the format keeps it.
    std::unique_ptr<TPlaylistIOClass> in;
    if (c.Pls)
      in = std::make_unique<TPLSClass>();
    else
      in = std::make_unique<TM3UClass>();
    in->LoadFile(file);
    QStringList back = files;
    // A plain M3U does contain the stream, as the Python reader has just shown, but our reader
    // takes addresses only from a list that begins with #EXTM3U.
    if (!c.Pls && !c.Extended)
      back.removeAll(stream);
    EXPECT_EQ(Files(*in), back);
    // Names come back from PLS only; the M3U reader does not take them from #EXTINF, as ReadTable
    // shows.
    if (c.Pls && c.Extended) {
      EXPECT_EQ(in->GetEntryName(1), QStringLiteral("Artist - B"));
    }
  }
}

// Names and values a file of ours can lose, as one table over every format that keeps them: a leading blank
// (line readers trim lines, an attribute reader normalises), a "#" (a comment line), a tab, line breaks and a
// name's bytes that are not UTF-8. Each list written, absolute or relative, M3U, M3U8 or PLS, reads back to the
// same files, byte for byte, through the reader the importer and the queue's drop take for its extension; a
// query file keeps each value as a condition and as its description. What a format cannot carry is said in the
// journal: a name with a line break is not a line, and XML cannot hold bytes that are not UTF-8 (written as
// U+FFFD).
TEST_F(PlaylistIOTest, OddNamesAndValuesRoundTripInEveryFormat)
{
  // Kept comes back unchanged, LeftOut is missing from the file, and Replaced comes back with
  // U+FFFD in place of what could not be written.
  enum class TOutcome { Kept, LeftOut, Replaced };
  struct Row
  {
    const char *Name;
    QByteArray Native; // the file's name below the lists' folder; the query value is its text without ".mp3"
    // Lists and query files are judged apart because their limits differ: a line break is lost
    // only in a list, a byte that is not UTF-8 only in XML.
    TOutcome InList, InQuery;
    QString Logged; // the journal's line where the outcome is not Kept
  } rows[] = {
      {"blanks at both ends", " lead and trail .mp3", TOutcome::Kept, TOutcome::Kept, {}},
      {"hash", "#hash.mp3", TOutcome::Kept, TOutcome::Kept, {}},
      {"tab", "tab\there.mp3", TOutcome::Kept, TOutcome::Kept, {}},
      {"blank after a folder", "sub/ inner.mp3", TOutcome::Kept, TOutcome::Kept, {}},
      {"line breaks", "line\r\nbreak\nand\rmore.mp3", TOutcome::LeftOut, TOutcome::Kept,
       QStringLiteral("A file name with a line break cannot be written to the playlist")},
      {"bytes not UTF-8", "caf\xE9 \xFF.mp3", TOutcome::Kept, TOutcome::Replaced,
       QStringLiteral("that XML cannot carry")},
  };
  QStringList written, kept;
  for (const Row &r : rows) {
    written << Lists + FileNameFromNative(r.Native);
    // Made by its own bytes (QFile would spell a byte that is not UTF-8 as U+FFFD).
    const int fd = ::open((Lists.toUtf8() + r.Native).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0) << r.Name;
    ASSERT_EQ(::write(fd, "x", 1), 1);
    ::close(fd);
    // The file was made from raw bytes and is looked up through the converted name, so this proves
    // that FileNameFromNative leads back to the same file before any list is written.
    ASSERT_TRUE(TPlaylistIOClass::FileExists(written.last())) << r.Name;
    if (r.InList == TOutcome::Kept)
      kept << written.last();
  }
  // The member pointer picks the outcome column, so one check serves lists and queries. It works
  // both ways: the message must be there when something was lost and absent when the value was
  // kept. The test for an empty text is needed because every string contains the empty one.
  const auto logged = [&rows](const QString &AJournal, TOutcome Row::*AOutcome) {
    for (const Row &r : rows)
      EXPECT_EQ(AJournal.contains(r.Logged) && !r.Logged.isEmpty(), r.*AOutcome != TOutcome::Kept) << r.Name;
  };

  struct Format
  {
    const char *Name;
    const char *File;
    bool Relative;
  } formats[] = {{"M3U", "odd.m3u", false},          {"relative M3U", "odd-r.m3u", true},
                 {"relative M3U8", "odd-r.m3u8", true}, {"PLS", "odd.pls", false},
                 {"relative PLS", "odd-r.pls", true}};
  for (const Format &f : formats) {
    SCOPED_TRACE(f.Name);
    // Ends with each pass, so every format has to log the unwritable name by itself.
    TJournalCapture journal;
    const QString file = Lists + QString::fromUtf8(f.File);
    std::unique_ptr<TPlaylistIOClass> out;
    if (file.endsWith(QLatin1String(".pls"))) {
      auto pls = std::make_unique<TPLSClass>();
      pls->SetRelativePaths(f.Relative);
      out = std::move(pls);
    } else {
      auto m3u = std::make_unique<TM3UClass>();
      m3u->SetRelativePaths(f.Relative);
      m3u->SetUnicode(file.endsWith(QLatin1String(".m3u8")));
      out = std::move(m3u);
    }
    // All the names go in, the one with line breaks too; SaveFile has to leave that one out and
    // still write the others.
    for (const QString &w : written)
      out->AddListItem(w, QStringLiteral("n"), 1);
    out->SaveFile(file);
    const QByteArray bytes = test::ReadAll(file);
    // Holds for M3U8 as well: the two bytes are written as they are, although the file is then not
    // valid UTF-8.
    EXPECT_TRUE(bytes.contains("caf\xE9 \xFF.mp3")) << "the name's own bytes";
    // The reader is chosen by the extension and may be null, hence the check before it is used.
    const std::unique_ptr<TPlaylistIOClass> in = PlaylistReaderFor(file);
    ASSERT_TRUE(in);
    in->LoadFile(file);
    EXPECT_EQ(Files(*in), kept) << bytes.constData();
    for (const QString &k : Files(*in))
      EXPECT_TRUE(TPlaylistIOClass::FileExists(k)) << k.toStdString();
    logged(journal.Text(), &Row::InList);
  }

  SCOPED_TRACE("query file");
  TJournalCapture journal;
  test::TestTranslation();
  TQueryContext context;
  context.Engine = dtMSSQL;
  const QString path = test::MakeTempDir() + QStringLiteral("/values.xml");
  for (const Row &r : rows) {
    SCOPED_TRACE(r.Name);
    QString value = FileNameFromNative(r.Native);
    // Cuts off .mp3, so the first row becomes a value that really ends in a blank, the case an
    // attribute reader could trim.
    value.chop(4);
    TQueryController c;
    c.AddField(test::MakeText("tblDetail.title", qtaIs, value));
    TQueryContentLimiter limiter;
    // The same text goes in as the description, so one save tests both places.
    c.SaveQuery(path, value, limiter, true, context);
    TQueryController read;
    ASSERT_TRUE(read.LoadQuery(path, limiter));
    ASSERT_EQ(read.Fields().size(), 1u);
    const auto *field = dynamic_cast<const TTextQueryField *>(read.Fields()[0].get());
    ASSERT_NE(field, nullptr);
    QString expected = value;
    if (r.InQuery == TOutcome::Replaced) {
      // A byte that is not UTF-8 is held in the string as a surrogate, and each one comes back as
      // U+FFFD. The last row has two such bytes and so two replacements.
      for (QChar &ch : expected)
        if (ch.isSurrogate())
          ch = QChar(0xFFFD);
    }
    EXPECT_EQ(field->Content, expected);
    EXPECT_EQ(read.Description(), expected);
  }
  // One look at the end covers the whole loop, since each message belongs to a single row.
  logged(journal.Text(), &Row::InQuery);
}

// The folder scans and file choosers that take playlists (the playlists view's folder, the track picker, the
// import) list every kind the readers take, and nothing else.
TEST_F(PlaylistIOTest, PlaylistMasksListEveryKindTheReadersTake)
{
  const QString dir = Root + QStringLiteral("/kinds/");
  QDir().mkpath(dir);
  // The capital M3U8 must match as well, so the masks may not depend on case.
  const QStringList lists = {dir + QStringLiteral("a.m3u"), dir + QStringLiteral("b.M3U8"),
                             dir + QStringLiteral("c.pls")};
  // Two files that must not be listed: an unknown kind, and one with .m3u in the middle of its
  // name but another extension.
  for (const QString &f : lists + QStringList{dir + QStringLiteral("d.xspf"), dir + QStringLiteral("e.m3u.txt")})
    test::WriteAll(f, "x");
  TRecursiveScan scan;
  scan.AddDirectories(dir, PlaylistFileMasks());
  EXPECT_EQ(scan.FileList(), lists);
  // Ties the masks to the readers: a mask added without a reader for it fails here.
  for (const QString &f : scan.FileList())
    EXPECT_TRUE(PlaylistReaderFor(f)) << f.toStdString();
}

// Another player opens every list we write and plays its entries in our order (no audio output).
TEST_F(PlaylistIOTest, MpvPlaysWrittenLists)
{
  if (!test::HaveProgram(QStringLiteral("mpv")))
    GTEST_SKIP() << "mpv is not installed";
  const QStringList files = {Music + QStringLiteral("one.mp3"), Lists + QStringLiteral("sub/two.mp3"),
                             Music + QString::fromUtf8("dr\xC3\xA9i & 50%.mp3")};
  // mpv has to decode these to play them, so the one-byte files from SetUp would not do.
  for (const QString &f : files)
    ASSERT_TRUE(test::MakeSilentMp3(f)) << f.toStdString();
  struct Case
  {
    const char *Name;
    bool Pls, Extended, Unicode, Relative;
  } cases[] = {{"plain M3U", false, false, false, false}, {"extended M3U", false, true, false, false},
               {"M3U8", false, true, true, false},        {"relative M3U", false, true, false, true},
               {"plain PLS", true, false, false, false},   {"relative PLS", true, true, false, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TPlaylistIOClass> out;
    if (c.Pls) {
      auto pls = std::make_unique<TPLSClass>();
      pls->SetSaveExtended(c.Extended);
      pls->SetRelativePaths(c.Relative);
      out = std::move(pls);
    } else {
      auto m3u = std::make_unique<TM3UClass>();
      m3u->SetSaveExtended(c.Extended);
      m3u->SetRelativePaths(c.Relative);
      m3u->SetUnicode(c.Unicode);
      out = std::move(m3u);
    }
    for (const QString &f : files)
      out->AddListItem(f, QStringLiteral("Name"), 1);
    const QString list = Lists + (c.Pls ? QStringLiteral("mpv.pls") : c.Unicode ? QStringLiteral("mpv.m3u8") : QStringLiteral("mpv.m3u"));
    out->SaveFile(list);
    QByteArray played;
    // --no-config keeps the user's own settings out of the test, and the message option prints a
    // PLAYED line for each file as it starts. No shell is involved, so ${path} reaches mpv
    // untouched.
    ASSERT_EQ(test::RunProgram(QStringLiteral("mpv"),
                               {QStringLiteral("--no-config"), QStringLiteral("--ao=null"), QStringLiteral("--vo=null"),
                                QStringLiteral("--term-playing-msg=PLAYED ${path}"), QStringLiteral("--playlist=") + list},
                               &played),
              0);
    QStringList got;
    for (const QString &line : QString::fromUtf8(played).split(QLatin1Char('\n')))
      if (line.startsWith(QLatin1String("PLAYED ")))
        got << QDir::cleanPath(line.mid(7));
    EXPECT_EQ(got, files);
  }
}

TEST_F(PlaylistIOTest, EmptyListAndPictureLine)
{
  const QString file = Lists + QStringLiteral("old.m3u");
  // The old entry has to be gone after the save: an empty list replaces the file with just its
  // header and does not leave it as it was.
  test::WriteAll(file, "/old/entry.mp3\r\n");
  TM3UClass m3u;
  m3u.SetSaveExtended(true);
  m3u.SaveFile(file);
  EXPECT_EQ(test::ReadAll(file), QByteArray("#EXTM3U\r\n"));
  TPLSClass pls;
  pls.SaveFile(Lists + QStringLiteral("old.pls"));
  EXPECT_EQ(test::ReadAll(Lists + QStringLiteral("old.pls")),
            QByteArray("[playlist]\r\nNumberOfEntries=0\r\nVersion=1\r\n"));

  TM3UClass pic;
  pic.SetSaveExtended(true);
  pic.SetPictureFilename(QStringLiteral("/pics/x y.jpg"));
  pic.AddListItem(Music + QStringLiteral("a.mp3"), QStringLiteral("A"), 1);
  pic.SaveFile(file);
  // The picture shares the line with #EXTM3U. The blank in its name survives because the value is
  // quoted, and the line must not turn into an entry when read.
  EXPECT_TRUE(test::ReadAll(file).startsWith("#EXTM3U (Z9_PIC_FILENAME=\"/pics/x y.jpg\")\r\n"));
  TM3UClass back;
  back.LoadFile(file);
  EXPECT_EQ(back.PictureFilename(), QStringLiteral("/pics/x y.jpg"));
  EXPECT_EQ(Files(back), QStringList{Music + QStringLiteral("a.mp3")});
}

TEST_F(PlaylistIOTest, ReadTable)
{
  struct Case
  {
    const char *Name;
    const char *File;
    // Where the bytes hold zeros, the length is given explicitly. The UTF-16 text is 16
    // characters, so 32 bytes, taken as they lie in memory; that fits the FF FE mark on a
    // little-endian machine.
    QByteArray Text;
    // Addresses are compared as they stand; other names get Root put in front. A file that is
    // missing, unsupported or not regular is simply not listed.
    QStringList Expected; // relative names below Root
    // One name for each entry that remains, empty where the list gives none that is read.
    QStringList Names;
  } cases[] = {
      {"extended: relative, stream, EXTINF not read", "Lists/x.m3u",
       "#EXTM3U\n#EXTINF:10,Name\nsub/c.ogg\nhttps://s.example/a\n../Music/d.wav\n../Music/missing.mp3\n",
       {"Lists/sub/c.ogg", "https://s.example/a"}, {"", ""}},
      {"Windows list: BOM, CR LF, backslashes", "Lists/w.m3u",
       "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:10,Name\r\nsub\\c.ogg\r\n..\\Music\\a.mp3\r\n", {"Lists/sub/c.ogg", "Music/a.mp3"},
       {"", ""}},
      {"plain drops streams and comments", "Lists/p.m3u", "# comment\nhttp://s.example/a\n../Music/b.flac\n",
       {"Music/b.flac"}, {""}},
      {"UTF-8 without BOM", "Lists/u.m3u", QByteArray("../Music/Caf\xC3\xA9 d\xC3\xA9j\xC3\xA0.mp3\n"),
       {QString::fromUtf8("Music/Caf\xC3\xA9 d\xC3\xA9j\xC3\xA0.mp3")}, {""}},
      {"ISO-8859-1 when not UTF-8", "Lists/l.m3u", QByteArray("../Music/Caf\xE9 d\xE9j\xE0.mp3\n"),
       {QString::fromUtf8("Music/Caf\xC3\xA9 d\xC3\xA9j\xC3\xA0.mp3")}, {""}},
      {"UTF-16 with BOM", "Lists/u16.m3u",
       QByteArray("\xFF\xFE") + QByteArray::fromRawData(reinterpret_cast<const char *>(u"../Music/a.mp3\r\n"), 32),
       {"Music/a.mp3"}, {""}},
      {"binary", "Lists/bin.m3u", QByteArray("../Music/a.mp3\n\x00\x01\x02\xFF../Music/b.flac\n", 34),
       {"Music/a.mp3"}, {""}},
      {"PLS: title of a missing file stays with it", "Lists/t.pls",
       "[playlist]\nFile1=../Music/a.mp3\nTitle1=A\nFile2=missing.mp3\nTitle2=B\n", {"Music/a.mp3"}, {"A"}},
      {"PLS: Title holding File stays a title", "Lists/f.pls",
       "[playlist]\r\nFile1=../Music/a.mp3\r\nTitle1=File of the year\r\nFile2=http://s.example/x\r\n",
       {"Music/a.mp3", "http://s.example/x"}, {"File of the year", ""}},
      {"PLS: unsupported type dropped", "Lists/d.pls", "[playlist]\nFile1=../Music/d.wav\n", {}, {}},
      // Opening any of these blocks or never ends.
      {"M3U: only regular files", "Lists/s.m3u", "../Music/fifo.mp3\n/dev/zero\n/proc/self/mem\n../Music/a.mp3\n",
       {"Music/a.mp3"}, {""}},
      {"PLS: only regular files", "Lists/s.pls", "[playlist]\nFile1=../Music/fifo.mp3\nFile2=../Music/a.mp3\n",
       {"Music/a.mp3"}, {""}},
  };
  // The pipe has to exist, or it would be dropped as a missing file and the check for regular
  // files would not be tested. Opening it for reading would block, as nothing writes to it.
  ASSERT_EQ(::mkfifo(QFile::encodeName(Root + QStringLiteral("/Music/fifo.mp3")).constData(), 0600), 0);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString file = Root + QLatin1Char('/') + QString::fromUtf8(c.File);
    test::WriteAll(file, c.Text);
    std::unique_ptr<TPlaylistIOClass> in;
    if (file.endsWith(QLatin1String(".pls")))
      in = std::make_unique<TPLSClass>();
    else
      in = std::make_unique<TM3UClass>();
    in->LoadFile(file);
    QStringList expected;
    for (const QString &e : c.Expected)
      expected << (e.contains(QLatin1String("://")) ? e : Root + QLatin1Char('/') + e);
    EXPECT_EQ(Files(*in), expected);
    // Bounded by both sizes, so a wrong number of entries fails in the comparison above and does
    // not index past an end here.
    for (int i = 0; i < in->Count() && i < c.Names.size(); ++i)
      EXPECT_EQ(in->GetEntryName(i), c.Names[i]);
  }
}

TEST_F(PlaylistIOTest, LongPlsKeepsWhatWasRead)
{
  TJournalCapture journal;
  QByteArray text = "[playlist]\n";
  text.reserve(30 * (TPlaylistIOClass::MaxPlaylistLines + 10));
  const QByteArray line = "File1=" + Music.toUtf8() + "a.mp3\n";
  // With the header line this makes six lines more than the limit. The only file comes fifth, well
  // before the limit, and must be kept when reading stops; the rest is filler that adds no
  // entries.
  for (int i = 0; i < TPlaylistIOClass::MaxPlaylistLines + 5; ++i)
    text += (i == 3) ? line : QByteArray("Length1=1\n");
  const QString file = Lists + QStringLiteral("huge.pls");
  test::WriteAll(file, text);
  TPLSClass pls;
  pls.LoadFile(file);
  EXPECT_EQ(pls.Count(), 1);
  EXPECT_TRUE(journal.Text().contains(QStringLiteral("lines; the rest is not read")));
}

TEST_F(PlaylistIOTest, FromMemory)
{
  TPLSClass pls;
  // Text from memory has no folder, so rel.mp3 cannot be resolved and is dropped, while addresses
  // and absolute paths stay. File3 therefore becomes the second entry, and the title stays with
  // the first.
  pls.LoadFromMemory(QStringLiteral("[playlist]\nFile1=http://radio.example/a\nTitle1=Radio\nFile2=rel.mp3\nFile3=") +
                     Music + QStringLiteral("a.mp3\n"));
  EXPECT_EQ(Files(pls), (QStringList{QStringLiteral("http://radio.example/a"), Music + QStringLiteral("a.mp3")}));
  EXPECT_TRUE(pls.Entry(0).IsWebStream);
  EXPECT_EQ(pls.GetEntryName(0), QStringLiteral("Radio"));
  TM3UClass m3u;
  // The last line has no line feed and must still be read.
  m3u.LoadFromMemory(QStringLiteral("#EXTM3U\nhttps://radio.example/b\nrel.mp3\n") + Music + QStringLiteral("b.flac"));
  EXPECT_EQ(Files(m3u), (QStringList{QStringLiteral("https://radio.example/b"), Music + QStringLiteral("b.flac")}));
}

} // namespace
} // namespace tavrin
