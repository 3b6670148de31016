/*
 * Qt's D-Bus layer exposes the properties and public slots below to other programs. Reads go to
 * the service or its target at the moment of the call, with no cached copy here. The player's
 * commands and effective property writes are defined elsewhere because each also has the service
 * compare and announce its properties. Both adaptors are children of the service, which creates
 * them in its constructor and, as their QObject parent, deletes them.
 */
#pragma once

// The two MPRIS2 interfaces of TMprisService, each a thin adaptor over the service's target.

#include "platform/ipc/MprisService.h"

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QStringList>

namespace tavrin {

class TMprisRoot : public QDBusAbstractAdaptor
{
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
  Q_PROPERTY(bool CanQuit READ CanQuit)
  Q_PROPERTY(bool CanRaise READ CanRaise)
  Q_PROPERTY(bool HasTrackList READ HasTrackList)
  Q_PROPERTY(QString Identity READ Identity)
  Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
  Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
  Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)

public:
  explicit TMprisRoot(TMprisService *AService) : QDBusAbstractAdaptor(AService), FService(AService) {}
  // Raise and Quit are pure virtual in the target, so both can be promised without asking it.
  bool CanQuit() const { return true; }
  bool CanRaise() const { return true; }
  bool HasTrackList() const { return false; }
  QString Identity() const { return FService->Identity(); }
  QString DesktopEntry() const { return FService->DesktopEntry(); }
  QStringList SupportedUriSchemes() const;
  QStringList SupportedMimeTypes() const;

public Q_SLOTS:
  void Raise() { FService->Target()->Raise(); }
  void Quit() { FService->Target()->Quit(); }

private:
  TMprisService *FService;
};

class TMprisPlayer : public QDBusAbstractAdaptor
{
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
  Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
  Q_PROPERTY(QString LoopStatus READ LoopStatus WRITE SetLoopStatus)
  Q_PROPERTY(double Rate READ Rate WRITE SetRate)
  Q_PROPERTY(bool Shuffle READ Shuffle WRITE SetShuffle)
  Q_PROPERTY(QVariantMap Metadata READ Metadata)
  Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
  Q_PROPERTY(qlonglong Position READ Position)
  Q_PROPERTY(double MinimumRate READ Rate)
  Q_PROPERTY(double MaximumRate READ Rate)
  Q_PROPERTY(bool CanGoNext READ CanGoNext)
  Q_PROPERTY(bool CanGoPrevious READ CanGoPrevious)
  Q_PROPERTY(bool CanPlay READ CanPlay)
  Q_PROPERTY(bool CanPause READ CanPause)
  Q_PROPERTY(bool CanSeek READ CanSeek)
  Q_PROPERTY(bool CanControl READ CanControl)

public:
  explicit TMprisPlayer(TMprisService *AService) : QDBusAbstractAdaptor(AService), FService(AService) {}
  QString PlaybackStatus() const { return T()->PlaybackStatus(); }
  QString LoopStatus() const { return T()->LoopStatus(); }
  void SetLoopStatus(const QString &AValue);
  // Also read for MinimumRate and MaximumRate, so a client sees a range from 1.0 to 1.0; a written
  // rate is accepted and has no effect.
  double Rate() const { return 1.0; }
  void SetRate(double) {} // the player plays at one speed
  bool Shuffle() const { return false; }
  void SetShuffle(bool) {} // shuffling is a command on the queue, not a mode
  QVariantMap Metadata() const { return T()->Metadata(); }
  double Volume() const { return T()->Volume(); }
  void SetVolume(double AValue);
  // Read live and left out of the announced properties; a client learns of a jump from Seeked.
  qlonglong Position() const { return T()->Position(); }
  bool CanGoNext() const { return T()->CanGoNext(); }
  bool CanGoPrevious() const { return T()->CanGoPrevious(); }
  bool CanPlay() const { return T()->CanPlay(); }
  bool CanPause() const { return T()->CanPause(); }
  bool CanSeek() const { return T()->CanSeek(); }
  bool CanControl() const { return true; }
  // A signal emitted on the adaptor goes out under its interface name, so the service raises it
  // here.
  void EmitSeeked(qlonglong APosition) { Q_EMIT Seeked(APosition); }

public Q_SLOTS:
  void Next();
  void Previous();
  void Pause();
  void PlayPause();
  void Stop();
  void Play();
  void Seek(qlonglong AOffset);
  void SetPosition(const QDBusObjectPath &ATrackId, qlonglong APosition);
  void OpenUri(const QString &AUri);

Q_SIGNALS:
  void Seeked(qlonglong Position);

private:
  // Fetched anew for each call and used without a null test: the service needs a target that
  // outlives its use on the bus.
  TMprisTarget *T() const { return FService->Target(); }
  TMprisService *FService;
};

} // namespace tavrin
