#include "services/remote/web/WebServiceRecords.h"

#include "foundation/QWJXMLHelper.h"
#include "services/player/AbstractPlayer.h"
#include "services/playlists/NowPlayingList.h"

namespace tavrin {

using X = TQWJXMLHelper;

int TWSGeneralHelper::GetFileTypeFromExt(const QString &AExtension)
{
  struct TType
  {
    const char *Extension;
    int Number;
  };
  static const TType types[] = {{".mp3", 0}, {".fla", 1}, {".flac", 1}, {".wma", 2}, {".wav", 3},
                                {".wv", 4},  {".wvc", 4}, {".mp4", 5},  {".m4a", 5}, {".m4b", 5},
                                {".mpc", 6}, {".ogg", 7}};
  const QString lower = AExtension.toLower();
  for (const TType &t : types)
    if (lower == QLatin1String(t.Extension))
      return t.Number;
  return 255;
}

QStringList TWSPlayerCommand::ToXML(bool AValue3IsCDATA) const
{
  QStringList lines{QStringLiteral("<player-command>")};
  X::AddStringToList(lines, QStringLiteral("command"), false, CommandName);
  X::AddIntToList(lines, QStringLiteral("value"), Value);
  X::AddIntToList(lines, QStringLiteral("value2"), Value2);
  if (AValue3IsCDATA)
    X::AddStringToListNoPreserve(lines, QStringLiteral("value3"), Value3);
  else
    X::AddStringToList(lines, QStringLiteral("value3"), false, Value3);
  lines.append(QStringLiteral("</player-command>"));
  return lines;
}

void TWSPlayerState::Populate(const TAbstractPlayer &APlayer, int ARating)
{
  State = APlayer.PlayerState();
  Position = State == psStopped ? 0 : APlayer.Position();
  Volume = APlayer.Volume();
  Filename = APlayer.ActiveFile();
  Rating = ARating;
  ActiveSubtrack = APlayer.PlayingSubtrack() ? APlayer.CurrentSubtrack() : -1;
}

QStringList TWSPlayerState::ToXML() const
{
  QStringList lines{QStringLiteral("<player-state>")};
  X::AddIntToList(lines, QStringLiteral("position"), Position);
  X::AddIntToList(lines, QStringLiteral("volume"), Volume);
  X::AddStringToList(lines, QStringLiteral("filename"), false, Filename);
  X::AddIntToList(lines, QStringLiteral("state"), State);
  X::AddIntToList(lines, QStringLiteral("rating"), Rating);
  X::AddIntToList(lines, QStringLiteral("subtrack"), ActiveSubtrack);
  lines.append(QStringLiteral("</player-state>"));
  return lines;
}

QStringList TWSPlayQueueTrackLight::ToXML() const
{
  QStringList lines{QStringLiteral("<track>")};
  X::AddStringToList(lines, QStringLiteral("artist"), false, Artist);
  X::AddStringToList(lines, QStringLiteral("title"), false, Title);
  X::AddIntToList(lines, QStringLiteral("index"), Index);
  X::AddIntToList(lines, QStringLiteral("length"), Length);
  X::AddIntToList(lines, QStringLiteral("rating"), Rating);
  X::AddIntToList(lines, QStringLiteral("id"), DatabaseID);
  X::AddStringToList(lines, QStringLiteral("album"), false, Album);
  X::AddBoolToList(lines, QStringLiteral("is-favourite"), IsFavourite);
  X::AddIntToList(lines, QStringLiteral("file-format"), FileFormat);
  X::AddIntToList(lines, QStringLiteral("cd"), CurrentCD);
  X::AddIntToList(lines, QStringLiteral("current-track"), CurrentTrack);
  X::AddIntToList(lines, QStringLiteral("total-tracks"), TotalTracks);
  lines.append(QStringLiteral("</track>"));
  return lines;
}

void TWSPlayQueueTracks::PopulateFromPlayQueue(const TNowPlayingList &AQueue, const QSet<int> &AFavourites)
{
  Tracks.clear();
  for (int i = 0; i < AQueue.EntryCount(); ++i) {
    const TPLSEntryItem *entry = AQueue.GetEntry(i);
    if (!entry)
      continue;
    TWSPlayQueueTrackLight track;
    track.Artist = entry->Artist;
    track.Title = entry->Title;
    track.Index = i;
    track.Length = int(entry->Length);
    track.Rating = entry->Rating;
    track.DatabaseID = entry->DatabaseID;
    track.Album = entry->Album;
    track.IsFavourite = AFavourites.contains(entry->DatabaseID);
    Tracks.append(track);
  }
}

QStringList TWSPlayQueueTracks::ToXML() const
{
  QStringList lines{QStringLiteral("<tracks>")};
  for (const TWSPlayQueueTrackLight &track : Tracks)
    lines += track.ToXML();
  lines.append(QStringLiteral("</tracks>"));
  return lines;
}

} // namespace tavrin
