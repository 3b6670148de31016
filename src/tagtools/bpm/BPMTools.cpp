#include "tagtools/bpm/BPMTools.h"

#include "tagtools/actions/BPMDetection.h"
#include "tagtools/bpm/BASSBPMManager.h"
#include "tagtools/bpm/BPMCounterToolBaseForm.h"

namespace tavrin {

void RegisterBPMTools(std::function<void(const QString &)> APlayFile)
{
  SetBPMDetector([](const QString &AFilename, uint8_t AMinBPM) -> std::optional<double> {
    const double bpm = TBASSBPMManager::GetBPMForFile(AFilename, AMinBPM);
    return bpm > 0 ? std::optional<double>(bpm) : std::nullopt;
  });
  TBPMCounterToolBaseForm::SetPlayFile(std::move(APlayFile));
}

} // namespace tavrin
