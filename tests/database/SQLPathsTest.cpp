/*
 * Checks the path conditions of sqlpaths by running them in real queries on SQLite and MariaDB and
 * comparing which rows come back. The first test uses a bare table, the second the track table of
 * the collection schema. Both store paths that differ only in case, accents, blanks or wildcard
 * characters, so a loose comparison would return rows too many.
 */
#include "database/DatabaseSchema.h"
#include "database/SQLPaths.h"
#include "platform_ado/AdoTestEngines.h"

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

class SQLPathsTest : public TEngineTest
{
};

TEST_P(SQLPathsTest, FolderAndBelowIsBytewise)
{
  if (IsSkipped())
    return;
  const TDatabaseType engine = IsMySql() ? dtMySQL : dtAccess;
  // The column names no collation, so the byte for byte comparison has to come from the condition
  // itself.
  FCon->Execute(QStringLiteral("CREATE TABLE t (id INT, path VARCHAR(255))"));
  // Neighbours that a careless condition would take in: "/m/rockabilly" shares the prefix of
  // "/m/rock", "/m/1000" fits "/m/100%" as a LIKE pattern, and "/m/axb" fits "/m/a_b".
  const QStringList paths = {"/m/rock", "/m/rock/a", "/m/rockabilly", "/m/100%", "/m/100%/x", "/m/1000",
                             "/M/rock", "/m/a_b", "/m/axb", "/m/ü", "/m/Ü/x", "/m/it's", "/m/[x]", "/m/rock/b/c"};
  for (int i = 0; i < paths.size(); ++i)
    FCon->Execute(QStringLiteral("INSERT INTO t VALUES (?, ?)"), {i, paths[i]});
  struct TRow
  {
    const char *Folder;
    QStringList Expected;
  } rows[] = {
      {"/m/rock", {"/m/rock", "/m/rock/a", "/m/rock/b/c"}},
      {"/m/rock/", {"/m/rock", "/m/rock/a", "/m/rock/b/c"}},
      {"/m/100%", {"/m/100%", "/m/100%/x"}},
      {"/m/a_b", {"/m/a_b"}},
      {"/M", {"/M/rock"}},
      {"/m/ü", {"/m/ü"}},
      {"/m/it's", {"/m/it's"}},
      {"/m/[x]", {"/m/[x]"}},
      {"/", paths},
  };
  for (const TRow &row : rows) {
    SCOPED_TRACE(row.Folder);
    // The condition is SQL text plus the values for its placeholders, so both must go into the
    // same query.
    const TSQLCondition c = sqlpaths::FolderAndBelow(engine, QStringLiteral("path"), QString::fromUtf8(row.Folder));
    auto rs = FCon->Query(QStringLiteral("SELECT path FROM t WHERE ") + c.SQL + QStringLiteral(" ORDER BY id"), c.Values);
    QStringList got;
    for (; !rs->Eof(); rs->MoveNext())
      got << rs->Field(0).toString();
    QStringList expected = row.Expected;
    // Both lists are sorted the same way, so the check is about which rows match and not about
    // their order.
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);
  }
}

// On the collection's own columns (the schema's path collation on MariaDB): the folders that a loose
// comparison would mix up stay apart.
TEST_P(SQLPathsTest, FolderConditionsOnTrackRows)
{
  if (IsSkipped())
    return;
  const TDatabaseType engine = IsMySql() ? dtMySQL : dtAccess;
  schema::CreateSchema(*FCon, engine, schema::kCurrentMinor);
  FCon->Execute(QStringLiteral("INSERT INTO tblLibraries (LibraryName) VALUES ('l')"));
  FCon->Execute(QStringLiteral("INSERT INTO tblVolumes (Library_ID, VolumeName) VALUES (1, 'v')"));
  // The same visible name in two encodings: one accented letter, or a plain "i" followed by a
  // combining accent. The literals are split before "c" because it is a hex digit and would be
  // read as part of the escape.
  const QString nfc = QString::fromUtf8("/Mus\xC3\xAD""c"), nfd = QString::fromUtf8("/Musi\xCC\x81""c");
  // "/Music " would equal "/Music" under a collation that ignores trailing blanks, and "/Music-x"
  // sorts between "/Music" and "/Music/Rock".
  const QStringList folders = {"/", "/Music", "/Music/Rock", "/Music2", "/Music2/x", "/music", "/music/x",
                               nfc, nfc + "/x", nfd, nfd + "/x", "/Music ", "/Music /x", "/Music-x",
                               "/it's", "/100%", "/100%/x", "/1000", "/a_b", "/axb", "/back\\slash", "/backxslash",
                               "/[x]", "/[x]/y"};
  for (const QString &folder : folders)
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (Volume_ID, path, filename) VALUES (1, ?, 'a.mp3')"), {folder});
  const struct
  {
    QString Folder;
    QStringList Below;
  } rows[] = {
      {"/Music", {"/Music", "/Music/Rock"}},
      {"/Music/", {"/Music", "/Music/Rock"}},
      {"/music", {"/music", "/music/x"}},
      {nfc, {nfc, nfc + "/x"}},
      {nfd, {nfd, nfd + "/x"}},
      {"/Music ", {"/Music ", "/Music /x"}},
      {"/it's", {"/it's"}},
      {"/100%", {"/100%", "/100%/x"}},
      {"/a_b", {"/a_b"}},
      {"/back\\slash", {"/back\\slash"}},
      {"/[x]", {"/[x]", "/[x]/y"}},
      {"/", folders},
      {"//", folders},
  };
  const auto select = [&](const TSQLCondition &c) {
    QStringList got;
    for (auto rs = FCon->Query(QStringLiteral("SELECT path FROM tblDetail WHERE ") + c.SQL, c.Values); !rs->Eof(); rs->MoveNext())
      got << rs->Field(0).toString();
    got.sort();
    return got;
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.Folder.toStdString());
    QStringList expected = row.Below;
    expected.sort();
    EXPECT_EQ(select(sqlpaths::FolderAndBelow(engine, QStringLiteral("tblDetail.path"), row.Folder)), expected);
    // One trailing slash does not count, except for the root: "/Music/" becomes "/Music", "//"
    // becomes "/", and "/" stays.
    const QString exact = row.Folder.size() > 1 && row.Folder.endsWith(QLatin1Char('/')) ? row.Folder.chopped(1) : row.Folder;
    EXPECT_EQ(select(sqlpaths::FolderIs(engine, QStringLiteral("tblDetail.path"), row.Folder)),
              QStringList{exact == QLatin1String("//") ? QStringLiteral("/") : exact});
    // The root adds no folder text of its own, so its file is "/a.mp3" and not "//a.mp3". The file
    // name is the same in each folder, so only the folder part can pick the row.
    EXPECT_EQ(select(sqlpaths::FileIs(engine, QStringLiteral("path"), QStringLiteral("filename"),
                                      (exact == QLatin1String("/") || exact == QLatin1String("//") ? QString() : exact) +
                                          QStringLiteral("/a.mp3"))),
              QStringList{exact == QLatin1String("//") ? QStringLiteral("/") : exact});
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, SQLPathsTest, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
