#pragma once

#include "common/messagebox.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

// A message presenter for tests: records every box and question and answers
// from a queue of scripted buttons. A box that is not answered by the script
// gets its default button, else Ok when offered, else No when offered (an
// unanswered question never agrees to overwrite or import), else the first
// button offered.
class RecordingMessages final : public MessagePresenter {
public:
    struct Shown {
        QString parentObjectName;
        MessageRequest request;
    };

    QMessageBox::StandardButton present(QWidget* parent, const MessageRequest& request) override;

    void answerNext(QMessageBox::StandardButton button) { answers_.push_back({button, nullptr}); }
    // The same, running act first, while the box is open (a test that
    // changes what the program finds before the answer comes).
    void answerNext(QMessageBox::StandardButton button, std::function<void()> act)
    {
        answers_.push_back({button, std::move(act)});
    }
    void clear();

    const std::vector<Shown>& shown() const { return shown_; }
    int count() const { return static_cast<int>(shown_.size()); }
    const MessageRequest& last() const;
    // "text | informative text" of every box, in order; handy in assertions.
    QStringList summaries() const;
    int unusedAnswers() const { return static_cast<int>(answers_.size()); }

private:
    std::vector<Shown> shown_;
    struct Answer {
        QMessageBox::StandardButton button;
        std::function<void()> act;
    };
    std::deque<Answer> answers_;
};
