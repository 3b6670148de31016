/*
 * Puts the playlist module's messages into dialog boxes and its volume choice into a picker. The
 * three messages first run the base class's version and then open their box; the volume choice
 * goes the other way and reaches the base class only when the picker call returns false.
 */
#include "playlists/PLSMessageBoxes.h"

#include "core/global/Z9Global.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "shell/library/VolumePicker.h"
#include "ui/forms/MessageBoxes.h"

namespace tavrin {

void TPLSMessageBoxes::ShowUnsupportedFormat(const QString &AFilename)
{
  IPLSUserInterface::ShowUnsupportedFormat(AFilename);
  DSAMessageDlg(QStringLiteral("The selected music format is not supported.\nPress F1 for more information."), mtError,
                QMessageBox::Ok, mrOk);
}

void TPLSMessageBoxes::ShowFileBeingTagged(const QString &AFilename)
{
  IPLSUserInterface::ShowFileBeingTagged(AFilename);
  QString text = Glo()->TM()->MiscString(344);
  if (text.isEmpty()) // no language file
    text = QStringLiteral("The file is being tagged and cannot be played now.");
  MessageDlg(text, mtInformation, QMessageBox::Ok);
}

void TPLSMessageBoxes::SelectVolume(int ALibraryID, std::function<void(int)> ADone)
{
  // Passed on without a move, since the base class still needs the callback when the picker
  // returns false.
  if (!tavrin::SelectVolume(Glo()->Owner(), ALibraryID, ADone))
    IPLSUserInterface::SelectVolume(ALibraryID, std::move(ADone));
}

void TPLSMessageBoxes::ShowAddFilesStopped(int AAdded, const QString &ACause)
{
  IPLSUserInterface::ShowAddFilesStopped(AAdded, ACause);
  const QString text = TTavrinTranslationEngine::GetInstance().ActionDMString(60);
  MessageDlg(FillTemplate(text, {QString::number(AAdded), ACause}), mtError, QMessageBox::Ok);
}

} // namespace tavrin
