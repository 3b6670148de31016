#pragma once

// Included by exactly one source of a test executable that shows Qt WebEngine views. Chromium inside
// QtWebEngineCore deletes some of its objects through a base of another size (sized delete), which
// AddressSanitizer's interceptors report as a type mismatch in code that is not ours. That one check is off in
// such an executable; every other check, and the environment's ASAN_OPTIONS, stay as they are.

extern "C" const char *__asan_default_options()
{
  return "new_delete_type_mismatch=0";
}
