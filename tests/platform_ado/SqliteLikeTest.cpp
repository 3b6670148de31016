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
