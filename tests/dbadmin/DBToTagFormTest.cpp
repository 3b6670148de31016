// "Synchronize Library Data To Files": the folders loaded as they are opened, the ticks copied down and the
// parents following as mixed or ticked, the ticked folders' tracks with their caches, the choices kept.
#include "dbadmin/maintenance/DBToTagForm.h"

#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "shell/commands/ActionDataModule.h"
#include "ui/forms/MessageBoxesTesting.h"
#include "database/CollectionTestDatabase.h"
#include "libraryupdate/ManagementDataModule.h"
#include "platform/ado/AdoConnection.h"
#include "tags/ToolFileList.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTreeWidget>

namespace tavrin {
namespace {

// Starts each test with a fresh SQLite collection and matching MP3 files on disk: one library, one
// volume at FRoot/music/, and four tracks in the folders Rock, Rock/Live and Jazz.
class DBToTagFormTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    test::TestTranslation();
    FDb = std::make_unique<test::TTestDatabase>(test::TTestEngine::Sqlite);
    FCon = std::make_unique<TAdoConnection>(FDb->Params());
    schema::CreateSchema(*FCon, schema::EngineOf(*FCon), schema::kCurrentMinor);
    FRoot = test::MakeTempDir(QStringLiteral("dbtotagform"));
    // The rows that follow refer to library 1 and volume 1, which holds because the tables are new
    // and numbering starts at 1.
    FCon->Execute(QStringLiteral("INSERT INTO tblLibraries (LibraryName) VALUES ('Lib')"));
    FCon->Execute(QStringLiteral("INSERT INTO tblVolumes (Library_ID, VolumeName) VALUES (1, 'Disk')"));
    FCon->Execute(QStringLiteral("INSERT INTO tblVolumePaths (volume_id, path) VALUES (1, ?)"), {FRoot + "/music/"});
    const QString silence = FRoot + QStringLiteral("/silence.mp3");
    // A skip in SetUp also keeps the test body from running, so no test meets a half-filled
    // collection.
    if (!test::MakeSilentMp3(silence))
      GTEST_SKIP() << "ffmpeg could not make an MP3";
    int id = 0;
    // The ids follow this order: t1.mp3 lies in Rock/Live, t2.mp3 in Rock, t3.mp3 and t4.mp3 in
    // Jazz. The expected file names further down depend on it.
    for (const char *folder : {"/music/Rock/Live", "/music/Rock", "/music/Jazz", "/music/Jazz"}) {
      const QString path = FRoot + QString::fromLatin1(folder);
      QDir().mkpath(path);
      const QString name = QStringLiteral("t%1.mp3").arg(++id);
      ASSERT_TRUE(QFile::copy(silence, path + '/' + name));
      // The stored timestamp 0 differs from that of a file copied just now, so the tracks still
      // qualify when NewerBox is ticked.
      FCon->Execute(QStringLiteral("INSERT INTO tblDetail (detail_id, volume_id, path, filename, title, "
                                   "file_timestamp) VALUES (?, 1, ?, ?, 'Row', 0)"),
                    {id, path, name});
    }
  }
  QTreeWidgetItem *Entry(TDBToTagForm &AForm, const QString &AName)
  {
    // The search covers entries already in the tree. A folder whose parent has not been opened yet
    // gives null, which States shows as "?".
    const QList<QTreeWidgetItem *> found = AForm.Tree()->findItems(AName, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
  }
  // The states of the named entries: "+" ticked, "-" unticked, "~" mixed.
  QString States(TDBToTagForm &AForm, const QStringList &ANames)
  {
    QString states;
    for (const QString &name : ANames) {
      QTreeWidgetItem *item = Entry(AForm, name);
      states += !item ? QChar(u'?')
                : item->checkState(0) == Qt::Checked ? QChar(u'+')
                : item->checkState(0) == Qt::PartiallyChecked ? QChar(u'~')
                                                              : QChar(u'-');
    }
    return states;
  }

  std::unique_ptr<test::TTestDatabase> FDb;
  std::unique_ptr<TAdoConnection> FCon;
  QString FRoot;
  TManagementDataModule FModule;
};

// The steps run on one form, and each starts from the ticks the step before it left, so they
// cannot be reordered or dropped singly.
TEST_F(DBToTagFormTest, TicksGoDownToLoadedFoldersAndParentsFollowAsMixedOrTicked)
{
  TDBToTagForm form(nullptr, *FCon, dtAccess, FModule);
  form.show();
  const QString root = FRoot + QStringLiteral("/music/");
  ASSERT_EQ(form.Tree()->topLevelItemCount(), 1);
  QTreeWidgetItem *top = form.Tree()->topLevelItem(0);
  EXPECT_EQ(top->text(0), root);
  EXPECT_EQ(top->childCount(), 0);
  top->setExpanded(true);
  // Jazz comes before Rock although Rock's tracks were inserted first: the folders are listed by
  // name.
  ASSERT_EQ(top->childCount(), 2);
  EXPECT_EQ(top->child(0)->text(0), QStringLiteral("Jazz"));
  EXPECT_EQ(top->child(1)->text(0), QStringLiteral("Rock"));

  // The order here fixes the positions in the After strings. "~+~-" reads: root mixed, Jazz
  // ticked, Rock mixed, Live unticked.
  const QStringList names{root, QStringLiteral("Jazz"), QStringLiteral("Rock"), QStringLiteral("Live")};
  // Each step as the user makes it, and the states of the root, Jazz, Rock and Live afterwards.
  const struct
  {
    const char *Step;
    const char *Entry;
    Qt::CheckState State;
    const char *After;
  } steps[] = {
      {"tick the root", nullptr, Qt::Checked, "+++?"},
      {"open Rock: its new child comes ticked", "Rock", Qt::Checked, "++++"},
      {"untick Live: Rock and the root become mixed", "Live", Qt::Unchecked, "~+~-"},
      {"tick Live again: all ticked again", "Live", Qt::Checked, "++++"},
      {"untick the root: everything below follows", nullptr, Qt::Unchecked, "----"},
      {"tick Jazz under an unticked root: the root stays unticked", "Jazz", Qt::Checked, "-+--"},
  };
  for (const auto &s : steps) {
    SCOPED_TRACE(s.Step);
    // A null Entry stands for the root, whose text is the temporary path and so cannot be written
    // in the table.
    QTreeWidgetItem *item = s.Entry ? Entry(form, QString::fromLatin1(s.Entry)) : top;
    ASSERT_TRUE(item);
    // The step's wording steers the test: a text starting with "open" expands the entry and its
    // State is not used; other texts set the tick.
    if (QString::fromLatin1(s.Step).startsWith(QLatin1String("open")))
      item->setExpanded(true);
    else
      item->setCheckState(0, s.State);
    EXPECT_EQ(States(form, names), QString::fromLatin1(s.After));
  }
  form.SelectAllActionExecute();
  EXPECT_EQ(States(form, names), QStringLiteral("++++"));
  form.SelectNoneActionExecute();
  EXPECT_EQ(States(form, names), QStringLiteral("----"));
}

TEST_F(DBToTagFormTest, TickedFolderAndItsSubfolderGiveEachTrackOnceWithItsCache)
{
  {
    // The block destroys the form before the settings are read back below.
    TDBToTagForm form(nullptr, *FCon, dtAccess, FModule);
    form.NewerBox()->setChecked(true);
    form.ID3v1Box()->setChecked(false);
    form.MergeBox()->setChecked(true);
    QTreeWidgetItem *top = form.Tree()->topLevelItem(0);
    top->setExpanded(true);
    // Rock is ticked before it is opened, so Live arrives already ticked when it is loaded, and
    // both folders are in TickedFolders().
    Entry(form, QStringLiteral("Rock"))->setCheckState(0, Qt::Checked);
    Entry(form, QStringLiteral("Rock"))->setExpanded(true);
    EXPECT_EQ(form.TickedFolders(), (QStringList{FRoot + "/music/Rock", FRoot + "/music/Rock/Live"}));
    TToolFileList result;
    // Two, not three: Rock gives its own t2.mp3 and Live gives t1.mp3, and the track in Live is
    // not counted again through its parent.
    EXPECT_EQ(form.GetResult(result), 2);
    QStringList files;
    for (int i = 0; i < result.Count(); ++i) {
      files << result.GetFilename(i).mid(FRoot.size());
      EXPECT_TRUE(result.GetModified(i));
      // ID3v1Box is unticked, so an ID3v2 cache file is written for the track and no ID3v1 one.
      EXPECT_TRUE(QFile::exists(result.GetID3v2CacheFilename(i)));
      EXPECT_FALSE(QFile::exists(result.GetID3v1CacheFilename(i)));
    }
    // Sorted, so that the check does not depend on the order in which the folders were read.
    files.sort();
    EXPECT_EQ(files, (QStringList{"/music/Rock/Live/t1.mp3", "/music/Rock/t2.mp3"}));
  }
  // The choices are kept for the next opening.
  EXPECT_TRUE(Glo()->Reg()->DBToTag_Merge());
  EXPECT_FALSE(Glo()->Reg()->DBToTag_ID31());
  EXPECT_TRUE(Glo()->Reg()->DBToTag_DifferingTimeStamps());
  // Glo() is shared by the tests in this process, so these two choices are turned back to the
  // opposite of what the form stored.
  Glo()->Reg()->SetDBToTag_Merge(false);
  Glo()->Reg()->SetDBToTag_ID31(true);
}

// In offline mode the command says why and opens nothing.
TEST_F(DBToTagFormTest, TheCommandIsRefusedInOfflineMode)
{
  TActionDataModule actions(nullptr);
  InstallLibraryToFilesCommand(actions, &FModule);
  QStringList messages;
  SetMessageInterceptor([&messages](const TMessageRequest &ARequest) {
    messages << ARequest.Text;
    return TMessageAnswer{int(mrOk), false};
  });
  TTavrinSession &session = *TTavrinSession::GetInstance();
  session.SetOfflineMode(true);
  actions.WriteTagsFromDatabaseAction->trigger();
  // Set back straight after the trigger, ahead of the checks: the session is a singleton, and
  // offline mode would otherwise reach later tests.
  session.SetOfflineMode(false);
  SetMessageInterceptor({});
  EXPECT_EQ(messages, QStringList{TTavrinTranslationEngine::GetInstance().MiscString(337)});
  // The command would create the window itself, so the test has no pointer to it and looks through
  // the application's top-level windows instead.
  for (QWidget *window : QApplication::topLevelWidgets())
    EXPECT_FALSE(qobject_cast<TDBToTagForm *>(window)) << "the window opened";
}

} // namespace
} // namespace tavrin
