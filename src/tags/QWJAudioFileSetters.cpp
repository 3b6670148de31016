// The facade's setters: every edit goes into the ID3v2 tag, the master of all edits whatever the file's kind,
// and the frame operations through which frames are added, replaced and removed.
#include "tags/QWJAudioFile.h"

#include "tags/id3v2/QWJAudioFileID3v2TagClass.h"
#include "tags/riff/QWJWavTag.h"

#include <QFile>
#include <QFileInfo>

namespace tavrin {

namespace {

// The enumerators match the Kind column of the field list: the macro below pastes "mk" in front of
// that word. A new kind needs an enumerator here and a case in the macro's switch.
enum TMasterKind { mkText, mkWeb, mkPeople, mkUserText, mkComment };

// One entry a line in the facade, one entry per NUL-separated item in the frame.
QString PeopleListForFrame(QString AValue)
{
  // The pair "\r\n" has to go first. "A\r\nB" becomes two items; if the single characters were
  // replaced first, the pair would give two NULs and an empty item between A and B.
  AValue.replace(QStringLiteral("\r\n"), QChar(0)).replace(QLatin1Char('\n'), QChar(0)).replace(QLatin1Char('\r'), QChar(0));
  // Line breaks at the end would stand for empty people after the last one. A value made of line
  // breaks alone ends up empty.
  while (AValue.endsWith(QChar(0)))
    AValue.chop(1);
  return AValue;
}

} // namespace

// Expands to one setter per row of the field list. The kind is a constant in each expansion, so
// one case runs, but all five are compiled: Target must therefore be a plain string literal in
// every row, fit for both QByteArray and QStringLiteral, even where its case is not taken.
#define TAVRIN_MASTER_FIELD(Name, Kind, Target)                                                                \
  void TQWJAudioFile::Set##Name(const QString &AValue)                                                         \
  {                                                                                                            \
    switch (mk##Kind) {                                                                                        \
    case mkText: SetID3v2TextFrame(AValue, QByteArray(Target)); break;                                         \
    case mkPeople: SetID3v2TextFrame(PeopleListForFrame(AValue), QByteArray(Target)); break;                   \
    case mkWeb: SetID3v2WebFrame(AValue, QByteArray(Target)); break;                                           \
    case mkUserText: AddTXXXItemToID3v2List(QStringLiteral(Target), AValue); break;                            \
    case mkComment: AddCOMMItemToID3v2List(QStringLiteral(Target), AValue); break;                             \
    }                                                                                                          \
  }
#include "tags/QWJAudioFileMasterFields.inc"
#undef TAVRIN_MASTER_FIELD

QString TQWJAudioFile::iTunesTSO2() const { return FID3v2Tag->iTunesTSO2(); }

// --- frames by id

namespace {

// The first frame of that id gets the value; without one a frame is added. A frame of that id kept as raw bytes
// would go on shadowing the value for every reader: it is replaced in its place. True when the kind lists must
// be rebuilt.
template <class TFrame, class TSet> bool SetFrameByID(TQWJTagFieldList &AList, const QByteArray &AFrameID, TSet ASet)
{
  // Walks the tag's own list, not the iterator's kind lists, so a frame appended by an earlier
  // call is found even before the links are rebuilt. The walk ends at the first frame with the id;
  // later ones with the same id keep their values.
  for (std::unique_ptr<TQWJAbstractTagField> &field : AList) {
    if (!field->KeyIs(AFrameID))
      continue;
    // The cast tells a frame of the wanted class from one that merely has the same id.
    if (auto *frame = dynamic_cast<TFrame *>(field.get())) {
      ASet(*frame);
      return false;
    }
    // The new frame is filled before it takes the slot, so a setter that throws leaves the old
    // frame in the list.
    auto frame = std::make_unique<TFrame>(AFrameID, true);
    ASet(*frame);
    // The assignment destroys the old frame. A pointer to it held in the kind lists is dead from
    // here until the caller runs UpdateFieldLinks, hence the true below.
    field = std::move(frame);
    return true;
  }
  auto frame = std::make_unique<TFrame>(AFrameID, true);
  ASet(*frame);
  AList.push_back(std::move(frame));
  return false;
}

} // namespace

// An empty value does not remove anything here: the frame is set to the empty text, or added with
// it.
void TQWJAudioFile::SetID3v2TextFrame(const QString &AValue, const QByteArray &AFrameID)
{
  if (SetFrameByID<TQWJID3v2TextField>(FID3v2Tag->TagList(), AFrameID,
                                       [&](TQWJID3v2TextField &AFrame) { AFrame.SetContent(AValue); }))
    ID3v2Iterator()->UpdateFieldLinks();
}

void TQWJAudioFile::SetID3v2WebFrame(const QString &AValue, const QByteArray &AFrameID)
{
  // URL frames hold ISO-8859-1 only; other characters do not survive.
  const QByteArray url = AValue.toLatin1();
  if (SetFrameByID<TQWJID3v2WebField>(FID3v2Tag->TagList(), AFrameID,
                                      [&](TQWJID3v2WebField &AFrame) { AFrame.SetURL(url); }))
    ID3v2Iterator()->UpdateFieldLinks();
}

// One frame holds both numbers, so setting one means reading the pair, changing one part and
// writing both back. With the parts 3 and 12 in the frame, ATotal false and AValue 5, the frame is
// written from 5 and 12.
void TQWJAudioFile::SetTrackPart(const QByteArray &AFrameID, bool ATotal, qint32 AValue)
{
  // Null stands for no frame and also for a frame that is not a text frame; in both cases the pair
  // keeps the record's default values.
  const auto *frame = dynamic_cast<const TQWJID3v2TextField *>(ID3v2Iterator()->GetIteratorItemByKey(AFrameID));
  TQWJAudioFileTrackRecord pair;
  if (frame)
    pair = TQWJAudioFileHelper::SplitTrackIntoParts(frame->Content());
  if (!frame && !ATotal) {
    // A new frame holds the number as it is, never padded; no number is no text (not "-1" or "0").
    SetID3v2TextFrame(AValue > 0 ? QString::number(AValue) : QString(), AFrameID);
    return;
  }
  (ATotal ? pair.Total : pair.Current) = AValue;
  // A total set without a frame gets here too, with the current number still at the record's
  // default.
  SetID3v2TextFrame(TQWJAudioFileHelper::TrackItemToString(pair), AFrameID);
}

void TQWJAudioFile::SetCurrentTrack(qint32 AValue) { SetTrackPart("TRCK", false, AValue); }
void TQWJAudioFile::SetTotalTrack(qint32 AValue) { SetTrackPart("TRCK", true, AValue); }
void TQWJAudioFile::SetCurrentCD(qint32 AValue) { SetTrackPart("TPOS", false, AValue); }
void TQWJAudioFile::SetTotalCD(qint32 AValue) { SetTrackPart("TPOS", true, AValue); }

// The common path of the four date setters below, which differ in the frame id alone.
void TQWJAudioFile::SetDateFrame(const QByteArray &AFrameID, const TQWJAudioFileDateRecord &AValue)
{
  SetID3v2TextFrame(TQWJAudioFileHelper::GetDateTimeStringForSave(AValue), AFrameID);
}

void TQWJAudioFile::SetReleaseDate(const TQWJAudioFileDateRecord &AValue) { SetDateFrame("TDRL", AValue); }
void TQWJAudioFile::SetRecordingDate(const TQWJAudioFileDateRecord &AValue) { SetDateFrame("TDRC", AValue); }
void TQWJAudioFile::SetOriginalRecordingDate(const TQWJAudioFileDateRecord &AValue) { SetDateFrame("TDOR", AValue); }
void TQWJAudioFile::SetTaggingTime(const TQWJAudioFileDateRecord &AValue) { SetDateFrame("TDTG", AValue); }

// --- values with rules of their own

void TQWJAudioFile::SetRating(qint32 AValue)
{
  TID3v2TagIterator *iterator = ID3v2Iterator();
  // A rating changes the first POPM frame only; others, where a file has several, keep theirs.
  if (iterator->POPMCount() > 0) {
    iterator->GetPOPMFrame(0)->SetRating(quint8(AValue & 0xFF));
  } else {
    auto frame = std::make_unique<TQWJID3v2POPMField>(QByteArray("POPM"), true);
    frame->SetEMail("Tavrin");
    frame->SetRating(quint8(AValue & 0xFF));
    // The tag owns the frame from here and the local pointer is empty, so e-mail and rating are
    // set before.
    FID3v2Tag->AddTagItem(std::move(frame));
    // Without the relink POPMCount could still report 0, and the next rating would add a second
    // frame.
    iterator->UpdateFieldLinks();
  }
  // Runs for every rating, zero or not; the steps after the return below are for a cleared rating.
  FID3v2Tag->DeleteTavrinRatingTXXX();
  if (AValue != 0)
    return;
  // Another program's rating words go with the rating; anything else in that comment stays.
  static const char *const words[] = {"EXCELLENT", "VERY GOOD", "GOOD", "FAIR", "POOR", "BAD TASTE"};
  // The whole comment must equal one of the words, in any case: "Good" is deleted, "Good song"
  // stays. The text is compared before the deletion, after which the comment pointer must not be
  // used.
  if (const TQWJID3v2CommentField *comment = iterator->FindCOMMFrame(QStringLiteral("MusicMatch_Preference")))
    if (std::any_of(std::begin(words), std::end(words),
                    [comment](const char *AWord) { return comment->Content().toUpper() == QLatin1String(AWord); }))
      FID3v2Tag->DeleteMMJBRating();
}

void TQWJAudioFile::SetLyrics(const QString &AValue)
{
  TID3v2TagIterator *iterator = ID3v2Iterator();
  if (iterator->USLTCount() > 0) {
    // Only the text is set: language and description are given to new frames alone.
    iterator->GetUSLTFrame(0)->SetContent(AValue);
    return;
  }
  auto frame = std::make_unique<TQWJID3v2USLTField>(QByteArray("USLT"), true);
  frame->SetLanguage("ENG");
  frame->SetDescription(QStringLiteral("Unsynchronized Lyrics"));
  frame->SetContent(AValue);
  FID3v2Tag->AddTagItem(std::move(frame));
  // Linked at once, so that the next set finds this frame rather than adding another.
  iterator->UpdateFieldLinks();
}

QString TQWJAudioFile::QualityToText(qint32 AValue)
{
  // Just the low seven bits are compared, so a value and the same value plus 128 give the same
  // text. A value that matches no quality gives an empty text, which SetQuality passes on as it
  // is.
  switch (AValue & 0x7F) {
  case tqPoor: return QStringLiteral("Poor copy");
  case tqFair: return QStringLiteral("Fair copy");
  case tqGood: return QStringLiteral("Good copy");
  case tqVeryGood: return QStringLiteral("Very good copy");
  case tqExcellent: return QStringLiteral("Excellent copy");
  default: return {};
  }
}

QString TQWJAudioFile::NumberToText(qint32 ANumber) { return ANumber > 0 ? QString::number(ANumber) : QString(); }

void TQWJAudioFile::SetQuality(TTrackQuality AValue)
{
  AddCOMMItemToID3v2List(QStringLiteral("Songs-DB_Preference"), QualityToText(AValue));
}

void TQWJAudioFile::SetObscure(qint32 AValue) { AddTXXXItemToID3v2List(QStringLiteral("#Tavrin Obscure"), AValue); }

void TQWJAudioFile::SetReleaseType(TReleaseType AValue)
{
  // Going through quint8 keeps the number within 0 to 255 whatever type underlies the enumeration.
  AddTXXXItemToID3v2List(QStringLiteral("#Tavrin2 ReleaseType"), qint32(quint8(AValue)));
}

// --- frame operations

void TQWJAudioFile::AddAPICItem(quint8 AType, const QString &ADescription,
                                const std::function<void(TQWJID3v2AttachedPictureField &)> &AFill)
{
  TID3v2TagIterator *iterator = ID3v2Iterator();
  // Type and description identify a picture together, so one type can have several pictures with
  // different descriptions.
  const qsizetype index = iterator->FindAPICIndexByTypeAndDescription(AType, ADescription);
  if (index >= 0) {
    TQWJID3v2AttachedPictureField *frame = iterator->GetAPICFrame(index);
    frame->SetPictureType(AType);
    frame->SetDescription(ADescription);
    AFill(*frame);
    return;
  }
  auto frame = std::make_unique<TQWJID3v2AttachedPictureField>(QByteArray("APIC"), true);
  frame->SetPictureType(AType);
  frame->SetDescription(ADescription);
  // Filled before it joins the tag: if AFill throws, no half-made picture is left among the
  // frames.
  AFill(*frame);
  FID3v2Tag->AddTagItem(std::move(frame));
  // Lets the next search by type and description find this frame instead of adding a twin.
  iterator->UpdateFieldLinks();
}

void TQWJAudioFile::AddAPICItemToID3v2List(quint8 AType, const QString &ADescription, const QString &AFilename)
{
  // Read whole before the tag changes: a picture that cannot be read leaves the frames as they were.
  QFile file(AFilename);
  if (!QFileInfo(AFilename).isFile() || !file.open(QIODevice::ReadOnly))
    throw EQWJAudioFile(QStringLiteral("Cannot open file (%1)").arg(AFilename));
  const QByteArray data = file.readAll();
  // readAll cannot report a failure through its result, so a picture cut short shows up only in
  // the file's error state.
  if (file.error() != QFileDevice::NoError)
    throw EQWJAudioFile(QStringLiteral("Cannot read file (%1)").arg(AFilename));
  // The MIME type follows the name, not the picture's bytes: "cover.front.JPG" gives "jpg".
  const QString extension = QFileInfo(AFilename).suffix().toLower();
  // Capturing by reference is fine as AddAPICItem calls the function before it returns and does
  // not keep it.
  AddAPICItem(AType, ADescription, [&](TQWJID3v2AttachedPictureField &AFrame) {
    AFrame.SetMIMETypeFromExtension(extension);
    AFrame.SetPictureData(data);
  });
}

void TQWJAudioFile::UpdatePCNT(qint32 AValue)
{
  TContainedTags tags;
  GetTags(tags);
  // The counter lives in the ID3v2 tag, so where none is reported the ID3v1 values are copied
  // there before the counter is set.
  if (!tags.ID3v2)
    CopyID3v1ToID3v2(true);
  FID3v2Tag->SetPCNT(AValue);
}

void TQWJAudioFile::ClearComments(bool ANativeOnly)
{
  FID3v2Tag->ClearComments(ANativeOnly);
  FID3v2Tag->DeleteTavrinComment();
  // One rebuild after both deletions, since the kind lists may still name frames that are gone.
  ID3v2Iterator()->UpdateFieldLinks();
}

void TQWJAudioFile::ClearPCNT()
{
  FID3v2Tag->ClearPCNT();
  ID3v2Iterator()->UpdateFieldLinks();
  // Ends by setting the counter to 0, and so also goes through UpdatePCNT's copy from ID3v1 when
  // no ID3v2 tag is reported.
  UpdatePCNT(0);
}

void TQWJAudioFile::ClearPictures()
{
  FID3v2Tag->ClearPictures();
  ID3v2Iterator()->UpdateFieldLinks();
}

void TQWJAudioFile::ClearTXXX()
{
  FID3v2Tag->ClearTXXX();
  ID3v2Iterator()->UpdateFieldLinks();
}

void TQWJAudioFile::ClearPRIV()
{
  FID3v2Tag->ClearPRIV();
  ID3v2Iterator()->UpdateFieldLinks();
}

// These two act on the WAV tag directly and leave the ID3v2 frames alone, so no links need
// rebuilding.
void TQWJAudioFile::ClearWAVIntegerTags() { WAVTag().ClearIntegerTags(); }
void TQWJAudioFile::ClearWavTag() { WAVTag().Clear(); }

} // namespace tavrin
