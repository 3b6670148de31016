#pragma once

#include "tags/AbstractTagIterator.h"
#include "tags/id3v2/QWJID3v2AttachedPictureField.h"
#include "tags/id3v2/QWJID3v2CommentField.h"
#include "tags/id3v2/QWJID3v2TextField.h"

#include <vector>

namespace tavrin {

// Iterator of the ID3v2 tag with one non-owning list per frame kind that occurs more than once or is looked
// up often. The tag's field list owns every frame.
class TID3v2TagIterator : public TAbstractTagIterator
{
public:
  explicit TID3v2TagIterator(TQWJTagFieldList &AList) : TAbstractTagIterator(AList), FList(&AList) {}

  bool ContainsConvertedID3v23Tags() const { return FContainsConvertedID3v23Tags; }
  void SetContainsConvertedID3v23Tags(bool AValue) { FContainsConvertedID3v23Tags = AValue; }

  void ClearAll();

#define TAVRIN_ID3V2_KIND(Kind, Type)                                                                            \
  void Add##Kind##Frame(Type *AFrame) { F##Kind.push_back(AFrame); }                                           \
  qsizetype Kind##Count() const { return qsizetype(F##Kind.size()); }                                          \
  Type *Get##Kind##Frame(qsizetype AIndex) const { return KindListAt(F##Kind, AIndex); }
  TAVRIN_ID3V2_KIND(AENC, TQWJID3v2UndefinedField)
  TAVRIN_ID3V2_KIND(APIC, TQWJID3v2AttachedPictureField)
  TAVRIN_ID3V2_KIND(ASPI, TQWJID3v2UndefinedField)
  TAVRIN_ID3V2_KIND(COMM, TQWJID3v2CommentField)
  TAVRIN_ID3V2_KIND(COMR, TQWJID3v2UndefinedField)
  TAVRIN_ID3V2_KIND(ENCR, TQWJID3v2UndefinedField)
  TAVRIN_ID3V2_KIND(EQU2, TQWJID3v2UndefinedField)
  TAVRIN_ID3V2_KIND(GEOB, TQWJID3v2UndefinedField)
  TAVRIN_ID3V2_KIND(GRID, TQWJID3v2UndefinedField)
  TAVRIN_ID3V2_KIND(LINK, TQWJID3v2UndefinedField)
  TAVRIN_ID3V2_KIND(PRIV, TQWJID3v2UndefinedField)
  TAVRIN_ID3V2_KIND(POPM, TQWJID3v2POPMField)
  TAVRIN_ID3V2_KIND(SEEK, TQWJID3v2UndefinedField)
  TAVRIN_ID3V2_KIND(SIGN, TQWJID3v2UndefinedField)
  TAVRIN_ID3V2_KIND(SYLT, TQWJID3v2UndefinedField)
  TAVRIN_ID3V2_KIND(UFID, TQWJID3v2UndefinedField)
  TAVRIN_ID3V2_KIND(USER, TQWJID3v2UndefinedField)
  TAVRIN_ID3V2_KIND(TXXX, TQWJID3v2TXXXWXXXField)
  TAVRIN_ID3V2_KIND(USLT, TQWJID3v2USLTField)
  TAVRIN_ID3V2_KIND(WXXX, TQWJID3v2TXXXWXXXField)
#undef TAVRIN_ID3V2_KIND

  // Adds a raw frame to the kind list its key names, when it has one.
  void AddUndefinedFrame(TQWJID3v2UndefinedField *AFrame);
  // Adds a frame of the list to the kind list of its class and key, when it has one.
  void AddToKindList(TQWJAbstractTagField *AFrame);

  // First frame whose description equals ADescription ignoring case; nullptr when none.
  TQWJID3v2TXXXWXXXField *FindTXXXFrame(const QString &ADescription) const;
  TQWJID3v2TXXXWXXXField *FindWXXXFrame(const QString &ADescription) const;
  TQWJID3v2CommentField *FindCOMMFrame(const QString &ADescription) const;
  qsizetype FindAPICIndexForType(int AType) const;
  qsizetype FindAPICIndexByTypeAndDescription(int AType, const QString &ADescription) const;
  // The front cover (type 3), or the artist picture (type 8), from a file: replaces the first such picture's
  // data, or appends a new frame described "Autocreated" (or by the artist).
  void AddAPICFrontFromFile(const QString &AFilename);
  void AddAPICArtistFromFile(const QString &AFilename, const QString &AArtist);
  qsizetype NumberOfNativeComments() const;
  // Rebuilds every kind list from the field list (after frames were deleted, added or moved).
  void UpdateFieldLinks();

private:
  void AddPictureFromFile(int AType, const QString &AFilename, const QString &ADescription);

  TQWJTagFieldList *FList;
  bool FContainsConvertedID3v23Tags = false;
  std::vector<TQWJID3v2UndefinedField *> FAENC, FASPI, FCOMR, FENCR, FEQU2, FGEOB, FGRID, FLINK, FPRIV, FSEEK,
      FSIGN, FSYLT, FUFID, FUSER;
  std::vector<TQWJID3v2AttachedPictureField *> FAPIC;
  std::vector<TQWJID3v2CommentField *> FCOMM;
  std::vector<TQWJID3v2POPMField *> FPOPM;
  std::vector<TQWJID3v2TXXXWXXXField *> FTXXX, FWXXX;
  std::vector<TQWJID3v2USLTField *> FUSLT;
};

} // namespace tavrin
