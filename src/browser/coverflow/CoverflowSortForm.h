#pragma once

// "Coverflow Sorting": the three sort fields of the cover flow's albums with their directions, and whether the
// captions read artist or album first. The window edits the active cover-flow template; with no active template
// yet, OK writes "default.xml" in the cover-flow templates folder and makes it the active one.

#include "browser/coverflow/CoverflowTemplate.h"
#include "ui/forms/UIBaseForm.h"

#include <functional>

class QComboBox;
class QRadioButton;

namespace tavrin {

class TCoverflowSortForm : public TUIBaseForm
{
public:
  explicit TCoverflowSortForm(QWidget *AOwner = nullptr);

  // Opens the window for the active template, without a nested event loop; the window frees itself when it
  // closes. On OK the template is saved and made the active one, then ADone(true); Cancel changes nothing and
  // calls ADone(false).
  static TCoverflowSortForm *ChangeCoverflowSort(QWidget *AOwner, std::function<void(bool)> ADone);

  // The lists' entries (the album sort fields by name after an empty one) and the active template shown.
  void FillLists();
  void LoadTemplateFile(const QString &AFilename);
  // Writes the controls as a template; false when the file cannot be written.
  bool SaveControls(const QString &AFilename, const QString &ADescription) const;
  // What OK does: the setting names the template, which is written from the controls.
  bool StoreActive() const;

  QString ActiveFilename() const { return FActiveFilename; }
  QString ActiveDescription() const { return FActiveDescription; }
  QComboBox *SortComboBox(int ALevel) const { return FSort[ALevel]; }
  QRadioButton *AscRadioButton(int ALevel) const { return FAsc[ALevel]; }
  QRadioButton *DescRadioButton(int ALevel) const { return FDesc[ALevel]; }
  QRadioButton *ArtistAlbumRadioButton() const { return FArtistAlbum; }
  QRadioButton *AlbumArtistRadioButton() const { return FAlbumArtist; }

private:
  QComboBox *FSort[3] = {};
  QRadioButton *FAsc[3] = {};
  QRadioButton *FDesc[3] = {};
  QRadioButton *FArtistAlbum = nullptr;
  QRadioButton *FAlbumArtist = nullptr;
  QString FActiveFilename;
  QString FActiveDescription;
};

} // namespace tavrin
