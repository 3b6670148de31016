/*
 * Checks settings whose answer is worked out rather than read back: template files and folders
 * made on demand, folders that fall back to other folders, dates taken from the clock, clamped
 * numbers, and the copying of data files into the user's folders. The tests drive a TRegTavrin
 * store and often look at the raw registry value as well, because the value returned and the value
 * stored may differ. Several getters write to the registry or the disc, so the order of reads and
 * checks matters. Paths lie below FDir, the folder of the shared fixture.
 */
#include "core/settings/RegTavrin.h"

#include "core/RegTavrinTestFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tavrin {
namespace {

class RegTavrinDerivedTest : public test::StoreTest
{
protected:
  // Goes past the store's getters, so looking at a value does not set off their fallbacks.
  // Integers come back as decimal text, for instance "-1", and other values go through ReadString.
  // A missing key or value gives "<missing>", which keeps it apart from a stored empty text.
  static QString Stored(const QString &key, const QString &name)
  {
    TRegistry reg;
    if (!reg.OpenKeyReadOnly(TRegTavrin::KeyPath(key)) || !reg.ValueExists(name))
      return QStringLiteral("<missing>");
    return reg.GetDataType(name) == rdInteger ? QString::number(reg.ReadInteger(name)) : reg.ReadString(name);
  }
};

TEST_F(RegTavrinDerivedTest, TemplateSettingWritesTheBuiltInTemplateWhenItsFileIsMissing)
{
  TRegTavrin store;
  const QString root = store.GetDefaultTemplateRoot();
  EXPECT_TRUE(root.endsWith(QStringLiteral("/Corvalenti Software/Tavrin 7/Templates/")));
  // Nothing is stored yet, so this one read does three things checked below: it answers the
  // default path, writes the file there and stores the path.
  const QString file = store.PREFS_ActiveSubtrackTemplate();
  EXPECT_EQ(file, root + QStringLiteral("Subtracks/default.xml"));
  EXPECT_TRUE(QFileInfo(file).isFile());
  EXPECT_EQ(Stored(QStringLiteral("Preferences"), QStringLiteral("Active Subtrack Template")), file);
  // The same read has made the folder of every template kind, not just the one it needed.
  for (const QString &kind : TRegTavrin::TemplateKindFolders())
    EXPECT_TRUE(QFileInfo(root + kind).isDir()) << kind.toStdString();
  EXPECT_EQ(TRegTavrin::TemplateKindFolders().size(), 24);

  // A chosen file that was deleted falls back to the default file, written again.
  const QString chosen = FDir + QStringLiteral("/mine.xml");
  test::WriteAll(chosen, "<mine/>");
  store.SetPREFS_ActiveFN2TTemplate(chosen);
  EXPECT_EQ(store.PREFS_ActiveFN2TTemplate(), chosen);
  QFile::remove(chosen);
  // The default file is removed too, so that its existence after the next read proves the getter
  // wrote it. Removing a file that is not there does nothing.
  QFile::remove(root + QStringLiteral("FN2T/default.xml"));
  EXPECT_EQ(store.PREFS_ActiveFN2TTemplate(), root + QStringLiteral("FN2T/default.xml"));
  EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("FN2T/default.xml")));
  // The fallback replaces the stored path, so the chosen file is forgotten.
  EXPECT_EQ(Stored(QStringLiteral("Preferences"), QStringLiteral("Active FN2T Template")),
            root + QStringLiteral("FN2T/default.xml"));
}

TEST_F(RegTavrinDerivedTest, ColumnTemplateWithMissingFileGivesTheDefaultAndKeepsTheStoredValue)
{
  TRegTavrin store;
  const QString gone = FDir + QStringLiteral("/gone.xml");
  store.SetFileBrowserColumnTemplate(gone);
  // Unlike the active templates above, a missing file changes only the answer here. The path the
  // user stored is not replaced.
  EXPECT_EQ(store.FileBrowserColumnTemplate(), store.PREFS_TemplateRoot() + QStringLiteral("Columns/FileBrowser.xml"));
  EXPECT_EQ(Stored(QStringLiteral("Columns"), QStringLiteral("FileBrowser")), gone);
}

TEST_F(RegTavrinDerivedTest, TemplateRootKeepsAStoredFolderThatExists)
{
  TRegTavrin store;
  const QString mine = FDir + QStringLiteral("/my templates");
  QDir().mkpath(mine);
  store.SetPREFS_TemplateRoot(mine);
  // The folder was written without a closing slash and is answered with one, so callers can append
  // a file name directly. The template kind folders are made below it.
  EXPECT_EQ(store.PREFS_TemplateRoot(), mine + QLatin1Char('/'));
  EXPECT_TRUE(QFileInfo(mine + QStringLiteral("/Coverflow")).isDir());
  QDir(mine).removeRecursively();
  // A stored root that no longer exists gives way to the default root.
  EXPECT_EQ(store.PREFS_TemplateRoot(), store.GetDefaultTemplateRoot());
}

TEST_F(RegTavrinDerivedTest, FoldersAndClock)
{
  TRegTavrin store;
  const QString temp = FDir + QStringLiteral("/own temp");
  // The folder does not exist yet; it has been made by the time the path has been written and read
  // once.
  store.SetPREFS_TempDirectory(temp);
  EXPECT_EQ(store.PREFS_TempDirectory(), temp + QLatin1Char('/'));
  EXPECT_TRUE(QFileInfo(temp).isDir());
  // Two settings with nothing stored follow the temporary folder: the first is that folder itself,
  // the second a subfolder of it that is made when read.
  EXPECT_EQ(store.BACKUP_LastPath(), temp + QLatin1Char('/'));
  EXPECT_EQ(store.PREFS_Transcoder_TempPath(), temp + QStringLiteral("/KVX Transcoding/"));
  EXPECT_TRUE(QFileInfo(temp + QStringLiteral("/KVX Transcoding")).isDir());

  // A remembered folder that is gone gives the temporary folder, which is not stored.
  store.SetDBE_AddPicLastPath(FDir + QStringLiteral("/nowhere"));
  EXPECT_EQ(store.DBE_AddPicLastPath(), temp + QLatin1Char('/'));
  EXPECT_EQ(Stored(QStringLiteral("DBE"), QStringLiteral("Last Add Pic Path")), FDir + QStringLiteral("/nowhere"));

  store.SetUpdates_UpdateInterval(3);
  // The clock is read before the getter, so the result lies slightly after now + 3. The tolerance
  // is one minute, 1/1440 of a day.
  const double now = TRegTavrin::DateTimeToDays(QDateTime::currentDateTime());
  const double next = store.Updates_NextUpdateCheck();
  EXPECT_NEAR(next, now + 3, 1.0 / 24 / 60);
  EXPECT_EQ(store.Updates_NextUpdateCheck(), next); // stored, so it stays
}

// An empty folder setting counts as unset: nothing is made relative to the current directory.
TEST_F(RegTavrinDerivedTest, EmptyFolderSettingsCountAsUnset)
{
  const QString systemTemp = FDir + QStringLiteral("/system temp");
  const QString work = FDir + QStringLiteral("/current");
  QDir().mkpath(systemTemp);
  QDir().mkpath(work);
  // The variable and the current directory belong to the whole process, so both are remembered and
  // put back for the tests that follow. A variable that was unset gives a null array, one set to
  // nothing an empty array; the restore below tells them apart with isNull.
  const QByteArray oldTmp = qgetenv("TMPDIR");
  const QString oldCwd = QDir::currentPath();
  qputenv("TMPDIR", QFile::encodeName(systemTemp));
  // The current directory becomes an empty folder, so anything made from a relative path would
  // show up there. The check that it is still empty comes at the end.
  QDir::setCurrent(work);

  TRegTavrin store;
  const QString paths = QStringLiteral("Preferences\\Paths");
  store.WriteStringValue(TRegTavrin::KeyPath(paths), QStringLiteral("Temporary"), QString());
  store.WriteStringValue(TRegTavrin::KeyPath(QStringLiteral("Preferences")), QStringLiteral("User Folder"), QString());
  store.WriteStringValue(TRegTavrin::KeyPath(QStringLiteral("Preferences")), QStringLiteral("Transcoder Temp Path"),
                         QString());
  // These three reads must happen while the environment is changed; only their results are
  // compared after it has been put back.
  const QString temp = store.PREFS_TempDirectory();
  const QString userFolder = store.PREFS_UserFolderPath();
  const QString transcoder = store.PREFS_Transcoder_TempPath();

  QDir::setCurrent(oldCwd);
  if (oldTmp.isNull())
    qunsetenv("TMPDIR");
  else
    qputenv("TMPDIR", oldTmp);
  EXPECT_EQ(temp, systemTemp + QLatin1Char('/'));
  EXPECT_EQ(userFolder, systemTemp + QLatin1Char('/'));
  // The empty transcoder path is rebuilt from the temporary folder, which is itself empty in the
  // registry and so comes from the system.
  EXPECT_EQ(transcoder, systemTemp + QStringLiteral("/KVX Transcoding/"));
  EXPECT_TRUE(QFileInfo(transcoder).isDir());
  EXPECT_TRUE(QDir(work).isEmpty());
  EXPECT_EQ(Stored(paths, QStringLiteral("Temporary")), QString()); // the user's value stays as it was
}

TEST_F(RegTavrinDerivedTest, SmallDerivedRules)
{
  TRegTavrin store;
  // The mode that is neither 1 nor 2 is kept aside before it is replaced.
  EXPECT_EQ(store.PREFS_AutoEnqueueMode(), 1);
  store.SetPREFS_AutoEnqueueMode(3);
  store.SetPREFS_AutoEnqueueMode(2);
  EXPECT_EQ(store.PREFS_StoredAutoEnqueueMode(), 3);
  // 0x100 is 256. Its low eight bits are 0, which is no mode, so the reader answers the default of
  // 1.
  store.SetPREFS_AutoEnqueueMode(0x100); // low byte 0
  EXPECT_EQ(store.PREFS_AutoEnqueueMode(), 1);

  // The buffer is held between 0 and 5000: -5 becomes 0 and 5001 becomes 5000, while the two
  // limits themselves pass unchanged.
  const struct {
    int written, stored;
  } buffers[] = {{-5, 0}, {0, 0}, {1200, 1200}, {5000, 5000}, {5001, 5000}};
  for (const auto &b : buffers) {
    store.SetPREFS_BASSBuffer(b.written);
    EXPECT_EQ(store.PREFS_BASSBuffer(), b.stored) << b.written;
  }

  // The stored default is -1, but the reader answers 0 and leaves -1 in the registry.
  EXPECT_EQ(store.PLSE_Format(), 0);
  EXPECT_EQ(Stored(QStringLiteral("Tools\\Playlist Export"), QStringLiteral("Format")), QStringLiteral("-1"));

  // The play queue's docking place is read as stored (it used to be answered false whatever was stored).
  EXPECT_FALSE(store.PREFS_DockAPInRSB());
  store.SetPREFS_DockAPInRSB(true);
  EXPECT_TRUE(store.PREFS_DockAPInRSB());
  EXPECT_EQ(Stored(QStringLiteral("Preferences"), QStringLiteral("DockAPInRSB")), QStringLiteral("1"));
  store.SetPREFS_DockAPInRSB(false);
  EXPECT_FALSE(store.PREFS_DockAPInRSB());

  // A centred window on the desktop, while only the empty value is stored.
  const QStringList parts = store.WAVisSize().split(QLatin1Char('|'));
  // The text has four parts separated by bars. The first two depend on the desktop, so only the
  // last two, 400 and 300, are compared.
  ASSERT_EQ(parts.size(), 4);
  EXPECT_EQ(parts.mid(2), (QStringList{QStringLiteral("400"), QStringLiteral("300")}));
  EXPECT_EQ(Stored(QStringLiteral("Preferences"), QStringLiteral("WAVisSize")), QString());

  // Here the computed position is stored, unlike the window size above, so the registry and the
  // answer agree.
  const int left = store.DTE_Left();
  EXPECT_NE(left, -1);
  EXPECT_EQ(Stored(QStringLiteral("Wizards\\Dynamic"), QStringLiteral("Left")), QString::number(left));

  EXPECT_EQ(store.ArtistBrowserHoverCommands(), QStringLiteral("1,4,6,7"));
  EXPECT_TRUE(store.PREFS_WindowOptions().startsWith(QStringLiteral("2|")));
}

// A day number counts days from 30 December 1899, with the time of day as the fraction: noon on 1
// January 2000 is 36526.5. Before that start the fraction still counts the time forward from
// midnight, so 06:00 on 29 December 1899 is day -1 with 0.25, written -1.25 and not -0.75. Each
// case is converted both ways.
TEST(RegTavrinDates, DayNumbers)
{
  const struct {
    QDateTime when;
    double days;
  } cases[] = {
      {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
      {QDateTime(QDate(1900, 1, 1), QTime(0, 0)), 2.0},
      {QDateTime(QDate(2000, 1, 1), QTime(12, 0)), 36526.5},
      {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25},
  };
  for (const auto &c : cases) {
    EXPECT_DOUBLE_EQ(TRegTavrin::DateTimeToDays(c.when), c.days) << c.days;
    EXPECT_EQ(TRegTavrin::DaysToDateTime(c.days), c.when) << c.days;
  }
}

TEST_F(RegTavrinDerivedTest, FoldersOfTheProgram)
{
  // With true the path stops at the folder shared by the maker's programs; with false it goes one
  // level deeper, to this program's own folder.
  EXPECT_TRUE(TRegTavrin::GetUserBasePath(true).endsWith(QStringLiteral("/Corvalenti Software/")));
  EXPECT_TRUE(TRegTavrin::GetUserBasePath(false).endsWith(QStringLiteral("/Corvalenti Software/Tavrin 7/")));
  // The user's files and the program's files come from two different roots, both inside the
  // fixture's folder.
  EXPECT_TRUE(TRegTavrin::GetUserBasePath(false).startsWith(FDir + QStringLiteral("/XDG_DATA_HOME/")));
  EXPECT_TRUE(TRegTavrin::GetBasePath().startsWith(FDir + QStringLiteral("/TAVRIN_MACHINE_DIR/data/")));
  // An empty path stays empty. With a slash added it would turn into the root directory.
  EXPECT_EQ(TRegTavrin::TrimDir(QString()), QString());
  EXPECT_EQ(TRegTavrin::TrimDir(QStringLiteral("/a")), QStringLiteral("/a/"));
  // Two entries carry the value 2; the first in the list wins, so the answer is "two" and not
  // "deux".
  EXPECT_EQ(TRegTavrin::getStrValue(2, {QStringLiteral("one=1"), QStringLiteral("two=2"), QStringLiteral("deux=2")}),
            QStringLiteral("two"));
  EXPECT_EQ(TRegTavrin::GetBuildType(), 0);
  {
    // The build type is read from the machine hive, not the user's. It is looked up at each call:
    // 0 while the value is missing, 42 once it has been written.
    TRegistry reg(HKEY_LOCAL_MACHINE);
    reg.OpenKey(QStringLiteral("\\SOFTWARE\\Corvalenti Software\\Tavrin 7\\Preferences"), true);
    reg.WriteInteger(QStringLiteral("BuildType"), 42);
  }
  EXPECT_EQ(TRegTavrin::GetBuildType(), 42);
}

TEST_F(RegTavrinDerivedTest, EnsureDataFilesNeverOverwrites)
{
  // The base path plays the part of the installed program. It gets two data files, a data
  // subfolder and one template in a subfolder.
  const QString source = TRegTavrin::GetBasePath();
  QDir().mkpath(source + QStringLiteral("Data"));
  test::WriteAll(source + QStringLiteral("Data/genres.xml"), "g");
  test::WriteAll(source + QStringLiteral("Data/systemdb2007.dat"), "db");
  QDir().mkpath(source + QStringLiteral("Data/sub"));
  test::WriteAll(source + QStringLiteral("Data/sub/deep.xml"), "deep");
  QDir().mkpath(source + QStringLiteral("Templates/Reports"));
  test::WriteAll(source + QStringLiteral("Templates/Reports/r.xml"), "r");

  TRegTavrin::EnsureDataFiles();
  const QString data = TRegTavrin::GetTavrinDataPath();
  const QString templates = TRegTavrin::GetUserBasePath(false) + QStringLiteral("Templates/");
  EXPECT_EQ(test::ReadAll(data + QStringLiteral("genres.xml")), "g");
  // Not everything in the data folder is copied: this file is left out and subfolders are not
  // followed. Templates, by contrast, are copied with their subfolders.
  EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("systemdb2007.dat")));
  EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("sub")));
  EXPECT_EQ(test::ReadAll(templates + QStringLiteral("Reports/r.xml")), "r");

  // The user's own changes stay; a deleted data file comes back; templates are copied only once.
  test::WriteAll(data + QStringLiteral("genres.xml"), "mine");
  // In the second run data files are judged one by one, so this new file arrives although
  // genres.xml is already there. Templates are not, so the deleted report stays away.
  test::WriteAll(source + QStringLiteral("Data/moods.xml"), "m");
  QFile::remove(templates + QStringLiteral("Reports/r.xml"));
  TRegTavrin::EnsureDataFiles();
  EXPECT_EQ(test::ReadAll(data + QStringLiteral("genres.xml")), "mine");
  EXPECT_EQ(test::ReadAll(data + QStringLiteral("moods.xml")), "m");
  EXPECT_FALSE(QFileInfo::exists(templates + QStringLiteral("Reports/r.xml")));
}

} // namespace
} // namespace tavrin
