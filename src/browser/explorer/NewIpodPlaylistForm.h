#pragma once

// "New Playlist": the name of a new playlist of an attached iPod, the new name of one of its playlists, or the
// name of a playlist made from an on-the-go list. The drop-down lists the device's playlists (the master one
// too); a name that is there already, in any letter case, is refused with a warning, except that a playlist
// being renamed may keep its own name.

#include "ui/forms/UIBaseForm.h"

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

namespace tavrin {

class TIPodManager;

class TNewIpodPlaylist : public TUIBaseForm
{
public:
  TNewIpodPlaylist(const TIPodManager &AManager, int ADevice, QWidget *AOwner);

  // Each opens the window (window-modal, no event loop of its own); ADone gets the name after OK, an empty text
  // after any other close. NewIpodPlaylist and NewOTGPlaylist show nothing without an attached device and give
  // the empty text at once; NewOTGPlaylist offers the name the device suggests.
  static TNewIpodPlaylist *NewIpodPlaylist(const TIPodManager &AManager, int ADevice, QWidget *AOwner,
                                           std::function<void(const QString &AName)> ADone);
  static TNewIpodPlaylist *EditIpodPlaylist(const TIPodManager &AManager, int ADevice, const QString &AName,
                                            QWidget *AOwner, std::function<void(const QString &AName)> ADone);
  static TNewIpodPlaylist *NewOTGPlaylist(const TIPodManager &AManager, int ADevice, QWidget *AOwner,
                                          std::function<void(const QString &AName)> ADone);

  // OK and the warning follow the typed name.
  void PlaylistNameComboBoxChange();

  QComboBox *PlaylistNameComboBox = nullptr;
  QLabel *WarningImage = nullptr;
  QLabel *WarningLabel = nullptr;
  QPushButton *OKButton = nullptr;

private:
  static TNewIpodPlaylist *Open(TNewIpodPlaylist *AForm, QWidget *AOwner,
                                std::function<void(const QString &AName)> ADone);
  // A new name, AName offered; nothing without an attached device.
  static TNewIpodPlaylist *OpenNew(const TIPodManager &AManager, int ADevice, const QString &AName, QWidget *AOwner,
                                   std::function<void(const QString &AName)> ADone);

  QString FOrgName;
  bool FEditMode = false;
};

} // namespace tavrin
