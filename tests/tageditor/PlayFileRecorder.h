#pragma once

#include "shell/views/ViewContext.h"

#include <QStringList>

namespace tavrin {

// The program's play queue for its lifetime, keeping the files the dialogs play at once.
struct TPlayFileRecorder : IPlayQueueContext
{
  TPlayFileRecorder() : Registration(QLatin1String(PlayQueueContextName), *this) {}
  void PlayFileNow(const QString &AFilename) override { Played << AFilename; }
  QStringList Played;
  TViewContextRegistration Registration;
};

} // namespace tavrin
