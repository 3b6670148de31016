#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

namespace tavrin::test {

// Stands in for the desktop: records every address handed to it (install it with
// QDesktopServices::setUrlHandler).
class UrlRecorder : public QObject
{
  Q_OBJECT
public:
  QList<QUrl> Urls;
public Q_SLOTS:
  void Open(const QUrl &url) { Urls << url; }
};

} // namespace tavrin::test
