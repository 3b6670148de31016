/*
 * Turns encode parameters into program calls, file names and error texts, without starting a
 * program or touching a file itself. The encoder mode selects the extension, the encoder and the
 * normaliser, so a new mode needs a case in each of those three switches. Commands are a program
 * and a list of separate arguments, which keeps paths with spaces whole. On the error side, a
 * decoder failure becomes a number and the number a text, and both steps must agree on the
 * numbers.
 */
#include "EncoderCommands.h"

#include "platform/encode/ToolRunner.h"

#include <QFileInfo>

namespace tavrin {

QString EncoderExtension(int AMode)
{
  switch (AMode) {
  case emToWAVE: return QStringLiteral(".wav");
  case emToMP3: return QStringLiteral(".mp3");
  case emToFLAC: return QStringLiteral(".flac");
  case emToOgg: return QStringLiteral(".ogg");
  default: return QString();
  }
}

std::optional<TEncoderCommand> EncoderCommand(const TEncodeParams &AParams, const QString &ADestFile)
{
  switch (AParams.EncoderMode) {
  case emToMP3: {
    // Custom options replace the preset completely; they are not added to it. The destination is
    // appended after the splitting, so a space in its path does not break it in two. The "-"
    // before it makes lame read standard input.
    const QString options = AParams.CustomLameParams.isEmpty() ? AParams.LamePreset : AParams.CustomLameParams;
    QStringList args = SplitCommandWords(options);
    args << QStringLiteral("-") << ADestFile;
    return TEncoderCommand{ToolProgramPath(AParams.LameLocation, QStringLiteral("lame")), args};
  }
  case emToFLAC:
    // Without -f flac refuses to write to an existing file, and the encode job has already created
    // the output as an empty one. A compression of 5 gives "-5 -f -o <output> -".
    return TEncoderCommand{ToolProgramPath(AParams.FLACLocation, QStringLiteral("flac")),
                           {QStringLiteral("-%1").arg(int(AParams.FLACCompression)), QStringLiteral("-f"),
                            QStringLiteral("-o"), ADestFile, QStringLiteral("-")}};
  case emToOgg:
    return TEncoderCommand{ToolProgramPath(AParams.OggLocation, QStringLiteral("oggenc")),
                           {QStringLiteral("-q"), QString::number(int(AParams.OggQuality)), QStringLiteral("-o"),
                            ADestFile, QStringLiteral("-")}};
  default:
    return std::nullopt;
  }
}

std::optional<TEncoderCommand> NormaliserCommand(const TEncodeParams &AParams, const QString &ATarget)
{
  switch (AParams.EncoderMode) {
  case emToMP3:
    if (!AParams.UseMP3Gain)
      return std::nullopt;
    // mp3gain on Linux takes dashes where its Windows build took slashes.
    return TEncoderCommand{ToolProgramPath(AParams.MP3GainPath, QStringLiteral("mp3gain")),
                           {AParams.MP3GainTrackGain ? QStringLiteral("-r") : QStringLiteral("-a"),
                            QStringLiteral("-c"), ATarget}};
  case emToOgg:
    if (!AParams.UseVorbisGain)
      return std::nullopt;
    // vorbisgain works per track when given no switch, so only album gain adds arguments.
    if (AParams.VorbisGainTrackGain)
      return TEncoderCommand{ToolProgramPath(AParams.VorbisGainPath, QStringLiteral("vorbisgain")), {ATarget}};
    return TEncoderCommand{ToolProgramPath(AParams.VorbisGainPath, QStringLiteral("vorbisgain")),
                           {QStringLiteral("-a"), QStringLiteral("-r"), ATarget}};
  case emToFLAC:
    if (!AParams.UseFLACGain)
      return std::nullopt;
    return TEncoderCommand{ToolProgramPath(AParams.MetaFlacPath, QStringLiteral("metaflac")),
                           {QStringLiteral("--add-replay-gain"), ATarget}};
  default:
    return std::nullopt;
  }
}

QString FinalOutputName(const TEncodeParams &AParams, const QString &ASource, const QString &AOutputExt)
{
  const QFileInfo info(ASource);
  const QString name = info.fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // The dot must come after the first character, so a hidden file's name is not taken for an
  // extension. "a.b.flac" becomes "a.b.mp3", while ".demo" keeps its whole name and becomes
  // ".demo.mp3".
  const QString base = dot > 0 ? name.left(dot) : name;
  if (!AParams.CustomFolder.isEmpty()) {
    QString folder = AParams.CustomFolder;
    if (!folder.endsWith(QLatin1Char('/')))
      folder += QLatin1Char('/');
    return folder + base + AOutputExt;
  }
  // Cutting off just the name leaves the folder with its trailing slash, so nothing has to be put
  // between path and base. A source without a folder gives an empty path and a relative result.
  const QString path = ASource.left(ASource.size() - name.size());
  return path + base + AOutputExt;
}

int SourceErrorCode(TAudioOpenFailure AFailure)
{
  // Each number returned here has a row in SourceErrorText: Unreadable gives 2 and so "The file
  // could not be opened." Failures without a case of their own become -1, the catch-all text.
  switch (AFailure) {
  case TAudioOpenFailure::Unreadable: return 2;
  case TAudioOpenFailure::UnknownFormat: return 41;
  case TAudioOpenFailure::MissingCodec: return 44;
  default: return -1;
  }
}

QString SourceErrorText(int ACode)
{
  struct TRow
  {
    int Code;
    const char *Text;
  };
  static constexpr TRow kTexts[] = {
      {1, "There is insufficient memory."},
      {2, "The file could not be opened."},
      {6, "The sample format is not supported by the device/drivers."},
      {8, "BASS_Init has not been successfully called."},
      {20, "The length must be specified when streaming from memory."},
      {21, "Couldn't initialize 3D support for the stream."},
      {37, "Only decoding streams (BASS_STREAM_DECODE) are allowed when using the \"no sound\" device."},
      {41, "The file's format is not recognised/supported."},
      {42, "The device/drivers do not support the requested speaker(s), or you're attempting to assign a stereo "
           "stream to a mono speaker."},
      {44, "The file uses a codec that's not available/supported."},
      {-1, "Some other mystery problem!"},
  };
  for (const TRow &row : kTexts)
    if (row.Code == ACode)
      return QString::fromLatin1(row.Text);
  // Callers test for this empty string and then leave out the detail, so an unlisted number such
  // as 3 adds no text.
  return QString();
}

} // namespace tavrin
