/*
 * Sorts the frames of a tag into lists by kind and searches those lists by description or picture
 * type. UpdateFieldLinks walks the field list and passes each frame to AddToKindList, which picks
 * the list by class and, for raw and user-defined frames, by key. The lists hold plain pointers
 * into frames the field list owns, so they have to be rebuilt after a frame is deleted and before
 * they are used again. Their order follows the field list, which decides what the searches find
 * first.
 */
#include "tags/id3v2/ID3v2TagIterator.h"

#include <typeinfo>

namespace tavrin {

// Empties the lists only; the frames stay with the field list. A kind list left out here would
// keep old pointers and gain duplicates at each rebuild.
void TID3v2TagIterator::ClearAll()
{
  for (auto *list : {&FAENC, &FASPI, &FCOMR, &FENCR, &FEQU2, &FGEOB, &FGRID, &FLINK, &FPRIV, &FSEEK, &FSIGN,
                     &FSYLT, &FUFID, &FUSER})
    list->clear();
  FAPIC.clear();
  FCOMM.clear();
  FPOPM.clear();
  FTXXX.clear();
  FWXXX.clear();
  FUSLT.clear();
}

void TID3v2TagIterator::AddUndefinedFrame(TQWJID3v2UndefinedField *AFrame)
{
  // List is a pointer to member, so one static table serves every iterator object.
  struct Row { const char *Key; std::vector<TQWJID3v2UndefinedField *> TID3v2TagIterator::*List; };
  static const Row rows[] = {
      {"AENC", &TID3v2TagIterator::FAENC}, {"ASPI", &TID3v2TagIterator::FASPI}, {"COMR", &TID3v2TagIterator::FCOMR},
      {"ENCR", &TID3v2TagIterator::FENCR}, {"EQU2", &TID3v2TagIterator::FEQU2}, {"GEOB", &TID3v2TagIterator::FGEOB},
      {"GRID", &TID3v2TagIterator::FGRID}, {"LINK", &TID3v2TagIterator::FLINK}, {"PRIV", &TID3v2TagIterator::FPRIV},
      {"SEEK", &TID3v2TagIterator::FSEEK}, {"SIGN", &TID3v2TagIterator::FSIGN}, {"SYLT", &TID3v2TagIterator::FSYLT},
      {"UFID", &TID3v2TagIterator::FUFID}, {"USER", &TID3v2TagIterator::FUSER}};
  // The keys in the table are distinct, so a frame lands in one list at most. A raw frame with
  // another key, such as MCDI, is in none and is reachable only through the field list.
  for (const auto &row : rows)
    if (AFrame->Key() == row.Key)
      (this->*row.List).push_back(AFrame);
}

namespace {

template <typename T> T *FindByDescription(const std::vector<T *> &AList, const QString &ADescription)
{
  for (T *frame : AList)
    if (frame->Description().compare(ADescription, Qt::CaseInsensitive) == 0)
      return frame;
  return nullptr;
}

} // namespace

TQWJID3v2TXXXWXXXField *TID3v2TagIterator::FindTXXXFrame(const QString &ADescription) const
{
  return FindByDescription(FTXXX, ADescription);
}

TQWJID3v2TXXXWXXXField *TID3v2TagIterator::FindWXXXFrame(const QString &ADescription) const
{
  return FindByDescription(FWXXX, ADescription);
}

// Only the description is compared, so of several comments that differ in language alone the first
// one is returned.
TQWJID3v2CommentField *TID3v2TagIterator::FindCOMMFrame(const QString &ADescription) const
{
  return FindByDescription(FCOMM, ADescription);
}

// The index counts within FAPIC, not within the field list, and suits GetAPICFrame. -1 means no
// such picture.
qsizetype TID3v2TagIterator::FindAPICIndexForType(int AType) const
{
  for (size_t i = 0; i < FAPIC.size(); ++i)
    if (FAPIC[i]->PictureType() == AType)
      return qsizetype(i);
  return -1;
}

qsizetype TID3v2TagIterator::FindAPICIndexByTypeAndDescription(int AType, const QString &ADescription) const
{
  for (size_t i = 0; i < FAPIC.size(); ++i)
    if (FAPIC[i]->PictureType() == AType &&
        FAPIC[i]->Description().compare(ADescription, Qt::CaseInsensitive) == 0)
      return qsizetype(i);
  return -1;
}

// An existing picture of the type keeps its description; ADescription is used for a new frame
// only.
void TID3v2TagIterator::AddPictureFromFile(int AType, const QString &AFilename, const QString &ADescription)
{
  const qsizetype index = FindAPICIndexForType(AType);
  if (index >= 0) {
    FAPIC[size_t(index)]->LoadPictureFromFile(AFilename);
    return;
  }
  auto frame = std::make_unique<TQWJID3v2AttachedPictureField>(QByteArray("APIC"), true);
  frame->SetDescription(ADescription);
  frame->SetPictureType(quint8(AType));
  frame->LoadPictureFromFile(AFilename);
  // The plain pointer has to be taken before the move, which leaves frame empty. It stays valid,
  // because moving the owner doesn't move the frame itself.
  FAPIC.push_back(frame.get());
  FList->push_back(std::move(frame));
}

void TID3v2TagIterator::AddAPICFrontFromFile(const QString &AFilename)
{
  AddPictureFromFile(3, AFilename, QStringLiteral("Autocreated"));
}

void TID3v2TagIterator::AddAPICArtistFromFile(const QString &AFilename, const QString &AArtist)
{
  AddPictureFromFile(8, AFilename, AArtist.isEmpty() ? QStringLiteral("Autocreated") : AArtist);
}

qsizetype TID3v2TagIterator::NumberOfNativeComments() const
{
  return std::count_if(FCOMM.begin(), FCOMM.end(), [](const TQWJID3v2CommentField *c) { return c->IsNative(); });
}

// AFrame must not be null: typeid on a dereferenced null pointer throws std::bad_typeid. The frame
// should also be in the field list already, since only its address is kept here.
void TID3v2TagIterator::AddToKindList(TQWJAbstractTagField *AFrame)
{
  // Most frames of a tag are texts, which go into none of the lists: told by their exact class, they pass by
  // the casts below.
  if (const std::type_info &kind = typeid(*AFrame);
      kind == typeid(TQWJID3v2TextField) || kind == typeid(TQWJID3v2WebField))
    return;
  if (auto *apic = dynamic_cast<TQWJID3v2AttachedPictureField *>(AFrame))
    FAPIC.push_back(apic);
  else if (auto *comm = dynamic_cast<TQWJID3v2CommentField *>(AFrame))
    FCOMM.push_back(comm);
  else if (auto *uslt = dynamic_cast<TQWJID3v2USLTField *>(AFrame))
    FUSLT.push_back(uslt);
  else if (auto *popm = dynamic_cast<TQWJID3v2POPMField *>(AFrame))
    FPOPM.push_back(popm);
  else if (auto *raw = dynamic_cast<TQWJID3v2UndefinedField *>(AFrame))
    AddUndefinedFrame(raw);
  else if (auto *user = dynamic_cast<TQWJID3v2TXXXWXXXField *>(AFrame)) {
    // Both kinds share one class, so the key has to tell them apart.
    if (user->Key() == "TXXX")
      FTXXX.push_back(user);
    else if (user->Key() == "WXXX")
      FWXXX.push_back(user);
  }
}

// Clearing comes first, or frames already listed would appear twice.
void TID3v2TagIterator::UpdateFieldLinks()
{
  ClearAll();
  for (const auto &field : *FList)
    AddToKindList(field.get());
}

} // namespace tavrin
