#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

namespace tavrin {

// Base of every field of every tag kind. Keys are 8-bit identifiers (frame ids, item keys, field names),
// compared without regard to case everywhere in the model.
class TQWJAbstractTagField
{
public:
  TQWJAbstractTagField(const QByteArray &AKey, bool AExists) : FKey(AKey), FExists(AExists) {}
  virtual ~TQWJAbstractTagField() = default;
  TQWJAbstractTagField(const TQWJAbstractTagField &) = delete;
  TQWJAbstractTagField &operator=(const TQWJAbstractTagField &) = delete;

  const QByteArray &Key() const { return FKey; }
  void SetKey(const QByteArray &AKey) { FKey = AKey; }
  // The key equals AKey ignoring case (of Latin-1 letters).
  bool KeyIs(QByteArrayView AKey) const;

  // Public existence always asks the field; FExists is only the constructor's hint for subclasses.
  bool Exists() const { return GetExists(); }
  qint64 OffsetInStream() const { return FOffsetInStream; }
  void SetOffsetInStream(qint64 AOffset) { FOffsetInStream = AOffset; }
  qint64 FrameSize() const { return GetFrameSize(); }

  virtual bool GetExists() const = 0;
  virtual void Clear() {}
  virtual qint64 GetFrameSize() const { return 0; }
  // Reads the field's data at the device's position. AUnsynchronization only matters to ID3v2 frames.
  virtual void LoadFromStream(QIODevice &AStream, bool AUnsynchronization) = 0;
  virtual void SaveToStream(QIODevice &AStream) = 0;
  virtual QString ToString() const = 0;
  // One element line for the tag export; empty when the field does not exist.
  virtual QString ToXML() const = 0;
  // The class name shown by ToString (the dynamic class, without namespace).
  virtual QString ClassName() const;

protected:
  QByteArray FKey;
  bool FExists = false;
  qint64 FOffsetInStream = 0;
};

// Base of all text fields.
class TQWJAbstractTextField : public TQWJAbstractTagField
{
public:
  using TQWJAbstractTagField::TQWJAbstractTagField;

  const QString &Content() const { return FContent; }
  void SetContent(const QString &AValue) { SetValue(AValue); }
  virtual void SetValue(const QString &AValue) { FContent = AValue; }

  bool GetExists() const override { return !FContent.isEmpty(); }
  QString ToString() const override;
  QString ToXML() const override;

protected:
  QString FContent;
};

// Base of integer fields; 0 and negative values count as absent.
class TQWJAbstractValueField : public TQWJAbstractTagField
{
public:
  using TQWJAbstractTagField::TQWJAbstractTagField;

  qint32 Content() const { return FContent; }
  void SetContent(qint32 AValue) { SetValue(AValue); }
  void SetValue(qint32 AValue) { FContent = AValue; }
  // The decimal value of the text, -1 when it is not a whole number.
  void SetValueAsString(const QString &AValue);

  bool GetExists() const override { return FContent > 0; }
  QString ToString() const override;
  QString ToXML() const override;

protected:
  qint32 FContent = 0;
};

// The run-time library's Boolean text without Boolean strings: "-1" for true, "0" for false.
inline QString BoolToStr(bool AValue) { return AValue ? QStringLiteral("-1") : QStringLiteral("0"); }

} // namespace tavrin
