// Readers of settings that check what they read before the program acts on it.
#include "core/settings/RegTavrin.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tavrin {

namespace {

// The encoders and gain tools are started with whatever their path settings name, so a path counts only when it
// names a program we can run: an executable regular file given by its absolute path, or a bare program name
// found on PATH. Anything else (a folder, a missing or non-executable file, a relative path) reads as empty.
QString RunnableProgramOrEmpty(const QString &path)
{
  if (path.isEmpty())
    return QString();
  if (!path.contains(QLatin1Char('/')))
    return QStandardPaths::findExecutable(path).isEmpty() ? QString() : path;
  if (!QDir::isAbsolutePath(path))
    return QString();
  const QFileInfo info(path);
  return info.isFile() && info.isExecutable() ? path : QString();
}

} // namespace

QString TRegTavrin::PREFS_Encoder_LAMEPath() { return RunnableProgramOrEmpty(ReadDefault_PREFS_Encoder_LAMEPath()); }
QString TRegTavrin::PREFS_Encoder_OggPath() { return RunnableProgramOrEmpty(ReadDefault_PREFS_Encoder_OggPath()); }
QString TRegTavrin::PREFS_Encoder_FLACPath() { return RunnableProgramOrEmpty(ReadDefault_PREFS_Encoder_FLACPath()); }
QString TRegTavrin::PREFS_Encoder_MP3GainPath()
{
  return RunnableProgramOrEmpty(ReadDefault_PREFS_Encoder_MP3GainPath());
}
QString TRegTavrin::PREFS_Encoder_FLACGainPath()
{
  return RunnableProgramOrEmpty(ReadDefault_PREFS_Encoder_FLACGainPath());
}
QString TRegTavrin::PREFS_Encoder_OggGainPath()
{
  return RunnableProgramOrEmpty(ReadDefault_PREFS_Encoder_OggGainPath());
}

} // namespace tavrin
