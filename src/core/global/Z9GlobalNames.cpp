/*
 * Adapts names, track numbers and SQL text to the current session, which is asked for its engine
 * and sorting settings at call time, so nothing here is cached. The Fix methods hand their text
 * back unchanged when the engine needs no adjustment, and the sorting comparisons fall back to a
 * locale-aware one when the sorter cannot be used. Two callbacks registered by other subsystems
 * sit in function-local statics shared by the whole program, and work that depends on an
 * unregistered one is skipped.
 */
#include "core/global/Z9GlobalNames.h"

#include "foundation/FileKinds.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/TavrinSession.h"
#include "core/helpers/XPSorter.h"

namespace tavrin {

namespace {

// The static is built on the first call, so registering works however early it happens. Returning
// a reference lets the setter assign to the same object that DoCapitalize calls.
std::function<QString(const QString &, bool)> &Capitalizer()
{
  static std::function<QString(const QString &, bool)> capitalizer;
  return capitalizer;
}

std::function<void(const QString &, int)> &MySQLSessionCleaner()
{
  static std::function<void(const QString &, int)> cleaner;
  return cleaner;
}

int DatabaseType()
{
  return TTavrinSession::GetInstance()->DatabaseType();
}

// Empty text, trailing letters and numbers too large for int all end in the fallback, so callers
// choose one that marks failure in their own range.
int ReadInt(const QString &text, int fallback)
{
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : fallback;
}

} // namespace

void TZ9GlobalNames::SetPlaceholders(const QString &AEmptyAlbum, const QString &AEmptyArtist,
                                     const QString &AEmptyGenre, const QString &AEmptyMood,
                                     const QString &AEmptySituation)
{
  FEmptyAlbum = AEmptyAlbum;
  FEmptyArtist = AEmptyArtist;
  FEmptyGenre = AEmptyGenre;
  FEmptyMood = AEmptyMood;
  FEmptySituation = AEmptySituation;
}

void TZ9GlobalNames::SetCapitalizer(std::function<QString(const QString &, bool)> ACapitalizer)
{
  Capitalizer() = std::move(ACapitalizer);
}

void TZ9GlobalNames::SetMySQLSessionCleaner(std::function<void(const QString &, int)> ACleaner)
{
  MySQLSessionCleaner() = std::move(ACleaner);
}

// Text passes through unchanged when capitalising is off or no converter is registered.
QString TZ9GlobalNames::DoCapitalize(bool AInUse, const QString &AText, bool AForceFN2T)
{
  if (AText.isEmpty())
    return QString();
  if (AInUse && Capitalizer())
    return Capitalizer()(AText, AForceFN2T);
  return AText;
}

int TZ9GlobalNames::CompStr(const QString &AStr1, const QString &AStr2) const
{
  if (TTavrinSession::GetInstance()->UseXPSorting() && FSorter)
    return FSorter->XPSort(AStr1, AStr2);
  return QString::localeAwareCompare(AStr1, AStr2);
}

// The choice between the two functions is frozen in the returned pointer, which keeps one sort
// consistent if the setting changes meanwhile. The lambda must stay without captures, or it no
// longer converts to a plain function pointer.
TZ9GlobalNames::TTextComparison TZ9GlobalNames::CompStrNow() const
{
  if (TTavrinSession::GetInstance()->UseXPSorting() && FSorter)
    return &TXPSorter::Compare;
  return [](const QString &AStr1, const QString &AStr2) { return QString::localeAwareCompare(AStr1, AStr2); };
}

// Ignores the session's sorting setting and asks the sorter itself whether logical order is
// possible.
int TZ9GlobalNames::CompStrXP(const QString &AStr1, const QString &AStr2) const
{
  if (FSorter && FSorter->XPSortingPossible())
    return FSorter->XPSort(AStr1, AStr2);
  return QString::localeAwareCompare(AStr1, AStr2);
}

// Strips the common start and end, ignoring case, and judges only what differs between them.
// "Color" and "Colour" leave "" and "u": alike in the plain check, different with CDCheck, which
// accepts only numbers from 0 to 99, as in "Live CD1" and "Live CD2".
bool TZ9GlobalNames::AlmostSameString(const QString &AString1, const QString &AString2, bool CDCheck)
{
  if (AString1.compare(AString2, Qt::CaseInsensitive) == 0)
    return true;
  const qsizetype m = std::min(AString1.size(), AString2.size());
  const auto same = [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
  // Position, counted from 1, of the first differing character.
  qsizetype p = m;
  for (qsizetype i = 1; i <= m; ++i)
    if (!same(AString1.left(i), AString2.left(i))) {
      p = i;
      break;
    }
  // One less than the length of the common ending, so -1 when even the last characters differ; the
  // length computed below relies on this offset.
  qsizetype q = m;
  for (qsizetype j = 0; j <= m; ++j)
    if (!same(AString1.right(j + 1), AString2.right(j + 1))) {
      q = j - 1;
      break;
    }
  const auto middle = [&](const QString &s) {
    // With an empty string p is 0, and the start must not fall below 1. A length of zero or less
    // means that the common start and end meet or overlap, as for "Foo" and "Fooo".
    const qsizetype start = std::max<qsizetype>(p, 1);
    const qsizetype length = s.size() - q - p;
    return length <= 0 ? QString() : s.mid(start - 1, length);
  };
  const QString middle1 = middle(AString1), middle2 = middle(AString2);
  if (middle1.isEmpty() && middle2.isEmpty())
    return true;
  if (CDCheck) {
    const auto discNumber = [](const QString &s) {
      const int n = ReadInt(s, -1);
      return n >= 0 && n <= 99;
    };
    if (middle1.isEmpty())
      return discNumber(middle2);
    if (middle2.isEmpty())
      return discNumber(middle1);
    return discNumber(middle1) && discNumber(middle2);
  }
  return middle1.size() <= 2 && middle2.size() <= 2;
}

QString TZ9GlobalNames::DBPrefix()
{
  return DatabaseType() == 2 ? QStringLiteral("N") : QString();
}

QString TZ9GlobalNames::FixBracketsForAccess(const QString &AValue)
{
  // "[" opens a character class in SQL Server's LIKE only; the file database (SQLite) and MySQL read it as
  // itself.
  QString result = AValue;
  if (DatabaseType() == 2)
    result.replace(QLatin1Char('['), QStringLiteral("[[]"));
  return result;
}

QString TZ9GlobalNames::FixBackslashForMySQL(const QString &AValue, bool IsLikeQuery)
{
  if (DatabaseType() != 3)
    return AValue;
  QString result = AValue;
  // In a LIKE pattern MySQL strips the escape twice, once as a string literal and once as a
  // pattern, so one backslash needs four there and two elsewhere.
  result.replace(QLatin1Char('\\'), IsLikeQuery ? QStringLiteral("\\\\\\\\") : QStringLiteral("\\\\"));
  return result;
}

// Handles a TOP only at the very start of the statement: "SELECT TOP 10 * FROM T;" becomes a
// SELECT of the rest with "LIMIT 10" at its end.
QString TZ9GlobalNames::FixSelectTopForMySQL(const QString &AValue)
{
  // MySQL and the file database (SQLite) both say LIMIT where SQL Server says TOP.
  const int type = DatabaseType();
  if (type != 3 && type != 1)
    return AValue;
  const struct
  {
    const char *Prefix;
    const char *Replacement;
  } kForms[] = {{"SELECT TOP ", "SELECT %1 LIMIT %2"}, {"SELECT DISTINCT TOP ", "SELECT DISTINCT %1 LIMIT %2"}};
  for (const auto &form : kForms) {
    const QString prefix = QLatin1String(form.Prefix);
    if (!AValue.toUpper().startsWith(prefix))
      continue;
    QString rest = AValue.mid(prefix.size());
    const qsizetype blank = rest.indexOf(QLatin1Char(' '));
    const QString count = blank < 0 ? rest : rest.left(blank);
    rest = blank < 0 ? QString() : rest.mid(blank);
    // The semicolon has to go, because LIMIT is appended behind the rest.
    if (rest.endsWith(QLatin1Char(';')))
      rest.chop(1);
    // Both arguments go in with one call, so a "%1" inside the statement itself is not replaced.
    return QString::fromLatin1(form.Replacement).arg(rest, count);
  }
  return AValue;
}

QString TZ9GlobalNames::MSSQLSnapshotsStatement(const QString &ADatabaseName)
{
  QString name = ADatabaseName;
  // A closing bracket would end the quoted identifier, so it is doubled: a]b becomes [a]]b].
  name.replace(QLatin1Char(']'), QStringLiteral("]]"));
  return QStringLiteral("ALTER DATABASE [%1] SET READ_COMMITTED_SNAPSHOT on").arg(name);
}

void TZ9GlobalNames::KillSleepingMySQLProcesses(const QString &ADatabaseName)
{
  if (DatabaseType() == 3 && MySQLSessionCleaner())
    MySQLSessionCleaner()(ADatabaseName, 100);
}

// "3/12" gives 3; an empty text, "/12" or a non-numeric track gives 0.
int TZ9GlobalNames::ExtractCurrentTrack(const QString &ATrackString)
{
  const QString text = ATrackString.trimmed();
  if (text.isEmpty())
    return 0;
  return ReadInt(text.section(QLatin1Char('/'), 0, 0), 0);
}

// Pads to two digits only when there is a total: 3 and 12 give "03/12", 3 and 0 give "3", 0 and 12
// give "00/12".
QString TZ9GlobalNames::GetTrackString(int ACurrent, int ATotal)
{
  if (ACurrent == 0 && ATotal == 0)
    return QString();
  if (ATotal == 0)
    return QString::number(ACurrent);
  const auto padded = [](int n) { return n <= 9 ? QStringLiteral("0") + QString::number(n) : QString::number(n); };
  return padded(ACurrent) + QLatin1Char('/') + padded(ATotal);
}

bool TZ9GlobalNames::ValidExtension(const QString &AFilename)
{
  const TFileKind *kind = FindFileKind(AFilename);
  // True only for kinds of type aftMPEG; another known file kind is refused just like an unknown
  // one.
  return kind && kind->FileType == aftMPEG;
}

QString TZ9GlobalNames::ReplaceIllegalChars(const QString &s, const QString &AReplacement)
{
  return TQWJClassHelper::ReplaceIllegalChars(s, AReplacement);
}

TReleaseType TZ9GlobalNames::GetReleaseTypeByImageIndex(int AIndex)
{
  // The cast relies on the image indexes 1 to 14 matching the numeric values of TReleaseType.
  return AIndex >= 1 && AIndex <= 14 ? static_cast<TReleaseType>(AIndex) : rtUndefined;
}

} // namespace tavrin
