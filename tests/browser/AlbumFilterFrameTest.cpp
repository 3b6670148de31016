// The album filter's toolbar: its conditions as a table of ticks (release types in menu order joined by OR, the
// picture and lend-out pairs, ratings by their stored values), the albums each leaves against hand-written
// queries on both engines, and its state: all fifteen release types stored and restored, the older seventeen-line
// form and a short list still read.

#include "browser/albums/AlbumFilterFrame.h"
#include "browser/albums/AlbumViewDataModule.h"
#include "browser/FakeConditionRow.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseSchema.h"
#include "database/cache/AlbumInformationCache.h"
#include "query/QueryTestLibrary.h"

#include <QAction>
#include <QSignalSpy>
#include <QPushButton>

namespace tavrin::test {
namespace {

// Gives each toolbar test a fresh TAlbumFilterFrame whose condition row is a fake, so that only
// the ticks and the condition a test hands to that row shape the SQL. Tests reach the toggles by
// caption through Type and Rating, then compare the text and values of GetSQLArgument.
class AlbumFilter : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Installed before the frame is built, because the tests cast the frame's ConditionRow to
    // TFakeConditionRow.
    SetQuickFilterConditionRowFactory(std::make_unique<TFakeConditionRowFactory>());
    // NextCondition is static and outlives a test; a genre condition left in it would otherwise
    // reach the next one.
    TFakeConditionRow::NextCondition.Clear();
    FFrame = std::make_unique<TAlbumFilterFrame>();
  }
  void TearDown() override
  {
    // The reverse of SetUp: the frame goes before the factory is taken away.
    FFrame.reset();
    SetQuickFilterConditionRowFactory(nullptr);
  }
  // Matches the whole caption, case included. The callers use the result without a check, so the
  // text must be one the menu really shows.
  QAction *Type(const char *AText) const
  {
    for (QAction *a : FFrame->ReleaseTypeActions())
      if (a->text() == QLatin1String(AText))
        return a;
    return nullptr;
  }
  QAction *Rating(const char *AText) const
  {
    for (QAction *a : FFrame->RatingActions())
      if (a->text() == QLatin1String(AText))
        return a;
    return nullptr;
  }
  std::unique_ptr<TAlbumFilterFrame> FFrame;
};

TEST_F(AlbumFilter, TicksMakeTheConditions)
{
  // A new frame: all four toggles ticked, which adds nothing.
  EXPECT_EQ(FFrame->GetSQLArgument(false).SQL, QString());
  EXPECT_EQ(FFrame->ReleaseTypeActions().size(), 15);
  EXPECT_EQ(FFrame->RatingActions().size(), 11);
  QSignalSpy applied(FFrame->ApplyButton(), &QPushButton::clicked);
  // Ticked against menu order on purpose: EP (14) comes first here, yet the SQL below must name
  // Albums (2) first.
  Type("EP")->trigger();
  Type("Albums")->trigger();
  EXPECT_EQ(applied.count(), 2) << "each click applies";
  EXPECT_TRUE(FFrame->ReleaseTypeMenuAction()->isChecked());
  EXPECT_EQ(FFrame->GetSQLArgument(false).SQL, QStringLiteral("((tblDetail.ReleaseType=2) OR (tblDetail.ReleaseType=14))"));
  // Each trigger flips a toggle that starts ticked. With its partner still on, the pair now adds a
  // clause: pictures gives IS NOT NULL, not lent out gives LendOutDate IS NULL.
  FFrame->NoPicturesAction()->trigger();  // pictures only
  FFrame->LentOutAction()->trigger();     // not lent out only
  Rating("No Rating")->trigger();
  Rating("Awesome")->trigger();
  // Ticks within a group are joined by OR inside their own parentheses, the groups by AND; without
  // the parentheses AND would bind tighter than OR. No Rating matches both NULL and 0, and follows
  // 255 although it was ticked first.
  EXPECT_EQ(FFrame->GetSQLArgument(false).SQL,
            QStringLiteral("((tblDetail.ReleaseType=2) OR (tblDetail.ReleaseType=14)) AND "
                           "(tblAlbums.AlbumPicture IS NOT NULL) AND (tblAlbums.LendOutDate IS NULL) AND "
                           "((tblAlbums.AvgRating=255) OR ((tblAlbums.AvgRating IS NULL) or (tblAlbums.AvgRating = 0)))"));
  // Pictures ignored: the rest unchanged.
  EXPECT_EQ(FFrame->GetSQLArgument(true).SQL,
            QStringLiteral("((tblDetail.ReleaseType=2) OR (tblDetail.ReleaseType=14)) AND "
                           "(tblAlbums.LendOutDate IS NULL) AND "
                           "((tblAlbums.AvgRating=255) OR ((tblAlbums.AvgRating IS NULL) or (tblAlbums.AvgRating = 0)))"));
  // The base frame's row comes first.
  TFakeConditionRow::NextCondition = TSQLCondition(QStringLiteral("(tblDetail.genre = ?)"), {QStringLiteral("Rock")});
  // Take makes the row adopt what was just put into NextCondition. The cast holds because SetUp
  // installed the fake factory.
  static_cast<TFakeConditionRow *>(FFrame->ConditionRow())->Take();
  const TSQLCondition all = FFrame->GetSQLArgument(false);
  EXPECT_TRUE(all.SQL.startsWith(QStringLiteral("(tblDetail.genre = ?) AND ((tblDetail.ReleaseType=2)")));
  // The toolbar writes its constants into the SQL, so the row's placeholder is the only one and
  // Values holds just its value.
  EXPECT_EQ(all.Values, QVariantList{QStringLiteral("Rock")});
  // The ticks are reset and the row is handed an empty condition, so both sources are empty before
  // the SQL is checked.
  FFrame->ResetButtonFilter();
  TFakeConditionRow::NextCondition.Clear();
  static_cast<TFakeConditionRow *>(FFrame->ConditionRow())->Take();
  EXPECT_EQ(FFrame->GetSQLArgument(false).SQL, QString());
  EXPECT_FALSE(FFrame->ReleaseTypeMenuAction()->isChecked());
}

TEST_F(AlbumFilter, StateKeepsEveryReleaseTypeAndReadsTheOlderForm)
{
  // Unlike trigger, setChecked emits no triggered signal: the state is set up without simulating
  // clicks.
  Type("Video")->setChecked(true);
  Type("No Release Type")->setChecked(true);
  Type("Albums")->setChecked(true);
  FFrame->NotLentOutAction()->setChecked(false);
  Rating("Good")->setChecked(true);
  FFrame->SaveFilterState(QStringLiteral("AlbumBrowser.xml"));
  TRegTavrin &reg = *Glo()->Reg();
  // Nineteen line ends: fifteen release types plus the four picture and lend-out toggles, each
  // entry closed by its own CRLF.
  EXPECT_EQ(reg.DBE_AVRTPictureFilter().count(QStringLiteral("\r\n")), 19);

  // A second frame, so the state can only have come through the stored settings.
  TAlbumFilterFrame restored;
  restored.RestoreAlbumBrowserFilter();
  EXPECT_EQ(restored.ReleaseTypeState(), FFrame->ReleaseTypeState()) << "Video and No Release Type kept";
  EXPECT_EQ(restored.RatingState(), FFrame->RatingState());
  EXPECT_EQ(restored.GetSQLArgument(false).SQL, FFrame->GetSQLArgument(false).SQL);

  // The older form: thirteen types, then pictures, no pictures, lent out, not lent out.
  TAlbumFilterFrame older;
  // Entries 1 and 8 tick Albums (2) and EP (14). The last four read 1, 0, 1, 1: pictures only, and
  // both lend-out toggles on, which adds nothing. Read in the nineteen-line layout, entry 14 would
  // tick a further release type instead.
  older.ApplyReleaseTypeState(QStringLiteral("1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n"
                                             "1\r\n0\r\n1\r\n1\r\n"));
  EXPECT_EQ(older.GetSQLArgument(false).SQL,
            QStringLiteral("((tblDetail.ReleaseType=2) OR (tblDetail.ReleaseType=14)) AND (tblAlbums.AlbumPicture IS NOT NULL)"));
  // A short list sets its entries and leaves the rest as they were.
  TAlbumFilterFrame partial;
  // Index 12 lies beyond the ten entries applied next, so its tick must survive, while index 1 is
  // set by the list.
  partial.ReleaseTypeActions().at(12)->setChecked(true);
  partial.ApplyReleaseTypeState(QStringLiteral("0\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n"));
  EXPECT_TRUE(partial.ReleaseTypeActions().at(1)->isChecked());
  EXPECT_TRUE(partial.ReleaseTypeActions().at(12)->isChecked());
  EXPECT_TRUE(partial.PicturesAction()->isChecked() && partial.NotLentOutAction()->isChecked());
}

// The albums each condition leaves, against hand-written queries.
class AlbumFilterOnLibrary : public ::testing::TestWithParam<TTestEngine>
{
};

TEST_P(AlbumFilterOnLibrary, AlbumsLeftMatchHandWrittenQueries)
{
  TAVRIN_SKIP_WITHOUT_ENGINE(GetParam());
  // This suite has no SetUp of its own, so the test installs the fake factory and removes it at
  // the end.
  SetQuickFilterConditionRowFactory(std::make_unique<TFakeConditionRowFactory>());
  TFakeConditionRow::NextCondition.Clear();
  TTestDatabase db(GetParam());
  TAdoConnection con(db.Params());
  schema::CreateSchema(con, DatabaseTypeOf(GetParam()), schema::kCurrentMinor);
  con.Execute(QStringLiteral("INSERT INTO tblLibraries (Library_ID, LibraryName) VALUES (1, 'Main')"));
  con.Execute(QStringLiteral("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName) VALUES (1, 1, 'Disc')"));
  // Every release type, ratings, pictures and lend-outs spread over 30 albums.
  for (int id = 1; id <= 30; ++id) {
    // Release types run 0 to 14, each on two albums. The rating is NULL for multiples of 4,
    // otherwise 0, 127 or 254: album 12 has NULL, 7 has 127, 5 has 254. Odd ids have a picture,
    // multiples of 5 are lent out. The nulls carry a type.
    con.Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumSortOrder, TotalItems, Releasetype, "
                               "AvgRating, AlbumPicture, LendOutDate, LendOutTo) VALUES (?, ?, ?, 1, ?, ?, ?, ?, ?)"),
                {id, QStringLiteral("A%1").arg(id, 2, 10, QLatin1Char('0')), QStringLiteral("A%1").arg(id, 2, 10, QLatin1Char('0')),
                 id % 15, id % 4 == 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(id % 3 * 127),
                 id % 2 ? QVariant(QByteArray("jpg")) : QVariant(QMetaType(QMetaType::QByteArray)),
                 id % 5 == 0 ? QVariant(45000) : QVariant(QMetaType(QMetaType::Int)),
                 id % 5 == 0 ? QStringLiteral("Ann") : QString()});
    // The filter tests tblDetail.ReleaseType but the hand-written queries read
    // tblAlbums.Releasetype, so both must hold the same value for an album.
    con.Execute(QStringLiteral("INSERT INTO tblDetail (Volume_ID, path, filename, album_id, ReleaseType) "
                               "VALUES (1, '/m', ?, ?, ?)"),
                {QStringLiteral("%1.mp3").arg(id), id, id % 15});
  }
  // The module borrows this connection by reference, so con must outlive it.
  TAlbumViewDataModule module([&con] { return TConnectionLease::Borrow(&con); });
  TAlbumFilterFrame frame;
  // Runs the frame's current ticks through the module. The cache is cleared first so that facts
  // from an earlier call play no part; the order by id matters because the lists are compared in
  // sequence.
  const auto listed = [&] {
    TAlbumInformationCache::GetInstance().ClearCache();
    module.CreateAlbumListExNew(frame.GetSQLArgument(false), QStringLiteral("ORDER BY tblAlbums.Album_ID"));
    QList<int> ids;
    for (const auto &item : module.ViewItemList())
      ids << item->AlbumID;
    return ids;
  };
  // The callback returns true to go on to the next row.
  const auto expected = [&](const char *AWhere) {
    QList<int> ids;
    con.ReadRows(QStringLiteral("SELECT Album_ID FROM tblAlbums WHERE %1 ORDER BY Album_ID").arg(QLatin1String(AWhere)), {},
                 [&ids](const TAdoRow &ARow) {
                   ids << int(ARow.Int64(0));
                   return true;
                 });
    return ids;
  };
  EXPECT_EQ(listed().size(), 30);
  frame.ReleaseTypeActions().at(7)->setChecked(true);   // EP, 14
  frame.ReleaseTypeActions().at(14)->setChecked(true);  // none, 0
  // Albums 14, 15, 29 and 30; with pictures only, 15 and 29 remain below.
  EXPECT_EQ(listed(), expected("Releasetype IN (14, 0)"));
  frame.NoPicturesAction()->setChecked(false);
  EXPECT_EQ(listed(), expected("Releasetype IN (14, 0) AND AlbumPicture IS NOT NULL"));
  frame.ResetButtonFilter();
  // One tick gives a clause only while its partner is off. The reset therefore has to leave the
  // pair unticked, unlike a new frame, where both are on and add nothing. Six albums match, 5 to
  // 30 in steps of 5.
  frame.LentOutAction()->setChecked(true);
  EXPECT_EQ(listed(), expected("LendOutDate IS NOT NULL"));
  frame.ResetButtonFilter();
  frame.RatingActions().at(10)->setChecked(true);  // no rating
  frame.RatingActions().at(5)->setChecked(true);   // below good (5): 127
  // Leaves 22 albums: only the eight rated 254 drop out, such as 2 and 5, while 8 stays because
  // its rating is NULL.
  EXPECT_EQ(listed(), expected("AvgRating IS NULL OR AvgRating IN (0, 127)"));
  // The cache is a singleton shared with other tests.
  TAlbumInformationCache::GetInstance().ClearCache();
  SetQuickFilterConditionRowFactory(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Engines, AlbumFilterOnLibrary, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
} // namespace tavrin::test
