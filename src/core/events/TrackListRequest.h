#pragma once

// What a browser hands the track lists with the events that choose their tracks: the music explorer with
// cbfMusicLibraryChange, the playlists with cbfPlaylistBrowserChange, the search with qbfExecuteSearch. The
// object cast with the event carries the request as properties of the names below (a view's own event object
// declares them, or takes them from WriteTo); the track lists read them with Read and nothing else of it.
//
//   "SQL"              the WHERE condition of the tracks (a TSQLCondition, or the program's own text)
//   "SubSQL"           the WHERE condition of subtrack rows added after them; the search names it "SubtrackSQL"
//   "Limiter"          a TQueryContentLimiter (none: no limit)
//   "ForceNoProgress"  the load shows no progress window
//   "PlaylistItem"     a playlist in its own order (false: a smart playlist)
//   "ForceCustomSQL"   "SQL" is the whole statement, not a condition
//   "NodeType"         the music explorer's kind of node (the play-history nodes list in the order played)

#include "core/global/Z9DataTypes.h"
#include "core/helpers/SQLCondition.h"

#include <QObject>

#include <memory>

namespace tavrin {

struct TTrackListRequest
{
  TSQLCondition SQL;
  TSQLCondition SubSQL;
  TQueryContentLimiter Limiter;
  bool ForceNoProgress = false;
  bool PlaylistItem = false;
  bool ForceCustomSQL = false;
  int NodeType = 0;

  // A property that is missing or of another type gives the default above.
  static TTrackListRequest Read(const QObject &AObject);
  void WriteTo(QObject &AObject) const;
  // An event object carrying the request, for a caster without an object of its own.
  std::unique_ptr<QObject> MakeObject() const;

  // A condition as an event value or property carries it: a TSQLCondition, or a text of the program's own.
  static TSQLCondition ConditionOf(const QVariant &AValue);
};

} // namespace tavrin
