#pragma once

// The album browser's filter: the library filter with a toolbar of album filters (release types, album ratings,
// albums with or without a picture, lent out or not), turned into further conditions after the base frame's.
// Its state is the file "AlbumBrowser.xml" and the album settings; all fifteen release types are stored, and the
// older seventeen-line form (thirteen types) still reads.

#include "viewkit/filters/FilterFrame.h"

#include <QList>

class QAction;
class QMenu;
class QToolBar;

namespace tavrin {

class TAlbumFilterFrame : public TFilterFrame
{
  Q_OBJECT

public:
  explicit TAlbumFilterFrame(QWidget *AParent = nullptr);

  TSQLCondition GetSQLArgument(bool AIgnorePictures) const override;
  void SaveFilterState(const QString &AFileName) override;
  // Ticks from the settings, the library and volumes, then the state file.
  void RestoreAlbumBrowserFilter();
  // Unticks every entry of both menus and the four picture and lend-out entries.
  void ResetButtonFilter();
  void DisableButtons();
  void EnableButtons();

  // In menu order: the release-type entries (each with its code as data) and the rating entries (1..10, 0).
  const QList<QAction *> &ReleaseTypeActions() const { return FReleaseTypes; }
  const QList<QAction *> &RatingActions() const { return FRatings; }
  QAction *PicturesAction() const { return FPictures; }
  QAction *NoPicturesAction() const { return FNoPictures; }
  QAction *LentOutAction() const { return FLentOut; }
  QAction *NotLentOutAction() const { return FNotLentOut; }
  QAction *ReleaseTypeMenuAction() const;
  QAction *RatingMenuAction() const;
  QToolBar *Toolbar() const { return FToolbar; }

  // The stored lines of the release-type and picture setting, and of the rating setting.
  QString ReleaseTypeState() const;
  QString RatingState() const;
  void ApplyReleaseTypeState(const QString &AText);
  void ApplyRatingState(const QString &AText);

private:
  void UpdateMenuTicks();

  QToolBar *FToolbar = nullptr;
  QMenu *FReleaseTypeMenu = nullptr;
  QMenu *FRatingMenu = nullptr;
  QList<QAction *> FReleaseTypes;
  QList<QAction *> FRatings;
  QAction *FPictures = nullptr;
  QAction *FNoPictures = nullptr;
  QAction *FLentOut = nullptr;
  QAction *FNotLentOut = nullptr;
};

} // namespace tavrin
