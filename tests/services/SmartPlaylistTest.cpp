/*
 * Smart playlists are template XML files, and these tests write such files into temporary folders
 * and run the shared manager over them. One test checks how a folder is sorted into playlists and
 * saved searches by the id on the root element. Another runs a table of renames and looks at the
 * file names and contents left on disk. The last turns templates into SQL, first as a bare
 * condition with bound values, then as a whole SELECT through an entry that is pointed at one file
 * after another.
 */
#include "services/playlists/SmartPlaylistManager.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

namespace tavrin {
namespace {

// Builds a whole template from an id and ready-made field lines. The description is fixed at
// "Old", which the refused renames look for, and the limiter numbers are read back in the first
// test. The parentheses around the choice of "-1" or "0" are needed because + binds tighter than
// ?:.
QByteArray SmartQuery(const QByteArray &AId, const QByteArray &AFields, bool ASubtracks = false)
{
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<template id=\"" + AId +
         "\" description=\"Old\" version=\"1\">\n<helptext content=\"x\"/>\n<combine value=\"0\"/>\n<subtracks value=\"" +
         (ASubtracks ? "-1" : "0") + "\"/>\n<fields>\n" + AFields +
         "</fields>\n<limiter type=\"1\" value=\"25\" select-by=\"13\" use=\"1\"/>\n</template>\n";
}

// The value reads O'B 50%_ once the XML is parsed. It holds a quote, which would end a literal in
// SQL text, and the two LIKE wildcards.
const QByteArray kArtistField =
    "<field type=\"1\" name=\"tblDetail.artist\" argument=\"0\" value=\"O&apos;B 50%_\" operator=\"AND\"/>\n";
// A field on tblHistory instead of tblDetail, so the SELECT built from it has to join that table.
const QByteArray kHistoryField =
    "<field type=\"4\" name=\"tblHistory.PlayedDate\" argument=\"7\" value1=\"0\" value2=\"0\" value3=\"8\" operator=\"AND\"/>\n";

TEST(SmartPlaylistManagerTest, ListsOnlySmartPlaylists)
{
  const QString dir = test::MakeTempDir(QStringLiteral("smart"));
  test::WriteAll(dir + QStringLiteral("/Mix.xml"), SmartQuery("#Tavrin2_dbq", kArtistField));
  test::WriteAll(dir + QStringLiteral("/Search.xml"), SmartQuery("#Tavrin2_advsearch", kArtistField));
  test::WriteAll(dir + QStringLiteral("/other.xml"), "<root id=\"x\"/>");
  // The text is cut off inside the root tag but already shows the playlist id, so finding the id
  // alone must not be enough to list the file.
  test::WriteAll(dir + QStringLiteral("/broken.xml"), "<template id=\"#Tavrin2_dbq\"");
  QDir().mkpath(dir + QStringLiteral("/sub"));
  // A valid playlist one level down. It is missing from the expected list, so the search must stay
  // in the given folder.
  test::WriteAll(dir + QStringLiteral("/sub/Deep.xml"), SmartQuery("#Tavrin2_dbq", kArtistField));
  QStringList smart, advanced;
  TSmartPlaylistManager::GetInstance().GetSmartPlaylistsInFolder(dir, smart);
  // This call passes the folder with a trailing slash and the one before without. The expected
  // path has a single slash before the file name either way.
  TSmartPlaylistManager::GetInstance().GetAdvancedQueriesInFolder(dir + QLatin1Char('/'), advanced);
  EXPECT_EQ(smart, QStringList{dir + QStringLiteral("/Mix.xml")});
  EXPECT_EQ(advanced, QStringList{dir + QStringLiteral("/Search.xml")});

  const std::unique_ptr<TSmartPlaylistEntry> entry =
      TSmartPlaylistManager::GetInstance().GetEntryByFilename(dir + QStringLiteral("/Mix.xml"));
  // The template says "Old", yet the entry's description is expected to stay empty.
  EXPECT_TRUE(entry->Description.isEmpty());
  EXPECT_FALSE(entry->HelpText.contains(QStringLiteral("\r\n")));
  // Numbers from the template come back as enum values: type 1 is ltSongs and select-by 13 is
  // ltsbRandom.
  EXPECT_EQ(entry->Limiter.Limiter, int(ltSongs));
  EXPECT_EQ(entry->Limiter.Value, 25);
  EXPECT_EQ(entry->Limiter.SelectBy, int(ltsbRandom));
  EXPECT_TRUE(entry->Limiter.UseLimiter);
}

TEST(SmartPlaylistManagerTest, RenameTable)
{
  struct Case
  {
    const char *Name;
    QString NewName;
    bool Result;
    QString File;         // the file that holds the playlist afterwards
    // Looked for as a part of the file, so a refused row only needs to give the untouched
    // description.
    QByteArray RootLine;  // its root line
  } cases[] = {
      {"free name", QStringLiteral("Evening"), true, QStringLiteral("Evening.xml"),
       "<template id=\"#Tavrin2_dbq\" description=\"Evening\" version=\"1\">"},
      {"ampersand escaped in the attribute only", QStringLiteral("Rock & Roll"), true, QStringLiteral("Rock & Roll.xml"),
       "<template id=\"#Tavrin2_dbq\" description=\"Rock &amp; Roll\" version=\"1\">"},
      {"taken name", QStringLiteral("Taken"), false, QStringLiteral("Mix.xml"), "description=\"Old\""},
      {"own name", QStringLiteral("Mix"), false, QStringLiteral("Mix.xml"), "description=\"Old\""},
      {"a way out of the folder", QStringLiteral("../x"), false, QStringLiteral("Mix.xml"), "description=\"Old\""},
      {"a dot", QStringLiteral(".."), false, QStringLiteral("Mix.xml"), "description=\"Old\""},
      {"empty", QString(), false, QStringLiteral("Mix.xml"), "description=\"Old\""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // A new folder for each row, so that a file renamed by one row cannot take a name needed by
    // the next.
    const QString dir = test::MakeTempDir(QStringLiteral("rename"));
    test::WriteAll(dir + QStringLiteral("/Mix.xml"), SmartQuery("#Tavrin2_dbq", kArtistField));
    test::WriteAll(dir + QStringLiteral("/Taken.xml"), "taken");
    EXPECT_EQ(TSmartPlaylistManager::GetInstance().RenameSmartPlaylistByFilename(dir + QStringLiteral("/Mix.xml"), c.NewName),
              c.Result);
    QStringList expected{c.File, QStringLiteral("Taken.xml")};
    expected.removeDuplicates();
    expected.sort();
    // Hidden files are listed too, so a temporary file left behind by the rename would show up as
    // a difference. Sorting both lists keeps the comparison free of the directory's own order.
    QStringList files = QDir(dir).entryList(QDir::Files | QDir::Hidden);
    files.sort();
    EXPECT_EQ(files, expected);
    EXPECT_TRUE(test::ReadAll(dir + QLatin1Char('/') + c.File).contains(c.RootLine));
    EXPECT_EQ(test::ReadAll(dir + QStringLiteral("/Taken.xml")), QByteArray("taken"));
    // From a folder P/rename, the name "../x" would lead to P/x.xml, which the listing of the
    // folder itself could not show.
    EXPECT_FALSE(QFile::exists(QFileInfo(dir).absolutePath() + QStringLiteral("/x.xml")));
  }
}

TEST(SmartPlaylistManagerTest, SelectsAndFragments)
{
  const QString dir = test::MakeTempDir(QStringLiteral("smartsql"));
  const QString plain = dir + QStringLiteral("/plain.xml"), history = dir + QStringLiteral("/history.xml"),
                sub = dir + QStringLiteral("/sub.xml"), empty = dir + QStringLiteral("/empty.xml");
  test::WriteAll(plain, SmartQuery("#Tavrin2_dbq", kArtistField, false));
  test::WriteAll(history, SmartQuery("#Tavrin2_dbq", kHistoryField, false));
  test::WriteAll(sub, SmartQuery("#Tavrin2_dbq", kArtistField, true));
  // A template without any field, used at the end to see what comes out when there is nothing to
  // filter by.
  test::WriteAll(empty, SmartQuery("#Tavrin2_dbq", "", false));
  TSmartPlaylistManager &m = TSmartPlaylistManager::GetInstance();
  TQueryContentLimiter limiter;
  TSQLCondition subSQL;
  const TSQLCondition where = m.GetSQLForFile(plain, &subSQL, limiter);
  EXPECT_FALSE(where.IsEmpty());
  EXPECT_FALSE(where.SQL.contains(QStringLiteral("O'B"))); // the value is bound, not written into the text
  QString values;
  // The values are joined into one string and searched, so the check depends neither on their
  // number nor on wildcards placed around the text.
  for (const QVariant &v : where.Values)
    values += v.toString() + QLatin1Char('|');
  EXPECT_TRUE(values.contains(QStringLiteral("O'B")));
  EXPECT_TRUE(subSQL.IsEmpty());
  m.GetSQLForFile(sub, &subSQL, limiter);
  EXPECT_FALSE(subSQL.IsEmpty());

  TSmartPlaylistEntry e;
  e.Filename = history;
  // subSQL still holds the subtrack condition from the call before. The check after the plain
  // playlist expects it empty, so these calls have to clear it and not just leave it alone.
  const TSQLCondition h = e.GetSmartPlaylistSQL(&subSQL, limiter);
  // The join gives one row for each history entry: a track with three entries would be listed
  // three times without DISTINCT.
  EXPECT_TRUE(h.SQL.startsWith(QStringLiteral("SELECT DISTINCT tblLibraries.LibraryName, ")));
  EXPECT_TRUE(h.SQL.contains(QStringLiteral("INNER JOIN tblHistory ON tblDetail.Detail_ID = tblHistory.Detail_ID")));
  e.Filename = plain;
  const TSQLCondition p = e.GetSmartPlaylistSQL(&subSQL, limiter);
  EXPECT_TRUE(p.SQL.startsWith(QStringLiteral("SELECT tblLibraries.LibraryName, tblVolumes.VolumeName, tblDetail.rating")));
  EXPECT_TRUE(subSQL.IsEmpty());
  e.Filename = sub;
  e.GetSmartPlaylistSQL(&subSQL, limiter);
  EXPECT_TRUE(subSQL.SQL.contains(QStringLiteral("INNER JOIN tblDetail as tblSubtracks")));
  e.Filename = empty;
  // No fields must give no statement at all, not a SELECT over the whole collection.
  EXPECT_TRUE(e.GetSmartPlaylistSQL(&subSQL, limiter).IsEmpty());
  // 79 commas separate 80 columns, as long as no column expression has a comma of its own. Adding
  // or removing a column means changing this number.
  EXPECT_EQ(TSmartPlaylistManager::FullTrackColumnList().count(QLatin1Char(',')), 79);
}

} // namespace
} // namespace tavrin
