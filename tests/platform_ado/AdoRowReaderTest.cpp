/*
 * Writes four known rows into a table and reads them back through FCon->ReadRows, whose callback
 * sees one row at a time and returns whether to go on. SetUp fills the table from Cases(), ReadAll
 * copies what each row's accessors give into TRead, and the tests compare these copies with the
 * cases and with a record set from Query. Further tests stop a read midway, throw from the
 * callback, alter or drop the table between reads of the same SQL, and read empty values.
 */
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRow.h"
#include "platform_ado/AdoTestEngines.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// The forward-only read hands over each row straight from the engine: it must give every value as the record set
// does, and leave the connection and its kept statements usable however the read ends.
class AdoRowReaderTest : public TEngineTest
{
protected:
  void SetUp() override
  {
    TEngineTest::SetUp();
    // A skip in the base SetUp returns from that function only, and FCon is then still null, so
    // the table must not be created.
    if (IsSkipped())
      return;
    // The fourth case holds 70000 bytes, more than the 65535 that a plain BLOB takes on MariaDB.
    const QString blob = IsMySql() ? QStringLiteral("LONGBLOB") : QStringLiteral("BLOB");
    const QString text = IsMySql() ? QStringLiteral("LONGTEXT") : QStringLiteral("TEXT");
    FCon->Execute(QStringLiteral("CREATE TABLE v (id INT PRIMARY KEY, big BIGINT NULL, real_value DOUBLE NULL, "
                                 "name %1 NULL, data %2 NULL, added DATETIME NULL)")
                      .arg(text, blob));
    for (const TCase &c : Cases())
      FCon->Execute(QStringLiteral("INSERT INTO v VALUES (?, ?, ?, ?, ?, ?)"),
                    {c.Id, c.Big, c.Real, c.Name, c.Data, c.Added});
  }

  // One row to insert and to expect back; a default QVariant stands for NULL.
  struct TCase
  {
    int Id;
    QVariant Big, Real, Name, Data, Added;
  };
  static std::vector<TCase> Cases()
  {
    const QString withNul = QStringLiteral("before") + QChar(0) + QStringLiteral("after");
    // The length is given because the data starts with a zero byte, where a length taken from the
    // C string would be 0; 16 also counts the zero at the end.
    const QByteArray bytes("\x00\xff\xfe\x80 not UTF-8 \x00", 16);
    // 3000 characters of two bytes each, so 6000 bytes in UTF-8.
    const QString longText = QString(3000, QChar(0x00E9));  // longer than a bound buffer on the server
    return {
        {1, QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
        {2, std::numeric_limits<qint64>::max(), 1.5, withNul, bytes,
         QDateTime(QDate(2021, 6, 1), QTime(8, 30, 0))},
        {3, std::numeric_limits<qint64>::min(), -0.25, QStringLiteral("Björk 東京"), QByteArray(),
         QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59))},
        {4, qint64(1) << 40, 0.0, longText, QByteArray(70000, 'x'), QVariant()},
    };
  }

  // Every row of a read, each value taken through the row's own accessors.
  struct TRead
  {
    int Id;
    TAdoValueKind BigKind, NameKind, DataKind, AddedKind;
    qint64 Big;
    double Real;
    QString Name;
    QByteArray Data;
    QDateTime Added;
    // The same row through Value(), compared with the record set's fields, while the members above
    // are compared with the cases.
    QVariantList Values;
  };
  // Fits only reads of v with its six original columns, since the callback checks the count and
  // the name of column 1.
  std::vector<TRead> ReadAll(const QString &sql, const QVariantList &values = {})
  {
    std::vector<TRead> rows;
    FCon->ReadRows(sql, values, [&](const TAdoRow &r) {
      EXPECT_EQ(r.ColumnCount(), 6);
      EXPECT_EQ(r.ColumnName(1), QStringLiteral("big"));
      TRead one{r.Int(0), r.Kind(1), r.Kind(3), r.Kind(4), r.Kind(5), r.Int64(1), r.Real(2), r.Text(3),
                r.Utf8(4).toByteArray(), r.DateTime(5), {}};
      for (int c = 0; c < r.ColumnCount(); ++c)
        one.Values << r.Value(c);
      // Columns run from 0 to 5, so 6 is the first index out of range.
      EXPECT_THROW(r.Value(6), EAdoError);
      rows.push_back(std::move(one));
      return true;
    });
    return rows;
  }
};

TEST_P(AdoRowReaderTest, EveryKindOfValueReadsAsTheRecordSetHoldsIt)
{
  // Without values (the text protocol on MariaDB) and with one (prepared, values in bound buffers).
  for (const QVariantList &values : {QVariantList(), QVariantList{0}}) {
    const QString sql = values.isEmpty() ? QStringLiteral("SELECT * FROM v ORDER BY id")
                                         : QStringLiteral("SELECT * FROM v WHERE id > ? ORDER BY id");
    const std::vector<TRead> rows = ReadAll(sql, values);
    const std::vector<TCase> cases = Cases();
    // Stops the test on a mismatch, because the loop indexes cases by the row's position.
    ASSERT_EQ(rows.size(), cases.size());
    auto rs = FCon->Query(sql, values);
    // The record set moves in step with i, and ORDER BY id gives both reads the order of Cases().
    for (size_t i = 0; i < rows.size(); ++i, rs->MoveNext()) {
      SCOPED_TRACE(testing::Message() << "row " << cases[i].Id << (values.isEmpty() ? " text" : " prepared"));
      const TRead &r = rows[i];
      const TCase &c = cases[i];
      EXPECT_EQ(r.Id, c.Id);
      EXPECT_EQ(r.BigKind, c.Big.isNull() ? TAdoValueKind::Null : TAdoValueKind::Integer);
      // A NULL is expected to read as 0 here, which is what an empty QVariant converts to; only
      // the kind tells it from a stored 0.
      EXPECT_EQ(r.Big, c.Big.toLongLong());
      EXPECT_EQ(r.Real, c.Real.toDouble());
      EXPECT_EQ(r.NameKind, c.Name.isNull() ? TAdoValueKind::Null : TAdoValueKind::Text);
      EXPECT_EQ(r.Name, c.Name.toString());
      EXPECT_EQ(r.Name.size(), c.Name.toString().size()) << "a NUL inside a text ends nothing";
      EXPECT_EQ(r.DataKind, c.Data.isNull() ? TAdoValueKind::Null : TAdoValueKind::Bytes);
      EXPECT_EQ(r.Data, c.Data.toByteArray());
      EXPECT_EQ(r.AddedKind, c.Added.isNull() ? TAdoValueKind::Null : TAdoValueKind::DateTime);
      EXPECT_EQ(r.Added, c.Added.toDateTime());
      ASSERT_FALSE(rs->Eof());
      for (int f = 0; f < 6; ++f)
        EXPECT_EQ(r.Values[f], rs->Field(f)) << "field " << f;
    }
  }
}

TEST_P(AdoRowReaderTest, AReadEndedEarlyOrByAnErrorLeavesTheStatementUsable)
{
  const QString sql = QStringLiteral("SELECT * FROM v WHERE id >= ? ORDER BY id");
  int seen = 0;
  // The first row makes seen 1 and returns true, the second makes it 2 and returns false, so two
  // of the four rows stay unread.
  FCon->ReadRows(sql, {1}, [&](const TAdoRow &) { return ++seen < 2; });
  EXPECT_EQ(seen, 2);
  // The same SQL text again, so a statement kept from the stopped read would have to start over
  // and give all four rows.
  EXPECT_EQ(ReadAll(sql, {1}).size(), 4u);
  // The callback's own exception has to come out through ReadRows; the next read, from id 2, then
  // expects rows 2, 3 and 4.
  EXPECT_THROW(FCon->ReadRows(sql, {1}, [](const TAdoRow &) -> bool { throw EAdoError(QStringLiteral("mine")); }),
               EAdoError);
  EXPECT_EQ(ReadAll(sql, {2}).size(), 3u);
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT count(*) FROM v")).toInt(), 4);
}

TEST_P(AdoRowReaderTest, AStatementWhoseTableChangedReadsTheColumnsOfTheMoment)
{
  const QString sql = QStringLiteral("SELECT * FROM v WHERE id = ?");
  // Runs the SQL once while the table has six columns, so that the later read meets a statement
  // already used with the old shape.
  EXPECT_EQ(ReadAll(sql, {2}).size(), 1u);
  FCon->Execute(QStringLiteral("ALTER TABLE v ADD COLUMN extra VARCHAR(10) NULL"));
  FCon->Execute(QStringLiteral("UPDATE v SET extra = 'x'"));
  int columns = 0;
  QString extra;
  // ReadAll would fail here, as it expects six columns; the added one comes last, at index 6.
  FCon->ReadRows(sql, {2}, [&](const TAdoRow &r) {
    columns = r.ColumnCount();
    extra = r.Text(6);
    return true;
  });
  EXPECT_EQ(columns, 7);
  EXPECT_EQ(extra, QStringLiteral("x"));
  FCon->Execute(QStringLiteral("DROP TABLE v"));
  EXPECT_THROW(FCon->ReadRows(sql, {2}, [](const TAdoRow &) { return true; }), EAdoError);
}

// An empty text and an empty blob are values, not NULLs, when read as cells (the engine may hand no pointer for
// an empty blob) both one cell at a time and a row at once, and as the row's own accessors give them.
TEST_P(AdoRowReaderTest, EmptyTextAndBlobReadAsEmptyValuesInCells)
{
  // QByteArray("", 0) is empty but not null, unlike QByteArray(), so a value and not a NULL is
  // bound; column 2 gives a real NULL to compare with.
  FCon->Execute(QStringLiteral("INSERT INTO v VALUES (?, ?, ?, ?, ?, ?)"),
                {5, 7, QVariant(), QStringLiteral(""), QByteArray("", 0), QVariant()});
  int rows = 0;
  FCon->ReadRows(QStringLiteral("SELECT * FROM v WHERE id = ?"), {5}, [&](const TAdoRow &r) {
    TAdoCell cells[6];
    r.Cells(cells, 6);
    for (int c = 0; c < 6; ++c) {
      SCOPED_TRACE(c);
      const TAdoCell one = r.Cell(c);
      EXPECT_EQ(one.Kind, cells[c].Kind);
      EXPECT_EQ(one.Kind, r.Kind(c));
      EXPECT_EQ(one.Bytes.size(), cells[c].Bytes.size());
    }
    EXPECT_EQ(cells[1].Int, 7);
    EXPECT_EQ(cells[2].Kind, TAdoValueKind::Null);
    EXPECT_EQ(cells[3].Kind, TAdoValueKind::Text);
    EXPECT_TRUE(cells[3].Bytes.isEmpty());
    EXPECT_EQ(cells[4].Kind, TAdoValueKind::Bytes);
    EXPECT_TRUE(cells[4].Bytes.isEmpty());
    EXPECT_FALSE(r.Value(3).isNull());
    // An empty QString equals a null one, so this checks only the content; the isNull check before
    // it tells the two apart.
    EXPECT_EQ(r.Text(3), QString());
    ++rows;
    return true;
  });
  // Without this the test would pass if no row came, since the checks above run only inside the
  // callback.
  EXPECT_EQ(rows, 1);
  auto rs = FCon->Query(QStringLiteral("SELECT * FROM v WHERE id = 5"));
  ASSERT_FALSE(rs->Eof());
  EXPECT_EQ(rs->FieldCell(3).Kind, TAdoValueKind::Text);
  EXPECT_EQ(rs->FieldCell(4).Kind, TAdoValueKind::Bytes);
  EXPECT_TRUE(rs->FieldCell(4).Bytes.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, AdoRowReaderTest, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
