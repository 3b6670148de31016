#pragma once

// Discs put into or taken out of optical drives, as the storage daemon (UDisks2) tells them: a drive whose
// "Optical" property or optical "Media" changed. The burner windows look for their drives again then.

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace tavrin {

class TOpticalMediaWatch : public QObject
{
  Q_OBJECT
public:
  // The daemon on the system bus.
  explicit TOpticalMediaWatch(QObject *AParent = nullptr);
  // The daemon under AService on ABus (a test's own sender on its session bus).
  TOpticalMediaWatch(const QDBusConnection &ABus, const QString &AService, QObject *AParent = nullptr);

Q_SIGNALS:
  void MediaChanged();

private Q_SLOTS:
  void PropertiesChanged(const QString &AInterface, const QVariantMap &AChanged, const QStringList &AInvalidated);
};

} // namespace tavrin
