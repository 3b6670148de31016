#pragma once

// What an encode job starts and how it names its files: the encoders' and normalisers' argument lists, the
// target extensions, the final output name, and the error texts a failed source gets.

#include "core/global/Z9DataTypes.h"
#include "platform/audio/AudioDecoder.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tavrin {

struct TEncoderCommand
{
  QString Program;
  QStringList Arguments;
};

// ".wav", ".mp3", ".flac", ".ogg"; empty for a mode outside the four.
QString EncoderExtension(int AMode);

// The program and words that encode standard input into ADestFile; none for WAVE (written by us) and for an
// unknown mode. An empty program path means the tool of that name on PATH.
std::optional<TEncoderCommand> EncoderCommand(const TEncodeParams &AParams, const QString &ADestFile);

// The normaliser of the output format when its switch is on, run on ATarget; none otherwise.
std::optional<TEncoderCommand> NormaliserCommand(const TEncodeParams &AParams, const QString &ATarget);

// Where a finished output goes: into the custom folder under the source's name, or beside the source; in both
// only the last extension of the source's name gives way to AOutputExt.
QString FinalOutputName(const TEncodeParams &AParams, const QString &ASource, const QString &AOutputExt);

// The error number a source that would not open stands for (the numbers of the texts below).
int SourceErrorCode(TAudioOpenFailure AFailure);
// The text of an error number, empty for numbers without one.
QString SourceErrorText(int ACode);

} // namespace tavrin
