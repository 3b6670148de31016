/*
 * Holds the rows of a query in packed form and puts a cursor over them with filter, sort, search
 * and pages. A criteria text goes through TLexer and TParser and becomes a predicate, which
 * Rebuild and Find run on rows unpacked to QVariants. In TAdoRowStore, Add measures a row,
 * StartRow reserves it and writes its header, and the values follow. TAdoRecordset leaves the
 * stored rows in place: Rebuild makes a list of row numbers, FView, when a filter or sort is set.
 * FPos is a position in that view, -1 before the first row and the view's size after the last.
 */
#include "platform/ado/AdoRecordset.h"

#include "platform/ado/AdoDriver.h"

#include <QDateTime>
#include <QRegularExpression>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace tavrin {

namespace {

bool IsNumber(const QVariant &v)
{
  const TAdoValueKind kind = AdoValueKind(v);
  return kind == TAdoValueKind::Integer || kind == TAdoValueKind::Real;
}

// A missing value and a null that still has a type both count as NULL.
bool IsNull(const QVariant &v)
{
  return !v.isValid() || v.isNull();
}

// ---- criteria parser -------------------------------------------------------------------------------------

enum class TTok { Name, Text, Number, Date, Null, Op, And, Or, Open, Close, End };

// Text is the content without its delimiters: 'O''Brien' arrives as O'Brien and [Album Name] as
// Album Name. Operators in words arrive in capitals however they were typed.
struct TToken
{
  TTok Kind;
  QString Text;
};

// Cuts a criteria text into tokens, one for each call of Next(). Once the text is used up, every
// further call answers End, so the parser needs no check of its own before it advances.
class TLexer
{
public:
  explicit TLexer(const QString &s) : FS(s) {}

  TToken Next()
  {
    while (FI < FS.size() && FS[FI].isSpace())
      ++FI;
    if (FI >= FS.size())
      return {TTok::End, {}};
    const QChar c = FS[FI];
    if (c == QLatin1Char('(')) {
      ++FI;
      return {TTok::Open, {}};
    }
    if (c == QLatin1Char(')')) {
      ++FI;
      return {TTok::Close, {}};
    }
    if (c == QLatin1Char('\'')) {
      QString text;
      ++FI;
      for (;;) {
        if (FI >= FS.size())
          Fail(QStringLiteral("unterminated text"));
        if (FS[FI] == QLatin1Char('\'')) {
          // Two apostrophes stand for one and the text goes on; a single one ends it.
          if (FI + 1 < FS.size() && FS[FI + 1] == QLatin1Char('\'')) {
            text += QLatin1Char('\'');
            FI += 2;
            continue;
          }
          ++FI;
          break;
        }
        text += FS[FI++];
      }
      return {TTok::Text, text};
    }
    if (c == QLatin1Char('#')) {
      // Only the closing # is looked for here; whether the content is a date is decided in
      // ParsePrimary.
      const qsizetype end = FS.indexOf(QLatin1Char('#'), FI + 1);
      if (end < 0)
        Fail(QStringLiteral("unterminated date"));
      const QString text = FS.mid(FI + 1, end - FI - 1);
      FI = end + 1;
      return {TTok::Date, text};
    }
    if (c == QLatin1Char('[')) {
      // Brackets let a name hold spaces or be a word such as AND, since their content is not
      // compared with the keywords.
      const qsizetype end = FS.indexOf(QLatin1Char(']'), FI + 1);
      if (end < 0)
        Fail(QStringLiteral("unterminated field name"));
      const QString text = FS.mid(FI + 1, end - FI - 1);
      FI = end + 1;
      return {TTok::Name, text};
    }
    if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('=')) {
      QString op(c);
      ++FI;
      // The longer operator wins, so <> is not read as < followed by a stray >.
      if (FI < FS.size() && (FS[FI] == QLatin1Char('=') || (c == QLatin1Char('<') && FS[FI] == QLatin1Char('>'))))
        op += FS[FI++];
      return {TTok::Op, op};
    }
    // A minus sign belongs to the number only when a digit follows at once; there is no arithmetic
    // in criteria, so elsewhere it is an unexpected character.
    if (c.isDigit() || ((c == QLatin1Char('-') || c == QLatin1Char('.')) && FI + 1 < FS.size() && FS[FI + 1].isDigit())) {
      const qsizetype start = FI++;
      while (FI < FS.size() && (FS[FI].isDigit() || FS[FI] == QLatin1Char('.') || FS[FI] == QLatin1Char('e') ||
                                FS[FI] == QLatin1Char('E')))
        ++FI;
      return {TTok::Number, FS.mid(start, FI - start)};
    }
    if (c.isLetter() || c == QLatin1Char('_')) {
      const qsizetype start = FI;
      // A dot is part of the name, so Album.Name is one token and is matched whole against the
      // field names.
      while (FI < FS.size() && (FS[FI].isLetterOrNumber() || FS[FI] == QLatin1Char('_') || FS[FI] == QLatin1Char('.')))
        ++FI;
      const QString word = FS.mid(start, FI - start);
      const QString upper = word.toUpper();
      if (upper == QLatin1String("AND"))
        return {TTok::And, word};
      if (upper == QLatin1String("OR"))
        return {TTok::Or, word};
      if (upper == QLatin1String("LIKE"))
        return {TTok::Op, QStringLiteral("LIKE")};
      if (upper == QLatin1String("NOT")) {
        // Only as "NOT LIKE".
        qsizetype j = FI;
        while (j < FS.size() && FS[j].isSpace())
          ++j;
        // The character after LIKE is looked at too, so that a longer word beginning with LIKE is
        // not taken for the operator.
        if (FS.mid(j, 4).compare(QLatin1String("LIKE"), Qt::CaseInsensitive) == 0 &&
            (j + 4 >= FS.size() || !(FS[j + 4].isLetterOrNumber() || FS[j + 4] == QLatin1Char('_')))) {
          FI = j + 4;
          return {TTok::Op, QStringLiteral("NOT LIKE")};
        }
        Fail(QStringLiteral("NOT is only known before LIKE"));
      }
      if (upper == QLatin1String("NULL"))
        return {TTok::Null, word};
      return {TTok::Name, word};
    }
    Fail(QStringLiteral("unexpected character '%1'").arg(c));
  }

  // Does not return, which is why Next() and the parser need no value to answer after calling it.
  // The message quotes the whole criteria text, not only the place that failed.
  [[noreturn]] void Fail(const QString &why) const
  {
    throw EAdoError(QStringLiteral("Invalid criteria \"%1\": %2").arg(FS, why));
  }

private:
  // A reference, so the text must outlive the lexer. AdoParseCriteria meets this by finishing the
  // parse within one expression.
  const QString &FS;
  qsizetype FI = 0;
};

// Turns a LIKE pattern into an expression that must match the whole value, without regard to case:
// Jazz* becomes Jazz.* and so meets "jazz fusion" but not "Acid Jazz". Everything except the
// wildcards is escaped, so a dot or parenthesis in the pattern stands for itself. The wildcards
// also run across line breaks.
QRegularExpression LikePattern(const QString &pattern)
{
  QString rx;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const QChar c = pattern[i];
    if (c == QLatin1Char('*') || c == QLatin1Char('%')) {
      rx += QStringLiteral(".*");
    } else if (c == QLatin1Char('_')) {
      rx += QLatin1Char('.');
    } else if (c.isHighSurrogate() && i + 1 < pattern.size()) {
      // A character outside the BMP is escaped whole, not as two halves.
      rx += QRegularExpression::escape(pattern.mid(i, 2));
      ++i;
    } else {
      rx += QRegularExpression::escape(QString(c));
    }
  }
  return QRegularExpression(QRegularExpression::anchoredPattern(rx),
                            QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
}

// A recursive descent parser with one token of lookahead in FTok: ParseOr calls ParseAnd, which
// calls ParsePrimary, which goes back to ParseOr for parentheses. AND therefore binds tighter than
// OR: A = 1 OR B = 2 AND C = 3 is read as A = 1 OR (B = 2 AND C = 3). Each method leaves FTok on
// the first token it did not use.
class TParser
{
public:
  TParser(const QString &s, const QStringList &names) : FLex(s), FNames(names) { Advance(); }

  TAdoRowPredicate Parse()
  {
    TAdoRowPredicate p = ParseOr();
    // Without this check a stray closing parenthesis, or a second condition with no AND or OR
    // before it, would be dropped silently.
    if (FTok.Kind != TTok::End)
      FLex.Fail(QStringLiteral("unexpected text after the criteria"));
    return p;
  }

private:
  void Advance() { FTok = FLex.Next(); }

  // A chain of terms is kept as a list, not as nested calls: a long criteria text must not run the
  // evaluation (or the destruction) of its predicate out of stack.
  template <class Combine> TAdoRowPredicate Chain(TTok joiner, TAdoRowPredicate (TParser::*term)(), Combine combine)
  {
    std::vector<TAdoRowPredicate> terms;
    terms.push_back((this->*term)());
    while (FTok.Kind == joiner) {
      Advance();
      terms.push_back((this->*term)());
    }
    // A term on its own is handed back as it is, so plain criteria pay for no extra call per row.
    if (terms.size() == 1)
      return std::move(terms.front());
    return [terms = std::move(terms), combine](const QVariantList &row) { return combine(terms, row); };
  }

  TAdoRowPredicate ParseOr()
  {
    return Chain(TTok::Or, &TParser::ParseAnd, [](const std::vector<TAdoRowPredicate> &terms, const QVariantList &row) {
      return std::any_of(terms.begin(), terms.end(), [&row](const TAdoRowPredicate &t) { return t(row); });
    });
  }

  TAdoRowPredicate ParseAnd()
  {
    return Chain(TTok::And, &TParser::ParsePrimary,
                 [](const std::vector<TAdoRowPredicate> &terms, const QVariantList &row) {
                   return std::all_of(terms.begin(), terms.end(), [&row](const TAdoRowPredicate &t) { return t(row); });
                 });
  }

  TAdoRowPredicate ParsePrimary()
  {
    if (FTok.Kind == TTok::Open) {
      // Criteria come from saved queries: their nesting is bounded so that no text can exhaust the stack.
      if (++FDepth > MaxNesting)
        FLex.Fail(QStringLiteral("parentheses nested deeper than %1 levels").arg(MaxNesting));
      Advance();
      TAdoRowPredicate inner = ParseOr();
      if (FTok.Kind != TTok::Close)
        FLex.Fail(QStringLiteral("missing )"));
      Advance();
      --FDepth;
      return inner;
    }
    if (FTok.Kind != TTok::Name)
      FLex.Fail(QStringLiteral("a field name was expected"));
    const QString name = FTok.Text;
    int index = -1;
    // The name is resolved to an index once, at parse time, so rows given to the predicate must
    // have their columns in the order of FNames. Of two fields with the same name the first is
    // taken.
    for (int i = 0; i < FNames.size(); ++i)
      if (FNames[i].compare(name, Qt::CaseInsensitive) == 0) {
        index = i;
        break;
      }
    if (index < 0)
      FLex.Fail(QStringLiteral("no field %1").arg(name));
    Advance();
    if (FTok.Kind != TTok::Op)
      FLex.Fail(QStringLiteral("an operator was expected"));
    const QString op = FTok.Text;
    Advance();
    QVariant value;
    switch (FTok.Kind) {
    case TTok::Text:
      value = FTok.Text;
      break;
    case TTok::Number:
      // A dot or an exponent makes the value a double; 1990 stays a 64-bit integer, so that
      // AdoCompareValues can compare it exactly with an integer field.
      value = FTok.Text.contains(QLatin1Char('.')) || FTok.Text.contains(QLatin1Char('e'), Qt::CaseInsensitive)
                  ? QVariant(FTok.Text.toDouble())
                  : QVariant(FTok.Text.toLongLong());
      break;
    case TTok::Date: {
      // The forms are tried in order and the first that gives a valid date wins. The last one puts
      // the month first, so #1/5/2020# is the 5th of January. A date without a time stands for
      // midnight.
      QDateTime dt = QDateTime::fromString(FTok.Text.trimmed(), Qt::ISODate);
      if (!dt.isValid())
        dt = QDateTime::fromString(FTok.Text.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
      if (!dt.isValid())
        dt = QDateTime(QDate::fromString(FTok.Text.trimmed(), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
      if (!dt.isValid())
        dt = QDateTime(QDate::fromString(FTok.Text.trimmed(), QStringLiteral("M/d/yyyy")), QTime(0, 0));
      if (!dt.isValid())
        FLex.Fail(QStringLiteral("invalid date"));
      value = dt;
      break;
    }
    case TTok::Null:
      break;
    default:
      FLex.Fail(QStringLiteral("a value was expected"));
    }
    // Must be noted before Advance() replaces the token.
    const bool isNullValue = FTok.Kind == TTok::Null;
    Advance();

    if (isNullValue) {
      // Unlike in SQL, = NULL is a real test here and is met by the rows whose field is NULL.
      if (op == QLatin1String("="))
        return [index](const QVariantList &row) { return IsNull(row[index]); };
      if (op == QLatin1String("<>"))
        return [index](const QVariantList &row) { return !IsNull(row[index]); };
      FLex.Fail(QStringLiteral("NULL takes only = or <>"));
    }
    if (op == QLatin1String("LIKE") || op == QLatin1String("NOT LIKE")) {
      // The expression is built once per criteria and shared by all rows. The value is taken as
      // text, so a number can be a pattern too.
      const QRegularExpression rx = LikePattern(value.toString());
      const bool negate = op == QLatin1String("NOT LIKE");
      // NULL meets neither LIKE nor NOT LIKE, as in SQL.
      return [index, rx, negate](const QVariantList &row) {
        // With negate set, the comparison turns the answer round: a match then gives false and a
        // miss gives true.
        return !IsNull(row[index]) && rx.match(row[index].toString()).hasMatch() != negate;
      };
    }
    return [index, op, value](const QVariantList &row) {
      const QVariant &v = row[index];
      // A NULL field meets no comparison with a value, not even <>: Year <> 1990 leaves out the
      // rows without a year.
      if (IsNull(v))
        return false;
      const int c = AdoCompareValues(v, value);
      if (op == QLatin1String("="))
        return c == 0;
      if (op == QLatin1String("<>"))
        return c != 0;
      if (op == QLatin1String("<"))
        return c < 0;
      if (op == QLatin1String(">"))
        return c > 0;
      if (op == QLatin1String("<="))
        return c <= 0;
      return c >= 0;
    };
  }

  static constexpr int MaxNesting = 64;

  TLexer FLex;
  // Needed only while parsing; the predicates keep the index and not the names.
  const QStringList &FNames;
  TToken FTok{TTok::End, {}};
  int FDepth = 0;
};

} // namespace

// Goes from the most exact comparison to the loosest: NULLs, two integers, two numbers, dates, a
// number against a text, and last plain texts. Rebuild sorts by it and the predicates test with
// it, so a filter and a sort agree on which values are equal.
int AdoCompareValues(const QVariant &a, const QVariant &b)
{
  const bool na = IsNull(a), nb = IsNull(b);
  // Two NULLs are equal, and a lone one comes before any value.
  if (na || nb)
    return na == nb ? 0 : (na ? -1 : 1);
  const TAdoValueKind ka = AdoValueKind(a), kb = AdoValueKind(b);
  // Unsigned 64-bit values are kept out because toLongLong() cannot hold the upper half of their
  // range.
  if (ka == TAdoValueKind::Integer && kb == TAdoValueKind::Integer && a.typeId() != QMetaType::ULongLong &&
      b.typeId() != QMetaType::ULongLong) {
    // As integers: above 2^53 two of them can be one double.
    const qint64 x = a.toLongLong(), y = b.toLongLong();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  if (IsNumber(a) && IsNumber(b)) {
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  // One date is enough: the other side is then converted to a date-time as well.
  if (a.typeId() == QMetaType::QDateTime || b.typeId() == QMetaType::QDateTime) {
    const QDateTime x = a.toDateTime(), y = b.toDateTime();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  if (IsNumber(a) || IsNumber(b)) {
    // A number against a text that holds one compares as numbers.
    bool okA = false, okB = false;
    // The number 9 comes before the text "10" this way, while as texts "10" would come first. When
    // the text holds no number, both are compared as texts below.
    const double x = a.toString().toDouble(&okA), y = b.toString().toDouble(&okB);
    if (okA && okB)
      return x < y ? -1 : (x > y ? 1 : 0);
  }
  return a.toString().compare(b.toString(), Qt::CaseInsensitive);
}

// The answered predicate owns copies of all it needs, so neither argument has to outlive the call.
// An empty criteria text raises, as a field name is expected first; SetFilter therefore does not
// pass one on.
TAdoRowPredicate AdoParseCriteria(const QString &criteria, const QStringList &fieldNames)
{
  return TParser(criteria, fieldNames).Parse();
}

// The blocks change owner without moving in memory, so FNext and the row addresses in FIndex stay
// valid. The other store is left empty and can take rows again: its count must go back to 0
// together with its index, because Reserve starts a new index piece only at a multiple of
// kIndexPiece. The scratch members are not carried over.
TAdoRowStore &TAdoRowStore::operator=(TAdoRowStore &&AOther) noexcept
{
  FBlocks = std::move(AOther.FBlocks);
  FNext = std::exchange(AOther.FNext, nullptr);
  FFree = std::exchange(AOther.FFree, 0);
  FIndex = std::move(AOther.FIndex);
  FCount = std::exchange(AOther.FCount, 0);
  FVariants = std::move(AOther.FVariants);
  AOther.FBlocks.clear();
  AOther.FIndex.clear();
  AOther.FVariants.clear();
  return *this;
}

// The two kinds of block must go back the way they came; Size is 0 just for those from the heap.
void TAdoRowStore::TBlockFree::operator()(char *ABlock) const
{
  if (Size)
    munmap(ABlock, Size);
  else
    delete[] ABlock;
}

// Blocks grow from 16 kB (most results are a few rows) to 2 MB. The small ones come from the heap; from 256 kB on
// a block is mapped on its own with its pages made at once (one call, not a page fault for every 4 kB), and it goes
// back to the system when the rows go, leaving the heap to the engine. A block of 2 MB is placed on a 2 MB boundary
// and offered to the kernel as one huge page: a result of 100,000 rows then costs some twenty page faults, not ten
// thousand, and the faults were most of the cost of holding the rows.
void TAdoRowStore::NewBlock(size_t AWanted)
{
  constexpr size_t kFirst = size_t(16) << 10, kMapped = size_t(256) << 10, kHuge = size_t(2) << 20;
  // Doubles with each block held: 16 kB for the first, 256 kB for the fifth (the first to be
  // mapped), 2 MB from the eighth on.
  const size_t grown = kFirst << std::min<size_t>(FBlocks.size(), 7);
  size_t size = std::max(grown, AWanted);
  if (size < kMapped) {
    FBlocks.emplace_back(new char[size], TBlockFree{});
    FNext = FBlocks.back().get();
    FFree = size;
    return;
  }
  // A row that needs more than 2 MB gets a mapping of its own size, without the alignment.
  const bool huge = grown >= kHuge && AWanted <= kHuge;
  if (huge)
    size = kHuge;
  const size_t pageSize = size_t(sysconf(_SC_PAGESIZE));
  size = (size + pageSize - 1) / pageSize * pageSize;
  // A huge block is cut from a mapping twice its size, so that one of its 2 MB boundaries lies inside.
  const size_t mapped = huge ? 2 * kHuge : size;
  void *map = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (map == MAP_FAILED)
    throw std::bad_alloc();
  char *block = static_cast<char *>(map);
  if (huge) {
    const auto start = reinterpret_cast<uintptr_t>(map);
    // For a mapping that starts 0.5 MB past a boundary the block begins 1.5 MB further on; those
    // 1.5 MB before it and the 0.5 MB after it are given back. The outer remainder makes the
    // distance 0 when the start is already on a boundary.
    char *aligned = block + (kHuge - start % kHuge) % kHuge;
    if (aligned > block)
      munmap(block, size_t(aligned - block));
    if (block + mapped > aligned + kHuge)
      munmap(aligned + kHuge, size_t(block + mapped - aligned - kHuge));
    block = aligned;
    // Comes before the pages are made, since the kernel chooses their size when it makes them. The
    // results of both madvise calls are ignored: the block works without either.
    madvise(block, kHuge, MADV_HUGEPAGE);
  }
  // The pages are made now, in one call; a kernel without MADV_POPULATE_WRITE makes them as they are touched.
  madvise(block, size, MADV_POPULATE_WRITE);
  FBlocks.emplace_back(block, TBlockFree{size});
  FNext = block;
  FFree = size;
}

// Hands out the next ASize bytes at a multiple of AAlign, from the current block or a new one. The
// rest of a block that is too short is left unused, so one allocation never spans two blocks.
char *TAdoRowStore::Allocate(size_t ASize, size_t AAlign)
{
  // Reads FNext at each call, so it gives the right padding again after NewBlock has changed it.
  // At an address 5 past a multiple of 8, with an alignment of 8, it is 3.
  const auto pad = [&] { return (AAlign - reinterpret_cast<uintptr_t>(FNext) % AAlign) % AAlign; };
  // The additional AAlign - 1 bytes cover the worst padding the new block can need.
  if (!FNext || ASize + pad() > FFree)
    NewBlock(ASize + AAlign - 1);
  char *at = FNext + pad();
  FFree -= size_t(at - FNext) + ASize;
  FNext = at + ASize;
  return at;
}

// Gives the next row its bytes and enters its address in the index. Row 1500 stands in piece 1 at
// place 476, just where RowAt looks for it. The row counts from here on, so the caller must fill
// it.
char *TAdoRowStore::Reserve(size_t ASize)
{
  // True for row 0 and then every 1024 rows. A piece never moves once made, so the index grows
  // without copying the addresses it already holds.
  if ((FCount & (kIndexPiece - 1)) == 0) {
    FIndex.push_back(reinterpret_cast<const char **>(
        Allocate(sizeof(const char *) * size_t(kIndexPiece), alignof(const char *))));
  }
  // Rows need no alignment, because Put and Load copy their numbers bytewise with memcpy.
  char *row = Allocate(ASize, 1);
  FIndex.back()[FCount & (kIndexPiece - 1)] = row;
  ++FCount;
  return row;
}

namespace {

// Writes the value at any address, aligned or not, and answers the place right after it, so that
// calls can be chained.
template <class T> char *Put(char *AAt, const T &AValue)
{
  std::memcpy(AAt, &AValue, sizeof AValue);
  return AAt + sizeof AValue;
}

// The bytes an integer takes packed: 1, 2, 4 or 8.
size_t IntegerSize(qint64 AValue)
{
  // A value fits when it survives the narrowing: 200 comes back from int8_t as -56 and so takes
  // two bytes.
  if (AValue == int8_t(AValue))
    return 1;
  if (AValue == int16_t(AValue))
    return 2;
  return AValue == int32_t(AValue) ? 4 : 8;
}

// An integer in the ASize bytes IntegerSize gave for it.
char *PutInteger(char *AAt, qint64 AValue, size_t ASize)
{
  switch (ASize) {
  case 1:
    return Put(AAt, int8_t(AValue));
  case 2:
    return Put(AAt, int16_t(AValue));
  case 4:
    return Put(AAt, int32_t(AValue));
  default:
    return Put(AAt, AValue);
  }
}

} // namespace

TAdoRowStore::TTag TAdoRowStore::IntegerTag(size_t ASize)
{
  return ASize == 1 ? tagInt8 : ASize == 2 ? tagInt16 : ASize == 4 ? tagInt32 : tagInt64;
}

// Locate compares the column as an unsigned number, so a negative one ends up here as well.
void TAdoRowStore::NoColumn(int AColumn)
{
  throw EAdoError(QStringLiteral("No field number %1").arg(AColumn));
}

// Reserves a row of ACount values whose bytes take ADataSize, with FStarts (ACount + 1 places) saying where each
// starts; writes its count, no kinds yet (SetTag adds them) and the starts, and answers the row and where its values
// go.
char *TAdoRowStore::StartRow(uint32_t ACount, size_t ADataSize, char *&AData)
{
  // The count must leave its top two bits free for the size of the starts, and a start has at most
  // 32 bits. The callers have already cut their starts to 32 bits, so a larger row has to be
  // refused here, before anything is reserved.
  if (ACount > kCountMask || ADataSize > std::numeric_limits<uint32_t>::max())
    throw EAdoError(QStringLiteral("A row of %1 values in %2 bytes is too large to hold").arg(ACount).arg(ADataSize));
  // The largest start is the end of the last value, which equals ADataSize: 255 bytes still take
  // one byte per start, 300 take two.
  const uint32_t shift = ADataSize <= std::numeric_limits<uint8_t>::max()    ? 0
                         : ADataSize <= std::numeric_limits<uint16_t>::max() ? 1
                                                                             : 2;
  const size_t kindsSize = (size_t(ACount) + 1) / 2;
  // Five values in 40 bytes take 4 for the count, 3 for the kinds (two to a byte, rounded up), 6
  // for the starts and 40 for the values: 53 in all.
  char *const row = Reserve(sizeof ACount + kindsSize + ((size_t(ACount) + 1) << shift) + ADataSize);
  char *p = Put(row, ACount | shift << kStartShift);
  // SetTag only adds bits, so the kinds must start from 0, and a heap block does not come cleared.
  // A kind left at 0 is a NULL.
  std::memset(p, 0, kindsSize);
  p += kindsSize;
  switch (shift) {
  case 0:
    for (const uint32_t start : FStarts)
      p = Put(p, uint8_t(start));
    break;
  case 1:
    for (const uint32_t start : FStarts)
      p = Put(p, uint16_t(start));
    break;
  default:
    for (const uint32_t start : FStarts)
      p = Put(p, start);
  }
  AData = p;
  return row;
}

void TAdoRowStore::Add(const TAdoRow &ARow)
{
  // Such a row already has its values as QVariants, so they go through the other Add, which can
  // keep types the packed form has no kind for.
  if (ARow.HoldsValues()) {
    QVariantList values;
    for (int c = 0; c < ARow.ColumnCount(); ++c)
      values << ARow.Value(c);
    Add(values);
    return;
  }
  // Each value is asked for once; where each one goes is known before anything is written, and the row is
  // written in place.
  const uint32_t count = uint32_t(ARow.ColumnCount());
  // FCells and FStarts are scratch space kept between rows, so that adding a row seldom allocates
  // for them.
  FCells.resize(count);
  ARow.Cells(FCells.data(), int(count));
  FStarts.resize(size_t(count) + 1);
  size_t size = 0;
  for (uint32_t c = 0; c < count; ++c) {
    const TAdoCell &cell = FCells[c];
    // Counted from the first value's byte. The integer 7, a NULL and the text "abc" give the
    // starts 0, 1, 1 and, as the closing one, 4: a NULL starts where the next value does.
    FStarts[c] = uint32_t(size);
    switch (cell.Kind) {
    case TAdoValueKind::Null:
      break;
    case TAdoValueKind::Integer:
      size += IntegerSize(cell.Int);
      break;
    case TAdoValueKind::Real:
      size += sizeof cell.Real;
      break;
    default:
      size += size_t(cell.Bytes.size());
    }
  }
  FStarts[count] = uint32_t(size);
  char *data = nullptr;
  char *const row = StartRow(count, size, data);
  for (uint32_t c = 0; c < count; ++c) {
    const TAdoCell &cell = FCells[c];
    switch (cell.Kind) {
    case TAdoValueKind::Null:
      break; // the kind left at 0
    case TAdoValueKind::Integer: {
      // The width found in the first pass is read back from the starts, so both passes agree on
      // it.
      const size_t bytes = FStarts[c + 1] - FStarts[c];
      SetTag(row, c, IntegerTag(bytes));
      data = PutInteger(data, cell.Int, bytes);
      break;
    }
    case TAdoValueKind::Real:
      SetTag(row, c, tagReal);
      data = Put(data, cell.Real);
      break;
    default:
      SetTag(row, c, cell.Kind == TAdoValueKind::Bytes      ? tagBytes
                      : cell.Kind == TAdoValueKind::DateTime ? tagDateText
                                                             : tagText);
      // memcpy must not be given a null pointer even for 0 bytes. An empty text still has its kind
      // set, which keeps it apart from a NULL.
      if (!cell.Bytes.isEmpty())
        std::memcpy(data, cell.Bytes.data(), size_t(cell.Bytes.size()));
      data += cell.Bytes.size();
    }
  }
}

// Takes the same two passes as the other Add. A value that is not packed goes to FVariants, and
// the row holds its 4-byte index there.
void TAdoRowStore::Add(const QVariantList &AValues)
{
  // Only the types the packed form gives back as they were are packed; the others are kept as they came.
  const auto packed = [](const QVariant &v) {
    // A null that has a type is not packed, so it comes back with that type; only an invalid
    // QVariant becomes a plain NULL.
    return !v.isNull() && (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double);
  };
  const uint32_t count = uint32_t(AValues.size());
  FStarts.resize(size_t(count) + 1);
  size_t size = 0;
  for (uint32_t c = 0; c < count; ++c) {
    const QVariant &v = AValues[c];
    FStarts[c] = uint32_t(size);
    if (!v.isValid())
      continue;
    if (!packed(v))
      size += sizeof(uint32_t);
    else
      size += v.typeId() == QMetaType::LongLong ? IntegerSize(v.toLongLong()) : sizeof(double);
  }
  FStarts[count] = uint32_t(size);
  char *data = nullptr;
  char *const row = StartRow(count, size, data);
  for (uint32_t c = 0; c < count; ++c) {
    const QVariant &v = AValues[c];
    if (!v.isValid())
      continue; // NULL: the kind left at 0
    if (!packed(v)) {
      SetTag(row, c, tagVariant);
      // The size before push_back is the index the value is about to get, so these two lines must
      // keep their order.
      data = Put(data, uint32_t(FVariants.size()));
      FVariants.push_back(v);
    } else if (v.typeId() == QMetaType::Double) {
      SetTag(row, c, tagReal);
      data = Put(data, v.toDouble());
    } else {
      const size_t bytes = FStarts[c + 1] - FStarts[c];
      SetTag(row, c, IntegerTag(bytes));
      data = PutInteger(data, v.toLongLong(), bytes);
    }
  }
}

QVariant TAdoRowStore::Value(qint64 ARow, int AColumn) const
{
  const TPlace at = Locate(ARow, AColumn);
  // Answered directly, because a TAdoCell carries only kind and content and would lose the
  // QVariant's own type.
  if (at.Tag == tagVariant)
    return FVariants[Load<uint32_t>(at.Data)];
  const TAdoCell cell = CellAt(at);
  switch (cell.Kind) {
  case TAdoValueKind::Integer:
    // An integer comes back as a 64-bit one whatever width it was packed in.
    return QVariant(qint64(cell.Int));
  case TAdoValueKind::Real:
    return QVariant(cell.Real);
  case TAdoValueKind::Text:
    return QVariant(QString::fromUtf8(cell.Bytes));
  case TAdoValueKind::Bytes:
    return QVariant(cell.Bytes.toByteArray());
  case TAdoValueKind::DateTime:
    return AdoParseDateTime(cell.Bytes);
  default:
    return QVariant();
  }
}

TAdoCell TAdoRowStore::VariantCell(uint32_t AIndex) const
{
  const QVariant &v = FVariants[AIndex];
  TAdoCell cell;
  cell.Kind = AdoValueKind(v);
  if (cell.Kind == TAdoValueKind::Integer)
    cell.Int = v.toLongLong();
  else if (cell.Kind == TAdoValueKind::Real)
    cell.Real = v.toDouble();
  else
    cell.Bytes = AdoVariantUtf8(v, FVariantUtf8);
  return cell;
}

QVariantList TAdoRowStore::Values(qint64 ARow) const
{
  QVariantList values;
  const int count = ColumnCount(ARow);
  values.reserve(count);
  for (int c = 0; c < count; ++c)
    values << Value(ARow, c);
  return values;
}

TAdoRecordset::TAdoRecordset(TAdoRawResult raw) : FNames(std::move(raw.Names))
{
  for (const QVariantList &row : raw.Rows)
    FRows.Add(row);
  Rebuild();
}

TAdoRecordset::TAdoRecordset(QStringList ANames, TAdoRowStore ARows) : FNames(std::move(ANames)), FRows(std::move(ARows))
{
  Rebuild();
}

// With duplicate names the first field is found; a later one can be reached only by its index.
int TAdoRecordset::FieldIndex(const QString &name) const
{
  for (int i = 0; i < FNames.size(); ++i)
    if (FNames[i].compare(name, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

void TAdoRecordset::NoCurrentRow()
{
  throw EAdoError(QStringLiteral("Either BOF or EOF is true, or the current record has been deleted."));
}

// The copy is remembered by row number in the store, not by position, so it stays right when a
// filter or sort moves the row. The answered reference shows another row's values once Row() is
// called elsewhere.
const QVariantList &TAdoRecordset::Row() const
{
  const qint64 row = CurrentRow();
  if (FRowCopyOf != row) {
    FRowCopy = FRows.Values(row);
    FRowCopyOf = row;
  }
  return FRowCopy;
}

QVariant TAdoRecordset::Field(int index) const
{
  return FRows.Value(CurrentRow(), index);
}

QVariant TAdoRecordset::FieldByName(const QString &name) const
{
  const int index = FieldIndex(name);
  if (index < 0)
    throw EAdoError(QStringLiteral("Field '%1' not found").arg(name));
  return Field(index);
}

void TAdoRecordset::MoveNext()
{
  // From BOF this goes to the first row, or to EOF when there are none; at EOF it stays.
  if (!Eof())
    ++FPos;
}

void TAdoRecordset::MovePrevious()
{
  // From the first row, and from EOF of an empty view, this goes to BOF and then stays there.
  if (!Bof())
    --FPos;
}

void TAdoRecordset::SetAbsolutePosition(qint64 position)
{
  if (position < 1 || position > RecordCount())
    throw EAdoError(QStringLiteral("Position %1 is outside the records").arg(position));
  FPos = position - 1;
}

void TAdoRecordset::SetFilter(const QString &criteria)
{
  if (!criteria.trimmed().isEmpty())
    AdoParseCriteria(criteria, FNames); // a bad filter raises before anything changes
  FFilter = criteria.trimmed();
  Rebuild();
}

// Unlike SetFilter this has no check beforehand: Rebuild finds an unknown field only after it has
// cleared the view. The old order is then put back and the view made anew before the error goes
// on, with the cursor on the first row.
void TAdoRecordset::SetSort(const QString &order)
{
  const QString old = FSort;
  FSort = order.trimmed();
  try {
    Rebuild();
  } catch (...) {
    FSort = old;
    Rebuild();
    throw;
  }
}

// Makes the view anew from the filter and the sort and puts the cursor on its first row. With
// neither set, FWhole lets positions serve as row numbers and no list is kept.
void TAdoRecordset::Rebuild()
{
  FView.clear();
  FWhole = FFilter.isEmpty() && FSort.isEmpty();
  FPos = 0;
  if (FWhole) {
    FView.shrink_to_fit();
    return;
  }
  TAdoRowPredicate keep;
  if (!FFilter.isEmpty())
    keep = AdoParseCriteria(FFilter, FNames);
  // Collects the rows in the order of the query, which the stable sort below keeps for rows with
  // equal keys.
  for (qint64 i = 0; i < FRows.Count(); ++i)
    if (!keep || keep(FRows.Values(i)))
      FView.push_back(i);
  if (!FSort.isEmpty()) {
    struct TKey
    {
      int Index;
      bool Desc;
    };
    std::vector<TKey> keys;
    for (QString part : FSort.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
      part = part.trimmed();
      bool desc = false;
      const QString upper = part.toUpper();
      if (upper.endsWith(QLatin1String(" DESC"))) {
        desc = true;
        // The space before the word is cut off with it: "Year DESC" leaves "Year".
        part.chop(5);
      } else if (upper.endsWith(QLatin1String(" ASC"))) {
        part.chop(4);
      }
      part = part.trimmed();
      if (part.startsWith(QLatin1Char('[')) && part.endsWith(QLatin1Char(']')))
        part = part.mid(1, part.size() - 2);
      const int index = FieldIndex(part);
      if (index < 0)
        throw EAdoError(QStringLiteral("Cannot sort on the unknown field '%1'").arg(part));
      keys.push_back({index, desc});
    }
    // The sort values are read out once; the rows are packed.
    std::vector<std::vector<QVariant>> values(keys.size());
    for (size_t k = 0; k < keys.size(); ++k) {
      // Has a place for every stored row, filtered out or not, because the sort compares row
      // numbers and looks the values up by them.
      values[k].resize(size_t(FRows.Count()));
      for (const qint64 row : FView)
        values[k][size_t(row)] = FRows.Value(row, keys[k].Index);
    }
    std::stable_sort(FView.begin(), FView.end(), [&](qint64 x, qint64 y) {
      for (size_t k = 0; k < keys.size(); ++k) {
        const int c = AdoCompareValues(values[k][size_t(x)], values[k][size_t(y)]);
        const TKey &key = keys[k];
        // The first key that differs decides. Under Year DESC, 1990 against 1985 gives a positive
        // c and puts 1990 first; the NULLs then come last.
        if (c != 0)
          return key.Desc ? c > 0 : c < 0;
      }
      return false;
    });
  }
  FPos = 0;
}

bool TAdoRecordset::Find(const QString &criteria, qint64 skip, bool forward)
{
  // Parsed before the cursor moves, so criteria that raise leave it where it was.
  const TAdoRowPredicate match = AdoParseCriteria(criteria, FNames);
  // With a skip of 0 the current row itself is tested, so looking for the next match after a hit
  // takes a skip of 1.
  qint64 pos = FPos + (forward ? skip : -skip);
  if (forward) {
    // A start before the first row, as from BOF, is moved up to it; the backward search likewise
    // comes down from EOF to the last row.
    for (pos = qMax<qint64>(pos, 0); pos < ViewSize(); ++pos)
      if (match(FRows.Values(ViewRow(pos)))) {
        FPos = pos;
        return true;
      }
    FPos = ViewSize();
  } else {
    for (pos = qMin<qint64>(pos, ViewSize() - 1); pos >= 0; --pos)
      if (match(FRows.Values(ViewRow(pos)))) {
        FPos = pos;
        return true;
      }
    FPos = -1;
  }
  return false;
}

void TAdoRecordset::SetPageSize(int size)
{
  // PageCount and AbsolutePage divide by the page size, so it must not be 0.
  if (size < 1)
    throw EAdoError(QStringLiteral("The page size must be at least 1"));
  FPageSize = size;
}

int TAdoRecordset::PageCount() const
{
  // Rounds up: 25 rows in pages of 10 make 3 pages, and an empty view has none.
  return int((RecordCount() + FPageSize - 1) / FPageSize);
}

int TAdoRecordset::AbsolutePage() const
{
  return (Bof() || Eof()) ? -1 : int(FPos / FPageSize) + 1;
}

void TAdoRecordset::SetAbsolutePage(int page)
{
  if (page < 1 || page > PageCount())
    throw EAdoError(QStringLiteral("Page %1 is outside the records").arg(page));
  // Page 3 of 10 rows each starts at position 20. The product is taken in 64 bits, as it can
  // exceed an int.
  FPos = qint64(page - 1) * FPageSize;
}

} // namespace tavrin
