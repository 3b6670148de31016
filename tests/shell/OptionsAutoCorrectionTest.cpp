// The pages of the options dialog over owners of their rules that the test provides: the word replacer and
// capitalizer pages over the auto-correction rules, the filename-to-tag page over the engine's lists; the rules
// shown, edited through the small dialogs and the keys, and handed back once on OK only.
#include "shell/options/AutoCorrectionSettings.h"
#include "shell/options/FilenameToTagSettings.h"
#include "shell/options/SettingsForm.h"
#include "shell/options/SmallSettingsDialogs.h"

#include "OptionsTestSupport.h"
#include "ShellFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QStackedWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// An in-memory owner of the rules. The fixture moves it into SetAutoCorrectionSettings and keeps
// no pointer to it, so each SetRules call is also appended to a list outside the object; the
// length of that list tells how often the dialog handed rules back.
class FakeAutoCorrectionSettings : public IAutoCorrectionSettings
{
public:
  TAutoCorrectionRules Stored;
  // Not owned. It points to the fixture's FSaved, so the fake has to go before the fixture does,
  // which TearDown sees to.
  QList<TAutoCorrectionRules> *Saved;
  explicit FakeAutoCorrectionSettings(QList<TAutoCorrectionRules> *ASaved) : Saved(ASaved) {}
  TAutoCorrectionRules Rules() const override { return Stored; }
  void SetRules(const TAutoCorrectionRules &ARules) override
  {
    // Keeping the new rules lets a dialog opened later start from what an earlier OK saved, as
    // with a real owner.
    Stored = ARules;
    *Saved << ARules;
  }
};

class OptionsAutoCorrection : public ShellTest
{
protected:
  void SetUp() override
  {
    ShellTest::SetUp();
    auto fake = std::make_unique<FakeAutoCorrectionSettings>(&FSaved);
    // An entry is the word, its replacement and the whole-word flag; this one is listed as
    // "feat|feat.|Yes". The capitalization mode is left at its initial 0, which the first test
    // relies on.
    fake->Stored.Replacements = {{QStringLiteral("feat"), QStringLiteral("feat."), true}};
    fake->Stored.Delimiters = QStringLiteral(".-");
    fake->Stored.CustomCapitalization = QStringLiteral("-(");
    fake->Stored.WordCapitalization = {QStringLiteral("AC/DC")};
    // Copied before the move below, after which fake is null. The tests compare what comes back
    // with this copy.
    FStored = fake->Stored;
    SetAutoCorrectionSettings(std::move(fake));
  }
  void TearDown() override
  {
    // The owner is taken away while FSaved, which it writes to, still exists.
    SetAutoCorrectionSettings(nullptr);
    ShellTest::TearDown();
  }
  static TSettingsForm *Opened(int APage) { return ShownOptions(TSettingsForm::ShowSettings(APage)); }
  static void Close(TSettingsForm *AForm, bool AOk) { CloseOptions(AForm, AOk); }
  // Reads the model behind the list and joins the three columns of each row, so that a whole row
  // compares as one string. The view is used unchecked: the word replacer page must have been
  // shown, and with an owner set, or there is none to find.
  static QStringList Rows(TSettingsForm *f)
  {
    QStringList rows;
    QAbstractItemModel *m = f->findChild<QTreeView *>(QStringLiteral("WordListView"))->model();
    for (int r = 0; r < m->rowCount(); ++r)
      rows << m->index(r, 0).data().toString() + QLatin1Char('|') + m->index(r, 1).data().toString() + QLatin1Char('|') +
                  m->index(r, 2).data().toString();
    return rows;
  }
  // The word dialog the page opened, filled and confirmed.
  static void AnswerWordDialog(const QString &AOriginal, const QString &AReplacement, bool AWholeWord)
  {
    // The page opens the dialog itself and hands out no pointer, so it is looked for among the
    // top-level windows. This works because the click that opens it returns while the dialog is
    // still up. Only visible ones count, since a closed dialog may live on until the event loop
    // deletes it.
    TWordPropsToolBaseForm *d = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *c = dynamic_cast<TWordPropsToolBaseForm *>(w); c && c->isVisible())
        d = c;
    // A failed ASSERT leaves this helper only; the calling test goes on and then fails on its row
    // checks.
    ASSERT_TRUE(d);
    d->OriginalEdit()->setText(AOriginal);
    d->ReplaceEdit()->setText(AReplacement);
    d->TreatAsWordCheckBox()->setChecked(AWholeWord);
    // The dialog may be deleted or merely hidden after OK. The QPointer turns null in the first
    // case, so the wait below accepts both without touching a freed object.
    QPointer<TWordPropsToolBaseForm> gone = d;
    d->OkButton()->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return gone.isNull() || !gone->isVisible(); }));
  }

  QList<TAutoCorrectionRules> FSaved;
  TAutoCorrectionRules FStored;
};

} // namespace

TEST_F(OptionsAutoCorrection, WordsAreEditedAndTheRulesHandedBackOnceOnOk)
{
  TSettingsForm *f = Opened(5);
  EXPECT_EQ(Rows(f), QStringList{QStringLiteral("feat|feat.|Yes")});
  EXPECT_EQ(f->findChild<QLineEdit *>(QStringLiteral("WordReplacerDelimiterEdit"))->text(), QStringLiteral(".-"));
  auto *edit = f->findChild<QPushButton *>(QStringLiteral("WordEditButton"));
  auto *remove = f->findChild<QPushButton *>(QStringLiteral("WordRemoveButton"));
  // No row is chosen on opening, so there is nothing to edit or remove.
  EXPECT_FALSE(edit->isEnabled());
  EXPECT_FALSE(remove->isEnabled());

  f->findChild<QPushButton *>(QStringLiteral("WordAddButton"))->click();
  AnswerWordDialog(QStringLiteral("ft"), QStringLiteral("feat."), false);
  EXPECT_EQ(Rows(f), (QStringList{QStringLiteral("feat|feat.|Yes"), QStringLiteral("ft|feat.|No")}));
  auto *view = f->findChild<QTreeView *>(QStringLiteral("WordListView"));
  // The added row becomes the current one. That enables the buttons and gives the Enter key below
  // its row.
  EXPECT_EQ(view->currentIndex().row(), 1);
  EXPECT_TRUE(edit->isEnabled());
  // Enter edits the selected row.
  view->setFocus();
  QTest::keyClick(view, Qt::Key_Return);
  AnswerWordDialog(QStringLiteral("ft"), QStringLiteral("featuring"), true);
  EXPECT_EQ(Rows(f).value(1), QStringLiteral("ft|featuring|Yes"));
  // Clear answered with No keeps the list; Delete removes the selected row.
  Answers << TMessageAnswer{int(mrNo), false};
  // The No is queued before the click because the rows are counted right after it, with no wait in
  // between.
  f->findChild<QPushButton *>(QStringLiteral("WordClearButton"))->click();
  EXPECT_EQ(Rows(f).size(), 2);
  view->setCurrentIndex(view->model()->index(0, 0));
  QTest::keyClick(view, Qt::Key_Delete);
  EXPECT_EQ(Rows(f), QStringList{QStringLiteral("ft|featuring|Yes")});
  // One more change on this page, so that the Cancel further down has a list, the delimiters and
  // the capitalizer's texts to throw away together.
  f->findChild<QLineEdit *>(QStringLiteral("WordReplacerDelimiterEdit"))->setText(QStringLiteral(".-/"));

  // The capitalizer: mode 0 checks no button; the custom characters can be edited with the custom mode only.
  f->GotoPage(6);
  auto *customEdit = f->findChild<QLineEdit *>(QStringLiteral("CustomCapitalizationEdit"));
  for (const char *b : {"SentenceCapitalizeRadioButton", "WordCapitalizeRadioButton", "UpperRadioButton", "LowerRadioButton",
                        "CustomCapitalizationRadioButton", "NoCapitalizationRadioButton"})
    EXPECT_FALSE(f->findChild<QRadioButton *>(QString::fromLatin1(b))->isChecked()) << b;
  EXPECT_FALSE(customEdit->isEnabled());
  EXPECT_EQ(customEdit->text(), QStringLiteral("-("));
  f->findChild<QRadioButton *>(QStringLiteral("CustomCapitalizationRadioButton"))->click();
  EXPECT_TRUE(customEdit->isEnabled());
  customEdit->setText(QStringLiteral("-(["));
  f->findChild<QPlainTextEdit *>(QStringLiteral("WordCapitalizationMemo"))->setPlainText(QStringLiteral("AC/DC\nUB40\n"));
  // Changes on two pages are pending here. An empty FSaved shows both that Cancel discards them
  // and that no edit reached the owner on its way.
  Close(f, false);
  EXPECT_TRUE(FSaved.isEmpty()) << "Cancel hands nothing back";

  // Page 0 is neither of the two rule pages, so this OK hands back rules whose controls were never
  // shown. Mode 0, which matches no radio button, must not turn into one of the choices.
  f = Opened(0);
  Close(f, true);
  ASSERT_EQ(FSaved.size(), 1);
  EXPECT_EQ(FSaved[0], FStored) << "an untouched dialog hands back what it read, mode 0 included";

  f = Opened(6);
  f->findChild<QRadioButton *>(QStringLiteral("UpperRadioButton"))->click();
  EXPECT_FALSE(f->findChild<QLineEdit *>(QStringLiteral("CustomCapitalizationEdit"))->isEnabled());
  f->GotoPage(5);
  // The row has to be made current first: Remove is disabled without one, and click() on a
  // disabled button does nothing.
  f->findChild<QTreeView *>(QStringLiteral("WordListView"))->setCurrentIndex(
      f->findChild<QTreeView *>(QStringLiteral("WordListView"))->model()->index(0, 0));
  f->findChild<QPushButton *>(QStringLiteral("WordRemoveButton"))->click();
  Close(f, true);
  // FSaved collects over the whole test, so 2 means one call for each of the two OKs and none for
  // the Cancel.
  ASSERT_EQ(FSaved.size(), 2);
  EXPECT_EQ(FSaved[1].CapitalizationMode, 3);
  EXPECT_TRUE(FSaved[1].Replacements.isEmpty());
  EXPECT_EQ(FSaved[1].Delimiters, QStringLiteral(".-")); // an empty list keeps its delimiters
}

TEST_F(OptionsAutoCorrection, WithoutAnOwnerThePagesKeepTheirSettings)
{
  // Takes away the fake from SetUp. It must happen before the dialog opens, as the pages then come
  // up without the rule controls, and OK has nobody to hand rules to.
  SetAutoCorrectionSettings(nullptr);
  TSettingsForm *f = Opened(5);
  EXPECT_FALSE(f->findChild<QTreeView *>(QStringLiteral("WordListView")));
  f->GotoPage(6);
  EXPECT_FALSE(f->findChild<QRadioButton *>(QStringLiteral("UpperRadioButton")));
  Close(f, true);
  EXPECT_TRUE(FSaved.isEmpty());
}

namespace {

// The owner for the filename-to-tag page, built like the one above: lists are kept for the next
// dialog and each save is recorded outside. Edited also records which template the page asked to
// have edited, an empty text standing for a new one.
class FakeFilenameToTagSettings : public IFilenameToTagSettings
{
public:
  TFilenameToTagLists Stored;
  QList<TFilenameToTagLists> *Saved;
  QStringList *Edited;
  FakeFilenameToTagSettings(QList<TFilenameToTagLists> *ASaved, QStringList *AEdited) : Saved(ASaved), Edited(AEdited) {}
  TFilenameToTagLists Lists() const override { return Stored; }
  void SetLists(const TFilenameToTagLists &ALists) override
  {
    Stored = ALists;
    *Saved << ALists;
  }
  // The template editor answers at once: the template it was given with " (edited)", or "%n. %t" for a new one.
  void EditTemplate(QWidget *, const QString &ATemplate, std::function<void(const QString &)> ADone) override
  {
    *Edited << ATemplate;
    // ADone runs before EditTemplate returns, so the page's list is already changed when the click
    // or double-click comes back and the test needs no wait.
    ADone(ATemplate.isEmpty() ? QStringLiteral("%n. %t") : ATemplate + QStringLiteral(" (edited)"));
  }
};

class OptionsFilenameToTag : public ShellTest
{
protected:
  void SetUp() override
  {
    ShellTest::SetUp();
    auto fake = std::make_unique<FakeFilenameToTagSettings>(&FSaved, &FEdited);
    // In order: full path on, greedy mode off, the texts to remove, the texts to remove at the
    // end, the replacement pairs and the templates.
    fake->Stored = {true, false, {QStringLiteral("_")}, {QStringLiteral("-final")},
                    {qMakePair(QStringLiteral("%20"), QStringLiteral(" "))}, {QStringLiteral("%a - %t")}};
    FStored = fake->Stored;
    SetFilenameToTagSettings(std::move(fake));
  }
  void TearDown() override
  {
    SetFilenameToTagSettings(nullptr);
    ShellTest::TearDown();
  }
  // Serves lists of one and of two columns. The pair "%20" and a blank gives "%20> ", so the blank
  // at the end of the expected texts matters.
  static QStringList Rows(TSettingsForm *f, const char *AView)
  {
    QStringList rows;
    QAbstractItemModel *m = f->findChild<QTreeView *>(QString::fromLatin1(AView))->model();
    for (int r = 0; r < m->rowCount(); ++r)
      rows << (m->columnCount() > 1 ? m->index(r, 0).data().toString() + QLatin1Char('>') + m->index(r, 1).data().toString()
                                    : m->index(r, 0).data().toString());
    return rows;
  }
  static void Click(TSettingsForm *f, const QString &AButton) { f->findChild<QPushButton *>(AButton)->click(); }
  // The input box the page opened: its text shown, then answered with AText.
  static QString AnswerInput(const QString &AText)
  {
    // Returns the text the box showed before it was answered, which lets a caller check that
    // editing starts from the chosen row. ASSERT cannot be used in a function that returns a
    // value, hence the EXPECT followed by a plain return.
    QInputDialog *d = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *c = qobject_cast<QInputDialog *>(w); c && c->isVisible())
        d = c;
    EXPECT_TRUE(d);
    if (!d)
      return QString();
    const QString shown = d->textValue();
    d->setTextValue(AText);
    d->accept();
    return shown;
  }

  QList<TFilenameToTagLists> FSaved;
  QStringList FEdited;
  TFilenameToTagLists FStored;
};

} // namespace

TEST_F(OptionsFilenameToTag, ListsAndModesAreEditedAndHandedBackOnceOnOk)
{
  TSettingsForm *f = ShownOptions(TSettingsForm::ShowSettings(7));
  EXPECT_TRUE(f->findChild<QCheckBox *>(QStringLiteral("TEFN2TFullPathCheckBox"))->isChecked());
  EXPECT_FALSE(f->findChild<QCheckBox *>(QStringLiteral("TEFN2TGreedyCheckBox"))->isChecked());
  auto *lists = f->findChild<QComboBox *>(QStringLiteral("FN2TChangeCombo"));
  // The view lies in a page widget and that page in the stack, so the stack is two parents up. The
  // ASSERT checks this before the static_cast relies on it.
  auto *stack = f->findChild<QTreeView *>(QStringLiteral("RemoveListView"))->parentWidget()->parentWidget();
  ASSERT_TRUE(qobject_cast<QStackedWidget *>(stack));
  EXPECT_EQ(static_cast<QStackedWidget *>(stack)->currentIndex(), 0) << "the remove list shows first";
  EXPECT_EQ(Rows(f, "RemoveListView"), QStringList{QStringLiteral("_")});
  EXPECT_EQ(Rows(f, "ReplaceListView"), QStringList{QStringLiteral("%20> ")});
  EXPECT_FALSE(f->findChild<QPushButton *>(QStringLiteral("RemoveListViewEditButton"))->isEnabled());

  // Remove list: an input box; an empty answer adds nothing; Enter edits the chosen row.
  Click(f, QStringLiteral("RemoveListViewAddButton"));
  // Confirmed, not cancelled, with an empty text. Had it added a row, the comparison after the
  // next answer would find three rows instead of two.
  AnswerInput(QString());
  Click(f, QStringLiteral("RemoveListViewAddButton"));
  AnswerInput(QStringLiteral("[www]"));
  EXPECT_EQ(Rows(f, "RemoveListView"), (QStringList{QStringLiteral("_"), QStringLiteral("[www]")}));
  auto *view = f->findChild<QTreeView *>(QStringLiteral("RemoveListView"));
  EXPECT_EQ(view->currentIndex().row(), 1);
  view->setFocus();
  QTest::keyClick(view, Qt::Key_Return);
  EXPECT_EQ(AnswerInput(QStringLiteral("(www)")), QStringLiteral("[www]"));
  EXPECT_EQ(Rows(f, "RemoveListView").value(1), QStringLiteral("(www)"));
  view->setCurrentIndex(view->model()->index(0, 0));
  QTest::keyClick(view, Qt::Key_Delete);
  EXPECT_EQ(Rows(f, "RemoveListView"), QStringList{QStringLiteral("(www)")});

  // Replace list: the word dialog without its whole-word box.
  lists->setCurrentIndex(2);
  // The combo box drives the stack: entry 2 brings up the replace list.
  EXPECT_EQ(static_cast<QStackedWidget *>(stack)->currentIndex(), 2);
  Click(f, QStringLiteral("ReplaceListViewAddButton"));
  TWordPropsToolBaseForm *w = nullptr;
  for (QWidget *t : QApplication::topLevelWidgets())
    if (auto *c = dynamic_cast<TWordPropsToolBaseForm *>(t); c && c->isVisible())
      w = c;
  ASSERT_TRUE(w);
  // isHidden() asks whether the box itself was hidden, whatever the state of its parents.
  EXPECT_TRUE(w->TreatAsWordCheckBox()->isHidden());
  w->OriginalEdit()->setText(QStringLiteral("_"));
  w->ReplaceEdit()->setText(QStringLiteral(" "));
  w->OkButton()->click();
  EXPECT_EQ(Rows(f, "ReplaceListView"), (QStringList{QStringLiteral("%20> "), QStringLiteral("_> ")}));

  // Templates: the owner's template editor, for a new one and for the chosen one (a double-click).
  Click(f, QStringLiteral("UserDefinedListViewAddButton"));
  auto *templates = f->findChild<QTreeView *>(QStringLiteral("UserDefinedListView"));
  // Row 0 is the template that was there from the start; the one just added stands below it. The
  // signal is emitted by hand, so no mouse position is needed.
  templates->setCurrentIndex(templates->model()->index(0, 0));
  Q_EMIT templates->doubleClicked(templates->model()->index(0, 0));
  EXPECT_EQ(FEdited, (QStringList{QString(), QStringLiteral("%a - %t")}));
  // An edited template keeps its place, and the new one stays last.
  EXPECT_EQ(Rows(f, "UserDefinedListView"), (QStringList{QStringLiteral("%a - %t (edited)"), QStringLiteral("%n. %t")}));
  f->findChild<QCheckBox *>(QStringLiteral("TEFN2TGreedyCheckBox"))->setChecked(true);
  CloseOptions(f, false);
  EXPECT_TRUE(FSaved.isEmpty()) << "Cancel hands nothing back";

  CloseOptions(ShownOptions(TSettingsForm::ShowSettings(0)), true);
  ASSERT_EQ(FSaved.size(), 1);
  EXPECT_EQ(FSaved[0], FStored) << "an unvisited page hands back what it read";

  f = ShownOptions(TSettingsForm::ShowSettings(7));
  f->findChild<QCheckBox *>(QStringLiteral("TEFN2TFullPathCheckBox"))->setChecked(false);
  f->findChild<QCheckBox *>(QStringLiteral("TEFN2TGreedyCheckBox"))->setChecked(true);
  f->findChild<QComboBox *>(QStringLiteral("FN2TChangeCombo"))->setCurrentIndex(1);
  // The leading blank of " (live)" has to survive the input box, since it is part of the text to
  // remove.
  Click(f, QStringLiteral("RemoveLastListViewAddButton"));
  AnswerInput(QStringLiteral(" (live)"));
  CloseOptions(f, true);
  ASSERT_EQ(FSaved.size(), 2);
  // Built from the first lists plus the three changes, so comparing the whole value also proves
  // that the lists not touched came back unchanged.
  TFilenameToTagLists expected = FStored;
  expected.FullPathParsing = false;
  expected.GreedyMode = true;
  expected.RemoveEndList << QStringLiteral(" (live)");
  EXPECT_EQ(FSaved[1], expected);
}

TEST_F(OptionsFilenameToTag, WithoutAnOwnerThePageKeepsItsSettings)
{
  // As above, the owner goes before the dialog opens, and the page then has none of the list
  // controls.
  SetFilenameToTagSettings(nullptr);
  TSettingsForm *f = ShownOptions(TSettingsForm::ShowSettings(7));
  EXPECT_FALSE(f->findChild<QTreeView *>(QStringLiteral("RemoveListView")));
  EXPECT_FALSE(f->findChild<QCheckBox *>(QStringLiteral("TEFN2TGreedyCheckBox")));
  CloseOptions(f, true);
  EXPECT_TRUE(FSaved.isEmpty());
}
