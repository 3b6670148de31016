/*
 * Runs one web service command and describes the reply as a TWebCommandResult: a status, a
 * document, a file to stream or work to do later. Run first refuses the queueing commands party
 * mode forbids, then offers the command to the player, queue, database, stream and version
 * handlers in turn. Each fills the result and returns true for its own commands, and returns false
 * for the rest without touching it. The player, the queue and the data module come from the
 * sources and may be null, so the handlers test them before use.
 */
#include "services/remote/web/WebServiceCommands.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseConnection.h"
#include "database/Favourites.h"
#include "database/TavrinDataModule.h"
#include "foundation/IntegerList.h"
#include "foundation/SmallRoutines.h"
#include "platform/ado/AdoConnection.h"
#include "platform/fileio/FileReplacer.h"
#include "services/player/AbstractPlayer.h"
#include "services/player/NowPlayingMetaDataManager.h"
#include "services/playlists/NowPlayingList.h"
#include "services/playlists/PLSDataModule.h"
#include "services/query/SQLSearchManager.h"
#include "services/remote/RemoteQueue.h"
#include "services/remote/web/WebServerCommandHandler.h"
#include "services/remote/web/WebServiceRecords.h"
#include "services/remote/web/WebServiceTranscoder.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QUuid>

#include <algorithm>

namespace tavrin {

namespace {

TWebCommandResult Status(int AStatus)
{
  TWebCommandResult r;
  r.Status = AStatus;
  return r;
}

TWebCommandResult Lines(const QStringList &ALines)
{
  TWebCommandResult r;
  r.Document = TWebServerCommandHandler::GetDataDoc(ALines);
  return r;
}

// A document the data module wrote whole, or the 200 status when it wrote nothing.
TWebCommandResult DocumentOr200(const QString &ADocument)
{
  TWebCommandResult r;
  r.Document = ADocument.toUtf8();
  return r;
}

// The gate for the files the stream commands send: a folder, a missing file, an unreadable one and
// an empty name all become 404, so callers may pass an empty name for "nothing found".
TWebCommandResult StreamOf(const QString &AFile)
{
  const QFileInfo info(AFile);
  if (AFile.isEmpty() || !info.isFile() || !info.isReadable())
    return Status(404);
  TWebCommandResult r;
  r.File = AFile;
  return r;
}

// A picture of the program's skin, for a request whose picture is missing.
QString SkinPicture(const char *AName)
{
  return QDir(Glo()->GetMiBSkinsTemplatePath()).filePath(QStringLiteral("Default/images/") + QLatin1String(AName));
}

// The picture rescaled to AWidth by AHeight on black, its aspect kept, as a JPEG file in AFolder; the file stays
// empty for a picture too small or too large to read (at most 4,194,303 pixels, its size read before its pixels).
// The asked size is kept to what a screen shows.
QString RescaledPicture(const QString &APicture, int AWidth, int AHeight, const QString &AFolder, int AQuality)
{
  constexpr qint64 KMaxPixels = 4194303;
  constexpr int KMaxSide = 4096;
  QDir().mkpath(AFolder);
  // A random name per call, so two requests for the same picture do not write over each other's
  // copy.
  const QString out = QDir(AFolder).filePath(QStringLiteral("wspic-%1.jpg").arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
  QFile file(out);
  // Creates the empty file first, so each later early return still names a file that exists: it is
  // streamed with no content and marked for removal like a finished one. When it cannot be
  // created, the empty name leads to 404.
  if (!file.open(QIODevice::WriteOnly))
    return QString();
  file.close();
  QImageReader reader(APicture);
  const QSize size = reader.size();
  // Multiplied in 64 bits, since 100000 by 100000 overflows an int; 2048 by 2048 gives 4194304 and
  // is already one pixel over the limit.
  const qint64 pixels = qint64(size.width()) * size.height();
  if (!size.isValid() || pixels <= 24 || pixels > KMaxPixels)
    return out;
  const QImage picture = reader.read();
  if (picture.isNull())
    return out;
  // Both sides must be above zero, which the caller checks; a null image could not be painted on.
  // A width of 10000 becomes 4096 without changing the height, and the picture is then fitted into
  // that canvas.
  QImage canvas(std::min(AWidth, KMaxSide), std::min(AHeight, KMaxSide), QImage::Format_RGB32);
  canvas.fill(Qt::black);
  const QImage scaled = picture.scaled(canvas.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
  QPainter painter(&canvas);
  // Centres the picture, leaving black bars where the shapes differ: a 1000 by 500 picture asked
  // at 200 by 200 is scaled to 200 by 100 and drawn at 0, 50.
  painter.drawImage((canvas.width() - scaled.width()) / 2, (canvas.height() - scaled.height()) / 2, scaled);
  painter.end();
  canvas.save(out, "JPEG", AQuality);
  return out;
}

// The album's picture as the library stores it, written to its picture file when that file is gone: only an
// absolute name in a folder that exists, and never over a file.
void WriteStoredAlbumPicture(TAdoConnection &AConnection, int AAlbumID, const QString &AFile)
{
  if (AAlbumID < 0 || !AFile.startsWith(QLatin1Char('/')) || !QFileInfo(QFileInfo(AFile).path()).isDir())
    return;
  const QByteArray stored =
    AConnection.Scalar(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE Album_ID = ?"), {AAlbumID}).toByteArray();
  if (stored.isEmpty())
    return;
  try {
    CreateFileContent(AFile, stored);
  } catch (const std::exception &) {
    // Not written: the reply falls back to the skin's picture.
  }
}

} // namespace

// The transcoder is held by a shared pointer because a deferred transcoding keeps its own
// reference to it.
TWebServiceCommands::TWebServiceCommands(TWebServiceSources ASources)
  : FSources(std::move(ASources)), FTranscoder(std::make_shared<TWebServiceTranscoder>())
{
}

TWebServiceCommands::~TWebServiceCommands() = default;

TTavrinSession &TWebServiceCommands::Session() const
{
  return FSources.Session ? *FSources.Session : *TTavrinSession::GetInstance();
}

IWebServiceActions &TWebServiceCommands::Actions() const
{
  // The base class's empty actions stand in when none are registered: the handlers need no null
  // check, and next and previous report themselves disabled.
  static IWebServiceActions none;
  return FSources.Actions ? *FSources.Actions : none;
}

// Asked anew on each use, and null both when no source was given and when the source has nothing
// to give, so callers test the result.
TAbstractPlayer *TWebServiceCommands::Player() const { return FSources.Player ? FSources.Player() : nullptr; }
TPLSDataModule *TWebServiceCommands::Queue() const { return FSources.Queue ? FSources.Queue() : nullptr; }
TTavrinDataModule *TWebServiceCommands::Data() const { return FSources.Data ? FSources.Data() : nullptr; }

// ACommand must come in lower case, since the comparisons here and in the handlers are exact:
// "player.getVolume" as a client may write it would end in the 404.
TWebCommandResult TWebServiceCommands::Run(const QString &ACommand, const TWebServiceParams &AParams)
{
  // Queueing a track asks the action list whether commands are allowed now; in party mode its answer would be a
  // password dialog on the desktop, which no remote user can answer: refused, with no body.
  static const QStringList guarded{QStringLiteral("player.playdatabaseitem"), QStringLiteral("player.enqueuenext"),
                                   QStringLiteral("player.enqueuelast")};
  if (guarded.contains(ACommand) && Session().PartyModeActive()) {
    TWebCommandResult refused;
    refused.NoBody = true;
    return refused;
  }
  TWebCommandResult result;
  // The || stops at the first handler that takes the command, so if two handlers knew the same
  // name, the earlier one would win.
  if (RunPlayer(ACommand, AParams, result) || RunQueue(ACommand, AParams, result) ||
      RunDatabase(ACommand, AParams, result) || RunStream(ACommand, AParams, result) || RunVersion(ACommand, result))
    return result;
  return Status(404); // a command this program does not answer yet
}

bool TWebServiceCommands::RunPlayer(const QString &ACommand, const TWebServiceParams &AParams, TWebCommandResult &AResult)
{
  IWebServiceActions &actions = Actions();
  TAbstractPlayer *player = Player();
  const TNowPlayingMetaData &playing = TNowPlayingMetaDataManager::GetInstance().Data();
  if (ACommand == QLatin1String("player.play")) {
    // Works as a toggle: the play command pauses when something is playing.
    if (player && player->IsPlaying())
      actions.Pause();
    else
      actions.Play();
    AResult = Status(200);
  } else if (ACommand == QLatin1String("player.pause")) {
    actions.Pause();
    AResult = Status(200);
  } else if (ACommand == QLatin1String("player.stop")) {
    actions.Stop();
    AResult = Status(200);
  } else if (ACommand == QLatin1String("player.next") || ACommand == QLatin1String("player.previous")) {
    const bool next = ACommand == QLatin1String("player.next");
    // Asks whether the action is enabled first: a disabled one is not run and the client gets 204.
    if (!(next ? actions.NextEnabled() : actions.PreviousEnabled())) {
      AResult = Status(204);
    } else {
      next ? actions.Next() : actions.Previous();
      AResult = Status(200);
    }
  } else if (ACommand == QLatin1String("player.getvolume")) {
    AResult = Lines(TWSPlayerCommand{QStringLiteral("volume"), player ? player->Volume() : 0}.ToXML());
  } else if (ACommand == QLatin1String("player.setvolume")) {
    // A missing or malformed volume is -1 and gets 204 without touching the player; 300 is set as
    // 255.
    const int volume = TWebServiceParams::Number(AParams.Volume);
    if (volume < 0) {
      AResult = Status(204);
    } else {
      if (player)
        player->SetVolume(std::min(volume, 255)); // the player's scale ends at 255
      // Sent after the player has its new volume, so a listener that reads it back does not get
      // the old one; it is sent without a player too.
      ApplicationEventManager().CastNotification(heVolumeChanged);
      AResult = Status(200);
    }
  } else if (ACommand == QLatin1String("player.getposition")) {
    AResult = Lines(TWSPlayerCommand{QStringLiteral("position"), player ? player->Position() : 0}.ToXML());
  } else if (ACommand == QLatin1String("player.setposition")) {
    const int position = TWebServiceParams::Number(AParams.Position);
    if (position < 0) {
      AResult = Status(204);
    } else {
      if (player)
        player->SetPosition(position);
      AResult = Status(200);
    }
  } else if (ACommand == QLatin1String("player.getstate")) {
    TWSPlayerState state;
    if (player)
      state.Populate(*player, playing.Rating);
    AResult = Lines(state.ToXML());
  } else if (ACommand == QLatin1String("player.getnowplayingdata")) {
    TWSPlayQueueTrack track;
    track.PopulateFromNowPlaying(playing);
    // Only a track with a library id, 0 or more, is looked up among the favourites; for anything
    // else the flag stays as populated.
    if (track.DatabaseID >= 0 && Queue()) {
      TIntegerList favourites;
      favourites::TrackIDs(Queue()->Connection(), favourites);
      track.IsFavourite = favourites.IndexOf(track.DatabaseID) >= 0;
    }
    AResult = Lines(track.ToNowPlayingXML(player));
  } else if (ACommand == QLatin1String("player.getsuggestedtracks")) {
    AResult = DocumentOr200(Data() ? Data()->GetSuggestedTracks(TWebServiceParams::Number(AParams.ID)) : QString());
  } else if (ACommand == QLatin1String("player.getfavouriteusertracks")) {
    AResult = DocumentOr200(Data() ? Data()->GetFavouriteUserTracks() : QString());
  } else {
    return false;
  }
  return true;
}

bool TWebServiceCommands::RunQueue(const QString &ACommand, const TWebServiceParams &AParams, TWebCommandResult &AResult)
{
  TPLSDataModule *queue = Queue();
  const int id = TWebServiceParams::Number(AParams.ID);
  const bool clearFirst = Session().ClearPlaylistBeforePlay();
  if (ACommand == QLatin1String("player.getplayqueue")) {
    TWSPlayQueueTracks tracks;
    if (queue) {
      TIntegerList favourites;
      favourites::TrackIDs(queue->Connection(), favourites);
      QSet<int> set;
      // Turned into a set once, so marking the favourites of a long queue needs no search through
      // the list for each entry.
      for (int i = 0; i < favourites.Count(); ++i)
        set.insert(favourites[i]);
      tracks.PopulateFromPlayQueue(queue->NowPlayingList(), set);
    }
    AResult = Lines(tracks.ToXML());
  } else if (ACommand == QLatin1String("player.getactiveindex")) {
    // An index of -1 is sent when there is no queue; the playing track's library id goes along as
    // the second value, so the client learns both in one call.
    AResult = Lines(TWSPlayerCommand{QStringLiteral("active-index"), queue ? queue->NowPlayingList().ActiveIndex() : -1,
                                     TNowPlayingMetaDataManager::GetInstance().Data().DatabaseID}
                      .ToXML());
  } else if (ACommand == QLatin1String("player.playfileatindex")) {
    const int index = TWebServiceParams::Number(AParams.Index);
    if (queue && index != -1)
      PlayQueuePosition(*queue, index);
    AResult = Status(200);
  } else if (ACommand == QLatin1String("player.clearplayqueue")) {
    if (queue)
      ClearQueue(*queue);
    AResult = Status(200);
  } else if (ACommand == QLatin1String("player.randomize")) {
    // The shuffle is left to whoever listens for the notification; the reply does not depend on a
    // result and is 200 in any case.
    BrowserEventManager().CastNotification(plRandomizePQ, QString());
    AResult = Status(200);
  } else if (ACommand == QLatin1String("player.removefromlist")) {
    // The entry is named by its position, as "player.getPlayQueue" numbers them.
    if (queue)
      RemoveQueuePosition(*queue, TWebServiceParams::Number(AParams.Index));
    AResult = Status(200);
  } else if (ACommand == QLatin1String("player.playdatabaseitem") || ACommand == QLatin1String("player.enqueuenext") ||
             ACommand == QLatin1String("player.enqueuelast")) {
    if (id == -1) {
      AResult = Status(204);
    } else {
      const TRemoteQueueMode mode = ACommand == QLatin1String("player.playdatabaseitem") ? TRemoteQueueMode::Play
                                    : ACommand == QLatin1String("player.enqueuenext")   ? TRemoteQueueMode::Next
                                                                                        : TRemoteQueueMode::Last;
      if (queue)
        QueueLibraryTrack(*queue, id, mode, clearFirst);
      AResult = Status(200);
    }
  } else if (ACommand == QLatin1String("player.enqueuealbum") || ACommand == QLatin1String("player.playalbum")) {
    if (id == -1) {
      AResult = Status(204);
    } else {
      if (queue && Data()) {
        // With the flag the id is the album's own; without it the id is a track's and its album is
        // looked up first.
        const int album = TWebServiceParams::Flag(AParams.IsAlbum)
                            ? id
                            : Data()->GetAlbumIDForDetailItem(id, &queue->Connection(), false);
        QList<int> tracks;
        // Disc and track number give the playing order; the file name and the id settle ties, so
        // tracks without numbers come in the same order each time. The ids are collected before
        // the queue changes.
        for (auto rows = queue->Connection().Query(
               QStringLiteral("SELECT detail_id FROM tblDetail WHERE album_id = ? ORDER BY current_cd, current_track, "
                              "filename, detail_id"),
               {album});
             !rows->Eof(); rows->MoveNext())
          tracks.append(rows->Field(0).toInt());
        const bool play = ACommand == QLatin1String("player.playalbum");
        // Only player.playAlbum may ask for the queue to be cleared, and only when the session is
        // set so; enqueueing passes false whatever the setting.
        QueueLibraryTracks(*queue, tracks, play ? TRemoteQueueMode::Play : TRemoteQueueMode::Last, play && clearFirst);
      }
      AResult = Status(200);
    }
  } else if (ACommand == QLatin1String("playlists.getplaylists")) {
    TWSPlaylists playlists;
    if (queue)
      playlists.Populate(*queue);
    AResult = Lines(playlists.ToXML());
  } else if (ACommand == QLatin1String("playlists.enqueueplaylist")) {
    if (queue && id != -1)
      QueuePlaylist(*queue, id, TRemoteQueueMode::Last, false);
    AResult = Status(204);
  } else if (ACommand == QLatin1String("playlists.playplaylist")) {
    // 200 needs all three: a queue, an id and a true result from QueuePlaylist. The order of the
    // tests keeps a null queue from being dereferenced.
    AResult = Status(queue && id != -1 && QueuePlaylist(*queue, id, TRemoteQueueMode::Play, clearFirst) ? 200 : 204);
  } else if (ACommand == QLatin1String("playlists.getcontents")) {
    // Without an id or a queue there is no list to read, so a bare 200 goes out instead of a
    // document.
    if (queue && id != -1) {
      TWSPlayQueueTracks tracks;
      tracks.PopulateFromPlaylist(queue->Connection(), id);
      AResult = Lines(tracks.ToXML());
    } else {
      AResult = Status(200);
    }
  } else {
    return false;
  }
  return true;
}

bool TWebServiceCommands::RunDatabase(const QString &ACommand, const TWebServiceParams &AParams,
                                      TWebCommandResult &AResult)
{
  TPLSDataModule *queue = Queue();
  TTavrinDataModule *data = Data();
  const int id = TWebServiceParams::Number(AParams.ID);
  if (ACommand == QLatin1String("database.posttoas")) {
    AResult = Status(200); // scrobbling from outside comes with the Last.fm services
    return true;
  }
  // Below this block queue is dereferenced without a test, so each command handled further down
  // has to be in the list. A name left out would return false here and end as 404 instead of 204.
  // The stream commands are not in it: returning false passes them on to RunStream, which tests
  // for a null queue itself.
  if (!queue) {
    static const QStringList needing{
      QStringLiteral("database.search"),        QStringLiteral("database.getinformationforitem"),
      QStringLiteral("database.getsubtrack"),   QStringLiteral("database.rateitem"),
      QStringLiteral("database.setfavourite"),  QStringLiteral("database.getalbumtracks"),
      QStringLiteral("database.getsubtracksforparent"), QStringLiteral("database.getlyrics"),
      QStringLiteral("database.getalbum"),
      QStringLiteral("player.getsubtracks"), QStringLiteral("player.getartistinformation"),
      QStringLiteral("database.getartistinformation")};
    if (!needing.contains(ACommand))
      return false;
    AResult = Status(204);
    return true;
  }
  TAdoConnection &connection = queue->Connection();
  if (ACommand == QLatin1String("database.search")) {
    const TSQLSearchType type = TSQLSearchManager::GetSearchType(AParams.SearchType, true);
    // The condition carries its values apart from the SQL text, and both go on together to the
    // query. The callback turns an artist's name into an id on this connection when the search
    // asks for one.
    const TSQLCondition where =
      TSQLSearchManager::GetSQLQuery(TDatabaseConnection::ConnectionType(), type, AParams.SearchArg, sslaUndefined,
                                     TWebServiceParams::Flag(AParams.ExactMatches), [&](const QString &AArtist) {
                                       return TTavrinDataModule::GetArtistIDByArtist(connection, AArtist);
                                     });
    TWSPlayQueueTracks tracks;
    // An empty condition runs no query; the client gets an empty list, not the whole library.
    if (!where.IsEmpty())
      tracks.PopulateFromCondition(connection, where.SQL, where.Values);
    AResult = Lines(tracks.ToXML());
  } else if (ACommand == QLatin1String("database.getinformationforitem")) {
    TWSPlayQueueTrack track;
    track.PopulateFromID(connection, id);
    AResult = Lines(track.ToNowPlayingXML(Player()));
  } else if (ACommand == QLatin1String("database.getsubtrack")) {
    TWSPlayQueueTrack track;
    // A missing index is read as -1 and raised to 0.
    track.PopulateSubtrackInfoFromID(connection, id, std::max(0, TWebServiceParams::Number(AParams.Index)));
    AResult = Lines(track.ToNowPlayingXML(Player()));
  } else if (ACommand == QLatin1String("database.rateitem")) {
    if (id == -1) {
      AResult = Status(204);
    } else {
      // Kept to 0..10 before it is narrowed to uint8_t: 15 becomes 10, and a missing rating, read
      // as -1, becomes 0 instead of 255.
      const int stars = std::clamp(TWebServiceParams::Number(AParams.Rating), 0, 10);
      const QString file = data ? data->GetFilenameByDetailID(id) : QString();
      Actions().RateTracks({{file, id}}, TQWJClassHelper::UpsizeRating(uint8_t(stars)));
      AResult = Status(200);
    }
  } else if (ACommand == QLatin1String("database.setfavourite")) {
    if (id != -1) {
      TIntegerList ids;
      ids.Add(id);
      SetFavourites(connection, favourites::TKind::Track, ids, TWebServiceParams::Flag(AParams.Favourite));
    }
    AResult = Status(200);
  } else if (ACommand == QLatin1String("database.getalbum")) {
    TWSAlbumInformation album;
    const int albumID = TWebServiceParams::Flag(AParams.IsAlbum) || !data
                          ? id
                          : data->GetAlbumIDForDetailItem(id, &connection, false);
    if (albumID >= 0)
      album.PopulateFromID(connection, albumID);
    AResult = Lines(album.ToXML());
  } else if (ACommand == QLatin1String("database.getalbumtracks")) {
    if (id == -1) {
      AResult = Status(200);
    } else {
      const int album = TWebServiceParams::Flag(AParams.IsAlbum) || !data
                          ? id
                          : data->GetAlbumIDForDetailItem(id, &connection, false);
      TWSPlayQueueTracks tracks;
      tracks.PopulateFromAlbum(connection, album);
      AResult = Lines(tracks.ToXML());
    }
  } else if (ACommand == QLatin1String("database.getsubtracksforparent") ||
             ACommand == QLatin1String("player.getsubtracks")) {
    // The player command ignores the id sent and lists the subtracks of what plays; when that has
    // no library id the parent is negative and the reply a bare 200.
    const int parent = ACommand == QLatin1String("player.getsubtracks")
                         ? TNowPlayingMetaDataManager::GetInstance().Data().DatabaseID
                         : id;
    if (parent < 0) {
      AResult = Status(200);
    } else {
      TWSPlayQueueTracks tracks;
      tracks.PopulateSubtracks(connection, parent);
      AResult = Lines(tracks.ToXML());
    }
  } else if (ACommand == QLatin1String("player.getartistinformation") ||
             ACommand == QLatin1String("database.getartistinformation")) {
    // Without an id, the artist of what plays; a track's id names its artist (a track without one gives an empty
    // record, not the playing artist's).
    int artist = id;
    if (id == -1)
      artist = PlayingArtist(connection);
    else if (!TWebServiceParams::Flag(AParams.IsArtist))
      artist = data ? data->GetArtistIDForDetailItem(id, &connection) : -1;
    TWSArtistInformation information;
    information.Populate(connection, artist, FSources.ArtistFacts.get());
    AResult = Lines(information.ToXML());
  } else if (ACommand == QLatin1String("database.getlyrics")) {
    // Without an id the playing track is meant; if that has no library id either, Value3 stays
    // unset and the reply is still a document.
    const int track = id != -1 ? id : TNowPlayingMetaDataManager::GetInstance().Data().DatabaseID;
    TWSPlayerCommand command{QStringLiteral("kvxver"), -1, -1};
    if (track >= 0 && data)
      command.Value3 = data->GetLyrics(track, false);
    AResult = Lines(command.ToXML(true));
  } else {
    return false;
  }
  return true;
}

bool TWebServiceCommands::RunStream(const QString &ACommand, const TWebServiceParams &AParams, TWebCommandResult &AResult)
{
  TTavrinDataModule *data = Data();
  TPLSDataModule *queue = Queue();
  if (ACommand == QLatin1String("database.getstream")) {
    const int id = TWebServiceParams::Number(AParams.ID);
    AResult = StreamOf(data && id >= 0 ? data->GetFilenameByDetailID(id) : QString());
  } else if (ACommand == QLatin1String("database.getstreamfromfile")) {
    // Only a file of the collection, named as the collection names it: the canonical path (every link resolved)
    // must be a track's file exactly, so neither a link nor another spelling reaches a file outside it.
    const QString canonical = QFileInfo(AParams.Filename).canonicalFilePath();
    bool allowed = false;
    if (!canonical.isEmpty() && data && queue) {
      const int id = data->GetDetailIDForFile(canonical, &queue->Connection());
      allowed = id >= 0 && data->GetFilenameByDetailID(id) == canonical;
    }
    // A transcoded copy the cache holds is streamed too.
    if (!allowed && !canonical.isEmpty())
      allowed = FTranscoder->IsCopy(canonical);
    AResult = allowed ? StreamOf(canonical) : Status(404);
  } else if (ACommand == QLatin1String("database.getpictureforitem") ||
             ACommand == QLatin1String("database.getpictureforalbum") ||
             ACommand == QLatin1String("player.getnowplayingpicture")) {
    QString picture;
    if (ACommand == QLatin1String("player.getnowplayingpicture")) {
      picture = data ? data->GetNowPlayingPicture() : QString();
    } else if (data && queue) {
      const int id = TWebServiceParams::Number(AParams.ID);
      const bool album = TWebServiceParams::Flag(AParams.IsAlbum);
      picture = album ? data->GetAlbumPicturePathByID(id, &queue->Connection())
                      : data->GetAlbumPicturePathByDetailID(id, &queue->Connection());
      // The library knows a picture path but its file is gone: the stored picture is written there
      // before the check below decides whether the skin's picture has to serve.
      if (!picture.isEmpty() && !QFileInfo::exists(picture))
        WriteStoredAlbumPicture(queue->Connection(),
                                album ? id : data->GetAlbumIDForDetailItem(id, &queue->Connection(), false), picture);
    }
    if (picture.isEmpty() || !QFileInfo(picture).isFile())
      picture = SkinPicture(TWebServiceParams::Flag(AParams.NowPlayingPicture) ? "no-albumx.png" : "no-album.png");
    // Both sides are needed for rescaling; a missing one is -1, and the picture then goes out in
    // its own size.
    const int width = TWebServiceParams::Number(AParams.Width), height = TWebServiceParams::Number(AParams.Height);
    if (width > 0 && height > 0) {
      const int quality = Glo()->Reg() ? Glo()->Reg()->DBE_ThumbnailQuality() : 90;
      const QString scaled = RescaledPicture(picture, width, height, FTranscoder->Folder(), quality);
      AResult = StreamOf(scaled);
      // Set only for the copy made for this request; the branch below streams the library's or the
      // skin's own file, which has to stay. When StreamOf refused, File is empty and there is
      // nothing to remove.
      AResult.RemoveFile = !AResult.File.isEmpty();
    } else {
      AResult = StreamOf(picture);
    }
  } else if (ACommand == QLatin1String("database.getartistpicture") ||
             ACommand == QLatin1String("player.getartistpicture")) {
    QString picture;
    // This command has no fallback: an empty name becomes 404, while the database command below
    // falls back to the skin's picture.
    if (ACommand == QLatin1String("player.getartistpicture")) {
      // Nothing when no library track plays.
      picture = data ? data->GetActiveArtistPicture() : QString();
    } else {
      int id = TWebServiceParams::Number(AParams.ID);
      // Turns a track's id into its artist's; the id is tested again afterwards because this
      // lookup may have replaced it.
      if (data && queue && id != -1 && !TWebServiceParams::Flag(AParams.IsArtist))
        id = data->GetArtistIDForDetailItem(id, &queue->Connection());
      if (data && queue && id != -1)
        picture = data->GetArtistPictureFileName(id, &queue->Connection());
      if (picture.isEmpty() || !QFileInfo(picture).isFile())
        picture = SkinPicture("no-artist.png");
    }
    AResult = StreamOf(picture);
  } else if (ACommand == QLatin1String("database.transcodefile") ||
             ACommand == QLatin1String("database.trackexistsincache")) {
    const int id = TWebServiceParams::Number(AParams.ID);
    const QString source = data && id >= 0 ? data->GetFilenameByDetailID(id) : QString();
    const QString format = AParams.TranscodingFormat.toLower();
    const int given = TWebServiceParams::Number(AParams.TranscodingQuality);
    // A missing quality, or a negative one, becomes 1; an explicit 0 is kept.
    const int quality = given < 0 ? 1 : given;
    auto reply = [](const QString &ACopy) {
      return Lines(TWSPlayerCommand{QStringLiteral("kvxver"), -1, -1, ACopy}.ToXML());
    };
    if (ACommand == QLatin1String("database.trackexistsincache")) {
      // Answers from the cache alone and starts no encoding: an empty copy name means there is
      // none.
      AResult = reply(source.isEmpty() ? QString() : FTranscoder->Cached(source, format, quality));
    } else if (source.isEmpty() || !QFileInfo(source).isFile() || !TWebServiceTranscoder::KnownFormat(format)) {
      AResult = Status(204); // nothing to encode, or no format to encode to
    } else if (const QString copy = FTranscoder->Cached(source, format, quality); !copy.isEmpty()) {
      AResult = reply(copy);
    } else {
      // The closure holds its own copies of the texts and a share in the transcoder, but neither
      // this object nor the data module, so it can run after the command has returned. Its reply
      // has the same form as the one for a cached copy.
      AResult.Deferred = [transcoder = FTranscoder, source, format, quality, reply] {
        return reply(transcoder->Transcode(source, format, quality));
      };
    }
  } else {
    return false;
  }
  return true;
}

// Finds the artist behind the playing track, or -1 when it has no library id or there is no data
// module. A playing subtrack's own artist goes before that of the whole file: in a mix by A whose
// current subtrack is by B, B is looked up; if the subtrack names nobody, A's id is returned.
int TWebServiceCommands::PlayingArtist(TAdoConnection &AConnection) const
{
  const TNowPlayingMetaData &playing = TNowPlayingMetaDataManager::GetInstance().Data();
  TTavrinDataModule *data = Data();
  if (playing.DatabaseID < 0 || !data)
    return -1;
  if (TAbstractPlayer *player = Player(); player && player->PlayingSubtrack()) {
    const QString artist = player->CPH().GetArtist(player->CurrentSubtrack());
    if (!artist.isEmpty())
      return TTavrinDataModule::GetArtistIDByArtist(AConnection, artist);
  }
  return data->GetArtistIDForDetailItem(playing.DatabaseID, &AConnection);
}

bool TWebServiceCommands::RunVersion(const QString &ACommand, TWebCommandResult &AResult)
{
  if (ACommand == QLatin1String("kvx.getver")) {
    AResult = Lines(TWSPlayerCommand{QStringLiteral("kvxver"), TAVRIN_VERSION_MAJOR}.ToXML());
  } else if (ACommand == QLatin1String("kvx.getbuildnumber")) {
    AResult = Lines(TWSPlayerCommand{QStringLiteral("kvxver"), GetAppBuildNumber()}.ToXML());
  } else if (ACommand == QLatin1String("kvx.ascredentialsok")) {
    // Reports whether a name and a password are both set, not whether Last.fm accepts them: 1 when
    // neither is empty, otherwise 0, in the second value after a -1.
    const bool set = !Session().LastFMUserName().isEmpty() && !Session().LastFMPassword().isEmpty();
    AResult = Lines(TWSPlayerCommand{QStringLiteral("kvxver"), -1, set ? 1 : 0}.ToXML());
  } else {
    return false;
  }
  return true;
}

} // namespace tavrin
