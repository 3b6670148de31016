#pragma once

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QWidget>

namespace tavrin {

// The borderless start-up window: the splash picture with the version and the current start-up step painted
// into it. Made by the start-up manager as the process-wide splash and freed when start-up ends, whichever way
// it ends. It stays above the program's other windows only until one of them shows: a box or the main window
// that opens meanwhile must not sit hidden under it.
class TSplashForm : public QWidget
{
public:
  explicit TSplashForm(QWidget *owner = nullptr);
  ~TSplashForm() override;

  void Execute();
  // The new text goes to StatusLabel, the older ones move down to Label1 and Label2; only the new one is
  // painted into the picture.
  void SetStatusText(const QString &text);

  const QString &ClientID() const { return FClientID; }
  // The picture as painted last (what the window shows).
  const QImage &Picture() const { return FPicture; }
  QLabel *StatusLabel() const { return FStatusLabel; }
  QLabel *BuildLabel() const { return FBuildLabel; }
  QLabel *Label1() const { return FLabel1; }
  QLabel *Label2() const { return FLabel2; }

  // The built-in picture: 32-bit with alpha, soft at the edges.
  static QImage SplashPicture();

protected:
  void paintEvent(QPaintEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void PaintStrip(QLabel *label, int stripWidth, const QString &text, Qt::Alignment alignment, bool elide);
  void RepaintPicture();

  QString FClientID;
  QImage FBase;    // the picture without texts
  QImage FPicture; // with the texts painted in
  QLabel *FStatusLabel;
  QLabel *FBuildLabel;
  QLabel *FLabel1;
  QLabel *FLabel2;
};

// The process-wide splash, or nothing when there is none.
TSplashForm *Splash();
// Makes and shows the process-wide splash (replacing none that exists).
TSplashForm *CreateSplash();
// Frees the process-wide splash; start-up calls it when it ends, on every path.
void FreeSplash();

} // namespace tavrin
