#pragma once

// The web service's commands: each reads the request's parameters and answers with a document, a status, a file
// to stream, or, refused, nothing at all. Main thread, one request at a time.

#include "services/remote/web/WebServiceActions.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace tavrin {

class TAbstractPlayer;
class TAdoConnection;
class TPLSDataModule;
class TTavrinDataModule;
class TTavrinSession;
class TWebServiceTranscoder;
class IWebArtistFacts;
struct TWebServiceParams;

// What the commands read and run.
struct TWebServiceSources
{
  std::function<TAbstractPlayer *()> Player;   // null or answering null: nothing plays
  std::function<TPLSDataModule *()> Queue;     // the play queue and playlists; null: none
  std::function<TTavrinDataModule *()> Data;   // the main data module; null: none
  std::shared_ptr<IWebServiceActions> Actions; // null: the default, which runs nothing
  std::shared_ptr<IWebArtistFacts> ArtistFacts; // the artists' own information; null: names and albums only
  TTavrinSession *Session = nullptr;           // null: the program's
};

struct TWebCommandResult
{
  QByteArray Document; // a whole reply document; empty: the status document of Status
  int Status = 200;
  QString File;        // a file to stream
  bool RemoveFile = false; // the file is ours, made for this reply: removed once sent
  bool NoBody = false; // refused: HTTP 200 with an empty body
  // Work the connection thread does once the main thread is free again (the transcoding waits there for its
  // job); its answer is the reply.
  std::function<TWebCommandResult()> Deferred;
};

class TWebServiceCommands
{
public:
  explicit TWebServiceCommands(TWebServiceSources ASources);
  ~TWebServiceCommands();

  // Runs a command of the known list (lower-cased). A command this program does not answer yet gives 404.
  TWebCommandResult Run(const QString &ACommand, const TWebServiceParams &AParams);
  TTavrinSession &Session() const;

private:
  bool RunPlayer(const QString &ACommand, const TWebServiceParams &AParams, TWebCommandResult &AResult);
  bool RunQueue(const QString &ACommand, const TWebServiceParams &AParams, TWebCommandResult &AResult);
  bool RunDatabase(const QString &ACommand, const TWebServiceParams &AParams, TWebCommandResult &AResult);
  bool RunStream(const QString &ACommand, const TWebServiceParams &AParams, TWebCommandResult &AResult);
  bool RunVersion(const QString &ACommand, TWebCommandResult &AResult);
  // The library artist of what plays: the playing subtrack's own artist, else the track's; -1 when no library
  // track plays or it has none.
  int PlayingArtist(TAdoConnection &AConnection) const;
  IWebServiceActions &Actions() const;
  TAbstractPlayer *Player() const;
  TPLSDataModule *Queue() const;
  TTavrinDataModule *Data() const;

  TWebServiceSources FSources;
  std::shared_ptr<TWebServiceTranscoder> FTranscoder;

public:
  TWebServiceTranscoder &Transcoder() const { return *FTranscoder; }
};

} // namespace tavrin
