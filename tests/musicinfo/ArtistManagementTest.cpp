// Manage Artists, Countries and Publishers on the file database and on MariaDB: which rows are listed and which
// are in use, renaming (an artist renamed to another's name merges into it without duplicate relations),
// deleting one (the question for an artist with relations) and all unused ones together, and the video rows the
// artist editor keeps.

#include "musicinfo/editors/ArtistManagementForm.h"
#include "musicinfo/editors/MIBEditors.h"

#include "common/TestSupport.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseSchema.h"
#include "platform/ado/AdoConnection.h"
#include "platform_ado/AdoTestEngines.h"
#include "platform_ado/ArtistRelationRows.h"
#include "query/QueryTestLibrary.h"
#include "shell/commands/ToolWindows.h"
#include "tags/ToolFileList.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <QApplication>
#include <QInputDialog>
#include <QListView>
#include <QPushButton>
#include <QTest>

namespace tavrin::test {
namespace {

using T = TDataManagementTypes;

class ManagedRows : public ::testing::TestWithParam<TTestEngine>
{
protected:
  void SetUp() override
  {
    TAVRIN_SKIP_WITHOUT_ENGINE(GetParam());
    FDb = std::make_unique<TTestDatabase>(GetParam());
    FCon = std::make_unique<TAdoConnection>(FDb->Params());
    schema::CreateSchema(*FCon, DatabaseTypeOf(GetParam()), schema::kCurrentMinor);
    // Sweden has an artist, Norway a publisher, Chile nobody.
    FCon->Execute(QStringLiteral("INSERT INTO tblCountries (Country_ID, CountryName) VALUES (1, 'Sweden'), "
                                 "(2, 'Norway'), (3, 'Chile')"));
    FCon->Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName, ArtistSortorder, Country_ID) VALUES "
                                 "(1, 'Abba', 'Abba', 1), (2, 'Benny', 'Benny', NULL), (3, 'Bjorn', 'Bjorn', NULL), "
                                 "(4, 'Agnetha', 'Agnetha', NULL), (5, 'Cream', 'Cream', NULL)"));
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (Detail_ID, artist, publisher) VALUES (1, 'Abba', 'Polar')"));
    FCon->Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, OrderNumber) VALUES "
                                 "(1, 1, 'Abba', 1)"));
    // Polar has a track, Epic only an album, Sony nothing.
    FCon->Execute(QStringLiteral("INSERT INTO tblLabels (Label_ID, LabelName, Country_ID) VALUES (1, 'Polar', NULL), "
                                 "(2, 'Epic', 2), (3, 'Sony', NULL)"));
    FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist, AlbumLabel) VALUES "
                                 "(1, 'Arrival', 'Abba', 'Epic')"));
    // Benny and Bjorn share a similar artist; Benny also has a member.
    TMIBDataOperations mib(*FCon);
    mib.AddRelationToArtist(2, QStringLiteral("Cream"), 1, 1);
    mib.AddRelationToArtist(3, QStringLiteral("Cream"), 1, 1);
    mib.AddRelationToArtist(2, QStringLiteral("Agnetha"), 6, 7);
    TDatabaseCommandHelper::SetMainConnection(FCon.get());
  }
  void TearDown() override
  {
    SetMessageInterceptor({});
    TDatabaseCommandHelper::SetMainConnection(nullptr);
    FCon.reset();
    FDb.reset();
  }
  std::unique_ptr<TTestDatabase> FDb;
  std::unique_ptr<TAdoConnection> FCon;
};

// What each mode lists, in name order, and which entries are grey.
TEST_P(ManagedRows, TheListsAndWhatIsInUse)
{
  TMIBDataOperations mib(*FCon);
  const struct
  {
    T Type;
    std::vector<TMIBManagedEntry> Expected;
  } cases[] = {
      // Abba has a track.
      {T::dmtArtist, {{4, "Agnetha", false}, {2, "Benny", false}, {3, "Bjorn", false}, {5, "Cream", false}}},
      {T::dmtCountry, {{3, "Chile", false}, {2, "Norway", true}, {1, "Sweden", true}}},
      // Epic is on an album but on no track; Polar on a track but on no album; Sony on neither.
      {T::dmtPublisher, {{2, "Epic", false}, {1, "Polar", false}, {3, "Sony", false}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(int(c.Type));
    EXPECT_EQ(mib.ManagedEntries(c.Type), c.Expected);
  }
}

// Renaming: a free name renames; the name of another artist merges the two, moving the relations over without
// doubling the one the other has already and without relating it to itself.
TEST_P(ManagedRows, RenamingAnArtistToAnotherMergesThem)
{
  TMIBDataOperations mib(*FCon);
  EXPECT_EQ(mib.RenameManagedEntry(T::dmtArtist, 5, QStringLiteral("Cream!")), 5);
  EXPECT_EQ(mib.GetArtistID(QStringLiteral("Cream!"), false), 5);
  EXPECT_EQ(mib.RenameManagedEntry(T::dmtArtist, 2, QStringLiteral("Bjorn")), 3);
  EXPECT_EQ(mib.GetArtistID(QStringLiteral("Benny"), false), -1);
  using R = std::tuple<QString, QString, int>;
  const QString bjorn = QStringLiteral("Bjorn"), cream = QStringLiteral("Cream!"), agnetha = QStringLiteral("Agnetha");
  EXPECT_EQ(ArtistRelationRows(*FCon), (std::set<R>{{bjorn, cream, 1}, {cream, bjorn, 1}, {bjorn, agnetha, 6},
                                                    {agnetha, bjorn, 7}}));
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblArtistRelations")).toInt(), 4) << "no duplicates";
  EXPECT_EQ(mib.RenameManagedEntry(T::dmtCountry, 3, QStringLiteral("Peru")), 3);
  EXPECT_EQ(mib.RenameManagedEntry(T::dmtPublisher, 3, QStringLiteral("CBS")), 3);
  EXPECT_EQ(mib.GetLabelID(QStringLiteral("CBS")), 3);
}

// The window: grey rows cannot be deleted; deleting an artist with relations asks first and No keeps it; the
// input box renames without a loop of its own; "Delete Unavailable" takes every unused entry at once.
TEST_P(ManagedRows, TheWindowRenamesAndDeletes)
{
  int asked = 0;
  int answer = mrNo;
  SetMessageInterceptor([&](const TMessageRequest &) {
    ++asked;
    return TMessageAnswer{answer, false};
  });
  bool finished = false;
  TToolWindowRequest request;
  request.Mode = QStringLiteral("Countries");
  request.Finished = [&finished](bool, const TToolFileList &) { finished = true; };
  RegisterMIBEditors();
  ASSERT_TRUE(OpenToolWindow(QStringLiteral("ArtistManagement"), request, QString()));
  auto *countries = dynamic_cast<TArtistManagementForm *>(QApplication::activeModalWidget());
  ASSERT_NE(countries, nullptr);
  EXPECT_FALSE(countries->DeleteUnavailableButton()->isVisible());
  countries->List()->setCurrentIndex(countries->List()->model()->index(2, 0));  // Sweden, in use
  EXPECT_TRUE(countries->RenameButton()->isEnabled());
  EXPECT_FALSE(countries->DeleteButton()->isEnabled());
  countries->List()->setCurrentIndex(countries->List()->model()->index(0, 0));  // Chile
  ASSERT_TRUE(countries->DeleteButton()->isEnabled());
  countries->DeleteButton()->click();
  EXPECT_EQ(asked, 0) << "a country goes without a question";
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblCountries")).toInt(), 2);
  countries->reject();
  EXPECT_TRUE(QTest::qWaitFor([&] { return finished; }, 5000));

  request.Mode = QStringLiteral("Artists");
  ASSERT_TRUE(OpenToolWindow(QStringLiteral("ArtistManagement"), request, QString()));
  auto *artists = dynamic_cast<TArtistManagementForm *>(QApplication::activeModalWidget());
  ASSERT_NE(artists, nullptr);
  EXPECT_TRUE(artists->DeleteUnavailableButton()->isVisible());
  artists->List()->setCurrentIndex(artists->List()->model()->index(1, 0));  // Benny, with relations
  artists->DeleteButton()->click();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(artists->Entries().size(), 4u) << "No keeps it";
  // Rename through the input box.
  artists->RenameButton()->click();
  auto *input = artists->findChild<QInputDialog *>(QStringLiteral("RenameInput"));
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->textValue(), QStringLiteral("Benny"));
  input->setTextValue(QStringLiteral("Benny A."));
  input->accept();
  EXPECT_EQ(artists->Entries()[1].Name, QStringLiteral("Benny A."));
  answer = mrYes;
  artists->DeleteUnavailableButton()->click();
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(artists->Entries().empty());
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblArtists")).toInt(), 1) << "Abba stays";
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblArtistRelations")).toInt(), 0);
  artists->reject();
  QApplication::processEvents();
}

// A publisher only an album names can be deleted.
TEST_P(ManagedRows, APublisherOnlyAnAlbumNamesCanBeDeleted)
{
  TMIBDataOperations mib(*FCon);
  TArtistManagementForm form(nullptr, mib, T::dmtPublisher);
  form.LoadList();
  form.List()->setCurrentIndex(form.List()->model()->index(0, 0));
  ASSERT_EQ(form.Entries()[0].Name, QStringLiteral("Epic"));
  form.DeleteFocused();
  EXPECT_EQ(mib.ManagedEntries(T::dmtPublisher).size(), 2u);
  EXPECT_EQ(mib.GetLabelID(QStringLiteral("Polar")), 1);
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblLabels WHERE LabelName = 'Epic'")).toInt(), 0);
}

// The artist's videos in their order, the fields cut to what a row holds, other artists' videos untouched.
TEST_P(ManagedRows, VideosKeepTheirOrder)
{
  TMIBDataOperations mib(*FCon);
  const QString longTitle(300, QLatin1Char('t'));
  const int first = mib.AddVideo(1, longTitle, QStringLiteral("u1"));
  mib.AddVideo(1, QStringLiteral("second"), QStringLiteral("u2"));
  mib.AddVideo(2, QStringLiteral("other"), QStringLiteral("u3"));
  mib.UpdateVideo(first, QStringLiteral("first"), QStringLiteral("u1'"));
  std::vector<TVideoItem> videos = mib.GetVideos(1);
  ASSERT_EQ(videos.size(), 2u);
  EXPECT_EQ(videos[0], (TVideoItem{first, QStringLiteral("first"), QStringLiteral("u1'")}));
  EXPECT_EQ(videos[1].Title, QStringLiteral("second"));
  mib.DeleteVideo(first);
  EXPECT_EQ(mib.GetVideos(1).size(), 1u);
  mib.AddVideo(1, longTitle, QString());
  EXPECT_EQ(mib.GetVideos(1).back().Title.size(), 255);
  mib.ClearVideos(1);
  EXPECT_TRUE(mib.GetVideos(1).empty());
  EXPECT_EQ(mib.GetVideos(2).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Engines, ManagedRows, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
} // namespace tavrin::test
