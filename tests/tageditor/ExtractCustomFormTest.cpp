// "Custom Extraction" and the Codes menu it shares with the filename-to-tag panel: where a code goes in (the
// stored caret position, front of an untouched template), the values a template finds listed in the order of the
// value table as the user types, the pictures for fit and no fit, OK handing back the template and Cancel nothing;
// "Edit Template" and "Select Filename To Tag template" over the same menu.
#include "tageditor/fn2t/ExtractCustomForm.h"
#include "tageditor/fn2t/FN2TCodeMenu.h"
#include "tageditor/fn2t/FN2TEditTemplateForm.h"
#include "tageditor/fn2t/FN2TSelectTemplateForm.h"
#include "services/fn2t/ZQFN2TClass.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace tavrin;

namespace {

QAction *CodeMenuItem(QMenu &AMenu, const QString &ACaption)
{
  for (QAction *a : AMenu.actions()) {
    if (a->text() == ACaption)
      return a;
    if (a->menu())
      if (QAction *inner = CodeMenuItem(*a->menu(), ACaption))
        return inner;
  }
  return nullptr;
}

QStringList ExtractListRows(const QTreeWidget &AList)
{
  QStringList rows;
  for (int i = 0; i < AList.topLevelItemCount(); ++i)
    rows << AList.topLevelItem(i)->text(0) + u'=' + AList.topLevelItem(i)->text(1);
  return rows;
}

} // namespace

TEST(FN2TCodeMenuTest, InsertsAtTheStoredCaretOrInFront)
{
  struct TCase
  {
    const char *Text;
    int Stored;
    const char *Code;
    const char *Result;
    int Caret;
  };
  for (const TCase &c : {TCase{"abcdef", 3, "%tit", "abc%titdef", 7}, TCase{"abcdef", 0, "%tit", "%titabcdef", 4},
                         TCase{"", 0, " - ", " - ", 3}, TCase{"ab", 9, "%art", "ab%art", 6}}) {
    SCOPED_TRACE(c.Result);
    QLineEdit edit(QString::fromLatin1(c.Text));
    edit.setSelection(0, 1);
    EXPECT_EQ(InsertFN2TCode(edit, c.Stored, QString::fromLatin1(c.Code)), c.Caret);
    EXPECT_EQ(edit.text(), QString::fromLatin1(c.Result));
    EXPECT_EQ(edit.cursorPosition(), c.Caret);
    EXPECT_FALSE(edit.hasSelectedText());
  }
}

TEST(FN2TCodeMenuTest, SymbolsThenEveryCodeEachInsertingItsHint)
{
  QMenu menu;
  QStringList inserted;
  FillFN2TCodeMenu(menu, [&](const QString &AText) { inserted << AText; });
  const QList<QAction *> items = menu.actions();
  ASSERT_EQ(items.size(), 2 + 43);
  ASSERT_TRUE(items[0]->menu());
  EXPECT_EQ(items[0]->text(), QStringLiteral("Symbols"));
  EXPECT_TRUE(items[1]->isSeparator());
  EXPECT_EQ(items[0]->menu()->actions().size(), 13);
  EXPECT_EQ(items[2]->toolTip(), QStringLiteral("%art"));
  EXPECT_EQ(items.last()->toolTip(), QStringLiteral("%del"));
  for (const char *caption : {"Album Subtitle", "BLANK - BLANK", "&&", " -", "feat"})
    CodeMenuItem(menu, QString::fromLatin1(caption))->trigger();
  // The first symbol inserts nothing.
  EXPECT_EQ(inserted, (QStringList{QStringLiteral("%ast"), QStringLiteral(" - "), QStringLiteral("&"),
                                   QStringLiteral("feat")}));
}

TEST(ExtractCustomFormTest, ListsWhatTheTemplateFindsAsTheUserTypes)
{
  TZQFN2TClass engine{QString()};
  TExtractCustomForm form(nullptr, QStringLiteral("So What - Miles Davis [live]"), engine);
  EXPECT_TRUE(form.FieldEdit()->isReadOnly());
  // Nothing typed yet: no fit.
  EXPECT_EQ(form.ResultList()->topLevelItemCount(), 0);
  EXPECT_FALSE(form.RedImage()->isHidden());
  EXPECT_TRUE(form.GreenImage()->isHidden());

  form.TemplateEdit()->setText(QStringLiteral("%tit - %art [%com]"));
  // Rows in the order of the value table, not of the template; empty values left out.
  EXPECT_EQ(ExtractListRows(*form.ResultList()),
            (QStringList{QStringLiteral("Artist=Miles Davis"), QStringLiteral("Title=So What"),
                         QStringLiteral("Comment=live")}));
  EXPECT_FALSE(form.GreenImage()->isHidden());
  EXPECT_TRUE(form.RedImage()->isHidden());

  form.TemplateEdit()->setText(QStringLiteral("%art / %tit / %alb"));
  EXPECT_EQ(form.ResultList()->topLevelItemCount(), 0);
  EXPECT_FALSE(form.RedImage()->isHidden());
  EXPECT_TRUE(form.GreenImage()->isHidden());
}

TEST(ExtractCustomFormTest, CodesGoInFrontFirstThenBehindTheLastOne)
{
  TZQFN2TClass engine{QString()};
  TExtractCustomForm form(nullptr, QStringLiteral("Miles Davis - So What"), engine);
  form.TemplateEdit()->setText(QStringLiteral("%art"));
  form.TemplateEdit()->setCursorPosition(4);  // the caret is stored only by an insertion
  CodeMenuItem(*form.CodesMenu(), QStringLiteral("BLANK - BLANK"))->trigger();
  EXPECT_EQ(form.Template(), QStringLiteral(" - %art"));
  CodeMenuItem(*form.CodesMenu(), QStringLiteral("Title"))->trigger();
  EXPECT_EQ(form.Template(), QStringLiteral(" - %tit%art"));
  EXPECT_EQ(form.TemplateEdit()->cursorPosition(), 7);
}

TEST(ExtractCustomFormTest, OKHandsBackTheTemplateAndCancelNothing)
{
  TZQFN2TClass engine{QString()};
  for (const bool ok : {true, false}) {
    SCOPED_TRACE(ok);
    QWidget owner;
    std::optional<QString> got;
    TExtractCustomForm *form = TExtractCustomForm::ExtractCustom(
        &owner, QStringLiteral("Miles Davis - So What"), engine, [&](const QString &ATemplate) { got = ATemplate; });
    ASSERT_TRUE(form->isVisible());
    form->TemplateEdit()->setText(QStringLiteral("%art - %tit"));
    (ok ? form->OKButton() : form->CancelButton())->click();
    EXPECT_FALSE(form->isVisible());
    if (ok)
      EXPECT_EQ(got, QStringLiteral("%art - %tit"));
    else
      EXPECT_FALSE(got.has_value());
  }
}

// "Edit Template": the file name part shown (the line hidden without a file), a code put in front of an untouched
// template, then where End left the caret; OK hands back the edited text, Cancel nothing.
TEST(FN2TEditTemplateFormTest, CodesGoWhereTheKeysLeftTheCaretAndOKHandsBackTheText)
{
  {
    const TFN2TEditTemplateForm form(nullptr, QString(), QStringLiteral("%tit"));
    EXPECT_TRUE(form.FilenameEdit()->isHidden());
    EXPECT_TRUE(form.FilenameLabel()->isHidden());
  }
  for (const bool ok : {true, false}) {
    SCOPED_TRACE(ok);
    QWidget owner;
    std::optional<QString> got;
    TFN2TEditTemplateForm *form = TFN2TEditTemplateForm::EditTemplate(
        &owner, QStringLiteral("/music/Miles Davis/01 - So What.mp3"), QStringLiteral(" - %tit"),
        [&](const QString &ATemplate) { got = ATemplate; });
    EXPECT_EQ(form->FilenameEdit()->text(), QStringLiteral("01 - So What.mp3"));
    EXPECT_FALSE(form->FilenameEdit()->hasSelectedText());
    CodeMenuItem(*form->CodesMenu(), QStringLiteral("Current Track"))->trigger();
    EXPECT_EQ(form->Template(), QStringLiteral("%ctr - %tit"));
    QTest::keyClick(form->TemplateEdit(), Qt::Key_End);
    CodeMenuItem(*form->CodesMenu(), QStringLiteral("BLANK"))->trigger();
    CodeMenuItem(*form->CodesMenu(), QStringLiteral("Remix"))->trigger();
    EXPECT_EQ(form->Template(), QStringLiteral("%ctr - %tit %rmx"));
    (ok ? form->OKButton() : form->CancelButton())->click();
    if (ok)
      EXPECT_EQ(got, QStringLiteral("%ctr - %tit %rmx"));
    else
      EXPECT_FALSE(got.has_value());
  }
}

// "Select Filename To Tag template": the name as the engine reads it, a preview of the focused line, a typed
// template tried as it is typed (pictures and Save follow whether it fits) and kept once in the settings file;
// OK hands back the typed template before the focused line, Cancel an empty text; codes go where the keys left
// the caret.
TEST(FN2TSelectTemplateFormTest, PreviewsTheFocusedOrTypedTemplateAndHandsBackTheChoice)
{
  QTemporaryDir dir;
  const QString settingsFile = dir.filePath(QStringLiteral("FilenameToTagSettings.xml"));
  TZQFN2TClass engine{settingsFile};
  engine.Settings().UserDefinedTemplatesList = {QStringLiteral("%art - %tit")};
  engine.SaveTemplateFile(true);
  const QString file = QStringLiteral("/music/Miles Davis/01 - So What.mp3");
  const QStringList offered = {QStringLiteral("%ctr - %tit"), QStringLiteral("%tit"), QStringLiteral("%art/%tit")};
  {
    TFN2TSelectTemplateForm form(nullptr, file, offered, engine);
    EXPECT_EQ(form.ActiveFilenameEdit()->text(), engine.GetStrippedFilename(QStringLiteral("01 - So What.mp3")));
    EXPECT_EQ(form.TemplateList()->count(), 3);
    // The first line focused and previewed: artist, title, ..., current track 7th.
    EXPECT_EQ(form.PreviewValues().value(1), QStringLiteral("So What"));
    EXPECT_EQ(form.PreviewValues().value(6), QStringLiteral("01"));
    EXPECT_EQ(form.ChosenTemplate(), QStringLiteral("%ctr - %tit"));
    form.TemplateList()->setCurrentRow(1);
    EXPECT_EQ(form.PreviewValues().value(1), QStringLiteral("01 - So What"));
    EXPECT_EQ(form.PreviewValues().value(6), QString());
    // A line that does not fit the name (the file name part alone is parsed) clears the preview.
    form.TemplateList()->setCurrentRow(2);
    EXPECT_EQ(form.PreviewValues(), QStringList(13, QString()));

    struct Case
    {
      const char *Typed;
      bool Green, Red;
    };
    for (const Case c : {Case{"%ctr - %art", true, false}, Case{"%ctr = %art", false, true}, Case{"", false, false}}) {
      SCOPED_TRACE(c.Typed);
      form.TemplateList()->setCurrentRow(0);
      form.UserTemplateEdit()->setText(QString::fromLatin1(c.Typed));
      EXPECT_TRUE(form.TemplateList()->selectedItems().isEmpty());
      EXPECT_EQ(form.GreenImage()->isVisibleTo(&form), c.Green);
      EXPECT_EQ(form.RedImage()->isVisibleTo(&form), c.Red);
      EXPECT_EQ(form.SaveButton()->isEnabled(), c.Green);
      EXPECT_EQ(form.PreviewValues().value(0), c.Green ? QStringLiteral("So What") : QString());
      EXPECT_EQ(form.ChosenTemplate(), QString::fromLatin1(c.Typed));
    }
    // Saved once, into the file.
    form.UserTemplateEdit()->setText(QStringLiteral("%ctr - %art"));
    form.SaveButton()->click();
    form.SaveButton()->click();
    const QStringList kept = {QStringLiteral("%art - %tit"), QStringLiteral("%ctr - %art")};
    EXPECT_EQ(engine.Settings().UserDefinedTemplatesList, kept);
    EXPECT_EQ(TZQFN2TClass(settingsFile).Settings().UserDefinedTemplatesList, kept);

    // Codes go in front first, then where Right left the caret.
    form.UserTemplateEdit()->setText(QStringLiteral("%tit"));
    CodeMenuItem(*form.CodesMenu(), QStringLiteral("Current Track"))->trigger();
    EXPECT_EQ(form.UserTemplateEdit()->text(), QStringLiteral("%ctr%tit"));
    form.UserTemplateEdit()->setCursorPosition(3);
    QTest::keyClick(form.UserTemplateEdit(), Qt::Key_Right);
    CodeMenuItem(*form.CodesMenu(), QStringLiteral("BLANK - BLANK"))->trigger();
    EXPECT_EQ(form.UserTemplateEdit()->text(), QStringLiteral("%ctr - %tit"));
  }
  struct Answer
  {
    const char *Typed;
    int Row;
    bool OK;
    const char *Got;
  };
  for (const Answer a : {Answer{"%ctr - %art", 1, true, "%ctr - %art"}, Answer{"", 1, true, "%tit"},
                         Answer{"%ctr - %art", 1, false, ""}}) {
    SCOPED_TRACE(a.Got);
    QWidget owner;
    std::optional<QString> got;
    TFN2TSelectTemplateForm *form = TFN2TSelectTemplateForm::SelectFN2TTemplate(
        &owner, file, offered, engine, [&](const QString &ATemplate) { got = ATemplate; });
    ASSERT_TRUE(form->isVisible());
    form->UserTemplateEdit()->setText(QString::fromLatin1(a.Typed));
    if (QString::fromLatin1(a.Typed).isEmpty())
      form->TemplateList()->setCurrentRow(a.Row);
    EXPECT_FALSE(got.has_value());  // nothing until it closes
    (a.OK ? form->OKButton() : form->CancelButton())->click();
    EXPECT_EQ(got, QString::fromLatin1(a.Got));
  }
}
