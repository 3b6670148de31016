/*
 * Takes the audio properties of a WMA stream from the ASF header objects and fills gaps from the
 * attribute list. A property reader runs first; only when it reports a valid file with audio does
 * the manager read the same stream again, from its start, for names such as WMFSDKVersion and
 * IsVBR. The manager's list is kept after the load, so LoadTag can fill a tag without the stream.
 */
#include "tags/asf/QWJAudioFileWMAFile.h"

#include "tags/asf/QWJAudioFileASFTag.h"

#include "tags/asf/ASFPropertyReader.h"

namespace tavrin {

void TQWJAudioFileWMAFile::LoadFromStream(QIODevice &AStream, const QString &AFilename, qint64 AOffset)
{
  TQWJAbstractFile::LoadFromStream(AStream, AFilename, AOffset);
  // ReadStream appends to its list without emptying it, so a second load into this object needs a
  // fresh manager.
  FWMAManager = TWMAManagerManaged();
  FIsVBR = false;
  FExists = true;
  FProfileName = QStringLiteral("WMA (Unknown Profile)");
  TASFPropertyReader reader;
  reader.LoadFromStream(AStream);
  // The stream's own size: the header's file size is not updated by every tagger.
  FFileSize = AStream.size();
  FChannels = reader.WMAChannelMode == TWMAChannelMode::wmacmMono     ? 1
              : reader.WMAChannelMode == TWMAChannelMode::wmacmStereo ? 2
                                                                      : 0;
  FValid = reader.ValidFile && reader.CodecType == TCodecType::ctAudio;
  FDuration = reader.Duration;
  FBitrate = qint32(reader.Bitrate());
  FProfileName = reader.CodecName;
  FSampleRate = reader.SampleRate;
  if (!FValid)
    return;
  FWMAManager.ReadStream(AStream);
  auto text = [this](const char *name) {
    const TWMAAttributeInternal *a = FWMAManager.GetAttributeByName(QString::fromLatin1(name));
    return a ? a->StringContent : QString();
  };
  // Gives 0 for a missing attribute, which leaves a duration or bitrate of 0 as it was. A Bitrate
  // of 128000 ends as 128.
  auto number = [this](const char *name) -> qint64 {
    const TWMAAttributeInternal *a = FWMAManager.GetAttributeByName(QString::fromLatin1(name));
    if (!a)
      return 0;
    return a->DataType == wmaQWord ? qint64(a->QWordContent) : a->IntegerContent;
  };
  if (FProfileName.isEmpty())
    FProfileName = text("WM/Codec").isEmpty() ? QStringLiteral("WMA (Unknown Profile)") : text("WM/Codec");
  const QString sdk = text("WMFSDKVersion");
  FVersion = sdk.isEmpty() ? QStringLiteral("WMA (Unknown Version)") : QStringLiteral("WMA (%1)").arg(sdk);
  if (FDuration == 0)
    FDuration = quint32(number("Duration"));
  if (FBitrate == 0)
    FBitrate = qint32(number("Bitrate") / 1000);
  const TWMAAttributeInternal *vbr = FWMAManager.GetAttributeByName(QStringLiteral("IsVBR"));
  FIsVBR = vbr && vbr->BooleanContent;
}

void TQWJAudioFileWMAFile::LoadTag(TQWJAudioFileASFTag &ATag) const { ATag.LoadFromManager(FWMAManager); }

} // namespace tavrin
