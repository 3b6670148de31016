#pragma once

// Ripping an audio CD: the ticked rows of the ripper's grid become items of the disc's tracks, the encode job
// reads them in CD mode into the output folder, and then, only when nothing failed and nobody cancelled, the
// items' tags are applied, the files named by the ripper's folder template and the album picture moved beside
// the first of them. The disc is ejected at the end in every case. Everything the caller hands in runs on the
// thread of the TCDRipJob object.

#include "core/global/Z9DataTypes.h"
#include "services/devices/encode/EncodeThread.h"
#include "services/rename/FRW_TemplateHandling.h"
#include "tags/ToolFileList.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace tavrin {

enum class TCDRipResult { Done, Cancelled, Failed };

struct TCDRipOutcome
{
  TCDRipResult Result = TCDRipResult::Done;
  int Items = 0;
  QString ErrorText;  // the encode job's error lines, one a line
  int Unmoved = 0;    // files the template could not move (they stay where the encoder put them)
};

// What the user is told at the end: ripped (with the number of tracks), ripped with errors (the number and the
// error lines) or cancelled.
QString CDRipReport(const TCDRipOutcome &AOutcome);

struct TCDRipHooks
{
  // The encode job's progress (its current item from 0) while the rip runs.
  std::function<void(const TEncodeProgress &AProgress)> Progress;
  // After a clean rip, before renaming: item i's tags written onto its file (Filename).
  std::function<void(TToolFileList &AFiles)> ApplyTags;
  std::function<void()> Eject;
  // Last; the job is not deleted inside it (deleteLater is).
  std::function<void(const TCDRipOutcome &AOutcome)> Done;
};

class TCDRipJob : public QObject
{
public:
  // Row n (counted from 1 over all rows) of a ticked row gives the item "<ADevice>/TrackNN.cda" with the database
  // id n-1: the zero-based track of the disc that the encode job reads.
  static void AddTickedRows(TToolFileList &AList, const QString &ADevice, const QList<bool> &ATicked);

  // AParams in CD mode (its file list is the job's own); AFolders the folder template, AOutputFolder the
  // ripper's output folder, APicture the album picture file (may be none).
  TCDRipJob(const TEncodeParams &AParams, const TToolFileList &AItems, const TFRW_Template &AFolders,
            const QString &AOutputFolder, const QString &APicture, TCDRipHooks AHooks, QObject *AParent = nullptr);
  ~TCDRipJob() override;

  void Start();
  void Pause();
  void Unpause();
  // The current track is abandoned and the rest left; what was ripped keeps its track name.
  void Cancel();
  bool IsRunning() const;

  // After the end: item i's OldFilename is its track, Filename its file.
  const TToolFileList &Files() const { return FFiles; }

private:
  void Finished();

  TEncodeParams FParams;
  TToolFileList FFiles;
  std::unique_ptr<TFRW_Template> FFolders;
  QString FOutputFolder, FPicture;
  TCDRipHooks FHooks;
  std::unique_ptr<TEncodeWaitThread> FEncode;
  bool FCancelled = false;
};

} // namespace tavrin
