#include "devices/ipod/IPodManagerWindows.h"

#include "core/settings/TavrinSession.h"
#include "ui/forms/InformationResultForm.h"
#include "ui/forms/MessageBoxes.h"

#include <QGuiApplication>

namespace tavrin {

TIPodManagerWindows ProgramIPodManagerWindows()
{
  TIPodManagerWindows windows;
  windows.ErrorBox = [](const QString &AText) { MessageDlg(AText, mtError, QMessageBox::Ok); };
  windows.InformationBox = [](const QString &AText) { MessageDlg(AText, mtInformation, QMessageBox::Ok); };
  windows.Busy = [](const QString &) -> std::function<void()> {
    TTavrinSession *session = TTavrinSession::GetInstance();
    const bool wasBusy = session && session->Busy();
    if (session)
      session->SetBusy(true);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    return [wasBusy] {
      QGuiApplication::restoreOverrideCursor();
      if (TTavrinSession *session = TTavrinSession::GetInstance())
        session->SetBusy(wasBusy);
    };
  };
  windows.ShowCopyResult = [](const QList<TIpodCopyResultItem> &AItems, const TIpodCopySummary &ASummary) {
    QList<TInformationItem> items;
    for (const TIpodCopyResultItem &item : AItems)
      items.append({item.Error ? irtError : irtInformation, item.Text});
    TInformationResultForm::DisplayCopyResult(
        items, {ASummary.FilesCopied, ASummary.FailedFiles, ASummary.FilesNotSupported, ASummary.TotalFiles});
  };
  return windows;
}

} // namespace tavrin
