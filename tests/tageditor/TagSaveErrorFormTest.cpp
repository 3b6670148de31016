// "Error Saving Tags": the reason line of each failed file, the rows in the writer's order, and the window itself.
#include "tageditor/dialogs/TagSaveErrorForm.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStyleOptionViewItem>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

// Builds save errors by hand, then checks the reason line made from them, the model behind the
// list and the closing of the window. This helper takes the fields that the cases vary and fills
// in one fixed class and call stack, which the role checks later look for. TagSaveErrorLine is
// tested alone first; the model's display role must then give the same texts.
TTagSaveError SaveErrorOf(const char *AFile, const char *AMessage, bool AWMA, bool AUnableToDelete)
{
  TTagSaveError e;
  e.ExceptionFile = QString::fromUtf8(AFile);
  e.ExceptionMessage = QString::fromUtf8(AMessage);
  e.ExceptionClass = QStringLiteral("EWriteError");
  e.CallStack = QStringLiteral("stack");
  e.IsWMAError = AWMA;
  e.IsUnableToDelete = AUnableToDelete;
  return e;
}

TEST(TagSaveErrorForm, EachFileShowsItsReasonInTheWritersOrder)
{
  struct Case
  {
    bool WMA, UnableToDelete;
    const char *Line;
  };
  const QString deleteLine = QStringLiteral(
      "Unable to delete the source file. Ensure that you have permissions and that the file is not in use.");
  // Without flags the message stands as it is. The WMA flag puts it in brackets after a hint, and
  // wins when the delete flag is set too: {true, true} gives the same line as {true, false}.
  for (const Case c : {Case{false, false, "disc full"}, Case{true, false, "Please verify that the file is complete. (disc full)"},
                       Case{true, true, "Please verify that the file is complete. (disc full)"}})
    EXPECT_EQ(TagSaveErrorLine(SaveErrorOf("/m/a.wma", "disc full", c.WMA, c.UnableToDelete)), QString::fromUtf8(c.Line));
  // With the delete flag alone the fixed sentence replaces the message, so "disc full" does not
  // appear.
  EXPECT_EQ(TagSaveErrorLine(SaveErrorOf("/m/a.mp3", "disc full", false, true)), deleteLine);

  // The files are handed over as b before a, so a list that sorted them by name would fail the row
  // checks below.
  TTagSaveErrorForm form(nullptr, {SaveErrorOf("/m/b.mp3", "read-only", false, false),
                                   SaveErrorOf("/m/a.flac", "cut", false, true)});
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Error Saving Tags"));
  EXPECT_TRUE(form.HeaderInfoLabel()->text().startsWith(QLatin1String("One or more errors have occurred")));
  QAbstractItemModel *model = form.List()->model();
  ASSERT_EQ(model->rowCount(), 2);
  EXPECT_EQ(model->index(0, 0).data(TTagSaveErrorModel::FileRole).toString(), QStringLiteral("/m/b.mp3"));
  EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("read-only"));
  EXPECT_EQ(model->index(1, 0).data(TTagSaveErrorModel::FileRole).toString(), QStringLiteral("/m/a.flac"));
  EXPECT_EQ(model->index(1, 0).data().toString(), deleteLine);
  EXPECT_EQ(model->index(1, 0).data(TTagSaveErrorModel::ClassRole).toString(), QStringLiteral("EWriteError"));
  EXPECT_EQ(model->index(1, 0).data(TTagSaveErrorModel::CallStackRole).toString(), QStringLiteral("stack"));
  QStyleOptionViewItem option;
  // Gives the delegate the list's own font and state, much as the view would when it asks for a
  // row's size.
  option.initFrom(form.List());
  EXPECT_EQ(form.List()->itemDelegate()->sizeHint(option, model->index(0, 0)).height(), 40);
  // The only button closes.
  const QList<QPushButton *> buttons = form.findChildren<QPushButton *>();
  // An ASSERT, because front() on an empty list is undefined.
  ASSERT_EQ(buttons.size(), 1);
  EXPECT_EQ(buttons.front()->text(), QStringLiteral("Close"));
  form.show();
  buttons.front()->click();
  EXPECT_FALSE(form.isVisible());
}

} // namespace
} // namespace tavrin
