/*
 * Runs a whole FLAC file through libFLAC, drops the samples and turns what the decoder reports
 * into one verdict. The error callback leaves its finding in a state struct, and the file passes
 * only when the decoding run, the end state, the callback and the MD5 check all agree.
 */
#include "tagtools/mpeg/FLACTester.h"

#include <QFile>

#include <FLAC/stream_decoder.h>

#include <cstdio>

namespace tavrin {

namespace {

// Handed to libFLAC as client data and given back to the callbacks as a void pointer. It must
// outlive the decoding, as the local in TestFLACFile does.
struct TFLACTestState
{
  QString FirstError;
};

// The decoder sums up the MD5 itself, so the samples are not needed; a status other than continue
// would end the run.
FLAC__StreamDecoderWriteStatus FLACTestWrite(const FLAC__StreamDecoder *, const FLAC__Frame *,
                                             const FLAC__int32 *const[], void *)
{
  return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void FLACTestError(const FLAC__StreamDecoder *, FLAC__StreamDecoderErrorStatus AStatus, void *AData)
{
  auto *state = static_cast<TFLACTestState *>(AData);
  // One damaged place can bring further errors after it, so only the first is kept.
  if (state->FirstError.isEmpty())
    state->FirstError = QString::fromLatin1(FLAC__StreamDecoderErrorStatusString[AStatus]);
}

} // namespace

TFLACTestResult TestFLACFile(const QString &AFilename)
{
  TFLACTestResult result;
  FLAC__StreamDecoder *decoder = FLAC__stream_decoder_new();
  if (!decoder) {
    result.Error = QStringLiteral("out of memory");
    return result;
  }
  // Must come before the init call, since libFLAC refuses the setting on an initialised decoder.
  FLAC__stream_decoder_set_md5_checking(decoder, true);
  TFLACTestState state;
  FILE *file = std::fopen(QFile::encodeName(AFilename).constData(), "rb");
  if (!file) {
    FLAC__stream_decoder_delete(decoder);
    result.Error = QStringLiteral("The file cannot be opened.");
    return result;
  }
  // The decoder owns the stream from here and closes it.
  const FLAC__StreamDecoderInitStatus init =
      FLAC__stream_decoder_init_FILE(decoder, file, FLACTestWrite, nullptr, FLACTestError, &state);
  if (init != FLAC__STREAM_DECODER_INIT_STATUS_OK) {
    result.Error = QString::fromLatin1(FLAC__StreamDecoderInitStatusString[init]);
    result.State = QString::fromLatin1(FLAC__stream_decoder_get_resolved_state_string(decoder));
    FLAC__stream_decoder_delete(decoder);
    if (init == FLAC__STREAM_DECODER_INIT_STATUS_ERROR_OPENING_FILE)
      std::fclose(file);
    return result;
  }
  const bool decoded = FLAC__stream_decoder_process_until_end_of_stream(decoder);
  // Read before finish, which puts the decoder back into its uninitialised state.
  const FLAC__StreamDecoderState end = FLAC__stream_decoder_get_state(decoder);
  result.State = QString::fromLatin1(FLAC__StreamDecoderStateString[end]);
  // False when the stored signature differs; a stream that stores none passes.
  const bool md5 = FLAC__stream_decoder_finish(decoder);
  FLAC__stream_decoder_delete(decoder);
  // Lost sync or a bad frame CRC reaches only the error callback while the decoding goes on, so
  // the return value alone would miss it.
  result.Ok = decoded && md5 && state.FirstError.isEmpty() && end == FLAC__STREAM_DECODER_END_OF_STREAM;
  if (!result.Ok)
    result.Error = !state.FirstError.isEmpty() ? state.FirstError
                   : !md5                      ? QStringLiteral("MD5 signature mismatch")
                                               : QStringLiteral("The stream ended before its end.");
  return result;
}

} // namespace tavrin
