// "Convert To Format" offscreen: three files to MP3 into a folder the dialog makes, with the progress window's texts;
// Cancel; the checks that keep the dialog open; the stored choices it opens with; MP3 to MP3 beside the sources with
// "Delete source files after conversion" (the outputs under the sources' names, the sources in the trash); a stop.
#include "devices/encode/TranscodeForm.h"

#include "ConverterFixture.h"
#include "viewkit/encode/EncodeSettingsFrame.h"
#include "viewkit/encode/TranscodeProgressForm.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using namespace tavrin::test;

// The tests work the dialog through its own widgets and then wait for its completion callback.
// SetUp gives a test its folder and resets the stored choices, Sources fills the folder with
// tones, and Open starts the dialog with a callback that records the outcome. WaitFinished runs
// the event loop until that callback has set FFinished; only then do FConverted and FResult
// describe the dialog just opened. The last test needs no fixture and feeds the progress window by
// hand.
class TranscodeFormTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // GTEST_SKIP returns from SetUp here, so FDir stays empty and the test body does not run.
    if (QStandardPaths::findExecutable(QStringLiteral("lame")).isEmpty() || !HaveProgram(QStringLiteral("ffmpeg")))
      GTEST_SKIP() << "lame or ffmpeg is missing";
    FDir = MakeTempDir(QStringLiteral("convert to"));
    // The settings outlive a single test: the first test leaves a custom folder and "same folder"
    // off behind, which would change what the next dialog opens with.
    TRegTavrin &reg = *Glo()->Reg();
    reg.SetPREFS_Transcoder_CustPath(QString());
    reg.SetPREFS_Transcoder_SameFolder(true);
    reg.SetPREFS_Transcoder_AddToDatabase(false);
    reg.SetPREFS_Encoder_LAMEPath(QString());
  }
  // The dialog and its progress window free themselves once done.
  void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  // Tones under the names, in the fixture's folder; the list of them outside the library.
  TToolFileList Sources(const QStringList &ANames, double ASeconds = 1.0)
  {
    TToolFileList files;
    for (const QString &name : ANames) {
      const QString file = FDir + QLatin1Char('/') + name;
      // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
      // returns a value. A failed tone is reported and its name still joins the list.
      EXPECT_TRUE(MakeTone(file, ASeconds)) << qPrintable(file);
      files.AddFile(file, -1, false);
    }
    return files;
  }
  // Opens the dialog; Finished and the result are kept.
  TTranscodeForm *Open(const TToolFileList &AFiles, TPredefinedTranscoding AMode)
  {
    // Cleared before the dialog exists, since a test may open two in a row; a flag left from the
    // first would end the wait for the second at once.
    FFinished = false;
    return TTranscodeForm::ConvertTo(AFiles, AMode, nullptr, [this](bool AConverted, const TToolFileList &AResult) {
      FFinished = true;
      FConverted = AConverted;
      FResult.ClearList();
      FResult.CopyFrom(AResult, false);
    });
  }
  bool WaitFinished(const std::function<void()> &AWhile = {})
  {
    return QTest::qWaitFor(
        [&] {
          // The look comes before the flag is read, so the state at the finish is looked at once
          // more. The default argument is an empty function, and calling that would throw.
          if (AWhile)
            AWhile();
          return FFinished;
        },
        120000);
  }

  QString FDir;
  bool FFinished = false, FConverted = false;
  TToolFileList FResult;
};

TEST_F(TranscodeFormTest, ConvertsIntoACustomFolderShowingTheProgress)
{
  // Quotes, spaces, "$(x)", a semicolon and a non-ASCII letter would all go wrong if a name
  // reached a shell or an encoder's command line unquoted.
  const QStringList names{QStringLiteral("one \"quoted\".flac"), QStringLiteral("two $(x); \u00e9.flac"),
                          QStringLiteral("three.flac")};
  const TToolFileList files = Sources(names);
  // The dialog deletes itself, so it is held by a QPointer, which turns null then instead of
  // dangling.
  QPointer<TTranscodeForm> form = Open(files, pdtMP3);
  ASSERT_TRUE(form);
  EXPECT_EQ(form->EncodeFrame->FormatComboBox->currentIndex(), 1);
  // isVisibleTo asks about the panel relative to the form, so the answer does not depend on the
  // form itself being on screen.
  EXPECT_TRUE(form->EncodeFrame->MP3Panel->isVisibleTo(form));
  EXPECT_TRUE(form->SameFolderRadioButton->isChecked());
  EXPECT_FALSE(form->CustomOutputFolderEdit->isEnabled());
  form->UseCustomOutputFolderRadioButton->click();
  EXPECT_TRUE(form->CustomOutputFolderEdit->isEnabled());
  // Two levels are missing here, so making only the last folder would not be enough.
  const QString out = FDir + QStringLiteral("/made by the dialog/out");
  form->CustomOutputFolderEdit->setText(out);
  form->OKButton->click();

  QStringList overall, detail, titles;
  QPointer<TTranscodeProgressForm> progress;
  // This runs between events, when the dialog may already be gone or its progress window not yet
  // made, hence both checks. Texts and titles are kept once each; the detail line is kept at each
  // look that finds a percentage.
  ASSERT_TRUE(WaitFinished([&] {
    if (form && form->ProgressForm()) {
      TTranscodeProgressForm *p = form->ProgressForm();
      progress = p;
      if (!p->Label2->text().isEmpty() && !overall.contains(p->Label2->text()))
        overall << p->Label2->text();
      if (p->Label4->text().contains(QLatin1Char('%')))
        detail << p->Label4->text();
      if (!titles.contains(p->windowTitle()))
        titles << p->windowTitle();
    }
  }));
  EXPECT_TRUE(FConverted);
  // The progress window went at the end, and the dialog with it.
  ASSERT_TRUE(progress || !titles.isEmpty());
  // At this point the window may be deleted already or merely hidden with its deletion still
  // queued; both are accepted. The next line carries out queued deletions, after which both
  // pointers must be null.
  EXPECT_TRUE(!progress || !progress->isVisible());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(progress.isNull());
  EXPECT_TRUE(form.isNull());
  EXPECT_EQ(titles, QStringList{QStringLiteral("Converting 3 file(s) to MP3")});
  // The texts as they were looked at (a short file may pass between two looks).
  ASSERT_FALSE(overall.isEmpty());
  for (const QString &text : overall)
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Processing file [123] of 3$")).match(text).hasMatch()) << qPrintable(text);
  EXPECT_EQ(overall.last(), QStringLiteral("Processing file 3 of 3"));
  ASSERT_FALSE(detail.isEmpty());
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\S+ of \\S+ \\(\\d+%\\)$")).match(detail.last()).hasMatch())
      << qPrintable(detail.last());

  ASSERT_EQ(FResult.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    // completeBaseName drops only the last suffix: "three.flac" gives "three", so the output is
    // "three.mp3" in the chosen folder.
    const QString output = out + QLatin1Char('/') + QFileInfo(names[i]).completeBaseName() + QStringLiteral(".mp3");
    EXPECT_EQ(FResult.GetOldFilename(i), FDir + QLatin1Char('/') + names[i]);
    EXPECT_EQ(FResult.GetFilename(i), output);
    EXPECT_TRUE(FResult.GetModified(i));
    EXPECT_EQ(CodecOf(output), QStringLiteral("mp3")) << qPrintable(output);
    EXPECT_TRUE(QFileInfo::exists(FDir + QLatin1Char('/') + names[i]));
  }
  // The choices are kept for the next time.
  EXPECT_EQ(Glo()->Reg()->PREFS_Transcoder_CustPath(), out);
  EXPECT_FALSE(Glo()->Reg()->PREFS_Transcoder_SameFolder());
  EXPECT_EQ(Glo()->Reg()->PREFS_Encoder_LastFormat(), 1);
}

TEST_F(TranscodeFormTest, CancelAndTheChecksThatKeepTheDialogOpen)
{
  const TToolFileList files = Sources({QStringLiteral("a.flac")});
  // A plain file in the place of a parent folder makes creating "/sub" fail whatever rights the
  // user has, which a write-protected folder would not do for root.
  const QString afile = FDir + QStringLiteral("/a file");
  WriteAll(afile, "not a folder");
  {
    QPointer<TTranscodeForm> form = Open(files, pdtMP3);
    TAnsweredBoxes boxes;
    // A folder that cannot be made, then an encoder that is not there: each says so, and the dialog stays.
    form->UseCustomOutputFolderRadioButton->click();
    form->CustomOutputFolderEdit->setText(afile + QStringLiteral("/sub"));
    form->OKButton->click();
    // An existing folder gets the second OK past the folder check, so that it reaches the encoder
    // check.
    form->CustomOutputFolderEdit->setText(FDir);
    form->EncodeFrame->LameLocationEdit->setText(QStringLiteral("/nonexistent/lame"));
    form->OKButton->click();
    // Gives a wrongly started conversion or a queued close the time to show before the dialog is
    // looked at.
    QTest::qWait(50);
    EXPECT_EQ(boxes.Texts, (QStringList{QStringLiteral("The output folder cannot be accessed/does not exist"),
                                        QStringLiteral("Lame.exe not found\n\nPlease select where Lame.exe is located.")}));
    EXPECT_TRUE(form && form->isVisible());
    EXPECT_FALSE(FFinished);
    form->CancelDialogButton->click();
    ASSERT_TRUE(WaitFinished());
    EXPECT_FALSE(FConverted);
    // The listing is sorted by name, and a space sorts before a dot, so "a file" precedes
    // "a.flac".
    EXPECT_EQ(QDir(FDir).entryList(QDir::Files), (QStringList{QStringLiteral("a file"), QStringLiteral("a.flac")}));
  }
  // A stored folder wins over a stored "same folder".
  Glo()->Reg()->SetPREFS_Transcoder_CustPath(FDir + QLatin1Char('/'));
  Glo()->Reg()->SetPREFS_Transcoder_SameFolder(true);
  QPointer<TTranscodeForm> form = Open(files, pdtOgg);
  EXPECT_TRUE(form->UseCustomOutputFolderRadioButton->isChecked());
  EXPECT_EQ(form->CustomOutputFolderEdit->text(), FDir + QLatin1Char('/'));
  EXPECT_EQ(form->EncodeFrame->GetEncodeMode(), emToOgg);
  form->CancelDialogButton->click();
  ASSERT_TRUE(WaitFinished());
}

TEST_F(TranscodeFormTest, DeletedSourcesGiveTheirNamesToTheOutputsAndGoToTheTrash)
{
  const TToolFileList files = Sources({QStringLiteral("x.mp3"), QStringLiteral("y z.mp3")});
  // The old bytes are kept because the output ends up under the same name; the name alone could
  // not tell a converted file from an untouched one.
  const QByteArray before = ReadAll(FDir + QStringLiteral("/x.mp3"));
  QPointer<TTranscodeForm> form = Open(files, pdtMP3);
  form->DeleteCheckBox->setChecked(true);
  form->OKButton->click();
  ASSERT_TRUE(WaitFinished());
  ASSERT_EQ(FResult.Count(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(FResult.GetFilename(i), FResult.GetOldFilename(i));
    EXPECT_EQ(CodecOf(FResult.GetFilename(i)), QStringLiteral("mp3"));
  }
  EXPECT_NE(ReadAll(FDir + QStringLiteral("/x.mp3")), before) << "the output took the source's name";
  EXPECT_EQ(QDir(FDir).entryList(QDir::Files), (QStringList{QStringLiteral("x.mp3"), QStringLiteral("y z.mp3")}));
  // Each path is looked for with the tab before it, so it has to match from its beginning and not
  // as the tail of a longer path.
  const QString listing = DesktopTrashListing(FDir);
  EXPECT_TRUE(listing.contains(QLatin1Char('\t') + FDir + QStringLiteral("/x.mp3"))) << qPrintable(listing);
  EXPECT_TRUE(listing.contains(QLatin1Char('\t') + FDir + QStringLiteral("/y z.mp3"))) << qPrintable(listing);
}

TEST_F(TranscodeFormTest, AStopEndsTheConversionWithNothingDeleted)
{
  // A minute of sound per file leaves time to press Cancel while the encoder is still at work.
  const TToolFileList files = Sources({QStringLiteral("long.flac"), QStringLiteral("next.flac")}, 60.0);
  QPointer<TTranscodeForm> form = Open(files, pdtMP3);
  form->DeleteCheckBox->setChecked(true);
  form->OKButton->click();
  // A value above 0 shows that encoding has really begun, so the stop interrupts a running
  // conversion and not its preparation.
  ASSERT_TRUE(QTest::qWaitFor([&] { return form && form->ProgressForm() && form->ProgressForm()->ProgressBar2->value() > 0; },
                              60000));
  // Has to exist before the click: the question is asked and answered inside click(), and the
  // texts are compared right after it with no wait between.
  TAnsweredBoxes boxes(mrYes);
  form->ProgressForm()->CancelButton->click();
  EXPECT_EQ(boxes.Texts, QStringList{QStringLiteral("Do you want to stop converting the files?")});
  ASSERT_TRUE(WaitFinished());
  EXPECT_FALSE(FConverted);
  // Neither a partial MP3 nor a missing source is accepted, although the delete box was ticked.
  EXPECT_EQ(QDir(FDir).entryList(QDir::Files), (QStringList{QStringLiteral("long.flac"), QStringLiteral("next.flac")}));
}

// A file just begun, before the encoder has opened it, has no position and length yet; then both come.
TEST(TranscodeProgressForm, TheFileLineWaitsForTheEncoderToOpenTheFile)
{
  TTranscodeProgressForm form(nullptr);
  TEncodeProgress progress;
  progress.EncoderOperation = eoTranscoding;
  form.ShowProgress(progress, 3, QStringLiteral("/music/one.flac"));
  EXPECT_EQ(form.Label2->text(), QStringLiteral("Processing file 1 of 3"));
  EXPECT_EQ(form.Label4->text(), QString());
  // The same file is shown again with only these three values filled in, so the change in the line
  // comes from them alone.
  progress.CurrentPosition = QStringLiteral("0:01");
  progress.TrackLength = QStringLiteral("0:04");
  progress.Percent = 25;
  form.ShowProgress(progress, 3, QStringLiteral("/music/one.flac"));
  EXPECT_EQ(form.Label4->text(), QStringLiteral("0:01 of 0:04 (25%)"));
}

} // namespace
} // namespace tavrin
