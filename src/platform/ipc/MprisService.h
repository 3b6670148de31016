#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>

namespace tavrin {

// What the desktop's media controls reach of the program (MPRIS2). Main thread only.
class TMprisTarget
{
public:
  virtual ~TMprisTarget() = default;
  virtual void Raise() = 0;
  virtual void Quit() = 0;
  virtual void Next() = 0;
  virtual void Previous() = 0;
  virtual void Pause() = 0;
  virtual void PlayPause() = 0;
  virtual void Stop() = 0;
  virtual void Play() = 0;
  // Offset and position in microseconds.
  virtual void Seek(qlonglong AOffset) = 0;
  virtual void SetPosition(const QString &ATrackId, qlonglong APosition) = 0;
  virtual void OpenUri(const QString &AUri) = 0;
  virtual QString PlaybackStatus() const = 0; // "Playing", "Paused" or "Stopped"
  virtual QString LoopStatus() const = 0;     // "None" or "Playlist"
  virtual void SetLoopStatus(const QString &AStatus) = 0;
  virtual double Volume() const = 0; // 0..1
  virtual void SetVolume(double AVolume) = 0;
  virtual qlonglong Position() const = 0;
  virtual QVariantMap Metadata() const = 0;
  virtual bool CanGoNext() const = 0;
  virtual bool CanGoPrevious() const = 0;
  virtual bool CanPlay() const = 0;
  virtual bool CanPause() const = 0;
  virtual bool CanSeek() const = 0;
};

class TMprisRoot;
class TMprisPlayer;

// The program as an MPRIS2 media player on the session bus: org.mpris.MediaPlayer2.tavrin at
// /org/mpris/MediaPlayer2. The owner calls Changed after anything a property shows may have changed; the
// properties that did change are announced in one PropertiesChanged signal.
class TMprisService : public QObject
{
  Q_OBJECT

public:
  static constexpr const char *ServiceName = "org.mpris.MediaPlayer2.tavrin";
  static constexpr const char *ObjectPath = "/org/mpris/MediaPlayer2";
  static constexpr const char *PlayerInterface = "org.mpris.MediaPlayer2.Player";
  static constexpr const char *RootInterface = "org.mpris.MediaPlayer2";

  TMprisService(TMprisTarget *ATarget, const QString &AIdentity, const QString &ADesktopEntry,
                QObject *AParent = nullptr);
  ~TMprisService() override;

  // Publishes the object and claims the name; false (with the reason in Problem) when the bus refuses.
  bool Publish(const QDBusConnection &ABus);
  const QString &Problem() const { return FProblem; }

  TMprisTarget *Target() const { return FTarget; }
  const QString &Identity() const { return FIdentity; }
  const QString &DesktopEntry() const { return FDesktopEntry; }

  // Compares the player's properties with those last announced and announces the ones that differ.
  void Changed();
  // The position jumped (a seek, or a new track started elsewhere than at 0): position in microseconds.
  void AnnounceSeeked(qlonglong APosition);

  // The object path of a track id (a queue entry's key made a valid path element).
  static QDBusObjectPath TrackPath(const QString &AIndexID);
  static QDBusObjectPath NoTrack();

private:
  QVariantMap PlayerProperties() const;

  TMprisTarget *FTarget;
  QString FIdentity, FDesktopEntry, FProblem;
  TMprisRoot *FRoot;
  TMprisPlayer *FPlayer;
  QVariantMap FAnnounced;
  std::unique_ptr<QDBusConnection> FBus;
};

} // namespace tavrin
