#pragma once

// The artist browser's filter: the library filter with six toggles that narrow the artists to those with or
// without a picture, with or without a biography, persons or groups. Each pair adds its term when one of its
// two is on. The picture and biography toggles are kept in the settings with the state file "ArtistBrowser.xml";
// the person and group toggles start off on every run.
//
//   TArtistFilterFrame filter;
//   filter.PicturesAction()->setChecked(true);
//   filter.GetSQLArgument(false)  -> "(tblArtists.HasPicture = 1)"

#include "viewkit/filters/FilterFrame.h"

class QAction;
class QToolBar;

namespace tavrin {

class TArtistFilterFrame : public TFilterFrame
{
  Q_OBJECT

public:
  explicit TArtistFilterFrame(QWidget *AParent = nullptr);

  TSQLCondition GetSQLArgument(bool AIgnorePictures) const override;
  void SaveFilterState(const QString &AFileName) override;
  void ResetFilter() override;
  // The toggles from the settings, the library and volumes, then the state file.
  void RestoreArtistBrowserFilter();

  QAction *PicturesAction() const { return FPictures; }
  QAction *NoPicturesAction() const { return FNoPictures; }
  QAction *BiographyAction() const { return FBiography; }
  QAction *NoBiographyAction() const { return FNoBiography; }
  QAction *ArtistsAction() const { return FArtists; }
  QAction *GroupsAction() const { return FGroups; }
  QToolBar *Toolbar() const { return FToolbar; }

  // The stored lines of the picture and biography toggles ("1" or "0", each followed by a line break).
  QString PictureState() const;
  // Lines missing from the text leave their toggles as they are.
  void ApplyPictureState(const QString &AText);

private:
  QToolBar *FToolbar = nullptr;
  QAction *FPictures = nullptr;
  QAction *FNoPictures = nullptr;
  QAction *FBiography = nullptr;
  QAction *FNoBiography = nullptr;
  QAction *FArtists = nullptr;
  QAction *FGroups = nullptr;
};

} // namespace tavrin
