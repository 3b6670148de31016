/*
 * Turns the tags of the playing file into one snapshot and builds the display texts from it.
 * FromFile fills a snapshot without touching the manager; once applied, it can be partly
 * overwritten by the values of a subtrack. The text methods read that shared snapshot together
 * with a context passed in by the caller, so they never ask the player or the queue themselves.
 * Missing values are settled as each text is built, by a default, a fallback or leaving the part
 * out, and the snapshot keeps them empty.
 */
#include "services/player/NowPlayingMetaDataManager.h"

#include "services/player/CUEPointsHandler.h"

#include "core/global/Z9Global.h"
#include "core/global/Z9GlobalServices.h"
#include "core/helpers/Lists.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/Paths.h"
#include "services/player/AbstractPlayer.h"
#include "tags/QWJAbstractFile.h"
#include "tags/QWJAudioFile.h"

#include <QFileInfo>

namespace tavrin {

namespace {

QString ValueOrDefault(const QString &AValue, const char *ADefault)
{
  return AValue.isEmpty() ? QString::fromUtf8(ADefault) : AValue;
}

// The brackets vanish together with an empty value, so callers can chain optional parts without
// leaving "()" or "[]" behind.
QString WrapIfPresent(const QString &AOpen, const QString &AValue, const QString &AClose)
{
  return AValue.isEmpty() ? QString() : AOpen + AValue + AClose;
}

QString MetaMisc(int AIndex, const char *ADefault)
{
  const QString text = Glo()->TM()->MiscString(AIndex);
  return text.isEmpty() ? QString::fromUtf8(ADefault) : text;
}

// The display name of a popularity value (0..255); empty when the language file has no such list.
QString PopularityName(int AObscure)
{
  try {
    // The clamp comes before the narrowing cast, which would otherwise wrap: 256 would become 0
    // and -1 would become 255.
    return TObscureTypeFields::GetObscureName(*Glo()->TM(),
                                              TQWJClassHelper::DownsizeObscure(uint8_t(std::clamp(AObscure, 0, 255))));
  } catch (const std::exception &) {
    return QString();
  }
}

QString QualityName(int AQuality)
{
  try {
    return TQualityTypeFields::GetQualityString(*Glo()->TM(), AQuality, true);
  } catch (const std::exception &) {
    // BottomLine takes the empty name as "no quality" and then shows the format alone.
    return QString();
  }
}

// A release year of 0 or less counts as unknown: release 0 with recording 1987 gives 1987. The
// result can itself be 0 or less when both are unknown, so callers test it before showing it.
int YearShown(const TNowPlayingMetaData &AData)
{
  return AData.ReleaseYear > 0 ? AData.ReleaseYear : AData.RecordingYear;
}

} // namespace

TNowPlayingMetaData TNowPlayingMetaData::FromFile(const QString &AFilename, const TQWJAudioFile *AAF)
{
  TNowPlayingMetaData m;
  m.ActiveFile = AFilename;
  // An early return still carries the file name, with Empty left true; TopLine can then show the
  // name in place of a title.
  if (!AAF || !QFileInfo(AFilename).isFile())
    return m;
  m.Empty = false;
  m.SubtrackXML = AAF->Subtracks();
  m.Artist = AAF->Artist();
  m.Title = AAF->Title();
  m.Subtitle = AAF->SubTitle();
  m.Remix = AAF->Remix();
  m.Album = AAF->Album();
  m.Comment = AAF->Comment();
  m.BPM = AAF->BPM();
  m.AlbumSubtitle = AAF->AlbumSubtitle();
  m.ReleaseYear = AAF->OptimalReleaseDate().Year;
  m.RecordingYear = AAF->OptimalRecordingDate().Year;
  m.Rating = uint8_t(std::clamp(AAF->Rating(), 0, 255));
  m.Quality = QualityName(int(AAF->Quality()));
  m.Popularity = PopularityName(AAF->Obscure());
  m.ReleaseType = int(AAF->ReleaseType());
  m.TotalCDs = AAF->TotalCD();
  // Without a format object the bitrate, channels and durations keep their zero defaults.
  if (const TQWJAbstractFile *format = AAF->ActiveFileClass()) {
    // Trimming removes the joining space when the version or the profile name is empty.
    m.Format = (format->Version() + QLatin1Char(' ') + format->ProfileName()).trimmed();
    m.IsVBR = format->IsVBR();
    m.Bitrate = format->Bitrate();
    m.Frequency = int(format->SampleRate());
    m.Channels = format->Channels();
    m.Version = format->Version();
    // Both start as the length of the whole file. A subtrack later overwrites Duration only, so
    // OrgDuration still holds the file's length.
    m.Duration = m.OrgDuration = format->Duration();
  }
  m.Publisher = AAF->Publisher();
  m.Composer = AAF->Composer();
  m.Lyricist = AAF->Lyricist();
  m.Conductor = AAF->Conductor();
  m.Producer = AAF->ProducedNotice();
  m.Copyright = AAF->Copyright();
  m.Lyrics = AAF->Lyrics();
  m.TotalTrack = AAF->TotalTrack();
  m.CurrentTrack = AAF->CurrentTrack();
  m.Genre = AAF->Genre();
  m.VolumeGain = AAF->ReplayGain();
  return m;
}

TNowPlayingMetaDataManager &TNowPlayingMetaDataManager::GetInstance()
{
  static TNowPlayingMetaDataManager manager;
  return manager;
}

void TNowPlayingMetaDataManager::UpdateObscure(int AObscure)
{
  FData.Popularity = PopularityName(AObscure);
}

TNowPlayingContext TNowPlayingMetaDataManager::ProgramContext(const TAbstractPlayer *APlayer,
                                                              const IPLSDataModule *AQueue)
{
  TNowPlayingContext c;
  // Without a queue the index stays -1 and the count 0, which TopLine shows as "0/0. ".
  if (AQueue) {
    c.ActiveIndex = AQueue->QueueActiveIndex();
    c.EntryCount = AQueue->QueueEntryCount();
  }
  if (const TAbstractPlayer *p = APlayer) {
    c.NetStream = p->NetStream();
    c.StreamAddress = p->ActiveFile();
    c.PlayingSubtrack = p->PlayingSubtrack();
    c.PlayerLength = p->Length();
  }
  // Read whether or not a stream plays; TopLine uses it only when NetStream is set.
  c.StreamMetaData = Glo()->Session()->SHOUTCastMetaData();
  return c;
}

QString TNowPlayingMetaDataManager::TopLine(const TNowPlayingContext &AContext) const
{
  // The index counts from 0 and the text from 1: index 4 of 12 entries gives "5/12. ".
  const QString prefix = QString::asprintf("%d/%d. ", AContext.ActiveIndex + 1, AContext.EntryCount);
  if (AContext.NetStream)
    return prefix + AContext.StreamMetaData;
  const TNowPlayingMetaData &d = FData;
  // Without a title the file name stands in, after the artist if there is one, and the line ends
  // there with no year or album.
  if (d.Title.isEmpty()) {
    const QString name = paths::NameOf(d.ActiveFile);
    return prefix + (d.Artist.isEmpty() ? name : d.Artist + QStringLiteral(" - ") + name);
  }
  QString line = prefix + ValueOrDefault(d.Artist, "Unknown Artist") + QStringLiteral(" - ") +
                 ValueOrDefault(d.Title, "Unknown Title") + WrapIfPresent(QStringLiteral(" ["), d.Subtitle, QStringLiteral("]")) +
                 WrapIfPresent(QStringLiteral(" ("), d.Remix, QStringLiteral(")"));
  if (const int year = YearShown(d); year > 0)
    line += QStringLiteral(" (%1)").arg(year);
  return line + QLatin1Char(' ') + MetaMisc(544, "from") + QLatin1Char(' ') + AlbumString();
}

// Index 1 of the cue points, at queue index 2 of 10, gives for example "3/10. Artist - Title
// (1999) from Album (Subtrack 2)" with the default words. The year and album come from the
// snapshot, the other names from the cue points.
QString TNowPlayingMetaDataManager::TopLineSubtracks(const TCUEPointsHandler &ACPH, int AIndex,
                                                     const TNowPlayingContext &AContext) const
{
  const TNowPlayingMetaData &d = FData;
  QString line = QString::asprintf("%d/%d. ", AContext.ActiveIndex + 1, AContext.EntryCount) +
                 ValueOrDefault(ACPH.GetArtist(AIndex), "Unknown Artist") + QStringLiteral(" - ") +
                 ValueOrDefault(ACPH.GetTitle(AIndex), "Unknown Title") +
                 WrapIfPresent(QStringLiteral(" ["), ACPH.GetSubtitle(AIndex), QStringLiteral("]")) +
                 WrapIfPresent(QStringLiteral(" ("), ACPH.GetRemix(AIndex), QStringLiteral(")"));
  if (const int year = YearShown(d); year > 0)
    line += QStringLiteral(" (%1)").arg(year);
  return line + QLatin1Char(' ') + MetaMisc(544, "from") + QLatin1Char(' ') + AlbumString() +
         QStringLiteral(" (%1 %2)").arg(MetaMisc(545, "Subtrack")).arg(AIndex + 1);
}

// Album, recording year, bitrate and format are not touched, so they go on describing the file
// that holds the subtrack. If the subtrack has no release year, the texts fall back to the file's
// recording year.
void TNowPlayingMetaDataManager::UpdateMetaDataFromSubtrack(const TCUEPointsHandler &ACPH, int ASubtrack)
{
  if (ASubtrack < 0)
    return;
  TNowPlayingMetaData &d = FData;
  d.Empty = false;
  d.Artist = ACPH.GetArtist(ASubtrack);
  d.Title = ACPH.GetTitle(ASubtrack);
  d.Subtitle = ACPH.GetSubtitle(ASubtrack);
  d.Remix = ACPH.GetRemix(ASubtrack);
  d.ReleaseYear = ACPH.GetReleaseYear(ASubtrack);
  d.Rating = uint8_t(ACPH.GetRating(ASubtrack));
  d.Genre = ACPH.GetGenre(ASubtrack);
  // A negative length becomes 0 first, as the unsigned cast would turn it into a huge number.
  d.Duration = uint32_t(std::max(0, ACPH.GetTimeInSeconds(ASubtrack)));
  d.TotalTrack = ACPH.GetItemCount();
  d.CurrentTrack = ASubtrack + 1;
}

QString TNowPlayingMetaDataManager::BottomLine(const TNowPlayingContext &AContext) const
{
  if (AContext.NetStream)
    return MetaMisc(546, "Stream") + QStringLiteral(": ") + AContext.StreamAddress;
  const TNowPlayingMetaData &d = FData;
  const QString format = d.Quality.isEmpty() ? d.Format : d.Quality + QStringLiteral(", ") + d.Format;
  const QString genre = d.Genre.isEmpty() ? EmptyGenre() : d.Genre;
  QString line = QStringLiteral("%1 - %2 kbps (%3), %4")
                     .arg(genre)
                     .arg(d.Bitrate)
                     .arg(d.IsVBR ? QStringLiteral("VBR") : QStringLiteral("CBR"), format);
  // Popularity is added only when its name differs from the one of value 0. Both names come from
  // the same lookup, so if the language file has no such list both are empty and nothing is added.
  if (d.Popularity != PopularityName(0))
    line += QStringLiteral(" %1: %2").arg(MetaMisc(547, "Popularity"), d.Popularity);
  return line;
}

QString TNowPlayingMetaDataManager::TitleString() const
{
  return ValueOrDefault(FData.Artist, "Unknown Artist") + QStringLiteral(" - ") +
         ValueOrDefault(FData.Title, "Unknown Title") + WrapIfPresent(QStringLiteral("["), FData.Subtitle, QStringLiteral("]"));
}

QString TNowPlayingMetaDataManager::AlbumString() const
{
  return ValueOrDefault(FData.Album, "Unknown Album") +
         WrapIfPresent(QStringLiteral(" ["), FData.AlbumSubtitle, QStringLiteral("]"));
}

QString TNowPlayingMetaDataManager::EmptyTitleString() { return QStringLiteral("Unknown Artist - Unknown Title"); }

// Track 3 of 12 gives "3/12", track 3 with an unknown total gives "3", and an unknown track gives
// an empty text even if the total is known.
QString TNowPlayingMetaDataManager::TrackString() const
{
  if (FData.CurrentTrack <= 0)
    return QString();
  QString text = QString::number(FData.CurrentTrack);
  if (FData.TotalTrack > 0)
    text += QStringLiteral("/%1").arg(FData.TotalTrack);
  return text;
}

QString TNowPlayingMetaDataManager::SHOUTCastTitle(const TNowPlayingContext &AContext, const QString &AFormat) const
{
  const TNowPlayingMetaData &d = FData;
  // Unlike TitleString, no "Unknown" words are put in here: a placeholder whose value is missing
  // is replaced by nothing.
  QString text = AFormat.isEmpty() ? QStringLiteral("%artist - %title") : AFormat;
  const int year = YearShown(d);
  const std::pair<const char *, QString> fields[] = {
      {"%artist", d.Artist},   {"%title", d.Title},
      {"%remix", d.Remix},     {"%subtitle", d.Subtitle},
      {"%position", QString::number(AContext.ActiveIndex + 1)},
      {"%genre", d.Genre},     {"%year", year > 0 ? QString::number(year) : QString()},
      {"%album", d.Album},
  };
  // No key is the beginning of another, and "%subtitle" does not contain "%title" because of the
  // percent sign, so the keys of a format cannot be mistaken for each other. A new key must keep
  // to this or stand before the shorter one.
  for (const auto &[key, value] : fields)
    text.replace(QLatin1String(key), value);
  return text;
}

QString TNowPlayingMetaDataManager::LastFMTitle() const
{
  // Trimmed before the test, so a remix of blanks adds no empty brackets, and "Club Mix " becomes
  // "Title (Club Mix)".
  const QString remix = FData.Remix.trimmed();
  return remix.isEmpty() ? FData.Title : FData.Title + QStringLiteral(" (") + remix + QLatin1Char(')');
}

} // namespace tavrin
