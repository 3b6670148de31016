#pragma once

// What the web service's commands run of the action list: the transport actions and the rating path (tags, rows
// and views). The program registers the one it has; this default runs nothing and says that
// Next and Previous have nowhere to go. Main thread.

#include <QList>
#include <QPair>
#include <QString>

namespace tavrin {

class IWebServiceActions
{
public:
  virtual ~IWebServiceActions() = default;

  // The action list's play, pause and stop actions.
  virtual void Play() {}
  virtual void Pause() {}
  virtual void Stop() {}
  // Whether the next and previous actions are enabled, and the actions.
  virtual bool NextEnabled() const { return false; }
  virtual void Next() {}
  virtual bool PreviousEnabled() const { return false; }
  virtual void Previous() {}
  // Rates the tracks (file, detail id) with a stored rating (0..255), as the action list's rating does.
  virtual void RateTracks(const QList<QPair<QString, int>> &, int) {}
};

} // namespace tavrin
