// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "display/CReplayProgressBar.h"
#include "platform/WindowMessage.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QWidget>

#include <limits>
#include <vector>

namespace {

// A main window that records the bar's position each time it is told.
class PositionListener : public QWidget {
public:
    bool event(QEvent* e) override {
        if (e->type() == platform::WindowMessage::Type()) {
            const auto* m = static_cast<platform::WindowMessage*>(e);
            if (m->Message() == platform::RegisterWindowMessage("ProgressAppointed") &&
                m->wParam() == 0 && m->lParam() == 0) {
                // Records -1 if the message arrives before a bar is attached; the fixture attaches
                // one first, so a -1 in the list fails the comparisons.
                positions.push_back(bar != nullptr ? bar->value() : -1);
                // Returning true consumes the message here, so it never reaches QWidget::event.
                return true;
            }
        }
        return QWidget::event(e);
    }

    // Set by the fixture; the listener reads the bar's value through it when the message arrives.
    CReplayProgressBar* bar = nullptr;
    // Holds the positions in the order they were reported; tests clear it before each case, so it
    // ends up holding only that case's messages.
    std::vector<int> positions;
};

// The window owns the toolbar, and the toolbar owns the bar, through Qt parents. Destroying the
// window member therefore also deletes the bar.
class ReplayProgressBar : public ::testing::Test {
protected:
    void SetUp() override {
        // The bar sits in a toolbar of the main window: the message goes to the top level.
        auto* toolbar = new QWidget(&window);
        bar = new CReplayProgressBar(toolbar);
        window.bar = bar;
        // With 200 usable pixels over 0 .. 100, the cases below expect position x * 100 / 200,
        // truncated: x 1 gives 0 and x 199 gives 99.
        bar->setGeometry(0, 0, 203, 20);  // 200 usable pixels
        bar->setRange(0, 100);
        bar->setValue(0);
    }

    void Press(Qt::MouseButton button, int x) {
        // The press names the same button as both the trigger and the held button. sendEvent
        // delivers it synchronously, so the bar's value can be checked as soon as Press returns.
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(x, 5), bar->mapToGlobal(QPointF(x, 5)),
                      button, button, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &e);
    }

    void Move(Qt::MouseButtons buttons, Qt::KeyboardModifiers keys, int x) {
        // Moves report NoButton as the trigger and carry only the held buttons and modifiers,
        // which is what the drag cases vary.
        QMouseEvent e(QEvent::MouseMove, QPointF(x, 5), bar->mapToGlobal(QPointF(x, 5)),
                      Qt::NoButton, buttons, keys);
        QCoreApplication::sendEvent(bar, &e);
    }

    PositionListener window;
    CReplayProgressBar* bar = nullptr;
};

TEST_F(ReplayProgressBar, clickPositionMapsOntoTheRangeAndStaysWithinIt) {
    struct Case {
        int x;
        int position;
    };
    // Points past the usable width (202, 500) clamp to 100; negative points (-40) clamp to 0.
    const Case cases[] = {{0, 0},     {1, 0},     {2, 1},     {100, 50}, {199, 99},
                          {200, 100}, {202, 100}, {500, 100}, {-40, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // No case expects 37, so a press that failed to seek would show up.
        bar->setValue(37);
        window.positions.clear();
        Press(Qt::LeftButton, c.x);
        EXPECT_EQ(bar->value(), c.position);
        // The main window saw the new position while the click was being handled.
        EXPECT_EQ(window.positions, std::vector<int>{c.position});
    }
}

// A middle press at 150 would map to 75. The value stays at 50 and only one message is recorded,
// so the middle button neither seeks nor reports.
TEST_F(ReplayProgressBar, rightClickSeeksLikeALeftClickOtherButtonsDoNot) {
    Press(Qt::RightButton, 100);
    EXPECT_EQ(bar->value(), 50);
    Press(Qt::MiddleButton, 150);
    EXPECT_EQ(bar->value(), 50);
    EXPECT_EQ(window.positions, std::vector<int>{50});
}

TEST_F(ReplayProgressBar, dragSeeksOnlyWithOneButtonAndNoModifier) {
    struct Case {
        const char* what;
        Qt::MouseButtons buttons;
        Qt::KeyboardModifiers keys;
        bool seeks;
    };
    const Case cases[] = {
        {"left", Qt::LeftButton, Qt::NoModifier, true},
        {"right", Qt::RightButton, Qt::NoModifier, true},
        {"both", Qt::LeftButton | Qt::RightButton, Qt::NoModifier, false},
        {"left and middle", Qt::LeftButton | Qt::MiddleButton, Qt::NoModifier, false},
        {"shift", Qt::LeftButton, Qt::ShiftModifier, false},
        {"control", Qt::RightButton, Qt::ControlModifier, false},
        {"none", Qt::NoButton, Qt::NoModifier, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 10 differs from both 30 and 60, the positions that moves to x 60 and x 120 map to.
        bar->setValue(10);
        window.positions.clear();
        Move(c.buttons, c.keys, 60);
        Move(c.buttons, c.keys, 120);
        EXPECT_EQ(bar->value(), c.seeks ? 60 : 10);
        // A seeking drag reports once per move, in order: 60 maps to 30 and 120 maps to 60.
        EXPECT_EQ(window.positions, (c.seeks ? std::vector<int>{30, 60} : std::vector<int>{}));
    }
}

TEST_F(ReplayProgressBar, longRecordingsDoNotOverflowThePosition) {
    // last * 150 overflows int, so the expected value below is computed in 64 bits before being
    // narrowed.
    const int last = std::numeric_limits<int>::max();
    bar->setRange(0, last);
    EXPECT_EQ(bar->PositionFor(200), last);
    EXPECT_EQ(bar->PositionFor(100), last / 2);
    Press(Qt::LeftButton, 150);
    EXPECT_EQ(bar->value(), static_cast<int>(static_cast<qint64>(last) * 150 / 200));
    Press(Qt::LeftButton, 400);
    EXPECT_EQ(bar->value(), last);

    bar->setRange(std::numeric_limits<int>::min(), last);
    // Over the full int range the span is 2^32 - 1. This result is compared as a qint64, so
    // PositionFor gives a value wider than int.
    EXPECT_EQ(bar->PositionFor(200), static_cast<qint64>(last) - std::numeric_limits<int>::min());
    Press(Qt::LeftButton, 0);
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(ReplayProgressBar, tooltipGivesTheTextOfThePositionUnderThePointer) {
    // The window is shown so that QToolTip can actually display text, which the visibility check
    // depends on.
    window.show();
    bar->setToolTip(QStringLiteral("Replay Position"));
    std::vector<int> asked;
    // The callback logs every position it is asked about. It returns an empty string for position
    // 7 (x 14 maps to 14 * 100 / 200), which drives the fallback to the bar's own tip.
    bar->SetTimeAt([&](int position) {
        asked.push_back(position);
        return position == 7 ? QString() : QStringLiteral("at %1").arg(position);
    });
    struct Case {
        int x;
        const char* tip;
    };
    // 200 usable pixels over 0 .. 100; past the end the last position; no text: the bar's own.
    const Case cases[] = {
        {0, "at 0"}, {100, "at 50"}, {200, "at 100"}, {500, "at 100"}, {14, "Replay Position"}};
    for (const Case& c : cases) {
        EXPECT_EQ(bar->ToolTipAt(c.x), QString::fromLatin1(c.tip)) << c.x;
        QHelpEvent help(QEvent::ToolTip, QPoint(c.x, 5), bar->mapToGlobal(QPoint(c.x, 5)));
        // The help event asks the callback again, after ToolTipAt did, so the log below holds each
        // position twice.
        QCoreApplication::sendEvent(bar, &help);
        EXPECT_TRUE(QToolTip::isVisible()) << c.x;
        EXPECT_EQ(QToolTip::text(), QString::fromLatin1(c.tip)) << c.x;
    }
    EXPECT_EQ(asked, (std::vector<int>{0, 0, 50, 50, 100, 100, 100, 100, 7, 7}));
    EXPECT_EQ(bar->value(), 0) << "a tip never seeks";
    EXPECT_TRUE(window.positions.empty());
    // Hides the tip so it does not remain visible for later tests.
    QToolTip::hideText();
}

// The bar has no parent here, so seeking must not depend on a window receiving the message.
TEST(ReplayProgressBarAlone, barWithoutAWindowSeeksSilently) {
    CReplayProgressBar bar;
    bar.setGeometry(0, 0, 103, 20);
    bar.setRange(0, 10);
    bar.SeekToPoint(QPoint(50, 5));
    // 103 pixels leave 100 usable over 0 .. 10, so x 50 maps to 50 * 10 / 100 = 5.
    EXPECT_EQ(bar.value(), 5);
    EXPECT_FALSE(bar.isTextVisible());
    bar.setGeometry(0, 0, 2, 20);  // narrower than the border
    bar.SeekToPoint(QPoint(1, 5));
    // With no usable width, the point lands on the range maximum rather than dividing by zero.
    EXPECT_EQ(bar.value(), 10);
}

}  // namespace
