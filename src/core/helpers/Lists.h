#pragma once

// Translated names of the stored codes of ratings, picture types, release types, qualities and obscure
// levels; the position in a list is the code. The names come from the language files.

#include "foundation/IntegerList.h"  // EListError

#include <QString>
#include <QStringList>

namespace tavrin {

class TTavrinTranslationEngine;

class TValueList
{
public:
  // The names one per line, each ended by CR LF.
  QString Text() const;
  // Raises EListError outside the list.
  QString GetFieldByID(int index) const;
  int Count() const { return int(FFieldList.size()); }
  const QStringList &FieldList() const { return FFieldList; }

protected:
  QStringList FFieldList;
};

class TRatingFields : public TValueList
{
public:
  explicit TRatingFields(const TTavrinTranslationEngine &engine);
  static QString GetFields(const TTavrinTranslationEngine &engine);
};

class TPictureTypeList : public TValueList
{
public:
  explicit TPictureTypeList(const TTavrinTranslationEngine &engine);
  static QString GetFields(const TTavrinTranslationEngine &engine);
  // Position of the name without regard to case; 255 when it is not listed.
  quint8 GetIndex(const QString &name) const;
};

class TReleaseTypeFields : public TValueList
{
public:
  explicit TReleaseTypeFields(const TTavrinTranslationEngine &engine);
  static QString GetFields(const TTavrinTranslationEngine &engine);
  static QString GetReleaseTypeName(const TTavrinTranslationEngine &engine, int index);
  static int MaxCount(const TTavrinTranslationEngine &engine);
};

class TQualityTypeFields : public TValueList
{
public:
  explicit TQualityTypeFields(const TTavrinTranslationEngine &engine);
  static QString GetFields(const TTavrinTranslationEngine &engine);
  // The name of quality 0..5, "<No Quality>" for an empty one unless keepEmpty.
  static QString GetQualityString(const TTavrinTranslationEngine &engine, int index, bool keepEmpty);
};

class TObscureTypeFields : public TValueList
{
public:
  explicit TObscureTypeFields(const TTavrinTranslationEngine &engine);
  static QString GetFields(const TTavrinTranslationEngine &engine);
  static QString GetObscureName(const TTavrinTranslationEngine &engine, int index);
  static int MaxCount(const TTavrinTranslationEngine &engine);
};

} // namespace tavrin
