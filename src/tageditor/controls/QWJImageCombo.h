#pragma once

// The fields whose value is a choice from a short list of entries with pictures (rating, quality, release type,
// popularity): the value is the selected position, each entry also carries a picture number.

#include "tageditor/controls/QWJEditEx.h"
#include "tageditor/controls/QWJComboField.h"

#include <QComboBox>
#include <QIcon>
#include <QList>

namespace tavrin {

class TQWJImageCombo : public TQWJComboField
{
  Q_OBJECT

public:
  explicit TQWJImageCombo(QWidget *AOwner = nullptr);

  // Locked: the selection stays and the field counts as modified. Else entry AIndex is shown and AOriginal is
  // what it is compared against.
  void SetDefault(int AIndex, int AOriginal);
  // The first entry with that picture number (none: the selection stays) becomes selection and original.
  void SetDefaultByImageIndex(int AImageIndex, int AOriginal);
  int ItemIndex() const;
  void SetItemIndex(int AValue);
  // The selected entry's picture number, -1 without a selection.
  int ImageIndex() const;
  void AddItem(const QString &ACaption, int AImageIndex);
  void SortEntries();
  // The pictures the entries' numbers name (not owned).
  void SetImages(const QList<QIcon> &AImages);
  QStringList Items() const { return ComboItemsOf(FComboBox); }
  void SetDropDownCount(int ANumber) { FComboBox->setMaxVisibleItems(ANumber); }

protected:
  bool DiffersFromOriginal() const override;

private:
  QList<QIcon> FImages;
  int FOriginalIndex = -1;
  bool FLoading = false;
};

// The quick edit panel's image combo: no lock; modified when another position than the loaded one is selected.
class TQWJComboBoxExEx : public TQWJComboBoxEx
{
  Q_OBJECT

public:
  explicit TQWJComboBoxExEx(QWidget *AOwner = nullptr);

  // Also keeps the position as the original; the text form keeps the original position.
  void SetDefault(int AIndex) override;
  using TQWJComboBoxEx::SetDefault;

protected:
  void ComboChange() override;

private:
  int FOriginalIndex = -1;
};

} // namespace tavrin
