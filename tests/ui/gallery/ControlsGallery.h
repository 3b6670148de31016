#pragma once

// A window showing each of the program's own controls in each state (normal, hot, pressed, checked, disabled),
// the skinned toolbar, menu bar and side panel, and beside it a wizard page and a window of the tree lists with
// the drop-down tree picker. Driven on a virtual display by the ui tests: it writes what takes the focus, where
// each clickable control is on the screen, which windows open and close and what each key press did to a
// report file.

#include <QFile>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

namespace tavrin {
class TAdoConnection;
}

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
  ~TControlsGallery() override;

  // The clickable controls of the normal column, in tab order.
  const std::vector<QWidget *> &Clickable() const { return FClickable; }

private Q_SLOTS:
  void SignalFired();

private:
  void Report(const QString &ALine);
  void Watch(QWidget *AControl);
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
  void AddTreeListWindow();

  QFile FReport;
  bool FGalleryPainted = false, FReady = false;
  std::vector<QWidget *> FClickable;
  // The windows beside the gallery (the wizard, the tree lists): the gallery is ready once each has painted.
  std::vector<QPointer<QWidget>> FSideWindows;
  std::vector<QWidget *> FSidePainted;
  // What the gallery does once everything is on the screen (the hover over a tree's cell button).
  std::vector<std::function<void()>> FWhenShown;
  // The libraries and volumes the drop-down tree offers, in memory.
  std::unique_ptr<TAdoConnection> FCollection;
};

} // namespace tavrin::gallery
