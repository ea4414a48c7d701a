// Nine o'clock: a class of PCs logs in at once on the demo academy's servers.
//   zentrova_bench_load [FOLDER]   logins per second and the slowest PC's time
//                                  for 10, 30 and 100 PCs (one user in ten on
//                                  two PCs); FOLDER keeps the servers and PCs
//   zentrova_bench_load --pc DIR   one PC of the class (started by the class)
#include "bench/load/class_load.h"
#include "bench/load/simulated_pc.h"
#include "common/db/connection_string.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace zentrova;

namespace {

// The statement time limit, which the PCs' INIs leave at its default.
const double kStatementLimitMs = db::DriverSettings{}.queryTimeoutSeconds * 1000.0;

void printRound(int pcs, const load::ClassRound& round) {
    double slowest = 0, slowestCheck = 0, slowestLogout = 0;
    int overLimit = 0;
    for (const load::PcDay& day : round.pcs) {
        slowest = std::max(slowest, day.loginMs);
        slowestCheck = std::max(slowestCheck, day.checkMs);
        slowestLogout = std::max(slowestLogout, day.logoutMs);
        overLimit += day.loginMs > kStatementLimitMs || day.checkMs > kStatementLimitMs;
    }
    std::printf("%3d PCs: %6.1f logins/s, slowest PC %7.1f ms (update check %6.1f ms, logout "
                "%6.1f ms), %d over the statement limit, %s\n",
                pcs, pcs / (round.loginWallMs / 1000), slowest, slowestCheck, slowestLogout,
                overLimit, round.broken.isEmpty() ? "every seat and row as it must be" : "BROKEN:");
    for (const QString& broken : round.broken)
        std::printf("    %s\n", qPrintable(broken));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--pc"))
        return load::runSimulatedPc(args[2]);
    QTemporaryDir temporary;
    const QString folder = args.size() > 1 ? args[1] : temporary.path();
    bool sound = true;
    for (int pcs : {10, 30, 100}) {
        const load::ClassPlan plan{app.applicationFilePath(), folder, pcs, pcs - pcs / 10};
        load::layOutClass(plan);
        const load::ClassRound round = load::runClassRound(plan);
        printRound(pcs, round);
        sound = sound && round.broken.isEmpty();
    }
    return sound ? 0 : 1;
}
