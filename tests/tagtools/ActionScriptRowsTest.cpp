// An action script run as the commands start it, with the library rows: the files changed (mutagen reads them
// back), their rows read again from them, on SQLite and on MariaDB; a lone tag removal writes the files itself
// and its rows follow as well.
#include "tagtools/actions/ActionScriptRun.h"
#include "tagtools/actions/ZQActionManager.h"
#include "tagtools/actions/ui/ActionScriptCommands.h"

#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "libraryupdate/ManagementDataModule.h"
#include "libraryupdate/ManagementTestDatabase.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/ToolWindows.h"
#include "services/tagwrite/TagUpdateManager.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using namespace tavrin::test;

// Makes one short MP3 for each path given. The titles are numbered by the order of the arguments,
// from "Song 1" on, while artist and album are the same in all of them. check=True turns a failed
// ffmpeg into a failed script, which SetUp sees as a non-zero exit.
const char *const kScriptRowsFiles = R"(
import subprocess, sys
for i, p in enumerate(sys.argv[1:]):
    subprocess.run(['ffmpeg', '-v', 'error', '-y', '-f', 'lavfi', '-i', 'sine=frequency=440:duration=0.3', '-ac', '1',
                    '-c:a', 'libmp3lame', '-id3v2_version', '3', '-metadata', 'title=Song %d' % (i + 1),
                    '-metadata', 'artist=Singer', '-metadata', 'album=Record', p], check=True)
)";

// Prints one JSON object keyed by path. A file without tags, or without the frame asked for, gives
// an empty string, so the tests can compare a stripped file like any other.
const char *const kScriptRowsRead = R"(
import json, sys, mutagen
out = {}
for p in sys.argv[1:]:
    t = mutagen.File(p).tags
    out[p] = {'title': str(t['TIT2']) if t and 'TIT2' in t else '', 'album': str(t['TALB']) if t and 'TALB' in t else ''}
print(json.dumps(out))
)";

// Each test starts with three tagged files on disk and three rows that were filled from them, on
// the database engine given by the test parameter.
class ActionScriptRows : public TManagementEngineTest
{
protected:
  void SetUp() override
  {
    // Asked before the base class sets up its database, so a machine without ffmpeg skips without
    // that work.
    if (!HaveProgram(QStringLiteral("ffmpeg")))
      GTEST_SKIP() << "ffmpeg missing";
    TManagementEngineTest::SetUp();
    // A skip inside the base SetUp returns from that function alone. Without this check the code
    // below would go on in a test already skipped.
    if (IsSkipped())
      return;
    TestTranslation();
    const QString dir = MakeTempDir(QStringLiteral("scriptrows"));
    for (int i = 1; i <= 3; ++i)
      FFiles << dir + QStringLiteral("/song%1.mp3").arg(i);
    QByteArray err;
    ASSERT_EQ(RunProgram(SystemPython(), QStringList{QStringLiteral("-c"), QString::fromLatin1(kScriptRowsFiles)} + FFiles,
                         nullptr, &err),
              0)
        << err.toStdString();
    for (const QString &f : FFiles) {
      // The row starts with little more than path and name; the call after it fills in the tags
      // from the file and returns an empty string on success. size() + 1 also cuts off the slash
      // between folder and name.
      FCon->Execute(QStringLiteral("INSERT INTO tblDetail (path, filename, mixmaster, filesize) VALUES (?, ?, 0, 1)"),
                    {dir, f.mid(dir.size() + 1)});
      ASSERT_EQ(FModule.DBUpdateMP3DetailByFilename(f, FCon.get()), QString());
    }
  }
  // Runs a script over all the files. The module and the connection in the context are what lets
  // the rows follow the files; both are lent by the fixture, which keeps owning them.
  TTagUpdateResult Run(const QByteArray &AScript)
  {
    TTagUpdateContext context;
    context.Module = &FModule;
    context.Connection = FCon.get();
    return RunActionScript(AScript, FFiles, TTagAdjustOptions{}, context);
  }
  // Ordered by file name, so that entry i belongs to FFiles[i]: song1, song2, song3.
  QStringList RowTitles()
  {
    QStringList titles;
    for (auto rs = FCon->Query(QStringLiteral("SELECT title FROM tblDetail ORDER BY filename")); !rs->Eof(); rs->MoveNext())
      titles << rs->Field(0).toString();
    return titles;
  }
  QJsonObject FileTags()
  {
    QByteArray out, err;
    EXPECT_EQ(RunProgram(SystemPython(), QStringList{QStringLiteral("-c"), QString::fromLatin1(kScriptRowsRead)} + FFiles,
                         &out, &err),
              0)
        << err.toStdString();
    return QJsonDocument::fromJson(out).object();
  }

  TManagementDataModule FModule;
  QStringList FFiles;
};

// Album and title change places. For the second file "Song 2" / "Record" becomes title "Record"
// and album "Song 2". The rows are asked for the title, the files for both, so a row that was not
// read again would still say "Song 2".
TEST_P(ActionScriptRows, TheFilesChangeAndTheirRowsFollow)
{
  ASSERT_EQ(RowTitles(), (QStringList{QStringLiteral("Song 1"), QStringLiteral("Song 2"), QStringLiteral("Song 3")}));
  TTagUpdateResult result = Run(BuiltInActionScript(QStringLiteral("S_TITLE_ALBUM")));
  ASSERT_EQ(result.Files.size(), 3);
  for (const TTagFileResult &f : result.Files)
    EXPECT_EQ(int(f.Outcome), int(TTagFileOutcome::Written)) << f.Reason.toStdString();
  EXPECT_EQ(RowTitles(), (QStringList{QStringLiteral("Record"), QStringLiteral("Record"), QStringLiteral("Record")}));
  const QJsonObject tags = FileTags();
  for (int i = 0; i < FFiles.size(); ++i) {
    const QJsonObject t = tags.value(FFiles[i]).toObject();
    EXPECT_EQ(t.value(QStringLiteral("title")).toString(), QStringLiteral("Record"));
    EXPECT_EQ(t.value(QStringLiteral("album")).toString(), QStringLiteral("Song %1").arg(i + 1));
  }

  // A script of one removal writes the files itself; the rows follow all the same.
  TTagActionObject removal;
  removal.Action = taaDeleteAllTags;
  result = Run(TZ9ActionManager::ActionTemplateText({removal}, QStringLiteral("strip")));
  for (const TTagFileResult &f : result.Files)
    EXPECT_EQ(int(f.Outcome), int(TTagFileOutcome::Written)) << f.Reason.toStdString();
  EXPECT_EQ(RowTitles(), (QStringList{QString(), QString(), QString()}));
  for (const QJsonValue &v : FileTags())
    EXPECT_EQ(v.toObject().value(QStringLiteral("title")).toString(), QString());
}

// The file browser hands its files to "Remove Tags": the missing one is told of, the others lose their tags.
TEST_P(ActionScriptRows, TheFileBrowsersTagRemovalTakesTheFilesThatExist)
{
  TActionDataModule actions(nullptr);
  InstallActionScriptCommands(actions, {});
  QStringList messages;
  SetMessageInterceptor([&](const TMessageRequest &ARequest) {
    messages << ARequest.Text;
    return TMessageAnswer{};
  });
  TToolWindowRequest request;
  request.Mode = QStringLiteral("All");
  // Two files that exist and one name that does not; the third song is left out on purpose and has
  // to keep its tags.
  request.Files = FFiles.mid(0, 2) + QStringList{FFiles[0] + QStringLiteral(".gone")};
  EXPECT_TRUE(OpenToolWindow(QStringLiteral("RemoveTags"), request, QStringLiteral("All Tags")));
  // The request carries no callback to tell of the end, so the files themselves are polled.
  // qWaitFor also keeps the event loop going between the looks.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QJsonObject tags = FileTags();
        return tags.value(FFiles[0]).toObject().value(QStringLiteral("title")).toString().isEmpty() &&
               tags.value(FFiles[1]).toObject().value(QStringLiteral("title")).toString().isEmpty();
      },
      30000));
  EXPECT_EQ(FileTags().value(FFiles[2]).toObject().value(QStringLiteral("title")).toString(), QStringLiteral("Song 3"));
  ASSERT_FALSE(messages.isEmpty());
  // The text is fetched from the translation engine, so the check holds in whichever language the
  // tests load.
  EXPECT_EQ(messages.first(), TTavrinTranslationEngine::GetInstance().MiscString(65));
  // The interceptor holds a reference to the local list of messages and has to be taken out before
  // that list goes. The two tool windows are cleared too, so that no later test finds them
  // registered.
  SetMessageInterceptor({});
  RegisterToolWindow(QStringLiteral("RemoveTags"), {});
  RegisterToolWindow(QStringLiteral("ActionScript"), {});
}

// Every TEST_P above runs once under each of the two instantiations; EngineName gives the runs
// their suffix.
INSTANTIATE_TEST_SUITE_P(Sqlite, ActionScriptRows, ::testing::Values(TTestEngine::Sqlite), EngineName);
INSTANTIATE_TEST_SUITE_P(MariaDb, ActionScriptRows, ::testing::Values(TTestEngine::MariaDb), EngineName);

} // namespace
} // namespace tavrin
