/*
 * Fills combo boxes with captioned pictures and tells whether the selected position is still the
 * loaded one. The picture number stored with each entry drives icons, sorting and lookups, while
 * the modified state compares positions. FLoading is raised around the field's own index changes,
 * so a choice by the user or through SetItemIndex reaches ComboChange but loading does not. Add
 * and sort the entries before SetDefault, because sorting does not adjust the stored original
 * position.
 */
#include "tageditor/controls/QWJImageCombo.h"

#include "ui/controls/QWJGraphicCheckbox.h"

#include <QEvent>

#include <algorithm>

namespace tavrin {

namespace {

// The picture number an entry carries.
constexpr int kImageIndexRole = Qt::UserRole + 1;

} // namespace

TQWJImageCombo::TQWJImageCombo(QWidget *AOwner) : TQWJComboField(AOwner, 23)
{
  SetInner(FComboBox, false);
  connect(FComboBox, &QComboBox::currentIndexChanged, this, [this] {
    if (!FLoading)
      ComboChange();
  });
  UpdateColor();
}

void TQWJImageCombo::SetDefault(int AIndex, int AOriginal)
{
  if (Locked()) {
    FState = true;
  } else {
    FLoading = true;
    FComboBox->setCurrentIndex(AIndex);
    FLoading = false;
    FOriginalIndex = AOriginal;
    FState = false;
  }
  UpdateColor();
}

void TQWJImageCombo::SetDefaultByImageIndex(int AImageIndex, int)
{
  if (Locked()) {
    FState = true;
  } else {
    const int found = FComboBox->findData(AImageIndex, kImageIndexRole);
    if (found >= 0) {
      FLoading = true;
      FComboBox->setCurrentIndex(found);
      FLoading = false;
    }
    // Read back from the box, so the original matches what is shown whether or not the number was
    // found.
    FOriginalIndex = FComboBox->currentIndex();
    FState = false;
  }
  UpdateColor();
}

int TQWJImageCombo::ItemIndex() const { return FComboBox->currentIndex(); }

void TQWJImageCombo::SetItemIndex(int AValue) { FComboBox->setCurrentIndex(AValue); }

int TQWJImageCombo::ImageIndex() const
{
  const QVariant v = FComboBox->currentData(kImageIndexRole);
  return v.isValid() ? v.toInt() : -1;
}

void TQWJImageCombo::AddItem(const QString &ACaption, int AImageIndex)
{
  // The first entry added to an empty combo box becomes current by itself, which would count as a
  // change without the flag.
  FLoading = true;
  const QIcon icon = AImageIndex >= 0 && AImageIndex < FImages.size() ? FImages[AImageIndex] : QIcon();
  FComboBox->addItem(icon, ACaption);
  FComboBox->setItemData(FComboBox->count() - 1, AImageIndex, kImageIndexRole);
  FLoading = false;
}

void TQWJImageCombo::SortEntries()
{
  struct TEntry
  {
    QString Caption;
    int Image;
  };
  QList<TEntry> entries;
  for (int i = 0; i < FComboBox->count(); ++i)
    entries << TEntry{FComboBox->itemText(i), FComboBox->itemData(i, kImageIndexRole).toInt()};
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TEntry &A, const TEntry &B) { return A.Caption.compare(B.Caption, Qt::CaseInsensitive) < 0; });
  FLoading = true;
  // Must be read before clear() drops the selection. With b (5) selected in the list b (5), A (2),
  // sorting gives A, b, and findData(5) then selects position 1.
  const int selectedImage = ImageIndex();
  FComboBox->clear();
  FLoading = false;
  for (const TEntry &entry : entries)
    AddItem(entry.Caption, entry.Image);
  // AddItem ends with FLoading false, so it has to be raised again here.
  FLoading = true;
  FComboBox->setCurrentIndex(FComboBox->findData(selectedImage, kImageIndexRole));
  FLoading = false;
}

void TQWJImageCombo::SetImages(const QList<QIcon> &AImages)
{
  FImages = AImages;
  for (int i = 0; i < FComboBox->count(); ++i) {
    const int image = FComboBox->itemData(i, kImageIndexRole).toInt();
    // A number outside the new list gives an empty icon, so entries may be added before their
    // pictures are set.
    FComboBox->setItemIcon(i, image >= 0 && image < FImages.size() ? FImages[image] : QIcon());
  }
}

bool TQWJImageCombo::DiffersFromOriginal() const { return FComboBox->currentIndex() != FOriginalIndex; }

TQWJComboBoxExEx::TQWJComboBoxExEx(QWidget *AOwner) : TQWJComboBoxEx(AOwner)
{
  setEditable(false);
  connect(this, &QComboBox::currentIndexChanged, this, [this] {
    if (!FLoading)
      ComboChange();
  });
}

void TQWJComboBoxExEx::SetDefault(int AIndex)
{
  TQWJComboBoxEx::SetDefault(AIndex);
  FOriginalIndex = AIndex;
}

void TQWJComboBoxExEx::ComboChange()
{
  FState = currentIndex() != FOriginalIndex;
  Q_EMIT OnComboChange(this);
}

} // namespace tavrin
