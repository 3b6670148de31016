#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace tavrin {

// One running program per user session. The first process owns a well-known name on the D-Bus session bus and
// answers HandOverArguments, with which a later process announces itself with its command line (HandOver: without
// one): the running one brings its window back, takes what the arguments ask (an AutoPlay request) and replies,
// and the later one ends. Nothing a peer sends can end the running program.
class TSingleInstance : public QObject
{
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.tavrin.Tavrin7")

public:
  enum TClaim {
    ciFirst,  // this process owns the name
    ciSecond, // another process owns it and was told; this one should end
    ciNoBus,  // no session bus: this process runs as the first, without hand-over
  };

  static constexpr const char *ServiceName = "org.tavrin.Tavrin7";
  static constexpr const char *ObjectPath = "/org/tavrin/Tavrin7";

  explicit TSingleInstance(QObject *parent = nullptr);
  ~TSingleInstance() override;

  // Claims the name, or tells its owner that this process started. Blocks for the reply of the owner (at most
  // a few seconds); no event loop runs meanwhile.
  TClaim Claim();
  // Why Claim answered ciNoBus (for the journal).
  const QString &Problem() const { return FProblem; }

  // What the running program does when a later one announces itself (restore and raise the main window), with the
  // later process's arguments (its program name first).
  void SetHandOverHandler(std::function<void(const QStringList &)> handler) { FHandler = std::move(handler); }
  // Longer argument lists are cut to this many.
  static constexpr int MaxHandedArguments = 64;

public Q_SLOTS:
  // Called over the bus by a later process; the reply is sent when the handler has run.
  Q_SCRIPTABLE void HandOver();
  Q_SCRIPTABLE void HandOverArguments(const QStringList &AArguments);

private:
  std::function<void(const QStringList &)> FHandler;
  QString FProblem;
  bool FOwned = false;
};

} // namespace tavrin
