#pragma once

#include "services/player/AbstractPlayer.h"

namespace tavrin {

// A player with no engine: every command is accepted and does nothing; the state is psUndefined.
class TNullPlayer : public TAbstractPlayer
{
  Q_OBJECT

public:
  using TAbstractPlayer::TAbstractPlayer;
};

} // namespace tavrin
