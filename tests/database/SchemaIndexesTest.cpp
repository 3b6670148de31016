#include "database/CollectionTestDatabase.h"
#include "database/SearchIndex.h"
#include "database/UpgradeDataModule.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Every column the schema indexes leads an index in the made database, read from the engine's own catalogue:
// on MySQL either one of ours or the one InnoDB makes for a foreign key.
class SchemaIndexes : public TCollectionEngineTest
{
protected:
  // "table.column" of the first column of every index, in lower case.
  QSet<QString> LeadingColumns()
  {
    QSet<QString> out;
    if (IsMySql()) {
      for (auto rs = FCon->Query(QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME FROM information_schema.STATISTICS "
                                                "WHERE TABLE_SCHEMA = DATABASE() AND SEQ_IN_INDEX = 1"));
           !rs->Eof(); rs->MoveNext())
        out.insert((rs->Field(0).toString() + QLatin1Char('.') + rs->Field(1).toString()).toLower());
      return out;
    }
    for (const QString &t : schema::TablesAt(schema::kCurrentMinor)) {
      QStringList indexes;
      for (auto rs = FCon->Query(QStringLiteral("PRAGMA index_list(%1)").arg(t)); !rs->Eof(); rs->MoveNext())
        indexes << rs->FieldByName(QStringLiteral("name")).toString();
      for (const QString &i : indexes)
        for (auto rs = FCon->Query(QStringLiteral("PRAGMA index_info(%1)").arg(i)); !rs->Eof(); rs->MoveNext())
          if (rs->FieldByName(QStringLiteral("seqno")).toInt() == 0)
            out.insert((t + QLatin1Char('.') + rs->FieldByName(QStringLiteral("name")).toString()).toLower());
    }
    return out;
  }
};

TEST_P(SchemaIndexes, EveryIndexedColumnLeadsAnIndex)
{
  const QSet<QString> have = LeadingColumns();
  QSet<QString> wanted;
  for (const schema::TIndexDef &i : schema::Indexes())
    if (schema::InVersion(i.Since, i.Until, schema::kCurrentMinor)) {
      const QString column = (QLatin1String(i.Table) + QLatin1Char('.') + QLatin1String(i.Column)).toLower();
      wanted.insert(column);
      SCOPED_TRACE(i.Name);
      EXPECT_TRUE(have.contains(column)) << column.toStdString();
    }
  // The album look-ups of adding files; it has no foreign key on MySQL.
  EXPECT_TRUE(wanted.contains(QStringLiteral("tbldetail.album_id")));
}

// A MySQL database made before the album column had its index gets it when it is opened.
TEST_P(SchemaIndexes, AnIndexMissingOnMySqlIsMadeWhenTheDatabaseIsOpened)
{
  if (!IsMySql())
    GTEST_SKIP() << "the file database has always had every index";
  FCon->Execute(QStringLiteral("DROP INDEX idx_FK_tblDetail_tblAlbums ON tblDetail"));
  ASSERT_FALSE(LeadingColumns().contains(QStringLiteral("tbldetail.album_id")));
  TUpgradeDataModule::UpgradeDataBase(*FCon);
  EXPECT_TRUE(LeadingColumns().contains(QStringLiteral("tbldetail.album_id")));
}

// A file database without the search index (made before it), or whose tblDetail was rebuilt and lost the
// index's triggers, gets it back, filled with every row, when it is opened; the triggers then keep it.
TEST_P(SchemaIndexes, TheFileDatabasesSearchIndexIsMadeAndRepairedWhenTheDatabaseIsOpened)
{
  if (IsMySql())
    GTEST_SKIP() << "MariaDB's word index cannot narrow a search for part of a word";
  // The index's candidates alone, without the condition that would hide a stale index.
  const auto found = [&](const char *word) {
    const TSQLCondition candidates = searchindex::Candidates(QLatin1String(word));
    return FCon
        ->Scalar(QStringLiteral("SELECT group_concat(Detail_ID) FROM (SELECT Detail_ID FROM tblDetail WHERE %1 "
                                "ORDER BY Detail_ID)")
                     .arg(candidates.SQL),
                 candidates.Values)
        .toString();
  };
  const auto track = [&](int id, const char *title) {
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (Detail_ID, Volume_ID, title) VALUES (?, 1, ?)"),
                  {id, QLatin1String(title)});
  };
  FCon->Execute(QStringLiteral("INSERT INTO tblLibraries (Library_ID, LibraryName) VALUES (1, 'L')"));
  FCon->Execute(QStringLiteral("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName) VALUES (1, 1, 'V')"));
  ASSERT_TRUE(searchindex::Exists(*FCon));
  for (const char *trigger : {"tblDetailSearch_ai", "tblDetailSearch_ad", "tblDetailSearch_au"})
    FCon->Execute(QStringLiteral("DROP TRIGGER %1").arg(QLatin1String(trigger)));
  FCon->Execute(QStringLiteral("DROP TABLE tblDetailSearch"));
  track(1, "Older Kvasa");
  TUpgradeDataModule::UpgradeDataBase(*FCon);
  ASSERT_TRUE(searchindex::Exists(*FCon));
  EXPECT_EQ(found("kvasa"), QStringLiteral("1"));

  FCon->Execute(QStringLiteral("DROP TRIGGER tblDetailSearch_au"));
  track(2, "Kvasa unseen");
  TUpgradeDataModule::UpgradeDataBase(*FCon);
  EXPECT_EQ(found("kvasa"), QStringLiteral("1,2"));
  FCon->Execute(QStringLiteral("UPDATE tblDetail SET title = 'renamed' WHERE Detail_ID = 1"));
  track(3, "Later kvasa");
  EXPECT_EQ(found("kvasa"), QStringLiteral("2,3"));
  EXPECT_EQ(found("renamed"), QStringLiteral("1"));
  // A NUL in a word ends a run of the word as a wildcard does.
  const TSQLCondition nul = searchindex::Candidates(QStringLiteral("kva") + QChar(0) + QStringLiteral("sa"));
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT group_concat(Detail_ID) FROM (SELECT Detail_ID FROM tblDetail WHERE %1 "
                                        "ORDER BY Detail_ID)").arg(nul.SQL), nul.Values).toString(),
            QStringLiteral("2,3"));
}

// The tracks whose folded values hold the LIKE pattern, read from those values alone.
QString FoldedFound(TAdoConnection &ACon, const QString &APattern)
{
  const TSQLCondition w = searchindex::FoldedMatch(APattern);
  return ACon
      .Scalar(QStringLiteral("SELECT group_concat(Detail_ID) FROM (SELECT Detail_ID FROM tblDetail WHERE %1 ORDER BY "
                             "Detail_ID)")
                  .arg(w.SQL),
              w.Values)
      .toString();
}

// A file database made before the folded values (the trigram index alone), or whose tblDetail was rebuilt and
// lost their triggers, gets them, made from every row, when it is opened; the triggers then keep them.
TEST_P(SchemaIndexes, TheFoldedValuesAreMadeForAnOlderFileDatabaseAndRepairedWhenItIsOpened)
{
  if (IsMySql())
    GTEST_SKIP() << "the folded values serve the file database's search";
  const auto track = [&](int id, const QString &title) {
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (Detail_ID, Volume_ID, title) VALUES (?, 1, ?)"), {id, title});
  };
  FCon->Execute(QStringLiteral("INSERT INTO tblLibraries (Library_ID, LibraryName) VALUES (1, 'L')"));
  FCon->Execute(QStringLiteral("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName) VALUES (1, 1, 'V')"));
  for (const char *trigger : {"tblDetailSearch_folded_ai", "tblDetailSearch_folded_ad", "tblDetailSearch_folded_au"})
    FCon->Execute(QStringLiteral("DROP TRIGGER %1").arg(QLatin1String(trigger)));
  FCon->Execute(QStringLiteral("DROP TABLE tblDetailFolded"));
  track(1, QStringLiteral("Öl older"));
  track(2, QStringLiteral("newer"));
  TUpgradeDataModule::UpgradeDataBase(*FCon);
  EXPECT_EQ(FoldedFound(*FCon, QStringLiteral("%ö%")), QStringLiteral("1"));
  EXPECT_EQ(FoldedFound(*FCon, QStringLiteral("%ER%")), QStringLiteral("1,2"));

  FCon->Execute(QStringLiteral("DROP TRIGGER tblDetailSearch_folded_au"));
  FCon->Execute(QStringLiteral("UPDATE tblDetail SET title = 'ÖL unseen' WHERE Detail_ID = 2"));
  TUpgradeDataModule::UpgradeDataBase(*FCon);
  EXPECT_EQ(FoldedFound(*FCon, QStringLiteral("%öl%")), QStringLiteral("1,2"));
  FCon->Execute(QStringLiteral("UPDATE tblDetail SET title = 'renamed' WHERE Detail_ID = 1"));
  track(3, QStringLiteral("later öl"));
  FCon->Execute(QStringLiteral("DELETE FROM tblDetail WHERE Detail_ID = 2"));
  EXPECT_EQ(FoldedFound(*FCon, QStringLiteral("%öl%")), QStringLiteral("3"));
  EXPECT_EQ(FoldedFound(*FCon, QStringLiteral("renamed")), QStringLiteral("1"));
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT count(*) FROM tblDetailFolded")).toInt(), 2);
  // Whole values are left as they are when the database is opened again: made anew at every start, they would
  // cost a large library seconds.
  FCon->Execute(QStringLiteral("UPDATE tblDetailFolded SET Folded = x'FF' WHERE Detail_ID = 3"));
  TUpgradeDataModule::UpgradeDataBase(*FCon);
  EXPECT_EQ(FoldedFound(*FCon, QStringLiteral("%öl%")), QString());
}

// Rows added in bulk are indexed by one statement at the end of their batch; the batch's work is the caller's
// transaction's, so an undone batch (or a group undone inside one) leaves the index whole and the trigger in place.
TEST_P(SchemaIndexes, RowsAddedInABatchAreIndexedAtItsEndAndAnUndoneBatchKeepsTheTrigger)
{
  FCon->Execute(QStringLiteral("INSERT INTO tblLibraries (Library_ID, LibraryName) VALUES (1, 'L')"));
  FCon->Execute(QStringLiteral("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName) VALUES (1, 1, 'V')"));
  const auto track = [&](const char *title) {
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (Volume_ID, title) VALUES (1, ?)"), {QLatin1String(title)});
  };
  // What the search finds with the index narrowing it, against the plain scan.
  const auto found = [&](const char *word) {
    const TSQLCondition candidates = searchindex::Candidates(QLatin1String(word));
    const QString where = IsMySql() ? QStringLiteral("title LIKE ?") : candidates.SQL;
    QStringList titles;
    for (auto rs = FCon->Query(QStringLiteral("SELECT title FROM tblDetail WHERE %1 ORDER BY Detail_ID").arg(where),
                               IsMySql() ? QVariantList{QStringLiteral("%") + QLatin1String(word) + QStringLiteral("%")}
                                         : candidates.Values);
         !rs->Eof(); rs->MoveNext())
      titles << rs->Field(0).toString();
    return titles.join(QLatin1Char(','));
  };
  const auto sound = [&] {
    if (IsMySql())
      return true;
    FCon->Execute(QStringLiteral("INSERT INTO tblDetailSearch (tblDetailSearch, rank) VALUES ('integrity-check', 1)"));
    return FCon->Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN ('tblDetailSearch_ai', "
                                       "'tblDetailSearch_folded_ai')"))
                   .toInt() == 2 &&
           FCon->Scalar(QStringLiteral("SELECT count(*) FROM tblDetailFolded")) ==
               FCon->Scalar(QStringLiteral("SELECT count(*) FROM tblDetail"));
  };
  // The same from the folded values alone.
  const auto foldedFound = [&](const char *word) {
    const TSQLCondition w = searchindex::FoldedMatch(QStringLiteral("%") + QLatin1String(word) + QStringLiteral("%"));
    QStringList titles;
    for (auto rs = FCon->Query(QStringLiteral("SELECT title FROM tblDetail WHERE %1 ORDER BY Detail_ID").arg(w.SQL),
                               w.Values);
         !rs->Eof(); rs->MoveNext())
      titles << rs->Field(0).toString();
    return titles.join(QLatin1Char(','));
  };

  {
    TAdoWriteScope scope(*FCon);
    searchindex::TInsertBatch batch(*FCon);
    track("kvasa one");
    {
      // A group of rows undone inside the batch, as the add job undoes a group with a failing row.
      TAdoWriteScope group(*FCon);
      track("kvasa undone");
    }
    track("kvasa two");
    batch.Finish();
    scope.Commit();
  }
  EXPECT_EQ(found("kvasa"), QStringLiteral("kvasa one,kvasa two"));
  EXPECT_TRUE(sound());
  if (!IsMySql()) {
    EXPECT_EQ(foldedFound("WO"), QStringLiteral("kvasa two"));
  }

  {
    TAdoWriteScope scope(*FCon);
    searchindex::TInsertBatch batch(*FCon);
    track("kvasa never");
    // Undone before its end: the rows and the missing trigger go back together.
  }
  EXPECT_TRUE(sound());
  track("kvasa three");
  EXPECT_EQ(found("kvasa"), QStringLiteral("kvasa one,kvasa two,kvasa three"));
  EXPECT_TRUE(sound());
  if (!IsMySql()) {
    EXPECT_EQ(foldedFound("KV"), QStringLiteral("kvasa one,kvasa two,kvasa three"));
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, SchemaIndexes, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
