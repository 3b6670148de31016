#include "services/devices/ipod/IPodManagerFace.h"

namespace tavrin {

namespace {
TIPodManager *GRegisteredIPodManager = nullptr;
} // namespace

TIPodManager *TIPodManager::GetInstance() { return GRegisteredIPodManager; }

void TIPodManager::Register(TIPodManager *AManager) { GRegisteredIPodManager = AManager; }

} // namespace tavrin
