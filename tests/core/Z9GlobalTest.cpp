#include "foundation/Journal.h"
#include "core/settings/PasswordProtection.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/RegistryAccountManager.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "core/global/Z9Global.h"
#include "foundation/UserFolders.h"

#include "common/TestSupport.h"
#include "common/UrlRecorder.h"
#include "core/settings/PasswordProtectionTesting.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>
#include <QDeadlineTimer>

#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace tavrin {
namespace {

// Every test starts like a first run: empty XDG folders, empty hives, an empty system temporary folder.
class Z9GlobalTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FDir = test::MakeTempDir();
    // The variables have to point at the test's own folders before the hives are reloaded below,
    // or the hives would be looked for in the places used before. Each folder is named after its
    // variable, which is why SystemTemp() ends in "TMPDIR".
    for (const char *var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "TAVRIN_MACHINE_DIR", "TMPDIR"}) {
      const QString folder = FDir + QLatin1Char('/') + QLatin1String(var);
      QDir().mkpath(folder);
      qputenv(var, QFile::encodeName(folder));
    }
    SetSecretServiceAllowed(false);
    TRegistryHives::Instance().Reload();
  }
  // This also runs after a test that failed half-way or has already called Stop() itself, so
  // Stop() has to cope with a program that is no longer running.
  void TearDown() override { Stop(); }

  static void Start()
  {
    TRegTavrin::EnsureDataFiles();
    CreateGlo();
  }
  static void Stop()
  {
    // The journal goes first and the session last, because the global object hands out that same
    // session and should not outlive it.
    FreeJournal();
    FreeGlo();
    TTavrinSession::FreeInstance();
  }
  static void Restart()
  {
    Stop();
    // The hives are read again between stop and start, so the second start sees what reached the
    // files and not what was left in memory.
    TRegistryHives::Instance().Reload();
    Start();
  }
  static QByteArray UserHive()
  {
    // Values may still be waiting in memory, so they are written out before the file is read.
    TRegistryHives::Instance().Flush();
    return test::ReadAll(TRegistryHives::UserHivePath());
  }
  QString SystemTemp() const { return FDir + QStringLiteral("/TMPDIR/"); }

  QString FDir;
};

TEST_F(Z9GlobalTest, FirstStartBuildsTheSettingsAndARestartReadsThemBack)
{
  // The installation's machine-wide copy of the settings.
  {
    TRegistry m(HKEY_LOCAL_MACHINE);
    m.OpenKey(QStringLiteral("\\Software\\Corvalenti Software"), true);
    m.WriteString(QStringLiteral("InstallDir"), QStringLiteral("/opt/tavrin"));
    m.OpenKey(TRegTavrin::KeyPath(QStringLiteral("Preferences")), true);
    m.WriteString(QStringLiteral("MIB Template"), QStringLiteral("Dark"));
    m.WriteInteger(QStringLiteral("KVXRemotePort"), 9090);
  }
  TRegistryHives::Instance().Flush();
  Start();
  ASSERT_NE(Glo(), nullptr);
  // What the start-up manager does next: bring the user's key in step with the machine-wide one.
  ASSERT_TRUE(TRegistryAccountManager::MainKeyExists());
  // The first call finds a user without settings and answers true. After the restart below the
  // same call answers false, so the machine-wide values are not brought in a second time.
  EXPECT_TRUE(TRegistryAccountManager::ValidateCurrentAccount());
  Glo()->Reg()->SetDefaultTempPath();
  EXPECT_EQ(Glo()->Reg()->PREFS_MIBTemplate(), QStringLiteral("Dark"));
  EXPECT_EQ(Glo()->Reg()->KVXRemotePort(), 9090);
  EXPECT_EQ(Glo()->Session(), TTavrinSession::GetInstance());
  EXPECT_EQ(Glo()->PlayerLog(), QStringList{QStringLiteral("Ver: Build 1")});
  EXPECT_EQ(Glo()->TaggingLog(), QStringList{QStringLiteral("Ver: Build 1")});
  ASSERT_NE(Glo()->TM(), nullptr);
  EXPECT_EQ(&TTavrinTranslationEngine::GetInstance(), Glo()->TM());
  EXPECT_EQ(Glo()->MMDM(), nullptr);
  EXPECT_EQ(Glo()->PluginController(), nullptr);
  EXPECT_NE(Glo()->XPSortObj(), nullptr);

  // The session got its copies of the defaults.
  TRegTavrin &reg = *Glo()->Reg();
  TTavrinSession &s = *Glo()->Session();
  // Some session flags are worked out from a setting's number: player type 1 is the internal
  // player, browse mode 2 is offline, and XP sorting is on at 2.
  EXPECT_EQ(s.UsingInternalPlayer(), reg.PREFS_PlayerType() == 1);
  EXPECT_EQ(s.DBBrowseMode(), reg.DBE_BrowseMode());
  EXPECT_EQ(s.OfflineMode(), reg.DBE_BrowseMode() == 2);
  EXPECT_EQ(s.UseXPSorting(), reg.PREFS_UseXPSorting() == 2);
  EXPECT_EQ(s.CustField1(), reg.Custom1FieldName());
  EXPECT_EQ(s.DetailedLogging(), reg.PREFS_LogStartup());

  // Every setting, read as the program reads it, is stored now and reads back the same after a restart.
  QVariantList first;
  for (const TSettingRow &row : TRegTavrin::Catalogue())
    first << reg.ReadSetting(row);
  // Password rows, rows that are not plain, and the two values given machine-wide above are left
  // out, since their first reading need not be the default.
  for (const TSettingRow &row : TRegTavrin::Catalogue())
    if (row.Kind == TSettingKind::Plain && row.Type != TSettingType::Password &&
        QLatin1String(row.Name) != QLatin1String("PREFS_MIBTemplate") && QLatin1String(row.Name) != QLatin1String("KVXRemotePort")) {
      // The row's position is its address less the start of the table, so the loop must go by
      // reference over the table itself and not over copies. A byte setting keeps just the low
      // eight bits of its default: a default of -1 would be read back as 255.
      const QVariant def = row.Default();
      EXPECT_EQ(first.at(&row - TRegTavrin::Catalogue().data()),
                row.Type == TSettingType::Byte ? QVariant(def.toInt() & 0xff) : def)
          << row.Name;
    }
  // Kept for the comparison at the end: a second start that reads all the settings again must
  // leave the user's hive the same byte for byte.
  const QByteArray hive = UserHive();
  EXPECT_FALSE(hive.isEmpty());

  Restart();
  EXPECT_FALSE(TRegistryAccountManager::ValidateCurrentAccount()); // the user's settings exist now
  qsizetype i = 0;
  for (const TSettingRow &row : TRegTavrin::Catalogue())
    EXPECT_EQ(Glo()->Reg()->ReadSetting(row), first.at(i++)) << row.Name;
  EXPECT_EQ(UserHive(), hive);
}

TEST_F(Z9GlobalTest, SessionCopiesOfSettings)
{
  {
    // These values are written before the global object exists, because the start is what copies
    // them to the session. The block ends the life of this separate TRegTavrin before Start()
    // makes the program's own.
    TRegTavrin reg;
    reg.SetPREFS_PlayerType(4);
    reg.SetDBE_BrowseMode(2);
    reg.SetDTE_ExtPicApp(QStringLiteral("/usr/bin/gimp"));
    reg.SetDTE_UseExtPicApp(false);
    reg.SetPREFS_LogStartup(true);
    reg.SetPREFS_UseXPSorting(1);
    reg.SetCustom3FieldName(QStringLiteral("Mood 2"));
    reg.SetCustom5FieldMap(QStringLiteral("TXXX:M2"));
    reg.SetAlbumBrowserSortPaintExclusions(QStringLiteral("The\r\nDie"));
    reg.SetPREFS_ThumbnailModeSize(96);
    reg.SetPictures_TagsMode(2);
  }
  Start();
  const TTavrinSession &s = *Glo()->Session();
  EXPECT_FALSE(s.UsingInternalPlayer());
  EXPECT_TRUE(s.OfflineMode());
  EXPECT_EQ(s.DBBrowseMode(), 2);
  // The path is stored, but the switch for it is off, so the session holds an empty path. Its
  // readers need to look at the path alone.
  EXPECT_EQ(s.ExternalPictureEditApplication(), QString());
  EXPECT_TRUE(s.DetailedLogging());
  EXPECT_FALSE(s.UseXPSorting());
  EXPECT_EQ(s.CustField3(), QStringLiteral("Mood 2"));
  EXPECT_EQ(s.CustField5Map(), QStringLiteral("TXXX:M2"));
  // The setting is one text with line breaks, and the session holds it as a list: "The\r\nDie"
  // becomes two entries.
  EXPECT_EQ(s.AlbumSortPaintExclusions(), (QStringList{QStringLiteral("The"), QStringLiteral("Die")}));
  EXPECT_EQ(s.ThumbnailModeSize(), 96);
  EXPECT_EQ(s.Pictures_TagMode(), potExtractToAlbumFolder);
  // Player type 4 in the settings does not raise this flag. It takes a player object, handed over
  // with the third argument true.
  EXPECT_FALSE(s.WinampInUse());
  // The flags follow the player object handed over, not the player type setting.
  Glo()->Reg()->SetPREFS_PlayerType(4);
  // The third argument says true, but without a player object it has no effect and both flags stay
  // down.
  Glo()->SetPlayer(nullptr, false, true);
  EXPECT_FALSE(s.WinampInUse());
  EXPECT_FALSE(s.UsingInternalPlayer());
  QObject standIn; // only stored, never used
  Glo()->SetPlayer(&standIn, true, false);
  EXPECT_TRUE(s.UsingInternalPlayer());
  EXPECT_FALSE(s.WinampInUse());
  Glo()->SetPlayer(nullptr);
}

// Settings changed after the start reach the session's readers once they are applied, and only then; what a
// handed-over player says stays.
TEST_F(Z9GlobalTest, AppliedSettingsReachTheSessionsReaders)
{
  Start();
  TRegTavrin &reg = *Glo()->Reg();
  const TTavrinSession &s = *Glo()->Session();
  const TTavrinTranslationEngine &texts = TTavrinTranslationEngine::GetInstance();
  reg.SetCustom1FieldName(QStringLiteral("Mood"));
  reg.SetPREFS_PadSize(4096);
  reg.SetDBE_BrowseMode(2);
  reg.SetDTE_ExtPicApp(QStringLiteral("/usr/bin/gimp"));
  reg.SetDTE_UseExtPicApp(true);
  // This setting alone would mean the internal player. It is set to contradict the player handed
  // over below, whose flags must win when the settings are applied.
  reg.SetPREFS_PlayerType(1);
  // Text 83 shows the name of the first custom field once the settings are applied. Until then
  // neither the translated texts nor the session notice what was written.
  EXPECT_NE(texts.AFEDBEString(83), QStringLiteral("Mood"));
  EXPECT_FALSE(s.OfflineMode());

  QObject standIn; // only stored, never used
  Glo()->SetPlayer(&standIn, false, true);
  Glo()->ApplySettingsToSession();
  EXPECT_EQ(texts.AFEDBEString(83), QStringLiteral("Mood"));
  EXPECT_EQ(s.PaddingSize(), 4096);
  EXPECT_TRUE(s.OfflineMode());
  EXPECT_EQ(s.DBBrowseMode(), 2);
  EXPECT_EQ(s.ExternalPictureEditApplication(), QStringLiteral("/usr/bin/gimp"));
  EXPECT_FALSE(s.UsingInternalPlayer());
  EXPECT_TRUE(s.WinampInUse());
  Glo()->SetPlayer(nullptr);
}

TEST_F(Z9GlobalTest, PrivateTemporaryFolderAndItsCleanup)
{
  // Something else already holds the name the program would take in the system's temporary folder.
  const QString taken = SystemTemp() + QStringLiteral("tavrin-%1").arg(geteuid());
  const QString elsewhere = test::MakeTempDir(QStringLiteral("elsewhere"));
  ASSERT_TRUE(QFile::link(elsewhere, taken));
  test::WriteAll(elsewhere + QStringLiteral("/precious.jpg"), "keep");

  Start();
  const QString temp = Glo()->GetTempPath();
  EXPECT_TRUE(temp.startsWith(SystemTemp() + QStringLiteral("tavrin-"))) << temp.toStdString();
  EXPECT_TRUE(temp.endsWith(QLatin1Char('/')));
  // Canonical paths have their links resolved, so a different name that still led to the other
  // folder would be noticed.
  EXPECT_NE(QFileInfo(temp).canonicalFilePath(), QFileInfo(elsewhere).canonicalFilePath());
  struct stat st{};
  // lstat() reports on a link itself and not on its target. With a closing slash the link would be
  // followed after all, so the slash is cut off first.
  ASSERT_EQ(lstat(QFile::encodeName(temp.chopped(1)).constData(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // The system's temporary folder is shared by all users of the machine, so the program's own
  // folder in it is open to its owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // The one answer to "where do temporary files go" (tool lists' tag caches, pictures, reports) is this folder.
  EXPECT_EQ(TempFolder(), temp);
  // The global object carries the name helpers.
  Glo()->InitializeDB();
  EXPECT_EQ(Glo()->DBToAlbum(Glo()->AlbumToDB(QString())), QString());

  // Pictures are recognised by their extension in any case, as "b.JPEG" shows. Lyrics need the
  // leading "~" too: "~f.L3" goes and "g.L3" stays. The general clean-up also takes hidden files
  // and files without an extension.
  const struct {
    const char *name;
    bool pictures, lyrics, all; // deleted by CleanupPictureFiles, CleanupLyricFiles, CleanupTemporaryFiles
  } rows[] = {
      {"a.jpg", true, false, true},   {"b.JPEG", true, false, true},  {"c.png", true, false, true},
      {"d.gif", true, false, true},   {"e.bmp", true, false, true},   {"~f.L3", false, true, true},
      {"g.L3", false, false, true},   {"h.ID32", false, false, true}, {".hidden", false, false, true},
      {"noext", false, false, true},
  };
  // The files are made again before each clean-up, so the result of one does not depend on what an
  // earlier one removed.
  const auto fill = [&] {
    for (const auto &r : rows)
      test::WriteAll(temp + QLatin1String(r.name), "x");
  };
  // Outside the program's folder nothing is touched: the system's folder, sub-folders, what links point at.
  const QStringList untouched{SystemTemp() + QStringLiteral("other.jpg"), SystemTemp() + QStringLiteral("x.txt"),
                              temp + QStringLiteral("sub/inner.jpg"), elsewhere + QStringLiteral("/precious.jpg")};
  QDir().mkpath(temp + QStringLiteral("sub"));
  for (const QString &f : untouched)
    test::WriteAll(f, "keep");
  ASSERT_TRUE(QFile::link(elsewhere + QStringLiteral("/precious.jpg"), temp + QStringLiteral("link.jpg")));

  fill();
  Glo()->CleanupPictureFiles();
  for (const auto &r : rows)
    EXPECT_EQ(QFile::exists(temp + QLatin1String(r.name)), !r.pictures) << r.name;
  fill();
  Glo()->CleanupLyricFiles();
  for (const auto &r : rows)
    EXPECT_EQ(QFile::exists(temp + QLatin1String(r.name)), !r.lyrics) << r.name;
  fill();
  Glo()->CleanupTemporaryFiles();
  for (const auto &r : rows)
    EXPECT_EQ(QFile::exists(temp + QLatin1String(r.name)), !r.all) << r.name;
  for (const QString &f : untouched)
    EXPECT_TRUE(QFile::exists(f)) << f.toStdString();
  // isSymLink() is true even for a link whose target is missing, so this shows that the link
  // itself was deleted. Its target is among the untouched files checked above.
  EXPECT_FALSE(QFileInfo(temp + QStringLiteral("link.jpg")).isSymLink());

  // With the name free, the program's folder is "tavrin-<uid>", and a restart takes it again.
  QFile::remove(taken);
  Restart();
  EXPECT_EQ(Glo()->GetTempPath(), taken + QLatin1Char('/'));
  Restart();
  EXPECT_EQ(Glo()->GetTempPath(), taken + QLatin1Char('/'));
}

TEST_F(Z9GlobalTest, TemporaryFileNames)
{
  Start();
  const QString temp = Glo()->GetTempPath();
  const QString a = Glo()->GetUniqueID32Filename(), b = Glo()->GetUniqueID32Filename();
  EXPECT_NE(a, b);
  static const QRegularExpression guid(QStringLiteral(R"(^\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\}$)"));
  // The checks after the loop pick rows 4 and 5 by position, so new rows belong at the end of the
  // table.
  const struct {
    QString name;
    const char *suffix;
  } rows[] = {{a, ".ID32"},
              {b, ".ID32"},
              {Glo()->GetUniqueID31Filename(), ".ID31"},
              {Glo()->GetUniqueLyrics3Filename(), ".L32"},
              {Glo()->GetUniquePictureFilename(QStringLiteral("png"), QStringLiteral("cover_")), ".png"},
              {Glo()->GetMIBEditFilename(), ".html"}};
  for (const auto &r : rows) {
    // Comparing the parent folder, and not just the start of the name, shows that the file lies
    // directly in the temporary folder and not in a folder below it.
    EXPECT_EQ(QFileInfo(r.name).path() + QLatin1Char('/'), temp) << r.name.toStdString();
    EXPECT_TRUE(r.name.endsWith(QLatin1String(r.suffix))) << r.name.toStdString();
  }
  EXPECT_TRUE(QFileInfo(rows[4].name).fileName().startsWith(QStringLiteral("cover_{")));
  EXPECT_TRUE(QFileInfo(rows[5].name).fileName().startsWith(QStringLiteral("mibedit_{")));
  EXPECT_TRUE(guid.match(TZ9Global::NewGUIDString()).hasMatch());
  EXPECT_EQ(Glo()->ActiveQuery(), temp + QStringLiteral("ActiveQuery.xml"));
  // A prefix from outside cannot lead out of the folder.
  EXPECT_EQ(QFileInfo(Glo()->GetUniquePictureFilename(QStringLiteral("jpg"), QStringLiteral("../../x"))).path() +
                QLatin1Char('/'),
            temp);
}

TEST_F(Z9GlobalTest, UserAndTemplateFolders)
{
  Start();
  const QString base = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Corvalenti Software/Tavrin 7/");
  EXPECT_EQ(Glo()->GetLogsFolder(), base + QStringLiteral("Logs/"));
  EXPECT_EQ(Glo()->GetLogsFolder(), GetLogFolder());
  EXPECT_EQ(Glo()->GetRecentDBFile(), Glo()->GetDataFolder() + QStringLiteral("recent-databases.xml"));
  EXPECT_EQ(Glo()->GetContentManagerFile(), Glo()->GetDataFolder() + QStringLiteral("ContentCache.xml"));
  // Unlike the logs folder, this path comes without a closing slash, so a caller has to add one
  // before a file name.
  EXPECT_EQ(Glo()->GetAlbumPicturesCachePath(), base + QStringLiteral("Album Pictures"));
  EXPECT_TRUE(QFileInfo(base + QStringLiteral("Album Pictures")).isDir());

  const QString root = Glo()->GetTemplateRoot();
  EXPECT_TRUE(root.endsWith(QLatin1Char('/')));
  const struct {
    // Pointers to the getters let one loop call them all. The expected names keep the closing
    // slash where the getter gives one: "Reports" and "Report Wizard Resources" come without it.
    QString (TZ9Global::*getter)() const;
    const char *folder;
  } rows[] = {
      {&TZ9Global::GetAlbumBrowserTemplatesPath, "Album Browser/"},
      {&TZ9Global::GetSubtracksTemplatesPath, "Subtracks/"},
      {&TZ9Global::GetTagEditorTemplatesPath, "Tag Editor/"},
      {&TZ9Global::GetReportWizardTemplatesPath, "Report Wizard/"},
      {&TZ9Global::GetReportWizardResourcesTemplatePath, "Report Wizard Resources"},
      {&TZ9Global::GetReportsPath, "Reports"},
      {&TZ9Global::GetCDRipperPath, "CDRipper/"},
      {&TZ9Global::GetSmartPlaylistsTemplatePath, "Smart Playlists/"},
      {&TZ9Global::GetAdvancedQueriesTemplatePath, "Advanced Searches/"},
      {&TZ9Global::GetColumnsTemplatePath, "Columns/"},
      {&TZ9Global::GetCoverflowTemplatesPath, "Coverflow/"},
      {&TZ9Global::GetCustomItemsTemplatePath, "Custom Items Wizard/"},
      {&TZ9Global::GetFileRenameWizardTemplatePath, "File Rename Wizard/"},
      {&TZ9Global::GetDeviceSyncTemplatePath, "Device Sync/"},
      {&TZ9Global::GetAudioCDTemplatePath, "Audio CD/"},
      {&TZ9Global::GetTrackDownloadPath, "TrackDownload/"},
      {&TZ9Global::GetTrackListTemplatePath, "Tracks Editor/"},
      {&TZ9Global::GetActionManagerTemplatePath, "Action Manager/"},
      {&TZ9Global::GetSummaryTemplatePath, "Summary/"},
      {&TZ9Global::GetNowPlayingTemplatePath, "Now Playing/"},
      {&TZ9Global::GetMiBSkinsTemplatePath, "ZeV Urude/"},
      {&TZ9Global::GetMP3ATemplatePath, "MP3 Analyzer/"},
      {&TZ9Global::GetFN2TTemplatePath, "Filename To Tag/"},
      {&TZ9Global::GetFN2TTEPath, "FN2T/"},
  };
  for (const auto &r : rows) {
    // Deleting the whole template root: asking for any folder brings all of them back.
    ASSERT_TRUE(QDir(root).removeRecursively());
    EXPECT_EQ((Glo()->*r.getter)(), root + QLatin1String(r.folder));
    for (const QString &kind : TRegTavrin::TemplateKindFolders())
      EXPECT_TRUE(QFileInfo(root + kind).isDir()) << r.folder << " -> " << kind.toStdString();
  }
  EXPECT_EQ(Glo()->GetExtractDataTemplateFile(), root + QStringLiteral("FN2T/ExtractDataTemplates.xml"));
  EXPECT_EQ(Glo()->GetActiveMiBSkinTemplatePath(), root + QStringLiteral("ZeV Urude/") + Glo()->Reg()->PREFS_MIBTemplate() + QLatin1Char('/'));

  // A configured folder for extracted pictures counts only while it exists (the setting makes it when it can).
  const QString pictures = test::MakeTempDir(QStringLiteral("pics"));
  Glo()->Reg()->SetPREFS_ExtractedPicturesPath(pictures);
  EXPECT_EQ(Glo()->GetExtractedPicturesPath().toStdString(), pictures.toStdString());
  // A plain file now stands where the next path needs a folder. That path can be created by
  // nobody, whatever their rights, so the getter has to fall back to the user's pictures folder.
  test::WriteAll(pictures + QStringLiteral("/file"), "x");
  Glo()->Reg()->SetPREFS_ExtractedPicturesPath(pictures + QStringLiteral("/file/cannot-be-a-folder"));
  EXPECT_EQ(Glo()->GetExtractedPicturesPath().toStdString(), TRegTavrin::GetMyPicturesPath().toStdString());
}

TEST_F(Z9GlobalTest, Launching)
{
  Start();
  test::UrlRecorder desktop;
  // The recorder takes over these kinds of address, so nothing is opened on the machine that runs
  // the tests. It is a local object, hence the handlers are withdrawn again at the end.
  for (const char *scheme : {"http", "https", "file"})
    QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &desktop, "Open");

  // A web address, even in capitals, opens as an address and its parameters are dropped.
  EXPECT_TRUE(TZ9Global::ExecuteDocument(QStringLiteral("HTTP://EXAMPLE.ORG/Page"), QStringLiteral("--x")));
  const QString folder = test::MakeTempDir();
  EXPECT_TRUE(TZ9Global::ExecuteDocument(folder + QStringLiteral("/notes.txt")));
  EXPECT_TRUE(TZ9Global::ExploreFolder(folder));
  EXPECT_TRUE(TZ9Global::ExecuteWebHelp(42));
  // The recorder keeps the addresses in the order of the calls: web page, document, folder, help
  // topic. The indexes below rely on all four being there, so a wrong count ends the test here.
  ASSERT_EQ(desktop.Urls.size(), 4);
  // QUrl turns the host into lower case, so the address given in capitals reads "example.org"
  // here.
  EXPECT_EQ(desktop.Urls[0].host(), QStringLiteral("example.org"));
  EXPECT_EQ(desktop.Urls[0].query(), QString());
  EXPECT_EQ(desktop.Urls[1].toLocalFile(), folder + QStringLiteral("/notes.txt"));
  EXPECT_EQ(desktop.Urls[2].toLocalFile(), folder);
  EXPECT_EQ(desktop.Urls[3].toString(), TZ9Global::GetBaseURL() + QStringLiteral("/help-and-tutorials/?toc-id=42"));

  // A program gets the parameters as its arguments, with no shell in between.
  const QString script = folder + QStringLiteral("/record.sh");
  // The list is written aside and renamed into place, so it is complete once it is there.
  test::WriteAll(script, "#!/bin/sh\nd=\"$(dirname \"$0\")\"\n"
                         "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$d/args.part\"\n"
                         "mv \"$d/args.part\" \"$d/args.txt\"\n");
  // Without the owner's right to execute it, the system would refuse to start the script.
  QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
  EXPECT_TRUE(TZ9Global::ExecuteDocument(script, QStringLiteral("one \"two words\" ;rm")));
  ASSERT_TRUE(test::WaitForFile(folder + QStringLiteral("/args.txt")));
  // The quotes hold two words together and are then dropped, and ";rm" arrives as ordinary text,
  // so there are three arguments. A shell would have ended the command at the semicolon.
  EXPECT_EQ(test::ReadAll(folder + QStringLiteral("/args.txt")), QByteArray("one\ntwo words\n;rm\n"));

  // The external picture editor gets the picture's name as one argument.
  QFile::remove(folder + QStringLiteral("/args.txt"));
  Glo()->Session()->SetExternalPictureEditApplication(script);
  // The name has a space, a dollar sign and brackets: a shell would split it in two and try to run
  // x as a command.
  const QString picture = folder + QStringLiteral("/my cover $(x).jpg");
  EXPECT_TRUE(Glo()->EditPicture(picture));
  ASSERT_TRUE(test::WaitForFile(folder + QStringLiteral("/args.txt")));
  EXPECT_EQ(test::ReadAll(folder + QStringLiteral("/args.txt")), picture.toUtf8() + "\n");
  // With an editor that does not exist, the picture goes to the desktop's own opener and the call
  // still succeeds. The recorded addresses are cleared so that the count below covers this call
  // alone.
  Glo()->Session()->SetExternalPictureEditApplication(folder + QStringLiteral("/missing"));
  desktop.Urls.clear();
  EXPECT_TRUE(Glo()->EditPicture(picture));
  ASSERT_EQ(desktop.Urls.size(), 1);
  EXPECT_EQ(desktop.Urls[0].toLocalFile(), picture);
  for (const char *scheme : {"http", "https", "file"})
    QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

TEST_F(Z9GlobalTest, PlayerAndTaggingLogs)
{
  Start();
  TZ9Global &g = *Glo();
  g.Session()->SetDetailedLogging(false);
  g.AddToPlayerLog(QStringLiteral("ignored"));
  g.AddToTaggingLog(QStringLiteral("ignored"));
  // The one line is the version line that both logs begin with, so the entries made while detailed
  // logging was off were dropped.
  EXPECT_EQ(g.PlayerLog().size(), 1);
  EXPECT_EQ(g.TaggingLog().size(), 1);

  g.Session()->SetDetailedLogging(true);
  const QString playerFile = g.GetLogsFolder() + QStringLiteral("Playerlog.txt");
  g.AddToPlayerLog(QStringLiteral("first"));
  g.SavePlayerLog(); // only the "Ver: " line and one entry: nothing is written
  EXPECT_FALSE(QFile::exists(playerFile));
  g.AddToPlayerLog(QStringLiteral("second"));
  // The save that wrote nothing kept its entry, so the file now holds three lines: the version,
  // "first" and "second".
  g.SavePlayerLog();
  const QStringList lines = QString::fromUtf8(test::ReadAll(playerFile)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], QStringLiteral("Ver: Build 1"));
  EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\[.+\]second$)")).match(lines[2]).hasMatch()) << lines[2].toStdString();
  g.ClearPlayerLog();
  EXPECT_EQ(g.PlayerLog(), QStringList{QStringLiteral("Ver: Build 1")});

  // A tagging entry is in its file as soon as the call returns, while the player log waits for
  // SavePlayerLog().
  g.AddToTaggingLog(QStringLiteral("tagged a.mp3"));
  EXPECT_TRUE(test::ReadAll(g.GetLogsFolder() + QStringLiteral("taggingLog.txt")).contains("tagged a.mp3"));
}

TEST_F(Z9GlobalTest, InitializeDBFillsThePlaceholdersFromTheTranslation)
{
  Start();
  // The start alone leaves the placeholders empty; InitializeDB() is what fills them.
  EXPECT_EQ(Glo()->EmptyAlbum(), QString());
  const QString native = FDir + QStringLiteral("/native.xml");
  QString strings;
  // The six texts stand in the order of the getters read below: album, artist, genre, mood,
  // situation and various artists. Each contains its own number, so two that were swapped would
  // show.
  for (int i = 140; i <= 145; ++i)
    strings += QStringLiteral("<s index=\"%1\">text %1</s>").arg(i);
  test::WriteAll(native, (QStringLiteral("<project><categories><c name=\"Misc Strings\">") + strings +
                          QStringLiteral("</c></categories></project>"))
                             .toUtf8());
  // The translation has to be loaded before InitializeDB(), which takes the placeholder texts from
  // the engine at that moment.
  Glo()->TM()->LoadTranslation(native, QString());
  Glo()->InitializeDB();
  const QStringList got{Glo()->EmptyAlbum(),     Glo()->EmptyArtist(), Glo()->EmptyGenre(),
                        Glo()->EmptyMood(),      Glo()->EmptySituation(), Glo()->VariousArtists()};
  EXPECT_EQ(got, (QStringList{QStringLiteral("text 140"), QStringLiteral("text 141"), QStringLiteral("text 142"),
                              QStringLiteral("text 143"), QStringLiteral("text 144"), QStringLiteral("text 145")}));
  Stop();
  // Once the global object is gone, lookups answer empty instead of reaching a freed engine.
  EXPECT_EQ(TTavrinTranslationEngine::GetInstance().MiscString(140), QString());
}

TEST_F(Z9GlobalTest, EventManagersSwitchTogether)
{
  Start();
  Glo()->DisableEventManagers();
  EXPECT_FALSE(ApplicationEventManager().Enabled());
  EXPECT_FALSE(BrowserEventManager().Enabled());
  EXPECT_FALSE(MIBEventManager().Enabled());
  // The managers are reached through functions of their own and not through the global object, so
  // switching them on again also leaves them usable for whatever runs next.
  Glo()->EnableEventManagers();
  EXPECT_TRUE(ApplicationEventManager().Enabled() && BrowserEventManager().Enabled() && MIBEventManager().Enabled());
}

TEST_F(Z9GlobalTest, NoPasswordReachesAHiveTheJournalOrALog)
{
  // The letter "ä" is one byte in Latin-1 and two in UTF-8, so the files are searched below for
  // both forms of each password.
  const QString lastfm = QStringLiteral("lf-Pässword-1"), twitter = QStringLiteral("tw-secret-2"),
                proxy = QStringLiteral("px-secret-3");
  {
    TRegTavrin reg;
    reg.SetPREFS_LastFMPassword(lastfm);
    reg.SetPREFS_TwitterPassword(twitter);
    reg.SetPREFS_ProxyPwd(proxy);
    // This turns detailed logging on at the start. Without it the player and tagging logs would
    // drop the entries, and there would be nothing to search.
    reg.SetPREFS_LogStartup(true);
  }
  Start();
  // The session itself holds the passwords as they are, because they are needed for logging in.
  // The rule tested here is about what reaches the disc.
  EXPECT_EQ(Glo()->Session()->LastFMPassword(), lastfm);
  EXPECT_EQ(Glo()->Session()->ProxyPassword(), proxy);
  CreateJournal(Glo()->Session()->DetailedLogging(), Glo()->Session()->LogString);
  // The name is noted now because the journal object is gone by the time its file is read.
  const QString journal = Journal()->FileName();
  // Even a careless caller that logs a password does not put it in clear on disc.
  for (const QString &pw : {lastfm, twitter, proxy}) {
    Glo()->AddToLog(QStringLiteral("login with ") + pw);
    Glo()->AddToLog(QStringLiteral("detail ") + pw, true, true);
    Glo()->AddToPlayerLog(QStringLiteral("player ") + pw);
    Glo()->AddToTaggingLog(QStringLiteral("tagging ") + pw);
  }
  // The player log reaches its file just through this call, and the journal is closed next so that
  // its file is complete before it is read.
  Glo()->SavePlayerLog();
  FreeJournal();
  const QByteArray files[] = {UserHive(), test::ReadAll(journal),
                              test::ReadAll(Glo()->GetLogsFolder() + QStringLiteral("Playerlog.txt")),
                              test::ReadAll(Glo()->GetLogsFolder() + QStringLiteral("taggingLog.txt"))};
  for (const QByteArray &content : files) {
    // An empty file would pass the search without proving anything, so each file must have some
    // content first.
    EXPECT_FALSE(content.isEmpty());
    for (const QString &pw : {lastfm, twitter, proxy}) {
      EXPECT_FALSE(content.contains(pw.toUtf8()));
      EXPECT_FALSE(content.contains(pw.toLatin1()));
    }
  }
  // The entry is still written, with stars in place of the password, so the searches above did not
  // succeed merely because the line was left out.
  EXPECT_TRUE(test::ReadAll(journal).contains("login with ********"));
}

TEST_F(Z9GlobalTest, EightThreadsShareSettingsAndJournal)
{
  Start();
  CreateJournal(false);
  const QString journal = Journal()->FileName();
  constexpr int kThreads = 8, kRounds = 150;
  const QString key = TRegTavrin::KeyPath(QStringLiteral("Preferences\\Threads"));
  std::vector<std::thread> threads;
  std::atomic<int> mismatches{0};
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      // Each thread has its own value under the shared key. What it reads back must be what it has
      // just written, and a mismatch can come only from threads disturbing each other, not from
      // one rightly overwriting another.
      const QString name = QStringLiteral("Counter%1").arg(t);
      for (int i = 1; i <= kRounds; ++i) {
        Glo()->Reg()->WriteIntegerValue(key, name, i);
        if (Glo()->Reg()->ReadIntegerDef(key, name, -1) != i)
          mismatches.fetch_add(1);
        (void)Glo()->Reg()->PREFS_PlayerType(); // a catalogue read among the writes
        // The 120 filler characters make the line long, so that two threads writing at once
        // without a lock would be likely to mix their text.
        Glo()->AddToLog(QStringLiteral("thread %1 round %2 %3").arg(t).arg(i).arg(QString(120, QLatin1Char('='))));
      }
    });
  // The threads use this function's local variables by reference, so they have to end before the
  // counter is read or the function returns.
  for (auto &t : threads)
    t.join();
  EXPECT_EQ(mismatches.load(), 0);
  FreeJournal();

  // No lost writes: every thread's last value is there, also after a restart.
  Restart();
  for (int t = 0; t < kThreads; ++t)
    EXPECT_EQ(Glo()->Reg()->ReadIntegerDef(key, QStringLiteral("Counter%1").arg(t), -1), kRounds);

  // No torn lines: every line is whole and every line written is there once.
  const QStringList lines = QString::fromUtf8(test::ReadAll(journal)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  // The pattern is tied to the text written above: it wants exactly 120 filler characters at the
  // end, and one digit for the thread, so kThreads must not go above 10.
  static const QRegularExpression line(QStringLiteral(R"(^\[[-\d: ]{19}\]\[Info   \] thread (\d) round (\d+) ={120}$)"));
  QSet<QString> seen;
  for (const QString &l : lines) {
    // A line that does not match has to be one of the program's own entries. Half a line, or two
    // run together, would normally match neither and fail with its text shown.
    const auto m = line.match(l);
    if (m.hasMatch())
      seen.insert(m.captured(1) + QLatin1Char('/') + m.captured(2));
    else
      EXPECT_TRUE(l.contains(QStringLiteral("[Start  ]")) || l.contains(QStringLiteral("MTPData")) ||
                  l.contains(QStringLiteral("[System ]")))
          << l.toStdString();
  }
  // 8 threads with 150 rounds make 1200 different pairs of thread and round, so a single lost line
  // brings the count down.
  EXPECT_EQ(seen.size(), kThreads * kRounds);
}

} // namespace
} // namespace tavrin


namespace tavrin {
namespace {

// Stand-ins for the later subsystems' services; each notes its making and freeing in one shared log.
struct TServiceLog {
  QStringList Lines;
};
// One template serves for several service interfaces by deriving from whichever it is given. The
// log is borrowed and must outlive the service, because the destructor still writes to it. The
// services are held as pointers to their interface, and the overriding destructor makes sure that
// freeing them gets here.
template <typename Interface>
struct TLoggedService : Interface {
  TLoggedService(TServiceLog *log, QString name) : FLog(log), FName(std::move(name)) { FLog->Lines << FName; }
  ~TLoggedService() override { FLog->Lines << QStringLiteral("~") + FName; }
  TServiceLog *FLog;
  QString FName;
};
struct TFakePLS : TLoggedService<IPLSDataModule> {
  using TLoggedService::TLoggedService;
  // The fixed answers differ for next and previous, so the test can tell that the global object
  // passes each question to the right method.
  QString GetNextFilename() override { return QStringLiteral("/m/next.mp3"); }
  QString GetPreviousFilename() override { return QStringLiteral("/m/previous.mp3"); }
};
struct TFakePlugins : TLoggedService<IPluginController> {
  using TLoggedService::TLoggedService;
  void EnsurePlugins() override {}
  QStringList GetAllPluginsSupporting(int) override { return {}; }
  QStringList GetSelectedPluginsAsText(int) override { return {}; }
  int GetPluginIndexByName(const QString &) override { return -1; }
  int CachedCount() override { return 0; }
  int GetPluginType(int) override { return 0; }
  QString GetPluginCaption(int) override { return QString(); }
  QString GetPluginSupportString(int) override { return QString(); }
  bool CanConfigure(int) override { return false; }
  void Configure(int) override {}
};
struct TFakeImporter : TLoggedService<IZQImportManager> {
  using TLoggedService::TLoggedService;
  // The call is noted in the same log as the making and freeing, which shows that the importers
  // are read after the manager has been made.
  void ReadImporters() override { FLog->Lines << QStringLiteral("ReadImporters"); }
  int Count() const override { return 0; }
  QString ImporterName(int) const override { return QString(); }
  QString ImporterFile(int) const override { return QString(); }
};

// Makes each service as a logged stand-in and notes the plug-in folder it is given.
class TLoggedServiceFactory : public TZ9GlobalServiceFactory
{
public:
  // Both pointers are borrowed from the test. They must stay valid for as long as the factory is
  // registered, and the log also for as long as a service it made is alive.
  TLoggedServiceFactory(TServiceLog *ALog, QString *APluginFolder) : FLog(ALog), FPluginFolder(APluginFolder) {}
  std::unique_ptr<IManagementDataModule> CreateManagementDataModule() override
  {
    return std::make_unique<TLoggedService<IManagementDataModule>>(FLog, "MM");
  }
  std::unique_ptr<IAlbumDetailUpdateDataModule> CreateAlbumDetailUpdateDataModule() override
  {
    return std::make_unique<TLoggedService<IAlbumDetailUpdateDataModule>>(FLog, "ADU");
  }
  std::unique_ptr<IPLSDataModule> CreatePLSDataModule() override { return std::make_unique<TFakePLS>(FLog, "PLS"); }
  std::unique_ptr<IMIBDataModule> CreateMIBDataModule() override
  {
    return std::make_unique<TLoggedService<IMIBDataModule>>(FLog, "MIB");
  }
  std::unique_ptr<IPluginController> CreatePluginController(const QString &AFolder) override
  {
    *FPluginFolder = AFolder;
    return std::make_unique<TFakePlugins>(FLog, "Plugins");
  }
  std::unique_ptr<IZQImportManager> CreateImportManager() override
  {
    return std::make_unique<TFakeImporter>(FLog, "Importer");
  }

private:
  TServiceLog *FLog;
  QString *FPluginFolder;
};

TEST_F(Z9GlobalTest, ServicesComeFromTheFactoryTheCompositionRootRegisters)
{
  // Locals are destroyed in reverse order, so the log and the folder text are declared before the
  // guard that removes the factory pointing at them.
  TServiceLog log;
  QString pluginFolder;
  struct TResetFactory
  {
    ~TResetFactory() { SetGlobalServiceFactory(nullptr); }
  } resetFactory;
  Start();
  // Without factories everything stays nothing, also after the initialisations.
  Glo()->InitializeDB();
  Glo()->InitializePlugins();
  EXPECT_EQ(Glo()->PLSDM(), nullptr);
  EXPECT_EQ(Glo()->ImportManager(), nullptr);
  EXPECT_EQ(Glo()->GetNextFilename(), QString());
  // The initialisations have already run once without a factory, so a new global object is needed
  // to see them start from nothing.
  Restart();

  // The factory is registered after the start and is still used, since it is asked when the
  // initialisations run and not when the global object is created.
  SetGlobalServiceFactory(std::make_unique<TLoggedServiceFactory>(&log, &pluginFolder));
  EXPECT_EQ(Glo()->MMDM(), nullptr); // nothing is made before the initialisations
  Glo()->InitializeDB();
  EXPECT_NE(Glo()->MMDM(), nullptr);
  EXPECT_NE(Glo()->ADUDM(), nullptr);
  EXPECT_NE(Glo()->MIBDM(), nullptr);
  // InitializeDB() makes the data modules alone; the plug-in controller and the importer wait for
  // InitializePlugins().
  EXPECT_EQ(Glo()->PluginController(), nullptr);
  EXPECT_EQ(Glo()->GetNextFilename(), QStringLiteral("/m/next.mp3"));
  EXPECT_EQ(Glo()->GetPreviousFilename(), QStringLiteral("/m/previous.mp3"));
  Glo()->InitializePlugins();
  EXPECT_NE(Glo()->PluginController(), nullptr);
  EXPECT_EQ(pluginFolder, TZ9Global::KVXPluginsPath());
  // The services have to be freed before the log is compared, so the stop cannot be left to
  // TearDown(). The plug-in controller and the importer go first, in the order they were made,
  // then the data modules in reverse, from "MIB" back to "MM".
  Stop();
  // Made in the start-up order, freed in the order the global object frees them.
  EXPECT_EQ(log.Lines, (QStringList{QStringLiteral("MM"), QStringLiteral("ADU"), QStringLiteral("PLS"),
                                    QStringLiteral("MIB"), QStringLiteral("Plugins"), QStringLiteral("Importer"),
                                    QStringLiteral("ReadImporters"), QStringLiteral("~Plugins"),
                                    QStringLiteral("~Importer"), QStringLiteral("~MIB"), QStringLiteral("~PLS"),
                                    QStringLiteral("~ADU"), QStringLiteral("~MM")}));
}

} // namespace
} // namespace tavrin
