// The file database's LIKE, which folds case beyond ASCII: on ASCII text it answers as SQLite's own LIKE does
// (read from the same file through a plain connection, where the built-in one serves), and it folds the rest.
#include "AdoTestEngines.h"

#include <QRandomGenerator>

#include <sqlite3.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

struct TLikeCase
{
  QString Text;
  QString Pattern;
  QString Escape; // empty: no ESCAPE clause
};

void FillCases(TAdoConnection &ACon, const std::vector<TLikeCase> &ACases)
{
  ACon.Execute(QStringLiteral("CREATE TABLE c (n INTEGER PRIMARY KEY, txt TEXT, pat TEXT, esc TEXT)"));
  TAdoTransaction t(ACon);
  for (size_t i = 0; i < ACases.size(); ++i)
    ACon.Execute(QStringLiteral("INSERT INTO c (n, txt, pat, esc) VALUES (?, ?, ?, ?)"),
                 {qint64(i), ACases[i].Text, ACases[i].Pattern,
                  ACases[i].Escape.isEmpty() ? QVariant() : QVariant(ACases[i].Escape)});
  t.Commit();
}

const char *const kAnswers =
    "SELECT CASE WHEN esc IS NULL THEN txt LIKE pat ELSE txt LIKE pat ESCAPE esc END FROM c ORDER BY n";

std::vector<int> OurAnswers(TAdoConnection &ACon)
{
  std::vector<int> out;
  for (auto rs = ACon.Query(QString::fromLatin1(kAnswers)); !rs->Eof(); rs->MoveNext())
    out.push_back(rs->Field(0).toInt());
  return out;
}

// The same query through a connection of the SQLite library alone.
std::vector<int> BuiltInAnswers(const QString &AFile)
{
  std::vector<int> out;
  sqlite3 *db = nullptr;
  if (sqlite3_open_v2(AFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sqlite3_errmsg(db);
    sqlite3_close(db);
    return out;
  }
  sqlite3_stmt *st = nullptr;
  if (sqlite3_prepare_v2(db, kAnswers, -1, &st, nullptr) != SQLITE_OK)
    ADD_FAILURE() << sqlite3_errmsg(db);
  while (st && sqlite3_step(st) == SQLITE_ROW)
    out.push_back(sqlite3_column_int(st, 0));
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

// True when the pattern ends in an escape with nothing after it (SQLite then matches nothing; ours takes the
// escape character for itself).
bool EndsInLoneEscape(const QString &APattern, QChar AEscape)
{
  qsizetype i = 0;
  while (i < APattern.size())
    i += APattern[i] == AEscape ? 2 : 1;
  return i > APattern.size();
}

QString RandomText(QRandomGenerator &ARandom, const char *AAlphabet, int AMaxLength)
{
  const int length = int(ARandom.bounded(AMaxLength + 1));
  const int letters = int(std::strlen(AAlphabet));
  QString s;
  for (int i = 0; i < length; ++i)
    s += QLatin1Char(AAlphabet[ARandom.bounded(letters)]);
  return s;
}

} // namespace

// Few letters, so that patterns often match, with wildcards and the escape character in text and pattern.
TEST(SqliteLike, AnswersAsSqliteBuiltInOnRandomAsciiPatterns)
{
  QRandomGenerator random(20261217);
  std::vector<TLikeCase> cases;
  for (int i = 0; i < 6000; ++i) {
    TLikeCase c;
    c.Text = RandomText(random, "aAbBc%_!", 14);
    c.Pattern = RandomText(random, "aAbc%%_!", 9);
    if (i % 2) {
      c.Escape = QStringLiteral("!");
      if (EndsInLoneEscape(c.Pattern, u'!'))
        c.Pattern += QLatin1Char('a');
    }
    cases.push_back(c);
  }
  // Long texts where the parts between wildcards recur many times.
  for (int i = 0; i < 400; ++i) {
    TLikeCase c;
    c.Text = RandomText(random, "aab", 300);
    c.Pattern = RandomText(random, "ab%%%_", 12);
    cases.push_back(c);
  }
  TTestDatabase db(TTestEngine::Sqlite);
  TAdoConnection con(db.Params());
  FillCases(con, cases);
  const std::vector<int> ours = OurAnswers(con);
  const std::vector<int> builtIn = BuiltInAnswers(db.Params().File);
  ASSERT_EQ(ours.size(), cases.size());
  ASSERT_EQ(builtIn.size(), cases.size());
  int matches = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(ours[i], builtIn[i]) << "'" << cases[i].Text.toStdString() << "' LIKE '"
                                   << cases[i].Pattern.toStdString() << "' ESCAPE '"
                                   << cases[i].Escape.toStdString() << "'";
    matches += builtIn[i];
  }
  // Both answers are common, or the comparison would say little.
  EXPECT_GT(matches, int(cases.size()) / 10);
  EXPECT_LT(matches, int(cases.size()) * 9 / 10);
}

TEST(SqliteLike, FoldsCaseBeyondAsciiAndKeepsItsRules)
{
  const QString longText = QString(940, u'e') + QStringLiteral("zx");
  struct TRow
  {
    TLikeCase Case;
    int Expected;
  };
  const std::vector<TRow> rows = {
      {{QStringLiteral("BEYONCÉ"), QStringLiteral("%beyoncé%")}, 1},
      {{QStringLiteral("Ünïcödé ß"), QStringLiteral("üNÏCÖDÉ_SS")}, 0},
      {{QStringLiteral("Ünïcödé ß"), QStringLiteral("ünïcödé _")}, 1},
      {{QStringLiteral("ΣΊΣΥΦΟΣ"), QStringLiteral("σίσυφ%")}, 1},
      {{QStringLiteral("МОЙ ПУТЬ"), QStringLiteral("%й п%")}, 1},
      // One "_" is one character, also where UTF-16 needs two units.
      {{QStringLiteral("a🎵b"), QStringLiteral("a_b")}, 1},
      {{QStringLiteral("a🎵b"), QStringLiteral("a__b")}, 0},
      {{QStringLiteral("🎵🎶x"), QStringLiteral("%🎶_")}, 1},
      // Escapes of wildcards and of the escape character itself, beyond ASCII too.
      {{QStringLiteral("100% Ü"), QStringLiteral("100!% ü"), QStringLiteral("!")}, 1},
      {{QStringLiteral("100x Ü"), QStringLiteral("100!% ü"), QStringLiteral("!")}, 0},
      {{QStringLiteral("a_ü"), QStringLiteral("%é_%"), QStringLiteral("é")}, 1},
      {{QStringLiteral("aXü"), QStringLiteral("%é_%"), QStringLiteral("é")}, 0},
      {{QStringLiteral("é"), QStringLiteral("ÉÉ"), QStringLiteral("é")}, 1},
      // A lone escape at the end stands for itself.
      {{QStringLiteral("ab!"), QStringLiteral("%b!"), QStringLiteral("!")}, 1},
      // Many wildcards before a part that is not there: answered at once, not by trying every split.
      {{longText, QStringLiteral("%e%e%e%e%e%e%e%e%zq")}, 0},
      {{longText, QStringLiteral("%e%e%e%e%e%e%e%e%zx")}, 1},
      {{longText + QStringLiteral("é"), QStringLiteral("%E%E%E%E%E%E%E%E%ZQ")}, 0},
      {{longText + QStringLiteral("é"), QStringLiteral("%E%E%E%E%E%E%E%E%ZXÉ")}, 1},
  };
  std::vector<TLikeCase> cases;
  for (const TRow &r : rows)
    cases.push_back(r.Case);
  TTestDatabase db(TTestEngine::Sqlite);
  TAdoConnection con(db.Params());
  FillCases(con, cases);
  const std::vector<int> ours = OurAnswers(con);
  ASSERT_EQ(ours.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(ours[i], rows[i].Expected) << "'" << rows[i].Case.Text.left(40).toStdString() << "' LIKE '"
                                         << rows[i].Case.Pattern.toStdString() << "' ESCAPE '"
                                         << rows[i].Case.Escape.toStdString() << "'";
}

// The search over a row's values folded once answers as the folding LIKE over each value does (escape "!", as the
// search writes its patterns): random values, NULLs among them, beyond ASCII and in both cases, against random
// patterns and against words within "%...%" and whole, which it looks for as bytes (and "%...!%", which it must not).
TEST(SqliteLike, TheSearchOverFoldedValuesAnswersAsTheLikeOverEachValue)
{
  QRandomGenerator random(20261228);
  const QStringList letters = {QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("ö"), QStringLiteral("Ö"),
                               QStringLiteral("ß"), QStringLiteral("s"), QStringLiteral("Æ"), QStringLiteral("🎵"),
                               QStringLiteral("%"), QStringLiteral("_"), QStringLiteral("!"), QStringLiteral(" ")};
  const auto text = [&](int AMaxLength, qsizetype ALetters) {
    QString s;
    for (int i = int(random.bounded(AMaxLength + 1)); i > 0; --i)
      s += letters[qsizetype(random.bounded(quint32(ALetters)))];
    return s;
  };
  const auto escaped = [](QString AWord) {
    AWord.replace(QLatin1Char('!'), QStringLiteral("!!"));
    AWord.replace(QLatin1Char('%'), QStringLiteral("!%"));
    return AWord.replace(QLatin1Char('_'), QStringLiteral("!_"));
  };
  TTestDatabase db(TTestEngine::Sqlite);
  TAdoConnection con(db.Params());
  con.Execute(QStringLiteral("CREATE TABLE c (n INTEGER PRIMARY KEY, a TEXT, b TEXT, y INTEGER, pat TEXT)"));
  {
    TAdoTransaction t(con);
    for (int i = 0; i < 6000; ++i) {
      QString pattern;
      switch (i % 4) {
      case 0: pattern = text(6, letters.size()); break;
      case 3: pattern = QLatin1Char('%') + text(2, 8) + QStringLiteral("!%"); break;  // a value ending in "%"
      case 1: pattern = QLatin1Char('%') + escaped(text(3, i % 2 ? 8 : letters.size())) + QLatin1Char('%'); break;
      default: pattern = escaped(text(3, i % 2 ? 8 : letters.size())); break;
      }
      const QVariant b = i % 4 == 0 ? QVariant() : QVariant(text(5, letters.size()));
      const QVariant year = i % 5 == 0 ? QVariant(qint64(1990 + i % 30)) : QVariant();
      con.Execute(QStringLiteral("INSERT INTO c (n, a, b, y, pat) VALUES (?, ?, ?, ?, ?)"),
                  {i, text(8, letters.size()), b, year, pattern});
    }
    t.Commit();
  }
  int differ = 0, matches = 0;
  for (auto rs = con.Query(QStringLiteral(
           "SELECT a, b, y, pat, coalesce(a LIKE pat ESCAPE '!', 0) OR coalesce(b LIKE pat ESCAPE '!', 0) OR "
           "coalesce(y LIKE pat ESCAPE '!', 0), tavrin_search(tavrin_fold(a, b, y), pat) FROM c ORDER BY n"));
       !rs->Eof(); rs->MoveNext()) {
    const int like = rs->Field(4).toInt();
    matches += like;
    if (rs->Field(5).toInt() != like && ++differ <= 10)
      ADD_FAILURE() << "'" << rs->Field(0).toString().toStdString() << "', '" << rs->Field(1).toString().toStdString()
                    << "', " << rs->Field(2).toString().toStdString() << " LIKE '"
                    << rs->Field(3).toString().toStdString() << "': " << like;
  }
  EXPECT_EQ(differ, 0);
  EXPECT_GT(matches, 600);
  EXPECT_LT(matches, 5400);
}

// A word is found wherever it stands in a long value: at each place of the blocks the search reads at once, across
// their ends and in the tail after them; not where only its first bytes stand, and not across two values.
TEST(SqliteLike, TheSearchFindsAWordAtEveryPlaceOfALongValue)
{
  TTestDatabase db(TTestEngine::Sqlite);
  TAdoConnection con(db.Params());
  const auto search = [&](const QVariantList &AValues, const QString &APattern) {
    QStringList marks;
    for (qsizetype i = 0; i < AValues.size(); ++i)
      marks << QStringLiteral("?");
    return con.Scalar(QStringLiteral("SELECT tavrin_search(tavrin_fold(%1), ?)").arg(marks.join(u',')),
                      AValues + QVariantList{APattern})
        .toInt();
  };
  for (const QString &word : {QStringLiteral("OV"), QStringLiteral("Öv"), QStringLiteral("kVasa")}) {
    const QString folded = word.toCaseFolded();
    for (int at = 0; at <= 40; ++at) {
      const QString before(at, QLatin1Char('x')), after(40 - at, QLatin1Char('y'));
      const QString value = before + word + after;
      EXPECT_EQ(search({value}, QLatin1Char('%') + folded + QLatin1Char('%')), 1) << value.toStdString();
      EXPECT_EQ(search({value}, value.toLower()), 1) << value.toStdString();  // the whole value
      EXPECT_EQ(search({value}, value.toLower().chopped(1)), 0) << value.toStdString();
      // Its first two letters alone, the rest of it in the next value.
      if (word.size() > 2) {
        EXPECT_EQ(search({before + word.left(2) + after, word.mid(2)}, QLatin1Char('%') + folded + QLatin1Char('%')),
                  0)
            << value.toStdString();
      }
      EXPECT_EQ(search({before + word.left(1), word.mid(1) + after}, QLatin1Char('%') + folded + QLatin1Char('%')), 0)
          << value.toStdString();
    }
  }
}
