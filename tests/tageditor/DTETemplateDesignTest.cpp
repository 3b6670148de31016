// The tag editor template designer's model: the built-in default loaded (converted first) with its unused fields
// sorted, saving right after loading, tab ids of new tabs (also after a delete), tab moves that keep each tab's
// fields, fields added to an empty tab, Remove All on one tab, the only tab kept, empty and repeated tab names
// refused, and saves read back by xmllint and our reader with "&" in names. The dialog offscreen (a repeated
// tab name refused, fields added, OK writing the template) and on a virtual display with its screenshot, kept when
// TAVRIN_DESIGNER_SCREENSHOT names a file (docs/screenshots/tag-editor-template.png).
#include "tageditor/designer/DTETemplateDesign.h"
#include "common/TestSupport.h"
#include "tageditor/designer/TagEditorAdjustTemplateForm.h"

#include "TagEditorGalleryRun.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "ui/forms/MessageBoxesTesting.h"

#include "tageditor/DTETemplate.h"

#include <QComboBox>
#include <QFile>
#include <QListView>
#include <QPushButton>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace Qt::StringLiterals;

namespace {

// Every test starts from its own copy of the built-in default in a temporary folder, already
// loaded into FDesign, so tests can save over FFile without affecting each other.
class DTETemplateDesignTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(FDir.isValid());
    FFile = FDir.filePath(u"default.xml"_s);
    QFile f(FFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(TDTETemplate::DefaultTemplate());
    // Closed before Load, which opens the file by name and could otherwise miss bytes still in the
    // buffer.
    f.close();
    FDesign.Load(FFile);
  }
  QStringList Keys(const std::vector<TDTEDesignField> &AFields) const
  {
    QStringList keys;
    for (const TDTEDesignField &f : AFields)
      keys << f.Key;
    return keys;
  }
  // Filters by tab id, not by position in Tabs(): in the default, position 2 holds id 3. The order
  // of ActiveFields is kept, so lists taken before and after a move can be compared directly.
  QStringList TabKeys(int ATabId) const
  {
    QStringList keys;
    for (const TDTEDesignField &f : FDesign.ActiveFields())
      if (f.TabId == ATabId)
        keys << f.Key;
    return keys;
  }

  QTemporaryDir FDir;
  QString FFile;
  TDTETemplateDesign FDesign;
};

TEST_F(DTETemplateDesignTest, TheDefaultLoadsConvertedWithItsUnusedFieldsSortedAndSavesTheSame)
{
  // The version is read from the file, not the model: Load has rewritten the default on disk.
  EXPECT_EQ(TDTETemplateManager::GetVersion(FFile), u"3.4"_s);
  ASSERT_EQ(FDesign.Tabs().size(), 6u);
  QStringList unused = Keys(FDesign.UnusedFields());
  // TCUST1 and TCUST5 are not in the built-in text. They are here because the conversion appends
  // them.
  for (const char *key : {"TBIO", "TFDT", "TOWN", "TMULTXXX", "TCUST1", "TCUST5"})
    EXPECT_TRUE(unused.contains(QString::fromLatin1(key))) << key;
  for (size_t i = 1; i < FDesign.UnusedFields().size(); ++i)
    EXPECT_LE(QString::localeAwareCompare(FDesign.UnusedFields()[i - 1].DisplayName, FDesign.UnusedFields()[i].DisplayName), 0);

  // Read after Load has converted the file, so the comparison below covers only what Save does.
  const TDTETemplate before = TDTETemplate::LoadDTETemplate(FFile);
  const QString saved = FDir.filePath(u"again.txt"_s);
  FDesign.Save(saved, u"Again"_s);
  EXPECT_EQ(FDesign.ActiveTemplate(), FDir.filePath(u"again.xml"_s));  // the extension is ".xml"
  const TDTETemplate after = TDTETemplate::LoadDTETemplate(FDesign.ActiveTemplate());
  ASSERT_EQ(after.Tabs.size(), before.Tabs.size());
  for (size_t i = 0; i < after.Tabs.size(); ++i)
    EXPECT_EQ(after.Tabs[i].Name, before.Tabs[i].Name);
  // The used fields, tab by tab in order, with Order counted from 0 per tab; the unused ones after them.
  QStringList usedBefore, usedAfter;
  // Key and tab are joined, so a field that changes its tab no longer matches: "TITL@1" is not
  // "TITL@2".
  for (const TDTEField &f : before.Fields)
    if (f.InUseValue() == 1)
      usedBefore << f.ControlName + u'@' + f.Tab;
  bool unusedSeen = false;
  QMap<QString, int> nextOrder;
  for (const TDTEField &f : after.Fields) {
    if (f.InUseValue() == 1) {
      EXPECT_FALSE(unusedSeen) << f.ControlName.toStdString();
      usedAfter << f.ControlName + u'@' + f.Tab;
      // A tab not met before starts at 0 in the map, so the first field of each tab must have
      // Order 0, the next 1, without gaps.
      EXPECT_EQ(f.OrderValue(), nextOrder[f.Tab]++);
    } else {
      unusedSeen = true;
      EXPECT_EQ(f.TabValue(), -1);
    }
  }
  // Both lists are sorted because only the pairs of field and tab must agree here. A lost or
  // doubled field still shows, as repeats are kept.
  std::sort(usedBefore.begin(), usedBefore.end());
  QStringList sortedAfter = usedAfter;
  std::sort(sortedAfter.begin(), sortedAfter.end());
  EXPECT_EQ(sortedAfter, usedBefore);
}

TEST_F(DTETemplateDesignTest, NewTabsTakeTheFirstFreeIdFromTheirPlaceAndBadNamesAreRefused)
{
  ASSERT_TRUE(FDesign.NewTab(u"Seventh"_s));
  EXPECT_EQ(FDesign.Tabs().back().Id, 7);
  // SelectedTab is a position counted from 0, while ids count from 1: the seventh tab is at 6 with
  // id 7.
  EXPECT_EQ(FDesign.SelectedTab(), 6);
  EXPECT_TRUE(FDesign.VisibleFields().empty());
  ASSERT_TRUE(FDesign.DeleteTab(6));

  const QString third = FDesign.Tabs()[2].Name;
  // Taken before the delete, which moves these fields to the unused list. The check that there are
  // some keeps the loop below from passing without testing anything.
  const QStringList thirdKeys = TabKeys(3);
  ASSERT_FALSE(thirdKeys.isEmpty());
  ASSERT_TRUE(FDesign.DeleteTab(2));  // the tab with id 3
  EXPECT_EQ(FDesign.SelectedTab(), 4);  // the last tab
  for (const QString &key : thirdKeys)
    EXPECT_TRUE(Keys(FDesign.UnusedFields()).contains(key)) << key.toStdString();
  ASSERT_TRUE(FDesign.NewTab(u"Again"_s));
  // Ids 1, 2, 4, 5 and 6 are in use at this point, so the first free one from there on is 7.
  EXPECT_EQ(FDesign.Tabs().back().Id, 7);  // the search starts at position 5: 3 is not used again

  EXPECT_FALSE(FDesign.NewTab(QString()));
  EXPECT_FALSE(FDesign.NewTab(u"  "_s));
  EXPECT_FALSE(FDesign.NewTab(FDesign.Tabs()[0].Name));
  EXPECT_FALSE(FDesign.RenameTab(0, FDesign.Tabs()[1].Name));
  // A name counts as repeated only when another tab has it.
  EXPECT_TRUE(FDesign.RenameTab(0, FDesign.Tabs()[0].Name));  // its own name
  EXPECT_TRUE(FDesign.RenameTab(0, u"Main & more"_s));
  // Renaming leaves the id alone. Fields refer to their tab by id, so they stay on it.
  EXPECT_EQ(FDesign.Tabs()[0].Id, 1);
  EXPECT_NE(third, QString());
}

TEST_F(DTETemplateDesignTest, TheOnlyTabStaysAndRemoveAllTakesOneTabsFields)
{
  const QStringList tab1 = TabKeys(1);
  // Position 1 is the tab with id 2, so TabKeys(2) must become empty and TabKeys(1) stay as it
  // was.
  FDesign.SelectTab(1);
  FDesign.RemoveAll();
  EXPECT_TRUE(TabKeys(2).isEmpty());
  EXPECT_EQ(TabKeys(1), tab1);
  // The remaining tabs move down after each delete, so position 0 is always valid. The assertion
  // also ends the loop if a delete is refused.
  while (FDesign.Tabs().size() > 1)
    ASSERT_TRUE(FDesign.DeleteTab(0));
  EXPECT_FALSE(FDesign.DeleteTab(0));
  EXPECT_EQ(FDesign.Tabs().size(), 1u);

  // Fields added to an empty tab go to the end and are on it.
  FDesign.SelectTab(0);
  FDesign.RemoveAll();
  ASSERT_TRUE(FDesign.VisibleFields().empty());
  // Read before AddFields, which takes the field out of the unused list and leaves another one at
  // index 0.
  const QString first = FDesign.UnusedFields()[0].Key;
  FDesign.AddFields({0, 1});
  ASSERT_EQ(FDesign.VisibleFields().size(), 2u);
  // VisibleFields holds indexes into ActiveFields, not fields, hence the double lookup.
  EXPECT_EQ(FDesign.ActiveFields()[size_t(FDesign.VisibleFields()[0])].Key, first);
  FDesign.AddAll();
  EXPECT_TRUE(FDesign.UnusedFields().empty());
}

TEST_F(DTETemplateDesignTest, MovingATabKeepsItsFieldsAndFieldsMoveInOneBlock)
{
  const QString name1 = FDesign.Tabs()[0].Name, name2 = FDesign.Tabs()[1].Name;
  const QStringList fields1 = TabKeys(1), fields2 = TabKeys(2);
  FDesign.MoveTab(1, -1);
  EXPECT_EQ(FDesign.SelectedTab(), 0);
  EXPECT_EQ(FDesign.Tabs()[0].Name, name2);
  // Ids follow position: the moved tab takes id 1 and the other id 2, and the fields of both are
  // renumbered with them.
  EXPECT_EQ(FDesign.Tabs()[0].Id, 1);
  EXPECT_EQ(TabKeys(1), fields2);
  EXPECT_EQ(TabKeys(2), fields1);
  FDesign.Save(FFile, u"Moved"_s);
  const TDTETemplate saved = TDTETemplate::LoadDTETemplate(FFile);
  EXPECT_EQ(saved.Tabs[0].Name, name2);
  EXPECT_EQ(saved.Tabs[0].Id, u"1"_s);
  EXPECT_EQ(saved.FindField(fields2[0])->Tab, u"1"_s);

  // A copy of the indexes before the move, so they still name the old places afterwards.
  const std::vector<int> visible = FDesign.VisibleFields();
  ASSERT_GE(visible.size(), 3u);
  const QString a = FDesign.ActiveFields()[size_t(visible[1])].Key, b = FDesign.ActiveFields()[size_t(visible[2])].Key;
  // The result gives the new indexes of the moved fields. With visible fields at 0, 1 and 2,
  // moving 1 and 2 up returns 0 and 1, and the field from 0 ends up below the block.
  EXPECT_EQ(FDesign.MoveFields({visible[1], visible[2]}, -1), (std::vector<int>{visible[1] - 1, visible[2] - 1}));
  EXPECT_EQ(FDesign.ActiveFields()[size_t(visible[0])].Key, a);
  EXPECT_EQ(FDesign.ActiveFields()[size_t(visible[1])].Key, b);
  EXPECT_EQ(FDesign.MoveFields({0}, -1), (std::vector<int>{0}));  // not past the top
}

TEST_F(DTETemplateDesignTest, SavesWithAmpersandsAreWellFormedAndReadBack)
{
  ASSERT_TRUE(FDesign.RenameTab(0, u"Notes & Credits"_s));
  FDesign.Save(FFile, u"Mine & yours"_s);
  QFile f(FFile);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  // The text is escaped twice: the XML parser undoes one level and the template reader the other,
  // which gives back a plain "&".
  EXPECT_TRUE(bytes.contains("description=\"Mine &amp;amp; yours\""));
  EXPECT_TRUE(bytes.contains("name=\"Notes &amp;amp; Credits\""));
  // A second design object, so the names come from the file and not from memory.
  TDTETemplateDesign again;
  again.Load(FFile);
  EXPECT_EQ(again.Description(), u"Mine & yours"_s);
  EXPECT_EQ(again.Tabs()[0].Name, u"Notes & Credits"_s);
  // Asked only now, so the checks above run on machines without xmllint too.
  if (QStandardPaths::findExecutable(u"xmllint"_s).isEmpty())
    GTEST_SKIP() << "no xmllint";
  QProcess lint;
  lint.start(u"xmllint"_s, {u"--noout"_s, FFile});
  ASSERT_TRUE(lint.waitForFinished(30000));
  EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
}

TEST(TagEditorAdjustTemplateForm, ARepeatedTabNameIsRefusedAndOKWritesTheTemplate)
{
  TTagEditorAdjustTemplateForm form;
  const QString file = form.Design().ActiveTemplate();
  ASSERT_FALSE(file.isEmpty());
  EXPECT_EQ(form.TabsCombo()->count(), 6);
  QStringList told;
  // Records the text of each message in place of a dialog that would wait for a user.
  SetMessageInterceptor([&](const TMessageRequest &ARequest) {
    told << ARequest.Text;
    return TMessageAnswer{};
  });
  QString answer = form.TabsCombo()->itemText(0);
  // Stands in for the name prompt. It reads answer by reference, so changing that variable changes
  // what the next NewTab is given; returning true accepts the name.
  form.SetAskName([&](const QString &, QString &AName) {
    AName = answer;
    return true;
  });
  form.NewTab();
  ASSERT_EQ(told.size(), 1);
  EXPECT_EQ(form.TabsCombo()->count(), 6);
  answer = u"Extra & more"_s;
  form.NewTab();
  EXPECT_EQ(form.TabsCombo()->count(), 7);
  EXPECT_EQ(form.TabsCombo()->currentIndex(), 6);
  EXPECT_EQ(form.ActiveList()->model()->rowCount(), 0);
  form.UnusedList()->selectionModel()->select(form.UnusedList()->model()->index(0, 0), QItemSelectionModel::Select);
  // Noted before AddSelected, since the row leaves the unused list when its field is added.
  const QString added = form.UnusedList()->model()->index(0, 0).data().toString();
  form.AddSelected();
  ASSERT_EQ(form.ActiveList()->model()->rowCount(), 1);
  EXPECT_EQ(form.ActiveList()->model()->index(0, 0).data().toString(), added);
  form.findChild<QPushButton *>(u"OKButton"_s)->click();
  // The interceptor refers to the local list told, so it is removed before that goes out of scope.
  SetMessageInterceptor({});
  const TDTETemplate saved = TDTETemplate::LoadDTETemplate(file);
  ASSERT_EQ(saved.Tabs.size(), 7u);
  EXPECT_EQ(saved.Tabs[6].Name, u"Extra & more"_s);
  // OK also leaves the edited file registered as the last used template.
  EXPECT_EQ(Glo()->Reg()->DTE_LastTemplate(), file);
}

TEST(TagEditorAdjustTemplateForm, OnADisplayTheTabsAreChosenFromTheKeyboard)
{
  test::TTagEditorGalleryRun run(tavrin::test::BuildPath(TAVRIN_GRID_GALLERY));
  if (!run.Start({u"--designer"_s}))
    GTEST_SKIP() << "no Xvfb, xdotool or import";
  // Keys sent before the program reports that it is ready could be lost.
  ASSERT_TRUE(run.WaitFor(u"ready"_s));
  ASSERT_TRUE(run.Focus(u"Edit Tag Editor Template"_s));
  // Alt+T goes to the tab list; Down selects the next tab.
  EXPECT_TRUE(run.Xdo({u"key"_s, u"alt+t"_s}));
  EXPECT_TRUE(run.Xdo({u"key"_s, u"Down"_s}));
  // Waiting for the program to report the new tab makes sure the screenshot shows the second tab,
  // not the first.
  EXPECT_TRUE(run.WaitFor(u"tab 2"_s));
  run.Shot(QSize(780, 620), "TAVRIN_DESIGNER_SCREENSHOT");
  EXPECT_TRUE(run.Xdo({u"key"_s, u"Escape"_s}));
  EXPECT_TRUE(run.WaitFor(u"closed 0"_s));
}

} // namespace
