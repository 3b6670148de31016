/*
 * Turns a request's key and value pairs into TWebServiceParams and builds the XML envelope around
 * the replies. One shared instance holds the known command names and the parameters of the current
 * request, so ParseParams has to run before Params is read, and the next request overwrites what
 * it returned. Number and flag parameters stay raw texts until Number or Flag reads them.
 */
#include "services/remote/web/WebServerCommandHandler.h"

#include "foundation/QWJXMLHelper.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace tavrin {

namespace {

// Written in mixed case and lower-cased once by the constructor; IsKnownCommand lowers its
// argument to match.
const char *const KCommands[] = {
  "player.play", "player.pause", "player.stop", "player.next", "player.previous", "player.getVolume",
  "player.setVolume", "player.getPosition", "player.setPosition", "player.getNowPlayingData",
  "player.getNowPlayingPicture", "player.getState", "player.getPlayQueue", "player.getActiveIndex",
  "player.playFileAtIndex", "player.getArtistInformation", "player.getArtistPicture", "player.getSuggestedTracks",
  "player.playDatabaseItem", "player.getFavouriteUserTracks", "player.enqueueAlbum", "player.playAlbum",
  "player.clearPlayQueue", "player.randomize", "player.getSubtracks", "player.removeFromList",
  "playlists.getPlaylists", "playlists.playPlaylist", "playlists.enqueuePlaylist", "playlists.getContents",
  "database.search", "player.enqueueNext", "player.enqueueLast", "database.getStream",
  "database.getInformationForItem", "database.getPictureForItem", "database.rateItem", "database.setFavourite",
  "database.transcodeFile", "database.getStreamFromFile", "database.getAlbum", "database.getPictureForAlbum",
  "database.getAlbumTracks", "database.trackExistsInCache", "database.getArtistPicture",
  "database.getArtistInformation", "database.getLyrics", "database.postToAS", "database.getSubtrack",
  "database.getSubtracksForParent", "kvx.getVer", "kvx.getBuildNumber", "kvx.asCredentialsOK"};

// These must be lower case, since IsStreamCommand compares exactly; each name needs an entry in
// KCommands too to count as known.
const char *const KStreamCommands[] = {"player.getnowplayingpicture", "player.getartistpicture",
                                       "database.getstream",          "database.getpictureforitem",
                                       "database.getstreamfromfile",  "database.getpictureforalbum",
                                       "database.getartistpicture"};

} // namespace

// Blanks around are dropped and the rest must be a number that fits an int: " 42 " gives 42, while
// "4.5", an empty text and "3000000000" give -1. A sent "-1" cannot be told from a missing value,
// and other negatives such as -5 come through, so callers check the range.
int TWebServiceParams::Number(const QString &AValue)
{
  bool ok = false;
  const int value = AValue.trimmed().toInt(&ok);
  return ok ? value : -1;
}

// "YES" and "yes" are true; "1", "true" and a missing value are false.
bool TWebServiceParams::Flag(const QString &AValue) { return AValue.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0; }

TWebServerCommandHandler &TWebServerCommandHandler::GetInstance()
{
  static TWebServerCommandHandler instance;
  return instance;
}

TWebServerCommandHandler::TWebServerCommandHandler()
{
  for (const char *name : KCommands)
    FKnownCommands.append(QString::fromLatin1(name).toLower());
}

void TWebServerCommandHandler::ParseParams(const http::TPairs &APairs)
{
  // Starts from empty fields, so that no parameter of the previous request carries over into this
  // one.
  FParams = TWebServiceParams();
  struct TKey
  {
    const char *Name;
    QString TWebServiceParams::*Field;
  };
  // The names must be lower case because the incoming key is lowered before the comparison; a new
  // parameter needs a field and a row here.
  static const TKey keys[] = {{"method", &TWebServiceParams::Method},
                              {"volume", &TWebServiceParams::Volume},
                              {"position", &TWebServiceParams::Position},
                              {"id", &TWebServiceParams::ID},
                              {"index", &TWebServiceParams::Index},
                              {"searcharg", &TWebServiceParams::SearchArg},
                              {"searchtype", &TWebServiceParams::SearchType},
                              {"exact", &TWebServiceParams::ExactMatches},
                              {"rating", &TWebServiceParams::Rating},
                              {"width", &TWebServiceParams::Width},
                              {"height", &TWebServiceParams::Height},
                              {"favourite", &TWebServiceParams::Favourite},
                              {"filename", &TWebServiceParams::Filename},
                              {"isalbum", &TWebServiceParams::IsAlbum},
                              {"isartist", &TWebServiceParams::IsArtist},
                              {"transcodeformat", &TWebServiceParams::TranscodingFormat},
                              {"transcodequality", &TWebServiceParams::TranscodingQuality},
                              {"artist", &TWebServiceParams::Artist},
                              {"album", &TWebServiceParams::Album},
                              {"title", &TWebServiceParams::Title},
                              {"length", &TWebServiceParams::TrackLength},
                              {"npp", &TWebServiceParams::NowPlayingPicture}};
  for (const auto &[key, value] : APairs) {
    const QByteArray lower = key.toLower();
    for (const TKey &k : keys)
      if (lower == k.Name) {
        FParams.*k.Field = QString::fromUtf8(value);
        break;
      }
  }
}

bool TWebServerCommandHandler::IsKnownCommand(const QString &AName) const
{
  return !AName.isEmpty() && FKnownCommands.contains(AName.toLower());
}

bool TWebServerCommandHandler::IsStreamCommand(const QString &ALowerName)
{
  for (const char *name : KStreamCommands)
    if (ALowerName == QLatin1String(name))
      return true;
  return false;
}

QByteArray TWebServerCommandHandler::GetMIMEType(const QString &AFilename)
{
  static const QMimeDatabase database;
  // A name without a suffix is answered here, because the database also knows some whole names,
  // such as Makefile, and would give those a type.
  const QString suffix = QFileInfo(AFilename).suffix();
  if (suffix.isEmpty())
    return QByteArrayLiteral("application/octet-stream");
  // Matches by name alone, without reading the contents; "song.mp3" gives audio/mpeg.
  const QMimeType type = database.mimeTypeForFile(AFilename, QMimeDatabase::MatchExtension);
  if (!type.isValid() || type.isDefault())
    return QByteArrayLiteral("application/octet-stream");
  return type.name().toLatin1();
}

// Any code can be given, not only 200; it becomes the status attribute of an otherwise empty
// envelope.
QByteArray TWebServerCommandHandler::GetStatusOKDoc(int AStatus)
{
  return (TQWJXMLHelper::GetXMLProcessingInstruction() + QStringLiteral("\r\n<kvx status=\"%1\">\r\n</kvx>\r\n").arg(AStatus))
    .toUtf8();
}

QByteArray TWebServerCommandHandler::GetDataDoc(const QStringList &ALines)
{
  QString text = TQWJXMLHelper::GetXMLProcessingInstruction() + QStringLiteral("\r\n<kvx status=\"ok\">\r\n");
  // The lines are markup already and go in unescaped: texts inside them have to be escaped when
  // the line is made.
  for (const QString &line : ALines)
    text += line + QStringLiteral("\r\n");
  text += QStringLiteral("</kvx>\r\n");
  return text.toUtf8();
}

} // namespace tavrin
