#pragma once

// The pages' controller is the shell's, so that the remote control can be it.
#include "shell/views/PageController.h"
