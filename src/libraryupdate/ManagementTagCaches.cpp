// Tag data built from a track's database row: an ID3v2 tag cache written from the row over the file's own tags,
// and the empty fields of a loaded tag filled from it.
#include "libraryupdate/ManagementDataModule.h"

#include "core/MultipleArtists.h"
#include "core/QWJClassHelper.h"
#include "core/TavrinSession.h"
#include "core/Z9Global.h"
#include "database/DatabaseCommandHelper.h"
#include "libraryupdate/DetailColumns.h"
#include "platform/ado/AdoConnection.h"
#include "tags/QWJAudioFile.h"

#include <QDir>
#include <QFileInfo>

namespace tavrin {

namespace {

enum class TCacheFieldKind { Text, Number, Year };

// One row column and the tag property it goes to. Empty: the merge fills the field when this says it is empty.
struct TCacheField
{
  const char *Column;
  TCacheFieldKind Kind;
  void (*Set)(TQWJAudioFile &, const QVariant &);
  bool (*Empty)(const TQWJAudioFile &);
};

TQWJAudioFileDateRecord YearOnly(int AYear)
{
  TQWJAudioFileDateRecord d;
  d.Year = AYear;
  d.Month = d.Day = d.Hours = d.Minutes = d.Seconds = 0;
  return d;
}

#define TEXT(column, Prop)                                                                                     \
  {column, TCacheFieldKind::Text, [](TQWJAudioFile &f, const QVariant &v) { f.Set##Prop(v.toString()); },        \
   [](const TQWJAudioFile &f) { return f.Prop().isEmpty(); }}
#define NUMBER(column, Prop)                                                                                   \
  {column, TCacheFieldKind::Number, [](TQWJAudioFile &f, const QVariant &v) { f.Set##Prop(v.toInt()); },         \
   [](const TQWJAudioFile &f) { return f.Prop() < 1; }}
#define YEAR(column, Prop)                                                                                     \
  {column, TCacheFieldKind::Year, [](TQWJAudioFile &f, const QVariant &v) { f.Set##Prop(YearOnly(v.toInt())); }, \
   [](const TQWJAudioFile &f) { return f.Prop().Year < 1; }}
#define ENUMERATION(column, Prop, Type, Undefined)                                                             \
  {column, TCacheFieldKind::Number, [](TQWJAudioFile &f, const QVariant &v) { f.Set##Prop(Type(v.toInt())); },   \
   [](const TQWJAudioFile &f) { return f.Prop() == Undefined; }}

// In the order the fields are set.
const TCacheField kCacheFields[] = {
    NUMBER("rating", Rating),
    TEXT("artist", Artist),
    TEXT("title", Title),
    TEXT("subtitle", SubTitle),
    TEXT("album", Album),
    TEXT("remix", Remix),
    YEAR("recyear", RecordingDate),
    TEXT("bpm", BPM),
    TEXT("genre", Genre),
    NUMBER("current_track", CurrentTrack),
    NUMBER("total_tracks", TotalTrack),
    NUMBER("current_cd", CurrentCD),
    NUMBER("total_cds", TotalCD),
    TEXT("tempo", Tempo),
    TEXT("mood", Mood),
    TEXT("preference", Preference),
    TEXT("situation", Situation),
    TEXT("artistsortorder", ArtistSortOrder),
    TEXT("titlesortorder", TitleSortOrder),
    TEXT("albumsortorder", AlbumSortOrder),
    TEXT("comment", Comment),
    TEXT("composer", Composer),
    TEXT("copyright", Copyright),
    TEXT("encoded_by", EncodedBy),
    TEXT("media", Media),
    TEXT("produced", ProducedNotice),
    TEXT("publisher", Publisher),
    YEAR("relyear", ReleaseDate),
    TEXT("software_settings", SoftwareSettings),
    TEXT("lyricist", Lyricist),
    TEXT("AlbumSubtitle", AlbumSubtitle),
    TEXT("lang", Language),
    TEXT("org_artist", OriginalArtist),
    TEXT("org_title", OriginalTitle),
    TEXT("org_lyricist", OriginalLyricist),
    YEAR("orgyear", OriginalRecordingDate),
    TEXT("band_orch", BandOrchestra),
    TEXT("conductor", Conductor),
    ENUMERATION("releasetype", ReleaseType, TReleaseType, rtUndefined),
    ENUMERATION("Quality", Quality, TTrackQuality, tqUndefined),
    TEXT("PartOfSeries", PartOfSeries),
    TEXT("AlbumArtist", AlbumArtist),
    TEXT("grouping", ContentGroupDescription),
    TEXT("catalog_id", CatalogNumber),
    TEXT("isrc", ISRC),
    TEXT("FileOwner", Owner),
    NUMBER("Obscure", Obscure),
    TEXT("AlbumArtistSortOrder", AlbumArtistSortOrder),
    TEXT("Custom1", CustomTagField1),
    TEXT("Custom2", CustomTagField2),
    TEXT("Custom3", CustomTagField3),
    TEXT("Custom4", CustomTagField4),
    TEXT("Custom5", CustomTagField5),
    TEXT("puid", PUID),
};

#undef TEXT
#undef NUMBER
#undef YEAR
#undef ENUMERATION

const QString kTrackQuery = QStringLiteral(
    "SELECT tblDetail.* FROM (tblLibraries INNER JOIN tblVolumes ON tblLibraries.library_id = tblVolumes.library_id) "
    "INNER JOIN tblDetail ON tblVolumes.volume_id = tblDetail.volume_id WHERE detail_id = ?");

// A value as the rows compare it: a text up to its first NUL (where a server ends it), a number as a number.
QVariant Comparable(TCacheFieldKind AKind, const QVariant &AValue)
{
  if (AKind != TCacheFieldKind::Text)
    return AValue.isNull() ? qint64(0) : AValue.toLongLong();
  QString text = AValue.toString();
  if (const qsizetype nul = text.indexOf(QChar(0)); nul >= 0)
    text.truncate(nul);
  return text;
}

// What the row would hold had it been written from the source file's tags (cut, NULL rules applied).
QVariant StoredFromSource(const TCacheField &AField, const TDetailTagSource &ASource)
{
  if (qstrcmp(AField.Column, "artist") == 0)
    return CutToCharacters(ASource.ArtistText, 255);
  for (const TDetailTagColumn &column : DetailTagColumns())
    if (qstricmp(column.Column, AField.Column) == 0)
      return DetailTagValue(column, ASource);
  return {};
}

} // namespace

std::unique_ptr<TAdoRecordset> TManagementDataModule::TrackRowForCache(TAdoConnection &ACon, int AID)
{
  std::unique_ptr<TAdoRecordset> row = ACon.Query(kTrackQuery, {AID});
  // Without the row every field would be written empty, wiping the file's tags when the cache is applied.
  if (row->Eof())
    throw ETrackNotFound(QStringLiteral("There is no track with the id %1 in the database").arg(AID));
  return row;
}

QString TManagementDataModule::LyricsForCache(TAdoConnection &ACon, int AID)
{
  const QString lyrics =
      ACon.Scalar(QStringLiteral("SELECT lyrics FROM tblLyrics WHERE detail_id = ?"), {AID}).toString();
  return lyrics.trimmed().isEmpty() ? QString() : lyrics;
}

void TManagementDataModule::CreateID3v2CacheFromDatabase(const QString &AFilename, int AID,
                                                         const QString &ASourceFile, bool AIncludeLyrics,
                                                         TAdoConnection *ACon)
{
  TConnectionLease lease = TDatabaseCommandHelper::UseConnection(ACon);
  const std::unique_ptr<TAdoRecordset> row = TrackRowForCache(*lease, AID);

  TQWJAudioFile file;
  const bool haveSource = !ASourceFile.isEmpty() && QFileInfo::exists(ASourceFile);
  if (haveSource)
    file.LoadFromFile(ASourceFile);
  file.SetSaveInCompatibleMode(TTavrinSession::GetInstance()->SaveInCompatibleMode());

  // A row value that is what the source's own tag would have stored keeps the tag's fuller form (a title
  // longer than its column, a full date where the row has only the year).
  TMultipleArtists sourceArtists;
  sourceArtists.PopulateFromTagData(file.Artist(), file.ArtistSortOrder(), file.MultipleArtists());
  const TDetailTagSource source{file, sourceArtists.ContentString()};
  QList<std::pair<const TCacheField *, QVariant>> changes;
  for (const TCacheField &field : kCacheFields) {
    const QVariant value = row->FieldByName(QString::fromLatin1(field.Column));
    if (haveSource &&
        Comparable(field.Kind, value) == Comparable(field.Kind, StoredFromSource(field, source)))
      continue;
    changes.append({&field, value});
  }
  for (const auto &[field, value] : changes)
    field->Set(file, value);

  const QString artists = GetMultipleArtistStringFromDatabase(AID, lease.Get());
  if (file.Artist() != artists || !file.MultipleArtists().isEmpty())
    file.SetMultipleArtists(artists);

  if (AIncludeLyrics)
    if (const QString lyrics = LyricsForCache(*lease, AID); !lyrics.isEmpty())
      file.SetLyrics(lyrics);

  file.SaveID3v2CacheAsFile(AFilename);
}

QString TManagementDataModule::CreateID3v2CacheFromDatabaseAsAudioFileObject(TQWJAudioFile &AAFO, int AID,
                                                                             const QString &AFileName,
                                                                             bool AIncludeLyrics,
                                                                             TAdoConnection *ACon)
{
  QString cache = AFileName;
  if (cache.isEmpty()) {
    const QString temp = Glo() ? Glo()->GetTempPath() : QDir::tempPath() + QLatin1Char('/');
    cache = temp + TQWJClassHelper::GetNewGUID() + QStringLiteral(".ID32");
  }
  CreateID3v2CacheFromDatabase(cache, AID, AAFO.ActiveFilename(), AIncludeLyrics, ACon);
  AAFO.LoadFromFile(cache);
  return cache;
}

void TManagementDataModule::CreateID3v2CacheFromDatabaseMergeFields(TQWJAudioFile &AF, int AID, bool AIncludeLyrics,
                                                                    TAdoConnection *ACon)
{
  TConnectionLease lease = TDatabaseCommandHelper::UseConnection(ACon);
  const std::unique_ptr<TAdoRecordset> row = TrackRowForCache(*lease, AID);
  for (const TCacheField &field : kCacheFields)
    if (field.Empty(AF))
      field.Set(AF, row->FieldByName(QString::fromLatin1(field.Column)));

  if (AF.MultipleArtists().isEmpty())
    if (const QString artists = GetMultipleArtistStringFromDatabase(AID, lease.Get()); artists != AF.Artist())
      AF.SetMultipleArtists(artists);

  if (AIncludeLyrics && AF.Lyrics().isEmpty())
    if (const QString lyrics = LyricsForCache(*lease, AID); !lyrics.isEmpty())
      AF.SetLyrics(lyrics);
}

} // namespace tavrin
