#pragma once

#include "tags/AbstractTagIterator.h"
#include "tags/QWJAudioFileAbstractPropertyGetter.h"

#include <memory>

class QIODevice;

namespace tavrin {

// Where LoadFromStream's offset counts from.
enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

// Base of every tag kind: a list of fields in file order, an iterator over it and, for the kinds the facade
// asks directly, a property getter. Subclasses create the iterator (and getter) in their constructors.
class TQWJAbstractTagClass
{
public:
  TQWJAbstractTagClass() = default;
  virtual ~TQWJAbstractTagClass();
  TQWJAbstractTagClass(const TQWJAbstractTagClass &) = delete;
  TQWJAbstractTagClass &operator=(const TQWJAbstractTagClass &) = delete;

  const QString &Name() const { return FName; }
  void SetName(const QString &AName) { FName = AName; }
  bool Exists() const { return FExists; }
  void SetExists(bool AValue) { FExists = AValue; }
  qint64 OffsetInStream() const { return FOffsetInStream; }
  void SetOffsetInStream(qint64 AValue) { FOffsetInStream = AValue; }
  TQWJAudioFileAbstractPropertyGetter *PropertyGetter() const { return FPropertyGetter.get(); }
  TQWJTagFieldList &TagList() { return FTagList; }
  const TQWJTagFieldList &TagList() const { return FTagList; }
  TAbstractTagIterator *TagIterator() const { return FTagIterator.get(); }

  QString Version() const { return GetVersion(); }
  qint64 Size() const { return GetSize(); }
  bool IsEmpty() const { return GetIsEmpty(); }

  virtual QString GetVersion() const = 0;
  // Bytes that the tag takes in the file; 0 when it does not exist.
  virtual qint64 GetSize() const = 0;
  // Reads the tag from AOffset counted from AOrigin (kinds with a fixed place ignore it); sets Exists.
  virtual void LoadFromStream(QIODevice &AStream, const QString &AFilename, qint64 AOffset,
                              TSeekOrigin AOrigin) = 0;
  virtual void SaveToStream(QIODevice &AStream) = 0;
  // Index of the first field whose key equals AKey ignoring case; -1 when none.
  qsizetype IndexOfKey(const QByteArray &AKey) const;
  TQWJAbstractTagField *FieldByKey(const QByteArray &AKey) const;
  virtual QString GetContentByKey(const QByteArray &AKey) const = 0;
  virtual qint32 GetContentByKeyAsInteger(const QByteArray &AKey) const = 0;
  // The tag holds nothing worth writing.
  virtual bool GetIsEmpty() const = 0;

protected:
  QString FName;
  bool FExists = false;
  qint64 FOffsetInStream = 0;
  TQWJTagFieldList FTagList;
  // Declared after the list so that they go first: both point into it.
  std::unique_ptr<TAbstractTagIterator> FTagIterator;
  std::unique_ptr<TQWJAudioFileAbstractPropertyGetter> FPropertyGetter;
};

} // namespace tavrin
