// The data-entry grid's frame offscreen, as a user works it: typing over a cell starts its editor with the typed
// text (a digit in a number cell sets the spin box), Enter / Shift+Enter / Ctrl+Enter end the edit and move down,
// up or stay, Escape cancels, Copy/Paste/Cut/Undo give up their keys while a cell is edited, Delete empties per
// kind, the fields a format cannot hold are refused in the spreadsheet tagger but not in filename-to-tag, a row of
// several artists is not edited in place, toggles reach the settings, the menus follow the working mode, and a
// template that cannot be read gives way to the default. On a virtual display, 500 files of one album typed over
// with xdotool; its picture is kept when TAVRIN_GRID_SCREENSHOT names a file (docs/screenshots/data-entry-grid.png).
#include "viewkit/grid/DataEnterFrame.h"

#include "TagEditorGalleryRun.h"

#include "common/TestSupport.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "viewkit/grid/DataEnterTexts.h"
#include "viewkit/grid/SelectCDForm.h"
#include "viewkit/grid/FieldEditorTemplateManager.h"
#include "tags/ToolFileList.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QStyle>
#include <QHeaderView>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace Qt::StringLiterals;

namespace {

TListColumn DataEnterFrameColumn(const char *AKey)
{
  TListColumn column;
  column.Key = QString::fromLatin1(AKey);
  column.Caption = column.Key;
  column.Width = 90;
  return column;
}

class DataEnterFrameTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FFrame.Action(u"UseCapitalizerAction"_s)->setChecked(false);
    FFrame.Model().SetColumns({DataEnterFrameColumn("cn_title"), DataEnterFrameColumn("cn_artist"),
                               DataEnterFrameColumn("cn_recyear"), DataEnterFrameColumn("cn_quality"),
                               DataEnterFrameColumn("cn_ISRC"), DataEnterFrameColumn("cn_filename"),
                               DataEnterFrameColumn("cn_lyricstesm"), DataEnterFrameColumn("cn_artistsortorder"),
                               DataEnterFrameColumn("cn_template")});
    std::vector<TEditNode> rows(4);
    for (int r = 0; r < 4; ++r) {
      rows[size_t(r)].Data[0] = u"Song %1"_s.arg(r);
      rows[size_t(r)].Data[2] = 2000 + r;
      rows[size_t(r)].Data[3] = 2;
      rows[size_t(r)].Data[kSlotFileIndex] = r;
    }
    FFrame.Model().SetRows(std::move(rows));
    FFrame.StoreOriginalData();
    FFrame.resize(900, 300);
    FFrame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&FFrame));
  }
  void TearDown() override
  {
    SetMessageInterceptor({});
  }
  int Col(const char *AKey) const { return FFrame.Model().ColumnIndexByKey(QString::fromLatin1(AKey)); }
  void Key(int AKey, Qt::KeyboardModifiers AMods = Qt::NoModifier, const QString &AText = {})
  {
    QWidget *target = FFrame.Editing() ? FFrame.EditControl() : FFrame.Grid();
    if (auto *combo = qobject_cast<QComboBox *>(target); combo && combo->isEditable())
      target = combo->lineEdit();
    QKeyEvent press(QEvent::KeyPress, AKey, AMods, AText);
    QApplication::sendEvent(target, &press);
  }
  bool WaitEditEnded()
  {
    return QTest::qWaitFor([this] { return !FFrame.Editing(); }, 5000);
  }

  TDataEnterFrame FFrame;
  QAbstractItemModelTester FTester{&FFrame.Model(), QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(DataEnterFrameTest, TypingStartsTheEditorAndEnterKeysEndItAndMove)
{
  struct Case
  {
    const char *Name;
    Qt::KeyboardModifiers Mods;
    int Start;
    int Then;  // the focused row afterwards
  };
  const Case cases[] = {{"Enter goes down", Qt::NoModifier, 1, 2},
                        {"Shift+Enter goes up", Qt::ShiftModifier, 2, 1},
                        {"Ctrl+Enter stays", Qt::ControlModifier, 3, 3}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    FFrame.FocusCell(c.Start, Col("cn_title"));
    Key(Qt::Key_N, Qt::NoModifier, u"N"_s);
    ASSERT_TRUE(FFrame.Editing());
    auto *combo = qobject_cast<QComboBox *>(FFrame.EditControl());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), u"N"_s);
    // The grid's Copy, Paste, Cut and Undo give their keys to the editor meanwhile.
    EXPECT_TRUE(FFrame.Action(u"CopyAction"_s)->shortcut().isEmpty());
    combo->setEditText(u"New %1"_s.arg(c.Start));
    Key(Qt::Key_Return, c.Mods);
    ASSERT_TRUE(WaitEditEnded());
    EXPECT_EQ(FFrame.Model().GetContent(u"cn_title", c.Start), u"New %1"_s.arg(c.Start));
    EXPECT_EQ(FFrame.Model().Rows()[size_t(c.Start)].ChangedBy[size_t(Col("cn_title"))], cbcManual);
    EXPECT_EQ(FFrame.FocusedRow(), c.Then);
    EXPECT_EQ(FFrame.Action(u"CopyAction"_s)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
  }

  // Escape cancels: the cell keeps its value.
  FFrame.FocusCell(0, Col("cn_title"));
  Key(Qt::Key_Return);
  ASSERT_TRUE(FFrame.Editing());
  qobject_cast<QComboBox *>(FFrame.EditControl())->setEditText(u"dropped"_s);
  Key(Qt::Key_Escape);
  ASSERT_TRUE(WaitEditEnded());
  EXPECT_EQ(FFrame.Model().GetContent(u"cn_title", 0), u"Song 0"_s);
}

// Rows loaded anew leave the grid without a focused cell: a typed letter or Enter still opens the first shown cell
// of the first row, and a grid without rows or shown columns lets the key pass.
// The cell's editor stands over the cell being edited, not over the first column: for a cell of each column
// kind, of a row below the first, after the grid was scrolled sideways.
TEST_F(DataEnterFrameTest, TheEditorStandsOverTheCellItEdits)
{
  FFrame.resize(420, 300);
  QApplication::processEvents();
  for (const char *key : {"cn_artist", "cn_recyear", "cn_quality", "cn_ISRC"}) {
    SCOPED_TRACE(key);
    FFrame.FocusCell(2, Col(key));
    QApplication::processEvents();
    Key(Qt::Key_Return);
    ASSERT_TRUE(FFrame.Editing());
    QWidget *edit = FFrame.EditControl();
    ASSERT_TRUE(edit && edit->isVisible());
    const QRect cell = FFrame.Grid()->visualRect(FFrame.Model().index(2, Col(key)));
    const QRect at = edit->geometry();
    EXPECT_TRUE(cell.intersects(at)) << at.x() << "," << at.y() << " " << at.width() << "x" << at.height() << " over "
                                     << cell.x() << "," << cell.y() << " " << cell.width() << "x" << cell.height();
    EXPECT_NEAR(at.center().y(), cell.center().y(), cell.height() / 2 + 2);
    EXPECT_GE(at.left(), cell.left() - 4);
    EXPECT_LE(at.right(), cell.right() + 1);
    Key(Qt::Key_Escape);
    ASSERT_TRUE(WaitEditEnded());
  }
}

TEST_F(DataEnterFrameTest, TypingOnAGridWithoutAFocusedCellEditsItsFirstCell)
{
  const std::vector<TEditNode> rows = FFrame.Model().Rows();
  struct Case
  {
    const char *Name;
    int Key;
    QString Text, Shown;
  };
  const Case cases[] = {{"letter", Qt::Key_Q, u"Q"_s, u"Q"_s}, {"Enter", Qt::Key_Return, QString(), u"Song 0"_s}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    FFrame.Model().SetRows(std::vector<TEditNode>(rows));
    FFrame.Grid()->setFocus();
    FFrame.Grid()->setCurrentIndex(QModelIndex());
    ASSERT_EQ(FFrame.FocusedRow(), -1);
    Key(c.Key, Qt::NoModifier, c.Text);
    ASSERT_TRUE(FFrame.Editing());
    EXPECT_EQ(FFrame.FocusedRow(), 0);
    EXPECT_EQ(FFrame.FocusedColumn(), Col("cn_title"));
    auto *combo = qobject_cast<QComboBox *>(FFrame.EditControl());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), c.Shown);
    Key(Qt::Key_Escape);
    ASSERT_TRUE(WaitEditEnded());
  }
  FFrame.Model().SetRows({});
  Key(Qt::Key_Q, Qt::NoModifier, u"Q"_s);
  EXPECT_FALSE(FFrame.Editing());
  FFrame.Model().SetRows(std::vector<TEditNode>(rows));
}

TEST_F(DataEnterFrameTest, AKeypadDigitOverANumberCellOpensTheSpinEditorWithIt)
{
  FFrame.FocusCell(1, Col("cn_recyear"));
  Key(Qt::Key_7, Qt::KeypadModifier, u"7"_s);
  ASSERT_TRUE(FFrame.Editing());
  auto *spin = qobject_cast<QSpinBox *>(FFrame.EditControl());
  ASSERT_NE(spin, nullptr);
  EXPECT_EQ(spin->value(), 7);
  Key(Qt::Key_Return);
  ASSERT_TRUE(WaitEditEnded());
  EXPECT_EQ(FFrame.Model().GetContentInt(u"cn_recyear", 1), 7);
}

TEST_F(DataEnterFrameTest, DeleteEmptiesTheSelectedCellsByKind)
{
  FFrame.FocusCell(1, Col("cn_quality"));
  Key(Qt::Key_Delete);
  EXPECT_EQ(FFrame.Model().Rows()[1].Data[size_t(Col("cn_quality"))], QVariant(0));
  FFrame.FocusCell(2, Col("cn_recyear"));
  Key(Qt::Key_Delete);
  EXPECT_EQ(FFrame.Model().Rows()[2].Data[size_t(Col("cn_recyear"))], QVariant(-1));
  EXPECT_EQ(FFrame.Model().index(2, Col("cn_recyear")).data().toString(), QString());
  EXPECT_EQ(FFrame.Model().GetContentInt(u"cn_quality", 2), 2);  // only the selected row
}

TEST_F(DataEnterFrameTest, FieldsAFormatCannotHoldAreRefusedOnlyInTheSpreadsheetTagger)
{
  TToolFileList files;
  for (const char *name : {"/m/a.m4a", "/m/b.mp3", "/m/c.flac", "/m/d.ogg"})
    files.AddFile(QString::fromLatin1(name), 0, false);
  FFrame.AssignFileList(&files);
  const QColor lightRed(0xFF, 0xEF, 0xEF);
  FFrame.SetWorkingMode(wmAudioFiles);
  EXPECT_FALSE(FFrame.EditingAllowed(0, Col("cn_ISRC")));
  EXPECT_EQ(FFrame.Model().index(0, Col("cn_ISRC")).data(Qt::BackgroundRole).value<QColor>(), lightRed);
  EXPECT_TRUE(FFrame.EditingAllowed(1, Col("cn_ISRC")));
  FFrame.FocusCell(0, Col("cn_ISRC"));
  Key(Qt::Key_Return);
  EXPECT_FALSE(FFrame.Editing());
  // The file's own name is shown, greyed, never edited.
  EXPECT_FALSE(FFrame.EditingAllowed(1, Col("cn_filename")));
  EXPECT_EQ(FFrame.Model().index(1, Col("cn_filename")).data(Qt::BackgroundRole).value<QColor>(),
            QColor(0xEE, 0xEE, 0xEE));

  FFrame.SetWorkingMode(wmFN2T);
  EXPECT_EQ(FFrame.Model().index(0, Col("cn_ISRC")).data(Qt::BackgroundRole).value<QColor>(), lightRed);
  EXPECT_TRUE(FFrame.EditingAllowed(0, Col("cn_ISRC")));
  FFrame.AssignFileList(nullptr);
}

TEST_F(DataEnterFrameTest, DialogFieldsAndSeveralArtistsAreNotEditedInPlace)
{
  FFrame.Model().Row(2).Data[size_t(Col("cn_artist"))] = u"A feat. B"_s;
  FFrame.Model().Row(2).Data[kSlotHasMultipleArtists] = true;
  FFrame.Model().Row(2).Data[kSlotMultipleArtists] = u"|A|feat.|B|"_s;
  EXPECT_FALSE(FFrame.EditingAllowed(2, Col("cn_artist")));
  EXPECT_TRUE(FFrame.EditingAllowed(1, Col("cn_artist")));
  EXPECT_FALSE(FFrame.EditingAllowed(1, Col("cn_lyricstesm")));
  // Greyed display of the several artists.
  EXPECT_EQ(FFrame.Model().index(2, Col("cn_artist")).data(Qt::ForegroundRole).value<QColor>(),
            QColor(0x8D, 0x8D, 0x8D));

  // Without the dialogs (a host that gives the base services): the user is told so and the cell is left alone.
  FFrame.SetServices(std::make_unique<TDataEnterServices>());
  QStringList told;
  SetMessageInterceptor([&](const TMessageRequest &ARequest) {
    told << ARequest.Text;
    return TMessageAnswer{};
  });
  FFrame.FocusCell(1, Col("cn_lyricstesm"));
  Key(Qt::Key_Return);
  EXPECT_FALSE(FFrame.Editing());
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told[0].contains(u"not available yet"_s));
}

// The multi-value fields' editor answers at once with the text it was given, marked.
class TDataEnterButtonServices : public TDataEnterServices
{
public:
  void EditField(QWidget *, const QString &AKey, const QString &AText,
                 std::function<void(const QString &AText)> ADone) override
  {
    Keys << AKey;
    ADone(AText + u"\nedited"_s);
  }
  QStringList Keys;
};

TEST_F(DataEnterFrameTest, CellButtonsOpenTheirDialogsAndTakeTheSortOrder)
{
  struct Case
  {
    const char *Key;
    TWorkingMode Mode;
    bool Has;
  };
  for (const Case c : {Case{"cn_title", wmUndefined, false}, Case{"cn_recyear", wmUndefined, false},
                       Case{"cn_artist", wmUndefined, true}, Case{"cn_artist", wmDownloadTracks, false},
                       Case{"cn_lyricstesm", wmUndefined, true}, Case{"cn_artistsortorder", wmDownloadTracks, true},
                       Case{"cn_template", wmUndefined, true}}) {
    SCOPED_TRACE(c.Key);
    FFrame.SetWorkingMode(c.Mode);
    EXPECT_EQ(FFrame.HasCellButton(1, Col(c.Key)), c.Has);
  }
  FFrame.SetWorkingMode(wmUndefined);
  QTableView *grid = FFrame.Grid();
  const int sortOrder = Col("cn_artistsortorder");

  // A click on the focused sort-order cell's button: the artist's sort order, stamped as the user's.
  FFrame.Model().SetTextCell(u"cn_artist", u"Miles Davis"_s, false, false, 1);
  FFrame.FocusCell(1, sortOrder);
  const QRect button = FFrame.CellButtonRect(FFrame.Model().index(1, sortOrder));
  ASSERT_FALSE(button.isEmpty());
  EXPECT_TRUE(grid->visualRect(FFrame.Model().index(1, sortOrder)).contains(button));
  EXPECT_TRUE(FFrame.CellButtonRect(FFrame.Model().index(2, sortOrder)).isEmpty());  // neither focused nor hot
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, button.center());
  EXPECT_EQ(FFrame.Model().GetContent(u"cn_artistsortorder", 1), u"Davis, Miles"_s);
  EXPECT_EQ(FFrame.Model().Rows()[1].ChangedBy[size_t(sortOrder)], cbcManual);

  // A click beside another row's button only focuses that row; then Ctrl+Enter presses its button.
  FFrame.Model().SetTextCell(u"cn_artist", u"John Coltrane"_s, false, false, 2);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                    grid->visualRect(FFrame.Model().index(2, sortOrder)).topLeft() + QPoint(4, 4));
  EXPECT_EQ(FFrame.FocusedRow(), 2);
  EXPECT_EQ(FFrame.Model().GetContent(u"cn_artistsortorder", 2), QString());
  Key(Qt::Key_Return, Qt::ControlModifier);
  EXPECT_FALSE(FFrame.Editing());
  EXPECT_EQ(FFrame.Model().GetContent(u"cn_artistsortorder", 2), u"Coltrane, John"_s);

  // The lyrics button opens the lyrics editor over the cell, whose answer is stored.
  auto services = std::make_unique<TDataEnterButtonServices>();
  TDataEnterButtonServices *editor = services.get();
  FFrame.SetServices(std::move(services));
  FFrame.Model().SetTextCell(u"cn_lyricstesm", u"la la"_s, false, false, 3);
  FFrame.FocusCell(3, Col("cn_lyricstesm"));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                    FFrame.CellButtonRect(FFrame.Model().index(3, Col("cn_lyricstesm"))).center());
  EXPECT_EQ(editor->Keys, QStringList{u"cn_lyricstesm"_s});
  EXPECT_EQ(FFrame.Model().GetContent(u"cn_lyricstesm", 3), u"la la\nedited"_s);

  // The artist's button opens the multiple artists dialog, also for a row of one artist.
  FFrame.FocusCell(0, Col("cn_artist"));
  Key(Qt::Key_Return, Qt::ControlModifier);
  QWidget *artists = FFrame.findChild<QDialog *>();
  ASSERT_NE(artists, nullptr);
  EXPECT_TRUE(artists->isVisible());
  delete artists;
}

// The audio analyser is offered over a row whose file is an MPEG or FLAC file that is there, in the windows of
// audio files only.
TEST_F(DataEnterFrameTest, TheAudioAnalyzerIsOfferedForMPEGAndFLACFilesThatAreThere)
{
  QTemporaryDir dir;
  TToolFileList files;
  for (const char *name : {"a.mp3", "b.m4a", "c.flac"}) {
    QFile f(dir.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    files.AddFile(f.fileName(), 0, false);
  }
  files.AddFile(dir.filePath(u"gone.mp3"_s), 0, false);
  FFrame.AssignFileList(&files);
  struct Case
  {
    TWorkingMode Mode;
    int Row;
    bool Offered;
  };
  for (const Case c : {Case{wmAudioFiles, 0, true}, Case{wmAudioFiles, 1, false}, Case{wmFN2T, 2, true},
                       Case{wmAudioFiles, 3, false}, Case{wmUndefined, 0, false}}) {
    SCOPED_TRACE(c.Row);
    FFrame.SetWorkingMode(c.Mode);
    FFrame.FocusCell(c.Row, Col("cn_title"));
    FFrame.FocusCell(c.Row, Col("cn_artist"));  // the focus moved: the offer follows
    EXPECT_EQ(FFrame.Action(u"MPEGAAction"_s)->isEnabled(), c.Offered);
    // The subtrack editor opens on the same file.
    EXPECT_EQ(FFrame.Action(u"SubtrackEditorAction"_s)->isEnabled(), c.Offered);
    EXPECT_EQ(FFrame.SelectedFilename(), c.Offered ? files.GetFilename(c.Row) : QString());
  }
  FFrame.AssignFileList(nullptr);
}

// "Edit Subtracks" opens the subtrack editor on the selected row's file; once the user finished it, a first
// selected row without a tempo takes the subtracks' average, one with a tempo keeps it, and a cancelled editor
// changes nothing. Without an editor the command says it is not available yet.
TEST_F(DataEnterFrameTest, TheSubtrackEditorGivesItsAverageTempoToASelectedRowWithout)
{
  FFrame.Model().SetColumns({DataEnterFrameColumn("cn_title"), DataEnterFrameColumn("cn_bpm")});
  QTemporaryDir dir;
  TToolFileList files;
  std::vector<TEditNode> rows(2);
  for (int r = 0; r < 2; ++r) {
    QFile f(dir.filePath(u"mix%1.mp3"_s.arg(r)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    files.AddFile(f.fileName(), 0, false);
    rows[size_t(r)].Data[kSlotFileIndex] = r;
  }
  FFrame.Model().SetRows(std::move(rows));
  FFrame.AssignFileList(&files);
  FFrame.SetWorkingMode(wmAudioFiles);
  QStringList messages;
  SetMessageInterceptor([&](const TMessageRequest &ARequest) {
    messages << ARequest.Text;
    return TMessageAnswer{int(mrOk), false};
  });
  FFrame.SetServices(std::make_unique<TDataEnterServices>());
  FFrame.FocusCell(0, Col("cn_title"));
  FFrame.Action(u"SubtrackEditorAction"_s)->trigger();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0], DataEnterText(1, "This feature is not available yet."));

  QStringList opened;
  std::function<void(bool, int)> done;
  struct TSubtrackRecorder : TDataEnterServices
  {
    QStringList &Opened;
    std::function<void(bool, int)> &Done;
    TSubtrackRecorder(QStringList &AOpened, std::function<void(bool, int)> &ADone) : Opened(AOpened), Done(ADone) {}
    void EditSubtracks(QWidget *, const QString &AFilename, std::function<void(bool, int)> ADone) override
    {
      Opened << AFilename;
      Done = std::move(ADone);
    }
  };
  FFrame.SetServices(std::make_unique<TSubtrackRecorder>(opened, done));
  struct Case
  {
    int Row;
    const char *Before;
    bool Processed;
    int Average;
    const char *After;
  };
  for (const Case c : {Case{0, "", true, 128, "128"}, Case{1, "100", true, 128, "100"}, Case{1, "0", false, 90, "0"},
                       Case{1, "0", true, 0, "0"}, Case{1, "0", true, 174, "174"}}) {
    SCOPED_TRACE(c.Row);
    FFrame.Model().Row(c.Row).Data[size_t(Col("cn_bpm"))] = QString::fromLatin1(c.Before);
    FFrame.FocusCell(c.Row, Col("cn_title"));
    opened.clear();
    FFrame.Action(u"SubtrackEditorAction"_s)->trigger();
    ASSERT_EQ(opened, QStringList{files.GetFilename(c.Row)});
    // The selection moved while the editor was open: the row it opened over takes the tempo.
    FFrame.FocusCell(1 - c.Row, Col("cn_title"));
    done(c.Processed, c.Average);
    EXPECT_EQ(FFrame.Model().GetContent(u"cn_bpm", c.Row), QString::fromLatin1(c.After));
  }
  EXPECT_EQ(messages.size(), 1);
  FFrame.SetServices({});
  FFrame.AssignFileList(nullptr);
}

TEST_F(DataEnterFrameTest, TogglesAreStoredAtOnceAndMenusFollowTheWorkingMode)
{
  TRegTavrin *reg = Glo()->Reg();
  for (const auto &[name, read] : {std::pair<const char *, std::function<bool()>>{"SaveID3v1Action", [&] { return reg->DTE_SaveID31(); }},
                                   {"SaveLyrics3Action", [&] { return reg->DTE_SaveL32(); }},
                                   {"AutoSortOrderAction", [&] { return reg->DTE_AutoSetSort(); }},
                                   {"AutoExtractArtistsAction", [&] { return reg->DTE_AutoExtractArtists(); }}}) {
    SCOPED_TRACE(name);
    QAction *action = FFrame.Action(QString::fromLatin1(name));
    const bool before = action->isChecked();
    action->trigger();
    EXPECT_EQ(read(), !before);
    action->trigger();
    EXPECT_EQ(read(), before);
  }
  FFrame.Action(u"AutoSortOrderAction"_s)->setChecked(true);
  EXPECT_TRUE(FFrame.Model().AutoSetSortOrderOn());

  struct Case
  {
    TWorkingMode Mode;
    bool Bpm, Rows, Checks;
  };
  for (const Case c : {Case{wmUndefined, false, true, false}, Case{wmAudioFiles, true, false, false},
                       Case{wmCDRip, true, false, true}, Case{wmDownloadTracks, false, false, false},
                       Case{wmSubtracks, true, true, false}}) {
    SCOPED_TRACE(int(c.Mode));
    FFrame.SetWorkingMode(c.Mode);
    EXPECT_EQ(FFrame.Action(u"GetBPMAction"_s)->isVisible(), c.Bpm);
    EXPECT_EQ(FFrame.Action(u"AddTrackAction"_s)->isVisible(), c.Rows);
    EXPECT_EQ(FFrame.Action(u"RemoveTrackAction"_s)->isVisible(), c.Rows);
    EXPECT_EQ(FFrame.Action(u"SelectAllAction"_s)->isVisible(), c.Checks);
  }
  FFrame.SetWorkingMode(wmCDRip);
  EXPECT_EQ(FFrame.EmptyTexts().value(0), u"No tracks to rip"_s);
  FFrame.SetWorkingMode(wmAudioFiles);
  EXPECT_EQ(FFrame.EmptyTexts().value(0), u"No tracks"_s);

  // The cell menu in its order; Switch with a column the grid lacks is disabled when it opens.
  QStringList names;
  for (QAction *a : FFrame.CellMenu()->actions())
    names << (a->isSeparator() ? u"-"_s : a->menu() ? a->menu()->objectName() : a->objectName());
  EXPECT_EQ(names.join(u','), u"ApplyAction,ApplyDownAction,-,AutoTrackAction,AutoTrackDownAction,-,ExtractMenu,"
                              "SwitchMenu,GetBPMAction,-,AutoFitAction,CustomizeAction,-,AddTrackAction,"
                              "RemoveTrackAction,SelectAllAction,SelectNoneAction,-,CopyAction,PasteAction,"
                              "CutAction,UndoAction"_s);
  Q_EMIT FFrame.CellMenu()->aboutToShow();
  EXPECT_TRUE(FFrame.Action(u"SwitchWithTitleAction"_s)->isEnabled());
  EXPECT_FALSE(FFrame.Action(u"SwitchWithAlbumAction"_s)->isEnabled());
}

TEST_F(DataEnterFrameTest, UndoAsksFirstAndBringsBackTheRowsBeforeACopyDown)
{
  FFrame.FocusCell(1, Col("cn_title"));
  FFrame.ApplyToColumn(false);
  EXPECT_EQ(FFrame.Model().GetContent(u"cn_title", 3), u"Song 1"_s);
  int asked = 0;
  SetMessageInterceptor([&](const TMessageRequest &ARequest) {
    ++asked;
    EXPECT_EQ(ARequest.Text, u"Undo changes?"_s);
    return TMessageAnswer{asked == 1 ? int(mrNo) : int(mrYes), false};
  });
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(FFrame.Model().GetContent(u"cn_title", 3), u"Song 1"_s);  // No: nothing changes
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(asked, 2);
  for (int r = 0; r < 4; ++r)
    EXPECT_EQ(FFrame.Model().GetContent(u"cn_title", r), u"Song %1"_s.arg(r));
}

TEST(DataEnterFrameSettings, ATemplateThatCannotBeReadGivesWayToTheDefault)
{
  QTemporaryDir dir;
  const QString broken = dir.filePath(u"broken.xml"_s);
  QFile file(broken);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("this is no template");
  file.close();
  TDataEnterFrame frame;
  frame.SetShouldSaveColumnsOnDestroy(false);
  frame.LoadSettings(broken, ttTrackListEditor);
  EXPECT_GT(frame.Model().columnCount(), 5);
  EXPECT_GE(frame.Model().ColumnIndexByKey(u"cn_title"), 0);
  // Columns hidden in the template are hidden in the grid, and hold data all the same.
  for (int c = 0; c < frame.Model().columnCount(); ++c)
    EXPECT_EQ(frame.Grid()->isColumnHidden(c), !frame.Model().Columns()[size_t(c)].Visible) << c;
}

// The program's own template names its narrow number columns "Total Tracks" and "Total CDs": each header shows
// its whole caption, as wide as the template wants it or wider.
TEST(DataEnterFrameSettings, EveryHeaderOfTheDefaultTemplateShowsItsWholeCaption)
{
  TDataEnterFrame frame;
  frame.SetShouldSaveColumnsOnDestroy(false);
  frame.LoadSettings(Glo()->Reg()->ExtractDefaultTagEditorTemplate(), ttTrackListEditor);
  const QHeaderView *header = frame.Grid()->horizontalHeader();
  const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  int shown = 0;
  for (int c = 0; c < frame.Model().columnCount(); ++c) {
    const TListColumn &column = frame.Model().Columns()[size_t(c)];
    if (!column.Visible)
      continue;
    ++shown;
    SCOPED_TRACE(column.Caption.toStdString());
    EXPECT_GE(header->sectionSize(c), header->fontMetrics().horizontalAdvance(column.Caption) + margin);
    EXPECT_GE(header->sectionSize(c), int(column.Width));
  }
  EXPECT_GT(shown, 5);
}

// The grid's and Select CD's texts come from the language file: a language file's own caption wins, and every
// object the native file names for them is one the windows have (a renamed command would lose its text).
TEST(DataEnterFrameTexts, TheTextsComeFromTheLanguageFileByTheWindowsOwnNames)
{
  const QString language = test::MakeTempDir(QStringLiteral("gridlang")) + QStringLiteral("/lang.xml");
  test::WriteAll(language, R"(<?xml version="1.0" encoding="UTF-8"?>
<project id="#Tavrin2_translation_file" description="Test" version="1.0">
  <forms>
    <form name="DataEnterFrame" caption="" hint="">
      <objects>
        <object name="ApplyAction" action="true"><attributes><Caption>Anwenden</Caption></attributes></object>
        <object name="ExtractMenu"><attributes><Caption>Extrahieren</Caption></attributes></object>
      </objects>
    </form>
  </forms>
  <categories>
    <category name="DataEnter">
      <string index="5">Keine Titel</string>
    </category>
  </categories>
</project>
)");
  TTavrinTranslationEngine texts;
  texts.LoadTranslation(tavrin::test::SourcePath("/resources/Languages/native.xml"), language);
  // The engine the other tests run with comes back afterwards.
  const TTavrinTranslationEngine *before = &TTavrinTranslationEngine::GetInstance();
  TTavrinTranslationEngine::SetInstance(&texts);
  {
    TDataEnterFrame frame;
    frame.SetShouldSaveColumnsOnDestroy(false);
    EXPECT_EQ(frame.Action(QStringLiteral("ApplyAction"))->text(), QStringLiteral("Anwenden"));
    EXPECT_EQ(frame.findChild<QMenu *>(QStringLiteral("ExtractMenu"))->title(), QStringLiteral("Extrahieren"));
    // Entries the language file lacks come from the native file.
    EXPECT_EQ(frame.Action(QStringLiteral("ApplyDownAction"))->toolTip(),
              QStringLiteral("Apply current cell value to all cells below the selected cell in the column"));
    EXPECT_EQ(DataEnterText(5, "No tracks"), QStringLiteral("Keine Titel"));
    EXPECT_EQ(DataEnterText(7, "-"), QStringLiteral("The answer of the look-up could not be read."));
    TSelectCDForm select(nullptr, 2);
    EXPECT_EQ(select.windowTitle(), QStringLiteral("Select CD"));
    const std::pair<QString, QObject *> windows[] = {{QStringLiteral("DataEnterFrame"), &frame},
                                                     {QStringLiteral("SelectCDForm"), &select}};
    for (const auto &[name, window] : windows) {
      const TRTForm *entry = texts.NativeManager().FormCollection.FindForm(name);
      ASSERT_TRUE(entry) << name.toStdString();
      for (const TRTComponent &component : entry->Components)
        EXPECT_TRUE(window->findChild<QObject *>(component.Name)) << name.toStdString() << "." << component.Name.toStdString();
    }
  }
  TTavrinTranslationEngine::SetInstance(before);
}

TEST(DataEnterGridOnDisplay, FiveHundredFilesOfOneAlbumAreEditedFromTheKeyboard)
{
  test::TTagEditorGalleryRun run(tavrin::test::BuildPath(TAVRIN_GRID_GALLERY));
  if (!run.Start({u"--rows"_s, u"500"_s}))
    GTEST_SKIP() << "no Xvfb, xdotool or import";
  ASSERT_TRUE(run.WaitFor(u"ready"_s));
  ASSERT_TRUE(run.Focus(u"Tags"_s));
  // Typing over the focused title opens its editor with the text; Return stores it and goes to the next row.
  EXPECT_TRUE(run.Xdo({u"type"_s, u"--delay"_s, u"30"_s, u"Blue Moods"_s}));
  EXPECT_TRUE(run.Xdo({u"key"_s, u"Return"_s}));
  EXPECT_TRUE(run.WaitFor(u"cell 0 cn_title Blue Moods"_s));
  EXPECT_TRUE(run.WaitFor(u"focus 1 cn_title"_s));
  // Delete empties the focused cell of the selected row; Ctrl+D copies row 1's title into every row from the top.
  EXPECT_TRUE(run.Xdo({u"key"_s, u"Delete"_s}));
  EXPECT_TRUE(run.WaitFor(u"cell 1 cn_title "_s));
  EXPECT_TRUE(run.Xdo({u"key"_s, u"Up"_s}));
  EXPECT_TRUE(run.WaitFor(u"focus 0 cn_title"_s));
  EXPECT_TRUE(run.Xdo({u"key"_s, u"Down"_s, u"Down"_s, u"Down"_s}));
  run.Shot(QSize(1024, 700), "TAVRIN_GRID_SCREENSHOT");
}

// Verbose filename to tag over the grid: the choice opens over the window, the user's own template typed in,
// tried (green) and taken with Enter; its picture is kept when TAVRIN_FN2T_CHOICE_SCREENSHOT names a file
// (docs/screenshots/select-filename-to-tag-template.png).
TEST(DataEnterGridOnDisplay, TheTemplateChoiceOfVerboseFilenameToTagIsMadeFromTheKeyboard)
{
  test::TTagEditorGalleryRun run(tavrin::test::BuildPath(TAVRIN_GRID_GALLERY));
  if (!run.Start({u"--rows"_s, u"40"_s, u"--select-template"_s}))
    GTEST_SKIP() << "no Xvfb, xdotool or import";
  ASSERT_TRUE(run.WaitFor(u"choice"_s));
  ASSERT_TRUE(run.Focus(u"Select Filename To Tag template"_s));
  // From the list of fitting templates to the user's own: Tab, typed, tried as it is typed.
  EXPECT_TRUE(run.Xdo({u"key"_s, u"Tab"_s}));
  EXPECT_TRUE(run.Xdo({u"type"_s, u"--delay"_s, u"30"_s, u"%ctr - Take %com"_s}));
  run.Shot(QSize(1024, 700), "TAVRIN_FN2T_CHOICE_SCREENSHOT");
  EXPECT_TRUE(run.Xdo({u"key"_s, u"Return"_s}));
  EXPECT_TRUE(run.WaitFor(u"chosen %ctr - Take %com"_s));
}

// A look-up answer of two discs over rows that name none: "Select CD" opens over the grid, the second disc is
// chosen from the keyboard and its tracks fill the rows; its picture is kept when TAVRIN_SELECT_CD_SCREENSHOT
// names a file (docs/screenshots/select-cd.png).
TEST(DataEnterGridOnDisplay, TheDiscOfASeveralDiscAnswerIsChosenFromTheKeyboard)
{
  test::TTagEditorGalleryRun run(tavrin::test::BuildPath(TAVRIN_GRID_GALLERY));
  if (!run.Start({u"--rows"_s, u"20"_s, u"--select-cd"_s}))
    GTEST_SKIP() << "no Xvfb, xdotool or import";
  ASSERT_TRUE(run.WaitFor(u"selectcd"_s));
  ASSERT_TRUE(run.Focus(u"Select CD"_s));
  EXPECT_TRUE(run.Xdo({u"key"_s, u"Down"_s}));
  run.Shot(QSize(1024, 700), "TAVRIN_SELECT_CD_SCREENSHOT");
  EXPECT_TRUE(run.Xdo({u"key"_s, u"Return"_s}));
  EXPECT_TRUE(run.WaitFor(u"chosen 2 Disc 2 Track 1"_s));
}

// Ctrl+Shift+C asks what to copy in "Select Data"; its picture is kept when TAVRIN_SELECT_DATA_SCREENSHOT names a
// file (docs/screenshots/select-data.png).
TEST(DataEnterGridOnDisplay, CopyToExcelAsksWhatToCopyFromTheKeyboard)
{
  test::TTagEditorGalleryRun run(tavrin::test::BuildPath(TAVRIN_GRID_GALLERY));
  if (!run.Start({u"--rows"_s, u"20"_s}))
    GTEST_SKIP() << "no Xvfb, xdotool or import";
  ASSERT_TRUE(run.WaitFor(u"ready"_s));
  ASSERT_TRUE(run.Focus(u"Tags"_s));
  EXPECT_TRUE(run.Xdo({u"key"_s, u"ctrl+shift+c"_s}));
  ASSERT_TRUE(run.Focus(u"Select Data"_s));
  EXPECT_TRUE(run.Xdo({u"key"_s, u"Up"_s}));
  run.Shot(QSize(1024, 700), "TAVRIN_SELECT_DATA_SCREENSHOT");
  EXPECT_TRUE(run.Xdo({u"key"_s, u"Return"_s}));
  EXPECT_TRUE(run.Focus(u"Tags"_s));
}

// Escape in "Select CD" takes no disc: the rows keep their titles (not the first disc's).
TEST(DataEnterGridOnDisplay, CancellingTheDiscChoiceFillsNothing)
{
  test::TTagEditorGalleryRun run(tavrin::test::BuildPath(TAVRIN_GRID_GALLERY));
  if (!run.Start({u"--rows"_s, u"20"_s, u"--select-cd"_s}))
    GTEST_SKIP() << "no Xvfb, xdotool or import";
  ASSERT_TRUE(run.WaitFor(u"selectcd"_s));
  ASSERT_TRUE(run.Focus(u"Select CD"_s));
  EXPECT_TRUE(run.Xdo({u"key"_s, u"Escape"_s}));
  ASSERT_TRUE(QTest::qWaitFor([&] {
    const QStringList lines = run.Lines();
    return std::any_of(lines.begin(), lines.end(), [](const QString &l) { return l.startsWith(QLatin1String("chosen ")); });
  }, 20000));
  for (const QString &l : run.Lines())
    if (l.startsWith(QLatin1String("chosen "))) {
      EXPECT_FALSE(l.contains(QLatin1String("Disc 1 Track"))) << l.toStdString();
    }
}

// Calculate BPM over the subtracks: its progress window opens over the grid and Escape cancels the run; its
// picture is kept when TAVRIN_CALCULATE_BPM_SCREENSHOT names a file (docs/screenshots/calculate-bpm.png).
TEST(DataEnterGridOnDisplay, CalculateBPMIsCancelledFromTheKeyboard)
{
  test::TTagEditorGalleryRun run(tavrin::test::BuildPath(TAVRIN_GRID_GALLERY));
  if (!run.Start({u"--rows"_s, u"20"_s, u"--bpm"_s}))
    GTEST_SKIP() << "no Xvfb, xdotool or import";
  ASSERT_TRUE(run.WaitFor(u"measuring"_s));
  ASSERT_TRUE(run.Focus(u"Working..."_s));
  run.Shot(QSize(1024, 700), "TAVRIN_CALCULATE_BPM_SCREENSHOT");
  EXPECT_TRUE(run.Xdo({u"key"_s, u"Escape"_s}));
  EXPECT_TRUE(run.WaitFor(u"bpm done"_s));
}

} // namespace
