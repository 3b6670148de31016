/*
 * Turns a track and its column description into the text of a cell and into the values the column
 * is sorted by. GetCellText switches on the column's Cell kind, while the column's Text, SortText,
 * Number and Total say which track fields to read; numbers pass through SortNumber, which the sort
 * values use too. Locale, settings and translated names come from TCellTextOptions, a snapshot
 * taken by FromSession, so a changed setting shows after the next snapshot. Row flags and the item
 * type decide between a value, an empty cell and "N/A".
 */
#include "viewkit/columns/CellText.h"

#include "core/global/Z9DataTypes.h"
#include "core/global/Z9Global.h"
#include "core/helpers/DateClass.h"
#include "core/helpers/Lists.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"

#include <QLocale>

#include <cstdio>
#include <QRegularExpression>

namespace tavrin {

namespace {

const QString &NotAvailable()
{
  // One shared string: returning it copies a reference-counted handle instead of allocating new
  // text for each cell.
  static const QString text = QStringLiteral("N/A");
  return text;
}

QString YesNo(bool AValue)
{
  return AValue ? QStringLiteral("Yes") : QStringLiteral("No");
}

// Items that stand for no file: the reserved kind, media without files, and every kind the program does not know.
bool NoFileKind(int AItemType)
{
  // The last test relies on the order of the item kinds: a kind numbered after ditWAVEPack counts
  // as having no file until this line is changed.
  return AItemType == ditReserved_1 || AItemType == ditCustomMedia || AItemType > ditWAVEPack;
}

// Items without a file's technical values: those without a file, audio CD tracks and playlist entries.
bool NoTechnicalValues(int AItemType)
{
  return NoFileKind(AItemType) || AItemType == ditCDAudio || AItemType == ditPlaylist;
}

QString NameAt(const QStringList &ANames, int AIndex)
{
  // The index comes from stored track data and may lie outside the translated list; such a value
  // gives an empty text instead of an access out of range.
  return AIndex >= 0 && AIndex < ANames.size() ? ANames[AIndex] : QString();
}

QString TwoDigits(int AValue)
{
  return QStringLiteral("%1").arg(AValue, 2, 10, QLatin1Char('0'));
}

// The locale's time format without its zone: the lists show local times.
QString TimeFormatWithoutZone(QString AFormat)
{
  // Removes the zone letters with the blanks around them and puts one blank back, so that parts on
  // both sides stay apart; trimming drops it at the ends. "HH:mm:ss t" becomes "HH:mm:ss".
  static const QRegularExpression zone(QStringLiteral("\\s*t+\\s*"));
  AFormat.replace(zone, QStringLiteral(" "));
  return AFormat.trimmed();
}

// "D", "M" and "Y" in the order of a Qt date format, joined by its first separator.
QString OrderOfFormat(const QString &AFormat)
{
  // Repeated letters count once, so "dd.MM.yyyy" gives "D.M.Y" and "M/d/yy" gives "M/D/Y". In a Qt
  // format a small m means minutes, which is why M alone is compared with its case.
  QString order;
  QChar separator;
  for (const QChar c : AFormat) {
    const QChar letter = c.toLower() == QLatin1Char('d') ? QLatin1Char('D')
                         : c == QLatin1Char('M')          ? QLatin1Char('M')
                         : c.toLower() == QLatin1Char('y') ? QLatin1Char('Y')
                                                           : QChar();
    if (!letter.isNull()) {
      // The separator is the first character after a date letter that is not a letter itself;
      // later ones are ignored, so "d. M. yyyy" also gives "D.M.Y".
      if (!order.contains(letter))
        order += letter;
    } else if (separator.isNull() && !order.isEmpty() && !c.isLetter()) {
      separator = c;
    }
  }
  // Fewer than three letters means that day, month or year is missing from the format, and a fixed
  // order is used so that the pattern still holds all three.
  if (order.size() != 3)
    return QStringLiteral("D.M.Y");
  QString pattern;
  for (int i = 0; i < 3; ++i) {
    if (i)
      pattern += separator.isNull() ? QLatin1Char('.') : separator;
    pattern += order[i];
  }
  return pattern;
}

} // namespace

TCellTextOptions TCellTextOptions::FromSession()
{
  TCellTextOptions o;
  const TTavrinSession *session = TTavrinSession::GetInstance();
  // Reads the session, the registry settings, the locale and the translation engine in one go, so
  // that cells painted with the same options agree with each other and need not ask these again.
  o.UseSortOrder = session->UseSortOrder();
  o.DisplaySortValue = session->SortOrderDisplaySortValue();
  o.SyncRunning = session->iPodSyncRunning();
  o.ShowLeadingZeros = Glo()->Reg()->PREFS_ShowLeadingZeros();
  const QLocale locale;
  o.ShortDateFormat = locale.dateFormat(QLocale::ShortFormat);
  o.LongTimeFormat = TimeFormatWithoutZone(locale.timeFormat(QLocale::LongFormat));
  // Derived from ShortDateFormat, which must be set before this line.
  o.DatePattern = DatePatternOf(o.ShortDateFormat);
  o.DecimalPoint = locale.decimalPoint().isEmpty() ? QLatin1Char('.') : locale.decimalPoint().front();
  const TTavrinTranslationEngine &engine = TTavrinTranslationEngine::GetInstance();
  o.ReleaseTypeNames = TReleaseTypeFields(engine).FieldList();
  o.QualityNames = TQualityTypeFields(engine).FieldList();
  o.ObscureNames = TObscureTypeFields(engine).FieldList();
  return o;
}

QString TCellTextOptions::DatePatternOf(const QString &AShortDateFormat)
{
  return OrderOfFormat(AShortDateFormat);
}

bool TCellText::IsInternetStream(QByteArrayView APathUtf8)
{
  const auto starts = [&](QByteArrayView AScheme) {
    // The length test comes first because the view below takes as many bytes as the scheme has,
    // which would run past the end of a shorter path.
    return APathUtf8.size() >= AScheme.size() &&
           QByteArrayView(APathUtf8.data(), AScheme.size()).compare(AScheme, Qt::CaseInsensitive) == 0;
  };
  return starts("http://") || starts("https://");
}

bool TCellText::IsInternetStream(const TKVXTrack &ATrack)
{
  return IsInternetStream(ATrack.Utf8(TKVXTrackText::Path));
}

QString TCellText::FormatTime(int64_t ASeconds, bool AIncludeHour)
{
  return TQWJClassHelper::FormatTime(ASeconds, AIncludeHour);
}

QString TCellText::FixSize(int64_t ABytes, QChar ADecimalPoint)
{
  // QString::number writes a point in every locale, hence the replacement: 5242880 bytes give
  // "5.00 Mb", or "5,00 Mb" with a decimal comma.
  QString text = QString::number(double(ABytes) / 1048576.0, 'f', 2);
  if (ADecimalPoint != QLatin1Char('.'))
    text.replace(QLatin1Char('.'), ADecimalPoint);
  return text + QStringLiteral(" Mb");
}

QString TCellText::GetFileAgeString(int32_t AFileAge, const QString &ADatePattern)
{
  // -1 has all bits set and would unpack to a month of 15, so it is taken as no date before
  // unpacking.
  if (AFileAge == -1)
    return QString();
  // Packed: date in the high word (year - 1980, month, day), time in the low word (hour, minute, second / 2).
  const auto v = uint32_t(AFileAge);
  // The capital letters of the pattern are replaced one after another, which works because the
  // inserted digits contain none of them. 0x306F63CA with "D.M.Y" gives "15.03.2004 12:30:20";
  // seconds are stored halved, so an odd second cannot occur. The unsigned copy keeps the shifts
  // free of sign bits for years from 2044 on.
  QString text = ADatePattern;
  text.replace(QLatin1Char('Y'), QStringLiteral("%1").arg(int((v >> 25) & 0x7F) + 1980, 4, 10, QLatin1Char('0')));
  text.replace(QLatin1Char('M'), TwoDigits(int((v >> 21) & 0x0F)));
  text.replace(QLatin1Char('D'), TwoDigits(int((v >> 16) & 0x1F)));
  return text + QLatin1Char(' ') + TwoDigits(int((v >> 11) & 0x1F)) + QLatin1Char(':') +
         TwoDigits(int((v >> 5) & 0x3F)) + QLatin1Char(':') + TwoDigits(int(v & 0x1F) * 2);
}

QString TCellText::FormatWithLeadingZero(int ANumber, bool ALeadingZeros)
{
  if (ALeadingZeros && ANumber >= 0 && ANumber <= 9)
    return QLatin1Char('0') + QString::number(ANumber);
  return QString::number(ANumber);
}

QString TCellText::FormatNumberOfTotal(int ANumber, int ATotal, bool ALeadingZeros)
{
  // 65535 stands for an unset number here, and for an unset total below. With leading zeros, 3 of
  // 12 gives "03/12", 5 without a total gives "05", and 0 of 12 gives "00/12".
  if ((ANumber < 1 && ATotal < 1) || ANumber == 65535)
    return QString();
  // Written into one buffer: the track column is painted on every row.
  char text[32];
  const char *format = ALeadingZeros ? "%02d" : "%d";
  // Before a slash a negative number is raised to 0; without a total it stays as it is.
  const int number = ATotal < 1 || ATotal == 65535 ? ANumber : std::max(ANumber, 0);
  int n = std::snprintf(text, sizeof text, number < 0 ? "%d" : format, number);
  if (ATotal >= 1 && ATotal != 65535) {
    text[n++] = '/';
    n += std::snprintf(text + n, sizeof text - size_t(n), format, ATotal);
  }
  return QString::fromLatin1(text, n);
}

QString TCellText::DateTimeText(const QDateTime &AValue, const TCellTextOptions &AOptions)
{
  if (!AValue.isValid())
    return QString();
  const QString date = AValue.date().toString(AOptions.ShortDateFormat);
  // A time of exactly midnight is taken as a date without a time and is left out.
  if (AValue.time() == QTime(0, 0))
    return date;
  return date + QLatin1Char(' ') + AValue.time().toString(AOptions.LongTimeFormat);
}

QString TCellText::ChannelName(int AFileFormat, int AChannels)
{
  // The channel field is an index whose meaning depends on the format: 1 is "Joint Stereo" for
  // MPEG, "Stereo" for Musepack and "Mono" for the others. The order of the names is therefore
  // part of the data and must not change.
  static const char *const kMPEG[] = {"Stereo", "Joint Stereo", "Dual Channel", "Mono", "Unknown"};
  static const char *const kMusepack[] = {"Unknown", "Stereo", "Joint Stereo"};
  static const char *const kOther[] = {"Unknown", "Mono", "Stereo"};
  const auto pick = [&](const char *const *ANames, int ACount) {
    // ACount must match the length of the array passed in, as it is the sole bound on the index.
    return AChannels >= 0 && AChannels < ACount ? QString::fromLatin1(ANames[AChannels]) : QString();
  };
  switch (AFileFormat) {
  case aftMPEG: return pick(kMPEG, 5);
  case aftMPEGPlus: return pick(kMusepack, 3);
  default: return pick(kOther, 3);
  }
}

int TCellText::TagSortKey(const TKVXTrack &ATrack)
{
  // Groups the formats by rank and orders them by tag bits within a rank, as long as Tags stays
  // below 100: FLAC with tag bits 2 gives 402. Item types without a rank give 0, the same key as
  // an MPEG file without tags.
  int rank;
  switch (ATrack.ItemType) {
  case ditMPEG: rank = 0; break;
  case ditMPEGPlus: rank = 1; break;
  case ditOggVorbis: rank = 2; break;
  case ditWMAASF: rank = 3; break;
  case ditFLAC: rank = 4; break;
  case ditM4A: rank = 5; break;
  case ditMonkeyAudio: rank = 6; break;
  case ditWAVE: rank = 7; break;
  case ditWAVEPack: rank = 8; break;
  default: return 0;
  }
  return ATrack.Tags + 100 * rank;
}

QString TCellText::SortText(const TColumnInfo &AColumn, const TKVXTrack &ATrack, bool AUseSortOrder)
{
  // Must be tested before the field is used as a text index, since kNoText names no field.
  if (AColumn.Text == kNoText)
    return QString();
  // A track without a sort-order text is sorted by its plain text, so it takes its place among the
  // others instead of gathering at the empty end.
  if (AUseSortOrder && AColumn.Cell == TCellKind::SortOrderText && ATrack.HasText(AColumn.SortText))
    return ATrack.Text(AColumn.SortText);
  return ATrack.Text(AColumn.Text);
}

QString TCellText::RawSortValue(const TColumnInfo &AColumn, const TKVXTrack &ATrack, bool ALeadingZeros)
{
  switch (AColumn.Raw) {
  case TRawSortKind::None: return QString();
  case TRawSortKind::Field: return AColumn.Text == kNoText ? QString() : ATrack.Text(AColumn.Text);
  // The cast cuts off the fraction, so a date column yields whole days here and times within a day
  // are lost.
  case TRawSortKind::Decimal: return QString::number(int64_t(SortNumber(AColumn.Number, ATrack)));
  case TRawSortKind::TrackText:
    return FormatNumberOfTotal(int(SortNumber(AColumn.Number, ATrack)), int(SortNumber(AColumn.Total, ATrack)),
                               ALeadingZeros);
  }
  return QString();
}

double TCellText::SortNumber(TNumberField AField, const TKVXTrack &t, int AChannels)
{
  // Dates become days since 30 December 1899 with the time of day as the fraction. An invalid date
  // gives 0, the same as the base day itself.
  const auto days = [](const TKVXDateTime &ADate) {
    return ADate.isValid() ? double(QDateTime(QDate(1899, 12, 30), QTime(0, 0)).msecsTo(ADate.toDateTime())) / 86400000.0
                           : 0.0;
  };
  switch (AField) {
  case TNumberField::None: return 0;
  case TNumberField::CurrentTrack: return t.CurrentTrack;
  case TNumberField::TotalTracks: return t.TotalTracks;
  case TNumberField::CurrentCD: return t.CurrentCD;
  case TNumberField::TotalCDs: return t.TotalCDs;
  case TNumberField::Rating: return t.Rating;
  case TNumberField::RecYear: return t.RecYear;
  case TNumberField::RelYear: return t.RelYear;
  case TNumberField::OrgYear: return t.OrgYear;
  case TNumberField::Length: return t.iLength;
  case TNumberField::Bitrate: return t.Bitrate;
  case TNumberField::Frequency: return t.Frequency;
  // Taken from the argument, not from the track; a caller that needs this value has to pass the
  // channel field in.
  case TNumberField::Channels: return AChannels;
  case TNumberField::EncodingType: return t.EncodingType;
  case TNumberField::Size: return double(t.Size);
  case TNumberField::FileAge: return t.iFileAge;
  case TNumberField::TagKey: return TagSortKey(t);
  case TNumberField::Pics: return t.Pics;
  case TNumberField::IsCover: return t.IsCover;
  case TNumberField::HasLyrics: return t.HasLyrics;
  case TNumberField::ReleaseType: return t.ReleaseType;
  case TNumberField::Quality: return t.Quality;
  case TNumberField::Obscure: return t.Obscure;
  case TNumberField::TrackGain: return t.TrackGain;
  case TNumberField::AlbumGain: return t.AlbumGain;
  case TNumberField::OrderID: return t.OrderID;
  case TNumberField::Playcounter: return t.Playcounter;
  case TNumberField::LastPlayed: return days(t.LastPlayed());
  case TNumberField::Played: return days(t.Played());
  case TNumberField::AddedDate: return days(t.iAddedDate());
  case TNumberField::IsMix: return t.IsMix;
  case TNumberField::AlbumID: return t.Album_ID;
  }
  return 0;
}

QString TCellText::GetCellText(const TColumnInfo &AColumn, const TKVXTrack &t, const TCellRowFlags &AFlags,
                               const TCellTextOptions &AOptions, int AChannels)
{
  const int itemType = t.ItemType;
  // A playlist entry that points to a web address has no file behind it, so name, length and size
  // are treated differently below.
  const bool playlistStream = itemType == ditPlaylist && AFlags.InternetStream;
  // Cuts a value down to a whole number, which suits counts and flags; gains and dates are
  // formatted by their own cases.
  const auto number = [&](TNumberField AField) { return int64_t(SortNumber(AField, t, AChannels)); };
  switch (AColumn.Cell) {
  case TCellKind::Empty: return QString();
  case TCellKind::Text: return t.Text(AColumn.Text);
  case TCellKind::SortOrderText:
    // A track without a sort-order text shows its own.
    if (AOptions.UseSortOrder && AOptions.DisplaySortValue && t.HasText(AColumn.SortText))
      return t.Text(AColumn.SortText);
    return t.Text(AColumn.Text);
  case TCellKind::FileName:
    // Kinds without a file say N/A, while a stream leaves the name empty because its whole
    // address, path and name joined, appears in the Path column.
    if (NoFileKind(itemType))
      return NotAvailable();
    return playlistStream ? QString() : t.FileName();
  case TCellKind::Path:
    if (NoFileKind(itemType))
      return NotAvailable();
    return playlistStream ? t.Path() + t.FileName() : t.Path();
  case TCellKind::TrackPair:
    return FormatNumberOfTotal(int(number(AColumn.Number)), int(number(AColumn.Total)), AOptions.ShowLeadingZeros);
  case TCellKind::Year: {
    const int64_t year = number(AColumn.Number);
    // Zero and negative years count as unknown and leave the cell empty.
    return year > 0 ? QString::number(year) : QString();
  }
  case TCellKind::Length: return playlistStream ? NotAvailable() : t.Length();
  case TCellKind::Technical:
    // The order matters: data files and parts of a mix stay empty even when their item type would
    // give N/A in the next test.
    if (t.DataFile || AFlags.PartOfMix)
      return QString();
    return NoTechnicalValues(itemType) ? NotAvailable() : QString::number(number(AColumn.Number));
  case TCellKind::Channels:
    // A negative channel field means that the caller has none to offer, and the cell stays empty.
    if (t.DataFile || AChannels < 0)
      return QString();
    return ChannelName(t.FileFormat, AChannels);
  case TCellKind::EncodingType:
    if (t.DataFile || AFlags.PartOfMix)
      return QString();
    if (NoTechnicalValues(itemType))
      return NotAvailable();
    // Values other than 0 and 1 have no name here and give an empty cell.
    return t.EncodingType == 0 ? QStringLiteral("CBR") : t.EncodingType == 1 ? QStringLiteral("VBR") : QString();
  case TCellKind::Size:
    // A part of a mix gets N/A here, unlike in the technical columns above, where its cell is
    // empty.
    if (AFlags.PartOfMix || NoFileKind(itemType) || itemType == ditCDAudio || playlistStream)
      return NotAvailable();
    return FixSize(t.Size, AOptions.DecimalPoint);
  case TCellKind::FileDate:
    if (NoTechnicalValues(itemType))
      return NotAvailable();
    // An age of 0 is tested here because GetFileAgeString treats only -1 as no date and would
    // print 0 as a date in 1980 with month and day 00.
    return t.iFileAge != 0 ? GetFileAgeString(t.iFileAge, AOptions.DatePattern) : QString();
  case TCellKind::NumPics:
    // Depends on the order of the item kinds: those from ditCDAudio on give N/A, except ditWMAASF,
    // which lies in that range but can show its pictures.
    if (AFlags.PartOfMix || (itemType >= ditCDAudio && itemType != ditWMAASF))
      return NotAvailable();
    return t.Pics < 1 ? QString() : QStringLiteral("%1 picture(s).").arg(t.Pics);
  case TCellKind::Comment:
    // The mark tells the user that the track has more comments than the one shown.
    if (t.HasMultipleComments && !AFlags.PartOfMix)
      return t.Comment() + QStringLiteral(" (...)");
    return t.Comment();
  case TCellKind::BPM: {
    const QByteArrayView bpm = t.Utf8(AColumn.Text);
    // Compares the stored text, not a number, so "0" is hidden while "0.0" would be shown.
    return bpm == "0" ? QString() : QString::fromUtf8(bpm);
  }
  case TCellKind::IsCover: return t.DataFile ? QString() : YesNo(t.IsCover);
  case TCellKind::YesNo: return YesNo(number(AColumn.Number) != 0);
  case TCellKind::ReleaseType: return t.ReleaseType ? NameAt(AOptions.ReleaseTypeNames, t.ReleaseType) : QString();
  case TCellKind::Quality: return t.Quality ? NameAt(AOptions.QualityNames, t.Quality) : QString();
  case TCellKind::Obscure: {
    // The level is a reduced step, not the stored byte, and level 0 has no name to show.
    const int level = TQWJClassHelper::DownsizeObscure(uint8_t(t.Obscure & 0xFF));
    return level ? NameAt(AOptions.ObscureNames, level) : QString();
  }
  case TCellKind::Gain:
    // Gains are read directly because the number helper above would cut -6.54 down to -6.
    return QString::number(AColumn.Number == TNumberField::TrackGain ? t.TrackGain : t.AlbumGain, 'g', 6) +
           QStringLiteral(" dB");
  case TCellKind::Number: return QString::number(number(AColumn.Number));
  case TCellKind::LastPlayed: {
    // Dates before day 2000 (22 June 1905) are the "never" of older collections.
    const TKVXDateTime last = t.LastPlayed();
    if (!last.isValid() || SortNumber(TNumberField::LastPlayed, t) < 2000.0)
      return QString();
    return DateTimeText(last, AOptions);
  }
  case TCellKind::Played: return DateTimeText(t.Played(), AOptions);
  case TCellKind::AddedDate: return AFlags.PartOfMix ? QString() : DateTimeText(t.iAddedDate(), AOptions);
  // While a synchronization runs the flag is not shown; the text comes from the options, so it
  // changes with the next snapshot.
  case TCellKind::Synchronized: return AOptions.SyncRunning ? QStringLiteral("<working>") : YesNo(t.IsMix);
  case TCellKind::MixedCD:
    // A part of a mix answers yes whatever its own flag says; in the DBEView case the flag is
    // ignored too and the answer is no.
    if (AFlags.PartOfMix)
      return YesNo(true);
    return AFlags.DBEView ? YesNo(false) : YesNo(t.IsMix);
  }
  return QString();
}

QString TCellText::GetCellText(const TColumnInfo &AColumn, const TInfoStruct &ARow, const TCellRowFlags &AFlags,
                               const TCellTextOptions &AOptions)
{
  // The row carries its added date as finished text, so it is returned as it is and the date
  // options do not apply.
  if (AColumn.Cell == TCellKind::AddedDate)
    return AFlags.PartOfMix ? QString() : ARow.AddedDate;
  // The fifth argument selects the overload for tracks; without it the call would come back to
  // this function and never end.
  return GetCellText(AColumn, ARow, AFlags, AOptions, ARow.Channels);
}

} // namespace tavrin
