#include "FormatCorpus.h"

#include "common/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QJsonDocument>

namespace tavrin::test {

const FormatCorpus &FormatCorpus::Get()
{
  static const FormatCorpus corpus = [] {
    FormatCorpus c;
    // ctest runs every test in a process of its own: the corpus is made once per build and script version,
    // under a lock, and then only read (tests that change files copy them first).
    const QByteArray script = ReadAll(tavrin::test::SourcePath(TAVRIN_TAGS_CORPUS_SCRIPT));
    const QString stamp = QString::fromLatin1(QCryptographicHash::hash(script, QCryptographicHash::Md5).toHex());
    c.FDir = tavrin::test::BuildPath(TAVRIN_TAGS_CORPUS_DIR "/") + stamp;
    QDir().mkpath(tavrin::test::BuildPath(TAVRIN_TAGS_CORPUS_DIR));
    QLockFile lock(tavrin::test::BuildPath(TAVRIN_TAGS_CORPUS_DIR "/corpus.lock"));
    lock.setStaleLockTime(0);
    if (!lock.lock())
      return c;
    if (!QFile::exists(c.Path(QStringLiteral("expected.json")))) {
      const QString work = c.FDir + QStringLiteral(".work");
      QDir(work).removeRecursively();
      QByteArray err;
      const int rc =
          RunProgram(SystemPython(), {tavrin::test::SourcePath(TAVRIN_TAGS_CORPUS_SCRIPT), work}, nullptr, &err, 120000);
      if (rc != 0 || !QDir().rename(work, c.FDir)) {
        qWarning("corpus generation failed: %s", err.constData());
        return c;
      }
    }
    c.FExpected = QJsonDocument::fromJson(ReadAll(c.Path(QStringLiteral("expected.json")))).object();
    c.FAvailable = !c.FExpected.isEmpty();
    return c;
  }();
  return corpus;
}

} // namespace tavrin::test
