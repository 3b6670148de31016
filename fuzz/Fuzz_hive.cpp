// The hive parser reads a file that a person may edit: it must refuse any damage cleanly, and what it accepts
// must save and read back to the same bytes.
#include "platform/registry/Hive.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
  tavrin::THive hive(QString(), 0600); // no file: starts empty
  if (!tavrin::THive::Parse(text, hive.Root(), nullptr))
    return 0;
  const QByteArray saved = hive.Serialize();
  tavrin::THive again(QString(), 0600);
  if (!tavrin::THive::Parse(saved, again.Root(), nullptr) || again.Serialize() != saved)
    std::abort();
  return 0;
}
