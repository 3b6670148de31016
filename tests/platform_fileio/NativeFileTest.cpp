#include "platform/fileio/NativeFile.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

namespace tavrin {
namespace {

// Names as another system wrote them, against Python's own reading of bytes that are not UTF-8 (PEP 383's
// "surrogateescape": each such byte as U+DC80 + byte): the same text, and the same bytes back.
TEST(NativeFileName, CarriesEveryByteAsPythonDoes)
{
  const QByteArray names[] = {
      "plain.mp3",
      "Caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x8E\xB5.flac", // valid: two, three and four bytes
      "Caf\xE9.mp3",                                     // ISO-8859-1
      "\x80\xBF lone continuations",
      "cut at the end \xE2\x80",
      "overlong \xC0\xAF and \xE0\x80\xAF",
      "encoded surrogate \xED\xB3\xA9",
      "past U+10FFFF \xF4\x90\x80\x80",
      "\xFF\xFE\xFD",
  };
  QStringList hex;
  for (const QByteArray &n : names)
    hex << QString::fromLatin1(n.toHex());
  const QString script = QStringLiteral("import sys\n"
                                        "for h in sys.argv[1:]:\n"
                                        "    t = bytes.fromhex(h).decode('utf-8', 'surrogateescape')\n"
                                        "    print(t.encode('utf-16-le', 'surrogatepass').hex())\n");
  QByteArray out, err;
  ASSERT_EQ(test::RunProgram(test::SystemPython(), QStringList{QStringLiteral("-c"), script} + hex, &out, &err), 0)
      << err.constData();
  const QList<QByteArray> python = out.trimmed().split('\n');
  ASSERT_EQ(python.size(), qsizetype(std::size(names)));
  for (size_t i = 0; i < std::size(names); ++i) {
    const QByteArray &n = names[i];
    SCOPED_TRACE(n.toHex().toStdString());
    const QString text = FileNameFromNative(n);
    const QByteArray units = QByteArray::fromHex(python[qsizetype(i)]);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2), units);
    EXPECT_EQ(NativeFileName(text), n);
    const bool valid = QString::fromUtf8(n).toUtf8() == n;
    EXPECT_EQ(HoldsForeignBytes(text), !valid);
    if (valid) {
      EXPECT_EQ(text, QFile::decodeName(n));
    }
  }
}

} // namespace
} // namespace tavrin
