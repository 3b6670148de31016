#pragma once
#include "shell/ViewContext.h"
#include "core/Settings.h"
