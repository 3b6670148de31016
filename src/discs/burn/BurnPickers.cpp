/*
 * Wraps two chooser windows in plain callbacks: each function fills a request whose Answer unpacks
 * the window's QVariant into string lists, then opens the window by its name.
 */
#include "discs/burn/BurnPickers.h"

#include "shell/commands/ToolWindows.h"

#include <QVariant>

namespace tavrin {

void PickBurnTracks(QWidget *AOwner, const QString &AMask,
                    std::function<void(const QStringList &AFolders, const QStringList &AFiles)> ADone)
{
  TToolWindowRequest request;
  request.Owner = AOwner;
  request.Argument = AMask;
  request.Answer = [ADone = std::move(ADone)](const QVariant &AAnswer) {
    // A short answer does no harm: value() past the end of the list gives an invalid QVariant,
    // which turns into an empty string list.
    const QVariantList answer = AAnswer.toList();
    if (ADone)
      ADone(answer.value(0).toStringList(), answer.value(1).toStringList());
  };
  OpenToolWindow(QStringLiteral("LibraryTrackPicker"), request, QStringLiteral("Add Files"));
}

void PickPlaylistFiles(QWidget *AOwner, std::function<void(const QStringList &AFiles)> ADone)
{
  TToolWindowRequest request;
  request.Owner = AOwner;
  request.Mode = QStringLiteral("Files");
  request.Answer = [ADone = std::move(ADone)](const QVariant &AAnswer) {
    if (ADone)
      ADone(AAnswer.toStringList());
  };
  OpenToolWindow(QStringLiteral("PlaylistChooser"), request, QStringLiteral("Add from Playlist"));
}

} // namespace tavrin
