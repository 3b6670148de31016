/*
 * Lets other programs read and steer playback through objects whose members are called by number.
 * Each class publishes a table of members in Interface, and its Invoke (for a queue entry also
 * Write) picks the value or action by the DispID from that table, so the numbers must agree in
 * both places. Values come from the sources passed in, the now-playing metadata and the main
 * database connection. The queue and playlists objects build the entry and playlist objects and
 * give them out through the call's Hand. The registration at the end ties class names to
 * factories.
 */
#include "services/remote/automation/AutomationObjects.h"

#include "core/helpers/QWJClassHelper.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseCommandHelper.h"
#include "database/ExternalDataExtractor.h"
#include "database/TavrinDataModule.h"
#include "services/musicinfo/pipeline/MIBPageGetters.h"
#include "services/musicinfo/pipeline/MIBRenderWorker.h"
#include "services/player/AbstractPlayer.h"
#include "services/player/NowPlayingMetaDataManager.h"
#include "services/playlists/NowPlayingList.h"
#include "services/playlists/PLSDataModule.h"
#include "services/remote/RemoteQueue.h"
#include "services/remote/automation/FavouritesRenderClass.h"

#include <QDir>
#include <QFileInfo>

#include <variant>

namespace tavrin {

namespace {

// Passed to the suggested tracks and to the favourites found from the playing track; the list of
// member 211 is asked for without a number.
constexpr int kListTracks = 20;

// Invoke returns its output values as a list in the order of the member's out signature. This
// wraps the common case of one value; a member without output returns an empty list.
QVariantList One(const QVariant &AValue)
{
  return {AValue};
}

// The now-playing track's id, -1 when no library track plays.
int PlayingTrackID()
{
  return TNowPlayingMetaDataManager::GetInstance().Data().DatabaseID;
}

} // namespace

QString TAutomationSources::Temp() const
{
  // The program's settings are asked only when no function was supplied, and anew on each call.
  return TempFolder ? TempFolder() : TMIBRenderSettings::FromProgram().TempFolder;
}

QString TAutomationSources::Skin() const
{
  return SkinFolder ? SkinFolder() : TMIBRenderSettings::FromProgram().SkinFolder;
}

QString TAutomationSources::Skins() const
{
  // cleanPath must come first, since it drops the closing slash that would make path() return the
  // skin's own folder. For example "/x/skins/Blue/" becomes "/x/skins/Blue", whose path is
  // "/x/skins", and the slash is put back at the end.
  return QFileInfo(QDir::cleanPath(Skin())).path() + QLatin1Char('/');
}

// ---- the playing track

const TBusInterface &TCurrentTrack::Interface() const
{
  // Built once, on the first call, and shared by all objects of the class. The closing true marks
  // a property; the entries without it are methods, with their inputs and outputs given as
  // name:type.
  static const TBusInterface iface{QStringLiteral("org.tavrin.Tavrin7.CurrentTrack"),
                                   {MakeBusMember(201, "Artist", "", "s", true),
                                    MakeBusMember(202, "Title", "", "s", true),
                                    MakeBusMember(203, "Duration", "", "i", true),
                                    MakeBusMember(204, "Image", "", "s", true),
                                    MakeBusMember(205, "Populate", "", ""),
                                    MakeBusMember(206, "Album", "", "s", true),
                                    MakeBusMember(207, "Rating", "", "i", true),
                                    MakeBusMember(208, "XMLData", "", "Result:s"),
                                    MakeBusMember(209, "FavouriteXMLData", "", "Result:s"),
                                    MakeBusMember(210, "ArtistXMLData", "", "Result:s"),
                                    MakeBusMember(211, "AlbumXMLData", "", "Result:s")}};
  return iface;
}

// Takes a snapshot: the properties keep these values when the track changes, until the caller asks
// for Populate again.
void TCurrentTrack::Populate()
{
  const TNowPlayingMetaData &data = TNowPlayingMetaDataManager::GetInstance().Data();
  FArtist = data.Artist;
  FTitle = data.Title;
  FAlbum = data.Album;
  const TAbstractPlayer *player = FSources.PlayerOrNull();
  FDuration = player ? player->Length() : 0;
  // Cleared before the lookup, so that a track outside the library, or a missing database, does
  // not keep the picture of the track before it.
  FImage.clear();
  if (data.DatabaseID != -1)
    if (TTavrinDataModule *db = FSources.DataOrNull())
      FImage = db->GetAlbumPicturePathByFilename(data.ActiveFile, TDatabaseCommandHelper::MainConnection());
  // The rating is converted here, while a queue entry's Fill copies its rating unchanged, so the
  // two need not be on the same scale.
  FRating = TQWJClassHelper::DownsizeRating(data.Rating);
}

// Finds the id from the file the player has open, not from the metadata that PlayingTrackID reads.
// It is -1 without a player or a database.
int TCurrentTrack::ActiveTrackID() const
{
  const TAbstractPlayer *player = FSources.PlayerOrNull();
  TTavrinDataModule *db = FSources.DataOrNull();
  return player && db ? db->GetDetailIDForFile(player->ActiveFile(), TDatabaseCommandHelper::MainConnection()) : -1;
}

QVariantList TCurrentTrack::Invoke(const TBusMember &AMember, const QVariantList &, const TAutomationCall &)
{
  // The properties answer from the last Populate, while the XML members look up the playing track
  // at the moment of the call and so work without it.
  switch (AMember.DispID) {
  case 201: return One(FArtist);
  case 202: return One(FTitle);
  case 203: return One(FDuration);
  case 204: return One(FImage);
  case 205: Populate(); return {};
  case 206: return One(FAlbum);
  case 207: return One(FRating);
  case 209: {
    TTavrinDataModule *db = FSources.DataOrNull();
    const int id = ActiveTrackID();
    return One(db && id != -1 ? TFavouritesRenderClass::GetFavourites(*db, id, TDatabaseCommandHelper::MainConnection())
                                 : QString());
  }
  case 210: {
    // Read from the metadata rather than FArtist, which may be empty or belong to an earlier
    // track.
    const QString artist = TNowPlayingMetaDataManager::GetInstance().Data().Artist;
    TAdoConnection *con = TDatabaseCommandHelper::MainConnection();
    const TMIBRenderSettings settings = TMIBRenderSettings::FromProgram();
    return One(con && !artist.isEmpty()
                   ? GetArtistPageData(*con, artist, QString(), FSources.Temp(), settings.CharSet)
                   : QString());
  }
  case 211: {
    const TAbstractPlayer *player = FSources.PlayerOrNull();
    TTavrinDataModule *db = FSources.DataOrNull();
    TAdoConnection *con = TDatabaseCommandHelper::MainConnection();
    // -1 stands for no album and also covers a missing player or database; the member then answers
    // an empty text instead of failing.
    const int album = player && db ? db->GetAlbumIDFromFilename(player->ActiveFile(), TDatabaseCommandHelper::MainConnection()) : -1;
    return One(con && album != -1 ? GetAlbumPageData(*con, QString::number(album), FSources.Temp(),
                                                     TMIBRenderSettings::FromProgram().CharSet)
                                  : QString());
  }
  default: // 208: the track page comes with the music information's track pages
    return One(QString());
  }
}

// ---- one queue entry

const TBusInterface &TKVXActivePlaylistTrack::Interface() const
{
  // The second true marks a property that can also be written. ToXML is the one member without
  // either flag, and Invoke relies on that to tell it from the fields.
  static const TBusInterface iface{
      QStringLiteral("org.tavrin.Tavrin7.KVXActivePlaylistTrack"),
      {MakeBusMember(201, "Index", "", "i", true, true),        MakeBusMember(202, "Artist", "", "s", true, true),
       MakeBusMember(203, "Title", "", "s", true, true),        MakeBusMember(204, "Length", "", "i", true, true),
       MakeBusMember(205, "DatabaseID", "", "i", true, true),   MakeBusMember(206, "Filename", "", "s", true, true),
       MakeBusMember(207, "Rating", "", "i", true, true),       MakeBusMember(208, "Exists", "", "i", true, true),
       MakeBusMember(209, "BPM", "", "i", true, true),          MakeBusMember(210, "Genre", "", "s", true, true),
       MakeBusMember(211, "Album", "", "s", true, true),        MakeBusMember(212, "RecordingYear", "", "i", true, true),
       MakeBusMember(213, "ReleaseYear", "", "i", true, true),  MakeBusMember(214, "Popularity", "", "i", true, true),
       MakeBusMember(215, "Situation", "", "s", true, true),    MakeBusMember(216, "Mood", "", "s", true, true),
       MakeBusMember(217, "ToXML", "", "Result:s"),             MakeBusMember(218, "Publisher", "", "s", true, true),
       MakeBusMember(219, "FormatString", "", "s", true, true)}};
  return iface;
}

// Copies values and keeps no link to the entry, so the object stays usable after the queue changes
// or the entry is removed.
void TKVXActivePlaylistTrack::Fill(int AIndex, const TPLSEntryItem &AEntry)
{
  FIndex = AIndex;
  FArtist = AEntry.Artist;
  FTitle = AEntry.Title;
  FLength = int(AEntry.Length);
  FDatabaseID = AEntry.DatabaseID;
  FFilename = AEntry.Filename;
  FRating = AEntry.Rating;
  // The interface carries this as a number in the COM manner, where true is -1. A caller should
  // test for non-zero, not for 1.
  FExists = AEntry.Exists ? -1 : 0;
  FBPM = AEntry.BPM;
  FGenre = AEntry.Genre;
  FAlbum = AEntry.Album;
  FRecYear = AEntry.RecordingYear;
  FRelyear = AEntry.ReleaseYear;
  FPopularity = AEntry.Popularity;
  FSituation = AEntry.Situation;
  FMood = AEntry.Mood;
}

namespace {

// The entry's fields by dispatch id, for reading and writing alike.
std::variant<int *, QString *> Field(TKVXActivePlaylistTrack &A, int ADispID)
{
  // Returning a pointer to the field lets Invoke and Write share one mapping; the variant tells
  // whether it is a number or a text. The pointers lead into A and are valid only as long as it
  // lives. Any id not listed ends at FFormatString, so a new property needs its own case here as
  // well as its line in the table.
  switch (ADispID) {
  case 201: return &A.FIndex;
  case 202: return &A.FArtist;
  case 203: return &A.FTitle;
  case 204: return &A.FLength;
  case 205: return &A.FDatabaseID;
  case 206: return &A.FFilename;
  case 207: return &A.FRating;
  case 208: return &A.FExists;
  case 209: return &A.FBPM;
  case 210: return &A.FGenre;
  case 211: return &A.FAlbum;
  case 212: return &A.FRecYear;
  case 213: return &A.FRelyear;
  case 214: return &A.FPopularity;
  case 215: return &A.FSituation;
  case 216: return &A.FMood;
  case 218: return &A.FPublisher;
  default: return &A.FFormatString;
  }
}

} // namespace

QVariantList TKVXActivePlaylistTrack::Invoke(const TBusMember &AMember, const QVariantList &, const TAutomationCall &)
{
  // Must come before Field, which has no case for 217 and would answer with the format string.
  if (!AMember.Property)
    return One(QString()); // ToXML
  const auto field = Field(*this, AMember.DispID);
  // get_if gives the address of the int pointer held in the variant, hence the two stars to reach
  // the value.
  if (const auto number = std::get_if<int *>(&field))
    return One(**number);
  return One(*std::get<QString *>(field));
}

// Changes this object's copy only; the entry in the queue stays as it was. Text that is no number
// is stored as 0 in a number field, as toInt answers 0 for it.
void TKVXActivePlaylistTrack::Write(const TBusMember &AMember, const QVariant &AValue, const TAutomationCall &)
{
  const auto field = Field(*this, AMember.DispID);
  if (const auto number = std::get_if<int *>(&field))
    **number = AValue.toInt();
  else
    *std::get<QString *>(field) = AValue.toString();
}

std::unique_ptr<TKVXActivePlaylistTrack> ActivePlaylistTrack(TPLSDataModule &AQueue, int AIndex)
{
  // The range is tested before the entry is fetched: in a queue of 5, positions 0 to 4 pass and 5
  // fails. A null entry inside the range ends in the same failure.
  const TPLSEntryItem *entry =
      AIndex >= 0 && AIndex < AQueue.NowPlayingList().EntryCount() ? AQueue.NowPlayingList().GetEntry(AIndex) : nullptr;
  if (!entry)
    throw TAutomationFailure(QStringLiteral("List index out of bounds (%1)").arg(AIndex).toStdString());
  auto track = std::make_unique<TKVXActivePlaylistTrack>();
  track->Fill(AIndex, *entry);
  return track;
}

// ---- the queue

const TBusInterface &TKVXPlayQueueCOM::Interface() const
{
  // The out list of member 206 is a contract with Invoke, which must return nine values in just
  // this order and of these types.
  static const TBusInterface iface{
      QStringLiteral("org.tavrin.Tavrin7.KVXPlayQueueCOM"),
      {MakeBusMember(201, "GetCount", "", "Result:i"),
       MakeBusMember(202, "GetActiveIndex", "", "Result:i"),
       MakeBusMember(203, "GetTrack", "AIndex:i", "Result:o"),
       MakeBusMember(204, "GetNowPlayingPicture", "", "Result:s"),
       MakeBusMember(205, "PlayIndex", "AIndex:i", ""),
       MakeBusMember(206, "GetArtistInfoForActiveFile", "",
                     "AArtistID:i,ACountry:s,ABornName:s,AWebPage:s,ABiography:s,AIsArtist:i,AArtistName:s,"
                     "AFormed:s,ADisbanded:s"),
       MakeBusMember(207, "GetActiveArtistPicture", "", "Result:s"),
       MakeBusMember(208, "GetSuggestedTracks", "", "Result:s"),
       MakeBusMember(209, "GetActiveDatabaseID", "", "Result:i"),
       MakeBusMember(210, "GetFavouriteTracksFromArtist", "", "Result:s"),
       MakeBusMember(211, "GetDBFavouriteTracks", "", "Result:s")}};
  return iface;
}

// Tries the original picture, then the album picture, then a stock image, moving on when a path is
// empty or names no existing file. A caller therefore gets a path even when nothing plays.
QString TKVXPlayQueueCOM::GetNowPlayingPicture() const
{
  QString file;
  const TNowPlayingMetaData &data = TNowPlayingMetaDataManager::GetInstance().Data();
  if (data.DatabaseID != -1)
    if (TTavrinDataModule *db = FSources.DataOrNull()) {
      file = db->GetOriginalPictureForFile(data.ActiveFile, TDatabaseCommandHelper::MainConnection());
      if (file.isEmpty() || !QFileInfo(file).isFile())
        file = db->GetAlbumPicturePathByFilename(data.ActiveFile, TDatabaseCommandHelper::MainConnection());
    }
  // Tested again for two reasons: the album picture may be missing as well, and for a track
  // outside the library no lookup ran at all.
  if (file.isEmpty() || !QFileInfo(file).isFile())
    file = FSources.Skins() + QStringLiteral("Default/images/no-album.png");
  return file;
}

QVariantList TKVXPlayQueueCOM::Invoke(const TBusMember &AMember, const QVariantList &AArgs, const TAutomationCall &ACall)
{
  // Either pointer may be null, so the cases below test the one they use.
  TPLSDataModule *queue = FSources.QueueOrNull();
  TTavrinDataModule *db = FSources.DataOrNull();
  const int playing = PlayingTrackID();
  const QString genre = TNowPlayingMetaDataManager::GetInstance().Data().Genre;
  // The lists of the playing track, on the main thread's connection.
  const auto list = [&](const std::function<void(TAdoConnection &, QStringList &)> &AFill) {
    // Applies to all lists made here, so even the favourites of member 211, whose query takes no
    // track, are empty when no library track plays.
    if (playing == -1)
      return QString();
    // The lease is held until the lambda returns, so it covers the whole fill.
    TConnectionLease con = TDatabaseCommandHelper::UseConnection(TDatabaseCommandHelper::MainConnection());
    QStringList doc;
    AFill(*con, doc);
    // The line break stands between lines only: "a" and "b" give "a", CR LF, "b" with nothing
    // after it.
    return doc.join(QStringLiteral("\r\n"));
  };
  switch (AMember.DispID) {
  case 201: return One(queue ? queue->QueueEntryCount() : 0);
  case 202: return One(queue ? queue->QueueActiveIndex() : -1);
  case 203:
    // A count can be 0 and an index -1 without a queue, but there is no neutral entry object to
    // give, so this member fails instead.
    if (!queue)
      throw TAutomationFailure("There is no play queue");
    // value(0) gives an invalid variant when the argument is absent, which toInt turns into 0, so
    // the first entry is meant then.
    return One(ACall.Hand(ActivePlaylistTrack(*queue, AArgs.value(0).toInt())));
  case 204: return One(GetNowPlayingPicture());
  case 205:
    // A position outside the queue is ignored by PlayQueuePosition, whereas GetTrack fails for it.
    if (queue)
      PlayQueuePosition(*queue, AArgs.value(0).toInt());
    return {};
  case 206: {
    // The artist's facts come with the music information's artist data; its id and name are here now.
    const int artist = playing != -1 && db ? db->GetArtistIDForDetailItem(playing, TDatabaseCommandHelper::MainConnection()) : -1;
    TAdoConnection *con = TDatabaseCommandHelper::MainConnection();
    const QString name = artist != -1 && con ? GetArtistByID(*con, artist) : QString();
    // The id comes first, the artist flag is 0 in sixth place and the name is seventh. When no
    // library track plays, the id is -1 and the name is empty.
    return {artist, QString(), QString(), QString(), QString(), 0, name, QString(), QString()};
  }
  case 207: {
    // No library track gives an empty text, unlike GetNowPlayingPicture; the stock image below is
    // for a playing track whose artist or picture is not found.
    if (playing == -1)
      return One(QString());
    const int artist = db ? db->GetArtistIDForDetailItem(playing, TDatabaseCommandHelper::MainConnection()) : -1;
    QString file = artist != -1 && db ? db->GetArtistPictureFileName(artist, TDatabaseCommandHelper::MainConnection()) : QString();
    if (file.isEmpty() || !QFileInfo(file).isFile())
      file = FSources.Skins() + QStringLiteral("Default/images/no-artist.png");
    return One(file);
  }
  case 208:
    // Capturing by reference is fine because list runs the function before it returns.
    return One(list([&](TAdoConnection &ACon, QStringList &ADoc) {
      TExternalDataExtractor::GetSuggestedTracks(ACon, ADoc, playing, genre, kListTracks);
    }));
  case 209: return One(playing);
  case 210:
    return One(list([&](TAdoConnection &ACon, QStringList &ADoc) {
      TExternalDataExtractor::GetFavouriteTracks(ACon, ADoc, playing, kListTracks);
    }));
  default: // 211
    return One(list([](TAdoConnection &ACon, QStringList &ADoc) { TExternalDataExtractor::GetFavouriteUserTracks(ACon, ADoc); }));
  }
}

// ---- one playlist and the playlists

const TBusInterface &TKVXPlaylistCOM::Interface() const
{
  static const TBusInterface iface{QStringLiteral("org.tavrin.Tavrin7.KVXPlaylistCOM"),
                                   {MakeBusMember(201, "GetName", "", "Result:s"),
                                    MakeBusMember(202, "GetCount", "", "Result:i"),
                                    MakeBusMember(203, "GetID", "", "Result:i"),
                                    MakeBusMember(204, "GetComment", "", "Result:s"),
                                    MakeBusMember(205, "GetRating", "", "Result:i"),
                                    MakeBusMember(206, "GetLength", "", "Result:s")}};
  return iface;
}

QVariantList TKVXPlaylistCOM::Invoke(const TBusMember &AMember, const QVariantList &, const TAutomationCall &)
{
  // The values were copied when GetPlaylist made the object, so later edits to the playlist do not
  // show; the caller has to fetch a new object.
  switch (AMember.DispID) {
  case 201: return One(FName);
  case 202: return One(FCount);
  case 203: return One(FID);
  case 204: return One(FComment);
  case 205: return One(FRating);
  default: return One(FLength);
  }
}

const TBusInterface &TKVXPlaylistsCOM::Interface() const
{
  static const TBusInterface iface{QStringLiteral("org.tavrin.Tavrin7.KVXPlaylistsCOM"),
                                   {MakeBusMember(201, "GetCount", "", "Result:i"),
                                    MakeBusMember(202, "GetPlaylist", "AIndex:i", "Result:o"),
                                    MakeBusMember(203, "PlayPlaylist", "AID:i", "")}};
  return iface;
}

QVariantList TKVXPlaylistsCOM::Invoke(const TBusMember &AMember, const QVariantList &AArgs, const TAutomationCall &ACall)
{
  TPLSDataModule *queue = FSources.QueueOrNull();
  // Each of the three members needs the queue, so one test ahead of the switch serves them all.
  if (!queue)
    throw TAutomationFailure("There are no playlists");
  switch (AMember.DispID) {
  case 201:
    // Reads the playlists before counting them. GetPlaylist does not do this and indexes the list
    // as it was last read, so a caller should ask for the count first and then walk from 0 to
    // count - 1.
    queue->GetAllPlaylists();
    return One(queue->PlaylistCount());
  case 202: {
    const int index = AArgs.value(0).toInt();
    if (index < 0 || index >= queue->PlaylistCount())
      throw TAutomationFailure(QStringLiteral("List index out of bounds (%1)").arg(index).toStdString());
    const TPlaylistItem &item = queue->GetPlaylistItem(index);
    auto playlist = std::make_unique<TKVXPlaylistCOM>();
    playlist->FName = item.Name;
    playlist->FComment = item.Comment;
    playlist->FID = item.ID;
    // Count, rating and length are not taken from the playlist item but asked for separately by
    // its id, once for each object made.
    const TPLSStatistics statistics = queue->GetStatisticsForPlaylist(item.ID);
    playlist->FCount = statistics.Count;
    playlist->FRating = statistics.Rating;
    playlist->FLength = statistics.LengthString;
    return One(ACall.Hand(std::move(playlist)));
  }
  default: {
    // The session's setting is read at each call, so a change applies to the next playlist played.
    // Whether entries were put is not reported back: an id that adds nothing ends without a
    // failure.
    const bool clear = TTavrinSession::GetInstance()->ClearPlaylistBeforePlay();
    QueuePlaylist(*queue, AArgs.value(0).toInt(), TRemoteQueueMode::Play, clear);
    return {};
  }
  }
}

void RegisterAutomationObjectClasses(TAutomationServer &AServer, const TAutomationSources &ASources)
{
  // The sources are captured by copy, since the factory runs long after the caller's reference may
  // be gone; each object then gets a copy of its own.
  AServer.RegisterClass(QStringLiteral("CurrentTrack"), [ASources] { return std::make_unique<TCurrentTrack>(ASources); });
  // Made by name, an entry object holds just its defaults, such as index -1 and database id -1.
  // Filled ones come from the queue's GetTrack, and in the same way filled playlists come from
  // GetPlaylist.
  AServer.RegisterClass(QStringLiteral("KVXActivePlaylistTrack"),
                        [] { return std::make_unique<TKVXActivePlaylistTrack>(); });
  AServer.RegisterClass(QStringLiteral("KVXPlayQueueCOM"),
                        [ASources] { return std::make_unique<TKVXPlayQueueCOM>(ASources); });
  AServer.RegisterClass(QStringLiteral("KVXPlaylistsCOM"),
                        [ASources] { return std::make_unique<TKVXPlaylistsCOM>(ASources); });
  AServer.RegisterClass(QStringLiteral("KVXPlaylistCOM"), [] { return std::make_unique<TKVXPlaylistCOM>(); });
}

} // namespace tavrin
