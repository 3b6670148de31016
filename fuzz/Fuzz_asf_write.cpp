// Saves attributes into crafted ASF files: the save either works, and the result parses strictly and a second
// save finds nothing to change, or it is refused and the file is as it was.
#include "FuzzSaveFile.h"

#include "tags/BinaryReader.h"
#include "tags/asf/ASFHeaderEditor.h"
#include "tags/asf/WMAManagerManaged.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  using namespace tavrin;
  const QString path = fuzz::WriteInput(QStringLiteral("f.wma"), data, size);
  if (path.isEmpty())
    std::abort();
  const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
  // The last input byte picks the edit, so that the fuzzer reaches growing, shrinking and picture paths.
  const int choice = size ? data[size - 1] % 4 : 0;
  auto edit = [choice](TWMAManagerManaged &m) {
    m.UpdateItem(QStringLiteral("Title"), choice == 1 ? QString() : QStringLiteral("Fuzzed title"));
    if (choice == 2)
      m.UpdateItem(QStringLiteral("WM/Lyrics"), QString(40000, QLatin1Char('x')));
    if (choice == 3) {
      m.ClearAPIC();
      TWMAPicture picture;
      picture.MIMEType = QStringLiteral("image/png");
      picture.Data = QByteArray(300, 'p');
      m.AddPicture(picture);
    }
  };
  TWMAManagerManaged manager;
  manager.ReadFile(path);
  edit(manager);
  try {
    manager.ApplyChanges(path);
  } catch (const EWMAManager &) {
    if (!fuzz::Holds(path, input))
      std::abort(); // refused, yet changed
    return 0;
  }
  QFile saved(path);
  if (!saved.open(QIODevice::ReadOnly))
    std::abort();
  try {
    TASFHeaderEditor check(saved);
  } catch (const ETagFormat &) {
    std::abort(); // what we wrote does not parse
  }
  saved.close();
  TWMAManagerManaged again;
  again.ReadFile(path);
  edit(again);
  if (again.ApplyChanges(path) != TFileEditWay::Unchanged)
    std::abort();
  return 0;
}
