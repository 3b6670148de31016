#pragma once

// What the frame shows for a view whose subsystem has not registered a factory: a page that names the view and
// says it is not built yet. It hears no event and answers every question of the frame with nothing.

#include "shell/views/TavrinAbstractBrowserSubViewFrame.h"

class QLabel;

namespace tavrin {

class TStandInSubViewFrame : public TTavrinAbstractBrowserSubViewFrame
{
public:
  explicit TStandInSubViewFrame(const QString &AViewName);

  // The name the view was asked for (not the caption: a stand-in has none of its own).
  QString StandsFor() const { return FStandsFor; }
  QString GetViewName() const override;
  QLabel *NotBuiltLabel() const { return FLabel; }

  // The user's words for a view name ("Music Explorer" for "CustomBrowser").
  static QString DisplayName(const QString &AViewName);

private:
  QString FStandsFor;
  QLabel *FLabel = nullptr;
};

} // namespace tavrin
