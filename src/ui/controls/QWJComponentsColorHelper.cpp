/*
 * Supplies field background colours from two sources: the application palette for the normal and
 * disabled states, the settings for the three markings. Nothing is kept here, so each call returns
 * the current value.
 */
#include "ui/controls/QWJComponentsColorHelper.h"

#include "core/settings/RegTavrin.h"
#include "core/global/Z9Global.h"

#include <QApplication>
#include <QPalette>

namespace tavrin {

namespace qwjcomponentscolorhelper {

template <typename F> TColor ReadSetting(F read)
{
  // The mask keeps the low 24 bits, so 0xFF123456 becomes 0x123456. Glo() and its Reg() must be
  // available by then.
  return read(*Glo()->Reg()) & 0xFFFFFF;
}

} // namespace qwjcomponentscolorhelper

TColor TQWJComponentsColorHelper::NORMAL_COLOR() { return FromQColor(QApplication::palette().color(QPalette::Base)); }

TColor TQWJComponentsColorHelper::DISABLED_COLOR()
{
  return FromQColor(QApplication::palette().color(QPalette::Button));
}

TColor TQWJComponentsColorHelper::CHANGED_COLOR()
{
  return qwjcomponentscolorhelper::ReadSetting([](TRegTavrin &r) { return r.DTE_ChangedColor(); });
}

TColor TQWJComponentsColorHelper::FNT2_COLOR()
{
  return qwjcomponentscolorhelper::ReadSetting([](TRegTavrin &r) { return r.DTE_ChangedFN2TColor(); });
}

TColor TQWJComponentsColorHelper::LOCKED_COLOR()
{
  return qwjcomponentscolorhelper::ReadSetting([](TRegTavrin &r) { return r.DTE_LockedColor(); });
}

} // namespace tavrin
