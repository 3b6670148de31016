// The comment field, the one-comment and multiple-comments dialogs and the user-defined text dialog: what counts
// as modified, the duplicate warning (not a block), the OK rules, the "|" form of several lines, sorting by a
// header, when Insert may add, and the descriptions offered to the dialog.
#include "tageditor/COMMEditForm.h"
#include "tageditor/TXXXEditForm.h"
#include "tageditor/controls/QWJComment.h"
#include "tageditor/controls/QWJTXXXList.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

// Drives the comment and user-defined text dialogs through their widgets and checks what reaches
// the callback, the list field or the model. The dialogs do not block: the opening call returns at
// once, the result arrives when OK is clicked, and the form is deleted later, once events are
// processed. Tests therefore look for an open dialog among the owner's children, at any depth,
// taking the last match or null. They wait for a closed dialog to disappear before looking for the
// next, since the search would otherwise still find the old one.
template <typename T>
T *OpenDialogOf(QWidget &AOwner)
{
  const QList<T *> open = AOwner.findChildren<T *>();
  return open.isEmpty() ? nullptr : open.constLast();
}

} // namespace

// The warning and the OK button follow separate rules: the warning looks at the description alone,
// the button at the content alone.
TEST(CommentDialogs, TheOneCommentDialogWarnsAboutDuplicatesButOnlyEmptyContentBlocksOK)
{
  QWidget owner;
  struct Case
  {
    const char *Description;
    const char *Content;
    bool Warning;
    bool OK;
  };
  // "<<<empty>>>" stands for a comment without description, so an empty description field counts
  // as a duplicate of it. "NOTES" against "Notes" shows that the comparison ignores case.
  const QStringList existing{QStringLiteral("<<<empty>>>"), QStringLiteral("Notes")};
  for (const Case &c : {Case{"", "a second one without description", true, true}, Case{"NOTES", "x", true, true},
                        Case{"Other", "   \n  ", false, false}, Case{"Other", "a", false, true}}) {
    SCOPED_TRACE(c.Description);
    // No callback is needed here, as each form is rejected and never delivers a result.
    QPointer<TCOMMEditForm> form = TCOMMEditForm::ModifyComment(&owner, QString(), QString(), existing, nullptr);
    form->DescriptionEdit()->setText(QString::fromUtf8(c.Description));
    form->ContentMemo()->setPlainText(QString::fromUtf8(c.Content));
    // isVisibleTo asks whether the label would show within the form, so the answer does not depend
    // on the form itself being on screen.
    EXPECT_EQ(form->WarningLabel()->isVisibleTo(form), c.Warning);
    EXPECT_EQ(form->WarningImage()->isVisibleTo(form), c.Warning);
    EXPECT_EQ(form->OKButton()->isEnabled(), c.OK);
    EXPECT_EQ(form->windowModality(), Qt::WindowModal);
    form->reject();
    // The QPointer turns null when the form is destroyed; qWaitFor keeps processing events until
    // then, or fails at its timeout.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.isNull(); }));
  }

  // The starting value "unset" would remain if the callback never ran.
  QString description = QStringLiteral("unset"), content;
  QPointer<TCOMMEditForm> form = TCOMMEditForm::ModifyComment(
      &owner, QStringLiteral("Notes"), QStringLiteral("old"), {}, [&](const QString &ADescription, const QString &AContent) {
        description = ADescription;
        content = AContent;
      });
  EXPECT_EQ(form->DefaultDescription(), QStringLiteral("Notes"));
  form->DescriptionEdit()->setText(QStringLiteral(" Liner "));
  form->ContentMemo()->setPlainText(QStringLiteral("  one\ntwo\nthree \n"));
  QTest::mouseClick(form->OKButton(), Qt::LeftButton);
  EXPECT_EQ(description, QStringLiteral(" Liner "));  // as typed
  // Only the ends are trimmed: the leading blanks and the closing blank and line break go, while
  // the two breaks between the lines stay.
  EXPECT_EQ(content, QStringLiteral("one\ntwo\nthree"));  // trimmed
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.isNull(); }));
}

TEST(CommentDialogs, MultipleCommentsTextRoundTripsWithLineBreaksAsBars)
{
  // A comment of three lines comes back as one content line with two "|".
  const QList<TTXXXTagItem> items{{QString(), QStringLiteral("first\r\nsecond\nthird")},
                                  {QStringLiteral("Liner"), QStringLiteral("Tö & <b>")}};
  const QString text = TEditMultipleCommentsForm::BuildMultipleComments(items);
  // Each comment takes two lines, description then content. The first one has no description, so
  // the text begins with a line break. Both "\r\n" and "\n" inside a content become one "|", and
  // other characters such as & and < pass unchanged.
  EXPECT_EQ(text, QStringLiteral("\r\nfirst|second|third\r\nLiner\r\nTö & <b>"));
  const QList<TTXXXTagItem> back = TEditMultipleCommentsForm::ParseMultipleComments(text);
  ASSERT_EQ(back.size(), 2);
  EXPECT_EQ(back[0].Description, QString());
  // Every "|" comes back as "\r\n", so the plain "\n" between the second and third line does not
  // survive the round trip as it was.
  EXPECT_EQ(back[0].Content, QStringLiteral("first\r\nsecond\r\nthird"));
  EXPECT_EQ(back[1].Content, QStringLiteral("Tö & <b>"));
  // A last description without its content line makes no row.
  EXPECT_EQ(TEditMultipleCommentsForm::ParseMultipleComments(QStringLiteral("a\r\nb\r\nlonely")).size(), 1);
  // An empty text gives no row at all, not one row with an empty description.
  EXPECT_TRUE(TEditMultipleCommentsForm::ParseMultipleComments(QString()).isEmpty());

  QWidget owner;
  QString result = QStringLiteral("unset");
  QPointer<TEditMultipleCommentsForm> form =
      TEditMultipleCommentsForm::EditMultipleComments(&owner, text, [&](const QString &AText) { result = AText; });
  // The tester watches the model through the adding and removing below and reports broken row
  // signals or indexes as warnings.
  QAbstractItemModelTester tester(form->Model(), QAbstractItemModelTester::FailureReportingMode::Warning);
  EXPECT_EQ(form->Model()->rowCount(), 2);
  EXPECT_LE(form->width(), 1024);
  // Adding offers the descriptions of the rows not selected, the empty one as "<<<empty>>>".
  form->AddAction()->trigger();
  // The search starts at the form, not at the owner, because the dialog for one comment is opened
  // as the form's child.
  TCOMMEditForm *one = OpenDialogOf<TCOMMEditForm>(*form);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->Descriptions(), (QStringList{QStringLiteral("<<<empty>>>"), QStringLiteral("Liner")}));
  // The description is left empty, which repeats that of the first row; the comment is still added
  // and makes the third row.
  one->ContentMemo()->setPlainText(QStringLiteral("added"));
  QTest::mouseClick(one->OKButton(), Qt::LeftButton);
  EXPECT_EQ(form->Model()->rowCount(), 3);
  // Removing every row and OK gives an empty text.
  form->List()->selectAll();
  form->RemoveAction()->trigger();
  EXPECT_EQ(form->Model()->rowCount(), 0);
  // OK must stay usable with no rows left, as this is how a user deletes all comments.
  QTest::mouseClick(form->OKButton(), Qt::LeftButton);
  EXPECT_EQ(result, QString());
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.isNull(); }));
}

TEST(CommentField, ContentStateAndTheShownFirstLine)
{
  QWidget owner;
  TQWJComment field(&owner);
  QAbstractItemModelTester tester(field.Model(), QAbstractItemModelTester::FailureReportingMode::Warning);
  field.SetcEnabled(true);
  field.AddItem(QStringLiteral("b"), QStringLiteral("two\r\nlines"));
  field.AddItem(QString(), QStringLiteral("a|bar"));
  // SetDefault takes the present comments as the unmodified state; without it, the two just added
  // would count as a change.
  field.SetDefault();
  EXPECT_FALSE(field.State());
  // Description and content are joined by "|", but an empty description adds neither text nor a
  // bar of its own. A bar within a content is kept as it is, so this text cannot be split back
  // into pairs with certainty.
  EXPECT_EQ(field.Content(), QStringLiteral("b|two\r\nlines|a|bar"));
  // Column 1 shows the first line only, with "(...)" marking that more follow.
  EXPECT_EQ(field.Model()->index(0, 1).data().toString(), QStringLiteral("two(...)"));
  EXPECT_EQ(TQWJFieldPanel::PaintedColour(field.List()), TQWJFieldPanel::FieldColour(TFieldColour::Normal));

  // Sorting: the same header twice turns the order round, another header sorts ascending again; a new order
  // is a change.
  field.HeaderClick(0);
  // Ascending order puts the empty description before "b", which reverses the order the comments
  // were added in.
  EXPECT_EQ(field.Model()->Items()[0].Description, QString());
  EXPECT_TRUE(field.State());
  // The grey background marks the column sorted by; it leaves column 0 again once header 1 is
  // clicked.
  EXPECT_EQ(field.Model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(0xEF, 0xEF, 0xEF));
  field.HeaderClick(0);
  EXPECT_EQ(field.Model()->Items()[0].Description, QStringLiteral("b"));
  EXPECT_EQ(field.List()->header()->sortIndicatorOrder(), Qt::DescendingOrder);
  field.HeaderClick(1);
  EXPECT_EQ(field.Model()->Items()[0].Content, QStringLiteral("a|bar"));
  EXPECT_EQ(field.List()->header()->sortIndicatorOrder(), Qt::AscendingOrder);
  EXPECT_FALSE(field.Model()->index(0, 0).data(Qt::BackgroundRole).isValid());

  QStringList seen;
  // First and Next walk the comments in their sorted order and return false past the end. After
  // that there is no current comment, and its content reads as empty.
  for (bool more = field.First(); more; more = field.Next())
    seen << field.CurrentDescription() + QLatin1Char('=') + field.CurrentContent();
  EXPECT_EQ(seen, (QStringList{QStringLiteral("=a|bar"), QStringLiteral("b=two\r\nlines")}));
  EXPECT_EQ(field.CurrentContent(), QString());

  // Locked: loading the next file keeps the comments and they count as modified; clearing does nothing.
  field.SetLocked(true);
  field.ClearComments();
  EXPECT_EQ(field.Count(), 2);
  field.SetDefault();
  EXPECT_EQ(TQWJFieldPanel::PaintedColour(field.List()), TQWJFieldPanel::FieldColour(TFieldColour::Locked));
  // The lock's colour wins over the disabled one, which only appears once the lock is taken off.
  field.SetcEnabled(false);
  EXPECT_EQ(TQWJFieldPanel::PaintedColour(field.List()), TQWJFieldPanel::FieldColour(TFieldColour::Locked));
  field.SetLocked(false);
  EXPECT_EQ(TQWJFieldPanel::PaintedColour(field.List()), TQWJFieldPanel::FieldColour(TFieldColour::Disabled));
  field.SetcEnabled(true);
  // Enabled and unlocked again, the field can be cleared, and being empty now differs from its
  // default.
  field.ClearComments();
  EXPECT_EQ(field.Count(), 0);
  EXPECT_EQ(TQWJFieldPanel::PaintedColour(field.List()), TQWJFieldPanel::FieldColour(TFieldColour::Changed));
}

TEST(CommentField, InsertAddsOnlyWhereSeveralCommentsFitAndTheDialogLeavesOutTheSelected)
{
  QWidget owner;
  // The field is created with the owner as its parent, which deletes it at the end of the test.
  auto *field = new TQWJComment(&owner);
  field->SetcEnabled(true);
  field->AddItem(QString(), QStringLiteral("one"));
  field->SetDefault();
  // One comment, a format with one comment only: Insert adds nothing.
  QTest::keyClick(field->List(), Qt::Key_Insert);
  EXPECT_EQ(OpenDialogOf<TCOMMEditForm>(owner), nullptr);
  // The page's Add button still opens the dialog.
  field->AddNewComment();
  TCOMMEditForm *dialog = OpenDialogOf<TCOMMEditForm>(owner);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->Descriptions(), QStringList{QStringLiteral("<<<empty>>>")});
  // A second comment without description: warned, still allowed.
  dialog->ContentMemo()->setPlainText(QStringLiteral("two"));
  EXPECT_TRUE(dialog->WarningLabel()->isVisibleTo(dialog));
  QTest::mouseClick(dialog->OKButton(), Qt::LeftButton);
  EXPECT_EQ(field->Count(), 2);
  EXPECT_TRUE(field->State());
  // The closed dialog must be gone before the next step, or the search after EditSelectedComment
  // could return this one.
  EXPECT_TRUE(QTest::qWaitFor([&] { return OpenDialogOf<TCOMMEditForm>(owner) == nullptr; }));

  // Two comments: Insert adds even without several-comment support. Editing the selected one leaves it out.
  field->SetDefault();
  field->List()->setCurrentIndex(field->Model()->index(1, 0));
  // ClearAndSelect with Rows makes the second comment the only selected one, and editing works on
  // the selection.
  field->List()->selectionModel()->select(field->Model()->index(1, 0),
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  field->EditSelectedComment();
  dialog = OpenDialogOf<TCOMMEditForm>(owner);
  ASSERT_NE(dialog, nullptr);
  // Both comments lack a description at this point. The single entry offered comes from the first
  // row; the selected row does not count as its own duplicate.
  EXPECT_EQ(dialog->Descriptions(), QStringList{QStringLiteral("<<<empty>>>")});
  EXPECT_EQ(dialog->ContentMemo()->toPlainText(), QStringLiteral("two"));
  dialog->DescriptionEdit()->setText(QStringLiteral("Liner"));
  QTest::mouseClick(dialog->OKButton(), Qt::LeftButton);
  EXPECT_EQ(field->Model()->Items()[1].Description, QStringLiteral("Liner"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return OpenDialogOf<TCOMMEditForm>(owner) == nullptr; }));
  // The edited row is still selected, so Delete removes it and one comment remains.
  QTest::keyClick(field->List(), Qt::Key_Delete);
  EXPECT_EQ(field->Count(), 1);
}

TEST(TXXXDialog, AddAndEditGoThroughTheDialog)
{
  QWidget owner;
  auto *list = new TQWJTXXXList(&owner);
  list->SetcEnabled(true);
  list->AddItem(QStringLiteral("CATALOG"), QStringLiteral("A-1"));
  // With the first pair taken as the default, the State check below can only be set off by the
  // pair the dialog adds.
  list->SetDefault();
  list->AddNewTXXX();
  TTXXXEditForm *form = OpenDialogOf<TTXXXEditForm>(owner);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Add/Edit TXXX"));
  EXPECT_EQ(form->size(), QSize(428, 159));
  EXPECT_TRUE(form->DescriptionEdit()->text().isEmpty());
  // The same pair again: the dialog's entry is appended without the duplicate test.
  form->DescriptionEdit()->setText(QStringLiteral("CATALOG"));
  form->ContentEdit()->setText(QStringLiteral("A-1"));
  QTest::mouseClick(form->OKButton(), Qt::LeftButton);
  EXPECT_EQ(list->Model()->rowCount(), 2);
  EXPECT_TRUE(list->State());
  EXPECT_TRUE(QTest::qWaitFor([&] { return OpenDialogOf<TTXXXEditForm>(owner) == nullptr; }));

  list->SelectFirst();
  list->EditSelectedTXXX();
  form = OpenDialogOf<TTXXXEditForm>(owner);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->ContentEdit()->text(), QStringLiteral("A-1"));
  form->ContentEdit()->setText(QStringLiteral("B-2"));
  // Cancel must drop the typed "B-2": the dialog works on its own copy of the text, and the row
  // keeps "A-1".
  QTest::mouseClick(form->CancelButton(), Qt::LeftButton);
  EXPECT_EQ(list->Model()->Items()[0].Content, QStringLiteral("A-1"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return OpenDialogOf<TTXXXEditForm>(owner) == nullptr; }));
}
