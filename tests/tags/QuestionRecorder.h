#pragma once

// Stands in for the user interface's questions: answers from a list (Cancel once it runs out) and notes each
// question asked. The log outlives the recorder, which the helper owns once registered.

#include "tags/QWJAudioFileHelper.h"

#include <QString>

#include <vector>

namespace tavrin {

struct TQuestionLog
{
  std::vector<int> Answers;
  std::vector<TQWJAudioFileHelper::TQuestionButtons> Buttons;
  QString LastText;
  int Asked() const { return int(Buttons.size()); }
};

class TQuestionRecorder : public TTagUserQuestion
{
public:
  explicit TQuestionRecorder(TQuestionLog *ALog) : FLog(ALog) {}
  int Ask(const QString &AText, TQWJAudioFileHelper::TQuestionButtons AButtons) override
  {
    const size_t index = FLog->Buttons.size();
    FLog->Buttons.push_back(AButtons);
    FLog->LastText = AText;
    return index < FLog->Answers.size() ? FLog->Answers[index] : int(TQWJAudioFileHelper::mrCancel);
  }

private:
  TQuestionLog *FLog;
};

} // namespace tavrin
