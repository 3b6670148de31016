#pragma once

#include <QString>

namespace tavrin {

struct TIEVersionNumber
{
  int Major = 0;
  int Minor = 0;
  int Release = 0;
  int Build = 0;
};

// Whether the installed web engine is new enough for the HTML views.
class TIEChecker
{
public:
  // The installed engine's version (Chromium's, under Qt WebEngine).
  static TIEVersionNumber GetIEVersionNumber();
  static TIEVersionNumber GetRequiredIEVersionNumber() { return {5, 50, 4134, 100}; }
  static bool HasRequiredIEVersion() { return IsAtLeast(GetIEVersionNumber(), GetRequiredIEVersionNumber()); }
  static bool IsIE7() { return GetIEVersionNumber().Major > 6; }
  // "%d.%.2d.%.4d.%.4d".
  static QString VersionNumberToString(const TIEVersionNumber &AVersion);
  static QString GetErrorMessage();

  // The four numbers between "." of a version text, each 0 when missing or no number.
  static TIEVersionNumber ParseVersion(const QString &AText);
  // Compared number by number from the major one; equal is new enough.
  static bool IsAtLeast(const TIEVersionNumber &AVersion, const TIEVersionNumber &ARequired);
};

} // namespace tavrin
