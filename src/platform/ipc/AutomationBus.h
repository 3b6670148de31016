#pragma once

// The program's automation objects on the session bus. Other programs ask the running program for an object of
// a class by name (Create on the single-instance object, interface org.tavrin.Tavrin7.Automation) and get the
// path of a new object under /org/tavrin/Tavrin7/Objects; it lives until they call Release on it
// (org.tavrin.Tavrin7.Object) or their name leaves the bus. The controller the program always has lives at
// /org/tavrin/Tavrin7/TavrinController.
//
// What the objects are and do is the host's: this layer introspects them from their member descriptions, checks
// each call's argument types against them (a mismatch is the bus's InvalidArgs, the member never runs), serves
// their properties, and turns what a member throws into the error org.tavrin.Tavrin7.Error.Failed with the
// exception's message. Main thread: the bus delivers the calls there.
//
//   gdbus call --session -d org.tavrin.Tavrin7 -o /org/tavrin/Tavrin7 -m org.tavrin.Tavrin7.Automation.Create CurrentTrack

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <stdexcept>

class QDBusServiceWatcher;

namespace tavrin {

class TSingleInstance;

// One argument or result as the bus spells its type ("s", "i", "o").
struct TBusArgument
{
  QString Name;
  QString Type;
};

// A method, or a property (its type the one result; read only unless Writable).
struct TBusMember
{
  QString Name;
  int DispID = 0;
  bool Property = false;
  bool Writable = false;
  QList<TBusArgument> In;
  QList<TBusArgument> Out;

  // The signature a call must carry ("" for none).
  QString InSignature() const;
};

struct TBusInterface
{
  QString Name;
  QList<TBusMember> Members;

  const TBusMember *Method(const QString &AName) const;
  const TBusMember *Property(const QString &AName) const;
};

// <interface> of one interface: members under their names, the dispatch ids as annotations
// ("org.tavrin.Tavrin7.DispID").
QString BusInterfaceXml(const TBusInterface &AInterface);

// What a member raises to fail with its message (any std::exception does the same).
class TAutomationFailure : public std::runtime_error
{
public:
  using std::runtime_error::runtime_error;
};

// The program's side of the objects. Every member may throw.
class IAutomationHost
{
public:
  virtual ~IAutomationHost() = default;
  // The interface of the object at APath; nullptr when none lives there.
  virtual const TBusInterface *InterfaceAt(const QString &APath) const = 0;
  // A method's results, or a property's value as its one result; AArgs already match the member's types.
  virtual QVariantList Invoke(const QString &APath, const TBusMember &AMember, const QVariantList &AArgs,
                              const QString &ACaller) = 0;
  virtual void Write(const QString &APath, const TBusMember &AMember, const QVariant &AValue,
                     const QString &ACaller) = 0;
  // A new object of the class for the caller: its path.
  virtual QString Create(const QString &AClass, const QString &ACaller) = 0;
  virtual void Release(const QString &APath, const QString &ACaller) = 0;
  // The caller's name left the bus: its objects go.
  virtual void CallerLeft(const QString &ACaller) = 0;
  // The paths of the created objects (for the introspection of their folder).
  virtual QStringList ObjectPaths() const = 0;
};

class TAutomationNode;

// Create on the single-instance object; made before the object claims its name, like the numbered commands.
class TAutomationFactoryInterface : public QDBusAbstractAdaptor
{
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.tavrin.Tavrin7.Automation")

public:
  static constexpr const char *InterfaceName = "org.tavrin.Tavrin7.Automation";
  explicit TAutomationFactoryInterface(TSingleInstance *AObject);
  void SetBus(class TAutomationBus *ABus) { FBus = ABus; }

public Q_SLOTS:
  QDBusObjectPath Create(const QString &AClass, const QDBusMessage &AMessage);

private:
  TAutomationBus *FBus = nullptr;
};

class TAutomationBus : public QObject
{
  Q_OBJECT

public:
  static constexpr const char *ControllerPath = "/org/tavrin/Tavrin7/TavrinController";
  static constexpr const char *ObjectsPath = "/org/tavrin/Tavrin7/Objects";
  static constexpr const char *ObjectInterface = "org.tavrin.Tavrin7.Object";
  static constexpr const char *FailedError = "org.tavrin.Tavrin7.Error.Failed";

  explicit TAutomationBus(IAutomationHost &AHost, QObject *AParent = nullptr);
  ~TAutomationBus() override;

  // Publishes the controller and the objects' folder on ABus and answers Create through AFactory (may be null
  // where no single-instance object is published). False with Problem() when the bus refuses a path.
  bool Publish(const QDBusConnection &ABus, TAutomationFactoryInterface *AFactory);
  const QString &Problem() const { return FProblem; }

  IAutomationHost &Host() { return FHost; }
  // Create for a caller, whose leaving the bus then ends its objects.
  QString CreateFor(const QString &AClass, const QString &ACaller);

private:
  friend class TAutomationNode;
  void WatchCaller(const QString &ACaller);

  IAutomationHost &FHost;
  QDBusConnection FBus;
  std::unique_ptr<TAutomationNode> FControllerNode, FObjectsNode;
  QDBusServiceWatcher *FWatcher = nullptr;
  TAutomationFactoryInterface *FFactory = nullptr;
  QString FProblem;
  bool FPublished = false;
};

} // namespace tavrin
