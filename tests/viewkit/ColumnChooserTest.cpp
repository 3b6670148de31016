// The column chooser: loading a template (ids in another letter case), moving, checking and sizing rows, saving,
// "Load..." and "Save...", Cancel that stores nothing, and the search by display name.

#include "viewkit/columns/ColumnChooserForm.h"

#include "tracklists/TemplateTestFiles.h"
#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "viewkit/columns/ColumnChooserTesting.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

namespace tavrin::test {
namespace {

// GoogleTest builds a new fixture for each test, so each one gets its own folder and template file
// and may overwrite them freely.
class ColumnChooserTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    TestTranslation();
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
    // folder to write to.
    ASSERT_TRUE(FDir.isValid());
    FFile = FDir.filePath("Columns.xml");
    // Each row has a purpose: an ordinary column, an id in unusual letter case that is also
    // hidden, a second ordinary column, and an id the column set does not know. The stored display
    // names are all "x", so a dialog that read them from the file would be noticed. The
    // description holds an escaped ampersand.
    Write(FFile, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
                 "<ColumnsTemplate id=\"#z9_columns_dbe\" description=\"Mine &amp; yours\" version=\"3.8\">\r\n"
                 "<column name=\"cn_artist\" displayname=\"x\" width=\"160\" visible=\"1\"/>\r\n"
                 "<column name=\"cn_LASTPLAYED\" displayname=\"x\" width=\"90\" visible=\"0\"/>\r\n"
                 "<column name=\"cn_title\" displayname=\"x\" width=\"170\" visible=\"1\"/>\r\n"
                 "<column name=\"cn_nonsense\" displayname=\"x\" width=\"30\" visible=\"1\"/>\r\n"
                 "</ColumnsTemplate>\r\n");
  }
  // The hooks are shared by the whole process, and LoadAndSaveStoredTemplates installs lambdas
  // that refer to its local variables. Clearing them here keeps later tests from calling into
  // variables that are gone.
  void TearDown() override { SetColumnChooserTemplateDialogs({}); }

  static void Write(const QString &APath, const QByteArray &ABytes) { WriteTemplateFile(APath, ABytes); }
  static QByteArray Read(const QString &APath) { return ReadAll(APath); }
  static TColumnTemplate Load(const QString &APath) { return LoadTemplateFile(APath); }
  // Selects through the selection model, as the dialog's actions and width field follow the
  // selection. The Rows flag extends the one index to its whole row, and ClearAndSelect drops the
  // previous row. The current index is not moved.
  static void Select(TSelectColumnsDialogBaseForm &ADialog, int ARow)
  {
    ADialog.Tree()->selectionModel()->select(ADialog.Tree()->model()->index(ARow, 1),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  static QStringList Ids(const TSelectColumnsDialogBaseForm &ADialog)
  {
    QStringList ids;
    for (const auto &row : ADialog.Rows())
      ids << row.ColumnId;
    return ids;
  }

  // Removes the folder and its files when the fixture is destroyed.
  QTemporaryDir FDir;
  QString FFile;
};

TEST_F(ColumnChooserTest, LoadsNamesFromTheColumnSetWhateverTheLetterCase)
{
  std::unique_ptr<TSelectColumnsDialogBaseForm> dlg(TSelectColumnsDialogBaseForm::CreateWithFilename(nullptr, cttDBE, FFile));
  // The dialog registers itself while it exists; the check at the end of the test expects the
  // pointer to be cleared once the dialog is deleted.
  EXPECT_EQ(TSelectColumnsDialogBaseForm::Instance(), dlg.get());
  EXPECT_EQ(dlg->objectName(), "SelectColumnsDialogBaseForm");
  EXPECT_EQ(dlg->windowTitle(), "Change Columns");
  EXPECT_EQ(dlg->Description(), "Mine & yours");
  EXPECT_EQ(dlg->TemplateLabel()->text(), "Mine & yours");
  const auto rows = dlg->Rows();
  // An ASSERT, because the checks below index into the rows.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].DisplayName, "Artist");
  EXPECT_EQ(rows[1].DisplayName, "Last Played");  // the file's stored names are not used
  EXPECT_EQ(rows[1].ColumnId, "cn_LASTPLAYED");
  EXPECT_FALSE(rows[1].Visible);
  // An unknown column keeps its row with an empty name, so saving writes it back and the count
  // stays at four.
  EXPECT_EQ(rows[3].DisplayName, QString());  // unknown to the set
  // Column 2 of the model holds the width and column 0 the check mark.
  EXPECT_EQ(dlg->Tree()->model()->data(dlg->Tree()->model()->index(0, 2)).toInt(), 160);
  EXPECT_EQ(dlg->Tree()->model()->data(dlg->Tree()->model()->index(1, 0), Qt::CheckStateRole).toInt(), Qt::Unchecked);

  // Saving keeps the file's spelling of the ids.
  dlg->SaveColumnTemplate(QString());
  const TColumnTemplate saved = Load(FFile);
  ASSERT_EQ(saved.Count(), 4);
  EXPECT_EQ(saved.Item(1).ColumnName, "cn_LASTPLAYED");
  EXPECT_EQ(saved.Item(1).DisplayName, "Last Played");
  // The save above passed a null description, which keeps the loaded one and does not blank it.
  EXPECT_EQ(saved.Description(), "Mine & yours");
  EXPECT_EQ(saved.Signature(), "#z9_columns_dbe");
  dlg.reset();
  EXPECT_EQ(TSelectColumnsDialogBaseForm::Instance(), nullptr);
}

// One dialog is used throughout, so each step starts from the order left by the one before. The
// unknown column is followed from row 3 up to row 0, then back down to row 1, where it gets its
// width.
TEST_F(ColumnChooserTest, MovesChecksAndWidths)
{
  std::unique_ptr<TSelectColumnsDialogBaseForm> dlg(TSelectColumnsDialogBaseForm::CreateWithFilename(nullptr, cttDBE, FFile));
  Select(*dlg, 0);
  EXPECT_FALSE(dlg->UpAction()->isEnabled());
  EXPECT_TRUE(dlg->DownAction()->isEnabled());
  EXPECT_TRUE(dlg->WidthEdit()->isEnabled());
  EXPECT_EQ(dlg->WidthEdit()->value(), 160);
  Select(*dlg, 3);
  EXPECT_TRUE(dlg->UpAction()->isEnabled());
  EXPECT_FALSE(dlg->DownAction()->isEnabled());

  dlg->UpAction()->trigger();
  EXPECT_EQ(Ids(*dlg), QStringList({"cn_artist", "cn_LASTPLAYED", "cn_nonsense", "cn_title"}));
  dlg->UpAction()->trigger();
  dlg->UpAction()->trigger();
  // Two more triggers without a new selection move the same row, from 2 to 0. This works because
  // the selection travels with the row.
  EXPECT_EQ(Ids(*dlg), QStringList({"cn_nonsense", "cn_artist", "cn_LASTPLAYED", "cn_title"}));
  EXPECT_FALSE(dlg->UpAction()->isEnabled());  // the selection followed the row to the top
  dlg->DownAction()->trigger();
  EXPECT_EQ(Ids(*dlg), QStringList({"cn_artist", "cn_nonsense", "cn_LASTPLAYED", "cn_title"}));

  // The width of the selected row.
  dlg->WidthEdit()->setValue(77);
  // Row 1 is now cn_nonsense, and the new width reaches the row at once, without a save.
  EXPECT_EQ(dlg->Rows()[1].Width, 77);
  // Nothing selected: no width to change.
  dlg->Tree()->selectionModel()->clearSelection();
  EXPECT_FALSE(dlg->WidthEdit()->isEnabled());

  dlg->AllAction()->trigger();
  for (const auto &row : dlg->Rows())
    EXPECT_TRUE(row.Visible);
  // Every row unchecked and saved: a template with every column hidden.
  dlg->NoneAction()->trigger();
  dlg->SaveColumnTemplate(dlg->Description());
  const TColumnTemplate saved = Load(FFile);
  ASSERT_EQ(saved.Count(), 4);
  for (const TColumnItem &item : saved.Items())
    EXPECT_FALSE(item.Visible) << item.ColumnName.toStdString();
  // Hidden rows keep their place and width in the file, so showing a column again restores both.
  EXPECT_EQ(saved.Item(1).ColumnName, "cn_nonsense");
  EXPECT_EQ(saved.Item(1).Width, 77);
}

TEST_F(ColumnChooserTest, CancelStoresNothing)
{
  // The raw bytes are compared, so even a rewrite with the same rows but other formatting would
  // count as a change.
  const QByteArray before = Read(FFile);
  {
    std::unique_ptr<TSelectColumnsDialogBaseForm> dlg(TSelectColumnsDialogBaseForm::CreateWithFilename(nullptr, cttDBE, FFile));
    dlg->show();
    Select(*dlg, 2);
    dlg->UpAction()->trigger();
    dlg->NoneAction()->trigger();
    // Escape goes through the dialog's own key handling and rejects it, as a user's cancel would.
    // The dialog is destroyed before the file is read again, so a write on closing would be caught
    // too.
    QTest::keyClick(dlg.get(), Qt::Key_Escape);
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
  }
  EXPECT_EQ(Read(FFile), before);
}

TEST_F(ColumnChooserTest, LoadAndSaveStoredTemplates)
{
  const QString other = FDir.filePath("Other.xml");
  Write(other, "<ColumnsTemplate id=\"#z9_columns_dbe\" description=\"Other\" version=\"3.8\">"
               "<column name=\"cn_genre\" displayname=\"G\" width=\"99\" visible=\"1\"/></ColumnsTemplate>");
  const QString stored = FDir.filePath("Stored.xml");
  TTemplateType asked = ttUndefined;
  SetColumnChooserTemplateDialogs({[&](TTemplateType AKind, QString &AFile, QString &) {
                                     asked = AKind;
                                     AFile = other;
                                     return int(QDialog::Accepted);
                                   },
                                   [&](TTemplateType AKind, QString &AFile, QString &ADescription) {
                                     asked = AKind;
                                     AFile = stored;
                                     // Cyrillic letters do not fit in Latin-1, so the description
                                     // survives the save and reload only if the file is written in
                                     // a wider encoding.
                                     ADescription = QStringLiteral("Сохранённый");
                                     return int(QDialog::Accepted);
                                   }});
  std::unique_ptr<TSelectColumnsDialogBaseForm> dlg(TSelectColumnsDialogBaseForm::CreateWithFilename(nullptr, cttAlbumDetails, FFile));
  dlg->LoadAction()->trigger();
  EXPECT_EQ(asked, ttAlbumDetailColumns);
  // Loading also switches the dialog to the chosen file; without a "Save..." in between, that file
  // would be the target of the next save.
  EXPECT_EQ(dlg->ColumnsFilename(), other);
  EXPECT_EQ(Ids(*dlg), QStringList({"cn_genre"}));
  EXPECT_EQ(dlg->TemplateLabel()->text(), "Other");

  dlg->SaveAction()->trigger();
  EXPECT_EQ(dlg->ColumnsFilename(), stored);
  EXPECT_EQ(dlg->TemplateLabel()->text(), QStringLiteral("Сохранённый"));
  TColumnTemplate saved = Load(stored);
  EXPECT_EQ(saved.Description(), QStringLiteral("Сохранённый"));
  // The signature follows the kind the dialog was opened with, cttAlbumDetails, and not the
  // "#z9_columns_dbe" of the file the rows came from.
  EXPECT_EQ(saved.Signature(), "#z9_columns_ad");
  ASSERT_EQ(saved.Count(), 1);
  // A later OK writes the rows again to that same file.
  dlg->NoneAction()->trigger();
  dlg->SaveColumnTemplate(dlg->Description());
  saved = Load(stored);
  EXPECT_FALSE(saved.Item(0).Visible);
  // The template that was loaded still has its column visible, so the later save went to the
  // stored file alone.
  EXPECT_EQ(Load(other).Item(0).Visible, true);

  // A cancelled load changes nothing.
  SetColumnChooserTemplateDialogs({[](TTemplateType, QString &, QString &) { return int(QDialog::Rejected); }, {}});
  dlg->LoadAction()->trigger();
  EXPECT_EQ(dlg->ColumnsFilename(), stored);
}

TEST_F(ColumnChooserTest, UnreadableFileGivesAnEmptyList)
{
  // Replaces the file from SetUp before the dialog reads it. The text is well-formed XML but lacks
  // the attributes of a template, and its one column must not turn up as a half-filled row.
  Write(FFile, "<ColumnsTemplate><column name=\"cn_artist\"/></ColumnsTemplate>");
  std::unique_ptr<TSelectColumnsDialogBaseForm> dlg(TSelectColumnsDialogBaseForm::CreateWithFilename(nullptr, cttDBE, FFile));
  EXPECT_EQ(dlg->Tree()->ItemCount(), 0);
  // With no rows there is no selection, and neither direction has anything to move.
  EXPECT_FALSE(dlg->UpAction()->isEnabled());
  EXPECT_FALSE(dlg->DownAction()->isEnabled());
}

// FindRow compares from the start of the name, ignoring case, and returns -1 when nothing matches.
// "Titles of all" finds "Title" because just the first five letters are compared.
TEST_F(ColumnChooserTest, SearchByDisplayName)
{
  std::unique_ptr<TSelectColumnsDialogBaseForm> dlg(TSelectColumnsDialogBaseForm::CreateWithFilename(nullptr, cttDBE, FFile));
  const TColumnChooserTree &tree = *dlg->Tree();
  EXPECT_EQ(tree.FindRow("la", 0), 1);
  EXPECT_EQ(tree.FindRow("TITLE", 0), 2);
  EXPECT_EQ(tree.FindRow("Titles of all", 0), 2);  // compared over the shorter of the two
  // The search passes row 2, "Title", and row 3, whose name is empty, then wraps to "Artist" in
  // row 0. The empty name has to be skipped: compared over zero letters it would match any text.
  EXPECT_EQ(tree.FindRow("a", 2), 0);              // from the row on, and round
  EXPECT_EQ(tree.FindRow("zz", 0), -1);
  EXPECT_EQ(tree.FindRow("", 0), -1);
  dlg->show();
  dlg->Tree()->setFocus();
  // Typing in the focused tree moves the current row, so the check reads currentIndex and not the
  // selection.
  QTest::keyClicks(dlg->Tree(), "tit");
  EXPECT_EQ(dlg->Tree()->currentIndex().row(), 2);
}

} // namespace
} // namespace tavrin::test
