// "Select destination folder" over the in-process player, offscreen.

#include "devices/mtp/BrowseMTPFolderForm.h"

#include "common/TestSupport.h"
#include "platform/mtp/FakeMTPDevice.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::mtp;
using namespace tavrin::test;

namespace {

// Runs the folder window over a player played by a temporary folder, whose subfolder "1" is the
// storage. The form reads and changes folders through the session, so a test can check the tree,
// the session and the device's list of deletions against each other. Messages are collected and
// answered with Yes, and the name box gives back whatever the test has put in the answer member.
// Both hooks are global and capture the fixture, so they are set before a form is made and removed
// after each test.
struct BrowseMTPFolderFormTest : ::testing::Test
{
  QString dir = MakeTempDir(QStringLiteral("mtpbrowse"));
  std::unique_ptr<TFakeMTPDevice> device;
  // Declared after the device it was opened from, so it is destroyed first.
  std::unique_ptr<TMTPDeviceSession> session;
  QStringList messages;
  std::optional<QString> answer;

  void SetUp() override
  {
    for (const char *path : {"Music/Artist/Album", "zebra", "Alpha", "Podcasts", "Old/Sub"})
      QDir().mkpath(QDir(dir).filePath(QStringLiteral("1/") + QLatin1String(path)));
    WriteAll(QDir(dir).filePath(QStringLiteral("1/Old/a.mp3")), "a");
    WriteAll(QDir(dir).filePath(QStringLiteral("1/Old/Sub/b.mp3")), "b");
    WriteAll(QDir(dir).filePath(QStringLiteral("1/Alpha/not a folder.mp3")), "c");
    device = std::make_unique<TFakeMTPDevice>(dir, QList<TFakeMTPDevice::TStorage>{{QStringLiteral("1"), 3 * 1024 * 1024, 1536}});
    device->Model = QStringLiteral("Walker");
    session = device->OpenSession(QStringLiteral("1"));
    SetMessageInterceptor([this](const TMessageRequest &ARequest) {
      messages << ARequest.Text;
      return TMessageAnswer{mrYes, false};
    });
    // The answer is read at the time of asking, so a test can change it between two calls on the
    // same form.
    TBrowseMTPFolderForm::SetNameAskerForTesting([this](const QString &, const QString &, const QString &) { return answer; });
  }
  void TearDown() override
  {
    SetMessageInterceptor({});
    TBrowseMTPFolderForm::SetNameAskerForTesting({});
  }
  static QStringList TopRows(QTreeWidget *ATree)
  {
    QStringList rows;
    for (int i = 0; i < ATree->topLevelItemCount(); ++i)
      rows << ATree->topLevelItem(i)->text(0);
    return rows;
  }
  // Compares the name with its case and gives null when no top row has it. After the tree has been
  // read again a row has to be looked up anew.
  static QTreeWidgetItem *Top(QTreeWidget *ATree, const QString &AName)
  {
    for (int i = 0; i < ATree->topLevelItemCount(); ++i)
      if (ATree->topLevelItem(i)->text(0) == AName)
        return ATree->topLevelItem(i);
    return nullptr;
  }
};

} // namespace

TEST_F(BrowseMTPFolderFormTest, FoldersAreListedSortedIgnoringCaseWithTheStoragesSpace)
{
  TBrowseMTPFolderForm form(*session, QStringLiteral("1"), nullptr);
  EXPECT_EQ(TopRows(form.FolderTreeView), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Music"), QStringLiteral("Old"),
                                                       QStringLiteral("Podcasts"), QStringLiteral("zebra")}));
  EXPECT_TRUE(form.HeaderInfoLabel()->text().contains(QStringLiteral("Walker")));
  // Sizes are given in kB: 3145728 / 1024 = 3072 Mb. The free 1536 kB are 1.5 Mb and are shown
  // rounded up as 2.
  EXPECT_EQ(form.CapacityLabel->text(), QStringLiteral("Capacity: 3072 Mb (3145728 kB)"));
  EXPECT_EQ(form.FreeSpaceLabel->text(), QStringLiteral("Free space: 2 Mb (1536 kB)"));
  EXPECT_FALSE(form.OKButton->isEnabled());
  // Files are no rows; a folder's children come when it opens.
  QTreeWidgetItem *alpha = Top(form.FolderTreeView, QStringLiteral("Alpha"));
  alpha->setExpanded(true);
  // This folder holds only a file, so it stays without children even when open.
  EXPECT_EQ(alpha->childCount(), 0);
  QTreeWidgetItem *music = Top(form.FolderTreeView, QStringLiteral("Music"));
  EXPECT_EQ(music->childCount(), 0);
  music->setExpanded(true);
  ASSERT_EQ(music->childCount(), 1);
  EXPECT_EQ(music->child(0)->text(0), QStringLiteral("Artist"));
}

TEST_F(BrowseMTPFolderFormTest, TheMusicRootIsChosenButNeitherRenamedNorDeleted)
{
  TBrowseMTPFolderForm form(*session, QStringLiteral("1"), nullptr);
  form.FolderTreeView->setCurrentItem(Top(form.FolderTreeView, QStringLiteral("Music")));
  EXPECT_TRUE(form.OKButton->isEnabled());
  EXPECT_EQ(form.SelectedObjectID(), session->ObjectAtPath(QStringLiteral("Music"))->ID);
  EXPECT_EQ(form.SelectedName(), QStringLiteral("Music"));
  // A valid name is ready, so the refusal comes from the folder and not from a blank name.
  answer = QStringLiteral("Songs");
  form.RenameFolder();
  form.DeleteFolder();
  // Exactly these two messages: the deletion is refused before the question whether to delete is
  // asked.
  EXPECT_EQ(messages, (QStringList{QStringLiteral("The music root folder cannot be renamed."),
                                   QStringLiteral("The music root folder cannot be deleted.")}));
  EXPECT_TRUE(session->ObjectAtPath(QStringLiteral("Music/Artist/Album")));
  EXPECT_TRUE(device->Deleted().isEmpty());
}

TEST_F(BrowseMTPFolderFormTest, AFolderMadeUnderAnUnopenedRowIsListedAfterTheReload)
{
  TBrowseMTPFolderForm form(*session, QStringLiteral("1"), nullptr);
  QTreeWidgetItem *podcasts = Top(form.FolderTreeView, QStringLiteral("Podcasts"));
  form.FolderTreeView->setCurrentItem(podcasts);
  // Blanks alone count as no name: the message comes and no folder is made, as the count of 2
  // below confirms.
  answer = QStringLiteral("   ");
  form.MakeNewFolder();
  EXPECT_EQ(messages, QStringList{QStringLiteral("The folder name cannot be blank")});
  answer = QStringLiteral("zz new");
  form.MakeNewFolder();
  answer = QStringLiteral("Another");
  form.MakeNewFolder();
  // The row had not been opened before. Making a folder opens it and lists its children from the
  // player, sorted, so "Another" stands first although it was made last.
  ASSERT_EQ(podcasts->childCount(), 2);
  EXPECT_TRUE(podcasts->isExpanded());
  EXPECT_EQ(podcasts->child(0)->text(0), QStringLiteral("Another"));
  EXPECT_EQ(podcasts->child(1)->text(0), QStringLiteral("zz new"));
  EXPECT_TRUE(session->ObjectAtPath(QStringLiteral("Podcasts/zz new")));
  // A folder the player does not make leaves the tree as it was.
  device->RefuseFolderName = QStringLiteral("refused");
  answer = QStringLiteral("refused");
  form.MakeNewFolder();
  EXPECT_EQ(podcasts->childCount(), 2);

  // A renamed top row: the tree is read again, sorted.
  form.FolderTreeView->setCurrentItem(Top(form.FolderTreeView, QStringLiteral("zebra")));
  answer = QStringLiteral("aardvark");
  form.RenameFolder();
  // By character codes the lower-case "aardvark" would come after "Podcasts"; with case ignored it
  // comes before "Alpha".
  EXPECT_EQ(TopRows(form.FolderTreeView).first(), QStringLiteral("aardvark"));
}

TEST_F(BrowseMTPFolderFormTest, DeletingAFolderRemovesWhatItHoldsLastToFirst)
{
  TBrowseMTPFolderForm form(*session, QStringLiteral("1"), nullptr);
  QTreeWidgetItem *old = Top(form.FolderTreeView, QStringLiteral("Old"));
  old->setExpanded(true);
  form.FolderTreeView->setCurrentItem(old);
  // The question is answered with Yes by the interceptor, so the deletion goes on at once.
  form.DeleteFolder();
  EXPECT_EQ(messages, QStringList{QStringLiteral("Delete selected folder?")});
  // Listed Old, Sub, Sub/b.mp3, a.mp3: deleted from the end, each folder after what it holds.
  EXPECT_EQ(device->Deleted(), (QStringList{QStringLiteral("a.mp3"), QStringLiteral("b.mp3"), QStringLiteral("Sub"), QStringLiteral("Old")}));
  EXPECT_FALSE(session->ObjectAtPath(QStringLiteral("Old")));
  // The previous sibling is chosen.
  EXPECT_EQ(form.SelectedName(), QStringLiteral("Music"));
  // Five top rows less the deleted one.
  EXPECT_EQ(TopRows(form.FolderTreeView).size(), 4);
}
