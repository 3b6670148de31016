// The data-entry grid's parsing by the program's filename-to-tag engine, the grid's commands driving it: cell
// texts by extraction patterns (a first use makes the extraction settings from the user's, whose own patterns the
// Custom submenu offers), file names by the
// best template and by a row's own template (its cell painted by whether it fit), numbers only above 0.
#include "tageditor/grid/DataEnterEditors.h"

#include "common/TestSupport.h"
#include "tageditor/DataEnterTestColumns.h"
#include "tageditor/dialogs/EditAPICUIForm.h"
#include "tageditor/dialogs/APICRows.h"
#include "tageditor/dialogs/LyricsEditorForm.h"
#include "viewkit/grid/DataEnterFrame.h"
#include "tageditor/spreadsheet/FileListTaggerForm.h"
#include "tageditor/fn2t/ExtractCustomForm.h"
#include "tageditor/fn2t/FN2TEditTemplateForm.h"
#include "tageditor/fn2t/FN2TSelectTemplateForm.h"
#include "services/fn2t/FN2TParsers.h"
#include "services/fn2t/ZQFN2TClass.h"
#include "ui/forms/MessageBoxesTesting.h"
#include "tags/ToolFileList.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QThreadPool>
#include <QTreeView>
#include <QMenu>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QMouseEvent>
#include <QTableView>
#include <QtWidgets/qtestsupport_widgets.h>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Each test gets its own temporary settings folder, file list and frame, wired together as the
// grid needs them. Tests call AddRows first, then drive the frame's commands and read the results
// back through Cell.
class DataEnterParsing : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The slash is needed because file names are appended directly to this path.
    FFolder = MakeTempDir(QStringLiteral("fn2tfolder")) + QLatin1Char('/');
    // The user's filename-to-tag settings, with a pattern of their own: the extraction settings come from them.
    TZQFN2TSettings settings = TZQFN2TSettings::Defaults();
    // The extraction tests look for this exact pattern, first as an entry of the Custom submenu
    // and later as the first of the kept patterns.
    settings.UserDefinedTemplatesList = QStringList{QStringLiteral("%tit [%com]")};
    QFile user(FFolder + QStringLiteral("FilenameToTagSettings.xml"));
    // If the file cannot be opened, this ends SetUp, and GoogleTest then skips the test body.
    ASSERT_TRUE(user.open(QIODevice::WriteOnly));
    user.write(settings.ToText(0));
    // Closing flushes the text to disk before the parsers are given the folder, so they find a
    // complete file whenever they read it.
    user.close();
    FFrame = std::make_unique<TDataEnterFrame>();
    FFrame->SetParsers(std::make_unique<TFN2TParsers>(FFolder));
    FFrame->SetServices(std::make_unique<TProgramDataEnterServices>());
    FFrame->SetWorkingMode(wmAudioFiles);
    // The frame gets the address of the list, which is still empty here; AddRows fills it later.
    FFrame->AssignFileList(&FFiles);
    std::vector<TListColumn> columns;
    // cn_template is the hidden column. The comparison goes through string_view so that it
    // compares the characters and not two pointers.
    for (const char *key : {"cn_path", "cn_filename", "cn_artist", "cn_title", "cn_remix", "cn_comment", "cn_currenttrack",
                            "cn_template"})
      columns.push_back(DataEnterTestColumn(key, std::string_view(key) != "cn_template"));
    FFrame->Model().SetColumns(columns);
  }
  // The chooser is static and would outlive the test. Resetting it here also covers a test that
  // stopped early at a failed assertion.
  void TearDown() override
  {
    TZQFN2TClass::SetTemplateChooser({});
  }
  // Adds the files to the list and makes one row for each, tied together by the file index. The
  // rows then become the unchanged starting point. To be called once per test, after any change of
  // columns.
  void AddRows(const QStringList &AFiles)
  {
    std::vector<TEditNode> rows(size_t(AFiles.size()));
    for (int i = 0; i < AFiles.size(); ++i) {
      // The number given to the list counts from 1 and the row's index from 0: the second file is
      // added with 2, and its row holds 1.
      FFiles.AddFile(AFiles[i], i + 1, false);
      rows[size_t(i)].Data[kSlotFileIndex] = i;
    }
    FFrame->Model().SetRows(std::move(rows));
    FFrame->Model().StoreOriginalData();
  }
  QString Cell(const char *AKey, int ARow) const { return FFrame->Model().GetContent(QString::fromLatin1(AKey), ARow); }

  QString FFolder;
  // Declared before FFrame, which works on its address, so that the frame is destroyed first.
  TToolFileList FFiles;
  std::unique_ptr<TDataEnterFrame> FFrame;
};

} // namespace

TEST_F(DataEnterParsing, ExtractionSplitsTheFocusedCellByItsPattern)
{
  AddRows({QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3")});
  TDataEnterModel &m = FFrame->Model();
  m.SetTextCell(u"cn_title", QStringLiteral("Miles Davis-So What"), false, false, 0);
  m.SetTextCell(u"cn_title", QStringLiteral("Blue in Green (Take 3)"), false, false, 1);
  // Set by hand so that there is something to reset when the extraction writes the artist.
  m.Row(0).Data[kSlotHasMultipleArtists] = true;
  const int title = m.ColumnIndexByKey(u"cn_title");
  struct TCase
  {
    int Row;
    const char *Pattern;
    const char *Artist, *Title, *Remix;
  };
  // The title cell is both source and target: "Blue in Green (Take 3)" with "%tit (%rmx)" leaves
  // "Blue in Green" in the title and puts "Take 3" in the remix. The pattern of row 1 names no
  // artist, so that cell stays empty.
  for (const TCase &c : {TCase{0, "%art-%tit", "Miles Davis", "So What", ""},
                         TCase{1, "%tit (%rmx)", "", "Blue in Green", "Take 3"}}) {
    SCOPED_TRACE(c.Pattern);
    // ExtractByPattern takes no cell; the focus decides which text is split and which row is
    // filled.
    FFrame->FocusCell(c.Row, title);
    FFrame->ExtractByPattern(QString::fromLatin1(c.Pattern));
    EXPECT_EQ(Cell("cn_artist", c.Row), QString::fromLatin1(c.Artist));
    EXPECT_EQ(Cell("cn_title", c.Row), QString::fromLatin1(c.Title));
    EXPECT_EQ(Cell("cn_remix", c.Row), QString::fromLatin1(c.Remix));
  }
  // The artist written resets the row's multiple artists.
  EXPECT_FALSE(m.Rows()[0].Data[kSlotHasMultipleArtists].toBool());
  EXPECT_TRUE(QFile::exists(FFolder + QStringLiteral("ExtractDataSettings.xml")));
  // The user's own pattern is offered in the Custom submenu, and runs from there.
  auto *custom = FFrame->CellMenu()->findChild<QMenu *>(QStringLiteral("ExtractCustomMenu"));
  ASSERT_TRUE(custom);
  // Emitted by hand, as QMenu does just before it opens, so the actions are searched in the state
  // a user would see.
  Q_EMIT custom->aboutToShow();
  QAction *mine = nullptr;
  for (QAction *a : custom->actions())
    if (a->text() == QStringLiteral("%tit [%com]"))
      mine = a;
  // Stops here if the pattern is not offered, since the pointer is used below.
  ASSERT_TRUE(mine);
  m.SetTextCell(u"cn_title", QStringLiteral("Flamenco Sketches [alternate take]"), false, false, 1);
  // The menu action works on the focused cell just as the direct call does, so the focus is set
  // before it is triggered.
  FFrame->FocusCell(1, title);
  mine->trigger();
  EXPECT_EQ(Cell("cn_title", 1), QStringLiteral("Flamenco Sketches"));
  EXPECT_EQ(Cell("cn_comment", 1), QStringLiteral("alternate take"));
  m.SetTextCell(u"cn_title", QStringLiteral("Blue in Green"), false, false, 1);

  // A pattern that does not fit leaves the cell.
  FFrame->FocusCell(1, title);
  // The pattern wants two " / " separators and the text has none. Nothing is written then, so the
  // title is neither cut nor emptied.
  FFrame->ExtractByPattern(QStringLiteral("%art / %tit / %alb"));
  EXPECT_EQ(Cell("cn_title", 1), QStringLiteral("Blue in Green"));
}

TEST_F(DataEnterParsing, FilenameToTagFillsTheChosenRowsAndStampsThem)
{
  AddRows({QStringLiteral("/m/01 - So What.mp3"), QStringLiteral("/m/02 - Freddie Freeloader.mp3"),
           QStringLiteral("/m/03 - Blue in Green.mp3")});
  TDataEnterModel &m = FFrame->Model();
  // Only the selected row.
  FFrame->Grid()->selectionModel()->select(m.index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // False runs without asking for a template; the next test passes true and gets the dialogs.
  FFrame->RunFilenameToTag(false);
  // Row 0 was not selected, so its file name must not have been read into the cells.
  EXPECT_EQ(Cell("cn_title", 0), QString());
  EXPECT_EQ(Cell("cn_title", 1), QStringLiteral("Freddie Freeloader"));
  // The "02" of the file name arrives as the number 2.
  EXPECT_EQ(m.GetContentInt(u"cn_currenttrack", 1), 2);
  EXPECT_EQ(m.Rows()[1].ChangedBy[size_t(m.ColumnIndexByKey(u"cn_title"))], cbcFN2T);
  // The run stamps its cells cbcFN2T and puts the mode back afterwards; otherwise later edits by
  // hand would carry the wrong stamp.
  EXPECT_EQ(m.ChangedByMode(), cbcManual);
  // Nothing selected: every row.
  FFrame->Grid()->selectionModel()->clearSelection();
  FFrame->RunFilenameToTag(false);
  // An empty selection means all rows, not none, so the first and last rows are filled now.
  EXPECT_EQ(Cell("cn_title", 0), QStringLiteral("So What"));
  EXPECT_EQ(Cell("cn_title", 2), QStringLiteral("Blue in Green"));
}

TEST_F(DataEnterParsing, VerboseFilenameToTagAsksRowByRowWithoutWaitingForTheAnswer)
{
  AddRows({QStringLiteral("/m/01 - So What.mp3"), QStringLiteral("/m/02 - Freddie Freeloader.mp3")});
  TDataEnterModel &m = FFrame->Model();
  // Installs the real dialog as the chooser for the whole class; TearDown removes it again.
  TZQFN2TClass::SetTemplateChooser(&TFN2TSelectTemplateForm::SelectFN2TTemplate);
  const auto openChoice = [&] {
    // A closed dialog is deleted by a posted event, which has to be delivered by hand here.
    // Without this, findChild could return the form already answered instead of the next one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return FFrame->findChild<TFN2TSelectTemplateForm *>();
  };
  FFrame->RunFilenameToTag(true);
  // The run has returned with the first row's choice open and nothing written.
  TFN2TSelectTemplateForm *form = openChoice();
  ASSERT_TRUE(form);
  EXPECT_GE(form->TemplateList()->count(), 2);
  // The dialog shows the name without its folder and extension, which is the text the templates
  // are matched against.
  EXPECT_EQ(form->ActiveFilenameEdit()->text(), QStringLiteral("01 - So What"));
  EXPECT_EQ(Cell("cn_title", 0), QString());
  // The user's own template: the row takes its values, stamped as filename to tag's.
  form->UserTemplateEdit()->setText(QStringLiteral("%ctr - %art"));
  form->OKButton()->click();
  // The template deliberately puts the words into the artist. The empty title shows that the typed
  // template was used, and not one that reads the words as a title.
  EXPECT_EQ(Cell("cn_artist", 0), QStringLiteral("So What"));
  EXPECT_EQ(Cell("cn_title", 0), QString());
  EXPECT_EQ(m.GetContentInt(u"cn_currenttrack", 0), 1);
  EXPECT_EQ(m.Rows()[0].ChangedBy[size_t(m.ColumnIndexByKey(u"cn_artist"))], cbcFN2T);
  // Then the second row's; cancelled, the row keeps its cells and the run ends.
  form = openChoice();
  // The second row's dialog comes after the first was answered, so at most one choice is open at a
  // time.
  ASSERT_TRUE(form);
  EXPECT_EQ(form->ActiveFilenameEdit()->text(), QStringLiteral("02 - Freddie Freeloader"));
  form->CancelButton()->click();
  // Cancelling on the last row leaves no dialog behind.
  EXPECT_EQ(openChoice(), nullptr);
  EXPECT_EQ(Cell("cn_title", 1), QString());
  EXPECT_EQ(Cell("cn_artist", 1), QString());
  // The mode must be back to manual even when the run ends by a cancel.
  EXPECT_EQ(m.ChangedByMode(), cbcManual);
}

TEST_F(DataEnterParsing, ARowsOwnTemplateFitsOrLeavesItsCells)
{
  // "%art - %tit" needs the " - " that the first name has and the second lacks.
  AddRows({QStringLiteral("/m/Miles Davis - So What.mp3"), QStringLiteral("/m/Untitled.mp3")});
  TDataEnterModel &m = FFrame->Model();
  const int tmpl = m.ColumnIndexByKey(u"cn_template");
  // Gives the row that will not fit something to lose, so a cell cleared by mistake would show.
  m.SetTextCell(u"cn_title", QStringLiteral("Kept"), false, false, 1);
  for (int r = 0; r < 2; ++r) {
    // The pattern is stored first and the finished edit announced second, so that whatever acts on
    // the announcement finds the new text in the cell.
    m.setData(m.index(r, tmpl), QStringLiteral("%art - %tit"), Qt::EditRole);
    m.CellEditFinished(r, tmpl);
  }
  EXPECT_TRUE(m.Rows()[0].Data[kSlotFN2TValid].toBool());
  EXPECT_EQ(Cell("cn_artist", 0), QStringLiteral("Miles Davis"));
  EXPECT_EQ(Cell("cn_title", 0), QStringLiteral("So What"));
  EXPECT_FALSE(m.Rows()[1].Data[kSlotFN2TValid].toBool());
  EXPECT_EQ(Cell("cn_title", 1), QStringLiteral("Kept"));
  // The template cell shows whether it fit.
  EXPECT_NE(m.CellBackground(0, tmpl), m.CellBackground(1, tmpl));
  // Guessing writes the template the engine chose into the (hidden) template column.
  m.SetTextCell(u"cn_template", QString(), true, false, 0);
  // The template cell was emptied just before, so the text found in it afterwards must come from
  // this run.
  EXPECT_TRUE(FFrame->ApplyFN2TTemplateToRow(0, true));
  EXPECT_FALSE(Cell("cn_template", 0).isEmpty());
}

TEST_F(DataEnterParsing, EditTemplatesTriesAPatternOnTheCellThenKeepsAndRunsIt)
{
  AddRows({QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3")});
  TDataEnterModel &m = FFrame->Model();
  const int title = m.ColumnIndexByKey(u"cn_title");
  QAction *edit = FFrame->Action(QStringLiteral("ExtractCustomAction"));
  ASSERT_TRUE(edit);
  // An empty cell: the error, no dialog.
  QStringList told;
  // Catches the message instead of opening a box that would wait for an answer. The handler refers
  // to the local list, so it is removed again right after the trigger.
  SetMessageInterceptor([&](const TMessageRequest &ARequest) {
    told << ARequest.Text;
    return TMessageAnswer{};
  });
  FFrame->FocusCell(1, title);
  edit->trigger();
  SetMessageInterceptor({});
  // Comparing the whole list also checks that the message came exactly once.
  EXPECT_EQ(told, QStringList{QStringLiteral("The extract feature cannot be used on a empty field")});
  EXPECT_FALSE(FFrame->findChild<TExtractCustomForm *>());

  // One round of the dialog: fills the cell, opens the dialog on it, types the pattern and
  // confirms. The assertion inside leaves just this lambda, so the checks after a failed call
  // still run.
  const auto confirm = [&](int ARow, const QString &AText, const QString &APattern) {
    m.SetTextCell(u"cn_title", AText, false, false, ARow);
    FFrame->FocusCell(ARow, title);
    edit->trigger();
    auto *form = FFrame->findChild<TExtractCustomForm *>();
    ASSERT_TRUE(form);
    // The dialog opens with the text of the focused cell, on which the pattern is tried.
    EXPECT_EQ(form->FieldEdit()->text(), AText);
    form->TemplateEdit()->setText(APattern);
    form->OKButton()->click();
    // Delivers the pending deletion, so that the next round finds its new dialog and not this one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };
  confirm(0, QStringLiteral("Freddie Freeloader {Wynton Kelly}"), QStringLiteral("%tit {%art}"));
  EXPECT_EQ(Cell("cn_title", 0), QStringLiteral("Freddie Freeloader"));
  EXPECT_EQ(Cell("cn_artist", 0), QStringLiteral("Wynton Kelly"));
  // Kept once among the user's patterns, in the file too, and offered in the Custom submenu.
  confirm(1, QStringLiteral("All Blues {Miles Davis}"), QStringLiteral("%tit {%art}"));
  EXPECT_EQ(Cell("cn_artist", 1), QStringLiteral("Miles Davis"));
  // The new pattern is added behind the user's own. It was confirmed twice, for rows 0 and 1, and
  // must still be listed once.
  EXPECT_EQ(FFrame->Parsers().ExtractPatterns(),
            (QStringList{QStringLiteral("%tit [%com]"), QStringLiteral("%tit {%art}")}));
  // A second reader loads the file anew, so this compares what was saved and not what the frame
  // holds in memory.
  TZQFN2TClass reread(FFolder + QStringLiteral("ExtractDataSettings.xml"));
  EXPECT_EQ(reread.Settings().UserDefinedTemplatesList, FFrame->Parsers().ExtractPatterns());
  // An empty pattern confirmed changes nothing.
  confirm(1, QStringLiteral("Blue in Green"), QString());
  EXPECT_EQ(Cell("cn_title", 1), QStringLiteral("Blue in Green"));
  // An empty pattern is not kept in the list either.
  EXPECT_EQ(FFrame->Parsers().ExtractPatterns().size(), 2);
}

TEST_F(DataEnterParsing, EditTemplateFromTheTemplateCellsButtonWritesTheRowsTemplateAndAppliesIt)
{
  AddRows({QStringLiteral("/m/Miles Davis - So What.mp3")});
  const int tmpl = FFrame->Model().ColumnIndexByKey(u"cn_template");
  FFrame->resize(1000, 200);
  FFrame->show();
  // The button's rectangle is read below, and a view that is not yet on screen may not have laid
  // out its cells.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(FFrame.get()));
  FFrame->FocusCell(0, tmpl);
  // Cancel has to come first: it expects the cells to be empty, and the OK pass fills them.
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok);
    // Clicked first, then pressed from the keyboard.
    if (ok) {
      // Ctrl+Return on the focused cell opens the same dialog as a click on its button.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
      QApplication::sendEvent(FFrame->Grid(), &press);
    } else {
      const QRect button = FFrame->CellButtonRect(FFrame->Model().index(0, tmpl));
      // An empty rectangle would send the click to a meaningless point, so the test stops here.
      ASSERT_FALSE(button.isEmpty());
      for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The pressed-buttons state differs by event: a press lists the left button as held, and a
        // release lists none. The events go to the viewport because that is where an item view
        // receives the mouse.
        QMouseEvent click(type, button.center(), FFrame->Grid()->viewport()->mapToGlobal(button.center()),
                          Qt::LeftButton, type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(FFrame->Grid()->viewport(), &click);
      }
    }
    auto *form = FFrame->findChild<TFN2TEditTemplateForm *>();
    ASSERT_TRUE(form);
    // Here the name keeps its extension, unlike in the template choice of the verbose run.
    EXPECT_EQ(form->FilenameEdit()->text(), QStringLiteral("Miles Davis - So What.mp3"));
    // Typed in both passes, so Cancel has a real input to discard.
    form->TemplateEdit()->setText(QStringLiteral("%art - %tit"));
    (ok ? form->OKButton() : form->CancelButton())->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Cell("cn_template", 0), ok ? QStringLiteral("%art - %tit") : QString());
    EXPECT_EQ(Cell("cn_title", 0), ok ? QStringLiteral("So What") : QString());
    // After Cancel the row was never parsed and stays unmarked; after OK the template was applied
    // at once, with no separate command.
    EXPECT_EQ(FFrame->Model().Rows()[0].Data[kSlotFN2TValid].toBool(), ok);
  }
}

namespace {

// Stands in for the downloads: it answers at once with fixed texts and notes what it was asked, so
// the dialogs can be tested without a network.
struct TDataEnterLyricsDownloads : TFileListTaggerDownloads
{
  QStringList Asked;
  // Noted as "artist|title", so one string shows that both values came from the right row.
  QString DownloadLyrics(QWidget *, const QString &AArtist, const QString &ATitle) override
  {
    Asked << AArtist + u'|' + ATitle;
    return QStringLiteral("downloaded words");
  }
  // Fills the biography and leaves the unnamed output argument as it was. Returning true reports
  // success.
  bool DownloadArtistInfo(QWidget *, const QString &AArtist, QString &, QString &ABiography) override
  {
    Asked << AArtist;
    ABiography = QStringLiteral("downloaded life");
    return true;
  }
};

} // namespace

TEST_F(DataEnterParsing, LyricsAndBiographyCellsOpenTheirDialogsOverTheirOwnRow)
{
  std::vector<TListColumn> columns;
  for (const char *key : {"cn_path", "cn_filename", "cn_artist", "cn_title", "cn_lyricstesm", "cn_biography"})
    columns.push_back(DataEnterTestColumn(key, true));
  // Replaces the fixture's columns, before AddRows makes the rows and stores their originals.
  FFrame->Model().SetColumns(columns);
  AddRows({QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3")});
  TDataEnterModel &m = FFrame->Model();
  m.SetTextCell(u"cn_artist", QStringLiteral("Miles Davis"), false, false, 1);
  m.SetTextCell(u"cn_title", QStringLiteral("So What"), false, false, 1);
  m.SetTextCell(u"cn_lyricstesm", QStringLiteral("old words"), true, false, 1);
  // The test keeps its own reference to read Asked later, while the dialogs reach the same object
  // through the setting below, which is taken back at the end.
  auto downloads = std::make_shared<TDataEnterLyricsDownloads>();
  SetLongTextDownloads(downloads);
  // The focus stays away from row 1, where the buttons are pressed, so a dialog that followed the
  // starting focus would ask for the empty row 0.
  FFrame->FocusCell(0, 0);
  struct Case
  {
    const char *Key;
    bool OK;
    QString Asked, Cell;
  };
  // The cancelled case runs first, while the cell still holds "old words". Lyrics are asked for by
  // artist and title, a biography by the artist alone.
  for (const Case &c : {Case{"cn_lyricstesm", false, QStringLiteral("Miles Davis|So What"), QStringLiteral("old words")},
                        Case{"cn_lyricstesm", true, QStringLiteral("Miles Davis|So What"), QStringLiteral("downloaded words")},
                        Case{"cn_biography", true, QStringLiteral("Miles Davis"), QStringLiteral("downloaded life")}}) {
    SCOPED_TRACE(testing::Message() << c.Key << " " << c.OK);
    downloads->Asked.clear();
    FFrame->PressCellButton(1, m.ColumnIndexByKey(QString::fromLatin1(c.Key)));
    TLongTextForm *form = FFrame->findChild<TLongTextForm *>();
    ASSERT_TRUE(form);
    // Downloads before Cancel as well, so the cancelled case proves that a text already replaced
    // in the dialog does not reach the cell.
    form->DownloadAction()->trigger();
    EXPECT_EQ(downloads->Asked, QStringList{c.Asked});
    form->findChild<QPushButton *>(c.OK ? QStringLiteral("OKButton") : QStringLiteral("CancelButton"))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Cell(c.Key, 1), c.Cell);
    // The neighbouring row must stay empty whichever button closed the dialog.
    EXPECT_TRUE(Cell(c.Key, 0).isEmpty());
  }
  SetLongTextDownloads(nullptr);
}

TEST_F(DataEnterParsing, TheAttachedPicturesCellTakesTheEditorsListWhateverItAnswered)
{
  std::vector<TListColumn> columns;
  for (const char *key : {"cn_path", "cn_filename", "cn_artist", "cn_album", "cn_attachedpics"})
    columns.push_back(DataEnterTestColumn(key, true));
  FFrame->Model().SetColumns(columns);
  AddRows({QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3")});
  const QString picture = FFolder + QStringLiteral("cover.png");
  QImage image(200, 100, QImage::Format_RGB32);
  // A new QImage has undefined pixels, so it is filled before being saved as a real picture file.
  image.fill(Qt::darkCyan);
  ASSERT_TRUE(image.save(picture));
  TAPICManager pictures;
  pictures.Add(picture, 3, QStringLiteral("Front"));
  // The packed text is what the cell holds, and it serves both as the start of each case and as
  // the expected result where nothing may change.
  const QString original = pictures.Packed();
  TDataEnterModel &m = FFrame->Model();
  const int column = m.ColumnIndexByKey(QStringLiteral("cn_attachedpics"));
  struct Case
  {
    const char *Name;
    bool DeleteAll, OK;
    QString Cell;
  };
  for (const Case &c : {Case{"Cancel after deleting", true, false, original}, Case{"OK without a change", false, true, original},
                        Case{"OK after deleting every picture", true, true, QString()}}) {
    SCOPED_TRACE(c.Name);
    // Put back for each case, so no case depends on what the one before left in the cell.
    m.SetTextCell(u"cn_attachedpics", original, true, false, 1);
    FFrame->FocusCell(1, column);
    FFrame->PressCellButton(1, column);
    auto *form = FFrame->findChild<TEditAPICUIForm *>();
    ASSERT_TRUE(form);
    // The pictures are read on the pool; their answers come as posted events.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(20000));
    QCoreApplication::sendPostedEvents();
    ASSERT_FALSE(form->Model()->Loading());
    ASSERT_EQ(form->Model()->rowCount(), 1);
    if (c.DeleteAll) {
      // The delete action works on the selection, so the rows are selected before it is triggered.
      form->View()->selectAll();
      form->Action("DeleteAction")->trigger();
    }
    // The cancelled case calls reject directly instead of clicking a button.
    c.OK ? form->OKButton()->click() : form->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // With every picture deleted the cell becomes truly empty. An unchanged list has to come back
    // as exactly the same packed text, or the cell would count as changed.
    EXPECT_EQ(Cell("cn_attachedpics", 1), c.Cell);
    EXPECT_TRUE(Cell("cn_attachedpics", 0).isEmpty());
  }
}
