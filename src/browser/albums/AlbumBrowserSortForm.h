#pragma once

// "Album Sorting and Grouping": the dialog that edits the album browser's active template: its grouping and three
// sort fields with their directions, the eight fields printed beside each cover and the field incremental search
// matches. OK writes the template into its file and makes it the active one; Load... and Save... go through the
// template chooser.
//
//   TAlbumBrowserSortForm::ChangeAlbumBrowserSort(owner, [](bool AChanged) { if (AChanged) reapply(); });

#include "browser/albums/AlbumBrowserTemplate.h"
#include "ui/forms/UIBaseForm.h"

#include <functional>

class QComboBox;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace tavrin {

class TAlbumBrowserSortForm : public TUIBaseForm
{
  Q_OBJECT
public:
  explicit TAlbumBrowserSortForm(QWidget *AOwner = nullptr);

  // Opens the dialog (window-modal, no event loop of its own) over the active template; ADone(true) after OK saved it.
  static TAlbumBrowserSortForm *ChangeAlbumBrowserSort(QWidget *AOwner, std::function<void(bool)> ADone);

  // Loads a template into the controls and makes it the dialog's file ("default.xml" for an empty name).
  void LoadTemplateFile(const QString &AFilename);
  // The record the controls show.
  TAlbumBrowserTemplateRecord Collect() const;
  // What OK does: the template written to the dialog's file, which becomes the active template; false when the
  // file could not be written.
  bool ApplyOK();

  QString ActiveFilename() const { return FActiveFilename; }
  QString ActiveDescription() const { return FActiveDescription; }
  QComboBox *GroupingComboBox() const { return FGrouping; }
  QComboBox *SortComboBox(int AIndex) const { return FSort[AIndex]; }
  QComboBox *FieldComboBox(int AIndex) const { return FFields[AIndex]; }
  QComboBox *ActiveFieldComboBox() const { return FActiveField; }
  QRadioButton *AscendingButton(int AIndex) const { return FAscending[AIndex]; }  // 0 grouping, 1..3 sorts
  QPushButton *OKButton() const { return FOK; }

private:
  void FillLists();
  void LoadClick();
  void SaveClick();

  QTabWidget *FPages = nullptr;
  QComboBox *FGrouping = nullptr;
  QComboBox *FSort[3] = {};
  QComboBox *FFields[8] = {};
  QComboBox *FActiveField = nullptr;
  QRadioButton *FAscending[4] = {};
  QRadioButton *FDescending[4] = {};
  QPushButton *FLoad = nullptr;
  QPushButton *FSave = nullptr;
  QPushButton *FOK = nullptr;
  QPushButton *FCancel = nullptr;
  QString FActiveFilename;
  QString FActiveDescription;
};

} // namespace tavrin
