/*
 * Uses ownership of a bus name to decide which process is the running one. Claim registers the
 * object, tries for the name and, when another process has it, withdraws the object and sends that
 * process its command line. In the owner, the incoming call runs the handler before the reply goes
 * out.
 */
#include "platform/ipc/SingleInstance.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

namespace tavrin {

namespace {
constexpr int HandOverTimeoutMs = 5000;
}

TSingleInstance::TSingleInstance(QObject *parent) : QObject(parent) {}

TSingleInstance::~TSingleInstance()
{
  // Only the process that won the name takes the registrations back.
  if (!FOwned)
    return;
  QDBusConnection bus = QDBusConnection::sessionBus();
  bus.unregisterObject(QString::fromLatin1(ObjectPath));
  bus.unregisterService(QString::fromLatin1(ServiceName));
}

TSingleInstance::TClaim TSingleInstance::Claim()
{
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    FProblem = QStringLiteral("No D-Bus session bus: %1").arg(bus.lastError().message());
    return ciNoBus;
  }
  const QString service = QString::fromLatin1(ServiceName);
  const QString path = QString::fromLatin1(ObjectPath);
  // The object is in place before the name is taken, so a peer that sees the name can call it at once.
  if (!bus.registerObject(path, this, QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportAdaptors)) {
    FProblem = QStringLiteral("Cannot publish the hand-over object: %1").arg(bus.lastError().message());
    return ciNoBus;
  }
  // Without queueing the answer is immediate, and a losing process cannot inherit the name later;
  // without replacement the owner keeps it until it lets go.
  const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus.interface()->registerService(
      service, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
  if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
    FOwned = true;
    return ciFirst;
  }
  bus.unregisterObject(path);
  if (!reply.isValid()) {
    FProblem = QStringLiteral("Cannot claim %1: %2").arg(service, reply.error().message());
    return ciNoBus;
  }
  // Another process owns the name: tell it, and wait for its reply without running an event loop.
  QDBusMessage call = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("HandOverArguments"));
  call << QCoreApplication::arguments();
  const QDBusMessage answer = bus.call(call, QDBus::Block, HandOverTimeoutMs);
  // An unanswered hand-over still ends in ciSecond, since the name has an owner; only the problem
  // text tells the difference.
  if (answer.type() == QDBusMessage::ErrorMessage)
    FProblem = QStringLiteral("Hand-over not answered: %1").arg(answer.errorMessage());
  return ciSecond;
}

void TSingleInstance::HandOver()
{
  HandOverArguments({});
}

void TSingleInstance::HandOverArguments(const QStringList &AArguments)
{
  // A list of 100 arguments reaches the handler as its first 64.
  if (FHandler)
    FHandler(AArguments.mid(0, MaxHandedArguments));
}

} // namespace tavrin
