#pragma once
#include "core/Settings.h"
#include "base/Exception.h"
