// Subtrack rows written one by one (the subtrack wizard) and changed from the player panel, on both engines.
#include "libraryupdate/DetailColumns.h"
#include "libraryupdate/ManagementDataModule.h"
#include "ManagementTestDatabase.h"

#include "base/Exception.h"
#include "core/helpers/MultipleArtists.h"
#include "core/helpers/SubtrackManager.h"

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Builds the artist list the way tag reading does. AData alternates names and functions, so
// "|Ann|feat.|Bea|" gives Ann without a function and Bea with "feat."; with AData empty, the
// single name in AArtist becomes the only artist.
TMultipleArtists Artists(const QString &AArtist, const QString &AData)
{
  TMultipleArtists artists;
  artists.PopulateFromTagData(AArtist, QString(), AData);
  return artists;
}

class SubtrackItems : public TManagementEngineTest
{
protected:
  int AddFileRow(const QString &APath, const QString &AName)
  {
    // parent_detail_id is left out, so the row counts as a file's own row and can serve as the
    // parent of subtracks. mixmaster starts at 1, which the mix flag test has to allow for.
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (path, filename, mixmaster) VALUES (?, ?, 1)"),
                  {APath, AName});
    // The id has to be read on the same connection and before another insert.
    return int(FCon->LastInsertId());
  }
  // Three subtracks below the row, as a tag's subtrack XML makes them.
  void AddThreeSubtracks(int AParent)
  {
    // Only the third track carries a rating, so the later case that rates it 0 has something to
    // clear.
    FModule.AddSubtracksFromXML(AParent,
                                QStringLiteral("<Tracks><Track><Title>1</Title></Track><Track><Title>2</Title></Track>"
                                               "<Track><Title>3</Title><Rating>51</Rating></Track></Tracks>"),
                                FCon.get());
  }
  // The subtrack's column, by its parent and number.
  QVariant Sub(int AParent, int ANumber, const char *AColumn)
  {
    // A column name cannot be bound as a parameter, so it is put into the text, while the parent
    // and the number are bound.
    const auto rows = FCon->Query(
        QStringLiteral("SELECT %1 FROM tblDetail WHERE parent_detail_id = ? AND current_track = ?")
            .arg(QLatin1String(AColumn)),
        {AParent, ANumber});
    // A missing row yields a text and not a null value. Otherwise an isNull() check on a column
    // would pass although the subtrack does not exist; as a number the text gives 0, which the id
    // check refuses.
    return rows->Eof() ? QVariant(QStringLiteral("<no row>")) : rows->Field(0);
  }
  QStringList Links(int ADetailID)
  {
    QStringList out;
    // Each link becomes "number function artist". An artist without a function leaves that place
    // empty, hence the two spaces in "1  Ann".
    for (auto rows = FCon->Query(QStringLiteral("SELECT OrderNumber, ArtistFunction, Artist FROM tblArtist_x_Detail "
                                                "WHERE detail_id = ? ORDER BY OrderNumber"),
                                 {ADetailID});
         !rows->Eof(); rows->MoveNext())
      out << QStringLiteral("%1 %2 %3").arg(rows->Field(0).toString(), rows->Field(1).toString(),
                                            rows->Field(2).toString());
    return out;
  }
  // Reads a single integer, be it a count or one column such as mixmaster.
  int Count(const QString &ASQL, const QVariantList &AValues = {}) { return FCon->Scalar(ASQL, AValues).toInt(); }
  TManagementDataModule FModule;
};

// One TSubtrack is written and then reused for the rewrite, so fields not set again, such as the
// genre, go in a second time with their old values.
TEST_P(SubtrackItems, AnItemIsAddedAndRewrittenWithItsArtists)
{
  const int parent = AddFileRow(QStringLiteral("/m/Mixes"), QStringLiteral("set.mp3"));
  TSubtrack item;
  item.Title = QString(200, QLatin1Char('t'));  // longer than the column
  item.Artist = QStringLiteral("Ann feat. Bea");
  item.Genre = QStringLiteral("Trance");
  item.BPM = QStringLiteral("not a number");
  item.Rating = 0;
  item.CurrentTrack = 4;
  item.SongLength = 321;
  FModule.AddSubtrackItem(item, parent, Artists(QStringLiteral("Ann"), QStringLiteral("|Ann|feat.|Bea|")),
                          FCon.get());

  const int id = Sub(parent, 4, "detail_id").toInt();
  ASSERT_GT(id, 0);
  // The title of 200 letters must come back cut to the column's width on both engines, rather than
  // be refused by one of them.
  EXPECT_EQ(Sub(parent, 4, "title").toString(), QString(DetailColumnWidth("title"), QLatin1Char('t')));
  EXPECT_EQ(Sub(parent, 4, "genre").toString(), QStringLiteral("Trance"));
  EXPECT_EQ(Sub(parent, 4, "songlength").toInt(), 321);
  EXPECT_EQ(Sub(parent, 4, "TotalArtists").toInt(), 2);
  // A BPM that is no number and a rating of 0 are stored as NULL, not as 0. The path and file name
  // are NULL because a subtrack has no file of its own.
  for (const char *column : {"rating", "bpm", "total_tracks", "path", "filename", "album_id"}) {
    SCOPED_TRACE(column);
    EXPECT_TRUE(Sub(parent, 4, column).isNull()) << Sub(parent, 4, column).toString().toStdString();
  }
  EXPECT_EQ(Links(id), (QStringList{QStringLiteral("1  Ann"), QStringLiteral("2 feat. Bea")}));
  EXPECT_TRUE(FModule.AffectedArtistsList().contains(QStringLiteral("Bea")));

  // Rewritten: the parent and the number it has stay, the artists are replaced, the lost one is affected.
  FModule.ClearAffectedArtistList();
  item.DetailID = id;
  item.Title = QStringLiteral("Renamed");
  // -1 is not written as a number: the checks below still find the row under number 4.
  item.CurrentTrack = -1;
  item.Rating = 204;
  item.BPM = QStringLiteral("128");
  FModule.UpdateSubtrackItem(item, Artists(QStringLiteral("Cid"), QString()), FCon.get());
  EXPECT_EQ(Sub(parent, 4, "detail_id").toInt(), id);
  EXPECT_EQ(Sub(parent, 4, "title").toString(), QStringLiteral("Renamed"));
  EXPECT_EQ(Sub(parent, 4, "rating").toInt(), 204);
  EXPECT_EQ(Sub(parent, 4, "bpm").toInt(), 128);
  EXPECT_EQ(Sub(parent, 4, "TotalArtists").toInt(), 1);
  EXPECT_EQ(Links(id), (QStringList{QStringLiteral("1  Cid")}));
  // Sorted because the order of the list is not part of the check. Ann and Bea lost their link and
  // Cid gained one, so all three need their totals renewed.
  QStringList affected = FModule.AffectedArtistsList();
  affected.sort();
  EXPECT_EQ(affected, (QStringList{QStringLiteral("Ann"), QStringLiteral("Bea"), QStringLiteral("Cid")}));
}

// The row and its artist links are written together or not at all. The failure is provoked in the
// link table, after a first item has been stored normally.
TEST_P(SubtrackItems, AnItemWhoseArtistsCannotBeWrittenIsNotWrittenEither)
{
  const int parent = AddFileRow(QStringLiteral("/m/Mixes"), QStringLiteral("set.mp3"));
  TSubtrack item;
  item.Title = QStringLiteral("Old");
  item.CurrentTrack = 1;
  FModule.AddSubtrackItem(item, parent, Artists(QStringLiteral("Ann"), QString()), FCon.get());
  const int id = Sub(parent, 1, "detail_id").toInt();

  // From here on inserts into the link table fail, so the item that serves as the old state has to
  // be written before this.
  RefuseInsertsInto(QStringLiteral("tblArtist_x_Detail"));
  item.CurrentTrack = 2;
  EXPECT_THROW(FModule.AddSubtrackItem(item, parent, Artists(QStringLiteral("Bea"), QString()), FCon.get()),
               Exception);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE parent_detail_id = ?"), {parent}), 1);

  // The item still has CurrentTrack 2 from the failed insert. Finding "Old" under number 1 below
  // therefore shows that neither the title nor the number was changed, and the link to Ann shows
  // that the old links came back too.
  item.DetailID = id;
  item.Title = QStringLiteral("New");
  EXPECT_THROW(FModule.UpdateSubtrackItem(item, Artists(QStringLiteral("Bea"), QString()), FCon.get()), Exception);
  EXPECT_EQ(Sub(parent, 1, "title").toString(), QStringLiteral("Old"));
  EXPECT_EQ(Links(id), (QStringList{QStringLiteral("1  Ann")}));
}

// The panel names a subtrack by its file and an index from 0, while current_track counts from 1:
// index 1 is number 2. Each change has to reach both rows of the file and leave the third alone.
TEST_P(SubtrackItems, ThePlayerPanelChangesOneSubtrackOfEveryRowOfTheFile)
{
  // Two rows of one file (two libraries), and a file whose name differs only in case.
  const QString path = QStringLiteral("/m/It's [100%_mix]\\live");
  // The folder name holds a quote, a percent sign, an underscore and a backslash, which mean
  // something in SQL text or in LIKE patterns. The lookup must take them literally.
  const QString file = path + QStringLiteral("/Set.mp3");
  const QList<int> rows{AddFileRow(path, QStringLiteral("Set.mp3")), AddFileRow(path, QStringLiteral("Set.mp3"))};
  const int other = AddFileRow(path, QStringLiteral("set.mp3"));
  for (int parent : rows + QList<int>{other})
    AddThreeSubtracks(parent);

  // Number is the current_track to look at after Change, one more than the index given in the
  // call. A null Expected means that the column must be NULL.
  struct TCase
  {
    const char *Name;
    std::function<void()> Change;
    int Number;
    const char *Column;
    QVariant Expected;
  };
  // A letter outside ASCII takes two bytes in UTF-8, so this shows that the cut counts characters
  // and not bytes.
  const QString longGenre = QString(300, QChar(0x00E9));
  // The cases build on each other: the empty genre clears the long one set just before, and "not
  // obscure" clears the flag set by "obscure". Their order matters.
  const std::vector<TCase> cases = {
      {"rating", [&] { FModule.RateSubtrack(file, 1, 204, FCon.get()); }, 2, "rating", 204},
      {"rating 0 is no rating", [&] { FModule.RateSubtrack(file, 2, 0, FCon.get()); }, 3, "rating",
       QVariant()},
      {"genre cut to its column", [&] { FModule.SetSubtrackGenre(file, 0, longGenre, FCon.get()); }, 1, "genre",
       longGenre.left(DetailColumnWidth("genre"))},
      {"empty genre", [&] { FModule.SetSubtrackGenre(file, 0, QString(), FCon.get()); }, 1, "genre", QVariant()},
      {"obscure", [&] { FModule.SetSubtrackObscure(file, 1, 1, FCon.get()); }, 2, "obscure", 1},
      {"not obscure", [&] { FModule.SetSubtrackObscure(file, 1, 0, FCon.get()); }, 2, "obscure", QVariant()},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const QVariant before = Sub(other, c.Number, c.Column);
    c.Change();
    for (int parent : rows) {
      const QVariant got = Sub(parent, c.Number, c.Column);
      // Null is compared first because NULL and an empty text look the same as strings. The values
      // are then compared as text, which does not depend on the number type an engine returns.
      EXPECT_EQ(got.isNull(), c.Expected.isNull()) << got.toString().toStdString();
      if (!c.Expected.isNull()) {
        EXPECT_EQ(got.toString(), c.Expected.toString());
      }
    }
    EXPECT_EQ(Sub(other, c.Number, c.Column), before);
  }
  // The neighbours of the changed subtracks keep their values.
  EXPECT_TRUE(Sub(rows[0], 1, "rating").isNull());
  EXPECT_EQ(Sub(rows[0], 3, "title").toString(), QStringLiteral("3"));
}

TEST_P(SubtrackItems, TheMixFlagIsSetAndOrphanedSubtracksAreDeleted)
{
  const int kept = AddFileRow(QStringLiteral("/m"), QStringLiteral("kept.mp3"));
  const int gone = AddFileRow(QStringLiteral("/m"), QStringLiteral("gone.mp3"));
  const int plain = AddFileRow(QStringLiteral("/m"), QStringLiteral("plain.mp3"));
  AddThreeSubtracks(kept);
  AddThreeSubtracks(gone);
  // The row starts with the flag at 1, so it is cleared first; setting it first would change
  // nothing and prove nothing.
  FModule.SetHasSubtracks(plain, false, FCon.get());
  EXPECT_EQ(Count(QStringLiteral("SELECT mixmaster FROM tblDetail WHERE detail_id = ?"), {plain}), 0);
  FModule.SetHasSubtracks(plain, true, FCon.get());
  EXPECT_EQ(Count(QStringLiteral("SELECT mixmaster FROM tblDetail WHERE detail_id = ?"), {plain}), 1);

  // Only the parent row is deleted here; removing its three subtracks is the job of the call that
  // follows.
  FCon->Execute(QStringLiteral("DELETE FROM tblDetail WHERE detail_id = ?"), {gone});
  FModule.DeleteUnmatchedSubtrackRecords(FCon.get());
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE parent_detail_id = ?"), {kept}), 3);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE parent_detail_id = ?"), {gone}), 0);
  // Of the three file rows, "kept" and "plain" remain.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE parent_detail_id IS NULL")), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, SubtrackItems, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
