#pragma once

// A window showing each of the program's own controls in each state (normal, hot, pressed, checked, disabled),
// the skinned toolbar, menu bar and side panel, and beside it a wizard page. Driven on a virtual display by the
// ui tests: it writes what takes the focus and what each key press did to a report file.

#include <QFile>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <vector>

namespace tavrin::gallery {

enum TGalleryState { gsNormal, gsHot, gsPressed, gsChecked, gsDisabled, gsStateCount };

// One row of the gallery: how to make the control, and how to show it checked (none: no checked column).
struct TGalleryRow
{
  QString Name;
  std::function<QWidget *(QWidget *AParent)> Make;
  std::function<void(QWidget *)> Check;
  // How to show it pressed, where pressing is more than a mouse button held down on it.
  std::function<void(QWidget *)> Press;
};

// The rows, one per control. Another control is added by one line here.
std::vector<TGalleryRow> GalleryRows();

class TControlsGallery : public QMainWindow
{
  Q_OBJECT

public:
  explicit TControlsGallery(const QString &AReportFile = QString());

  // The clickable controls of the normal column, in tab order.
  const std::vector<QWidget *> &Clickable() const { return FClickable; }

private Q_SLOTS:
  void SignalFired();

private:
  void Report(const QString &ALine);
  void Watch(QWidget *AControl);
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

  QFile FReport;
  bool FGalleryPainted = false, FWizardPainted = false, FReady = false;
  std::vector<QWidget *> FClickable;
};

} // namespace tavrin::gallery
