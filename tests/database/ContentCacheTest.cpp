/*
 * Tests the cache of distinct values kept for each column: how values are added, how they are
 * written to and read from an XML file, and how a worker thread rebuilds them from the track rows.
 * All tests work on one cache object shared by the process, so the fixtures clear it before and
 * after each test. A cache is saved only once it is marked as populated, which loading an existing
 * file does, even one that cannot be read.
 */
#include "database/DataModuleFixture.h"
#include "database/cache/ContentCache.h"

#include "core/XmlTestSupport.h"
#include "core/global/Z9Global.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

using namespace tavrin;
using namespace tavrin::test;

namespace {

TContentCacheManager &Cache() { return TContentCacheManager::GetInstance(); }

// A file that is missing and one that is empty both give an empty array, which is enough for the
// test that nothing was written.
QByteArray ReadAll(const QString &APath)
{
  QFile f(APath);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file is closed on return, so the content is complete before the cache loads it. ASSERT_TRUE
// needs a function that returns void.
void WriteAll(const QString &APath, const QByteArray &ABytes)
{
  QFile f(APath);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(ABytes);
}

// An unknown key and a key without values both give an empty list here; tests that must tell them
// apart ask FindCacheItem.
QStringList Strings(const QString &AKey)
{
  QStringList list;
  Cache().GetStrings(AKey, list);
  return list;
}

class ContentCache : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Cache().Clear();
    FDir = MakeTempDir(QStringLiteral("content"));
    FFile = FDir + QStringLiteral("/ContentCache.xml");
  }
  void TearDown() override { Cache().Clear(); }
  QString FDir, FFile;
};

TEST_F(ContentCache, ValuesStaySortedAndUniqueWithoutRegardToCase)
{
  // For a new key the text is split at line breaks, "\r\n" as well as "\n", so this gives three
  // values. "Rock" and "jazz" below then add nothing, and the spelling that came first stays:
  // "rock" is still in small letters, and sorts last.
  Cache().AddCacheItem(QStringLiteral("cn_genre"), QStringLiteral("rock\r\nAmbient\nJazz"));
  Cache().AddCacheItem(QStringLiteral("cn_genre"), QStringLiteral("Rock"));  // already there in small letters
  Cache().AddCacheItem(QStringLiteral("cn_genre"), QStringLiteral("jazz"));
  Cache().AddCacheItem(QStringLiteral("cn_genre"), QStringLiteral("Blues\nFolk"));  // one value for a known key
  EXPECT_EQ(Strings(QStringLiteral("cn_genre")),
            QStringList({QStringLiteral("Ambient"), QStringLiteral("Blues\nFolk"), QStringLiteral("Jazz"),
                         QStringLiteral("rock")}));
  Cache().AddCacheItem(QStringLiteral("cn_mood"), QStringLiteral("Calm\n"));  // the final break starts no value
  EXPECT_EQ(Strings(QStringLiteral("cn_mood")), QStringList{QStringLiteral("Calm")});

  // Keys are compared exactly; an unknown key empties the caller's list.
  QStringList list{QStringLiteral("left over")};
  Cache().GetStrings(QStringLiteral("CN_GENRE"), list);
  EXPECT_TRUE(list.isEmpty());
  EXPECT_FALSE(Cache().FindCacheItem(QStringLiteral("cn_Genre")));
  // A reader's copy is not changed by later additions.
  const auto copy = Cache().FindCacheItem(QStringLiteral("cn_mood"));
  ASSERT_TRUE(copy);
  Cache().AddCacheItem(QStringLiteral("cn_mood"), QStringLiteral("Angry"));
  EXPECT_EQ(copy->Contents(), QStringList{QStringLiteral("Calm")});
}

TEST_F(ContentCache, AFileRoundTripsMarkupAndEmojiAndPassesXmllint)
{
  // Each value tests one thing the writer has to get through XML: the ampersand, tags, the end
  // mark of a CDATA section, a character of four UTF-8 bytes, and both kinds of quotes. The key
  // below does the same for an attribute.
  const QStringList values = {QStringLiteral("AC&DC"), QStringLiteral("<b>bold</b>"), QStringLiteral("x ]]> y"),
                              QString::fromUtf8("Smile \xF0\x9F\x98\x80"), QStringLiteral("\"quoted\" 'too'")};
  Cache().ReplaceItem(QStringLiteral("cn_artist"), values);
  Cache().ReplaceItem(QStringLiteral("Key \"with\" <&>"), {QStringLiteral("v")});
  Cache().ReplaceItem(QStringLiteral("cn_custom1"), {});  // written with no items
  Cache().SaveToFile(FFile);
  EXPECT_TRUE(ReadAll(FFile).isEmpty()) << "nothing is written before the cache is populated";

  // Without this mark SaveToFile does nothing, so a cache that was never filled cannot replace a
  // good file.
  Cache().SetIsPopulated(true);
  Cache().SaveToFile(FFile);
  const QByteArray bytes = ReadAll(FFile);
  // The file starts with a UTF-8 byte order mark and its lines end in "\r\n"; both are part of the
  // expected form.
  EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<ContentCache>\r\n"));
  EXPECT_TRUE(bytes.contains("<Category name=\"cn_custom1\">\r\n</Category>\r\n"));
  EXPECT_EQ(XmllintErrors(FFile), QString());

  // Emptied first, so that what is found afterwards can only come from the file.
  Cache().Clear();
  Cache().LoadFromFile(FFile);
  EXPECT_TRUE(Cache().IsPopulated());
  QStringList sorted = values;
  // The values above are not in sorted order. Assign puts them in the cache's order, so the test
  // need not repeat the sorting rule.
  TContentCacheItem expected;
  expected.Assign(sorted);
  EXPECT_EQ(Strings(QStringLiteral("cn_artist")), expected.Contents());
  // Guards the line before it: a value dropped by both Assign and the load would otherwise go
  // unnoticed.
  EXPECT_EQ(Strings(QStringLiteral("cn_artist")).size(), values.size());
  EXPECT_EQ(Strings(QStringLiteral("Key \"with\" <&>")), QStringList{QStringLiteral("v")});
  // A category without items must come back as a known key with no values, not disappear.
  ASSERT_TRUE(Cache().FindCacheItem(QStringLiteral("cn_custom1")));
  EXPECT_TRUE(Cache().FindCacheItem(QStringLiteral("cn_custom1"))->Contents().isEmpty());
}

TEST_F(ContentCache, AFileThatCannotBeReadIsKeptAsideBeforeItIsReplaced)
{
  const struct
  {
    const char *Name;
    // Kept as bytes with a length, because the last case begins with a zero byte, where a plain C
    // string would end. Its 12 bytes are the three binary ones, the eight of " garbage" and the
    // closing zero.
    QByteArray Content;
  } kCases[] = {
      {"not well formed", "<ContentCache><Categories><Category name=\"cn_genre\"><Item>Rock"},
      {"no categories", "<ContentCache><Other/></ContentCache>"},
      {"not XML at all", QByteArray("\x00\x01\xFF garbage", 12)},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.Name);
    // A new folder for each case, so that the count of files kept aside starts at none.
    const QString dir = MakeTempDir(QStringLiteral("broken"));
    const QString file = dir + QStringLiteral("/ContentCache.xml");
    WriteAll(file, c.Content);
    Cache().Clear();
    Cache().LoadFromFile(file);
    // Populated although nothing was read; otherwise the save below would write nothing and the
    // broken file would stay for good.
    EXPECT_TRUE(Cache().IsPopulated());
    // The first case breaks off inside a cn_genre category. Nothing of that half-read category may
    // remain.
    EXPECT_FALSE(Cache().FindCacheItem(QStringLiteral("cn_genre")));

    Cache().AddCacheItem(QStringLiteral("cn_genre"), QStringLiteral("Jazz"));
    Cache().SaveToFile(file);
    const QStringList aside = QDir(dir).entryList({QStringLiteral("ContentCache.xml.broken-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(ReadAll(dir + QLatin1Char('/') + aside.first()), c.Content);
    EXPECT_EQ(XmllintErrors(file), QString());
    // Once replaced, the new file is ours: a second save keeps nothing more aside.
    Cache().SaveToFile(file);
    EXPECT_EQ(QDir(dir).entryList({QStringLiteral("ContentCache.xml.broken-*")}, QDir::Files).size(), 1);
  }
}

TEST_F(ContentCache, AMissingFileLeavesTheCacheUnpopulatedAndADuplicateKeyKeepsTheFirst)
{
  Cache().LoadFromFile(FDir + QStringLiteral("/absent.xml"));
  // Unlike a broken file, a missing one does not mark the cache as populated, so a save after it
  // writes nothing.
  EXPECT_FALSE(Cache().IsPopulated());

  // The elements are spelled in other ways on purpose: CATEGORIES in capitals, and Any and V where
  // the writer has Category and Item. The key comes from the name attribute. "calm" falls away as
  // a repeat of "Calm", and the second cn_mood is passed over as a whole, so "Angry" is not merged
  // in.
  WriteAll(FFile, "<ContentCache><CATEGORIES><Category name=\"cn_mood\"><Item>Calm</Item><Item>calm</Item></Category>"
                  "<Category name=\"cn_mood\"><Item>Angry</Item></Category><Any name=\"x\"><V>1</V></Any>"
                  "</CATEGORIES></ContentCache>");
  Cache().LoadFromFile(FFile);
  EXPECT_EQ(Strings(QStringLiteral("cn_mood")), QStringList{QStringLiteral("Calm")});
  EXPECT_EQ(Strings(QStringLiteral("x")), QStringList{QStringLiteral("1")});
}

// The rebuild over the track rows of each engine.
class ContentCacheRebuild : public DataModuleOnVolumeTest
{
protected:
  void SetUp() override
  {
    DataModuleOnVolumeTest::SetUp();
    // A skip or a fatal failure in the base SetUp only returns to this point, so it has to be
    // asked for before going on.
    if (IsSkipped() || HasFatalFailure())
      return;
    Cache().Clear();
    TRegTavrin::EnsureDataFiles();
    CreateGlo();
  }
  // Undone in the reverse order of SetUp. GoogleTest calls TearDown after a skipped SetUp too.
  void TearDown() override
  {
    FreeGlo();
    Cache().Clear();
    DataModuleOnVolumeTest::TearDown();
  }
};

TEST_P(ContentCacheRebuild, DistinctTrimmedValuesOfEachFieldAreReadAndSaved)
{
  int n = 0;
  // Trimming and ignoring case leave two genres, Jazz and Rock, and two produced values, B and
  // Studio A. The custom field is blank in all four rows, so its key must exist with no values.
  for (const auto &[genre, produced, custom] :
       {std::tuple{"Rock", " Studio A ", "  "}, {"rock", "Studio A", ""}, {" Jazz", "", "   "}, {"", "B", ""}}) {
    const int id = AddTrack(FVolume, QStringLiteral("/m"), QStringLiteral("%1.mp3").arg(++n));
    Con().Execute(QStringLiteral("UPDATE tblDetail SET genre = ?, produced = ?, Custom5 = ? WHERE detail_id = ?"),
                  {QString::fromLatin1(genre), QString::fromLatin1(produced), QString::fromLatin1(custom), id});
  }
  // Not in any row, so it must be gone afterwards: the rebuild replaces a key's values and does
  // not add to them.
  Cache().AddCacheItem(QStringLiteral("cn_genre"), QStringLiteral("Stale"));

  std::vector<std::tuple<QString, int, int, bool>> progress;
  TSyncComboThread *thread = TSyncComboThread::CreateThread(Cache());
  // The function runs in the main thread, so it can fill the vector without a lock.
  thread->SetUpdateProgressEvent([&](const QString &AText, int APosition, int AMax) {
    progress.emplace_back(AText, APosition, AMax, QThread::currentThread() == qApp->thread());
  });
  thread->start();
  ASSERT_TRUE(thread->wait(30000));
  // wait() blocks the main thread, so the progress calls are still queued when the worker ends.
  // They are delivered here, before the thread object is deleted.
  QCoreApplication::processEvents();
  EXPECT_EQ(thread->Failure(), QString());
  delete thread;

  // One call for each column, with positions 0 to 31. An ASSERT, because the loop indexes up to
  // 31.
  ASSERT_EQ(progress.size(), 32u);
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(std::get<0>(progress[i]), QString::fromLatin1(kContentCacheColumns[i].ProgressText));
    EXPECT_EQ(std::get<1>(progress[i]), i);
    EXPECT_EQ(std::get<2>(progress[i]), 32);
    EXPECT_TRUE(std::get<3>(progress[i])) << "progress is delivered in the main thread";
  }
  EXPECT_EQ(Strings(QStringLiteral("cn_genre")), QStringList({QStringLiteral("Jazz"), QStringLiteral("Rock")}));
  EXPECT_EQ(Strings(QStringLiteral("Produced Note")), QStringList({QStringLiteral("B"), QStringLiteral("Studio A")}));
  // The produced column is stored under the key "Produced Note", so no key of the cn_ form may
  // appear for it.
  EXPECT_FALSE(Cache().FindCacheItem(QStringLiteral("cn_produced")));
  ASSERT_TRUE(Cache().FindCacheItem(QStringLiteral("cn_custom5")));
  EXPECT_TRUE(Strings(QStringLiteral("cn_custom5")).isEmpty());

  // The test makes no save of its own; the run has written this file.
  const QString file = Glo()->GetContentManagerFile();
  EXPECT_EQ(XmllintErrors(file), QString());
  EXPECT_TRUE(ReadAll(file).contains("<Category name=\"cn_custom5\">\r\n</Category>"));
  Cache().Clear();
  Cache().LoadFromFile(file);
  EXPECT_EQ(Strings(QStringLiteral("Produced Note")), QStringList({QStringLiteral("B"), QStringLiteral("Studio A")}));
}

TEST_P(ContentCacheRebuild, AFailureEndsTheRunAndIsReported)
{
  // A database that cannot be reached.
  const TAdoConnectParams good = DbSession().ConnectionParams();
  // Serves both engines: SQLite cannot open a folder as a database file, and the server has no
  // database of the other name.
  TAdoConnectParams bad = good;
  bad.File = FDir;  // a folder
  bad.CreateFile = false;
  bad.Database = QStringLiteral("no_such_database");
  DbSession().SetConnectionParams(bad);
  TSyncComboThread *thread = TSyncComboThread::CreateThread(Cache());
  thread->start();
  ASSERT_TRUE(thread->wait(30000));
  // Put back only after the thread has ended, so that it cannot pick up the good values, and
  // before the fixture needs the database again.
  DbSession().SetConnectionParams(good);
  EXPECT_NE(thread->Failure(), QString());
  // A failed run must not mark the cache as populated, or a later save could replace the file with
  // an incomplete cache.
  EXPECT_FALSE(Cache().IsPopulated());
  delete thread;
}

INSTANTIATE_TEST_SUITE_P(Engines, ContentCacheRebuild, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
