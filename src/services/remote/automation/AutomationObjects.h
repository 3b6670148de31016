#pragma once

// The small objects other programs read the playing track, the play queue and the playlists through: the
// playing track (filled by Populate only), one queue entry (a copy of its values), the queue and the playlists
// (read anew on every call) and one playlist (a copy). None asks party mode's question.
//
//   auto track = std::make_unique<TCurrentTrack>(sources);   // empty texts and zeros until Populate

#include "services/remote/automation/AutomationServer.h"

namespace tavrin {

class TAbstractPlayer;
class TPLSDataModule;
class TPLSEntryItem;
class TTavrinDataModule;

// What the objects read; each may answer nullptr (the member then answers as when nothing plays).
struct TAutomationSources
{
  std::function<TPLSDataModule *()> Queue;
  std::function<TAbstractPlayer *()> Player;
  std::function<TTavrinDataModule *()> Data;
  // The private temporary folder and the active music-information skin's folder, each with "/"; by default the
  // program's.
  std::function<QString()> TempFolder;
  std::function<QString()> SkinFolder;

  TPLSDataModule *QueueOrNull() const { return Queue ? Queue() : nullptr; }
  TAbstractPlayer *PlayerOrNull() const { return Player ? Player() : nullptr; }
  TTavrinDataModule *DataOrNull() const { return Data ? Data() : nullptr; }
  QString Temp() const;
  QString Skin() const;
  // The skins' folder of the music information (the parent of the active skin's), with "/".
  QString Skins() const;
};

class TCurrentTrack : public TAutomationObject
{
public:
  explicit TCurrentTrack(TAutomationSources ASources) : FSources(std::move(ASources)) {}
  const TBusInterface &Interface() const override;
  QVariantList Invoke(const TBusMember &AMember, const QVariantList &AArgs, const TAutomationCall &ACall) override;

  void Populate();
  QString FArtist, FTitle, FAlbum, FImage;
  int FDuration = 0, FRating = 0;

private:
  int ActiveTrackID() const;
  TAutomationSources FSources;
};

class TKVXActivePlaylistTrack : public TAutomationObject
{
public:
  const TBusInterface &Interface() const override;
  QVariantList Invoke(const TBusMember &AMember, const QVariantList &AArgs, const TAutomationCall &ACall) override;
  void Write(const TBusMember &AMember, const QVariant &AValue, const TAutomationCall &ACall) override;

  // The entry at AIndex of the queue (as the entry maps itself onto the interface).
  void Fill(int AIndex, const TPLSEntryItem &AEntry);

  int FIndex = -1, FLength = 0, FDatabaseID = -1, FRating = 0, FExists = 0, FBPM = -1, FRecYear = 0, FRelyear = 0,
      FPopularity = 0;
  QString FArtist, FTitle, FFilename, FGenre, FAlbum, FMood, FSituation, FPublisher, FFormatString;
};

class TKVXPlayQueueCOM : public TAutomationObject
{
public:
  explicit TKVXPlayQueueCOM(TAutomationSources ASources) : FSources(std::move(ASources)) {}
  const TBusInterface &Interface() const override;
  QVariantList Invoke(const TBusMember &AMember, const QVariantList &AArgs, const TAutomationCall &ACall) override;

  QString GetNowPlayingPicture() const;
  TAutomationSources FSources;
};

class TKVXPlaylistCOM : public TAutomationObject
{
public:
  const TBusInterface &Interface() const override;
  QVariantList Invoke(const TBusMember &AMember, const QVariantList &AArgs, const TAutomationCall &ACall) override;

  QString FName, FComment, FLength;
  int FCount = 0, FID = 0, FRating = 0;
};

class TKVXPlaylistsCOM : public TAutomationObject
{
public:
  explicit TKVXPlaylistsCOM(TAutomationSources ASources) : FSources(std::move(ASources)) {}
  const TBusInterface &Interface() const override;
  QVariantList Invoke(const TBusMember &AMember, const QVariantList &AArgs, const TAutomationCall &ACall) override;
  TAutomationSources FSources;
};

// A new queue entry object for the entry at AIndex; a position outside the queue fails with the list's message.
std::unique_ptr<TKVXActivePlaylistTrack> ActivePlaylistTrack(TPLSDataModule &AQueue, int AIndex);

// The five classes on the server, each made anew per Create.
void RegisterAutomationObjectClasses(TAutomationServer &AServer, const TAutomationSources &ASources);

} // namespace tavrin
