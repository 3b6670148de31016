// The properties window over the test libraries and lame-made files: the read-only box switching the owner's write
// bit alone (stat the oracle, so two clicks give the exact mode back, set-group-id and all), a hidden file staying
// hidden and keeping its name, the audio facts against ffprobe, and a file that is gone showing its library row.
#include "tageditor/dialogs/FilePropertiesForm.h"
#include "common/GlobalLibraryModules.h"

#include "ToneFixtures.h"
#include "common/TestSupport.h"
#include "libraryupdate/ManagementDataModule.h"
#include "libraryupdate/ManagementTestDatabase.h"
#include "tageditor/dialogs/FilePropertiesPictures.h"
#include "tageditor/properties/FilePropertiesFrame.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Asks the external stat program, so the mode is read independently of the form's own code. The %a
// format prints octal digits without a leading zero and includes the set-group-id digit when it is
// set, as in 644 or 2775; trimming removes the newline so results compare directly with the
// table's strings.
QString StatMode(const QString &AFile)
{
  QByteArray out;
  RunProgram(QStringLiteral("stat"), {QStringLiteral("-c"), QStringLiteral("%a"), AFile}, &out);
  return QString::fromLatin1(out).trimmed();
}

// Gives each test its own directory holding one tagged tone, on top of the library database the
// base class sets up. The tests change the tone's mode and tags, so they rely on SetUp making it
// anew.
class FilePropertiesWindow : public TManagementEngineTest
{
protected:
  void SetUp() override
  {
    TManagementEngineTest::SetUp();
    // A skip raised in the base SetUp only returns from that function, so it has to be checked
    // here before any fixture is built.
    if (IsSkipped())
      return;
    FDir = MakeTempDir(QStringLiteral("properties"));
    QByteArray error;
    // The script gives the tone a title and nothing else. Later tests depend on both: the title
    // must come back as 'Tone', and the pictures page must start empty.
    ASSERT_TRUE(MakeTaggedTones(FDir, {QStringLiteral("tone.mp3")},
                                "from mutagen.easyid3 import EasyID3\n"
                                "t = EasyID3()\nt['title'] = 'Tone'\nt.save(path('tone.mp3'))\n",
                                error))
        << error.constData();
    FTone = FDir + QStringLiteral("/tone.mp3");
  }
  // Fills the form and waits until its audio facts have arrived. A file that is not available is
  // not waited for. The ASSERT inside requires a void return type.
  void Open(TFilePropertiesForm &AForm, const QString &AFile)
  {
    // The spy must exist before Populate, which might emit at once. For the same reason the count
    // is tested first: wait() only notices a signal emitted after it is called, and would
    // otherwise run out its 20 seconds.
    QSignalSpy shown(&AForm, &TFilePropertiesForm::AudioFactsShown);
    AForm.Populate(AFile);
    if (!AForm.NotAvailable()) {
      ASSERT_TRUE(shown.count() > 0 || shown.wait(20000));
    }
  }
  QString FDir, FTone;
};

TEST_P(FilePropertiesWindow, ReadOnlySwitchesTheOwnersWriteBitAloneAndBackExactly)
{
  struct TModeCase
  {
    const char *Start, *Cleared;
  };
  // Equal strings in a row mark a file whose owner cannot write at the start. 2775 loses only the
  // owner's write bit and becomes 2575, while 464 starts read-only although its group may write.
  // Only the first element names its type, which is enough for the list to be deduced.
  for (const TModeCase &c : {TModeCase{"644", "444"}, {"640", "440"}, {"600", "400"}, {"755", "555"},
                             {"2775", "2575"}, {"464", "464"}}) {
    SCOPED_TRACE(c.Start);
    ASSERT_EQ(RunProgram(QStringLiteral("chmod"), {QLatin1String(c.Start), FTone}), 0);
    TFilePropertiesForm form;
    Open(form, FTone);
    const bool writable = QLatin1String(c.Start) != QLatin1String(c.Cleared);
    EXPECT_EQ(form.ReadOnlyBox()->isChecked(), !writable);
    EXPECT_TRUE(form.ReadOnlyBox()->isEnabled());
    form.ReadOnlyBox()->click();
    // A file that was read-only becomes writable by its owner, one that was writable read-only.
    EXPECT_EQ(StatMode(FTone), writable ? QLatin1String(c.Cleared) : QStringLiteral("664"));
    form.ReadOnlyBox()->click();
    // The same form does both clicks, so the second must restore the starting mode exactly, for
    // example 2575 back to 2775.
    EXPECT_EQ(StatMode(FTone), QLatin1String(c.Start));
  }
  ASSERT_EQ(RunProgram(QStringLiteral("chmod"), {QStringLiteral("644"), FTone}), 0);
}

TEST_P(FilePropertiesWindow, AHiddenFileIsShownHiddenAndKeepsItsNameWhateverIsClicked)
{
  const QString hidden = FDir + QStringLiteral("/.tone.mp3");
  ASSERT_TRUE(QFile::copy(FTone, hidden));
  for (const QString &file : {hidden, FTone}) {
    TFilePropertiesForm form;
    Open(form, file);
    EXPECT_EQ(form.HiddenBox()->isChecked(), file == hidden);
    EXPECT_FALSE(form.HiddenBox()->isEnabled());
    form.ReadOnlyBox()->click();
    form.ReadOnlyBox()->click();
    EXPECT_TRUE(QFile::exists(file));
  }
  // QFile::copy carries the permissions over, so both files began with the same mode, and a pair
  // of clicks on each must leave them equal.
  EXPECT_EQ(StatMode(hidden), StatMode(FTone));
}

TEST_P(FilePropertiesWindow, ShowsTheFilesAudioAndThatItIsNotInTheLibrary)
{
  QByteArray probe;
  ASSERT_EQ(RunProgram(QStringLiteral("ffprobe"),
                       {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                        QStringLiteral("stream=sample_rate,bit_rate"), QStringLiteral("-of"),
                        QStringLiteral("default=nw=1:nk=1"), FTone},
                       &probe),
            0);
  // With wrappers and keys switched off, ffprobe prints bare values one per line, the sample rate
  // before the bit rate.
  const QStringList values = QString::fromLatin1(probe).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(values.size(), 2);
  TFilePropertiesForm form;
  Open(form, FTone);
  EXPECT_EQ(form.Value("FrequencyValue")->text(), values[0] + QStringLiteral(" Hz"));
  // ffprobe reports bits per second and the window shows whole kilobits, so 128000 would read as
  // 128 kbps.
  EXPECT_EQ(form.Value("BitrateValue")->text(), QString::number(values[1].toInt() / 1000) + QStringLiteral(" kbps"));
  EXPECT_EQ(form.Value("VBRValue")->text(), QStringLiteral("No"));
  EXPECT_TRUE(form.Value("TagsValue")->text().contains(QLatin1String("ID3v2")));
  EXPECT_EQ(form.Value("AvailableValue")->text(), QStringLiteral("Yes"));
  EXPECT_EQ(form.Value("InLibraryValue")->text(), QStringLiteral("No"));
  EXPECT_EQ(form.Value("FileNameValue")->text(), QStringLiteral("tone.mp3"));
  // For a file outside the library both statistics carry the same text, and it is not the dash
  // used for an absent value.
  EXPECT_EQ(form.Value("PlayCounterValue")->text(), form.Value("LastPlayedValue")->text());
  EXPECT_NE(form.Value("PlayCounterValue")->text(), QStringLiteral("-"));
  EXPECT_NE(form.Value("ModifiedValue")->text(), QStringLiteral("-"));
  EXPECT_TRUE(form.Pages()->isTabVisible(1));
}

TEST_P(FilePropertiesWindow, AFileThatIsGoneShowsItsLibraryRowAndOnlyTheOverview)
{
  // Only the row is made, never the file, so the bit rate, frequency and VBR texts checked below
  // can come from nowhere but the database.
  FCon->Execute(QStringLiteral("INSERT INTO tblDetail (path, filename, title, mixmaster, songlength, bitrate, "
                               "frequency, filesize, vbr_cbr) VALUES (?, 'gone.mp3', 'Gone', 0, 185, 192, 48000, "
                               "4450000, 1)"),
                {FDir});
  TFilePropertiesForm form;
  form.Populate(FDir + QStringLiteral("/gone.mp3"));
  EXPECT_TRUE(form.NotAvailable());
  EXPECT_EQ(form.Value("AvailableValue")->text(), QStringLiteral("No"));
  EXPECT_TRUE(form.Value("AvailableValue")->font().bold());
  EXPECT_EQ(form.Value("InLibraryValue")->text(), QStringLiteral("Yes"));
  EXPECT_EQ(form.Value("BitrateValue")->text(), QStringLiteral("192 kbps"));
  EXPECT_EQ(form.Value("FrequencyValue")->text(), QStringLiteral("48000 Hz"));
  EXPECT_EQ(form.Value("VBRValue")->text(), QStringLiteral("Yes"));
  for (const char *time : {"CreatedValue", "ModifiedValue", "AccessedValue"})
    EXPECT_EQ(form.Value(time)->text(), QStringLiteral("-"));
  EXPECT_FALSE(form.ReadOnlyBox()->isEnabled());
  EXPECT_TRUE(form.ExploreButton()->isEnabled());
  EXPECT_FALSE(form.Pages()->isTabVisible(1));
  EXPECT_FALSE(form.Pages()->isTabVisible(2));
  // Hiding the tabs is not enough: selecting a hidden page from code must also leave the first one
  // current.
  for (const int page : {1, 2}) {
    form.Pages()->setCurrentIndex(page);
    EXPECT_EQ(form.Pages()->currentIndex(), 0);
  }
  // In the library and never played: both statistics say so alike, and differ from a file outside it.
  const QString neverPlayed = form.Value("PlayCounterValue")->text();
  EXPECT_EQ(form.Value("LastPlayedValue")->text(), neverPlayed);
  TFilePropertiesForm outside;
  Open(outside, FTone);
  EXPECT_NE(outside.Value("PlayCounterValue")->text(), neverPlayed);
}

TEST_P(FilePropertiesWindow, ThePictureCommandOpensTheAttachedPicturesPage)
{
  for (const bool pictures : {false, true}) {
    SCOPED_TRACE(pictures);
    bool finished = false;
    DisplayFileProperties(FTone, pictures, nullptr, test::GlobalLibraryModules().Management, [&](bool) { finished = true; });
    TFilePropertiesForm *form = nullptr;
    // DisplayFileProperties is not asked for a form here, so the window is looked up among the
    // visible top-level widgets. This works only if the previous round's form is already gone or
    // hidden.
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *f = qobject_cast<TFilePropertiesForm *>(w); f && f->isVisible())
        form = f;
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Pages()->currentWidget() == form->PicturesPage(), pictures);
    EXPECT_EQ(form->Pages()->tabText(2), QStringLiteral("Attached Pictures"));
    // This spy counts only from here on, so running the event loop between opening the window and
    // this line could lose the signal.
    QSignalSpy shown(form->PicturesPage(), &TFilePropertiesPicturesPage::PicturesShown);
    ASSERT_TRUE(shown.count() > 0 || shown.wait(20000));
    EXPECT_EQ(form->PicturesPage()->Model()->rowCount(), 0);
    form->reject();
    EXPECT_TRUE(finished);
    // Deferred deletions normally wait for the event loop; flushing them here clears up before the
    // next round opens its window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_P(FilePropertiesWindow, WrittenPicturesReadTheLibraryRowAgain)
{
  // The title and size are deliberately wrong for the tone, so the row can only match the file
  // afterwards if it was read again.
  FCon->Execute(QStringLiteral("INSERT INTO tblDetail (path, filename, title, mixmaster, filesize) "
                               "VALUES (?, 'tone.mp3', 'Old', 0, 1)"),
                {FDir});
  const int id = int(FCon->LastInsertId());
  QImage cover(300, 300, QImage::Format_RGB32);
  cover.fill(Qt::darkRed);
  const QString picture = FDir + QStringLiteral("/cover.png");
  ASSERT_TRUE(cover.save(picture));
  TManagementDataModule module;
  QList<TTagSaveError> errors;
  ASSERT_TRUE(WriteAttachedPictures(FTone, {{3, QStringLiteral("Front"), picture}}, id, &module, FCon.get(), errors))
      << (errors.isEmpty() ? std::string() : errors.front().ExceptionMessage.toStdString());
  QString title;
  qint64 size = 0;
  FCon->ReadRows(QStringLiteral("SELECT title, filesize FROM tblDetail WHERE Detail_ID = ?"), {id}, [&](const TAdoRow &ARow) {
    title = ARow.Value(0).toString();
    size = ARow.Value(1).toLongLong();
    return false;
  });
  EXPECT_EQ(title, QStringLiteral("Tone"));
  // Compared with the size on disk after the write, so a size taken before the picture was added
  // would not pass if the tag made the file grow.
  EXPECT_EQ(size, QFileInfo(FTone).size());
  EXPECT_GT(size, ReadAll(picture).size());
}

// Runs every test above once per database engine, with EngineName supplying the suffix of the test
// name.
INSTANTIATE_TEST_SUITE_P(Engines, FilePropertiesWindow, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
