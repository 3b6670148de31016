/*
 * Gives a test a TTavrinDataModule connected to an empty collection database, with the engine as
 * the test parameter. SetUp makes one database per engine on first use and keeps it for the suite;
 * each test then gets a copy of the file, or the server's tables with their rows deleted. After
 * that it writes the connection settings, registers a user interface that records messages, and
 * connects. The row helpers work through the module's own connection, so they need a SetUp that
 * ran to its end.
 */
#pragma once

// The main data module connected to a fresh collection database on each engine: the file database always,
// MariaDB when the test command started a server. Rows are put in with plain statements.
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseSchema.h"
#include "database/DatabaseTestEnvironment.h"
#include "database/LibraryServices.h"
#include "database/TavrinDataModule.h"
#include "platform_ado/AdoTestEngines.h"

#include <gtest/gtest.h>

#include <QFile>

#include <map>

namespace tavrin::test {

struct TRecordingDatabaseUi : TDatabaseUserInterface
{
  QStringList *Messages;
  explicit TRecordingDatabaseUi(QStringList *m) : Messages(m) {}
  void ShowMessage(TDatabaseMessageKind, const QString &text) override { *Messages << text; }
};

// The dialogs of database administration and the artist summaries, as the program will register them.
struct TStandInLibraryServices : TLibraryServices
{
  TTavrinDataModule *Dm = nullptr;
  QString LibraryName, VolumeName;
  bool FailVolume = false;
  int Summaries = 0;
  QStringList Activity;

  QString CreateNewLibrary() override
  {
    if (!LibraryName.isEmpty())
      Dm->DBEConnection().Execute(QStringLiteral("INSERT INTO tblLibraries (LibraryName, LibraryType) VALUES (?, 0)"),
                                  {LibraryName});
    return LibraryName;
  }
  // The icon index is set in all three outcomes. FailVolume reports an error and adds no row but
  // still answers the name; an empty VolumeName adds nothing and leaves AError as the caller set
  // it.
  QString CreateNewVolume(int ALibraryID, int &AIconIndex, bool &AError) override
  {
    AIconIndex = 3;
    if (FailVolume) {
      AError = true;
      return VolumeName;
    }
    if (!VolumeName.isEmpty())
      Dm->CreateNewVolume(ALibraryID, VolumeName, AIconIndex, AError);
    return VolumeName;
  }
  void UpdateAllArtistSummaries() override { ++Summaries; }
  void ShowActivity(const QString &text) override { Activity << text; }
  void HideActivity() override { Activity << QStringLiteral("hidden"); }
};

class DataModuleTest : public DatabaseSettingsTest, public ::testing::WithParamInterface<TTestEngine>
{
protected:
  void SetUp() override
  {
    DatabaseSettingsTest::SetUp();
    TAVRIN_SKIP_WITHOUT_ENGINE(GetParam());
    std::unique_ptr<TTestDatabase> &shared = SharedDatabases()[GetParam()];
    if (!shared) {
      shared = std::make_unique<TTestDatabase>(GetParam());
      if (GetParam() == TTestEngine::Sqlite) {
        CreateCollectionDatabaseFile(shared->Params().File);
      } else {
        TAdoConnection con(shared->Params());
        schema::CreateSchema(con, dtMySQL, schema::kCurrentMinor);
      }
    }
    const TAdoConnectParams p = shared->Params();
    if (GetParam() == TTestEngine::Sqlite) {
      // A copy of the suite's empty database.
      const QString file = MakeTempDir(QStringLiteral("db")) + QStringLiteral("/collection.db");
      ASSERT_TRUE(QFile::copy(p.File, file));
      // The file database is chosen with dtAccess in the settings, although the engine here is
      // SQLite.
      FSettings->SetDatabaseType(dtAccess);
      FSettings->SetRecentAccessDatabase(file);
    } else {
      EmptyServerDatabase(p);
      FSettings->SetDatabaseType(dtMySQL);
      FSettings->SetDatabaseServerName(p.Host);
      FSettings->SetDatabaseName(p.Database);
      FSettings->SetDatabaseUserName(p.User);
      FSettings->SetDatabasePassword(p.Password.Reveal());
      FSettings->SetDatabasePort(p.Port);
    }
    // Registered before ConnectDBE so that messages given while connecting land in FMessages,
    // where a single one fails the test.
    SetDatabaseUserInterface(std::make_unique<TRecordingDatabaseUi>(&FMessages));
    FDm = std::make_unique<TTavrinDataModule>();
    ASSERT_TRUE(FDm->ConnectDBE(QString()));
    ASSERT_TRUE(FMessages.isEmpty()) << FMessages.join(QLatin1Char('|')).toStdString();
  }
  // The map is shared by the fixtures derived from this class; clearing it when a suite ends makes
  // the next one build its databases anew.
  static void TearDownTestSuite() { SharedDatabases().clear(); }
  void TearDown() override
  {
    // The module goes first, while the services and the user interface are still registered. Those
    // hold raw pointers to FDm and FMessages, so they must not stay behind when the fixture goes.
    FDm.reset();
    SetLibraryServices(nullptr);
    SetDatabaseUserInterface(nullptr);
    DatabaseSettingsTest::TearDown();
  }

  TAdoConnection &Con() { return FDm->DBEConnection(); }
  // Registers the stand-in on first use.
  TStandInLibraryServices &Services()
  {
    if (!FServices) {
      auto services = std::make_unique<TStandInLibraryServices>();
      services->Dm = FDm.get();
      // Ownership passes on with the next line; this pointer is good until TearDown registers
      // null.
      FServices = services.get();
      SetLibraryServices(std::move(services));
    }
    return *FServices;
  }
  bool IsMySql() const { return GetParam() == TTestEngine::MariaDb; }
  // Makes every insert into the table fail with "refused" (a trigger the next test's emptying drops).
  void RefuseInsertsInto(const QString &ATable)
  {
    // In SQLite, ABORT undoes the failing statement and leaves an open transaction open, so
    // undoing earlier writes is up to the code under test. The trigger has one fixed name, so a
    // test can refuse one table at a time.
    if (IsMySql())
      Con().Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 FOR EACH ROW "
                                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'")
                        .arg(ATable));
    else
      Con().Execute(
          QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'refused'); END").arg(ATable));
  }

  int AddLibrary(const QString &AName, int AType = 0)
  {
    Con().Execute(QStringLiteral("INSERT INTO tblLibraries (LibraryName, LibraryType, IconIndex) VALUES (?, ?, 0)"),
                  {AName, AType});
    return int(Con().LastInsertId());
  }
  int AddVolume(int ALibrary, const QString &AName, QVariant AIcon = 0)
  {
    Con().Execute(QStringLiteral("INSERT INTO tblVolumes (Library_ID, VolumeName, IconIndex) VALUES (?, ?, ?)"),
                  {ALibrary, AName, AIcon});
    return int(Con().LastInsertId());
  }
  // A track row; ADetailID 0 lets the database number it.
  int AddTrack(int AVolume, const QString &APath, const QString &AName, int ADetailID = 0, QVariant AAlbum = QVariant())
  {
    if (ADetailID > 0) {
      Con().Execute(QStringLiteral("INSERT INTO tblDetail (detail_id, volume_id, path, filename, album_id) VALUES (?, ?, ?, ?, ?)"),
                    {ADetailID, AVolume, APath, AName, AAlbum});
      return ADetailID;
    }
    Con().Execute(QStringLiteral("INSERT INTO tblDetail (volume_id, path, filename, album_id) VALUES (?, ?, ?, ?)"),
                  {AVolume, APath, AName, AAlbum});
    return int(Con().LastInsertId());
  }
  // ACount tracks in one folder with the ids from AFirstID on, put in by the hundred; answers their ids.
  QStringList AddNumberedTracks(int AVolume, const QString &APath, int AFirstID, int ACount)
  {
    QStringList ids;
    TAdoTransaction transaction(Con());
    // The inner loop moves done on, so this one has no step of its own. For 250 tracks from id
    // 1000 it sends 100, 100 and 50 rows with four values a row, and the ids run to 1249.
    // Databases limit the placeholders in one statement, hence the batches.
    for (int done = 0; done < ACount;) {
      const int rows = qMin(100, ACount - done);
      QStringList marks;
      QVariantList values;
      for (int i = 0; i < rows; ++i, ++done) {
        marks << QStringLiteral("(?, ?, ?, ?)");
        values << AFirstID + done << AVolume << APath << QString::number(AFirstID + done);
        ids << QString::number(AFirstID + done);
      }
      Con().Execute(QStringLiteral("INSERT INTO tblDetail (detail_id, volume_id, path, filename) VALUES ") +
                        marks.join(QLatin1Char(',')),
                    values);
    }
    transaction.Commit();
    return ids;
  }
  QString PathOf(int ADetailID)
  {
    return Con().Scalar(QStringLiteral("SELECT path FROM tblDetail WHERE detail_id = ?"), {ADetailID}).toString();
  }
  QStringList Column(const QString &ASQL, const QVariantList &AValues = {})
  {
    QStringList result;
    // Reads the first column only. NULL becomes the text NULL, which tells it from an empty
    // string.
    for (auto rs = Con().Query(ASQL, AValues); !rs->Eof(); rs->MoveNext())
      result << (rs->Field(0).isNull() ? QStringLiteral("NULL") : rs->Field(0).toString());
    return result;
  }

  // Making the schema takes seconds on a server: one database per engine and suite, emptied for each test.
  static std::map<TTestEngine, std::unique_ptr<TTestDatabase>> &SharedDatabases()
  {
    static std::map<TTestEngine, std::unique_ptr<TTestDatabase>> databases;
    return databases;
  }
  static void EmptyServerDatabase(const TAdoConnectParams &AParams)
  {
    TAdoConnection con(AParams);
    con.Execute(QStringLiteral("DROP TRIGGER IF EXISTS refuse"));
    // Rows that refer to others go first: links and history before tblDetail, that before
    // tblVolumes, and that before tblLibraries. DELETE does not reset AUTO_INCREMENT, so tests
    // must not expect ids to start at 1.
    for (const char *table : {"tblLyrics", "tblCategory_x_Detail", "tblArtist_x_Detail", "tblHistory", "tblIpod",
                              "tblDetail",
                              "tblVolumePaths", "tblVolumes", "tblLibraries", "tblAlbums", "tblArtists", "tblCategories"})
      con.Execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
  }

  std::unique_ptr<TTavrinDataModule> FDm;
  TStandInLibraryServices *FServices = nullptr;
  QStringList FMessages;
};

// With one library and one volume for the tracks.
class DataModuleOnVolumeTest : public DataModuleTest
{
protected:
  void SetUp() override
  {
    DataModuleTest::SetUp();
    // A skip or a failed ASSERT in the base SetUp returns from that function alone, so it has to
    // be looked for here before the connection is used.
    if (IsSkipped() || HasFatalFailure())
      return;
    FLibrary = AddLibrary(QStringLiteral("Music"));
    FVolume = AddVolume(FLibrary, QStringLiteral("Disk"));
  }
  int FLibrary = 0, FVolume = 0;
};

// "Musíc" composed (NFC) and decomposed (NFD).
inline const QString kMusicNfc = QString::fromUtf8("/Mus\xC3\xAD""c");
// Both texts look the same but compare unequal: the first has í as one character (6 QChars in
// all), the second an i followed by the combining accent U+0301 (7). The literal is split before
// the c because c is a hex digit and would be read as part of the \x escape.
inline const QString kMusicNfd = QString::fromUtf8("/Musi\xCC\x81""c");

} // namespace tavrin::test
