/*
 * Fills a one-choice window with a device's playlists and hands the picked one to a callback. The
 * constructor adds a combo entry and an index in step, so a combo position is also a position in
 * FIDList. GetSelectedID relies on that pairing, and SelectIPodPlaylist calls it once the dialog
 * has finished.
 */
#include "tracklists/ipod/SelectIPodPlaylistForm.h"

#include "services/devices/ipod/IPodManagerFace.h"

#include <QComboBox>

namespace tavrin {

TSelectIPodPlaylistForm::TSelectIPodPlaylistForm(const TIPodManager &AManager, int ADevice, QWidget *AOwner)
    : TListChoiceForm(QStringLiteral("SelectIPodPlaylistForm"), QStringLiteral("Select Playlist"),
                      QStringLiteral("Select which playlist you would like to add the tracks to:"), AOwner)
{
  PLSComboBox->setObjectName(QStringLiteral("PLSComboBox"));
  for (const TIPodPlaylistName &list : ReadablePlaylists(AManager, ADevice)) {
    if (list.Master)
      continue;
    // Skipping the master shifts positions: with the master at index 0 and lists at 1 and 2, entry
    // 0 stands for 1.
    FIDList << list.Index;
    PLSComboBox->addItem(list.Name);
  }
  EntriesAdded();
}

int TSelectIPodPlaylistForm::GetSelectedID() const
{
  const int chosen = PLSComboBox->currentIndex();
  return chosen < 0 || chosen >= FIDList.size() ? -1 : FIDList.at(chosen);
}

TSelectIPodPlaylistForm *TSelectIPodPlaylistForm::SelectIPodPlaylist(const TIPodManager &AManager, int ADevice,
                                                                     QWidget *AOwner, std::function<void(int)> ADone)
{
  auto *form = new TSelectIPodPlaylistForm(AManager, ADevice, AOwner);
  form->setAttribute(Qt::WA_DeleteOnClose);
  connect(form, &QDialog::finished, form, [form, ADone = std::move(ADone)](int AResult) {
    if (ADone)
      ADone(AResult == QDialog::Accepted ? form->GetSelectedID() : -1);
  });
  form->open();
  return form;
}

} // namespace tavrin
