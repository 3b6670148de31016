#pragma once
#include "foundation/Text.h"
#include "base/Exception.h"
