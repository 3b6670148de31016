// The artist information on the file database and on MariaDB: what the editor reads and stores (no year or
// date as NULL, the web page's scheme, the biography flag), the relations in both directions, the sort order
// carried into the tracks whose only artist it is, and the "Edit Artist/Group Information" dialog offscreen:
// loading, the person and group labels, OK storing everything with the picture checked by identify, Cancel
// storing nothing, the page it opens on.

#include "musicinfo/EditArtistInfoForm.h"
#include "musicinfo/MIBDataModule.h"
#include "musicinfo/editors/AddEditVideoForm.h"
#include "musicinfo/editors/LinkSelectForms.h"
#include "musicinfo/editors/MIBEditors.h"
#include "services/musicinfo/pipeline/MIBPageLinks.h"
#include "shell/commands/ToolWindows.h"
#include "shell/options/SettingsForm.h"

#include "browser/artists/ArtistViewDataModule.h"
#include "browser/BrowserTestSupport.h"
#include "common/TestSupport.h"
#include "common/FakePlugins.h"
#include "common/LoopbackHttpServer.h"
#include "core/global/Z9GlobalServices.h"
#include "database/RegTavrinDatabaseSettings.h"
#include "foundation/UserFolders.h"
#include "services/online/plugins/PluginController.h"
#include "services/tagwrite/TagWriterQueue.h"
#include "common/TestTranslation.h"
#include "core/global/Z9Global.h"
#include "core/global/Z9GlobalNames.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseSchema.h"
#include "platform/ado/AdoRow.h"
#include "platform_ado/AdoTestEngines.h"
#include "platform_ado/ArtistRelationRows.h"
#include "query/QueryTestLibrary.h"
#include "ui/forms/MessageBoxesTesting.h"
#include "core/events/TavrinBaseEventManager.h"
#include "remote/automation/TavrinController.h"
#include "shell/commands/ActionDataModule.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QStandardItemModel>
#include <QTextBlock>
#include <QTextDocument>
#include <QTreeView>

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include <optional>
#include <set>
#include <tuple>

namespace tavrin::test {
namespace {

// Exercises the artist editor and its storage on a fresh schema for each test, with two artists in
// it: Abba, a group with id 1, and Agnetha, a person with id 2. The tests on storage call
// TMIBDataModule directly; those on the dialog load an artist, change its widgets, press OK or
// Cancel, and then read the rows through the same connection. Message boxes are answered by an
// interceptor, and outside programs check pictures and tags. Some tests change settings shared by
// the whole process, so setup, teardown and scope guards put these back.
class ArtistInformation : public ::testing::TestWithParam<TTestEngine>
{
protected:
  void SetUp() override
  {
    TAVRIN_SKIP_WITHOUT_ENGINE(GetParam());
    TTavrinTranslationEngine::SetInstance(&TestTranslation());
    // The session is shared by the whole process, and a test that turned sort orders on may have
    // ended before turning them off again.
    TTavrinSession::GetInstance()->SetUseSortOrder(false);
    FDb = std::make_unique<TTestDatabase>(GetParam());
    FCon = std::make_unique<TAdoConnection>(FDb->Params());
    schema::CreateSchema(*FCon, DatabaseTypeOf(GetParam()), schema::kCurrentMinor);
    // The country with the empty name stands for "no country", and Agnetha refers to it.
    FCon->Execute(QStringLiteral("INSERT INTO tblCountries (Country_ID, CountryName) VALUES (1, ''), (2, 'Sweden')"));
    // Abba's IsArtist of 0 makes it a group, and its date is stored as four digits without a
    // separator. Agnetha has NULL for year, date and biography, the form that "nothing stored" has
    // to take.
    FCon->Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName, ArtistSortorder, Country_ID, IsArtist, "
                                 "Formed, FormedDate, Biography, HasBiography) VALUES (1, 'Abba', 'Abba', 2, 0, 1972, "
                                 "'0315', '<p>Four <b>Swedes</b></p>', 1), (2, 'Agnetha', 'Agnetha', 1, 1, NULL, NULL, "
                                 "NULL, 0)"));
    // The module only borrows the connection; FCon keeps owning it and has to outlive the module.
    FModule = std::make_unique<TArtistViewDataModule>([this] { return TConnectionLease::Borrow(FCon.get()); });
  }
  // Runs after a skipped setup too, when the pointers are still null, which reset accepts. The
  // module goes before the connection it borrows, and the connection before its database.
  void TearDown() override
  {
    // Interceptors set by the tests hold references to local variables of the test, so none may
    // stay installed after it.
    SetMessageInterceptor({});
    FModule.reset();
    FCon.reset();
    FDb.reset();
  }
  TRelationRows Relations() { return ArtistRelationRows(*FCon); }
  // Reads the row past the dialog and the modules, so that a test sees what was really stored,
  // NULL included. The column list is pasted into the SQL and must be a literal of the test. The
  // values come in the order of the columns, and an unknown artist gives an empty list.
  QVariantList Row(const char *AColumns, int AArtistID)
  {
    auto set = FCon->Query(QStringLiteral("SELECT %1 FROM tblArtists WHERE Artist_ID = ?").arg(QLatin1String(AColumns)),
                           {AArtistID});
    QVariantList values;
    for (int c = 0; set && !set->Eof() && c < set->FieldCount(); ++c)
      values << set->Field(c);
    return values;
  }

  std::unique_ptr<TTestDatabase> FDb;
  std::unique_ptr<TAdoConnection> FCon;
  std::unique_ptr<TArtistViewDataModule> FModule;
};

// What is stored comes back as it went in; nothing stored is NULL in the row and -1 or empty in the record.
TEST_P(ArtistInformation, InformationRoundTripsWithNullsForNothing)
{
  TMIBDataModule mib(*FCon);
  const TArtistInfoType abba = mib.GetArtistInfo(1);
  EXPECT_EQ(abba.Country, QStringLiteral("Sweden"));
  EXPECT_EQ(abba.FormedYear, 1972);
  // The setup gives no year of disbanding, so the column is NULL and reads as -1, not as 0.
  EXPECT_EQ(abba.DisbandedYear, -1);
  EXPECT_EQ(abba.FormedDate, QStringLiteral("0315"));
  EXPECT_FALSE(abba.IsArtist);
  // An id without a row gives the same blank record as an artist about whom nothing is known, not
  // an error.
  const TArtistInfoType unknown = mib.GetArtistInfo(99);
  EXPECT_EQ(unknown.FormedYear, -1);
  EXPECT_TRUE(unknown.Country.isEmpty());

  TArtistInfoType info;
  info.Country = QStringLiteral("Norway");  // not yet a country
  info.BornName = QStringLiteral("Agnetha F\u00e4ltskog");
  info.FormedDate = QString();
  info.WebPage = QStringLiteral("https://agnetha.example");
  info.IsArtist = true;
  info.SortOrder = QStringLiteral("F\u00e4ltskog, Agnetha");
  // The record's year was never set and its biography is empty, so this call must write NULL for
  // the year and 0 for the flag.
  mib.UpdateArtistInfo(2, info);
  const QVariantList row = Row("Formed, FormedDate, HasBiography", 2);
  ASSERT_EQ(row.size(), 3);
  EXPECT_TRUE(row[0].isNull());
  EXPECT_TRUE(row[1].isNull());
  EXPECT_EQ(row[2].toInt(), 0);
  const TArtistInfoType back = mib.GetArtistInfo(2);
  EXPECT_EQ(back.Country, QStringLiteral("Norway"));
  EXPECT_EQ(back.BornName, info.BornName);
  EXPECT_EQ(back.FormedYear, -1);
  EXPECT_TRUE(back.FormedDate.isEmpty());
  EXPECT_EQ(back.SortOrder, info.SortOrder);
  EXPECT_TRUE(back.IsArtist);
  // Only the text is set here; the flag in the row must follow from it.
  info.Biography = QStringLiteral("<p>Singer</p>");
  mib.UpdateArtistInfo(2, info);
  EXPECT_EQ(Row("HasBiography", 2).value(0).toInt(), 1);
  // Both updates named Norway, so a count of 1 shows that the second found the country the first
  // had added.
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblCountries WHERE CountryName = 'Norway'")).toInt(), 1);
}

// Relations go both ways where their kind has a reverse, a name that is no artist becomes one, a relation added
// twice is one row, and deleting a kind takes the reverse rows along.
TEST_P(ArtistInformation, RelationsBothWaysOnceEach)
{
  TMIBDataModule mib(*FCon);
  // The last two arguments are the kind and its reverse: this call gives Abba, Agnetha, 6 and
  // Agnetha, Abba, 7.
  mib.AddRelationToArtist(1, QStringLiteral("Agnetha"), 6, 7);
  mib.AddRelationToArtist(1, QStringLiteral("Frida"), 6, 7);
  mib.AddRelationToArtist(1, QStringLiteral("Frida"), 6, 7);
  // A reverse of -1 means that the kind has none, so Carola gets no row pointing back to Abba.
  mib.AddRelationToArtist(1, QStringLiteral("Carola"), 5, -1);
  // An empty name must add nothing; the rows compared below leave no room for it.
  mib.AddRelationToArtist(1, QString(), 1, 1);
  using R = std::tuple<QString, QString, int>;
  const QString abba = QStringLiteral("Abba"), agnetha = QStringLiteral("Agnetha"), frida = QStringLiteral("Frida"),
                carola = QStringLiteral("Carola");
  EXPECT_EQ(Relations(), (std::set<R>{{abba, agnetha, 6}, {agnetha, abba, 7}, {abba, frida, 6}, {frida, abba, 7},
                                      {abba, carola, 5}}));
  // With false the lookup does not create the artist, which the next line confirms: asking for
  // Nobody gives -1.
  EXPECT_NE(mib.GetArtistID(frida, false), -1) << "the new name became an artist";
  EXPECT_EQ(mib.GetArtistID(QStringLiteral("Nobody"), false), -1);
  // A list can show a name twice, which the set compared above cannot, so this is where a doubled
  // Frida would be seen.
  EXPECT_EQ(mib.GetRelatedArtists(1, 6), (QStringList{agnetha, frida}));
  EXPECT_EQ(mib.GetRelatedArtists(mib.GetArtistID(frida, false), 7), QStringList{abba});

  // Removes four rows, the two of kind 6 that start from Abba and the two of kind 7 that point
  // back to it. Carola's row of kind 5 has to survive.
  mib.DeleteRelationsForArtistByType(1, 6, 7);
  EXPECT_EQ(Relations(), (std::set<R>{{abba, carola, 5}}));
  mib.DeleteRelationsForArtistByType(1, 5, -1);
  EXPECT_TRUE(Relations().empty());
}

// A new sort order reaches the rows of the tracks whose only artist the artist is, and no other.
TEST_P(ArtistInformation, SortOrderReachesTheArtistsOwnTracksOnly)
{
  FCon->Execute(QStringLiteral("INSERT INTO tblLibraries (Library_ID, LibraryName) VALUES (1, 'Main')"));
  FCon->Execute(QStringLiteral("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName) VALUES (1, 1, 'Disc')"));
  // detail, total artists, (artist, order number)
  const std::tuple<int, int, int, int> tracks[] = {{1, 1, 1, 1}, {2, 2, 1, 1}, {3, 2, 1, 2}, {4, 1, 2, 1}};
  // Track 1 has artist 1 alone. Track 2 has it as the first of two, track 3 as the second of two,
  // and track 4 belongs to artist 2. Only track 1 may therefore take the new sort order.
  for (const auto &[detail, total, artist, order] : tracks) {
    // The sort order "old" and the time 7 are markers: a row that still holds them was not
    // touched.
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (Detail_ID, Volume_ID, path, filename, TotalArtists, "
                                 "artistsortorder, file_timestamp) VALUES (?, 1, '/m', ?, ?, 'old', 7)"),
                  {detail, QStringLiteral("%1.mp3").arg(detail), total});
    FCon->Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, OrderNumber) "
                                 "VALUES (?, ?, '', ?)"),
                  {artist, detail, order});
  }
  TMIBDataModule(*FCon).UpdateArtistSortOrderInDetail(1, QStringLiteral("ABBA, The"));
  QStringList sorts;
  QList<qint64> stamps;
  FCon->ReadRows(QStringLiteral("SELECT artistsortorder, file_timestamp FROM tblDetail ORDER BY Detail_ID"), {},
                 [&](const TAdoRow &ARow) {
                   sorts << ARow.Value(0).toString();
                   stamps << ARow.Int64(1);
                   return true;
                 });
  EXPECT_EQ(sorts, (QStringList{QStringLiteral("ABBA, The"), QStringLiteral("old"), QStringLiteral("old"),
                                QStringLiteral("old")}));
  // The time changes together with the sort order; track 2, whose sort order stays, keeps its 7.
  EXPECT_NE(stamps.value(0), 7) << "the file time renewed";
  EXPECT_EQ(stamps.value(1), 7);
}

// The dialog shows the stored information; OK stores the edits (web page with its scheme, "00-00" as no date,
// the biography, the relations, the chosen picture at 128 x 128); Cancel stores nothing.
TEST_P(ArtistInformation, DialogShowsStoresAndCancels)
{
  QTemporaryDir dir;
  // Twice as wide as high, so that a picture stretched, cropped or padded into the square box can
  // be told from one merely scaled.
  const QString picture = WritePicture(dir.path(), QStringLiteral("abba.png"), 300, 150, "PNG", Qt::red);
  // Cancel first: nothing changes.
  {
    TEditArtistInfoForm form(nullptr, *FModule);
    form.LoadArtist(1, QStringLiteral("Abba"));
    EXPECT_TRUE(form.IsGroupRadioButton()->isChecked());
    EXPECT_EQ(form.CountryComboBox()->currentText(), QStringLiteral("Sweden"));
    EXPECT_EQ(form.FormedYearEdit()->text(), QStringLiteral("1972"));
    // The stored "0315" is shown as "03-15", and the NULL date of disbanding below appears as
    // "00-00", the mask's form of no date.
    EXPECT_EQ(form.FormedMaskEdit()->text(), QStringLiteral("03-15"));
    EXPECT_TRUE(form.DisbandedYearEdit()->text().isEmpty());
    EXPECT_EQ(form.DisbandedMaskEdit()->text(), QStringLiteral("00-00"));
    EXPECT_FALSE(form.BornEdit()->isEnabled()) << "a group has no born name";
    EXPECT_EQ(form.FormedLabel()->text(), QStringLiteral("Formed:"));
    EXPECT_TRUE(form.BiographyEdit()->toPlainText().contains(QStringLiteral("Four Swedes")));
    // Switching to a person renames the label and opens the field for the born name at once,
    // without storing or loading anything.
    form.IsArtistRadioButton()->setChecked(true);
    EXPECT_EQ(form.FormedLabel()->text(), QStringLiteral("Born:"));
    EXPECT_TRUE(form.BornEdit()->isEnabled());
    // A typed name goes through the user's auto-correction when the field is left.
    TZ9GlobalNames::SetCapitalizer([](const QString &AText, bool) { return AText.toUpper(); });
    form.BornEdit()->setText(QStringLiteral("agnetha"));
    // Setting the text from code does not emit this signal, so leaving the field has to be
    // imitated.
    Q_EMIT form.BornEdit()->editingFinished();
    // The capitalizer is shared by the whole process and is taken out as soon as it has done its
    // work, before other fields are filled.
    TZ9GlobalNames::SetCapitalizer({});
    EXPECT_EQ(form.BornEdit()->text(), QStringLiteral("AGNETHA"));
    form.ArtistURLEdit()->setText(QStringLiteral("abba.example"));
    form.SetPictureFile(picture);
    // The person button, the address and the picture have all been changed by now, so the three
    // columns read below cover each of them.
    form.CancelButton()->click();
  }
  const QVariantList kept = Row("IsArtist, ArtistURL, HasPicture", 1);
  ASSERT_EQ(kept.size(), 3);
  EXPECT_EQ(kept[0].toInt(), 0);
  EXPECT_TRUE(kept[1].toString().isEmpty());
  EXPECT_NE(kept[2].toInt(), 1);

  TEditArtistInfoForm form(nullptr, *FModule);
  form.LoadArtist(1, QStringLiteral("Abba"));
  form.ArtistURLEdit()->setText(QStringLiteral("abba.example"));
  // Abba has a stored date, so this tests that a date can be taken away again, not merely that
  // none was entered.
  form.FormedMaskEdit()->setText(QStringLiteral("00-00"));
  form.DisbandedYearEdit()->setText(QStringLiteral("1982"));
  form.DisbandedMaskEdit()->setText(QStringLiteral("12-11"));
  // Not among the countries yet, so OK has to add it before the artist can refer to it.
  form.CountryComboBox()->setEditText(QStringLiteral("Sverige"));
  // Two names and then blank lines. The tab's caption has to count 2, so blank lines are no names,
  // and Benny is not an artist yet.
  form.RelationMemo(2)->setPlainText(QStringLiteral("Agnetha\nBenny\n\n"));
  EXPECT_EQ(form.PageControl()->tabText(2), QStringLiteral("Group Members (2)"));
  // A page without names shows its plain title, without a count of zero.
  EXPECT_EQ(form.PageControl()->tabText(1), QStringLiteral("Aka"));
  form.SetPictureFile(picture);
  form.OKButton()->click();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  const QVariantList stored = Row("ArtistURL, FormedDate, Disbanded, DisbandedDate, Formed", 1);
  ASSERT_EQ(stored.size(), 5);
  EXPECT_EQ(stored[0].toString(), QStringLiteral("http://abba.example"));
  EXPECT_TRUE(stored[1].isNull()) << "\"00-00\" is no date";
  EXPECT_EQ(stored[2].toInt(), 1982);
  // The dash of the mask is dropped again, so "12-11" is stored as "1211", the same form as the
  // date in the setup.
  EXPECT_EQ(stored[3].toString(), QStringLiteral("1211"));
  EXPECT_EQ(stored[4].toInt(), 1972);
  EXPECT_EQ(TMIBDataModule(*FCon).GetArtistInfo(1).Country, QStringLiteral("Sverige"));
  // Compared with the exact text from the setup: a rich-text editor writes its own HTML when asked
  // for its contents, so the dialog must not store that unless the user has edited the text.
  EXPECT_EQ(TMIBDataModule(*FCon).GetArtistInfo(1).Biography, QStringLiteral("<p>Four <b>Swedes</b></p>"))
      << "an untouched biography keeps its stored text";
  using R = std::tuple<QString, QString, int>;
  const QString abba = QStringLiteral("Abba"), agnetha = QStringLiteral("Agnetha"), benny = QStringLiteral("Benny");
  // The names on page 2 are stored as kind 6 with 7 as the reverse. Agnetha and Benny get two rows
  // each, and nothing comes from the blank lines.
  EXPECT_EQ(Relations(), (std::set<R>{{abba, agnetha, 6}, {agnetha, abba, 7}, {abba, benny, 6}, {benny, abba, 7}}));
  const QString extracted = dir.path() + QStringLiteral("/stored.jpg");
  ASSERT_EQ(FModule->ExtractArtistPicture(1, extracted), extracted);
  // Scaled into the box, 300 x 150 would be 128 x 64. A stored size of 128 x 128 shows that the
  // picture was brought to the full square.
  EXPECT_EQ(Identified(extracted), QStringLiteral("128x128"));
  // The picture folder takes a copy; the chosen file stays where the user keeps it.
  EXPECT_TRUE(QFileInfo::exists(picture));
  // The path in the row must name a file that exists, so the copy has to be made before OK
  // returns.
  const QString original = Row("ArtistPicturePath", 1).value(0).toString();
  EXPECT_TRUE(QFileInfo::exists(original)) << original.toStdString();

  // Again: emptying a page takes its relations away both ways, an edited biography is stored, an emptied picture
  // box removes the picture.
  TEditArtistInfoForm again(nullptr, *FModule);
  // Loading again checks the way back: the stored scheme is shown, and the members come back one
  // to a line without the blank ones.
  again.LoadArtist(1, QStringLiteral("Abba"));
  EXPECT_EQ(again.ArtistURLEdit()->text(), QStringLiteral("http://abba.example"));
  EXPECT_EQ(again.RelationMemo(2)->toPlainText(), QStringLiteral("Agnetha\nBenny"));
  again.RelationMemo(2)->clear();
  again.BiographyEdit()->setPlainText(QStringLiteral("Eurovision 1974"));
  // An empty file name stands for an emptied picture box, which differs from never touching the
  // picture.
  again.SetPictureFile(QString());
  again.OKButton()->click();
  EXPECT_TRUE(Relations().empty());
  const QVariantList row = Row("Biography, HasBiography, HasPicture", 1);
  EXPECT_TRUE(row.value(0).toString().contains(QStringLiteral("Eurovision 1974")));
  // Qt's editor delivers a whole HTML document, of which only the contents of the body belong in
  // the column.
  EXPECT_FALSE(row.value(0).toString().contains(QStringLiteral("<html"))) << "the body alone";
  EXPECT_EQ(row.value(1).toInt(), 1);
  EXPECT_NE(row.value(2).toInt(), 1);
}

// With the session's sort orders in use a changed sort order asks first; No keeps the dialog open and the row as
// it was; the dialog opens on the page asked for.
// The artist sort order of a file's tag, by mutagen.
QString TaggedArtistSortOrder(const QString &AFile)
{
  // The exit status is not looked at: a run that fails leaves the output empty, which a caller
  // that polls sees as not yet the expected value.
  QByteArray out;
  // Prints without a line end, so that the result can be compared exactly. A file without the TSOP
  // frame, which holds the performer's sort order in ID3, gives an empty string.
  RunProgram(SystemPython(),
             {QStringLiteral("-c"),
              QStringLiteral("import sys, mutagen\nf = mutagen.File(sys.argv[1])\nprint(f['TSOP'].text[0] if 'TSOP' in f "
                             "else '', end='')"),
              AFile},
             &out);
  return QString::fromUtf8(out);
}

// With "use sort order" on, a changed sort order goes into the tags of the artist's own files once OK is
// confirmed; with it off, into the library only.
TEST_P(ArtistInformation, ChangedSortOrderAsksAndTheDialogOpensOnItsPage)
{
  const QString folder = MakeTempDir(QStringLiteral("sortorder"));
  const QString mp3 = folder + QStringLiteral("/abba.mp3");
  ASSERT_TRUE(MakeSilentMp3(mp3));
  // The track has Abba as its only artist and names a real file, both of which it needs for the
  // new sort order to reach a tag.
  FCon->Execute(QStringLiteral("INSERT INTO tblDetail (Detail_ID, artist, path, filename, TotalArtists) VALUES "
                               "(1, 'Abba', ?, 'abba.mp3', 1)"),
                {folder});
  FCon->Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, OrderNumber) VALUES "
                               "(1, 1, 'Abba', 1)"));
  TTavrinSession::GetInstance()->SetUseSortOrder(true);
  int asked = 0;
  // Captured by reference, so changing this variable later changes the answer without a new
  // interceptor.
  int answer = mrNo;
  SetMessageInterceptor([&](const TMessageRequest &) {
    ++asked;
    return TMessageAnswer{answer, false};
  });
  // Stays empty until the dialog reports back, which keeps "still open" apart from "closed without
  // storing".
  std::optional<bool> done;
  TEditArtistInfoForm *form = TEditArtistInfoForm::EditArtistInfo(nullptr, *FModule, 1, QStringLiteral("Abba"), 1,
                                                                  [&done](bool AStored) { done = AStored; });
  ASSERT_NE(form, nullptr);
  // The dialog deletes itself once it is done, so whether it still exists can only be asked
  // through a guarded pointer.
  QPointer<TEditArtistInfoForm> alive(form);
  EXPECT_EQ(form->PageControl()->currentIndex(), 1);
  EXPECT_EQ(form->PageControl()->currentWidget()->objectName(), QStringLiteral("AkaTabSheet"));
  form->ArtistSortOrderComboBox()->setEditText(QStringLiteral("ABBA, The"));
  form->OKButton()->click();
  EXPECT_EQ(asked, 1);
  // After No three things must hold together: the question was asked once, the dialog has not
  // reported back, and the row has the old value.
  EXPECT_FALSE(done.has_value());
  EXPECT_EQ(Row("ArtistSortorder", 1).value(0).toString(), QStringLiteral("Abba"));
  answer = mrYes;
  form->OKButton()->click();
  EXPECT_EQ(asked, 2);
  ASSERT_TRUE(QTest::qWaitFor([&] { return done.has_value(); }, 5000));
  EXPECT_TRUE(*done);
  EXPECT_EQ(Row("ArtistSortorder", 1).value(0).toString(), QStringLiteral("ABBA, The"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 5000)) << "the dialog deletes itself";
  // The dialog does not wait for the tags to be written, so the file is read again and again until
  // the value is there or 20 seconds have passed.
  EXPECT_TRUE(QTest::qWaitFor([&] { return TaggedArtistSortOrder(mp3) == QLatin1String("ABBA, The"); }, 20000))
      << TaggedArtistSortOrder(mp3).toStdString();
  EXPECT_EQ(asked, 2) << "the tags take the sort order without a question";

  TTavrinSession::GetInstance()->SetUseSortOrder(false);
  // The value from the first dialog would otherwise end the wait below before the second dialog
  // has finished.
  done.reset();
  form = TEditArtistInfoForm::EditArtistInfo(nullptr, *FModule, 1, QStringLiteral("Abba"), 0,
                                             [&done](bool AStored) { done = AStored; });
  ASSERT_NE(form, nullptr);
  form->ArtistSortOrderComboBox()->setEditText(QStringLiteral("Abba!"));
  form->OKButton()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return done.has_value(); }, 5000));
  EXPECT_EQ(Row("ArtistSortorder", 1).value(0).toString(), QStringLiteral("Abba!"));
  // There is no event to wait for when nothing should happen. The half second gives an unwanted
  // write time to show up.
  QTest::qWait(500);
  // The library now says "Abba!" while the file keeps the sort order of the first dialog.
  EXPECT_EQ(TaggedArtistSortOrder(mp3), QStringLiteral("ABBA, The"));
}

// The pages' EditArtistInfo opens the editor on the artist of the id; what OK stores refreshes the views, Cancel
// and an unknown id change nothing.
TEST_P(ArtistInformation, ThePagesOpenTheEditorByArtistID)
{
  TActionDataModule actions(nullptr);
  // The controller works with the process-wide action module, so a local one is installed for this
  // test and taken out at the end, before it is destroyed.
  TActionDataModule::SetInstance(&actions);
  TTavrinControllerSources sources;
  sources.ArtistEditor = std::make_shared<TEditArtistInfoService>();
  // A factory, as the editor takes ownership of the data it gets. Each module made here still
  // borrows the fixture's connection.
  sources.ArtistInfo = [this]() -> std::unique_ptr<IArtistInfoData> {
    return std::make_unique<TArtistViewDataModule>([this] { return TConnectionLease::Borrow(FCon.get()); });
  };
  TTavrinController controller(std::move(sources));
  // Counts the refresh events. It registers in its constructor and unregisters in its destructor,
  // so the event manager never keeps a pointer to it after the test.
  struct TRefreshes : ITavrinEventListener
  {
    TRefreshes() { BrowserEventManager().RegisterListener(this); }
    ~TRefreshes() override { BrowserEventManager().UnregisterListener(ListenerUniqueID()); }
    QString ListenerUniqueID() const override { return QStringLiteral("EditArtistRefreshes"); }
    // The comparison adds 1 for a refresh and 0 for another event.
    void OnTavrinEvent(TTavrinEvent AEvent, const QVariant &, QObject *) override { Count += AEvent == dvgRefreshViews; }
    int Count = 0;
  } refreshes;
  // Looks among the top-level windows, since the controller returns no form. The cast in the last
  // line is needed because all the returns of a lambda without a stated type must agree.
  const auto open = [] {
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *form = dynamic_cast<TEditArtistInfoForm *>(w); form && form->isVisible())
        return form;
    return static_cast<TEditArtistInfoForm *>(nullptr);
  };
  controller.EditArtistInfo(99);
  EXPECT_EQ(open(), nullptr);
  // Cancel comes first, so that its count of 0 and its empty address are checked before OK changes
  // either.
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    controller.EditArtistInfo(1);
    TEditArtistInfoForm *form = open();
    ASSERT_NE(form, nullptr);
    QPointer<TEditArtistInfoForm> alive(form);
    EXPECT_EQ(form->ArtistSortOrderComboBox()->currentText(), QStringLiteral("Abba"));
    form->ArtistURLEdit()->setText(QStringLiteral("https://example.org/abba"));
    (ok ? form->OKButton() : form->CancelButton())->click();
    // Waiting for the dialog to go also keeps the next round from finding this one among the open
    // windows.
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 5000));
    EXPECT_EQ(refreshes.Count, ok ? 1 : 0);
    EXPECT_EQ(Row("ArtistURL", 1).value(0).toString(), ok ? QStringLiteral("https://example.org/abba") : QString());
  }
  TActionDataModule::SetInstance(nullptr);
}

// A database that refuses the edits says so, stores none of them, and the dialog stays open with them instead of
// closing as if they were stored.
TEST_P(ArtistInformation, RefusedEditsKeepTheDialogOpen)
{
  QStringList messages;
  SetMessageInterceptor([&](const TMessageRequest &ARequest) {
    messages << ARequest.Text;
    return TMessageAnswer{mrOk, false};
  });
  TEditArtistInfoForm form(nullptr, *FModule);
  form.LoadArtist(1, QStringLiteral("Abba"));
  form.ArtistURLEdit()->setText(QStringLiteral("abba.example"));
  // Dropped only after the artist was loaded, so that storing fails and not loading. The artist's
  // own table is still intact, so its row could be written.
  FCon->Execute(QStringLiteral("DROP TABLE tblArtistRelations"));
  form.OKButton()->click();
  EXPECT_EQ(messages.size(), 1);
  EXPECT_NE(form.result(), QDialog::Accepted);
  EXPECT_EQ(form.ArtistURLEdit()->text(), QStringLiteral("abba.example"));
  // The address belongs to a table that would accept it, so an empty column shows that the edits
  // are stored together or not at all.
  EXPECT_TRUE(Row("ArtistURL", 1).value(0).toString().isEmpty()) << "nothing of it stored";
}

// The picture box previews what the file holds, in its colours: a two-colour palette picture made by ImageMagick
// and a JPEG, each scaled into the box.
TEST(ArtistInformationPreview, PicturesShowInTheirColours)
{
  QTemporaryDir dir;
  const QString palette = dir.path() + QStringLiteral("/palette.png");
  ASSERT_EQ(RunProgram(QStringLiteral("convert"), {QStringLiteral("-size"), QStringLiteral("400x200"),
                                                   QStringLiteral("xc:red"), palette}),
            0);
  const QString jpeg = WritePicture(dir.path(), QStringLiteral("blue.jpg"), 600, 600, "JPEG", Qt::blue);
  // The form needs a data module to be built, but the preview reads picture files only, so one
  // empty database on one engine is enough.
  TTestDatabase db(TTestEngine::Sqlite);
  TAdoConnection con(db.Params());
  schema::CreateSchema(con, dtAccess, schema::kCurrentMinor);
  TArtistViewDataModule module([&con] { return TConnectionLease::Borrow(&con); });
  TEditArtistInfoForm form(nullptr, module);
  auto *box = form.findChild<QLabel *>(QStringLiteral("QWJPictureControl"));
  ASSERT_NE(box, nullptr);
  // The preview keeps the proportions and adds no border: 400 x 200 is scaled by 0.32 to 128 x 64,
  // and 600 x 600 fills the box. The stored picture, in contrast, is always brought to the square.
  for (const auto &[file, colour, size] : {std::tuple{palette, QColor(Qt::red), QSize(128, 64)},
                                           std::tuple{jpeg, QColor(Qt::blue), QSize(128, 128)}}) {
    SCOPED_TRACE(file.toStdString());
    form.SetPictureFile(file);
    const QImage shown = box->pixmap().toImage();
    EXPECT_EQ(shown.size(), size);
    // Near the left corner, in the centre and near the right edge, so that a picture decoded only
    // in part or with a wrong row length is noticed.
    for (const QPoint at : {QPoint(2, 2), QPoint(size.width() / 2, size.height() / 2), QPoint(size.width() - 3, 5)}) {
      const QColor c = shown.pixelColor(at);
      // The differences of the three channels are added up, and less than 40 is allowed, which
      // leaves room for the losses of JPEG but not for another colour.
      EXPECT_LT(std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) + std::abs(c.blue() - colour.blue()),
                40)
          << at.x() << "," << at.y() << " " << c.name().toStdString();
    }
  }
}

// The child window of the dialog of that type that is open (the one opened last).
template <class T> T *OpenChild(QWidget *AOwner)
{
  // Lets pending events run first, so that a window just opened or closed is in its final state.
  // The result is null when no such child is visible, so callers check it.
  QApplication::processEvents();
  T *found = nullptr;
  for (T *w : AOwner->findChildren<T *>())
    if (w->isVisible())
      found = w;
  return found;
}

using TVideoRows = std::vector<std::pair<QString, QString>>;

// Videos added, edited, moved and removed stay in the list: Cancel leaves the stored ones as they were, also the
// removed one; OK stores the list in its order.
TEST_P(ArtistInformation, VideosChangeOnlyOnOK)
{
  TMIBDataModule mib(*FCon);
  mib.AddVideo(1, QStringLiteral("Waterloo"), QStringLiteral("http://www.youtube.com/watch?v=w1"));
  mib.AddVideo(1, QStringLiteral("SOS"), QStringLiteral("http://www.youtube.com/watch?v=s2"));
  mib.AddVideo(2, QStringLiteral("Other"), QStringLiteral("http://www.youtube.com/watch?v=o3"));
  // Reads the rows anew on each call through a fresh module, so it never reports what a dialog
  // merely holds.
  const auto stored = [this](int AArtistID) {
    TVideoRows rows;
    for (const TVideoItem &v : TMIBDataModule(*FCon).GetVideos(AArtistID))
      rows.emplace_back(v.Title, v.URL);
    return rows;
  };
  const TVideoRows before = stored(1);
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    TEditArtistInfoForm form(nullptr, *FModule);
    form.LoadArtist(1, QStringLiteral("Abba"));
    form.show();
    form.PageControl()->setCurrentIndex(9);
    EXPECT_EQ(form.PageControl()->currentWidget()->objectName(), QStringLiteral("TabSheet1"));
    ASSERT_EQ(form.Videos().size(), 2u);
    // Editing needs a selected row, and loading the artist selects none.
    EXPECT_FALSE(form.Action(QStringLiteral("EditVideoAction"))->isEnabled()) << "nothing selected";
    // Add through the video window: OK only for a watch page.
    form.Action(QStringLiteral("AddVideoAction"))->trigger();
    auto *add = OpenChild<TAddEditVideoForm>(&form);
    ASSERT_NE(add, nullptr);
    add->TitleEdit()->setText(QStringLiteral("Mamma Mia"));
    // Has the form of a watch page but a host other than the site in the settings, so OK must stay
    // disabled until the address is replaced.
    add->URLEdit()->setText(QStringLiteral("http://example.org/watch?v=m"));
    EXPECT_FALSE(add->OKButton()->isEnabled());
    add->URLEdit()->setText(QStringLiteral("http://www.youtube.com/watch?v=m4"));
    add->OKButton()->click();
    ASSERT_EQ(form.Videos().size(), 3u);
    // A video not stored yet has -1 as its id, which keeps it apart from those that have a row.
    EXPECT_EQ(form.Videos()[2].ID, -1);
    // Edit the first, then move it to the end; remove the second of the stored.
    form.VideoList()->setCurrentIndex(form.VideoList()->model()->index(0, 0));
    EXPECT_FALSE(form.Action(QStringLiteral("MoveVideoUpAction"))->isEnabled());
    form.Action(QStringLiteral("EditVideoAction"))->trigger();
    auto *edit = OpenChild<TAddEditVideoForm>(&form);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->TitleEdit()->text(), QStringLiteral("Waterloo"));
    edit->TitleEdit()->setText(QStringLiteral("Waterloo (live)"));
    edit->OKButton()->click();
    // The list goes from Waterloo, SOS, Mamma Mia to SOS, Waterloo, Mamma Mia and then to SOS,
    // Mamma Mia, Waterloo. The second step works only because the selection moves along with the
    // row.
    form.Action(QStringLiteral("MoveVideoDownAction"))->trigger();
    form.Action(QStringLiteral("MoveVideoDownAction"))->trigger();
    EXPECT_FALSE(form.Action(QStringLiteral("MoveVideoDownAction"))->isEnabled()) << "the last row";
    form.VideoList()->setCurrentIndex(form.VideoList()->model()->index(0, 0));
    EXPECT_EQ(form.Videos()[0].Title, QStringLiteral("SOS"));
    // Removes SOS, which has a row in the database, so the Cancel round also shows that a stored
    // video survives its removal from the list.
    form.Action(QStringLiteral("DeleteVideoAction"))->trigger();
    const TVideoRows shown{{QStringLiteral("Mamma Mia"), QStringLiteral("http://www.youtube.com/watch?v=m4")},
                           {QStringLiteral("Waterloo (live)"), QStringLiteral("http://www.youtube.com/watch?v=w1")}};
    TVideoRows listed;
    for (const TVideoItem &v : form.Videos())
      listed.emplace_back(v.Title, v.URL);
    EXPECT_EQ(listed, shown) << "the list keeps every change";
    // Checked in both rounds before a button is pressed: adding, editing, moving and removing must
    // not touch the database by themselves.
    EXPECT_EQ(stored(1), before) << "nothing stored before OK";
    (ok ? form.OKButton() : form.CancelButton())->click();
    EXPECT_EQ(stored(1), ok ? shown : before);
  }
  EXPECT_EQ(stored(2).size(), 1u) << "another artist's videos stay";
}

// Each of the five link actions offers its list and links the selection with the chosen entry, a name with an
// apostrophe and a backslash staying one argument.
TEST_P(ArtistInformation, TheBiographyLinksThroughEachPicker)
{
  // The apostrophes and the backslash are the characters that could end or change a quoted
  // argument, and the name is used for artist, album, genre and label alike.
  const QString odd = QStringLiteral("Rock 'n' Roll \\ Band");
  FCon->Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName, ArtistSortorder, Country_ID) VALUES "
                               "(3, ?, ?, 1)"),
                {odd, odd});
  FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist) VALUES (42, ?, ?)"), {odd, odd});
  FCon->Execute(QStringLiteral("INSERT INTO tblDetail (Detail_ID, Album_ID, artist, genre, publisher, relyear) VALUES "
                               "(1, 42, ?, ?, ?, 1974)"),
                {odd, odd, odd});
  // Member is the command the stored link must name. A null Entry means that the odd name is the
  // one to pick, and only the year has an entry of its own. Albums use another picker, so they
  // carry a flag.
  const struct
  {
    const char *Action;
    const char *Member;
    bool Album;
    const char *Entry;
  } cases[] = {{"actArtistLink", "ShowArtist", false, nullptr},
               {"actAlbumLink", "ShowAlbumLink", true, nullptr},
               {"actGenreLink", "ShowGenre", false, nullptr},
               {"actYearLink", "ShowYear", false, "1974"},
               {"actLabelLink", "ShowLabel", false, nullptr}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Action);
    TEditArtistInfoForm form(nullptr, *FModule);
    form.LoadArtist(1, QStringLiteral("Abba"));
    form.show();
    form.BiographyEdit()->document()->setPlainText(QStringLiteral("see this"));
    QTextCursor cursor(form.BiographyEdit()->document());
    cursor.movePosition(QTextCursor::End);
    // From the end of "see this" one word back with the anchor kept, which selects "this". The
    // link must cover this word and nothing else.
    cursor.movePosition(QTextCursor::PreviousWord, QTextCursor::KeepAnchor);
    form.BiographyEdit()->setTextCursor(cursor);
    form.Action(QLatin1String(c.Action))->trigger();
    QString argument = c.Entry ? QLatin1String(c.Entry) : odd;
    if (c.Album) {
      auto *picker = OpenChild<TLinkAlbumSelectForm>(&form);
      ASSERT_NE(picker, nullptr);
      ASSERT_EQ(picker->Model()->rowCount(), 1);
      picker->Tree()->setCurrentIndex(picker->Model()->index(0, 0));
      argument = QStringLiteral("42");
      picker->OKButton()->click();
    } else {
      auto *picker = OpenChild<TLinkSelectForm>(&form);
      ASSERT_NE(picker, nullptr);
      // An exact match is asked for, so the name must be listed with its apostrophes and backslash
      // unchanged.
      const auto found = picker->Model()->match(picker->Model()->index(0, 0), Qt::DisplayRole, argument, 1,
                                                Qt::MatchExactly);
      ASSERT_EQ(found.size(), 1);
      picker->Tree()->setCurrentIndex(found[0]);
      picker->OKButton()->click();
    }
    form.OKButton()->click();
    const QString biography = TMIBDataModule(*FCon).GetArtistInfo(1).Biography;
    // The stored HTML read back by the rich-text reader: the link's target and its text.
    QTextDocument read;
    read.setHtml(biography);
    QString href, linked;
    // A fragment is a run of text in one format, so the link shows up as a fragment of its own.
    // The document holds one link, and its address and text are kept for the checks.
    for (QTextBlock b = read.begin(); b.isValid(); b = b.next())
      for (auto f = b.begin(); !f.atEnd(); ++f)
        if (f.fragment().charFormat().isAnchor()) {
          href = f.fragment().charFormat().anchorHref();
          linked = f.fragment().text();
        }
    EXPECT_EQ(linked, QStringLiteral("this")) << biography.toStdString();
    TMIBCommandLink link;
    // Reads the address with the pages' own parser, so the link is judged by the command it would
    // give and not by how it is escaped.
    ASSERT_TRUE(ParseMIBStoredLink(href, link)) << href.toStdString();
    EXPECT_EQ(link.Member, QLatin1String(c.Member));
    if (!c.Album) {
      EXPECT_EQ(link.Argument, argument);
    }
  }
}

// "Get Artist..." appends the chosen name to the page shown; the relation toolbar sits on that page below its
// memo; the editor opened through the tool window "ArtistInfoEditor" shows the page asked for.
TEST_P(ArtistInformation, GetArtistAppendsToTheShownRelationPage)
{
  FCon->Execute(QStringLiteral("INSERT INTO tblDetail (Detail_ID, artist) VALUES (1, 'Agnetha')"));
  TDatabaseCommandHelper::SetMainConnection(FCon.get());
  // Whatever fails below, no editor outlives the database.
  const auto closeAll = qScopeGuard([] {
    QList<QPointer<QWidget>> open;
    for (QWidget *w : QApplication::topLevelWidgets())
      if (dynamic_cast<TEditArtistInfoForm *>(w))
        open << w;
    for (const QPointer<QWidget> &w : open)
      delete w.data();
    TDatabaseCommandHelper::SetMainConnection(nullptr);
  });
  RegisterArtistInfoEditor([this]() -> std::unique_ptr<IArtistInfoData> {
    return std::make_unique<TArtistViewDataModule>([this] { return TConnectionLease::Borrow(FCon.get()); });
  });
  std::optional<bool> finished;
  TToolWindowRequest request;
  // "id_" followed by a number names an artist by its id; the second request below gives a name
  // instead.
  request.Argument = QStringLiteral("id_1");
  request.Page = 1;
  request.Finished = [&finished](bool AStored, const TToolFileList &) { finished = AStored; };
  ASSERT_TRUE(OpenToolWindow(QStringLiteral("ArtistInfoEditor"), request, QStringLiteral("Edit Artist Info...")));
  TEditArtistInfoForm *form = nullptr;
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *f = dynamic_cast<TEditArtistInfoForm *>(w); f && f->isVisible())
      form = f;
  ASSERT_NE(form, nullptr);
  QPointer<TEditArtistInfoForm> alive(form);
  EXPECT_EQ(form->PageControl()->currentIndex(), 1);
  // There is one toolbar for all the relation pages, and it is moved to the page that is shown, so
  // its parent tells where it is.
  EXPECT_EQ(form->RelationToolbar()->parentWidget(), form->PageControl()->widget(1));
  EXPECT_TRUE(form->RelationToolbar()->isVisible());
  EXPECT_GE(form->RelationToolbar()->y(), form->RelationMemo(1)->geometry().bottom()) << "below the memo";
  // Two pages, to show that the toolbar moves and that the chosen name goes to the page shown and
  // not to a fixed one.
  for (const int page : {1, 4}) {
    form->PageControl()->setCurrentIndex(page);
    EXPECT_EQ(form->RelationToolbar()->parentWidget(), form->PageControl()->widget(page));
    form->Action(QStringLiteral("GetArtistAction"))->trigger();
    auto *picker = OpenChild<TLinkSelectForm>(form);
    ASSERT_NE(picker, nullptr);
    const auto found = picker->Model()->match(picker->Model()->index(0, 0), Qt::DisplayRole, QStringLiteral("Agnetha"),
                                              1, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    picker->Tree()->setCurrentIndex(found[0]);
    picker->OKButton()->click();
  }
  form->RelationMemo(4)->setPlainText(form->RelationMemo(4)->toPlainText());
  EXPECT_EQ(form->RelationMemo(1)->toPlainText(), QStringLiteral("Agnetha"));
  EXPECT_EQ(form->RelationMemo(4)->toPlainText(), QStringLiteral("Agnetha"));
  form->PageControl()->setCurrentIndex(9);
  EXPECT_FALSE(form->RelationToolbar()->isVisible()) << "not on the videos";
  form->OKButton()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return finished.has_value(); }, 5000));
  EXPECT_TRUE(*finished);
  using R = std::tuple<QString, QString, int>;
  const QString abba = QStringLiteral("Abba"), agnetha = QStringLiteral("Agnetha");
  // Page 1 is stored as kind 99 and page 4 as kind 1. Both kinds are their own reverse, so each
  // page gives two rows with the same number.
  EXPECT_EQ(Relations(), (std::set<R>{{abba, agnetha, 99}, {agnetha, abba, 99}, {abba, agnetha, 1}, {agnetha, abba, 1}}));
  EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 5000));
  // A name that is no artist yet becomes one.
  request.Argument = QStringLiteral("Frida");
  request.Page = 0;
  ASSERT_TRUE(OpenToolWindow(QStringLiteral("ArtistInfoEditor"), request, QString()));
  // The lookup itself creates nothing, so Frida became an artist when the editor opened, without
  // OK being pressed.
  EXPECT_EQ(TMIBDataModule(*FCon).GetArtistID(QStringLiteral("Frida"), false) > 0, true);
}

// A picture dropped on the picture panel and one pasted are shown and, on OK, stored; "Paste" is enabled exactly
// while the clipboard holds a picture; "Options..." opens the settings on the music information's page.
TEST_P(ArtistInformation, DroppedAndPastedPicturesAreStoredOnOK)
{
  QImage red(200, 100, QImage::Format_RGB32);
  red.fill(Qt::red);
  QImage green(50, 50, QImage::Format_RGB32);
  green.fill(Qt::green);
  for (const bool dropped : {true, false}) {
    SCOPED_TRACE(dropped ? "dropped" : "pasted");
    // Each on an artist of its own: the picture folder keeps the first file an artist's name was given.
    const int artist = dropped ? 1 : 2;
    TEditArtistInfoForm form(nullptr, *FModule);
    form.LoadArtist(artist, dropped ? QStringLiteral("Abba") : QStringLiteral("Agnetha"));
    form.show();
    // Text on the clipboard must leave "Paste" disabled. In the second round it also replaces
    // whatever the clipboard held before.
    QApplication::clipboard()->setText(QStringLiteral("words"));
    QApplication::processEvents();
    EXPECT_FALSE(form.Action(QStringLiteral("PastePictureAction"))->isEnabled());
    if (dropped) {
      auto *panel = form.findChild<QWidget *>(QStringLiteral("ImagePanel"));
      ASSERT_NE(panel, nullptr);
      // The events only point to the data, so it has to live until both have been sent.
      QMimeData data;
      data.setImageData(red);
      QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(panel, &enter);
      // In a real drag a widget that does not accept the enter event gets no drop, so both answers
      // are checked.
      EXPECT_TRUE(enter.isAccepted());
      QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(panel, &drop);
      EXPECT_TRUE(drop.isAccepted());
    } else {
      QApplication::clipboard()->setImage(green);
      QApplication::processEvents();
      ASSERT_TRUE(form.Action(QStringLiteral("PastePictureAction"))->isEnabled());
      form.Action(QStringLiteral("PastePictureAction"))->trigger();
    }
    // Neither picture came from a file, so the form has to have written one that OK can store.
    EXPECT_FALSE(form.PictureFile().isEmpty());
    form.OKButton()->click();
    const QByteArray bytes = FModule->ArtistPictureBytes(artist);
    const QImage stored = QImage::fromData(bytes);
    ASSERT_FALSE(stored.isNull());
    // The centre lies inside the picture even where a border was added to make it square. A level
    // above 200 instead of exactly 255 allows for lossy compression.
    const QColor centre = stored.pixelColor(stored.width() / 2, stored.height() / 2);
    EXPECT_GT(dropped ? centre.red() : centre.green(), 200) << centre.name().toStdString();
  }
  TEditArtistInfoForm form(nullptr, *FModule);
  form.LoadArtist(1, QStringLiteral("Abba"));
  form.Action(QStringLiteral("OptionsAction"))->trigger();
  TSettingsForm *settings = nullptr;
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *f = qobject_cast<TSettingsForm *>(w); f && f->isVisible())
      settings = f;
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->ActivePage(), 5);
  // The settings window deletes itself after it is rejected; the test waits for that so that the
  // window does not stay open for the tests that follow.
  QPointer<TSettingsForm> gone(settings);
  settings->reject();
  EXPECT_TRUE(QTest::qWaitFor([&] { return gone.isNull(); }, 5000));
}

// The video window accepts watch pages of the site in the settings, and keeps the address as typed.
// "Artist/Group Information" opens the download window on the artist's name; what it hands back is merged: the
// texts and lists it holds replace the shown ones, empty ones and years of 0 leave them, a group stays a group,
// and a download without a result changes nothing.
TEST_P(ArtistInformation, ADownloadedArtistIsMergedIntoTheFields)
{
  // One answer of the download window and what the fields must show after it. An Answer without a
  // value stands for a window closed with no result.
  struct TCase
  {
    const char *Name;
    int ArtistID;
    const char *Artist;
    std::optional<TCachedArtistItem> Answer;
    bool Group;
    const char *Country, *Formed, *Disbanded, *Biography, *Aka, *Members;
  };
  // Says that Abba is a person and fills only a few fields. The group button, the country, the
  // year 1972 and the biography must stay, while the year of disbanding and the other names are
  // taken over.
  TCachedArtistItem person;
  person.IsGroup = false;
  person.Disbanded = 1982;
  // The lists arrive with carriage returns and line feeds; the memo has to show plain line feeds
  // with no stray character.
  person.Aka = QString::fromUtf8("ABBA\r\nBj\u00f6rn & Benny");
  person.Webpage = QStringLiteral("https://abba.example/");
  // Fills the fields the other answer leaves out, for an artist who was a person so far. The year
  // of disbanding is not set, so that field must stay empty.
  TCachedArtistItem group;
  group.IsGroup = true;
  group.Country = QStringLiteral("Norway");
  group.Formed = 1950;
  group.Bio = QStringLiteral("<p>A new <b>life</b></p>");
  group.GroupMembers = QStringLiteral("Frida\r\nBenny");
  const TCase cases[] = {
      {"a single artist's answer for a group", 1, "Abba", person, true, "Sweden", "1972", "1982", "Four Swedes",
       "ABBA\nBj\u00f6rn & Benny", ""},
      {"everything replaced", 2, "Agnetha", group, true, "Norway", "1950", "", "A new life", "", "Frida\nBenny"},
      {"no result", 1, "Abba", std::nullopt, true, "Sweden", "1972", "", "Four Swedes", "", ""},
  };
  QString asked;
  const auto unregister = qScopeGuard([] { RegisterToolWindow(QStringLiteral("DownloadForm"), {}); });
  for (const TCase &c : cases) {
    RegisterToolWindow(QStringLiteral("DownloadForm"), [&](const TToolWindowRequest &ARequest) {
      asked = ARequest.Mode + QLatin1Char(':') + ARequest.Argument.toString();
      if (c.Answer && ARequest.Answer)
        ARequest.Answer(StoreArtistInfoCache(*c.Answer));
      return c.Answer.has_value();
    });
    TEditArtistInfoForm form(nullptr, *FModule);
    form.LoadArtist(c.ArtistID, QLatin1String(c.Artist));
    form.Action(QStringLiteral("DownloadArtistInfoAction"))->trigger();
    EXPECT_EQ(asked, QStringLiteral("Artist:") + QLatin1String(c.Artist)) << c.Name;
    EXPECT_EQ(form.IsGroupRadioButton()->isChecked(), c.Group) << c.Name;
    EXPECT_EQ(form.CountryComboBox()->currentText(), QString::fromUtf8(c.Country)) << c.Name;
    EXPECT_EQ(form.FormedYearEdit()->text(), QLatin1String(c.Formed)) << c.Name;
    EXPECT_EQ(form.DisbandedYearEdit()->text(), QLatin1String(c.Disbanded)) << c.Name;
    EXPECT_TRUE(form.BiographyEdit()->toPlainText().contains(QLatin1String(c.Biography))) << c.Name;
    EXPECT_EQ(form.RelationMemo(1)->toPlainText(), QString::fromUtf8(c.Aka)) << c.Name;
    EXPECT_EQ(form.RelationMemo(2)->toPlainText(), QString::fromUtf8(c.Members)) << c.Name;
    // The address is looked at only here, where the download brought nothing and the field must
    // have stayed empty.
    if (c.Answer == std::nullopt)
      EXPECT_TRUE(form.ArtistURLEdit()->text().isEmpty());
  }
}

// By fingerprints: fpcalc gives the id of a generated track that has none, a lookup stand-in on loopback turns it
// into the service's id, and the plug-in chosen for artist information by fingerprint is asked by it (member 18).
// Its artist is merged: a group stays a group, members and similar artists are appended to those shown; the id
// lands in tblDetail and, through the tag writer, in the file (mutagen). A plug-in without an answer ends with
// "No results found".
TEST_P(ArtistInformation, ADownloadByFingerprintsMergesAndStoresTheIds)
{
  if (!HaveProgram(QStringLiteral("fpcalc")) || !HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "fpcalc or ffmpeg is missing";
  const QString dir = MakeTempDir(QStringLiteral("prints"));
  const QString track = QDir(dir).filePath(QStringLiteral("waterloo.mp3"));
  // Eight seconds of a plain tone: real audio, so that fpcalc has something to take a fingerprint
  // of.
  ASSERT_EQ(RunProgram(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-f", "lavfi", "-i",
                                                  "sine=frequency=523:duration=8", "-c:a", "libmp3lame", track}),
            0);
  FCon->Execute(QStringLiteral("INSERT INTO tblDetail (Detail_ID, artist, path, filename) VALUES (10, 'Abba', ?, ?)"),
                {QFileInfo(track).absolutePath(), QFileInfo(track).fileName()});
  FCon->Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, OrderNumber) "
                               "VALUES (1, 10, 'Abba', 1)"));
  TDatabaseCommandHelper::SetMainConnection(FCon.get());
  const QString folder = MakePluginFolder();
  const QString asked = QDir(dir).filePath(QStringLiteral("asked"));
  // The plug-in appends the member and its first argument to a file before it answers, so a second
  // call would show up as a second entry.
  const auto plugin = [&](const char *AAnswer) {
    WriteFakePlugin(folder, QStringLiteral("prints"), QStringLiteral("Fingerprints"), QStringLiteral("artist-mbid"),
                    QStringLiteral("open('%1', 'a').write('%s:%s ' % (member, args[1]))\nout('%2')")
                        .arg(asked, QLatin1String(AAnswer)));
  };
  // Contradicts the stored group and brings one relation each of the kinds 6, 1 and 4. Frida has
  // to land on page 2 and Roxette on page 4, while Polar may appear on neither of them.
  plugin("<artist><framework-version>2</framework-version><s/><name>ABBA</name><country>Sverige</country>"
         "<is-group>false</is-group><formed-year>1972</formed-year><relations>"
         "<relation><ArtistName>Frida</ArtistName><RelationType>6</RelationType></relation>"
         "<relation><ArtistName>Roxette</ArtistName><RelationType>1</RelationType></relation>"
         "<relation><ArtistName>Polar</ArtistName><RelationType>4</RelationType></relation></relations></artist>");
  TPluginController plugins(QStringList{folder}, TempFolder());
  const TFingerprintPlugins fingerprints = [&plugins] { return &plugins; };
  LoopbackHttpServer stub(R"({"status":"ok","results":[{"id":"9ff43b6a-4f16-427c-93c2-92307ca505e0","score":0.9}]})",
                          "200 OK", "application/json");
  // Sends the lookup to the local server on whatever port it got, so the test needs no network.
  qputenv("TAVRIN_ACOUSTID_URL", "http://127.0.0.1:" + QByteArray::number(stub.Port()) + "/v2/lookup");
  TRegTavrinDatabaseSettings().SetAcoustIDKey(QStringLiteral("key"));
  // The environment variable, the key and the main connection belong to the whole process, so they
  // are put back even if an assertion ends the test early.
  const auto restore = qScopeGuard([] {
    qunsetenv("TAVRIN_ACOUSTID_URL");
    TRegTavrinDatabaseSettings().SetAcoustIDKey(QString());
    TDatabaseCommandHelper::SetMainConnection(nullptr);
  });
  QStringList messages;
  SetMessageInterceptor([&messages](const TMessageRequest &ARequest) {
    messages << ARequest.Text;
    return TMessageAnswer{};
  });
  const QString id = QStringLiteral("9ff43b6a-4f16-427c-93c2-92307ca505e0");
  {
    // Created before the download starts, so that a run of the tag writer that ends early is not
    // missed.
    QSignalSpy written(&TTagWriterQueue::Instance(), &TTagWriterQueue::RunFinished);
    TEditArtistInfoForm form(nullptr, *FModule, fingerprints);
    form.LoadArtist(1, QStringLiteral("Abba"));
    // Typed in and not stored, so the result below also shows that the download adds to what the
    // user sees and not to what the database holds.
    form.RelationMemo(2)->setPlainText(QStringLiteral("Agnetha"));
    form.Action(QStringLiteral("DownloadByPUIDAction"))->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.PUIDDownloadRunning(); }, 60000));
    // The whole file is compared, so the plug-in was asked exactly once, by member 18 and with the
    // id from the lookup.
    EXPECT_EQ(QString::fromUtf8(ReadAll(asked)).trimmed(), QStringLiteral("18:") + id);
    EXPECT_TRUE(form.IsGroupRadioButton()->isChecked()) << "a group stays a group";
    EXPECT_EQ(form.CountryComboBox()->currentText(), QStringLiteral("Sverige"));
    EXPECT_EQ(form.RelationMemo(2)->toPlainText(), QStringLiteral("Agnetha\nFrida"));
    EXPECT_EQ(form.RelationMemo(4)->toPlainText(), QStringLiteral("Roxette"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT PUID FROM tblDetail WHERE Detail_ID = 10")).toString(), id);
    // The id reaches the file later than the database, so the tag may be read only after the
    // writer's run has finished.
    ASSERT_TRUE(QTest::qWaitFor([&written] { return written.count() == 1; }, 60000));
    QByteArray out, err;
    ASSERT_EQ(RunProgram(SystemPython(),
                         {QStringLiteral("-c"),
                          QStringLiteral("import sys, mutagen\nprint(mutagen.File(sys.argv[1]).tags['TXXX:MusicIP PUID'].text[0])"),
                          track},
                         &out, &err),
              0)
        << err.toStdString();
    EXPECT_EQ(QString::fromUtf8(out).trimmed(), id);
  }
  // The id is known now; a plug-in that finds nothing by it says so.
  plugin("");
  // The plug-in's file was replaced, and reading the folder again lets the controller take up the
  // new one.
  plugins.ReadPlugins();
  // The plug-in appends to this file, so the entry of the first download has to go before the
  // second is checked.
  QFile::remove(asked);
  TEditArtistInfoForm form(nullptr, *FModule, fingerprints);
  form.LoadArtist(1, QStringLiteral("Abba"));
  form.Action(QStringLiteral("DownloadByPUIDAction"))->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form.PUIDDownloadRunning(); }, 60000));
  EXPECT_EQ(QString::fromUtf8(ReadAll(asked)).trimmed(), QStringLiteral("18:") + id);
  EXPECT_EQ(messages, QStringList{QStringLiteral("No results found")});
  // Counts over both downloads: the second got the same id without the server, so it came from the
  // library row the first had filled.
  EXPECT_EQ(stub.Requests(), 1) << "the stored id is not looked up again";
}

TEST(ArtistVideoWindow, AcceptsWatchPagesOfTheSiteInTheSettings)
{
  // The host is a setting shared by all the video windows, so it is saved here and put back after
  // the last case.
  const QString saved = TAddEditVideoForm::VideoSiteHost();
  const struct
  {
    const char *Host;
    const char *URL;
    bool Accepted;
  } cases[] = {{"youtube.com", "http://www.youtube.com/watch?v=abc123", true},
               {"youtube.com", "https://youtube.com/watch?v=abc&t=5", true},
               {"youtube.com", "http://www.youtube.com/v/abc123", false},
               {"youtube.com", "http://vimeo.example/watch?v=abc", false},
               {"youtube.com", "", false},
               {"videos.example", "http://videos.example/watch?v=x1", true},
               {"videos.example", "http://www.youtube.com/watch?v=abc123", false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.Host) + " " + c.URL);
    TAddEditVideoForm::SetVideoSiteHost(QLatin1String(c.Host));
    TVideoItem item{7, QStringLiteral("Title"), QLatin1String(c.URL)};
    std::optional<TVideoItem> answered;
    TAddEditVideoForm *form =
        TAddEditVideoForm::EditVideo(nullptr, item, [&answered](const TVideoItem &AItem) { answered = AItem; });
    // Checked right after opening, so the state of the button must follow from the given address
    // and not only from typing.
    EXPECT_EQ(form->OKButton()->isEnabled(), c.Accepted);
    if (c.Accepted) {
      form->OKButton()->click();
      ASSERT_TRUE(answered.has_value());
      EXPECT_EQ(*answered, item) << "as typed";
    } else {
      form->reject();
      // A rejected window must not call back at all, so the caller need not tell a cancelled
      // answer from a real one.
      EXPECT_FALSE(answered.has_value());
    }
    QApplication::processEvents();
  }
  TAddEditVideoForm::SetVideoSiteHost(saved);
}

// Runs every TEST_P above once on each engine and leaves the plain TEST cases out. An engine that
// is not available is skipped in the setup.
INSTANTIATE_TEST_SUITE_P(Engines, ArtistInformation, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
} // namespace tavrin::test
