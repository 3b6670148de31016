// The "Album Sorting and Grouping" dialog over template files, offscreen: what it shows of a file is what OK
// writes back (read by the template loader and checked by xmllint), and the album browser's template menu lists
// the folder's templates with the active one checked.
#include "browser/albums/AlbumBrowserSortForm.h"

#include "browser/albums/AlbumBrowserViewFrame.h"
#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "database/browse/AlbumTranslators.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tavrin {
// Readable failures: the record's fields in order.
void PrintTo(const TAlbumBrowserTemplateRecord &r, std::ostream *os)
{
  *os << "{group " << r.GroupingField.toStdString() << (r.AscendingGrouping ? " asc" : " desc") << "; sort "
      << r.SortField1.toStdString() << (r.Ascending1 ? " asc, " : " desc, ") << r.SortField2.toStdString()
      << (r.Ascending2 ? " asc, " : " desc, ") << r.SortField3.toStdString() << (r.Ascending3 ? " asc" : " desc")
      << "; fields " << int(r.Field1) << int(r.Field2) << int(r.Field3) << int(r.Field4) << int(r.Field5)
      << int(r.Field6) << int(r.Field7) << int(r.Field8) << "; active " << r.ActiveField.toStdString() << "}";
}
} // namespace tavrin

namespace tavrin::test {
namespace {

// AGrouping is a column name, or empty for no grouping. The fields not assigned here keep the
// record's own initial values, and the assigned ones leave gaps (Field3, Field4, Field6, Field7),
// so a dialog that moved fields together would not give the same record back.
TAlbumBrowserTemplateRecord SortFormRecord(const char *AGrouping, bool AAscending)
{
  TAlbumBrowserTemplateRecord r;
  r.GroupingField = QLatin1String(AGrouping);
  r.AscendingGrouping = AAscending;
  // The name column, not tblAlbums.AlbumSortOrder, so this record comes back from the dialog
  // unchanged.
  r.SortField1 = QStringLiteral("tblAlbums.AlbumName");
  r.Ascending1 = true;
  r.SortField2 = QStringLiteral("tblAlbums.ReleaseYear");
  r.SortField3 = QString();
  r.Ascending3 = true;
  r.Field1 = avfArtist;
  r.Field2 = avfAlbum;
  r.Field5 = avfTracks;
  r.Field8 = avfAddedDate;
  r.ActiveField = QStringLiteral("tblAlbums.AlbumName");
  return r;
}

// The active template is a setting that outlives a test, so it is emptied before and after each
// one; otherwise a form would open on the template of an earlier test.
class AlbumBrowserSortFormTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    TTavrinTranslationEngine::SetInstance(&TestTranslation());
    FFolder = MakeTempDir(QStringLiteral("absort"));
    Glo()->Reg()->SetPREFS_ActiveAlbumBrowserTemplate(QString());
  }
  // Runs after a failed ASSERT too, so a path into this test's folder does not stay the active
  // one.
  void TearDown() override { Glo()->Reg()->SetPREFS_ActiveAlbumBrowserTemplate(QString()); }
  QString FFolder;
};

TEST_F(AlbumBrowserSortFormTest, ShowsATemplateAndOKWritesWhatItShows)
{
  // Three cases: grouped descending, no grouping, and the defaults, the only record here whose
  // first sort field is replaced below.
  const TAlbumBrowserTemplateRecord records[] = {
      SortFormRecord("tblAlbums.ReleaseYear", false), SortFormRecord("", true), TAlbumBrowserTemplateRecord::Defaults()};
  int n = 0;
  for (const TAlbumBrowserTemplateRecord &record : records) {
    const QString file = FFolder + QStringLiteral("/t%1.xml").arg(n++);
    // The description holds characters XML must escape; it has to come through this save and the
    // one by OK as it was.
    ASSERT_TRUE(TAlbumBrowserTemplate::SaveTemplate(file, QStringLiteral("Mine & <yours>"), record));
    // Set before the form is built, because the form takes its file from this setting.
    Glo()->Reg()->SetPREFS_ActiveAlbumBrowserTemplate(file);
    TAlbumBrowserSortForm form;
    EXPECT_EQ(form.ActiveFilename(), file);
    EXPECT_EQ(form.ActiveDescription(), "Mine & <yours>");
    TAlbumBrowserTemplateRecord shown = record;
    // A sort-order field shows (and is written back) as the name field it sorts.
    if (shown.SortField1 == QLatin1String("tblAlbums.AlbumSortOrder"))
      shown.SortField1 = QStringLiteral("tblAlbums.AlbumName");
    EXPECT_EQ(form.Collect(), shown) << file.toStdString();
    EXPECT_EQ(form.GroupingComboBox()->currentText(), TAlbumTableTranslator().GetTranslated(record.GroupingField));
    EXPECT_EQ(form.AscendingButton(0)->isChecked(), record.AscendingGrouping);

    // Changed in the dialog, written by OK, read back by the loader.
    form.GroupingComboBox()->setCurrentIndex(0);
    // The indexes count from 0: sort box 2 is SortField3 and field box 7 is Field8. The text must
    // match an entry of the box exactly, or the selection would stay as it was.
    form.SortComboBox(2)->setCurrentText(TAlbumColumnTranslator().GetTranslated(QStringLiteral("tblAlbums.AlbumArtist")));
    form.FieldComboBox(7)->setCurrentIndex(0);
    // Taken before OK as the reference for the file. The three checks after it show that the
    // changes reached the record; without them a dialog that ignored the boxes would still match
    // its own output.
    TAlbumBrowserTemplateRecord expected = form.Collect();
    EXPECT_TRUE(expected.GroupingField.isEmpty());
    EXPECT_EQ(expected.SortField3, "tblAlbums.AlbumArtist");
    EXPECT_EQ(expected.Field8, avfUndefined);
    ASSERT_TRUE(form.ApplyOK());
    // A fresh object, so the data compared comes from the file and not from the form.
    TAlbumBrowserTemplate back;
    back.LoadTemplate(file, true);
    EXPECT_EQ(back.GetData(), expected);
    EXPECT_EQ(back.Description(), "Mine & <yours>");
    QByteArray err;
    EXPECT_EQ(RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}, nullptr, &err), 0) << err.constData();
    // OK wrote into the active file and did not switch to another one.
    EXPECT_EQ(Glo()->Reg()->PREFS_ActiveAlbumBrowserTemplate(), file);
  }
}

TEST_F(AlbumBrowserSortFormTest, WithoutATemplateItShowsTheDefaultsAndOKMakesOneInTheTemplateFolder)
{
  TAlbumBrowserSortForm form;
  // Before OK this is a bare name; OK turns it into a full path in the template folder and makes
  // that the active template.
  EXPECT_EQ(form.ActiveFilename(), "default.xml");
  EXPECT_EQ(form.ActiveDescription(), "Default");
  TAlbumBrowserTemplateRecord defaults = TAlbumBrowserTemplateRecord::Defaults();
  // Guards the next line: with another default sort field the replacement would prove nothing.
  ASSERT_EQ(defaults.SortField1, "tblAlbums.AlbumSortOrder");
  defaults.SortField1 = QStringLiteral("tblAlbums.AlbumName");
  EXPECT_EQ(form.Collect(), defaults) << "the default sort shown as the album name, not dropped";
  ASSERT_TRUE(form.ApplyOK());
  const QString made = Glo()->Reg()->PREFS_ActiveAlbumBrowserTemplate();
  EXPECT_TRUE(made.endsWith(QStringLiteral("/default.xml"))) << made.toStdString();
  EXPECT_TRUE(made.startsWith(Glo()->GetAlbumBrowserTemplatesPath()));
  TAlbumBrowserTemplate back;
  back.LoadTemplate(made, true);
  EXPECT_EQ(back.GetData(), defaults);
  // The file lies in the shared template folder, not in FFolder, and would otherwise turn up in
  // later template lists.
  QFile::remove(made);
}

TEST_F(AlbumBrowserSortFormTest, OpensWithoutAnEventLoopOfItsOwnAndTellsWhetherOKWasPressed)
{
  QList<bool> answers;
  // The call returns while the dialog is still open, and the answer comes later through the
  // callback. The callback holds a reference to answers, which must therefore outlive the form.
  TAlbumBrowserSortForm *form = TAlbumBrowserSortForm::ChangeAlbumBrowserSort(nullptr, [&](bool AChanged) { answers << AChanged; });
  ASSERT_TRUE(form->isVisible());
  EXPECT_TRUE(form->OKButton()->isDefault());
  // The form deletes itself once closed, from the event loop that wait() runs, so the spy is
  // attached before reject() and the pointer is not used after the wait.
  QSignalSpy gone(form, &QObject::destroyed);
  form->reject();
  ASSERT_TRUE(gone.wait(5000));
  // Exactly one answer: a cancelled dialog reports false once.
  EXPECT_EQ(answers, QList<bool>{false});
}

TEST_F(AlbumBrowserSortFormTest, TheBrowsersTemplateMenuListsTheFolderWithTheActiveChecked)
{
  const QString folder = Glo()->GetAlbumBrowserTemplatesPath();
  QDir().mkpath(folder);
  const QString first = folder + QStringLiteral("/menu-a.xml"), second = folder + QStringLiteral("/menu-b.xml");
  ASSERT_TRUE(TAlbumBrowserTemplate::SaveTemplate(first, QStringLiteral("By year"), SortFormRecord("tblAlbums.ReleaseYear", true)));
  ASSERT_TRUE(TAlbumBrowserTemplate::SaveTemplate(second, QStringLiteral("Rock & Roll"), SortFormRecord("", true)));
  // The manager is shared and holds the list it last read, so it reads the folder again after the
  // files are written and before the menu is built.
  TAlbumBrowserTemplateManager::GetInstance().ReadTemplates();
  Glo()->Reg()->SetPREFS_ActiveAlbumBrowserTemplate(second);
  auto view = TTavrinAbstractBrowserSubViewFrame::CreateView<TAlbumBrowserViewFrame>(false);
  view->BuildTemplateMenus();
  QStringList items;
  // Each action becomes one string, "-" for a separator and " *" added when checked, so the active
  // template reads "Rock && Roll *". The ampersand is doubled because a single one in an action's
  // text marks a shortcut key.
  for (QAction *a : view->TemplatesMenu()->actions())
    items << (a->isSeparator() ? QStringLiteral("-") : a->text() + (a->isChecked() ? QStringLiteral(" *") : QString()));
  // The command, the separator and the two templates make four; the folder may hold others, so
  // only the first two places are fixed.
  EXPECT_TRUE(items.size() >= 4) << items.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(items.value(0), "Customize...");
  EXPECT_EQ(items.value(1), "-");
  EXPECT_TRUE(items.contains(QStringLiteral("By year")));
  EXPECT_TRUE(items.contains(QStringLiteral("Rock && Roll *"))) << items.join(QLatin1Char('|')).toStdString();
  view.reset();
  QFile::remove(first);
  QFile::remove(second);
  // Read once more after the removal, or the shared list would go on naming the two deleted files.
  TAlbumBrowserTemplateManager::GetInstance().ReadTemplates();
}

} // namespace
} // namespace tavrin::test
