// The rename template's row and field editors: a field shown and read back (the placeholder entry standing for
// the first real field, custom fields under the user's names, the default text only while chosen); a row's
// fields added through "Edit Field", moved, removed and previewed, OK only while the row has a field.
#include "tagtools/rename/ui/FRWItemEditForms.h"

#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "core/settings/TavrinSession.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

TFRW_Field ItemField(const char *AName, const char *APrefix = "", const char *ASuffix = "")
{
  TFRW_Field f;
  f.Name = QString::fromLatin1(AName);
  f.Prefix = QString::fromLatin1(APrefix);
  f.Suffix = QString::fromLatin1(ASuffix);
  return f;
}

TEST(FRWEditField, ShowsAFieldAndReadsItBack)
{
  TestTranslation();
  TTavrinSession *session = TTavrinSession::GetInstance();
  const QString was = session->CustField3();
  session->SetCustField3(QStringLiteral("Shelf"));
  TFileRenameWizardEditFieldForm form(nullptr);
  session->SetCustField3(was);
  // The placeholder comes first and stands for the first real field of the sorted list.
  ASSERT_GT(form.FieldComboBox()->count(), 2);
  EXPECT_EQ(form.FieldComboBox()->currentIndex(), 0);
  EXPECT_EQ(form.GetField().Name, form.FieldComboBox()->itemData(1).toString());
  EXPECT_FALSE(form.DefaultTextEdit()->isEnabled());

  TFRW_Field full = ItemField("Current Track", "[", "] ");
  full.EmptyText = QStringLiteral("00");
  full.LimitLength = 12;
  full.PaddingLength = 2;
  form.SetField(full);
  EXPECT_TRUE(form.DefaultTextRadioButton()->isChecked());
  EXPECT_TRUE(form.GetField() == full);
  // Excluding an empty field drops the default text.
  form.ExcludeRadioButton()->setChecked(true);
  EXPECT_EQ(form.GetField().EmptyText, QString());
  EXPECT_EQ(form.DefaultTextEdit()->text(), QString());

  form.SetField(ItemField("Custom 3"));
  EXPECT_EQ(form.FieldComboBox()->currentText(), QStringLiteral("Custom 3 (Shelf)"));
  EXPECT_EQ(form.GetField().Name, QStringLiteral("Custom 3"));
}

TEST(FRWEditItem, ListsMovesRemovesAndAddsTheFieldsOfARow)
{
  TestTranslation();
  TFRW_NodeInfo node;
  node.Field[0] = ItemField("Artist", "", " - ");
  node.Field[1] = ItemField("Title");
  auto *form = TFilerenameWizardEditForm::EditItem(nullptr, node, {});
  EXPECT_EQ(form->PreviewLabel()->text(), QStringLiteral("{Artist} - {Title}"));
  EXPECT_TRUE(form->OKButton()->isEnabled());
  EXPECT_EQ(form->SelectedRow(), 0);
  EXPECT_FALSE(form->MoveUpAction()->isEnabled());
  form->MoveDownAction()->trigger();
  EXPECT_EQ(form->SelectedRow(), 1);
  EXPECT_EQ(form->NodeInfo().Field[0].Name, QStringLiteral("Title"));
  EXPECT_EQ(form->GetTemplate().FileFields.Count(), 2);
  EXPECT_EQ(form->GetTemplate().FolderRowCount(), 0);

  // Add through "Edit Field": the new field goes last.
  form->AddFieldAction()->trigger();
  TFileRenameWizardEditFieldForm *field = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    field = form->findChild<TFileRenameWizardEditFieldForm *>();
    return field && field->isVisible();
  }));
  field->SetField(ItemField("Album", " (", ")"));
  field->OKButton()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->NodeInfo().Count() == 3; }));
  EXPECT_EQ(form->NodeInfo().Field[2].Name, QStringLiteral("Album"));
  EXPECT_EQ(form->SelectedRow(), 2);
  EXPECT_EQ(form->PreviewLabel()->text(), QStringLiteral("{Title}{Artist} -  ({Album})"));

  for (int i = 0; i < 3; ++i)
    form->RemoveFieldAction()->trigger();
  EXPECT_EQ(form->NodeInfo().Count(), 0);
  EXPECT_FALSE(form->OKButton()->isEnabled());
  EXPECT_EQ(form->PreviewLabel()->text(), QStringLiteral("<No fields>"));
  form->reject();
}

} // namespace
