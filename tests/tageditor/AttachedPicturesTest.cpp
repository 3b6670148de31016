// The attached-picture windows: "Edit Attached Pictures" (thumbnails against ImageMagick's sizes, pictures that
// cannot be read, what the list hands back after Cancel, after OK without a change and after a change, adding and
// downloading, Extract), and the properties window's pictures page, whose every change mutagen reads back from
// MP3, FLAC and MP4 files.
#include "tageditor/dialogs/APICRows.h"
#include "tageditor/dialogs/EditAPICUIForm.h"
#include "tageditor/dialogs/FilePropertiesPictures.h"

#include "ToneFixtures.h"
#include "common/TestSupport.h"
#include "tageditor/APICEditForm.h"

#include <QAction>
#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// ImageMagick picks the format from the name's suffix, so AName decides whether a PNG or a JPEG is
// written. A failed run is recorded as a test failure, but the path is still returned: an ASSERT
// would need a function that returns nothing.
QString MakeAPICPicture(const QString &AFolder, const QString &AName, int AWidth, int AHeight,
                        const char *AFill = "gradient:red-blue")
{
  const QString file = AFolder + QLatin1Char('/') + AName;
  EXPECT_EQ(RunProgram(QStringLiteral("convert"),
                       {QStringLiteral("-size"), QStringLiteral("%1x%2").arg(AWidth).arg(AHeight),
                        QLatin1String(AFill), file}),
            0);
  return file;
}

// Gives the size ImageMagick reads from the picture, as an independent measure for what the model
// reports. For a 300 x 150 picture identify prints "300 150", which becomes QSize(300, 150). A
// failed run, or output that is not exactly two parts, gives the invalid QSize().
QSize IdentifiedAPICSize(const QString &AFile)
{
  QByteArray out;
  if (RunProgram(QStringLiteral("identify"), {QStringLiteral("-ping"), QStringLiteral("-format"), QStringLiteral("%w %h"), AFile}, &out) != 0)
    return QSize();
  const QList<QByteArray> parts = out.trimmed().split(' ');
  return parts.size() == 2 ? QSize(parts[0].toInt(), parts[1].toInt()) : QSize();
}

// Keeps the event loop running while the model loads, so that queued results can be delivered.
// After 20 seconds it gives up and returns false, so callers have to assert the result before they
// look at rows.
bool WaitUntilRead(const TAPICRowModel &AModel)
{
  return QTest::qWaitFor([&] { return !AModel.Loading(); }, 20000);
}

// The dialog over a manager; the answer is kept when it closes.
struct TAPICEditorRun
{
  // Set by Open() and null before it. The other members use it without a check, so Open() has to
  // come first.
  TEditAPICUIForm *Form = nullptr;
  bool Answered = false, OK = false;
  TAPICManager Result;

  void Open(QWidget &AOwner, const TAPICManager &AManager, const QString &AArtist = QStringLiteral("Anna"),
            const QString &AAlbum = QStringLiteral("Lakes"))
  {
    // The callback writes into this object through the captured pointer. The object must therefore
    // not be copied, moved or destroyed while the dialog can still answer. Answered tells a Cancel
    // from a dialog that has not closed yet, since OK is false in both cases.
    Form = TEditAPICUIForm::EditAPIC(&AOwner, AArtist, AAlbum, false, AManager, [this](bool AOK, const TAPICManager &AResult) {
      Answered = true;
      OK = AOK;
      Result = AResult;
    });
  }
  void SelectRows(std::initializer_list<int> ARows)
  {
    // The selection is cleared first because the Select flag below only adds. Without this, rows
    // left selected by an earlier call would be acted on too. The Rows flag widens each index in
    // column 0 to its whole row.
    Form->View()->selectionModel()->clearSelection();
    for (const int r : ARows)
      Form->View()->selectionModel()->select(Form->Model()->index(r, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
};

TAPICEditForm *OpenAPICEditFormOf(QWidget &AOwner)
{
  const QList<TAPICEditForm *> open = AOwner.findChildren<TAPICEditForm *>();
  // constLast() must not be called on an empty list, hence the test before it. The last match is
  // taken because children are kept in the order they were added, so a dialog opened earlier under
  // the same owner does not hide the newer one.
  return open.isEmpty() ? nullptr : open.constLast();
}

// Fills the "Attached Picture" dialog and confirms it.
void ConfirmAPICEditForm(QWidget &AOwner, const QString &AFile, int AType, const QString &ADescription)
{
  // The assertions here leave only this helper, not the test that called it. After such a failure
  // the caller goes on, and its own later checks run against a dialog that was never confirmed.
  TAPICEditForm *dialog = OpenAPICEditFormOf(AOwner);
  ASSERT_NE(dialog, nullptr);
  dialog->PictureEdit()->setText(AFile);
  // setText() and setCurrentIndex() work on disabled widgets as well, so the test asks first and
  // enters only what a user could enter. A field that is disabled keeps the value the dialog gave
  // it.
  if (dialog->DescriptionEdit()->isEnabled())
    dialog->DescriptionEdit()->setText(ADescription);
  // AType is used directly as the index into the list, so the entries have to stand in the order
  // of the picture type numbers. The properties page tests rely on it: index 4 chosen here is read
  // back by mutagen as type 4.
  if (dialog->PictureTypeComboBox()->isEnabled())
    dialog->PictureTypeComboBox()->setCurrentIndex(AType);
  // click() does nothing on a disabled button. Without this check a refused entry would only show
  // up later, as a wait that times out.
  ASSERT_TRUE(dialog->OKButton()->isEnabled());
  dialog->OKButton()->click();
}

class AttachedPicturesEditor : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Skipping in SetUp keeps the test body from running, so the bodies can use both programs
    // without asking again.
    if (!HaveProgram(QStringLiteral("convert")) || !HaveProgram(QStringLiteral("identify")))
      GTEST_SKIP() << "no ImageMagick";
    FDir = MakeTempDir(QStringLiteral("apic"));
    FOwner.resize(600, 400);
  }
  // The download function is static and outlives a test, while the one set below captures that
  // test's local variables by reference. Clearing it keeps a later dialog from calling into
  // variables that no longer exist.
  void TearDown() override { TEditAPICUIForm::SetPictureDownload({}); }
  QString FDir;
  QWidget FOwner;
};

} // namespace

// The longer side is brought down to 128 and the other follows in proportion: 300 x 150 gives 150
// x 128 / 300 = 64, so 128 x 64. A picture already within 128, such as 100 x 80, is not enlarged.
// The 4 x 4 picture and the unreadable one must get no row.
TEST_F(AttachedPicturesEditor, ThumbnailsKeepTheLongerSideAt128AndDropWhatCannotBeShown)
{
  struct Case
  {
    const char *Name;
    int Width, Height;
    // The default QSize() is -1 x -1 and so fails isValid(), which is what the loop below tests.
    // QSize(0, 0) would count as valid and could not stand for a missing row.
    QSize Thumbnail;  // empty: no row
  };
  const Case cases[] = {{"wide.png", 300, 150, QSize(128, 64)}, {"small.png", 100, 80, QSize(100, 80)},
                        {"tall.jpg", 150, 300, QSize(64, 128)},  {"tiny.png", 4, 4, QSize()},
                        // 5 x 128 / 256 is 2.5: halves go to the even side.
                        {"strip.png", 256, 5, QSize(128, 2)}};
  TAPICManager manager;
  for (const Case &c : cases)
    manager.Add(MakeAPICPicture(FDir, QString::fromLatin1(c.Name), c.Width, c.Height), 3, QString::fromLatin1(c.Name));
  const QString broken = FDir + QStringLiteral("/broken.jpg");
  // The name ends in .jpg but the content is plain text, so the file exists and can be opened
  // while no picture can be decoded from it.
  WriteAll(broken, QByteArray("this is not a picture"));
  manager.Add(broken, 4, QStringLiteral("broken"));

  TAPICEditorRun run;
  run.Open(FOwner, manager);
  // With Fatal, a breach of the item model rules ends the run at the point where it happens. The
  // tester is attached before the wait so that it also sees the rows being put in while the
  // pictures are read.
  QAbstractItemModelTester tester(run.Form->Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  // A spy records only what is emitted after it is made. It has to stand before the wait, since
  // refusals are reported while the event loop runs there.
  QSignalSpy refused(run.Form->Model(), &TAPICRowModel::PictureRefused);
  ASSERT_TRUE(WaitUntilRead(*run.Form->Model()));
  QStringList shown;
  for (const TAPICRow &row : run.Form->Model()->Rows())
    shown << row.Description;
  // The remaining rows keep the order in which the pictures were added, with no gap where one was
  // dropped.
  EXPECT_EQ(shown, QStringList({"wide.png", "small.png", "tall.jpg", "strip.png"}));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // Rows are found by description and not by position, because dropped pictures shift the
    // numbers: strip.png is the fifth case but stands in row 3.
    const auto row = std::find_if(run.Form->Model()->Rows().cbegin(), run.Form->Model()->Rows().cend(),
                                  [&](const TAPICRow &ARow) { return ARow.Description == QLatin1String(c.Name); });
    ASSERT_EQ(row != run.Form->Model()->Rows().cend(), c.Thumbnail.isValid());
    if (c.Thumbnail.isValid()) {
      EXPECT_EQ(row->Thumbnail.size(), c.Thumbnail);
      // Dimensions is the size of the picture itself and not of its thumbnail: 300 x 150 for
      // wide.png, whose thumbnail is 128 x 64.
      EXPECT_EQ(row->Dimensions, IdentifiedAPICSize(row->Filename));
    }
  }
  // The unreadable picture is reported once, with its reason; the 4 x 4 one goes without a word.
  ASSERT_EQ(refused.count(), 1);
  EXPECT_EQ(refused.at(0).at(0).toString(), broken);
  EXPECT_FALSE(refused.at(0).at(1).toString().isEmpty());
  // The box is looked for with a wait because it may come up some time after the signal.
  ASSERT_TRUE(QTest::qWaitFor([&] { return run.Form->findChild<QMessageBox *>(QStringLiteral("PictureLoadErrorBox")); }));
  EXPECT_TRUE(run.Form->findChild<QMessageBox *>(QStringLiteral("PictureLoadErrorBox"))->text().startsWith(
      QStringLiteral("The picture could not be loaded: ")));
}

// Packed() turns a whole list into one string, so each comparison covers all its pictures at once.
// The three cases share one manager; if editing altered it, a later case would no longer start
// with two rows.
TEST_F(AttachedPicturesEditor, TheListComesBackChangedOnlyAfterOKWithAChange)
{
  const QString front = MakeAPICPicture(FDir, QStringLiteral("front.png"), 200, 200);
  const QString back = MakeAPICPicture(FDir, QStringLiteral("back.png"), 120, 90);
  const QString broken = FDir + QStringLiteral("/gone.jpg");  // not there: cannot be read
  TAPICManager manager;
  manager.Add(front, 3, QStringLiteral("Front"));
  manager.Add(broken, 0, QStringLiteral("Gone"));
  manager.Add(back, 4, QStringLiteral("Back"));
  const QString original = manager.Packed();

  struct Case
  {
    const char *Name;
    std::function<void(TAPICEditorRun &)> Do;
    bool OK;
    QString Expected;
  };
  // The list expected after a deletion holds only the back cover. The front cover was deleted, and
  // the picture that could not be read never had a row, so it is lost once a change is confirmed.
  // The entry is made with AddItem, not with Add as in the manager above, because it has to equal
  // a result flagged as changed.
  TAPICManager afterDelete;
  afterDelete.AddItem(back, 4, QStringLiteral("Back"));
  const Case cases[] = {
      {"Cancel after deleting every picture",
       [](TAPICEditorRun &ARun) {
         // These are all the rows there are: of the three pictures in the manager only Front and
         // Back can be read.
         ARun.SelectRows({0, 1});
         ARun.Form->Action("DeleteAction")->trigger();
         EXPECT_EQ(ARun.Form->Model()->rowCount(), 0);
         ARun.Form->reject();
       },
       false, original},
      {"OK without a change keeps the picture that could not be read", [](TAPICEditorRun &ARun) { ARun.Form->OKButton()->click(); },
       true, original},
      {"OK after a change hands back the listed pictures, flagged changed",
       [](TAPICEditorRun &ARun) {
         // Row 0 is Front and row 1 is Back, as the unreadable picture between them has no row.
         // Deleting row 0 therefore leaves Back alone.
         ARun.SelectRows({0});
         ARun.Form->Action("DeleteAction")->trigger();
         ARun.Form->OKButton()->click();
       },
       true, afterDelete.Packed()},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    TAPICEditorRun run;
    run.Open(FOwner, manager);
    ASSERT_TRUE(WaitUntilRead(*run.Form->Model()));
    ASSERT_EQ(run.Form->Model()->rowCount(), 2);
    // The missing file may already have brought up its error box. It is closed if present, and its
    // absence is no failure here.
    if (QMessageBox *box = run.Form->findChild<QMessageBox *>(QStringLiteral("PictureLoadErrorBox")))
      box->accept();
    c.Do(run);
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.Answered; }));
    EXPECT_EQ(run.OK, c.OK);
    EXPECT_EQ(run.Result.Packed(), c.Expected);
  }
}

TEST_F(AttachedPicturesEditor, AddingAndDownloadingAddRowsAndAnEmptyDownloadChangesNothing)
{
  const QString added = MakeAPICPicture(FDir, QStringLiteral("added.png"), 64, 64);
  const QString fetched = MakeAPICPicture(FDir, QStringLiteral("fetched.jpg"), 500, 500);
  QString answer;
  QList<bool> modes;
  TEditAPICUIForm::SetPictureDownload([&](QWidget *, bool AArtistMode, const QString &AArtist, const QString &AAlbum,
                                          std::function<void(const QString &)> ADone) {
    EXPECT_EQ(AArtist, QStringLiteral("Anna"));
    EXPECT_EQ(AAlbum, QStringLiteral("Lakes"));
    modes << AArtistMode;
    ADone(answer);
  });
  TAPICEditorRun run;
  run.Open(FOwner, TAPICManager());
  // A download that brings nothing leaves the list unchanged.
  run.Form->Action("DownloadAlbumPictureAction")->trigger();
  EXPECT_FALSE(run.Form->Changed());
  answer = fetched;
  run.Form->Action("DownloadAlbumPictureAction")->trigger();
  run.Form->Action("DownloadArtistPictureAction")->trigger();
  run.Form->Action("AddAction")->trigger();
  ConfirmAPICEditForm(*run.Form, added, 8, QStringLiteral("Band"));
  // The pictures are read before OK is clicked, so the result is compared only after each file has
  // been accepted or refused.
  ASSERT_TRUE(WaitUntilRead(*run.Form->Model()));
  // Three entries for two added pictures: the first album download, which brought an empty name,
  // was asked for as well.
  EXPECT_EQ(modes, QList<bool>({false, false, true}));
  EXPECT_TRUE(run.Form->Changed());
  run.Form->OKButton()->click();
  // The answer is tested with no wait, so the callback has to run within the click itself.
  ASSERT_TRUE(run.Answered && run.OK);
  TAPICManager expected;
  // An album picture gets type 3 and "artist - album" as its description, an artist picture type 7
  // and the artist alone. The same file stands twice, because entries that differ in type and
  // description are not merged.
  expected.AddItem(fetched, 3, QStringLiteral("Anna - Lakes"));
  expected.AddItem(fetched, 7, QStringLiteral("Anna"));
  expected.AddItem(added, 8, QStringLiteral("Band"));
  EXPECT_EQ(run.Result.Packed(), expected.Packed());
}

TEST_F(AttachedPicturesEditor, ExtractProposesTheDescriptionOrUntitledAndReplacesTheChosenFile)
{
  struct Case
  {
    const char *Description, *File, *Name, *Suffix, *Filter;
  };
  // The proposal is worked out from the two strings alone, so these paths need not exist and no
  // dialog is open yet. The suffix comes from the picture's file, never from the description.
  for (const Case &c : {Case{"", "/m/cover.jpg", "Untitled", "jpg", "jpg files (*.jpg)"},
                        Case{"Back side", "/m/x.png", "Back side", "png", "png files (*.png)"}}) {
    SCOPED_TRACE(c.Name);
    const TEditAPICUIForm::TExtractProposal p =
        TEditAPICUIForm::ExtractProposal(QLatin1String(c.Description), QLatin1String(c.File));
    EXPECT_EQ(p.Name, QLatin1String(c.Name));
    EXPECT_EQ(p.DefaultSuffix, QLatin1String(c.Suffix));
    EXPECT_EQ(p.Filter, QLatin1String(c.Filter));
  }
  const QString picture = MakeAPICPicture(FDir, QStringLiteral("p.png"), 40, 30);
  const QString target = FDir + QStringLiteral("/copy.png");
  // The target exists beforehand with other bytes, so the final comparison shows that it was
  // replaced and not left as it was.
  WriteAll(target, QByteArray("old contents"));
  TAPICManager manager;
  manager.Add(picture, 3, QString());
  TAPICEditorRun run;
  run.Open(FOwner, manager);
  ASSERT_TRUE(WaitUntilRead(*run.Form->Model()));
  run.SelectRows({0});
  run.Form->Action("ExtractPictureAction")->trigger();
  ASSERT_NE(run.Form->ExtractDialog(), nullptr);
  EXPECT_EQ(run.Form->ExtractDialog()->defaultSuffix(), QStringLiteral("png"));
  // Emitting the signal takes the place of a user choosing a file, so the test does not depend on
  // how the file dialog looks. The copy may finish later, hence the wait until both files hold the
  // same bytes.
  Q_EMIT run.Form->ExtractDialog()->fileSelected(target);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ReadAll(target) == ReadAll(picture); }, 10000));
  run.Form->reject();
}

// ---- the properties window's pictures page ------------------------------------------------------------------

namespace {

// The pictures mutagen reads from the file, in the tag's order: "type|description|bytes" each.
QStringList MutagenPicturesOf(const QString &AFile)
{
  // The file's suffix selects the reader, and whatever is neither .mp3 nor .flac is read as MP4.
  // An MP4 cover carries no type or description, so its line has two parts. MP4 tags may be None,
  // which the empty dictionary covers.
  const char *script = R"(
import sys, mutagen
from mutagen.id3 import ID3
from mutagen.flac import FLAC
from mutagen.mp4 import MP4
p = sys.argv[1]
out = []
if p.endswith('.mp3'):
    for f in ID3(p).getall('APIC'):
        out.append('%d|%s|%d' % (f.type, f.desc, len(f.data)))
elif p.endswith('.flac'):
    for f in FLAC(p).pictures:
        out.append('%d|%s|%d' % (f.type, f.desc, len(f.data)))
else:
    for c in (MP4(p).tags or {}).get('covr', []):
        out.append('cover|%d' % len(c))
print('\n'.join(out))
)";
  QByteArray out, err;
  // A failed script gives one line with its error text. An empty list would look the same as a
  // file without pictures, and the comparison after a deletion would pass wrongly.
  if (RunProgram(SystemPython(), {QStringLiteral("-c"), QLatin1String(script), AFile}, &out, &err) != 0)
    return {QStringLiteral("<unreadable: %1>").arg(QString::fromUtf8(err))};
  // For no pictures Python still prints a line break. Skipping empty parts turns that into an
  // empty list.
  return QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Only the length is compared, not the content. It is read from the picture at run time, since the
// size of a file made by ImageMagick is not known in advance.
QString APICBytes(const QString &AFile) { return QString::number(ReadAll(AFile).size()); }

class PropertiesPicturesPage : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (!HaveProgram(QStringLiteral("convert")) || !HaveProgram(QStringLiteral("lame")) ||
        !HaveProgram(QStringLiteral("flac")))
      GTEST_SKIP() << "no ImageMagick, lame or flac";
    FDir = MakeTempDir(QStringLiteral("propapic"));
    FFront = MakeAPICPicture(FDir, QStringLiteral("front.jpg"), 300, 300);
    FBack = MakeAPICPicture(FDir, QStringLiteral("back.png"), 200, 100, "plasma:fractal");
    QByteArray error;
    // The MP3 holds two front covers whose descriptions differ only in case; the FLAC one front cover.
    const QString tagging = QStringLiteral(R"(
from mutagen.id3 import ID3, APIC, TIT2
from mutagen.flac import FLAC, Picture
front = open(%1, 'rb').read()
back = open(%2, 'rb').read()
t = ID3()
t.add(TIT2(encoding=3, text='Original'))
t.add(APIC(encoding=3, mime='image/jpeg', type=3, desc='Cover', data=front))
t.add(APIC(encoding=3, mime='image/png', type=3, desc='COVER', data=back))
t.save(path('two.mp3'))
ID3().save(path('bare.mp3'))
f = FLAC(path('one.flac'))
f['title'] = 'Original'
p = Picture()
p.type = 3
p.mime = 'image/jpeg'
p.data = front
f.add_picture(p)
f.save()
)")
                                .arg(PyString(FFront), PyString(FBack));
    ASSERT_TRUE(MakeTaggedTones(FDir, {QStringLiteral("two.mp3"), QStringLiteral("bare.mp3"), QStringLiteral("one.flac")},
                                tagging.toUtf8().constData(), error))
        << error.constData();
  }
  // Nothing is escaped, so the text must hold neither a single quote nor a backslash. The
  // temporary paths passed here have to keep to that.
  static QString PyString(const QString &AText) { return QLatin1Char('\'') + AText + QLatin1Char('\''); }

  // The page over the file, its pictures read.
  void Open(TFilePropertiesPicturesPage &APage, const QString &AFile)
  {
    // The spy is made before Populate(), which may emit the signal at once. QSignalSpy::wait()
    // returns true only for a new signal, so the count is tested first; otherwise an early signal
    // would end in a timeout. The signal has to come for files without pictures too, as the last
    // test opens those the same way.
    QSignalSpy shown(&APage, &TFilePropertiesPicturesPage::PicturesShown);
    APage.Populate(AFile, -1);
    ASSERT_TRUE(shown.count() > 0 || shown.wait(20000));
  }
  // Adds a picture through the page's dialog and waits for the write.
  void AddThroughPage(TFilePropertiesPicturesPage &APage, const QString &APicture, int AType, const QString &ADescription)
  {
    QSignalSpy written(&APage, &TFilePropertiesPicturesPage::PicturesWritten);
    APage.Action("AddPictureAction")->trigger();
    ConfirmAPICEditForm(APage, APicture, AType, ADescription);
    ASSERT_TRUE(written.count() > 0 || written.wait(20000));
    // The signal's first argument says whether the write succeeded. The last signal is taken, so
    // the check concerns the most recent write.
    EXPECT_TRUE(written.constLast().at(0).toBool());
  }
  void DeleteThroughPage(TFilePropertiesPicturesPage &APage, int ARow)
  {
    APage.View()->selectionModel()->select(APage.Model()->index(ARow, 0),
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QSignalSpy written(&APage, &TFilePropertiesPicturesPage::PicturesWritten);
    APage.Action("DeletePicturesAction")->trigger();
    // The question is looked for straight after trigger(), so the action has to open it and return
    // without waiting for the answer. Nothing is written before Yes is clicked.
    auto *ask = APage.findChild<QMessageBox *>(QStringLiteral("DeletePicturesQuestion"));
    ASSERT_NE(ask, nullptr);
    ask->button(QMessageBox::Yes)->click();
    ASSERT_TRUE(written.count() > 0 || written.wait(20000));
    EXPECT_TRUE(written.constLast().at(0).toBool());
  }
  QString FDir, FFront, FBack;
};

} // namespace

// Type and description together identify a picture, with upper and lower case treated alike. The
// file's "Cover" and "COVER", both of type 3, therefore make one row, and the first one in the tag
// is kept.
TEST_F(PropertiesPicturesPage, MP3PicturesAreListedOncePerTypeAndDescriptionAndWrittenFrontCoverFirst)
{
  TFilePropertiesPicturesPage page;
  Open(page, FDir + QStringLiteral("/two.mp3"));
  ASSERT_EQ(page.Model()->rowCount(), 1);
  EXPECT_EQ(page.Model()->Rows().at(0).Description, QStringLiteral("Cover"));
  EXPECT_FALSE(page.Model()->Rows().at(0).Checked);
  EXPECT_TRUE(QFileInfo(page.Model()->Rows().at(0).Filename).fileName().startsWith(QStringLiteral("prop_")));

  const QString bare = FDir + QStringLiteral("/bare.mp3");
  TFilePropertiesPicturesPage second;
  Open(second, bare);
  EXPECT_EQ(second.Model()->rowCount(), 0);
  AddThroughPage(second, FBack, 4, QStringLiteral("Back"));
  EXPECT_EQ(MutagenPicturesOf(bare), QStringList({"4|Back|" + APICBytes(FBack)}));
  // The file and the list differ in order from here on. The front cover is added second and comes
  // second in the list, but it is written first in the tag.
  AddThroughPage(second, FFront, 3, QStringLiteral("Front"));
  EXPECT_EQ(MutagenPicturesOf(bare), QStringList({"3|Front|" + APICBytes(FFront), "4|Back|" + APICBytes(FBack)}));
  DeleteThroughPage(second, 0);  // the back cover, listed first
  EXPECT_EQ(MutagenPicturesOf(bare), QStringList({"3|Front|" + APICBytes(FFront)}));
}

TEST_F(PropertiesPicturesPage, FLACPicturesAreWrittenAsPictureBlocksAndTheCommentsStay)
{
  const QString flac = FDir + QStringLiteral("/one.flac");
  TFilePropertiesPicturesPage page;
  Open(page, flac);
  ASSERT_EQ(page.Model()->rowCount(), 1);
  EXPECT_EQ(page.Model()->Rows().at(0).Dimensions, QSize(300, 300));
  AddThroughPage(page, FBack, 7, QStringLiteral("Lead"));
  EXPECT_EQ(MutagenPicturesOf(flac), QStringList({"3||" + APICBytes(FFront), "7|Lead|" + APICBytes(FBack)}));
  EXPECT_EQ(MutagenTitleOf(flac), QStringLiteral("Original"));
  // Row 0 is the front cover that was in the file from the start, so only the added picture of
  // type 7 may be left.
  DeleteThroughPage(page, 0);
  EXPECT_EQ(MutagenPicturesOf(flac), QStringList({"7|Lead|" + APICBytes(FBack)}));
}

TEST_F(PropertiesPicturesPage, AnMP4FileTakesOneCoverAndAFileWithoutPicturesSaysWhy)
{
  if (!HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "no ffmpeg";
  const QString mp4 = FDir + QStringLiteral("/song.m4a");
  ASSERT_EQ(RunProgram(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                                                  QStringLiteral("lavfi"), QStringLiteral("-i"),
                                                  QStringLiteral("sine=frequency=440:duration=1"), QStringLiteral("-c:a"),
                                                  QStringLiteral("aac"), mp4}),
            0);
  TFilePropertiesPicturesPage page;
  Open(page, mp4);
  EXPECT_EQ(page.Model()->rowCount(), 0);
  AddThroughPage(page, FFront, 3, QString());
  EXPECT_EQ(MutagenPicturesOf(mp4), QStringList({"cover|" + APICBytes(FFront)}));
  // The one cover: no second one can be added until it is deleted.
  TFilePropertiesPicturesPage reopened;
  Open(reopened, mp4);
  ASSERT_EQ(reopened.Model()->rowCount(), 1);
  // The picture was added as type 3 but comes back as 0, because the MP4 cover has nowhere to
  // store a type or a description.
  EXPECT_EQ(reopened.Model()->Rows().at(0).PictureType, 0);
  EXPECT_TRUE(reopened.Model()->Rows().at(0).Description.isEmpty());
  EXPECT_FALSE(reopened.Action("AddPictureAction")->isEnabled());
  DeleteThroughPage(reopened, 0);
  // An empty list also shows that mutagen can still parse the file, since a failed read would give
  // an "<unreadable" line.
  EXPECT_EQ(MutagenPicturesOf(mp4), QStringList());
  EXPECT_TRUE(reopened.Action("AddPictureAction")->isEnabled());

  struct Case
  {
    const char *Name;
    QString File;
    const char *Message;
  };
  // A WAV file is used as the kind that exists and can be read but takes no pictures.
  const QString ogg = FDir + QStringLiteral("/song.wav");
  ASSERT_EQ(RunProgram(QStringLiteral("sox"), {QStringLiteral("-n"), ogg, QStringLiteral("synth"), QStringLiteral("0.1"),
                                               QStringLiteral("sine"), QStringLiteral("440")}),
            0);
  for (const Case &c : {Case{"gone", FDir + QStringLiteral("/gone.mp3"), "The file is not available, so its pictures cannot be shown."},
                        Case{"no pictures in this kind", ogg, "Files of this kind hold no attached pictures."}}) {
    SCOPED_TRACE(c.Name);
    TFilePropertiesPicturesPage other;
    Open(other, c.File);
    // The page is never shown, so isVisible() would be false for every widget on it. isHidden()
    // tells whether the widget itself was hidden, which is what separates the message from the
    // list here.
    EXPECT_FALSE(other.MessageLabel()->isHidden());
    EXPECT_TRUE(other.View()->isHidden());
    EXPECT_EQ(other.MessageLabel()->text(), QLatin1String(c.Message));
  }
}
