#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoDriver.h"
#include "platform/ado/AdoRecordset.h"
#include "platform_ado/AdoTestEngines.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QThread>

#include <limits>
#include <memory>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// The client cursor must pick and order rows as the engine does for the same condition in SQL.
class AdoRecordsetTest : public TEngineTest
{
protected:
  void SetUp() override
  {
    TEngineTest::SetUp();
    if (IsSkipped())
      return;
    FCon->Execute(QStringLiteral("CREATE TABLE tracks (id INT PRIMARY KEY, artist VARCHAR(64) NULL, "
                                 "title VARCHAR(64) NULL, year INT NULL, rating INT NULL, added DATETIME NULL)"));
    const struct
    {
      int id;
      const char *artist, *title;
      int year, rating;
      const char *added;
    } rows[] = {
        {1, "Abba", "Waterloo", 1974, 255, "2020-01-05 10:00:00"},
        {2, "O'Connor", "Nothing Compares", 1990, 204, "2021-06-01 08:30:00"},
        {3, "abc", "Poison Arrow", 1982, 0, "2019-12-31 23:59:59"},
        {4, "Björk", "Jóga", 1997, 229, "2022-03-03 00:00:00"},
        {5, "Beck", "Loser", 1993, -1, nullptr},
        {6, nullptr, "Untitled 100%", -1, 51, "2020-01-05 10:00:00"},
        {7, "Abba", "SOS", 1975, 127, "2018-07-07 07:07:07"},
        {8, "Blur_2", "Roam", 1989, 153, "2021-01-01 12:00:00"},
        {9, "Can", "Vitamin C", 1972, 102, "2017-05-05 05:05:05"},
    };
    for (const auto &r : rows)
      FCon->Execute(QStringLiteral("INSERT INTO tracks VALUES (?, ?, ?, ?, ?, ?)"),
                    {r.id, r.artist ? QVariant(QString::fromUtf8(r.artist)) : QVariant(),
                     QString::fromUtf8(r.title), r.year < 0 ? QVariant() : QVariant(r.year),
                     r.rating < 0 ? QVariant() : QVariant(r.rating),
                     r.added ? QVariant(QString::fromLatin1(r.added)) : QVariant()});
  }

  // Ids of the rows of a query, in order.
  QList<int> Ids(const QString &where, const QString &order = QStringLiteral("id"))
  {
    // Texts compare without regard to case in the cursor; SQLite needs to be told.
    const QString collate = GetParam() == TTestEngine::Sqlite ? QStringLiteral(" COLLATE NOCASE") : QString();
    QString sql = QStringLiteral("SELECT id FROM tracks");
    if (!where.isEmpty())
      sql += QStringLiteral(" WHERE ") + QString(where).replace(QStringLiteral("$C"), collate);
    sql += QStringLiteral(" ORDER BY ") + QString(order).replace(QStringLiteral("$C"), collate);
    QList<int> ids;
    for (auto rs = FCon->Query(sql); !rs->Eof(); rs->MoveNext())
      ids << rs->Field(0).toInt();
    return ids;
  }

  static QList<int> CursorIds(TAdoRecordset &rs)
  {
    QList<int> ids;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
      ids << rs.FieldByName(QStringLiteral("id")).toInt();
    return ids;
  }
};

TEST_P(AdoRecordsetTest, FilterSelectsTheRowsThatSqlSelects)
{
  const struct
  {
    const char *filter, *where;
  } cases[] = {
      {"artist = 'abba'", "artist = 'abba'$C"},
      {"artist = 'O''Connor'", "artist = 'O''Connor'"},
      {"year >= 1980 AND year < 1995", "year >= 1980 AND year < 1995"},
      {"(rating > 200 OR rating = 0) AND artist <> 'Abba'", "(rating > 200 OR rating = 0) AND artist <> 'Abba'$C"},
      {"artist = NULL", "artist IS NULL"},
      {"rating <> NULL AND year <> NULL", "rating IS NOT NULL AND year IS NOT NULL"},
      {"title LIKE 'Un*'", "title LIKE 'Un%'$C"},
      {"title LIKE '*100%'", "title LIKE '%100%'$C"},
      {"artist LIKE 'Blur_2'", "artist LIKE 'Blur_2'$C"},
      {"added > #2020-01-05 10:00:00#", "added > '2020-01-05 10:00:00'"},
      {"added <= #2020-01-05#", "added <= '2020-01-05'"},
      {"[title] = 'Jóga'", "title = 'Jóga'"},
  };
  auto rs = FCon->Query(QStringLiteral("SELECT * FROM tracks ORDER BY id"));
  for (const auto &c : cases) {
    rs->SetFilter(QString::fromUtf8(c.filter));
    EXPECT_EQ(CursorIds(*rs), Ids(QString::fromUtf8(c.where))) << c.filter;
  }
  rs->SetFilter(QString());
  EXPECT_EQ(rs->RecordCount(), 9);
  EXPECT_THROW(rs->SetFilter(QStringLiteral("nosuchfield = 1")), EAdoError);
  EXPECT_THROW(rs->SetFilter(QStringLiteral("artist = 'unterminated")), EAdoError);
  EXPECT_THROW(rs->SetFilter(QStringLiteral("artist > NULL")), EAdoError);
  EXPECT_EQ(rs->RecordCount(), 9); // a refused filter changes nothing
}

TEST_P(AdoRecordsetTest, SortOrdersAsSqlOrders)
{
  const struct
  {
    const char *sort, *order;
  } cases[] = {
      {"year", "year, id"},
      {"rating DESC", "rating DESC, id"},
      {"artist ASC, year DESC", "artist$C ASC, year DESC, id"},
      {"added, title", "added, title$C, id"},
  };
  auto rs = FCon->Query(QStringLiteral("SELECT * FROM tracks ORDER BY id"));
  for (const auto &c : cases) {
    rs->SetSort(QString::fromLatin1(c.sort));
    EXPECT_EQ(CursorIds(*rs), Ids(QString(), QString::fromLatin1(c.order))) << c.sort;
  }
  // Filter and sort together.
  rs->SetFilter(QStringLiteral("year > 1974"));
  rs->SetSort(QStringLiteral("title DESC"));
  EXPECT_EQ(CursorIds(*rs), Ids(QStringLiteral("year > 1974"), QStringLiteral("title$C DESC")));
  EXPECT_THROW(rs->SetSort(QStringLiteral("nosuchfield")), EAdoError);
  EXPECT_EQ(rs->Sort(), QStringLiteral("title DESC"));
}

TEST_P(AdoRecordsetTest, FindAndPagesWalkTheCurrentView)
{
  auto rs = FCon->Query(QStringLiteral("SELECT * FROM tracks ORDER BY id"));
  rs->SetSort(QStringLiteral("year"));
  const QList<int> byYear = Ids(QString(), QStringLiteral("year, id"));

  ASSERT_TRUE(rs->Find(QStringLiteral("artist = 'abba'")));
  EXPECT_EQ(rs->FieldByName(QStringLiteral("id")).toInt(), 1);
  ASSERT_TRUE(rs->Find(QStringLiteral("artist = 'abba'"), 1));
  EXPECT_EQ(rs->FieldByName(QStringLiteral("id")).toInt(), 7);
  EXPECT_FALSE(rs->Find(QStringLiteral("artist = 'abba'"), 1));
  EXPECT_TRUE(rs->Eof());
  rs->MoveLast();
  ASSERT_TRUE(rs->Find(QStringLiteral("year < 1980"), 0, false));
  EXPECT_EQ(rs->FieldByName(QStringLiteral("id")).toInt(), 7);
  EXPECT_FALSE(rs->Find(QStringLiteral("year < 1900"), 0, false));
  EXPECT_TRUE(rs->Bof());
  EXPECT_THROW(rs->Field(0), EAdoError);

  // Pages of 4 hold the rows that LIMIT/OFFSET gives for the same order.
  rs->SetPageSize(4);
  EXPECT_EQ(rs->PageCount(), 3);
  for (int page = 1; page <= rs->PageCount(); ++page) {
    rs->SetAbsolutePage(page);
    EXPECT_EQ(rs->AbsolutePage(), page);
    QList<int> ids;
    for (int i = 0; i < rs->PageSize() && !rs->Eof(); ++i, rs->MoveNext())
      ids << rs->FieldByName(QStringLiteral("id")).toInt();
    QList<int> expected;
    for (auto q = FCon->Query(QStringLiteral("SELECT id FROM tracks ORDER BY year, id LIMIT 4 OFFSET ?"),
                              {(page - 1) * 4});
         !q->Eof(); q->MoveNext())
      expected << q->Field(0).toInt();
    EXPECT_EQ(ids, expected) << "page " << page;
    EXPECT_EQ(ids, byYear.mid((page - 1) * 4, 4));
  }
  EXPECT_THROW(rs->SetAbsolutePage(4), EAdoError);
  rs->SetFilter(QStringLiteral("id = 99"));
  EXPECT_EQ(rs->PageCount(), 0);
  EXPECT_TRUE(rs->Eof());
}

// A record set holds its rows packed in blocks: every kind of value must come back as the engine gave it, in any
// order of reading, when rows span blocks, when one row is larger than a block, and after the filter and sort.
TEST_P(AdoRecordsetTest, HoldsEveryKindOfValueAcrossItsBlocks)
{
  const QString blob = IsMySql() ? QStringLiteral("LONGBLOB") : QStringLiteral("BLOB");
  const QString text = IsMySql() ? QStringLiteral("LONGTEXT") : QStringLiteral("TEXT");
  FCon->Execute(QStringLiteral("CREATE TABLE vals (id INT PRIMARY KEY, big BIGINT NULL, real_value DOUBLE NULL, "
                               "name %1 NULL, data %2 NULL, added DATETIME NULL)")
                    .arg(text, blob));
  const QString withNul = QStringLiteral("before") + QChar(0) + QStringLiteral("after");
  const QByteArray bytes("\x00\xff\xfe\x80 not UTF-8 \x00", 16);
  struct TCase
  {
    QVariant Big, Real, Name, Data, Added;
  };
  // Some 3 MB of rows in all; one value alone is larger than a block of a megabyte.
  const auto at = [&](int id) -> TCase {
    switch (id % 5) {
    case 0:
      return {};
    case 1:
      return {std::numeric_limits<qint64>::max() - id, 1.5, withNul, bytes,
              QDateTime(QDate(2021, 6, 1), QTime(8, 30, 0))};
    case 2:
      return {std::numeric_limits<qint64>::min() + id, -0.25, QStringLiteral("Björk 東京 %1").arg(id), QByteArray(),
              QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59))};
    case 3:
      return {qint64(1) << 40, 0.0, QString(700 + id % 300, QChar(0x00E9)), QByteArray(1000 + id % 7, char(id)),
              QVariant()};
    default:
      return {qint64(id), QVariant(), QVariant(), id == 4 ? QByteArray(1536 * 1024, 'x') : QByteArray("\0", 1),
              QVariant()};
    }
  };
  constexpr int kRows = 2000;
  FCon->BeginTrans();
  for (int id = 0; id < kRows; ++id) {
    const TCase c = at(id);
    FCon->Execute(QStringLiteral("INSERT INTO vals VALUES (?, ?, ?, ?, ?, ?)"), {id, c.Big, c.Real, c.Name, c.Data, c.Added});
  }
  FCon->CommitTrans();

  const auto check = [&](const TAdoRecordset &rs) {
    const int id = rs.Field(0).toInt();
    const TCase c = at(id);
    SCOPED_TRACE(testing::Message() << "row " << id);
    const QVariantList expected = {qint64(id), c.Big, c.Real, c.Name, c.Data, c.Added};
    for (int f = 0; f < 6; ++f) {
      const QVariant v = rs.Field(f);
      EXPECT_EQ(v.isNull(), expected[f].isNull()) << "field " << f;
      if (expected[f].isNull())
        continue;
      switch (f) {
      case 0:
      case 1:
        EXPECT_EQ(v.typeId(), QMetaType::LongLong);
        EXPECT_EQ(v.toLongLong(), expected[f].toLongLong()) << "field " << f;
        break;
      case 2:
        EXPECT_EQ(v.toDouble(), expected[f].toDouble());
        break;
      case 3:
        EXPECT_EQ(v.typeId(), QMetaType::QString);
        EXPECT_EQ(v.toString(), expected[f].toString());
        break;
      case 4:
        EXPECT_EQ(v.typeId(), QMetaType::QByteArray);
        EXPECT_EQ(v.toByteArray(), expected[f].toByteArray());
        break;
      default:
        EXPECT_EQ(v.toDateTime(), expected[f].toDateTime());
      }
    }
    EXPECT_EQ(rs.Row(), (QVariantList{rs.Field(0), rs.Field(1), rs.Field(2), rs.Field(3), rs.Field(4), rs.Field(5)}));
    // The same values as the engine handed them, without a QVariant.
    for (int f = 0; f < 6; ++f) {
      const TAdoCell cell = rs.FieldCell(f);
      if (expected[f].isNull()) {
        EXPECT_EQ(cell.Kind, TAdoValueKind::Null) << "cell " << f;
        continue;
      }
      switch (f) {
      case 0:
      case 1:
        EXPECT_EQ(cell.Kind, TAdoValueKind::Integer);
        EXPECT_EQ(cell.Int, expected[f].toLongLong()) << "cell " << f;
        break;
      case 2:
        EXPECT_EQ(cell.Kind, TAdoValueKind::Real);
        EXPECT_EQ(cell.Real, expected[f].toDouble());
        break;
      case 3:
        EXPECT_EQ(cell.Kind, TAdoValueKind::Text);
        EXPECT_EQ(cell.Bytes, expected[f].toString().toUtf8());
        break;
      case 4:
        EXPECT_EQ(cell.Kind, TAdoValueKind::Bytes);
        EXPECT_EQ(cell.Bytes, expected[f].toByteArray());
        break;
      default:
        EXPECT_EQ(cell.Kind, TAdoValueKind::DateTime);
        EXPECT_EQ(AdoParseDateTime(cell.Bytes).toDateTime(), expected[f].toDateTime());
      }
    }
    EXPECT_THROW(rs.FieldCell(6), EAdoError);
  };

  auto rs = FCon->Query(QStringLiteral("SELECT * FROM vals ORDER BY id"));
  ASSERT_EQ(rs->RecordCount(), kRows);
  // Forwards, backwards and jumping: each row's values are found wherever the row before it was.
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
    check(*rs);
  for (rs->MoveLast(); !rs->Bof(); rs->MovePrevious())
    check(*rs);
  for (const qint64 position : {qint64(kRows), qint64(1), qint64(5), qint64(kRows / 2), qint64(4)}) {
    rs->SetAbsolutePosition(position);
    check(*rs);
  }
  rs->SetFilter(QStringLiteral("big <> NULL AND name <> NULL"));
  rs->SetSort(QStringLiteral("big DESC"));
  qint64 seen = 0;
  qint64 last = std::numeric_limits<qint64>::max();
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext(), ++seen) {
    check(*rs);
    EXPECT_LE(rs->Field(1).toLongLong(), last);
    last = rs->Field(1).toLongLong();
  }
  EXPECT_EQ(seen, 3 * kRows / 5);
  // A record set handed on keeps its rows.
  TAdoRecordset moved(std::move(*rs));
  rs.reset();
  moved.SetFilter(QString());
  moved.SetSort(QString());
  moved.SetAbsolutePosition(5);
  check(moved);
}

// A row is packed tighter as its values allow: integers in 1, 2, 4 or 8 bytes, and the places of its values in 1, 2
// or 4 bytes as the row's bytes grow. Every integer at the edge of a size, and rows just under and over each edge
// of their bytes, read back as the engine holds them, in a row of an odd number of values.
TEST_P(AdoRecordsetTest, IntegersAndRowsAtTheEdgesOfTheirPackedSizesReadBack)
{
  const QString text = IsMySql() ? QStringLiteral("LONGTEXT") : QStringLiteral("TEXT");
  FCon->Execute(QStringLiteral("CREATE TABLE edges (id INT PRIMARY KEY, n BIGINT NULL, t %1 NULL)").arg(text));
  using TLimits8 = std::numeric_limits<int8_t>;
  using TLimits16 = std::numeric_limits<int16_t>;
  using TLimits32 = std::numeric_limits<int32_t>;
  using TLimits64 = std::numeric_limits<qint64>;
  const qint64 numbers[] = {0,
                            -1,
                            TLimits8::min(),
                            TLimits8::max(),
                            qint64(TLimits8::min()) - 1,
                            qint64(TLimits8::max()) + 1,
                            TLimits16::min(),
                            TLimits16::max(),
                            qint64(TLimits16::min()) - 1,
                            qint64(TLimits16::max()) + 1,
                            TLimits32::min(),
                            TLimits32::max(),
                            qint64(TLimits32::min()) - 1,
                            qint64(TLimits32::max()) + 1,
                            TLimits64::min(),
                            TLimits64::max()};
  QList<QVariantList> rows;
  for (const qint64 n : numbers)
    rows.push_back({int(rows.size()), n, QString()});
  // The id takes one byte and the number eight: these texts bring a row's bytes to either side of 255 and of 65,535.
  for (const int size : {0, 244, 245, 246, 247, 65524, 65525, 65526, 65527, 200000})
    rows.push_back({int(rows.size()), TLimits64::max(), QString(size, QLatin1Char(char('a' + rows.size() % 26)))});
  rows.push_back({int(rows.size()), QVariant(), QVariant()});
  FCon->BeginTrans();
  for (const QVariantList &row : rows)
    FCon->Execute(QStringLiteral("INSERT INTO edges VALUES (?, ?, ?)"), row);
  FCon->CommitTrans();

  auto rs = FCon->Query(QStringLiteral("SELECT id, n, t FROM edges ORDER BY id"));
  ASSERT_EQ(rs->RecordCount(), rows.size());
  // Backwards too: no row's place depends on the row read before it.
  for (rs->MoveLast(); !rs->Bof(); rs->MovePrevious()) {
    const QVariantList &row = rows[rs->AbsolutePosition() - 1];
    SCOPED_TRACE(testing::Message() << "row " << row[0].toInt());
    EXPECT_EQ(rs->FieldCell(0).Int, row[0].toInt());
    const TAdoCell n = rs->FieldCell(1), t = rs->FieldCell(2);
    if (row[1].isNull()) {
      EXPECT_EQ(n.Kind, TAdoValueKind::Null);
    } else {
      EXPECT_EQ(n.Kind, TAdoValueKind::Integer);
      EXPECT_EQ(n.Int, row[1].toLongLong());
      EXPECT_EQ(rs->Field(1), QVariant(row[1].toLongLong()));
    }
    if (row[2].isNull()) {
      EXPECT_EQ(t.Kind, TAdoValueKind::Null);
      EXPECT_TRUE(rs->Field(2).isNull());
    } else {
      // An empty text is not a NULL.
      EXPECT_EQ(t.Kind, TAdoValueKind::Text);
      EXPECT_EQ(t.Bytes, row[2].toString().toUtf8());
      EXPECT_EQ(rs->Field(2).toString(), row[2].toString());
      EXPECT_FALSE(rs->Field(2).isNull());
    }
    EXPECT_THROW(rs->FieldCell(3), EAdoError);
    EXPECT_THROW(rs->FieldCell(-1), EAdoError);
  }
  // The same values held as QVariants pack alike.
  TAdoRawResult raw;
  raw.Names = {QStringLiteral("id"), QStringLiteral("n"), QStringLiteral("t")};
  for (const QVariantList &row : rows)
    raw.Rows.push_back({qint64(row[0].toInt()), row[1].isNull() ? QVariant() : QVariant(row[1].toLongLong()), row[2]});
  TAdoRecordset held(std::move(raw));
  for (const QVariantList &row : rows) {
    EXPECT_EQ(held.FieldCell(1).Int, row[1].isNull() ? 0 : row[1].toLongLong());
    EXPECT_EQ(held.Field(2), row[2]);
    held.MoveNext();
  }
}

// Rows handed over as QVariants (a driver without rows of its own) give the same cells as packed rows.
TEST(AdoRecordsetCells, ValuesHeldAsVariantsGiveTheirCells)
{
  TAdoRawResult raw;
  raw.Names = {QStringLiteral("n"), QStringLiteral("r"), QStringLiteral("t"), QStringLiteral("b"),
               QStringLiteral("d"), QStringLiteral("z")};
  const QString withNul = QStringLiteral("a") + QChar(0) + QStringLiteral("é");
  const QDateTime when(QDate(2021, 6, 1), QTime(8, 30, 0));
  raw.Rows.push_back({QVariant(std::numeric_limits<qint64>::min()), QVariant(2.5), QVariant(withNul),
                      QVariant(QByteArray("\0\xff", 2)), QVariant(when), QVariant()});
  raw.Rows.push_back({QVariant(int(7)), QVariant(), QVariant(QString()), QVariant(QByteArray()), QVariant(),
                      QVariant(QStringLiteral("x"))});
  TAdoRecordset rs(std::move(raw));
  EXPECT_EQ(rs.FieldCell(0).Kind, TAdoValueKind::Integer);
  EXPECT_EQ(rs.FieldCell(0).Int, std::numeric_limits<qint64>::min());
  EXPECT_EQ(rs.FieldCell(1).Real, 2.5);
  EXPECT_EQ(rs.FieldCell(2).Kind, TAdoValueKind::Text);
  EXPECT_EQ(rs.FieldCell(2).Bytes, withNul.toUtf8());
  EXPECT_EQ(rs.FieldCell(3).Kind, TAdoValueKind::Bytes);
  EXPECT_EQ(rs.FieldCell(3).Bytes, QByteArray("\0\xff", 2));
  EXPECT_EQ(rs.FieldCell(4).Kind, TAdoValueKind::DateTime);
  EXPECT_EQ(AdoParseDateTime(QString::fromUtf8(rs.FieldCell(4).Bytes)).toDateTime(), when);
  EXPECT_EQ(rs.FieldCell(5).Kind, TAdoValueKind::Null);
  rs.MoveNext();
  EXPECT_EQ(rs.FieldCell(0).Int, 7);
  EXPECT_EQ(rs.FieldCell(1).Kind, TAdoValueKind::Null);
  EXPECT_TRUE(rs.FieldCell(2).Bytes.isEmpty());
  EXPECT_TRUE(rs.FieldCell(3).Bytes.isEmpty());
  EXPECT_EQ(rs.FieldCell(5).Bytes, QByteArrayView("x"));
  rs.MoveNext();
  EXPECT_THROW(rs.FieldCell(0), EAdoError);
}

TEST_P(AdoRecordsetTest, AQueryWhoseTableChangedHoldsTheColumnsOfTheMoment)
{
  const QString sql = QStringLiteral("SELECT * FROM tracks WHERE id = ?");
  auto before = FCon->Query(sql, {2});
  ASSERT_EQ(before->FieldCount(), 6);
  FCon->Execute(QStringLiteral("ALTER TABLE tracks ADD COLUMN extra VARCHAR(10) NULL"));
  FCon->Execute(QStringLiteral("UPDATE tracks SET extra = 'x'"));
  auto after = FCon->Query(sql, {2});
  ASSERT_EQ(after->FieldCount(), 7);
  EXPECT_EQ(after->FieldByName(QStringLiteral("extra")).toString(), QStringLiteral("x"));
  EXPECT_EQ(after->FieldByName(QStringLiteral("title")).toString(), QStringLiteral("Nothing Compares"));
  // The record set read before the change keeps the rows it read.
  EXPECT_EQ(before->FieldByName(QStringLiteral("title")).toString(), QStringLiteral("Nothing Compares"));
  EXPECT_THROW(before->FieldByName(QStringLiteral("extra")), EAdoError);
  FCon->Execute(QStringLiteral("DROP TABLE tracks"));
  EXPECT_THROW(FCon->Query(sql, {2}), EAdoError);
}

// A server's rows may reach a record set as they are read, so an error the engine meets part-way comes after
// thousands of rows: the query fails with it rather than answering the rows before it, and the connection serves
// the next statement. A reader that runs statements of its own while the rows come gets them all.
TEST_P(AdoRecordsetTest, AQueryTheEngineFailsPartWayRaisesItsErrorAndTheConnectionGoesOn)
{
  const bool sqlite = GetParam() == TTestEngine::Sqlite;
  // 10,000 numbers, the 5,000th an error: an integer overflow, a subquery of two rows where one is wanted.
  const QString failing =
      sqlite ? QStringLiteral("WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE v < 10000) "
                              "SELECT CASE WHEN v = 5000 THEN abs(-9223372036854775807 - 1) ELSE v END FROM n")
             : QStringLiteral("SELECT IF(seq = 5000, (SELECT 1 UNION SELECT 2), seq) FROM seq_1_to_10000");
  EXPECT_THROW(FCon->Query(failing), EAdoError);
  qint64 handed = 0;
  // A reader is handed the rows before the failure, or (a result held whole first) none.
  EXPECT_THROW(FCon->ReadRows(failing, {}, [&](const TAdoRow &) { return ++handed, true; }), EAdoError);
  EXPECT_LT(handed, 5000);
  auto rs = FCon->Query(QStringLiteral("SELECT count(*) FROM tracks"));
  EXPECT_EQ(rs->Field(0).toInt(), 9);

  QList<int> ids;
  FCon->ReadRows(QStringLiteral("SELECT id FROM tracks ORDER BY id"), {}, [&](const TAdoRow &ARow) {
    ids << FCon->Scalar(QStringLiteral("SELECT year FROM tracks WHERE id = %1").arg(ARow.Int(0))).toInt();
    return true;
  });
  EXPECT_EQ(ids, (QList<int>{1974, 1990, 1982, 1997, 1993, 0, 1975, 1989, 1972}));
}

// Criteria come from saved queries: nesting is bounded and long chains are no deeper than short ones, so no
// text exhausts the stack while it is parsed, evaluated or freed.
TEST(AdoCriteria, DeepNestingIsRefusedAndLongChainsEvaluate)
{
  const QStringList names = {QStringLiteral("id")};
  auto nested = [](int depth) {
    return QString(depth, QLatin1Char('(')) + QStringLiteral("id = 1") + QString(depth, QLatin1Char(')'));
  };
  EXPECT_TRUE(AdoParseCriteria(nested(64), names)({qint64(1)}));
  EXPECT_THROW(AdoParseCriteria(nested(65), names), EAdoError);
  EXPECT_THROW(AdoParseCriteria(QString(200000, QLatin1Char('(')), names), EAdoError);
  // Sixty-four levels in sequence, not nested, are fine.
  QStringList siblings(64, nested(1));
  EXPECT_TRUE(AdoParseCriteria(siblings.join(QStringLiteral(" AND ")), names)({qint64(1)}));

  const struct
  {
    const char *Name;
    QString Joiner;
    bool Matches;
  } chains[] = {{"or", QStringLiteral(" OR "), true}, {"and", QStringLiteral(" AND "), false}};
  for (const auto &c : chains) {
    SCOPED_TRACE(c.Name);
    QStringList terms;
    for (int i = 0; i < 10000; ++i)
      terms << QStringLiteral("id = %1").arg(i % 7 + 2);
    terms << QStringLiteral("id = 1");
    const QString criteria = terms.join(c.Joiner);
    // On a small stack, where ten thousand nested calls would not fit.
    bool matched = !c.Matches;
    std::unique_ptr<QThread> worker(QThread::create([&] {
      const TAdoRowPredicate p = AdoParseCriteria(criteria, names);
      matched = p({qint64(1)});
    }));
    worker->setStackSize(256 * 1024);
    worker->start();
    worker->wait();
    EXPECT_EQ(matched, c.Matches);
  }
}

TEST(AdoDateTimeText, IsQtsTextOfTheDateAndTime)
{
  // The text put together from the fields against Qt's own formatter, at the edges of the four-digit years, in
  // other time specs, with milliseconds (dropped), and where Qt's text is kept (other years, invalid values).
  const QDateTime cases[] = {
      QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999)),
      QDateTime(QDate(1, 1, 1), QTime(0, 0)),
      QDateTime(QDate(999, 12, 31), QTime(9, 5, 7)),
      QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)),
      QDateTime(QDate(10000, 1, 1), QTime(1, 2, 3)),
      QDateTime(QDate(-44, 3, 15), QTime(12, 0)),
      QDateTime(QDate(2021, 3, 28), QTime(2, 30), Qt::UTC),
      QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::OffsetFromUTC, 3600),
      QDateTime::fromSecsSinceEpoch(1700000000),
      QDateTime(),
      QDateTime(QDate(2020, 1, 1), QTime()),
  };
  for (const QDateTime &when : cases) {
    SCOPED_TRACE(qPrintable(when.toString(Qt::ISODateWithMs)));
    EXPECT_EQ(AdoDateTimeText(when), when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, AdoRecordsetTest, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
