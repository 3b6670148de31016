/*
 * Reads the audio properties, comments and pictures of a FLAC file and writes a changed comment
 * tag back. LoadVorbisTag depends on an earlier LoadFromStream, as it works from the block layout
 * left in FMetadata. SaveTag uses none of that state: it parses the file afresh, turns the tag
 * into raw block data and describes the change as byte ranges with their new contents.
 * ApplyFileEdits then carries out that list, so the new tag reaches the file only after the checks
 * in SaveTag have passed.
 */
#include "tags/vorbis/QWJAudioFileFLACFile.h"

#include "tags/QWJAudioFileHelper.h"
#include "tags/id3v2/QWJAudioFileID3v2TagClass.h"
#include "tags/vorbis/QWJAudioFileVorbisCommentTag.h"
#include "tags/vorbis/QWJVorbisCommentField.h"

#include <QBuffer>
#include <QFile>
#include <QIODevice>
#include <QtEndian>

namespace tavrin {

void TQWJAudioFileFLACFile::LoadFromStream(QIODevice &AStream, const QString &AFilename, qint64 AOffset)
{
  TQWJAbstractFile::LoadFromStream(AStream, AFilename, AOffset);
  FExists = false;
  if (!FMetadata.Load(AStream, AOffset))
    return;
  FFileSize = AStream.size();
  FSampleRate = FMetadata.SampleRate;
  FChannels = quint8(FMetadata.Channels);
  FBitsPerSample = FMetadata.BitsPerSample;
  FVersion = FProfileName = QStringLiteral("FLAC");
  // Rounded down to whole seconds: 441,000 samples at 44,100 Hz give 10. Less than one second
  // gives 0, and then the bitrate is 0 too.
  FDuration = FSampleRate ? quint32(FMetadata.Samples / FSampleRate) : 0;
  // An average over the whole file, tags and pictures included: 30,000,000 bytes in 240 seconds
  // give 1000 kbit/s.
  FBitrate = FDuration ? qint32(FFileSize * 8 / FDuration / 1000) : 0;
  FExists = true;
}

void TQWJAudioFileFLACFile::LoadVorbisTag(QIODevice &AStream, TQWJAudioFileVorbisCommentTag &ATag,
                                          bool AMergeRepeated)
{
  // Emptied before the check, so that a file without comments does not leave the tag with those of
  // an earlier one.
  ATag.ClearFields();
  ATag.SetExists(false);
  if (!FExists || VorbisCommentsOffset() == -1)
    return;
  for (const TFlacMetadata::TBlock &block : FMetadata.Blocks)
    if (block.DataPos == VorbisCommentsOffset() && AStream.seek(block.DataPos))
      ATag.LoadFromBytes(AStream.read(block.Length), AMergeRepeated);
  FProfileName = QString::fromUtf8(ATag.VendorName());
  ATag.SetExists(true);
  if (HasPictures())
    ATag.LoadPictures(AStream, PictureOffsets());
}

namespace {

// The tag's comment block data with the vendor text AVendor (kept from the old comment when it had one).
QByteArray CommentBlock(TQWJAudioFileVorbisCommentTag &ATag, const QByteArray &AVendor)
{
  ATag.SetIsFLAC(true);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  ATag.SaveToStream(buffer);
  QByteArray data = buffer.data();
  if (!AVendor.isEmpty() && data.size() >= 4) {
    // The data opens with the vendor length and the vendor text. Both are replaced together, or a
    // reader would look for the comment count in the wrong place. With 32 bytes of old text and 10
    // of new, the first 36 bytes give way to 14.
    const qint64 oldLength = qFromLittleEndian<quint32>(data.constData());
    char length[4];
    qToLittleEndian(quint32(AVendor.size()), length);
    data.replace(0, 4 + oldLength, QByteArray(length, 4) + AVendor);
  }
  return data;
}

QByteArray PictureBlock(TFLACPicture &APicture)
{
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  APicture.SaveToStream(buffer); // raises for a picture too large for a block
  // Cuts off the first four bytes, the size of a FLAC block header, so that only block data is
  // left.
  return buffer.data().mid(4);
}

// The vendor text of the file's first comment block; empty when there is none.
QByteArray OldVendor(QIODevice &AStream, const TFlacMetadata &AMetadata)
{
  for (const TFlacMetadata::TBlock &block : AMetadata.Blocks) {
    if (block.Type != TFlacMetadata::VorbisComment)
      continue;
    if (block.Length < 4 || !AStream.seek(block.DataPos))
      return {};
    const QByteArray length = AStream.read(4);
    if (length.size() != 4)
      return {};
    const quint32 size = qFromLittleEndian<quint32>(length.constData());
    // Length is at least 4 here, so the subtraction cannot wrap: a block of 40 bytes allows 36 of
    // vendor text. A larger size gives an empty result, and CommentBlock then leaves the tag's own
    // vendor in place.
    return size <= block.Length - 4 ? AStream.read(size) : QByteArray();
  }
  return {};
}

} // namespace

TFileEditWay TQWJAudioFileFLACFile::SaveTag(const QString &AFilename, TQWJAudioFileVorbisCommentTag &AVorbisTag,
                                            bool AHasID3v1, bool AModifyTime, bool AKeepID3v2)
{
  // Comes before the open, so that the layout and identity taken below belong to the recovered
  // file.
  RecoverInterruptedFileEdit(AFilename);
  QFile file(AFilename);
  if (!file.open(QIODevice::ReadOnly))
    throw EFileOpenError(QStringLiteral("Cannot open file \"%1\": %2").arg(AFilename, file.errorString()));
  qint64 id3v2Size = 0;
  TQWJAudioFileID3v2TagClass::ID3v2TagExists(file, id3v2Size);
  const qint64 keptFront = AKeepID3v2 ? id3v2Size : 0;
  TFlacMetadata metadata;
  if (!metadata.Load(file, id3v2Size))
    throw EQWJAudioFile(QStringLiteral("File %1 does not contain a valid FLAC header").arg(AFilename));
  if (!metadata.EndFound)
    throw EQWJAudioFile(QStringLiteral("The metadata of FLAC file %1 is cut short; it is not written").arg(AFilename));
  // A trailing ID3v1 tag is dropped only when it is there: the bytes are audio otherwise.
  qint64 audioEnd = file.size();
  bool dropID3v1 = false;
  // The position test keeps the 128 bytes clear of the metadata and the seek from going negative
  // in a very short file.
  if (AHasID3v1 && audioEnd - 128 >= metadata.RawDataStart && file.seek(audioEnd - 128) && file.read(3) == "TAG") {
    audioEnd -= 128;
    dropID3v1 = true;
  }

  TFlacTagBlocks tags;
  tags.Comment = CommentBlock(AVorbisTag, OldVendor(file, metadata));
  FlacBlockHeader(TFlacMetadata::VorbisComment, false, tags.Comment.size()); // refuses a comment too long
  for (const auto &field : AVorbisTag.TagList())
    if (auto *picture = dynamic_cast<TFLACPicture *>(field.get()); picture && picture->GetExists())
      tags.Pictures.push_back(PictureBlock(*picture));

  TFileEditOptions options;
  options.KeepTimeStamp = !AModifyTime;
  // Ties the edits to the file whose offsets were parsed, since the descriptor is closed before
  // they are applied by name.
  options.Expected = FileIdentityOf(file.handle());
  std::optional<std::vector<TFileEdit>> edits;
  // The in-place plan knows only the FLAC blocks, so it is tried only when no ID3 tag has to go.
  // Without an ID3v2 tag both sizes are 0 and match.
  if (!dropID3v1 && keptFront == id3v2Size)
    edits = PlanFlacInPlace(metadata, tags);
  if (!edits) {
    // A new file: the FLAC metadata is written anew, a leading ID3v2 tag kept in front as it is or left out.
    const qint64 oldMetadata = metadata.RawDataStart - keptFront;
    const bool padding = metadata.PaddingOffset >= 0 || !tags.Pictures.empty();
    // With a 1,000-byte ID3v2 tag and audio from 9,000, keeping the tag replaces bytes 1,000 to
    // 9,000. Leaving it out replaces 0 to 9,000, which removes it in the same edit.
    edits = {{keptFront, oldMetadata, FlacNewMetadata(file, metadata, tags, padding)}};
    if (dropID3v1)
      edits->push_back({audioEnd, 128, {}});
    const qint64 newSize = file.size() + edits->front().NewBytes.size() - oldMetadata - (dropID3v1 ? 128 : 0);
    if (edits->front().NewBytes.size() != oldMetadata || dropID3v1)
      TQWJAudioFileHelper::RequireDiscSpace(AFilename, newSize + 10485760);
  }
  file.close();
  return ApplyFileEdits(AFilename, *edits, options);
}

} // namespace tavrin
