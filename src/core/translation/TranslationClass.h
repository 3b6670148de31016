#pragma once

// The three names of the built-in track-list columns: the caption the user sees, the lower-case English name
// that filters use, and the field in the collection database.

#include <QString>
#include <QStringList>

namespace tavrin {

class TTranslationClass
{
public:
  TTranslationClass();

  // Lookups ignore case; empty when nothing matches or the column has no field of its own.
  QString TranslatedToDB(const QString &caption) const;
  QString TranslatedToOriginal(const QString &caption) const;
  // The caption for an English name; empty for a name that is not a column.
  QString OriginalToTranslated(const QString &englishName) const;
  // Clears the list, then adds the caption of every column with a database field, in column order.
  void GetDBFields(QStringList &list) const;
  // The same without the columns whose field is in ExclusionList.
  void GetDBFieldsEx(QStringList &list) const;

  const QStringList &TranslationList() const { return FTranslation; }
  const QStringList &EnglishList() const { return FEnglish; }
  const QStringList &DatabaseList() const { return FDatabase; }
  QStringList &ExclusionList() { return FExclusion; }

private:
  QStringList FTranslation, FEnglish, FDatabase, FExclusion;
};

} // namespace tavrin
