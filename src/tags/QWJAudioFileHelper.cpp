/*
 * Turns raw tag bytes into texts, sizes, track numbers and dates, and formats such values for
 * writing or display. Private readers limit each read to what the stream still holds, and the
 * public text and size methods build on them. The conversions keep no state between calls, apart
 * from a date parser per thread. The other shared state is the object that answers questions to
 * the user: it sits behind a lock, and the disc space and write protection checks ask through it.
 * Until one is set, questions are answered with cancel.
 */
#include "tags/QWJAudioFileHelper.h"

#include "tags/QWJDateHelperClass.h"
#include "tags/TagSettings.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>
#include <mutex>

namespace tavrin {

namespace {

// Cuts trailing units up to 32, which covers NUL padding and control characters as well as spaces;
// "AB" followed by NUL and a space gives "AB". Wider Unicode spaces stay.
QString TrimRight(const QString &AText)
{
  qsizetype n = AText.size();
  while (n > 0 && AText.at(n - 1).unicode() <= 32)
    --n;
  return AText.left(n);
}

QString Trim(const QString &AText)
{
  qsizetype start = 0;
  while (start < AText.size() && AText.at(start).unicode() <= 32)
    ++start;
  return TrimRight(AText.mid(start));
}

// Reads up to ALength bytes, never more than the device holds.
QByteArray ReadAtMost(QIODevice &AStream, qint64 ALength)
{
  if (ALength <= 0)
    return {};
  // A length from a damaged header can exceed the file: a claim of 1000 bytes with 10 left reads
  // 10.
  const qint64 left = std::max<qint64>(0, AStream.size() - AStream.pos());
  return AStream.read(std::min(ALength, left));
}

QString FromUtf16(const QByteArray &ABytes, bool ABigEndian)
{
  QString text;
  text.reserve(ABytes.size() / 2);
  // An odd last byte is dropped, because a unit needs two. The bytes 41 00 give "A" in
  // little-endian order and 00 41 give it in big-endian order.
  for (qsizetype i = 0; i + 1 < ABytes.size(); i += 2) {
    const quint8 a = quint8(ABytes[i]), b = quint8(ABytes[i + 1]);
    text += QChar(ABigEndian ? char16_t(a << 8 | b) : char16_t(b << 8 | a));
  }
  return text;
}

// Reads 2-byte units up to and including a zero unit, or up to the end.
QByteArray ReadUnitsToZero(QIODevice &AStream)
{
  QByteArray units;
  char pair[2];
  while (AStream.read(pair, 2) == 2) {
    // The zero unit is consumed but not returned, so the stream then stands on whatever follows
    // the text.
    if (pair[0] == 0 && pair[1] == 0)
      break;
    units.append(pair, 2);
  }
  return units;
}

// The whole text must be a number: "12a" gives the default, not 12.
int ToIntOr(const QString &AText, int ADefault)
{
  bool ok = false;
  const int value = AText.toInt(&ok);
  return ok ? value : ADefault;
}

// The default: nothing is shown and every question is cancelled.
class TCancelEveryQuestion : public TTagUserQuestion
{
public:
  // Cancel also ends RequireDiscSpace with an exception, so a program without a user interface
  // cannot loop on retry.
  int Ask(const QString &, TQWJAudioFileHelper::TQuestionButtons) override { return TQWJAudioFileHelper::mrCancel; }
};

std::mutex &QuestionLock()
{
  static std::mutex lock;
  return lock;
}

// The slot never holds null, since SetUserQuestion puts the cancelling default in place of a null.
// Touch it just while holding QuestionLock.
std::shared_ptr<TTagUserQuestion> &QuestionSlot()
{
  static std::shared_ptr<TTagUserQuestion> question = std::make_shared<TCancelEveryQuestion>();
  return question;
}

int Ask(const QString &AText, TQWJAudioFileHelper::TQuestionButtons AButtons)
{
  // The returned shared pointer lives until Ask returns, so the object survives being replaced by
  // another thread meanwhile, and the lock is not held while the user thinks.
  return TQWJAudioFileHelper::UserQuestion()->Ask(AText, AButtons);
}

} // namespace

// Reads Latin-1 up to a zero byte, which is consumed, or to the end of the stream.
QString TQWJAudioFileHelper::GetNullTerminatedString(QIODevice &AStream)
{
  QByteArray bytes;
  char c;
  while (AStream.getChar(&c) && c != 0)
    bytes.append(c);
  return TrimRight(QString::fromLatin1(bytes));
}

QString TQWJAudioFileHelper::GetNullTerminatedStringUnicode(QIODevice &AStream)
{
  // The first two bytes are taken to be a byte order mark and skipped unchecked; the text is read
  // as little-endian whatever they say.
  ReadAtMost(AStream, 2);
  return TrimRight(FromUtf16(ReadUnitsToZero(AStream), false));
}

QString TQWJAudioFileHelper::GetNullTerminatedUnicodeString(QIODevice &AStream)
{
  QString text = FromUtf16(ReadUnitsToZero(AStream), false);
  // Nothing is skipped beforehand here, so a byte order mark arrives as a character and is removed
  // afterwards, wherever it stands.
  text.remove(QChar(0xFEFF));
  return TrimRight(text);
}

QString TQWJAudioFileHelper::GetFixedSizeString(QIODevice &AStream, qint64 ALength)
{
  QByteArray bytes = ReadAtMost(AStream, ALength);
  // A short read is filled with NULs, so a positive ALength always gives exactly that many
  // characters, and the padding is not trimmed.
  if (ALength > bytes.size())
    bytes.append(QByteArray(ALength - bytes.size(), '\0'));
  return QString::fromLatin1(bytes);
}

// Returns the bytes undecoded, filled up to ALength like GetFixedSizeString; decoding is left to
// the caller.
QByteArray TQWJAudioFileHelper::GetFixedSizeStringUTF8(QIODevice &AStream, qint64 ALength)
{
  QByteArray bytes = ReadAtMost(AStream, ALength);
  if (ALength > bytes.size())
    bytes.append(QByteArray(ALength - bytes.size(), '\0'));
  return bytes;
}

// The byte order mark is required and counts towards ALength; without one the result is empty.
// Big-endian text is trimmed at both ends, little-endian text is returned untrimmed.
QString TQWJAudioFileHelper::GetFixedSizeUnicodeString(QIODevice &AStream, qint64 ALength, qint64 ATagSize)
{
  if (ALength < 2)
    return {};
  const QByteArray bom = ReadAtMost(AStream, 2);
  if (bom == QByteArray("\xFF\xFE", 2)) {
    // Rounded down to whole units: an ALength of 7 leaves 5 bytes after the mark, of which 4 are
    // read.
    QString text = FromUtf16(ReadAtMost(AStream, ((ALength - 2) / 2) * 2), false);
    if (ATagSize > 0 && ALength >= ATagSize) {
      // A frame that claims the whole tag: keep only its readable start.
      qsizetype n = 0;
      while (n < text.size() && text.at(n).unicode() < 0xFF)
        ++n;
      text.truncate(n);
    }
    return text;
  }
  if (bom == QByteArray("\xFE\xFF", 2))
    return Trim(FromUtf16(ReadAtMost(AStream, ALength - 2), true));
  return {};
}

// A byte order mark decides the order and overrides the flags. Without one the flags decide,
// little-endian winning if both are set, and with neither the result is empty. For 6 bytes FF FE
// 41 00 42 00, four remain after the mark and give "AB".
QString TQWJAudioFileHelper::GetFixedSizeUnicodeString(QIODevice &AStream, qint64 ALength, bool AIsLE, bool AIsBE)
{
  if (ALength <= 0)
    return {};
  const qint64 start = AStream.pos();
  const QByteArray head = ReadAtMost(AStream, std::min<qint64>(2, ALength));
  bool bigEndian = false;
  qint64 rest = ALength;
  if (head == QByteArray("\xFF\xFE", 2)) {
    rest -= 2;
  } else if (head == QByteArray("\xFE\xFF", 2)) {
    bigEndian = true;
    rest -= 2;
  } else if (AIsLE || AIsBE) {
    bigEndian = !AIsLE;
    // The two bytes read were text and not a mark, so they are read again as part of it; the
    // remaining length is still the full ALength.
    AStream.seek(start);
  } else {
    return {};
  }
  const QByteArray data = ReadAtMost(AStream, rest);
  QString text = Trim(FromUtf16(data.left(data.size() & ~qsizetype(1)), bigEndian));
  return text;
}

bool TQWJAudioFileHelper::IsUnicodeNULL(QIODevice &AStream)
{
  // The pattern is a little-endian mark followed at once by the zero unit, an empty text. Peeking
  // leaves the stream where it was, and fewer than four bytes answer false.
  return AStream.peek(4) == QByteArray("\xFF\xFE\0\0", 4);
}

// One control character, including tab and line breaks, rejects the whole text. NUL is not among
// them.
QString TQWJAudioFileHelper::ValidateString(const QString &AString)
{
  for (const QChar c : AString)
    if (c.unicode() >= 1 && c.unicode() <= 0x1F)
      return {};
  return AString;
}

// Removes more than NUL: units above 249 go as well, so "é" (233) stays while a Cyrillic letter is
// dropped.
QString TQWJAudioFileHelper::ReplaceNullCharacters(const QString &AString)
{
  QString result;
  result.reserve(AString.size());
  for (const QChar c : AString)
    if (c.unicode() >= 1 && c.unicode() <= 249)
      result += c;
  return result;
}

QString TQWJAudioFileHelper::SplitNullSeparatedList(const QString &AString)
{
  if (AString.isEmpty())
    return {};
  // "A", NUL, "B", NUL becomes two lines, "A" and "B"; the trim removes the line break left by the
  // closing NUL.
  return TrimRight(AString.split(QChar(0)).join(QLatin1String("\r\n")));
}

qint64 TQWJAudioFileHelper::GetZeroStringLength(const QByteArray &AString)
{
  // Counts the terminator that WriteNullTermination adds.
  return AString.size() + 1;
}

void TQWJAudioFileHelper::WriteNullTermination(QIODevice &AStream)
{
  AStream.putChar(0);
}

QString TQWJAudioFileHelper::ZeroPadString(const QByteArray &AString, int APadLength)
{
  // It is the number of bytes that is formatted, not their content: five bytes with a pad length
  // of 3 give "005".
  return ZeroPadString(qint64(AString.size()), APadLength);
}

// The sign does not count towards the length: -7 padded to 3 is "-007". Longer numbers are not
// cut.
QString TQWJAudioFileHelper::ZeroPadString(qint64 AValue, int APadLength)
{
  QString digits = QString::number(AValue < 0 ? -AValue : AValue);
  if (digits.size() < APadLength)
    digits.prepend(QString(APadLength - digits.size(), QLatin1Char('0')));
  return AValue < 0 ? QLatin1Char('-') + digits : digits;
}

QString TQWJAudioFileHelper::AttribToCDATA(const QString &AString)
{
  return QStringLiteral("<![CDATA[") + AString + QStringLiteral("]]>");
}

QString TQWJAudioFileHelper::FixFilenameForJavaScript(const QString &AString)
{
  QString text = AString;
  // Backslashes are doubled first, so those added before apostrophes further down stay single.
  text.replace(QLatin1String("\\"), QLatin1String("\\\\"));
  text = AttribToCDATA(text);
  text.replace(QLatin1String("'"), QLatin1String("\\'"));
  return text;
}

std::array<bool, 8> TQWJAudioFileHelper::GetBits(quint8 AByte)
{
  std::array<bool, 8> bits{};
  // Index 0 is the lowest bit: 5 sets entries 0 and 2.
  for (int i = 0; i < 8; ++i)
    bits[size_t(i)] = (AByte >> i) & 1;
  return bits;
}

quint32 TQWJAudioFileHelper::CovertToSyncSafeInteger(const std::array<quint8, 4> &b)
{
  // Despite the name this decodes: each byte carries 7 bits, so 00 00 02 01 is 2 * 128 + 1 = 257.
  // The top bits are expected to be clear and are not masked off.
  return quint32(b[0]) * (1u << 21) + quint32(b[1]) * (1u << 14) + quint32(b[2]) * (1u << 7) + b[3];
}

quint32 TQWJAudioFileHelper::GetSyncSafeSize(const std::array<quint8, 4> &b)
{
  // A plain big-endian number with 8 bits a byte: here 00 00 02 01 is 513, not 257. Choosing the
  // wrong one of these two gives sizes that agree up to 127 and differ above.
  return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | b[3];
}

namespace {

std::array<quint8, 4> Read4(QIODevice &AStream, QByteArray *ARaw = nullptr)
{
  QByteArray bytes = ReadAtMost(AStream, 4);
  // At the end of the stream the missing bytes count as zero, so ARaw always receives exactly four
  // bytes.
  bytes.append(QByteArray(4 - bytes.size(), '\0'));
  if (ARaw)
    *ARaw = bytes;
  return {quint8(bytes[0]), quint8(bytes[1]), quint8(bytes[2]), quint8(bytes[3])};
}

} // namespace

quint32 TQWJAudioFileHelper::GetID3v2SizeFromStream(QIODevice &AStream)
{
  return GetSyncSafeSize(Read4(AStream));
}

quint32 TQWJAudioFileHelper::GetID3v2SizeFromStream(QIODevice &AStream, QByteArray &AString)
{
  return GetSyncSafeSize(Read4(AStream, &AString));
}

quint32 TQWJAudioFileHelper::GetID3v22SizeFromStream(QIODevice &AStream)
{
  // Frame sizes in ID3v2.2 take three bytes, so the next field starts one byte earlier than after
  // the four-byte readers.
  QByteArray bytes = ReadAtMost(AStream, 3);
  bytes.append(QByteArray(3 - bytes.size(), '\0'));
  return quint32(quint8(bytes[0])) << 16 | quint32(quint8(bytes[1])) << 8 | quint8(bytes[2]);
}

quint32 TQWJAudioFileHelper::GetID3v2SyncSafeSizeFromStream(QIODevice &AStream)
{
  return CovertToSyncSafeInteger(Read4(AStream));
}

quint32 TQWJAudioFileHelper::GetID3v2SyncSafeSizeFromStream(QIODevice &AStream, QByteArray &AString)
{
  return CovertToSyncSafeInteger(Read4(AStream, &AString));
}

void TQWJAudioFileHelper::WriteSyncSafeInteger(QIODevice &AStream, quint32 ASize)
{
  // Four groups of 7 bits hold at most 2^28 - 1. The check comes before the write, so a refused
  // size leaves the stream untouched.
  if (ASize >= (1u << 28))
    throw EQWJAudioFile(QStringLiteral("Size too large for a sync-safe integer (%1)").arg(ASize));
  // The first byte needs no mask because the check keeps it below 128. 257 is written as 00 00 02
  // 01, which CovertToSyncSafeInteger reads back.
  const char bytes[4] = {char(ASize >> 21), char((ASize >> 14) & 0x7F), char((ASize >> 7) & 0x7F),
                         char(ASize & 0x7F)};
  AStream.write(bytes, 4);
}

// The counterpart of GetSyncSafeSize: four big-endian bytes using the full 32 bits.
void TQWJAudioFileHelper::WriteSize(QIODevice &AStream, quint32 ASize)
{
  const char bytes[4] = {char(ASize >> 24), char(ASize >> 16), char(ASize >> 8), char(ASize)};
  AStream.write(bytes, 4);
}

void TQWJAudioFileHelper::WriteSizeSmall(QIODevice &AStream, quint16 ASize)
{
  const char bytes[2] = {char(ASize >> 8), char(ASize)};
  AStream.write(bytes, 2);
}

TQWJAudioFileTrackRecord TQWJAudioFileHelper::SplitTrackIntoParts(const QString &ATrack)
{
  TQWJAudioFileTrackRecord track;
  if (ATrack.isEmpty())
    return track;
  // "3/12" gives 3 and 12, and "/12" gives -1 and 12. Without a slash Total keeps the record's
  // default, and a part that is not a number becomes -1.
  const qsizetype slash = ATrack.indexOf(QLatin1Char('/'));
  if (slash < 0) {
    track.Current = ToIntOr(ATrack, -1);
  } else {
    track.Current = ToIntOr(ATrack.left(slash), -1);
    track.Total = ToIntOr(ATrack.mid(slash + 1), -1);
  }
  return track;
}

QString TQWJAudioFileHelper::TrackItemToString(const TQWJAudioFileTrackRecord &ATrack)
{
  return TrackItemToString(ATrack, TagSettings::PadTrackNumbersWithZeros());
}

QString TQWJAudioFileHelper::TrackItemToString(const TQWJAudioFileTrackRecord &ATrack, bool APad)
{
  if (ATrack.Current <= 0 && ATrack.Total <= 0)
    return {};
  auto number = [APad](int v) { return (APad && v <= 9 ? QStringLiteral("0") : QString()) + QString::number(v); };
  QString result;
  if (ATrack.Current > 0)
    result = number(ATrack.Current);
  // A total without a track is written with -1 in front, as in "-1/12", which SplitTrackIntoParts
  // reads back as no track of 12. With padding, 3 of 12 becomes "03/12".
  if (ATrack.Total > 0)
    result = (result.isEmpty() ? QStringLiteral("-1") : result) + QLatin1Char('/') + number(ATrack.Total);
  return result;
}

bool TQWJAudioFileHelper::GetIsTrackEmpty(const TQWJAudioFileTrackRecord &ATrackItem)
{
  return ATrackItem.Current > 0 && ATrackItem.Total > 0;
}

TQWJAudioFileDateRecord TQWJAudioFileHelper::GetDateItem(const QString &AString)
{
  TQWJAudioFileDateRecord date;
  if (AString.isEmpty())
    return date;
  // The ISO 8601 parse reads no locale (and clears what it parsed before): one helper a thread, made without
  // asking for the user's date format, which cost more than the parse (four dates are read for every file).
  thread_local TQWJDateHelperClass helper(QStringLiteral("yyyy-MM-dd"), QLatin1Char('-'));
  helper.ParseStringToISO8601Date(AString, false);
  // Parts the helper leaves empty become -1. They are copied out at once, because the next call on
  // this thread reuses the helper.
  date.Year = ToIntOr(helper.Year(), -1);
  date.Month = ToIntOr(helper.Month(), -1);
  date.Day = ToIntOr(helper.Date(), -1);
  date.Hours = ToIntOr(helper.Hour(), -1);
  date.Minutes = ToIntOr(helper.Minute(), -1);
  date.Seconds = ToIntOr(helper.Second(), -1);
  return date;
}

bool TQWJAudioFileHelper::GetDateContainsTime(const TQWJAudioFileDateRecord &d)
{
  // Unset is -1 here, so midnight, 0:00:00, counts as a time.
  return d.Hours != -1 && d.Minutes != -1 && d.Seconds != -1;
}

bool TQWJAudioFileHelper::GetDateContainsMonthOrDay(const TQWJAudioFileDateRecord &d)
{
  return d.Month != -1 || d.Day != -1;
}

bool TQWJAudioFileHelper::GetDateIsEmpty(const TQWJAudioFileDateRecord &d)
{
  // Parts of 0 and -1 are both taken as unset, so one part above 0 is enough for a date.
  return !(d.Year > 0 || d.Month > 0 || d.Day > 0);
}

bool TQWJAudioFileHelper::GetDateTimeIsEmpty(const TQWJAudioFileDateRecord &d)
{
  // Unlike GetDateContainsTime, this treats a time of 0:00:00 as no time.
  return GetDateIsEmpty(d) && !(d.Hours > 0 || d.Minutes > 0 || d.Seconds > 0);
}

namespace {

// The widths are minimums: 5 becomes "05" and 987 as a year "0987", while longer numbers keep all
// their digits.
QString Two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }
QString Four(int v) { return QStringLiteral("%1").arg(v, 4, 10, QLatin1Char('0')); }

} // namespace

QString TQWJAudioFileHelper::GetDateTimeString(const TQWJAudioFileDateRecord &d, bool AIncludeTime)
{
  if (GetDateIsEmpty(d))
    return {};
  QString text = QString::number(d.Year);
  // A display date shows month and day only as a pair; one of them alone is not shown.
  if (d.Month != -1 && d.Day != -1)
    text += QLatin1Char('-') + Two(d.Month) + QLatin1Char('-') + Two(d.Day);
  if (AIncludeTime && GetDateContainsTime(d))
    text += QLatin1Char(' ') + Two(d.Hours) + QLatin1Char(':') + Two(d.Minutes) + QLatin1Char(':') + Two(d.Seconds);
  return text;
}

QString TQWJAudioFileHelper::GetDateTimeStringForSave(const TQWJAudioFileDateRecord &d, bool)
{
  // A saved date needs a year, and the month is written only together with the day: 2004 with
  // month 5 and no day is saved as "2004".
  if (d.Year <= 0)
    return {};
  QString text = Four(d.Year);
  if (d.Month > 0 && d.Day > 0) {
    text += QLatin1Char('-') + Two(d.Month) + QLatin1Char('-') + Two(d.Day);
    if (d.Hours > 0)
      text += QLatin1Char('T') + Two(d.Hours) + QLatin1Char(':') + Two(d.Minutes) + QLatin1Char(':') + Two(d.Seconds);
  }
  return text;
}

QString TQWJAudioFileHelper::GetDateStringByParams(int AYear, int AMonth, int ADay, int AHour, int AMinute,
                                                   int ASecond)
{
  // Negative values mean missing here, so 0 is formatted as a real value: hour 0 writes a time
  // starting with "T00". Minute and second are not tested on their own.
  if (AYear < 0)
    return {};
  QString text = Four(AYear);
  if (AMonth >= 0 && ADay >= 0) {
    text += QLatin1Char('-') + Two(AMonth) + QLatin1Char('-') + Two(ADay);
    if (AHour >= 0)
      text += QLatin1Char('T') + Two(AHour) + QLatin1Char(':') + Two(AMinute) + QLatin1Char(':') + Two(ASecond);
  }
  return text;
}

QString TQWJAudioFileHelper::GetDateTimeStringFromDateTime(const QDateTime &ADate, bool AUseTime)
{
  // Date and time are taken as the object holds them; no time zone is converted or written.
  const QDate d = ADate.date();
  QString text = Four(d.year()) + QLatin1Char('-') + Two(d.month()) + QLatin1Char('-') + Two(d.day());
  if (AUseTime) {
    const QTime t = ADate.time();
    text += QLatin1Char('T') + Two(t.hour()) + QLatin1Char(':') + Two(t.minute()) + QLatin1Char(':') + Two(t.second());
  }
  return text;
}

TQWJAudioFileDateRecord TQWJAudioFileHelper::GetCurrentDateTime()
{
  // The clock is read once, so the date and the time cannot fall on different sides of midnight.
  const QDateTime now = QDateTime::currentDateTime();
  return {now.date().year(), now.date().month(), now.date().day(),
          now.time().hour(), now.time().minute(), now.time().second()};
}

QString TQWJAudioFileHelper::GetBPMString(const QString &ABPMString)
{
  if (ABPMString.isEmpty())
    return {};
  // The result is always three characters unless the input is empty: "95" gives "095" and "128.5"
  // gives "128".
  const QString text = ABPMString.left(6);
  switch (text.size()) {
  case 1: return QStringLiteral("00") + text;
  case 2: return QStringLiteral("0") + text;
  case 3: return text;
  default: return text.left(3);
  }
}

QString TQWJAudioFileHelper::UpsizeSmallRating(const QString &ARating)
{
  // Text that is not a number counts as 0 and gives "0".
  return QString::number(UpsizeSmallRating(ToIntOr(ARating, 0) & 0xFF));
}

int TQWJAudioFileHelper::UpsizeSmallRating(int ARating)
{
  // Spreads 1 to 5 over the byte range: 1 gives 51, 4 gives 204 and 5 gives 255. Everything else
  // gives 0, including a value that is already on the large scale.
  return ARating >= 1 && ARating <= 5 ? ARating * 51 : 0;
}

void TQWJAudioFileHelper::SpiltFeaturedArtistString(const QString &AString, QString &ACommand, QString &AArtist)
{
  // The first bar separates: "ft.|X|Y" gives the command "ft." and the artist "X|Y". Without a bar
  // the whole text is the artist and the command is "feat.".
  const qsizetype bar = AString.indexOf(QLatin1Char('|'));
  if (bar < 0) {
    ACommand = QStringLiteral("feat.");
    AArtist = AString;
  } else {
    ACommand = AString.left(bar);
    AArtist = AString.mid(bar + 1);
  }
  // A command without an artist has no meaning, and CompactFeaturedArtistString likewise returns
  // an empty text when the artist is empty.
  if (AArtist.isEmpty())
    ACommand.clear();
}

QString TQWJAudioFileHelper::CompactFeaturedArtistString(const TQWJFeaturedArtistRecord &AArtist)
{
  if (AArtist.Artist.isEmpty())
    return {};
  return AArtist.Command + QLatin1Char('|') + AArtist.Artist;
}

bool TQWJAudioFileHelper::IsTavrinTXXX(const QString &ADescription)
{
  // Descriptions must match exactly, including case. The five custom field names are those that
  // TQWJAudioFile::SetCustomTagField writes, so a change there has to be made here too.
  static const char *const own[] = {
      "#Tavrin2 ReleaseType",     "#Tavrin AlbumID",        "#Tavrin Rating",         "#Tavrin Comment",
      "#Tavrin2 PartOfSeries",    "#Tavrin2 MixTag",        "#Tavrin2 AlbumArtist",   "#Tavrin Multiple Artists",
      "#Tavrin Obscure",          "#Tavrin Custom Field 1", "#Tavrin Custom Field 2", "#Tavrin Custom Field 3",
      "#Tavrin Custom Field 4",   "#Tavrin Custom Field 5", "#Tavrin Album Artist Sort Order"};
  return std::any_of(std::begin(own), std::end(own),
                     [&](const char *d) { return ADescription == QLatin1String(d); });
}

qint64 TQWJAudioFileHelper::GetFileSize(const QString &AFileName)
{
  QFile file(AFileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EQWJAudioFile(QStringLiteral("Cannot open file (%1)").arg(AFileName));
  return file.size();
}

bool TQWJAudioFileHelper::RemoveReadOnlyAttribute(const QString &AFilename, bool &AChangedAttribute,
                                                  bool &AHiddenAttributeChanged)
{
  // Both outputs are set before anything can fail. AChangedAttribute becomes true only if the
  // write bit was really added, which tells the caller whether there is something to restore.
  AChangedAttribute = false;
  AHiddenAttributeChanged = false;
  const QFile::Permissions perms = QFile::permissions(AFilename);
  if (!(perms & QFile::WriteOwner)) {
    if (!QFile::setPermissions(AFilename, perms | QFile::WriteOwner)) {
      Ask(QStringLiteral("Couldn't save file:\r\r%1\r\rThie file is write protected.\r\rPossible "
                         "reasons for this is that the file might be placed on an CD-ROM")
              .arg(AFilename),
          TQuestionButtons::Ok);
      return false;
    }
    AChangedAttribute = true;
  }
  return true;
}

void TQWJAudioFileHelper::RestoreReadOnlyAttribute(const QString &AFilename, bool)
{
  // Only the bit that was added goes: the group's and others' permissions stay as the user set them.
  QFile::setPermissions(AFilename, QFile::permissions(AFilename) & ~(QFile::WriteOwner | QFile::WriteUser));
}

int TQWJAudioFileHelper::AskUser(const QString &AText, TQuestionButtons AButtons) { return Ask(AText, AButtons); }

void TQWJAudioFileHelper::SetUserQuestion(std::unique_ptr<TTagUserQuestion> AQuestion)
{
  // Passing null brings back the default that cancels. The new object is built before the lock is
  // taken, which keeps the locked part down to a swap.
  std::shared_ptr<TTagUserQuestion> question =
      AQuestion ? std::shared_ptr<TTagUserQuestion>(std::move(AQuestion)) : std::make_shared<TCancelEveryQuestion>();
  std::lock_guard guard(QuestionLock());
  QuestionSlot().swap(question); // the one replaced goes once the lock is free
}

std::shared_ptr<TTagUserQuestion> TQWJAudioFileHelper::UserQuestion()
{
  std::lock_guard guard(QuestionLock());
  return QuestionSlot();
}

int TQWJAudioFileHelper::CheckDiscSpace(const QString &AFilename, qint64 ASize)
{
  const QFileInfo info(AFilename);
  // A file that does not exist yet has no volume of its own to ask about, so its folder is
  // measured instead.
  const QStorageInfo volume(info.exists() ? info.absoluteFilePath() : info.absolutePath());
  if (!volume.isValid())
    return mrOk; // nothing to measure: the write itself reports a full disc
  // Room for the new file is needed whatever the volume's size; "plenty free" passed saves that could not fit.
  const qint64 free = volume.bytesAvailable();
  if (free >= ASize)
    return mrOk;
  const int answer = Ask(
      QStringLiteral("There is to few bytes free available on Volume %1\r\rThe drive has %2 bytes free,\rand at "
                     "least %3 bytes was required.\r\rTavrin also needs at least 10Mb of free\rdisc space to work "
                     "with.\r\rThe current work could not be saved.")
          .arg(volume.rootPath())
          .arg(free)
          .arg(ASize),
      TQuestionButtons::AbortRetryCancel);
  // Every answer other than abort or retry, such as a closed dialog, is reported as cancel, so
  // mrOk can mean nothing but enough space.
  return answer == mrAbort || answer == mrRetry ? answer : mrCancel;
}

void TQWJAudioFileHelper::RequireDiscSpace(const QString &AFilename, qint64 ASize)
{
  for (;;) {
    switch (CheckDiscSpace(AFilename, ASize)) {
    case mrOk: return;
    // Goes round the outer loop and measures again, so space freed by the user in the meantime is
    // noticed. Abort and cancel both end in the exception, which stops the save before it starts.
    case mrRetry: continue;
    default:
      throw EQWJAudioFile(
          QStringLiteral("Not enough free disc space to save \"%1\" (%2 bytes needed)").arg(AFilename).arg(ASize));
    }
  }
}

QString TQWJAudioFileHelper::GetTempPath()
{
  return TagSettings::TempPath();
}

QString TQWJAudioFileHelper::RenameFileRemoveIllegalChars(const QString &AFilename)
{
  // Without a slash this is -1, so the folder is empty and the whole text is the name. The folder
  // part is never altered.
  const qsizetype slash = AFilename.lastIndexOf(QLatin1Char('/'));
  const QString folder = AFilename.left(slash + 1);
  QString name = AFilename.mid(slash + 1);
  QString result;
  for (const QChar c : name) {
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
      continue;
    // "Café.mp3" becomes "Caf_.mp3", while characters above 0xFF stay as they are. Line breaks are
    // dropped without a replacement.
    result += (c.unicode() >= 0x80 && c.unicode() <= 0xFF) ? QLatin1Char('_') : c;
  }
  return folder + result;
}

} // namespace tavrin
