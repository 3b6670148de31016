#pragma once

// The makers of the options dialog's control rows (SettingsControlTable.h): the shell's table and each
// subsystem's options pages write their rows with them.

#include "shell/options/SettingsControlTable.h"

#include <QByteArray>

#include <deque>
#include <vector>

namespace tavrin::settingsrows {

using R = TSettingsControlRow;
using K = TControlKind;

inline R Flag(int page, const char *group, const char *object, const char *caption, const char *setting)
{
  return R{page, group, object, caption, setting, K::Flag};
}

inline R Num(int page, const char *group, const char *object, const char *caption, const char *setting, int min, int max,
      const char *suffix = nullptr)
{
  R r{page, group, object, caption, setting, K::Number, min, max};
  r.Suffix = suffix;
  return r;
}

inline R Choice(int page, const char *group, const char *caption, const char *setting, std::vector<TControlChoice> choices,
         int fallback = -1)
{
  R r{page, group, choices.front().Object, caption, setting, K::Choice};
  r.Choices = std::move(choices);
  r.Fallback = fallback;
  return r;
}

inline R List(int page, const char *group, const char *object, const char *caption, const char *setting,
       std::vector<TControlChoice> choices, int fallback = -1)
{
  R r{page, group, object, caption, setting, K::List};
  r.Choices = std::move(choices);
  r.Fallback = fallback;
  return r;
}

inline R Colour(int page, const char *group, int pair, const char *caption, const char *setting)
{
  // The pair's colour edit is named after its number, as the button that shares it.
  static std::deque<QByteArray> names;
  names.push_back("ColourEdit" + QByteArray::number(pair));
  return R{page, group, names.back().constData(), caption, setting, K::Colour};
}

inline R RawColour(int page, const char *group, int pair, const char *caption, const char *value, int def)
{
  R r = Colour(page, group, pair, caption, "");
  r.RawKey = "Preferences\\Colors";
  r.RawValue = value;
  r.RawDefault = def;
  return r;
}

inline R Text(int page, const char *group, const char *object, const char *caption, const char *setting,
       K kind = K::Text)
{
  return R{page, group, object, caption, setting, kind};
}

inline R Lines(int page, const char *group, const char *object, const char *caption, const char *setting,
        const char *separator, bool terminated, decltype(R::LinesStyle) style)
{
  R r{page, group, object, caption, setting, K::Lines};
  r.Separator = separator;
  r.Terminated = terminated;
  r.LinesStyle = style;
  return r;
}

inline R Hidden(R r)
{
  r.Hidden = true;
  return r;
}

// The choices with the objects named in order (the captions and stored values of a shared list).
inline std::vector<TControlChoice> Named(std::vector<const char *> objects, const std::vector<TControlChoice> &captions)
{
  std::vector<TControlChoice> out;
  for (size_t i = 0; i < objects.size(); ++i)
    out.push_back({objects[i], captions[i].Caption, captions[i].Stored});
  return out;
}

} // namespace tavrin::settingsrows
