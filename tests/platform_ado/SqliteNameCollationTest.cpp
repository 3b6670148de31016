// The file database's name collation against its first, plain form: every comparison gives the same order,
// whatever the bytes (broken UTF-8 included), so that indexes built by one form serve the other.
#include "AdoTestEngines.h"

#include <QChar>
#include <QRandomGenerator>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// The collation as first written: decode both texts a code point at a time (a byte that does not start a valid
// sequence stands for itself, above the Unicode range) and compare the case-folded code points.
char32_t ReferenceNextCodePoint(const unsigned char *&p, const unsigned char *end)
{
  const unsigned char b = *p++;
  if (b < 0x80)
    return b;
  const int more = b >= 0xF5 ? -1 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 ? 1 : -1;
  if (more < 0 || end - p < more)
    return 0x110000 + b;
  char32_t cp = b & (0x3F >> more);
  for (int i = 0; i < more; ++i) {
    if ((p[i] & 0xC0) != 0x80)
      return 0x110000 + b;
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  p += more;
  return cp;
}

int ReferenceCompareFolded(const QByteArray &a, const QByteArray &b)
{
  auto *pa = reinterpret_cast<const unsigned char *>(a.constData());
  auto *pb = reinterpret_cast<const unsigned char *>(b.constData());
  const unsigned char *endA = pa + a.size();
  const unsigned char *endB = pb + b.size();
  while (pa < endA && pb < endB) {
    char32_t ca = ReferenceNextCodePoint(pa, endA);
    char32_t cb = ReferenceNextCodePoint(pb, endB);
    if (ca != cb) {
      if (ca < 0x110000)
        ca = QChar::toCaseFolded(ca);
      if (cb < 0x110000)
        cb = QChar::toCaseFolded(cb);
      if (ca != cb)
        return ca < cb ? -1 : 1;
    }
  }
  if (pa < endA)
    return 1;
  return pb < endB ? -1 : 0;
}

struct TPair
{
  std::string Name;
  QByteArray A, B;
};

// The collation's sign for every pair, in one query over a table: blobs cast to text reach it byte for byte.
std::vector<int> CollatedSigns(const std::vector<TPair> &APairs)
{
  TTestDatabase db(TTestEngine::Sqlite);
  TAdoConnection con(db.Params());
  con.Execute(QStringLiteral("CREATE TABLE p (n INTEGER PRIMARY KEY, a TEXT, b TEXT)"));
  {
    TAdoTransaction t(con);
    for (size_t i = 0; i < APairs.size(); ++i)
      con.Execute(QStringLiteral("INSERT INTO p (n, a, b) VALUES (?, CAST(? AS TEXT), CAST(? AS TEXT))"),
                  {qint64(i), APairs[i].A, APairs[i].B});
    t.Commit();
  }
  const QString collation = QLatin1String(kSqliteNameCollation);
  auto rs = con.Query(QStringLiteral("SELECT CASE WHEN a = b COLLATE %1 THEN 0 WHEN a < b COLLATE %1 THEN -1 "
                                     "ELSE 1 END FROM p ORDER BY n")
                          .arg(collation));
  std::vector<int> signs;
  for (; !rs->Eof(); rs->MoveNext())
    signs.push_back(rs->Field(0).toInt());
  return signs;
}

void ExpectReferenceOrder(const std::vector<TPair> &APairs)
{
  const std::vector<int> signs = CollatedSigns(APairs);
  ASSERT_EQ(signs.size(), APairs.size());
  for (size_t i = 0; i < APairs.size(); ++i) {
    SCOPED_TRACE(APairs[i].Name);
    EXPECT_EQ(signs[i], ReferenceCompareFolded(APairs[i].A, APairs[i].B))
        << APairs[i].A.toHex(' ').toStdString() << " / " << APairs[i].B.toHex(' ').toStdString();
  }
}

TEST(SqliteNameCollation, OrdersNamedPairsAsTheFirstForm)
{
  const std::vector<TPair> pairs = {
      {"equal", "Abbey Road", "Abbey Road"},
      {"case only", "Abbey Road", "ABBEY ROAD"},
      {"differ after a long shared part", "The Beatles - Abbey Road (Remastered) a", "The Beatles - Abbey Road (Remastered) B"},
      {"prefix", "The Beatles", "The Beatles - Help"},
      {"empty and not", "", "a"},
      {"both empty", "", ""},
      {"ASCII against letters beyond it", "Zoe", "Zoë"},
      {"letters beside brackets in ASCII order", "a_", "A["},
      {"letters at the ends of the alphabet", "AZaz", "azAZ"},
      {"signs just outside the letters", "@[`{", "`{@["},
      {"accent differs in case", "Beyoncé", "BEYONCÉ"},
      {"accent differs in its last byte", "café", "cafè"},
      {"sharp s and ss", "Straße", "STRASSE"},
      {"sharp s and capital sharp s", "Straße", "STRAẞE"},
      {"final and capital sigma", "ΣΊΣΥΦΟΣ", "σίσυφος"},
      {"final sigma against sigma", "ος", "οσ"},
      {"Kelvin sign and k", "\xE2\x84\xAA", "k"},
      {"long s and S", "\xC5\xBF", "S"},
      {"four-byte letters of two cases", "x\xF0\x90\x90\x80", "x\xF0\x90\x90\xA8"},
      {"stray byte after shared letters", "ab\xFF", "AB\xFF"},
      {"cut sequence against the whole", "a\xC3", "a\xC3\xA9"},
      {"cut sequence against the next byte", "a\xC3", "a\xC3" "b"},
      {"continuation bytes alone", "a\x80\x80\x80\x80", "a\x80\x80\x80\x81"},
      {"lead byte then differing continuation", "\xE2\x82\xAC", "\xE2\x82\x41"},
      {"cut four-byte sequence", "\xF0\x90\x90", "\xF0\x90\x90\x80"},
      {"overlong lead", "\xC0\xAF", "/"},
      {"byte above the last lead", "\xF5\x80\x80\x80", "\xF4\x80\x80\x80"},
      {"stray byte against a letter", "\xFF", "\xC3\xBF"},
      {"differ inside the eighth byte", "12345678\xC3\xA9", "12345678\xC3\x89"},
      {"differ at byte nine after eight shared", "abcdefghI", "abcdefghi"},
  };
  ExpectReferenceOrder(pairs);
}

// Many texts made of pieces chosen to meet at character edges: letters of both cases, two-, three- and four-byte
// letters, cut sequences and stray bytes; each compared with a copy changed at one place, so that long equal
// parts end inside a character.
TEST(SqliteNameCollation, OrdersRandomTextsAsTheFirstForm)
{
  const char *pieces[] = {"a",    "A",        "z",    "Z",    "_",    "[",    " ",        "0",
                          "é",    "É",        "ß",    "ẞ",    "ss",   "SS",   "σ",        "ς",
                          "Σ",    "\xE2\x84\xAA", "k", "K",  "\xC5\xBF", "s", "\xF0\x90\x90\x80", "\xF0\x90\x90\xA8",
                          "\xF0\x9F\x98\x80", "\xFF", "\xC3", "\x80", "\xE2\x82", "\xF0\x90\x90", "東", "Ǆ"};
  const int count = int(std::size(pieces));
  QRandomGenerator rng(20261217);
  const auto text = [&](int APieces) {
    QByteArray t;
    for (int i = 0; i < APieces; ++i)
      t += pieces[rng.bounded(count)];
    return t;
  };
  std::vector<TPair> pairs;
  for (int i = 0; i < 3000; ++i) {
    const QByteArray a = text(int(rng.bounded(1, 14)));
    QByteArray b = a;
    switch (rng.bounded(4)) {
    case 0:  // another text
      b = text(int(rng.bounded(0, 14)));
      break;
    case 1:  // one byte changed
      b[rng.bounded(b.size())] = char(rng.bounded(256));
      break;
    case 2:  // a piece put in
      b.insert(rng.bounded(b.size() + 1), pieces[rng.bounded(count)]);
      break;
    default:  // cut short
      b.truncate(rng.bounded(b.size() + 1));
      break;
    }
    pairs.push_back({"random pair " + std::to_string(i), a, b});
    pairs.push_back({"random pair " + std::to_string(i) + " swapped", b, a});
  }
  ExpectReferenceOrder(pairs);
}

} // namespace
