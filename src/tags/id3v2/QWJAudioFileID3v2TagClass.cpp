/*
 * Reads an ID3v2 tag from a stream into a list of field objects and answers simple lookups on
 * them. LoadFromStream checks the header, takes the whole tag into memory and hands it to one of
 * two frame loops, one for version 2.2 and one for the later versions. Both loops pass finished
 * fields to Keep, which registers them with the iterator and gives ownership to FTagList. Unless
 * the modes forbid it, a set of conversions then brings older or foreign ratings, artists and disc
 * numbers into the form used elsewhere, and their order matters. The iterator holds plain pointers
 * into FTagList, so whatever adds or removes a field must keep the two in step.
 */
#include "tags/id3v2/QWJAudioFileID3v2TagClass.h"

#include "tags/QWJAudioFileHelper.h"
#include "tags/id3v2/QWJAudioFileID3v2PropertyGetter.h"

#include <QBuffer>
#include <QRegularExpression>

namespace tavrin {

namespace {

// The signature another program leaves behind the frames.
const QByteArray MP3ext("MP3ext", 6);

// The frame loop uses this to decide whether four bytes begin a frame, and so whether to skip,
// resume or stop when a size cannot be relied on.
bool ValidFrameId(QByteArrayView AKey)
{
  return TID3v2TagHelper::IsKnownFrame(AKey);
}

// The length of a frame id once its zero bytes are read as spaces and the white space at both ends is cut off.
qsizetype TrimmedKeyLength(QByteArrayView AKey)
{
  // Only the ends are trimmed: "TT2\0" gives 3 and four zero bytes give 0, but a zero in the
  // middle still counts, so "T\0T2" gives 4.
  const auto blank = [](char c) { return c == '\0' || c == ' ' || (c >= '\t' && c <= '\r'); };
  qsizetype first = 0, last = AKey.size();
  while (first < last && blank(AKey[first]))
    ++first;
  while (last > first && blank(AKey[last - 1]))
    --last;
  return last - first;
}

// Upper and lower case are alike, so "good" gives 153, but the text is not trimmed. The result 0
// means the text was not recognised, and the caller then creates no rating.
int MMJBTextToRating(const QString &AText)
{
  struct Row { const char *Text; int Rating; };
  // These values are all steps in NormalizePOPMRating, which therefore leaves a rating made from
  // them unchanged.
  static const Row rows[] = {{"EXCELLENT", 255}, {"VERY GOOD", 204}, {"GOOD", 153},
                             {"FAIR", 102},      {"POOR", 51},       {"BAD TASTE", 25}};
  const QString upper = AText.toUpper();
  for (const auto &row : rows)
    if (upper == QLatin1String(row.Text))
      return row.Rating;
  return 0;
}

// Reads a frame from exactly its own bytes, so that no frame reads beyond its end whatever it claims. One
// buffer serves every frame of a tag: making a device for each frame cost more than reading most of them.
void LoadFrameFrom(QBuffer &ABuffer, TQWJID3v2BaseTagField &AFrame, const QByteArray &AData, qint64 AOffset,
                   bool AUnsync)
{
  // QBuffer refuses new data while it is open, so the shared buffer must be closed before the next
  // frame's bytes go in.
  ABuffer.close();
  ABuffer.setData(AData);
  ABuffer.open(QIODevice::ReadOnly);
  // The size becomes the number of bytes really there, not what the header claimed: a frame that
  // claims 500 bytes with 200 left in the tag is loaded as 200.
  AFrame.SetFrameSize(AData.size());
  AFrame.LoadFromStream(ABuffer, AUnsync);
  AFrame.SetOffsetInStream(AOffset);
}

} // namespace

TQWJAudioFileID3v2TagClass::TQWJAudioFileID3v2TagClass()
{
  FName = QStringLiteral("ID3v2");
  // The iterator works on FTagList and the property getter on the iterator, so they must be
  // created in this order.
  FTagIterator = std::make_unique<TID3v2TagIterator>(FTagList);
  FPropertyGetter = std::make_unique<TQWJAudioFileID3v2PropertyGetter>(ID3v2Iterator());
}

// The size includes the ten header bytes, so a tag size of 1000 is reported as 1010, and it is 0
// without a valid header. Unlike LoadFromStream, this does not check that the stream holds that
// many bytes.
bool TQWJAudioFileID3v2TagClass::ID3v2TagExists(QIODevice &AStream, qint64 &ASize)
{
  TInternalID3v2TagHeader header;
  header.LoadFromStream(AStream);
  ASize = header.ValidTag() ? header.TagSize() + 10 : 0;
  return header.ValidTag();
}

QString TQWJAudioFileID3v2TagClass::GetVersion() const
{
  return QStringLiteral("%1.%2").arg(FMajorVersion).arg(FMinorVersion);
}

void TQWJAudioFileID3v2TagClass::Clear()
{
  // The iterator lets go first, because it holds plain pointers to the fields that the next line
  // destroys.
  ID3v2Iterator()->ClearAll();
  FTagList.clear();
  FExists = false;
}

void TQWJAudioFileID3v2TagClass::LoadFromStream(QIODevice &AStream, const QString &AFilename, qint64 AOffset,
                                                TSeekOrigin AOrigin)
{
  // For an origin at the end the base is the stream's size, so the offset must be negative to
  // reach a tag.
  const qint64 base = AOrigin == TSeekOrigin::soBeginning ? 0
                      : AOrigin == TSeekOrigin::soCurrent ? AStream.pos()
                                                          : AStream.size();
  AStream.seek(base + AOffset);
  FOffsetInStream = AStream.pos();
  FHeader = TInternalID3v2TagHeader();
  FHeader.LoadFromStream(AStream);
  FMajorVersion = FHeader.Exists() ? FHeader.MajorVersion() : 0;
  FMinorVersion = FHeader.Exists() ? FHeader.MinorVersion() : 0;
  // Done before the checks below, so that a file without a usable tag leaves an empty list and not
  // the fields of the file read before. The version numbers just set are not touched.
  Clear();
  FFeaturedArtistConverted = false;
  // The stream now stands behind the header, so the rest of it must hold the whole tag: a size of
  // 5000 with 3000 bytes left is refused, an exact fit is accepted.
  FExists = FHeader.ValidTag() && FHeader.TagSize() <= AStream.size() - AStream.pos();
  if (!FExists)
    return;
  // The flag is cleared as well as set, since the modes outlive a load and are passed on when each
  // later frame header is decoded.
  if (FMajorVersion == 4)
    FModes |= tmTrueID3v24;
  else
    FModes &= ~TID3v2TagModes(tmTrueID3v24);

  // The whole tag is read once; the frames are decoded from memory and never beyond the tag.
  QByteArray body = AStream.read(FHeader.TagSize());
  // Before 2.4 the scheme covers the tag as a whole, so it is undone here, before any position is
  // taken. In 2.4 it is undone frame by frame, because the frame sizes there count the bytes as
  // stored.
  if (FHeader.Unsynchronisation() && FMajorVersion < 4)
    TID3v2TagHelper::UnsynchronizeData(body);
  QBuffer buffer(&body);
  buffer.open(QIODevice::ReadOnly);
  if (FHeader.ExtendedHeader() && FMajorVersion >= 3) {
    const qint64 skip = TInternalID3v2ExtendedHeader::Decode(buffer, quint8(FMajorVersion));
    // A damaged extended header cannot move the start outside the body. At worst the start lands
    // on the end and the frame loop finds nothing.
    buffer.seek(std::clamp<qint64>(buffer.pos() + skip, 0, body.size()));
  }
  try {
    if (FMajorVersion == 2)
      LoadID3v22Frames(buffer);
    else
      LoadID3v2Frames(buffer);
  } catch (const std::exception &error) {
    // The program's own exceptions can give their class name, others get a fixed one. Fields kept
    // before the failure stay in the list, and FExists stays true.
    const auto *own = dynamic_cast<const Exception *>(&error);
    throw EQWJAudioFile(
        QStringLiteral("Unable to decode tags for the file: \r%1\r\rOriginal error message: %2\rOriginal error "
                       "class: %3")
            .arg(AFilename, QString::fromUtf8(error.what()),
                 own ? own->ClassName() : QStringLiteral("std::exception")));
  }
  // The order decides which rating wins. The "#Tavrin Rating" text goes first, the MusicMatch
  // words count only if there is still no POPM frame, and rounding comes last so that it sees the
  // result of either.
  if (!FModes.testFlag(tmNoFrameConversion)) {
    ConvertFeaturedArtistTXXX();
    ConvertTavrinRatingToPOPM();
    ConvertMMJBRatingToPOPM();
    NormalizePOPMRating();
    SplitTrackDisc();
  }
}

void TQWJAudioFileID3v2TagClass::Keep(std::unique_ptr<TQWJAbstractTagField> AFrame)
{
  // The pointer must be taken before the move, which leaves AFrame null. It stays valid
  // afterwards, because moving a unique_ptr does not move the field itself.
  ID3v2Iterator()->AddToKindList(AFrame.get());
  FTagList.push_back(std::move(AFrame));
}

// Returns the first match, or null. The list keeps ownership. The key is tested as well as the
// type, because WXXX links are held in the same class.
TQWJID3v2TXXXWXXXField *TQWJAudioFileID3v2TagClass::FindOwnTXXX(const QString &ADescription) const
{
  // Descriptions this class compares itself are compared exactly.
  for (const auto &field : FTagList)
    if (field->Key() == "TXXX")
      if (auto *user = dynamic_cast<TQWJID3v2TXXXWXXXField *>(field.get()); user && user->Description() == ADescription)
        return user;
  return nullptr;
}

// Matches the key alone, so the field need not be a text: PCNTValue finds its counter this way.
// Callers cast the result, which also covers null.
TQWJAbstractTagField *TQWJAudioFileID3v2TagClass::FindTextFrame(const QByteArray &AKey) const
{
  for (const auto &field : FTagList)
    if (field->Key() == AKey)
      return field.get();
  return nullptr;
}

// Walks the tag by its own position, pos, and repairs known faults of other writers on the way.
// Each pass either keeps or skips a frame and moves pos forward, or ends the loop at padding or a
// foreign trailer.
void TQWJAudioFileID3v2TagClass::LoadID3v2Frames(QIODevice &AStream)
{
  TID3v2TagIterator *it = ID3v2Iterator();
  it->SetContainsConvertedID3v23Tags(false);
  // The caller must pass a QBuffer, because the cast is not checked. All reads below go to its
  // bytes directly, not through the stream's position.
  const QByteArray &body = static_cast<QBuffer &>(AStream).data();
  const qint64 end = body.size();
  const bool tagUnsync = FHeader.Unsynchronisation() && FMajorVersion == 4;
  bool normSeen = false;
  qint64 pos = AStream.pos();
  QBuffer frameBuffer;
  const QByteArrayView bytes(body);
  // Tells whether a known id starts at a position. Fewer than four bytes left counts as no, which
  // keeps the slice inside the body.
  auto validAt = [&bytes, end](qint64 at) { return at >= 0 && end - at >= 4 && ValidFrameId(bytes.sliced(at, 4)); };

  while (end - pos >= 10) {
    TID3v2FrameHeader header;
    const auto headerAt = [&](qint64 at) { return QByteArrayView(body).sliced(at, std::min<qint64>(10, end - at)); };
    header.LoadFromBytes(headerAt(pos), FModes);
    qint64 dataStart = pos + 10;
    qint64 size = header.Size();
    // Four extra bytes come before the content and are counted in the size: a frame at 0 with size
    // 104 has 100 bytes of content starting at 14.
    if (header.DataLengthIndicator) {
      dataStart += 4;
      size -= 4;
    }
    QByteArray key = header.Key();

    if (key == "NCON") {
      pos = dataStart + std::max<qint64>(size, 0);
      // The size of this frame is trusted only if a known id follows it, otherwise reading ends
      // here.
      if (!validAt(pos))
        break;
      continue;
    }
    if (key == "WOAR" && size == 1) {
      pos = dataStart + 1;
      continue;
    }
    if (key == "NORM") {
      // The next header sits 86 bytes further on.
      normSeen = true;
      // The frame's own size is ignored. The header found there replaces the current one and is
      // handled in this same pass. Its id may be "COM ", which must become "COMM" now, since the
      // padding test below would end the loop on three letters.
      pos = dataStart + 86;
      if (end - pos < 10)
        break;
      header.LoadFromBytes(headerAt(pos), FModes);
      dataStart = pos + 10;
      size = header.Size();
      key = header.Key() == "COM " ? QByteArray("COMM") : header.Key();
    }
    // The signature is recognised at the start or behind one or two zero bytes, and ends the
    // frames. Eight bytes are there, because the loop requires ten.
    const QByteArrayView raw = bytes.sliced(pos, 8);
    if (raw.startsWith("MP3e") || raw.startsWith(QByteArrayView("\0MP3", 4)) ||
        (raw.startsWith(QByteArrayView("\0\0MP", 4)) && raw.sliced(4, 4) == "3ext")) {
      break;
    }
    if (TrimmedKeyLength(key) < 4)
      break; // padding
    // A comment needs at least an encoding byte and three language bytes, so one of size 2 is
    // empty. It is passed over only if another frame's id follows at once.
    if (key == "COMM" && size == 2 && dataStart + 2 + 4 <= end) {
      const QByteArray next = body.mid(dataStart + 2, 4);
      if (ValidFrameId(next) || next == "TCMP" || next == "IPLS" || next == "TORY" || next == "TYER") {
        pos = dataStart + 2;
        continue;
      }
    }
    if (ValidFrameId(header.FirstFourBytesAsString())) {
      // A frame without size bytes: the real header starts four bytes on.
      pos += 4;
      continue;
    }
    // The size in the header is not consulted here: with a header at 100 and a known id at 110,
    // reading resumes at 110.
    if (validAt(dataStart) && key != "NORM") {
      // A header directly followed by another one: an empty frame.
      pos = dataStart;
      continue;
    }
    // Taking off the length indicator can make the size negative, 0 becoming -4, and the position
    // must not run backwards.
    if (size < 0)
      size = 0;
    if (key == "MCDI" && size >= 4 && !validAt(dataStart + size) && validAt(dataStart + size - 4)) {
      // Some writers count four bytes too many in this frame's size. Only where a frame really starts four
      // bytes earlier: elsewhere the shorter size would make a frame of the table's last bytes.
      size -= 4;
    }
    const qint64 available = std::max<qint64>(0, end - dataStart);
    // A frame too large to keep is still skipped whole when it fits in the tag: what follows it is sound.
    const bool fitsInTag = size <= available;
    // Never beyond the end: content at 900 with size 500 in a body of 1000 gives 1000, which ends
    // the loop.
    const qint64 next = dataStart + std::min(size, available);
    // Compressed frames are not decoded, and fast decoding leaves out those the helper names. Both
    // are stepped over by their size.
    if (header.Compression || (FFastDecoding && TID3v2TagHelper::IsFastloadFrame(key))) {
      pos = next;
      continue;
    }
    const bool unsync = header.Unsynchronization || tagUnsync;
    // Copied only for a frame that is read: a search byte by byte through garbage must not copy the rest of
    // the tag at every step.
    auto data = [&] { return body.mid(dataStart, std::min(size, available)); };
    // The fields are built from a header with the corrected key, so a repaired "COM " is stored as
    // "COMM".
    TID3v2FrameHeader keyed = header;
    keyed.SetKey(key);
    auto load = [&](auto frame, bool useUnsync) {
      // The ten bytes added are the tag header, which the body leaves out, so offsets count from
      // the start of the tag.
      LoadFrameFrom(frameBuffer, *frame, data(), dataStart + 10, useUnsync && unsync);
      return frame;
    };

    // Most frames are texts: asked first (none of the ids below is one).
    if (TID3v2TagHelper::IsID3v2TextFrame(key)) {
      Keep(load(std::make_unique<TQWJID3v2TextField>(keyed, QByteArray()), true));
    } else if (key == "APIC") {
      // Picture frames of 32 bytes or less are dropped, as are larger ones in which the field
      // finds no picture.
      if (size > 32) {
        // The picture field copies the picture out of its frame's bytes and keeps nothing else of them: it reads
        // them where they lie in the tag, which outlives the read.
        auto frame = std::make_unique<TQWJID3v2AttachedPictureField>(keyed, QByteArray());
        LoadFrameFrom(frameBuffer, *frame,
                      QByteArray::fromRawData(body.constData() + dataStart, std::min(size, available)),
                      dataStart + 10, unsync);
        if (frame->Exists())
          Keep(std::move(frame));
      }
    } else if (key == "COMM") {
      auto frame = std::make_unique<TQWJID3v2CommentField>(keyed, QByteArray());
      frame->SetTagSize(FHeader.SizeOnDisc());
      LoadFrameFrom(frameBuffer, *frame, data(), dataStart + 10, unsync);
      if (frame->Exists())
        Keep(std::move(frame));
    } else if (key == "TXXX") {
      auto frame = load(std::make_unique<TQWJID3v2TXXXWXXXField>(keyed, QByteArray()), true);
      const QString description = frame->Description();
      // Renamed and rescaled at once, because ConvertTavrinRatingToPOPM looks only for "#Tavrin
      // Rating".
      if (description == QLatin1String("#Tavrin2 Rating")) {
        frame->SetDescription(QStringLiteral("#Tavrin Rating"));
        frame->SetContent(TQWJAudioFileHelper::UpsizeSmallRating(frame->Content()));
        Keep(std::move(frame));
      } else if (description == QLatin1String("SITUATION") || description == QLatin1String("MOOD") ||
                 description == QLatin1String("TEMPO")) {
        // Keeps the first letter and lowers the rest: "SITUATION" becomes "MusicMatch_Situation",
        // the description the property getter asks for.
        const QString target = QStringLiteral("MusicMatch_") + description.at(0) + description.mid(1).toLower();
        bool present = false;
        // A comment already read wins, and the user text is then kept unchanged. Only frames
        // before this one are in the list yet.
        for (const auto &f : FTagList)
          if (auto *c = dynamic_cast<TQWJID3v2CommentField *>(f.get()))
            present = present || c->Description() == target;
        if (!present) {
          auto comment = std::make_unique<TQWJID3v2CommentField>(QByteArray("COMM"), true);
          comment->SetLanguage("ENG");
          comment->SetDescription(target);
          comment->SetContent(frame->Content());
          Keep(std::move(comment));
        } else {
          Keep(std::move(frame));
        }
      } else {
        Keep(std::move(frame));
      }
    } else if (key == "WXXX") {
      Keep(load(std::make_unique<TQWJID3v2TXXXWXXXField>(keyed, QByteArray()), true));
    } else if (key == "USLT") {
      Keep(load(std::make_unique<TQWJID3v2USLTField>(keyed, QByteArray()), true));
    } else if (key == "POPM") {
      Keep(load(std::make_unique<TQWJID3v2POPMField>(keyed, QByteArray()), true));
    } else if (key == "AENC" || key == "ASPI" || key == "COMR" || key == "ENCR" || key == "EQU2" ||
               key == "GEOB" || key == "GRID" || key == "LINK" || key == "PRIV" || key == "SEEK" ||
               key == "SIGN" || key == "SYLT" || key == "UFID" || key == "USER") {
      Keep(load(std::make_unique<TQWJID3v2UndefinedField>(keyed, QByteArray()), true));
    } else if (key == "MCDI") {
      // Read and dropped.
    } else if (key == "PCNT") {
      Keep(load(std::make_unique<TQWJID3v2PCNTField>(keyed, QByteArray()), true));
    } else if (TID3v2TagHelper::IsID3v2WebFrame(key)) {
      Keep(load(std::make_unique<TQWJID3v2WebField>(keyed, QByteArray()), true));
    } else if (TID3v2TagHelper::IsExperimentalFrame(key)) {
      // Below 1048576 bytes the frame is kept, cut at the tag's end if need be. A larger one is
      // skipped whole when it fits; when it does not, its size is taken as wrong and the search
      // resumes right behind its header.
      if (size < 1048576) {
        Keep(load(std::make_unique<TQWJID3v2UndefinedField>(keyed, QByteArray()), true));
      } else if (!fitsInTag) {
        pos = dataStart;
        continue;
      }
    } else if (key == "TFEA") {
      // Turned into the user text that the later conversion and the getter look for, unless the
      // tag has already supplied one.
      if (!FindOwnTXXX(QStringLiteral("#Tavrin Featured Artist"))) {
        auto text = load(std::make_unique<TQWJID3v2TextField>(keyed, QByteArray()), true);
        auto frame = std::make_unique<TQWJID3v2TXXXWXXXField>(QByteArray("TXXX"), true);
        frame->SetDescription(QStringLiteral("#Tavrin Featured Artist"));
        frame->SetContent(text->Content());
        Keep(std::move(frame));
      }
    } else if (FMajorVersion == 3 && (key == "TDAT" || key == "TIME")) {
      // A 2.3 date's day and time: folded into "TDRC" with the year once the whole tag is read.
      Keep(load(std::make_unique<TQWJID3v2TextField>(keyed, QByteArray()), true));
    } else if (key == "TYER" || key == "TORY" || key == "IPLS") {
      // Marks the tag as holding older ids even when the frame itself is dropped. It is dropped if
      // its newer counterpart was read first, so TYER does not compete with an earlier TDRC.
      it->SetContainsConvertedID3v23Tags(true);
      const QByteArray target = key == "TYER" ? "TDRC" : key == "TORY" ? "TDOR" : "TIPL";
      if (!FindTextFrame(target))
        Keep(load(std::make_unique<TQWJID3v2TextField>(keyed, target), true));
    } else if (size <= 131072) {
      Keep(load(std::make_unique<TQWJID3v2UndefinedField>(keyed, QByteArray()), true));
    } else if (!fitsInTag) {
      // Not a frame: look again one byte on.
      pos += 1;
      continue;
    }
    pos = next;
  }

  // Must wait for the end of the loop, since the day and time frames may stand before the year.
  MergeID3v23Date();

  if (normSeen && !FTagList.empty()) {
    // The size field of such tags is wrong: find the true end after the last frame and its padding.
    const auto *last = static_cast<const TQWJID3v2BaseTagField *>(FTagList.back().get());
    // Taking the ten header bytes off again gives a position in the body. With an offset of 510
    // and a frame size of 40, the frame ends at 540; 25 zero bytes behind it are passed in blocks
    // of ten, up to 560.
    qint64 at = last->OffsetInStream() - 10 + last->FrameSize();
    while (end - at >= 10 && body.mid(at, 10) == QByteArray(10, '\0'))
      at += 10;
    // Positions count from the file's start (the body begins 10 bytes in), after reading that block.
    FHeader.AdjustTagSize(std::clamp<qint64>(at + 20 - 17, 0, FHeader.TagSize()));
  }
}

void TQWJAudioFileID3v2TagClass::MergeID3v23Date()
{
  auto *date = dynamic_cast<TQWJID3v2TextField *>(FindTextFrame("TDRC"));
  auto *day = dynamic_cast<TQWJID3v2TextField *>(FindTextFrame("TDAT"));
  // Year and day are both needed. A time without a day adds nothing to the date.
  if (!date || !day)
    return;
  static const QRegularExpression fourDigits(QStringLiteral("^\\d{4}$"));
  // A TDRC that already holds more than a year, such as "2003-05-12", fails this test and is left
  // alone.
  if (!fourDigits.match(date->Content()).hasMatch() || !fourDigits.match(day->Content()).hasMatch())
    return;
  // "TDAT" is DDMM, "TIME" HHMM.
  const QString dd = day->Content().left(2), mm = day->Content().mid(2);
  // With "2003" in TDRC, "1205" in TDAT and "1430" in TIME the result is "2003-05-12T14:30:00".
  // Without a four-digit time it stops at the date.
  QString full = date->Content() + QLatin1Char('-') + mm + QLatin1Char('-') + dd;
  if (auto *time = dynamic_cast<TQWJID3v2TextField *>(FindTextFrame("TIME"));
      time && fourDigits.match(time->Content()).hasMatch())
    full +=
        QLatin1Char('T') + time->Content().left(2) + QLatin1Char(':') + time->Content().mid(2) + QStringLiteral(":00");
  // The fields are changed in place and not replaced, so the iterator's pointers stay valid. A
  // second run would do nothing, because TDRC is no longer four digits.
  date->SetContent(full);
  // Written again from "TDRC" on every save.
  for (const char *key : {"TDAT", "TIME"})
    if (auto *text = dynamic_cast<TQWJID3v2TextField *>(FindTextFrame(key)))
      text->SetContent(QString());
}

// Version 2.2 has six-byte frame headers with three-letter ids and no frame flags. The fields are
// stored under the later ids, so the rest of the class need not know the version. Ids without a
// counterpart are skipped.
void TQWJAudioFileID3v2TagClass::LoadID3v22Frames(QIODevice &AStream)
{
  const QByteArray &body = static_cast<QBuffer &>(AStream).data();
  const qint64 end = body.size();
  qint64 pos = AStream.pos();
  bool tcpSeen = false;
  QBuffer frameBuffer;
  while (end - pos >= 6) {
    // Only the headers are read through the stream, the contents come from the body, so the stream
    // must be set to each header anew.
    AStream.seek(pos);
    TID3v22FrameHeader header;
    header.LoadFromStream(AStream);
    const QByteArray key = header.Key();
    if (header.IsPadding() || key.contains('\0'))
      break;
    const qint64 dataStart = pos + 6;
    // A size that runs past the tag is cut, so the last frame gets what is left and the loop then
    // ends.
    const qint64 size = std::min(header.Size(), end - dataStart);
    const QByteArray data = body.mid(dataStart, size);
    if (TID3v2TagHelper::IsID3v22TextFrame(key)) {
      auto frame = std::make_unique<TQWJID3v2TextField>(header, QByteArray());
      // No unsynchronisation is asked for in this loop, because LoadFromStream has already undone
      // it for the whole body.
      LoadFrameFrom(frameBuffer, *frame, data, dataStart + 10, false);
      Keep(std::move(frame));
    } else if (key == "TCP") {
      // Becomes a user text with the number of rtCompilation. It is added once at most, and not if
      // the list already has a release type.
      if (!tcpSeen && !FindOwnTXXX(QStringLiteral("#Tavrin2 ReleaseType"))) {
        auto frame = std::make_unique<TQWJID3v2TXXXWXXXField>(QByteArray("TXXX"), true);
        frame->SetDescription(QStringLiteral("#Tavrin2 ReleaseType"));
        frame->SetContent(QString::number(int(rtCompilation)));
        Keep(std::move(frame));
      }
      tcpSeen = true;
    } else if (key == "COM") {
      auto frame = std::make_unique<TQWJID3v2CommentField>(header, QByteArray("COMM"));
      frame->SetTagSize(FHeader.SizeOnDisc());
      LoadFrameFrom(frameBuffer, *frame, data, dataStart + 10, false);
      Keep(std::move(frame));
    } else if (key == "PIC") {
      // Pictures in 2.2 name their format in three letters instead of a MIME type, so they have
      // their own reader. That is why the steps of LoadFrameFrom are repeated here: size first,
      // then content, then offset.
      auto frame = std::make_unique<TQWJID3v2AttachedPictureField>(header, QByteArray());
      QBuffer buffer;
      buffer.setData(data);
      buffer.open(QIODevice::ReadOnly);
      frame->SetFrameSize(data.size());
      frame->LoadFromStreamID3v22(buffer);
      frame->SetOffsetInStream(dataStart + 10);
      Keep(std::move(frame));
    } else if (const QByteArray target = TID3v2TagHelper::ConvertOtherID3v22Key(key); !target.isEmpty()) {
      // Read as the 2.3/2.4 frame it becomes, so that a save keeps it and the next read finds the same.
      TID3v2FrameHeader keyed(target);
      // The header was built from the id alone, so the size, already cut to the tag, has to be
      // supplied.
      keyed.SetSize(size);
      std::unique_ptr<TQWJID3v2BaseTagField> frame;
      if (target == "TXXX" || target == "WXXX")
        frame = std::make_unique<TQWJID3v2TXXXWXXXField>(keyed, QByteArray());
      else if (target == "USLT")
        frame = std::make_unique<TQWJID3v2USLTField>(keyed, QByteArray());
      else if (target == "POPM")
        frame = std::make_unique<TQWJID3v2POPMField>(keyed, QByteArray());
      else if (target == "PCNT")
        frame = std::make_unique<TQWJID3v2PCNTField>(keyed, QByteArray());
      else if (TID3v2TagHelper::IsID3v2TextFrame(target))
        frame = std::make_unique<TQWJID3v2TextField>(keyed, QByteArray());
      else if (TID3v2TagHelper::IsID3v2WebFrame(target))
        frame = std::make_unique<TQWJID3v2WebField>(keyed, QByteArray());
      else
        frame = std::make_unique<TQWJID3v2UndefinedField>(keyed, QByteArray());
      LoadFrameFrom(frameBuffer, *frame, data, dataStart + 10, false);
      Keep(std::move(frame));
    }
    pos = dataStart + size;
  }
}

// Destroys the field, so the caller's pointer is dead afterwards. The iterator is updated straight
// away because it may still point to it. A pointer that is not in the list removes nothing.
void TQWJAudioFileID3v2TagClass::DeleteFrame(const TQWJAbstractTagField *AFrame)
{
  std::erase_if(FTagList, [AFrame](const auto &f) { return f.get() == AFrame; });
  ID3v2Iterator()->UpdateFieldLinks();
}

void TQWJAudioFileID3v2TagClass::ConvertFeaturedArtistTXXX()
{
  TQWJID3v2TXXXWXXXField *featured = FindOwnTXXX(QStringLiteral("#Tavrin Featured Artist"));
  // An existing list of artists is not overwritten, and the featured artist then stays as it is.
  if (!featured || FindOwnTXXX(QStringLiteral("#Tavrin Multiple Artists")))
    return;
  const auto *artist = dynamic_cast<const TQWJID3v2TextField *>(FindTextFrame("TPE1"));
  auto frame = std::make_unique<TQWJID3v2TXXXWXXXField>(QByteArray("TXXX"), true);
  frame->SetDescription(QStringLiteral("#Tavrin Multiple Artists"));
  // With "A" in TPE1 and "B" as featured artist the text becomes "|A|B". Without an artist it is
  // the featured text alone. TPE1 itself is not changed.
  frame->SetContent(artist && !artist->Content().isEmpty()
                        ? QLatin1Char('|') + artist->Content() + QLatin1Char('|') + featured->Content()
                        : featured->Content());
  // Added without Keep, because DeleteFrame refreshes the iterator's links right after. The
  // featured text must be copied before that call, which destroys its field.
  FTagList.push_back(std::move(frame));
  DeleteFrame(featured);
  FFeaturedArtistConverted = true;
}

void TQWJAudioFileID3v2TagClass::ConvertTavrinRatingToPOPM()
{
  const TQWJID3v2TXXXWXXXField *rating = FindOwnTXXX(QStringLiteral("#Tavrin Rating"));
  if (!rating)
    return;
  bool ok = false;
  const int value = rating->Content().toInt(&ok);
  TID3v2TagIterator *it = ID3v2Iterator();
  // Without a POPM frame one is made even if the text is not a number, with rating 0. An existing
  // frame is overwritten only by a real number. Values are limited to a byte: "300" gives 255 and
  // "-5" gives 0.
  if (it->POPMCount() == 0) {
    auto popm = std::make_unique<TQWJID3v2POPMField>(QByteArray("POPM"), true);
    popm->SetEMail("Tavrin");
    popm->SetRating(quint8(ok ? std::clamp(value, 0, 255) : 0));
    Keep(std::move(popm));
  } else if (ok) {
    it->GetPOPMFrame(0)->SetRating(quint8(std::clamp(value, 0, 255)));
  }
}

void TQWJAudioFileID3v2TagClass::ConvertMMJBRatingToPOPM()
{
  TID3v2TagIterator *it = ID3v2Iterator();
  // Any POPM frame takes precedence, including the one ConvertTavrinRatingToPOPM has just made.
  if (it->POPMCount() > 0)
    return;
  for (qsizetype i = 0; i < it->COMMCount(); ++i) {
    const TQWJID3v2CommentField *comment = it->GetCOMMFrame(i);
    if (comment->Description() != QLatin1String("MusicMatch_Preference"))
      continue;
    const int rating = MMJBTextToRating(comment->Content());
    if (rating > 0) {
      auto popm = std::make_unique<TQWJID3v2POPMField>(QByteArray("POPM"), true);
      popm->SetEMail("Tavrin");
      popm->SetRating(quint8(rating));
      Keep(std::move(popm));
    }
    // Only the first comment with this description counts, even if its words gave no rating.
    return;
  }
}

// Rounds the first POPM frame up to a fixed scale and leaves further ones alone. A rating already
// on the scale is not touched, so running it again changes nothing.
void TQWJAudioFileID3v2TagClass::NormalizePOPMRating()
{
  TID3v2TagIterator *it = ID3v2Iterator();
  if (it->POPMCount() == 0)
    return;
  static const int steps[] = {0, 25, 51, 76, 102, 127, 153, 178, 204, 229, 255};
  TQWJID3v2POPMField *popm = it->GetPOPMFrame(0);
  const int rating = popm->Rating();
  if (std::find(std::begin(steps), std::end(steps), rating) != std::end(steps))
    return;
  for (const int step : steps) {
    // Takes the first step at least 5 above the rating: 60 needs 65 and becomes 76, while 50 needs
    // 55 and so passes 51 for 76 as well. From 251 on no step is high enough, and the test for 255
    // ends the search.
    if (step >= rating + 5 || step == 255) {
      popm->SetRating(quint8(step));
      return;
    }
  }
}

void TQWJAudioFileID3v2TagClass::SplitTrackDisc()
{
  auto *track = dynamic_cast<TQWJID3v2TextField *>(FindTextFrame("TRCK"));
  if (!track || !track->Content().contains(QLatin1Char('-')))
    return;
  // The disc is read before the dash is removed: "2-05" yields disc 2, leaves "205" in TRCK and
  // puts "2" in a new TPOS.
  const QString disc = track->Content().section(QLatin1Char('-'), 0, 0);
  QString content = track->Content();
  content.remove(QLatin1Char('-'));
  track->SetContent(content);
  bool ok = false;
  const int number = disc.toInt(&ok);
  // An existing TPOS wins. A text such as "-5" has an empty disc part, which is no number, so no
  // TPOS is made.
  if (!FindTextFrame("TPOS") && ok && number > 0) {
    auto pos = std::make_unique<TQWJID3v2TextField>(QByteArray("TPOS"), true);
    pos->SetContent(QString::number(number));
    Keep(std::move(pos));
  }
}

QString TQWJAudioFileID3v2TagClass::GetContentByKey(const QByteArray &AKey) const
{
  // The cast turns both a missing field and one that is not a text into null, so either gives an
  // empty string.
  const auto *text = dynamic_cast<const TQWJID3v2TextField *>(FieldByKey(AKey));
  return text ? text->Content() : QString();
}

TQWJAudioFileTrackRecord TQWJAudioFileID3v2TagClass::GetTrack() const
{
  // Without a TRCK text the record keeps its default values. GetCD does the same with TPOS.
  const auto *text = dynamic_cast<const TQWJID3v2TextField *>(FTagIterator->GetIteratorItemByKey("TRCK"));
  return text ? TQWJAudioFileHelper::SplitTrackIntoParts(text->Content()) : TQWJAudioFileTrackRecord{};
}

TQWJAudioFileTrackRecord TQWJAudioFileID3v2TagClass::GetCD() const
{
  const auto *text = dynamic_cast<const TQWJID3v2TextField *>(FTagIterator->GetIteratorItemByKey("TPOS"));
  return text ? TQWJAudioFileHelper::SplitTrackIntoParts(text->Content()) : TQWJAudioFileTrackRecord{};
}

quint32 TQWJAudioFileID3v2TagClass::PCNTValue() const
{
  const auto *counter = dynamic_cast<const TQWJID3v2PCNTField *>(FindTextFrame("PCNT"));
  // The result 0 can mean a missing counter as well as a count of zero.
  return counter && counter->Exists() ? counter->Counter() : 0;
}

QString TQWJAudioFileID3v2TagClass::iTunesTSO2() const
{
  // This id is not in the ID3v2 standard, so it is read by key, and the result is empty when the
  // tag lacks it.
  return GetContentByKey("TSO2");
}

} // namespace tavrin
