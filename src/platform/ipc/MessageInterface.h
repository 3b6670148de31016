#pragma once

#include <QDBusAbstractAdaptor>
#include <QString>

namespace tavrin {

class TSingleInstance;

// What the running program answers to the numbered commands other programs send it. Main thread only.
class TMessageTarget
{
public:
  virtual ~TMessageTarget() = default;
  // A command with its argument; the reply is the command's number answer (0 when it has none).
  virtual int Command(int ACommand, int AArgument) = 0;
  // The text answers (now playing, a queue entry, the lyrics): fields separated by one tab.
  virtual QString Text(int ACommand, int AArgument) = 0;
  // A text handed to the program (a cover picture, a file to enqueue).
  virtual void Request(int AKind, const QString &AText) = 0;
};

// The numbered commands on the bus, on the single-instance object: Command, Text and Request for callers, the
// signal Notice for the program's own notices. Without a target every call answers 0 or an empty text.
class TMessageInterface : public QDBusAbstractAdaptor
{
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.tavrin.Tavrin7.Messages")

public:
  static constexpr const char *InterfaceName = "org.tavrin.Tavrin7.Messages";
  // Longer request texts are cut to this many characters.
  static constexpr int MaxRequestLength = 4096;

  // Made before the object claims its name, so that the interface is there as soon as the name is.
  explicit TMessageInterface(TSingleInstance *AObject);
  void SetTarget(TMessageTarget *ATarget) { FTarget = ATarget; }
  TMessageTarget *Target() const { return FTarget; }
  // Sends a notice (a newly started track's data is ready, the program closes) to every listener.
  void SendNotice(int ACommand) { Q_EMIT Notice(ACommand); }

public Q_SLOTS:
  int Command(int ACommand, int AArgument);
  QString Text(int ACommand, int AArgument);
  void Request(int AKind, const QString &AText);

Q_SIGNALS:
  void Notice(int ACommand);

private:
  TMessageTarget *FTarget = nullptr;
};

} // namespace tavrin
