#pragma once
// A view reaches another view only through the shell: including it is a fault.
#include "musicinfo/ArtistEditor.h"
