#include "tagtools/bpm/BPMTools.h"

#include "core/global/Z9Global.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/RegTavrinDatabaseSettings.h"
#include "shell/commands/ToolWindows.h"
#include "ui/controls/QWJSpeedButtonSpin.h"
#include "tags/ToolFileList.h"
#include "ui/forms/MessageBoxes.h"
#include "tagtools/actions/BPMDetection.h"
#include "services/tempo/BASSBPMManager.h"
#include "tagtools/bpm/BPMCounterToolBaseForm.h"
#include "ui/forms/ProgressForms.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {

// The "Auto BPM" measurements under way.
int gAutoBPMRuns = 0;

// The page's beats-per-minute field, if it has one.
TQWJSpeedButtonSpin *BPMFieldOf(QWidget *AOwner)
{
  if (AOwner)
    for (auto *spin : AOwner->findChildren<TQWJSpeedButtonSpin *>())
      if (spin->objectName().startsWith(QLatin1String("ctrl_bpm_zz")))
        return spin;
  return nullptr;
}

} // namespace

QString NoTempoFoundText(const QString &AFilename)
{
  QString text = TTavrinTranslationEngine::GetInstance().TagEditorString(46);
  if (text.isEmpty() || text.startsWith(u'<'))
    text = QStringLiteral("No tempo could be found in \"%s\".");
  return FillTemplate(text, {QFileInfo(AFilename).fileName()});
}

bool PutBPMIntoEditor(QWidget *AOwner, int ABPM)
{
  TQWJSpeedButtonSpin *field = BPMFieldOf(AOwner);
  if (field)
    field->SetValue(ABPM);
  return field != nullptr;
}

std::optional<double> DetectFileTempo(const QString &AFilename, uint8_t AMinBPM)
{
  const double bpm = TBASSBPMManager::GetBPMForFile(AFilename, AMinBPM);
  return bpm > 0 ? std::optional<double>(bpm) : std::nullopt;
}

void RegisterBPMTools(std::function<void(const QString &)> APlayFile)
{

  // "Manual BPM": the tap counter over the page; OK puts the counted tempo into its BPM field.
  RegisterModelessToolWindow(QStringLiteral("BPMCounterForm"), [APlayFile](const TToolWindowRequest &ARequest) {
    QPointer<QWidget> owner = ARequest.Owner;
    TBPMCounterToolBaseForm::GetBPM(ARequest.Owner, ARequest.Files.value(0), APlayFile,
                                    [owner, finished = ARequest.Finished](bool AOK, const QString &ABPM) {
                                      const bool put = AOK && PutBPMIntoEditor(owner, ABPM.toInt());
                                      if (finished)
                                        finished(put, TToolFileList());
                                    });
    return true;
  });
  // "Auto BPM": the file is measured on a worker; the page's field takes the tempo when one was found.
  RegisterModelessToolWindow(QStringLiteral("AutoBPM"), [](const TToolWindowRequest &ARequest) {
    const QString file = ARequest.Files.value(0);
    if (file.isEmpty() || !ARequest.Owner)
      return false;
    // A tempo the field holds already is the user's: it is neither measured again nor replaced.
    if (const TQWJSpeedButtonSpin *field = BPMFieldOf(ARequest.Owner); field && !field->IsEmpty()) {
      if (ARequest.Finished)
        ARequest.Finished(false, TToolFileList());
      return true;
    }
    const int minBPM = int(std::min<quint32>(Glo()->Reg()->PREFS_MinBPM(), 255));
    QPointer<QWidget> owner = ARequest.Owner;
    // While it measures: the progress window of its kind and the busy cursor, until the last measurement ends.
    if (gAutoBPMRuns++ == 0)
      TVoidProgressForm::ShowProgressDialog(ptGetBPM);
    TVoidProgressForm::UpdateProgress(QFileInfo(file).fileName());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QThreadPool::globalInstance()->start([file, minBPM, owner, finished = ARequest.Finished] {
      const double bpm = TBASSBPMManager::GetBPMForFile(file, minBPM);
      // Back on the main thread, where the page may have closed meanwhile.
      QMetaObject::invokeMethod(
          qApp,
          [owner, bpm, file, finished] {
            QApplication::restoreOverrideCursor();
            if (--gAutoBPMRuns == 0)
              TVoidProgressForm::DeleteProgress();
            const bool put = bpm > 0 && PutBPMIntoEditor(owner, int(std::lround(bpm)));
            // The field stays as it was; the user is told why.
            if (bpm <= 0 && owner)
              MessageDlg(NoTempoFoundText(file), mtInformation, QMessageBox::Ok);
            if (finished)
              finished(put, TToolFileList());
          },
          Qt::QueuedConnection);
    });
    return true;
  });
}

} // namespace tavrin
