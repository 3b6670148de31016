// The discography editor on the file database and on MariaDB: an album with tracks is listed once, grey, and
// stays as it is (also when its stored track total is out of date); albums added, edited and removed reach the
// database only on OK, every listed album written again then, and Cancel writes nothing; the item window's
// picture is fitted into its square and stored as a JPEG.

#include "musicinfo/editors/DiscographyForm.h"
#include "musicinfo/editors/MIBEditors.h"

#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseSchema.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRow.h"
#include "platform_ado/AdoTestEngines.h"
#include "query/QueryTestLibrary.h"
#include "shell/commands/ToolWindows.h"
#include "tags/ToolFileList.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <optional>

namespace tavrin::test {
namespace {

class Discography : public ::testing::TestWithParam<TTestEngine>
{
protected:
  void SetUp() override
  {
    TAVRIN_SKIP_WITHOUT_ENGINE(GetParam());
    TestTranslation();  // the release types' names
    FDb = std::make_unique<TTestDatabase>(GetParam());
    FCon = std::make_unique<TAdoConnection>(FDb->Params());
    schema::CreateSchema(*FCon, DatabaseTypeOf(GetParam()), schema::kCurrentMinor);
    FCon->Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName, ArtistSortorder) VALUES "
                                 "(1, 'Abba', 'Abba'), (2, 'Cream', 'Cream')"));
    // Arrival has twelve tracks; Voulez-Vous has one, but its stored total was never brought up to date; Ring Ring
    // and Waterloo only the discography knows; Fresh Cream is another artist's.
    FCon->Execute(QStringLiteral(
        "INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist, AlbumLabel, ReleaseYear, ReleaseType, TotalItems, "
        "Hidden) VALUES (1, 'Arrival', 'Abba', 'Polar', 1976, 1, 12, 0), (2, 'Voulez-Vous', 'Abba', 'Polar', 1979, "
        "1, 0, 0), (3, 'Ring Ring', 'Abba', 'Polar', 1973, 2, NULL, 1), (4, 'Waterloo', 'Abba', 'Epic', 1974, 0, "
        "NULL, 0), (5, 'Fresh Cream', 'Cream', 'Reaction', 1966, 1, NULL, 0)"));
    for (int track = 1; track <= 12; ++track)
      FCon->Execute(QStringLiteral("INSERT INTO tblDetail (Detail_ID, artist, album, Album_ID) VALUES (?, 'Abba', "
                                   "'Arrival', 1)"),
                    {track});
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (Detail_ID, artist, album, Album_ID) VALUES (13, 'Abba', "
                                 "'Voulez-Vous', 2)"));
    TDatabaseCommandHelper::SetMainConnection(FCon.get());
  }
  void TearDown() override
  {
    TDatabaseCommandHelper::SetMainConnection(nullptr);
    FCon.reset();
    FDb.reset();
  }
  int Albums() { return FCon->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblAlbums")).toInt(); }
  QString Column(int AID, const char *AColumn)
  {
    return FCon
        ->Scalar(QStringLiteral("SELECT %1 FROM tblAlbums WHERE Album_ID = ?").arg(QLatin1String(AColumn)), {AID})
        .toString();
  }
  static int RowOf(TDiscographyForm &AForm, const QString &AName)
  {
    const std::vector<TDiscographyItem> items = AForm.Items();
    for (size_t r = 0; r < items.size(); ++r)
      if (items[r].Name == AName)
        return int(r);
    return -1;
  }
  static void Focus(TDiscographyForm &AForm, const QString &AName)
  {
    const QModelIndex index = AForm.List()->model()->index(RowOf(AForm, AName), 0);
    AForm.List()->setCurrentIndex(index);
    AForm.List()->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }

  std::unique_ptr<TTestDatabase> FDb;
  std::unique_ptr<TAdoConnection> FCon;
};

// Newest first, each album once; the ones with tracks grey and neither editable nor removable.
TEST_P(Discography, AlbumsWithTracksAreListedOnceAndStay)
{
  TMIBDataOperations mib(*FCon);
  TDiscographyForm form(nullptr, mib, 1);
  const std::vector<TDiscographyItem> items = form.Items();
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].Name, QStringLiteral("Voulez-Vous"));
  EXPECT_EQ(items[3].Name, QStringLiteral("Ring Ring"));
  EXPECT_EQ(items[1].DetailItems, 12);
  EXPECT_EQ(items[0].DetailItems, 1) << "the tracks count, not only the stored total";
  const struct
  {
    const char *Name;
    bool Own;
  } cases[] = {{"Arrival", false}, {"Voulez-Vous", false}, {"Waterloo", true}, {"Ring Ring", true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    Focus(form, QLatin1String(c.Name));
    EXPECT_EQ(form.EditButton()->isEnabled(), c.Own);
    EXPECT_EQ(form.RemoveButton()->isEnabled(), c.Own);
    const QModelIndex cell = form.List()->currentIndex();
    EXPECT_EQ(cell.data(Qt::ForegroundRole).value<QBrush>().color() ==
                  form.palette().color(QPalette::Disabled, QPalette::Text),
              !c.Own);
  }
  // Removing the selection with an album with tracks in it takes only the others.
  form.List()->selectAll();
  form.RemoveSelected();
  ASSERT_EQ(form.Items().size(), 2u);
  EXPECT_EQ(form.Items()[1].Name, QStringLiteral("Arrival"));
  EXPECT_EQ(Albums(), 5) << "nothing before OK";
}

// Added, edited and removed albums, stored on OK; untouched albums are not written again (their pictures,
// hidden flags and whatever changed meanwhile stay); a long name is cut; Cancel writes nothing.
TEST_P(Discography, OKWritesTheListAndCancelNothing)
{
  const QByteArray jpeg = [] {
    QImage image(4, 4, QImage::Format_RGB888);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
  }();
  FCon->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPicture = ?, AlbumPicturePath = '/p/ring.jpg' WHERE "
                               "Album_ID = 3"),
                {jpeg});
  FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist) VALUES (6, 'Visitors', "
                               "'Abba')"));
  RegisterMIBEditors();
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok);
    std::optional<bool> stored;
    TToolWindowRequest request;
    request.Argument = QStringLiteral("id_1");
    request.Finished = [&stored](bool AStored, const TToolFileList &) { stored = AStored; };
    ASSERT_TRUE(OpenToolWindow(QStringLiteral("DiscographyEditor"), request, QString()));
    auto *form = dynamic_cast<TDiscographyForm *>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Items()[3].Picture, jpeg);

    // A new album, then removed again: nothing reaches the database for it.
    form->AddButton()->click();
    auto *add = dynamic_cast<TEditDiscographyItemForm *>(QApplication::activeModalWidget());
    ASSERT_NE(add, nullptr);
    add->AlbumComboBox()->setEditText(QStringLiteral("Gone"));
    add->accept();
    Focus(*form, QStringLiteral("Gone"));
    form->RemoveSelected();
    // A new album to keep, with a name longer than a row holds.
    form->AddButton()->click();
    add = dynamic_cast<TEditDiscographyItemForm *>(QApplication::activeModalWidget());
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->windowTitle(), QStringLiteral("Add Discography"));
    add->AlbumComboBox()->setEditText(QString(200, QLatin1Char('S')));
    add->PublisherComboBox()->setEditText(QStringLiteral("Atlantic"));
    add->YearEdit()->setValue(1981);
    add->ReleaseTypeComboBox()->setCurrentIndex(2);
    add->accept();
    // Waterloo edited, Ring Ring left alone, and a stored one removed.
    Focus(*form, QStringLiteral("Waterloo"));
    form->EditButton()->click();
    auto *edit = dynamic_cast<TEditDiscographyItemForm *>(QApplication::activeModalWidget());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->windowTitle(), QStringLiteral("Edit Discography"));
    EXPECT_EQ(edit->AlbumComboBox()->currentText(), QStringLiteral("Waterloo"));
    EXPECT_EQ(edit->YearEdit()->value(), 1974);
    edit->PublisherComboBox()->setEditText(QStringLiteral("Polar"));
    edit->accept();
    Focus(*form, QStringLiteral("Visitors"));
    form->RemoveSelected();
    // Changed behind the window's back: an untouched album is not written again.
    FCon->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumLabel = ? WHERE Album_ID = 3"),
                  {ok ? QStringLiteral("Sonet") : QStringLiteral("Metronome")});
    ok ? form->accept() : form->reject();
    EXPECT_TRUE(QTest::qWaitFor([&] { return stored.has_value(); }, 5000));
    EXPECT_EQ(*stored, ok);
    if (!ok) {
      EXPECT_EQ(Albums(), 6);
      EXPECT_EQ(Column(4, "AlbumLabel"), QStringLiteral("Epic"));
      continue;
    }
    EXPECT_EQ(Albums(), 6) << "one added, one deleted";
    EXPECT_EQ(Column(6, "AlbumName"), QString());
    EXPECT_EQ(Column(4, "AlbumLabel"), QStringLiteral("Polar"));
    EXPECT_EQ(Column(3, "AlbumPicturePath"), QStringLiteral("/p/ring.jpg"));
    EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE Album_ID = 3")).toByteArray(),
              jpeg);
    EXPECT_EQ(Column(3, "Hidden"), QStringLiteral("1"));
    EXPECT_EQ(Column(3, "AlbumLabel"), QStringLiteral("Sonet"));
    QVariantList added;
    FCon->ReadRows(QStringLiteral("SELECT AlbumName, AlbumLabel, ReleaseYear, ReleaseType, Downloaded FROM tblAlbums "
                                  "WHERE AlbumArtist = 'Abba' AND AlbumLabel = 'Atlantic'"),
                   {}, [&added](const TAdoRow &ARow) {
                     for (int c = 0; c < 5; ++c)
                       added << ARow.Value(c);
                     return true;
                   });
    ASSERT_EQ(added.size(), 5);
    EXPECT_EQ(added[0].toString(), QString(128, QLatin1Char('S')));
    EXPECT_EQ(added[2].toInt(), 1981);
    EXPECT_EQ(added[3].toInt(), 2);
    EXPECT_EQ(added[4].toInt(), 1);
    EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblLabels WHERE LabelName = 'Atlantic'")).toInt(), 1);
  }
}

// The item window's picture: fitted into 128 x 128 keeping its proportions, as a JPEG; a file that is no
// picture leaves the picture as it was; Remove clears it and its path.
TEST(DiscographyItemWindow, FitsThePictureIntoItsSquare)
{
  QTemporaryDir dir;
  const QString wide = dir.filePath(QStringLiteral("wide.png"));
  QImage source(400, 100, QImage::Format_RGB888);
  source.fill(Qt::blue);
  ASSERT_TRUE(source.save(wide));
  const QString junk = dir.filePath(QStringLiteral("junk.jpg"));
  {
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
  }
  TDiscographyItem item;
  item.AlbumID = 4;
  item.Name = QStringLiteral("Waterloo");
  TEditDiscographyItemForm form(nullptr, item, true, {QStringLiteral("Waterloo")}, {QStringLiteral("Epic")});
  EXPECT_FALSE(form.Item().PictureUpdated) << "an untouched picture is not written again";
  ASSERT_TRUE(form.SetPictureFile(wide));
  TDiscographyItem picked = form.Item();
  EXPECT_TRUE(picked.HasPicture);
  EXPECT_TRUE(picked.PictureUpdated);
  EXPECT_EQ(picked.PicturePath, wide);
  QImage stored;
  ASSERT_TRUE(stored.loadFromData(picked.Picture, "JPEG"));
  EXPECT_EQ(stored.size(), QSize(128, 128));
  // Blue in the middle, the window's colour above and below the 128 x 32 picture.
  EXPECT_GT(qBlue(stored.pixel(64, 64)), 200);
  EXPECT_LT(qAbs(qGray(stored.pixel(64, 5)) - qGray(form.palette().color(QPalette::Window).rgb())), 12);
  EXPECT_FALSE(form.SetPictureFile(junk));
  EXPECT_EQ(form.Item().Picture, picked.Picture);
  form.RemovePicture();
  EXPECT_FALSE(form.Item().HasPicture);
  EXPECT_TRUE(form.Item().PicturePath.isEmpty());
  EXPECT_TRUE(form.Item().PictureUpdated);
}

INSTANTIATE_TEST_SUITE_P(Engines, Discography, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
} // namespace tavrin::test
