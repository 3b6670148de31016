// The file database: SQLite in WAL mode with a busy timeout and foreign keys on.
#include "platform/ado/AdoDriver.h"
#include "platform/ado/SqliteCollation.h"
#include "platform/ado/SqliteLogWrites.h"
#include "platform/ado/StatementCache.h"

#include <QDateTime>
#include <QFile>
#include <QStringEncoder>

#include <sqlite3.h>

#include "platform/ado/SqliteSearchText.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string.h>
#include <utility>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace tavrin {

QVariant AdoParseDateTime(QByteArrayView AText)
{
  // "yyyy-MM-dd HH:mm:ss" (what every engine hands over) read digit by digit: a format parse per value cost more
  // than the rest of a row. Anything else takes the general way.
  const auto digits = [&](qsizetype AFrom, qsizetype ACount) {
    int value = 0;
    for (qsizetype i = AFrom; i < AFrom + ACount; ++i) {
      const char c = AText[i];
      if (c < '0' || c > '9')
        return -1;
      value = value * 10 + (c - '0');
    }
    return value;
  };
  if (AText.size() >= 19 && AText[4] == '-' && AText[7] == '-' && AText[10] == ' ' && AText[13] == ':' &&
      AText[16] == ':') {
    const int y = digits(0, 4), mo = digits(5, 2), d = digits(8, 2);
    const int h = digits(11, 2), m = digits(14, 2), sec = digits(17, 2);
    if (y >= 0 && mo >= 0 && d >= 0 && QDate::isValid(y, mo, d) && QTime::isValid(h, m, sec, 0)) {
      const QDateTime dt(QDate(y, mo, d), QTime(h, m, sec));
      if (dt.isValid())
        return dt;
    }
  }
  return AdoParseDateTime(QString::fromUtf8(AText));
}

QString AdoDateTimeText(const QDateTime &dt)
{
  const QDate d = dt.date();
  const QTime t = dt.time();
  if (!d.isValid() || !t.isValid() || d.year() < 1 || d.year() > 9999)
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  char16_t text[19];
  const auto put = [&text](int AAt, int AValue, int ADigits) {
    for (int i = ADigits - 1; i >= 0; --i, AValue /= 10)
      text[AAt + i] = char16_t(u'0' + AValue % 10);
  };
  put(0, d.year(), 4);
  text[4] = u'-';
  put(5, d.month(), 2);
  text[7] = u'-';
  put(8, d.day(), 2);
  text[10] = u' ';
  put(11, t.hour(), 2);
  text[13] = u':';
  put(14, t.minute(), 2);
  text[16] = u':';
  put(17, t.second(), 2);
  return QString(reinterpret_cast<const QChar *>(text), 19);
}

QVariant AdoParseDateTime(const QString &text)
{
  QDateTime dt = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  if (!dt.isValid())
    dt = QDateTime(QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
  return dt.isValid() ? QVariant(dt) : QVariant(text);
}

namespace {

// A LIKE that folds case beyond ASCII, as the name collation does (SQLite's own folds only ASCII).

// ASCII bytes as they are stored, A-Z read as a-z: most rows are matched without a copy.
struct TAsciiFolded
{
  const unsigned char *Data;
  qsizetype Size;
  static int Fold(unsigned c) { return int(c | (unsigned(c - 'A' < 26u) << 5)); }
  qsizetype size() const { return Size; }
  int operator[](qsizetype i) const { return Fold(Data[i]); }
  qsizetype Step(qsizetype) const { return 1; }
  qsizetype Next(qsizetype at) const { return at + 1; }
};

// Case-folded UTF-16, where a surrogate pair is one character.
struct TUtf16Folded
{
  const QString &Text;
  qsizetype size() const { return Text.size(); }
  int operator[](qsizetype i) const { return Text[i].unicode(); }
  qsizetype Step(qsizetype at) const { return Text[at].isHighSurrogate() && at + 1 < Text.size() ? 2 : 1; }
  qsizetype Next(qsizetype at) const { return at + 1; }
};

// Folded valid UTF-8 (tavrin_fold's values), byte by byte, where a character's bytes are one character: a
// character starts where a code unit of UTF-16 does, so matching bytes finds what matching UTF-16 does.
struct TUtf8Folded
{
  const unsigned char *Data;
  qsizetype Size;
  qsizetype size() const { return Size; }
  int operator[](qsizetype i) const { return Data[i]; }
  qsizetype Step(qsizetype at) const { return Next(at) - at; }
  qsizetype Next(qsizetype at) const
  {
    ++at;
    while (at < Size && (Data[at] & 0xC0) == 0x80)
      ++at;
    return at;
  }
};

// LIKE over folded text: "%" any run, "_" one character, `escape` takes the next character literally (a lone
// escape at the end stands for itself). Greedy, with one back-up point: the part of the pattern after the
// last "%" seen is tried at each later start in the text. Trying every split of every "%" took exponential
// time on patterns such as "%e%e%e%zq"; the first place where a part matches is never worse than a later
// one, since the "%" after it takes up whatever lies between.
template <class View>
bool FoldedLike(const View &pattern, const View &text, int escape)
{
  const qsizetype pn = pattern.size(), tn = text.size();
  qsizetype p = 0, t = 0;
  qsizetype starP = -1; // the pattern just after the last "%" (-1: none yet)
  qsizetype starT = 0;  // where in the text that part is being tried
  int first = -1;       // the plain character that part starts with (-1: it starts with "_")
  // Moves starT to the next place that can start the part; false when there is none.
  const auto seek = [&] {
    if (first >= 0)
      while (starT < tn && text[starT] != first)
        ++starT;
    return first < 0 || starT < tn;
  };
  for (;;) {
    if (p < pn) {
      const int c = pattern[p];
      if (c == escape && p + 1 < pn) {
        if (t < tn && text[t] == pattern[p + 1]) {
          p += 2;
          ++t;
          continue;
        }
      } else if (c == '%') {
        while (p < pn && pattern[p] == '%')
          ++p;
        if (p == pn)
          return true;
        starP = p;
        starT = t;
        const int next = pattern[p];
        first = next == escape && p + 1 < pn ? pattern[p + 1] : next == '_' ? -1 : next;
        if (!seek())
          return false;
        t = starT;
        continue;
      } else if (c == '_') {
        if (t < tn) {
          t += text.Step(t);
          ++p;
          continue;
        }
      } else if (t < tn && text[t] == c) {
        ++p;
        ++t;
        continue;
      }
    } else if (t == tn) {
      return true;
    }
    // A mismatch, or text left over: the part after the last "%" starts one position later.
    if (starP < 0 || starT >= tn)
      return false;
    starT = text.Next(starT);
    if (!seek())
      return false;
    p = starP;
    t = starT;
  }
}

bool IsAscii(const unsigned char *data, int size)
{
  unsigned char any = 0; // no early exit: the loop vectorises
  for (int i = 0; i < size; ++i)
    any |= data[i];
  return any < 0x80;
}

void FoldingLike(sqlite3_context *context, int argc, sqlite3_value **argv)
{
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
    return;
  const unsigned char *patternData = sqlite3_value_text(argv[0]);
  const int patternSize = sqlite3_value_bytes(argv[0]);
  const unsigned char *textData = sqlite3_value_text(argv[1]);
  const int textSize = sqlite3_value_bytes(argv[1]);
  const unsigned char *escapeData = argc == 3 ? sqlite3_value_text(argv[2]) : nullptr;
  const int escapeSize = argc == 3 ? sqlite3_value_bytes(argv[2]) : 0;
  const bool asciiEscape = !escapeData || (escapeSize == 1 && escapeData[0] < 0x80);
  if (asciiEscape && IsAscii(patternData, patternSize) && IsAscii(textData, textSize)) {
    // Most rows: ASCII folds by itself, without decoding or copying.
    const int escape = escapeData ? TAsciiFolded::Fold(escapeData[0]) : -1;
    const bool match = FoldedLike(TAsciiFolded{patternData, patternSize}, TAsciiFolded{textData, textSize}, escape);
    sqlite3_result_int(context, match ? 1 : 0);
    return;
  }
  int escape = -1;
  if (escapeData) {
    const QString escapeText =
        QString::fromUtf8(reinterpret_cast<const char *>(escapeData), escapeSize).toCaseFolded();
    if (escapeText.size() != 1) {
      sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
      return;
    }
    escape = escapeText[0].unicode();
  }
  const QString pattern =
      QString::fromUtf8(reinterpret_cast<const char *>(patternData), patternSize).toCaseFolded();
  const QString text = QString::fromUtf8(reinterpret_cast<const char *>(textData), textSize).toCaseFolded();
  sqlite3_result_int(context, FoldedLike(TUtf16Folded{pattern}, TUtf16Folded{text}, escape) ? 1 : 0);
}

// The escape character of the search's LIKE patterns.
constexpr char kSearchEscape = '!';

// A search pattern of tavrin_search, folded once per statement: a word within "%...%" or a whole value without
// wildcards is looked for as bytes, any other pattern is matched value by value.
struct TFoldedPattern
{
  enum TKind { Within, Whole, Like } Kind = Like;
  QByteArray Folded;  // the pattern folded
  QByteArray Needle;  // Within: the word's bytes; Whole: the same between two 0xFF
};

TFoldedPattern ReadFoldedPattern(const unsigned char *data, int size)
{
  TFoldedPattern result;
  AppendSqliteFolded(result.Folded, reinterpret_cast<const char *>(data), size);
  const QByteArray &p = result.Folded;
  const bool within = p.size() >= 2 && p.front() == '%' && p.back() == '%';
  qsizetype from = within ? 1 : 0, to = within ? p.size() - 1 : p.size();
  QByteArray literal;
  for (qsizetype i = from; i < to; ++i) {
    const char c = p[i];
    if (c == '%' || c == '_')
      return result;
    if (c == kSearchEscape) {
      if (i + 1 < to)
        ++i;
      else if (within)
        return result;  // it takes the closing "%" literally
    }
    literal += p[i];
  }
  result.Kind = within ? TFoldedPattern::Within : TFoldedPattern::Whole;
  result.Needle = within ? literal : kSqliteFoldedEnd + literal + kSqliteFoldedEnd;
  return result;
}

// Whether ANeedle's bytes occur in AText. glibc's memmem walks a short needle byte by byte, which made most of a
// two-letter search's scan of the folded rows; sixteen places are tested at once for the needle's first two bytes
// and only those that hold both are compared further.
bool ContainsBytes(const unsigned char *AText, size_t ASize, const char *ANeedle, size_t ALength)
{
  size_t i = 0;
#ifdef __SSE2__
  if (ALength >= 2 && ASize >= ALength) {
    const __m128i first = _mm_set1_epi8(ANeedle[0]);
    const __m128i second = _mm_set1_epi8(ANeedle[1]);
    // Each block reads the bytes at i..i+15 and i+1..i+16: both within the text.
    for (; i + 17 <= ASize; i += 16) {
      const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i *>(AText + i));
      const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(AText + i + 1));
      auto both = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(here, first), _mm_cmpeq_epi8(next, second))));
      while (both) {
        const size_t at = i + size_t(__builtin_ctz(both));
        if (at + ALength <= ASize && std::memcmp(AText + at + 2, ANeedle + 2, ALength - 2) == 0)
          return true;
        both &= both - 1;
      }
    }
  }
#endif
  // The places the blocks did not reach (or every place without SSE2).
  return memmem(AText + i, ASize - i, ANeedle, ALength) != nullptr;
}

bool FoldedRowMatches(const TFoldedPattern &pattern, const unsigned char *row, int size)
{
  switch (pattern.Kind) {
  case TFoldedPattern::Within:
    // A value always exists between two 0xFF bytes; the word holds none, so no match runs across two values.
    if (pattern.Needle.isEmpty())
      return size > 1;
    return ContainsBytes(row, size_t(size), pattern.Needle.constData(), size_t(pattern.Needle.size()));
  case TFoldedPattern::Whole:
    return ContainsBytes(row, size_t(size), pattern.Needle.constData(), size_t(pattern.Needle.size()));
  case TFoldedPattern::Like:
    break;
  }
  const TUtf8Folded p{reinterpret_cast<const unsigned char *>(pattern.Folded.constData()), pattern.Folded.size()};
  const unsigned char *end = row + size;
  const unsigned char *value = row;
  if (value < end && *value == uchar(kSqliteFoldedEnd))
    ++value;
  while (value < end) {
    const auto *stop = static_cast<const unsigned char *>(memchr(value, uchar(kSqliteFoldedEnd), size_t(end - value)));
    if (!stop)
      stop = end;
    if (FoldedLike(p, TUtf8Folded{value, stop - value}, int(kSearchEscape)))
      return true;
    value = stop + 1;
  }
  return false;
}

// tavrin_search(folded, pattern): whether any value of a tavrin_fold row matches the LIKE pattern (escape "!")
// as the folding LIKE matches it against that value.
void FoldedSearch(sqlite3_context *context, int, sqlite3_value **argv)
{
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
    return;
  auto *pattern = static_cast<TFoldedPattern *>(sqlite3_get_auxdata(context, 1));
  if (!pattern) {
    pattern = new TFoldedPattern(ReadFoldedPattern(sqlite3_value_text(argv[1]), sqlite3_value_bytes(argv[1])));
    sqlite3_set_auxdata(context, 1, pattern, [](void *p) { delete static_cast<TFoldedPattern *>(p); });
    // SQLite may free it at once (no memory): ask again.
    pattern = static_cast<TFoldedPattern *>(sqlite3_get_auxdata(context, 1));
    if (!pattern) {
      sqlite3_result_error_nomem(context);
      return;
    }
  }
  const auto *row = static_cast<const unsigned char *>(sqlite3_value_blob(argv[0]));
  sqlite3_result_int(context, FoldedRowMatches(*pattern, row, sqlite3_value_bytes(argv[0])) ? 1 : 0);
}

// The folded rows of one database file held in memory as of one stamp of them (tblDetailFoldedStamp, which
// every change of tblDetailFolded sets to a new random value through that table's own triggers), so that a search
// of one or two letters reads one block of memory instead of every page of the table. A statement reads the stamp
// and, when it differs from the block's, the rows themselves in its own snapshot, so the block it matches against
// is always what that snapshot holds: an edit, an add or a delete by any connection or process gives a new stamp.
struct TFoldedRows
{
  QByteArray File;
  qint64 Stamp = 0;
  std::vector<qint64> Ids;
  std::vector<std::pair<const unsigned char *, int>> Rows;  // each id's bytes, in Blocks

  void Append(qint64 AId, const void *AData, int ASize)
  {
    const size_t size = size_t(std::max(ASize, 0));
    if (Blocks.empty() || size > FFree) {
      const size_t block = std::max(kBlock, size);
      Blocks.push_back(std::make_unique_for_overwrite<unsigned char[]>(block));
      FFree = block;
      FNext = Blocks.back().get();
    }
    if (size)
      std::memcpy(FNext, AData, size);
    Ids.push_back(AId);
    Rows.emplace_back(FNext, int(size));
    FNext += size;
    FFree -= size;
  }

private:
  // The bytes in blocks filled one after the other: one growing block would be copied at every doubling and
  // could hold twice the bytes.
  static constexpr size_t kBlock = size_t(1) << 20;
  std::vector<std::unique_ptr<unsigned char[]>> Blocks;
  unsigned char *FNext = nullptr;
  size_t FFree = 0;
};

class TFoldedRowsStore
{
public:
  static TFoldedRowsStore &Instance()
  {
    static TFoldedRowsStore store;
    return store;
  }

  std::shared_ptr<const TFoldedRows> Find(const QByteArray &AFile, qint64 AStamp)
  {
    const std::lock_guard<std::mutex> lock(FMutex);
    for (const auto &rows : FRows)
      if (rows->File == AFile && rows->Stamp == AStamp)
        return rows;
    return {};
  }

  // Keeps the newest block of each file, of a few files at most (a user has one library open).
  void Keep(std::shared_ptr<const TFoldedRows> ARows)
  {
    const std::lock_guard<std::mutex> lock(FMutex);
    std::erase_if(FRows, [&](const auto &rows) { return rows->File == ARows->File; });
    FRows.insert(FRows.begin(), std::move(ARows));
    if (FRows.size() > kFiles)
      FRows.resize(kFiles);
  }

private:
  static constexpr size_t kFiles = 2;
  std::mutex FMutex;
  std::vector<std::shared_ptr<const TFoldedRows>> FRows;
};

// Every folded row of the connection's database, as its current snapshot holds them; nothing when they cannot be
// read (the error is the caller's to give).
std::shared_ptr<TFoldedRows> ReadFoldedRows(sqlite3 *db, QString &AError)
{
  auto rows = std::make_shared<TFoldedRows>();
  sqlite3_stmt *stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT Detail_ID, Folded FROM tblDetailFolded", -1, &stmt, nullptr);
  while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const void *data = sqlite3_column_blob(stmt, 1);
    rows->Append(sqlite3_column_int64(stmt, 0), data, data ? sqlite3_column_bytes(stmt, 1) : 0);
    rc = SQLITE_OK;
  }
  if (rc != SQLITE_DONE)
    AError = QString::fromUtf8(sqlite3_errmsg(db));
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? rows : nullptr;
}

// The ids, ascending, whose folded row matches the pattern.
std::vector<qint64> MatchFoldedRows(const TFoldedRows &ARows, const TFoldedPattern &APattern)
{
  std::vector<qint64> found;
  for (size_t i = 0; i < ARows.Ids.size(); ++i)
    if (FoldedRowMatches(APattern, ARows.Rows[i].first, ARows.Rows[i].second))
      found.push_back(ARows.Ids[i]);
  if (!std::is_sorted(found.begin(), found.end()))
    std::sort(found.begin(), found.end());
  return found;
}

// tavrin_search_ids(pattern, stamp): a table of the ids (column id, ascending) of the tracks whose folded row
// matches the LIKE pattern (escape "!"), as tavrin_search(Folded, pattern) of each row says, given the stamp of
// the folded rows as the statement reads it ("(SELECT Stamp FROM tblDetailFoldedStamp)"). The rows are matched
// from memory while the stamp is unchanged; without a stamp, or on a database without a file, read from the table
// every time. "Detail_ID IN (SELECT id FROM tavrin_search_ids(...))" has SQLite read just the tracks found, in id
// order, as it would from a list of their ids.
struct TFoundIdsTable : sqlite3_vtab
{
  sqlite3 *Db = nullptr;
};

struct TFoundIdsCursor : sqlite3_vtab_cursor
{
  std::vector<qint64> Ids;
  size_t At = 0;
};

enum : int { kFoundId, kFoundPattern, kFoundStamp };

int FoundIdsConnect(sqlite3 *db, void *, int, const char *const *, sqlite3_vtab **table, char **)
{
  const int rc = sqlite3_declare_vtab(db, "CREATE TABLE x(id INTEGER, pattern HIDDEN, stamp HIDDEN)");
  if (rc != SQLITE_OK)
    return rc;
  // It reads the folded rows' table itself: for the program's own statements, never a trigger's or a view's.
  sqlite3_vtab_config(db, SQLITE_VTAB_DIRECTONLY);
  auto *made = new (std::nothrow) TFoundIdsTable;
  if (!made)
    return SQLITE_NOMEM;
  made->Db = db;
  *table = made;
  return SQLITE_OK;
}

int FoundIdsDisconnect(sqlite3_vtab *table)
{
  delete static_cast<TFoundIdsTable *>(table);
  return SQLITE_OK;
}

// The pattern is required, the stamp taken when given; the ids come ascending.
int FoundIdsBestIndex(sqlite3_vtab *, sqlite3_index_info *info)
{
  int pattern = -1, stamp = -1;
  for (int i = 0; i < info->nConstraint; ++i) {
    const auto &c = info->aConstraint[i];
    if (c.op != SQLITE_INDEX_CONSTRAINT_EQ)
      continue;
    if (c.iColumn == kFoundPattern)
      pattern = c.usable ? i : -2;
    else if (c.iColumn == kFoundStamp && c.usable)
      stamp = i;
  }
  if (pattern < 0)
    return pattern == -2 ? SQLITE_CONSTRAINT : SQLITE_ERROR;
  info->aConstraintUsage[pattern].argvIndex = 1;
  info->aConstraintUsage[pattern].omit = 1;
  if (stamp >= 0) {
    info->aConstraintUsage[stamp].argvIndex = 2;
    info->aConstraintUsage[stamp].omit = 1;
  }
  info->idxNum = stamp >= 0 ? 1 : 0;
  info->estimatedCost = 1000;
  info->estimatedRows = 1000;
  if (info->nOrderBy == 1 && info->aOrderBy[0].iColumn == kFoundId && !info->aOrderBy[0].desc)
    info->orderByConsumed = 1;
  return SQLITE_OK;
}

int FoundIdsOpen(sqlite3_vtab *, sqlite3_vtab_cursor **cursor)
{
  auto *made = new (std::nothrow) TFoundIdsCursor;
  if (!made)
    return SQLITE_NOMEM;
  *cursor = made;
  return SQLITE_OK;
}

int FoundIdsClose(sqlite3_vtab_cursor *cursor)
{
  delete static_cast<TFoundIdsCursor *>(cursor);
  return SQLITE_OK;
}

int FoundIdsFail(sqlite3_vtab *table, const QString &AError)
{
  sqlite3_free(table->zErrMsg);
  table->zErrMsg = sqlite3_mprintf("%s", AError.toUtf8().constData());
  return SQLITE_ERROR;
}

int FoundIdsFilter(sqlite3_vtab_cursor *base, int idxNum, const char *, int argc, sqlite3_value **argv)
{
  auto *cursor = static_cast<TFoundIdsCursor *>(base);
  auto *table = static_cast<TFoundIdsTable *>(base->pVtab);
  cursor->Ids.clear();
  cursor->At = 0;
  if (argc < 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL)
    return SQLITE_OK;
  sqlite3_value *stampValue = idxNum == 1 && argc > 1 ? argv[1] : nullptr;
  const char *name = sqlite3_db_filename(table->Db, "main");
  const QByteArray file = name ? QByteArray(name) : QByteArray();
  const bool stamped = stampValue && sqlite3_value_type(stampValue) == SQLITE_INTEGER && !file.isEmpty();
  const qint64 stamp = stamped ? sqlite3_value_int64(stampValue) : 0;
  try {
    std::shared_ptr<const TFoldedRows> rows = stamped ? TFoldedRowsStore::Instance().Find(file, stamp) : nullptr;
    if (!rows) {
      QString error;
      std::shared_ptr<TFoldedRows> read = ReadFoldedRows(table->Db, error);
      if (!read)
        return FoundIdsFail(table, error);
      read->File = file;
      read->Stamp = stamp;
      if (stamped)
        TFoldedRowsStore::Instance().Keep(read);
      rows = std::move(read);
    }
    cursor->Ids = MatchFoldedRows(*rows, ReadFoldedPattern(sqlite3_value_text(argv[0]), sqlite3_value_bytes(argv[0])));
  } catch (const std::bad_alloc &) {
    return SQLITE_NOMEM;
  }
  return SQLITE_OK;
}

int FoundIdsNext(sqlite3_vtab_cursor *cursor)
{
  ++static_cast<TFoundIdsCursor *>(cursor)->At;
  return SQLITE_OK;
}

int FoundIdsEof(sqlite3_vtab_cursor *base)
{
  const auto *cursor = static_cast<TFoundIdsCursor *>(base);
  return cursor->At >= cursor->Ids.size() ? 1 : 0;
}

int FoundIdsColumn(sqlite3_vtab_cursor *base, sqlite3_context *context, int column)
{
  const auto *cursor = static_cast<TFoundIdsCursor *>(base);
  if (column == kFoundId)
    sqlite3_result_int64(context, cursor->Ids[cursor->At]);
  return SQLITE_OK;
}

int FoundIdsRowid(sqlite3_vtab_cursor *base, sqlite3_int64 *rowid)
{
  *rowid = sqlite3_int64(static_cast<TFoundIdsCursor *>(base)->At + 1);
  return SQLITE_OK;
}

// Eponymous only (no xCreate): no one can make a table of it in a database file.
const sqlite3_module kFoundIdsModule = {
    /* iVersion */ 0,          /* xCreate */ nullptr,     FoundIdsConnect, FoundIdsBestIndex, FoundIdsDisconnect,
    /* xDestroy */ nullptr,    FoundIdsOpen,              FoundIdsClose,   FoundIdsFilter,    FoundIdsNext,
    FoundIdsEof,               FoundIdsColumn,            FoundIdsRowid,   /* xUpdate */ nullptr,
    /* xBegin */ nullptr,      /* xSync */ nullptr,       /* xCommit */ nullptr, /* xRollback */ nullptr,
    /* xFindFunction */ nullptr, /* xRename */ nullptr,   /* xSavepoint */ nullptr, /* xRelease */ nullptr,
    /* xRollbackTo */ nullptr, /* xShadowName */ nullptr};

// The current row of a stepped statement. The text of a column declared as a date is a date-time.
class TSqliteRow final : public TAdoEngineRow<TSqliteRow>
{
public:
  explicit TSqliteRow(sqlite3_stmt *AStmt) : FStmt(AStmt), FCount(sqlite3_column_count(AStmt))
  {
    FDateColumn.resize(size_t(FCount));
    for (int c = 0; c < FCount; ++c)
      FDateColumn[size_t(c)] = DeclaresDate(sqlite3_column_decltype(AStmt, c));
  }

  // A declared type holding "DATE" in any case ("DATETIME", "date"); looked for without a copy, as every read
  // asks it of each of its columns.
  static bool DeclaresDate(const char *ADecl)
  {
    if (!ADecl)
      return false;
    for (; *ADecl; ++ADecl)
      if (qstrnicmp(ADecl, "DATE", 4) == 0)
        return true;
    return false;
  }

  int ColumnCount() const override { return FCount; }
  QString ColumnName(int AIndex) const override
  {
    Check(AIndex);
    return QString::fromUtf8(sqlite3_column_name(FStmt, AIndex));
  }
  TAdoValueKind Kind(int AIndex) const override
  {
    Check(AIndex);
    switch (sqlite3_column_type(FStmt, AIndex)) {
    case SQLITE_INTEGER:
      return TAdoValueKind::Integer;
    case SQLITE_FLOAT:
      return TAdoValueKind::Real;
    case SQLITE_BLOB:
      return TAdoValueKind::Bytes;
    case SQLITE_TEXT:
      return FDateColumn[size_t(AIndex)] ? TAdoValueKind::DateTime : TAdoValueKind::Text;
    default:
      return TAdoValueKind::Null;
    }
  }
  // The column's value taken once and read through the value calls: each column call looks the column up again
  // and checks the statement for a failed allocation, where the value calls only read the value. The connection
  // belongs to one thread, so the value needs no lock. Should a text or blob not come (no memory), the column call
  // asks again and leaves its error in the statement, as the column calls alone would.
  // Every field of ACell is written: it may hold the value of another row.
  void CellInto(int AIndex, TAdoCell &cell) const
  {
    cell = TAdoCell();
    sqlite3_value *value = sqlite3_column_value(FStmt, AIndex);
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
      cell.Kind = TAdoValueKind::Integer;
      cell.Int = sqlite3_value_int64(value);
      break;
    case SQLITE_FLOAT:
      cell.Kind = TAdoValueKind::Real;
      cell.Real = sqlite3_value_double(value);
      break;
    case SQLITE_BLOB: {
      cell.Kind = TAdoValueKind::Bytes;
      const void *p = sqlite3_value_blob(value);
      if (!p)
        p = sqlite3_column_blob(FStmt, AIndex);
      cell.Bytes = QByteArrayView(static_cast<const char *>(p), sqlite3_value_bytes(value));
      break;
    }
    case SQLITE_TEXT: {
      cell.Kind = FDateColumn[size_t(AIndex)] ? TAdoValueKind::DateTime : TAdoValueKind::Text;
      const unsigned char *p = sqlite3_value_text(value);
      if (!p)
        p = sqlite3_column_text(FStmt, AIndex);
      cell.Bytes = QByteArrayView(reinterpret_cast<const char *>(p), sqlite3_value_bytes(value));
      break;
    }
    default:
      break;
    }
  }
  qint64 Int64(int AIndex) const override
  {
    switch (Kind(AIndex)) {
    case TAdoValueKind::Integer:
      return sqlite3_column_int64(FStmt, AIndex);
    case TAdoValueKind::Null:
      return 0;
    default:
      return Value(AIndex).toLongLong();
    }
  }
  QByteArrayView Utf8(int AIndex) const override
  {
    switch (Kind(AIndex)) {
    case TAdoValueKind::Text:
    case TAdoValueKind::DateTime: {
      const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(FStmt, AIndex));
      return QByteArrayView(p, sqlite3_column_bytes(FStmt, AIndex));
    }
    case TAdoValueKind::Bytes: {
      const auto *p = static_cast<const char *>(sqlite3_column_blob(FStmt, AIndex));
      return QByteArrayView(p, sqlite3_column_bytes(FStmt, AIndex));
    }
    default:
      return {};
    }
  }
  QVariant Value(int AIndex) const override
  {
    switch (Kind(AIndex)) {
    case TAdoValueKind::Integer:
      return QVariant(qint64(sqlite3_column_int64(FStmt, AIndex)));
    case TAdoValueKind::Real:
      return QVariant(sqlite3_column_double(FStmt, AIndex));
    case TAdoValueKind::Bytes:
      return QVariant(Utf8(AIndex).toByteArray());
    case TAdoValueKind::Text:
      return QVariant(QString::fromUtf8(Utf8(AIndex)));
    case TAdoValueKind::DateTime:
      return AdoParseDateTime(Utf8(AIndex));
    default:
      return QVariant();
    }
  }

private:
  void Check(int AIndex) const
  {
    if (AIndex < 0 || AIndex >= FCount)
      AdoNoField(AIndex);
  }

  sqlite3_stmt *FStmt;
  int FCount;
  std::vector<char> FDateColumn;  // 0 or 1: a byte each reads quicker than a bit
};

// A value in the form SQLite binds it: whole numbers, reals and bytes as they are, texts and date-times as UTF-8
// text, which lies in the statement's one text buffer (TBoundValues) from Offset on.
struct TBoundValue
{
  TAdoValueKind Kind = TAdoValueKind::Null;
  qint64 Integer = 0;
  double Real = 0;
  QByteArray Bytes;
  qsizetype Offset = 0;
  qsizetype Length = 0;
};

// A statement's values in their bound form, converted once. The texts go one after another into one buffer: a
// buffer of their own each cost an allocation and a release a value, sixty a track row.
struct TBoundValues
{
  std::vector<TBoundValue> Values;
  QByteArray Texts;

  explicit TBoundValues(const QVariantList &AValues)
  {
    Values.resize(size_t(AValues.size()));
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    qsizetype room = 0;
    for (const QVariant &v : AValues)
      if (v.typeId() == QMetaType::QString)
        room += encoder.requiredSpace(static_cast<const QString *>(v.constData())->size());
    Texts.reserve(room);
    const auto append = [&](TBoundValue &AValue, QStringView AText) {
      const qsizetype at = Texts.size();
      Texts.resize(at + encoder.requiredSpace(AText.size()));
      char *const begin = Texts.data() + at;
      char *const end = encoder.appendToBuffer(begin, AText);
      Texts.resize(at + (end - begin));
      if (encoder.hasError()) {
        // A lone surrogate: QString::toUtf8 writes "?" for it where the encoder writes U+FFFD, and the stored
        // bytes stay those of every other path that writes the value.
        encoder.resetState();
        Texts.resize(at);
        Texts.append(AText.toUtf8());
      }
      AValue.Offset = at;
      AValue.Length = Texts.size() - at;
    };
    for (qsizetype i = 0; i < AValues.size(); ++i) {
      const QVariant &v = AValues[i];
      TBoundValue &b = Values[size_t(i)];
      b.Kind = AdoValueKind(v);
      switch (b.Kind) {
      case TAdoValueKind::Null:
        break;
      case TAdoValueKind::Integer:
        // The usual kinds read as they are: QVariant's own conversion goes through the type system each time.
        switch (v.typeId()) {
        case QMetaType::Int: b.Integer = *static_cast<const int *>(v.constData()); break;
        case QMetaType::LongLong: b.Integer = *static_cast<const qlonglong *>(v.constData()); break;
        case QMetaType::Bool: b.Integer = *static_cast<const bool *>(v.constData()) ? 1 : 0; break;
        default: b.Integer = v.toLongLong(); break;
        }
        break;
      case TAdoValueKind::Real:
        b.Real = v.toDouble();
        break;
      case TAdoValueKind::Bytes:
        b.Bytes = v.toByteArray();
        break;
      case TAdoValueKind::DateTime:
        b.Kind = TAdoValueKind::Text;
        append(b, AdoDateTimeText(v.toDateTime()));
        break;
      case TAdoValueKind::Text:
        if (v.typeId() == QMetaType::QString)
          append(b, *static_cast<const QString *>(v.constData()));
        else
          append(b, v.toString());
        break;
      }
    }
  }
};

class TSqliteDriver final : public TAdoDriver
{
public:
  ~TSqliteDriver() override { Close(); }

  void Open(const TAdoConnectParams &params) override
  {
    Close();
    // A connection belongs to the thread that opened it (TAdoConnection refuses any other), so SQLite need not
    // lock it on every call: each column read of a row would take and give back its mutex.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (params.CreateFile)
      flags |= SQLITE_OPEN_CREATE;
    const QByteArray name = QFile::encodeName(params.File);
    if (sqlite3_open_v2(name.constData(), &FDb, flags, params.LogWritesInRuns ? SqliteLogWritesVfs() : nullptr) !=
        SQLITE_OK) {
      const QString msg = FDb ? QString::fromUtf8(sqlite3_errmsg(FDb)) : QStringLiteral("out of memory");
      Close();
      throw EAdoError(QStringLiteral("Cannot open the database file %1: %2").arg(params.File, msg));
    }
    sqlite3_extended_result_codes(FDb, 1);
    sqlite3_busy_timeout(FDb, params.BusyTimeoutMs);
    sqlite3_create_collation_v2(FDb, kSqliteNameCollation, SQLITE_UTF8, nullptr, SqliteCompareFolded, nullptr);
    for (const int args : {2, 3})
      sqlite3_create_function_v2(FDb, "like", args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, FoldingLike, nullptr,
                                 nullptr, nullptr);
    RegisterSqliteFoldRow(FDb);
    sqlite3_create_function_v2(FDb, "tavrin_search", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                               FoldedSearch, nullptr, nullptr, nullptr);
    sqlite3_create_module_v2(FDb, "tavrin_search_ids", &kFoundIdsModule, nullptr, nullptr);
    try {
      Run(QStringLiteral("PRAGMA foreign_keys = ON"), {}, false);
      Run(QStringLiteral("PRAGMA journal_mode = WAL"), {}, true);
      // A file that is not a database shows here rather than at the first query.
      Run(QStringLiteral("SELECT count(*) FROM sqlite_master"), {}, true);
    } catch (...) {
      Close();
      throw;
    }
  }

  void Close() override
  {
    FStatements.Clear();
    if (FDb) {
      sqlite3_close_v2(FDb);
      FDb = nullptr;
    }
  }

  TAdoRawResult Run(const QString &sql, const QVariantList &values, bool wantRows) override
  {
    TAdoCollectingSink sink(wantRows);
    sink.Result.RowsAffected = Exec(sql, values, &sink);
    return std::move(sink.Result);
  }

  qint64 Read(const QString &sql, const QVariantList &values, TAdoRowSink &ASink) override
  {
    return Exec(sql, values, &ASink);
  }

  // A transaction takes the write lock when it begins. A deferred one that reads first (the search index's
  // triggers read their own tables before the row is written) cannot wait for the lock later: SQLite answers
  // "database is locked" at once rather than risk two readers each waiting for the other to finish.
  void Begin() override { Run(QStringLiteral("BEGIN IMMEDIATE"), {}, false); }
  qint64 LastInsertId() override { return FDb ? sqlite3_last_insert_rowid(FDb) : -1; }

private:
  [[noreturn]] void Fail() { throw EAdoError(QString::fromUtf8(sqlite3_errmsg(FDb))); }

  // Finalizes a statement unless it was handed back to the cache (a sink that throws leaves no statement open).
  struct TStmtGuard
  {
    sqlite3_stmt *Stmt = nullptr;
    ~TStmtGuard()
    {
      if (Stmt)
        sqlite3_finalize(Stmt);
    }
    sqlite3_stmt *Release() { return std::exchange(Stmt, nullptr); }
  };

  // Runs each statement of the text; the rows of each go to ASink (none when it is null, though every statement
  // still runs to its end). Answers the rows the last statement changed.
  qint64 Exec(const QString &sql, const QVariantList &values, TAdoRowSink *ASink)
  {
    if (!FDb)
      throw EAdoError(QStringLiteral("The connection is closed"));
    // The values in their bound form, converted once: they are bound where they lie (SQLite makes no copy of its
    // own), and stay until the statement is reset or closed, which comes first.
    const TBoundValues bound(values);
    // A text of one statement is prepared once and kept for its next run, found by the text as given.
    if (TStmtGuard kept{FStatements.Take(sql)}; kept.Stmt) {
      const qint64 changes = Step(kept.Stmt, bound, ASink, true);
      KeepCached(sql, kept.Release());
      return changes;
    }
    const QByteArray text = sql.toUtf8();
    const char *tail = text.constData();
    const char *end = text.constData() + text.size();
    int statements = 0;
    qint64 changes = 0;
    while (tail < end) {
      const bool whole = tail == text.constData();
      TStmtGuard guard;
      const char *next = end;
      if (sqlite3_prepare_v2(FDb, tail, int(end - tail), &guard.Stmt, &next) != SQLITE_OK)
        Fail();
      tail = next;
      if (!guard.Stmt)
        continue; // white space or a comment
      const bool keep = whole && OnlySpaceLeft(next, end);
      ++statements;
      if (statements > 1 && !values.isEmpty())
        throw EAdoError(QStringLiteral("A statement with values must stand alone"));
      changes = Step(guard.Stmt, bound, ASink, keep);
      if (keep)
        KeepCached(sql, guard.Release());
    }
    return changes;
  }

  // Binds the values and runs the statement to its end, or, when it is kept, until the sink wants no more rows.
  qint64 Step(sqlite3_stmt *stmt, const TBoundValues &AValues, TAdoRowSink *ASink, bool AKept)
  {
    Bind(stmt, AValues);
    // The columns are read after the first step: a kept statement whose tables changed is prepared again
    // there, and "*" then stands for the columns of the moment.
    int rc = sqlite3_step(stmt);
    TSqliteRow row(stmt);
    if (ASink)
      ASink->Columns(row);
    bool more = true;
    for (; rc != SQLITE_DONE; rc = sqlite3_step(stmt)) {
      if (rc != SQLITE_ROW)
        Fail();
      if (ASink && more && !ASink->Row(row)) {
        more = false;
        if (AKept)
          break; // a script's statement still runs to its end
      }
    }
    return sqlite3_changes64(FDb);
  }

  static bool OnlySpaceLeft(const char *AFrom, const char *AEnd)
  {
    for (; AFrom < AEnd; ++AFrom)
      if (!QChar::isSpace(uchar(*AFrom)))
        return false;
    return true;
  }

  void KeepCached(const QString &ASql, sqlite3_stmt *AStmt)
  {
    sqlite3_reset(AStmt);
    sqlite3_clear_bindings(AStmt);
    FStatements.Keep(ASql, AStmt);
  }

  void Bind(sqlite3_stmt *stmt, const TBoundValues &AValues)
  {
    if (sqlite3_bind_parameter_count(stmt) != int(AValues.Values.size())) {
      throw EAdoError(QStringLiteral("The statement takes %1 values, %2 given")
                          .arg(sqlite3_bind_parameter_count(stmt))
                          .arg(AValues.Values.size()));
    }
    for (int i = 0; i < int(AValues.Values.size()); ++i) {
      const TBoundValue &v = AValues.Values[size_t(i)];
      int rc = SQLITE_OK;
      switch (v.Kind) {
      case TAdoValueKind::Null:
        rc = sqlite3_bind_null(stmt, i + 1);
        break;
      case TAdoValueKind::Integer:
        rc = sqlite3_bind_int64(stmt, i + 1, v.Integer);
        break;
      case TAdoValueKind::Real:
        rc = sqlite3_bind_double(stmt, i + 1, v.Real);
        break;
      case TAdoValueKind::Bytes:
        rc = sqlite3_bind_blob64(stmt, i + 1, v.Bytes.constData(), sqlite3_uint64(v.Bytes.size()), SQLITE_STATIC);
        break;
      case TAdoValueKind::DateTime:
      case TAdoValueKind::Text:
        // An empty text is bound as one, not as NULL: the buffer may still be empty, and SQLite takes a null
        // pointer for NULL.
        rc = sqlite3_bind_text64(stmt, i + 1, v.Length > 0 ? AValues.Texts.constData() + v.Offset : "",
                                 sqlite3_uint64(v.Length), SQLITE_STATIC, SQLITE_UTF8);
        break;
      }
      if (rc != SQLITE_OK)
        Fail();
    }
  }

  sqlite3 *FDb = nullptr;
  // Room for every statement of a long job (an add runs some sixty texts a chunk besides its lookups), so that
  // none is prepared again at every round.
  TStatementCache<sqlite3_stmt, sqlite3_finalize, 128, QString> FStatements;
};

// Nothing here reads SQLite's memory figures or sets its heap limits: without them every allocation and
// release inside SQLite skips a process-wide lock and its counters. SQLite takes this only before it starts up
// and while no other thread calls it, so it is set as the program loads, before any thread runs.
const bool gSqliteWithoutMemoryFigures = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;

} // namespace

std::unique_ptr<TAdoDriver> MakeSqliteDriver()
{
  return std::make_unique<TSqliteDriver>();
}

} // namespace tavrin
