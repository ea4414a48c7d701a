#pragma once

#include "common/core/message_boxes.h"
#include "common/core/program_end.h"
#include "common/core/program_starter.h"

#include <QFileInfo>
#include <QString>
#include <deque>
#include <vector>

namespace zentrova::test {

// Message boxes that never block: each box is recorded, and a Yes/No box
// takes the next scripted answer (No when none is left).
class RecordingMessageBoxes final : public MessageBoxes {
public:
    struct Box {
        QString text;
        QString title;
        Icon icon;
        bool yesNo;
    };

    void setNextAnswer(bool yes) { answers_.push_back(yes); }
    void show(const QString& text, const QString& title, Icon icon) override {
        boxes.push_back({text, title, icon, false});
    }
    bool askYesNo(const QString& text, const QString& title, Icon icon) override {
        boxes.push_back({text, title, icon, true});
        if (answers_.empty())
            return false;
        const bool answer = answers_.front();
        answers_.pop_front();
        return answer;
    }

    std::vector<Box> boxes;

private:
    std::deque<bool> answers_;
};

class RecordingProgramEnd final : public ProgramEnd {
public:
    void end() override { ++ends; }
    int ends = 0;
};

class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime at) : at_(std::move(at)) {}
    QDateTime now() const override { return at_; }

private:
    QDateTime at_;
};

// Records every start and every folder shown. It starts nothing unless given
// a real starter to pass the start on to; without one it succeeds when the
// file is there, as a real start would.
class RecordingStarter final : public ProgramStarter {
public:
    bool start(const QString& hostPath) override {
        started.push_back(hostPath);
        return real ? real->start(hostPath) : QFileInfo(hostPath).isFile();
    }
    bool showInFolder(const QString& hostPath) override {
        shownInFolder.push_back(hostPath);
        return QFileInfo(hostPath).isFile();
    }
    std::vector<QString> started;
    std::vector<QString> shownInFolder;
    ProgramStarter* real = nullptr;
};

} // namespace zentrova::test
