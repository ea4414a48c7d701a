#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace zentrova::load {

// A class at nine o'clock: `pcs` PCs log in at once on the demo academy's
// servers; PC i is user i modulo `users`, so with fewer users than PCs some
// users press Login on two PCs at the same moment.
struct ClassPlan {
    QString pcProgram; // the program that runs one PC (zentrova_bench_load --pc)
    QString folder;    // laid out afresh by layOutClass
    int pcs = 10;
    int users = 10;
};

// What one PC did in one round.
struct PcDay {
    QString folder;
    QString user;
    QString computerNo;
    QString outcome; // LoggedIn, ProgramEnded (the second-PC question) or Refused
    QString launch;  // Started when the main course started
    QStringList told;
    double checkMs = 0; // the login screen's update check
    double loginMs = 0; // login and course start
    double logoutMs = 0;
};

struct ClassRound {
    std::vector<PcDay> pcs;
    double loginWallMs = 0;        // from the go to the last PC's answer
    long long oldActivityLeft = 0; // activity rows ten days or more old, after the round
    // Every way the round broke what must hold, in words; empty when sound.
    QStringList broken;
};

// Seeds the servers and the PCs' folders (bench/load/lay_out_pcs.py).
void layOutClass(const ClassPlan& plan);

// One round: every PC starts and runs its update check, then all press
// Login at once and start their course, and log out once every PC has its
// answer. Between the two the session rows are
// checked, and after the logout the academy's rows.
ClassRound runClassRound(const ClassPlan& plan);

} // namespace zentrova::load
