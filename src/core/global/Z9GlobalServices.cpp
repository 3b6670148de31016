/*
 * Holds the program's one replaceable service factory and answers with a default that makes
 * nothing while the slot is empty, so callers need no null test.
 */
#include "core/global/Z9GlobalServices.h"

namespace tavrin {

namespace {

std::unique_ptr<TZ9GlobalServiceFactory> &GlobalServiceFactorySlot()
{
  static std::unique_ptr<TZ9GlobalServiceFactory> factory;
  return factory;
}

} // namespace

TZ9GlobalServiceFactory &GlobalServiceFactory()
{
  static TZ9GlobalServiceFactory none;
  return GlobalServiceFactorySlot() ? *GlobalServiceFactorySlot() : none;
}

// Destroys the previous factory, so a reference obtained earlier must not be kept across this
// call.
void SetGlobalServiceFactory(std::unique_ptr<TZ9GlobalServiceFactory> AFactory)
{
  GlobalServiceFactorySlot() = std::move(AFactory);
}

} // namespace tavrin
