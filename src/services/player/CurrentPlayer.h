#pragma once

// The program's current player: the one its player manager made last, none while there is none. The
// composition root makes one and hands it to the player panel, whose manager keeps it up to date, and to
// whatever plays on the player or asks it. Main thread.

namespace tavrin {

class TAbstractPlayer;

class TCurrentPlayer
{
public:
  TAbstractPlayer *Player() const { return FPlayer; }
  // By the player manager, each time it makes or frees its player.
  void Set(TAbstractPlayer *APlayer) { FPlayer = APlayer; }

private:
  TAbstractPlayer *FPlayer = nullptr;
};

} // namespace tavrin
