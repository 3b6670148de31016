// The controller's walk over its entries (operators, brackets, subtracks), the stored query files, and the
// texts written for SQL Server.

#include "services/query/QueryController.h"
#include "query/QueryTestFields.h"
#include "query/QueryTestLibrary.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Wraps MakeText with an operator that falls back to AND, so a test row names one only where the
// join matters. The operator belongs to the entry in front of the join: it is written between this
// entry and the next one that yields a fragment.
std::unique_ptr<TAbstractQueryField> Text(const char *column, quint8 argument, const QString &content,
                                          const char *op = "AND")
{
  return MakeText(column, argument, content, op);
}

// T picks the entry class and with it the meaning of v1: 5 comes out as rating = 127 from
// TRatingQueryField, while 90 comes out as bpm = 90 from TValueQueryField. The second value is
// fixed at 0, so range conditions need MakeTwo itself.
template <class T>
std::unique_ptr<TAbstractQueryField> Two(const char *column, quint8 argument, int v1, const char *op = "AND")
{
  return MakeTwo<T>(column, argument, v1, 0, op);
}

std::unique_ptr<TAbstractQueryField> Open()
{
  return std::make_unique<TOpenParaQueryField>();
}

// A closing bracket joins its whole group to what follows, so it takes an operator where Open()
// takes none. The operator of the last condition inside the group is not written, since a bracket
// and not a condition comes after it.
std::unique_ptr<TAbstractQueryField> Close(const char *op = "AND")
{
  auto f = std::make_unique<TCloseParaQueryField>();
  f->BooleanOperator = QLatin1String(op);
  return f;
}

// Entries are held by unique_ptr, and the elements of a braced initializer list are const and
// cannot be moved from, so the list is filled by push_back instead. The fold over the comma runs
// from left to right and keeps the order of the arguments, on which brackets and operators depend.
template <class... F>
TQueryFieldList List(F &&...fields)
{
  TQueryFieldList list;
  (list.push_back(std::forward<F>(fields)), ...);
  return list;
}

const QString kArtistLike = QStringLiteral("(tblDetail.artist LIKE ? ESCAPE '!')");
const QString kBpm90 = QStringLiteral("(tblDetail.bpm = 90)");

// Entries is a function and not a finished list because adding an entry to a controller moves it
// away. A case is walked twice, once over added fields and once through a visual source, and needs
// new objects for each walk.
struct TWalkCase
{
  const char *Name;
  std::function<TQueryFieldList()> Entries;
  const char *SQL;
};

class QueryControllerTest : public ::testing::Test
{
protected:
  // The expected texts of this fixture are in SQL Server's form, so that engine is set here. A
  // test that runs on another engine takes its own TQueryContext or changes a copy of this one.
  void SetUp() override
  {
    TestTranslation();
    FContext.Engine = dtMSSQL;
  }
  TQueryContext FContext;
};

// An operator is written only when a further fragment follows. In the first case the artist's AND
// lands before the bracket and the rating's OR between the two inner conditions, while the AND of
// the bpm entry and of the closing bracket are dropped. In the second case the title has no
// content and yields no fragment, so its OR goes with it and the artist's AND joins artist to bpm.
TEST_F(QueryControllerTest, OnlyEntriesWithAFragmentAreJoinedWithOneOperatorBetween)
{
  // In the case of the empty pairs the title without content leaves both brackets with nothing
  // inside, so they go together with the outer OR, and bpm starts the text with no operator before
  // it. In the last case "or" is matched without regard to case and gives OR, while "OR 1=1" is
  // not that word and gives AND: the stored text chooses between two fixed words and is not copied
  // into the SQL.
  const std::vector<TWalkCase> cases = {
      {"operator of the first, none after ( or before )",
       [] {
         return List(Text("tblDetail.artist", qtaContains, QStringLiteral("a")), Open(),
                     Two<TRatingQueryField>("tblDetail.rating", qraIs, 5, "OR"),
                     Two<TValueQueryField>("tblDetail.bpm", qvaIs, 90), Close());
       },
       "(tblDetail.artist LIKE ? ESCAPE '!') AND ((tblDetail.rating = 127) OR (tblDetail.bpm = 90))"},
      {"an invalid middle entry leaves no gap",
       [] {
         return List(Text("tblDetail.artist", qtaContains, QStringLiteral("a"), "AND"),
                     Text("tblDetail.title", qtaContains, QString(), "OR"),
                     Two<TValueQueryField>("tblDetail.bpm", qvaIs, 90));
       },
       "(tblDetail.artist LIKE ? ESCAPE '!') AND (tblDetail.bpm = 90)"},
      {"empty bracket pairs go",
       [] {
         return List(Open(), Open(), Text("tblDetail.title", qtaIs, QString()), Close(), Close("OR"),
                     Two<TValueQueryField>("tblDetail.bpm", qvaIs, 90));
       },
       "(tblDetail.bpm = 90)"},
      {"a closing bracket carries the operator after it",
       [] {
         return List(Open(), Text("tblDetail.artist", qtaContains, QStringLiteral("a"), "AND"),
                     Two<TValueQueryField>("tblDetail.bpm", qvaIs, 90), Close("OR"),
                     Two<TValueQueryField>("tblDetail.bpm", qvaIs, 90));
       },
       "((tblDetail.artist LIKE ? ESCAPE '!') AND (tblDetail.bpm = 90)) OR (tblDetail.bpm = 90)"},
      {"a stored operator other than OR is AND",
       [] {
         return List(Two<TValueQueryField>("tblDetail.bpm", qvaIs, 90, "or"),
                     Two<TValueQueryField>("tblDetail.bpm", qvaIs, 90, "OR 1=1"), Two<TValueQueryField>("tblDetail.bpm", qvaIs, 90));
       },
       "(tblDetail.bpm = 90) OR (tblDetail.bpm = 90) AND (tblDetail.bpm = 90)"},
  };
  for (const TWalkCase &c : cases) {
    SCOPED_TRACE(c.Name);
    TQueryController controller;
    for (auto &field : c.Entries())
      controller.AddField(std::move(field));
    EXPECT_EQ(controller.SearchSQL(FContext).SQL, QLatin1String(c.SQL));
    // The visual walk over the same rows gives the same.
    TQueryController visual;
    // The controller gets the function itself and not its result. The objects made for the first
    // walk were moved into the other controller, so this one has to obtain its rows by calling the
    // function.
    visual.SetVisualEntrySource(c.Entries);
    EXPECT_EQ(visual.SearchSQL(FContext).SQL, QLatin1String(c.SQL));
  }
}

// artist and bpm are rewritten to tblSubtracks, while album stays on tblDetail. Loaded entries
// keep such a condition and a visual source drops it. Without album the artist's OR has nothing to
// join and is not written, but the bracket pair stays round the one condition left, which gives
// the doubled parentheses.
TEST_F(QueryControllerTest, SubtrackSqlKeepsBracketsAndDropsOnlyInVisualMode)
{
  const auto entries = [] {
    return List(Open(), Text("tblDetail.artist", qtaContains, QStringLiteral("x"), "OR"),
                Text("tblDetail.album", qtaIs, QStringLiteral("y")), Close("AND"),
                Two<TValueQueryField>("tblDetail.bpm", qvaIs, 90));
  };
  TQueryController loaded;
  for (auto &field : entries())
    loaded.AddField(std::move(field));
  EXPECT_EQ(loaded.SearchSQLSubtracks(FContext).SQL,
            QStringLiteral("((tblSubtracks.artist LIKE ? ESCAPE '!') OR (tblDetail.album = ?)) AND (tblSubtracks.bpm = 90)"));
  TQueryController visual;
  visual.SetVisualEntrySource(entries);
  const TSQLCondition sub = visual.SearchSQLSubtracks(FContext);
  EXPECT_EQ(sub.SQL, QStringLiteral("((tblSubtracks.artist LIKE ? ESCAPE '!')) AND (tblSubtracks.bpm = 90)"));
  // Placeholders are bound by position, so a dropped condition has to take its value along. If "y"
  // stayed in the list, two values would stand against the single ? that is left.
  EXPECT_EQ(sub.Values, QVariantList{QStringLiteral("%x%")});
}

// The same two conditions, joined by OR, go through both forms: the subtrack SQL finds rows 6 and
// 7, the plain SQL finds track 1, and neither brings in rows of the other kind. SQLite runs each
// time, MariaDB only where a test server is available.
TEST_F(QueryControllerTest, SubtrackConditionsFindSubtrackRows)
{
  for (TTestEngine engine : {TTestEngine::Sqlite, TTestEngine::MariaDb}) {
    if (engine == TTestEngine::MariaDb && !HaveTestMariaDb())
      continue;
    TQueryTestLibrary &lib = TQueryTestLibrary::Of(engine);
    TQueryContext context;
    context.Engine = lib.Type();
    TQueryController c;
    c.AddField(Text("tblDetail.artist", qtaContains, QStringLiteral("BRIEN"), "OR"));
    c.AddField(Two<TRatingQueryField>("tblDetail.rating", qraIs, 2));
    // The set stands in parentheses because the preprocessor splits macro arguments at a comma
    // inside braces. Without them EXPECT_EQ would be given three arguments.
    EXPECT_EQ(lib.Subtracks(c.SearchSQLSubtracks(context)), (std::set<int>{6, 7}));
    EXPECT_EQ(lib.Tracks(c.SearchSQL(context)), (std::set<int>{1}));
  }
}

TEST_F(QueryControllerTest, TextsJoinWithTheirOperatorsAndBracketsAreChecked)
{
  TQueryController c;
  c.AddField(Text("tblDetail.artist", qtaContains, QStringLiteral("a")));
  c.AddField(Open());
  c.AddField(Two<TRatingQueryField>("tblDetail.rating", qraIs, 7, "OR"));
  c.AddField(Two<TValueQueryField>("tblDetail.bpm", qvaIs, 90));
  c.AddField(Close());
  const QString text = c.QueryAsText(FContext);
  EXPECT_EQ(text, QStringLiteral("Artist contains a AND (Rating is 3.5 stars OR BPM is 90)"));

  // Starting from "unset" shows that the callback is also called when the brackets are right: the
  // message can only turn empty if CheckBrackets hands over an empty one. A caller can rely on
  // this to clear an earlier message.
  QString message = QStringLiteral("unset");
  c.SetErrorCallback([&](const QString &m) { message = m; });
  c.CheckBrackets(FContext);
  EXPECT_FALSE(c.ErrorInQuery());
  EXPECT_TRUE(message.isEmpty());
  c.ClearFields();
  // One closing and one opening bracket are equal in number, so comparing counts would not find
  // anything. The order is what has to set the error flag and give string 21, with 1 in place of
  // its %d.
  c.AddField(Close());
  c.AddField(Open());
  c.CheckBrackets(FContext);
  EXPECT_TRUE(c.ErrorInQuery());
  EXPECT_EQ(message, TestTranslation().QueryBuilderString(21).replace(QLatin1String("%d"), QStringLiteral("1")));
  c.ClearFields();
  c.AddField(Open());
  c.CheckBrackets(FContext);
  EXPECT_FALSE(c.ErrorInQuery());  // one row is not checked
}

TEST_F(QueryControllerTest, SqlServerTextsAreAsExpected)
{
  struct TRow
  {
    const char *Name;
    std::unique_ptr<TAbstractQueryField> Field;
    const char *SQL;
    QVariantList Values;
  };
  auto date = [](quint8 argument, int v1, int v3, int v4, int v5) {
    return MakeDate("tblDetail.AddedDate", argument, v1, 0, v3, v4, v5);
  };
  // In LIKE on SQL Server a [ opens a character set, so a typed [ is escaped with !, and a typed !
  // is doubled: a[b!c becomes %a![b!!c%. The % in "x%" is left alone and stays a wildcard. Sunday
  // is 0 in the condition and 1 in the SQL. 4096 MB is 4096 * 1,048,576 = 4,294,967,296, one more
  // than 32 unsigned bits can hold, so the product must be worked out in 64 bits.
  TRow rows[] = {
      {"bracket escaped", Text("tblDetail.album", qtaContains, QStringLiteral("a[b!c")),
       "(tblDetail.album LIKE ? ESCAPE '!')", {QStringLiteral("%a![b!!c%")}},
      {"lyrics is", Text("tblLyrics.Lyrics", qtaIs, QStringLiteral("x%")), "(tblLyrics.Lyrics LIKE ? ESCAPE '!')",
       {QStringLiteral("x%")}},
      {"comment is empty", Text("tblDetail.comment", qtaIsEmpty, {}),
       "((tblDetail.comment IS NULL) OR (tblDetail.comment = ?))", {QString()}},
      {"date is", date(qdaIs, 46000, -1, -1, -1), "(Cast(Convert(Float, tblDetail.AddedDate) AS INT) = 45998)", {}},
      {"weekday Sunday", date(qdaWeekday, 0, 0, -1, -1), "(DATEPART(WEEKDAY, tblDetail.AddedDate) = 1)", {}},
      {"hours", date(qdaHourRange, 0, -1, 3, 5), "(DATEPART(HOUR, tblDetail.AddedDate) BETWEEN 3 AND 5)", {}},
      {"size of 4096 MB", MakeSize(qsaIs, 4096, qstMegaBytes), "(tblDetail.filesize = 4294967296)", {}},
  };
  TQueryContext context = FContext;
  // DateDiff is taken off the day number before it is written: 46000 - 2 = 45998. The weekday and
  // hour rows hold no day number, so it leaves them as they are.
  context.DateDiff = 2;
  for (TRow &row : rows) {
    SCOPED_TRACE(row.Name);
    const TSQLCondition c = row.Field->FieldAsSQL(context);
    EXPECT_EQ(c.SQL, QLatin1String(row.SQL));
    EXPECT_EQ(c.Values, row.Values);
  }
}

// ---- files -----------------------------------------------------------------------------------------------

class QueryFileTest : public QueryControllerTest
{
protected:
  // Puts the given elements into a template that is otherwise complete, so a refusal can be laid
  // to the fields. The default limiter has the value 25, which differs from the 9 set before the
  // refused loads and would show if such a file had changed it.
  QString Write(const QByteArray &fields, const QByteArray &tail = "<limiter type=\"1\" value=\"25\" select-by=\"13\" use=\"1\"/>")
  {
    const QString path = MakeTempDir() + QStringLiteral("/q.xml");
    WriteAll(path, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<template id=\"#Tavrin2_dbq\" "
                   "description=\"d\" version=\"1\">\r\n<helptext content=\"\"/>\r\n<combine value=\"0\"/>\r\n"
                   "<subtracks value=\"0\"/>\r\n<fields>\r\n" +
                       fields + "\r\n</fields>\r\n" + tail + "\r\n</template>");
    return path;
  }
  // A controller holding one condition, to see that a refused file leaves it.
  static void Seed(TQueryController &c) { c.AddField(Text("tblDetail.title", qtaIs, QStringLiteral("kept"))); }
};

// Saves, loads and saves again. Comparing the two files byte for byte finds a lost or altered part
// even where SQL and text would still agree. It also means that SaveQuery may not write anything
// that changes from one save to the next, such as a time.
TEST_F(QueryFileTest, WriteReadWriteGivesTheSameBytesSqlTextAndLimiter)
{
  TQueryController c;
  c.SetSearchInSubtracks(true);
  // The content mixes characters that XML has to escape, both kinds of quote, a letter outside
  // ASCII and a backslash. An escape left out or done twice would change what is read back.
  c.AddField(Text("tblDetail.artist", qtaContains, QStringLiteral("<a&b> 'q' \"d\" é \\ @")));
  c.AddField(Open());
  c.AddField(Two<TRatingQueryField>("tblDetail.rating", qraIsGreaterThan, 7, "OR"));
  c.AddField(MakeDate("tblDetail.LastPlayed", qdaDynamic, 0, 0, -1, -1, -1, 2, 3));
  c.AddField(Close("AND"));
  auto time = std::make_unique<TTimeQueryField>();
  time->FieldName = QStringLiteral("tblDetail.songlength");
  time->Argument = qtmaIsLessThan;
  time->Value1 = QStringLiteral("00:03:00");
  c.AddField(std::move(time));
  c.AddField(MakeSize(qsaIsGreaterThan, 5, qstGigaBytes));
  c.AddField(Two<TFormatQueryField>("tblDetail.ItemType", qfaIsNot, 9));
  c.AddField(Two<TCategoryQueryField>("tblCategory_x_Detail.Category_ID", qcaIs, 2));
  c.AddField(Two<TObscureQueryField>("tblDetail.Obscure", qoaIs, 3));
  c.AddField(Two<TRelTypeQueryField>("tblDetail.releasetype", qrtaIsNot, 4));
  c.AddField(Two<TQualityQueryField>("tblDetail.quality", qqaIsEmpty, 0));
  c.AddField(Two<TBooleanQueryField>("tblDetail.puid", qbaIs, 0));

  const QString dir = MakeTempDir();
  const QString first = dir + QStringLiteral("/first.xml"), second = dir + QStringLiteral("/second.xml");
  TQueryContentLimiter limiter{ltGigabytes, 3, 13, true};
  c.SaveQuery(first, QStringLiteral("Évening <mix>"), limiter, true, FContext);
  const QByteArray bytes = ReadAll(first);
  // É is U+00C9, which is 201 in decimal, hence &#201;. With such letters written as references
  // the file is plain ASCII, and its bytes do not depend on the encoding named in its header.
  EXPECT_TRUE(bytes.contains("description=\"&#201;vening &lt;mix&gt;\""));
  // The cast matters where char is signed: the byte 0xC9 would be -55 there and would pass as less
  // than 128.
  for (const char c8 : bytes)
    EXPECT_TRUE(uchar(c8) < 128);
  if (HaveProgram(QStringLiteral("xmllint"))) {
    QByteArray err;
    EXPECT_EQ(RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), first}, nullptr, &err), 0) << err.toStdString();
  }

  TQueryController read;
  TQueryContentLimiter readLimiter;
  ASSERT_TRUE(read.LoadQuery(first, readLimiter));
  EXPECT_EQ(read.Description(), QStringLiteral("Évening <mix>"));
  EXPECT_TRUE(read.SearchInSubtracks());
  EXPECT_EQ(readLimiter.Limiter, limiter.Limiter);
  EXPECT_EQ(readLimiter.Value, 3);
  EXPECT_EQ(readLimiter.SelectBy, 13);
  EXPECT_TRUE(readLimiter.UseLimiter);
  for (TDatabaseType engine : {dtAccess, dtMSSQL, dtMySQL}) {
    TQueryContext context = FContext;
    context.Engine = engine;
    // The dynamic LastPlayed condition is worked out from Today. A fixed day gives both
    // controllers the same starting point and makes the result independent of the date of the run.
    context.Today = QDate(2026, 1, 11);
    EXPECT_EQ(read.SearchSQL(context), c.SearchSQL(context));
    EXPECT_EQ(read.SearchSQLSubtracks(context), c.SearchSQLSubtracks(context));
  }
  EXPECT_EQ(read.QueryAsText(FContext), c.QueryAsText(FContext));
  read.SaveQuery(second, read.Description(), readLimiter, true, FContext);
  EXPECT_EQ(ReadAll(second), bytes);
}

TEST_F(QueryFileTest, FilterFilesHaveNoLimiterAndMissingPartsTakeTheirDefaults)
{
  TQueryController c;
  const QString path = MakeTempDir() + QStringLiteral("/filter.xml");
  c.SaveFilterQuery(path, QStringLiteral("(Auto)Filter"), Text("tblDetail.genre", qtaIs, QStringLiteral("Rock"))->SaveText());
  TQueryController read;
  // The limiter starts with values of its own to show what a file without a limiter element
  // resets. Limiter, Value and UseLimiter are cleared, so the limit of a query loaded earlier does
  // not carry over, while SelectBy is left at 7.
  TQueryContentLimiter limiter{5, 6, 7, true};
  ASSERT_TRUE(read.LoadQuery(path, limiter));
  EXPECT_EQ(limiter.Limiter, 0);
  EXPECT_EQ(limiter.Value, 0);
  EXPECT_FALSE(limiter.UseLimiter);
  EXPECT_EQ(limiter.SelectBy, 7);
  ASSERT_EQ(read.Fields().size(), 1u);
  EXPECT_EQ(read.ActiveQuery(), path);

  // No operator: AND, or OR under combine 2; a date without its optional values reads them as -1.
  const QString combined = MakeTempDir() + QStringLiteral("/c.xml");
  // This goes into the controller that already holds the genre condition, so the count of 2 below
  // also shows that a load replaces the entries and does not add to them. The template has no id,
  // description or limiter and is still accepted.
  WriteAll(combined, "<template><helptext/><combine value=\"2\"/><subtracks value=\"1\"/><fields>"
                     "<field type=\"4\" name=\"tblDetail.AddedDate\" argument=\"0\" value1=\"1\" value2=\"2\"/>"
                     "<field type=\"2\" name=\"tblDetail.bpm\" argument=\"0\" value1=\"1\" value2=\"2\"/>"
                     "</fields></template>");
  ASSERT_TRUE(read.LoadQuery(combined, limiter));
  EXPECT_TRUE(read.SearchInSubtracks());
  ASSERT_EQ(read.Fields().size(), 2u);
  EXPECT_EQ(read.Fields()[0]->BooleanOperator, QStringLiteral("OR"));
  // static_cast checks nothing. It is right here because entries keep the order of the file, so
  // entry 0 is the element of type 4, a date.
  const auto *d = static_cast<const TDateQueryField *>(read.Fields()[0].get());
  EXPECT_EQ(d->Value3, -1);
  EXPECT_EQ(d->SpecialArgument, -1);
}

// A load is all or nothing: the whole file has to be read and checked before the controller or the
// limiter is changed. The seeded condition and the Value of 9 must therefore both outlast a
// refusal, even when the fault sits in a later element than a good one.
TEST_F(QueryFileTest, CraftedFilesAreRefusedWholeOrMatchedLiterally)
{
  // 257 is 0x101 and would be 1, the type of a text condition, if it were cut to one byte, so the
  // number is checked before it is narrowed. The last row has as many closing as opening brackets
  // and is refused for their order. A text condition needs its value, unlike the optional date
  // values, which read as -1 when absent.
  struct TRow
  {
    const char *Name;
    QByteArray Fields;
  } refused[] = {
      {"SQL in the name", "<field type=\"1\" name=\"tblDetail.artist) OR (1=1\" argument=\"0\" value=\"x\" operator=\"AND\"/>"},
      {"column of another kind", "<field type=\"2\" name=\"tblDetail.artist\" argument=\"0\" value1=\"1\" value2=\"0\"/>"},
      {"SQL in the operator", "<field type=\"1\" name=\"tblDetail.artist\" argument=\"0\" value=\"x\" operator=\"OR 1=1 OR\"/>"},
      {"unknown type", "<field type=\"99\" name=\"tblDetail.artist\" argument=\"0\" value=\"x\"/>"},
      {"type with a high byte", "<field type=\"257\" name=\"tblDetail.artist\" argument=\"0\" value=\"x\"/>"},
      {"type not a number", "<field type=\"one\" name=\"tblDetail.artist\" argument=\"0\" value=\"x\"/>"},
      {"argument beyond the list", "<field type=\"1\" name=\"tblDetail.artist\" argument=\"8\" value=\"x\"/>"},
      {"value not a number", "<field type=\"2\" name=\"tblDetail.bpm\" argument=\"0\" value1=\"1; DROP\" value2=\"0\"/>"},
      {"format beyond the list", "<field type=\"9\" name=\"tblDetail.ItemType\" argument=\"0\" value1=\"11\"/>"},
      {"release type beyond its names", "<field type=\"8\" name=\"tblDetail.releasetype\" argument=\"0\" value1=\"15\" value2=\"0\"/>"},
      {"obscurity beyond its names", "<field type=\"13\" name=\"tblDetail.Obscure\" argument=\"0\" value1=\"11\" value2=\"0\"/>"},
      {"dynamic comparison beyond 0-3",
       "<field type=\"4\" name=\"tblDetail.AddedDate\" argument=\"9\" value1=\"0\" value2=\"0\" value6=\"1\" special-arg=\"4\"/>"},
      {"missing value", "<field type=\"1\" name=\"tblDetail.artist\" argument=\"0\"/>"},
      {"bracket left open", "<field type=\"10\"/><field type=\"1\" name=\"tblDetail.artist\" argument=\"0\" value=\"x\"/>"},
      {"bracket closed first", "<field type=\"11\"/><field type=\"10\"/>"},
  };
  for (const TRow &row : refused) {
    SCOPED_TRACE(row.Name);
    TQueryController c;
    Seed(c);
    TQueryContentLimiter limiter{2, 9, 4, true};
    EXPECT_FALSE(c.LoadQuery(Write(row.Fields), limiter));
    ASSERT_EQ(c.Fields().size(), 1u);
    EXPECT_EQ(limiter.Value, 9);
  }
  TQueryController c;
  TQueryContentLimiter limiter;
  EXPECT_FALSE(c.LoadQuery(MakeTempDir() + QStringLiteral("/missing.xml"), limiter));

  {
    // 110 KB: one entity used 20,000 times in a value, which took minutes to expand when it was read.
    const QString path = MakeTempDir() + QStringLiteral("/entities.xml");
    // Each &e; stands for 50,000 characters, so 20,000 of them would grow to 1,000,000,000. The
    // load has to give up before that text is built, and again leave the seeded condition in
    // place.
    WriteAll(path, "<?xml version=\"1.0\"?>\r\n<!DOCTYPE template [<!ENTITY e \"" + QByteArray(50000, 'x') +
                       "\">]>\r\n<template id=\"#Tavrin2_dbq\" description=\"d\" version=\"1\">\r\n"
                       "<helptext content=\"\"/>\r\n<combine value=\"0\"/>\r\n<subtracks value=\"0\"/>\r\n<fields>\r\n"
                       "<field type=\"1\" name=\"tblDetail.title\" argument=\"0\" value=\"" +
                       QByteArray("&e;").repeated(20000) + "\"/>\r\n</fields>\r\n</template>");
    Seed(c);
    EXPECT_FALSE(c.LoadQuery(path, limiter));
    ASSERT_EQ(c.Fields().size(), 1u);
    c.ClearFields();
  }

  // Values holding SQL or a backslash before a quote are only values.
  TQueryTestLibrary &lib = TQueryTestLibrary::Of(TTestEngine::Sqlite);
  TQueryContext context;
  // Read from the file, the values are x' OR '1'='1 and \' OR 1=1 -- with real apostrophes. Inside
  // the SQL text their OR would let tracks through, so an empty result shows that the whole string
  // was compared with the titles. The column name is in capitals because it is looked up without
  // regard to case and replaced by the catalogue's own spelling.
  for (const QByteArray &value : {QByteArray("x&apos; OR &apos;1&apos;=&apos;1"), QByteArray("\\&apos; OR 1=1 -- ")}) {
    ASSERT_TRUE(c.LoadQuery(Write("<field type=\"1\" name=\"TBLDETAIL.TITLE\" argument=\"2\" value=\"" + value + "\"/>"),
                            limiter));
    EXPECT_EQ(c.Fields()[0]->FieldName, QStringLiteral("tblDetail.title"));
    EXPECT_TRUE(lib.Tracks(c.SearchSQL(context)).empty());
  }
  // Featured-artist conditions are dropped, not refused.
  ASSERT_TRUE(c.LoadQuery(
      Write("<field type=\"1\" name=\"tblDetail.featured_artist\" argument=\"0\" value=\"x\"/>"), limiter));
  EXPECT_TRUE(c.Fields().empty());
}

} // namespace

namespace {

// The texts show how stored numbers are turned into words. An hour range includes its last hour in
// full, so 3 to 5 reads 03:00 to 05:59. A stored release type of 3 takes string 4, one further on.
// A column the catalogue does not know gives an empty text and no error.
TEST(QueryFieldTextsTest, ConditionsDescribeThemselvesFromTheLanguageFile)
{
  const TTavrinTranslationEngine &tm = TestTranslation();
  TQueryContext context;
  struct TRow
  {
    const char *Name;
    std::unique_ptr<TAbstractQueryField> Field;
    QString Text;
  } rows[] = {
      {"rating level 7", MakeTwo<TRatingQueryField>("tblDetail.rating", qraIs, 7), QStringLiteral("Rating is 3.5 stars")},
      {"column not in the catalogue", MakeText("tblDetail.nothing", qtaIs, QStringLiteral("x")), QString()},
      {"weekday Saturday takes an s", MakeDate("tblDetail.AddedDate", qdaWeekday, 0, 0, 6),
       QStringLiteral("Date Added falls on Saturdays")},
      {"hours", MakeDate("tblDetail.AddedDate", qdaHourRange, 0, 0, -1, 3, 5),
       QStringLiteral("Date Added is in the hours 03:00 to 05:59")},
      {"size", MakeSize(qsaIsInTheRange, 1, qstKiloBytes, 4), QStringLiteral("File Size is between 1 KB and 4 KB")},
      {"format", MakeTwo<TFormatQueryField>("tblDetail.ItemType", qfaIs, 9), QStringLiteral("Format is WAVE")},
      {"release type", MakeTwo<TRelTypeQueryField>("tblDetail.releasetype", qrtaIsNot, 3),
       QStringLiteral("Release Type is not ") + tm.ReleaseTypeString(4)},
  };
  for (TRow &row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(row.Field->FieldAsText(context), row.Text);
  }
  // TrimFieldNameForFilter affects the filter text and leaves FieldName as it was. The table goes
  // from tblAlbums.AlbumArtist but stays on tblDetail.AlbumSubtitle.
  auto albumArtist = MakeText("tblAlbums.AlbumArtist", qtaIs, QStringLiteral("x"));
  albumArtist->TrimFieldNameForFilter();
  EXPECT_EQ(albumArtist->FilterSQL(context), QStringLiteral("(AlbumArtist = 'x')"));
  EXPECT_EQ(albumArtist->FieldName, QStringLiteral("tblAlbums.AlbumArtist"));
  // A filter has no placeholders, so the value is written into it as a literal and its apostrophe
  // is doubled: it's becomes 'it''s'. The filter tests for NULL with = NULL, where the SQL text
  // uses IS NULL.
  auto subtitle = MakeText("tblDetail.AlbumSubtitle", qtaIsNot, QStringLiteral("it's"));
  subtitle->TrimFieldNameForFilter();
  EXPECT_EQ(subtitle->FilterSQL(context),
            QStringLiteral("((tblDetail.AlbumSubtitle <> 'it''s') OR (tblDetail.AlbumSubtitle = NULL))"));
}

} // namespace
