#pragma once

// Tests a FLAC file in this process: every frame decoded and the decoded audio's MD5 compared with the one the
// stream info keeps, as `flac -t` does.

#include <QString>

namespace tavrin {

struct TFLACTestResult
{
  bool Ok = false;
  QString Error; // the first decoding error, or why the test failed
  QString State; // the decoder's state at the end
};

TFLACTestResult TestFLACFile(const QString &AFilename);

} // namespace tavrin
