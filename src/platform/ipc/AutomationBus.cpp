/*
 * Publishes the objects of an automation host on D-Bus without a compiled adaptor for each of
 * them. Two virtual nodes, one for the controller and one for the tree of created objects, receive
 * the calls, check them against the interface descriptions the host supplies and pass them on to
 * it; the same descriptions produce the introspection XML. A factory adaptor lets clients create
 * objects once Publish has connected it to the bus object. Callers that were handed an object are
 * watched, so that the host learns when they leave the bus.
 */
#include "platform/ipc/AutomationBus.h"

#include "platform/ipc/SingleInstance.h"

#include <QDBusMetaType>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QVariantMap>

namespace tavrin {

namespace {

const QLatin1String kPropertiesInterface("org.freedesktop.DBus.Properties");
const QLatin1String kIntrospectable("org.freedesktop.DBus.Introspectable");
const QLatin1String kInvalidArgs("org.freedesktop.DBus.Error.InvalidArgs");
const QLatin1String kUnknownObject("org.freedesktop.DBus.Error.UnknownObject");
const QLatin1String kUnknownMethod("org.freedesktop.DBus.Error.UnknownMethod");
const QLatin1String kUnknownProperty("org.freedesktop.DBus.Error.UnknownProperty");
const QLatin1String kPropertyReadOnly("org.freedesktop.DBus.Error.PropertyReadOnly");

QString Escaped(const QString &AText)
{
  return AText.toHtmlEscaped();
}

// A value as the bus carries the member's type.
QVariant ForBus(const QVariant &AValue, const QString &AType)
{
  if (AType == QLatin1String("o")) {
    const QString path = AValue.toString();
    // An empty string is not a valid object path, so "/" stands for "no object".
    return QVariant::fromValue(QDBusObjectPath(path.isEmpty() ? QStringLiteral("/") : path));
  }
  // A missing or unconvertible value still gets the declared type: 0 here, an empty string below.
  if (AType == QLatin1String("i"))
    return AValue.toInt();
  return AValue.toString();
}

// An int gives "i" and a QString "s"; a type unknown to Qt D-Bus gives an empty string.
QString SignatureOf(const QVariant &AValue)
{
  const char *signature = QDBusMetaType::typeToSignature(AValue.metaType());
  return signature ? QString::fromLatin1(signature) : QString();
}

} // namespace

// Joins the argument types in order: a string followed by an integer gives "si", the form in which
// a message states its own signature.
QString TBusMember::InSignature() const
{
  QString signature;
  for (const TBusArgument &arg : In)
    signature += arg.Type;
  return signature;
}

// Methods and properties share one list, so a property of the same name is passed over here. The
// result points into that list and is valid only as long as the list is unchanged; null when there
// is no match.
const TBusMember *TBusInterface::Method(const QString &AName) const
{
  for (const TBusMember &member : Members)
    if (!member.Property && member.Name == AName)
      return &member;
  return nullptr;
}

const TBusMember *TBusInterface::Property(const QString &AName) const
{
  for (const TBusMember &member : Members)
    if (member.Property && member.Name == AName)
      return &member;
  return nullptr;
}

// Gives only the interface element, not a whole document. The type of a property is that of its
// first Out entry.
QString BusInterfaceXml(const TBusInterface &AInterface)
{
  QString xml = QStringLiteral("  <interface name=\"%1\">\n").arg(Escaped(AInterface.Name));
  // Keeps its "%1" open: each member below fills in its own number.
  const QString dispID = QStringLiteral("      <annotation name=\"org.tavrin.Tavrin7.DispID\" value=\"%1\"/>\n");
  for (const TBusMember &member : AInterface.Members) {
    if (member.Property) {
      // The three texts are passed in one arg call, so a "%" followed by a digit inside a name is
      // not taken for a placeholder.
      xml += QStringLiteral("    <property name=\"%1\" type=\"%2\" access=\"%3\">\n")
                 .arg(Escaped(member.Name), member.Out.value(0).Type,
                      member.Writable ? QStringLiteral("readwrite") : QStringLiteral("read"));
      xml += dispID.arg(member.DispID);
      xml += QStringLiteral("    </property>\n");
      continue;
    }
    xml += QStringLiteral("    <method name=\"%1\">\n").arg(Escaped(member.Name));
    xml += dispID.arg(member.DispID);
    for (const TBusArgument &arg : member.In)
      xml += QStringLiteral("      <arg name=\"%1\" type=\"%2\" direction=\"in\"/>\n").arg(Escaped(arg.Name), arg.Type);
    for (const TBusArgument &arg : member.Out)
      xml += QStringLiteral("      <arg name=\"%1\" type=\"%2\" direction=\"out\"/>\n").arg(Escaped(arg.Name), arg.Type);
    xml += QStringLiteral("    </method>\n");
  }
  xml += QStringLiteral("  </interface>\n");
  return xml;
}

// One registered node: the controller's path, or the folder of the created objects with everything below it.
class TAutomationNode : public QDBusVirtualObject
{
public:
  TAutomationNode(TAutomationBus &ABus, bool AFolder) : FBus(ABus), FFolder(AFolder) {}

  QString introspect(const QString &APath) const override
  {
    QString xml;
    if (const TBusInterface *iface = FBus.FHost.InterfaceAt(APath)) {
      xml += BusInterfaceXml(*iface);
      // Created objects also answer Release, which is not part of the host's description and so is
      // added by hand.
      if (FFolder)
        xml += QStringLiteral("  <interface name=\"%1\">\n    <method name=\"Release\"/>\n  </interface>\n")
                   .arg(QLatin1String(TAutomationBus::ObjectInterface));
    } else if (FFolder && APath == QLatin1String(TAutomationBus::ObjectsPath)) {
      // Child nodes are listed by relative name, so the folder's path and the slash are cut off.
      const QString prefix = APath + QLatin1Char('/');
      for (const QString &path : FBus.FHost.ObjectPaths())
        if (path.startsWith(prefix))
          xml += QStringLiteral("  <node name=\"%1\"/>\n").arg(path.mid(prefix.size()));
    }
    return xml;
  }

  bool handleMessage(const QDBusMessage &AMessage, const QDBusConnection &AConnection) override
  {
    // Introspection is left to Qt, which asks introspect() for the text. Other method calls are
    // answered here, and returning true keeps Qt from sending a second reply.
    if (AMessage.type() != QDBusMessage::MethodCallMessage || AMessage.interface() == kIntrospectable)
      return false;
    QDBusConnection bus(AConnection);
    bus.send(Answer(AMessage));
    return true;
  }

private:
  // Checks run from the object to the interface, the member and the signature, so the host is
  // invoked only for a call that fits its description. Each failed check returns its own D-Bus
  // error.
  QDBusMessage Answer(const QDBusMessage &AMessage)
  {
    const QString path = AMessage.path();
    IAutomationHost &host = FBus.FHost;
    const TBusInterface *iface = host.InterfaceAt(path);
    if (!iface)
      return AMessage.createErrorReply(kUnknownObject, QStringLiteral("No object at %1").arg(path));
    // For a received message, service() is the bus name of the sender.
    const QString caller = AMessage.service();
    const QVariantList args = AMessage.arguments();
    // An exception from the host must not escape into Qt's message dispatch; it becomes an error
    // reply with its text. This covers property calls as well.
    try {
      // Tested before the interface name is compared, because Release belongs to a different
      // interface from the object's own. The description is not used after the release.
      if (FFolder && AMessage.interface() == QLatin1String(TAutomationBus::ObjectInterface) &&
          AMessage.member() == QLatin1String("Release")) {
        host.Release(path, caller);
        return AMessage.createReply();
      }
      if (AMessage.interface() == kPropertiesInterface)
        return Properties(AMessage, *iface, caller);
      // D-Bus lets a caller leave the interface out; the member is then looked up by name alone.
      if (!AMessage.interface().isEmpty() && AMessage.interface() != iface->Name)
        return AMessage.createErrorReply(kUnknownMethod, QStringLiteral("No interface %1").arg(AMessage.interface()));
      const TBusMember *member = iface->Method(AMessage.member());
      if (!member)
        return AMessage.createErrorReply(kUnknownMethod, QStringLiteral("No method %1").arg(AMessage.member()));
      // The match is exact, with no conversion: a member taking "si" refuses a call with "ss". The
      // host can therefore rely on the number and types of the arguments.
      if (AMessage.signature() != member->InSignature())
        return AMessage.createErrorReply(
            kInvalidArgs, QStringLiteral("%1 takes (%2), not (%3)").arg(member->Name, member->InSignature(), AMessage.signature()));
      const QVariantList results = host.Invoke(path, *member, args, caller);
      QVariantList reply;
      for (qsizetype i = 0; i < member->Out.size(); ++i) {
        // A member that hands out an object makes the caller one whose leaving ends it.
        if (member->Out[i].Type == QLatin1String("o"))
          FBus.WatchCaller(caller);
        // Results shorter than the declared list are filled up with 0, an empty string or "/", so
        // the reply keeps its declared signature.
        reply << ForBus(results.value(i), member->Out[i].Type);
      }
      return AMessage.createReply(reply);
    } catch (const std::exception &e) {
      return AMessage.createErrorReply(QLatin1String(TAutomationBus::FailedError), QString::fromUtf8(e.what()));
    }
  }

  // Handles Get, Set and GetAll of the standard properties interface. Their first argument names
  // the interface meant, and an empty one stands for the object's own.
  QDBusMessage Properties(const QDBusMessage &AMessage, const TBusInterface &AInterface, const QString &ACaller)
  {
    const QVariantList args = AMessage.arguments();
    const QString member = AMessage.member();
    const QString path = AMessage.path();
    IAutomationHost &host = FBus.FHost;
    const QString wanted = args.value(0).toString();
    if (!wanted.isEmpty() && wanted != AInterface.Name && member != QLatin1String("GetAll"))
      return AMessage.createErrorReply(kUnknownProperty, QStringLiteral("No interface %1").arg(wanted));
    if (member == QLatin1String("GetAll") && AMessage.signature() == QLatin1String("s")) {
      // For a foreign interface the map stays empty and no error is sent. Otherwise the host is
      // invoked once for each property, and one exception fails the whole call.
      QVariantMap all;
      if (wanted.isEmpty() || wanted == AInterface.Name)
        for (const TBusMember &property : AInterface.Members)
          if (property.Property)
            all.insert(property.Name,
                       ForBus(host.Invoke(path, property, {}, ACaller).value(0), property.Out.value(0).Type));
      return AMessage.createReply(QVariant::fromValue(all));
    }
    // Get carries interface and property name, Set a variant in addition; the signature is checked
    // before the arguments are used.
    const bool get = member == QLatin1String("Get") && AMessage.signature() == QLatin1String("ss");
    const bool set = member == QLatin1String("Set") && AMessage.signature() == QLatin1String("ssv");
    if (!get && !set)
      return AMessage.createErrorReply(kInvalidArgs, QStringLiteral("Not a property call"));
    const TBusMember *property = AInterface.Property(args.value(1).toString());
    if (!property)
      return AMessage.createErrorReply(kUnknownProperty, QStringLiteral("No property %1").arg(args.value(1).toString()));
    const QString type = property->Out.value(0).Type;
    if (get)
      return AMessage.createReply(
          QVariant::fromValue(QDBusVariant(ForBus(host.Invoke(path, *property, {}, ACaller).value(0), type))));
    if (!property->Writable)
      return AMessage.createErrorReply(kPropertyReadOnly, QStringLiteral("%1 is read only").arg(property->Name));
    const QVariant value = args.value(2).value<QDBusVariant>().variant();
    // The type inside the variant has to match exactly: the string "5" is refused for a property
    // of type "i".
    if (SignatureOf(value) != type)
      return AMessage.createErrorReply(
          kInvalidArgs, QStringLiteral("%1 is of type %2, not %3").arg(property->Name, type, SignatureOf(value)));
    host.Write(path, *property, value, ACaller);
    return AMessage.createReply();
  }

  TAutomationBus &FBus;
  const bool FFolder;
};

TAutomationFactoryInterface::TAutomationFactoryInterface(TSingleInstance *AObject) : QDBusAbstractAdaptor(AObject)
{
  // Keeps the signals of the instance object from being sent out on the bus through this adaptor.
  setAutoRelaySignals(false);
}

// Without a bus object, before Publish or after its destruction, the caller gets the "still
// starting" error.
QDBusObjectPath TAutomationFactoryInterface::Create(const QString &AClass, const QDBusMessage &AMessage)
{
  QString failure = QStringLiteral("The program is still starting");
  if (FBus) {
    try {
      return QDBusObjectPath(FBus->CreateFor(AClass, AMessage.service()));
    } catch (const std::exception &e) {
      failure = QString::fromUtf8(e.what());
    }
  }
  // Marks the reply as sent by hand, so the error is the only answer and the "/" returned below
  // does not go out.
  AMessage.setDelayedReply(true);
  QDBusConnection::sessionBus().send(AMessage.createErrorReply(QLatin1String(TAutomationBus::FailedError), failure));
  return QDBusObjectPath(QStringLiteral("/"));
}

// The connection named "none" is a placeholder until Publish sets the real one. The nodes only
// store the reference to this object here.
TAutomationBus::TAutomationBus(IAutomationHost &AHost, QObject *AParent)
    : QObject(AParent), FHost(AHost), FBus(QStringLiteral("none")),
      FControllerNode(std::make_unique<TAutomationNode>(*this, false)),
      FObjectsNode(std::make_unique<TAutomationNode>(*this, true))
{
}

// The factory is detached first so that a later Create does not reach a destroyed object, and the
// paths are unregistered while the nodes still exist.
TAutomationBus::~TAutomationBus()
{
  if (FFactory)
    FFactory->SetBus(nullptr);
  if (FPublished) {
    FBus.unregisterObject(QString::fromLatin1(ControllerPath));
    FBus.unregisterObject(QString::fromLatin1(ObjectsPath), QDBusConnection::UnregisterTree);
  }
}

bool TAutomationBus::Publish(const QDBusConnection &ABus, TAutomationFactoryInterface *AFactory)
{
  FBus = ABus;
  // SubPath makes the second node answer for every path below the folder, so created objects need
  // no registration of their own. If either registration fails, the controller's path is withdrawn
  // again.
  if (!FBus.registerVirtualObject(QString::fromLatin1(ControllerPath), FControllerNode.get()) ||
      !FBus.registerVirtualObject(QString::fromLatin1(ObjectsPath), FObjectsNode.get(), QDBusConnection::SubPath)) {
    FProblem = QStringLiteral("Cannot publish the automation objects: %1").arg(FBus.lastError().message());
    FBus.unregisterObject(QString::fromLatin1(ControllerPath));
    return false;
  }
  FPublished = true;
  FWatcher = new QDBusServiceWatcher(QString(), FBus, QDBusServiceWatcher::WatchForUnregistration, this);
  // Callers are known by unique bus names, which are not given out again, so the watch on one that
  // left can be dropped.
  connect(FWatcher, &QDBusServiceWatcher::serviceUnregistered, this, [this](const QString &AName) {
    FWatcher->removeWatchedService(AName);
    FHost.CallerLeft(AName);
  });
  FFactory = AFactory;
  if (FFactory)
    FFactory->SetBus(this);
  return true;
}

// When the host throws, the caller is not watched, and the exception passes on to the factory,
// which turns it into an error reply.
QString TAutomationBus::CreateFor(const QString &AClass, const QString &ACaller)
{
  const QString path = FHost.Create(AClass, ACaller);
  WatchCaller(ACaller);
  return path;
}

// A caller is entered once however many objects it holds, so its departure is reported once.
// Before Publish there is no watcher, and the call does nothing.
void TAutomationBus::WatchCaller(const QString &ACaller)
{
  if (FWatcher && !ACaller.isEmpty() && !FWatcher->watchedServices().contains(ACaller))
    FWatcher->addWatchedService(ACaller);
}

} // namespace tavrin
