#pragma once

// What the converter's tests share: tones made by ffmpeg, ffprobe's reading of a file, and the message boxes
// answered in place of the user.

#include "common/TestSupport.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tavrin::test {

// A tone of ASeconds encoded by ffmpeg with the codec AFile's extension names; true when made.
inline bool MakeTone(const QString &AFile, double ASeconds)
{
  return RunProgram(QStringLiteral("ffmpeg"),
                    {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                     QStringLiteral("lavfi"), QStringLiteral("-i"),
                     QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(ASeconds),
                     QStringLiteral("-ac"), QStringLiteral("2"), AFile},
                    nullptr, nullptr, 120000) == 0;
}

// ffprobe's codec name of the first stream, empty when it reads none.
inline QString CodecOf(const QString &AFile)
{
  QByteArray out;
  RunProgram(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_streams"),
                                         QStringLiteral("-of"), QStringLiteral("json"), AFile},
             &out);
  return QJsonDocument::fromJson(out)
      .object()
      .value(QStringLiteral("streams"))
      .toArray()
      .at(0)
      .toObject()
      .value(QStringLiteral("codec_name"))
      .toString();
}

// Every box shown while it lives is recorded and answered with AAnswer.
class TAnsweredBoxes
{
public:
  explicit TAnsweredBoxes(int AAnswer = mrOk)
  {
    SetMessageInterceptor([this, AAnswer](const TMessageRequest &ARequest) {
      Texts << ARequest.Text;
      TMessageAnswer answer;
      answer.Result = AAnswer;
      return answer;
    });
  }
  ~TAnsweredBoxes() { SetMessageInterceptor({}); }
  QStringList Texts;
};

} // namespace tavrin::test
