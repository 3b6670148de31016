// Writing the ID3v2 tag and the edit operations the facade makes on its frames.
#include "tags/id3v2/QWJAudioFileID3v2TagClass.h"

#include "tags/QWJAudioFileHelper.h"
#include "tags/TagSettings.h"

#include <QBuffer>
#include <QRegularExpression>

namespace tavrin {

namespace {

// These descriptions are the keys by which special frames are found: the MusicMatch ones among the
// comment frames, the two starting with "#" among the "TXXX" frames. Changing one orphans the
// frames in files that already carry it.
const QString MMJBPreference = QStringLiteral("MusicMatch_Preference");
const QString MMJBMood = QStringLiteral("MusicMatch_Mood");
const QString AlbumArtistSortOrder = QStringLiteral("#Tavrin Album Artist Sort Order");
const QString OwnAlbumArtist = QStringLiteral("#Tavrin2 AlbumArtist");

// The header's size field holds 28 bits.
constexpr qint64 MaxTagBodySize = (qint64(1) << 28) - 1;

// Matches exact values only. Neighbouring steps share a word, so 204 and 229 both give "VERY
// GOOD", while a value outside the list, such as 0 or 128, gives an empty text.
QString RatingToMMJBText(int ARating)
{
  switch (ARating) {
  case 25:
  case 51:
    return QStringLiteral("BAD TASTE");
  case 76:
  case 102:
    return QStringLiteral("POOR");
  case 127:
    return QStringLiteral("FAIR");
  case 153:
  case 178:
    return QStringLiteral("GOOD");
  case 204:
  case 229:
    return QStringLiteral("VERY GOOD");
  case 255:
    return QStringLiteral("EXCELLENT");
  default:
    return {};
  }
}

// Ignores case, so a sort order "HOME" for the album "Home" counts as a repetition and not as a
// different text.
bool SameText(const QString &A, const QString &B)
{
  return A.compare(B, Qt::CaseInsensitive) == 0;
}

// Null when the frame is of another class. The pointer is only borrowed: the list keeps ownership.
template <class T> T *As(const std::unique_ptr<TQWJAbstractTagField> &AField)
{
  return dynamic_cast<T *>(AField.get());
}

// The class alone does not decide, the id must be "TXXX" as well. ACase lets a single deletion ask
// for the exact spelling while the sort order clean-up takes every spelling.
bool IsTXXX(const TQWJAbstractTagField &AField, const QString &ADescription, Qt::CaseSensitivity ACase)
{
  const auto *user = dynamic_cast<const TQWJID3v2TXXXWXXXField *>(&AField);
  return user && user->Key() == "TXXX" && user->Description().compare(ADescription, ACase) == 0;
}

} // namespace

// --- edit operations

void TQWJAudioFileID3v2TagClass::AddTagItem(std::unique_ptr<TQWJAbstractTagField> AItem)
{
  // The position matters: SaveToByteArray writes the frames in list order.
  FTagList.push_back(std::move(AItem));
}

// Destroys the matching frames and keeps the order of the rest. A raw pointer to a removed frame
// is dead afterwards, so fetch such pointers anew once the kind lists are rebuilt.
void TQWJAudioFileID3v2TagClass::DeleteFramesIf(const std::function<bool(const TQWJAbstractTagField &)> &APredicate)
{
  std::erase_if(FTagList, [&APredicate](const auto &field) { return APredicate(*field); });
}

void TQWJAudioFileID3v2TagClass::SetPCNT(qint64 AValue)
{
  // Keeps the counter within 32 bits: -5 becomes 0 and 5000000000 becomes 4294967295. The value -1
  // is tested before this is applied, as it means "one more play" and not a count.
  const auto clamp = [](qint64 AValue) { return quint32(std::clamp<qint64>(AValue, 0, 0xFFFFFFFF)); };
  auto *counter = dynamic_cast<TQWJID3v2PCNTField *>(FindTextFrame("PCNT"));
  if (!counter) {
    auto frame = std::make_unique<TQWJID3v2PCNTField>(QByteArray("PCNT"), true);
    frame->SetCounter(AValue == -1 ? 1 : clamp(AValue));
    FTagList.push_back(std::move(frame));
  } else if (AValue == -1) {
    // A counter held at its top stays there.
    counter->SetCounter(counter->Counter() == 0xFFFFFFFF ? counter->Counter() : counter->Counter() + 1);
  } else {
    counter->SetCounter(clamp(AValue));
  }
}

void TQWJAudioFileID3v2TagClass::ClearComments(bool ANativeOnly)
{
  DeleteFramesIf([ANativeOnly](const TQWJAbstractTagField &AField) {
    const auto *comment = dynamic_cast<const TQWJID3v2CommentField *>(&AField);
    return comment && (!ANativeOnly || comment->IsNative());
  });
}

void TQWJAudioFileID3v2TagClass::DeleteTavrinComment()
{
  DeleteTXXXFrame(QStringLiteral("#Tavrin Comment"));
}

void TQWJAudioFileID3v2TagClass::DeleteTavrinRatingTXXX()
{
  DeleteTXXXFrame(QStringLiteral("#Tavrin Rating"));
}

void TQWJAudioFileID3v2TagClass::DeleteTXXXFrame(const QString &ADescription)
{
  const auto found = std::find_if(FTagList.begin(), FTagList.end(), [&ADescription](const auto &field) {
    return IsTXXX(*field, ADescription, Qt::CaseSensitive);
  });
  if (found != FTagList.end())
    FTagList.erase(found);
  // Runs also when nothing was found, so a caller deleting through this method needs no rebuild of
  // its own.
  ID3v2Iterator()->UpdateFieldLinks();
}

void TQWJAudioFileID3v2TagClass::ClearPCNT()
{
  DeleteFramesIf([](const TQWJAbstractTagField &AField) { return AField.Key() == "PCNT"; });
}

void TQWJAudioFileID3v2TagClass::ClearPRIV()
{
  DeleteFramesIf([](const TQWJAbstractTagField &AField) { return AField.Key() == "PRIV"; });
}

void TQWJAudioFileID3v2TagClass::ClearTXXX()
{
  DeleteFramesIf([](const TQWJAbstractTagField &AField) { return AField.Key() == "TXXX"; });
}

void TQWJAudioFileID3v2TagClass::ClearPictures()
{
  DeleteFramesIf([](const TQWJAbstractTagField &AField) {
    return dynamic_cast<const TQWJID3v2AttachedPictureField *>(&AField) != nullptr;
  });
}

// The frame stays in the list with empty content, so pointers and kind lists remain valid. Whether
// it is still written is decided by its Exists() at the next save.
void TQWJAudioFileID3v2TagClass::DeleteMMJBRating()
{
  if (TQWJID3v2CommentField *comment = ID3v2Iterator()->FindCOMMFrame(MMJBPreference))
    comment->SetContent(QString());
}

// The reference stays good while the list grows, because the list holds pointers and the frame
// itself does not move. It dies with the frame. A new frame is not in the kind lists until
// UpdateFieldLinks() runs.
TQWJID3v2TextField &TQWJAudioFileID3v2TagClass::TextFrame(const QByteArray &AKey)
{
  if (auto *text = dynamic_cast<TQWJID3v2TextField *>(FindTextFrame(AKey)))
    return *text;
  auto frame = std::make_unique<TQWJID3v2TextField>(AKey, true);
  TQWJID3v2TextField &result = *frame;
  FTagList.push_back(std::move(frame));
  return result;
}

void TQWJAudioFileID3v2TagClass::ConvertITunesTags()
{
  TID3v2TagIterator *it = ID3v2Iterator();
  // Our own frame wins over a "TPE2" that is already there; without our own frame "TPE2" is left
  // alone. The same goes for "TSO2" below.
  if (const TQWJID3v2TXXXWXXXField *albumArtist = it->FindTXXXFrame(OwnAlbumArtist))
    TextFrame("TPE2").SetContent(albumArtist->Content());
  if (const TQWJID3v2TXXXWXXXField *sortOrder = it->FindTXXXFrame(AlbumArtistSortOrder))
    TextFrame("TSO2").SetContent(sortOrder->Content());
  // Both parts are needed: with only an artist or only a title the pictures get "No description".
  const QString artist = FPropertyGetter->GetArtist();
  const QString title = FPropertyGetter->GetTitle();
  const QString description =
      !artist.isEmpty() && !title.isEmpty() ? artist + QStringLiteral(" - ") + title : QStringLiteral("No description");
  for (const auto &field : FTagList)
    if (auto *picture = As<TQWJID3v2AttachedPictureField>(field); picture && picture->Description().isEmpty())
      picture->SetDescription(description);
}

// --- writing

void TQWJAudioFileID3v2TagClass::WriteMMJBRating()
{
  TID3v2TagIterator *it = ID3v2Iterator();
  // The count is checked before frame 0 is asked for. Without a rating frame, a preference comment
  // already in the tag stays as it is.
  if (!FModes.testFlag(tmSaveMMJBRating) || it->POPMCount() == 0)
    return;
  // The first "POPM" frame speaks for the tag. A rating without a matching word gives an empty
  // text, which then empties an existing preference.
  const QString text = RatingToMMJBText(it->GetPOPMFrame(0)->Rating());
  if (TQWJID3v2CommentField *comment = it->FindCOMMFrame(MMJBPreference)) {
    comment->SetContent(text);
    return;
  }
  auto comment = std::make_unique<TQWJID3v2CommentField>(QByteArray("COMM"), true);
  comment->SetLanguage("XXX");
  comment->SetDescription(MMJBPreference);
  comment->SetContent(text);
  FTagList.push_back(std::move(comment));
  // Later steps look up comments and "TXXX" frames through the kind lists, so these are brought up
  // to date at once.
  it->UpdateFieldLinks();
}

namespace {

// Pairs of a sort order and the field it sorts: album, performer and title. The album artist's
// sort order is missing here because it lives in a "TXXX" frame; the methods using this table
// treat it separately.
const std::pair<const char *, const char *> kSortOrderFrames[] = {{"TSOA", "TALB"}, {"TSOP", "TPE1"}, {"TSOT", "TIT2"}};

} // namespace

// Sets the mark that RemoveSameSortOrders respects. An empty sort order gets no mark, so a text
// filled in later counts as ours and may be left out again.
void TQWJAudioFileID3v2TagClass::MarkSortOrdersFromFile()
{
  for (const auto &[sortKey, baseKey] : kSortOrderFrames)
    if (auto *sortOrder = dynamic_cast<TQWJID3v2TextField *>(FindTextFrame(sortKey)); sortOrder && !sortOrder->Content().isEmpty())
      sortOrder->SetFromFile(true);
  if (TQWJID3v2TXXXWXXXField *sortOrder = ID3v2Iterator()->FindTXXXFrame(AlbumArtistSortOrder);
      sortOrder && !sortOrder->Content().isEmpty())
    sortOrder->SetFromFile(true);
}

// With "TALB" holding "Home", an unmarked "TSOA" of "HOME" is emptied, while "Home, The" stays. A
// sort order without its base field stays too.
void TQWJAudioFileID3v2TagClass::RemoveSameSortOrders()
{
  if (!FModes.testFlag(tmSaveOnlyDifferingSO))
    return;
  // Only sort orders of our own making are left out: one the file had stays, equal to its field or not.
  for (const auto &[sortKey, baseKey] : kSortOrderFrames) {
    auto *sortOrder = dynamic_cast<TQWJID3v2TextField *>(FindTextFrame(sortKey));
    const auto *base = dynamic_cast<const TQWJID3v2TextField *>(FindTextFrame(baseKey));
    if (sortOrder && base && !sortOrder->FromFile() && !sortOrder->Content().isEmpty() &&
        SameText(sortOrder->Content(), base->Content()))
      sortOrder->SetContent(QString());
  }
  TID3v2TagIterator *it = ID3v2Iterator();
  const TQWJID3v2TXXXWXXXField *sortOrder = it->FindTXXXFrame(AlbumArtistSortOrder);
  const TQWJID3v2TXXXWXXXField *albumArtist = it->FindTXXXFrame(OwnAlbumArtist);
  // Both pointers come from the kind lists and must not be used after the deletion below, which
  // destroys the frame behind sortOrder.
  if (sortOrder && albumArtist && !sortOrder->FromFile() && SameText(sortOrder->Content(), albumArtist->Content())) {
    DeleteFramesIf(
        [](const TQWJAbstractTagField &AField) { return IsTXXX(AField, AlbumArtistSortOrder, Qt::CaseInsensitive); });
    // Without this rebuild WriteITunesFrames would look for the sort order in lists that still
    // refer to the deleted frame.
    it->UpdateFieldLinks();
  }
}

void TQWJAudioFileID3v2TagClass::WriteITunesFrames()
{
  // With the setting off, "TCMP" and "TSO2" frames the tag already has are neither updated nor
  // removed.
  if (!TagSettings::StoreiTunesTags())
    return;
  TID3v2TagIterator *it = ID3v2Iterator();
  const TQWJID3v2TXXXWXXXField *releaseType = it->FindTXXXFrame(QStringLiteral("#Tavrin2 ReleaseType"));
  bool ok = false;
  // A missing frame leaves ok false, and so does text that is no number. The failed conversion
  // yields 0, so ok must be tested before the value is compared with the release types; otherwise
  // that 0 could pass for one.
  const int type = releaseType ? releaseType->Content().trimmed().toInt(&ok) : 0;
  if (ok && (type == rtSampler || type == rtSoundtrack || type == rtCompilation))
    TextFrame("TCMP").SetContent(QStringLiteral("1"));
  else
    DeleteFramesIf([](const TQWJAbstractTagField &AField) { return AField.Key() == "TCMP"; });
  if (const TQWJID3v2TXXXWXXXField *sortOrder = it->FindTXXXFrame(AlbumArtistSortOrder))
    TextFrame("TSO2").SetContent(sortOrder->Content());
}

// For example, without "TMOO" but with a MusicMatch mood "Happy", a 2.4 save moves "Happy" into
// "TMOO" and empties the comment, while a 2.3 save changes nothing. With "TMOO" holding "Calm",
// the other frames are left as they are, even if they say something else.
void TQWJAudioFileID3v2TagClass::KeepMood()
{
  TID3v2TagIterator *it = ID3v2Iterator();
  auto *mood = dynamic_cast<TQWJID3v2TextField *>(FindTextFrame("TMOO"));
  TQWJID3v2CommentField *comment = it->FindCOMMFrame(MMJBMood);
  TQWJID3v2TXXXWXXXField *user = it->FindTXXXFrame(QStringLiteral("MOOD"));
  // Another program's mood is the only one the tag holds: it moves into "TMOO" rather than being dropped. A
  // version-2.3 save does not write "TMOO", so there the other program's frames keep it.
  QString found = comment && !comment->Content().isEmpty() ? comment->Content()
                  : user && !user->Content().isEmpty()     ? user->Content()
                                                           : QString();
  // Must stay the exact opposite of the condition under which ConvertFramesToID3v23 empties
  // "TMOO". If the two drifted apart, a mood could be moved here and then emptied there.
  const bool writesTMOO = FModes.testFlag(tmCompatible) || FModes.testFlag(tmSaveID3v24);
  if (!mood && !found.isEmpty()) {
    if (!writesTMOO)
      return;
    // No return here: control goes on to empty the frames the mood was taken from, so it is held
    // only once.
    TextFrame("TMOO").SetContent(found);
  } else if (mood && !mood->Content().isEmpty()) {
    return;
  }
  // An empty "TMOO" is a mood the user cleared: the other program's frames go too.
  if (comment)
    comment->SetContent(QString());
  if (user)
    user->SetContent(QString());
}

// The frames are emptied in the object itself and not just left out of the output. They stay in
// the list, so the loop and the kind lists are not disturbed.
void TQWJAudioFileID3v2TagClass::ConvertFramesToID3v23()
{
  if (FModes.testFlag(tmCompatible) || FModes.testFlag(tmSaveID3v24))
    return;
  // "TDRC" and "TDOR" keep their ids here and are written as "TYER" and "TORY" (the text frame decides), so the
  // dates still read after the save.
  static const char *const notIn23[] = {"TMCL", "TIPL", "TDRL", "TDTG", "TMOO", "TPRO", "TSOA", "TSOP", "TSOT", "TSST"};
  for (const auto &field : FTagList)
    if (auto *text = As<TQWJID3v2TextField>(field))
      if (std::any_of(std::begin(notIn23), std::end(notIn23), [text](const char *key) { return text->Key() == key; }))
        text->SetContent(QString());
}

// "2004-03-17T21:45" gives "TDAT" 1703, day before month, and "TIME" 2145. "2004-03-17" gives the
// day and empties "TIME"; "2004-03" does not match and empties both. So does a 2.4 save, where
// "TDRC" holds the whole date. Unlike in ConvertFramesToID3v23, tmCompatible alone does not stop
// this step.
void TQWJAudioFileID3v2TagClass::SplitRecordingDate()
{
  const auto *date = dynamic_cast<const TQWJID3v2TextField *>(FindTextFrame("TDRC"));
  static const QRegularExpression full(QStringLiteral("^\\d{4}-(\\d{2})-(\\d{2})(?:T(\\d{2}):(\\d{2}))?"));
  const QRegularExpressionMatch m =
      date && !FModes.testFlag(tmSaveID3v24) ? full.match(date->Content()) : QRegularExpressionMatch();
  // Creates a frame only for a value. Without one, an existing frame is emptied, so that no day or
  // time of an earlier date survives.
  const auto set = [this](const char *AKey, const QString &AValue) {
    if (!AValue.isEmpty())
      TextFrame(AKey).SetContent(AValue);
    else if (auto *text = dynamic_cast<TQWJID3v2TextField *>(FindTextFrame(AKey)))
      text->SetContent(QString());
  };
  set("TDAT", m.hasMatch() ? m.captured(2) + m.captured(1) : QString());
  set("TIME", m.hasMatch() && m.capturedLength(3) ? m.captured(3) + m.captured(4) : QString());
}

void TQWJAudioFileID3v2TagClass::SortPictures()
{
  const auto isPicture = [](const auto &field) { return As<TQWJID3v2AttachedPictureField>(field) != nullptr; };
  const auto first = std::find_if(FTagList.begin(), FTagList.end(), isPicture);
  if (first == FTagList.end())
    return;
  // "first" marks a place and not a particular frame. The rotation keeps the list's size, so the
  // place is still valid for the second call. Frames between it and the found picture move back by
  // one and keep their order.
  const auto moveToFirstPlace = [this, first](int AType) {
    const auto found = std::find_if(first, FTagList.end(), [AType](const auto &field) {
      const auto *picture = As<TQWJID3v2AttachedPictureField>(field);
      return picture && picture->PictureType() == AType;
    });
    if (found != FTagList.end())
      std::rotate(first, found, std::next(found));
  };
  // The other picture first, then the front cover before it: front cover, other picture, the rest in order.
  moveToFirstPlace(0);
  // Picture types 4, 0, 3 become 0, 4, 3 after the first call and 3, 0, 4 after this one. Swapping
  // the calls would put the other picture ahead of the front cover.
  moveToFirstPlace(3);
  ID3v2Iterator()->UpdateFieldLinks();
}

void TQWJAudioFileID3v2TagClass::PrepareFramesForSaving()
{
  WriteMMJBRating();
  // Has to precede WriteITunesFrames, which copies the album artist sort order into "TSO2": a
  // repeated one must be gone by then.
  RemoveSameSortOrders();
  WriteITunesFrames();
  // Has to precede ConvertFramesToID3v23, which empties "TMOO" for a 2.3 save.
  KeepMood();
  SplitRecordingDate();
  ConvertFramesToID3v23();
  ID3v2Iterator()->UpdateFieldLinks();
  SortPictures();
}

// Works in two passes, because the header stands before the frames and needs their total size: the
// first collects and measures the frames, the second writes exactly those. The frames are changed
// by the preparation even if an exception follows.
QByteArray TQWJAudioFileID3v2TagClass::SaveToByteArray(qint64 AFitTagSize)
{
  // Set first so that the return for an empty list is covered; the final value is settled once the
  // frames are written.
  FEmptyTagWritten = true;
  if (FTagList.empty())
    return {};
  PrepareFramesForSaving();

  std::vector<TQWJID3v2BaseTagField *> frames;
  qint64 framesSize = 0;
  for (const auto &field : FTagList) {
    auto *frame = As<TQWJID3v2BaseTagField>(field);
    if (!frame || !frame->Exists())
      continue;
    // The size depends on the modes, for instance through the text encoding, so it is renewed
    // before it is added up. The second pass must use the same modes.
    frame->UpdateFrameSize(FModes);
    framesSize += frame->TotalFrameSize();
    frames.push_back(frame);
  }
  // The body, not the whole tag, is kept at PaddingSize at least, unless it is to fill a given space.
  const qint64 bodySize = framesSize == 0                  ? 0
                          : framesSize <= AFitTagSize - 10 ? AFitTagSize - 10
                                                           : std::max<qint64>(framesSize, FPaddingSize);
  // The limit covers the padding too: a large PaddingSize can exceed it even when the frames are
  // small.
  if (bodySize > MaxTagBodySize)
    throw EQWJAudioFile(
        QStringLiteral("The ID3v2 tag would take %1 bytes; an ID3v2 tag holds less than 256 MiB").arg(bodySize + 10));

  QByteArray bytes;
  bytes.reserve(10 + bodySize);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // The header is given the body size with padding, although the padding is appended only at the
  // end.
  FHeader.Update(bodySize, FModes);
  FHeader.SaveToStream(buffer);
  for (TQWJID3v2BaseTagField *frame : frames)
    frame->SaveToStream(buffer, FModes);
  buffer.close();
  // Each frame's UpdateFrameSize must predict what its SaveToStream writes. A difference would
  // leave the header's size wrong and the padding too long or too short, so the tag is refused
  // instead.
  if (bytes.size() != 10 + framesSize)
    throw EQWJAudioFile(QStringLiteral("The ID3v2 frames took %1 bytes instead of the %2 they announced")
                            .arg(bytes.size() - 10)
                            .arg(framesSize));
  FEmptyTagWritten = framesSize == 0;
  // With 300 bytes of frames and PaddingSize 1024, 724 zeros follow. AFitTagSize 500 makes the
  // body 490 and adds 190 zeros; AFitTagSize 200 is too small for the frames, so PaddingSize
  // decides again.
  bytes.append(QByteArray(bodySize - framesSize, '\0'));
  return bytes;
}

void TQWJAudioFileID3v2TagClass::SaveToStream(QIODevice &AStream)
{
  const QByteArray bytes = SaveToByteArray();
  // A short write counts as a failure. An empty result writes nothing and leaves the stream where
  // it was.
  if (!bytes.isEmpty() && AStream.write(bytes) != bytes.size())
    throw EQWJAudioFile(QStringLiteral("Cannot write the ID3v2 tag: %1").arg(AStream.errorString()));
}

} // namespace tavrin
