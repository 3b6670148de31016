// "Select Active Edit Fields" over field templates: the move commands and their enabling, all and none, the width
// box, finding a field by typing, Load... of the template already current keeping the list, Load... of another
// one, Save... and OK through the template dialog, and the grid's "Edit..." showing the saved template's order and
// widths with its rows kept. Written templates are read back by xmllint.
#include "viewkit/grid/dialogs/SelectEditFieldsForm.h"

#include "common/TestSupport.h"
#include "core/xml/TemplateParser.h"
#include "viewkit/grid/DataEnterFrame.h"
#include "viewkit/columns/ColumnChooserForm.h"
#include "ui/forms/MessageBoxesTesting.h"
#include "ui/forms/SaveWizardTemplateDialogForm.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// One column of a template as xmllint reads it: key, width, shown.
struct TEditFieldsColumn
{
  QString Key;
  int Width;
  bool Visible;
  // Compares key, width and shown state, so comparing two vectors of columns checks their number,
  // their order and every field in one expectation.
  bool operator==(const TEditFieldsColumn &) const = default;
};

// Lets a failed expectation print a column readably, for example "cn_title 200 shown", rather than
// as raw bytes.
std::ostream &operator<<(std::ostream &AOut, const TEditFieldsColumn &AColumn)
{
  return AOut << AColumn.Key.toStdString() << " " << AColumn.Width << (AColumn.Visible ? " shown" : " hidden");
}

// Returns one attribute of all columns in document order, one entry per column that has it. The
// position in the list is what later ties a width to its key.
QStringList EditFieldsXPath(const QString &AFile, const char *AAttribute)
{
  QByteArray out, err;
  // A non-zero exit of xmllint is reported with its error text, but the function goes on and
  // returns whatever was printed.
  EXPECT_EQ(RunProgram(QStringLiteral("xmllint"),
                       {QStringLiteral("--xpath"), QStringLiteral("//column/@%1").arg(QLatin1String(AAttribute)), AFile},
                       &out, &err),
            0)
      << err.toStdString();
  QStringList values;
  // xmllint prints each attribute found as name="value", so the text between the quotes is the
  // value: width="160" gives 160. An empty value still gives an entry, which keeps the positions
  // right. Entities are not decoded, so this suits plain keys and numbers.
  const QRegularExpression value(QStringLiteral("\"([^\"]*)\""));
  for (auto it = value.globalMatch(QString::fromUtf8(out)); it.hasNext();)
    values << it.next().captured(1);
  return values;
}

// Runs xmllint once per attribute and joins the three lists by position. That holds only if every
// column has all three attributes: one missing width would shift the widths of the columns after
// it.
std::vector<TEditFieldsColumn> EditFieldsColumnsOf(const QString &AFile)
{
  const QStringList keys = EditFieldsXPath(AFile, "name");
  const QStringList widths = EditFieldsXPath(AFile, "width");
  const QStringList visible = EditFieldsXPath(AFile, "visible");
  // The two size checks report such a gap. They are EXPECT, as a fatal ASSERT cannot be used in a
  // function that returns a value.
  EXPECT_EQ(keys.size(), widths.size());
  EXPECT_EQ(keys.size(), visible.size());
  std::vector<TEditFieldsColumn> columns;
  // Stops at the shortest list, so unequal lists fail above without reading past an end. Any
  // visible value other than "1" counts as hidden.
  for (qsizetype i = 0; i < keys.size() && i < widths.size() && i < visible.size(); ++i)
    columns.push_back({keys[i], widths[i].toInt(), visible[i] == QLatin1String("1")});
  return columns;
}

// XPath's string() gives an empty text for a missing attribute, and the exit code is not looked
// at, so a failed run shows up as a description that differs. The trimming takes off the line end
// xmllint adds.
QString EditFieldsDescription(const QString &AFile)
{
  QByteArray out;
  RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), QStringLiteral("string(/template/@description)"), AFile},
             &out);
  return QString::fromUtf8(out).trimmed();
}

// A template of the track editors' kind in their template folder.
QString WriteEditFieldsTemplate(const QString &AName, const QString &ADescription,
                                const std::vector<TEditFieldsColumn> &AColumns)
{
  const QString folder = TTemplateParser::KindFolder(ttTrackListEditor, QString());
  // SetUp removes the folder, so the first template written has to create it again. For later
  // templates mkpath simply succeeds on the existing folder.
  QDir().mkpath(folder);
  // The description, like the column keys below, goes into the XML without escaping, so callers
  // must pass texts without quotes, ampersands or angle brackets.
  QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<template id=\"%1\" description=\"%2\" "
                                "version=\"3.6\">\r\n")
                     .arg(TFieldEditorTemplateManager::TemplateId(ttTrackListEditor), ADescription);
  // The display name is just the key again. A caption that reads differently in the form therefore
  // does not come from this file.
  for (const TEditFieldsColumn &c : AColumns)
    text += QStringLiteral("<column name=\"%1\" displayname=\"%1\" width=\"%2\" visible=\"%3\"/>\r\n")
                .arg(c.Key)
                .arg(c.Width)
                .arg(c.Visible ? 1 : 0);
  text += QStringLiteral("</template>\r\n");
  const QString file = QDir(folder).filePath(AName);
  QFile f(file);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text.toUtf8());
  // The file is closed, and so flushed, when f goes out of scope on return; the caller can open
  // the path at once.
  return file;
}

// The hidden album stands between shown columns on purpose of the order checks: the file's order
// and an order with the shown columns first differ, as the grid test relies on.
const std::vector<TEditFieldsColumn> kEditFieldsMine = {{QStringLiteral("cn_artist"), 160, true},
                                                        {QStringLiteral("cn_title"), 200, true},
                                                        {QStringLiteral("cn_album"), 150, false},
                                                        {QStringLiteral("cn_genre"), 100, true},
                                                        {QStringLiteral("cn_bpm"), 60, false}};

class SelectEditFieldsFormTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Templates left in the folder would turn up beside the ones a test writes. The removal has to
    // come before the write below, or it would take Mine.xml with it.
    QDir(TTemplateParser::KindFolder(ttTrackListEditor, QString())).removeRecursively();
    FFile = WriteEditFieldsTemplate(QStringLiteral("Mine.xml"), QStringLiteral("Mine"), kEditFieldsMine);
    // Keeps the text of each message and answers with a default-built answer, so a test can expect
    // at its end that there was none.
    SetMessageInterceptor([this](const TMessageRequest &ARequest) {
      FMessages << ARequest.Text;
      return TMessageAnswer{};
    });
  }
  void TearDown() override
  {
    // The interceptor holds this fixture's pointer and must be taken out before the fixture is
    // destroyed.
    SetMessageInterceptor({});
    QDir(TTemplateParser::KindFolder(ttTrackListEditor, QString())).removeRecursively();
  }

  static QStringList Names(const TSelectEditFieldsForm &AForm)
  {
    QStringList names;
    for (const TFieldEditorRow &r : AForm.Rows())
      names << r.Key;
    return names;
  }
  // Replaces the selection with whole rows, given by number; an empty list leaves nothing
  // selected. It goes through the selection model's select(), which leaves the current index where
  // it was, so keyboard tests set that separately.
  static void Select(TSelectEditFieldsForm &AForm, std::initializer_list<int> ARows)
  {
    QItemSelectionModel *selection = AForm.Tree()->selectionModel();
    selection->clearSelection();
    for (const int r : ARows)
      selection->select(AForm.Tree()->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  // The template dialog Load... or Save... opened over AOwner.
  static TSaveWizardTemplateDialogForm *TemplateDialog(QWidget &AOwner)
  {
    // Stays null if no dialog becomes visible before the wait runs out, so callers must check the
    // result. Hidden dialogs are passed over, since a closed one can still be a child of the
    // owner.
    TSaveWizardTemplateDialogForm *dialog = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] {
      for (auto *d : AOwner.findChildren<TSaveWizardTemplateDialogForm *>())
        if (d->isVisible())
          dialog = d;
      return dialog != nullptr;
    }));
    return dialog;
  }
  // Picks AFile in the Load... dialog and presses its OK. The ASSERTs end only this helper and not
  // the calling test. Callers wait for the outcome themselves, as the form may take the answer
  // after the click returns.
  static void LoadThroughDialog(TSelectEditFieldsForm &AForm, const QString &AFile)
  {
    AForm.LoadAction()->trigger();
    TSaveWizardTemplateDialogForm *dialog = TemplateDialog(AForm);
    ASSERT_TRUE(dialog);
    QTreeWidget *list = dialog->ListView();
    QTreeWidgetItem *item = nullptr;
    // Items are matched by file name alone, taken from the path in column 1, so a different
    // spelling of the folder does not matter. The names within the test folder have to be unique.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      if (QFileInfo(list->topLevelItem(i)->text(1)).fileName() == QFileInfo(AFile).fileName())
        item = list->topLevelItem(i);
    ASSERT_TRUE(item) << AFile.toStdString();
    list->setCurrentItem(item);
    dialog->OKButton()->click();
  }

  QString FFile;
  QStringList FMessages;
};

TEST_F(SelectEditFieldsFormTest, MovesFollowTheSelectionAndTheCommandsAreEnabledWhereTheyCanMove)
{
  TSelectEditFieldsForm form(nullptr, FFile, ttTrackListEditor);
  form.show();
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Select Active Edit Fields"));
  EXPECT_EQ(form.Description(), QStringLiteral("Mine"));
  ASSERT_EQ(Names(form), (QStringList{"cn_artist", "cn_title", "cn_album", "cn_genre", "cn_bpm"}));
  struct TCase
  {
    const char *Name;
    std::initializer_list<int> Selected;
    bool Up, Down, Width;
  };
  // With five rows, Up is expected unless row 0 is selected, Down unless row 4 is, and the width
  // box whenever anything is selected. The block {3, 4} contains row 4, so it can go up but not
  // down.
  for (const TCase &c : {TCase{"none", {}, false, false, false}, TCase{"first", {0}, false, true, true},
                         TCase{"middle", {2}, true, true, true}, TCase{"last", {4}, true, false, true},
                         TCase{"block at the end", {3, 4}, true, false, true},
                         TCase{"block at the start", {0, 1}, false, true, true}}) {
    SCOPED_TRACE(c.Name);
    Select(form, c.Selected);
    EXPECT_EQ(form.UpAction()->isEnabled(), c.Up);
    EXPECT_EQ(form.DownAction()->isEnabled(), c.Down);
    EXPECT_EQ(form.WidthEdit()->isEnabled(), c.Width);
  }

  // The genre goes up twice, the selection with it; then the title and album together go down one.
  Select(form, {3});
  form.UpAction()->trigger();
  form.UpAction()->trigger();
  EXPECT_EQ(Names(form), (QStringList{"cn_artist", "cn_genre", "cn_title", "cn_album", "cn_bpm"}));
  // The genre went from row 3 to row 1, and the selection must have followed it, or the next Up
  // would move another field.
  EXPECT_EQ(form.Tree()->FirstSelectedRow(), 1);
  EXPECT_TRUE(form.UpAction()->isEnabled());
  form.UpAction()->trigger();
  EXPECT_EQ(Names(form), (QStringList{"cn_genre", "cn_artist", "cn_title", "cn_album", "cn_bpm"}));
  EXPECT_FALSE(form.UpAction()->isEnabled());
  // Rows 2 and 3 are the title and the album here. Moving them down as a block brings cn_bpm from
  // row 4 up to row 2.
  Select(form, {2, 3});
  form.DownAction()->trigger();
  EXPECT_EQ(Names(form), (QStringList{"cn_genre", "cn_artist", "cn_bpm", "cn_title", "cn_album"}));
  EXPECT_EQ(form.Tree()->FirstSelectedRow(), 3);
  EXPECT_EQ(form.Tree()->LastSelectedRow(), 4);
  EXPECT_FALSE(form.DownAction()->isEnabled());
  // From the keyboard: the mnemonic of Move Up.
  form.activateWindow();
  // Qt delivers shortcuts to the active window only, so the key press would be lost without this
  // wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  // The title and album are still selected at rows 3 and 4, so one Move Up puts cn_bpm back at the
  // end.
  QTest::keyClick(form.Tree(), Qt::Key_U, Qt::AltModifier);
  EXPECT_EQ(Names(form), (QStringList{"cn_genre", "cn_artist", "cn_title", "cn_album", "cn_bpm"}));
}

TEST_F(SelectEditFieldsFormTest, AllNoneAndTheWidthBoxChangeTheListThatOKWrites)
{
  // The callback writes to these locals by reference, so they have to live until the form has
  // answered.
  bool told = false, ok = false;
  QString answered;
  TSelectEditFieldsForm *form = TSelectEditFieldsForm::EditFields(nullptr, FFile, ttTrackListEditor,
                                                                  [&](bool AOK, const QString &AFile) {
                                                                    told = true;
                                                                    ok = AOK;
                                                                    answered = AFile;
                                                                  });
  ASSERT_TRUE(form);
  EXPECT_FALSE(told);  // nothing waits for the window
  // One character per row in list order, x for shown. The template gives "xx.x.": artist, title
  // and genre shown, album and bpm hidden.
  const auto checks = [form] {
    QString ticks;
    for (const TFieldEditorRow &r : form->Rows())
      ticks += r.Visible ? u'x' : u'.';
    return ticks;
  };
  EXPECT_EQ(checks(), QStringLiteral("xx.x."));
  form->AllAction()->trigger();
  EXPECT_EQ(checks(), QStringLiteral("xxxxx"));
  form->NoneAction()->trigger();
  EXPECT_EQ(checks(), QStringLiteral("....."));
  // Ticking one by the keyboard: the space bar on the current row.
  form->Tree()->setCurrentIndex(form->Tree()->model()->index(1, 0));
  // All ticks are off at this point, so the one x that appears at row 1 can only come from this
  // key.
  QTest::keyClick(form->Tree(), Qt::Key_Space);
  EXPECT_EQ(checks(), QStringLiteral(".x..."));

  // The width box shows the selected field's width and sets it; typed text is whole pixels.
  Select(*form, {1});
  EXPECT_EQ(form->WidthEdit()->value(), 200);
  struct TWidthCase
  {
    const char *Typed;
    int Width;
  };
  // The "87.6" case expects the point to be refused while the digits around it are kept, which
  // makes 876 and not 87 or 88. Zero is a valid width.
  for (const TWidthCase &c : {TWidthCase{"240", 240}, TWidthCase{"87.6", 876}, TWidthCase{"0", 0}, TWidthCase{"99", 99}}) {
    SCOPED_TRACE(c.Typed);
    // The old number has to be selected first so that the typed digits replace it instead of being
    // added to it.
    form->WidthEdit()->selectAll();
    QTest::keyClicks(form->WidthEdit(), QString::fromLatin1(c.Typed));
    // Read without pressing Enter or leaving the box: the typed width must already be in the row.
    EXPECT_EQ(form->Rows()[1].Width, c.Width);
  }
  // Changing the selection loads the other row's width into the box. It must not write the 99
  // still standing there into row 0, and the title must keep its 99 when selected again.
  Select(*form, {0});
  EXPECT_EQ(form->WidthEdit()->value(), 160);
  Select(*form, {1});
  EXPECT_EQ(form->WidthEdit()->value(), 99);

  form->findChild<QPushButton *>(QStringLiteral("OKButton"))->click();
  ASSERT_TRUE(told);
  EXPECT_TRUE(ok);
  EXPECT_EQ(answered, FFile);
  // The order and the other four widths are as in the template. Only the title is shown, because
  // None cleared all ticks and the space bar set that one.
  EXPECT_EQ(EditFieldsColumnsOf(FFile), (std::vector<TEditFieldsColumn>{{QStringLiteral("cn_artist"), 160, false},
                                                                         {QStringLiteral("cn_title"), 99, true},
                                                                         {QStringLiteral("cn_album"), 150, false},
                                                                         {QStringLiteral("cn_genre"), 100, false},
                                                                         {QStringLiteral("cn_bpm"), 60, false}}));
  EXPECT_EQ(EditFieldsDescription(FFile), QStringLiteral("Mine"));
  EXPECT_TRUE(FMessages.isEmpty()) << FMessages.join(u'|').toStdString();
}

TEST_F(SelectEditFieldsFormTest, TypingFindsAFieldByTheStartOfItsName)
{
  // The first column has no name and so an empty caption. Every text starts with an empty one,
  // which makes it the row a careless prefix test would always find.
  const QString file = WriteEditFieldsTemplate(
      QStringLiteral("Names.xml"), QStringLiteral("Names"),
      {{QString(), 50, true}, {QStringLiteral("cn_artist"), 50, true}, {QStringLiteral("cn_album"), 50, true},
       {QStringLiteral("cn_albumartist"), 50, true}, {QStringLiteral("cn_title"), 50, true}});
  TSelectEditFieldsForm form(nullptr, file, ttTrackListEditor);
  form.show();
  ASSERT_EQ(form.Rows()[0].Caption, QString());
  // The file gives cn_album as display name, so this caption is looked up elsewhere; the search
  // cases below depend on how it starts.
  const QString album = form.Rows()[2].Caption;
  ASSERT_TRUE(album.startsWith(QStringLiteral("Album"))) << album.toStdString();
  struct TCase
  {
    const char *Typed;
    int From;
    int Found;
  };
  // Case is ignored, the search begins at From and wraps round, and either text may be the start
  // of the other. "album a" from 0 stops at row 2, whose caption begins the typed text, while from
  // 3 it finds row 3. "album" from 4 wraps round to 2. Empty text finds nothing, and the empty
  // caption is never found.
  for (const TCase &c : {TCase{"a", 0, 1}, TCase{"AL", 0, 2}, TCase{"album a", 0, 2}, TCase{"album a", 3, 3},
                         TCase{"album", 4, 2}, TCase{"TITLE of the song", 0, 4}, TCase{"t", 0, 4},
                         TCase{"x", 0, -1}, TCase{"", 0, -1}}) {
    SCOPED_TRACE(c.Typed);
    EXPECT_EQ(form.Tree()->FindRow(QString::fromLatin1(c.Typed), c.From), c.Found);
  }
  // Typed on the list, letters add up and the match becomes the current row.
  form.Tree()->setCurrentIndex(form.Tree()->model()->index(0, 1));
  // The two letters have to be searched for together as "ti", starting from the unnamed row 0.
  QTest::keyClicks(form.Tree(), QStringLiteral("ti"));
  EXPECT_EQ(form.Tree()->currentIndex().row(), 4);
}

TEST_F(SelectEditFieldsFormTest, LoadingTheCurrentTemplateKeepsTheListAndAnotherReplacesIt)
{
  // Shares cn_title with the first template but with another width, and has two fields rather than
  // five, so a replaced list is easy to tell from a kept one.
  const QString other = WriteEditFieldsTemplate(QStringLiteral("Other.xml"), QStringLiteral("Other"),
                                                {{QStringLiteral("cn_title"), 210, true},
                                                 {QStringLiteral("cn_comment"), 300, true}});
  // Opened on the same file by another spelling of its path.
  const QString spelled = QFileInfo(FFile).absolutePath() + QStringLiteral("/./") + QFileInfo(FFile).fileName();
  // The path contains "/./", so a plain comparison of strings would take the file for a different
  // template and throw the edits away.
  TSelectEditFieldsForm form(nullptr, spelled, ttTrackListEditor);
  form.show();
  Select(form, {3});
  form.UpAction()->trigger();
  form.NoneAction()->trigger();
  // A copy, as the form's own rows are what the load might replace.
  const std::vector<TFieldEditorRow> edited = form.Rows();
  LoadThroughDialog(form, FFile);
  // A list that stays as it is gives nothing to wait for, so the test waits until the dialog is
  // gone before it looks at the rows.
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.findChildren<TSaveWizardTemplateDialogForm *>().isEmpty(); }));
  ASSERT_EQ(form.Rows().size(), edited.size());
  for (size_t i = 0; i < edited.size(); ++i) {
    EXPECT_EQ(form.Rows()[i].Key, edited[i].Key) << i;
    EXPECT_EQ(form.Rows()[i].Visible, edited[i].Visible) << i;
  }
  // The form keeps the path as it was given, not the spelling chosen in the dialog.
  EXPECT_EQ(form.Filename(), spelled);

  LoadThroughDialog(form, other);
  // Here the change itself can be awaited: the rows drop from five to two.
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.Rows().size() == 2; }));
  EXPECT_EQ(Names(form), (QStringList{"cn_title", "cn_comment"}));
  EXPECT_EQ(form.Rows()[1].Width, 300);
  EXPECT_EQ(QFileInfo(form.Filename()).fileName(), QStringLiteral("Other.xml"));
  EXPECT_EQ(form.Description(), QStringLiteral("Other"));
  // Loading it again changes nothing either.
  Select(form, {1});
  // Puts cn_comment above cn_title. Reading the file again would undo this, so the order shows
  // whether the list was kept.
  form.UpAction()->trigger();
  LoadThroughDialog(form, other);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.findChildren<TSaveWizardTemplateDialogForm *>().isEmpty(); }));
  EXPECT_EQ(Names(form), (QStringList{"cn_comment", "cn_title"}));
  // Neither file was written by loading.
  EXPECT_EQ(EditFieldsColumnsOf(FFile), kEditFieldsMine);
  // The list has cn_comment first by now, so cn_title at the front of the file shows that the
  // unsaved move stayed in the form.
  EXPECT_EQ(EditFieldsColumnsOf(other).front().Key, QStringLiteral("cn_title"));
}

TEST_F(SelectEditFieldsFormTest, TheGridShowsTheSavedTemplateInItsOrderAndWidthsWithItsRowsKept)
{
  TDataEnterFrame frame;
  frame.SetWorkingMode(wmCustomItems);
  frame.LoadSettings(FFile, ttTrackListEditor);
  std::vector<TEditNode> rows(2);
  // Data is indexed by column position, and the grid's order need not be the template's, so
  // positions are looked up by key. They hold only until the columns are rearranged; the checks at
  // the end look them up afresh.
  const int artist = frame.Model().ColumnIndexByKey(u"cn_artist");
  const int title = frame.Model().ColumnIndexByKey(u"cn_title");
  const int genre = frame.Model().ColumnIndexByKey(u"cn_genre");
  // The numbers are used as indexes right below, so a column that was not found must end the test
  // here.
  ASSERT_TRUE(artist >= 0 && title >= 0 && genre >= 0);
  for (int r = 0; r < 2; ++r) {
    rows[size_t(r)].Data[size_t(artist)] = QStringLiteral("Artist %1").arg(r);
    rows[size_t(r)].Data[size_t(title)] = QStringLiteral("Title %1").arg(r);
    rows[size_t(r)].Data[size_t(genre)] = QStringLiteral("Jazz");
    rows[size_t(r)].Data[kSlotFileIndex] = r;
  }
  rows[0].Checked = true;  // a row's check box, where the grid shows them, stays with its row
  frame.Model().SetCheckBoxes(true);
  frame.Model().SetRows(rows);
  // Has to come after the rows are set and before the edit: the stored values are what CellChanged
  // compares with, and the title edited in row 1 must count as a change.
  frame.StoreOriginalData();
  frame.Model().SetTextCell(u"cn_title", QStringLiteral("Edited"), false, false, 1);
  frame.resize(800, 300);
  frame.show();

  // Cancel changes nothing.
  ASSERT_TRUE(frame.Action(QStringLiteral("CustomizeAction")));
  frame.Action(QStringLiteral("CustomizeAction"))->trigger();
  // Only a visible form counts, because the cancelled one may still be a child of the frame when
  // the window is opened a second time.
  auto openForm = [&frame] {
    TSelectEditFieldsForm *form = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] {
      for (auto *f : frame.findChildren<TSelectEditFieldsForm *>())
        if (f->isVisible())
          form = f;
      return form != nullptr;
    }));
    return form;
  };
  TSelectEditFieldsForm *form = openForm();
  ASSERT_TRUE(form);
  form->AllAction()->trigger();
  // The ticks set by All are dropped with the form: the template, the number of columns and the
  // hidden album have to be as before.
  form->reject();
  EXPECT_EQ(frame.ActiveTemplate(), FFile);
  EXPECT_EQ(frame.Model().Columns().size(), kEditFieldsMine.size());
  EXPECT_TRUE(frame.Grid()->horizontalHeader()->isSectionHidden(frame.Model().ColumnIndexByKey(u"cn_album")));

  // The window starts from the grid's columns as saved: the shown ones first.
  frame.Action(QStringLiteral("CustomizeAction"))->trigger();
  form = openForm();
  ASSERT_TRUE(form);
  EXPECT_EQ(Names(*form), (QStringList{"cn_artist", "cn_title", "cn_genre", "cn_album", "cn_bpm"}));
  // The genre first, the title 222 wide, the album shown, the artist hidden; saved as a template of its own.
  Select(*form, {2});
  // The genre goes from row 2 to row 0, which leaves genre, artist, title, album, bpm. The row
  // numbers used below refer to this order: 2 is the title, 3 the album and 1 the artist.
  form->UpAction()->trigger();
  form->UpAction()->trigger();
  Select(*form, {2});
  form->WidthEdit()->setValue(222);
  // Sets the check state through the model, the role a click on the box would use, so the
  // selection stays on the title.
  form->Tree()->Model()->setData(form->Tree()->model()->index(3, 0), Qt::Checked, Qt::CheckStateRole);
  form->Tree()->Model()->setData(form->Tree()->model()->index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
  form->SaveAction()->trigger();
  TSaveWizardTemplateDialogForm *dialog = TemplateDialog(*form);
  ASSERT_TRUE(dialog);
  dialog->DescriptionEdit()->setText(QStringLiteral("Genre first"));
  dialog->OKButton()->click();
  // The new description shows that the form has taken over the saved template; the file name is
  // read only after that.
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->Description() == QStringLiteral("Genre first"); }));
  const QString saved = form->Filename();
  EXPECT_NE(saved, FFile);
  const std::vector<TEditFieldsColumn> expected = {{QStringLiteral("cn_genre"), 100, true},
                                                   {QStringLiteral("cn_artist"), 160, false},
                                                   {QStringLiteral("cn_title"), 222, true},
                                                   {QStringLiteral("cn_album"), 150, true},
                                                   {QStringLiteral("cn_bpm"), 60, false}};
  // Already in the file before OK is pressed, so Save... alone has written the whole list.
  EXPECT_EQ(EditFieldsColumnsOf(saved), expected);
  EXPECT_EQ(EditFieldsDescription(saved), QStringLiteral("Genre first"));
  form->findChild<QPushButton *>(QStringLiteral("OKButton"))->click();

  // The grid now shows that template: its columns in that order, widths and visibility, the rows' values and
  // their edits kept.
  EXPECT_EQ(frame.ActiveTemplate(), saved);
  // Fatal on a mismatch, since the loop below indexes the model's columns by the positions in
  // expected.
  ASSERT_EQ(frame.Model().Columns().size(), expected.size());
  const QHeaderView *header = frame.Grid()->horizontalHeader();
  for (size_t c = 0; c < expected.size(); ++c) {
    SCOPED_TRACE(expected[c].Key.toStdString());
    EXPECT_EQ(frame.Model().Columns()[c].Key, expected[c].Key);
    EXPECT_EQ(header->isSectionHidden(int(c)), !expected[c].Visible);
    // QHeaderView reports size 0 for a hidden section, so the widths of the artist and bpm columns
    // cannot be checked here.
    if (expected[c].Visible) {
      EXPECT_EQ(header->sectionSize(int(c)), expected[c].Width);
    }
  }
  // The artist column has moved from first to second place and is hidden, yet its value must still
  // be found under its key. Values that stayed at their old positions would now show under the
  // wrong columns.
  EXPECT_EQ(frame.Model().GetContent(u"cn_artist", 0), QStringLiteral("Artist 0"));
  EXPECT_EQ(frame.Model().GetContent(u"cn_genre", 1), QStringLiteral("Jazz"));
  EXPECT_EQ(frame.Model().GetContent(u"cn_title", 1), QStringLiteral("Edited"));
  // The edited mark must have moved with the title column and stayed on row 1 alone; row 0 was
  // never edited.
  EXPECT_TRUE(frame.Model().CellChanged(1, frame.Model().ColumnIndexByKey(u"cn_title")));
  EXPECT_FALSE(frame.Model().CellChanged(0, frame.Model().ColumnIndexByKey(u"cn_title")));
  EXPECT_EQ(frame.Model().CheckedRows(), std::vector<int>{0});
  // Rearranging the columns must not drop the undo data of the edit made before the window opened.
  EXPECT_TRUE(frame.Model().HasUndoData());
  // The template it was opened on is as the grid left it before the window opened.
  EXPECT_EQ(EditFieldsColumnsOf(FFile).front().Key, QStringLiteral("cn_artist"));
  EXPECT_TRUE(FMessages.isEmpty()) << FMessages.join(u'|').toStdString();
}

} // namespace
