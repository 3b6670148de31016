#pragma once
#include "viewkit/Menus.h"
