#pragma once

// The larger album picture that opens over the player panel's thumbnail when the pointer rests on it: a
// borderless 130 x 130 window with a grey frame; a double-click opens the original picture file, leaving it
// closes it.

#include <QWidget>

class QLabel;

namespace tavrin {

class TThumbnailHintImage : public QWidget
{
public:
  explicit TThumbnailHintImage(QWidget *AParent = nullptr);

  const QString &PicFile() const { return FPicFile; }
  // A file that does not exist takes the double-click away.
  void SetPicFile(const QString &AFile);
  void SetPicture(const QImage &APicture);

protected:
  void leaveEvent(QEvent *AEvent) override;
  void mouseDoubleClickEvent(QMouseEvent *AEvent) override;
  void paintEvent(QPaintEvent *AEvent) override;

private:
  QString FPicFile;
  bool FCanOpen = false;
  QLabel *FImage = nullptr;
};

} // namespace tavrin
