// The play-data window and the subtrack picker over a small library: the review list's entries, actions, names
// and settings, the picks by hand, the export and the apply from the window.

#include "dbadmin/ExportImportPlayDataForm.h"

#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "database/DatabaseSchema.h"
#include "platform/ado/AdoConnection.h"
#include "platform_ado/AdoTestEngines.h"
#include "services/dbadmin/playdata/PlayDataExport.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>

namespace tavrin {
namespace {

// Works the form and the subtrack picker directly through their methods, with no display and no
// user. The fixture holds an SQLite library and hands the form a context whose hooks answer from
// its members: the connection, the file to read or write, the track picked by hand and the day.
// Messages are caught and collected, so a test can compare exactly what was said. An import goes
// from a written exchange file through the review list to accept, and then to ProcessResult, which
// the test calls itself.
class PlayDataWindowTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    test::TestTranslation();
    // The answer comes at once, so a message never waits for a click.
    SetMessageInterceptor([this](const TMessageRequest &ARequest) {
      Shown << ARequest.Text;
      return TMessageAnswer{mrOk, false};
    });
    schema::CreateSchema(Con, dtAccess, schema::kCurrentMinor);
    // In the new database these two rows get id 1, which the volume row and each row made by Track
    // refer to.
    Con.Execute(QStringLiteral("INSERT INTO tblLibraries (LibraryName) VALUES ('Music')"));
    Con.Execute(QStringLiteral("INSERT INTO tblVolumes (Library_ID, VolumeName) VALUES (1, 'Disk')"));
  }
  // The interceptor captures this fixture, so it must be gone before the fixture is destroyed.
  void TearDown() override { SetMessageInterceptor({}); }

  // Returns the new row's id. Without AParent the row is a file track; with a file's id it is a
  // subtrack of that file.
  int Track(const char *APath, const char *AFile, const char *AArtist, const char *ATitle, int ALength, int ASize,
            int ARating, int ACount, const QVariant &AParent = QVariant(), const char *AAlbum = "")
  {
    Con.Execute(QStringLiteral("INSERT INTO tblDetail (Volume_ID, path, filename, artist, title, album, songlength, "
                               "filesize, bitrate, frequency, vbr_cbr, rating, PlayCounter, Parent_Detail_ID, "
                               "current_track) VALUES (1, ?, ?, ?, ?, ?, ?, ?, 192, 44100, 0, ?, ?, ?, 1)"),
                {QString::fromUtf8(APath), QString::fromUtf8(AFile), QString::fromUtf8(AArtist), QString::fromUtf8(ATitle),
                 QString::fromUtf8(AAlbum), ALength, ASize, ARating, ACount, AParent});
    return int(Con.LastInsertId());
  }
  TPlayDataWindowContext Context()
  {
    TPlayDataWindowContext c;
    // The hooks read the fixture's members when they are called, not when the context is made, so
    // a test can still set Picked after the form exists.
    c.Connection = [this]() -> TAdoConnection & { return Con; };
    c.ChooseFile = [this](QWidget *, bool ASave) { return ASave ? SaveAs : OpenFile; };
    // Calls back before it returns, so the pick is complete as soon as SelectTracksActionExecute
    // is done. The title is noted to show which entry the form asked about.
    c.PickTrack = [this](QWidget *, const QString &ATitle, std::function<void(int)> ADone) {
      Asked << ATitle;
      ADone(Picked);
    };
    c.Today = QDate(2026, 3, 15);
    return c;
  }
  // A file of three items: one with more plays than its row, one identical, one that no row matches.
  void WriteExchangeFile()
  {
    const int more = Track("/old/", "more.mp3", "A", "More", 100, 1000, 100, 1);
    const int same = Track("/old/", "same.mp3", "B", "Same", 101, 1000, 50, 5);
    const int none = Track("/old/", "none.mp3", "C", "None", 102, 1000, 0, 0);
    // Raised only for the export: the file carries rating 200 and 9 plays, while the row added
    // again below has 100 and 1. That difference makes the entry an update.
    Con.Execute(QStringLiteral("UPDATE tblDetail SET rating = 200, PlayCounter = 9 WHERE Detail_ID = ?"), {more});
    ExportPlayData(Con, OpenFile, petAllFiles, QDate(2026, 3, 15), {}, 0);
    // The rows go after the export and two return under /new/, so no path in the file exists in
    // the library and the match has to come from the other values.
    Con.Execute(QStringLiteral("DELETE FROM tblDetail WHERE Detail_ID IN (?, ?, ?)"), {more, same, none});
    Track("/new/", "more.mp3", "A", "More", 100, 1000, 100, 1);
    Track("/new/", "same.mp3", "B", "Same", 101, 1000, 50, 5);
  }

  // The order of these members matters: Con is built from Db and both file names from Dir. On
  // destruction the connection goes before its database.
  test::TTestDatabase Db{test::TTestEngine::Sqlite};
  TAdoConnection Con{Db.Params()};
  QString Dir = test::MakeTempDir(QStringLiteral("playwin"));
  QString OpenFile = Dir + QStringLiteral("/in.xml"), SaveAs = Dir + QStringLiteral("/out.xml");
  QStringList Shown, Asked;
  int Picked = -1;
};

TEST_F(PlayDataWindowTest, AFileIsReviewedAndTheEntriesKeptAreWritten)
{
  WriteExchangeFile();
  TExportImportPlayDataForm form(nullptr, Context());
  // Import mode without a file: OK explains and keeps the window open.
  form.ImportFromFileRadioButton()->setChecked(true);
  EXPECT_TRUE(form.List()->isEnabled());
  EXPECT_FALSE(form.ExportTypeComboBox()->isEnabled());
  // Nothing has been read yet, so accept shows the message and returns without a result.
  form.accept();
  EXPECT_EQ(Shown, QStringList{QStringLiteral("Please select a import file.")});
  EXPECT_NE(form.result(), QDialog::Accepted);

  form.BrowseActionExecute();
  TPlayDataModel &model = *form.Model();
  ASSERT_EQ(model.rowCount(), 3);
  // Differences first, then identical entries, unmatched ones last.
  const auto cell = [&](int ARow, int AColumn) { return model.index(ARow, AColumn).data().toString(); };
  EXPECT_EQ(cell(0, 1), QStringLiteral("/new/more.mp3"));
  // 9 plays against 1 propose "Update"; the second entry has 50 and 5 on both sides and proposes
  // "Leave".
  EXPECT_EQ(cell(0, 8), QStringLiteral("Update"));
  EXPECT_EQ(cell(1, 8), QStringLiteral("Leave"));
  EXPECT_EQ(model.index(1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(239, 239, 239));
  EXPECT_EQ(model.index(2, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 239, 239));
  EXPECT_EQ(cell(2, 3), QString());
  EXPECT_EQ(form.ItemsLabel()->text(), QStringLiteral("Number of items: 3"));
  EXPECT_EQ(form.MatchedItemsLabel()->text(), QStringLiteral("Number of unmatched items: 1"));
  // Without the path the file names alone.
  form.ShowPathCheckBox()->setChecked(false);
  EXPECT_EQ(cell(0, 0), QStringLiteral("more.mp3"));
  EXPECT_EQ(cell(0, 1), QStringLiteral("more.mp3"));

  // "Leave" on a selection that holds the unmatched entry changes the matched one only.
  form.List()->selectionModel()->select(model.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  form.List()->selectionModel()->select(model.index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // Index 1 is "Leave". Setting the index from code does not emit the box's activated signal, so
  // the handler is called directly.
  form.ActionComboBox()->setCurrentIndex(1);
  form.ActionComboBoxChange();
  EXPECT_FALSE(model.Entries()[0].Update);
  // An unmatched entry has no row to write to, so its Update is false before and after the action.
  EXPECT_FALSE(model.Entries()[2].Update);
  EXPECT_TRUE(model.Entries()[2].Unmatched);

  // The unmatched entry matched by hand to the row the picker gives.
  Picked = Track("/new/", "found.mp3", "C", "None", 102, 1000, 0, 0);
  // The earlier selection of rows 0 and 2 is cleared so that the pick concerns row 2 alone.
  form.List()->selectionModel()->clearSelection();
  form.List()->setCurrentIndex(model.index(2, 0));
  form.SelectTracksActionExecute();
  EXPECT_EQ(Asked, QStringList{QStringLiteral("None")});
  EXPECT_FALSE(model.Entries()[2].Unmatched);
  EXPECT_TRUE(model.Entries()[2].Update);
  EXPECT_EQ(form.MatchedItemsLabel()->text(), QStringLiteral("Number of unmatched items: 0"));

  form.UpdateTagsCheckBox()->setChecked(false);
  form.accept();
  ASSERT_EQ(form.result(), QDialog::Accepted);
  // accept only closes the form with its result; the rows are written here.
  form.ProcessResult();
  // The first entry was set to "Leave": its row keeps its values; the picked one got the file's.
  EXPECT_EQ(Con.Scalar(QStringLiteral("SELECT PlayCounter FROM tblDetail WHERE filename = 'more.mp3'")).toInt(), 1);
  EXPECT_EQ(Con.Scalar(QStringLiteral("SELECT PlayCounter FROM tblDetail WHERE filename = 'found.mp3'")).toInt(), 0);
  EXPECT_TRUE(Con.Scalar(QStringLiteral("SELECT rating FROM tblDetail WHERE filename = 'found.mp3'")).isNull());
}

TEST_F(PlayDataWindowTest, TheExportRunsOnOkAndTheOptionsAreKept)
{
  Track("/m/", "a.mp3", "A", "T", 100, 1000, 100, 1);
  {
    TExportImportPlayDataForm form(nullptr, Context());
    // The form is never shown, so isVisible would be false in either case. isVisibleTo tells
    // whether the field would appear with the form.
    EXPECT_FALSE(form.DateTimePicker()->isVisibleTo(&form));
    // The export type serves as the index in the box, so the box's entries must keep the order of
    // the enum.
    form.ExportTypeComboBox()->setCurrentIndex(petSpecificMonth);
    EXPECT_TRUE(form.DateTimePicker()->isVisibleTo(&form));
    form.ExportTypeComboBox()->setCurrentIndex(petAllFiles);
    form.RecalculatePCNTCheckBox()->setChecked(true);
    form.ShowPathCheckBox()->setChecked(false);
    form.UpdateTagsCheckBox()->setChecked(true);
    form.accept();
    ASSERT_EQ(form.result(), QDialog::Accepted);
    form.ProcessResult();
  }
  EXPECT_TRUE(test::ReadAll(SaveAs).contains("<filename>/m/a.mp3</filename>"));
  // The first form is destroyed by now, so the three options can only come from what it stored.
  TExportImportPlayDataForm again(nullptr, Context());
  EXPECT_TRUE(again.RecalculatePCNTCheckBox()->isChecked());
  EXPECT_FALSE(again.ShowPathCheckBox()->isChecked());
  EXPECT_TRUE(again.UpdateTagsCheckBox()->isChecked());
}

TEST_F(PlayDataWindowTest, TheSubtrackPickerGroupsByAlbumAndFindsAlbumsAsTyped)
{
  {
    TSelectSubtrackForm empty(nullptr, Con);
    // An empty library gives an empty list, no OK and -1, the result for no subtrack.
    EXPECT_EQ(empty.List()->model()->rowCount(), 0);
    EXPECT_FALSE(empty.OKButton()->isEnabled());
    EXPECT_EQ(empty.GetResult(), -1);
  }
  // The subtracks below have no album of their own; the group comes from the file they belong to.
  const int loose = Track("/m/", "loose.mp3", "L", "Loose", 300, 1, 0, 0);
  const int mix = Track("/m/", "mix.mp3", "DJ", "Mix", 300, 1, 0, 0, QVariant(), "Beats");
  const int part = Track("", "", "Sub", "Part", 60, 0, 0, 0, mix);
  Track("", "", "Sub", "Other", 61, 0, 0, 0, loose);
  TSelectSubtrackForm form(nullptr, Con);
  const QAbstractItemModel *model = form.List()->model();
  // The subtrack of the file without an album stands above the first album's group.
  ASSERT_EQ(model->rowCount(), 2);
  EXPECT_EQ(model->index(0, 1).data().toString(), QStringLiteral("Other"));
  EXPECT_EQ(model->index(1, 0).data().toString(), QStringLiteral("Beats"));
  const QModelIndex group = model->index(1, 0);
  form.List()->setCurrentIndex(group);
  // A group is not a subtrack, so it cannot be confirmed. Its child can, and gives that row's id.
  EXPECT_FALSE(form.OKButton()->isEnabled());
  const QModelIndex child = model->index(0, 0, group);
  // A subtrack has no path, so this column shows that of its file.
  EXPECT_EQ(model->index(0, 4, group).data().toString(), QStringLiteral("/m/mix.mp3"));
  form.List()->setCurrentIndex(child);
  EXPECT_TRUE(form.OKButton()->isEnabled());
  EXPECT_EQ(form.GetResult(), part);
  // "be" finds "Beats": the start of the name is enough and case does not count. "Sub" is an
  // artist here, and the search looks at albums only.
  EXPECT_TRUE(form.SearchAlbum(QStringLiteral("be")));
  EXPECT_EQ(form.List()->currentIndex(), group);
  EXPECT_FALSE(form.SearchAlbum(QStringLiteral("Sub")));
}

} // namespace
} // namespace tavrin
