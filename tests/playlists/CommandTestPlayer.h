// A player whose answers a test sets and which notes the calls it gets, for the player commands' tests.
#pragma once

#include "services/player/NullPlayer.h"

#include <QFileInfo>
#include <QStringList>

namespace tavrin::test {

// Play, PlayNoEnqueue, Pause and Stop each append a line to Calls and then change State, while the
// volume and position setters only store their value, so a test reads those from Vol and Pos.
class TCommandTestPlayer : public TNullPlayer
{
public:
  // Stored unchecked: Pos may exceed Len, and playing another file resets none of the three.
  int Vol = 100, Pos = 0, Len = 100;
  TPlayerState State = psStopped;
  QString File;
  QStringList Calls;
  bool IsSupported(const QString &) const override { return true; }
  int GetVolume() const override { return Vol; }
  void SetVolume(int AValue) override { Vol = AValue; }
  int GetPosition() const override { return Pos; }
  void SetPosition(int AValue) override { Pos = AValue; }
  int GetLength() const override { return Len; }
  TPlayerState GetPlayerState() const override { return State; }
  QString GetActiveFile() const override { return File; }
  void Play(const QString &AFilename) override
  {
    // Only the name is noted, so "/m/a.mp3" gives "play a.mp3"; File keeps the full path.
    Calls << QStringLiteral("play ") + QFileInfo(AFilename).fileName();
    File = AFilename;
    State = psPlaying;
  }
  void PlayNoEnqueue(const QString &AFilename) override
  {
    Calls << QStringLiteral("play now ") + QFileInfo(AFilename).fileName();
    File = AFilename;
    State = psPlaying;
  }
  void Pause() override
  {
    Calls << QStringLiteral("pause");
    // Toggles, so a second call resumes; from psStopped it also gives psPaused.
    State = State == psPaused ? psPlaying : psPaused;
  }
  void Stop() override
  {
    Calls << QStringLiteral("stop");
    // File stays set, so GetActiveFile still answers the last file played.
    State = psStopped;
  }
};

} // namespace tavrin::test
