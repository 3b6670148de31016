#pragma once
#include "tags/Reader.h"
