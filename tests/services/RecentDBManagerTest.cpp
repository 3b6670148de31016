/*
 * Exercises the list of recently used databases: its entries, the XML file behind it, the listings
 * made from it and the record written at start-up. Tests either change a manager and read the file
 * back through a second one, or write the XML by hand and load it. One active mark is shared by
 * the file, MSSQL and MySQL lists. Entries without a server or port are kept that way and get
 * defaults only when listed.
 */
#include "services/dbadmin/RecentDBManager.h"

#include "common/TestSupport.h"
#include "core/settings/PasswordProtection.h"
#include "core/settings/PasswordProtectionTesting.h"
#include "database/RegTavrinDatabaseSettings.h"
#include "services/dbadmin/DatabaseListing.h"
#include "tags/QWJAbstractFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>

namespace tavrin {
namespace {

// GoogleTest builds a new fixture for each test, so each has its own directory and file. File is
// made from Dir and has to stay declared after it.
class RecentDBManagerTest : public ::testing::Test
{
protected:
  void SetUp() override { SetSecretServiceAllowed(false); }
  // The default locale belongs to the whole process. Resetting it here also covers a test that
  // ends early after switching to German.
  void TearDown() override { QLocale::setDefault(QLocale::c()); }
  QString Dir = test::MakeTempDir(QStringLiteral("recent"));
  QString File = Dir + QStringLiteral("/recent-databases.xml");

  // Reads the file with a new manager, so a check through it sees what was saved and not what the
  // first manager holds in memory.
  std::unique_ptr<TRecentDBManager> Reloaded() const
  {
    auto m = std::make_unique<TRecentDBManager>(File);
    m->LoadFromFile();
    return m;
  }
  // A hand-made file of the given entries (each a <Database> element's inner lines).
  void WriteEntries(const QStringList &AEntries) const
  {
    // Starts with the UTF-8 byte order mark and ends lines in CR LF, as the saved file does.
    // Entries go in unescaped, so callers must pass text that is already valid XML.
    QByteArray text = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Databases>\r\n";
    for (const QString &entry : AEntries)
      text += entry.toUtf8() + "\r\n";
    text += "</Databases>\r\n";
    test::WriteAll(File, text);
  }
};

// Adds, finds again in another letter case, activates and removes, across the three lists.
TEST_F(RecentDBManagerTest, EntriesAreFoundAddedActivatedAndRemoved)
{
  TRecentDBManager m(File);
  m.LoadFromFile();
  // For a file database the name is a full path, which is split at the last slash into Path and
  // Filename.
  m.AddDatabaseToRecentList(dtAccess, QStringLiteral("/music/lib.db"), QString(), QString(), QString(), 0);
  ASSERT_EQ(m.AccessDBs().size(), 1u);
  EXPECT_EQ(m.AccessDBs()[0].Path, QStringLiteral("/music"));
  EXPECT_EQ(m.AccessDBs()[0].Filename, QStringLiteral("lib.db"));
  m.AddDatabaseToRecentList(dtAccess, QStringLiteral("/Music/LIB.db"), QString(), QString(), QString(), 0);
  EXPECT_EQ(m.AccessDBs().size(), 1u) << "letter case finds the same entry";

  // Entries are told apart by name, server and port, ignoring letter case. User and password take
  // no part: the later add with another login finds the 3306 entry and makes no third one.
  m.AddDatabaseToRecentList(dtMySQL, QStringLiteral("tavrin"), QStringLiteral("db1"), QStringLiteral("u"),
                            QStringLiteral("pw1"), 3306);
  m.AddDatabaseToRecentList(dtMySQL, QStringLiteral("tavrin"), QStringLiteral("db1"), QStringLiteral("u"),
                            QStringLiteral("pw2"), 3307);
  EXPECT_EQ(m.MySQLDBs().size(), 2u) << "two ports, two entries";
  m.AddDatabaseToRecentList(dtMySQL, QStringLiteral("TAVRIN"), QStringLiteral("DB1"), QStringLiteral("other"),
                            QStringLiteral("other"), 3306);
  ASSERT_EQ(m.MySQLDBs().size(), 2u);
  EXPECT_EQ(m.MySQLDBs()[0].Port, 3306) << "the one found is the newest";
  EXPECT_EQ(m.MySQLDBs()[0].User, QStringLiteral("u")) << "a found entry keeps its login";
  EXPECT_TRUE(m.MySQLDBs()[0].IsActive);
  EXPECT_FALSE(m.AccessDBs()[0].IsActive) << "one active entry over all lists";

  m.AddDatabaseToRecentList(dtMSSQL, QStringLiteral("lib"), QString(), QString(), QString(), 0);
  // Here the server comes before the name, the reverse of AddDatabaseToRecentList. The entry just
  // added has no server, so "nowhere" does not match it, yet the old active mark is still cleared.
  m.UpdateActiveDatabase(dtMSSQL, QStringLiteral("nowhere"), QStringLiteral("lib"), 0);
  for (const auto *list : {&m.AccessDBs(), &m.MSSQLDBs(), &m.MySQLDBs()})
    for (const TRecentDBItem &item : *list)
      EXPECT_FALSE(item.IsActive) << "an unlisted database leaves none active";
  // No explicit save follows, so the reloaded list shows that changing the active database writes
  // the file itself.
  m.UpdateActiveDatabase(dtAccess, QStringLiteral("/MUSIC"), QStringLiteral("lib.db"), 0);
  EXPECT_TRUE(Reloaded()->AccessDBs()[0].IsActive);

  // Takes no port, so both MySQL entries match. The one on 3306 stands first and goes; the one on
  // 3307 stays.
  m.DeleteDatabaseFromList(dtMySQL, QStringLiteral("Db1"), QStringLiteral("Tavrin"));
  ASSERT_EQ(m.MySQLDBs().size(), 1u) << "the first match only";
  EXPECT_EQ(m.MySQLDBs()[0].Port, 3307);
  EXPECT_EQ(Reloaded()->MySQLDBs().size(), 1u) << "the removal is saved";
  EXPECT_EQ(Reloaded()->MySQLDBs()[0].Password, QStringLiteral("pw2"));
}

// The file: well-formed, its layout kept, no password in clear, old forms read and rewritten.
TEST_F(RecentDBManagerTest, FileKeepsItsLayoutAndNoPasswordInClear)
{
  // Holds a letter outside ASCII and characters special to XML, so the round trip tests encoding
  // and escaping as well.
  const QString secret = QStringLiteral("S3cr\u00e9t-pass<&>");
  {
    TRecentDBManager m(File);
    m.AddDatabaseToRecentList(dtMSSQL, QStringLiteral("Bibli\u00f6thek & co"), QStringLiteral("srv\\inst"),
                              QStringLiteral("sa"), secret, 0);
    m.AddDatabaseToRecentList(dtAccess, QStringLiteral("/home/u/M\u00fcsic <1>/a.db"), QString(), QString(),
                              QString(), 0);
  }
  const QByteArray bytes = test::ReadAll(File);
  ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Databases>\r\n"));
  EXPECT_TRUE(bytes.endsWith("</Databases>\r\n"));
  // Equal counts mean that no line feed stands without its carriage return.
  EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n')) << "every line ends in CR LF";
  // The MSSQL entry was added first, so the order in the file comes from the type and not from the
  // adding.
  EXPECT_LT(bytes.indexOf("type=\"1\""), bytes.indexOf("type=\"2\"")) << "file databases first";
  // The two ASCII pieces would show up even if the accented letter were written in another
  // encoding.
  for (const QByteArray &clear : {secret.toUtf8(), QByteArray("S3cr"), QByteArray("pass")})
    EXPECT_EQ(bytes.indexOf(clear), -1) << clear.constData();
  EXPECT_TRUE(bytes.contains("<![CDATA[tvp:"));
  // The xmllint program is required: without it the test fails instead of skipping the check for
  // well-formed XML.
  ASSERT_TRUE(test::HaveProgram(QStringLiteral("xmllint")));
  EXPECT_EQ(test::RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), File}), 0);
  auto back = Reloaded();
  ASSERT_EQ(back->MSSQLDBs().size(), 1u);
  EXPECT_EQ(back->MSSQLDBs()[0].Password, secret);
  EXPECT_EQ(back->MSSQLDBs()[0].Filename, QStringLiteral("Bibli\u00f6thek & co"));
  EXPECT_EQ(back->MSSQLDBs()[0].Path, QStringLiteral("srv\\inst"));
  EXPECT_EQ(back->AccessDBs()[0].Path, QStringLiteral("/home/u/M\u00fcsic <1>"));

  // An entry of an older version: the exclusive-or form, a decimal comma, no time.
  WriteEntries({QStringLiteral("<Database type=\"3\" is-active=\"true\"><Path>h</Path><Filename>old</Filename>"
                               "<LastAccessed>0</LastAccessed><User>u</User><Password><![CDATA[%1]]></Password>"
                               "<Port>0</Port></Database>")
                  .arg(TPasswordProtection::EncryptDecryptPasswordEx(QStringLiteral("oldpw"), true)),
                QStringLiteral("<Database type=\"3\" is-active=\"false\"><Filename>comma</Filename>"
                               "<LastAccessed>45000,5</LastAccessed><Port>x</Port></Database>"),
                QStringLiteral("<Database type=\"9\" is-active=\"false\"><Filename>dropped</Filename></Database>"),
                QStringLiteral("<Database type=\"x\"><Filename>no type</Filename></Database>")});
  // One second of slack, so a time that loses its fraction on the way through a day number still
  // counts as now.
  const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
  TRecentDBManager old(File);
  old.LoadFromFile();
  ASSERT_EQ(old.MySQLDBs().size(), 2u) << "other engine codes are dropped";
  EXPECT_EQ(old.MySQLDBs()[0].Password, QStringLiteral("oldpw"));
  EXPECT_GE(old.MySQLDBs()[0].LastAccessed, before) << "0 reads as now";
  // The comma is read as a decimal point: day 45000 is 15 March 2023 and .5 is noon. The port "x"
  // of the same entry is no number and reads as 0.
  EXPECT_EQ(old.MySQLDBs()[1].LastAccessed, QDateTime(QDate(2023, 3, 15), QTime(12, 0)));
  EXPECT_EQ(old.MySQLDBs()[1].Port, 0);
  // German writes decimals with a comma. Saving under this locale shows that the file keeps the
  // point whatever the default locale is.
  QLocale::setDefault(QLocale(QLocale::German));
  old.SaveToFile();
  const QByteArray rewritten = test::ReadAll(File);
  EXPECT_TRUE(rewritten.contains("<LastAccessed>45000.5</LastAccessed>")) << rewritten.constData();
  // Loading accepts the older password form, but saving replaces it. The reload after this shows
  // that the password itself survives the change.
  EXPECT_FALSE(rewritten.contains(
    TPasswordProtection::EncryptDecryptPasswordEx(QStringLiteral("oldpw"), true).toUtf8()));
  EXPECT_EQ(Reloaded()->MySQLDBs()[0].Password, QStringLiteral("oldpw"));

  // Empty, cut off and holding only the byte order mark: each loads as three empty lists without
  // an exception, just as a missing file does below.
  for (const QByteArray &broken : {QByteArray(), QByteArray("<Databases><Database"), QByteArray("\xEF\xBB\xBF")}) {
    test::WriteAll(File, broken);
    auto m = Reloaded();
    EXPECT_TRUE(m->AccessDBs().empty() && m->MSSQLDBs().empty() && m->MySQLDBs().empty());
  }
  QFile::remove(File);
  EXPECT_TRUE(Reloaded()->MySQLDBs().empty());
}

TEST_F(RecentDBManagerTest, TimesRoundTripAsDayNumbers)
{
  // Times are days counted from 30 December 1899, with the time of day as the fraction. So 31
  // December 1899 is 1, and six in the morning is a quarter day, .25.
  struct Case
  {
    QDateTime Time;
    const char *Text;
  } cases[] = {
    {QDateTime(QDate(1899, 12, 31), QTime(0, 0)), "1"},
    {QDateTime(QDate(2023, 3, 15), QTime(12, 0)), "45000.5"},
    {QDateTime(QDate(2023, 3, 15), QTime(6, 0)), "45000.25"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(TRecentDBManager::DateTimeText(c.Time), QString::fromLatin1(c.Text));
    EXPECT_EQ(TRecentDBManager::ReadDateTime(QString::fromLatin1(c.Text)), c.Time);
  }
  // A millisecond is about 0.0000000116 of a day and this time has no finite decimal form. The
  // text therefore needs at least eight decimals, and reading has to round to the nearest
  // millisecond.
  const QDateTime odd(QDate(2024, 7, 1), QTime(13, 14, 15, 160));
  EXPECT_EQ(TRecentDBManager::ReadDateTime(TRecentDBManager::DateTimeText(odd)), odd);
}

// What the management window lists of each engine.
TEST_F(RecentDBManagerTest, ListingsSkipMissingFilesAndFillServerDefaults)
{
  // 15 files that exist and 3 that do not, the missing ones newest.
  QStringList entries;
  // Dates fall as i rises, so lib00 is the newest. Only lib03 to lib17 are written to disk, each 2
  // MiB, which gives the size column a known value.
  for (int i = 0; i < 18; ++i) {
    const QString name = QStringLiteral("lib%1.db").arg(i, 2, 10, QLatin1Char('0'));
    if (i >= 3)
      test::WriteAll(Dir + QLatin1Char('/') + name, QByteArray(2 * 1024 * 1024, 'x'));
    entries << QStringLiteral("<Database type=\"1\" is-active=\"%1\"><Path>%2</Path><Filename>%3</Filename>"
                              "<LastAccessed>%4</LastAccessed><Port>0</Port></Database>")
                 .arg(i == 5 ? "true" : "false", Dir, name)
                 .arg(45100 - i);
  }
  entries << QStringLiteral("<Database type=\"2\" is-active=\"false\"><Path></Path><Filename>local</Filename>"
                            "<LastAccessed>45002</LastAccessed><User></User></Database>")
          << QStringLiteral("<Database type=\"2\" is-active=\"false\"><Path>srv</Path><Filename>lib</Filename>"
                            "<LastAccessed>45003</LastAccessed><User>sa</User></Database>")
          << QStringLiteral("<Database type=\"3\" is-active=\"false\"><Path></Path><Filename>m</Filename>"
                            "<LastAccessed>45001</LastAccessed><Port>0</Port></Database>")
          << QStringLiteral("<Database type=\"3\" is-active=\"false\"><Path>h</Path><Filename>m</Filename>"
                            "<LastAccessed>45000</LastAccessed><Port>3310</Port></Database>");
  WriteEntries(entries);
  auto m = Reloaded();

  const TDatabaseListing files = AccessDatabaseListing(*m);
  // The limit of ten is applied after missing files are left out, which gives lib03 to lib12. The
  // active lib05 is then row 5 - 3 = 2; counting the missing files would shift it.
  ASSERT_EQ(files.Rows.size(), 10u);
  EXPECT_EQ(files.Rows.front().Name, QStringLiteral("lib03.db")) << "missing files do not count";
  EXPECT_EQ(files.Rows.back().Name, QStringLiteral("lib12.db"));
  EXPECT_EQ(files.ActiveRow, 2);
  EXPECT_EQ(files.Rows[0].SizeText, TQWJAbstractFile::SizeText(2 * 1024 * 1024));
  EXPECT_EQ(files.Rows[0].Item(), Dir + QStringLiteral("/lib03.db"));

  // The last argument is the computer's name, shown where an entry has no server. The active row
  // is looked up with the empty server as stored, so comparing with the shown "box" would miss it.
  const TDatabaseListing sql =
    ServerDatabaseListing(*m, dtMSSQL, QStringLiteral("local"), QString(), QStringLiteral("box"));
  ASSERT_EQ(sql.Rows.size(), 2u);
  EXPECT_EQ(sql.Rows[0].Server, QStringLiteral("srv"));
  EXPECT_EQ(sql.Rows[1].Server, QStringLiteral("box")) << "no server: this computer";
  EXPECT_EQ(sql.ActiveRow, 1) << "matched on the stored server, before the computer's name";
  // For MySQL an empty server is shown as localhost and not as the computer's name. No entry is
  // called "x", so the active row is -1.
  const TDatabaseListing my = ServerDatabaseListing(*m, dtMySQL, QStringLiteral("x"), QString(), QStringLiteral("box"));
  ASSERT_EQ(my.Rows.size(), 2u);
  EXPECT_EQ(my.Rows[0].Server, QStringLiteral("localhost"));
  EXPECT_EQ(my.Rows[0].Port, 3306) << "a stored 0 is the default port";
  EXPECT_EQ(my.Rows[1].Port, 3310);
  EXPECT_EQ(my.ActiveRow, -1);

  QStringList names;
  // Gives server/name, or the name alone when no server is stored, so there is no leading slash.
  m->GetDatabaseList(dtMSSQL, names);
  EXPECT_EQ(names, (QStringList{QStringLiteral("srv/lib"), QStringLiteral("local")})) << "newest first";
}

// Start-up records the database of the connection settings as the active one.
TEST_F(RecentDBManagerTest, StartupRecordsTheConnectedDatabase)
{
  // These are the stored connection settings and not a copy, so the values found are kept here and
  // put back at the end.
  TRegTavrinDatabaseSettings settings;
  const std::optional<int> type = settings.DatabaseType();
  const QString recent = settings.RecentAccessDatabase(), name = settings.DatabaseName(),
                server = settings.DatabaseServerName(), user = settings.DatabaseUserName(),
                password = settings.DatabasePassword();
  const int port = settings.DatabasePort();

  settings.SetDatabaseType(dtMySQL);
  settings.SetDatabaseName(QStringLiteral("lib"));
  settings.SetDatabaseServerName(QStringLiteral("db.example"));
  settings.SetDatabaseUserName(QStringLiteral("u"));
  settings.SetDatabasePassword(QStringLiteral("pw"));
  // Differs from the default 3306, so the check below can tell a recorded port from a filled-in
  // one.
  settings.SetDatabasePort(3310);
  RecordConnectedDatabase(File);
  auto m = Reloaded();
  ASSERT_EQ(m->MySQLDBs().size(), 1u);
  EXPECT_TRUE(m->MySQLDBs()[0].IsActive);
  EXPECT_EQ(m->MySQLDBs()[0].Port, 3310);
  EXPECT_EQ(m->MySQLDBs()[0].Password, QStringLiteral("pw"));

  settings.SetDatabaseType(dtAccess);
  // For a file database the path comes from this setting. The name and server set above stay in
  // place and must not reach the new entry.
  settings.SetRecentAccessDatabase(Dir + QStringLiteral("/default.db"));
  RecordConnectedDatabase(File);
  m = Reloaded();
  ASSERT_EQ(m->AccessDBs().size(), 1u);
  EXPECT_TRUE(m->AccessDBs()[0].IsActive);
  // The MySQL entry stays in the list and only loses its active mark to the file database.
  EXPECT_FALSE(m->MySQLDBs()[0].IsActive);

  // The type is optional and is written back only if one was stored before.
  if (type)
    settings.SetDatabaseType(*type);
  settings.SetRecentAccessDatabase(recent);
  settings.SetDatabaseName(name);
  settings.SetDatabaseServerName(server);
  settings.SetDatabaseUserName(user);
  settings.SetDatabasePassword(password);
  settings.SetDatabasePort(port);
}

} // namespace
} // namespace tavrin
