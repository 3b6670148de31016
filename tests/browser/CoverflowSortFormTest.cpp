// "Coverflow Sorting": the first use shows the default order and OK writes "default.xml" in the templates folder
// and makes it the active template; an active template shows its stored fields unconverted and reads back what
// the controls hold (an empty entry an empty field); Cancel changes nothing. xmllint checks the written file.

#include "browser/coverflow/CoverflowSortForm.h"

#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "foundation/Paths.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrin::test {
namespace {

// Each test starts as a first use, because SetUp clears the active template setting and deletes
// default.xml. Two tests open the form through ChangeCoverflowSort and end it with accept or
// reject, then wait for the callback; the third builds the form itself and calls FillLists and
// StoreActive directly. The setting and the session flag are shared by the whole process, so
// TearDown resets both, even after a failed ASSERT has ended a test early.
class CoverflowSortForm : public ::testing::Test
{
protected:
  void SetUp() override
  {
    TestTranslation();
    Glo()->Reg()->SetPREFS_ActiveCoverflowTemplate(QString());
    FDefault = paths::Join(Glo()->GetCoverflowTemplatesPath(), QStringLiteral("default.xml"));
    QFile::remove(FDefault);
  }
  void TearDown() override
  {
    Glo()->Reg()->SetPREFS_ActiveCoverflowTemplate(QString());
    QFile::remove(FDefault);
    TTavrinSession::GetInstance()->SetUseSortOrder(false);
  }
  QString FDefault;
};

TEST_F(CoverflowSortForm, FirstUseShowsTheDefaultsAndOkWritesDefaultXml)
{
  // Starts as the opposite of the expected answer, so the check can pass only if the callback
  // really delivered true.
  bool answer = false;
  int calls = 0;
  TCoverflowSortForm *form = TCoverflowSortForm::ChangeCoverflowSort(nullptr, [&](bool AOk) {
    answer = AOk;
    ++calls;
  });
  EXPECT_EQ(form->SortComboBox(0)->currentText(), "Album");
  // Entry 0 is a choice the user can make to clear a level; it is not the same as index -1 below,
  // where nothing is chosen.
  EXPECT_EQ(form->SortComboBox(0)->itemText(0), "") << "an empty entry comes first";
  EXPECT_TRUE(form->AscRadioButton(0)->isChecked());
  EXPECT_EQ(form->SortComboBox(1)->currentIndex(), -1);
  EXPECT_EQ(form->SortComboBox(2)->currentIndex(), -1);
  EXPECT_TRUE(form->ArtistAlbumRadioButton()->isChecked());
  EXPECT_EQ(form->ActiveFilename(), FDefault);
  EXPECT_EQ(form->ActiveDescription(), "Default");
  // The second level set, then OK.
  form->SortComboBox(1)->setCurrentText(QStringLiteral("Release Year"));
  form->DescRadioButton(1)->setChecked(true);
  form->AlbumArtistRadioButton()->setChecked(true);
  form->accept();
  // Works whether the callback runs inside accept or later from the event loop. Counting the calls
  // also shows a second one if it comes before the check.
  ASSERT_TRUE(QTest::qWaitFor([&] { return calls == 1; }, 5000));
  EXPECT_TRUE(answer);
  EXPECT_EQ(Glo()->Reg()->PREFS_ActiveCoverflowTemplate(), FDefault);
  EXPECT_EQ(RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), FDefault}), 0);
  TCoverflowTemplate saved;
  // Passing true reads the fields as they stand in the file, whatever the session's sort-order
  // flag says.
  saved.LoadTemplate(FDefault, true);
  // Members not set here keep the record's own initial values, so SortField3 is expected to be
  // empty.
  TCoverflowTemplateRecord expected;
  expected.SortField1 = QStringLiteral("tblAlbums.AlbumName");
  expected.Ascending1 = true;
  expected.SortField2 = QStringLiteral("tblAlbums.ReleaseYear");
  expected.Ascending2 = false;
  expected.Ascending3 = false;  // the default's empty third field is descending
  expected.DisplayMode = 1;
  const TCoverflowTemplateRecord got = saved.GetData();
  EXPECT_EQ(got, expected) << got.SortField1.toStdString() << "|" << got.SortField2.toStdString() << "|"
                           << got.SortField3.toStdString() << "|" << got.Ascending1 << got.Ascending2
                           << got.Ascending3 << got.DisplayMode;
  EXPECT_EQ(saved.Description(), "Default");
}

TEST_F(CoverflowSortForm, ActiveTemplateShowsItsFieldsUnconvertedAndAnEmptyEntrySavesAnEmptyField)
{
  const QString file = MakeTempDir(QStringLiteral("cfs")) + QStringLiteral("/mine.xml");
  TCoverflowTemplateRecord stored;
  stored.SortField1 = QStringLiteral("tblAlbums.AlbumArtist");
  // Upper case on purpose: the form has to find the entry "Album" without regard to letter case.
  stored.SortField2 = QStringLiteral("TBLALBUMS.ALBUMNAME");
  stored.Ascending2 = true;
  stored.DisplayMode = 1;
  ASSERT_TRUE(TCoverflowTemplate::SaveTemplate(file, QStringLiteral("Mine"), stored));
  // Has to be set before FillLists, which fills the controls from the active template.
  Glo()->Reg()->SetPREFS_ActiveCoverflowTemplate(file);
  // The view would read the album name as its sort-order field; the window shows what is stored.
  TTavrinSession::GetInstance()->SetUseSortOrder(true);

  // Built without ChangeCoverflowSort, so there is no callback and the test calls the loading and
  // storing steps itself.
  TCoverflowSortForm form;
  form.FillLists();
  EXPECT_EQ(form.SortComboBox(0)->currentText(), "Album Artist");
  EXPECT_TRUE(form.DescRadioButton(0)->isChecked());
  EXPECT_EQ(form.SortComboBox(1)->currentText(), "Album");
  EXPECT_TRUE(form.AscRadioButton(1)->isChecked());
  EXPECT_TRUE(form.AlbumArtistRadioButton()->isChecked());
  EXPECT_EQ(form.ActiveDescription(), "Mine");

  // Index 0 is the empty entry, so storing must write an empty second field and leave the first
  // field and the description as they were.
  form.SortComboBox(1)->setCurrentIndex(0);
  ASSERT_TRUE(form.StoreActive());
  TCoverflowTemplate saved;
  saved.LoadTemplate(file, true);
  EXPECT_EQ(saved.GetData().SortField1, QStringLiteral("tblAlbums.AlbumArtist"));
  EXPECT_TRUE(saved.GetData().SortField2.isEmpty());
  EXPECT_EQ(saved.Description(), "Mine");
}

TEST_F(CoverflowSortForm, CancelChangesNothing)
{
  int calls = 0;
  // Starts true, so only a callback that reports false satisfies the check below.
  bool answer = true;
  TCoverflowSortForm *form = TCoverflowSortForm::ChangeCoverflowSort(nullptr, [&](bool AOk) {
    answer = AOk;
    ++calls;
  });
  // A change is made first; otherwise the test could not tell a discarded choice from one never
  // made.
  form->SortComboBox(0)->setCurrentText(QStringLiteral("Publisher"));
  form->reject();
  ASSERT_TRUE(QTest::qWaitFor([&] { return calls == 1; }, 5000));
  EXPECT_FALSE(answer);
  // Both places OK writes to are checked: the setting stays empty and no file appears.
  EXPECT_TRUE(Glo()->Reg()->PREFS_ActiveCoverflowTemplate().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(FDefault));
}

} // namespace
} // namespace tavrin::test
