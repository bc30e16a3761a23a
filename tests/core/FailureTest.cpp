/*
 * Checks how failures travel: traced adds its name to a passing failure and turns standard
 * exceptions into Failure, step catches one and lets the next statement run, and ScopedFlag
 * restores a flag on the way out.
 */
#include "base/Failure.h"

#include <gtest/gtest.h>

namespace {
void inner() {
    traced("cDocument.AddNet", [] { throw Failure(5, QStringLiteral("bad"), QStringLiteral(" NetManager.Add() ")); });
}
void outer() {
    traced("cApplication.ChangeLanguage", [] { inner(); });
}
}  // namespace

TEST(CallTrace, PiecesAreAppendedInnermostFirstWithTwoBlanksBetween) {
    try {
        outer();
        FAIL() << "no failure";
    } catch (const Failure& f) {
        EXPECT_EQ(f.number, 5);
        EXPECT_EQ(f.description, QStringLiteral("bad"));
        // Each piece is a name with "()" and one blank on either side, so joining two leaves two
        // blanks. The piece thrown with the failure comes first.
        EXPECT_EQ(f.source, QStringLiteral(" NetManager.Add()  cDocument.AddNet()  cApplication.ChangeLanguage() "));
    }
}

TEST(CallTrace, StandardLibraryFailuresBecomeFailuresWithFittingNumbers) {
    const std::pair<std::function<void()>, int> cases[] = {
        {[] { throw std::out_of_range("index"); }, FailureNo::SubscriptOutOfRange},
        {[] { throw std::invalid_argument("arg"); }, FailureNo::InvalidArgument},
        {[] { throw std::bad_alloc(); }, FailureNo::OutOfMemory},
    };
    for (const auto& [body, number] : cases) {
        try {
            traced("X.Y", body);
            FAIL();
        } catch (const Failure& f) {
            EXPECT_EQ(f.number, number);
            EXPECT_EQ(f.source, QStringLiteral(" X.Y() "));
        }
    }
}

TEST(Steps, AFailingStatementIsSkippedAndTheNextOneRuns) {
    QStringList ran;
    QList<int> failures;
    auto log = [&](const Failure& f) { failures << f.number; };
    step([&] { ran << "a"; }, log);
    // step returns false here after passing the failure to log; the exception itself goes no
    // further.
    EXPECT_FALSE(step([&] { throw Failure(13, "x"); }, log));
    step([&] { ran << "c"; }, log);
    EXPECT_EQ(ran, QStringList({"a", "c"}));
    EXPECT_EQ(failures, QList<int>{13});
}

TEST(ScopedFlag, RestoresTheFlagWhenAFailureLeavesTheScope) {
    bool loading = false;
    try {
        ScopedFlag guard(loading, true);
        EXPECT_TRUE(loading);
        throw Failure(5, "x");
    } catch (const Failure&) {
    }
    // Unwinding destroys guard before the handler runs, so the flag is false again here.
    EXPECT_FALSE(loading);
}
