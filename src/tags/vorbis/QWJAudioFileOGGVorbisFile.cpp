#include "tags/vorbis/QWJAudioFileOGGVorbisFile.h"

#include "platform/fileio/FileEdit.h"
#include "tags/BinaryReader.h"
#include "tags/QWJAudioFileHelper.h"
#include "tags/id3v2/QWJAudioFileID3v2TagClass.h"
#include "tags/vorbis/OggPageWriter.h"
#include "tags/vorbis/QWJAudioFileVorbisCommentTag.h"

#include <QFile>

#include <cmath>

namespace tavrin {

namespace {

int PacketsEndingOn(const TOggPage &APage)
{
  int count = 0;
  for (char value : APage.LacingValues)
    count += quint8(value) < 255;
  return count;
}

bool EndsWithPacket(const TOggPage &APage)
{
  return !APage.LacingValues.isEmpty() && quint8(APage.LacingValues.back()) < 255;
}

// The header pages as a Vorbis encoder lays them out: the identification packet alone on the first page, the
// comment and setup packets on the pages right behind it, the setup packet ending its page, no page of another
// stream in between. Only such a run can be replaced without touching any audio packet. Answers the index of
// the page on which the setup packet ends.
int HeaderPagesEnd(const TOggPageReader &APages, qint64 AOffset, const QString &AFilename)
{
  const auto &pages = APages.Pages();
  const auto &ends = APages.PacketEndPage();
  const auto refuse = [&](const char *AWhy) {
    throw EQWJAudioFile(QStringLiteral("Cannot write the Ogg file %1: %2").arg(AFilename, QLatin1String(AWhy)));
  };
  if (pages.front().Position != AOffset)
    refuse("it holds other streams before the Vorbis stream");
  if (ends[0] != 0 || PacketsEndingOn(pages[0]) != 1 || !EndsWithPacket(pages[0]))
    refuse("the first page holds more than the identification header");
  const int last = ends[2];
  int packets = 0;
  for (int i = 1; i <= last; ++i) {
    if (pages[size_t(i)].Position != pages[size_t(i) - 1].End())
      refuse("pages of another stream lie among its header pages");
    packets += PacketsEndingOn(pages[size_t(i)]);
  }
  if (packets != 2 || !EndsWithPacket(pages[size_t(last)]))
    refuse("audio data begins on a header page");
  return last;
}

} // namespace

qint64 TQWJAudioFileOGGVorbisFile::OggDataStart(QIODevice &AStream)
{
  qint64 size = 0;
  if (!AStream.seek(0) || !TQWJAudioFileID3v2TagClass::ID3v2TagExists(AStream, size) || size <= 0 ||
      size > AStream.size())
    size = 0;
  return size;
}

void TQWJAudioFileOGGVorbisFile::SaveTag(const QString &AFilename, TQWJAudioFileVorbisCommentTag &AVorbisTag,
                                         bool AModifyTime)
{
  RecoverInterruptedFileEdit(AFilename);
  QFile file(AFilename);
  if (!file.open(QIODevice::ReadOnly))
    throw EFileOpenError(QStringLiteral("Cannot open %1: %2").arg(AFilename, file.errorString()));
  const qint64 size = file.size();
  const qint64 offset = OggDataStart(file);
  TOggPageReader reader;
  if (!reader.Read(file, offset, 3, QByteArrayLiteral("\x01vorbis")) || reader.Packets().size() < 3 ||
      !reader.Packets()[1].startsWith("\x03vorbis"))
    throw EQWJAudioFile(QStringLiteral("No Vorbis comment header in %1").arg(AFilename));
  const int last = HeaderPagesEnd(reader, offset, AFilename);
  const QByteArray &oldComment = reader.Packets()[1];
  TQWJAudioFileVorbisCommentTag old;
  old.LoadFromBytes(oldComment.mid(7), false);
  if (old.IsErrorFile())
    throw EQWJAudioFile(QStringLiteral("The Vorbis comment header of %1 is damaged").arg(AFilename));

  // The vendor names the encoder of this file's audio; it stays. What followed the comments in the old packet
  // (the framing byte, sometimes padding) stays too.
  AVorbisTag.SetIsFLAC(false);
  AVorbisTag.SetVendorName(old.VendorName());
  QByteArray comment = AVorbisTag.SaveToBytes();
  const QByteArray tail = oldComment.mid(7 + old.EndPosition());
  comment += tail.isEmpty() ? QByteArray(1, '\x01') : tail;

  const auto &pages = reader.Pages();
  const TOggPage &first = pages[1];
  const TOggPage &end = pages[size_t(last)];
  int count = 0;
  const QByteArray laid = TOggPageWriter::LayPackets(first.Serial, first.PageNumber, {comment, reader.Packets()[2]},
                                                     (end.TypeFlag & 0x04) != 0, count);
  const qint64 delta = qint64(count) - last;
  if (!file.seek(first.Position))
    throw EQWJAudioFile(QStringLiteral("Cannot read %1").arg(AFilename));
  if (delta == 0 && file.read(end.End() - first.Position) == laid)
    return; // the file already holds this comment

  TQWJAudioFileHelper::RequireDiscSpace(AFilename, size - (end.End() - first.Position) + laid.size());
  TFileEditOptions options;
  options.KeepTimeStamp = !AModifyTime;
  // The pages after the comment are copied from this descriptor: the file rewritten must be the one it reads.
  options.Expected = FileIdentityOf(file.handle());
  RewriteFile(
      AFilename,
      [&](TFileReplacer &AReplacer) {
        AReplacer.CopyFromOriginal(0, first.Position);
        AReplacer.Write(laid);
        if (delta == 0)
          AReplacer.CopyFromOriginal(end.End(), size - end.End());
        else
          TOggPageWriter::CopyRenumbered(file, end.End(), size, first.Serial, delta,
                                         [&](const QByteArray &ABytes) { AReplacer.Write(ABytes); });
      },
      options);
}

void TQWJAudioFileOGGVorbisFile::LoadFromStream(QIODevice &AStream, const QString &AFilename, qint64 AOffset)
{
  TQWJAbstractFile::LoadFromStream(AStream, AFilename, AOffset);
  FExists = false;
  FVorbisCommentsOffset = -1;
  FCommentData.clear();
  FCommentSpansPages = false;
  FSamples = 0;
  if (!FPages.Read(AStream, AOffset, 2, QByteArrayLiteral("\x01vorbis")) || FPages.Packets().empty())
    return;
  const QByteArray &identification = FPages.Packets()[0];
  if (identification.size() < 30 || !identification.startsWith("\x01vorbis"))
    return;
  if (FPages.Packets().size() > 1 && FPages.Packets()[1].startsWith("\x03vorbis") && FPages.Pages().size() > 1) {
    FCommentData = FPages.Packets()[1].mid(7);
    FVorbisCommentsOffset = FPages.Pages()[1].BodyStart() + 7;
    FCommentSpansPages = FPages.PacketEndPage()[1] > 1;
  }
  FSamples = TOggPageReader::LastGranule(AStream, FPages.Pages().front().Serial);
  const char *p = identification.constData();
  FFileSize = AStream.size();
  FChannels = quint8(p[11]);
  FSampleRate = GetU32LE(p + 12);
  FBitrate = qint32(std::nearbyint(qint32(GetU32LE(p + 20)) / 1000.0));
  FVersion = QStringLiteral("Vorbis");
  if (FSamples > 0)
    FDuration = FSampleRate ? WholeSeconds(double(FSamples) / FSampleRate) : 0;
  else if (FBitrate > 0 && FChannels > 0)
    FDuration = WholeSeconds(double(FFileSize) / FBitrate / FChannels / 125 * 2);
  else
    FDuration = 0;
  FExists = true;
}

void TQWJAudioFileOGGVorbisFile::LoadVorbisTag(TQWJAudioFileVorbisCommentTag &ATag)
{
  // A file without a comment header has no comments, whatever the tag held before.
  ATag.ClearFields();
  ATag.SetExists(false);
  if (!FExists || FVorbisCommentsOffset < 0)
    return;
  // The page reader joined the packet over its pages, so it is read in one go.
  ATag.LoadFromBytes(FCommentData);
  if (ATag.IsErrorFile()) {
    FExists = false;
    return;
  }
  FProfileName = QString::fromUtf8(ATag.VendorName());
  ATag.SetExists(true);
  ATag.LoadCommentPictures();
}

} // namespace tavrin
