/*
 * Passes each numbered call from the bus straight to the target, so the target's return value
 * becomes the caller's reply.
 */
#include "platform/ipc/MessageInterface.h"

#include "platform/ipc/SingleInstance.h"

namespace tavrin {

TMessageInterface::TMessageInterface(TSingleInstance *AObject) : QDBusAbstractAdaptor(AObject)
{
  // Notice is emitted by this adaptor itself; no signal of the parent needs relaying.
  setAutoRelaySignals(false);
}

int TMessageInterface::Command(int ACommand, int AArgument)
{
  return FTarget ? FTarget->Command(ACommand, AArgument) : 0;
}

QString TMessageInterface::Text(int ACommand, int AArgument)
{
  return FTarget ? FTarget->Text(ACommand, AArgument) : QString();
}

void TMessageInterface::Request(int AKind, const QString &AText)
{
  if (FTarget)
    FTarget->Request(AKind, AText.left(MaxRequestLength));
}

} // namespace tavrin
