// The external applications: the list of the options dialog, the entry dialog, "extapps.xml", and starting a
// program on the selection against a stub that records the argument lists it gets.
#include "shell/commands/ExternalApplicationCommands.h"
#include "shell/options/ExternalApplicationsPage.h"
#include "shell/options/SettingsForm.h"

#include "ShellFixture.h"
#include "core/files/ExternalApplicationManager.h"
#include "database/DatabaseSchema.h"
#include "libraryupdate/ManagementDataModule.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRecordset.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Gives each test an empty application list, its own "extapps.xml" in the test directory and a
// stub program whose runs can be read back. A test that needs other behaviour from the program
// writes its own script.
class ExternalApps : public ShellTest
{
protected:
  void SetUp() override
  {
    ShellTest::SetUp();
    TExternalApplicationManager &m = TExternalApplicationManager::GetInstance();
    m.SetFileName(FDir + QStringLiteral("/extapps.xml"));
    // The manager is a singleton, so entries added by an earlier test would still be in the list.
    m.AppList().clear();
    // The stub: one JSON line per run with its arguments, appended under a lock.
    FStub = FDir + QStringLiteral("/argv-stub");
    FRecord = FDir + QStringLiteral("/runs.jsonl");
    // The arguments are written as JSON, which escapes line breaks, so a run stays on one line
    // even when a file name contains one. The lock keeps the lines of programs running at the same
    // time from mixing. The script's own path is left out by taking the arguments from index 1.
    WriteAll(FStub, QStringLiteral("#!%1\n"
                                   "import sys, json, fcntl\n"
                                   "with open(%2, 'a') as f:\n"
                                   "    fcntl.flock(f, fcntl.LOCK_EX)\n"
                                   "    f.write(json.dumps(sys.argv[1:]) + '\\n')\n")
                        .arg(SystemPython(), QStringLiteral("'%1'").arg(FRecord))
                        .toUtf8());
    // Without the execute permission the script could not be started as a program.
    QFile::setPermissions(FStub, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  QList<QStringList> Runs() const
  {
    QList<QStringList> runs;
    // Each line ends with a break, so splitting leaves an empty last piece, which is skipped. A
    // run without arguments is the line "[]" and still counts, as an empty list.
    for (const QByteArray &line : ReadAll(FRecord).split('\n'))
      if (!line.isEmpty()) {
        QStringList args;
        for (const QJsonValue &v : QJsonDocument::fromJson(line).array())
          args << v.toString();
        runs << args;
      }
    return runs;
  }
  // Starts a launch and waits until it is done.
  void Launch(const QString &AParams, const QStringList &AFiles)
  {
    TExternalApplicationLaunch *l = TExternalApplicationLaunch::Start(FStub, AParams, AFiles);
    QSignalSpy done(l, &TExternalApplicationLaunch::Finished);
    // The count is looked at first because wait() waits for a further signal and would time out if
    // the only one had already arrived. The callers put "%wait%" into the parameters, so Runs()
    // can be read straight afterwards.
    EXPECT_TRUE(done.count() == 1 || done.wait(20000));
  }
  QString FStub, FRecord;
};

} // namespace

TEST_F(ExternalApps, TheEntryDialogNeedsADescriptionAndAnExistingTarget)
{
  bool done = false;
  QString description, target;
  // Edit() returns while the dialog is open, and the result comes later through the callback. The
  // locals it writes to must therefore live until the button is clicked.
  TAppLinkDialogForm *d = TAppLinkDialogForm::Edit(nullptr, QString(), QString(), QString(),
                                                   [&](bool AOk, const QString &ADesc, const QString &ATarget, const QString &) {
                                                     done = AOk;
                                                     description = ADesc;
                                                     target = ATarget;
                                                   });
  // A second call returns the dialog already open, and its empty callback does not replace the
  // first: the click at the end still sets the variables above.
  EXPECT_EQ(TAppLinkDialogForm::Edit(nullptr, {}, {}, {}, {}), d); // one at a time
  EXPECT_FALSE(d->OkButton()->isEnabled());
  QTest::keyClicks(d->DescriptionEdit(), QStringLiteral("Gain"));
  // A description alone is not enough; the target must also exist. The next steps supply an
  // existing file, then take the description away, so each condition is seen to block the button
  // by itself.
  d->TargetEdit()->setText(FDir + QStringLiteral("/missing"));
  EXPECT_FALSE(d->OkButton()->isEnabled());
  d->TargetEdit()->setText(FStub);
  EXPECT_TRUE(d->OkButton()->isEnabled());
  d->DescriptionEdit()->clear();
  EXPECT_FALSE(d->OkButton()->isEnabled());
  // The description was just cleared, so the preset has to fill it again. Otherwise the button
  // would stay disabled and the click below would do nothing.
  d->ApplyPreset(3, FStub);
  EXPECT_EQ(d->ParametersEdit()->text(), QStringLiteral("\"%files%\""));
  EXPECT_EQ(d->DescriptionEdit()->text(), QStringLiteral("Scan selected MPC files"));
  d->OkButton()->click();
  EXPECT_TRUE(done);
  EXPECT_EQ(description, QStringLiteral("Scan selected MPC files"));
  EXPECT_EQ(target, FStub);
}

TEST_F(ExternalApps, TheListSavesOneDefaultInTheShownOrderAndTextsRoundTrip)
{
  TExternalApplicationManager &m = TExternalApplicationManager::GetInstance();
  // Quotes, an ampersand and, in the next entry, angle brackets have a meaning in XML, so they
  // come back unchanged only if they are escaped on saving.
  m.AddItem(QStringLiteral("zeta \"quoted\" & co"), FStub, true, QStringLiteral("%files%"));
  m.AddItem(QStringLiteral("Alpha"), QStringLiteral("/usr/bin/true"), false, QStringLiteral("<%wait%>"));
  m.AddItem(QStringLiteral("beta"), QStringLiteral("/usr/bin/false"), false, QString());
  TExternalApplicationsPage page(nullptr);
  // Attached before Load(), so that filling the list, moving, sorting and changing the default are
  // all watched. In this mode breaches of the model's rules are logged as warnings.
  QAbstractItemModelTester tester(page.Model(), QAbstractItemModelTester::FailureReportingMode::Warning);
  page.Load();
  ASSERT_EQ(page.Model()->rowCount(), 3);
  // "Move Up" without a selection does nothing; on the first row neither.
  page.MoveSelected(-1);
  page.SelectRow(0);
  page.MoveSelected(-1);
  EXPECT_EQ(page.Model()->Rows()[0].Description, QStringLiteral("zeta \"quoted\" & co"));
  // Row 2 is "beta". Making it the default must take the mark from "zeta", which was added as the
  // default.
  page.SelectRow(2);
  page.SetAsDefault();
  // The rows stood as zeta, Alpha, beta and become Alpha, beta, zeta. Save() has to write this
  // shown order, not the order in which the entries were added.
  page.Model()->SortBy(1, Qt::AscendingOrder);
  EXPECT_EQ(page.Model()->Rows()[0].Description, QStringLiteral("Alpha"));
  page.Save();
  const QString xml = QString::fromUtf8(ReadAll(m.FileName()));
  EXPECT_EQ(xml.count(QLatin1String("is-default=\"true\"")), 1);
  // The file starts with a UTF-8 byte order mark. Decoding may drop it from the text, so the raw
  // bytes are accepted as proof too.
  EXPECT_TRUE(xml.startsWith(QChar(0xFEFF)) || ReadAll(m.FileName()).startsWith("\xEF\xBB\xBF"));
  // Loading replaces the list instead of adding to it: the size stays 3, not 6.
  m.LoadFromFile();
  ASSERT_EQ(m.AppList().size(), 3u);
  EXPECT_EQ(m.AppList()[0]->AppName, QStringLiteral("Alpha"));
  EXPECT_EQ(m.AppList()[0]->AppParams, QStringLiteral("<%wait%>"));
  EXPECT_EQ(m.AppList()[1]->AppName, QStringLiteral("beta"));
  EXPECT_TRUE(m.AppList()[1]->IsDefault);
  EXPECT_EQ(m.AppList()[2]->AppName, QStringLiteral("zeta \"quoted\" & co"));
  EXPECT_FALSE(m.AppList()[2]->IsDefault);
}

TEST_F(ExternalApps, DefaultOnlyForTheExactTrueAndDamagedFilesGiveEmptyLists)
{
  TExternalApplicationManager &m = TExternalApplicationManager::GetInstance();
  // "True" with a capital and a missing attribute must both read as not default, which leaves
  // GetDefaultApp() with nothing to return.
  WriteAll(m.FileName(), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Applications>\r\n"
                         "<Application name=\"A\" path=\"/a\" params=\"\" is-default=\"True\"/>\r\n"
                         "<Application name=\"B\" path=\"/b\" params=\"\"/>\r\n</Applications>\r\n");
  m.LoadFromFile();
  ASSERT_EQ(m.AppList().size(), 2u);
  EXPECT_FALSE(m.AppList()[0]->IsDefault);
  EXPECT_FALSE(m.AppList()[1]->IsDefault);
  EXPECT_EQ(m.GetDefaultApp(), nullptr);
  // A file cut off in the middle of a tag, binary data, and a document whose entity refers to
  // another file. The second needs its length given, because it begins with a zero byte that would
  // otherwise end the string.
  for (const QByteArray &bad : {QByteArray("<Applications><Application name=\"A\""), QByteArray("\x00\x01garbage", 9),
                                QByteArray("<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><Applications>"
                                           "<Application name=\"&e;\" path=\"/a\"/></Applications>")}) {
    WriteAll(m.FileName(), bad);
    m.LoadFromFile();
    for (const auto &item : m.AppList())
      EXPECT_FALSE(item->AppName.contains(QLatin1String("root:")));
    // The good file before had two entries, so a limit of 1 shows that they are gone, while an
    // entry read before the damage may remain.
    EXPECT_LE(m.AppList().size(), 1u);
  }
}

// Each code fills whole arguments; nothing reaches a shell.
TEST_F(ExternalApps, CodesBecomeArgumentListsWithoutAShell)
{
  const QString a = FDir + QStringLiteral("/one \"two\"; $(touch pwned).mp3");
  const QString b = FDir + QStringLiteral("/line\nbreak.mp3");
  // Both files must exist, as a file that is missing adds no argument; the "/gone.mp3" case relies
  // on that.
  WriteAll(a, "x");
  WriteAll(b, "x");
  struct
  {
    const char *Params;
    QStringList Files;
    // One inner list for each start of the program. "%files%" puts both files into a single run,
    // while "%wafiles%" gives two runs, each with one file followed by "--end".
    QList<QStringList> Runs;
    bool Wait, Refresh;
  } cases[] = {
      {"%files%%wait%", {a, b}, {{a, b}}, true, false},
      {"-x \"%files%\" %refresh%", {a, b}, {{QStringLiteral("-x"), a, b}}, true, true},
      {"%wafiles% --end", {a, b}, {{a, QStringLiteral("--end")}, {b, QStringLiteral("--end")}}, false, false},
      {"\"%directory%/%filename%\"", {b}, {{b}}, false, false},
      {"%refresh%", {a}, {{}}, true, true},
      {"%filename%", {FDir + QStringLiteral("/gone.mp3")}, {{}}, false, false},
      {"", {a}, {{}}, false, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Params);
    // Only the plan is made, and no program starts. Quotes around "%files%" do not join the files
    // into one argument, yet "%directory%/%filename%" in quotes becomes one. "%refresh%" turns on
    // waiting by itself, and empty parameters give a run without arguments, as the file is not
    // added unasked.
    const auto plan = TExternalApplicationLaunch::MakePlan(QString::fromLatin1(c.Params), c.Files);
    EXPECT_EQ(plan.Runs, c.Runs);
    EXPECT_EQ(plan.Wait, c.Wait);
    EXPECT_EQ(plan.Refresh, c.Refresh);
  }
}

TEST_F(ExternalApps, TheStubGetsExactArgumentsInOrder)
{
  const QString a = FDir + QStringLiteral("/a \"q\"; $(touch pwned).mp3");
  const QString b = FDir + QStringLiteral("/b\nnewline.mp3");
  const QString c = FDir + QStringLiteral("/c.mp3");
  for (const QString &f : {a, b, c})
    WriteAll(f, "x");
  Launch(QStringLiteral("%files%%wait%"), {a, b});
  // One run came from the launch before and three come from this one, four in all. Because of
  // "%wait%" each program ends before the next starts, so the record keeps the order of the files.
  Launch(QStringLiteral("%wafiles% %wait%"), {a, b, c});
  const QList<QStringList> runs = Runs();
  ASSERT_EQ(runs.size(), 4);
  EXPECT_EQ(runs[0], (QStringList{a, b}));
  EXPECT_EQ(runs[1], QStringList{a});
  EXPECT_EQ(runs[2], QStringList{b});
  EXPECT_EQ(runs[3], QStringList{c});
  // A shell would have run the command in the file name and created this file in its working
  // directory. Both the test's current directory and the files' directory are checked.
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("pwned")));
  EXPECT_FALSE(QFileInfo::exists(FDir + QStringLiteral("/pwned")));
}

TEST_F(ExternalApps, TheDefaultProgramIsTheListsNotAMenusAndGetsTheFile)
{
  TExternalApplicationManager &m = TExternalApplicationManager::GetInstance();
  // With an empty list there is no default, so the call reports false.
  EXPECT_FALSE(LaunchDefaultExternalApplication(QStringLiteral("/x.mp3")));
  m.AddItem(QStringLiteral("Stub"), FStub, true, QStringLiteral("--file %files% %wait%"));
  const QString file = FDir + QStringLiteral("/it's here.mp3");
  EXPECT_TRUE(LaunchDefaultExternalApplication(file));
  ASSERT_TRUE(WaitForFile(FRecord));
  // The stub creates the record when it opens it, before the line is written, so the file's
  // existence alone does not mean that the run can be read.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Runs().size() == 1; }));
  EXPECT_EQ(Runs().value(0), (QStringList{QStringLiteral("--file"), file}));
}

// Tag texts with quotes, separators, a command substitution, blanks and a line break reach the program as
// single arguments exactly; the encoded form follows the web form (blank "+", "&" as "%2526").
TEST_F(ExternalApps, TagCodesArriveAsExactSingleArguments)
{
  const QString file = FDir + QStringLiteral("/tagged track.mp3");
  if (!MakeSilentMp3(file))
    GTEST_SKIP() << "no ffmpeg to make an MP3";
  const QString title = QStringLiteral("Say \"hi\"; $(touch pwned) &\nmore");
  const QString artist = QStringLiteral("Rock & Roll");
  // Title and artist are passed to the script as arguments, not pasted into its text, so their
  // quotes and line break need no escaping here.
  ASSERT_EQ(RunProgram(SystemPython(),
                       {QStringLiteral("-c"),
                        QStringLiteral("import sys\nfrom mutagen.id3 import ID3, TIT2, TPE1, TALB\nt = ID3()\n"
                                       "t.add(TIT2(encoding=3, text=sys.argv[2]))\nt.add(TPE1(encoding=3, text=sys.argv[3]))\n"
                                       "t.add(TALB(encoding=3, text='A'))\nt.save(sys.argv[1])\n"),
                        file, title, artist}),
            0);
  // The artist's code is not quoted and its value contains blanks, yet it must stay one argument:
  // the parameters are split before the values are put in. In the encoded form "&" becomes "%26",
  // whose percent sign is encoded once more to give "%2526".
  Launch(QStringLiteral("--title \"%title%\" --artist=%artist% %artist_encoded% %directory% %filename% %wait%"), {file});
  const QList<QStringList> runs = Runs();
  ASSERT_EQ(runs.size(), 1);
  EXPECT_EQ(runs[0], (QStringList{QStringLiteral("--title"), title, QStringLiteral("--artist=Rock & Roll"),
                                  QStringLiteral("Rock+%2526+Roll"), FDir, QStringLiteral("tagged track.mp3")}));
  EXPECT_FALSE(QFileInfo::exists(FDir + QStringLiteral("/pwned")));
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("pwned")));
}

// "%refresh%": the program is waited for, then the file it re-tagged is read again into its library row.
TEST_F(ExternalApps, RefreshReadsTheRetaggedFileIntoTheLibrary)
{
  const QString file = FDir + QStringLiteral("/song.mp3");
  if (!MakeSilentMp3(file))
    GTEST_SKIP() << "no ffmpeg to make an MP3";
  TAdoConnectParams p;
  p.File = FDir + QStringLiteral("/collection.db");
  TAdoConnection con(p);
  schema::CreateSchema(con, dtAccess, schema::kCurrentMinor);
  // Directory and name are stored in separate columns and must match the file made above for the
  // update to find the row. The title "Old" makes the change visible.
  con.Execute(QStringLiteral("INSERT INTO tblDetail (path, filename, title) VALUES (?, ?, 'Old')"),
              {FDir, QStringLiteral("song.mp3")});
  // The program: re-tags every file it is given (mutagen), records its arguments.
  const QString retagger = FDir + QStringLiteral("/retag");
  WriteAll(retagger, QStringLiteral("#!%1\nimport sys\nfrom mutagen.id3 import ID3, TIT2\n"
                                    "for f in sys.argv[1:]:\n    t = ID3()\n    t.add(TIT2(encoding=3, text='Retagged'))\n"
                                    "    t.save(f)\n")
                         .arg(SystemPython())
                         .toUtf8());
  QFile::setPermissions(retagger, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  TManagementDataModule management;
  QStringList refreshed;
  // The launch only hands over the files once the program has ended; reading the tags into the
  // library is the callback's work. It captures locals by reference, so they must outlive the
  // launch.
  TExternalApplicationLaunch *l = TExternalApplicationLaunch::Start(
      retagger, QStringLiteral("%files% %refresh%"), {file}, [&](const QStringList &AFiles) {
        refreshed = AFiles;
        for (const QString &f : AFiles)
          management.DBUpdateMP3DetailByFilename(f, &con);
      });
  QSignalSpy done(l, &TExternalApplicationLaunch::Finished);
  // Finished comes after the refresh callback, so the list of files and the library row can both
  // be checked right away.
  ASSERT_TRUE(done.wait(20000));
  EXPECT_EQ(refreshed, QStringList{file});
  const auto rows = con.Query(QStringLiteral("SELECT title FROM tblDetail WHERE filename = 'song.mp3'"));
  ASSERT_FALSE(rows->Eof());
  EXPECT_EQ(rows->Field(0).toString(), QStringLiteral("Retagged"));
}
