// "Select Data": the three choices, the two that need a focused cell, and Cancel answering nothing.
#include "viewkit/grid/dialogs/CopySelectForm.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

TCopySelectForm *OpenCopySelect(bool AEnableSelected, int &AAnswer)
{
  AAnswer = -1;
  TCopySelectForm::SelectCopyData(nullptr, AEnableSelected, [&AAnswer](int AMode) { AAnswer = AMode; });
  TCopySelectForm *form = nullptr;
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *f = dynamic_cast<TCopySelectForm *>(w); f && f->isVisible())
      form = f;
  return form;
}

TEST(CopySelectForm, AnswersTheChoiceOrNothingOnCancel)
{
  struct Case
  {
    bool EnableSelected;
    int Pick;  // 1 column, 2 row, 3 all
    bool OK;
    int Answer;
  };
  for (const Case c : {Case{true, 1, true, 1}, Case{true, 2, true, 2}, Case{true, 3, true, 3}, Case{true, 1, false, 0},
                       Case{false, 3, true, 3}, Case{false, 3, false, 0}}) {
    SCOPED_TRACE(testing::Message() << c.EnableSelected << " " << c.Pick << " " << c.OK);
    int answer = -1;
    TCopySelectForm *form = OpenCopySelect(c.EnableSelected, answer);
    ASSERT_TRUE(form);
    EXPECT_EQ(answer, -1);  // nothing waits: the answer comes when the window closes
    EXPECT_TRUE(form->AllButton()->isChecked());
    EXPECT_EQ(form->ColumnButton()->isEnabled(), c.EnableSelected);
    EXPECT_EQ(form->RowButton()->isEnabled(), c.EnableSelected);
    (c.Pick == 1 ? form->ColumnButton() : c.Pick == 2 ? form->RowButton() : form->AllButton())->setChecked(true);
    form->findChild<QPushButton *>(c.OK ? QStringLiteral("OKButton") : QStringLiteral("CancelButton"))->click();
    EXPECT_EQ(answer, c.Answer);
  }
  // From the keyboard, without a focused cell: only all contents, Return takes it.
  int answer = -1;
  TCopySelectForm *form = OpenCopySelect(false, answer);
  ASSERT_TRUE(form);
  QTest::keyClick(form->AllButton(), Qt::Key_Up);
  QTest::keyClick(form, Qt::Key_Return);
  EXPECT_EQ(answer, 3);
}

} // namespace
} // namespace tavrin
