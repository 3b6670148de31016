// A picture taken out of a tag into a file: one whole file under a free name, whoever else writes into the folder,
// or an error and no file.
#include "common/TestSupport.h"
#include "tags/QWJAudioFileHelper.h"
#include "tags/id3v2/QWJID3v2AttachedPictureField.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <csignal>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include <sys/resource.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Saves made-up front covers through SavePictureToFilename and compares the folder afterwards with
// what was handed in. CoverBytes puts the first four bytes of a JPEG before a run of one fill
// byte, so a size of 4096 means 4 + 4092, and FrontCover wraps that in an APIC field. One test
// sets several threads on one folder, the other lowers the process's file size limit.
QByteArray CoverBytes(qsizetype ASize, char AFill) { return QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(ASize - 4, AFill); }

std::unique_ptr<TQWJID3v2AttachedPictureField> FrontCover(qsizetype ASize, char AFill)
{
  auto picture = std::make_unique<TQWJID3v2AttachedPictureField>(QByteArray("APIC"), true);
  picture->SetMIMEType("image/jpeg");
  picture->SetPictureType(3);
  picture->SetDescription(QStringLiteral("Front"));
  picture->SetPictureData(CoverBytes(ASize, AFill));
  return picture;
}

TEST(PictureFiles, ReadersWritingCoversOfOneDescriptionIntoOneFolderEachGetAFileOfTheirOwn)
{
  const QString folder = MakeTempDir(QStringLiteral("frontcovers"));
  constexpr int kReaders = 3, kEach = 60;
  // Both vectors get their full size before a thread starts and each thread touches only its own
  // element, so no lock is needed.
  std::vector<std::vector<QString>> written(kReaders);
  std::vector<QString> failures(kReaders);
  std::vector<std::thread> readers;
  for (int r = 0; r < kReaders; ++r)
    readers.emplace_back([&, r] {
      const auto picture = FrontCover(4096, char('a' + r));
      // An exception leaving the thread's function would end the whole test program, so its text
      // is kept for the checks after the joins.
      try {
        for (int i = 0; i < kEach; ++i)
          written[size_t(r)].push_back(picture->SavePictureToFilename(folder, 0, QString(), true, true));
      } catch (const std::exception &e) {
        failures[size_t(r)] = QString::fromUtf8(e.what());
      }
    });
  for (std::thread &reader : readers)
    reader.join();
  std::set<QString> names;
  for (int r = 0; r < kReaders; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(failures[size_t(r)].toStdString(), std::string());
    EXPECT_EQ(written[size_t(r)].size(), size_t(kEach));
    for (const QString &file : written[size_t(r)]) {
      EXPECT_EQ(ReadAll(file), CoverBytes(4096, char('a' + r))) << file.toStdString();
      names.insert(file);
    }
  }
  EXPECT_EQ(names.size(), size_t(kReaders * kEach));
  EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), kReaders * kEach);
}

// A disc that fills up during the write: the largest file the process may write stands for the free space.
TEST(PictureFiles, APictureThatCannotBeWrittenWholeIsAnErrorAndLeavesNoFile)
{
  const QString folder = MakeTempDir(QStringLiteral("fullpictures"));
  const auto picture = FrontCover(361440, 'x');
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // Writing past the limit raises SIGXFSZ, which by default ends the process; ignored, it lets the
  // write fail with an error.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Only the soft limit moves, to 102400 bytes against a picture of 361440; with the hard limit
  // untouched the old value can be set again.
  small.rlim_cur = 100 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  QString error;
  try {
    picture->SavePictureToFilename(folder, 0, QString(), true);
  } catch (const EQWJAudioFile &e) {
    error = e.Message();
  }
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
  EXPECT_TRUE(error.contains(QLatin1String("Front"))) << error.toStdString();
  // Hidden files are listed too, so a leftover temporary would show, by name, in the failure
  // message.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).join(u',').toStdString(), std::string());
}

} // namespace
