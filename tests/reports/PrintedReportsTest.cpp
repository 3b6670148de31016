// The printed reports: every shipped layout over every data source on both engines, written as PDF and read back
// by poppler's pdftotext (the names, titles, totals and counts the library holds) and pdftoppm (the CD jacket's
// front measured in pixels); the dialog's sources and choices, and what it says when a report cannot be made.

#include "reports/print/ReportsMainForm.h"
#include "services/ReportTestLibrary.h"

#include "core/global/Z9Global.h"
#include "services/query/QueryController.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QRadioButton>

namespace tavrin::test {
namespace {

using namespace tavrin::reports;

// Renders the shipped layouts to PDF and compares the text, page counts and pixels read back with
// separate queries on the same library. In the first fixture, which runs on both engines, Render
// connects the data module to a source, loads the layout and hands both to the band renderer; each
// call connects the one shared data module anew. The second fixture drives the dialog through its
// widgets without showing it and collects its messages instead of letting boxes open. The poppler
// command line tools have to be installed.
QString LayoutFolder() { return SourcePath("/resources/Templates/Reports"); }

// What poppler reads from a PDF file, pages one after the other, each run of blanks and line breaks as one blank.
QString PdfText(const QString &APdf)
{
  QProcess p;
  // With -layout, text printed side by side stays on one line, and "-" sends the result to
  // standard output. If the tool is missing or fails, the text is empty, which the callers' checks
  // then report.
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), APdf, QStringLiteral("-")});
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

int PdfPages(const QString &APdf)
{
  QProcess p;
  p.start(QStringLiteral("pdfinfo"), {APdf});
  p.waitForFinished(60000);
  const QString info = QString::fromUtf8(p.readAllStandardOutput());
  // A line such as "Pages:   3" gives 3. Without a match the result is -1, which no real document
  // can have.
  const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The library of the report tests, with what the printed reports read besides: the artists' track counts and a
// country, the albums' added dates, lengths and a cover picture file.
class PrintedReports : public TEngineTest
{
protected:
  void SetUp() override
  {
    TEngineTest::SetUp();
    Lib = std::make_unique<TReportTestLibrary>(GetParam());
    TAdoConnection &c = Lib->Connection();
    c.Execute(QStringLiteral("INSERT INTO tblCountries (Country_ID, CountryName) VALUES (1, 'Ísland & <Co>')"));
    c.Execute(QStringLiteral("UPDATE tblArtists SET Country_ID = 1 WHERE Artist_ID = 1"));
    // The artist query in the tests below asks for TotalItems > 0, so the counts have to be filled
    // in before any report is made.
    c.Execute(QStringLiteral("UPDATE tblArtists SET TotalItems = (SELECT COUNT(*) FROM tblArtist_x_Detail x "
                             "WHERE x.Artist_ID = tblArtists.Artist_ID)"));
    // Indexed by album number less one. Albums 1 and 3 share a day at different hours, and album 2
    // was added a minute before midnight, so rounding to the nearest day instead of cutting off
    // the time would move it to 2 March.
    const char *const added[] = {"2024-03-02 10:00:00", "2024-03-01 23:59:00", "2024-03-02 08:00:00"};
    for (int album = 1; album <= 3; ++album)
      c.Execute(QStringLiteral("UPDATE tblAlbums SET AddedDate = ?, TotalLength = (SELECT SUM(songlength) FROM "
                               "tblDetail WHERE tblDetail.Album_ID = tblAlbums.Album_ID) WHERE Album_ID = ?"),
                {QString::fromLatin1(added[album - 1]), album});
    Cover = MakeTempDir(QStringLiteral("reportcover")) + QStringLiteral("/front.png");
    QImage red(200, 200, QImage::Format_RGB32);
    red.fill(Qt::red);
    red.save(Cover);
    // Album 1 is the one given a cover picture here.
    c.Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPicturePath = ? WHERE Album_ID = 1"), {Cover});
    // The data module works on the library's own connection, borrowed and not owned.
    Data = std::make_unique<TReportsDataModule>(TConnectionLease::Borrow(&c), Lib->Type());
    Out = MakeTempDir(QStringLiteral("printedreports"));
  }

  QString Render(TTavrinReportType AType, TTavrinReportDataSource ASource, const TSQLCondition &AWhere,
                 int AResolution = 150)
  {
    // The renderer reads its rows from the data module, so the sources have to be connected before
    // the export.
    Data->ConnectDataSources(AType, ASource, AWhere);
    QString error;
    const auto layout = TReportLayout::Load(LayoutFolder() + QLatin1Char('/') + ReportLayoutFileName(AType), &error);
    EXPECT_TRUE(layout) << error.toStdString();
    // EXPECT_TRUE records the failure but goes on, and gtest's ASSERT macros cannot be used in a
    // function that returns a value, so the missing layout is caught here before it is
    // dereferenced.
    if (!layout)
      return QString();
    // Type and source are both in the name, so each pair gets its own file; rendering the same
    // pair again writes to the same path.
    const QString pdf = Out + QStringLiteral("/%1-%2.pdf").arg(int(AType)).arg(int(ASource));
    TBandRenderer renderer(*layout, *Data);
    EXPECT_TRUE(renderer.ExportPdf(pdf, &error, AResolution)) << error.toStdString();
    return pdf;
  }

  // The names as one line of the PDF shows them (line breaks of a value become blanks).
  static QString Shown(const QString &AValue) { return QString(AValue).replace(QLatin1Char('\n'), QLatin1Char(' ')); }
  // Takes the first field of each row. Line breaks become blanks because PdfText does the same to
  // the printed text; otherwise the album name with a line break would never be found.
  QStringList Column(const QString &ASQL, const QVariantList &AValues = {})
  {
    QStringList values;
    for (auto rs = Lib->Connection().Query(ASQL, AValues); !rs->Eof(); rs->MoveNext())
      values << Shown(rs->Field(0).toString());
    return values;
  }
  int Count(const QString &ASQL, const QVariantList &AValues = {})
  {
    return Lib->Connection().Scalar(ASQL, AValues).toInt();
  }

  // Members are destroyed in reverse order, so the data module goes before the library whose
  // connection it borrows. Keep Data after Lib.
  std::unique_ptr<TReportTestLibrary> Lib;
  std::unique_ptr<TReportsDataModule> Data;
  QString Cover, Out;
};

TEST_P(PrintedReports, EveryLayoutOverEverySourceShowsWhatTheLibraryHolds)
{
  // Albums 1 and 3 (a two-CD album with a hostile name, one with a line break), as a stored query would name them.
  const TSQLCondition albums13(QStringLiteral("tblDetail.Album_ID IN (?, ?)"), {1, 3});
  // Each source states its selection twice: as the condition given to the report and as plain SQL
  // for the expected values. The two have to name the same tracks, or the comparison means
  // nothing.
  const struct
  {
    TTavrinReportDataSource Source;
    TSQLCondition Where;
    QString TrackFilter; // the same tracks for the independent queries
  } sources[] = {{rdsAllData, TSQLCondition(), QStringLiteral("1=1")},
                 {rdsStoredQuery, albums13, QStringLiteral("tblDetail.Album_ID IN (1, 3)")},
                 {rdsTrackList, albums13, QStringLiteral("tblDetail.Album_ID IN (1, 3)")}};
  for (const TReportTypeEntry &entry : ReportTypeEntries())
    for (const auto &s : sources) {
      // The checks run in a double loop, so a failure names the layout and source it belongs to.
      SCOPED_TRACE(std::string(entry.Choice) + " / source " + std::to_string(int(s.Source)));
      const QString pdf = Render(entry.Type, s.Source, s.Where);
      const QString text = PdfText(pdf);
      ASSERT_FALSE(text.isEmpty());
      // Subtracks are left out of the expected titles, while the total below counts them: 7 tracks
      // and 2 subtracks are expected as "Tracks: 9".
      const QString tracks = QStringLiteral("SELECT title FROM tblDetail WHERE Parent_Detail_ID IS NULL AND ") +
                             s.TrackFilter;
      // Albums are reached through their tracks, so an album without a track in the selection is
      // not expected.
      const QString albumsOf = QStringLiteral("SELECT AlbumName FROM tblAlbums WHERE Album_ID IN (SELECT Album_ID FROM "
                                              "tblDetail WHERE ") + s.TrackFilter + QLatin1Char(')');
      QStringList expected;
      QString total;
      switch (entry.Group) {
      case rgTracks: {
        expected = Column(tracks);
        const QString where = QStringLiteral(" FROM tblDetail WHERE ") + s.TrackFilter;
        total = QStringLiteral("Tracks: %1").arg(Count(QStringLiteral("SELECT COUNT(*)") + where));
        break;
      }
      case rgAlbums:
        expected = Column(albumsOf);
        // Track titles are expected from these two album layouts; for the others the album names
        // and the total are checked.
        if (entry.Type == trtAlbums || entry.Type == trtAlbumsGrouped)
          expected += Column(tracks);
        // The name after the closing bracket is needed because MariaDB refuses a derived table
        // without an alias.
        total = QStringLiteral("Albums: %1").arg(Count(QStringLiteral("SELECT COUNT(*) FROM (") + albumsOf + ") a"));
        break;
      // No total is set for the jackets, so the check of the total further down is skipped for
      // them.
      case rgCDCovers: expected = Column(albumsOf) + Column(tracks); break;
      case rgArtists: {
        // An artist with several tracks comes out of the join once for each of them; DISTINCT
        // brings that back to one row, without which the expected artist count would be too high.
        const QString artists = QStringLiteral("SELECT DISTINCT a.ArtistName FROM tblArtists a JOIN tblArtist_x_Detail x "
                                               "ON x.Artist_ID = a.Artist_ID JOIN tblDetail ON tblDetail.Detail_ID = "
                                               "x.Detail_ID WHERE a.TotalItems > 0 AND ") + s.TrackFilter;
        expected = Column(artists);
        total = QStringLiteral("Artists: %1").arg(Count(QStringLiteral("SELECT COUNT(*) FROM (") + artists + ") a"));
        break;
      }
      }
      // With an empty list the loop below would pass without checking anything.
      ASSERT_FALSE(expected.isEmpty());
      for (const QString &value : expected) {
        EXPECT_TRUE(text.contains(value)) << value.toStdString() << "\n" << text.toStdString();
      }
      if (!total.isEmpty()) {
        EXPECT_TRUE(text.contains(total)) << total.toStdString() << "\n" << text.toStdString();
      }
      // A condition of albums 1 and 3 leaves album 2 out.
      if (s.Source != rdsAllData && entry.Group != rgArtists) {
        EXPECT_FALSE(text.contains(QStringLiteral("Alpha, \"Quoted\""))) << text.toStdString();
      }
    }
}

TEST_P(PrintedReports, TotalsOrdersAndJacketPages)
{
  // The track report's totals: 7 tracks and 2 subtracks, their length in all.
  const QString tracks = PdfText(Render(trtTracks, rdsAllData, TSQLCondition()));
  // 01:26:47 is 5207 seconds, the sum over all nine rows.
  EXPECT_TRUE(tracks.contains(QStringLiteral("Tracks: 9 Total time: 01:26:47"))) << tracks.toStdString();
  // The album list by the day each album was added, then by name: album 2 (1 March), then 3 and 1 (2 March,
  // "Mid" before "Zeta"), in the engine's own day number.
  Data->ConnectDataSources(trtAlbumListAddedDate, rdsAllData, TSQLCondition());
  // The rows are checked before the next Render, which connects the same data module to other
  // sources.
  const TReportDataSet *albums = Data->DataSet(QStringLiteral("AlbumsDS"));
  EXPECT_TRUE(albums->SQL.endsWith(QStringLiteral(" ORDER BY ") + TReportsDataModule::AddedDayNumber(Lib->Type()) +
                                   QStringLiteral(", tblAlbums.AlbumName")));
  if (IsMySql()) {
    EXPECT_TRUE(albums->SQL.contains(QStringLiteral("datediff(tblAlbums.AddedDate, '1899-12-30')")));
  }
  ASSERT_EQ(albums->RowCount(), 3);
  EXPECT_EQ(albums->Value(0, QStringLiteral("album_id")).toInt(), 2);
  EXPECT_EQ(albums->Value(1, QStringLiteral("album_id")).toInt(), 3);
  EXPECT_EQ(albums->Value(2, QStringLiteral("album_id")).toInt(), 1);
  // Day 0 is 30 December 1899, so 1 March 2024 is day 45352. Album 2's time of 23:59 must not
  // raise it to 45353.
  EXPECT_EQ(albums->Value(0, QStringLiteral("AddedDateEx")).toInt(), QDate(1899, 12, 30).daysTo(QDate(2024, 3, 1)));
  // A jacket per album, each on a page of its own.
  EXPECT_EQ(PdfPages(Render(trtCDJacket, rdsAllData, TSQLCondition())), 3);
  // An artist condition with an OR keeps to artists with tracks.
  Data->ConnectDataSources(trtArtistSimple, rdsStoredQuery,
                           TSQLCondition(QStringLiteral("tblArtists.ArtistName = ? OR tblArtists.ArtistName = ?"),
                                         {QStringLiteral("Ann"), QStringLiteral("Nobody")}));
  // The condition has to stay together as one term. AND binds tighter than OR, so without brackets
  // the limit to artists with tracks would apply to one of the two names only.
  EXPECT_EQ(Data->DataSet(QStringLiteral("ArtistDS"))->RowCount(), 1);
  EXPECT_EQ(Data->DataSet(QStringLiteral("SummaryDS"))->Value(0, QStringLiteral("ArtistCount")).toInt(), 1);
}

TEST_P(PrintedReports, TheJacketFrontIs120MillimetresSquare)
{
  // Pure red has a qGray of 87, below the limit of 128 used here, so a red cover would count as
  // part of the frame. The layout without a cover avoids that.
  const QString pdf = Render(trtCDJacketNoCover, rdsAllData, TSQLCondition(), 300);
  const QString prefix = Out + QStringLiteral("/jacket");
  // Draws the first page alone at 100 dots per inch, which sets the scale used below. pdftoppm
  // adds the page number to the prefix, padded to the digits of the page count; with three pages
  // that gives "-1".
  ASSERT_EQ(QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"),
                                                            QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                            QStringLiteral("1"), QStringLiteral("-png"), pdf, prefix}),
            0);
  QImage page(prefix + QStringLiteral("-1.png"));
  ASSERT_FALSE(page.isNull());
  // The frame's edges along the row and column through the front's middle (29 mm and 15 mm margins, 60 mm in).
  const double px = 100 / 25.4;
  const auto dark = [&](int x, int y) { return qGray(page.pixel(x, y)) < 128; };
  // At 100 / 25.4 = 3.937 pixels per millimetre, row 75 mm becomes pixel 295 and column 89 mm
  // becomes pixel 350.
  const int row = int((15 + 60) * px), column = int((29 + 60) * px);
  QList<int> xs, ys;
  // A dark pixel within two of the last one noted belongs to the same line: after 114, pixels 115
  // and 116 are passed over, so an edge up to three pixels wide counts once.
  for (int x = 0; x < page.width(); ++x)
    if (dark(x, row) && (xs.isEmpty() || x > xs.last() + 2))
      xs << x;
  // The front ends at 15 + 120 = 135 mm, so the search stops at 140 mm, or pixel 551, and leaves
  // out whatever is printed further down.
  for (int y = 0; y < int((15 + 125) * px); ++y)
    if (dark(column, y) && (ys.isEmpty() || y > ys.last() + 2))
      ys << y;
  // Both edges are needed for a distance, and first() and last() must not be called on an empty
  // list.
  ASSERT_GE(xs.size(), 2);
  ASSERT_GE(ys.size(), 2);
  // 120 mm are 472.4 pixels at this scale; the 2.5 pixels allowed are about 0.6 mm.
  EXPECT_NEAR(xs.last() - xs.first(), 120 * px, 2.5);
  EXPECT_NEAR(ys.last() - ys.first(), 120 * px, 2.5);
}

// Each TEST_P of the fixture runs once for each value, which SetUp reads through GetParam to open
// the library on that engine.
INSTANTIATE_TEST_SUITE_P(Engines, PrintedReports, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

// Keeps the text of each message the dialog raises and puts the shipped layouts into the program's
// reports folder. The tests can then check what the user would have been told, with no box waiting
// for an answer.
class PrintReportDialog : public ::testing::Test
{
protected:
  void SetUp() override
  {
    SetMessageInterceptor([this](const TMessageRequest &r) {
      Messages << r.Text;
      return TMessageAnswer();
    });
    Reports = Glo()->GetReportsPath();
    QDir().mkpath(Reports);
    for (const QString &name : QDir(LayoutFolder()).entryList(QDir::Files)) {
      // An existing file would make the copy fail and leave an old layout in place.
      QFile::remove(QDir(Reports).filePath(name));
      QFile::copy(LayoutFolder() + QLatin1Char('/') + name, QDir(Reports).filePath(name));
    }
  }
  // The interceptor holds a pointer to this fixture, so it has to be taken out before the fixture
  // is destroyed.
  void TearDown() override { SetMessageInterceptor({}); }
  static QStringList Items(const QComboBox *ACombo)
  {
    QStringList items;
    for (int i = 0; i < ACombo->count(); ++i)
      items << ACombo->itemText(i);
    return items;
  }

  QStringList Messages;
  QString Reports;
};

TEST_F(PrintReportDialog, SourcesAndChoices)
{
  const QString trackList = QStringLiteral("Data used in the Track List");
  const QString all = QStringLiteral("All library data (Warning! This can be slow on larger libraries)");
  const QString stored = QStringLiteral("Data from a stored query");
  const TSQLCondition args(QStringLiteral("tblDetail.Album_ID = ?"), {1});
  // Each case gives the context first, then the entries and the source expected from it. The track
  // list entry goes away when the list has no tracks or when MusicInformationActive is set; when
  // it stays but carries no condition, it stands for all data.
  const struct
  {
    bool Mib;
    TSQLCondition Args;
    int Tracks;
    QStringList Items;
    TTavrinReportDataSource First;
  } cases[] = {
      {false, args, 3, {trackList, all, stored}, rdsTrackList},
      // The whole library in the list: its first entry prints all data.
      {false, TSQLCondition(), 9, {trackList, all, stored}, rdsAllData},
      {false, TSQLCondition(), 0, {all, stored}, rdsAllData},
      {true, args, 3, {all, stored}, rdsAllData},
  };
  for (const auto &c : cases) {
    TReportsContext context;
    context.MusicInformationActive = c.Mib;
    context.StoredSelectArgs = c.Args;
    context.TrackListCount = c.Tracks;
    TReportsMainForm form(nullptr, context, true);
    EXPECT_EQ(Items(form.DataSourceCombo), c.Items);
    // Two entries instead of three mean that the track list entry was removed.
    EXPECT_EQ(form.RemovedTrackList(), c.Items.size() == 2);
    EXPECT_EQ(form.SelectedDataSource(), c.First);
    // The form is never shown, so isVisible would be false in any case; isVisibleTo tells whether
    // the field would appear along with the form.
    EXPECT_FALSE(form.QueryEdit->isVisibleTo(&form));
    // The stored query comes last in both forms of the list, at index 2 of three entries or index
    // 1 of two. The source therefore cannot be read from the index alone.
    form.DataSourceCombo->setCurrentIndex(form.DataSourceCombo->count() - 1);
    EXPECT_EQ(form.SelectedDataSource(), rdsStoredQuery);
    EXPECT_TRUE(form.QueryEdit->isVisibleTo(&form));
  }
  TReportsMainForm form(nullptr, TReportsContext(), false);
  // Reads the list anew on each call, since each change of the radio button is expected to refill
  // it at once, without the event loop.
  const auto choices = [&] {
    QStringList texts;
    for (int i = 0; i < form.TemplateList->count(); ++i)
      texts << form.TemplateList->item(i)->text();
    return texts;
  };
  EXPECT_TRUE(form.rbCDCovers->isChecked());
  EXPECT_EQ(choices(), QStringList({"CD Jacket", "CD Jacket (No Cover)"}));
  form.rbTracks->setChecked(true);
  EXPECT_EQ(choices(), QStringList({"Track information", "Track information with rating",
                                    "Track information with play counter", "Track information (Grouped on album)"}));
  form.rbAlbums->setChecked(true);
  EXPECT_EQ(choices(), QStringList({"Albums with track information", "Albums with track information (Grouped)",
                                    "Simple List", "Simple List (Grouped on album)"}));
  form.rbArtists->setChecked(true);
  EXPECT_EQ(choices(), QStringList({"Artists with album information", "Artists without album information",
                                    "Simple artist/album list"}));
  // Nothing was picked in the list after the switch, so the new group's first entry has to be
  // selected by the form itself.
  EXPECT_EQ(form.SelectedReportType(), trtArtists);
}

TEST_F(PrintReportDialog, WhatItSaysWhenNothingCanBePrinted)
{
  TReportTestLibrary lib(TTestEngine::Sqlite);
  // Hands out a new borrowed lease on each call. The library is declared before the forms and so
  // outlives them.
  const auto connection = [&] { return TConnectionLease::Borrow(&lib.Connection()); };
  TReportsContext context;
  context.Connection = connection;
  context.StoredSelectArgs = TSQLCondition(QStringLiteral("tblDetail.NoSuchColumn = ?"), {1});
  // A count above zero keeps the track list entry in the box, so the condition with the unknown
  // column is the one that gets used.
  context.TrackListCount = 1;
  TReportsMainForm form(nullptr, context, true);
  form.rbTracks->setChecked(true);
  // A statement the engine refuses: its message, and the dialog stays.
  EXPECT_EQ(form.PrepareReport(), nullptr);
  // Exactly one message is expected; the check also guards the call of first() below.
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages.first().contains(QStringLiteral("NoSuchColumn"), Qt::CaseInsensitive)) << Messages.first().toStdString();
  // A stored query that is gone.
  Messages.clear();
  // Index 2 is the stored query, as the box has all three entries here.
  form.DataSourceCombo->setCurrentIndex(2);
  form.SetQuery(MakeTempDir(QStringLiteral("noquery")) + QStringLiteral("/gone.xml"), QStringLiteral("Gone"));
  EXPECT_EQ(form.PrepareReport(), nullptr);
  EXPECT_EQ(Messages, QStringList{QStringLiteral("Query not found")});
  // A stored query without a condition prints nothing and says nothing.
  Messages.clear();
  const QString empty = MakeTempDir(QStringLiteral("emptyquery")) + QStringLiteral("/empty.xml");
  TQueryController controller;
  // Saved with a default TQueryContentLimiter, the file exists and can be read but restricts
  // nothing. That sets this case apart from the missing file above.
  controller.SaveQuery(empty, QStringLiteral("Empty"), TQueryContentLimiter(), false, TQueryContext());
  form.SetQuery(empty, QStringLiteral("Empty"));
  EXPECT_EQ(form.PrepareReport(), nullptr);
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
  // The track list's own condition, with its values.
  form.DataSourceCombo->setCurrentIndex(0);
  TReportsContext good;
  good.Connection = connection;
  // The value 2 travels beside the statement and has to reach the engine with it, or album 2's
  // tracks would not be found.
  good.StoredSelectArgs = TSQLCondition(QStringLiteral("tblDetail.Album_ID = ?"), {2});
  TReportsMainForm second(nullptr, good, true);
  second.rbTracks->setChecked(true);
  // The renderer is reached through the report, which is therefore kept until the PDF is written.
  const auto report = second.PrepareReport();
  ASSERT_NE(report, nullptr);
  const QString pdf = MakeTempDir(QStringLiteral("tracklistpdf")) + QStringLiteral("/tracks.pdf");
  ASSERT_TRUE(report->Renderer->ExportPdf(pdf));
  const QString text = PdfText(pdf);
  // One title has to be there and another has to be missing, which shows that the condition was
  // applied; the count of 3 instead of 9 shows that the total follows it too.
  EXPECT_TRUE(text.contains(QStringLiteral("say \"hi\""))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("Tom & Jerry"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Tracks: 3"))) << text.toStdString();
}

} // namespace
} // namespace tavrin::test
