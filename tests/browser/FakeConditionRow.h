#pragma once

// A condition row that yields the condition and field element it is given, and remembers the file it was told
// to load: the library filters' tests use it in place of the query windows' row, which lives above this layer.

#include "viewkit/filters/QuickFilterConditionRow.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"

#include <QFile>

namespace tavrin::test {

class TFakeConditionRow : public TQuickFilterConditionRow
{
public:
  using TQuickFilterConditionRow::TQuickFilterConditionRow;
  static inline TSQLCondition NextCondition;
  static inline QString NextSaveText;
  static inline QString NextDescription;
  static inline QByteArray LoadedText;

  TSQLCondition GetCondition() const override { return FCondition; }
  QString GetDescription() const override { return FCondition.IsEmpty() ? QString() : NextDescription; }
  QString GetSaveText() const override { return FCondition.IsEmpty() ? QString() : NextSaveText; }
  bool LoadFromFile(const QString &AFile) override
  {
    QFile file(AFile);
    if (!file.open(QIODevice::ReadOnly))
      return false;
    LoadedText = file.readAll();
    FCondition = NextCondition;
    return true;
  }
  void Reset() override { FCondition.Clear(); }
  void Take() { FCondition = NextCondition; }

private:
  TSQLCondition FCondition;
};

// No library filter kept from an earlier test.
inline void ForgetStoredFilter()
{
  Glo()->Reg()->SetMediaLibraryFilterVolumes(QString());
  Glo()->Reg()->SetDBE_MediaLibraryFilterLibraryID(-1);
  Glo()->Reg()->SetDBE_MediaLibraryFilterVolumeID(-1);
}

class TFakeConditionRowFactory : public TQuickFilterConditionRowFactory
{
public:
  TQuickFilterConditionRow *Create(QWidget *AParent) override { return new TFakeConditionRow(AParent); }
};

} // namespace tavrin::test
