#pragma once

#include "common/TestSupport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace tavrin::test {

// The generated corpus of FLAC, Ogg, MP4, ASF, WAV, Musepack and WavPack files, made once per test process,
// and what mutagen and ffprobe report about each file (make_corpus.py).
class FormatCorpus
{
public:
  static const FormatCorpus &Get();
  QString Path(const QString &name) const { return FDir + QLatin1Char('/') + name; }
  QJsonObject Expected(const QString &name) const { return FExpected.value(name).toObject(); }
  bool Available() const { return FAvailable; }

private:
  QString FDir;
  QJsonObject FExpected;
  bool FAvailable = false;
};

} // namespace tavrin::test

#define TAVRIN_NEED_CORPUS()                                                                                   \
  do {                                                                                                         \
    if (!::tavrin::test::FormatCorpus::Get().Available())                                                      \
      GTEST_SKIP() << "corpus tools (sox, flac, oggenc, ffmpeg, mpcenc, wavpack, mutagen) missing";            \
  } while (0)
