#include "services/player/LastFMController.h"

namespace tavrin {

namespace {

std::unique_ptr<TLastFMController> &RegisteredLastFMController()
{
  static std::unique_ptr<TLastFMController> controller;
  return controller;
}

} // namespace

TLastFMController &LastFMController()
{
  static TLastFMController standIn;
  const std::unique_ptr<TLastFMController> &registered = RegisteredLastFMController();
  return registered ? *registered : standIn;
}

void SetLastFMController(std::unique_ptr<TLastFMController> AController)
{
  RegisteredLastFMController() = std::move(AController);
}

} // namespace tavrin
