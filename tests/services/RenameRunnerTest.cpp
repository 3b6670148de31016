// Renaming files with their library rows: rows follow the files chunk by chunk, a row that cannot be written
// moves its chunk's files back, and a run SIGKILLed at any moment leaves, after the next start's settling,
// every file exactly once, at the path its row names, with no temporary copy, on SQLite and on MariaDB; moved
// tracks keep their albums.
#include "services/rename/RenameFolders.h"
#include "services/rename/RenameJournal.h"
#include "services/rename/RenameRunner.h"
#include "platform/fileio/SafeFileMoveTesting.h"

#include "common/TestSupport.h"
#include "database/CollectionTestDatabase.h"
#include "foundation/Paths.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tavrin {
namespace {

using namespace tavrin::test;

class TRenameRunnerTest : public TCollectionEngineTest
{
protected:
  void SetUp() override
  {
    TCollectionEngineTest::SetUp();
    if (IsSkipped())
      return;
    FRoot = MakeTempDir(QStringLiteral("rename"));
    FCon->Execute(QStringLiteral("INSERT INTO tblLibraries (LibraryName) VALUES ('Lib')"));
    const int library = FCon->Scalar(QStringLiteral("SELECT Max(Library_ID) FROM tblLibraries")).toInt();
    FCon->Execute(QStringLiteral("INSERT INTO tblVolumes (Library_ID, VolumeName) VALUES (?, 'Vol')"), {library});
    FVolume = FCon->Scalar(QStringLiteral("SELECT Max(Volume_ID) FROM tblVolumes")).toInt();
  }
  void TearDown() override { SetCrossDeviceHook(nullptr); }

  static QByteArray Content(int AIndex) { return "track " + QByteArray::number(AIndex) + QByteArray(AIndex % 97, 'x'); }

  // AFiles files in a few folders, each with a row; answers the detail ids in order.
  std::vector<int> MakeFiles(int AFiles)
  {
    std::vector<int> ids;
    QString sql;
    QVariantList values;
    for (int i = 0; i < AFiles; ++i) {
      const QString folder = FRoot + QStringLiteral("/src/f%1").arg(i % 20);
      QDir().mkpath(folder);
      const QString name = QStringLiteral("%1.mp3").arg(i);
      WriteAll(folder + QLatin1Char('/') + name, Content(i));
      sql += (sql.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("(?, ?, ?, ?)");
      values << i + 1 << FVolume << folder << name;
      if (values.size() >= 400 || i + 1 == AFiles) {
        FCon->Execute(QStringLiteral("INSERT INTO tblDetail (detail_id, volume_id, path, filename) VALUES ") + sql, values);
        sql.clear();
        values.clear();
      }
      ids.push_back(i + 1);
    }
    return ids;
  }
  QHash<int, QString> RowPaths()
  {
    QHash<int, QString> rows;
    for (auto rs = FCon->Query(QStringLiteral("SELECT detail_id, path, filename FROM tblDetail")); !rs->Eof(); rs->MoveNext())
      rows[rs->Field(0).toInt()] = rs->Field(1).toString() + QLatin1Char('/') + rs->Field(2).toString();
    return rows;
  }
  // Problems of the files under the roots against the rows: each file once, where its row says, nothing else.
  QStringList CheckFilesAndRows(const QStringList &ARoots, int AFiles)
  {
    QStringList problems;
    const QHash<int, QString> rows = RowPaths();
    QHash<QString, int> seen;
    for (const QString &root : ARoots)
      for (QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories); it.hasNext();) {
        const QString file = it.next();
        bool ok = false;
        const int index = QFileInfo(file).completeBaseName().toInt(&ok);
        if (!ok || !file.endsWith(QLatin1String(".mp3"))) {
          problems << QStringLiteral("left over: ") + file;
          continue;
        }
        if (ReadAll(file) != Content(index))
          problems << QStringLiteral("wrong content: ") + file;
        if (seen.contains(QString::number(index)))
          problems << QStringLiteral("twice: ") + file;
        seen[QString::number(index)] = 1;
        if (rows.value(index + 1) != file)
          problems << QStringLiteral("row %1 names %2, the file is %3").arg(index + 1).arg(rows.value(index + 1), file);
      }
    if (seen.size() != AFiles)
      problems << QStringLiteral("%1 files of %2").arg(seen.size()).arg(AFiles);
    if (!IsMySql()) {
      if (FCon->Scalar(QStringLiteral("PRAGMA integrity_check")).toString() != QLatin1String("ok"))
        problems << QStringLiteral("integrity check failed");
      if (!FCon->Query(QStringLiteral("PRAGMA foreign_key_check"))->Eof())
        problems << QStringLiteral("foreign keys broken");
    } else {
      for (auto rs = FCon->Query(QStringLiteral("CHECK TABLE tblDetail")); !rs->Eof(); rs->MoveNext())
        if (rs->FieldByName(QStringLiteral("Msg_type")).toString() == QLatin1String("status") &&
            rs->FieldByName(QStringLiteral("Msg_text")).toString() != QLatin1String("OK"))
          problems << QStringLiteral("tblDetail: ") + rs->FieldByName(QStringLiteral("Msg_text")).toString();
    }
    return problems;
  }

  TRenameRunOptions ChunksOfThree() const
  {
    TRenameRunOptions options;
    options.ChunkSize = 3;
    options.JournalFile = FRoot + QStringLiteral("/data/intent.txt");
    return options;
  }

  QString FRoot;
  int FVolume = -1;
};

TEST_P(TRenameRunnerTest, RowsFollowTheFilesAndCopiesLeaveThemAlone)
{
  const std::vector<int> ids = MakeFiles(7);
  const QHash<int, QString> before = RowPaths();
  std::vector<TRenameJobItem> items;
  for (int id : ids)
    items.push_back({before[id], FRoot + QStringLiteral("/new/a%1/%2.mp3").arg(id % 2).arg(id - 1), id});
  // Two files mapped to one name: the second fails and stays; a file not in the library has no row to change.
  items[3].NewPath = items[2].NewPath;
  items[4].DetailID = -1;
  // A name created meanwhile is not replaced.
  QDir().mkpath(paths::FolderOf(items[5].NewPath));
  WriteAll(items[5].NewPath, "the user's");
  TRenameRunOptions options = ChunksOfThree();
  TRenameRunner::Run(items, FCon.get(), options);
  const QHash<int, QString> after = RowPaths();
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    const bool expectMoved = i != 3 && i != 5;
    EXPECT_EQ(items[i].Modified, expectMoved) << items[i].Error.toStdString();
    EXPECT_EQ(ReadAll(expectMoved ? items[i].NewPath : items[i].OldPath), Content(int(i)));
    const int id = ids[i];
    EXPECT_EQ(after[id], expectMoved && i != 4 ? items[i].NewPath : before[id]);
  }
  EXPECT_EQ(items[3].Result, TFileMoveResult::TargetExists);
  EXPECT_EQ(ReadAll(items[5].NewPath), QByteArray("the user's"));
  EXPECT_FALSE(QFileInfo::exists(options.JournalFile));

  // Copies: files at both places, rows unchanged.
  std::vector<TRenameJobItem> copies{{items[0].NewPath, FRoot + QStringLiteral("/copy/0.mp3"), ids[0]}};
  options.CopyMode = true;
  TRenameRunner::Run(copies, FCon.get(), options);
  EXPECT_TRUE(copies[0].Modified) << copies[0].Error.toStdString();
  EXPECT_EQ(ReadAll(copies[0].NewPath), Content(0));
  EXPECT_EQ(ReadAll(copies[0].OldPath), Content(0));
  EXPECT_EQ(RowPaths()[ids[0]], items[0].NewPath);
}

// A move into Artist/Album below each album's own folder, as the first built-in template does, and the album
// step that follows it: every track keeps its album row and no album row is added or left behind, whether all
// of an album's tracks move or only some.
TEST_P(TRenameRunnerTest, MovedTracksKeepTheirAlbums)
{
  struct Case
  {
    const char *Name;
    int Moved; // of each album's three tracks, the first ones moved
  };
  const Case cases[] = {{"all tracks", 3}, {"one track", 1}};
  int round = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    ++round;
    FCon->Execute(QStringLiteral("DELETE FROM tblDetail"));
    FCon->Execute(QStringLiteral("DELETE FROM tblAlbums"));
    QHash<int, int> albumOf;
    std::vector<TRenameJobItem> items;
    for (int a = 1; a <= 4; ++a) {
      const int album = round * 10 + a;
      const QString folder = FRoot + QStringLiteral("/music%1/Album %2").arg(round).arg(a);
      const QString name = QStringLiteral("Album %1").arg(a), artist = QStringLiteral("Band %1").arg(a);
      QDir().mkpath(folder);
      FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist, AlbumPath, Downloaded) "
                                   "VALUES (?, ?, ?, ?, 0)"),
                    {album, name, artist, folder});
      for (int t = 1; t <= 3; ++t) {
        const int id = album * 10 + t;
        const QString file = QStringLiteral("0%1 Song.mp3").arg(t);
        WriteAll(folder + QLatin1Char('/') + file, Content(id));
        FCon->Execute(QStringLiteral("INSERT INTO tblDetail (detail_id, volume_id, path, filename, artist, album, "
                                     "album_id) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                      {id, FVolume, folder, file, artist, name, album});
        albumOf[id] = album;
        if (t <= c.Moved)
          items.push_back({folder + QLatin1Char('/') + file,
                           folder + QLatin1Char('/') + artist + QLatin1Char('/') + name + QLatin1Char('/') + file, id});
      }
    }
    TRenameRunOptions options = ChunksOfThree();
    TRenameRunner::Run(items, FCon.get(), options);
    for (const TRenameJobItem &item : items)
      ASSERT_TRUE(item.Modified) << item.Error.toStdString();
    TRenameFolders::FinishMoves(items, FCon.get(), QString(), {QStringLiteral("*.mp3")}, {}, false);
    QStringList albums;
    for (auto rs = FCon->Query(QStringLiteral("SELECT Album_ID, AlbumName, TotalItems FROM tblAlbums WHERE "
                                              "Downloaded = 0 ORDER BY Album_ID"));
         !rs->Eof(); rs->MoveNext())
      albums << QStringLiteral("%1 %2 %3").arg(rs->Field(0).toInt()).arg(rs->Field(1).toString()).arg(rs->Field(2).toInt());
    QStringList expected;
    for (int a = 1; a <= 4; ++a)
      expected << QStringLiteral("%1 Album %2 3").arg(round * 10 + a).arg(a);
    EXPECT_EQ(albums.join(u',').toStdString(), expected.join(u',').toStdString());
    for (auto rs = FCon->Query(QStringLiteral("SELECT detail_id, album_id FROM tblDetail")); !rs->Eof(); rs->MoveNext())
      EXPECT_EQ(rs->Field(1).toInt(), albumOf.value(rs->Field(0).toInt())) << "track " << rs->Field(0).toInt();
  }
}

TEST_P(TRenameRunnerTest, ARowThatCannotBeWrittenMovesItsChunkBack)
{
  const std::vector<int> ids = MakeFiles(6);
  const QHash<int, QString> before = RowPaths();
  std::vector<TRenameJobItem> items;
  for (int id : ids)
    items.push_back({before[id], FRoot + QStringLiteral("/moved/%1.mp3").arg(id - 1), id});
  // The second chunk's last row is refused by the database.
  FCon->Execute(IsMySql() ? QStringLiteral("CREATE TRIGGER tavrin_fail_rename BEFORE UPDATE ON tblDetail FOR EACH ROW "
                                           "BEGIN IF NEW.detail_id = 6 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'no'; "
                                           "END IF; END")
                          : QStringLiteral("CREATE TRIGGER tavrin_fail_rename BEFORE UPDATE ON tblDetail WHEN NEW.detail_id = 6 "
                                           "BEGIN SELECT RAISE(ABORT, 'no'); END"));
  TRenameRunOptions options = ChunksOfThree();
  TRenameRunner::Run(items, FCon.get(), options);
  const QHash<int, QString> after = RowPaths();
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    const bool firstChunk = i < 3;
    EXPECT_EQ(items[i].Modified, firstChunk) << items[i].Error.toStdString();
    EXPECT_EQ(after[ids[i]], firstChunk ? items[i].NewPath : before[ids[i]]);
    EXPECT_EQ(ReadAll(after[ids[i]]), Content(int(i)));
    EXPECT_FALSE(QFileInfo::exists(firstChunk ? items[i].OldPath : items[i].NewPath));
  }
  EXPECT_FALSE(QFileInfo::exists(options.JournalFile));
}

// The kill loop: each round moves every file to a new layout (a part across file systems: onto /dev/shm when
// it is one, and through an injected EXDEV), SIGKILLed at a random moment, then settled as the next start does.
TEST_P(TRenameRunnerTest, KilledRunsLeaveEveryFileOnceWhereItsRowSays)
{
#if defined(__SANITIZE_THREAD__)
  // The child is forked from a program with threads and starts threads of its own without executing a program:
  // ThreadSanitizer's runtime does not follow that (it meets the parent's thread records again).
  GTEST_SKIP() << "a forked child with threads of its own is beyond ThreadSanitizer";
#endif
  constexpr int kFiles = 2000;
  constexpr int kRounds = 20;
  MakeFiles(kFiles);
  QString shm;
  QStringList roots{FRoot};
  {
    const QString candidate = QStringLiteral("/dev/shm/tavrin-rename-%1").arg(::getpid());
    struct stat a, b;
    if (QDir().mkpath(candidate) && ::stat(QFile::encodeName(FRoot).constData(), &a) == 0 &&
        ::stat(QFile::encodeName(candidate).constData(), &b) == 0 && a.st_dev != b.st_dev) {
      shm = candidate;
      roots << shm;
    } else {
      QDir(candidate).removeRecursively();
    }
  }
  const QString journal = FRoot + QStringLiteral("/data/intent.txt");
  const TAdoConnectParams params = FDb->Params();
  QElapsedTimer clock;
  qint64 passMicros = 0;
  int kills = 0;
  for (int round = 0; round <= kRounds; ++round) {
    std::vector<TRenameJobItem> items;
    const QHash<int, QString> rows = RowPaths();
    for (int id = 1; id <= kFiles; ++id) {
      const bool across = !shm.isEmpty() && (id + round) % 4 == 0;
      items.push_back({rows[id], (across ? shm : FRoot) + QStringLiteral("/r%1/d%2/%3.mp3").arg(round).arg(id % 37).arg(id - 1), id});
    }
    clock.restart();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int code = 0;
      try {
        SetCrossDeviceHook([](const QString &, const QString &ATo) { return ATo.endsWith(QLatin1String("7.mp3")); });
        TAdoConnection con(params);
        TRenameRunOptions options;
        options.JournalFile = journal;
        options.ChunkSize = 250; // kills also land between chunks and while a record is written again
        TRenameRunner::Run(items, &con, options);
        for (const TRenameJobItem &item : items)
          if (!item.Modified)
            code = 3;
      } catch (...) {
        code = 2;
      }
      _exit(code);
    }
    // Round 0 runs to its end and gives the time of a pass; the others are killed within it.
    if (round > 0) {
      const qint64 wait = qint64(QRandomGenerator::global()->bounded(quint32(passMicros)));
      int status = 0;
      ::usleep(useconds_t(wait));
      if (::waitpid(child, &status, WNOHANG) == 0) {
        ::kill(child, SIGKILL);
        ++kills;
      }
      ::waitpid(child, &status, 0);
    } else {
      int status = 0;
      ::waitpid(child, &status, 0);
      ASSERT_TRUE(WIFEXITED(status));
      ASSERT_EQ(WEXITSTATUS(status), 0);
      passMicros = std::clamp<qint64>(clock.nsecsElapsed() / 1000, 1000, 20000000);
    }
    FCon = std::make_unique<TAdoConnection>(params);
    const TRenameSettleReport report = TRenameJournal::Settle(journal, FCon.get());
    ASSERT_TRUE(report.Error.isEmpty()) << report.Error.toStdString();
    const QStringList problems = CheckFilesAndRows(roots, kFiles);
    ASSERT_TRUE(problems.isEmpty()) << "round " << round << ":\n"
                                    << problems.mid(0, 20).join(QLatin1Char('\n')).toStdString();
  }
  EXPECT_GE(kills, kRounds / 2);
  if (!shm.isEmpty())
    QDir(shm).removeRecursively();
}

INSTANTIATE_TEST_SUITE_P(Sqlite, TRenameRunnerTest, ::testing::Values(TTestEngine::Sqlite), EngineName);
INSTANTIATE_TEST_SUITE_P(MariaDb, TRenameRunnerTest, ::testing::Values(TTestEngine::MariaDb), EngineName);

} // namespace
} // namespace tavrin
