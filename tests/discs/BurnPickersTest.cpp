// The burners' compilations from the library's choosers, reached as tool windows: stand-ins registered under
// the choosers' names answer as the track picker and the playlist chooser do.
#include "discs/burn/AudioCDBurnerExForm.h"
#include "discs/burn/DataCDBurnerForm.h"

#include "../ui/FreshSettings.h"
#include "common/FakeBurnerDrive.h"
#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "shell/commands/ToolWindows.h"
#include "tags/ToolFileList.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <optional>

using namespace tavrin;
using namespace tavrin::disc;
using namespace tavrin::test;

namespace {

class BurnPickers : public ::testing::Test
{
protected:
  void SetUp() override
  {
    UseFreshSettings();
    TestTranslation();
    // Each message box is answered Yes straight away, so none waits for a user while a test runs.
    SetMessageInterceptor([](const TMessageRequest &) { return TMessageAnswer{mrYes, false}; });
    // The picker answers [folders, files] after OK, then tells it closed; nothing is answered after Cancel.
    RegisterModelessToolWindow(QStringLiteral("LibraryTrackPicker"), [this](const TToolWindowRequest &ARequest) {
      // Recorded before the answer is decided, so the mask can be checked after a Cancel too.
      Masks << ARequest.Argument.toString();
      if (Picked && ARequest.Answer)
        ARequest.Answer(QVariantList{Picked->first, Picked->second});
      // Runs on both paths, after any answer: true when something was picked, false for Cancel.
      if (ARequest.Finished)
        ARequest.Finished(Picked.has_value(), {});
      return true;
    });
    RegisterToolWindow(QStringLiteral("PlaylistChooser"), [this](const TToolWindowRequest &ARequest) {
      Modes << ARequest.Mode;
      // Cancel here is a false return with Answer never called; the mode has been noted by then.
      if (!PlaylistFiles)
        return false;
      if (ARequest.Answer)
        ARequest.Answer(*PlaylistFiles);
      return true;
    });
  }
  void TearDown() override
  {
    // The registered handlers capture this fixture, so they are replaced with empty ones before it
    // is destroyed.
    RegisterToolWindow(QStringLiteral("LibraryTrackPicker"), {});
    RegisterToolWindow(QStringLiteral("PlaylistChooser"), {});
    SetMessageInterceptor({});
  }

  // Waits up to 10 seconds until the drive scan has ended and at least one device is listed, so
  // the tests click on a form that is ready.
  template <typename TForm> void Show(TForm &AForm)
  {
    AForm.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !AForm.Scanning() && !AForm.Devices().isEmpty(); }, 10000));
  }

  // Creates missing parent folders and fills the file with ASize bytes of 'x'. There is no real
  // audio inside, so only name, place and size tell the files apart.
  QString Make(const QString &AName, qint64 ASize = 1000)
  {
    const QString path = Dir + QLatin1Char('/') + AName;
    QDir().mkpath(QFileInfo(path).absolutePath());
    WriteAll(path, QByteArray(ASize, 'x'));
    return path;
  }

  const QString Dir = MakeTempDir(QStringLiteral("pick"));
  TFakeDrives Drives;
  // What the stand-ins answer: empty for Cancel.
  std::optional<std::pair<QStringList, QStringList>> Picked;
  std::optional<QStringList> PlaylistFiles;
  QStringList Masks;
  QStringList Modes;
};

} // namespace

TEST_F(BurnPickers, TheAudioBurnerTakesPickedTracksAndScansAChosenFolderForAudio)
{
  const QString flac = Make(QStringLiteral("loose/outside.flac"));
  const QString mp3 = Make(QStringLiteral("loose/library.mp3"));
  const QString first = Make(QStringLiteral("Album/01 First.mp3"));
  const QString second = Make(QStringLiteral("Album/CD 2/02 Second.WAV"));
  const QString third = Make(QStringLiteral("Album/CD 2/03 Third.ogg"));
  Make(QStringLiteral("Album/cover.jpg"));
  Make(QStringLiteral("Album/CD 2/04 Fourth.flac"));

  struct TCase
  {
    const char *Name;
    std::optional<std::pair<QStringList, QStringList>> Picked;
    QStringList Rows;
  };
  // The mask has no *.flac, yet outside.flac is expected when picked as a file. From the folder,
  // 04 Fourth.flac and cover.jpg are left out, while 02 Second.WAV matches *.wav despite its
  // capitals.
  const TCase cases[] = {
      {"files as they are", std::pair{QStringList{}, QStringList{mp3, flac}}, {mp3, flac}},
      {"a folder and its subfolders, the mask's files", std::pair{QStringList{Dir + "/Album"}, QStringList{}},
       {first, second, third}},
      {"cancel", std::nullopt, {}},
  };
  for (const TCase &c : cases) {
    // A new form for each case, so rows from the case before cannot be counted.
    TAudioCDBurnerExForm form(nullptr, {}, Drives.Source());
    Show(form);
    Picked = c.Picked;
    Masks.clear();
    ASSERT_TRUE(form.AddFilesButton->isEnabled());
    form.AddFilesButton->click();
    EXPECT_EQ(Masks, QStringList{QStringLiteral("*.mp3;*.wma;*.ogg;*.wav;")}) << c.Name;
    QStringList rows;
    for (const TAudioCDBurnerExForm::TRow &row : form.Rows())
      rows << row.FileName;
    EXPECT_EQ(rows, c.Rows) << c.Name;
  }
}

TEST_F(BurnPickers, TheDataBurnerAddsPickedFilesAChosenFolderAndAPlaylistsFiles)
{
  // The sizes differ, so the byte totals below show which files were added and not just how many.
  const QString one = Make(QStringLiteral("loose/one.mp3"), 1000);
  const QString two = Make(QStringLiteral("loose/two.flac"), 2000);
  const QString three = Make(QStringLiteral("loose/three.m4a"), 3000);
  Make(QStringLiteral("Album/01 First.mp3"), 4000);
  Make(QStringLiteral("Album/Sub/notes.txt"), 500);
  TDataCDBurnerForm form(nullptr, {}, Drives.Source());
  Show(form);
  QTreeWidgetItem *root = form.FolderTree->topLevelItem(0);
  ASSERT_NE(root, nullptr);
  form.FolderTree->setCurrentItem(root);

  // Cancel adds nothing.
  form.AddFilesButton->click();
  EXPECT_EQ(form.FileCount(), 0);
  EXPECT_EQ(Masks, QStringList{QStringLiteral("*.mp3;*.m4a;*.flac;*.ogg;*.wma;*.m4b;*.m4p;*.mp4")});

  // Files go into the selected folder; a folder comes as a folder with everything in it.
  Picked = std::pair{QStringList{}, QStringList{one, two}};
  form.AddFilesButton->click();
  Picked = std::pair{QStringList{Dir + "/Album"}, QStringList{}};
  // Selected again so that Album lands directly under the root, whatever the previous add left
  // selected.
  form.FolderTree->setCurrentItem(root);
  form.AddFilesButton->click();
  // Album and its Sub make 2, so the root is not counted. The files are one, two, 01 First.mp3 and
  // notes.txt, which comes along although the mask does not name it: 7500 bytes.
  EXPECT_EQ(form.FolderCount(), 2);
  EXPECT_EQ(form.FileCount(), 4);
  EXPECT_EQ(form.TotalBytes(), 1000 + 2000 + 4000 + 500);
  ASSERT_EQ(root->childCount(), 1);
  EXPECT_EQ(root->child(0)->text(0), QStringLiteral("Album"));

  // The playlist's files join the selected folder, one already there kept once; a cancelled choice adds none.
  ASSERT_TRUE(form.AddPlaylistButton->isVisibleTo(&form));
  ASSERT_TRUE(form.AddPlaylistButton->isEnabled());
  // The root already holds one.mp3, so choosing it here makes that playlist entry a duplicate in
  // the same folder.
  form.FolderTree->setCurrentItem(root);
  PlaylistFiles = QStringList{three, one};
  form.AddPlaylistButton->click();
  EXPECT_EQ(Modes, QStringList{QStringLiteral("Files")});
  // Of the two playlist files only three.m4a is new: 4 + 1 files, and 7500 + 3000 = 10500 bytes.
  EXPECT_EQ(form.FileCount(), 5);
  EXPECT_EQ(form.TotalBytes(), 1000 + 2000 + 3000 + 4000 + 500);
  PlaylistFiles.reset();
  form.AddPlaylistButton->click();
  EXPECT_EQ(form.FileCount(), 5);
}
