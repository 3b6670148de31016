// The spreadsheet tag editor offscreen: album mode on and off (one library album, several, the file browser, the
// panel left hidden), album-panel edits reaching every row (text, release type, year, emptied values at saving),
// a sort order set by its button, the filename-to-tag result merged into the rows (and a file that is no grid
// data refused with nothing changed), the Cancel question, the track-number question of the full-album look-up,
// and the whole road over tagged MP3 files: rows loaded, one panel edit, the saved files read back by mutagen.
#include "viewkit/grid/AlbumInfoFrame.h"
#include "tageditor/spreadsheet/FileListTaggerForm.h"

#include "MusicBrainzStub.h"
#include "TagEditorGalleryRun.h"

#include "common/LoopbackHttpServer.h"
#include "common/TestSupport.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/Paths.h"
#include "services/online/plugins/ArtistInformation.h"
#include "shell/commands/ToolWindows.h"
#include "viewkit/grid/FieldEditorTemplateManager.h"
#include "viewkit/grid/DataEnterFrame.h"
#include "viewkit/grid/DataEnterSave.h"
#include "viewkit/grid/SelectCDForm.h"
#include "ui/forms/MessageBoxesTesting.h"
#include "ui/controls/QWJPictureControl.h"
#include "ui/controls/QWJSpinEditXP.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QItemSelectionModel>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMutex>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTableView>
#include <QThread>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Collects what the window says through the Confirm and Inform services and holds the replies they
// give back. The service lambdas keep a reference to it, so it has to outlive the form. As a
// fixture member it does, because the forms are locals of the test bodies.
struct TESMTestRecorder
{
  // Confirm texts land in Questions and Inform texts in Messages. Neither list empties itself, so
  // a test that counts entries after several steps counts from the start or from its own last
  // clear().
  QStringList Questions, Messages;
  // Read anew at each question, so a test can change it between two key presses and get No first
  // and Yes afterwards.
  bool Answer = true;
  // 7 stands for files that share one library album, -1 for files of several. The form asks while
  // it is being set up, so a test has to change this before it builds the form.
  int AlbumID = 7;
};

// Makes services that need neither a library nor message boxes. They are returned by value, but
// the lambdas inside still point at ARecorder. A test that needs more services fills them into the
// result before the form is constructed.
TFileListTaggerServices ESMTestServices(TESMTestRecorder &ARecorder)
{
  TFileListTaggerServices services;
  // The rows' caches in a folder of the test's own.
  services.CacheFolder = MakeTempDir(QStringLiteral("esmcaches"));
  // Ignores the IDs it is given, so album mode depends on the recorder alone and not on the
  // made-up file IDs.
  services.CommonAlbumID = [&ARecorder](const QList<int> &) { return ARecorder.AlbumID; };
  services.AlbumReview = [](int) { return QStringLiteral("A fine record."); };
  // Stores only the message text and returns at once, so closing or looking up never waits for a
  // person in a test run.
  services.Confirm = [&ARecorder](const QString &AText, const QString &) {
    ARecorder.Questions << AText;
    return ARecorder.Answer;
  };
  services.Inform = [&ARecorder](const QString &AText, const QString &) { ARecorder.Messages << AText; };
  return services;
}

// A window over ACount files of one album (missing on disc: their rows are filled here), shown.
std::unique_ptr<TFileListTaggerForm> ESMTestForm(TESMTestRecorder &ARecorder, int ACount = 3,
                                                 const std::function<void(TFileListTaggerServices &)> &AAdjust = {})
{
  TFileListTaggerServices services = ESMTestServices(ARecorder);
  // Runs before the constructor receives the services, so whatever the caller puts in or replaces
  // is there from the form's first moment.
  if (AAdjust)
    AAdjust(services);
  auto form = std::make_unique<TFileListTaggerForm>(nullptr, services);
  const QString dir = MakeTempDir(QStringLiteral("esm"));
  // The names 1.mp3, 2.mp3 and so on are never created on disc, and their IDs count up from 100.
  // Later tests check the IDs, for example 102 for the third row, to see that a row kept its
  // identity.
  for (int i = 0; i < ACount; ++i)
    form->AddFileCallback(dir + QStringLiteral("/%1.mp3").arg(i + 1), 100 + i);
  EXPECT_TRUE(form->Initialize());
  // Initialize() only starts the loading, which needs the event loop to finish. The cells below
  // may be set only after that, when the rows exist and the loader no longer writes to them.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !form->Loading(); }, 10000));
  // The files are missing: the window said only their library entries are edited.
  EXPECT_EQ(ARecorder.Messages.size(), 1);
  // Drops the expected message about missing files, so that tests can demand an empty list or
  // exactly one message of their own.
  ARecorder.Messages.clear();
  TDataEnterModel &m = form->Grid()->Model();
  for (int r = 0; r < ACount; ++r) {
    m.SetTextCell(u"cn_title", QStringLiteral("Song %1").arg(r + 1), false, false, r);
    m.SetTextCell(u"cn_album", QStringLiteral("Blue"), false, false, r);
    m.SetTextCell(u"cn_genre", QStringLiteral("Jazz"), false, false, r);
    m.SetTextCell(u"cn_albumartist", QStringLiteral("Miles Davis"), false, false, r);
    // Tracks run 1, 2, 3 without a gap. The look-up test depends on this: its first run must raise
    // no question about the numbering.
    m.SetIntCell(u"cn_currenttrack", r + 1, false, r);
    m.SetIntCell(u"cn_relyear", 1959, false, r);
  }
  // Comes after the filling, so that the seeded values and not the empty cells are the model's
  // original data when a test starts to edit.
  m.StoreOriginalData();
  return form;
}

// Prepares the registry and the session, which are shared by the whole process, so that a test
// does not depend on what ran before it. The plug-in overwrite setting is not handled here: the
// tests that use ESMLookupForm() switch it back themselves.
class FileListTaggerForm : public ::testing::Test
{
protected:
  void SetUp() override
  {
    TRegTavrin *reg = Glo()->Reg();
    // Triggering the form's panel toggle writes this setting, so an earlier test may have left it
    // off. Tests that look at visible panel fields need it on.
    reg->SetAlbumInfoPanelVisible(true);
    // Every column the album panel fills, and the file's.
    std::vector<TListColumn> columns;
    // These keys decide which columns the grid has. ColumnIndexByKey() is used on several of them,
    // and tests that need further ones, such as lyrics or pictures, add them to the model
    // themselves.
    for (const char *key : {"cn_path", "cn_filename", "cn_title", "cn_album", "cn_albumsubtitle", "cn_albumartist",
                            "cn_genre", "cn_publisher", "cn_releasetype", "cn_CatalogID", "cn_relyear",
                            "cn_currenttrack", "cn_albumsortorder", "cn_albumartistsortorder"}) {
      TListColumn column;
      column.Key = QString::fromLatin1(key);
      column.Caption = column.Key;
      column.Visible = true;
      column.Width = 80;
      columns.push_back(column);
    }
    const QString file = MakeTempDir(QStringLiteral("esmtemplate")) + QStringLiteral("/album.xml");
    // The template is written with the program's own writer, so it has the form the window expects
    // to read.
    TFieldEditorTemplateManager::SaveColumnsToFileDesigner(file, columns, ttTrackListEditor, QStringLiteral("Album"));
    // Both settings name the same file, so the window gets the same columns whether it opens in
    // album mode or not.
    reg->SetPREFS_ActiveCustomFileTemplate(file);
    reg->SetPREFS_ActiveCustomFileTemplateAlbumMode(file);
    TTavrinSession *session = TTavrinSession::GetInstance();
    // The genre row is on because most panel tests edit it and a hidden row writes nothing to the
    // grid. The publisher row is off, so the default layout has one row hidden.
    session->SetTESM_UseGenreInAlbumPane(true);
    session->SetTESM_UsePublisherInAlbumPane(false);
    // The view counts as much as the album ID: with the file browser as the view the window leaves
    // album mode even when all files belong to album 7.
    session->SetMusicExplorerView(mevDatabase);
  }
  void TearDown() override
  {
    TTavrinSession::GetInstance()->SetMusicExplorerView(mevDatabase);
    TTavrinSession::GetInstance()->SetTESM_UseGenreInAlbumPane(false);
    // An empty handler takes the place of the one a test registered. That one refers to locals of
    // the test body, which are gone by now, so it must not stay reachable.
    RegisterToolWindow(QStringLiteral("DownloadForm"), {});
  }
  TESMTestRecorder FRecorder;
};

// Reads one column from top to bottom as text. Comparing the result with QStringList(3, value)
// checks the number of rows and every value at once, and a failure prints the whole column.
QStringList ESMColumn(const TDataEnterModel &AModel, QStringView AKey)
{
  QStringList values;
  for (int r = 0; r < AModel.rowCount(); ++r)
    values << AModel.GetContent(AKey, r);
  return values;
}

} // namespace

TEST_F(FileListTaggerForm, AlbumModeFollowsTheLibraryAlbumAndTheView)
{
  // One line of the table: the first four members are the situation, the last three what the
  // window must show for it. The panel's visibility and the toggle are separate because a hidden
  // panel can still be switched on.
  struct TCase
  {
    const char *Name;
    int AlbumID;
    TMusicExplorerView View;
    bool PanelSetting;
    bool AlbumMode, PanelShown, ToggleEnabled;
  };
  // The second line differs from the first in the panel setting only: album mode and the toggle
  // stay, the panel is hidden. The fourth has a common album and still gets neither, so the view
  // overrules the album ID.
  const TCase cases[] = {
      {"one library album", 7, mevDatabase, true, true, true, true},
      {"one album, panel left hidden", 7, mevDatabase, false, true, false, true},
      {"several albums", -1, mevDatabase, true, false, false, false},
      {"files of the file browser", 7, mevFileBrowser, true, false, false, false},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // All three inputs are set before the form is built, because it settles its mode while it is
    // created and initialized.
    FRecorder.AlbumID = c.AlbumID;
    TTavrinSession::GetInstance()->SetMusicExplorerView(c.View);
    Glo()->Reg()->SetAlbumInfoPanelVisible(c.PanelSetting);
    auto form = ESMTestForm(FRecorder);
    // isVisible() is true only when the parents are shown too, so the panel can be checked only
    // after this call.
    form->show();
    EXPECT_EQ(form->IsAlbumMode(), c.AlbumMode);
    // Outside album mode the form reports -1 even though the service would name an album. In the
    // file browser case the recorder holds 7 and -1 is still expected.
    EXPECT_EQ(form->ActiveAlbumID(), c.AlbumMode ? 7 : -1);
    EXPECT_EQ(form->AlbumPanelBox()->isVisible(), c.PanelShown);
    EXPECT_EQ(form->Action(QStringLiteral("ToggleRSBAction"))->isEnabled(), c.ToggleEnabled);
    EXPECT_TRUE(form->AlbumFieldsLive());
    // The panel shows the album values of the rows, and in album mode the album's review.
    EXPECT_EQ(form->AlbumPanel()->AlbumArtistComboBox()->currentText(), QStringLiteral("Miles Davis"));
    EXPECT_EQ(form->AlbumPanel()->AlbumReviewEdit()->text(), c.AlbumMode ? QStringLiteral("A fine record.") : QString());
    // The toggle must flip the panel and store the new state. In the case with the panel left
    // hidden, false becomes true both on screen and in the registry. The next pass sets the
    // registry again, so the flip does not carry over.
    if (c.ToggleEnabled) {
      form->Action(QStringLiteral("ToggleRSBAction"))->trigger();
      EXPECT_EQ(form->AlbumPanelBox()->isVisible(), !c.PanelShown);
      EXPECT_EQ(Glo()->Reg()->AlbumInfoPanelVisible(), !c.PanelShown);
    }
    form->close();
  }
}

// Follows edits from the panel to the rows for four kinds of field: typed text, a computed sort
// order, a choice from a list and a number. They differ in what sets off the transfer, so each is
// driven by its own signal or call.
TEST_F(FileListTaggerForm, AlbumPanelEditsReachEveryRow)
{
  auto form = ESMTestForm(FRecorder);
  TAlbumInfoFrame *panel = form->AlbumPanel();
  TDataEnterModel &m = form->Grid()->Model();
  // Before the window is shown the panel is not live: nothing reaches the rows.
  panel->GenreComboBox()->setEditText(QStringLiteral("Bebop"));
  // setEditText() moves no keyboard focus, so the signal that the field was left is emitted by
  // hand. The same pair of calls is repeated after show(), where it has to reach the rows.
  Q_EMIT panel->FieldLeft(panel->GenreComboBox());
  EXPECT_EQ(ESMColumn(m, u"cn_genre"), QStringList(3, QStringLiteral("Jazz")));

  form->show();
  ASSERT_TRUE(form->IsAlbumMode());
  panel->GenreComboBox()->setEditText(QStringLiteral("Modal Jazz"));
  Q_EMIT panel->FieldLeft(panel->GenreComboBox());
  EXPECT_EQ(ESMColumn(m, u"cn_genre"), QStringList(3, QStringLiteral("Modal Jazz")));
  // CellChanged() takes a column number, and a key without a column gives a negative one. The
  // assertion stops the test before such a number is used as an index.
  const int genre = m.ColumnIndexByKey(u"cn_genre");
  ASSERT_GE(genre, 0);
  for (int r = 0; r < 3; ++r)
    EXPECT_TRUE(m.CellChanged(r, genre)) << r;

  // The album artist's sort order from its button (the field is empty: the album artist's sort form).
  panel->AutoSetAlbumArtistSO();
  // Miles Davis becomes Davis, Miles. The new text reaches the rows without FieldLeft, so the
  // button's method has to pass it on itself.
  EXPECT_EQ(panel->AlbumArtistSOComboBox()->currentText(), QStringLiteral("Davis, Miles"));
  EXPECT_EQ(ESMColumn(m, u"cn_albumartistsortorder"), QStringList(3, QStringLiteral("Davis, Miles")));

  // The release type of the chosen item.
  QComboBox *type = panel->ReleaseTypeComboBox();
  // The items are sorted by name, so the position in the list is not the release type. findData(3)
  // looks for the number stored with the item.
  type->setCurrentIndex(type->findData(3));
  Q_EMIT panel->ReleaseTypeChanged();
  // The last of the three rows is checked, so an edit that stopped at the first row would be
  // noticed.
  EXPECT_EQ(m.GetContentInt(u"cn_releasetype", 2), 3);

  // Numbers: the year as the spin edit changes it.
  panel->RelYearSpinEdit()->SetValue(1960);
  for (int r = 0; r < 3; ++r)
    EXPECT_EQ(m.GetContentInt(u"cn_relyear", r), 1960) << r;

  // Undo takes every row back.
  ASSERT_TRUE(form->Grid()->Model().RestoreUndoData());
  // The year was the last edit, so one undo step takes 1960 back to 1959.
  EXPECT_EQ(m.GetContentInt(u"cn_relyear", 0), 1959);
  form->close();
}

// An empty panel field could mean either that nothing is to change or that the value is to be
// removed. Here it was filled from the rows and then cleared, so saving must remove the value.
// Album, which nobody touched, must survive the same save.
TEST_F(FileListTaggerForm, ValuesEmptiedInThePanelAreEmptiedInEveryRowAtSaving)
{
  auto form = ESMTestForm(FRecorder);
  form->show();
  TAlbumInfoFrame *panel = form->AlbumPanel();
  // FieldLeft is not emitted on purpose. ApplyChanges() has to pick up what stands in the panel by
  // itself, as when the user saves while still in the field.
  panel->GenreComboBox()->setEditText(QString());
  panel->AlbumArtistComboBox()->setEditText(QString());
  bool saved = false;
  QObject::connect(form.get(), &TFileListTaggerForm::Saved, [&saved] { saved = true; });
  // Saved has to arrive within this call, since the flag is tested right after it without running
  // the event loop.
  form->ApplyChanges();
  ASSERT_TRUE(saved);
  const TDataEnterModel &m = form->Grid()->Model();
  EXPECT_EQ(ESMColumn(m, u"cn_genre"), QStringList(3, QString()));
  EXPECT_EQ(ESMColumn(m, u"cn_albumartist"), QStringList(3, QString()));
  // Values left as they were stay.
  EXPECT_EQ(ESMColumn(m, u"cn_album"), QStringList(3, QStringLiteral("Blue")));
  EXPECT_EQ(form->result(), int(QDialog::Accepted));
  // After saving, closing asks nothing.
  EXPECT_TRUE(FRecorder.Questions.isEmpty());
}

// Sends changed rows through a grid data file and back, the way the filename-to-tag window hands
// over its result. Then it feeds the same method a file with other content. Both ways must leave
// the model consistent: merged and undoable, or untouched.
TEST_F(FileListTaggerForm, FilenameToTagResultsAreMergedIntoTheRows)
{
  auto form = ESMTestForm(FRecorder);
  form->show();
  TDataEnterModel &m = form->Grid()->Model();
  // The filename-to-tag window's grid data: new titles, everything else as the rows have it.
  std::vector<TEditNode> rows = m.Rows();
  // Looked up once, because the edit of the copied rows and the later check of ChangedBy both need
  // the title's slot in the row data.
  const int title = m.ColumnIndexByKey(u"cn_title");
  ASSERT_GE(title, 0);
  for (size_t r = 0; r < rows.size(); ++r)
    rows[r].Data[size_t(title)] = QStringLiteral("Parsed %1").arg(r + 1);
  const QString data = MakeTempDir(QStringLiteral("esmfn2t")) + QStringLiteral("/grid.xml");
  // rows is a copy, so the model still holds the old titles at this point. The new ones can reach
  // it only through the file.
  TFieldEditorTemplateManager::SaveTreeDataToFile(data, m.Columns(), rows, true);

  ASSERT_TRUE(form->MergeGridData(data));
  EXPECT_EQ(ESMColumn(m, u"cn_title"),
            (QStringList{QStringLiteral("Parsed 1"), QStringLiteral("Parsed 2"), QStringLiteral("Parsed 3")}));
  EXPECT_EQ(ESMColumn(m, u"cn_album"), QStringList(3, QStringLiteral("Blue")));
  for (int r = 0; r < 3; ++r) {
    // The merge must leave its own mark on the changed cells, so that the source of a value can be
    // told from typing or a download.
    EXPECT_EQ(m.Rows()[size_t(r)].ChangedBy[size_t(title)], cbcFN2T) << r;
    // The file ID has to come through the merge: the first row keeps 100, the third 102. With the
    // IDs mixed up, a row would be saved for another file.
    EXPECT_EQ(m.Rows()[size_t(r)].Data[kSlotDetailID].toInt(), 100 + r) << r;
  }
  // The merge works under its own change mark and has to put the manual one back, or later typing
  // would be marked as coming from file names.
  EXPECT_EQ(m.ChangedByMode(), cbcManual);
  // The merge is one undo step: a single call brings the old titles back. It also restores Song 1
  // as the value that the refused file below must not alter.
  ASSERT_TRUE(form->Grid()->Model().RestoreUndoData());
  EXPECT_EQ(m.GetContent(u"cn_title", 0), QStringLiteral("Song 1"));

  // A file that is no grid data: a message, no row changed.
  QFile garbage(data);
  ASSERT_TRUE(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // The text is well-formed markup, so the refusal has to come from its content not being grid
  // data and not just from a parser error.
  garbage.write("<html><body>not grid data</body></html>");
  garbage.close();
  EXPECT_FALSE(form->MergeGridData(data));
  ASSERT_EQ(FRecorder.Messages.size(), 1);
  EXPECT_EQ(m.GetContent(u"cn_title", 0), QStringLiteral("Song 1"));
  form->close();
}

// Turns the genre row on while the window is open and the rows disagree: row 0 has no genre, row 1
// Bebop, row 2 Jazz. It covers the hidden row, cancelled options and accepted options in that
// order, since each step builds on the state left by the one before.
TEST_F(FileListTaggerForm, AGenreRowTurnedOnInTheOptionsTakesTheRowsGenre)
{
  TTavrinSession *session = TTavrinSession::GetInstance();
  // SetUp() has turned the row on, so it is switched off again before the form is built.
  session->SetTESM_UseGenreInAlbumPane(false);
  // Captured by reference in the options service, so the same form can be answered with Cancel
  // first and with OK later.
  bool accept = false;
  auto form = ESMTestForm(FRecorder, 3, [&](TFileListTaggerServices &AServices) {
    // Stands in for the options dialog. It stores the setting before it calls ADone, because the
    // form looks at the setting when it is told the result. It calls ADone at once, so the checks
    // can follow the trigger directly.
    AServices.ShowOptions = [&](QWidget *, std::function<void(bool)> ADone) {
      session->SetTESM_UseGenreInAlbumPane(accept);
      ADone(accept);
    };
  });
  TDataEnterModel &m = form->Grid()->Model();
  m.SetTextCell(u"cn_genre", QString(), true, false, 0);
  // Row 0 was emptied just before, so the first genre that can be taken is this one in row 1. Row
  // 2 keeps Jazz, which shows later that a differing value is replaced as well.
  m.SetTextCell(u"cn_genre", QStringLiteral("Bebop"), false, false, 1);
  form->show();
  TAlbumInfoFrame *panel = form->AlbumPanel();
  EXPECT_FALSE(panel->GenreComboBox()->isVisible());
  // Hidden, the genre field writes nothing: the rows keep theirs.
  panel->GenreComboBox()->setEditText(QStringLiteral("Noise"));
  // Leaving the hidden field must not carry Noise into the rows, though the panel is live by now.
  Q_EMIT panel->FieldLeft(panel->GenreComboBox());
  EXPECT_EQ(m.GetContent(u"cn_genre", 1), QStringLiteral("Bebop"));
  // Cancelled options change nothing.
  form->Action(QStringLiteral("SettingsAction"))->trigger();
  EXPECT_FALSE(panel->GenreComboBox()->isVisible());
  // Shown by the options, the row takes the first genre of the rows and gives it to every row.
  accept = true;
  form->Action(QStringLiteral("SettingsAction"))->trigger();
  EXPECT_TRUE(panel->GenreComboBox()->isVisible());
  // The empty cell of row 0 is passed over, and Noise, still standing in the hidden field, is
  // replaced by the rows' value.
  EXPECT_EQ(panel->GenreComboBox()->currentText(), QStringLiteral("Bebop"));
  EXPECT_EQ(ESMColumn(m, u"cn_genre"), QStringList(3, QStringLiteral("Bebop")));
  form->close();
}

// Presses Escape twice, with the answers No and Yes. The window must ask each time, stay open
// after the first and end as rejected after the second.
TEST_F(FileListTaggerForm, CancelAsksAndNoKeepsTheWindowOpen)
{
  auto form = ESMTestForm(FRecorder);
  form->show();
  FRecorder.Answer = false;
  QTest::keyClick(form.get(), Qt::Key_Escape);
  EXPECT_TRUE(form->isVisible());
  ASSERT_EQ(FRecorder.Questions.size(), 1);
  EXPECT_TRUE(FRecorder.Questions.front().contains(QStringLiteral("without saving")));
  FRecorder.Answer = true;
  QTest::keyClick(form.get(), Qt::Key_Escape);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->result(), int(QDialog::Rejected));
  // Two in all: the No of the first press is not remembered and the second press asks again.
  EXPECT_EQ(FRecorder.Questions.size(), 2);
}

// The program's downloads reach the plug-ins' windows by name with what they look for, and take back what those
// windows answer after OK; a window that answers nothing leaves nothing.
TEST(FileListTaggerDownloads, AskThePluginWindowsAndTakeTheirAnswers)
{
  using namespace Qt::StringLiterals;
  // Each opened window adds one entry of name, mode and arguments, which the list at the end
  // compares in order. An empty mode shows as two colons in a row.
  QStringList asked;
  QVariant answer;
  // Registers a recording handler under one name. AName is copied into the lambda because the
  // handler runs long after this call has returned, while asked and answer are shared so that each
  // step can set a new answer.
  const auto opener = [&](const QString &AName) {
    RegisterToolWindow(AName, [&asked, &answer, AName](const TToolWindowRequest &ARequest) {
      asked << AName + u':' + ARequest.Mode + u':' + ARequest.Argument.toStringList().join(u'|');
      // An invalid QVariant plays the user who closes the window without choosing: no answer is
      // given and the handler returns false.
      if (answer.isValid() && ARequest.Answer)
        ARequest.Answer(answer);
      return answer.isValid();
    });
  };
  for (const char *name : {"PluginDownloadImageForm", "LyricsDownloadForm", "DownloadForm", "ArtistInfoDownload"})
    opener(QLatin1String(name));
  // Runs on every way out of the test, a failed ASSERT included. The handlers refer to local
  // variables and must not stay registered once those are gone.
  const auto unregister = qScopeGuard([] {
    for (const char *name : {"PluginDownloadImageForm", "LyricsDownloadForm", "DownloadForm", "ArtistInfoDownload"})
      RegisterToolWindow(QLatin1String(name), {});
  });
  TFileListTaggerDownloads downloads;
  // answer is still invalid here, so this is the cancelled case and the result must be an empty
  // string.
  EXPECT_EQ(downloads.DownloadPicture(nullptr, TFileListTaggerDownloads::pkAlbum, u"ABBA"_s, u"Gold"_s), QString());
  answer = u"/tmp/picked.png"_s;
  EXPECT_EQ(downloads.DownloadPicture(nullptr, TFileListTaggerDownloads::pkArtist, u"ABBA"_s, u"Gold"_s),
            u"/tmp/picked.png"_s);
  answer = u"Words"_s;
  EXPECT_EQ(downloads.DownloadLyrics(nullptr, u"ABBA"_s, u"Waterloo"_s), u"Words"_s);
  TCachedArtistItem item;
  item.ArtistPicture = u"/tmp/abba.png"_s;
  item.Bio = u"<p>Four</p>"_s;
  // The artist's picture and text do not travel in the answer itself. They are stored in a cache,
  // and the value this returns is what the download uses to find them.
  answer = StoreArtistInfoCache(item);
  QString picture, biography;
  EXPECT_TRUE(downloads.DownloadArtistInfo(nullptr, u"ABBA"_s, picture, biography));
  EXPECT_EQ(picture, u"/tmp/abba.png"_s);
  EXPECT_EQ(biography, u"<p>Four</p>"_s);
  // The spreadsheet editor's downloads also write the artist into the library.
  TFileListTaggerDownloads applying(true);
  // Emptied so that the next check cannot pass on the old value. The answer is still the stored
  // item from above, so it has to be readable a second time.
  picture.clear();
  EXPECT_TRUE(applying.DownloadArtistInfo(nullptr, u"ABBA"_s, picture, biography));
  EXPECT_EQ(picture, u"/tmp/abba.png"_s);
  // The two artist look-ups open different windows: the plain object asks DownloadForm in Artist
  // mode, the applying one ArtistInfoDownload without a mode. An artist picture is asked for by
  // artist alone, so Gold appears only in the first entry.
  EXPECT_EQ(asked, (QStringList{u"PluginDownloadImageForm:Album:ABBA|Gold"_s, u"PluginDownloadImageForm:Artist:ABBA"_s,
                                u"LyricsDownloadForm::ABBA|Waterloo"_s, u"DownloadForm:Artist:ABBA"_s,
                                u"ArtistInfoDownload::ABBA"_s}));

  // Several rows' lyrics: each item's artist and title asked, the answers taken in order, an empty one leaving
  // its item as it was.
  QVariantList pairs;
  // The handler stands for a window in which three tracks were asked about and the second one
  // found nothing. The answers carry no titles, so their order is the only link to the items.
  RegisterToolWindow(u"MultipleLyricsForm"_s, [&pairs](const TToolWindowRequest &ARequest) {
    pairs = ARequest.Argument.toList();
    ARequest.Answer(QStringList{u"One"_s, QString(), u"Three"_s});
    return true;
  });
  const auto unregisterLyrics = qScopeGuard([] { RegisterToolWindow(u"MultipleLyricsForm"_s, {}); });
  // The second item starts with a text of its own. That makes it visible whether an empty answer
  // overwrites the item or leaves it alone.
  QList<TESMLyricsItem> items{
      {u"ABBA"_s, u"SOS"_s, {}}, {u"ABBA"_s, u"Silence"_s, u"kept"_s}, {u"ABBA"_s, u"Fernando"_s, {}}};
  ASSERT_TRUE(downloads.DownloadMultipleLyrics(nullptr, items));
  ASSERT_EQ(pairs.size(), 3);
  EXPECT_EQ(pairs[2].toStringList(), (QStringList{u"ABBA"_s, u"Fernando"_s}));
  EXPECT_EQ(items[0].Result, u"One"_s);
  EXPECT_EQ(items[1].Result, u"kept"_s);
  EXPECT_EQ(items[2].Result, u"Three"_s);
}

// Counts how often the download window is opened. The window may open only when the track numbers
// run without a gap or the user agrees to go on, so the counter goes 1, 1, 2 over the three
// triggers.
TEST_F(FileListTaggerForm, TheFullAlbumLookUpAsksAboutTrackNumbersFirst)
{
  int opened = 0;
  RegisterToolWindow(QStringLiteral("DownloadForm"), [&opened](const TToolWindowRequest &) {
    ++opened;
    // False reports a window that was closed without a result, so the rows stay as they are and
    // the three runs do not influence each other.
    return false;
  });
  auto form = ESMTestForm(FRecorder);
  form->show();
  QAction *download = form->Action(QStringLiteral("DownloadTrackInfoAction"));
  download->trigger(); // tracks 1, 2, 3: no question
  EXPECT_TRUE(FRecorder.Questions.isEmpty());
  EXPECT_EQ(opened, 1);
  // The third track goes from 3 to 5, which makes the numbers 1, 2, 5 and raises the question.
  form->Grid()->Model().SetIntCell(u"cn_currenttrack", 5, false, 2);
  FRecorder.Answer = false;
  download->trigger();
  ASSERT_EQ(FRecorder.Questions.size(), 1);
  EXPECT_TRUE(FRecorder.Questions.front().contains(QStringLiteral("consecutive")));
  // Still one: after No the download window must not have been opened.
  EXPECT_EQ(opened, 1);
  FRecorder.Answer = true;
  download->trigger();
  EXPECT_EQ(opened, 2);
  FRecorder.Answer = true;
  form->close();
}

TEST_F(FileListTaggerForm, PUIDsAreCalculatedForTheRowsThatLackOne)
{
  if (!HaveProgram(QStringLiteral("fpcalc")) || !HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "fpcalc (libchromaprint-tools) or ffmpeg is missing";
  const QString dir = MakeTempDir(QStringLiteral("esmpuid"));
  // fpcalc needs real audio, so ffmpeg makes six seconds of a sine tone for each file.
  for (const char *name : {"a.flac", "b.flac"})
    ASSERT_EQ(RunProgram(QStringLiteral("ffmpeg"),
                         {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                          QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=523:duration=6"),
                          dir + QLatin1Char('/') + QLatin1String(name)}),
              0);
  const QByteArray id = "9ff43b6a-4f16-427c-93c2-92307ca505e0";
  // The server gives the same reply to whatever it is asked, so neither the fingerprint nor the
  // tone affects the result.
  LoopbackHttpServer stub(R"({"status":"ok","results":[{"id":")" + id + R"(","score":1}]})", "200 OK",
                          "application/json");
  // Set before the form is built and removed only after the calculation, so the look-up goes to
  // the stub on this machine and not to the public service.
  qputenv("TAVRIN_ACOUSTID_URL", "http://127.0.0.1:" + QByteArray::number(stub.Port()) + "/v2/lookup");
  // Built here and not with ESMTestForm(), because that helper makes names without files and
  // expects the message about missing ones.
  auto form = std::make_unique<TFileListTaggerForm>(nullptr, [&] {
    TFileListTaggerServices services = ESMTestServices(FRecorder);
    services.AcoustIDKey = QStringLiteral("test-key");
    return services;
  }());
  form->AddFileCallback(dir + QStringLiteral("/a.flac"), 1);
  form->AddFileCallback(dir + QStringLiteral("/b.flac"), 2);
  ASSERT_TRUE(form->Initialize());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Loading(); }, 10000));
  TDataEnterModel &m = form->Grid()->Model();
  // The second row has its id already: it is not looked up again.
  m.Row(1).Data[kSlotPUID] = QStringLiteral("kept");
  form->show();
  form->Action(QStringLiteral("CalculatePUIDAction"))->trigger();
  // Triggering only starts the work. The flag has to be up at once, or the wait below would end
  // before anything had been calculated.
  EXPECT_TRUE(form->CalculatingPUIDs());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form->CalculatingPUIDs(); }, 60000));
  qunsetenv("TAVRIN_ACOUSTID_URL");
  EXPECT_EQ(m.Rows()[0].Data[kSlotPUID].toString(), QString::fromLatin1(id));
  // The ID came from the service, so the cell is marked as downloaded and not as typed.
  EXPECT_EQ(m.Rows()[0].ChangedBy[kSlotPUID], cbcDownload);
  EXPECT_EQ(m.Rows()[1].Data[kSlotPUID].toString(), QStringLiteral("kept"));
  EXPECT_EQ(stub.Requests(), 1);
  form->close();
}

namespace {

// A window over three rows whose PUIDs are given, looking up at the stub services, plug-in answers overwriting.
std::unique_ptr<TFileListTaggerForm> ESMLookupForm(TESMTestRecorder &ARecorder, const TMusicBrainzStubs &AStubs,
                                                   const QStringList &APUIDs, int ATimeoutMs = 10000)
{
  // The AcoustID address comes from the environment, while the MusicBrainz address is passed as a
  // service below. Both have to point at the stubs before the form exists.
  qputenv("TAVRIN_ACOUSTID_URL", AStubs.AcoustIDAddress());
  auto form = ESMTestForm(ARecorder, int(APUIDs.size()), [&](TFileListTaggerServices &AServices) {
    AServices.AcoustIDKey = QStringLiteral("test-key");
    AServices.MusicBrainzAddress = AStubs.MusicBrainzAddress();
    AServices.LookupTimeoutMs = ATimeoutMs;
  });
  // Removed again as soon as the form is built and loaded, so the form has to have taken the
  // address by then. Later tests do not inherit the address of a stub that is gone.
  qunsetenv("TAVRIN_ACOUSTID_URL");
  TDataEnterModel &m = form->Grid()->Model();
  for (int r = 0; r < int(APUIDs.size()); ++r)
    m.Row(r).Data[kSlotPUID] = APUIDs.at(r);
  // Called once more after ESMTestForm() did, so that the PUIDs count as original values and not
  // as changes.
  m.StoreOriginalData();
  // The rows already have titles and an album. Without overwriting, an answer would fill only
  // empty cells and the look-ups would seem to do nothing. Each test that uses this helper
  // switches the setting off again at its end.
  Glo()->Reg()->SetPREFS_PluginsOverwriteMode(true);
  form->show();
  return form;
}

// Gives a look-up's whole column in row order, so that one comparison shows both the values and
// the rows they ended up in.
QStringList ESMLookupColumn(const TDataEnterModel &AModel, QStringView AKey)
{
  QStringList values;
  for (int r = 0; r < AModel.rowCount(); ++r)
    values << AModel.GetContent(AKey, r);
  return values;
}

} // namespace

// Every object the native file names for the window is one it has, and the window takes its texts from there.
TEST_F(FileListTaggerForm, TheWindowsTextsComeFromTheLanguageFile)
{
  TTavrinTranslationEngine texts;
  // Loads the texts from the source tree into an engine of its own, so the check covers the
  // language file itself.
  texts.LoadTranslation(tavrin::test::SourcePath("/resources/Languages/native.xml"), QString());
  // The engine the other tests run with comes back afterwards.
  const TTavrinTranslationEngine *before = &TTavrinTranslationEngine::GetInstance();
  TTavrinTranslationEngine::SetInstance(&texts);
  {
    auto form = ESMTestForm(FRecorder);
    const TRTForm *entry = texts.NativeManager().FormCollection.FindForm(QStringLiteral("FileListTaggerForm"));
    // Without an entry for this window the loop below could not run, and the names would go
    // unchecked.
    ASSERT_TRUE(entry);
    // Each component of the entry has to be found among the form's children by its object name. An
    // action or control renamed on one side only would lose its translation, and this names the
    // one affected.
    for (const TRTComponent &component : entry->Components)
      EXPECT_TRUE(form->findChild<QObject *>(component.Name)) << component.Name.toStdString();
    EXPECT_EQ(form->Action(QStringLiteral("DownloadAlbumInfoUsingPUIDAction"))->text(),
              QStringLiteral("Album information (PUID)"));
    // The grid's own command of the same name keeps its own text.
    EXPECT_EQ(form->Grid()->Action(QStringLiteral("FN2TAction"))->text(), QStringLiteral("Filename to Tag (Non Verbose)"));
  }
  TTavrinTranslationEngine::SetInstance(before);
}

// Goes through three look-ups on one form: every row, a row without a PUID, and a selection of two
// rows. The second run clears the PUID of row 1, and the third depends on that still being so.
TEST_F(FileListTaggerForm, SingleTracksAreLookedUpAtMusicBrainzByTheirPUIDs)
{
  QStringList messages;
  // These look-ups report through the program's message boxes and not through the Inform service,
  // so the boxes are intercepted. Otherwise one would wait for a click. Cancel is the answer that
  // the missing PUID step needs.
  SetMessageInterceptor([&](const TMessageRequest &ARequest) {
    messages << ARequest.Text;
    return TMessageAnswer{mrCancel, false};
  });
  TMusicBrainzStubs stubs;
  // The order is mixed on purpose: 02 is Freddie Freeloader, 03 Blue in Green, 01 So What. A
  // look-up that filled the rows by position and not by each row's PUID would give the titles in
  // the wrong order.
  auto form = ESMLookupForm(FRecorder, stubs, {MBStubPUID("02"), MBStubPUID("03"), MBStubPUID("01")});
  TDataEnterModel &m = form->Grid()->Model();
  form->Action(QStringLiteral("GetDataFromMusicBrainzAction"))->trigger();
  EXPECT_TRUE(form->Grid()->LookingUp());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Grid()->LookingUp(); }, 20000));
  EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
  EXPECT_EQ(ESMLookupColumn(m, u"cn_title"),
            (QStringList{QStringLiteral("Freddie Freeloader"), QStringLiteral("Blue in Green"), QStringLiteral("So What")}));
  EXPECT_EQ(ESMLookupColumn(m, u"cn_album"), QStringList(3, QStringLiteral("Kind of Blue")));
  const int title = m.ColumnIndexByKey(u"cn_title");
  EXPECT_EQ(m.Rows()[0].ChangedBy[size_t(title)], cbcDownload);

  // A row without a PUID is offered the calculation first: Cancel asks nothing.
  m.Row(1).Data[kSlotPUID] = QString();
  // Remembered so that the later comparison counts only what the cancelled run may have sent. The
  // first look-up has already made requests.
  const int asked = stubs.AcoustID.Requests();
  form->Action(QStringLiteral("GetDataFromMusicBrainzAction"))->trigger();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages.front().contains(QStringLiteral("missing MusicBrainz IDs")));
  EXPECT_FALSE(form->Grid()->LookingUp());
  EXPECT_EQ(stubs.AcoustID.Requests(), asked);

  // Two rows selected: only they are asked about and filled.
  for (int r = 0; r < 3; ++r)
    m.SetTextCell(u"cn_title", QStringLiteral("Untitled"), false, false, r);
  // Rows 0 and 2 are chosen. Row 1 has no PUID at this point but lies outside the selection, so
  // the run must start without the question about missing IDs.
  QItemSelectionModel *selection = form->Grid()->Grid()->selectionModel();
  for (const int r : {0, 2})
    selection->select(m.index(r, title), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // The file list handed to a look-up must follow the selection: file 0 and file 2, joined by one
  // separator. The list of lengths is checked the same way, one separator meaning two entries.
  EXPECT_EQ(form->Grid()->GetFileListPipeSeparated().split(u'|'),
            (QStringList{form->FileList().GetFilename(0), form->FileList().GetFilename(2)}));
  EXPECT_EQ(form->Grid()->GetLengthListPipeSeparated().count(u'|'), 1);
  form->Action(QStringLiteral("GetDataFromMusicBrainzAction"))->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Grid()->LookingUp(); }, 20000));
  // Row 1 keeps Untitled while its neighbours get their titles back.
  EXPECT_EQ(ESMLookupColumn(m, u"cn_title"),
            (QStringList{QStringLiteral("Freddie Freeloader"), QStringLiteral("Untitled"), QStringLiteral("So What")}));
  // The interceptor refers to the local message list, so it has to be removed before the test
  // ends.
  SetMessageInterceptor({});
  Glo()->Reg()->SetPREFS_PluginsOverwriteMode(false);
  form->close();
}

// Runs the track look-up against two kinds of failure. In both the user gets one message with the
// reason and no title changes.
TEST_F(FileListTaggerForm, AMusicBrainzLookUpThatFailsSaysSoAndChangesNothing)
{
  QStringList messages;
  SetMessageInterceptor([&](const TMessageRequest &ARequest) {
    messages << ARequest.Text;
    return TMessageAnswer{mrOk, false};
  });
  // Held makes the stub keep its answer back. Its timeout is short, 500 ms, so that the case ends
  // quickly. The unreadable body gets 20000 ms, so that the timeout cannot come first and hide the
  // error under test.
  const struct
  {
    const char *Case;
    bool Held;
    const char *PUID;
    const char *Why;
    int TimeoutMs;
  } cases[] = {{"no answer in time", true, "02", "did not answer in time", 500},
               {"a body that is no JSON", false, "04", "could not be read", 20000}};
  for (const auto &c : cases) {
    messages.clear();
    // A new stub for each case, since whether it holds its answers is fixed when it is
    // constructed.
    TMusicBrainzStubs stubs(c.Held);
    // Both rows carry the same PUID and both fail, yet one message is expected below: the failure
    // is reported for the run and not for each row.
    auto form = ESMLookupForm(FRecorder, stubs, {MBStubPUID(c.PUID), MBStubPUID(c.PUID)}, c.TimeoutMs);
    TDataEnterModel &m = form->Grid()->Model();
    const QStringList before = ESMLookupColumn(m, u"cn_title");
    form->Action(QStringLiteral("GetDataFromMusicBrainzAction"))->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Grid()->LookingUp(); }, 20000)) << c.Case;
    ASSERT_EQ(messages.size(), 1) << c.Case;
    EXPECT_TRUE(messages.front().contains(QLatin1String(c.Why))) << c.Case << messages.front().toStdString();
    EXPECT_EQ(ESMLookupColumn(m, u"cn_title"), before) << c.Case;
    form->close();
  }
  SetMessageInterceptor({});
  Glo()->Reg()->SetPREFS_PluginsOverwriteMode(false);
}

// Fills a whole album from one release. Unlike the track look-up it has to settle on a release
// first, and the rows' album name helps with that, so the name is set before the action is
// triggered.
TEST_F(FileListTaggerForm, TheAlbumIsLookedUpByThePUIDsOfItsRows)
{
  TMusicBrainzStubs stubs;
  auto form = ESMLookupForm(FRecorder, stubs, {MBStubPUID("01"), MBStubPUID("02"), MBStubPUID("03")});
  TDataEnterModel &m = form->Grid()->Model();
  // The helper named the album Blue. The stub's release is called Kind of Blue, and the rows must
  // carry that name for it to be picked.
  for (int r = 0; r < 3; ++r)
    m.SetTextCell(u"cn_album", QStringLiteral("Kind of Blue"), false, false, r);
  QAction *lookup = form->Action(QStringLiteral("DownloadAlbumInfoUsingPUIDAction"));
  ASSERT_TRUE(lookup->isVisible());
  lookup->trigger();
  EXPECT_TRUE(form->LookingUpAlbum());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form->LookingUpAlbum(); }, 20000));
  EXPECT_TRUE(FRecorder.Messages.isEmpty()) << FRecorder.Messages.join(u'\n').toStdString();
  // The first file's PUID named the release by the rows' album: its tracks fill the rows, the panel follows.
  EXPECT_EQ(ESMLookupColumn(m, u"cn_title"),
            (QStringList{QStringLiteral("So What"), QStringLiteral("Freddie Freeloader"), QStringLiteral("Blue in Green")}));
  // The publisher is written to the rows although its panel row is switched off. Hiding a panel
  // row limits panel edits, not what a look-up fills.
  EXPECT_EQ(ESMLookupColumn(m, u"cn_publisher"), QStringList(3, QStringLiteral("Columbia")));
  EXPECT_EQ(form->AlbumPanel()->AlbumComboBox()->currentText(), QStringLiteral("Kind of Blue"));
  // One request serves all three rows, and it asks for the chosen release.
  EXPECT_EQ(stubs.MusicBrainz.Requests(), 1);
  EXPECT_TRUE(stubs.MusicBrainz.LastRequest().contains(MBStubRelease('a')));
  Glo()->Reg()->SetPREFS_PluginsOverwriteMode(false);
  form->close();
}

// When the release has two discs the form cannot know which one the rows are, so it opens a choice
// and fills the rows only after the answer.
TEST_F(FileListTaggerForm, ASeveralDiscAlbumAsksWhichDiscInSelectCD)
{
  TMusicBrainzStubs stubs;
  auto form = ESMLookupForm(FRecorder, stubs, {MBStubPUID("05"), MBStubPUID("05"), MBStubPUID("05")});
  form->Action(QStringLiteral("DownloadAlbumInfoUsingPUIDAction"))->trigger();
  // The choice appears only after the answers have come in. The wait therefore searches for it
  // again each time and keeps the pointer once the window is visible.
  TSelectCDForm *choice = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (choice = form->findChild<TSelectCDForm *>()) && choice->isVisible(); },
                              20000));
  ASSERT_EQ(choice->CDComboBox()->count(), 2);
  // Index 1 is the second entry. WorkingCDIndex() counts discs from 1, so 2 is expected below.
  choice->CDComboBox()->setCurrentIndex(1);
  choice->accept();
  const TDataEnterModel &m = form->Grid()->Model();
  // The wait is for the cell itself, since accepting the choice does not have to fill the rows
  // within that call.
  ASSERT_TRUE(QTest::qWaitFor([&] { return m.GetContent(u"cn_title", 0) == QStringLiteral("Second 1"); }, 5000));
  EXPECT_EQ(ESMLookupColumn(m, u"cn_title"),
            (QStringList{QStringLiteral("Second 1"), QStringLiteral("Second 2"), QStringLiteral("Second 3")}));
  EXPECT_EQ(form->Grid()->WorkingCDIndex(), 2);
  Glo()->Reg()->SetPREFS_PluginsOverwriteMode(false);
  form->close();
}

// A file without a PUID gets one calculated by the album look-up: written into an ID3v2 cache for the tag writer
// (read back by mutagen), handed to the library with the file's row, and shown in its row.
TEST_F(FileListTaggerForm, PUIDsTheAlbumLookUpCalculatedAreStoredForTheTagWriter)
{
  // The PUID is calculated from real sound here, so both programs are needed. Where one is missing
  // the test is skipped and not failed.
  if (!HaveProgram(QStringLiteral("fpcalc")) || !HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "fpcalc (libchromaprint-tools) or ffmpeg is missing";
  const QString dir = MakeTempDir(QStringLiteral("esmstore"));
  const QString file = dir + QStringLiteral("/take.flac");
  ASSERT_EQ(RunProgram(QStringLiteral("ffmpeg"),
                       {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                        QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=6"),
                        file}),
            0);
  TMusicBrainzStubs stubs;
  qputenv("TAVRIN_ACOUSTID_URL", stubs.AcoustIDAddress());
  // Filled by the StorePUIDs service below. Both variables are declared before the form, so they
  // still exist when it is destroyed.
  std::vector<TAlbumPUIDItem> stored;
  QString cache;
  auto form = std::make_unique<TFileListTaggerForm>(nullptr, [&] {
    TFileListTaggerServices services = ESMTestServices(FRecorder);
    services.AcoustIDKey = QStringLiteral("test-key");
    services.MusicBrainzAddress = stubs.MusicBrainzAddress();
    // The list is lent for the length of the call, so what the test needs is copied out. If the
    // list does not hold exactly one file, the cache name stays empty and the check that the file
    // exists fails.
    services.StorePUIDs = [&](const TToolFileList &ACaches, const std::vector<TAlbumPUIDItem> &AFound) {
      stored = AFound;
      if (ACaches.Count() == 1)
        cache = ACaches.GetID3v2CacheFilename(0);
    };
    return services;
  }());
  // 41 is the ID expected in the stored item, so the calculated PUID stays tied to the library
  // entry and not only to the path.
  form->AddFileCallback(file, 41);
  ASSERT_TRUE(form->Initialize());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Loading(); }, 10000));
  form->show();
  form->Action(QStringLiteral("DownloadAlbumInfoUsingPUIDAction"))->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form->LookingUpAlbum(); }, 60000));
  qunsetenv("TAVRIN_ACOUSTID_URL");
  ASSERT_EQ(stored.size(), 1u) << FRecorder.Messages.join(u'\n').toStdString();
  EXPECT_EQ(stored.front(), (TAlbumPUIDItem{file, MBStubPUID("02"), 41}));
  // The row shows the PUID as well, so a later look-up finds it there and need not calculate it
  // again.
  EXPECT_EQ(form->Grid()->Model().Rows()[0].Data[kSlotPUID].toString(), MBStubPUID("02"));
  ASSERT_TRUE(QFileInfo::exists(cache)) << cache.toStdString();
  QByteArray frames;
  // mutagen reads the cache independently of the program's own ID3 code, so a writing error that
  // its own reader would share cannot go unnoticed. All frames are printed and searched for the
  // PUID.
  ASSERT_EQ(RunProgram(SystemPython(),
                       {QStringLiteral("-c"),
                        QStringLiteral("import sys, mutagen.id3\n"
                                       "print([str(f) for f in mutagen.id3.ID3(sys.argv[1]).values()])"),
                        cache},
                       &frames),
            0);
  EXPECT_TRUE(frames.contains(MBStubPUID("02").toLatin1())) << frames.toStdString();
  // The found PUID named "Kind of Blue": its first track fills the one row.
  EXPECT_EQ(form->Grid()->Model().GetContent(u"cn_title", 0), QStringLiteral("So What"));
  Glo()->Reg()->SetPREFS_PluginsOverwriteMode(false);
  form->close();
}

// Both runs go against a stub that never answers. The first ends by the 800 ms timeout and must
// give a reason. The second is cancelled by the user and must end silently, since a message would
// only repeat what the user has just done.
TEST_F(FileListTaggerForm, TheAlbumLookUpCancelledOrUnansweredChangesNothing)
{
  TMusicBrainzStubs stubs(true);
  auto form = ESMLookupForm(FRecorder, stubs, {MBStubPUID("02"), MBStubPUID("03")}, 800);
  TDataEnterModel &m = form->Grid()->Model();
  // Taken once before both runs, so the second comparison also shows that the first run left
  // nothing behind.
  const QStringList before = ESMLookupColumn(m, u"cn_title");
  // Unanswered: the user is told why, the rows stay.
  form->Action(QStringLiteral("DownloadAlbumInfoUsingPUIDAction"))->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form->LookingUpAlbum(); }, 20000));
  ASSERT_EQ(FRecorder.Messages.size(), 1);
  EXPECT_TRUE(FRecorder.Messages.front().contains(QStringLiteral("did not answer in time")));
  EXPECT_EQ(ESMLookupColumn(m, u"cn_title"), before);
  // Cancelled from the progress window: asked, Yes, the run ends without a word.
  FRecorder.Messages.clear();
  form->Action(QStringLiteral("DownloadAlbumInfoUsingPUIDAction"))->trigger();
  // The progress window has to exist directly after the trigger, so that the user can stop a
  // look-up at any moment.
  ASSERT_TRUE(form->LookupProgress());
  form->LookupProgress()->CancelButton()->click();
  // click() returns while the question is still open, so the question does not block and the test
  // can press its button next.
  ASSERT_TRUE(form->CancelQuestion());
  EXPECT_TRUE(form->CancelQuestion()->text().contains(QStringLiteral("cancel the downloading")));
  form->CancelQuestion()->button(QMessageBox::Yes)->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form->LookingUpAlbum(); }, 20000));
  EXPECT_TRUE(FRecorder.Messages.isEmpty());
  EXPECT_EQ(ESMLookupColumn(m, u"cn_title"), before);
  Glo()->Reg()->SetPREFS_PluginsOverwriteMode(false);
  form->close();
}

namespace {

// The plug-ins' download windows as a user answers them: what they were asked, and the answers given.
class TESMTestDownloads : public TFileListTaggerDownloads
{
public:
  QString DownloadPicture(QWidget *, TPictureKind AKind, const QString &AArtist, const QString &AAlbum) override
  {
    // The number is filled in first, and then both names in a single call. Qt replaces the
    // placeholders of one such call together, so a percent sign in the artist's name is not taken
    // for the place of the album.
    Asked << QStringLiteral("picture %1 %2|%3").arg(int(AKind)).arg(AArtist, AAlbum);
    return Picture;
  }
  QString DownloadLyrics(QWidget *, const QString &AArtist, const QString &ATitle) override
  {
    Asked << QStringLiteral("lyrics %1|%2").arg(AArtist, ATitle);
    return QStringLiteral("One line");
  }
  bool DownloadMultipleLyrics(QWidget *, QList<TESMLyricsItem> &AItems) override
  {
    Asked << QStringLiteral("lyrics of %1").arg(AItems.size());
    // The second item gets two blanks. An answer of nothing but blanks counts as empty, so the
    // test can expect its row to stay without lyrics.
    for (qsizetype i = 0; i < AItems.size(); ++i)
      AItems[i].Result = i == 1 ? QStringLiteral("  ") : QStringLiteral("Words of ") + AItems[i].Title;
    return true;
  }
  bool DownloadArtistInfo(QWidget *, const QString &AArtist, QString &APicture, QString &ABiography) override
  {
    Asked << QStringLiteral("info ") + AArtist;
    APicture = Picture;
    ABiography = QStringLiteral("Born in Alton, Illinois.");
    return true;
  }
  bool DownloadTrackInfo(QWidget *, const TTrackInfoDownload &ARequest, TPluginXMLParser &AAnswer) override
  {
    // The blank after the word in the search text matters: it counts track elements only and not
    // an enclosing element whose name merely begins the same way.
    Asked << QStringLiteral("tracks %1|%2|%3 files|%4 described")
                 .arg(ARequest.Artist, ARequest.Album)
                 .arg(ARequest.Files.size())
                 .arg(ARequest.TracksXML.count(QStringLiteral("<track ")));
    TAlbumItem &album = AAnswer.AddAlbum();
    album.Title = QStringLiteral("Kind of Blue");
    for (const char *title : {"So What", "Freddie Freeloader", "Blue in Green"}) {
      TTrackItem &track = album.AddTrack();
      track.Title = QString::fromLatin1(title);
      track.Artist = QStringLiteral("Miles Davis Sextet");
      // The track has already been added when this is read, so the numbers come out as 1, 2, 3.
      track.TrackNumber = album.TrackCount();
    }
    return true;
  }
  QStringList Asked;
  // Given out for both picture requests and artist information. A test points it first at a
  // missing file and then at a real one.
  QString Picture;
};

} // namespace

// Calls each download action and checks two things: what the plug-in was asked, and which rows the
// answer reached. The single-row actions depend on row 1 staying selected from the second lyrics
// step on.
TEST_F(FileListTaggerForm, LookUpsAskForTheRightTracksAndFillTheRows)
{
  // Shared, because the form uses the object while the test reads its record and changes its
  // picture.
  auto downloads = std::make_shared<TESMTestDownloads>();
  auto form = ESMTestForm(FRecorder, 3, [&](TFileListTaggerServices &AServices) { AServices.Downloads = downloads; });
  TDataEnterModel &m = form->Grid()->Model();
  // The fixture's template has none of these four columns. They are added to the existing ones, so
  // that the answers have cells to go to.
  std::vector<TListColumn> columns = m.Columns();
  for (const char *key : {"cn_lyricstesm", "cn_attachedpics", "cn_biography", "cn_artist"}) {
    TListColumn column;
    column.Key = QString::fromLatin1(key);
    column.Visible = true;
    columns.push_back(column);
  }
  m.SetColumns(columns);
  form->show();
  QItemSelectionModel *selection = form->Grid()->Grid()->selectionModel();

  // Lyrics with no row chosen: every row at once; an empty answer leaves its row.
  form->Action(QStringLiteral("DownloadLyricsAction"))->trigger();
  // takeFirst() also removes the entry, so each later check sees only the request made since the
  // one before.
  EXPECT_EQ(downloads->Asked.takeFirst(), QStringLiteral("lyrics of 3"));
  EXPECT_EQ(m.GetContent(u"cn_lyricstesm", 0), QStringLiteral("Words of Song 1"));
  EXPECT_EQ(m.GetContent(u"cn_lyricstesm", 1), QString());
  EXPECT_EQ(m.GetContent(u"cn_lyricstesm", 2), QStringLiteral("Words of Song 3"));
  // Exactly one row chosen: the single-track window, for that row.
  selection->select(m.index(1, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // The selection now decides the path: exactly one row opens the window for a single track, while
  // no selection asked for all three at once.
  form->Action(QStringLiteral("DownloadLyricsAction"))->trigger();
  EXPECT_EQ(downloads->Asked.takeFirst(), QStringLiteral("lyrics Miles Davis|Song 2"));
  EXPECT_EQ(m.GetContent(u"cn_lyricstesm", 1), QStringLiteral("One line"));

  // A picture that is not there changes nothing; one that is goes to the chosen row.
  downloads->Picture = QStringLiteral("/nowhere/cover.jpg");
  form->Action(QStringLiteral("DownloadAlbumPictureAction"))->trigger();
  EXPECT_EQ(downloads->Asked.takeFirst(), QStringLiteral("picture 0 Miles Davis|Blue"));
  // The plug-in returned a path, but no file is there. The form must not enter such a path into
  // the row.
  EXPECT_TRUE(m.GetContent(u"cn_attachedpics", 1).isEmpty());
  downloads->Picture = MakeTempDir(QStringLiteral("esmpic")) + QStringLiteral("/cover.png");
  // A small real image, since only an existing file is accepted as a picture.
  QImage(4, 4, QImage::Format_RGB32).save(downloads->Picture);
  form->Action(QStringLiteral("DownloadArtistPictureAction"))->trigger();
  // Kind 1 is the artist's picture, and the album is left empty because it plays no part in that
  // search.
  EXPECT_EQ(downloads->Asked.takeFirst(), QStringLiteral("picture 1 Miles Davis|"));
  EXPECT_TRUE(m.GetContent(u"cn_attachedpics", 1).contains(downloads->Picture));
  EXPECT_TRUE(m.GetContent(u"cn_attachedpics", 0).isEmpty());
  form->Action(QStringLiteral("DownloadArtistInfoAction"))->trigger();
  EXPECT_EQ(downloads->Asked.takeFirst(), QStringLiteral("info Miles Davis"));
  EXPECT_EQ(m.GetContent(u"cn_biography", 1), QStringLiteral("Born in Alton, Illinois."));

  // The panel's picture: a various-artists album artist, in any case, is asked for as no artist.
  form->AlbumPanel()->AlbumArtistComboBox()->setEditText(Glo()->VariousArtists().toUpper());
  // The panel's own action works on the album. Its picture goes into the panel and into all three
  // rows, although one row is still selected.
  form->Action(QStringLiteral("DownloadAlbumPictureCtrlAction"))->trigger();
  EXPECT_EQ(downloads->Asked.takeFirst(), QStringLiteral("picture 0 |Blue"));
  EXPECT_EQ(form->AlbumPanel()->PictureControl()->ActiveFilename(), downloads->Picture);
  for (int r = 0; r < 3; ++r)
    EXPECT_TRUE(m.GetContent(u"cn_attachedpics", r).contains(downloads->Picture)) << r;

  // The full album over every row (one is chosen): the plug-in's tracks fill the rows' empty cells (the setting
  // keeps what the rows have).
  form->Action(QStringLiteral("DownloadTrackInfoAction"))->trigger();
  // Three files and three track descriptions are sent despite the single selected row, since an
  // album can only be matched as a whole.
  EXPECT_EQ(downloads->Asked.takeFirst(), QStringLiteral("tracks Miles Davis|Blue|3 files|3 described"));
  EXPECT_EQ(ESMColumn(m, u"cn_artist"), QStringList(3, QStringLiteral("Miles Davis Sextet")));
  EXPECT_EQ(ESMColumn(m, u"cn_title"),
            (QStringList{QStringLiteral("Song 1"), QStringLiteral("Song 2"), QStringLiteral("Song 3")}));
  form->close();
}

// Uses real files from end to end: tags written by mutagen, read by the form, changed in the
// panel, saved, and read back by mutagen. Only the genre is edited, so the title shows that saving
// keeps the other frames.
TEST_F(FileListTaggerForm, TaggedFilesAreLoadedEditedInThePanelAndSavedToTheirFiles)
{
  if (!HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "ffmpeg missing";
  const QString dir = MakeTempDir(QStringLiteral("esmfiles"));
  QStringList files;
  for (int i = 0; i < 2; ++i) {
    const QString file = dir + QStringLiteral("/%1.mp3").arg(i + 1);
    ASSERT_TRUE(MakeSilentMp3(file));
    files << file;
  }
  QByteArray out, err;
  // Each file first gets an empty ID3 tag, because EasyID3 opens only a file that already has one.
  ASSERT_EQ(RunProgram(SystemPython(),
                       {QStringLiteral("-c"),
                        QStringLiteral("import sys\nfrom mutagen.easyid3 import EasyID3\nfrom mutagen.id3 import ID3\n"
                                       "for i, f in enumerate(sys.argv[1:]):\n  ID3().save(f)\n  t = EasyID3(f)\n"
                                       "  t['title'] = 'Take %d' % (i + 1)\n  t['album'] = 'Kind of Blue'\n"
                                       "  t['genre'] = 'Jazz'\n  t.save()\n"),
                        files.at(0), files.at(1)},
                       &out, &err),
            0)
      << err.toStdString();
  auto form = std::make_unique<TFileListTaggerForm>(nullptr, ESMTestServices(FRecorder));
  TToolFileList &list = form->FileList();
  for (int i = 0; i < files.size(); ++i)
    form->AddFileCallback(files.at(i), 300 + i);
  ASSERT_TRUE(form->Initialize());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Loading(); }, 10000));
  // The files exist this time, so the message that ESMTestForm() expects must not come.
  EXPECT_TRUE(FRecorder.Messages.isEmpty()) << FRecorder.Messages.join(u'\n').toStdString();
  const TDataEnterModel &m = form->Grid()->Model();
  EXPECT_EQ(ESMColumn(m, u"cn_title"), (QStringList{QStringLiteral("Take 1"), QStringLiteral("Take 2")}));
  form->show();
  ASSERT_TRUE(form->IsAlbumMode());
  EXPECT_EQ(form->AlbumPanel()->AlbumComboBox()->currentText(), QStringLiteral("Kind of Blue"));
  form->AlbumPanel()->GenreComboBox()->setEditText(QStringLiteral("Cool Jazz"));
  Q_EMIT form->AlbumPanel()->FieldLeft(form->AlbumPanel()->GenreComboBox());
  form->ApplyChanges();
  // ApplyChanges() returns nothing the test could check, so success is read from Applied() and a
  // reason for failure from Error().
  ASSERT_TRUE(form->Applied());
  EXPECT_TRUE(form->Error().isEmpty()) << form->Error().toStdString();
  // The files themselves, written directly: no cache is left for them.
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(QFileInfo::exists(list.GetID3v2CacheFilename(i))) << i;
    // TCON holds the genre and TIT2 the title. The first file must give Cool Jazz and Take 1, the
    // new value next to an untouched one.
    ASSERT_EQ(RunProgram(SystemPython(),
                         {QStringLiteral("-c"),
                          QStringLiteral("import sys\nfrom mutagen.id3 import ID3\nt = ID3(sys.argv[1])\n"
                                         "sys.stdout.write(str(t['TCON']) + '|' + str(t['TIT2']))"),
                          files.at(i)},
                         &out, &err),
              0)
        << err.toStdString();
    EXPECT_EQ(QString::fromUtf8(out), QStringLiteral("Cool Jazz|Take %1").arg(i + 1));
  }
}

// The tags are read on a worker, never on the window's thread, and fill the rows as reading them in place does (a
// missing file's row stays empty without a library). Cancel while reading closes the window unasked and the
// reading stops after the file it is at.
TEST_F(FileListTaggerForm, RowsAreReadOffTheWindowThreadAsInPlaceAndCancelStopsTheReading)
{
  // First reads the files on this thread to have something to compare with, then lets the form
  // read them on its worker. After that it cancels a second form while its worker is held at the
  // first file.
  if (!HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "ffmpeg missing";
  const QString dir = MakeTempDir(QStringLiteral("esmworker"));
  const QString first = dir + QStringLiteral("/01.mp3");
  ASSERT_TRUE(MakeSilentMp3(first));
  QStringList files{first};
  // Making one file and copying it is much quicker than encoding seventy. The numbers are padded
  // to two digits, 02 to 70.
  for (int i = 2; i <= 70; ++i) {
    files << dir + QStringLiteral("/%1.mp3").arg(i, 2, 10, QLatin1Char('0'));
    ASSERT_TRUE(QFile::copy(first, files.back()));
  }
  QByteArray out, err;
  QStringList args{QStringLiteral("-c"),
                   QStringLiteral("import sys\nfrom mutagen.easyid3 import EasyID3\nfrom mutagen.id3 import ID3\n"
                                  "for i, f in enumerate(sys.argv[1:]):\n  ID3().save(f)\n  t = EasyID3(f)\n"
                                  "  t['title'] = 'Take %d' % (i + 1)\n  t['artist'] = 'Artist %d' % (i % 3)\n"
                                  "  t['tracknumber'] = '%d/70' % (i + 1)\n  t['date'] = str(1950 + i)\n"
                                  "  t['album'] = 'Sessions'\n  t.save()\n")};
  // The script counts from 0, so the second file gets Take 2, track 2/70 and the year 1951. The
  // checks below rely on this pattern.
  args << files;
  ASSERT_EQ(RunProgram(SystemPython(), args, &out, &err), 0) << err.toStdString();
  const QString missing = dir + QStringLiteral("/gone.mp3");

  // The hook runs on whichever thread reads the tags, so the list of threads needs a lock and the
  // counter is atomic.
  QMutex lock;
  QList<QThread *> readers;
  std::atomic<int> reads{0};
  QSemaphore gate;
  bool gated = false;
  // Called for each file that is read. The inner block releases the lock before the possible wait,
  // so a held worker never blocks anyone on it.
  SetDataEnterTagReadHook([&](const QString &) {
    {
      QMutexLocker locker(&lock);
      readers << QThread::currentThread();
    }
    // With gated set, only the first read waits. The wait ends after ten seconds at the latest, so
    // a failing test cannot hang for good.
    if (++reads == 1 && gated)
      gate.tryAcquire(1, 10000);
  });
  // Opens a form over the seventy files and, as row 70 counted from 0, one file that does not
  // exist. Initialize() is left to the caller, since the first part needs the file list before any
  // loading.
  const auto openForm = [&] {
    auto form = std::make_unique<TFileListTaggerForm>(nullptr, ESMTestServices(FRecorder));
    for (int i = 0; i < files.size(); ++i)
      form->AddFileCallback(files.at(i), 500 + i);
    form->AddFileCallback(missing, 600);
    return form;
  };

  auto form = openForm();
  // What reading in place (on this thread) gives over the same columns.
  TDataEnterModel inPlace;
  inPlace.SetColumns(form->Grid()->Model().Columns());
  inPlace.SetRows(std::vector<TEditNode>(size_t(form->FileCount())));
  DataEnterLoadNodesFromFileList(inPlace, form->FileList(), {});
  // Seventy and not seventy-one: the missing file is never opened, so the hook is not called for
  // it.
  ASSERT_EQ(reads.load(), files.size());
  // The reading in place went through the hook on this thread. Counter and list are cleared so
  // that the next checks see the worker's reads alone.
  reads = 0;
  readers.clear();

  ASSERT_TRUE(form->Initialize());
  EXPECT_TRUE(form->Loading());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Loading(); }, 20000));
  EXPECT_EQ(reads.load(), files.size());
  EXPECT_FALSE(readers.contains(QThread::currentThread()));
  const TDataEnterModel &m = form->Grid()->Model();
  ASSERT_EQ(m.rowCount(), inPlace.rowCount());
  // Loading ends as it always did: sort orders made from the values read.
  inPlace.SetAutoSetSortOrder(m.AutoSetSortOrderOn());
  // The form also makes sort orders at the end of loading. The comparison model has to do the same
  // with the same setting, or those columns would differ for a reason unrelated to the threads.
  inPlace.AutoSetSortOrder();
  EXPECT_EQ(m.GetContent(u"cn_title", 69), QStringLiteral("Take 70"));
  // The tag says 2/70, and the track column takes the number before the slash.
  EXPECT_EQ(m.GetContentInt(u"cn_currenttrack", 1), 2);
  EXPECT_TRUE(m.GetContent(u"cn_title", 70).isEmpty());
  for (const TListColumn &column : m.Columns())
    EXPECT_EQ(ESMColumn(m, column.Key), ESMColumn(inPlace, column.Key)) << column.Key.toStdString();
  EXPECT_TRUE(form->Grid()->isEnabled());
  // The first form is destroyed before the counter and the gate are set up again, so that nothing
  // of it is still reading.
  form.reset();

  // Cancel while the worker holds at its first file.
  FRecorder.Questions.clear();
  // The hook holds only the read that brings the counter to 1, so it has to start from zero again.
  reads = 0;
  gated = true;
  form = openForm();
  ASSERT_TRUE(form->Initialize());
  form->show();
  // From here the worker is known to be inside its first read, so the cancel below comes in the
  // middle of loading and not before or after it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return reads.load() >= 1; }, 10000));
  EXPECT_FALSE(form->Grid()->isEnabled());
  // Called through QDialog, where reject() is public and virtual, so the form's own handling runs
  // as it does for Escape.
  static_cast<QDialog *>(form.get())->reject();
  // Released only after the cancel, so the worker finds the request waiting when it finishes the
  // first file.
  gate.release();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Loading(); }, 10000));
  EXPECT_EQ(form->result(), int(QDialog::Rejected));
  EXPECT_TRUE(FRecorder.Questions.isEmpty());
  EXPECT_LT(reads.load(), files.size());
  form.reset();
  // Cleared after the form is gone, because the hook refers to locals and a running worker could
  // still call it.
  SetDataEnterTagReadHook({});
}

// Play hands the player the focused row's file; an audio-CD track is not played. Pause and Stop go to the player.
TEST_F(FileListTaggerForm, PlayHandsTheFocusedFileToThePlayerButNoAudioCDTrack)
{
  // Filled by the Play service and emptied for each case, so an unwanted second call or a leftover
  // file would show up.
  QStringList played;
  int paused = 0, stopped = 0;
  auto form = ESMTestForm(FRecorder, 3, [&](TFileListTaggerServices &AServices) {
    AServices.Play = [&](const QString &AFile) { played << AFile; };
    AServices.Pause = [&] { ++paused; };
    AServices.Stop = [&] { ++stopped; };
  });
  // ESMTestForm() keeps the name of its temporary folder to itself, so it is taken from the first
  // file.
  const QString dir = paths::FolderOf(form->FileList().GetFilename(0));
  form->AddFileCallback(QStringLiteral("/dev/cdrom/Track02.cda"), 200);
  // The CD track was added to the file list after loading, so no row was made for it. An empty
  // fourth row is appended so that row 3 belongs to file 3.
  form->Grid()->Model().SetRows([&] {
    std::vector<TEditNode> rows = form->Grid()->Model().Rows();
    rows.emplace_back();
    return rows;
  }());
  struct TCase
  {
    int Row;
    QStringList Played;
  };
  // Row 1 comes before row 0, so a player that was always handed the first file would fail at
  // once. Row 3 is the CD track and must hand over nothing.
  const TCase cases[] = {
      {1, {dir + QStringLiteral("/2.mp3")}},
      {0, {dir + QStringLiteral("/1.mp3")}},
      {3, {}},
  };
  for (const TCase &c : cases) {
    played.clear();
    form->Grid()->FocusCell(c.Row, 0);
    form->Action(QStringLiteral("PlayAction"))->trigger();
    EXPECT_EQ(played, c.Played) << c.Row;
  }
  form->Action(QStringLiteral("PauseAction"))->trigger();
  form->Action(QStringLiteral("StopAction"))->trigger();
  EXPECT_EQ(paused, 1);
  EXPECT_EQ(stopped, 1);
}

// Tests the panel alone, without form or grid: its lists, the round trip of a record, the sort
// order button, the layout when rows are hidden, and pasting a picture. The session settings it
// changes are put back to off once the layout is checked.
TEST(AlbumInfoFrame, ContentRoundTripsAndTheRowsFollowTheSession)
{
  TTavrinSession *session = TTavrinSession::GetInstance();
  TAlbumInfoFrame panel;
  panel.show();
  // The callback is asked for the choices of each field by column key. Building the text from the
  // key shows that the album list asked for cn_album and not for another column.
  panel.InitContents([](const QString &AKey) { return QStringList{AKey + QStringLiteral(" value")}; });
  EXPECT_EQ(panel.AlbumComboBox()->count(), 1);
  EXPECT_EQ(panel.AlbumComboBox()->itemText(0), QStringLiteral("cn_album value"));
  // The release types sorted by name, the empty one for type 0 first, each keeping its number.
  ASSERT_EQ(panel.ReleaseTypeComboBox()->count(), 15);
  EXPECT_EQ(panel.ReleaseTypeComboBox()->itemData(0).toInt(), 0);
  EXPECT_TRUE(panel.ReleaseTypeComboBox()->itemText(0).isEmpty());

  TStaticAlbumData in;
  in.Album = QStringLiteral("Blue");
  in.AlbumArtist = QStringLiteral("Joni Mitchell");
  in.Genre = QStringLiteral("Folk");
  in.ReleaseType = 3;
  in.RelYear = 1971;
  in.CatalogNumber = QStringLiteral("MS 2038");
  panel.SetContent(in);
  TStaticAlbumData out;
  panel.GetContents(out);
  EXPECT_EQ(out.Album, in.Album);
  EXPECT_EQ(out.AlbumArtist, in.AlbumArtist);
  EXPECT_EQ(out.Genre, in.Genre);
  EXPECT_EQ(out.ReleaseType, 3);
  EXPECT_EQ(out.RelYear, 1971);
  EXPECT_EQ(out.CatalogNumber, in.CatalogNumber);
  // The panel also keeps the record it was given, so that later edits can be told from it.
  EXPECT_EQ(panel.OriginalData().Album, QStringLiteral("Blue"));
  // -1 leaves the choice as it was; 0 chooses the empty first item and reads back as 0.
  in.ReleaseType = -1;
  panel.SetContent(in);
  panel.GetContents(out);
  EXPECT_EQ(out.ReleaseType, 3);
  in.ReleaseType = 0;
  panel.SetContent(in);
  panel.GetContents(out);
  EXPECT_EQ(out.ReleaseType, 0);
  EXPECT_EQ(panel.ReleaseTypeComboBox()->currentIndex(), 0);

  // The sort-order button converts the field's own text when it has one.
  panel.AlbumSOComboBox()->setEditText(QStringLiteral("The Hissing of Summer Lawns"));
  panel.AutoSetAlbumSO();
  // A title is turned differently from a person's name: the leading article goes to the end. The
  // album is still Blue, so the result also shows that the field's own text was used.
  EXPECT_EQ(panel.AlbumSOComboBox()->currentText(), QStringLiteral("Hissing of Summer Lawns, The"));

  struct TRows
  {
    bool Genre, Publisher;
  };
  // Goes from both rows hidden to both shown. The session is changed first and
  // DisableGenreControl() then applies it to the publisher row too, in spite of its name.
  for (const TRows rows : {TRows{false, false}, TRows{false, true}, TRows{true, true}}) {
    session->SetTESM_UseGenreInAlbumPane(rows.Genre);
    session->SetTESM_UsePublisherInAlbumPane(rows.Publisher);
    panel.DisableGenreControl();
    EXPECT_EQ(panel.GenreComboBox()->isVisible(), rows.Genre);
    EXPECT_EQ(panel.PublisherComboBox()->isVisible(), rows.Publisher);
    // The release-type row takes the place of the first hidden row above it.
    const int hidden = int(!rows.Genre) + int(!rows.Publisher);
    // The distance between two neighbouring rows that are always shown serves as the unit, so the
    // check does not depend on font or style.
    const int pitch = panel.AlbumArtistComboBox()->y() - panel.AlbumSubtitleComboBox()->y();
    // Lets the layout move the rows before their positions are read.
    QApplication::processEvents();
    // With nothing hidden the release type lies three rows below the album artist, with one row
    // hidden two, with both hidden one. Four pixels of difference are allowed.
    EXPECT_NEAR(panel.ReleaseTypeComboBox()->y() - panel.AlbumArtistComboBox()->y(), (3 - hidden) * pitch, 4)
        << rows.Genre << rows.Publisher;
  }
  session->SetTESM_UseGenreInAlbumPane(false);
  session->SetTESM_UsePublisherInAlbumPane(false);

  // Pasting without a picture on the clipboard does nothing, and the paste command is off.
  QApplication::clipboard()->setText(QStringLiteral("no picture"));
  EXPECT_FALSE(panel.PasteImageAction()->isEnabled());
  EXPECT_FALSE(panel.PasteImage());
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::red);
  QApplication::clipboard()->setImage(image);
  // The command follows the clipboard: off with text on it, on as soon as an image is there.
  EXPECT_TRUE(panel.PasteImageAction()->isEnabled());
  ASSERT_TRUE(panel.PasteImage());
  EXPECT_TRUE(panel.PictureControl()->ActiveFilename().endsWith(QStringLiteral("}.bmp")));
  // The pasted image is loaded again from its file, which shows that a readable 8 by 8 picture was
  // written and not just a name.
  EXPECT_EQ(QImage(panel.PictureControl()->ActiveFilename()).size(), QSize(8, 8));
}

// On a virtual display, 500 files of one album: the album panel's genre typed over from the keyboard reaches every
// row as the field is left, and Escape asks before the window closes. Its picture is kept when
// TAVRIN_TAGGER_SCREENSHOT names a file (docs/screenshots/spreadsheet-tagger.png).
TEST(FileListTaggerFormOnDisplay, TheAlbumPanelTypedOverReachesEveryRowOfFiveHundred)
{
  // The window runs in a process of its own on a virtual display. The test can therefore act only
  // through keys and learn only from the lines the program prints, so each step waits for its
  // line.
  test::TTagEditorGalleryRun run(tavrin::test::BuildPath(TAVRIN_GRID_GALLERY));
  if (!run.Start({QStringLiteral("--tagger"), QStringLiteral("--rows"), QStringLiteral("500")}))
    GTEST_SKIP() << "no Xvfb, xdotool or import";
  ASSERT_TRUE(run.WaitFor(QStringLiteral("ready")));
  ASSERT_TRUE(run.Focus(QStringLiteral("Tag Editor")));
  // Selects the old genre so that typing replaces it. No field is clicked first, so the keys
  // depend on the genre field having the focus when the window opens.
  EXPECT_TRUE(run.Xdo({QStringLiteral("key"), QStringLiteral("ctrl+a")}));
  EXPECT_TRUE(run.Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("Modal Jazz")}));
  // Tab leaves the field, and only that sends the text to the rows. No signal is emitted by hand
  // here, unlike in the offscreen tests.
  EXPECT_TRUE(run.Xdo({QStringLiteral("key"), QStringLiteral("Tab")}));
  EXPECT_TRUE(run.WaitFor(QStringLiteral("genre Modal Jazz")));
  // Taken after the genre has been reported, so the picture shows the rows already filled.
  run.Shot(QSize(1180, 740), "TAVRIN_TAGGER_SCREENSHOT");
  EXPECT_TRUE(run.Xdo({QStringLiteral("key"), QStringLiteral("Escape")}));
  // The question has to be reported before the closing. Waiting for the two lines in turn checks
  // that order.
  EXPECT_TRUE(run.WaitFor(QStringLiteral("asked")));
  EXPECT_TRUE(run.WaitFor(QStringLiteral("closed 0")));
}
