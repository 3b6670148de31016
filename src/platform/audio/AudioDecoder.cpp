/*
 * Decodes audio files and network streams to interleaved float frames through FFmpeg, whose
 * functions are looked up at run time. Open finds the audio stream, works out its length and
 * decodes a first piece; Read then pulls frames by way of DecodeMore, which feeds packets to the
 * decoder, and ConvertFrame, which drops samples ahead of a seek target and converts the rest.
 * Converted frames go straight into the reader's buffer when they fit and otherwise wait in
 * Pending. Seek repositions the demuxer and resets the state those steps share in Impl. FFmpeg's
 * functions may be called only after Open has found FFmpeg().Error empty.
 */
#include "platform/audio/AudioDecoder.h"
#include "platform/audio/AudioDecoderTesting.h"
#include "platform/fileio/NativeFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <QLibrary>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace tavrin {

namespace {

// FFmpeg's calls, from its libraries opened with the first decoder rather than with the program: they bring a
// hundred-odd libraries of their own (codecs, network and video stacks) whose loading every start paid, while a
// run decodes nothing until a track plays, is converted or measured.
#define TAVRIN_FFMPEG_CALLS(X) \
  X(av_channel_layout_compare) X(av_channel_layout_copy) X(av_channel_layout_default) X(av_channel_layout_uninit) \
  X(av_dict_free) X(av_dict_set) X(av_find_best_stream) X(av_frame_alloc) X(av_frame_free) X(av_frame_unref) \
  X(av_free) X(av_get_bytes_per_sample) X(av_log_set_level) X(av_opt_get) X(av_packet_alloc) X(av_packet_free) \
  X(av_packet_get_side_data) X(av_packet_unref) X(av_read_frame) X(av_rescale) X(av_rescale_q) \
  X(av_sample_fmt_is_planar) X(av_seek_frame) X(av_strerror) X(avcodec_alloc_context3) X(avcodec_flush_buffers) \
  X(avcodec_free_context) X(avcodec_open2) X(avcodec_parameters_to_context) X(avcodec_receive_frame) \
  X(avcodec_send_packet) X(avformat_alloc_context) X(avformat_close_input) X(avformat_find_stream_info) \
  X(avformat_open_input) X(swr_alloc_set_opts2) X(swr_convert) X(swr_free) X(swr_get_out_samples) X(swr_init)

// One pointer for each name in the list above, typed by decltype from FFmpeg's own headers, so a
// call through it is checked like a direct one. A function missing from the list has no member
// here and does not compile as FFmpeg().name.
struct TFFmpegCalls
{
#define TAVRIN_FFMPEG_CALL(name) decltype(&::name) name = nullptr;
  TAVRIN_FFMPEG_CALLS(TAVRIN_FFMPEG_CALL)
#undef TAVRIN_FFMPEG_CALL
  QString Error; // why they cannot be had; empty when every call is there
};

// The libraries of the major versions the program was built against, loaded once for the rest of the process.
const TFFmpegCalls &FFmpeg()
{
  // Initialisation of a function's static runs once even when several threads arrive together, and
  // a failure is kept as well: later calls return the same Error without trying again.
  static const TFFmpegCalls calls = [] {
    TFFmpegCalls c;
    const std::pair<const char *, int> names[] = {{"avformat", LIBAVFORMAT_VERSION_MAJOR},
                                                  {"avcodec", LIBAVCODEC_VERSION_MAJOR},
                                                  {"avutil", LIBAVUTIL_VERSION_MAJOR},
                                                  {"swresample", LIBSWRESAMPLE_VERSION_MAJOR}};
    std::vector<std::unique_ptr<QLibrary>> libraries;
    for (const auto &[name, major] : names) {
      auto library = std::make_unique<QLibrary>(QString::fromLatin1(name), major);
      if (!library->load()) {
        c.Error = library->errorString();
        return c;
      }
      libraries.push_back(std::move(library));
    }
    // Searches the libraries in the order loaded, so the list of names need not say which library
    // a function comes from. If several are missing, Error names the last one.
    const auto resolve = [&](const char *ASymbol) -> QFunctionPointer {
      for (const std::unique_ptr<QLibrary> &library : libraries)
        if (const QFunctionPointer f = library->resolve(ASymbol))
          return f;
      c.Error = QStringLiteral("FFmpeg's libraries lack %1").arg(QLatin1String(ASymbol));
      return nullptr;
    };
// Expands to one look-up per listed name, with #name giving the symbol as text. If one look-up
// fails, the whole struct is reset below to hold just the error, so callers see either a full set
// or none.
#define TAVRIN_FFMPEG_CALL(name) c.name = reinterpret_cast<decltype(&::name)>(resolve(#name));
    TAVRIN_FFMPEG_CALLS(TAVRIN_FFMPEG_CALL)
#undef TAVRIN_FFMPEG_CALL
    if (!c.Error.isEmpty())
      c = TFFmpegCalls{.Error = c.Error};
    // The libraries stay loaded (a QLibrary unloads only when told to).
    return c;
  }();
  return calls;
}

#undef TAVRIN_FFMPEG_CALLS

// Packets decoded ahead of an exact seek target, so that a decoder with memory (bit reservoir, overlapped
// transforms) reaches the target in the state a full decode has there.
constexpr int kSeekPrerollPackets = 10;

QString AvErrorText(int ACode)
{
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  FFmpeg().av_strerror(ACode, buf, sizeof buf);
  return QString::fromUtf8(buf);
}

int InterruptCallback(void *AOpaque)
{
  // FFmpeg calls this during blocking work and gives up when it returns 1. A null flag means the
  // operation cannot be interrupted. Relaxed order is enough because no other data is passed along
  // with the flag.
  const auto *flag = static_cast<const std::atomic<bool> *>(AOpaque);
  return flag && flag->load(std::memory_order_relaxed) ? 1 : 0;
}

struct FormatDeleter
{
  // avformat_close_input wants the address of a pointer and sets it to null; here that is the
  // local copy.
  void operator()(AVFormatContext *p) const { FFmpeg().avformat_close_input(&p); }
};
using FormatPtr = std::unique_ptr<AVFormatContext, FormatDeleter>;

// Opens AUrl with the protocols of AWhitelist only; null with AError on failure.
FormatPtr OpenInput(const QByteArray &AUrl, const char *AWhitelist, bool ANetwork, int ATimeoutMs,
                    const std::atomic<bool> *AInterrupt, QString &AError, int *AAvError = nullptr)
{
  AVFormatContext *raw = FFmpeg().avformat_alloc_context();
  if (!raw) {
    AError = QStringLiteral("Out of memory");
    return {};
  }
  // Set before the open, which can block on its own. The context keeps the bare pointer to the
  // flag, so the flag has to outlive the decoder.
  raw->interrupt_callback.callback = InterruptCallback;
  raw->interrupt_callback.opaque = const_cast<std::atomic<bool> *>(AInterrupt);
  AVDictionary *opts = nullptr;
  // The list also binds what the input itself refers to: a local playlist opened with "file"
  // cannot make FFmpeg fetch something from the network.
  FFmpeg().av_dict_set(&opts, "protocol_whitelist", AWhitelist, 0);
  if (ANetwork) {
    // FFmpeg counts these in microseconds: 5000 ms becomes 5000000. The multiplication is done in
    // 64 bits, as in int it would overflow from about 2147 seconds on.
    const QByteArray us = QByteArray::number(qint64(ATimeoutMs) * 1000);
    FFmpeg().av_dict_set(&opts, "rw_timeout", us.constData(), 0);
    FFmpeg().av_dict_set(&opts, "timeout", us.constData(), 0);
    // Asks the server for titles inside the stream; PollMetadata picks them up.
    FFmpeg().av_dict_set(&opts, "icy", "1", 0);
    FFmpeg().av_dict_set(&opts, "reconnect", "0", 0);
  }
  const int r = FFmpeg().avformat_open_input(&raw, AUrl.constData(), nullptr, &opts);
  // The open call leaves the options nobody used in the dictionary, so it is freed on success and
  // failure alike.
  FFmpeg().av_dict_free(&opts);
  if (r < 0) {
    AError = AvErrorText(r);
    if (AAvError)
      *AAvError = r;
    return {}; // avformat_open_input frees the context on failure
  }
  FormatPtr fmt(raw);
  // Set after the open, so it bounds the stream analysis that follows: 5 * 1024 * 1024 is 5242880
  // bytes. Network sources keep FFmpeg's default.
  if (!ANetwork)
    fmt->probesize = 5 * 1024 * 1024;
  const int s = FFmpeg().avformat_find_stream_info(fmt.get(), nullptr);
  if (s < 0) {
    AError = AvErrorText(s);
    if (AAvError)
      *AAvError = s;
    return {};
  }
  return fmt;
}

std::mutex gOpenHookMutex;
std::shared_ptr<const std::function<void(const QString &)>> gOpenHook;

void RunOpenHook(const QString &AName)
{
  std::shared_ptr<const std::function<void(const QString &)>> hook;
  {
    // The lock covers just the copying of the pointer. The hook runs outside it, so it may itself
    // set a new hook without a deadlock, and the shared pointer keeps it alive if another thread
    // replaces it meanwhile.
    std::lock_guard lock(gOpenHookMutex);
    hook = gOpenHook;
  }
  if (hook)
    (*hook)(AName);
}

struct IndexEntry
{
  // Pos is the packet's byte offset in the file, Pts its time in the stream's time base. Seek goes
  // from time to offset, DecodeMore from offset back to time.
  int64_t Pos;
  int64_t Pts;
};

} // namespace

struct TAudioDecoder::Impl
{
  // Closed after the destructor's body has run, so the decoder and converter are gone before the
  // input they were made for.
  FormatPtr Fmt;
  AVCodecContext *Codec = nullptr;
  SwrContext *Swr = nullptr;
  AVPacket *Packet = nullptr;
  AVFrame *Frame = nullptr;
  int StreamIndex = -1;
  AVRational TimeBase{1, 1};
  int OutRate = kAudioRate;
  int OutChannels = kAudioChannels;
  // The input format Swr was built for. ConvertFrame compares each frame with these three and
  // builds a new converter when one differs.
  int SwrRate = 0;
  int SwrFormat = -1;
  AVChannelLayout SwrLayout{};
  std::vector<float> Pending; // converted frames not yet read
  size_t PendingPos = 0;      // in floats
  // Read's free space: a frame that fits goes there straight, not through Pending.
  float *Direct = nullptr;
  int64_t DirectRoom = 0; // frames
  int64_t DirectGot = 0;  // frames
  // The end comes in steps: the demuxer has no more packets, the converter's tail has been asked
  // for, and nothing more will come. Seek has to clear all three, or reading would stay at the
  // end.
  bool InputEnded = false;
  bool SwrFlushed = false;
  bool Finished = false;
  int64_t FirstPts = AV_NOPTS_VALUE; // pts of the first sample heard from the start
  int64_t NextSample = 0;            // source-rate sample index of the next decoded frame (no pts)
  int64_t DiscardBefore = 0;         // source-rate samples before this are dropped after a seek
  // Set while packets follow a seek by byte offset; DecodeMore then takes their times from Index.
  bool ByteSeeked = false;
  std::vector<IndexEntry> Index; // every packet, in file order (accurate length only)
  QByteArray Meta;
  bool MetaChanged = false;
  QString Name;
  TAudioOpenOptions Options;
  const std::atomic<bool> *Interrupt = nullptr;

  ~Impl()
  {
    // FFmpeg's free functions accept pointers that are still null, so an Impl that Open gives up
    // halfway is released here too.
    FFmpeg().av_channel_layout_uninit(&SwrLayout);
    FFmpeg().swr_free(&Swr);
    FFmpeg().av_frame_free(&Frame);
    FFmpeg().av_packet_free(&Packet);
    FFmpeg().avcodec_free_context(&Codec);
  }

  int SourceRate() const { return Codec ? Codec->sample_rate : 0; }
};

void SetAudioDecoderOpenHook(std::function<void(const QString &)> AHook)
{
  std::lock_guard lock(gOpenHookMutex);
  // An empty function removes the hook. A hook already running keeps its own reference and
  // finishes.
  gOpenHook = AHook ? std::make_shared<const std::function<void(const QString &)>>(std::move(AHook)) : nullptr;
}

TAudioDecoder::TAudioDecoder(std::unique_ptr<Impl> AImpl) : FImpl(std::move(AImpl)) {}
TAudioDecoder::~TAudioDecoder() = default;

bool TAudioDecoder::IsNetworkAddress(const QString &AName)
{
  // Case and surrounding blanks do not matter. A name with any other scheme is taken for a file's
  // path.
  const QString lower = AName.trimmed().toLower();
  return lower.startsWith(QLatin1String("http://")) || lower.startsWith(QLatin1String("https://")) ||
         lower.startsWith(QLatin1String("mms://")) || lower.startsWith(QLatin1String("mmsh://")) ||
         lower.startsWith(QLatin1String("mmst://"));
}

std::unique_ptr<TAudioDecoder> TAudioDecoder::Open(const QString &AName, const TAudioOpenOptions &AOptions,
                                                   const std::atomic<bool> *AInterrupt, QString &AError,
                                                   TAudioOpenFailure *AFailure)
{
  TAudioOpenFailure ignoredFailure = TAudioOpenFailure::None;
  TAudioOpenFailure &failure = AFailure ? *AFailure : ignoredFailure;
  // Holds for each early return that does not set something more exact; None is stored just before
  // success.
  failure = TAudioOpenFailure::Other;
  if (const QString &missing = FFmpeg().Error; !missing.isEmpty()) {
    AError = QStringLiteral("FFmpeg cannot be loaded: %1").arg(missing);
    return nullptr;
  }
  // Failures reach the caller as error texts; FFmpeg's own chatter stays out of the program's output.
  static const bool quiet = [] {
    // The level applies to the whole process, so it is set once. It has to come after the check of
    // Error, as the function pointer is null when loading failed.
    FFmpeg().av_log_set_level(AV_LOG_QUIET);
    return true;
  }();
  (void)quiet;
  AError.clear();
  const bool network = IsNetworkAddress(AName);
  auto impl = std::make_unique<Impl>();
  QByteArray native; // a file's name as the file system spells it
  if (network) {
    QStringList urls;
    const QString trimmed = AName.trimmed();
    // FFmpeg has no plain mms protocol, so the six characters of the scheme are replaced and the
    // address is tried over HTTP first, then over TCP. If both fail, AError keeps the second
    // error.
    if (trimmed.startsWith(QLatin1String("mms://"), Qt::CaseInsensitive)) {
      urls << QStringLiteral("mmsh://") + trimmed.mid(6) << QStringLiteral("mmst://") + trimmed.mid(6);
    } else {
      urls << trimmed;
    }
    for (const QString &url : urls) {
      impl->Fmt = OpenInput(url.toUtf8(), "http,https,tcp,tls,mmsh,mmst", true, AOptions.TimeoutMs, AInterrupt,
                            AError);
      if (impl->Fmt)
        break;
    }
  } else {
    RunOpenHook(AName);
    // Opening a FIFO blocks until someone writes to it, and a device never ends: regular files only, asked by
    // stat, which does not block.
    native = NativeFileName(AName);
    struct stat st;
    if (::stat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
      AError = QStringLiteral("Not a regular file");
      failure = TAudioOpenFailure::Unreadable;
      return {};
    }
    // Byte-exact path; "file:" keeps a name with a colon from being read as a protocol.
    int avError = 0;
    impl->Fmt = OpenInput(QByteArray("file:") + native, "file", false, AOptions.TimeoutMs, AInterrupt, AError,
                          &avError);
    if (!impl->Fmt)
      failure = avError == AVERROR(EACCES) || avError == AVERROR(ENOENT) || avError == AVERROR(EISDIR)
                    ? TAudioOpenFailure::Unreadable
                : avError == AVERROR_INVALIDDATA || avError == AVERROR_DEMUXER_NOT_FOUND
                    ? TAudioOpenFailure::UnknownFormat
                    : TAudioOpenFailure::Other;
  }
  if (!impl->Fmt)
    return {};
  AVFormatContext *fmt = impl->Fmt.get();
  const AVCodec *codec = nullptr;
  // A result of AVERROR_DECODER_NOT_FOUND means there is audio but no decoder for it, which is why
  // that case is reported as a missing codec and other failures as an unknown format.
  impl->StreamIndex = FFmpeg().av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
  if (impl->StreamIndex < 0 || !codec) {
    AError = impl->StreamIndex == AVERROR_DECODER_NOT_FOUND ? QStringLiteral("No decoder for the audio stream")
                                                            : QStringLiteral("No audio stream");
    failure = impl->StreamIndex == AVERROR_DECODER_NOT_FOUND ? TAudioOpenFailure::MissingCodec
                                                             : TAudioOpenFailure::UnknownFormat;
    return {};
  }
  // Lets the demuxer skip the packets of other streams, such as cover pictures or video. Some may
  // still come through, so DecodeMore checks the index again.
  for (unsigned i = 0; i < fmt->nb_streams; ++i)
    if (int(i) != impl->StreamIndex)
      fmt->streams[i]->discard = AVDISCARD_ALL;
  AVStream *st = fmt->streams[impl->StreamIndex];
  impl->TimeBase = st->time_base;
  impl->Codec = FFmpeg().avcodec_alloc_context3(codec);
  impl->Packet = FFmpeg().av_packet_alloc();
  impl->Frame = FFmpeg().av_frame_alloc();
  // From here on an early return needs no clean-up of its own: impl releases whatever has been
  // allocated.
  if (!impl->Codec || !impl->Packet || !impl->Frame) {
    AError = QStringLiteral("Out of memory");
    return {};
  }
  int r = FFmpeg().avcodec_parameters_to_context(impl->Codec, st->codecpar);
  if (r >= 0) {
    // Tells the decoder the unit of the packets' timestamps, which it needs to move a frame's time
    // when it trims samples from it.
    impl->Codec->pkt_timebase = st->time_base;
    r = FFmpeg().avcodec_open2(impl->Codec, codec, nullptr);
  }
  if (r < 0) {
    AError = AvErrorText(r);
    return {};
  }
  if (impl->Codec->sample_rate <= 0 || impl->Codec->ch_layout.nb_channels <= 0) {
    AError = QStringLiteral("No sample rate");
    return {};
  }
  if (AOptions.KeepSourceFormat) {
    impl->OutRate = impl->Codec->sample_rate;
    impl->OutChannels = impl->Codec->ch_layout.nb_channels;
  }

  impl->Name = AName;
  impl->Options = AOptions;
  impl->Interrupt = AInterrupt;
  // impl is empty after the move, so the rest works through d. The pointers fmt and st stay valid,
  // because the context they point into has not moved.
  std::unique_ptr<TAudioDecoder> dec(new TAudioDecoder(std::move(impl)));
  dec->FNetwork = network;
  Impl &d = *dec->FImpl;
  const int srcRate = d.Codec->sample_rate;

  // A negative value means the length is not known yet; the scan and the durations below fill it
  // in, in samples at the source's rate.
  int64_t srcSamples = -1;
  // Only MPEG audio and Ogg lack an exact length and seek index in their headers; the others need no scan.
  const AVCodecID codecId = d.Codec->codec_id;
  const bool scanUseful = codecId == AV_CODEC_ID_MP3 || codecId == AV_CODEC_ID_MP2 ||
                          codecId == AV_CODEC_ID_MP1 || QByteArray(fmt->iformat->name) == "ogg";
  if (!network && AOptions.AccurateLength && scanUseful) {
    // The demux pass runs on a second context so that the one we play from starts untouched.
    QString ignored;
    FormatPtr scan = OpenInput(QByteArray("file:") + native, "file", false, AOptions.TimeoutMs,
                               AInterrupt, ignored);
    if (scan) {
      AVPacket *pkt = FFmpeg().av_packet_alloc();
      int64_t total = 0;
      int64_t skipped = 0;
      while (pkt && FFmpeg().av_read_frame(scan.get(), pkt) >= 0) {
        if (pkt->stream_index == d.StreamIndex) {
          // An entry is of use only with both values known, since it is searched by either one.
          if (pkt->pts != AV_NOPTS_VALUE && pkt->pos >= 0)
            d.Index.push_back({pkt->pos, pkt->pts});
          // Adds up the durations and, separately, the samples to be trimmed. With a time base of
          // 1/14112000 at 44100 Hz, 100 packets of 368640 make 115200 samples; with 1105 to skip
          // at the start and 95 at the end, 114000 are heard.
          total += pkt->duration;
          size_t size = 0;
          if (const uint8_t *skip = FFmpeg().av_packet_get_side_data(pkt, AV_PKT_DATA_SKIP_SAMPLES, &size);
              skip && size >= 8) {
            // The side data begins with two 32-bit counts, the samples to drop at the packet's
            // start and at its end. memcpy is used because the bytes need not be aligned.
            uint32_t start = 0, end = 0;
            std::memcpy(&start, skip, 4);
            std::memcpy(&end, skip + 4, 4);
            skipped += int64_t(start) + int64_t(end);
          }
        }
        FFmpeg().av_packet_unref(pkt);
      }
      FFmpeg().av_packet_free(&pkt);
      if (total > 0)
        srcSamples = std::max<int64_t>(0, FFmpeg().av_rescale_q(total, d.TimeBase, AVRational{1, srcRate}) - skipped);
      // Byte seeks serve MPEG audio, whose VBR files have no exact time index of their own; packets must
      // come in file order for the position look-up after such a seek.
      if (codecId != AV_CODEC_ID_MP3 && codecId != AV_CODEC_ID_MP2 && codecId != AV_CODEC_ID_MP1)
        d.Index.clear();
      // DecodeMore looks positions up by binary search, which gives wrong answers on an unsorted
      // list. Without an index Seek goes by timestamp instead.
      if (!std::is_sorted(d.Index.begin(), d.Index.end(),
                          [](const IndexEntry &a, const IndexEntry &b) { return a.Pos < b.Pos; }))
        d.Index.clear();
    }
  }
  // Without a scanned length the headers must do: first the stream's duration in its own time
  // base, then the container's in microseconds. There, 2.5 s is 2500000 and gives 120000 samples
  // at 48000 Hz. A network source gets no length here.
  if (srcSamples < 0 && !network) {
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
      srcSamples = FFmpeg().av_rescale_q(st->duration, d.TimeBase, AVRational{1, srcRate});
    else if (fmt->duration != AV_NOPTS_VALUE && fmt->duration > 0)
      srcSamples = FFmpeg().av_rescale(fmt->duration, srcRate, AV_TIME_BASE);
  }
  // Converts to frames at the output's rate: 441000 samples at 44100 Hz become 480000 frames when
  // the output runs at 48000 Hz.
  if (srcSamples >= 0)
    dec->FLengthFrames = FFmpeg().av_rescale(srcSamples, d.OutRate, srcRate);

  // Loaded means decodable: the first frames must come out.
  if (!dec->DecodeMore()) {
    AError = dec->FError.isEmpty() ? QStringLiteral("No audio frames") : dec->FError;
    return {};
  }
  failure = TAudioOpenFailure::None;
  return dec;
}

int TAudioDecoder::SourceRate() const
{
  return FImpl->SourceRate();
}

int TAudioDecoder::SourceChannels() const
{
  return FImpl->Codec ? FImpl->Codec->ch_layout.nb_channels : 0;
}

int TAudioDecoder::OutputRate() const
{
  return FImpl->OutRate;
}

int TAudioDecoder::OutputChannels() const
{
  return FImpl->OutChannels;
}

void TAudioDecoder::PollMetadata()
{
  Impl &d = *FImpl;
  if (!FNetwork || !d.Fmt->pb)
    return;
  uint8_t *value = nullptr;
  // The option belongs to the protocol below the I/O context, hence the search through its
  // children. The value is a fresh copy that has to be freed. The same text is repeated packet
  // after packet, so the flag is raised only when it differs from the last one.
  if (FFmpeg().av_opt_get(d.Fmt->pb, "icy_metadata_packet", AV_OPT_SEARCH_CHILDREN, &value) >= 0 && value) {
    const QByteArray meta(reinterpret_cast<const char *>(value));
    if (!meta.isEmpty() && meta != d.Meta) {
      d.Meta = meta;
      d.MetaChanged = true;
    }
  }
  FFmpeg().av_free(value);
}

QByteArray TAudioDecoder::Metadata() const
{
  return FImpl->Meta;
}

bool TAudioDecoder::TakeMetadataChanged()
{
  // Reading the flag clears it, so a change is reported once.
  const bool changed = FImpl->MetaChanged;
  FImpl->MetaChanged = false;
  return changed;
}

// Converts the decoded frame (or flushes the resampler when none) into Pending; false when nothing came out.
bool TAudioDecoder::ConvertFrame()
{
  Impl &d = *FImpl;
  AVFrame *f = d.Frame;
  const int srcRate = d.Codec->sample_rate;
  int64_t first = d.NextSample;
  // A frame's place is counted in source samples from the first frame's time. In a time base of
  // 1/1000 with FirstPts 25, a pts of 525 is 500 ms in, or sample 22050 at 44100 Hz. A frame
  // without a pts is taken to follow the one before.
  if (f->pts != AV_NOPTS_VALUE) {
    if (d.FirstPts == AV_NOPTS_VALUE)
      d.FirstPts = f->pts;
    first = FFmpeg().av_rescale_q(f->pts - d.FirstPts, d.TimeBase, AVRational{1, srcRate});
  } else if (d.FirstPts == AV_NOPTS_VALUE) {
    d.FirstPts = 0;
  }
  d.NextSample = first + f->nb_samples;
  int skip = 0;
  // After a seek, decoding starts ahead of the target and the surplus is cut here. With
  // DiscardBefore at 10000, a frame of 1152 samples starting at 9216 loses 784 and keeps 368; one
  // starting at 7000 is dropped whole, and DecodeMore goes on to the next.
  if (first < d.DiscardBefore)
    skip = int(std::min<int64_t>(f->nb_samples, d.DiscardBefore - first));
  if (skip >= f->nb_samples)
    return false;

  // A copied layout may own memory, so each path out of this method below has to uninit it. A
  // frame that gives just a channel count gets the usual layout for that count.
  AVChannelLayout inLayout{};
  if (f->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || f->ch_layout.nb_channels == 0)
    FFmpeg().av_channel_layout_default(&inLayout, f->ch_layout.nb_channels > 0 ? f->ch_layout.nb_channels
                                                                        : d.Codec->ch_layout.nb_channels);
  else
    FFmpeg().av_channel_layout_copy(&inLayout, &f->ch_layout);
  // Floats in the output's layout at its rate (AAC, Vorbis, MP3 at 44.1 kHz stereo) need no converter: the
  // converter would only interleave them, at a few times the cost. Only while no converter holds samples back.
  const int outCh = d.OutChannels;
  const AVChannelLayout stereoLayout = AV_CHANNEL_LAYOUT_STEREO;
  const bool sameLayout = d.Options.KeepSourceFormat ? inLayout.nb_channels == outCh
                                                     : FFmpeg().av_channel_layout_compare(&inLayout, &stereoLayout) == 0;
  if (!d.Swr && f->sample_rate == d.OutRate && sameLayout &&
      (f->format == AV_SAMPLE_FMT_FLTP || f->format == AV_SAMPLE_FMT_FLT)) {
    FFmpeg().av_channel_layout_uninit(&inLayout);
    const int count = f->nb_samples - skip;
    float *out = nullptr;
    // Writing straight to the reader is allowed only when Pending has nothing unread, or these
    // frames would overtake older ones, and when the whole frame fits.
    if (d.Direct && d.Pending.size() == d.PendingPos && count <= d.DirectRoom) {
      out = d.Direct;
      d.DirectGot = count;
    } else {
      // Drops the floats already read before new ones are appended, so Pending does not grow with
      // the length of the track.
      if (d.PendingPos > 0) {
        d.Pending.erase(d.Pending.begin(), d.Pending.begin() + int64_t(d.PendingPos));
        d.PendingPos = 0;
      }
      const size_t base = d.Pending.size();
      d.Pending.resize(base + size_t(count) * outCh);
      out = d.Pending.data() + base;
    }
    // Packed floats are already interleaved and are copied in one go, with the skip counted in
    // whole frames of outCh floats. Planar floats have one array per channel and are woven
    // together; stereo has a loop of its own.
    if (f->format == AV_SAMPLE_FMT_FLT) {
      std::memcpy(out, reinterpret_cast<const float *>(f->extended_data[0]) + int64_t(skip) * outCh,
                  size_t(count) * outCh * sizeof(float));
    } else if (outCh == 2) {
      const float *left = reinterpret_cast<const float *>(f->extended_data[0]) + skip;
      const float *right = reinterpret_cast<const float *>(f->extended_data[1]) + skip;
      for (int i = 0; i < count; ++i) {
        out[2 * i] = left[i];
        out[2 * i + 1] = right[i];
      }
    } else {
      for (int c = 0; c < outCh; ++c) {
        const float *plane = reinterpret_cast<const float *>(f->extended_data[c]) + skip;
        for (int i = 0; i < count; ++i)
          out[int64_t(i) * outCh + c] = plane[i];
      }
    }
    return count > 0;
  }
  if (!d.Swr || d.SwrRate != f->sample_rate || d.SwrFormat != f->format ||
      FFmpeg().av_channel_layout_compare(&d.SwrLayout, &inLayout) != 0) {
    FFmpeg().swr_free(&d.Swr);
    AVChannelLayout outLayout = AV_CHANNEL_LAYOUT_STEREO;
    if (d.Options.KeepSourceFormat) {
      // The count fixed at open holds for the whole stream, should a later frame change its layout.
      if (inLayout.nb_channels == d.OutChannels)
        FFmpeg().av_channel_layout_copy(&outLayout, &inLayout);
      else
        FFmpeg().av_channel_layout_default(&outLayout, d.OutChannels);
    }
    const bool made = FFmpeg().swr_alloc_set_opts2(&d.Swr, &outLayout, AV_SAMPLE_FMT_FLT, d.OutRate, &inLayout,
                                          AVSampleFormat(f->format), f->sample_rate, 0, nullptr) >= 0 &&
                      FFmpeg().swr_init(d.Swr) >= 0;
    FFmpeg().av_channel_layout_uninit(&outLayout);
    // FError is what tells DecodeMore that this false is a failure and not just a frame without
    // output; it then ends decoding until a seek.
    if (!made) {
      FFmpeg().av_channel_layout_uninit(&inLayout);
      FError = QStringLiteral("Unable to convert the audio format");
      return false;
    }
    // Recorded only after the converter works, so these fields describe the one in Swr.
    d.SwrRate = f->sample_rate;
    d.SwrFormat = f->format;
    FFmpeg().av_channel_layout_uninit(&d.SwrLayout);
    FFmpeg().av_channel_layout_copy(&d.SwrLayout, &inLayout);
  }
  FFmpeg().av_channel_layout_uninit(&inLayout);

  // The skip becomes a byte offset. For 784 samples of 16-bit stereo that is 784 * 2 * 2 = 3136
  // bytes when packed, and 1568 bytes in each channel's own array when planar.
  const int bps = FFmpeg().av_get_bytes_per_sample(AVSampleFormat(f->format));
  const bool planar = FFmpeg().av_sample_fmt_is_planar(AVSampleFormat(f->format));
  const int channels = f->ch_layout.nb_channels;
  const uint8_t *in[AV_NUM_DATA_POINTERS] = {};
  const int planes = planar ? channels : 1;
  if (planes > AV_NUM_DATA_POINTERS && !f->extended_data)
    return false;
  std::vector<const uint8_t *> inPlanes(planes);
  for (int p = 0; p < planes; ++p)
    inPlanes[p] = f->extended_data[p] + int64_t(skip) * bps * (planar ? 1 : channels);
  (void)in;
  const int inCount = f->nb_samples - skip;
  // An upper bound that includes samples the converter still holds, so the real count may be
  // lower. Room is checked and reserved for this bound.
  const int outMax = FFmpeg().swr_get_out_samples(d.Swr, inCount);
  if (outMax <= 0)
    return false;
  if (d.Direct && d.Pending.size() == d.PendingPos && outMax <= d.DirectRoom) {
    uint8_t *out[1] = {reinterpret_cast<uint8_t *>(d.Direct)};
    const int got = FFmpeg().swr_convert(d.Swr, out, outMax, inPlanes.data(), inCount);
    if (got < 0) {
      FError = AvErrorText(got);
      return false;
    }
    d.DirectGot = got;
    return got > 0;
  }
  if (d.PendingPos > 0) {
    d.Pending.erase(d.Pending.begin(), d.Pending.begin() + int64_t(d.PendingPos));
    d.PendingPos = 0;
  }
  const size_t base = d.Pending.size();
  // Grown to the bound, then cut to what really came. On an error it shrinks back to base, so no
  // unfilled samples are left to be read as sound.
  d.Pending.resize(base + size_t(outMax) * d.OutChannels);
  uint8_t *out[1] = {reinterpret_cast<uint8_t *>(d.Pending.data() + base)};
  const int got = FFmpeg().swr_convert(d.Swr, out, outMax, inPlanes.data(), inCount);
  if (got < 0) {
    d.Pending.resize(base);
    FError = AvErrorText(got);
    return false;
  }
  d.Pending.resize(base + size_t(got) * d.OutChannels);
  // The converter may keep a short frame entirely for its filter; false then makes DecodeMore
  // fetch another.
  return got > 0;
}

// Decodes until Pending holds frames; false at the end of the stream or on an error (then FError is set).
bool TAudioDecoder::DecodeMore()
{
  Impl &d = *FImpl;
  if (d.Finished)
    return false;
  for (;;) {
    // The decoder is asked for output first and gets a new packet only when it wants input, as one
    // packet can yield several frames or none. The frames end up in Pending or, when Read offers
    // its buffer, in Direct.
    const int r = FFmpeg().avcodec_receive_frame(d.Codec, d.Frame);
    if (r == 0) {
      const bool produced = ConvertFrame();
      FFmpeg().av_frame_unref(d.Frame);
      if (!FError.isEmpty()) {
        d.Finished = true;
        return false;
      }
      if (produced)
        return true;
      continue;
    }
    if (r == AVERROR_EOF) {
      // The resampler still holds a last few samples, which a call with null input brings out,
      // once. They go to Pending even while Direct is set, and Read collects them on its next
      // round.
      if (!d.SwrFlushed && d.Swr) {
        d.SwrFlushed = true;
        const int outMax = FFmpeg().swr_get_out_samples(d.Swr, 0);
        if (outMax > 0) {
          const size_t base = d.Pending.size();
          d.Pending.resize(base + size_t(outMax) * d.OutChannels);
          uint8_t *out[1] = {reinterpret_cast<uint8_t *>(d.Pending.data() + base)};
          const int got = FFmpeg().swr_convert(d.Swr, out, outMax, nullptr, 0);
          d.Pending.resize(base + size_t(std::max(got, 0)) * d.OutChannels);
          if (got > 0)
            return true;
        }
      }
      d.Finished = true;
      return false;
    }
    if (r != AVERROR(EAGAIN)) {
      FError = QStringLiteral("Decode error: ") + AvErrorText(r);
      d.Finished = true;
      return false;
    }
    if (d.InputEnded) { // the decoder wants input after the flush: treat as the end
      d.Finished = true;
      return false;
    }
    const int rr = FFmpeg().av_read_frame(d.Fmt.get(), d.Packet);
    if (rr == AVERROR_EOF) {
      // The null packet tells the decoder that no more input comes. It then hands out the frames
      // it kept back and finally reports AVERROR_EOF, which is handled above.
      d.InputEnded = true;
      FFmpeg().avcodec_send_packet(d.Codec, nullptr);
      continue;
    }
    // An interrupted or timed-out read arrives here too and is reported as an error, not as the
    // end of the track.
    if (rr < 0) {
      FError = QStringLiteral("Read error: ") + AvErrorText(rr);
      d.Finished = true;
      return false;
    }
    PollMetadata();
    if (d.Packet->stream_index != d.StreamIndex) {
      FFmpeg().av_packet_unref(d.Packet);
      continue;
    }
    if (d.ByteSeeked && !d.Index.empty() && d.Packet->pos >= 0) {
      // After a byte seek the demuxer guesses timestamps; the scan knows them.
      const auto it = std::lower_bound(d.Index.begin(), d.Index.end(), d.Packet->pos,
                                       [](const IndexEntry &e, int64_t pos) { return e.Pos < pos; });
      // Only an exact match of the position is corrected. ConvertFrame works out from this pts how
      // many samples lie before the seek target, so a guessed one would shift the sound.
      if (it != d.Index.end() && it->Pos == d.Packet->pos)
        d.Packet->pts = d.Packet->dts = it->Pts;
    }
    const int s = FFmpeg().avcodec_send_packet(d.Codec, d.Packet);
    // The decoder holds its own reference to the data, so the packet can be released whatever the
    // result was.
    FFmpeg().av_packet_unref(d.Packet);
    if (s < 0 && s != AVERROR(EAGAIN)) {
      FError = QStringLiteral("Decode error: ") + AvErrorText(s);
      d.Finished = true;
      return false;
    }
  }
}

// Fills AOut until AFrames are there, the stream ends or an error stops it. Frames decoded before
// an error are returned first; the error shows as -1 on the next call, because Finished and FError
// stay set.
int64_t TAudioDecoder::Read(float *AOut, int64_t AFrames)
{
  Impl &d = *FImpl;
  int64_t done = 0;
  while (done < AFrames) {
    const size_t ch = size_t(d.OutChannels);
    const size_t avail = (d.Pending.size() - d.PendingPos) / ch;
    if (avail == 0) {
      d.Pending.clear();
      d.PendingPos = 0;
      // With Pending empty, the rest of the caller's buffer is offered to ConvertFrame. The
      // pointer is withdrawn right after the call, as the buffer is the caller's and Open also
      // runs DecodeMore without one.
      d.Direct = AOut + done * int64_t(ch);
      d.DirectRoom = AFrames - done;
      d.DirectGot = 0;
      const bool more = DecodeMore();
      d.Direct = nullptr;
      done += d.DirectGot;
      if (!more)
        break;
      continue;
    }
    // With 1152 frames waiting and room for 1000, 1000 are copied and 152 stay for the next call.
    const int64_t n = std::min<int64_t>(int64_t(avail), AFrames - done);
    std::memcpy(AOut + done * int64_t(ch), d.Pending.data() + d.PendingPos, size_t(n) * ch * sizeof(float));
    d.PendingPos += size_t(n) * ch;
    done += n;
  }
  if (done == 0 && !FError.isEmpty())
    return -1;
  return done;
}

bool TAudioDecoder::Seek(int64_t AFrame)
{
  Impl &d = *FImpl;
  if (FNetwork)
    return false;
  if (AFrame <= 0) {
    // The start is where every decoder is exact: open the source anew.
    QString error;
    // This is a full Open, so the hook runs and an accurate length is scanned again. If it fails,
    // the old state is still in place. Once FImpl is replaced, d refers to a destroyed object and
    // must not be used.
    auto fresh = Open(d.Name, d.Options, d.Interrupt, error);
    if (!fresh)
      return false;
    FImpl = std::move(fresh->FImpl);
    FLengthFrames = fresh->FLengthFrames;
    FError.clear();
    return true;
  }
  const int srcRate = d.Codec->sample_rate;
  // AFrame counts at the output's rate. Frame 96000 at 48000 Hz is sample 88200 at 44100 Hz, and
  // in a time base of 1/14112000 its pts is FirstPts + 28224000.
  const int64_t targetSample = FFmpeg().av_rescale(AFrame, srcRate, d.OutRate);
  const int64_t firstPts = d.FirstPts == AV_NOPTS_VALUE ? 0 : d.FirstPts;
  const int64_t targetPts = firstPts + FFmpeg().av_rescale_q(targetSample, AVRational{1, srcRate}, d.TimeBase);
  int r = -1;
  d.ByteSeeked = false;
  if (!d.Index.empty()) {
    // Finds the last packet starting at or before the target, then steps back by the preroll. With
    // 1152 samples a packet from 0 on, sample 88200 lies in packet 76, so reading starts at packet
    // 66, sample 76032, and 12168 decoded samples are discarded. Near the start it stays at packet
    // 0.
    auto it = std::upper_bound(d.Index.begin(), d.Index.end(), targetPts,
                               [](int64_t pts, const IndexEntry &e) { return pts < e.Pts; });
    size_t i = it == d.Index.begin() ? 0 : size_t(it - d.Index.begin()) - 1;
    i = i > size_t(kSeekPrerollPackets) ? i - kSeekPrerollPackets : 0;
    r = FFmpeg().av_seek_frame(d.Fmt.get(), d.StreamIndex, d.Index[i].Pos, AVSEEK_FLAG_BYTE);
    d.ByteSeeked = r >= 0;
  }
  // Used when there is no index or the byte seek failed. The backward flag asks for a point at or
  // before the target, since samples can be dropped but not recovered.
  if (r < 0)
    r = FFmpeg().av_seek_frame(d.Fmt.get(), d.StreamIndex, targetPts, AVSEEK_FLAG_BACKWARD);
  if (r < 0)
    return false;
  // Clears frames kept from the old position and lets a decoder that has reached its end take
  // packets again. The converter is freed for the same reason, as it may hold old samples;
  // ConvertFrame makes a new one if needed.
  FFmpeg().avcodec_flush_buffers(d.Codec);
  FFmpeg().swr_free(&d.Swr);
  d.Pending.clear();
  d.PendingPos = 0;
  d.InputEnded = false;
  d.SwrFlushed = false;
  d.Finished = false;
  FError.clear();
  // Nothing is decoded yet; the next Read does that and drops what lies before this sample.
  // NextSample starts at the target too, so frames without a pts are taken to begin there and none
  // of them is cut.
  d.DiscardBefore = targetSample;
  d.NextSample = targetSample;
  return true;
}

} // namespace tavrin
