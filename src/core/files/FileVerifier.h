#pragma once

#include <QString>

namespace tavrin {

// The files and settings the program cannot start without.
class TFileVerifier
{
public:
  // False with the text for the user when the strings file is missing or a library part does not work.
  static bool VerifyFiles(const QString &AStringsFile, QString &AResult);
  // Writes the list colours the user lacks (never overwrites one).
  static void VerifyRegistry();
};

} // namespace tavrin
