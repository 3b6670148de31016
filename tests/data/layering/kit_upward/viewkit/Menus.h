#pragma once
// A kit file that reaches into a view it serves: a fault.
#include "browser/Frame.h"
#include "shell/ViewContext.h"
