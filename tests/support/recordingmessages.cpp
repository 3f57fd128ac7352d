/*
 * Takes the place of real message boxes: present() logs each request and then picks a button from
 * the scripted answers or the request itself, while the other functions read or empty the log and
 * the queue.
 */
#include "tests/support/recordingmessages.h"

#include <QWidget>
#include <stdexcept>

QMessageBox::StandardButton RecordingMessages::present(QWidget* parent, const MessageRequest& request)
{
    shown_.push_back({parent ? parent->objectName() : QString(), request});
    if (!answers_.empty()) {
        // The answer is copied and popped before act runs, so an act that itself presents a box or
        // queues an answer finds this one already gone.
        const Answer answer = answers_.front();
        answers_.pop_front();
        if (answer.act)
            answer.act();
        return answer.button;
    }
    if (request.defaultButton != QMessageBox::NoButton)
        return request.defaultButton;
    if (request.buttons.testFlag(QMessageBox::Ok))
        return QMessageBox::Ok;
    if (request.buttons.testFlag(QMessageBox::No))
        return QMessageBox::No;
    for (unsigned bit = QMessageBox::FirstButton; bit <= QMessageBox::LastButton; bit <<= 1) {
        if (request.buttons & bit)
            return static_cast<QMessageBox::StandardButton>(bit);
    }
    return QMessageBox::NoButton;
}

void RecordingMessages::clear()
{
    shown_.clear();
    answers_.clear();
}

// The reference points into shown_, so a later present() or clear() can invalidate it.
const MessageRequest& RecordingMessages::last() const
{
    if (shown_.empty())
        throw std::logic_error("no message box was shown");
    return shown_.back().request;
}

QStringList RecordingMessages::summaries() const
{
    QStringList lines;
    for (const Shown& s : shown_)
        lines << s.request.text + QStringLiteral(" | ") + s.request.informativeText;
    return lines;
}
