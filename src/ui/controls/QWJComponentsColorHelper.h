#pragma once

// The background colours of the tag editor's field controls by state. The three marking colours are the
// user's settings; reading them needs no global object.

#include "ui/look/QWJGraphicHelper.h"

namespace tavrin {

class TQWJComponentsColorHelper
{
public:
  static TColor NORMAL_COLOR();
  static TColor DISABLED_COLOR();
  static TColor CHANGED_COLOR();
  static TColor FNT2_COLOR();
  static TColor LOCKED_COLOR();
};

} // namespace tavrin
