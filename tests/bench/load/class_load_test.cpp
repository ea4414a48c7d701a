#include "bench/load/class_load.h"
#include "tests/support/temp_env.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace zentrova;

namespace {

long countOutcome(const load::ClassRound& round, const char* outcome) {
    return std::count_if(round.pcs.begin(), round.pcs.end(),
                         [outcome](const load::PcDay& day) { return day.outcome == outcome; });
}

} // namespace

// Three users each press Login on two PCs at the same moment, all six at
// once, on the demo academy's servers: the first round on an academy whose
// tables are still to be made, the second on one that has them.
TEST(ClassLoad, TwoPcsPerUserAtOnceLeaveOneSeatPerUserAndEveryAcademyRow) {
    test::TempFolder folder;
    const load::ClassPlan plan{QStringLiteral(ZENTROVA_LOAD_PC),
                               folder.file(QStringLiteral("class")), 6, 3};
    load::layOutClass(plan);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const load::ClassRound result = load::runClassRound(plan);
        EXPECT_TRUE(result.broken.isEmpty()) << result.broken.join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(result.pcs.size(), 6u);
        EXPECT_EQ(countOutcome(result, "LoggedIn"), 3);
        EXPECT_EQ(countOutcome(result, "ProgramEnded"), 3);
        // Once the academy's tables are there, every login purges its user's
        // old activity rows.
        if (round == 2) {
            EXPECT_EQ(result.oldActivityLeft, 0);
        }
    }
}
