// Tag data built from a track's database row: an ID3v2 tag cache written from the row over the file's own tags,
// and the empty fields of a loaded tag filled from it.
#include "libraryupdate/ManagementDataModule.h"
#include "foundation/UserFolders.h"

#include "core/helpers/MultipleArtists.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/helpers/SubtrackManager.h"
#include "core/settings/TavrinSession.h"
#include "core/global/Z9Global.h"
#include "database/DatabaseCommandHelper.h"
#include "libraryupdate/DetailColumns.h"
#include "platform/ado/AdoConnection.h"
#include "tags/QWJAudioFile.h"

#include <QFileInfo>

#include <algorithm>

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

TQWJAudioFileDateRecord YearOnlyDate(int AYear)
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
  {column, TCacheFieldKind::Year, [](TQWJAudioFile &f, const QVariant &v) { f.Set##Prop(YearOnlyDate(v.toInt())); }, \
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

const QString kSubtrackQuery = QStringLiteral(
    "SELECT tblDetail.artist, tblDetail.remix, tblDetail.title, tblDetail.subtitle, tblDetail.current_cd, "
    "tblDetail.total_cds, tblDetail.relyear, tblDetail.bpm, tblDetail.genre, tblDetail.mood, tblDetail.preference, "
    "tblDetail.situation, tblDetail.tempo, tblDetail.composer, tblDetail.band_orch, tblDetail.conductor, "
    "tblDetail.songlength, tblDetail.rating, tblDetail.current_track, tblDetail.total_tracks, tblDetail.recyear, "
    "tblDetail.Obscure, tblDetail.Detail_ID, tblDetail.Parent_Detail_ID, tblDetail.lyricist FROM tblDetail "
    "WHERE tblDetail.Parent_Detail_ID = ? ORDER BY tblDetail.current_track");

// The columns of a subtrack row and the fields they fill.
struct TSubtrackText
{
  const char *Column;
  QString TSubtrack::*Field;
};
struct TSubtrackNumber
{
  const char *Column;
  int32_t TSubtrack::*Field;
};
const TSubtrackText kSubtrackTexts[] = {
    {"artist", &TSubtrack::Artist},         {"remix", &TSubtrack::Remix},
    {"title", &TSubtrack::Title},           {"subtitle", &TSubtrack::Subtitle},
    {"genre", &TSubtrack::Genre},           {"mood", &TSubtrack::Mood},
    {"preference", &TSubtrack::Preference}, {"situation", &TSubtrack::Situation},
    {"tempo", &TSubtrack::Tempo},           {"lyricist", &TSubtrack::Lyricist},
    {"composer", &TSubtrack::Composer},     {"band_orch", &TSubtrack::BandOrchestra},
    {"conductor", &TSubtrack::Conductor}};
const TSubtrackNumber kSubtrackNumbers[] = {
    {"relyear", &TSubtrack::ReleaseYear},  {"current_cd", &TSubtrack::CurrentCD},
    {"total_cds", &TSubtrack::TotalCDS},   {"songlength", &TSubtrack::SongLength},
    {"Obscure", &TSubtrack::Obscure},      {"recyear", &TSubtrack::RecordingYear}};

// A subtrack as its row would give it back had it been written from this one: the fields a row has no
// column for dropped, texts cut to their columns, beats per minute as the whole number the column keeps.
TSubtrack AsStoredInRow(const TSubtrack &AItem)
{
  TSubtrack s;
  for (const TSubtrackText &t : kSubtrackTexts)
    s.*t.Field = CutToCharacters(AItem.*t.Field, DetailColumnWidth(t.Column));
  for (const TSubtrackNumber &n : kSubtrackNumbers)
    s.*n.Field = AItem.*n.Field;
  bool ok = false;
  const int bpm = AItem.BPM.toInt(&ok);
  s.BPM = ok && bpm >= 0 ? QString::number(bpm) : QString();
  s.Rating = AItem.Rating;
  return s;
}

// The artists of a subtrack as its links would give them: the combined list, empty for a single artist.
QString ArtistsAsLinked(const TSubtrack &AItem)
{
  TMultipleArtists artists;
  artists.PopulateFromTagData(AItem.Artist, QString(), AItem.MultipleArtists);
  return artists.Count() == 1 ? QString() : artists.ContentString();
}

} // namespace

TSubtrackManager TManagementDataModule::SubtracksFromDatabase(TAdoConnection &ACon, int AParentID,
                                                              std::vector<int> *AArtistLinks)
{
  std::vector<std::pair<TSubtrack, int>> rows;
  for (auto rs = ACon.Query(kSubtrackQuery, {AParentID}); !rs->Eof(); rs->MoveNext()) {
    const auto field = [&rs](const char *AColumn) { return rs->FieldByName(QString::fromLatin1(AColumn)); };
    TSubtrack s;
    for (const TSubtrackText &t : kSubtrackTexts)
      s.*t.Field = field(t.Column).toString();
    for (const TSubtrackNumber &n : kSubtrackNumbers)
      s.*n.Field = field(n.Column).toInt();
    s.BPM = field("bpm").toString();
    s.Rating = uint8_t(std::clamp(field("rating").toInt(), 0, 255));
    rows.emplace_back(std::move(s), field("Detail_ID").toInt());
  }
  TSubtrackManager manager;
  for (auto &[item, id] : rows) {
    int links = 0;
    item.MultipleArtists = GetMultipleArtistStringFromDatabase(id, &ACon, &links);
    if (links == 1)
      item.MultipleArtists.clear();
    if (AArtistLinks)
      AArtistLinks->push_back(links);
    manager.AddSubtrack(std::move(item));
  }
  return manager;
}

QString TManagementDataModule::SubtracksForCache(TAdoConnection &ACon, int AParentID, const QString &ASourceXML)
{
  std::vector<int> links;
  const TSubtrackManager rows = SubtracksFromDatabase(ACon, AParentID, &links);
  // No rows under a track flagged as having them says the rows are missing, not that the file has none.
  if (rows.SubtrackCount() == 0)
    return QString();
  const TSubtrackManager source = TSubtrackManager::CreateWithXML(ASourceXML);
  bool same = source.SubtrackCount() == rows.SubtrackCount();
  for (int i = 0; same && i < rows.SubtrackCount(); ++i) {
    TSubtrack stored = AsStoredInRow(source.GetSubtrack(i));
    // Rows written straight from a tag carry no artist links; only links can say the artists differ.
    stored.MultipleArtists = links[size_t(i)] == 0 ? QString() : ArtistsAsLinked(source.GetSubtrack(i));
    TSubtrackManager a, b;
    a.AddSubtrack(std::move(stored));
    b.AddSubtrack(rows.GetSubtrack(i));
    same = a.ToXML() == b.ToXML();
  }
  return same ? ASourceXML : rows.ToXML();
}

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

  if (row->FieldByName(QStringLiteral("mixmaster")).toInt() == 1)
    if (const QString subtracks = SubtracksForCache(*lease, AID, file.Subtracks()); !subtracks.isEmpty())
      file.SetSubtracks(subtracks);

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
    const QString temp = TempFolder();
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

  if (AF.Subtracks().isEmpty() && row->FieldByName(QStringLiteral("mixmaster")).toInt() == 1)
    if (const TSubtrackManager rows = SubtracksFromDatabase(*lease, AID, nullptr); rows.SubtrackCount() > 0)
      AF.SetSubtracks(rows.ToXML());

  if (AIncludeLyrics && AF.Lyrics().isEmpty())
    if (const QString lyrics = LyricsForCache(*lease, AID); !lyrics.isEmpty())
      AF.SetLyrics(lyrics);
}

} // namespace tavrin
