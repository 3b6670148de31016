#pragma once

// The "Remap Path" window: the source folder the user moved and its new place, with the volume the tracks will
// belong to; OK rewrites the library's paths (TPathRemapper) and refreshes the views.

#include "ui/forms/UIBaseForm.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tavrin {

class TAdoConnection;

class TRemapPathForm : public TUIBaseForm
{
  Q_OBJECT

public:
  // AConnection: the library's (the main) connection, of engine AEngine. ASource fills the source box when that
  // folder exists.
  TRemapPathForm(QWidget *AOwner, TAdoConnection &AConnection, const QString &ASource);
  ~TRemapPathForm() override;

  // Works out the target volume (kept in the session's RemapNewVolumeID, -1 for none) and the status line; OK is
  // enabled only with a target volume.
  void CheckRemapTarget();
  // The rewrite with the two boxes into the target volume; false when there is none or the database refused it
  // (the error told to the user).
  bool PerformRemap();

  QLineEdit *SourceEdit() const { return FSource; }
  QLineEdit *DestinationEdit() const { return FDestination; }
  QLabel *StatusLabel() const { return FStatus; }
  QPushButton *OKButton() const { return FOK; }

private:
  TAdoConnection &FConnection;
  QLineEdit *FSource;
  QLineEdit *FDestination;
  QLabel *FStatus;
  QPushButton *FOK;
};

// The tool window "RemapPath" (its request's Argument: the source folder) that "Remap Path..." opens.
void RegisterRemapPathWindow();

} // namespace tavrin
