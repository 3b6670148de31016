#pragma once

// What the web service reads from a request and the envelope of its replies: the parameters of the request being
// handled, the known command names, the MIME type of a streamed file and the status and data documents. Main
// thread (one request at a time).

#include "platform/http/HttpServer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tavrin {

// The parameters of one request, each the text the client sent (decoded once, as UTF-8); empty when the request
// did not give it.
struct TWebServiceParams
{
  QString Method, Volume, Position, ID, Index, SearchArg, SearchType, ExactMatches, Rating, Favourite, Width,
    Height, Filename, IsAlbum, IsArtist, TranscodingQuality, TranscodingFormat, TrackLength, Title, Artist, Album,
    NowPlayingPicture;

  // A number parameter: -1 when missing or not a whole number.
  static int Number(const QString &AValue);
  // A flag parameter: "yes" in any case.
  static bool Flag(const QString &AValue);
};

class TWebServerCommandHandler
{
public:
  static TWebServerCommandHandler &GetInstance();

  // Fills Params from the request's pairs, every parameter emptied first. Keys are compared ignoring case, values
  // are kept as sent; a key given twice keeps its last value; other keys are ignored.
  void ParseParams(const http::TPairs &APairs);
  const TWebServiceParams &Params() const { return FParams; }

  // Whether the name, in any case, is one of the service's commands.
  bool IsKnownCommand(const QString &AName) const;
  // The command names, lower-cased.
  const QStringList &KnownCommands() const { return FKnownCommands; }
  // Whether the command answers with a file instead of a document.
  static bool IsStreamCommand(const QString &ALowerName);

  // The MIME type of a file by its extension; "application/octet-stream" when none is known.
  static QByteArray GetMIMEType(const QString &AFilename);
  // The status document of a code, each line ended by CR LF.
  static QByteArray GetStatusOKDoc(int AStatus);
  // A data reply: the record's lines inside <kvx status="ok">, each line ended by CR LF.
  static QByteArray GetDataDoc(const QStringList &ALines);
  // The content type of both documents.
  static QByteArray XMLContentType() { return QByteArrayLiteral("text/xml; charset=utf-8"); }

private:
  TWebServerCommandHandler();

  QStringList FKnownCommands;
  TWebServiceParams FParams;
};

} // namespace tavrin
