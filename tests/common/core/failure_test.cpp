/*
 * Checks how an exception becomes a Failure and how a Failure becomes the text of a message. An
 * Error brings its own kind along; for other exceptions the what() text becomes the detail.
 */
#include "common/core/failure.h"

#include <functional>
#include <gtest/gtest.h>

using namespace zentrova;

TEST(Failure, KeepsTheKindOfAnErrorAndCallsAnyOtherExceptionUnexpected) {
    const struct {
        const char* name;
        // A function instead of a finished Failure, so that the conversion runs inside the loop,
        // under the trace that names the case.
        std::function<Failure()> make;
        FailureKind kind;
        QString detail;
    } cases[] = {
        {"server",
         [] { return Failure::from(Error(FailureKind::Server, QStringLiteral("brev (h): down"))); },
         FailureKind::Server, QStringLiteral("brev (h): down")},
        {"local file",
         [] { return Failure::from(Error(FailureKind::LocalFile, QStringLiteral("파일 x.mdb"))); },
         FailureKind::LocalFile, QStringLiteral("파일 x.mdb")},
        {"standard", [] { return Failure::from(std::out_of_range("no field")); },
         FailureKind::Unexpected, QStringLiteral("no field")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Failure failure = c.make();
        EXPECT_EQ(failure.kind, c.kind);
        EXPECT_EQ(failure.detail, c.detail);
        EXPECT_TRUE(failure.userText.isEmpty());
    }
}

// The blank line appears only when both parts are there; with one part empty, the other stands
// alone. withUserText returns a changed copy, as the const original shows.
TEST(Failure, MessageTextPutsABlankLineBetweenUserTextAndDetail) {
    const Failure failure{FailureKind::Server, QString(), QStringLiteral("brev (h): down")};
    EXPECT_EQ(failure.messageText(), QStringLiteral("brev (h): down"));
    EXPECT_EQ(failure.withUserText(QStringLiteral("Not reached.")).messageText(),
              QStringLiteral("Not reached.\r\n\r\nbrev (h): down"));
    EXPECT_EQ(
        (Failure{FailureKind::Server, QStringLiteral("Not reached."), QString()}).messageText(),
        QStringLiteral("Not reached."));
}
